// The account kind read from the charts' stored text and written back.
#include "core/app/tipoconta.h"

#include <QtTest>

class TstTipoConta : public QObject {
    Q_OBJECT

private slots:
    void deTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("valor");
        QTest::newRow("movimento") << "M" << int(TipoConta::Movimento);
        QTest::newRow("intermedia") << "I" << int(TipoConta::Intermedia);
        QTest::newRow("resumo") << "R" << int(TipoConta::Resumo);
        QTest::newRow("classe") << "C" << int(TipoConta::Classe);
        QTest::newRow("vazio") << "" << int(TipoConta::Desconhecido);
        QTest::newRow("nulo") << QString() << int(TipoConta::Desconhecido);
        QTest::newRow("minuscula") << "m" << int(TipoConta::Desconhecido);
        QTest::newRow("com espacos") << " M " << int(TipoConta::Desconhecido);
        QTest::newRow("espaco antes") << " M" << int(TipoConta::Desconhecido);
        QTest::newRow("dois caracteres") << "MM" << int(TipoConta::Desconhecido);
        QTest::newRow("outra letra") << "S" << int(TipoConta::Desconhecido);
        QTest::newRow("acentuada") << QStringLiteral("É") << int(TipoConta::Desconhecido);
    }
    void deTexto()
    {
        QFETCH(QString, texto);
        QFETCH(int, valor);
        const TipoConta t = TipoConta::DeTexto(texto);
        QCOMPARE(int(t.valor()), valor);
        QCOMPARE(t.conhecido(), valor != TipoConta::Desconhecido);
        QCOMPARE(t.movimento(), valor == TipoConta::Movimento);
        QCOMPARE(t.intermedia(), valor == TipoConta::Intermedia);
        QCOMPARE(t.resumo(), valor == TipoConta::Resumo);
        QCOMPARE(t.classe(), valor == TipoConta::Classe);
        QCOMPARE(ContaMovimento(texto), t.movimento());
        // A known kind is written back as it was read; an unknown one writes nothing.
        QCOMPARE(t.texto(), t.conhecido() ? texto : QString());
        QCOMPARE(TipoConta::DeTexto(t.texto()), t);
    }

    void textoMovimentoEmSql()
    {
        QCOMPARE(QString::fromLatin1(TipoConta::TextoMovimento), TipoConta(TipoConta::Movimento).texto());
    }
};

QTEST_GUILESS_MAIN(TstTipoConta)
#include "tst_tipoconta.moc"
