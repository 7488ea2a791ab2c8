#include "platform/qr/QrPainter.h"

#include "platform/Error.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace zorla::qr {

QImage paintSymbol(const QByteArray& bytes)
{
    errno = 0;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) {
        if (errno == ERANGE)
            throw Error(QStringLiteral("O texto de %1 bytes não cabe em um QR Code").arg(bytes.size()));
        throw Error(QStringLiteral("Não foi possível gerar o QR Code (%1)").arg(QString::fromLocal8Bit(strerror(errno))));
    }
    const int n = code->width;
    QImage img(n + 2, n + 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code->data[y * n + x] & 1)
                img.setPixel(x + 1, y + 1, black);
    return img;
}

}  // namespace zorla::qr
