// The same journal lines written through every caller of the one writer (the entry panel, an
// automated group, the year-end transfers, the carry-forward of balances and an import): the same
// rows, every column but the moment of writing, and the same totals, which are those of a naive
// re-sum of the journal.
#include "bookkeeping/journal/gravacaolancamentos.h"
#include "bookkeeping/journal/lancamentosautomatizados.h"
#include "bookkeeping/posting/base_dados_teste.h"
#include "bookkeeping/posting/escritor_linhas.h"
#include "bookkeeping/posting/modelo_referencia.h"
#include "bookkeeping/posting/verificacao_documentos.h"
#include "bookkeeping/yearend/saldosano.h"
#include "bookkeeping/yearend/transferencias.h"
#include "core/data/sessaofirma.h"
#include "interchange/imports/nucleo_importacao.h"
#include "platform/sys/progresso.h"

#include <QTest>

#include <algorithm>
#include <limits>

using teste::BaseDados;

namespace {

constexpr int MaxInt = 10;
const QDate DataLan(2026, 12, 31);

enum class Caminho { Entrada, Grupo, FimDeAno, Abertura, Importacao };

// The chart every file starts with; the accounts' descriptions are "x".
const QString PlanoInicial = QStringLiteral("G 1 C; G 12 R; G 121 M; G 2 C; G 27 R; G 2722 M; G 5 C; G 51 M; G 6 C; G 62 R; "
                                     "G 6261 M; G 8 C; G 81 R; G 811 M; G 818 M; A 9 C; A 91 M; C 0 C; C 01 M");

LinhaLancamento linha(const QString &conta, bool debito, qint64 euros, int mes, int dia, qint64 nint, const QString &des)
{
    LinhaLancamento l;
    l.conta = conta;
    l.debito = debito;
    l.valor = Montante::fromUnidades(euros * Montante::Escala);
    l.mes = mes;
    l.dia = dia;
    l.diario = 30;
    l.nint = nint;
    l.descricao = des;
    l.dataLancamento = DataLan;
    return l;
}

enum class Conjunto { Grupo, FimDeAno, Abertura };

QList<LinhaLancamento> linhasDe(Conjunto c)
{
    switch (c) {
    case Conjunto::Grupo:
        return {linha("6261", true, 800, 12, 15, 7001, "Renda de dezembro"),
                linha("2722", false, 800, 12, 15, 7001, "Renda de dezembro")};
    case Conjunto::FimDeAno:
        return {linha("811", true, 1000, 14, 31, 990002, "Transferência para a 818"),
                linha("818", false, 1000, 14, 31, 990002, "Transferência da 811")};
    case Conjunto::Abertura:
        break;
    }
    const QString d = TransferenciaSaldos::DescricaoAbertura();
    return {linha("121", true, 300, 0, 1, 1, d), linha("2722", false, 120, 0, 1, 1, d), linha("51", false, 180, 0, 1, 1, d)};
}

// What the file holds before a caller writes: the chart and, for the year end, the result account's
// balance to move, posted as any line is.
void preparar(BaseDados &b, bool comSaldo)
{
    b.contas(PlanoInicial);
    if (!comSaldo)
        return;
    EscritorLinhas e(*b.db, MaxInt);
    QVERIFY(e.Gravar({linha("2722", true, 1000, 3, 5, 1, "Antes"), linha("811", false, 1000, 3, 5, 1, "Antes")}));
}

// Every column but MovId and MovSysDate, in writing order.
QStringList linhas(TDatabase &db)
{
    QStringList r;
    TStatement q(db,
                 "SELECT quote(MovCon) || '|' || quote(MovAna) || '|' || quote(MovCus) || '|' || MovMes || '|' || MovDia "
                 "|| '|' || MovDiario || '|' || MovNint || '|' || quote(MovDes) || '|' || quote(MovDesCod) || '|' || "
                 "MovDeb || '|' || MovValor || '|' || quote(MovTipo) || '|' || quote(MovErro) || '|' || "
                 "quote(MovDataLan) || '|' || quote(MovConvertedV7) || '|' || quote(MovBanConciliado) || '|' || "
                 "quote(MovTaxoCode) || '|' || quote(MovPais) || '|' || quote(MovContrib) || '|' || quote(MovFullNIF) "
                 "|| '|' || quote(MovDataDoc) || '|' || (MovSysDate IS NOT NULL) FROM PLA_MOV ORDER BY MovId",
                 TStatement::Prepare::Own);
    while (q.step())
        r << q.toText(0);
    return r;
}

// The totals a naive re-sum of the file's journal gives over the starting chart.
QStringList resoma(TDatabase &db, bool comDescricao = true)
{
    modelo::Resultado inicial;
    for (const QString &item : PlanoInicial.split(';')) {
        const QStringList p = item.simplified().split(' ');
        inicial.planos[int(teste::planoDaLetra(p.at(0).at(0))) - 1][p.at(1)].tipo = p.at(2);
    }
    std::vector<modelo::Linha> jornal;
    TStatement q(db, "SELECT MovId, MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor FROM PLA_MOV", TStatement::Prepare::Own);
    while (q.step()) {
        modelo::Linha l;
        l.id = q.toInt64(0);
        l.conNulo = q.isNull(1);
        l.m = {q.toText(1), q.toText(2), q.toText(3), int(q.toInt64(4)), q.toInt64(5) != 0,
               Montante::fromUnidades(q.toInt64(6))};
        jornal.push_back(l);
    }
    return modelo::estado(modelo::reconstruir(inicial, jornal, MaxInt), inicial, comDescricao);
}

// Writes `ls` into `b` through the caller; `anterior` is the year before, for the carry-forward.
void escrever(Caminho c, BaseDados &b, BaseDados &anterior, const QList<LinhaLancamento> &ls)
{
    const LinhaLancamento &l = ls.first();
    switch (c) {
    case Caminho::Entrada: {
        GravacaoLancamentos g(*b.db, *b.db, SessaoFirma::Actual(), MaxInt);
        for (const LinhaLancamento &x : ls)
            QVERIFY(g.GravarLinha(x));
        return;
    }
    case Caminho::Grupo: {
        // The pair of the group: origin debited, destination credited, no reflections.
        QTemporaryDir pasta;
        TDatabase comum(pasta.filePath(QStringLiteral("comum.abs")));
        comum.open(true);
        QFile f(QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("System/Data/comum_schema.sql")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        comum.execSQL(QString::fromUtf8(f.readAll()));
        comum.execSQL("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (1, 'Grupo', 0)");
        comum.execSQL("INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Saldar, AD_NoAuto, AD_Descricao, "
                      "AD_Valor) VALUES (1, ?, ?, 0, 1, ?, ?)",
                      {ls[0].conta, ls[1].conta, l.descricao, ls[0].valor});
        LancamentosAutomatizados a(*b.db, comum, SessaoFirma::Actual(), MaxInt);
        a.Carregar(1, l.mes);
        const auto r = a.Lancar({.firma = 1, .ano = 2026, .mes = l.mes, .dia = l.dia, .diario = l.diario, .nint = l.nint,
                                 .dataLancamento = l.dataLancamento},
                                {});
        QCOMPARE(r.recusa, LancamentosAutomatizados::Recusa::Nenhuma);
        QCOMPARE(r.lancadas, 1);
        return;
    }
    case Caminho::FimDeAno: {
        TransferenciasFimDeAno t(*b.db);
        TransferenciasFimDeAno::Pedido p;
        p.janela = TransferenciasFimDeAno::Para818;
        p.grupos = {true};
        p.destinos = {ls[1].conta};
        p.diario = l.diario;
        p.numero = l.nint;
        p.mes = l.mes;
        p.dataLan = l.dataLancamento;
        p.maxIntermedias = MaxInt;
        const auto r = t.Executar(p);
        QVERIFY(r);
        QCOMPARE(r->pares, 1);
        return;
    }
    case Caminho::Abertura: {
        // This year's balances are the lines' amounts; the next year is `b`.
        anterior.contas(PlanoInicial);
        {
            EscritorLinhas e(*anterior.db, MaxInt);
            for (const LinhaLancamento &x : ls) {
                LinhaLancamento ano = x;
                ano.mes = 6;
                QVERIFY(e.Gravar(ano));
            }
        }
        TDatabase novo(b.ficheiro());
        TransferenciaSaldos t(*anterior.db, novo);
        TransferenciaSaldos::Pedido p;
        p.ficheiroNovo = b.ficheiro();
        p.anoNovo = 2027;
        p.analitico = p.custos = false;
        p.diario = l.diario;
        p.numero = l.nint;
        p.dataLan = l.dataLancamento;
        p.maxIntermedias = MaxInt;
        const auto r = t.Executar(p);
        QVERIFY(r);
        QCOMPARE(r->linhas, int(ls.size()));
        return;
    }
    case Caminho::Importacao: {
        importacao::PlanoImportacao p;
        p.tipo = QStringLiteral("Teste");
        importacao::DocumentoPlaneado d;
        d.numerar = false;
        for (const LinhaLancamento &x : ls) {
            importacao::LinhaPlaneada y;
            static_cast<LinhaLancamento &>(y) = x;
            d.linhas << y;
        }
        p.documentos << d;
        importacao::ContextoImportacao ctx;
        ctx.maxIntermedias = MaxInt;
        const auto r = importacao::Executar(*b.db, p, ctx);
        QVERIFY(r);
        QCOMPARE(r->linhas, int(ls.size()));
        QVERIFY(r->desequilibrados.isEmpty());
        return;
    }
    }
}

// More lines than the writer sets the journal's indexes aside for: documents numbered from
// `primeiro`, over every chart, one in fifty out of balance.
QList<LinhaLancamento> muitasLinhas(int documentos, qint64 primeiro)
{
    static const char *const pares[][2] = {{"6261", "2722"}, {"121", "51"}, {"2722", "121"}, {"51", "811"}};
    QList<LinhaLancamento> r;
    for (int i = 0; i < documentos; ++i) {
        const qint64 nint = primeiro + i;
        const int mes = 1 + i % 12, dia = 1 + i % 28;
        const auto &par = pares[i % 4];
        const QString des = QStringLiteral("Documento %1").arg(nint);
        LinhaLancamento d = linha(QLatin1String(par[0]), true, 10 + i % 97, mes, dia, nint, des);
        LinhaLancamento c = linha(QLatin1String(par[1]), false, 10 + i % 97 + (i % 50 == 7 ? 1 : 0), mes, dia, nint, des);
        if (i % 3 == 0)
            d.analitica = QStringLiteral("91");
        if (i % 5 == 0)
            c.custo = QStringLiteral("01");
        r << d << c;
    }
    return r;
}

// The fewest indexes of the journal seen while an import moves its bar.
class SondaIndices : public Progresso {
public:
    explicit SondaIndices(TDatabase &db) : db_(db) {}
    void iniciar(const QString &, qint64) override {}
    void posicionar(qint64) override { menor = std::min(menor, indices(db_)); }
    void terminar() override {}
    static int indices(TDatabase &db)
    {
        return int(db.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'PLA_MOV'"))
                       .toInt64());
    }
    int menor = std::numeric_limits<int>::max();

private:
    TDatabase &db_;
};

QStringList esquema(TDatabase &db)
{
    QStringList r;
    TStatement q(db, "SELECT type || '|' || name || '|' || tbl_name || '|' || coalesce(sql, '') FROM sqlite_master WHERE tbl_name = 'PLA_MOV' ORDER BY name",
                 TStatement::Prepare::Own);
    while (q.step())
        r << q.toText(0);
    return r;
}

// Written by the writer as it always did: in one transaction, posted line by line, the
// documents judged after.
void escreverSimples(TDatabase &db, const QList<LinhaLancamento> &ls, bool julgar)
{
    TTransaction t(db);
    EscritorLinhas e(db, MaxInt);
    QVERIFY(e.Gravar(ls));
    if (julgar)
        VerificacaoDocumentos(db).verificarTodos();
    t.commit();
}

} // namespace

class TstEscritorLinhas : public QObject {
    Q_OBJECT
private slots:
    // Each set of lines is the one a constrained caller writes (a group gives both lines its
    // description, the year end names the accounts, the carry-forward writes period 0); the entry
    // panel and an import write any lines.
    void mesmasLinhasPorCadaCaminho_data()
    {
        QTest::addColumn<int>("caminho");
        QTest::addColumn<int>("conjunto");
        const char *nomes[] = {"entrada", "grupo", "fim de ano", "abertura", "importacao"};
        for (Caminho c : {Caminho::Entrada, Caminho::Importacao, Caminho::Grupo})
            QTest::addRow("grupo: %s", nomes[int(c)]) << int(c) << int(Conjunto::Grupo);
        for (Caminho c : {Caminho::Entrada, Caminho::Importacao, Caminho::FimDeAno})
            QTest::addRow("fim de ano: %s", nomes[int(c)]) << int(c) << int(Conjunto::FimDeAno);
        for (Caminho c : {Caminho::Entrada, Caminho::Importacao, Caminho::Abertura})
            QTest::addRow("abertura: %s", nomes[int(c)]) << int(c) << int(Conjunto::Abertura);
    }
    void mesmasLinhasPorCadaCaminho()
    {
        QFETCH(int, caminho);
        QFETCH(int, conjunto);
        const QList<LinhaLancamento> ls = linhasDe(Conjunto(conjunto));
        // The year end moves a balance the file already holds.
        const bool comSaldo = Conjunto(conjunto) == Conjunto::FimDeAno;
        // The rows and totals of the same lines written by the writer itself, then by the caller.
        BaseDados referencia, b, anterior;
        preparar(referencia, comSaldo);
        preparar(b, comSaldo);
        {
            EscritorLinhas e(*referencia.db, MaxInt);
            QVERIFY(e.Gravar(ls));
        }
        escrever(Caminho(caminho), b, anterior, ls);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(linhas(*b.db), linhas(*referencia.db));
        QCOMPARE(b.estadoTodos(), referencia.estadoTodos());
        QCOMPARE(b.estadoTodos(), resoma(*b.db));
    }

