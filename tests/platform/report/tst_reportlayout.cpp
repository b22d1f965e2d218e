// Laying reports out into pages: groups, totals across page breaks, two passes, endless pages,
// master-detail, growing bands, and template faults.
#include "platform/report/reportengine.h"

#include <QTest>

using namespace report;

namespace {

Report fromXml(const QByteArray &xml)
{
    Report r;
    QString error;
    if (!r.loadFromData(xml, &error))
        qFatal("modelo de teste inválido: %s", qPrintable(error));
    r.now = QDateTime(QDate(2024, 1, 31), QTime(9, 0));
    return r;
}

// Journal-like rows: 15 lines of account 111, 10 of 112, 15 of 211.
std::shared_ptr<MemoryRowSource> journal(int rows = 40)
{
    auto ds = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Conta"), QStringLiteral("Descrição"), QStringLiteral("Valor")});
    for (int i = 0; i < rows; ++i) {
        const QString conta = i < 15 ? QStringLiteral("111") : i < 25 ? QStringLiteral("112") : QStringLiteral("211");
        ds->addRow({conta, QStringLiteral("Linha %1").arg(i + 1), QVariant::fromValue(Montante::fromUnidades((i + 1) * 12300))});
    }
    return ds;
}

Montante amountAfter(const QString &text, const QString &prefix)
{
    const auto m = Montante::parse(text.mid(prefix.size()));
    if (!m)
        qFatal("sem valor em \"%s\"", qPrintable(text));
    return *m;
}

// Empty when page `p` of kGroupedListing (70 mm high, 10 mm margins) has its page header's text
// first at the top margin and its footer's two texts last, in the footer's place above the bottom
// margin, each once; else what is wrong.
QString pageFrameFault(const PreparedReport &out, int p)
{
    const std::vector<const PageItem *> items = out.readingOrder(p);
    const QStringList texts = out.pageTexts(p);
    const QString where = QStringLiteral("página %1: %2").arg(p + 1).arg(texts.join('|'));
    const std::pair<const char *, double> frame[] = {{"Transporte ", 10.0}, {"Página ", 50.0}, {"A transportar ", 55.0}};
    for (const auto &[prefix, top] : frame) {
        const auto matches = [prefix = prefix](const PageItem *it) { return it->text.startsWith(QString::fromUtf8(prefix)); };
        if (std::count_if(items.cbegin(), items.cend(), matches) != 1)
            return QStringLiteral("\"%1\" não aparece uma vez, %2").arg(QString::fromUtf8(prefix), where);
        if (std::abs((*std::find_if(items.cbegin(), items.cend(), matches))->rect.top() - top) > 1e-6)
            return QStringLiteral("\"%1\" fora do sítio, %2").arg(QString::fromUtf8(prefix), where);
    }
    if (!items.front()->text.startsWith(QStringLiteral("Transporte ")) || !items.back()->text.startsWith(QStringLiteral("A transportar ")))
        return QStringLiteral("cabeçalho ou rodapé fora de ordem, ") + where;
    return {};
}

PreparedReport prepared(const Report &r)
{
    PreparedReport out;
    QString error;
    if (!prepareReport(r, out, &error))
        qFatal("falhou: %s", qPrintable(error));
    return out;
}

const QByteArray kGroupedListing = R"~(<report>
 <page name="Page1" width="100" height="70">
  <band type="PageHeader" name="PH" height="5">
   <text name="Transp" width="80">Transporte [SUM(Valor, Dados, true, 'running')]</text>
  </band>
  <band type="GroupHeader" name="GH" height="5" condition="frxMapas.Conta" outline="'Conta ' + Conta">
   <text name="GHText" width="80">Conta [Conta]</text>
  </band>
  <band type="MasterData" name="Dados" height="5" dataset="frxMapas">
   <text name="V" width="30">v=[Valor]</text>
   <text name="Acum" left="40" width="30">r=[SUM(Valor)]</text>
  </band>
  <band type="GroupFooter" name="GF" height="5">
   <text name="Tot" width="80">Total [SUM(Valor)] em [COUNT()] linhas</text>
  </band>
  <band type="PageFooter" name="PF" height="10">
   <text name="PageSum" width="80">Página [SUM(Valor)]</text>
   <text name="Carry" top="5" width="80">A transportar [SUM(Valor, Dados, true, 'running')]</text>
  </band>
 </page>
</report>)~";

