#pragma once
// Named cells of a printed document: the text a layout wrote at (line, column) of a page, so that a test
// checks a frame field or a marker where the layout's table puts it.
//
//   EXPECT_EQ(textAt(form.RDprint2(), 2, 22, 124), "CONTINUA...");

#include "platform/textprint/TextPagePrinter.h"

#include <QString>

#include <optional>

namespace zorla::test {

// The last text recorded at (line, column) of page `page` (from 1); nothing when none was.
inline std::optional<QString> textAt(const textprint::TextPagePrinter& printer, int page, int line, int column)
{
    const auto& pages = printer.pages();
    if (page < 1 || page > int(pages.size()))
        return std::nullopt;
    std::optional<QString> found;
    for (const auto& r : pages[size_t(page - 1)].records)
        if (r.line == line && r.column == column)
            found = r.text;
    return found;
}

}  // namespace zorla::test
