#include "interchange/imports/listagem_ap.h"

#include "interchange/imports/ficheiro_movimentos.h"
#include "platform/sys/codepage.h"

#include <QRegularExpression>

namespace importacao {

namespace {

constexpr int ColunaDebito = 89;

// "." decimals; an empty amount is 0.
Montante valor(const QString &campo, const char *nome, int linha)
{
    const QString t = campo.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    std::optional<Montante> m;
    if (forma.match(t).hasMatch())
        m = Montante::parse(t);
    if (!m)
        RecusarLinha(linha, QStringLiteral("%1 \"%2\" não é um valor").arg(QString::fromUtf8(nome), t));
    // the side is the column: a sign would turn a debit into a credit of 0, or a credit into a debit
    if (*m < Montante())
        RecusarLinha(linha, QStringLiteral("%1 \"%2\" é negativo").arg(QString::fromUtf8(nome), t));
    return *m;
}

} // namespace

bool ExtensaoListagem(const QString &caminho)
{
    const QString m = caminho.toUpper();
    return m.endsWith(QLatin1String(".ASC")) || m.endsWith(QLatin1String(".TXT"));
}

static PlanoImportacao lerFicheiroAP(const QByteArray &bytes, const OpcoesAP &opcoes)
{
    PlanoImportacao plano;
    plano.tipo = TipoImportacaoAP;
    plano.sha256 = Sha256(bytes);
    plano.primeiroNumero = opcoes.primeiroNumero;
    plano.recusarNumerosUsados = true;
    plano.textoIgnoradas = QStringLiteral(" * * * IGNORADAS %1 LINHAS DE MOVIMENTOS (Contas 9) * * *");
    static const QRegularExpression diaForma(QStringLiteral("^[0-9]+$"));
    const int ultimoDia = UltimoDiaDoPeriodo(opcoes.mes, opcoes.ano);
    DocumentoPlaneado doc;
    auto fechar = [&] {
        if (!doc.linhas.isEmpty())
            plano.documentos << doc;
        doc = DocumentoPlaneado();
    };
    for (const LinhaDeTexto &lt : LinhasDoFicheiro(TextoWindows1252(bytes), 3)) {
        const QString &s = lt.texto;
        const int linha = lt.numero;
        const QString textoDia = s.mid(1, 2).trimmed();
        if (!diaForma.match(textoDia).hasMatch())
            RecusarLinha(linha, QStringLiteral("o dia \"%1\" não é um número").arg(textoDia));
        const int dia = textoDia.toInt();
        if (dia < 1 || dia > ultimoDia)
            RecusarLinha(linha, QStringLiteral("o dia %1 está fora do mês").arg(dia));
        const QString conta = s.mid(4, 16).trimmed().remove(QLatin1Char('.'));
        const bool fim = s.mid(129, 2) == QLatin1String("**");
        if (conta.startsWith(QLatin1Char('9'))) {
            ++plano.ignoradasNaLeitura;
            if (fim)
                fechar();
            continue;
        }
        // a cut line would pass for a line of 0,00
        if (s.size() < ColunaDebito)
            RecusarLinha(linha, QStringLiteral("a linha acaba na coluna %1, antes do débito e do crédito (colunas %2 a 116)")
                                    .arg(s.size())
                                    .arg(ColunaDebito));
        const QString numero = s.mid(20, 13).trimmed();
        QString descricao = s.mid(43, 33).trimmed();
        if (descricao.size() > 30) {
            const int quatro = descricao.indexOf(QLatin1String("    "));
            if (quatro >= 0)
                descricao.replace(quatro, 4, QLatin1String(" "));
        }
        const Montante debito = valor(s.mid(ColunaDebito - 1, 13), "o débito", linha);
        const Montante credito = valor(s.mid(103, 13), "o crédito", linha);
        if (debito > Montante() && credito > Montante())
            RecusarLinha(linha, QStringLiteral("tem débito e crédito"));
        const bool lado = debito > Montante();
        const LinhaPlaneada l = LinhaDeDocumento(conta, opcoes.mes, dia, opcoes.diario, descricao, lado, lado ? debito : credito);
        if (doc.linhas.isEmpty())
            doc.nomeAbertura = QStringLiteral("* ") + numero;
        doc.linhas << l;
        if (fim)
            fechar();
    }
    fechar();
    return plano;
}

Resultado<PlanoImportacao> LerFicheiroAP(const QByteArray &bytes, const OpcoesAP &opcoes)
{
    return Capturar([&] { return lerFicheiroAP(bytes, opcoes); });
}

} // namespace importacao
