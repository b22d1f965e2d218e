#include "interchange/validadorsaft.h"

#include "interchange/errosxml.h"
#include "platform/sys/codepage.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlschemastypes.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace validadorsaft {

namespace {

constexpr int MaximoMensagens = 200;

struct Recolha {
    QStringList problemas;
    int ignorados = 0;
    // A part read as a small file: its line n is the file's n + desvio; its lines up to
    // `ignorarAte` are the copied heading, which the rest's reading checks.
    qint64 desvio = 0;
    int ignorarAte = 0;
    xmlTextReaderPtr leitor = nullptr;
    bool lidoSemLeitor = false;   // read without a reader: the whole input is the parser's
    void juntar(const QString &texto)
    {
        if (problemas.size() < MaximoMensagens)
            problemas << texto;
        else
            ++ignorados;
    }
};

void erroEstruturado(void *dados, xmlErrorPtr e)
{
    auto *r = static_cast<Recolha *>(dados);
    if (!e || e->level < XML_ERR_ERROR || (e->line > 0 && e->line <= r->ignorarAte))
        return;
    if (r->problemas.size() >= MaximoMensagens) {
        ++r->ignorados;
        return;
    }
    const bool lidoTodo = r->leitor ? xmlTextReaderReadState(r->leitor) == XML_TEXTREADER_MODE_EOF : r->lidoSemLeitor;
    // A part's lines named inside the text are the file's too.
    xmlError erro = *e;
    if ((erro.code == XML_ERR_TAG_NAME_MISMATCH || erro.code == XML_ERR_TAG_NOT_FINISHED) && erro.int1 > 0)
        erro.int1 = int(erro.int1 + r->desvio);
    r->juntar(QStringLiteral("Linha %1 do ficheiro: %2.").arg(e->line + r->desvio).arg(errosxml::Descrever(erro, lidoTodo)));
}

bool igual(const xmlChar *a, const char *b)
{
    return a && std::strcmp(reinterpret_cast<const char *>(a), b) == 0;
}

QString texto(const QByteArray &v) { return QString::fromUtf8(v); }

// What an Account element holds, for the two rules libxml2 cannot check.
struct Conta {
    int linha = 0;
    QByteArray id, categoria;
    bool agrupamento = false, taxonomia = false;
    void verificar(Recolha &r) const
    {
        const bool gm = categoria == "GM";
        if (taxonomia != gm)
            r.juntar(QStringLiteral("Linha %1 do ficheiro: a conta %2 (%3) %4 TaxonomyCode.")
                         .arg(linha).arg(texto(id), texto(categoria), taxonomia ? QStringLiteral("tem") : QStringLiteral("não tem")));
        const bool semAgrupamento = categoria == "GR" || categoria == "AR";
        if (agrupamento == semAgrupamento)
            r.juntar(QStringLiteral("Linha %1 do ficheiro: a conta %2 (%3) %4 GroupingCode.")
                         .arg(linha).arg(texto(id), texto(categoria), agrupamento ? QStringLiteral("tem") : QStringLiteral("não tem")));
    }
};

// The schema without its identity constraints: libxml2 keeps every value they name until the
// file ends, so a year of a million lines would cost its size in memory. The reading below
// checks the same keys with the chart's memory only.
xmlSchemaPtr esquemaSemChaves(const QString &esquema)
{
    const QByteArray caminho = QFile::encodeName(esquema);
    xmlDocPtr doc = xmlReadFile(caminho.constData(), nullptr, XML_PARSE_NONET);
    if (!doc)
        return nullptr;
    std::function<void(xmlNodePtr)> podar = [&](xmlNodePtr n) {
        for (xmlNodePtr c = n->children; c;) {
            xmlNodePtr seguinte = c->next;
            if (c->type == XML_ELEMENT_NODE) {
                const char *nome = reinterpret_cast<const char *>(c->name);
                if (!strcmp(nome, "unique") || !strcmp(nome, "key") || !strcmp(nome, "keyref")) {
                    xmlUnlinkNode(c);
                    xmlFreeNode(c);
                } else {
                    podar(c);
                }
            }
            c = seguinte;
        }
    };
    podar(xmlDocGetRootElement(doc));
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewDocParserCtxt(doc);
    xmlSchemaPtr schema = pc ? xmlSchemaParse(pc) : nullptr;
    if (pc)
        xmlSchemaFreeParserCtxt(pc);
    xmlFreeDoc(doc);
    return schema;
}

} // namespace

// The schema's keys of the accounting part: unique accounts, customers, suppliers, journals and
// transactions; lines, groupings and transactions naming what exists. Transaction IDs are kept
// per journal and month while the months of a journal only grow, as the export writes them.
struct Chaves {
    QSet<QByteArray> contas, clientes, fornecedores, diarios, transacoes;
    QList<QPair<int, QByteArray>> agrupamentos;
    QByteArray mesTransacoes;
    bool guardarTodas = false;

