#pragma once
// Failures of the text page printer's settings and outputs (a bad ordinal, a printer that is not there, a file
// that cannot be written). Refused texts are not exceptions: they go to the printer's error event.

#include "platform/Error.h"

namespace zorla::textprint {

class TextPrintError : public Error {
public:
    using Error::Error;
};

}  // namespace zorla::textprint
