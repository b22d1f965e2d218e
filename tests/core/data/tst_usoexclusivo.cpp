// The company-year held exclusively for a scope: no other connection gets in while it is held,
// and the file is open shared again, cursors and all, however the scope ends.
#include "core/app/usoexclusivo.h"

#include "dmfixture.h"
#include "support/holderprocess.h"

#include <QTest>

namespace {

// Whether another connection could open the file now.
bool outroAbre(const QString &ficheiro)
{
    try {
        TDatabase sonda(ficheiro);
        sonda.open();
        sonda.close();
        return true;
    } catch (const EDatabaseError &) {
        return false;
    }
}

QStringList caixas()
{
    QStringList r;
    for (const modalseam::Asked &a : modalseam::asked())
        r << a.question.caption;
    return r;
}

} // namespace

class TstUsoExclusivo : public QObject {
    Q_OBJECT

    std::unique_ptr<AmbienteDM> amb_;
    QString ficheiro() const { return amb_->ficheiro(TDM::NomeFicheiroFirma(999, 2019)); }

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM && AbrirFirmaExemplo(*amb_));
        DM->tbPlaMov->disableControls();
    }
    void cleanup() { amb_.reset(); }

    // Held, nobody else opens the file; left by an exception, it is shared again with the
    // journal cursor open and its controls on.
    void seguraAteAoFim()
    {
        try {
            UsoExclusivoFirma uso;
            QVERIFY(uso.ok());
            QVERIFY(DM->DatabaseFirma.connected() && DM->DatabaseFirma.exclusive());
            QVERIFY(!outroAbre(ficheiro()));
            DM->DatabaseFirma.execSQL(QStringLiteral("DELETE FROM PLA_MOV WHERE MovMes = 1"));
            QVERIFY(!outroAbre(ficheiro()));
            throw EDatabaseError(0, QStringLiteral("a meio"));
        } catch (const EDatabaseError &) {
        }
        QVERIFY(DM->DatabaseFirma.connected() && !DM->DatabaseFirma.exclusive());
        QVERIFY(outroAbre(ficheiro()));
        QVERIFY(DM->tbPlaMov->active());
        QVERIFY(!DM->tbPlaMov->controlsDisabled());
        QVERIFY(caixas().isEmpty());
    }

    // Another workstation has the file: refused with its box, and the file stays open shared.
    void outroPostoRecusa()
    {
        HolderProcess outro(ficheiro(), false);
        QVERIFY(outro.opened());
        {
            UsoExclusivoFirma uso;
            QVERIFY(!uso.ok());
            QCOMPARE(caixas(), QStringList{" Erro de acesso Exclusivo"});
            QVERIFY(DM->DatabaseFirma.connected() && !DM->DatabaseFirma.exclusive());
        }
        QVERIFY(DM->DatabaseFirma.connected());
        QVERIFY(DM->tbPlaMov->active());
        outro.stop();
        UsoExclusivoFirma depois;
        QVERIFY(depois.ok());
    }

    // A year whose file was deleted under the hold is left closed.
    void ficheiroApagadoFicaFechado()
    {
        {
            UsoExclusivoFirma uso;
            QVERIFY(uso.ok());
            uso.ficheiroApagado();
        }
        QVERIFY(!DM->DatabaseFirma.connected());
        QVERIFY(outroAbre(ficheiro()));
    }
};

QTEST_MAIN(TstUsoExclusivo)
#include "tst_usoexclusivo.moc"
