#pragma once
// The users window: the list of users; a supervisor also adds, amends and deletes them. The
// work on the table is TGestaoUtilizadores's; the window only switches its controls.
#include "core/login/sessao.h"

#include <QDialog>

class DataCheckBox;
class DataEdit;
class DataGrid;
class QLineEdit;
class QPushButton;

class TFormTabUsers : public QDialog {
    Q_OBJECT
public:
    explicit TFormTabUsers(QWidget *parent = nullptr);

    DataGrid *grelhaUtilizadores;
    DataEdit *EditNome;
    QLineEdit *EditChave;
    DataCheckBox *CheckBoxSuper;
    QPushButton *BtnInserir;   // tag 1
    QPushButton *BtnEmendar;   // tag 2
    QPushButton *btnGravar;    // tag 1
    QPushButton *btnCancelar;  // tag 2
    QPushButton *BtnApagar;
    QPushButton *btnAjuda;
    QPushButton *btnSair;

    // Shown modally through the modal seam (kind "FormTabUsers").
    int exec() override;

    void FormShow();
    void BtnInserirClick(int tag);
    void btnGravarClick(int tag);
    void BtnApagarClick();

protected:
    void showEvent(QShowEvent *e) override;

public:
    // Every way out ("&Sair", Escape, the close box) cancels a pending edit.
    void done(int r) override;

private:
    void emEdicao(bool editando);
    void FormClose();
};
