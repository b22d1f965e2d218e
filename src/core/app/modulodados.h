#pragma once
// The data module from the windows' side: made, and the user told when it cannot be; its
// cursors' failed writes told and asked about; the errors that escape every handler. What is
// told and asked goes through Avisos.
#include "core/app/avisos.h"
#include "core/data/tdm.h"

// TDM::Criar, with the box of a start that cannot go on (null then); the module's cursors then
// tell their errors through MostrarErroTabela.
TDM *CriarModuloDados(QObject *parent = nullptr, Avisos &avisos = AvisosDoPrograma());

// The box of a failed write on a cursor, its caption by the error's code; for a question, true
// when the user answered yes.
bool MostrarErroTabela(const ErroTabela &erro, Avisos &avisos = AvisosDoPrograma());

// The question of a write the file refused because another workstation holds it: true when the
// user wants to try again.
bool RepetirFicheiroBloqueado(Avisos &avisos = AvisosDoPrograma());

// Runs `operacao` again while it fails on a file another workstation holds and the user wants to
// try again; its last result.
template <class F>
auto RepetindoSeBloqueado(F &&operacao)
{
    return RepetindoSeBloqueado(std::forward<F>(operacao), [] { return RepetirFicheiroBloqueado(); });
}

// The crash reporter's first look at an exception: true when it was handled here (a file another
// workstation holds, or a read-only file, is told as such and the program goes on).
bool AvisarErroDeFicheiro(const std::exception &e, Avisos &avisos = AvisosDoPrograma());
