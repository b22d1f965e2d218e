// The update check and remote support against a local server and a recording desktop.
#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "core/web/acessoremoto.h"
#include "core/web/actualizacao.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "servidorteste.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Installer body served at /download/iCalvinor.run. `controlo` announces its byte count and
// SHA-256, so the download can be checked against them, and the tests compare the launched file
// with it.
const QByteArray Instalador("#!/bin/sh\necho instalado\n");

// Builds the control INI with CRLF line endings. A build of 0 leaves out the Build key (the "sem
// Build" row). Version and Date are fixed. Size and SHA256 are added unless `comVerificacao` is
// false, and a non-empty `sha` is announced in place of the installer's real hash.
QByteArray controlo(int build, bool comVerificacao = true, const QByteArray &sha = {})
{
    QByteArray s = "[Version Control]\r\n";
    if (build)
        s += "Build=" + QByteArray::number(build) + "\r\n";
    s += "Version=9.0.1\r\nDate=01/06/2024\r\n";
    if (comVerificacao) {
        s += "Size=" + QByteArray::number(Instalador.size()) + "\r\n";
        s += "SHA256=" + (sha.isEmpty() ? QCryptographicHash::hash(Instalador, QCryptographicHash::Sha256).toHex() : sha) + "\r\n";
    }
    return s;
}

// The texts of all questions the modal seam recorded, in the order they were asked, so a test can
// compare exactly what the user was shown.
QStringList textos()
{
    QStringList t;
    for (const modalseam::Asked &a : modalseam::asked())
        t << a.question.text;
    return t;
}

} // namespace

// Each test serves a control file and an installer from a local ServidorTeste and runs the update
// check. It then checks the returned code, the messages shown, the files left in the folder and
// the program launches caught by the desktop handler installed in init.
class TstActualizacao : public QObject {
    Q_OBJECT

    QList<desktopseam::Request> pedidos_;
    // What the recording handler answers to a Program request; false makes the launch fail. init
    // sets it back to true before every test.
    bool arranca_ = true;

    // Running version "8.9.53" of "15/02/2024" appears in the offer text checked by
    // recusarNaoMostraNada. A default build of 20240101 makes a served build of 20240601 count as
    // newer and 20240101 or older as not.
    int procurar(const ServidorTeste &s, const QString &pasta, int build = 20240101)
    {
        descarga::Opcoes o;
        o.silencioMs = 1500;
        return ProcurarActualizacao(s.endereco(), build, QStringLiteral("8.9.53"), QStringLiteral("15/02/2024"),
                                    QStringLiteral("iCalvinor"), pasta, true, o);
    }

private slots:
    // Runs before each test: clears questions and scripted answers, then installs a handler that
    // records only Program requests and answers them with arranca_.
    void init()
    {
        modalseam::reset();
        pedidos_.clear();
        arranca_ = true;
        desktopseam::setHandler([this](const desktopseam::Request &r) {
            if (r.kind != desktopseam::Request::Program)
                return true; // the boxes' beeps
            pedidos_ << r;
            return arranca_;
        });
    }
    // Clears the handler, since its lambda captures this test object.
    void cleanup()
    {
        desktopseam::setHandler({});
        modalseam::reset();
    }

    // An address of only spaces counts as none. The check returns ActualizacaoSemEndereco, shows
    // one message, and writes nothing into the folder.
    void semEnderecoNadaSeDescarrega()
    {
        QTemporaryDir d;
        QCOMPARE(ProcurarActualizacao(QStringLiteral("  "), 20240101, QString(), QString(), QStringLiteral("iCalvinor"), d.path(), true),
                 ActualizacaoSemEndereco);
        QCOMPARE(textos(), QStringList{QStringLiteral("O endereço do servidor de actualizações não está configurado.")});
        QVERIFY(QDir(d.path()).entryList(QDir::Files).isEmpty());
    }

