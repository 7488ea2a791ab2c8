#pragma once
// Date-times of the ERP are wall-clock readings without a time zone, as the database's DATE columns hold
// them. The library keeps them in QDateTime set to Qt::UTC: no zone rule (a daylight-saving gap, say) ever
// moves a reading, two readings compare as readings, and Qt never consults the zone database for them.
// Every date-time the library builds goes through these functions.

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

// The workstation's clock as a reading.
inline QDateTime currentDateTime()
{
    return asReading(QDateTime::currentDateTime());
}

}  // namespace zorla
