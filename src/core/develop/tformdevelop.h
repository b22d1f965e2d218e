#pragma once
// The developer's side window: the state of both databases and of the main cursors, and the
// developer log. Exists only in developer mode.
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "platform/db/tdataset.h"

class NotesMemo;
class QCheckBox;
class QGroupBox;
class QPushButton;

class TFormDevelop : public QWidget {
    Q_OBJECT
public:
    explicit TFormDevelop(QWidget *parent = nullptr);

    // The companies frame's status query, watched with the others.
    void setQueryStatus(TDataSet *q) { queryStatus_ = q; }

    void MostrarEstadoDb();
    void AbrirFecharDatasets();
    void Log(const QString &linha);

    NotesMemo *Memo;
    QCheckBox *CheckBoxControl;
    QPushButton *btnLimpar, *btnImprimir, *btnSeparator, *btnOpenQuerys, *btnOpenTables, *btnDbState;
    QCheckBox *Caixa(const QString &cursor) const { return caixas_.value(cursor); }
    QGroupBox *Grupo(const QString &titulo) const { return grupos_.value(titulo); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void acrescentar(const QStringList &linhas);
    void CheckBoxControlClick();
    QHash<QString, QCheckBox *> caixas_;
    QHash<QString, QGroupBox *> grupos_;
    QPointer<TDataSet> queryStatus_;
    bool aMostrar_ = false;
};
