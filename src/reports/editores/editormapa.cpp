#include "reports/editores/editormapa.h"

#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/registo.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/ui/datacheckbox.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datalabel.h"
#include "platform/ui/datamemo.h"
#include "reports/editores/listaespelhada.h"
#include "reports/tabelas/imprimirtabela.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// The data module's table of each member, and the list of its lines the editor shows.
struct Cursores {
    TTable *tabela = nullptr;
    QString lista;
    QString colunaGravacoes;   // the list follows the table's saves by it; empty: it does not
};

Cursores cursoresDe(const QString &membro)
{
    if (!DM)
        return {};
    const QHash<QString, Cursores> c{
        {QStringLiteral("IvaMes"),
         {DM->tbTabIvaMes, QStringLiteral("SELECT Q6_Codigo, Q6_Descritivo, Q6_Tipo FROM TabIvaMes ORDER BY Q6_Codigo"),
          QStringLiteral("Q6_Codigo")}},
        {QStringLiteral("IvaAno"),
         {DM->tbTabIvaAno, QStringLiteral("SELECT AL_Quadro, AL_Codigo, AL_Descritivo, AL_Tipo FROM TabIvaAno "
                                          "ORDER BY AL_Quadro, AL_Codigo"),
          QStringLiteral("AL_Codigo")}},
        {QStringLiteral("BalCon"),
         {DM->tbTabBalCon, QStringLiteral("SELECT BC_Ordem, BC_AouP, BC_NivelA, BC_NivelB, BC_Total, BC_Tipo, BC_Descritivo "
                                          "FROM TabBalCon WHERE BC_Total IN ('C', 'T') ORDER BY BC_Ordem")}},
        {QStringLiteral("Fluxos"),
         {DM->tbTabFluxos, QStringLiteral("SELECT FC_Ordem, FC_Total, FC_Descritivo, FC_Tipo FROM TabFluxos "
                                          "WHERE FC_Total IN ('C', 'T') ORDER BY FC_Ordem")}},
        {QStringLiteral("DemFun"),
         {DM->tbTabDemFun, QStringLiteral("SELECT DF_Ordem, DF_Descritivo, DF_Tipo, DF_Total FROM TabDemFun "
                                          "WHERE DF_Total IN ('C', 'A') ORDER BY DF_Ordem")}},
        {QStringLiteral("DemNat"),
         {DM->tbTabDemNat, QStringLiteral("SELECT DN_Ordem, DN_Total, DN_Descritivo, DN_Tipo FROM TabDemNat "
                                          "WHERE DN_Total = 'C' ORDER BY DN_Ordem")}},
        {QStringLiteral("BalA04"),
         {DM->tbTabBalA04, QStringLiteral("SELECT A4_Ordem, A4_Quadro, A4_Total, A4_NivelA, A4_NivelB, A4_Tipo, A4_AouP, "
                                          "A4_Descritivo, A4_PedeAB, A4_PedeAA FROM TabBalA04 "
                                          "WHERE A4_Total IN ('C', 'T') ORDER BY A4_Ordem")}},
        {QStringLiteral("DemA03"),
         {DM->tbTabDemA03, QStringLiteral("SELECT A3_Ordem, A3_Quadro, A3_Total, A3_Soma, A3_Tipo, A3_Descritivo "
                                          "FROM TabDemA03 ORDER BY A3_Ordem")}},
        {QStringLiteral("DemI05"),
         {DM->tbTabDemI05, QStringLiteral("SELECT I5_Ordem, I5_Quadro, I5_Total, I5_Nivel, I5_Descricao, I5_Tipo "
                                          "FROM TabDemI05 ORDER BY I5_Ordem")}},
    };
    return c.value(membro);
}

// "Q6_ContasD" -> "ContasD": the widgets carry the column's name after its table prefix.
QString semPrefixo(const QString &coluna)
{
    return coluna.section(QLatin1Char('_'), 1);
}

QString tituloColuna(const QString &coluna)
{
    const QString c = semPrefixo(coluna);
    if (c == QLatin1String("Codigo"))
        return QStringLiteral("Código");
    if (c.startsWith(QLatin1String("Descri")))
        return QStringLiteral("Descritivo");
    return c;
}

