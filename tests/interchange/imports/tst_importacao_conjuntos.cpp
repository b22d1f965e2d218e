// An import's lines posted together once written, against the engine posting each line as it is
// written and against the naive model: the same totals, accounts (with their names), lines, marks
// and log. A failure while posting undoes the whole run.
#include "bookkeeping/posting/base_dados_teste.h"
#include "bookkeeping/posting/modelo_referencia.h"
#include "interchange/imports/nucleo_importacao.h"

#include <QTest>
#include <limits>

using namespace importacao;
using teste::BaseDados;
using Lancamento = ContextoImportacao::Lancamento;

namespace {

// A chart with stored totals, and an import of documents over it.
struct Cenario {
    // The model state before the run holds three charts, one per Plano. It is written to the
    // database by gravar and also serves as the model's starting point.
    modelo::Resultado inicial;
    PlanoImportacao plano;
    // This value is handed to the engine as maxIntermedias and to the model's lancar, so both
    // sides run with the same limit.
    int maxInt = 10;

    // All writes happen inside one transaction. Each account is created, then its 2 × NumPeriodos
    // stored totals are set in a single UPDATE.
    void gravar(BaseDados &b) const
    {
        b.db->startTransaction();
        for (int p = 0; p < 3; ++p)
            for (const auto &[codigo, conta] : inicial.planos[p]) {
                // An empty type is passed as a null QString, not as an empty string.
                b.conta(Plano(p + 1), codigo, conta.tipo.isEmpty() ? QString() : conta.tipo);
                QStringList sets;
                for (int i = 0; i < 2 * NumPeriodos; ++i)
                    sets << QStringLiteral("%1 = %2").arg(nomeSlot(Plano(p + 1), i % 2 == 0, i / 2)).arg(conta.totais[size_t(i)]);
                b.db->execSQL(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                  .arg(teste::tabela(Plano(p + 1)), sets.join(", "), teste::campoConta(Plano(p + 1))),
                              {codigo});
            }
        b.db->commit();
    }
};

// The fields are copied from a model line. The day, journal, description and system date are fixed
// or derived, so both runs write identical rows and the full-row comparison in linhas() can hold.
LinhaPlaneada planeada(const LinhaMovimento &m)
{
    LinhaPlaneada l;
    l.conta = m.movCon;
    l.analitica = m.movAna;
    l.custo = m.movCus;
    l.mes = m.movMes;
    // The day is derived from the value, 1 to 28. For example, 1234 units gives 1234 % 28 = 2, so
    // day 3.
    l.dia = 1 + int(qAbs(m.movValor.unidades()) % 28);
    l.diario = 1;
    l.descricao = QStringLiteral("Linha");
    l.debito = m.movDeb;
    l.valor = m.movValor;
    l.sysDate = QStringLiteral("2026-01-01T10:00:00");
    return l;
}

Parte parte(const QString &codigo, bool comContrib)
{
    Parte p;
    p.codigo = codigo;
    p.nome = QStringLiteral("Parte ") + codigo;
    p.pais = QStringLiteral("PT");
    // With a tax number, the code is hashed to eight zero-padded digits after a 5, giving nine
    // characters. The same code gives the same number in both runs of a scenario.
    p.contrib = comContrib ? QStringLiteral("5%1").arg(qHash(codigo) % 100000000, 8, 10, QLatin1Char('0')) : QString();
    return p;
}

// Random charts with stored totals; documents of one to five lines, some naming the accounts
// they open, some opening a party first (often one that an earlier line of the run names).
Cenario aleatorio(quint32 semente)
{
    // All randomness comes from the seed, so each data row rebuilds the same scenario every time.
    modelo::Gerador g(semente);
    Cenario c;
    // The limit on intermediate accounts ranges from 3 to 15 (semente % 13 is 0 to 12).
    c.maxInt = 3 + int(semente % 13);
    c.inicial = g.plano(10 + int(semente % 30));
    // About one stored total in three gets a value below 1000000, and the rest are zero.
    for (auto &plano : c.inicial.planos)
        for (auto &[codigo, conta] : plano)
            for (qint64 &v : conta.totais)
                v = g.rng.bounded(3) == 0 ? qint64(g.rng.bounded(1000000)) : 0;
    // The journal length ranges from 80 to 379 lines, depending on the seed.
    const std::vector<modelo::Linha> jornal = g.jornal(c.inicial, 80 + int((semente * 53) % 300));
    c.plano.tipo = QStringLiteral("Teste");
    c.plano.primeiroNumero = 500;
    QStringList nomeados;
    // There is no step in this loop header: i advances inside the inner loop, once per line taken
    // into the document.
    for (size_t i = 0; i < jornal.size();) {
        DocumentoPlaneado d;
        if (g.rng.bounded(2))
            d.nomeAbertura = QStringLiteral("* Documento %1").arg(i);
        // When an earlier line has named an account, one document in four opens a party taken from
        // those names. A third of these use only the first two characters of the code, and two
        // thirds have a tax number.
        if (g.rng.bounded(4) == 0 && !nomeados.isEmpty()) {
            const QString &codigo = nomeados[int(g.rng.bounded(int(nomeados.size())))];
            d.abrir << parte(g.rng.bounded(3) == 0 ? codigo.left(2) : codigo, g.rng.bounded(3) != 0);
        }
        // A document takes one to five lines and stops early when the journal runs out.
        for (int n = 1 + int(g.rng.bounded(5)); n > 0 && i < jornal.size(); --n, ++i) {
            d.linhas << planeada(jornal[i].m);
            // Only non-empty account codes can later become a party's code.
            if (!jornal[i].m.movCon.isEmpty())
                nomeados << jornal[i].m.movCon;
        }
        c.plano.documentos << d;
    }
    // Three parties at plan level, with codes starting 21. The middle one has no tax number.
    for (int i = 0; i < 3; ++i)
        c.plano.partes << parte(QStringLiteral("21%1").arg(semente * 7 + i), i != 1);
    return c;
}

// Holds what one import left behind: the summary on success or the error on failure, plus every
// line it logged.
struct Corrida {
    ResumoImportacao resultado;
    std::optional<Erro> erro;
    QStringList registo;
};

// A fixed working date is used, and the log is collected through a lambda that writes into r. r
// outlives the Executar call, so the capture by reference stays valid.
Corrida importar(BaseDados &b, const Cenario &c, Lancamento lancamento)
{
    Corrida r;
    ContextoImportacao ctx;
    ctx.lancamento = lancamento;
    ctx.maxIntermedias = c.maxInt;
    ctx.dataTrabalho = QDate(2026, 3, 31);
    ctx.registar = [&r](const QString &l) { r.registo << l; };
    const Resultado<ResumoImportacao> feita = Executar(*b.db, c.plano, ctx);
    if (feita)
        r.resultado = *feita;
    else
        r.erro = feita.erro();
    return r;
}

// Every column of every journal line.
QStringList linhas(BaseDados &b)
{
    // Every column of every PLA_MOV row, in MovId order, joined with '|'. This makes the
    // comparison between two databases exact and ordered.
    QStringList r;
    TQuery q(b.db.get());
    q.setSQL(QStringLiteral("SELECT * FROM PLA_MOV ORDER BY MovId"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        QStringList campos;
        for (int i = 0; i < q.fieldCount(); ++i)
            campos << q.field(i).asString();
        r << campos.join('|');
    }
    return r;
}

// The model run over the same plan: parties opened where the run opens them, lines posted in
// the order they are written. Returns the engine's messages as the log words them.
QStringList modeloDaImportacao(const Cenario &c, modelo::Resultado &r)
{
    // The model opens a party only when chart 0 lacks its code and the party has a non-blank tax
    // number. It is opened with type M.
    auto abrirParte = [&r](const Parte &p) {
        if (!r.planos[0].count(p.codigo) && !p.contrib.trimmed().isEmpty())
            r.planos[0][p.codigo].tipo = QStringLiteral("M");
    };
    for (const Parte &p : c.plano.partes)
        abrirParte(p);
    QList<qint64> numeros;
    // Document numbers start at primeiroNumero and advance once per document that has lines. Empty
    // documents are skipped and use no number.
    qint64 numero = c.plano.primeiroNumero;
    for (const DocumentoPlaneado &d : c.plano.documentos) {
        if (d.linhas.isEmpty())
            continue;
        for (const Parte &p : d.abrir)
            abrirParte(p);
        for (const LinhaPlaneada &l : d.linhas) {
            modelo::Linha m;
            // The id is the line's position in numeros, so an error recorded under an id maps back
            // to the number of its document.
            m.id = numeros.size();
            m.m = {l.conta, l.analitica, l.custo, l.mes, l.debito, l.valor};
            modelo::lancar(r, m, c.maxInt);
            numeros << numero;
        }
        ++numero;
    }
    QStringList mensagens;
    // One message per line that has errors, built from that line's last event.
    for (const auto &[id, eventos] : r.erros)
        mensagens << QStringLiteral(" - Nº %1 Conta %2").arg(numeros[id]).arg(eventos.constLast());
    return mensagens;
}

QStringList mensagensDoMotor(const QStringList &registo)
{
    // Only the engine's per-line messages, those starting " - Nº <number> Conta ", are kept for
    // the comparison with the model.
    return registo.filter(QRegularExpression(QStringLiteral("^ - Nº \\d+ Conta ")));
}

// The same scenario is written to two separate databases so the two posting modes start from
// identical files. Their results are compared to each other, then the by-sets run is compared to
// the model.
void comoLinhaALinha(const Cenario &c)
{
    BaseDados a, b;
    c.gravar(a);
    c.gravar(b);
    const Corrida porLinha = importar(a, c, Lancamento::LinhaALinha);
    const Corrida porConjuntos = importar(b, c, Lancamento::PorConjuntos);
    // Neither mode may fail here; the failure cases are tested in falhaAoLancarDesfazTudo.
    QVERIFY(!porLinha.erro && !porConjuntos.erro);

    QCOMPARE(b.estadoTodos(), a.estadoTodos());
    QCOMPARE(linhas(b), linhas(a));
    QCOMPARE(porConjuntos.registo, porLinha.registo);
    QCOMPARE(porConjuntos.resultado.linhas, porLinha.resultado.linhas);
    QCOMPARE(porConjuntos.resultado.desequilibrados, porLinha.resultado.desequilibrados);

    modelo::Resultado esperado = c.inicial;
    const QStringList mensagens = modeloDaImportacao(c, esperado);
    // The same false flag is passed to both sides, so database and model are compared in the same
    // form.
    QCOMPARE(b.estadoTodos(false), modelo::estado(esperado, c.inicial, false));
    QCOMPARE(mensagensDoMotor(porConjuntos.registo), mensagens);
    // Success must leave no transaction open on the database.
    QVERIFY(!b.db->inTransaction());
}

} // namespace

class TstImportacaoConjuntos : public QObject {
    Q_OBJECT
private slots:
    void igualALinhaALinha_data()
    {
        QTest::addColumn<quint32>("semente");
        // Sixteen seeds give sixteen different charts, journals and limits.
        for (quint32 s = 1; s <= 16; ++s)
            QTest::addRow("semente %u", s) << s;
    }
    void igualALinhaALinha()
    {
        QFETCH(quint32, semente);
        const Cenario c = aleatorio(semente);
        comoLinhaALinha(c);
    }

