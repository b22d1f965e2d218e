/*
 * Carries out ManutencaoMovimentos' journal changes on PLA_MOV. Each public change hands executar
 * a lambda with its SQL, and executar runs that lambda and the totals rebuild inside one
 * TTransaction, committing only after both return. The static checks (destino, verificar,
 * haConflito) run before any change, and verificar asks the conflict callback only after its
 * cheaper checks pass. The rebuild comes from the global ReconstrucaoDaManutencao, bound to an
 * intermediate-account cap by ReconstrucaoDaManutencaoCom, and receives the bars given to
 * setProgresso.
 */
#include "core/manutencao/manutencaomovimentos.h"

#include "core/app/routines.h"
#include "platform/db/db.h"

#include <stdexcept>

ReconstruirComLimite ReconstrucaoDaManutencao;

ReconstruirAcumulados ReconstrucaoDaManutencaoCom(int maxIntermedias)
{
    // An unset global gives an empty function, which executar turns into an error before opening
    // any transaction.
    if (!ReconstrucaoDaManutencao)
        return {};
    // The global is captured by value and the cap fixed here, so a rebuild already bound keeps
    // them whatever is assigned later.
    return [reconstruir = ReconstrucaoDaManutencao, maxIntermedias](TDatabase &db, Progresso *limpeza, Progresso *integracao,
                                                                    const ErroDeLinha &erro) {
        return reconstruir(db, maxIntermedias, limpeza, integracao, erro);
    };
}

ManutencaoMovimentos::Destino ManutencaoMovimentos::destino(const Parametros &p)
{
    // Inclusive count: numIni 5 and numFim 9 give 5, so renumbering from 20 reserves 20..24 even
    // if some of 5..9 have no document.
    const int n = p.numFim - p.numIni + 1;
    const int inicio = p.renumerar ? p.novoNumero : p.numIni;
    return {p.mover ? p.novoMes : p.mes, inicio, inicio + n - 1};
}

QStringList ManutencaoMovimentos::verificar(const Parametros &p, bool apagar, const Conflito &conflito)
{
    QStringList r;
    // In a delete the operation itself is the option, so this note applies only to moving or
    // renumbering.
    if (!apagar && !p.mover && !p.renumerar)
        r << QStringLiteral(" * Não está nenhuma opção seleccionada para executar");
    if (p.numIni == 0 || p.numFim == 0)
        r << QStringLiteral(" * Os números internos de início e fim não estão correctos");
    if (p.numFim < p.numIni)
        r << QStringLiteral(" * O número interno de início é maior que o de fim");
    if (!apagar) {
        if (p.mover && p.novoMes == p.mes)
            r << QStringLiteral(" * O mês de origem e o mês de destino são iguais");
        if (p.renumerar && p.novoNumero == p.numIni)
            r << QStringLiteral(" * Os números internos de início e destino são iguais");
        // Within one period, any new start not above numFim is refused: for range 10..15, starts 3
        // and 12 both fail and only 16 or more pass.
        if (p.renumerar && !p.mover && p.novoNumero <= p.numFim)
            r << QStringLiteral(" * Os novos números internos entram em conflito com os originais");
        if (p.renumerar && p.novoNumero == 0)
            r << QStringLiteral(" * O número interno de destino é inválido");
        // No query is made for parameters already refused, and a null `conflito` skips the check.
        if (r.isEmpty() && conflito) {
            const Destino d = destino(p);
            if (conflito(d.mes, d.de, d.ate))
                r << QStringLiteral(" * Os números de destino entram em conflito com números existentes");
        }
    }
    return r;
}

bool ManutencaoMovimentos::haConflito(TDatabase &db, int mes, int de, int ate)
{
    return !db.selectValue(QStringLiteral("SELECT 1 FROM PLA_MOV WHERE MovMes = ? AND MovNint BETWEEN ? AND ? LIMIT 1"),
                           DbValues{mes, de, ate})
                .isNull();
}

int ManutencaoMovimentos::diaNoPeriodo(int dia, int periodo, int ano)
{
    // Periods outside 1..12 keep the day; a month caps it at DiasNoMes, e.g. day 31 into a 30-day
    // month gives 30.
    if (periodo < 1 || periodo > 12)
        return dia;
    return qMin(dia, DiasNoMes(ano, periodo));
}

