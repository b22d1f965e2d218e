#pragma once
// Every modal question of the preview and the designer, in one place. Each asks the shared
// modal seam first, so tests answer in advance and nothing blocks a headless run.
#include <QString>

class QPrinter;
class QWidget;

namespace report::dialogs {

// The path to save to, or empty when cancelled. `filter` is a file-dialog filter ("PDF (*.pdf)").
// `kind` ("pdf", "saft"): the folder chosen is kept as that kind's last (platform/sys/dialogosficheiro).
QString saveFile(QWidget *parent, const QString &caption, const QString &suggestedPath, const QString &filter,
                 const QString &kind = {});
// True when the user confirms printing; the dialog may change the printer's settings and range.
bool print(QWidget *parent, QPrinter &printer);
void error(QWidget *parent, const QString &caption, const QString &text);
// Yes or no; `fallback` is the answer when nobody can be asked.
bool question(QWidget *parent, const QString &caption, const QString &text, bool fallback);

} // namespace report::dialogs
