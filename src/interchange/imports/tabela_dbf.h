#pragma once
// A dBase table (dBase III to Visual FoxPro) read through shapelib: records in file order, fields
// found by name whatever their case, values decoded from the record's own bytes. Numbers reach
// the caller as decimal text or `Montante`, never through a double; texts in the code page of the
// file's language-driver byte, Windows-1252 when it names none we know.
#include "interchange/imports/nucleo_importacao.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

namespace importacao {

class DbfTable {
public:
    // Refuses (Recusar) when the file cannot be opened as a table.
    explicit DbfTable(const QString &caminho);
    ~DbfTable();
    DbfTable(const DbfTable &) = delete;
    DbfTable &operator=(const DbfTable &) = delete;

    QString ficheiro() const { return ficheiro_; }
    int registos() const;
    int campos() const;
    QString nomeCampo(int campo) const;
    char tipoCampo(int campo) const;
    const char *paginaCodigo() const { return pagina_; }

    // -1 when the table has no such field.
    int campo(const QString &nome) const;
    // Refuses (Recusar) naming the file and the field.
    int campoObrigatorio(const QString &nome) const;

    // Records count from 0; refusals name them from 1 ("Registo n: ...").
    bool apagado(int registo) const;
    // Trailing blanks removed.
    QString texto(int registo, int campo) const;
    // "-12.30", "7": the value as decimal text; empty for a blank field. Throws when the field
    // holds something else than a number.
    QString decimal(int registo, int campo) const;
    // A blank field reads 0.
    Montante montante(int registo, int campo) const;
    qint64 inteiro(int registo, int campo) const;
    // None for a blank date.
    std::optional<QDate> data(int registo, int campo) const;

    [[noreturn]] void recusar(int registo, const QString &texto) const;

private:
    const char *bytes(int registo, int campo, int *tamanho) const;

    struct Handle;
    Handle *h_;
    QString ficheiro_;
    const char *pagina_ = "WINDOWS-1252";
};

// The iconv name of the code page a language-driver byte names; null when it names none of the
// single-byte pages.
const char *PaginaDoControlador(int ldid);

// The file of that name in the folder, its case ignored (the exact name first); empty when none.
QString FicheiroNaPasta(const QString &pasta, const QString &nome);

} // namespace importacao