    // A party opened after an earlier line of the run has named its account (or reached it as a
    // 2-character prefix) finds the account the engine opened, as it would line by line.
    void parteAbertaPorLinhaAnterior_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("codigoParte");
        QTest::addColumn<bool>("comContrib");
        // The rows cover: the party code equal to the account the first document names; a
        // two-character prefix of it; the same code without a tax number; and a code no line
        // names.
        QTest::newRow("a própria conta") << "2211" << "2211" << true;
        QTest::newRow("o prefixo de 2") << "2299" << "22" << true;
        QTest::newRow("sem contribuinte") << "2211" << "2211" << false;
        QTest::newRow("conta que nenhuma linha nomeia") << "2211" << "2212" << true;
    }
    void parteAbertaPorLinhaAnterior()
    {
        QFETCH(QString, conta);
        QFETCH(QString, codigoParte);
        QFETCH(bool, comContrib);
        Cenario c;
        c.inicial.planos[0]["2"].tipo = "C";
        c.inicial.planos[0]["6"].tipo = "C";
        c.inicial.planos[0]["62"].tipo = "R";
        c.inicial.planos[0]["621"].tipo = "M";
        c.plano.primeiroNumero = 7;
        DocumentoPlaneado primeiro, segundo;
        primeiro.nomeAbertura = "* Primeiro";
        // The first document names the account on its own debit line, before the second document
        // opens the party.
        primeiro.linhas << planeada({conta, "", "", 3, true, Montante::fromInteiro(10)})
                        << planeada({"621", "", "", 3, false, Montante::fromInteiro(10)});
        segundo.nomeAbertura = "* Segundo";
        segundo.abrir << parte(codigoParte, comContrib);
        segundo.linhas << planeada({codigoParte, "", "", 4, false, Montante::fromInteiro(4)})
                       << planeada({"621", "", "", 4, true, Montante::fromInteiro(4)});
        c.plano.documentos << primeiro << segundo;
        comoLinhaALinha(c);
    }

