#include "bookkeeping/journal/tframelancamentos.h"

#include "bookkeeping/journal/camposdocumento.h"
#include "bookkeeping/journal/lancamentosfiltrar.h"
#include "bookkeeping/journal/lancamentosopcoes.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/lancamentossemcontrib.h"
#include "bookkeeping/journal/tabpaises.h"
#include "core/app/formutils.h"
#include "core/app/janelas.h"
#include "core/app/msgdlg.h"
#include "core/app/periodos.h"
#include "core/app/registo.h"
#include "core/app/sounds.h"
#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/formacalcular.h"
#include "core/firmas/seleccaofirma.h"
#include "core/mainwindow/tform1.h"
#include "platform/db/db.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/moneyedit.h"
#include "platform/ui/radiomenu.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QStyledItemDelegate>
#include <QAction>
#include <QTableView>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using E = EntradaLancamentos;

const QString Dica = QStringLiteral(
    "Para terminar o documento, pode usar as teclas MAIS (+) para debito, MENOS (-) para crédito e DIVIDIR ( / ) para "
    "contrapartida com valor automatico (no teclado numérico).");
const QString AvisoBloqueado = QStringLiteral("O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês.");

const QColor CorPar(245, 250, 245);
const QColor CorCredito(192, 0, 0);

int mesActual() { return Form1 ? Form1->Mes : 1; }

QLabel *valorTotal(QWidget *pai)
{
    auto *l = new QLabel(QStringLiteral("0,00 €"), pai);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

// The item shown as chosen, without running its command.
void marcar(RadioMenu *grupo, int item)
{
    const QSignalBlocker b(grupo);
    grupo->setItemIndex(item);
}

QString euros(Montante m) { return m.toDisplayString(2) + QStringLiteral(" €"); }

} // namespace

TFrameLancamentos::TFrameLancamentos(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameLancamentos"));
    gravacao_ = std::make_unique<GravacaoLancamentos>(DM->DatabaseFirma, DM->DatabaseComum, 10);
    entrada_ = std::make_unique<EntradaLancamentos>(*gravacao_, *this);
    automatizados_ = std::make_unique<LancamentosAutomatizados>(DM->DatabaseFirma, DM->DatabaseComum, 10);
    automatizados_->somErro = [] { PlaySoundErro(); };

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    TabControlLancamentos = new QTabWidget(this);
    TabControlLancamentos->setObjectName(QStringLiteral("TabControlLancamentos"));
    auto *normais = new QWidget(TabControlLancamentos);
    auto *ln = new QHBoxLayout(normais);
    auto *centro = new QVBoxLayout;
    centro->addWidget(criarPainel());
    centro->addWidget(criarGrelha(), 1);
    ln->addLayout(centro, 1);
    ln->addWidget(criarLateral());
    TabControlLancamentos->addTab(normais, QStringLiteral("Lançamentos Normais"));
    TabControlLancamentos->addTab(criarAutomatizados(), QStringLiteral("Lançamentos Automatizados"));
    l->addWidget(TabControlLancamentos);

    // Enter moves on through the panel; the key driver, installed after it, sees keys first.
    navegador_ = new EnterNavigator(NxFlipPanelNovoDocumento);
    qApp->installEventFilter(this);

    entrada_->antesDeLancar = [this] {
        if (SpTBXRadioGroupOpcoes->itemIndex() == 3)
            SpTBXRadioGroupOpcoesClick(0);
        if (btnFiltrar->isChecked()) {
            DM->tbPlaMov->setFiltered(false);
            btnFiltrar->setChecked(false);
        }
    };
    entrada_->antesDeGravar = [] { DM->tbPlaMov->disableControls(); };
    entrada_->depoisDeLancar = [this] {
        DM->tbPlaMov->enableControls();
        posicionarNoDocumento(entrada_->mes, entrada_->nint);
        DM->RefreshLancaDocument();
    };
    connect(DM, &TDM::lancaLabelsMudaram, this, &TFrameLancamentos::mostrarEtiquetas);
}

TFrameLancamentos::~TFrameLancamentos()
{
    qApp->removeEventFilter(this);
    // The groups' model reads the lines of automatizados_, which goes before the child widgets do.
    delete modeloAutomatizados_;
    modeloAutomatizados_ = nullptr;
}

QWidget *TFrameLancamentos::criarPainel()
{
    NxFlipPanelNovoDocumento = new QGroupBox(QStringLiteral("Novo Documento"), this);
    NxFlipPanelNovoDocumento->setObjectName(QStringLiteral("NxFlipPanelNovoDocumento"));
    NxFlipPanelNovoDocumento->setToolTip(Dica);
    auto *v = new QVBoxLayout(NxFlipPanelNovoDocumento);
    LabelBloqueado = new QLabel(AvisoBloqueado, NxFlipPanelNovoDocumento);
    LabelBloqueado->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    LabelBloqueado->setAlignment(Qt::AlignCenter);
    LabelBloqueado->hide();
    v->addWidget(LabelBloqueado);
    PainelCampos = new QWidget(NxFlipPanelNovoDocumento);
    v->addWidget(PainelCampos);

    CamposDocumento &c = *this;
    c = CriarCamposDocumento(PainelCampos, [this](int tag) {
        lerPainel();
        entrada_->BotaoConta(E::Campo(tag));
        escreverPainel();
    });
    EditVal->setValue(Montante());
    EditDC->setCurrentIndex(-1);
    QAction *paises = EditDocPais->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    paises->setToolTip(QStringLiteral("Tabela de países"));
    connect(paises, &QAction::triggered, this, [this] { Janelas::De(this).Obter<TFormTabPaises>().exec(); });
    auto *dica = new QLabel(Dica, PainelCampos);
    dica->setWordWrap(true);
    dica->setStyleSheet(QStringLiteral("color: palette(mid);"));
    c.grelha->addWidget(dica, 4, 0, 1, 8);
    c.ordenarTab();

    connect(EditDat, &QSpinBox::valueChanged, this, [this] {
        if (aEscrever_)
            return;
        lerPainel();
        entrada_->DiaMudou();
        escreverPainel();
    });
    connect(EditDocData, &DateEdit::valueChanged, this, [this] {
        if (aEscrever_)
            return;
        lerPainel();
        entrada_->DataDocumentoMudou();
        escreverPainel();
    });
    connect(EditDia, &QComboBox::currentIndexChanged, this, [this] {
        if (!aEscrever_ && SpTBXRadioGroupOpcoes->itemIndex() == 2)
            filtrarVista(2);
    });
    return NxFlipPanelNovoDocumento;
}

