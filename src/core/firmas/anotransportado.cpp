/*
 * Decides whether a company-year's closing balances were carried into the next year's file, and
 * asks the user before a change to such a year. FicheiroAnoSeguinte derives the next file's path
 * from this file's name. SaldosTransportados opens that file and checks the recorded opening
 * documents; with no record, it checks for lines of the opening's shape, and it caches the answer
 * per file state. PorConfirmar, ConfirmarAlteracao and Confirmar combine that answer with the
 * agreement the session remembers, which Esquecer clears. The record table in the next year's file
 * is written by RegistarDocumentosDeAbertura and cleared by EsquecerDocumentosDeAbertura.
 */
#include "core/firmas/anotransportado.h"

#include "core/data/sessaofirma.h"
#include "platform/db/db.h"

#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace anotransportado {

QString DescricaoAbertura()
{
    return QStringLiteral("Abertura - Saldo");
}

QString CondicaoLinhasDeAbertura()
{
    // Every clause must hold. The description is placed into the SQL text through arg, not bound
    // as a parameter.
    return QStringLiteral("MovMes = 0 AND MovDes = '%1' AND COALESCE(MovDesCod, 0) = 0 AND MovTipo IN ('1', '2') "
                          "AND MovDataDoc IS NULL AND COALESCE(MovContrib, '') = ''")
        .arg(DescricaoAbertura());
}

namespace {

const QString TabelaDocumentos = QStringLiteral("DocumentosDeAbertura");

} // namespace

QList<DocumentoDeAbertura> DocumentosDeAbertura(TDatabase &seguinte, int anoOrigem)
{
    QList<DocumentoDeAbertura> r;
    // A file without the table yields an empty list, which callers read as "no record" and answer
    // by the lines' shape.
    if (!seguinte.tableExists(TabelaDocumentos))
        return r;
    TStatement st(seguinte, QByteArrayLiteral("SELECT MovDiario, MovNint FROM DocumentosDeAbertura WHERE MovMes = 0 AND AnoOrigem = ? "
                                              "ORDER BY MovNint"),
                  TStatement::Prepare::Own);
    st.bind(1, anoOrigem);
    while (st.step())
        r.append({int(st.toInt64(0)), st.toInt64(1)});
    return r;
}

void RegistarDocumentosDeAbertura(TDatabase &seguinte, int anoOrigem, const QList<DocumentoDeAbertura> &documentos)
{
    seguinte.execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS DocumentosDeAbertura (MovDiario INTEGER, MovMes INTEGER, MovNint INTEGER, "
                                    "AnoOrigem INTEGER, Data VARCHAR(22))"));
    // The whole table is cleared, not only rows of anoOrigem, so it only ever holds the last
    // carry-forward's documents.
    seguinte.execSQL(QStringLiteral("DELETE FROM DocumentosDeAbertura"));
    // A single timestamp is shared by every row of this carry-forward.
    const QString agora = QDateTime::currentDateTime().toString(Qt::ISODate);
    for (const DocumentoDeAbertura &d : documentos)
        seguinte.execSQL(QStringLiteral("INSERT INTO DocumentosDeAbertura (MovDiario, MovMes, MovNint, AnoOrigem, Data) VALUES (?, 0, ?, ?, ?)"),
                         DbValues{d.diario, d.nint, anoOrigem, agora});
}

void EsquecerDocumentosDeAbertura(TDatabase &ficheiro)
{
    if (ficheiro.tableExists(TabelaDocumentos))
        ficheiro.execSQL(QStringLiteral("DELETE FROM DocumentosDeAbertura"));
}

