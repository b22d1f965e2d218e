// The windows of an owner: made at the first ask and handed back after, one set per owner (the
// outermost widget of whoever asks), freed with the owner.
#include "core/app/janelas.h"

#include <QDialog>
#include <QTest>

namespace {

int feitas = 0;

class JanelaDeTeste : public QDialog {
public:
    explicit JanelaDeTeste(QWidget *parent = nullptr) : QDialog(parent) { ++feitas; }
};

// A plain widget type, which a parent alone would put inside the owner.
class PainelDeTeste : public QWidget {
public:
    explicit PainelDeTeste(QWidget *parent = nullptr) : QWidget(parent) {}
};

} // namespace

class TstJanelas : public QObject {
    Q_OBJECT

private slots:
    void init() { feitas = 0; }

    // Nothing is made before it is asked for; asked twice, the same window, made once.
    void feitaAoPrimeiroPedidoEGuardada()
    {
        QWidget dono;
        Janelas &j = Janelas::De(&dono);
        QVERIFY(!j.Feita<JanelaDeTeste>());
        QCOMPARE(feitas, 0);
        JanelaDeTeste &a = j.Obter<JanelaDeTeste>();
        JanelaDeTeste &b = j.Obter<JanelaDeTeste>();
        QCOMPARE(&a, &b);
        QCOMPARE(feitas, 1);
        QCOMPARE(j.Feita<JanelaDeTeste>(), &a);
        QCOMPARE(a.parentWidget(), &dono);
    }

    // A page and a window of the same owner reach the same windows; another owner has its own.
    void umaPorDono()
    {
        QWidget dono, outro;
        auto *pagina = new QWidget(&dono);
        auto *campo = new QWidget(pagina);
        JanelaDeTeste &daPagina = Janelas::De(campo).Obter<JanelaDeTeste>();
        QCOMPARE(&Janelas::De(&dono), &Janelas::De(pagina));
        QCOMPARE(&Janelas::De(&daPagina).Obter<JanelaDeTeste>(), &daPagina);
        QVERIFY(&Janelas::De(&outro).Obter<JanelaDeTeste>() != &daPagina);
        QCOMPARE(feitas, 2);
    }

    // The windows go with their owner; one closed and freed on its own is made again.
    void libertadasComODono()
    {
        QPointer<JanelaDeTeste> janela;
        {
            QWidget dono;
            janela = &Janelas::De(&dono).Obter<JanelaDeTeste>();
            delete janela.data();
            QVERIFY(!Janelas::De(&dono).Feita<JanelaDeTeste>());
            janela = &Janelas::De(&dono).Obter<JanelaDeTeste>();
            QCOMPARE(feitas, 2);
        }
        QVERIFY(!janela);
    }

    // A plain widget asked for as a window stays a window of its own, not a piece of its owner.
    void umaJanelaNaoFicaDentroDoDono()
    {
        QWidget dono;
        PainelDeTeste &p = Janelas::De(&dono).Obter<PainelDeTeste>();
        QVERIFY(p.isWindow());
        QCOMPARE(p.parentWidget(), &dono);
    }
};

QTEST_MAIN(TstJanelas)
#include "tst_janelas.moc"
