#include "platform/sys/dialogosficheiro.h"

#include <QFileDialog>

namespace dialogosficheiro {

void traduzir(QFileDialog &dialogo, Modo modo)
{
    dialogo.setLabelText(QFileDialog::LookIn, QStringLiteral("Procurar em:"));
    dialogo.setLabelText(QFileDialog::FileName, modo == Modo::Pasta ? QStringLiteral("Pasta:") : QStringLiteral("Nome do ficheiro:"));
    dialogo.setLabelText(QFileDialog::FileType, QStringLiteral("Ficheiros do tipo:"));
    dialogo.setLabelText(QFileDialog::Accept, modo == Modo::Gravar  ? QStringLiteral("&Gravar")
                                              : modo == Modo::Pasta ? QStringLiteral("&Escolher")
                                                                    : QStringLiteral("&Abrir"));
    dialogo.setLabelText(QFileDialog::Reject, QStringLiteral("&Cancelar"));
}

QString escolher(QWidget *pai, const modalseam::Question &q, Modo modo, const QString &filtroQt, const QString &sufixo)
{
    if (const auto a = modalseam::ask(q, QString()))
        return a->toString();
    QFileDialog dialogo(pai, q.caption, q.text, filtroQt);
    switch (modo) {
    case Modo::Abrir:
        dialogo.setFileMode(QFileDialog::ExistingFile);
        break;
    case Modo::Gravar:
        dialogo.setFileMode(QFileDialog::AnyFile);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case Modo::Pasta:
        dialogo.setFileMode(QFileDialog::Directory);
        dialogo.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!sufixo.isEmpty())
        dialogo.setDefaultSuffix(sufixo);
    traduzir(dialogo, modo);
    const QString escolhido = dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty()
                                  ? dialogo.selectedFiles().first()
                                  : QString();
    modalseam::answered(q, escolhido);
    return escolhido;
}

} // namespace dialogosficheiro