QString FicheiroAnoSeguinte(const QString &ficheiroAno, int *anoSeguinte)
{
    // For example, "SNC_Firma007_2023.abs" matches with the captures "007" and "2023"; the case is
    // ignored.
    static const QRegularExpression nome(QStringLiteral("^SNC_Firma(\\d{3})_(\\d{4})\\.abs$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QFileInfo info(ficheiroAno);
    const QRegularExpressionMatch m = nome.match(info.fileName());
    if (!m.hasMatch())
        return {};
    // Continuing the example, the year becomes 2024 and the result is "SNC_Firma007_2024.abs" in
    // the same folder. The company number is copied as captured, and the year is padded to four
    // digits.
    const int ano = m.captured(2).toInt() + 1;
    if (anoSeguinte)
        *anoSeguinte = ano;
    return info.dir().filePath(
        QStringLiteral("SNC_Firma%1_%2.abs").arg(m.captured(1)).arg(ano, 4, 10, QLatin1Char('0')));
}

// Opens the next year's file and looks for the carry-forward's record; unreadable counts as not carried.
static bool lerSaldosTransportados(const QString &seguinte, int anoOrigem)
{
    try {
        TDatabase db(seguinte);
        db.setAlias(QStringLiteral("dbAnoSeguinte"));
        db.open();
        bool tem;
        // With a record, a recorded document counts only when a period-0 line with the same
        // MovNint carries the opening description.
        if (DocumentosDeAbertura(db, anoOrigem).isEmpty())
            tem = db.selectValue(QStringLiteral("SELECT EXISTS (SELECT 1 FROM PLA_MOV WHERE %1)").arg(CondicaoLinhasDeAbertura()))
                      .toInt64()
                != 0;
        else
            tem = db.selectValue(QStringLiteral("SELECT EXISTS (SELECT 1 FROM DocumentosDeAbertura d JOIN PLA_MOV m ON m.MovMes = 0 "
                                                "AND m.MovNint = d.MovNint WHERE d.AnoOrigem = ? AND m.MovDes = ?)"),
                                 DbValues{anoOrigem, DescricaoAbertura()})
                      .toInt64()
                != 0;
        db.close();
        return tem;
    } catch (const std::exception &) {
        return false;
    }
}

bool SaldosTransportados(const QString &ficheiroAno, int *anoSeguinte)
{
    int ano = 0;
    const QString seguinte = FicheiroAnoSeguinte(ficheiroAno, &ano);
    if (anoSeguinte)
        *anoSeguinte = ano;
    const QFileInfo info(seguinte);
    if (seguinte.isEmpty() || !info.isFile())
        return false;
    // Every posting asks: the answer is read again only when the next year's file has changed.
    struct Lido {
        QString ficheiro;
        QDateTime alterado;
        qint64 tamanho = -1;
        bool transportados = false;
    };
    // A single static entry remembers only the last file checked; asking about another file
    // replaces it.
    static Lido ultimo;
    const QString caminho = info.absoluteFilePath();
    // Path, modification time and size must all match; any difference triggers a fresh read.
    if (ultimo.ficheiro == caminho && ultimo.alterado == info.lastModified() && ultimo.tamanho == info.size())
        return ultimo.transportados;
    // ano is the next year, so ano - 1 is this file's year, the carry-forward's origin.
    const bool tem = lerSaldosTransportados(seguinte, ano - 1);
    ultimo = {caminho, info.lastModified(), info.size(), tem};
    return tem;
}

QString Pergunta(int anoSeguinte)
{
    return QStringLiteral("Os saldos deste ano já foram transportados para %1.\r\n\r\n"
                          "Se alterar os movimentos deste ano, a abertura de %1 deixa de corresponder ao fecho deste ano: "
                          "depois das alterações, volte a fazer as transferências para 811 e 818 e o transporte de saldos "
                          "(\"Transferência de saldos para o ano seguinte\").\r\n\r\n"
                          "Deseja continuar ?")
        .arg(anoSeguinte);
}

std::optional<int> PorConfirmar(TDatabase &firma, const SessaoFirma &sessao)
{
    const QString ficheiro = QFileInfo(firma.fileName()).absoluteFilePath();
    // Agreement is keyed by the absolute path, so the same file reached through different relative
    // paths is asked about once.
    if (sessao.AlteracaoTransportadaAceite(ficheiro))
        return std::nullopt;
    int anoSeguinte = 0;
    if (!SaldosTransportados(ficheiro, &anoSeguinte))
        return std::nullopt;
    return anoSeguinte;
}

bool ConfirmarAlteracao(TDatabase &firma, SessaoFirma &sessao, Avisos &avisos)
{
    const std::optional<int> anoSeguinte = PorConfirmar(firma, sessao);
    // Confirmar runs only when PorConfirmar found a carried year still awaiting the user's yes.
    return !anoSeguinte || Confirmar(firma, sessao, *anoSeguinte, avisos);
}

bool Confirmar(TDatabase &firma, SessaoFirma &sessao, int anoSeguinte, Avisos &avisos)
{
    if (!avisos.Confirmar({Aviso::Atencao, Pergunta(anoSeguinte), QStringLiteral("Saldos já transportados")}, true))
        return false;
    sessao.AceitarAlteracaoTransportada(QFileInfo(firma.fileName()).absoluteFilePath());
    return true;
}

void Esquecer(SessaoFirma &sessao)
{
    sessao.EsquecerAlteracaoTransportada();
}

} // namespace anotransportado
