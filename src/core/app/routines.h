#pragma once
// Text, number and date helpers shared by every window.
#include "platform/sys/montante.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// Portuguese tax number check (check digit modulo 11). Numbers of other countries pass unchecked.
bool CheckNIF(const QString &nif, const QString &country);

// Rounds half up on the exact decimal value: codes 1 to 4 keep that many decimals, any other code
// none (1.005 gives 1.01 with code 2).
Montante Arredondar(int codigoDecimais, Montante valor);

// The first nine digits of the text as an integer, other characters skipped; 999999990 without digits.
int StrDigitsToInt(const QString &text);

// Portuguese DOS code page 860, as the DEFIR file wants it: "€" becomes 0xEE and "©" 0xB8;
// characters without a form there are transliterated or become "?".
QByteArray AnsiToCP860(const QString &text);

bool IsBlank(const QString &text);
QString RepeatStr(const QString &text, int count);
QString RTrim(const QString &text);
QString AllTrim(const QString &text);
QString Spaces(int count);
QString PadRight(const QString &text, int width, QChar fill);
int GetAno(const QDate &data);
int DiasNoMes(int ano, int mes);
bool IsAllDigits(const QString &text);
QString UpperAlphaNum(const QString &text);
QString BoolToText(bool value);
QString GetComputerNameText();
QString GetDateTimeISO();

