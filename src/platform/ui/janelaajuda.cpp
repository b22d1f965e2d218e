#include "platform/ui/janelaajuda.h"

#include "platform/report/reportdialogs.h"
#include "platform/sys/desktopseam.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QPointer<JanelaAjuda> &aberta()
{
    static QPointer<JanelaAjuda> j;
    return j;
}

// A window without an owner outlives every other: it goes with the application.
void apagarSemDono()
{
    if (JanelaAjuda *j = aberta(); j && !j->parentWidget())
        delete j;
}

} // namespace

JanelaAjuda::JanelaAjuda(QWidget *dono)
    : QWidget(dono, Qt::Window)
    , Texto(new QTextBrowser(this))
    , BtnAnterior(new QPushButton(QStringLiteral("&Anterior"), this))
    , BtnSeguinte(new QPushButton(QStringLiteral("&Seguinte"), this))
    , BtnIndice(new QPushButton(QStringLiteral("Ín&dice"), this))
    , BtnNavegador(new QPushButton(QStringLiteral("Abrir no &navegador"), this))
    , BtnFechar(new QPushButton(QStringLiteral("&Fechar"), this))
{
    setObjectName(QStringLiteral("JanelaAjuda"));
    setWindowTitle(QStringLiteral("Instruções do programa"));
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setOpenLinks(true);
    Texto->setOpenExternalLinks(true);
    BtnAnterior->setObjectName(QStringLiteral("BtnAnterior"));
    BtnSeguinte->setObjectName(QStringLiteral("BtnSeguinte"));
    BtnIndice->setObjectName(QStringLiteral("BtnIndice"));
    BtnNavegador->setObjectName(QStringLiteral("BtnNavegador"));
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnNavegador->setToolTip(QStringLiteral("Abre esta página no navegador do ambiente de trabalho"));
    BtnAnterior->setEnabled(false);
    BtnSeguinte->setEnabled(false);
    for (QPushButton *b : {BtnAnterior, BtnSeguinte, BtnIndice, BtnNavegador, BtnFechar})
        b->setAutoDefault(false);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnAnterior);
    botoes->addWidget(BtnSeguinte);
    botoes->addWidget(BtnIndice);
    botoes->addStretch();
    botoes->addWidget(BtnNavegador);
    botoes->addWidget(BtnFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(Texto, 1);
    tudo->addLayout(botoes);

    connect(Texto, &QTextBrowser::backwardAvailable, BtnAnterior, &QWidget::setEnabled);
    connect(Texto, &QTextBrowser::forwardAvailable, BtnSeguinte, &QWidget::setEnabled);
    connect(BtnAnterior, &QPushButton::clicked, Texto, &QTextBrowser::backward);
    connect(BtnSeguinte, &QPushButton::clicked, Texto, &QTextBrowser::forward);
    connect(BtnIndice, &QPushButton::clicked, this, [this] {
        QUrl u = Texto->source();
        u.setFragment(QStringLiteral("indice"));
        Texto->setSource(u);
    });
    connect(BtnNavegador, &QPushButton::clicked, this, &JanelaAjuda::abrirNoNavegador);
    connect(BtnFechar, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    // A page to read beside the program: as tall as the screen allows, about 90 letters wide.
    QSize tamanho(Texto->fontMetrics().averageCharWidth() * 110, 700);
    if (const QScreen *ecra = QGuiApplication::primaryScreen())
        tamanho = tamanho.boundedTo(ecra->availableGeometry().size() * 9 / 10);
    resize(tamanho.expandedTo(minimumSizeHint()));
}

bool JanelaAjuda::Mostrar(const QString &ficheiro, const QString &topico, QWidget *dono)
{
    const QFileInfo f(ficheiro);
    if (ficheiro.isEmpty() || !f.isFile())
        return false;
    if (dono)
        dono = dono->window();
    QPointer<JanelaAjuda> &j = aberta();
    if (!j) {
        j = new JanelaAjuda(dono);
        if (!dono)
            qAddPostRoutine(apagarSemDono);
    } else if (j->parentWidget() != dono) {
        // Hidden by the move; shown again below.
        j->setParent(dono, Qt::Window);
    }
    QUrl url = QUrl::fromLocalFile(f.absoluteFilePath());
    if (!topico.isEmpty())
        url.setFragment(topico);
    if (j->Texto->source().adjusted(QUrl::RemoveFragment) != url.adjusted(QUrl::RemoveFragment))
        j->Texto->clearHistory();
    j->Texto->setSource(url);
    j->show();
    j->raise();
    j->activateWindow();
    return true;
}

JanelaAjuda *JanelaAjuda::Feita() { return aberta(); }

QString JanelaAjuda::Topico() const { return Texto->source().fragment(); }

void JanelaAjuda::abrirNoNavegador()
{
    if (!desktopseam::openUrl(Texto->source().toString()))
        report::dialogs::error(this, QStringLiteral("Instruções do programa"),
                               QStringLiteral("Não foi possível abrir o navegador do ambiente de trabalho: não há nenhum "
                                              "instalado ou nenhum está definido para abrir páginas. As instruções "
                                              "continuam nesta janela."));
}
