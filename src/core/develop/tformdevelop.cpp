/*
 * Builds the developer side window from what EstadoDevelop reports: one group box per group and
 * one check box per cursor. Both are keyed by title and name so later refreshes find them again.
 * MostrarEstadoDb repaints ticks, bold and colours from a fresh read. With Control ticked,
 * clicking a box makes AbrirFecharDatasets set every listed cursor to its box and then repaint.
 * The buttons append lines from LinhasQuerys and LinhasOpenTables to the memo, and the data
 * module's log lines arrive through Log, which refreshes the state first.
 */
#include "core/develop/tformdevelop.h"

#include "core/data/tdm.h"
#include "core/develop/estadodevelop.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Maroon marks an exclusive connection's group title; grey marks a disconnected group or a closed
// cursor.
const QColor Maroon(128, 0, 0);
const QColor Cinzento(128, 128, 128);
} // namespace

TFormDevelop::TFormDevelop(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FormDevelop"));
    setWindowTitle(QStringLiteral("Modo Develop"));
    auto *raiz = new QVBoxLayout(this);
    CheckBoxControl = new QCheckBox(QStringLiteral("Control"), this);
    raiz->addWidget(CheckBoxControl);
    // Boxes exist only for what the data module lists at construction; with no DM the window has
    // just Control, the buttons and the memo. The status query is null here, but its entry still
    // gets a box, so a later setQueryStatus shows in it.
    if (DM)
        for (const TEstadoGrupo &g : EstadoDevelop(*DM, nullptr)) {
            auto *caixa = new QGroupBox(g.titulo, this);
            grupos_.insert(g.titulo, caixa);
            auto *grelha = new QGridLayout(caixa);
            int i = 0;
            for (const TEstadoCursor &c : g.cursores) {
                auto *b = new QCheckBox(c.nome, caixa);
                b->setObjectName(c.nome);
                caixas_.insert(c.nome, b);
                // Two columns: entry i goes to row i/2, column i%2, so the fifth box (i=4) sits at
                // row 2, column 0.
                grelha->addWidget(b, i / 2, i % 2);
                ++i;
                // Without "Control" the boxes only show: a click is undone.
                connect(b, &QCheckBox::clicked, this, [this] {
                    // By now the click has already toggled the box; AbrirFecharDatasets then
                    // applies every box's tick, not just this one.
                    if (CheckBoxControl->isChecked())
                        AbrirFecharDatasets();
                    else
                        MostrarEstadoDb();
                });
            }
            raiz->addWidget(caixa);
        }
    auto *botoes = new QGridLayout;
    btnDbState = new QPushButton(QStringLiteral("Ficheiros Abertos"), this);
    btnOpenQuerys = new QPushButton(QStringLiteral("Querys"), this);
    btnOpenTables = new QPushButton(QStringLiteral("Open Tables"), this);
    btnSeparator = new QPushButton(QStringLiteral("Separator"), this);
    btnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    const QList<QPushButton *> todos{btnDbState, btnOpenQuerys, btnOpenTables, btnSeparator, btnLimpar, btnImprimir};
    // Three buttons per row, giving two rows.
    for (int i = 0; i < todos.size(); ++i)
        botoes->addWidget(todos[i], i / 3, i % 3);
    raiz->addLayout(botoes);
    Memo = new NotesMemo(this);
    Memo->setTitle(QStringLiteral("Modo Develop"));
    raiz->addWidget(Memo, 1);

    connect(CheckBoxControl, &QCheckBox::toggled, this, &TFormDevelop::CheckBoxControlClick);
    connect(btnDbState, &QPushButton::clicked, this, &TFormDevelop::MostrarEstadoDb);
    connect(btnLimpar, &QPushButton::clicked, Memo, &NotesMemo::clear);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Memo->print(this); });
    connect(btnSeparator, &QPushButton::clicked, this, [this] { acrescentar({QString(25, QChar('-'))}); });
    connect(btnOpenQuerys, &QPushButton::clicked, this, [this] {
        if (DM)
            acrescentar(LinhasQuerys(*DM));
    });
    connect(btnOpenTables, &QPushButton::clicked, this, [this] {
        if (DM)
            acrescentar(LinhasOpenTables(*DM));
    });
    if (DM)
        connect(DM, &TDM::linhaDevelopLog, this, &TFormDevelop::Log);
    // Called directly, because toggled is not emitted for the initial state: this sets the boxes'
    // focus policy and shows the state.
    CheckBoxControlClick();

    QWidget *principal = parent ? parent->window() : nullptr;
    const int ecra = screen() ? screen()->geometry().width() : 1024;
    // Width is at most 300, less when the screen minus the main window and 15 leaves less: a 1024
    // screen with an 800-wide main window gives 209. Height follows the main window, or is 600
    // without one.
    resize(qMin(300, ecra - (principal ? principal->width() : 0) - 15), principal ? principal->height() : 600);
}

