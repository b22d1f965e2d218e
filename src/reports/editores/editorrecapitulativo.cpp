/*
 * The settings editor for the recapitulative map, built on the data module's table. The
 * constructor makes one group per side, binds the six widgets to the table's columns and sends
 * every memo edit, box change and table state change to MapaRecapOnChange. That handler acts only
 * while the editor is visible and sets the buttons from whether the table is in edit or insert.
 * "&Emendar" puts the row in edit, appending it when the table is empty. Saving normalizes both
 * journal lists before one post through PostarNaTransaccao, and "Imprimir Mapa" saves an edited
 * row before it opens the recapitulatives window.
 */
#include "reports/editores/editorrecapitulativo.h"

#include "core/app/msgdlg.h"
#include "core/app/registo.h"
#include "core/data/tdm.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "platform/db/db.h"
#include "platform/ui/datacheckbox.h"
#include "platform/ui/datamemo.h"
#include "reports/editores/editoresmapas.h"
#include "reports/editores/editormapa.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order is the widgets' Tag order 1 to 6. Indexes 2 and 5 are the journal lists Gravar
// normalizes, and 1 and 4 are the boxes a new row starts false. The whole list goes to
// PostarNaTransaccao as the columns kept when a post is refused.
const QStringList kColunas{QStringLiteral("OP_CliDescritivos"), QStringLiteral("OP_CliDiariosTodos"),
                           QStringLiteral("OP_CliDiarios"),     QStringLiteral("OP_ForDescritivos"),
                           QStringLiteral("OP_ForDiariosTodos"), QStringLiteral("OP_ForDiarios")};

} // namespace

