// Year end on the sample company: the closing transfers, the opening of the next year and the
// carry-forward of balances, each checked against balances taken straight from the journal, run
// twice (the second run adds nothing) and broken midway (both years stay as they were).
#include "bookkeeping/comandoscontabilidade.h"
#include "support/janelaprincipal.h"
#include "bookkeeping/journal/alteracaolancamentos.h"
#include "bookkeeping/journal/entradalancamentos.h"
#include "bookkeeping/journal/escritadiario.h"
#include "bookkeeping/journal/lancamentosautomatizados.h"
#include "bookkeeping/journal/lancamentosselconta.h"
#include "bookkeeping/journal/gravacaolancamentos.h"
#include "bookkeeping/posting/planos.h"
#include "bookkeeping/tables/tabelascodigos.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "bookkeeping/yearend/aberturaano.h"
#include "core/firmas/anotransportado.h"
#include "bookkeeping/yearend/saldosano.h"
#include "bookkeeping/yearend/tformfimdeanonovo.h"
#include "bookkeeping/yearend/tformfimdeanosaldos.h"
#include "bookkeeping/yearend/tformfimdeanotransferencias.h"
#include "bookkeeping/yearend/transferencias.h"
#include "core/app/janelas.h"
#include "core/firmas/firmasfixture.h"
#include "ajudapedida.h"
#include "interchange/imports/execucao_importacao.h"
#include "platform/ui/notesmemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <map>

namespace {

using Janela = TransferenciasFimDeAno::Janela;

TDatabase &firma() { return DM->DatabaseFirma; }

QString ficheiroAno(const AmbienteDM &amb, int ano) { return amb.ficheiro(TDM::NomeFicheiroFirma(999, ano)); }

void garantirConta(TDatabase &db, Plano plano, const QString &codigo, const QString &tipo)
{
    const DescritorPlano &d = descritorPlano(plano);
    const QString t = QString::fromLatin1(d.tabela), c = QString::fromLatin1(d.campoConta);
    db.execSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t, c), DbValues{codigo});
    db.execSQL(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, 'Conta de teste')").arg(t, c, d.campoTipo, d.campoDescricao),
               DbValues{codigo, tipo});
}

// "conta,D|C,valor[,mes]" lines on the general chart, separated by ";".
void lancar(TDatabase &db, const QString &linhas)
{
    for (const QString &l : linhas.split(';', Qt::SkipEmptyParts)) {
        const QStringList p = l.split(',');
        db.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, "
                                  "MovDeb, MovTipo, MovValor) VALUES (?, '', '', ?, 1, 1, 1, 'teste', ?, ?, ?)"),
                   DbValues{p[0].trimmed(), p.value(3, QStringLiteral("3")).toInt(), p[1] == QLatin1String("D"),
                            p[1] == QLatin1String("D") ? QStringLiteral("1") : QStringLiteral("2"), *Montante::parse(p[2])});
    }
}

void reconstruir(TDatabase &db) { ReconstrucaoAcumulados(db).executar(); }

// This year's journal made only of `linhas` (as lancar), the "code:kind" accounts of the general
// chart made first; totals rebuilt.
void soEstesMovimentos(const QString &contas, const QString &linhas)
{
    firma().execSQL("DELETE FROM PLA_MOV");
    for (const QString &c : contas.split(';', Qt::SkipEmptyParts))
        garantirConta(firma(), Plano::Geral, c.section(':', 0, 0), c.section(':', 1));
    lancar(firma(), linhas);
    reconstruir(firma());
}

// Debits minus credits of an account's slots first..last, from its chart row.
qint64 saldoNoPlano(TDatabase &db, Plano plano, const QString &codigo, int primeiro, int ultimo)
{
    QStringList termos;
    for (int p = primeiro; p <= ultimo; ++p)
        termos << QStringLiteral("COALESCE(%1, 0) - COALESCE(%2, 0)").arg(nomeSlot(plano, true, p), nomeSlot(plano, false, p));
    const DescritorPlano &d = descritorPlano(plano);
    return db.selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(termos.join(" + "), d.tabela, d.campoConta),
                          DbValues{codigo})
        .toInt64();
}

// The journal lines of a document as "account side kind value description".
QStringList documento(TDatabase &db, qint64 nint, int mes = -1)
{
    QStringList r;
    TStatement st(db, QByteArrayLiteral("SELECT MovCon, MovDeb, MovTipo, MovValor, MovDes FROM PLA_MOV "
                                        "WHERE MovNint = ? AND (? < 0 OR MovMes = ?) ORDER BY MovId"),
                  TStatement::Prepare::Own);
    st.bind(1, nint).bind(2, mes).bind(3, mes);
    while (st.step())
        r << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(st.toText(0), st.toInt64(1) ? "D" : "C", st.toText(2),
                      Montante::fromUnidades(st.toInt64(3)).toPlainString(2), st.toText(4));
    return r;
}

// Balances of every account taken from the journal alone, by chart (0 general, 1 analytic, 2 cost
// centres): the naive model the totals and the opening lines are checked against.
using Saldos = std::array<std::map<QString, qint64>, 3>;
Saldos saldosDoDiario(TDatabase &db)
{
    Saldos s;
    TStatement st(db, QByteArrayLiteral("SELECT MovCon, MovAna, MovCus, MovDeb, MovValor FROM PLA_MOV"), TStatement::Prepare::Own);
    while (st.step()) {
        const qint64 v = st.toInt64(3) ? st.toInt64(4) : -st.toInt64(4);
        for (int p = 0; p < 3; ++p)
            if (!st.toText(p).isEmpty())
                s[size_t(p)][st.toText(p)] += v;
    }
    return s;
}

// Every row of the three charts with all 32 totals, and the journal, as text: two calls give the
// same list exactly when nothing in the file changed. `semHora`: the journal lines without the
// moment they were written and their row id, the same for lines written again alike.
QStringList estado(const QString &ficheiro, bool semHora = false)
{
    TDatabase db(ficheiro);
    db.open();
    QStringList r;
    for (Plano p : TodosPlanos) {
        const DescritorPlano &d = descritorPlano(p);
        TStatement st(db, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(d.tabela, d.campoConta).toUtf8(), TStatement::Prepare::Own);
        while (st.step()) {
            QStringList c;
            for (int i = 0; i < st.columnCount(); ++i)
                c << st.value(i).toString();
            r << c.join('|');
        }
    }
    TStatement mov(db, QByteArrayLiteral("SELECT * FROM PLA_MOV ORDER BY MovId"), TStatement::Prepare::Own);
    while (mov.step()) {
        QStringList c;
        for (int i = 0; i < mov.columnCount(); ++i)
            if (!semHora || (mov.columnName(i) != u"MovSysDate" && mov.columnName(i) != u"MovId"))
                c << mov.value(i).toString();
        r << c.join('|');
    }
    db.close();
    return r;
}

QStringList firmasControl(int ano)
{
    TStatement st(DM->DatabaseComum, QByteArrayLiteral("SELECT * FROM FirmasControl WHERE FNumero = 999 AND FAno = ?"),
                  TStatement::Prepare::Own);
    st.bind(1, ano);
    QStringList r;
    while (st.step())
        for (int i = 0; i < st.columnCount(); ++i)
            r << st.columnName(i) + '=' + st.value(i).toString();
    return r;
}

TransferenciasFimDeAno::Pedido pedido(Janela j)
{
    TransferenciasFimDeAno::Pedido p;
    p.janela = j;
    for (int g = 0; g < TransferenciasFimDeAno::NumeroGrupos(j); ++g) {
        p.grupos << true;
        p.destinos << TransferenciasFimDeAno::DestinoPorOmissao(j);
    }
    p.numero = TransferenciasFimDeAno::NumeroPorOmissao(j);
    p.diario = 30;
    p.dataLan = QDate(2019, 12, 31);
    return p;
}

TransferenciaSaldos::Pedido pedidoSaldos(const AmbienteDM &amb)
{
    TransferenciaSaldos::Pedido p;
    p.ficheiroNovo = ficheiroAno(amb, 2020);
    p.anoNovo = 2020;
    p.diario = 30;
    p.dataLan = QDate(2020, 1, 1);
    return p;
}

// Why a run failed, for the message of a check that expected it to go well.
template <class R>
QString motivo(const R &r)
{
    return r ? QString() : r.erro().texto;
}

// The whole year end through the plain classes, as the windows call them.
bool transferir(Janela j, TransferenciasFimDeAno::Contagem *r = nullptr)
{
    TransferenciasFimDeAno t(firma());
    const auto x = t.Executar(pedido(j));
    if (r && x)
        *r = *x;
    return x.ok();
}
Resultado<void> abrir(const AmbienteDM &amb)
{
    return AberturaAno(firma(), DM->DatabaseComum).Executar(999, 2019, ficheiroAno(amb, 2020));
}
Resultado<TransferenciaSaldos::Resumo> carregar(const AmbienteDM &amb, QStringList *notas = nullptr)
{
    TransferenciaSaldos t(firma(), DM->DbNovoAno);
    if (notas)
        t.setNotas([notas](const QString &l) { *notas << l; });
    return t.Executar(pedidoSaldos(amb));
}

// A seeded random journal on the sample's movement accounts of the three charts, periods 0..14,
// replacing the sample's own lines; totals rebuilt.
void jornalAleatorio(quint32 semente, int linhas)
{
    QRandomGenerator g(semente);
    std::array<QStringList, 3> contas;
    for (Plano p : TodosPlanos) {
        const DescritorPlano &d = descritorPlano(p);
        TStatement st(firma(), QStringLiteral("SELECT %1 FROM %2 WHERE upper(%3) = 'M' ORDER BY %1").arg(d.campoConta, d.tabela, d.campoTipo).toUtf8(),
                      TStatement::Prepare::Own);
        while (st.step())
            contas[size_t(int(p) - 1)] << st.toText(0);
    }
    firma().startTransaction();
    firma().execSQL(QStringLiteral("DELETE FROM PLA_MOV"));
    // Pairs of lines of the same value on two accounts, so the general ledger balances.
    for (int i = 0; i < linhas; ++i) {
        const int mes = int(g.bounded(15));
        const Montante valor = Montante::fromUnidades(qint64(g.bounded(1, 5000000)) * 100);
        for (bool deb : {true, false}) {
            const QString ana = g.bounded(3) == 0 && !contas[1].isEmpty() ? contas[1].at(int(g.bounded(contas[1].size()))) : QString();
            const QString cus = g.bounded(4) == 0 && !contas[2].isEmpty() ? contas[2].at(int(g.bounded(contas[2].size()))) : QString();
            firma().execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, "
                                           "MovDeb, MovTipo, MovValor) VALUES (?, ?, ?, ?, 1, 1, ?, 'x', ?, ?, ?)"),
                            DbValues{contas[0].at(int(g.bounded(contas[0].size()))), ana.isNull() ? QStringLiteral("") : ana,
                                     cus.isNull() ? QStringLiteral("") : cus, mes, 1000 + i, deb, deb ? "1" : "2", valor});
        }
    }
    firma().commit();
    reconstruir(firma());
}

