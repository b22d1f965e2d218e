#pragma once
// An import window's side of a run: its questions in boxes over the window, its log in the
// window's notes.
#include "interchange/imports/execucao_importacao.h"

namespace importacao {

class JanelaImportacao : public PerguntasImportacao {
public:
    // Either may be null: the boxes then over the active window, the log nowhere.
    JanelaImportacao(NotesMemo *notas, QWidget *dono) : notas_(notas), dono_(dono) {}
    bool Confirmar(const QString &pergunta) override;
    bool ConfirmarAnoTransportado(TDatabase &firma, SessaoFirma &sessao, int anoSeguinte) override;
    bool RepetirBloqueado() override;
    void LimparNotas() override;
    void Anotar(const QStringList &linhas) override;

    // A run's end as the window tells it: the refusal in the imports' warning, a failure in its
    // box, a completed run's sound; nothing when the user gave up.
    void Mostrar(const Resultado<ResumoImportacao> &r);

private:
    NotesMemo *notas_;
    QWidget *dono_;
};

} // namespace importacao
