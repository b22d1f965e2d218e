// The journal frame offscreen over a copy of the sample company 999/2019, period 3: documents
// typed key by key into the focused field, as an accountant types them.
#include "bookkeeping/journal/tframelancamentos.h"
#include "bookkeeping/journal/janelaprincipalexemplo.h"
#include "core/firmas/seleccaofirma.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/moneyedit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

QWidget *foco() { return QApplication::focusWidget(); }

// Types text into the focused widget one key at a time, accented letters included.
void escrever(const QString &texto)
{
    for (const QChar c : texto) {
        int key = 0;
        if (c.isDigit())
            key = Qt::Key_0 + c.digitValue();
        else if (c == QLatin1Char('.'))
            key = Qt::Key_Period;
        else if (c.unicode() < 128 && c.isLetter())
            key = Qt::Key_A + (c.toUpper().unicode() - 'A');
        QTest::sendKeyEvent(QTest::Click, foco(), Qt::Key(key), QString(c), Qt::NoModifier);
    }
}
void enter() { QTest::keyClick(foco(), Qt::Key_Return); }
void teclado(Qt::Key k) { QTest::keyClick(foco(), k, Qt::KeypadModifier); }

// Runs a line of the script: "text" is typed, "⏎" is Enter, "k+", "k-", "k/" the keypad.
void teclar(const QStringList &passos)
{
    for (const QString &p : passos) {
        if (p == QStringLiteral("⏎"))
            enter();
        else if (p == QStringLiteral("k+"))
            teclado(Qt::Key_Plus);
        else if (p == QStringLiteral("k-"))
            teclado(Qt::Key_Minus);
        else if (p == QStringLiteral("k/"))
            teclado(Qt::Key_Slash);
        else
            escrever(p);
        QCoreApplication::processEvents();
    }
}

// "D 1230,00 211111 911 012 Venda de mercadorias 20" per line of a document.
QStringList linhas(qint64 nint, QString *comuns = nullptr)
{
    QStringList r;
    TQuery q(&DM->DatabaseFirma);
    q.setSQL("SELECT MovDeb, MovValor, MovCon, IFNULL(MovAna, ''), IFNULL(MovCus, ''), MovDes, MovDesCod, MovDia, "
             "MovDiario, MovDataDoc, IFNULL(MovErro, 0) FROM PLA_MOV WHERE MovMes = 3 AND MovNint = :n ORDER BY MovId");
    q.setParam("n", nint);
    q.open();
    QSet<QString> c;
    for (q.first(); !q.eof(); q.next()) {
        r << QStringLiteral("%1 %2 %3 %4 %5 %6|%7")
                 .arg(q.field(0).asInteger() ? "D" : "C", q.field(1).asCurrency().toDisplayString(2),
                      q.field(2).asString(), q.field(3).asString(), q.field(4).asString(), q.field(5).asString().trimmed())
                 .arg(q.field(6).asInteger())
                 .simplified();
        c << QStringLiteral("dia %1 diario %2 data %3 erro %4")
                 .arg(q.field(7).asInteger())
                 .arg(q.field(8).asInteger())
                 .arg(q.field(9).asString())
                 .arg(q.field(10).asInteger());
    }
    if (comuns)
        *comuns = QStringList(c.values()).join(',');
    return r;
}

} // namespace

class TstJournalKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<JanelaPrincipalExemplo> principal_;
    testsupport::TestOutputFolder saida_;
    std::unique_ptr<TFrameLancamentos> frame_;

    TEfeitosSeleccao efeitos(int periodo)
    {
        TEfeitosSeleccao ef;
        ef.periodo = periodo;
        ef.ano = 2019;
        ef.labelData = QStringLiteral("/%1/2019").arg(periodo, 2, 10, QLatin1Char('0'));
        ef.dia = 31;
        ef.diaMaximo = 31;
        ef.dataDocumento = QDate(2019, periodo, 31);
        ef.ficheiroAberto = true;
        TQuery d(&DM->DatabaseComum);
        d.setSQL("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod");
        d.open();
        for (d.first(); !d.eof(); d.next())
            ef.diarios << qMakePair(d.field(0).asInteger(), d.field(1).asString());
        return ef;
    }

