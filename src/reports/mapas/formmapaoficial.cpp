#include "reports/mapas/formmapaoficial.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/sounds.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/data/abertura.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/report/expression.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/notesmemo.h"
#include "platform/ui/radiomenu.h"
#include "reports/kit/contextomapas.h"
#include "reports/kit/mapaskit.h"
#include "reports/listagens/janelaslistagens.h"
#include "reports/listagens/listagens.h"
#include "reports/mapas/planomapastabela.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

TFormMapaOficial::TFormMapaOficial(TMapaOficial mapa, QWidget *parent)
    : QDialog(parent)
    , LabelTitulo(new QLabel(this))
    , GroupBoxMes(nullptr)
    , spinMesFim(nullptr)
    , LabelNotas(new QLabel(this))
    , MemoNotas(new NotesMemo(this))
    , BtnEstilo(new QToolButton(this))
    , BtnImprimir(new QPushButton(QStringLiteral("&Imprimir"), this))
    , BtnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnConfigurar(new QPushButton(QStringLiteral("&Configurar tabela"), this))
    , btnImprimirNotas(new QPushButton(QStringLiteral("Imprimir &Notas"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Aj&uda"), this))
    , opcoes(new QVBoxLayout)
    , def_(DefinicaoMapa(mapa))
{
    setObjectName(def_.janela);
    setWindowTitle(QStringLiteral(" Imprimir ..."));
    setModal(true);
    LabelTitulo->setText(def_.cabecalho);
    QFont f = LabelTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    LabelTitulo->setFont(f);
    LabelNotas->setText(def_.rotuloNotas);
    LabelNotas->setObjectName(QStringLiteral("LabelNotas"));
    MemoNotas->setObjectName(QStringLiteral("MemoNotas"));
    MemoNotas->setReadOnly(true);
    MemoNotas->setTitle(QStringLiteral("Notas"));
    MemoNotas->setMinimumSize(460, 150);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    btnConfigurar->setObjectName(QStringLiteral("btnConfigurar"));
    btnImprimirNotas->setObjectName(QStringLiteral("btnImprimirNotas"));
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnAjuda->setToolTip(QStringLiteral("Ajuda"));
    for (QPushButton *b : {BtnImprimir, BtnSair, btnConfigurar, btnImprimirNotas, btnAjuda})
        b->setAutoDefault(false);
    if (APP && APP->ActionEscolherEstilo)
        BtnEstilo->setDefaultAction(APP->ActionEscolherEstilo);
    else
        BtnEstilo->hide();

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(LabelTitulo);
    if (def_.periodoDefeito >= 0) {
        GroupBoxMes = new QGroupBox(this);
        GroupBoxMes->setObjectName(QStringLiteral("GroupBoxMes"));
        spinMesFim = new QSpinBox(GroupBoxMes);
        spinMesFim->setObjectName(QStringLiteral("spinMesFim"));
        spinMesFim->setRange(0, 14);
        auto *rotulo = new QLabel(QStringLiteral("Mês de referência para o cálculo do mapa:"), GroupBoxMes);
        rotulo->setBuddy(spinMesFim);
        auto *lm = new QHBoxLayout(GroupBoxMes);
        lm->addWidget(rotulo);
        lm->addWidget(spinMesFim);
        lm->addStretch();
        tudo->addWidget(GroupBoxMes);
    }
    tudo->addLayout(opcoes);
    tudo->addWidget(LabelNotas);
    tudo->addWidget(MemoNotas, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnEstilo);
    botoes->addWidget(btnAjuda);
    botoes->addWidget(btnImprimirNotas);
    botoes->addWidget(btnConfigurar);
    botoes->addStretch();
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(BtnSair);
    tudo->addLayout(botoes);

    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnConfigurar, &QPushButton::clicked, this, &TFormMapaOficial::btnConfigurarClick);
    connect(btnImprimirNotas, &QPushButton::clicked, this, &TFormMapaOficial::btnImprimirNotasClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormMapaOficial::btnAjudaClick);
}

void TFormMapaOficial::FormShow()
{
    PrepararJanelaListagem(this);
    if (spinMesFim)
        spinMesFim->setValue(def_.periodoDefeito);
    BtnImprimir->setFocus();
}

bool TFormMapaOficial::FormActivate()
{
    MemoNotas->clear();
    MemoNotas->setTitle(def_.tituloNotas);
    if (!DM)
        return false;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TVerificacaoMapa v;
    try {
        TTable *plano = DM->tbSelPlaGer;
        const auto contaExiste = [plano](const QString &conta) { return plano->active() && plano->findKey(DbValue(conta)); };
        const QList<TLinhaDefinicao> linhas = LerDefinicao(DM->DatabaseComum, def_);
        v = VerificarDefinicao(def_, linhas, contaExiste);
        // The VAT maps also name the boxes that print as not defined, for the editor.
        if (def_.mapa == TMapaOficial::IvaMes || def_.mapa == TMapaOficial::IvaAno) {
            v.notas << CamposSemContas(def_.mapa, CaixasDefinidas(def_.mapa, linhas, contaExiste));
        }
    } catch (const EDatabaseError &e) {
        v.notas << QStringLiteral("Não foi possível ler a tabela %1: %2").arg(def_.tabela, e.message());
        v.erro = true;
    }
    for (const QString &l : v.notas)
        MemoNotas->addLine(l);
    MemoNotas->moveCursor(QTextCursor::Start);
    return v.erro;
}

void TFormMapaOficial::FormClose()
{
    // The map reads its definition table and writes nothing there: the editor that opened it
    // reads its list again when the map closes, the tables page when it is entered.
    MapasOnClose();
}

void TFormMapaOficial::btnConfigurarClick()
{
    const int tag = def_.tagTabela;
    reject();
    Janelas::De(this).Executar(tag);
}

void TFormMapaOficial::btnImprimirNotasClick() { MemoNotas->print(this); }

void TFormMapaOficial::btnAjudaClick()
{
    if (AppID)
        desktopseam::openHelp(AppID->HelpFile, def_.topicoAjuda);
}

bool TFormMapaOficial::CalcularCaixas(
    const std::function<TCaixasMapa(AvaliadorMapas &, const QList<TLinhaDefinicao> &)> &calculo, TCaixasMapa &caixas)
{
    if (!DM)
        return false;
    try {
        PlanoMapasTabela plano(*DM->tbSelPlaGer);
        AvaliadorMapas a(plano, [](const QString &t) { MsgDlg(t, mtError, mbOK); });
        caixas = calculo(a, LerDefinicao(DM->DatabaseComum, def_));
    } catch (const std::exception &e) {
        MsgDlg(QStringLiteral("Não foi possível calcular o mapa.\r\n\r\n%1").arg(QString::fromUtf8(e.what())), mtError, mbOK);
        return false;
    }
    for (const QString &n : caixas.notas)
        MemoNotas->addLine(n);
    return true;
}

bool TFormMapaOficial::PrepararImpressao(const QString &titulo)
{
    const QString modelo = QStringLiteral("System/Reports/") + def_.modelo + QStringLiteral(".fr3");
    if (!(AppID && AppID->Develop) && !CheckFileExists(DM->Caminho(modelo)))
        return false;
    if (!PrepararMapa(mapa_.impressao(), Janelas::De(this).Sessao(), modelo))
        return false;
    report::ReportVariables &v = VariaveisMapa();
    v.addCategory(CategoriaOpcoesMapa());
    v.set(QStringLiteral("Titulo do Mapa"), report::quotedLiteral(titulo));
    return true;
}

bool TFormMapaOficial::event(QEvent *e)
{
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return r;
}

void TFormMapaOficial::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
    FormActivate();
}

void TFormMapaOficial::done(int r)
{
    FormClose();
    QDialog::done(r);
}

QVariant VariavelCaixa(const TValorCaixa &valor) { return valor ? QVariant::fromValue(*valor) : QVariant(); }

RadioMenu *GrupoTipoMapa(QWidget *pai, const QString &individual, const QString &consolidado)
{
    return GrupoOpcoes(pai, "RadioGroupBalTipo", QString(), {individual, consolidado});
}

bool TFormMapaLinhas::CalcularMapa(int mes)
{
    if (!DM)
        return false;
    const TDefinicaoMapaOficial &d = Definicao();
    avisoAnterior_ = false;
    bool anteriorAberto = false;
    if (d.mapa != TMapaOficial::BalA04) {
        const SessaoFirma &sessao = Janelas::De(this).Sessao();
        const QString ficheiro = DM->Caminho(TDM::NomeFicheiroFirma(sessao.FirmaNumero(), sessao.Ano() - 1));
        anteriorAberto = OpenAnoAnterior(sessao);
        if (!anteriorAberto && QFileInfo::exists(ficheiro)) {
            avisoAnterior_ = true;
            MemoNotas->addLine(QStringLiteral("O ficheiro do ano anterior (%1) existe mas não pôde ser aberto: "
                                             "os valores do ano anterior saem a zero.")
                                  .arg(QFileInfo(ficheiro).fileName()));
        }
    }
    const auto fecharAnterior = [&] {
        if (anteriorAberto)
            DM->DbNovoAno.close();
    };
    const auto erroTipo = [](const QString &t) { MsgDlg(t, mtError, mbOK); };
    try {
        const QList<TLinhaDefinicao> linhas = LerDefinicao(DM->DatabaseComum, d);
        PlanoMapasTabela plano(*DM->tbSelPlaGer);
        AvaliadorMapas actual(plano, erroTipo);
        std::unique_ptr<PlanoMapasTabela> planoAnterior;
        std::unique_ptr<AvaliadorMapas> anterior;
        if (anteriorAberto) {
            planoAnterior = std::make_unique<PlanoMapasTabela>(*DM->tbNovoPlaGer);
            anterior = std::make_unique<AvaliadorMapas>(*planoAnterior, erroTipo);
        }
        TMapaLinhas mapa(d);
        const TMapaLinhas::Resultado r = mapa.calcular(linhas, mes, actual, anterior.get(), OpcoesA04(), [] { BeepAviso(); });
        fecharAnterior();
        for (const QString &n : r.notas)
            MemoNotas->addLine(n);
        avisoAnterior_ = avisoAnterior_ || r.avisoAnterior;
        TQuery *q = DM->QueryMapas;
        if (q->active())
            q->close();
        q->setDatabase(&DM->DatabaseFirma);
        scriptMapa_ = mapa.gravar(DM->DatabaseFirma, r);
        q->setSQL(mapa.seleccionarSQL());
        q->open();
        DevelopLog(QStringLiteral("NewTable1: %1 linhas").arg(r.linhas.size()));
    } catch (const std::exception &e) {
        fecharAnterior();
        MsgDlg(QStringLiteral("Não foi possível calcular o mapa.\r\n\r\n%1").arg(QString::fromUtf8(e.what())), mtError, mbOK);
        return false;
    }
    return true;
}

void TFormMapaLinhas::Variaveis()
{
    report::ReportVariables &v = VariaveisMapa();
    v.set(QStringLiteral("Ano do Mapa"), Janelas::De(this).Sessao().Ano());
}

void TFormMapaLinhas::BtnImprimirClick()
{
    const int mes = spinMesFim ? spinMesFim->value() : 14;
    if (!CalcularMapa(mes))
        return;
    if (avisoAnterior_)
        MsgDlg(QStringLiteral("Os valores do ano anterior não puderam ser todos calculados e saem a zero.\r\n"
                              "Veja as notas deste mapa."),
               mtWarning, mbOK);
    if (!PrepararImpressao(TituloMapaLinhas(Definicao(), Janelas::De(this).Sessao().Ano(), mes))) {
        // The developer's grid shows the script that built the rows, values written out.
        if (AppID && AppID->Develop && InterruptoresMapas.MostrarResultados() && GrelhaTesteMapas.mostrarSQL)
            GrelhaTesteMapas.mostrarSQL(scriptMapa_);
        return;
    }
    Variaveis();
    Mostrar();
    BtnSair->setFocus();
}

TFormMapaComTipo::TFormMapaComTipo(TMapaOficial mapa, const QString &individual, const QString &consolidado,
                                   const QString &valorConsolidado, QWidget *parent)
    : TFormMapaLinhas(mapa, parent)
    , RadioGroupBalTipo(GrupoTipoMapa(this, individual, consolidado))
    , consolidado_(valorConsolidado)
{
    opcoes->addWidget(RadioGroupBalTipo);
}

void TFormMapaComTipo::Variaveis()
{
    report::ReportVariables &v = VariaveisMapa();
    v.set(QStringLiteral("Tipo do Mapa"),
          report::quotedLiteral(RadioGroupBalTipo->itemIndex() == 0 ? QStringLiteral("Individual") : consolidado_));
    v.set(QStringLiteral("Ano do Mapa"), Janelas::De(this).Sessao().Ano());
}

void TFormMapaCaixasIES::BtnImprimirClick()
{
    const TDefinicaoMapaOficial &d = Definicao();
    const int mes = spinMesFim->value();
    TCaixasMapa caixas;
    if (!CalcularCaixas([&](AvaliadorMapas &a, const QList<TLinhaDefinicao> &l) { return CalcularCaixasIES(d.mapa, l, mes, a); },
                        caixas)
        || !PrepararImpressao(QStringLiteral("EXERCÍCIO DE %1").arg(Janelas::De(this).Sessao().Ano(), 4, 10, QLatin1Char('0'))))
        return;
    report::ReportVariables &v = VariaveisMapa();
    v.set(QStringLiteral("Ano do Mapa"), Janelas::De(this).Sessao().Ano());
    for (const auto &[nome, valor] : VariaveisCaixasIES(d.mapa, caixas))
        v.set(nome, QVariant::fromValue(valor));
    Mostrar();
    BtnSair->setFocus();
}
