// The delete-range window on 999/2019 held exclusively: what its notes say, what is deleted and
// how the buttons stand after a refused check, a run and a failure.
#include "core/manutencao/tformmanuapagarmov.h"

#include "core/app/usoexclusivo.h"

#include "janelafixture.h"

#include <QTest>

class TstFormManuApagarMov : public QObject {
    Q_OBJECT
    std::unique_ptr<TFormManuApagarMov> janela_;

    std::unique_ptr<AmbienteManutencao> amb_;

    static qint64 contar(const QString &onde) { return AmbienteManutencao::contar(onde); }
    void correr(int mes, int de, int ate, bool confirmar = true)
    {
        AmbienteManutencao::correr(janela_.get(), mes, de, ate, confirmar);
    }
    QStringList notas() const { return janela_->MemoNotas->lines(); }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteManutencao>();
        QVERIFY(amb_->ok);
        janela_ = std::make_unique<TFormManuApagarMov>();
    }
    void cleanup()
    {
        janela_.reset();
        amb_.reset();
    }

    // 95 to 110 of April: those lines go, period 5's keep their numbers; the totals of April are
    // those of what is left; the values stay for the next opening.
    void apagaIntervalo()
    {
        UsoExclusivoFirma uso;
        QVERIFY(uso.ok());
        const qint64 abril = contar(QStringLiteral("MovMes = 4"));
        const qint64 noIntervalo = contar(QStringLiteral("MovMes = 4 AND MovNint BETWEEN 95 AND 110"));
        const qint64 maio = contar(QStringLiteral("MovMes = 5"));
        QVERIFY(noIntervalo > 0 && noIntervalo < abril);
        correr(4, 95, 110);
        QCOMPARE(contar(QStringLiteral("MovMes = 4")), abril - noIntervalo);
        QCOMPARE(contar(QStringLiteral("MovMes = 5")), maio);
        QCOMPARE(notas().first(), QStringLiteral("Verificação e validação de parâmetros ..."));
        QVERIFY(notas().contains(QStringLiteral("REINTEGRAÇÃO DE MOVIMENTOS ...")));
        QCOMPARE(notas().last(), QStringLiteral("Linhas apagadas: %1").arg(noIntervalo));
        QCOMPARE(janela_->btnSair->text(), QStringLiteral("&Sair"));
        QVERIFY(!janela_->btnGravar->isEnabled());
        QCOMPARE(amb_->sons, QStringList{"SOUND_OK"});
        const qint64 debitosAbril = DM->DatabaseFirma.selectValue(QStringLiteral("SELECT sum(PLADEB4) FROM PLA_GER WHERE PLATIP = 'M'")).toInt64();
        QCOMPARE(debitosAbril, DM->DatabaseFirma.selectValue(QStringLiteral("SELECT coalesce(sum(MovValor), 0) FROM PLA_MOV "
                                                                            "WHERE MovMes = 4 AND MovDeb = 1 AND MovCon <> ''"))
                                   .toInt64());

        // Shown again: the values stay, the rest is back to its start.
        QTimer::singleShot(0, janela_.get(), [this] { janela_->hide(); });
        janela_->exec();
        QCOMPARE(janela_->SpinEditNumIni->value(), 95);
        QCOMPARE(janela_->btnSair->text(), QStringLiteral("&Cancelar"));
        QVERIFY(notas().isEmpty());
    }

    // Bad numbers: the notes say why and nothing changes.
    void verificacaoRecusada()
    {
        UsoExclusivoFirma uso;
        const qint64 antes = contar(QStringLiteral("1 = 1"));
        correr(4, 5, 3);
        QCOMPARE(notas(), QStringList({"Verificação e validação de parâmetros ...", " * O número interno de início é maior que o de fim",
                                       "", "POR FAVOR CORRIJA OS ERROS ASSINALADOS E TENTE NOVAMENTE"}));
        QCOMPARE(contar(QStringLiteral("1 = 1")), antes);
        QCOMPARE(janela_->btnSair->text(), QStringLiteral("&Cancelar"));
        QVERIFY(amb_->sons.isEmpty());
    }

    // A range without lines deletes nothing yet rebuilds every total, and ends as a run that
    // worked.
    void intervaloVazioReconstroi()
    {
        UsoExclusivoFirma uso;
        QVERIFY(uso.ok());
        const qint64 antes = contar(QStringLiteral("1 = 1"));
        QCOMPARE(contar(QStringLiteral("MovNint BETWEEN 5000 AND 6000")), qint64(0));
        const auto soma = [] {
            return DM->DatabaseFirma.selectValue(QStringLiteral("SELECT sum(PLADEB4) FROM PLA_GER WHERE PLATIP = 'M'")).toInt64();
        };
        const qint64 certa = soma();
        DM->DatabaseFirma.execSQL(QStringLiteral("UPDATE PLA_GER SET PLADEB4 = PLADEB4 + 12345 WHERE PLATIP = 'M'"));
        QVERIFY(soma() != certa);
        correr(4, 5000, 6000);
        QCOMPARE(notas().last(), QStringLiteral("Linhas apagadas: 0"));
        QCOMPARE(contar(QStringLiteral("1 = 1")), antes);
        QCOMPARE(soma(), certa);
        QCOMPARE(amb_->sons, QStringList{"SOUND_OK"});
        QCOMPARE(janela_->btnSair->text(), QStringLiteral("&Sair"));
    }

    // Unconfirmed, the window runs nothing.
    void semConfirmacao()
    {
        UsoExclusivoFirma uso;
        const qint64 antes = contar(QStringLiteral("1 = 1"));
        correr(4, 95, 110, false);
        QVERIFY(notas().isEmpty());
        QCOMPARE(contar(QStringLiteral("1 = 1")), antes);
    }

    // A rebuild that fails on one account: the lines stay, the error is in the notes and the
    // window is idle again with the confirmation cleared.
    void falhaNaReconstrucao()
    {
        UsoExclusivoFirma uso;
        DM->DatabaseFirma.execSQL(QStringLiteral("CREATE TEMP TRIGGER recusa BEFORE UPDATE ON PLA_GER "
                                                 "BEGIN SELECT RAISE(ABORT, 'conta recusada'); END"));
        const qint64 antes = contar(QStringLiteral("1 = 1"));
        correr(4, 95, 110);
        QCOMPARE(contar(QStringLiteral("1 = 1")), antes);
        QCOMPARE(notas().mid(notas().size() - 2),
                 QStringList({"*** ERRO: " + notas().at(notas().size() - 2).mid(10), "Operação anulada: nada foi alterado."}));
        QVERIFY(notas().at(notas().size() - 2).contains(QStringLiteral("conta recusada")));
        QVERIFY(!janela_->CheckBoxConfirmar->isChecked());
        QVERIFY(janela_->CheckBoxConfirmar->isEnabled());
        QVERIFY(!janela_->btnGravar->isEnabled());
        QCOMPARE(janela_->btnSair->text(), QStringLiteral("&Cancelar"));
        QVERIFY(janela_->btnSair->isEnabled());
        QCOMPARE(amb_->sons, QStringList{"SOUND_ERROR"});
    }
};

QTEST_MAIN(TstFormManuApagarMov)
#include "tst_formmanuapagarmov.moc"
