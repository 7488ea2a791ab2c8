#pragma once
// The process-wide format settings the library formats with, as far as start-up sets them.

#include <QString>

namespace zorla::host {

// Sets the short date format every default date text of the library uses.
void setShortDateFormat(const QString& format);
QString shortDateFormat();

}  // namespace zorla::host
