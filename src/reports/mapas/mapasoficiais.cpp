#include "reports/mapas/mapasoficiais.h"

#include "core/app/periodos.h"
#include "core/mainwindow/idscomandos.h"
#include "platform/db/db.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QStringList ListasSaldos{QStringLiteral("ContasSD"), QStringLiteral("ContasSC"), QStringLiteral("ContasMenosSD"),
                               QStringLiteral("ContasMenosSC")};
const QStringList ListasMovimentos{QStringLiteral("ContasD"), QStringLiteral("ContasC"), QStringLiteral("ContasMenosD"),
                                   QStringLiteral("ContasMenosC")};
const QStringList ListasA04{QStringLiteral("contasSD_AB"), QStringLiteral("contasSC_AB"), QStringLiteral("contasSD_AA"),
                            QStringLiteral("contasSC_AA")};

const QString NotasBalanco = QStringLiteral("Análise da Tabela do Balanço");
const QString NotasFluxos = QStringLiteral("Análise da Tabela de Fluxos de Caixa");
const QString NotasDemonstracao = QStringLiteral("Análise da Tabela de Demonstração");
const QString NotasIvaPeriodico = QStringLiteral("Análise da Tabela de IVA Periódico");

// The work table of each row statement: column and declared type, layout columns first.
struct Coluna {
    const char *nome;
    const char *tipo;
};
QList<Coluna> colunasTrabalho(TMapaOficial m)
{
    switch (m) {
    case TMapaOficial::BalCon:
        return {{"Ordem", "SMALLINT"}, {"AouP", "VARCHAR(1)"}, {"NivelA", "VARCHAR(1)"}, {"NivelB", "VARCHAR(1)"},
                {"Total", "VARCHAR(1)"}, {"Tipo", "VARCHAR(2)"}, {"Grupo", "VARCHAR(30)"}, {"Descritivo", "VARCHAR(70)"},
                {"ValorAno", "CURRENCY"}, {"ValorAno_1", "CURRENCY"}};
    case TMapaOficial::Fluxos:
        return {{"Ordem", "SMALLINT"}, {"NivelA", "VARCHAR(1)"}, {"NivelB", "VARCHAR(1)"}, {"Total", "VARCHAR(1)"},
                {"Tipo", "VARCHAR(7)"}, {"Descritivo", "VARCHAR(80)"}, {"ValorAno", "CURRENCY"}, {"ValorAno_1", "CURRENCY"}};
    case TMapaOficial::DemFun:
    case TMapaOficial::DemNat:
        return {{"Ordem", "SMALLINT"}, {"Nivel", "VARCHAR(1)"}, {"Total", "VARCHAR(1)"}, {"Tipo", "VARCHAR(7)"},
                {"Descritivo", "VARCHAR(80)"}, {"ValorAno", "CURRENCY"}, {"ValorAno_1", "CURRENCY"}};
    case TMapaOficial::BalA04:
        // The group keeps the definition's 40 characters.
        return {{"Ordem", "SMALLINT"}, {"Quadro", "VARCHAR(5)"}, {"AouP", "VARCHAR(1)"}, {"NivelA", "VARCHAR(1)"},
                {"NivelB", "VARCHAR(1)"}, {"Total", "VARCHAR(1)"}, {"Tipo", "VARCHAR(2)"}, {"Grupo", "VARCHAR(40)"},
                {"Descritivo", "VARCHAR(70)"}, {"ValorAnoAB", "CURRENCY"}, {"ValorAnoAA", "CURRENCY"}};
    default:
        return {};
    }
}

QString texto(const TLinhaDefinicao &l, const QString &coluna) { return l.value(coluna).toString(); }

} // namespace

