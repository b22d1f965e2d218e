#pragma once
// The update check: a small control file on the update server announces the build on offer and
// the installer's size and SHA-256; a newer build is offered, fetched, checked and started.
#include "core/app/avisos.h"
#include "platform/net/descarga.h"

#include <QString>

// The "Programa" key holding the update server's address.
inline const QString KeyEnderecoActualizacoes = QStringLiteral("Endereço de actualizações");
// No address configured: nothing is fetched.
inline constexpr int ActualizacaoSemEndereco = 902;

// -1 when the installer was fetched and the user agreed to close (it was started when
// `iniciarInstalador`); else the status code, already told by MostrarErroActualizacao. What it
// tells and asks goes through `avisos`.
int ProcurarActualizacao(const QString &endereco, int build, const QString &versao, const QString &dataBuild,
                         const QString &base, const QString &pasta, bool iniciarInstalador,
                         const descarga::Opcoes &opcoes = {}, Avisos &avisos = AvisosDoPrograma());

// The box of a status code (none for codes without a message). `endereco` goes into code 6's text.
void MostrarErroActualizacao(int codigo, const QString &endereco, Avisos &avisos = AvisosDoPrograma());
// The text of that box, empty when the code has none.
QString TextoErroActualizacao(int codigo, const QString &endereco);
