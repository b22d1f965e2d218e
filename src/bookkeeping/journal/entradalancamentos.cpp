/*
 * Runs the journal's line entry. It classifies keys and reacts to Enter and the keypad signs in
 * each field. It checks and posts the typed LinhaEmEdicao through GravacaoLancamentos and proposes
 * document numbers. Windows call Premir, BotaoConta and the Sair and Mudou handlers, then read
 * back linha, the three labels, foco and cursorNoFim. ServicosEntrada shows the boxes, runs the
 * look-ups and asks the questions. The public methods that edit the line open an Aviso, and the
 * outermost one calls mudou once if the line or labels ended up different.
 */
#include "bookkeeping/journal/entradalancamentos.h"

#include "core/firmas/anotransportado.h"
#include "core/app/periodos.h"
#include "core/app/routines.h"
#include "platform/db/tdatabase.h"

#include <QRegularExpression>

namespace {

// The label of an empty account; Desconhecida marks one not found or not of movement.
const QString Vazio = QStringLiteral("---");
const QString Desconhecida = QStringLiteral("?");

QString semBrancosIniciais(const QString &s)
{
    // Static, so the pattern is built once; only leading whitespace goes, trailing is kept.
    static const QRegularExpression inicio(QStringLiteral("^\\s+"));
    return QString(s).remove(inicio);
}

// Any chart other than Geral and Analitica maps to the cost-centre label.
QString &labelDa(EntradaLancamentos &e, Carta carta)
{
    return carta == Carta::Geral ? e.labelGer : carta == Carta::Analitica ? e.labelAna : e.labelCus;
}

} // namespace

// Posts one line, then its automatic counterparts, each step retried through `repetir` while
// another workstation holds the file. documentoCerto is filled by the last write: the line itself
// when it has no counterparts, otherwise the last counterpart.
Resultado<LinhaLancada> LancarLinha(GravacaoLancamentos &gravacao, const LinhaLancamento &linha,
                                    const std::function<bool()> &repetir)
{
    using Tipo = MensagemEntrada::Tipo;
    LinhaLancada r;
    // Given up while another workstation holds the file: nothing is written and the line stays
    // to be posted.
    const Resultado<GravacaoLancamentos::Contrapartidas> c =
        RepetindoSeBloqueado([&] { return gravacao.ContrapartidasDe(linha); }, repetir);
    // The counterparts are worked out before anything is written, so a failure here leaves the
    // file as it was.
    if (!c)
        return c.erro();
    const Resultado<void> gravada = RepetindoSeBloqueado(
        [&] { return gravacao.GravarLinha(linha, c->linhas.isEmpty() ? &r.documentoCerto : nullptr); }, repetir);
    if (!gravada) {
        // A lock the user gave up on is returned bare, and Lancar shows no box for it; any other
        // error gets the cancelled-line wording.
        if (gravada.falhou(CodigoErro::FicheiroBloqueado))
            return gravada.erro();
        Erro e = gravada.erro();
        e.texto = TextoLinhaCancelada(e.texto);
        return e;
    }
    // The engine flagged accounts of the automatic movement: the line stays posted and a warning
    // joins the messages.
    if (c->aviso)
        r.mensagens << MensagemEntrada{Tipo::Aviso,
                                       QStringLiteral("O movimento automático refere contas não\r\nexistentes ou que não são de "
                                                      "movimento.\r\n\r\nMovimento automático sem efeito !"),
                                       {}};
    // Each counterpart stands alone: the VAT is tried after a base that failed, and the reverse.
    bool ultimaGravada = true;
    for (qsizetype i = 0; i < c->linhas.size(); ++i) {
        const auto &[conta, valor] = c->linhas[i];
        const bool ultima = i == c->linhas.size() - 1;
        const Resultado<void> contrapartida = RepetindoSeBloqueado(
            [&] {
                return gravacao.GravarContrapartida(linha, conta, !linha.debito, valor,
                                                    ultima ? &r.documentoCerto : nullptr);
            },
            repetir);
        // Holds only the latest counterpart's outcome. With a failed base and a saved VAT it stays
        // true, and the VAT's write has judged the document.
        ultimaGravada = contrapartida.ok();
        if (contrapartida)
            continue;
        const QString &erro = contrapartida.erro().texto;
        // A lock failure gets no integration-error box, only the cancellation text below; any
        // other error gets both.
        if (!contrapartida.falhou(CodigoErro::FicheiroBloqueado))
            r.mensagens << MensagemEntrada{Tipo::Erro,
                                           QStringLiteral("Ocorreu o seguinte erro na integração do movimento:\r\n \r\n") + erro,
                                           QStringLiteral(" Erro no lançamento")};
        // A single counterpart is Unica. With more, the first is the base and every later one is
        // VAT: with three, indices 1 and 2 are both Iva.
        const ParteContrapartida parte = c->linhas.size() == 1 ? ParteContrapartida::Unica
                                         : i == 0               ? ParteContrapartida::Base
                                                                : ParteContrapartida::Iva;
        r.mensagens << MensagemEntrada{Tipo::Erro, TextoContrapartidaCancelada(erro, parte, conta, valor, !linha.debito), {}};
    }
    // A failed last write never judged the document, so it is judged here once, without retrying;
    // a failed judgement counts as not right.
    if (!ultimaGravada) {
        // The line is saved: while the file is held, its document is judged again at its next line.
        const Resultado<bool> julgado = gravacao.VerificarDocumento(linha.mes, linha.nint);
        r.documentoCerto = julgado && *julgado;
    }
    return r;
}

