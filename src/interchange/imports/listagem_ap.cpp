/*
 * Reads the fixed-column journal listing into a PlanoImportacao for one month and one journal.
 * Each text line is a journal line at fixed columns, and a "**" at columns 130–131 closes the
 * current document. Lines on accounts starting with 9 are counted and skipped. Any malformed line
 * is passed to RecusarLinha with its number. LerFicheiroAP runs the reading through Capturar to
 * give a Resultado.
 */
#include "interchange/imports/listagem_ap.h"

#include "interchange/imports/ficheiro_movimentos.h"
#include "interchange/imports/leitura_valores.h"
#include "interchange/imports/resumo_ficheiro.h"
#include "interchange/imports/texto_ficheiro.h"
#include "platform/sys/codepage.h"

#include <QRegularExpression>

namespace importacao {

namespace {

// 1-based, both ends included; amounts stand at the right of their columns, so a line that
// ends inside one has lost its last digits.
struct ColunasValor {
    int inicio, fim;
    const char *nome;
};
// Debit is read from columns 89–101 and credit from columns 104–116, 13 characters each.
constexpr ColunasValor Debito{89, 101, "o débito"}, Credito{104, 116, "o crédito"};

Montante valor(const QString &linhaTexto, const ColunasValor &c, int linha)
{
    const int tamanho = int(linhaTexto.size());
    if (tamanho >= c.inicio && tamanho < c.fim)
        RecusarLinha(linha, QStringLiteral("a linha acaba na coluna %1, dentro d%2 (colunas %3 a %4)")
                                .arg(tamanho)
                                .arg(QString::fromUtf8(c.nome))
                                .arg(c.inicio)
                                .arg(c.fim));
    // The 1-based column range becomes a 0-based offset and a width, which is what mid() takes.
    return ValorDoCampo(QStringView(linhaTexto).mid(c.inicio - 1, c.fim - c.inicio + 1), FormaListagem, linha,
                        QString::fromUtf8(c.nome));
}

} // namespace

bool ExtensaoListagem(const QString &caminho)
{
    const QString m = caminho.toUpper();
    // Upper-casing makes the extension test case-insensitive.
    return m.endsWith(QLatin1String(".ASC")) || m.endsWith(QLatin1String(".TXT"));
}

static PlanoImportacao lerFicheiroAP(const QByteArray &bytes, const OpcoesAP &opcoes)
{
    PlanoImportacao plano;
    plano.tipo = TipoImportacaoAP;
    // The digest covers the raw bytes, for the completed-imports repeat check.
    plano.sha256 = Sha256(bytes);
    plano.primeiroNumero = opcoes.primeiroNumero;
    // The plan is marked to refuse internal numbers already in use.
    plano.recusarNumerosUsados = true;
    plano.textoIgnoradas = QStringLiteral(" * * * IGNORADAS %1 LINHAS DE MOVIMENTOS (Contas 9) * * *");
    static const QRegularExpression diaForma(QStringLiteral("^[0-9]+$"));
    // The day is limited to the last day of the chosen period.
    const int ultimoDia = UltimoDiaDoPeriodo(opcoes.mes, opcoes.ano);
    DocumentoPlaneado doc;
    // Only a document with lines is kept; the next one always starts empty.
    auto fechar = [&] {
        if (!doc.linhas.isEmpty())
            plano.documentos << doc;
        doc = DocumentoPlaneado();
    };
    for (const LinhaDeTexto &lt : LinhasDoFicheiro(TextoWindows1252(bytes), 3)) {
        const QString &s = lt.texto;
        const int linha = lt.numero;
        const QString textoDia = s.mid(1, 2).trimmed();
        // A blank day trims to empty and fails the pattern; " 5" trims to "5" and passes.
        if (!diaForma.match(textoDia).hasMatch())
            RecusarLinha(linha, QStringLiteral("o dia \"%1\" não é um número").arg(textoDia));
        const int dia = textoDia.toInt();
        if (dia < 1 || dia > ultimoDia)
            RecusarLinha(linha, QStringLiteral("o dia %1 está fora do mês").arg(dia));
        // The account is read from columns 5–20 with its dots removed, so "21.1.1" becomes "2111".
        const QString conta = s.mid(4, 16).trimmed().remove(QLatin1Char('.'));
        // The end mark is read before the account-9 skip, so a skipped line can still close the
        // document.
        const bool fim = s.mid(129, 2) == QLatin1String("**");
        if (conta.startsWith(QLatin1Char('9'))) {
            ++plano.ignoradasNaLeitura;
            if (fim)
                fechar();
            continue;
        }
        // a cut line would pass for a line of 0,00
        if (s.size() < Debito.inicio)
            RecusarLinha(linha, QStringLiteral("a linha acaba na coluna %1, antes do débito e do crédito (colunas %2 a %3)")
                                    .arg(s.size())
                                    .arg(Debito.inicio)
                                    .arg(Credito.fim));
        const QString numero = s.mid(20, 13).trimmed();
        QString descricao = s.mid(43, 33).trimmed();
        // The description spans columns 44–76, up to 33 characters. Past 30, its first run of four
        // blanks shrinks to one, saving three characters before the 30-character cut at writing.
        if (descricao.size() > 30) {
            const int quatro = descricao.indexOf(QLatin1String("    "));
            if (quatro >= 0)
                descricao.replace(quatro, 4, QLatin1String(" "));
        }
        const Montante debito = valor(s, Debito, linha);
        const Montante credito = valor(s, Credito, linha);
        // A line with both sides positive is refused; both zero gives a credit line of 0.
        if (debito > Montante() && credito > Montante())
            RecusarLinha(linha, QStringLiteral("tem débito e crédito"));
        const bool lado = debito > Montante();
        const LinhaPlaneada l = LinhaDeDocumento(conta, opcoes.mes, dia, opcoes.diario, descricao, lado, lado ? debito : credito);
        // A document's opening name comes from its first line's number in columns 21–33.
        if (doc.linhas.isEmpty())
            doc.nomeAbertura = QStringLiteral("* ") + numero;
        doc.linhas << l;
        if (fim)
            fechar();
    }
    // A last document with no "**" mark is still kept.
    fechar();
    return plano;
}

Resultado<PlanoImportacao> LerFicheiroAP(const QByteArray &bytes, const OpcoesAP &opcoes)
{
    return Capturar([&] { return lerFicheiroAP(bytes, opcoes); });
}

} // namespace importacao
