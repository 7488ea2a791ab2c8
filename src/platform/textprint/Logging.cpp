/*
 * Defines the category; by default it passes warnings and above.
 */
#include "platform/textprint/Logging.h"

namespace zorla::textprint {
Q_LOGGING_CATEGORY(lcTextPrint, "zorla.textprint", QtWarningMsg)
}
