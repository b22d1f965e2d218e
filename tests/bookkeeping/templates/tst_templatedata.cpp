// The data of the generated template databases: charts, taxonomies, code tables and the sample
// company 999, read straight from the built files.
#include "base_modelos.h"

#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "platform/db/db.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *const Comum = "Std_SNC_DbFirmas.abs";
const char *const Firma000 = "Std_SNC_Firma000.abs";
const char *const Firma999 = "Std_SNC_Firma999.abs";
const char *const planoGeral[] = {"PLA_GER", "Pla"};
const char *const planoAnalitico[] = {"PLA_ANA", "Ana"};
const char *const planoCustos[] = {"PLA_CUS", "Cus"};

struct Conta {
    QString codigo;
    QString tipo;
};

QList<Conta> contas(const TemplateDb &db, const QString &tabela, const QString &pre)
{
    QList<Conta> out;
    const auto rs = db.rows(QStringLiteral("SELECT %1Con, %1Tip FROM %2 ORDER BY %1Con").arg(pre, tabela));
    for (const QVariantList &r : rs)
        out.append({r.at(0).toString(), r.at(1).toString()});
    return out;
}

QString somaSlots(const QString &pre)
{
    QStringList s;
    for (int n = 0; n < 16; ++n)
        s << QStringLiteral("abs(%1DEB%2) + abs(%1CRE%2)").arg(pre.toUpper()).arg(n);
    return s.join(QStringLiteral(" + "));
}

QString listaSlots(const QString &pre)
{
    QStringList s;
    for (int n = 0; n < 16; ++n)
        s << QStringLiteral("%1DEB%2, %1CRE%2").arg(pre.toUpper()).arg(n);
    return s.join(QStringLiteral(", "));
}

// Customer and supplier roots are summary accounts before any party account opens beneath them.
bool raizDeTerceiros(const QString &codigo)
{
    return codigo.startsWith(QLatin1String("211")) || codigo.startsWith(QLatin1String("221"));
}

// The VAT family an entry type's counterpart calls for; empty when the VAT code excludes that
// expense's VAT from deduction, "?" when no rule applies.
QString familiaIva(const QString &contrapartida)
{
    static const struct {
        const char *prefixo;
        const char *familia;
    } regras[] = {
        {"717", "24341"}, // sales returns: regularisation in the company's favour
        {"7", "2433"},
        {"317", "24342"}, // purchase returns: regularisation in the State's favour
        {"31", "24321"},
        {"43", "24322"}, {"44", "24322"}, {"45", "24322"},
        {"6251", ""}, {"6252", ""}, {"6266", ""}, // travel, lodging, tolls, representation
        {"6", "24323"},
    };
    for (const auto &r : regras)
        if (contrapartida.startsWith(QLatin1String(r.prefixo)))
            return QString::fromLatin1(r.familia);
    return QStringLiteral("?");
}

// The rate a VAT account of six characters stands for: region by its fifth character (output
// VAT 1 to 3, deductible VAT 1 to 3 mainland, 4 Madeira, 5 Azores), level by its sixth.
qint64 taxaDaConta(const QString &contaIva)
{
    static const qint64 taxas[3][3] = {{6, 13, 23}, {4, 12, 22}, {4, 9, 16}};
    if (contaIva.size() != 6)
        return -1;
    int regiao = contaIva.at(4).digitValue();
    if (contaIva.startsWith(QLatin1String("2432")))
        regiao = regiao <= 3 ? 1 : regiao - 2;
    const int nivel = contaIva.at(5).digitValue();
    if (regiao < 1 || regiao > 3 || nivel < 1 || nivel > 3)
        return -1;
    return taxas[regiao - 1][nivel - 1];
}