int larguraColuna(const QString &coluna)
{
    const QString c = semPrefixo(coluna);
    if (c.startsWith(QLatin1String("Descri")))
        return 60;
    if (c == QLatin1String("Tipo"))
        return 5;
    return 7;
}

QString textoDoCampo(TDataSet *ds, const QString &campo)
{
    if (!ds || !ds->active() || ds->isEmpty())
        return {};
    TField *f = ds->findField(campo);
    if (!f || f->isNull())
        return {};
    if (f->dataType() == TFieldType::Boolean)
        return f->asBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    return f->asString();
}

// A code of the open company's general chart, with its description.
bool procurarNoPlano(const QString &codigo, QString *descricao)
{
    if (!DM || !DM->DatabaseFirma.connected())
        return true;   // no company open: nothing to check against
    TStatement q(DM->DatabaseFirma, "SELECT PlaDes FROM PLA_GER WHERE PlaCon = ?");
    q.bind(1, codigo);
    if (!q.step())
        return false;
    if (descricao)
        *descricao = q.toText(0).trimmed();
    return true;
}

QLabel *negrito(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TEditorMapa::TEditorMapa(const DescritorEditorMapa &descritor, QWidget *parent)
    : QWidget(parent)
    , Grelha(new DataGrid(this))
    , LabelDescritivo(new DataLabel(this))
    , LabelCodigo(new QLabel(this))
    , btnGravar(new QPushButton(QStringLiteral("&Gravar"), this))
    , btnCancelar(new QPushButton(QStringLiteral("&Cancelar"), this))
    , btnEmendar(new QPushButton(QStringLiteral("&Emendar"), this))
    , btnImprimirMapa(new QPushButton(QStringLiteral("Imprimir Mapa"), this))
    , btnImprimirTabela(nullptr)
    , btnAjuda(new QPushButton(QStringLiteral("Ajuda"), this))
    , CheckBoxDetalhes(new QCheckBox(QStringLiteral("Ver os detalhes das contas"), this))
    , CheckBoxSubtrair(nullptr)
    , CheckBoxDiferente(nullptr)
    , PainelDetalhes(new QWidget(this))
    , TextoDetalhes(new QPlainTextEdit(this))
    , PainelAnoAnterior(nullptr)
    , PaginasAno(nullptr)
    , d_(descritor)
{
    const QString m = d_.membro;
    setObjectName(QStringLiteral("EditorMapa") + m);
    const Cursores c = cursoresDe(m);
    tabela_ = c.tabela;
    if (tabela_) {
        // Made before the editor's own reactions to the list: the table is on the line by then.
        auto *espelho = new ListaEspelhada(*tabela_, c.lista, d_.chave, QString(), this);
        if (!c.colunaGravacoes.isEmpty())
            espelho->SeguirGravacoes(c.colunaGravacoes);
        lista_ = espelho->Lista();
    }
    for (int i = 0; i < 4; ++i) {
        Memos[i] = nullptr;
        MemosAnoAnterior[i] = nullptr;
        BotoesEscolher[i] = nullptr;
    }

    auto *raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(6);

    // The list, with the details of the accounts under it.
    auto *esquerda = new QVBoxLayout;
    esquerda->setSpacing(4);
    Grelha->setObjectName(QStringLiteral("Grelha") + m);
    esquerda->addWidget(Grelha, 1);
    PainelDetalhes->setObjectName(QStringLiteral("PainelDetalhes") + m);
    auto *pd = new QVBoxLayout(PainelDetalhes);
    pd->setContentsMargins(0, 0, 0, 0);
    pd->setSpacing(2);
    pd->addWidget(negrito(QStringLiteral("Detalhes das contas"), PainelDetalhes));
    TextoDetalhes->setObjectName(QStringLiteral("TextoDetalhes") + m);
    TextoDetalhes->setParent(PainelDetalhes);
    TextoDetalhes->setReadOnly(true);
    TextoDetalhes->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextoDetalhes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pd->addWidget(TextoDetalhes);
    PainelDetalhes->setFixedHeight(std::max(d_.encolherDetalhes, 120));
    PainelDetalhes->hide();
    esquerda->addWidget(PainelDetalhes);
    raiz->addLayout(esquerda, 1);

    // The line: its title, its lists, the buttons.
    auto *direita = new QWidget(this);
    direita->setObjectName(QStringLiteral("PainelLinha") + m);
    direita->setFixedWidth(440);
    auto *coluna = new QVBoxLayout(direita);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(4);
    LabelDescritivo->setObjectName(QStringLiteral("Rotulo") + m + QStringLiteral("Descritivo"));
    LabelDescritivo->setWordWrap(true);
    QFont ft = LabelDescritivo->font();
    ft.setBold(true);
    ft.setPointSizeF(ft.pointSizeF() * 1.15);
    LabelDescritivo->setFont(ft);
    LabelDescritivo->setMinimumHeight(LabelDescritivo->fontMetrics().height() * 2 + 4);
    LabelDescritivo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    coluna->addWidget(LabelDescritivo);
    LabelCodigo->setObjectName(QStringLiteral("Rotulo") + m + QStringLiteral("Codigo"));
    coluna->addWidget(LabelCodigo);

    QWidget *listas = new QWidget(direita);
    auto *ll = new QVBoxLayout(listas);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(4);
    ll->addWidget(criarGrupo(0, d_.titulosGrupos.value(0), Memos, false), 1);
    ll->addWidget(criarGrupo(2, d_.titulosGrupos.value(1), Memos, false), 1);
    if (d_.caixaSubtrair) {
        CheckBoxSubtrair = new QCheckBox(QStringLiteral("Permitir o acesso às contas a subtrair (usar com cuidado)"), listas);
        CheckBoxSubtrair->setObjectName(QStringLiteral("CheckBox") + m + QStringLiteral("Subtrair"));
        ll->addWidget(CheckBoxSubtrair);
    }
    if (d_.listasAnoAnterior.isEmpty()) {
        coluna->addWidget(listas, 1);
    } else {
        PaginasAno = new QTabWidget(direita);
        PaginasAno->setObjectName(QStringLiteral("PaginasAno") + m);
        PaginasAno->addTab(listas, QStringLiteral("Ano"));
        auto *anterior = new QWidget;
        auto *la = new QVBoxLayout(anterior);
        la->setContentsMargins(0, 4, 0, 0);
        CheckBoxDiferente = new DataCheckBox(QStringLiteral("O ano anterior usa contas diferentes"), anterior);
        CheckBoxDiferente->setObjectName(QStringLiteral("CheckBox") + m + QStringLiteral("Diferente_1"));
        la->addWidget(CheckBoxDiferente);
        PainelAnoAnterior = new QWidget(anterior);
        auto *lp = new QVBoxLayout(PainelAnoAnterior);
        lp->setContentsMargins(0, 0, 0, 0);
        lp->addWidget(criarGrupo(0, d_.titulosGrupos.value(0), MemosAnoAnterior, true), 1);
        lp->addWidget(criarGrupo(2, d_.titulosGrupos.value(1), MemosAnoAnterior, true), 1);
        la->addWidget(PainelAnoAnterior, 1);
        la->addStretch(0);
        PaginasAno->addTab(anterior, QStringLiteral("Ano - 1"));
        coluna->addWidget(PaginasAno, 1);
    }
    criarBotoes(direita, coluna);
    raiz->addWidget(direita);
    ligar();
}

QWidget *TEditorMapa::criarGrupo(int primeira, const QString &titulo, DataMemo **memos, bool anoAnterior)
{
    auto *g = new QGroupBox(titulo, this);
    auto *l = new QGridLayout(g);
    l->setContentsMargins(6, 4, 6, 6);
    l->setHorizontalSpacing(6);
    l->setVerticalSpacing(2);
    for (int k = 0; k < 2; ++k) {
        const int i = primeira + k;
        const QString colunaLista = anoAnterior ? d_.listasAnoAnterior.value(i) : d_.listas.value(i);
        auto *topo = new QHBoxLayout;
        topo->setSpacing(2);
        topo->addWidget(new QLabel(d_.rotulosListas.value(i), g));
        topo->addStretch(1);
        const int tagBotao = 31 + i;
        if (!anoAnterior && d_.botoesEscolher.contains(tagBotao)) {
            auto *b = new QPushButton(QStringLiteral("Escolher conta"), g);
            b->setObjectName(QStringLiteral("btn") + d_.membro + QStringLiteral("Conta%1").arg(i + 1));
            b->setProperty("tag", tagBotao);
            b->setAutoDefault(false);
            b->setToolTip(QStringLiteral("Acrescentar uma conta do plano a esta lista"));
            connect(b, &QPushButton::clicked, this, [this, tagBotao] { BtnClick(tagBotao); });
            BotoesEscolher[i] = b;
            topo->addWidget(b);
        }
        l->addLayout(topo, 0, k);
        auto *memo = new DataMemo(g);
        memo->setObjectName(QStringLiteral("Memo") + d_.membro + semPrefixo(colunaLista));
        memo->setProperty("tag", anoAnterior ? 5 + i : 1 + i);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setTabChangesFocus(true);
        memos[i] = memo;
        l->addWidget(memo, 1, k);
    }
    l->setRowStretch(1, 1);
    return g;
}

void TEditorMapa::criarBotoes(QWidget *pai, QVBoxLayout *coluna)
{
    const QString m = d_.membro;
    CheckBoxDetalhes->setParent(pai);
    CheckBoxDetalhes->setObjectName(QStringLiteral("CheckBox") + m + QStringLiteral("Detalhes"));
    CheckBoxDetalhes->setEnabled(d_.encolherDetalhes > 0);
    coluna->addWidget(CheckBoxDetalhes);

    auto *linha1 = new QHBoxLayout;
    auto *linha2 = new QHBoxLayout;
    const auto botao = [&](QPushButton *b, const QString &nome, int tag, QHBoxLayout *linha) {
        b->setParent(pai);
        b->setObjectName(QStringLiteral("btn") + m + nome);
        b->setProperty("tag", tag);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, tag] { BtnClick(tag); });
        linha->addWidget(b);
    };
    botao(btnEmendar, QStringLiteral("Emendar"), 3, linha1);
    botao(btnGravar, QStringLiteral("Gravar"), 1, linha1);
    botao(btnCancelar, QStringLiteral("Cancelar"), 2, linha1);
    botao(btnImprimirMapa, QStringLiteral("Mapa"), 4, linha2);
    if (d_.tagImprimirTabela) {
        btnImprimirTabela = new QPushButton(QStringLiteral("Imprimir Tabela"), pai);
        botao(btnImprimirTabela, QStringLiteral("Imprimir"), d_.tagImprimirTabela, linha2);
    }
    linha2->addStretch(1);
    btnAjuda->setParent(pai);
    btnAjuda->setObjectName(QStringLiteral("btn") + m + QStringLiteral("Ajuda"));
    btnAjuda->setAutoDefault(false);
    linha2->addWidget(btnAjuda);
    coluna->addLayout(linha1);
    coluna->addLayout(linha2);
    btnGravar->setEnabled(false);
    btnCancelar->setEnabled(false);
    connect(CheckBoxDetalhes, &QCheckBox::clicked, this, [this] { BtnClick(11); });
    if (CheckBoxSubtrair)
        connect(CheckBoxSubtrair, &QCheckBox::clicked, this, [this] { BtnClick(21); });
    if (CheckBoxDiferente)
        connect(CheckBoxDiferente, &QCheckBox::clicked, this, [this] { BtnClick(111); });
}

