/*
 * Opens the next year for the session's company: after a confirmation, AberturaAno copies this
 * year's file to the next year's path and prepares its charts, and each finished stage ticks its
 * box and drives its own progress bar. FormShow only works out the two file paths and resets the
 * boxes and bars. btnGravarClick does the work and, on success, moves the session to the next
 * year, reopens the company database on the new file and reopens the common tables, then closes
 * with mrOk. On failure both boxes are cleared and Cancel is the way out.
 */
#include "bookkeeping/yearend/tformfimdeanonovo.h"

#include "bookkeeping/yearend/aberturaano.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/sounds.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/barraprogresso.h"
#include "core/dialogs/dialogoslib.h"
#include "core/mainwindow/tform1.h"
#include "platform/db/db.h"
#include "platform/sys/modalseam.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

TFormFimDeAnoNovo::TFormFimDeAnoNovo(QWidget *parent)
    : TJanelaFimDeAno(parent, QStringLiteral("FormFimDeAnoNovo"), QStringLiteral("Abertura do novo ano"), QStringLiteral("&Abrir"),
                      false, QStringLiteral("AberturaDoNovoAno"))
    , CheckBoxFicheiros(new QCheckBox(QStringLiteral("Criar novos ficheiros"), this))
    , CheckBoxPlanos(new QCheckBox(QStringLiteral("Preparar planos de contas"), this))
    , barraFicheiros(new QProgressBar(this))
    , barraPlanos(new QProgressBar(this))
{
    // The boxes and bars go into the base window's operations group, one row per stage; column 1
    // stretches so the bars take the spare width.
    auto *grelha = new QGridLayout(GroupBoxOperacoes);
    grelha->addWidget(CheckBoxFicheiros, 0, 0);
    grelha->addWidget(barraFicheiros, 0, 1);
    grelha->addWidget(CheckBoxPlanos, 1, 0);
    grelha->addWidget(barraPlanos, 1, 1);
    grelha->setColumnStretch(1, 1);
    for (QProgressBar *b : {barraFicheiros, barraPlanos}) {
        b->setTextVisible(true);
        b->setMinimumWidth(260);
    }
    resize(560, 230);
}

void TFormFimDeAnoNovo::FormShow()
{
    PrepararMostrar();
    const SessaoFirma &sessao = Janelas::De(this).Sessao();
    // Both paths come from the session's company and year, N and N + 1.
    FicheiroOrigem = DM->Caminho(TDM::NomeFicheiroFirma(sessao.FirmaNumero(), sessao.Ano()));
    FicheiroDestino = DM->Caminho(TDM::NomeFicheiroFirma(sessao.FirmaNumero(), sessao.Ano() + 1));
    // The boxes are stage markers, not choices: they start unticked and disabled, and only the
    // stage callback ticks them.
    for (QCheckBox *c : {CheckBoxFicheiros, CheckBoxPlanos}) {
        c->setChecked(false);
        c->setEnabled(false);
    }
    for (QProgressBar *b : {barraFicheiros, barraPlanos}) {
        b->setRange(0, 100);
        b->setValue(0);
    }
    // Focus starts on Cancel, not on the button that opens the year.
    btnCancelar->setFocus();
}

void TFormFimDeAnoNovo::btnGravarClick()
{
    // Any answer but Yes leaves with nothing done.
    if (MsgDlg(QStringLiteral("Confirma a abertura do novo ano ?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // The boxes are enabled only now, so the ticks made during the run show as active.
    CheckBoxFicheiros->setEnabled(true);
    CheckBoxPlanos->setEnabled(true);
    InicioExecucao();
    SessaoFirma &sessao = Janelas::De(this).Sessao();
    const int firma = sessao.FirmaNumero();
    const int ano = sessao.Ano();
    // The destination is worked out again from the session at click time instead of reusing the
    // value set in FormShow.
    FicheiroDestino = DM->Caminho(TDM::NomeFicheiroFirma(firma, ano + 1));

    AberturaAno abertura(DM->DatabaseFirma, DM->DatabaseComum);
    // Each stage has its own bar: the copy drives barraFicheiros and the charts drive barraPlanos.
    TBarraProgresso barra1(barraFicheiros), barra2(barraPlanos);
    abertura.setProgressoCopia(&barra1);
    abertura.setProgressoPlanos(&barra2);
    // The Copia stage ticks the files box and any other stage ticks the charts box; processing
    // messages lets the tick repaint while the work goes on.
    abertura.setEtapaConcluida([this](AberturaAno::Etapa e) {
        (e == AberturaAno::Etapa::Copia ? CheckBoxFicheiros : CheckBoxPlanos)->setChecked(true);
        dialogos::processarMensagens();
    });
    // Executar is given the current year; the year it opens is ano + 1.
    const Resultado<void> r = abertura.Executar(firma, ano, FicheiroDestino);
    if (!r) {
        // Nothing of the new year is left: no step stands done.
        CheckBoxFicheiros->setChecked(false);
        CheckBoxPlanos->setChecked(false);
        PlaySoundErro();
        // A year that already exists is shown as a warning under its own title; any other failure
        // is shown as an error.
        if (r.falhou(CodigoErro::JaExiste))
            MsgDlg(r.erro().texto, mtWarning, mbOK, AberturaAno::AnoJaExistenteTitulo());
        else
            MsgDlg(r.erro().texto, mtError, mbOK);
        // After a failure Cancel is enabled again as the way out of the window.
        btnCancelar->setEnabled(true);
        btnCancelar->setFocus();
        return;
    }
    // Both bars are forced full, whatever the last progress report reached.
    barraFicheiros->setValue(barraFicheiros->maximum());
    barraPlanos->setValue(barraPlanos->maximum());

    // Only now, with the new year whole and registered, does the context move to it.
    sessao.PassarAoAno(ano + 1);
    // The company database is closed before its file name changes, then reopened on the new year's
    // file without exclusive access.
    if (DM->DatabaseFirma.connected())
        DM->DatabaseFirma.close();
    DM->DatabaseFirma.setFileName(FicheiroDestino);
    // The company result is kept, so a failure of either opening leads to the single Largar below.
    const bool firmaAberta = OpenFirmaTables(false);
    if (DM->DatabaseComum.connected())
        DM->DatabaseComum.close();
    // Already told why; the new year stays, but nothing is chosen until the user opens it again.
    if (!OpenComunTables(sessao) || !firmaAberta)
        sessao.Largar();
    // The next-step hint is for the Abertura step of the year just left (ano, not ano + 1).
    MostrarPassoSeguinte(PassoSeguinte(PassoFimDeAno::Abertura, ano, true));
    PlaySoundOK();
    // The one-second pause keeps the ticks and full bars on screen; there is no pause when running
    // unattended.
    dialogos::pausa(modalseam::unattended() ? 0 : 1000);
    done(mrOk);
}
