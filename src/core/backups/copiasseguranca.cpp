#include "core/backups/copiasseguranca.h"
#include "platform/db/dberror.h"
#include "platform/db/presencelock.h"
#include "platform/db/db.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <future>
#include <system_error>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {

using Resultado = CopiasSeguranca::Resultado;

Resultado falha(const QString &m) { return {false, m}; }

QString n3(int v) { return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')); }
QString n4(int v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }

// Data and the folder entry reach the disk before a rename makes them count.
bool sincronizar(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool renomearPorCima(const QString &de, const QString &para)
{
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) != 0)
        return false;
    sincronizar(QFileInfo(para).absolutePath());
    return true;
}

void apagarComLock(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".lck"));
}

// What the system said, in words a user can act on.
QString razaoSistema(int e)
{
    switch (e) {
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EDQUOT:
        return QStringLiteral("a quota de disco do utilizador está esgotada");
    case EACCES:
    case EPERM:
        return QStringLiteral("não há permissão de acesso");
    case EROFS:
        return QStringLiteral("o disco só permite leitura");
    case EIO:
        return QStringLiteral("erro de leitura ou escrita no disco");
    case ENOENT:
        return QStringLiteral("o ficheiro ou a pasta não existe");
    case EISDIR:
        return QStringLiteral("existe uma pasta com esse nome");
    case ENOTDIR:
        return QStringLiteral("parte do caminho não é uma pasta");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há demasiados ficheiros abertos");
    case ENOMEM:
        return QStringLiteral("falta de memória");
    default:
        return QStringLiteral("erro do sistema n.º %1").arg(e);
    }
}

// libzip's reason, never its English text.
QString razaoZip(const zip_error_t *e)
{
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
        return razaoSistema(zip_error_code_system(e));
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_CRC:
        return QStringLiteral("o conteúdo não confere com o seu código de verificação (CRC)");
    case ZIP_ER_NOZIP:
        return QStringLiteral("não é um arquivo ZIP");
    case ZIP_ER_INCONS:
        return QStringLiteral("o arquivo ZIP está inconsistente");
    case ZIP_ER_EOF:
        return QStringLiteral("o arquivo termina antes do esperado");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("os dados comprimidos estão danificados");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("usa uma compressão desconhecida");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("está cifrado");
    case ZIP_ER_MEMORY:
        return QStringLiteral("falta de memória");
    case ZIP_ER_READ:
        return QStringLiteral("erro de leitura");
    case ZIP_ER_WRITE:
        return QStringLiteral("erro de escrita");
    case ZIP_ER_SEEK:
        return QStringLiteral("erro ao posicionar no ficheiro");
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("não foi possível abrir o ficheiro");
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        return QStringLiteral("não foi possível mudar o nome do ficheiro");
    case ZIP_ER_CANCELLED:
        return QStringLiteral("operação interrompida");
    default:
        return QStringLiteral("erro n.º %1 do arquivo ZIP").arg(zip_error_code_zip(e));
    }
}

QString erroZip(zip_t *za) { return razaoZip(zip_get_error(za)); }
QString erroZip(zip_file_t *zf) { return razaoZip(zip_file_get_error(zf)); }
QString erroZip(int codigo)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString r = razaoZip(&e);
    zip_error_fini(&e);
    return r;
}

