/*
 * Builds and drives the file-maintenance dialog. The constructor lays out four option boxes, six
 * bars and the notes; FormShow resets them on every showing; btnGravarClick turns the ticks into
 * ReparacaoFicheiros::Opcoes and runs it. During the run the company file is held by
 * UsoExclusivoFirma and, when asked, the common file by UsoExclusivoComum; both are released at
 * the end of an inner block, before the stamps are written to the common file. Each bar is wrapped
 * in a TBarraProgresso for the run, and the run's lines reach the notes through a callback.
 */
#include "core/app/janelas.h"
#include "core/manutencao/tformindexar.h"

#include "core/app/msgdlg.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/app/usoexclusivo.h"
#include "core/dialogs/barraprogresso.h"
#include "core/dialogs/dialogoslib.h"
#include "core/manutencao/reparacaoficheiros.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// The common file held alike, for the repair or compaction that include it; opened shared again
// with its cursors at the end. Refused: the user is told and the file stays shared.
class UsoExclusivoComum {
public:
    // Closes the shared common file and reopens it exclusive; on refusal it is set back to shared,
    // its tables reopened and the user told, with ok_ left false.
    explicit UsoExclusivoComum(const SessaoFirma &sessao) : sessao_(sessao)
    {
        TDatabase &c = DM->DatabaseComum;
        c.close();
        c.setExclusive(true);
        try {
            c.open();
            ok_ = true;
        } catch (const EDatabaseError &e) {
            c.setExclusive(false);
            OpenComunTables(sessao_);
            MsgDlg(QStringLiteral("Não foi possível usar os ficheiros comuns em modo exclusivo.\r\n\r\n") + e.message(),
                   mtError, mbOK, QStringLiteral(" Erro de acesso Exclusivo"));
        }
    }
    // Only a successful exclusive open is undone here; a refused one was already restored in the
    // constructor.
    ~UsoExclusivoComum()
    {
        if (!ok_)
            return;
        DM->DatabaseComum.close();
        DM->DatabaseComum.setExclusive(false);
        OpenComunTables(sessao_);
    }
    bool ok() const { return ok_; }

private:
    // Held by reference, so the session must outlive the guard; here the guard lives inside
    // btnGravarClick's block.
    const SessaoFirma &sessao_;
    bool ok_ = false;
};

} // namespace

QString TFormIndexar::Explicacao()
{
    return QStringLiteral(
        "Verificar e reparar ficheiros: verifica a integridade da base de dados da firma corrente (e da lista de "
        "firmas, quando incluída) e reconstrói os índices danificados.\n\n"
        "Comprimir ficheiros: reescreve as bases de dados sem o espaço livre que ficou de registos apagados.\n\n"
        "Reintegrar movimentos: recalcula os acumulados dos três planos de contas a partir de todos os movimentos "
        "do ano; as linhas que não puderem ser integradas ficam listadas nestas notas.");
}

TFormIndexar::TFormIndexar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormIndexar"));
    setWindowTitle(QStringLiteral("Manutenção de ficheiros"));
    auto *raiz = new QVBoxLayout(this);
    LabelCabecalho = new QLabel(QStringLiteral("Manutenção e Reparação de Ficheiros"), this);
    QFont f = LabelCabecalho->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    LabelCabecalho->setFont(f);
    raiz->addWidget(LabelCabecalho);
    CheckBoxIndexar = new QCheckBox(QStringLiteral("Verificar e reparar ficheiros automaticamente"), this);
    CheckBoxPack = new QCheckBox(QStringLiteral("Comprimir ficheiros para reaproveitar espaço"), this);
    CheckBoxComum = new QCheckBox(QStringLiteral("Incluir os ficheiros comuns (lista de firmas)"), this);
    CheckBoxIntegrar = new QCheckBox(QStringLiteral("Reintegrar movimentos nos Planos de Contas "), this);
    // `clicked` fires only on user action, not on setChecked, which is why FormShow calls
    // AcertarBarras itself.
    for (QCheckBox *c : {CheckBoxIndexar, CheckBoxPack, CheckBoxComum, CheckBoxIntegrar}) {
        raiz->addWidget(c);
        connect(c, &QCheckBox::clicked, this, &TFormIndexar::AcertarBarras);
    }
    auto *barras = new QFormLayout;
    // The pointer is taken by reference so the lambda assigns the member itself.
    const auto barra = [&](QProgressBar *&b, const QString &rotulo) {
        b = new QProgressBar(this);
        b->setRange(0, 100);
        barras->addRow(rotulo, b);
    };
    barra(ProgressBarFirma, QStringLiteral("Firma Corrente"));
    barra(ProgressBarComum, QStringLiteral("Ficheiros Comuns"));
    barra(ProgressBarPackFirma, QStringLiteral("Comprimir Firma"));
    barra(ProgressBarPackComum, QStringLiteral("Comprimir Comuns"));
    barra(ProgressBarLimparAcu, QStringLiteral("Limpeza de Acumulados"));
    barra(ProgressBarIntegrar, QStringLiteral("Integração de Movimentos"));
    raiz->addLayout(barras);
    MemoNotas = new NotesMemo(this);
    MemoNotas->setTitle(QStringLiteral("Notas sobre a Manutenção e Reparação de Ficheiros"));
    raiz->addWidget(MemoNotas, 1);
    auto *botoes = new QHBoxLayout;
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir Notas"), this);
    btnAjuda = new QPushButton(QStringLiteral("Aj&uda"), this);
    btnGravar = new QPushButton(QStringLiteral("&Executar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnAjuda);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);
    connect(btnGravar, &QPushButton::clicked, this, &TFormIndexar::btnGravarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TFormIndexar::btnImprimirClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormIndexar::btnAjudaClick);
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrOk); });
    resize(600, 600);
}

