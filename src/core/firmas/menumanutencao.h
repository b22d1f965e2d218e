#pragma once
// The five dangerous operations of the companies page's maintenance tab, without the frame: the
// selection, the supervisor's right, the two confirmations, the exclusive hold of the
// company-year and the operation of the button's tag (10 empty the period, 20 empty the year,
// 30 delete the year's file, 40 move and renumber, 50 delete a range).
#include "core/app/avisos.h"

#include <functional>

class SessaoFirma;

class MenuManutencao {
public:
    enum class Desfecho {
        SemSeleccao,    // the selection failed (told)
        Restrito,       // not a supervisor (told)
        NaoConfirmado,  // a confirmation was not given
        Recusado,       // the exclusive hold was refused (told)
        Indisponivel,   // the tag's window is not in this build (told)
        Falhou,         // the operation failed and changed nothing (told)
        Executado,
    };

    // On the company-year of `sessao`, re-posting with the journal options' `maxIntermedias`;
    // `seleccionar`: the frame's selection of the highlighted company-year; `avisos`: the frame's boxes.
    static Desfecho executar(int tag, SessaoFirma &sessao, int maxIntermedias, const std::function<bool()> &seleccionar,
                             Avisos &avisos = AvisosDoPrograma());
};
