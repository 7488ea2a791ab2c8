/*
 * Builds the errors that tell of a lost connection and recognises them later, by exception type or
 * by message text. The user's message comes from the platform texts, while libpq's own wording is
 * kept as the primary text and logged.
 */
#include "platform/db/DbError.h"

#include <QLoggingCategory>

#include "platform/PlatformText.h"

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace zorla::db {

// The loss starts as BeforeCommit; code that knows the moment better gets a changed copy from
// lostAt(). Line breaks in the logged text are flattened so that it stays on one line.
DbError DbError::connectionLost(const QString& libpqText, const QString& sqlState)
{
    // libpq's text is for whoever reads the log; the user reads what it means for the work.
    if (!libpqText.isEmpty())
        qCWarning(lcDb).noquote() << "the connection to the database was lost:"
                                  << QString(libpqText).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified()
                                  << (sqlState.isEmpty() ? QString() : QStringLiteral("(SQLSTATE %1)").arg(sqlState));
    return DbError(platformText(PlatformMsg::ConnectionLost), sqlState, libpqText, Loss::BeforeCommit);
}

namespace {

PlatformMsg textOfLoss(DbError::Loss moment)
{
    switch (moment) {
    case DbError::Loss::CommitUnanswered:
        return PlatformMsg::ConnectionLostCommitUnknown;
    case DbError::Loss::AfterCommit:
        return PlatformMsg::ConnectionLostAfterCommit;
    default:
        return PlatformMsg::ConnectionLost;
    }
}

}  // namespace

DbError DbError::lostAt(Loss moment) const
{
    // None would make the copy report that no connection was lost, so it is taken as BeforeCommit.
    if (moment == Loss::None)
        moment = Loss::BeforeCommit;
    return DbError(platformText(textOfLoss(moment)), sqlState_, primary_, moment);
}

bool isConnectionLost(const std::exception& e)
{
    const auto* d = dynamic_cast<const DbError*>(&e);
    return d && d->lostConnection();
}

DbError::Loss connectionLossOf(const std::exception& e)
{
    const auto* d = dynamic_cast<const DbError*>(&e);
    return d ? d->loss() : DbError::Loss::None;
}

// Searches for each of the three loss messages in languages 1 to 3, so a text is recognised
// whichever of these it was written in and whatever surrounds it.
bool isConnectionLostText(const QString& text)
{
    for (const PlatformMsg id : {PlatformMsg::ConnectionLost, PlatformMsg::ConnectionLostCommitUnknown,
                                 PlatformMsg::ConnectionLostAfterCommit})
        for (int language = 1; language <= 3; ++language)
            if (text.contains(platformText(id, language)))
                return true;
    return false;
}

}  // namespace zorla::db
