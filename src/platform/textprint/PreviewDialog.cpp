/*
 * Shows the recorded pages in a window: one sheet widget per page, stacked with one visible at a
 * time, and buttons, keys, page box and zoom list wired to a small set of commands. Page turns go
 * through setPage and zoom changes through applyZoom, which resizes the sheets together; both
 * refresh the status line. The sheets keep no copy of the texts but paint them from the printer
 * through PagePainter. Printing and saving hand that same printer to printOn and writePdf.
 */
#include "platform/textprint/PreviewDialog.h"

#include "platform/PlatformText.h"
#include "platform/textprint/PagePainter.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/PrinterOutput.h"
#include "platform/ui/LibraryApp.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorla::textprint {

namespace {

// Empty room around the sheet, in pixels.
constexpr int kDeadSpace = 30;

// The zoom list: its fixed percentages after the three named choices.
constexpr int kPercentages[] = {10, 25, 50, 75, 100, 150};

// One page as a white widget. It refers to its page by index into the printer's pages and takes
// its size from the sheet in inches, the screen's logical resolution and the scale.
class SheetWidget : public QWidget {
public:
    SheetWidget(const TextPagePrinter& printer, int index, QWidget* parent)
        : QWidget(parent), printer_(printer), index_(index)
    {
        setAccessibleName(QStringLiteral("Página %1").arg(index + 1));
        setScale(1.0);
    }
    // The sheet at this fraction of its real size.
    void setScale(double scale)
    {
        scale_ = scale;
        const QSizeF inches = PagePainter(printer_).pageInches();
        // An 8 inch wide sheet at 96 dpi and scale 0.5 is 384 px wide. The floor of 1 keeps a tiny
        // scale from giving an empty widget.
        setFixedSize(std::max(1, qRound(inches.width() * logicalDpiX() * scale)),
                     std::max(1, qRound(inches.height() * logicalDpiY() * scale)));
        // Setting the same size again causes no repaint, so one is asked for here.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The zoom enters as a resolution, 96 dpi at half size painting as 48, so fonts and cells
        // are worked out for the size shown.
        PagePainter(printer_).paint(painter, index_, logicalDpiX() * scale_);
    }

private:
    const TextPagePrinter& printer_;
    int index_;
    double scale_ = 1.0;
};

QToolButton* toolButton(QToolBar* bar, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click leaves the focus where it is, so pressing a button does not end the editing of a
    // number in the page box.
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

}  // namespace

PreviewDialog::PreviewDialog(const TextPagePrinter& printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    using M = PlatformMsg;
    setObjectName(QStringLiteral("TextPreview"));
    setWindowTitle(platformText(M::PreviewTitle));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    const PagePainter sheet(printer);
    // Logged once on opening, against the sheet's own size and not a printer's paper.
    sheet.reportOffPaper(sheet.pageInches(), QStringLiteral("preview"));

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    closeButton = toolButton(toolBar, "B_Sair", platformText(M::PreviewClose), platformText(M::PreviewCloseHint));
    printButton = toolButton(toolBar, "B_Imprime", platformText(M::PreviewPrint), platformText(M::PreviewPrintHint));
    pdfButton = toolButton(toolBar, "B_SalvarPdf", platformText(M::PreviewSavePdf), platformText(M::PreviewSavePdfHint));
    toolBar->addSeparator();
    firstButton = toolButton(toolBar, "B_Primeira", QStringLiteral("|<"), platformText(M::PreviewFirstPage));
    priorButton = toolButton(toolBar, "B_Anterior", QStringLiteral("<"), platformText(M::PreviewPriorPage));
    nextButton = toolButton(toolBar, "B_Proxima", QStringLiteral(">"), platformText(M::PreviewNextPage));
    lastButton = toolButton(toolBar, "B_Ultima", QStringLiteral(">|"), platformText(M::PreviewLastPage));
    auto* pagingLabel = new QLabel(platformText(M::PreviewPaging), toolBar);
    pagingLabel->setObjectName(QStringLiteral("PageLabel"));
    pagingLabel->setContentsMargins(8, 0, 4, 0);
    toolBar->addWidget(pagingLabel);
    pageBox = new QLineEdit(toolBar);
    pageBox->setObjectName(QStringLiteral("PageBox"));
    pageBox->setToolTip(platformText(M::PreviewGoToPage));
    // 0 passes the validator but is no page; goToTypedPage answers it by showing the current page
    // number again.
    pageBox->setValidator(new QIntValidator(0, 99999, pageBox));
    pageBox->setAlignment(Qt::AlignRight);
    pageBox->setFixedWidth(pageBox->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    toolBar->addWidget(pageBox);
    toolBar->addSeparator();
    auto* zoomLabel = new QLabel(platformText(M::PreviewZoom), toolBar);
    zoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    zoomLabel->setContentsMargins(8, 0, 4, 0);
    toolBar->addWidget(zoomLabel);
    zoomBox = new QComboBox(toolBar);
    zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    zoomBox->setToolTip(platformText(M::PreviewZoom));
    zoomBox->addItem(platformText(M::PreviewPageWidth));
    zoomBox->addItem(platformText(M::PreviewWholePage));
    zoomBox->addItem(platformText(M::PreviewNormalSize));
    // The percentage travels as item data, which the three named entries lack; zoomChosen and
    // setZoomPercent depend on that and on the named entries holding positions 0 to 2.
    for (int p : kPercentages)
        zoomBox->addItem(QStringLiteral("%1%").arg(p), p);
    zoomBox->setCurrentIndex(0);
    zoomBox->setFocusPolicy(Qt::ClickFocus);
    toolBar->addWidget(zoomBox);

    stack_ = new QStackedWidget;
    // Stack and list are filled in page order, so page n sits at index n - 1 in both.
    for (int i = 0; i < printer.pageCount(); ++i) {
        auto* sheet = new SheetWidget(printer, i, stack_);
        stack_->addWidget(sheet);
        pages_.append(sheet);
    }
    // The canvas takes over the stack through its layout, the scroll area takes the canvas, and
    // the dialog's layout takes the scroll area, so the widgets created without a parent are
    // deleted with the dialog.
    auto* canvas = new QWidget;
    auto* around = new QVBoxLayout(canvas);
    around->setContentsMargins(kDeadSpace, kDeadSpace, kDeadSpace, kDeadSpace);
    around->addWidget(stack_, 0, Qt::AlignHCenter | Qt::AlignTop);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("Viewer"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(canvas);
    // The canvas grows with the viewport, which lets its layout centre a small sheet; a larger one
    // brings scroll bars.
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->installEventFilter(this);

    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("Status"));
    statusLabel->setContentsMargins(4, 2, 4, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(scroll_, 1);
    layout->addWidget(statusLabel);

    // Every command runs inside the application object's guard: a failure is shown, the window stays.
    auto on = [this](auto fn) { return [this, fn] { app().guard([&] { fn(); }); }; };
    connect(closeButton, &QToolButton::clicked, this, on([this] { reject(); }));
    connect(printButton, &QToolButton::clicked, this, on([this] { printPages(); }));
    connect(pdfButton, &QToolButton::clicked, this, on([this] { savePdf(); }));
    connect(firstButton, &QToolButton::clicked, this, on([this] { firstPage(); }));
    connect(priorButton, &QToolButton::clicked, this, on([this] { priorPage(); }));
    connect(nextButton, &QToolButton::clicked, this, on([this] { nextPage(); }));
    connect(lastButton, &QToolButton::clicked, this, on([this] { lastPage(); }));
    // Fires on Enter and also when the box loses the focus.
    connect(pageBox, &QLineEdit::editingFinished, this, on([this] { goToTypedPage(); }));
    // activated comes only from the user's choice, so setting the index in setZoomMode or
    // setZoomPercent does not come back here.
    connect(zoomBox, &QComboBox::activated, this, [this](int index) { app().guard([&] { zoomChosen(index); }); });

    // The action must be added to the dialog for its shortcut to work. `on` is captured by
    // reference, which holds because key is called only inside this constructor; the connected
    // handler has its own copy of fn.
    auto key = [this, &on](const char* name, const QList<QKeySequence>& sequences, auto fn) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(sequences);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, on(fn));
        addAction(a);
    };
    key("Imprime1", {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { printPages(); });
    key("PaginaAnterior1", {QKeySequence(Qt::Key_PageUp)}, [this] { priorPage(); });
    key("ProximaPagina1", {QKeySequence(Qt::Key_PageDown)}, [this] { nextPage(); });
    // Home and End take the cursor through the page box's text while it has the focus; with Ctrl they turn to
    // the first and last page from anywhere in the window.
    key("PrimeiraPagina1", {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)}, [this] { firstPage(); });
    key("UltimaPagina1", {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)}, [this] { lastPage(); });
    pageBox->installEventFilter(this);
    // Esc closes: the dialog's own key.