    // Posted together the lines give what posting them one by one gives, an opened account
    // named as asked; written only, the totals wait for the rebuild.
    void modos()
    {
        const QList<LinhaLancamento> ls{linha("6261", true, 800, 12, 15, 7001, "Renda"),
                                        linha("2799", false, 800, 12, 15, 7001, "Renda")};
        BaseDados a, b, c;
        for (BaseDados *x : {&a, &b, &c})
            preparar(*x, false);
        EscritorLinhas linhaALinha(*a.db, MaxInt);
        const Resultado<void> r = linhaALinha.Gravar(ls, QStringLiteral("Nova"));
        QVERIFY(!r);
        QCOMPARE(r.erro().codigo, CodigoErro::Lancamento);
        EscritorLinhas conjunto(*b.db, MaxInt, EscritorLinhas::Lancamento::PorConjuntos);
        QVERIFY(conjunto.Gravar(ls, QStringLiteral("Nova")));
        QCOMPARE(linhas(*b.db), QStringList());
        QCOMPARE(conjunto.PorLancar(), qsizetype(2));
        const auto eventos = conjunto.Integrar();
        QCOMPARE(eventos.size(), size_t(1));
        QCOMPARE(eventos[0].indice, qint64(1));
        QCOMPARE(linhas(*b.db), linhas(*a.db));
        QCOMPARE(b.estadoTodos(), a.estadoTodos());
        QCOMPARE(b.descricaoDe(Plano::Geral, "2799"), QStringLiteral("Nova"));
        QCOMPARE(b.estadoTodos(false), resoma(*b.db, false));
        EscritorLinhas reconstrucao(*c.db, MaxInt, EscritorLinhas::Lancamento::PelaReconstrucao);
        QVERIFY(reconstrucao.Gravar(ls));
        QCOMPARE(linhas(*c.db), linhas(*a.db));
        QVERIFY(!c.existe(Plano::Geral, "2799"));
        QCOMPARE(c.slot(Plano::Geral, "6261", 12, true), qint64(0));
    }