const QList<TDefinicaoMapaOficial> &MapasOficiais()
{
    using M = TMapaOficial;
    static const QList<TDefinicaoMapaOficial> mapas{
        {M::IvaMes, QStringLiteral("FormMapaIvaMes"), QStringLiteral("Declaração Periódica de IVA - Quadro 06"),
         QStringLiteral("TabIvaMes"), QStringLiteral("Q6"), Ids::IvaPeriodico, QStringLiteral("Mapas_IVA"), 1080, -1,
         QStringLiteral("Análise da Tabela Periódica do IVA"), NotasIvaPeriodico, Ids::TabelaIvaPeriodico, QStringLiteral("MapaIvaMes"), false,
         ListasMovimentos, QStringLiteral("Q6_Codigo"), QStringLiteral("Codigo"), 0, false},
        {M::BalCon, QStringLiteral("FormMapaBalCon"), QStringLiteral("Balanço Individual ou Consolidado"),
         QStringLiteral("TabBalCon"), QStringLiteral("BC"), Ids::Balanco, QStringLiteral("Mapas_Balancos"), 2000, 14, NotasBalanco,
         NotasBalanco, Ids::TabelaBalanco, QStringLiteral("MapaBalCon"), false, ListasSaldos, QStringLiteral("BC_Ordem"),
         QStringLiteral("Descritivo"), 0, false},
        {M::Fluxos, QStringLiteral("FormMapaFluxos"), QStringLiteral("Demonstração de Fluxos de Caixa"),
         QStringLiteral("TabFluxos"), QStringLiteral("FC"), Ids::FluxosCaixa, QStringLiteral("Mapas_Fluxos"), 2020, 13, NotasFluxos,
         NotasFluxos, Ids::TabelaFluxosCaixa, QStringLiteral("MapaFluxos"), true, ListasSaldos, QStringLiteral("FC_Ordem"),
         QStringLiteral("Descritivo"), 0, false},
        {M::DemFun, QStringLiteral("FormMapaDemFun"), QStringLiteral("Demonstração de Resultados por Funções"),
         QStringLiteral("TabDemFun"), QStringLiteral("DF"), Ids::DemonstracaoFuncoes, QStringLiteral("Mapas_Demonstracoes"), 1110, 13,
         NotasDemonstracao, NotasDemonstracao, Ids::TabelaDemonstracaoFuncoes, QStringLiteral("MapaDemFun"), true, ListasSaldos,
         QStringLiteral("DF_Ordem"), QStringLiteral("Descritivo"), 0, false},
        {M::DemNat, QStringLiteral("FormMapaDemNat"), QStringLiteral("Demonstração de Resultados por Naturezas"),
         QStringLiteral("TabDemNat"), QStringLiteral("DN"), Ids::DemonstracaoNaturezas, QStringLiteral("Mapas_Demonstracoes"), 1110, 13,
         NotasDemonstracao, NotasDemonstracao, Ids::TabelaDemonstracaoNaturezas, QStringLiteral("MapaDemNat"), true, ListasSaldos,
         QStringLiteral("DN_Ordem"), QStringLiteral("Descritivo"), 0, false},
        {M::IvaAno, QStringLiteral("FormMapaIvaAno"), QStringLiteral("Declaração Anual de IVA - Anexo L"),
         QStringLiteral("TabIvaAno"), QStringLiteral("AL"), Ids::IvaAnual, QStringLiteral("Mapas_IVA"), 1080, -1,
         QStringLiteral("Análise da Tabela Anual do IVA"), NotasIvaPeriodico, Ids::TabelaIvaAnual, QStringLiteral("MapaIvaAno"), false,
         ListasMovimentos, QStringLiteral("AL_Quadro, AL_Codigo"), QStringLiteral("Codigo"), 0, false},
        {M::BalA04, QStringLiteral("FormMapaBalA04"), QStringLiteral("IES - Balanço - Anexo A - Quadro 04"),
         QStringLiteral("TabBalA04"), QStringLiteral("A4"), Ids::BalancoAnexoA, QStringLiteral("Mapas_Balancos"), 2000, 14, NotasBalanco,
         NotasBalanco, Ids::TabelaBalancoAnexoA, QStringLiteral("MapaBalA04"), false, ListasA04, QStringLiteral("A4_Ordem"),
         QStringLiteral("Descritivo"), 3, false},
        {M::DemA03, QStringLiteral("FormMapaDemA03"), QStringLiteral("IES - Demonstração - Anexo A - Quadro 04"),
         QStringLiteral("TabDemA03"), QStringLiteral("A3"), Ids::DemonstracaoAnexoA, QStringLiteral("Mapas_Demonstracoes"), 1110, 13,
         NotasDemonstracao, NotasDemonstracao, Ids::TabelaDemonstracaoAnexoA, QStringLiteral("MapaDemA03"), true, ListasSaldos,
         QStringLiteral("A3_Ordem"), QStringLiteral("Descritivo"), 3, true},
        {M::DemI05, QStringLiteral("FormMapaDemI05"), QStringLiteral("IES - Demonstração - Anexo I - Quadro 05"),
         QStringLiteral("TabDemI05"), QStringLiteral("I5"), Ids::DemonstracaoAnexoI, QStringLiteral("Mapas_Demonstracoes"), 1110, 13,
         NotasDemonstracao, NotasDemonstracao, Ids::TabelaDemonstracaoAnexoI, QStringLiteral("MapaDemI05"), true, ListasSaldos,
         QStringLiteral("I5_Ordem"), QStringLiteral("Descricao"), 3, true},
    };
    return mapas;
}

