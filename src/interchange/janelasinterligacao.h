#pragma once
// Pieces the export windows share: the bold title and the path a file edit names.
#include "core/app/avisos.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

QLabel *TituloJanela(const QString &texto, QWidget *pai);

// A relative name is relative to the program folder.
QString CaminhoNaPastaPrograma(const QString &nome);

// An export run: both buttons disabled while `correr` runs; a failure shows "Não foi possível
// exportar para o " + `destino` with its message through the window's `avisos`.
void CorrerExportacao(QPushButton *gravar, QPushButton *sair, const QString &destino, const std::function<void()> &correr,
                      Avisos &avisos);
// True when the name ends in "." + `extensao` in any case; else the warning that says so.
bool ExtensaoExportacao(const QString &nome, const QString &extensao, Avisos &avisos);
