// Posting automated-entry groups over a copy of the sample company 999/2019, without a screen:
// settling amounts, the lines left out and the one question about them, pairs the engine refuses,
// a fault midway, the refusals. After every case the three charts' totals must be what a naive
// re-sum of the journal gives.
#include "bookkeeping/journal/escritadiario.h"
#include "bookkeeping/journal/lancamentosautomatizados.h"
#include "bookkeeping/posting/modelo_referencia.h"
#include "bookkeeping/posting/motor_lancamentos.h"
#include "core/app/periodos.h"
#include "core/data/dmfixture.h"
#include "support/holderprocess.h"

#include <QTest>

namespace {

constexpr int Grupo = 7;
constexpr int MaxIntermedias = 10;

Montante M(const char *texto) { return *Montante::parse(QString::fromLatin1(texto)); }

struct LinhaGrupo {
    QString origem, destino;
    bool saldar = false;
    bool semReflexoes = false;
    QString descricao;
    QString valor;
};

void definirGrupo(const QList<LinhaGrupo> &linhas)
{
    DM->DatabaseComum.execSQL(QStringLiteral("DELETE FROM Tab_AutoDet WHERE AD_Codigo = ?"), {Grupo});
    for (const LinhaGrupo &l : linhas)
        DM->DatabaseComum.execSQL(QStringLiteral("INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Saldar, "
                                                 "AD_NoAuto, AD_Descricao, AD_Valor) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                  {Grupo, l.origem, l.destino, l.saldar, l.semReflexoes, l.descricao, *Montante::parse(l.valor)});
}

// A line typed and posted the ordinary way, to give an account its balance.
void lancarAntes(const QString &conta, int mes, bool debito, const char *valor)
{
    TTransaction t(DM->DatabaseFirma);
    DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, "
                                             "MovValor, MovErro) VALUES (?, ?, 1, 30, 8800 + ?, 'saldo', ?, ?, 0)"),
                              {conta, mes, mes, debito, M(valor)});
    LinhaMovimento m;
    m.movCon = conta;
    m.movMes = mes;
    m.movDeb = debito;
    m.movValor = M(valor);
    QVERIFY(MotorLancamentos(DM->DatabaseFirma, MaxIntermedias).IntegrarMovimento(m, {}, "x").ok());
    t.commit();
}

// The lines of a document: "D 300,00 27899 - - Descrição".
QStringList documento(int mes, qint64 nint)
{
    QStringList r;
    TQuery q(&DM->DatabaseFirma);
    q.setSQL("SELECT MovDeb, MovValor, MovCon, IFNULL(MovAna, '-'), IFNULL(MovCus, '-'), MovDes FROM PLA_MOV "
             "WHERE MovMes = :m AND MovNint = :n ORDER BY MovId");
    q.setParam("m", mes);
    q.setParam("n", nint);
    q.open();
    for (q.first(); !q.eof(); q.next())
        r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(q.field(0).asInteger() ? "D" : "C", q.field(1).asCurrency().toDisplayString(2), q.field(2).asString(),
                      q.field(3).asString().isEmpty() ? "-" : q.field(3).asString(),
                      q.field(4).asString().isEmpty() ? "-" : q.field(4).asString(), q.field(5).asString());
    return r;
}

qint64 linhasDoDiario() { return DM->DatabaseFirma.selectValue("SELECT COUNT(*) FROM PLA_MOV").toInt64(); }

// The charts' totals against the naive model re-summing the whole journal; empty when they agree.
QStringList diferencasDoModelo()
{
    modelo::Resultado inicial;
    for (Plano p : TodosPlanos) {
        const DescritorPlano &d = descritorPlano(p);
        TStatement q(DM->DatabaseFirma, QStringLiteral("SELECT %1, IFNULL(%2, '') FROM %3 WHERE %1 IS NOT NULL")
                                            .arg(QLatin1String(d.campoConta), QLatin1String(d.campoTipo), QLatin1String(d.tabela))
                                            .toUtf8(),
                     TStatement::Prepare::Own);
        while (q.step())
            inicial.planos[int(p) - 1][q.toText(0)].tipo = q.toText(1);
    }
    std::vector<modelo::Linha> linhas;
    TStatement m(DM->DatabaseFirma, "SELECT MovId, MovCon, IFNULL(MovAna, ''), IFNULL(MovCus, ''), MovMes, MovDeb, MovValor "
                                    "FROM PLA_MOV",
                 TStatement::Prepare::Own);
    while (m.step()) {
        modelo::Linha l;
        l.id = m.toInt64(0);
        l.conNulo = m.isNull(1);
        l.m.movCon = m.isNull(1) ? QString() : m.toText(1);
        l.m.movAna = m.toText(2);
        l.m.movCus = m.toText(3);
        l.m.movMes = int(m.toInt64(4));
        l.m.movDeb = m.toInt64(5) != 0;
        l.m.movValor = Montante::fromUnidades(m.toInt64(6));
        linhas.push_back(l);
    }
    const modelo::Resultado esperado = modelo::reconstruir(inicial, linhas, MaxIntermedias);
    QStringList r;
    for (const auto &[plano, codigo] : esperado.abertas)
        r << QStringLiteral("o modelo abriria %1 no plano %2").arg(codigo).arg(plano);
    for (Plano p : TodosPlanos) {
        const DescritorPlano &d = descritorPlano(p);
        for (const auto &[codigo, conta] : esperado.planos[int(p) - 1]) {
            for (int per = 0; per < NumPeriodos; ++per)
                for (bool deb : {true, false}) {
                    const qint64 guardado = DM->DatabaseFirma
                                                .selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                                 .arg(nomeSlot(p, deb, per), QLatin1String(d.tabela),
                                                                      QLatin1String(d.campoConta)),
                                                             {codigo})
                                                .toInt64();
                    if (guardado != conta.totais[size_t(indiceSlot(per, deb))])
                        r << QStringLiteral("%1 %2: %3 em vez de %4")
                                 .arg(codigo, nomeSlot(p, deb, per))
                                 .arg(guardado)
                                 .arg(conta.totais[size_t(indiceSlot(per, deb))]);
                }
        }
    }
    return r;
}

