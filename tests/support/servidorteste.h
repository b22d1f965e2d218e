#pragma once
// A small HTTP server on 127.0.0.1 for download tests: each path answers as it is told.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>

class ServidorTeste : public QObject {
    Q_OBJECT
public:
    enum Modo { Ficheiro, NaoExiste, Vazio, Cortado, Parado, ErroServidor };

    ServidorTeste();
    bool valido() const { return servidor_.isListening(); }
    // "http://127.0.0.1:<port>"
    QString endereco() const;
    // Cortado sends the announced length but half the bytes; Parado sends half and then nothing.
    void servir(const QString &caminho, Modo modo, const QByteArray &conteudo = {});
    QStringList pedidos() const { return pedidos_; }

private:
    void responder(QTcpSocket *s);
    QTcpServer servidor_;
    QHash<QString, std::pair<Modo, QByteArray>> rotas_;
    QStringList pedidos_;
};
