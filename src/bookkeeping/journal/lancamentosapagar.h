#pragma once
// The journal's delete window: the journal's current line alone, or its whole document (every
// line of its period and number, whatever the grid's filter shows), through AlteracaoLancamentos.
// The line is the one read when the window opens (by its MovId), not the grid's copy of it.
#include "bookkeeping/journal/alteracaolancamentos.h"
#include "bookkeeping/journal/janelamodal.h"

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

class TFormLancamentosApagar : public TJanelaModal {
    Q_OBJECT
public:
    explicit TFormLancamentosApagar(QWidget *parent = nullptr);

    QLabel *LabelPergunta;
    QLabel *LabelItem;
    QLabel *LabelDesc;
    QCheckBox *CheckBoxLin;   // Tag 1
    QCheckBox *CheckBoxDoc;   // Tag 2
    QPushButton *btnApagar, *btnSair;

    // Opens on the journal's current line; mrOk when something was deleted.
    int exec() override;
    void FormShow() override;
    void CheckBoxClick(int tag);
    void btnApagarClick();
    void FormClose() override;

    AlteracaoLancamentos &Alteracao() { return *alteracao_; }

protected:
    void descrever(modalseam::Question &q) const override;

private:
    std::unique_ptr<AlteracaoLancamentos> alteracao_;
    std::optional<LinhaGuardada> aberta_;
};
