// The template (.fr3) and style sheet (.fs3) files: XML whose attributes are the parts' properties.
//
//   <report title="..." twoPasses="true">
//     <styles><style name="Titulo" fontSize="12" bold="true" fill="#DDE6F7"/></styles>
//     <variables><category name=" Opções"/><variable name="Ano">2024</variable></variables>
//     <page name="Page1" paper="A4" leftMargin="15">
//       <band type="MasterData" name="MasterData1" height="5" dataset="frxMapas">
//         <text name="Conta" left="0" width="30">[frxMapas.Conta]</text>
//         <line left="0" top="5" width="190" height="0"/>
//       </band>
//     </page>
//   </report>
#include "platform/report/expression.h"
#include "platform/report/properties.h"
#include "platform/report/reportmodel.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace report {

namespace {

QString where(const QXmlStreamReader &x)
{
    return QStringLiteral("linha %1, coluna %2").arg(x.lineNumber()).arg(x.columnNumber());
}

// The reader's own refusals come in English: told here by their kind, with the place. Ours
// (raised with their place, or not) stand as written.
QString problem(const QXmlStreamReader &x)
{
    switch (x.error()) {
    case QXmlStreamReader::CustomError:
        return x.errorString();
    case QXmlStreamReader::PrematureEndOfDocumentError:
        return x.lineNumber() <= 1 && x.columnNumber() == 0
                   ? QStringLiteral("o ficheiro está vazio (%1)").arg(where(x))
                   : QStringLiteral("o ficheiro acaba antes do fim do documento: está incompleto (%1)").arg(where(x));
    case QXmlStreamReader::UnexpectedElementError:
        return QStringLiteral("elemento inesperado (%1)").arg(where(x));
    case QXmlStreamReader::NotWellFormedError:
    default:
        return QStringLiteral("o XML está mal escrito (%1)").arg(where(x));
    }
}

template <typename T>
bool readAttributes(QXmlStreamReader &x, T &target, QString *error, const QStringList &skip = {})
{
    for (const QXmlStreamAttribute &a : x.attributes()) {
        const QString n = a.name().toString();
        if (skip.contains(n))
            continue;
        QString e;
        if (!setPropertyValue(target, n, a.value().toString(), &e)) {
            x.raiseError(QStringLiteral("%1 (%2)").arg(e, where(x)));
            return false;
        }
    }
    return true;
}

bool readStyle(QXmlStreamReader &x, StyleSheet &sheet)
{
    Style s;
    if (!readAttributes(x, s, nullptr))
        return false;
    if (s.name.isEmpty()) {
        x.raiseError(QStringLiteral("Estilo sem nome (%1)").arg(where(x)));
        return false;
    }
    sheet.styles << s;
    x.skipCurrentElement();
    return true;
}

bool readStyles(QXmlStreamReader &x, StyleSheet &sheet)
{
    while (x.readNextStartElement()) {
        if (x.name() != QLatin1String("style")) {
            x.raiseError(QStringLiteral("Elemento inesperado <%1> (%2)").arg(x.name().toString(), where(x)));
            return false;
        }
        if (!readStyle(x, sheet))
            return false;
    }
    return !x.hasError();
}

bool readVariables(QXmlStreamReader &x, ReportVariables &vars)
{
    while (x.readNextStartElement()) {
        const QString name = x.attributes().value(QLatin1String("name")).toString();
        const bool category = x.name() == QLatin1String("category");
        if (!category && x.name() != QLatin1String("variable")) {
            x.raiseError(QStringLiteral("Elemento inesperado <%1> (%2)").arg(x.name().toString(), where(x)));
            return false;
        }
        if (name.trimmed().isEmpty()) {
            x.raiseError(QStringLiteral("Variável sem nome (%1)").arg(where(x)));
            return false;
        }
        // A leading blank is what makes a category: a variable named so would silently become one.
        if (!category && name.front().isSpace()) {
            x.raiseError(QStringLiteral("Nome de variável começado por um espaço: \"%1\" (%2)").arg(name, where(x)));
            return false;
        }
        if (category) {
            vars.addCategory(name);
            x.skipCurrentElement();
        } else {
            vars.set(name, x.readElementText());
        }
    }
    return !x.hasError();
}

// After the root element only blanks, comments and processing instructions may follow: anything
// else is a damaged or doctored file, not one to read half of.
bool nothingAfterRoot(QXmlStreamReader &x)
{
    const QString root = x.name().toString();
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::Comment || t == QXmlStreamReader::ProcessingInstruction
            || t == QXmlStreamReader::EndDocument || (t == QXmlStreamReader::Characters && x.isWhitespace()))
            continue;
        x.raiseError(QStringLiteral("Conteúdo depois de </%1> (%2)").arg(root, where(x)));
        return false;
    }
    return true;
}

