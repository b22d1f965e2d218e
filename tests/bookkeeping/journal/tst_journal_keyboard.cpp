// The journal frame offscreen over a copy of the sample company 999/2019, period 3: documents
// typed key by key into the focused field, as an accountant types them.
#include "bookkeeping/journal/lancamentosfiltrar.h"
#include "support/janelaprincipal.h"
#include "bookkeeping/journal/tframelancamentos.h"
#include "bookkeeping/journal/janelaprincipalexemplo.h"
#include "core/firmas/seleccaofirma.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/moneyedit.h"
#include "platform/ui/rotuloreduzido.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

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

qint64 valorSql(const QString &sql) { return DM->DatabaseFirma.selectValue(sql).toInt64(); }

QString texto(const LinhaEmEdicao &l)
{
    return QStringList{QString::number(l.dia), QString::number(l.nint), QString::number(l.diario), l.ger,
                       l.valor.toDisplayString(2), l.des, l.ana, l.cus, QString::number(l.lado),
                       l.dataDocumento.toString(Qt::ISODate), l.contrib, l.pais}
        .join(u'|');
}

// The line the panel's fields show.
LinhaEmEdicao mostrada(const PainelEntrada &p)
{
    LinhaEmEdicao l;
    l.dia = p.EditDat->value();
    l.nint = p.EditInt->value();
    l.diario = p.EditDia->currentData().toInt();
    l.ger = p.EditGer->text();
    l.valor = p.EditVal->value().value_or(Montante());
    l.des = p.EditDes->text();
    l.ana = p.EditAna->text();
    l.cus = p.EditCus->text();
    l.lado = p.EditDC->currentIndex();
    l.dataDocumento = p.EditDocData->date();
    l.contrib = p.EditDocContrib->text();
    l.pais = p.EditDocPais->text();
    return l;
}

// Documents out of balance: one D line each, as (period, number).
void desequilibrados(const QList<QPair<int, qint64>> &docs)
{
    for (const auto &[mes, nint] : docs)
        DM->DatabaseFirma.execSQL(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, "
                                                 "MovValor, MovErro) VALUES ('121', %1, 15, 30, %2, 1, 10000, 0)")
                                      .arg(mes)
                                      .arg(nint));
    DM->tbPlaMov->refresh();
}

} // namespace

class TstJournalKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<JanelaPrincipalExemplo> principal_;
    testsupport::TestOutputFolder saida_;
    std::unique_ptr<TFrameLancamentos> frame_;

