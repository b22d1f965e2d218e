/*
 * Builds the report-margins dialog in code: a bold title, four millimetre spin boxes in a form,
 * and Gravar and Sair buttons. Every time it is shown it centres on the main window and loads the
 * margins from AppID. Gravar copies the values back into AppID, writes the reports block only when
 * one of them differs, and then accepts. Sair rejects and leaves AppID untouched.
 */
#include "reports/kit/formmapasmargenslib.h"

#include "core/app/msgdlg.h"
#include "core/app/tid.h"
#include "core/dialogs/dialogoslib.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Each spin box runs from 0 to maximo and starts at 10 mm, the same value PrepararMapa treats as
// keeping the template's own margin.
QSpinBox *margem(QWidget *pai, const char *nome, int maximo, int tag)
{
    auto *s = new QSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(0, maximo);
    s->setValue(10);
    s->setSuffix(QStringLiteral(" mm"));
    s->setProperty("Tag", tag);
    return s;
}

} // namespace

// Top and bottom allow up to 50 mm and the sides up to 20 mm. The Tag properties run 1 to 4 in the
// order top, left, right, bottom. setValue clamps a stored value into these ranges, so a stored 60
// shows as 50.
TFormMapasMargensLIB::TFormMapasMargensLIB(QWidget *parent)
    : QDialog(parent)
    , LabelTitulo(new QLabel(QStringLiteral("Configuração das margens nos mapas"), this))
    , MargemSup(margem(this, "MargemSup", 50, 1))
    , MargemEsq(margem(this, "MargemEsq", 20, 2))
    , MargemDir(margem(this, "MargemDir", 20, 3))
    , MargemInf(margem(this, "MargemInf", 50, 4))
    , btnGravar(new QPushButton(QStringLiteral("&Gravar"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
{
    setObjectName(QStringLiteral("FormMapasMargensLIB"));
    setWindowTitle(QStringLiteral(" Mapas"));
    setModal(true);
    QFont negrito = LabelTitulo->font();
    negrito.setBold(true);
    LabelTitulo->setFont(negrito);

    auto *campos = new QFormLayout;
    // The buddy makes each label's & mnemonic move focus to its spin box.
    const auto linha = [&](const QString &texto, QSpinBox *s) {
        auto *l = new QLabel(texto, this);
        l->setBuddy(s);
        campos->addRow(l, s);
    };
    linha(QStringLiteral("S&uperior"), MargemSup);
    linha(QStringLiteral("&Esquerda"), MargemEsq);
    linha(QStringLiteral("&Direita"), MargemDir);
    linha(QStringLiteral("&Inferior"), MargemInf);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(LabelTitulo);
    tudo->addLayout(campos);
    tudo->addLayout(botoes);

    // With autoDefault off, Enter in a spin box does not press whichever button last had focus.
    btnGravar->setAutoDefault(false);
    btnSair->setAutoDefault(false);
    connect(btnGravar, &QPushButton::clicked, this, &TFormMapasMargensLIB::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormMapasMargensLIB::showEvent(QShowEvent *e)
{
    // FormShow runs after the base show handling, so the values are reloaded on every show, not
    // only the first.
    QDialog::showEvent(e);
    FormShow();
}

void TFormMapasMargensLIB::FormShow()
{
    dialogos::centrar(this, dialogos::janelaPrincipal());
    // Without AppID the spin boxes keep their current values, which are 10 on the first show.
    if (AppID) {
        MargemSup->setValue(AppID->MargemSup);
        MargemEsq->setValue(AppID->MargemEsq);
        MargemDir->setValue(AppID->MargemDir);
        MargemInf->setValue(AppID->MargemInf);
    }
    btnSair->setFocus();
}

void TFormMapasMargensLIB::btnGravarClick()
{
    // For example, stored 10/10/10/10 with nothing changed gives no write, but the dialog still
    // closes accepted.
    if (AppID
        && (MargemSup->value() != AppID->MargemSup || MargemEsq->value() != AppID->MargemEsq
            || MargemDir->value() != AppID->MargemDir || MargemInf->value() != AppID->MargemInf)) {
        AppID->MargemSup = MargemSup->value();
        AppID->MargemEsq = MargemEsq->value();
        AppID->MargemDir = MargemDir->value();
        AppID->MargemInf = MargemInf->value();
        // A failed write is reported, yet the new values stay in AppID for this session and the
        // dialog still accepts.
        if (!AppID->WriteSettings(TID::BlockReports))
            MsgDlg(QStringLiteral("Não foi possível gravar as margens no ficheiro de configuração.\r\n\r\n")
                       + AppID->Ini->LastError(),
                   mtError, mbOK);
    }
    accept();
}
