#include "platform/report/reportexport.h"

#include "platform/report/exports_p.h"
#include "platform/sys/desktopmail.h"

#include <QFile>
#include <QTemporaryFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace report {

const QList<ExportFilter> &exportFilters()
{
    static const QList<ExportFilter> filters = {
        {ExportFormat::Pdf, QStringLiteral("Ficheiro PDF"), QStringLiteral("pdf")},
        {ExportFormat::Html, QStringLiteral("Página HTML"), QStringLiteral("html")},
        {ExportFormat::Xlsx, QStringLiteral("Folha de cálculo Excel"), QStringLiteral("xlsx")},
        {ExportFormat::Xml, QStringLiteral("Ficheiro XML"), QStringLiteral("xml")},
        {ExportFormat::Rtf, QStringLiteral("Documento RTF"), QStringLiteral("rtf")},
        {ExportFormat::Email, QStringLiteral("Enviar por e-mail (PDF)"), QStringLiteral("pdf")},
        {ExportFormat::Jpeg, QStringLiteral("Imagem JPEG"), QStringLiteral("jpg")},
        {ExportFormat::Png, QStringLiteral("Imagem PNG"), QStringLiteral("png")},
        {ExportFormat::Text, QStringLiteral("Texto"), QStringLiteral("txt")},
        {ExportFormat::Ods, QStringLiteral("Folha de cálculo OpenDocument"), QStringLiteral("ods")},
        {ExportFormat::Odt, QStringLiteral("Documento de texto OpenDocument"), QStringLiteral("odt")},
        {ExportFormat::SimpleText, QStringLiteral("Texto simples"), QStringLiteral("txt")},
        {ExportFormat::Csv, QStringLiteral("Ficheiro CSV"), QStringLiteral("csv")},
    };
    return filters;
}

const ExportFilter &exportFilter(ExportFormat format)
{
    for (const ExportFilter &f : exportFilters())
        if (f.format == format)
            return f;
    return exportFilters().front();
}

QStringList pageImagePaths(const QString &path, int pages)
{
    if (pages <= 1)
        return {path};
    const QFileInfo fi(path);
    const QString base = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    QStringList out;
    for (int i = 1; i <= pages; ++i)
        out << QStringLiteral("%1_%2%3").arg(base).arg(i).arg(ext);
    return out;
}

void setMailLauncher(MailLauncher launcher)
{
    desktopmail::setLauncher(launcher ? desktopmail::Launcher(launcher) : desktopmail::Launcher());
}

bool launchMail(const QString &subject, const QString &attachment)
{
    return desktopmail::send(subject, attachment);
}

bool exportReport(const PreparedReport &r, ExportFormat format, const QString &path, const ExportOptions &o,
                  QString *error, QStringList *written)
{
    if (r.pageCount() == 0) {
        if (error)
            *error = QStringLiteral("O mapa não tem páginas para exportar.");
        return false;
    }
    QStringList files{path};
    bool ok = false;
    switch (format) {
    case ExportFormat::Pdf: ok = exports::pdf(r, path, o, error); break;
    case ExportFormat::Email:
        ok = exports::pdf(r, path, o, error);
        if (ok && !launchMail(o.mailSubject.isEmpty() ? r.title : o.mailSubject, path)) {
            if (error)
                *error = QStringLiteral("Não foi possível abrir o programa de correio electrónico.\n"
                                        "O mapa ficou gravado em %1").arg(path);
            ok = false;
        }
        break;
    case ExportFormat::Png: files.clear(); ok = exports::images(r, path, "PNG", o, error, &files); break;
    case ExportFormat::Jpeg: files.clear(); ok = exports::images(r, path, "JPEG", o, error, &files); break;
    case ExportFormat::Csv: ok = exports::csv(r, path, error); break;
    case ExportFormat::Text: ok = exports::text(r, path, error); break;
    case ExportFormat::SimpleText: ok = exports::simpleText(r, path, error); break;
    case ExportFormat::Xlsx: ok = exports::xlsx(r, path, o, error); break;
    case ExportFormat::Ods: ok = exports::ods(r, path, o, error); break;
    case ExportFormat::Odt: ok = exports::odt(r, path, o, error); break;
    case ExportFormat::Html: ok = exports::html(r, path, o, error); break;
    case ExportFormat::Rtf: ok = exports::rtf(r, path, o, error); break;
    case ExportFormat::Xml: ok = exports::xml(r, path, o, error); break;
    }
    if (ok && written)
        *written = files;
    return ok;
}

namespace exports {

bool writeWhole(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

QString tempBeside(const QString &path, QString *error)
{
    QTemporaryFile tmp(QFileInfo(path).absolutePath() + QStringLiteral("/.export-XXXXXX"));
    tmp.setAutoRemove(false);
    if (!tmp.open()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar %1: %2").arg(path, tmp.errorString());
        return {};
    }
    return tmp.fileName();
}

bool putInPlace(const QString &temp, const QString &path, bool ok, QString *error)
{
    if (ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
        return true;
    }
    QFile::remove(temp);
    if (ok && error)
        *error = QStringLiteral("Não foi possível substituir %1").arg(path);
    return false;
}

} // namespace exports

} // namespace report
