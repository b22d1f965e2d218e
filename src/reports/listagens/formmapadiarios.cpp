/*
 * Builds the journals listing window and moves its state between the widgets and a TOpcoesDiario.
 * Each showing refills the journal list from the journal table and sets the date range to the
 * current period. The quick date choices fill the four date fields and then clear themselves.
 * Printing reads the options, builds the request with PedidoDiario and runs it. Closing runs the
 * base close first, then resets the chart and the account range.
 */
#include "reports/listagens/formmapadiarios.h"

#include "core/app/janelas.h"
#include "core/app/periodos.h"
#include "core/app/sounds.h"
#include "core/data/sessaofirma.h"
#include "core/data/tdm.h"
#include "platform/db/db.h"
#include "platform/ui/radiomenu.h"
#include "reports/kit/mapaskit.h"
#include "reports/listagens/janelaslistagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A number field with an object name and a fixed range. The month fields use 0 to 14, so they take
// the same periods as periodoCorrente.
QSpinBox *campoNumero(QWidget *pai, const char *nome, int minimo, int maximo)
{
    auto *s = new QSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(minimo, maximo);
    return s;
}

// Clamps the session's period to 0..14. For example, 15 becomes 14 and -1 becomes 0.
int periodoCorrente(QWidget *janela) { return qBound(0, Janelas::De(janela).Sessao().Mes(), 14); }

} // namespace

TFormMapaDiarios::TFormMapaDiarios(QWidget *parent)
    : TFormListagem("FormMapaDiarios", QStringLiteral("Diários de Movimentos"), QStringLiteral("Mapas_Diarios"), parent)
    , RadioGroupPlano(GrupoOpcoes(this, "RadioGroupPlano", QStringLiteral(" Plano de Contas "),
                                  {QStringLiteral("Contabilidade &Geral"), QStringLiteral("Contabilidade &Analítica"),
                                   QStringLiteral("Centros de &Custo")}))
    , RadioGroupOrdem(GrupoOpcoes(this, "RadioGroupOrdem", QStringLiteral(" Ordenar por "),
                                  {QStringLiteral("&Número da Conta"), QStringLiteral("Data do &Lançamento"),
                                   QStringLiteral("Número In&terno")}))
    , ComboBoxDiario(new QComboBox(this))
    , SpinEditDiaIni(campoNumero(this, "SpinEditDiaIni", 1, 31))
    , SpinEditMesIni(campoNumero(this, "SpinEditMesIni", 0, 14))
    , SpinEditDiaFim(campoNumero(this, "SpinEditDiaFim", 1, 31))
    , SpinEditMesFim(campoNumero(this, "SpinEditMesFim", 0, 14))
    , RadioGroupSeleccao(GrupoOpcoes(this, "RadioGroupSeleccao", QStringLiteral(" Selecção rápida da data "),
                                     {QStringLiteral("Mês corrente"), QStringLiteral("Ano completo")}))
    , EditContaIni(CampoConta(this, "EditContaIni"))
    , EditContaFim(CampoConta(this, "EditContaFim"))
    , EditNintIni(CampoNumeroInterno(this, "EditNintIni"))
    , EditNintFim(CampoNumeroInterno(this, "EditNintFim"))
    , CheckBoxEndlessPage(new QCheckBox(QStringLiteral("Página infinita - Tudo numa página"), this))
{
    ComboBoxDiario->setObjectName(QStringLiteral("ComboBoxDiario"));
    CheckBoxEndlessPage->setObjectName(QStringLiteral("CheckBoxEndlessPage"));
    // GrupoOpcoes selects item 0, so the choice is cleared here. The quick selection then starts
    // with nothing picked and acts only as a one-shot action.
    RadioGroupSeleccao->clearChoice();
    CopiarAoEntrar(EditContaIni, EditContaFim);
    CopiarAoEntrar(EditNintIni, EditNintFim);

    auto *diario = new QGroupBox(QStringLiteral(" Diário para o Mapa "), this);
    (new QVBoxLayout(diario))->addWidget(ComboBoxDiario);
    auto *datas = new QGroupBox(QStringLiteral(" Datas "), this);
    auto *gd = new QGridLayout(datas);
    gd->addWidget(new QLabel(QStringLiteral("Da data"), datas), 0, 0);
    gd->addWidget(SpinEditDiaIni, 0, 1);
    gd->addWidget(SpinEditMesIni, 0, 2);
    gd->addWidget(new QLabel(QStringLiteral("até à data"), datas), 1, 0);
    gd->addWidget(SpinEditDiaFim, 1, 1);
    gd->addWidget(SpinEditMesFim, 1, 2);
    auto *contas = new QGroupBox(QStringLiteral(" Contas e números internos "), this);
    auto *fc = new QFormLayout(contas);
    fc->addRow(QStringLiteral("Da conta"), EditContaIni);
    fc->addRow(QStringLiteral("até à conta"), EditContaFim);
    fc->addRow(QStringLiteral("Do Nº Interno"), EditNintIni);
    fc->addRow(QStringLiteral("até ao número"), EditNintFim);

    auto *grelha = new QGridLayout;
    grelha->addWidget(RadioGroupPlano, 0, 0);
    grelha->addWidget(RadioGroupOrdem, 0, 1);
    grelha->addWidget(diario, 1, 0, 1, 2);
    grelha->addWidget(datas, 2, 0);
    grelha->addWidget(RadioGroupSeleccao, 2, 1);
    grelha->addWidget(contas, 3, 0, 1, 2);
    grelha->addWidget(CheckBoxEndlessPage, 4, 0, 1, 2);

    montar(grelha);
    connect(RadioGroupSeleccao, &RadioMenu::chosen, this, &TFormMapaDiarios::RadioGroupSeleccaoClick);
    // Gives the window the same starting state that FormClose restores.
    repor();
}

