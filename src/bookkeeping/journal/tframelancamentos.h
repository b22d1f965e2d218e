#pragma once
// The journal page: the entry panel where lines are typed, the grid of journal lines with its
// column and the tab of automated-entry groups. The frame owns what they work on (the typing, the
// writing, the grid's views and the current document) and passes each part's news to the others.
#include "bookkeeping/journal/abaautomatizados.h"
#include "bookkeeping/journal/documentocorrente.h"
#include "bookkeeping/journal/entradalancamentos.h"
#include "bookkeeping/journal/grelhalancamentos.h"
#include "bookkeeping/journal/painelentrada.h"
#include "bookkeeping/journal/servicosecra.h"
#include "bookkeeping/journal/vistadiario.h"
#include "core/mainwindow/framepagina.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QWidget>

#include <memory>

class TForm1;
class SessaoFirma;
struct OpcoesLancamentos;
class QTabWidget;
struct TEfeitosSeleccao;

class TFrameLancamentos : public QWidget, public TFramePagina {
    Q_OBJECT
public:
    // `janela` is the main window whose page it fills; null when a test shows it on its own.
    explicit TFrameLancamentos(QWidget *parent = nullptr, TForm1 *janela = nullptr);
    ~TFrameLancamentos() override;

    QWidget *Widget() override { return this; }
    void SetTab(int tab) override;
    int Tab() const override;
    void Focar(Foco foco) override;
    // The balance shown is read again for the grid's line.
    void PaginaMostrada() override;
    void PaginaEscondida() override;
    void LocalizarErros() override { Localizar(); }

    QTabWidget *Abas;
    PainelEntrada *Painel;
    GrelhaLancamentos *Grelha;
    AbaAutomatizados *AbaGrupos;

    EntradaLancamentos &Entrada() { return *entrada_; }
    GravacaoLancamentos &Gravacao() { return *gravacao_; }
    LancamentosAutomatizados &Automatizados() { return *automatizados_; }
    DocumentoCorrente &Documento() { return *documento_; }
    // The journals of the last company selection, in code order.
    const QList<QPair<int, QString>> &Diarios() const { return diarios_; }

    // The options and the groups as the frame is entered; the groups' lines forgotten as it is left.
    void FrameEnter();
    void FrameExit();
    // The panel after a company selection.
    void Repor(const TEfeitosSeleccao &efeitos);
    // Judges the documents of the grid's view and goes to the first wrong one; true when there is one.
    bool Localizar();
    bool FocarGrelha() { return Grelha->FocarGrelha(); }
    // The grid's buttons: 1 filter, 2 amend, 3 delete, 4 options.
    void botoesDosLancamentos(int tag);
    bool PeriodoBloqueado() const { return Painel->Bloqueado(); }

private:
    TForm1 *janela_ = nullptr;
    // The main window's session and journal options; the current session and the default options
    // for a frame a test shows on its own.
    SessaoFirma &sessao() const;
    const OpcoesLancamentos &opcoes() const;
    int mesActual() const;
    void lerOpcoes();
    void posicionarNoDocumento(int mes, qint64 nint);
    void emendarOuApagar(int tag);
    LancamentosAutomatizados::Pedido contexto() const;
    int diarioProposto(int firma) const;

    ServicosEcra servicos_{this};
    std::unique_ptr<GravacaoLancamentos> gravacao_;
    std::unique_ptr<EntradaLancamentos> entrada_;
    std::unique_ptr<LancamentosAutomatizados> automatizados_;
    std::unique_ptr<VistaDiario> vista_;
    std::unique_ptr<DocumentoCorrente> documento_;
    QList<QPair<int, QString>> diarios_;
    int firma_ = 0;
    QHash<int, int> diarioDaFirma_;   // the journal each company was left with, this run
};
