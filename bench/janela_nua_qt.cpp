// The start-up benchmark's baseline: the least a Qt Widgets program does to show a window. It
// says "mostrada" on its output once the window is up, and closes.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(400, 300);
    w.show();
    QTimer::singleShot(0, &w, [&w] {
        std::puts(w.isVisible() ? "mostrada" : "outra");
        std::fflush(stdout);
        w.close();
    });
    return app.exec();
}
