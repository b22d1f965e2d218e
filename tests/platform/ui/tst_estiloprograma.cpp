// Icons read when first drawn: the program's own, from files, and the style's standard ones, which
// are Fusion's pictures.
#include "platform/ui/estiloprograma.h"
#include "platform/ui/iconeadiado.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Fusion, counting the standard icons it is asked for.
class FusionContado : public QProxyStyle {
public:
    FusionContado() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap icone, const QStyleOption *opcao, const QWidget *widget) const override
    {
        ++lidos;
        return QProxyStyle::standardIcon(icone, opcao, widget);
    }
    mutable int lidos = 0;
};

QImage imagem(const QIcon &icone)
{
    return icone.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TstEstiloPrograma : public QObject {
    Q_OBJECT

private slots:
    // The files are read when the icon is first drawn, not when it is made (a file written in
    // between is the one drawn); it says it is not null without reading them.
    void ficheirosLidosAoDesenhar()
    {
        QTemporaryDir pasta;
        const QString f = pasta.filePath(QStringLiteral("icone.png"));
        const QIcon icone = iconeadiado::DeFicheiros({f});
        QVERIFY(!icone.isNull());
        QImage vermelho(16, 16, QImage::Format_ARGB32);
        vermelho.fill(Qt::red);
        QVERIFY(vermelho.save(f));
        QCOMPARE(imagem(icone), vermelho);
        QVERIFY(iconeadiado::DeFicheiros({}).isNull());
    }

    // Made once, on the first question, null or not, and shared by the copies.
    void feitoUmaVezAPrimeiraPergunta()
    {
        int feitos = 0;
        const QIcon nulo = iconeadiado::De([&feitos] { ++feitos; return QIcon(); });
        QCOMPARE(feitos, 0);
        const QIcon copia = nulo;
        QVERIFY(copia.isNull());
        QVERIFY(nulo.isNull());
        QCOMPARE(feitos, 1);
    }

    // The picture is Fusion's, for either direction of text; it is read once, when first drawn,
    // by whichever copy of the icon draws it.
    void mesmaImagemLidaAoDesenhar_data()
    {
        QTest::addColumn<int>("qual");
        QTest::addColumn<int>("direccao");
        QTest::newRow("seta de excesso da barra") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << -1;
        QTest::newRow("aviso") << int(QStyle::SP_MessageBoxWarning) << -1;
        QTest::newRow("recuar, da esquerda para a direita") << int(QStyle::SP_ArrowBack) << int(Qt::LeftToRight);
        QTest::newRow("recuar, da direita para a esquerda") << int(QStyle::SP_ArrowBack) << int(Qt::RightToLeft);
    }
    void mesmaImagemLidaAoDesenhar()
    {
        QFETCH(int, qual);
        QFETCH(int, direccao);
        auto *base = new FusionContado;
        EstiloPrograma estilo(base);
        QStyleOption opcao;
        if (direccao >= 0)
            opcao.direction = Qt::LayoutDirection(direccao);
        const QStyleOption *o = direccao >= 0 ? &opcao : nullptr;
        const auto sp = QStyle::StandardPixmap(qual);

        const QIcon icone = estilo.standardIcon(sp, o);
        const QIcon copia = icone;
        QCOMPARE(base->lidos, 0);
        const QImage desenhada = imagem(copia);
        QCOMPARE(base->lidos, 1);
        QCOMPARE(imagem(icone), desenhada);
        QCOMPARE(base->lidos, 1);

        QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        const QImage esperada = imagem(fusion->standardIcon(sp, o));
        delete fusion;
        QVERIFY(!esperada.isNull());
        QCOMPARE(desenhada, esperada);
    }

    // A menu bar and a toolbar made under the program's style read no picture until drawn;
    // installing it again keeps the style in use.
    void barrasFeitasSemLerImagens()
    {
        auto *base = new FusionContado;
        QApplication::setStyle(new EstiloPrograma(base));
        QStyle *instalado = QApplication::style();
        EstiloPrograma::Instalar();
        QCOMPARE(QApplication::style(), instalado);

        QWidget janela;
        auto *menu = new QMenuBar(&janela);
        menu->addMenu(QStringLiteral("&Programa"));
        auto *barra = new QToolBar(&janela);
        barra->addAction(QStringLiteral("Sair"));
        QCOMPARE(base->lidos, 0);
    }

    // An icon that outlives the style it came from is drawn by the style in use then.
    void estiloSubstituidoDesenhaPeloActual()
    {
        auto *estilo = new EstiloPrograma;
        const QIcon icone = estilo->standardIcon(QStyle::SP_MessageBoxWarning);
        delete estilo;
        QVERIFY(!imagem(icone).isNull());
        QCOMPARE(imagem(icone), imagem(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)));
    }
};

QTEST_MAIN(TstEstiloPrograma)
#include "tst_estiloprograma.moc"