// After the transfers, the opening and the carry-forward: the next year's file holds exactly one
// opening line per movement account with a journal balance, of that balance, and totals that give
// every account its closing balance of this year.
void confereAnoSeguinte(const AmbienteDM &amb, const Saldos &fecho)
{
    TDatabase novo(ficheiroAno(amb, 2020));
    novo.open();
    QCOMPARE(novo.selectValue("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes <> 0 OR MovDes <> 'Abertura - Saldo' OR MovErro <> 0").toInt64(),
             qint64(0));
    const Saldos abertura = saldosDoDiario(novo);
    for (int p = 0; p < 3; ++p) {
        std::map<QString, qint64> esperado;
        for (const auto &[c, v] : fecho[size_t(p)]) {
            const bool dentro = p == 0 || (p == 1 ? c >= "91" && c <= "99999999" : c >= "01" && c <= "09999999");
            if (v != 0 && dentro)
                esperado[c] = v;
        }
        std::map<QString, qint64> obtido;
        for (const auto &[c, v] : abertura[size_t(p)])
            obtido[c] = v;
        QCOMPARE(obtido, esperado);
        const qint64 linhasDoPlano = novo.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = ?"),
                                                      DbValues{1 + p}).toInt64();
        QCOMPARE(linhasDoPlano, qint64(esperado.size()));
        for (const auto &[c, v] : esperado)
            QCOMPARE(saldoNoPlano(novo, Plano(p + 1), c, 0, 15), v);
    }
    // (0, N) balances.
    QCOMPARE(novo.selectValue("SELECT SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) FROM PLA_MOV WHERE MovNint = 1").toInt64(),
             qint64(0));
    novo.close();
}

} // namespace

