/*
 * Offers the drive list, either from a probe that can be set from outside or from the mounted
 * volumes, and runs the backup and restore work around the data module. FecharBases closes the
 * databases for as long as it lives and reopens the ones that were connected. Copiar and Repor
 * each run a CopiasSeguranca operation inside that scope and feed its progress into the window's
 * bar through aoPasso. After a successful company-year copy, Copiar also stamps the last-copy
 * date.
 */
#include "core/backups/trabalhocopias.h"

#include "core/app/abrirbasesdados.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/progresso.h"

#include <QStorageInfo>

namespace trabalhocopias {

namespace {

std::function<QStringList()> &sonda()
{
    // A function-local static exists at first use; an empty function means the real mounted
    // volumes are used.
    static std::function<QStringList()> s;
    return s;
}

// What the system mounts for itself is no place for a backup.
bool volumeDoSistema(const QStorageInfo &v)
{
    // Matches a whole path component: "/proc" and "/proc/x" count, "/process" does not.
    static const QList<QByteArray> tipos{"tmpfs", "devtmpfs", "proc", "sysfs", "squashfs", "overlay", "ramfs"};
    const QString raiz = v.rootPath();
    for (const char *p : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot"})
        if (raiz == QLatin1String(p) || raiz.startsWith(QLatin1String(p) + QLatin1Char('/')))
            return true;
    return tipos.contains(v.fileSystemType());
}

// The work's 0..100 as a job of the window's bar, pumped without user input.
CopiasSeguranca::Progresso aoPasso(TrabalhoMostrado &trabalho)
{
    // Captures the job by reference, so the callable must not outlive it; Copiar and Repor both
    // keep the job alive until the call returns. It always answers true.
    return [&trabalho](int percent) {
        trabalho.posicionar(percent);
        dialogos::processarMensagens();
        return true;
    };
}

} // namespace

QStringList Unidades()
{
    if (sonda())
        return sonda()();
    QStringList r;
    // Only ready, writable volumes that are not system mounts are offered.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.isReadOnly() && !volumeDoSistema(v))
            r << v.rootPath();
    return r;
}

void SetSondaUnidades(std::function<QStringList()> s)
{
    sonda() = std::move(s);
}

FecharBases::FecharBases(const SessaoFirma &sessao) : sessao_(sessao)
{
    // Records what was connected before closing, so the destructor reopens only those.
    comum_ = DM->DatabaseComum.connected();
    firma_ = DM->DatabaseFirma.connected();
    CloseAllTables();
    if (DM->DbNovoAno.connected())
        DM->DbNovoAno.close();
}

FecharBases::~FecharBases()
{
    if (comum_)
        OpenComunTables(sessao_);
    // The company tables are reopened only if the common database came back.
    if (firma_ && DM->DatabaseComum.connected())
        OpenFirmaTables(false);
}

bool MarcarUltimaCopia(int firma, int ano, const QDate &dia)
{
    TDatabase &c = DM->DatabaseComum;
    // Returns false without touching anything when the common database is closed.
    if (!c.connected())
        return false;
    try {
        const int n = c.execSQL(QStringLiteral("UPDATE FirmasControl SET FUltBak = ? WHERE FNumero = ? AND FAno = ?"),
                                DbValues{dia, firma, ano});
        if (DM->tbFirCtr->active())
            DM->tbFirCtr->refresh();
        // True only when exactly one row matched; no row, several rows or a database error all
        // give false.
        return n == 1;
    } catch (const EDatabaseError &) {
        return false;
    }
}

ResultadoCopia Copiar(const SessaoFirma &sessao, const CopiasSeguranca::Nomes &n, CopiasSeguranca::Ficheiros qual, int firma,
                      int ano, Progresso *progresso)
{
    ResultadoCopia r;
    {
        FecharBases fechadas(sessao);
        TrabalhoMostrado trabalho(progresso, QString(), 100);
        const QString arquivo = DM->Caminho(n.arquivo());
        const auto c = CopiasSeguranca::copiar(DM->Caminho(n.origem()), arquivo, DM->Caminho(QStringLiteral("Temp")),
                                               aoPasso(trabalho));
        r.ok = c.ok;
        r.mensagem = c.mensagem;
        if (r.ok)
            r.duplicado = CopiasSeguranca::duplicar(arquivo, DM->Caminho(n.datado()));
    }
    if (r.ok && qual == CopiasSeguranca::Ficheiros::FirmaAno)
        MarcarUltimaCopia(firma, ano, QDate::currentDate());
    return r;
}

CopiasSeguranca::Resultado Repor(const SessaoFirma &sessao, const QString &arquivo, const CopiasSeguranca::Nomes &n,
                                 Progresso *progresso, Avisos &avisos)
{
    FecharBases fechadas(sessao);
    TrabalhoMostrado trabalho(progresso, QString(), 100);
    CopiasSeguranca::Limites limites;
    // The size is rounded up to whole MB with (bytes + 2^20 - 1) >> 20: 1 byte gives 1 and 1048577
    // bytes give 2.
    limites.confirmarTamanho = [&n, &avisos](qint64 bytes) {
        return avisos.Confirmar({Aviso::Atencao,
                                 QStringLiteral("O ficheiro %1 da cópia ocupa %2 MB, mais do que o ano de uma firma "
                                                "costuma ocupar.\r\n\r\nConfirma a reposição ?")
                                     .arg(n.ficheiro, QString::number((bytes + (1 << 20) - 1) >> 20)),
                                 QStringLiteral("Reposição de Cópias")},
                                true);
    };
    return CopiasSeguranca::repor(arquivo, DM->Caminho(n.origem()), aoPasso(trabalho), limites);
}

} // namespace trabalhocopias
