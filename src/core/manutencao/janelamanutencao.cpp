/*
 * Runs one maintenance operation on the company's movements, limited by a month and a range of
 * internal numbers, behind a confirmation checkbox. Each showing resets the form through FormShow,
 * and Executar is enabled only while the checkbox is ticked. The caller passes executar both the
 * operation, run on a ManutencaoMovimentos built on the company database, and a function that
 * turns its result into a summary line. Progress goes to the bar, and the steps, errors and
 * summary go to the notes memo. After a successful run the Cancelar button becomes Sair, so
 * closing the dialog then returns mrOk instead of mrCancel.
 */
#include "core/manutencao/janelamanutencao.h"

#include "core/app/janelas.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/dialogs/barraprogresso.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The box accepts values from 0 up to maximo, and its width is capped at 140 pixels.
QSpinBox *TJanelaManutencao::spin(QWidget *pai, int maximo)
{
    auto *s = new QSpinBox(pai);
    s->setRange(0, maximo);
    s->setMaximumWidth(140);
    return s;
}

TJanelaManutencao::TJanelaManutencao(const QString &nome, const QString &cabecalho, QWidget *parent) : QDialog(parent)
{
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Manutenção de ficheiros"));
    auto *raiz = new QVBoxLayout(this);
    LabelCabecalho = new QLabel(cabecalho, this);
    QFont f = LabelCabecalho->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    LabelCabecalho->setFont(f);
    raiz->addWidget(LabelCabecalho);
    auto *campos = new QFormLayout;
    SpinEditMes = spin(this, 14);
    SpinEditNumIni = spin(this, 99999999);
    SpinEditNumFim = spin(this, 99999999);
    campos->addRow(QStringLiteral("Mês"), SpinEditMes);
    campos->addRow(QStringLiteral("Número Interno inicial"), SpinEditNumIni);
    campos->addRow(QStringLiteral("Número Interno final"), SpinEditNumFim);
    raiz->addLayout(campos);
    opcoes_ = new QVBoxLayout;
    raiz->addLayout(opcoes_);
    CheckBoxConfirmar = new QCheckBox(QStringLiteral("&Marque esta caixa para confirmar a operação"), this);
    raiz->addWidget(CheckBoxConfirmar);
    ProgressBar = new QProgressBar(this);
    raiz->addWidget(ProgressBar);
    MemoNotas = new NotesMemo(this);
    MemoNotas->setTitle(cabecalho);
    raiz->addWidget(MemoNotas, 1);
    auto *botoes = new QHBoxLayout;
    btnImprimirNotas = new QPushButton(QStringLiteral("Imprimir &Notas"), this);
    btnAjuda = new QPushButton(QStringLiteral("Aj&uda"), this);
    btnGravar = new QPushButton(QStringLiteral("&Executar"), this);
    btnSair = new QPushButton(QStringLiteral("&Cancelar"), this);
    botoes->addWidget(btnImprimirNotas);
    botoes->addWidget(btnAjuda);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    connect(CheckBoxConfirmar, &QCheckBox::clicked, this, &TJanelaManutencao::CheckBoxConfirmarClick);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnImprimirNotas, &QPushButton::clicked, this, &TJanelaManutencao::btnImprimirNotasClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TJanelaManutencao::btnAjudaClick);
    // Sair appears only after a successful run, so only then does closing report mrOk.
    connect(btnSair, &QPushButton::clicked, this, [this] { done(btnSair->text() == QLatin1String("&Sair") ? mrOk : mrCancel); });
    resize(560, 560);
}

// FormShow runs on every showing, so a reopened dialog starts unconfirmed, with Executar disabled
// and the notes cleared.
void TJanelaManutencao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TJanelaManutencao::FormShow()
{
    dialogos::centrar(this, dialogos::janelaPrincipal());
    btnSair->setText(QStringLiteral("&Cancelar"));
    btnSair->setEnabled(true);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(true);
    CheckBoxConfirmar->setChecked(false);
    ProgressBar->setValue(0);
    MemoNotas->clear();
}

void TJanelaManutencao::CheckBoxConfirmarClick()
{
    btnGravar->setEnabled(CheckBoxConfirmar->isChecked());
}