class TstFimDeAno : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "MsgDlg"
                && (q.text.startsWith(u"Os saldos deste ano já foram transportados") || q.text == u"Confirma a abertura do novo ano ?"))
                return int(mrYes);
            if (q.kind == "MsgDlg" || q.kind == "FormAvisoRed" || q.kind == "FileOpen" || q.kind == "Print")
                return int(mrOk);
            return std::nullopt;
        });
        anotransportado::Esquecer(SessaoFirma::Actual());
    }

    // Each window's help button opens the window's own section of the help.
    void ajudaDeCadaJanela()
    {
        testsupport::AjudaPedida ajuda;
        TFormFimDeAnoTransferencias811 t811;
        TFormFimDeAnoTransferencias818 t818;
        TFormFimDeAnoNovo novo;
        TFormFimDeAnoSaldos saldos;
        for (TJanelaFimDeAno *j : std::initializer_list<TJanelaFimDeAno *>{&t811, &t818, &novo, &saldos})
            j->btnAjuda->click();
        QCOMPARE(ajuda.topicos, QStringList({"TransferenciasParaClasse8", "TransferenciasParaClasse8", "AberturaDoNovoAno",
                                       "TransferenciasDeSaldos"}));
    }

    // The pair of lines for one account, its side by the sign of its balance over 0..14, and
    // which accounts each configuration moves.
    void transferencia_data()
    {
        QTest::addColumn<int>("janela");
        QTest::addColumn<QString>("grupos");      // ticked boxes, "1" or "0" each
        QTest::addColumn<QStringList>("destinos");
        QTest::addColumn<QString>("contas");      // "code:kind" created first
        QTest::addColumn<QString>("linhas");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<int>("campo");   // the refused target's group

        const QStringList d811{"811", "811", "811"};
        QTest::newRow("6211 devedora") << int(Janela::Para811) << "111" << d811 << "6211:M" << "6211,D,1500.00;6211,C,200.00"
                                       << QStringList{"6211 C 2 1300.00 Transferência para a 811", "811 D 1 1300.00 Transferência da 6211"}
                                       << "" << -1;
        QTest::newRow("7111 credora") << int(Janela::Para811) << "111" << d811 << "7111:M" << "7111,C,80.10;7111,D,0.10"
                                      << QStringList{"7111 D 1 80.00 Transferência para a 811", "811 C 2 80.00 Transferência da 7111"}
                                      << "" << -1;
        QTest::newRow("saldo zero") << int(Janela::Para811) << "111" << d811 << "6211:M" << "6211,D,15.00;6211,C,15.00"
                                    << QStringList{} << "" << -1;
        QTest::newRow("I e R com o saldo dos filhos ficam")
            << int(Janela::Para811) << "111" << d811 << "62:R;629:I;6299:M" << "6299,D,9.00"
            << QStringList{"6299 C 2 9.00 Transferência para a 811", "811 D 1 9.00 Transferência da 6299"} << "" << -1;
        QTest::newRow("periodo 15 nao conta") << int(Janela::Para811) << "111" << d811 << "6211:M" << "6211,D,15.00,15"
                                              << QStringList{} << "" << -1;
        QTest::newRow("periodo 14 conta") << int(Janela::Para811) << "111" << d811 << "6211:M" << "6211,D,15.00,14"
                                          << QStringList{"6211 C 2 15.00 Transferência para a 811", "811 D 1 15.00 Transferência da 6211"}
                                          << "" << -1;
        QTest::newRow("so 68 e 78, o primeiro destino nem verificado")
            << int(Janela::Para811) << "010" << QStringList{"8119", "811", "811"} << "6211:M;6811:M;7811:M;6911:M"
            << "6211,D,1.00;6811,D,2.00;7811,C,3.00;6911,D,4.00"
            << QStringList{"6811 C 2 2.00 Transferência para a 811", "811 D 1 2.00 Transferência da 6811",
                           "7811 D 1 3.00 Transferência para a 811", "811 C 2 3.00 Transferência da 7811"}
            << "" << -1;
        QTest::newRow("tres grupos, tres destinos")
            << int(Janela::Para811) << "111" << QStringList{"811", "8122", "8133"} << "8122:M;8133:M;6211:M;7811:M;6911:M"
            << "6211,D,1.00;7811,C,3.00;6911,D,4.00"
            << QStringList{"6211 C 2 1.00 Transferência para a 811", "811 D 1 1.00 Transferência da 6211",
                           "6911 C 2 4.00 Transferência para a 8133", "8133 D 1 4.00 Transferência da 6911",
                           "7811 D 1 3.00 Transferência para a 8122", "8122 C 2 3.00 Transferência da 7811"}
            << "" << -1;
        QTest::newRow("818: 8111 sim, 818 e 8191 nao")
            << int(Janela::Para818) << "1" << QStringList{"818"} << "8111:M;8191:M" << "8111,C,40.00;818,D,5.00;8191,D,7.00"
            << QStringList{"8111 D 1 40.00 Transferência para a 818", "818 C 2 40.00 Transferência da 8111"} << "" << -1;
        QTest::newRow("destino inexistente") << int(Janela::Para811) << "111" << QStringList{"8119", "811", "811"} << "6211:M"
                                             << "6211,D,1.00" << QStringList{} << "A conta 8119 não existe" << 0;
        QTest::newRow("destino que nao e de movimento") << int(Janela::Para811) << "001" << QStringList{"8119", "811", "81"}
                                                        << "6911:M" << "6911,D,1.00" << QStringList{}
                                                        << "A conta 81 não é de movimento" << 2;
        QTest::newRow("destino dentro do grupo") << int(Janela::Para818) << "1" << QStringList{"8111"} << "8111:M"
                                                 << "8111,D,1.00" << QStringList{}
                                                 << "A conta 8111 é uma das contas a transferir e não pode receber as transferências" << 0;
    }
    void transferencia()
    {
        QFETCH(int, janela);
        QFETCH(QString, grupos);
        QFETCH(QStringList, destinos);
        QFETCH(QString, contas);
        QFETCH(QString, linhas);
        QFETCH(QStringList, esperado);
        QFETCH(QString, recusa);
        QFETCH(int, campo);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        soEstesMovimentos(contas, linhas);
        const qint64 antes = firma().selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64();

        auto p = pedido(Janela(janela));
        p.destinos = destinos;
        for (int g = 0; g < grupos.size(); ++g)
            p.grupos[g] = grupos[g] == '1';
        QStringList notas;
        TransferenciasFimDeAno t(firma());
        t.setNotas([&notas](const QString &l) { notas << l; });
        const auto r = t.Executar(p);
        QCOMPARE(r ? QString() : r.erro().texto, recusa);
        if (!r) {
            QVERIFY(r.falhou(CodigoErro::Recusado));
            QCOMPARE(r.erro().campo, TransferenciasFimDeAno::CampoDestino(campo));
        }
        QCOMPARE(documento(firma(), p.numero), esperado);
        QCOMPARE(firma().selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64(), antes + esperado.size());
        if (!recusa.isEmpty()) {
            QVERIFY(notas.isEmpty());
            return;
        }
        QCOMPARE(r->pares, int(esperado.size() / 2));
        // Every moved account is at zero over 0..14 and a second run has nothing to move.
        for (int i = 0; i < esperado.size(); i += 2)
            QCOMPARE(saldoNoPlano(firma(), Plano::Geral, esperado[i].section(' ', 0, 0), 0, 14), qint64(0));
        TransferenciasFimDeAno segunda(firma());
        QCOMPARE(segunda.Executar(p)->pares, 0);
        QCOMPARE(documento(firma(), p.numero), esperado);
        if (esperado.isEmpty())
            QVERIFY(notas.last().startsWith(u"Não há saldos a transferir"));
    }

    // A kind written by hand in another case or with blanks is no movement account for the year-end
    // destination check, the journal's account look-up and the table codes alike: the transfer
    // once took such a destination that the journal and the engine refuse to post into.
    void tipoForaDaFormaNaoEMovimento_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("movimento");
        QTest::newRow("M") << "M" << true;
        QTest::newRow("minuscula") << "m" << false;
        QTest::newRow("com espacos") << " M " << false;
        QTest::newRow("minuscula com espacos") << " m " << false;
    }
    void tipoForaDaFormaNaoEMovimento()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, movimento);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        firma().execSQL("DELETE FROM PLA_MOV");
        garantirConta(firma(), Plano::Geral, "6911", "M");
        garantirConta(firma(), Plano::Geral, "8119", tipo);
        lancar(firma(), "6911,D,1.00");
        reconstruir(firma());

        auto p = pedido(Janela::Para811);
        p.destinos = QStringList{"811", "811", "8119"};
        p.grupos = {false, false, true};
        const auto r = TransferenciasFimDeAno(firma()).Executar(p);
        QCOMPARE(r.ok(), movimento);
        if (!movimento)
            QCOMPARE(r.erro().texto, u"A conta 8119 não é de movimento");

        GravacaoLancamentos gravacao(firma(), DM->DatabaseComum, SessaoFirma::Actual(), 10);
        const auto conta = gravacao.Conta(Carta::Geral, QStringLiteral("8119"));
        QVERIFY(conta);
        QCOMPARE(conta->movimento(), movimento);
        QCOMPARE(tabelas::ContaDeMovimento(firma(), QStringLiteral("8119")), movimento);
    }

    // A pair that the database refuses (here the last one) is rolled back whole and named in the
    // notes; the others stay; once the cause is gone a second run moves what was left.
    void transferenciaComFalhaNoUltimoPar()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        soEstesMovimentos("6211:M;6212:M;7111:M", "6211,D,10.00;6212,D,20.00;7111,C,30.00");
        const qint64 saldo811 = saldoNoPlano(firma(), Plano::Geral, "811", 0, 15);
        firma().execSQL("CREATE TRIGGER avaria BEFORE INSERT ON PLA_MOV WHEN NEW.MovCon = '811' AND NEW.MovDes = 'Transferência da 7111' "
                        "BEGIN SELECT RAISE(ABORT, 'disco avariado'); END");
        QStringList notas;
        TransferenciasFimDeAno t(firma());
        t.setNotas([&notas](const QString &l) { notas << l; });
        const auto r = t.Executar(pedido(Janela::Para811));
        QCOMPARE(r->pares, 2);
        QCOMPARE(r->falhados, 1);
        QVERIFY(notas.contains(u"  ERRO na transferência da conta 7111"));
        // Only what was moved is listed as moved.
        QVERIFY(notas.contains(u"  6212 -> 811  20,00 (saldo devedor)"));
        QVERIFY2(!notas.join('\n').contains(u"7111 ->"), qPrintable(notas.join('\n')));
        QCOMPARE(documento(firma(), 990001).size(), 4);
        QCOMPARE(saldoNoPlano(firma(), Plano::Geral, "7111", 0, 15), qint64(-300000));
        QCOMPARE(saldoNoPlano(firma(), Plano::Geral, "811", 0, 15), saldo811 + 300000);

        firma().execSQL("DROP TRIGGER avaria");
        TransferenciasFimDeAno::Contagem segunda;
        QVERIFY(transferir(Janela::Para811, &segunda));
        QCOMPARE(segunda.pares, 1);
        QCOMPARE(segunda.falhados, 0);
        QCOMPARE(saldoNoPlano(firma(), Plano::Geral, "7111", 0, 15), qint64(0));
        QCOMPARE(saldoNoPlano(firma(), Plano::Geral, "811", 0, 15), saldo811);
    }

    // The notes list each account moved, its target and its amount as the user reads amounts.
    void notasDasTransferencias()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        soEstesMovimentos("6211:M;6811:M;7111:M", "6211,D,1234.56;6811,D,0.50;7111,C,1234567.89;7111,D,0.89");
        QStringList notas;
        TransferenciasFimDeAno t(firma());
        t.setNotas([&notas](const QString &l) { notas << l; });
        QVERIFY(t.Executar(pedido(Janela::Para811)).ok());
        QCOMPARE(notas, QStringList({"TRANSFERÊNCIA DE MOVIMENTOS PARA A CLASSE 8 ...", "",
                                     "  6211 -> 811  1.234,56 (saldo devedor)", "  6811 -> 811  0,50 (saldo devedor)",
                                     "  7111 -> 811  1.234.567,00 (saldo credor)", "3 conta(s) transferida(s), 0 com erro."}));
    }

    // The opening line of one account and what the account walk notes.
    void linhaDeAbertura_data()
    {
        QTest::addColumn<int>("plano");
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("tipoAqui");
        QTest::addColumn<QString>("tipoLa");   // "" when missing next year
        QTest::addColumn<QString>("linhas");   // "D|C,value" on the account
        QTest::addColumn<QString>("esperado"); // "side value" of its opening line, "" for none
        QTest::addColumn<QString>("nota");     // a note that must appear, "" for none

        QTest::newRow("2111 devedora") << 1 << "2111" << "M" << "M" << "C,300.00;D,1000.00" << "D 700.00" << "  2111  700,00 (saldo devedor)";
        QTest::newRow("credora") << 1 << "2111" << "M" << "M" << "D,300.00;C,1000.00" << "C 700.00" << "  2111  700,00 (saldo credor)";
        QTest::newRow("milhares agrupados") << 1 << "2111" << "M" << "M" << "D,1234567.89;C,0.09" << "D 1234567.80"
                                            << "  2111  1.234.567,80 (saldo devedor)";
        QTest::newRow("saldo zero criada sem linha") << 1 << "2199" << "M" << "" << "D,5.00;C,5.00" << ""
                                                     << " - Conta aberta automaticamente: 2199";
        QTest::newRow("em falta, com saldo") << 1 << "2198" << "M" << "" << "D,5.00" << "D 5.00"
                                             << " - Conta aberta automaticamente: 2198";
        QTest::newRow("M contra R") << 1 << "2111" << "M" << "R" << "D,5.00" << "" << " * CONTA EM CONFLITO: Conta 2111 -> Tipo M <> R";
        QTest::newRow("analitica 9 curta") << 2 << "9" << "M" << "M" << "D,5.00" << "" << "";
        QTest::newRow("analitica 901 abaixo de 91") << 2 << "901" << "M" << "M" << "D,5.00" << "" << "";
        QTest::newRow("analitica 91 no limite") << 2 << "91" << "M" << "M" << "D,5.00" << "D 5.00" << "";
        QTest::newRow("analitica 9999999999 acima") << 2 << "9999999999" << "M" << "M" << "D,5.00" << "" << "";
        QTest::newRow("centro 0123") << 3 << "0123" << "M" << "M" << "C,5.00" << "C 5.00" << "  0123  5,00 (saldo credor)";
        QTest::newRow("centro 1 fora") << 3 << "1" << "M" << "M" << "C,5.00" << "" << "";
    }
    void linhaDeAbertura()
    {
        QFETCH(int, plano);
        QFETCH(QString, conta);
        QFETCH(QString, tipoAqui);
        QFETCH(QString, tipoLa);
        QFETCH(QString, linhas);
        QFETCH(QString, esperado);
        QFETCH(QString, nota);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        const Plano pl = Plano(plano);
        firma().execSQL("DELETE FROM PLA_MOV");
        garantirConta(firma(), pl, conta, tipoAqui);
        QVERIFY(abrir(amb).ok());
        {
            TDatabase novo(ficheiroAno(amb, 2020));
            novo.open();
            if (tipoLa.isEmpty()) {
                const DescritorPlano &d = descritorPlano(pl);
                novo.execSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(d.tabela, d.campoConta), DbValues{conta});
            } else {
                garantirConta(novo, pl, conta, tipoLa);
            }
            novo.close();
        }
        const char *campo = plano == 1 ? "MovCon" : plano == 2 ? "MovAna" : "MovCus";
        for (const QString &l : linhas.split(';'))
            firma().execSQL(QStringLiteral("INSERT INTO PLA_MOV (%1, MovMes, MovNint, MovDeb, MovValor) VALUES (?, 5, 7, ?, ?)").arg(campo),
                            DbValues{conta, l.startsWith('D'), *Montante::parse(l.section(',', 1))});
        reconstruir(firma());
        QStringList notas;
        const auto r = carregar(amb, &notas);
        QVERIFY2(r.ok(), qPrintable(motivo(r)));
        if (!nota.isEmpty())
            QVERIFY2(notas.contains(nota), qPrintable(notas.join('\n')));
        // An account that carries nothing is not listed as carried.
        if (esperado.isEmpty())
            for (const QString &n : notas)
                QVERIFY2(!n.startsWith(QStringLiteral("  %1  ").arg(conta)), qPrintable(n));
        TDatabase novo(ficheiroAno(amb, 2020));
        novo.open();
        TStatement st(novo, QStringLiteral("SELECT MovDeb, MovValor, MovMes, MovDia, MovNint, MovDes, MovTipo FROM PLA_MOV WHERE %1 = ?")
                                .arg(campo).toUtf8(), TStatement::Prepare::Own);
        st.bind(1, conta);
        QStringList obtido;
        while (st.step()) {
            obtido << QStringLiteral("%1 %2").arg(st.toInt64(0) ? "D" : "C", Montante::fromUnidades(st.toInt64(1)).toPlainString(2));
            QCOMPARE(st.toInt64(2), qint64(0));
            QCOMPARE(st.toInt64(3), qint64(1));
            QCOMPARE(st.toInt64(4), qint64(plano));
            QCOMPARE(st.toText(5), QStringLiteral("Abertura - Saldo"));
            QCOMPARE(st.toText(6), QString(st.toInt64(0) ? "1" : "2"));
        }
        QCOMPARE(obtido, esperado.isEmpty() ? QStringList{} : QStringList{esperado});
        // The account exists next year, whatever happened to it.
        const DescritorPlano &d = descritorPlano(pl);
        QCOMPARE(novo.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(d.tabela, d.campoConta), DbValues{conta})
                     .toInt64(),
                 qint64(1));
        novo.close();
    }

    // A customer opened after the opening reaches the next year with all its columns, its
    // totals built from the opening line only.
    void contaEmFaltaCopiadaInteira()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        QVERIFY(abrir(amb).ok());
        firma().execSQL("INSERT INTO PLA_GER (PlaCon, PlaTip, PlaDes, PlaContrib, PlaFullNIF, PlaLocal, PlaAna, PlaTaxoCode, PLADEB3) "
                        "VALUES ('2118888', 'M', 'Cliente novo', 501234567, 'PT501234567', 'Braga', '9111', 77, 999)");
        firma().execSQL("INSERT INTO PLA_MOV (MovCon, MovMes, MovNint, MovDeb, MovValor) VALUES ('2118888', 4, 7, 1, 123400)");
        reconstruir(firma());
        QVERIFY(carregar(amb).ok());
        TDatabase novo(ficheiroAno(amb, 2020));
        novo.open();
        QCOMPARE(novo.selectValue("SELECT PlaDes || '|' || PlaContrib || '|' || PlaFullNIF || '|' || PlaLocal || '|' || PlaAna || '|' || "
                                  "PlaTaxoCode FROM PLA_GER WHERE PlaCon = '2118888'").toString(),
                 QStringLiteral("Cliente novo|501234567|PT501234567|Braga|9111|77"));
        QCOMPARE(saldoNoPlano(novo, Plano::Geral, "2118888", 0, 15), qint64(123400));
        QCOMPARE(saldoNoPlano(novo, Plano::Geral, "2118888", 1, 15), qint64(0));
        novo.close();
    }

    // A general ledger that does not balance (a conflict skipped) gives a (0, N) marked in error,
    // its difference in the notes.
    void aberturaDesequilibradaMarcada()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        QVERIFY(abrir(amb).ok());
        sqlNoFicheiro(ficheiroAno(amb, 2020), "UPDATE PLA_GER SET PlaTip = 'R' WHERE PlaCon = '111'");
        firma().execSQL("DELETE FROM PLA_MOV");
        lancar(firma(), "111,D,50.00;121,C,50.00");
        reconstruir(firma());
        QStringList notas;
        QVERIFY(carregar(amb, &notas)->desequilibrado);
        QVERIFY(notas.join('\n').contains(u"diferença -50,00"));
        TDatabase novo(ficheiroAno(amb, 2020));
        novo.open();
        QCOMPARE(novo.selectValue("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 1 AND MovErro = 1").toInt64(), qint64(1));
        novo.close();
    }

    // The FirmasControl row of the new year: a deleted year's row is reused with FMes 0 and
    // FApagada False only; a new row gets the company's tax number.
    void firmasControlDoNovoAno()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        DM->DatabaseComum.execSQL("DELETE FROM FirmasControl WHERE FNumero = 999 AND FAno = 2020");
        DM->DatabaseComum.execSQL("INSERT INTO FirmasControl (FNumero, FAno, FContrib, FMes, FAnoFiscal, FApagada, FComent, FBL00) "
                                  "VALUES (999, 2020, 123, 7, 0, 1, 'apagado antes', 1)");
        QStringList antes = firmasControl(2020);
        QVERIFY(abrir(amb).ok());
        QStringList depois = firmasControl(2020);
        antes.replaceInStrings("FMes=7", "FMes=0").replaceInStrings("FApagada=1", "FApagada=0");
        QCOMPARE(depois, antes);

        QFile::remove(ficheiroAno(amb, 2020));
        DM->DatabaseComum.execSQL("DELETE FROM FirmasControl WHERE FNumero = 999 AND FAno = 2020");
        QVERIFY(abrir(amb).ok());
        const QStringList novo = firmasControl(2020);
        const qint64 contrib = DM->DatabaseComum.selectValue("SELECT FirContrib FROM Firmas WHERE FirNumero = 999").toInt64();
        QVERIFY(novo.contains(u"FMes=0"));
        QVERIFY(novo.contains(u"FAnoFiscal=1"));
        QVERIFY(novo.contains(QStringLiteral("FContrib=%1").arg(contrib)));
    }

    // For seeded random journals: transfers, opening and carry-forward give a next year whose
    // opening balances are this year's journal balances; a second round changes nothing.
    void anoSeguinteIgualAoDiario_data()
    {
        QTest::addColumn<quint32>("semente");
        for (quint32 s = 1; s <= 4; ++s)
            QTest::addRow("semente %u", s) << s;
    }
    void anoSeguinteIgualAoDiario()
    {
        QFETCH(quint32, semente);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        jornalAleatorio(semente, 300 + int(semente * 97 % 400));
        QVERIFY(transferir(Janela::Para811));
        QVERIFY(transferir(Janela::Para818));
        const Saldos fecho = saldosDoDiario(firma());
        for (const auto &[c, v] : fecho[0]) {
            if (TransferenciasFimDeAno::GrupoDaConta(Janela::Para811, c) >= 0
                || TransferenciasFimDeAno::GrupoDaConta(Janela::Para818, c) >= 0)
                QCOMPARE(v, qint64(0));
        }
        QVERIFY(abrir(amb).ok());
        const auto r = carregar(amb);
        QVERIFY2(r.ok(), qPrintable(motivo(r)));
        QCOMPARE(r->linhasComErro, qint64(0));
        QVERIFY(!r->desequilibrado);
        confereAnoSeguinte(amb, fecho);

        const QStringList esteAno = estado(ficheiroAno(amb, 2019));
        const QStringList seguinteSemHora = estado(ficheiroAno(amb, 2020), true);
        TransferenciasFimDeAno::Contagem t;
        QVERIFY(transferir(Janela::Para811, &t));
        QCOMPARE(t.pares, 0);
        QVERIFY(transferir(Janela::Para818, &t));
        QCOMPARE(t.pares, 0);
        QVERIFY(abrir(amb).falhou(CodigoErro::JaExiste));
        // Carried again: the first run's lines are replaced, not added to.
        const auto segunda = carregar(amb);
        QVERIFY2(segunda.ok(), qPrintable(motivo(segunda)));
        QCOMPARE(segunda->substituidas, qint64(r->linhas));
        QCOMPARE(segunda->linhas, r->linhas);
        QCOMPARE(estado(ficheiroAno(amb, 2019)), esteAno);
        confereAnoSeguinte(amb, fecho);
        QCOMPARE(estado(ficheiroAno(amb, 2020), true), seguinteSemHora);
    }

    // A fault at a random point of the carry-forward (an opening line, an account created, the
    // rebuild's writes) leaves both files as they were and the run succeeds once it is gone.
    void saldosFalhaNoMeio_data()
    {
        QTest::addColumn<QString>("gatilho");
        QTest::newRow("a meio das linhas de abertura")
            << "CREATE TRIGGER avaria BEFORE INSERT ON PLA_MOV WHEN NEW.MovCon = (SELECT MovCon FROM memoria_alvo) "
               "BEGIN SELECT RAISE(ABORT, 'disco avariado'); END";
        QTest::newRow("na reconstrução")
            << "CREATE TRIGGER avaria BEFORE UPDATE ON PLA_GER WHEN NEW.PlaCon = (SELECT MovCon FROM memoria_alvo) "
               "BEGIN SELECT RAISE(ABORT, 'disco avariado'); END";
        QTest::newRow("ao criar uma conta")
            << "CREATE TRIGGER avaria BEFORE INSERT ON PLA_ANA BEGIN SELECT RAISE(ABORT, 'disco avariado'); END";
    }
    void saldosFalhaNoMeio()
    {
        QFETCH(QString, gatilho);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        jornalAleatorio(77, 400);
        QVERIFY(abrir(amb).ok());
        const QString seguinte = ficheiroAno(amb, 2020);
        {
            // The account halfway through the general chart's opening lines.
            const Saldos s = saldosDoDiario(firma());
            QStringList comSaldo;
            for (const auto &[c, v] : s[0])
                if (v)
                    comSaldo << c;
            TDatabase novo(seguinte);
            novo.open();
            novo.execSQL("DELETE FROM PLA_ANA WHERE AnaCon = (SELECT MAX(AnaCon) FROM PLA_ANA)");
            novo.execSQL("CREATE TABLE memoria_alvo (MovCon TEXT)");
            novo.execSQL("INSERT INTO memoria_alvo VALUES (?)", DbValues{comSaldo.at(comSaldo.size() / 2)});
            novo.execSQL(gatilho);
            novo.close();
        }
        const QStringList esteAno = estado(ficheiroAno(amb, 2019));
        const QStringList antes = estado(seguinte);
        const auto r = carregar(amb);
        QVERIFY(r.falhou(CodigoErro::Falha));
        QVERIFY2(r.erro().texto.contains(u"disco avariado"), qPrintable(r.erro().texto));
        QCOMPARE(estado(seguinte), antes);
        QCOMPARE(estado(ficheiroAno(amb, 2019)), esteAno);
        QVERIFY(firma().connected());
        QVERIFY(!DM->DbNovoAno.connected());

        sqlNoFicheiro(seguinte, "DROP TRIGGER avaria");
        const Saldos fecho = saldosDoDiario(firma());
        QVERIFY(carregar(amb).ok());
        confereAnoSeguinte(amb, fecho);
    }

    // The opening broken after the copy (emptying the journal), or with the target made
    // meanwhile, leaves no new file of its own, no row, and this year open.
    void aberturaFalhaDepoisDaCopia()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        const QString seguinte = ficheiroAno(amb, 2020);
        DM->DatabaseComum.execSQL("DELETE FROM FirmasControl WHERE FNumero = 999 AND FAno = 2020");
        firma().execSQL("CREATE TRIGGER avaria BEFORE DELETE ON PLA_MOV BEGIN SELECT RAISE(ABORT, 'disco avariado'); END");
        const QStringList esteAno = estado(ficheiroAno(amb, 2019));
        const auto r = abrir(amb);
        QVERIFY(r.falhou(CodigoErro::Falha));
        QVERIFY(r.erro().texto.contains(u"disco avariado"));
        QVERIFY(!QFileInfo::exists(seguinte));
        QVERIFY(QDir(QFileInfo(seguinte).path()).entryList({"*2020*"}, QDir::Files).isEmpty());
        QVERIFY(firmasControl(2020).isEmpty());
        QVERIFY(firma().connected());
        QCOMPARE(estado(ficheiroAno(amb, 2019)), esteAno);

        firma().execSQL("DROP TRIGGER avaria");
        // Made meanwhile elsewhere: refused, kept as it is.
        QFile f(seguinte);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("de outro posto");
        f.close();
        const auto outro = abrir(amb);
        QVERIFY(outro.falhou(CodigoErro::JaExiste));
        QCOMPARE(outro.erro().texto, AberturaAno::AnoJaExistenteTexto(2020));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("de outro posto"));
        f.close();
        QFile::remove(seguinte);

        const auto bom = abrir(amb);
        QVERIFY2(bom.ok(), qPrintable(motivo(bom)));
        TDatabase novo(seguinte);
        novo.open();
        QCOMPARE(novo.selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64(), qint64(0));
        QStringList somas;
        for (Plano p : TodosPlanos) {
            somas.clear();
            for (int per = 0; per < NumPeriodos; ++per)
                somas << QStringLiteral("COALESCE(%1, 0) <> 0 OR COALESCE(%2, 0) <> 0").arg(nomeSlot(p, true, per), nomeSlot(p, false, per));
            QCOMPARE(novo.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(descritorPlano(p).tabela, somas.join(" OR ")))
                         .toInt64(),
                     qint64(0));
            QCOMPARE(novo.selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + descritorPlano(p).tabela).toInt64(),
                     firma().selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + descritorPlano(p).tabela).toInt64());
        }
        novo.close();
    }

    // Once 2019's balances are in 2020, each way of changing 2019's journal asks first: "No"
    // leaves both years as they were, "Yes" goes on and is not asked again for that year. A year
    // whose next year was opened but not carried into is never asked.
    void alteracaoDeAnoTransportado_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<bool>("transportado");
        QTest::addColumn<int>("resposta");
        for (const char *op : {"lancar", "automatizado", "emendar", "apagar linha", "apagar documento", "importar"}) {
            QTest::addRow("%s, nao", op) << QString::fromLatin1(op) << true << int(mrNo);
            QTest::addRow("%s, sim", op) << QString::fromLatin1(op) << true << int(mrYes);
        }
        QTest::newRow("lancar, ano seguinte sem saldos") << "lancar" << false << 0;
    }
    void alteracaoDeAnoTransportado()
    {
        QFETCH(QString, operacao);
        QFETCH(bool, transportado);
        QFETCH(int, resposta);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        QVERIFY(abrir(amb).ok());
        if (transportado)
            QVERIFY(carregar(amb).ok());
        QStringList perguntas;
        modalseam::setResponder([&perguntas, resposta](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind != "MsgDlg")
                return std::nullopt;
            perguntas << q.text;
            return q.text == anotransportado::Pergunta(2020) ? resposta : int(mrOk);
        });
        const QStringList esteAno = estado(ficheiroAno(amb, 2019));
        const QStringList seguinte = estado(ficheiroAno(amb, 2020));
        const qint64 movId = firma().selectValue("SELECT MIN(MovId) FROM PLA_MOV WHERE MovMes = 12 AND MovCon <> ''").toInt64();
        QVERIFY(movId > 0);

        struct Servicos : ServicosEntrada {
            Escolha Escolher(int, int, const QString &) override { return {}; }
            void SemContribuinte(const QString &) override {}
            void SomErro() override {}
            void SomOk() override {}
            void LimparTeclado() override {}
        } servicos;
        // One session for every kind of change: the yes given to one holds for the next.
        SessaoFirma sessao;
        SessaoFirma::Firma daFirma;
        daFirma.numero = 999;
        sessao.Seleccionar(daFirma, 2019, 12);
        GravacaoLancamentos gravacao(firma(), DM->DatabaseComum, sessao, 10);
        EntradaLancamentos entrada(gravacao, servicos);
        const auto lancar = [&entrada](qint64 nint) {
            entrada.Repor(12, 2019, 31, QDate(2019, 12, 31));
            entrada.linha.nint = nint;
            entrada.linha.diario = 30;
            entrada.linha.ger = QStringLiteral("121");
            entrada.linha.valor = *Montante::parse("10.00");
            entrada.linha.des = QStringLiteral("Correcção tardia");
            entrada.linha.lado = EntradaLancamentos::Debito;
            return entrada.Lancar();
        };
        AlteracaoLancamentos alteracao(firma(), sessao, 10);
        alteracao.mes = 12;
        bool feito = false;
        if (operacao == "lancar") {
            feito = lancar(880001);
        } else if (operacao == "automatizado") {
            LancamentosAutomatizados grupo(firma(), DM->DatabaseComum, sessao, 10);
            LinhaAutomatizada l;
            l.descricao = QStringLiteral("Acerto");
            l.contaD = QStringLiteral("121");
            l.contaC = QStringLiteral("6221");
            l.valor = *Montante::parse("5.00");
            l.validoD = l.validoC = true;
            grupo.Linhas() = {l};
            LancamentosAutomatizados::Pedido p;
            p.firma = 999;
            p.ano = 2019;
            p.mes = 12;
            p.dia = 31;
            p.diario = 30;
            p.nint = 880002;
            feito = LancarGrupo(grupo, p).recusa == LancamentosAutomatizados::Recusa::Nenhuma;
        } else if (operacao == "emendar") {
            const auto g = alteracao.Ler(movId);
            QVERIFY(g);
            LinhaLancamento nova = g->linha;
            nova.valor += *Montante::parse("1.00");
            // The change itself asks nothing: a carried year waits for the yes its window asks for.
            if (transportado) {
                QVERIFY(alteracao.Emendar(*g, nova).falhou(CodigoErro::AnoTransportado));
                QVERIFY(perguntas.isEmpty());
            }
            feito = Alterar(alteracao, [&] { return alteracao.Emendar(*g, nova); }, true).ok();
        } else if (operacao == "apagar linha" || operacao == "apagar documento") {
            const auto g = alteracao.Ler(movId);
            QVERIFY(g);
            const auto apagar = [&] { return operacao == "apagar linha" ? alteracao.ApagarLinha(*g) : alteracao.ApagarDocumento(*g); };
            if (transportado) {
                QVERIFY(apagar().falhou(CodigoErro::AnoTransportado));
                QVERIFY(perguntas.isEmpty());
            }
            feito = Alterar(alteracao, apagar, false).ok();
        } else {
            importacao::PlanoImportacao plano;
            plano.tipo = QStringLiteral("teste");
            plano.sha256 = "correccao";
            plano.primeiroNumero = 880003;
            importacao::DocumentoPlaneado d;
            d.linhas << importacao::LinhaDeDocumento("121", 12, 31, 30, "Importado", true, *Montante::parse("7.00"))
                     << importacao::LinhaDeDocumento("6221", 12, 31, 30, "Importado", false, *Montante::parse("7.00"));
            plano.documentos << d;
            feito = importacao::CorrerImportacao(plano, sessao, MaxIntermediasPadrao, nullptr, nullptr).ok();
        }
        const QStringList perguntasDoAno = perguntas.filter(QStringLiteral("Os saldos deste ano"));
        QCOMPARE(perguntasDoAno, transportado ? QStringList{anotransportado::Pergunta(2020)} : QStringList());
        QVERIFY(perguntasDoAno.isEmpty() || perguntasDoAno.first().startsWith(u"Os saldos deste ano já foram transportados para 2020."));
        QCOMPARE(estado(ficheiroAno(amb, 2020)), seguinte);
        const bool segue = !transportado || resposta == int(mrYes);
        QCOMPARE(feito, segue);
        QCOMPARE(estado(ficheiroAno(amb, 2019)) == esteAno, !segue);
        if (!segue)
            return;
        // Agreed once: the next change to the same year goes on without asking.
        perguntas.clear();
        QVERIFY(lancar(880009));
        QVERIFY(perguntas.filter(QStringLiteral("Os saldos deste ano")).isEmpty());
    }

    // After a late correction the carry-forward runs again: in one transaction it replaces the
    // opening lines it wrote (and only those: a typed document of 2020's opening period stays), so
    // 2020 opens again on 2019's closing, re-summed from the journal. A typed document on one of
    // the new numbers refuses the run, and a failure midway keeps the first run's opening.
    void transporteRepetido()
    {
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        QVERIFY(abrir(amb).ok());
        const auto primeira = carregar(amb);
        QVERIFY2(primeira.ok(), qPrintable(motivo(primeira)));
        // Typed in 2020's opening period with the same description, and in a month.
        sqlNoFicheiro(ficheiroAno(amb, 2020),
                      "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, MovDeb, "
                      "MovValor, MovTipo, MovErro, MovDataDoc) VALUES "
                      "('121', '', '', 0, 1, 30, 500, 'Abertura - Saldo', 0, 1, 1230000, '1', 0, '2020-01-01'), "
                      "('6221', '', '', 0, 1, 30, 500, 'Abertura - Saldo', 0, 0, 1230000, '2', 0, '2020-01-01'), "
                      "('121', '', '', 2, 3, 30, 7, 'Depósito', 0, 1, 50000, '1', 0, '2020-02-03'), "
                      "('6221', '', '', 2, 3, 30, 7, 'Depósito', 0, 0, 50000, '2', 0, '2020-02-03')");

        // The late correction into 2019.
        lancar(firma(), "121,D,250.00,12;6221,C,250.00,12");
        reconstruir(firma());
        const Saldos fecho = saldosDoDiario(firma());

        QStringList notas;
        const auto segunda = carregar(amb, &notas);
        QVERIFY2(segunda.ok(), qPrintable(motivo(segunda)));
        QCOMPARE(segunda->substituidas, qint64(primeira->linhas));
        QVERIFY(notas.contains(QStringLiteral("Movimentos de abertura anteriores substituídos: %1 linhas.").arg(primeira->linhas)));

        TDatabase novo(ficheiroAno(amb, 2020));
        novo.open();
        QCOMPARE(novo.selectValue("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint IN (500, 7)").toInt64(), qint64(4));
        // The carry-forward's lines alone give 2019's closing, account by account.
        Saldos abertura;
        {
            TStatement st(novo, QByteArrayLiteral("SELECT MovCon, MovAna, MovCus, MovDeb, MovValor FROM PLA_MOV "
                                                  "WHERE MovNint NOT IN (500, 7)"),
                          TStatement::Prepare::Own);
            while (st.step())
                for (int p = 0; p < 3; ++p)
                    if (!st.toText(p).isEmpty())
                        abertura[size_t(p)][st.toText(p)] += st.toInt64(3) ? st.toInt64(4) : -st.toInt64(4);
        }
        for (int p = 0; p < 3; ++p) {
            std::map<QString, qint64> esperado, obtido;
            for (const auto &[c, v] : fecho[size_t(p)]) {
                const bool dentro = p == 0 || (p == 1 ? c >= "91" && c <= "99999999" : c >= "01" && c <= "09999999");
                if (v != 0 && dentro)
                    esperado[c] = v;
            }
            for (const auto &[c, v] : abertura[size_t(p)])
                if (v != 0)
                    obtido[c] = v;
            QCOMPARE(obtido, esperado);
        }
        QCOMPARE(abertura[0]["121"], fecho[0].at("121"));
        // 2020's totals are those of all its lines, the typed ones included.
        const Saldos todas = saldosDoDiario(novo);
        for (const auto &[c, v] : todas[0])
            QCOMPARE(saldoNoPlano(novo, Plano::Geral, c, 0, 15), v);
        novo.close();

        // A typed document on the opening's first number: refused, 2020 untouched.
        sqlNoFicheiro(ficheiroAno(amb, 2020),
                      "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor, "
                      "MovTipo, MovDataDoc) VALUES ('121', '', '', 0, 1, 30, 1, 'Abertura manual', 1, 10000, '1', '2020-01-01')");
        const QStringList antes = estado(ficheiroAno(amb, 2020));
        const auto recusada = carregar(amb);
        QVERIFY(recusada.falhou(CodigoErro::Recusado));
        QVERIFY2(recusada.erro().texto.contains(u"já tem outros movimentos nos documentos 1."), qPrintable(recusada.erro().texto));
        QCOMPARE(estado(ficheiroAno(amb, 2020)), antes);
        sqlNoFicheiro(ficheiroAno(amb, 2020), "DELETE FROM PLA_MOV WHERE MovDes = 'Abertura manual'");

        // Broken while writing the new opening: the old one stays whole.
        sqlNoFicheiro(ficheiroAno(amb, 2020),
                      "CREATE TRIGGER avaria BEFORE INSERT ON PLA_MOV WHEN NEW.MovNint = 2 BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
        const QStringList inteiro = estado(ficheiroAno(amb, 2020));
        const auto partida = carregar(amb);
        QVERIFY(partida.falhou(CodigoErro::Falha));
        QVERIFY(partida.erro().texto.contains(u"disco cheio"));
        QCOMPARE(estado(ficheiroAno(amb, 2020)), inteiro);
    }

    // A second carry-forward replaces the documents the first recorded and nothing else: a typed
    // line and an imported one of the opening's very shape in 2020's opening period stay, and the
    // notes count only the lines replaced. A file without the record replaces nothing.
    void transporteSoSubstituiOQueEscreveu_data()
    {
        QTest::addColumn<qint64>("numero");   // of the second run
        QTest::newRow("mesmos números") << qint64(1);
        QTest::newRow("outros números") << qint64(40);
    }
    void transporteSoSubstituiOQueEscreveu()
    {
        QFETCH(qint64, numero);
        AmbienteDM amb;
        QVERIFY(AbrirFirmaExemplo(amb, true));
        QVERIFY(abrir(amb).ok());
        const auto primeira = carregar(amb);
        QVERIFY2(primeira.ok(), qPrintable(motivo(primeira)));
        const QString seguinte = ficheiroAno(amb, 2020);
        {
            TDatabase novo(seguinte);
            novo.open();
            QCOMPARE(anotransportado::DocumentosDeAbertura(novo, 2019),
                     (QList<anotransportado::DocumentoDeAbertura>{{30, 1}, {30, 2}, {30, 3}}));
            QVERIFY(anotransportado::DocumentosDeAbertura(novo, 2018).isEmpty());
            // Typed: period 0, the opening's description, kind and blanks.
            novo.execSQL("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, "
                         "MovDeb, MovValor, MovTipo, MovErro) VALUES "
                         "('121', '', '', 0, 1, 30, 500, 'Abertura - Saldo', 0, 1, 1230000, '1', 0), "
                         "('6221', '', '', 0, 1, 30, 500, 'Abertura - Saldo', 0, 0, 1230000, '2', 0)");
            // Imported as a movement file brings it, its numbers kept.
            importacao::PlanoImportacao plano;
            plano.tipo = QStringLiteral("teste");
            plano.sha256 = "abertura importada";
            importacao::DocumentoPlaneado d;
            d.numerar = false;
            for (bool deb : {true, false}) {
                importacao::LinhaPlaneada l = importacao::LinhaDeDocumento(deb ? "121" : "6221", 0, 1, 30, "Abertura - Saldo", deb,
                                                                           *Montante::parse("45.00"));
                l.nint = 600;
                l.tipo = deb ? QStringLiteral("1") : QStringLiteral("2");
                d.linhas << l;
            }
            plano.documentos << d;
            QVERIFY(importacao::Executar(novo, plano, {}).ok());
            QCOMPARE(novo.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint IN (500, 600) AND ")
                                      + anotransportado::CondicaoLinhasDeAbertura())
                         .toInt64(),
                     qint64(4));
            novo.close();
        }
        const auto emDocumentos = [&seguinte](const QString &nints) {
            TDatabase novo(seguinte);
            novo.open();
            const qint64 n = novo.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 0 AND MovNint IN (%1)").arg(nints))
                                 .toInt64();
            novo.close();
            return n;
        };

        const Saldos fecho = saldosDoDiario(firma());
        QStringList notas;
        TransferenciaSaldos t(firma(), DM->DbNovoAno);
        t.setNotas([&notas](const QString &l) { notas << l; });
        TransferenciaSaldos::Pedido p = pedidoSaldos(amb);
        p.numero = numero;
        const auto segunda = t.Executar(p);
        QVERIFY2(segunda.ok(), qPrintable(motivo(segunda)));
        QCOMPARE(segunda->substituidas, qint64(primeira->linhas));
        QVERIFY(notas.contains(QStringLiteral("Movimentos de abertura anteriores substituídos: %1 linhas.").arg(primeira->linhas)));
        QCOMPARE(emDocumentos("500, 600"), qint64(4));
        QCOMPARE(emDocumentos(QStringLiteral("%1, %2, %3").arg(numero).arg(numero + 1).arg(numero + 2)), qint64(primeira->linhas));
        if (numero != 1)
            QCOMPARE(emDocumentos("1, 2, 3"), qint64(0));
        {
            TDatabase novo(seguinte);
            novo.open();
            QCOMPARE(anotransportado::DocumentosDeAbertura(novo, 2019),
                     (QList<anotransportado::DocumentoDeAbertura>{{30, numero}, {30, numero + 1}, {30, numero + 2}}));
            // The new opening alone is this year's closing.
            std::map<QString, qint64> abertura;
            TStatement st(novo, QStringLiteral("SELECT MovCon, SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) FROM PLA_MOV "
                                               "WHERE MovNint = %1 GROUP BY MovCon").arg(numero).toUtf8(),
                          TStatement::Prepare::Own);
            while (st.step())
                abertura[st.toText(0)] = st.toInt64(1);
            std::map<QString, qint64> esperado;
            for (const auto &[c, v] : fecho[0])
                if (v != 0)
                    esperado[c] = v;
            QCOMPARE(abertura, esperado);
            novo.close();
        }

        // A file carried before the record existed: nothing is taken for the carry-forward's;
        // the numbers in use refuse the run and 2020 stays as it is.
        sqlNoFicheiro(seguinte, "DROP TABLE DocumentosDeAbertura");
        const QStringList antes = estado(seguinte);
        const auto semRegisto = t.Executar(p);
        QVERIFY(semRegisto.falhou(CodigoErro::Recusado));
        QVERIFY2(semRegisto.erro().texto.contains(QStringLiteral("já tem outros movimentos nos documentos %1, %2, %3.")
                                                      .arg(numero).arg(numero + 1).arg(numero + 2)),
                 qPrintable(semRegisto.erro().texto));
        QCOMPARE(estado(seguinte), antes);
    }

    // The next year opened from a year that was itself carried into does not take that year's
    // record along: the year is not carried until its own carry-forward, and a record from
    // another year's carry-forward, however it got there, is not taken for this one's.
    void registoDoutroAnoNaoConta();

    // Results left in the year (a late expense after the transfers) are listed and asked about
    // before the carry-forward writes: "No" writes nothing; the transfers run again leave nothing to ask.
    void resultadosPorTransferirPerguntados();

    // The year end as the user runs it on the sample 999/2019, through the main window's
    // commands and the windows with their defaults; then all four again.
    void fimDeAnoPelasJanelas();

    // A failure inside the windows: told, this year still open and current, nothing of the
    // next year left behind.
    void falhasPelasJanelas();

    // The transfer window: its defaults at each showing, the month kept between showings, the
    // picker writing a changed code back, and the refusals that write nothing.
    void janelaDeTransferencias();

    // An opening killed once the new file had its name but before the year was registered: the
    // year is not taken as open, and the command opens it again in full.
    void aberturaMortaAntesDoRegisto();
};

