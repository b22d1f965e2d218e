#include "interchange/imports/formimportarmov.h"

#include "interchange/imports/execucao_importacao.h"
#include "interchange/imports/ficheiro_movimentos.h"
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
    , AdvMemo1(new NotesMemo(this))
    , btnGravar(new QPushButton(QStringLiteral("&Importar"), this))
    , btnImprimir(new QPushButton(QStringLiteral("Imprimir notas"), this))
    , btnSair(new QPushButton(QStringLiteral("&Sair"), this))
{
    setObjectName(QStringLiteral("FormImportarMov"));
    setWindowTitle(QStringLiteral(" Importação de ficheiros ..."));
    Ficheiro->formulario()->addRow(CheckBoxDuplicados);
    MontarJanelaDeNotas(this, QStringLiteral("Importação de Movimentos"), {Ficheiro}, AdvMemo1, btnImprimir, btnGravar, btnSair);
    resize(640, 480);
    connect(btnGravar, &QPushButton::clicked, this, [this] { LerFicheiroMov(); });
}

void TFormImportarMov::FormShow()
{
    const importacao::ContextoJanela c = importacao::ContextoActual();
    Ficheiro->ler(c.firma, c.ano);
    AdvMemo1->clear();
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
    Correr correr(this, {btnGravar, btnSair});
    const importacao::ContextoJanela c = importacao::ContextoActual();
    const Resultado<importacao::PlanoImportacao> plano = importacao::LerFicheiroMov(bytes, c.ano, CheckBoxDuplicados->isChecked());
    if (!plano) {
        AdvMemo1->clear();
        AdvMemo1->addLine(plano.erro().texto);
        importacao::AvisoImportacao(plano.erro().texto, this);
        return false;
    }
    if (!importacao::CorrerImportacao(*plano, c, AdvMemo1, this))
        return false;
    Ficheiro->gravar();
    return true;
}