// The values are copied as they stand; nothing here checks that the start number is not above the
// end number.
ManutencaoMovimentos::Parametros TJanelaManutencao::intervalo() const
{
    ManutencaoMovimentos::Parametros p;
    p.mes = SpinEditMes->value();
    p.numIni = SpinEditNumIni->value();
    p.numFim = SpinEditNumFim->value();
    return p;
}

// An empty list passes. Otherwise each error is written to the notes, followed by a blank line and
// the request to correct them, and the caller should stop.
bool TJanelaManutencao::validar(const QStringList &erros)
{
    if (erros.isEmpty())
        return true;
    for (const QString &e : erros)
        MemoNotas->addLine(e);
    MemoNotas->addLine(QString());
    MemoNotas->addLine(QStringLiteral("POR FAVOR CORRIJA OS ERROS ASSINALADOS E TENTE NOVAMENTE"));
    return false;
}

// While busy, all three controls are disabled; afterwards Executar again follows the confirmation
// checkbox.
void TJanelaManutencao::ocupado(bool sim)
{
    btnSair->setEnabled(!sim);
    btnGravar->setEnabled(!sim && CheckBoxConfirmar->isChecked());
    CheckBoxConfirmar->setEnabled(!sim);
}

void TJanelaManutencao::executar(const std::function<ManutencaoMovimentos::Resultado(ManutencaoMovimentos &)> &operacao,
                                 const std::function<QString(const ManutencaoMovimentos::Alteracao &)> &resumo)
{
    ocupado(true);
    MemoNotas->addLine(QString());
    MemoNotas->addLine(QStringLiteral("Execução das operações seleccionadas ..."));
    MemoNotas->addLine(QString());
    MemoNotas->addLine(QStringLiteral("REINTEGRAÇÃO DE MOVIMENTOS ..."));
    MemoNotas->addLine(QStringLiteral(" 1. Limpeza de acumulados ..."));
    MemoNotas->addLine(QStringLiteral(" 2. Integração de movimentos ..."));
    // Processing pending events lets the heading lines appear before the long operation blocks the
    // interface.
    dialogos::processarMensagens();
    TBarraProgresso barra(ProgressBar);
    // The maintenance object works on the company database and takes its reconstruction settings
    // from the maxIntermedias option of the window collection this dialog belongs to.
    ManutencaoMovimentos m(DM->DatabaseFirma, ReconstrucaoDaManutencaoCom(Janelas::De(this).Opcoes().maxIntermedias));
    m.setProgresso(&barra, &barra);
    const ManutencaoMovimentos::Resultado r = operacao(m);
    // The bar is reset whether the operation failed or succeeded.
    ProgressBar->setValue(0);
    if (!r) {
        PlaySoundErro();
        MemoNotas->addLine(QString());
        MemoNotas->addLine(QStringLiteral("*** ERRO: ") + r.erro().texto);
        MemoNotas->addLine(QStringLiteral("Operação anulada: nada foi alterado."));
        // Unticking the checkbox means the user must confirm again before another attempt.
        CheckBoxConfirmar->setChecked(false);
        ocupado(false);
        return;
    }
    MemoNotas->addLine(resumo(*r));
    // The summary is written first; a warning follows only when at least one line failed to
    // integrate.
    if (r->linhasComErro > 0) {
        MemoNotas->addLine(QString());
        MemoNotas->addLine(QStringLiteral("OCORRERAM ERROS DURANTE A INTEGRAÇÃO\r\n") + QString(49, QLatin1Char('_'))
                           + QStringLiteral("\r\n\r\nPor favor use a \"Reintegração de Movimentos\"\r\nna opção "
                                            "\"Verificar Integridade da Firma\"\r\npara identificar os erros."));
    }
    PlaySoundOK();
    // ocupado(false) is not called on success, so Executar and the checkbox stay disabled and only
    // Sair remains enabled.
    btnSair->setText(QStringLiteral("&Sair"));
    btnSair->setEnabled(true);
}

void TJanelaManutencao::btnImprimirNotasClick()
{
    MemoNotas->print(this);
    btnSair->setFocus();
}

void TJanelaManutencao::btnAjudaClick()
{
    desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), QStringLiteral("Firmas_Manutencao"));
}
