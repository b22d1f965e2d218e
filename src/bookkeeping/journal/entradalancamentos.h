#pragma once
// Typing journal lines without a screen: the line being typed, what each key does in each field,
// the look-ups, the line check and the posting sequence. The journal's entry panel edits the line
// in place and shows what the typing changes in it; the amend window reuses it in amend mode
// (Enter only: no keypad posting, no counterpart).
#include "bookkeeping/journal/gravacaolancamentos.h"
#include "platform/sys/montante.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>

#include <functional>

class TDatabase;

// A box the typing or the posting has the screen show: a warning or an error, the type's own
// caption when `titulo` is empty.
struct MensagemEntrada {
    enum class Tipo { Aviso, Erro };
    Tipo tipo = Tipo::Aviso;
    QString texto;
    QString titulo;

    bool operator==(const MensagemEntrada &) const = default;
};

// What the typing asks of the screen: the account picker, the missing-tax-number window, the
// sounds, the keyboard, the boxes and the questions. A test answers them.
class ServicosEntrada {
public:
    virtual ~ServicosEntrada() = default;
    struct Escolha {
        bool escolheu = false;   // the picker came back with another text (page 4: any choice)
        QString codigo;          // the code, or on page 4 the code's description
        QString analitica, custo;
        int codigoLan = 0;
    };
    // Page 1 general, 2 analytic, 3 cost centres, 4 entry-type codes; order 2 is by description.
    virtual Escolha Escolher(int pagina, int ordem, const QString &codigo) = 0;
    virtual void SemContribuinte(const QString &conta) = 0;
    virtual void SomErro() = 0;
    virtual void SomOk() = 0;
    virtual void LimparTeclado() = 0;
    // Unless overridden, the program's own boxes and questions (servicosecra.cpp): a test that
    // does not answer them here answers them through the modal seam.
    virtual void Mostrar(const MensagemEntrada &mensagem);
    // A write found the file held by another workstation: true to try again.
    virtual bool RepetirBloqueado();
    // A change to a year whose balances were carried into `anoSeguinte` (anotransportado::PorConfirmar):
    // true when the user agrees, which `sessao` then remembers.
    virtual bool ConfirmarAnoTransportado(TDatabase &firma, SessaoFirma &sessao, int anoSeguinte);
};

struct LinhaLancada {
    bool documentoCerto = false;   // the verdict on the line's document, once saved
    // The boxes of a line saved all the same: a counterpart without effect, or cancelled.
    QList<MensagemEntrada> mensagens;
};
// Writes and posts the typed line, then its automatic counterparts, and judges the document. A
// held file asks `repetir`; given up, nothing more is written and the error is FicheiroBloqueado,
// with nothing left to tell. A line that fails otherwise comes back as its error, the text the box
// of the cancelled line; nothing of it was written. A failed counterpart leaves the line and the
// other counterpart saved, and its box in `mensagens` says which it was.
Resultado<LinhaLancada> LancarLinha(GravacaoLancamentos &gravacao, const LinhaLancamento &linha,
                                    const std::function<bool()> &repetir);

// The line being typed: the twelve fields of the panel and the entry-type code picked for it.
struct LinhaEmEdicao {
    int dia = 1;
    qint64 nint = 0;
    int diario = 0;
    QString ger;
    Montante valor;
    QString des;
    QString ana, cus;
    int lado = -1;   // EntradaLancamentos::Lado
    QDate dataDocumento;
    QString contrib, pais;
    int codigoDescricao = 0;   // 0 for none

    bool operator==(const LinhaEmEdicao &) const = default;
};

class EntradaLancamentos {
public:
    // The fields of the panel by their Tag; the untagged ones follow.
    enum Campo {
        Nenhum = 0,
        EditDat = 1,
        EditInt = 2,
        EditDia = 3,
        EditGer = 4,
        EditVal = 5,
        EditDes = 6,
        EditAna = 7,
        EditCus = 8,
        EditDC = 9,
        EditDocData = 10,
        EditDocContrib = 11,
        EditDocPais = 12,
    };
    enum class Tecla { Enter, MaisTeclado, MenosTeclado, DividirTeclado, Outra };
    // Passar: the key goes on to the field (Enter then moves to the next field);
    // Tratada: the key was used here and the focus goes where foco says.
    enum class Efeito { Passar, Tratada };
    enum Lado { SemLado = -1, Debito = 0, Credito = 1, Mais = 2, Menos = 3 };

    struct Opcoes {
        bool aceitaZero = true;
        bool limparConta = false;
        bool limparValor = false;
        bool limparDescricao = false;
        bool reflexoes = true;
    };

