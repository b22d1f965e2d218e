// The e-Fatura window offscreen: reads the list into the grid with its footers and colours,
// integrates, and then waits for a new reading; a bad file leaves nothing to integrate.
#include "core/data/dmfixture.h"
#include "interchange/imports/formimportarefatura.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/notesmemo.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

using namespace importacao;

namespace {
// Every test reads this CSV from the fixtures folder, and all the counts, sums and line numbers
// checked below come from its contents.
QString fixture() { return testsupport::fixturesDir() + QStringLiteral("/interchange/efatura_2023.csv"); }
} // namespace

// Three test slots, two of them fed by a _data table. Each slot builds its own data environment
// and window, so no state carries over from one slot to the next.
class TstFormImportarEFatura : public QObject {
    Q_OBJECT
private slots:
    void leMostraIntegraEBloqueia();
    void ficheiroMauNadaParaIntegrar_data();
    void ficheiroMauNadaParaIntegrar();
    void cores_data();
    void cores();
};

// The slot follows one window through its whole life: the empty state after showing it, a reading,
// an integration refused and then accepted, the settings written, and a second reading of the same
// file.
void TstFormImportarEFatura::leMostraIntegraEBloqueia()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    TFormImportarEFatura janela;
    janela.FormShow();
    // No file has been read yet, so there is nothing to integrate and the button starts disabled.
    QVERIFY(!janela.btnIntegrar->isEnabled());
    QVERIFY(janela.ComboBoxDiario->count() > 0);
    // The first VAT edit is filled from the stored settings when the form is shown. The check at
    // the settings loop below expects the same value back in the ini file.
    QCOMPARE(janela.EditsComIva.first()->text(), QStringLiteral("31243"));
    QVERIFY(janela.CarregarFicheiro(fixture()));
    QCOMPARE(janela.Modelo->rowCount(), 8);
    // The total is formatted with a space between thousands, a comma before the decimals and the
    // euro sign.
    QCOMPARE(janela.Modelo->item(1, TFormImportarEFatura::ColTotal)->text(), QStringLiteral("1 234,56 €"));
    QCOMPARE(janela.GridDocumentos->footerText(TFormImportarEFatura::ColComerciante), QStringLiteral("8 Documentos"));
    // The footer sums are Montante values, so they are compared in units instead of as formatted
    // text.
    QCOMPARE(janela.GridDocumentos->footerSum(TFormImportarEFatura::ColTotal), Montante::fromUnidades(15136600));
    QCOMPARE(janela.GridDocumentos->footerSum(TFormImportarEFatura::ColIva), Montante::fromUnidades(391000));
    QVERIFY(janela.btnIntegrar->isEnabled());

    // The first number is asked for before anything is written.
    modalseam::scriptAnswer(mrOk);
    // The scripted mrOk closes the message that asks for the internal number. The click returns
    // false because no number is set yet.
    QVERIFY(!janela.btnIntegrarClick());
    QVERIFY(modalseam::asked().last().question.text.startsWith(QStringLiteral("Por favor introduza o número interno")));

    // The internal number and the FS generic account are set here, and both are checked below once
    // the lines are written.
    janela.SpinEditNint->setValue(800);
    janela.EditGenFS->setText(QStringLiteral("1119"));
    QVERIFY(janela.btnIntegrarClick());
    // The eight grid rows give five distinct internal numbers in the range starting at 800, so not
    // every row becomes a document of its own.
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(DISTINCT MovNint) FROM PLA_MOV WHERE MovNint BETWEEN 800 AND 899")).toInt64(), 5);
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovCon = '1119'")).toInt64(), 1);
    QVERIFY(janela.MemoNotas->lines().contains(QStringLiteral("Importação concluída. Importadas 15 linhas de movimentos.")));
    // The ini file is read as raw text. Its keys are padded with dots, so each whole "key=value"
    // string is searched for.
    QFile ini(AppID->Ini->FileName());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QString settings = QString::fromUtf8(ini.readAll());
    for (const char *chave : {"Genérica - FS ...............=1119", "Compras IVA geral ...........=31243",
                              "Número mínimo de dígitos.....=8", "Diário para os movimentos....="})
        QVERIFY2(settings.contains(QString::fromUtf8(chave)), chave);
    // A finished integration disables the button again until the next reading, so the same rows
    // can't be posted twice from one reading.
    QVERIFY(!janela.btnIntegrar->isEnabled());
    QCOMPARE(janela.ProgressBarIntegrar->value(), janela.ProgressBarIntegrar->maximum());

    // A new reading of the same file enables it again; the repeat is then asked about.
    QVERIFY(janela.CarregarFicheiro(fixture()));
    QVERIFY(janela.btnIntegrar->isEnabled());
    janela.SpinEditNint->setValue(900);
    // reset() clears the recorded questions, so first() below is the repeat question and not the
    // one asked earlier. mrNo declines the repeat.
    modalseam::reset();
    modalseam::scriptAnswer(mrNo);
    QVERIFY(!janela.btnIntegrarClick());
    QVERIFY(modalseam::asked().first().question.text.contains(QStringLiteral("já foi importado")));
    // A declined repeat writes nothing under the new number 900 in month 1.
    QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovNint >= 900 AND MovMes = 1")).toInt64(), 0);

    // Screenshots of four tab pages are saved only when the environment variable names an output
    // folder. Without it this block is skipped.
    const QString saida = qEnvironmentVariable("CALVINOR_TEST_OUT");
    if (!saida.isEmpty()) {
        QDir().mkpath(saida + QStringLiteral("/tst_formimportarefatura"));
        janela.resize(1000, 600);
        for (int p : {0, 2, 3, 4}) {
            janela.Paginas->setCurrentIndex(p);
            janela.grab().save(saida + QStringLiteral("/tst_formimportarefatura/pagina%1.png").arg(p));
        }
    }
}

