// The main window's status bar.
#include "core/mainwindow/tform1.h"
#include "core/mainwindow/idscomandos.h"
#include "core/mainwindow/tform1interno.h"

#include "core/app/tapp.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

// Each button carries a "tag" property with a command id, so the generic SeleccionarOpcaoClick can
// dispatch it. Non-permanent items go on the left; the swatches, user and date are permanent and
// sit at the right end.
void TForm1::criarStatus()
{
    QStatusBar *s = statusBar();
    s->setObjectName(QStringLiteral("StatusBar"));
    s->setSizeGripEnabled(true);
    // Permanent widgets are not hidden by temporary status-bar messages, while normal ones can be.
    auto item = [this, s](const QString &nome, int tag, const QString &dica, const QString &icone, bool permanente) {
        auto *b = new QToolButton(s);
        b->setObjectName(nome);
        b->setProperty("tag", tag);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        if (!icone.isEmpty())
            b->setIcon(TAPP::Icone(icone));
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (permanente)
            s->addPermanentWidget(b);
        else
            s->addWidget(b);
        return b;
    };
    estadoRede = item(QStringLiteral("estadoRede"), IdsAjuda::AcercaDe, QStringLiteral("Versão de rede"), QStringLiteral("network-server"), false);
    // The network button opens About through MenuAjuda directly instead of going through
    // ExecutarOpcao.
    connect(estadoRede, &QToolButton::clicked, this, [this] { MenuAjuda(IdsAjuda::AcercaDe); });
    estadoMenuLateral = item(QStringLiteral("estadoMenuLateral"), Ids::MostrarMenuLateral, QStringLiteral("Mostrar/Ocultar menu lateral"),
                              QStringLiteral("format-indent-more"), false);
    // Being checkable, the button toggles before clicked is emitted; RestoreMenuLateral reads this
    // checked state to decide whether to show the panel again.
    estadoMenuLateral->setCheckable(true);
    connect(estadoMenuLateral, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
    estadoEcraInteiro = item(QStringLiteral("estadoEcraInteiro"), Ids::EcraInteiro, QStringLiteral("Activar/Desactivar ecrã inteiro"),
                              QStringLiteral("view-fullscreen"), false);
    estadoEcraInteiro->setCheckable(true);
    connect(estadoEcraInteiro, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
    // Taken by reference so the array itself keeps each label; temaNaJanela later colours the
    // first three.
    for (QLabel *&sw : Swatches) {
        sw = new QLabel(s);
        sw->setFixedSize(12, 12);
        sw->setFrameShape(QFrame::Box);
        sw->setAutoFillBackground(true);
        s->addPermanentWidget(sw);
    }
    estadoUtilizador = item(QStringLiteral("estadoUtilizador"), Ids::MudarUtilizador, QStringLiteral("Utilizador e Posto de Trabalho"),
                        QStringLiteral("system-users"), true);
    connect(estadoUtilizador, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
    estadoData = item(QStringLiteral("estadoData"), Ids::DataTrabalho, QStringLiteral("Data de Trabalho"), QStringLiteral("office-calendar"), true);
    connect(estadoData, &QToolButton::clicked, this, &TForm1::SeleccionarOpcaoClick);
}
