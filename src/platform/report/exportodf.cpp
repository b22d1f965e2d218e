// OpenDocument spreadsheet and text, and the ZIP container they travel in.
#include "platform/report/exports_p.h"
#include "platform/report/tablegrid.h"

#include <QFile>
#include <QXmlStreamWriter>

#include <zip.h>

namespace report::exports {

// The archive is built in a temp file beside path, and putInPlace then replaces path on success or
// removes the temp on failure. Entries go in list order, and storedFirst switches only the first
// one to no compression.
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries, bool storedFirst, QString *error)
{
    const QString temp = tempBeside(path, error);
    if (temp.isEmpty())
        return false;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    bool ok = za != nullptr;
    for (int i = 0; ok && i < entries.size(); ++i) {
        const QByteArray &data = entries[i].second;
        // With freep 0 the source does not take the buffer. libzip reads the data when zip_close
        // runs, so the QByteArrays in entries must still be alive at that point, and they are,
        // being held by reference for the whole call.
        zip_source_t *src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const QByteArray name = entries[i].first.toUtf8();
        // The UTF-8 flag keeps non-ASCII entry names intact. A failed add leaves the source with
        // the caller, so it is freed here; a successful add hands it to the archive.
        const zip_int64_t idx = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (idx < 0) {
            if (src)
                zip_source_free(src);
            ok = false;
        } else if (i == 0 && storedFirst) {
            ok = zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0) == 0;
        }
    }
    // zip_close is where the data is actually written, and it can fail on its own; zip_discard
    // drops the archive without writing.
    if (za) {
        if (ok)
            ok = zip_close(za) == 0;
        else
            zip_discard(za);
    }
    // The message is set here, and on failure putInPlace gets nullptr so it cannot overwrite it;
    // on success putInPlace reports its own error.
    if (!ok && error)
        *error = QStringLiteral("Não foi possível gravar %1").arg(path);
    return putInPlace(temp, path, ok, ok ? error : nullptr);
}

