#pragma once
// Environment variables set for one scope; the old values come back when it ends.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace zorla {

// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv& set(const char* name, const QString& value)
    {
        remember(name);
        qputenv(name, value.toUtf8());
        return *this;
    }
    ScopedEnv& unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
        return *this;
    }
    ~ScopedEnv()
    {
        for (const auto& [name, value] : saved_)
            value ? qputenv(name, *value) : qunsetenv(name);
    }

private:
    void remember(const char* name)
    {
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace zorla
