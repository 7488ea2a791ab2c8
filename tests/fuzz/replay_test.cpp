// Every fuzz target's checks on its committed seeds and regression inputs, under this build's sanitizers:
// a fault once found by the fuzzer stays mended.

#include "support/Caminhos.h"
#include "FuzzCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <set>

namespace {

// Gathers the inputs committed for one target, first those in its seeds folder, then those in
// regressions, sorted by name within each. QDir lists nothing for a folder that does not exist, so
// a target without regressions needs no special case.
QStringList inputsOf(const QString& target)
{
    QStringList files;
    const QDir root(zorla::test::sourceDir() + QStringLiteral("/fuzz/") + target);
    for (const QString sub : {QStringLiteral("seeds"), QStringLiteral("regressions")}) {
        const QDir dir(root.filePath(sub));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            // Only regressions drops .txt files; one among the seeds is replayed as input like the
            // rest.
            if (sub == QLatin1String("regressions") && name.endsWith(QLatin1String(".txt")))
                continue;  // the note naming the fault
            files << dir.filePath(name);
        }
    }
    return files;
}

TEST(FuzzReplay, EveryTargetHasSeedsAndPassesOnThemAndOnItsRegressions)
{
    const auto& all = zorla::fuzz::targets();
    ASSERT_FALSE(all.empty());
    std::set<std::string> names;
    for (const auto& target : all) {
        SCOPED_TRACE(target.name);
        EXPECT_TRUE(names.insert(target.name).second) << "two targets named " << target.name;
        const QStringList files = inputsOf(QString::fromLatin1(target.name));
        EXPECT_FALSE(files.isEmpty()) << "fuzz/" << target.name << "/seeds is empty";
        for (const QString& path : files) {
            QFile file(path);
            // An unreadable input ends the whole test here, so later files and targets are not
            // replayed; a failed check below is only recorded and the loop goes on.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            try {
                // An empty file is a real input: the check gets length 0 and a pointer that is not
                // null.
                target.check(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
            } catch (const zorla::fuzz::CheckFailed& failure) {
                ADD_FAILURE() << path.toStdString() << ": " << failure.what();
            } catch (const std::exception& error) {
                ADD_FAILURE() << path.toStdString() << ": unexpected exception: " << error.what();
            }
        }
    }
}

}  // namespace