    void unica(QSet<QByteArray> &conjunto, const QByteArray &v, const char *elemento, int linha, Recolha &r)
    {
        if (conjunto.contains(v))
            r.juntar(QStringLiteral("Linha %1 do ficheiro: %2 %3 repetido.").arg(linha).arg(QLatin1String(elemento), texto(v)));
        else
            conjunto.insert(v);
    }
    static void existe(const QSet<QByteArray> &conjunto, const QByteArray &v, const char *elemento, int linha, Recolha &r)
    {
        if (!conjunto.contains(v))
            r.juntar(QStringLiteral("Linha %1 do ficheiro: %2 %3 não existe.").arg(linha).arg(QLatin1String(elemento), texto(v)));
    }
    void transacao(const QByteArray &id, int linha, Recolha &r)
    {
        const QByteArray mes = id.left(7);
        if (!guardarTodas && mes != mesTransacoes) {
            if (mes < mesTransacoes)
                guardarTodas = true;
            else
                transacoes.clear();
            mesTransacoes = mes;
        }
        unica(transacoes, id, "TransactionID", linha, r);
    }
    void novoDiario()
    {
        transacoes.clear();
        mesTransacoes.clear();
        guardarTodas = false;
    }
};

namespace {

const QSet<QByteArray> &conjuntoDe(const Chaves &c, int conjunto)
{
    return conjunto == 0 ? c.contas : conjunto == 1 ? c.clientes : c.fornecedores;
}

// The thread's handler, not the reader's: once the schema is plugged into the parser, the
// reader's handler no longer receives the parser's errors.
struct GuardaErros {
    void *antigoContexto = xmlStructuredErrorContext;
    xmlStructuredErrorFunc antigo = xmlStructuredError;
    explicit GuardaErros(Recolha &r) { xmlSetStructuredErrorFunc(&r, erroEstruturado); }
    ~GuardaErros() { xmlSetStructuredErrorFunc(antigoContexto, antigo); }
    GuardaErros(const GuardaErros &) = delete;
    GuardaErros &operator=(const GuardaErros &) = delete;
};

// The reading itself, whatever the reader reads from. `chaves` gathers the keys met; a part
// checks the accounts and parties it names against `mestres`, which the rest's reading gathered.
// A part hands its transaction IDs to `transacoes` and the accounts and parties it names (0, 1, 2
// as in `conjuntoDe`) to `referencias` instead of checking them.
using Adiada = std::function<void(int, const char *, QByteArray, int, int)>;
QStringList ler(xmlTextReaderPtr r, xmlSchemaPtr schema, const QString &ficheiro, const QString &esquema, int *total,
                Chaves &chaves, Recolha &recolha, const Chaves *mestres = nullptr,
                const std::function<void()> &aoFimDosMestres = {},
                const std::function<void(QByteArray, int, int)> &transacoes = {}, const Adiada &referencias = {})
{
    recolha.leitor = r;
    GuardaErros guardaErros(recolha);
    if (xmlTextReaderSetSchema(r, schema) != 0)
        return {QStringLiteral("Não foi possível aplicar o esquema %1.").arg(esquema)};
    const Chaves &conhecidas = mestres ? *mestres : chaves;
    const bool parte = mestres != nullptr;

    Conta conta;
    bool naConta = false;
    const xmlChar *elemento = nullptr;   // names live in the reader's dictionary
    std::vector<const xmlChar *> abertos;   // the open elements
    // The node's own line: the parser's runs ahead by as much as it has read.
    const auto linhaLocal = [&] {
        const xmlNodePtr n = xmlTextReaderCurrentNode(r);
        const long l = n ? xmlGetLineNo(n) : -1;
        return l > 0 ? int(l) : xmlTextReaderGetParserLineNumber(r);
    };
    const auto linha = [&] { return int(linhaLocal() + recolha.desvio); };
    int rc;
    while ((rc = xmlTextReaderRead(r)) == 1) {
        const int tipo = xmlTextReaderNodeType(r);
        if (tipo == XML_READER_TYPE_ELEMENT) {
            elemento = xmlTextReaderConstLocalName(r);
            const int profundidade = xmlTextReaderDepth(r);
            abertos.resize(size_t(profundidade));
            if (!xmlTextReaderIsEmptyElement(r))
                abertos.push_back(elemento);
            if (profundidade == 2 && igual(elemento, "Journal"))
                chaves.novoDiario();
            if (profundidade == 3 && igual(elemento, "Account")) {
                conta = Conta{};
                conta.linha = linha();
                naConta = true;
            } else if (naConta && igual(elemento, "GroupingCode")) {
                conta.agrupamento = true;
            } else if (naConta && igual(elemento, "TaxonomyCode")) {
                conta.taxonomia = true;
            }
        } else if (tipo == XML_READER_TYPE_TEXT && abertos.size() >= 2) {
            if (parte && linhaLocal() <= recolha.ignorarAte)
                continue;
            const xmlChar *pai = abertos[abertos.size() - 2];
            const auto valor = [&] { return QByteArray(reinterpret_cast<const char *>(xmlTextReaderConstValue(r))); };
            const auto existe = [&](int conjunto, const char *nome) {
                if (referencias)
                    referencias(conjunto, nome, valor(), linha(), int(recolha.problemas.size()));
                else
                    Chaves::existe(conjuntoDe(conhecidas, conjunto), valor(), nome, linha(), recolha);
            };
            if (naConta && igual(elemento, "AccountID")) {
                conta.id = valor();
                chaves.unica(chaves.contas, conta.id, "AccountID", linha(), recolha);
            } else if (naConta && igual(elemento, "GroupingCategory")) {
                conta.categoria = valor();
            } else if (naConta && igual(elemento, "GroupingCode")) {
                chaves.agrupamentos << qMakePair(linha(), valor());
            } else if (igual(pai, "Customer") && igual(elemento, "CustomerID")) {
                chaves.unica(chaves.clientes, valor(), "CustomerID", linha(), recolha);
            } else if (igual(pai, "Supplier") && igual(elemento, "SupplierID")) {
                chaves.unica(chaves.fornecedores, valor(), "SupplierID", linha(), recolha);
            } else if (igual(pai, "Journal") && igual(elemento, "JournalID")) {
                chaves.unica(chaves.diarios, valor(), "JournalID", linha(), recolha);
            } else if (igual(pai, "Transaction")) {
                if (igual(elemento, "TransactionID") && transacoes)
                    transacoes(valor(), linha(), int(recolha.problemas.size()));
                else if (igual(elemento, "TransactionID"))
                    chaves.transacao(valor(), linha(), recolha);
                else if (igual(elemento, "CustomerID"))
                    existe(1, "CustomerID");
                else if (igual(elemento, "SupplierID"))
                    existe(2, "SupplierID");
            } else if ((igual(pai, "DebitLine") || igual(pai, "CreditLine")) && igual(elemento, "AccountID")) {
                existe(0, "AccountID");
            }
        } else if (tipo == XML_READER_TYPE_END_ELEMENT) {
            const xmlChar *fim = xmlTextReaderConstLocalName(r);
            if (naConta && igual(fim, "Account")) {
                conta.verificar(recolha);
                naConta = false;
            } else if (aoFimDosMestres && xmlTextReaderDepth(r) == 1 && igual(fim, "MasterFiles")) {
                aoFimDosMestres();
            }
        }
    }
    for (const auto &[n, codigo] : std::as_const(chaves.agrupamentos))
        chaves.existe(chaves.contas, codigo, "GroupingCode", n, recolha);
    if (rc != 0 && recolha.problemas.isEmpty())
        recolha.juntar(QStringLiteral("O ficheiro %1 não é XML bem formado.").arg(ficheiro));
    if (rc == 0 && xmlTextReaderIsValid(r) != 1 && recolha.problemas.isEmpty() && !parte)
        recolha.juntar(QStringLiteral("O ficheiro %1 não cumpre o esquema.").arg(ficheiro));
    if (total)
        *total = int(recolha.problemas.size()) + recolha.ignorados;
    if (recolha.ignorados)
        recolha.problemas << QStringLiteral("... e mais %1 problemas.").arg(recolha.ignorados);
    return recolha.problemas;
}

// A part's reading with the parser's events alone: the reader's tree of every node cost as much as
// the schema's check. What `ler` checks of a part: the journal's ID, the transactions' IDs and
// the accounts and parties they name, handed over.
struct EventosParte {
    xmlParserCtxtPtr ctxt = nullptr;
    Recolha *recolha = nullptr;
    Chaves *chaves = nullptr;
    const std::function<void(QByteArray, int, int)> *transacoes = nullptr;
    const Adiada *referencias = nullptr;
    std::vector<const xmlChar *> abertos;   // names in the parser's dictionary
    QByteArray texto;
    int linhaTexto = 0;

