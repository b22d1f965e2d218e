/*
 * Provides the pieces that the import and export windows share. TJanelaImportacao refuses done()
 * and close events while its aCorrer_ flag is set. A Correr object sets that flag and disables the
 * given buttons for as long as it lives, and its destructor restores both, so a run is wrapped in
 * a Correr scope. The remaining helpers build widgets: an account edit with a picker action, the
 * journal combo filled from Tab_Diarios, folder and file pickers through dialogosficheiro, the
 * folder and file group whose choices persist in the Ini file, and the common layout of a
 * movement-file window.
 */
#include "interchange/imports/janela_importacao.h"
#include "platform/sys/dialogosficheiro.h"

#include "bookkeeping/journal/lancamentosselconta.h"
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "interchange/imports/ficheiro_movimentos.h"
#include "interchange/janelasinterligacao.h"
#include "platform/db/tstatement.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/notesmemo.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QComboBox>
#include <QPushButton>
#include <QStyle>

TJanelaImportacao::TJanelaImportacao(QWidget *parent)
    : TJanelaModal(parent, mrCancel)
{
}

void TJanelaImportacao::done(int r)
{
    // Escape and any button that ends the dialog arrive through done(); while a run is on, the
    // result is dropped and the window stays open.
    if (aCorrer_)
        return;
    TJanelaModal::done(r);
}

void TJanelaImportacao::closeEvent(QCloseEvent *e)
{
    if (aCorrer_) {
        // The window's own close button arrives here instead, and the event is ignored for the
        // same reason.
        e->ignore();
        return;
    }
    TJanelaModal::closeEvent(e);
}

TJanelaImportacao::Correr::Correr(TJanelaImportacao *j, QList<QWidget *> botoes)
    : j_(j)
    , botoes_(std::move(botoes))
{
    // Because undoing happens in the destructor, the flag is cleared and the buttons come back
    // even when the run leaves its scope by an exception.
    j_->aCorrer_ = true;
    for (QWidget *b : botoes_)
        b->setEnabled(false);
}

TJanelaImportacao::Correr::~Correr()
{
    j_->aCorrer_ = false;
    for (QWidget *b : botoes_)
        b->setEnabled(true);
}

EditConta::EditConta(QWidget *parent)
    : QLineEdit(parent)
{
    // Account codes are at most 15 characters.
    setMaxLength(15);
    QAction *a = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    a->setToolTip(QStringLiteral("Escolher a conta"));
    connect(a, &QAction::triggered, this, &EditConta::escolher);
}

void EditConta::escolher()
{
    EscolherContaNoCampo(this);
}

void PreencherDiarios(QComboBox *combo)
{
    combo->clear();
    // Without a connected common database the combo is left empty, and no query is attempted.
    if (!DM || !DM->DatabaseComum.connected())
        return;
    TStatement q(DM->DatabaseComum, "SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod");
    // Each item shows DiaDes as its text and carries DiaCod, as an int, as its data.
    while (q.step())
        combo->addItem(q.toText(1), int(q.toInt64(0)));
}

QString EscolherPasta(QWidget *parent, const QString &inicio)
{
    return dialogosficheiro::escolher(parent, {QStringLiteral("FolderOpen"), QStringLiteral("Pasta"), inicio, {}},
                                      dialogosficheiro::Modo::Pasta);
}

QString EscolherFicheiro(QWidget *parent, const QString &caption, const QString &inicio, const QString &filtro)
{
    // The filter goes twice: once among the seam's parameters, and once as the dialog's own
    // filter.
    return dialogosficheiro::escolher(parent, {QStringLiteral("FileOpen"), caption, inicio, {{QStringLiteral("filter"), filtro}}},
                                      dialogosficheiro::Modo::Abrir, filtro);
}

namespace {
// Both movement windows store under this one section. The temp-folder flag key is shared by every
// group, while each group gives its own folder key.
const QString SeccaoMov = QStringLiteral("Exportação/Importação");
const QString ChaveTemp = QStringLiteral("Usar a pasta do calvinor");
} // namespace

