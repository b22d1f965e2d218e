// The move-and-renumber window on 999/2019 held exclusively: the options it arms, a conflict it
// refuses with nothing changed, and documents moved to February and renumbered in order.
#include "core/manutencao/tformmanumoverrenumerar.h"

#include "core/app/usoexclusivo.h"

#include "janelafixture.h"

#include <QGroupBox>
#include <QTest>

class TstFormManuMoverRenumerar : public QObject {
    Q_OBJECT
    std::unique_ptr<TFormManuMoverRenumerar> janela_;

    std::unique_ptr<AmbienteManutencao> amb_;

    static qint64 contar(const QString &onde) { return AmbienteManutencao::contar(onde); }
    // Lists each document once as "month/number dia days", one entry per (MovMes, MovNint) pair
    // sorted by month and then number. The distinct days of its lines are joined by group_concat,
    // so a document whose lines sit on two days shows both in one entry. `onde` is spliced into
    // the SQL text as given.
    static QStringList documentos(const QString &onde)
    {
        QStringList r;
        TStatement st(DM->DatabaseFirma, ("SELECT MovMes, MovNint, group_concat(DISTINCT MovDia) FROM PLA_MOV WHERE " + onde
                                          + " GROUP BY 1, 2 ORDER BY 1, 2")
                                             .toUtf8());
        while (st.step())
            r << QStringLiteral("%1/%2 dia %3").arg(st.toInt64(0)).arg(st.toInt64(1)).arg(st.toText(2));
        return r;
    }
    // Always runs March's 70 to 80, confirmed. A negative novoMes or novoNumero leaves that option
    // unticked, so correr(-1, -1) runs with neither option.
    void correr(int novoMes, int novoNumero)
    {
        TFormManuMoverRenumerar *w = janela_.get();
        // The extra step ticks the options through click(), as a user would, so the window's own
        // handlers react before each value is set.
        AmbienteManutencao::correr(w, 3, 70, 80, true, [=] {
            if (novoMes >= 0) {
                w->CheckBoxMover->click();
                w->SpinEditNovoMes->setValue(novoMes);
            }
            if (novoNumero >= 0) {
                w->CheckBoxRenumerar->click();
                w->SpinEditNovoNumero->setValue(novoNumero);
            }
        });
    }
    QStringList notas() const { return janela_->MemoNotas->lines(); }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteManutencao>();
        QVERIFY(amb_->ok);
        SessaoFirma::Actual().Lembrar(-1, 2019);
        janela_ = std::make_unique<TFormManuMoverRenumerar>();
    }
    void cleanup()
    {
        janela_.reset();
        amb_.reset();
    }

    // Shown, both options are off with their fields; ticking one arms its field only.
    void opcoes()
    {
        TFormManuMoverRenumerar *w = janela_.get();
        bool mover = true, renumerar = true, armado = false;
        // A zero timer fires only once exec() has started its loop, so these reads see the window
        // as shown; hide() then ends exec().
        QTimer::singleShot(0, w, [&] {
            // True if either the group is enabled or the box is ticked, so the final check
            // requires both to be off.
            mover = w->GroupMover->isEnabled() || w->CheckBoxMover->isChecked();
            renumerar = w->GroupRenumerar->isEnabled();
            w->CheckBoxRenumerar->click();
            // The renumber group must come on while the move group stays off: ticking one option
            // arms only its own field.
            armado = w->GroupRenumerar->isEnabled() && !w->GroupMover->isEnabled();
            w->hide();
        });
        w->exec();
        QVERIFY(!mover && !renumerar && armado);
    }

    // From 40, period 2's own numbers are in the way: refused, nothing moves. From 5001 the
    // seven documents of 70..76 become 5001..5007 of February, their 30th and 31st the 28th;
    // April's 77..80 stay.
    void moverParaFevereiro()
    {
        UsoExclusivoFirma uso;
        QVERIFY(uso.ok());
        const QStringList antes = documentos(QStringLiteral("1 = 1"));
        correr(2, 40);
        QCOMPARE(notas(), QStringList({"Verificação e validação de parâmetros ...",
                                       " * Os números de destino entram em conflito com números existentes", "",
                                       "POR FAVOR CORRIJA OS ERROS ASSINALADOS E TENTE NOVAMENTE"}));
        QCOMPARE(documentos(QStringLiteral("1 = 1")), antes);

        // Counted before the move, because afterwards these lines are under month 2.
        const qint64 linhas = contar(QStringLiteral("MovMes = 3 AND MovNint BETWEEN 70 AND 80"));
        correr(2, 5001);
        QCOMPARE(documentos(QStringLiteral("MovMes = 2 AND MovNint >= 5001")),
                 QStringList({"2/5001 dia 28", "2/5002 dia 28", "2/5003 dia 28", "2/5004 dia 28", "2/5005 dia 28",
                              "2/5006 dia 28", "2/5007 dia 28"}));
        // The same number of lines as before the move, so none was lost or duplicated by it.
        QCOMPARE(contar(QStringLiteral("MovMes = 2 AND MovNint >= 5001")), linhas);
        QCOMPARE(documentos(QStringLiteral("MovNint BETWEEN 70 AND 80")),
                 QStringList({"4/77 dia 8", "4/78 dia 8", "4/79 dia 8", "4/80 dia 8"}));
        QCOMPARE(notas().last(), QStringLiteral("Documentos alterados: 7 (%1 linhas)").arg(linhas));
        // The new-number field ends past the last number used: 5001 plus seven documents gives
        // 5008.
        QCOMPARE(janela_->SpinEditNovoNumero->value(), 5008);
        QCOMPARE(janela_->btnSair->text(), QStringLiteral("&Sair"));
        // February's totals hold what was moved.
        QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT sum(PLADEB2) FROM PLA_GER WHERE PLATIP = 'M'")).toInt64(),
                 DM->DatabaseFirma.selectValue(QStringLiteral("SELECT sum(MovValor) FROM PLA_MOV WHERE MovMes = 2 AND MovDeb = 1 "
                                                              "AND MovCon <> ''"))
                     .toInt64());
    }

    // Neither option: refused before anything is asked of the journal.
    void semOpcao()
    {
        UsoExclusivoFirma uso;
        const QStringList antes = documentos(QStringLiteral("1 = 1"));
        correr(-1, -1);
        // value(1) yields an empty string when there are fewer than two notes, so a missing note
        // fails the compare instead of failing on an out-of-range read.
        QCOMPARE(notas().value(1), QStringLiteral(" * Não está nenhuma opção seleccionada para executar"));
        QCOMPARE(documentos(QStringLiteral("1 = 1")), antes);
        // "&Cancelar" means no run took place, as after a refused check.
        QCOMPARE(janela_->btnSair->text(), QStringLiteral("&Cancelar"));
    }
};

QTEST_MAIN(TstFormManuMoverRenumerar)
#include "tst_formmanumoverrenumerar.moc"