    // Served builds equal to the running one, missing, or older than 20240101 must all read as "no
    // new version".
    void semVersaoNova_data()
    {
        QTest::addColumn<int>("build");
        QTest::newRow("igual") << 20240101;
        QTest::newRow("sem Build") << 0;
        QTest::newRow("mais antiga") << 20231231;
    }
    // Code 904 and its message, the installer is never requested from the server, and nothing is
    // launched.
    void semVersaoNova()
    {
        QFETCH(int, build);
        ServidorTeste s;
        s.servir(QStringLiteral("/download/iCalvinor.ini"), ServidorTeste::Ficheiro, controlo(build));
        s.servir(QStringLiteral("/download/iCalvinor.run"), ServidorTeste::Ficheiro, Instalador);
        QTemporaryDir d;
        QCOMPARE(procurar(s, d.path()), 904);
        QCOMPARE(textos(), QStringList{QStringLiteral("Não existe nenhuma versão nova neste momento.")});
        QVERIFY(!s.pedidos().contains(QStringLiteral("/download/iCalvinor.run")));
        QVERIFY(pedidos_.isEmpty());
    }

    // A newer build answered with No returns 901 without fetching the installer. The single text
    // shown is the offer, naming both the running and the available version and date.
    void recusarNaoMostraNada()
    {
        ServidorTeste s;
        s.servir(QStringLiteral("/download/iCalvinor.ini"), ServidorTeste::Ficheiro, controlo(20240601));
        s.servir(QStringLiteral("/download/iCalvinor.run"), ServidorTeste::Ficheiro, Instalador);
        QTemporaryDir d;
        modalseam::scriptAnswer(int(mrNo));
        QCOMPARE(procurar(s, d.path()), 901);
        const QStringList t = textos();
        QCOMPARE(t.size(), 1);
        QVERIFY(t.first().contains(QStringLiteral("Versão em execução: 8.9.53 de 15/02/2024")));
        QVERIFY(t.first().contains(QStringLiteral("Versão disponível: 9.0.1 de 01/06/2024")));
        QVERIFY(!s.pedidos().contains(QStringLiteral("/download/iCalvinor.run")));
    }

    // Yes to the offer, then Ok to the closing notice: returns -1. The installer is saved in the
    // folder under its server name, made executable, and its .part file is gone. It is launched
    // exactly once through the desktop seam, compared by canonical path because the temporary
    // folder may sit behind a symlink.
    void instaladorCertoArrancaDepoisDeOk()
    {
        ServidorTeste s;
        s.servir(QStringLiteral("/download/iCalvinor.ini"), ServidorTeste::Ficheiro, controlo(20240601));
        s.servir(QStringLiteral("/download/iCalvinor.run"), ServidorTeste::Ficheiro, Instalador);
        QTemporaryDir d;
        modalseam::scriptAnswer(int(mrYes));
        modalseam::scriptAnswer(int(mrOk));
        QCOMPARE(procurar(s, d.path()), -1);
        const QString instalador = d.filePath(QStringLiteral("iCalvinor.run"));
        QCOMPARE(textos().size(), 2);
        QCOMPARE(textos().last(), QStringLiteral("O programa irá agora ser encerrado para continuar com a instalação da nova versão."));
        QCOMPARE(pedidos_.size(), 1);
        QCOMPARE(pedidos_.first().kind, desktopseam::Request::Program);
        QCOMPARE(QFileInfo(pedidos_.first().target).canonicalFilePath(), QFileInfo(instalador).canonicalFilePath());
        QVERIFY(QFileInfo(instalador).isExecutable());
        QVERIFY(!QFile::exists(instalador + QStringLiteral(".part")));
    }

    // Cancel at the closing notice, after the download was accepted, returns 901 and launches
    // nothing.
    void cancelarNoAvisoNaoArranca()
    {
        ServidorTeste s;
        s.servir(QStringLiteral("/download/iCalvinor.ini"), ServidorTeste::Ficheiro, controlo(20240601));
        s.servir(QStringLiteral("/download/iCalvinor.run"), ServidorTeste::Ficheiro, Instalador);
        QTemporaryDir d;
        modalseam::scriptAnswer(int(mrYes));
        modalseam::scriptAnswer(int(mrCancel));
        QCOMPARE(procurar(s, d.path()), 901);
        QVERIFY(pedidos_.isEmpty());
    }

