#pragma once
// A one-line label for a name that may be longer than its room: cut with "…" to the width it is
// given, the whole text in its tooltip. It asks for no more width than a few letters, so a long
// name never widens its window.
#include <QLabel>

class RotuloReduzido : public QLabel {
    Q_OBJECT
public:
    explicit RotuloReduzido(QWidget *parent = nullptr);
    explicit RotuloReduzido(const QString &texto, QWidget *parent = nullptr);

    // Hides QLabel::setText: the whole text, shown cut as the width demands.
    void setText(const QString &texto);
    QString textoCompleto() const { return texto_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void reduzir();

    QString texto_;
};
