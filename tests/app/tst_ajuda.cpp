// The help file against the program: every topic a window opens is a section with text, and the
// file's own links lead somewhere. The topics are read from the source tree, following each call
// that opens the help back to the literal it passes.
#include "core/app/tid.h"
#include "platform/sys/drivetype.h"
#include "reports/mapas/mapasoficiais.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QtTest>

namespace {

QString lerFicheiro(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The position after the literal that starts at `i` (a '"' or '\'').
qsizetype depoisDoLiteral(const QString &s, qsizetype i)
{
    const QChar aspa = s.at(i);
    for (++i; i < s.size() && s.at(i) != aspa; ++i)
        if (s.at(i) == QLatin1Char('\\'))
            ++i;
    return i + 1;
}

// Comments become blanks (newlines kept, so positions and line numbers hold); literals stay.
QString semComentarios(const QString &s)
{
    QString r = s;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
            while (i < n && s.at(i) != QLatin1Char('\n'))
                r[i++] = QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fim = s.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype ate = fim < 0 ? n : fim + 2;
            for (; i < ate; ++i)
                if (s.at(i) != QLatin1Char('\n'))
                    r[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('R') && i + 1 < n && s.at(i + 1) == QLatin1Char('"')
                   && (i == 0 || !s.at(i - 1).isLetterOrNumber())) {
            // R"delim( ... )delim"
            const qsizetype abre = s.indexOf(QLatin1Char('('), i + 2);
            if (abre < 0)
                return r;
            const QString fecho = QLatin1Char(')') + s.mid(i + 2, abre - i - 2) + QLatin1Char('"');
            const qsizetype fim = s.indexOf(fecho, abre);
            i = fim < 0 ? n : fim + fecho.size();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            i = depoisDoLiteral(s, i);
        } else {
            ++i;
        }
    }
    return r;
}

bool abertura(QChar c) { return c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('['); }
bool fechamento(QChar c) { return c == QLatin1Char(')') || c == QLatin1Char('}') || c == QLatin1Char(']'); }

// Walks the code from `inicio` past its literals, giving `visitar` every other character with the
// bracket depth outside it; stops when `visitar` returns false.
template <typename Visitar>
void percorrer(const QString &s, qsizetype inicio, Visitar visitar)
{
    int nivel = 0;
    for (qsizetype i = inicio; i < s.size();) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            i = depoisDoLiteral(s, i);
            continue;
        }
        if (fechamento(c))
            --nivel;
        if (!visitar(i, c, nivel))
            return;
        if (abertura(c))
            ++nivel;
        ++i;
    }
}

// The closing bracket of the one at `abre`; -1 when missing.
qsizetype fecho(const QString &s, qsizetype abre)
{
    qsizetype r = -1;
    percorrer(s, abre, [&](qsizetype i, QChar c, int nivel) {
        if (nivel == 0 && fechamento(c))
            r = i;
        return r < 0;
    });
    return r;
}

// The text split at `sep` where it stands outside brackets and literals.
QStringList dividirAoNivel(const QString &s, QChar sep)
{
    QStringList partes;
    qsizetype inicio = 0;
    percorrer(s, 0, [&](qsizetype i, QChar c, int nivel) {
        if (c == sep && nivel == 0) {
            partes << s.mid(inicio, i - inicio).trimmed();
            inicio = i + 1;
        }
        return true;
    });
    partes << s.mid(inicio).trimmed();
    return partes;
}

// The arguments of the call whose '(' is at `abre`.
QStringList argumentos(const QString &s, qsizetype abre)
{
    const qsizetype f = fecho(s, abre);
    return f < 0 ? QStringList() : dividirAoNivel(s.mid(abre + 1, f - abre - 1), QLatin1Char(','));
}

