#include "interchange/janelasinterligacao.h"

#include "core/app/tid.h"
#include "core/dialogs/dialogoslib.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QLabel>

QLabel *TituloJanela(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    l->setFont(f);
    return l;
}

QString CaminhoNaPastaPrograma(const QString &nome)
{
    return QDir(AppID ? AppID->ProgramDir : QDir::currentPath()).absoluteFilePath(nome);
}

void CorrerExportacao(QPushButton *gravar, QPushButton *sair, const QString &destino, const std::function<void()> &correr,
                      Avisos &avisos)
{
    sair->setEnabled(false);
    gravar->setEnabled(false);
    try {
        correr();
    } catch (const std::exception &e) {
        avisos.Avisar({Aviso::Erro, QStringLiteral("Não foi possível exportar para o %1\r\n\r\nMensagem de erro:\r\n\r\n").arg(destino)
                                        + QString::fromUtf8(e.what())});
    }
    sair->setEnabled(true);
    gravar->setEnabled(true);
}

bool ExtensaoExportacao(const QString &nome, const QString &extensao, Avisos &avisos)
{
    if (QFileInfo(nome).suffix().toUpper() == extensao.toUpper())
        return true;
    avisos.Avisar({Aviso::Atencao, QStringLiteral("O ficheiro a exportar tem de terminar em .") + extensao.toUpper(),
                   QStringLiteral(" ATENÇÃO")});
    return false;
}