EntradaLancamentos::EntradaLancamentos(GravacaoLancamentos &gravacao, ServicosEntrada &servicos)
    : gravacao_(gravacao), servicos_(servicos)
{
}

// A snapshot of the line and the three labels, the labels joined by line breaks so that one string
// comparison covers them; avisos_ counts the nested instances.
EntradaLancamentos::Aviso::Aviso(EntradaLancamentos &e)
    : e_(e), antes_(e.linha), labels_(e.labelGer + u'\n' + e.labelAna + u'\n' + e.labelCus)
{
    ++e_.avisos_;
}

EntradaLancamentos::Aviso::~Aviso()
{
    // Only the outermost Aviso reports, and only when a mudou handler is set, so a Premir that
    // ends in Lancar notifies once.
    if (--e_.avisos_ > 0 || !e_.mudou)
        return;
    if (e_.linha != antes_ || e_.labelGer + u'\n' + e_.labelAna + u'\n' + e_.labelCus != labels_)
        e_.mudou();
}

EntradaLancamentos::Tecla EntradaLancamentos::ClassificarTecla(int key, Qt::KeyboardModifiers modificadores)
{
    // The keypad flag is kept apart: keypad Enter is still Enter, and only keypad + - / are signs.
    const bool teclado = modificadores.testFlag(Qt::KeypadModifier);
    // Any other modifier makes the key ordinary: Shift+Enter is Outra.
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

bool EntradaLancamentos::TomaTecla(Campo campo, Tecla tecla) const
{
    // Relies on the Campo order: the fields run from EditDat to EditDocPais, with EditGer to
    // EditDC between them.
    if (tecla == Tecla::Outra || campo < EditDat || campo > EditDocPais)
        return false;
    // The keypad's signs finish the line only from its account, amount, description and side:
    // in the day, the number or a date they are typed as they are.
    return tecla == Tecla::Enter || (!modoEmenda && campo >= EditGer && campo <= EditDC);
}

EntradaLancamentos::Efeito EntradaLancamentos::Premir(Campo campo, Tecla tecla)
{
    const Aviso aviso(*this);
    // Cleared first, so a key that is passed on carries no focus request left from the previous
    // key.
    foco = Nenhum;
    cursorNoFim = false;
    if (!TomaTecla(campo, tecla))
        return Efeito::Passar;
    if (tecla != Tecla::Enter)
        return teclado(tecla);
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
        // When amending, Enter on D/C passes on to the dialog; in the panel it posts the line.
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
        const Montante porLancar = gravacao_.PorLancar(mes, linha.nint);
        // A settled document has nothing to counter: a sound, a message, and nothing is posted.
        if (porLancar.isZero()) {
            servicos_.SomErro();
            avisar(QStringLiteral("O documento nº %1 não tem valor por lançar: não há contrapartida a calcular.")
                       .arg(linha.nint));
            return Efeito::Tratada;
        }
        // The remainder settles the document: -120.00 to post gives 120.00 on the credit side, and
        // 80.00 gives 80.00 on the debit side.
        linha.valor = porLancar.abs();
        linha.lado = porLancar < Montante() ? Credito : Debito;
    } else {
        // Keypad + posts as debit and - as credit, whatever the side field shows.
        linha.lado = tecla == Tecla::MaisTeclado ? Debito : Credito;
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
    // A new account drops the previous tax number and country; a 2111 or 2211 account fills them
    // again below.
    linha.pais.clear();
    linha.contrib.clear();
    if (linha.ger.isEmpty()) {
        labelGer = Vazio;
        return Efeito::Passar;
    }
    const QChar c = linha.ger.at(0);
    // A code starting with 9 is analytic and one starting with 0 is a cost centre. Typing 9123
    // moves it to the analytic field, and the general field takes that account's own general
    // account, or becomes empty for a cost centre.
    if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
        const Carta carta = c == QLatin1Char('9') ? Carta::Analitica : Carta::Custo;
        const auto k = gravacao_.Conta(carta, linha.ger);
        foco = EditGer;
        // Not found or not of movement: an error is shown, and the focus and the typed code stay.
        if (!k || !k->movimento()) {
            avisar(carta == Carta::Analitica ? QStringLiteral("Essa conta Analítica não existe ou não é de movimento.")
                                             : QStringLiteral("Esse Centro de Custo não existe ou não é de movimento."),
                   MensagemEntrada::Tipo::Erro);
            return Efeito::Tratada;
        }
        labelDa(*this, carta) = semBrancosIniciais(k->descricao);
        (carta == Carta::Analitica ? linha.ana : linha.cus) = linha.ger;
        linha.ger = carta == Carta::Analitica ? k->geral : QString();
        return Efeito::Tratada;
    }
    // Text not starting with a digit is a search: the look-up opens with it, and the label shows ?
    // meanwhile.
    if (!c.isDigit()) {
        labelGer = Desconhecida;
        const auto e = servicos_.Escolher(1, 2, linha.ger);
        if (e.escolheu)
            linha.ger = e.codigo;
        foco = EditGer;
        return Efeito::Tratada;
    }
    const auto k = gravacao_.Conta(Carta::Geral, linha.ger);
    if (!k || !k->movimento()) {
        labelGer = Desconhecida;
        BotaoConta(EditGer);
        foco = EditGer;
        return Efeito::Tratada;
    }
    labelGer = semBrancosIniciais(k->descricao);
    bool prefixado = false;
    // Accounts under 2111 and 2211 carry the document's tax number: it is copied from the account
    // when it has one; otherwise SemContribuinte is told the account.
    if (linha.ger.startsWith(QLatin1String("2111")) || linha.ger.startsWith(QLatin1String("2211"))) {
        if (k->contrib.trimmed().isEmpty()) {
            servicos_.SemContribuinte(linha.ger);
        } else {
            linha.pais = k->pais;
            linha.contrib = k->contrib;
            prefixado = true;
        }
    }
    // The account's analytic and cost-centre reflections fill their fields only when they are
    // accounts of movement; otherwise the fields keep what they held.
    for (Carta carta : {Carta::Analitica, Carta::Custo}) {
        const QString &reflexo = carta == Carta::Analitica ? k->analitica : k->custo;
        const auto r = gravacao_.Conta(carta, reflexo);
        if (r && r->movimento()) {
            (carta == Carta::Analitica ? linha.ana : linha.cus) = reflexo;
            labelDa(*this, carta) = semBrancosIniciais(r->descricao);
        }
    }
    if (!prefixado)
        return Efeito::Passar;
    // The focus on the country, to be seen; its check comes as it is left.
    foco = EditDocPais;
    return Efeito::Tratada;
}

