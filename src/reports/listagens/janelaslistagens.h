#pragma once
// Pieces of the listing windows' faces.
#include "reports/listagens/listagens.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class RadioMenu;
class SessaoFirma;

// A listing window: its title over the options; the report-style button, help, "&Imprimir" and
// "&Sair" under them. Showing it runs FormShow, closing it FormClose.
class TFormListagem : public QDialog {
    Q_OBJECT
public:
    // An empty help topic: the help button does nothing.
    TFormListagem(const char *nome, const QString &titulo, const QString &topicoAjuda, QWidget *parent);

    QLabel *LabelTitulo;
    QToolButton *BtnEstilo;
    QPushButton *BtnAjuda;
    QPushButton *BtnImprimir;
    QPushButton *BtnSair;

    virtual void FormShow() = 0;
    virtual void BtnImprimirClick() = 0;
    // Closes the window's query (unlinked from the chart) and drops the work tables.
    virtual void FormClose();
    // The rows of the window's last print, in a query of its own.
    TQuery &Linhas() { return listagem_.Linhas(); }
    // The window's report; null until it first printed.
    const ImpressaoMapa *MapaImpresso() const { return listagem_.MapaImpresso(); }

protected:
    // The session of the window's owner (core/app/janelas.h).
    const SessaoFirma &Sessao() const;
    void montar(QLayout *opcoes);
    // The print sequence in the window's own query and report.
    bool Imprimir(const TPedidoListagem &pedido);
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    Listagem listagem_;
};

RadioMenu *GrupoOpcoes(QWidget *pai, const char *nome, const QString &titulo, const QStringList &itens);
QLineEdit *CampoConta(QWidget *pai, const char *nome);
// A whole number of up to ten digits, shown with thousands grouping and 0 as an empty field.
QLineEdit *CampoNumeroInterno(QWidget *pai, const char *nome);
qint64 NumeroInterno(const QLineEdit *campo);
// Entering the last-code field copies the first code into it and selects it.
void CopiarAoEntrar(QLineEdit *primeiro, QLineEdit *ultimo);
// Centred over the main window, the option groups in the skin's panel colour.
void PrepararJanelaListagem(QDialog *janela);
