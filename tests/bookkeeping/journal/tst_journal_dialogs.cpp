// The journal's small dialogs over a copy of the sample company: the filter by values and by
// description, the options, the missing tax number and the countries table.
#include "bookkeeping/journal/lancamentosfiltrar.h"
#include "support/janelaprincipal.h"
#include "bookkeeping/journal/lancamentosopcoes.h"
#include "bookkeeping/journal/lancamentossemcontrib.h"
#include "bookkeeping/journal/tabpaises.h"
#include "core/app/orvaneini.h"
#include "core/app/janelas.h"
#include "core/app/registo.h"
#include "core/app/tapp.h"
#include "core/data/dmfixture.h"
#include "core/mainwindow/tform1.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/datalookupcombo.h"
#include "platform/ui/datanavigator.h"
#include "platform/ui/moneyedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include "bookkeeping/journal/janelaprincipalexemplo.h"
#include "bookkeeping/journal/mostrarjanela.h"
#include <QTimer>

namespace {


// Row ids the journal cursor shows, in its order.
QList<qint64> idsVisiveis()
{
    // Walks tbPlaMov from first to eof, moving its cursor, so only rows that pass the current
    // filter are collected.
    QList<qint64> ids;
    TTable *t = DM->tbPlaMov;
    for (t->first(); !t->eof(); t->next())
        ids << t->rowId();
    return ids;
}

// The where text is pasted into the SQL, and only its values are bound. group_concat returns the
// ids as one comma-separated string, and SkipEmptyParts turns no match into an empty list. The
// ordering by MovMes, MovNint, MovId is what the comparisons with idsVisiveis expect from the
// cursor.
QList<qint64> idsPorSql(const QString &where, const DbValues &p)
{
    QList<qint64> ids;
    const QString lista = DM->DatabaseFirma
                              .selectValue("SELECT group_concat(MovId) FROM (SELECT MovId FROM PLA_MOV WHERE " + where
                                               + " ORDER BY MovMes, MovNint, MovId)",
                                           p)
                              .toString();
    for (const QString &id : lista.split(',', Qt::SkipEmptyParts))
        ids << id.toLongLong();
    return ids;
}

// Writes one id per line, replacing any earlier file. It returns false only when the file cannot
// be opened.
bool gravarIds(const QString &caminho, const QList<qint64> &ids)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (qint64 id : ids)
        f.write(QByteArray::number(id) + '\n');
    return true;
}

// True when any recorded box's text begins with the given prefix.
bool perguntou(const QString &inicio)
{
    for (const auto &a : modalseam::asked())
        if (a.question.text.startsWith(inicio))
            return true;
    return false;
}

// Reads the column straight from PLA_GER, not through a dataset, so it shows what was actually
// stored. The field name is pasted into the SQL.
QVariant naFicha(const QString &campo, const QString &conta)
{
    return DM->DatabaseFirma.selectValue("SELECT " + campo + " FROM PLA_GER WHERE PlaCon = ?", DbValues{conta}).toVariant();
}

} // namespace

// Every test uses the same opened sample company. init() clears the boxes and the journal filter
// before each one.
class TstJournalDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<JanelaPrincipalExemplo> principal_;
    testsupport::TestOutputFolder saida_;

