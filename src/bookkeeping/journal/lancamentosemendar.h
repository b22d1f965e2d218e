#pragma once
// The journal's amend window: the new-document panel's fields over the journal's current line,
// typed as the panel types them in amend mode (Enter only, nothing posted from the keyboard), and
// "&Gravar", which rewrites the line through AlteracaoLancamentos. The line is the one read when
// the window opens (by its MovId), not the grid's copy of it.
#include "bookkeeping/journal/camposdocumento.h"
#include "bookkeeping/journal/alteracaolancamentos.h"
#include "bookkeeping/journal/entradalancamentos.h"
#include "bookkeeping/journal/janelamodal.h"
#include "bookkeeping/journal/servicosecra.h"

#include <memory>
#include <optional>

class DateEdit;
class MoneyEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TFormLancamentosEmendar : public TJanelaModal, public CamposDocumento {
    Q_OBJECT
public:
    explicit TFormLancamentosEmendar(QWidget *parent = nullptr);
    ~TFormLancamentosEmendar() override;

    QLabel *LabelTitulo;
    QPushButton *btnGravar, *btnSair, *btnAjuda;

    // Opens on the journal's current line; mrOk when it was amended.
    int exec() override;
    void FormShow() override;
    // Enter in one of the nine tagged fields; true when the key was used here.
    bool DocumentoKeyDown(QWidget *campo, int key, Qt::KeyboardModifiers modificadores);
    // The buttons of EditGer (4), EditDes (6), EditAna (7), EditCus (8).
    void EditGerButtonClick(int tag);
    bool ValidarLinha(bool mostrarErros);
    Resultado<void> GravarEmenda();
    void btnGravarClick();

    AlteracaoLancamentos &Alteracao() { return *alteracao_; }
    const std::optional<LinhaGuardada> &Aberta() const { return aberta_; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void descrever(modalseam::Question &q) const override;

private:
    void contexto();
    void confirmarValor();

    ServicosEcra servicos_{this};
    std::unique_ptr<GravacaoLancamentos> gravacao_;
    std::unique_ptr<EntradaLancamentos> entrada_;
    std::unique_ptr<AlteracaoLancamentos> alteracao_;
    std::optional<LinhaGuardada> aberta_;
    QWidget *campos_ = nullptr;
};

// The lock of the current period of the journal page `janela` was opened for (its owner's), as
// the company selection applied it.
bool PeriodoActualBloqueado(QWidget *janela);
// A change of journal lines (escritadiario.h's Alterar) run with the journal grid's controls
// disabled; then the grid reads the file again (a stale line's box has made it do so already),
// rests on `linha` when it is still there and the document's totals of `janela`'s journal page
// are redone.
Resultado<void> AlterarNaGrelha(QWidget *janela, AlteracaoLancamentos &alteracao,
                                const std::function<Resultado<void>()> &alterar, bool emendar, qint64 linha);
