// The movement file carried from one company-year to another through the export and import
// windows: the copy ends as the original, and importing the same file again changes nothing.
#include "bookkeeping/posting/motor_lancamentos.h"
#include "bookkeeping/posting/planos.h"
#include "core/data/dmfixture.h"
#include "interchange/imports/ficheiro_movimentos.h"
#include "interchange/imports/formexportarmov.h"
#include "interchange/imports/formimportarmov.h"
#include "platform/ui/notesmemo.h"

#include <QProgressBar>
#include <QSpinBox>
#include <QtTest>

namespace {

// The 16 columns that travel, line by line in document order.
QStringList journal(TDatabase &db)
{
    QStringList r;
    // Each row becomes one string of the 16 columns joined by '|'. IFNULL reads a NULL text column
    // as empty and a NULL MovErro or MovConvertedV7 as 0, so the comparison cannot tell NULL from
    // those values. The rows are ordered by MovMes and MovNint, with MovId breaking ties, so the
    // import must also keep a document's lines in their order to match.
    TStatement q(db, "SELECT IFNULL(MovCon,''), IFNULL(MovAna,''), IFNULL(MovCus,''), MovMes, MovDia, MovDiario, MovNint, "
                     "IFNULL(MovDes,''), MovDesCod, MovDeb, MovValor, IFNULL(MovTipo,''), IFNULL(MovErro,0), MovDataLan, "
                     "MovSysDate, IFNULL(MovConvertedV7,0) FROM PLA_MOV ORDER BY MovMes, MovNint, MovId",
                 TStatement::Prepare::Own);
    while (q.step()) {
        QStringList c;
        // 16 is the length of the SELECT list above; a column added there needs this count raised
        // too.
        for (int i = 0; i < 16; ++i)
            c << q.toText(i);
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

// Every period total of the three charts, by account.
QStringList totals(TDatabase &db)
{
    QStringList r;
    for (Plano plano : TodosPlanos) {
        const DescritorPlano &d = descritorPlano(plano);
        // For each chart, its account column and the period columns listaSlots names, sorted by
        // account. Each row is prefixed by the table name so that rows of different charts never
        // merge in the one list.
        TStatement q(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                             .arg(QLatin1String(d.campoConta), listaSlots(plano), QLatin1String(d.tabela))
                             .toUtf8(),
                     TStatement::Prepare::Own);
        while (q.step()) {
            QStringList c;
            for (int i = 0; i < q.columnCount(); ++i)
                c << q.toText(i);
            r << QLatin1String(d.tabela) + QLatin1Char(':') + c.join(QLatin1Char('|'));
        }
    }
    return r;
}

} // namespace

class TstMovimentos : public QObject {
    Q_OBJECT
private slots:
    void idaEVolta();
    void progressoDaExportacao();
    void valorComDecimaisAMaisRecusaOFicheiro();
};

// A record whose amount has more decimals than cents refuses the file, named with the line, and
// nothing of the records before it is written.
void TstMovimentos::valorComDecimaisAMaisRecusaOFicheiro()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    testsupport::TestOutputFolder saida;
    // Both snapshots are taken before the import, so the end of the test can show that the refused
    // file left them unchanged.
    const QStringList journalOriginal = journal(DM->DatabaseFirma);
    const QStringList totaisOriginais = totals(DM->DatabaseFirma);
    importacao::LinhaPlaneada l;
    l.conta = QStringLiteral("111");
    l.mes = 3;
    l.dia = 10;
    l.diario = 1;
    l.nint = 77001;
    l.valor = Montante::fromInteiro(100);
    QString bom = *importacao::RegistoMov(l);
    QString mau = bom;
    // Overwrites the 15 characters from offset 94, the MovValor field as the refusal message
    // quotes it, with an amount of three decimals. Every other field stays as in the good record.
    mau.replace(94, 15, QStringLiteral("00000000100,005"));
    QFile f(saida.filePath(QStringLiteral("MOV_999_2019.asc")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write((bom + QStringLiteral("\r\n") + bom + QStringLiteral("\r\n") + mau + QStringLiteral("\r\n")).toLatin1());
    f.close();
    // Scripts the answer to the message box the refusal shows; its text is read back afterwards
    // from modalseam::asked().
    modalseam::scriptAnswer(mrOk);
    TFormImportarMov importar;
    importar.FormShow();
    importar.EditPasta->setText(saida.path());
    QVERIFY(!importar.LerFicheiroMov());
    QCOMPARE(modalseam::asked().last().question.text,
             QStringLiteral("O ficheiro foi recusado e nada foi importado: \r\n\r\n%1\r\n\r\nLinha 3: MovValor \"00000000100,005\" "
                            "não é um valor (tem 3 casas decimais e um valor tem no máximo 2)")
                 .arg(f.fileName()));
    QCOMPARE(journal(DM->DatabaseFirma), journalOriginal);
    QCOMPARE(totals(DM->DatabaseFirma), totaisOriginais);
}

// The export's bar counts the journal's lines: it moves with the lines of the range and ends
// full, however few of them the range holds.
void TstMovimentos::progressoDaExportacao()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    testsupport::TestOutputFolder saida;
    // The journal has to be large enough for the bar to take many separate steps.
    const qint64 total = DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64();
    QVERIFY(total > 200);

    QStringList diario;
    MostradorDeTeste m(QStringLiteral("exportar"), &diario);
    // 0, 1, 14 and 31 are the bounds the round trip sets in the window's start and end fields, so
    // every line is exported and the reported positions climb to the full count.
    const Resultado<importacao::ExportacaoMov> e = importacao::ExportarMovimentos(DM->DatabaseFirma, 0, 1, 14, 31, &m);
    QVERIFY(e.ok());
    QCOMPARE(diario.first(), QStringLiteral("exportar iniciar  %1").arg(total));
    // Many reports, never going back, and ending exactly at the journal's count.
    QVERIFY(m.posicoes.size() > 50);
    QVERIFY(std::is_sorted(m.posicoes.begin(), m.posicoes.end()));
    QCOMPARE(m.posicoes.last(), total);
    QCOMPARE(qint64(e->linhas), total);

    modalseam::scriptAnswer(mrOk);
    TFormExportarMov exportar;
    exportar.FormShow();
    QCOMPARE(exportar.barraProgresso->value(), 0);
    exportar.EditPasta->setText(saida.path());
    // Periods 1 to 12 leave some lines out, yet the maximum checked below is still the whole
    // journal's count and the bar still ends full.
    exportar.SpinEditMesIni->setValue(1);
    exportar.SpinEditMesFim->setValue(12);
    exportar.SpinEditDiaFim->setValue(31);
    QList<int> valores;
    connect(exportar.barraProgresso, &QProgressBar::valueChanged, this, [&valores](int v) { valores << v; });
    QVERIFY(exportar.GravarFicheiroMov());
    QCOMPARE(qint64(exportar.barraProgresso->maximum()), total);
    QCOMPARE(exportar.barraProgresso->value(), exportar.barraProgresso->maximum());
    // More than two values, the first strictly between 0 and the total: the bar moves during the
    // export instead of jumping from empty to full.
    QVERIFY(valores.size() > 2);
    QVERIFY(valores.first() > 0 && valores.first() < int(total));
}

void TstMovimentos::idaEVolta()
{
    AmbienteDM amb;
    QVERIFY(AbrirFirmaExemplo(amb, true));
    testsupport::TestOutputFolder saida;
    const QString original = saida.filePath(QStringLiteral("original.abs"));
    QFile::remove(original);
    // A copy of the untouched database in the output folder; the old file is removed first so that
    // the copy is this run's.
    DM->DatabaseFirma.backupTo(original);
    const QStringList journalOriginal = journal(DM->DatabaseFirma);
    const QStringList totaisOriginais = totals(DM->DatabaseFirma);
    QVERIFY(journalOriginal.size() > 50);

    modalseam::scriptAnswer(mrOk);
    TFormExportarMov exportar;
    exportar.FormShow();
    // The proposed name follows the sample company and year, and it is the same name the refusal
    // test writes for the import.
    QCOMPARE(exportar.EditFicheiro->text(), QStringLiteral("MOV_999_2019.asc"));
    exportar.EditPasta->setText(saida.path());
    // Period 0 day 1 to period 14 day 31 covers the whole journal.
    exportar.SpinEditMesIni->setValue(0);
    exportar.SpinEditDiaIni->setValue(1);
    exportar.SpinEditMesFim->setValue(14);
    exportar.SpinEditDiaFim->setValue(31);
    QVERIFY(exportar.GravarFicheiroMov());
    const QString ficheiro = saida.filePath(QStringLiteral("MOV_999_2019.asc"));
    QFile f(ficheiro);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> registos = f.readAll().split('\n');
    // The file ends with a newline, so split leaves one empty piece after it; the other pieces
    // must match the journal line for line.
    QCOMPARE(registos.size() - 1, journalOriginal.size());
    for (const QByteArray &r : registos.mid(0, registos.size() - 1))
        QCOMPARE(r.size(), 153);   // 152 and the CR

    // The copy's journal and totals emptied, then the file brought in.
    DM->DatabaseFirma.execSQL(QStringLiteral("DELETE FROM PLA_MOV"));
    // The journal and the accumulated totals are both emptied, so the import alone has to rebuild
    // the totals compared afterwards.
    QVERIFY(MotorLancamentos(DM->DatabaseFirma).LimparAcumulados().ok());
    QVERIFY(journal(DM->DatabaseFirma).isEmpty());

    TFormImportarMov importar;
    importar.FormShow();
    importar.EditPasta->setText(saida.path());
    QVERIFY(importar.LerFicheiroMov());
    QCOMPARE(journal(DM->DatabaseFirma), journalOriginal);
    QCOMPARE(totals(DM->DatabaseFirma), totaisOriginais);
    QVERIFY(importar.MemoNotas->lines().contains(
        QStringLiteral("Importação concluída. Importadas %1 linhas de movimentos.").arg(journalOriginal.size())));

    // The same file again: asked, declined, nothing happens; accepted, every line is already there.
    modalseam::reset();
    modalseam::scriptAnswer(mrNo);
    // Declined: the import returns false after exactly one question, the one saying the file was
    // already imported.
    QVERIFY(!importar.LerFicheiroMov());
    QCOMPARE(modalseam::asked().size(), 1);
    QVERIFY(modalseam::asked().first().question.text.startsWith(QStringLiteral("Este ficheiro já foi importado em ")));
    modalseam::scriptAnswer(mrYes);
    // Accepted: the import runs, reports every line as ignored and leaves the journal and totals
    // as they were.
    QVERIFY(importar.LerFicheiroMov());
    // The ignored-lines message is accepted either as a memo line beginning with CR LF or anywhere
    // in the memo's plain text.
    QVERIFY(importar.MemoNotas->lines().contains(
        QStringLiteral("\r\n * * * IGNORADAS %1 LINHAS DE MOVIMENTOS * * *").arg(journalOriginal.size()))
            || importar.MemoNotas->toPlainText().contains(
                QStringLiteral(" * * * IGNORADAS %1 LINHAS DE MOVIMENTOS * * *").arg(journalOriginal.size())));
    QCOMPARE(journal(DM->DatabaseFirma), journalOriginal);
    QCOMPARE(totals(DM->DatabaseFirma), totaisOriginais);

    const QString reimportado = saida.filePath(QStringLiteral("reimportado.abs"));
    QFile::remove(reimportado);
    // Leaves the re-imported database beside the original's copy in the output folder.
    DM->DatabaseFirma.backupTo(reimportado);
}

QTEST_MAIN(TstMovimentos)
#include "tst_movimentos.moc"
