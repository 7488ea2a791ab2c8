#pragma once
// QR symbols drawn into images, through libqrencode.
//
// The symbol holds the given bytes in 8-bit mode at error-correction level M, in the smallest version
// that holds them. The image has one pixel per module and a quiet zone of one module on every side:
// black modules on white, (modules + 2) pixels square. Stretch it without smoothing to print it larger.

#include <QByteArray>
#include <QImage>

namespace zorla::qr {

// Raises zorla::Error when the bytes do not fit the largest symbol (2,331 bytes at level M) or the
// symbol cannot be made.
QImage paintSymbol(const QByteArray& bytes);

}  // namespace zorla::qr
