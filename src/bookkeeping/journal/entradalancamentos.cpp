#include "bookkeeping/journal/entradalancamentos.h"

#include "bookkeeping/journal/escritadiario.h"
#include "core/firmas/anotransportado.h"
#include "core/app/msgdlg.h"
#include "core/app/periodos.h"
#include "core/app/routines.h"

#include <QRegularExpression>

namespace {

const QString Vazio = QStringLiteral("---");
const QString Desconhecida = QStringLiteral("?");

QString semBrancosIniciais(const QString &s)
{
    static const QRegularExpression inicio(QStringLiteral("^\\s+"));
    return QString(s).remove(inicio);
}

QString &labelDa(EntradaLancamentos &e, Carta carta)
{
    return carta == Carta::Geral ? e.labelGer : carta == Carta::Analitica ? e.labelAna : e.labelCus;
}

} // namespace

QString TextoDataForaDoAno(const QDate &data, int ano)
{
    return QStringLiteral("A data do documento (%1) não pertence ao ano %2.\r\n\r\n"
                          "Indique uma data entre 01/01/%2 e 31/12/%2.")
        .arg(data.toString(QStringLiteral("dd/MM/yyyy")))
        .arg(ano);
}

EntradaLancamentos::EntradaLancamentos(GravacaoLancamentos &gravacao, ServicosEntrada &servicos)
    : gravacao_(gravacao), servicos_(servicos)
{
}

EntradaLancamentos::Tecla EntradaLancamentos::ClassificarTecla(int key, Qt::KeyboardModifiers modificadores)
{
    const bool teclado = modificadores.testFlag(Qt::KeypadModifier);
    if ((modificadores & ~Qt::KeypadModifier) != Qt::NoModifier)
        return Tecla::Outra;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return Tecla::Enter;
    if (!teclado)
        return Tecla::Outra;
    switch (key) {
    case Qt::Key_Plus:
        return Tecla::MaisTeclado;
    case Qt::Key_Minus:
        return Tecla::MenosTeclado;
    case Qt::Key_Slash:
        return Tecla::DividirTeclado;
    default:
        return Tecla::Outra;
    }
}

EntradaLancamentos::Efeito EntradaLancamentos::Premir(Campo campo, Tecla tecla)
{
    foco = Nenhum;
    cursorNoFim = false;
    if (tecla == Tecla::Outra || campo < EditDat || campo > EditDC)
        return Efeito::Passar;
    if (tecla != Tecla::Enter)
        return campo >= EditGer && !modoEmenda ? teclado(tecla) : Efeito::Passar;
    switch (campo) {
    case EditGer:
        return enterGer();
    case EditDes:
        return enterDes();
    case EditAna:
        return enterConta(Carta::Analitica);
    case EditCus:
        return enterConta(Carta::Custo);
    case EditDC:
        if (modoEmenda)
            return Efeito::Passar;
        Lancar();
        return Efeito::Tratada;
    default:
        return Efeito::Passar;
    }
}

EntradaLancamentos::Efeito EntradaLancamentos::teclado(Tecla tecla)
{
    if (tecla == Tecla::DividirTeclado) {
        // The document being typed, whatever line the grid shows.
        const Montante porLancar = gravacao_.PorLancar(mes, nint);
        if (porLancar.isZero()) {
            servicos_.SomErro();
            return Efeito::Tratada;
        }
        valor = porLancar.abs();
        lado = porLancar < Montante() ? Credito : Debito;
    } else {
        lado = tecla == Tecla::MaisTeclado ? Debito : Credito;
    }
    Lancar();
    return Efeito::Tratada;
}

