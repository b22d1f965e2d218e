/*
 * Serves canned HTTP answers on the loopback interface. The constructor starts listening, and
 * every accepted socket sends its readyRead to responder. responder gathers the request bytes
 * until the header ends, takes the path, logs it in pedidos_, and answers with whatever servir
 * registered for that path. Paths nobody registered get a 404. Each socket is deleted once its
 * peer disconnects.
 */
#include "servidorteste.h"

#include <QTcpSocket>

ServidorTeste::ServidorTeste()
{
    // No port is given, so the system picks a free one; endereco reads it back through serverPort.
    servidor_.listen(QHostAddress::LocalHost);
    connect(&servidor_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = servidor_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { responder(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString ServidorTeste::endereco() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(servidor_.serverPort());
}

void ServidorTeste::servir(const QString &caminho, Modo modo, const QByteArray &conteudo)
{
    rotas_.insert(caminho, {modo, conteudo});
}

void ServidorTeste::responder(QTcpSocket *s)
{
    // A request can arrive over several readyRead signals, so the partial bytes are kept in a
    // dynamic property on the socket until the blank line that ends the header arrives.
    QByteArray pedido = s->property("pedido").toByteArray() + s->readAll();
    s->setProperty("pedido", pedido);
    if (!pedido.contains("\r\n\r\n"))
        return;
    // "GET /a.zip HTTP/1.1" splits on spaces to give "/a.zip"; a request with no space gives an
    // empty path.
    const QString caminho = QString::fromUtf8(pedido.split(' ').value(1));
    pedidos_ << caminho;
    const auto rota = rotas_.value(caminho, {NaoExiste, QByteArray()});
    const QByteArray &corpo = rota.second;
    const auto cabecalho = [](const char *estado, qint64 tamanho) {
        return QByteArray("HTTP/1.1 ") + estado + "\r\nContent-Type: application/octet-stream\r\nContent-Length: "
               + QByteArray::number(tamanho) + "\r\nConnection: close\r\n\r\n";
    };
    switch (rota.first) {
    case Ficheiro:
        s->write(cabecalho("200 OK", corpo.size()) + corpo);
        s->disconnectFromHost();
        break;
    case NaoExiste:
        s->write(cabecalho("404 Not Found", 9) + "Not Found");
        s->disconnectFromHost();
        break;
    case ErroServidor:
        s->write(cabecalho("500 Internal Server Error", 5) + "Error");
        s->disconnectFromHost();
        break;
    case Vazio:
        s->write(cabecalho("200 OK", 0));
        s->disconnectFromHost();
        break;
    // Cortado example: for a 10-byte body the header announces 10, only 5 are sent, then the
    // socket closes, so the client sees a short body.
    case Cortado:
        s->write(cabecalho("200 OK", corpo.size()) + corpo.left(corpo.size() / 2));
        s->flush();
        s->disconnectFromHost();
        break;
    // The socket stays open without finishing, so the client waits until its own timeout.
    case Parado:
        s->write(cabecalho("200 OK", corpo.size()) + corpo.left(corpo.size() / 2));
        s->flush();
        break;
    }
}
