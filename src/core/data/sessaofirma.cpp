#include "core/data/sessaofirma.h"

#include "core/data/tdm.h"

namespace {

SessaoFirma *actual_ = nullptr;

} // namespace

SessaoFirma::~SessaoFirma()
{
    if (actual_ == this)
        actual_ = nullptr;
}

SessaoFirma &SessaoFirma::Actual()
{
    static SessaoFirma substituta;
    return actual_ ? *actual_ : substituta;
}

void SessaoFirma::TornarActual()
{
    actual_ = this;
}

TDatabase &SessaoFirma::BaseComum() const
{
    Q_ASSERT(DM);
    return DM->DatabaseComum;
}

TDatabase &SessaoFirma::BaseFirma() const
{
    Q_ASSERT(DM);
    return DM->DatabaseFirma;
}

void SessaoFirma::Seleccionar(const Firma &firma, int ano, int mes)
{
    firma_ = firma;
    ano_ = ano;
    mes_ = mes;
    seleccionada_ = true;
}

void SessaoFirma::MudarMes(int mes)
{
    mes_ = mes;
}

void SessaoFirma::PassarAoAno(int ano)
{
    ano_ = ano;
    mes_ = 0;
}

void SessaoFirma::Lembrar(int firma, int ano)
{
    firma_.numero = firma;
    ano_ = ano;
}

void SessaoFirma::Esquecer()
{
    firma_ = Firma();
    ano_ = -1;
    mes_ = -1;
    seleccionada_ = false;
}