// A refused reading names the file and the line, and leaves nothing to integrate.
void TstFormImportarEFatura::ficheiroMauNadaParaIntegrar_data()
{
    // Each row replaces the bytes "de" with "para" in a copy of the fixture, and gives the exact
    // error expected after the file name.
    QTest::addColumn<QByteArray>("de");
    QTest::addColumn<QByteArray>("para");
    QTest::addColumn<QString>("erro");
    // Both decimal-mark errors end with this shared explanation, appended after the quoted value.
    const QString marcas = QStringLiteral("não é um valor (\".\" separa os milhares em grupos de três algarismos e \",\" as casas decimais)");
    QTest::newRow("IVA em texto") << QByteArray("\"10,00 €\";\"0,00 €\";\"10,00 €\";\"Registado\";\"X\";\"\"\r\n")
                                  << QByteArray("\"10,00 €\";\"zero\";\"10,00 €\";\"Registado\";\"X\";\"\"\r\n")
                                  << QStringLiteral("Linha 8: o IVA \"zero\" não é um valor");
    QTest::newRow("ponto decimal") << QByteArray("\"123,00 €\"") << QByteArray("\"12.50\"") << "Linha 2: o total \"12.50\" " + marcas;
    QTest::newRow("pontos soltos") << QByteArray("\"61,50 €\"") << QByteArray("\"1.2.3\"") << "Linha 4: o total \"1.2.3\" " + marcas;
    QTest::newRow("três casas") << QByteArray("\"11,50 €\"") << QByteArray("\"100,005 €\"")
                                << QStringLiteral("Linha 4: o IVA \"100,005 €\" não é um valor (tem 3 casas decimais e um valor tem no máximo 2)");
}

// A good reading comes first, so the grid is full and the button is enabled. The bad reading that
// follows must empty the grid and disable the button.
void TstFormImportarEFatura::ficheiroMauNadaParaIntegrar()
{
    QFETCH(QByteArray, de);
    QFETCH(QByteArray, para);
    QFETCH(QString, erro);
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    // Both row counts are packed into one number. For example, 3 lines and 40 accounts give 3 ×
    // 100000 + 40 = 300040. This works while the accounts stay below 100000.
    auto contar = [] {
        return DM->DatabaseFirma.selectValue(QStringLiteral("SELECT (SELECT count(*) FROM PLA_MOV) * 100000 + (SELECT count(*) FROM PLA_GER)")).toInt64();
    };
    const qint64 antes = contar();
    TFormImportarEFatura janela;
    janela.FormShow();
    QVERIFY(janela.CarregarFicheiro(fixture()));
    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("mau.csv")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QFile bom(fixture());
    QVERIFY(bom.open(QIODevice::ReadOnly));
    const QByteArray texto = bom.readAll();
    // If "de" were absent, replace would leave the file unchanged and the reading would succeed.
    // This check makes sure the copy really differs from the fixture.
    QVERIFY(texto.contains(de));
    // QByteArray::replace changes every occurrence, working on a copy because texto is const.
    f.write(QByteArray(texto).replace(de, para));
    f.close();
    // mrOk closes the refusal message. Its text is checked next.
    modalseam::scriptAnswer(mrOk);
    QVERIFY(!janela.CarregarFicheiro(f.fileName()));
    // The message is the heading, a blank line (CRLF pairs), the full path of the refused file,
    // another blank line, and the error from the row.
    QCOMPARE(modalseam::asked().last().question.text,
             QStringLiteral("O ficheiro foi recusado e nada foi importado: \r\n\r\n") + f.fileName() + QStringLiteral("\r\n\r\n") + erro);
    QCOMPARE(janela.Modelo->rowCount(), 0);
    QVERIFY(!janela.btnIntegrar->isEnabled());
    // The counts match the ones taken before the window opened, so neither reading wrote a line or
    // an account.
    QCOMPARE(contar(), antes);
}

// An invalid QColor() means the cell has no colour of its own. Each case checks one column, so a
// colour meant for one column is also shown not to leak into the other.
void TstFormImportarEFatura::cores_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<QColor>("cor");
    // An NC document colours its type column, and its situation cell stays uncoloured.
    QTest::newRow("NC") << "NC" << "" << int(TFormImportarEFatura::ColTipo) << QColor(0xEE, 0xEC, 0xE5);
    QTest::newRow("NC situação") << "NC" << "" << int(TFormImportarEFatura::ColSituacao) << QColor();
    // Ignorado colours the situation cell only, and the type cell of that row stays uncoloured.
    QTest::newRow("Ignorado") << "FT" << "Ignorado" << int(TFormImportarEFatura::ColSituacao) << QColor(0xFB, 0x9B, 0x9B);
    QTest::newRow("Ignorado tipo") << "FT" << "Ignorado" << int(TFormImportarEFatura::ColTipo) << QColor();
    // Anulado takes the tooltip base colour from the current palette, not a fixed value.
    QTest::newRow("Anulado") << "FT" << "Anulado" << int(TFormImportarEFatura::ColSituacao)
                             << QToolTip::palette().color(QPalette::ToolTipBase);
}

// CorDaCelula is static and needs only the type and situation of a line, so no window or file is
// needed here.
void TstFormImportarEFatura::cores()
{
    QFETCH(QString, tipo);
    QFETCH(QString, situacao);
    QFETCH(int, coluna);
    QFETCH(QColor, cor);
    LinhaEFatura e;
    e.tipo = tipo;
    e.situacao = situacao;
    QCOMPARE(TFormImportarEFatura::CorDaCelula(e, coluna), cor);
}

QTEST_MAIN(TstFormImportarEFatura)
#include "tst_formimportarefatura.moc"
