#pragma once
// Pieces of the listing windows' faces.
#include <QString>

class QDialog;
class QLineEdit;
class QWidget;
class RadioMenu;

RadioMenu *GrupoOpcoes(QWidget *pai, const char *nome, const QString &titulo, const QStringList &itens);
QLineEdit *CampoConta(QWidget *pai, const char *nome);
// Entering the last-code field copies the first code into it and selects it.
void CopiarAoEntrar(QLineEdit *primeiro, QLineEdit *ultimo);
// Centred over the main window, the option groups in the skin's panel colour.
void PrepararJanelaListagem(QDialog *janela);
