#pragma once
// What the journal page shows of the grid's current line and of its document: the descriptions of
// the line's accounts, its journal and date, the document's date and tax number, and the
// document's balance (SaldoDocumento, the one the posting and the document check read). Worked
// out again as the grid moves, while the page is on screen.
#include "platform/sys/montante.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class SessaoFirma;

class TDatabase;
class TTable;

struct InformacaoDocumento {
    QString descGeral, descAnalitica, descCusto;
    QString documento;   // "---", or the date with country and tax number
    QString diario;      // DiaDes
    QString data;        // "Data: dd/mm/yyyy"
    QString totais;      // "Em " + the date, set with the balance
    bool documentoMudou = false;  // the balance was read for another date than before
    Montante totDebitos, totCreditos, porLancar;
    bool desequilibrado = false;  // PorLancar, in cents, is not zero: red labels
    QString erro;        // why the document is wrong (marked or not yet), empty when it is right
};

class DocumentoCorrente : public QObject {
    Q_OBJECT
public:
    // `movimentos`: the journal grid's cursor over PLA_MOV of `firma`; `comum` holds the journals;
    // the dates are of the year of `sessao`.
    DocumentoCorrente(TTable &movimentos, TDatabase &firma, TDatabase &comum, const SessaoFirma &sessao,
                      QObject *parent = nullptr);

    // Whether the page is on screen: the grid's moves are followed only then.
    std::function<bool()> paginaVisivel = [] { return false; };

    const InformacaoDocumento &Informacao() const { return info_; }
    // The line's part, and the balance when the line is of another document than the one shown
    // (not while the grid's controls are off).
    void ActualizarLinha();
    // The document's balance and dates, read again.
    void ActualizarDocumento();
    // No balance shown: the next line reads it again (the page was shown or left).
    void Esquecer() { documento_.reset(); }

signals:
    void mudou(const InformacaoDocumento &info);

private:
    void diarioEData();
    void dataDocumento();

    TTable &mov_;
    TDatabase &firma_;
    TDatabase &comum_;
    const SessaoFirma &sessao_;
    InformacaoDocumento info_;
    std::optional<std::pair<int, qint64>> documento_;   // period and number of the balance shown
};
