#pragma once
// The program's identity and environment: what it is, where its folders lie, who is logged in,
// and the settings kept in the settings file. One instance, AppID, lives for the whole run.
#include "core/app/orvaneini.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// Section names of the settings file owned by the identity object.
inline const QString IniSecPrograma = QStringLiteral("Programa");
inline const QString IniSecSistema = QStringLiteral("Sistema e Interface");
inline const QString IniSecSegurancas = QStringLiteral("Seguranças");
inline const QString IniSecMapas = QStringLiteral("Mapas");

// Where the identity object looks for things. Empty members take the real machine's values;
// tests point them at a temporary program folder.
struct TIDEnvironment {
    QString programDir;    // the executable's folder
    QString localRoot;     // where local copies of help and temp files go: the user's cache folder
    QString documentsDir;  // the user's Documents folder
    QString tempPath;      // the system's temp folder
    std::function<int(const QString &)> driveTypeProbe; // drive type of a folder (drivetype::of)
};

class TID {
public:
    // Settings blocks.
    enum : int { BlockAll = 0, BlockInterface = 10, BlockBackups = 20, BlockReports = 30 };

    // The key of section "Programa" that turns developer mode on; read, never written.
    static const QString KeyDevelop;
    // The fixed key with which users' access keys are scrambled.
    static constexpr const char *ScrambleKey = "ALVORECENTE";
    static constexpr const char *HelpExtension = ".html";

    TID(const QString &productName, int build, const QString &version, const TIDEnvironment &env = {});
    ~TID();
    TID(const TID &) = delete;
    TID &operator=(const TID &) = delete;

    bool SetPastaPrograma() const;
    void ReadSettings(int block);
    bool WriteSettings(int block);
    QString GetSpecialFolder(int code) const; // 0 Documents, 10 local root, 20 temp ("/" at the end)
    void CopyHelpLocal();
    void SetPastaTemp();

    // Keyed byte scrambler: each byte moves by the key byte, its 1-based position and 47, modulo 256.
    static QByteArray ScrambleText(const QByteArray &text, const QByteArray &key);
    static QByteArray UnscrambleText(const QByteArray &stored, const QByteArray &key);
    // Access keys: the text as UTF-8, scrambled with ScrambleKey. Store the bytes as they are.
    static QByteArray ScrambleAccessKey(const QString &text);
    static QString UnscrambleAccessKey(const QByteArray &stored);

    // True when `code` ("PT") is in a country list of the form "|AA|BB|".
    static bool InList(const QString &list, const QString &code);

    QString ProductName;
    QString ProductTitle;
    QString Version;
    int Build = 0;
    QString BuildDateText;
    QString MajorVersion;

    QString ProgramDir;
    QString ProgramDrive;
    int DriveType = 0;
    QString StartDir;
    QString SystemDir;
    QString DocsDir;
    QString DataDir;
    QString UserDir;
    QString TempDir;
    QString HelpFile;
    QString DocumentsDir;
    QString SystemTempDir;
    QString LocalRoot;
    QString ComputerName;
    QString PaisesISO;
    QString PaisesUE;

    QDateTime DataTrabalho;
    QString UserName;
    int UserRecNo = 0;
    QByteArray UserKey;
    int Posto = 0;
    bool IsSupervisor = false;
    bool MultiUser = false;
    bool Develop = false;

    // Block 10
    int Tema = 13;
    bool ShowSideMenu = true;
    bool ShowTabs = true;
    bool ShowToolbar = true;
    // Block 20
    QDate LastBackup = QDate(2000, 1, 1);
    QDate LastRestore = QDate(2000, 1, 1);
    int KeepBackupDays = 744;
    int RemindBackupDays = 30;
    int DefaultCopyTarget = 0;
    int DefaultDisk = 0;
    // Block 30
    int ReportStyle = 0;
    int MargemSup = 10;
    int MargemEsq = 10;
    int MargemDir = 10;
    int MargemInf = 10;

    // Look and feel of the current skin.
    QString SkinName;
    QColor ColorSkin, ColorPage, ColorPanel, ColorSidePanel, ColorGridFixed;

    std::unique_ptr<OrvaneIni> Ini; // the settings file, ProgramDir/ProductName.ini

private:
    TIDEnvironment env_;
};

// Created first by the start-up routine and freed last.
extern TID *AppID;

// Country lists in the "|AA|BB|" form.
QString PaisesISOList(); // ISO 3166-1 alpha-2, as assigned today
QString PaisesUEList();  // member states of the European Union