EntradaLancamentos::Efeito EntradaLancamentos::enterDes()
{
    if (linha.des.isEmpty()) {
        linha.codigoDescricao = 0;
        return Efeito::Passar;
    }
    // Only exactly two digits are a description code; any other text is free and passes Enter on
    // with codigoDescricao untouched.
    if (linha.des.size() != 2 || !IsAllDigits(linha.des))
        return Efeito::Passar;
    servicos_.LimparTeclado();
    linha.codigoDescricao = 0;
    const int codigo = linha.des.toInt();
    foco = EditDes;
    cursorNoFim = true;
    // A known code replaces the digits with its text plus a space, the cursor at the end: 07
    // becomes code 7's description.
    if (const auto c = gravacao_.Codigo(codigo)) {
        linha.codigoDescricao = codigo;
        linha.des = c->descricao + QLatin1Char(' ');
        return Efeito::Tratada;
    }
    // An unknown code opens the description look-up from the digits; a choice sets both the code
    // and the text.
    const auto e = servicos_.Escolher(4, 1, linha.des);
    if (e.escolheu) {
        linha.codigoDescricao = e.codigoLan;
        linha.des = e.codigo;
    }
    return Efeito::Tratada;
}

EntradaLancamentos::Efeito EntradaLancamentos::enterConta(Carta carta)
{
    QString &campo = carta == Carta::Analitica ? linha.ana : linha.cus;
    QString &label = labelDa(*this, carta);
    // An empty field is allowed: the label is reset and Enter moves on.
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
    const Aviso aviso(*this);
    switch (campo) {
    case EditGer: {
        // The first argument picks the look-up as this switch uses it: 1 for general accounts, 4
        // for descriptions, 2 for analytic accounts, 3 for cost centres.
        const auto e = servicos_.Escolher(1, 1, linha.ger);
        if (e.escolheu) {
            linha.ger = e.codigo;
            // A chosen general account fills its reflections too, except when amending, which
            // keeps the line's own codes.
            if (!modoEmenda) {
                linha.ana = e.analitica;
                linha.cus = e.custo;
            }
        }
        break;
    }
    case EditDes: {
        const auto e = servicos_.Escolher(4, 1, linha.des);
        if (e.escolheu) {
            linha.codigoDescricao = e.codigoLan;
            linha.des = e.codigo + QLatin1Char(' ');
            foco = EditDes;
            cursorNoFim = true;
        }
        break;
    }
    case EditAna:
    case EditCus: {
        QString &campoTexto = campo == EditAna ? linha.ana : linha.cus;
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
    const auto movimento = [this](Carta carta, const QString &codigo) {
        const auto k = gravacao_.Conta(carta, codigo);
        return k && k->movimento();
    };
    // The checks run in this order and the first failure wins: a line with no number and no
    // account reports only the number.
    Campo falha = Nenhum;
    QString texto;
    if (linha.nint <= 0) {
        falha = EditInt;
        texto = QStringLiteral("Indique o número interno do documento.");
    } else if (linha.diario <= 0) {
        falha = EditDia;
        texto = QStringLiteral("Escolha o diário do documento.");
    } else if (linha.ger.isEmpty() && linha.ana.isEmpty() && linha.cus.isEmpty()) {
        falha = EditGer;
        texto = QStringLiteral("Indique a conta da linha: geral, analítica ou centro de custo.");
    } else if (linha.valor < Montante()) {
        falha = EditVal;
        texto = QStringLiteral("O valor da linha não pode ser negativo.");
    } else if (!opcoes.aceitaZero && linha.valor.isZero()) {
        falha = EditVal;
        texto = QStringLiteral("O valor da linha não pode ser zero (veja as Opções dos lançamentos).");
    } else if (linha.des.isEmpty()) {
        falha = EditDes;
        texto = QStringLiteral("Indique a descrição da linha.");
    } else if (linha.lado == SemLado) {
        falha = EditDC;
        texto = QStringLiteral("Indique se a linha é a débito (D) ou a crédito (C).");
    } else if (!linha.ger.isEmpty() && !movimento(Carta::Geral, linha.ger)) {
        falha = EditGer;
        texto = QStringLiteral("A conta geral %1 não existe ou não é de movimento.").arg(linha.ger);
    } else if (!linha.ana.isEmpty() && !movimento(Carta::Analitica, linha.ana)) {
        falha = EditAna;
        texto = QStringLiteral("A conta analítica %1 não existe ou não é de movimento.").arg(linha.ana);
    } else if (!linha.cus.isEmpty() && !movimento(Carta::Custo, linha.cus)) {
        falha = EditCus;
        texto = QStringLiteral("O centro de custo %1 não existe ou não é de movimento.").arg(linha.cus);
    }
    if (falha == Nenhum)
        return true;
    // A silent check returns false with no sound, message or focus change.
    if (mostrarErros) {
        servicos_.SomErro();
        avisar(texto);
        foco = falha;
    }
    return false;
}

LinhaLancamento EntradaLancamentos::Linha() const
{
    LinhaLancamento l;
    l.conta = linha.ger;
    l.analitica = linha.ana;
    l.custo = linha.cus;
    l.mes = mes;
    l.dia = linha.dia;
    l.diario = linha.diario;
    l.nint = linha.nint;
    l.descricao = linha.des;
    l.codigoDescricao = linha.codigoDescricao;
    l.valor = linha.valor;
    // + counts as a debit; C and - count as credit.
    l.debito = linha.lado == Debito || linha.lado == Mais;
    l.dataLancamento = dataLancamento;
    l.pais = linha.pais;
    l.contrib = linha.contrib;
    l.dataDocumento = linha.dataDocumento;
    return l;
}

bool EntradaLancamentos::Lancar()
{
    const Aviso aviso(*this);
    servicos_.LimparTeclado();
    // antesDeLancar runs before the checks; antesDeGravar runs only once the line passed them and
    // the carried year was agreed to.
    if (antesDeLancar)
        antesDeLancar();
    if (!ValidarLinha(true))
        return false;
    // When the year's balances were carried and this is not yet agreed, the user is asked; a
    // refusal keeps the line and focuses the account.
    if (const auto seguinte = anotransportado::PorConfirmar(gravacao_.Firma(), gravacao_.Sessao());
        seguinte && !servicos_.ConfirmarAnoTransportado(gravacao_.Firma(), gravacao_.Sessao(), *seguinte)) {
        foco = EditGer;
        return false;
    }
    gravacao_.reflexoes = opcoes.reflexoes;
    if (antesDeGravar)
        antesDeGravar();
    std::optional<Resultado<LinhaLancada>> r;
    // depoisDeLancar runs whether LancarLinha returns or throws, so it always follows
    // antesDeGravar.
    try {
        r = LancarLinha(gravacao_, Linha(), [this] { return servicos_.RepetirBloqueado(); });
    } catch (...) {
        if (depoisDeLancar)
            depoisDeLancar();
        throw;
    }
    if (depoisDeLancar)
        depoisDeLancar();
    if (*r) {
        for (const MensagemEntrada &m : (*r)->mensagens)
            servicos_.Mostrar(m);
    } else if (!r->falhou(CodigoErro::FicheiroBloqueado)) {
        avisar(r->erro().texto, MensagemEntrada::Tipo::Erro);
    }
    // Keys typed while the line was written, or its boxes were up, are not meant for the next one.
    servicos_.LimparTeclado();
    const bool gravada = r->ok();
    // A saved line clears its codes and side; the other fields clear only when the document came
    // out right, since an unbalanced one takes more lines under the same number.
    if (gravada) {
        linha.codigoDescricao = 0;
        linha.ana.clear();
        linha.cus.clear();
        linha.lado = SemLado;
        if ((*r)->documentoCerto) {
            // From 41 the entry goes to 42, remembered as proposed, so ReverNumero may still
            // replace it.
            numeroProposto_ = ++linha.nint;
            if (opcoes.limparConta)
                linha.ger.clear();
            if (opcoes.limparValor)
                linha.valor = Montante();
            if (opcoes.limparDescricao)
                linha.des.clear();
            linha.pais.clear();
            linha.contrib.clear();
        }
    }
    // A line that was not saved keeps every field and its number, to be tried again.
    labelsVazias();
    foco = EditGer;
    cursorNoFim = false;
    return gravada;
}

Resultado<bool> EntradaLancamentos::VerificarDocumento(qint64 n)
{
    // An exception from the check becomes an error result instead of reaching the caller.
    try {
        return gravacao_.VerificarDocumento(mes, n);
    } catch (const std::exception &e) {
        return ErroDe(e);
    }
}

void EntradaLancamentos::labelsVazias()
{
    labelGer = labelAna = labelCus = Vazio;
}

void EntradaLancamentos::avisar(const QString &texto, MensagemEntrada::Tipo tipo)
{
    servicos_.Mostrar({tipo, texto, {}});
}

bool EntradaLancamentos::GerRecusada()
{
    // An empty account is not refused; ValidarLinha accepts a line with only analytic or
    // cost-centre codes.
    if (linha.ger.isEmpty())
        return false;
    const auto k = gravacao_.Conta(Carta::Geral, linha.ger);
    return !k || !k->movimento();
}

void EntradaLancamentos::DiaMudou()
{
    const Aviso aviso(*this);
    // A month's impossible day leaves the date as it was; the other periods have one date.
    if (mes < 1 || mes > 12)
        linha.dataDocumento = DataDoPeriodo(ano, mes, linha.dia);
    else if (const QDate d(ano, mes, linha.dia); d.isValid())
        linha.dataDocumento = d;
}

void EntradaLancamentos::SairDocContrib()
{
    const Aviso aviso(*this);
    // An emptied tax number takes the country with it; a number with no country gets PT.
    if (linha.contrib.isEmpty())
        linha.pais.clear();
    else if (linha.pais.isEmpty())
        linha.pais = QStringLiteral("PT");
}

bool EntradaLancamentos::SairDocPais()
{
    // A country left empty counts as Portugal. A number warned about once is let through: the
    // line may be posted with it, from the keyboard too.
    const QString numero = linha.pais + u'|' + linha.contrib;
    // The key joins country and number, so a change to either warns again: after a warning for
    // PT|123, leaving with the same pair passes, and ES|123 warns anew.
    if (ContribuinteValido(linha.contrib, linha.pais) || numero == contribAvisado_)
        return true;
    contribAvisado_ = numero;
    avisar(TextoContribuinteInvalido());
    // The focus goes to the number, and false lets the window keep the user there.
    foco = EditDocContrib;
    return false;
}

void EntradaLancamentos::DataDocumentoMudou()
{
    const Aviso aviso(*this);
    // A date before 1900 counts as none and leaves the field empty.
    if (linha.dataDocumento.isValid() && linha.dataDocumento.year() < 1900)
        linha.dataDocumento = QDate();
}

void EntradaLancamentos::Repor(int periodo, int anoFirma, int diaInicial, QDate documento)
{
    const Aviso aviso(*this);
    mes = periodo;
    ano = anoFirma;
    linha.dia = diaInicial;
    linha.nint = 0;
    linha.diario = 0;
    linha.ger.clear();
    linha.valor = Montante();
    linha.des.clear();
    linha.ana.clear();
    linha.cus.clear();
    linha.lado = SemLado;
    linha.contrib.clear();
    linha.pais.clear();
    linha.codigoDescricao = 0;
    // An invalid date keeps the previous document date.
    if (documento.isValid())
        linha.dataDocumento = documento;
    labelsVazias();
}

void EntradaLancamentos::ProporNumero(int diarioPadrao)
{
    // Asked while a line is being posted (a box of the posting gave the focus back): the posting
    // moves the number itself.
    if (avisos_ > 0)
        return;
    const Aviso aviso(*this);
    if (linha.diario <= 0)
        linha.diario = diarioPadrao;
    // With the company database closed nothing is proposed, and the remembered number stays as it
    // was.
    if (!gravacao_.Firma().connected())
        return;
    // A typed number is kept while its document is open; an empty or closed one is replaced by the
    // period's next number.
    if (linha.nint <= 0 || gravacao_.DocumentoFechado(mes, linha.nint))
        linha.nint = gravacao_.ProximoNumero(mes);
    // Remembered even when the user typed it, so ReverNumero treats it as replaceable.
    numeroProposto_ = linha.nint;
}

void EntradaLancamentos::ReverNumero(int diarioPadrao)
{
    // Only an empty number or the one last proposed is proposed again; a number typed over it
    // stays.
    if (linha.nint <= 0 || linha.nint == numeroProposto_)
        ProporNumero(diarioPadrao);
}

void EntradaLancamentos::Substituir(const LinhaEmEdicao &outra)
{
    const Aviso aviso(*this);
    // Replaced whole under an Aviso, so mudou fires only when the new line differs.
    linha = outra;
}
