/*
 * Creates a company-year: it checks the number and year fields, puts DM->tbFirmas in insert or
 * edit, and saves through Gravar. Gravar first checks that the year is free, that a new company's
 * tax number is accepted and, for plan 2, that the source file exists. It then reuses a file
 * already on disk or has construirFicheiro build one under a temporary name and rename it.
 * escreverLinhas writes the Firmas row (new company only) and the FirmasControl row in one
 * transaction. After success, the pending insert or edit is cancelled, and the tables are
 * refreshed and positioned on the new year.
 */
#include "core/firmas/criacaofirma.h"

#include "core/app/sounds.h"
#include "core/app/tipoconta.h"
#include "core/data/copiaficheiro.h"
#include "core/data/mostradores.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The positions in these lists match TDadosFirmaNova::pais and ::plano: 0, 1 and 2.
const QStringList TCriacaoFirma::Paises{QStringLiteral("Portugal"), QStringLiteral("Moçambique"), QStringLiteral("Angola")};
const QStringList TCriacaoFirma::Planos{QStringLiteral("Plano de Contas normal"),
                                        QStringLiteral("Plano de Contas vazio (só contas de razão)"),
                                        QStringLiteral("Plano de Contas igual ao da Firma Número")};

namespace {

QStringList lista(TDatabase &db, const QString &sql)
{
    // Collects column 0 of every row as text; a query with no rows gives an empty list.
    QStringList r;
    TQuery q(&db);
    q.setSQL(sql);
    q.open();
    for (q.first(); !q.eof(); q.next())
        r << q.field(0).asString();
    return r;
}

// The lock file a connection leaves beside its database.
void apagarComLock(const QString &ficheiro)
{
    QFile::remove(ficheiro);
    QFile::remove(ficheiro + QStringLiteral(".lck"));
}

} // namespace

