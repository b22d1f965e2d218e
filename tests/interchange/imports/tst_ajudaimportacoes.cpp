// Every import and export window of journal lines has a help button, and it opens its section.
#include "core/data/dmfixture.h"
#include "interchange/imports/formexportarmov.h"
#include "interchange/imports/formimportarefatura.h"
#include "interchange/imports/formimportarmov.h"
#include "interchange/imports/formimportarmovap.h"
#include "interchange/saftfaturacao/formimportarsaftpt.h"
#include "ajudapedida.h"

#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

// A window made for the test, and its help button.
using Fabrica = std::function<std::pair<std::unique_ptr<QWidget>, QPushButton *>()>;
// Registers the factory type so it can be a QTest data column.
Q_DECLARE_METATYPE(Fabrica)

class TstAjudaImportacoes : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a window factory with the help topic its button must request. `de` takes
    // ownership of the new window in a unique_ptr and returns its btnAjuda with it. The window is
    // only built when ajuda calls the factory, after the example company is opened.
    void ajuda_data()
    {
        QTest::addColumn<Fabrica>("janela");
        QTest::addColumn<QString>("topico");
        const auto de = [](auto *j) { return std::pair<std::unique_ptr<QWidget>, QPushButton *>(j, j->btnAjuda); };
        QTest::newRow("e-Fatura") << Fabrica([de] { return de(new TFormImportarEFatura); }) << "Importar_Dumtaviro";
        QTest::newRow("SAF-T faturação") << Fabrica([de] { return de(new TFormImportarSaftPT); }) << "Importar_Dumtaviro";
        QTest::newRow("exportar movimentos") << Fabrica([de] { return de(new TFormExportarMov); }) << "Exportar_Movimentos";
        QTest::newRow("importar movimentos") << Fabrica([de] { return de(new TFormImportarMov); }) << "Exportar_Movimentos";
        QTest::newRow("colunas fixas") << Fabrica([de] { return de(new TFormImportarMovAP); }) << "Exportar_Movimentos";
    }
    // The button must have a parent and lie inside the window, and one click must record exactly
    // one topic. The unique_ptr deletes the window when the test returns.
    void ajuda()
    {
        QFETCH(Fabrica, janela);
        QFETCH(QString, topico);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        testsupport::AjudaPedida ajuda;
        auto [j, botao] = janela();
        QVERIFY(botao && botao->parentWidget());
        QVERIFY(j->isAncestorOf(botao));
        botao->click();
        QCOMPARE(ajuda.topicos, QStringList{topico});
    }
};

QTEST_MAIN(TstAjudaImportacoes)
#include "tst_ajudaimportacoes.moc"