void TEditorMapa::ligar()
{
    if (!tabela_ || !lista_)
        return;
    QList<TGridColumn> colunas;
    for (const QString &c : d_.colunasGrelha)
        colunas << TGridColumn::of(c, tituloColuna(c), QString(), larguraColuna(c));
    Grelha->setDataSet(lista_, colunas);
    int colunaDescritivo = 0;
    for (int i = 0; i < d_.colunasGrelha.size(); ++i)
        if (semPrefixo(d_.colunasGrelha[i]).startsWith(QLatin1String("Descri")))
            colunaDescritivo = i;
    Grelha->setFooterCount(colunaDescritivo, QStringLiteral("#####0 Linhas"));
    // The description takes the width the other columns leave.
    QHeaderView *cabecalho = Grelha->view()->horizontalHeader();
    connect(cabecalho, &QHeaderView::sectionCountChanged, this, [cabecalho, colunaDescritivo](int, int n) {
        if (n > colunaDescritivo)
            cabecalho->setSectionResizeMode(colunaDescritivo, QHeaderView::Stretch);
    });
    Grelha->setRowStyler([this](int row, DataGridStyle &s) {
        const EstiloLinhaMapa e = EstiloLinha(row);
        if (e.fundo.isValid())
            s.background = e.fundo;
        if (e.texto.isValid())
            s.foreground = e.texto;
        if (e.negrito || e.italico) {
            QFont f = Grelha->font();
            f.setBold(e.negrito);
            f.setItalic(e.italico);
            s.font = f;
        }
    });
    Grelha->view()->installEventFilter(this);
    Grelha->view()->viewport()->installEventFilter(this);

    QString descritivo;
    for (const QString &c : d_.colunasGrelha)
        if (semPrefixo(c).startsWith(QLatin1String("Descri")))
            descritivo = c;
    LabelDescritivo->bind(tabela_, descritivo);
    for (int i = 0; i < 4; ++i) {
        Memos[i]->bind(tabela_, d_.listas.value(i));
        connect(Memos[i], &QPlainTextEdit::textChanged, this, [this, i] { ContasChange(i + 1); });
        if (MemosAnoAnterior[i]) {
            MemosAnoAnterior[i]->bind(tabela_, d_.listasAnoAnterior.value(i));
            connect(MemosAnoAnterior[i], &QPlainTextEdit::textChanged, this, [this, i] { ContasChange(i + 5); });
        }
    }
    if (CheckBoxDiferente)
        CheckBoxDiferente->bind(tabela_, d_.colunaDiferente);
    // The data module has put the table on the list's line by the time these arrive.
    // "&Emendar" opened the buttons for the line it was on.
    const auto outraLinha = [this] {
        if (lista_->rowId() != linhaEmendada_)
            emendar_ = false;
        AplicarRegras();
    };
    connect(lista_, &TDataSet::recordChanged, this, outraLinha);
    connect(lista_, &TDataSet::dataSetChanged, this, outraLinha);
    connect(tabela_, &TDataSet::stateChanged, this, &TEditorMapa::actualizarBotoes);
    connect(tabela_, &TDataSet::recordChanged, this, [this] {
        if (CheckBoxDiferente && PainelAnoAnterior)
            PainelAnoAnterior->setVisible(regras_.caixaAnoAnterior && CheckBoxDiferente->isChecked());
    });
    AplicarRegras();
}

