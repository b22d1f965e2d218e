// The XML viewer: the declarations of a DTD listed with their details and nothing loaded or
// expanded, the rebuilt text, the document tree, and the window offscreen.
#include "core/data/dmfixture.h"
#include "interchange/formimportarsaft.h"
#include "interchange/saftfaturacao/leitorsaft.h"
#include "interchange/saftfaturacao/saftgrelhas.h"
#include "interchange/visorxml.h"
#include "platform/ui/datagrid.h"
#include "platform/sys/codepage.h"
#include "testsupport.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QLabel>
#include <QTableView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace visorxml;

namespace {

const char *ComDtd = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE doc [\n"
    "  <!ELEMENT doc (item*, nota?)>\n"
    "  <!ELEMENT item (#PCDATA)>\n"
    "  <!ELEMENT vazio EMPTY>\n"
    "  <!ATTLIST item cor (verde|azul) \"verde\"\n"
    "                 versao CDATA #FIXED \"1.0\"\n"
    "                 id ID #REQUIRED\n"
    "                 obs CDATA #IMPLIED\n"
    "                 img NOTATION (png|gif) #IMPLIED>\n"
    "  <!ENTITY empresa \"Calvinor e Filhos\">\n"
    "  <!ENTITY capitulo SYSTEM \"capitulo.xml\">\n"
    "  <!ENTITY logotipo PUBLIC \"-//Exemplo//Logo//PT\" \"logo.png\" NDATA png>\n"
    "  <!ENTITY % comum \"CDATA\">\n"
    "  <!ENTITY % externo SYSTEM \"externo.ent\">\n"
    "  <!NOTATION png PUBLIC \"image/png\">\n"
    "  <!NOTATION gif SYSTEM \"gif.exe\">\n"
    "]>\n"
    "<doc><item id=\"a1\" cor=\"azul\">Olá &empresa;</item><!-- nota --><?alvo dados?></doc>\n";

// Writes the bytes to a file in the temporary directory and returns its path. If the file cannot
// be opened it returns an empty string, and callers pass that result straight to Carregar or
// LerArvores. The number of bytes written is not checked.
QString escrever(const QTemporaryDir &dir, const QString &nome, const QByteArray &bytes)
{
    QFile f(dir.filePath(nome));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return f.fileName();
}

// Linear search by name that returns a pointer into the list. The pointer is valid only while the
// list lives unchanged, and it is nullptr when the name is absent. detalhesDaDtd dereferences it
// unchecked for attribute rows, so such a row's grupo must name a declared element.
const DeclaracaoDtd *procurar(const QList<DeclaracaoDtd> &l, const QString &nome)
{
    for (const DeclaracaoDtd &d : l)
        if (d.nome == nome)
            return &d;
    return nullptr;
}

// Names come out in list order, so a QCOMPARE against this checks the order of the declarations as
// well as which ones are present.
QStringList nomes(const QList<DeclaracaoDtd> &l)
{
    QStringList r;
    for (const DeclaracaoDtd &d : l)
        r << d.nome;
    return r;
}

// Flattens a tree depth-first, parent before children, into one line per node:
// label|Text|attributes joined by commas. The tests then search this string for text that leaked
// anywhere in the tree.
QString todoOTexto(const std::vector<NoXml> &nos)
{
    QString r;
    for (const NoXml &n : nos)
        r += n.texto + QLatin1Char('|') + n.objecto.Text + QLatin1Char('|') + n.objecto.Attributes.join(QLatin1Char(',')) + QLatin1Char('\n')
            + todoOTexto(n.filhos);
    return r;
}

} // namespace

class TstVisorXml : public QObject {
    Q_OBJECT
private slots:
    void detalhesDaDtd_data();
    void detalhesDaDtd();
    void gruposDaDtd();
    void semDtd();
    void nadaCarregadoNemExpandido_data();
    void nadaCarregadoNemExpandido();
    void textoProcessadoEArvore();
    void errosEmPortugues_data();
    void errosEmPortugues();
    void codificacoes();
    void ficheiroGrande();
    void listasComoAImportacao();
    void janela();
    void limites_data();
    void limites();
    void dtdLongaSemCustoQuadratico();
    void comentariosNaoFicamEmMemoria();
    void janelaLeForaDaSuaThread();
};

// grupo is either one of the four group names or the name of an element whose attribute list is
// searched. An empty string in a detail list is a blank line, and the labels are padded to one
// width within each kind of declaration.
void TstVisorXml::detalhesDaDtd_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("detalhe");
    QTest::newRow("elemento") << "Elements" << "doc"
                              << QStringList{"Name: doc", "Type: ELEMENTS", "", "<!ELEMENT doc (item*, nota?)>"};
    QTest::newRow("vazio") << "Elements" << "vazio" << QStringList{"Name: vazio", "Type: EMPTY", "", "<!ELEMENT vazio EMPTY>"};
    QTest::newRow("enumeração") << "item" << "cor"
                                << QStringList{"Name     : cor", "Type     : Enumeration", "Values   : (verde|azul)", "",
                                               "Default  : 'verde'"};
    QTest::newRow("fixo") << "item" << "versao"
                          << QStringList{"Name     : versao", "Type     : CDATA", "", "Value    : Fixed to '1.0'"};
    QTest::newRow("obrigatório") << "item" << "id"
                                 << QStringList{"Name     : id", "Type     : ID", "", "Default  : None. Value always required."};
    QTest::newRow("implícito") << "item" << "obs"
                               << QStringList{"Name     : obs", "Type     : CDATA", "", "Default  : None. Value implied."};
    QTest::newRow("notações") << "item" << "img"
                              << QStringList{"Name     : img", "Type     : Notation", "Notations: (png|gif)", "",
                                             "Default  : None. Value implied."};
    QTest::newRow("entidade interna") << "General Entities" << "empresa"
                                      << QStringList{"Name : empresa", "Value: 'Calvinor e Filhos'"};
    QTest::newRow("entidade SYSTEM") << "General Entities" << "capitulo"
                                     << QStringList{"Name : capitulo", "Value: Loaded from 'capitulo.xml'"};
    // A PUBLIC entity gives two Value lines, first the system literal alone and then the public
    // and system literals together, followed by its NDATA notation.
    QTest::newRow("entidade PUBLIC") << "General Entities" << "logotipo"
                                     << QStringList{"Name : logotipo", "Value: Loaded from 'logo.png'",
                                                    "Value: Assumed from '-//Exemplo//Logo//PT' or loaded from 'logo.png'",
                                                    "NDATA: png"};
    QTest::newRow("parâmetro") << "Parameter Entities" << "comum" << QStringList{"Name : comum", "Value: 'CDATA'"};
    QTest::newRow("parâmetro externo") << "Parameter Entities" << "externo"
                                       << QStringList{"Name : externo", "Value: Loaded from 'externo.ent'"};
    // A notation declared with only a PUBLIC literal still shows the System ID label, with nothing
    // after it; the SYSTEM row mirrors this with an empty Public ID.
    QTest::newRow("notação PUBLIC") << "Notations" << "png"
                                    << QStringList{"Name     : png", "System ID: ", "Public ID: image/png"};
    QTest::newRow("notação SYSTEM") << "Notations" << "gif" << QStringList{"Name     : gif", "System ID: gif.exe", "Public ID: "};
}

