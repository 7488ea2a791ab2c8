/*
 * Builds the preview window around a page viewer and turns tool bar actions into calls on it. The
 * viewer receives the document, and printing and saving ask it for the document again, since the
 * window keeps no pointer of its own. Status text travels the other way, by signal from the viewer
 * to the label at the bottom. The window and the dialogs it opens all run through the
 * application's modal driver.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/PlatformText.h"
#include "platform/report/Render.h"
#include "platform/ui/LibraryApp.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace zorla::report {

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

}  // namespace

PreviewWindow::PreviewWindow(std::shared_ptr<const Document> doc, Options options, QWidget* parent)
    : QDialog(parent), viewer_(new ReportViewer), status_(new QLabel), options_(std::move(options))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(options_.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    viewer_->setObjectName(QStringLiteral("Viewer"));

    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar"));
    // Makes one tool bar action and returns it, so that the caller can add shortcuts. The slot is
    // captured by value because it outlives the constructor, and it runs inside guard, which is
    // therefore where an Error raised by printing or saving arrives.
    auto add = [&](const char* name, const QString& text, const QString& tip, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, slot] { app().guard([&] { slot(); }); });
        return a;
    };
    add("ZoomFit", QStringLiteral("Página inteira"), QStringLiteral("Ajustar a página à janela"),
        [this] { viewer_->setZoomMode(ReportViewer::ZoomMode::WholePage); });
    add("Zoom100", QStringLiteral("100%"), QStringLiteral("Tamanho real"), [this] { viewer_->setZoomPercent(100); });
    add("ZoomWidth", QStringLiteral("Largura"), QStringLiteral("Largura da página"),
        [this] { viewer_->setZoomMode(ReportViewer::ZoomMode::PageWidth); });
    bar->addSeparator();
    // Home and End, with or without Ctrl, go to the first and last page wherever the focus is in the window.
    add("First", QStringLiteral("|<"), QStringLiteral("Primeira página"), [this] { viewer_->firstPage(); })
        ->setShortcuts({QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)});
    add("Prior", QStringLiteral("<"), QStringLiteral("Página anterior"), [this] { viewer_->priorPage(); });
    add("Next", QStringLiteral(">"), QStringLiteral("Próxima página"), [this] { viewer_->nextPage(); });
    add("Last", QStringLiteral(">|"), QStringLiteral("Última página"), [this] { viewer_->lastPage(); })
        ->setShortcuts({QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)});
    bar->addSeparator();
    add("Print", QStringLiteral("Imprimir"), QStringLiteral("Imprimir o relatório"), [this] { printReport(); });
    add("Save", QStringLiteral("Salvar"), QStringLiteral("Salvar o relatório em arquivo"), [this] { saveReport(); });
    bar->addSeparator();
    add("Close", QStringLiteral("Fechar"), QStringLiteral("Fechar a janela"), [this] { close(); });

    status_->setObjectName(QStringLiteral("Status"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(viewer_, 1);
    layout->addWidget(status_);

    // Connected before the zoom and the document are set, so that a status signalled during those
    // calls reaches the label.
    connect(viewer_, &ReportViewer::statusChanged, status_, &QLabel::setText);
    viewer_->setZoomMode(options_.zoom);
    viewer_->setDocument(std::move(doc));
    // The size used when the window is not opened maximized.
    resize(900, 700);
}

void PreviewWindow::showModal()
{
    if (options_.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    app().modal().exec(*this);
}

void PreviewWindow::printReport()
{
    const Document* doc = viewer_->document();
    // A document without pages is not printed, whereas saveReport does write one, as a PDF with a
    // blank page.
    if (!doc || doc->pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(options_.title);
    // Printer and dialog count pages from 1, the document from 0. For 12 pages the dialog offers 1
    // to 12; choosing 3 to 5 makes print paint the indexes 2 to 4.
    printer.setFromTo(1, doc->pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, doc->pageCount());
    if (app().modal().exec(dialog) != QDialog::Accepted)
        return;
    print(*doc, printer);
}

void PreviewWindow::saveReport()
{
    const Document* doc = viewer_->document();
    if (!doc)
        return;
    QFileDialog dialog(this, QStringLiteral("Salvar"));
    // Set before the other properties, as Qt asks for this option, since it decides which dialog
    // they are applied to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Arquivo PDF (*.pdf)"));
    // A name typed without an extension gets one: "vendas" becomes "vendas.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (app().modal().exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Copied, because selectedFiles returns a temporary list that is gone after this statement.
    const QString file = dialog.selectedFiles().constFirst();
    // Raises an Error when the file can't be written, so the message below appears just after a
    // completed write.
    writePdf(*doc, file, options_.title);
    app().messages().show(ui::MsgKind::Information,
                          platformText(PlatformMsg::PreviewPdfWritten).arg(QDir::toNativeSeparators(file)));
}

}  // namespace zorla::report
