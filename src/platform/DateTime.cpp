#include "platform/DateTime.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

namespace zorla {

namespace {

// When the C library last read the zone, and the TZ it read it for.
struct ZoneRead {
    std::mutex mutex;
    std::optional<std::chrono::steady_clock::time_point> at;
    bool hadTz = false;
    std::string tz;
};

ZoneRead& zoneRead()
{
    static ZoneRead z;
    return z;
}

// tzset() reads TZ again, and with TZ unset stats /etc/localtime and reads it again if it changed.
// localtime_r() converts by the zone tzset() last read and reads nothing.
void rereadZoneIfDue()
{
    using namespace std::chrono;
    ZoneRead& z = zoneRead();
    const char* tz = std::getenv("TZ");
    const auto now = steady_clock::now();
    const std::lock_guard lock(z.mutex);
    const bool tzChanged = (tz != nullptr) != z.hadTz || (tz && z.tz != tz);
    if (!tzChanged && z.at && now - *z.at < seconds(1))
        return;
    tzset();
    z.at = now;
    z.hadTz = tz != nullptr;
    z.tz = tz ? tz : "";
}

}  // namespace

QDateTime localReading(qint64 msecsSinceEpoch)
{
    rereadZoneIfDue();
    qint64 secs = msecsSinceEpoch / 1000;
    qint64 ms = msecsSinceEpoch % 1000;
    if (ms < 0) {
        --secs;
        ms += 1000;
    }
    const std::time_t t = std::time_t(secs);
    std::tm local{};
    if (qint64(t) != secs || !localtime_r(&t, &local))
        return asReading(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime));
    return makeDateTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                        QTime(local.tm_hour, local.tm_min, local.tm_sec, int(ms)));
}

QDateTime currentDateTime()
{
    return localReading(QDateTime::currentMSecsSinceEpoch());
}

QDate currentDate()
{
    return currentDateTime().date();
}

}  // namespace zorla