void TFormMapaDiarios::repor()
{
    RadioGroupPlano->setItemIndex(0);
    EditContaIni->clear();
    EditContaFim->clear();
    // AnoCompleto is dropped after each showing, so a caller must set it again before every
    // showing that should open on "Ano completo".
    AnoCompleto = false;
}

void TFormMapaDiarios::FormShow()
{
    PrepararJanelaListagem(this);
    RadioGroupOrdem->setItemIndex(0);
    ComboBoxDiario->clear();
    // Item 0 carries data 0 and stands for every journal. Opcoes maps index 0 to journal 0.
    ComboBoxDiario->addItem(QStringLiteral("GERAL (Todos)"), 0);
    if (DM && DM->tbTabDia->active()) {
        TTable *t = DM->tbTabDia;
        // Saves the table's current row, because the loop below moves the cursor. The row is
        // restored only when the saved id is non-zero.
        const int64_t onde = t->rowId();
        for (t->first(); !t->eof(); t->next())
            ComboBoxDiario->addItem(t->fieldByName(QStringLiteral("DiaDes")).asString(),
                                    t->fieldByName(QStringLiteral("DiaCod")).asInteger());
        if (onde)
            t->gotoRowId(onde);
    }
    ComboBoxDiario->setCurrentIndex(0);
    const int mes = periodoCorrente(this);
    SpinEditDiaIni->setValue(1);
    SpinEditMesIni->setValue(mes);
    // The end date is the last day of the same period. A session in period 2 gives a range from
    // day 1 of month 2 to UltimoDiaPeriodo(2).
    SpinEditDiaFim->setValue(UltimoDiaPeriodo(mes));
    SpinEditMesFim->setValue(mes);
    EditNintIni->clear();
    EditNintFim->clear();
    RadioGroupSeleccao->clearChoice();
    // Picking "Ano completo" here happens only after the clear above, so it is the only
    // pre-selected choice.
    if (AnoCompleto)
        RadioGroupSeleccao->setItemIndex(1);
    ComboBoxDiario->setFocus();
}

void TFormMapaDiarios::RadioGroupSeleccaoClick(int item)
{
    // A negative item means no choice is picked, so the date fields are left as they are.
    if (item < 0)
        return;
    // The dates are worked out from the chosen item and the clamped current period.
    const TDatasDiario d = SeleccaoRapidaDiario(item, periodoCorrente(this));
    SpinEditDiaIni->setValue(d.diaIni);
    SpinEditMesIni->setValue(d.mesIni);
    SpinEditDiaFim->setValue(d.diaFim);
    SpinEditMesFim->setValue(d.mesFim);
    BeepAviso();
    // Clears the choice so that the same option can be picked again; focus moves on to printing.
    RadioGroupSeleccao->clearChoice();
    BtnImprimir->setFocus();
}

TOpcoesDiario TFormMapaDiarios::Opcoes() const
{
    TOpcoesDiario o;
    o.plano = RadioGroupPlano->itemIndex();
    o.ordem = RadioGroupOrdem->itemIndex();
    o.diario = ComboBoxDiario->currentIndex() > 0 ? ComboBoxDiario->currentData().toInt() : 0;
    o.diarioNome = ComboBoxDiario->currentText();
    o.diaIni = SpinEditDiaIni->value();
    o.mesIni = SpinEditMesIni->value();
    o.diaFim = SpinEditDiaFim->value();
    o.mesFim = SpinEditMesFim->value();
    o.contaIni = EditContaIni->text();
    o.contaFim = EditContaFim->text();
    // The internal-number range is read as digits, so an empty field gives 0.
    o.nintIni = NumeroInterno(EditNintIni);
    o.nintFim = NumeroInterno(EditNintFim);
    o.paginaInfinita = CheckBoxEndlessPage->isChecked();
    o.ano = Sessao().Ano();
    return o;
}

void TFormMapaDiarios::BtnImprimirClick()
{
    Imprimir(PedidoDiario(Opcoes()));
    // Focus goes back to the first account so that another range can be entered.
    EditContaIni->setFocus();
}

void TFormMapaDiarios::FormClose()
{
    // The base close runs first, so the query is closed before the options are reset.
    TFormListagem::FormClose();
    repor();
}
