#pragma once
// Every modal question of the program (message boxes, warning and delete confirmations, file
// dialogs) asks here before it shows anything, so that a test can answer it in advance.
#include "platform/sys/modalresult.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace modalseam {

struct Question {
    QString kind;        // who asks: "MsgDlg", "FileOpen", ...
    QString caption;
    QString text;
    QVariantMap details; // whatever else the dialog would show (buttons, filters, ...)
};

enum class AnsweredBy { Script, Unattended, User };

struct Asked {
    Question question;
    QVariant answer;
    AnsweredBy by = AnsweredBy::User;
};

// The answer to `q` without showing anything: the first scripted answer when a test queued one
// (or the responder's); else, when there is no screen to show a dialog on (offscreen or minimal
// platform, or no GUI application), `unattended`, with a warning. Else nothing: show the dialog
// and report the user's answer with answered().
std::optional<QVariant> ask(const Question &q, const QVariant &unattended);
void answered(const Question &q, const QVariant &answer);

// True when modal dialogs cannot be shown to anyone.
bool unattended();
// Tests that drive a real dialog on the offscreen platform: never answer unattended.
void setShowUnattended(bool show);

// For tests. Scripted answers are used in the order queued; a responder, when set, is asked
// before the queue and may decline with std::nullopt.
void scriptAnswer(const QVariant &answer);
int pendingAnswers();
void setResponder(std::function<std::optional<QVariant>(const Question &)> responder);
QList<Asked> asked();
void reset(); // forgets the queue, the responder and what was asked

} // namespace modalseam
