// The start-up benchmark's baseline: the least a Qt Widgets program does to show a window. It
// says "mostrada" on its output once the window is up, and closes. With the argument "texto" the
// window holds one label, so that the start includes finding and measuring a font, which any
// window that shows a word must do and the empty window never does before it is up.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    if (argc > 1 && std::strcmp(argv[1], "texto") == 0)
        (new QVBoxLayout(&w))->addWidget(new QLabel(QStringLiteral("Olá")));
    w.resize(400, 300);
    w.show();
    QTimer::singleShot(0, &w, [&w] {
        std::puts(w.isVisible() ? "mostrada" : "outra");
        std::fflush(stdout);
        w.close();
    });
    return app.exec();
}
