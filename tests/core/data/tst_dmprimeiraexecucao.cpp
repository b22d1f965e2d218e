// The data module's start: first-run folders and copies, the stop on a missing template, the
// folder settings and what it offers the reports.
#include "dmfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

const QStringList Copias = {QStringLiteral("UserDB/SNC_DbFirmas.abs"), QStringLiteral("UserDB/000/SNC_Firma000.abs"),
                            QStringLiteral("UserDB/999/SNC_Firma999_2019.abs")};
const QStringList Modelos = {QStringLiteral("System/Data/Std_SNC_DbFirmas.abs"),
                             QStringLiteral("System/Data/Std_SNC_Firma000.abs"),
                             QStringLiteral("System/Data/Std_SNC_Firma999.abs")};

} // namespace

class TstDmPrimeiraExecucao : public QObject {
    Q_OBJECT
private slots:
    void primeiraESegundaExecucao()
    {
        testsupport::TempProgramFolder pasta;
        QDir prog(pasta.path());
        QVERIFY(!prog.exists(QStringLiteral("UserDB")));
        QVERIFY(PrepararPrimeiraExecucao(pasta.path()).ok());
        for (const char *d : {"UserDB", "UserDB/000", "UserDB/999"})
            QVERIFY2(QFileInfo(prog.filePath(QString::fromLatin1(d))).isDir(), d);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(hashFicheiro(prog.filePath(Copias[i])), hashFicheiro(prog.filePath(Modelos[i])));
        QVERIFY(prog.entryList({QStringLiteral("*tmp*")}, QDir::Files).isEmpty());

        // The user's files are theirs from now on: a second run copies nothing over them.
        for (const QString &c : Copias)
            sqlNoFicheiro(prog.filePath(c), QStringLiteral("CREATE TABLE marca (x)"));
        QList<QByteArray> antes;
        for (const QString &c : Copias)
            antes << hashFicheiro(prog.filePath(c));
        QVERIFY(PrepararPrimeiraExecucao(pasta.path()).ok());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(hashFicheiro(prog.filePath(Copias[i])), antes[i]);
    }

    void modeloEmFalta_data()
    {
        QTest::addColumn<int>("falta");
        QTest::newRow("comum") << 0;
        QTest::newRow("firma000") << 1;
        QTest::newRow("firma999") << 2;
    }
    void modeloEmFalta()
    {
        QFETCH(int, falta);
        AmbienteDM amb(false);
        QVERIFY(QFile::remove(amb.ficheiro(Modelos[falta])));
        const Resultado<TDM *> criado = TDM::Criar();
        QVERIFY(criado.falhou(CodigoErro::FicheiroEmFalta));
        QCOMPARE(criado.erro().campo, QFileInfo(Modelos[falta]).fileName());
        // The module itself shows nothing; the windows' side tells the user.
        QVERIFY(perguntas().isEmpty());
        QVERIFY(!CriarModuloDados());
        QVERIFY(!DM);
        const auto p = perguntas();
        QCOMPARE(p.size(), 1);
        QCOMPARE(p.first().question.caption, QStringLiteral("Erro de Acesso à Pasta do Sistema do Programa"));
        QCOMPARE(p.first().question.text,
                 QStringLiteral("Não foi possível inicializar o programa porque um\r\nficheiro do sistema não foi encontrado.\r\n\r\n"
                                "Ficheiro não encontrado:  ")
                     + QFileInfo(Modelos[falta]).fileName());
        // The copies before the missing one were made, in order; none after.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QFile::exists(amb.ficheiro(Copias[i])), i < falta);
    }

    // A template matters only while its copy is missing.
    void modeloEmFaltaComCopiaFeita()
    {
        AmbienteDM amb(false);
        QVERIFY(PrepararPrimeiraExecucao(amb.pasta.path()).ok());
        QVERIFY(QFile::remove(amb.ficheiro(Modelos[1])));
        QVERIFY(PrepararPrimeiraExecucao(amb.pasta.path()).ok());
    }

