#pragma once
// One file fetched over HTTP(S) into a folder: written to "<name>.part" and renamed only when
// whole, so a half file never carries the final name. Failures come back as the status codes the
// program shows to the user; Concluida when the file is in place.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace descarga {

enum Codigo : int {
    Concluida = -999,
    SemOrigem = 1,      // the server answered with an error other than 404
    Vazia = 2,          // nothing came
    NaoGravavel = 3,    // the destination cannot be created
    Cortada = 4,        // the transfer stopped before its end
    ErroEscrita = 5,    // writing the destination failed
    SemLigacao = 6,     // host unknown, refused, silent too long, or not secure
    NaoEncontrado = 404,
    Cancelada = 901,
    NaoCorresponde = 905, // the file is not the one announced
};

// What went wrong, as seen by the transfer; Codigo is derived from it alone.
struct Falha {
    enum Tipo { Nenhuma, Http, Anfitriao, Recusada, Silencio, Seguranca, Vazio, Destino, Corte, Escrita, Cancelamento } tipo = Nenhuma;
    int estadoHttp = 0;
};
int codigo(const Falha &f);

struct Opcoes {
    int silencioMs = 30000; // no byte for this long: the server is taken as gone
    // Called as bytes arrive (total -1 when unknown); false cancels.
    std::function<bool(qint64 recebidos, qint64 total)> progresso;
    // When set, the whole file must have this size and SHA-256 (hex) before it takes its name.
    bool verificar = false;
    qint64 tamanho = -1;
    QByteArray sha256;
};

// True when the file has exactly `tamanho` bytes and that SHA-256 (hex, any case).
bool corresponde(const QString &ficheiro, qint64 tamanho, const QByteArray &sha256);

// True for https addresses and for any address on this machine.
bool enderecoAceite(const QUrl &url);

// Fetches `url` into `destino`; an existing file of that name is replaced only on success.
int descarregar(const QUrl &url, const QString &destino, const Opcoes &opcoes = {});

} // namespace descarga
