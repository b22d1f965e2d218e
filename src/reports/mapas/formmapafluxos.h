#pragma once
// The window of the cash-flow statement (direct method), with the previous year's column.
#include "reports/mapas/formmapaoficial.h"

class TFormMapaFluxos : public TFormMapaLinhas {
    Q_OBJECT
public:
    explicit TFormMapaFluxos(QWidget *parent = nullptr) : TFormMapaLinhas(TMapaOficial::Fluxos, parent) {}
};
