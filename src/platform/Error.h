#pragma once
// Exceptions of the library. Every failure the library raises is a zorla::Error (or derives from it): a
// message in the user's language, the text the error dialog shows. SilentAbort is the silent stop: the
// screens' guard swallows it and shows nothing.

#include <QString>

#include <stdexcept>

namespace zorla {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace zorla
