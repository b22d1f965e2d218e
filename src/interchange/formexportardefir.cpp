/*
 * A modal dialog that writes the DEFIR trial-balance file of the current company-year. Each time
 * the window is shown, FormShow reloads its settings from the DEFIR section of the ini. The
 * settings are written back only after a file has been written. Exporting goes from btnGravarClick
 * through CorrerExportacao to GravarFicheiroDefir, which checks the .asc name, builds the bytes
 * from the chart of accounts and Opcoes, and writes them atomically into the chosen folder.
 * pastaGuardada_ keeps the user's own folder apart from the Temp folder shown while the Calvinor
 * box is ticked.
 */
#include "core/app/janelas.h"
#include "core/data/sessaofirma.h"
#include "interchange/formexportardefir.h"
#include "platform/sys/dialogosficheiro.h"

#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "interchange/exportacoesfirma.h"
#include "interchange/janelasinterligacao.h"
#include "platform/sys/atomicfile.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

// This is the section name for every DEFIR setting, and the header exports it as extern.
const QString IniSecDefir = QStringLiteral("DEFIR");

namespace {
// The dot padding is part of each key, so any change to these strings stops earlier saved settings
// from being found.
const QString KeyPastaCalvinor = QStringLiteral("Usar a pasta do calvinor.....");
const QString KeyOem = QStringLiteral("Usar caracteres oem..........");
const QString KeyFactor = QStringLiteral("Factor de conversão..........");
const QString KeySeparador = QStringLiteral("Separador (virgula)..........");
const QString KeyDecimais = QStringLiteral("Casas decimais...............");
const QString KeyTipo = QStringLiteral("Tipo de plano................");
const QString KeyPasta = QStringLiteral("Pasta de destino.............");

// The range is set before the value, so a start value outside [de, ate] is clamped into it.
QSpinBox *numero(int de, int ate, int valor, QWidget *pai)
{
    auto *s = new QSpinBox(pai);
    s->setRange(de, ate);
    s->setValue(valor);
    return s;
}
} // namespace

