#include "platform/db/DbError.h"

#include "platform/PlatformText.h"

namespace zorla::db {

DbError DbError::connectionLost(const QString& libpqText, const QString& sqlState)
{
    const QString detail = QString(libpqText).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    return DbError(platformText(PlatformMsg::ConnectionLost).arg(detail), sqlState, libpqText, true);
}

bool isConnectionLost(const std::exception& e)
{
    const auto* d = dynamic_cast<const DbError*>(&e);
    return d && d->lostConnection();
}

}  // namespace zorla::db
