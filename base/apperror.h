#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the program: a message text for the user. Handlers let it
// travel up to the error guard, which shows it.
class AppError : public std::runtime_error {
  public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

  private:
    QString m_message;
};

// The text as a message box shows it: a full stop is added unless the text already ends
// in "." or in a character whose code is below that of ".".
inline QString withFullStop(const QString &message) {
    if (!message.isEmpty()) {
        const QChar last = message.back();
        if (last == QLatin1Char('.') || last.unicode() < u'.')
            return message;
    }
    return message + QLatin1Char('.');
}
