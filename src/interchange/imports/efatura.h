#pragma once
// The e-Fatura purchase list (CSV of the tax portal, old layout or the 2023 one) read whole into
// rows, and the rows planned as purchase documents of the current period.
#include "interchange/imports/nucleo_importacao.h"

#include <QList>
#include <QString>

class OrvaneIni;

namespace importacao {

inline const QString TipoImportacaoEFatura = QStringLiteral("E-Fatura");
inline const QString SeccaoEFatura = QStringLiteral("Integração E-Fatura");

struct LinhaEFatura {
    int linha = 0;   // in the file, 1-based
    QString setor, nif, comerciante, tipo, situacao, numero, codigo, data;
    Montante iva, total, incidencia;
    QString registadoPor;
};

// The file's text: UTF-16 or UTF-8 by their byte-order mark, else UTF-8 when the bytes are valid
// UTF-8, else windows-1252.
QString TextoEFatura(const QByteArray &bytes);

// "1.234,56 €", "123,45": a trailing "€" and blanks dropped when present, "." thousands in groups
// of three and at most two "," decimals whatever the locale. None when it is not such an amount.
std::optional<Montante> ValorEFatura(const QString &texto);

// "2023-03-05" or "05-03-2023" (any separator); invalid when neither.
QDate DataEFatura(const QString &texto);

// Every row of the file after its header; refused ("Linha n: ...") on the first bad line or amount.
Resultado<QList<LinhaEFatura>> LerEFatura(const QString &texto, bool formato2023);

// The accounts, descriptions and options of the integration, as the settings keep them.
struct ContasEFatura {
    struct Setor {
        QString chave;   // "geral", "alojamento", ...
        QString texto;   // the text the sector contains ("" for geral and outros)
        QString comIva, isento;
    };
    QList<Setor> setores;
    QString ivaNormal = QStringLiteral("243233"), ivaDevolucoes = QStringLiteral("24342");
    QString devNormal = QStringLiteral("31713"), devIsento = QStringLiteral("31714");
    QString desFT = QStringLiteral("FT:"), desFR = QStringLiteral("FR:"), desFS = QStringLiteral("FS:"),
            desND = QStringLiteral("ND:"), desNC = QStringLiteral("NC:");
    QString preFT = QStringLiteral("22111"), preFR = QStringLiteral("22111"), preND = QStringLiteral("22111"),
            preNC = QStringLiteral("22111");
    QString genFR = QStringLiteral("111"), genFS = QStringLiteral("111");
    int digitos = 8;
    int diario = 5;   // the journal's index in the list

    ContasEFatura();
    void ler(const OrvaneIni &ini);
    void gravar(OrvaneIni &ini) const;
    // The sector's expense account: with VAT or exempt.
    QString contaSetor(const QString &setor, bool comIva) const;
};

struct OpcoesEFatura {
    int mes = 1;
    int ano = 2000;
    int diario = 0;   // the journal's code
    qint64 primeiroNumero = 0;
};

// MovDia of the run: the month's last day for periods 1..12, 31 for the others.
int DiaEFatura(int mes, int ano);

PlanoImportacao PlanearEFatura(const QList<LinhaEFatura> &linhas, const ContasEFatura &contas,
                               const OpcoesEFatura &opcoes, const QByteArray &sha256);

} // namespace importacao
