#pragma once
// The developer's table viewer: one of the in-memory work tables, or a report's query with its
// SQL. Exists only in developer mode.
#include <QWidget>

class DataGrid;
class QPlainTextEdit;
class QTabWidget;
class TDataSet;

class TFormTestGrid : public QWidget {
    Q_OBJECT
public:
    explicit TFormTestGrid(QWidget *parent = nullptr);

    void SelectCSxx(int tag);  // 91..99: NewTable1..NewTable9
    void btnOFFClick();
    void Sair();
    // The report kit's view of a report query.
    void LigarGrelha(TDataSet *cursor);
    void MostrarSQL(const QString &sql);

    DataGrid *Grelha;
    QPlainTextEdit *MemoSQL;
    QTabWidget *Paginas;
};