void TstVisorXml::detalhesDaDtd()
{
    QFETCH(QString, grupo);
    QFETCH(QString, nome);
    QFETCH(QStringList, detalhe);
    QTemporaryDir dir;
    const Arvores a = LerArvores(escrever(dir, QStringLiteral("dtd.xml"), ComDtd));
    QVERIFY2(a.erro.isEmpty(), qPrintable(a.erro));
    // The four group names pick a list of the DTD. Any other grupo is taken as an element name,
    // and that element's attribute list is searched.
    const QList<DeclaracaoDtd> *lista = grupo == QLatin1String("Elements")             ? &a.dtd.elementos
        : grupo == QLatin1String("General Entities")                                   ? &a.dtd.entidadesGerais
        : grupo == QLatin1String("Parameter Entities")                                 ? &a.dtd.entidadesParametro
        : grupo == QLatin1String("Notations")                                          ? &a.dtd.notacoes
                                                                                       : &procurar(a.dtd.elementos, grupo)->atributos;
    const DeclaracaoDtd *d = procurar(*lista, nome);
    QVERIFY(d);
    QCOMPARE(d->detalhe, detalhe);
}

void TstVisorXml::gruposDaDtd()
{
    QTemporaryDir dir;
    const Arvores a = LerArvores(escrever(dir, QStringLiteral("dtd.xml"), ComDtd));
    // Elements, attributes and entities are expected in declaration order. The notations are
    // expected as gif before png, although png is declared first.
    QCOMPARE(nomes(a.dtd.elementos), (QStringList{"doc", "item", "vazio"}));
    QCOMPARE(nomes(procurar(a.dtd.elementos, QStringLiteral("item"))->atributos), (QStringList{"cor", "versao", "id", "obs", "img"}));
    QCOMPARE(nomes(a.dtd.entidadesGerais), (QStringList{"empresa", "capitulo", "logotipo"}));
    QCOMPARE(nomes(a.dtd.entidadesParametro), (QStringList{"comum", "externo"}));
    QCOMPARE(nomes(a.dtd.notacoes), (QStringList{"gif", "png"}));
    // The reference stays a reference: the text shows no replacement.
    const ConteudoXml c = Carregar(dir.filePath(QStringLiteral("dtd.xml")));
    QCOMPARE(c.processado, QStringLiteral("<doc><item>Olá &empresa;</item></doc>"));
}

