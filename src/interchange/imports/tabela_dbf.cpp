#include "interchange/imports/tabela_dbf.h"

#include "interchange/imports/leitura_valores.h"
#include "interchange/imports/texto_ficheiro.h"
#include "platform/sys/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstring>
#include <shapefil.h>

namespace importacao {

struct DbfTable::Handle {
    DBFHandle dbf = nullptr;
};

namespace {

qint64 le(const char *p, int n)
{
    quint64 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uchar(p[i]);
    if (n < 8 && (v >> (n * 8 - 1)) & 1)
        v |= ~quint64(0) << (n * 8);
    return qint64(v);
}

QDate dataJuliana(qint64 dia)
{
    return QDate::fromJulianDay(dia);
}

} // namespace

const char *PaginaDoControlador(int ldid)
{
    switch (ldid) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B:
        return "CP437";
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D: case 0x25:
    case 0x37:
        return "CP850";
    case 0x03: case 0x57: case 0x58: case 0x59:
        return "WINDOWS-1252";
    case 0x08: case 0x17: case 0x66:
        return "CP865";
    case 0x1C: case 0x6C:
        return "CP863";
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: case 0x87:
        return "CP852";
    case 0x24:
        return "CP860";
    case 0x26: case 0x65:
        return "CP866";
    case 0x67:
        return "CP861";
    case 0x6A: case 0x86:
        return "CP737";
    case 0x6B: case 0x88:
        return "CP857";
    case 0xC8:
        return "WINDOWS-1250";
    case 0xC9:
        return "WINDOWS-1251";
    case 0xCA:
        return "WINDOWS-1254";
    case 0xCB:
        return "WINDOWS-1253";
    case 0xCC:
        return "WINDOWS-1257";
    default:
        return nullptr;
    }
}

