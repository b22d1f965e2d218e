#pragma once
// The countries table: browsed read-only until the navigator puts a row in insert or edit;
// "&Gravar" posts it. A refused row (a repeated code) stays in edit with the data module's
// message; closing cancels whatever is pending.
#include "bookkeeping/journal/janelamodal.h"

class DataGrid;
class DataNavigator;
class QLabel;
class QPushButton;

class TFormTabPaises : public TJanelaModal {
    Q_OBJECT
public:
    explicit TFormTabPaises(QWidget *parent = nullptr);

    QLabel *LabelCabecalho;
    DataGrid *GrelhaPaises;
    DataNavigator *NavegadorPaises;
    QPushButton *btnGravar;
    QPushButton *btnSair;

    void FormShow() override;
    void NavegadorPaisesClick();
    // False when the row was refused (it stays in edit).
    bool btnGravarClick();
    void FormClose() override;


private:
    void editando(bool sim);
};
