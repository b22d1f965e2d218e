// The program's own help window: a topic shown at its anchor with no browser at hand, its links
// and history followed inside it, the desktop's browser one button away; and F1, which presses
// the help button of whatever has the focus.
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/janelaajuda.h"
#include "platform/ui/teclaajuda.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Long enough that each section needs scrolling to reach.
QString pagina()
{
    QString texto;
    for (int i = 0; i < 60; ++i)
        texto += QStringLiteral("<p>Linha de texto %1 da secção.</p>\n").arg(i);
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Instruções</title></head><body>"
                          "<nav id=\"indice\"><h2>Índice</h2><ul><li><a href=\"#Um\">Um</a></li>"
                          "<li><a href=\"#Dois\">Dois</a></li></ul></nav>"
                          "<section id=\"Um\"><h2>Secção um</h2>%1</section>"
                          "<section id=\"Dois\"><h2>Secção dois</h2>%1</section></body></html>")
        .arg(texto);
}

// The first line the window shows at its top.
QString primeiraLinha(const JanelaAjuda &j) { return j.Texto->cursorForPosition(QPoint(4, 4)).block().text(); }

// A press of the link to `href` where the window shows it.
bool clicarLigacao(JanelaAjuda &j, const QString &href)
{
    for (QTextBlock b = j.Texto->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == href) {
                QTextCursor c(j.Texto->document());
                c.setPosition(it.fragment().position() + 1);
                const QPoint p = j.Texto->cursorRect(c).center();
                QTest::mouseClick(j.Texto->viewport(), Qt::LeftButton, {}, p);
                return true;
            }
    return false;
}

} // namespace

class TstJanelaAjuda : public QObject {
    Q_OBJECT

    QTemporaryDir pasta_;
    QString ficheiro_;

private slots:
    void initTestCase()
    {
        ficheiro_ = pasta_.filePath(QStringLiteral("Calvinor.html"));
        QFile f(ficheiro_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pagina().toUtf8());
        teclaajuda::instalar();
    }
    void cleanup()
    {
        delete JanelaAjuda::Feita();
        desktopseam::setHandler({});
        modalseam::reset();
    }

    // No program outside is needed: the topic shows at its place in the window, which belongs
    // to the window that asked, and the next topic reuses it.
    void mostraOTopicoSemNavegador()
    {
        const QByteArray caminho = qgetenv("PATH");
        QTemporaryDir vazio;
        qputenv("PATH", QFile::encodeName(vazio.path()));
        QWidget dono;
        dono.show();
        const bool mostrou = JanelaAjuda::Mostrar(ficheiro_, QStringLiteral("Dois"), &dono);
        qputenv("PATH", caminho);
        QVERIFY(mostrou);
        QPointer<JanelaAjuda> j = JanelaAjuda::Feita();
        QVERIFY(j && j->isVisible());
        QCOMPARE(j->parentWidget(), &dono);
        QVERIFY(j->isWindow());
        QCOMPARE(j->Topico(), QString("Dois"));
        QVERIFY(j->Texto->verticalScrollBar()->value() > 0);
        QCOMPARE(primeiraLinha(*j), QString("Secção dois"));

        QVERIFY(JanelaAjuda::Mostrar(ficheiro_, QStringLiteral("Um"), &dono));
        QCOMPARE(JanelaAjuda::Feita(), j.data());
        QCOMPARE(primeiraLinha(*j), QString("Secção um"));
        // Asked from another window, it moves there.
        QDialog outra;
        outra.show();
        QVERIFY(JanelaAjuda::Mostrar(ficheiro_, QStringLiteral("Dois"), &outra));
        QCOMPARE(JanelaAjuda::Feita(), j.data());
        QCOMPARE(j->parentWidget(), &outra);
        QVERIFY(j->isVisible());
    }

