/*
 * Opens a firm's next year by copying this year's database to a temporary ".nova" file, emptying
 * its journal and accumulated balances, renaming it to the new year's file and registering that
 * year in the common database. The steps must run in that order: the copy is marked as not yet
 * registered in prepararCopia, and the mark is cleared only after RegistarAno succeeds. On any
 * failure the temporary file is deleted, and so is the renamed file once the rename has happened.
 * A test hook can run between the rename and the registration.
 */
#include "bookkeeping/yearend/aberturaano.h"

#include "bookkeeping/posting/motor_lancamentos.h"
#include "core/data/anoporregistar.h"
#include "core/data/copiaficheiro.h"
#include "core/firmas/anotransportado.h"
#include "platform/db/db.h"
#include "platform/sys/progresso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// QFile::remove only returns false for a missing file, so either file may be absent.
void apagarComLock(const QString &ficheiro)
{
    QFile::remove(ficheiro);
    QFile::remove(ficheiro + QStringLiteral(".lck"));
}

// Empty unless SeamDepoisDeRenomear sets it; Executar calls it just after a successful rename,
// before the year is registered.
std::function<void()> depoisDeRenomear;

} // namespace

QString AberturaAno::AnoJaExistenteTexto(int anoNovo)
{
    return QStringLiteral("O ano %1 desta firma já está aberto.\r\n\r\n"
                          "Se desejar voltar a abrir o ano, primeiro tem de o apagar completamente na opção própria.")
        .arg(anoNovo);
}

// Runs in one transaction: it revives an existing FirmasControl row (month 0, not deleted) or
// inserts one carrying the firm's contributor number.
void AberturaAno::RegistarAno(TDatabase &comum, int firma, int ano)
{
    TTransaction t(comum);
    const bool existe = comum.selectValue(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = ? AND FAno = ?"),
                                          DbValues{firma, ano})
                            .toInt64()
        > 0;
    if (existe) {
        comum.execSQL(QStringLiteral("UPDATE FirmasControl SET FMes = 0, FApagada = 0 WHERE FNumero = ? AND FAno = ?"),
                      DbValues{firma, ano});
    } else {
        const qint64 contrib =
            comum.selectValue(QStringLiteral("SELECT FirContrib FROM Firmas WHERE FirNumero = ?"), DbValues{firma}).toInt64();
        // Only the low 32 bits of the contributor number are kept, read as signed: 0x100000005
        // becomes 5 and 0xFFFFFFFF becomes -1.
        comum.execSQL(QStringLiteral("INSERT INTO FirmasControl (FNumero, FContrib, FAno, FMes, FAnoFiscal) VALUES (?, ?, ?, 0, 1)"),
                      DbValues{firma, qint64(qint32(quint32(quint64(contrib) & 0xffffffffu))), ano});
    }
    t.commit();
}

void AberturaAno::prepararCopia(const QString &temporario)
{
    TDatabase nova(temporario);
    nova.setAlias(QStringLiteral("dbFirmaNova"));
    nova.open();
    {
        // All three clearings share one transaction, so a throw commits none of them.
        TTransaction t(nova);
        nova.emptyTable(QStringLiteral("PLA_MOV"));
        // Its opening, carried from the year before, is not the new year's.
        anotransportado::EsquecerDocumentosDeAbertura(nova);
        MotorLancamentos(nova).LimparAcumulados(planos_);
        t.commit();
    }
    // The emptied journal leaves free pages.
    nova.compact();
    // The mark stays until Executar unmarks the renamed file after registering it.
    anoporregistar::Marcar(nova);
    nova.close();
}

Resultado<void> AberturaAno::Executar(int firma, int ano, const QString &ficheiroNovo)
{
    // The new year is built under this name, so the real file appears only through the rename.
    const QString temporario = ficheiroNovo + QStringLiteral(".nova");
    // `ano` is the year being closed; every check and message concerns ano + 1.
    const Erro jaExistente{CodigoErro::JaExiste, AnoJaExistenteTexto(ano + 1), {}};
    bool renomeado = false;
    try {
        if (QFileInfo::exists(ficheiroNovo)) {
            // An existing file is refused unless anoporregistar reports that its opening was
            // interrupted.
            if (!anoporregistar::Interrompido(comum_, firma, ano + 1, ficheiroNovo))
                return jaExistente;
            // Left by an opening killed before it registered the year: no one has used it.
            apagarComLock(ficheiroNovo);
            QFile::remove(ficheiroNovo + QStringLiteral("-journal"));
        }
        apagarComLock(temporario);
        QString erro;
        {
            TrabalhoMostrado job(copia_, QString(), 100);
            if (!CopiarBaseDeDados(esteAno_, temporario, &erro, [&job](qint64 feito, qint64 total) {
                    // Progress is shown in percent; a zero total shows as complete.
                    job.posicionar(total > 0 ? feito * 100 / total : 100);
                }))
                throw std::runtime_error(erro.toStdString());
            job.posicionar(100);
        }
        if (etapa_)
            etapa_(Etapa::Copia);
        prepararCopia(temporario);
        if (etapa_)
            etapa_(Etapa::Planos);
        // Made meanwhile elsewhere: refused, never overwritten (a rename does not replace).
        if (QFileInfo::exists(ficheiroNovo) || !QFile::rename(temporario, ficheiroNovo)) {
            apagarComLock(temporario);
            if (QFileInfo::exists(ficheiroNovo))
                return jaExistente;
            return Erro{CodigoErro::Falha,
                        QStringLiteral("Não foi possível dar o nome %1 ao ficheiro novo.").arg(QDir::toNativeSeparators(ficheiroNovo)),
                        {}};
        }
        renomeado = true;
        if (depoisDeRenomear)
            depoisDeRenomear();
        // The data file has moved, but the lock of the temporary name stays behind.
        QFile::remove(temporario + QStringLiteral(".lck"));
        RegistarAno(comum_, firma, ano + 1);
        anoporregistar::Desmarcar(ficheiroNovo);
    } catch (const std::exception &e) {
        apagarComLock(temporario);
        // Before the rename, any file under the new name is not this run's, so it is left alone.
        if (renomeado)
            apagarComLock(ficheiroNovo);
        return Erro{CodigoErro::Falha,
                    QStringLiteral("Não foi possível abrir o ano %1.\r\n\r\nMensagem de erro:\r\n\r\n").arg(ano + 1)
                        + ErroDe(e).texto,
                    {}};
    }
    return {};
}

void AberturaAno::SeamDepoisDeRenomear(std::function<void()> f)
{
    depoisDeRenomear = std::move(f);
}