GrupoFicheiroMov::GrupoFicheiroMov(const QString &titulo, const QString &textoTemp, const QString &chavePasta, QWidget *parent)
    : QWidget(parent)
    , CheckBoxSNC(new QCheckBox(textoTemp, this))
    , EditPasta(new QLineEdit(this))
    , EditFicheiro(new QLineEdit(this))
    , chavePasta_(chavePasta)
{
    auto *grupo = new QGroupBox(titulo, this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grupo);
    formulario_ = new QFormLayout(grupo);
    formulario_->addRow(CheckBoxSNC);
    formulario_->addRow(QStringLiteral("Pasta:"), EditPasta);
    formulario_->addRow(QStringLiteral("Ficheiro:"), EditFicheiro);
    auto *escolher = EditPasta->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    escolher->setToolTip(QStringLiteral("Escolher a pasta"));
    // A cancelled picker returns empty, which leaves the folder unchanged.
    connect(escolher, &QAction::triggered, this, [this] {
        const QString p = EscolherPasta(this, EditPasta->text());
        if (!p.isEmpty())
            EditPasta->setText(p);
    });
    // clicked fires only on user action, not on setChecked, which is why ler calls
    // CheckBoxSNCClick itself after restoring the flag.
    connect(CheckBoxSNC, &QCheckBox::clicked, this, [this] { CheckBoxSNCClick(); });
}

void GrupoFicheiroMov::ler(int firma, int ano)
{
    CheckBoxSNC->setChecked(AppID->Ini->ReadBool(SeccaoMov, ChaveTemp, false));
    CheckBoxSNCClick();
    EditFicheiro->setText(importacao::NomeFicheiroMov(firma, ano));
}

void GrupoFicheiroMov::CheckBoxSNCClick()
{
    // Each toggle overwrites whatever was typed. Checked shows the program's temp folder;
    // unchecked shows the stored folder, or the documents folder when none is stored.
    EditPasta->setText(CheckBoxSNC->isChecked() ? AppID->TempDir
                                                : AppID->Ini->ReadString(SeccaoMov, chavePasta_, AppID->DocumentsDir));
}

void GrupoFicheiroMov::gravar() const
{
    // The folder saved is the one shown, so with the box checked the temp folder is written under
    // chavePasta_.
    AppID->Ini->WriteBool(SeccaoMov, ChaveTemp, CheckBoxSNC->isChecked());
    AppID->Ini->WriteString(SeccaoMov, chavePasta_, EditPasta->text());
}

QString GrupoFicheiroMov::caminho() const
{
    // QDir::filePath returns an absolute file name unchanged, and otherwise joins it to the
    // folder.
    return QDir(EditPasta->text()).filePath(EditFicheiro->text());
}

QLabel *NotaJanela(const QString &texto, QWidget *pai, bool negrito)
{
    auto *l = new QLabel(texto, pai);
    l->setWordWrap(true);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

void MontarJanelaDeNotas(TJanelaImportacao *janela, const QString &titulo, const QList<QWidget *> &partes, NotesMemo *notas,
                         QPushButton *ajuda, QPushButton *imprimir, QPushButton *correr, QPushButton *sair)
{
    notas->setTitle(QStringLiteral("Notas sobre a importação de movimentos"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(ajuda);
    botoes->addWidget(imprimir);
    botoes->addStretch(1);
    botoes->addWidget(correr);
    botoes->addWidget(sair);
    // The layout is installed on the window itself; the partes are stacked in the order given.
    auto *principal = new QVBoxLayout(janela);
    principal->addWidget(TituloJanela(titulo, janela));
    for (QWidget *p : partes)
        principal->addWidget(p);
    principal->addWidget(new QLabel(QStringLiteral("Notas sobre a importação"), janela));
    // The stretch factor gives the notes all the spare height.
    principal->addWidget(notas, 1);
    principal->addLayout(botoes);
    // Without auto-default, Enter in a field presses none of these buttons, so a run cannot start
    // by accident.
    for (QPushButton *b : {ajuda, imprimir, correr, sair})
        b->setAutoDefault(false);
    // Both movement-file imports share the export's help section.
    QObject::connect(ajuda, &QPushButton::clicked, janela, [] {
        // Before the application object exists, there is no help file to open.
        if (AppID)
            desktopseam::openHelp(AppID->HelpFile, QStringLiteral("Exportar_Movimentos"));
    });
    QObject::connect(imprimir, &QPushButton::clicked, janela, [janela, notas] { notas->print(janela); });
    // This goes through the done() override, so the exit button does nothing while a run is on.
    QObject::connect(sair, &QPushButton::clicked, janela, [janela] { janela->done(mrCancel); });
}