// When the data module is absent, tabela_ is null. The layout is still built, but nothing is bound
// or connected, and btnTabRecapClick returns at once.
TEditorRecapitulativo::TEditorRecapitulativo(QWidget *parent)
    : QWidget(parent)
    , memoDescricoesClientes(new DataMemo(this))
    , CheckBoxRecapCli(new DataCheckBox(QStringLiteral("Incluir movimentos de qualquer diário"), this))
    , memoDiariosClientes(new DataMemo(this))
    , memoDescricoesFornecedores(new DataMemo(this))
    , CheckBoxRecapFor(new DataCheckBox(QStringLiteral("Incluir movimentos de qualquer diário"), this))
    , memoDiariosFornecedores(new DataMemo(this))
    , btnEmendar(new QPushButton(QStringLiteral("&Emendar"), this))
    , btnGravar(new QPushButton(QStringLiteral("&Gravar"), this))
    , btnCancelar(new QPushButton(QStringLiteral("&Cancelar"), this))
    , btnImprimirMapa(new QPushButton(QStringLiteral("Imprimir Mapa"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Ajuda"), this))
    , tabela_(DM ? DM->tbTabRecOeP : nullptr)
{
    setObjectName(QStringLiteral("EditorRecapitulativo"));
    memoDescricoesClientes->setObjectName(QStringLiteral("memoDescricoesClientes"));
    CheckBoxRecapCli->setObjectName(QStringLiteral("CheckBoxRecapCli"));
    memoDiariosClientes->setObjectName(QStringLiteral("memoDiariosClientes"));
    memoDescricoesFornecedores->setObjectName(QStringLiteral("memoDescricoesFornecedores"));
    CheckBoxRecapFor->setObjectName(QStringLiteral("CheckBoxRecapFor"));
    memoDiariosFornecedores->setObjectName(QStringLiteral("memoDiariosFornecedores"));
    const QList<QWidget *> porTag{memoDescricoesClientes, CheckBoxRecapCli, memoDiariosClientes,
                                  memoDescricoesFornecedores, CheckBoxRecapFor, memoDiariosFornecedores};
    // Tags follow the list's order, so Tag 3 is the clients' journal memo and Tag 6 the
    // suppliers'.
    for (int i = 0; i < porTag.size(); ++i)
        porTag[i]->setProperty("tag", i + 1);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);
    raiz->setSpacing(6);
    auto *titulo = new QLabel(QStringLiteral("Documentos a incluir no mapa recapitulativo de clientes e fornecedores "
                                             "(Anexos O e P da IES)"),
                              this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    auto *lados = new QHBoxLayout;
    lados->setSpacing(8);
    lados->addWidget(lado(QStringLiteral("Clientes"),
                          QStringLiteral("Introduza o início do descritivo usado nos movimentos de clientes que identifique "
                                         "os tipos de documentos a incluir no mapa recapitulativo."),
                          memoDescricoesClientes, CheckBoxRecapCli, memoDiariosClientes));
    lados->addWidget(lado(QStringLiteral("Fornecedores"),
                          QStringLiteral("Introduza o início do descritivo usado nos movimentos de fornecedores que "
                                         "identifique os tipos de documentos a incluir no mapa recapitulativo."),
                          memoDescricoesFornecedores, CheckBoxRecapFor, memoDiariosFornecedores));
    raiz->addLayout(lados, 1);

    auto *botoes = new QHBoxLayout;
    const QList<QPushButton *> bs{btnEmendar, btnGravar, btnCancelar, btnImprimirMapa};
    const char *nomes[] = {"btnTabRecapEmendar", "btnTabRecapGravar", "btnTabRecapCancelar", "btnTabRecapImprimir"};
    // The buttons take Tags 1 to 4, the same numbers btnTabRecapClick switches on. The spacing
    // after the third button sets "Imprimir Mapa" apart from the editing buttons.
    for (int i = 0; i < bs.size(); ++i) {
        QPushButton *b = bs[i];
        b->setObjectName(QString::fromLatin1(nomes[i]));
        b->setProperty("tag", i + 1);
        b->setAutoDefault(false);
        const int tag = i + 1;
        connect(b, &QPushButton::clicked, this, [this, tag] { btnTabRecapClick(tag); });
        botoes->addWidget(b);
        if (i == 2)
            botoes->addSpacing(24);
    }
    botoes->addStretch(1);
    // Tag 8 is set here, but no click connection is made for this button in this editor.
    btnAjuda->setObjectName(QStringLiteral("btnTabRecapAjuda"));
    btnAjuda->setProperty("tag", 8);
    btnAjuda->setAutoDefault(false);
    botoes->addWidget(btnAjuda);
    raiz->addLayout(botoes);
    // This is the starting state: only "&Emendar" is open and the journal memos are off.
    // MapaRecapOnChange returns while the editor is hidden, so showEvent corrects this state when
    // the editor appears.
    btnGravar->setEnabled(false);
    btnCancelar->setEnabled(false);
    memoDiariosClientes->setEnabled(false);
    memoDiariosFornecedores->setEnabled(false);

    if (!tabela_)
        return;
    // Each widget is bound to the column at its own Tag minus one.
    memoDescricoesClientes->bind(tabela_, kColunas[0]);
    CheckBoxRecapCli->bind(tabela_, kColunas[1]);
    memoDiariosClientes->bind(tabela_, kColunas[2]);
    memoDescricoesFornecedores->bind(tabela_, kColunas[3]);
    CheckBoxRecapFor->bind(tabela_, kColunas[4]);
    memoDiariosFornecedores->bind(tabela_, kColunas[5]);
    for (DataMemo *m : {memoDescricoesClientes, memoDiariosClientes, memoDescricoesFornecedores, memoDiariosFornecedores})
        connect(m, &QPlainTextEdit::textChanged, this, &TEditorRecapitulativo::MapaRecapOnChange);
    // `clicked` comes only from the user, while `toggled` also fires when the bound value changes
    // the box. The handler only sets enabled states, so getting both signals for one click does no
    // harm.
    for (DataCheckBox *c : {CheckBoxRecapCli, CheckBoxRecapFor}) {
        connect(c, &QCheckBox::clicked, this, &TEditorRecapitulativo::MapaRecapOnChange);
        connect(c, &QCheckBox::toggled, this, &TEditorRecapitulativo::MapaRecapOnChange);
    }
    // This keeps the buttons in step when the table enters or leaves edit by any route, not just
    // these buttons.
    connect(tabela_, &TDataSet::stateChanged, this, &TEditorRecapitulativo::MapaRecapOnChange);
}

// Builds one side's group box and moves the three given widgets into it. The descriptions memo
// takes three parts of the height and the journal memo one part. With no wrapping, each typed line
// stays one visible line, and Tab moves focus instead of typing a tab.
QWidget *TEditorRecapitulativo::lado(const QString &titulo, const QString &dica, DataMemo *descricoes, DataCheckBox *todos,
                                     DataMemo *diarios)
{
    auto *g = new QGroupBox(titulo, this);
    auto *l = new QVBoxLayout(g);
    l->setSpacing(3);
    l->addWidget(new QLabel(QStringLiteral("Descritivos a incluir"), g));
    descricoes->setParent(g);
    descricoes->setToolTip(dica);
    descricoes->setLineWrapMode(QPlainTextEdit::NoWrap);
    descricoes->setTabChangesFocus(true);
    l->addWidget(descricoes, 3);
    todos->setParent(g);
    l->addWidget(todos);
    l->addWidget(new QLabel(QStringLiteral("Diários a incluir"), g));
    diarios->setParent(g);
    diarios->setToolTip(QStringLiteral("Um número de diário (1 a 99) por linha."));
    diarios->setLineWrapMode(QPlainTextEdit::NoWrap);
    diarios->setTabChangesFocus(true);
    l->addWidget(diarios, 1);
    return g;
}

bool TEditorRecapitulativo::emEdicao() const
{
    return tabela_ && (tabela_->state() == TDataSetState::Edit || tabela_->state() == TDataSetState::Insert);
}

// The state is recomputed on each show because every call made while hidden was ignored.
void TEditorRecapitulativo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    MapaRecapOnChange();
}

void TEditorRecapitulativo::MapaRecapOnChange()
{
    if (!isVisible())
        return;
    const bool editar = emEdicao();
    btnEmendar->setEnabled(!editar);
    btnGravar->setEnabled(editar);
    btnCancelar->setEnabled(editar);
    // The lines stay stored while the box says "any journal"; the map ignores them then.
    memoDiariosClientes->setEnabled(!CheckBoxRecapCli->isChecked());
    memoDiariosFornecedores->setEnabled(!CheckBoxRecapFor->isChecked());
}

// Returns false without a table or with the table closed. Outside edit it posts nothing and
// returns true after refreshing the buttons.
bool TEditorRecapitulativo::Gravar()
{
    if (!tabela_ || !tabela_->active())
        return false;
    if (emEdicao()) {
        // Each entry pairs a journal column with its memo and the side named in the warning.
        const struct {
            const QString &coluna;
            DataMemo *memo;
            const char *lado;
        } diarios[] = {{kColunas[2], memoDiariosClientes, "clientes"}, {kColunas[5], memoDiariosFornecedores, "fornecedores"}};
        for (const auto &d : diarios) {
            TField &f = tabela_->fieldByName(d.coluna);
            QString normalizado, erro;
            // On a refused list the row stays in edit. The memo is enabled, since the "any
            // journal" box may have disabled it, and it takes focus for the correction.
            if (!NormalizarDiariosRecap(f.asString(), &normalizado, &erro)) {
                MsgDlg(QStringLiteral("Diários a incluir (%1): ").arg(QLatin1String(d.lado)) + erro
                           + QStringLiteral("\r\n\r\nA tabela não foi gravada."),
                       mtWarning, mbOK, QStringLiteral(" Atenção"), this);
                d.memo->setEnabled(true);
                d.memo->setFocus();
                return false;
            }
            // Only a real change is written back. An empty normal form against a null field is
            // left alone, so a list never filled stays null instead of becoming an empty string.
            if (normalizado != f.asString() && !(normalizado.isEmpty() && f.isNull()))
                f.setAsString(normalizado);
        }
        // A refused post leaves the row in edit, and the buttons stay as they are.
        if (!PostarNaTransaccao(*tabela_, kColunas, this))
            return false;
    }
    MapaRecapOnChange();
    btnEmendar->setFocus();
    return true;
}

void TEditorRecapitulativo::btnTabRecapClick(int tag)
{
    if (!tabela_)
        return;
    switch (tag) {
    case 1:
        // With the table closed, "&Emendar" does nothing.
        if (!tabela_->active())
            break;
        try {
            // The map has nothing to read without the row: it is made here.
            if (tabela_->isEmpty()) {
                tabela_->append();
                tabela_->fieldByName(kColunas[1]).setAsBoolean(false);
                tabela_->fieldByName(kColunas[4]).setAsBoolean(false);
            } else if (tabela_->state() == TDataSetState::Browse) {
                tabela_->edit();
            }
        } catch (const EAbort &) {
            break;
        } catch (const EDatabaseError &e) {
            MsgDlg(e.message(), mtError, mbOK, QString(), this);
            break;
        }
        btnEmendar->setEnabled(false);
        btnGravar->setEnabled(true);
        btnCancelar->setEnabled(true);
        memoDescricoesClientes->setFocus();
        break;
    case 2:
        Gravar();
        break;
    case 3:
        // Cancel discards the typed values and returns the row to browsing before the buttons are
        // refreshed.
        if (emEdicao())
            tabela_->cancel();
        MapaRecapOnChange();
        btnEmendar->setFocus();
        break;
    case 4:
        // A row in edit must save first. If the save fails, the window is not opened, so the map
        // never reads unsaved settings.
        if (emEdicao() && !Gravar())
            break;
        Registo().MostrarJanela(Comandos().JanelaDe(Ids::Recapitulativos), this);
        break;
    default:
        break;
    }
}
