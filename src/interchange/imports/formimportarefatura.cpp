/*
 * Reads a CSV file exported from the e-Fatura portal, shows its lines as documents in a grid, and
 * posts them as movements of the session's month and year. CarregarFicheiro keeps the path and raw
 * bytes, puts the decoded text in MemoFicheiro, and btnProcessarClick parses that memo text into
 * linhas_, which feed the grid, its footer sums and its cell colours. btnIntegrarClick turns
 * linhas_, the accounts page and the integration options into a plan, tagged with the SHA-256 of
 * the loaded bytes, and runs it. A file must be read and processed before Integrate is enabled,
 * and a successful run clears the file again.
 */
#include "interchange/imports/formimportarefatura.h"

#include "core/app/janelas.h"
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/dialogs/barraprogresso.h"
#include "core/data/tdm.h"
#include "interchange/imports/execucao_importacao.h"
#include "interchange/imports/resumo_ficheiro.h"
#include "interchange/imports/leitura_valores.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QDir>
#include <QToolTip>
#include <QVBoxLayout>

using namespace importacao;

namespace {

// The two-decimal display string has every '.' turned into a space and " €" appended, so "12.50"
// is shown as "12 50 €"; the grid footers add up linhas_ instead of parsing these strings.
QString valorMostrado(Montante v)
{
    return v.toDisplayString(2).replace(QLatin1Char('.'), QLatin1Char(' ')) + QStringLiteral(" €");
}

} // namespace

