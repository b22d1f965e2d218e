/*
 * Opens and closes the data module's common and company databases, upgrades them from a template
 * when their build is behind, and turns engine errors into warnings. AbrirComum connects,
 * upgrades, opens the common tables and places the companies list on the session's company.
 * AbrirFirma connects through AbrirBaseDadosFirma, which falls back to shared use with the earlier
 * cursors, then upgrades and opens the company tables. Failures come back as ResultadoAbertura
 * with warnings instead of exceptions, and an empty result means success.
 */
#include "core/data/abertura.h"

#include "core/data/actualizacoes.h"
#include "core/data/mostradores.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"

#include <QFileInfo>

#include <functional>

namespace {

const QString ScriptComum = QStringLiteral("System/SQL/UpdateDbComum.SQL");

void abrirControlos(TDataSet *ds)
{
    // The loop repeats enableControls until none remain, so the controls return however many times
    // they were disabled.
    if (!ds->active())
        ds->open();
    while (ds->controlsDisabled())
        ds->enableControls();
}

struct CursorAberto {
    TDataSet *ds;
    int64_t rowId;
};

QList<CursorAberto> cursoresAbertos(TDatabase &db)
{
    QList<CursorAberto> r;
    // Only direct children of the data module that use this database and are open are recorded,
    // each with its current row.
    for (TDataSet *ds : DM->findChildren<TDataSet *>(QString(), Qt::FindDirectChildrenOnly))
        if (ds->database() == &db && ds->active())
            r.append({ds, ds->rowId()});
    return r;
}

void reabrir(const QList<CursorAberto> &cursores)
{
    for (const CursorAberto &c : cursores) {
        try {
            c.ds->open();
            // A row id of 0 reopens the cursor without moving it.
            if (c.rowId)
                c.ds->gotoRowId(c.rowId);
        } catch (const EDatabaseError &) {
            // A cursor that cannot come back stays closed; its window opens it again.
        }
    }
}

void ligar(TDatabase &db, bool exclusivo)
{
    // The database is closed first so that the new exclusive mode takes effect on open.
    if (db.connected())
        db.close();
    db.setExclusive(exclusivo);
    db.open();
}

// The engine's error, and for a damaged file the way back: only a backup restores it.
QString mensagemDeErro(const EDatabaseError &e, bool comum)
{
    // Errors that are not damaged-file errors pass through with the engine's message alone.
    if (!e.fileDamaged())
        return e.message();
    return e.message()
           + QStringLiteral("\r\n\r\nPara recuperar %1, reponha a última cópia de segurança: em \"Cópias de Segurança\", "
                            "página \"Repor cópias\", escolha \"%2\" e carregue em \"Repor\".")
                 .arg(comum ? QStringLiteral("a lista de firmas") : QStringLiteral("o ano"),
                      comum ? QStringLiteral("Lista de Firmas") : QStringLiteral("Firma e Ano actual"));
}

AvisoAbertura avisoDeAcesso(const QString &base, const QString &ficheiro, const EDatabaseError &e, bool comum)
{
    return {QStringLiteral(" Erro de acesso"), QStringLiteral("Não foi possível abrir a base de dados %1.\r\n\r\nFicheiro:  ").arg(base)
                                                   + ficheiro + QStringLiteral("\r\n\r\nMensagem de erro:\r\n\r\n")
                                                   + mensagemDeErro(e, comum)};
}

AvisoAbertura avisoFirma(const EDatabaseError &e)
{
    return avisoDeAcesso(QStringLiteral("da firma"), DM->DatabaseFirma.fileName(), e, false);
}

ResultadoAbertura falhou(const AvisoAbertura &aviso)
{
    return {false, {aviso}};
}

// The upgrade of `db` with its file alone: the template open on dbUpdate, the steps in their
// transaction, then the connection back in the mode asked for. On failure the file is as it was
// and nothing is left open. `podeEsperar`: when another workstation holds the file, the file
// opens as it is and the steps wait for an opening that has it alone.
ResultadoAbertura actualizar(TDatabase &db, const QString &modelo, const QString &aguarde, const QString &nome,
                const std::function<TResultadoActualizacao(TDatabase &, TDatabase &)> &passos, bool exclusivoNoFim,
                const QString &mensagem, bool podeEsperar = false)
{
    // The first connection is always exclusive, so the upgrade steps have the file to themselves.
    TDatabase &upd = DM->DatabaseUpdate;
    TResultadoActualizacao r;
    {
        // The waiting indicator lasts only for this block, so it is gone before a failure is
        // reported.
        TrabalhoMostrado espera(MostradoresDados.espera, aguarde, 0);
        try {
            try {
                ligar(db, true);
            } catch (const EDatabaseError &e) {
                // Only a lock refusal when waiting is allowed is handled here; any other error
                // goes to the outer catch and becomes r.erro.
                if (!podeEsperar || e.nativeError() != dbeFileLocked)
                    throw;
                ligar(db, exclusivoNoFim);
                DM->DevelopLog(QStringLiteral("Actualização da base de dados %1: adiada, o ficheiro está em uso").arg(nome));
                // Counts as success: the file stays at its old build in the final mode, and a
                // later opening does the upgrade.
                return {};
            }
            // The template is reopened from its file each time, exclusively, on the update
            // connection.
            upd.close();
            upd.setFileName(DM->Caminho(modelo));
            upd.setExclusive(true);
            upd.open();
            r = passos(db, upd);
        } catch (const EDatabaseError &e) {
            r.ok = false;
            r.erro = e.message();
        }
        // The template is free again (new companies copy it).
        upd.close();
        // Steps are logged even when a later step failed, so the log shows how far the upgrade
        // got.
        for (const QString &p : r.passos)
            DM->DevelopLog(QStringLiteral("Actualização da base de dados %1: %2").arg(nome, p));
        if (r.ok) {
            try {
                // Reconnects in the mode the caller asked for, since the upgrade ran exclusive.
                ligar(db, exclusivoNoFim);
            } catch (const EDatabaseError &e) {
                r.ok = false;
                r.erro = e.message();
            }
        }
    }
    if (r.ok)
        return {};
    // On failure the connection is left closed and shared, as the comment above promises.
    db.close();
    db.setExclusive(false);
    return falhou({QString(), mensagem + QStringLiteral("\r\n\r\nMensagem de erro:\r\n\r\n") + r.erro});
}

ResultadoAbertura actualizarComum()
{
    // The login button is disabled for the whole upgrade and re-enabled whatever the result.
    emit DM->botaoLoginActivo(false);
    const ResultadoAbertura r = actualizar(
        DM->DatabaseComum, TDM::ModeloComum, QStringLiteral("A actualizar os ficheiros comuns"), QStringLiteral("comum"),
        [](TDatabase &db, TDatabase &modelo) { return ActualizarComum(db, modelo, DM->Caminho(ScriptComum)); }, false,
        QStringLiteral("Não foi possível actualizar a base de dados comum"));
    emit DM->botaoLoginActivo(true);
    return r;
}

ResultadoAbertura actualizarFirma(bool exclusivo)
{
    return actualizar(DM->DatabaseFirma, TDM::ModeloFirma, QStringLiteral("A actualizar os ficheiros da firma"),
                      QStringLiteral("da firma"), &ActualizarFirma, exclusivo,
                      QStringLiteral("Não foi possível actualizar a base de dados da firma\r\n\r\nFicheiro:  ")
                          + DM->DatabaseFirma.fileName(),
                      ActualizacaoFirmaPodeEsperar(DM->DatabaseFirma));
}

} // namespace