    static EventosParte &de(void *c) { return *static_cast<EventosParte *>(c); }
    static void inicio(void *c, const xmlChar *nome, const xmlChar *, const xmlChar *, int, const xmlChar **, int, int,
                       const xmlChar **)
    {
        EventosParte &e = de(c);
        e.abertos.push_back(nome);
        e.texto.clear();
        if (e.abertos.size() == 3 && igual(nome, "Journal"))
            e.chaves->novoDiario();
    }
    static void caracteres(void *c, const xmlChar *ch, int n)
    {
        EventosParte &e = de(c);
        if (e.texto.isEmpty())
            e.linhaTexto = xmlSAX2GetLineNumber(e.ctxt);
        e.texto.append(reinterpret_cast<const char *>(ch), n);
    }
    static void fim(void *c, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        EventosParte &e = de(c);
        // As the reader, text of blanks alone is no text.
        const bool branco = std::all_of(e.texto.cbegin(), e.texto.cend(), [](char x) { return x == ' ' || x == '\t' || x == '\n' || x == '\r'; });
        if (!branco && e.abertos.size() >= 2 && e.linhaTexto > e.recolha->ignorarAte)
            e.valor(e.abertos.back(), e.abertos[e.abertos.size() - 2]);
        e.texto.clear();
        if (!e.abertos.empty())
            e.abertos.pop_back();
    }
    void valor(const xmlChar *elemento, const xmlChar *pai)
    {
        const int linha = int(linhaTexto + recolha->desvio);
        const int posicao = int(recolha->problemas.size());
        if (igual(pai, "Journal") && igual(elemento, "JournalID"))
            chaves->unica(chaves->diarios, texto, "JournalID", linha, *recolha);
        else if (igual(pai, "Transaction") && igual(elemento, "TransactionID"))
            (*transacoes)(texto, linha, posicao);
        else if (igual(pai, "Transaction") && igual(elemento, "CustomerID"))
            (*referencias)(1, "CustomerID", texto, linha, posicao);
        else if (igual(pai, "Transaction") && igual(elemento, "SupplierID"))
            (*referencias)(2, "SupplierID", texto, linha, posicao);
        else if ((igual(pai, "DebitLine") || igual(pai, "CreditLine")) && igual(elemento, "AccountID"))
            (*referencias)(0, "AccountID", texto, linha, posicao);
    }
};

int localizar(void *contexto, const char **ficheiro, unsigned long *linha)
{
    const auto *ctxt = static_cast<xmlParserCtxtPtr>(contexto);
    if (!ctxt->input)
        return -1;
    if (ficheiro)
        *ficheiro = ctxt->input->filename;
    if (linha)
        *linha = static_cast<unsigned long>(ctxt->input->line);
    return 0;
}

// A part goes to the parser in UTF-8, its own encoding, declared so: libxml2 otherwise converts
// every byte of a windows-1252 file through iconv, a tenth of the reading. The lines stay as they
// are. Not when the part has a byte windows-1252 leaves undefined, which the parser must meet as
// written.
constexpr char Declaracao[] = "<?xml version=\"1.0\" encoding=\"windows-1252\" ?>";
constexpr char DeclaracaoUtf8[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

const codepage::Tabela &windows1252()
{
    static const codepage::Tabela t("WINDOWS-1252");
    return t;
}

bool emUtf8(const QByteArray &parte)
{
    const auto &t = windows1252();
    return parte.startsWith(Declaracao)
        && std::none_of(parte.cbegin(), parte.cend(), [&t](char c) {
               return t[static_cast<unsigned char>(c)] == QChar::ReplacementCharacter;
           });
}

// The bytes from `p` to `fim`, in UTF-8 at the end of `r`.
void juntarUtf8(QByteArray &r, const char *p, const char *const fim)
{
    const auto &t = windows1252();
    while (p < fim) {
        const char *q = p;
        while (q < fim && static_cast<unsigned char>(*q) < 0x80)
            ++q;
        r.append(p, q - p);
        if (q == fim)
            break;
        const auto b = static_cast<unsigned char>(*q);
        const char16_t c = t[b];
        if (c < 0x800) {
            r.append(char(0xC0 | (c >> 6)));
            r.append(char(0x80 | (c & 0x3F)));
        } else {
            r.append(char(0xE0 | (c >> 12)));
            r.append(char(0x80 | ((c >> 6) & 0x3F)));
            r.append(char(0x80 | (c & 0x3F)));
        }
        p = q + 1;
    }
}

QStringList lerParte(const QByteArray &bytes, const QByteArray &nome, xmlSchemaPtr schema, const QString &ficheiro,
                     const QString &esquema, int *total, Recolha &recolha,
                     const std::function<void(QByteArray, int, int)> &transacoes, const Adiada &referencias)
{
    // Pushed a piece at a time, as the reader does: the parser then holds a piece, not a copy of
    // the whole part.
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nome.constData()),
                                                                      xmlFreeParserCtxt);
    if (!ctxt || !ctxt->sax)
        return {QStringLiteral("Não foi possível ler o ficheiro %1.").arg(ficheiro)};
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_BIG_LINES);
    Chaves chaves;
    EventosParte eventos;
    eventos.ctxt = ctxt.get();
    eventos.recolha = &recolha;
    eventos.chaves = &chaves;
    eventos.transacoes = &transacoes;
    eventos.referencias = &referencias;
    std::memset(ctxt->sax, 0, sizeof(xmlSAXHandler));
    ctxt->sax->initialized = XML_SAX2_MAGIC;
    ctxt->sax->startElementNs = EventosParte::inicio;
    ctxt->sax->endElementNs = EventosParte::fim;
    ctxt->sax->characters = EventosParte::caracteres;
    ctxt->sax->cdataBlock = [](void *, const xmlChar *, int) {};   // as the reader, CDATA is no text
    ctxt->userData = &eventos;
    GuardaErros guardaErros(recolha);
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validacao(xmlSchemaNewValidCtxt(schema),
                                                                                    xmlSchemaFreeValidCtxt);
    xmlSchemaSAXPlugPtr ligacao = validacao ? xmlSchemaSAXPlug(validacao.get(), &ctxt->sax, &ctxt->userData) : nullptr;
    if (!ligacao)
        return {QStringLiteral("Não foi possível aplicar o esquema %1.").arg(esquema)};
    xmlSchemaValidateSetLocator(validacao.get(), localizar, ctxt.get());
    constexpr qsizetype Pedaco = 64 << 10;
    const bool utf8 = emUtf8(bytes);
    QByteArray pedaco;
    for (qsizetype de = 0; de < bytes.size();) {
        const qsizetype ate = std::min(bytes.size(), de + Pedaco);
        const char *p = bytes.constData() + de;
        if (utf8) {
            pedaco.clear();
            if (de == 0) {
                pedaco.append(DeclaracaoUtf8);
                p += sizeof Declaracao - 1;
            }
            juntarUtf8(pedaco, p, bytes.constData() + ate);
        } else {
            pedaco = QByteArray::fromRawData(p, ate - de);
        }
        // Whatever the parser finds at the very end is found with the whole part read.
        recolha.lidoSemLeitor = ate == bytes.size();
        if (xmlParseChunk(ctxt.get(), pedaco.constData(), int(pedaco.size()), recolha.lidoSemLeitor ? 1 : 0) != 0
            && !ctxt->wellFormed)
            break;
        de = ate;
    }
    xmlSchemaSAXUnplug(ligacao);
    if (!ctxt->wellFormed && recolha.problemas.isEmpty())
        recolha.juntar(QStringLiteral("O ficheiro %1 não é XML bem formado.").arg(ficheiro));
    if (total)
        *total = int(recolha.problemas.size()) + recolha.ignorados;
    if (recolha.ignorados)
        recolha.problemas << QStringLiteral("... e mais %1 problemas.").arg(recolha.ignorados);
    return recolha.problemas;
}