    // A failure while the lines are posted, after every line was written, leaves the file as it
    // was: no line, no account, no total, no record of the run.
    void falhaAoLancarDesfazTudo_data()
    {
        QTest::addColumn<int>("lancamento");
        QTest::addColumn<bool>("excesso");
        // Every combination of the two posting modes and the two kinds of failure.
        for (int l : {int(Lancamento::PorConjuntos), int(Lancamento::LinhaALinha)})
            for (bool e : {false, true})
                QTest::addRow("%s, %s", l == 0 ? "conjuntos" : "linha a linha", e ? "total fora dos limites" : "erro do disco")
                    << l << e;
    }
    void falhaAoLancarDesfazTudo()
    {
        QFETCH(int, lancamento);
        QFETCH(bool, excesso);
        Cenario c = aleatorio(5);
        c.inicial.planos[0]["6"].tipo = "C";
        c.inicial.planos[0]["68"].tipo = "R";
        c.inicial.planos[0]["681"].tipo = "M";
        // The period-9 debit total of 681 is set five below the qint64 maximum. Posting 6 would
        // pass the maximum by 1, while posting 1 stays within range and leaves the trigger to fail
        // instead.
        c.inicial.planos[0]["681"].totais[size_t(indiceSlot(9, true))] = std::numeric_limits<qint64>::max() - 5;
        DocumentoPlaneado ultimo;
        ultimo.linhas << planeada({"681", "", "", 9, true, Montante::fromUnidades(excesso ? 6 : 1)});
        c.plano.documentos << ultimo;
        BaseDados b;
        c.gravar(b);
        // The trigger is created only when no overflow is expected. It aborts the write of the
        // period-9 debit total with 'disco cheio'.
        if (!excesso)
            b.db->execSQL("CREATE TRIGGER falha BEFORE UPDATE OF PLADEB9 ON PLA_GER WHEN NEW.PLADEB9 <> OLD.PLADEB9 "
                          "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
        const QStringList antes = b.estadoTodos();
        const QStringList linhasAntes = linhas(b);
        const Corrida r = importar(b, c, Lancamento(lancamento));
        QVERIFY2(r.erro && r.erro->codigo == CodigoErro::Falha, "sem erro");
        QVERIFY2(r.erro->texto.contains(excesso ? "Total acumulado fora dos limites" : "disco cheio"), qPrintable(r.erro->texto));
        QVERIFY(!b.db->inTransaction());
        QCOMPARE(b.estadoTodos(), antes);
        QCOMPARE(linhas(b), linhasAntes);
        // Besides the lines and totals being unchanged, the table of completed imports must not
        // even have been created.
        QVERIFY(b.db->selectValue("SELECT count(*) FROM sqlite_master WHERE name = 'ImportacoesConcluidas'").toInt64() == 0);
    }

    // What was logged before the failure stays in the log, also what was logged while lines
    // waited to be posted.
    void registoMantidoNaFalha()
    {
        // A party at plan level and two one-line documents on its account. The second document
        // carries a note.
        Cenario c;
        c.inicial.planos[0]["2"].tipo = "C";
        c.plano.partes << parte("2111", true);
        DocumentoPlaneado primeiro, segundo;
        primeiro.linhas << planeada({"2111", "", "", 3, true, Montante::fromInteiro(1)});
        segundo.notas << "nota do segundo";
        segundo.linhas << planeada({"2111", "", "", 3, false, Montante::fromInteiro(1)});
        c.plano.documentos << primeiro << segundo;
        BaseDados b;
        c.gravar(b);
        // This trigger aborts any update of PLA_GER, so the run fails while posting.
        b.db->execSQL("CREATE TRIGGER falha BEFORE UPDATE ON PLA_GER BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
        QStringList registo;
        ContextoImportacao ctx;
        ctx.registar = [&registo](const QString &l) { registo << l; };
        QVERIFY(Executar(*b.db, c.plano, ctx).falhou(CodigoErro::Falha));
        // Both the new-account message from opening the party and the second document's note are
        // logged before the failure, and both stay in the log.
        QCOMPARE(registo, (QStringList{" - Nova conta: 2111 Parte 2111", "nota do segundo"}));
    }
};

QTEST_GUILESS_MAIN(TstImportacaoConjuntos)
#include "tst_importacao_conjuntos.moc"
