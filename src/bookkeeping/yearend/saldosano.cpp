#include "bookkeeping/yearend/saldosano.h"

#include "bookkeeping/posting/escritor_linhas.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "bookkeeping/posting/somas_periodo.h"
#include "core/app/tipoconta.h"
#include "core/firmas/anotransportado.h"
#include "core/app/routines.h"
#include "platform/db/db.h"
#include "platform/sys/progresso.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

QStringList colunas(TDatabase &db, const QString &tabela)
{
    QStringList r;
    // The table name is bound as a parameter. A table that doesn't exist gives an empty list.
    TStatement st(db, QByteArrayLiteral("SELECT name FROM pragma_table_info(?)"), TStatement::Prepare::Own);
    st.bind(1, tabela);
    while (st.step())
        r << st.toText(0);
    return r;
}

// Types are compared trimmed and upper-cased, so " m" and "M" are equal.
QString tipoDe(const QString &t) { return t.trimmed().toUpper(); }

// CentroCusto breaks to the final return, which also covers any value outside the enum.
const char *titulo(Plano plano)
{
    switch (plano) {
    case Plano::Geral: return "Verificação e actualização das contas do Plano Geral ...";
    case Plano::Analitico: return "Verificação e actualização das contas do Plano Analítico ...";
    case Plano::CentroCusto: break;
    }
    return "Verificação e actualização das contas dos Centros de Custo ...";
}

} // namespace

// For example, "6211" and "71" are true, and "811" is true. "818" and "8181" are false, and so is
// "81", which is shorter than three characters.
bool TransferenciaSaldos::ContaDeResultados(const QString &codigo)
{
    if (codigo.startsWith(u'6') || codigo.startsWith(u'7'))
        return true;
    return codigo.size() >= 3 && codigo.startsWith(QLatin1String("81")) && codigo.at(2) != u'8';
}

QList<TransferenciaSaldos::SaldoPorTransferir> TransferenciaSaldos::ResultadosPorTransferir(TDatabase &esteAno)
{
    QList<SaldoPorTransferir> r;
    TQuery q(&esteAno);
    // The SQL filter also lets in 818 and the bare "81"; ContaDeResultados drops them.
    q.setSQL(QStringLiteral("SELECT * FROM PLA_GER WHERE substr(PlaCon, 1, 1) IN ('6', '7') OR substr(PlaCon, 1, 2) = '81' "
                            "ORDER BY PlaCon"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString conta = q.fieldByName(QStringLiteral("PlaCon")).asString();
        if (!ContaDeResultados(conta) || !ContaMovimento(q.fieldByName(QStringLiteral("PlaTip")).asString()))
            continue;
        // A positive balance is a debit balance.
        const Montante saldo = GetDebitosGer(q, 0, 15) - GetCreditosGer(q, 0, 15);
        if (!saldo.isZero())
            r.append({conta, saldo});
    }
    return r;
}

QString TransferenciaSaldos::PerguntaResultados(int anoNovo, const QList<SaldoPorTransferir> &contas)
{
    // At most 15 accounts are listed: with 20, the text shows 15 lines and "... e mais 5 contas".
    constexpr int Mostradas = 15;
    QStringList linhas;
    for (const SaldoPorTransferir &c : contas.mid(0, Mostradas))
        linhas << NotaSaldoMovido(c.conta, c.saldo.abs(), c.saldo > Montante());
    if (contas.size() > Mostradas)
        linhas << QStringLiteral("  ... e mais %1 contas").arg(contas.size() - Mostradas);
    return QStringLiteral("Estas contas de resultados (classes 6 e 7 e contas 81x sem ser a 818) ainda têm saldo:\r\n\r\n%1\r\n\r\n"
                          "Se houve alterações depois das transferências de fim de ano, faça de novo as transferências para "
                          "811 e 818 antes do transporte de saldos; de outro modo estes saldos passam para a abertura de %2.\r\n\r\n"
                          "Deseja transportar os saldos mesmo assim ?")
        .arg(linhas.join(QStringLiteral("\r\n")))
        .arg(anoNovo);
}

// The previous run's documents are read under this year (anoNovo - 1). Lines are matched by number
// and the opening description only.
qint64 TransferenciaSaldos::substituirAnteriores(const Pedido &p)
{
    // Only the documents the last run recorded, and in them only the lines it writes: whatever
    // else period 0 holds (typed, imported, even of the same shape) stays.
    qint64 apagadas = 0;
    for (const anotransportado::DocumentoDeAbertura &d : anotransportado::DocumentosDeAbertura(novo_, p.anoNovo - 1))
        apagadas += novo_.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 0 AND MovNint = ? AND MovDes = ?"),
                                  DbValues{d.nint, DescricaoAbertura()});
    // What is left in the new documents' numbers was not written by the last run: the opening must not merge into it.
    TStatement st(novo_, QByteArrayLiteral("SELECT DISTINCT MovNint FROM PLA_MOV WHERE MovMes = 0 AND MovNint BETWEEN ? AND ? "
                                           "ORDER BY MovNint"));
    st.bind(1, p.numero).bind(2, p.numero + 2);
    QStringList documentos;
    while (st.step())
        documentos << QString::number(st.toInt64(0));
    if (!documentos.isEmpty())
        Levantar({CodigoErro::Recusado,
                  QStringLiteral("O período de abertura do ano %1 já tem outros movimentos nos documentos %2.\r\n\r\n"
                                    "Os saldos não foram transferidos. Escolha outro Número Interno para os movimentos de abertura.")
                      .arg(p.anoNovo)
                      .arg(documentos.join(QStringLiteral(", "))),
                  {}});
    return apagadas;
}