int lerPedaco(void *contexto, char *destino, int tamanho)
{
    return static_cast<ValidacaoEmCurso *>(contexto)->Ler(destino, tamanho);
}

constexpr size_t PedacosEmEspera = 4;
// The transactions of one part, and how many parts wait for a free thread.
constexpr qsizetype TamanhoParte = 2 << 20;
constexpr size_t PartesEmEspera = 4;

int leiturasDePartes()
{
    // The writer and the dividing thread take a core between them.
    return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 6);
}

} // namespace

QStringList validar(const QString &ficheiro, const QString &esquema, int *total)
{
    if (total)
        *total = 1;   // for the early returns: the file could not be checked
    xmlSchemaPtr schema = esquemaSemChaves(esquema);
    if (!schema)
        return {QStringLiteral("Não foi possível ler o esquema %1.").arg(esquema)};
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> guardaEsquema(schema, xmlSchemaFree);

    const QByteArray caminho = QFile::encodeName(ficheiro);
    std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> r(
        xmlReaderForFile(caminho.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_BIG_LINES), xmlFreeTextReader);
    if (!r)
        return {QStringLiteral("Não foi possível ler o ficheiro %1.").arg(ficheiro)};
    Chaves chaves;
    Recolha recolha;
    return ler(r.get(), schema, ficheiro, esquema, total, chaves, recolha);
}

