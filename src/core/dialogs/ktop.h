#pragma once
// Keeps the window that owns it above the other windows while `KTop` is true.
#include <QObject>

class TKTop : public QObject {
    Q_OBJECT
public:
    explicit TKTop(QObject *owner);
    ~TKTop() override;

    bool KTop() const { return ktop_; }
    void setKTop(bool v);

private:
    void aplicar();
    bool ktop_ = false;
};