void TstVisorXml::semDtd()
{
    QTemporaryDir dir;
    // Without a DOCTYPE the four DTD lists are empty and the document tree has a single top node,
    // labelled with the root's name.
    const Arvores a = LerArvores(escrever(dir, QStringLiteral("a.xml"), "<a><b/></a>"));
    QVERIFY(a.erro.isEmpty());
    QVERIFY(a.dtd.elementos.isEmpty() && a.dtd.entidadesGerais.isEmpty() && a.dtd.entidadesParametro.isEmpty()
            && a.dtd.notacoes.isEmpty());
    QCOMPARE(a.documento.size(), size_t(1));
    QCOMPARE(a.documento[0].texto, QStringLiteral("a"));
}

// A file beside the document holds a secret: no entity, DTD or parameter entity brings it in,
// and an entity bomb ends at once.
void TstVisorXml::nadaCarregadoNemExpandido_data()
{
    // Each row tries a different way for the document to pull in outside content: an external
    // general entity, an external DTD, an external parameter entity referenced inside the internal
    // subset, and a DTD at a network address.
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("entidade externa") << QByteArray("<!DOCTYPE a [<!ENTITY s SYSTEM \"segredo.txt\">]><a x=\"1\">&s;</a>");
    QTest::newRow("DTD externa") << QByteArray("<!DOCTYPE a SYSTEM \"segredo.dtd\"><a>&s;</a>");
    QTest::newRow("parâmetro externo") << QByteArray("<!DOCTYPE a [<!ENTITY % p SYSTEM \"segredo.dtd\"> %p;]><a>&s;</a>");
    QTest::newRow("rede") << QByteArray("<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/x.dtd\"><a/>");
    // l0 is "lol" and each l1 to l9 refers ten times to the one before it. Fully expanded, l9
    // would be 10^9 copies of "lol", three billion characters, and it is used both in an attribute
    // and in content.
    QByteArray bomba = "<!DOCTYPE a [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i)
        bomba += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">").arg(i).arg(i - 1).toLatin1();
    QTest::newRow("bilião de risos") << bomba + "]><a b=\"&l9;\">&l9;</a>";
}

void TstVisorXml::nadaCarregadoNemExpandido()
{
    QFETCH(QByteArray, xml);
    QTemporaryDir dir;
    // segredo.dtd also declares element a. If any external DTD were read, a would appear in
    // elementos and &s; would expand to the marker text.
    escrever(dir, QStringLiteral("segredo.txt"), "SEGREDO");
    escrever(dir, QStringLiteral("segredo.dtd"), "<!ENTITY s \"SEGREDO\"><!ELEMENT a ANY>");
    const QString f = escrever(dir, QStringLiteral("a.xml"), xml);
    QElapsedTimer t;
    t.start();
    // Carregar is also given the work file path, so the file it writes is checked for the marker
    // as well.
    const ConteudoXml c = Carregar(f, dir.filePath(QStringLiteral("Contents.txt")));
    const Arvores a = LerArvores(f);
    // Both reads together must finish within a second, which a real expansion of the entity bomb
    // could not do.
    QVERIFY(t.elapsed() < 1000);
    QVERIFY(!c.processado.contains(QLatin1String("SEGREDO")));
    QVERIFY(!c.processado.contains(QLatin1String("lollol")));
    const QString arvore = todoOTexto(a.documento);
    QVERIFY(!arvore.contains(QLatin1String("SEGREDO")));
    QVERIFY(!arvore.contains(QLatin1String("lollollol")));
    // Only segredo.dtd declares a, so its absence shows that neither the external DTD nor %p; was
    // read.
    QVERIFY(procurar(a.dtd.elementos, QStringLiteral("a")) == nullptr);
    for (const DeclaracaoDtd &e : a.dtd.entidadesGerais)
        QVERIFY(!e.detalhe.join(QString()).contains(QLatin1String("SEGREDO")));
    QFile trabalho(dir.filePath(QStringLiteral("Contents.txt")));
    // The work file must have been created, since opening it is itself asserted before its
    // contents are checked.
    QVERIFY(trabalho.open(QIODevice::ReadOnly));
    QVERIFY(!trabalho.readAll().contains("SEGREDO"));
}

