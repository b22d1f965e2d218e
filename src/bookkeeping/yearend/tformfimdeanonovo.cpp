#include "bookkeeping/yearend/tformfimdeanonovo.h"

#include "bookkeeping/yearend/aberturaano.h"
#include "core/app/msgdlg.h"
#include "core/app/sounds.h"
#include "core/app/abrirbasesdados.h"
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

namespace {

int firmaActual() { return Form1 ? Form1->FirmaNumero : DM->FirmaNumeroActual(); }
int anoActual() { return Form1 ? Form1->Ano : DM->AnoActual(); }

} // namespace

TFormFimDeAnoNovo::TFormFimDeAnoNovo(QWidget *parent)
    : TJanelaFimDeAno(parent, QStringLiteral("FormFimDeAnoNovo"), QStringLiteral("Abertura do novo ano"), QStringLiteral("&Abrir"),
                      false, QStringLiteral("AberturaDoNovoAno"))
    , CheckBoxFicheiros(new QCheckBox(QStringLiteral("Criar novos ficheiros"), this))
    , CheckBoxPlanos(new QCheckBox(QStringLiteral("Preparar planos de contas"), this))
    , ProgressBar1(new QProgressBar(this))
    , ProgressBar2(new QProgressBar(this))
{
    auto *grelha = new QGridLayout(GroupBoxOperacoes);
    grelha->addWidget(CheckBoxFicheiros, 0, 0);
    grelha->addWidget(ProgressBar1, 0, 1);
    grelha->addWidget(CheckBoxPlanos, 1, 0);
    grelha->addWidget(ProgressBar2, 1, 1);
    grelha->setColumnStretch(1, 1);
    for (QProgressBar *b : {ProgressBar1, ProgressBar2}) {
        b->setTextVisible(true);
        b->setMinimumWidth(260);
    }
    resize(560, 230);
}

void TFormFimDeAnoNovo::descrever(modalseam::Question &q) const
{
    q.text = QStringLiteral("Confirma a abertura do novo ano ?");
}

void TFormFimDeAnoNovo::FormShow()
{
    PrepararMostrar();
    FicheiroOrigem = DM->Caminho(TDM::NomeFicheiroFirma(firmaActual(), anoActual()));
    FicheiroDestino = DM->Caminho(TDM::NomeFicheiroFirma(firmaActual(), anoActual() + 1));
    for (QCheckBox *c : {CheckBoxFicheiros, CheckBoxPlanos}) {
        c->setChecked(false);
        c->setEnabled(false);
    }
    for (QProgressBar *b : {ProgressBar1, ProgressBar2}) {
        b->setRange(0, 100);
        b->setValue(0);
    }
    btnCancelar->setFocus();
}

void TFormFimDeAnoNovo::btnGravarClick()
{
    CheckBoxFicheiros->setEnabled(true);
    CheckBoxPlanos->setEnabled(true);
    InicioExecucao();
    const int firma = firmaActual();
    const int ano = anoActual();
    FicheiroDestino = DM->Caminho(TDM::NomeFicheiroFirma(firma, ano + 1));

    AberturaAno abertura(DM->DatabaseFirma, DM->DatabaseComum);
    TBarraProgresso barra1(ProgressBar1), barra2(ProgressBar2);
    abertura.setProgressoCopia(&barra1);
    abertura.setProgressoPlanos(&barra2);
    const AberturaAno::Resultado r = abertura.Executar(firma, ano, FicheiroDestino);
    if (!r.aberto) {
        PlaySoundErro();
        if (r.jaExistente)
            MsgDlg(r.mensagem, mtWarning, mbOK, AberturaAno::AnoJaExistenteTitulo());
        else
            MsgDlg(r.mensagem, mtError, mbOK);
        btnCancelar->setEnabled(true);
        btnCancelar->setFocus();
        return;
    }
    CheckBoxFicheiros->setChecked(true);
    CheckBoxPlanos->setChecked(true);
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressBar2->setValue(ProgressBar2->maximum());

    // Only now, with the new year whole and registered, does the context move to it.
    if (Form1) {
        Form1->Ano = ano + 1;
        Form1->Mes = 0;
    }
    if (DM->DatabaseFirma.connected())
        DM->DatabaseFirma.close();
    DM->DatabaseFirma.setFileName(FicheiroDestino);
    OpenFirmaTables(false);
    if (DM->DatabaseComum.connected())
        DM->DatabaseComum.close();
    OpenComunTables();
    PlaySoundOK();
    dialogos::pausa(modalseam::unattended() ? 0 : 1000);
    done(mrOk);
}