// Kept out of the test class: moc misreads "#" inside raw strings there.
const QByteArray kForm = R"~(<report>
 <page name="Page1" leftMargin="12" topMargin="8">
  <band type="ReportTitle" name="Form" height="270">
   <rect name="Quadro" left="0" top="20" width="186" height="40" frame="all"/>
   <text name="L101" left="2" top="22" width="120" height="6">Vendas</text>
   <text name="I101" left="130" top="22" width="50" height="6" align="right" frame="all" format="#,##0.00" blankZero="true">[I101]</text>
   <text name="I102" left="130" top="30" width="50" height="6" align="right" frame="all" format="#,##0.00" blankZero="true">[I102]</text>
   <text name="Ano" left="150" top="0" width="30" height="8" align="center" valign="center">[Ano]</text>
  </band>
 </page>
</report>)~";

} // namespace

class TstReportLayout : public QObject {
    Q_OBJECT
private slots:
    // Every total is checked against the rows the pages actually show.
    void groupPageRunningAndCarriedTotals()
    {
        Report r = fromXml(kGroupedListing);
        r.datasets.add(QStringLiteral("frxMapas"), journal());
        const PreparedReport out = prepared(r);
        QVERIFY(out.pageCount() > 5);

        Montante cumulative, groupSum;
        int rows = 0, groupRows = 0;
        QMap<QString, Montante> perAccount;
        QString account;
        for (int p = 0; p < out.pageCount(); ++p) {
            Montante pageSum;
            const Montante before = cumulative;
            const QString frameFault = pageFrameFault(out, p);
            QVERIFY2(frameFault.isEmpty(), qPrintable(frameFault));
            for (const PageItem *it : out.readingOrder(p)) {
                QVERIFY(it->rect.bottom() <= 70 - 10 + 1e-6);
                const QString t = it->text;
                if (t.startsWith(QStringLiteral("Transporte "))) {
                    QCOMPARE(amountAfter(t, QStringLiteral("Transporte ")), before);
                } else if (t.startsWith(QStringLiteral("Conta "))) {
                    account = t.mid(6);
                    groupSum = Montante();
                    groupRows = 0;
                } else if (t.startsWith(QStringLiteral("v="))) {
                    const Montante v = amountAfter(t, QStringLiteral("v="));
                    pageSum += v;
                    cumulative += v;
                    groupSum += v;
                    perAccount[account] += v;
                    ++rows;
                    ++groupRows;
                } else if (t.startsWith(QStringLiteral("r="))) {
                    QCOMPARE(amountAfter(t, QStringLiteral("r=")), groupSum);
                } else if (t.startsWith(QStringLiteral("Total "))) {
                    QCOMPARE(t, QStringLiteral("Total %1 em %2 linhas").arg(groupSum.toDisplayString()).arg(groupRows));
                } else if (t.startsWith(QStringLiteral("Página "))) {
                    QCOMPARE(amountAfter(t, QStringLiteral("Página ")), pageSum);
                } else if (t.startsWith(QStringLiteral("A transportar "))) {
                    QCOMPARE(amountAfter(t, QStringLiteral("A transportar ")), cumulative);
                }
            }
        }
        QCOMPARE(rows, 40);
        // The truth from the data itself: sum of (i+1) * 1.23.
        auto sumOf = [](int from, int to) {
            Montante m;
            for (int i = from; i < to; ++i)
                m += Montante::fromUnidades((i + 1) * 12300);
            return m;
        };
        QCOMPARE(perAccount.value(QStringLiteral("111")), sumOf(0, 15));
        QCOMPARE(perAccount.value(QStringLiteral("112")), sumOf(15, 25));
        QCOMPARE(perAccount.value(QStringLiteral("211")), sumOf(25, 40));
        QCOMPARE(cumulative, sumOf(0, 40));

        QCOMPARE(out.outline.size(), 3);
        QCOMPARE(out.outline[1].text, QStringLiteral("Conta 112"));
        const PageItem *hdr = out.findItem(out.outline[1].page, QStringLiteral("Conta 112"));
        QVERIFY(hdr);
        QCOMPARE(hdr->rect.top(), out.outline[1].y);
    }

    // A page's carried total restarts with each account when the mode is 'carried'.
    void carriedResetsWithTheGroup()
    {
        QByteArray xml = kGroupedListing;
        xml.replace("'running'", "'carried'");
        Report r = fromXml(xml);
        r.datasets.add(QStringLiteral("frxMapas"), journal());
        const PreparedReport out = prepared(r);
        Montante groupSum;
        QVERIFY(out.pageCount() > 5);
        for (int p = 0; p < out.pageCount(); ++p) {
            const Montante before = groupSum;
            const QString frameFault = pageFrameFault(out, p);
            QVERIFY2(frameFault.isEmpty(), qPrintable(frameFault));
            for (const PageItem *it : out.readingOrder(p)) {
                const QString t = it->text;
                if (t.startsWith(QStringLiteral("Transporte ")))
                    QCOMPARE(amountAfter(t, QStringLiteral("Transporte ")), before);
                else if (t.startsWith(QStringLiteral("Conta ")))
                    groupSum = Montante();
                else if (t.startsWith(QStringLiteral("v=")))
                    groupSum += amountAfter(t, QStringLiteral("v="));
                else if (t.startsWith(QStringLiteral("A transportar ")))
                    QCOMPARE(amountAfter(t, QStringLiteral("A transportar ")), groupSum);
            }
        }
    }