private slots:
    void initTestCase()
    {
        principal_ = std::make_unique<JanelaPrincipalExemplo>();
        QVERIFY(principal_->abrir());
        JanelaPrincipal()->Sessao().MudarMes(3);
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
        frame_ = std::make_unique<TFrameLancamentos>(nullptr, JanelaPrincipal());
        frame_->resize(1280, 720);
        frame_->Repor(EfeitosExemplo(3));
        frame_->show();
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        frame_->Focar(TFramePagina::FocoDia);
        QTRY_COMPARE(foco(), frame_->Painel->EditDat);
    }
    void cleanup()
    {
        frame_.reset();
        DM->tbPlaMov->setFiltered(false);
        DM->DatabaseFirma.execSQL("DELETE FROM PLA_MOV WHERE MovNint = 0 OR MovNint >= 8000");
        DM->DatabaseFirma.execSQL("UPDATE PLA_MOV SET MovErro = 0");
        DM->tbPlaMov->refresh();
    }

    // In developer mode a grid that cannot take the focus says so; one that can takes it quietly.
    void grelhaQueNaoPodeTerOFoco()
    {
        JanelaPrincipal()->SetPagina(TForm1::PagLancamentos);
        AppID->Develop = true;
        struct Repor {
            ~Repor() { AppID->Develop = false; }
        } repor;
        const auto mensagens = [] {
            QStringList m;
            for (const auto &a : modalseam::asked())
                if (a.question.text.startsWith(QLatin1String("Erro:")))
                    m << a.question.text;
            return m;
        };
        frame_->Grelha->Linhas->setEnabled(false);
        QVERIFY(!frame_->FocarGrelha());
        QCOMPARE(mensagens(), QStringList{QStringLiteral("Erro: TRY GridLancamentos_SetFocus")});
        frame_->Grelha->Linhas->setEnabled(true);
        QVERIFY(frame_->FocarGrelha());
        QCOMPARE(mensagens().size(), 1);
    }

    void lancarPeloTeclado()
    {
        teclar({"15", "⏎", "O", "⏎", "5001", "⏎", "211111", "⏎"});
        // While the panel has the focus its labels describe the typed accounts.
        QCOMPARE(frame_->Grelha->LabelGer->textoCompleto(), "Papelaria Central, Lda.");
        QCOMPARE(frame_->Painel->EditDocContrib->text() + frame_->Painel->EditDocPais->text(), "509000010PT");
        // The filled country takes the focus; Enter goes on to the value.
        QCOMPARE(foco(), frame_->Painel->EditDocPais);
        teclar({"⏎"});
        QCOMPARE(foco(), frame_->Painel->EditVal);
        teclar({"1230.00", "⏎", "20", "⏎"});
        QCOMPARE(frame_->Painel->EditDes->text(), "Venda de mercadorias ");
        QCOMPARE(frame_->Painel->EditDes->cursorPosition(), frame_->Painel->EditDes->text().size());
        QVERIFY(!frame_->Painel->EditDes->hasSelectedText());
        teclar({"k+"});
        QCOMPARE(frame_->Painel->EditInt->value(), 5002);
        QCOMPARE(frame_->Grelha->LabelGer->textoCompleto(), "---");
        teclar({"221111", "⏎", "⏎", "615.00", "⏎", "40", "⏎", "k-"});
        teclar({"221113", "⏎", "⏎", "61.50", "⏎", "53", "⏎", "k-"});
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
        QCOMPARE(frame_->Painel->EditInt->value(), 5005);
        QCOMPARE(foco(), frame_->Painel->EditGer);
        QVERIFY(modalseam::asked().isEmpty());
        // The day's totals of the current line, all four documents balanced.
        frame_->Grelha->CalcularTotaisLancados();
        const Montante debitos = Montante::fromUnidades(
            valorSql("SELECT SUM(MovValor) FROM PLA_MOV WHERE MovMes = 3 AND MovDia = 15 AND MovDeb"));
        QCOMPARE(frame_->Grelha->LabelTotLanDebitos->text(), debitos.toDisplayString(2) + " €");
        QCOMPARE(frame_->Grelha->LabelTotLanCreditos->text(), debitos.toDisplayString(2) + " €");

        // The company file, as a user would open it.
        DM->DatabaseFirma.close();
        const QString destino = saida_.filePath(QStringLiteral("SNC_Firma999_2019.abs"));
        QFile::remove(destino);
        QVERIFY(QFile::copy(principal_->amb->ficheiro(TDM::NomeFicheiroFirma(999, 2019)), destino));
        QVERIFY(AbrirFirmaExemplo(*principal_->amb, true));
    }

    // Wrong documents numbered 0 are marked and still no error is found.
    void localizarSoComNumeroZero()
    {
        QVERIFY(frame_->Gravacao().VerificarTodos().isEmpty());
        desequilibrados({{3, 0}});
        QVERIFY(!frame_->Localizar());
        QCOMPARE(valorSql("SELECT MovErro FROM PLA_MOV WHERE MovNint = 0"), 1);
        QVERIFY(!frame_->Grelha->BotaoErroSeguinte->isEnabled());
        QVERIFY(!frame_->Grelha->BotaoErroAnterior->isEnabled());
    }

    // Localizar judges the documents of the grid's view: filtered on a value only one line of
    // 8002 has, that document is judged whole and found; 8001, outside the view, keeps its mark
    // as it was and is not gone to.
    void localizarNosDocumentosDaVista()
    {
        desequilibrados({{3, 8001}, {4, 8002}});
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor, MovErro) "
                                  "VALUES ('111', 4, 15, 30, 8002, 0, 5000, 0)");
        DM->tbPlaMov->refresh();
        const auto marcas = [](qint64 nint) {
            return valorSql(QStringLiteral("SELECT SUM(IFNULL(MovErro, 0)) FROM PLA_MOV WHERE MovNint = %1").arg(nint));
        };
        const Montante meio = *Montante::parse(QStringLiteral("0.50"));
        AplicarFiltro(*DM->tbPlaMov, *FiltroPorValores(meio, meio));
        QVERIFY(frame_->Localizar());
        QCOMPARE(DM->tbPlaMov->fieldByName("MovNint").asLargeInt(), 8002);
        QCOMPARE(marcas(8002), 2);
        QCOMPARE(marcas(8001), 0);
        QVERIFY(frame_->Grelha->BotaoErroSeguinte->isEnabled());

        // The period's view: 8001 is its one wrong document, 8002 (period 4) is not looked at.
        DM->DatabaseFirma.execSQL("UPDATE PLA_MOV SET MovErro = 0 WHERE MovNint = 8002");
        frame_->Grelha->EscolherVista(VistaDiario::DoMes);
        QVERIFY(frame_->Localizar());
        QCOMPARE(DM->tbPlaMov->fieldByName("MovNint").asLargeInt(), 8001);
        QCOMPARE(marcas(8001), 1);
        QCOMPARE(marcas(8002), 0);
    }

    // "Seguinte" from the last wrong document comes back to where it was; "Anterior" finds the
    // first line of the previous one.
    void irParaErroAlemDoUltimo()
    {
        desequilibrados({{3, 8001}, {3, 8001}, {4, 8002}});
        QVERIFY(frame_->Localizar());
        QVERIFY(DM->tbPlaMov->locate("MovMes;MovNint", {4, 8002}));
        const qint64 aqui = DM->tbPlaMov->rowId();
        frame_->Grelha->IrParaErro(2);
        QCOMPARE(DM->tbPlaMov->rowId(), aqui);
        frame_->Grelha->IrParaErro(1);
        QCOMPARE(DM->tbPlaMov->fieldByName("MovNint").asLargeInt(), 8001);
        QCOMPARE(DM->tbPlaMov->rowId(), valorSql("SELECT MIN(MovId) FROM PLA_MOV WHERE MovNint = 8001"));
    }

    // With the grid filtered on another number, a line that leaves its document unbalanced is
    // judged on the whole file: the number stays and the line is marked.
    void filtroDeNumeroNaoEquilibraODocumento()
    {
        frame_->Grelha->NumeroAProcurar->setText("5");
        frame_->Grelha->ProcurarNumero(1);
        QVERIFY(DM->tbPlaMov->filtered());
        EntradaLancamentos &e = frame_->Entrada();
        e.linha.nint = 8003;
        e.linha.diario = 30;
        e.linha.ger = "121";
        e.linha.valor = Montante::fromInteiro(10);
        e.linha.des = "Depósito";
        e.linha.lado = EntradaLancamentos::Debito;
        QVERIFY(e.Lancar());
        QCOMPARE(e.linha.nint, 8003);
        QCOMPARE(valorSql("SELECT MovErro FROM PLA_MOV WHERE MovNint = 8003"), 1);
    }

    // A line the check refuses is not written, says why and leaves the grid working, the focus
    // on the field to correct.
    void linhaRecusada()
    {
        PainelEntrada &p = *frame_->Painel;
        p.EditInt->setValue(0);
        p.EditDia->setCurrentIndex(-1);
        p.EditGer->setFocus();
        QTRY_COMPARE(foco(), p.EditGer);
        teclar({"k+"});
        QCOMPARE(foco(), p.EditInt);
        QVERIFY(!DM->tbPlaMov->controlsDisabled());
        teclar({"8004", "⏎", "k+"});
        QCOMPARE(foco(), p.EditDia);
        QVERIFY(!DM->tbPlaMov->controlsDisabled());
        QCOMPARE(valorSql("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 8004"), 0);
        QStringList caixas;
        for (const auto &a : modalseam::asked())
            caixas << a.question.text;
        QCOMPARE(caixas, (QStringList{"Indique o número interno do documento.", "Escolha o diário do documento."}));
    }

    // Whether the field is drawn as the one with the focus: the skin's hot frame round it.
    static bool realcado(QWidget *w)
    {
        const QImage imagem = w->grab().toImage();
        return imagem.pixelColor(0, imagem.height() / 2) == APP->moldurasEdicao.molduraQuente;
    }

    // Every field shows that it has the focus.
    void focoVisivelEmCadaCampo()
    {
        PainelEntrada &p = *frame_->Painel;
        const QList<QWidget *> campos = p.ordem(CamposDocumento::Ordem::Painel);
        for (QWidget *w : campos) {
            w->setFocus();
            QTRY_VERIFY(w->hasFocus());
            for (QWidget *outro : campos) {
                QVERIFY2(realcado(outro) == (outro == w), qPrintable(outro->objectName() + " com o foco em " + w->objectName()));
            }
        }
        frame_->Grelha->Linhas->setFocus();
        QTRY_VERIFY(!p.painel->isAncestorOf(foco()));
        for (QWidget *w : campos)
            QVERIFY2(!realcado(w), qPrintable(w->objectName()));
    }

    // The keypad's signs are typed in the fields outside the line's own: a document date typed
    // with the keypad's "/" on a document not yet balanced is kept and posts nothing, and the
    // line then posts with the amount typed; "+" in the day posts nothing either.
    void tecladoNumericoNaData()
    {
        PainelEntrada &p = *frame_->Painel;
        const auto linhasDe = [](const QString &onde) {
            return valorSql("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 8005" + onde);
        };
        teclar({"15", "⏎", "O", "⏎", "8005", "⏎", "121", "⏎", "⏎", "⏎", "100.00", "⏎", "Depósito", "k+"});
        QCOMPARE(linhasDe(""), 1);
        teclar({"111", "⏎", "⏎", "⏎", "30.00", "⏎", "⏎"});
        QCOMPARE(foco(), p.EditDocData);
        teclar({"14", "k/", "03", "k/", "2019"});
        QCOMPARE(p.EditDocData->text(), "14/03/2019");
        QCOMPARE(foco(), p.EditDocData);
        QCOMPARE(linhasDe(""), 1);
        teclar({"⏎"});
        QCOMPARE(p.EditDocData->date(), QDate(2019, 3, 14));
        QCOMPARE(foco(), p.EditAna);
        teclar({"k-"});
        QCOMPARE(linhasDe(" AND MovCon = '111' AND NOT MovDeb AND MovValor = 300000 AND MovDataDoc = '2019-03-14'"), 1);
        QCOMPARE(p.EditInt->value(), 8005);

        p.EditDat->setFocus();
        QTRY_COMPARE(foco(), p.EditDat);
        teclar({"k+"});
        QCOMPARE(foco(), p.EditDat);
        QCOMPARE(p.EditDat->value(), 15);
        QCOMPARE(linhasDe(""), 2);
        QVERIFY(modalseam::asked().isEmpty());
    }

    // A tax number that fails its check, typed: leaving the country warns once and brings the
    // focus back to the number; Enter then goes on past the country and the line is posted.
    void contribuinteInvalidoLancadoPeloTeclado()
    {
        PainelEntrada &p = *frame_->Painel;
        teclar({"15", "⏎", "O", "⏎", "8008", "⏎", "111", "⏎", "509000011", "⏎"});
        QCOMPARE(foco(), p.EditDocPais);
        QCOMPARE(p.EditDocPais->text(), "PT");
        teclar({"⏎"});
        QTRY_COMPARE(foco(), p.EditDocContrib);
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.text, QStringLiteral("Esse numero de contribuinte parece inválido !"));
        teclar({"⏎", "⏎"});
        QCOMPARE(foco(), p.EditVal);
        teclar({"12.30", "⏎", "Compra", "k-"});
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(valorSql("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 8008 AND MovContrib = '509000011' AND MovPais = 'PT' "
                          "AND MovValor = 123000 AND NOT MovDeb"),
                 1);
    }

    // Every text field of the panel stops at the length its column stores: typing on past it
    // changes nothing, and the line posted holds what the field shows. The description after an
    // entry code's expansion included.
    void camposParamNoTamanhoGuardado()
    {
        PainelEntrada &p = *frame_->Painel;
        QHash<QString, int> tamanhos;
        TQuery info(&DM->DatabaseFirma);
        info.setSQL("SELECT name, type FROM pragma_table_info('PLA_MOV')");
        info.open();
        static const QRegularExpression varchar(QStringLiteral("VARCHAR\\((\\d+)\\)"));
        for (info.first(); !info.eof(); info.next())
            if (const auto m = varchar.match(info.field(1).asString()); m.hasMatch())
                tamanhos.insert(info.field(0).asString(), m.captured(1).toInt());
        for (const auto &[campo, coluna] : {std::pair{p.EditGer, "MovCon"}, {p.EditDes, "MovDes"}, {p.EditAna, "MovAna"},
                                            {p.EditCus, "MovCus"}, {p.EditDocContrib, "MovContrib"}, {p.EditDocPais, "MovPais"}}) {
            campo->setFocus();
            QTRY_COMPARE(foco(), campo);
            campo->selectAll();
            escrever(QStringLiteral("ABCDEFGHIJ").repeated(5));
            QVERIFY2(tamanhos.value(coluna) > 0, coluna);
            QCOMPARE(campo->text().size(), tamanhos.value(coluna));
            campo->clear();
        }
        p.EditDat->setFocus();
        QTRY_COMPARE(foco(), p.EditDat);
        teclar({"15", "⏎", "O", "⏎", "8007", "⏎", "121", "⏎", "⏎", "⏎", "100.00", "⏎", "44", "⏎"});
        QCOMPARE(p.EditDes->text(), "Compra de mercadorias (UE) ");
        escrever(" FT 2019A123");
        QCOMPARE(p.EditDes->text(), "Compra de mercadorias (UE)  FT");
        teclar({"k+"});
        QCOMPARE(DM->DatabaseFirma.selectValue("SELECT MovDes FROM PLA_MOV WHERE MovNint = 8007 AND MovCon = '121'").toString(),
                 "Compra de mercadorias (UE)  FT");
    }

    // Choosing the company proposes the next free number and the journal last used; so does
    // coming back to the panel once the file holds the proposed number as a finished document (an
    // amendment balanced it, or a copy was restored).
    void numeroProposto()
    {
        PainelEntrada &p = *frame_->Painel;
        const qint64 livre = valorSql("SELECT MAX(MovNint) FROM PLA_MOV WHERE MovMes = 3") + 1;
        const int ultimo = int(valorSql("SELECT MovDiario FROM PLA_MOV ORDER BY MovId DESC LIMIT 1"));
        frame_->Repor(EfeitosExemplo(3));
        QCOMPARE(p.EditInt->value(), livre);
        QVERIFY(p.EditDia->currentIndex() > 0);
        QCOMPARE(p.EditDia->currentData().toInt(), ultimo);
        QCOMPARE(frame_->Entrada().linha.diario, ultimo);
        QCOMPARE(frame_->Entrada().linha.nint, livre);

        frame_->Grelha->Linhas->setFocus();
        QTRY_VERIFY(!p.TemFoco());
        struct Apagar {
            qint64 nint;
            ~Apagar() { DM->DatabaseFirma.execSQL("DELETE FROM PLA_MOV WHERE MovMes = 3 AND MovNint = ?", {nint}); }
        } apagar{livre};
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor, MovErro) "
                                  "VALUES ('121', 3, 15, 30, ?1, 1, 10000, 0), ('111', 3, 15, 30, ?1, 0, 10000, 0)",
                                  {livre});
        p.EditGer->setFocus();
        QTRY_VERIFY(p.TemFoco());
        QCOMPARE(p.EditInt->value(), livre + 1);
        // A number being typed stays as it is.
        p.EditInt->setValue(8100);
        frame_->Grelha->Linhas->setFocus();
        QTRY_VERIFY(!p.TemFoco());
        p.EditGer->setFocus();
        QTRY_VERIFY(p.TemFoco());
        QCOMPARE(p.EditInt->value(), 8100);
    }

    // The journal stays as chosen when the page is left and shown again, in another period and
    // when the same company is chosen again; another company proposes the journal last used
    // there: the one it was left with, or the journal of its last written line.
    void diarioMantido()
    {
        PainelEntrada &p = *frame_->Painel;
        const int ultimo = int(valorSql("SELECT MovDiario FROM PLA_MOV ORDER BY MovId DESC LIMIT 1"));
        QCOMPARE(frame_->Entrada().linha.diario, ultimo);
        int i = 1;
        while (i < p.EditDia->count() && p.EditDia->itemData(i).toInt() == ultimo)
            ++i;
        QVERIFY(i < p.EditDia->count());
        const int escolhido = p.EditDia->itemData(i).toInt();
        p.EditDia->setCurrentIndex(i);
        QCOMPARE(frame_->Entrada().linha.diario, escolhido);
        const auto diario = [&p] { return p.EditDia->currentData().toInt(); };

        frame_->PaginaEscondida();
        frame_->PaginaMostrada();
        QCOMPARE(diario(), escolhido);
        frame_->Repor(EfeitosExemplo(4));
        QCOMPARE(diario(), escolhido);
        QCOMPARE(frame_->Entrada().linha.diario, escolhido);
        frame_->Repor(EfeitosExemplo(3));
        QCOMPARE(diario(), escolhido);

        TEfeitosSeleccao outra = EfeitosExemplo(3);
        outra.firma = 998;
        frame_->Repor(outra);
        QCOMPARE(diario(), ultimo);
        frame_->Repor(EfeitosExemplo(3));
        QCOMPARE(diario(), escolhido);
        QCOMPARE(frame_->Entrada().linha.diario, escolhido);
    }

    // Another window changed the file while the focus stayed in the panel (a copy restored over
    // it): back from that window, the panel proposes the number after the restored documents.
    void numeroPropostoAposOutraJanela()
    {
        PainelEntrada &p = *frame_->Painel;
        const qint64 livre = p.EditInt->value();
        QCOMPARE(livre, valorSql("SELECT MAX(MovNint) FROM PLA_MOV WHERE MovMes = 3") + 1);
        p.EditGer->setFocus();
        QTRY_COMPARE(foco(), p.EditGer);
        struct Apagar {
            qint64 nint;
            ~Apagar() { DM->DatabaseFirma.execSQL("DELETE FROM PLA_MOV WHERE MovMes = 3 AND MovNint = ?", {nint}); }
        } apagar{livre};
        QDialog reposicao(frame_.get());
        QTimer::singleShot(0, &reposicao, [&] {
            QTRY_VERIFY(reposicao.isActiveWindow());
            DM->DatabaseFirma.execSQL("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor, "
                                      "MovErro) VALUES ('121', 3, 15, 30, ?1, 1, 10000, 0), ('111', 3, 15, 30, ?1, 0, 10000, 0)",
                                      {livre});
            reposicao.accept();
        });
        reposicao.exec();
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        QTRY_COMPARE(foco(), p.EditGer);
        QCOMPARE(p.EditInt->value(), livre + 1);
        QCOMPARE(frame_->Entrada().linha.nint, livre + 1);
    }

    // The panel's fields and the line being typed are one: what is typed in a field is in the
    // line at once, and a line the typing puts in place shows whole in the fields.
    // The account picker and the countries table, opened from a field's button while the focus
    // is in another field, or by Ctrl+Ins in the field, give the focus back to that field when
    // they close, in the window they were opened from, active again.
    void focoVoltaAoCampo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("teclado");   // Ctrl+Ins instead of the button
        QTest::newRow("conta geral, botão") << "EditGer" << false;
        QTest::newRow("descrição, botão") << "EditDes" << false;
        QTest::newRow("centro de custo, botão") << "EditCus" << false;
        QTest::newRow("analítica, Ctrl+Ins") << "EditAna" << true;
        QTest::newRow("país, botão") << "EditDocPais" << false;
    }
    void focoVoltaAoCampo()
    {
        QFETCH(QString, campo);
        QFETCH(bool, teclado);
        PainelEntrada &p = *frame_->Painel;
        auto *alvo = p.findChild<QLineEdit *>(campo);
        QVERIFY(alvo);
        QWidget *antes = teclado ? static_cast<QWidget *>(alvo) : p.EditVal;
        antes->setFocus();
        QTRY_COMPARE(foco(), antes);
        modalseam::setShowUnattended(true);
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == QLatin1String("MsgDlg"))
                return int(mrOk);
            return std::nullopt;
        });
        QPointer<QWidget> aberta;
        QTimer::singleShot(0, frame_.get(), [&aberta] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            aberta = QApplication::activeModalWidget();
            QTest::keyClick(aberta, Qt::Key_Escape);
        });
        if (teclado)
            QTest::keyClick(alvo, Qt::Key_Insert, Qt::ControlModifier);
        else
            alvo->actions().constLast()->trigger();
        modalseam::setShowUnattended(false);
        QVERIFY(aberta);
        QVERIFY(!aberta->isVisible());
        QTRY_VERIFY(frame_->isActiveWindow());
        QTRY_COMPARE(foco(), alvo);
    }

    void painelLigadoALinha()
    {
        PainelEntrada &p = *frame_->Painel;
        EntradaLancamentos &e = frame_->Entrada();
        p.EditDat->setValue(12);
        p.EditInt->setValue(4321);
        p.EditDia->setCurrentIndex(p.EditDia->findData(30));
        p.EditGer->setText("6261");
        p.EditVal->clear();
        QTest::keyClicks(p.EditVal, "12,34");
        p.EditDes->setText("Renda");
        p.EditAna->setText("911");
        p.EditCus->setText("012");
        p.EditDC->setCurrentIndex(EntradaLancamentos::Credito);
        p.EditDocData->clear();
        QTest::keyClicks(p.EditDocData, "05/03/2019");
        p.EditDocContrib->setText("509000010");
        p.EditDocPais->setText("PT");
        QCOMPARE(texto(e.linha), "12|4321|30|6261|12,34|Renda|911|012|1|2019-03-05|509000010|PT");

        LinhaEmEdicao outra;
        outra.dia = 20;
        outra.nint = 77;
        outra.diario = 10;
        outra.ger = "121";
        outra.valor = Montante::fromInteiro(5);
        outra.des = "Outra";
        outra.lado = EntradaLancamentos::Debito;
        outra.dataDocumento = QDate(2019, 3, 20);
        e.Substituir(outra);
        QCOMPARE(texto(mostrada(p)), texto(outra));
        QCOMPARE(texto(e.linha), texto(outra));
    }

    // The number search takes digits only, pasted text included.
    void procuraSoDigitos()
    {
        frame_->Grelha->NumeroAProcurar->clear();
        frame_->Grelha->NumeroAProcurar->insert("5 OR 1=1");
        QCOMPARE(frame_->Grelha->NumeroAProcurar->text(), QString());
        frame_->Grelha->NumeroAProcurar->insert("57");
        QCOMPARE(frame_->Grelha->NumeroAProcurar->text(), "57");
    }

    // Amending and deleting take lines of the current period only.
    void emendarEApagar_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("mes");
        QTest::addColumn<QString>("caixa");
        QTest::newRow("emendar noutro periodo") << 2 << 1 << "Só pode emendar movimentos do mês corrente.";
        QTest::newRow("apagar noutro periodo") << 3 << 1 << "Só pode apagar movimentos do mês corrente.";
        QTest::newRow("emendar no periodo") << 2 << 3 << "Opção não disponível";
    }
    void emendarEApagar()
    {
        QFETCH(int, tag);
        QFETCH(int, mes);
        QVERIFY(DM->tbPlaMov->locate("MovMes", {mes}));
        frame_->botoesDosLancamentos(tag);
        QCOMPARE(modalseam::asked().size(), 1);
        QTEST(modalseam::asked().first().question.text, "caixa");
    }

    // A locked period collapses the panel behind its notice and refuses amending.
    void periodoBloqueado()
    {
        TEfeitosSeleccao ef = EfeitosExemplo(3);
        ef.bloqueado = true;
        frame_->Repor(ef);
        QVERIFY(!frame_->Painel->painel->isVisible());
        QVERIFY(frame_->Painel->AvisoBloqueado->isVisible());
        QVERIFY(!frame_->Grelha->BotaoEmendar->isEnabled());
        frame_->botoesDosLancamentos(2);
        QCOMPARE(modalseam::asked().size(), 1);
        QVERIFY(modalseam::asked().first().question.text.startsWith("O Mês seleccionado está bloqueado."));
    }
};

QTEST_MAIN(TstJournalKeyboard)
#include "tst_journal_keyboard.moc"