bool readObject(QXmlStreamReader &x, Band &band)
{
    ReportObject o;
    const QString tag = x.name().toString();
    QString e;
    if (!setPropertyValue(o, QStringLiteral("kind"), tag, &e)) {
        x.raiseError(QStringLiteral("Elemento inesperado <%1> (%2)").arg(tag, where(x)));
        return false;
    }
    if (!readAttributes(x, o, nullptr))
        return false;
    const QString text = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (x.hasError())
        return false;
    if (o.kind == ObjectKind::Text)
        o.text = text;
    band.objects << o;
    return true;
}

bool readBand(QXmlStreamReader &x, ReportPage &page)
{
    Band b;
    // The type first: which properties apply depends on it.
    QString e;
    if (!setPropertyValue(b, QStringLiteral("type"), x.attributes().value(QLatin1String("type")).toString(), &e)) {
        x.raiseError(QStringLiteral("Banda de tipo desconhecido (%1)").arg(where(x)));
        return false;
    }
    if (!readAttributes(x, b, nullptr, {QStringLiteral("type")}))
        return false;
    while (x.readNextStartElement())
        if (!readObject(x, b))
            return false;
    page.bands << b;
    return !x.hasError();
}

bool readPage(QXmlStreamReader &x, Report &r)
{
    ReportPage p;
    // The paper first, so that explicit sizes written after it win.
    const QString paper = x.attributes().value(QLatin1String("paper")).toString();
    QString e;
    if (!paper.isEmpty() && !setPropertyValue(p, QStringLiteral("paper"), paper, &e)) {
        x.raiseError(QStringLiteral("%1 (%2)").arg(e, where(x)));
        return false;
    }
    if (!readAttributes(x, p, nullptr, {QStringLiteral("paper")}))
        return false;
    while (x.readNextStartElement()) {
        if (x.name() != QLatin1String("band")) {
            x.raiseError(QStringLiteral("Elemento inesperado <%1> (%2)").arg(x.name().toString(), where(x)));
            return false;
        }
        if (!readBand(x, p))
            return false;
    }
    r.pages << p;
    return !x.hasError();
}

bool readReport(QXmlStreamReader &x, Report &r)
{
    if (!x.readNextStartElement() || x.name() != QLatin1String("report")) {
        if (!x.hasError())
            x.raiseError(QStringLiteral("Não é um modelo de mapa (falta <report>)"));
        return false;
    }
    if (!readAttributes(x, r, nullptr, {QStringLiteral("version")}))
        return false;
    while (x.readNextStartElement()) {
        bool ok = true;
        if (x.name() == QLatin1String("styles"))
            ok = readStyles(x, r.styles);
        else if (x.name() == QLatin1String("variables"))
            ok = readVariables(x, r.variables);
        else if (x.name() == QLatin1String("page"))
            ok = readPage(x, r);
        else
            x.raiseError(QStringLiteral("Elemento inesperado <%1> (%2)").arg(x.name().toString(), where(x)));
        if (!ok || x.hasError())
            return false;
    }
    return !x.hasError() && nothingAfterRoot(x);
}

// Only what differs from a fresh part is written.
template <typename T>
void writeAttributes(QXmlStreamWriter &w, const T &o, const T &fresh, const QStringList &always = {})
{
    for (const PropertyInfo &p : propertyList(o)) {
        if (p.type == PropertyType::Memo || p.name == QLatin1String("kind"))
            continue;
        const QString v = propertyValue(o, p.name);
        if (always.contains(p.name) || v != propertyValue(fresh, p.name))
            w.writeAttribute(p.name, v);
    }
}

void writeStyles(QXmlStreamWriter &w, const StyleSheet &sheet)
{
    for (const Style &s : sheet.styles) {
        w.writeEmptyElement(QStringLiteral("style"));
        writeAttributes(w, s, Style(), {QStringLiteral("name")});
    }
}

// A variable's value as the expression that gives it back.
QString variableExpressionText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    if (v.metaType() == QMetaType::fromType<Montante>())
        return v.value<Montante>().toPlainString();
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    default: return v.canConvert<qlonglong>() && v.metaType().id() != QMetaType::QDate
                        ? QString::number(v.toLongLong()) : quotedLiteral(v.toString());
    }
}

bool fail(QString *error, const QString &msg)
{
    if (error)
        *error = msg;
    return false;
}

// Templates and style sheets are small; anything this big is not one and would only be read
// into memory whole.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

} // namespace

namespace {

// Text the XML writer cannot express (a lone surrogate decoded from UTF-7 or UTF-16 input) comes
// out as a broken file without an error from the writer: what is written is read back first.
bool wellFormed(const QByteArray &xml)
{
    QXmlStreamReader x(xml);
    while (!x.atEnd())
        x.readNext();
    return !x.hasError();
}

} // namespace

