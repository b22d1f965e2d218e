/*
 * A modal dialog that writes the SAF-T (PT) accounting file of the current company-year. A notes
 * memo, which can be printed, lists what the run found. The file name is restored from the ini
 * each time the window is shown and saved back after a run ends. Exporting goes from
 * btnGravarClick through CorrerExportacao to GravarAuditFile. That method builds an ExportacaoSaft
 * from the session, the chosen VAT region and the three rates, writes it with a progress bar, and
 * reports either success or the error count.
 */
#include "interchange/formexportarsaft.h"
#include "core/app/janelas.h"

#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/dialogs/barraprogresso.h"
#include "core/dialogs/dialogoslib.h"
#include "interchange/exportacoesfirma.h"
#include "interchange/janelasinterligacao.h"
#include "platform/report/reportdialogs.h"
#include "platform/sys/dialogosficheiro.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/notesmemo.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

// The header exports this section and key as extern.
const QString IniSecSaft = QStringLiteral("SAF-T PT");
const QString KeyFicheiroSaft = QStringLiteral("Ficheiro a exportar..........");

namespace {

// The rate is a whole percentage from 0 to 99.
QSpinBox *taxa(int valor, QWidget *pai)
{
    auto *s = new QSpinBox(pai);
    s->setRange(0, 99);
    s->setValue(valor);
    s->setSuffix(QStringLiteral(" %"));
    return s;
}

// This title is used by both the success box and the error box.
const QString Caption = QStringLiteral("Exportação SAF-T PT");

} // namespace

