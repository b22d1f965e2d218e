#pragma once
// The map-definition editors without their widgets: what each of the nine tables offers to edit,
// the check of its account lists against the general chart, the rules that open a line's lists,
// the colours of the list rows, and the check of the recapitulative settings.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One editor of the family: everything in which the nine differ.
struct DescritorEditorMapa {
    QString membro;         // "IvaMes": the handlers' and widgets' middle name
    QString tabela;         // "TabIvaMes"
    int separador = 0;      // main tab index of the tables page
    QString pagina;         // page inside the tab; empty when the tab holds only this editor
    QStringList chave;      // columns the list follows the table by
    QStringList colunasGrelha;
    QString colunaTotal;    // the line's kind ("BC_Total"); empty when rules do not use it
    QStringList listas;     // Tags 1 to 4
    QStringList rotulosListas;   // "Devedoras", "Credoras"... for Tags 1 to 4
    QStringList titulosGrupos;   // the captions over lists 1-2 and 3-4
    QStringList listasAnoAnterior; // Tags 5 to 8; empty when none
    QString colunaDiferente;       // "BC_Diferente_1"
    QList<int> botoesEscolher;     // 31 to 34
    bool caixaSubtrair = false;    // the supervisors' Tag-21 box over lists 3 and 4
    int encolherDetalhes = 0;      // pixels; 0: the details box is disabled
    QString janelaMapa;            // "FormMapaIvaMes", by the registry
    int tagImprimirTabela = 0;     // 0: none
};

const QList<DescritorEditorMapa> &DescritoresEditoresMapas();
const DescritorEditorMapa *DescritorEditorMapaDe(const QString &membro);

// A list's lines as stored: split at CR LF, LF or CR.
QStringList LinhasDaLista(const QString &lista);
// A list as stored: its lines joined by CR LF, whatever the editor typed.
QString ListaComCRLF(const QString &texto);

// Finds a code in the general chart; gives its description when found.
using ProcurarConta = std::function<bool(const QString &codigo, QString *descricao)>;

// The check of the lists (numero 1 to 4: that list alone; 0: all four in order). Lines are taken
// as typed, empty ones skipped. Returns "Contas não existentes :" and one missing code per line
// (CR LF, six blanks, the code), empty when every code exists; with `detalhes` and numero 0, the
// found codes padded to 8, a blank and their description.
QString VerificarContasListas(const QStringList &listas, int numero, const ProcurarConta &procurar,
                              QStringList *detalhes = nullptr);
// "Contas a somar - Devedoras": list i (0 to 3) as a message names it.
QString NomeDaLista(const DescritorEditorMapa &d, int i);
// A code twice in one list would count twice in the filed amount: the first such code, named
// with its list's caption ("Devedoras"...), or empty.
QString CodigoRepetido(const QStringList &listas, const QStringList &rotulos);

// What the current line allows, from its list row.
struct RegrasLinhaMapa {
    bool listas[4] = {true, true, true, true};
    bool escolher[4] = {true, true, true, true}; // picker buttons beside lists 1 to 4
    bool caixaAnoAnterior = false;   // "O ano anterior usa contas diferentes" visible
    bool listasAnoAnterior = false;  // the previous-year lists visible
};
// `valor` gives a column of the current list row (and of the table row for the previous-year
// flag) as text; booleans as "1"/"0".
RegrasLinhaMapa RegrasDaLinha(const DescritorEditorMapa &d, const std::function<QString(const QString &)> &valor);

struct EstiloLinhaMapa {
    bool negrito = false, italico = false;
    QColor texto;   // invalid: as the grid draws it
    QColor fundo;   // invalid: as the grid draws it
};
EstiloLinhaMapa EstiloDaLinha(const DescritorEditorMapa &d, const std::function<QString(const QString &)> &valor);

inline const QColor CorLinhaDestacada{248, 244, 240};
inline const QColor CorCodigoEmFalta{255, 0, 0};

// The journal list of the recapitulative settings as it will be stored: lines trimmed, blank
// ones dropped, CR LF between them. Refused (false, *erro naming the line) unless each is a whole
// number from 1 to 99.
bool NormalizarDiariosRecap(const QString &texto, QString *normalizado, QString *erro);
