/*
 * Builds the program's message boxes. The button flags pick, in the fixed order of buttonDefs,
 * which labelled buttons show and which modal result each returns. showBox first offers the
 * question to the modal seam, which a test may answer. Only when the seam gives no answer is a
 * QMessageBox shown, centred over its owner, and its answer reported back to the seam. AvisosEcra
 * maps the Avisos calls onto MsgDlg.
 */
#include "core/app/msgdlg.h"

#include "core/app/formutils.h"
#include "core/app/routines.h"
#include "core/app/sounds.h"
#include "platform/ui/mnemonicas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace {

// One button: its flag, its label with an ampersand mnemonic, the modal result it returns and its
// Qt role.
struct ButtonDef {
    TMsgDlgBtn btn;
    const char *text;
    int result;
    QMessageBox::ButtonRole role;
};

// Display order of the buttons.
const ButtonDef buttonDefs[] = {
    {mbYes, "&Sim", mrYes, QMessageBox::YesRole},
    {mbNo, "&Não", mrNo, QMessageBox::NoRole},
    {mbOK, "OK", mrOk, QMessageBox::AcceptRole},
    {mbCancel, "Cancelar", mrCancel, QMessageBox::RejectRole},
    {mbAbort, "&Abortar", mrAbort, QMessageBox::RejectRole},
    {mbRetry, "&Retentar", mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, "&Ignorar", mrIgnore, QMessageBox::AcceptRole},
    {mbAll, "&Todos", mrAll, QMessageBox::AcceptRole},
    {mbNoToAll, "Nã&o para Todos", mrNoToAll, QMessageBox::NoRole},
    {mbYesToAll, "Sim par&a Todos", mrYesToAll, QMessageBox::YesRole},
    {mbHelp, "&Ajuda", mrNone, QMessageBox::HelpRole},
};

void beepFor(TMsgDlgType type)
{
    switch (type) {
    case mtError:
        MessageBeep(16);
        break;
    case mtWarning:
    case mtConfirmation:
        MessageBeep(48);
        break;
    case mtInformation:
        MessageBeep(64);
        break;
    case mtCustom:
        MessageBeep(0);
        break;
    }
}

QMessageBox::Icon iconFor(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QStringList buttonNames(TMsgDlgButtons buttons)
{
    QStringList names;
    // The seam gets the labels in display order, passed through mnemonicas::Sem.
    for (const ButtonDef &d : buttonDefs)
        if (buttons.testFlag(d.btn))
            names << mnemonicas::Sem(QString::fromUtf8(d.text));
    return names;
}

int showBox(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, const QString &caption,
            int defaultButton, QWidget *owner)
{
    // A call with no buttons at all shows a single OK.
    if (!buttons)
        buttons = mbOK;
    const QString title = caption.isEmpty() ? MsgDlgCaption(type) : caption;
    const int escape = MsgDlgEscapeResult(buttons);

    modalseam::Question q;
    q.kind = QStringLiteral("MsgDlg");
    q.caption = title;
    q.text = message;
    q.details.insert(QStringLiteral("type"), int(type));
    q.details.insert(QStringLiteral("buttons"), buttonNames(buttons));
    beepFor(type);
    // The beep sounds before the seam is asked, so it sounds even when a test answers. An answer
    // from the seam returns here without any box being built.
    if (std::optional<QVariant> a = modalseam::ask(q, escape))
        return a->toInt();

    // Under the start-up splash the box could not be seen nor answered.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::WindowType_Mask) == Qt::SplashScreen)
            w->hide();

    QWidget *parent = owner ? owner : QApplication::activeWindow();
    QMessageBox box(iconFor(type), title, message, QMessageBox::NoButton, parent);
    QHash<QAbstractButton *, int> results;
    QAbstractButton *escapeButton = nullptr;
    // Example: mbYesNo adds Sim and Não. The escape result is mrNo, so Não becomes the escape
    // button. With mbYes alone the escape result is mrCancel and no shown button returns it.
    for (const ButtonDef &d : buttonDefs) {
        if (!buttons.testFlag(d.btn))
            continue;
        QPushButton *b = box.addButton(QString::fromUtf8(d.text), d.role);
        results.insert(b, d.result);
        if (d.result == escape)
            escapeButton = b;
        // MsgDlg passes -1, which matches no flag, so the box keeps Qt's own default.
        if (int(d.btn) == defaultButton)
            box.setDefaultButton(b);
    }
    // Escape never confirms: without a suitable button a hidden one closes the box, since Qt
    // would otherwise make a lone "Sim" the escape button.
    if (!escapeButton) {
        escapeButton = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        escapeButton->hide();
        results.insert(escapeButton, escape);
    }
    box.setEscapeButton(escapeButton);
    if (parent) {
        // Sized before centring, since CentreForm uses the frame geometry.
        box.adjustSize();
        CentreForm(&box, parent, false, 0);
    }
    box.exec();
    // When no mapped button was clicked, the escape result stands.
    const int result = results.value(box.clickedButton(), escape);
    // The seam is told the answer the user actually gave.
    modalseam::answered(q, result);
    return result;
}

} // namespace