void TransferenciaSaldos::plano(Plano plano, const Pedido &p, Resumo &r, Montante *debitos, Montante *creditos)
{
    const DescritorPlano &d = descritorPlano(plano);
    const QString tabela = QString::fromLatin1(d.tabela);
    const QString campoConta = QString::fromLatin1(d.campoConta);
    const QString campoTipo = QString::fromLatin1(d.campoTipo);
    nota(QString::fromUtf8(titulo(plano)));

    // Accounts inserted during the loop are added here too, so a repeated code later in this
    // year's table is compared instead of inserted twice.
    QHash<QString, QString> tipos;  // the next year's chart, by code
    {
        TStatement st(novo_, QStringLiteral("SELECT %1, %2 FROM %3").arg(campoConta, campoTipo, tabela).toUtf8(),
                      TStatement::Prepare::Own);
        while (st.step())
            tipos.insert(st.toText(0), tipoDe(st.toText(1)));
    }
    // An account missing next year gets every column both files have but the totals.
    static const QRegularExpression total(QStringLiteral("^(PLA|ANA|CUS)(DEB|CRE)\\d+$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QStringList destino = colunas(novo_, tabela);
    const QStringList origem = colunas(esteAno_, tabela);
    QStringList copiar;
    // Only columns present in both files are copied; names are compared without regard to case.
    for (const QString &c : destino)
        if (!total.match(c).hasMatch() && origem.contains(c, Qt::CaseInsensitive))
            copiar << c;
    QStringList marcas(copiar.size(), QStringLiteral("?"));
    const QByteArray inserir = QStringLiteral("INSERT INTO %1 (\"%2\") VALUES (%3)")
                                   .arg(tabela, copiar.join(QStringLiteral("\", \"")), marcas.join(QStringLiteral(", ")))
                                   .toUtf8();

    // The code ranges apply only to the analytic and cost-centre charts. For the general chart
    // `de` and `ate` are read but not used.
    const bool marcado = plano == Plano::Geral ? p.geral : plano == Plano::Analitico ? p.analitico : p.custos;
    const QString de = plano == Plano::Analitico ? p.anaDe : p.cusDe;
    const QString ate = plano == Plano::Analitico ? p.anaAte : p.cusAte;
    const QString agora = GetDateTimeISO();

    EscritorLinhas escritor(novo_, p.maxIntermedias, EscritorLinhas::Lancamento::PelaReconstrucao);
    TQuery q(&esteAno_);
    q.setSQL(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, campoConta));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        // passos_ counts rows across all charts, matching the COUNT(*) total that Executar gives
        // the progress job.
        if (barra_)
            barra_->posicionar(++passos_);
        const QString conta = q.fieldByName(campoConta).asString();
        if (conta.isEmpty())
            continue;
        const QString tipo = tipoDe(q.fieldByName(campoTipo).asString());
        const auto encontrada = tipos.constFind(conta);
        // A missing account is created even when its chart is not marked or it is not a movement
        // account.
        if (encontrada == tipos.constEnd()) {
            TStatement st(novo_, inserir, TStatement::Prepare::Cached, tabela);
            for (int i = 0; i < copiar.size(); ++i)
                st.bind(i + 1, q.fieldByName(copiar[i]).asDbValue());
            st.execute();
            tipos.insert(conta, tipo);
            ++r.abertas;
            nota(QStringLiteral(" - Conta aberta automaticamente: ") + conta);
        } else if (*encontrada != tipo) {
            ++r.conflitos;
            nota(QStringLiteral(" * CONTA EM CONFLITO: Conta ") + conta + QStringLiteral(" -> Tipo ") + tipo
                 + QStringLiteral(" <> ") + *encontrada);
            continue;
        }
        if (!marcado || !ContaMovimento(tipo))
            continue;
        // Codes are compared as strings: with anaDe "91", "915" is in range and "90" is out.
        if (plano != Plano::Geral && (conta < de || conta > ate))
            continue;
        const Montante deb = somaPeriodos(q, plano, true, 0, 15);
        const Montante cre = somaPeriodos(q, plano, false, 0, 15);
        // Equal debits and credits mean a zero balance, so no line is written.
        if (deb == cre)
            continue;
        LinhaLancamento l;
        (plano == Plano::Geral ? l.conta : plano == Plano::Analitico ? l.analitica : l.custo) = conta;
        l.mes = 0;
        l.dia = 1;
        l.diario = p.diario;
        // Each chart gets its own document: with numero 10, the chart whose value is 1 writes
        // document 10 and the one whose value is 3 writes document 12.
        l.nint = p.numero + (int(plano) - 1);
        l.descricao = DescricaoAbertura();
        // Example: debits 500 and credits 200 give a 300 debit line.
        l.valor = (deb - cre).abs();
        l.debito = deb > cre;
        l.dataLancamento = p.dataLan;
        l.sysDate = agora;
        // Posted by the rebuild that follows the three charts.
        escritor.Gravar(l);
        ++r.linhas;
        escritos_[size_t(int(plano) - 1)] = true;
        nota(NotaSaldoMovido(conta, l.valor, l.debito));
        // Only general-chart lines count toward the balance check.
        if (plano == Plano::Geral)
            *(l.debito ? debitos : creditos) += l.valor;
    }
}

