/*
 * Every modal question passes through one process-wide state. ask() tries the responder, then the
 * queued answers, then the unattended default, and logs each answer with who gave it. answered()
 * logs the user's answer after a real dialog. The test functions fill or read the same state, and
 * reset() replaces it whole.
 */
#include "platform/sys/modalseam.h"

#include <QGuiApplication>
#include <QQueue>
#include <QtDebug>

namespace modalseam {

namespace {

struct State {
    QQueue<QVariant> queue;
    std::function<std::optional<QVariant>(const Question &)> responder;
    QList<Asked> log;
    bool showUnattended = false;
};

State &state()
{
    // A function-local static made on first use, so the state exists before the first question
    // whatever the order in which globals are made.
    static State s;
    return s;
}

} // namespace

bool unattended()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

std::optional<QVariant> ask(const Question &q, const QVariant &unattendedAnswer)
{
    State &s = state();
    // A responder that gives nullopt declines and the queue is tried next; one that answers leaves
    // the queue untouched.
    if (s.responder) {
        if (std::optional<QVariant> a = s.responder(q)) {
            s.log.append({q, *a, AnsweredBy::Script});
            return a;
        }
    }
    if (!s.queue.isEmpty()) {
        const QVariant a = s.queue.dequeue();
        s.log.append({q, a, AnsweredBy::Script});
        return a;
    }
    // With showUnattended set, a headless run falls through to nullopt, so the caller shows the
    // real dialog.
    if (unattended() && !s.showUnattended) {
        qWarning().noquote() << "Pergunta sem resposta preparada:" << q.kind << q.caption << q.text;
        s.log.append({q, unattendedAnswer, AnsweredBy::Unattended});
        return unattendedAnswer;
    }
    return std::nullopt;
}

void answered(const Question &q, const QVariant &answer)
{
    state().log.append({q, answer, AnsweredBy::User});
}

void setShowUnattended(bool show)
{
    state().showUnattended = show;
}

void scriptAnswer(const QVariant &answer)
{
    state().queue.enqueue(answer);
}

int pendingAnswers()
{
    return int(state().queue.size());
}

void setResponder(std::function<std::optional<QVariant>(const Question &)> responder)
{
    state().responder = std::move(responder);
}

QList<Asked> asked()
{
    return state().log;
}

void reset()
{
    // Assigning a default State also clears showUnattended, not only the queue, responder and log.
    state() = State();
}

} // namespace modalseam