bool Report::loadFromData(const QByteArray &xml, QString *error)
{
    clear();
    QXmlStreamReader x(xml);
    if (!readReport(x, *this)) {
        QString msg = problem(x);
        if (!msg.contains(QStringLiteral("linha")))
            msg += QStringLiteral(" (%1)").arg(where(x));
        clear();
        return fail(error, QStringLiteral("Modelo de mapa inválido: %1").arg(msg));
    }
    // A template that could not be saved again would be lost at the designer's first save.
    if (!wellFormed(toData())) {
        clear();
        return fail(error, QStringLiteral("Modelo de mapa inválido: contém caracteres que não podem ser gravados"));
    }
    return true;
}

bool Report::load(const QString &path, QString *error)
{
    clear();
    QFile f(path);
    if (!f.exists())
        return fail(error, QStringLiteral("O modelo do mapa não existe: %1").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Não foi possível ler o modelo do mapa %1: %2").arg(path, f.errorString()));
    if (f.size() > kLargestFile)
        return fail(error, QStringLiteral("O modelo do mapa %1 é demasiado grande").arg(path));
    QString e;
    if (!loadFromData(f.readAll(), &e))
        return fail(error, QStringLiteral("%1 (%2)").arg(e, path));
    return true;
}

QByteArray Report::toData() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    writeAttributes(w, *this, Report());
    if (!styles.styles.isEmpty()) {
        w.writeStartElement(QStringLiteral("styles"));
        writeStyles(w, styles);
        w.writeEndElement();
    }
    if (variables.count() > 0) {
        w.writeStartElement(QStringLiteral("variables"));
        for (const ReportVariables::Entry &v : variables.entries()) {
            if (v.isCategory()) {
                w.writeEmptyElement(QStringLiteral("category"));
                w.writeAttribute(QStringLiteral("name"), v.name);
            } else {
                w.writeStartElement(QStringLiteral("variable"));
                w.writeAttribute(QStringLiteral("name"), v.name);
                w.writeCharacters(variableExpressionText(v.value));
                w.writeEndElement();
            }
        }
        w.writeEndElement();
    }
    for (const ReportPage &p : pages) {
        w.writeStartElement(QStringLiteral("page"));
        writeAttributes(w, p, ReportPage(), {QStringLiteral("name")});
        for (const Band &b : p.bands) {
            w.writeStartElement(QStringLiteral("band"));
            Band fresh;
            fresh.type = b.type;
            writeAttributes(w, b, fresh, {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("height")});
            for (const ReportObject &o : b.objects) {
                ReportObject freshObject;
                freshObject.kind = o.kind;
                const QString tag = propertyValue(o, QStringLiteral("kind"));
                w.writeStartElement(tag);
                writeAttributes(w, o, freshObject, {QStringLiteral("name"), QStringLiteral("left"), QStringLiteral("top"),
                                                    QStringLiteral("width"), QStringLiteral("height")});
                if (o.kind == ObjectKind::Text && !o.text.isEmpty())
                    w.writeCharacters(o.text);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool Report::save(const QString &path, QString *error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("Não foi possível gravar o modelo do mapa %1: %2").arg(path, f.errorString()));
    const QByteArray data = toData();
    if (!wellFormed(data))
        return fail(error, QStringLiteral("Não foi possível gravar o modelo do mapa %1: contém caracteres que não podem ser gravados").arg(path));
    if (f.write(data) != data.size() || !f.commit())
        return fail(error, QStringLiteral("Não foi possível gravar o modelo do mapa %1: %2").arg(path, f.errorString()));
    return true;
}

bool StyleSheet::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Não foi possível ler a folha de estilos %1").arg(path));
    if (f.size() > kLargestFile)
        return fail(error, QStringLiteral("A folha de estilos %1 é demasiado grande").arg(path));
    QXmlStreamReader x(&f);
    StyleSheet sheet;
    if (!x.readNextStartElement() || x.name() != QLatin1String("styles")) {
        if (!x.hasError())
            x.raiseError(QStringLiteral("não é uma folha de estilos (falta <styles>)"));
    } else if (readStyles(x, sheet)) {
        nothingAfterRoot(x);
    }
    if (x.hasError())
        return fail(error, QStringLiteral("Folha de estilos inválida %1: %2").arg(path, problem(x)));
    *this = sheet;
    return true;
}

bool StyleSheet::save(const QString &path, QString *error) const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("styles"));
    writeStyles(w, *this);
    w.writeEndElement();
    w.writeEndDocument();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        return fail(error, QStringLiteral("Não foi possível gravar a folha de estilos %1").arg(path));
    return true;
}

} // namespace report
