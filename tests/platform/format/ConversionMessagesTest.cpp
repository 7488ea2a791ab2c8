// A text that does not convert is refused in the user's language: the clerk who typed "25:99" or "-18.5" reads
// why in Portuguese, and a session in Spanish or English reads it in its own.
#include "platform/PlatformText.h"
#include "platform/db/Field.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zorla;

namespace {

QString refusal(const std::function<void()>& conversion)
{
    try {
        conversion();
    } catch (const fmt::ConversionError& e) {
        return e.message();
    }
    return QStringLiteral("(accepted)");
}

struct LanguageGuard {
    ~LanguageGuard() { setPlatformLanguage(1); }
};

}  // namespace

TEST(ConversionMessagesTest, EveryRefusalIsInTheUsersLanguage)
{
    LanguageGuard guard;
    const struct {
        const char* nome;
        std::function<void()> conversion;
        const char* portugues;
        const char* espanhol;
        const char* ingles;
    } casos[] = {
        {"a number with a point", [] { (void)fmt::strToFloat(QStringLiteral("-18.5")); },
         "'-18.5' não é um número válido", "'-18.5' no es un número válido",
         "'-18.5' is not a valid floating point value"},
        {"an integer with letters", [] { (void)fmt::strToInt(QStringLiteral("12A")); },
         "'12A' não é um número inteiro válido", "'12A' no es un número entero válido",
         "'12A' is not a valid integer value"},
        {"a 64-bit integer too large", [] { (void)fmt::strToInt64(QStringLiteral("99999999999999999999")); },
         "'99999999999999999999' não é um número inteiro válido", "'99999999999999999999' no es un número entero válido",
         "'99999999999999999999' is not a valid integer value"},
        {"an hour past 23", [] { (void)fmt::strToTime(QStringLiteral("25:99:99")); },
         "'25:99:99' não é uma hora válida", "'25:99:99' no es una hora válida", "'25:99:99' is not a valid time"},
        {"a day past the month's end", [] { (void)fmt::strToDate(QStringLiteral("31/02/2024")); },
         "'31/02/2024' não é uma data válida", "'31/02/2024' no es una fecha válida", "'31/02/2024' is not a valid date"},
        {"a date and time", [] { (void)fmt::strToDateTime(QStringLiteral("31/02/2024 10:00")); },
         "'31/02/2024 10:00' não é uma data e hora válida", "'31/02/2024 10:00' no es una fecha y hora válida",
         "'31/02/2024 10:00' is not a valid date and time"},
        {"a boolean field", [] { (void)db::variantToBoolean(QVariant(QStringLiteral("TALVEZ"))); },
         "'TALVEZ' não é um valor lógico válido", "'TALVEZ' no es un valor lógico válido",
         "'TALVEZ' is not a valid boolean value"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        setPlatformLanguage(1);
        EXPECT_EQ(refusal(c.conversion), QString::fromUtf8(c.portugues));
        setPlatformLanguage(2);
        EXPECT_EQ(refusal(c.conversion), QString::fromUtf8(c.espanhol));
        setPlatformLanguage(3);
        EXPECT_EQ(refusal(c.conversion), QString::fromUtf8(c.ingles));
    }
}