// libzip writes an archive through "<name>.XXXXXX" beside it; a copy killed meanwhile leaves
// that behind, and only the copy of the same archive may take it away.
void apagarRestosDeCopias(const QString &tmp)
{
    const QFileInfo fi(tmp);
    const QRegularExpression resto(QLatin1Char('^') + QRegularExpression::escape(fi.fileName())
                                   + QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDir pasta(fi.absolutePath());
    for (const QString &n : pasta.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (resto.match(n).hasMatch())
            QFile::remove(pasta.filePath(n));
}

quint32 be(const char *p, int n)
{
    quint32 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

const QByteArray MagiaSqlite("SQLite format 3", 16);

// What a database file's first 100 bytes say of its shape.
struct Cabecalho {
    quint32 pagina = 0;    // page size
    quint32 paginas = 0;   // page count
    quint32 util = 0;      // bytes of each page the engine uses
    qint64 tamanho() const { return qint64(pagina) * paginas; }
};

// The header of an SQLite file, or the reason it is none the engine could have written: page
// size, page count kept up to date, file format, free-list and encoding as the engine writes them.
QString lerCabecalho(const QByteArray &inicio, Cabecalho &c)
{
    if (inicio.size() < 100 || !inicio.startsWith(MagiaSqlite))
        return QStringLiteral("não é uma base de dados deste programa");
    const char *h = inicio.constData();
    const auto u8 = [h](int i) { return quint8(h[i]); };
    c.pagina = be(h + 16, 2) == 1 ? 65536 : be(h + 16, 2);
    c.paginas = be(h + 28, 4);
    if (c.pagina < 512 || c.pagina > 65536 || (c.pagina & (c.pagina - 1)) != 0)
        return QStringLiteral("o tamanho das suas páginas é inválido");
    if (c.paginas == 0 || be(h + 24, 4) != be(h + 92, 4))
        return QStringLiteral("o número das suas páginas não está registado");
    c.util = c.pagina - u8(20);
    if (u8(18) < 1 || u8(18) > 2 || u8(19) < 1 || u8(19) > 2 || u8(21) != 64 || u8(22) != 32 || u8(23) != 32
        || c.util < 480 || be(h + 32, 4) > c.paginas || be(h + 36, 4) >= c.paginas || be(h + 44, 4) < 1
        || be(h + 44, 4) > 4 || be(h + 56, 4) < 1 || be(h + 56, 4) > 3)
        return QStringLiteral("o seu cabeçalho é inválido");
    return {};
}

// The schema's tree (rooted on page 1) as far as `inicio` holds it: table pages only, their cells
// inside the page, every child, overflow and root page one the file has. What lies further is
// the engine's check's, once the file is written.
class EsquemaNoInicio {
public:
    EsquemaNoInicio(const QByteArray &inicio, const Cabecalho &c) : d_(inicio), c_(c) {}
    bool valido() { return pagina(1, 0); }

private:
    const QByteArray &d_;
    const Cabecalho &c_;
    int vistas_ = 0;

    bool existe(quint64 n) const { return n >= 2 && n <= c_.paginas; }

    // A varint at p, before fim; false when it runs past it.
    static bool varint(const uchar *&p, const uchar *fim, quint64 &v)
    {
        v = 0;
        for (int i = 0; i < 9; ++i) {
            if (p >= fim)
                return false;
            const uchar b = *p++;
            if (i == 8) {
                v = (v << 8) | b;
                return true;
            }
            v = (v << 7) | (b & 0x7f);
            if (!(b & 0x80))
                return true;
        }
        return true;
    }

    static quint64 tamanhoCampo(quint64 tipo)
    {
        static const quint64 inteiros[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        return tipo < 10 ? inteiros[tipo] : tipo >= 12 ? (tipo - 12) / 2 : 0;
    }

    // A row of the schema: its root page (the fourth field) and its overflow page, where the
    // page holds them.
    bool linha(const uchar *p, const uchar *fim)
    {
        quint64 carga = 0, rowid = 0;
        if (!varint(p, fim, carga) || !varint(p, fim, rowid))
            return false;
        const quint64 u = c_.util, x = u - 35;
        quint64 local = carga;
        if (carga > x) {
            const quint64 m = ((u - 12) * 32 / 255) - 23;
            const quint64 k = m + (carga - m) % (u - 4);
            local = k <= x ? k : m;
        }
        if (local > quint64(fim - p) || (local < carga && local + 4 > quint64(fim - p)))
            return false;
        if (local < carga && !existe(be(reinterpret_cast<const char *>(p + local), 4)))
            return false;
        const uchar *registo = p, *fimLocal = p + local;
        quint64 cabeca = 0;
        if (!varint(p, fimLocal, cabeca) || cabeca > local)
            return false;
        const uchar *fimCabeca = registo + cabeca;
        quint64 deslocamento = cabeca, tipo = 0;
        for (int campo = 0; campo < 4; ++campo) {
            if (p >= fimCabeca)
                return campo > 0;   // an old short row: nothing to check
            if (!varint(p, fimCabeca, tipo))
                return false;
            if (campo < 3)
                deslocamento += tamanhoCampo(tipo);
        }
        if (tipo == 0 || tipo == 8)
            return true;   // a view's or trigger's
        if (tipo > 6)
            return false;
        if (deslocamento + tamanhoCampo(tipo) > local)
            return true;   // past the page: the engine's to check
        quint64 raiz = 0;
        for (quint64 i = 0; i < tamanhoCampo(tipo); ++i)
            raiz = (raiz << 8) | registo[deslocamento + i];
        return existe(raiz);
    }

    bool pagina(quint64 numero, int nivel)
    {
        const qint64 inicio = qint64(numero - 1) * c_.pagina;
        if (inicio + c_.pagina > d_.size())
            return true;
        if (nivel > 20 || ++vistas_ > 4096)
            return false;
        const auto *base = reinterpret_cast<const uchar *>(d_.constData() + inicio);
        const uchar *fim = base + c_.util;
        const uchar *h = base + (numero == 1 ? 100 : 0);
        const uchar tipo = h[0];
        if (tipo != 0x05 && tipo != 0x0d)
            return false;
        const int celulas = int(be(reinterpret_cast<const char *>(h + 3), 2));
        const uchar *ponteiros = h + (tipo == 0x05 ? 12 : 8);
        if (ponteiros + 2 * celulas > fim)
            return false;
        for (int i = 0; i < celulas; ++i) {
            const quint32 o = be(reinterpret_cast<const char *>(ponteiros + 2 * i), 2);
            const uchar *celula = base + o;
            if (celula < ponteiros + 2 * celulas || celula + 4 > fim)
                return false;
            if (tipo == 0x05 ? !(existe(be(reinterpret_cast<const char *>(celula), 4))
                                 && pagina(be(reinterpret_cast<const char *>(celula), 4), nivel + 1))
                             : !linha(celula, fim))
                return false;
        }
        if (tipo == 0x05) {
            const quint32 direita = be(reinterpret_cast<const char *>(h + 8), 4);
            return existe(direita) && pagina(direita, nivel + 1);
        }
        return true;
    }
};

// True when the bytes are all zero: such a block becomes a hole, so that a stream of zeros
// costs no disk whatever it claims to be.
bool tudoZeros(const char *p, qint64 n)
{
    return n > 0 && p[0] == 0 && std::memcmp(p, p + 1, size_t(n - 1)) == 0;
}

qint64 espacoLivre(const QString &pasta)
{
    struct statvfs s;
    if (::statvfs(QFile::encodeName(pasta).constData(), &s) != 0)
        return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

QString megas(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

// Deflate level of the archives: on every core, 6 writes a year in a fraction of the time of 9
// for an archive 2% larger.
constexpr int Nivel = 6;
constexpr qint64 TamanhoBloco = 1 << 20;
constexpr qint64 Dicionario = 32 << 10;

struct Bloco {
    QByteArray dados;   // deflated
    uLong crc = 0;      // of the bytes it holds
    qint64 tamanho = 0;
    bool ok = false;
};

// One block of the snapshot deflated on its own, primed with the bytes before it, ending on a
// byte boundary (the last one ends the stream): blocks made at once on every core concatenate
// into one deflate stream that any unzip reads.
Bloco deflateBloco(const QByteArray &entrada, const QByteArray &dicionario, bool ultimo)
{
    Bloco b;
    b.tamanho = entrada.size();
    b.crc = crc32(0, reinterpret_cast<const Bytef *>(entrada.constData()), uInt(entrada.size()));
    z_stream z{};
    if (deflateInit2(&z, Nivel, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return b;
    if (!dicionario.isEmpty())
        deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(dicionario.constData()), uInt(dicionario.size()));
    b.dados.resize(qsizetype(deflateBound(&z, uLong(entrada.size()))) + 64);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada.constData()));
    z.avail_in = uInt(entrada.size());
    z.next_out = reinterpret_cast<Bytef *>(b.dados.data());
    z.avail_out = uInt(b.dados.size());
    const int r = deflate(&z, ultimo ? Z_FINISH : Z_SYNC_FLUSH);
    b.ok = z.avail_in == 0 && (ultimo ? r == Z_STREAM_END : r == Z_OK);
    b.dados.truncate(b.dados.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return b;
}

// The snapshot as libzip reads it while writing the archive: already deflated, block by block
// on every core, with its CRC at the end. Each read reports progress, and a stop asked there
// fails the write itself, as a full disk would.
struct Leitor {
    QFile ficheiro;
    qint64 tamanho = 0;
    const CopiasSeguranca::Progresso *progresso = nullptr;
    zip_error_t erro;
    bool interrompido = false;
    uLong crc = crc32(0, nullptr, 0);
    bool lido = false;        // every block handed to a thread
    bool acabado = false;     // every block handed to libzip
    QByteArray anterior;      // the last block read: the next one's dictionary
    std::deque<std::future<Bloco>> emCurso;
    QByteArray saida;
    qsizetype posSaida = 0;
    qint64 feito = 0;
    // Half the cores: the check beside it takes longer than the compression on those.
    size_t emParalelo = size_t(qMax(2, QThread::idealThreadCount() / 2));

    bool lancar()
    {
        while (!lido && emCurso.size() < 2 * emParalelo) {
            QByteArray bloco = ficheiro.read(TamanhoBloco);
            if (ficheiro.error() != QFileDevice::NoError)
                return false;
            lido = ficheiro.atEnd();
            const QByteArray dicionario = anterior.right(Dicionario);
            try {
                emCurso.push_back(std::async(std::launch::async, deflateBloco, bloco, dicionario, lido));
            } catch (const std::system_error &) {
                // No thread to be had: this block waits for its turn here.
                emCurso.push_back(std::async(std::launch::deferred, deflateBloco, bloco, dicionario, lido));
            }
            anterior = std::move(bloco);
        }
        return true;
    }
};

zip_int64_t lerInstantaneo(void *ud, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *l = static_cast<Leitor *>(ud);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        if (!l->ficheiro.open(QIODevice::ReadOnly)) {
            zip_error_set(&l->erro, ZIP_ER_OPEN, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        while (l->posSaida == l->saida.size()) {
            if (!l->lancar()) {
                zip_error_set(&l->erro, ZIP_ER_READ, 0);
                return -1;
            }
            if (l->emCurso.empty()) {
                l->acabado = true;
                return 0;
            }
            Bloco b = l->emCurso.front().get();
            l->emCurso.pop_front();
            if (!b.ok) {
                zip_error_set(&l->erro, ZIP_ER_ZLIB, 0);
                return -1;
            }
            l->crc = crc32_combine64(l->crc, b.crc, b.tamanho);
            l->feito += b.tamanho;
            l->saida = std::move(b.dados);
            l->posSaida = 0;
            if (*l->progresso && l->tamanho > 0 && !(*l->progresso)(20 + int(l->feito * 70 / l->tamanho))) {
                l->interrompido = true;
                zip_error_set(&l->erro, ZIP_ER_CANCELLED, 0);
                return -1;
            }
        }
        const qsizetype n = qMin(qsizetype(len), l->saida.size() - l->posSaida);
        std::memcpy(data, l->saida.constData() + l->posSaida, size_t(n));
        l->posSaida += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        l->ficheiro.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
        st->size = zip_uint64_t(l->tamanho);
        st->comp_method = ZIP_CM_DEFLATE;
        if (l->acabado) {
            st->valid |= ZIP_STAT_CRC;
            st->crc = zip_uint32_t(l->crc);
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&l->erro, data, len);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&l->erro, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Which file a name is: a company-year's ("SNC_Firma038_2026.abs"), the companies list, or
// another (a test's), which is taken as either.
struct Identidade {
    enum Tipo { Outro, FirmaAno, ListaFirmas } tipo = Outro;
    int firma = 0;
    int ano = 0;
};

Identidade identidadeDe(const QString &nome)
{
    static const QRegularExpression firmaAno(QStringLiteral("^SNC_Firma(\\d{3})_(\\d{4})\\.abs$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const auto m = firmaAno.match(nome); m.hasMatch())
        return {Identidade::FirmaAno, m.captured(1).toInt(), m.captured(2).toInt()};
    if (nome.compare(QStringLiteral("SNC_DbFirmas.abs"), Qt::CaseInsensitive) == 0)
        return {Identidade::ListaFirmas};
    return {};
}

QString firmaEAno(int firma, int ano)
{
    return QStringLiteral("firma %1, ano %2").arg(n3(firma), n4(ano));
}

// A copy carries the company and year it was taken of in `PLA_Control`, whatever the live file
// says there: the template leaves them 0 and the opening of a year keeps the previous year's.
void carimbarIdentidade(const QString &instantaneo, const Identidade &id)
{
    if (id.tipo != Identidade::FirmaAno)
        return;
    TDatabase db(instantaneo);
    db.open();
    if (db.tableExists(QStringLiteral("PLA_Control"))) {
        TTransaction t(db);
        db.execSQL(QStringLiteral("UPDATE PLA_Control SET PlaCtrFirNum = ?1, PlaCtrFirAno = ?2 "
                                  "WHERE PlaCtrFirNum IS NOT ?1 OR PlaCtrFirAno IS NOT ?2"),
                   DbValues{id.firma, id.ano});
        t.commit();
    }
    db.close();
}

// The engine's first complaint about a file in words a user reads: an index that does not match
// its table is what the file repair rebuilds.
QString problemaEncontrado(const QString &queixa)
{
    static const QRegularExpression indice(QStringLiteral("\\bindex ([A-Za-z0-9_]+)"));
    if (const auto m = indice.match(queixa); m.hasMatch())
        return QStringLiteral("o índice %1 não confere com a sua tabela").arg(m.captured(1));
    if (queixa.startsWith(QLatin1String("NULL value")) || queixa.startsWith(QLatin1String("CHECK constraint"))
        || queixa.contains(QLatin1String("UNIQUE")))
        return QStringLiteral("há linhas que não respeitam as regras da sua tabela");
    return QStringLiteral("a estrutura do ficheiro tem erros");
}

enum class Para { Copia, Reposicao };

// A database the program may vouch for: it passes the engine's full check (every page, every
// index against its table, with the layer's collations) and the foreign keys' check, and holds
// the control table of the file it is named after, of that company and year. Messages name the
// file as `nome`: the user knows the company's file, not the work copy being checked.
QString verificarBase(const QString &path, const QString &nome, Para para)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o ficheiro %1.").arg(nome);
    if (f.read(16) != MagiaSqlite)
        return QStringLiteral("O ficheiro %1 não é uma base de dados deste programa.").arg(nome);
    f.close();
    const Identidade esperada = identidadeDe(nome);
    const auto danificada = [&](const QString &problema) {
        return para == Para::Copia
            ? QStringLiteral("A base de dados %1 está danificada: %2.\r\n\r\nExecute a reparação do ficheiro "
                             "(\"Manutenção e Reparação de Ficheiros\", opção \"Verificar e reparar ficheiros "
                             "automaticamente\") e faça a cópia de novo.").arg(nome, problema)
            : QStringLiteral("A base de dados %1 no arquivo está danificada: %2.").arg(nome, problema);
    };
    QString erro;
    try {
        TDatabase db(path);
        db.open();
        // The work copy is this check's alone: mapped, the index lookups read no file pages.
        db.selectValue(QStringLiteral("PRAGMA main.mmap_size = %1").arg(QFileInfo(path).size()));
        const QString queixa = db.selectValue(QStringLiteral("PRAGMA main.integrity_check(1)")).toString();
        const bool controlo = db.tableExists(QStringLiteral("PLA_Control"));
        const bool lista = db.tableExists(QStringLiteral("CONTROL"));
        if (queixa != QLatin1String("ok"))
            erro = danificada(problemaEncontrado(queixa));
        else if (!db.selectValue(QStringLiteral("PRAGMA main.foreign_key_check")).isNull())
            erro = danificada(QStringLiteral("há linhas que referem outras que não existem"));
        else if (esperada.tipo == Identidade::FirmaAno && !controlo)
            erro = QStringLiteral("O ficheiro %1 não é uma base de dados de firma.").arg(nome);
        else if (esperada.tipo == Identidade::ListaFirmas && (!lista || controlo))
            erro = QStringLiteral("O ficheiro %1 não é a lista de firmas.").arg(nome);
        else if (!controlo && !lista)
            erro = QStringLiteral("O ficheiro %1 não é uma base de dados de firma nem a lista de firmas.").arg(nome);
        if (erro.isEmpty() && esperada.tipo == Identidade::FirmaAno) {
            // A file never stamped says 0 and 0: only a company or year it names can be wrong.
            TStatement st(db, QByteArrayLiteral("SELECT PlaCtrFirNum, PlaCtrFirAno FROM PLA_Control "
                                                "WHERE coalesce(PlaCtrFirNum, 0) <> 0 OR coalesce(PlaCtrFirAno, 0) <> 0"),
                          TStatement::Prepare::Own);
            while (erro.isEmpty() && st.step())
                if (st.toInt64(0) != esperada.firma || st.toInt64(1) != esperada.ano)
                    erro = QStringLiteral("O arquivo tem a cópia da %1, e não da %2.")
                               .arg(firmaEAno(int(st.toInt64(0)), int(st.toInt64(1))),
                                    firmaEAno(esperada.firma, esperada.ano));
        }
        db.close();
    } catch (const EDatabaseError &e) {
        erro = e.nativeError() == dbeFileLocked
            ? QStringLiteral("A base de dados %1 está a ser usada por outro processo.").arg(nome)
            : QStringLiteral("O ficheiro %1 não é uma base de dados válida ou está danificado.").arg(nome);
    }
    QFile::remove(path + QStringLiteral(".lck"));
    return erro;
}

} // namespace

namespace {

// What a restore reads of the entry before it writes any of it: the file's header and schema are
// checked there.
constexpr qint64 InicioVerificado = 1 << 20;
// Deflate makes at most about 1000 bytes of one; a database does not come near 200 unless nearly
// all its pages are empty. Below the margin the ratio is not asked: a small file costs nothing.
constexpr qint64 RazaoMaxima = 200;
constexpr qint64 MargemSemRazao = 32 << 20;

// Writes the archive's one entry to `tmp` without ever writing more than the database it claims
// to be, and only once what it claims is believable: the first MB must hold an SQLite header whose
// size (page size times page count) is the entry's, with the schema's pages that it holds sound;
// that size must be one the archive's compressed bytes can hold, fit in the free space, and when
// larger than a company-year's sane size be confirmed. The stream stops as soon as it runs past
// that size; blocks of zeros are left as holes. The reason of a refusal names the file as `nome`.
QString extrair(zip_t *za, const zip_stat_t &st, const QString &tmp, const QString &nome,
                const CopiasSeguranca::Progresso &progresso, const CopiasSeguranca::Limites &limites)
{
    zip_file_t *zf = zip_fopen_index(za, 0, 0);
    if (!zf)
        return QStringLiteral("O ficheiro %1 no arquivo não pode ser lido: %2").arg(nome, erroZip(za));
    struct Fechar {
        zip_file_t *zf;
        ~Fechar() { zip_fclose(zf); }
    } fechar{zf};
    const auto lerEntrada = [zf](char *p, qint64 n) {
        qint64 feito = 0;
        while (feito < n) {
            const zip_int64_t r = zip_fread(zf, p + feito, zip_uint64_t(n - feito));
            if (r <= 0)
                return r < 0 ? r : feito;
            feito += r;
        }
        return feito;
    };
    const auto danificado = [&nome](const QString &razao) {
        return QStringLiteral("O ficheiro %1 no arquivo está danificado: %2.").arg(nome, razao);
    };

    QByteArray inicio(int(qBound<zip_uint64_t>(100, st.size, zip_uint64_t(InicioVerificado))), Qt::Uninitialized);
    const qint64 lidosInicio = lerEntrada(inicio.data(), inicio.size());
    if (lidosInicio < 0)
        return danificado(erroZip(zf));
    inicio.truncate(int(lidosInicio));
    Cabecalho c;
    if (lidosInicio < 100 || !inicio.startsWith(MagiaSqlite))
        return QStringLiteral("O ficheiro %1 no arquivo não é uma base de dados deste programa.").arg(nome);
    if (const QString razao = lerCabecalho(inicio, c); !razao.isEmpty())
        return danificado(razao);
    const qint64 declarado = c.tamanho();
    if (zip_uint64_t(declarado) != st.size)
        return danificado(QStringLiteral("o tamanho que diz ter não é o do seu conteúdo"));
    const qint64 comprimido = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
    if (declarado > MargemSemRazao && declarado > RazaoMaxima * qMax<qint64>(comprimido, 1))
        return danificado(QStringLiteral("diz ocupar %1 MB, que os seus %2 MB comprimidos não podem conter")
                              .arg(megas(declarado), megas(comprimido)));
    if (!EsquemaNoInicio(inicio, c).valido())
        return danificado(QStringLiteral("as páginas da descrição das suas tabelas são inválidas"));
    const qint64 livre = espacoLivre(QFileInfo(tmp).absolutePath());
    if (livre >= 0 && declarado > livre)
        return QStringLiteral("Não há espaço livre suficiente para repor %1: são precisos %2 MB e há %3 MB livres.")
            .arg(nome, megas(declarado), megas(livre));
    if (declarado > limites.tamanhoSensato && !(limites.confirmarTamanho && limites.confirmarTamanho(declarado)))
        return QStringLiteral("O ficheiro %1 no arquivo ocupa %2 MB, mais do que o ano de uma firma costuma ocupar, "
                              "e a reposição não foi confirmada.").arg(nome, megas(declarado));

    QFile saida(tmp);
    errno = 0;
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("Não foi possível escrever o ficheiro %1: %2").arg(nome, razaoSistema(errno ? errno : EIO));
    qint64 lidos = 0;
    QString erro;
    const auto escrever = [&](const char *p, qint64 n) {
        if (lidos + n > declarado) {
            erro = danificado(QStringLiteral("o conteúdo é maior do que o declarado"));
            return false;
        }
        errno = 0;
        if (!(tudoZeros(p, n) ? saida.seek(lidos + n) : saida.write(p, n) == n)) {
            erro = QStringLiteral("Não foi possível escrever o ficheiro %1: %2").arg(nome, razaoSistema(errno ? errno : EIO));
            return false;
        }
        const int antes = int(lidos * 80 / declarado);
        lidos += n;
        if (progresso && int(lidos * 80 / declarado) != antes && !progresso(int(lidos * 80 / declarado))) {
            erro = QStringLiteral("A operação foi interrompida.");
            return false;
        }
        return true;
    };
    constexpr qint64 Pedaco = 1 << 16;
    for (qint64 i = 0; i < inicio.size(); i += Pedaco)
        if (!escrever(inicio.constData() + i, qMin(Pedaco, inicio.size() - i)))
            return erro;
    QByteArray buf(int(Pedaco), Qt::Uninitialized);
    qint64 n = 0;
    while ((n = lerEntrada(buf.data(), buf.size())) > 0)
        if (!escrever(buf.constData(), n))
            return erro;
    if (n < 0)
        return danificado(erroZip(zf));
    if (lidos != declarado)
        return QStringLiteral("O ficheiro %1 no arquivo está incompleto.").arg(nome);
    errno = 0;
    if (!saida.resize(lidos) || !saida.flush() || ::fsync(saida.handle()) != 0)
        return QStringLiteral("Não foi possível gravar o ficheiro %1 no disco: %2").arg(nome, razaoSistema(errno ? errno : EIO));
    return {};
}

} // namespace

QString CopiasSeguranca::naoReposta()
{
    return QStringLiteral("A cópia de segurança não foi reposta.");
}

CopiasSeguranca::Nomes CopiasSeguranca::nomes(Ficheiros qual, int firma, int ano, const QDate &dataTrabalho,
                                              const QString &raizUnidade)
{
    Nomes n;
    const QString data = dataTrabalho.toString(QStringLiteral("yyyyMMdd"));
    const QString pastaLocal = qual == Ficheiros::FirmaAno ? QStringLiteral("Backups/") + n3(firma)
                                                           : QStringLiteral("Backups/000");
    if (qual == Ficheiros::FirmaAno) {
        const QString base = QStringLiteral("SNC_Firma") + n3(firma) + QLatin1Char('_') + n4(ano);
        n.nomeArquivo = base + QStringLiteral(".zip");
        n.pastaOrigem = QStringLiteral("UserDB/") + n3(firma);
        n.ficheiro = base + QStringLiteral(".abs");
        n.nomeDatado = base + QLatin1Char('-') + data + QStringLiteral(".zip");
    } else {
        n.nomeArquivo = QStringLiteral("SNC_DbFirmas.zip");
        n.pastaOrigem = QStringLiteral("UserDB");
        n.ficheiro = QStringLiteral("SNC_DbFirmas.abs");
        n.nomeDatado = QStringLiteral("SNC_DbFirmas-") + data + QStringLiteral(".zip");
    }
    n.pastaArquivo = raizUnidade.isEmpty() ? pastaLocal : QDir(raizUnidade).filePath(QStringLiteral("Orvane/Backups"));
    n.pastaDatada = pastaLocal + QStringLiteral("/Antigos");
    return n;
}

CopiasSeguranca::Resultado CopiasSeguranca::copiar(const QString &ficheiro, const QString &arquivo,
                                                   const QString &pastaTemp, const Progresso &progresso)
{
    const QString nome = QFileInfo(ficheiro).fileName();
    if (!QFileInfo(ficheiro).isFile())
        return falha(QStringLiteral("Não foi possível encontrar o ficheiro:\r\n") + ficheiro);
    if (!QDir().mkpath(pastaTemp))
        return falha(QStringLiteral("Não foi possível criar a pasta %1.").arg(pastaTemp));
    const QString instantaneo = QDir(pastaTemp).filePath(nome);
    apagarComLock(instantaneo);

    // A snapshot, never the live file: others may be writing it.
    try {
        TDatabase origem(ficheiro);
        origem.open();
        origem.backupTo(instantaneo, [&](qint64 feito, qint64 total) {
            if (progresso && total > 0 && !progresso(int(feito * 20 / total)))
                throw EDatabaseError(0, QStringLiteral("cancelada"));
        });
        origem.close();
    } catch (const EDatabaseError &e) {
        apagarComLock(instantaneo);
        return falha(QStringLiteral("Não foi possível ler o ficheiro %1: %2").arg(ficheiro, e.message()));
    }
    try {
        carimbarIdentidade(instantaneo, identidadeDe(nome));
    } catch (const EDatabaseError &) {
        // A file the engine cannot write is damaged: the check says how.
        QString erro = verificarBase(instantaneo, nome, Para::Copia);
        apagarComLock(instantaneo);
        return falha(erro.isEmpty() ? QStringLiteral("Não foi possível preparar a cópia do ficheiro %1.").arg(ficheiro)
                                    : erro);
    }
    struct Limpar {
        QString a, b;
        ~Limpar() { apagarComLock(a); QFile::remove(b); }
    } limpar{instantaneo, arquivo + QStringLiteral(".tmp")};

    // The check of the snapshot and its compression read it at once; the archive counts only
    // once both are good.
    std::future<QString> verificacao = std::async(std::launch::async, [instantaneo, nome] { return verificarBase(instantaneo, nome, Para::Copia); });
    const qint64 tamanho = QFileInfo(instantaneo).size();

    const QString pastaArquivo = QFileInfo(arquivo).absolutePath();
    if (!QDir().mkpath(pastaArquivo))
        return falha(QStringLiteral("Não foi possível criar a pasta %1.").arg(pastaArquivo));
    const QString tmp = arquivo + QStringLiteral(".tmp");
    QFile::remove(tmp);
    apagarRestosDeCopias(tmp);

    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(tmp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return falha(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(arquivo, erroZip(err)));
    Leitor leitor;
    leitor.ficheiro.setFileName(instantaneo);
    leitor.tamanho = tamanho;
    leitor.progresso = &progresso;
    zip_error_init(&leitor.erro);
    zip_source_t *src = zip_source_function(za, lerInstantaneo, &leitor);
    const QByteArray nomeEntrada = nome.toLocal8Bit();
    const zip_int64_t idx = src ? zip_file_add(za, nomeEntrada.constData(), src, ZIP_FL_ENC_GUESS) : -1;
    if (idx < 0) {
        if (src)
            zip_source_free(src);
        const QString m = erroZip(za);
        zip_discard(za);
        return falha(QStringLiteral("Não foi possível escrever o arquivo %1: %2").arg(arquivo, m));
    }
    const int fechado = zip_close(za);
    leitor.emCurso.clear();
    if (fechado != 0) {
        const QString m = leitor.interrompido ? QStringLiteral("operação interrompida") : erroZip(za);
        zip_discard(za);
        zip_error_fini(&leitor.erro);
        return falha(QStringLiteral("Não foi possível escrever o arquivo %1: %2").arg(arquivo, m));
    }
    zip_error_fini(&leitor.erro);
    if (!sincronizar(tmp))
        return falha(QStringLiteral("Não foi possível gravar o arquivo %1 no disco.").arg(arquivo));

    // Read back what was written, as a restore would.
    QString erroLeitura;
    za = zip_open(QFile::encodeName(tmp).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        erroLeitura = QStringLiteral("o arquivo não abre");
    } else {
        zip_stat_t st;
        if (zip_get_num_entries(za, 0) != 1 || zip_stat_index(za, 0, 0, &st) != 0
            || QByteArray(st.name) != nomeEntrada || zip_int64_t(st.size) != tamanho || st.crc != zip_uint32_t(leitor.crc)) {
            erroLeitura = QStringLiteral("o conteúdo não é o esperado");
        } else if (zip_file_t *f = zip_fopen_index(za, 0, 0)) {
            // libzip checks the CRC of what it inflates against the one written, which is the
            // snapshot's.
            QByteArray buf(1 << 18, Qt::Uninitialized);
            zip_int64_t n;
            zip_uint64_t lidos = 0;
            while ((n = zip_fread(f, buf.data(), zip_uint64_t(buf.size()))) > 0)
                lidos += zip_uint64_t(n);
            if (n < 0 || lidos != st.size)
                erroLeitura = QStringLiteral("o conteúdo lido não é igual ao copiado");
            zip_fclose(f);
        } else {
            erroLeitura = erroZip(za);
        }
        zip_discard(za);
    }
    if (!erroLeitura.isEmpty())
        return falha(QStringLiteral("O arquivo %1 não ficou bem escrito: %2").arg(arquivo, erroLeitura));
    if (const QString erro = verificacao.get(); !erro.isEmpty())
        return falha(erro);
    if (!renomearPorCima(tmp, arquivo))
        return falha(QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                         .arg(arquivo, razaoSistema(errno)));
    if (progresso)
        progresso(100);
    return {true, {}};
}

bool CopiasSeguranca::duplicar(const QString &arquivo, const QString &datado)
{
    const QString tmp = datado + QStringLiteral(".tmp");
    QFile::remove(tmp);
    if (!QDir().mkpath(QFileInfo(datado).absolutePath()) || !QFile::copy(arquivo, tmp) || !sincronizar(tmp)
        || !renomearPorCima(tmp, datado)) {
        QFile::remove(tmp);
        return false;
    }
    return true;
}

CopiasSeguranca::Resultado CopiasSeguranca::repor(const QString &arquivo, const QString &ficheiro,
                                                  const Progresso &progresso, const Limites &limites)
{
    const QString nome = QFileInfo(ficheiro).fileName();
    auto recusa = [](const QString &razao) { return falha(naoReposta() + QStringLiteral("\r\n\r\n") + razao); };

    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za)
        return recusa(QStringLiteral("O ficheiro %1 não é um arquivo ZIP legível.").arg(arquivo));
    struct Fechar {
        zip_t *za;
        ~Fechar() { zip_discard(za); }
    } fechar{za};

    const zip_int64_t total = zip_get_num_entries(za, 0);
    if (total != 1) {
        QStringList nomes;
        for (zip_int64_t i = 0; i < total && i < 5; ++i)
            nomes << QString::fromLocal8Bit(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        return recusa(QStringLiteral("O arquivo contém %1 ficheiros (%2); era esperado apenas %3.")
                          .arg(total).arg(nomes.join(QStringLiteral(", ")), nome));
    }
    zip_stat_t st;
    if (zip_stat_index(za, 0, 0, &st) != 0)
        return recusa(QStringLiteral("O arquivo %1 não pode ser lido: %2").arg(arquivo, erroZip(za)));
    const QString entrada = QString::fromLocal8Bit(st.name);
    const bool nomeSeguro = !entrada.contains(QLatin1Char('/')) && !entrada.contains(QLatin1Char('\\'))
                            && !entrada.contains(QStringLiteral("..")) && !QDir::isAbsolutePath(entrada)
                            && !(entrada.size() > 1 && entrada.at(1) == QLatin1Char(':'));
    if (!nomeSeguro || entrada != nome)
        return recusa(QStringLiteral("O arquivo contém \"%1\"; era esperado \"%2\".").arg(entrada, nome));
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    if (zip_file_get_external_attributes(za, 0, 0, &sistema, &atributos) == 0 && sistema == ZIP_OPSYS_UNIX) {
        // Common zip writers store the permissions alone: no type is a plain file.
        const mode_t tipo = mode_t(atributos >> 16) & S_IFMT;
        if (tipo != 0 && tipo != S_IFREG)
            return recusa(QStringLiteral("\"%1\" no arquivo não é um ficheiro comum.").arg(entrada));
    }
    if (st.encryption_method != ZIP_EM_NONE)
        return recusa(QStringLiteral("\"%1\" no arquivo está cifrado.").arg(entrada));
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
        return recusa(QStringLiteral("\"%1\" no arquivo usa uma compressão desconhecida.").arg(entrada));

    // Extract beside the target, then check it before anything of the target changes.
    const QString tmp = ficheiro + QStringLiteral(".tmp");
    apagarComLock(tmp);
    QString erro = extrair(za, st, tmp, nome, progresso, limites);
    if (erro.isEmpty())
        erro = verificarBase(tmp, nome, Para::Reposicao);
    if (!erro.isEmpty()) {
        apagarComLock(tmp);
        return recusa(erro);
    }

    // No one else may have the file open while it is replaced.
    int lock = -1;
    if (presencelock::acquire(ficheiro, true, &lock) == presencelock::Result::Refused) {
        apagarComLock(tmp);
        return recusa(QStringLiteral("O ficheiro %1 está a ser usado noutro posto.").arg(nome));
    }
    struct Soltar {
        int fd;
        ~Soltar() { if (fd >= 0) presencelock::release(fd); }
    } soltar{lock};

    // The current file (and a journal of it, which must never be applied to the new one) is
    // kept aside until the new one is in place.
    const QString anterior = ficheiro + QStringLiteral(".anterior");
    const QString journal = ficheiro + QStringLiteral("-journal");
    const QString journalAnterior = anterior + QStringLiteral("-journal");
    QFile::remove(anterior);
    QFile::remove(journalAnterior);
    const bool existia = QFileInfo::exists(ficheiro);
    if (existia && ::link(QFile::encodeName(ficheiro).constData(), QFile::encodeName(anterior).constData()) != 0
        && !QFile::copy(ficheiro, anterior)) {
        apagarComLock(tmp);
        return falha(QStringLiteral("Não foi possível guardar o ficheiro actual %1.").arg(ficheiro));
    }
    const bool tinhaJournal = QFileInfo::exists(journal);
    if (tinhaJournal && !renomearPorCima(journal, journalAnterior)) {
        QFile::remove(anterior);
        apagarComLock(tmp);
        return falha(QStringLiteral("Não foi possível afastar o ficheiro %1.").arg(journal));
    }
    if (!renomearPorCima(tmp, ficheiro)) {
        const QString m = razaoSistema(errno);
        if (tinhaJournal)
            renomearPorCima(journalAnterior, journal);
        QFile::remove(anterior);
        apagarComLock(tmp);
        return falha(QStringLiteral("Não foi possível substituir o ficheiro %1: %2").arg(ficheiro, m));
    }
    QFile::remove(anterior);
    QFile::remove(journalAnterior);
    if (progresso)
        progresso(100);
    return {true, {}};
}
