/*
 * Builds the tab with the groups grid on the left and, on the right, the chosen group's lines, a
 * note on their colours, and the fields and button that post them. grupoMostrado_ holds the group
 * whose lines are shown, -1 before any; a change of record in the groups list rebuilds the lines
 * through MostrarGrupo only when the list's group differs from it. The post button follows the
 * confirmation box, and MostrarGrupo unticks that box, so every group shown needs a new
 * confirmation. Lancar takes contexto() with the typed number, journal and day, hands it to
 * LancarGrupo, and either moves the focus to the refused field or emits lancado.
 */
#include "bookkeeping/journal/abaautomatizados.h"

#include "bookkeeping/journal/escritadiario.h"
#include "core/firmas/seleccaofirma.h"
#include "platform/db/db.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/moneyedit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Grey text of a line that will not be posted; the next two mark a wrong account's own cell, and
// the last the amount of a line that does not settle.
const QColor CorInvalida(192, 192, 192);
const QColor CorContaErrada(128, 128, 128);
const QColor FundoContaErrada(255, 224, 248);
const QColor FundoValorAVerificar(255, 255, 0);

// The amount typed in the cell; painted as the grid paints its other cells.
class DelegadoValor : public QStyledItemDelegate {
public:
    // Parented to the grid, which it keeps so it can borrow the view's general delegate for
    // painting.
    explicit DelegadoValor(DataGrid *grelha) : QStyledItemDelegate(grelha), grelha_(grelha) {}

    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return new MoneyEdit(pai);
    }
    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        // The model keeps the amount under Qt::UserRole as the integer of Montante::unidades,
        // turned back into a Montante for the editor.
        static_cast<MoneyEdit *>(editor)->setValue(Montante::fromUnidades(i.data(Qt::UserRole).toLongLong()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &i) const override
    {
        auto *e = static_cast<MoneyEdit *>(editor);
        // value() is read after commit(); when it yields no amount the model keeps the one it had.
        e->commit();
        if (const std::optional<Montante> v = e->value())
            modelo->setData(i, QVariant::fromValue<qlonglong>(v->unidades()), Qt::UserRole);
    }
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        // Painting goes to the view's general delegate, so the amount cell looks like the other
        // cells and only its editor differs.
        grelha_->view()->itemDelegate()->paint(p, o, i);
    }

private:
    DataGrid *grelha_;
};

} // namespace

