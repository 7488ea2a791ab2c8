#include "platform/db/DbError.h"

#include <QLoggingCategory>

#include "platform/PlatformText.h"

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace zorla::db {

DbError DbError::connectionLost(const QString& libpqText, const QString& sqlState)
{
    // libpq's text is for whoever reads the log; the user reads what it means for the work.
    if (!libpqText.isEmpty())
        qCWarning(lcDb).noquote() << "the connection to the database was lost:"
                                  << QString(libpqText).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified()
                                  << (sqlState.isEmpty() ? QString() : QStringLiteral("(SQLSTATE %1)").arg(sqlState));
    return DbError(platformText(PlatformMsg::ConnectionLost), sqlState, libpqText, true);
}

bool isConnectionLost(const std::exception& e)
{
    const auto* d = dynamic_cast<const DbError*>(&e);
    return d && d->lostConnection();
}

bool isConnectionLostText(const QString& text)
{
    for (int language = 1; language <= 3; ++language)
        if (text.contains(platformText(PlatformMsg::ConnectionLost, language)))
            return true;
    return false;
}

}  // namespace zorla::db
