#include "core/backups/copiasseguranca.h"
#include "platform/db/dberror.h"
#include "platform/db/presencelock.h"
#include "platform/db/tdatabase.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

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

QString erroZip(zip_t *za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

// The snapshot as libzip reads it while writing the archive: each read reports progress, and a
// stop asked there fails the write itself, as a full disk would.
struct Leitor {
    QFile ficheiro;
    qint64 tamanho = 0;
    const CopiasSeguranca::Progresso *progresso = nullptr;
    zip_error_t erro;
    bool interrompido = false;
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
        const qint64 n = l->ficheiro.read(static_cast<char *>(data), qint64(len));
        if (n < 0) {
            zip_error_set(&l->erro, ZIP_ER_READ, 0);
            return -1;
        }
        if (*l->progresso && l->tamanho > 0
            && !(*l->progresso)(20 + int(l->ficheiro.pos() * 70 / l->tamanho))) {
            l->interrompido = true;
            zip_error_set(&l->erro, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        l->ficheiro.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE;
        st->size = zip_uint64_t(l->tamanho);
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

// One sound SQLite database with the company or companies control table.
QString verificarBase(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o ficheiro %1.").arg(path);
    if (f.read(16) != QByteArray("SQLite format 3", 16))
        return QStringLiteral("O ficheiro %1 não é uma base de dados deste programa.").arg(QFileInfo(path).fileName());
    f.close();
    QString erro;
    try {
        TDatabase db(path);
        db.open();
        const QString ic = db.selectValue(QStringLiteral("PRAGMA integrity_check")).toString();
        if (ic != QLatin1String("ok"))
            erro = QStringLiteral("A base de dados %1 está danificada: %2").arg(QFileInfo(path).fileName(), ic);
        else if (!db.tableExists(QStringLiteral("PLA_Control")) && !db.tableExists(QStringLiteral("CONTROL")))
            erro = QStringLiteral("O ficheiro %1 não é uma base de dados de firma nem a lista de firmas.")
                       .arg(QFileInfo(path).fileName());
        db.close();
    } catch (const EDatabaseError &e) {
        erro = QStringLiteral("A base de dados %1 não abre: %2").arg(QFileInfo(path).fileName(), e.message());
    }
    QFile::remove(path + QStringLiteral(".lck"));
    return erro;
}

QByteArray sha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return h.result();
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
    struct Limpar {
        QString a, b;
        ~Limpar() { apagarComLock(a); QFile::remove(b); }
    } limpar{instantaneo, arquivo + QStringLiteral(".tmp")};

    // The integrity check of a year's file takes as long as its compression: both read the
    // snapshot at once, and the archive counts only once both are good.
    std::future<QString> verificacao = std::async(std::launch::async, [instantaneo] { return verificarBase(instantaneo); });
    const QByteArray hash = sha256(instantaneo);
    const qint64 tamanho = QFileInfo(instantaneo).size();
    if (hash.isEmpty())
        return falha(QStringLiteral("Não foi possível ler a cópia temporária %1.").arg(instantaneo));

    const QString pastaArquivo = QFileInfo(arquivo).absolutePath();
    if (!QDir().mkpath(pastaArquivo))
        return falha(QStringLiteral("Não foi possível criar a pasta %1.").arg(pastaArquivo));
    const QString tmp = arquivo + QStringLiteral(".tmp");
    QFile::remove(tmp);

    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(tmp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return falha(QStringLiteral("Não foi possível criar o arquivo %1.").arg(tmp));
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
        return falha(QStringLiteral("Não foi possível escrever o arquivo %1: %2").arg(tmp, m));
    }
    zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 9);
    if (zip_close(za) != 0) {
        const QString m = leitor.interrompido ? QStringLiteral("operação interrompida") : erroZip(za);
        zip_discard(za);
        zip_error_fini(&leitor.erro);
        return falha(QStringLiteral("Não foi possível escrever o arquivo %1: %2").arg(tmp, m));
    }
    zip_error_fini(&leitor.erro);
    if (!sincronizar(tmp))
        return falha(QStringLiteral("Não foi possível gravar o arquivo %1 no disco.").arg(tmp));

    // Read back what was written, as a restore would.
    QString erroLeitura;
    za = zip_open(QFile::encodeName(tmp).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        erroLeitura = QStringLiteral("o arquivo não abre");
    } else {
        zip_stat_t st;
        if (zip_get_num_entries(za, 0) != 1 || zip_stat_index(za, 0, 0, &st) != 0
            || QByteArray(st.name) != nomeEntrada || zip_int64_t(st.size) != tamanho) {
            erroLeitura = QStringLiteral("o conteúdo não é o esperado");
        } else if (zip_file_t *f = zip_fopen_index(za, 0, 0)) {
            QCryptographicHash h(QCryptographicHash::Sha256);
            QByteArray buf(1 << 16, Qt::Uninitialized);
            zip_int64_t n;
            while ((n = zip_fread(f, buf.data(), zip_uint64_t(buf.size()))) > 0)
                h.addData(QByteArrayView(buf.constData(), n));
            if (n < 0 || h.result() != hash)
                erroLeitura = QStringLiteral("o conteúdo lido não é igual ao copiado");
            zip_fclose(f);
        } else {
            erroLeitura = erroZip(za);
        }
        zip_discard(za);
    }
    if (!erroLeitura.isEmpty())
        return falha(QStringLiteral("O arquivo %1 não ficou bem escrito: %2").arg(tmp, erroLeitura));
    if (const QString erro = verificacao.get(); !erro.isEmpty())
        return falha(erro);
    if (!renomearPorCima(tmp, arquivo))
        return falha(QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                         .arg(arquivo, QString::fromLocal8Bit(std::strerror(errno))));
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
                                                  const Progresso &progresso)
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
        const mode_t modo = mode_t(atributos >> 16);
        if (modo != 0 && !S_ISREG(modo))
            return recusa(QStringLiteral("\"%1\" no arquivo não é um ficheiro comum.").arg(entrada));
    }
    if (st.encryption_method != ZIP_EM_NONE)
        return recusa(QStringLiteral("\"%1\" no arquivo está cifrado.").arg(entrada));
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
        return recusa(QStringLiteral("\"%1\" no arquivo usa uma compressão desconhecida.").arg(entrada));

    // Extract beside the target, then check it before anything of the target changes.
    const QString tmp = ficheiro + QStringLiteral(".tmp");
    apagarComLock(tmp);
    {
        zip_file_t *zf = zip_fopen_index(za, 0, 0);
        QFile saida(tmp);
        if (!zf)
            return recusa(QStringLiteral("\"%1\" no arquivo não pode ser lido: %2").arg(entrada, erroZip(za)));
        if (!saida.open(QIODevice::WriteOnly)) {
            zip_fclose(zf);
            return recusa(QStringLiteral("Não foi possível escrever %1.").arg(tmp));
        }
        QByteArray buf(1 << 16, Qt::Uninitialized);
        zip_uint64_t lidos = 0;
        zip_int64_t n;
        QString erro;
        while ((n = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()))) > 0) {
            lidos += zip_uint64_t(n);
            if (lidos > st.size) {
                erro = QStringLiteral("\"%1\" no arquivo é maior do que o declarado.").arg(entrada);
                break;
            }
            if (saida.write(buf.constData(), n) != n) {
                erro = QStringLiteral("Não foi possível escrever %1.").arg(tmp);
                break;
            }
            if (progresso && st.size > 0 && !progresso(int(lidos * 80 / st.size))) {
                erro = QStringLiteral("A operação foi interrompida.");
                break;
            }
        }
        if (erro.isEmpty() && n < 0)
            erro = QStringLiteral("\"%1\" no arquivo está danificado: %2")
                       .arg(entrada, QString::fromLocal8Bit(zip_file_strerror(zf)));
        if (erro.isEmpty() && lidos != st.size)
            erro = QStringLiteral("\"%1\" no arquivo está incompleto.").arg(entrada);
        zip_fclose(zf);
        if (erro.isEmpty() && (!saida.flush() || ::fsync(saida.handle()) != 0))
            erro = QStringLiteral("Não foi possível gravar %1 no disco.").arg(tmp);
        saida.close();
        if (erro.isEmpty())
            erro = verificarBase(tmp);
        if (!erro.isEmpty()) {
            apagarComLock(tmp);
            return recusa(erro);
        }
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
        const QString m = QString::fromLocal8Bit(std::strerror(errno));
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