// Builds five tabs in this order: summary (0), raw file (1), documents grid (2), accounts (3) and
// integration (4). The handlers switch pages by these indexes, so the order of the addTab calls
// must not change.
TFormImportarEFatura::TFormImportarEFatura(QWidget *parent)
    : TJanelaImportacao(parent)
    , LabelFicheiro(new QLabel(this))
    , Paginas(new QTabWidget(this))
    , LabelFirma(new QLabel(this))
    , MemoFicheiro(new QPlainTextEdit(this))
    , GridDocumentos(new DataGrid(this))
    , Modelo(new QStandardItemModel(0, NumColunas, this))
    , CheckBoxFormato2023(new QCheckBox(QStringLiteral("&Novo formato do ficheiro CSV (2023)"), this))
    , EditDesFT(new QLineEdit(this))
    , EditDesFR(new QLineEdit(this))
    , EditDesFS(new QLineEdit(this))
    , EditDesND(new QLineEdit(this))
    , EditDesNC(new QLineEdit(this))
    , SpinEditPadLeft(new QSpinBox(this))
    , ComboBoxDiario(new QComboBox(this))
    , SpinEditNint(new QSpinBox(this))
    , ProgressBarIntegrar(new QProgressBar(this))
    , MemoNotas(new NotesMemo(this))
    , btnLer(new QPushButton(QStringLiteral("&1. Ler e processar o ficheiro"), this))
    , btnParametros(new QPushButton(QStringLiteral("&2. Parâmetros"), this))
    , btnIntegrar(new QPushButton(QStringLiteral("&3. Integrar"), this))
    , btnImprimir(new QPushButton(QStringLiteral("Imprimir notas"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Aj&uda"), this))
{
    setObjectName(QStringLiteral("FormImportarEFatura"));
    setWindowTitle(QStringLiteral(" Importação de Movimentos a partir de um ficheiro do E-Fatura"));
    // The box is only read when the memo text is processed, so changing it affects the next
    // reading, not lines already loaded.
    CheckBoxFormato2023->setChecked(true);

    // Resumo
    auto *resumo = new QWidget(this);
    auto *lr = new QVBoxLayout(resumo);
    lr->addWidget(NotaJanela(QStringLiteral("O ficheiro será importado para a firma corrente:"), resumo));
    lr->addWidget(LabelFirma);
    QFont f = LabelFirma->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    LabelFirma->setFont(f);
    lr->addSpacing(8);
    for (const char *passo : {" 1º - Ler e processar o ficheiro CSV descarregado do E-Fatura",
                              " 2º - Configurar as contas a usar na integração",
                              " 3º - Criar as contas necessárias e integrar os movimentos na contabilidade"})
        lr->addWidget(NotaJanela(QString::fromUtf8(passo), resumo));
    lr->addSpacing(8);
    lr->addWidget(NotaJanela(QStringLiteral("NOTAS IMPORTANTES:"), resumo, true));
    for (const char *n : {"Os documentos anulados não são importados (Situação = Anulado)",
                          "Os documentos com valor total igual a zero não são importados (Situação = Ignorado)",
                          "Deverá fazer cópias de segurança desta firma antes de prosseguir com a importação.",
                          "O IVA dos documentos é sempre importado para a mesma conta de IVA, uma vez que a taxa, ou taxas, "
                          "não vêm indicadas no ficheiro"})
        lr->addWidget(NotaJanela(QString::fromUtf8(n), resumo));
    lr->addWidget(CheckBoxFormato2023);
    lr->addStretch(1);
    Paginas->addTab(resumo, QStringLiteral("Resumo"));

    MemoFicheiro->setReadOnly(true);
    MemoFicheiro->setLineWrapMode(QPlainTextEdit::NoWrap);
    Paginas->addTab(MemoFicheiro, QStringLiteral("Ficheiro do E-Fatura"));

    Modelo->setHorizontalHeaderLabels({QStringLiteral("Sector"), QStringLiteral("NIF"), QStringLiteral("Comerciante"),
                                       QStringLiteral("Tipo"), QStringLiteral("Situação"), QStringLiteral("Nº do documento"),
                                       QStringLiteral("Código"), QStringLiteral("Data"), QStringLiteral("IVA"),
                                       QStringLiteral("Total"), QStringLiteral("Incidência"), QStringLiteral("Registado por")});
    GridDocumentos->setModel(Modelo);
    // The code column stays in the model and in linhas_; it is only hidden from view.
    GridDocumentos->view()->setColumnHidden(ColCodigo, true);
    for (auto [c, w] : {std::pair{ColSetor, 16}, {ColNif, 12}, {ColComerciante, 28}, {ColTipo, 9}, {ColSituacao, 10},
                        {ColNumero, 18}, {ColData, 12}, {ColIva, 11}, {ColTotal, 12}, {ColIncidencia, 12}, {ColRegistado, 14}})
        GridDocumentos->setColumnWidthChars(c, w);
    GridDocumentos->setFooterCount(ColComerciante, QStringLiteral("#####0 Documentos"));
    for (int c : {ColIva, ColTotal, ColIncidencia})
        GridDocumentos->setFooterSum(c, QStringLiteral("### ### ##0.00 €"));
    // Sums straight from linhas_ rather than from the model's formatted text. ColIva gives the
    // VAT, ColTotal the total, and any other column the incidence.
    GridDocumentos->setFooterSource([this](int coluna) -> std::optional<Montante> {
        Montante s;
        for (const LinhaEFatura &e : linhas_)
            s += coluna == ColIva ? e.iva : coluna == ColTotal ? e.total : e.incidencia;
        return s;
    });
    // Grid rows are treated as indexes into linhas_, which holds because preencherGrelha appends
    // one row per line in the same order. Rows outside linhas_ keep the grid's default style.
    GridDocumentos->setCellStyler([this](int row, int column, DataGridStyle &style) {
        if (row < 0 || row >= linhas_.size())
            return;
        const QColor cor = CorDaCelula(linhas_[row], column);
        // An invalid colour from CorDaCelula means the cell keeps its normal background.
        if (cor.isValid())
            style.background = cor;
    });
    Paginas->addTab(GridDocumentos, QStringLiteral("Movimentos a criar"));

    // Configuração de contas
    auto *contas = new QWidget(this);
    auto *lc = new QGridLayout(contas);
    const QStringList setores{QStringLiteral("Despesas gerais"),        QStringLiteral("Restauração e alojamento"),
                              QStringLiteral("Reparação de automóveis"), QStringLiteral("Saúde"),
                              QStringLiteral("Educação"),                QStringLiteral("Habitação"),
                              QStringLiteral("Passes mensais"),          QStringLiteral("Outros")};
    lc->addWidget(NotaJanela(QStringLiteral("Com IVA"), contas, true), 0, 1);
    lc->addWidget(NotaJanela(QStringLiteral("Isentas"), contas, true), 0, 2);
    // One row per sector. mostrarContas and Contas index EditsComIva and EditsIsento by position
    // in ContasEFatura::setores, so this list must have at least as many entries as that array.
    for (int i = 0; i < setores.size(); ++i) {
        lc->addWidget(new QLabel(setores[i], contas), i + 1, 0);
        EditsComIva << new EditConta(contas);
        EditsIsento << new EditConta(contas);
        lc->addWidget(EditsComIva.last(), i + 1, 1);
        lc->addWidget(EditsIsento.last(), i + 1, 2);
    }
    auto grupo = [contas](const QString &titulo, QList<QPair<QString, QWidget *>> campos) {
        auto *g = new QGroupBox(titulo, contas);
        auto *l = new QFormLayout(g);
        for (const auto &c : campos)
            l->addRow(c.first, c.second);
        return g;
    };
    auto conta = [contas] { return new EditConta(contas); };
    EditIvaNor = conta();
    EditIvaDev = conta();
    EditDevNor = conta();
    EditDevIse = conta();
    EditPreFT = conta();
    EditPreFR = conta();
    EditPreND = conta();
    EditPreNC = conta();
    EditGenFR = conta();
    EditGenFS = conta();
    // Descriptive texts are capped at 12 characters at input time; Contas copies them untrimmed.
    for (QLineEdit *e : {EditDesFT, EditDesFR, EditDesFS, EditDesND, EditDesNC})
        e->setMaxLength(12);
    SpinEditPadLeft->setRange(0, 9);
    // Groups sit in grid columns 3 and 4 beside the sector rows, with row spans stacking them: IVA
    // at rows 0-2, returns at 3-5, prefixes at 6-9; descriptions at 0-5 and cash at 6-9 in column
    // 4.
    lc->addWidget(grupo(QStringLiteral(" Contas de IVA "), {{QStringLiteral("Normal"), EditIvaNor}, {QStringLiteral("Devoluções"), EditIvaDev}}),
                  0, 3, 3, 1);
    lc->addWidget(grupo(QStringLiteral(" Devoluções de Compras "),
                        {{QStringLiteral("Normal"), EditDevNor}, {QStringLiteral("Isento"), EditDevIse}}),
                  3, 3, 3, 1);
    lc->addWidget(grupo(QStringLiteral(" Descritivos "), {{QStringLiteral("Facturas"), EditDesFT},
                                                         {QStringLiteral("Facturas-Recibo"), EditDesFR},
                                                         {QStringLiteral("Facturas Simplificadas"), EditDesFS},
                                                         {QStringLiteral("Notas de Débito"), EditDesND},
                                                         {QStringLiteral("Notas de Crédito"), EditDesNC}}),
                  0, 4, 6, 1);
    lc->addWidget(grupo(QStringLiteral(" Prefixo da Conta "), {{QStringLiteral("FT"), EditPreFT}, {QStringLiteral("FR"), EditPreFR},
                                                              {QStringLiteral("ND"), EditPreND}, {QStringLiteral("NC"), EditPreNC}}),
                  6, 3, 4, 1);
    lc->addWidget(grupo(QStringLiteral(" Conta de Caixa "), {{QStringLiteral("FR, ND e NC"), EditGenFR}, {QStringLiteral("FS"), EditGenFS},
                                                            {QStringLiteral("Mínimo de dígitos para a conta do cliente"), SpinEditPadLeft}}),
                  6, 4, 4, 1);
    // Row 10 lies past the last sector row (8) and the last spanned group row (9), so it takes up
    // the extra height.
    lc->setRowStretch(10, 1);
    Paginas->addTab(contas, QStringLiteral("Configuração de contas"));

    // Integrar movimentos
    auto *integrar = new QWidget(this);
    auto *li = new QVBoxLayout(integrar);
    auto *opcoes = new QFormLayout;
    // Zero is in range but means "not filled in": btnIntegrarClick refuses to run while the value
    // is 0.
    SpinEditNint->setRange(0, 99999999);
    opcoes->addRow(QStringLiteral("Diário para os movimentos a criar"), ComboBoxDiario);
    opcoes->addRow(QStringLiteral("Número Interno do primeiro documento a criar"), SpinEditNint);
    li->addLayout(opcoes);
    li->addWidget(ProgressBarIntegrar);
    li->addWidget(new QLabel(QStringLiteral("Notas sobre a importação"), integrar));
    li->addWidget(MemoNotas, 1);
    Paginas->addTab(integrar, QStringLiteral("Integrar movimentos"));

    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnLer, btnParametros, btnIntegrar, btnImprimir}) {
        botoes->addWidget(b);
        b->setAutoDefault(false);
    }
    botoes->addStretch(1);
    botoes->addWidget(btnAjuda);
    botoes->addWidget(btnSair);
    btnSair->setAutoDefault(false);
    btnAjuda->setAutoDefault(false);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(LabelFicheiro);
    principal->addWidget(Paginas, 1);
    principal->addLayout(botoes);
    resize(1000, 600);

    connect(btnLer, &QPushButton::clicked, this, [this] { btnLerClick(); });
    // Index 3 is the accounts configuration tab.
    connect(btnParametros, &QPushButton::clicked, this, [this] { Paginas->setCurrentIndex(3); });
    connect(btnIntegrar, &QPushButton::clicked, this, [this] { btnIntegrarClick(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { MemoNotas->print(this); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The imports of sales documents share the dBase import's help section.
    connect(btnAjuda, &QPushButton::clicked, this, [] {
        // Help only opens when the global application object exists.
        if (AppID)
            desktopseam::openHelp(AppID->HelpFile, QStringLiteral("Importar_Dumtaviro"));
    });
    // Once the first internal number has been entered, focus moves to Integrate, but only if a
    // processed file has enabled it.
    connect(SpinEditNint, &QSpinBox::editingFinished, this, [this] {
        if (btnIntegrar->isEnabled())
            btnIntegrar->setFocus();
    });
}

// Three cases only: "NC" in the type column, "Anulado" and "Ignorado" in the state column. Every
// other cell gets a default-constructed, invalid QColor.
QColor TFormImportarEFatura::CorDaCelula(const LinhaEFatura &e, int coluna)
{
    if (coluna == ColTipo && e.tipo == QLatin1String("NC"))
        return QColor(0xEE, 0xEC, 0xE5);
    if (coluna == ColSituacao && e.situacao == QLatin1String("Anulado"))
        return QToolTip::palette().color(QPalette::ToolTipBase);
    if (coluna == ColSituacao && e.situacao == QLatin1String("Ignorado"))
        return QColor(0xFB, 0x9B, 0x9B);
    return {};
}

// Drops the path and bytes and disables Integrate. It does not touch linhas_ or the grid; callers
// clear those themselves when needed.
void TFormImportarEFatura::esquecerFicheiro()
{
    ficheiro_.clear();
    bytes_.clear();
    LabelFicheiro->setText(QStringLiteral("  Ficheiro E-Fatura: (nenhum)"));
    btnIntegrar->setEnabled(false);
}

// Resets the window on every show: first page, empty notes, journals reloaded, saved accounts from
// the INI file, progress at zero and no file loaded.
void TFormImportarEFatura::FormShow()
{
    Paginas->setCurrentIndex(0);
    MemoNotas->clear();
    MemoNotas->setTitle(QStringLiteral("Notas sobre a importação de movimentos"));
    PreencherDiarios(ComboBoxDiario);
    ContasEFatura c;
    c.ler(*AppID->Ini);
    mostrarContas(c);
    // The journal is saved as a combo position (see Contas); a stored position beyond the current
    // list falls back to the first entry.
    ComboBoxDiario->setCurrentIndex(c.diario < ComboBoxDiario->count() ? c.diario : 0);
    ProgressBarIntegrar->setValue(0);
    esquecerFicheiro();
    const QString contrib = Janelas::De(this).Sessao().FirmaContrib();
    const QString nome = Janelas::De(this).Sessao().FirmaNome();
    QStringList firma{contrib, nome};
    // QString compares an empty string equal to a null one, so an empty tax number or name is
    // dropped. Both present give "number - name"; one alone is shown without the separator.
    firma.removeAll(QString());
    LabelFirma->setText(firma.join(QStringLiteral(" - ")));
}

void TFormImportarEFatura::mostrarContas(const ContasEFatura &c)
{
    for (int i = 0; i < c.setores.size(); ++i) {
        EditsComIva[i]->setText(c.setores[i].comIva);
        EditsIsento[i]->setText(c.setores[i].isento);
    }
    EditIvaNor->setText(c.ivaNormal);
    EditIvaDev->setText(c.ivaDevolucoes);
    EditDevNor->setText(c.devNormal);
    EditDevIse->setText(c.devIsento);
    EditDesFT->setText(c.desFT);
    EditDesFR->setText(c.desFR);
    EditDesFS->setText(c.desFS);
    EditDesND->setText(c.desND);
    EditDesNC->setText(c.desNC);
    EditPreFT->setText(c.preFT);
    EditPreFR->setText(c.preFR);
    EditPreND->setText(c.preND);
    EditPreNC->setText(c.preNC);
    EditGenFR->setText(c.genFR);
    EditGenFS->setText(c.genFS);
    SpinEditPadLeft->setValue(c.digitos);
}

// Reads the accounts page back into a ContasEFatura. Account fields are trimmed; descriptive texts
// are kept exactly as typed.
ContasEFatura TFormImportarEFatura::Contas() const
{
    ContasEFatura c;
    for (int i = 0; i < c.setores.size(); ++i) {
        c.setores[i].comIva = EditsComIva[i]->text().trimmed();
        c.setores[i].isento = EditsIsento[i]->text().trimmed();
    }
    c.ivaNormal = EditIvaNor->text().trimmed();
    c.ivaDevolucoes = EditIvaDev->text().trimmed();
    c.devNormal = EditDevNor->text().trimmed();
    c.devIsento = EditDevIse->text().trimmed();
    c.desFT = EditDesFT->text();
    c.desFR = EditDesFR->text();
    c.desFS = EditDesFS->text();
    c.desND = EditDesND->text();
    c.desNC = EditDesNC->text();
    c.preFT = EditPreFT->text().trimmed();
    c.preFR = EditPreFR->text().trimmed();
    c.preND = EditPreND->text().trimmed();
    c.preNC = EditPreNC->text().trimmed();
    c.genFR = EditGenFR->text().trimmed();
    c.genFS = EditGenFS->text().trimmed();
    c.digitos = SpinEditPadLeft->value();
    // With an empty combo, currentIndex is -1, so qMax stores position 0. This is the combo
    // position, not the journal's item data that btnIntegrarClick uses.
    c.diario = qMax(0, ComboBoxDiario->currentIndex());
    return c;
}

void TFormImportarEFatura::btnLerClick()
{
    Paginas->setCurrentIndex(0);
    // In development mode the dialog starts in the program's Temp folder; otherwise it starts in
    // the documents folder.
    const QString inicio = AppID->Develop ? QDir(AppID->ProgramDir).filePath(QStringLiteral("Temp")) : AppID->DocumentsDir;
    const QString caminho = EscolherFicheiro(this, QStringLiteral("Ficheiro do E-Fatura"), inicio,
                                             QStringLiteral("Ficheiros CSV (*.csv);;Todos os ficheiros (*)"));
    // An empty path means the dialog was cancelled, and nothing changes.
    if (caminho.isEmpty())
        return;
    if (CarregarFicheiro(caminho))
        Paginas->setCurrentIndex(2);
}

bool TFormImportarEFatura::CarregarFicheiro(const QString &caminho)
{
    // Clears the notes, the first number, the lines, the grid and the file before opening. A file
    // that cannot be opened therefore leaves nothing to integrate.
    MemoNotas->clear();
    SpinEditNint->setValue(0);
    linhas_.clear();
    preencherGrelha();
    esquecerFicheiro();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        AvisoImportacao(QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") + caminho, this);
        return false;
    }
    bytes_ = f.readAll();
    ficheiro_ = caminho;
    LabelFicheiro->setText(QStringLiteral("  Ficheiro E-Fatura: ") + caminho);
    // The memo shows the decoded text, and btnProcessarClick parses that text. bytes_ keeps the
    // raw content, used only for the hash in btnIntegrarClick.
    MemoFicheiro->setPlainText(TextoEFatura(bytes_));
    return btnProcessarClick();
}

bool TFormImportarEFatura::btnProcessarClick()
{
    // Parsing follows the 2023-format box. The result is either the parsed lines or an error whose
    // text is shown to the user.
    const Resultado<QList<LinhaEFatura>> lidas = DoFicheiro(ficheiro_, LerEFatura(MemoFicheiro->toPlainText(), CheckBoxFormato2023->isChecked()));
    // On error the grid is emptied and Integrate disabled, so a bad reading never leaves older
    // lines to be posted.
    if (!lidas) {
        linhas_.clear();
        preencherGrelha();
        btnIntegrar->setEnabled(false);
        MemoNotas->addLine(lidas.erro().texto);
        AvisoImportacao(lidas.erro().texto, this);
        return false;
    }
    linhas_ = *lidas;
    preencherGrelha();
    // Integrate needs both a loaded file and at least one parsed line; an empty but valid file
    // stays disabled.
    btnIntegrar->setEnabled(!ficheiro_.isEmpty() && !linhas_.isEmpty());
    return true;
}

void TFormImportarEFatura::preencherGrelha()
{
    // Rebuilt from scratch on each call. Items are added in Coluna enum order, so the index of an
    // item in linha is its column number.
    Modelo->removeRows(0, Modelo->rowCount());
    for (const LinhaEFatura &e : linhas_) {
        QList<QStandardItem *> linha;
        for (const QString &t : {e.setor, e.nif, e.comerciante, e.tipo, e.situacao, e.numero, e.codigo, e.data,
                                 valorMostrado(e.iva), valorMostrado(e.total), valorMostrado(e.incidencia), e.registadoPor}) {
            auto *item = new QStandardItem(t);
            item->setEditable(false);
            linha << item;
        }
        // linha[c] is valid because each row has exactly one item per column up to ColRegistado.
        for (int c : {ColIva, ColTotal, ColIncidencia})
            linha[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Modelo->appendRow(linha);
    }
}

// Checks the first internal number, then that the loaded path still exists on disk. It then plans
// from linhas_ as shown, not from a new read of the file, and runs the import. It returns true
// only after a run that succeeds.
bool TFormImportarEFatura::btnIntegrarClick()
{
    if (SpinEditNint->value() == 0) {
        AvisoImportacao(QStringLiteral("Por favor introduza o número interno para o primeiro lançamento e carregue novamente no botão INTEGRAR"),
                        this);
        // Tab 4 is the integration page, where the number field lives.
        Paginas->setCurrentIndex(4);
        SpinEditNint->setFocus();
        return false;
    }
    if (ficheiro_.isEmpty() || !QFile::exists(ficheiro_)) {
        AvisoImportacao(QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") + ficheiro_, this);
        return false;
    }
    Paginas->setCurrentIndex(4);
    SessaoFirma &sessao = Janelas::De(this).Sessao();
    const ContasEFatura contas = Contas();
    OpcoesEFatura o;
    o.mes = sessao.Mes();
    o.ano = sessao.Ano();
    // The journal passed to the plan is the combo item's data. The saved setting is its position
    // (see Contas).
    o.diario = ComboBoxDiario->currentData().toInt();
    o.primeiroNumero = SpinEditNint->value();
    // The plan takes the SHA-256 of the bytes read in CarregarFicheiro, not of the file as it is
    // now on disk.
    const PlanoImportacao plano = PlanearEFatura(linhas_, contas, o, Sha256(bytes_));
    bool integrado;
    {
        // The runner and the progress wrapper live only inside this block, so both are destroyed
        // before the result is acted on.
        Correr correr(this, {btnLer, btnParametros, btnIntegrar, btnSair});
        TBarraProgresso barra(ProgressBarIntegrar);
        integrado = CorrerImportacao(plano, sessao, Janelas::De(this).Opcoes().maxIntermedias, MemoNotas, this, &barra).ok();
    }
    // On failure the accounts are not saved and the file stays loaded, so Integrate can be pressed
    // again.
    if (!integrado)
        return false;
    ProgressBarIntegrar->setValue(ProgressBarIntegrar->maximum());
    // The accounts page is written to the INI file only after a successful run.
    contas.gravar(*AppID->Ini);
    // A second press would post every document again: a new reading is needed first.
    bytes_.clear();
    ficheiro_.clear();
    btnIntegrar->setEnabled(false);
    return true;
}
