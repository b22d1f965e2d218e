/*
 * Builds and runs the window the year-end operations share. The constructor lays out the header,
 * the operations box, an optional journal, number, notes and progress block, the next-step label,
 * the confirmation box and the buttons, and connects their signals. PrepararMostrar puts
 * everything back to its starting state each time the window is shown. InicioExecucao locks the
 * window for a run, and FimExecucao reopens only the cancel button, renamed "&Sair". When
 * `comDados` is false the optional widgets stay nullptr, so every method that uses them tests the
 * pointer first.
 */
#include "bookkeeping/yearend/janelafimdeano.h"

#include "core/app/msgdlg.h"
#include "core/app/sounds.h"
#include "core/app/tid.h"
#include "core/data/tdm.h"
#include "core/dialogs/dialogoslib.h"
#include "platform/sys/desktopseam.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TJanelaFimDeAno::TJanelaFimDeAno(QWidget *parent, const QString &nome, const QString &cabecalho, const QString &accao,
                                 bool comDados, const QString &topicoAjuda)
    : TJanelaModal(parent, mrCancel)
    , LabelCabecalho(new QLabel(cabecalho, this))
    , GroupBoxOperacoes(new QGroupBox(QStringLiteral(" Operações a executar "), this))
    , LabelPassoSeguinte(new QLabel(this))
    , CheckBoxConfirmar(new QCheckBox(QStringLiteral("&Marque esta caixa para confirmar a operação"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Aj&uda"), this))
    , btnGravar(new QPushButton(accao, this))
    , btnCancelar(new QPushButton(QStringLiteral("&Cancelar"), this))
{
    setObjectName(nome);
    setWindowTitle(QStringLiteral(" Operações de fim de ano ..."));
    QFont f = LabelCabecalho->font();
    // The header font is 1.4 times the default, so a 10 pt font becomes 14 pt, in bold.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    LabelCabecalho->setFont(f);
    LabelCabecalho->setStyleSheet(QStringLiteral("QLabel { background: #1f4e79; color: white; padding: 8px; }"));
    LabelCabecalho->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(LabelCabecalho);
    principal->addWidget(GroupBoxOperacoes);
    // Only windows that write lines get these widgets. Without them, GroupBoxDados,
    // ComboBoxDiario, SpinEditNint, MemoNotas, btnImprimirNotas, ProgressBar and FormDados keep
    // their nullptr defaults.
    if (comDados) {
        GroupBoxDados = new QGroupBox(QStringLiteral(" Dados para os movimentos "), this);
        ComboBoxDiario = new QComboBox(GroupBoxDados);
        ComboBoxDiario->setMinimumWidth(260);
        SpinEditNint = new QSpinBox(GroupBoxDados);
        // The internal number can't go below 1 and starts there.
        SpinEditNint->setRange(1, 99999999);
        SpinEditNint->setValue(1);
        SpinEditNint->setMaximumWidth(130);
        FormDados = new QFormLayout(GroupBoxDados);
        FormDados->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        FormDados->addRow(QStringLiteral("Diário"), ComboBoxDiario);
        FormDados->addRow(QStringLiteral("Número Interno"), SpinEditNint);
        principal->addWidget(GroupBoxDados);

        MemoNotas = new NotesMemo(this);
        MemoNotas->setTitle(QStringLiteral("Análise da Transferência de Saldos"));
        MemoNotas->setMinimumHeight(140);
        btnImprimirNotas = new QPushButton(QStringLiteral("Imprimir &Notas"), this);
        ProgressBar = new QProgressBar(this);
        // Stretch factor 1 gives the notes all spare height, so the bar and print button stay on
        // one row under them.
        principal->addWidget(MemoNotas, 1);
        auto *linha = new QHBoxLayout;
        linha->addWidget(ProgressBar, 1);
        linha->addWidget(btnImprimirNotas);
        principal->addLayout(linha);
        connect(btnImprimirNotas, &QPushButton::clicked, this, [this] { btnImprimirNotasClick(); });
    }
    // Without the notes, this stretch takes the spare height, so the next-step label, the
    // confirmation box and the buttons sit at the bottom.
    if (!comDados)
        principal->addStretch(1);
    LabelPassoSeguinte->setWordWrap(true);
    LabelPassoSeguinte->setStyleSheet(QStringLiteral("QLabel { color: #1f4e79; font-weight: bold; }"));
    LabelPassoSeguinte->hide();
    principal->addWidget(LabelPassoSeguinte);
    principal->addWidget(CheckBoxConfirmar);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addStretch(1);
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    principal->addLayout(botoes);
    // With autoDefault off, none of the three becomes the default button when it takes focus.
    for (QPushButton *b : {btnAjuda, btnGravar, btnCancelar})
        b->setAutoDefault(false);
    // The help topic is captured by value. With no AppID an empty help file name is passed.
    connect(btnAjuda, &QPushButton::clicked, this,
            [topicoAjuda] { desktopseam::openHelp(AppID ? AppID->HelpFile : QString(), topicoAjuda); });
    connect(CheckBoxConfirmar, &QCheckBox::toggled, this, [this] { CheckBoxConfirmarClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// This undoes what a previous run left behind: "&Sair" becomes "&Cancelar" again, and the action
// button stays disabled until the box is checked once more.
void TJanelaFimDeAno::PrepararMostrar()
{
    btnCancelar->setText(QStringLiteral("&Cancelar"));
    btnCancelar->setIcon(QIcon::fromTheme(QStringLiteral("dialog-cancel")));
    btnCancelar->setEnabled(true);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(true);
    CheckBoxConfirmar->setChecked(false);
    MostrarPassoSeguinte(QString());
    if (ProgressBar) {
        ProgressBar->setRange(0, 100);
        ProgressBar->setValue(0);
    }
    if (MemoNotas)
        MemoNotas->clear();
    if (ComboBoxDiario) {
        ComboBoxDiario->clear();
        // With no DM or no connected common database the list is empty. Then DiarioPorOmissao
        // gives -1, findData finds nothing, and the combo is left without a selection.
        const QList<DiarioFimDeAno> diarios = DM && DM->DatabaseComum.connected() ? DiariosFimDeAno(DM->DatabaseComum)
                                                                                  : QList<DiarioFimDeAno>();
        for (const DiarioFimDeAno &d : diarios)
            ComboBoxDiario->addItem(d.descricao, d.codigo);
        ComboBoxDiario->setCurrentIndex(ComboBoxDiario->findData(DiarioPorOmissao(diarios)));
    }
}

// Also -1 when the window has no journal box at all, or when nothing is selected.
int TJanelaFimDeAno::Diario() const
{
    if (!ComboBoxDiario || ComboBoxDiario->currentIndex() < 0)
        return -1;
    return ComboBoxDiario->currentData().toInt();
}

void TJanelaFimDeAno::CheckBoxConfirmarClick()
{
    btnGravar->setEnabled(CheckBoxConfirmar->isChecked());
}

void TJanelaFimDeAno::btnImprimirNotasClick()
{
    if (MemoNotas)
        MemoNotas->print(this);
    btnCancelar->setFocus();
}

// The three controls are disabled before messages are processed, so whatever that processing
// handles sees them disabled.
void TJanelaFimDeAno::InicioExecucao()
{
    btnCancelar->setEnabled(false);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(false);
    dialogos::processarMensagens();
}

// The confirmation box and the action button stay disabled here, so the window can't run a second
// time until PrepararMostrar resets it.
void TJanelaFimDeAno::FimExecucao(bool semErros)
{
    if (semErros)
        PlaySoundOK();
    else
        PlaySoundErro();
    btnCancelar->setText(QStringLiteral("&Sair"));
    btnCancelar->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));
    btnCancelar->setEnabled(true);
    btnCancelar->setFocus();
}

void TJanelaFimDeAno::Nota(const QString &linha)
{
    if (MemoNotas)
        MemoNotas->addLine(linha);
}

// An empty text hides the label; PrepararMostrar clears it this way.
void TJanelaFimDeAno::MostrarPassoSeguinte(const QString &texto)
{
    LabelPassoSeguinte->setText(texto);
    LabelPassoSeguinte->setVisible(!texto.isEmpty());
}

// The callback captures `this`, so it must not be called after the window is destroyed. Messages
// are processed after each line, so the notes appear while the run goes on.
Notas TJanelaFimDeAno::ParaNotas()
{
    return [this](const QString &l) {
        Nota(l);
        dialogos::processarMensagens();
    };
}
