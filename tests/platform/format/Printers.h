/*
 * Overloads PrintTo for Qt's string, date and time types; GoogleTest finds them by
 * argument-dependent lookup, so they must stay in the global namespace, where those types are
 * declared.
 */
#pragma once
// Readable Qt values in GoogleTest's failure messages.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QTime& t, std::ostream* os) { *os << t.toString(Qt::ISODateWithMs).toStdString(); }
inline void PrintTo(const QDateTime& dt, std::ostream* os) { *os << dt.toString(Qt::ISODateWithMs).toStdString(); }