const TDefinicaoMapaOficial &DefinicaoMapa(TMapaOficial mapa)
{
    for (const TDefinicaoMapaOficial &d : MapasOficiais())
        if (d.mapa == mapa)
            return d;
    Q_UNREACHABLE();
}

QList<TLinhaDefinicao> LerDefinicao(TDatabase &comum, const TDefinicaoMapaOficial &d)
{
    // Names come from the fixed table above, never from the user.
    TQuery q(&comum);
    q.setSQL(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(d.tabela, d.ordem));
    q.open();
    QList<TLinhaDefinicao> linhas;
    const int corte = d.prefixo.size() + 1;
    for (q.first(); !q.eof(); q.next()) {
        TLinhaDefinicao l;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const TField &f = q.field(i);
            l.insert(f.fieldName().mid(corte), f.isNull() ? QVariant() : f.value());
        }
        linhas << l;
    }
    q.close();
    return linhas;
}

QStringList LinhasDaLista(const QVariant &lista) { return AvaliadorMapas::linhasDaLista(lista.toString()); }

TVerificacaoMapa VerificarDefinicao(const TDefinicaoMapaOficial &d, const QList<TLinhaDefinicao> &linhas,
                                    const std::function<bool(const QString &)> &contaExiste)
{
    TVerificacaoMapa r;
    for (const TLinhaDefinicao &l : linhas) {
        QStringList bloco;
        for (const QString &coluna : d.listas)
            for (const QString &linha : LinhasDaLista(l.value(coluna))) {
                if (linha.isEmpty() || (d.saltaAsterisco && linha.startsWith(QLatin1Char('*'))))
                    continue;
                if (!contaExiste(linha))
                    bloco << QStringLiteral("     ") + linha;
            }
        if (bloco.isEmpty())
            continue;
        const QString cabecalho = QStringLiteral("Contas não existentes no quadro ");
        if (d.mapa == TMapaOficial::IvaMes || d.mapa == TMapaOficial::IvaAno) {
            r.notas << cabecalho + texto(l, d.colunaTexto) + QLatin1Char(':');
        } else {
            QString t = texto(l, d.colunaTexto);
            if (d.aparaTexto)
                t.remove(QRegularExpression(QStringLiteral("^\\s+")));
            r.notas << cabecalho << QString(d.recuoTexto, QLatin1Char(' ')) + t + QLatin1Char(':');
        }
        r.notas << bloco;
        r.erro = true;
    }
    if (!r.erro)
        r.notas << QStringLiteral("Não foram encontrados erros na tabela.");
    return r;
}