EntradaLancamentos::Efeito EntradaLancamentos::enterGer()
{
    if (modoEmenda) {
        // Amending keeps the line's document fields and reflections: only the code is looked at.
        if (!GerRecusada())
            return Efeito::Passar;
        BotaoConta(EditGer);
        foco = EditGer;
        return Efeito::Tratada;
    }
    pais.clear();
    contrib.clear();
    if (ger.isEmpty()) {
        labelGer = Vazio;
        return Efeito::Passar;
    }
    const QChar c = ger.at(0);
    if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
        const Carta carta = c == QLatin1Char('9') ? Carta::Analitica : Carta::Custo;
        const auto k = gravacao_.Conta(carta, ger);
        foco = EditGer;
        if (!k || !k->movimento()) {
            MsgDlg(carta == Carta::Analitica ? QStringLiteral("Essa conta Analítica não existe ou não é de movimento.")
                                             : QStringLiteral("Esse Centro de Custo não existe ou não é de movimento."),
                   mtError, mbOK);
            return Efeito::Tratada;
        }
        labelDa(*this, carta) = semBrancosIniciais(k->descricao);
        (carta == Carta::Analitica ? ana : cus) = ger;
        ger = carta == Carta::Analitica ? k->geral : QString();
        return Efeito::Tratada;
    }
    if (!c.isDigit()) {
        labelGer = Desconhecida;
        const auto e = servicos_.Escolher(1, 2, ger);
        if (e.escolheu)
            ger = e.codigo;
        foco = EditGer;
        return Efeito::Tratada;
    }
    const auto k = gravacao_.Conta(Carta::Geral, ger);
    if (!k || !k->movimento()) {
        labelGer = Desconhecida;
        BotaoConta(EditGer);
        foco = EditGer;
        return Efeito::Tratada;
    }
    labelGer = semBrancosIniciais(k->descricao);
    bool prefixado = false;
    if (ger.startsWith(QLatin1String("2111")) || ger.startsWith(QLatin1String("2211"))) {
        if (k->contrib.trimmed().isEmpty()) {
            servicos_.SemContribuinte(ger);
        } else {
            pais = k->pais;
            contrib = k->contrib;
            prefixado = true;
        }
    }
    for (Carta carta : {Carta::Analitica, Carta::Custo}) {
        const QString &reflexo = carta == Carta::Analitica ? k->analitica : k->custo;
        const auto r = gravacao_.Conta(carta, reflexo);
        if (r && r->movimento()) {
            (carta == Carta::Analitica ? ana : cus) = reflexo;
            labelDa(*this, carta) = semBrancosIniciais(r->descricao);
        }
    }
    if (!prefixado)
        return Efeito::Passar;
    // Through the country's check, as if it had been left: the value is next.
    foco = SairDocPais() ? EditVal : EditDocContrib;
    return Efeito::Tratada;
}

EntradaLancamentos::Efeito EntradaLancamentos::enterDes()
{
    if (des.isEmpty()) {
        codigoDescricao = 0;
        return Efeito::Passar;
    }
    if (des.size() != 2 || !IsAllDigits(des))
        return Efeito::Passar;
    servicos_.LimparTeclado();
    codigoDescricao = 0;
    const int codigo = des.toInt();
    foco = EditDes;
    cursorNoFim = true;
    if (const auto c = gravacao_.Codigo(codigo)) {
        codigoDescricao = codigo;
        des = c->descricao + QLatin1Char(' ');
        return Efeito::Tratada;
    }
    const auto e = servicos_.Escolher(4, 1, des);
    if (e.escolheu) {
        codigoDescricao = e.codigoLan;
        des = e.codigo;
    }
    return Efeito::Tratada;
}

EntradaLancamentos::Efeito EntradaLancamentos::enterConta(Carta carta)
{
    QString &campo = carta == Carta::Analitica ? ana : cus;
    QString &label = labelDa(*this, carta);
    if (campo.isEmpty()) {
        label = Vazio;
        return Efeito::Passar;
    }
    const auto k = gravacao_.Conta(carta, campo);
    if (k && k->movimento()) {
        label = semBrancosIniciais(k->descricao);
        return Efeito::Passar;
    }
    label = Desconhecida;
    BotaoConta(carta == Carta::Analitica ? EditAna : EditCus);
    foco = carta == Carta::Analitica ? EditAna : EditCus;
    return Efeito::Tratada;
}

void EntradaLancamentos::BotaoConta(Campo campo)
{
    switch (campo) {
    case EditGer: {
        const auto e = servicos_.Escolher(1, 1, ger);
        if (e.escolheu) {
            ger = e.codigo;
            if (!modoEmenda) {
                ana = e.analitica;
                cus = e.custo;
            }
        }
        break;
    }
    case EditDes: {
        const auto e = servicos_.Escolher(4, 1, des);
        if (e.escolheu) {
            codigoDescricao = e.codigoLan;
            des = e.codigo + QLatin1Char(' ');
            foco = EditDes;
            cursorNoFim = true;
        }
        break;
    }
    case EditAna:
    case EditCus: {
        QString &campoTexto = campo == EditAna ? ana : cus;
        const auto e = servicos_.Escolher(campo == EditAna ? 2 : 3, 1, campoTexto);
        if (e.escolheu)
            campoTexto = e.codigo;
        break;
    }
    default:
        break;
    }
}

