/*
 * Defines the exception the updater throws, holding a QString that is shown to the user unchanged.
 * The std::runtime_error base gets the same text through toStdString, so what() describes the
 * failure too. The static strings are the fixed user-facing messages, and any other failure is
 * written as GenericPrefix followed by its description.
 */
#pragma once
// A failure of the updater whose text is shown to the user as it stands.
#include <QString>

#include <stdexcept>

namespace quorix {

class UpdateError : public std::runtime_error {
public:
    explicit UpdateError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    // This returns the QString as given, without a round trip through the UTF-8 text in what().
    const QString& message() const { return message_; }

    // These texts use typographic apostrophes (’), so code that compares messages should use these
    // constants rather than retyped text.
    static inline const QString CheckFailed =
        QStringLiteral("Couldn’t check for updates. Check your internet connection and try again.");
    static inline const QString FileNotDownloaded = QStringLiteral("The update file couldn’t be downloaded.");
    static inline const QString LargerThanExpected = QStringLiteral("The download was larger than expected.");
    static inline const QString Incomplete = QStringLiteral("The download was incomplete.");
    static inline const QString BadSignature =
        QStringLiteral("The update’s signature didn’t match, so it wasn’t installed.");
    static inline const QString NoApp = QStringLiteral("The update didn’t contain an app.");
    static inline const QString Mismatch = QStringLiteral("The downloaded update didn’t match this app.");
    static inline const QString SealDamaged = QStringLiteral("The downloaded app’s code signature is damaged.");
    // Prefix of every other failure, followed by its description.
    static inline const QString GenericPrefix = QStringLiteral("The update couldn’t be downloaded. ");

private:
    QString message_;
};

} // namespace quorix
