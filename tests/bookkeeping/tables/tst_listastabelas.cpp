// The tables page's lists and the tables that follow them: entry types, journals, automated-entry
// groups and their lines, over a copy of the common database.
#include "bookkeeping/tables/listastabelas.h"
#include "core/data/dmfixture.h"

#include <QSignalSpy>
#include <QTest>

class TstListasTabelas : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        sqlNoFicheiro(amb_->ficheiro(TDM::FicheiroComum), QStringLiteral(
            "INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (1, 'Rendas', 0);"
            "INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (2, 'Sem linhas', 0);"
            "INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) VALUES (1, '62', '11', 'Renda', 5000000);"
            "INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) VALUES (1, '62', '11', 'Renda', 5000000);"
            "INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) VALUES (1, '63', '12', 'Outra', 10000);"));
        QVERIFY(OpenAllTables(SessaoFirma::Actual()));
        for (TDataSet *ds : QList<TDataSet *>{DM->tbTabAutoTit, DM->tbTabAutoDet})
            ds->open();
        listas_ = std::make_unique<ListasTabelas>();
    }
    void cleanup()
    {
        listas_.reset();
        amb_.reset();
    }

    // Two lines of a group alike in every value: the list's second line puts the table on the
    // second line, not on the first that looks the same.
    void linhasIguaisPelaIdentidade()
    {
        QSignalSpy cabecalho(listas_.get(), &ListasTabelas::cabecalhoLinhasMudou);
        TQuery *linhas = listas_->LinhasGrupo();
        listas_->Grupos()->open();
        QCOMPARE(linhas->recordCount(), 3);
        QCOMPARE(cabecalho.last().first().toString(), QStringLiteral("  Detalhes do lançamento Nº 1  ::  Rendas  ::"));
        linhas->first();
        const qint64 primeira = linhas->fieldByName(QStringLiteral("AD_RowId")).asLargeInt();
        linhas->next();
        const qint64 segunda = linhas->fieldByName(QStringLiteral("AD_RowId")).asLargeInt();
        QVERIFY(primeira != segunda);
        QCOMPARE(DM->tbTabAutoDet->rowId(), segunda);

        // A change of the line shows in the list, which stays on it.
        DM->tbTabAutoDet->edit();
        DM->tbTabAutoDet->fieldByName(QStringLiteral("AD_Descricao")).setAsString(QStringLiteral("Renda de Março"));
        DM->tbTabAutoDet->post();
        QCOMPARE(linhas->fieldByName(QStringLiteral("AD_RowId")).asLargeInt(), segunda);
        QCOMPARE(linhas->fieldByName(QStringLiteral("AD_Descricao")).asString(), QStringLiteral("Renda de Março"));
        linhas->first();
        QCOMPARE(linhas->fieldByName(QStringLiteral("AD_Descricao")).asString(), QStringLiteral("Renda"));
    }

    void grupoSemLinhas()
    {
        listas_->Grupos()->open();
        listas_->Grupos()->last();
        QCOMPARE(listas_->LinhasGrupo()->recordCount(), 0);
        QCOMPARE(listas_->CabecalhoLinhas(), QStringLiteral("  Detalhes do lançamento Nº 2  ::  Sem linhas  ::"));
        QCOMPARE(listas_->GrupoActual(), 2);
        QCOMPARE(DM->tbTabAutoTit->fieldByName(QStringLiteral("AT_Codigo")).asInteger(), 2);
    }

    // The journal list follows the table after an insert, and the table follows the list.
    void diariosEspelhados()
    {
        TQuery *diarios = listas_->Diarios();
        diarios->open();
        diarios->last();
        QCOMPARE(DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).asInteger(),
                 diarios->fieldByName(QStringLiteral("DiaCod")).asInteger());
        DM->tbTabDia->insert();
        DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).setAsInteger(55);
        DM->tbTabDia->fieldByName(QStringLiteral("DiaDes")).setAsString(QStringLiteral("Novo diário"));
        DM->tbTabDia->post();
        QCOMPARE(diarios->fieldByName(QStringLiteral("DiaCod")).asInteger(), 55);
        QCOMPARE(diarios->fieldByName(QStringLiteral("DiaDes")).asString(), QStringLiteral("Novo diário"));
    }

    // A line being edited is not posted behind its editor's back when its list moves or is
    // refreshed: the table stays on it, in edit, and the file keeps the stored line.
    void linhaEmEdicaoNaoSegueALista()
    {
        TQuery *diarios = listas_->Diarios();
        diarios->open();
        diarios->first();
        const int primeiro = diarios->fieldByName(QStringLiteral("DiaCod")).asInteger();
        const QString guardado = DM->DatabaseComum
                                     .selectValue(QStringLiteral("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = ?"), {primeiro})
                                     .toString();
        QCOMPARE(DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).asInteger(), primeiro);
        DM->tbTabDia->edit();
        DM->tbTabDia->fieldByName(QStringLiteral("DiaDes")).setAsString(QStringLiteral("Por gravar"));
        diarios->last();
        diarios->refresh();
        QCOMPARE(DM->tbTabDia->state(), TDataSetState::Edit);
        QCOMPARE(DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).asInteger(), primeiro);
        QCOMPARE(DM->DatabaseComum.selectValue(QStringLiteral("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = ?"), {primeiro})
                     .toString(),
                 guardado);
        DM->tbTabDia->cancel();
        diarios->first();
        diarios->last();
        QCOMPARE(DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).asInteger(),
                 diarios->fieldByName(QStringLiteral("DiaCod")).asInteger());
        QVERIFY(DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).asInteger() > primeiro);
    }

    // The page goes (at every exit, before the data module) with its lists open: the tables it
    // followed are saved afterwards without reaching it, and another page's lists follow them.
    void paginaLibertadaComListasAbertas()
    {
        for (TQuery *q : {listas_->TiposMovimento(), listas_->Diarios(), listas_->Grupos()})
            q->open();
        QVERIFY(listas_->LinhasGrupo()->active());
        listas_.reset();
        DM->tbTabDia->insert();
        DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).setAsInteger(56);
        DM->tbTabDia->fieldByName(QStringLiteral("DiaDes")).setAsString(QStringLiteral("Depois da página"));
        DM->tbTabDia->post();

        ListasTabelas outra;
        outra.Diarios()->open();
        DM->tbTabDia->insert();
        DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).setAsInteger(57);
        DM->tbTabDia->fieldByName(QStringLiteral("DiaDes")).setAsString(QStringLiteral("Com outra página"));
        DM->tbTabDia->post();
        QCOMPARE(outra.Diarios()->fieldByName(QStringLiteral("DiaCod")).asInteger(), 57);
        outra.Diarios()->first();
        QVERIFY(DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).asInteger() != 57);
        QCOMPARE(DM->tbTabDia->fieldByName(QStringLiteral("DiaCod")).asInteger(),
                 outra.Diarios()->fieldByName(QStringLiteral("DiaCod")).asInteger());
    }

private:
    std::unique_ptr<AmbienteDM> amb_;
    std::unique_ptr<ListasTabelas> listas_;
};

QTEST_MAIN(TstListasTabelas)
#include "tst_listastabelas.moc"