ValidacaoEmCurso::ValidacaoEmCurso(const QString &ficheiro, const QString &esquema)
    : ficheiro_(ficheiro), esquema_(esquema), mestres_(std::make_unique<Chaves>()), transacoes_(std::make_unique<Chaves>())
{
    xmlInitParser();   // once, before any other thread parses
    // The schema's built-in types are set up at the first schema read, unguarded: two threads
    // reading their first schemas at once may lose some ("xs:decimal does not resolve").
    xmlSchemaInitTypes();
    leitura_ = std::thread([this] { correr(); });
    divisao_ = std::thread([this] { correrDivisao(); });
    for (int i = leiturasDePartes(); i > 0; --i)
        leiturasPartes_.emplace_back([this] { correrPartes(); });
}

ValidacaoEmCurso::~ValidacaoEmCurso()
{
    esperarLeituras(abandonada_);
}

void ValidacaoEmCurso::esperarLeituras(bool &sinal)
{
    {
        std::lock_guard<std::mutex> l(m_);
        sinal = true;
    }
    mudou_.notify_all();
    if (divisao_.joinable())
        divisao_.join();
    if (leitura_.joinable())
        leitura_.join();
    for (std::thread &t : leiturasPartes_)
        if (t.joinable())
            t.join();
}

void ValidacaoEmCurso::Juntar(const QByteArray &bytes)
{
    {
        std::unique_lock<std::mutex> l(m_);
        mudou_.wait(l, [&] { return porDividir_.size() < PedacosEmEspera || abandonada_; });
        if (abandonada_)
            return;
        porDividir_.push_back(bytes);
    }
    mudou_.notify_all();
}

