#pragma once
// The important-warning box: an HTML text and either "&Ok" or "&Abortar"/"&Confirmar".
// Filled by the caller, shown modally, back to its neutral state on every close.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

// An HTML label filled line by line; tags such as <b>, <i> and <br> are rendered.
class THtmlMemo {
public:
    explicit THtmlMemo(QLabel *label) : label_(label) {}
    void add(const QString &linha);
    void clear();
    const QStringList &lines() const { return linhas_; }
    int top() const;
    void setTop(int top);
    QLabel *label() const { return label_; }

private:
    QLabel *label_;
    QStringList linhas_;
};

class TFormAvisoRed : public QDialog {
    Q_OBJECT
public:
    static constexpr int MemoTopNeutro = 50;

    explicit TFormAvisoRed(QWidget *parent = nullptr);

    QLabel *rotuloAlerta;
    QLabel *rotuloTitulo;
    QLabel *rotuloRodape;
    THtmlMemo LabelMemo;
    QPushButton *btnOK;
    QPushButton *btnAbortar;
    QPushButton *btnConfirmar;
    bool PedeConfirmacao = false;

    // Shows modally; the result is 1 ("&Ok"), 6 ("&Confirmar") or 7 ("&Abortar", Escape).
    int exec() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void repor();
    void disporBotoes();
};

// The warning box over `quem`'s window with a title, its lines and a footer, acknowledged with
// "&Ok", or with `confirmar` answered Yes or No; returns how it closed.
int MostrarAvisoRed(QWidget *quem, const QString &titulo, const QStringList &linhas, const QString &rodape = {},
                    bool confirmar = false);
