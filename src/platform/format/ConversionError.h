#pragma once
// A text that does not convert to a number, date or time. Its message is the original platform's, with the
// offending text quoted as given: "'abc' is not a valid integer value".

#include "platform/Error.h"

namespace zorla::fmt {

class ConversionError : public Error {
public:
    explicit ConversionError(const QString& message) : Error(message) {}
};

}  // namespace zorla::fmt
