#pragma once
// The integration of a SAF-T invoicing file's lists into the open company-year: the refusals,
// the questions, the plan run by the import core, the settings kept after a completed run. It
// asks through the window (importacao::PerguntasImportacao) and returns its refusals.
#include "interchange/imports/execucao_importacao.h"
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

// The fields a refusal before the run names (Erro::campo): the first number to type, the file's
// tax number (another company's).
inline const QString CampoPrimeiroNumero = QStringLiteral("primeiroNumero");
inline const QString CampoContribuinte = QStringLiteral("contribuinte");

// Refused (Recusado) without a first number or with another company's file, FicheiroEmFalta
// when the file is gone, Recusado by the plan (its text in the log too), or as the run fails.
Resultado<importacao::ResumoImportacao> IntegrarMovimentos(SessaoFirma &sessao, const Listas &listas,
                                                           const PedidoIntegracao &pedido,
                                                           importacao::PerguntasImportacao &janela,
                                                           Progresso *barra = nullptr);
// The same as the import window runs it (formimportarsaftpt.cpp): the questions and refusals in
// boxes over `dono`, the log in `notas`.
ResultadoIntegracao IntegrarMovimentos(SessaoFirma &sessao, const Listas &listas, const PedidoIntegracao &pedido,
                                       NotesMemo *notas, QWidget *dono,
                                       Progresso *barra = nullptr);

} // namespace saftfaturacao
