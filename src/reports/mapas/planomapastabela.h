#pragma once
// The general chart of a company-year file as the map evaluation walks it: a PLA_GER cursor in
// code order (tbSelPlaGer, tbNovoPlaGer). The walk moves the cursor itself.
#include "reports/mapas/getvalores.h"

#include <array>

class TField;
class TTable;

class PlanoMapasTabela : public PlanoMapas {
public:
    // `tabela` is open, on PLA_GER, ordered by PlaCon.
    explicit PlanoMapasTabela(TTable &tabela);

    bool findKey(const QString &conta) override;
    bool next() override;
    QString conta() const override;
    QString tipo() const override;
    Montante debito(int periodo) const override;
    Montante credito(int periodo) const override;

private:
    static constexpr int Periodos = 16;
    TTable &tabela_;
    TField *conta_;
    TField *tipo_;
    std::array<TField *, Periodos> deb_{};
    std::array<TField *, Periodos> cre_{};
};