void TFormDevelop::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (QScreen *s = screen())
        move(s->availableGeometry().width() - width() - 150, (s->geometry().height() - height()) / 2);
    MostrarEstadoDb();
}

void TFormDevelop::CheckBoxControlClick()
{
    // Without Control the boxes take no keyboard focus.
    for (QCheckBox *b : std::as_const(caixas_))
        b->setFocusPolicy(CheckBoxControl->isChecked() ? Qt::StrongFocus : Qt::NoFocus);
    if (!CheckBoxControl->isChecked())
        MostrarEstadoDb();
}

void TFormDevelop::MostrarEstadoDb()
{
    if (!DM)
        return;
    // Raised for the whole refresh, so AbrirFecharDatasets does nothing while the boxes are being
    // set.
    aMostrar_ = true;
    for (const TEstadoGrupo &g : EstadoDevelop(*DM, queryStatus_)) {
        // Only groups with a database are styled: bold when connected, and the title black, maroon
        // when exclusive, or grey when disconnected. The boxes inherit the group's bold font, so
        // each is made plain before its own bold is set below.
        if (QGroupBox *caixa = grupos_.value(g.titulo); caixa && g.base) {
            QFont f = caixa->font();
            f.setBold(g.ligada);
            caixa->setFont(f);
            const QColor cor = !g.ligada ? Cinzento : g.exclusiva ? Maroon : QColor(Qt::black);
            caixa->setStyleSheet(QStringLiteral("QGroupBox::title { color: %1; }").arg(cor.name()));
            for (QCheckBox *b : caixa->findChildren<QCheckBox *>()) {
                QFont fb = b->font();
                fb.setBold(false);
                b->setFont(fb);
            }
        }
        for (const TEstadoCursor &c : g.cursores) {
            QCheckBox *b = caixas_.value(c.nome);
            if (!b)
                continue;
            b->setChecked(c.aberto);
            QFont f = b->font();
            f.setBold(c.negrito);
            b->setFont(f);
            // Red for disabled controls overrides black for open and grey for closed.
            const QColor cor = c.controlosDesligados ? QColor(255, 0, 0) : c.aberto ? QColor(Qt::black) : Cinzento;
            b->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(cor.name()));
        }
    }
    aMostrar_ = false;
}

void TFormDevelop::AbrirFecharDatasets()
{
    // Every cursor with a box is set to its box's tick. Failures are not reported, but the refresh
    // after shows the real state, so a box whose cursor failed to open is unticked again.
    if (!DM || aMostrar_)
        return;
    for (const TEstadoGrupo &g : EstadoDevelop(*DM, queryStatus_))
        for (const TEstadoCursor &c : g.cursores)
            if (QCheckBox *b = caixas_.value(c.nome))
                AbrirFecharCursor(c.cursor, b->isChecked());
    MostrarEstadoDb();
}

void TFormDevelop::Log(const QString &linha)
{
    // Each log line refreshes the displayed state before it is added, so the boxes match the
    // moment it was written.
    MostrarEstadoDb();
    Memo->addLine(linha);
}

void TFormDevelop::acrescentar(const QStringList &linhas)
{
    for (const QString &l : linhas)
        Memo->addLine(l);
}
