#pragma once
// The program's settings file: an INI file kept in memory and written back whole at every change.
//
// Sections and keys compare without regard to case (Unicode), and keep their order in the file.
// Keys are padded with dots to KeyWidth characters, both when asked for and when read from the
// file, so "Tema activo" and "Tema activo.................." name the same key. Values are text:
// integers in decimal, booleans "1"/"0" (any non-zero integer reads true), dates "dd/MM/yyyy".
// A missing or unreadable value gives the caller's default. The file is UTF-8; a file that is not
// valid UTF-8 is read as Windows-1252. Saves replace the file atomically. A file that cannot be
// read, or one over 4 MB, reads as empty and is never saved over.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class OrvaneIni {
public:
    static constexpr int KeyWidth = 29;

    explicit OrvaneIni(const QString &fileName);
    OrvaneIni(const OrvaneIni &) = delete;
    OrvaneIni &operator=(const OrvaneIni &) = delete;

    QString FileName() const { return fileName_; }
    static QString PadKey(const QString &key);

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    QDate ReadDate(const QString &section, const QString &key, const QDate &def) const;

    // Each write saves the whole file (unless inside an UpdateScope). False when the file could
    // not be written; the value is kept in memory all the same and LastError() says why.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool WriteDate(const QString &section, const QString &key, const QDate &value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const; // the keys, in file order
    bool DeleteKey(const QString &section, const QString &key);
    bool EraseSection(const QString &section);

    // Forgets the copy in memory; the next use reads the file again.
    void Reload();
    QString LastError() const { return lastError_; }

    // Groups several writes into one save, made when the outermost scope ends.
    class UpdateScope {
    public:
        explicit UpdateScope(OrvaneIni &ini) : ini_(ini) { ++ini_.updateDepth_; }
        ~UpdateScope() { ini_.endUpdate(); }
        UpdateScope(const UpdateScope &) = delete;
        UpdateScope &operator=(const UpdateScope &) = delete;

    private:
        OrvaneIni &ini_;
    };

    static QString DateToText(const QDate &d);
    static QDate TextToDate(const QString &text); // invalid QDate when unreadable

private:
    struct Line {
        bool isEntry = false;
        QString key;   // as written in the file
        QString value;
        QString raw;   // lines that are not entries (comments, blanks), kept as they were
    };
    struct Section {
        QString name;
        QString header; // the "[...]" line as written
        QList<Line> lines;
    };

    void load() const;
    void parse(const QString &text) const;
    QByteArray serialise() const;
    bool changed();
    void endUpdate();
    Section *findSection(const QString &section) const;
    Line *findLine(const QString &section, const QString &key) const;
    static QString fold(const QString &s) { return s.toCaseFolded(); }
    static QString foldKey(const QString &k) { return PadKey(k.trimmed()).toCaseFolded(); }

    QString fileName_;
    mutable bool loaded_ = false;
    mutable bool unreadable_ = false; // the file exists but could not be read: never save over it
    mutable QList<Line> preamble_;
    mutable QList<Section> sections_;
    QString lastError_;
    int updateDepth_ = 0;
    bool dirty_ = false;
};
