// Downloads against a local server: each way a transfer can fail gives its own code, and only a
// whole (and, when asked, matching) file ever takes the final name.
#include "platform/net/descarga.h"
#include "servidorteste.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using descarga::Falha;

class TstDescarga : public QObject {
    Q_OBJECT

private slots:
    // Each failure type maps to a code. A 404 passes through as itself, while any other HTTP
    // status gives 1. Host, refused, silence and security failures all share 6, and cancelling
    // gives 901.
    void codigoDaFalha_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("http");
        QTest::addColumn<int>("esperado");
        QTest::newRow("nenhuma") << int(Falha::Nenhuma) << 0 << int(descarga::Concluida);
        QTest::newRow("404") << int(Falha::Http) << 404 << 404;
        QTest::newRow("403") << int(Falha::Http) << 403 << 1;
        QTest::newRow("500") << int(Falha::Http) << 500 << 1;
        QTest::newRow("anfitriao") << int(Falha::Anfitriao) << 0 << 6;
        QTest::newRow("recusada") << int(Falha::Recusada) << 0 << 6;
        QTest::newRow("silencio") << int(Falha::Silencio) << 0 << 6;
        QTest::newRow("seguranca") << int(Falha::Seguranca) << 0 << 6;
        QTest::newRow("vazio") << int(Falha::Vazio) << 0 << 2;
        QTest::newRow("destino") << int(Falha::Destino) << 0 << 3;
        QTest::newRow("corte") << int(Falha::Corte) << 0 << 4;
        QTest::newRow("escrita") << int(Falha::Escrita) << 0 << 5;
        QTest::newRow("cancelamento") << int(Falha::Cancelamento) << 0 << 901;
    }
    void codigoDaFalha()
    {
        QFETCH(int, tipo);
        QFETCH(int, http);
        QFETCH(int, esperado);
        // Only the type and the HTTP status are set, so the code depends on nothing else in Falha.
        Falha f;
        f.tipo = Falha::Tipo(tipo);
        f.estadoHttp = http;
        QCOMPARE(descarga::codigo(f), esperado);
    }

    void enderecos_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("aceite");
        QTest::newRow("https") << "https://actualizacoes.example.pt/download/x" << true;
        QTest::newRow("http remoto") << "http://actualizacoes.example.pt/download/x" << false;
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080/x" << true;
        QTest::newRow("http localhost") << "http://localhost/x" << true;
        QTest::newRow("http ::1") << "http://[::1]/x" << true;
        QTest::newRow("ftp") << "ftp://127.0.0.1/x" << false;
        QTest::newRow("sem anfitriao") << "https:///x" << false;
    }
    void enderecos()
    {
        QFETCH(QString, url);
        QFETCH(bool, aceite);
        QCOMPARE(descarga::enderecoAceite(QUrl(url)), aceite);
    }

    void transferencias_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("esperado");
        QTest::newRow("ficheiro") << int(ServidorTeste::Ficheiro) << int(descarga::Concluida);
        QTest::newRow("404") << int(ServidorTeste::NaoExiste) << 404;
        QTest::newRow("500") << int(ServidorTeste::ErroServidor) << 1;
        QTest::newRow("vazio") << int(ServidorTeste::Vazio) << 2;
        QTest::newRow("cortado") << int(ServidorTeste::Cortado) << 4;
        QTest::newRow("parado") << int(ServidorTeste::Parado) << 6;
    }
    void transferencias()
    {
        QFETCH(int, modo);
        QFETCH(int, esperado);
        ServidorTeste s;
        QVERIFY(s.valido());
        // The content ends with "fim", so a cut transfer cannot pass as the whole file.
        const QByteArray conteudo = QByteArray(200000, 'x') + "fim";
        s.servir(QStringLiteral("/f.bin"), ServidorTeste::Modo(modo), conteudo);
        QTemporaryDir d;
        const QString destino = d.filePath(QStringLiteral("f.bin"));
        // An older copy stays until a whole new one replaces it.
        QFile antigo(destino);
        // An older file sits under the final name. The check below expects it untouched on every
        // failure and replaced only when the result is Concluida.
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
        antigo.close();
        descarga::Opcoes o;
        // The Parado row must end with 6, the code Silencio shares, and the short silence limit
        // keeps that wait brief.
        o.silencioMs = 1500;
        QCOMPARE(descarga::descarregar(QUrl(s.endereco() + QStringLiteral("/f.bin")), destino, o), esperado);
        QFile f(destino);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), esperado == descarga::Concluida ? conteudo : QByteArray("antigo"));
        // Whatever the result, no .part file may remain beside the destination.
        QVERIFY(!QFile::exists(destino + QStringLiteral(".part")));
    }

    void portaFechada()
    {
        QTcpServer t;
        // Listening and then closing yields a port on which nothing listens, so the connection is
        // refused (code 6) and nothing is written.
        QVERIFY(t.listen(QHostAddress::LocalHost));
        const quint16 porta = t.serverPort();
        t.close();
        QTemporaryDir d;
        QCOMPARE(descarga::descarregar(QUrl(QStringLiteral("http://127.0.0.1:%1/f").arg(porta)), d.filePath(QStringLiteral("f"))), 6);
        QVERIFY(QDir(d.path()).entryList(QDir::Files).isEmpty());
    }

    void httpRemotoNaoSeTenta()
    {
        QTemporaryDir d;
        // Remote plain http is refused with the same code 6 that network failures give, and no
        // file is made.
        QCOMPARE(descarga::descarregar(QUrl(QStringLiteral("http://actualizacoes.example.pt/f")), d.filePath(QStringLiteral("f"))), 6);
        QVERIFY(QDir(d.path()).entryList(QDir::Files).isEmpty());
    }

    void cancelarNaoDeixaParte()
    {
        ServidorTeste s;
        s.servir(QStringLiteral("/f"), ServidorTeste::Parado, QByteArray(100000, 'y'));
        QTemporaryDir d;
        descarga::Opcoes o;
        int chamadas = 0;
        // Returning false from the progress callback cancels, giving 901. The call count shows
        // that cancelling came through the callback, and the empty folder shows no partial file
        // was kept.
        o.progresso = [&](qint64 recebidos, qint64 total) {
            ++chamadas;
            return false;
        };
        QCOMPARE(descarga::descarregar(QUrl(s.endereco() + QStringLiteral("/f")), d.filePath(QStringLiteral("f")), o), 901);
        QVERIFY(chamadas > 0);
        QVERIFY(QDir(d.path()).entryList(QDir::Files).isEmpty());
    }

    void destinoNaoGravavel()
    {
        ServidorTeste s;
        s.servir(QStringLiteral("/f"), ServidorTeste::Ficheiro, "abc");
        QTemporaryDir d;
        QFile bloqueio(d.filePath(QStringLiteral("ficheiro")));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        // A folder that cannot be made: its parent is a file.
        QCOMPARE(descarga::descarregar(QUrl(s.endereco() + QStringLiteral("/f")), d.filePath(QStringLiteral("ficheiro/sub/f"))), 3);
        // No request reached the server, so the destination is checked before any transfer starts.
        QVERIFY(s.pedidos().isEmpty());
    }

    void verificacao_data()
    {
        const QByteArray conteudo("instalador de teste\n");
        const QByteArray certo = QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex();
        QByteArray errado = certo;
        // Flipping the first hex digit gives a digest that differs from the right one by a single
        // character.
        errado[0] = errado[0] == '0' ? '1' : '0';
        QTest::addColumn<qint64>("tamanho");
        QTest::addColumn<QByteArray>("sha");
        QTest::addColumn<int>("esperado");
        QTest::newRow("corresponde") << qint64(conteudo.size()) << certo << int(descarga::Concluida);
        // Upper-case hex is accepted as the same digest.
        QTest::newRow("maiusculas") << qint64(conteudo.size()) << certo.toUpper() << int(descarga::Concluida);
        QTest::newRow("tamanho") << qint64(conteudo.size() + 1) << certo << 905;
        QTest::newRow("sha") << qint64(conteudo.size()) << errado << 905;
        // With verificar set, a missing size (-1) or an empty digest fails with 905 just like a
        // mismatch, so a pass needs both values given and matching.
        QTest::newRow("sem tamanho") << qint64(-1) << certo << 905;
        QTest::newRow("sem sha") << qint64(conteudo.size()) << QByteArray() << 905;
    }
    void verificacao()
    {
        QFETCH(qint64, tamanho);
        QFETCH(QByteArray, sha);
        QFETCH(int, esperado);
        ServidorTeste s;
        s.servir(QStringLiteral("/i.run"), ServidorTeste::Ficheiro, "instalador de teste\n");
        QTemporaryDir d;
        descarga::Opcoes o;
        o.verificar = true;
        o.tamanho = tamanho;
        o.sha256 = sha;
        QCOMPARE(descarga::descarregar(QUrl(s.endereco() + QStringLiteral("/i.run")), d.filePath(QStringLiteral("i.run")), o), esperado);
        // Only a verified download appears under its final name, and a failed one leaves the
        // folder empty.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files),
                 esperado == descarga::Concluida ? QStringList{QStringLiteral("i.run")} : QStringList());
    }
};

QTEST_GUILESS_MAIN(TstDescarga)
#include "tst_descarga.moc"