void TstVisorXml::textoProcessadoEArvore()
{
    QTemporaryDir dir;
    // Fifty characters is longer than the 40 a tree label keeps, so one test covers both the cut
    // label and the full text.
    const QString longo(50, QLatin1Char('x'));
    const QString f = escrever(dir, QStringLiteral("a.xml"),
                               QStringLiteral("<?xml version=\"1.0\"?>\n<a x=\"1\" y=\"dois\">\n  <b>t</b><c/><![CDATA[<z>]]><d>%1</d>\n</a>")
                                   .arg(longo)
                                   .toUtf8());
    const ConteudoXml c = Carregar(f, dir.filePath(QStringLiteral("Contents.txt")));
    // The XML declaration and the attributes are dropped, and so is the empty element c. The CDATA
    // markers go too, but their content "<z>" is written raw. White space between elements is
    // kept.
    QCOMPARE(c.processado, QStringLiteral("<a>\n  <b>t</b><z><d>%1</d>\n</a>").arg(longo));
    QFile trabalho(dir.filePath(QStringLiteral("Contents.txt")));
    QVERIFY(trabalho.open(QIODevice::ReadOnly));
    // The work file holds exactly the processed text, encoded as UTF-8.
    QCOMPARE(QString::fromUtf8(trabalho.readAll()), c.processado);

    const Arvores a = LerArvores(f);
    // Two top nodes are expected: the declaration, labelled "<?xml?>" with its full text in
    // objecto.Text, and then the root.
    QCOMPARE(a.documento.size(), size_t(2));
    QCOMPARE(a.documento[0].texto, QStringLiteral("<?xml?>"));
    QCOMPARE(a.documento[0].objecto.Text, QStringLiteral("<?xml version=\"1.0\"?>"));
    const NoXml &raiz = a.documento[1];
    QCOMPARE(raiz.imagem, 1);
    // Attributes are stored as name=value pairs, in file order and without quotes.
    QCOMPARE(raiz.objecto.Attributes, (QStringList{"x=1", "y=dois"}));
    QStringList filhos;
    for (const NoXml &n : raiz.filhos)
        filhos << n.texto;
    // The CDATA child is labelled by its content.
    QCOMPARE(filhos, (QStringList{"b", "c", "<z>", "d"}));   // white space left out
    // The label is cut to 40 characters followed by an ellipsis (U+2026), while objecto.Text keeps
    // all 50.
    QCOMPARE(raiz.filhos[3].filhos[0].texto, QString(40, QLatin1Char('x')) + QChar(0x2026));
    QCOMPARE(raiz.filhos[3].filhos[0].objecto.Text, longo);

    // A broken file says where; the tree keeps what came before.
    const QString mau = escrever(dir, QStringLiteral("mau.xml"), "<a>\n<b>\n</a>");
    QVERIFY(Carregar(mau).erro.startsWith(QStringLiteral("Linha 3:")));
    const Arvores am = LerArvores(mau, 2);
    QVERIFY(am.erro.startsWith(QStringLiteral("Linha 3:")));
}

void TstVisorXml::errosEmPortugues_data()
{
    QTest::addColumn<QByteArray>("ficheiro");
    QTest::addColumn<QString>("erro");
    QByteArray fundo = "<a>";
    for (int i = 0; i < 300; ++i)
        fundo += "<b>";
    QTest::newRow("fundo demais") << fundo << QStringLiteral("Linha 1: o documento tem mais de 256 níveis de elementos");
    QTest::newRow("entidade") << QByteArray("<a>\n&xxe;</a>") << QStringLiteral("Linha 2: a entidade &xxe; não está declarada");
    QTest::newRow("cortado") << QByteArray("<a>\n<b>texto</b>\n<c>mais") << QStringLiteral("Linha 3: o ficheiro acaba antes do fim");
    QTest::newRow("vazio") << QByteArray() << QStringLiteral("vazio");
}

void TstVisorXml::errosEmPortugues()
{
    QFETCH(QByteArray, ficheiro);
    QFETCH(QString, erro);
    QTemporaryDir dir;
    const QString f = escrever(dir, QStringLiteral("mau.xml"), ficheiro);
    const QString lido = Carregar(f).erro;
    QVERIFY2(lido.contains(erro), qPrintable(lido));
    // For every non-empty file, the tree's error must be the text's error word for word.
    if (!ficheiro.isEmpty())
        QCOMPARE(LerArvores(f).erro, lido);
}