bool EntradaLancamentos::ValidarLinha(bool mostrarErros)
{
    const auto movimentoOuVazio = [this](Carta carta, const QString &codigo) {
        if (codigo.isEmpty())
            return true;
        const auto k = gravacao_.Conta(carta, codigo);
        return k && k->movimento();
    };
    Campo falha = Nenhum;
    if (nint <= 0)
        falha = EditInt;
    else if (diario <= 0)
        falha = EditDia;
    else if (ger.isEmpty() && ana.isEmpty() && cus.isEmpty())
        falha = EditGer;
    else if (valor < Montante() || (!opcoes.aceitaZero && valor.isZero()))
        falha = EditVal;
    else if (des.isEmpty())
        falha = EditDes;
    else if (lado == SemLado)
        falha = EditDC;
    else if (!movimentoOuVazio(Carta::Geral, ger))
        falha = EditGer;
    else if (!movimentoOuVazio(Carta::Analitica, ana))
        falha = EditAna;
    else if (!movimentoOuVazio(Carta::Custo, cus))
        falha = EditCus;
    else if (!DataDoAno(dataDocumento, ano))
        falha = EditDocData;
    if (falha == Nenhum)
        return true;
    if (mostrarErros) {
        servicos_.SomErro();
        if (falha == EditDocData)
            MsgDlg(TextoDataForaDoAno(dataDocumento, ano), mtWarning, mbOK);
        foco = falha;
    }
    return false;
}

LinhaLancamento EntradaLancamentos::Linha() const
{
    LinhaLancamento l;
    l.conta = ger;
    l.analitica = ana;
    l.custo = cus;
    l.mes = mes;
    l.dia = dia;
    l.diario = diario;
    l.nint = nint;
    l.descricao = des;
    l.codigoDescricao = codigoDescricao;
    l.valor = valor;
    l.debito = lado == Debito || lado == Mais;
    l.dataLancamento = dataLancamento;
    l.pais = pais;
    l.contrib = contrib;
    l.dataDocumento = dataDocumento;
    return l;
}

bool EntradaLancamentos::Lancar()
{
    servicos_.LimparTeclado();
    if (antesDeLancar)
        antesDeLancar();
    if (!ValidarLinha(true))
        return false;
    if (!anotransportado::ConfirmarAlteracao(gravacao_.Firma())) {
        foco = EditGer;
        return false;
    }
    LinhaLancada r;
    gravacao_.reflexoes = opcoes.reflexoes;
    if (antesDeGravar)
        antesDeGravar();
    try {
        r = LancarLinha(gravacao_, Linha());
    } catch (...) {
        if (depoisDeLancar)
            depoisDeLancar();
        throw;
    }
    if (depoisDeLancar)
        depoisDeLancar();
    // Keys typed while the line was written are not meant for the next one.
    servicos_.LimparTeclado();
    if (r.gravada) {
        codigoDescricao = 0;
        ana.clear();
        cus.clear();
        lado = SemLado;
        if (r.documentoCerto) {
            ++nint;
            if (opcoes.limparConta)
                ger.clear();
            if (opcoes.limparValor)
                valor = Montante();
            if (opcoes.limparDescricao)
                des.clear();
            pais.clear();
            contrib.clear();
        }
    }
    // A line that was not saved keeps every field and its number, to be tried again.
    labelsVazias();
    foco = EditGer;
    cursorNoFim = false;
    return r.gravada;
}

bool EntradaLancamentos::VerificarDocumento(qint64 n)
{
    return gravacao_.VerificarDocumento(mes, n);
}

void EntradaLancamentos::labelsVazias()
{
    labelGer = labelAna = labelCus = Vazio;
}

bool EntradaLancamentos::GerRecusada()
{
    if (ger.isEmpty())
        return false;
    const auto k = gravacao_.Conta(Carta::Geral, ger);
    return !k || !k->movimento();
}

void EntradaLancamentos::DiaMudou()
{
    // A month's impossible day leaves the date as it was; the other periods have one date.
    if (mes < 1 || mes > 12)
        dataDocumento = DataDoPeriodo(ano, mes, dia);
    else if (const QDate d(ano, mes, dia); d.isValid())
        dataDocumento = d;
}

void EntradaLancamentos::SairDocContrib()
{
    if (contrib.isEmpty())
        pais.clear();
    else if (pais.isEmpty())
        pais = QStringLiteral("PT");
}

bool EntradaLancamentos::SairDocPais()
{
    if (contrib.isEmpty() || pais.isEmpty() || CheckNIF(contrib, pais))
        return true;
    MsgDlg(QStringLiteral("Esse numero de contribuinte parece inválido !"), mtWarning, mbOK);
    foco = EditDocContrib;
    return false;
}

void EntradaLancamentos::DataDocumentoMudou()
{
    if (dataDocumento.isValid() && dataDocumento.year() < 1900)
        dataDocumento = QDate();
}

void EntradaLancamentos::Repor(int periodo, int anoFirma, int diaInicial, QDate documento)
{
    mes = periodo;
    ano = anoFirma;
    dia = diaInicial;
    nint = 0;
    ger.clear();
    valor = Montante();
    des.clear();
    ana.clear();
    cus.clear();
    lado = SemLado;
    contrib.clear();
    pais.clear();
    codigoDescricao = 0;
    if (documento.isValid())
        dataDocumento = documento;
    labelsVazias();
}
