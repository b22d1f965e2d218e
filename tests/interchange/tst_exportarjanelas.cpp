// The export windows offscreen on the sample company-year: names checked before anything is
// written, settings read and saved, the notice that leads to the SAF-T (PT) export.
#include "core/data/dmfixture.h"

#include "core/app/orvaneini.h"
#include "core/app/registo.h"
#include "core/mainwindow/comandos.h"
#include "core/mainwindow/idscomandos.h"
#include "interchange/formexportaratd.h"
#include "interchange/formexportardefir.h"
#include "interchange/formexportarsaft.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

namespace {

QByteArray lerFicheiro(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

modalseam::Question ultimaPergunta()
{
    const auto p = perguntas();
    return p.isEmpty() ? modalseam::Question() : p.last().question;
}

} // namespace

class TestExportarJanelas : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
    }
    void cleanup() { amb_.reset(); }

    void saftExtensaoErradaNaoEscreve();
    void saftLeEGuardaOFicheiro();
    void saftPastaInexistenteDizPorque();
    void defirExtensaoErradaNaoEscreve();
    void defirLeEGuardaAsChaves();
    void atdAbreOSaft();

private:
    std::unique_ptr<AmbienteDM> amb_;
    testsupport::TestOutputFolder saida_;
};

void TestExportarJanelas::saftExtensaoErradaNaoEscreve()
{
    TFormExportarSaft w;
    w.FormShow();
    const QString nome = saida_.filePath(QStringLiteral("SAF-T-PT.txt"));
    w.EditFileName->setText(nome);
    modalseam::scriptAnswer(mrOk);
    w.btnGravarClick();
    QCOMPARE(ultimaPergunta().text, QStringLiteral("O ficheiro a exportar tem de terminar em .XML"));
    QCOMPARE(ultimaPergunta().caption, QStringLiteral(" ATENÇÃO"));
    QVERIFY(!QFile::exists(nome));
    QVERIFY(w.btnGravar->isEnabled() && w.btnSair->isEnabled());
    QVERIFY(!AppID->Ini->ValueExists(IniSecSaft, KeyFicheiroSaft));
}