namespace {

// Runs the command; once its window is up, ticks the confirmation and presses the action. The
// name of the window that came up, empty when none did.
QString executarComando(int tag)
{
    auto visto = std::make_shared<QString>();
    auto feito = std::make_shared<bool>(false);
    QTimer::singleShot(0, [visto, feito] {
        for (int i = 0; i < 100 && !qobject_cast<TJanelaFimDeAno *>(QApplication::activeModalWidget()); ++i)
            QTest::qWait(10);
        if (auto *w = qobject_cast<TJanelaFimDeAno *>(QApplication::activeModalWidget())) {
            *visto = w->objectName();
            w->CheckBoxConfirmar->setChecked(true);
            w->btnGravar->click();
            if (w->isVisible())
                w->btnCancelar->click();
        }
        *feito = true;
    });
    JanelaPrincipal()->ExecutarOpcao(tag);
    for (int i = 0; i < 500 && !*feito; ++i)
        QTest::qWait(10);
    return *visto;
}

// The four windows made and registered for the main window's commands, the seam answering
// message boxes and showing the windows.
struct JanelasFimDeAno {
    explicit JanelasFimDeAno(TstFimDeAno *teste)
    {
        QMetaObject::invokeMethod(teste, "init");
        modalseam::setShowUnattended(true);
        RegistarComandosContabilidade();
        TRegisto &r = Registo();
        registar<TFormFimDeAnoNovo>(r, "FormFimDeAnoNovo");
        registar<TFormFimDeAnoSaldos>(r, "FormFimDeAnoSaldos");
        registar<TFormFimDeAnoTransferencias811>(r, "FormFimDeAnoTransferencias811");
        registar<TFormFimDeAnoTransferencias818>(r, "FormFimDeAnoTransferencias818");
    }
    template <class T>
    static void registar(TRegisto &r, const char *nome)
    {
        r.RegistarJanela(nome, [](QWidget *quem) { return Janelas::De(quem).Obter<T>().exec(); });
    }
    // The main window's window, as its command opened it.
    template <class T>
    static T &janela()
    {
        return Janelas::De(JanelaPrincipal()).Obter<T>();
    }
};

void abrirAno(const AmbienteDM &amb, int ano)
{
    DM->DatabaseFirma.close();
    DM->DatabaseFirma.setFileName(ficheiroAno(amb, ano));
    QVERIFY(OpenFirmaTables(false));
    SessaoFirma::Firma firma;
    firma.numero = 999;
    JanelaPrincipal()->Sessao().Seleccionar(firma, ano, 12);
}

} // namespace

