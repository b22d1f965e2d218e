// The dBase window offscreen on the sample company: its settings and file names, the refusals
// before anything is written, the other-year question, a run, and its repeat asked about.
#include "core/data/dmfixture.h"
#include "core/app/orvaneini.h"
#include "interchange/imports/formimportardumtaviro.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace importacao;

namespace {

// The fixture's pair (the documents file in upper case, as it comes) in a folder of its own.
void copiar(const QString &sub, const QString &destino)
{
    const QDir origem(testsupport::fixturesDir() + QStringLiteral("/interchange/dumtaviro/") + sub);
    // Names containing "2019-03" are not copied.
    for (const QString &f : origem.entryList({QStringLiteral("*.dbf"), QStringLiteral("*.DBF")}, QDir::Files))
        if (!f.contains(QLatin1String("2019-03")))
            QVERIFY(QFile::copy(origem.filePath(f), QDir(destino).filePath(f)));
}

qint64 linhas(const char *onde)
{
    // The condition is pasted into the SQL as written, so callers pass a whole WHERE expression,
    // such as "1" for every row.
    return DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE ") + QLatin1String(onde)).toInt64();
}

} // namespace

class TstFormImportarDumtaviro : public QObject {
    Q_OBJECT
private slots:
    void mostraLeIntegraEPerguntaARepeticao();
    void registoMauNadaEscrito();
};

void TstFormImportarDumtaviro::mostraLeIntegraEPerguntaARepeticao()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    // The sample company chosen in January: the files are named after its tax number and period.
    SessaoFirma::Actual().Seleccionar({999, QString(), QStringLiteral("999 999 990")}, 2019, 1);
    // A value is stored under this key before the window exists. The check after construction
    // shows that building the window removes it from the section.
    AppID->Ini->WriteString(SeccaoDumtaviro, QStringLiteral("Descritivo - ND ............."), QStringLiteral("x"));
    TFormImportarDumtaviro janela;
    QVERIFY(!AppID->Ini->ValueExists(SeccaoDumtaviro, QStringLiteral("Descritivo - ND .............")));
    // FormShow fills the fields. The checks below record the sample company's defaults: account
    // 243313, the credit-note text, the journal "Vendas" and the documents folder.
    janela.FormShow();
    QCOMPARE(janela.Paginas->currentIndex(), int(TFormImportarDumtaviro::PagContas));
    QCOMPARE(janela.EditIvaNor->text(), QStringLiteral("243313"));
    QCOMPARE(janela.EditDesNC->text(), QStringLiteral("Nota de Crédito"));
    QCOMPARE(janela.ComboBoxDiario->currentText(), QStringLiteral("Vendas"));
    QCOMPARE(janela.EditPasta->text(), AppID->DocumentsDir);
    // The documents file name carries the tax number with its blanks removed, plus the chosen year
    // and period, 2019-01.
    QCOMPARE(janela.LabelFicheiroDocumentos->text(), QStringLiteral("SNC_999999990_2019-01_CliHis.dbf"));
    janela.CheckBoxDataIncluida->setChecked(false);
    janela.CheckBoxDataIncluidaClick();
    // Unticking the date-included box drops the period from the names.
    QCOMPARE(janela.LabelFicheiroClientes->text(), QStringLiteral("SNC_999999990_CliMes.dbf"));
    janela.CheckBoxSNC->setChecked(true);
    janela.CheckBoxSNCClick();
    // Ticking SNC switches the source folder to the temporary directory.
    QCOMPARE(janela.EditPasta->text(), AppID->TempDir);

    // No number, then no files: refused before anything is read.
    QTemporaryDir vazia;
    janela.CheckBoxSNC->setChecked(false);
    janela.EditPasta->setText(vazia.path());
    // Each scripted answer goes to the next question the window asks, and asked() keeps the
    // questions in order.
    modalseam::scriptAnswer(mrOk);
    // btnImportarClick returns false when the run does not complete. Here the missing first number
    // stops it before the files are looked for.
    QVERIFY(!janela.btnImportarClick());
    QCOMPARE(modalseam::asked().last().question.text, QStringLiteral("Por favor introduza o número interno para o primeiro lançamento"));
    janela.SpinEditNint->setValue(70001);
    modalseam::scriptAnswer(mrOk);
    QVERIFY(!janela.btnImportarClick());
    QVERIFY(modalseam::asked().last().question.text.startsWith(QStringLiteral("Um ou mais ficheiros a importar não foram encontrados: \r\n\r\n")));
    // The missing file is named without a period because the date-included box is unticked.
    QVERIFY(modalseam::asked().last().question.text.endsWith(QStringLiteral("SNC_999999990_CliHis.dbf")));

    // The other year's document: No writes nothing; Yes posts it in its month.
    QTemporaryDir pasta;
    copiar(QString(), pasta.path());
    janela.EditPasta->setText(pasta.path());
    janela.EditGenVB->setText(QStringLiteral("112"));
    // reset clears earlier answers and questions, so last() refers to this run.
    modalseam::reset();
    modalseam::scriptAnswer(mrNo);
    // The question shows a single document, dated 15-04-2018, outside the year 2019. Answering No
    // leaves the whole range from 70001 to 79999 empty.
    QVERIFY(!janela.btnImportarClick());
    QCOMPARE(modalseam::asked().last().question.text,
             QStringLiteral("1 documentos não são de 2019 (de 15-04-2018 a 15-04-2018). Integrar nos períodos do seu mês?"));
    QCOMPARE(linhas("MovNint BETWEEN 70001 AND 79999"), 0);
    modalseam::scriptAnswer(mrYes);
    QVERIFY(janela.btnImportarClick());
    // The Yes run writes 28 lines numbered 70001 to 70011. The 2018 document takes 70011 and lands
    // in period 4, its own month. Account 112 from EditGenVB appears in journal 10, and one line
    // of 70010 carries MovErro.
    QCOMPARE(linhas("MovNint BETWEEN 70001 AND 70011"), 28);
    QCOMPARE(linhas("MovNint = 70011 AND MovMes = 4"), 2);
    QCOMPARE(linhas("MovCon = '112' AND MovDiario = 10"), 2);
    QCOMPARE(linhas("MovErro <> 0 AND MovNint = 70010"), 1);
    QVERIFY(janela.MemoNotas->lines().contains(QStringLiteral("Importação concluída. Importadas 28 linhas de movimentos.")));
    QCOMPARE(janela.Paginas->currentIndex(), int(TFormImportarDumtaviro::PagNotas));
    QCOMPARE(janela.barraProgresso->value(), janela.barraProgresso->maximum());
    QVERIFY(janela.btnImportar->isEnabled() && janela.btnConcluir->isEnabled());
    // A completed run saves the generic account and the source folder in the settings;
    // registoMauNadaEscrito shows that a refused run saves neither.
    QCOMPARE(AppID->Ini->ReadString(SeccaoDumtaviro, QStringLiteral("Genérica - VB ..............."), QString()), QStringLiteral("112"));
    QCOMPARE(AppID->Ini->ReadString(SeccaoDumtaviro, QStringLiteral("Pasta de origem.............."), QString()), pasta.path());

    // Read again: the repeat is asked about first. Another journal chosen for the last run is not
    // kept: each showing is back on "Vendas".
    janela.ComboBoxDiario->setCurrentIndex(janela.ComboBoxDiario->findText(QStringLiteral("Compras")));
    // The accounts are saved with "Compras" selected and the window is shown again. Showing it
    // resets the journal, while the account fields come back from the settings.
    janela.Contas().gravar(*AppID->Ini);
    janela.FormShow();
    QCOMPARE(janela.ComboBoxDiario->currentText(), QStringLiteral("Vendas"));
    QCOMPARE(janela.EditGenVB->text(), QStringLiteral("112"));
    janela.CheckBoxDataIncluida->setChecked(false);
    janela.CheckBoxDataIncluidaClick();
    janela.SpinEditNint->setValue(80001);
    modalseam::reset();
    // Two answers are queued. The last question asked is about the repeat and is answered No, so
    // nothing is written from 80001 to 89999.
    modalseam::scriptAnswer(mrYes);
    modalseam::scriptAnswer(mrNo);
    QVERIFY(!janela.btnImportarClick());
    QVERIFY(modalseam::asked().last().question.text.contains(QStringLiteral("já foi importado")));
    QCOMPARE(linhas("MovNint BETWEEN 80001 AND 89999"), 0);

    // A PNG of each page of the window is saved only when this variable names a folder.
    const QString saida = qEnvironmentVariable("CALVINOR_TEST_OUT");
    if (!saida.isEmpty()) {
        QDir().mkpath(saida + QStringLiteral("/tst_formimportardumtaviro"));
        for (int p = 0; p < janela.Paginas->count(); ++p) {
            janela.Paginas->setCurrentIndex(p);
            janela.grab().save(saida + QStringLiteral("/tst_formimportardumtaviro/pagina%1.png").arg(p));
        }
    }
}

