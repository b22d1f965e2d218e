/*
 * Lets the user choose a range of days of the open year and write the journal lines in it as a
 * movement file. The file group supplies the destination folder and name. FormShow sets the range
 * to the session's month, from day 1 to that period's last day. Exporting checks the .asc
 * extension, asks ExportarMovimentos for the bytes while the bar counts its steps, and writes them
 * through QSaveFile, so a failed write leaves any earlier file in place. Only then are the group's
 * settings stored. Refusals come up as warnings, failures as error boxes.
 */
#include "interchange/imports/formexportarmov.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/barraprogresso.h"
#include "interchange/imports/execucao_importacao.h"
#include "interchange/imports/ficheiro_movimentos.h"
#include "interchange/janelasinterligacao.h"
#include "platform/sys/desktopseam.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The spin box is owned by pai and limited to de..ate, both ends included, so a value typed
// outside the range cannot be kept.
QSpinBox *spin(QWidget *pai, int de, int ate)
{
    auto *s = new QSpinBox(pai);
    s->setRange(de, ate);
    return s;
}
} // namespace

// CheckBoxSNC, EditPasta and EditFicheiro are read from Ficheiro, so Ficheiro must stay declared
// before them in the class. The month spins run 0..14 to reach the periods beyond 12; the day
// spins allow 1..31 whatever the month.
TFormExportarMov::TFormExportarMov(QWidget *parent)
    : TJanelaImportacao(parent)
    , Ficheiro(new GrupoFicheiroMov(QStringLiteral(" Ficheiro a criar "), QStringLiteral("Exportar para a pasta Temp do Calvinor"),
                                    QStringLiteral("Pasta de destino"), this))
    , CheckBoxSNC(Ficheiro->CheckBoxSNC)
    , EditPasta(Ficheiro->EditPasta)
    , EditFicheiro(Ficheiro->EditFicheiro)
    , SpinEditMesIni(spin(this, 0, 14))
    , SpinEditDiaIni(spin(this, 1, 31))
    , SpinEditMesFim(spin(this, 0, 14))
    , SpinEditDiaFim(spin(this, 1, 31))
    , LabelAnoIni(new QLabel(this))
    , LabelAnoFim(new QLabel(this))
    , barraProgresso(new QProgressBar(this))
    , btnGravar(new QPushButton(QStringLiteral("&Exportar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Aj&uda"), this))
{
    setObjectName(QStringLiteral("FormExportarMov"));
    setWindowTitle(QStringLiteral(" Exportação de ficheiros ..."));
    auto *intervalo = new QGroupBox(QStringLiteral(" Movimentos a exportar "), this);
    auto *li = new QFormLayout(intervalo);
    // One range row: the year label, then "Mês" with its spin, then "Dia" with its spin, with a
    // stretch at the end holding them to the left.
    auto linha = [this](QLabel *ano, QSpinBox *mes, QSpinBox *dia) {
        auto *h = new QHBoxLayout;
        h->addWidget(ano);
        h->addWidget(new QLabel(QStringLiteral("Mês"), this));
        h->addWidget(mes);
        h->addWidget(new QLabel(QStringLiteral("Dia"), this));
        h->addWidget(dia);
        h->addStretch(1);
        return h;
    };
    li->addRow(QStringLiteral("Desde:"), linha(LabelAnoIni, SpinEditMesIni, SpinEditDiaIni));
    li->addRow(QStringLiteral("Até:"), linha(LabelAnoFim, SpinEditMesFim, SpinEditDiaFim));

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(TituloJanela(QStringLiteral("Exportação de Movimentos"), this));
    principal->addWidget(Ficheiro);
    principal->addWidget(intervalo);
    principal->addStretch(1);
    principal->addWidget(barraProgresso);
    principal->addLayout(botoes);
    // With no button taking the default on focus, Enter in a spin box neither starts an export nor
    // closes the window.
    for (QPushButton *b : {btnGravar, btnSair, btnAjuda})
        b->setAutoDefault(false);
    resize(560, 330);
    // The click drops the result of GravarFicheiroMov; the box it shows is all the user gets.
    connect(btnGravar, &QPushButton::clicked, this, [this] { GravarFicheiroMov(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnAjuda, &QPushButton::clicked, this, [] {
        if (AppID)
            desktopseam::openHelp(AppID->HelpFile, QStringLiteral("Exportar_Movimentos"));
    });
}

void TFormExportarMov::FormShow()
{
    const SessaoFirma &sessao = Janelas::De(this).Sessao();
    Ficheiro->ler(sessao.FirmaNumero(), sessao.Ano());
    LabelAnoIni->setText(QStringLiteral("%1 /").arg(sessao.Ano()));
    LabelAnoFim->setText(QStringLiteral("%1 /").arg(sessao.Ano()));
    // The session month is bounded to the spins' 0..14 first. For example, month 2 of 2024 gives a
    // range from 2/1 to 2/29, and month 13 gives 13/1 to 13/31.
    const int mes = qBound(0, sessao.Mes(), 14);
    SpinEditMesIni->setValue(mes);
    SpinEditMesFim->setValue(mes);
    SpinEditDiaIni->setValue(1);
    SpinEditDiaFim->setValue(importacao::UltimoDiaDoPeriodo(mes, sessao.Ano()));
    barraProgresso->setValue(0);
}

bool TFormExportarMov::GravarFicheiroMov()
{
    const QString caminho = Ficheiro->caminho();
    // The extension is checked before anything runs, so a wrong name writes nothing and reads
    // nothing.
    if (!importacao::ExtensaoAsc(caminho)) {
        importacao::AvisoImportacao(QStringLiteral("O ficheiro a exportar tem de terminar em .ASC"), this);
        return false;
    }
    Correr correr(this, {btnGravar, btnSair});
    // The bar is handed to ExportarMovimentos as its progress, so each line of the range moves it.
    TBarraProgresso barra(barraProgresso);
    try {
        const Resultado<importacao::ExportacaoMov> e = importacao::ExportarMovimentos(
            DM->DatabaseFirma, SpinEditMesIni->value(), SpinEditDiaIni->value(), SpinEditMesFim->value(), SpinEditDiaFim->value(),
            &barra);
        // A refused export, such as lines too wide for their columns, shows its reason as a
        // warning and leaves the disk untouched.
        if (!e) {
            importacao::AvisoImportacao(e.erro().texto, this);
            return false;
        }
        // QSaveFile replaces the target only on commit. A failed open, a short write or a failed
        // commit turns its error string into an exception caught below.
        QSaveFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(e->bytes) != e->bytes.size() || !f.commit())
            throw std::runtime_error(f.errorString().toStdString());
        // The folder and name are stored only after the file has been committed.
        Ficheiro->gravar();
        MsgDlg(QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportadas %1 linhas de movimentos.").arg(e->linhas),
               mtInformation, mbOK, QStringLiteral("Exportação de Movimentos"), this);
        return true;
    } catch (const std::exception &x) {
        MsgDlg(QStringLiteral("Não foi possível exportar os Movimentos\r\n\r\nMensagem de erro:\r\n\r\n") + QString::fromUtf8(x.what()),
               mtError, mbOK, QString(), this);
    }
    return false;
}
