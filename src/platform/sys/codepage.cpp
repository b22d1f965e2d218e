/*
 * Converts between bytes in a named code page and QString through iconv, with a shortcut for plain
 * ASCII. Decoding tries the whole buffer first and falls back to byte by byte, so only the
 * undecodable bytes become U+FFFD. Tabela precomputes a 256-entry table for pages where each byte
 * stands alone for one character. Encoding converts one character at a time and puts a replacement
 * byte for any character the page lacks.
 */
#include "platform/sys/codepage.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace codepage {

namespace {

// Owns an iconv descriptor; iconv_open signals failure with (iconv_t)-1, which ok() tests and the
// destructor respects.
class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; false when iconv refuses any part of it.
    bool convert(const QByteArray &in, QByteArray &out)
    {
        // Resets the conversion state so each call starts fresh.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        char *src = const_cast<char *>(in.constData());
        size_t left = size_t(in.size());
        char buf[64];
        for (;;) {
            char *dst = buf;
            size_t room = sizeof buf;
            // Once the input is used up, a call with null input flushes whatever the converter
            // still holds.
            const size_t r = left ? iconv(cd_, &src, &left, &dst, &room) : iconv(cd_, nullptr, nullptr, &dst, &room);
            out.append(buf, int(dst - buf));
            if (r == size_t(-1)) {
                // E2BIG only means the 64-byte buffer filled; its contents were already appended,
                // so the loop goes on with the rest.
                if (errno == E2BIG)
                    continue;
                return false;
            }
            if (!left) {
                // flush shift state (single-byte pages have none, but be complete)
                return true;
            }
        }
    }

private:
    iconv_t cd_;
};

} // namespace

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dec.decode(bytes);
    Q_UNUSED(s);
    return !dec.hasError();
}

QString decode(QByteArrayView bytes, const char *codePage)
{
    // Bytes 1 to 0x7F are read as Latin-1 directly; byte 0 makes uchar(c) - 1u wrap to a huge
    // value, so a NUL goes through iconv.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) - 1u < 0x7Fu; }))
        return QString::fromLatin1(bytes);
    Iconv cv("UTF-8", codePage);
    // An unknown code page falls back to Latin-1.
    if (!cv.ok())
        return QString::fromLatin1(bytes);
    QByteArray out;
    if (cv.convert(bytes.toByteArray(), out))
        return QString::fromUtf8(out);
    // Some byte has no character in this page: go byte by byte to mark only that one.
    QString result;
    result.reserve(bytes.size());
    for (char b : bytes) {
        // Each byte is converted on its own; a byte with no character of its own fails and is
        // marked.
        if (cv.convert(QByteArray(1, b), out))
            result += QString::fromUtf8(out);
        else
            result += QChar(QChar::ReplacementCharacter);
    }
    return result;
}

Tabela::Tabela(const char *codePage) : codePage_(codePage)
{
    // A single-byte page has no state between bytes: a line reads as its bytes read one by one.
    QByteArray todos;
    QString umAUm;
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const QString s = codepage::decode(QByteArrayView(&c, 1), codePage);
        // The table is used only if every byte decodes to exactly one character and all 256 bytes
        // decoded together give the same text.
        umPorByte_ = umPorByte_ && s.size() == 1;
        // A byte that decodes to nothing is stored as U+0000.
        caracteres_[b] = s.isEmpty() ? u'\0' : s.at(0).unicode();
        todos += c;
        umAUm += s;
    }
    umPorByte_ = umPorByte_ && codepage::decode(todos, codePage) == umAUm;
}

void Tabela::decode(QByteArrayView bytes, QString &texto) const
{
    if (!umPorByte_) {
        texto = codepage::decode(bytes, codePage_);
        return;
    }
    // One character per byte, written straight into the string's buffer.
    texto.resize(bytes.size());
    char16_t *d = reinterpret_cast<char16_t *>(texto.data());
    for (char b : bytes)
        *d++ = caracteres_[uchar(b)];
}

QByteArray encode(const QString &text, const char *codePage, bool transliterate, char replacement)
{
    // Only characters U+0001 to U+007F take the direct Latin-1 path.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() - 1u < 0x7Fu; }))
        return text.toLatin1();
    // "//TRANSLIT" asks iconv to approximate characters the page lacks instead of failing on them.
    const QByteArray target = QByteArray(codePage) + (transliterate ? "//TRANSLIT" : "");
    Iconv cv(target.constData(), "UTF-8");
    QByteArray result;
    result.reserve(text.size());
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        int len = 1;
        // A surrogate pair is converted as one character; a lone surrogate goes alone.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            len = 2;
        const QString ch = text.mid(i, len);
        i += len - 1;
        // ASCII, U+0000 included, is copied without iconv.
        if (ch.at(0).unicode() < 0x80) {
            result += char(ch.at(0).unicode());
            continue;
        }
        // If the page could not be opened, or the character fails to convert or converts to
        // nothing, the replacement byte is used.
        if (cv.ok() && cv.convert(ch.toUtf8(), out) && !out.isEmpty())
            result += out;
        else
            result += replacement;
    }
    return result;
}

} // namespace codepage