EstiloLinhaMapa TEditorMapa::EstiloLinha(int linha) const
{
    return EstiloDaLinha(d_, [this, linha](const QString &campo) { return Grelha->storedValue(linha, campo).toString(); });
}

bool TEditorMapa::activo() const
{
    return isVisible();
}

bool TEditorMapa::emEdicao() const
{
    return tabela_ && (tabela_->state() == TDataSetState::Edit || tabela_->state() == TDataSetState::Insert);
}

void TEditorMapa::actualizarBotoes()
{
    const bool abertos = emEdicao() || emendar_;
    btnGravar->setEnabled(abertos);
    btnCancelar->setEnabled(abertos);
}

void TEditorMapa::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    AplicarRegras();
    for (int i = 1; i <= 4; ++i)
        colorir(i);
}

void TEditorMapa::AplicarRegras()
{
    TTable *t = tabela_;
    const bool linha = lista_ && lista_->active() && !lista_->isEmpty() && t && t->active() && !t->isEmpty();
    regras_ = RegrasDaLinha(d_, [this](const QString &campo) {
        if (campo == d_.colunaDiferente)
            return textoDoCampo(tabela_, campo);
        return textoDoCampo(lista_, campo);
    });
    const bool supervisor = AppID && AppID->IsSupervisor;
    if (CheckBoxSubtrair) {
        if (!supervisor)
            CheckBoxSubtrair->setChecked(false);
        CheckBoxSubtrair->setEnabled(supervisor);
    }
    const bool subtrair = !CheckBoxSubtrair || CheckBoxSubtrair->isChecked();
    for (int i = 0; i < 4; ++i) {
        const bool aberta = linha && regras_.listas[i] && (i < 2 || subtrair);
        Memos[i]->setEnabled(aberta);
        if (BotoesEscolher[i])
            BotoesEscolher[i]->setEnabled(linha && regras_.escolher[i] && (i < 2 || subtrair));
        if (MemosAnoAnterior[i])
            MemosAnoAnterior[i]->setEnabled(linha);
    }
    if (CheckBoxDiferente) {
        CheckBoxDiferente->setVisible(regras_.caixaAnoAnterior);
        PainelAnoAnterior->setVisible(regras_.listasAnoAnterior);
    }
    btnEmendar->setEnabled(linha);
    QStringList codigo;
    for (const QString &c : d_.colunasGrelha) {
        const QString s = semPrefixo(c);
        if (s == QLatin1String("Codigo") || s == QLatin1String("Quadro")) {
            const QString v = textoDoCampo(tabela_, c);
            if (!v.isEmpty())
                codigo << v;
        }
    }
    LabelCodigo->setText(codigo.isEmpty() ? QString() : QStringLiteral("Código: ") + codigo.join(QStringLiteral(" / ")));
    LabelCodigo->setVisible(!codigo.isEmpty());
    actualizarBotoes();
}

