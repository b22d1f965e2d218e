#pragma once
// The listing benchmarks' year of a million journal lines (the posting benchmark's generator,
// posted once per working folder) and the print sequence without a window.
#include "reports/listagens/listagens.h"

class TDatabase;

namespace bench {

constexpr qint64 LinhasListagens = 1000000;

TDatabase &anoListagens();

struct Tempos {
    double gerar = 0, pdf = 0;
    int paginas = 0;
};

// What the print sequence does: the SQL file's rows, the template prepared with the request's
// variables, the PDF written when asked.
Tempos imprimirListagem(const TPedidoListagem &p, bool escrever);

// Runs the registered benchmarks under an application the PDF writer can lay text out with.
int correrComPdf(int argc, char **argv);

} // namespace bench