void ValidacaoEmCurso::correrDivisao()
{
    for (;;) {
        QByteArray bytes;
        {
            std::unique_lock<std::mutex> l(m_);
            mudou_.wait(l, [&] { return !porDividir_.empty() || semMaisBytes_ || abandonada_; });
            if (abandonada_)
                return;
            if (porDividir_.empty())
                break;
            bytes = std::move(porDividir_.front());
            porDividir_.pop_front();
        }
        mudou_.notify_all();
        dividir(bytes);
    }
    entregarParte();
    if (!principalFechado_)
        fecharPrincipal();
}

void ValidacaoEmCurso::dividir(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const char *const fim = p + bytes.size();
    while (p < fim) {
        if (zona_ == Zona::Transacao) {
            // Most of the file: a transaction's lines go to the part in one piece.
            const char *q = p;
            bool fechou = false;
            while (q < fim && !fechou) {
                const char *nl = static_cast<const char *>(std::memchr(q, '\n', size_t(fim - q)));
                const char *depois = nl ? nl + 1 : fim;
                ++linhas_;
                fechou = QByteArrayView(q, depois - q) == QByteArrayView("      </Transaction>\r\n");
                q = depois;
            }
            parte_.append(p, q - p);
            p = q;
            if (fechou) {
                zona_ = Zona::Diario;
                if (parte_.size() >= TamanhoParte)
                    entregarParte();
            }
            continue;
        }
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(fim - p)));
        const char *depois = nl ? nl + 1 : fim;
        linha(p, depois - p);
        p = depois;
    }
    if (principal_.size() >= TamanhoParte)
        entregarPrincipal();
}

// The file's lines as the writer lays them out: one tag per line, "    <Journal>" and
// "      <Transaction>" at their levels. The rest's reading ends before the first journal (so that
// it never waits for the journal to finish); each journal's heading goes with its parts.
void ValidacaoEmCurso::linha(const char *inicio, qsizetype tamanho)
{
    const QByteArrayView l(inicio, tamanho);
    ++linhas_;
    switch (zona_) {
    case Zona::Fora:
        if (l == QByteArrayView("    <Journal>\r\n")) {
            if (!principalFechado_) {
                principal_.append("  </GeneralLedgerEntries>\r\n</AuditFile>\r\n");
                fecharPrincipal();
            }
            zona_ = Zona::Diario;
            diario_ = l.toByteArray();
            primeiraDoDiario_ = true;
            diarioComTransacoes_ = false;
        } else if (!principalFechado_) {
            principal_.append(l);
            if (!cabecalhoCompleto_) {
                cabecalho_.append(l);
                cabecalhoCompleto_ = l == QByteArrayView("  </Header>\r\n");
            }
        }
        break;
    case Zona::Diario:
        if (l == QByteArrayView("      <Transaction>\r\n")) {
            zona_ = Zona::Transacao;
            diarioComTransacoes_ = true;
            if (parte_.isEmpty())
                linhaParte_ = linhas_;
            parte_.append(l);
        } else if (l == QByteArrayView("    </Journal>\r\n")) {
            entregarParte();
            zona_ = Zona::Fora;
        } else if (!diarioComTransacoes_) {
            diario_.append(l);
        }
        break;
    case Zona::Transacao:   // read by Juntar a transaction at a time
        break;
    }
}

void ValidacaoEmCurso::fecharPrincipal()
{
    entregarPrincipal();
    principalFechado_ = true;
    {
        std::lock_guard<std::mutex> l(m_);
        fim_ = true;
    }
    mudou_.notify_all();
}