QStringList TEditorMapa::listasAtuais() const
{
    QStringList l;
    for (DataMemo *m : Memos)
        l << m->toPlainText();
    return l;
}

QString TEditorMapa::VerificarContas(int numero)
{
    QStringList detalhes;
    const bool ver = CheckBoxDetalhes->isChecked();
    const QString texto = VerificarContasListas(listasAtuais(), numero, procurarNoPlano, ver ? &detalhes : nullptr);
    if (ver && numero == 0)
        TextoDetalhes->setPlainText(detalhes.join(QLatin1Char('\n')));
    return texto;
}

void TEditorMapa::colorir(int lista)
{
    if (lista < 1 || lista > 4)
        return;
    DataMemo *memo = Memos[lista - 1];
    const bool falta = !VerificarContas(lista).isEmpty();
    QPalette p = memo->palette();
    const QColor cor = falta ? CorCodigoEmFalta : palette().color(QPalette::Text);
    if (p.color(QPalette::Text) != cor) {
        p.setColor(QPalette::Text, cor);
        memo->setPalette(p);
    }
}

void TEditorMapa::ContasChange(int lista)
{
    if (!activo())
        return;
    actualizarBotoes();
    colorir(lista);
    if (CheckBoxDetalhes->isChecked())
        VerificarContas(0);
}

