#pragma once
// A window that shows the recorded pages one below the other, each a white sheet the size of the form, for
// the host to look at before it prints.

#include "platform/textprint/TextPagePrinter.h"

#include <QDialog>

namespace zorla::textprint {

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // The printer must outlive the dialog; its pages are read when painted.
    explicit PreviewDialog(const TextPagePrinter& printer, QWidget* parent = nullptr);

    // The sheets, in page order.
    QList<QWidget*> pageWidgets() const { return pages_; }

private:
    QList<QWidget*> pages_;
};

}  // namespace zorla::textprint