void TestExportarJanelas::saftLeEGuardaOFicheiro()
{
    TFormExportarSaft w;
    w.FormShow();
    QCOMPARE(w.EditFileName->text(), QDir(AppID->TempDir).filePath(QStringLiteral("SAF-T-PT.xml")));
    QCOMPARE(w.LabelAno->text(), QStringLiteral("Ano fiscal de 2019"));
    QCOMPARE(w.Regiao(), QStringLiteral("PT"));
    QCOMPARE(w.SpinEditIVAnor->value(), 23);

    const QString nome = saida_.filePath(QStringLiteral("SAF-T-PT-Madeira.XML"));
    AppID->Ini->WriteString(IniSecSaft, KeyFicheiroSaft, nome);
    w.FormShow();
    QCOMPARE(w.EditFileName->text(), nome);
    w.RadioIVA[1]->setChecked(true);
    w.SpinEditIVAnor->setValue(22);
    modalseam::scriptAnswer(mrOk);
    w.btnGravarClick();
    QVERIFY2(ultimaPergunta().text.startsWith(QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportados ")),
             qPrintable(ultimaPergunta().text + w.MemoNotas->lines().join(QLatin1Char('\n'))));
    QCOMPARE(ultimaPergunta().caption, QStringLiteral("Exportação SAF-T PT"));
    const QByteArray b = lerFicheiro(nome);
    QVERIFY(b.contains("<TaxCountryRegion>PT-MA</TaxCountryRegion>\r\n        <TaxCode>NOR</TaxCode>\r\n"
                       "        <Description>Normal</Description>\r\n        <TaxPercentage>22</TaxPercentage>"));
    QCOMPARE(AppID->Ini->ReadString(IniSecSaft, KeyFicheiroSaft, QString()), nome);

    w.show();
    QVERIFY(w.grab().save(saida_.filePath(QStringLiteral("janela_saft.png"))));
}

void TestExportarJanelas::saftPastaInexistenteDizPorque()
{
    TFormExportarSaft w;
    w.FormShow();
    w.EditFileName->setText(saida_.filePath(QStringLiteral("nao-existe/SAF-T-PT.xml")));
    modalseam::scriptAnswer(mrOk);
    w.btnGravarClick();
    QVERIFY2(ultimaPergunta().text.startsWith(QStringLiteral("Não foi possível exportar para o SAF-T PT\r\n\r\nMensagem de erro:\r\n\r\n"
                                                             "Não foi possível criar o ficheiro ")),
             qPrintable(ultimaPergunta().text));
    QVERIFY(!AppID->Ini->ValueExists(IniSecSaft, KeyFicheiroSaft));
    QVERIFY(w.btnGravar->isEnabled() && w.btnSair->isEnabled());
}

void TestExportarJanelas::defirExtensaoErradaNaoEscreve()
{
    TFormExportarDefir w;
    w.FormShow();
    w.EditPasta->setText(saida_.path());
    w.EditFicheiro->setText(QStringLiteral("DEFIR.txt"));
    modalseam::scriptAnswer(mrOk);
    w.btnGravarClick();
    QCOMPARE(ultimaPergunta().text, QStringLiteral("O ficheiro a exportar tem de terminar em .ASC"));
    QVERIFY(!QFile::exists(saida_.filePath(QStringLiteral("DEFIR.txt"))));
    QVERIFY(!AppID->Ini->ValueExists(IniSecDefir, QStringLiteral("Factor de conversão..........")));
}

void TestExportarJanelas::defirLeEGuardaAsChaves()
{
    OrvaneIni &ini = *AppID->Ini;
    ini.WriteInteger(IniSecDefir, QStringLiteral("Factor de conversão.........."), 100);
    ini.WriteInteger(IniSecDefir, QStringLiteral("Casas decimais..............."), 0);
    ini.WriteInteger(IniSecDefir, QStringLiteral("Separador (virgula).........."), 1);
    ini.WriteInteger(IniSecDefir, QStringLiteral("Tipo de plano................"), 2);
    ini.WriteBool(IniSecDefir, QStringLiteral("Usar caracteres oem.........."), true);
    ini.WriteString(IniSecDefir, QStringLiteral("Pasta de destino............."), saida_.path());
    TFormExportarDefir w;
    w.FormShow();
    QCOMPARE(w.SpinEditFactor->value(), 100);
    QCOMPARE(w.SpinEditDecimais->value(), 0);
    QCOMPARE(w.ComboBoxVirgula->currentIndex(), 1);
    QVERIFY(w.RadioTipoB[2]->isChecked());
    QVERIFY(w.CheckBoxDOS->isChecked());
    QVERIFY(!w.CheckBoxSNC->isChecked());
    QCOMPARE(w.EditPasta->text(), saida_.path());
    QCOMPARE(w.EditFicheiro->text(), QStringLiteral("DEFIR_999_2019.asc"));
    QCOMPARE(w.LabelAno->text(), QStringLiteral("Ano de 2019"));
    QCOMPARE(w.SpinEditMes->value(), 12);
    w.CheckBoxSNC->click();
    QCOMPARE(w.EditPasta->text(), AppID->TempDir);
    w.CheckBoxSNC->click();
    QCOMPARE(w.EditPasta->text(), saida_.path());

    w.SpinEditDecimais->setValue(2);
    w.RadioTipoB[0]->setChecked(true);
    modalseam::scriptAnswer(mrOk);
    w.btnGravarClick();
    QVERIFY2(ultimaPergunta().text.startsWith(QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportados ")),
             qPrintable(ultimaPergunta().text));
    const QByteArray b = lerFicheiro(saida_.filePath(QStringLiteral("DEFIR_999_2019.asc")));
    QVERIFY(b.startsWith("11;Caixa;57248.00;0.00\r\n"));
    QCOMPARE(ini.ReadInteger(IniSecDefir, QStringLiteral("Casas decimais..............."), -1), 2);
    QCOMPARE(ini.ReadInteger(IniSecDefir, QStringLiteral("Tipo de plano................"), -1), 0);
    QCOMPARE(ini.ReadInteger(IniSecDefir, QStringLiteral("Factor de conversão.........."), -1), 100);

    w.show();
    QVERIFY(w.grab().save(saida_.filePath(QStringLiteral("janela_defir.png"))));
}

void TestExportarJanelas::atdAbreOSaft()
{
    int aberturas = 0;
    Registo().RegistarJanela(QStringLiteral("FormExportarSaft"), [&aberturas](QWidget *) { return ++aberturas; });
    Comandos().Registar(QStringLiteral("teste"), {.id = Ids::ExportarSaft, .janela = QStringLiteral("FormExportarSaft")});
    TFormExportarATD w;
    w.show();
    QVERIFY(w.isVisible());
    w.btnExportarClick();
    QVERIFY(!w.isVisible());
    QCOMPARE(aberturas, 1);
    Registo().Limpar();
    Comandos().Esquecer(QStringLiteral("teste"));
    QVERIFY(w.grab().save(saida_.filePath(QStringLiteral("janela_atd.png"))));
}

QTEST_MAIN(TestExportarJanelas)
#include "tst_exportarjanelas.moc"
