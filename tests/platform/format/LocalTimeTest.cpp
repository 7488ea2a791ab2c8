// Instants and the workstation's clock as readings of the workstation's time zone, in processes started with
// the zone in TZ (as a workstation's session is) or without it: the readings Qt's own local time gives, the
// daylight-saving changes of the zone's history, and a zone changed while the process runs.
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using zorla::localReading;
using zorla::makeDateTime;

namespace {

qint64 utc(int y, int mo, int d, int h, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

QDateTime qtReading(qint64 ms)
{
    return zorla::asReading(QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime));
}

// Every hour of the days around the zone changes of Brazil's last daylight saving (2018-11-04, 2019-02-17)
// and of Europe's in 2024, a second each side of each hour, and moments from 1900 to 2100: before 1970, at its
// last millisecond, past 2038.
std::vector<qint64> instants()
{
    std::vector<qint64> v;
    for (const QDate& dia : {QDate(2018, 11, 3), QDate(2019, 2, 16), QDate(2024, 3, 30), QDate(2024, 10, 26)})
        for (int h = 0; h < 72; ++h) {
            const qint64 t = QDateTime(dia, QTime(0, 0), Qt::UTC).addSecs(h * 3600).toMSecsSinceEpoch();
            v.insert(v.end(), {t - 1000, t, t + 1000});
        }
    for (const qint64 t : {utc(1900, 1, 1, 12), utc(1914, 1, 1, 3, 6, 28), utc(1965, 12, 31, 23, 59, 59, 999),
                           utc(1969, 12, 31, 23, 59, 59, 999), utc(1970, 1, 1, 0), utc(1987, 10, 25, 3, 0, 0, 1),
                           utc(2000, 2, 29, 2, 30), utc(2038, 1, 19, 3, 14, 8), utc(2100, 7, 1, 12, 0, 0, 500)})
        v.push_back(t);
    return v;
}

// The first instant whose reading differs from Qt's local time, as text; empty when none does.
std::string firstDifference()
{
    for (const qint64 t : instants())
        if (localReading(t) != qtReading(t))
            return std::to_string(t) + ": " + localReading(t).toString(Qt::ISODateWithMs).toStdString() + " against "
                + qtReading(t).toString(Qt::ISODateWithMs).toStdString();
    return {};
}

// The reading of the instant, as text.
std::string leitura(qint64 t)
{
    return localReading(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString();
}

// Runs check in a process of its own started with TZ as given (none: unset); the process ends with code 0
// when every check held, and prints the first that did not.
void inProcessWithZone(const std::optional<std::string>& tz, void (*check)())
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* before = std::getenv("TZ");
    const std::optional<std::string> restore = before ? std::optional<std::string>(before) : std::nullopt;
    if (tz)
        setenv("TZ", tz->c_str(), 1);
    else
        unsetenv("TZ");
    EXPECT_EXIT(
        {
            check();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "TZ " << tz.value_or("unset");
    if (restore)
        setenv("TZ", restore->c_str(), 1);
    else
        unsetenv("TZ");
}

void expectEq(const std::string& got, const std::string& expected)
{
    if (got != expected) {
        std::fprintf(stderr, "got %s, expected %s\n", got.c_str(), expected.c_str());
        ADD_FAILURE();
    }
}

TEST(LocalTime, EveryInstantReadsAsQtsLocalTimeInEachZoneAWorkstationMayHave)
{
    for (const std::optional<std::string>& tz :
         {std::optional<std::string>(), std::optional<std::string>("America/Sao_Paulo"),
          std::optional<std::string>(":America/Sao_Paulo"), std::optional<std::string>("America/Noronha"),
          std::optional<std::string>("America/Manaus"), std::optional<std::string>("Europe/Lisbon"),
          std::optional<std::string>("Asia/Tokyo"), std::optional<std::string>("UTC"), std::optional<std::string>(""),
          std::optional<std::string>("<-03>3<-02>,M11.1.0/0,M2.3.0/0")})
        inProcessWithZone(tz, [] { expectEq(firstDifference(), ""); });
}

TEST(LocalTime, BrazilsLastDaylightSavingAsTheZoneDatabaseHasIt)
{
    inProcessWithZone("America/Sao_Paulo", [] {
        // Clocks went from 00:00 to 01:00 on 2018-11-04 and from 00:00 back to 23:00 on 2019-02-17.
        expectEq(leitura(utc(2018, 11, 4, 2, 59, 59, 999)), "2018-11-03 23:59:59.999");
        expectEq(leitura(utc(2018, 11, 4, 3)), "2018-11-04 01:00:00.000");
        expectEq(leitura(utc(2019, 2, 17, 1, 59, 59)), "2019-02-16 23:59:59.000");
        expectEq(leitura(utc(2019, 2, 17, 2)), "2019-02-16 23:00:00.000");
        // None since.
        expectEq(leitura(utc(2019, 11, 3, 3)), "2019-11-03 00:00:00.000");
        expectEq(leitura(utc(2026, 1, 15, 15)), "2026-01-15 12:00:00.000");
        // Before any zone: the town's mean time.
        expectEq(leitura(utc(1900, 1, 1, 12)), "1900-01-01 08:53:32.000");
    });
}

TEST(LocalTime, AZoneChangedWhileTheProcessRunsShowsAtOnce)
{
    inProcessWithZone("America/Sao_Paulo", [] {
        const qint64 t = utc(2024, 7, 1, 12);
        expectEq(leitura(t), "2024-07-01 09:00:00.000");
        setenv("TZ", "Asia/Tokyo", 1);
        expectEq(leitura(t), "2024-07-01 21:00:00.000");
        setenv("TZ", "Europe/Lisbon", 1);
        expectEq(leitura(t), "2024-07-01 13:00:00.000");
        unsetenv("TZ");
        expectEq(localReading(t).toString(Qt::ISODate).toStdString(), qtReading(t).toString(Qt::ISODate).toStdString());
        // The clock, as Qt reads it, to the second it may have turned meanwhile.
        const QDateTime antes = zorla::asReading(QDateTime::currentDateTime());
        const QDateTime agora = zorla::currentDateTime();
        if (antes.secsTo(agora) < 0 || antes.secsTo(agora) > 1) {
            std::fprintf(stderr, "clock %s against Qt's %s\n", qPrintable(agora.toString(Qt::ISODate)),
                         qPrintable(antes.toString(Qt::ISODate)));
            ADD_FAILURE();
        }
        expectEq(zorla::currentDate().toString(Qt::ISODate).toStdString(),
                 zorla::currentDateTime().date().toString(Qt::ISODate).toStdString());
    });
}

}  // namespace
