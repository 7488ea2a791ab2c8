// Named parameters in statement texts.
#include "platform/db/SqlParser.h"

#include <gtest/gtest.h>

using zorla::db::isBlankSql;
using zorla::db::parseSql;

TEST(SqlParser, NamesBecomePositionalParameters)
{
    struct Case {
        const char* sql;
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {"select * from t where a = :A and b = :b", "select * from t where a = $1 and b = $2", {"A", "b"}},
        // one number per distinct name, whatever its case
        {"where x = :Id or y = :ID or z = :id", "where x = $1 or y = $1 or z = $1", {"Id"}},
        // a name may start with a digit
        {"WHERE CODIGO = :1", "WHERE CODIGO = $1", {"1"}},
        // literals, quoted identifiers and comments keep their colons
        {"select ':x', \"a:b\" from t where c = :c", "select ':x', \"a:b\" from t where c = $1", {"c"}},
        {"select 'it''s :x' || :y", "select 'it''s :x' || $1", {"y"}},
        {"select 1 -- :gone\n, :kept", "select 1 -- :gone\n, $1", {"kept"}},
        {"select /* :a /* :b */ :c */ :d", "select /* :a /* :b */ :c */ $1", {"d"}},
        {"/*BLOCO(R) and x = ::P BLOCO(R)*/ where y = :Q", "/*BLOCO(R) and x = ::P BLOCO(R)*/ where y = $1", {"Q"}},
        // casts and assignments are no parameters
        {"select :v::numeric, a := 1", "select $1::numeric, a := 1", {"v"}},
        {"select $$ :x $$, $f$:y$f$, :z", "select $$ :x $$, $f$:y$f$, $1", {"z"}},
        // a lone colon stays
        {"select a : b", "select a : b", {}},
        {"select :ZORLA$X, :A#1", "select $1, $2", {"ZORLA$X", "A#1"}},
        // escape strings: a backslash quotes the next character, the quote included; '' still doubles
        {"select E'it\\'s :x', :y", "select E'it\\'s :x', $1", {"y"}},
        {"select e'a\\\\' || :y", "select e'a\\\\' || $1", {"y"}},
        {"select E'a''b :x\\' :z', :y", "select E'a''b :x\\' :z', $1", {"y"}},
        {"select (E'\\':a'), :b::text", "select (E'\\':a'), $1::text", {"b"}},
        // only an E that starts a token opens one: elsewhere a backslash is an ordinary character
        {"select 'c:\\' || :y", "select 'c:\\' || $1", {"y"}},
        {"select name'\\' || :y", "select name'\\' || $1", {"y"}},
        {"select E'never closed \\' :x", "select E'never closed \\' :x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto p = parseSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.text, QString::fromUtf8(c.text));
        EXPECT_EQ(p.names, c.names);
    }
}

TEST(SqlParser, BlankTexts)
{
    EXPECT_TRUE(isBlankSql(""));
    EXPECT_TRUE(isBlankSql("  \n /* nothing to do */ \n -- really\n"));
    EXPECT_FALSE(isBlankSql("/* x */ delete from t"));
}

// A text parsed again gives what its first parse gave, whatever was parsed in between (texts that differ only
// in a name's case, a quote or a blank, and more texts than are kept at once); each parse is the caller's own.
TEST(SqlParser, TextsParsedAgainKeepTheirOwnNames)
{
    struct Case {
        QString sql;
        QString text;
        QStringList names;
    };
    const Case cases[] = {
        {"select :a, :b", "select $1, $2", {"a", "b"}},
        {"select :A, :b", "select $1, $2", {"A", "b"}},
        {"select ':a', :b", "select ':a', $1", {"b"}},
        {"select :a,  :b", "select $1,  $2", {"a", "b"}},
        {"select :b, :a", "select $1, $2", {"b", "a"}},
    };
    const auto confere = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sql.toStdString());
            const auto p = parseSql(c.sql);
            EXPECT_EQ(p.text, c.text);
            EXPECT_EQ(p.names, c.names);
        }
    };
    confere();
    confere();
    auto mine = parseSql(cases[0].sql);
    mine.names << QStringLiteral("mudado");
    mine.text += QStringLiteral(" mudado");
    confere();
    for (int i = 0; i < 2000; ++i) {
        const auto p = parseSql(QStringLiteral("select :p%1 from t%1").arg(i));
        ASSERT_EQ(p.text, QStringLiteral("select $1 from t%1").arg(i));
        ASSERT_EQ(p.names, QStringList{QStringLiteral("p%1").arg(i)});
        if (i % 500 == 0)
            confere();
    }
    confere();
}