TFormExportarDefir::TFormExportarDefir(QWidget *parent)
    : QDialog(parent ? parent : dialogos::janelaPrincipal())
{
    setObjectName(QStringLiteral("FormExportarDefir"));
    setWindowTitle(QStringLiteral(" Exportação de ficheiros ..."));
    setModal(true);

    EditPasta = new QLineEdit(this);
    auto *procurar = new QToolButton(this);
    procurar->setText(QStringLiteral("..."));
    connect(procurar, &QToolButton::clicked, this, &TFormExportarDefir::EditPastaButtonClick);
    EditFicheiro = new QLineEdit(this);

    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *fo = new QFormLayout(opcoes);
    // The factor runs from 1 to exportacaodefir::FactorMaximo and starts at 1. The decimals run
    // from 0 to 5 and start at 2.
    SpinEditFactor = numero(1, exportacaodefir::FactorMaximo, 1, opcoes);
    SpinEditDecimais = numero(0, 5, 2, opcoes);
    ComboBoxVirgula = new QComboBox(opcoes);
    // Index 0 is comma and index 1 is point. Opcoes treats index 1 as ponto, and the ini stores
    // the index itself.
    ComboBoxVirgula->addItems({QStringLiteral("Vírgula"), QStringLiteral("Ponto")});
    CheckBoxDOS = new QCheckBox(QStringLiteral("Usar caracteres compatíveis com o DOS"), opcoes);
    // Ticking or unticking this box swaps the shown folder between Temp and the saved folder
    // through CheckBoxSNCClick.
    CheckBoxSNC = new QCheckBox(QStringLiteral("Exportar para a pasta Temp do Calvinor"), opcoes);
    connect(CheckBoxSNC, &QCheckBox::clicked, this, &TFormExportarDefir::CheckBoxSNCClick);
    fo->addRow(QStringLiteral("Factor ( normal = 1 ou 100 )"), SpinEditFactor);
    fo->addRow(QStringLiteral("Casas decimais ( normal = 2 ou 0 )"), SpinEditDecimais);
    fo->addRow(QStringLiteral("Separador de casas decimais"), ComboBoxVirgula);
    fo->addRow(CheckBoxDOS);
    fo->addRow(CheckBoxSNC);

    auto *dados = new QGroupBox(QStringLiteral(" Dados a exportar "), this);
    auto *fd = new QVBoxLayout(dados);
    auto *tipo = new QGroupBox(QStringLiteral("Tipo de Balancete"), dados);
    auto *lt = new QVBoxLayout(tipo);
    const QString tipos[3] = {QStringLiteral("Razão"), QStringLiteral("Intermédio"), QStringLiteral("Analítico")};
    // Each radio's index is the tipo value sent to OpcoesDefir and saved in the ini: 0 Razão, 1
    // Intermédio, 2 Analítico.
    for (int i = 0; i < 3; ++i)
        lt->addWidget(RadioTipoB[i] = new QRadioButton(tipos[i], tipo));
    RadioTipoB[0]->setChecked(true);
    // The month runs from 0 to 14 and starts at 12. It is neither read from nor written to the
    // ini, and FormShow leaves it alone.
    SpinEditMes = numero(0, 14, 12, dados);
    auto *mes = new QHBoxLayout;
    mes->addWidget(new QLabel(QStringLiteral("Mês para o Balancete"), dados));
    mes->addWidget(SpinEditMes);
    fd->addWidget(tipo);
    fd->addLayout(mes);

    LabelAno = new QLabel(this);
    barraProgresso = new QProgressBar(this);
    barraProgresso->setTextVisible(false);
    btnGravar = new QPushButton(QStringLiteral("&Exportar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnAjuda = new QPushButton(QStringLiteral("Aj&uda"), this);
    // No button becomes the default on focus, so Enter in the folder or file field does not start
    // an export.
    for (QPushButton *b : {btnGravar, btnSair, btnAjuda})
        b->setAutoDefault(false);
    connect(btnGravar, &QPushButton::clicked, this, &TFormExportarDefir::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Help opens only when AppID exists.
    connect(btnAjuda, &QPushButton::clicked, this, [] {
        if (AppID)
            desktopseam::openHelp(AppID->HelpFile, QStringLiteral("Exportar_para_DEFIR"));
    });

    auto *pasta = new QHBoxLayout;
    pasta->addWidget(new QLabel(QStringLiteral("Pasta:"), this));
    pasta->addWidget(EditPasta, 1);
    pasta->addWidget(procurar);
    auto *ficheiro = new QHBoxLayout;
    ficheiro->addWidget(new QLabel(QStringLiteral("Ficheiro:"), this));
    ficheiro->addWidget(EditFicheiro, 1);
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(opcoes, 1);
    grupos->addWidget(dados);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(TituloJanela(QStringLiteral("Exportação para o DEFIR Pro"), this));
    tudo->addLayout(pasta);
    tudo->addLayout(ficheiro);
    tudo->addWidget(LabelAno);
    tudo->addLayout(grupos);
    tudo->addStretch();
    tudo->addWidget(barraProgresso);
    tudo->addLayout(botoes);
    resize(600, 400);
}

OpcoesDefir TFormExportarDefir::Opcoes() const
{
    OpcoesDefir o;
    o.factor = SpinEditFactor->value();
    o.decimais = SpinEditDecimais->value();
    o.ponto = ComboBoxVirgula->currentIndex() == 1;
    // The three radios share a parent and are auto-exclusive, and one is checked at construction,
    // so exactly one sets tipo.
    for (int i = 0; i < 3; ++i)
        if (RadioTipoB[i]->isChecked())
            o.tipo = i;
    o.periodo = SpinEditMes->value();
    o.dos = CheckBoxDOS->isChecked();
    return o;
}

void TFormExportarDefir::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

// FormShow runs on every show, so the ini values replace anything changed during an earlier
// opening that was not exported.
void TFormExportarDefir::FormShow()
{
    dialogos::centrar(this, dialogos::janelaPrincipal());
    const OrvaneIni &ini = *AppID->Ini;
    CheckBoxSNC->setChecked(ini.ReadBool(IniSecDefir, KeyPastaCalvinor, false));
    CheckBoxDOS->setChecked(ini.ReadBool(IniSecDefir, KeyOem, false));
    SpinEditFactor->setValue(ini.ReadInteger(IniSecDefir, KeyFactor, 1));
    // qBound keeps bad ini values usable. A stored 7 selects Ponto (index 1), and a stored -3
    // selects Vírgula (index 0).
    ComboBoxVirgula->setCurrentIndex(qBound(0, ini.ReadInteger(IniSecDefir, KeySeparador, 0), 1));
    SpinEditDecimais->setValue(ini.ReadInteger(IniSecDefir, KeyDecimais, 2));
    // The value indexes RadioTipoB directly, so it is clamped to 0..2 to stay inside the
    // three-element array.
    RadioTipoB[qBound(0, ini.ReadInteger(IniSecDefir, KeyTipo, 0), 2)]->setChecked(true);
    // The saved folder defaults to the documents folder. It is shown only while the Calvinor box
    // is off.
    pastaGuardada_ = ini.ReadString(IniSecDefir, KeyPasta, AppID->DocumentsDir);
    EditPasta->setText(CheckBoxSNC->isChecked() ? AppID->TempDir : pastaGuardada_);
    const int firma = Janelas::De(this).Sessao().FirmaNumero();
    const int ano = Janelas::De(this).Sessao().Ano();
    // The company number is padded to at least three digits. Company 7 gives DEFIR_007_<year>.asc,
    // and company 1234 keeps all four digits.
    EditFicheiro->setText(QStringLiteral("DEFIR_%1_%2.asc").arg(firma, 3, 10, QLatin1Char('0')).arg(ano));
    LabelAno->setText(QStringLiteral("Ano de %1").arg(ano));
    barraProgresso->setValue(0);
}

void TFormExportarDefir::CheckBoxSNCClick()
{
    // The shown folder follows the box. pastaGuardada_ is not changed here, so unticking brings
    // back the user's folder.
    EditPasta->setText(CheckBoxSNC->isChecked() ? AppID->TempDir : pastaGuardada_);
}

void TFormExportarDefir::EditPastaButtonClick()
{
    // The folder picker starts from the folder now shown in EditPasta.
    const modalseam::Question q{QStringLiteral("FolderOpen"), QStringLiteral("Pasta de destino"), EditPasta->text(), {}};
    const QString pasta = dialogosficheiro::escolher(this, q, dialogosficheiro::Modo::Pasta);
    if (!pasta.isEmpty()) {
        EditPasta->setText(pasta);
        // A folder picked while the Temp option is on is shown but not remembered.
        if (!CheckBoxSNC->isChecked())
            pastaGuardada_ = pasta;
    }
}

void TFormExportarDefir::btnGravarClick()
{
    AvisosEcra avisos(this);
    // GravarFicheiroDefir's bool result is dropped here. Only the run itself is handed to
    // CorrerExportacao along with the two buttons.
    CorrerExportacao(btnGravar, btnSair, QStringLiteral("DEFIR Pro"), [this] { GravarFicheiroDefir(); }, avisos);
}

bool TFormExportarDefir::GravarFicheiroDefir()
{
    const QString nome = EditFicheiro->text().trimmed();
    AvisosEcra avisos(this);
    // A name that fails the .asc check returns before anything is built, so no file is written and
    // the ini is left as it was.
    if (!ExtensaoExportacao(nome, QStringLiteral("asc"), avisos))
        return false;
    // The bar has two steps: one after the bytes are built, and one after they are written.
    barraProgresso->setRange(0, 2);
    barraProgresso->setValue(0);
    // The chart comes from DM's company database, not from the session of this window.
    const FicheiroDefir f = exportacaodefir::GravarFicheiroDefir(exportacoesfirma::Plano(), Opcoes());
    barraProgresso->setValue(1);
    QString erro;
    // The folder text goes through CaminhoNaPastaPrograma before the file name is joined to it.
    const QString caminho = QDir(CaminhoNaPastaPrograma(EditPasta->text().trimmed())).filePath(nome);
    // A failed write throws with the writer's message. The ini writes below are then skipped, so
    // settings are saved only for a file that was written.
    if (!atomicfile::write(caminho, f.bytes, &erro))
        throw std::runtime_error(erro.toStdString());
    barraProgresso->setValue(2);

    OrvaneIni &ini = *AppID->Ini;
    ini.WriteBool(IniSecDefir, KeyPastaCalvinor, CheckBoxSNC->isChecked());
    ini.WriteBool(IniSecDefir, KeyOem, CheckBoxDOS->isChecked());
    ini.WriteInteger(IniSecDefir, KeyFactor, SpinEditFactor->value());
    ini.WriteInteger(IniSecDefir, KeySeparador, ComboBoxVirgula->currentIndex());
    ini.WriteInteger(IniSecDefir, KeyDecimais, SpinEditDecimais->value());
    // Opcoes() is rebuilt here only to find the index of the checked radio.
    ini.WriteInteger(IniSecDefir, KeyTipo, Opcoes().tipo);
    // pastaGuardada_ is saved rather than the shown folder, so the Temp folder never becomes the
    // stored destination.
    ini.WriteString(IniSecDefir, KeyPasta, pastaGuardada_);
    PlaySoundOK();
    QString texto = QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportados %1 itens.").arg(f.itens);
    // Accounts that have a balance but no description are named in the message, since they were
    // left out of the file.
    if (!f.semDescricao.isEmpty())
        texto += QStringLiteral("\r\n\r\nContas com saldo sem descrição, não exportadas: ") + f.semDescricao.join(QStringLiteral(", "));
    MsgDlg(texto, mtInformation, mbOK, QStringLiteral("Exportação DEFIR"), this);
    return true;
}