QWidget *TFrameLancamentos::criarGrelha()
{
    DBGridEhLancamentos = new DataGrid(this);
    DBGridEhLancamentos->setObjectName(QStringLiteral("DBGridEhLancamentos"));
    DBGridEhLancamentos->setDataSet(DM->tbPlaMov, {TGridColumn::of(QStringLiteral("MovMes"), QStringLiteral("Mês"), QStringLiteral("00"), 4),
                                                   TGridColumn::of(QStringLiteral("MovNint"), QStringLiteral("Nº Int."), {}, 9),
                                                   TGridColumn::of(QStringLiteral("MovCon"), QStringLiteral("Conta"), {}, 14),
                                                   TGridColumn::of(QStringLiteral("MovValor"), QStringLiteral("Valor"), QStringLiteral("#,##0.00"), 13),
                                                   TGridColumn::of(QStringLiteral("MovDes"), QStringLiteral("Descrição"), {}, 30),
                                                   TGridColumn::of(QStringLiteral("MovAna"), QStringLiteral("Analítica"), {}, 10),
                                                   TGridColumn::of(QStringLiteral("MovCus"), QStringLiteral("C. Custo"), {}, 9),
                                                   TGridColumn::of(QStringLiteral("MovDeb"), QStringLiteral("D/C"), QStringLiteral("D;C"), 4)});
    // The description takes the width left; the header has its columns once the journal is open.
    QHeaderView *cabecalho = DBGridEhLancamentos->view()->horizontalHeader();
    const auto esticar = [cabecalho] {
        if (cabecalho->count() > 4)
            cabecalho->setSectionResizeMode(4, QHeaderView::Stretch);
    };
    esticar();
    connect(cabecalho, &QHeaderView::sectionCountChanged, this, esticar);
    DBGridEhLancamentos->setRowStyler([this](int row, DataGridStyle &s) {
        const qint64 nint = DBGridEhLancamentos->storedValue(row, QStringLiteral("MovNint")).toInt64();
        const int mes = int(DBGridEhLancamentos->storedValue(row, QStringLiteral("MovMes")).toInt64());
        QFont f = font();
        s.background = nint % 2 ? CorPar : palette().color(QPalette::Base);
        s.foreground = palette().color(QPalette::WindowText);
        if (mes > 15) {
            f.setBold(true);
            f.setItalic(true);
            s.foreground = Qt::yellow;
            s.background = Qt::red;
        } else if (mes != mesActual()) {
            f.setItalic(true);
            s.foreground = Qt::gray;
        }
        s.font = f;
    });
    DBGridEhLancamentos->setCellStyler([this](int row, int column, DataGridStyle &s) {
        const bool erro = DBGridEhLancamentos->storedValue(row, QStringLiteral("MovErro")).toInt64() != 0;
        const bool debito = DBGridEhLancamentos->storedValue(row, QStringLiteral("MovDeb")).toInt64() != 0;
        const qint64 nint = DBGridEhLancamentos->storedValue(row, QStringLiteral("MovNint")).toInt64();
        QFont f = s.font.value_or(font());
        switch (column) {
        case 1:
            f.setBold(true);
            if (erro)
                s.foreground = Qt::red;
            break;
        case 2:
            if (erro) {
                f.setBold(true);
                s.foreground = Qt::red;
                s.background = nint % 2 ? QColor(255, 232, 240) : QColor(255, 224, 248);
            }
            break;
        case 3:
        case 7:
            if (!debito)
                s.foreground = CorCredito;
            break;
        default:
            return;
        }
        s.font = f;
    });
    connect(DBGridEhLancamentos, &DataGrid::enterPressed, this, [this] { EditDat->setFocus(); });
    connect(DBGridEhLancamentos, &DataGrid::rowDoubleClicked, this, [this] { botoesDosLancamentos(2); });
    return DBGridEhLancamentos;
}

// Narrow enough for the page to fit beside the side panel on a 1280-pixel screen.
static constexpr int LarguraDaColuna = 236;

