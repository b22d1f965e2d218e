// The map-definition editors' rules without widgets: the nine descriptors against the shipped
// schema, the account-list check, doubled codes, line rules, row colours and the recapitulative
// journal list.
#include "platform/db/db.h"
#include "reports/editores/editoresmapas.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using Linha = QMap<QString, QString>;

std::function<QString(const QString &)> de(const Linha &l)
{
    return [l](const QString &c) { return l.value(c); };
}

} // namespace

class TstEditoresMapasRegras : public QObject {
    Q_OBJECT
private slots:
    // Every column a descriptor names exists in its table of the common database as built.
    void descritoresContraEsquema()
    {
        QTemporaryDir dir;
        TDatabase db(dir.filePath(QStringLiteral("c.abs")));
        db.open(true);
        QFile f(QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("System/Data/comum_schema.sql")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        db.execSQL(QString::fromUtf8(f.readAll()));
        QCOMPARE(DescritoresEditoresMapas().size(), 9);
        for (const DescritorEditorMapa &d : DescritoresEditoresMapas()) {
            QStringList usadas = d.chave + d.colunasGrelha + d.listas + d.listasAnoAnterior;
            if (!d.colunaTotal.isEmpty())
                usadas << d.colunaTotal;
            if (!d.colunaDiferente.isEmpty())
                usadas << d.colunaDiferente;
            for (const QString &c : usadas) {
                TQuery q(&db);
                q.setSQL(QStringLiteral("SELECT \"%1\" FROM %2 LIMIT 0").arg(c, d.tabela));
                try {
                    q.open();
                } catch (const EDatabaseError &e) {
                    QFAIL(qPrintable(d.membro + ": " + e.message()));
                }
            }
            QCOMPARE(d.listas.size(), 4);
            QVERIFY(d.listasAnoAnterior.isEmpty() || d.listasAnoAnterior.size() == 4);
            QCOMPARE(DescritorEditorMapaDe(d.membro), &d);
        }
    }

    void verificarContas_data()
    {
        QTest::addColumn<QStringList>("listas");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("texto");
        const QString cab = QStringLiteral("Contas não existentes :\r\n");
        QTest::newRow("todas existem") << QStringList{"2432\r\n2433", "", "", ""} << 0 << QString();
        QTest::newRow("linha vazia saltada, falta uma")
            << QStringList{"2432\r\n\r\n9999", "", "", ""} << 0 << cab + "\r\n      9999";
        QTest::newRow("a mesma em falta nas listas 1 e 3")
            << QStringList{"9999", "", "9999", ""} << 0 << cab + "\r\n      9999\r\n      9999";
        QTest::newRow("só a lista pedida") << QStringList{"9999", "8888", "", ""} << 2 << cab + "\r\n      8888";
        QTest::newRow("branco antes do código") << QStringList{" 2432", "", "", ""} << 1 << cab + "\r\n       2432";
        QTest::newRow("fins de linha LF e CR") << QStringList{"9999\n2432\r8888", "", "", ""} << 0
                                               << cab + "\r\n      9999\r\n      8888";
    }
    void verificarContas()
    {
        QFETCH(QStringList, listas);
        QFETCH(int, numero);
        QFETCH(QString, texto);
        const auto procurar = [](const QString &c, QString *d) {
            *d = QStringLiteral("Conta ") + c;
            return c == QLatin1String("2432") || c == QLatin1String("2433");
        };
        QCOMPARE(VerificarContasListas(listas, numero, procurar), texto);
    }
    void detalhesDasContas()
    {
        QStringList detalhes{"velho"};
        const auto procurar = [](const QString &c, QString *d) {
            *d = QStringLiteral("IVA dedutível");
            return c != QLatin1String("9");
        };
        VerificarContasListas({"2432", "9", "24331", ""}, 0, procurar, &detalhes);
        QCOMPARE(detalhes, QStringList({"2432     IVA dedutível", "24331    IVA dedutível"}));
        VerificarContasListas({"2432", "", "", ""}, 1, procurar, &detalhes);
        QVERIFY(detalhes.isEmpty());
    }

    void codigoRepetido_data()
    {
        QTest::addColumn<QStringList>("listas");
        QTest::addColumn<QString>("texto");
        QTest::newRow("nenhum") << QStringList{"211\r\n2111", "211", "", ""} << QString();
        QTest::newRow("repetido na mesma lista")
            << QStringList{"211\r\n2111\r\n211", "", "", ""}
            << QStringLiteral("O código 211 está repetido na lista \"Contas a somar - Devedoras\".");
        QTest::newRow("em listas diferentes não") << QStringList{"211", "211", "211", ""} << QString();
        QTest::newRow("na quarta lista") << QStringList{"", "", "", "7\n7"}
                                         << QStringLiteral("O código 7 está repetido na lista \"Contas a subtrair - Credoras\".");
        QTest::newRow("linhas vazias não contam") << QStringList{"\r\n\r\n211", "", "", ""} << QString();
    }
    void codigoRepetido()
    {
        QFETCH(QStringList, listas);
        QFETCH(QString, texto);
        const DescritorEditorMapa &d = *DescritorEditorMapaDe(QStringLiteral("IvaMes"));
        QStringList nomes;
        for (int i = 0; i < 4; ++i)
            nomes << NomeDaLista(d, i);
        QCOMPARE(CodigoRepetido(listas, nomes), texto);
    }

    void listaComCRLF()
    {
        QCOMPARE(ListaComCRLF(QStringLiteral("211\n2111\r211x\r\n")), QStringLiteral("211\r\n2111\r\n211x\r\n"));
    }

    void regras_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<Linha>("linha");
        QTest::addColumn<QString>("listas");   // "1111": lists 1 to 4 enabled
        QTest::addColumn<QString>("escolher"); // picker buttons 31 to 34
        QTest::addColumn<bool>("caixa");
        QTest::addColumn<bool>("anterior");
        QTest::newRow("BalCon C") << "BalCon" << Linha{{"BC_Total", "C"}} << "1111" << "1100" << true << false;
        QTest::newRow("BalCon C ano anterior diferente")
            << "BalCon" << Linha{{"BC_Total", "C"}, {"BC_Diferente_1", "1"}} << "1111" << "1100" << true << true;
        QTest::newRow("BalCon T") << "BalCon" << Linha{{"BC_Total", "T"}, {"BC_Diferente_1", "1"}} << "0000" << "0000"
                                  << false << false;
        QTest::newRow("Fluxos C") << "Fluxos" << Linha{{"FC_Total", "C"}} << "1111" << "1111" << true << false;
        QTest::newRow("DemNat A") << "DemNat" << Linha{{"DN_Total", "A"}} << "0000" << "0000" << false << false;
        QTest::newRow("BalA04 AB") << "BalA04" << Linha{{"A4_PedeAB", "1"}, {"A4_PedeAA", "0"}} << "1100" << "1100"
                                   << false << false;
        QTest::newRow("BalA04 AA") << "BalA04" << Linha{{"A4_PedeAB", "0"}, {"A4_PedeAA", "1"}} << "0011" << "0011"
                                   << false << false;
        QTest::newRow("DemA03 A0122") << "DemA03" << Linha{{"A3_Quadro", "A0122"}} << "0000" << "0000" << false << false;
        QTest::newRow("DemA03 sem quadro") << "DemA03" << Linha{{"A3_Quadro", ""}} << "0000" << "0000" << false << false;
        QTest::newRow("DemA03 A0101") << "DemA03" << Linha{{"A3_Quadro", "A0101"}} << "1111" << "1100" << false << false;
        QTest::newRow("IvaMes") << "IvaMes" << Linha{} << "1111" << "1100" << false << false;
        QTest::newRow("DemI05") << "DemI05" << Linha{} << "1111" << "1100" << false << false;
    }
    void regras()
    {
        QFETCH(QString, membro);
        QFETCH(Linha, linha);
        QFETCH(QString, listas);
        QFETCH(QString, escolher);
        QFETCH(bool, caixa);
        QFETCH(bool, anterior);
        const RegrasLinhaMapa r = RegrasDaLinha(*DescritorEditorMapaDe(membro), de(linha));
        QString l, e;
        for (int i = 0; i < 4; ++i) {
            l += r.listas[i] ? '1' : '0';
            e += r.escolher[i] ? '1' : '0';
        }
        QCOMPARE(l, listas);
        QCOMPARE(e, escolher);
        QCOMPARE(r.caixaAnoAnterior, caixa);
        QCOMPARE(r.listasAnoAnterior, anterior);
    }

