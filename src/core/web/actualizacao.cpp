#include "core/web/actualizacao.h"

#include "platform/sys/desktopseam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

const QString Tente = QStringLiteral("\r\n\r\nA operação foi cancelada.\r\n\r\nTente mais tarde por favor.");

QString nomeInstalador(const QString &base)
{
    return base + QStringLiteral(".run");
}

} // namespace

QString TextoErroActualizacao(int codigo, const QString &endereco)
{
    switch (codigo) {
    case 0:
        return QStringLiteral("Os ficheiros são iguais.\r\n\r\nNão existe nenhuma actualização de momento.");
    case 1:
        return QStringLiteral("Não foi possível encontrar\r\no ficheiro de origem.") + Tente;
    case 2:
        return QStringLiteral("Erro de acesso ao ficheiro origem. Reportado\r\num comprimento de 0 bytes.") + Tente;
    case 3:
        return QStringLiteral("Não foi possível gravar o\r\nficheiro de destino.") + Tente;
    case 4:
        return QStringLiteral("Erro de leitura.\r\n\r\nPor favor tente mais tarde.");
    case 5:
        return QStringLiteral("Erro de escrita.\r\n\r\nPor favor tente mais tarde.");
    case 6:
        return QStringLiteral("Não foi possível conectar a\r\n") + endereco + QStringLiteral("\r\n\r\nPor favor tente mais tarde.");
    case 404:
        return QStringLiteral("Não foi possível encontrar o ficheiro de origem.") + Tente;
    case ActualizacaoSemEndereco:
        return QStringLiteral("O endereço do servidor de actualizações não está configurado.");
    case 903:
        return QStringLiteral("Não foi possível encontrar o ficheiro INI de controlo.") + Tente;
    case 904:
        return QStringLiteral("Não existe nenhuma versão nova neste momento.");
    case descarga::NaoCorresponde:
        return QStringLiteral("O ficheiro descarregado não corresponde ao anunciado.\r\n\r\nA operação foi cancelada.");
    default:
        return QString();
    }
}

void MostrarErroActualizacao(int codigo, const QString &endereco, Avisos &avisos)
{
    const QString texto = TextoErroActualizacao(codigo, endereco);
    if (texto.isEmpty())
        return;
    const Aviso::Tipo tipo = codigo == 0 || codigo == ActualizacaoSemEndereco ? Aviso::Atencao
                             : codigo == 904                                  ? Aviso::Informacao
                                                                              : Aviso::Erro;
    avisos.Avisar({tipo, texto});
}

int ProcurarActualizacao(const QString &endereco, int build, const QString &versao, const QString &dataBuild,
                         const QString &base, const QString &pasta, bool iniciarInstalador, const descarga::Opcoes &opcoes,
                         Avisos &avisos)
{
    const QString servidor = endereco.trimmed();
    if (servidor.isEmpty()) {
        MostrarErroActualizacao(ActualizacaoSemEndereco, servidor, avisos);
        return ActualizacaoSemEndereco;
    }
    const auto origem = [&servidor](const QString &nome) {
        QString s = servidor;
        while (s.endsWith(QLatin1Char('/')))
            s.chop(1);
        return QUrl(s + QStringLiteral("/download/") + nome);
    };
    const QString controlo = QDir(pasta).filePath(base + QStringLiteral(".ini"));
    const QString instalador = QDir(pasta).filePath(nomeInstalador(base));

    QFile::remove(controlo);
    descarga::Opcoes soControlo = opcoes;
    soControlo.verificar = false;
    int estado = descarga::descarregar(origem(base + QStringLiteral(".ini")), controlo, soControlo);
    if (estado >= 0) {
        MostrarErroActualizacao(estado, servidor, avisos);
        return estado;
    }
    if (!QFile::exists(controlo)) {
        MostrarErroActualizacao(903, servidor, avisos);
        return 903;
    }
    QSettings ini(controlo, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Version Control"));
    const int oferta = ini.value(QStringLiteral("Build"), 0).toInt();
    const QString versaoOferta = ini.value(QStringLiteral("Version"), QStringLiteral("0")).toString();
    const QString dataOferta = ini.value(QStringLiteral("Date"), QStringLiteral("01/01/2011")).toString();
    bool tamanhoLido = false;
    const qint64 tamanho = ini.value(QStringLiteral("Size")).toLongLong(&tamanhoLido);
    const QByteArray sha256 = ini.value(QStringLiteral("SHA256")).toString().toLatin1();
    ini.endGroup();
    if (build >= oferta) {
        MostrarErroActualizacao(904, servidor, avisos);
        return 904;
    }
    const QString pergunta = QStringLiteral("Encontra-se disponível uma nova versão do programa:\r\n\r\n    Versão em execução: ") + versao
                             + QStringLiteral(" de ") + dataBuild + QStringLiteral("\r\n\r\n") + QStringLiteral("         Versão disponível: ")
                             + versaoOferta + QStringLiteral(" de ") + dataOferta + QStringLiteral("\r\n\r\n")
                             + QStringLiteral("      Deseja fazer o download da nova versão ?");
    if (!avisos.Confirmar({Aviso::Informacao, pergunta}))
        return descarga::Cancelada;

    descarga::Opcoes verificado = opcoes;
    verificado.verificar = true;
    verificado.tamanho = tamanhoLido ? tamanho : -1;
    verificado.sha256 = sha256;
    QFile::remove(instalador);
    estado = descarga::descarregar(origem(nomeInstalador(base)), instalador, verificado);
    if (estado >= 0) {
        MostrarErroActualizacao(estado, servidor, avisos);
        return estado;
    }
    if (!QFile::exists(instalador))
        return descarga::SemOrigem;
    QFile::setPermissions(instalador, QFile::permissions(instalador) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    if (!avisos.Prosseguir({Aviso::Informacao,
                            QStringLiteral("O programa irá agora ser encerrado para continuar com a instalação da nova versão.")}))
        return descarga::Cancelada;
    if (iniciarInstalador) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        desktopseam::startProgram(QLatin1Char('"') + QDir(instalador).absolutePath() + QLatin1Char('"'));
    }
    return -1;
}
