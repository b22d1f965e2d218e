// Amending and deleting posted journal lines on a small company-year: after every case the three
// charts' totals equal an independent recomputation from the journal, and every failure leaves
// rows, totals and the chart as they were.
#include "bookkeeping/journal/alteracaolancamentos.h"
#include "bookkeeping/journal/lancamentosfiltrar.h"
#include "bookkeeping/posting/base_dados_teste.h"
#include "bookkeeping/posting/modelo_referencia.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/data/sessaofirma.h"
#include "platform/db/dberror.h"
#include "platform/sys/modalseam.h"

#include <QTest>

using teste::BaseDados;

namespace {

// Parses a decimal amount such as "150.00"; every call here passes a well-formed literal. Stored
// MovValor is this amount times 10000, so 150.00 is 1500000 in the row.
Montante M(const char *texto) { return *Montante::parse(QString::fromLatin1(texto)); }

// The three charts the journal posts to, entries split by "; ": chart letter, account code, type
// letter, handed to BaseDados::contas. MovCon uses the G codes, MovAna the A codes (911, 912) and
// MovCus the C codes (011, 012), and each leaf has every prefix as an ancestor, e.g. 6 → 62 → 626
// → 6261.
const char *Contas = "G 1 C; G 12 R; G 121 M; G 2 C; G 24 R; G 243 I; G 2432 M; G 6 C; G 62 R; G 626 I; G 6261 M; "
                    "G 6263 M; G 7 C; G 71 R; G 711 M; G 712 M; A 9 C; A 91 R; A 911 M; A 912 M; C 0 C; C 01 R; "
                    "C 011 M; C 012 M";

// Period 3 is current. Document 3/1: rent paid from the bank (its bank line reconciled);
// 3/2: a sale received; 3/3: five lines; 2/1: another period's document.
const char *Jornal =
    "INSERT INTO PLA_MOV (MovId, MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, MovDeb, "
    "MovValor, MovTipo, MovErro, MovDataLan, MovSysDate, MovBanConciliado, MovBanDataCon, MovBanDataVal, MovPais, "
    "MovContrib, MovFullNIF, MovDataDoc, MovTaxoCode) VALUES "
    "(1, '6261', '911', '011', 3, 15, 30, 1, 'Renda', 7, 1, 1000000, '1', 0, '2019-03-15', '2019-03-15 10:00:00', 0, "
    "NULL, NULL, 'PT', '501964843', 'PT501964843', '2019-03-15', 12),"
    "(2, '121', '', '', 3, 15, 30, 1, 'Renda', 7, 0, 1000000, '2', 0, '2019-03-15', '2019-03-15 10:00:01', 1, "
    "'2019-03-20', '2019-03-16', 'PT', '', 'PT', NULL, NULL),"
    "(3, '711', '', '', 3, 16, 10, 2, 'Venda', 0, 0, 500000, '2', 0, '2019-03-16', '2019-03-16 09:00:00', 0, NULL, NULL, "
    "'PT', '', 'PT', NULL, NULL),"
    "(4, '121', '', '', 3, 16, 10, 2, 'Venda', 0, 1, 500000, '1', 0, '2019-03-16', '2019-03-16 09:00:01', 0, NULL, NULL, "
    "'PT', '', 'PT', NULL, NULL),"
    "(5, '6261', '', '', 3, 20, 10, 3, 'Vários', 0, 1, 400000, '1', 0, NULL, NULL, 0, NULL, NULL, 'PT', '', '', NULL, NULL),"
    "(6, '6263', '912', '', 3, 20, 10, 3, 'Vários', 0, 1, 200000, '1', 0, NULL, NULL, 0, NULL, NULL, 'PT', '', '', NULL, NULL),"
    "(7, '2432', '', '', 3, 20, 10, 3, 'Vários', 0, 1, 100000, '1', 0, NULL, NULL, 0, NULL, NULL, 'PT', '', '', NULL, NULL),"
    "(8, '712', '', '', 3, 20, 10, 3, 'Vários', 0, 0, 500000, '2', 0, NULL, NULL, 0, NULL, NULL, 'PT', '', '', NULL, NULL),"
    "(9, '121', '', '', 3, 20, 10, 3, 'Vários', 0, 0, 200000, '2', 0, NULL, NULL, 0, NULL, NULL, 'PT', '', '', NULL, NULL),"
    "(10, '121', '', '', 2, 10, 10, 1, 'Outro mês', 0, 1, 300000, '1', 0, NULL, NULL, 0, NULL, NULL, 'PT', '', '', NULL, NULL),"
    "(11, '711', '', '', 2, 10, 10, 1, 'Outro mês', 0, 0, 300000, '2', 0, NULL, NULL, 0, NULL, NULL, 'PT', '', '', NULL, NULL)";

} // namespace

