#include "host/ProcessFormats.h"

namespace zorla::host {

namespace {
QString& current()
{
    static QString f;  // the platform default until start-up sets it
    return f;
}
}  // namespace

void setShortDateFormat(const QString& format)
{
    current() = format;
}

QString shortDateFormat()
{
    return current();
}

}  // namespace zorla::host
