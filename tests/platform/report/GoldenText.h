/*
 * Locates a report's golden text under the source tree and gives a GoogleTest result for the test
 * to assert on, so that a mismatch arrives with the first line that differs.
 */
#pragma once
// Compares a text with a golden file of this folder. On a mismatch the actual text goes to
// <golden>.actual for review; ZORLA_UPDATE_GOLDENS=1 rewrites the golden instead.

#include "support/Caminhos.h"
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstdlib>

namespace zorla::test {

inline QString reportGoldenPath(const QString& name)
{
    return sourceDir() + QStringLiteral("/tests/platform/report/golden/") + name;
}

inline ::testing::AssertionResult matchesGolden(const QString& actual, const QString& name)
{
    const QString path = reportGoldenPath(name);
    const char* update = std::getenv("ZORLA_UPDATE_GOLDENS");
    // Only the exact value 1 rewrites the golden; the text is not compared in such a run.
    if (update && QByteArray(update) == "1") {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        out.write(actual.toUtf8());
        return ::testing::AssertionSuccess();
    }
    QFile in(path);
    // A golden that cannot be opened counts as empty text, so a report without one fails and
    // leaves its text in .actual.
    const QString expected = in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    QFile stale(path + QStringLiteral(".actual"));
    if (expected == actual) {
        stale.remove();
        return ::testing::AssertionSuccess();
    }
    if (stale.open(QIODevice::WriteOnly | QIODevice::Truncate))
        stale.write(actual.toUtf8());
    const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
    int line = 0;
    while (line < a.size() && line < e.size() && a[line] == e[line])
        ++line;
    return ::testing::AssertionFailure()
           << "differs from " << path.toStdString() << " at line " << line + 1 << "\n  expected: "
           << (line < e.size() ? e[line].toStdString() : "<end>") << "\n  actual:   "
           << (line < a.size() ? a[line].toStdString() : "<end>") << "\n  (actual written to .actual)";
}

}  // namespace zorla::test
