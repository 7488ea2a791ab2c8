#pragma once
// The PIX request and result records of a boleto title.
//
//   TEmissaoQrCode     what the caller fills to have a title charged by PIX: the switch, the receiver, the
//                      bank's credentials and environment, the payer, the due date and amounts, and the txid and
//                      location an earlier call produced.
//   TQrCodePIX         the QR result a title keeps: location id and URL, the copy-and-paste text, the txid.
//   TPagamentoPix      the payment state of a charge.
//   TConsultaImediata  the answer of an immediate-charge query; it holds its QR values and payment data.
//
// Plain data: every field is read and written directly, and a new record holds zeros, empty texts, no date
// and false. A title holds one TEmissaoQrCode and one TQrCodePIX as members (bkCobranca.h); the PIX routines
// read the first and fill the second. The names are the component's own, spelling included (the three
// "...Modaliade" fields).
//
// This header needs only Qt, the component's value types and the PIX charge schemas (charges/pix/PixCobranca.h),
// which bring the status of a charge, TPkPIXStatusCobranca.

#include "charges/Valores.h"
#include "charges/pix/PixCobranca.h"

#include <QByteArray>
#include <QString>

namespace zorla {

struct TEmissaoQrCode {
    qint32 Gerar = 0;              // 1: the title uses PIX; any other value switches the PIX routines off
    QString ChavePIX;              // the receiver's PIX key
    QString RecebedorNome;         // receiver (merchant) name
    QString RecebedorCEP;          // receiver postal code
    QString RecebedorCidade;       // receiver city
    QString RecebedorUF;           // receiver state, two letters
    qint32 Ambiente = 0;           // 0 test (sandbox), 1 production, 2 pre-production
    qint32 TimeOut = 0;            // request time-out in milliseconds
    double CodigoBanco = 0;        // bank code as a number; 341 selects the one provider
    QString ClientID;              // API client id given by the bank
    QString ClientSecret;          // API client secret given by the bank: never logged or shown
    QString ArqChavePrivada;       // path of the private-key file for the bank's mutual TLS
    QString ArqCertificado;        // path of the client-certificate file
    QString CompradorDocumento;    // payer's CPF or CNPJ, any punctuation (only the digits count)
    QString CompradorNome;         // payer's name
    TDateTime Vencimento = 0;      // due date of a due-date charge
    qint32 DiasPagarAposVenc = 0;  // days the charge stays payable after the due date
    double ValorOriginal = 0;      // amount of the charge in reais
    double ValorAbatimento = 0;    // rebate; no PIX call passes it on
    qint32 MultaModaliade = 0;     // fine mode
    double MultaValorPerc = 0;     // fine amount or percentage
    qint32 JurosModaliade = 0;     // interest mode
    double JurosValorPerc = 0;     // interest amount or percentage
    qint32 DescontoModaliade = 0;  // discount mode
    double DescontoValorPerc = 0;  // discount amount or percentage
    qint32 TempoExpiracao = 0;     // life of an immediate charge in seconds
    bool AlterarValor = false;     // the payer may change the amount of an immediate charge
    QString idLocation;            // id of the charge's location at the bank, decimal text
    QString Location;              // the location's URL as the bank returned it
    QString TXID;                  // txid of the charge made earlier for this title
};

struct TQrCodePIX {
    QString idLocation;
    QString Location;
    QString QrCode;  // the PIX copy-and-paste text (an EMV BR Code) the QR image is drawn from
    QString IdTX;    // the txid

    bool operator==(const TQrCodePIX&) const = default;
};

struct TPagamentoPix {
    QString endToEndId;                      // end-to-end id of the payment
    double Valor = 0;                        // amount paid
    TDateTime DataHora = 0;                  // when it was paid
    TPkPIXStatusCobranca Status = stcNENHUM;
    QByteArray Retorno;                      // the JSON text of the charge read, in UTF-8
};

// The caller that receives one owns it; its parts are members and go with it.
struct TConsultaImediata {
    TQrCodePIX QrCodePIX;          // the title's QR values after the query
    TPagamentoPix DadosPagamento;  // payment data of the charge
    TPkPIXCobCompleta CobCompleta;  // the charge as read
    QString ConsultaJson;          // the txid the location query returned; empty when none was queried
    QString RetornoJson;           // JSON text of the charge read (UTF-8)
};

}  // namespace zorla