void TstVisorXml::codificacoes()
{
    const QString texto = QStringLiteral("<a>Conceição €</a>");
    // TextoDoFicheiro decodes by the declared encoding and keeps the declaration in the text. A
    // UTF-8 BOM is removed, and text with neither a declaration nor a BOM is read as UTF-8.
    QCOMPARE(TextoDoFicheiro(QByteArray("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>")
                             + codepage::encode(texto, "WINDOWS-1252")),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>") + texto);
    QCOMPARE(TextoDoFicheiro(QByteArray("\xEF\xBB\xBF") + texto.toUtf8()), texto);
    QCOMPARE(TextoDoFicheiro(texto.toUtf8()), texto);
    QTemporaryDir dir;
    // A lower-case encoding name is honoured by Carregar too, and its processed text drops the
    // declaration.
    const QString f = escrever(dir, QStringLiteral("w.xml"), QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>")
                                                                 + codepage::encode(texto, "WINDOWS-1252"));
    QCOMPARE(Carregar(f).processado, texto);
}

// The views hold the first 4 MB and say so; the work file and the tree go on.
void TstVisorXml::ficheiroGrande()
{
    QTemporaryDir dir;
    QByteArray xml = "<a>";
    const QByteArray linha = "<b>0123456789012345678901234567890123456789</b>\n";
    // Each line is 48 bytes: 3 for <b>, 40 digits, 4 for </b> and a newline. Lines are added until
    // the file passes LimiteTexto + 100000 bytes.
    while (xml.size() < LimiteTexto + 100000)
        xml += linha;
    xml += "</a>";
    const QString f = escrever(dir, QStringLiteral("g.xml"), xml);
    const ConteudoXml c = Carregar(f, dir.filePath(QStringLiteral("Contents.txt")));
    QVERIFY(c.truncado);
    QVERIFY(c.original.endsWith(AvisoTruncado()));
    // The source view holds exactly LimiteTexto characters plus the warning. The content is ASCII,
    // so bytes and characters agree.
    QCOMPARE(c.original.size(), LimiteTexto + AvisoTruncado().size());
    QVERIFY(c.processado.endsWith(AvisoTruncado()));
    // The work file is not cut: it holds more than LimiteTexto bytes.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Contents.txt"))).size() > LimiteTexto);
    const Arvores a = LerArvores(f, 1000);
    // With a bound of 1000 the tree has the root and then a second top node whose label names the
    // bound. Cutting the tree is not an error.
    QCOMPARE(a.documento.size(), size_t(2));
    QVERIFY(a.documento[1].texto.contains(QLatin1String("1000")));
    QVERIFY(a.erro.isEmpty());
}

// The invoicing fixture in the viewer and in the import: the same customers, products and payments
// (CustomerIDs as written in the viewer), a credit note's buckets negative in the viewer.
void TstVisorXml::listasComoAImportacao()
{
    using namespace saftfaturacao;
    AmbienteDM amb(false);
    const QString f = testsupport::fixturesDir() + QStringLiteral("/interchange/saft-faturacao.xml");
    // The import reader gives the reference lists, and the viewer loads and processes the same
    // fixture.
    const ResultadoLeitura importacao = SaftInvoicingReader().lerFicheiro(f);
    QVERIFY2(importacao.lido, qPrintable(importacao.erro));
    TFormImportarSaft j;
    j.CarregarFicheiro(f);
    QVERIFY(j.ToolButtonProcessar());
    QCOMPARE(j.Paginas->currentIndex(), int(TFormImportarSaft::PagDados));
    const Listas &v = j.Listas();
    const Listas &i = importacao.listas;
    // Each list is paired with the viewer's model index: 0 customers, 1 products, 3 payments.
    // Model 2, the documents, is checked separately further down.
    const QList<QPair<Lista, int>> listas{{Lista::Clientes, 0}, {Lista::Produtos, 1}, {Lista::Pagamentos, 3}};
    for (const auto &[lista, n] : listas) {
        ModeloListaSaft daImportacao(lista);
        daImportacao.setListas(&i);
        ModeloListaSaft *doVisor = j.Modelo(n);
        QCOMPARE(doVisor->rowCount(), daImportacao.rowCount());
        QVERIFY(doVisor->rowCount() > 0);
        for (int r = 0; r < doVisor->rowCount(); ++r)
            for (int c = 0; c < doVisor->columnCount(); ++c) {
                // The customer ID columns are left out of the cell-by-cell comparison, because the
                // viewer shows them as written in the file. They are checked on their own below.
                const bool id = (lista == Lista::Clientes && c == 0) || (lista == Lista::Pagamentos && c == coluna::PagamentoCustomerID);
                if (!id)
                    QCOMPARE(doVisor->texto(r, c), daImportacao.texto(r, c));
            }
    }
    QStringList ids;
    for (int r = 0; r < v.clientes.size(); ++r)
        ids << j.Modelo(0)->texto(r, 0);
    QVERIFY(ids.contains(QStringLiteral("A12")) && ids.contains(QStringLiteral("C001")) && ids.contains(QStringLiteral("CF")));
    // The payment list's customer column shows the customerID held in the viewer's lists as it
    // stands.
    QCOMPARE(j.Modelo(3)->texto(0, coluna::PagamentoCustomerID), v.pagamentos[0].customerID);

    int nc = -1;
    // If several credit notes exist, nc ends at the last one, since the loop keeps overwriting it.
    for (int k = 0; k < v.faturas.size(); ++k)
        if (v.faturas[k].invoiceType == QLatin1String("NC"))
            nc = k;
    QVERIFY(nc >= 0);
    QCOMPARE(j.Modelo(2)->texto(nc, coluna::CustomerID), QStringLiteral("C001"));
    // In the viewer the credit note's buckets are negative. The import keeps them positive and may
    // split them between goods and service buckets, so each of its pairs is summed to the same
    // amounts.
    QCOMPARE(v.faturas[nc].balde(incNOR), -Montante::fromInteiro(50));
    QCOMPARE(v.faturas[nc].balde(ivaNOR), -Montante::fromUnidades(115000));
    QCOMPARE(i.faturas[nc].balde(incNOR) + i.faturas[nc].balde(incNOR_S), Montante::fromInteiro(50));
    QCOMPARE(i.faturas[nc].balde(ivaNOR) + i.faturas[nc].balde(ivaNOR_S), Montante::fromUnidades(115000));
    // Its positive totals no longer match the negative buckets: the check colours it.
    QVERIFY(v.faturas[nc].falhaTaxPayable && v.faturas[nc].falhaGrossTotal);
    QVERIFY(j.Modelo(2)->cor(nc, coluna::TaxPayable).isValid());
    // No service buckets in the viewer.
    for (const Fatura &x : v.faturas)
        for (int b = incNOR_S; b <= incISE_S; ++b)
            QVERIFY(x.balde(Balde(b)).isZero());
    // A bucket's column is PrimeiroBalde plus its enumeration value. Service bucket columns are
    // hidden while the goods bucket columns stay shown.
    QVERIFY(j.GridDocumentos->view()->isColumnHidden(coluna::PrimeiroBalde + incNOR_S));
    QVERIFY(!j.GridDocumentos->view()->isColumnHidden(coluna::PrimeiroBalde + incISE));

    const QString saida = qEnvironmentVariable("CALVINOR_TEST_OUT");
    // Screenshots of the lists and of the tree page (button 3) are saved only when the environment
    // variable names an output folder.
    if (!saida.isEmpty()) {
        QDir().mkpath(saida + QStringLiteral("/tst_visorxml"));
        j.resize(1000, 600);
        j.grab().save(saida + QStringLiteral("/tst_visorxml/listas.png"));
        j.ToolButtonClick(3);
        j.grab().save(saida + QStringLiteral("/tst_visorxml/arvore.png"));
    }

    // Another file empties the lists; one that is no invoicing file says why.
    QTemporaryDir dir;
    // The scripted answer stands in for the open dialog's choice, and button 1 opens that file. A
    // DTD sample is no invoicing file, so the lists empty and processing fails with a reason in
    // LabelDados.
    modalseam::scriptAnswer(escrever(dir, QStringLiteral("a.xml"), ComDtd));
    j.ToolButtonClick(1);
    QCOMPARE(j.Modelo(0)->rowCount(), 0);
    QVERIFY(!j.ToolButtonProcessar());
    QVERIFY(!j.LabelDados->text().isEmpty());
    QCOMPARE(j.Modelo(2)->rowCount(), 0);
}

void TstVisorXml::janela()
{
    AmbienteDM amb(false);
    QTemporaryDir dir;
    const QString f = escrever(dir, QStringLiteral("dtd.xml"), ComDtd);
    TFormImportarSaft j;
    j.FormShow();
    modalseam::scriptAnswer(f);
    j.ToolButtonClick(1);
    // After opening, the title names the path. The source view shows the raw file and the contents
    // view the processed text, the file page is switched to index 1, and Contents.txt is written
    // under AppID->ProgramDir.
    QCOMPARE(j.windowTitle(), QStringLiteral("XML Reader - ") + f);
    QVERIFY(j.MmoSource->toPlainText().contains(QLatin1String("<!NOTATION gif SYSTEM")));
    QCOMPARE(j.MmoContents->toPlainText(), QStringLiteral("<doc><item>Olá &empresa;</item></doc>"));
    QCOMPARE(j.PaginasFicheiro->currentIndex(), 1);
    QVERIFY(QFile::exists(QDir(AppID->ProgramDir).filePath(QStringLiteral("Contents.txt"))));

    j.ToolButtonClick(3);
    QCOMPARE(j.Paginas->currentIndex(), int(TFormImportarSaft::PagArvore));
    QStringList grupos;
    for (int i = 0; i < j.TrvDtd->topLevelItemCount(); ++i)
        grupos << QStringLiteral("%1 %2").arg(j.TrvDtd->topLevelItem(i)->text(0)).arg(j.TrvDtd->topLevelItem(i)->childCount());
    // The groups come in the order Elements, Parameter Entities, General Entities, Notations. This
    // is not the order of the fields in the DTD structure.
    QCOMPARE(grupos, (QStringList{"Elements 3", "Parameter Entities 2", "General Entities 3", "Notations 2"}));
    // The path is Elements, then its second child item, then item's second attribute, versao. The
    // detail lines appear joined by newlines, and selecting a group node clears the pane.
    QTreeWidgetItem *versao = j.TrvDtd->topLevelItem(0)->child(1)->child(1);
    j.TrvDtd->setCurrentItem(versao);
    QCOMPARE(j.MmoDtd->toPlainText(), QStringLiteral("Name     : versao\nType     : CDATA\n\nValue    : Fixed to '1.0'"));
    j.TrvDtd->setCurrentItem(j.TrvDtd->topLevelItem(0));
    QVERIFY(j.MmoDtd->toPlainText().isEmpty());

    // The document tree: the declaration, the DTD and the element with its attributes.
    QStringList topo;
    for (int i = 0; i < j.TrvDoc->topLevelItemCount(); ++i)
        topo << j.TrvDoc->topLevelItem(i)->text(0);
    // The top nodes are the declaration, a node for the DOCTYPE, and the root. item is the root's
    // first child.
    QCOMPARE(topo, (QStringList{"<?xml?>", "DTD", "doc"}));
    QTreeWidgetItem *item = j.TrvDoc->topLevelItem(2)->child(0);
    j.TrvDoc->setCurrentItem(item);
    // Two attributes are listed in file order, id before cor, with each value shown in double
    // quotes.
    QCOMPARE(j.ListaAtributos->rowCount(), 2);
    QCOMPARE(j.ListaAtributos->item(0, 0)->text(), QStringLiteral("id"));
    QCOMPARE(j.ListaAtributos->item(0, 1)->text(), QStringLiteral("\"a1\""));
    j.TrvDoc->setCurrentItem(j.TrvDoc->topLevelItem(1));
    // The DTD node shows the whole DOCTYPE text and has no attributes.
    QVERIFY(j.MmoTexto->toPlainText().startsWith(QLatin1String("<!DOCTYPE doc [")));
    QVERIFY(j.MmoTexto->toPlainText().endsWith(QLatin1String("]>")));
    QCOMPARE(j.ListaAtributos->rowCount(), 0);

    // A file dropped on the window is loaded.
    const QString largado = escrever(dir, QStringLiteral("largado.xml"), "<largado/>");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(largado)});
    QDropEvent largar(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event is protected, so the call goes through a QObject reference, where event is
    // public. Virtual dispatch still reaches the window's own handler.
    static_cast<QObject &>(j).event(&largar);   // as the window system delivers it
    QCOMPARE(j.Ficheiro(), largado);
    QCOMPARE(j.MmoSource->toPlainText(), QStringLiteral("<largado/>"));

    // Without a DTD the four groups stay empty.
    modalseam::scriptAnswer(escrever(dir, QStringLiteral("a.xml"), "<a/>"));
    j.ToolButtonClick(1);
    j.ToolButtonClick(3);
    QCOMPARE(j.TrvDtd->topLevelItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(j.TrvDtd->topLevelItem(i)->childCount(), 0);
    j.FormHide();
    QCOMPARE(j.TrvDoc->topLevelItemCount(), 0);
}

void TstVisorXml::limites_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("recusa");
    const int MB = 1024 * 1024;
    // 17 MB / 11 rounds down to 1620526 comments of 11 bytes each, 17825786 bytes. That is under
    // 17 MB but over the 16 MB limit.
    QTest::newRow("17 MB de comentários antes da raiz")
        << QByteArray("<!-- c -->\n").repeated(17 * MB / 11) + "<a/>"
        << QStringLiteral("tem mais de 16 MB antes do primeiro elemento, quase tudo comentários. Um documento XML");
    QTest::newRow("DTD de mais de 1 MB")
        << "<!DOCTYPE a [" + QByteArray("<!ENTITY e \"x\">\n").repeated(MB / 16 + 1) + "]><a/>"
        << QStringLiteral("tem uma declaração de tipo de documento (DOCTYPE) com mais de 1024 kB");
    // The entity value's quote never closes, and 2 MB of spaces follow. Only the shared tail of
    // the message is expected here.
    QTest::newRow("DTD por fechar") << "<!DOCTYPE a [<!ENTITY e \"]>" + QByteArray(2 * MB, ' ')
                                    << QStringLiteral("com mais de 1024 kB");
}

