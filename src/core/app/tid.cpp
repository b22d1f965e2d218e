#include "core/app/tid.h"

#include "core/app/routines.h"
#include "platform/sys/drivetype.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TID *AppID = nullptr;

const QString TID::KeyDevelop = OrvaneIni::PadKey(QStringLiteral("Modo de programador"));

namespace {

const QString KeyNomeVersao = QStringLiteral("Nome e versão................");
const QString KeyPublicacao = QStringLiteral("Publicação...................");
const QString KeyBuild = QStringLiteral("Build........................");
const QString KeyTema = QStringLiteral("Tema activo..................");
const QString KeyMenuLateral = QStringLiteral("Mostrar menu lateral.........");
const QString KeyAbas = QStringLiteral("Mostrar abas nas janelas.....");
const QString KeyBarra = QStringLiteral("Mostrar barra de ferramentas.");
const QString KeyUltimaCopia = QStringLiteral("Data da ultima copia.........");
const QString KeyUltimaReposicao = QStringLiteral("Data da ultima reposição.....");
const QString KeyManterDias = QStringLiteral("Manter seguranças em dias....");
const QString KeyLembrarDias = QStringLiteral("Lembrar seguranças em dias...");
const QString KeyCopiarPara = QStringLiteral("Copiar por defeito para......");
const QString KeyDisco = QStringLiteral("Disco por defeito............");
const QString KeyEstilo = QStringLiteral("Estilo dos mapas (cores).....");
const QString KeyMargemSup = QStringLiteral("Margem superior nos mapas....");
const QString KeyMargemEsq = QStringLiteral("Margem esquerda nos mapas....");
const QString KeyMargemDir = QStringLiteral("Margem direita nos mapas.....");
const QString KeyMargemInf = QStringLiteral("Margem inferior nos mapas....");

QString withoutTrailingSlash(QString p)
{
    while (p.size() > 1 && p.endsWith(QChar('/')))
        p.chop(1);
    return p;
}

bool isRemoteOrUnknown(int type)
{
    return type == drivetype::Unknown || type == drivetype::Remote;
}

} // namespace

TID::TID(const QString &productName, int build, const QString &version, const TIDEnvironment &env) : env_(env)
{
    DataTrabalho = QDateTime::currentDateTime();
    StartDir = QDir::currentPath();

    ProgramDir = withoutTrailingSlash(QDir(env_.programDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                     : env_.programDir).absolutePath());
    ProgramDrive = drivetype::rootOf(ProgramDir);
    DriveType = env_.driveTypeProbe ? env_.driveTypeProbe(ProgramDir) : drivetype::of(ProgramDir);

    TempDir = ProgramDir + QStringLiteral("/Temp");
    SystemDir = ProgramDir + QStringLiteral("/System");
    DocsDir = ProgramDir + QStringLiteral("/System/Docs/");
    UserDir = QStringLiteral("User");

    const QString besideProgram = ProgramDir + QChar('/') + productName + QLatin1String(HelpExtension);
    HelpFile = QFileInfo::exists(besideProgram) ? besideProgram
                                                : SystemDir + QStringLiteral("/Docs/") + productName + QLatin1String(HelpExtension);

    ProductName = productName;
    Version = version;
    Build = build;
    const QString b = QString::number(build);
    BuildDateText = b.mid(6, 2) + QChar('/') + b.mid(4, 2) + QChar('/') + b.left(4);
    // The text before the first dot, so a two-digit major version stays whole.
    MajorVersion = version.section(QChar('.'), 0, 0);
    QDir::setCurrent(ProgramDir);

    const bool calvinor = productName == QLatin1String("Calvinor");
    ProductTitle = calvinor ? QStringLiteral("Contabilidade Calvinor") : productName;
    DataDir = calvinor ? QStringLiteral("UserDB") : QStringLiteral(".");
    MultiUser = true;

    DocumentsDir = GetSpecialFolder(0);
    SystemTempDir = GetSpecialFolder(20);
    LocalRoot = withoutTrailingSlash(GetSpecialFolder(10));
    ComputerName = GetComputerNameText();
    PaisesISO = PaisesISOList();
    PaisesUE = PaisesUEList();

    Ini = std::make_unique<OrvaneIni>(ProgramDir + QChar('/') + productName + QStringLiteral(".ini"));
    Develop = Ini->ReadBool(IniSecPrograma, KeyDevelop, false);
    ReadSettings(BlockAll);

    CopyHelpLocal();
    SetPastaTemp();
}

