#include "bookkeeping/journal/painelentrada.h"

#include "bookkeeping/journal/tabpaises.h"
#include "core/app/janelas.h"
#include "core/firmas/seleccaofirma.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enternavigator.h"
#include "platform/ui/moneyedit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using E = EntradaLancamentos;

const QString Dica = QStringLiteral(
    "Para terminar o documento, pode usar as teclas MAIS (+) para débito, MENOS (-) para crédito e DIVIDIR ( / ) para "
    "contrapartida com valor automático (no teclado numérico).");

} // namespace

PainelEntrada::PainelEntrada(EntradaLancamentos &entrada, const QWidget &pagina, QWidget *parent)
    : QGroupBox(QStringLiteral("Novo Documento"), parent), entrada_(entrada), pagina_(pagina)
{
    setObjectName(QStringLiteral("PainelNovoDocumento"));
    setToolTip(Dica);
    auto *v = new QVBoxLayout(this);
    AvisoBloqueado = new QLabel(TextoPeriodoBloqueado(), this);
    AvisoBloqueado->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    AvisoBloqueado->setAlignment(Qt::AlignCenter);
    AvisoBloqueado->hide();
    v->addWidget(AvisoBloqueado);
    auto *campos = new QWidget(this);
    v->addWidget(campos);

    CamposDocumento &c = *this;
    c = CriarCamposDocumento(campos, [this](int tag) { procurar(E::Campo(tag)); });
    QAction *paises = EditDocPais->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    paises->setToolTip(QStringLiteral("Tabela de países"));
    connect(paises, &QAction::triggered, this, [this] {
        Janelas::De(this).Obter<TFormTabPaises>().exec();
        EditDocPais->setFocus(Qt::OtherFocusReason);
    });
    auto *dica = new QLabel(Dica, campos);
    dica->setWordWrap(true);
    dica->setStyleSheet(QStringLiteral("color: palette(mid);"));
    c.grelha->addWidget(dica, 6, 0, 1, 4);
    c.ordenarTab(Ordem::Painel);

    ligar(entrada_.linha, [this](E::Campo campo) {
        if (campo == E::EditDat)
            entrada_.DiaMudou();
        else if (campo == E::EditDocData)
            entrada_.DataDocumentoMudou();
        else if (campo == E::EditDia)
            emit diarioEscolhido();
    });
    entrada_.mudou = [this] {
        mostrar(entrada_.linha);
        emit linhaMudou();
    };
    mostrar(entrada_.linha);

    // Enter moves on through the panel; the key driver, installed after it, sees keys first.
    new EnterNavigator(this);
    qApp->installEventFilter(this);
}

PainelEntrada::~PainelEntrada()
{
    qApp->removeEventFilter(this);
    entrada_.mudou = nullptr;
}

void PainelEntrada::Repor(const TEfeitosSeleccao &ef)
{
    {
        // The list and the limits change under the line, which is shown whole below.
        const QSignalBlocker diarios(EditDia), dias(EditDat);
        EditDia->clear();
        for (const auto &[codigo, descricao] : ef.diarios)
            EditDia->addItem(descricao, codigo);
        EditDia->setCurrentIndex(-1);
        EditDat->setMaximum(ef.diaMaximo);
    }
    LabelDataLanca->setText(ef.labelData);
    entrada_.Repor(ef.periodo, ef.ano, ef.dia, ef.dataDocumento);
    bloqueado_ = ef.bloqueado;
    ProporNumero();
    mostrar(entrada_.linha);
    painel->setVisible(!bloqueado_);
    AvisoBloqueado->setVisible(bloqueado_);
}

void PainelEntrada::FocarDia()
{
    if (bloqueado_)
        return;
    EditDat->setFocus();
    EditDat->selectAll();
}

void PainelEntrada::ProporNumero()
{
    if (!bloqueado_)
        entrada_.ProporNumero(diarioPadrao());
}

