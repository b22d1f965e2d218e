#pragma once
// Opening and closing the two databases of the data module, upgrading an older file on the way.

#include <QList>
#include <QString>

class SessaoFirma;

// A box the user is to see about an opening that failed: its caption (empty: the usual one) and text.
struct AvisoAbertura {
    QString titulo;
    QString texto;
};

// How an opening went: on failure, what the window tells the user, in order. The data module
// shows nothing; core/app/abrirbasesdados.h opens and tells.
struct ResultadoAbertura {
    bool ok = true;
    QList<AvisoAbertura> avisos = {};
    explicit operator bool() const { return ok; }
};

// Connects the common database (upgrading an older file first) and opens its cursors, the
// companies list on the session's company and its current year. On failure nothing is open.
ResultadoAbertura AbrirComum(const SessaoFirma &sessao);
// Reconnects the company-year database (its file name set by the caller) shared or exclusive.
// A refused exclusive use reconnects shared with the cursors that were open.
ResultadoAbertura AbrirBaseDadosFirma(bool exclusive);
// AbrirBaseDadosFirma, the upgrade of an older file, then the company cursors. On failure
// nothing is open.
ResultadoAbertura AbrirFirma(bool exclusive);
// Disconnects the common and then the company-year database, each when connected.
void CloseAllTables();
// The year before the session's, of its company, on DbNovoAno, with tbNovoPlaGer open. False when
// the file does not exist (DbNovoAno keeps its file) or cannot be opened.
bool OpenAnoAnterior(const SessaoFirma &sessao);
// Grids and edits of the main cursors stop (false) or resume (true) following them.
void EnableAllControls(bool enable);