bool TCriacaoFirma::FirmaExiste(int numero, QString *nome)
{
    TDatabase &c = DM->DatabaseComum;
    // Counts first and fetches the name only when a row exists; *nome is untouched when the
    // company is missing.
    if (c.selectValue(QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = ?"), DbValues{numero}).toInt64() == 0)
        return false;
    if (nome)
        *nome = c.selectValue(QStringLiteral("SELECT FirNome FROM Firmas WHERE FirNumero = ?"), DbValues{numero}).toString();
    return true;
}

bool TCriacaoFirma::AnoAberto(int numero, int ano)
{
    // A null FApagada counts as not deleted. Years flagged 1 by a year deletion are ignored, so a
    // deleted year can be opened again.
    return DM->DatabaseComum
               .selectValue(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = ? AND FAno = ? "
                                           "AND COALESCE(FApagada, 0) = 0"),
                            DbValues{numero, ano})
               .toInt64()
        > 0;
}

TCriacaoFirma::Saida TCriacaoFirma::SaidaNumero(int numero, Avisos &avisos)
{
    // A number of 0 is the way out of the window, checked before any lookup.
    if (numero == 0)
        return Fechar;
    QString nome;
    if (FirmaExiste(numero, &nome)) {
        BeepErro();
        // Answering no gives Voltar; yes lets the user go on with Seguir despite the existing
        // company.
        if (!avisos.Confirmar({Aviso::Atencao,
                               QStringLiteral("A firma\r\n") + nome.toUpper()
                                   + QStringLiteral("\r\njá existe com esse número.\r\n\r\n"
                                                    "Se pretende abrir o ano seguinte, é preferível usar a\r\n"
                                                    "opção  \"Fim de Ano > Abertura do novo ano\".\r\n\r\n"
                                                    "Deseja continuar com a abertura do ano nesta opção ?")},
                              true))
            return Voltar;
    }
    return Seguir;
}

TCriacaoFirma::Saida TCriacaoFirma::SaidaAno(int numero, int ano, Avisos &avisos)
{
    if (ano == 0) {
        BeepAviso();
        return ReactivarNumero;
    }
    // For example, 1980 is refused and 1981 accepted; Gravar applies the same bound.
    if (ano <= 1980) {
        BeepErro();
        return Voltar;
    }
    if (AnoAberto(numero, ano)) {
        QString nome;
        // Called only for the name used in the message; when no Firmas row exists, the name stays
        // empty.
        FirmaExiste(numero, &nome);
        avisos.Avisar({Aviso::Erro, QStringLiteral("A firma\r\n") + nome.toUpper()
                                        + QStringLiteral("\r\njá existe com esse número e já tem esse ano aberto.")});
        return Voltar;
    }
    return Seguir;
}

bool TCriacaoFirma::PrepararDetalhes(int numero)
{
    TTable &fir = *DM->tbFirmas;
    // A pending insert or edit left from an earlier number is discarded first, so findKey and
    // insert start from browse.
    if (fir.state() == TDataSetState::Insert || fir.state() == TDataSetState::Edit)
        fir.cancel();
    if (fir.findKey(DbValue(numero))) {
        fir.edit();
        return true;
    }
    fir.insert();
    fir.fieldByName(QStringLiteral("FirNumero")).setAsInteger(numero);
    return false;
}

TCriacaoFirma::Resultado TCriacaoFirma::Gravar(const TDadosFirmaNova &d)
{
    // Same bounds as the fields; such a call fails without telling the user anything.
    if (d.numero <= 0 || d.ano <= 1980)
        return Falhou;
    TTable &fir = *DM->tbFirmas;
    // Insert state marks a new company; an existing company is in edit, with its data only shown.
    const bool firmaNova = fir.state() == TDataSetState::Insert;
    if (firmaNova) {
        fir.fieldByName(QStringLiteral("FirNumero")).setAsInteger(d.numero);
        fir.fieldByName(QStringLiteral("FirAnoCorr")).setAsInteger(d.ano);
        // Set on the pending record because escreverLinhas copies its fields into the Firmas row.
        fir.fieldByName(QStringLiteral("FirMesCorr")).setAsInteger(0);
    }
    // Repeats SaidaAno's check before anything is built or written.
    if (AnoAberto(d.numero, d.ano)) {
        avisos_.Avisar({Aviso::Erro, QStringLiteral("Já existe uma firma com esse número e ano."),
                        QStringLiteral(" ERRO NA ABERTURA DA FIRMA")});
        return AnoJaAberto;
    }
    // A new company's tax number passes the accounts' rule; an existing one's is only shown.
    if (firmaNova
        && !ManterContribuinte(fir.fieldByName(QStringLiteral("FirContrib")).asString(),
                               fir.fieldByName(QStringLiteral("FirPais")).asString(), avisos_))
        return ContribuinteRecusado;
    if (d.plano == 2) {
        // The source must exist before any file is built, so a missing source leaves nothing on
        // disk.
        const QString origem = DM->Caminho(TDM::NomeFicheiroFirma(d.copiaFirma, d.copiaAno));
        if (!QFileInfo::exists(origem)) {
            avisos_.Avisar({Aviso::Erro, QStringLiteral("Não foi possível encontrar o ficheiro ") + QDir::toNativeSeparators(origem)});
            return FonteEmFalta;
        }
    }

    const QString ficheiro = DM->Caminho(TDM::NomeFicheiroFirma(d.numero, d.ano));
    // A file already at the final name is used as it stands: no template copy, country chart or
    // plan is applied, and only the rows are written.
    const bool reaproveitado = QFileInfo::exists(ficheiro);
    // The file is built under a ".nova" name, so a half-built file never takes the company-year's
    // name.
    const QString temporario = ficheiro + QStringLiteral(".nova");
    bool criado = false;
    try {
        if (reaproveitado) {
            avisos_.Avisar({Aviso::Atencao, QStringLiteral("Já existe um ficheiro no disco desta firma e deste ano.\r\n\r\n"
                                                           "O ficheiro existente irá ser aproveitado. Se pretender\r\n"
                                                           "criar um ficheiro novo, primeiro terá de apagar este\r\n"
                                                           "ano e depois voltar a abri-lo.")});
        } else {
            construirFicheiro(d, temporario);
            if (!QFile::rename(temporario, ficheiro))
                throw std::runtime_error(QStringLiteral("Não foi possível dar o nome %1 ao ficheiro novo.")
                                             .arg(QDir::toNativeSeparators(ficheiro))
                                             .toStdString());
            // The connection that built the temporary file left its lock file under the old name.
            QFile::remove(temporario + QStringLiteral(".lck"));
            // From here on the final name belongs to this call's file, so the catch may delete it;
            // a reused file never is.
            criado = true;
        }
        // The row writing sits inside the try, so its failure also removes a file that was just
        // created.
        escreverLinhas(d, firmaNova);
    } catch (const std::exception &e) {
        apagarComLock(temporario);
        if (criado)
            apagarComLock(ficheiro);
        // Database errors contribute their own message; any other exception contributes what().
        const auto *db = dynamic_cast<const EDatabaseError *>(&e);
        avisos_.Avisar({Aviso::Erro,
                        QStringLiteral("Não foi possível abrir a firma %1, ano %2.\r\n\r\nMensagem de erro:\r\n\r\n")
                                .arg(d.numero)
                                .arg(d.ano)
                            + (db ? db->message() : QString::fromUtf8(e.what())),
                        QStringLiteral(" ERRO NA ABERTURA DA FIRMA")});
        return Falhou;
    }

    // The pending insert or edit was only the window's; the rows are written.
    if (fir.state() == TDataSetState::Insert || fir.state() == TDataSetState::Edit)
        fir.cancel();
    fir.refresh();
    DM->tbFirCtr->refresh();
    // Moves to the company and then to its new year, so the window's grids show what was made.
    if (fir.findKey(DbValue(d.numero)))
        DM->tbFirCtr->locate(QStringLiteral("FAno"), DbValues{d.ano});
    return Criada;
}

void TCriacaoFirma::construirFicheiro(const TDadosFirmaNova &d, const QString &temporario)
{
    // The company's folder is created when missing.
    QDir().mkpath(QFileInfo(temporario).path());
    // A leftover from a failed earlier attempt is removed before the template is copied.
    apagarComLock(temporario);
    QString erro;
    if (!CopiarFicheiro(DM->Caminho(TDM::ModeloFirma), temporario, &erro))
        throw std::runtime_error(erro.toStdString());
    // The owner may read and write; group and others may only read.
    QFile(temporario).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    TDatabase nova(temporario);
    nova.setAlias(QStringLiteral("dbFirmaNova"));
    nova.open();
    // The template's PLA_GER is Portugal's chart. For pais 1 or 2 it becomes PLA_GER_PT, and the
    // country's table takes the PLA_GER name, both renames in one transaction; for example, with
    // pais 2, PLA_GER_AO becomes PLA_GER.
    if (d.pais == 1 || d.pais == 2) {
        TTransaction t(nova);
        nova.renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_PT"));
        nova.renameTable(d.pais == 1 ? QStringLiteral("PLA_GER_MZ") : QStringLiteral("PLA_GER_AO"), QStringLiteral("PLA_GER"));
        t.commit();
    }
    // Plan 0 keeps the chart as copied.
    if (d.plano == 1)
        soContasDeRazao(nova);
    else if (d.plano == 2)
        copiarPlano(nova, DM->Caminho(TDM::NomeFicheiroFirma(d.copiaFirma, d.copiaAno)));
    nova.close();
}

void TCriacaoFirma::soContasDeRazao(TDatabase &nova)
{
    const qint64 total = nova.selectValue(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toInt64();
    // Step 2 (the compaction) is announced first, so the window opens with both bars.
    const bool duasBarras = MostradoresDados.processo && MostradoresDados.segundaBarra;
    if (duasBarras)
        MostradoresDados.segundaBarra->iniciar(QStringLiteral("Preparação do novo Plano de Contas - Passo 2"), 100);
    TrabalhoMostrado passo1(MostradoresDados.processo, QStringLiteral("Preparação do novo Plano de Contas - Passo 1"),
                            qMax<qint64>(1, total));
    // The destructor resets DM->CompactToProcessar on every exit, including exceptions from the
    // deletes or the compaction.
    struct Fim {
        ~Fim() { DM->CompactToProcessar = false; }
    } fim;

    // Row ids are gathered while reading and deleted only after the query is closed, in one
    // transaction.
    QList<qint64> apagar;
    {
        TQuery contas(&nova);
        contas.setSQL(QStringLiteral("SELECT rowid AS Linha, PlaTip FROM PLA_GER ORDER BY PlaCon"));
        contas.setFieldType(QStringLiteral("Linha"), TFieldType::Largeint);
        contas.open();
        int examinadas = 0;
        for (contas.first(); !contas.eof(); contas.next()) {
            const TipoConta tipo = TipoConta::DeTexto(contas.field(1).asString());
            // Movement and intermediate accounts are deleted; accounts of every other type stay.
            if (tipo.movimento() || tipo.intermedia())
                apagar << contas.field(0).asLargeInt();
            passo1.posicionar(++examinadas);
        }
    }
    {
        TTransaction t(nova);
        for (qint64 linha : apagar)
            nova.execSQL(QStringLiteral("DELETE FROM PLA_GER WHERE rowid = ?"), DbValues{linha});
        t.commit();
    }
    // The deleted accounts leave free pages: the new file is compacted, its progress on job 2.
    DM->CompactToProcessar = duasBarras;
    nova.compact([](int percentagem) { DM->ProgressoCompactacaoFirma(percentagem); });
}

void TCriacaoFirma::copiarPlano(TDatabase &nova, const QString &origem)
{
    TDatabase fonte(origem);
    fonte.setAlias(QStringLiteral("dbFirmaOrigem"));
    fonte.open();
    const QString copia = QStringLiteral("PLA_GER_ORIGEM");
    // A leftover copy is dropped so copyTable starts without it.
    nova.deleteTable(copia);
    TDatabase::copyTable(fonte, QStringLiteral("PLA_GER"), nova, copia);
    fonte.close();

    // The template's definition stays; the source gives every column both have but the totals,
    // which start at zero in a year whose journal is empty.
    static const QRegularExpression total(QStringLiteral("^PLA(DEB|CRE)\\d+$"), QRegularExpression::CaseInsensitiveOption);
    const QStringList destino = lista(nova, QStringLiteral("SELECT name FROM pragma_table_info('PLA_GER')"));
    const QStringList daOrigem = lista(nova, QStringLiteral("SELECT name FROM pragma_table_info('PLA_GER_ORIGEM')"));
    QStringList colunas;
    // Keeps the template's columns, in its order, that the source also has (names compared
    // case-insensitively), each quoted for SQL.
    for (const QString &c : destino)
        if (!total.match(c).hasMatch() && daOrigem.contains(c, Qt::CaseInsensitive))
            colunas << QLatin1Char('"') + c + QLatin1Char('"');
    const QString lista = colunas.join(QStringLiteral(", "));
    TTransaction t(nova);
    nova.execSQL(QStringLiteral("DELETE FROM PLA_GER"), DbValues{});
    // The same list names the target and source columns, so values pair by name; columns found
    // only in the template get their defaults.
    nova.execSQL(QStringLiteral("INSERT INTO PLA_GER (%1) SELECT %1 FROM %2").arg(lista, copia), DbValues{});
    nova.deleteTable(copia);
    // The clearing, the insert and the drop of the copy are committed together.
    t.commit();
}

void TCriacaoFirma::escreverLinhas(const TDadosFirmaNova &d, bool firmaNova)
{
    TDatabase &c = DM->DatabaseComum;
    TTransaction t(c);
    if (firmaNova) {
        TTable &fir = *DM->tbFirmas;
        QStringList colunas;
        QStringList marcas;
        DbValues valores;
        // Every non-calculated field of the pending record becomes one quoted column with one
        // bound value, in field order.
        for (int i = 0; i < fir.fieldCount(); ++i) {
            TField &f = fir.field(i);
            if (f.calculated())
                continue;
            colunas << QLatin1Char('"') + f.fieldName() + QLatin1Char('"');
            marcas << QStringLiteral("?");
            valores << f.asDbValue();
        }
        c.execSQL(QStringLiteral("INSERT INTO Firmas (%1) VALUES (%2)").arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                  valores);
    }
    // The tax number is read back from Firmas, so an existing company's stored number is used.
    const DbValue contrib = c.selectValue(QStringLiteral("SELECT FirContrib FROM Firmas WHERE FirNumero = ?"), DbValues{d.numero});
    const bool existe = c.selectValue(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = ? AND FAno = ?"),
                                      DbValues{d.numero, d.ano})
                            .toInt64()
        > 0;
    // An existing row, such as a year flagged deleted, is revived with month 0 and the current tax
    // number, and its FComent is kept. A new row gets the typed comment.
    if (existe)
        c.execSQL(QStringLiteral("UPDATE FirmasControl SET FContrib = ?, FMes = 0, FApagada = 0 WHERE FNumero = ? AND FAno = ?"),
                  DbValues{contrib, d.numero, d.ano});
    else
        c.execSQL(QStringLiteral("INSERT INTO FirmasControl (FNumero, FAno, FContrib, FMes, FApagada, FComent) "
                                 "VALUES (?, ?, ?, 0, 0, ?)"),
                  DbValues{d.numero, d.ano, contrib, d.comentario});
    // A single commit covers both the Firmas and the FirmasControl rows.
    t.commit();
}