Montante ValorDoMapa(Montante v) { return v.arredondado(2); }

QString TituloMapaLinhas(const TDefinicaoMapaOficial &d, int ano, int mes)
{
    QString t = QStringLiteral("ANO DE ") + QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0'));
    if (d.mapa == TMapaOficial::BalCon || d.mapa == TMapaOficial::DemFun || d.mapa == TMapaOficial::DemNat)
        t += QStringLiteral(" (") + NomePeriodo(mes) + QLatin1Char(')');
    return t;
}

TMapaLinhas::TMapaLinhas(const TDefinicaoMapaOficial &d)
    : d_(d)
{
    for (const Coluna &c : colunasTrabalho(d.mapa)) {
        const QString nome = QString::fromLatin1(c.nome);
        colunas_ << d.prefixo + QLatin1Char('_') + nome;
        if (QByteArray(c.tipo).startsWith("VARCHAR"))
            textos_ << nome;
    }
}

QString TMapaLinhas::criarSQL() const
{
    QStringList cols;
    const QList<Coluna> tipos = colunasTrabalho(d_.mapa);
    for (int i = 0; i < tipos.size(); ++i)
        cols << colunas_[i] + QLatin1Char(' ') + QString::fromLatin1(tipos[i].tipo)
                    + (QByteArray(tipos[i].tipo) == "CURRENCY" ? QStringLiteral(" NOT NULL DEFAULT 0") : QString());
    return QStringLiteral("CREATE TABLE memory.NewTable1 (%1, PRIMARY KEY (%2));").arg(cols.join(QStringLiteral(", ")), colunas_[0]);
}

QString TMapaLinhas::seleccionarSQL() const
{
    return QStringLiteral("SELECT * FROM memory.NewTable1 ORDER BY %1_Ordem ASC").arg(d_.prefixo);
}

bool TMapaLinhas::escreve(const QString &total) const
{
    switch (d_.mapa) {
    case TMapaOficial::BalCon:
    case TMapaOficial::BalA04:
        return total == QLatin1String("T") || total == QLatin1String("C");
    case TMapaOficial::DemFun:
    case TMapaOficial::DemNat:
        return total != QLatin1String("T");
    default:
        return true;
    }
}

TMapaLinhas::Resultado TMapaLinhas::calcular(const QList<TLinhaDefinicao> &linhas, int mes, AvaliadorMapas &actual,
                                             AvaliadorMapas *anterior, const TOpcoesA04 &a04,
                                             const std::function<void()> &beep) const
{
    Resultado r;
    const QString modo = d_.mapa == TMapaOficial::BalCon || d_.mapa == TMapaOficial::BalA04 ? QStringLiteral("R")
                                                                                              : QStringLiteral("S");
    const auto lista = [](const TLinhaDefinicao &l, const QString &c) { return l.value(c).toString(); };
    for (const TLinhaDefinicao &l : linhas) {
        const QString total = texto(l, QStringLiteral("Total"));
        if (!escreve(total))
            continue;
        QList<DbValue> valores;
        valores << DbValue(l.value(QStringLiteral("Ordem")).toLongLong());
        for (const QString &c : textos_)
            valores << DbValue(texto(l, c));
        Montante n, n1;
        if (total == QLatin1String("C") && d_.mapa == TMapaOficial::BalA04) {
            const QString quadro = texto(l, QStringLiteral("Quadro"));
            if (l.value(QStringLiteral("PedeAB")).toBool()) {
                const bool tra = quadro == QLatin1String("A0288") && a04.transitadosNegativos;
                const bool cor = quadro == QLatin1String("A0289") && a04.correntesNegativos;
                const QString sd = lista(l, QStringLiteral("contasSD_AB")), sc = lista(l, QStringLiteral("contasSC_AB"));
                if (tra || cor) {
                    if (beep)
                        beep();
                    const bool inverter = tra ? a04.transitadosInverter : a04.correntesInverter;
                    n = -actual.GetValores(modo, 0, mes, inverter ? sc : sd, inverter ? sd : sc, {}, {});
                } else {
                    n = actual.GetValores(modo, 0, mes, sd, sc, {}, {});
                }
            }
            if (l.value(QStringLiteral("PedeAA")).toBool())
                n1 = actual.GetValores(modo, 0, mes, lista(l, QStringLiteral("contasSD_AA")),
                                       lista(l, QStringLiteral("contasSC_AA")), {}, {});
        } else if (total == QLatin1String("C")) {
            n = actual.GetValores(modo, 0, mes, lista(l, d_.listas[0]), lista(l, d_.listas[1]), lista(l, d_.listas[2]),
                                  lista(l, d_.listas[3]));
            if (anterior) {
                const QString suf = l.value(QStringLiteral("Diferente_1")).toBool() ? QStringLiteral("_1") : QString();
                try {
                    n1 = anterior->GetValores(modo, 0, mes, lista(l, d_.listas[0] + suf), lista(l, d_.listas[1] + suf),
                                              lista(l, d_.listas[2] + suf), lista(l, d_.listas[3] + suf));
                } catch (const std::exception &e) {
                    n1 = Montante();
                    r.avisoAnterior = true;
                    r.notas << QStringLiteral("Ano anterior, linha \"%1\": o valor não pôde ser calculado e sai a zero (%2).")
                                   .arg(texto(l, QStringLiteral("Descritivo")), QString::fromUtf8(e.what()));
                }
            }
        }
        valores << DbValue(ValorDoMapa(n)) << DbValue(ValorDoMapa(n1));
        r.linhas << valores;
    }
    return r;
}

