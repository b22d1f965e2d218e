// The file-maintenance window on 999/2019: bars by option, the explanation back on every show,
// a run that stamps its steps, and another workstation that makes it refuse.
#include "core/manutencao/tformindexar.h"

#include "core/manutencao/reparacaoficheiros.h"
#include "support/holderprocess.h"

#include "janelafixture.h"

#include <QProgressBar>
#include <QTest>

class TstFormIndexar : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteManutencao> amb_;

    // Shows the window, lets `passo` act inside it, closes it.
    static void mostrar(const std::function<void(TFormIndexar &)> &passo)
    {
        QTimer::singleShot(0, FormIndexar, [passo] {
            passo(*FormIndexar);
            FormIndexar->hide();
        });
        FormIndexar->exec();
    }
    QString carimbos()
    {
        return DM->DatabaseComum
            .selectValue(QStringLiteral("SELECT coalesce(FUltInd, '-') || '|' || coalesce(FUltInt, '-') FROM FirmasControl "
                                        "WHERE FNumero = 999 AND FAno = 2019"))
            .toString();
    }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteManutencao>();
        QVERIFY(amb_->ok && OpenComunTables());
        DM->FirmaNumeroActual = [] { return 999; };
        DM->AnoActual = [] { return 2019; };
        DM->DatabaseComum.execSQL(QStringLiteral("UPDATE FirmasControl SET FUltInd = NULL, FUltInt = NULL"));
        FormIndexar = new TFormIndexar();
    }
    void cleanup()
    {
        delete FormIndexar;
        FormIndexar = nullptr;
        amb_.reset();
    }

    void barras_data()
    {
        QTest::addColumn<bool>("reparar");
        QTest::addColumn<bool>("comprimir");
        QTest::addColumn<bool>("comum");
        QTest::addColumn<QList<int>>("alturas");   // firma, comum, pack firma, pack comum, limpar, integrar
        QTest::newRow("ao abrir") << false << false << false << QList<int>{6, 6, 6, 6, 22, 22};
        QTest::newRow("só os comuns") << false << false << true << QList<int>{6, 6, 6, 6, 22, 22};
        QTest::newRow("reparar") << true << false << false << QList<int>{22, 6, 6, 6, 22, 22};
        QTest::newRow("tudo") << true << true << true << QList<int>{22, 22, 22, 22, 22, 22};
    }
    void barras()
    {
        QFETCH(bool, reparar);
        QFETCH(bool, comprimir);
        QFETCH(bool, comum);
        QList<int> alturas;
        mostrar([&](TFormIndexar &w) {
            if (reparar)
                w.CheckBoxIndexar->click();
            if (comprimir)
                w.CheckBoxPack->click();
            if (comum != w.CheckBoxComum->isChecked())
                w.CheckBoxComum->click();
            for (QProgressBar *b : {w.ProgressBarFirma, w.ProgressBarComum, w.ProgressBarPackFirma, w.ProgressBarPackComum,
                                    w.ProgressBarLimparAcu, w.ProgressBarIntegrar})
                alturas << b->height();
        });
        QTEST(alturas, "alturas");
    }

    // Repair and re-post: both stamped, the notes end the run, the file is shared again; the
    // explanation is back the next time, the common option kept, the others reset.
    void executarEReabrir()
    {
        QStringList notas;
        mostrar([&](TFormIndexar &w) {
            w.CheckBoxIndexar->click();
            w.btnGravar->click();
            notas = w.AdvMemo1->lines();
        });
        QCOMPARE(notas.first(), QStringLiteral("A verificar a integridade da firma corrente ..."));
        QCOMPARE(notas.last(), QStringLiteral("Operação concluída !"));
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(carimbos(), hoje + "|" + hoje);
        QVERIFY(DM->DatabaseFirma.connected() && !DM->DatabaseFirma.exclusive() && DM->tbPlaMov->active());

        QString memo;
        bool reparar = true, integrar = false;
        mostrar([&](TFormIndexar &w) {
            memo = w.AdvMemo1->toPlainText();
            reparar = w.CheckBoxIndexar->isChecked();
            integrar = w.CheckBoxIntegrar->isChecked();
        });
        QCOMPARE(memo, TFormIndexar::Explicacao());
        QVERIFY(!reparar && integrar);
    }

    // Another workstation has the file: the exclusive box, nothing run, nothing stamped.
    void outroPostoRecusa()
    {
        HolderProcess outro(amb_->amb.ficheiro(TDM::NomeFicheiroFirma(999, 2019)), false);
        QVERIFY(outro.opened());
        modalseam::scriptAnswer(int(mrOk));
        QString memo;
        mostrar([&](TFormIndexar &w) {
            w.btnGravar->click();
            memo = w.AdvMemo1->toPlainText();
        });
        QCOMPARE(memo, TFormIndexar::Explicacao());
        QCOMPARE(carimbos(), QStringLiteral("-|-"));
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.caption, QStringLiteral(" Erro de acesso Exclusivo"));
    }
};

QTEST_MAIN(TstFormIndexar)
#include "tst_formindexar.moc"