QWidget *TFrameLancamentos::criarLateral()
{
    auto *lado = new QWidget(this);
    lado->setMaximumWidth(LarguraDaColuna);
    auto *v = new QVBoxLayout(lado);
    v->setContentsMargins(0, 0, 0, 0);

    auto *info = new QGroupBox(QStringLiteral("Informação do Documento corrente"), lado);
    auto *fi = new QFormLayout(info);
    LabelGer = new QLabel(QStringLiteral("---"), info);
    LabelAna = new QLabel(QStringLiteral("---"), info);
    LabelCus = new QLabel(QStringLiteral("---"), info);
    for (QLabel *l : {LabelGer, LabelAna, LabelCus}) {
        l->setMinimumWidth(160);
        l->setWordWrap(true);
    }
    LabelData = new QLabel(info);
    LabelDiario = new QLabel(info);
    LabelDocumento = new QLabel(QStringLiteral("---"), info);
    LabelTotDebitos = valorTotal(info);
    LabelTotCreditos = valorTotal(info);
    LabelPorLancar = valorTotal(info);
    fi->addRow(QStringLiteral("Ct. Geral:"), LabelGer);
    fi->addRow(QStringLiteral(" Analítica:"), LabelAna);
    fi->addRow(QStringLiteral("C. Custo:"), LabelCus);
    fi->addRow(LabelData);
    fi->addRow(QStringLiteral("Diário:"), LabelDiario);
    fi->addRow(QStringLiteral("Documento:"), LabelDocumento);
    fi->addRow(QStringLiteral("Debitos do Doc:"), LabelTotDebitos);
    fi->addRow(QStringLiteral("Créditos do Doc:"), LabelTotCreditos);
    fi->addRow(QStringLiteral("Por Lançar:"), LabelPorLancar);
    v->addWidget(info);

    auto *data = new QGroupBox(QStringLiteral("Valor dos lançamentos na data"), lado);
    auto *fd = new QFormLayout(data);
    LabelTotLanDebitos = valorTotal(data);
    LabelTotLanCreditos = valorTotal(data);
    LabelTotLanPorLancar = valorTotal(data);
    btnCalcular = new QPushButton(QStringLiteral("Calcular"), data);
    fd->addRow(QStringLiteral("Débitos:"), LabelTotLanDebitos);
    fd->addRow(QStringLiteral("Créditos:"), LabelTotLanCreditos);
    fd->addRow(QStringLiteral("Por Lançar:"), LabelTotLanPorLancar);
    fd->addRow(btnCalcular);
    connect(btnCalcular, &QPushButton::clicked, this, &TFrameLancamentos::CalcularTotaisLancados);
    v->addWidget(data);
    QueryTotLan = new TQuery(&DM->DatabaseFirma, this);
    QueryTotLan->setSQL(QStringLiteral(
        "SELECT MovMes, COALESCE(SUM(CASE WHEN MovDeb THEN MovValor ELSE 0 END), 0) AS TotDebitos, "
        "COALESCE(SUM(CASE WHEN MovDeb THEN 0 ELSE MovValor END), 0) AS TotCreditos, "
        "COALESCE(SUM(CASE WHEN MovDeb THEN -MovValor ELSE MovValor END), 0) AS PorLancar "
        "FROM PLA_MOV WHERE MovMes = :ParMes AND MovDia = :ParDat GROUP BY MovMes"));
    QueryTotLan->setReadOnly(true);
    for (const char *c : {"TotDebitos", "TotCreditos", "PorLancar"})
        QueryTotLan->setFieldType(QString::fromLatin1(c), TFieldType::Currency);

    SpTBXRadioGroupOpcoes = new RadioMenu(QStringLiteral(" Opções "), lado);
    SpTBXRadioGroupOpcoes->setObjectName(QStringLiteral("SpTBXRadioGroupOpcoes"));
    SpTBXRadioGroupOpcoes->addItems({QStringLiteral("Ver todos os Documentos"), QStringLiteral("Ver só o Mês seleccionado"),
                                     QStringLiteral("Ver só o Diário seleccionado"), QStringLiteral("Ver só os Documentos errados")});
    marcar(SpTBXRadioGroupOpcoes, 0);
    connect(SpTBXRadioGroupOpcoes, &RadioMenu::chosen, this, &TFrameLancamentos::SpTBXRadioGroupOpcoesClick);
    v->addWidget(SpTBXRadioGroupOpcoes);

    auto *procura = new QWidget(lado);
    auto *pv = new QVBoxLayout(procura);
    pv->setContentsMargins(0, 0, 0, 0);
    SpTBXRadioGroupProcurar = new RadioMenu(QStringLiteral(" Nº Interno "), procura);
    SpTBXRadioGroupProcurar->setObjectName(QStringLiteral("SpTBXRadioGroupProcurar"));
    SpTBXRadioGroupProcurar->addItems({QStringLiteral("Procurar"), QStringLiteral("Filtrar"), QStringLiteral("Limpar"), QStringLiteral("-")});
    marcar(SpTBXRadioGroupProcurar, 0);
    EditTextToLocate = new QLineEdit(procura);
    EditTextToLocate->setObjectName(QStringLiteral("EditTextToLocate"));
    EditTextToLocate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,18}")), EditTextToLocate));
    connect(SpTBXRadioGroupProcurar, &RadioMenu::chosen, this, &TFrameLancamentos::SpTBXRadioGroupProcurarClick);
    connect(EditTextToLocate, &QLineEdit::returnPressed, this,
            [this] { SpTBXRadioGroupProcurarClick(SpTBXRadioGroupProcurar->itemIndex()); });
    pv->addWidget(SpTBXRadioGroupProcurar);
    pv->addWidget(EditTextToLocate);
    v->addWidget(procura);

    auto *erros = new QGroupBox(QStringLiteral(" Erros "), lado);
    auto *he = new QHBoxLayout(erros);
    SpeedButtonErroAnterior = new QPushButton(QStringLiteral("Anterior"), erros);
    SpeedButtonLocalizar = new QPushButton(QStringLiteral("Localizar"), erros);
    SpeedButtonErroSeguinte = new QPushButton(QStringLiteral("Seguinte"), erros);
    SpeedButtonErroAnterior->setEnabled(false);
    SpeedButtonErroSeguinte->setEnabled(false);
    for (auto [b, tag] : {std::pair{SpeedButtonErroAnterior, 1}, {SpeedButtonLocalizar, 0}, {SpeedButtonErroSeguinte, 2}}) {
        he->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, tag] { IrParaErro(tag); });
    }
    v->addWidget(erros);

    auto *botoes = new QGridLayout;
    btnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), lado);
    btnFiltrar->setCheckable(true);
    BtnEmendarDoc = new QPushButton(QStringLiteral("&Emendar"), lado);
    BtnApagarDoc = new QPushButton(QStringLiteral("Apagar"), lado);
    btnOpcoes = new QPushButton(QStringLiteral("Opções"), lado);
    btnAjuda = new QPushButton(TAPP::Icone(QStringLiteral("help-contents")), QStringLiteral("Ajuda"), lado);
    int i = 0;
    for (QPushButton *b : {btnFiltrar, BtnEmendarDoc, BtnApagarDoc, btnOpcoes}) {
        const int tag = ++i;
        botoes->addWidget(b, (tag - 1) / 2, (tag - 1) % 2);
        connect(b, &QPushButton::clicked, this, [this, tag] { botoesDosLancamentos(tag); });
    }
    botoes->addWidget(btnAjuda, 2, 0, 1, 2);
    connect(btnAjuda, &QPushButton::clicked, this, [] {
        const QString ficheiro = AppID ? AppID->HelpFile : QString();
        if (!desktopseam::openHelp(ficheiro, QStringLiteral("Lancamentos_Normais")))
            MsgDlg(ficheiro, mtInformation, mbOK);
    });
    v->addLayout(botoes);
    v->addStretch();
    // On a short screen the column scrolls rather than squeezing its lines over each other.
    auto *rolar = new QScrollArea(this);
    rolar->setWidget(lado);
    rolar->setWidgetResizable(true);
    rolar->setFrameShape(QFrame::NoFrame);
    rolar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolar->setFixedWidth(LarguraDaColuna + rolar->verticalScrollBar()->sizeHint().width());
    return rolar;
}