// The viewer reads at most 16 MB before the root element and a DTD of at most 1 MB; the text and
// the tree say why they stop, naming the file.
void TstVisorXml::limites()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, recusa);
    QTemporaryDir dir;
    const QString f = escrever(dir, QStringLiteral("limite.xml"), xml);
    const ConteudoXml c = Carregar(f);
    // The message must begin with "O ficheiro ", the path and a space. The tree must give the same
    // message.
    QVERIFY2(c.erro.startsWith(QStringLiteral("O ficheiro ") + f + QLatin1Char(' ')), qPrintable(c.erro));
    QVERIFY2(c.erro.contains(recusa), qPrintable(c.erro));
    QCOMPARE(LerArvores(f).erro, c.erro);
}

// A DTD of nearly 1 MB of ID attributes of one element, which libxml2 checks one against the
// others as it keeps them, is listed whole and at once.
void TstVisorXml::dtdLongaSemCustoQuadratico()
{
    QByteArray dtd;
    int n = 0;
    // n counts the lines added, so the last attribute is at(n-1). Lines are added until the DTD
    // reaches LimiteDtd - 100 bytes.
    for (; dtd.size() < LimiteDtd - 100; ++n)
        dtd += "<!ATTLIST a at" + QByteArray::number(n) + " ID #IMPLIED>\n";
    QTemporaryDir dir;
    const QString f = escrever(dir, QStringLiteral("ids.xml"), "<!DOCTYPE a [\n" + dtd + "]>\n<a at1=\"x\"/>");
    const Arvores a = LerArvores(f);
    QVERIFY2(a.erro.isEmpty(), qPrintable(a.erro));
    QCOMPARE(a.dtd.elementos.size(), 1);
    QCOMPARE(a.dtd.elementos[0].atributos.size(), n);
    // Only the first two detail lines of the last attribute are compared.
    QCOMPARE(a.dtd.elementos[0].atributos.last().detalhe.mid(0, 2),
             (QStringList{QStringLiteral("Name     : at%1").arg(n - 1), QStringLiteral("Type     : ID")}));
    // The element's attribute at1 is kept in the document tree as a name=value pair.
    QCOMPARE(a.documento.back().objecto.Attributes, QStringList{QStringLiteral("at1=x")});
}

