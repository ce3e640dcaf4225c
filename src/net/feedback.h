#pragma once

#include "net/httpformat.h"

#include <QList>
#include <QString>

// The feedback form's rules: what is sent, and how the server's answer is judged.

inline const QString kFeedbackPath = QStringLiteral("/upgrades/feedback.aspx");

enum class FeedbackVerdict
{
    Accepted,
    Refused,
    Unrecognised
};
// Lower-cased: "warning" or "error" refuses, "feedback_ok" accepts; anything else is unrecognised.
FeedbackVerdict JudgeFeedbackAnswer(const QString& answer);

// "An error occured while sending your feedback.\r\nPlease try again later. (n)"
QString FeedbackErrorMessage(int n);

// The spinner's next frame: "-" → "\" → "|" → "/" → "-"; anything else becomes "-".
QString NextSpinnerText(const QString& current);

// The six fields of a feedback request, in the order they are sent.
QList<TVariable> FeedbackFields(const QString& name, const QString& email, const QString& comments);
// The logon name, as the machine description has it.
QString LogonName();
