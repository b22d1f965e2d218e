#pragma once
// The journal page's tab of automated-entry groups: the groups the company may post, the lines of
// the chosen one with the amounts to post (LancamentosAutomatizados), and the number, journal and
// day they are posted under.
#include "bookkeeping/journal/lancamentosautomatizados.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
struct TEfeitosSeleccao;

class AbaAutomatizados : public QWidget {
    Q_OBJECT
public:
    // `dados` outlives the tab: its grids read the groups and lines it holds.
    AbaAutomatizados(LancamentosAutomatizados &dados, QWidget *parent = nullptr);

    DataGrid *GrelhaGrupos;
    QLabel *TituloLinhas;
    DataGrid *GrelhaLinhas;
    QSpinBox *Numero;
    QComboBox *Diario;
    QSpinBox *Dia;
    QCheckBox *Confirmar;
    QPushButton *BotaoLancar;

    // The company, year, period, date of posting and lock the groups are posted in.
    std::function<LancamentosAutomatizados::Pedido()> contexto = [] { return LancamentosAutomatizados::Pedido(); };

    // The journals and the last day of a company selection.
    void Repor(const TEfeitosSeleccao &efeitos);
    // The list read again, on the group it was on: the settling amounts are the balances of now.
    void AbrirGrupos();
    // The lines of the list's group, built again.
    void MostrarGrupo();
    // Posts the lines under the number, journal and day typed; a refusal puts the focus where
    // it was.
    void Lancar();
    // The lines forgotten.
    void Limpar();

signals:
    // The group was posted as document `nint` of period `mes`.
    void lancado(int mes, qint64 nint);

private:
    QWidget *criarLinhas();
    QLayout *criarCampos();

    LancamentosAutomatizados &dados_;
    ModeloLancamentosAutomatizados *modelo_ = nullptr;
    int grupoMostrado_ = -1;
};
