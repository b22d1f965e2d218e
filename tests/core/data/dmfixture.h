#pragma once
// A program folder with System/ from the build, AppID pointing at it and the data module made
// the way start-up makes it. Modal questions are answered through the seam.
#include "core/app/modulodados.h"
#include "core/app/tid.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/mostradores.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/sys/modalseam.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <sqlite3.h>

class AmbienteDM {
public:
    explicit AmbienteDM(bool criarDM = true)
    {
        modalseam::reset();
        MostradoresDados = {};
        TIDEnvironment env;
        env.programDir = pasta.path();
        env.localRoot = local.path();
        env.tempPath = local.path();
        env.documentsDir = local.filePath(QStringLiteral("Documentos"));
        env.driveTypeProbe = [](const QString &) { return 3; };
        AppID = new TID(QStringLiteral("Calvinor"), 20230215, QStringLiteral("8.9.53"), env);
        SessaoFirma::Actual().Esquecer();
        if (criarDM) {
            DM = CriarModuloDados();
            if (DM)
                DM->PausaActualizacao = 0;
        }
    }
    ~AmbienteDM()
    {
        delete DM;
        DM = nullptr;
        SessaoFirma::Actual().Esquecer();
        delete AppID;
        AppID = nullptr;
        modalseam::reset();
        MostradoresDados = {};
    }
    QString ficheiro(const QString &rel) const { return pasta.filePath(rel); }

    testsupport::TempProgramFolder pasta;
    QTemporaryDir local;
};

// The session's company named as the companies list gives it, and chosen; its number, year and
// period stay.
inline void NomearFirma(const QString &nome, const QString &contrib)
{
    SessaoFirma &s = SessaoFirma::Actual();
    s.Seleccionar({s.FirmaNumero(), nome, contrib, s.TipoTaxonomia()}, s.Ano(), s.Mes());
}

// The session's company-year chosen as it stands.
inline void DarFirmaPorEscolhida()
{
    NomearFirma(SessaoFirma::Actual().FirmaNome(), SessaoFirma::Actual().FirmaContrib());
}

// The sample company 999, year 2019, of the folder opened as the current company-year (the
// common tables too when asked).
inline bool AbrirFirmaExemplo(const AmbienteDM &amb, bool comuns = false)
{
    SessaoFirma::Actual().Lembrar(999, 2019);
    DM->DatabaseFirma.setFileName(amb.ficheiro(TDM::NomeFicheiroFirma(999, 2019)));
    return (!comuns || OpenComunTables(SessaoFirma::Actual())) && OpenFirmaTables(false);
}

// A display that writes down, in one log shared with others, what it is told ("nome iniciar
// texto maximo", "nome terminar"); the positions go apart.
struct MostradorDeTeste : Progresso {
    MostradorDeTeste(QString nome, QStringList *diario) : nome(std::move(nome)), diario(diario) {}
    void iniciar(const QString &texto, qint64 maximo) override
    {
        *diario << QStringLiteral("%1 iniciar %2 %3").arg(nome, texto).arg(maximo);
    }
    void posicionar(qint64 p) override { posicoes << p; }
    void terminar() override { *diario << nome + QStringLiteral(" terminar"); }
    QString nome;
    QStringList *diario;
    QList<qint64> posicoes;
};

// The questions asked through the seam since the last reset.
inline QList<modalseam::Asked> perguntas() { return modalseam::asked(); }

inline QByteArray hashFicheiro(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs SQL on a file outside the data module (as another workstation, or to age a fixture).
inline void sqlNoFicheiro(const QString &caminho, const QString &sql)
{
    TDatabase db(caminho);
    db.open();
    db.execSQL(sql);
    db.close();
}

// Edits the stored CREATE TABLE text of a table: the way an older file declared it.
inline void reescreverEsquema(const QString &caminho, const QString &tabela, const QString &de, const QString &para)
{
    TDatabase db(caminho);
    db.open();
    sqlite3 *h = db.handle();
    const QString sql = QStringLiteral("PRAGMA writable_schema = ON; "
                                       "UPDATE sqlite_master SET sql = replace(sql, '%1', '%2') WHERE name = '%3'; "
                                       "PRAGMA writable_schema = OFF;")
                            .arg(de, para, tabela);
    char *erro = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
        qWarning("reescreverEsquema: %s", erro);
        sqlite3_free(erro);
    }
    int versao = 0;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        versao = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_exec(h, QStringLiteral("PRAGMA writable_schema = ON; PRAGMA schema_version = %1; PRAGMA writable_schema = OFF;")
                        .arg(versao + 1).toUtf8().constData(), nullptr, nullptr, nullptr);
    db.close();
}

// Posts into a chart's account and every summary ancestor, as the posting engine keeps the totals.
inline void lancarNoPlano(TDatabase &db, const QString &conta, int periodo, qint64 debito, qint64 credito)
{
    db.execSQL(QStringLiteral("UPDATE PLA_GER SET PLADEB%1 = PLADEB%1 + ?, PLACRE%1 = PLACRE%1 + ? "
                              "WHERE PlaCon = ? OR (PlaTip <> 'M' AND PlaCon = substr(?, 1, length(PlaCon)))")
                   .arg(periodo),
               DbValues{debito, credito, conta, conta});
}