    resize(1000, 750);
    // Both need the sheets, scroll area and status label built above. The zoom is fitted again
    // whenever the viewport changes size.
    setPage(1);
    applyZoom();
}

// The child widgets are deleted after this class's own members, so a late editingFinished would
// run goToTypedPage on members already gone.
PreviewDialog::~PreviewDialog()
{
    // The page box loses the focus as the window goes: no page to go to any more.
    pageBox->disconnect(this);
}

void PreviewDialog::setPage(int n)
{
    // Lets priorPage and nextPage ask for a page too far: on page 3 of 3, next asks for 4 and gets
    // 3. No pages is tested first because clamp needs its lower bound not above its upper one.
    n = pageCount() == 0 ? 0 : std::clamp(n, 1, pageCount());
    page_ = n;
    if (n > 0)
        stack_->setCurrentIndex(n - 1);
    scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->minimum());
    pageBox->setText(n > 0 ? QString::number(n) : QString());
    showStatus();
}

void PreviewDialog::setZoomMode(ZoomMode mode)
{
    zoomMode_ = mode;
    // Percent leaves the list alone and takes up the last percentage set.
    if (mode != ZoomMode::Percent)
        zoomBox->setCurrentIndex(mode == ZoomMode::PageWidth ? 0 : 1);
    applyZoom();
}

