// The grid and editor controls' translation file: languages by section, the chosen language, decoding.
#include "platform/format/Text.h"
#include "platform/Error.h"
#include "platform/ui/ControlLocalizer.h"
#include "support/PlantedNames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace zorla::ui;

namespace {

// Opening with WriteOnly truncates, so each call replaces the file left in the same directory by
// the one before. The QFile closes when the function returns, which flushes the bytes before the
// caller loads the path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("traducao.ini"));
    QFile f(path);
    // EXPECT rather than ASSERT, as a fatal assertion needs a function returning void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

}  // namespace

TEST(ControlLocalizer, SelectsTheLanguageAtTheIndexLimitedToTheFilesLanguages)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray file;
        int index;
        const char* language;
        const char* text;
    };
    // Indexes count sections from 0 in file order: 1 picks the second of three. With a single
    // section, 1 lies past the end and is brought back to 0, so its text still shows.
    const Case cases[] = {
        {"second of three", "; comment\n[English]\nsdxGridGroupByBox=Drag a column here\n"
                            "[Portuguese (Brazil)]\nsdxGridGroupByBox=Arraste uma coluna aqui\n"
                            "[Spanish]\nsdxGridGroupByBox=Arrastre una columna\n",
         1, "Portuguese (Brazil)", "Arraste uma coluna aqui"},
        {"only one", "[Portuguese (Brazil)]\nsdxGridGroupByBox=Arraste uma coluna aqui\n", 1, "Portuguese (Brazil)",
         "Arraste uma coluna aqui"},
        {"first", "[A]\nsdxGridGroupByBox=a\n[B]\nsdxGridGroupByBox=b\n", 0, "A", "a"},
    };
    for (const Case& c : cases) {
        ControlLocalizer loc;
        loc.loadFromFile(writeFile(dir, c.file));
        loc.selectLanguage(c.index);
        // Choosing a language does not switch it on: until setActive(true), text() gives back the
        // caller's fallback.
        EXPECT_FALSE(loc.active()) << c.name;
        EXPECT_EQ(loc.text("sdxGridGroupByBox", "built-in"), "built-in") << c.name;
        loc.setActive(true);
        EXPECT_EQ(loc.languageName(), c.language) << c.name;
        EXPECT_EQ(loc.text("sdxGridGroupByBox", "built-in"), c.text) << c.name;
        EXPECT_EQ(loc.text("sdxUnknown", "built-in"), "built-in") << c.name;
    }
}

TEST(ControlLocalizer, FileWithoutSectionsKeepsTheBuiltInTexts)
{
    QTemporaryDir dir;
    ControlLocalizer loc;
    // The key stands before any section header, so it belongs to no language and index 1 has
    // nothing to select.
    loc.loadFromFile(writeFile(dir, "sdxGridGroupByBox=orphan\n"));
    loc.selectLanguage(1);
    loc.setActive(true);
    EXPECT_TRUE(loc.languages().isEmpty());
    EXPECT_EQ(loc.text("sdxGridGroupByBox", "built-in"), "built-in");
}

TEST(ControlLocalizer, UnreadableFileRaises)
{
    QTemporaryDir dir;
    ControlLocalizer loc;
    // The path of an existing folder, as opposed to a name where nothing exists.
    EXPECT_THROW(loc.loadFromFile(dir.path()), zorla::Error);
    EXPECT_THROW(loc.loadFromFile(dir.filePath("missing.ini")), zorla::Error);
}

// The translation file is read as every named file is: a FIFO, a link to /dev/zero, a sparse file of 2 GB or a
// folder at its name is refused at once, naming the translations file. Before, the FIFO hung the start-up and the
// other two took gigabytes of memory.
TEST(ControlLocalizer, AFileThatIsNoRegularFileOrTooLargeIsRefusedAtOnce)
{
    const zorla::test::PlantedNames plantados(QStringLiteral(".ini"));
    for (const zorla::test::PlantedNames::Name& nome : plantados.names()) {
        SCOPED_TRACE(nome.path.toStdString());
        ControlLocalizer loc;
        try {
            loc.loadFromFile(nome.path);
            // Reached only if the load returned without throwing; the failure is not fatal, so the
            // remaining names are still tried.
            ADD_FAILURE() << "read";
        } catch (const zorla::Error& e) {
            EXPECT_TRUE(e.message().startsWith(
                zorla::test::PlantedNames::message(QStringLiteral("o arquivo de traduções"), nome)))
                << e.message().toStdString();
        }
    }
}

TEST(DecodeTextFile, BomThenUtf8ThenWindows1252)
{
    EXPECT_EQ(zorla::fmt::decodeText("\xEF\xBB\xBFN\xC3\xA3o"), "Não");
    EXPECT_EQ(zorla::fmt::decodeText("N\xC3\xA3o"), "Não");
    // E3 followed by a plain "o" is not valid UTF-8, so the bytes are read as Windows-1252, where
    // 80 is the euro sign and 93 and 94 are the curly quotes.
    EXPECT_EQ(zorla::fmt::decodeText("N\xE3o \x80 \x93x\x94"), QString::fromUtf8("Não € “x”"));
    // FF FE marks little-endian UTF-16: 2 bytes of mark and 3 characters of 2 bytes make 8. The
    // length is given because the array would otherwise end at the first zero byte, after "N".
    EXPECT_EQ(zorla::fmt::decodeText(QByteArray("\xFF\xFEN\0\xE3\0o\0", 8)), "Não");
}
