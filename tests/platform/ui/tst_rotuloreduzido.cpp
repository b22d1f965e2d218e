// The label that cuts a long name to its room and keeps the whole name in its tooltip.
#include "platform/ui/rotuloreduzido.h"

#include <QHBoxLayout>
#include <QTest>

class TstRotuloReduzido : public QObject {
    Q_OBJECT

private slots:
    // Laid out narrower than its text, then wider: cut with its tooltip, then whole without one;
    // a new text is measured again at the same width.
    void cortaAoEspacoEGuardaOTextoNaDica()
    {
        const QString longo = QStringLiteral("Sociedade de Construções e Obras Públicas do Norte e Centro, Lda");
        QWidget janela;
        auto *l = new QHBoxLayout(&janela);
        auto *r = new RotuloReduzido(longo, &janela);
        l->addWidget(r);
        // A long name never widens what holds it.
        QVERIFY(janela.minimumSizeHint().width() < r->fontMetrics().horizontalAdvance(longo) / 2);

        janela.resize(200, 40);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(r->text().endsWith(QChar(0x2026)));
        QVERIFY(r->fontMetrics().horizontalAdvance(r->text()) <= r->contentsRect().width());
        QCOMPARE(r->toolTip(), longo);
        QCOMPARE(r->textoCompleto(), longo);

        janela.resize(r->fontMetrics().horizontalAdvance(longo) + 60, 40);
        QTRY_COMPARE(r->text(), longo);
        QVERIFY(r->toolTip().isEmpty());

        r->setText(QStringLiteral("Curto"));
        QCOMPARE(r->text(), QStringLiteral("Curto"));
        QVERIFY(r->toolTip().isEmpty());
    }
};

QTEST_MAIN(TstRotuloReduzido)
#include "tst_rotuloreduzido.moc"