void TFrameLancamentos::SetTab(int tab)
{
    TFramePagina::SetTab(tab);
    if (tab >= 1 && tab <= 2)
        TabControlLancamentos->setCurrentIndex(tab - 1);
}

int TFrameLancamentos::Tab() const { return TabControlLancamentos->currentIndex() + 1; }

void TFrameLancamentos::Focar(Foco foco)
{
    if (foco == FocoGrelhaLancamentos)
        FocarGrelha();
    else if (!bloqueado_) {
        EditDat->setFocus();
        EditDat->selectAll();
    }
}

void TFrameLancamentos::FrameEnter()
{
    abrirGrupos();
    entrada_->codigoDescricao = 0;
    if (Form1)
        EditAutoDia->setValue(UltimoDiaPeriodo(Form1->Mes));
    lerOpcoes();
    DM->DevelopLog(QStringLiteral(" - FrameLancamentos Enter"));
}

void TFrameLancamentos::lerOpcoes()
{
    if (!Form1)
        return;
    entrada_->mes = Form1->Mes;
    entrada_->ano = Form1->Ano;
    entrada_->opcoes = {Form1->AceitaZero, Form1->LimparConta, Form1->LimparValor, Form1->LimparDescricao, Form1->Reflexoes};
    gravacao_->maxIntermedias = Form1->MaxIntermedias;
    automatizados_->maxIntermedias = Form1->MaxIntermedias;
}

void TFrameLancamentos::Repor(const TEfeitosSeleccao &ef)
{
    aEscrever_ = true;
    EditDia->clear();
    for (const auto &[codigo, descricao] : ef.diarios)
        EditDia->addItem(descricao, codigo);
    EditDia->setCurrentIndex(-1);
    ComboBoxAutoDiario->clear();
    for (const auto &[codigo, descricao] : ef.diarios)
        ComboBoxAutoDiario->addItem(descricao, codigo);
    ComboBoxAutoDiario->setCurrentIndex(ComboBoxAutoDiario->count() ? 0 : -1);
    EditAutoDia->setValue(ef.diaMaximo);
    EditDat->setMaximum(ef.diaMaximo);
    LabelDataLanca->setText(ef.labelData);
    aEscrever_ = false;
    entrada_->Repor(ef.periodo, ef.ano, ef.dia, ef.dataDocumento);
    entrada_->diario = 0;
    if (ef.ficheiroAberto) {
        SpeedButtonErroAnterior->setEnabled(false);
        SpeedButtonErroSeguinte->setEnabled(false);
        marcar(SpTBXRadioGroupOpcoes, 0);
    }
    escreverPainel();
    bloqueado_ = ef.bloqueado;
    PainelCampos->setVisible(!bloqueado_);
    LabelBloqueado->setVisible(bloqueado_);
    BtnEmendarDoc->setEnabled(!bloqueado_);
    BtnApagarDoc->setEnabled(!bloqueado_);
    lerOpcoes();
    entrada_->mes = ef.periodo;
    entrada_->ano = ef.ano;
    abrirGrupos();
}

void TFrameLancamentos::lerPainel()
{
    E &e = *entrada_;
    ler(e);
    e.dataLancamento = AppID ? AppID->DataTrabalho.date() : QDate::currentDate();
    if (!e.dataLancamento.isValid())
        e.dataLancamento = QDate::currentDate();
}

void TFrameLancamentos::escreverPainel()
{
    aEscrever_ = true;
    escrever(*entrada_);
    aEscrever_ = false;
    if (noPainel_)
        etiquetasDoPainel(true);
}

bool TFrameLancamentos::eventFilter(QObject *o, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::FocusIn && ev->type() != QEvent::FocusOut)
        return false;
    if (!isVisible() || !o->isWidgetType() || !PainelCampos->isAncestorOf(static_cast<QWidget *>(o)))
        return false;
    const E::Campo campo = campoDe(o);
    if (campo == E::Nenhum)
        return false;
    if (ev->type() == QEvent::FocusIn) {
        if (!noPainel_) {
            noPainel_ = true;
            lerOpcoes();
            etiquetasDoPainel(true);
        }
        // Each field takes the focus with its text selected: the next line is typed over this one.
        if (auto *le = qobject_cast<QLineEdit *>(o); le && !entrada_->cursorNoFim)
            QTimer::singleShot(0, le, [le] {
                if (le->hasFocus())
                    le->selectAll();
            });
        if (auto *sb = qobject_cast<QAbstractSpinBox *>(o))
            QTimer::singleShot(0, sb, [sb] {
                if (sb->hasFocus())
                    sb->selectAll();
            });
        return false;
    }
    if (ev->type() == QEvent::FocusOut) {
        if (aEscrever_ || QApplication::activeModalWidget())
            return false;
        QWidget *para = QApplication::focusWidget();
        const bool fora = !para || !PainelCampos->isAncestorOf(para);
        if (campo == E::EditDocContrib || campo == E::EditDocPais || campo == E::EditGer) {
            lerPainel();
            if (campo == E::EditDocContrib) {
                entrada_->SairDocContrib();
                escreverPainel();
            } else if (campo == E::EditDocPais) {
                entrada_->foco = E::Nenhum;
                if (!entrada_->SairDocPais())
                    QTimer::singleShot(0, this, [this] { focar(*entrada_); });
            } else if (entrada_->GerRecusada() && isVisible() && Tab() == 1) {
                QTimer::singleShot(0, EditGer, [this] { EditGer->setFocus(); });
            }
        }
        if (fora) {
            noPainel_ = false;
            etiquetasDoPainel(false);
        }
        return false;
    }
    auto *k = static_cast<QKeyEvent *>(ev);
    if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ControlModifier && campo >= E::EditGer && campo <= E::EditCus
        && campo != E::EditVal) {
        lerPainel();
        entrada_->BotaoConta(campo);
        escreverPainel();
        return true;
    }
    const E::Tecla tecla = E::ClassificarTecla(k->key(), k->modifiers());
    if (tecla == E::Tecla::Outra)
        return false;
    if (campo == E::EditDia && tecla == E::Tecla::Enter && EditDia->view()->isVisible())
        return false;
    if (campo == E::EditVal)
        EditVal->commit();
    lerPainel();
    const E::Efeito r = entrada_->Premir(campo, tecla);
    escreverPainel();
    if (r == E::Efeito::Passar)
        return false;
    focar(*entrada_);
    return true;
}

