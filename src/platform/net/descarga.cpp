#include "platform/net/descarga.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace descarga {

int codigo(const Falha &f)
{
    switch (f.tipo) {
    case Falha::Nenhuma:
        return Concluida;
    case Falha::Http:
        return f.estadoHttp == 404 ? NaoEncontrado : SemOrigem;
    case Falha::Anfitriao:
    case Falha::Recusada:
    case Falha::Silencio:
    case Falha::Seguranca:
        return SemLigacao;
    case Falha::Vazio:
        return Vazia;
    case Falha::Destino:
        return NaoGravavel;
    case Falha::Corte:
        return Cortada;
    case Falha::Escrita:
        return ErroEscrita;
    case Falha::Cancelamento:
        return Cancelada;
    }
    return SemOrigem;
}

bool enderecoAceite(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

bool corresponde(const QString &ficheiro, qint64 tamanho, const QByteArray &sha256)
{
    QFile f(ficheiro);
    if (tamanho < 0 || sha256.isEmpty() || f.size() != tamanho || !f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return false;
    return h.result().toHex() == sha256.trimmed().toLower();
}

namespace {

Falha::Tipo deRede(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::HostNotFoundError:
        return Falha::Anfitriao;
    case QNetworkReply::ConnectionRefusedError:
        return Falha::Recusada;
    case QNetworkReply::TimeoutError:
        return Falha::Silencio;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::InsecureRedirectError:
        return Falha::Seguranca;
    default:
        return Falha::Corte;
    }
}

Falha transferir(const QUrl &url, QFile &parte, const Opcoes &opcoes)
{
    Falha falha;
    if (!enderecoAceite(url)) {
        falha.tipo = Falha::Seguranca;
        return falha;
    }
    QNetworkAccessManager rede;
    QNetworkRequest pedido(url);
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *resposta = rede.get(pedido);
    QEventLoop ciclo;
    QTimer silencio;
    silencio.setSingleShot(true);
    silencio.setInterval(opcoes.silencioMs);
    qint64 recebidos = 0;
    bool calado = false, cancelado = false, escritaFalhou = false;

    QObject::connect(&silencio, &QTimer::timeout, resposta, [&] {
        calado = true;
        resposta->abort();
    });
    QObject::connect(resposta, &QNetworkReply::readyRead, resposta, [&] {
        silencio.start();
        const int estado = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (estado >= 400)
            return; // the error page is not the file
        const QByteArray bloco = resposta->readAll();
        if (parte.write(bloco) != bloco.size()) {
            escritaFalhou = true;
            resposta->abort();
            return;
        }
        recebidos += bloco.size();
        if (opcoes.progresso && !opcoes.progresso(recebidos, resposta->header(QNetworkRequest::ContentLengthHeader).isValid()
                                                               ? resposta->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                                                               : -1)) {
            cancelado = true;
            resposta->abort();
        }
    });
    QObject::connect(resposta, &QNetworkReply::finished, &ciclo, &QEventLoop::quit);
    silencio.start();
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
    silencio.stop();

    const int estado = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant anunciado = resposta->header(QNetworkRequest::ContentLengthHeader);
    if (cancelado)
        falha.tipo = Falha::Cancelamento;
    else if (escritaFalhou)
        falha.tipo = Falha::Escrita;
    else if (calado)
        falha.tipo = Falha::Silencio;
    else if (estado >= 400) {
        falha.tipo = Falha::Http;
        falha.estadoHttp = estado;
    } else if (resposta->error() != QNetworkReply::NoError) {
        falha.tipo = deRede(resposta->error());
        if (falha.tipo == Falha::Corte && estado == 0 && recebidos == 0)
            falha.tipo = Falha::Recusada;
    } else if (anunciado.isValid() && anunciado.toLongLong() != recebidos)
        falha.tipo = Falha::Corte;
    else if (recebidos == 0)
        falha.tipo = Falha::Vazio;
    else if (!parte.flush())
        falha.tipo = Falha::Escrita;
    delete resposta;
    return falha;
}

} // namespace

int descarregar(const QUrl &url, const QString &destino, const Opcoes &opcoes)
{
    const QString nomeParte = destino + QStringLiteral(".part");
    QFile parte(nomeParte);
    if (!QDir().mkpath(QFileInfo(destino).absolutePath()) || !parte.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return NaoGravavel;
    Falha falha = transferir(url, parte, opcoes);
    parte.close();
    if (falha.tipo == Falha::Nenhuma && opcoes.verificar && !corresponde(nomeParte, opcoes.tamanho, opcoes.sha256)) {
        QFile::remove(nomeParte);
        return NaoCorresponde;
    }
    if (falha.tipo == Falha::Nenhuma) {
        QFile::remove(destino);
        if (!QFile::rename(nomeParte, destino))
            falha.tipo = Falha::Escrita;
    }
    if (falha.tipo != Falha::Nenhuma)
        QFile::remove(nomeParte);
    return codigo(falha);
}

} // namespace descarga