TID::~TID()
{
    QDir::setCurrent(StartDir);
    Ini.reset();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool TID::SetPastaPrograma() const
{
    return QDir::setCurrent(ProgramDir);
}

QString TID::GetSpecialFolder(int code) const
{
    QString p;
    switch (code) {
    case 0:
        p = env_.documentsDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                        : env_.documentsDir;
        return withoutTrailingSlash(p);
    case 10:
        p = env_.localRoot.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                     : env_.localRoot;
        return withoutTrailingSlash(p);
    case 20:
        p = env_.tempPath.isEmpty() ? QDir::tempPath() : env_.tempPath;
        return p.isEmpty() ? p : withoutTrailingSlash(p) + QChar('/');
    default:
        return QString();
    }
}

void TID::ReadSettings(int block)
{
    OrvaneIni::UpdateScope batch(*Ini);
    if (block == BlockAll) {
        const QString nome = ProductName + QChar(' ') + Version;
        if (Ini->ReadString(IniSecPrograma, KeyNomeVersao, QString()) != nome)
            Ini->WriteString(IniSecPrograma, KeyNomeVersao, nome);
        if (Ini->ReadString(IniSecPrograma, KeyPublicacao, QString()) != BuildDateText)
            Ini->WriteString(IniSecPrograma, KeyPublicacao, BuildDateText);
        if (Ini->ReadInteger(IniSecPrograma, KeyBuild, -1) != Build)
            Ini->WriteInteger(IniSecPrograma, KeyBuild, Build);
    }
    if (block == BlockAll || block == BlockInterface) {
        Tema = Ini->ReadInteger(IniSecSistema, KeyTema, 13);
        ShowSideMenu = Ini->ReadBool(IniSecSistema, KeyMenuLateral, true);
        ShowTabs = Ini->ReadBool(IniSecSistema, KeyAbas, true);
        ShowToolbar = Ini->ReadBool(IniSecSistema, KeyBarra, true);
        if (!Ini->ValueExists(IniSecSistema, KeyTema))
            WriteSettings(BlockInterface);
    }
    if (block == BlockAll || block == BlockBackups) {
        LastBackup = Ini->ReadDate(IniSecSegurancas, KeyUltimaCopia, QDate(2000, 1, 1));
        LastRestore = Ini->ReadDate(IniSecSegurancas, KeyUltimaReposicao, QDate(2000, 1, 1));
        KeepBackupDays = Ini->ReadInteger(IniSecSegurancas, KeyManterDias, 744);
        RemindBackupDays = Ini->ReadInteger(IniSecSegurancas, KeyLembrarDias, 30);
        DefaultCopyTarget = Ini->ReadInteger(IniSecSegurancas, KeyCopiarPara, 0);
        DefaultDisk = Ini->ReadInteger(IniSecSegurancas, KeyDisco, 0);
        if (!Ini->ValueExists(IniSecSegurancas, KeyUltimaCopia))
            WriteSettings(BlockBackups);
    }
    if (block == BlockAll || block == BlockReports) {
        ReportStyle = Ini->ReadInteger(IniSecMapas, KeyEstilo, 0);
        MargemSup = Ini->ReadInteger(IniSecMapas, KeyMargemSup, 10);
        MargemEsq = Ini->ReadInteger(IniSecMapas, KeyMargemEsq, 10);
        MargemDir = Ini->ReadInteger(IniSecMapas, KeyMargemDir, 10);
        MargemInf = Ini->ReadInteger(IniSecMapas, KeyMargemInf, 10);
        if (!Ini->ValueExists(IniSecMapas, KeyEstilo))
            WriteSettings(BlockReports);
    }
}

bool TID::WriteSettings(int block)
{
    {
        OrvaneIni::UpdateScope batch(*Ini);
        if (block == BlockAll || block == BlockInterface) {
            Ini->WriteInteger(IniSecSistema, KeyTema, Tema);
            Ini->WriteBool(IniSecSistema, KeyMenuLateral, ShowSideMenu);
            Ini->WriteBool(IniSecSistema, KeyAbas, ShowTabs);
            Ini->WriteBool(IniSecSistema, KeyBarra, ShowToolbar);
        }
        if (block == BlockAll || block == BlockBackups) {
            Ini->WriteDate(IniSecSegurancas, KeyUltimaCopia, LastBackup);
            Ini->WriteDate(IniSecSegurancas, KeyUltimaReposicao, LastRestore);
            Ini->WriteInteger(IniSecSegurancas, KeyManterDias, KeepBackupDays);
            Ini->WriteInteger(IniSecSegurancas, KeyLembrarDias, RemindBackupDays);
            Ini->WriteInteger(IniSecSegurancas, KeyCopiarPara, DefaultCopyTarget);
            Ini->WriteInteger(IniSecSegurancas, KeyDisco, DefaultDisk);
        }
        if (block == BlockAll || block == BlockReports) {
            Ini->WriteInteger(IniSecMapas, KeyEstilo, ReportStyle);
            Ini->WriteInteger(IniSecMapas, KeyMargemSup, MargemSup);
            Ini->WriteInteger(IniSecMapas, KeyMargemEsq, MargemEsq);
            Ini->WriteInteger(IniSecMapas, KeyMargemDir, MargemDir);
            Ini->WriteInteger(IniSecMapas, KeyMargemInf, MargemInf);
        }
    }
    return Ini->LastError().isEmpty();
}

void TID::CopyHelpLocal()
{
    if (!QFileInfo::exists(HelpFile) || !isRemoteOrUnknown(DriveType) || LocalRoot.isEmpty())
        return;
    const QString localDir = LocalRoot + QStringLiteral("/Orvane/Local/") + ProductName + MajorVersion;
    const QString localFile = localDir + QChar('/') + ProductName + QLatin1String(HelpExtension);
    const QFileInfo local(localFile);
    if (!local.exists() || local.lastModified() < QFileInfo(HelpFile).lastModified()) {
        if (QDir().mkpath(localDir)) {
            // Copy beside, then replace, so a failed copy leaves the old local file in place.
            const QString part = localFile + QStringLiteral(".part");
            QFile::remove(part);
            if (QFile::copy(HelpFile, part)) {
                QFile::remove(localFile);
                if (!QFile::rename(part, localFile))
                    QFile::remove(part);
            }
        }
    }
    if (QFileInfo::exists(localFile))
        HelpFile = localFile;
}

void TID::SetPastaTemp()
{
    if (!QDir().mkpath(TempDir))
        TempDir = SystemTempDir;
    if (isRemoteOrUnknown(DriveType)) {
        const QString candidate = LocalRoot + QStringLiteral("/Orvane/Temp/") + ProductName + MajorVersion;
        TempDir = !LocalRoot.isEmpty() && QDir().mkpath(candidate) ? candidate : SystemTempDir;
    }
}

namespace {

// Moves each byte by sign * (key byte + 1-based position + 47), modulo 256.
QByteArray shiftBytes(const QByteArray &in, const QByteArray &key, int sign)
{
    if (key.isEmpty())
        return in;
    QByteArray out(in.size(), '\0');
    for (int i = 0; i < in.size(); ++i) {
        const int step = quint8(key.at(i % key.size())) + (i + 1) + 47;
        out[i] = char((quint8(in.at(i)) + sign * step) & 0xFF);
    }
    return out;
}

} // namespace

QByteArray TID::ScrambleText(const QByteArray &text, const QByteArray &key)
{
    return shiftBytes(text, key, +1);
}

QByteArray TID::UnscrambleText(const QByteArray &stored, const QByteArray &key)
{
    return shiftBytes(stored, key, -1);
}

QByteArray TID::ScrambleAccessKey(const QString &text)
{
    return ScrambleText(text.toUtf8(), QByteArray(ScrambleKey));
}

QString TID::UnscrambleAccessKey(const QByteArray &stored)
{
    return QString::fromUtf8(UnscrambleText(stored, QByteArray(ScrambleKey)));
}

bool TID::InList(const QString &list, const QString &code)
{
    const QString c = code.trimmed().toUpper();
    return !c.isEmpty() && !c.contains(QChar('|')) && list.contains(QChar('|') + c + QChar('|'));
}
