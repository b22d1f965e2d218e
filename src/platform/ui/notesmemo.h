#pragma once
// A read-only log of lines (notes of a long operation) that prints with a title: to a printer
// chosen in Qt's print dialog (asked through the modal seam), or to a PDF file.
#include <QPlainTextEdit>

class QPrinter;

class NotesMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NotesMemo(QWidget *parent = nullptr);

    void setTitle(const QString &title) { title_ = title; }
    const QString &title() const { return title_; }

    // One line at the end (a text with line breaks gives several); the view follows it.
    void addLine(const QString &line);
    // Several lines at the end in one piece: a run's log of many thousand lines lays out once.
    void addLines(const QStringList &lines);
    QStringList lines() const;

    // Asks for a printer (print dialog) and prints; false when cancelled.
    bool print(QWidget *parent = nullptr);
    // The same with a printer the caller set up; the dialog may still change it.
    bool print(QWidget *parent, QPrinter &printer);
    // Writes the title and lines to a PDF file; false when the file cannot be written.
    bool printToPdf(const QString &path);
    // Prints on a printer as it is set up, with no dialog.
    void printTo(QPrinter &printer) const;

private:
    QString title_;
};