void TstFormImportarDumtaviro::registoMauNadaEscrito()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    // Sets the company's tax number so the expected file names are SNC_999999990_….
    NomearFirma(QString(), QStringLiteral("999999990"));
    TFormImportarDumtaviro janela;
    janela.FormShow();
    QTemporaryDir pasta;
    // In the "semdata" fixture, the third record holds a document without a date.
    copiar(QStringLiteral("semdata"), pasta.path());
    janela.EditPasta->setText(pasta.path());
    janela.CheckBoxDataIncluida->setChecked(false);
    janela.CheckBoxDataIncluidaClick();
    janela.SpinEditNint->setValue(70001);
    const qint64 antes = linhas("1");
    modalseam::scriptAnswer(mrOk);
    // The refusal comes before any write: the question and the notes hold only the message, and
    // the PLA_MOV row count is unchanged.
    QVERIFY(!janela.btnImportarClick());
    const QString erro = QStringLiteral("Registo 3: o documento FT A/9 não tem data (SNC_999999990_CliHis.dbf)");
    QCOMPARE(modalseam::asked().last().question.text, erro);
    QCOMPARE(janela.MemoNotas->lines(), QStringList{erro});
    QCOMPARE(linhas("1"), antes);
    QVERIFY(!AppID->Ini->ValueExists(SeccaoDumtaviro, QStringLiteral("Genérica - VB ...............")));
}

QTEST_MAIN(TstFormImportarDumtaviro)
#include "tst_formimportardumtaviro.moc"