void TEditorMapa::mostrarDetalhes(bool ver)
{
    PainelDetalhes->setVisible(ver);
    if (ver) {
        VerificarContas(0);
        Grelha->setFocus();
    }
}

bool PostarNaTransaccao(TTable &t, const QStringList &colunas, QWidget *dono)
{
    const bool inserindo = t.state() == TDataSetState::Insert;
    QList<QPair<QString, QString>> escrito;
    for (const QString &c : colunas)
        escrito << qMakePair(c, t.fieldByName(c).asString());
    for (;;) {
        try {
            TTransaction tr(*t.database());
            t.post();
            tr.commit();
            return true;
        } catch (const EAbort &) {
        } catch (const EDatabaseError &e) {
            const TDataAction a = DM ? DM->TablePostError(t, e) : TDataAction::Fail;
            if (a == TDataAction::Retry)
                continue;
            if (a == TDataAction::Fail)
                MsgDlg(e.message(), mtError, mbOK, QString(), dono);
        }
        break;
    }
    // The post went through but the transaction did not: the row goes back to what was typed.
    if (t.state() == TDataSetState::Browse) {
        try {
            if (inserindo) {
                t.insert();
            } else {
                t.refresh();
                t.edit();
            }
            for (const auto &[c, v] : escrito)
                t.fieldByName(c).setAsString(v);
        } catch (const std::exception &) {
        }
    }
    return false;
}

bool TEditorMapa::Gravar()
{
    if (!tabela_ || !tabela_->active() || aGravar_)
        return false;
    aGravar_ = true;
    const auto fim = qScopeGuard([this] { aGravar_ = false; });
    if (emEdicao()) {
        // A code twice in one list would be counted twice.
        for (int i = 0; i < 8; ++i) {
            DataMemo *memo = i < 4 ? Memos[i] : MemosAnoAnterior[i - 4];
            if (!memo)
                continue;
            const QString nome = i < 4 ? NomeDaLista(d_, i) : QStringLiteral("Ano - 1: ") + NomeDaLista(d_, i - 4);
            const QString repetido = CodigoRepetido({memo->toPlainText()}, {nome});
            if (!repetido.isEmpty()) {
                MsgDlg(repetido + QStringLiteral("\r\n\r\nA linha não foi gravada."), mtWarning, mbOK, QStringLiteral(" Atenção"),
                       this);
                memo->setFocus();
                return false;
            }
        }
        for (const QString &c : d_.listas + d_.listasAnoAnterior) {
            TField &f = tabela_->fieldByName(c);
            if (f.isNull())
                continue;
            const QString crlf = ListaComCRLF(f.asString());
            if (crlf != f.asString())
                f.setAsString(crlf);
        }
        if (!PostarNaTransaccao(*tabela_, d_.listas + d_.listasAnoAnterior, this))
            return false;
    }
    emendar_ = false;
    actualizarBotoes();
    const QString texto = VerificarContas(0);
    if (!texto.isEmpty())
        MsgDlg(texto, mtWarning, mbOK, QStringLiteral(" Atenção"), this);
    Grelha->setFocus();
    return true;
}