QString TMapaLinhas::gravar(TDatabase &db, const Resultado &r) const
{
    QStringList marcas;
    for (int i = 0; i < colunas_.size(); ++i)
        marcas << QStringLiteral("?");
    const QString inserir = QStringLiteral("INSERT INTO memory.NewTable1 VALUES (%1);").arg(marcas.join(QLatin1Char(',')));
    QStringList script{QStringLiteral("DROP TABLE IF EXISTS memory.NewTable1;"), criarSQL()};
    db.execSQL(script[0]);
    db.execSQL(script[1]);
    TTransaction t = TTransaction::savepoint(db);
    const int montantes = colunas_.size() - 2;
    for (const QList<DbValue> &linha : r.linhas) {
        db.execSQL(inserir, linha);
        QStringList v;
        for (int i = 0; i < linha.size(); ++i) {
            const DbValue &x = linha[i];
            if (i >= montantes)
                v << Montante::fromUnidades(x.toInt64()).toPlainString(2);
            else if (x.kind() == DbValue::Kind::Text)
                v << QLatin1Char('\'') + QString(x.text()).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
            else
                v << x.toString();
        }
        script << QStringLiteral("INSERT INTO memory.NewTable1 VALUES (%1);").arg(v.join(QLatin1Char(',')));
    }
    t.commit();
    script << QString() << seleccionarSQL() + QLatin1Char(';');
    return script.join(QLatin1Char('\n'));
}

int CaixaDaLinha(TMapaOficial mapa, const TLinhaDefinicao &l)
{
    QString digitos;
    int maximo = 99;
    switch (mapa) {
    case TMapaOficial::DemI05: digitos = texto(l, QStringLiteral("Quadro")).mid(2, 2); break;
    case TMapaOficial::DemA03: digitos = texto(l, QStringLiteral("Quadro")).mid(3, 2); break;
    case TMapaOficial::IvaAno: digitos = texto(l, QStringLiteral("Codigo")).mid(1, 2); break;
    case TMapaOficial::IvaMes:
        digitos = texto(l, QStringLiteral("Codigo"));
        maximo = 110;
        break;
    default: return 0;
    }
    static const QRegularExpression numero(QStringLiteral("^[0-9]+$"));
    if (!numero.match(digitos).hasMatch())
        return 0;
    const int n = digitos.toInt();
    return n >= 1 && n <= maximo ? n : 0;
}

