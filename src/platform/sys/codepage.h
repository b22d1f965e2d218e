#pragma once
// Single-byte code pages through glibc iconv (Windows-1252, 850, 860, ...).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace codepage {

// True when the bytes are well-formed UTF-8 (an empty array is).
bool isValidUtf8(const QByteArray &bytes);

// Decodes bytes of a single-byte code page ("WINDOWS-1252", "CP860", ...). Bytes the code page
// leaves undefined become U+FFFD. Text of ASCII characters alone (no NUL, which a wider encoding's
// ASCII would carry) is read without the converter: most lines of the files read are.
QString decode(QByteArrayView bytes, const char *codePage);

// A single-byte code page's characters read once, for a file decoded a line at a time: each line
// as decode() gives it, without the converter per line.
class Tabela {
public:
    explicit Tabela(const char *codePage);
    // The line into `texto`, whose buffer is reused.
    void decode(QByteArrayView bytes, QString &texto) const;
    // One byte's character; U+FFFD for a byte the page leaves undefined.
    char16_t operator[](uchar byte) const { return caracteres_[byte]; }

private:
    const char *codePage_;
    bool umPorByte_ = true;   // every byte one character (else each line goes to decode())
    char16_t caracteres_[256];
};

// Encodes into a code page, character by character: a character without a form there is
// transliterated when `transliterate` is set and iconv knows a form, else it becomes `replacement`.
// ASCII text is written as it is, without the converter.
QByteArray encode(const QString &text, const char *codePage, bool transliterate = true,
                  char replacement = '?');

} // namespace codepage
