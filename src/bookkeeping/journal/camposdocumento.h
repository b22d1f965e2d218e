#pragma once
// The twelve fields of a journal line, as the journal page's entry panel and the amend dialog both
// lay them out: same names, tags, limits and grid. Both bind them to the line their
// EntradaLancamentos types; the field with the focus is highlighted.
#include "bookkeeping/journal/entradalancamentos.h"

#include <QList>

#include <functional>

class DateEdit;
class MoneyEdit;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QObject;
class QWidget;

struct CamposDocumento {
    QSpinBox *EditDat = nullptr;
    QLabel *LabelDataLanca = nullptr;
    QSpinBox *EditInt = nullptr;
    QComboBox *EditDia = nullptr;
    QLineEdit *EditGer = nullptr;
    MoneyEdit *EditVal = nullptr;
    QLineEdit *EditDes = nullptr;
    QLineEdit *EditAna = nullptr;
    QLineEdit *EditCus = nullptr;
    QComboBox *EditDC = nullptr;
    DateEdit *EditDocData = nullptr;
    QLineEdit *EditDocContrib = nullptr;
    QLineEdit *EditDocPais = nullptr;
    QGridLayout *grelha = nullptr;   // rows 0-3 hold the fields; a caller may add below
    QWidget *painel = nullptr;       // the widget that holds them

    // The field `o` is (or is inside); Nenhum outside the fields.
    EntradaLancamentos::Campo campoDe(QObject *o) const;
    // Binds the fields to `linha` once: what the user types goes into it at once, and `editado`
    // then hears which field it was. `linha` outlives the fields.
    void ligar(LinhaEmEdicao &linha, const std::function<void(EntradaLancamentos::Campo)> &editado = {}) const;
    // The fields that show another value than `linha` take its value, unannounced; what a field
    // cannot hold (a day past the period's last, a journal not in the list) comes back as it took it.
    void mostrar(LinhaEmEdicao &linha) const;
    // Focus where the entry asks, its text selected or the cursor at its end.
    void focar(const EntradaLancamentos &e) const;

    // The typing orders. The panel's asks for the document's tax number and country right after
    // the account (a customer's or supplier's fills them); amending, the line's own fields come
    // first and the document's after the debit/credit.
    enum class Ordem { Painel, Emenda };
    QList<QWidget *> ordem(Ordem qual) const;
    // The fields in the typing order, then `depois`, chained by Tab.
    void ordenarTab(Ordem qual, const QList<QWidget *> &depois = {}) const;
};

// The fields in `pai`; `botao` runs the look-up button of the field with that tag (4, 6, 7, 8).
CamposDocumento CriarCamposDocumento(QWidget *pai, const std::function<void(int tag)> &botao);