    // The index's links lead to their sections inside the window; "Anterior" comes back.
    void asLigacoesSeguemNaJanela()
    {
        QVERIFY(JanelaAjuda::Mostrar(ficheiro_, QString(), nullptr));
        JanelaAjuda *j = JanelaAjuda::Feita();
        QVERIFY(QTest::qWaitForWindowExposed(j));
        QCOMPARE(j->Texto->verticalScrollBar()->value(), 0);
        QVERIFY(!j->BtnAnterior->isEnabled());
        QVERIFY(clicarLigacao(*j, QStringLiteral("#Dois")));
        QCOMPARE(j->Topico(), QString("Dois"));
        QCOMPARE(primeiraLinha(*j), QString("Secção dois"));
        QVERIFY(j->BtnAnterior->isEnabled());
        j->BtnAnterior->click();
        QCOMPARE(j->Topico(), QString());
        QCOMPARE(j->Texto->verticalScrollBar()->value(), 0);
        j->BtnIndice->click();
        QCOMPARE(j->Topico(), QString("indice"));
    }

    void ficheiroEmFaltaNaoMostraNada()
    {
        QVERIFY(!JanelaAjuda::Mostrar(pasta_.filePath(QStringLiteral("nada.html")), QStringLiteral("Um"), nullptr));
        QVERIFY(!JanelaAjuda::Feita());
    }

    // The desktop's browser gets the same page at the same place; when there is none, the user
    // is told and the window stays.
    void oNavegadorEUmaOpcao()
    {
        QStringList pedidos;
        bool haNavegador = true;
        desktopseam::setHandler([&](const desktopseam::Request &r) {
            pedidos << r.target;
            return haNavegador;
        });
        QVERIFY(JanelaAjuda::Mostrar(ficheiro_, QStringLiteral("Dois"), nullptr));
        JanelaAjuda *j = JanelaAjuda::Feita();
        j->BtnNavegador->click();
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(QUrl(pedidos.first()), QUrl::fromLocalFile(ficheiro_).resolved(QUrl(QStringLiteral("#Dois"))));
        QVERIFY(modalseam::asked().isEmpty());
        haNavegador = false;
        j->BtnNavegador->click();
        QCOMPARE(modalseam::asked().size(), 1);
        QVERIFY(modalseam::asked().first().question.text.contains(QStringLiteral("navegador")));
        QVERIFY(j->isVisible());
    }

    // F1 presses the nearest help button of the focused field's page or window; where there is
    // none it goes on to the window's own F1.
    void f1CarregaNaAjudaMaisProxima()
    {
        QDialog janela;
        auto *l = new QVBoxLayout(&janela);
        auto *pagina = new QWidget(&janela);
        auto *lp = new QVBoxLayout(pagina);
        auto *campo = new QLineEdit(pagina);
        auto *ajudaPagina = new QPushButton(QStringLiteral("Ajuda"), pagina);
        lp->addWidget(campo);
        lp->addWidget(ajudaPagina);
        auto *outroCampo = new QLineEdit(&janela);
        auto *ajudaJanela = new QPushButton(QStringLiteral("Aj&uda"), &janela);
        l->addWidget(pagina);
        l->addWidget(outroCampo);
        l->addWidget(ajudaJanela);
        int daPagina = 0, daJanela = 0;
        connect(ajudaPagina, &QPushButton::clicked, this, [&] { ++daPagina; });
        connect(ajudaJanela, &QPushButton::clicked, this, [&] { ++daJanela; });
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));

        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_F1);
        QCOMPARE(daPagina, 1);
        QCOMPARE(daJanela, 0);
        outroCampo->setFocus();
        QTest::keyClick(outroCampo, Qt::Key_F1);
        QCOMPARE(daJanela, 1);
        QCOMPARE(teclaajuda::botaoDe(outroCampo), ajudaJanela);

        // A button that is hidden or disabled is no help; the window's own F1 then has the key.
        ajudaJanela->setEnabled(false);
        ajudaPagina->hide();
        int atalho = 0;
        auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), &janela);
        connect(f1, &QShortcut::activated, this, [&] { ++atalho; });
        QVERIFY(!teclaajuda::botaoDe(outroCampo));
        QTest::keyClick(outroCampo, Qt::Key_F1);
        QCOMPARE(atalho, 1);
        QCOMPARE(daPagina + daJanela, 2);
    }
};

QTEST_MAIN(TstJanelaAjuda)
#include "tst_janelaajuda.moc"
