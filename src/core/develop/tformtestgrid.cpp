/*
 * Builds the test grid window. On the Grelha page, nine CS buttons each put one memory work table
 * on the data module's tbVarios and show it. An OFF button unhooks and closes whatever the grid
 * shows. The SQL page only displays the text given to MostrarSQL, and LigarGrelha lets other code
 * show any cursor in the same grid.
 */
#include "core/develop/tformtestgrid.h"

#include "core/data/tdm.h"
#include "core/develop/estadodevelop.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/datagrid.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormTestGrid::TFormTestGrid(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormTestGrid"));
    setWindowTitle(QStringLiteral("(nenhum)"));
    resize(900, 500);
    auto *raiz = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    raiz->addWidget(Paginas);

    auto *pag1 = new QWidget(Paginas);
    auto *v1 = new QVBoxLayout(pag1);
    auto *barra = new QHBoxLayout;
    // Tags 91..99 are labelled CS 1..CS 9; tag 93 opens NewTable3.
    for (int tag = 91; tag <= 99; ++tag) {
        auto *b = new QPushButton(QStringLiteral("CS %1").arg(tag - 90), pag1);
        connect(b, &QPushButton::clicked, this, [this, tag] { SelectCSxx(tag); });
        barra->addWidget(b);
    }
    auto *off = new QPushButton(QStringLiteral("OFF"), pag1);
    connect(off, &QPushButton::clicked, this, &TFormTestGrid::btnOFFClick);
    barra->addWidget(off);
    barra->addStretch();
    auto *sair1 = new QPushButton(QStringLiteral("Sair"), pag1);
    connect(sair1, &QPushButton::clicked, this, &TFormTestGrid::Sair);
    barra->addWidget(sair1);
    v1->addLayout(barra);
    Grelha = new DataGrid(pag1);
    v1->addWidget(Grelha, 1);
    Paginas->addTab(pag1, QStringLiteral("Grelha"));

    auto *pag2 = new QWidget(Paginas);
    auto *v2 = new QVBoxLayout(pag2);
    MemoSQL = new QPlainTextEdit(pag2);
    v2->addWidget(MemoSQL, 1);
    auto *sair2 = new QPushButton(QStringLiteral("Sair"), pag2);
    connect(sair2, &QPushButton::clicked, this, &TFormTestGrid::Sair);
    v2->addWidget(sair2, 0, Qt::AlignRight);
    Paginas->addTab(pag2, QStringLiteral("SQL"));
}

void TFormTestGrid::SelectCSxx(int tag)
{
    if (!DM)
        return;
    // The grid is unhooked before tbVarios is closed and renamed, and hooked again only when the
    // table opened; a failure beeps and leaves the grid empty, with DESACTIVADA in the caption.
    Grelha->setDataSet(nullptr);
    QString titulo;
    const bool aberta = AbrirTabelaTrabalho(*DM->tbVarios, tag - 90, &titulo);
    setWindowTitle(titulo);
    if (aberta)
        Grelha->setDataSet(DM->tbVarios);
    else
        desktopseam::beep();
}

void TFormTestGrid::btnOFFClick()
{
    // Whatever the grid shows is closed, including a cursor set by LigarGrelha; an empty grid
    // gives null, which AbrirFecharCursor takes as success.
    TDataSet *ds = Grelha->dataSet();
    Grelha->setDataSet(nullptr);
    if (!AbrirFecharCursor(ds, false))
        desktopseam::beep();
    setWindowTitle(QStringLiteral("(nenhum)"));
}

void TFormTestGrid::Sair()
{
    // Both Sair buttons close the shown cursor before the window closes.
    btnOFFClick();
    close();
}

void TFormTestGrid::LigarGrelha(TDataSet *cursor)
{
    Grelha->setDataSet(cursor);
}

void TFormTestGrid::MostrarSQL(const QString &sql)
{
    MemoSQL->setPlainText(sql);
}
