/*
 * Builds the text behind a PIX QR code as a chain of fields, each a two-digit tag, a two-digit
 * length and a value, closed by a checksum. AsString fixes the field order and takes the
 * receiver's part from contaRecebedor, which the static and dynamic classes fill differently. The
 * transaction setters throw on bad input and keep the old value; the length of the other texts is
 * checked only when AsString assembles them.
 */
#include "charges/pix/BrCode.h"

#include "charges/pix/PkPixException.h"
#include "charges/pix/TextoPix.h"

namespace zorla {

namespace {

const QString kGUI = QStringLiteral("br.gov.bcb.pix");

// A positive amount in cents with a point: 10.50.
QString textoValor(Currency valor)
{
    const qint64 centavos = valor.centavos();
    // The cents are padded to two digits, so 5 cents gives 0.05.
    return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

QString campoTexto(const QString& tag, const QString& valor)
{
    // RemoverAcentos runs before CampoEMV, so the length counts the text as written.
    return CampoEMV(tag, RemoverAcentos(valor));
}

}  // namespace

quint16 CRC16CCITT(const QByteArray& dados)
{
    quint16 crc = 0xFFFF;
    for (const char byte : dados) {
        // Each byte enters at the high end and is shifted out top bit first, with no final
        // inversion: "123456789" gives 29B1.
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QString CRC16CCITTHex(const QString& texto)
{
    return QStringLiteral("%1").arg(CRC16CCITT(texto.toUtf8()), 4, 16, QLatin1Char('0')).toUpper();
}

QString CampoEMV(const QString& tag, const QString& valor)
{
    // The length has two digits. Nested fields count too: in field 26 the GUI takes 18 characters,
    // leaving 81 for contaRecebedor, headers included.
    if (valor.size() > 99)
        throw EPkPixException(QStringLiteral("Campo %1 do BR Code com mais de 99 caracteres").arg(tag));
    return tag + QStringLiteral("%1").arg(valor.size(), 2, 10, QLatin1Char('0')) + valor;
}

void TPkPIXQRCode::Clear()
{
    merchantName_.clear();
    merchantCity_.clear();
    postalCode_.clear();
    transactionAmount_ = Currency();
    txId_.clear();
}

bool TPkPIXQRCode::TxIdValido(const QString& value)
{
    // Both forms mean no identifier: AsString writes *** for an empty one.
    if (value.isEmpty() || value == QLatin1String("***"))
        return true;
    if (value.size() > 25)
        return false;
    for (const QChar c : value)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

void TPkPIXQRCode::setTxId(const QString& value)
{
    if (!TxIdValido(value))
        throw EPkPixException(QStringLiteral("TxId inválido para o BR Code: %1").arg(value));
    txId_ = value;
}

void TPkPIXQRCode::setTransactionAmount(Currency value)
{
    // Thirteen characters reach 9999999999.99. Zero passes and makes AsString omit field 54.
    if (value < Currency() || textoValor(value).size() > 13)
        throw EPkPixException(QStringLiteral("Valor inválido para o BR Code: %1").arg(value.toPlainString(2)));
    transactionAmount_ = value;
}

QString TPkPIXQRCode::AsString() const
{
    QString s = CampoEMV(QStringLiteral("00"), QStringLiteral("01"));
    const QString iniciacao = pontoIniciacao();
    if (!iniciacao.isEmpty())
        s += CampoEMV(QStringLiteral("01"), iniciacao);
    s += CampoEMV(QStringLiteral("26"), CampoEMV(QStringLiteral("00"), kGUI) + contaRecebedor());
    s += CampoEMV(QStringLiteral("52"), QStringLiteral("0000"));
    s += CampoEMV(QStringLiteral("53"), QStringLiteral("986"));
    if (transactionAmount_ != Currency())
        s += CampoEMV(QStringLiteral("54"), textoValor(transactionAmount_));
    s += CampoEMV(QStringLiteral("58"), QStringLiteral("BR"));
    s += campoTexto(QStringLiteral("59"), merchantName_);
    s += campoTexto(QStringLiteral("60"), merchantCity_);
    if (!postalCode_.isEmpty())
        s += campoTexto(QStringLiteral("61"), postalCode_);
    s += CampoEMV(QStringLiteral("62"), campoTexto(QStringLiteral("05"), txId_.isEmpty() ? QStringLiteral("***") : txId_));
    // The checksum also covers its own tag and length, so these are appended before it is
    // computed.
    s += QStringLiteral("6304");
    return s + CRC16CCITTHex(s);
}

void TPkPIXQRCodeEstatico::Clear()
{
    TPkPIXQRCode::Clear();
    pixKey_.clear();
    additionalInfo_.clear();
}

QString TPkPIXQRCodeEstatico::contaRecebedor() const
{
    QString s = campoTexto(QStringLiteral("01"), pixKey_);
    // The optional text shares the space of field 26 with the key.
    if (!additionalInfo_.isEmpty())
        s += campoTexto(QStringLiteral("02"), additionalInfo_);
    return s;
}

void TPkPIXQRCodeDinamico::Clear()
{
    TPkPIXQRCode::Clear();
    url_.clear();
}

QString TPkPIXQRCodeDinamico::contaRecebedor() const
{
    return campoTexto(QStringLiteral("25"), url_);
}

}  // namespace zorla