void TFrameLancamentos::etiquetasDoPainel(bool painel)
{
    const QString cor = painel ? QStringLiteral("color: blue;") : QString();
    for (QLabel *l : {LabelGer, LabelAna, LabelCus})
        l->setStyleSheet(cor);
    if (painel) {
        LabelGer->setText(entrada_->labelGer);
        LabelAna->setText(entrada_->labelAna);
        LabelCus->setText(entrada_->labelCus);
    } else {
        DM->RefreshLancaLine();
    }
}

void TFrameLancamentos::mostrarEtiquetas(const TLancaLabels &l)
{
    if (!noPainel_) {
        LabelGer->setText(l.descGeral.isEmpty() ? QStringLiteral("---") : l.descGeral);
        LabelAna->setText(l.descAnalitica.isEmpty() ? QStringLiteral("---") : l.descAnalitica);
        LabelCus->setText(l.descCusto.isEmpty() ? QStringLiteral("---") : l.descCusto);
    }
    LabelData->setText(l.data);
    LabelDiario->setText(l.diario);
    LabelDocumento->setText(l.documento);
    LabelTotDebitos->setText(euros(l.totDebitos));
    LabelTotCreditos->setText(euros(l.totCreditos));
    LabelPorLancar->setText(euros(l.porLancar));
    LabelPorLancar->setStyleSheet(l.desequilibrado ? QStringLiteral("color: red; font-weight: bold;") : QString());
}

void TFrameLancamentos::posicionarNoDocumento(int mes, qint64 nint)
{
    TTable *t = DM->tbPlaMov;
    if (!t->active())
        return;
    t->refresh();
    const qint64 ultima = DM->DatabaseFirma
                              .selectValue(QStringLiteral("SELECT MAX(MovId) FROM PLA_MOV WHERE MovMes = ? AND MovNint = ?"),
                                           {mes, nint})
                              .toInt64();
    if (ultima == 0 || !t->gotoRowId(ultima))
        t->locate(QStringLiteral("MovMes;MovNint"), {mes, nint});
}

// --- tab 2: automated-entry groups

namespace {

const QColor CorInvalida(192, 192, 192);
const QColor CorContaErrada(128, 128, 128);
const QColor FundoContaErrada(255, 224, 248);
const QColor FundoValorAVerificar(255, 255, 0);

// The amount typed in the cell; painted as the grid paints its other cells.
class DelegadoValor : public QStyledItemDelegate {
public:
    explicit DelegadoValor(DataGrid *grelha) : QStyledItemDelegate(grelha), grelha_(grelha) {}

    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return new MoneyEdit(pai);
    }
    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        static_cast<MoneyEdit *>(editor)->setValue(Montante::fromUnidades(i.data(Qt::UserRole).toLongLong()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &i) const override
    {
        auto *e = static_cast<MoneyEdit *>(editor);
        e->commit();
        if (const std::optional<Montante> v = e->value())
            modelo->setData(i, QVariant::fromValue<qlonglong>(v->unidades()), Qt::UserRole);
    }
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        grelha_->view()->itemDelegate()->paint(p, o, i);
    }

private:
    DataGrid *grelha_;
};

} // namespace