ResultadoAbertura AbrirComum(const SessaoFirma &sessao)
{
    TDatabase &c = DM->DatabaseComum;
    try {
        // An open connection is reused, so only a closed one is connected in shared mode.
        if (!c.connected())
            ligar(c, false);
        if (BuildComum(c) < BuildComumActual) {
            const ResultadoAbertura r = actualizarComum();
            if (!r)
                return r;
        }
        for (TDataSet *ds : QList<TDataSet *>{DM->tbFirmas, DM->tbFirCtr, DM->tbUsers, DM->tbTabLan, DM->tbTabDia,
                                              DM->tbTabIvaAno, DM->tbTabIvaMes, DM->tbTabPaises})
            abrirControlos(ds);
    } catch (const EDatabaseError &e) {
        c.close();
        // Any database error leaves the common database closed, and the warning adds the restore
        // advice for the companies list.
        return falhou(avisoDeAcesso(QStringLiteral("comum"), c.fileName(), e, true));
    }

    DM->tbFirmas->first();
    const int firma = sessao.FirmaNumero();
    // A negative company number means none, and the list stays on its first row. Otherwise the
    // control table goes to that company's current year.
    if (firma >= 0 && DM->tbFirmas->findKey(DbValue(firma))) {
        const int ano = DM->tbFirmas->fieldByName(QStringLiteral("FirAnoCorr")).asInteger();
        DM->tbFirCtr->findKey(DbValues{firma, ano});
    }
    emit DM->comumAberta();
    DM->DevelopLog(QStringLiteral("OpenComunTables"));
    return {};
}

