// The system's fonts read on a thread of their own while the application object is made: the
// windows get the same fonts as when Qt reads them itself, and a process may end at any moment of
// the reading.
#include "platform/sys/guardedapplication.h"
#include "platform/sys/leiturafontes.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace {

// The fonts a window gets, in words: the families of the plain and the bold text and the height of
// a line of each.
QByteArray fontesDeUmaJanela()
{
    QLabel normal(QStringLiteral("Início de Sessão"));
    QLabel negrito(QStringLiteral("Início de Sessão"));
    QFont f = negrito.font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.6);
    negrito.setFont(f);
    QStringList partes;
    for (const QLabel *l : {&normal, &negrito})
        partes << QFontInfo(l->font()).family() << QString::number(QFontInfo(l->font()).pixelSize())
               << QString::number(l->sizeHint().width()) << QString::number(l->sizeHint().height());
    return partes.join(QLatin1Char('|')).toUtf8();
}

// A child run of this program; "--qt" with Qt's own reading of the fonts, "--guardada" with the
// application object's, "--sair" leaving at once with the reading under way, "--destruir" freeing
// the application object at once.
int filho(int argc, char **argv)
{
    const QByteArray modo = argv[1];
    if (modo == "--qt") {
        QApplication app(argc, argv);
        std::fputs(fontesDeUmaJanela().constData(), stdout);
        return 0;
    }
    GuardedApplication app(argc, argv);
    if (modo == "--sair")
        std::exit(0);
    if (modo == "--guardada") {
        leiturafontes::Esperar();
        std::fputs(fontesDeUmaJanela().constData(), stdout);
    }
    return 0;
}

QProcess *correr(const QString &modo)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child that leaves with its application object alive is no leak to report.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {modo});
    return p;
}

} // namespace

class TstLeituraFontes : public QObject {
    Q_OBJECT

private slots:
    void asJanelasTemAsFontesDeSempre()
    {
        std::unique_ptr<QProcess> qt(correr(QStringLiteral("--qt")));
        std::unique_ptr<QProcess> guardada(correr(QStringLiteral("--guardada")));
        QVERIFY(qt->waitForFinished(60000));
        QVERIFY(guardada->waitForFinished(60000));
        QCOMPARE(qt->exitCode(), 0);
        QCOMPARE(guardada->exitCode(), 0);
        const QByteArray esperado = qt->readAllStandardOutput();
        QVERIFY(esperado.count('|') == 7 && !esperado.startsWith('|'));
        QCOMPARE(guardada->readAllStandardOutput(), esperado);
    }

    void esperarDepoisDeLidasVoltaLogo()
    {
        leiturafontes::Esperar();
        leiturafontes::Esperar();
        QVERIFY(!QFontDatabase::families().isEmpty());
        QCOMPARE(fontesDeUmaJanela().count('|'), 7);
    }

    void oProcessoPodeAcabarDuranteALeitura_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::newRow("sai com a aplicação viva") << "--sair";
        QTest::newRow("liberta a aplicação logo") << "--destruir";
    }
    void oProcessoPodeAcabarDuranteALeitura()
    {
        QFETCH(QString, modo);
        // The reading outlasts the application object's making by some milliseconds: a few runs
        // end at different points of it.
        for (int i = 0; i < 4; ++i) {
            std::unique_ptr<QProcess> p(correr(modo));
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
    }
};

int main(int argc, char **argv)
{
    if (argc >= 2 && QByteArrayList{"--qt", "--guardada", "--sair", "--destruir"}.contains(QByteArray(argv[1])))
        return filho(argc, argv);
    GuardedApplication app(argc, argv);
    TstLeituraFontes t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_leiturafontes.moc"