void TstFimDeAno::fimDeAnoPelasJanelas()
{
    AmbienteFirmas ambiente(true);
    QVERIFY(ambiente.ok);
    const AmbienteDM &amb = ambiente.dm;
    const JanelasFimDeAno janelas(this);
    abrirAno(amb, 2019);
    DM->DatabaseComum.execSQL("DELETE FROM FirmasControl WHERE FNumero = 999 AND FAno = 2020");

    // The sample's own closing documents, removed so that the transfers have work.
    const QStringList fecho811 = documento(firma(), 990001, 14), fecho818 = documento(firma(), 990002, 14);
    QVERIFY(!fecho811.isEmpty());
    QVERIFY(!fecho818.isEmpty());
    firma().execSQL("DELETE FROM PLA_MOV WHERE MovMes = 14 AND MovNint IN (990001, 990002)");
    reconstruir(firma());

    // The transfers leave this year chosen and open, and each window says what comes next.
    const auto noAno = [&amb](int ano) {
        return JanelaPrincipal()->Sessao().Seleccionada() && JanelaPrincipal()->Sessao().Ano() == ano && DM->DatabaseFirma.connected()
            && DM->DatabaseFirma.fileName() == ficheiroAno(amb, ano);
    };
    const auto passoSeguinte = [](TJanelaFimDeAno *j) {
        return j->LabelPassoSeguinte->isHidden() ? QString() : j->LabelPassoSeguinte->text();
    };
    QCOMPARE(executarComando(52), QStringLiteral("FormFimDeAnoTransferencias811"));
    QVERIFY(noAno(2019));
    QCOMPARE(passoSeguinte(&JanelasFimDeAno::janela<TFormFimDeAnoTransferencias811>()),
             QStringLiteral("Passo seguinte: Fim de ano » Transferências das contas 811 a 817 para a 818."));
    QCOMPARE(executarComando(53), QStringLiteral("FormFimDeAnoTransferencias818"));
    QVERIFY(noAno(2019));
    QCOMPARE(passoSeguinte(&JanelasFimDeAno::janela<TFormFimDeAnoTransferencias818>()), QStringLiteral("Passo seguinte: Fim de ano » Abertura do novo Ano."));
    QCOMPARE(documento(firma(), 990001, 14), fecho811);
    QCOMPARE(documento(firma(), 990002, 14), fecho818);
    QVERIFY(JanelasFimDeAno::janela<TFormFimDeAnoTransferencias818>().btnCancelar->text() == "&Sair");
    {
        // One line per account moved, with its amount.
        qsizetype movidas = 0;
        for (const QString &l : JanelasFimDeAno::janela<TFormFimDeAnoTransferencias811>().MemoNotas->lines())
            movidas += l.contains(u" -> 811  ") && l.contains(u',') ? 1 : 0;
        QCOMPARE(movidas, fecho811.size() / 2);
    }
    const Saldos fecho = saldosDoDiario(firma());
    {
        TStatement st(firma(), QByteArrayLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaCon LIKE '6%' OR PlaCon LIKE '7%' "
                                                 "OR substr(PlaCon, 1, 3) BETWEEN '811' AND '817'"),
                      TStatement::Prepare::Own);
        while (st.step())
            QCOMPARE(saldoNoPlano(firma(), Plano::Geral, st.toText(0), 0, 15), qint64(0));
    }

    // The opening asks first, ticks each part as it is ready (before the new year takes its name),
    // and leaves the new year chosen and open.
    QStringList marcas;
    for (QCheckBox *c : {JanelasFimDeAno::janela<TFormFimDeAnoNovo>().CheckBoxFicheiros, JanelasFimDeAno::janela<TFormFimDeAnoNovo>().CheckBoxPlanos})
        connect(c, &QCheckBox::toggled, c, [c, &marcas, &amb](bool marcada) {
            marcas << QStringLiteral("%1 %2 %3").arg(c->text()).arg(marcada).arg(QFileInfo::exists(ficheiroAno(amb, 2020)));
        });
    init();
    modalseam::setShowUnattended(true);
    QCOMPARE(executarComando(51), QStringLiteral("FormFimDeAnoNovo"));
    QCOMPARE(marcas, QStringList({"Criar novos ficheiros 1 0", "Preparar planos de contas 1 0"}));
    {
        QStringList perguntas;
        for (const auto &a : modalseam::asked())
            if (a.question.kind == "MsgDlg")
                perguntas << a.question.text;
        QCOMPARE(perguntas, QStringList{"Confirma a abertura do novo ano ?"});
    }
    QVERIFY(noAno(2020));
    QCOMPARE(JanelaPrincipal()->Sessao().Mes(), 0);
    QVERIFY(firmasControl(2020).contains(u"FMes=0"));
    QCOMPARE(passoSeguinte(&JanelasFimDeAno::janela<TFormFimDeAnoNovo>()),
             QStringLiteral("Passo seguinte: seleccione de novo o ano 2019 e faça Fim de ano » Transferência de Saldos para o ano seguinte."));

    // The carry-forward leaves the new year closed for the user to choose: nothing is chosen, so
    // no command runs on the closed file meanwhile.
    abrirAno(amb, 2019);
    QCOMPARE(executarComando(54), QStringLiteral("FormFimDeAnoSaldos"));
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2020);
    QCOMPARE(JanelaPrincipal()->Sessao().Mes(), 0);
    QVERIFY(!DM->DatabaseFirma.connected());
    QVERIFY(!JanelaPrincipal()->Sessao().Seleccionada());
    QCOMPARE(passoSeguinte(&JanelasFimDeAno::janela<TFormFimDeAnoSaldos>()),
             QStringLiteral("Passo seguinte: seleccione o ano 2020 na Selecção de firmas para trabalhar no novo ano."));
    QCOMPARE(executarComando(52), QString());
    QVERIFY(!DM->DatabaseFirma.connected());
    {
        // A carried line is listed with its amount.
        qsizetype carregadas = 0;
        for (const QString &l : JanelasFimDeAno::janela<TFormFimDeAnoSaldos>().MemoNotas->lines())
            carregadas += l.endsWith(u"(saldo devedor)") || l.endsWith(u"(saldo credor)") ? 1 : 0;
        TDatabase novo(ficheiroAno(amb, 2020));
        novo.open();
        QCOMPARE(carregadas, novo.selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64());
        novo.close();
    }
    QVERIFY2(JanelasFimDeAno::janela<TFormFimDeAnoSaldos>().MemoNotas->lines().contains(u"INTEGRAÇÃO DE MOVIMENTOS NO NOVO ANO ..."),
             qPrintable(JanelasFimDeAno::janela<TFormFimDeAnoSaldos>().MemoNotas->lines().join('\n').toUtf8().toHex(' ')));
    confereAnoSeguinte(amb, fecho);
    {
        // Every account of the general chart, summary ones included, opens on its closing balance.
        TDatabase a(ficheiroAno(amb, 2019)), b(ficheiroAno(amb, 2020));
        a.open();
        b.open();
        TStatement st(a, QByteArrayLiteral("SELECT PlaCon FROM PLA_GER"), TStatement::Prepare::Own);
        int contas = 0;
        while (st.step()) {
            QCOMPARE(saldoNoPlano(b, Plano::Geral, st.toText(0), 0, 15), saldoNoPlano(a, Plano::Geral, st.toText(0), 0, 15));
            ++contas;
        }
        QVERIFY(contas > 100);
        a.close();
        b.close();
    }
    {
        // 2020's totals are what a rebuild of its lines gives.
        const QStringList tal = estado(ficheiroAno(amb, 2020));
        TDatabase novo(ficheiroAno(amb, 2020));
        novo.open();
        reconstruir(novo);
        novo.close();
        QCOMPARE(estado(ficheiroAno(amb, 2020)), tal);
    }

    // All four again: nothing moves, the opening is refused, the carry-forward writes the same
    // opening again in place of the first; the transfers into the carried year ask first.
    abrirAno(amb, 2019);
    const QStringList esteAno = estado(ficheiroAno(amb, 2019));
    const QStringList seguinte = estado(ficheiroAno(amb, 2020), true);
    init();
    modalseam::setShowUnattended(true);
    QCOMPARE(executarComando(52), QStringLiteral("FormFimDeAnoTransferencias811"));
    const QStringList notas811 = JanelasFimDeAno::janela<TFormFimDeAnoTransferencias811>().MemoNotas->lines();
    QVERIFY(!notas811.isEmpty());
    QVERIFY(notas811.last().startsWith(u"Não há saldos a transferir"));
    {
        QStringList perguntas;
        for (const auto &a : modalseam::asked())
            if (a.question.kind == "MsgDlg")
                perguntas << a.question.text;
        QCOMPARE(perguntas, QStringList{anotransportado::Pergunta(2020)});
    }
    QCOMPARE(executarComando(53), QStringLiteral("FormFimDeAnoTransferencias818"));
    // The next year is open already: the balances come next.
    QCOMPARE(passoSeguinte(&JanelasFimDeAno::janela<TFormFimDeAnoTransferencias818>()),
             QStringLiteral("Passo seguinte: Fim de ano » Transferência de Saldos para o ano seguinte."));
    init();
    modalseam::setShowUnattended(true);
    QCOMPARE(executarComando(51), QString());
    bool avisou = false;
    for (const auto &a : modalseam::asked())
        avisou = avisou || a.question.kind == "FormAvisoRed";
    QVERIFY(avisou);
    abrirAno(amb, 2019);
    QCOMPARE(executarComando(54), QStringLiteral("FormFimDeAnoSaldos"));
    const QString notas = JanelasFimDeAno::janela<TFormFimDeAnoSaldos>().MemoNotas->lines().join('\n');
    QVERIFY2(notas.contains(u"Movimentos de abertura anteriores substituídos"), qPrintable(notas));
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2020);
    QCOMPARE(estado(ficheiroAno(amb, 2019)), esteAno);
    QCOMPARE(estado(ficheiroAno(amb, 2020), true), seguinte);

    // The two files, closed, for whoever wants to open them.
    DM->DatabaseFirma.close();
    testsupport::TestOutputFolder saida;
    for (int ano : {2019, 2020}) {
        const QString nome = QFileInfo(ficheiroAno(amb, ano)).fileName();
        QFile::remove(saida.filePath(nome));
        QVERIFY(QFile::copy(ficheiroAno(amb, ano), saida.filePath(nome)));
    }
}