QStringList textosPerguntados()
{
    QStringList r;
    for (const modalseam::Asked &a : modalseam::asked())
        r << a.question.text;
    return r;
}

} // namespace

class TstJournalGrupos : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteDM> amb_;
    std::unique_ptr<LancamentosAutomatizados> grupos_;
    int sons_ = 0;
    QList<int> respostas_;   // to the questions with Yes and No; OK to the rest

    LancamentosAutomatizados::Pedido pedido(int mes = 12, qint64 nint = 9001)
    {
        LancamentosAutomatizados::Pedido p;
        p.firma = 999;
        p.ano = 2019;
        p.mes = mes;
        p.dia = UltimoDiaPeriodo(mes);
        p.diario = 30;
        p.nint = nint;
        p.dataLancamento = QDate(2019, 12, 31);
        return p;
    }
    LancamentosAutomatizados::Resultado correr(int mes = 12, qint64 nint = 9001)
    {
        grupos_->Carregar(Grupo, mes);
        return LancarGrupo(*grupos_, pedido(mes, nint));
    }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        QVERIFY(AbrirFirmaExemplo(*amb_, true));
        modalseam::reset();
        respostas_.clear();
        modalseam::setResponder([this](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.text.contains("DESEJA CONTINUAR"))
                return respostas_.isEmpty() ? int(mrNo) : respostas_.takeFirst();
            return int(mrOk);
        });
        grupos_ = std::make_unique<LancamentosAutomatizados>(DM->DatabaseFirma, DM->DatabaseComum, SessaoFirma::Actual(), MaxIntermedias);
        sons_ = 0;
        grupos_->somErro = [this] { ++sons_; };
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '27899', 'Conta a saldar')");
    }
    void cleanup()
    {
        grupos_.reset();
        amb_.reset();
    }

    // The sample as shipped agrees with the model: what the cases find is theirs.
    void amostraConfereComModelo() { QCOMPARE(diferencasDoModelo(), QStringList()); }

    // Debits and credits of periods 0 to 11 (a line of period 12 must not count).
    void saldar_data()
    {
        QTest::addColumn<QString>("debitos");
        QTest::addColumn<QString>("creditos");
        QTest::addColumn<QStringList>("lancado");
        QTest::addColumn<int>("lancadas");
        QTest::newRow("debitos maiores") << "500.00" << "200.00"
                                         << QStringList{"C 300,00 27899 - - Saldo", "D 300,00 2722 - - Saldo"} << 1;
        QTest::newRow("creditos maiores") << "200.00" << "500.00"
                                          << QStringList{"D 300,00 27899 - - Saldo", "C 300,00 2722 - - Saldo"} << 1;
        QTest::newRow("iguais") << "250.00" << "250.00" << QStringList() << 0;
    }
    void saldar()
    {
        QFETCH(QString, debitos);
        QFETCH(QString, creditos);
        QFETCH(QStringList, lancado);
        QFETCH(int, lancadas);
        lancarAntes("27899", 3, true, debitos.toLatin1().constData());
        lancarAntes("27899", 5, false, creditos.toLatin1().constData());
        lancarAntes("27899", 12, true, "1000.00");
        definirGrupo({{"27899", "2722", true, true, "Saldo", "999.00"}});
        respostas_ << mrYes;
        const auto r = correr(11);
        QCOMPARE(r.recusa, LancamentosAutomatizados::Recusa::Nenhuma);
        QCOMPARE(r.lancadas, lancadas);
        QCOMPARE(r.ignoradas, 1 - lancadas);
        QCOMPARE(documento(11, 9001), lancado);
        // Equal totals leave nothing to settle: the line is one of those the question names.
        QCOMPARE(textosPerguntados().filter("DESEJA CONTINUAR").size(), lancadas ? 0 : 1);
        QVERIFY(textosPerguntados().last().startsWith("RESUMO:"));
        QCOMPARE(diferencasDoModelo(), QStringList());
    }

    // Intermediate, missing, zero and negative lines: one question for all of them; No posts
    // nothing, Yes posts the good line alone.
    void linhasInutilizaveis_data()
    {
        QTest::addColumn<int>("resposta");
        QTest::newRow("nao") << int(mrNo);
        QTest::newRow("sim") << int(mrYes);
    }
    void linhasInutilizaveis()
    {
        QFETCH(int, resposta);
        definirGrupo({{"6241", "243", false, false, "Linha inválida", "100.00"},
                      {"6261", "2722", false, false, "Caixa D'Ouro", "800.00"},
                      {"6999999", "2722", false, false, "Conta inexistente", "10.00"},
                      {"632", "2722", false, false, "Valor zero", "0"},
                      {"6262", "2722", false, false, "Valor negativo", "-50.00"}});
        respostas_ << resposta;
        const qint64 antes = linhasDoDiario();
        const auto r = correr();
        QCOMPARE(textosPerguntados().filter("DESEJA CONTINUAR").size(), 1);
        QVERIFY(textosPerguntados().first().contains(" - Linhas com valor negativo"));
        if (resposta == mrNo) {
            QCOMPARE(r.recusa, LancamentosAutomatizados::Recusa::Desistiu);
            QCOMPARE(linhasDoDiario(), antes);
            QCOMPARE(textosPerguntados().size(), 1);
        } else {
            QCOMPARE(r.lancadas, 1);
            QCOMPARE(r.ignoradas, 4);
            QCOMPARE(documento(12, 9001), (QStringList{"D 800,00 6261 923 013 Caixa D'Ouro", "C 800,00 2722 - - Caixa D'Ouro"}));
            QCOMPARE(textosPerguntados().last(), "RESUMO:\r\n\r\nLinhas lançadas:     1\r\n\r\nLinhas ignoradas:   4");
        }
        QCOMPARE(diferencasDoModelo(), QStringList());
    }

    // A pair whose origin or destination the engine refuses (a reflection that is a summary
    // account) goes back whole, with its own message in the box; the other pairs stay.
    void parRecusado_data()
    {
        QTest::addColumn<QString>("falha");
        QTest::newRow("destino") << "2722";
        QTest::newRow("origem") << "632";
    }
    void parRecusado()
    {
        QFETCH(QString, falha);
        DM->DatabaseFirma.execSQL("UPDATE PLA_GER SET PlaAna = '92' WHERE PlaCon = ?", {falha});
        definirGrupo({{"6261", "121", false, false, "Renda de dezembro", "800.00"},
                      {"632", "2722", false, false, "Acréscimo de férias", "291.67"}});
        const auto r = correr();
        QCOMPARE(r.lancadas, 1);
        QCOMPARE(r.ignoradas, 1);
        QCOMPARE(documento(12, 9001),
                 (QStringList{"D 800,00 6261 923 013 Renda de dezembro", "C 800,00 121 - - Renda de dezembro"}));
        const QStringList caixas = textosPerguntados();
        QCOMPARE(caixas.size(), 2);
        QVERIFY2(caixas.at(0).contains("92") && caixas.at(0).contains("ESTA LINHA FOI CANCELADA"), qPrintable(caixas.at(0)));
        QVERIFY(caixas.at(0).contains("ERRO:\r\n9"));
        QVERIFY(r.documentoCerto);
        QCOMPARE(diferencasDoModelo(), QStringList());
    }

    // Anything raised at the second pair leaves nothing of the run, the first pair included.
    void falhaNoSegundoPar()
    {
        DM->DatabaseFirma.execSQL("CREATE TRIGGER falha BEFORE INSERT ON PLA_MOV WHEN NEW.MovCon = '2722' "
                                  "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
        // In origin order 6261, 6262, 632: the second pair fails at its destination.
        definirGrupo({{"632", "121", false, false, "Acréscimo de férias", "291.67"},
                      {"6261", "121", false, false, "Renda de dezembro", "800.00"},
                      {"6262", "2722", false, false, "Outra renda", "10.00"}});
        const qint64 antes = linhasDoDiario();
        const auto r = correr();
        QCOMPARE(r.recusa, LancamentosAutomatizados::Recusa::Erro);
        QCOMPARE(r.lancadas, 0);
        QCOMPARE(linhasDoDiario(), antes);
        const QStringList caixas = textosPerguntados();
        QCOMPARE(caixas.size(), 1);
        QVERIFY2(caixas.at(0).contains("disco cheio") && caixas.at(0).contains("A OPERAÇÃO FOI CANCELADA"), qPrintable(caixas.at(0)));
        QVERIFY(!DM->DatabaseFirma.inTransaction());
        QCOMPARE(diferencasDoModelo(), QStringList());
    }

    // A file another workstation holds: the same question as posting a typed line, and the
    // lines-left-out question is not asked again. "Não" writes nothing and says nothing more;
    // "Sim", once the other lets go, posts the run.
    void ficheiroOcupado()
    {
        definirGrupo({{"6261", "121", false, false, "Renda de dezembro", "800.00"},
                      {"6262", "121", false, false, "Sem valor", "0"}});
        DM->DatabaseFirma.setBusyTimeout(100);
        const qint64 antes = linhasDoDiario();
        const QString bloqueado = QStringLiteral(" Erro: Ficheiro bloqueado");
        HolderProcess posto(DM->DatabaseFirma.fileName(), false,
                            "BEGIN IMMEDIATE; UPDATE PLA_GER SET PlaDes = PlaDes WHERE PlaCon = '11'");
        QVERIFY(posto.opened());
        const auto perguntas = [&bloqueado] {
            QStringList r;
            for (const auto &p : modalseam::asked())
                r << (p.question.text.contains("DESEJA CONTINUAR") ? QStringLiteral("linhas")
                      : p.question.caption == bloqueado         ? QStringLiteral("bloqueado")
                                                                 : p.question.text);
            return r;
        };
        const auto responder = [&posto, &bloqueado](bool tentarDeNovo) {
            modalseam::reset();
            modalseam::setResponder([&posto, &bloqueado, tentarDeNovo](const modalseam::Question &q) -> std::optional<QVariant> {
                if (q.caption == bloqueado) {
                    if (tentarDeNovo)
                        posto.stop();
                    return int(tentarDeNovo ? mrYes : mrNo);
                }
                return int(q.text.contains("DESEJA CONTINUAR") ? mrYes : mrOk);
            });
        };
        responder(false);
        auto r = correr();
        QCOMPARE(r.recusa, LancamentosAutomatizados::Recusa::FicheiroBloqueado);
        QCOMPARE(perguntas(), (QStringList{"linhas", "bloqueado"}));
        QCOMPARE(modalseam::asked().last().question.text,
                 QStringLiteral("O ficheiro encontra-se bloqueado. \r\n\r\nDeseja tentar a operação novamente ?"));
        QCOMPARE(linhasDoDiario(), antes);

        responder(true);
        r = correr();
        QCOMPARE(r.recusa, LancamentosAutomatizados::Recusa::Nenhuma);
        QCOMPARE(r.lancadas, 1);
        QCOMPARE(perguntas(), (QStringList{"linhas", "bloqueado", r.Resumo()}));
        QCOMPARE(documento(12, 9001),
                 (QStringList{"D 800,00 6261 923 013 Renda de dezembro", "C 800,00 121 - - Renda de dezembro"}));
        QCOMPARE(diferencasDoModelo(), QStringList());
    }

    // Refused before anything is written, each with its box.
    void recusas_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("recusa");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<int>("sons");
        using R = LancamentosAutomatizados::Recusa;
        QTest::newRow("numero 0") << "zero" << int(R::SemNumero)
                                  << "Por favor introduza um Número Interno para os lançamentos" << 0;
        QTest::newRow("numero usado noutro diario, com filtro") << "usado" << int(R::NumeroUsado)
                                                                << "Já existe um documento com esse Número Interno" << 0;
        QTest::newRow("periodo bloqueado") << "bloqueado" << int(R::PeriodoBloqueado)
                                           << "O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês." << 0;
        QTest::newRow("ano bloqueado") << "ano" << int(R::PeriodoBloqueado)
                                       << "O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês." << 0;
        QTest::newRow("sem diario") << "diario" << int(R::SemDiario) << "Escolha o diário dos lançamentos." << 1;
        QTest::newRow("dia 31 em novembro") << "dia" << int(R::DiaInvalido)
                                            << "O dia 31 não existe no período seleccionado: indique um dia entre 1 e 30." << 1;
    }
    void recusas()
    {
        QFETCH(QString, caso);
        QFETCH(int, recusa);
        QFETCH(QString, caixa);
        QFETCH(int, sons);
        definirGrupo({{"6261", "2722", false, false, "Renda de dezembro", "800.00"}});
        auto p = pedido(caso == "dia" ? 11 : 12);
        if (caso == "zero")
            p.nint = 0;
        if (caso == "usado") {
            // A document of journal 50 in period 12, hidden by a view of journal 30.
            DM->DatabaseFirma.execSQL("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor) "
                                      "VALUES ('121', 12, 5, 50, 9001, 1, 0)");
            DM->tbPlaMov->setFilter("MovDiario = ?", {30});
            DM->tbPlaMov->setFiltered(true);
        }
        if (caso == "bloqueado")
            DM->DatabaseComum.execSQL("UPDATE FirmasControl SET FBL12 = 1 WHERE FNumero = 999 AND FAno = 2019");
        if (caso == "ano")
            DM->DatabaseComum.execSQL("UPDATE FirmasControl SET FBLANO = 1 WHERE FNumero = 999 AND FAno = 2019");
        if (caso == "diario")
            p.diario = 0;
        if (caso == "dia")
            p.dia = 31;
        grupos_->Carregar(Grupo, p.mes);
        const qint64 antes = linhasDoDiario();
        const auto r = LancarGrupo(*grupos_, p);
        DM->tbPlaMov->setFiltered(false);
        QCOMPARE(int(r.recusa), recusa);
        QCOMPARE(linhasDoDiario(), antes);
        QCOMPARE(textosPerguntados(), caixa.isEmpty() ? QStringList() : QStringList{caixa});
        QCOMPARE(sons_, sons);
        QCOMPARE(diferencasDoModelo(), QStringList());
    }

    // The last day of the period is taken; the columns of the document are the table's defaults.
    void diaEColunas()
    {
        definirGrupo({{"6261", "2722", false, false, "Renda", "800.00"}, {"632", "2722", false, true, "Férias", "291.67"}});
        grupos_->Carregar(Grupo, 11);
        auto p = pedido(11);
        p.dia = 30;
        const auto r = LancarGrupo(*grupos_, p);
        QCOMPARE(r.lancadas, 2);
        QCOMPARE(documento(11, 9001), (QStringList{"D 800,00 6261 923 013 Renda", "C 800,00 2722 - - Renda",
                                                   "D 291,67 632 - - Férias", "C 291,67 2722 - - Férias"}));
        const QString colunas = DM->DatabaseFirma
                                    .selectValue("SELECT GROUP_CONCAT(DISTINCT MovDia || '/' || MovDiario || '/' || MovDesCod || '/' "
                                                 "|| IFNULL(MovPais, '-') || '/' || IFNULL(MovContrib, '-') || '/' || "
                                                 "IFNULL(MovDataDoc, '-') || '/' || MovDataLan || '/' || MovErro) "
                                                 "FROM PLA_MOV WHERE MovMes = 11 AND MovNint = 9001")
                                    .toString();
        QCOMPARE(colunas, "30/30/0/PT/-/-/2019-12-31/0");
        QVERIFY(r.documentoCerto);
        QCOMPARE(diferencasDoModelo(), QStringList());
    }

    // Typed amounts go into the run; loading the group again forgets them.
    void valoresEscritos()
    {
        definirGrupo({{"6261", "2722", false, false, "Renda", "800.00"}});
        grupos_->Carregar(Grupo, 12);
        ModeloLancamentosAutomatizados modelo(*grupos_);
        const QModelIndex valor = modelo.index(0, ModeloLancamentosAutomatizados::ColValor);
        QVERIFY(modelo.flags(valor) & Qt::ItemIsEditable);
        QVERIFY(!(modelo.flags(modelo.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!modelo.setData(valor, "-5,00"));
        QVERIFY(modelo.setData(valor, "1.234,56"));
        QCOMPARE(modelo.data(valor).toString(), "1.234,56");
        grupos_->Carregar(Grupo, 12);
        modelo.Recarregar();
        QCOMPARE(modelo.data(valor).toString(), "800,00");
        QVERIFY(modelo.setData(valor, QVariant::fromValue<qlonglong>(M("850.00").unidades()), Qt::UserRole));
        QCOMPARE(LancarGrupo(*grupos_, pedido()).lancadas, 1);
        QCOMPARE(documento(12, 9001), (QStringList{"D 850,00 6261 923 013 Renda", "C 850,00 2722 - - Renda"}));
    }
};

QTEST_GUILESS_MAIN(TstJournalGrupos)
#include "tst_journal_grupos.moc"
