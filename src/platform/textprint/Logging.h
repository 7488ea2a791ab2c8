#pragma once
// Logging category of the text page printer, "zorla.textprint": debug messages only, so off by default.
// Turn on with QT_LOGGING_RULES="zorla.textprint.debug=true".

#include <QLoggingCategory>

namespace zorla::textprint {
Q_DECLARE_LOGGING_CATEGORY(lcTextPrint)
}
