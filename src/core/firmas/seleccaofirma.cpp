/*
 * Drives the choice of company, year and period over the data module's tables. Moves of the
 * tbFirmas and tbFirCtr rows are reported as `periodoMudou`. SeleccionarFirma opens the
 * company-year file first. It then writes the chosen period into both rows in one transaction on
 * the common database, fills the session and the window captions, and emits `seleccaoAplicada`.
 * When a later step fails, the previous file is reopened, or the session is released when it
 * cannot be. File existence is cached per (company, year) and forgotten whenever tbFirCtr's data
 * set changes.
 */
#include "core/firmas/seleccaofirma.h"

#include "core/app/periodos.h"
#include "core/app/routines.h"
#include "core/app/abrirbasesdados.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "core/mainwindow/tform1.h"
#include "platform/db/db.h"
#include "platform/ui/rotuloreduzido.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {

// A row counts only when the data set is open, not empty and not inserting a new, unsaved row.
bool temLinha(TDataSet &ds)
{
    return ds.active() && ds.state() != TDataSetState::Insert && !ds.isEmpty();
}

// An EAbort shows nothing. A database error shows its message(); any other exception shows what()
// read as UTF-8.
void mostrarErro(Avisos &avisos, const std::exception &e)
{
    const auto *db = dynamic_cast<const EDatabaseError *>(&e);
    if (!dynamic_cast<const EAbort *>(&e))
        avisos.Avisar({Aviso::Erro, db ? db->message() : QString::fromUtf8(e.what())});
}

} // namespace

TSeleccaoFirma::TSeleccaoFirma(SessaoFirma &sessao, QObject *parent, TForm1 *janela)
    : QObject(parent), sessao_(sessao), janela_(janela)
{
    // The status query lives with the data module's other cursors of the company-year file.
    queryStatus_ = new TQuery(&DM->DatabaseFirma, DM);
    queryStatus_->setReadOnly(true);
    // Each row move reports the period stored on that row: FirMesCorr for a company, FMes for a
    // year.
    connect(DM->tbFirmas, &TDataSet::recordChanged, this, [this] { linhaMudou(*DM->tbFirmas, QStringLiteral("FirMesCorr")); });
    connect(DM->tbFirCtr, &TDataSet::recordChanged, this, [this] { linhaMudou(*DM->tbFirCtr, QStringLiteral("FMes")); });
    connect(DM, &TDM::comumAberta, this, &TSeleccaoFirma::comumAberta);
    // The years list changed, so the cached answers of EstadoFicheiro may be stale.
    connect(DM->tbFirCtr, &TDataSet::dataSetChanged, this, [this] { EsquecerFicheiros(); });

    // A lock saved on the data tab holds at once, not at the next selection.
    auto anterior = DM->tbFirCtr->afterPost;
    // Chains onto the afterPost handler already installed instead of replacing it. The QPointer
    // makes the call a no-op once this object is gone, since the table keeps the lambda.
    DM->tbFirCtr->afterPost = [eu = QPointer<TSeleccaoFirma>(this), anterior](TDataSet &ds) {
        if (anterior)
            anterior(ds);
        if (eu)
            eu->aposGravarControlo();
    };
}

void TSeleccaoFirma::linhaMudou(TDataSet &linha, const QString &colunaPeriodo)
{
    // A closed or empty table reports nothing.
    if (!linha.active() || (linha.eof() && linha.bof()))
        return;
    // A negative or missing stored period is reported as 0.
    emit periodoMudou(qMax(0, linha.fieldByName(colunaPeriodo).asInteger()));
    // The counts were of the row left.
    queryStatus_->close();
}

void TSeleccaoFirma::comumAberta()
{
    // The period of the session's company when the list has it, else the opening.
    TTable &fir = *DM->tbFirmas;
    const bool naFirma = sessao_.FirmaNumero() >= 0 && temLinha(fir)
        && fir.fieldByName(QStringLiteral("FirNumero")).asInteger() == sessao_.FirmaNumero();
    emit periodoMudou(naFirma ? fir.fieldByName(QStringLiteral("FirMesCorr")).asInteger() : 0);
}

