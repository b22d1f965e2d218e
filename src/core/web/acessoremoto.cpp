#include "core/web/acessoremoto.h"

#include "core/app/msgdlg.h"
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "platform/sys/desktopseam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString ChaveAcessoRemoto(int tag)
{
    return tag == 2 ? QStringLiteral("Programa de acesso remoto 2") : QStringLiteral("Programa de acesso remoto");
}

bool ExecutarAcessoRemoto(const OrvaneIni &ini, int tag)
{
    const QString chave = ChaveAcessoRemoto(tag);
    const QString programa = ini.ReadString(IniSecPrograma, chave, QString()).trimmed();
    if (!programa.isEmpty() && desktopseam::startProgram(programa))
        return true;
    const QString nome = tag == 2 ? QStringLiteral("TeamViewerQS") : QStringLiteral("AnyDesk");
    MsgDlg(QStringLiteral("Não foi possível encontrar o programa de acesso remoto %1.").arg(nome)
               + QStringLiteral("\r\n\r\nIndique o programa na chave \"%1\" da secção \"%2\" do ficheiro de configuração.")
                     .arg(chave, IniSecPrograma),
           mtWarning, mbOK);
    return false;
}

TAcessoRemoto::TAcessoRemoto(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Acesso remoto ..."));
    auto *raiz = new QVBoxLayout(this);
    auto *suporte = new QLabel(QStringLiteral("<b>Suporte Remoto On-line</b><br>O técnico de apoio acede ao seu ecrã, "
                                              "com a sua autorização, para o ajudar a resolver a dúvida."),
                               this);
    suporte->setWordWrap(true);
    auto *politica = new QLabel(QStringLiteral("<b>Política de segurança</b><br>A ligação só se faz quando indica ao técnico "
                                               "o código mostrado pelo programa de acesso remoto, e termina quando o fecha."),
                                this);
    politica->setWordWrap(true);
    raiz->addWidget(suporte);
    raiz->addWidget(politica);
    auto *botoes = new QHBoxLayout;
    BtnAnyDesk = new QPushButton(QStringLiteral("Executar o &AnyDesk"), this);
    BtnTeamViewer = new QPushButton(QStringLiteral("Executar o &TeamViewer"), this);
    btnSairX = new QPushButton(QStringLiteral("&Cancelar"), this);
    botoes->addWidget(BtnAnyDesk);
    botoes->addWidget(BtnTeamViewer);
    botoes->addStretch();
    botoes->addWidget(btnSairX);
    raiz->addLayout(botoes);
    // The second program is offered only where one is configured.
    BtnTeamViewer->setVisible(AppID && AppID->Ini
                              && !AppID->Ini->ReadString(IniSecPrograma, ChaveAcessoRemoto(2), QString()).trimmed().isEmpty());
    connect(BtnAnyDesk, &QPushButton::clicked, this, [this] { BtnExecClick(1); });
    connect(BtnTeamViewer, &QPushButton::clicked, this, [this] { BtnExecClick(2); });
    connect(btnSairX, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, sizeHint().height());
}

void TAcessoRemoto::BtnExecClick(int tag)
{
    if (AppID && AppID->Ini)
        ExecutarAcessoRemoto(*AppID->Ini, tag);
    accept();
}
