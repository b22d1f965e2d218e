#pragma once
// The company's fields bound to DM->tbFirmas, and the year's notes bound to DM->tbFirCtr: the
// data tab of the companies page and the details of the creation window show the same panel.
#include <QWidget>

class DataComboBox;
class DataEdit;
class DataLookupCombo;
class DataMemo;

class TPainelDadosFirma : public QWidget {
    Q_OBJECT
public:
    // `notas`: the company's and the year's notes too (the data tab; a year being created has
    // no row to bind them to yet).
    explicit TPainelDadosFirma(bool notas, QWidget *parent = nullptr);

    // The four taxonomy types, as shown and as stored.
    static const QStringList TiposTaxonomia;
    static const QStringList CodigosTaxonomia;

    DataEdit *EditNome, *EditMorada, *EditLocal, *EditContrib, *EditCRCde, *EditCRCnum, *EditCodPostal, *EditContacto,
        *EditTel, *EditMovel;
    DataLookupCombo *EditPais;
    DataComboBox *EditTaxoType;
    DataMemo *EditMemoFirma = nullptr;
    DataMemo *EditMemoAno = nullptr;

signals:
    // Any field changed by the user.
    void alterado();
};
