#pragma once
// The login page of the main window: user name, access key and working date. A successful
// login fills AppID's login fields and the status bar, then enters the companies page (first
// login) or returns to the page that was open.
//
// Tests log in through it as a user would: Entrar(nome, chave) types both into the edits and
// clicks "&Continuar"; the frame is dynamic_cast<TFrameLogin *>(janela->FrameLogin()).
#include "core/login/sessao.h"
#include "core/mainwindow/framepagina.h"

#include <QWidget>

class TForm1;
class DateEdit;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QToolBar;

class TFrameLogin : public QWidget, public TFramePagina {
    Q_OBJECT
public:
    // `janela` is the main window whose page it fills; null when a test shows it on its own.
    explicit TFrameLogin(QWidget *parent = nullptr, TForm1 *janela = nullptr);

    QLineEdit *campoUtilizador;
    QLineEdit *campoChave;   // upper-cases as typed
    DateEdit *campoDataTrabalho;
    QPushButton *ButtonLogin;
    QLabel *LabelDatabasesConnectedAtStart;
    QMenuBar *MenuFrame;
    QToolBar *ToolbarFrame;

    void ButtonLoginClick();
    void SeleccionarOpcao(int tag);

    // Types the name and the key and clicks "&Continuar"; gives what the login came to.
    TResultadoLogin Entrar(const QString &nome, const QString &chave);
    TResultadoLogin UltimoResultado() const { return ultimo_; }

    // TFramePagina
    QWidget *Widget() override { return this; }
    void Focar(Foco foco) override;
    void SetAvisoLigadas(bool visivel) override;
    void SetDataTrabalho(const QDateTime &data) override;
    QString DataTrabalhoTexto() const override;
    void LimparUtilizador() override;

private:
    TForm1 *janela_ = nullptr;
    void criarMenus();
    void entrarNaPagina();
    TResultadoLogin ultimo_ = TResultadoLogin::UtilizadorInexistente;
};
