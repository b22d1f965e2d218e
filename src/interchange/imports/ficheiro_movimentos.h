#pragma once
// The movement file: one 152-character windows-1252 record per journal line, CR LF ended, the
// sixteen columns that travel between installations of the program. The record is checked whole
// both ways: a value too wide for its column refuses the export, a bad field refuses the file.
#include "interchange/imports/nucleo_importacao.h"

#include <QByteArray>
#include <QString>

class Progresso;
class TDatabase;

namespace importacao {

inline constexpr int TamanhoRegistoMov = 152;
inline const QString TipoImportacaoMov = QStringLiteral("Movimentos");

// "000000001234,50", "-00000000012,34": fifteen characters, "," decimals; none when it does not fit.
std::optional<QString> ValorMov(Montante valor);

// The record of a line; none when a value does not fit its column (`erro` names the column).
std::optional<QString> RegistoMov(const LinhaPlaneada &l, QString *erro = nullptr);

// The last day of a period in a year: the month's length for 1..12 (February of leap years has
// 29), 31 for the others.
int UltimoDiaDoPeriodo(int periodo, int ano);

// "MOV_038_2010.asc".
QString NomeFicheiroMov(int firma, int ano);
// True when the name ends in ".asc", in any case.
bool ExtensaoAsc(const QString &caminho);

struct ExportacaoMov {
    QByteArray bytes;
    int linhas = 0;
};

// The lines whose period * 100 + day lies in the range, both ends included, in period order and
// then in the order they were written. Refused, naming them, when lines do not fit.
// `progresso` counts the journal's lines: each line of the range is a step, the end fills it.
Resultado<ExportacaoMov> ExportarMovimentos(TDatabase &db, int mesIni, int diaIni, int mesFim, int diaFim,
                                            Progresso *progresso = nullptr);

// The whole file as a plan that keeps the file's numbers and kinds; refused on the first
// bad record with "Linha n: " and what is wrong. Blank lines are skipped. The file is read in
// `pedacos` pieces side by side (0: as many as its size and the processors make worth it); the
// plan and the refusal are the same however many.
Resultado<PlanoImportacao> LerFicheiroMov(const QByteArray &bytes, int ano, bool incluirDuplicados, int pedacos = 0);

} // namespace importacao