void TstFimDeAno::resultadosPorTransferirPerguntados()
{
    AmbienteFirmas ambiente(true);
    QVERIFY(ambiente.ok);
    const AmbienteDM &amb = ambiente.dm;
    const JanelasFimDeAno janelas(this);
    abrirAno(amb, 2019);
    QVERIFY(abrir(amb).ok());
    abrirAno(amb, 2019);
    QVERIFY(TransferenciaSaldos::ResultadosPorTransferir(firma()).isEmpty());
    lancar(firma(), "6221,D,10.00,12;121,C,10.00,12;71111,C,2.50,12;121,D,2.50,12");
    reconstruir(firma());
    const QList<TransferenciaSaldos::SaldoPorTransferir> porTransferir = TransferenciaSaldos::ResultadosPorTransferir(firma());
    QCOMPARE(porTransferir.size(), 2);
    QCOMPARE(porTransferir[0].conta, QStringLiteral("6221"));
    QCOMPARE(porTransferir[0].saldo, *Montante::parse("10.00"));
    QCOMPARE(porTransferir[1].conta, QStringLiteral("71111"));
    QCOMPARE(porTransferir[1].saldo, -*Montante::parse("2.50"));
    for (const char *c : {"6211", "811", "8111", "8121", "7"})
        QVERIFY2(TransferenciaSaldos::ContaDeResultados(QString::fromLatin1(c)), c);
    for (const char *c : {"818", "8181", "81", "21", "5"})
        QVERIFY2(!TransferenciaSaldos::ContaDeResultados(QString::fromLatin1(c)), c);

    int resposta = mrNo;
    QStringList perguntas;
    modalseam::setResponder([&](const modalseam::Question &q) -> std::optional<QVariant> {
        if (q.kind != "MsgDlg")
            return std::nullopt;
        perguntas << q.text;
        return q.text.startsWith(u"Estas contas de resultados") ? resposta : int(mrYes);
    });
    const QStringList seguinte = estado(ficheiroAno(amb, 2020));
    QCOMPARE(executarComando(54), QStringLiteral("FormFimDeAnoSaldos"));
    QCOMPARE(perguntas, QStringList{TransferenciaSaldos::PerguntaResultados(2020, porTransferir)});
    for (const char *t : {"  6221  10,00 (saldo devedor)", "  71111  2,50 (saldo credor)", "as transferências para 811 e 818",
                          "abertura de 2020"})
        QVERIFY2(perguntas.first().contains(QString::fromUtf8(t)), t);
    QCOMPARE(estado(ficheiroAno(amb, 2020)), seguinte);
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2019);

    // The transfers again: nothing left to ask about, and the carry-forward goes on.
    QVERIFY(transferir(Janela::Para811));
    QVERIFY(transferir(Janela::Para818));
    QVERIFY(TransferenciaSaldos::ResultadosPorTransferir(firma()).isEmpty());
    perguntas.clear();
    QCOMPARE(executarComando(54), QStringLiteral("FormFimDeAnoSaldos"));
    QVERIFY(perguntas.filter(QStringLiteral("Estas contas de resultados")).isEmpty());
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2020);
}