    void estilos_data()
    {
        QTest::addColumn<QString>("membro");
        QTest::addColumn<Linha>("linha");
        QTest::addColumn<QString>("estilo"); // "n" bold, "i" italic, then text and background colours
        const QString destacado = QColor(248, 244, 240).name();
        QTest::newRow("BalCon T") << "BalCon" << Linha{{"BC_Total", "T"}} << "n - " + destacado;
        QTest::newRow("BalCon C") << "BalCon" << Linha{{"BC_Total", "C"}} << " - -";
        QTest::newRow("BalA04 G") << "BalA04" << Linha{{"A4_Total", "G"}} << "n - " + destacado;
        QTest::newRow("Fluxos T") << "Fluxos" << Linha{{"FC_Total", "T"}} << "n - " + destacado;
        QTest::newRow("Fluxos A") << "Fluxos" << Linha{{"FC_Total", "A"}} << "i - " + destacado;
        QTest::newRow("Fluxos C") << "Fluxos" << Linha{{"FC_Total", "C"}} << " - -";
        QTest::newRow("DemFun A") << "DemFun" << Linha{{"DF_Total", "A"}} << "i #c0c0c0 -";
        QTest::newRow("DemA03 vazio") << "DemA03" << Linha{{"A3_Quadro", ""}} << "n - " + destacado;
        QTest::newRow("DemA03 A0122") << "DemA03" << Linha{{"A3_Quadro", "A0122"}} << "i #808080 -";
        QTest::newRow("DemNat") << "DemNat" << Linha{{"DN_Total", "A"}} << " - -";
    }
    void estilos()
    {
        QFETCH(QString, membro);
        QFETCH(Linha, linha);
        QFETCH(QString, estilo);
        const EstiloLinhaMapa e = EstiloDaLinha(*DescritorEditorMapaDe(membro), de(linha));
        const QString obtido = QString(e.negrito ? "n" : "") + (e.italico ? "i" : "") + ' '
            + (e.texto.isValid() ? e.texto.name() : "-") + ' ' + (e.fundo.isValid() ? e.fundo.name() : "-");
        QCOMPARE(obtido, estilo);
    }

    void diariosRecap_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceite");
        QTest::addColumn<QString>("resultado");
        QTest::newRow("vazio") << "" << true << "";
        QTest::newRow("brancos e linhas vazias") << " 10 \n\n20\r\n" << true << "10\r\n20";
        QTest::newRow("12a") << "10\r\n12a" << false << "\"12a\"";
        QTest::newRow("zero") << "0" << false << "\"0\"";
        QTest::newRow("cem") << "100" << false << "\"100\"";
        QTest::newRow("99") << "99" << true << "99";
    }
    void diariosRecap()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceite);
        QFETCH(QString, resultado);
        QString normalizado, erro;
        QCOMPARE(NormalizarDiariosRecap(texto, &normalizado, &erro), aceite);
        if (aceite)
            QCOMPARE(normalizado, resultado);
        else
            QVERIFY2(erro.startsWith(resultado), qPrintable(erro));
    }
};

QTEST_GUILESS_MAIN(TstEditoresMapasRegras)
#include "tst_editoresmapasregras.moc"
