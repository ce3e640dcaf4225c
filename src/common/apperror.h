#pragma once

#include <QString>

#include <stdexcept>

// The error every routine of ours raises when it cannot do its work. Event handlers do not catch it:
// the application's notify() hands it to the error report and the program goes on.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
