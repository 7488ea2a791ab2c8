#pragma once
// TF_Relatorio_Default5: the base of the library's printed listings. An A4 portrait band report with
// the company's logo, a title and a line in the page header, and in the page footer the system's name,
// the moment of printing and the page number over a line. The page header prints on the first page
// too, the footer on the last page too, and the report prints even without rows.
//
// The logo is read from the database (LogotipoEmpresa) once per report, when the report or its page
// header is about to print, whichever comes first; without a logo, or when reading it fails, the
// header simply has no picture.
//
// Positions are in millimetres; the designed sizes of the original were screen pixels at 96 dpi
// (pxToMm).

#include "platform/report/BandReport.h"

namespace zorla {

// A length in screen pixels (96 per inch) as millimetres.
constexpr double pxToMm(double px)
{
    return px * 25.4 / 96.0;
}

class TF_Relatorio_Default5 : public report::BandReport {
public:
    TF_Relatorio_Default5();
    virtual ~TF_Relatorio_Default5() = default;

    // Lays the report out (with the progress indication of a long layout) and shows it in the standard
    // preview: maximized, the whole page in the window, saved as PDF; returns when it is closed.
    void Preview();

    // Turns the page. The footer's moment and page number keep their distance from the right edge and
    // the lines span the band.
    void setOrientation(report::Orientation orientation);

    report::Band* QRBand2;  // page header
    report::Element* QRLabel1;
    report::Element* QRImage1;
    report::Element* QRShape2;
    report::Band* QRBand4;  // page footer
    report::Element* QRLabel4;
    report::Element* QRLabel5;
    report::Element* QRSysData1;
    report::Element* QRLabel6;
    report::Element* QRSysData2;
    report::Element* ShapeRodape;

    void QuickRepBeforePrint();
    void QRBand2BeforePrint(report::Band& band, bool& printBand);

private:
    void CarregaLogotipo();

    int QRImage1Tag = 0;  // 1 once the logo has been loaded
};

}  // namespace zorla
