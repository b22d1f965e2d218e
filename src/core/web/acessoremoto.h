#pragma once
// Remote support: the buttons start the remote-desktop programs named in the settings.
#include <QDialog>
#include <QString>

class OrvaneIni;
class QPushButton;

// The "Programa" keys naming the program of each button (tag 1 and 2).
QString ChaveAcessoRemoto(int tag);
// Starts the program of `tag` as the settings name it; false (after a warning naming the key) when
// the key is empty or the program did not start.
bool ExecutarAcessoRemoto(const OrvaneIni &ini, int tag);

class TAcessoRemoto : public QDialog {
    Q_OBJECT
public:
    explicit TAcessoRemoto(QWidget *parent = nullptr);

    QPushButton *BtnAnyDesk = nullptr;
    QPushButton *BtnTeamViewer = nullptr;
    QPushButton *btnSairX = nullptr;

    void BtnExecClick(int tag);
};
