#pragma once
// The integration of a SAF-T invoicing file's lists into the open company-year: the refusals,
// the questions, the plan run by the import core, the settings kept after a completed run.
#include "interchange/saftfaturacao/planeamentosaft.h"

class SessaoFirma;

class NotesMemo;
class Progresso;
class QWidget;
class TDatabase;

namespace saftfaturacao {

struct PedidoIntegracao {
    ContasSaft contas;              // the journal's code in `contas.diario`
    qint64 primeiroNumero = 0;
    bool importarDocumentos = true;
    bool importarPagamentos = true;
    int maxIntermedias = MaxIntermediasPadrao;   // the journal options' cap
};

struct ResultadoIntegracao {
    bool integrado = false;
    bool faltaNumero = false;       // refused for want of a first number
    importacao::ResumoImportacao resultado;
};

// The tax numbers kept on the accounts of the company-year's general chart.
ContribGuardado ContribNaFirma(TDatabase &db);

// True when the file's tax number is the company's of `sessao`.
bool FicheiroDaFirma(const Listas &listas, const SessaoFirma &sessao);

// Into the company-year of `sessao`.
ResultadoIntegracao IntegrarMovimentos(const SessaoFirma &sessao, const Listas &listas, const PedidoIntegracao &pedido,
                                       NotesMemo *notas, QWidget *dono, Progresso *barra = nullptr);

} // namespace saftfaturacao
