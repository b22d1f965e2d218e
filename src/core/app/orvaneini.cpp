/*
 * Reads and writes an INI-style settings file while keeping its layout. Comments, blank lines,
 * headers and line order survive, and each entry is written back as key=value. The file is loaded
 * at the first lookup into a preamble and a list of sections of lines. Names are compared through
 * fold and foldKey, and each change rewrites the whole file atomically unless an update is open. A
 * file that exists but cannot be read is never overwritten.
 */
#include "core/app/orvaneini.h"

#include "platform/sys/atomicfile.h"
#include "platform/sys/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>

namespace {

// A settings file holds a few hundred lines; one far bigger is damaged or not one, and reading it
// whole would take many times its size in memory.
constexpr qint64 kLargestFile = 4 * 1024 * 1024;

} // namespace

OrvaneIni::OrvaneIni(const QString &fileName) : fileName_(fileName) {}

QString OrvaneIni::PadKey(const QString &key)
{
    // Counted in characters: one outside the basic plane takes two UTF-16 units.
    const qsizetype chars = key.size() - std::count_if(key.cbegin(), key.cend(), [](QChar c) { return c.isLowSurrogate(); });
    // A 3-character key gains KeyWidth - 3 dots; a longer key is left as it is.
    if (chars >= KeyWidth)
        return key;
    return key + QString(KeyWidth - chars, QChar('.'));
}

QString OrvaneIni::DateToText(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate OrvaneIni::TextToDate(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried in order and the first valid parse wins. A day or month written with
    // one digit fails dd/MM/yyyy and is taken by d/M/yyyy, and year-first text is accepted too.
    // Text matching none gives an invalid date.
    for (const char *fmt : {"dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "d-M-yyyy", "dd.MM.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid())
            return d;
    }
    return QDate();
}

void OrvaneIni::Reload()
{
    // Only clears; the file is read again at the next lookup.
    loaded_ = false;
    unreadable_ = false;
    preamble_.clear();
    sections_.clear();
}

void OrvaneIni::load() const
{
    if (loaded_)
        return;
    // Set before reading, so a failed read is not retried until Reload.
    loaded_ = true;
    QFile f(fileName_);
    if (!f.open(QIODevice::ReadOnly)) {
        // A missing file is an empty one; one that is there but unreadable is not.
        unreadable_ = QFileInfo::exists(fileName_);
        return;
    }
    // An oversized file is flagged unreadable, so it is neither parsed nor later replaced.
    if (f.size() > kLargestFile) {
        qWarning().noquote() << QStringLiteral("O ficheiro \"%1\" é demasiado grande para ser de configuração.").arg(fileName_);
        unreadable_ = true;
        return;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        unreadable_ = true;
        return;
    }
    // A leading UTF-8 byte-order mark is dropped so it does not cling to the first key or header.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Bytes valid as UTF-8 are read so, and anything else as Windows-1252. Saving always writes
    // UTF-8 with '\n' line ends.
    parse(codepage::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : codepage::decode(bytes, "WINDOWS-1252"));
}

void OrvaneIni::parse(const QString &text) const
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QChar('\r'), QChar('\n'));
    QStringList lines = normal.split(QChar('\n'));
    // The empty piece after a final line break is not a line; kept, it would add a blank line at
    // each save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    QList<Line> *target = &preamble_;
    for (const QString &l : lines) {
        const QString t = l.trimmed();
        // A header is a trimmed line starting with '[' with a ']' after it. Its name lies between
        // the first '[' and the last ']', trimmed, so "[ Geral ]" names Geral. The line itself is
        // kept as written.
        if (t.startsWith(QChar('[')) && t.lastIndexOf(QChar(']')) > 0) {
            Section s;
            s.name = t.mid(1, t.lastIndexOf(QChar(']')) - 1).trimmed();
            s.header = l;
            sections_.append(s);
            target = &sections_.last().lines;
            continue;
        }
        Line line;
        const int eq = l.indexOf(QChar('='));
        // An entry needs a non-blank key before the first '=' and must not start with ';' or '#'.
        // Every other line, blank ones included, is kept raw. "a = b = c" gives key "a" and value
        // "b = c".
        if (!t.isEmpty() && !t.startsWith(QChar(';')) && !t.startsWith(QChar('#')) && eq > 0
            && !l.left(eq).trimmed().isEmpty()) {
            line.isEntry = true;
            line.key = l.left(eq).trimmed();
            line.value = l.mid(eq + 1).trimmed();
        } else {
            line.raw = l;
        }
        target->append(line);
    }
}

QByteArray OrvaneIni::serialise() const
{
    QString out;
    auto emitLines = [&out](const QList<Line> &lines) {
        for (const Line &l : lines)
            out += (l.isEntry ? l.key + QChar('=') + l.value : l.raw) + QChar('\n');
    };
    emitLines(preamble_);
    for (const Section &s : sections_) {
        // Headers read from the file come back as written; sections added by WriteString have no
        // header text and get "[name]".
        out += (s.header.isEmpty() ? QChar('[') + s.name + QChar(']') : s.header) + QChar('\n');
        emitLines(s.lines);
    }
    return out.toUtf8();
}

