/*
 * Compares a text with a stored golden and explains a mismatch as a line diff. The printer
 * overload of matchesGolden renders the pages to text, passes that to the text overload and merges
 * the outcome with what checkPaper found. The text overload either rewrites the golden or reads it
 * and compares; on a mismatch it saves the actual text and calls lineDiff. That splits both texts
 * into lines, has editScript align them and prints the changed stretches as hunks. Nothing is kept
 * between calls but the files on disk.
 */
#include "support/Golden.h"

#include "support/PaperCheck.h"

#include "platform/textprint/TextGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zorla::test {

namespace {

// Longer diffs are cut: the .actual file holds the whole output.
constexpr int MaxDiffLines = 200;

enum class Op { Same, Removed, Added };

struct Edit {
    Op op;
    int expectedLine;  // 0-based index in the golden, or of the next golden line for an addition
    // For a removal this is only a position and may lie one past the end, so index the actual
    // lines with it only for Same and Added.
    int actualLine;
};

// "a\nb\n" and "a\nb" both give two lines, and an empty text gives none. A '\r' stays part of its
// line.
QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the final newline ends the last line, it does not start another
    return lines;
}

// Edit script by longest common subsequence on the part between the common head and tail.
std::vector<Edit> editScript(const QStringList& a, const QStringList& b)
{
    int head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    int tail = 0;
    // The bounds subtract head so that no line is counted in both parts: [x] against [x, x] has
    // head 1 and tail 0, which leaves one added line.
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const int n = a.size() - head - tail;
    const int m = b.size() - head - tail;

    std::vector<Edit> script;
    for (int i = 0; i < head; ++i)
        script.push_back({Op::Same, i, i});
    // The product is taken in 64 bits because two large counts overflow an int. 2000 by 2000 lines
    // is exactly the limit and is still aligned.
    if (static_cast<long long>(n) * m <= 4'000'000) {
        // lcs[i][j] is the length of the longest common subsequence of the middle parts from i and
        // from j on. The extra row and column stay 0 as the base case, so the table is filled from
        // the end backwards.
        std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
        for (int i = n - 1; i >= 0; --i)
            for (int j = m - 1; j >= 0; --j)
                lcs[i][j] = a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        int i = 0, j = 0;
        // Follows the table forwards. [x, y] against [y, z] gives: x removed, since lcs[1][0] = 1
        // beats lcs[0][1] = 0; y the same; z added. The j == m test comes first because column j +
        // 1 does not exist there.
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                script.push_back({Op::Same, head + i++, head + j++});
            } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
                script.push_back({Op::Removed, head + i++, head + j});  // golden lines before actual ones
            } else {
                script.push_back({Op::Added, head + i, head + j++});
            }
        }
    } else {  // too large to align: everything in between differs
        for (int i = 0; i < n; ++i)
            script.push_back({Op::Removed, head + i, head + m});
        for (int j = 0; j < m; ++j)
            script.push_back({Op::Added, head + n, head + j});
    }
    // The tail's indexes differ between the sides by n - m, the lines that the middle gained or
    // lost.
    for (int i = 0; i < tail; ++i)
        script.push_back({Op::Same, head + n + i, head + m + i});
    return script;
}

// Only the exact value "1" switches updating on; "0" or "true" leaves the goldens alone.
bool updating()
{
    const char* value = std::getenv("ZORLA_UPDATE_GOLDENS");
    return value && QByteArray(value) == "1";
}

bool writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Opened without the Text flag, so line ends are written unchanged; matchesGolden reads the
    // same way.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size();
}

}  // namespace