TCaixasMapa CalcularCaixasIES(TMapaOficial mapa, const QList<TLinhaDefinicao> &linhas, int mes, AvaliadorMapas &a)
{
    const TDefinicaoMapaOficial &d = DefinicaoMapa(mapa);
    TCaixasMapa r;
    r.caixas = QList<Montante>(100);
    for (const TLinhaDefinicao &l : linhas) {
        const QString quadro = texto(l, QStringLiteral("Quadro"));
        if (mapa == TMapaOficial::DemA03 && (quadro.isEmpty() || quadro == QLatin1String("A0122")))
            continue;
        const int caixa = CaixaDaLinha(mapa, l);
        if (caixa == 0) {
            r.notas << QStringLiteral("Linha \"%1\" ignorada: o quadro \"%2\" não é uma caixa de 1 a 99.")
                           .arg(texto(l, d.colunaTexto).trimmed(), quadro);
            continue;
        }
        r.caixas[caixa] += a.GetValores(QStringLiteral("S"), 0, mes, texto(l, d.listas[0]), texto(l, d.listas[1]),
                                        texto(l, d.listas[2]), texto(l, d.listas[3]));
    }
    return r;
}

QList<QPair<QString, Montante>> VariaveisCaixasIES(TMapaOficial mapa, const TCaixasMapa &c)
{
    QList<Montante> b = c.caixas;
    b.resize(100);
    QList<QPair<QString, Montante>> v;
    const auto soma = [&b](int de, int ate) {
        Montante s;
        for (int k = de; k <= ate; ++k)
            s += b[k];
        return s;
    };
    if (mapa == TMapaOficial::DemI05) {
        const auto nome = [](int k) { return QStringLiteral("I1%1").arg(k, 2, 10, QLatin1Char('0')); };
        const auto poe = [&](int k) { v << qMakePair(nome(k), b[k]); };
        poe(1), poe(2), poe(3);
        b[4] = b[1] + b[2] + b[3];
        poe(4);
        for (int k = 5; k <= 9; ++k)
            poe(k);
        poe(35), poe(10), poe(11);
        b[12] = b[4] + soma(5, 9) + b[35] + b[10] + b[11];
        poe(12);
        for (int k = 13; k <= 21; ++k)
            poe(k);
        b[22] = soma(13, 21);
        poe(22);
        poe(23);
        v << qMakePair(nome(24), b[12] - b[22] - b[23]);
        return v;
    }
    const auto nome = [](int k) { return QStringLiteral("A01%1").arg(k, 2, 10, QLatin1Char('0')); };
    const auto poe = [&](int k) { v << qMakePair(nome(k), b[k]); };
    for (int k = 24; k <= 32; ++k)
        poe(k);
    b[33] = soma(24, 32);
    poe(33);
    for (int k = 34; k <= 39; ++k)
        poe(k);
    b[40] = b[33] + soma(34, 39);
    poe(40);
    poe(41);
    b[42] = b[40] + b[41];
    poe(42);
    for (int k = 1; k <= 11; ++k)
        poe(k);
    b[12] = soma(1, 11);
    poe(12);
    for (int k = 13; k <= 16; ++k)
        poe(k);
    b[17] = b[12] + soma(13, 16);
    poe(17);
    poe(18);
    b[19] = b[17] + b[18];
    poe(19);
    poe(20);
    b[21] = b[19] + b[20];
    poe(21);
    b[22] = b[42] - b[21];
    poe(22);
    b[23] = b[21] + b[22];
    poe(23);
    v << qMakePair(nome(43), b[33] - b[12]) << qMakePair(nome(44), (b[40] - b[33]) - (b[17] - b[12]))
      << qMakePair(nome(45), b[40] - b[17]) << qMakePair(nome(46), b[42] - b[19]) << qMakePair(nome(47), b[42] - b[21]);
    return v;
}

