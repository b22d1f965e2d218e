#pragma once
// The program's message box. Returns the modal results of platform/sys/modalseam.h (mrYes = 6, ...).
// Every box goes through the modal seam first, so tests answer it in advance.
#include "core/app/avisos.h"
#include "platform/sys/modalseam.h"

#include <QFlags>
#include <QString>

class QWidget;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 0x001,
    mbNo = 0x002,
    mbOK = 0x004,
    mbCancel = 0x008,
    mbAbort = 0x010,
    mbRetry = 0x020,
    mbIgnore = 0x040,
    mbAll = 0x080,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

inline constexpr TMsgDlgButtons mbYesNo = TMsgDlgButtons(mbYes | mbNo);
inline constexpr TMsgDlgButtons mbYesNoCancel = TMsgDlgButtons(mbYes | mbNo | mbCancel);
inline constexpr TMsgDlgButtons mbOKCancel = TMsgDlgButtons(mbOK | mbCancel);

// An empty caption keeps the type's own ("Aviso", "Erro", "Informação", "Confirmação").
// The box is centred over `owner` (the active window when null).
int MsgDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, const QString &caption = QString(),
           QWidget *owner = nullptr);
int MsgDlgDefault(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, const QString &caption,
                  TMsgDlgBtn defaultButton, QWidget *owner = nullptr);

// The result of closing the box with Escape or its close box: never a confirmation.
int MsgDlgEscapeResult(TMsgDlgButtons buttons);
QString MsgDlgCaption(TMsgDlgType type);

// The program's message box over `owner` (the active window when null) for a class that tells
// and asks through Avisos.
class AvisosEcra : public Avisos {
public:
    explicit AvisosEcra(QWidget *owner = nullptr) : owner_(owner) {}
    void Avisar(const Aviso &aviso) override;
    bool Confirmar(const Aviso &pergunta, bool naoPorDefeito = false) override;
    bool Prosseguir(const Aviso &aviso) override;

private:
    QWidget *owner_;
};
TMsgDlgType TipoCaixa(Aviso::Tipo tipo);

// ManterContribuinte of core/app/avisos.h, over `owner`.
bool ManterContribuinte(const QString &nif, const QString &country, QWidget *owner = nullptr);

// True when the file exists; else a warning names the missing file.
bool CheckFileExists(const QString &path);
