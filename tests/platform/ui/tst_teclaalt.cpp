// Alt with a letter never types into a text field; plain keys and AltGr still do.
#include "platform/ui/mnemonicas.h"
#include "platform/ui/teclaalt.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

class TstTeclaAlt : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { teclaalt::instalar(); }

    void soAltFicaDeFora_data()
    {
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("letra") << int(Qt::NoModifier) << "s" << "s";
        QTest::newRow("maiúscula") << int(Qt::ShiftModifier) << "S" << "S";
        QTest::newRow("Alt") << int(Qt::AltModifier) << "s" << "";
        QTest::newRow("Alt+Shift") << int(Qt::AltModifier | Qt::ShiftModifier) << "S" << "";
        QTest::newRow("Alt no teclado numérico") << int(Qt::AltModifier | Qt::KeypadModifier) << "7" << "";
        // AltGr as Windows reports it: "€" on a Portuguese keyboard.
        QTest::newRow("AltGr") << int(Qt::AltModifier | Qt::ControlModifier) << QStringLiteral("€") << QStringLiteral("€");
    }
    void soAltFicaDeFora()
    {
        QFETCH(int, modificadores);
        QFETCH(QString, texto);
        QFETCH(QString, escrito);
        QLineEdit linha;
        QPlainTextEdit notas;
        QSpinBox numero;
        for (QWidget *w : {static_cast<QWidget *>(&linha), static_cast<QWidget *>(&notas), static_cast<QWidget *>(&numero)}) {
            QKeyEvent tecla(QEvent::KeyPress, 0, Qt::KeyboardModifiers(modificadores), texto);
            QCoreApplication::sendEvent(w, &tecla);
        }
        QCOMPARE(linha.text(), escrito);
        QCOMPARE(notas.toPlainText(), escrito);
        // Not a text field, or one that takes no text: left alone.
        QPushButton botao;
        QLineEdit soLeitura;
        soLeitura.setReadOnly(true);
        const QKeyEvent alt(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
        QVERIFY(!teclaalt::retida(&botao, alt));
        QVERIFY(!teclaalt::retida(&soLeitura, alt));
    }

    // The letter a caption gives to Alt and the text it shows: "&&" is a plain "&".
    void mnemonicas_data()
    {
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("mostrada");
        QTest::addColumn<QString>("letra");
        QTest::newRow("a meio") << "Có&pias de Segurança" << "Cópias de Segurança" << "P";
        QTest::newRow("nenhuma") << "Balancetes" << "Balancetes" << "";
        QTest::newRow("&& antes") << "A && B &gravar" << "A & B gravar" << "G";
        QTest::newRow("só &&") << "Caixa && Bancos" << "Caixa & Bancos" << "";
        QTest::newRow("& no fim") << "Sair&" << "Sair" << "";
    }
    void mnemonicas()
    {
        QFETCH(QString, legenda);
        QFETCH(QString, mostrada);
        QFETCH(QString, letra);
        QCOMPARE(mnemonicas::Sem(legenda), mostrada);
        QCOMPARE(QString(mnemonicas::Letra(legenda).isNull() ? QString() : QString(mnemonicas::Letra(legenda))), letra);
    }

    // One menu's captions: the letters given stay, the others take a free initial, else a free
    // letter; none twice.
    void distribuir_data()
    {
        QTest::addColumn<QStringList>("legendas");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("barra de menus")
            << QStringList{"&Firmas", "&Lançamentos", "&Planos", "&Tabelas", "&Mapas", "Fim de ano", "&Exportar/Importar", "&Ver",
                           "Programador", "&Ajuda"}
            << QStringList{"&Firmas", "&Lançamentos", "&Planos", "&Tabelas", "&Mapas", "Fim &de ano", "&Exportar/Importar", "&Ver",
                           "P&rogramador", "&Ajuda"};
        QTest::newRow("iniciais primeiro")
            << QStringList{"Balancetes", "Balanço", "Demonstração por Funções", "Demonstração por Naturezas"}
            << QStringList{"&Balancetes", "B&alanço", "&Demonstração por Funções", "Demonstração &por Naturezas"};
        QTest::newRow("dada mais adiante")
            << QStringList{"Transferências", "Abertura do novo &Ano", "&Transferência de Saldos"}
            << QStringList{"T&ransferências", "Abertura do novo &Ano", "&Transferência de Saldos"};
        QTest::newRow("&& e acentos") << QStringList{"Caixa && Bancos", "Época"} << QStringList{"&Caixa && Bancos", "É&poca"};
        QTest::newRow("sem letra livre") << QStringList{"&Ab", "&Ba", "ab"} << QStringList{"&Ab", "&Ba", "ab"};
    }
    void distribuir()
    {
        QFETCH(QStringList, legendas);
        QFETCH(QStringList, esperadas);
        const QStringList r = mnemonicas::Distribuir(legendas);
        QCOMPARE(r, esperadas);
        for (int i = 0; i < r.size(); ++i)
            QCOMPARE(mnemonicas::Sem(r.at(i)), mnemonicas::Sem(legendas.at(i)));
    }
};

QTEST_MAIN(TstTeclaAlt)
#include "tst_teclaalt.moc"
