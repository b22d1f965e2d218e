#pragma once
// The program's widget style: Fusion, whose standard icons are read the first time they are drawn.
// Every menu bar and toolbar asks for its overflow arrow when it is made, and reading that one
// picture loads every image plugin Qt has; the arrow is seldom seen.
#include <QProxyStyle>

class EstiloPrograma : public QProxyStyle {
    Q_OBJECT
public:
    // Draws as `base` (Fusion when none), which it takes.
    explicit EstiloPrograma(QStyle *base = nullptr);

    // Makes it the application's style, once: from the start-up, so the first window is drawn in
    // it rather than restyled when the look is applied, and from whatever else needs it.
    static void Instalar();

    QIcon standardIcon(StandardPixmap icone, const QStyleOption *opcao = nullptr, const QWidget *widget = nullptr) const override;
};
