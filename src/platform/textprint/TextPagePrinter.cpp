#include "platform/textprint/TextPagePrinter.h"

#include "platform/textprint/FontFlags.h"
#include "platform/textprint/Logging.h"

#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <algorithm>

namespace zorla::textprint {

namespace {

void showErrorBox(const QString& message)
{
    ui::LibraryApp::instance().messages().show(ui::MsgKind::Error, message);
}

}  // namespace

TextPagePrinter::TextPagePrinter() : errorBox_(showErrorBox) {}

void TextPagePrinter::open()
{
    pages_.assign(1, Page{});
    open_ = true;
}

void TextPagePrinter::reportNotOpen(const QString& message)
{
    qCDebug(lcTextPrint) << message;
    if (OnError)
        OnError(message);
    else if (errorBox_)
        errorBox_(message);
}

bool TextPagePrinter::ImpF(int line, int column, const QString& text, int flags, const QColor& color)
{
    if (!open_) {
        reportNotOpen(ErrorNotOpenImp);
        return false;
    }
    const int lastColumn = std::min(columns_, MaxPosition);
    if (line < 1 || line > MaxPosition || column < 1 || column > lastColumn) {
        // Refused texts are missing from the document; only the error event hears of them.
        const QString message = ErrorInvalidPosition.arg(line).arg(column);
        qCDebug(lcTextPrint) << message << text;
        if (OnError)
            OnError(message);
        return false;
    }
    if (text.isEmpty())
        return true;
    const int recorded = flags == 0 ? defaultFlags_ : flags;
    pages_.back().records.push_back(
        TextRecord{line, column, text, recorded, pitchOfFlags(recorded).value_or(pitch_), color});
    return true;
}

bool TextPagePrinter::Imp(int line, int column, const QString& text)
{
    return ImpF(line, column, text, defaultFlags_);
}

int TextPagePrinter::NovaPagina()
{
    if (!open_) {
        reportNotOpen(ErrorNotOpenNewPage);
        return -1;
    }
    if (OnBeforeNewPage)
        OnBeforeNewPage(pageCount());
    pages_.emplace_back();
    const int page = pageCount();
    qCDebug(lcTextPrint) << "page" << page;
    if (OnNewPage)
        OnNewPage(page);
    return page;
}

}  // namespace zorla::textprint