    // The dates are stored as Qt writes them in ISO form, whatever the year's width, and a
    // repeated date is not taken for the one before it.
    void datasComoIso()
    {
        const QList<QDate> datas{QDate(2026, 1, 5), QDate(2026, 1, 5), QDate(2026, 12, 31), QDate(999, 2, 3),
                                 QDate(1, 1, 1), QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(2026, 10, 10)};
        BaseDados b;
        preparar(b, false);
        EscritorLinhas e(*b.db, MaxInt, EscritorLinhas::Lancamento::PelaReconstrucao);
        for (const QDate &d : datas) {
            LinhaLancamento l = linha("121", true, 1, 1, 1, 1, "x");
            l.dataLancamento = d;
            l.dataDocumento = d;
            QVERIFY(e.Gravar(l));
        }
        TStatement q(*b.db, "SELECT MovDataLan, MovDataDoc FROM PLA_MOV ORDER BY MovId", TStatement::Prepare::Own);
        for (const QDate &d : datas) {
            QVERIFY(q.step());
            QCOMPARE(q.toText(0), d.toString(Qt::ISODate));
            QCOMPARE(q.toText(1), d.toString(Qt::ISODate));
        }
        QVERIFY(!q.step());
    }

    // An import of many lines into a journal that holds few writes them with its indexes set
    // aside: the same rows, marks and totals as the plain writer, the schema as it was, every
    // index holding every row. A journal that holds many keeps its indexes; a failure half-way,
    // its indexes away, undoes the whole run.
    void importacaoEmMassa_data()
    {
        QTest::addColumn<int>("guardados");   // documents in the journal before
        QTest::addColumn<bool>("falha");      // the database refuses a line of the second block
        QTest::addColumn<bool>("emMassa");
        QTest::newRow("diário vazio") << 0 << false << true;
        QTest::newRow("diário pequeno") << 1000 << false << true;
        QTest::newRow("diário grande") << 2000 << false << false;
        QTest::newRow("falha a meio") << 0 << true << true;
    }
    void importacaoEmMassa()
    {
        QFETCH(int, guardados);
        QFETCH(bool, falha);
        QFETCH(bool, emMassa);
        // 12 000 lines: the journal's indexes go when it holds at most 3 000.
        const QList<LinhaLancamento> ls = muitasLinhas(6000, 1);
        BaseDados b, referencia;
        for (BaseDados *x : {&b, &referencia}) {
            preparar(*x, false);
            escreverSimples(*x->db, muitasLinhas(guardados, 100000), true);
            if (falha)
                x->db->execSQL(QStringLiteral("CREATE TRIGGER PLA_MOV_Falha BEFORE INSERT ON PLA_MOV WHEN NEW.MovNint = 5000 "
                                              "BEGIN SELECT RAISE(ABORT, 'recusada'); END"));
        }
        const QStringList antes = esquema(*b.db);
        if (!falha)
            escreverSimples(*referencia.db, ls, true);

        importacao::PlanoImportacao p;
        p.tipo = QStringLiteral("Teste");
        for (qsizetype i = 0; i < ls.size(); i += 2) {
            importacao::DocumentoPlaneado d;
            d.numerar = false;
            for (const LinhaLancamento &x : {ls[i], ls[i + 1]}) {
                importacao::LinhaPlaneada y;
                static_cast<LinhaLancamento &>(y) = x;
                d.linhas << y;
            }
            p.documentos << d;
        }
        SondaIndices sonda(*b.db);
        importacao::ContextoImportacao ctx;
        ctx.maxIntermedias = MaxInt;
        ctx.progresso = &sonda;
        const auto r = importacao::Executar(*b.db, p, ctx);
        QCOMPARE(bool(r), !falha);
        // Set aside, all but the index of documents were away during the run.
        QCOMPARE(sonda.menor, emMassa ? 1 : SondaIndices::indices(*b.db));
        QCOMPARE(esquema(*b.db), antes);
        QCOMPARE(b.db->selectValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        if (r)
            QCOMPARE(r->desequilibrados.size(), 120);
        QCOMPARE(linhas(*b.db), linhas(*referencia.db));
        QCOMPARE(b.estadoTodos(), referencia.estadoTodos());
        QCOMPARE(b.estadoTodos(false), resoma(*b.db, false));
    }

    // A caller that catches the writer's failure and commits what went before commits the
    // journal with every index, holding the rows written while they were away.
    void falhaApanhadaEConfirmada()
    {
        BaseDados b;
        preparar(b, false);
        b.db->execSQL(QStringLiteral("CREATE TRIGGER PLA_MOV_Falha BEFORE INSERT ON PLA_MOV WHEN NEW.MovNint = 5000 "
                                     "BEGIN SELECT RAISE(ABORT, 'recusada'); END"));
        const QStringList antes = esquema(*b.db);
        const QList<LinhaLancamento> ls = muitasLinhas(6000, 1);
        {
            TTransaction t(*b.db);
            EscritorLinhas e(*b.db, MaxInt, EscritorLinhas::Lancamento::PorConjuntos);
            e.PreverLinhas(ls.size());
            bool falhou = false;
            try {
                for (const LinhaLancamento &l : ls)
                    QVERIFY(e.Gravar(l));
                e.Integrar();
            } catch (const EDatabaseError &) {
                falhou = true;
            }
            QVERIFY(falhou);
            QCOMPARE(SondaIndices::indices(*b.db), 1);
            t.commit();
        }
        QCOMPARE(esquema(*b.db), antes);
        QCOMPARE(b.db->selectValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The first block, through the index of numbers as by the table.
        QCOMPARE(b.db->selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64(), qint64(8192));
        QCOMPARE(b.db->selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV INDEXED BY PLA_MOV_ixMovNint WHERE MovNint < 5000"))
                     .toInt64(),
                 qint64(8192));
    }
};

QTEST_GUILESS_MAIN(TstEscritorLinhas)
#include "tst_escritor_linhas.moc"
