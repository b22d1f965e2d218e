// The shared error handlers of the data module: the messages by operation and native code, and
// the layer's two-workstation errors arriving at them.
#include "dmfixture.h"

#include "core/app/msgdlg.h"
#include "core/app/abrirbasesdados.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Answers every question with `resposta` and keeps what was asked.
void responderSempre(int resposta)
{
    modalseam::setResponder([resposta](const modalseam::Question &) { return std::optional<QVariant>(resposta); });
}

// Caption expected for a row that another workstation deleted or changed; shared by matriz and
// apagarLinhaApagadaOuMudadaPorOutro.
const QString Desactualizado = QStringLiteral(" Erro: Registo desactualizado");

} // namespace

class TstDmErros : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh environment. The 50 ms busy timeout keeps the wait for another
    // connection's lock in ficheiroOcupado short. modalseam is reset after the tables open, so
    // perguntas holds only the test's own questions.
    void init()
    {
        amb_ = std::make_unique<AmbienteDM>();
        QVERIFY(DM);
        DM->DatabaseComum.setBusyTimeout(50);
        QVERIFY(OpenComunTables(SessaoFirma::Actual()));
        QVERIFY(OpenFirmaTables(false));
        modalseam::reset();
    }
    // Destroying the environment between tests leaves each one with its own files and data module.
    void cleanup() { amb_.reset(); }

    void matriz_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("botoes");
        QTest::addColumn<int>("accao");
        QTest::addColumn<bool>("refresca");
        const QStringList simNao = {"Sim", "Não"}, ok = {"OK"};
        // Actions are compared as ints, since the data rows store them through QTest columns of
        // type int.
        const int R = int(TDataAction::Retry), A = int(TDataAction::Abort);
        const QString fb = QStringLiteral(" Erro: Ficheiro bloqueado"), rb = QStringLiteral(" Erro: Registo bloqueado");
        const QString apagarFb = "O ficheiro está bloqueado por outro utilizador.\r\n\r\nDeseja tentar apagar o registo novamente ?";
        const QString editarFb = "O ficheiro está bloqueado por outro utilizador.\r\n\r\nDeseja tentar editar o registo novamente ?";
        // Each row gives operation, native error code, table, answer given, expected caption,
        // text, buttons, returned action, and whether the table is refreshed.
        QTest::newRow("apagar -13 sim") << "delete" << -13 << "tbTabDia" << 6 << fb << apagarFb << simNao << R << false;
        QTest::newRow("apagar -13 nao") << "delete" << -13 << "tbTabDia" << 7 << fb << apagarFb << simNao << A << false;
        QTest::newRow("apagar -12 sim") << "delete" << -12 << "tbTabDia" << 6 << rb
                                        << "O registo está bloqueado por outro utilizador.\r\n\r\nDeseja tentar apagar o registo novamente ?"
                                        << simNao << R << false;
        // On delete both stale-row codes refresh and abort, -5 adding the hint to try again; on
        // edit -6 aborts but -4 returns Retry after the refresh.
        QTest::newRow("apagar -7") << "delete" << -7 << "tbTabDia" << 1 << Desactualizado
                                   << "O registo que está a tentar apagar foi apagado por outro utilizador.\r\n\r\n"
                                      "O ficheiro irá agora ser actualizado."
                                   << ok << A << true;
        QTest::newRow("apagar -5") << "delete" << -5 << "tbTabDia" << 1 << Desactualizado
                                   << "O registo que está a tentar apagar foi modificado por outro utilizador.\r\n\r\n"
                                      "O ficheiro irá agora ser actualizado.\r\n\r\nSe ainda desejar apagar o registo, tente novamente."
                                   << ok << A << true;
        // Code 0 falls to the general case: caption "Erro", the exception's own message as text, a
        // single OK, and Abort.
        QTest::newRow("apagar outro") << "delete" << 0 << "tbTabDia" << 1 << "Erro" << "falha própria" << ok << A << false;
        QTest::newRow("editar -13 sim") << "edit" << -13 << "tbFirmas" << 6 << fb << editarFb << simNao << R << false;
        QTest::newRow("editar -13 nao") << "edit" << -13 << "tbFirmas" << 7 << fb << editarFb << simNao << A << false;
        QTest::newRow("editar -12 nao") << "edit" << -12 << "tbFirmas" << 7 << rb
                                        << "O registo está bloqueado por outro utilizador.\r\n\r\nDeseja tentar editar o registo novamente ?"
                                        << simNao << A << false;
        QTest::newRow("editar -6") << "edit" << -6 << "tbTabDia" << 1 << Desactualizado
                                   << "O registo que está a tentar editar foi apagado por outro utilizador.\r\n\r\n"
                                      "O ficheiro irá agora ser actualizado."
                                   << ok << A << true;
        QTest::newRow("editar -4") << "edit" << -4 << "tbTabDia" << 1 << Desactualizado
                                   << "O registo que está a tentar editar foi modificado por outro utilizador.\r\n\r\n"
                                      "O ficheiro irá agora ser actualizado."
                                   << ok << R << true;
        QTest::newRow("editar outro") << "edit" << 0 << "tbTabDia" << 1 << "Erro" << "falha própria" << ok << A << false;
        // For code -8 the text depends on the table: accounts, users, and a general wording for
        // any other table.
        QTest::newRow("gravar -8 conta") << "post" << -8 << "tbPlaGer" << 1 << " Erro: Código repetido"
                                         << "Já existe uma conta com esse número. Por favor \r\nintroduza uma conta válida."
                                         << ok << A << false;
        QTest::newRow("gravar -8 utilizador") << "post" << -8 << "tbUsers" << 1 << " Erro: Código repetido"
                                              << "Já existe um utilizador com esse nome. Por favor \r\nintroduza um nome válido."
                                              << ok << A << false;
        QTest::newRow("gravar -8 outro") << "post" << -8 << "tbTabDia" << 1 << " Erro: Código repetido"
                                         << "Já existe um registo com esse código. Por favor \r\n"
                                            "introduza um código válido e tente novamente."
                                         << ok << A << false;
        QTest::newRow("gravar -13 sim") << "post" << -13 << "tbTabDia" << 6 << fb
                                        << "O ficheiro encontra-se bloqueado. \r\n\r\nDeseja tentar a operação novamente ?"
                                        << simNao << R << false;
        QTest::newRow("gravar -13 nao") << "post" << -13 << "tbTabDia" << 7 << fb
                                        << "O ficheiro encontra-se bloqueado. \r\n\r\nDeseja tentar a operação novamente ?"
                                        << simNao << A << false;
        QTest::newRow("gravar outro") << "post" << 0 << "tbTabDia" << 1 << "Erro" << "falha própria" << ok << A << false;
    }
    void matriz()
    {
        QFETCH(QString, operacao);
        QFETCH(int, codigo);
        QFETCH(QString, tabela);
        QFETCH(int, resposta);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        QFETCH(QStringList, botoes);
        QFETCH(int, accao);
        QFETCH(bool, refresca);
        // Maps the row's table name to the module's table, so one data table can drive all four.
        const QMap<QString, TTable *> tabelas = {{"tbPlaGer", DM->tbPlaGer}, {"tbUsers", DM->tbUsers},
                                                 {"tbFirmas", DM->tbFirmas}, {"tbTabDia", DM->tbTabDia}};
        TTable *t = tabelas.value(tabela);
        // dataSetChanged emitted by the table counts as the refresh the stale-row cases expect.
        QSignalSpy refrescos(t, &TDataSet::dataSetChanged);
        responderSempre(resposta);
        const EDatabaseError erro(codigo, QStringLiteral("falha própria"));
        TDataAction a;
        if (operacao == "delete")
            a = DM->TableDeleteError(*t, erro);
        else if (operacao == "edit")
            a = DM->TableEditError(*t, erro);
        else
            a = DM->TablePostError(*t, erro);
        QCOMPARE(int(a), accao);
        const auto p = perguntas();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p.first().question.caption, titulo);
        QCOMPARE(p.first().question.text, texto);
        QCOMPARE(p.first().question.details.value("buttons").toStringList(), botoes);
        // Questions are warnings; a repeated code and any other error are errors.
        const int tipo = p.first().question.details.value("type").toInt();
        // The type is checked only for two-button questions and for codes -8 and 0; the one-button
        // stale-row messages are not checked here.
        if (botoes.size() == 2)
            QCOMPARE(tipo, int(mtWarning));
        else if (codigo == -8 || codigo == 0)
            QCOMPARE(tipo, int(mtError));
        QCOMPARE(refrescos.size() > 0, refresca);
    }

    // Every editable table of the module answers its errors through these handlers.
    void handlersLigados()
    {
        // Checks that every table TabelasEditaveis returns has all three handlers set.
        for (TTable *t : DM->TabelasEditaveis()) {
            QVERIFY(t->onDeleteError);
            QVERIFY(t->onEditError);
            QVERIFY(t->onPostError);
        }
    }

    // The module itself shows nothing: without the windows' side a failed write is abandoned
    // unasked, a changed row still read again.
    void semJanelasNadaMostra()
    {
        // With ResponderErroTabela cleared, a locked post returns Abort and a changed row on edit
        // returns Retry without any question, and the table is still refreshed.
        DM->ResponderErroTabela = nullptr;
        TTable *t = DM->tbTabDia;
        QSignalSpy refrescos(t, &TDataSet::dataSetChanged);
        QCOMPARE(int(DM->TablePostError(*t, EDatabaseError(dbeFileLocked, QStringLiteral("ocupado")))), int(TDataAction::Abort));
        QCOMPARE(int(DM->TableEditError(*t, EDatabaseError(dbeEditChanged, QStringLiteral("mudado")))), int(TDataAction::Retry));
        QVERIFY(perguntas().isEmpty());
        QVERIFY(refrescos.size() > 0);
    }

    // Another workstation deleted the row: the edit is abandoned after a refresh, and no other
    // row is put into edit in its place.
    void editarLinhaApagadaPorOutro()
    {
        TTable *t = DM->tbTabDia;
        // findKey places the table on row 10 before the second connection deletes it, so the row
        // in memory is stale.
        QVERIFY(t->findKey(DbValue(10)));
        TDatabase outro(DM->DatabaseComum.fileName());
        outro.open();
        outro.execSQL(QStringLiteral("DELETE FROM Tab_Diarios WHERE DiaCod = 10"), DbValues{});
        responderSempre(mrOk);
        QVERIFY_THROWS_EXCEPTION(EAbort, t->edit());
        QCOMPARE(t->state(), TDataSetState::Browse);
        QCOMPARE(perguntas().size(), 1);
        QVERIFY(perguntas().first().question.text.contains(QStringLiteral("foi apagado por outro utilizador")));
        // After the refresh the deleted row can no longer be found.
        QVERIFY(!t->findKey(DbValue(10)));
    }

    // Another workstation changed the row: refresh and the edit goes on with its values.
    void editarLinhaMudadaPorOutro()
    {
        TTable *t = DM->tbTabDia;
        QVERIFY(t->findKey(DbValue(20)));
        TDatabase outro(DM->DatabaseComum.fileName());
        outro.open();
        outro.execSQL(QStringLiteral("UPDATE Tab_Diarios SET DiaDes = 'Compras (outro)' WHERE DiaCod = 20"), DbValues{});
        responderSempre(mrOk);
        // The edit starts after the refresh and shows the other connection's value; cancel leaves
        // edit mode before the questions are checked.
        t->edit();
        QCOMPARE(t->state(), TDataSetState::Edit);
        QCOMPARE(t->fieldByName(QStringLiteral("DiaCod")).asInteger(), 20);
        QCOMPARE(t->fieldByName(QStringLiteral("DiaDes")).asString(), QStringLiteral("Compras (outro)"));
        t->cancel();
        QCOMPARE(perguntas().size(), 1);
        QVERIFY(perguntas().first().question.text.contains(QStringLiteral("foi modificado por outro utilizador")));
    }

    void apagarLinhaApagadaOuMudadaPorOutro_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("diz");
        QTest::newRow("apagada") << "DELETE FROM Tab_Diarios WHERE DiaCod = 20" << "foi apagado por outro utilizador";
        QTest::newRow("mudada") << "UPDATE Tab_Diarios SET DiaDes = 'x' WHERE DiaCod = 20" << "foi modificado por outro utilizador";
    }
    void apagarLinhaApagadaOuMudadaPorOutro()
    {
        QFETCH(QString, sql);
        QFETCH(QString, diz);
        TTable *t = DM->tbTabDia;
        QVERIFY(t->findKey(DbValue(20)));
        TDatabase outro(DM->DatabaseComum.fileName());
        outro.open();
        outro.execSQL(sql, DbValues{});
        responderSempre(mrOk);
        QVERIFY_THROWS_EXCEPTION(EAbort, t->deleteRecord());
        QCOMPARE(perguntas().size(), 1);
        QCOMPARE(perguntas().first().question.caption, Desactualizado);
        QVERIFY(perguntas().first().question.text.contains(diz));
        // The changed row was not deleted behind the user's back.
        QCOMPARE(outro.selectValue(QStringLiteral("SELECT COUNT(*) FROM Tab_Diarios WHERE DiaCod = 20")).toInt64(),
                 sql.startsWith("UPDATE") ? 1 : 0);
    }

    void codigoRepetido()
    {
        TTable *t = DM->tbTabDia;
        // Code 10 already exists, so the post fails with a repeated code and the handler aborts
        // after one message.
        t->insert();
        t->fieldByName(QStringLiteral("DiaCod")).setAsInteger(10);
        t->fieldByName(QStringLiteral("DiaDes")).setAsString(QStringLiteral("Outra"));
        responderSempre(mrOk);
        QVERIFY_THROWS_EXCEPTION(EAbort, t->post());
        QCOMPARE(perguntas().size(), 1);
        QCOMPARE(perguntas().first().question.caption, QStringLiteral(" Erro: Código repetido"));
        t->cancel();

        // The questions are cleared between the two posts, so perguntas().first() is the users'
        // message.
        modalseam::reset();
        responderSempre(mrOk);
        TTable *u = DM->tbUsers;
        u->insert();
        u->fieldByName(QStringLiteral("uNome")).setAsString(QStringLiteral("supervisor"));
        QVERIFY_THROWS_EXCEPTION(EAbort, u->post());
        QVERIFY(perguntas().first().question.text.startsWith(QStringLiteral("Já existe um utilizador com esse nome")));
        u->cancel();
    }

    // The file is busy with another workstation's write: asked whether to retry, each "Sim"
    // tries again, "Não" abandons the change.
    void ficheiroOcupado()
    {
        TDatabase outro(DM->DatabaseComum.fileName());
        outro.open();
        // The open transaction with a write holds the file's write lock, so the post below fails
        // as a locked file once the 50 ms busy timeout runs out.
        outro.startTransaction();
        outro.execSQL(QStringLiteral("UPDATE Tab_Diarios SET DiaDes = DiaDes WHERE DiaCod = 1"), DbValues{});
        // Yes retries the post against the still-held lock; No abandons it. Hence two questions
        // and an EAbort, and an empty list answers No.
        QList<int> respostas = {mrYes, mrNo};
        modalseam::setResponder([&respostas](const modalseam::Question &) {
            return std::optional<QVariant>(respostas.isEmpty() ? mrNo : respostas.takeFirst());
        });
        TTable *t = DM->tbTabDia;
        t->insert();
        t->fieldByName(QStringLiteral("DiaCod")).setAsInteger(77);
        t->fieldByName(QStringLiteral("DiaDes")).setAsString(QStringLiteral("Novo"));
        QVERIFY_THROWS_EXCEPTION(EAbort, t->post());
        const auto p = perguntas();
        QCOMPARE(p.size(), 2);
        QCOMPARE(p.first().question.caption, QStringLiteral(" Erro: Ficheiro bloqueado"));
        t->cancel();
        // After the other connection rolls back, code 77 is absent, so no retry ever wrote the new
        // row.
        outro.rollback();
        QVERIFY(!t->findKey(DbValue(77)));
    }

    // What escapes every handler: a file another workstation holds is told as such, a read-only
    // file with its warning; anything else goes on to the crash report.
    void excepcaoPorTratar_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("sqlite");
        QTest::addColumn<QString>("caption");   // empty: not handled here
        QTest::newRow("ficheiro bloqueado") << int(dbeFileLocked) << 5 << " Erro: Ficheiro bloqueado";
        QTest::newRow("tabela bloqueada") << int(dbeFileLocked) << 6 << " Erro: Ficheiro bloqueado";
        QTest::newRow("só de leitura") << int(dbeOther) << 8 << " Não pode modificar um ficheiro só de leitura.";
        QTest::newRow("chave repetida") << int(dbeDuplicateKey) << 2067 << "";
        QTest::newRow("outro erro") << int(dbeOther) << 1 << "";
    }
    void excepcaoPorTratar()
    {
        QFETCH(int, codigo);
        QFETCH(int, sqlite);
        QFETCH(QString, caption);
        responderSempre(mrOk);
        // Only the code 8 row carries the read-only text, which the expected caption repeats.
        const QString texto = sqlite == 8 ? QStringLiteral("Não pode modificar um ficheiro só de leitura.") : QStringLiteral("falhou");
        // Returns true only for the codes it shows a message for; the rows with an empty caption
        // return false and ask nothing.
        QCOMPARE(AvisarErroDeFicheiro(EDatabaseError(codigo, texto, sqlite)), !caption.isEmpty());
        const auto p = perguntas();
        QCOMPARE(p.size(), caption.isEmpty() ? 0 : 1);
        if (!caption.isEmpty())
            QCOMPARE(p.first().question.caption, caption);
        // An exception that is not a database error is never handled here.
        QVERIFY(!AvisarErroDeFicheiro(std::runtime_error("outra coisa")));
    }

private:
    std::unique_ptr<AmbienteDM> amb_;
};

QTEST_MAIN(TstDmErros)
#include "tst_dmerros.moc"