// Skips to the next change, widens it to a hunk, prints it and goes on behind it. Texts that
// differ only in the final newline also give an empty diff, which matchesGolden has to handle.
QString lineDiff(const QString& expected, const QString& actual, int context)
{
    const QStringList a = splitLines(expected);
    const QStringList b = splitLines(actual);
    const std::vector<Edit> script = editScript(a, b);
    const int total = static_cast<int>(script.size());

    QString out;
    int printed = 0;
    int k = 0;
    while (k < total) {
        if (script[k].op == Op::Same) {
            ++k;
            continue;
        }
        // A hunk runs from `context` lines before this change to `context` lines after the last change that
        // follows within 2 * context unchanged lines.
        int last = k;
        // The distance is measured from the latest change found. With context 2, changes at 10 and
        // 15 share a hunk; changes at 10 and 16 do not, and entry 13 between them is not printed.
        for (int t = k + 1; t < total && t - last <= 2 * context + 1; ++t)
            if (script[t].op != Op::Same)
                last = t;
        const int start = std::max(0, k - context);
        const int end = std::min(total, last + context + 1);
        int removed = 0, added = 0;
        for (int t = start; t < end; ++t) {
            // An unchanged line counts on both sides: one replaced line with two context lines on
            // either side gives 5 and 5.
            removed += script[t].op != Op::Added;
            added += script[t].op != Op::Removed;
        }
        out += QStringLiteral("@@ -%1,%2 +%3,%4 @@\n")
                   .arg(script[start].expectedLine + 1)
                   .arg(removed)
                   .arg(script[start].actualLine + 1)
                   .arg(added);
        for (int t = start; t < end; ++t) {
            // Counts the lines of all hunks together, without their headers. The header of a cut
            // hunk still gives its full size.
            if (++printed > MaxDiffLines) {
                out += QStringLiteral("... (diff cut; see the .actual file)\n");
                return out;
            }
            switch (script[t].op) {
            case Op::Same: out += u' ' + a[script[t].expectedLine] + u'\n'; break;
            case Op::Removed: out += u'-' + a[script[t].expectedLine] + u'\n'; break;
            case Op::Added: out += u'+' + b[script[t].actualLine] + u'\n'; break;
            }
        }
        // The entries skipped here after the last change are unchanged context, so no change is
        // lost.
        k = end;
    }
    return out;
}

::testing::AssertionResult matchesGolden(const QString& actual, const QString& goldenPath)
{
    const QString actualPath = goldenPath + QStringLiteral(".actual");
    if (updating()) {
        if (!writeFile(goldenPath, actual))
            return ::testing::AssertionFailure() << "cannot write golden " << goldenPath.toStdString();
        QFile::remove(actualPath);
        return ::testing::AssertionSuccess() << "golden rewritten: " << goldenPath.toStdString();
    }

    QFile file(goldenPath);
    // Kept apart from the text because a golden that cannot be opened reads as empty, and an empty
    // actual text would otherwise match it.
    const bool exists = file.open(QIODevice::ReadOnly);
    const QString expected = exists ? QString::fromUtf8(file.readAll()) : QString();
    if (exists && expected == actual) {
        QFile::remove(actualPath);
        return ::testing::AssertionSuccess();
    }

    // Saved before the message is built, so that the hint to accept the output appears only if
    // there is a file to look at.
    const bool written = writeFile(actualPath, actual);
    auto failure = ::testing::AssertionFailure();
    if (!exists)
        failure << "golden " << goldenPath.toStdString() << " does not exist";
    else
        failure << "output differs from golden " << goldenPath.toStdString();
    if (written)
        failure << " (actual output written to " << actualPath.toStdString()
                << "; to accept it, rerun with ZORLA_UPDATE_GOLDENS=1)";
    else
        failure << " (and " << actualPath.toStdString() << " could not be written)";
    if (exists) {
        // "a" and "a\n" split into the same lines, so the diff can be empty although the
        // comparison failed.
        QString diff = lineDiff(expected, actual);
        if (diff.isEmpty())  // same lines, different line ends
            diff = QStringLiteral("(the texts differ only in their final newline or line ends)\n");
        failure << "\n--- golden\n+++ actual\n" << diff.toStdString();
    }
    return failure;
}

::testing::AssertionResult matchesGolden(const textprint::TextPagePrinter& printer, const QString& goldenPath,
                                         const QStringList& joins)
{
    const PaperCheck paper = checkPaper(printer, joins);
    QString copy = textprint::renderGrid(printer);
    // The run-ons become part of the compared text, so a new or vanished one also shows up as a
    // golden mismatch.
    if (!paper.runOns.isEmpty())
        copy += QStringLiteral("=== past the form's lines and columns ===\n") + paper.runOns.join(u'\n') + u'\n';
    // Runs even when the paper has problems, so that one failure reports both. In update mode the
    // golden is therefore rewritten although the assertion may still fail.
    auto result = matchesGolden(copy, goldenPath);
    if (paper.problems.isEmpty())
        return result;
    auto failure = ::testing::AssertionFailure();
    if (!result)
        failure << result.message() << "\n";
    failure << "the paper of " << goldenPath.toStdString() << " differs from its text copy:\n"
            << paper.problems.join(u'\n').toStdString();
    return failure;
}

}  // namespace zorla::test
