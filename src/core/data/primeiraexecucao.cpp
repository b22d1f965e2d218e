// First run: the data folders and the copies of the template databases, and the message when a
// template is missing.
#include "core/data/copiaficheiro.h"
#include "core/data/tdm.h"

#include <QDir>
#include <QFileInfo>

QString PastaAbsoluta(const QString &valorLido, const QString &pastaPrograma, const QString &driveDoPrograma)
{
    if (valorLido.size() >= 2 && valorLido.at(1) == QLatin1Char(':'))
        return valorLido;
    // Stored folders may be separated with "\"; ours are separated with "/".
    QString valor = valorLido;
    valor.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (valor.startsWith(QLatin1Char('/'))) {
        QString drive = driveDoPrograma;
        while (drive.endsWith(QLatin1Char('/')) || drive.endsWith(QLatin1Char('\\')))
            drive.chop(1);
        return drive + valor;
    }
    return pastaPrograma + QLatin1Char('/') + valor;
}

Resultado<void> PrepararPrimeiraExecucao(const QString &pastaPrograma)
{
    const QDir prog(pastaPrograma);
    for (const char *pasta : {"UserDB", "UserDB/000", "UserDB/999"})
        prog.mkpath(QString::fromLatin1(pasta));

    const struct {
        QString destino, modelo;
    } copias[] = {
        {TDM::FicheiroComum, TDM::ModeloComum},
        {TDM::FicheiroFirma000, TDM::ModeloFirma},
        {TDM::NomeFicheiroFirma(999, 2019), TDM::ModeloFirma999},
    };
    for (const auto &c : copias) {
        const QString destino = prog.filePath(c.destino);
        if (QFileInfo::exists(destino))
            continue;
        const QString modelo = prog.filePath(c.modelo);
        const QString nome = QFileInfo(modelo).fileName();
        if (!QFileInfo::exists(modelo))
            return Erro{CodigoErro::FicheiroEmFalta,
                        QStringLiteral("Não foi possível inicializar o programa porque um\r\nficheiro do sistema não foi encontrado.\r\n\r\n"
                                       "Ficheiro não encontrado:  ")
                            + nome,
                        nome};
        QString motivo;
        // A copy that cannot be made leaves the program as unable to start as a missing one.
        if (!CopiarFicheiro(modelo, destino, &motivo))
            return Erro{CodigoErro::Falha, motivo, nome};
    }
    return {};
}