void PreviewDialog::setZoomPercent(int percent)
{
    zoomMode_ = ZoomMode::Percent;
    percent_ = std::clamp(percent, 1, 1000);
    // The list shows the choice; "Tamanho Normal" and "100%" are the same zoom.
    const int index = zoomBox->findData(percent_);
    // With "Tamanho Normal" selected, 100 keeps that entry; otherwise 100 selects "100%". A
    // percentage not in the list, such as 60, leaves the current entry.
    if (zoomBox->currentIndex() != 2 || percent_ != 100)
        zoomBox->setCurrentIndex(index >= 0 ? index : zoomBox->currentIndex());
    applyZoom();
}

void PreviewDialog::applyZoom()
{
    const QSizeF inches = PagePainter(printer_).pageInches();
    double scale = percent_ / 100.0;
    if (zoomMode_ != ZoomMode::Percent && inches.width() > 0 && inches.height() > 0) {
        // The room the viewport leaves, less the dead space and a vertical scroll bar's width.
        const QSize room = scroll_->maximumViewportSize();
        // The bar's width is set aside even when no bar shows. Otherwise a bar appearing or going
        // could change the fit, which could bring the bar back. With a 900 px viewport and a 16 px
        // bar, 900 - 60 - 16 = 824 px remain.
        const double width = room.width() - 2.0 * kDeadSpace - scroll_->verticalScrollBar()->sizeHint().width();
        scale = width / (inches.width() * logicalDpiX());
        // The smaller of the two scales wins, so the sheet fits both ways.
        if (zoomMode_ == ZoomMode::WholePage)
            scale = std::min(scale, (room.height() - 2.0 * kDeadSpace) / (inches.height() * logicalDpiY()));
        // In a very small window the room left can be negative; the floor keeps the scale
        // positive.
        scale = std::max(scale, 0.05);
    }
    scale_ = scale;
    for (QWidget* w : pages_)
        static_cast<SheetWidget*>(w)->setScale(scale);
    // The sheets share one size, so the first stands for them all. Fixing the stack to it gives
    // the scroll area its extent.
    if (!pages_.isEmpty())
        stack_->setFixedSize(pages_.constFirst()->size());
    showStatus();
}

void PreviewDialog::showStatus()
{
    statusLabel->setText(page_ > 0 ? platformText(PlatformMsg::PreviewStatus).arg(page_).arg(pageCount())
                                   : QString());
}

void PreviewDialog::zoomChosen(int index)
{
    // Goes by position for the named entries and by item data for the rest: index 5 carries 50.
    if (index == 0)
        setZoomMode(ZoomMode::PageWidth);
    else if (index == 1)
        setZoomMode(ZoomMode::WholePage);
    else if (index == 2)
        setZoomPercent(100);
    else
        setZoomPercent(zoomBox->itemData(index).toInt());
}

void PreviewDialog::goToTypedPage()
{
    bool ok = false;
    // An empty box fails the conversion and is handled like a number out of range.
    const int typed = pageBox->text().toInt(&ok);
    // A number outside the pages leaves the page as it was: the box shows that page again.
    if (ok && typed >= 1 && typed <= pageCount())
        setPage(typed);
    else
        setPage(page_);
}

void PreviewDialog::printPages()
{
    if (pageCount() == 0)
        return;
    QPrinter device(QPrinter::HighResolution);
    device.setDocName(windowTitle());
    // The dialog writes the user's choices into device, which is declared first and so outlives
    // it.
    QPrintDialog dialog(&device, this);
    // Every page goes to the printer: the form is printed whole.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (app().modal().exec(dialog) != QDialog::Accepted)
        return;
    printOn(printer_, device);
}

void PreviewDialog::savePdf()
{
    if (pageCount() == 0)
        return;
    QFileDialog dialog(this, platformText(PlatformMsg::PreviewSaveTitle));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(platformText(PlatformMsg::PreviewPdfFilter));
    // A name typed without an extension gets one: "form" becomes "form.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (app().modal().exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    // Throws when the file cannot be written, so the message below appears only after success;
    // from the button, the guard deals with the error.
    writePdf(printer_, file);
    app().messages().show(ui::MsgKind::Information,
                          platformText(PlatformMsg::PreviewPdfWritten).arg(QDir::toNativeSeparators(file)));
}

bool PreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only the fitted modes depend on the window's size. The event still goes on to the viewport.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && zoomMode_ != ZoomMode::Percent)
        applyZoom();
    // Ctrl+Home and Ctrl+End turn pages also from the page box, which would take them for its cursor.
    if (watched == pageBox && event->type() == QEvent::ShortcutOverride) {
        // A line edit accepts this event for its cursor keys, which would keep the shortcut from
        // firing. Ignoring it and returning true hides it from the box. The keypad modifier is
        // masked out so that the keypad's Home and End count too; without Ctrl the keys stay with
        // the box.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            event->ignore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zorla::textprint