void TEditorMapa::escolherConta(int tag)
{
    const int i = tag - 31;
    if (!EscolherContaParaMapa || i < 0 || i > 3 || !tabela_ || !tabela_->active() || tabela_->isEmpty())
        return;
    DataMemo *memo = Memos[i];
    const bool tratado = d_.botoesEscolher.contains(tag);
    const QString linhaDoCursor = memo->textCursor().block().text();
    const QString codigo = EscolherContaParaMapa(this, tratado ? linhaDoCursor : QString());
    if (codigo.isEmpty())
        return;
    try {
        if (tabela_->state() == TDataSetState::Browse)
            tabela_->edit();
    } catch (const EAbort &) {
        return;
    } catch (const EDatabaseError &e) {
        MsgDlg(e.message(), mtError, mbOK, QString(), this);
        return;
    }
    if (tratado && codigo != linhaDoCursor) {
        QString texto = memo->toPlainText();
        while (texto.endsWith(QLatin1Char('\n')))
            texto.chop(1);
        memo->setPlainText(texto.isEmpty() ? codigo : texto + QLatin1Char('\n') + codigo);
        memo->moveCursor(QTextCursor::End);
    }
    actualizarBotoes();
    memo->setFocus();
}

void TEditorMapa::BtnClick(int tag)
{
    if (!tabela_)
        return;
    switch (tag) {
    case 1:
        Gravar();
        break;
    case 2:
        if (emEdicao())
            tabela_->cancel();
        emendar_ = false;
        actualizarBotoes();
        for (int i = 1; i <= 4; ++i)
            colorir(i);
        Grelha->setFocus();
        break;
    case 3: {
        if (!tabela_->active() || tabela_->isEmpty())
            break;
        emendar_ = true;
        linhaEmendada_ = lista_ ? lista_->rowId() : 0;
        actualizarBotoes();
        const QString texto = VerificarContas(0);
        if (!texto.isEmpty())
            MsgDlg(texto, mtWarning, mbOK, QStringLiteral(" Atenção"), this);
        break;
    }
    case 4:
        // The statement may read the line being typed only once it is saved.
        if (emEdicao() && !Gravar())
            break;
        Registo().MostrarJanela(d_.janelaMapa, this);
        if (lista_ && lista_->active() && !emEdicao())
            lista_->refresh();
        break;
    case 11:
        mostrarDetalhes(CheckBoxDetalhes->isChecked());
        break;
    case 21:
        AplicarRegras();
        break;
    case 31:
    case 32:
    case 33:
    case 34:
        escolherConta(tag);
        break;
    case 111:
        if (PainelAnoAnterior)
            PainelAnoAnterior->setVisible(regras_.caixaAnoAnterior && CheckBoxDiferente->isChecked());
        actualizarBotoes();
        break;
    default:
        if (tag == d_.tagImprimirTabela && tag != 0)
            ImprimirTabela(mapa_.impressao(), Janelas::De(this).Sessao(), tag);
        break;
    }
}

bool TEditorMapa::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a line being edited for another one saves it first; a refused save keeps it.
    if (emEdicao() && !aGravar_) {
        bool mover = false;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            mover = watched == Grelha->view()->viewport();
        } else if (event->type() == QEvent::KeyPress && watched == Grelha->view()) {
            const auto *k = static_cast<QKeyEvent *>(event);
            mover = k->key() != Qt::Key_Shift && k->key() != Qt::Key_Control && k->key() != Qt::Key_Alt
                    && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab;
        }
        if (mover && !Gravar())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