OrvaneIni::Section *OrvaneIni::findSection(const QString &section) const
{
    load();
    const QString f = fold(section.trimmed());
    // Among repeated sections only the first with the folded name is found; the later ones are
    // never read or changed.
    for (Section &s : sections_)
        if (fold(s.name) == f)
            return &s;
    return nullptr;
}

OrvaneIni::Line *OrvaneIni::findLine(const QString &section, const QString &key) const
{
    Section *s = findSection(section);
    if (!s)
        return nullptr;
    const QString f = foldKey(key);
    for (Line &l : s->lines)
        if (l.isEntry && foldKey(l.key) == f)
            return &l;
    return nullptr;
}

bool OrvaneIni::changed()
{
    // Inside an update the change is only marked; endUpdate writes once, when the outermost update
    // ends.
    dirty_ = true;
    if (updateDepth_ > 0)
        return true;
    dirty_ = false;
    QString err;
    // The change stays in memory only: the file is not replaced, lastError_ is set and false
    // returned.
    if (unreadable_) {
        err = QStringLiteral("O ficheiro \"%1\" não pôde ser lido e não será substituído.").arg(fileName_);
        lastError_ = err;
        qWarning().noquote() << err;
        return false;
    }
    if (!atomicfile::write(fileName_, serialise(), &err)) {
        lastError_ = err;
        qWarning().noquote() << err;
        return false;
    }
    lastError_.clear();
    return true;
}

void OrvaneIni::endUpdate()
{
    if (--updateDepth_ == 0 && dirty_)
        changed();
}

QString OrvaneIni::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = findLine(section, key);
    return l ? l->value : def;
}

int OrvaneIni::ReadInteger(const QString &section, const QString &key, int def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    bool ok = false;
    const int v = l->value.trimmed().toInt(&ok);
    return ok ? v : def;
}

bool OrvaneIni::ReadBool(const QString &section, const QString &key, bool def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    bool ok = false;
    const qlonglong v = l->value.trimmed().toLongLong(&ok);
    // Any integer other than 0 is true; text such as "yes" gives the default.
    return ok ? v != 0 : def;
}

QDate OrvaneIni::ReadDate(const QString &section, const QString &key, const QDate &def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    const QDate d = TextToDate(l->value);
    return d.isValid() ? d : def;
}

bool OrvaneIni::WriteString(const QString &section, const QString &key, const QString &value)
{
    QString v = value;
    // Line breaks become spaces so the value stays on its own line.
    v.replace(QChar('\r'), QChar(' '));
    v.replace(QChar('\n'), QChar(' '));
    v = v.trimmed(); // a read trims too, so what is kept is what will be read back
    // An existing key keeps its written form and position; only its value changes.
    if (Line *l = findLine(section, key)) {
        l->value = v;
        return changed();
    }
    Section *s = findSection(section);
    if (!s) {
        // A blank line before a new section when the file does not already end with one.
        QList<Line> &last = sections_.isEmpty() ? preamble_ : sections_.last().lines;
        // Skipped when the last line is already blank, or when the file has no lines yet.
        if (!last.isEmpty() && !(!last.last().isEntry && last.last().raw.trimmed().isEmpty())) {
            Line blank;
            last.append(blank);
        }
        Section ns;
        ns.name = section.trimmed();
        sections_.append(ns);
        s = &sections_.last();
    }
    Line nl;
    nl.isEntry = true;
    // Only keys added here are padded with dots to KeyWidth.
    nl.key = PadKey(key.trimmed());
    nl.value = v;
    // New keys go after the section's last entry, before trailing blank lines.
    int at = int(s->lines.size());
    // Example: lines [a=1, "", ""] give at = 1, so the new entry follows a=1 and the blank lines
    // stay before the next section.
    while (at > 0 && !s->lines.at(at - 1).isEntry && s->lines.at(at - 1).raw.trimmed().isEmpty())
        --at;
    s->lines.insert(at, nl);
    return changed();
}

bool OrvaneIni::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool OrvaneIni::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool OrvaneIni::WriteDate(const QString &section, const QString &key, const QDate &value)
{
    return WriteString(section, key, DateToText(value));
}

bool OrvaneIni::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool OrvaneIni::ValueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList OrvaneIni::ReadSections() const
{
    load();
    QStringList r;
    for (const Section &s : sections_)
        r << s.name;
    return r;
}

QStringList OrvaneIni::ReadSection(const QString &section) const
{
    QStringList r;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (l.isEntry)
                r << l.key;
    return r;
}

bool OrvaneIni::DeleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    // A missing section or key counts as deleted: true, with nothing written.
    if (!s)
        return true;
    const QString f = foldKey(key);
    // Only the first matching entry goes; later copies of a repeated key remain.
    for (int i = 0; i < s->lines.size(); ++i)
        if (s->lines.at(i).isEntry && foldKey(s->lines.at(i).key) == f) {
            s->lines.removeAt(i);
            return changed();
        }
    return true;
}

bool OrvaneIni::EraseSection(const QString &section)
{
    load();
    const QString f = fold(section.trimmed());
    // Only the first section with the name is erased, together with all its lines.
    for (int i = 0; i < sections_.size(); ++i)
        if (fold(sections_.at(i).name) == f) {
            sections_.removeAt(i);
            return changed();
        }
    return true;
}
