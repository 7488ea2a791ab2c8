/*
 * Shows a report page by page in a modal window and prints it. Execute stores the report and opens
 * the window; showing it resets Executed and puts the focus in the page box, and it is that focus
 * change which lays the report out and hands the pages to the viewer. From then on the viewer
 * holds the current page: buttons, keys and the page box ask it to move, and its signals bring the
 * page number and status text back. Closing takes the focus out of the page box, so that the next
 * showing goes through the same steps again.
 */
#include "framework/U_Preview.h"

#include "platform/report/LayoutProgress.h"
#include "platform/report/Render.h"
#include "platform/ui/LibraryApp.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorla {

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

// Scroll steps of Page Up and Page Down.
constexpr int kPageSteps = 10;

// An invalid size, such as the {} passed for the page buttons, leaves the button at its natural
// size.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint, QSize size)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (size.isValid())
        b->setFixedSize(size);
    // A click leaves the focus in the page box, so its scrolling keys go on working and its exit
    // handler does not run.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Adding the action to the window itself makes its shortcut work while the popup menu is closed;
// the menu merely lists the same actions.
QAction* menuAction(QWidget* owner, const char* name, const QString& text, const QKeySequence& key)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(a);
    return a;
}

}  // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    const QSize big(87, 50);
    B_Sair = toolButton(this, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), big);
    B_Imprime = toolButton(this, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), big);
    ToolBar1->addWidget(B_Sair);
    ToolBar1->addWidget(B_Imprime);

    PagePanel = new QWidget(this);
    PagePanel->setObjectName(QStringLiteral("PagePanel"));
    auto* pages = new QHBoxLayout(PagePanel);
    SpeedButton3 = toolButton(PagePanel, "SpeedButton3", QStringLiteral("|<"), QStringLiteral("Primeira página"), {});
    SpeedButton4 = toolButton(PagePanel, "SpeedButton4", QStringLiteral("<"), QStringLiteral("Página anterior"), {});
    SpeedButton5 = toolButton(PagePanel, "SpeedButton5", QStringLiteral(">"), QStringLiteral("Próxima página"), {});
    SpeedButton6 = toolButton(PagePanel, "SpeedButton6", QStringLiteral(">|"), QStringLiteral("Última página"), {});
    PageLabel = new QLabel(QStringLiteral("Paginação"), PagePanel);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    NumEdit1 = new TNumEdit(PagePanel);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, PageLabel, NumEdit1})
        pages->addWidget(w);
    ToolBar1->addWidget(PagePanel);

    ZoomPanel = new QWidget(this);
    ZoomPanel->setObjectName(QStringLiteral("ZoomPanel"));
    auto* zoom = new QHBoxLayout(ZoomPanel);
    ZoomLabel = new QLabel(QStringLiteral("Zoom"), ZoomPanel);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    AdrockComboBox1 = new QComboBox(ZoomPanel);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // AdrockComboBox1Change recognises these entries by their text, and FormShow selects the first
    // one by position. A changed wording or order has to be carried over to both.
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    zoom->addWidget(ZoomLabel);
    zoom->addWidget(AdrockComboBox1);
    ToolBar1->addWidget(ZoomPanel);

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->setZoomMode(report::ReportViewer::ZoomMode::PageWidth);
    ppViewer1->setDeadSpace(30);
    // The viewer takes no focus, so the scrolling keys arrive at the page box and NumEdit1KeyDown
    // moves the viewer's scroll bars for it.
    ppViewer1->setFocusPolicy(Qt::NoFocus);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* status = new QHBoxLayout(Panel1);
    status->setContentsMargins(4, 2, 4, 2);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    status->addWidget(L_Status);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = menuAction(this, "Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Irparapgina1 = menuAction(this, "Irparapgina1", QStringLiteral("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = menuAction(this, "Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Sair1 = menuAction(this, "Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    PopupMenu1->addActions({Imprime1, Irparapgina1, Zoom1, Sair1});
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(Panel1);

    // Every handler runs inside the application object's guard.
    auto on = [this](void (TF_Preview::*handler)()) { return [this, handler] { app().guard([&] { (this->*handler)(); }); }; };
    // The wrapper takes no arguments, so it also fits signals that carry some, such as
    // clicked(bool) and activated(int); Qt drops the surplus.
    connect(B_Sair, &QToolButton::clicked, this, on(&TF_Preview::B_SairClick));
    connect(B_Imprime, &QToolButton::clicked, this, on(&TF_Preview::B_ImprimeClick));
    connect(SpeedButton3, &QToolButton::clicked, this, on(&TF_Preview::SpeedButton3Click));
    connect(SpeedButton4, &QToolButton::clicked, this, on(&TF_Preview::SpeedButton4Click));
    connect(SpeedButton5, &QToolButton::clicked, this, on(&TF_Preview::SpeedButton5Click));
    connect(SpeedButton6, &QToolButton::clicked, this, on(&TF_Preview::SpeedButton6Click));
    // The activated signal comes from a user's choice only, so setting the index in FormShow does
    // not run the handler.
    connect(AdrockComboBox1, &QComboBox::activated, this, on(&TF_Preview::AdrockComboBox1Change));
    connect(Imprime1, &QAction::triggered, this, on(&TF_Preview::Imprime1Click));
    connect(Irparapgina1, &QAction::triggered, this, on(&TF_Preview::Irparapgina1Click));
    connect(Zoom1, &QAction::triggered, this, on(&TF_Preview::Zoom1Click));
    connect(Sair1, &QAction::triggered, this, on(&TF_Preview::Sair1Click));
    connect(ppViewer1, &report::ReportViewer::pageChanged, this, on(&TF_Preview::ppViewer1PageChange));
    connect(ppViewer1, &report::ReportViewer::statusChanged, this, on(&TF_Preview::ppViewer1StatusChange));
    // The box's own events already run guarded by the application object's hook.
    NumEdit1->OnEnter = [this] { app().guard([this] { NumEdit1Enter(); }); };
    NumEdit1->OnExit = [this] { app().guard([this] { NumEdit1Exit(); }); };
    NumEdit1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        app().guard([&] { NumEdit1KeyDown(key, shift); });
    };

    // The filter sees the box's events before the box does, which eventFilter relies on for the
    // shortcut keys.
    NumEdit1->installEventFilter(this);
    resize(1000, 750);
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::Execute(report::BandReport& report)
{
    // Only the address is kept: the report must stay alive for as long as the window can lay it
    // out or print it.
    report_ = &report;
    // Pages of an earlier report are dropped at once. Until the new layout is finished the viewer
    // has no document, which is how B_ImprimeClick knows that it must generate one.
    ppViewer1->setDocument(nullptr);
    setWindowState(windowState() | Qt::WindowMaximized);
    app().modal().exec(*this);
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    // The window's menu keys come before the page box's own (Ctrl+Z is no undo there).
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // Escape, the shortcut of Sair1, is not in this list and takes the ordinary way through
        // the box.
        for (QAction* a : {Imprime1, Irparapgina1, Zoom1})
            if (a->shortcut() == pressed) {
                // An override event left unaccepted lets Qt go on and fire the shortcut. Returning
                // true keeps the event from the box, which could otherwise accept it and claim the
                // key as typing.
                event->ignore();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This must come before the focus is set: entering the page box generates the report only
    // while Executed is false.
    app().guard([this] { FormShow(); });
    // The page box is the window's active control.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// The close() calls of this window end here too, because QDialog answers a close event with
// reject(), which calls done. Clearing the focus also runs NumEdit1Exit, so a page number still
// being typed is applied first.
void TF_Preview::done(int result)
{
    // The page box leaves while the window is still shown, so that the next showing enters it anew
    // (and generates the report again) instead of merely getting the window's focus back.
    if (NumEdit1->hasFocus())
        NumEdit1->clearFocus();
    QDialog::done(result);
}

void TF_Preview::FormShow()
{
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::B_SairClick()
{
    close();
}

void TF_Preview::Sair1Click()
{
    close();
}

void TF_Preview::SpeedButton2Click()
{
    close();
}

void TF_Preview::B_ImprimeClick()
{
    if (!report_)
        return;
    // Declared outside the branch below, because doc may point to it until the printing at the
    // end.
    report::Document generated;
    const report::Document* doc = ppViewer1->document();
    if (!doc) {
        // The layout runs before the print dialog opens, since the dialog's page range needs the
        // page count.
        generated = report::LayoutProgress(this).layout(*report_);
        doc = &generated;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report_->title);
    QPrintDialog dialog(&printer, this);
    // With 12 pages the dialog accepts 1 to 12 and starts with that whole range. Without pages
    // there is no range to offer, so the limits are left alone.
    if (doc->pageCount() > 0) {
        dialog.setMinMax(1, doc->pageCount());
        printer.setFromTo(1, doc->pageCount());
    }
    if (app().modal().exec(dialog) != QDialog::Accepted)
        return;
    // The dialog worked on this same printer object, so the user's choices are already in it.
    report::print(*doc, printer);
}

void TF_Preview::Imprime1Click()
{
    B_ImprimeClick();
}

void TF_Preview::SpeedButton1Click()
{
    B_ImprimeClick();
}

// The four page buttons only ask the viewer to move; the number in the page box follows through
// ppViewer1PageChange.
void TF_Preview::SpeedButton3Click()
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click()
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click()
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click()
{
    ppViewer1->lastPage();
}

// Runs at each entry into the page box but generates once per showing, so coming back from the
// zoom list keeps the pages.
void TF_Preview::NumEdit1Enter()
{
    if (Executed || !report_)
        return;
    auto doc = std::make_shared<const report::Document>(report::LayoutProgress(this).layout(*report_));
    ppViewer1->setDocument(std::move(doc));
    // Set last: if the layout raises, the flag stays false and the next entry tries again.
    Executed = true;
}

void TF_Preview::NumEdit1Exit()
{
    // Kept within the pages before it becomes an integer: the box takes any number.
    const double typed = NumEdit1->Value();
    // With 12 pages, 99 becomes 12 and -3 becomes 0. The lower bound is 0 rather than 1 because a
    // viewer without pages would otherwise give std::clamp a lower bound above its upper one,
    // which is undefined.
    ppViewer1->setPage(int(std::lround(std::clamp(typed, 0.0, double(ppViewer1->pageCount())))));
    // A number outside the pages leaves the page as it was: the box shows that page again.
    if (typed != ppViewer1->page())
        NumEdit1->setValue(ppViewer1->page());
}

// Scrolls and turns the viewer's pages from the page box, which keeps the focus meanwhile.
void TF_Preview::NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    // Keys of the numeric keypad carry a modifier of their own; it is masked out so that Ctrl+End
    // and Ctrl+Home work there too. Ctrl together with Shift does not count.
    const bool ctrlAlone = (shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes to the typed page without leaving the box.
        NumEdit1Exit();
        break;
    case Qt::Key_PageUp:
        // Scrolls up within the page first and turns back a page only from its top. With a single
        // step of 20, a press at 150 asks for -50, which the scroll bar holds at its minimum; the
        // next press turns the page. A page that fits the window whole has minimum equal to
        // maximum, so each press turns.
        if (v->value() > v->minimum()) {
            v->setValue(v->value() - kPageSteps * v->singleStep());
        } else {
            const int before = ppViewer1->page();
            ppViewer1->priorPage();
            // The previous page is entered at its bottom, so reading continues upwards. On the
            // first page the number does not change, and the view stays at the top instead of
            // jumping down.
            if (ppViewer1->page() != before)
                v->setValue(v->maximum());
        }
        break;
    case Qt::Key_PageDown:
        if (v->value() < v->maximum()) {
            v->setValue(v->value() + kPageSteps * v->singleStep());
        } else {
            const int before = ppViewer1->page();
            ppViewer1->nextPage();
            // The mirror of Page Up: the next page is entered at its top, and at the last page the
            // view stays at the bottom.
            if (ppViewer1->page() != before)
                v->setValue(v->minimum());
        }
        break;
    case Qt::Key_End:
        // Ctrl+End goes to the last page, End alone to the bottom of the current one; Home works
        // likewise towards the beginning.
        if (ctrlAlone)
            ppViewer1->lastPage();
        else
            v->setValue(v->maximum());
        break;
    case Qt::Key_Home:
        if (ctrlAlone)
            ppViewer1->firstPage();
        else
            v->setValue(v->minimum());
        break;
    // The arrow keys move by one step and stop at the edge of the page; unlike Page Up and Page
    // Down they never turn it.
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        break;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        break;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::AdrockComboBox1Change()
{
    using Mode = report::ReportViewer::ZoomMode;
    // The percentages go through the last branch, which cuts the sign and reads the rest: "75%"
    // gives 75. The named entries must be compared before it, as they hold no number.
    const QString item = AdrockComboBox1->currentText();
    if (item == QStringLiteral("Largura da Página"))
        ppViewer1->setZoomMode(Mode::PageWidth);
    else if (item == QStringLiteral("Página Inteira"))
        ppViewer1->setZoomMode(Mode::WholePage);
    else if (item == QStringLiteral("Tamanho Normal") || item == QStringLiteral("100%"))
        ppViewer1->setZoomPercent(100);
    else if (item.endsWith(u'%'))
        ppViewer1->setZoomPercent(item.chopped(1).toInt());
    // Gives the keys back to the page box, so that the new zoom can be scrolled at once.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::Irparapgina1Click()
{
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::Zoom1Click()
{
    // Moving the focus here leaves the page box, so a number typed there is applied on the way.
    AdrockComboBox1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::ppViewer1PageChange()
{
    // Shows the page the viewer is really on, whichever button, key or typed number led there.
    NumEdit1->setValue(ppViewer1->page());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(ppViewer1->statusText());
}

}  // namespace zorla
