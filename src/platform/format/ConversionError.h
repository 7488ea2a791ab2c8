#pragma once
// A text that does not convert to a number, date or time. Its message is the platform's own in the user's
// language (PlatformText's Invalid* texts), with the offending text quoted as given: "'abc' não é um número
// inteiro válido".

#include "platform/Error.h"

namespace zorla::fmt {

class ConversionError : public Error {
public:
    explicit ConversionError(const QString& message) : Error(message) {}
};

}  // namespace zorla::fmt
