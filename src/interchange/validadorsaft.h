#pragma once
// Reads a SAF-T (PT) file once, as a stream: the schema's rules (its XSD 1.0 form, with libxml2)
// and the two rules on accounts that only XSD 1.1 can state.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace validadorsaft {

// One text per rule broken, in Portuguese, with the file's line; empty when valid. Past 200
// texts the rest is one line that counts them; `total`, when given, gets every rule broken.
QStringList validar(const QString &ficheiro, const QString &esquema, int *total = nullptr);

struct Chaves;

// The same reading of a file while it is being written: the writer hands over its bytes as it
// produces them and the reading runs beside it, in threads of their own, holding only a few of
// the pieces handed over. The journal's transactions are read in parts, each part by the first
// free thread as a small file of its own (the file's header, an empty MasterFiles, the journal's
// heading and the part's transactions), even while the master files are still being read; the
// file before its first journal, by one thread. Destroyed before `Concluir`, it abandons the
// reading.
class ValidacaoEmCurso {
public:
    // `ficheiro` names the file in the texts.
    ValidacaoEmCurso(const QString &ficheiro, const QString &esquema);
    ~ValidacaoEmCurso();
    ValidacaoEmCurso(const ValidacaoEmCurso &) = delete;
    ValidacaoEmCurso &operator=(const ValidacaoEmCurso &) = delete;

    // Bytes that end at the end of a line. Waits while the reading is behind by a few pieces;
    // they are taken apart on a thread of their own, so the writer goes on meanwhile.
    void Juntar(const QByteArray &bytes);
    // The end of the file: waits for the reading and gives what `validar` would.
    QStringList Concluir(int *total = nullptr);

    // The reader's side of the rest of the file: up to `tamanho` bytes, 0 at the end, -1 when
    // abandoned.
    int Ler(char *destino, int tamanho);

private:
    struct Transacao {
        QByteArray id;
        int linha = 0;
        int posicao = 0;   // how many of the part's problems come before it
        int ordem = 0;     // among the part's transactions and references
    };
    // An account or party a part names, checked once the master files are read.
    struct Referencia {
        int conjunto = 0;   // 0 accounts, 1 customers, 2 suppliers
        const char *elemento = nullptr;
        QByteArray valor;
        int linha = 0;
        int posicao = 0;
        int ordem = 0;
    };
    struct Parte {
        QByteArray bytes;   // a whole small file
        int cabeca = 0;     // its lines before the first transaction
        int ignorar = 0;    // its lines the rest's reading or an earlier part checks
        qint64 linha = 0;   // the file's line of its first transaction
        bool primeiraDoDiario = false;
        QStringList problemas;
        int total = 0;
        bool lida = false;
        std::vector<Transacao> transacoes;   // read, not yet checked against the other parts'
        std::vector<Referencia> referencias;
    };
    void dividir(const QByteArray &bytes);
    void correrDivisao();
    void linha(const char *inicio, qsizetype tamanho);
    void entregarPrincipal();
    void fecharPrincipal();
    void entregarParte();
    // Raises `sinal` under the lock, wakes the readers and waits for them to end.
    void esperarLeituras(bool &sinal);
    void correr();
    void correrPartes();
    // The part's references against the master files, their problems put among the others.
    void verificarReferencias(Parte &parte, QStringList &problemas, int &total) const;
    // Under the lock: the transaction IDs of the parts read, in file order, while no earlier
    // part is still being read.
    void verificarTransacoes();

    const QString ficheiro_, esquema_;
    std::mutex m_;
    std::condition_variable mudou_;
    std::deque<QByteArray> pedacos_;   // for the rest of the file
    qsizetype lidos_ = 0;              // of the first piece
    bool fim_ = false, abandonada_ = false, terminou_ = false;
    QStringList resultado_;
    int total_ = 0;
    std::unique_ptr<Chaves> mestres_;   // the rest's keys; the accounts and parties read by the parts
    bool mestresProntos_ = false;
    std::deque<Parte *> porLer_;
    std::deque<Parte> partes_;         // in file order
    size_t verificadas_ = 0;           // parts whose transaction IDs were checked
    std::unique_ptr<Chaves> transacoes_;   // the IDs met, as the whole file's reading keeps them
    bool semMaisPartes_ = false;
    std::deque<QByteArray> porDividir_;   // handed over by the writer
    bool semMaisBytes_ = false;
    std::thread divisao_;
    std::thread leitura_;
    std::vector<std::thread> leiturasPartes_;

    // The dividing thread's side: where in the file the bytes handed over are.
    enum class Zona { Fora, Diario, Transacao } zona_ = Zona::Fora;
    QByteArray principal_, cabecalho_, diario_, parte_;
    bool cabecalhoCompleto_ = false, diarioComTransacoes_ = false, primeiraDoDiario_ = false, principalFechado_ = false;
    qint64 linhas_ = 0, linhaParte_ = 0;
};
} // namespace validadorsaft