// Each test starts from a fresh BaseDados holding Contas and Jornal, with the charts rebuilt from
// that journal and an engine working on period 3. Documents 3/1 (100.00 each side) and 3/3 (40 +
// 20 + 10 against 50 + 20) start balanced.
class TstJournalAlteracao : public QObject {
    Q_OBJECT
    std::unique_ptr<BaseDados> b_;
    // Built over *b_->db, so cleanup resets it before b_.
    std::unique_ptr<AlteracaoLancamentos> a_;

    // Texts of the questions asked through the modal seam since init. Every case expects none,
    // since the engine reports failures in its Resultado and not through a box.
    QStringList caixas() const
    {
        QStringList r;
        for (const auto &p : modalseam::asked())
            r << p.question.text;
        return r;
    }
    // The column name is spliced into the SQL while the id is bound, so callers pass only known
    // column names.
    QVariant coluna(qint64 id, const QString &c) const
    {
        return b_->db->selectValue("SELECT " + c + " FROM PLA_MOV WHERE MovId = ?", {id}).toVariant();
    }
    // The default "1" makes the WHERE match every row; init loads 11.
    qint64 contar(const QString &where = "1") const
    {
        return b_->db->selectValue("SELECT COUNT(*) FROM PLA_MOV WHERE " + where).toInt64();
    }
    // One digit per line of document mes/nint, in MovId order, with NULL counted as 0. For
    // example, "11" means both lines of a two-line document are marked wrong.
    QString erros(int mes, qint64 nint) const
    {
        return b_->db
            ->selectValue("SELECT group_concat(COALESCE(MovErro, 0), '') FROM (SELECT MovErro FROM PLA_MOV WHERE MovMes = ? "
                          "AND MovNint = ? ORDER BY MovId)",
                          {mes, nint})
            .toString();
    }
    // Every stored row, to tell that nothing was written.
    QString linhas() const
    {
        // NULL prints as "~" so a NULL is told apart from an empty string; columns join with '|'
        // and rows with newlines, giving one string to compare before and after a refused change.
        TStatement q(*b_->db, "SELECT * FROM PLA_MOV ORDER BY MovId", TStatement::Prepare::Own);
        QStringList r;
        while (q.step()) {
            QStringList c;
            for (int i = 0; i < q.columnCount(); ++i)
                c << (q.isNull(i) ? QStringLiteral("~") : q.value(i).toString());
            r << c.join('|');
        }
        return r.join('\n');
    }
    // Ends the whole run if the row is absent, since every caller passes an id the journal holds.
    LinhaGuardada ler(qint64 id)
    {
        const auto g = a_->Ler(id);
        if (!g)
            qFatal("linha %lld em falta", id);
        return *g;
    }
    // The totals of the three charts against a recomputation of the journal as it stands now.
    void comoORecalculo()
    {
        // Plano values index planos from one, hence int(p) - 1; each account gets its stored type
        // so the model knows how totals roll up.
        modelo::Resultado plano;
        for (Plano p : TodosPlanos) {
            TStatement q(*b_->db,
                         QStringLiteral("SELECT %1, %2 FROM %3").arg(teste::campoConta(p), teste::campoTipo(p), teste::tabela(p)).toUtf8(),
                         TStatement::Prepare::Own);
            while (q.step())
                plano.planos[int(p) - 1][q.toText(0)].tipo = q.toText(1);
        }
        std::vector<modelo::Linha> jornal;
        TStatement q(*b_->db, "SELECT MovId, MovCon IS NULL, IFNULL(MovCon, ''), IFNULL(MovAna, ''), IFNULL(MovCus, ''), MovMes, "
                              "MovDeb, MovValor FROM PLA_MOV", TStatement::Prepare::Own);
        while (q.step()) {
            modelo::Linha l;
            l.id = q.toInt64(0);
            // Kept apart because IFNULL has already turned a NULL MovCon into ''.
            l.conNulo = q.toInt64(1) != 0;
            l.m.movCon = q.toText(2);
            l.m.movAna = q.toText(3);
            l.m.movCus = q.toText(4);
            l.m.movMes = int(q.toInt64(5));
            l.m.movDeb = q.toInt64(6) != 0;
            // MovValor is read as raw units, the same scale the rows store.
            l.m.movValor = Montante::fromUnidades(q.toInt64(7));
            jornal.push_back(l);
        }
        // Rebuilds with the same 10 passed to ReconstrucaoAcumulados and AlteracaoLancamentos,
        // then compares the model's state with the charts as stored.
        const modelo::Resultado r = modelo::reconstruir(plano, jornal, 10);
        QVERIFY(r.erros.empty());
        QCOMPARE(b_->estadoTodos(), modelo::estado(r, plano));
    }

private slots:
    // Every box is answered OK so nothing blocks. The totals are rebuilt after the raw INSERT so
    // the charts start from the journal, and comoORecalculo confirms that starting point before
    // the case runs.
    void init()
    {
        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> { return int(mrOk); });
        b_ = std::make_unique<BaseDados>();
        b_->contas(QString::fromLatin1(Contas));
        b_->db->execSQL(QString::fromLatin1(Jornal));
        ReconstrucaoAcumulados(*b_->db, 10).executar();
        a_ = std::make_unique<AlteracaoLancamentos>(*b_->db, SessaoFirma::Actual(), 10);
        a_->mes = 3;
        comoORecalculo();
    }
    void cleanup()
    {
        // Engine first, then the database it was built over.
        a_.reset();
        b_.reset();
        modalseam::reset();
    }

    // The value of the reconciled bank line, then of its counterpart: the document is wrong in
    // between and right again after; the row keeps its identity, its stamp and its bank marks.
    void emendarValor()
    {
        LinhaGuardada banco = ler(2);
        LinhaLancamento l = banco.linha;
        l.valor = M("150.00");
        l.dataLancamento = QDate(2019, 4, 1);
        QVERIFY(a_->Emendar(banco, l).ok());
        comoORecalculo();
        QCOMPARE(coluna(2, "MovValor").toLongLong(), 1500000);
        QCOMPARE(coluna(2, "MovSysDate").toString(), QString("2019-03-15 10:00:01"));
        QCOMPARE(coluna(2, "MovBanConciliado").toInt(), 1);
        QCOMPARE(coluna(2, "MovBanDataCon").toString(), QString("2019-03-20"));
        QCOMPARE(coluna(2, "MovBanDataVal").toString(), QString("2019-03-16"));
        // MovDesCod goes from 7 to 0 on amendment, while MovSysDate and the three bank columns
        // stay as inserted.
        QCOMPARE(coluna(2, "MovDesCod").toInt(), 0);
        QCOMPARE(coluna(2, "MovDataLan").toString(), QString("2019-04-01"));
        QCOMPARE(erros(3, 1), QString("11"));
        // Still 11 rows: the amendment rewrites row 2 in place instead of adding a row.
        QCOMPARE(contar(), qint64(11));

        LinhaGuardada renda = ler(1);
        l = renda.linha;
        l.valor = M("150.00");
        QVERIFY(a_->Emendar(renda, l).ok());
        comoORecalculo();
        QCOMPARE(erros(3, 1), QString("00"));
        QCOMPARE(coluna(1, "MovTaxoCode").toInt(), 12);
        QVERIFY(caixas().isEmpty());
    }

    // General, analytic and cost-centre accounts changed at once: the whole amount leaves the
    // old accounts and their ancestors for the new ones.
    void emendarContas()
    {
        const LinhaGuardada g = ler(1);
        LinhaLancamento l = g.linha;
        l.conta = "6263";
        l.analitica = "912";
        l.custo = "012";
        QVERIFY(a_->Emendar(g, l).ok());
        comoORecalculo();
        QCOMPARE(b_->slot(Plano::Geral, "6261", 3, true), qint64(400000));
        QCOMPARE(b_->slot(Plano::Geral, "6263", 3, true), qint64(1200000));
        QCOMPARE(b_->slot(Plano::Analitico, "911", 3, true), qint64(0));
        QCOMPARE(b_->slot(Plano::CentroCusto, "012", 3, true), qint64(1000000));
        QCOMPARE(erros(3, 1), QString("00"));
    }

    // A line moved to another document: both are judged in the same change.
    void emendarNumero()
    {
        const LinhaGuardada g = ler(4);
        LinhaLancamento l = g.linha;
        l.nint = 1;
        l.dia = 15;
        l.diario = 30;
        QVERIFY(a_->Emendar(g, l).ok());
        comoORecalculo();
        QCOMPARE(erros(3, 1), QString("111"));
        QCOMPARE(erros(3, 2), QString("1"));
        // And back: both right again.
        const LinhaGuardada h = ler(4);
        QVERIFY(a_->Emendar(h, g.linha).ok());
        QCOMPARE(erros(3, 1), QString("00"));
        QCOMPARE(erros(3, 2), QString("00"));
        comoORecalculo();
    }

    void emendarDataDocumentoApagada()
    {
        const LinhaGuardada g = ler(1);
        QCOMPARE(g.linha.dataDocumento, QDate(2019, 3, 15));
        LinhaLancamento l = g.linha;
        l.dataDocumento = QDate();
        l.contrib = "980245974";
        // An invalid date is stored as NULL, and MovFullNIF is rebuilt from MovPais 'PT' and the
        // new tax number.
        QVERIFY(a_->Emendar(g, l).ok());
        QVERIFY(coluna(1, "MovDataDoc").isNull());
        QCOMPARE(coluna(1, "MovFullNIF").toString(), QString("PT980245974"));
        QVERIFY(!a_->Ler(1)->linha.dataDocumento.isValid());
        comoORecalculo();
    }

    // The line's account is gone from the chart: its reversal would open it again, so the
    // change is cancelled whole, the account not made.
    void contaDesaparecida_data()
    {
        // Operation 0 amends, 1 deletes the line, 2 deletes the document; caixa is a piece the
        // error text must contain.
        QTest::addColumn<int>("operacao");
        QTest::addColumn<QString>("caixa");
        QTest::newRow("emendar") << 0 << "Ocorreu um erro durante a anulação do documento.\r\n\r\nERRO:\r\n6263 -> Conta aberta "
                                        "automaticamente\r\n";
        QTest::newRow("apagar linha") << 1 << "      >>>   A ANULAÇÃO FOI CANCELADA   <<<";
        QTest::newRow("apagar documento") << 2 << "      >>>   A ANULAÇÃO FOI CANCELADA   <<<";
    }
    void contaDesaparecida()
    {
        QFETCH(int, operacao);
        QFETCH(QString, caixa);
        b_->db->execSQL("DELETE FROM PLA_GER WHERE PlaCon = '6263'");
        const QStringList antes = b_->estadoTodos();
        const QString linhasAntes = linhas();
        const LinhaGuardada g = ler(6);
        LinhaLancamento l = g.linha;
        l.valor = M("25.00");
        const Resultado<void> r = operacao == 0 ? a_->Emendar(g, l) : operacao == 1 ? a_->ApagarLinha(g) : a_->ApagarDocumento(g);
        QVERIFY(r.falhou(CodigoErro::Lancamento));
        // The failure is tied to MovCon, and rows, totals and the chart all stay as captured.
        QCOMPARE(r.erro().campo, QStringLiteral("MovCon"));
        QVERIFY2(r.erro().texto.contains(caixa), qPrintable(r.erro().texto));
        QVERIFY(r.erro().texto.endsWith("          Por favor, tente novamente mais tarde."));
        QVERIFY(caixas().isEmpty());
        QCOMPARE(b_->estadoTodos(), antes);
        QCOMPARE(linhas(), linhasAntes);
        QVERIFY(!b_->existe(Plano::Geral, "6263"));
    }

    // An error raised while the amended line is posted (the old one already taken out and the
    // row rewritten): everything comes back, with the amendment's box.
    void excepcaoAMeio()
    {
        b_->db->execSQL("CREATE TRIGGER falha BEFORE UPDATE ON PLA_GER WHEN NEW.PlaCon = '6263' "
                        "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END");
        const QStringList antes = b_->estadoTodos();
        const QString linhasAntes = linhas();
        const LinhaGuardada g = ler(1);
        LinhaLancamento l = g.linha;
        l.conta = "6263";
        const Resultado<void> r = a_->Emendar(g, l);
        // This fault reports Falha, not the Lancamento code of an account that is gone.
        QVERIFY(r.falhou(CodigoErro::Falha));
        QVERIFY(r.erro().texto.startsWith("Ocorreu um erro durante a emenda do documento.\r\n\r\nERRO:\r\n"));
        QVERIFY(r.erro().texto.contains("falha simulada"));
        QVERIFY(r.erro().texto.contains("      >>>   A OPERAÇÃO FOI CANCELADA   <<<"));
        QVERIFY(caixas().isEmpty());
        QCOMPARE(b_->estadoTodos(), antes);
        QCOMPARE(linhas(), linhasAntes);
        comoORecalculo();
    }

    // One line deleted: what is left of its document is judged at once.
    void apagarLinha()
    {
        QVERIFY(a_->ApagarLinha(ler(4)).ok());
        QCOMPARE(contar("MovId = 4"), qint64(0));
        QCOMPARE(erros(3, 2), QString("1"));
        comoORecalculo();
        QVERIFY(a_->ApagarLinha(ler(3)).ok());
        QCOMPARE(contar("MovMes = 3 AND MovNint = 2"), qint64(0));
        comoORecalculo();
    }

    // The document of a line found under a value filter goes whole, the lines the filter hides
    // included; other periods' documents of the same number stay.
    void apagarDocumentoFiltrado()
    {
        // The 40.00 filter leaves only row 5 (MovValor 400000) of the five lines of 3/3.
        TTable t(b_->db.get(), "PLA_MOV");
        t.open();
        AplicarFiltro(t, *FiltroPorValores(M("40.00"), M("40.00")));
        t.first();
        QCOMPARE(t.rowId(), qint64(5));
        QCOMPARE(t.recordCount(), 1);
        QVERIFY(a_->ApagarDocumento(ler(t.rowId())).ok());
        QCOMPARE(contar("MovMes = 3 AND MovNint = 3"), qint64(0));
        // 11 rows less the five of 3/3.
        QCOMPARE(contar(), qint64(6));
        comoORecalculo();
        // Document 2/1 belongs to period 2, so the engine is moved there first, or recusas'
        // other-period refusal would apply.
        a_->mes = 2;
        QVERIFY(a_->ApagarDocumento(ler(10)).ok());
        QCOMPARE(contar("MovNint = 1"), qint64(2));
        comoORecalculo();
        QVERIFY(caixas().isEmpty());
    }

    // Five lines whose fourth cannot be reversed: all five stay, with the totals, and one box.
    void apagarDocumentoQuartaFalha()
    {
        b_->db->execSQL("DELETE FROM PLA_GER WHERE PlaCon = '712'");
        const QStringList antes = b_->estadoTodos();
        const QString linhasAntes = linhas();
        const Resultado<void> r = a_->ApagarDocumento(ler(5));
        QVERIFY(r.falhou(CodigoErro::Lancamento));
        QVERIFY(r.erro().texto.contains("712 -> Conta aberta automaticamente"));
        QCOMPARE(contar("MovMes = 3 AND MovNint = 3"), qint64(5));
        QCOMPARE(linhas(), linhasAntes);
        QCOMPARE(b_->estadoTodos(), antes);
    }

    // A locked period and another period's line are refused by the change itself.
    void recusas_data()
    {
        // Id 1 is in the current period 3, so only the lock refuses it; ids 10 and 11 are period 2
        // while the engine stays on 3.
        QTest::addColumn<bool>("bloqueado");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("operacao");
        QTest::addColumn<QString>("caixa");
        const QString bloq = "O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês.";
        QTest::newRow("bloqueado, emendar") << true << qint64(1) << 0 << bloq;
        QTest::newRow("bloqueado, apagar linha") << true << qint64(1) << 1 << bloq;
        QTest::newRow("bloqueado, apagar documento") << true << qint64(1) << 2 << bloq;
        QTest::newRow("outro mês, emendar") << false << qint64(10) << 0 << "Só pode emendar movimentos do mês corrente.";
        QTest::newRow("outro mês, apagar linha") << false << qint64(10) << 1 << "Só pode apagar movimentos do mês corrente.";
        QTest::newRow("outro mês, apagar documento") << false << qint64(11) << 2 << "Só pode apagar movimentos do mês corrente.";
    }
    void recusas()
    {
        QFETCH(bool, bloqueado);
        QFETCH(qint64, id);
        QFETCH(int, operacao);
        QFETCH(QString, caixa);
        a_->bloqueado = bloqueado;
        const QStringList antes = b_->estadoTodos();
        const QString linhasAntes = linhas();
        const LinhaGuardada g = ler(id);
        LinhaLancamento l = g.linha;
        l.valor = M("1.00");
        const Resultado<void> r = operacao == 0 ? a_->Emendar(g, l) : operacao == 1 ? a_->ApagarLinha(g) : a_->ApagarDocumento(g);
        // Refusals come back with their exact text, and nothing is written.
        QVERIFY(r.falhou(CodigoErro::Recusado));
        QCOMPARE(r.erro().texto, caixa);
        QVERIFY(caixas().isEmpty());
        QCOMPARE(linhas(), linhasAntes);
        QCOMPARE(b_->estadoTodos(), antes);
    }

    // Another workstation changed or deleted the line after the window read it: its code,
    // nothing written.
    void alteradaDesde_data()
    {
        QTest::addColumn<bool>("apagada");
        QTest::addColumn<int>("operacao");
        QTest::addColumn<int>("codigo");
        const int mudada = int(CodigoErro::RegistoAlterado), apagada = int(CodigoErro::RegistoApagado);
        QTest::newRow("mudada, emendar") << false << 0 << mudada;
        QTest::newRow("mudada, apagar linha") << false << 1 << mudada;
        QTest::newRow("mudada, apagar documento") << false << 2 << mudada;
        QTest::newRow("apagada, emendar") << true << 0 << apagada;
        QTest::newRow("apagada, apagar linha") << true << 1 << apagada;
        QTest::newRow("apagada, apagar documento") << true << 2 << apagada;
    }
    void alteradaDesde()
    {
        QFETCH(bool, apagada);
        QFETCH(int, operacao);
        QFETCH(int, codigo);
        // Read before the other workstation acts, so g is stale by the time this engine uses it.
        const LinhaGuardada g = ler(4);
        {
            // A second connection to the same file, closed at the end of the scope before a_ acts.
            TDatabase outro(b_->ficheiro());
            outro.open();
            // The other workstation's change goes through the engine too: the totals stay right.
            AlteracaoLancamentos deles(outro, SessaoFirma::Actual(), 10);
            deles.mes = 3;
            LinhaLancamento l = g.linha;
            l.valor = M("60.00");
            QVERIFY((apagada ? deles.ApagarLinha(*deles.Ler(4)) : deles.Emendar(*deles.Ler(4), l)).ok());
        }
        // Captured after the other change, so the comparisons show only that a_ wrote nothing.
        const QStringList antes = b_->estadoTodos();
        const QString linhasAntes = linhas();
        LinhaLancamento l = g.linha;
        l.valor = M("70.00");
        const Resultado<void> r = operacao == 0 ? a_->Emendar(g, l) : operacao == 1 ? a_->ApagarLinha(g) : a_->ApagarDocumento(g);
        QVERIFY(!r);
        // RegistoAlterado for a changed line and RegistoApagado for a deleted one, whichever
        // operation was tried.
        QCOMPARE(int(r.erro().codigo), codigo);
        QVERIFY(caixas().isEmpty());
        QCOMPARE(linhas(), linhasAntes);
        QCOMPARE(b_->estadoTodos(), antes);
        comoORecalculo();
    }
};

// QTEST_MAIN builds the application object and runs the slots in declaration order.
QTEST_MAIN(TstJournalAlteracao)
#include "tst_journal_alteracao.moc"