void ValidacaoEmCurso::entregarPrincipal()
{
    if (principal_.isEmpty())
        return;
    std::unique_lock<std::mutex> l(m_);
    mudou_.wait(l, [&] { return pedacos_.size() < PedacosEmEspera || terminou_ || abandonada_; });
    if (!terminou_ && !abandonada_)
        pedacos_.push_back(principal_);
    principal_ = QByteArray();
    l.unlock();
    mudou_.notify_all();
}

void ValidacaoEmCurso::entregarParte()
{
    if (parte_.isEmpty())
        return;
    // A small file: the header as written, no master files, the journal's heading, the part.
    QByteArray b;
    b.reserve(cabecalho_.size() + diario_.size() + parte_.size() + 512);
    b.append(cabecalho_);
    b.append("  <MasterFiles>\r\n  </MasterFiles>\r\n  <GeneralLedgerEntries>\r\n"
             "    <NumberOfEntries>0</NumberOfEntries>\r\n    <TotalDebit>0.00</TotalDebit>\r\n"
             "    <TotalCredit>0.00</TotalCredit>\r\n");
    const int antesDoDiario = int(b.count('\n'));
    b.append(diario_);
    const int cabeca = int(b.count('\n'));
    b.append(parte_);
    b.append("    </Journal>\r\n  </GeneralLedgerEntries>\r\n</AuditFile>\r\n");
    parte_ = QByteArray();
    // The heading is checked with the journal's first part, where it stands right before it.
    const int ignorar = primeiraDoDiario_ ? antesDoDiario : cabeca;
    const bool primeira = primeiraDoDiario_;
    primeiraDoDiario_ = false;
    std::unique_lock<std::mutex> l(m_);
    mudou_.wait(l, [&] { return porLer_.size() < PartesEmEspera || abandonada_; });
    if (abandonada_)
        return;
    Parte parte;
    parte.bytes = std::move(b);
    parte.cabeca = cabeca;
    parte.ignorar = ignorar;
    parte.linha = linhaParte_;
    parte.primeiraDoDiario = primeira;
    partes_.push_back(std::move(parte));
    porLer_.push_back(&partes_.back());
    l.unlock();
    mudou_.notify_all();
}

int ValidacaoEmCurso::Ler(char *destino, int tamanho)
{
    std::unique_lock<std::mutex> l(m_);
    mudou_.wait(l, [&] { return !pedacos_.empty() || fim_ || abandonada_; });
    if (abandonada_)
        return -1;
    if (pedacos_.empty())
        return 0;
    const QByteArray &p = pedacos_.front();
    const int n = int(std::min<qsizetype>(tamanho, p.size() - lidos_));
    std::memcpy(destino, p.constData() + lidos_, size_t(n));
    lidos_ += n;
    if (lidos_ == p.size()) {
        pedacos_.pop_front();
        lidos_ = 0;
        l.unlock();
        mudou_.notify_all();
    }
    return n;
}

void ValidacaoEmCurso::correr()
{
    int total = 1;
    QStringList resultado;
    if (xmlSchemaPtr schema = esquemaSemChaves(esquema_); !schema) {
        resultado = {QStringLiteral("Não foi possível ler o esquema %1.").arg(esquema_)};
    } else {
        std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> guardaEsquema(schema, xmlSchemaFree);
        const QByteArray nome = QFile::encodeName(ficheiro_);
        std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> r(
            xmlReaderForIO(lerPedaco, nullptr, this, nome.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_BIG_LINES),
            xmlFreeTextReader);
        Recolha recolha;
        if (!r)
            resultado = {QStringLiteral("Não foi possível ler o ficheiro %1.").arg(ficheiro_)};
        else
            resultado = ler(r.get(), schema, ficheiro_, esquema_, &total, *mestres_, recolha, nullptr, [this] {
                {
                    std::lock_guard<std::mutex> l(m_);
                    mestresProntos_ = true;
                }
                mudou_.notify_all();
            });
    }
    {
        std::lock_guard<std::mutex> l(m_);
        resultado_ = std::move(resultado);
        total_ = total;
        terminou_ = true;
        mestresProntos_ = true;   // when the file never got past them, the parts check against what there is
        pedacos_.clear();
    }
    mudou_.notify_all();
}

