#pragma once
// The PIX API's payment-location schemas:
//   TPkPIXLocationCobSolicitada  what a caller asks for when creating a location: {"tipoCob": "cob"}
//   TPkPIXLocationCompleta       the location the server returns:
//     {"id": 7716, "txid": "fe7834b4060c488a9b0f89811be5f5cf", "location": "pix.example.com/qr/v2/827e...",
//      "tipoCob": "cob", "criacao": "2020-03-11T21:19:51.013Z"}
// tipoCob is written "cob" or "cobv", nothing for tcoNenhuma. criacao is read from RFC 3339 with its offset into
// the workstation's local time, kept as a reading (charges/pix/PixJson.h), and written back with the local offset.
// Reading (setAsJSON) follows PixJson.h: a text that is not a JSON object, or a known member of another type
// or form (a tipoCob other than "cob" or "cobv" among them), raises JsonError and leaves the object as it was;
// an empty text (blanks only) leaves it empty. AsJSON writes the members that are set, in the order above
// ("{}" when none is).
// Both take the PSP's IsBacen at creation, as the PSP's schema objects do.

#include "charges/pix/JsonError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zorla {

enum TPkPIXTipoCobranca { tcoNenhuma, tcoCob, tcoCobV };

QString TipoCobrancaParaTexto(TPkPIXTipoCobranca tipo);

class TPkPIXLocationCobSolicitada {
public:
    explicit TPkPIXLocationCobSolicitada(bool isBacen = true) : isBacen_(isBacen) {}

    TPkPIXTipoCobranca tipoCob = tcoNenhuma;

    bool IsBacen() const { return isBacen_; }
    void Clear() { tipoCob = tcoNenhuma; }
    bool IsEmpty() const { return tipoCob == tcoNenhuma; }
    QString AsJSON() const;
    void setAsJSON(const QByteArray& json);

private:
    bool isBacen_;
};

class TPkPIXLocationCompleta {
public:
    explicit TPkPIXLocationCompleta(bool isBacen = true) : isBacen_(isBacen) {}

    qint64 id = 0;
    QString txId;
    QString location;
    TPkPIXTipoCobranca tipoCob = tcoNenhuma;
    QDateTime criacao;  // a local reading; invalid: none

    bool IsBacen() const { return isBacen_; }
    void Clear();
    bool IsEmpty() const;
    QString AsJSON() const;
    void setAsJSON(const QByteArray& json);

private:
    bool isBacen_;
};

}  // namespace zorla