const QStringList &ItensIvaMes()
{
    static const QStringList itens{
        QStringLiteral("1º Trimestre"), QStringLiteral("2º Trimestre"), QStringLiteral("3º Trimestre"),
        QStringLiteral("4º Trimestre"), QStringLiteral("Janeiro"),      QStringLiteral("Fevereiro"),
        QStringLiteral("Março"),        QStringLiteral("Abril"),        QStringLiteral("Maio"),
        QStringLiteral("Junho"),        QStringLiteral("Julho"),        QStringLiteral("Agosto"),
        QStringLiteral("Setembro"),     QStringLiteral("Outubro"),      QStringLiteral("Novembro"),
        QStringLiteral("Dezembro")};
    return itens;
}

TPeriodosIva PeriodosItemIvaMes(int item)
{
    if (item >= 0 && item <= 3)
        return {item * 3 + 1, item * 3 + 3};
    if (item >= 4 && item <= 15)
        return {item - 3, item - 3};
    return {};
}

int ItemIvaMesDoPeriodo(int periodo) { return periodo >= 1 && periodo <= 12 ? periodo + 3 : 3; }

QString TituloIvaMes(int item, int ano)
{
    const QString texto = ItensIvaMes().value(item);
    return (item <= 3 ? texto : QStringLiteral("Mês de ") + texto) + QStringLiteral(" de ")
        + QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0'));
}

int GamaIvaAno(int caixa)
{
    if ((caixa >= 14 && caixa <= 18) || caixa == 68)
        return 2;
    if ((caixa >= 32 && caixa <= 35) || (caixa >= 77 && caixa <= 79))
        return 3;
    return 1;
}

TCaixasMapa CalcularCaixasIva(TMapaOficial mapa, const QList<TLinhaDefinicao> &linhas, AvaliadorMapas &a,
                              const std::function<TPeriodosIva(int caixa)> &periodos)
{
    const TDefinicaoMapaOficial &d = DefinicaoMapa(mapa);
    TCaixasMapa r;
    const int maximo = mapa == TMapaOficial::IvaMes ? 110 : 99;
    r.caixas = QList<Montante>(maximo + 1);
    for (const TLinhaDefinicao &l : linhas) {
        const int caixa = CaixaDaLinha(mapa, l);
        if (caixa == 0) {
            r.notas << QStringLiteral("Linha \"%1\" ignorada: \"%2\" não é um campo de 1 a %3.")
                           .arg(texto(l, QStringLiteral("Descritivo")), texto(l, QStringLiteral("Codigo")))
                           .arg(maximo);
            continue;
        }
        const TPeriodosIva p = periodos(caixa);
        r.caixas[caixa] += a.GetValores(QStringLiteral("A"), p.primeiro, p.ultimo, texto(l, d.listas[0]),
                                        texto(l, d.listas[1]), texto(l, d.listas[2]), texto(l, d.listas[3]));
    }
    r.definidas = CaixasDefinidas(mapa, linhas, [&a](const QString &c) { return a.ContaExiste(c); });
    return r;
}

QList<bool> CaixasDefinidas(TMapaOficial mapa, const QList<TLinhaDefinicao> &linhas,
                            const std::function<bool(const QString &)> &contaExiste)
{
    const TDefinicaoMapaOficial &d = DefinicaoMapa(mapa);
    QList<bool> r(mapa == TMapaOficial::IvaMes ? 111 : 100, false);
    for (const TLinhaDefinicao &l : linhas) {
        const int caixa = CaixaDaLinha(mapa, l);
        for (int i = 0; caixa > 0 && !r[caixa] && i < d.listas.size(); ++i)
            for (const QString &linha : LinhasDaLista(l.value(d.listas[i])))
                if (!linha.isEmpty() && contaExiste(linha)) {
                    r[caixa] = true;
                    break;
                }
    }
    return r;
}