// A name within the 50 characters of PlaDes stands for the official one when it keeps every word
// in order, whole or cut short with a full stop, or as the initials of several words ("AFT");
// only contracted articles and a closing remark in brackets may go.
bool abreviaturaFiel(const QString &nome, const QString &oficial)
{
    static const QStringList pequenas = QStringLiteral("da das do dos na nas no nos").split(QLatin1Char(' '));
    const QStringList n = nome.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList o = oficial.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype i = 0, j = 0;
    while (j < o.size()) {
        const QString t = i < n.size() ? n.at(i) : QString();
        if (!t.isEmpty() && t.compare(o.at(j), Qt::CaseInsensitive) == 0) {
            ++i, ++j;
            continue;
        }
        if (t.size() > 2 && t.endsWith(QLatin1Char('.')) && o.at(j).startsWith(t.chopped(1), Qt::CaseInsensitive)) {
            ++i, ++j;
            continue;
        }
        if (t.size() >= 2 && t == t.toUpper() && j + t.size() <= o.size()) {
            QString iniciais;
            for (qsizetype k = j; k < j + t.size(); ++k)
                iniciais += o.at(k).at(0).toUpper();
            if (iniciais == t) {
                ++i, j += t.size();
                continue;
            }
        }
        if (pequenas.contains(o.at(j)))
            ++j;
        else if (t.isEmpty() && o.at(j).startsWith(QLatin1Char('(')))
            return true;
        else
            return false;
    }
    return i == n.size();
}

// Half up to whole cents, in 1/10000.
qint64 centimos(qint64 numerador, qint64 denominador)
{
    return (2 * numerador + denominador) / (2 * denominador) * 100;
}

} // namespace

class TstTemplateData : public QObject {
    Q_OBJECT

private:
    void planos_data()
    {
        QTest::addColumn<QString>("ficheiro");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("prefixo");
        QTest::addColumn<QString>("primeiros"); // first characters allowed; empty: any but 0 and 9
        QTest::newRow("SNC") << Firma000 << "PLA_GER" << "Pla" << "";
        QTest::newRow("Angola") << Firma000 << "PLA_GER_AO" << "Pla" << "";
        QTest::newRow("Moçambique") << Firma000 << "PLA_GER_MZ" << "Pla" << "";
        QTest::newRow("analítico") << Firma000 << "PLA_ANA" << "Ana" << "9";
        QTest::newRow("centros de custo") << Firma000 << "PLA_CUS" << "Cus" << "0";
        QTest::newRow("999 geral") << Firma999 << "PLA_GER" << "Pla" << "";
        QTest::newRow("999 analítico") << Firma999 << "PLA_ANA" << "Ana" << "9";
        QTest::newRow("999 centros de custo") << Firma999 << "PLA_CUS" << "Cus" << "0";
    }

private slots:
    void templatesAreBuilt_data()
    {
        QTest::addColumn<QString>("ficheiro");
        QTest::newRow("comum") << Comum;
        QTest::newRow("firma 000") << Firma000;
        QTest::newRow("firma 999") << Firma999;
    }
    void templatesAreBuilt()
    {
        QFETCH(QString, ficheiro);
        TemplateDb db(TemplateDb::template_(ficheiro));
        QVERIFY2(db.error().isEmpty(), qPrintable(db.error()));
    }

