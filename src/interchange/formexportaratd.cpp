/*
 * Shows a modal notice that the ATD export is now done through the SAF-T (PT) export. Its one
 * action closes the notice and opens that export window.
 */
#include "interchange/formexportaratd.h"

#include "core/app/registo.h"
#include "core/dialogs/dialogoslib.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "interchange/janelasinterligacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

TFormExportarATD::TFormExportarATD(QWidget *parent)
    : QDialog(parent ? parent : dialogos::janelaPrincipal())
{
    setObjectName(QStringLiteral("FormExportarATD"));
    setWindowTitle(QStringLiteral(" Exportação de ficheiros ..."));
    setModal(true);
    Nota = new QTextBrowser(this);
    Nota->setHtml(QStringLiteral(
        "<p><b>Exportação para o ATD</b></p>"
        "<p>As versões recentes do programa ATD importam directamente o ficheiro <b>SAF-T (PT)</b> da contabilidade.</p>"
        "<p>Por isso a exportação para o ATD faz-se agora através da exportação normal para o SAF-T (PT): "
        "grave o ficheiro SAF-T (PT) do ano e importe-o no ATD.</p>"));
    btnExportar = new QPushButton(QStringLiteral("&Exportar através do SAFT-PT"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    // Neither button takes Enter as the default when it gets focus, so Enter alone never starts
    // the move to the SAF-T window.
    btnExportar->setAutoDefault(false);
    connect(btnExportar, &QPushButton::clicked, this, &TFormExportarATD::btnExportarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnExportar);
    botoes->addWidget(btnSair);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(TituloJanela(QStringLiteral("Exportação para o ATD"), this));
    tudo->addWidget(Nota, 1);
    tudo->addLayout(botoes);
    resize(480, 300);
}

void TFormExportarATD::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The notice is centred on the main window after the base show has run, so it is placed with
    // its real size.
    dialogos::centrar(this, dialogos::janelaPrincipal());
    // Focus starts on Sair, so a key press that clicks the focused button closes the notice
    // instead of switching exports.
    btnSair->setFocus();
}

void TFormExportarATD::btnExportarClick()
{
    // The notice is rejected before the SAF-T window is shown, so this modal dialog is already
    // hidden when the next one opens.
    reject();
    Registo().MostrarJanela(Comandos().JanelaDe(Ids::ExportarSaft), this);
}
