#include "core/manutencao/tformmanuapagarmov.h"

#include "core/app/janelas.h"
#include "core/data/tdm.h"
#include "core/firmas/anotransportado.h"
#include "platform/ui/notesmemo.h"

TFormManuApagarMov::TFormManuApagarMov(QWidget *parent)
    : TJanelaManutencao(QStringLiteral("FormManuApagarMov"), QStringLiteral("Apagar movimentos"), parent)
{
}

void TFormManuApagarMov::btnGravarClick()
{
    MemoNotas->clear();
    MemoNotas->addLine(QStringLiteral("Verificação e validação de parâmetros ..."));
    const ManutencaoMovimentos::Parametros p = intervalo();
    if (!validar(ManutencaoMovimentos::verificar(p, true, {})))
        return;
    if (!anotransportado::ConfirmarAlteracao(DM->DatabaseFirma, Janelas::De(this).Sessao())) {
        MemoNotas->addLine(QStringLiteral("Operação anulada: nada foi alterado."));
        return;
    }
    executar([&](ManutencaoMovimentos &m) { return m.apagarIntervalo(p.mes, p.numIni, p.numFim); },
             [](const ManutencaoMovimentos::Alteracao &r) { return QStringLiteral("Linhas apagadas: %1").arg(r.linhas); });
}