bool TSeleccaoFirma::PeriodoBloqueado(TDataSet &controlo, int periodo)
{
    // FBLANO locks every period, even one outside 0..14.
    if (controlo.fieldByName(QStringLiteral("FBLANO")).asBoolean())
        return true;
    if (periodo < 0 || periodo > 14)
        return false;
    // For example, period 3 reads column FBL03 and period 14 reads FBL14.
    return controlo.fieldByName(QStringLiteral("FBL%1").arg(periodo, 2, 10, QLatin1Char('0'))).asBoolean();
}

// For example, "123456789" becomes "123.456.789". Any other length, empty included, comes back
// unchanged.
QString TSeleccaoFirma::ContribFormatado(const QString &contrib)
{
    if (contrib.size() != 9)
        return contrib;
    return contrib.left(3) + QLatin1Char('.') + contrib.mid(3, 3) + QLatin1Char('.') + contrib.mid(6);
}

int TSeleccaoFirma::EstadoFicheiro(int firma, int ano, bool apagada)
{
    const QPair<int, int> chave(firma, ano);
    auto it = ficheiros_.find(chave);
    // The disk is checked only on the first lookup of a pair; later calls reuse the answer until
    // EsquecerFicheiros.
    if (it == ficheiros_.end())
        it = ficheiros_.insert(chave, QFileInfo::exists(DM->Caminho(TDM::NomeFicheiroFirma(firma, ano))));
    // A present file gives 0 whatever `apagada` says.
    if (*it)
        return 0;
    return apagada ? 1 : 2;
}

