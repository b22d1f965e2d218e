// A window opens whole and on the screen: at least its layout's minimum, at most the screen's
// free area, placed inside it.
#include "platform/ui/tamanhojanela.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

class TstTamanhoJanela : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { tamanhojanela::instalar(); }

    void ajustado_data()
    {
        QTest::addColumn<QSize>("actual");
        QTest::addColumn<QSize>("minimo");
        QTest::addColumn<QSize>("livre");
        QTest::addColumn<QSize>("esperado");
        QTest::newRow("por abrir, 100x30") << QSize(100, 30) << QSize(520, 340) << QSize(1024, 740) << QSize(520, 340);
        QTest::newRow("só estreita") << QSize(300, 500) << QSize(520, 340) << QSize(1024, 740) << QSize(520, 500);
        QTest::newRow("já inteira") << QSize(800, 600) << QSize(520, 340) << QSize(1024, 740) << QSize(800, 600);
        QTest::newRow("maior que o ecrã") << QSize(1400, 900) << QSize(520, 340) << QSize(1024, 740) << QSize(1024, 740);
        QTest::newRow("mínimo maior que o ecrã") << QSize(100, 30) << QSize(1100, 300) << QSize(1024, 740) << QSize(1024, 300);
        QTest::newRow("sem ecrã") << QSize(100, 30) << QSize(520, 340) << QSize() << QSize(520, 340);
    }
    void ajustado()
    {
        QFETCH(QSize, actual);
        QFETCH(QSize, minimo);
        QFETCH(QSize, livre);
        QFETCH(QSize, esperado);
        QCOMPARE(tamanhojanela::Ajustado(actual, minimo, livre), esperado);
    }

    void dentro_data()
    {
        QTest::addColumn<QRect>("janela");
        QTest::addColumn<QRect>("esperado");
        const QRect livre(0, 0, 1024, 740);
        QTest::newRow("dentro") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
        QTest::newRow("passa à direita e em baixo") << QRect(900, 700, 300, 200) << QRect(724, 540, 300, 200);
        QTest::newRow("passa à esquerda e em cima") << QRect(-50, -10, 300, 200) << QRect(0, 0, 300, 200);
        QTest::newRow("do tamanho do ecrã") << QRect(30, 30, 1024, 740) << livre;
    }
    void dentro()
    {
        QFETCH(QRect, janela);
        QFETCH(QRect, esperado);
        QCOMPARE(tamanhojanela::Dentro(janela, QRect(0, 0, 1024, 740)), esperado);
    }

    // A window sized before its contents were laid out (or a child window left at Qt's 100x30)
    // opens at least at its layout's minimum, inside the screen.
    void janelaPorMedirAbreInteira()
    {
        QWidget dono;
        dono.show();
        auto *d = new QDialog(&dono);
        auto *l = new QVBoxLayout(d);
        l->addWidget(new QLabel(QStringLiteral("Período referente à Declaração do IVA e mais um texto comprido"), d));
        auto *b = new QHBoxLayout;
        b->addWidget(new QPushButton(QStringLiteral("&Imprimir"), d));
        b->addWidget(new QPushButton(QStringLiteral("&Sair"), d));
        l->addLayout(b);
        // A caller that asked for the old size before its rows were there.
        l->setSizeConstraint(QLayout::SetNoConstraint);
        d->resize(100, 30);
        d->move(5000, 5000);
        d->show();
        QVERIFY2(d->width() >= d->minimumSizeHint().width() && d->height() >= d->minimumSizeHint().height(),
                 qPrintable(QStringLiteral("%1x%2").arg(d->width()).arg(d->height())));
        const QRect livre = d->screen()->availableGeometry();
        QVERIFY(livre.contains(d->frameGeometry()));
        d->hide();
        // Larger than the screen: the screen's free area.
        d->resize(livre.width() + 400, livre.height() + 300);
        d->show();
        QVERIFY(d->width() <= livre.width() && d->height() <= livre.height());
    }
};

QTEST_MAIN(TstTamanhoJanela)
#include "tst_tamanhojanela.moc"
