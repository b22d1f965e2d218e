// The file-maintenance window on 999/2019: bars by option, the explanation back on every show,
// a run that stamps its steps, and another workstation that makes it refuse.
#include "core/manutencao/tformindexar.h"

#include "core/manutencao/reparacaoficheiros.h"
#include "support/holderprocess.h"

#include "danosficheiro.h"

#include "janelafixture.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

class TstFormIndexar : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteManutencao> amb_;
    std::unique_ptr<TFormIndexar> janela_;

    // Shows the window, lets `passo` act inside it, closes it.
    void mostrar(const std::function<void(TFormIndexar &)> &passo)
    {
        TFormIndexar *j = janela_.get();
        QTimer::singleShot(0, j, [j, passo] {
            passo(*j);
            j->hide();
        });
        j->exec();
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
        QVERIFY(amb_->ok && OpenComunTables(SessaoFirma::Actual()));
        SessaoFirma::Actual().Lembrar(999, 2019);
        DM->DatabaseComum.execSQL(QStringLiteral("UPDATE FirmasControl SET FUltInd = NULL, FUltInt = NULL"));
        janela_ = std::make_unique<TFormIndexar>();
    }
    void cleanup()
    {
        janela_.reset();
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
        // Another workstation tries the file at every move of a bar: never let in.
        const QString ficheiro = amb_->amb.ficheiro(TDM::NomeFicheiroFirma(999, 2019));
        int passos = 0, entradas = 0;
        for (QProgressBar *b : janela_->findChildren<QProgressBar *>())
            connect(b, &QProgressBar::valueChanged, this, [&](int) {
                if (!janela_->btnGravar->isEnabled()) {
                    ++passos;
                    try {
                        TDatabase outro(ficheiro);
                        outro.open();
                        ++entradas;
                    } catch (const EDatabaseError &) {
                    }
                }
            });
        QStringList notas;
        int barraFirma = 0;
        mostrar([&](TFormIndexar &w) {
            w.CheckBoxIndexar->click();
            w.btnGravar->click();
            notas = w.MemoNotas->lines();
            barraFirma = w.ProgressBarFirma->value();
        });
        QVERIFY(passos > 0);
        QCOMPARE(entradas, 0);
        QCOMPARE(notas.first(), QStringLiteral("A verificar a integridade da firma corrente ..."));
        QCOMPARE(notas.last(), QStringLiteral("Operação concluída !"));
        QCOMPARE(amb_->sons, QStringList{"SOUND_OK"});
        QVERIFY(barraFirma > 0 && barraFirma == janela_->ProgressBarFirma->maximum());
        // Both stamps: today, with the time of the run.
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        QVERIFY2(QRegularExpression(QStringLiteral("^%1 \\d\\d:\\d\\d:\\d\\d\\|%1 \\d\\d:\\d\\d:\\d\\d$").arg(hoje))
                     .match(carimbos())
                     .hasMatch(),
                 qPrintable(carimbos()));
        QVERIFY(DM->DatabaseFirma.connected() && !DM->DatabaseFirma.exclusive() && DM->tbPlaMov->active());

        QString memo;
        bool reparar = true, integrar = false;
        mostrar([&](TFormIndexar &w) {
            memo = w.MemoNotas->toPlainText();
            reparar = w.CheckBoxIndexar->isChecked();
            integrar = w.CheckBoxIntegrar->isChecked();
        });
        QCOMPARE(memo, TFormIndexar::Explicacao());
        QVERIFY(!reparar && integrar);
    }

    // Indexes that hold each other's keys: rebuilt on the held connection, kept, stamped.
    void indicesReconstruidos()
    {
        danos::trocarIndices(amb_->amb.ficheiro(TDM::NomeFicheiroFirma(999, 2019)));
        QStringList notas;
        mostrar([&](TFormIndexar &w) {
            w.CheckBoxIndexar->click();
            w.btnGravar->click();
            notas = w.MemoNotas->lines();
        });
        QCOMPARE(notas.mid(0, 2), QStringList({"A verificar a integridade da firma corrente ...", "   Os índices foram reconstruídos."}));
        QCOMPARE(notas.last(), QStringLiteral("Operação concluída !"));
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(carimbos().section(QLatin1Char('|'), 0, 0).left(10), hoje);
        QCOMPARE(carimbos().section(QLatin1Char('|'), 1, 1).left(10), hoje);
        QVERIFY(DM->DatabaseFirma.connected() && !DM->DatabaseFirma.exclusive());
        QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // A re-posting one account refuses, or a file whose damage no index rebuild mends: the notes
    // say so, nothing is stamped, the buttons are back, the file is shared again as it was.
    void falhaSemCarimbo_data()
    {
        QTest::addColumn<bool>("danificado");
        QTest::newRow("reintegração recusada") << false;
        QTest::newRow("ficheiro danificado") << true;
    }
    void falhaSemCarimbo()
    {
        QFETCH(bool, danificado);
        const QString ficheiro = amb_->amb.ficheiro(TDM::NomeFicheiroFirma(999, 2019));
        if (danificado)
            danos::violarRegra(ficheiro);
        else
            sqlNoFicheiro(ficheiro, QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON PLA_GER WHEN NEW.PlaCon = '111' "
                                                   "BEGIN SELECT RAISE(ABORT, 'conta presa'); END"));
        const auto totais = [] {
            return DM->DatabaseFirma.selectValue(QStringLiteral("SELECT group_concat(PlaCon || ':' || PLADEB0 || ':' || PLACRE3) "
                                                                "FROM PLA_GER"))
                .toString();
        };
        const QString antes = totais();
        const QByteArray hash = hashFicheiro(ficheiro);
        QStringList notas;
        bool activos = false;
        mostrar([&](TFormIndexar &w) {
            if (danificado)
                w.CheckBoxIndexar->click();
            w.btnGravar->click();
            notas = w.MemoNotas->lines();
            activos = w.btnGravar->isEnabled() && w.btnSair->isEnabled() && w.btnImprimir->isEnabled();
        });
        if (danificado) {
            QCOMPARE(notas.last(), QStringLiteral("Reponha a última cópia de segurança: em \"Cópias de Segurança\", página \"Repor cópias\"."));
            QVERIFY(notas.contains(QStringLiteral("   Há valores fora dos limites na tabela PLA_MOV.")));
            QCOMPARE(hashFicheiro(ficheiro), hash);
        } else {
            QCOMPARE(notas.mid(notas.size() - 3, 1), QStringList{QString()});
            QVERIFY2(notas.at(notas.size() - 2).startsWith(QStringLiteral("*** ERRO: "))
                         && notas.at(notas.size() - 2).contains(QStringLiteral("conta presa")),
                     qPrintable(notas.join('|')));
            QCOMPARE(notas.last(), QStringLiteral("Operação anulada: nada foi alterado."));
        }
        QVERIFY(!notas.contains(QStringLiteral("Operação concluída !")));
        QCOMPARE(amb_->sons, QStringList{"SOUND_ERROR"});
        QVERIFY(activos);
        QCOMPARE(carimbos(), QStringLiteral("-|-"));
        QVERIFY(DM->DatabaseFirma.connected() && !DM->DatabaseFirma.exclusive() && DM->tbPlaMov->active());
        QCOMPARE(totais(), antes);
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
            memo = w.MemoNotas->toPlainText();
        });
        QCOMPARE(memo, TFormIndexar::Explicacao());
        QCOMPARE(carimbos(), QStringLiteral("-|-"));
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.caption, QStringLiteral(" Erro de acesso Exclusivo"));
    }
};

QTEST_MAIN(TstFormIndexar)
#include "tst_formindexar.moc"