// 100 MB of comments inside the root element: the text and the tree are read within a fixed
// bound of memory, the tree keeping its first nodes.
void TstVisorXml::comentariosNaoFicamEmMemoria()
{
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("comentarios.xml"));
    {
        QFile ficheiro(f);
        QVERIFY(ficheiro.open(QIODevice::WriteOnly));
        ficheiro.write("<?xml version=\"1.0\"?>\n<a>");
        const QByteArray bloco = QByteArray("<!-- c -->\n").repeated(100000);
        for (int i = 0; i < 100; ++i)
            QVERIFY(ficheiro.write(bloco) == bloco.size());
        ficheiro.write("<b>fim</b></a>\n");
    }
    // The peak is reset just before both reads, so pico covers both.
    testsupport::resetPeakMemory();
    const ConteudoXml c = Carregar(f, dir.filePath(QStringLiteral("Contents.txt")));
    const Arvores a = LerArvores(f, 1000);
    const qint64 pico = testsupport::peakMemoryMB();
    QVERIFY2(c.erro.isEmpty(), qPrintable(c.erro));
    QFile trabalho(dir.filePath(QStringLiteral("Contents.txt")));
    QVERIFY(trabalho.open(QIODevice::ReadOnly));
    // The work file's last 14 bytes are the root's tail, with no newline after it, and none of the
    // comments appear in them.
    QVERIFY(trabalho.seek(trabalho.size() - 14));
    QCOMPARE(trabalho.readAll(), QByteArray("<b>fim</b></a>"));
    QVERIFY(a.erro.isEmpty());
    // With a bound of 1000, the root keeps 999 children and a third top node notes the cut.
    QCOMPARE(a.documento.size(), size_t(3));   // the declaration, a, the note of the cut
    QCOMPARE(a.documento[1].filhos.size(), size_t(999));
    // The 256 MB bound, less than the 110 MB file... the bound is checked only where peak memory
    // can be measured on the platform.
    if (testsupport::peakMemoryIsMeaningful())
        QVERIFY2(pico < 256, qPrintable(QString::number(pico)));
}