QStringList literais(const QString &s)
{
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList r;
    for (auto it = literal.globalMatch(s); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

int linhaDe(const QString &s, qsizetype pos) { return int(s.left(pos).count(QLatin1Char('\n'))) + 1; }

struct Fonte {
    QString caminho;   // relative to the source tree
    QString codigo;    // without comments
};

// The help topics of the source tree: each call of openHelp, its topic argument followed to the
// literals it can take. What cannot be followed is an error, so that a new way of passing the
// topic is taught here rather than skipped.
class TopicosDoCodigo {
public:
    explicit TopicosDoCodigo(const QString &raiz)
    {
        QDirIterator it(raiz + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            fontes_ << Fonte{QDir(raiz).relativeFilePath(p), semComentarios(lerFicheiro(p))};
        }
        static const QRegularExpression chamada(QStringLiteral("\\bopenHelp\\s*\\("));
        for (const Fonte &f : std::as_const(fontes_)) {
            for (auto m = chamada.globalMatch(f.codigo); m.hasNext();) {
                const auto c = m.next();
                const qsizetype abre = c.capturedEnd() - 1;
                const QStringList args = argumentos(f.codigo, abre);
                const QString onde = QStringLiteral("%1:%2").arg(f.caminho).arg(linhaDe(f.codigo, abre));
                if (!args.isEmpty() && args.first().startsWith(QLatin1String("const ")))
                    continue;   // its declaration and definition
                ++chamadas;
                if (args.size() != 2) {
                    erros << onde + QStringLiteral(": openHelp sem dois argumentos");
                    continue;
                }
                seguir(f, args.at(1), onde, 0);
            }
        }
    }

    QMap<QString, QStringList> topicos;   // topic -> where it is passed
    QStringList erros;
    int chamadas = 0;

private:
    void juntar(const QString &topico, const QString &onde) { topicos[topico] << onde; }

    // The values an expression can take: the branches of a conditional, else itself.
    static QStringList valores(const QString &expr)
    {
        // The first '?' outside brackets and literals, and its ':' ("::" is a scope, not a branch).
        qsizetype pergunta = -1, dois = -1;
        int abertas = 0;
        percorrer(expr, 0, [&](qsizetype i, QChar c, int nivel) {
            if (nivel != 0)
                return true;
            if (c == QLatin1Char('?')) {
                if (pergunta < 0)
                    pergunta = i;
                else
                    ++abertas;
            } else if (c == QLatin1Char(':') && pergunta >= 0 && expr.mid(i - 1, 3).count(QLatin1Char(':')) == 1) {
                if (abertas == 0)
                    dois = i;
                else
                    --abertas;
            }
            return dois < 0;
        });
        if (pergunta < 0 || dois < 0)
            return {expr.trimmed()};
        return valores(expr.mid(pergunta + 1, dois - pergunta - 1)) + valores(expr.mid(dois + 1));
    }

    void seguir(const Fonte &f, const QString &expr, const QString &onde, int profundidade)
    {
        if (profundidade > 3) {
            erros << onde + QStringLiteral(": o tópico passa por demasiadas mãos: ") + expr;
            return;
        }
        static const QRegularExpression literal(
            QStringLiteral("^(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1|QString)?\\s*\\(?\\s*\"([^\"\\\\]*)\"\\s*\\)?$"));
        static const QRegularExpression tabela(QStringLiteral("^(\\w+)\\s*\\.\\s*(?:value|at)\\s*\\(.*\\)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression nome(QStringLiteral("^(?:(\\w+)\\s*(?:\\.|->)\\s*)?(\\w+)$"));
        for (const QString &v : valores(expr)) {
            if (v == QLatin1String("QString()") || v == QLatin1String("{}"))
                continue;   // a button that opens nothing
            if (const auto m = literal.match(v); m.hasMatch()) {
                juntar(m.captured(1), onde);
            } else if (const auto m = tabela.match(v); m.hasMatch()) {
                seguirTabela(f, m.captured(1), onde);
            } else if (const auto m = nome.match(v); m.hasMatch() && !m.captured(1).isEmpty()) {
                seguirCampo(f, m.captured(1), m.captured(2), onde);
            } else if (m.hasMatch()) {
                seguirParametro(f, m.captured(2), onde, profundidade);
            } else {
                erros << onde + QStringLiteral(": não sei seguir o tópico ") + v;
            }
        }
    }

    // A table of topics declared in the same file: `topicos{...}`.
    void seguirTabela(const Fonte &f, const QString &tabela, const QString &onde)
    {
        const QRegularExpression decl(QStringLiteral("\\b%1\\s*(?:=\\s*)?\\{").arg(tabela));
        const auto m = decl.match(f.codigo);
        if (!m.hasMatch()) {
            erros << onde + QStringLiteral(": a tabela %1 não está declarada no ficheiro").arg(tabela);
            return;
        }
        const qsizetype abre = m.capturedEnd() - 1;
        const qsizetype fim = fecho(f.codigo, abre);
        const QStringList l = literais(f.codigo.mid(abre, fim - abre));
        if (l.isEmpty())
            erros << onde + QStringLiteral(": a tabela %1 não tem tópicos").arg(tabela);
        for (const QString &t : l)
            juntar(t, onde + QStringLiteral(" (") + tabela + QLatin1Char(')'));
    }

    // A parameter of the enclosing function: what its callers pass at that place.
    void seguirParametro(const Fonte &f, const QString &parametro, const QString &onde, int profundidade)
    {
        const QRegularExpression decl(
            QStringLiteral("(\\w+)\\s*\\(([^()]*\\bQString\\s*&?\\s*%1\\b[^()]*)\\)").arg(QRegularExpression::escape(parametro)));
        const auto m = decl.match(f.codigo);
        if (!m.hasMatch()) {
            erros << onde + QStringLiteral(": %1 não é um parâmetro de uma função do ficheiro").arg(parametro);
            return;
        }
        const QString funcao = m.captured(1);
        const QStringList params = dividirAoNivel(m.captured(2), QLatin1Char(','));
        qsizetype indice = -1;
        for (qsizetype i = 0; i < params.size(); ++i)
            if (QRegularExpression(QStringLiteral("\\b%1$").arg(parametro)).match(params.at(i)).hasMatch())
                indice = i;
        const QRegularExpression chamada(QStringLiteral("\\b%1\\s*\\(").arg(funcao));
        int chamadores = 0;
        for (const Fonte &g : std::as_const(fontes_)) {
            for (auto it = chamada.globalMatch(g.codigo); it.hasNext();) {
                const auto c = it.next();
                const QStringList args = argumentos(g.codigo, c.capturedEnd() - 1);
                static const QRegularExpression declaracao(QStringLiteral("\\bQString\\s*[&*]?\\s*\\w+$"));
                if (indice < 0 || args.size() <= indice || declaracao.match(args.at(indice)).hasMatch())
                    continue;   // the function's own declaration or definition
                ++chamadores;
                seguir(g, args.at(indice), QStringLiteral("%1:%2").arg(g.caminho).arg(linhaDe(g.codigo, c.capturedStart())),
                       profundidade + 1);
            }
        }
        if (chamadores == 0)
            erros << onde + QStringLiteral(": ninguém chama %1 com o tópico").arg(funcao);
    }

    // A field of a definition object: the definitions the program holds.
    void seguirCampo(const Fonte &f, const QString &objecto, const QString &campo, const QString &onde)
    {
        // The object's type, declared in the file or in its header.
        const QString cabecalho = f.caminho.endsWith(QLatin1String(".cpp")) ? f.caminho.chopped(4) + QStringLiteral(".h") : f.caminho;
        QString tipo;
        const QRegularExpression decl(QStringLiteral("(\\w+)\\s*[&*]?\\s*\\b%1\\s*[;{(=]").arg(objecto));
        static const QStringList palavras{QStringLiteral("return"), QStringLiteral("else"), QStringLiteral("delete"),
                                          QStringLiteral("case"), QStringLiteral("throw")};
        for (const Fonte &g : std::as_const(fontes_))
            if (g.caminho == f.caminho || g.caminho == cabecalho)
                for (auto it = decl.globalMatch(g.codigo); it.hasNext();)
                    if (const QString t = it.next().captured(1); !palavras.contains(t))
                        tipo = t;
        if (tipo == QLatin1String("TDefinicaoMapaOficial") && campo == QLatin1String("topicoAjuda")) {
            for (const TDefinicaoMapaOficial &d : MapasOficiais())
                juntar(d.topicoAjuda, onde + QStringLiteral(" (") + d.janela + QLatin1Char(')'));
            return;
        }
        erros << onde + QStringLiteral(": não sei de onde vem %1.%2 (tipo \"%3\")").arg(objecto, campo, tipo);
    }

    QList<Fonte> fontes_;
};

QString textoVisivel(const QString &html)
{
    static const QRegularExpression marca(QStringLiteral("<[^>]*>"));
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    return QString(html).remove(marca).replace(brancos, QStringLiteral(" ")).trimmed();
}

} // namespace

class TstAjuda : public QObject {
    Q_OBJECT

    QString html_;
    QSet<QString> ids_;

private slots:
    void initTestCase()
    {
        // The file as the program finds it in its own folder.
        testsupport::TempProgramFolder prog;
        QTemporaryDir local;
        TIDEnvironment env;
        env.programDir = prog.path();
        env.localRoot = local.path();
        env.documentsDir = local.filePath(QStringLiteral("Documentos"));
        env.tempPath = local.filePath(QStringLiteral("tmp"));
        env.driveTypeProbe = [](const QString &) { return drivetype::Fixed; };
        QByteArray bytes;
        {
            TID id(QStringLiteral("Calvinor"), 20230215, QStringLiteral("8.9.53"), env);
            QCOMPARE(id.HelpFile, prog.filePath(QStringLiteral("System/Docs/Calvinor.html")));
            QFile f(id.HelpFile);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(id.HelpFile));
            bytes = f.readAll();
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        html_ = utf8.decode(bytes);
        QVERIFY2(!utf8.hasError(), "a ajuda não é UTF-8 válido");
        QVERIFY(html_.contains(QLatin1String("<meta charset=\"utf-8\">"), Qt::CaseInsensitive));

        static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
        for (auto it = id.globalMatch(html_); it.hasNext();) {
            const QString i = it.next().captured(1);
            QVERIFY2(!ids_.contains(i), qPrintable(QStringLiteral("âncora repetida: ") + i));
            ids_ << i;
        }
    }

    // Every topic a window opens is a section of the help, with real text in it.
    void everyTopicOfTheCodeIsASection()
    {
        const TopicosDoCodigo c{QStringLiteral(CALV_SOURCE_DIR)};
        QVERIFY2(c.erros.isEmpty(), qPrintable(c.erros.join(QLatin1Char('\n'))));
        // Each way of passing a topic was followed: a literal, a table, a caller's argument, a definition.
        QVERIFY(c.chamadas >= 15);
        for (const char *t : {"Lancamentos_Normais", "Firmas_Dados", "Tabelas_Recapitulativos", "Mapas_Balancetes", "Mapas_Balancos"})
            QVERIFY2(c.topicos.contains(QLatin1String(t)), t);

        QStringList faltam, curtas;
        for (auto it = c.topicos.cbegin(); it != c.topicos.cend(); ++it) {
            const QString &t = it.key();
            const QString onde = t + QStringLiteral(" (") + it.value().first() + QLatin1Char(')');
            const qsizetype inicio = html_.indexOf(QStringLiteral("id=\"%1\"").arg(t));
            if (inicio < 0) {
                faltam << onde;
                continue;
            }
            qsizetype fim = html_.indexOf(QLatin1String("<section"), inicio);
            if (fim < 0)
                fim = html_.indexOf(QLatin1String("</main>"), inicio);
            if (textoVisivel(html_.mid(inicio, fim - inicio)).size() < 400)
                curtas << onde;
        }
        QVERIFY2(faltam.isEmpty(), qPrintable(QStringLiteral("tópicos sem secção na ajuda: ") + faltam.join(QStringLiteral(", "))));
        QVERIFY2(curtas.isEmpty(), qPrintable(QStringLiteral("secções sem texto: ") + curtas.join(QStringLiteral(", "))));
    }

    // The table of contents lists every section, and no link of the file leads nowhere.
    void contentsAndLinksHold()
    {
        const qsizetype ini = html_.indexOf(QLatin1String("<nav id=\"indice\">"));
        const qsizetype fim = html_.indexOf(QLatin1String("</nav>"), ini);
        QVERIFY(ini >= 0 && fim > ini);
        const QString indice = html_.mid(ini, fim - ini);

        static const QRegularExpression ligacao(QStringLiteral("href=\"#([^\"]*)\""));
        QSet<QString> noIndice;
        QStringList partidas;
        for (auto it = ligacao.globalMatch(html_); it.hasNext();) {
            const auto m = it.next();
            if (!ids_.contains(m.captured(1)))
                partidas << m.captured(1);
            if (m.capturedStart() > ini && m.capturedStart() < fim)
                noIndice << m.captured(1);
        }
        QVERIFY2(partidas.isEmpty(), qPrintable(QStringLiteral("ligações sem destino: ") + partidas.join(QStringLiteral(", "))));
        QVERIFY(noIndice.size() > 30);

        static const QRegularExpression seccao(QStringLiteral("<section id=\"([^\"]+)\""));
        QStringList foraDoIndice;
        for (auto it = seccao.globalMatch(html_); it.hasNext();) {
            const QString s = it.next().captured(1);
            if (!noIndice.contains(s))
                foraDoIndice << s;
        }
        QVERIFY2(foraDoIndice.isEmpty(), qPrintable(QStringLiteral("secções fora do índice: ") + foraDoIndice.join(QStringLiteral(", "))));
    }

    // The page stands alone: nothing is fetched from outside it.
    void noOutsideResources()
    {
        for (const char *r : {" src=", "<link", "url(", "@import", "<script"})
            QVERIFY2(!html_.contains(QLatin1String(r), Qt::CaseInsensitive), r);
    }
};

QTEST_MAIN(TstAjuda)
#include "tst_ajuda.moc"
