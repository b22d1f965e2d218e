#pragma once
// The bytes of an XML file as the parser gets them: always UTF-8, whatever the file is written in
// (its byte-order mark, else its declaration, else UTF-8). A byte that is no character of that
// encoding, or a control character XML does not allow, becomes U+FFFD and its line is noted, so a
// bad byte never cuts a value or refuses the file. Nothing before the root element may be a
// DOCTYPE (unless one of a bounded size is let through), nor more than 16 MB long: such a file
// stops at once, before the parser sees any of it.
#include "platform/sys/resumosha256.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QIODevice;
class Progresso;

namespace saftfaturacao {

class FonteXml {
public:
    // `dispositivo` open for reading; `tamanho` its size for the progress (0: unknown); `nome`
    // names the file in the refusals.
    FonteXml(QIODevice &dispositivo, qint64 tamanho, Progresso *progresso, const QString &nome = {});
    // Over bytes in memory, which must outlive it; no bar.
    explicit FonteXml(QByteArrayView bytes, const QString &nome = {});
    // Over bytes in memory: the lines after byte `posicao` are `linhas` further on (what stood
    // there in the file was taken out). In order of position.
    void saltarLinhas(qsizetype posicao, int linhas) { saltos_.push_back({posicao, linhas}); }
    ~FonteXml();

    // Keep the first `limite` bytes of the converted text (0: none).
    void guardarTexto(qint64 limite) { limiteTexto_ = limite; }

    // For a piece of a file read apart: its encoding as the whole file's reading decided it
    // (the piece has no declaration), the file's line its first byte stands on, no digest, and
    // every line with replaced bytes kept, for joining with the other pieces' lines.
    void lerComoPedaco(const QString &codificacao, int linha)
    {
        codificacaoImposta_ = codificacao;
        linha_ = linha;
        resumir_ = false;
        todasAsLinhas_ = true;
    }
    // The same for the rest of a file whose pieces are read apart: its digest is the whole
    // file's, taken elsewhere.
    void lerComoResto()
    {
        resumir_ = false;
        todasAsLinhas_ = true;
    }
    // The encoding a file's first bytes declare ("UTF-8" when none), and how many bytes of
    // byte-order mark to pass over.
    static QString codificacaoDeclarada(const QByteArray &inicio, qsizetype *saltar = nullptr);

    // Lets one DOCTYPE of up to `maximo` bytes through, as any XML file may have; the SAF-T
    // reading refuses every one.
    void permitirDtd(qsizetype maximo) { maximoDtd_ = maximo; }
    // The DOCTYPE as the file writes it, when one was let through.
    const QString &textoDtd() const { return textoDtd_; }

    // Fills `destino` with up to `tamanho` bytes of UTF-8; 0 at the end, -1 on a refusal.
    int ler(char *destino, int tamanho);

    // Why reading stopped, empty when it did not.
    const QString &recusa() const { return recusa_; }
    const QString &codificacao() const { return codificacao_; }
    // "Linha n: ..." for every line that had bytes replaced, in order.
    QStringList notas() const;
    // The lines that had bytes replaced, in order (all of them with lerComoPedaco or lerComoResto).
    const QList<int> &linhasSubstituidas() const { return linhasSubstituidas_; }
    // The notes of lines with replaced bytes: the first hundred named, the rest counted.
    static QStringList notasDasLinhas(const QList<int> &linhas, int outras);
    static constexpr int MaximoLinhasNotadas = 100;
    QByteArray sha256() const { return hash_.resultado(); }
    const std::string &texto() const { return texto_; }
    // Every byte of the file has been handed over.
    bool acabou() const { return fimDaEntrada_ && posicao_ >= saida_.size(); }
    bool textoCortado() const { return textoCortado_; }

private:
    bool preparar();
    bool configurar(const QString &nome);
    bool encher();
    void converter(const char *p, qint64 n, bool fim);
    void converterUtf8(const char *p, qint64 n, bool fim);
    void converterTabela(const char *p, qint64 n);
    void converterUtf16(const char *p, qint64 n, bool fim);
    qint64 copiarAscii(const char *p, qint64 i, qint64 n);
    void substituir();
    void juntar(const char *p, qint64 n);
    bool verificarPrologo();
    qsizetype fimDtd(qsizetype i) const;
    bool recusarPrologo(qsizetype inicio);
    QString oFicheiro() const;

    QByteArray lerEntrada(qint64 n);

    QIODevice *dispositivo_ = nullptr;
    QByteArrayView memoria_;
    qsizetype lidosMemoria_ = 0;
    std::vector<std::pair<qsizetype, int>> saltos_;
    size_t saltosDados_ = 0;
    qint64 tamanho_ = 0;
    qint64 lidos_ = 0;
    qint64 proximoPasso_ = 0;      // the bytes read when the bar moves next
    Progresso *progresso_ = nullptr;
    ResumoSha256 hash_;

    bool preparado_ = false;
    bool fimDaEntrada_ = false;
    enum class Tipo { Utf8, Tabela, Utf16 } tipo_ = Tipo::Utf8;
    QString codificacao_;
    const std::array<std::string, 256> *tabela_ = nullptr;
    std::unique_ptr<QStringDecoder> utf16_;
    QByteArray pendente_;          // the start of a UTF-8 sequence cut by the chunk's end

    QByteArray saida_;             // converted, not yet handed over
    qsizetype posicao_ = 0;
    bool raizEncontrada_ = false;
    qsizetype prologo_ = 0;        // where the check before the root element goes on
    qsizetype procura_ = 0;        // where the end of the unfinished comment or instruction is looked for

    int linha_ = 1;
    int ultimaLinhaNotada_ = 0;
    QList<int> linhasSubstituidas_;
    int outrasLinhasSubstituidas_ = 0;

    QString codificacaoImposta_;
    bool resumir_ = true;
    bool todasAsLinhas_ = false;

    qint64 limiteTexto_ = 0;
    std::string texto_;
    bool textoCortado_ = false;

    QString nome_;
    qsizetype maximoDtd_ = 0;
    QString textoDtd_;
    qsizetype comentarios_ = 0, instrucoes_ = 0;   // bytes of the prolog's finished ones

    QString recusa_;
};

} // namespace saftfaturacao
