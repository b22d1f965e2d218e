#pragma once
// The backups window: copies the highlighted company-year or the companies list into its ZIP
// archive, and puts one back from an archive. The work itself is CopiasSeguranca's and
// trabalhocopias'; this is its face.
#include "core/backups/copiasseguranca.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class RadioMenu;

class JanelaCopias : public QDialog {
    Q_OBJECT
public:
    explicit JanelaCopias(QWidget *parent = nullptr);

    QTabWidget *paginas;
    QWidget *PaginaCopiar;
    QWidget *PaginaRepor;
    QLabel *LabelCabecalho;   // the page's title, coloured by page
    RadioMenu *RadioGroupCopyWhat;
    RadioMenu *RadioGroupCopyTo;
    QComboBox *ComboBoxCopiarDrive;
    QLabel *LabelBakupCurFile;
    QProgressBar *barraCopia;
    QPushButton *btnCopiar;
    QPushButton *btnSairCopiar;
    RadioMenu *RadioGroupRestoreWhat;
    RadioMenu *RadioGroupRestoreFrom;
    QComboBox *ComboBoxReporDrive;
    QLabel *LabelRestoreCurFile;
    QProgressBar *barraReposicao;
    QPushButton *btnRepor;
    QPushButton *btnSairRepor;

    // Which pages the next showing offers; both again after every close. The companies page
    // clears the first when its selection failed.
    bool CopiarVisivel = true;
    bool ReporVisivel = true;

    void FormShow();
    void mudouPagina();
    void RadioChange();
    void Copiar();
    void Repor();
    void Sair();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *criarPaginaCopiar();
    QWidget *criarPaginaRepor();
    void activar(bool activo);
    QString raizEscolhida(QComboBox *lista) const;
    QString escolherArquivo();

    int firma_ = 0;
    int ano_ = 0;
    CopiasSeguranca::Nomes nomes_;
};