void TFormIndexar::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

// Each showing restores repair and compact off and reintegrate on, the same as Opcoes' defaults;
// the common-file tick keeps its last state.
void TFormIndexar::FormShow()
{
    dialogos::centrar(this, dialogos::janelaPrincipal());
    CheckBoxIndexar->setChecked(false);
    CheckBoxPack->setChecked(false);
    CheckBoxIntegrar->setChecked(true);
    for (QProgressBar *b : findChildren<QProgressBar *>())
        b->setValue(0);
    AcertarBarras();
    MemoNotas->setPlainText(Explicacao());
    btnGravar->setFocus();
}

void TFormIndexar::AcertarBarras()
{
    const bool comum = CheckBoxComum->isChecked();
    const struct {
        QProgressBar *barra;
        bool activa;
    } barras[] = {{ProgressBarFirma, CheckBoxIndexar->isChecked()},
                  {ProgressBarComum, CheckBoxIndexar->isChecked() && comum},
                  {ProgressBarPackFirma, CheckBoxPack->isChecked()},
                  {ProgressBarPackComum, CheckBoxPack->isChecked() && comum},
                  {ProgressBarLimparAcu, CheckBoxIntegrar->isChecked()},
                  {ProgressBarIntegrar, CheckBoxIntegrar->isChecked()}};
    for (const auto &b : barras) {
        // Active bars get 22 pixels and their percentage, the others a 6-pixel strip.
        b.barra->setFixedHeight(b.activa ? 22 : 6);
        b.barra->setTextVisible(b.activa);
    }
}

void TFormIndexar::activar(bool activo)
{
    // Help stays usable while the run has the other buttons off.
    for (QPushButton *b : {btnGravar, btnSair, btnImprimir})
        b->setEnabled(activo);
}

void TFormIndexar::btnGravarClick()
{
    ReparacaoFicheiros::Opcoes o;
    o.reparar = CheckBoxIndexar->isChecked();
    o.comprimir = CheckBoxPack->isChecked();
    // The common file matters only to repair and compact: ticked with only reintegrate, `o.comum`
    // stays false and no exclusive hold is taken on it.
    o.comum = CheckBoxComum->isChecked() && (o.reparar || o.comprimir);
    o.reintegrar = CheckBoxIntegrar->isChecked();
    const int firma = Janelas::De(this).Sessao().FirmaNumero();
    const int ano = Janelas::De(this).Sessao().Ano();
    std::optional<ReparacaoFicheiros::Resultado> r;
    {
        // On refusal this returns before anything is disabled or cleared, so the window stays as
        // it was.
        UsoExclusivoFirma uso;
        if (!uso.ok())
            return;
        // Held only when asked; at the block's end it is released before the company hold, in
        // reverse order of construction.
        std::optional<UsoExclusivoComum> comum;
        if (o.comum) {
            comum.emplace(Janelas::De(this).Sessao());
            if (!comum->ok())
                return;
        }
        activar(false);
        for (QProgressBar *b : findChildren<QProgressBar *>())
            b->setValue(0);
        MemoNotas->clear();
        // Lets the cleared notes and zeroed bars show before the run blocks.
        dialogos::processarMensagens();
        TBarraProgresso bFirma(ProgressBarFirma), bComum(ProgressBarComum), pFirma(ProgressBarPackFirma),
            pComum(ProgressBarPackComum), limpar(ProgressBarLimparAcu), integrar(ProgressBarIntegrar);
        // A null common pointer keeps the run off the common file; the cap comes from the window's
        // options.
        ReparacaoFicheiros rep(DM->DatabaseFirma, o.comum ? &DM->DatabaseComum : nullptr,
                               ReconstrucaoDaManutencaoCom(Janelas::De(this).Opcoes().maxIntermedias),
                               [this](const QString &l) { MemoNotas->addLine(l); });
        // The run stays inside the block so both exclusive holds cover it and end before the
        // stamping below.
        r = rep.executar(o, {&bFirma, &bComum, &pFirma, &pComum, &limpar, &integrar});
    }
    // Stamps only a run that worked and only with the common file connected, now shared again;
    // refreshing tbFirCtr lets an open list see the new dates.
    if (r->ok() && DM->DatabaseComum.connected()) {
        ReparacaoFicheiros::carimbar(DM->DatabaseComum, firma, ano, *r, QDateTime::currentDateTime());
        if (DM->tbFirCtr->active())
            DM->tbFirCtr->refresh();
    }
    activar(true);
    if (r->ok())
        PlaySoundOK();
    else
        PlaySoundErro();
    btnSair->setFocus();
}

void TFormIndexar::btnImprimirClick()
{
    MemoNotas->print(this);
}

void TFormIndexar::btnAjudaClick()
{
    // With no AppID the help file name is empty.
    desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), QStringLiteral("Manutencao_de_ficheiros"));
}
