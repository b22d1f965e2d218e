#include "platform/ui/teclaalt.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

bool recebeTexto(QObject *o)
{
    if (auto *e = qobject_cast<QLineEdit *>(o))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<QPlainTextEdit *>(o))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<QTextEdit *>(o))
        return !e->isReadOnly();
    if (auto *c = qobject_cast<QComboBox *>(o))
        return c->isEditable();
    return qobject_cast<QAbstractSpinBox *>(o);
}

class FiltroAlt : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        return e->type() == QEvent::KeyPress && teclaalt::retida(o, *static_cast<QKeyEvent *>(e));
    }
};

} // namespace

namespace teclaalt {

bool retida(QObject *alvo, const QKeyEvent &tecla)
{
    const Qt::KeyboardModifiers m = tecla.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return m == Qt::AltModifier && !tecla.text().isEmpty() && tecla.text().at(0).isPrint() && recebeTexto(alvo);
}

void instalar()
{
    static QPointer<QObject> filtro;
    if (filtro || !qApp)
        return;
    filtro = new FiltroAlt(qApp);
    qApp->installEventFilter(filtro);
}

} // namespace teclaalt
