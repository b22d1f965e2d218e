#pragma once
// The three charts as the posting engine sees them: table, code/kind/description columns (from
// core/data/colunasplanos.h), slot names and the engine's message texts. Also the parent rule
// shared by posting and rebuilds.
#include "core/data/colunasplanos.h"
#include "core/data/opcoeslancamentos.h"

#include <QString>

constexpr int NumPeriodos = 16;            // slots 0..15
constexpr int MaxIntermediasPadrao = OpcoesLancamentos::MaxIntermediasPadrao;

struct DescritorPlano {
    Plano plano;
    const char *tabela;      // "PLA_GER"
    const char *prefixo;     // "PLA": slot names and the look-ups' chart prefix
    const char *campoTipo;   // "PlaTip"
    const char *campoConta;  // "PlaCon"
    const char *campoDescricao;
    QString textoAberta;       // " -> Conta aberta automaticamente"
    QString textoNaoExiste;    // " -> Conta não existente"
    QString textoNaoMovimento; // " -> A conta não é de movimento"
};

const DescritorPlano &descritorPlano(Plano plano);

// "PLADEB7", "CUSCRE15".
QString nomeSlot(Plano plano, bool debito, int periodo);
// The 32 slot names of a chart, debit and credit interleaved by period.
QString listaSlots(Plano plano);

inline const QString &descricaoAbertaAutomaticamente()
{
    static const QString s = QStringLiteral("* ABERTO AUTOMATICAMENTE *");
    return s;
}
inline const QString &textoPeriodoInvalido()
{
    static const QString s = QStringLiteral(" -> Período inválido");
    return s;
}
inline const QString &textoTotalForaDosLimites()
{
    static const QString s = QStringLiteral("Total acumulado fora dos limites");
    return s;
}

// The setting that caps the ancestor walk; outside 3..15 it reads as the default.
int normalizarMaxIntermedias(int valor);

// Parent of a code: longer than N -> its first N characters; 2..N -> less its last character;
// 0 or 1 character -> empty.
QString GetContaPai(const QString &codigo, int maxIntermedias);
