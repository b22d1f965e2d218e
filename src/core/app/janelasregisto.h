#pragma once
// A tool window with the name the registry (core/app/registo.h) reaches it by, made the first
// time it is shown by the owner of whoever asks (core/app/janelas.h). A command registers the
// window it opens in the same call as itself (core/mainwindow/comandos.h); the composition root
// registers the windows no command opens.
#include "core/app/janelas.h"
#include "core/app/registo.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/modalseam.h"

#include <QString>

struct JanelaNomeada {
    QString nome;
    TRegisto::Janela mostrar;
};

// Shown modally through the seam, asked under its name.
template <class T>
JanelaNomeada JanelaModal(const QString &nome)
{
    return {nome, [nome](QWidget *quem) {
                modalseam::Question q;
                q.kind = nome;
                return dialogos::executarModal(&Janelas::De(quem).Obter<T>(), q, mrCancel, {});
            }};
}

// One whose exec() asks the seam itself.
template <class T>
JanelaNomeada JanelaPropria(const QString &nome)
{
    return {nome, [](QWidget *quem) { return Janelas::De(quem).Obter<T>().exec(); }};
}

inline void RegistarJanela(const JanelaNomeada &j)
{
    Registo().RegistarJanela(j.nome, j.mostrar);
}