    // The whole program, started in a folder whose System/ lacks a template, stops with the
    // message and a non-zero exit code.
    void programaParaSemModelo()
    {
        const QString exe = QDir(testsupport::builtProgramDir()).filePath(QStringLiteral("Calvinor"));
        if (!QFileInfo::exists(exe))
            QSKIP("O executável não foi construído (make test constrói-o).");
        testsupport::TempProgramFolder pasta;
        QVERIFY(QFile::copy(exe, pasta.filePath(QStringLiteral("Calvinor"))));
        QFile(pasta.filePath(QStringLiteral("Calvinor"))).setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner);
        QVERIFY(QFile::remove(pasta.filePath(Modelos[1])));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), pasta.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), pasta.filePath(QStringLiteral("cache")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(pasta.path());
        p.start(pasta.filePath(QStringLiteral("Calvinor")), {});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() != 0, qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Erro de Acesso à Pasta do Sistema do Programa")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("Ficheiro não encontrado:  Std_SNC_Firma000.abs")), qPrintable(err));
        QVERIFY(QFile::exists(pasta.filePath(Copias[0])));
        QVERIFY(!QFile::exists(pasta.filePath(Copias[1])));
    }

    void pastaAbsoluta_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("unidade") << "D:\\Dados" << "D:\\Dados";
        QTest::newRow("raiz") << "\\Partilha\\Sistema" << "/mnt/Partilha/Sistema";
        QTest::newRow("relativa com barras do Windows") << "Dados\\Sistema" << "/mnt/prog/Dados/Sistema";
        QTest::newRow("raiz linux") << "/srv/Sistema" << "/mnt/srv/Sistema";
        QTest::newRow("relativa") << "Sistema" << "/mnt/prog/Sistema";
    }
    void pastaAbsoluta()
    {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QCOMPARE(PastaAbsoluta(valor, QStringLiteral("/mnt/prog"), QStringLiteral("/mnt/")), esperado);
    }

    void modulo()
    {
        AmbienteDM amb(false);
        QVERIFY(AppID->Ini->WriteString(IniSecSistema, QStringLiteral("Pasta do sistema.....(System)"), QStringLiteral("Sis")));
        DM = CriarModuloDados();
        QVERIFY(DM);
        QCOMPARE(AppID->SystemDir, amb.pasta.path() + QStringLiteral("/Sis"));
        QCOMPARE(AppID->DataDir, amb.pasta.path() + QStringLiteral("/UserDB"));
        QCOMPARE(AppID->UserDir, amb.pasta.path() + QStringLiteral("/User"));
        // The databases keep their literal folders, whatever the settings say.
        QCOMPARE(DM->DatabaseComum.fileName(), amb.ficheiro(QStringLiteral("UserDB/SNC_DbFirmas.abs")));
        QCOMPARE(DM->DatabaseFirma.fileName(), amb.ficheiro(QStringLiteral("UserDB/000/SNC_Firma000.abs")));
        QVERIFY(!DM->DatabasesConnectedAtStart);
        QVERIFY(!DM->DatabaseComum.connected() && !DM->DatabaseFirma.connected());
        QVERIFY(!DM->CompactToProcessar);
        QVERIFY(DM->TaxoSync);
        QStringList nomes;
        for (const TReportDataSet &r : DM->ReportDataSets)
            nomes << r.nome;
        QCOMPARE(nomes, QStringList({"frxMapas", "frxPlaGer", "frxPlaAna", "frxPlaCus", "frxSelPlaGer", "frxSelPlaAna",
                                     "frxSelPlaCus"}));
        QCOMPARE(DM->ReportDataSets[1].aliases.value(QStringLiteral("Contribuinte")), QStringLiteral("PlaContrib"));
        QCOMPARE(DM->ReportDataSets[2].aliases.value(QStringLiteral("Geral")), QStringLiteral("AnaGer"));
        QCOMPARE(DM->ExportDir, AppID->DocumentsDir);
        QCOMPARE(DM->TabelasEditaveis().size(), 23);
        QCOMPARE(TDM::NomeFicheiroFirma(7, 2024), QStringLiteral("UserDB/007/SNC_Firma007_2024.abs"));
    }
};

QTEST_MAIN(TstDmPrimeiraExecucao)
#include "tst_dmprimeiraexecucao.moc"
