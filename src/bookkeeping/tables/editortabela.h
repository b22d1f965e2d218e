#pragma once
// What the four code-table editors share: caption " Manutenção de Tabelas", a title line, the
// body, "&Gravar", "&Sair" and help ("Tabelas"); the public insert flag, cleared at creation and
// at every close, when a row still pending on the table is cancelled. A refused save beeps or
// shows its message and puts the focus on the box of the field it names.
#include "bookkeeping/journal/janelamodal.h"
#include "bookkeeping/tables/tabelascodigos.h"

#include <QHash>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TTable;

class TEditorTabela : public TJanelaModal {
    Q_OBJECT
public:
    bool Inserir = false;

    QLabel *LabelTitulo;
    QPushButton *btnGravar;
    QPushButton *btnSair;
    QPushButton *btnAjuda;

    // Checks and saves; closes with mrOk when saved. False when refused.
    bool btnGravarClick();

protected:
    TEditorTabela(const QString &nome, const QString &titulo, QWidget *parent);
    // The table cursor the editor writes through.
    virtual TTable *tabela() const = 0;
    virtual TResultadoTabela gravar() = 0;
    void FormClose() override;
    void descrever(modalseam::Question &q) const override;
    // The body's layout, between the title and the buttons.
    QVBoxLayout *corpo() const { return corpo_; }
    // The box of each field named by a refusal.
    void ligarCampo(const QString &campo, QWidget *caixa) { caixas_.insert(campo, caixa); }
    void mostrarRecusa(const Erro &r);
    // The account picker on its general page over the box's text; a changed code is written back.
    // True when it was.
    bool escolherConta(QLineEdit *caixa);
    // An account box with its picker button (also Ctrl+Enter in the box).
    QWidget *caixaConta(QLineEdit *caixa, QPushButton **botao = nullptr);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QVBoxLayout *corpo_;
    QHash<QString, QWidget *> caixas_;
};
