// The golden-file harness: pass on equal text, on a difference write the .actual file and fail with a line
// diff, rewrite on purpose with ZORLA_UPDATE_GOLDENS=1.
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

using zorla::test::lineDiff;
using zorla::test::matchesGolden;

namespace {

// Every test gets its own temporary directory and starts with the update variable unset. Without
// that, a run started to rewrite goldens would turn the mismatches these tests expect into passes.
class GoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The value is copied into a std::string before unsetenv, because the pointer from getenv
        // need not stay valid after it. An empty optional means the variable was not set, which
        // differs from set but empty.
        if (const char* v = std::getenv("ZORLA_UPDATE_GOLDENS"))
            savedUpdate = v;
        unsetenv("ZORLA_UPDATE_GOLDENS");
    }
    void TearDown() override
    {
        if (savedUpdate)
            setenv("ZORLA_UPDATE_GOLDENS", savedUpdate->c_str(), 1);
        else
            unsetenv("ZORLA_UPDATE_GOLDENS");
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
    // calling test runs on.
    static void write(const QString& file, const QString& text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // A file that cannot be opened gives nullopt, which equals no QString, so a comparison with
    // the expected text fails even where that text is empty.
    static std::optional<QString> read(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir dir;
    std::optional<std::string> savedUpdate;
};

}  // namespace

TEST_F(GoldenTest, EqualTextPassesAndClearsAStaleActual)
{
    write(path("page.txt"), "linha 1\nCERTIFICAÇÃO\n");
    write(path("page.txt.actual"), "old\n");
    EXPECT_TRUE(matchesGolden(QStringLiteral("linha 1\nCERTIFICAÇÃO\n"), path("page.txt")));
    EXPECT_FALSE(QFile::exists(path("page.txt.actual")));
}

TEST_F(GoldenTest, DifferenceFailsWithALineDiffAndLeavesTheActualBesideTheGolden)
{
    write(path("page.txt"), "a\nb\nc\nd\n");
    const QString actual = QStringLiteral("a\nB\nc\nd\n");
    const auto result = matchesGolden(actual, path("page.txt"));
    EXPECT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find((path("page.txt.actual")).toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find("@@ -1,4 +1,4 @@\n a\n-b\n+B\n c\n d\n"), std::string::npos) << message;
    EXPECT_EQ(read(path("page.txt.actual")), actual);
    EXPECT_EQ(read(path("page.txt")), QStringLiteral("a\nb\nc\nd\n"));  // the golden is left alone
}

TEST_F(GoldenTest, MissingGoldenFailsAndLeavesTheActual)
{
    // Neither the golden nor its directory "new" exists, so the .actual file can only be written
    // if the harness makes the directory first.
    const auto result = matchesGolden(QStringLiteral("x\n"), path("new/page.txt"));
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("does not exist"), std::string::npos);
    EXPECT_EQ(read(path("new/page.txt.actual")), QStringLiteral("x\n"));
}

TEST_F(GoldenTest, OnlyAMissingFinalNewlineIsStillADifference)
{
    // Both texts hold the single line "a", so changed lines alone could not show the difference
    // and the message has to name the final newline.
    write(path("page.txt"), "a\n");
    const auto result = matchesGolden(QStringLiteral("a"), path("page.txt"));
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("final newline"), std::string::npos) << result.message();
}

TEST_F(GoldenTest, UpdateRewritesTheGoldenOnPurpose)
{
    write(path("page.txt"), "old\n");
    write(path("page.txt.actual"), "old actual\n");
    setenv("ZORLA_UPDATE_GOLDENS", "1", 1);
    EXPECT_TRUE(matchesGolden(QStringLiteral("new\n"), path("page.txt")));
    // Updating also creates a golden that was not there, together with its directory.
    EXPECT_TRUE(matchesGolden(QStringLiteral("made\n"), path("sub/made.txt")));
    EXPECT_EQ(read(path("page.txt")), QStringLiteral("new\n"));
    EXPECT_EQ(read(path("sub/made.txt")), QStringLiteral("made\n"));
    EXPECT_FALSE(QFile::exists(path("page.txt.actual")));

    setenv("ZORLA_UPDATE_GOLDENS", "0", 1);  // only "1" rewrites
    EXPECT_FALSE(matchesGolden(QStringLiteral("other\n"), path("page.txt")));
    EXPECT_EQ(read(path("page.txt")), QStringLiteral("new\n"));
}

TEST(LineDiff, ShowsChangesWithTheirContext)
{
    struct Case {
        const char* name;
        QString expected, actual, diff;
    };
    const Case cases[] = {
        {"equal", "a\nb\n", "a\nb\n", ""},
        {"changed line in the middle", "1\n2\n3\n4\n5\n6\n7\n", "1\n2\n3\nX\n5\n6\n7\n",
         "@@ -2,5 +2,5 @@\n 2\n 3\n-4\n+X\n 5\n 6\n"},
        {"line added at the end", "1\n2\n3\n", "1\n2\n3\n4\n", "@@ -2,2 +2,3 @@\n 2\n 3\n+4\n"},
        {"line removed at the start", "0\n1\n2\n3\n", "1\n2\n3\n", "@@ -1,3 +1,2 @@\n-0\n 1\n 2\n"},
        {"near changes share one hunk", "1\n2\n3\n4\n5\n6\n", "X\n2\n3\n4\n5\nY\n",
         "@@ -1,6 +1,6 @@\n-1\n+X\n 2\n 3\n 4\n 5\n-6\n+Y\n"},
        {"far changes make two hunks", "1\n2\n3\n4\n5\n6\n7\n8\n", "X\n2\n3\n4\n5\n6\n7\nY\n",
         "@@ -1,3 +1,3 @@\n-1\n+X\n 2\n 3\n@@ -6,3 +6,3 @@\n 6\n 7\n-8\n+Y\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineDiff(c.expected, c.actual), c.diff);
    }
}
