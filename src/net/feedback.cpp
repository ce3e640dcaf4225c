/*
 * Supplies the feedback form's pieces: the fields to post, the verdict on the server's reply text,
 * the error message and the spinner frames. The functions share no state. FeedbackFields gathers
 * its values through LogonName and the version and executable helpers.
 */
#include "feedback.h"

#include "common/files.h"
#include "common/paths.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

FeedbackVerdict JudgeFeedbackAnswer(const QString& answer)
{
    const QString text = answer.toLower();
    // Refusal is checked first, so an answer containing both "feedback_ok" and "error" is refused.
    if (text.contains(QStringLiteral("warning")) || text.contains(QStringLiteral("error"))) {
        return FeedbackVerdict::Refused;
    }
    if (text.contains(QStringLiteral("feedback_ok"))) {
        return FeedbackVerdict::Accepted;
    }
    return FeedbackVerdict::Unrecognised;
}

QString FeedbackErrorMessage(int n)
{
    return QCoreApplication::translate("Feedback",
                                       "An error occured while sending your feedback.\r\nPlease try again later. (%1)")
        .arg(n);
}

QString NextSpinnerText(const QString& current)
{
    if (current == QStringLiteral("-")) {
        return QStringLiteral("\\");
    }
    if (current == QStringLiteral("\\")) {
        return QStringLiteral("|");
    }
    if (current == QStringLiteral("|")) {
        return QStringLiteral("/");
    }
    return QStringLiteral("-");
}

QString LogonName()
{
    // The USER variable wins. The password database entry for the real user id is the fallback,
    // and "Unknown" covers both coming up empty.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        if (const passwd* pw = getpwuid(getuid())) {
            user = QString::fromLocal8Bit(pw->pw_name);
        }
    }
    return user.isEmpty() ? QStringLiteral("Unknown") : user;
}

QList<TVariable> FeedbackFields(const QString& name, const QString& email, const QString& comments)
{
    // The fields go out in this order. Only username, version and program_id are filled here;
    // program_id is the file name part of ExePath(), without its folder.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("username"), LogonName()},
            {QStringLiteral("email"), email},
            {QStringLiteral("comments"), comments},
            {QStringLiteral("version"), FileVersionText()},
            {QStringLiteral("program_id"), QFileInfo(ExePath()).fileName()}};
}
