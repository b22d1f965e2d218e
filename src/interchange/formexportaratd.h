#pragma once
// A notice: the declarations program now reads the SAF-T (PT) file, so its export is that one.
#include <QDialog>

class QPushButton;
class QTextBrowser;

class TFormExportarATD : public QDialog {
    Q_OBJECT
public:
    explicit TFormExportarATD(QWidget *parent = nullptr);

    QTextBrowser *Nota;
    QPushButton *btnExportar, *btnSair;

    // Closes the notice and shows the SAF-T (PT) export.
    void btnExportarClick();

protected:
    void showEvent(QShowEvent *e) override;
};