    void kindMatchesCodeAndChildren_data() { planos_data(); }
    void kindMatchesCodeAndChildren()
    {
        QFETCH(QString, ficheiro);
        QFETCH(QString, tabela);
        QFETCH(QString, prefixo);
        QFETCH(QString, primeiros);
        TemplateDb db(TemplateDb::template_(ficheiro));
        const QList<Conta> cs = contas(db, tabela, prefixo);
        QVERIFY(!cs.isEmpty());
        QStringList erros;
        for (int i = 0; i < cs.size(); ++i) {
            const QString &c = cs[i].codigo;
            const bool temFilhos = i + 1 < cs.size() && cs[i + 1].codigo.startsWith(c);
            QString esperado;
            if (c.size() == 1 && primeiros.isEmpty())
                esperado = QStringLiteral("C");
            else if (c.size() == 2)
                esperado = QStringLiteral("R");
            else if (c.size() >= 3)
                esperado = temFilhos || (cs[i].tipo == QLatin1String("I") && raizDeTerceiros(c) && prefixo == QLatin1String("Pla"))
                    ? QStringLiteral("I") : QStringLiteral("M");
            if (cs[i].tipo != esperado)
                erros << c + QLatin1Char('=') + cs[i].tipo;
            const QChar p = c.at(0);
            if (primeiros.isEmpty() ? (p == QLatin1Char('0') || p == QLatin1Char('9')) : !primeiros.contains(p))
                erros << c + QStringLiteral(" (primeiro carácter)");
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char(' '))));
    }

    void ancestorsOfMovementAccountsExist_data() { planos_data(); }
    void ancestorsOfMovementAccountsExist()
    {
        QFETCH(QString, ficheiro);
        QFETCH(QString, tabela);
        QFETCH(QString, prefixo);
        TemplateDb db(TemplateDb::template_(ficheiro));
        QHash<QString, QString> tipos;
        for (const Conta &c : contas(db, tabela, prefixo))
            tipos.insert(c.codigo, c.tipo);
        const int menor = prefixo == QLatin1String("Pla") ? 1 : 2; // no classes outside the general chart
        QStringList erros;
        for (auto it = tipos.cbegin(); it != tipos.cend(); ++it) {
            if (it.value() != QLatin1String("M"))
                continue;
            for (int n = menor; n < it.key().size(); ++n) {
                const QString pai = it.key().left(n);
                if (!tipos.contains(pai) || tipos.value(pai) == QLatin1String("M"))
                    erros << it.key() + QStringLiteral(" sem ") + pai;
            }
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char(' '))));
    }

    // Official accounts carry their official name, or a faithful short form of it.
    void officialAccountsKeepTheirNames()
    {
        QFile f(testsupport::fixturesDir() + QStringLiteral("/templates/snc_nomes_oficiais.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        QHash<QString, QString> oficiais;
        for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!linha.startsWith(QLatin1Char('#')))
                oficiais.insert(linha.section(QLatin1Char(';'), 0, 0), linha.section(QLatin1Char(';'), 1));
        QVERIFY(oficiais.size() > 450);
        TemplateDb db(TemplateDb::template_(Firma000));
        QStringList erros;
        int vistos = 0;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT PlaCon, PlaDes FROM PLA_GER"))) {
            const auto it = oficiais.constFind(r.at(0).toString());
            if (it == oficiais.cend())
                continue;
            ++vistos;
            if (!abreviaturaFiel(r.at(1).toString(), *it))
                erros << r.at(0).toString() + QStringLiteral(" \"") + r.at(1).toString() + QLatin1Char('"');
        }
        QCOMPARE(vistos, int(oficiais.size()));
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char(' '))));
    }

    // The engine does not hold text to the declared widths; the program's fields do.
    void textsFitTheirColumns_data()
    {
        QTest::addColumn<QString>("ficheiro");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("largura");
        QTest::newRow("MovDes") << Firma999 << "PLA_MOV" << "MovDes" << 30;
        QTest::newRow("MovContrib") << Firma999 << "PLA_MOV" << "MovContrib" << 15;
        QTest::newRow("PlaDes 999") << Firma999 << "PLA_GER" << "PlaDes" << 50;
        QTest::newRow("PlaContrib 999") << Firma999 << "PLA_GER" << "PlaContrib" << 12;
        QTest::newRow("PlaLocal 999") << Firma999 << "PLA_GER" << "PlaLocal" << 42;
        for (const char *t : {"PLA_GER", "PLA_GER_AO", "PLA_GER_MZ"})
            QTest::addRow("PlaDes %s", t) << Firma000 << t << "PlaDes" << 50;
        QTest::newRow("AnaDes") << Firma000 << "PLA_ANA" << "AnaDes" << 50;
        QTest::newRow("CusDes") << Firma000 << "PLA_CUS" << "CusDes" << 50;
        QTest::newRow("LanDescri") << Comum << "Tab_Lanca" << "LanDescri" << 30;
        QTest::newRow("LanComent") << Comum << "Tab_Lanca" << "LanComent" << 30;
        QTest::newRow("DiaDes") << Comum << "Tab_Diarios" << "DiaDes" << 30;
        QTest::newRow("PaisNome") << Comum << "Tab_Paises" << "PaisNome" << 40;
        QTest::newRow("FirNome") << Comum << "Firmas" << "FirNome" << 50;
    }
    void textsFitTheirColumns()
    {
        QFETCH(QString, ficheiro);
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(int, largura);
        TemplateDb db(TemplateDb::template_(ficheiro));
        QStringList longos;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE length(%1) > %3")
                                                 .arg(coluna, tabela).arg(largura)))
            longos << r.at(0).toString();
        QVERIFY2(longos.isEmpty(), qPrintable(longos.join(QStringLiteral(" | "))));
    }

    void templateTotalsAreZero_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("prefixo");
        for (const char *t : {"PLA_GER", "PLA_GER_AO", "PLA_GER_MZ"})
            QTest::newRow(t) << t << "Pla";
        QTest::newRow("PLA_ANA") << "PLA_ANA" << "Ana";
        QTest::newRow("PLA_CUS") << "PLA_CUS" << "Cus";
    }
    void templateTotalsAreZero()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, prefixo);
        TemplateDb db(TemplateDb::template_(Firma000));
        const QVariant v = db.value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 <> 0 OR (%2) IS NULL")
                                        .arg(tabela, somaSlots(prefixo)));
        QCOMPARE(v.toLongLong(), 0);
    }

    // Accounts the program's own defaults and windows name, with the kind they need.
    void chartHoldsTheNamedAccounts_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("tipo");
        for (const char *c : {"811", "818", "8121", "111", "721", "2436", "2437", "243111", "243112", "243113",
                              "243233", "243313", "243341", "243342", "2433431", "2433432", "2433433", "24341", "24342",
                              "71111", "71112", "71113", "71114", "71124", "71134", "71711", "71712", "71713", "71714", "31243", "31245",
                              "31713", "31714", "62264", "62266", "62511", "62681", "62683"})
            QTest::newRow(c) << c << "M";
        for (const char *c : {"81", "89", "21", "22"})
            QTest::newRow(c) << c << "R";
        for (const char *c : {"211", "2111", "21111", "21112", "21113", "221", "2211", "22111", "2432", "2433", "24334", "243343"})
            QTest::newRow(c) << c << "I";
    }
    void chartHoldsTheNamedAccounts()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, tipo);
        TemplateDb db(TemplateDb::template_(Firma000));
        QCOMPARE(db.value(QStringLiteral("SELECT PlaTip FROM PLA_GER WHERE PlaCon = '%1'").arg(codigo)).toString(), tipo);
    }

    void entryTypeAccountsAreMovementAccounts()
    {
        TemplateDb comum(TemplateDb::template_(Comum));
        TemplateDb firma(TemplateDb::template_(Firma000));
        QSet<QString> movimento;
        for (const Conta &c : contas(firma, QStringLiteral("PLA_GER"), QStringLiteral("Pla")))
            if (c.tipo == QLatin1String("M"))
                movimento.insert(c.codigo);
        const auto rs = comum.rows(QStringLiteral(
            "SELECT LanCodigo, LanConta1, LanConta2, LanConta3, LanConta4, LanContaIva1, LanContaIva2, "
            "LanContaIva3, LanAuto, LanPerIva1 FROM Tab_Lanca"));
        QVERIFY(rs.size() > 20);
        QStringList erros;
        QSet<qint64> taxas;
        for (const QVariantList &r : rs) {
            for (int i = 1; i <= 7; ++i) {
                const QString conta = r.at(i).toString();
                if (!conta.isEmpty() && !movimento.contains(conta))
                    erros << r.at(0).toString() + QLatin1Char(':') + conta;
            }
            if (r.at(8).toLongLong() != 0 && r.at(1).toString().isEmpty())
                erros << r.at(0).toString() + QStringLiteral(" automático sem contrapartida");
            if (r.at(9).toLongLong() != 0) {
                taxas.insert(r.at(9).toLongLong());
                if (r.at(5).toString().isEmpty())
                    erros << r.at(0).toString() + QStringLiteral(" com taxa e sem conta de IVA");
            }
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char(' '))));
        // Mainland, Madeira and Azores rates in force.
        const QSet<qint64> emVigor{6, 13, 23, 4, 12, 22, 9, 16};
        QCOMPARE(taxas, emVigor);
    }

    // Output VAT for sales, deductible VAT of the purchase's kind (inventories, investments, other
    // goods and services, or the region's) for purchases, the regularisation accounts for returns,
    // the rate the VAT account stands for, and no VAT split where it is not deductible.
    void entryTypeVatFitsTheOperation()
    {
        TemplateDb comum(TemplateDb::template_(Comum));
        const auto rs = comum.rows(QStringLiteral(
            "SELECT LanCodigo, LanConta1, LanPerIva1, LanContaIva1 FROM Tab_Lanca WHERE LanAuto ORDER BY 1"));
        QVERIFY(rs.size() > 20);
        QStringList erros;
        for (const QVariantList &r : rs) {
            const QString tipo = r.at(0).toString();
            const QString conta = r.at(1).toString();
            const qint64 taxa = r.at(2).toLongLong();
            const QString iva = r.at(3).toString();
            const QString familia = familiaIva(conta);
            if (familia.isEmpty()) {
                if (taxa != 0 || !iva.isEmpty())
                    erros << tipo + QStringLiteral(": IVA não dedutível em ") + iva;
                continue;
            }
            if (taxa == 0)
                continue;
            bool certa = iva.startsWith(familia);
            if (familia == QLatin1String("2433"))
                certa = certa && iva.size() == 6;
            else if (familia.startsWith(QLatin1String("2432")))
                certa = certa || iva.startsWith(QLatin1String("24324")) || iva.startsWith(QLatin1String("24325"));
            if (!certa)
                erros << tipo + QLatin1Char(':') + conta + QStringLiteral(" com ") + iva;
            else if (iva.size() == 6 && taxaDaConta(iva) != taxa)
                erros << tipo + QStringLiteral(": taxa ") + QString::number(taxa) + QStringLiteral(" em ") + iva;
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char(' '))));
    }

    void taxonomyTablesAreComplete_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<int>("codigos");
        QTest::addColumn<int>("largura");
        QTest::newRow("S") << "Taxonomias_S" << 647 << 206;
        QTest::newRow("M") << "Taxonomias_M" << 334 << 175;
    }
    void taxonomyTablesAreComplete()
    {
        QFETCH(QString, tabela);
        QFETCH(int, codigos);
        QFETCH(int, largura);
        TemplateDb db(TemplateDb::template_(Firma000));
        const auto r = db.rows(QStringLiteral(
            "SELECT count(*), count(DISTINCT Taxonomia), min(Taxonomia), max(Taxonomia), "
            "sum(Conta IS NULL OR Conta = ''), max(length(Descrição)), sum(Descrição IS NULL) FROM %1").arg(tabela));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].at(0).toInt(), codigos);
        QCOMPARE(r[0].at(1).toInt(), codigos);
        QCOMPARE(r[0].at(2).toInt(), 1);
        QCOMPARE(r[0].at(3).toInt(), codigos);
        QCOMPARE(r[0].at(4).toInt(), 0);
        QVERIFY(r[0].at(5).toInt() <= largura);
        QCOMPARE(r[0].at(6).toInt(), 0);
    }

    // The codes stored are those the assignment gives for framework M: the longest prefix of two
    // or more characters found as a Conta, the first code of that Conta.
    void taxonomyCodesAreTheAssignment_data()
    {
        QTest::addColumn<QString>("ficheiro");
        QTest::newRow("000") << Firma000;
        QTest::newRow("999") << Firma999;
    }
    void taxonomyCodesAreTheAssignment()
    {
        QFETCH(QString, ficheiro);
        TemplateDb db(TemplateDb::template_(ficheiro));
        QHash<QString, qint64> primeiro;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT Conta, Taxonomia FROM Taxonomias_M ORDER BY Taxonomia")))
            if (!primeiro.contains(r.at(0).toString()))
                primeiro.insert(r.at(0).toString(), r.at(1).toLongLong());
        QStringList erros;
        int comCodigo = 0;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT PlaCon, PlaTaxoType, PlaTaxoCode FROM PLA_GER"))) {
            QString chave = r.at(0).toString();
            qint64 esperado = 0;
            for (; chave.size() > 1; chave.chop(1))
                if (primeiro.contains(chave)) {
                    esperado = primeiro.value(chave);
                    break;
                }
            if (r.at(1).toString() != QLatin1String("M") || r.at(2).toLongLong() != esperado)
                erros << r.at(0).toString();
            comCodigo += esperado != 0;
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char(' '))));
        QVERIFY(comCodigo > 400);
    }

    void countriesAreIsoWithTodaysUnion()
    {
        TemplateDb db(TemplateDb::template_(Comum));
        const auto r = db.rows(QStringLiteral(
            "SELECT count(*), count(DISTINCT PaisSigla), count(DISTINCT PaisSigla3), count(DISTINCT PaisCodigo), "
            "sum(length(PaisCodigo) <> 3), sum(PaisNome IS NULL OR PaisNome = '') FROM Tab_Paises"));
        QCOMPARE(r[0].at(0).toInt(), 249);
        QCOMPARE(r[0].at(1).toInt(), 249);
        QCOMPARE(r[0].at(2).toInt(), 249);
        QCOMPARE(r[0].at(3).toInt(), 249);
        QCOMPARE(r[0].at(4).toInt(), 0);
        QCOMPARE(r[0].at(5).toInt(), 0);
        QStringList ue;
        for (const QVariantList &p : db.rows(QStringLiteral("SELECT PaisSigla FROM Tab_Paises WHERE PaisIsCEE ORDER BY 1")))
            ue << p.at(0).toString();
        QCOMPARE(ue.join(QLatin1Char(' ')),
                 QStringLiteral("AT BE BG CY CZ DE DK EE ES FI FR GR HR HU IE IT LT LU LV MT NL PL PT RO SE SI SK"));
        QCOMPARE(db.value(QStringLiteral("SELECT PaisNome FROM Tab_Paises WHERE PaisSigla = 'PT'")).toString(),
                 QStringLiteral("Portugal"));
    }

    void journalsHoldTheYearEndJournals()
    {
        TemplateDb db(TemplateDb::template_(Comum));
        const auto r = db.rows(QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios WHERE DiaCod IN (30, 81, 82, 83) ORDER BY 1"));
        QCOMPARE(r.size(), 4);
        QCOMPARE(r[1].at(1).toString(), QStringLiteral("Apuramento de Resultados (A)"));
        QCOMPARE(r[2].at(1).toString(), QStringLiteral("Regularizações do período (R)"));
        QCOMPARE(r[3].at(1).toString(), QStringLiteral("Movimentos de ajustamento (J)"));
    }

    void sampleDocumentsAndTrialBalanceBalance()
    {
        TemplateDb db(TemplateDb::template_(Firma999));
        QCOMPARE(db.value(QStringLiteral(
                     "SELECT count(*) FROM (SELECT MovMes, MovNint FROM PLA_MOV GROUP BY 1, 2 "
                     "HAVING sum(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) <> 0)")).toLongLong(), 0);
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovValor <= 0 OR MovErro OR MovMes NOT BETWEEN 0 AND 14")).toLongLong(), 0);
        for (int n = 0; n < 16; ++n) {
            const auto r = db.rows(QStringLiteral("SELECT sum(PLADEB%1), sum(PLACRE%1) FROM PLA_GER WHERE PlaTip = 'C'").arg(n));
            QVERIFY2(r[0].at(0) == r[0].at(1), qPrintable(QStringLiteral("período %1").arg(n)));
        }
        QVERIFY(db.value(QStringLiteral("SELECT count(DISTINCT MovMes) FROM PLA_MOV")).toInt() == 15);
    }

    // Every sample document typed with a VAT entry type splits counterpart and VAT as the automatic
    // counterpart would split their sum: the rate's share, half of it when only half is deductible.
    void sampleVatMatchesBasesAndRates()
    {
        TemplateDb comum(TemplateDb::template_(Comum));
        TemplateDb firma(TemplateDb::template_(Firma999));
        struct Tipo {
            QString conta, contaIva;
            qint64 taxa;
            bool metade;
        };
        QHash<qint64, Tipo> tipos;
        for (const QVariantList &r : comum.rows(QStringLiteral(
                 "SELECT LanCodigo, LanConta1, LanContaIva1, LanPerIva1, LanIva50 FROM Tab_Lanca "
                 "WHERE LanAuto AND LanPerIva1 <> 0")))
            tipos.insert(r.at(0).toLongLong(), {r.at(1).toString(), r.at(2).toString(), r.at(3).toLongLong(), r.at(4).toLongLong() != 0});
        QStringList erros;
        int vistos = 0;
        for (const QVariantList &d : firma.rows(QStringLiteral("SELECT DISTINCT MovMes, MovNint, MovDesCod FROM PLA_MOV"))) {
            const auto it = tipos.constFind(d.at(2).toLongLong());
            if (it == tipos.cend())
                continue;
            const QString soma = QStringLiteral("SELECT coalesce(sum(MovValor), 0) FROM PLA_MOV WHERE MovMes = %1 "
                                                "AND MovNint = %2 AND MovCon = '%3'").arg(d.at(0).toString(), d.at(1).toString());
            const qint64 base = firma.value(soma.arg(it->conta)).toLongLong();
            const qint64 imposto = firma.value(soma.arg(it->contaIva)).toLongLong();
            const qint64 total = base + imposto;
            qint64 esperadoIva = total - centimos(total * 100, (it->taxa + 100) * 100);
            if (it->metade)
                esperadoIva = centimos(esperadoIva, 200);
            ++vistos;
            if (base == 0 || imposto != esperadoIva)
                erros << QStringLiteral("%1/%2").arg(d.at(0).toString(), d.at(1).toString());
        }
        QVERIFY(vistos > 100);
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char(' '))));
    }

    void sampleUsesKnownJournalsAndEntryTypes()
    {
        TemplateDb comum(TemplateDb::template_(Comum));
        TemplateDb firma(TemplateDb::template_(Firma999));
        QSet<qint64> diarios, tipos;
        for (const QVariantList &r : comum.rows(QStringLiteral("SELECT DiaCod FROM Tab_Diarios")))
            diarios.insert(r.at(0).toLongLong());
        for (const QVariantList &r : comum.rows(QStringLiteral("SELECT LanCodigo FROM Tab_Lanca")))
            tipos.insert(r.at(0).toLongLong());
        QStringList erros;
        for (const QVariantList &r : firma.rows(QStringLiteral("SELECT DISTINCT MovDiario, MovDesCod FROM PLA_MOV"))) {
            if (!diarios.contains(r.at(0).toLongLong()))
                erros << QStringLiteral("diário ") + r.at(0).toString();
            if (r.at(1).toLongLong() != 0 && !tipos.contains(r.at(1).toLongLong()))
                erros << QStringLiteral("tipo ") + r.at(1).toString();
        }
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char(' '))));
        QCOMPARE(firma.value(QStringLiteral("SELECT PlaCtrFirNum || '/' || PlaCtrFirAno FROM PLA_Control")).toString(),
                 QStringLiteral("999/2019"));
    }

    // Posting the whole journal again, line by line with the posting engine, on a copy of the
    // sample company gives exactly the stored totals of the three charts, opens no account and
    // reports no line.
    void sampleTotalsEqualARepost()
    {
        QTemporaryDir dir;
        const QString copia = dir.filePath(QStringLiteral("SNC_Firma999_2019.abs"));
        QVERIFY(QFile::copy(TemplateDb::template_(Firma999), copia));
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
        {
            TDatabase db(copia);
            db.open();
            const ResultadoReconstrucao r = ReconstrucaoAcumulados(db).executar(ReconstrucaoAcumulados::Metodo::LinhaALinha);
            QVERIFY(r.linhas > 500);
            QCOMPARE(r.linhasComErro, 0);
            QCOMPARE(r.contasAbertas, 0);
            db.close();
        }
        TemplateDb guardado(TemplateDb::template_(Firma999));
        TemplateDb reposto(copia);
        QVERIFY(reposto.error().isEmpty());
        for (const char *const *p : {planoGeral, planoAnalitico, planoCustos}) {
            const QString sql = QStringLiteral("SELECT %1Con, %2 FROM %3 ORDER BY %1Con")
                                    .arg(QLatin1String(p[1]), listaSlots(QLatin1String(p[1])), QLatin1String(p[0]));
            const QList<QVariantList> a = guardado.rows(sql);
            QVERIFY(!a.isEmpty());
            QStringList diferentes;
            const QList<QVariantList> b = reposto.rows(sql);
            QCOMPARE(b.size(), a.size());
            for (int i = 0; i < a.size(); ++i)
                if (a[i] != b[i])
                    diferentes << a[i].at(0).toString();
            QVERIFY2(diferentes.isEmpty(), qPrintable(QLatin1String(p[0]) + QLatin1Char(' ') + diferentes.join(QLatin1Char(' '))));
            QVERIFY(guardado.value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 <> 0").arg(QLatin1String(p[0]), somaSlots(QLatin1String(p[1])))).toInt() > 0);
        }
    }

    // After the year-end transfers the income accounts are closed into the net result.
    void sampleYearIsClosedIntoTheResult()
    {
        TemplateDb db(TemplateDb::template_(Firma999));
        QStringList saldo;
        for (int n = 0; n <= 14; ++n)
            saldo << QStringLiteral("PLADEB%1 - PLACRE%1").arg(n);
        const QString s = saldo.join(QStringLiteral(" + "));
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM PLA_GER WHERE PlaCon IN ('6', '7', '811', '812') AND (%1) <> 0").arg(s)).toLongLong(), 0);
        QVERIFY(db.value(QStringLiteral("SELECT %1 FROM PLA_GER WHERE PlaCon = '818'").arg(s)).toLongLong() != 0);
        QCOMPARE(db.value(QStringLiteral("SELECT count(*) FROM PLA_MOV WHERE MovNint IN (990001, 990002) AND MovMes = 14")).toLongLong() > 0, true);
    }
};

QTEST_GUILESS_MAIN(TstTemplateData)
#include "tst_templatedata.moc"
