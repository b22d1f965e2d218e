#pragma once
// Posting a stored group of line pairs (Tab_AutoTit / Tab_AutoDet) as one document of the current
// period: the group's lines loaded with the amounts to post (the stored value, or the balance that
// settles the origin account), shown and edited through a table model, then posted in one run.
//
// A run is one transaction; each pair is a savepoint inside it, so a pair the engine refuses goes
// back alone while the others stay, and anything raised on the way leaves nothing of the run.
#include "bookkeeping/posting/linha_lancamento.h"
#include "core/app/resultado.h"
#include "platform/sys/montante.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class SessaoFirma;
class TDatabase;
class TQuery;

struct LinhaAutomatizada {
    int codigo = 0;
    QString contaD;        // origin
    QString contaC;        // destination
    bool saldar = false;   // the amount settles the origin account
    bool semReflexoes = false;
    QString descricao;
    Montante valor;
    bool debito = true;    // side of the origin line
    bool validoD = false;  // a movement account of the general chart
    bool validoC = false;
    // A negative amount would post the pair backwards: it is not usable either.
    bool utilizavel() const { return validoD && validoC && valor > Montante(); }
};

class LancamentosAutomatizados {
public:
    // `sessao` remembers whether the user agreed to change a carried year.
    LancamentosAutomatizados(TDatabase &firma, TDatabase &comum, SessaoFirma &sessao, int maxIntermedias);
    ~LancamentosAutomatizados();

    int maxIntermedias;
    TDatabase &Firma() { return firma_; }
    SessaoFirma &Sessao() { return sessao_; }

    // The list of groups company `firma` may post (every company's and its own, by code), resting
    // on `grupo` when it is there; false, the list as it was, while the common database is closed.
    bool AbrirGrupos(int firma, int grupo);
    TQuery &Grupos() { return *grupos_; }
    // The code and description of the list's current group; code 0 when there is none.
    std::pair<int, QString> GrupoDaLista() const;

    // The lines of the group, settling amounts taken over periods 0..mes, in origin-account order
    // (the stored order among equal accounts); none while the company-year is closed. Whatever
    // was typed before is lost.
    void Carregar(int grupo, int mes);
    void Limpar();
    int Grupo() const { return grupo_; }
    QList<LinhaAutomatizada> &Linhas() { return linhas_; }
    const QList<LinhaAutomatizada> &Linhas() const { return linhas_; }
    bool TodasUtilizaveis() const;

    struct Pedido {
        int firma = 0;
        int ano = 0;
        int mes = 0;
        int dia = 0;
        int diario = 0;
        qint64 nint = 0;
        QDate dataLancamento;
        bool bloqueado = false;   // the lock as the screen knows it; the stored one is read too
    };
    // FicheiroBloqueado: another workstation holds the file; nothing was written and the run may
    // be tried again.
    enum class Recusa { Nenhuma, PeriodoBloqueado, SemNumero, SemDiario, DiaInvalido, NumeroUsado, Desistiu, FicheiroBloqueado, Erro };
    struct Resultado {
        Recusa recusa = Recusa::Nenhuma;
        int lancadas = 0;
        int ignoradas = 0;
        bool documentoCerto = true;
        QString aviso;          // what a refusal tells the user
        QStringList recusados;  // what each pair the engine sent back tells the user
        QString Resumo() const; // the run's summary: lines posted and lines left out
    };
    // The run's questions, asked before anything is written; one not given counts as a no.
    struct Perguntas {
        std::function<bool(const QString &aviso)> linhasInutilizaveis;   // some lines will be left out
        std::function<bool(int anoSeguinte)> anoTransportado;            // the year's balances were carried
    };
    // Posts the usable lines under the request's number; a refusal writes nothing (the journal
    // and day checks also sound, as the typed line's do).
    Resultado Lancar(const Pedido &pedido, const Perguntas &perguntas);

    // The error sound of the refused journal or day.
    std::function<void()> somErro;

private:
    bool periodoBloqueado(const Pedido &p);
    bool numeroUsado(int mes, qint64 nint);
    // One line of a pair as the run writes it: the account's reflections unless the pair has none.
    LinhaLancamento linhaDe(const Pedido &p, const LinhaAutomatizada &l, const QString &conta, bool debito);

    TDatabase &firma_;
    TDatabase &comum_;
    SessaoFirma &sessao_;
    std::unique_ptr<TQuery> grupos_;
    int grupo_ = 0;
    QList<LinhaAutomatizada> linhas_;
};

// The lines as the grid shows them: origin, destination, description, settles, value; the value
// is the only column typed in.
class ModeloLancamentosAutomatizados : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { ColContaD, ColContaC, ColDescricao, ColSaldar, ColValor, NumColunas };

    explicit ModeloLancamentosAutomatizados(LancamentosAutomatizados &dados, QObject *parent = nullptr);
    // After the lines were loaded again.
    void Recarregar();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The value column takes the amount's units (UserRole) or its text as typed (EditRole).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    LancamentosAutomatizados &dados_;
};
