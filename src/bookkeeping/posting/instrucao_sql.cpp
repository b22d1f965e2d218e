#include "bookkeeping/posting/instrucao_sql.h"

#include <sqlite3.h>

#include <cmath>

Instrucao::Instrucao(TDatabase &db, const QByteArray &sql)
    : db_(db), st_(db.cachedStatement(sql))
{
}

Instrucao::~Instrucao()
{
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
}

Instrucao &Instrucao::ligar(int parametro, qint64 valor)
{
    const int rc = sqlite3_bind_int64(st_, parametro, valor);
    if (rc != SQLITE_OK)
        db_.raise(rc);
    return *this;
}

Instrucao &Instrucao::ligar(int parametro, const QString &texto)
{
    if (texto.isNull())
        return ligarNulo(parametro);
    const QByteArray u = texto.toUtf8();
    const int rc = sqlite3_bind_text(st_, parametro, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        db_.raise(rc);
    return *this;
}

Instrucao &Instrucao::ligarNulo(int parametro)
{
    const int rc = sqlite3_bind_null(st_, parametro);
    if (rc != SQLITE_OK)
        db_.raise(rc);
    return *this;
}

bool Instrucao::passo()
{
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(st_);
    db_.raise(rc, QString::fromUtf8(sqlite3_sql(st_)));
}

int Instrucao::executar()
{
    while (passo()) {
    }
    const int n = sqlite3_changes(db_.handle());
    sqlite3_reset(st_);
    return n;
}

void Instrucao::repor() { sqlite3_reset(st_); }

bool Instrucao::nulo(int coluna) const { return sqlite3_column_type(st_, coluna) == SQLITE_NULL; }

qint64 Instrucao::inteiro(int coluna) const
{
    // A real where an integer belongs (a foreign writer) rounds, never truncates.
    if (sqlite3_column_type(st_, coluna) == SQLITE_FLOAT)
        return std::llround(sqlite3_column_double(st_, coluna));
    return sqlite3_column_int64(st_, coluna);
}

QString Instrucao::texto(int coluna) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st_, coluna));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, coluna)) : QString();
}

TransacaoSeNecessaria::TransacaoSeNecessaria(TDatabase &db)
    : db_(db), propria_(!db.inTransaction())
{
    if (propria_)
        db_.startTransaction();
}

TransacaoSeNecessaria::~TransacaoSeNecessaria()
{
    if (propria_) {
        try {
            db_.rollback();
        } catch (...) {
        }
    }
}

void TransacaoSeNecessaria::concluir()
{
    if (propria_) {
        db_.commit();
        propria_ = false;
    }
}
