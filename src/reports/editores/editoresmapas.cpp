#include "reports/editores/editoresmapas.h"

#include "reports/mapas/getvalores.h"
#include "reports/mapas/mapasoficiais.h"

namespace {

QStringList colunas(const QString &prefixo, const QStringList &sufixos)
{
    QStringList l;
    for (const QString &s : sufixos)
        l << prefixo + s;
    return l;
}

const QStringList kSomarSubtrair{QStringLiteral("Contas a somar"), QStringLiteral("Contas a subtrair")};
const QStringList kDevedorasCredoras{QStringLiteral("Devedoras"), QStringLiteral("Credoras"),
                                     QStringLiteral("Devedoras"), QStringLiteral("Credoras")};
const QStringList kSaldos{QStringLiteral("Saldos Devedores"), QStringLiteral("Saldos Credores"),
                          QStringLiteral("Saldos Devedores"), QStringLiteral("Saldos Credores")};
const QStringList kListasSaldos{QStringLiteral("ContasSD"), QStringLiteral("ContasSC"), QStringLiteral("ContasMenosSD"),
                                QStringLiteral("ContasMenosSC")};
const QStringList kListasAnterior{QStringLiteral("ContasSD_1"), QStringLiteral("ContasSC_1"),
                                  QStringLiteral("ContasMenosSD_1"), QStringLiteral("ContasMenosSC_1")};

QList<DescritorEditorMapa> criar()
{
    QList<DescritorEditorMapa> l;
    DescritorEditorMapa d;

    d = {};
    d.membro = QStringLiteral("IvaMes");
    d.tabela = QStringLiteral("TabIvaMes");
    d.separador = 4;
    d.chave = {QStringLiteral("Q6_Codigo")};
    d.colunasGrelha = {QStringLiteral("Q6_Codigo"), QStringLiteral("Q6_Descritivo"), QStringLiteral("Q6_Tipo")};
    d.listas = colunas(QStringLiteral("Q6_"), {"ContasD", "ContasC", "ContasMenosD", "ContasMenosC"});
    d.rotulosListas = kDevedorasCredoras;
    d.titulosGrupos = kSomarSubtrair;
    d.botoesEscolher = {31, 32};
    d.caixaSubtrair = true;
    d.encolherDetalhes = 210;
    d.janelaMapa = DefinicaoMapa(TMapaOficial::IvaMes).janela;
    d.tagImprimirTabela = 401;
    l << d;

    d = {};
    d.membro = QStringLiteral("IvaAno");
    d.tabela = QStringLiteral("TabIvaAno");
    d.separador = 8;
    d.pagina = QStringLiteral("IVA Anual - Anexo L");
    d.chave = {QStringLiteral("AL_Quadro"), QStringLiteral("AL_Codigo")};
    d.colunasGrelha = {QStringLiteral("AL_Quadro"), QStringLiteral("AL_Codigo"), QStringLiteral("AL_Descritivo"),
                       QStringLiteral("AL_Tipo")};
    d.listas = colunas(QStringLiteral("AL_"), {"ContasD", "ContasC", "ContasMenosD", "ContasMenosC"});
    d.rotulosListas = kDevedorasCredoras;
    d.titulosGrupos = kSomarSubtrair;
    d.botoesEscolher = {31, 32};
    d.caixaSubtrair = true;
    d.encolherDetalhes = 189;
    d.janelaMapa = DefinicaoMapa(TMapaOficial::IvaAno).janela;
    d.tagImprimirTabela = 801;
    l << d;

    // The four statements whose lines of kind "C" carry lists, for this year and the one before.
    struct Linhas {
        const char *membro, *tabela, *prefixo, *pagina;
        TMapaOficial mapa;
        int separador, encolher, imprimir;
        bool quatroBotoes;
    };
    const Linhas porTipo[] = {
        {"BalCon", "TabBalCon", "BC_", "", TMapaOficial::BalCon, 5, 210, 501, false},
        {"Fluxos", "TabFluxos", "FC_", "", TMapaOficial::Fluxos, 6, 210, 0, true},
        {"DemFun", "TabDemFun", "DF_", "Demonstração por Funções", TMapaOficial::DemFun, 7, 0, 0, true},
        {"DemNat", "TabDemNat", "DN_", "Demonstração por Naturezas", TMapaOficial::DemNat, 7, 190, 0, true},
    };
    for (const Linhas &x : porTipo) {
        const QString p = QString::fromLatin1(x.prefixo);
        d = {};
        d.membro = QString::fromLatin1(x.membro);
        d.tabela = QString::fromLatin1(x.tabela);
        d.separador = x.separador;
        d.pagina = QString::fromUtf8(x.pagina);
        d.chave = {p + QStringLiteral("Ordem")};
        d.colunasGrelha = {p + QStringLiteral("Descritivo"), p + QStringLiteral("Tipo")};
        d.colunaTotal = p + QStringLiteral("Total");
        d.listas = colunas(p, kListasSaldos);
        d.rotulosListas = kSaldos;
        d.titulosGrupos = kSomarSubtrair;
        d.listasAnoAnterior = colunas(p, kListasAnterior);
        d.colunaDiferente = p + QStringLiteral("Diferente_1");
        d.botoesEscolher = x.quatroBotoes ? QList<int>{31, 32, 33, 34} : QList<int>{31, 32};
        d.encolherDetalhes = x.encolher;
        d.janelaMapa = DefinicaoMapa(x.mapa).janela;
        d.tagImprimirTabela = x.imprimir;
        l << d;
    }

    d = {};
    d.membro = QStringLiteral("BalA04");
    d.tabela = QStringLiteral("TabBalA04");
    d.separador = 8;
    d.pagina = QStringLiteral("Balanço - Anexo A");
    d.chave = {QStringLiteral("A4_Ordem")};
    d.colunasGrelha = {QStringLiteral("A4_Quadro"), QStringLiteral("A4_Descritivo"), QStringLiteral("A4_Tipo")};
    d.colunaTotal = QStringLiteral("A4_Total");
    d.listas = colunas(QStringLiteral("A4_"), {"contasSD_AB", "contasSC_AB", "contasSD_AA", "contasSC_AA"});
    d.rotulosListas = kSaldos;
    d.titulosGrupos = {QStringLiteral("Activo Bruto / Capital / Passivo"), QStringLiteral("Amortizações e Ajustamentos")};
    d.botoesEscolher = {31, 32, 33, 34};
    d.encolherDetalhes = 189;
    d.janelaMapa = DefinicaoMapa(TMapaOficial::BalA04).janela;
    l << d;

    const struct {
        const char *membro, *tabela, *prefixo, *pagina, *descricao;
        TMapaOficial mapa;
    } caixas[] = {
        {"DemA03", "TabDemA03", "A3_", "Demonstração - Anexo A", "Descritivo", TMapaOficial::DemA03},
        {"DemI05", "TabDemI05", "I5_", "Demonstração - Anexo I", "Descricao", TMapaOficial::DemI05},
    };
    for (const auto &x : caixas) {
        const QString p = QString::fromLatin1(x.prefixo);
        d = {};
        d.membro = QString::fromLatin1(x.membro);
        d.tabela = QString::fromLatin1(x.tabela);
        d.separador = 8;
        d.pagina = QString::fromUtf8(x.pagina);
        d.chave = {p + QStringLiteral("Ordem")};
        d.colunasGrelha = {p + QStringLiteral("Quadro"), p + QString::fromLatin1(x.descricao), p + QStringLiteral("Tipo")};
        d.listas = colunas(p, kListasSaldos);
        d.rotulosListas = kSaldos;
        d.titulosGrupos = kSomarSubtrair;
        d.botoesEscolher = {31, 32};
        d.encolherDetalhes = 189;
        d.janelaMapa = DefinicaoMapa(x.mapa).janela;
        l << d;
    }
    return l;
}

bool verdadeiro(const QString &v)
{
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

const QList<DescritorEditorMapa> &DescritoresEditoresMapas()
{
    static const QList<DescritorEditorMapa> l = criar();
    return l;
}

const DescritorEditorMapa *DescritorEditorMapaDe(const QString &membro)
{
    for (const DescritorEditorMapa &d : DescritoresEditoresMapas())
        if (d.membro == membro)
            return &d;
    return nullptr;
}

QStringList LinhasDaLista(const QString &lista) { return AvaliadorMapas::linhasDaLista(lista); }

QString ListaComCRLF(const QString &texto) { return LinhasDaLista(texto).join(QStringLiteral("\r\n")); }

QString VerificarContasListas(const QStringList &listas, int numero, const ProcurarConta &procurar, QStringList *detalhes)
{
    QString texto = QStringLiteral("Contas não existentes :\r\n");
    bool falta = false;
    if (detalhes)
        detalhes->clear();
    for (int i = 0; i < listas.size() && i < 4; ++i) {
        if (numero != 0 && numero != i + 1)
            continue;
        for (const QString &codigo : LinhasDaLista(listas.at(i))) {
            if (codigo.isEmpty())
                continue;
            QString descricao;
            if (procurar(codigo, &descricao)) {
                if (detalhes && numero == 0)
                    *detalhes << codigo.leftJustified(8, QLatin1Char(' ')) + QLatin1Char(' ') + descricao;
            } else {
                texto += QStringLiteral("\r\n      ") + codigo;
                falta = true;
            }
        }
    }
    return falta ? texto : QString();
}

QString NomeDaLista(const DescritorEditorMapa &d, int i)
{
    return d.titulosGrupos.value(i / 2) + QStringLiteral(" - ") + d.rotulosListas.value(i);
}

QString CodigoRepetido(const QStringList &listas, const QStringList &rotulos)
{
    for (int i = 0; i < listas.size(); ++i) {
        QStringList vistos;
        for (const QString &codigo : LinhasDaLista(listas.at(i))) {
            if (codigo.isEmpty())
                continue;
            if (vistos.contains(codigo))
                return QStringLiteral("O código %1 está repetido na lista \"%2\".").arg(codigo, rotulos.value(i));
            vistos << codigo;
        }
    }
    return {};
}

RegrasLinhaMapa RegrasDaLinha(const DescritorEditorMapa &d, const std::function<QString(const QString &)> &valor)
{
    RegrasLinhaMapa r;
    if (!d.colunaDiferente.isEmpty()) {
        const bool movimento = valor(d.colunaTotal) == QLatin1String("C");
        for (bool &b : r.listas)
            b = movimento;
        r.caixaAnoAnterior = movimento;
        r.listasAnoAnterior = movimento && verdadeiro(valor(d.colunaDiferente));
    } else if (d.membro == QLatin1String("BalA04")) {
        r.listas[0] = r.listas[1] = verdadeiro(valor(QStringLiteral("A4_PedeAB")));
        r.listas[2] = r.listas[3] = verdadeiro(valor(QStringLiteral("A4_PedeAA")));
    } else if (d.membro == QLatin1String("DemA03")) {
        const QString quadro = valor(QStringLiteral("A3_Quadro"));
        for (bool &b : r.listas)
            b = !quadro.isEmpty() && quadro != QLatin1String("A0122");
    }
    for (int i = 0; i < 4; ++i)
        r.escolher[i] = r.listas[i] && d.botoesEscolher.contains(31 + i);
    return r;
}

EstiloLinhaMapa EstiloDaLinha(const DescritorEditorMapa &d, const std::function<QString(const QString &)> &valor)
{
    EstiloLinhaMapa e;
    const QString m = d.membro;
    if (m == QLatin1String("BalCon") || m == QLatin1String("BalA04")) {
        if (valor(d.colunaTotal) != QLatin1String("C")) {
            e.negrito = true;
            e.fundo = CorLinhaDestacada;
        }
    } else if (m == QLatin1String("Fluxos")) {
        const QString tipo = valor(d.colunaTotal);
        if (tipo == QLatin1String("T")) {
            e.negrito = true;
            e.fundo = CorLinhaDestacada;
        } else if (tipo != QLatin1String("C")) {
            e.italico = true;
            e.fundo = CorLinhaDestacada;
        }
    } else if (m == QLatin1String("DemFun")) {
        if (valor(d.colunaTotal) != QLatin1String("C")) {
            e.italico = true;
            e.texto = QColor(192, 192, 192);
        }
    } else if (m == QLatin1String("DemA03")) {
        const QString quadro = valor(QStringLiteral("A3_Quadro"));
        if (quadro.isEmpty()) {
            e.negrito = true;
            e.fundo = CorLinhaDestacada;
        } else if (quadro == QLatin1String("A0122")) {
            e.italico = true;
            e.texto = QColor(128, 128, 128);
        }
    }
    return e;
}

bool NormalizarDiariosRecap(const QString &texto, QString *normalizado, QString *erro)
{
    QStringList linhas;
    for (const QString &linha : LinhasDaLista(texto)) {
        const QString t = linha.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok || n < 1 || n > 99) {
            if (erro)
                *erro = QStringLiteral("\"%1\" não é um diário: indique um número de 1 a 99 por linha.").arg(t);
            return false;
        }
        linhas << t;
    }
    if (normalizado)
        *normalizado = linhas.join(QStringLiteral("\r\n"));
    return true;
}
