/*
 * Keeps InformacaoDocumento current for the journal page from the grid's cursor over the journal
 * lines. While paginaVisivel says the page is shown, each record change runs ActualizarLinha.
 * ActualizarLinha reads the account descriptions, journal and dates, and calls ActualizarDocumento
 * only when the line's period and number differ from the balance shown. Each update ends by
 * emitting mudou with the whole record.
 */
#include "bookkeeping/journal/documentocorrente.h"

#include "bookkeeping/posting/verificacao_documentos.h"

#include "core/app/periodos.h"
#include "core/data/colunasplanos.h"
#include "core/data/saldodocumento.h"
#include "core/data/sessaofirma.h"
#include "platform/db/db.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// An open dataset at both its start and its end holds no rows, and nothing is read from it.
bool temLinha(const TDataSet &ds) { return ds.active() && !(ds.eof() && ds.bof()); }

QString campo(TTable &t, const char *nome) { return t.fieldByName(QString::fromLatin1(nome)).asString(); }

// The document check's reasons, in the words of the page; a mark no reason explains is one set
// before the lines were changed, which the next check clears.
QString motivoDoErro(TDatabase &db, int mes, qint64 nint, bool marcado)
{
    // A bit set of reasons; each bit present adds its phrase, so an unbalanced document spread
    // over two days lists both, joined by a semicolon.
    const int porque = VerificacaoDocumentos(db).motivos(mes, nint);
    QStringList motivos;
    if (porque & JuizDocumento::Desequilibrado)
        motivos << QStringLiteral("não salda");
    if (porque & JuizDocumento::VariosDias)
        motivos << QStringLiteral("linhas com dias diferentes");
    if (porque & JuizDocumento::VariosDiarios)
        motivos << QStringLiteral("linhas com diários diferentes");
    if (!motivos.isEmpty())
        return QStringLiteral("Documento errado: ") + motivos.join(QStringLiteral("; ")) + QLatin1Char('.');
    // No reason now, but the line's MovErro mark is still set: the text tells how to refresh the
    // mark. With neither, the text is empty.
    return marcado ? QStringLiteral("Marcado como errado numa verificação anterior, já está certo: «Localizar» actualiza as marcas.")
                   : QString();
}

} // namespace

DocumentoCorrente::DocumentoCorrente(TTable &movimentos, TDatabase &firma, TDatabase &comum, const SessaoFirma &sessao,
                                     QObject *parent)
    : QObject(parent), mov_(movimentos), firma_(firma), comum_(comum), sessao_(sessao)
{
    connect(&mov_, &TDataSet::recordChanged, this, [this] {
        if (paginaVisivel())
            ActualizarLinha();
    });
}

void DocumentoCorrente::diarioEData()
{
    // Without a connection to the common database no query runs and the journal name comes from an
    // empty DbValue.
    const DbValue des = comum_.connected()
        ? comum_.selectValue(QStringLiteral("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = ?"),
                             {mov_.fieldByName(QStringLiteral("MovDiario")).asInteger()})
        : DbValue();
    info_.diario = des.toString();
    // The opening and the closing periods have no month of their own: the year's first or last day.
    const QDate d = DataDoPeriodo(sessao_.Ano(), mov_.fieldByName(QStringLiteral("MovMes")).asInteger(),
                                  mov_.fieldByName(QStringLiteral("MovDia")).asInteger());
    info_.data = QStringLiteral("Data: ") + (d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("---"));
}

void DocumentoCorrente::dataDocumento()
{
    const QDate d = mov_.fieldByName(QStringLiteral("MovDataDoc")).asDate();
    // A date missing or before 2000 shows as --- and then drops the tax number too, even when one
    // is stored.
    if (!d.isValid() || d.year() < 2000) {
        info_.documento = QStringLiteral("---");
        return;
    }
    info_.documento = d.toString(QStringLiteral("dd/MM/yyyy"));
    const QString contrib = campo(mov_, "MovContrib");
    if (!contrib.isEmpty())
        info_.documento += QLatin1Char(' ') + campo(mov_, "MovPais") + QLatin1Char(' ') + contrib;
}

void DocumentoCorrente::ActualizarLinha()
{
    if (!temLinha(mov_))
        return;
    const std::pair chave{mov_.fieldByName(QStringLiteral("MovMes")).asInteger(),
                          mov_.fieldByName(QStringLiteral("MovNint")).asLargeInt()};
    // Only a move to another document reads the balance, and none is read while the grid's
    // controls are disabled.
    if (documento_ != chave && !mov_.controlsDisabled())
        ActualizarDocumento();

    const auto descricao = [this](Plano plano, const char *movCol) {
        const QString conta = campo(mov_, movCol);
        if (conta.isEmpty())
            return QString();
        const ColunasPlano &p = colunasPlano(plano);
        // colunasPlano gives the table and column names, so one query form serves all three
        // charts; leading blanks of the description are dropped.
        return firma_
            .selectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                             .arg(QLatin1String(p.descricao().campo), QLatin1String(p.tabela), QLatin1String(p.conta().campo)),
                         {conta})
            .toString()
            .remove(QRegularExpression(QStringLiteral("^\\s+")));
    };
    info_.descGeral = descricao(Plano::Geral, "MovCon");
    info_.descAnalitica = descricao(Plano::Analitico, "MovAna");
    info_.descCusto = descricao(Plano::CentroCusto, "MovCus");
    dataDocumento();
    diarioEData();
    emit mudou(info_);
}

void DocumentoCorrente::ActualizarDocumento()
{
    if (!temLinha(mov_))
        return;
    const int mes = mov_.fieldByName(QStringLiteral("MovMes")).asInteger();
    const qint64 nint = mov_.fieldByName(QStringLiteral("MovNint")).asLargeInt();
    // Set first, so a later line of the same document does not read the balance again.
    documento_ = {mes, nint};
    const SaldoDocumento saldo = saldoDocumento(firma_, mes, nint);
    diarioEData();
    // Drops the Data: prefix diarioEData put on, so an invalid date gives Em ---.
    const QString em = QStringLiteral("Em ") + info_.data.mid(QStringLiteral("Data: ").size());
    info_.documentoMudou = info_.totais != em;
    info_.totais = em;
    info_.totDebitos = saldo.debitos;
    info_.totCreditos = saldo.creditos;
    info_.porLancar = saldo.porLancar();
    // Judged in cents: a remainder of 0.004 rounds to 0.00 and counts as balanced, while 0.01
    // shows red.
    info_.desequilibrado = !info_.porLancar.arredondado(2).isZero();
    info_.erro = motivoDoErro(firma_, mes, nint, mov_.fieldByName(QStringLiteral("MovErro")).asBoolean());
    dataDocumento();
    emit mudou(info_);
}
