#pragma once
// Pieces the export windows share: the bold title, a progress bar that a long job moves, and
// the path a file edit names.
#include "platform/sys/progresso.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QProgressBar;
class QWidget;

QLabel *TituloJanela(const QString &texto, QWidget *pai);

// Moves the bar and lets it repaint, without taking user input.
class BarraProgresso : public Progresso {
public:
    explicit BarraProgresso(QProgressBar *barra) : barra_(barra) {}
    void iniciar(const QString &texto, qint64 maximo) override;
    void posicionar(qint64 posicao) override;
    void terminar() override {}

private:
    QProgressBar *barra_;
    qint64 maximo_ = 0;
};

// A relative name is relative to the program folder.
QString CaminhoNaPastaPrograma(const QString &nome);

// An export run: both buttons disabled while `correr` runs; a failure shows "Não foi possível
// exportar para o " + `destino` with its message.
void CorrerExportacao(QPushButton *gravar, QPushButton *sair, const QString &destino, const std::function<void()> &correr,
                      QWidget *janela);
// True when the name ends in "." + `extensao` in any case; else the warning that says so.
bool ExtensaoExportacao(const QString &nome, const QString &extensao, QWidget *janela);