private slots:
    void initTestCase()
    {
        principal_ = std::make_unique<JanelaPrincipalExemplo>();
        QVERIFY(principal_->abrir());
        // Descriptions that a pattern match would get wrong.
        DM->DatabaseFirma.execSQL("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, MovValor) VALUES "
                                  "('111', 12, 31, 1, 900001, 'Vinhos D''Ouro', 1, 10000), "
                                  "('111', 12, 31, 1, 900002, 'Desconto 100%', 1, 10000), "
                                  "('111', 12, 31, 1, 900003, 'Desconto 1000', 1, 10000), "
                                  "('111', 12, 31, 1, 900004, 'Taxa a_b', 1, 10000), "
                                  "('111', 12, 31, 1, 900005, 'Taxa axb', 1, 10000)");
        // The refresh lets tbPlaMov see the five rows inserted directly. Each row has MovValor
        // 10000, which is 1,00 at four decimal places. "Desconto 1000" and "Taxa axb" sit beside
        // "100%" and "a_b" so that a wildcard reading of % or _ would catch extra rows.
        DM->tbPlaMov->refresh();
        QVERIFY(saida_.isValid());
    }
    void cleanupTestCase()
    {
        principal_.reset();
    }
    void init()
    {
        modalseam::reset();
        modalseam::setShowUnattended(true);
        // MsgDlg boxes are answered OK. Every other kind returns nullopt, so the responder does
        // not answer it.
        modalseam::setResponder([](const modalseam::Question &q) -> std::optional<QVariant> {
            if (q.kind == "MsgDlg")
                return int(mrOk);
            return std::nullopt;
        });
        // Each test starts from the unfiltered journal, whatever the previous test left behind.
        DM->tbPlaMov->setFiltered(false);
    }

    // Bounds as typed: the range is inclusive, in exact units; a zero bound sets no filter.
    void filtroPorValores_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<bool>("filtra");
        QTest::addColumn<qint64>("de");
        QTest::addColumn<qint64>("a");
        // Amounts use four decimal places: "10.50" is 105000 and "192,50" is 1925000. Both "." and
        // "," are accepted as the decimal mark.
        QTest::newRow("dez e meio a vinte") << "10.50" << "20" << true << qint64(105000) << qint64(200000);
        QTest::newRow("extremos existentes") << "90" << "192,50" << true << qint64(900000) << qint64(1925000);
        // "1.750,00" reads "." as a thousands separator, giving 17500000.
        QTest::newRow("com milhares") << "1.750,00" << "1.750,00" << true << qint64(17500000) << qint64(17500000);
        // A zero at either end gives nullopt, and no filter is applied.
        QTest::newRow("desde zero") << "0" << "20" << false << qint64(0) << qint64(0);
        QTest::newRow("ate zero") << "20" << "0,00" << false << qint64(0) << qint64(0);
    }
    void filtroPorValores()
    {
        QFETCH(QString, desde);
        QFETCH(QString, ate);
        QFETCH(bool, filtra);
        QFETCH(qint64, de);
        QFETCH(qint64, a);
        // parseTyped is dereferenced, so each row's text must parse.
        const auto f = FiltroPorValores(*MoneyEdit::parseTyped(desde), *MoneyEdit::parseTyped(ate));
        QCOMPARE(f.has_value(), filtra);
        if (!filtra)
            return;
        AplicarFiltro(*DM->tbPlaMov, *f);
        const QList<qint64> ids = idsVisiveis();
        QCOMPARE(ids, idsPorSql("MovValor >= ? AND MovValor <= ?", {de, a}));
        // Both ends belong to the range.
        const QList<qint64> nasPontas = idsPorSql("MovValor = ? OR MovValor = ?", {de, a});
        // Each row whose value equals one of the bounds exactly must be visible.
        for (qint64 id : nasPontas)
            QVERIFY(ids.contains(id));
    }

    void filtroPorDescricao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("descricoes");   // the distinct descriptions found
        // Case and accents are ignored: "SALÁRIOS" and "salarios" both match "salários". Matching
        // descriptions are compared once each, sorted.
        QTest::newRow("maiusculas com acento") << "SALÁRIOS" << QStringList{"Pagamento de salários", "Processamento de salários"};
        QTest::newRow("sem acento") << "processamento de salarios" << QStringList{"Processamento de salários"};
        QTest::newRow("apostrofo") << "D'Ouro" << QStringList{"Vinhos D'Ouro"};
        QTest::newRow("percentagem literal") << "100%" << QStringList{"Desconto 100%"};
        QTest::newRow("sublinhado literal") << "a_b" << QStringList{"Taxa a_b"};
        QTest::newRow("nada") << "Não existe" << QStringList{};
    }
    void filtroPorDescricao()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, descricoes);
        const auto f = FiltroPorDescricao(texto);
        QVERIFY(f.has_value());
        AplicarFiltro(*DM->tbPlaMov, *f);
        QStringList vistas;
        for (DM->tbPlaMov->first(); !DM->tbPlaMov->eof(); DM->tbPlaMov->next())
            if (!vistas.contains(DM->tbPlaMov->fieldByName("MovDes").asString()))
                vistas << DM->tbPlaMov->fieldByName("MovDes").asString();
        vistas.sort();
        QCOMPARE(vistas, descricoes);
        // Empty text gives no description filter.
        QVERIFY(!FiltroPorDescricao(QString()).has_value());
    }

    // "Até ao valor" still 0 takes "Desde o valor" as it is entered: one exact value.
    void ateCopiaDesde()
    {
        TFormLancamentosFiltrar *d = &Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosFiltrar>();
        QString copiado;
        // mostrar runs the lambda while the dialog is shown and returns the dialog's result.
        const int r = mostrar(*d, [d, &copiado] {
            QTest::keyClicks(d->EditFiltraValDe, "90");
            // Moving focus into "Até" while it is 0 copies "Desde", so "90" reads back as "90,00".
            // QTRY waits for the focus change to be processed.
            d->EditFiltraValAte->setFocus();
            QTRY_VERIFY(d->EditFiltraValAte->hasFocus());
            copiado = d->EditFiltraValAte->text();
            d->BtnFiltrarVal->click();
        });
        QCOMPARE(r, int(mrOk));
        QVERIFY(d->Filtrou);
        QCOMPARE(copiado, QString("90,00"));
        // A copied bound gives both ends equal to 900000, which selects rows of exactly that
        // value.
        QCOMPARE(idsVisiveis(), idsPorSql("MovValor = ?", {900000}));
    }

    void limiteZeroNaoFiltra()
    {
        TFormLancamentosFiltrar *d = &Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosFiltrar>();
        bool aberto = false, focoDescricao = false, focoValores = false;
        // Here aberto reports that the dialog was still open after the actions, because neither
        // button closed it.
        const int r = mostrar(*d, [&] {
            QTest::keyClicks(d->EditFiltraValDe, "0");
            d->EditFiltraValAte->setValue(Montante::fromInteiro(5));
            // With "Desde" at 0 the value button does not filter and moves focus to the
            // description field. The empty description button then sends focus back to "Desde".
            d->BtnFiltrarVal->click();
            focoDescricao = d->EditFiltraDes->hasFocus();
            d->BtnFiltrarDes->click();
            focoValores = d->EditFiltraValDe->hasFocus();
        }, &aberto);
        QVERIFY(aberto);
        QCOMPARE(r, int(mrCancel));
        QVERIFY(!d->Filtrou);
        QVERIFY(focoDescricao);
        QVERIFY(focoValores);
        QVERIFY(!DM->tbPlaMov->filtered());
    }

    // As a user: the value filter, the description filter, then the options.
    void filtrosEOpcoes()
    {
        TFormLancamentosFiltrar *d = &Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosFiltrar>();
        QCOMPARE(mostrar(*d, [d] {
            QTest::keyClicks(d->EditFiltraValDe, "90.00");
            d->EditFiltraValAte->setFocus();
            QTRY_VERIFY(d->EditFiltraValAte->hasFocus());
            QTest::keyClicks(d->EditFiltraValAte, "800.00");
            d->BtnFiltrarVal->click();
        }), int(mrOk));
        const QList<qint64> valores = idsVisiveis();
        // "90.00" to "800.00" covers units 900000 to 8000000 inclusive.
        QCOMPARE(valores, idsPorSql("MovValor BETWEEN 900000 AND 8000000", {}));
        QVERIFY(gravarIds(saida_.filePath("valores.ids"), valores));

        QCOMPARE(mostrar(*d, [d] {
            QTest::keyClicks(d->EditFiltraDes, "SALÁRIOS");
            d->BtnFiltrarDes->click();
        }), int(mrOk));
        const QList<qint64> descricao = idsVisiveis();
        QVERIFY(!descricao.isEmpty());
        // The description filter replaces the value filter instead of narrowing it, so every
        // "salários" row is visible whatever its value.
        QCOMPARE(descricao, idsPorSql("MovDes LIKE '%salários%'", {}));
        QVERIFY(gravarIds(saida_.filePath("descricao.ids"), descricao));

        // The option is set to true first, so the box opens checked and the click unchecks it.
        JanelaPrincipal()->Opcoes().aceitaZero = true;
        TFormLancamentosOpcoes *o = &Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosOpcoes>();
        QCOMPARE(mostrar(*o, [o] {
            QVERIFY(o->CheckBoxAceitaZero->isChecked());
            o->CheckBoxAceitaZero->click();
            o->btnGravar->click();
        }), int(mrOk));
        QVERIFY(!JanelaPrincipal()->Opcoes().aceitaZero);
        const QString ini = AppID->Ini->FileName();
        // A separate reader of the file proves the value reached disk and not just memory.
        OrvaneIni fresco(ini);
        QVERIFY(!fresco.ReadBool("Lançamentos", "Aceita lançamentos a zero....", true));
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(saida_.filePath("Calvinor.ini"));
        QVERIFY(QFile::copy(ini, saida_.filePath("Calvinor.ini")));
    }

    void opcoesGravadasPorOrdem()
    {
        JanelaPrincipal()->Opcoes().limparConta = false;
        TFormLancamentosOpcoes *o = &Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosOpcoes>();
        mostrar(*o, [o] {
            // CheckBoxLimpaGeral drives limparConta and CheckBoxUsarRefAuto drives reflexoes, as
            // the checks below show.
            o->CheckBoxLimpaGeral->setChecked(true);
            o->CheckBoxUsarRefAuto->setChecked(false);
            o->CheckBoxAceitaZero->setChecked(true);
            o->btnGravar->click();
        });
        QVERIFY(JanelaPrincipal()->Opcoes().limparConta);
        QVERIFY(!JanelaPrincipal()->Opcoes().reflexoes);
        OrvaneIni fresco(AppID->Ini->FileName());
        // A settings file without the section gets the keys in this order.
        QTemporaryDir pasta;
        // A file without the section proves the order in which Gravar writes the keys.
        OrvaneIni novo(pasta.filePath("novo.ini"));
        QVERIFY(JanelaPrincipal()->Opcoes().Gravar(novo));
        QCOMPARE(OrvaneIni(novo.FileName()).ReadSection("Lançamentos"),
                 (QStringList{"Aceita lançamentos a zero....", "Limpar conta automaticamente.", "Limpar valor automaticamente.",
                              "Limpar descrição automatica..", "Reflexões nas contrapartidas."}));
        // Booleans are stored as "1" and "0".
        QCOMPARE(fresco.ReadString("Lançamentos", "Limpar conta automaticamente.", "?"), QString("1"));
        QCOMPARE(fresco.ReadString("Lançamentos", "Reflexões nas contrapartidas.", "?"), QString("0"));

        // "&Sair" keeps what the window has.
        mostrar(*o, [o] {
            o->CheckBoxLimpaGeral->setChecked(false);
            o->btnSair->click();
        });
        QVERIFY(JanelaPrincipal()->Opcoes().limparConta);
    }

    void semContribuinte_data()
    {
        QTest::addColumn<QString>("paisAntes");
        QTest::addColumn<QString>("contribAntes");
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("contrib");
        QTest::addColumn<QString>("pais");
        // A typed number with no country stores PT, even when the dialog is closed with Escape. An
        // existing country is kept. Deleting the number clears both the number and the country.
        QTest::newRow("numero sem pais") << "" << "" << "501234567" << false << "501234567" << "PT";
        QTest::newRow("numero sem pais, escape") << "" << "" << "501234567" << true << "501234567" << "PT";
        QTest::newRow("pais mantido") << "ES" << "" << "B1234567" << true << "B1234567" << "ES";
        QTest::newRow("numero apagado") << "ES" << "B1" << "" << false << "" << "";
    }
    void semContribuinte()
    {
        QFETCH(QString, paisAntes);
        QFETCH(QString, contribAntes);
        QFETCH(QString, escrito);
        QFETCH(bool, escape);
        QFETCH(QString, contrib);
        QFETCH(QString, pais);
        // Each row resets account 2112 and positions tbSelPlaGer on it, because the dialog works
        // on that dataset's current record.
        DM->DatabaseFirma.execSQL("UPDATE PLA_GER SET PlaPais = ?, PlaContrib = ? WHERE PlaCon = '2112'", {paisAntes, contribAntes});
        DM->tbSelPlaGer->refresh();
        QVERIFY(DM->tbSelPlaGer->findKey(DbValue(QString("2112"))));
        TFormLancamentosSemContrib *d = &Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosSemContrib>();
        bool aberto = true;
        mostrar(*d, [&] {
            QVERIFY(d->LabelConta->text().contains("Clientes — empresa-mãe"));
            QVERIFY(d->EditContrib->hasFocus());
            d->EditContrib->selectAll();
            if (escrito.isEmpty())
                QTest::keyClick(d->EditContrib, Qt::Key_Delete);
            else
                QTest::keyClicks(d->EditContrib, escrito);
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->btnContinuar->click();
        }, &aberto);
        // The dialog closed, and its dataset was not left in an edit state.
        QVERIFY(!aberto);
        QCOMPARE(DM->tbSelPlaGer->state(), TDataSetState::Browse);
        // In the file at once.
        QCOMPARE(naFicha("PlaContrib", "2112").toString(), contrib);
        QCOMPARE(naFicha("PlaPais", "2112").toString(), pais);
    }

    // "País" lists each country after its code: typing the code chooses that country, not the
    // first name that begins with its letters ("PT", "Países Baixos"); the countries table, looked
    // at from here, gives the focus back to "País".
    void paisPeloCodigo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("Portugal") << "PT";
        QTest::newRow("Espanha") << "ES";
        QTest::newRow("Alemanha") << "DE";
    }
    void paisPeloCodigo()
    {
        QFETCH(QString, codigo);
        DM->DatabaseFirma.execSQL("UPDATE PLA_GER SET PlaPais = '', PlaContrib = '' WHERE PlaCon = '2112'");
        DM->tbSelPlaGer->refresh();
        QVERIFY(DM->tbSelPlaGer->findKey(DbValue(QString("2112"))));
        TFormLancamentosSemContrib *d = &Janelas::De(JanelaPrincipal()).Obter<TFormLancamentosSemContrib>();
        QWidget *depoisDaTabela = nullptr;
        mostrar(*d, [&] {
            QTest::keyClicks(d->EditContrib, "501234567");
            d->EditPais->setFocus();
            // A search of its own, not the continuation of the previous row's.
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            QTest::keyClicks(d->EditPais, codigo);
            TFormTabPaises *tabela = &Janelas::De(JanelaPrincipal()).Obter<TFormTabPaises>();
            // The timer is queued before the click that opens the countries table. It runs from
            // inside that window's event loop, waits for the table to be active, and closes it
            // with Escape.
            QTimer::singleShot(0, tabela, [tabela] {
                QTRY_VERIFY(tabela->isActiveWindow());
                QTest::keyClick(tabela, Qt::Key_Escape);
            });
            d->btnTabPaises->click();
            QTRY_VERIFY(d->isActiveWindow());
            depoisDaTabela = QApplication::focusWidget();
            d->btnContinuar->click();
        });
        QCOMPARE(depoisDaTabela, static_cast<QWidget *>(d->EditPais));
        QCOMPARE(naFicha("PlaPais", "2112").toString(), codigo);
        // The combo shows the code, then two spaces, then the name.
        QVERIFY(d->EditPais->currentText().startsWith(codigo + "  "));
    }

    void paisRepetidoRecusado()
    {
        TFormTabPaises *d = &Janelas::De(JanelaPrincipal()).Obter<TFormTabPaises>();
        TTable *t = DM->tbTabPaises;
        const qint64 antes = DM->DatabaseComum.selectValue("SELECT COUNT(*) FROM Tab_Paises").toInt64();
        bool gravou = true, emEdicao = false, gravarActivo = false, recusou = false;
        mostrar(*d, [&] {
            QVERIFY(!d->btnGravar->isEnabled());
            QVERIFY(d->NavegadorPaises->doAction(DataNavigator::Insert));
            QVERIFY(d->btnGravar->isEnabled());
            t->fieldByName("PaisSigla").setAsString("pt");
            t->fieldByName("PaisNome").setAsString("Repetido");
            // "pt" is refused against the existing PT, so the duplicate check does not depend on
            // case.
            gravou = d->btnGravarClick();
            recusou = perguntou("Já existe um registo com esse código");
            // After the refusal the record stays in Insert with Gravar enabled, so it can be
            // corrected. Sair then abandons it, leaving the row count unchanged.
            emEdicao = t->state() == TDataSetState::Insert;
            gravarActivo = d->btnGravar->isEnabled();
            d->btnSair->click();
        });
        QVERIFY(!gravou);
        QVERIFY(recusou);
        QVERIFY(emEdicao);
        QVERIFY(gravarActivo);
        QCOMPARE(t->state(), TDataSetState::Browse);
        QCOMPARE(DM->DatabaseComum.selectValue("SELECT COUNT(*) FROM Tab_Paises").toInt64(), antes);
    }

    void paisNovoGravado()
    {
        TFormTabPaises *d = &Janelas::De(JanelaPrincipal()).Obter<TFormTabPaises>();
        TTable *t = DM->tbTabPaises;
        mostrar(*d, [&] {
            QVERIFY(d->NavegadorPaises->doAction(DataNavigator::Insert));
            t->fieldByName("PaisSigla").setAsString("XK");
            t->fieldByName("PaisNome").setAsString("Kosovo");
            QVERIFY(d->btnGravarClick());
            // Saving the new country disables Gravar again, until the next insert or edit.
            QVERIFY(!d->btnGravar->isEnabled());
            d->btnSair->click();
        });
        QCOMPARE(DM->DatabaseComum.selectValue("SELECT PaisNome FROM Tab_Paises WHERE PaisSigla = 'XK'").toString(), QString("Kosovo"));
    }
};

QTEST_MAIN(TstJournalDialogs)
#include "tst_journal_dialogs.moc"
