#pragma once
// The test spreadsheets of tests/support/make_sheets.py, written once per test program into the build tree,
// and the expected grids written beside them.

#include "platform/sheet/Sheet.h"

#include <QString>

namespace zorla::test {

// The folder holding the generated spreadsheets (made on the first call; a failure of the generator throws).
QString sheetsFolder();
// A file of that folder.
QString sheetPath(const QString& name);
// The grid of NAME.expected.tsv in that folder.
sheet::Grid expectedGrid(const QString& name);

}  // namespace zorla::test
