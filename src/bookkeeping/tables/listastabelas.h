#pragma once
// The lists of the tables page's first three tabs, each followed by its table of the data module:
// entry types, journals, automated-entry groups and the lines of the group the groups list
// stands on, with the caption over those lines.
#include <QObject>
#include <QString>

class ListaEspelhada;
class TQuery;

class ListasTabelas : public QObject {
    Q_OBJECT
public:
    explicit ListasTabelas(QObject *parent = nullptr);

    TQuery *TiposMovimento() const;   // Tab_Lanca
    TQuery *Diarios() const;          // Tab_Diarios
    TQuery *Grupos() const;           // Tab_AutoTit
    TQuery *LinhasGrupo() const;      // Tab_AutoDet of the group the groups list stands on
    // The code of the group the groups list stands on; 0 when it stands on none.
    int GrupoActual() const;
    // "  Detalhes do lançamento Nº 1  ::  Rendas  ::"; empty until the groups list stands on one.
    const QString &CabecalhoLinhas() const { return cabecalho_; }

signals:
    void cabecalhoLinhasMudou(const QString &texto);

private:
    void grupoMudou();

    ListaEspelhada *tipos_, *diarios_, *grupos_, *linhas_;
    QString cabecalho_;
};