QString FicheiroNaPasta(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    if (QFileInfo(dir.filePath(nome)).isFile())
        return dir.filePath(nome);
    if (!dir.exists())
        return {};
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

DbfTable::DbfTable(const QString &caminho)
    : h_(new Handle)
    , ficheiro_(QFileInfo(caminho).fileName())
{
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    // Opening problems come back as the refusal below, not on the terminal.
    hooks.Error = [](const char *) {};
    const QByteArray nome = QFile::encodeName(caminho);
    if (QFileInfo(caminho).isFile())
        h_->dbf = DBFOpenLL(nome.constData(), "rb", &hooks);
    if (!h_->dbf) {
        delete h_;
        Recusar(QStringLiteral("Não foi possível abrir a tabela %1").arg(QDir::toNativeSeparators(caminho)));
    }
    // A header whose fields run past the record, or that counts more records than the file
    // holds, would have us read past the record or lose the missing ones unseen.
    // The count is read as the header stores it (four bytes, unsigned): the library's int turns
    // a count of 2^31 or more negative, which no size check would catch.
    const DBFHandle d = h_->dbf;
    const qint64 tamanho = QFileInfo(caminho).size();
    QFile f(caminho);
    const QByteArray cabeca = f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
    const qint64 registos = cabeca.size() == 8 ? qint64(quint32(le(cabeca.constData() + 4, 4))) : -1;
    const qint64 cabem = d->nRecordLength > 0 ? qMax<qint64>(tamanho - d->nHeaderLength, 0) / d->nRecordLength : 0;
    QString defeito;
    if (registos > cabem)
        defeito = QStringLiteral("o cabeçalho diz %1 registos e o ficheiro só tem lugar para %2").arg(registos).arg(cabem);
    else if (registos < 0 || registos != d->nRecords)
        defeito = QStringLiteral("o número de registos do cabeçalho não se lê");
    for (int i = 0; i < d->nFields && defeito.isEmpty(); ++i)
        if (d->panFieldOffset[i] < 1 || d->panFieldSize[i] < 1 || d->panFieldOffset[i] + d->panFieldSize[i] > d->nRecordLength)
            defeito = QStringLiteral("o campo %1 sai do registo").arg(i + 1);
    if (!defeito.isEmpty()) {
        DBFClose(d);
        delete h_;
        Recusar(QStringLiteral("A tabela %1 está danificada: %2").arg(QDir::toNativeSeparators(caminho), defeito));
    }
    if (const char *p = PaginaDoControlador(h_->dbf->iLanguageDriver))
        pagina_ = p;
}

DbfTable::~DbfTable()
{
    DBFClose(h_->dbf);
    delete h_;
}

int DbfTable::registos() const { return DBFGetRecordCount(h_->dbf); }
int DbfTable::campos() const { return DBFGetFieldCount(h_->dbf); }

QString DbfTable::nomeCampo(int campo) const
{
    char nome[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(h_->dbf, campo, nome, nullptr, nullptr);
    return QString::fromLatin1(nome).trimmed();
}

char DbfTable::tipoCampo(int campo) const { return DBFGetNativeFieldType(h_->dbf, campo); }

int DbfTable::campo(const QString &nome) const
{
    for (int i = 0; i < campos(); ++i)
        if (nomeCampo(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbfTable::campoObrigatorio(const QString &nome) const
{
    const int c = campo(nome);
    if (c < 0)
        Recusar(QStringLiteral("O ficheiro %1 não tem o campo %2").arg(ficheiro_, nome));
    return c;
}

void DbfTable::recusar(int registo, const QString &texto) const
{
    Recusar(QStringLiteral("Registo %1: %2 (%3)").arg(registo + 1).arg(TextoVisivel(texto), ficheiro_));
}

const char *DbfTable::bytes(int registo, int campo, int *tamanho) const
{
    const char *tuplo = DBFReadTuple(h_->dbf, registo);
    if (!tuplo)
        recusar(registo, QStringLiteral("não foi possível ler o registo"));
    *tamanho = h_->dbf->panFieldSize[campo];
    return tuplo + h_->dbf->panFieldOffset[campo];
}

bool DbfTable::apagado(int registo) const
{
    return DBFIsRecordDeleted(h_->dbf, registo) != 0;
}

QString DbfTable::texto(int registo, int campo) const
{
    int n = 0;
    const char *p = bytes(registo, campo, &n);
    switch (tipoCampo(campo)) {
    case 'C':
    case 'V': {
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        return codepage::decode(QByteArray(p, n), pagina_);
    }
    case 'D':
    case 'T':
        if (const auto d = data(registo, campo))
            return d->toString(Qt::ISODate);
        return {};
    case 'L':
        return QString::fromLatin1(p, 1).trimmed();
    default:
        return decimal(registo, campo);
    }
}

QString DbfTable::decimal(int registo, int campo) const
{
    int n = 0;
    const char *p = bytes(registo, campo, &n);
    const char tipo = tipoCampo(campo);
    const QString nome = nomeCampo(campo);
    auto naoNumero = [&](const QString &lido) {
        recusar(registo, QStringLiteral("o campo %1 não tem um número (\"%2\")").arg(nome, lido));
    };
    switch (tipo) {
    case 'N':
    case 'F':
    case 'C': {
        const QString t = QString::fromLatin1(p, n).trimmed();
        static const QRegularExpression forma(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
        if (!t.isEmpty() && !forma.match(t).hasMatch())
            naoNumero(t);
        return t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
    }
    case 'Y':
        if (n != 8)
            naoNumero(QStringLiteral("?"));
        return Montante::fromUnidades(le(p, 8)).toPlainString(4);
    case 'I':
        if (n != 4)
            naoNumero(QStringLiteral("?"));
        return QString::number(le(p, 4));
    case 'B': {
        if (n != 8)
            naoNumero(QStringLiteral("?"));
        double v;
        const qint64 bits = le(p, 8);
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            naoNumero(QStringLiteral("%1").arg(v));
        // The shortest text that reads back as the same double: the decimal it was written as.
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        if (r.ec != std::errc())
            naoNumero(QStringLiteral("%1").arg(v));
        return QString::fromLatin1(buf, int(r.ptr - buf));
    }
    default:
        break;
    }
    recusar(registo, QStringLiteral("o campo %1 não é numérico (tipo %2)").arg(nome, QString(QLatin1Char(tipo))));
}

Montante DbfTable::montante(int registo, int campo) const
{
    const QString t = decimal(registo, campo);
    // A binary double has no decimal text of its own: its shortest one is rounded to the currency.
    LeituraValor v;
    if (tipoCampo(campo) == 'B') {
        v.valor = Montante::parse(t);
        v.falha = QStringLiteral("não é um valor (é grande demais)");
    } else {
        v = LerValor(t, FormaDbf);
    }
    if (!v.valor)
        recusar(registo, QStringLiteral("o campo %1 \"%2\" %3").arg(nomeCampo(campo), t, v.falha));
    return *v.valor;
}

qint64 DbfTable::inteiro(int registo, int campo) const
{
    const QString t = decimal(registo, campo);
    if (t.isEmpty())
        return 0;
    const int ponto = t.indexOf(QLatin1Char('.'));
    bool ok = true;
    const qint64 v = t.left(ponto < 0 ? t.size() : ponto).toLongLong(&ok);
    const QString fraccao = ponto < 0 ? QString() : t.mid(ponto + 1);
    for (QChar c : fraccao)
        ok = ok && c == QLatin1Char('0');
    if (!ok || (ponto == 0 && fraccao.isEmpty()))
        recusar(registo, QStringLiteral("o campo %1 não tem um número inteiro (\"%2\")").arg(nomeCampo(campo), t));
    return v;
}

std::optional<QDate> DbfTable::data(int registo, int campo) const
{
    int n = 0;
    const char *p = bytes(registo, campo, &n);
    const QString nome = nomeCampo(campo);
    switch (tipoCampo(campo)) {
    case 'D': {
        const QString t = QString::fromLatin1(p, n).trimmed();
        if (t.isEmpty() || t == QLatin1String("00000000"))
            return std::nullopt;
        const QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        if (!d.isValid() || t.size() != 8)
            recusar(registo, QStringLiteral("o campo %1 não tem uma data (\"%2\")").arg(nome, t));
        return d;
    }
    case 'T': {
        if (n != 8)
            break;
        const qint64 dia = le(p, 4);
        if (dia == 0)
            return std::nullopt;
        const QDate d = dataJuliana(dia);
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            recusar(registo, QStringLiteral("o campo %1 não tem uma data (dia juliano %2)").arg(nome).arg(dia));
        return d;
    }
    default:
        break;
    }
    recusar(registo, QStringLiteral("o campo %1 não é uma data (tipo %2)").arg(nome, QString(QLatin1Char(tipoCampo(campo)))));
}

} // namespace importacao
