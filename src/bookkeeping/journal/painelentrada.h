#pragma once
// The journal page's new-document panel: the twelve fields bound once to the line
// EntradaLancamentos types, the keys that drive the typing (Enter, Ctrl+Ins, and the keypad's
// "+", "-" and "/", which post from every field) and the notice that hides the fields in a locked
// period.
#include "bookkeeping/journal/camposdocumento.h"

#include <QGroupBox>

class QKeyEvent;
struct TEfeitosSeleccao;

class PainelEntrada : public QGroupBox, public CamposDocumento {
    Q_OBJECT
public:
    // `pagina`: the page the panel is on; its keys and focus are heard while it is on screen.
    PainelEntrada(EntradaLancamentos &entrada, const QWidget &pagina, QWidget *parent = nullptr);
    ~PainelEntrada() override;

    QLabel *AvisoBloqueado;
    // The journal a line without one takes, when it is in the list (else the first).
    int DiarioProposto = 0;

    // The journals, the days and the dates of a company selection, an empty line; the fields hide
    // behind the notice when the period is locked.
    void Repor(const TEfeitosSeleccao &efeitos);
    bool Bloqueado() const { return bloqueado_; }
    // The focus is in the fields: the page's labels describe the typed accounts.
    bool TemFoco() const { return noPainel_; }
    // The day field, its text selected; nothing in a locked period.
    void FocarDia();
    // The next free number and the proposed journal where the line has none or its document is
    // complete (EntradaLancamentos::ProporNumero); as the focus comes into the panel from
    // elsewhere or back from another window, for the number it proposed only (ReverNumero).
    void ProporNumero();

signals:
    void focoMudou(bool noPainel);
    // The typing changed the line or its labels, now shown.
    void linhaMudou();
    // The user chose another journal.
    void diarioEscolhido();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void entrou(QObject *o, Qt::FocusReason razao);
    int diarioPadrao() const;
    void saiu(EntradaLancamentos::Campo campo);
    // The picker of a field's button or Ctrl+Ins, the focus back in that field.
    void procurar(EntradaLancamentos::Campo campo);
    bool tecla(EntradaLancamentos::Campo campo, const QKeyEvent &k);

    EntradaLancamentos &entrada_;
    const QWidget &pagina_;
    bool bloqueado_ = false;
    bool noPainel_ = false;
};
