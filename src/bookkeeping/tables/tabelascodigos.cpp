#include "bookkeeping/tables/tabelascodigos.h"

#include "core/app/tipoconta.h"
#include "platform/db/db.h"

namespace tabelas {

namespace {

// The row is written whole or not at all: a refused post leaves no row pending.
template <class Escrever>
void gravarLinha(TTable &t, bool inserir, Escrever escrever)
{
    if (inserir)
        t.insert();
    else
        t.edit();
    try {
        escrever();
        t.post();
    } catch (...) {
        if (t.state() == TDataSetState::Insert || t.state() == TDataSetState::Edit)
            t.cancel();
        throw;
    }
}

Erro recusa(CodigoErro codigo, const QString &mensagem, const QString &campo)
{
    return Erro{codigo, mensagem, campo};
}

QString colunaCodigo(const QString &tabela)
{
    if (tabela == QLatin1String("Tab_Diarios"))
        return QStringLiteral("DiaCod");
    if (tabela == QLatin1String("Tab_Lanca"))
        return QStringLiteral("LanCodigo");
    if (tabela == QLatin1String("Tab_AutoTit"))
        return QStringLiteral("AT_Codigo");
    return {};
}

} // namespace

QString MsgDuplicado()
{
    return QStringLiteral("Já existe um registo com esse código.");
}

QString MsgContaInvalida(const QString &conta)
{
    return QStringLiteral("A conta \"") + conta + QStringLiteral("\" não existe ou não é de movimento.");
}

bool CodigoExiste(TDatabase &comum, const QString &tabela, int codigo)
{
    const QString coluna = colunaCodigo(tabela);
    Q_ASSERT(!coluna.isEmpty());
    return !comum.selectValue(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(tabela, coluna), {codigo}).isNull();
}

TResultadoTabela VerificarCodigoNovo(TDatabase &comum, const QString &tabela, int codigo)
{
    const QString campo = colunaCodigo(tabela);
    if (codigo == 0)
        return recusa(CodigoErro::Recusado, {}, campo);
    if (CodigoExiste(comum, tabela, codigo))
        return recusa(CodigoErro::CodigoRepetido, MsgDuplicado(), campo);
    return {};
}

bool ContaDeMovimento(TDatabase &firma, const QString &conta)
{
    return ContaMovimento(firma.selectValue(QStringLiteral("SELECT PlaTip FROM PLA_GER WHERE PlaCon = ?"), {conta}).toString());
}

TResultadoTabela GravarDiario(TTable &tbTabDia, bool inserir, const TDiario &d)
{
    if (inserir) {
        const TResultadoTabela r = VerificarCodigoNovo(*tbTabDia.database(), QStringLiteral("Tab_Diarios"), d.codigo);
        if (!r.ok())
            return r;
    }
    gravarLinha(tbTabDia, inserir, [&] {
        if (inserir)
            tbTabDia.fieldByName(QStringLiteral("DiaCod")).setAsInteger(d.codigo);
        tbTabDia.fieldByName(QStringLiteral("DiaDes")).setAsString(d.descricao);
    });
    return {};
}

QStringList ColunasContasTipo()
{
    return {QStringLiteral("LanConta1"),    QStringLiteral("LanConta2"),    QStringLiteral("LanConta3"),
            QStringLiteral("LanConta4"),    QStringLiteral("LanContaIva1"), QStringLiteral("LanContaIva2"),
            QStringLiteral("LanContaIva3")};
}

TTipoMovimento TTipoMovimento::deLinha(TDataSet &t)
{
    TTipoMovimento m;
    const auto s = [&t](const QString &c) { return t.fieldByName(c).asString(); };
    m.codigo = t.fieldByName(QStringLiteral("LanCodigo")).asInteger();
    m.descri = s(QStringLiteral("LanDescri"));
    m.coment = s(QStringLiteral("LanComent"));
    m.automatico = t.fieldByName(QStringLiteral("LanAuto")).asBoolean();
    m.multiplo = t.fieldByName(QStringLiteral("LanMulti")).asBoolean();
    for (int i = 0; i < 4; ++i)
        m.contas[i] = s(QStringLiteral("LanConta%1").arg(i + 1));
    for (int i = 0; i < 3; ++i) {
        m.contasIva[i] = s(QStringLiteral("LanContaIva%1").arg(i + 1));
        m.perIva[i] = t.fieldByName(QStringLiteral("LanPerIva%1").arg(i + 1)).asInteger();
    }
    m.iva50 = t.fieldByName(QStringLiteral("LanIva50")).asBoolean();
    return m;
}

TResultadoTabela GravarTipoMovimento(TTable &tbTabLan, TDatabase &firma, bool inserir, const TTipoMovimento &t)
{
    if (inserir) {
        const TResultadoTabela r = VerificarCodigoNovo(*tbTabLan.database(), QStringLiteral("Tab_Lanca"), t.codigo);
        if (!r.ok())
            return r;
    }
    const QStringList colunas = ColunasContasTipo();
    const QString contas[7] = {t.contas[0], t.contas[1], t.contas[2], t.contas[3], t.contasIva[0], t.contasIva[1], t.contasIva[2]};
    for (int i = 0; i < 7; ++i)
        if (!contas[i].isEmpty() && !ContaDeMovimento(firma, contas[i]))
            return recusa(CodigoErro::Recusado, MsgContaInvalida(contas[i]), colunas.at(i));

    gravarLinha(tbTabLan, inserir, [&] {
        const auto f = [&tbTabLan](const QString &c) -> TField & { return tbTabLan.fieldByName(c); };
        if (inserir)
            f(QStringLiteral("LanCodigo")).setAsInteger(t.codigo);
        f(QStringLiteral("LanDescri")).setAsString(t.descri);
        f(QStringLiteral("LanComent")).setAsString(t.coment.isEmpty() ? t.descri : t.coment);
        f(QStringLiteral("LanAuto")).setAsBoolean(t.automatico);
        f(QStringLiteral("LanMulti")).setAsBoolean(t.multiplo);
        for (int i = 0; i < 7; ++i)
            f(colunas.at(i)).setAsString(contas[i]);
        for (int i = 0; i < 3; ++i)
            f(QStringLiteral("LanPerIva%1").arg(i + 1)).setAsInteger(t.perIva[i]);
        f(QStringLiteral("LanIva50")).setAsBoolean(t.iva50);
    });
    return {};
}

TOpcaoFirma OpcaoFirma(bool inserir, int soFirmaX, int firmaActual)
{
    const QString prefixo = QStringLiteral("Uso exclusivo da firma ");
    TOpcaoFirma o;
    if (!inserir && soFirmaX > 0 && soFirmaX != firmaActual) {
        o.texto = prefixo + QString::number(soFirmaX);
        o.marcada = true;
        o.activa = false;
        return o;
    }
    o.texto = prefixo + QString::number(firmaActual);
    o.marcada = !inserir && soFirmaX > 0;
    return o;
}

int SoFirmaAGravar(const TOpcaoFirma &opcao, int guardado, int firmaActual)
{
    if (!opcao.activa)
        return guardado;
    return opcao.marcada ? firmaActual : 0;
}

TResultadoTabela GravarGrupo(TTable &tbTabAutoTit, bool inserir, const TGrupo &g, int firmaActual)
{
    if (inserir) {
        const TResultadoTabela r = VerificarCodigoNovo(*tbTabAutoTit.database(), QStringLiteral("Tab_AutoTit"), g.codigo);
        if (!r.ok())
            return r;
    }
    const int guardado = inserir ? 0 : tbTabAutoTit.fieldByName(QStringLiteral("AT_SoFirmaX")).asInteger();
    gravarLinha(tbTabAutoTit, inserir, [&] {
        const auto f = [&tbTabAutoTit](const QString &c) -> TField & { return tbTabAutoTit.fieldByName(c); };
        if (inserir)
            f(QStringLiteral("AT_Codigo")).setAsInteger(g.codigo);
        f(QStringLiteral("AT_Descricao")).setAsString(g.descricao);
        f(QStringLiteral("AT_OrdemConOri")).setAsBoolean(g.ordemConOri);
        f(QStringLiteral("AT_SoFirmaX")).setAsInteger(SoFirmaAGravar(g.opcao, guardado, firmaActual));
    });
    return {};
}

TLinhaAuto TLinhaAuto::deLinha(TDataSet &t)
{
    TLinhaAuto l;
    l.codigo = t.fieldByName(QStringLiteral("AD_Codigo")).asInteger();
    l.descricao = t.fieldByName(QStringLiteral("AD_Descricao")).asString();
    l.contaD = t.fieldByName(QStringLiteral("AD_ContaD")).asString();
    l.contaC = t.fieldByName(QStringLiteral("AD_ContaC")).asString();
    l.saldar = t.fieldByName(QStringLiteral("AD_Saldar")).asBoolean();
    l.noAuto = t.fieldByName(QStringLiteral("AD_NoAuto")).asBoolean();
    l.valor = t.fieldByName(QStringLiteral("AD_Valor")).asCurrency();
    return l;
}

TResultadoTabela GravarLinhaAuto(TTable &tbTabAutoDet, bool inserir, const TLinhaAuto &l)
{
    gravarLinha(tbTabAutoDet, inserir, [&] {
        const auto f = [&tbTabAutoDet](const QString &c) -> TField & { return tbTabAutoDet.fieldByName(c); };
        f(QStringLiteral("AD_Codigo")).setAsInteger(l.codigo);
        f(QStringLiteral("AD_Saldar")).setAsBoolean(l.saldar);
        f(QStringLiteral("AD_NoAuto")).setAsBoolean(l.noAuto);
        f(QStringLiteral("AD_Descricao")).setAsString(l.descricao);
        f(QStringLiteral("AD_ContaD")).setAsString(l.contaD);
        f(QStringLiteral("AD_ContaC")).setAsString(l.contaC);
        f(QStringLiteral("AD_Valor")).setAsCurrency(l.valor);
    });
    return {};
}

TItemApagar ItemApagar(int tabela, TDataSet &linha)
{
    static const char *const colunas[][2] = {
        {"LanCodigo", "LanDescri"}, {"DiaCod", "DiaDes"}, {"AT_Codigo", "AT_Descricao"}, {"AD_Codigo", "AD_Descricao"}};
    Q_ASSERT(tabela >= 1 && tabela <= 4);
    const auto &c = colunas[tabela - 1];
    return {QStringLiteral("Código ") + linha.fieldByName(QLatin1String(c[0])).asString() + QStringLiteral(" :"),
            linha.fieldByName(QLatin1String(c[1])).asString()};
}

} // namespace tabelas

namespace tabelas {

TCores CoresTipoMovimento(const QString &campo, bool automatico, int perIva, bool iva50, const QColor &janela,
                          const QColor &textoJanela, const QColor &fixa)
{
    TCores c;
    const bool conta = campo == QLatin1String("LanConta1");
    const bool taxa = campo == QLatin1String("LanPerIva1");
    const bool contaIva = campo == QLatin1String("LanContaIva1");
    if (!conta && !taxa && !contaIva && campo != QLatin1String("LanAuto"))
        return c;
    c.texto = automatico ? textoJanela : QColor(128, 128, 128);
    if (conta)
        c.fundo = automatico ? janela : fixa;
    if (taxa || contaIva)
        c.fundo = perIva != 0 ? janela : fixa;
    if (taxa && iva50)
        c.texto = QColor(255, 0, 0);
    return c;
}

} // namespace tabelas
