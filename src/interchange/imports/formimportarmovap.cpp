/*
 * Imports a TXT or ASC listing file as movements, using a journal, a month and a first internal
 * number chosen on screen. The file path is remembered in the INI file under SeccaoAP: it is
 * loaded in FormShow and written back only after a successful run. LerFicheiroAP checks the
 * extension, the file and the number before reading. It then builds OpcoesAP from the screen and
 * the session year, parses the bytes into a plan and runs it. Every failure shows a message box
 * and returns false.
 */
#include "interchange/imports/formimportarmovap.h"

#include "core/app/janelas.h"
#include "core/app/orvaneini.h"
#include "core/app/tid.h"
#include "core/data/sessaofirma.h"
#include "interchange/imports/execucao_importacao.h"
#include "interchange/imports/leitura_valores.h"
#include "interchange/imports/listagem_ap.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/notesmemo.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

using namespace importacao;

namespace {
const QString ChaveFicheiro = QStringLiteral("Nome do ficheiro a importar");
} // namespace

TFormImportarMovAP::TFormImportarMovAP(QWidget *parent)
    : TJanelaImportacao(parent)
    , EditFileName(new QLineEdit(this))
    , ComboBoxDiario(new QComboBox(this))
    , SpinEditNint(new QSpinBox(this))
    , SpinEditMes(new QSpinBox(this))
    , MemoNotas(new NotesMemo(this))
    , btnGravar(new QPushButton(QStringLiteral("&Importar"), this))
    , btnImprimir(new QPushButton(QStringLiteral("Imprimir &Notas"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Aj&uda"), this))
{
    setObjectName(QStringLiteral("FormImportarMovAP"));
    setWindowTitle(QStringLiteral(" Importação de ficheiros ..."));
    // A trailing button inside the path field opens the file dialog.
    auto *escolher = EditFileName->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), QLineEdit::TrailingPosition);
    escolher->setToolTip(QStringLiteral("Escolher o ficheiro"));
    connect(escolher, &QAction::triggered, this, [this] { EditFileNameButtonClick(); });
    auto *ficheiro = new QGroupBox(QStringLiteral(" Nome do ficheiro a importar "), this);
    (new QVBoxLayout(ficheiro))->addWidget(EditFileName);
    SpinEditNint->setRange(0, 99999999);
    // Months 0 to 14 are accepted. FormShow clamps the session month to the same bounds before
    // showing it.
    SpinEditMes->setRange(0, 14);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    auto *lo = new QFormLayout(opcoes);
    lo->addRow(QStringLiteral("Diário para os movimentos a criar"), ComboBoxDiario);
    lo->addRow(QStringLiteral("Número Interno do primeiro documento a criar"), SpinEditNint);
    lo->addRow(QStringLiteral("Mês para os movimentos a criar"), SpinEditMes);
    MontarJanelaDeNotas(this, QStringLiteral("Importação de Movimentos (AP)"), {ficheiro, opcoes}, MemoNotas, btnAjuda, btnImprimir,
                        btnGravar, btnSair);
    resize(640, 520);
    // Focus moves to Sair whatever the result of the import.
    connect(btnGravar, &QPushButton::clicked, this, [this] {
        LerFicheiroAP();
        btnSair->setFocus();
    });
}

void TFormImportarMovAP::FormShow()
{
    MemoNotas->clear();
    PreencherDiarios(ComboBoxDiario);
    ComboBoxDiario->setCurrentIndex(0);
    // Starts at the first journal, then selects one whose data is 5 and whose text is "Vendas". If
    // several match, the last one wins; if none match, the first entry stays selected.
    for (int i = 0; i < ComboBoxDiario->count(); ++i)
        if (ComboBoxDiario->itemData(i).toInt() == 5 && ComboBoxDiario->itemText(i) == QLatin1String("Vendas"))
            ComboBoxDiario->setCurrentIndex(i);
    SpinEditMes->setValue(qBound(0, Janelas::De(this).Sessao().Mes(), 14));
    // With no stored path, the field shows the documents folder.
    EditFileName->setText(AppID->Ini->ReadString(SeccaoAP, ChaveFicheiro, AppID->DocumentsDir));
    SpinEditNint->setFocus();
}

void TFormImportarMovAP::EditFileNameButtonClick()
{
    const QString caminho = EscolherFicheiro(this, QStringLiteral("Ficheiro a importar"), AppID->DocumentsDir,
                                             QStringLiteral("Ficheiros TXT e ASC (*.txt *.asc);;Todos os Ficheiros (*)"));
    // A cancelled dialog returns an empty path, which leaves the field unchanged.
    if (!caminho.isEmpty())
        EditFileName->setText(caminho);
}

bool TFormImportarMovAP::LerFicheiroAP()
{
    const QString caminho = EditFileName->text();
    if (!ExtensaoListagem(caminho)) {
        AvisoImportacao(QStringLiteral("O ficheiro a importar tem de terminar em .ASC ou .TXT"), this);
        return false;
    }
    QFile f(caminho);
    // isFile rejects both a missing path and a directory before the file is opened.
    if (!QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly)) {
        AvisoImportacao(QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") + caminho, this);
        return false;
    }
    // The number is checked only after the file has opened. On refusal the QFile is closed when it
    // goes out of scope.
    if (SpinEditNint->value() == 0) {
        AvisoImportacao(QStringLiteral("Por favor introduza o número interno para o primeiro lançamento"), this);
        SpinEditNint->setFocus();
        return false;
    }
    const QByteArray bytes = f.readAll();
    Correr correr(this, {btnGravar, btnSair});
    SessaoFirma &sessao = Janelas::De(this).Sessao();
    OpcoesAP o;
    o.mes = SpinEditMes->value();
    o.ano = sessao.Ano();
    // The journal sent is the combo item's data, not its position.
    o.diario = ComboBoxDiario->currentData().toInt();
    o.primeiroNumero = SpinEditNint->value();
    const Resultado<PlanoImportacao> plano = DoFicheiro(caminho, importacao::LerFicheiroAP(bytes, o));
    if (!plano) {
        MemoNotas->clear();
        MemoNotas->addLine(plano.erro().texto);
        AvisoImportacao(plano.erro().texto, this);
        return false;
    }
    if (!CorrerImportacao(*plano, sessao, Janelas::De(this).Opcoes().maxIntermedias, MemoNotas, this))
        return false;
    // The path is saved only after a successful run, so a failed file is not offered again next
    // time.
    AppID->Ini->WriteString(SeccaoAP, ChaveFicheiro, caminho);
    return true;
}