// The window reads on a thread of its own: its events go on meanwhile with its bar shown, and
// what it shows is what the reading gives.
void TstVisorXml::janelaLeForaDaSuaThread()
{
    AmbienteDM amb(false);
    QTemporaryDir dir;
    // 40 MB that take a while to read and little to show.
    const QString f = escrever(dir, QStringLiteral("grande.xml"),
                               "<?xml version=\"1.0\"?>\n<a><b x=\"1\">texto<!-- nota --></b>"
                                   + (QByteArray(99, ' ') + '\n').repeated(400 * 1024) + "<c/></a>");
    TFormImportarSaft j;
    int batidas = 0;
    bool barraVista = false, comandosParados = false;
    // The 5 ms timer fires only while the event loop runs, so ticks during CarregarFicheiro show
    // the window handled events while reading. Each tick records whether the bar was visible and
    // whether Abrir was disabled.
    QTimer relogio;
    relogio.setInterval(5);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        ++batidas;
        barraVista = barraVista || j.BarraLeitura->isVisibleTo(&j);
        comandosParados = comandosParados || !j.AccaoAbrir->isEnabled();
    });
    relogio.start();
    j.CarregarFicheiro(f);
    const int batidasAoCarregar = batidas;
    j.MostrarArvore();
    relogio.stop();
    QVERIFY2(batidasAoCarregar > 0, "a janela parou enquanto lia");
    // More ticks during MostrarArvore show that building the tree also lets events through.
    // Afterwards the bar is hidden and Abrir is enabled again.
    QVERIFY(batidas > batidasAoCarregar);
    QVERIFY(barraVista && comandosParados);
    QVERIFY(!j.BarraLeitura->isVisibleTo(&j) && j.AccaoAbrir->isEnabled());
    const ConteudoXml c = Carregar(f);
    // The window must show what direct calls to Carregar and LerArvores give for the same file.
    QCOMPARE(j.MmoContents->toPlainText(), c.processado);
    QCOMPARE(j.MmoSource->toPlainText(), c.original);
    const Arvores a = LerArvores(f);
    QCOMPARE(j.TrvDoc->topLevelItemCount(), int(a.documento.size()));
    QTreeWidgetItem *raiz = j.TrvDoc->topLevelItem(1);
    QCOMPARE(raiz->text(0), a.documento[1].texto);
    QCOMPARE(raiz->childCount(), int(a.documento[1].filhos.size()));
    // The root is top node 1, after the declaration. b's first child is its text and its second is
    // the comment, labelled "Comment".
    QCOMPARE(raiz->child(0)->child(1)->text(0), QStringLiteral("Comment"));
}

QTEST_MAIN(TstVisorXml)
#include "tst_visorxml.moc"