ManutencaoMovimentos::ManutencaoMovimentos(TDatabase &db, ReconstruirAcumulados reconstruir)
    : db_(db), reconstruir_(std::move(reconstruir))
{
}

void ManutencaoMovimentos::setProgresso(Progresso *limpeza, Progresso *integracao)
{
    limpeza_ = limpeza;
    integracao_ = integracao;
}

ManutencaoMovimentos::Resultado ManutencaoMovimentos::executar(const std::function<void(Alteracao &)> &alterar)
{
    try {
        if (!reconstruir_)
            throw std::runtime_error("A reconstrução dos acumulados não está disponível.");
        Alteracao r;
        // Opened only after the rebuild is known to exist; a throw from `alterar` or the rebuild
        // leaves this scope without commit, so neither change is kept.
        TTransaction t(db_);
        alterar(r);
        // No line callback is given here, so refused lines are only counted.
        r.linhasComErro = reconstruir_(db_, limpeza_, integracao_, {});
        t.commit();
        return r;
    } catch (const ErroLevantado &e) {
        return Erro{CodigoErro::Falha, e.erro().texto};
    } catch (const EDatabaseError &e) {
        return Erro{CodigoErro::Falha, e.message()};
    } catch (const std::exception &e) {
        return Erro{CodigoErro::Falha, QString::fromLocal8Bit(e.what())};
    }
}

ManutencaoMovimentos::Resultado ManutencaoMovimentos::apagarIntervalo(int mes, int de, int ate)
{
    // The reference captures are used only while executar runs, before this method returns.
    return executar([&](Alteracao &r) {
        r.linhas = db_.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = ? AND MovNint BETWEEN ? AND ?"),
                               DbValues{mes, de, ate});
    });
}

ManutencaoMovimentos::Resultado ManutencaoMovimentos::apagarPeriodo(int mes)
{
    return executar([&](Alteracao &r) {
        r.linhas = db_.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = ?"), DbValues{mes});
    });
}

ManutencaoMovimentos::Resultado ManutencaoMovimentos::esvaziarAno()
{
    return executar([&](Alteracao &r) { r.linhas = db_.execSQL(QStringLiteral("DELETE FROM PLA_MOV"), DbValues{}); });
}

ManutencaoMovimentos::Resultado ManutencaoMovimentos::moverRenumerar(const Parametros &p, int ano)
{
    return executar([&](Alteracao &r) {
        // Only the numbers that exist, in order: the new numbers stay consecutive and the walk
        // never spans numbers no document has.
        QList<int> existentes;
        {
            // The numbers are read in full before any update, in their own scope so this statement
            // ends first; the updates change MovNint, which this query selects on.
            TStatement st(db_, QByteArrayLiteral("SELECT DISTINCT MovNint FROM PLA_MOV WHERE MovMes = ? AND MovNint "
                                                 "BETWEEN ? AND ? ORDER BY MovNint"));
            st.bind(1, p.mes).bind(2, p.numIni).bind(3, p.numFim);
            while (st.step())
                existentes << int(st.toInt64(0));
        }
        const int mes = p.mover ? p.novoMes : p.mes;
        // Day 31 passed through diaNoPeriodo gives the target month's last day, or 31 for the
        // special periods, where the CASE then leaves every day as it was.
        const int ultimoDia = diaNoPeriodo(31, mes, ano);
        int novo = p.novoNumero;
        TStatement upd(db_, QByteArrayLiteral("UPDATE PLA_MOV SET MovMes = ?, MovNint = ?, "
                                              "MovDia = CASE WHEN MovDia > ? THEN ? ELSE MovDia END "
                                              "WHERE MovMes = ? AND MovNint = ?"));
        for (int k : existentes) {
            // Each number moves every line of its document; existing 10, 12 and 13 renumbered from
            // 50 become 50, 51 and 52, closing the gaps.
            upd.bind(1, mes).bind(2, p.renumerar ? novo : k).bind(3, ultimoDia).bind(4, ultimoDia).bind(5, p.mes).bind(6, k);
            // `linhas` sums the lines changed per document, `documentos` counts the documents.
            r.linhas += upd.execute();
            ++r.documentos;
            if (p.renumerar)
                ++novo;
        }
    });
}
