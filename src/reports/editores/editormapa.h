#pragma once
// The editor of one map-definition table, shaped by its descriptor: the read-only list of the
// table's lines, the line's account lists as data-aware memos, the check of the codes against the
// open company's general chart, the statement and the table print. Saving checks first (a code
// twice in one list is refused), posts once inside a transaction and then names the codes the
// chart lacks. Moving the list while a line is being edited saves it as "&Gravar" does.
#include "reports/editores/editoresmapas.h"
#include "reports/kit/mapaskit.h"

#include <QWidget>

#include <functional>

class DataGrid;
class DataLabel;
class DataMemo;
class DataCheckBox;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TQuery;
class TTable;

// Posts the table's row inside one transaction; a refused post (a locked file, asked through the
// data module's handler) keeps the row in edit with what was typed in `colunas`.
bool PostarNaTransaccao(TTable &tabela, const QStringList &colunas, QWidget *dono);

// The general-chart picker the editors add codes with: shown for the editor `quem` on `codigo`
// (the caret's line, or empty), any kind of account, it returns the text it closed with (`codigo`
// when nothing was chosen). The picker is the journal's, a layer above, so the program installs
// it; with none installed the buttons do nothing.
inline std::function<QString(QWidget *quem, const QString &codigo)> EscolherContaParaMapa;

// The handlers of each member keep their own names; they all act on the editor they are called on.
#define CALV_EDITOR_MAPA_HANDLERS(M)                                                                \
    void M##BtnClick(int tag) { BtnClick(tag); }                                                   \
    void M##ContasChange(int lista) { ContasChange(lista); }                                       \
    QString VerificarContas##M(int numero) { return VerificarContas(numero); }

class TEditorMapa : public QWidget {
    Q_OBJECT
public:
    TEditorMapa(const DescritorEditorMapa &descritor, QWidget *parent = nullptr);

    const DescritorEditorMapa &Descritor() const { return d_; }
    TTable *Tabela() const { return tabela_; }
    TQuery *Lista() const { return lista_; }

    DataGrid *Grelha;                  // object name: Grelha + member
    DataLabel *LabelDescritivo;
    QLabel *LabelCodigo;
    DataMemo *Memos[4];                // Tags 1 to 4
    DataMemo *MemosAnoAnterior[4];     // Tags 5 to 8; null when the table has none
    QPushButton *BotoesEscolher[4];    // Tags 31 to 34 (null where the member has none)
    QPushButton *btnGravar, *btnCancelar, *btnEmendar, *btnImprimirMapa;
    QPushButton *btnImprimirTabela;    // null when the table is not printed
    QPushButton *btnAjuda;             // the page's help, answered by its frame
    QCheckBox *CheckBoxDetalhes;       // Tag 11
    QCheckBox *CheckBoxSubtrair;       // Tag 21, VAT editors only
    DataCheckBox *CheckBoxDiferente;   // Tag 111, with the previous-year lists only
    QWidget *PainelDetalhes;
    QPlainTextEdit *TextoDetalhes;     // object name: TextoDetalhes + member
    QWidget *PainelAnoAnterior;
    QTabWidget *PaginasAno;            // "Ano" and "Ano - 1", with the previous-year lists only

    // The buttons and boxes by Tag (1 "&Gravar" ... 401 "Imprimir Tabela").
    void BtnClick(int tag);
    // A list memo changed (lista 1 to 8).
    void ContasChange(int lista);
    // The text of the check ("Contas não existentes :" ...), empty when every code exists.
    QString VerificarContas(int numero);
    // "&Gravar": false when the line stays in edit (a doubled code, a refused post).
    bool Gravar();
    // The line's rules after the list moved.
    void AplicarRegras();
    // How the list draws its row `linha`.
    EstiloLinhaMapa EstiloLinha(int linha) const;

    CALV_EDITOR_MAPA_HANDLERS(IvaMes)
    CALV_EDITOR_MAPA_HANDLERS(IvaAno)
    CALV_EDITOR_MAPA_HANDLERS(BalCon)
    CALV_EDITOR_MAPA_HANDLERS(Fluxos)
    CALV_EDITOR_MAPA_HANDLERS(DemFun)
    CALV_EDITOR_MAPA_HANDLERS(DemNat)
    CALV_EDITOR_MAPA_HANDLERS(BalA04)
    CALV_EDITOR_MAPA_HANDLERS(DemA03)
    CALV_EDITOR_MAPA_HANDLERS(DemI05)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    QWidget *criarGrupo(int primeira, const QString &titulo, DataMemo **memos, bool anoAnterior);
    void criarBotoes(QWidget *pai, class QVBoxLayout *coluna);
    void ligar();
    bool activo() const;
    bool emEdicao() const;
    void actualizarBotoes();
    void colorir(int lista);
    void mostrarDetalhes(bool ver);
    void escolherConta(int tag);
    QStringList listasAtuais() const;

    const DescritorEditorMapa d_;
    TTable *tabela_ = nullptr;
    TQuery *lista_ = nullptr;
    RegrasLinhaMapa regras_;
    bool emendar_ = false;   // "&Emendar" opened the buttons on a browsing line
    qint64 linhaEmendada_ = 0;
    bool aGravar_ = false;
    MapaDaJanela mapa_;
};
