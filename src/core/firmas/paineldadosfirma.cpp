/*
 * Builds the company-data form. Each line edit and combo is bound to a column of DM->tbFirmas.
 * With `notas`, two memos are also bound: the company's notes in tbFirmas and the year's notes in
 * tbFirCtr. Every change the user makes is relayed through the one `alterado` signal: typing in an
 * edit, activating a combo, or changing a memo while it has the focus. The owner therefore learns
 * of edits without knowing the fields. Pairs of short fields share one form row through the `par`
 * helper.
 */
#include "core/firmas/paineldadosfirma.h"

#include "core/data/tdm.h"
#include "platform/ui/datacombobox.h"
#include "platform/ui/dataedit.h"
#include "platform/ui/datalookupcombo.h"
#include "platform/ui/datamemo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

// Shown names, matched by position with CodigosTaxonomia: entry i here goes with entry i there, so
// both lists must keep the same order and length.
const QStringList TPainelDadosFirma::TiposTaxonomia{
    QStringLiteral("SNC Microentidades"), QStringLiteral("SNC Base"), QStringLiteral("Normas internacionais de contabilidade"),
    QStringLiteral("Outros referenciais contabilísticos")};
// Stored codes, one per shown name above; setItems pairs the two lists by index.
const QStringList TPainelDadosFirma::CodigosTaxonomia{QStringLiteral("M"), QStringLiteral("S"), QStringLiteral("N"),
                                                      QStringLiteral("O")};

TPainelDadosFirma::TPainelDadosFirma(bool notas, QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    form->setLabelAlignment(Qt::AlignRight);
    // Makes one bound line edit. textEdited fires only for the user's typing, not when the binding
    // loads a row, so moving between records does not raise `alterado`.
    auto edit = [this](const char *nome, const char *campo) {
        auto *e = new DataEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->bind(DM->tbFirmas, QLatin1String(campo));
        connect(e, &QLineEdit::textEdited, this, &TPainelDadosFirma::alterado);
        return e;
    };
    EditNome = edit("EditNome", "FirNome");
    EditMorada = edit("EditMorada", "FirMorada");
    EditLocal = edit("EditLocal", "FirLocal");
    EditCodPostal = edit("EditCodPostal", "FirCodPostal");
    EditContrib = edit("EditContrib", "FirContrib");
    EditContrib->setMaxLength(15);
    EditCRCde = edit("EditCRCde", "FirCrcLoc");
    EditCRCnum = edit("EditCRCnum", "FirCrcNum");
    EditContacto = edit("EditContacto", "FirContacto");
    EditTel = edit("EditTel", "FirTelefone");
    EditMovel = edit("EditMovel", "FirTelemovel");
    // The country list comes from tbTabPaises: PaisNome is shown and PaisSigla is stored into
    // FirPais.
    EditPais = new DataLookupCombo(this);
    EditPais->setObjectName(QStringLiteral("EditPais"));
    EditPais->setListSource(DM->tbTabPaises, QStringLiteral("PaisSigla"), QStringLiteral("PaisNome"), true);
    EditPais->bind(DM->tbFirmas, QStringLiteral("FirPais"));
    EditTaxoType = new DataComboBox(this);
    EditTaxoType->setObjectName(QStringLiteral("EditTaxoType"));
    EditTaxoType->setItems(TiposTaxonomia, CodigosTaxonomia);
    EditTaxoType->bind(DM->tbFirmas, QStringLiteral("FirTaxoType"));
    // QComboBox::activated is emitted only for the user's choice, so a combo following the current
    // record stays silent.
    for (QComboBox *c : {static_cast<QComboBox *>(EditPais), static_cast<QComboBox *>(EditTaxoType)})
        connect(c, QOverload<int>::of(&QComboBox::activated), this, &TPainelDadosFirma::alterado);
    // Tab follows the rows: the country sits under the locality, before the tax number.
    setTabOrder(EditCodPostal, EditPais);
    setTabOrder(EditPais, EditContrib);

    // Puts two fields on one row with a label between them; the first field gets twice the stretch
    // of the second, and the fixed vertical policy keeps the row one line high.
    auto par = [this](QWidget *a, const QString &rotulo, QWidget *b) {
        auto *w = new QWidget(this);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(a, 2);
        l->addWidget(new QLabel(rotulo, w));
        l->addWidget(b, 1);
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return w;
    };
    form->addRow(QStringLiteral("Nome"), EditNome);
    form->addRow(QStringLiteral("Morada"), EditMorada);
    form->addRow(QStringLiteral("Localidade"), par(EditLocal, QStringLiteral("Cód. Postal"), EditCodPostal));
    form->addRow(QStringLiteral("País"), EditPais);
    form->addRow(QStringLiteral("Contribuinte"), EditContrib);
    form->addRow(QStringLiteral("C.R.C. de"), par(EditCRCde, QStringLiteral("Nº"), EditCRCnum));
    form->addRow(QStringLiteral("Contacto"), EditContacto);
    form->addRow(QStringLiteral("Telefone"), par(EditTel, QStringLiteral("Telemóvel"), EditMovel));
    form->addRow(QStringLiteral("Taxonomia"), EditTaxoType);
    // Makes one bound memo. textChanged also fires when the binding loads text, hence the focus
    // test: only changes made while the user is in the memo count. Tab moves to the next field
    // instead of inserting a tab.
    auto memo = [this](const char *nome, TDataSet *ds, const char *campo) {
        auto *m = new DataMemo(this);
        m->setObjectName(QLatin1String(nome));
        m->bind(ds, QLatin1String(campo));
        m->setFixedHeight(60);
        m->setTabChangesFocus(true);
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] {
            if (m->hasFocus())
                emit alterado();
        });
        return m;
    };
    // Without `notas` both memo pointers stay nullptr, so code using them must test them first.
    if (notas) {
        EditMemoFirma = memo("EditMemoFirma", DM->tbFirmas, "FirComent");
        form->addRow(QStringLiteral("Notas da firma"), EditMemoFirma);
        EditMemoAno = memo("EditMemoAno", DM->tbFirCtr, "FComent");
        form->addRow(QStringLiteral("Notas do ano"), EditMemoAno);
    }
}
