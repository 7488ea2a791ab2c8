// What the printer puts on paper for accented and other non-ASCII characters.
#include "platform/textprint/Accents.h"

#include <gtest/gtest.h>

using namespace zorla::textprint;

TEST(Accents, EachModeOnPortugueseAndOtherText)
{
    struct Case {
        QString text, withoutAccents, transliterated;
    };
    const Case cases[] = {
        {"CERTIFICAÇÃO SANITÁRIA", "CERTIFICACAO SANITARIA", "CERTIFICAÇÃO SANITÁRIA"},
        {"Março, São Paulo - SP", "Marco, Sao Paulo - SP", "Março, São Paulo - SP"},
        {"Nº 12 ª", "No 12 a", "Nº 12 ª"},
        {QStringLiteral("A\u0301GUA"), "AGUA", "ÁGUA"},  // decomposed input
        {"Dvořák – 5 €", "Dvorak – 5 €", "Dvorák ? 5 ?"},  // only accents go; signs stay or are unknown
        {"plain ASCII 1.234,50", "plain ASCII 1.234,50", "plain ASCII 1.234,50"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(applyAccentMode(c.text, AccentMode::WithoutAccents), c.withoutAccents);
        EXPECT_EQ(applyAccentMode(c.text, AccentMode::Transliterated), c.transliterated);
    }
}