void TstFimDeAno::registoDoutroAnoNaoConta()
{
    AmbienteFirmas ambiente(true);
    QVERIFY(ambiente.ok);
    const AmbienteDM &amb = ambiente.dm;
    abrirAno(amb, 2019);
    QVERIFY(abrir(amb).ok());
    QVERIFY(carregar(amb).ok());
    QVERIFY(anotransportado::SaldosTransportados(ficheiroAno(amb, 2019)));
    abrirAno(amb, 2020);
    const QString ficheiro2021 = ficheiroAno(amb, 2021);
    const auto r = AberturaAno(firma(), DM->DatabaseComum).Executar(999, 2020, ficheiro2021);
    QVERIFY2(r.ok(), qPrintable(motivo(r)));
    {
        TDatabase db(ficheiro2021);
        db.open();
        QVERIFY(anotransportado::DocumentosDeAbertura(db, 2019).isEmpty());
        QVERIFY(anotransportado::DocumentosDeAbertura(db, 2020).isEmpty());
        db.close();
    }
    QVERIFY(!anotransportado::SaldosTransportados(ficheiroAno(amb, 2020)));

    // A record left there by an opening of an earlier version, and a typed line of the opening's
    // shape in one of its documents: still not carried, and the carry-forward deletes nothing of it.
    sqlNoFicheiro(ficheiro2021,
                  "CREATE TABLE IF NOT EXISTS DocumentosDeAbertura (MovDiario INTEGER, MovMes INTEGER, MovNint INTEGER, "
                  "AnoOrigem INTEGER, Data VARCHAR(22));"
                  "INSERT INTO DocumentosDeAbertura VALUES (30, 0, 1, 2019, NULL);"
                  "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, MovDeb, "
                  "MovValor, MovTipo, MovErro) VALUES ('121', '', '', 0, 1, 30, 1, 'Abertura - Saldo', 0, 1, 10000, '1', 0)");
    {
        TDatabase db(ficheiro2021);
        db.open();
        // Not a record of 2020's carry-forward.
        QVERIFY(anotransportado::DocumentosDeAbertura(db, 2020).isEmpty());
        db.close();
    }
    TransferenciaSaldos t(firma(), DM->DbNovoAno);
    TransferenciaSaldos::Pedido p = pedidoSaldos(amb);
    p.ficheiroNovo = ficheiro2021;
    p.anoNovo = 2021;
    const QStringList antes = estado(ficheiro2021);
    const auto recusada = t.Executar(p);
    QVERIFY(recusada.falhou(CodigoErro::Recusado));
    QVERIFY2(recusada.erro().texto.contains(u"já tem outros movimentos nos documentos 1."), qPrintable(recusada.erro().texto));
    QCOMPARE(estado(ficheiro2021), antes);
}