private slots:
    void initTestCase()
    {
        principal_ = std::make_unique<JanelaPrincipalExemplo>();
        QVERIFY(principal_->abrir());
        Form1->Mes = 3;
        QVERIFY(saida_.isValid());
    }
    void cleanupTestCase()
    {
        frame_.reset();
        principal_.reset();
    }
    void init()
    {
        modalseam::reset();
        modalseam::setResponder([](const modalseam::Question &) -> std::optional<QVariant> {
            return int(mrOk);
        });
        frame_ = std::make_unique<TFrameLancamentos>();
        frame_->resize(1280, 720);
        frame_->Repor(efeitos(3));
        frame_->show();
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        frame_->Focar(TFramePagina::FocoDia);
        QTRY_COMPARE(foco(), frame_->EditDat);
    }
    void cleanup() { frame_.reset(); }

    void lancarPeloTeclado()
    {
        teclar({"15", "⏎", "O", "⏎", "5001", "⏎", "211111", "⏎", "1230.00", "⏎", "20", "⏎", "k+"});
        teclar({"221111", "⏎", "615.00", "⏎", "40", "⏎", "k-"});
        teclar({"221113", "⏎", "61.50", "⏎", "53", "⏎", "k-"});
        teclar({"121", "⏎", "⏎", "⏎", "100.00", "⏎", "Depósito", "k+", "111", "k/"});

        QString comuns;
        QCOMPARE(linhas(5001, &comuns), (QStringList{"D 1.230,00 211111 Venda de mercadorias|20",
                                                     "C 1.000,00 71113 911 012 Venda de mercadorias|20",
                                                     "C 230,00 243313 Venda de mercadorias|20"}));
        QCOMPARE(comuns, "dia 15 diario 30 data 2019-03-15 erro 0");
        QCOMPARE(linhas(5002, &comuns), (QStringList{"C 615,00 221111 Compra de mercadorias|40",
                                                     "D 500,00 31113 Compra de mercadorias|40",
                                                     "D 115,00 243213 Compra de mercadorias|40"}));
        QCOMPARE(comuns, "dia 15 diario 30 data 2019-03-15 erro 0");
        QCOMPARE(linhas(5003, &comuns), (QStringList{"C 61,50 221113 Gasóleo|53", "D 55,75 6242 Gasóleo|53",
                                                     "D 5,75 243233 Gasóleo|53"}));
        QCOMPARE(comuns, "dia 15 diario 30 data 2019-03-15 erro 0");
        QCOMPARE(linhas(5004, &comuns), (QStringList{"D 100,00 121 Depósito|0", "C 100,00 111 Depósito|0"}));
        QCOMPARE(comuns, "dia 15 diario 30 data 2019-03-15 erro 0");
        QCOMPARE(frame_->EditInt->value(), 5005);
        QCOMPARE(foco(), frame_->EditGer);
        QVERIFY(modalseam::asked().isEmpty());

        // The company file, as a user would open it.
        DM->DatabaseFirma.close();
        const QString destino = saida_.filePath(QStringLiteral("SNC_Firma999_2019.abs"));
        QFile::remove(destino);
        QVERIFY(QFile::copy(principal_->amb->ficheiro(TDM::NomeFicheiroFirma(999, 2019)), destino));
        QVERIFY(AbrirFirmaExemplo(*principal_->amb, true));
    }

    // A locked period collapses the panel behind its notice and refuses amending.
    void periodoBloqueado()
    {
        TEfeitosSeleccao ef = efeitos(3);
        ef.bloqueado = true;
        frame_->Repor(ef);
        QVERIFY(!frame_->PainelCampos->isVisible());
        QVERIFY(frame_->LabelBloqueado->isVisible());
        QVERIFY(!frame_->BtnEmendarDoc->isEnabled());
        frame_->botoesDosLancamentos(2);
        QCOMPARE(modalseam::asked().size(), 1);
        QVERIFY(modalseam::asked().first().question.text.startsWith("O Mês seleccionado está bloqueado."));
    }
};

QTEST_MAIN(TstJournalKeyboard)
#include "tst_journal_keyboard.moc"