TFormExportarSaft::TFormExportarSaft(QWidget *parent)
    : QDialog(parent ? parent : dialogos::janelaPrincipal())
{
    setObjectName(QStringLiteral("FormExportarSaft"));
    setWindowTitle(QStringLiteral(" Exportação de ficheiros ..."));
    setModal(true);

    EditFileName = new QLineEdit(this);
    auto *procurar = new QToolButton(this);
    procurar->setText(QStringLiteral("..."));
    connect(procurar, &QToolButton::clicked, this, &TFormExportarSaft::EditFileNameButtonClick);

    auto *grupoIva = new QGroupBox(QStringLiteral("Tipo de IVA"), this);
    auto *li = new QVBoxLayout(grupoIva);
    const QString itens[3] = {QStringLiteral("PT       ( Continente )"), QStringLiteral("PT-MA  ( Madeira )"),
                              QStringLiteral("PT-AC  ( Açores )")};
    for (int i = 0; i < 3; ++i)
        li->addWidget(RadioIVA[i] = new QRadioButton(itens[i], grupoIva));
    RadioIVA[0]->setChecked(true);

    auto *grupoTaxas = new QGroupBox(QStringLiteral("Taxas de IVA"), this);
    auto *lt = new QGridLayout(grupoTaxas);
    // The region and the three rates are neither read nor saved, so each new dialog starts at 23,
    // 13 and 6 with region PT.
    SpinEditIVAnor = taxa(23, grupoTaxas);
    SpinEditIVAint = taxa(13, grupoTaxas);
    SpinEditIVAred = taxa(6, grupoTaxas);
    lt->addWidget(new QLabel(QStringLiteral("Normal"), grupoTaxas), 0, 0);
    lt->addWidget(SpinEditIVAnor, 0, 1);
    lt->addWidget(new QLabel(QStringLiteral("Intermédia"), grupoTaxas), 1, 0);
    lt->addWidget(SpinEditIVAint, 1, 1);
    lt->addWidget(new QLabel(QStringLiteral("Reduzida"), grupoTaxas), 2, 0);
    lt->addWidget(SpinEditIVAred, 2, 1);

    LabelAno = new QLabel(this);
    barraProgresso = new QProgressBar(this);
    barraProgresso->setTextVisible(false);
    MemoNotas = new NotesMemo(this);
    MemoNotas->setTitle(QStringLiteral("Análise da exportação do ficheiro SAFT"));
    btnGravar = new QPushButton(QStringLiteral("&Exportar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnImprimirNotas = new QPushButton(QStringLiteral("Imprimir &Notas"), this);
    btnAjuda = new QPushButton(QStringLiteral("Aj&uda"), this);
    for (QPushButton *b : {btnGravar, btnSair, btnImprimirNotas, btnAjuda})
        b->setAutoDefault(false);
    connect(btnGravar, &QPushButton::clicked, this, &TFormExportarSaft::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnImprimirNotas, &QPushButton::clicked, this, [this] { MemoNotas->print(this); });
    connect(btnAjuda, &QPushButton::clicked, this, [] {
        if (AppID)
            desktopseam::openHelp(AppID->HelpFile, QStringLiteral("Exportar_para_SAFT"));
    });

    auto *ficheiro = new QHBoxLayout;
    ficheiro->addWidget(new QLabel(QStringLiteral("Ficheiro:"), this));
    ficheiro->addWidget(EditFileName, 1);
    ficheiro->addWidget(procurar);
    auto *opcoes = new QHBoxLayout;
    opcoes->addWidget(grupoIva);
    opcoes->addWidget(grupoTaxas);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addWidget(btnImprimirNotas);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(TituloJanela(QStringLiteral("Exportação para o SAF-T (PT)"), this));
    tudo->addWidget(LabelAno);
    tudo->addLayout(ficheiro);
    tudo->addLayout(opcoes);
    tudo->addWidget(new QLabel(QStringLiteral("Notas da exportação:"), this));
    tudo->addWidget(MemoNotas, 1);
    tudo->addWidget(barraProgresso);
    tudo->addLayout(botoes);
    resize(620, 520);
}

QString TFormExportarSaft::Regiao() const
{
    // The array order matches RadioIVA. If no radio is checked, PT is returned.
    static const QString regioes[3] = {QStringLiteral("PT"), QStringLiteral("PT-MA"), QStringLiteral("PT-AC")};
    for (int i = 0; i < 3; ++i)
        if (RadioIVA[i]->isChecked())
            return regioes[i];
    return regioes[0];
}

void TFormExportarSaft::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFormExportarSaft::FormShow()
{
    dialogos::centrar(this, dialogos::janelaPrincipal());
    // Without a saved name, the default is SAF-T-PT.xml in the Temp folder.
    EditFileName->setText(AppID->Ini->ReadString(IniSecSaft, KeyFicheiroSaft,
                                                  QDir(AppID->TempDir).filePath(QStringLiteral("SAF-T-PT.xml"))));
    LabelAno->setText(QStringLiteral("Ano fiscal de %1").arg(Janelas::De(this).Sessao().Ano()));
    barraProgresso->setValue(0);
    // The memo and bar are cleared on every show, so notes from an earlier run do not carry over.
    MemoNotas->clear();
    btnGravar->setFocus();
}

void TFormExportarSaft::EditFileNameButtonClick()
{
    // A name without its folder starts where the last SAF-T file went, else in the documents.
    const QString nome = EditFileName->text().trimmed().isEmpty() ? QStringLiteral("SAF-T-PT.xml") : EditFileName->text().trimmed();
    // A relative name such as SAF-T-PT.xml is joined to the folder that pastaPara keeps for
    // "saft", falling back to the documents folder. An absolute name is used as it is.
    const QString atual = QFileInfo(nome).isAbsolute()
                              ? nome
                              : QDir(dialogosficheiro::pastaPara(QStringLiteral("saft"), AppID->DocumentsDir)).filePath(nome);
    const QString escolhido = report::dialogs::saveFile(this, QStringLiteral("Ficheiro SAF-T PT"), atual,
                                                        QStringLiteral("SAF-T PT (*.xml)"), QStringLiteral("saft"));
    if (!escolhido.isEmpty())
        EditFileName->setText(escolhido);
}

void TFormExportarSaft::btnGravarClick()
{
    barraProgresso->setValue(0);
    MemoNotas->clear();
    // Pending events are processed so the cleared bar and memo are drawn before the long export
    // starts.
    dialogos::processarMensagens();
    AvisosEcra avisos(this);
    CorrerExportacao(btnGravar, btnSair, QStringLiteral("SAF-T PT"), [this] { GravarAuditFile(); }, avisos);
}

bool TFormExportarSaft::GravarAuditFile()
{
    const QString nome = EditFileName->text().trimmed();
    AvisosEcra avisos(this);
    // An invalid name stops the run before any data is read or written.
    if (!ExtensaoExportacao(nome, QStringLiteral("xml"), avisos))
        return false;
    // The bar is wrapped for ExportacaoSaft::Gravar, which also receives the journal line count
    // from DM's company database.
    TBarraProgresso barra(barraProgresso);
    ExportacaoSaft e = exportacoesfirma::Saft(Janelas::De(this).Sessao(), Regiao(), SpinEditIVAnor->value(), SpinEditIVAint->value(),
                                              SpinEditIVAred->value());
    // The path given to Gravar goes through CaminhoNaPastaPrograma, but the ini below stores the
    // name as typed.
    e.Gravar(CaminhoNaPastaPrograma(nome), &barra, exportacoesfirma::LinhasDiario());
    MemoNotas->addLines(e.Notas());
    // The bar is filled to its maximum whatever the last reported position was.
    barraProgresso->setValue(barraProgresso->maximum());
    // This is also reached when Erros() is non-zero, so the name is remembered even for a file
    // reported as invalid.
    AppID->Ini->WriteString(IniSecSaft, KeyFicheiroSaft, nome);
    PlaySoundOK();
    // Zero errors shows the success box with the item count. Otherwise the error count and the
    // not-valid warning go both into the memo and into an error box.
    if (e.Erros() == 0) {
        MsgDlg(QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportados %1 itens.").arg(e.Itens()), mtInformation,
               mbOK, Caption, this);
    } else {
        const QString total = QStringLiteral("Exportação concluída com %1 ERROS.").arg(e.Erros());
        MemoNotas->addLine(QStringLiteral("\r\n") + total + QStringLiteral("\r\nESTE FICHEIRO NÃO É VÁLIDO PARA ENVIO"));
        MsgDlg(total + QStringLiteral("\r\n\r\nESTE FICHEIRO NÃO É VÁLIDO PARA ENVIO"), mtError, mbOK, Caption, this);
    }
    // The method returns true even when errors were counted. Only the name check returns false.
    return true;
}