QWidget *TFrameLancamentos::criarAutomatizados()
{
    auto *aba = new QWidget(TabControlLancamentos);
    auto *h = new QHBoxLayout(aba);

    auto *esquerda = new QVBoxLayout;
    auto *titulo = new QLabel(QStringLiteral("  Grupos de lançamentos automatizados"), aba);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    esquerda->addWidget(titulo);
    Q_LancaAutoTit = new TQuery(&DM->DatabaseComum, this);
    Q_LancaAutoTit->setSQL(QStringLiteral("SELECT AT_Codigo, AT_Descricao, AT_SoFirmaX FROM Tab_AutoTit "
                                          "WHERE IFNULL(AT_SoFirmaX, 0) = 0 OR AT_SoFirmaX = :Par_FIRMA ORDER BY AT_Codigo"));
    Q_LancaAutoTit->setReadOnly(true);
    DBGridEhLancaAutTit = new DataGrid(aba);
    DBGridEhLancaAutTit->setObjectName(QStringLiteral("DBGridEhLancaAutTit"));
    DBGridEhLancaAutTit->setDataSet(Q_LancaAutoTit, {TGridColumn::of(QStringLiteral("AT_Codigo"), QStringLiteral("Codigo"), {}, 7),
                                                     TGridColumn::of(QStringLiteral("AT_Descricao"), QStringLiteral("Descrição"), {}, 32),
                                                     TGridColumn::of(QStringLiteral("AT_SoFirmaX"), QStringLiteral("Firma"), QStringLiteral("000;;''"), 6)});
    esquerda->addWidget(DBGridEhLancaAutTit, 1);
    h->addLayout(esquerda, 2);

    auto *direita = new QVBoxLayout;
    NxGroupHeaderLancaAutoDetalhes = new QLabel(aba);
    NxGroupHeaderLancaAutoDetalhes->setObjectName(QStringLiteral("NxGroupHeaderLancaAutoDetalhes"));
    NxGroupHeaderLancaAutoDetalhes->setStyleSheet(QStringLiteral("font-weight: bold;"));
    direita->addWidget(NxGroupHeaderLancaAutoDetalhes);
    modeloAutomatizados_ = new ModeloLancamentosAutomatizados(*automatizados_, this);
    DBGridEhLancaAutDet = new DataGrid(aba);
    DBGridEhLancaAutDet->setObjectName(QStringLiteral("DBGridEhLancaAutDet"));
    DBGridEhLancaAutDet->setModel(modeloAutomatizados_);
    using C = ModeloLancamentosAutomatizados;
    for (auto [coluna, largura] : {std::pair{C::ColContaD, 14}, {C::ColContaC, 14}, {C::ColDescricao, 30}, {C::ColSaldar, 7}, {C::ColValor, 14}})
        DBGridEhLancaAutDet->setColumnWidthChars(coluna, largura);
    DBGridEhLancaAutDet->view()->setItemDelegateForColumn(C::ColValor, new DelegadoValor(DBGridEhLancaAutDet));
    DBGridEhLancaAutDet->setRowStyler([this](int row, DataGridStyle &s) {
        const auto &linhas = automatizados_->Linhas();
        if (row < 0 || row >= linhas.size())
            return;
        const LinhaAutomatizada &l = linhas.at(row);
        if (!l.validoD || !l.validoC || (l.saldar && l.valor.isZero()) || l.valor < Montante()) {
            QFont f = font();
            f.setItalic(true);
            s.font = f;
            s.foreground = CorInvalida;
        }
    });
    DBGridEhLancaAutDet->setCellStyler([this](int row, int column, DataGridStyle &s) {
        const auto &linhas = automatizados_->Linhas();
        if (row < 0 || row >= linhas.size())
            return;
        const LinhaAutomatizada &l = linhas.at(row);
        if ((column == C::ColContaD && !l.validoD) || (column == C::ColContaC && !l.validoC)) {
            s.foreground = CorContaErrada;
            s.background = FundoContaErrada;
        } else if (column == C::ColValor && !l.saldar) {
            s.background = FundoValorAVerificar;
        }
    });
    direita->addWidget(DBGridEhLancaAutDet, 1);

    auto *explicacao = new QLabel(QStringLiteral("As contas a vermelho estão erradas e as suas linhas não serão lançadas. "
                                                 "Os valores a amarelo devem ser confirmados ou introduzidos manualmente."),
                                  aba);
    explicacao->setWordWrap(true);
    direita->addWidget(explicacao);

    auto *campos = new QGridLayout;
    EditAutoNint = new QSpinBox(aba);
    EditAutoNint->setObjectName(QStringLiteral("EditAutoNint"));
    EditAutoNint->setRange(0, 999999999);
    EditAutoNint->setMinimumWidth(110);
    ComboBoxAutoDiario = new QComboBox(aba);
    ComboBoxAutoDiario->setObjectName(QStringLiteral("ComboBoxAutoDiario"));
    ComboBoxAutoDiario->setMinimumContentsLength(22);
    EditAutoDia = new QSpinBox(aba);
    EditAutoDia->setObjectName(QStringLiteral("EditAutoDia"));
    EditAutoDia->setRange(1, 31);
    EditAutoDia->setValue(31);
    CheckBoxConfirmar = new QCheckBox(QStringLiteral("&Marque para confirmar"), aba);
    CheckBoxConfirmar->setObjectName(QStringLiteral("CheckBoxConfirmar"));
    btnAutoLanca = new QPushButton(QStringLiteral("&Efectuar lançamentos"), aba);
    btnAutoLanca->setObjectName(QStringLiteral("btnAutoLanca"));
    btnAutoLanca->setEnabled(false);
    campos->addWidget(new QLabel(QStringLiteral("Nº Interno"), aba), 0, 0);
    campos->addWidget(EditAutoNint, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Diário"), aba), 0, 1);
    campos->addWidget(ComboBoxAutoDiario, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Dia"), aba), 0, 2);
    campos->addWidget(EditAutoDia, 1, 2);
    campos->addWidget(CheckBoxConfirmar, 1, 3);
    campos->addWidget(btnAutoLanca, 1, 4);
    campos->setColumnStretch(3, 1);
    direita->addLayout(campos);
    h->addLayout(direita, 3);

    connect(Q_LancaAutoTit, &TDataSet::recordChanged, this, [this] {
        const int grupo = Q_LancaAutoTit->active() && !Q_LancaAutoTit->isEmpty()
                              ? Q_LancaAutoTit->fieldByName(QStringLiteral("AT_Codigo")).asInteger()
                              : 0;
        if (grupo != grupoMostrado_)
            dsQ_LancaAutoTitDataChange();
    });
    // The settling amounts are the balances of the moment the tab is opened.
    connect(TabControlLancamentos, &QTabWidget::currentChanged, this, [this, aba](int) {
        if (TabControlLancamentos->currentWidget() == aba)
            abrirGrupos();
    });
    connect(CheckBoxConfirmar, &QCheckBox::toggled, btnAutoLanca, &QPushButton::setEnabled);
    connect(btnAutoLanca, &QPushButton::clicked, this, &TFrameLancamentos::btnAutoLancaClick);
    const auto paraLinhas = [this] { DBGridEhLancaAutDet->view()->setFocus(); };
    connect(DBGridEhLancaAutTit, &DataGrid::rowDoubleClicked, this, paraLinhas);
    connect(DBGridEhLancaAutTit, &DataGrid::enterPressed, this, paraLinhas);
    connect(DBGridEhLancaAutDet, &DataGrid::rowDoubleClicked, this, [this] {
        // A double click on the value opens it for typing; elsewhere it moves on to the number.
        if (DBGridEhLancaAutDet->view()->currentIndex().column() != ModeloLancamentosAutomatizados::ColValor)
            EditAutoNint->setFocus();
    });
    return aba;
}

void TFrameLancamentos::abrirGrupos()
{
    if (!DM->DatabaseComum.connected())
        return;
    const int antes = grupoMostrado_;
    Q_LancaAutoTit->close();
    Q_LancaAutoTit->setParam(QStringLiteral("Par_FIRMA"), Form1 ? Form1->FirmaNumero : 0);
    Q_LancaAutoTit->open();
    if (antes > 0)
        Q_LancaAutoTit->locate(QStringLiteral("AT_Codigo"), {antes});
    // Another company or period: the same group gives other amounts.
    dsQ_LancaAutoTitDataChange();
}

void TFrameLancamentos::dsQ_LancaAutoTitDataChange()
{
    btnAutoLanca->setEnabled(false);
    CheckBoxConfirmar->setChecked(false);
    const bool tem = Q_LancaAutoTit->active() && !Q_LancaAutoTit->isEmpty();
    grupoMostrado_ = tem ? Q_LancaAutoTit->fieldByName(QStringLiteral("AT_Codigo")).asInteger() : 0;
    if (tem) {
        NxGroupHeaderLancaAutoDetalhes->setText(QStringLiteral("  Detalhes do lançamento Nº %1  ::  %2  ::")
                                                    .arg(grupoMostrado_)
                                                    .arg(Q_LancaAutoTit->fieldByName(QStringLiteral("AT_Descricao")).asString()));
        if (DM->DatabaseFirma.connected())
            automatizados_->Carregar(grupoMostrado_, mesActual());
        else
            automatizados_->Limpar();
    } else {
        NxGroupHeaderLancaAutoDetalhes->clear();
        automatizados_->Limpar();
    }
    modeloAutomatizados_->Recarregar();
}

void TFrameLancamentos::btnAutoLancaClick()
{
    LancamentosAutomatizados::Pedido p;
    p.firma = Form1 ? Form1->FirmaNumero : 0;
    p.ano = Form1 ? Form1->Ano : 0;
    p.mes = mesActual();
    p.dia = EditAutoDia->value();
    p.diario = ComboBoxAutoDiario->currentIndex() >= 0 ? ComboBoxAutoDiario->currentData().toInt() : 0;
    p.nint = EditAutoNint->value();
    p.dataLancamento = AppID ? AppID->DataTrabalho.date() : QDate::currentDate();
    if (!p.dataLancamento.isValid())
        p.dataLancamento = QDate::currentDate();
    p.bloqueado = bloqueado_;
    using R = LancamentosAutomatizados::Recusa;
    const LancamentosAutomatizados::Resultado r = automatizados_->Lancar(p);
    switch (r.recusa) {
    case R::SemNumero:
    case R::NumeroUsado:
        EditAutoNint->setFocus();
        EditAutoNint->selectAll();
        return;
    case R::SemDiario:
        ComboBoxAutoDiario->setFocus();
        return;
    case R::DiaInvalido:
        EditAutoDia->setFocus();
        EditAutoDia->selectAll();
        return;
    case R::Nenhuma:
        break;
    default:
        return;
    }
    posicionarNoDocumento(p.mes, p.nint);
    DM->RefreshLancaDocument();
    SetTab(1);
    FocarGrelha();
}

void TFrameLancamentos::FrameExit()
{
    automatizados_->Limpar();
    modeloAutomatizados_->Recarregar();
    grupoMostrado_ = -1;
    DM->DevelopLog(QStringLiteral(" - FrameLancamentos Exit - Droping NewTableAutoLan"));
}

// --- ServicosEntrada

ServicosEntrada::Escolha TFrameLancamentos::Escolher(int pagina, int ordem, const QString &codigo)
{
    return EscolherConta(this, {.pagina = pagina, .texto = codigo, .porDescricao = ordem == 2});
}

void TFrameLancamentos::SemContribuinte(const QString &conta)
{
    if (!DM->tbSelPlaGer->active())
        return;
    if (DM->tbSelPlaGer->findKey(DbValue(conta)))
        Janelas::De(this).Obter<TFormLancamentosSemContrib>().exec();
}

void TFrameLancamentos::SomErro() { PlaySoundErro(); }
void TFrameLancamentos::SomOk() { PlaySoundOK(); }
void TFrameLancamentos::LimparTeclado() { FlushKeyboard(); }

// --- the grid side

bool TFrameLancamentos::FocarGrelha()
{
    if (!Form1 || Form1->PaginaActual() != TForm1::PagLancamentos || Tab() != 1)
        return false;
    DBGridEhLancamentos->view()->setFocus();
    return true;
}

void TFrameLancamentos::filtrarVista(int item)
{
    TTable *t = DM->tbPlaMov;
    t->setFiltered(false);
    switch (item) {
    case 1:
        t->setFilter(QStringLiteral("MovMes = ?"), {mesActual()});
        break;
    case 2:
        t->setFilter(QStringLiteral("MovDiario = ?"), {EditDia->currentIndex() >= 0 ? EditDia->currentData().toInt() : 0});
        break;
    case 3:
        t->setFilter(QStringLiteral("MovErro = 1"));
        break;
    default:
        return;
    }
    t->setFiltered(true);
}

void TFrameLancamentos::SpTBXRadioGroupOpcoesClick(int item)
{
    marcar(SpTBXRadioGroupOpcoes, item);
    marcar(SpTBXRadioGroupProcurar, 0);
    EditTextToLocate->clear();
    filtrarVista(item);
    FocarGrelha();
}

void TFrameLancamentos::SpTBXRadioGroupProcurarClick(int item)
{
    TTable *t = DM->tbPlaMov;
    const QString texto = EditTextToLocate->text();
    switch (item) {
    case 0:
        t->setFiltered(false);
        marcar(SpTBXRadioGroupOpcoes, 0);
        if (texto.isEmpty()) {
            FocarGrelha();
            return;
        }
        if (t->locate(QStringLiteral("MovNint"), {texto.toLongLong()})) {
            PlaySoundOK();
        } else {
            PlaySoundErro();
            const qint64 id = DM->DatabaseFirma
                                  .selectValue(QStringLiteral("SELECT MovId FROM PLA_MOV WHERE MovNint >= ? "
                                                              "ORDER BY MovNint, MovMes, MovId LIMIT 1"),
                                               {texto.toLongLong()})
                                  .toInt64();
            if (id)
                t->gotoRowId(id);
        }
        EditTextToLocate->setFocus();
        break;
    case 1:
        t->setFiltered(false);
        if (!texto.isEmpty()) {
            t->setFilter(QStringLiteral("MovNint = ?"), {texto.toLongLong()});
            t->setFiltered(true);
        }
        marcar(SpTBXRadioGroupOpcoes, 0);
        EditTextToLocate->setFocus();
        break;
    case 2:
        marcar(SpTBXRadioGroupOpcoes, 0);
        marcar(SpTBXRadioGroupProcurar, 0);
        EditTextToLocate->clear();
        t->setFiltered(false);
        FocarGrelha();
        break;
    default:
        break;
    }
}

void TFrameLancamentos::CalcularTotaisLancados()
{
    TTable *t = DM->tbPlaMov;
    if (!t->active() || t->isEmpty())
        return;
    QueryTotLan->close();
    QueryTotLan->setParam(QStringLiteral("ParMes"), t->fieldByName(QStringLiteral("MovMes")).asDbValue());
    QueryTotLan->setParam(QStringLiteral("ParDat"), t->fieldByName(QStringLiteral("MovDia")).asDbValue());
    QueryTotLan->open();
    const bool tem = !QueryTotLan->isEmpty();
    const auto campo = [&](const char *c) {
        return tem ? QueryTotLan->fieldByName(QString::fromLatin1(c)).asCurrency() : Montante();
    };
    LabelTotLanDebitos->setText(euros(campo("TotDebitos")));
    LabelTotLanCreditos->setText(euros(campo("TotCreditos")));
    LabelTotLanPorLancar->setText(euros(campo("PorLancar")));
}

bool TFrameLancamentos::Localizar()
{
    TTable *t = DM->tbPlaMov;
    if (Form1)
        Form1->MAIN_Notebook->setEnabled(false);
    EsperaACalcular espera(this);
    t->disableControls();
    const qint64 antes = t->rowId();
    bool encontrou = false;
    try {
        // Judged whole, whatever the grid shows; the search follows the view.
        const QList<ChaveDocumento> errados = gravacao_->VerificarTodos();
        t->refresh();
        for (const ChaveDocumento &d : errados)
            if (d.nint > 0 && t->locate(QStringLiteral("MovMes;MovNint"), {d.mes, d.nint})) {
                encontrou = true;
                break;
            }
        if (!encontrou && antes)
            t->gotoRowId(antes);
    } catch (...) {
        t->enableControls();
        espera.Fechar();
        if (Form1)
            Form1->MAIN_Notebook->setEnabled(true);
        throw;
    }
    espera.Fechar();
    t->enableControls();
    encontrou ? PlaySoundErro() : PlaySoundOK();
    SpeedButtonErroAnterior->setEnabled(encontrou);
    SpeedButtonErroSeguinte->setEnabled(encontrou);
    if (Form1) {
        if (Form1->PaginaActual() != TForm1::PagLancamentos)
            Form1->SetPagina(TForm1::PagLancamentos);
        Form1->MAIN_Notebook->setEnabled(true);
        marcar(Form1->RzRadioGroupPrincipal1, 0);
    }
    SetTab(1);
    FocarGrelha();
    return encontrou;
}

void TFrameLancamentos::IrParaErro(int tag)
{
    if (tag != 1 && tag != 2) {
        Localizar();
        return;
    }
    TTable *t = DM->tbPlaMov;
    if (!t->active() || t->isEmpty())
        return;
    t->disableControls();
    const qint64 antes = t->rowId();
    const auto nint = [t] { return t->fieldByName(QStringLiteral("MovNint")).asLargeInt(); };
    const auto passo = [t, tag] { tag == 1 ? t->prior() : t->next(); };
    const auto noFim = [t, tag] { return tag == 1 ? t->bof() : t->eof(); };
    const qint64 actual = nint();
    while (!noFim() && nint() == actual)
        passo();
    while (!noFim() && !t->fieldByName(QStringLiteral("MovErro")).asBoolean())
        passo();
    if (noFim()) {
        t->gotoRowId(antes);
        t->enableControls();
        PlaySoundOK();
        return;
    }
    const int mes = t->fieldByName(QStringLiteral("MovMes")).asInteger();
    t->locate(QStringLiteral("MovMes;MovNint"), {mes, nint()});
    t->enableControls();
}

void TFrameLancamentos::emendarOuApagar(int tag)
{
    TTable *t = DM->tbPlaMov;
    if (bloqueado_) {
        MsgDlg(AvisoBloqueado, mtWarning, mbOK);
    } else if (t->active() && !t->isEmpty() && t->fieldByName(QStringLiteral("MovMes")).asInteger() == mesActual()) {
        const QString janela = tag == 2 ? QStringLiteral("FormLancamentosEmendar") : QStringLiteral("FormLancamentosApagar");
        if (!Registo().MostrarJanela(janela, this))
            MsgDlg(QStringLiteral("Opção não disponível"), mtWarning, mbOK, QStringLiteral("Opcao: ") + janela);
    } else {
        MsgDlg(tag == 2 ? QStringLiteral("Só pode emendar movimentos dos mês corrente.")
                        : QStringLiteral("Só pode apagar movimentos dos mês corrente."),
               mtWarning, mbOK);
    }
    FocarGrelha();
}

void TFrameLancamentos::botoesDosLancamentos(int tag)
{
    TTable *t = DM->tbPlaMov;
    switch (tag) {
    case 1: {
        const bool premido = !btnFiltrar->isChecked();   // the click has toggled it already
        marcar(SpTBXRadioGroupOpcoes, 0);
        if (t->filtered() || premido) {
            const qint64 id = t->rowId();
            t->setFiltered(false);
            if (id)
                t->gotoRowId(id);
            btnFiltrar->setChecked(false);
        } else {
            btnFiltrar->setChecked(Janelas::De(this).Obter<TFormLancamentosFiltrar>().exec() == mrOk);
        }
        FocarGrelha();
        break;
    }
    case 2:
    case 3:
        emendarOuApagar(tag);
        break;
    case 4:
        Janelas::De(this).Obter<TFormLancamentosOpcoes>().exec();
        lerOpcoes();
        break;
    default:
        break;
    }
}
