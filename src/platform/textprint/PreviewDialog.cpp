#include "platform/textprint/PreviewDialog.h"

#include "platform/textprint/PagePainter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorla::textprint {

namespace {

class SheetWidget : public QWidget {
public:
    SheetWidget(const TextPagePrinter& printer, int index, QWidget* parent)
        : QWidget(parent), printer_(printer), index_(index)
    {
        const QSizeF inches = PagePainter(printer).pageInches();
        setFixedSize(qRound(inches.width() * logicalDpiX()), qRound(inches.height() * logicalDpiY()));
        setAccessibleName(QStringLiteral("Página %1").arg(index + 1));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::TextAntialiasing);
        PagePainter(printer_).paint(painter, index_, logicalDpiX());
    }

private:
    const TextPagePrinter& printer_;
    int index_;
};

}  // namespace

PreviewDialog::PreviewDialog(const TextPagePrinter& printer, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visualização da impressão"));

    auto* column = new QWidget;
    auto* sheets = new QVBoxLayout(column);
    sheets->setSpacing(12);
    for (int i = 0; i < printer.pageCount(); ++i) {
        auto* sheet = new SheetWidget(printer, i, column);
        sheets->addWidget(sheet, 0, Qt::AlignHCenter);
        pages_.append(sheet);
    }
    sheets->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setWidget(column);
    scroll->setAlignment(Qt::AlignHCenter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(printer.pageCount() == 1 ? QStringLiteral("1 página")
                                                          : QStringLiteral("%1 páginas").arg(printer.pageCount())));
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    resize(qMin(column->sizeHint().width() + 60, 1200), 800);
}

}  // namespace zorla::textprint
