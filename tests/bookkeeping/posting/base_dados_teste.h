#pragma once
// A fresh company-year database in a temporary folder, with small helpers to lay out charts and
// journal lines and to read the totals back. Shared by the posting tests.
#include "bookkeeping/posting/linha_movimento.h"
#include "bookkeeping/posting/planos.h"
#include "platform/db/db.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace teste {

inline QString esquemaFirma()
{
    QFile f(QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("System/Data/firma_schema.sql")));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("firma_schema.sql em falta");
    return QString::fromUtf8(f.readAll());
}

inline QString tabela(Plano p) { return QLatin1String(descritorPlano(p).tabela); }
inline QString campoConta(Plano p) { return QLatin1String(descritorPlano(p).campoConta); }
inline QString campoTipo(Plano p) { return QLatin1String(descritorPlano(p).campoTipo); }
inline QString campoDescricao(Plano p) { return QLatin1String(descritorPlano(p).campoDescricao); }

inline Plano planoDaLetra(QChar c)
{
    return c == 'A' ? Plano::Analitico : c == 'C' ? Plano::CentroCusto : Plano::Geral;
}

class BaseDados {
public:
    BaseDados()
    {
        ficheiro_ = dir_.filePath(QStringLiteral("SNC_Firma001_2026.abs"));
        db = std::make_unique<TDatabase>(ficheiro_);
        db->open(true);
        // Throw-away files: no disk syncs, so a test does not wait on the disk.
        db->execSQL(QStringLiteral("PRAGMA synchronous = OFF"));
        db->execSQL(esquemaFirma());
    }
    QString ficheiro() const { return ficheiro_; }

    void conta(Plano p, const QString &codigo, const QString &tipo, const QString &des = QStringLiteral("x"))
    {
        db->execSQL(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                        .arg(tabela(p), campoTipo(p), campoConta(p), campoDescricao(p)),
                    DbValues{tipo.isNull() ? DbValue() : DbValue(tipo), codigo, des});
    }
    // "G 2 C; G 21 R; A 9 C; C 0 C"
    void contas(const QString &lista)
    {
        for (const QString &item : lista.split(';', Qt::SkipEmptyParts)) {
            const QStringList p = item.simplified().split(' ');
            conta(planoDaLetra(p.at(0).at(0)), p.at(1), p.value(2));
        }
    }
    void linha(qint64 id, const LinhaMovimento &l, bool conNulo = false)
    {
        db->execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovId, MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor, "
                                   "MovNint, MovDiario) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1)"),
                    DbValues{id, conNulo ? DbValue() : DbValue(l.movCon.isNull() ? QStringLiteral("") : l.movCon), l.movAna, l.movCus, l.movMes, l.movDeb,
                             l.movValor});
    }
    qint64 slot(Plano p, const QString &codigo, int periodo, bool debito)
    {
        return db->selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(nomeSlot(p, debito, periodo), tabela(p), campoConta(p)),
                               {codigo})
            .toInt64();
    }
    bool existe(Plano p, const QString &codigo)
    {
        return !db->selectValue(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(tabela(p), campoConta(p)), {codigo})
                    .isNull();
    }
    QString tipoDe(Plano p, const QString &codigo)
    {
        return db->selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(campoTipo(p), tabela(p), campoConta(p)),
                               {codigo})
            .toString();
    }
    QString descricaoDe(Plano p, const QString &codigo)
    {
        return db->selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(campoDescricao(p), tabela(p), campoConta(p)),
                               {codigo})
            .toString();
    }
    // Every row of a chart: "code kind description: slots" with only the non-zero slots named
    // (without the description: "code kind: slots").
    QStringList estado(Plano p, bool comDescricao = true)
    {
        QStringList linhas;
        TQuery q(db.get());
        q.setSQL(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela(p), campoConta(p)));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QString s = q.fieldByName(campoConta(p)).asString() + ' ' + q.fieldByName(campoTipo(p)).asString()
                + (comDescricao ? ' ' + q.fieldByName(campoDescricao(p)).asString() : QString()) + ':';
            for (int per = 0; per < NumPeriodos; ++per)
                for (bool deb : {true, false}) {
                    const qint64 v = q.fieldByName(nomeSlot(p, deb, per)).asCurrency().unidades();
                    if (v != 0)
                        s += QStringLiteral(" %1=%2").arg(nomeSlot(p, deb, per)).arg(v);
                }
            linhas << s;
        }
        return linhas;
    }
    QStringList estadoTodos(bool comDescricao = true)
    {
        return estado(Plano::Geral, comDescricao) + estado(Plano::Analitico, comDescricao)
            + estado(Plano::CentroCusto, comDescricao);
    }
    // Fills every slot with a value of its own, as stale totals a rebuild must replace.
    void sujarTotais()
    {
        for (Plano p : TodosPlanos) {
            QStringList sets;
            for (int per = 0; per < NumPeriodos; ++per)
                for (bool deb : {true, false})
                    sets << QStringLiteral("%1 = rowid * 100 + %2").arg(nomeSlot(p, deb, per)).arg(indiceSlot(per, deb));
            db->execSQL(QStringLiteral("UPDATE %1 SET %2").arg(tabela(p), sets.join(", ")));
        }
    }

private:
    QTemporaryDir dir_; // declared first: removed after the database is closed
    QString ficheiro_;

public:
    std::unique_ptr<TDatabase> db;
};

} // namespace teste
