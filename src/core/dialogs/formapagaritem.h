#pragma once
// The delete confirmation: "&Apagar" answers 6, "&Sair", Enter and Escape answer 7.
// Filled by the caller, shown modally, back to its neutral state on every close.
#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QVBoxLayout;

class TFormApagarItem : public QDialog {
    Q_OBJECT
public:
    static constexpr int LarguraNeutra = 400;

    explicit TFormApagarItem(QWidget *parent = nullptr);

    QLabel *LabelQuestion;
    QLabel *LabelItem;
    QLabel *LabelDesc;
    QPushButton *btnSair;
    QPushButton *btnApagar;
    // The window the box centres over; null means the main window.
    QPointer<QWidget> OwnerForm;

    int exec() override;
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    // Hook for the secure variant: may refuse a result.
    virtual bool aceitaResultado(int r) const { Q_UNUSED(r); return true; }
    virtual void reporEstado();
    QVBoxLayout *corpo() const { return corpo_; }

private:
    QVBoxLayout *corpo_;
};
