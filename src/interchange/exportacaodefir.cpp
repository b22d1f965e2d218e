#include "interchange/exportacaodefir.h"

#include "core/app/routines.h"
#include "platform/sys/codepage.h"

#include <stdexcept>

namespace exportacaodefir {

namespace {

// The side a balance falls on: the larger of debits and credits, less the other.
void saldo(Montante d, Montante c, Montante &debito, Montante &credito)
{
    if (c > d)
        credito += c - d;
    else
        debito += d - c;
}

QString descricaoLimpa(const QString &texto)
{
    QString t = texto.trimmed();
    for (QChar &c : t) {
        if (c == QLatin1Char(';'))
            c = QLatin1Char(',');
        else if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return t;
}

} // namespace

QString Valor(Montante valor, const OpcoesDefir &o, const QString &conta)
{
    QString t;
    try {
        t = (valor * o.factor).arredondado(qMin(o.decimais, 4)).toPlainString(o.decimais);
    } catch (const MontanteForaDoIntervalo &) {
        throw std::runtime_error(QStringLiteral("O saldo da conta %1 multiplicado pelo factor %2 ultrapassa o maior valor possível.")
                                     .arg(conta).arg(o.factor).toStdString());
    }
    if (!o.ponto)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QByteArray Linha(const QString &conta, const QString &descricao, Montante debito, Montante credito, const OpcoesDefir &o)
{
    const QString d = descricaoLimpa(descricao);
    QByteArray linha = codepage::encode(conta.trimmed(), "WINDOWS-1252");
    linha += ';';
    linha += o.dos ? AnsiToCP860(d) : codepage::encode(d, "WINDOWS-1252");
    linha += ';';
    linha += Valor(debito, o, conta).toLatin1();
    linha += ';';
    linha += Valor(credito, o, conta).toLatin1();
    linha += "\r\n";
    return linha;
}

void SomarSaldosConta(const std::vector<ContaExportacao> &plano, size_t i, int periodo, Montante &debito, Montante &credito)
{
    const QString &raiz = plano[i].codigo;
    const size_t p = size_t(qBound(0, periodo, 15));
    try {
        for (size_t j = i; j < plano.size() && plano[j].codigo.startsWith(raiz); ++j)
            if (plano[j].tipoConta().movimento())
                saldo(plano[j].debitosAte[p], plano[j].creditosAte[p], debito, credito);
    } catch (const MontanteForaDoIntervalo &) {
        throw std::runtime_error(QStringLiteral("Os saldos da conta %1 ultrapassam o maior valor possível.").arg(raiz).toStdString());
    }
}

FicheiroDefir GravarFicheiroDefir(const std::vector<ContaExportacao> &plano, const OpcoesDefir &o)
{
    FicheiroDefir f;
    const size_t p = size_t(qBound(0, o.periodo, 15));
    for (size_t i = 0; i < plano.size(); ++i) {
        const ContaExportacao &c = plano[i];
        Montante debito, credito;
        if (c.tipoConta().resumo() || (o.tipo == OpcoesDefir::Intermedio && c.tipoConta().intermedia()))
            SomarSaldosConta(plano, i, o.periodo, debito, credito);
        else if (o.tipo == OpcoesDefir::Analitico && c.tipoConta().movimento())
            saldo(c.debitosAte[p], c.creditosAte[p], debito, credito);
        else
            continue;
        if (c.descricao.trimmed().isEmpty()) {
            if (!debito.isZero() || !credito.isZero())
                f.semDescricao << c.codigo;
            continue;
        }
        f.bytes += Linha(c.codigo, c.descricao, debito, credito, o);
        ++f.itens;
    }
    return f;
}

} // namespace exportacaodefir