    EntradaLancamentos(GravacaoLancamentos &gravacao, ServicosEntrada &servicos);

    // --- the panel
    LinhaEmEdicao linha;
    QString labelGer = QStringLiteral("---"), labelAna = QStringLiteral("---"), labelCus = QStringLiteral("---");
    // Run once a call has changed the line or its labels, so the panel shows them; what the panel
    // types goes into `linha` directly and is not announced.
    std::function<void()> mudou;

    // --- context
    int mes = 1;
    int ano = 2000;
    Opcoes opcoes;
    QDate dataLancamento;
    // Amending a posted line: Enter only (no keypad posting, no posting from the side field), no
    // prefilled document fields or tax-number prompt, the picker without reflections.
    bool modoEmenda = false;
    // Run before a line is checked (the grid returns to all its lines).
    std::function<void()> antesDeLancar;
    // Run around the writing of a checked line, saved or not (the grid's controls, its line and
    // the totals).
    std::function<void()> antesDeGravar;
    std::function<void()> depoisDeLancar;

    // --- what the screen does after a call
    Campo foco = Nenhum;        // where the focus goes; Nenhum: where the key sends it
    bool cursorNoFim = false;   // the caret after the field's text instead of all selected

    // Enter (with or without the keypad) and the keypad's "+", "-" and "/"; other keys are Outra.
    static Tecla ClassificarTecla(int key, Qt::KeyboardModifiers modificadores);
    // Whether the key driver takes the key in the field: Enter in every field; the keypad's signs,
    // which post the line ("+" to debit, "-" to credit, "/" the document's balance to its side),
    // only in the account, amount, description and side fields (Tag 4 to 9) and never while
    // amending. A key not taken is typed in the field as any other.
    bool TomaTecla(Campo campo, Tecla tecla) const;
    Efeito Premir(Campo campo, Tecla tecla);
    // The button of EditGer, EditDes, EditAna, EditCus.
    void BotaoConta(Campo campo);
    // The line check: a refusal sounds, says why (Mostrar) and puts the focus on the field to correct.
    // Neither the tax number nor the document date is refused: the one was warned about as it
    // was typed, the other may be of any year.
    bool ValidarLinha(bool mostrarErros);
    // The posting sequence; true when the line was saved.
    bool Lancar();
    // The document of the current period with the panel's number: true when right or absent.
    // FicheiroBloqueado while another workstation holds the file; the error of anything raised.
    Resultado<bool> VerificarDocumento(qint64 n);

    // --- field events
    // Leaving EditGer with a code that is not a movement account: the focus must come back.
    bool GerRecusada();
    void DiaMudou();
    void SairDocContrib();
    // False (warning told, focus on the tax number) when the number does not look valid and was
    // not warned about just before.
    bool SairDocPais();
    void DataDocumentoMudou();
    // The panel after a company selection: an empty line of no journal.
    void Repor(int periodo, int anoFirma, int diaInicial, QDate documento);
    // The next free number when the line has none or its document is complete (balanced through
    // the amend window, or found so in a restored file), and `diarioPadrao` when it has no
    // journal; a number whose document is still being typed (wrong or not yet written) stays.
    // Nothing while another call here is running.
    void ProporNumero(int diarioPadrao);
    // The same, as the focus comes back to the panel: only for the number it proposed. One the
    // user typed stays, even of a complete document (the file may have changed meanwhile; the
    // user's choice did not).
    void ReverNumero(int diarioPadrao);
    // Another line to edit (the amend window's, read from the file).
    void Substituir(const LinhaEmEdicao &outra);

    // The line being typed with its context, as it is written.
    LinhaLancamento Linha() const;

private:
    // Around a call that may change the line: the outermost one tells `mudou` when it did.
    class Aviso {
    public:
        explicit Aviso(EntradaLancamentos &e);
        ~Aviso();
        Aviso(const Aviso &) = delete;
        Aviso &operator=(const Aviso &) = delete;

    private:
        EntradaLancamentos &e_;
        LinhaEmEdicao antes_;
        QString labels_;
    };

    Efeito enterGer();
    Efeito enterDes();
    Efeito enterConta(Carta carta);
    Efeito teclado(Tecla tecla);
    void labelsVazias();
    void avisar(const QString &texto, MensagemEntrada::Tipo tipo = MensagemEntrada::Tipo::Aviso);

    GravacaoLancamentos &gravacao_;
    ServicosEntrada &servicos_;
    int avisos_ = 0;
    qint64 numeroProposto_ = 0;
    QString contribAvisado_;   // country and tax number last warned about
};