QString MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStringLiteral("Aviso");
    case mtError:
        return QStringLiteral("Erro");
    case mtInformation:
        return QStringLiteral("Informação");
    case mtConfirmation:
        return QStringLiteral("Confirmação");
    case mtCustom:
        break;
    }
    // Custom boxes take the application name.
    return QApplication::applicationName();
}

int MsgDlgEscapeResult(TMsgDlgButtons buttons)
{
    // Checked in this order: Cancel, No, No to All, Abort, OK, Ignore. mbYesNoCancel gives
    // mrCancel and mbRetry with mbIgnore gives mrIgnore. Yes, Retry, All or Help without any of
    // these fall back to mrCancel.
    if (!buttons)
        return mrOk;
    if (buttons.testFlag(mbCancel))
        return mrCancel;
    if (buttons.testFlag(mbNo))
        return mrNo;
    if (buttons.testFlag(mbNoToAll))
        return mrNoToAll;
    if (buttons.testFlag(mbAbort))
        return mrAbort;
    if (buttons.testFlag(mbOK))
        return mrOk;
    if (buttons.testFlag(mbIgnore))
        return mrIgnore;
    return mrCancel;
}

int MsgDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, const QString &caption, QWidget *owner)
{
    return showBox(message, type, buttons, caption, -1, owner);
}

int MsgDlgDefault(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, const QString &caption,
                  TMsgDlgBtn defaultButton, QWidget *owner)
{
    return showBox(message, type, buttons, caption, int(defaultButton), owner);
}

TMsgDlgType TipoCaixa(Aviso::Tipo tipo)
{
    switch (tipo) {
    case Aviso::Erro: return mtError;
    case Aviso::Informacao: return mtInformation;
    case Aviso::Confirmacao: return mtConfirmation;
    case Aviso::Atencao: break;
    }
    // Atencao, and any value not listed, is a warning.
    return mtWarning;
}

void AvisosEcra::Avisar(const Aviso &aviso)
{
    MsgDlg(aviso.texto, TipoCaixa(aviso.tipo), mbOK, aviso.titulo, owner_);
}

bool AvisosEcra::Confirmar(const Aviso &pergunta, bool naoPorDefeito)
{
    const TMsgDlgType tipo = TipoCaixa(pergunta.tipo);
    // Only with naoPorDefeito is Não made the default.
    const int r = naoPorDefeito ? MsgDlgDefault(pergunta.texto, tipo, mbYesNo, pergunta.titulo, mbNo, owner_)
                                : MsgDlg(pergunta.texto, tipo, mbYesNo, pergunta.titulo, owner_);
    // Escape gives mrNo, so closing the box counts as No.
    return r == mrYes;
}

bool AvisosEcra::Prosseguir(const Aviso &aviso)
{
    // Escape or the close box gives mrCancel, so only OK proceeds.
    return MsgDlg(aviso.texto, TipoCaixa(aviso.tipo), mbOKCancel, aviso.titulo, owner_) == mrOk;
}

Avisos &AvisosDoPrograma()
{
    // A single instance with no owner, so each box centres over whatever window is active when it
    // is shown.
    static AvisosEcra avisos;
    return avisos;
}

bool ManterContribuinte(const QString &nif, const QString &country, QWidget *owner)
{
    AvisosEcra avisos(owner);
    return ManterContribuinte(nif, country, avisos);
}

bool CheckFileExists(const QString &path)
{
    AvisosEcra avisos;
    return CheckFileExists(path, avisos);
}