int PainelEntrada::diarioPadrao() const
{
    if (EditDia->findData(DiarioProposto) >= 0)
        return DiarioProposto;
    return EditDia->count() > 0 ? EditDia->itemData(0).toInt() : 0;
}

bool PainelEntrada::eventFilter(QObject *o, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::FocusIn && ev->type() != QEvent::FocusOut)
        return false;
    if (!pagina_.isVisible() || !o->isWidgetType() || !painel->isAncestorOf(static_cast<QWidget *>(o)))
        return false;
    const E::Campo campo = campoDe(o);
    if (campo == E::Nenhum)
        return false;
    if (ev->type() == QEvent::FocusIn)
        entrou(o, static_cast<QFocusEvent *>(ev)->reason());
    else if (ev->type() == QEvent::FocusOut)
        saiu(campo);
    else
        return tecla(campo, *static_cast<QKeyEvent *>(ev));
    return false;
}

void PainelEntrada::entrou(QObject *o, Qt::FocusReason razao)
{
    // The file may have changed while the focus was away: in another page, or in another window
    // (the amend window, a restored copy) while it stayed here.
    if (!bloqueado_ && (!noPainel_ || razao == Qt::ActiveWindowFocusReason))
        entrada_.ReverNumero(diarioPadrao());
    if (!noPainel_) {
        noPainel_ = true;
        emit focoMudou(true);
    }
    // Each field takes the focus with its text selected: the next line is typed over this one.
    if (auto *le = qobject_cast<QLineEdit *>(o); le && !entrada_.cursorNoFim)
        QTimer::singleShot(0, le, [le] {
            if (le->hasFocus())
                le->selectAll();
        });
    if (auto *sb = qobject_cast<QAbstractSpinBox *>(o))
        QTimer::singleShot(0, sb, [sb] {
            if (sb->hasFocus())
                sb->selectAll();
        });
}

void PainelEntrada::saiu(E::Campo campo)
{
    if (QApplication::activeModalWidget())
        return;
    QWidget *para = QApplication::focusWidget();
    const bool fora = !para || !painel->isAncestorOf(para);
    if (campo == E::EditDocContrib) {
        entrada_.SairDocContrib();
    } else if (campo == E::EditDocPais && para != EditDocContrib) {
        // Back to the tax number, it is being corrected: no warning on the way.
        entrada_.foco = E::Nenhum;
        if (!entrada_.SairDocPais())
            QTimer::singleShot(0, this, [this] { focar(entrada_); });
    } else if (campo == E::EditGer && entrada_.GerRecusada() && isVisible()) {
        QTimer::singleShot(0, EditGer, [this] { EditGer->setFocus(); });
    }
    if (fora) {
        noPainel_ = false;
        emit focoMudou(false);
    }
}

void PainelEntrada::procurar(E::Campo campo)
{
    entrada_.foco = E::Nenhum;
    entrada_.cursorNoFim = false;
    entrada_.BotaoConta(campo);
    // Back in the field the picker was opened for, wherever the focus was.
    if (entrada_.foco == E::Nenhum)
        entrada_.foco = campo;
    focar(entrada_);
}

bool PainelEntrada::tecla(E::Campo campo, const QKeyEvent &k)
{
    if (k.key() == Qt::Key_Insert && k.modifiers() == Qt::ControlModifier && campo >= E::EditGer && campo <= E::EditCus
        && campo != E::EditVal) {
        procurar(campo);
        return true;
    }
    const E::Tecla t = E::ClassificarTecla(k.key(), k.modifiers());
    // A key the field keeps is typed, not taken: the keypad's "/" inside a date being typed.
    if (!entrada_.TomaTecla(campo, t))
        return false;
    if (campo == E::EditDia && t == E::Tecla::Enter && EditDia->view()->isVisible())
        return false;
    // The amount or date being typed is taken now; the other fields are in the line already.
    if (campo == E::EditVal)
        EditVal->commit();
    else if (campo == E::EditDocData)
        EditDocData->commit();
    if (entrada_.Premir(campo, t) == E::Efeito::Passar)
        return false;
    focar(entrada_);
    return true;
}
