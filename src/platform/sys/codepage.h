#pragma once
// Single-byte code pages through glibc iconv (Windows-1252, 850, 860, ...).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace codepage {

// True when the bytes are well-formed UTF-8 (an empty array is).
bool isValidUtf8(const QByteArray &bytes);

// Decodes bytes of a single-byte code page ("WINDOWS-1252", "CP860", ...). Bytes the code page
// leaves undefined become U+FFFD. Text of ASCII characters alone (no NUL, which a wider encoding's
// ASCII would carry) is read without the converter: most lines of the files read are.
QString decode(QByteArrayView bytes, const char *codePage);

// The character of each byte of a single-byte code page, U+FFFD for bytes it leaves undefined:
// for readers that convert many bytes a byte at a time.
std::array<char16_t, 256> table(const char *codePage);

// Encodes into a code page, character by character: a character without a form there is
// transliterated when `transliterate` is set and iconv knows a form, else it becomes `replacement`.
// ASCII text is written as it is, without the converter.
QByteArray encode(const QString &text, const char *codePage, bool transliterate = true,
                  char replacement = '?');

} // namespace codepage