namespace {

// Office namespace shared by meta.xml and content.xml.
const char *const kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

// Lists the three package parts with their media types. The root "/" entry carries the document's
// own mime type, which is also the content of the mimetype entry.
QByteArray manifest(const char *mime)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    // Binding the prefix before the first element makes the writer use "manifest:" instead of
    // generated prefixes.
    w.writeNamespace(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"), QStringLiteral("manifest"));
    const QString ns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
    w.writeStartElement(ns, QStringLiteral("manifest"));
    w.writeAttribute(ns, QStringLiteral("version"), QStringLiteral("1.2"));
    for (const auto &[p, m] : {std::pair{"/", mime}, {"content.xml", "text/xml"}, {"meta.xml", "text/xml"}}) {
        w.writeEmptyElement(ns, QStringLiteral("file-entry"));
        w.writeAttribute(ns, QStringLiteral("full-path"), QLatin1String(p));
        w.writeAttribute(ns, QStringLiteral("media-type"), QLatin1String(m));
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The creator option fills both meta:generator and dc:creator.
QByteArray meta(const PreparedReport &r, const ExportOptions &o)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    const QString office = QLatin1String(kOffice), metaNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0"),
                  dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    w.writeStartDocument();
    w.writeNamespace(office, QStringLiteral("office"));
    w.writeNamespace(metaNs, QStringLiteral("meta"));
    w.writeNamespace(dc, QStringLiteral("dc"));
    w.writeStartElement(office, QStringLiteral("document-meta"));
    w.writeAttribute(office, QStringLiteral("version"), QStringLiteral("1.2"));
    w.writeStartElement(office, QStringLiteral("meta"));
    w.writeTextElement(metaNs, QStringLiteral("generator"), o.creator);
    w.writeTextElement(dc, QStringLiteral("creator"), o.creator);
    w.writeTextElement(dc, QStringLiteral("title"), r.title);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Namespace URIs used by the content of both the spreadsheet and the text document.
struct Names {
    QString office = QLatin1String(kOffice);
    QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
};

// Leaves document-content open. Each caller closes it with its last writeEndElement before
// writeEndDocument.
void startContent(QXmlStreamWriter &w, const Names &n)
{
    w.writeStartDocument();
    w.writeNamespace(n.office, QStringLiteral("office"));
    w.writeNamespace(n.table, QStringLiteral("table"));
    w.writeNamespace(n.text, QStringLiteral("text"));
    w.writeNamespace(n.style, QStringLiteral("style"));
    w.writeNamespace(n.fo, QStringLiteral("fo"));
    w.writeStartElement(n.office, QStringLiteral("document-content"));
    w.writeAttribute(n.office, QStringLiteral("version"), QStringLiteral("1.2"));
}

// The order is mimetype first, with storedFirst true, then manifest, meta and content.
bool container(const QString &path, const char *mime, const QByteArray &content, const PreparedReport &r,
               const ExportOptions &o, QString *error)
{
    return writeZip(path,
                    {{QStringLiteral("mimetype"), QByteArray(mime)},
                     {QStringLiteral("META-INF/manifest.xml"), manifest(mime)},
                     {QStringLiteral("meta.xml"), meta(r, o)},
                     {QStringLiteral("content.xml"), content}},
                    true, error);
}

} // namespace

// Writes one table named Mapa, with one row per grid row and one cell per grid column. Empty grid
// positions still get an empty cell so later cells keep their columns.
bool ods(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error)
{
    const TableGrid grid(r);
    const Names n;
    QByteArray out;
    QXmlStreamWriter w(&out);
    startContent(w, n);
    w.writeStartElement(n.office, QStringLiteral("body"));
    w.writeStartElement(n.office, QStringLiteral("spreadsheet"));
    w.writeStartElement(n.table, QStringLiteral("table"));
    w.writeAttribute(n.table, QStringLiteral("name"), QStringLiteral("Mapa"));
    w.writeEmptyElement(n.table, QStringLiteral("table-column"));
    // At least one column is declared, even for a grid with no columns.
    w.writeAttribute(n.table, QStringLiteral("number-columns-repeated"), QString::number(qMax(1, grid.columnCount())));
    for (const TableGrid::Row &row : grid.rows()) {
        w.writeStartElement(n.table, QStringLiteral("table-row"));
        for (int c = 0; c < grid.columnCount(); ++c) {
            const PageItem *it = row.cells[size_t(c)];
            if (!it) {
                w.writeEmptyElement(n.table, QStringLiteral("table-cell"));
                continue;
            }
            w.writeStartElement(n.table, QStringLiteral("table-cell"));
            const Value &v = it->value;
            // A typed value is written only when the cell holds nothing beyond its item. With
            // extra text in the cell it stays a string, because the shown text no longer matches
            // the number or date.
            const bool alone = row.extra.empty() || row.extra[size_t(c)].isEmpty();
            if (alone && v.isNumber()) {
                w.writeAttribute(n.office, QStringLiteral("value-type"), QStringLiteral("float"));
                // Money uses its plain-string form instead of passing through a double. Other
                // numbers use 17 significant digits, enough to reproduce any double exactly.
                const QString num = v.kind() == Value::Kind::Money ? v.asMoney().toPlainString()
                                                                   : QString::number(v.toDouble(), 'g', 17);
                w.writeAttribute(n.office, QStringLiteral("value"), num);
            } else if (alone && v.kind() == Value::Kind::Date) {
                w.writeAttribute(n.office, QStringLiteral("value-type"), QStringLiteral("date"));
                w.writeAttribute(n.office, QStringLiteral("date-value"), v.toDate().toString(Qt::ISODate));
            } else {
                w.writeAttribute(n.office, QStringLiteral("value-type"), QStringLiteral("string"));
            }
            // The displayed text is always written as a paragraph, typed cells included.
            w.writeTextElement(n.text, QStringLiteral("p"), grid.cellText(row, c));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // Closes table, spreadsheet, body and document-content, in that order.
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return container(path, "application/vnd.oasis.opendocument.spreadsheet", out, r, o, error);
}

// Writes one paragraph per grid row and reproduces the columns with tab stops instead of a table.
bool odt(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error)
{
    const TableGrid grid(r);
    const Names n;
    QByteArray out;
    QXmlStreamWriter w(&out);
    startContent(w, n);
    // A paragraph style that starts a new page, and tab stops at the report's columns.
    w.writeStartElement(n.office, QStringLiteral("automatic-styles"));
    // Both styles carry the same tab stops; only NovaPagina adds a page break before the
    // paragraph.
    for (const char *name : {"Linha", "NovaPagina"}) {
        w.writeStartElement(n.style, QStringLiteral("style"));
        w.writeAttribute(n.style, QStringLiteral("name"), QLatin1String(name));
        w.writeAttribute(n.style, QStringLiteral("family"), QStringLiteral("paragraph"));
        w.writeStartElement(n.style, QStringLiteral("paragraph-properties"));
        if (qstrcmp(name, "NovaPagina") == 0)
            w.writeAttribute(n.fo, QStringLiteral("break-before"), QStringLiteral("page"));
        w.writeStartElement(n.style, QStringLiteral("tab-stops"));
        // Stops are measured from the leftmost column, which sits at the paragraph start, so
        // columns at or left of it get no stop. Example: lefts 10, 40 and 75 give stops at 30mm
        // and 65mm.
        const double first = grid.columnLefts().empty() ? 0 : grid.columnLefts().front();
        for (double left : grid.columnLefts()) {
            if (left <= first)
                continue;
            w.writeEmptyElement(n.style, QStringLiteral("tab-stop"));
            w.writeAttribute(n.style, QStringLiteral("position"), QStringLiteral("%1mm").arg(left - first));
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(n.office, QStringLiteral("body"));
    w.writeStartElement(n.office, QStringLiteral("text"));
    int page = 0;
    for (const TableGrid::Row &row : grid.rows()) {
        w.writeStartElement(n.text, QStringLiteral("p"));
        // page starts at 0, so a first row on page 0 gets no break, while any change of page
        // starts the paragraph on a new page.
        w.writeAttribute(n.text, QStringLiteral("style-name"), row.page != page ? QStringLiteral("NovaPagina") : QStringLiteral("Linha"));
        page = row.page;
        // A tab per column, so each text lands on its column's tab stop.
        int last = grid.columnCount() - 1;
        // Trailing empty columns are cut so rows do not end in useless tabs. An all-empty row
        // gives last = -1 and an empty paragraph.
        while (last >= 0 && !row.cells[size_t(last)])
            --last;
        for (int c = 0; c <= last; ++c) {
            if (c > 0)
                w.writeEmptyElement(n.text, QStringLiteral("tab"));
            if (row.cells[size_t(c)])
                w.writeCharacters(grid.cellText(row, c));
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return container(path, "application/vnd.oasis.opendocument.text", out, r, o, error);
}

} // namespace report::exports
