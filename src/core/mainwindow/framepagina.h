#pragma once
// What the main window asks of a frame docked in one of its pages. Each frame answers what
// concerns it; the rest stays the default (nothing happens). A page whose frame is not there
// holds a plain stand-in that remembers its tab and tab strip.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QTabBar>
#include <QTabWidget>

class QWidget;

class TFramePagina {
public:
    // Controls the main window puts the focus on.
    enum Foco {
        FocoPrimeiro,          // the frame's first control
        FocoGrelhaFirmas,      // companies
        FocoGrelhaAnos,
        FocoDia,               // journal: the day field
        FocoGrelhaLancamentos,
        FocoGrelhaContas,      // banks: the accounts grid
        FocoNomeUtilizador,    // login
        FocoDataTrabalho,
    };
    // Notebooks of the tables frame.
    enum Notebook { NotebookDemonstracoes, NotebookIES };

    virtual ~TFramePagina() = default;
    virtual QWidget *Widget() = 0;

    // Tabs are numbered from 1; 0 is no tab chosen.
    virtual void SetTab(int tab) { tab_ = tab; }
    virtual int Tab() const { return tab_; }
    virtual void SetAbasVisiveis(bool visiveis) { abas_ = visiveis; }
    virtual bool AbasVisiveis() const { return abas_; }
    // Grid headers and the tab icon labels, after a change of skin.
    virtual void AplicarTema(const QColor &corFixas, bool iconesAbas) {}
    virtual void Focar(Foco foco) {}
    // The page of this frame became, or stopped being, the main window's page.
    virtual void PaginaMostrada() {}
    virtual void PaginaEscondida() {}

    // Companies frame.
    virtual void MudarMes(int tag) {}
    // The period-lock boxes follow the logged-in user's supervisor right.
    virtual void SetDireitosSupervisor(bool supervisor) {}
    // Journal frame: the search for unbalanced documents.
    virtual void LocalizarErros() {}
    // Tables frame.
    virtual void SetPaginaNotebook(Notebook notebook, int pagina) {}
    virtual void EsconderModelos() {}
    // Login frame.
    virtual void SetAvisoLigadas(bool visivel) {}
    virtual void SetDataTrabalho(const QDateTime &data) {}
    virtual QString DataTrabalhoTexto() const { return QString(); }
    virtual void LimparUtilizador() {}

private:
    int tab_ = 0;
    bool abas_ = true;
};

// A frame whose tabs are the pages of one tab widget: tab n is its page n - 1.
class TFramePaginaAbas : public TFramePagina {
public:
    void SetTab(int tab) override
    {
        TFramePagina::SetTab(tab);
        if (abas_ && tab >= 1 && tab <= abas_->count())
            abas_->setCurrentIndex(tab - 1);
    }
    int Tab() const override { return abas_ ? abas_->currentIndex() + 1 : TFramePagina::Tab(); }
    void SetAbasVisiveis(bool visiveis) override
    {
        TFramePagina::SetAbasVisiveis(visiveis);
        if (abas_)
            abas_->tabBar()->setVisible(visiveis);
    }
    // Asked of the strip itself, so the answer holds while the page is not on screen.
    bool AbasVisiveis() const override { return abas_ ? !abas_->tabBar()->isHidden() : TFramePagina::AbasVisiveis(); }

protected:
    void SetAbas(QTabWidget *abas) { abas_ = abas; }

private:
    QTabWidget *abas_ = nullptr;
};
