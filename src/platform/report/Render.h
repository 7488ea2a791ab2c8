#pragma once
// Painting a laid-out document: onto any painter, into an image, into a PDF file, onto a printer.
// Millimetres become device units through the device's own resolution, so fonts given in points come
// out at their true size on every device.

#include "platform/report/DisplayList.h"

#include <QImage>
#include <QString>

class QFile;
class QPainter;
class QPrinter;

namespace zorla::report {

// Paints page pageIndex (0-based) with the painter's origin at the sheet's top-left corner. Without
// smoothing, text, lines and scaled images are drawn in whole pixels (no antialiasing): an image to be cut
// to one bit per pixel keeps every thin stroke that way, where smoothed strokes turn into light grey.
void paintPage(QPainter& painter, const Document& doc, int pageIndex, bool smooth = true);

// The page on a white image of dpi dots per inch.
QImage renderPage(const Document& doc, int pageIndex, double dpi, bool smooth = true);

// Writes every page into a PDF of the document's paper and orientation. Raises zorla::Error when the
// file cannot be written. A document without pages gives a PDF with one blank page.
// The path is one the user chose (a save dialog that asked before replacing): the file is created new and
// private, or replaces a regular file of the user's own; a link or another account's file at the name is
// refused and left as it is (platform/files/PrivateFile.h, ReplaceOwn).
void writePdf(const Document& doc, const QString& path, const QString& title = {});
// The same into a file the caller opened for writing (openForWriting); name is the file's name, for the messages
// (a QFile opened on a descriptor knows none).
void writePdf(const Document& doc, QFile& file, const QString& title, const QString& name);

// Prints on the printer, set to the document's paper and orientation: the printer's page range when one
// was chosen (print dialog), every page otherwise. A printer set to print to a PDF file (the dialog's
// "Print to File") gets those pages through writePdf(path) instead, with its rule for the name.
void print(const Document& doc, QPrinter& printer);

// The name itself when such a printer is installed, else the default printer's name ("" when none).
QString printerNameOrDefault(const QString& name);

// Prints on the printer of that name, or on the default printer when there is none by that name.
void printOn(const Document& doc, const QString& printerName, const QString& title = {});

}  // namespace zorla::report
