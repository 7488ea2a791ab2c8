#pragma once
// PIX BR Codes: the text behind a PIX QR code (and the "copia e cola" a payer pastes), in the central bank's
// BR Code layout of an EMV merchant-presented QR payload.
//
// A payload is a run of fields, each a two-digit tag, a two-digit length and the value; a template field's
// value is itself a run of fields. The fields, in this order:
//   00 "01"                 payload format
//   01 "12"                 point of initiation, dynamic codes only (a code for one payment)
//   26 template             00 "br.gov.bcb.pix", then 01 the PIX key and 02 the additional information when
//                           there is any (static), or 25 the location URL (dynamic)
//   52 "0000"  53 "986"     merchant category, currency (real)
//   54 amount               two decimals with a point ("10.50"), only for an amount other than 0
//   58 "BR"  59 name  60 city  61 postal code (only when given)
//   62 template             05 the transaction id, "***" without one
//   63 CRC                  four upper-case hex digits of the CRC16/CCITT-FALSE of everything before them,
//                           "6304" included
// Every text goes in as plain ASCII (RemoverAcentos), so lengths count characters and bytes alike. A field or
// template longer than 99 characters raises EPkPixException "Campo %s do BR Code com mais de 99 caracteres"
// with its tag; a negative amount or one past 13 characters EPkPixException "Valor inválido para o BR Code:
// %s", a transaction id past the manual's limits "TxId inválido para o BR Code: %s".

#include "charges/pix/Currency.h"

#include <QByteArray>
#include <QString>

namespace zorla {

// CRC16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, no reflection, no final XOR ("123456789" gives 0x29B1).
quint16 CRC16CCITT(const QByteArray& dados);
// The CRC of the text's UTF-8 bytes as four upper-case hex digits.
QString CRC16CCITTHex(const QString& texto);

// One EMV field: tag, the value's length in two digits, value.
QString CampoEMV(const QString& tag, const QString& valor);

// What both codes hold. A new or cleared code holds empty texts and amount 0.
class TPkPIXQRCode {
public:
    virtual ~TPkPIXQRCode() = default;

    virtual void Clear();

    QString MerchantName() const { return merchantName_; }
    void setMerchantName(const QString& value) { merchantName_ = value; }
    QString MerchantCity() const { return merchantCity_; }
    void setMerchantCity(const QString& value) { merchantCity_ = value; }
    QString PostalCode() const { return postalCode_; }
    void setPostalCode(const QString& value) { postalCode_ = value; }
    Currency TransactionAmount() const { return transactionAmount_; }
    // A negative amount, or one whose text passes field 54's 13 characters (10.000.000.000,00 and more),
    // raises; the former one stays.
    void setTransactionAmount(Currency value);
    QString TxId() const { return txId_; }
    // The transaction id of field 62-05: letters and digits of ASCII only, 1 to 25 of them, or "***"; empty
    // stands for "***". Anything else raises "TxId inválido para o BR Code: %s", the former one stays.
    void setTxId(const QString& value);
    static bool TxIdValido(const QString& value);

    QString AsString() const;

protected:
    TPkPIXQRCode() = default;
    virtual QString pontoIniciacao() const = 0;  // the value of field 01, or empty for none
    virtual QString contaRecebedor() const = 0;  // the fields of template 26 after the GUI

private:
    QString merchantName_;
    QString merchantCity_;
    QString postalCode_;
    Currency transactionAmount_;
    QString txId_;
};

// A static code: the receiver's key, any number of payments.
class TPkPIXQRCodeEstatico : public TPkPIXQRCode {
public:
    void Clear() override;

    QString PixKey() const { return pixKey_; }
    void setPixKey(const QString& value) { pixKey_ = value; }
    QString AdditionalInfo() const { return additionalInfo_; }
    void setAdditionalInfo(const QString& value) { additionalInfo_ = value; }

protected:
    QString pontoIniciacao() const override { return {}; }
    QString contaRecebedor() const override;

private:
    QString pixKey_;
    QString additionalInfo_;
};

// A dynamic code: the URL of a payment location at the receiver's PSP (without a scheme, as the PIX API
// gives it), one payment.
class TPkPIXQRCodeDinamico : public TPkPIXQRCode {
public:
    void Clear() override;

    QString URL() const { return url_; }
    void setURL(const QString& value) { url_ = value; }

protected:
    QString pontoIniciacao() const override { return QStringLiteral("12"); }
    QString contaRecebedor() const override;

private:
    QString url_;
};

}  // namespace zorla
