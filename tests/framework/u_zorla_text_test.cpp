// Text helpers of the shared routines: substitution, joining lines, the CNPJ mask, the workstation name.
#include "framework/U_ZORLA.h"
#include "platform/Error.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace zorla;

TEST(SubstituiTexto, ReplacesLeftToRightWithoutRescanning)
{
    struct Case {
        const char* texto;
        const char* padrao;
        const char* substituto;
        const char* esperado;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"abab", "ab", "abab", "abababab"},  // a replacement holding the pattern is not scanned again
        {"a-b-c", "-", "", "abc"},
        {"Abc abc", "abc", "x", "Abc x"},  // case-sensitive
        {"abc", "", "x", "abc"},           // empty pattern: unchanged
        {"", "a", "b", ""},
        {":P and :P", ":P", ":Q", ":Q and :Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(SubstituiTexto(c.texto, c.padrao, c.substituto), c.esperado);
    }
}

TEST(UneLinhas, OneBlankPerLineTrimmedAtBothEnds)
{
    struct Case {
        const char* texto;
        const char* esperado;
    } cases[] = {
        {"a\n\nb", "a  b"},  // the empty line leaves one extra blank
        {"a\r\n\r\nb", "a  b"},
        {"  select x  \n\tfrom t\n  where 1 = 1  \n", "select x from t where 1 = 1"},
        {"\n\na\n", "a"},
        {"one line", "one line"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(UneLinhas(c.texto), c.esperado);
    }
}

TEST(FormataCNPJ, MasksTheDigitsAndWritesThemBack)
{
    struct Case {
        const char* entrada;
        const char* esperado;
    } cases[] = {
        {"1.234/5", "00.000.000/0123-45"},  // every digit counts: 12345
        {"12345678000195", "12.345.678/0001-95"},
        {"12.345.678/0001-95", "12.345.678/0001-95"},
        {" 12 345 678 0001 95 ", "12.345.678/0001-95"},
        {"0012345678000195", "12.345.678/0001-95"},  // leading zeros beyond 14 are only a number's zeros
        {"123456780001959", "12.345.678/0001-95"},   // more than 14 digits: the first 14
        {"0", "00.000.000/0000-00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entrada);
        QString cnpj = c.entrada;
        EXPECT_EQ(FormataCNPJ(cnpj), c.esperado);
        EXPECT_EQ(cnpj, c.esperado);
    }
}

TEST(FormataCNPJ, NoDigitsIsAConversionErrorAndLeavesTheArgument)
{
    for (const char* bad : {"", "./-", "abc", "123456789012345678901"}) {
        SCOPED_TRACE(bad);
        QString cnpj = bad;
        EXPECT_THROW(FormataCNPJ(cnpj), zorla::Error);
        EXPECT_EQ(cnpj, bad);
    }
    QString cnpj = "x/y";
    try {
        FormataCNPJ(cnpj);
    } catch (const zorla::Error& e) {
        EXPECT_EQ(e.message(), "'' não é um número inteiro válido");
    }
}

TEST(IIfVariant, PicksByTheCondition)
{
    EXPECT_EQ(IIfVariant(true, 1, "b"), QVariant(1));
    EXPECT_EQ(IIfVariant(false, 1, "b"), QVariant("b"));
    EXPECT_FALSE(IIfVariant(false, 1, QVariant()).isValid());
}

class NomeEstacaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("ClientName"))
            saved = qEnvironmentVariable("ClientName");
    }
    void TearDown() override
    {
        if (saved)
            qputenv("ClientName", saved->toUtf8());
        else
            qunsetenv("ClientName");
    }
    // This computer's name as the operating system gives it, cut to 15 and upper-cased for a-z.
    static QString computador()
    {
        QString h = QSysInfo::machineHostName().left(15);
        for (QChar& c : h)
            if (c >= 'a' && c <= 'z')
                c = QChar(c.unicode() - 32);
        return h;
    }
    std::optional<QString> saved;
};

TEST_F(NomeEstacaoTest, ClientNameWhenItLooksLikeOneElseTheComputer)
{
    ASSERT_FALSE(computador().isEmpty());
    struct Case {
        const char* cliente;  // nullptr: unset
        const char* esperado; // nullptr: the computer's name
    } cases[] = {
        {"pc-0042", "PC-0042"},
        {" pc-0042 ", " PC-0042 "},  // used as it stands, blanks included
        {"estação-1", "ESTAçãO-1"},  // only a-z change case
        {"abcd", "ABCD"},
        {nullptr, nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"ab", nullptr},
        {"  abc  ", nullptr},  // shorter than 4 once trimmed
        {"Console", nullptr},
        {"MS Sans Serif", nullptr},
        {"console", "CONSOLE"},
        {"pc?0042", nullptr},
        {"pc\xc3\xbf" "0042", nullptr},  // U+00FF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cliente ? c.cliente : "(unset)");
        if (c.cliente)
            qputenv("ClientName", QByteArray(c.cliente));
        else
            qunsetenv("ClientName");
        EXPECT_EQ(NomeEstacao(), c.esperado ? QString::fromUtf8(c.esperado) : computador());
    }
}
