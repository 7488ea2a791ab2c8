#pragma once
// QR symbols drawn into images, through libqrencode.
//
// paintSymbol: the given bytes in 8-bit mode at error-correction level M, in the smallest version that
// holds them. paintCompactSymbol: the same bytes in the smallest symbol libqrencode can make of them, at
// level L with each run of digits or of capitals in its own denser mode (the reader gets the same bytes),
// for an image where the symbol must fit a small box at a whole number of pixels per module.
// The image has one pixel per module and a quiet zone of quietZone modules on every side (one unless asked):
// black modules on white, (modules + 2 x quietZone) pixels square. Stretch it without smoothing to print it
// larger, or hand it to the report as a picture of modules (report::DisplayItem::modules).

#include <QByteArray>
#include <QImage>

namespace zorla::qr {

// Raises zorla::Error when the bytes do not fit the largest symbol (2,331 bytes at level M) or the
// symbol cannot be made.
QImage paintSymbol(const QByteArray& bytes, int quietZone = 1);
// Raises as paintSymbol (past 2,953 bytes at level L).
QImage paintCompactSymbol(const QByteArray& bytes, int quietZone = 1);

}  // namespace zorla::qr
