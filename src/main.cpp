#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Calvinor"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Contabilidade Calvinor - Sistema de Normalização Contabilística"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
