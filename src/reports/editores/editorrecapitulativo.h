#pragma once
// The settings row of the recapitulative map (IES annexes O and P): per side the beginnings of
// the descriptions that qualify a line, "any journal" and the journal list. The journal lists are
// checked on "&Gravar" (whole numbers 1 to 99, one a line) and stored trimmed, CR LF between
// lines; the descriptions as typed. A table without its row gets it on "&Emendar".
#include <QWidget>

class DataCheckBox;
class DataMemo;
class QPushButton;
class TTable;

class TEditorRecapitulativo : public QWidget {
    Q_OBJECT
public:
    explicit TEditorRecapitulativo(QWidget *parent = nullptr);

    DataMemo *memoDescricoesClientes;       // Tag 1
    DataCheckBox *CheckBoxRecapCli;         // Tag 2
    DataMemo *memoDiariosClientes;          // Tag 3
    DataMemo *memoDescricoesFornecedores;   // Tag 4
    DataCheckBox *CheckBoxRecapFor;         // Tag 5
    DataMemo *memoDiariosFornecedores;      // Tag 6
    QPushButton *btnEmendar, *btnGravar, *btnCancelar, *btnImprimirMapa;
    QPushButton *btnAjuda;   // Tag 8, answered by the page's frame

    TTable *Tabela() const { return tabela_; }

    // 1 "&Emendar", 2 "&Gravar", 3 "&Cancelar", 4 "Imprimir Mapa".
    void btnTabRecapClick(int tag);
    void MapaRecapOnChange();
    // "&Gravar": false when the row stays in edit (a bad journal line, a refused post).
    bool Gravar();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *lado(const QString &titulo, const QString &dica, DataMemo *descricoes, DataCheckBox *todos, DataMemo *diarios);
    bool emEdicao() const;
    bool postar();
    TTable *tabela_ = nullptr;
};