Resultado<TransferenciaSaldos::Resumo> TransferenciaSaldos::Executar(const Pedido &p)
{
    // These refusals come before the next-year connection is touched.
    if (!QFileInfo::exists(p.ficheiroNovo))
        return Erro{CodigoErro::Recusado,
                    QStringLiteral("O ano %1 desta firma ainda não foi aberto.\r\n\r\n"
                                   "Para transferir os saldos é necessário fazer a Abertura do novo ano primeiro.")
                        .arg(p.anoNovo),
                    {}};
    if (p.diario < 0)
        return Erro{CodigoErro::Recusado, SemDiariosTexto(), {}};
    Resumo r;
    passos_ = 0;
    try {
        // Any file the connection had open is closed, and it is reopened on ficheiroNovo.
        if (novo_.connected())
            novo_.close();
        novo_.setFileName(p.ficheiroNovo);
        novo_.open();
        // The transaction covers the removal, the new accounts and lines, the MovErro update, the
        // rebuild and the registration; only commit() makes them stick.
        TTransaction t(novo_);
        // A second run replaces what the first wrote, in the same transaction.
        r.substituidas = substituirAnteriores(p);
        if (r.substituidas > 0)
            nota(QStringLiteral("Movimentos de abertura anteriores substituídos: %1 linhas.").arg(r.substituidas));
        qint64 contas = 0;
        for (Plano pl : TodosPlanos)
            contas += esteAno_.selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(descritorPlano(pl).tabela))
                          .toInt64();
        Montante debitos, creditos;
        // Cleared so that only the documents this run wrote get recorded.
        escritos_ = {};
        {
            // The inner scope ends the progress job before the rebuild uses the same bar.
            TrabalhoMostrado job(barra_, QString(), contas);
            for (Plano pl : TodosPlanos)
                plano(pl, p, r, &debitos, &creditos);
        }
        // Example: debits 1.300,00 and credits 1.250,00 show a difference of 50,00. The general
        // document's lines that carry a general account are marked with MovErro.
        if (debitos != creditos) {
            // Kept as written, but marked the way the document check marks a wrong document.
            r.desequilibrado = true;
            novo_.execSQL(QStringLiteral("UPDATE PLA_MOV SET MovErro = 1 WHERE MovMes = 0 AND MovNint = ? "
                                         "AND COALESCE(MovCon, '') <> ''"),
                          DbValues{p.numero});
            nota(QString());
            nota(QStringLiteral(" * O documento de abertura 0/%1 não está equilibrado: débitos %2, créditos %3, diferença %4.")
                     .arg(p.numero)
                     .arg(debitos.toDisplayString(), creditos.toDisplayString(), (debitos - creditos).toDisplayString()));
        }
        nota(QString());
        nota(QStringLiteral("INTEGRAÇÃO DE MOVIMENTOS NO NOVO ANO ..."));
        nota(QStringLiteral(" 1. Limpeza de acumulados ..."));
        nota(QStringLiteral(" 2. Integração de movimentos ..."));
        ReconstrucaoAcumulados reconstrucao(novo_, p.maxIntermedias);
        reconstrucao.setProgressoLimpeza(barra_);
        reconstrucao.setProgressoIntegracao(barra_);
        // Errors in the rebuild are counted, not raised, so the transaction still commits.
        r.linhasComErro = reconstrucao.executar().linhasComErro;
        QList<anotransportado::DocumentoDeAbertura> registo;
        // Each chart that got lines is recorded as (diario, numero + index), so the next run
        // removes exactly these documents.
        for (size_t i = 0; i < escritos_.size(); ++i)
            if (escritos_[i])
                registo.append({p.diario, p.numero + qint64(i)});
        anotransportado::RegistarDocumentosDeAbertura(novo_, p.anoNovo - 1, registo);
        t.commit();
    } catch (const ErroLevantado &e) {
        if (novo_.connected())
            novo_.close();
        return e.erro();
    } catch (const std::exception &e) {
        if (novo_.connected())
            novo_.close();
        return Erro{CodigoErro::Falha,
                    QStringLiteral("Não foi possível transferir os saldos para o ano %1: nada foi gravado.\r\n\r\nMensagem de erro:\r\n\r\n")
                            .arg(p.anoNovo)
                        + ErroDe(e).texto,
                    {}};
    }
    // The next-year connection is closed on success too.
    novo_.close();
    // Integration errors only add a note; the run still returns its summary as a success.
    if (r.linhasComErro > 0) {
        nota(QString());
        nota(QStringLiteral("OCORRERAM ERROS DURANTE A INTEGRAÇÃO\r\n_________________________________________________\r\n\r\n"
                            "Por favor use a \"Reintegração de Movimentos\"\r\nna opção \"Verificar Integridade da Firma\"\r\n"
                            "para identificar os erros."));
    }
    return r;
}