    // Two control files that do not vouch for the installer: a SHA256 of 64 'a' characters, and
    // neither Size nor SHA256.
    void instaladorDiferenteNaoFica_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("sha diferente") << controlo(20240601, true, QByteArray(64, 'a'));
        QTest::newRow("sem Size nem SHA256") << controlo(20240601, false);
    }
    // Returns 905 with the mismatch message. The folder afterwards holds only the control file, so
    // both the fresh download and the file written beforehand are removed, and nothing is
    // launched.
    void instaladorDiferenteNaoFica()
    {
        QFETCH(QByteArray, ini);
        ServidorTeste s;
        s.servir(QStringLiteral("/download/iCalvinor.ini"), ServidorTeste::Ficheiro, ini);
        s.servir(QStringLiteral("/download/iCalvinor.run"), ServidorTeste::Ficheiro, Instalador);
        QTemporaryDir d;
        // An installer left by an earlier run is not offered either.
        QFile antigo(d.filePath(QStringLiteral("iCalvinor.run")));
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write(Instalador);
        antigo.close();
        modalseam::scriptAnswer(int(mrYes));
        QCOMPARE(procurar(s, d.path()), 905);
        QCOMPARE(textos().last(), QStringLiteral("O ficheiro descarregado não corresponde ao anunciado.\r\n\r\nA operação foi cancelada."));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{QStringLiteral("iCalvinor.ini")});
        QVERIFY(pedidos_.isEmpty());
    }

    // The server stalls on a 100000-byte body. The progress callback lets calls for other totals
    // (the control file) go on. The first call with total 100000 raises ficheiros to 1, and since
    // 1 > 1 is false it returns false, cancelling the download: 901, no text after the offer, no
    // installer or part file left.
    void cancelarDescargaNaoDeixaParte()
    {
        ServidorTeste s;
        s.servir(QStringLiteral("/download/iCalvinor.ini"), ServidorTeste::Ficheiro, controlo(20240601));
        s.servir(QStringLiteral("/download/iCalvinor.run"), ServidorTeste::Parado, QByteArray(100000, 'z'));
        QTemporaryDir d;
        modalseam::scriptAnswer(int(mrYes));
        descarga::Opcoes o;
        int ficheiros = 0;
        o.progresso = [&](qint64, qint64 total) { return total != 100000 || ++ficheiros > 1; };
        QCOMPARE(ProcurarActualizacao(s.endereco(), 20240101, QString(), QString(), QStringLiteral("iCalvinor"), d.path(), true, o), 901);
        QCOMPARE(textos().size(), 1); // the offer, and nothing after the cancel
        QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{QStringLiteral("iCalvinor.ini")});
    }

    // How the control-file request fails, and the code expected: 404 for a missing file, 2 for an
    // empty body, 4 for a cut body, 6 for a stalled server.
    void falhasDoControlo_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("esperado");
        QTest::newRow("404") << int(ServidorTeste::NaoExiste) << 404;
        QTest::newRow("vazio") << int(ServidorTeste::Vazio) << 2;
        QTest::newRow("cortado") << int(ServidorTeste::Cortado) << 4;
        QTest::newRow("parado") << int(ServidorTeste::Parado) << 6;
    }
    // The one message shown is TextoErroActualizacao for that code and address, and no file is
    // written because the control file never arrived.
    void falhasDoControlo()
    {
        QFETCH(int, modo);
        QFETCH(int, esperado);
        ServidorTeste s;
        s.servir(QStringLiteral("/download/iCalvinor.ini"), ServidorTeste::Modo(modo), controlo(20240601));
        QTemporaryDir d;
        QCOMPARE(procurar(s, d.path()), esperado);
        QCOMPARE(textos(), QStringList{TextoErroActualizacao(esperado, s.endereco())});
        QVERIFY(QDir(d.path()).entryList(QDir::Files).isEmpty());
    }

    // Listening and then closing yields a local port with nothing behind it. The refused
    // connection returns 6, like the stalled server, and the message puts the address between CRLF
    // lines.
    void portaFechada()
    {
        QTcpServer t;
        QVERIFY(t.listen(QHostAddress::LocalHost));
        const QString endereco = QStringLiteral("http://127.0.0.1:%1").arg(t.serverPort());
        t.close();
        QTemporaryDir d;
        QCOMPARE(ProcurarActualizacao(endereco, 20240101, QString(), QString(), QStringLiteral("iCalvinor"), d.path(), true), 6);
        QCOMPARE(textos(), QStringList{QStringLiteral("Não foi possível conectar a\r\n") + endereco
                                       + QStringLiteral("\r\n\r\nPor favor tente mais tarde.")});
    }

    // Tag 1 or 2 picks ChaveAcessoRemoto(tag). No key fails without any launch, a key whose launch
    // the handler refuses fails, and a successful launch returns true. The "2 arranca" row carries
    // arguments after a space.
    void acessoRemoto_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("programa");
        QTest::addColumn<bool>("arranca");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("1 sem chave") << 1 << QString() << true << false;
        QTest::newRow("2 sem chave") << 2 << QString() << true << false;
        QTest::newRow("1 nao arranca") << 1 << QStringLiteral("/nao/existe/anydesk") << false << false;
        QTest::newRow("1 arranca") << 1 << QStringLiteral("/opt/anydesk/anydesk") << true << true;
        QTest::newRow("2 arranca") << 2 << QStringLiteral("/usr/bin/teamviewer --qs") << true << true;
    }
    // The key for 3 - tag is always written, so tag 1 sits beside key 2 and tag 2 beside key 1.
    void acessoRemoto()
    {
        QFETCH(int, tag);
        QFETCH(QString, programa);
        QFETCH(bool, arranca);
        QFETCH(bool, esperado);
        QTemporaryDir d;
        OrvaneIni ini(d.filePath(QStringLiteral("Calvinor.ini")));
        // The other button's key must not be the one read.
        ini.WriteString(IniSecPrograma, ChaveAcessoRemoto(3 - tag), QStringLiteral("/outro/programa"));
        if (!programa.isEmpty())
            ini.WriteString(IniSecPrograma, ChaveAcessoRemoto(tag), programa);
        arranca_ = arranca;
        QCOMPARE(ExecutarAcessoRemoto(ini, tag), esperado);
        // The launched target is only the text before the first space, e.g. "/usr/bin/teamviewer"
        // out of "/usr/bin/teamviewer --qs".
        if (programa.isEmpty()) {
            QVERIFY(pedidos_.isEmpty());
        } else {
            QCOMPARE(pedidos_.size(), 1);
            QCOMPARE(pedidos_.first().target, programa.section(QLatin1Char(' '), 0, 0));
        }
        // On failure one message is shown, and it quotes the key name in double quotes so the user
        // can find it in the INI.
        if (esperado) {
            QVERIFY(textos().isEmpty());
        } else {
            QCOMPARE(textos().size(), 1);
            QVERIFY(textos().first().startsWith(QStringLiteral("Não foi possível encontrar o programa de acesso remoto")));
            QVERIFY(textos().first().contains(QLatin1Char('"') + ChaveAcessoRemoto(tag) + QLatin1Char('"')));
        }
    }

    // With the handler cleared, the launch takes the normal path. The key holds "script marca",
    // and the script touches its first argument, so the marker file proves the argument after the
    // space reached the program. The script runs as its own process, so the check polls for up to
    // 5000 ms.
    void acessoRemotoCorreUmScript()
    {
        desktopseam::setHandler({});
        QTemporaryDir d;
        const QString marca = d.filePath(QStringLiteral("correu"));
        const QString script = d.filePath(QStringLiteral("suporte.sh"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ntouch \"$1\"\n");
        f.close();
        QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
        OrvaneIni ini(d.filePath(QStringLiteral("Calvinor.ini")));
        ini.WriteString(IniSecPrograma, ChaveAcessoRemoto(1), script + QLatin1Char(' ') + marca);
        QVERIFY(ExecutarAcessoRemoto(ini, 1));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marca), 5000);
        QVERIFY(textos().isEmpty());
    }
};

QTEST_MAIN(TstActualizacao)
#include "tst_actualizacao.moc"
