#pragma once
// What the widget kit's tests share: a small company-like file in a temporary folder, a window
// shown and active on the offscreen screen, and typing as a user does (non-ASCII included).
#include "platform/db/db.h"
#include "platform/sys/modalseam.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace kit {

inline const char *kSchema = R"(
CREATE TABLE Fichas (Codigo VARCHAR(5), Nome VARCHAR(10), Notas TEXT, Valor CURRENCY, Data DATE,
                     Mes SMALLINT, Activa BOOLEAN, Tipo VARCHAR(1), Conta VARCHAR(5));
CREATE UNIQUE INDEX Fichas_ixCodigo ON Fichas (Codigo);
CREATE TABLE Contas (Codigo VARCHAR(5), Nome VARCHAR(20));
CREATE UNIQUE INDEX Contas_ixCodigo ON Contas (Codigo);
INSERT INTO Fichas VALUES ('10', 'Alfa', 'um' || char(13, 10) || 'dois', 12345000, '2024-01-15', 3, 1, 'D', '20');
INSERT INTO Fichas VALUES ('20', 'Beta', NULL, 50000, NULL, NULL, 0, 'C', NULL);
INSERT INTO Fichas VALUES ('30', 'Gama', NULL, 0, '2023-12-31', 12, NULL, NULL, '10');
INSERT INTO Contas VALUES ('10', 'Caixa');
INSERT INTO Contas VALUES ('20', 'Depósitos à ordem');
CREATE TABLE Vazia (Codigo VARCHAR(5), Nome VARCHAR(10));
CREATE UNIQUE INDEX Vazia_ixCodigo ON Vazia (Codigo);
)";

// One database file with the schema above and a cursor over Fichas in code order.
struct Db {
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TTable> fichas;

    Db()
    {
        db = std::make_unique<TDatabase>(dir.filePath(QStringLiteral("kit.abs")));
        db->open(true);
        db->execSQL(QString::fromUtf8(kSchema));
        fichas = table(QStringLiteral("Fichas"));
    }
    std::unique_ptr<TTable> table(const QString &name)
    {
        auto t = std::make_unique<TTable>(db.get(), name);
        t->setIndexName(QStringLiteral("ixCodigo"));
        t->open();
        return t;
    }
    DbValue stored(const QString &field, const QString &codigo)
    {
        return db->selectValue(QStringLiteral("SELECT %1 FROM Fichas WHERE Codigo = ?").arg(field), {codigo});
    }
};

inline bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w, 3000);
}

// Lays the controls out in w, one under the other, in tab order.
inline void stack(QWidget &w, std::initializer_list<QWidget *> controls)
{
    auto *lay = new QVBoxLayout(&w);
    for (QWidget *c : controls)
        lay->addWidget(c);
}

// A window holding the control under test and a plain edit after it to move the focus to.
template <class Control>
struct EditWindow {
    QWidget window;
    Control *control = new Control(&window);
    QLineEdit *next = new QLineEdit(&window);
    EditWindow() { stack(window, {control, next}); }
};

inline void focus(QWidget *w)
{
    w->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// Sends the keys a user types for text: "\b" is Backspace, "\n" Enter.
inline void type(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        int key;
        QString t(c);
        if (c == QLatin1Char('\b')) {
            key = Qt::Key_Backspace;
            t.clear();
        } else if (c == QLatin1Char('\n')) {
            key = Qt::Key_Return;
            t = QStringLiteral("\r");
        } else if (c.unicode() >= 'a' && c.unicode() <= 'z') {
            key = Qt::Key_A + (c.unicode() - 'a');
        } else if (c.unicode() < 0x100) {
            key = c.toUpper().unicode();   // Qt's key codes for Latin-1 are the upper-case code points
        } else {
            key = Qt::Key_unknown;
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

inline void pressEnter(QWidget *target)
{
    type(target, QStringLiteral("\n"));
}

// The texts of the questions asked through the modal seam so far.
inline QStringList askedTexts()
{
    QStringList t;
    for (const auto &a : modalseam::asked())
        t << a.question.text;
    return t;
}

} // namespace kit
