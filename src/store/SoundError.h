#pragma once
// A failed sound import; what() is the text shown to the user.
#include <QString>

#include <stdexcept>

namespace zumbly {

class SoundError : public std::runtime_error {
public:
    SoundError(QString domain, int code, const QString& message)
        : std::runtime_error(message.toStdString()), domain_(std::move(domain)), code_(code)
    {
    }
    QString domain() const { return domain_; }
    int code() const { return code_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    QString domain_;
    int code_;
};

} // namespace zumbly
