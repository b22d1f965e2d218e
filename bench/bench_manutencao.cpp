// Journal maintenance on the posting benchmark's year of 1,000,000 lines, each operation with
// the rebuild of every total in its transaction. Limits: each under 5 s; a move over the whole
// span of internal numbers (1..99999999) of 50 documents under 0.5 s before its rebuild.
#include "bench_posting_gerador.h"

#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "core/manutencao/manutencaomovimentos.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

qint64 reconstruir(TDatabase &db, Progresso *, Progresso *, const ErroDeLinha &)
{
    return ReconstruirNotando(db, MaxIntermediasPadrao, nullptr, nullptr, {}).linhasComErro;
}

// A fresh copy of the year for one operation; its time in ms.
qint64 medir(const QString &ano, const std::function<void(TDatabase &)> &preparar,
             const std::function<ManutencaoMovimentos::Resultado(ManutencaoMovimentos &)> &operacao,
             const ReconstruirAcumulados &reconstrucao = &reconstruir)
{
    const QString copia = QDir::current().filePath(QStringLiteral("manutencao_copia.abs"));
    QFile::remove(copia);
    if (!QFile::copy(ano, copia))
        qFatal("cópia do ano falhou");
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    qint64 ms = -1;
    {
        TDatabase db(copia);
        db.setExclusive(true);
        db.open();
        if (preparar)
            preparar(db);
        ManutencaoMovimentos m(db, reconstrucao);
        QElapsedTimer t;
        t.start();
        const auto r = operacao(m);
        ms = t.elapsed();
        if (!r)
            std::fprintf(stderr, "maintenance benchmark: %s\n", qPrintable(r.erro().texto));
        db.close();
    }
    QFile::remove(copia);
    QFile::remove(copia + QStringLiteral(".lck"));
    return ms;
}

// The 10,000th document of March: the range of the first 10,000.
int decimoMilesimo(const QString &ano)
{
    TDatabase db(ano);
    db.open();
    const int n = int(db.selectValue(QStringLiteral("SELECT MovNint FROM (SELECT DISTINCT MovNint FROM PLA_MOV WHERE MovMes = 3 "
                                                    "ORDER BY 1) LIMIT 1 OFFSET 9999"))
                          .toInt64());
    db.close();
    QFile::remove(ano + QStringLiteral(".lck"));
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString ano = bench::anoPostado(QStringLiteral("listagens"), 1000000);
    const int fim = decimoMilesimo(ano);

    const qint64 apagar = medir(ano, {}, [&](ManutencaoMovimentos &m) { return m.apagarIntervalo(3, 1, fim); });
    ManutencaoMovimentos::Parametros mover{3, 1, fim, true, 4, true, 90000000};
    const qint64 moverRenumerar = medir(ano, {}, [&](ManutencaoMovimentos &m) { return m.moverRenumerar(mover, 2024); });
    const qint64 periodo = medir(ano, {}, [](ManutencaoMovimentos &m) { return m.apagarPeriodo(5); });
    // 50 documents alone in the closing period, moved over the whole span; the rebuild left out.
    ManutencaoMovimentos::Parametros vao{14, 1, 99999999, true, 13};
    const qint64 span = medir(
        ano,
        [](TDatabase &db) {
            db.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes IN (13, 14)"));
            db.execSQL(QStringLiteral("UPDATE PLA_MOV SET MovMes = 14 WHERE MovMes = 2 AND MovNint IN "
                                      "(SELECT DISTINCT MovNint FROM PLA_MOV WHERE MovMes = 2 ORDER BY 1 LIMIT 50)"));
        },
        [&](ManutencaoMovimentos &m) { return m.moverRenumerar(vao, 2024); },
        [](TDatabase &, Progresso *, Progresso *, const ErroDeLinha &) { return qint64(0); });
    const bool dentro = apagar < 5000 && moverRenumerar < 5000 && periodo < 5000 && span < 500;
    std::fprintf(stderr, "maintenance on 1,000,000 journal lines: delete range %lld ms, move and renumber %lld ms, "
                 "delete period %lld ms, span %lld ms (limits 5000 ms, span 500 ms)%s\n",
                 apagar, moverRenumerar, periodo, span, dentro ? "" : "  OVER THE LIMIT");
    return 0;
}