void TstFimDeAno::falhasPelasJanelas()
{
    AmbienteFirmas ambiente(true);
    QVERIFY(ambiente.ok);
    const AmbienteDM &amb = ambiente.dm;
    const JanelasFimDeAno janelas(this);
    abrirAno(amb, 2019);
    const auto erros = [] {
        QStringList r;
        for (const auto &a : modalseam::asked())
            if (a.question.kind == u"MsgDlg")
                r << a.question.text;
        return r;
    };

    // Not confirmed: nothing done.
    modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
        if (q.kind == "MsgDlg")
            return int(q.text == u"Confirma a abertura do novo ano ?" ? mrNo : mrOk);
        return std::nullopt;
    });
    QCOMPARE(executarComando(51), QStringLiteral("FormFimDeAnoNovo"));
    QCOMPARE(erros(), QStringList{"Confirma a abertura do novo ano ?"});
    QVERIFY(!JanelasFimDeAno::janela<TFormFimDeAnoNovo>().CheckBoxFicheiros->isChecked());
    QVERIFY(!QFileInfo::exists(ficheiroAno(amb, 2020)));
    QVERIFY(JanelaPrincipal()->Sessao().Seleccionada());
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2019);
    init();
    modalseam::setShowUnattended(true);

    // The copy made, its journal not emptied: the first tick comes and goes again, since the
    // copy is removed; no next step.
    QStringList marcas;
    for (QCheckBox *c : {JanelasFimDeAno::janela<TFormFimDeAnoNovo>().CheckBoxFicheiros, JanelasFimDeAno::janela<TFormFimDeAnoNovo>().CheckBoxPlanos})
        connect(c, &QCheckBox::toggled, c, [c, &marcas](bool marcada) { marcas << QStringLiteral("%1 %2").arg(c->text()).arg(marcada); });
    firma().execSQL("CREATE TRIGGER avaria BEFORE DELETE ON PLA_MOV BEGIN SELECT RAISE(ABORT, 'disco avariado'); END");
    QCOMPARE(executarComando(51), QStringLiteral("FormFimDeAnoNovo"));
    QVERIFY(erros().join('\n').contains(u"disco avariado"));
    QCOMPARE(marcas, QStringList({"Criar novos ficheiros 1", "Criar novos ficheiros 0"}));
    QVERIFY(JanelasFimDeAno::janela<TFormFimDeAnoNovo>().LabelPassoSeguinte->isHidden());
    QVERIFY(JanelaPrincipal()->Sessao().Seleccionada());
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2019);
    QCOMPARE(DM->DatabaseFirma.fileName(), ficheiroAno(amb, 2019));
    QVERIFY(DM->DatabaseFirma.connected());
    QVERIFY(!QFileInfo::exists(ficheiroAno(amb, 2020)));
    firma().execSQL("DROP TRIGGER avaria");

    QCOMPARE(executarComando(51), QStringLiteral("FormFimDeAnoNovo"));
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2020);
    abrirAno(amb, 2019);
    sqlNoFicheiro(ficheiroAno(amb, 2020),
                  "CREATE TRIGGER avaria BEFORE INSERT ON PLA_MOV WHEN NEW.MovNint = 2 BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
    const QStringList seguinte = estado(ficheiroAno(amb, 2020));
    init();
    modalseam::setShowUnattended(true);
    QCOMPARE(executarComando(54), QStringLiteral("FormFimDeAnoSaldos"));
    QVERIFY(erros().join('\n').contains(u"disco cheio"));
    QVERIFY(JanelasFimDeAno::janela<TFormFimDeAnoSaldos>().MemoNotas->lines().join('\n').contains(u"disco cheio"));
    QVERIFY(JanelasFimDeAno::janela<TFormFimDeAnoSaldos>().LabelPassoSeguinte->isHidden());
    QVERIFY(JanelaPrincipal()->Sessao().Seleccionada());
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2019);
    QVERIFY(DM->DatabaseFirma.connected());
    QCOMPARE(estado(ficheiroAno(amb, 2020)), seguinte);

    sqlNoFicheiro(ficheiroAno(amb, 2020), "DROP TRIGGER avaria");
    QCOMPARE(executarComando(54), QStringLiteral("FormFimDeAnoSaldos"));
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2020);
    QCOMPARE(JanelaPrincipal()->Sessao().Mes(), 0);
}

void TstFimDeAno::aberturaMortaAntesDoRegisto()
{
    AmbienteFirmas ambiente(true);
    QVERIFY(ambiente.ok);
    const AmbienteDM &amb = ambiente.dm;
    const JanelasFimDeAno janelas(this);
    abrirAno(amb, 2019);
    DM->DatabaseComum.execSQL("DELETE FROM FirmasControl WHERE FNumero = 999 AND FAno = 2020");
    const QString seguinte = ficheiroAno(amb, 2020);

    struct Morto {};
    AberturaAno::SeamDepoisDeRenomear([] { throw Morto{}; });
    bool morreu = false;
    try {
        (void)abrir(amb);
    } catch (const Morto &) {
        morreu = true;
    }
    AberturaAno::SeamDepoisDeRenomear({});
    QVERIFY(morreu);
    QVERIFY(QFileInfo::exists(seguinte));
    QVERIFY(firmasControl(2020).isEmpty());
    // Work done on this year meanwhile goes into the year made again.
    firma().execSQL("UPDATE PLA_GER SET PlaDes = 'Caixa renomeada' WHERE PlaCon = '11'");

    init();
    modalseam::setShowUnattended(true);
    QCOMPARE(executarComando(51), QStringLiteral("FormFimDeAnoNovo"));
    QCOMPARE(JanelaPrincipal()->Sessao().Ano(), 2020);
    QVERIFY(firmasControl(2020).contains(u"FMes=0"));
    QCOMPARE(DM->DatabaseFirma.fileName(), seguinte);
    QCOMPARE(firma().selectValue("SELECT PlaDes FROM PLA_GER WHERE PlaCon = '11'").toString(), QStringLiteral("Caixa renomeada"));
    QCOMPARE(firma().selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64(), qint64(0));
    QCOMPARE(firma().selectValue("PRAGMA user_version").toInt64(), qint64(0));

    // Registered, it is an open year: neither the command nor the class touch it again.
    abrirAno(amb, 2019);
    const QStringList aberto = estado(seguinte);
    init();
    modalseam::setShowUnattended(true);
    QCOMPARE(executarComando(51), QString());
    QVERIFY(abrir(amb).falhou(CodigoErro::JaExiste));
    QCOMPARE(estado(seguinte), aberto);
}

void TstFimDeAno::janelaDeTransferencias()
{
    AmbienteFirmas ambiente(true);
    QVERIFY(ambiente.ok);
    abrirAno(ambiente.dm, 2019);
    modalseam::setShowUnattended(true);
    TFormFimDeAnoTransferencias811 janela;
    const qint64 linhas = firma().selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64();
    const auto mostrarE = [&janela](const std::function<void()> &accao) {
        QTimer::singleShot(0, &janela, [&janela, accao] {
            janela.activateWindow();
            (void)QTest::qWaitForWindowActive(&janela, 2000);
            accao();
            if (janela.isVisible())
                janela.done(mrCancel);
        });
        janela.exec();
    };

    bool novaContaDesligada = false;
    QString pedido;
    // The picker, the window's own, is shown and chooses the first movement account of class 8 after 811.
    const QString escolhida = firma().selectValue("SELECT min(PlaCon) FROM PLA_GER WHERE PlaTip = 'M' AND PlaCon > '811' "
                                                  "AND PlaCon LIKE '8%'").toString();
    QVERIFY(!escolhida.isEmpty());
    TFormLancamentosSelConta *picker = nullptr;
    modalseam::setResponder([&](const modalseam::Question &q) -> std::optional<QVariant> {
        if (q.kind == "FormLancamentosSelConta") {
            picker = Janelas::De(&janela).Feita<TFormLancamentosSelConta>();
            novaContaDesligada = !picker->btnNovaContaGer->isEnabled();
            pedido = QStringLiteral("%1 %2").arg(picker->Pagina()).arg(q.text);
            QTimer::singleShot(0, picker, [picker, escolhida] {
                if (DM->tbSelPlaGer->findKey(DbValue(escolhida)))
                    picker->btnSeleccionarClick();
            });
            return std::nullopt;
        }
        if (q.kind == "MsgDlg")
            return int(mrOk);
        return std::nullopt;
    });
    mostrarE([&janela, &escolhida] {
        QCOMPARE(janela.SpinEditNint->value(), 990001);
        QCOMPARE(janela.Diario(), 30);
        QVERIFY(!janela.btnGravar->isEnabled());
        janela.CheckBoxConfirmar->setChecked(true);
        QVERIFY(janela.btnGravar->isEnabled());
        janela.SpinEditMes->setValue(12);
        janela.SeleccionarContaButton[1]->click();
        QCOMPARE(janela.EditConta[1]->text(), escolhida);
        QCOMPARE(janela.EditConta[0]->text(), QStringLiteral("811"));
        janela.EditConta[1]->setText(QStringLiteral("81999"));
        // The picker has closed: the window is active again before the focus is looked at.
        janela.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&janela));
        // Refused before anything is written: the box with the missing account takes the focus.
        janela.btnGravar->click();
        QVERIFY(janela.EditConta[1]->hasFocus());
        QVERIFY(janela.MemoNotas->lines().isEmpty());
        QVERIFY(janela.btnCancelar->isEnabled());
    });
    QVERIFY(novaContaDesligada);
    QCOMPARE(pedido, QStringLiteral("1 811"));
    QVERIFY(picker && picker->btnNovaContaGer->isEnabled());
    bool recusou = false;
    for (const auto &a : modalseam::asked())
        recusou = recusou || a.question.text == u"A conta 81999 não existe";
    QStringList perguntasFeitas;
    for (const auto &a : modalseam::asked())
        perguntasFeitas << a.question.kind + ": " + a.question.text;
    QVERIFY2(recusou, qPrintable(perguntasFeitas.join('\n')));
    QCOMPARE(firma().selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64(), linhas);

    // Shown again: the month is kept, the confirmation is not; without journals nothing is written.
    DM->DatabaseComum.execSQL("DELETE FROM Tab_Diarios");
    modalseam::reset();
    modalseam::setShowUnattended(true);
    modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
        return q.kind == "MsgDlg" ? std::optional<QVariant>(int(mrOk)) : std::nullopt;
    });
    mostrarE([&janela] {
        QCOMPARE(janela.SpinEditMes->value(), 12);
        QVERIFY(!janela.CheckBoxConfirmar->isChecked());
        QCOMPARE(janela.Diario(), -1);
        QCOMPARE(janela.EditConta[1]->text(), QStringLiteral("81999"));
        janela.EditConta[1]->setText(QStringLiteral("811"));
        janela.CheckBoxConfirmar->setChecked(true);
        janela.btnGravar->click();
    });
    bool semDiarios = false;
    for (const auto &a : modalseam::asked())
        semDiarios = semDiarios || (a.question.kind == u"MsgDlg" && a.question.text == SemDiariosTexto());
    QVERIFY(semDiarios);
    QCOMPARE(firma().selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64(), linhas);
}

QTEST_MAIN(TstFimDeAno)
#include "tst_fimdeano.moc"