namespace {

// The boxes each template receives, named as its variables, in their order; the annual ones by
// category.
const QList<int> &CaixasIvaMes()
{
    static const QList<int> caixas = [] {
        QList<int> c;
        for (int k = 1; k <= 9; ++k)
            c << k;
        // 18 and 19 go with the others: the form's tax in the State's favour counts 19.
        for (int k = 12; k <= 24; ++k)
            c << k;
        c << 40 << 41 << 61 << 65 << 66 << 67 << 68 << 81;
        for (int k = 97; k <= 104; ++k)
            c << k;
        return c;
    }();
    return caixas;
}

const QList<QPair<QString, QList<int>>> &CaixasIvaAno()
{
    static const QList<QPair<QString, QList<int>>> quadros = [] {
        const auto gamas = [](std::initializer_list<std::pair<int, int>> de) {
            QList<int> c;
            for (const auto &[a, b] : de)
                for (int k = a; k <= b; ++k)
                    c << k;
            return c;
        };
        return QList<QPair<QString, QList<int>>>{
            {QStringLiteral(" Quadro 03"), gamas({{1, 5}, {7, 12}, {14, 18}, {64, 68}})},
            {QStringLiteral(" Quadro 04"), gamas({{20, 22}, {24, 30}, {32, 35}, {69, 79}})},
            {QStringLiteral(" Quadro 05"), gamas({{37, 44}})},
            {QStringLiteral(" Quadro 06"), gamas({{45, 53}})}};
    }();
    return quadros;
}

QString NomeCaixaIva(TMapaOficial mapa, int caixa)
{
    return (mapa == TMapaOficial::IvaMes ? QStringLiteral("Q") : QStringLiteral("L"))
        + QStringLiteral("%1").arg(caixa, 2, 10, QLatin1Char('0'));
}

TValorCaixa ValorCaixa(const TCaixasMapa &c, int caixa)
{
    return c.definida(caixa) ? TValorCaixa(c.caixa(caixa)) : std::nullopt;
}

} // namespace

QList<QPair<QString, TValorCaixa>> VariaveisIvaMes(const TCaixasMapa &c)
{
    QList<QPair<QString, TValorCaixa>> v;
    for (int k : CaixasIvaMes())
        v << qMakePair(NomeCaixaIva(TMapaOficial::IvaMes, k), ValorCaixa(c, k));
    return v;
}

QList<QPair<QString, QList<QPair<QString, TValorCaixa>>>> VariaveisIvaAno(const TCaixasMapa &c)
{
    QList<QPair<QString, QList<QPair<QString, TValorCaixa>>>> r;
    for (const auto &[categoria, caixas] : CaixasIvaAno()) {
        QList<QPair<QString, TValorCaixa>> v;
        for (int k : caixas)
            v << qMakePair(NomeCaixaIva(TMapaOficial::IvaAno, k), ValorCaixa(c, k));
        r << qMakePair(categoria, v);
    }
    return r;
}

QStringList CamposSemContas(TMapaOficial mapa, const QList<bool> &definidas)
{
    QList<int> caixas;
    if (mapa == TMapaOficial::IvaMes)
        caixas = CaixasIvaMes();
    else
        for (const auto &q : CaixasIvaAno())
            caixas += q.second;
    std::sort(caixas.begin(), caixas.end());
    QStringList faltam;
    for (int k : caixas)
        if (!(k < definidas.size() && definidas[k]))
            faltam << (mapa == TMapaOficial::IvaMes ? QString::number(k) : NomeCaixaIva(mapa, k));
    if (faltam.isEmpty())
        return {};
    // The notes panel does not wrap: a long list goes on several lines.
    QStringList r{QStringLiteral("Campos sem contas definidas:")};
    for (qsizetype i = 0; i < faltam.size(); i += 8)
        r << QStringLiteral("     ") + faltam.mid(i, 8).join(QStringLiteral(", "))
                 + (i + 8 < faltam.size() ? QStringLiteral(",") : QStringLiteral("."));
    return r;
}
