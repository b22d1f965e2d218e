/*
 * Serializes the prepared report to XML in memory and hands the bytes to writeWhole, whose result
 * is returned. The root element carries the title, creator and page count. Each page becomes a
 * pagina element with its 1-based number and size, holding one element per item in the order
 * readingOrder gives. Each writeStartElement is closed by the writeEndElement at the end of its
 * own loop or block, so nesting stays balanced.
 */
#include "platform/report/exports_p.h"

#include <QXmlStreamWriter>

namespace report::exports {

// The prepared pages as they are: every item with its place in millimetres and its text.
bool xml(const PreparedReport &r, const QString &path, const ExportOptions &o, QString *error)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("mapa"));
    w.writeAttribute(QStringLiteral("titulo"), r.title);
    w.writeAttribute(QStringLiteral("criador"), o.creator);
    w.writeAttribute(QStringLiteral("paginas"), QString::number(r.pageCount()));
    // Every measurement is written with exactly two decimals, so a width of 5 becomes "5.00".
    auto num = [](double v) { return QString::number(v, 'f', 2); };
    for (int p = 0; p < r.pageCount(); ++p) {
        const PreparedPage &pg = r.pages[size_t(p)];
        w.writeStartElement(QStringLiteral("pagina"));
        w.writeAttribute(QStringLiteral("numero"), QString::number(p + 1));
        w.writeAttribute(QStringLiteral("largura"), num(pg.size.width()));
        w.writeAttribute(QStringLiteral("altura"), num(pg.size.height()));
        for (const PageItem *it : r.readingOrder(p)) {
            // Any kind other than Text or Line is written as rectangulo.
            const char *tag = it->kind == PageItem::Kind::Text ? "texto" : it->kind == PageItem::Kind::Line ? "linha" : "rectangulo";
            w.writeStartElement(QLatin1String(tag));
            w.writeAttribute(QStringLiteral("x"), num(it->rect.left()));
            w.writeAttribute(QStringLiteral("y"), num(it->rect.top()));
            w.writeAttribute(QStringLiteral("largura"), num(it->rect.width()));
            w.writeAttribute(QStringLiteral("altura"), num(it->rect.height()));
            if (it->kind == PageItem::Kind::Text) {
                // The bold attribute has to be written before writeCharacters, because
                // QXmlStreamWriter accepts no attributes once element content has begun.
                if (r.style(it->style).bold)
                    w.writeAttribute(QStringLiteral("negrito"), QStringLiteral("sim"));
                w.writeCharacters(it->text);
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return writeWhole(path, out, error);
}

} // namespace report::exports
