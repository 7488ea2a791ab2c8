#pragma once
// Golden files: the expected output of a print layout (or any text) kept beside its test and compared
// exactly.
//
//   EXPECT_TRUE(zorla::test::matchesGolden(form.RDprint1(), "goldens/muriva_certificate.txt"));
//
// - A relative path is taken from the working directory, which for a test program is its source folder.
// - On a mismatch, or when the golden does not exist, the actual text is written beside the golden as
//   <golden>.actual and the assertion fails with a line diff (golden "-", actual "+"). A match removes a
//   stale .actual.
// - With ZORLA_UPDATE_GOLDENS=1 in the environment the golden is (re)written from the actual text and the
//   assertion passes. Review the change in git before committing it.

#include "platform/textprint/TextPagePrinter.h"

#include <gtest/gtest.h>

#include <QString>

namespace zorla::test {

::testing::AssertionResult matchesGolden(const QString& actual, const QString& goldenPath);

// The printer's pages as textprint::renderGrid draws them, followed by the texts that lie past the form's
// lines and columns (the run-ons the paper holds, listed so that the golden documents them). The pages are
// also written to PDF and read back (checkPaper, with the pairs of texts the test lets join): a problem on paper
// fails the assertion, whatever the text.
::testing::AssertionResult matchesGolden(const textprint::TextPagePrinter& printer, const QString& goldenPath,
                                         const QStringList& joins = {});

// The lines that differ, with `context` unchanged lines around each change, under "@@ -a,n +b,m @@" headers
// counted in lines from 1. Empty when the texts are equal.
QString lineDiff(const QString& expected, const QString& actual, int context = 2);

}  // namespace zorla::test