bool TSeleccaoFirma::SeleccionarFirma(int periodo, bool soPeriodo)
{
    TTable &fir = *DM->tbFirmas;
    TTable &ctr = *DM->tbFirCtr;
    if (!temLinha(fir) || !temLinha(ctr)) {
        avisos_->Avisar({Aviso::Atencao, QStringLiteral("Seleccione uma firma e um ano.")});
        return false;
    }
    // Clamps the period, for example 20 becomes 14 and -1 becomes 0.
    periodo = qBound(0, periodo, 14);
    const int firma = fir.fieldByName(QStringLiteral("FirNumero")).asInteger();
    const int ano = ctr.fieldByName(QStringLiteral("FAno")).asInteger();

    TDatabase &db = DM->DatabaseFirma;
    // Remembered so the company-year open before can come back if writing the rows fails.
    const QString anterior = db.fileName();
    const bool anteriorAberto = db.connected() && sessao_.Seleccionada();
    // With `soPeriodo` the open file is kept as it is.
    if (!soPeriodo && !abrirFicheiro(firma, ano))
        return false;

    try {
        // The rows are written only after the file opened, so a file that cannot be opened leaves
        // the rows untouched.
        escreverEscolha(periodo, ano);
    } catch (const std::exception &e) {
        mostrarErro(*avisos_, e);
        if (!soPeriodo) {
            // The rows say nothing of the file just opened: the previous one comes back.
            db.close();
            db.setFileName(anterior);
            // Without an open selection before, or when it cannot be reopened, the session is
            // released.
            if (!anteriorAberto || !OpenFirmaTables(false, *avisos_))
                sessao_.Largar();
        }
        return false;
    }
    aplicarContexto(periodo);
    // The journal is positioned only when the file was just opened.
    if (!soPeriodo)
        posicionarDiario(periodo);

    TEfeitosSeleccao ef;
    ef.firma = firma;
    ef.periodo = periodo;
    ef.ano = ano;
    // For example, period 2 of 2019 gives "/02/2019".
    ef.labelData = QStringLiteral("/%1/%2").arg(periodo, 2, 10, QLatin1Char('0')).arg(ano);
    ef.dia = DiaPeriodo(periodo);
    ef.diaMaximo = UltimoDiaPeriodo(periodo);
    ef.dataDocumento = DataDoPeriodo(ano, periodo, ef.dia);
    ef.bloqueado = bloqueado_;
    ef.ficheiroAberto = !soPeriodo;
    try {
        // The journals come from the common database, not the company-year file.
        TQuery diarios(&DM->DatabaseComum);
        diarios.setSQL(QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"));
        diarios.open();
        for (diarios.first(); !diarios.eof(); diarios.next())
            ef.diarios << qMakePair(diarios.field(0).asInteger(), diarios.field(1).asString());
    } catch (const EDatabaseError &) {
        // The journal lists stay empty; the selection stands.
    }
    // Kept so a page made later can start from the last selection that worked.
    ultimaAplicada_ = ef;
    emit seleccaoAplicada(ef);
    return true;
}

bool TSeleccaoFirma::abrirFicheiro(int firma, int ano)
{
    const QString caminho = DM->Caminho(TDM::NomeFicheiroFirma(firma, ano));
    // A missing file goes to ficheiroEmFalta, which always returns false.
    if (!QFileInfo::exists(caminho))
        return ficheiroEmFalta(firma, ano, caminho);

    TDatabase &db = DM->DatabaseFirma;
    const QString anterior = db.fileName();
    const bool anteriorAberto = db.connected() && sessao_.Seleccionada();
    // The current file is closed before the path is switched.
    if (db.connected())
        db.close();
    db.setFileName(caminho);
    if (OpenFirmaTables(false, *avisos_))
        return true;
    // Already told why. The company-year that was open stays the current one.
    db.close();
    db.setFileName(anterior);
    // The previous file is reopened only when a selection was open; failing that, the session is
    // released.
    if (anteriorAberto && !OpenFirmaTables(false, *avisos_))
        sessao_.Largar();
    return false;
}

// A year the user deleted only gets a warning. Otherwise the user is asked whether to remove the
// year row, and the company row too when no year is left. Both deletions run in one transaction on
// the common database. On an error, tbFirmas is refreshed and the error shown. Either way the
// frame is sent back to its first tab, and the result is false.
bool TSeleccaoFirma::ficheiroEmFalta(int firma, int ano, const QString &ficheiro)
{
    Q_UNUSED(firma);
    Q_UNUSED(ano);
    TTable &fir = *DM->tbFirmas;
    TTable &ctr = *DM->tbFirCtr;
    if (ctr.fieldByName(QStringLiteral("FApagada")).asBoolean()) {
        avisos_->Avisar({Aviso::Atencao, QStringLiteral("Esse ano foi apagado pelo utilizador.\r\n\r\nEscolha outro ano ou outra firma.")});
    } else if (avisos_->Confirmar({Aviso::Erro, QStringLiteral("Não foi possível encontrar a Base de Dados:\r\n   ")
                                                      + QDir::toNativeSeparators(ficheiro)
                                                      + QStringLiteral("\r\n\r\nDeseja apagar esta firma (ano) da lista ?")})) {
        try {
            TTransaction t(DM->DatabaseComum);
            ctr.deleteRecord();
            // The years list follows the company row, so empty here means the company has no year
            // left.
            if (ctr.isEmpty())
                fir.deleteRecord();
            t.commit();
        } catch (const std::exception &e) {
            fir.refresh();
            mostrarErro(*avisos_, e);
        }
        EsquecerFicheiros();
    }
    emit voltarAoInicio();
    return false;
}

void TSeleccaoFirma::escreverEscolha(int periodo, int ano)
{
    TTable &fir = *DM->tbFirmas;
    TTable &ctr = *DM->tbFirCtr;
    // Remembered because posting the company row can move the years list; the year is put back
    // before its period is written.
    const int64_t linhaAno = ctr.rowId();
    TTransaction t(DM->DatabaseComum);
    try {
        // Values already equal are not rewritten, so choosing the same period again posts nothing.
        if (fir.fieldByName(QStringLiteral("FirMesCorr")).asInteger() != periodo
            || fir.fieldByName(QStringLiteral("FirAnoCorr")).asInteger() != ano) {
            fir.edit();
            fir.fieldByName(QStringLiteral("FirMesCorr")).setAsInteger(periodo);
            fir.fieldByName(QStringLiteral("FirAnoCorr")).setAsInteger(ano);
            fir.post();
        }
        // The years list follows the company row; the year stays the one chosen.
        if (ctr.rowId() != linhaAno)
            ctr.gotoRowId(linhaAno);
        if (ctr.fieldByName(QStringLiteral("FMes")).asInteger() != periodo) {
            ctr.edit();
            ctr.fieldByName(QStringLiteral("FMes")).setAsInteger(periodo);
            ctr.post();
        }
        t.commit();
    } catch (...) {
        for (TTable *tb : {&ctr, &fir})
            if (tb->state() == TDataSetState::Edit || tb->state() == TDataSetState::Insert)
                tb->cancel();
        throw;
    }
}

void TSeleccaoFirma::aplicarContexto(int periodo)
{
    TTable &fir = *DM->tbFirmas;
    TTable &ctr = *DM->tbFirCtr;
    bloqueado_ = PeriodoBloqueado(ctr, periodo);
    SessaoFirma::Firma firma;
    firma.numero = fir.fieldByName(QStringLiteral("FirNumero")).asInteger();
    firma.nome = fir.fieldByName(QStringLiteral("FirNome")).asString();
    firma.contrib = ContribFormatado(fir.fieldByName(QStringLiteral("FirContrib")).asString());
    const QString taxo = fir.fieldByName(QStringLiteral("FirTaxoType")).asString();
    // Only S, N and O are copied; M or any other value leaves the session's default.
    if (taxo == QLatin1String("S") || taxo == QLatin1String("N") || taxo == QLatin1String("O"))
        firma.tipoTaxonomia = taxo;
    // Year and month are read back from the company row just written by escreverEscolha.
    sessao_.Seleccionar(firma, fir.fieldByName(QStringLiteral("FirAnoCorr")).asInteger(),
                        fir.fieldByName(QStringLiteral("FirMesCorr")).asInteger());
    if (!janela_)
        return;
    TForm1 &f = *janela_;
    f.botaoFirma->setText(QStringLiteral("Firma %1").arg(sessao_.FirmaNumero(), 3, 10, QLatin1Char('0')));
    f.botaoAno->setText(QString::number(sessao_.Ano()));
    f.botaoPeriodo->setText(NomePeriodo(sessao_.Mes()));
    f.rotuloFirma->setText(sessao_.FirmaNome());
    // Each period action 1000..1014 becomes checkable, and only the one matching the session's
    // month is checked.
    for (int p = 0; p <= 14; ++p)
        for (QAction *a : f.Accoes(1000 + p)) {
            a->setCheckable(true);
            a->setChecked(p == sessao_.Mes());
        }
}

void TSeleccaoFirma::posicionarDiario(int periodo)
{
    TTable &mov = *DM->tbPlaMov;
    if (!mov.active())
        return;
    // The last line of the period, or before it; the first line when every line is later.
    const DbValue id = DM->DatabaseFirma.selectValue(
        QStringLiteral("SELECT rowid FROM PLA_MOV WHERE MovMes <= ? ORDER BY MovMes DESC, MovNint DESC, rowid DESC LIMIT 1"),
        DbValues{periodo});
    if (id.isNull() || !mov.gotoRowId(id.toInt64()))
        mov.first();
}

bool TSeleccaoFirma::MudarMes(int tag)
{
    // For example, tag 1003 gives period 3; any tag outside 1000..1014 is refused.
    if (tag < 1000 || tag > 1014)
        return false;
    TTable &fir = *DM->tbFirmas;
    TTable &ctr = *DM->tbFirCtr;
    if (!temLinha(fir) || !temLinha(ctr))
        return false;
    const SessaoFirma &s = sessao_;
    // Both highlighted rows must be the session's company and year. Otherwise the period would
    // change on a company-year whose file is not open.
    if (fir.fieldByName(QStringLiteral("FirNumero")).asInteger() != s.FirmaNumero()
        || fir.fieldByName(QStringLiteral("FirAnoCorr")).asInteger() != s.Ano()
        || ctr.fieldByName(QStringLiteral("FNumero")).asInteger() != s.FirmaNumero()
        || ctr.fieldByName(QStringLiteral("FAno")).asInteger() != s.Ano())
        return false;
    // `soPeriodo` true, so the open file is not reopened.
    return SeleccionarFirma(tag - 1000, true);
}

void TSeleccaoFirma::aposGravarControlo()
{
    if (!sessao_.Seleccionada())
        return;
    TTable &ctr = *DM->tbFirCtr;
    // Only a posted row of the open company-year changes the lock.
    if (ctr.fieldByName(QStringLiteral("FNumero")).asInteger() != sessao_.FirmaNumero()
        || ctr.fieldByName(QStringLiteral("FAno")).asInteger() != sessao_.Ano())
        return;
    bloqueado_ = PeriodoBloqueado(ctr, sessao_.Mes());
    emit bloqueioMudou(bloqueado_);
}

QList<TContagemPeriodo> TSeleccaoFirma::Executar(int tag)
{
    QList<TContagemPeriodo> r;
    TDatabase &db = DM->DatabaseFirma;
    // Closing first drops the counts of any earlier call; a closed file gives an empty list.
    queryStatus_->close();
    if (!db.connected())
        return r;
    // Tag 22 counts documents. It first groups PLA_MOV into a memory table, one row per (period,
    // journal, internal number), then counts those rows per period. Any other tag counts lines
    // with a non-null MovNint per period.
    if (tag == 22) {
        // A document is one (period, journal, internal number).
        db.execSQL(QStringLiteral("DROP TABLE IF EXISTS memory.NewTableStatus;\r\n"
                                  "CREATE TABLE memory.NewTableStatus AS SELECT MovMes, MovDiario, MovNint, "
                                  "COUNT(MovValor) AS cntMovValor FROM PLA_MOV GROUP BY MovMes, MovDiario, MovNint;"));
        queryStatus_->setSQL(QStringLiteral("SELECT MovMes AS \"Mês\", COUNT(cntMovValor) AS Totais "
                                            "FROM memory.NewTableStatus GROUP BY MovMes ORDER BY MovMes"));
    } else {
        queryStatus_->setSQL(QStringLiteral("SELECT MovMes AS \"Mês\", COUNT(MovNint) AS Totais FROM PLA_MOV "
                                            "GROUP BY MovMes ORDER BY MovMes"));
    }
    // Totais is read as a 64-bit count.
    queryStatus_->setFieldType(QStringLiteral("Totais"), TFieldType::Largeint);
    queryStatus_->open();
    for (queryStatus_->first(); !queryStatus_->eof(); queryStatus_->next())
        r << qMakePair(queryStatus_->field(0).asInteger(), qint64(queryStatus_->field(1).asLargeInt()));
    // Left open on its first row for the status grid.
    queryStatus_->first();
    return r;
}

void TSeleccaoFirma::GravarDados(int tag)
{
    // Tag 1 posts and any other tag cancels. Each table is handled on its own, so an error on
    // Firmas is shown and FirmasControl is still handled.
    for (TTable *t : {DM->tbFirmas, DM->tbFirCtr}) {
        if (t->state() != TDataSetState::Edit && t->state() != TDataSetState::Insert)
            continue;
        try {
            if (tag == 1)
                t->post();
            else
                t->cancel();
        } catch (const std::exception &e) {
            mostrarErro(*avisos_, e);
        }
    }
}
