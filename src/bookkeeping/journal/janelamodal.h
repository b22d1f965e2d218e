#pragma once
// The journal's small windows: shown modally through the modal seam (a scripted or unattended
// answer skips showing them), centred over the main window, FormShow at each show and FormClose
// at each close however it closes. Escape answers mrCancel. Once closed, the keyboard is back in
// the field that had it, its window active again.
#include <QDialog>

namespace modalseam { struct Question; }

class TJanelaModal : public QDialog {
    Q_OBJECT
public:
    int exec() override;
    void done(int r) override;
    void reject() override;

protected:
    // `semEcra`: the answer when nobody can be asked.
    explicit TJanelaModal(QWidget *parent, int semEcra);
    virtual void FormShow() {}
    virtual void FormClose() {}
    // What the seam is told; kind and caption are filled already.
    virtual void descrever(modalseam::Question &q) const { Q_UNUSED(q); }
    void showEvent(QShowEvent *e) override;

private:
    int semEcra_;
    bool mostrada_ = false;
};

// The keyboard in `campo`, its window made the active one when it is not (a closed window hands
// it back to nobody without a window manager).
void DevolverFoco(QWidget *campo);
