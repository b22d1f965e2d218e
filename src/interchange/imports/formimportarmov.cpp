/*
 * Imports a movements file produced by another installation into the session's company and year.
 * The file group supplies the folder, file name and SNC box, and its settings are loaded in
 * FormShow for the current company number and year. LerFicheiroMov checks the .ASC extension,
 * reads the whole file and parses it into a plan, with the duplicates box deciding whether
 * duplicate lines are included. It then runs the plan and saves the group's settings only when the
 * run succeeds.
 */
#include "interchange/imports/formimportarmov.h"

#include "core/app/janelas.h"
#include "core/data/sessaofirma.h"
#include "interchange/imports/execucao_importacao.h"
#include "interchange/imports/ficheiro_movimentos.h"
#include "interchange/imports/leitura_valores.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/notesmemo.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormImportarMov::TFormImportarMov(QWidget *parent)
    : TJanelaImportacao(parent)
    , Ficheiro(new GrupoFicheiroMov(QStringLiteral(" Ficheiro a importar "), QStringLiteral("Importar da pasta Temp do Calvinor"),
                                    QStringLiteral("Pasta de origem"), this))
    , CheckBoxSNC(Ficheiro->CheckBoxSNC)
    , CheckBoxDuplicados(new QCheckBox(QStringLiteral("Incluir movimentos duplicados na importação"), this))
    , EditPasta(Ficheiro->EditPasta)
    , EditFicheiro(Ficheiro->EditFicheiro)
    , MemoNotas(new NotesMemo(this))
    , btnGravar(new QPushButton(QStringLiteral("&Importar"), this))
    , btnImprimir(new QPushButton(QStringLiteral("Imprimir notas"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
    , btnAjuda(new QPushButton(QStringLiteral("Aj&uda"), this))
{
    setObjectName(QStringLiteral("FormImportarMov"));
    setWindowTitle(QStringLiteral(" Importação de ficheiros ..."));
    Ficheiro->formulario()->addRow(CheckBoxDuplicados);
    MontarJanelaDeNotas(this, QStringLiteral("Importação de Movimentos"), {Ficheiro}, MemoNotas, btnAjuda, btnImprimir, btnGravar, btnSair);
    resize(640, 480);
    connect(btnGravar, &QPushButton::clicked, this, [this] { LerFicheiroMov(); });
}

void TFormImportarMov::FormShow()
{
    const SessaoFirma &sessao = Janelas::De(this).Sessao();
    Ficheiro->ler(sessao.FirmaNumero(), sessao.Ano());
    MemoNotas->clear();
}

bool TFormImportarMov::LerFicheiroMov()
{
    const QString caminho = Ficheiro->caminho();
    if (!importacao::ExtensaoAsc(caminho)) {
        importacao::AvisoImportacao(QStringLiteral("O ficheiro a importar tem de terminar em .ASC"), this);
        return false;
    }
    QFile f(caminho);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        importacao::AvisoImportacao(QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") + caminho, this);
        return false;
    }
    const QByteArray bytes = f.readAll();
    // The runner is held until the method returns, covering both parsing and the run.
    Correr correr(this, {btnGravar, btnSair});
    SessaoFirma &sessao = Janelas::De(this).Sessao();
    const Resultado<importacao::PlanoImportacao> plano =
        importacao::DoFicheiro(caminho, importacao::LerFicheiroMov(bytes, sessao.Ano(), CheckBoxDuplicados->isChecked()));
    if (!plano) {
        MemoNotas->clear();
        MemoNotas->addLine(plano.erro().texto);
        importacao::AvisoImportacao(plano.erro().texto, this);
        return false;
    }
    if (!importacao::CorrerImportacao(*plano, sessao, Janelas::De(this).Opcoes().maxIntermedias, MemoNotas, this))
        return false;
    // The folder and file settings are saved only after a successful import.
    Ficheiro->gravar();
    return true;
}
