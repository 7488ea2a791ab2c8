#pragma once
// TPkPIXProblema: what a PIX server says about a request it refused, its problem object (RFC 7807 with the
// PIX API's list of violations):
//   {"type": "https://pix.bcb.gov.br/api/v2/error/CobOperacaoInvalida", "title": "Cobrança inválida.",
//    "status": 400, "detail": "...", "correlationId": "...",
//    "violacoes": [{"razao": "...", "propriedade": "cob.valor.original", "valor": "..."}]}
// Reading (setAsJSON) follows charges/pix/PixJson.h: it raises JsonError and then leaves the object as it
// was. AsJSON writes the members that are set, in the order above. RetryAfter is no member of the JSON: the
// PSP takes it from the answer's header (TPixCDPSP::TratarRetornoComErro).

#include "charges/pix/JsonError.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zorla {

struct TPkPIXViolacao {
    QString razao;
    QString propriedade;
    QString valor;

    bool operator==(const TPkPIXViolacao&) const = default;
};

class TPkPIXProblema {
public:
    QString type;
    QString title;
    int status = 0;
    QString detail;
    QString correlationId;
    QList<TPkPIXViolacao> violacoes;
    // The answer's Retry-After in seconds (a date counted from now, 0 when past), at most a day (a longer wait
    // reads as a day), -1 when it gave none.
    qint64 RetryAfter = -1;
    // detail holds the answer's body as it came (TPixCDPSP::CompletarProblema, for an answer without a
    // problem's detail): kept for the caller, never put into a message or a log line.
    bool DetalheEhCorpo = false;

    void Clear() { *this = TPkPIXProblema(); }
    bool IsEmpty() const;

    QString AsJSON() const;
    void setAsJSON(const QByteArray& json);
};

}  // namespace zorla
