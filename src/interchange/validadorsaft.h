#pragma once
// Reads a SAF-T (PT) file once, as a stream: the schema's rules (its XSD 1.0 form, with libxml2)
// and the two rules on accounts that only XSD 1.1 can state.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace validadorsaft {

// One text per rule broken, in Portuguese, with the file's line; empty when valid. Past 200
// texts the rest is one line that counts them; `total`, when given, gets every rule broken.
QStringList validar(const QString &ficheiro, const QString &esquema, int *total = nullptr);

// The same reading of a file while it is being written: the writer hands over its bytes as it
// produces them and the reading runs beside it, in a thread of its own, holding only a few of
// the pieces handed over. Destroyed before `Concluir`, it abandons the reading.
class ValidacaoEmCurso {
public:
    // `ficheiro` names the file in the texts.
    ValidacaoEmCurso(const QString &ficheiro, const QString &esquema);
    ~ValidacaoEmCurso();
    ValidacaoEmCurso(const ValidacaoEmCurso &) = delete;
    ValidacaoEmCurso &operator=(const ValidacaoEmCurso &) = delete;

    // Waits while the reading is behind by a few pieces.
    void Juntar(const QByteArray &bytes);
    // The end of the file: waits for the reading and gives what `validar` would.
    QStringList Concluir(int *total = nullptr);

    // The reader's side: up to `tamanho` bytes, 0 at the end, -1 when abandoned.
    int Ler(char *destino, int tamanho);

private:
    void correr();

    const QString ficheiro_, esquema_;
    std::mutex m_;
    std::condition_variable mudou_;
    std::deque<QByteArray> pedacos_;
    qsizetype lidos_ = 0;   // of the first piece
    bool fim_ = false, abandonada_ = false, terminou_ = false;
    QStringList resultado_;
    int total_ = 0;
    std::thread leitura_;
};

} // namespace validadorsaft
