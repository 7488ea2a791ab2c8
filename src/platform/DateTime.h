#pragma once
// Date-times of the ERP are wall-clock readings without a time zone, as the database's DATE columns hold
// them. The library keeps them in QDateTime set to Qt::UTC: no zone rule (a daylight-saving gap, say) ever
// moves a reading, two readings compare as readings, and Qt never consults the zone database for them.
// Every date-time the library builds goes through these functions.
//
// The workstation's clock and instants (a PIX answer's "2024-03-05T10:00:00-03:00") become readings in the
// workstation's time zone here, by the C library's own conversion, as Qt's local time does. Qt asks the C
// library to read the zone again before each conversion, which with TZ unset (a workstation's default)
// costs a look at /etc/localtime's file each time; here the zone is read again when TZ's text changes, and
// otherwise at most once a second, so that a zone changed while the host runs shows within a second.

#include <QDateTime>

namespace zorla {

inline QDateTime makeDateTime(const QDate& date, const QTime& time = QTime(0, 0))
{
    return QDateTime(date, time, Qt::UTC);
}

// Any QDateTime as a reading: its own date and time fields, whatever its Qt::TimeSpec.
inline QDateTime asReading(const QDateTime& dt)
{
    return dt.isValid() ? QDateTime(dt.date(), dt.time(), Qt::UTC) : QDateTime();
}

// The instant msecsSinceEpoch (milliseconds since 1970-01-01 00:00 UTC) as the workstation's clock showed
// it: the reading QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime) gives, daylight saving included.
QDateTime localReading(qint64 msecsSinceEpoch);

// The workstation's clock as a reading.
QDateTime currentDateTime();

// Today on the workstation's clock.
QDate currentDate();

}  // namespace zorla