ResultadoAbertura AbrirBaseDadosFirma(bool exclusive)
{
    TDatabase &f = DM->DatabaseFirma;
    // The open cursors are noted before ligar closes the connection, so the fallback can restore
    // them.
    const QList<CursorAberto> abertos = cursoresAbertos(f);
    ResultadoAbertura r;
    try {
        ligar(f, exclusive);
        return r;
    } catch (const EDatabaseError &e) {
        r.ok = false;
        // Only a refused lock means someone else is using the company.
        if (!exclusive || e.nativeError() != dbeFileLocked) {
            r.avisos << avisoFirma(e);
            if (!exclusive)
                return r;
        } else {
            r.avisos << AvisoAbertura{QStringLiteral(" Erro de acesso Exclusivo"),
                                      QStringLiteral("Não foi possível usar a base de dados em modo\r\nexclusivo. Provavelmente está "
                                                     "outro utilizador a\r\nusar esta firma.\r\n\r\nAssegure-se que mais ninguém "
                                                     "está a usar esta\r\nfirma e tente novamente a operação.")};
        }
    }
    // Back to shared use with the cursors that were open.
    try {
        // The fallback keeps r.ok false even when it works, so the caller still sees that the mode
        // asked for was refused.
        ligar(f, false);
        reabrir(abertos);
    } catch (const EDatabaseError &e) {
        f.close();
        // After a lock refusal, a failed fallback adds the access warning. Any other refusal
        // already carries that warning.
        if (r.avisos.first().titulo == QStringLiteral(" Erro de acesso Exclusivo"))
            r.avisos << avisoFirma(e);
    }
    return r;
}

ResultadoAbertura AbrirFirma(bool exclusive)
{
    if (ResultadoAbertura r = AbrirBaseDadosFirma(exclusive); !r)
        return r;
    TDatabase &f = DM->DatabaseFirma;
    try {
        // Builds are compared only after the connection exists, in the mode asked for.
        if (BuildFirma(f) < BuildFirmaActual) {
            const ResultadoAbertura r = actualizarFirma(exclusive);
            if (!r)
                return r;
        }
        for (TDataSet *ds : QList<TDataSet *>{DM->tbPlaGer, DM->tbPlaAna, DM->tbPlaCus, DM->tbPlaMov, DM->tbSelPlaGer,
                                              DM->tbSelPlaAna, DM->tbSelPlaCus, DM->tbTabTaxoM, DM->tbTabTaxoS,
                                              DM->tbPlaTaxoM, DM->tbPlaTaxoS})
            abrirControlos(ds);
    } catch (const EDatabaseError &e) {
        // Any error while upgrading or opening the tables leaves the company database closed.
        f.close();
        return falhou(avisoFirma(e));
    }
    DM->DevelopLog(QStringLiteral("OpenFirmaTables"));
    return {};
}

void CloseAllTables()
{
    // Only the two main connections are closed here; FecharBases closes the previous-year one
    // separately.
    if (DM->DatabaseComum.connected())
        DM->DatabaseComum.close();
    if (DM->DatabaseFirma.connected())
        DM->DatabaseFirma.close();
    DM->DevelopLog(QStringLiteral("CloseAllTables"));
}

bool OpenAnoAnterior(const SessaoFirma &sessao)
{
    // The previous year's file name comes from the session's company and Ano() - 1.
    const QString ficheiro = DM->Caminho(TDM::NomeFicheiroFirma(sessao.FirmaNumero(), sessao.Ano() - 1));
    // A missing file gives false without touching the current previous-year connection.
    if (!QFileInfo::exists(ficheiro))
        return false;
    try {
        DM->DbNovoAno.close();
        DM->DbNovoAno.setFileName(ficheiro);
        DM->DbNovoAno.setExclusive(false);
        DM->DbNovoAno.open();
        DM->tbNovoPlaGer->open();
        return true;
    } catch (const EDatabaseError &) {
        return false;
    }
}

void EnableAllControls(bool enable)
{
    for (TDataSet *ds : QList<TDataSet *>{DM->tbFirmas, DM->tbFirCtr, DM->tbUsers, DM->tbTabLan, DM->tbTabDia,
                                          DM->tbTabIvaAno, DM->tbTabIvaMes, DM->tbTabPaises, DM->tbPlaGer, DM->tbPlaAna,
                                          DM->tbPlaCus, DM->tbPlaMov, DM->tbSelPlaGer, DM->tbSelPlaAna, DM->tbSelPlaCus,
                                          DM->tbPlaTaxoS, DM->tbTabTaxoS, DM->tbPlaTaxoM, DM->tbTabTaxoM}) {
        // Disabling is unconditional and can nest, while enabling removes one level and only when
        // some is there.
        if (!enable)
            ds->disableControls();
        else if (ds->controlsDisabled())
            ds->enableControls();
    }
}
