/*
 * Builds a report with a logo and a title above and a footer below, which derived listings extend,
 * turn and preview. The constructor keeps pointers to the elements it adds, and setOrientation and
 * CarregaLogotipo change those elements later. Two before-print hooks lead to CarregaLogotipo,
 * whose tag makes it do nothing once a load has been tried.
 */
#include "framework/U_Relatorio_Default5.h"

#include "framework/U_ZORLA.h"
#include "platform/format/DateFormat.h"
#include "platform/report/LayoutProgress.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/LibraryApp.h"

namespace zorla {

using namespace report;

TF_Relatorio_Default5::TF_Relatorio_Default5()
{
    page = PageSetup::a4(Orientation::Portrait, {6.35, 10.0, 6.35, 10.0});
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    options.printIfEmpty = true;
    title = QStringLiteral("Visualização");
    const double width = bandWidthMm();

    QRBand2 = &addBand(BandKind::PageHeader, QStringLiteral("QRBand2"), 20);
    QRBand2->beforePrint = [this](Band& band, bool& printBand) { QRBand2BeforePrint(band, printBand); };
    QRImage1 = &QRBand2->addImage(QStringLiteral("QRImage1"), {0, 1, 40, 16}, {}, true);
    QRLabel1 = &QRBand2->addLabel(QStringLiteral("QRLabel1"), {0, 6, 0, 0}, QStringLiteral("Título do Relatório"));
    QRLabel1->font = ReportFont{QStringLiteral("Arial"), 14, false};
    QRLabel1->autoSize = true;
    QRLabel1->alignToBand = true;
    QRLabel1->align = Align::Center;
    QRShape2 = &QRBand2->addShape(QStringLiteral("QRShape2"), {0, 18, width, 2}, ShapeKind::HorizontalLine);

    QRBand4 = &addBand(BandKind::PageFooter, QStringLiteral("QRBand4"), 10);
    ShapeRodape = &QRBand4->addShape(QStringLiteral("ShapeRodape"), {0, 0, width, 2}, ShapeKind::HorizontalLine);
    QRLabel4 = &QRBand4->addLabel(QStringLiteral("QRLabel4"), {0, 3, 0, 0}, QStringLiteral(" ZORLA - Sistemas Corporativos"));
    QRLabel4->autoSize = true;
    QRLabel4->alignToBand = true;
    // Placed from the right edge: the caption starts 103 mm from it and the moment 86 mm,
    // distances that setOrientation keeps.
    QRLabel5 = &QRBand4->addLabel(QStringLiteral("QRLabel5"), {width - 103, 3, 0, 0}, QStringLiteral("Emissão:"));
    QRLabel5->autoSize = true;
    QRSysData1 = &QRBand4->addSysData(QStringLiteral("QRSysData1"), {width - 86, 3, 0, 0}, SysKind::DateTime);
    QRSysData1->autoSize = true;
    // The original's DateTimeToStr: the short date and the long time (no time at midnight).
    QRSysData1->format = [](const QVariant& v) { return fmt::formatDateTime(QStringLiteral("c"), v.toDateTime()); };
    QRLabel6 = &QRBand4->addLabel(QStringLiteral("QRLabel6"), {width - 30, 3, 0, 0}, QStringLiteral("Página:"));
    QRLabel6->autoSize = true;
    QRSysData2 = &QRBand4->addSysData(QStringLiteral("QRSysData2"), {0, 3, 14, 0}, SysKind::PageNumber);
    QRSysData2->alignToBand = true;
    QRSysData2->align = Align::Right;

    beforePrint = [this](BandReport&) { QuickRepBeforePrint(); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint()
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint(Band&, bool&)
{
    CarregaLogotipo();
}

void TF_Relatorio_Default5::CarregaLogotipo()
{
    // A disabled image returns before the tag is set, so a logo enabled later can still be loaded.
    if (!QRImage1->enabled || QRImage1Tag != 0)
        return;
    // Set before reading, so a failed or empty read is not tried again at the next page header.
    QRImage1Tag = 1;
    try {
        if (const std::optional<QImage> logo = LogotipoEmpresa())
            QRImage1->image = *logo;
    } catch (...) {
        // No logo is no reason to stop the report: the header prints without a picture.
    }
}

// Adjusts only elements made by the constructor; a derived listing has to move its own. If the
// band grows by 87 mm, QRLabel5 goes from the old width minus 103 to the old width minus 16, which
// is again 103 from the new edge.
void TF_Relatorio_Default5::setOrientation(Orientation orientation)
{
    if (page.orientation == orientation)
        return;
    // The old width has to be read before the page is turned, or the shift would be 0.
    const double before = bandWidthMm();
    page.orientation = orientation;
    const double shift = bandWidthMm() - before;
    for (Element* e : {QRLabel5, QRSysData1, QRLabel6, QRSysData2})
        e->rectMm.translate(shift, 0);
    for (Element* e : {QRShape2, ShapeRodape})
        e->rectMm.setWidth(bandWidthMm());
}

void TF_Relatorio_Default5::Preview()
{
    QWidget* owner = ui::LibraryApp::instance().ownerWindow();
    // The layout is finished before the window exists, and the window then takes over this
    // reference to the document.
    auto doc = std::make_shared<const Document>(LayoutProgress(owner).layout(*this));
    PreviewWindow window(std::move(doc), {true, ReportViewer::ZoomMode::WholePage, title}, owner);
    window.showModal();
}

}  // namespace zorla
