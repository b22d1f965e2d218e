/*
 * Opens file and folder dialogs. escolher() lets the modal seam answer first; otherwise it builds
 * a QFileDialog and passes it to traduzir(). traduzir() puts Portuguese labels on the dialog,
 * installs TamanhoEData for the size and date columns, and widens the dialog through alargar().
 * For each kind of file, the folder of the chosen file is kept by lembrar() and read back by
 * pastaPara(). Both use one Pastas: this run's hash first, then the optional store between runs.
 */
#include "platform/sys/dialogosficheiro.h"

#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

namespace dialogosficheiro {

namespace {
// One per program. daSessao maps a kind to its last folder in this run. armazem's functions may be
// empty, and then only daSessao applies.
struct Pastas {
    QHash<QString, QString> daSessao;
    ArmazemPastas armazem;
};

Pastas &pastas()
{
    static Pastas p;
    return p;
}

// QFileSystemModel's columns: name, size, type, date modified.
constexpr int ColunaTamanho = 1;
constexpr int ColunaData = 3;

// Qt sizes the columns and the places for its English texts; the Portuguese ones are longer.
void alargar(QFileDialog &dialogo, QTreeView &detalhe)
{
    QHeaderView *cabecalho = detalhe.header();
    const QFontMetrics fm(cabecalho->font());
    const int folga = 2 * cabecalho->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                      cabecalho->style()->pixelMetric(QStyle::PM_HeaderMarkSize);
    const QString exemplo[] = {{}, QLocale().formattedDataSize(999'990'000), QStringLiteral("documento XML"),
                               QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat)};
    // Each column is sized to the wider of its header title and its sample value. The loop stops
    // early when the header has fewer columns.
    for (int c = ColunaTamanho; c <= ColunaData && c < cabecalho->count(); ++c) {
        const int precisa = qMax(fm.horizontalAdvance(detalhe.model()->headerData(c, Qt::Horizontal).toString()),
                                 fm.horizontalAdvance(exemplo[c])) + folga;
        if (cabecalho->sectionSize(c) < precisa)
            cabecalho->resizeSection(c, precisa);
    }

    auto *divisor = dialogo.findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *lugares = dialogo.findChild<QListView *>(QStringLiteral("sidebar"));
    // Without Qt's own "splitter" and "sidebar" children, or with a splitter of other than two
    // panes, only the columns are widened.
    if (!divisor || !lugares || divisor->count() != 2)
        return;
    // The sidebar gets its current width or its content's width plus frames and one average
    // character, whichever is larger.
    const int lado = qMax(divisor->sizes().value(0),
                          lugares->sizeHintForColumn(0) + 2 * lugares->frameWidth() + fm.averageCharWidth());
    const int vista = cabecalho->length() + 2 * detalhe.frameWidth() + dialogo.style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    // Wide enough that every column shows without scrolling, within the screen; the splitter's sizes
    // are proportions until it is laid out, so lay it out first.
    const QSize inicial = dialogo.sizeHint();
    // Takes the dialog's hint, swaps the splitter's share for the two panes it needs, caps that at
    // the screen, and never goes below the hint.
    int largura = inicial.width() - divisor->sizeHint().width() + lado + divisor->handleWidth() + vista;
    if (const QScreen *ecra = dialogo.screen())
        largura = qMin(largura, ecra->availableGeometry().width());
    dialogo.resize(qMax(largura, inicial.width()), inicial.height());
    if (dialogo.layout())
        dialogo.layout()->activate();
    // After activate() the splitter has its real width. The file pane gets the rest, clamped at 0
    // on a narrow screen.
    divisor->setSizes({lado, qMax(0, divisor->width() - lado - divisor->handleWidth())});
}
} // namespace

// A folder that no longer exists, whether from this run or from the store, falls back to
// predefinida.
QString pastaPara(const QString &tipo, const QString &predefinida)
{
    Pastas &p = pastas();
    QString pasta = p.daSessao.value(tipo);
    if (pasta.isEmpty() && p.armazem.ler)
        pasta = p.armazem.ler(tipo);
    return !pasta.isEmpty() && QDir(pasta).exists() ? pasta : predefinida;
}

// An empty ficheiro, as a cancelled dialog gives, changes nothing. Choosing /a/b/c.pdf keeps /a/b.
void lembrar(const QString &tipo, const QString &ficheiro)
{
    if (tipo.isEmpty() || ficheiro.isEmpty())
        return;
    const QString pasta = QFileInfo(ficheiro).absolutePath();
    Pastas &p = pastas();
    // The same folder as before skips the store's write.
    if (p.daSessao.value(tipo) == pasta)
        return;
    p.daSessao.insert(tipo, pasta);
    if (p.armazem.gravar)
        p.armazem.gravar(tipo, pasta);
}

// This run's folders are cleared so they cannot hide what the new store holds.
void setArmazemPastas(ArmazemPastas armazem)
{
    pastas().daSessao.clear();
    pastas().armazem = std::move(armazem);
}

void traduzir(QFileDialog &dialogo, Modo modo)
{
    dialogo.setLabelText(QFileDialog::LookIn, QStringLiteral("Procurar em:"));
    dialogo.setLabelText(QFileDialog::FileName, modo == Modo::Pasta ? QStringLiteral("Pasta:") : QStringLiteral("Nome do ficheiro:"));
    dialogo.setLabelText(QFileDialog::FileType, QStringLiteral("Ficheiros do tipo:"));
    dialogo.setLabelText(QFileDialog::Accept, modo == Modo::Gravar  ? QStringLiteral("&Gravar")
                                              : modo == Modo::Pasta ? QStringLiteral("&Escolher")
                                                                    : QStringLiteral("&Abrir"));
    dialogo.setLabelText(QFileDialog::Reject, QStringLiteral("&Cancelar"));
    if (auto *detalhe = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        // Parented to the tree view, so it is destroyed with the dialog. One instance serves both
        // columns.
        auto *formato = new TamanhoEData(detalhe);
        detalhe->setItemDelegateForColumn(ColunaTamanho, formato);
        detalhe->setItemDelegateForColumn(ColunaData, formato);
        alargar(dialogo, *detalhe);
    }
}

// Folders get no size. An empty result makes initStyleOption keep the model's own text.
QString TamanhoEData::texto(const QModelIndex &indice)
{
    const QFileInfo f(indice.data(QFileSystemModel::FilePathRole).toString());
    if (indice.column() == ColunaTamanho && f.isFile())
        return QLocale().formattedDataSize(f.size());
    if (indice.column() == ColunaData && f.exists())
        return QLocale().toString(f.lastModified(), QLocale::ShortFormat);
    return {};
}

void TamanhoEData::initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const
{
    QStyledItemDelegate::initStyleOption(opcao, indice);
    const QString t = texto(indice);
    if (!t.isEmpty())
        opcao->text = t;
}

// A scripted answer is remembered like a chosen one, and the dialog is not opened.
QString escolher(QWidget *pai, const modalseam::Question &q, Modo modo, const QString &filtroQt, const QString &sufixo)
{
    const QString tipo = q.details.value(QStringLiteral("tipo")).toString();
    if (const auto a = modalseam::ask(q, QString())) {
        lembrar(tipo, a->toString());
        return a->toString();
    }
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
    // Only the first selected file is returned. Cancelling gives an empty string, which is still
    // passed to answered(), and which lembrar() ignores.
    const QString escolhido = dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty()
                                  ? dialogo.selectedFiles().first()
                                  : QString();
    modalseam::answered(q, escolhido);
    lembrar(tipo, escolhido);
    return escolhido;
}

} // namespace dialogosficheiro
