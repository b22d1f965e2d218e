#pragma once
// A statement the connection prepared once and keeps (TDatabase::cachedStatement), for the
// engine's hot paths: one posting runs a handful of them, a rebuild streams a whole journal.
// Errors go through TDatabase::raise, so they carry the layer's native codes.
#include "platform/db/tdatabase.h"

#include <QByteArray>
#include <QString>

class Instrucao {
public:
    Instrucao(TDatabase &db, const QByteArray &sql);
    ~Instrucao();
    Instrucao(const Instrucao &) = delete;
    Instrucao &operator=(const Instrucao &) = delete;

    Instrucao &ligar(int parametro, qint64 valor);
    Instrucao &ligar(int parametro, const QString &texto); // a null QString binds NULL
    Instrucao &ligarNulo(int parametro);

    bool passo();     // true while there is a row
    int executar();   // runs to the end; the rows it changed
    void repor();     // ready to run again, bindings kept

    bool nulo(int coluna) const;
    qint64 inteiro(int coluna) const;
    QString texto(int coluna) const;

private:
    TDatabase &db_;
    sqlite3_stmt *st_;
};

// A transaction of our own only when the caller has none: committed by concluir(), rolled back
// when the scope is left without it (an exception on the way).
class TransacaoSeNecessaria {
public:
    explicit TransacaoSeNecessaria(TDatabase &db);
    ~TransacaoSeNecessaria();
    TransacaoSeNecessaria(const TransacaoSeNecessaria &) = delete;
    TransacaoSeNecessaria &operator=(const TransacaoSeNecessaria &) = delete;
    void concluir();

private:
    TDatabase &db_;
    bool propria_;
};
