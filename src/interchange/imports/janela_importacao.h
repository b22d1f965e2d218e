#pragma once
// What the import and export windows share: a run that ignores closing and Escape, the journal
// list, the account edits with the picker, the folder and file edits of the movement files.
#include "bookkeeping/journal/janelamodal.h"

#include <QLineEdit>

class QComboBox;

class TJanelaImportacao : public TJanelaModal {
    Q_OBJECT
public:
    void done(int r) override;
    bool aCorrer() const { return aCorrer_; }

protected:
    explicit TJanelaImportacao(QWidget *parent);
    void closeEvent(QCloseEvent *e) override;
    // While it lives the window cannot be closed and its buttons are off.
    class Correr {
    public:
        Correr(TJanelaImportacao *j, QList<QWidget *> botoes);
        ~Correr();

    private:
        TJanelaImportacao *j_;
        QList<QWidget *> botoes_;
    };

private:
    bool aCorrer_ = false;
};

// An account code with a button that opens the account picker on the general chart.
class EditConta : public QLineEdit {
    Q_OBJECT
public:
    explicit EditConta(QWidget *parent = nullptr);
    void escolher();
};

// The journals of the common tables (`DiaDes`, value `DiaCod`), in code order.
void PreencherDiarios(QComboBox *combo);

// A folder or a file to read, asked through the modal seam ("FolderOpen", "FileOpen"); empty
// when cancelled.
QString EscolherPasta(QWidget *parent, const QString &inicio);
QString EscolherFicheiro(QWidget *parent, const QString &caption, const QString &inicio, const QString &filtro);

class QCheckBox;
class QLabel;

// The folder and file of a movement file, with the settings both movement windows share: the
// check box puts the program's temp folder in place of the stored folder (`chavePasta`).
class GrupoFicheiroMov : public QWidget {
    Q_OBJECT
public:
    GrupoFicheiroMov(const QString &titulo, const QString &textoTemp, const QString &chavePasta, QWidget *parent);

    QCheckBox *CheckBoxSNC;
    QLineEdit *EditPasta;
    QLineEdit *EditFicheiro;

    // The stored flag and folder, and the default file name of the company-year.
    void ler(int firma, int ano);
    void CheckBoxSNCClick();
    void gravar() const;
    QString caminho() const;
    class QFormLayout *formulario() const { return formulario_; }

private:
    QString chavePasta_;
    class QFormLayout *formulario_;
};

class NotesMemo;
class QPushButton;

// A wrapped note of an import window's pages, bold when it is a heading.
QLabel *NotaJanela(const QString &texto, QWidget *pai, bool negrito = false);

// A movement-file window laid out top to bottom: its title, the `partes` given, the notes log
// under its caption, and the help, print, run and exit buttons (help, print and exit wired here).
void MontarJanelaDeNotas(TJanelaImportacao *janela, const QString &titulo, const QList<QWidget *> &partes, NotesMemo *notas,
                         QPushButton *ajuda, QPushButton *imprimir, QPushButton *correr, QPushButton *sair);
