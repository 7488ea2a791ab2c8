/*
 * Encodes bytes with libqrencode and paints the symbol black on white, one pixel per module. Both
 * entry points encode, then hand the result to paint(), which turns a null symbol into an Error.
 * The compact one uses the lower correction level L and, for bytes without a NUL, mixed modes, to
 * need fewer modules.
 */
#include "platform/qr/QrPainter.h"

#include "platform/Error.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace zorla::qr {

namespace {

using Symbol = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

QImage paint(const Symbol& code, const QByteArray& bytes, int quietZone)
{
    if (!code) {
        if (errno == ERANGE)
            throw Error(QStringLiteral("O texto de %1 bytes não cabe em um QR Code").arg(bytes.size()));
        throw Error(QStringLiteral("Não foi possível gerar o QR Code (%1)").arg(QString::fromLocal8Bit(strerror(errno))));
    }
    const int n = code->width;
    const int q = std::max(0, quietZone);
    // The quiet zone is added on each side: n = 21 and q = 4 give a 29 by 29 image with module (0,
    // 0) at pixel (4, 4).
    QImage img(n + 2 * q, n + 2 * q, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    // The data is one byte per module, row by row; only the lowest bit tells dark from light.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code->data[y * n + x] & 1)
                img.setPixel(x + q, y + q, black);
    return img;
}

}  // namespace

QImage paintSymbol(const QByteArray& bytes, int quietZone)
{
    // paint() reads errno after a null result, so a stale ERANGE must not pass for a text that is
    // too long.
    errno = 0;
    const Symbol code(QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                        QR_ECLEVEL_M),
                      &QRcode_free);
    return paint(code, bytes, quietZone);
}

QImage paintCompactSymbol(const QByteArray& bytes, int quietZone)
{
    errno = 0;
    // The mixed modes take a C string: bytes that hold a NUL go in 8-bit mode alone.
    const Symbol code(bytes.contains('\0')
                          ? QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                              0, QR_ECLEVEL_L)
                          : QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1),
                      &QRcode_free);
    return paint(code, bytes, quietZone);
}

}  // namespace zorla::qr