AbaAutomatizados::AbaAutomatizados(LancamentosAutomatizados &dados, QWidget *parent) : QWidget(parent), dados_(dados)
{
    auto *h = new QHBoxLayout(this);
    auto *esquerda = new QVBoxLayout;
    auto *titulo = new QLabel(QStringLiteral("  Grupos de lançamentos automatizados"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    esquerda->addWidget(titulo);
    GrelhaGrupos = new DataGrid(this);
    GrelhaGrupos->setObjectName(QStringLiteral("GrelhaGrupos"));
    // Code, description and company columns, read straight from the groups data set.
    GrelhaGrupos->setDataSet(&dados_.Grupos(), {TGridColumn::of(QStringLiteral("AT_Codigo"), QStringLiteral("Código"), {}, 7),
                                                TGridColumn::of(QStringLiteral("AT_Descricao"), QStringLiteral("Descrição"), {}, 32),
                                                TGridColumn::of(QStringLiteral("AT_SoFirmaX"), QStringLiteral("Firma"), QStringLiteral("000;;''"), 6)});
    esquerda->addWidget(GrelhaGrupos, 1);
    // Left and right columns share the width with stretch 2 to 3.
    h->addLayout(esquerda, 2);

    auto *direita = new QVBoxLayout;
    TituloLinhas = new QLabel(this);
    TituloLinhas->setObjectName(QStringLiteral("TituloLinhasGrupo"));
    TituloLinhas->setStyleSheet(QStringLiteral("font-weight: bold;"));
    direita->addWidget(TituloLinhas);
    direita->addWidget(criarLinhas(), 1);
    auto *explicacao = new QLabel(QStringLiteral("As contas a vermelho estão erradas e as suas linhas não serão lançadas. "
                                                 "Os valores a amarelo devem ser confirmados ou introduzidos manualmente."),
                                  this);
    explicacao->setWordWrap(true);
    direita->addWidget(explicacao);
    direita->addLayout(criarCampos());
    h->addLayout(direita, 3);

    // Without the group comparison, every record change within the same group would reload its
    // lines and untick the confirmation.
    connect(&dados_.Grupos(), &TDataSet::recordChanged, this, [this] {
        if (dados_.GrupoDaLista().first != grupoMostrado_)
            MostrarGrupo();
    });
    // The post button is enabled exactly while the confirmation is ticked.
    connect(Confirmar, &QCheckBox::toggled, BotaoLancar, &QPushButton::setEnabled);
    connect(BotaoLancar, &QPushButton::clicked, this, &AbaAutomatizados::Lancar);
    // Enter or a double click on a group moves on into its lines.
    const auto paraLinhas = [this] { GrelhaLinhas->view()->setFocus(); };
    connect(GrelhaGrupos, &DataGrid::rowDoubleClicked, this, paraLinhas);
    connect(GrelhaGrupos, &DataGrid::enterPressed, this, paraLinhas);
    connect(GrelhaLinhas, &DataGrid::rowDoubleClicked, this, [this] {
        // A double click on the value opens it for typing; elsewhere it moves on to the number.
        if (GrelhaLinhas->view()->currentIndex().column() != ModeloLancamentosAutomatizados::ColValor)
            Numero->setFocus();
    });
}

QWidget *AbaAutomatizados::criarLinhas()
{
    modelo_ = new ModeloLancamentosAutomatizados(dados_, this);
    GrelhaLinhas = new DataGrid(this);
    GrelhaLinhas->setObjectName(QStringLiteral("GrelhaLinhasGrupo"));
    GrelhaLinhas->setModel(modelo_);
    using C = ModeloLancamentosAutomatizados;
    // Widths are given in characters per column.
    for (auto [coluna, largura] : {std::pair{C::ColContaD, 14}, {C::ColContaC, 14}, {C::ColDescricao, 30}, {C::ColSaldar, 7}, {C::ColValor, 14}})
        GrelhaLinhas->setColumnWidthChars(coluna, largura);
    GrelhaLinhas->view()->setItemDelegateForColumn(C::ColValor, new DelegadoValor(GrelhaLinhas));
    // A whole line is greyed and italic when it will not post well: either account invalid, a
    // settling line whose amount is zero, or a negative amount.
    GrelhaLinhas->setRowStyler([this](int row, DataGridStyle &s) {
        const auto &linhas = dados_.Linhas();
        // Rows outside the lines list get no style.
        if (row < 0 || row >= linhas.size())
            return;
        const LinhaAutomatizada &l = linhas.at(row);
        if (!l.validoD || !l.validoC || (l.saldar && l.valor.isZero()) || l.valor < Montante()) {
            QFont f = font();
            f.setItalic(true);
            s.font = f;
            s.foreground = CorInvalida;
        }
    });
    GrelhaLinhas->setCellStyler([this](int row, int column, DataGridStyle &s) {
        const auto &linhas = dados_.Linhas();
        if (row < 0 || row >= linhas.size())
            return;
        const LinhaAutomatizada &l = linhas.at(row);
        // A wrong account colours only its own cell; otherwise the amount cell of a line that does
        // not settle is yellow, since its amount must be typed or confirmed.
        if ((column == C::ColContaD && !l.validoD) || (column == C::ColContaC && !l.validoC)) {
            s.foreground = CorContaErrada;
            s.background = FundoContaErrada;
        } else if (column == C::ColValor && !l.saldar) {
            s.background = FundoValorAVerificar;
        }
    });
    return GrelhaLinhas;
}

QLayout *AbaAutomatizados::criarCampos()
{
    auto *campos = new QGridLayout;
    Numero = new QSpinBox(this);
    Numero->setObjectName(QStringLiteral("NumeroGrupo"));
    Numero->setRange(0, 999999999);
    Numero->setMinimumWidth(110);
    Diario = new QComboBox(this);
    Diario->setObjectName(QStringLiteral("DiarioGrupo"));
    Diario->setMinimumContentsLength(22);
    Dia = new QSpinBox(this);
    Dia->setObjectName(QStringLiteral("DiaGrupo"));
    Dia->setRange(1, 31);
    // 31 until Repor sets the selection's last day.
    Dia->setValue(31);
    Confirmar = new QCheckBox(QStringLiteral("&Marque para confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("ConfirmarGrupo"));
    BotaoLancar = new QPushButton(QStringLiteral("&Efectuar lançamentos"), this);
    BotaoLancar->setObjectName(QStringLiteral("LancarGrupo"));
    // Stays off until the confirmation box is ticked.
    BotaoLancar->setEnabled(false);
    campos->addWidget(new QLabel(QStringLiteral("Nº Interno"), this), 0, 0);
    campos->addWidget(Numero, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("Diário"), this), 0, 1);
    campos->addWidget(Diario, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("Dia"), this), 0, 2);
    campos->addWidget(Dia, 1, 2);
    // The confirmation below the fields: in one row the tab would not fit beside the side panel
    // on a 1024-pixel screen.
    campos->addWidget(Confirmar, 2, 0, 1, 2);
    campos->addWidget(BotaoLancar, 2, 2, 1, 2, Qt::AlignRight);
    // The empty stretching column keeps the fields to the left and lets the button, spanning
    // columns 2 and 3, sit at the right.
    campos->setColumnStretch(3, 1);
    return campos;
}

void AbaAutomatizados::Repor(const TEfeitosSeleccao &ef)
{
    // Each journal is listed by its description with its code as item data; an empty list leaves
    // index -1.
    Diario->clear();
    for (const auto &[codigo, descricao] : ef.diarios)
        Diario->addItem(descricao, codigo);
    Diario->setCurrentIndex(Diario->count() ? 0 : -1);
    // The spin box keeps the day within 1 to 31 whatever diaMaximo holds.
    Dia->setValue(ef.diaMaximo);
}

void AbaAutomatizados::AbrirGrupos()
{
    // When AbrirGrupos returns false the lines stay as they are; grupoMostrado_ tells it which
    // group to stay on.
    if (!dados_.AbrirGrupos(contexto().firma, grupoMostrado_))
        return;
    // Another company or period: the same group gives other amounts.
    MostrarGrupo();
}

// Any rebuild drops a confirmation given to the lines before it.
void AbaAutomatizados::MostrarGrupo()
{
    BotaoLancar->setEnabled(false);
    Confirmar->setChecked(false);
    const auto [grupo, descricao] = dados_.GrupoDaLista();
    grupoMostrado_ = grupo;
    // A group of 0 means no group is chosen: the title and the lines are cleared.
    if (grupo) {
        TituloLinhas->setText(QStringLiteral("  Detalhes do lançamento Nº %1  ::  %2  ::").arg(grupo).arg(descricao));
        // The lines are loaded for the period given by contexto().
        dados_.Carregar(grupo, contexto().mes);
    } else {
        TituloLinhas->clear();
        dados_.Limpar();
    }
    modelo_->Recarregar();
}

void AbaAutomatizados::Lancar()
{
    LancamentosAutomatizados::Pedido p = contexto();
    p.dia = Dia->value();
    // With no journal in the list, 0 is sent.
    p.diario = Diario->currentIndex() >= 0 ? Diario->currentData().toInt() : 0;
    p.nint = Numero->value();
    using R = LancamentosAutomatizados::Recusa;
    // A refusal about the number, journal or day puts the focus on that field and selects its text
    // for retyping; any other refusal leaves the tab as it is.
    switch (LancarGrupo(dados_, p).recusa) {
    case R::SemNumero:
    case R::NumeroUsado:
        Numero->setFocus();
        Numero->selectAll();
        return;
    case R::SemDiario:
        Diario->setFocus();
        return;
    case R::DiaInvalido:
        Dia->setFocus();
        Dia->selectAll();
        return;
    case R::Nenhuma:
        emit lancado(p.mes, p.nint);
        return;
    default:
        return;
    }
}

// Resetting grupoMostrado_ to -1 makes the next record change rebuild whatever group the list is
// on.
void AbaAutomatizados::Limpar()
{
    dados_.Limpar();
    modelo_->Recarregar();
    grupoMostrado_ = -1;
}