    // "A transportar" only where a page follows, each account on a page of its own: the footer's
    // visibility depends on the page count, which must still come out right on every page.
    void carriedFooterOnlyBeforeTheLastPageWithGroupsOnNewPages_data()
    {
        QTest::addColumn<int>("height");
        for (int h : {70, 75, 80, 85, 90, 100, 110})
            QTest::newRow(qPrintable(QStringLiteral("%1 mm").arg(h))) << h;
    }
    void carriedFooterOnlyBeforeTheLastPageWithGroupsOnNewPages()
    {
        QFETCH(int, height);
        QByteArray xml = kGroupedListing;
        xml.replace(R"~(height="70">)~", QStringLiteral(R"~(height="%1">)~").arg(height).toUtf8());
        xml.replace("'running'", "'carried'");
        xml.replace(R"~(condition="frxMapas.Conta")~", R"~(condition="frxMapas.Conta" startNewPage="true")~");
        xml.replace(R"~(<band type="PageFooter" name="PF" height="10">)~",
                    R"~(<band type="PageFooter" name="PF" height="10" visible="Page &lt; TotalPages">)~");
        xml.replace(R"~(<band type="PageHeader" name="PH" height="5">)~",
                    R"~(<band type="PageHeader" name="PH" height="10">
   <text name="Pag" top="5" width="80">Página [Page] de [TotalPages]</text>)~");
        Report r = fromXml(xml);
        r.datasets.add(QStringLiteral("frxMapas"), journal());
        const PreparedReport out = prepared(r);
        QVERIFY(out.pageCount() >= 3);
        Montante groupSum;
        int rows = 0;
        for (int p = 0; p < out.pageCount(); ++p) {
            const QStringList texts = out.pageTexts(p);
            QVERIFY2(texts.contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(out.pageCount())), qPrintable(texts.join('|')));
            // A page that opens an account carries nothing over from the one before.
            const bool opensAccount = std::any_of(texts.cbegin(), texts.cend(),
                                                  [](const QString &t) { return t.startsWith(QStringLiteral("Conta ")); });
            const Montante before = opensAccount ? Montante() : groupSum;
            bool carried = false;
            for (const PageItem *it : out.readingOrder(p)) {
                const QString t = it->text;
                QVERIFY(it->rect.bottom() <= height - 10 + 1e-6);
                if (t.startsWith(QStringLiteral("Transporte "))) {
                    QCOMPARE(amountAfter(t, QStringLiteral("Transporte ")), before);
                } else if (t.startsWith(QStringLiteral("Conta "))) {
                    QCOMPARE(it->rect.top(), 10.0 + 10.0); // first on its page
                    groupSum = Montante();
                } else if (t.startsWith(QStringLiteral("v="))) {
                    groupSum += amountAfter(t, QStringLiteral("v="));
                    ++rows;
                } else if (t.startsWith(QStringLiteral("A transportar "))) {
                    QCOMPARE(amountAfter(t, QStringLiteral("A transportar ")), groupSum);
                    carried = true;
                }
            }
            QCOMPARE(carried, p + 1 < out.pageCount());
        }
        QCOMPARE(rows, 40);
    }

    // A summary that moves to a page of its own only when the report has one page: the count
    // flips between one and two however often it is measured, and the result says so.
    void pageCountThatNeverSettlesIsReported_data()
    {
        QTest::addColumn<QString>("summaryVisible");
        QTest::addColumn<bool>("settles");
        QTest::addColumn<int>("pages");
        QTest::newRow("flips") << "TotalPages &lt; 2" << false << 2;
        QTest::newRow("stays on one page") << "TotalPages &gt; 1" << true << 1;
        QTest::newRow("count not read") << "Page = 1" << true << 2;
    }
    void pageCountThatNeverSettlesIsReported()
    {
        QFETCH(QString, summaryVisible);
        QFETCH(bool, settles);
        QFETCH(int, pages);
        const Report r = fromXml(QStringLiteral(R"~(<report><page name="Page1" width="100" height="50">
  <band type="PageHeader" name="PH" height="5"><text name="P" width="80">Página [Page] de [TotalPages]</text></band>
  <band type="MasterData" name="D" height="5" rowCount="4"><text name="L" width="30">linha [Line]</text></band>
  <band type="Summary" name="S" height="20" visible="%1"><text name="T" width="30">fim</text></band>
 </page></report>)~").arg(summaryVisible).toUtf8());
        const PreparedReport out = prepared(r);
        QCOMPARE(out.pageCount(), pages);
        if (settles) {
            QVERIFY2(out.warnings.isEmpty(), qPrintable(out.warnings.join('|')));
            QCOMPARE(out.pageTexts(0).first(), QStringLiteral("Página 1 de %1").arg(pages));
        } else {
            QCOMPARE(out.warnings.size(), 1);
            QVERIFY2(out.warnings.first().contains(QStringLiteral("número de páginas")), qPrintable(out.warnings.first()));
        }
    }

    void totalPagesAndWholeDatasetTotalsOnPageOne_data()
    {
        QTest::addColumn<bool>("twoPasses");
        QTest::newRow("two passes asked") << true;
        QTest::newRow("two passes implied") << false;
    }
    void totalPagesAndWholeDatasetTotalsOnPageOne()
    {
        QFETCH(bool, twoPasses);
        QByteArray xml = kGroupedListing;
        xml.replace(R"~(<band type="PageHeader" name="PH" height="5">)~",
                    R"~(<band type="PageHeader" name="PH" height="10">
   <text name="Pag" top="5" width="80">Página [Page] de [TotalPages], total [SUM(Valor, Dados, true, 'all')]</text>)~");
        Report r = fromXml(xml);
        r.twoPasses = twoPasses;
        r.datasets.add(QStringLiteral("frxMapas"), journal());
        const PreparedReport out = prepared(r);
        Montante all;
        for (int i = 0; i < 40; ++i)
            all += Montante::fromUnidades((i + 1) * 12300);
        const QString expected = QStringLiteral("Página 1 de %1, total %2").arg(out.pageCount()).arg(all.toDisplayString());
        QVERIFY2(out.pageTexts(0).contains(expected), qPrintable(out.pageTexts(0).join('|')));
        QVERIFY(out.pageTexts(out.pageCount() - 1)
                    .contains(QStringLiteral("Página %1 de %1, total %2").arg(out.pageCount()).arg(all.toDisplayString())));
    }

    void endlessPageGrowsWithContent()
    {
        QByteArray xml = kGroupedListing;
        xml.replace(R"~(<page name="Page1" width="100" height="70">)~", R"~(<page name="Page1" width="100" height="70" endless="true">)~");
        Report r = fromXml(xml);
        r.datasets.add(QStringLiteral("frxMapas"), journal());
        const PreparedReport out = prepared(r);
        QCOMPARE(out.pageCount(), 1);
        // Margins 10 + 10, page header 5, 3 groups of header and footer, 40 rows, footer 10.
        QCOMPARE(out.pages[0].size, QSizeF(100, 10 + 5 + 3 * 10 + 40 * 5 + 10 + 10));
        const PageItem *carry = nullptr;
        for (const PageItem *it : out.readingOrder(0))
            if (it->text.startsWith(QStringLiteral("A transportar")))
                carry = it;
        QVERIFY(carry);
        QCOMPARE(carry->rect.bottom(), out.pages[0].size.height() - 10);
    }

    void masterDetailWithFilters()
    {
        Report r = fromXml(R"~(<report>
 <page name="Page1">
  <band type="MasterData" name="Contas" height="5" dataset="contas" filter="Activa">
   <text name="C" width="80">[Conta] [Nome]</text>
  </band>
  <band type="DetailData" name="Movs" height="5" dataset="movs" filter="movs.Conta = contas.Conta">
   <text name="M" left="10" width="80">- [Valor] ([Line])</text>
  </band>
  <band type="Summary" name="S" height="5">
   <text name="T" width="80">[COUNT(Movs)] movimentos, [SUM(Valor, Movs)]</text>
  </band>
 </page>
</report>)~");
        auto contas = std::make_shared<MemoryRowSource>(QStringList{"Conta", "Nome", "Activa"});
        contas->addRow({"11", "Caixa", true});
        contas->addRow({"12", "Depósitos", false});
        contas->addRow({"21", "Clientes", true});
        auto movs = std::make_shared<MemoryRowSource>(QStringList{"Conta", "Valor"});
        movs->addRow({"21", 5});
        movs->addRow({"11", 1});
        movs->addRow({"12", 9});
        movs->addRow({"11", 2});
        r.datasets.add(QStringLiteral("contas"), contas);
        r.datasets.add(QStringLiteral("movs"), movs);
        const PreparedReport out = prepared(r);
        QCOMPARE(out.pageTexts(0), QStringList({"11 Caixa", "- 1 (1)", "- 2 (2)", "21 Clientes", "- 5 (1)", "3 movimentos, 8"}));
        // Detail rows are indented by their own offset from the left margin.
        QCOMPARE(out.findItem(0, QStringLiteral("- 1 (1)"))->rect.left(), 20.0);
    }

    void nestedGroupsAndNewPagePerGroup()
    {
        Report r = fromXml(R"~(<report>
 <page name="Page1">
  <band type="GroupHeader" name="Classe" height="5" condition="Copy(Conta, 1, 1)" startNewPage="true">
   <text name="H1" width="80">Classe [Copy(Conta, 1, 1)]</text>
  </band>
  <band type="GroupHeader" name="PorConta" height="5" condition="Conta">
   <text name="H2" width="80">Conta [Conta]</text>
  </band>
  <band type="MasterData" name="Dados" height="5" dataset="frxMapas"/>
  <band type="GroupFooter" name="F2" height="5"><text name="T2" width="80">fim [Conta] [SUM(Valor)]</text></band>
  <band type="GroupFooter" name="F1" height="5"><text name="T1" width="80">fim classe [SUM(Valor)]</text></band>
 </page>
</report>)~");
        r.datasets.add(QStringLiteral("frxMapas"), journal());
        const PreparedReport out = prepared(r);
        QCOMPARE(out.pageCount(), 2);
        auto sumOf = [](int from, int to) {
            Montante m;
            for (int i = from; i < to; ++i)
                m += Montante::fromUnidades((i + 1) * 12300);
            return m.toDisplayString();
        };
        QCOMPARE(out.pageTexts(0), QStringList({"Classe 1", "Conta 111", "fim 111 " + sumOf(0, 15), "Conta 112",
                                                "fim 112 " + sumOf(15, 25), "fim classe " + sumOf(0, 25)}));
        QCOMPARE(out.pageTexts(1), QStringList({"Classe 2", "Conta 211", "fim 211 " + sumOf(25, 40), "fim classe " + sumOf(25, 40)}));
        QCOMPARE(out.outline.size(), 5);
        QCOMPARE(out.outline[3].level, 0);
        QCOMPARE(out.outline[3].page, 1);
        QCOMPARE(out.outline[4].level, 1);
    }

    // Groups printed only when their own total passes a limit: the limit is exact to the cent, a
    // group left out prints nothing and counts in no page, enclosing or report total, kept groups
    // go on across pages, and an enclosing group left out takes its inner groups with it.
    void groupsKeptOnlyWhen()
    {
        Report r = fromXml(R"~(<report>
 <page name="Page1" width="120" height="60">
  <band type="PageFooter" name="PF" height="5"><text name="P" width="100">pág [Page]/[TotalPages] [SUM(Valor, Dados, true, 'page')]</text></band>
  <band type="GroupHeader" name="Classe" height="5" condition="Classe" keepWhen="COUNT(Dados) &gt; 1">
   <text name="H1" width="100">[Classe]</text>
  </band>
  <band type="GroupHeader" name="Parte" height="5" condition="Nome" keepWhen="SUM(Valor) &gt; 25000">
   <text name="H2" width="100">[Nome] [SUM(Valor, Dados, true, 'all')]</text>
  </band>
  <band type="MasterData" name="Dados" height="5" dataset="d"><text name="V" width="100">- [Conta] [Valor] [Line]</text></band>
  <band type="GroupFooter" name="F2" height="5"><text name="T2" width="100">parte [SUM(Valor)]</text></band>
  <band type="GroupFooter" name="F1" height="5"><text name="T1" width="100">classe [SUM(Valor)] [COUNT(Dados)]</text></band>
  <band type="Summary" name="S" height="5"><text name="T" width="100">total [SUM(Valor)] [COUNT(Dados)]</text></band>
 </page>
</report>)~");
        auto d = std::make_shared<MemoryRowSource>(QStringList{"Classe", "Nome", "Conta", "Valor"});
        auto row = [&](const char *classe, const char *nome, const char *conta, qint64 centimos) {
            d->addRow({QString::fromUtf8(classe), QString::fromUtf8(nome), QString::fromUtf8(conta),
                       QVariant::fromValue(Montante::fromUnidades(centimos * 100))});
        };
        row("Clientes", "A", "2111", 2000000);
        row("Clientes", "A", "2112", 500000);   // A: 25 000,00 in two accounts: out
        row("Clientes", "B", "2113", 2500001);  // B: 25 000,01: in
        row("Clientes", "C", "2114", 3000000);
        row("Clientes", "C", "2115", -100000);  // C: 29 000,00: in, its footer on the next page
        row("Outros", "D", "2116", 9000000);    // only one row in its class: the class is left out
        row("Fornecedores", "E", "2211", 1000000);
        row("Fornecedores", "E", "2212", 1000000); // E: 20 000,00 out; the class stays, empty of parties
        r.datasets.add(QStringLiteral("d"), d);
        const PreparedReport out = prepared(r);
        QStringList all;
        for (int p = 0; p < out.pageCount(); ++p)
            all += out.pageTexts(p);
        QCOMPARE(all, QStringList({"Clientes", "B 54.000,01", "- 2113 25.000,01 1", "parte 25.000,01",
                                   "C 54.000,01", "- 2114 30.000,00 2", "- 2115 -1.000,00 3", "pág 1/2 54.000,01",
                                   "parte 29.000,00", "classe 54.000,01 3", "Fornecedores", "classe 0 0",
                                   "total 54.000,01 3", "pág 2/2 0"}));
    }

    void keepConditionTotalsMustBeTheGroups_data()
    {
        QTest::addColumn<QString>("keepWhen");
        QTest::newRow("whole report") << "SUM(Valor, Dados, true, 'all') > 0";
        QTest::newRow("running") << "SUM(Valor, Dados, true, 'running') > 0";
        QTest::newRow("page") << "SUM(Valor, Dados, true, 'page') > 0";
        QTest::newRow("detail band") << "COUNT(Det) > 0";
    }
    void keepConditionTotalsMustBeTheGroups()
    {
        QFETCH(QString, keepWhen);
        Report r = fromXml(QStringLiteral(R"~(<report><page name="Page1">
  <band type="GroupHeader" name="G" condition="Conta" keepWhen="%1"/>
  <band type="MasterData" name="Dados" dataset="frxMapas"/>
  <band type="DetailData" name="Det" dataset="frxMapas"/>
 </page></report>)~").arg(keepWhen.toHtmlEscaped()).toUtf8());
        r.datasets.add(QStringLiteral("frxMapas"), journal(3));
        PreparedReport out;
        QString error;
        QVERIFY(!prepareReport(r, out, &error));
        QVERIFY2(error.contains(QStringLiteral("totais das linhas do próprio grupo")), qPrintable(error));
    }

    // A memo's CR LF and lone CR print as line breaks and grow a stretching band line by line.
    void memoLineEndsBreakLines()
    {
        Report r = fromXml(R"~(<report><page name="Page1" width="100">
  <band type="MasterData" name="Dados" height="4" dataset="d" stretch="true">
   <text name="Lista" width="60" height="4" wordWrap="true">[Lista]</text>
  </band></page></report>)~");
        auto d = std::make_shared<MemoryRowSource>(QStringList{"Lista"});
        d->addRow({QStringLiteral("211\r\n2111\r221")});
        d->addRow({QStringLiteral("um")});
        r.datasets.add(QStringLiteral("d"), d);
        const PreparedReport out = prepared(r);
        const auto items = out.readingOrder(0);
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[0]->text, QStringLiteral("211\n2111\n221"));
        QVERIFY2(items[1]->rect.top() >= 10 + 3 * 3.0, qPrintable(QString::number(items[1]->rect.top())));
    }

    void stretchingBandAndChild()
    {
        Report r = fromXml(R"~(<report>
 <page name="Page1" width="100">
  <band type="MasterData" name="Dados" height="5" dataset="d" stretch="true" child="Filha">
   <text name="Texto" width="30" wordWrap="true" frame="all">[Texto]</text>
   <text name="Ao lado" left="40" width="30" frame="all">x</text>
  </band>
  <band type="Child" name="Filha" height="4"><text name="F" width="30">filha</text></band>
 </page>
</report>)~");
        auto d = std::make_shared<MemoryRowSource>(QStringList{"Texto"});
        d->addRow({"curto"});
        d->addRow({"um texto bastante comprido que não cabe numa só linha de trinta milímetros e tem de crescer"});
        r.datasets.add(QStringLiteral("d"), d);
        const PreparedReport out = prepared(r);
        const auto items = out.readingOrder(0);
        QCOMPARE(items.size(), size_t(6));
        // Row 1 keeps its height; row 2 grows, and the framed neighbour grows with it.
        QCOMPARE(items[0]->rect, QRectF(10, 10, 30, 5));
        QCOMPARE(items[2]->text, QStringLiteral("filha"));
        QCOMPARE(items[2]->rect.top(), 15.0);
        QVERIFY(items[3]->rect.height() > 10);
        QCOMPARE(items[4]->rect.height(), items[3]->rect.height());
        QCOMPARE(items[5]->rect.top(), items[3]->rect.bottom());
    }

    void visibilityExpressionsAndMargins()
    {
        Report r = fromXml(R"~(<report>
 <variables><variable name="Titulo so na primeira pagina">true</variable></variables>
 <page name="Page1" height="47" leftMargin="15" topMargin="12">
  <band type="PageHeader" name="PH" height="5" visible="not &quot;Titulo so na primeira pagina&quot; or (Page = 1)">
   <text name="T" width="50">Título</text>
  </band>
  <band type="MasterData" name="Dados" height="5" dataset="frxMapas">
   <text name="V" width="50" visible="Line mod 2 = 1">[Line]</text>
  </band>
 </page>
 <page name="Escondida" visible="false"><band type="ReportTitle" name="X" height="5"><text name="X1">nunca</text></band></page>
</report>)~");
        r.datasets.add(QStringLiteral("frxMapas"), journal(8));
        const PreparedReport out = prepared(r);
        QCOMPARE(out.pageCount(), 2);
        QCOMPARE(out.pageTexts(0), QStringList({"Título", "1", "3"}));
        QCOMPARE(out.pageTexts(1), QStringList({"5", "7"}));
        QCOMPARE(out.findItem(0, QStringLiteral("Título"))->rect.topLeft(), QPointF(15, 12));
        QCOMPARE(out.findItem(1, QStringLiteral("5"))->rect.topLeft(), QPointF(15, 12));
    }

    void aggregateFunctionsConditionsAndPageMode()
    {
        Report r = fromXml(R"~(<report>
 <page name="Page1" height="60">
  <band type="MasterData" name="Dados" height="5" dataset="frxMapas">
   <text name="V" width="30">[Valor]</text>
   <text name="P" left="40" width="30">p=[SUM(Valor, Dados, true, 'page')]</text>
  </band>
  <band type="Summary" name="S" height="5">
   <text name="T" width="190">[MIN(Valor)]|[MAX(Valor)]|[COUNT(Dados, Conta = '112')]|[SUM(Valor, Dados, Conta &lt;&gt; '111')]|[MIN(Valor, Dados, Conta = '999')]</text>
  </band>
 </page>
</report>)~");
        r.datasets.add(QStringLiteral("frxMapas"), journal());
        const PreparedReport out = prepared(r);
        Montante notFirst;
        for (int i = 15; i < 40; ++i)
            notFirst += Montante::fromUnidades((i + 1) * 12300);
        const QStringList last = out.pageTexts(out.pageCount() - 1);
        QCOMPARE(last.last(), QStringLiteral("1,23|49,20|10|%1|").arg(notFirst.toDisplayString()));
        // The page-mode sum in the data band restarts on every page.
        for (int p = 0; p < out.pageCount(); ++p) {
            Montante pageSum;
            for (const PageItem *it : out.readingOrder(p)) {
                if (it->text.startsWith(QStringLiteral("p=")))
                    QCOMPARE(amountAfter(it->text, QStringLiteral("p=")), pageSum);
                else if (it->value.kind() == Value::Kind::Money)
                    pageSum += it->value.asMoney();
            }
        }
    }

    // Form-like pages: boxes placed where the form has them, values blank when zero.
    void absolutelyPlacedBoxes()
    {
        Report r = fromXml(kForm);
        r.variables.set(QStringLiteral("I101"), QVariant::fromValue(Montante::fromUnidades(123456789)));
        r.variables.set(QStringLiteral("I102"), QVariant::fromValue(Montante()));
        r.variables.set(QStringLiteral("Ano"), 2024);
        const PreparedReport out = prepared(r);
        QCOMPARE(out.pageCount(), 1);
        QCOMPARE(out.findItem(0, QStringLiteral("12.345,68"))->rect, QRectF(142, 30, 50, 6));
        QCOMPARE(out.findItem(0, QStringLiteral("2024"))->rect, QRectF(162, 8, 30, 8));
        int boxes = 0, blanks = 0;
        for (const PageItem &it : out.pages[0].items) {
            boxes += it.kind == PageItem::Kind::Rect;
            blanks += it.kind == PageItem::Kind::Text && it.text.isEmpty() && it.rect == QRectF(142, 38, 50, 6);
        }
        QCOMPARE(boxes, 1);
        QCOMPARE(blanks, 1);
    }

    void childrenOfPageHeaderAndFooter()
    {
        Report r = fromXml(R"~(<report><page name="Page1" height="60">
  <band type="PageHeader" name="PH" height="5" child="PHC"><text name="A">cabeça</text></band>
  <band type="Child" name="PHC" height="5"><text name="B">cabeça 2</text></band>
  <band type="MasterData" name="Dados" height="5" dataset="frxMapas"><text name="V">[Line]</text></band>
  <band type="PageFooter" name="PF" height="5" child="PFC"><text name="C">pé</text></band>
  <band type="Child" name="PFC" height="5"><text name="D">pé 2</text></band>
 </page></report>)~");
        r.datasets.add(QStringLiteral("frxMapas"), journal(12));
        const PreparedReport out = prepared(r);
        // 40 mm of body less 10 of header and 10 of footer: 4 rows a page.
        QCOMPARE(out.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const QStringList t = out.pageTexts(p);
            QCOMPARE(t.mid(0, 2), QStringList({"cabeça", "cabeça 2"}));
            QCOMPARE(t.mid(6), QStringList({"pé", "pé 2"}));
            QCOMPARE(out.findItem(p, QStringLiteral("pé 2"))->rect.bottom(), 50.0);
        }
    }

    void oversizedBandDoesNotLoop()
    {
        Report r = fromXml(R"~(<report><page name="Page1" height="40">
  <band type="MasterData" name="Dados" height="50" dataset="frxMapas"><text name="V">[Line]</text></band>
 </page></report>)~");
        r.datasets.add(QStringLiteral("frxMapas"), journal(3));
        const PreparedReport out = prepared(r);
        QCOMPARE(out.pageCount(), 3);
    }

    void templateFaults_data()
    {
        QTest::addColumn<QByteArray>("bands");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("group without data") << QByteArray(R"~(<band type="GroupHeader" name="G" condition="1"/>)~")
                                            << "sem banda de dados a seguir";
        QTest::newRow("group without condition")
            << QByteArray(R"~(<band type="GroupHeader" name="G"/><band type="MasterData" name="D"/>)~") << "sem condição";
        QTest::newRow("footer without header")
            << QByteArray(R"~(<band type="MasterData" name="D"/><band type="GroupFooter" name="F"/>)~") << "sem cabeçalho";
        QTest::newRow("detail first") << QByteArray(R"~(<band type="DetailData" name="D"/>)~") << "sem banda de dados principal";
        QTest::newRow("unknown dataset") << QByteArray(R"~(<band type="MasterData" name="D" dataset="nada"/>)~") << "desconhecido: nada";
        QTest::newRow("missing child") << QByteArray(R"~(<band type="MasterData" name="D" child="X"/>)~") << "filha inexistente";
        QTest::newRow("child loop")
            << QByteArray(R"~(<band type="Child" name="A" child="B"/><band type="Child" name="B" child="A"/>)~") << "ciclo";
        QTest::newRow("aggregate of unknown band")
            << QByteArray(R"~(<band type="Summary" name="S"><text name="T">[SUM(1, Nada)]</text></band>)~") << "desconhecida: Nada";
    }
    void templateFaults()
    {
        QFETCH(QByteArray, bands);
        QFETCH(QString, fragment);
        Report r = fromXml("<report><page name=\"Page1\">" + bands + "</page></report>");
        PreparedReport out;
        QString error;
        QVERIFY(!prepareReport(r, out, &error));
        QVERIFY2(error.contains(fragment), qPrintable(error));
        QCOMPARE(out.pageCount(), 0);
    }

    // Amounts past the 64-bit range, from the data or from adding it up, stop the preparing with
    // a message saying where, and no wrong figure is printed.
    void amountsPastTheRange_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("place");
        const QVariant half = QVariant::fromValue(Montante::fromUnidades(std::numeric_limits<qint64>::max() / 2 + 1));
        QTest::newRow("money field holding a huge float") << QVariantList{1.5, 1e300} << "[Valor]" << "banda D";
        QTest::newRow("money field holding not a number") << QVariantList{qQNaN()} << "[Valor]" << "banda D";
        QTest::newRow("sum past the range") << QVariantList{half, half} << "[Valor] [SUM(Valor)]" << "banda D, objecto T";
    }
    void amountsPastTheRange()
    {
        QFETCH(QVariantList, values);
        QFETCH(QString, text);
        QFETCH(QString, place);
        Report r = fromXml(QStringLiteral(R"~(<report><page name="Page1">
  <band type="MasterData" name="D" height="5" dataset="frxMapas"><text name="T" width="80">%1</text></band>
 </page></report>)~").arg(text).toUtf8());
        auto ds = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Valor")}, QList<FieldType>{FieldType::Money});
        for (const QVariant &v : values)
            ds->addRow({v});
        r.datasets.add(QStringLiteral("frxMapas"), ds);
        PreparedReport out;
        QString error;
        QVERIFY(!prepareReport(r, out, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Página Page1, ") + place) && error.endsWith(QStringLiteral("Número fora do intervalo")),
                 qPrintable(error));
        QCOMPARE(out.pageCount(), 0);
    }
};

QTEST_MAIN(TstReportLayout)
#include "tst_reportlayout.moc"