void ValidacaoEmCurso::correrPartes()
{
    xmlSchemaPtr schema = esquemaSemChaves(esquema_);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> guardaEsquema(schema, xmlSchemaFree);
    const QByteArray nome = QFile::encodeName(ficheiro_);
    for (;;) {
        Parte *parte = nullptr;
        bool mestresLidos = false;
        {
            std::unique_lock<std::mutex> l(m_);
            mudou_.wait(l, [&] { return abandonada_ || !porLer_.empty() || semMaisPartes_; });
            if (abandonada_ || porLer_.empty())
                return;
            parte = porLer_.front();
            porLer_.pop_front();
            mestresLidos = mestresProntos_;
        }
        mudou_.notify_all();
        Recolha recolha;
        recolha.desvio = parte->linha - parte->cabeca - 1;
        recolha.ignorarAte = parte->ignorar;
        int total = 1;
        QStringList problemas;
        if (!schema) {
            problemas = {QStringLiteral("Não foi possível ler o esquema %1.").arg(esquema_)};
        } else {
            int ordem = 0;
            const auto transacao = [parte, &ordem](QByteArray id, int linha, int posicao) {
                parte->transacoes.push_back(Transacao{std::move(id), linha, posicao, ordem++});
            };
            // Checked at once when the master files were read before the part (most parts): kept
            // aside, a reference a line costs the memory a line.
            const auto referencia = [&](int conjunto, const char *elemento, QByteArray valor, int linha, int posicao) {
                if (mestresLidos)
                    Chaves::existe(conjuntoDe(*mestres_, conjunto), valor, elemento, linha, recolha);
                else
                    parte->referencias.push_back(Referencia{conjunto, elemento, std::move(valor), linha, posicao, ordem++});
            };
            problemas = lerParte(parte->bytes, nome, schema, ficheiro_, esquema_, &total, recolha, transacao, referencia);
        }
        {
            // The accounts and parties of the master files, whether more parts come or not.
            std::unique_lock<std::mutex> l(m_);
            mudou_.wait(l, [&] { return abandonada_ || mestresProntos_; });
            if (abandonada_)
                return;
        }
        verificarReferencias(*parte, problemas, total);
        std::lock_guard<std::mutex> l(m_);
        parte->problemas = std::move(problemas);
        parte->total = total;
        parte->bytes = QByteArray();
        parte->lida = true;
        verificarTransacoes();
    }
}

void ValidacaoEmCurso::verificarReferencias(Parte &parte, QStringList &problemas, int &total) const
{
    // Told where the whole file's reading tells them: after the problems of the lines before.
    std::vector<int> juntas;   // the order of the references told in the list
    for (const Referencia &ref : parte.referencias) {
        Recolha falta;
        Chaves::existe(conjuntoDe(*mestres_, ref.conjunto), ref.valor, ref.elemento, ref.linha, falta);
        if (falta.problemas.isEmpty())
            continue;
        ++total;
        const qsizetype onde = ref.posicao + qsizetype(juntas.size());
        if (onde <= problemas.size() && onde < MaximoMensagens) {
            problemas.insert(onde, falta.problemas.front());
            juntas.push_back(ref.ordem);
        }
    }
    parte.referencias = {};
    // The transactions' places among the problems move with those told before them.
    auto j = juntas.cbegin();
    for (Transacao &t : parte.transacoes) {
        while (j != juntas.cend() && *j < t.ordem)
            ++j;
        t.posicao += int(j - juntas.cbegin());
    }
}

void ValidacaoEmCurso::verificarTransacoes()
{
    for (; verificadas_ < partes_.size() && partes_[verificadas_].lida; ++verificadas_) {
        Parte &p = partes_[verificadas_];
        if (p.primeiraDoDiario)
            transacoes_->novoDiario();
        // A repeated ID is told where the whole file's reading tells it: among the part's
        // problems, after those of the lines before it.
        int juntos = 0;
        for (const Transacao &t : p.transacoes) {
            Recolha repetida;
            transacoes_->transacao(t.id, t.linha, repetida);
            for (const QString &texto : std::as_const(repetida.problemas)) {
                ++p.total;
                const qsizetype onde = t.posicao + juntos;
                if (onde <= p.problemas.size() && onde < MaximoMensagens) {
                    p.problemas.insert(onde, texto);
                    ++juntos;
                }
            }
        }
        p.transacoes = {};
    }
}

QStringList ValidacaoEmCurso::Concluir(int *total)
{
    {
        std::lock_guard<std::mutex> l(m_);
        semMaisBytes_ = true;
    }
    mudou_.notify_all();
    if (divisao_.joinable())
        divisao_.join();
    esperarLeituras(semMaisPartes_);
    // The rest's problems, then each part's, within the one limit of texts.
    Recolha todas;
    int soma = total_;
    const auto juntar = [&](const QStringList &problemas) {
        for (const QString &p : problemas)
            if (!p.startsWith(QLatin1String("... e mais ")))
                todas.juntar(p);
    };
    juntar(resultado_);
    for (const Parte &p : partes_) {
        soma += p.total;
        juntar(p.problemas);
    }
    todas.ignorados = soma - int(todas.problemas.size());
    if (total)
        *total = soma;
    if (todas.ignorados > 0)
        todas.problemas << QStringLiteral("... e mais %1 problemas.").arg(todas.ignorados);
    return todas.problemas;
}

} // namespace validadorsaft
