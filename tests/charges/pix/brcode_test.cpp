// BR Codes: the CRC, the published examples of the central bank's BR Code manual, and every generated code
// walked field by field by the test's own reader.
#include "EmvWalker.h"

#include "charges/pix/BrCode.h"
#include "charges/pix/PkPixException.h"

#include <gtest/gtest.h>

using namespace zorla;

namespace {

const QString kEstaticoManual = QStringLiteral(
    "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR5913Fulano de Tal"
    "6008BRASILIA62070503***63041D3D");
const QString kDinamicoManual = QStringLiteral(
    "00020101021226770014BR.GOV.BCB.PIX2555pix.example.com/qr/93598be0-1bd0-4997-8318-81776a1d8a99"
    "5204000053039865802BR5907EMPRESA6009SAO PAULO62070503***6304EEAB");
const QString kChaveManual = QStringLiteral("123e4567-e12b-12d1-a456-426655440000");
const QString kUrlManual = QStringLiteral("pix.example.com/qr/93598be0-1bd0-4997-8318-81776a1d8a99");

Currency reais(double v)
{
    return Currency::deUnidades(qRound64(v * 10000));
}

QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EPkPixException& e) {
        return e.message();
    }
    return QStringLiteral("(nothing raised)");
}

}  // namespace

TEST(BrCode, CrcMatchesTheCatalogueAndThePublishedCodes)
{
    EXPECT_EQ(CRC16CCITT("123456789"), 0x29B1);
    EXPECT_EQ(CRC16CCITTHex(QStringLiteral("123456789")), QStringLiteral("29B1"));
    EXPECT_EQ(CRC16CCITT(QByteArray()), 0xFFFF);
    const QString publicados[] = {
        kEstaticoManual, kDinamicoManual,
        QStringLiteral("00020126330014BR.GOV.BCB.PIX01115794666323452040000530398654041.005802BR5925CLENILTON CRUZ DE "
                       "ALENCAR6006MANAUS62070503***6304FA88")};
    for (const QString& codigo : publicados) {
        SCOPED_TRACE(qPrintable(codigo));
        EXPECT_EQ(CRC16CCITTHex(codigo.left(codigo.size() - 4)), codigo.right(4));
    }
}

TEST(BrCode, BuildersGiveTheManualsExamples)
{
    TPkPIXQRCodeEstatico estatico;
    estatico.setPixKey(kChaveManual);
    estatico.setMerchantName(QStringLiteral("Fulano de Tal"));
    estatico.setMerchantCity(QStringLiteral("BRASILIA"));
    EXPECT_EQ(estatico.AsString(), kEstaticoManual);

    TPkPIXQRCodeDinamico dinamico;
    dinamico.setURL(kUrlManual);
    dinamico.setMerchantName(QStringLiteral("EMPRESA"));
    dinamico.setMerchantCity(QStringLiteral("SAO PAULO"));
    // The manual's text with the GUI in lower case, and so its own CRC.
    EXPECT_EQ(dinamico.AsString(),
              QStringLiteral("00020101021226770014br.gov.bcb.pix2555pix.example.com/qr/93598be0-1bd0-4997-8318-"
                             "81776a1d8a995204000053039865802BR5907EMPRESA6009SAO PAULO62070503***6304C009"));

    // Clear forgets everything, the amount included.
    estatico.setTransactionAmount(reais(5));
    estatico.setAdditionalInfo(QStringLiteral("x"));
    estatico.setTxId(QStringLiteral("T1"));
    estatico.setPostalCode(QStringLiteral("70000000"));
    estatico.Clear();
    estatico.setPixKey(kChaveManual);
    estatico.setMerchantName(QStringLiteral("Fulano de Tal"));
    estatico.setMerchantCity(QStringLiteral("BRASILIA"));
    EXPECT_EQ(estatico.AsString(), kEstaticoManual);
}

struct CodigoCaso {
    const char* nome;
    bool dinamico;
    const char* chaveOuUrl;
    double valor;
    const char* info;
    const char* txid;
    const char* cep;
    const char* campo54;  // expected amount text, or nullptr for none
};

TEST(BrCode, EveryGeneratedCodeWalksCleanly)
{
    const CodigoCaso casos[] = {
        {"static, plain", false, "fulano@example.com", 0, "", "", "", nullptr},
        {"static, amount", false, "+5567999998888", 10.5, "", "", "", "10.50"},
        {"static, all fields", false, "52998224725", 1234567.89, "Pedido 77", "PED77", "79002000", "1234567.89"},
        {"static, half a cent up", false, "11222333000181", 0.005, "", "", "", "0.01"},
        {"static, four decimals", false, "11222333000181", 99.9949, "", "", "", "99.99"},
        {"static, accented info", false, "123e4567-e12b-12d1-a456-426655440000", 1, "Açougue São João – 10%", "ABC", "",
         "1.00"},
        {"static, longest info", false, "a@b.co", 0, "012345678901234567890123456789012345678901234567890123456789"
                                                     "0123", "", "", nullptr},
        {"dynamic, plain", true, "pix.example.com/qr/abc", 0, "", "", "", nullptr},
        {"dynamic, txid and amount", true, "qrpix.bb.com.br/v2/cobv/12", 0.01, "", "Fatura123", "01310100", "0.01"},
    };
    for (const CodigoCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TPkPIXQRCode> qr;
        if (c.dinamico) {
            auto d = std::make_unique<TPkPIXQRCodeDinamico>();
            d->setURL(QString::fromUtf8(c.chaveOuUrl));
            qr = std::move(d);
        } else {
            auto e = std::make_unique<TPkPIXQRCodeEstatico>();
            e->setPixKey(QString::fromUtf8(c.chaveOuUrl));
            e->setAdditionalInfo(QString::fromUtf8(c.info));
            qr = std::move(e);
        }
        qr->setMerchantName(QStringLiteral("Frigorifico Boa Vista"));
        qr->setMerchantCity(QStringLiteral("Campo Grande"));
        qr->setPostalCode(QString::fromUtf8(c.cep));
        qr->setTransactionAmount(reais(c.valor));
        qr->setTxId(QString::fromUtf8(c.txid));
        const QString codigo = qr->AsString();
        pixtest::Campos campos;
        EXPECT_EQ(pixtest::problemasEMV(codigo, {c.dinamico, c.campo54 != nullptr}, &campos), QStringList()) << qPrintable(codigo);
        if (c.campo54) {
            EXPECT_EQ(campos.valor.value(QStringLiteral("54")), QString::fromUtf8(c.campo54));
        }
        EXPECT_EQ(campos.extra.value(QStringLiteral("05")), *c.txid ? QString::fromUtf8(c.txid) : QStringLiteral("***"));
        EXPECT_EQ(campos.valor.contains(QStringLiteral("61")), *c.cep != 0);
        EXPECT_EQ(campos.conta.value(c.dinamico ? QStringLiteral("25") : QStringLiteral("01")), QString::fromUtf8(c.chaveOuUrl));
        if (!c.dinamico && *c.info == 0) {
            EXPECT_FALSE(campos.conta.contains(QStringLiteral("02")));
        }
    }
}

TEST(BrCode, FreeTextsGoInAsPlainAscii)
{
    TPkPIXQRCodeEstatico qr;
    qr.setPixKey(kChaveManual);
    qr.setMerchantName(QStringLiteral("Açougue Irmãos"));
    qr.setMerchantCity(QStringLiteral("Goiânia"));
    qr.setAdditionalInfo(QStringLiteral("Nota nº 5 – ok"));
    pixtest::Campos campos;
    EXPECT_EQ(pixtest::problemasEMV(qr.AsString(), {false, false}, &campos), QStringList());
    EXPECT_EQ(campos.valor.value(QStringLiteral("59")), QStringLiteral("Acougue Irmaos"));
    EXPECT_EQ(campos.valor.value(QStringLiteral("60")), QStringLiteral("Goiania"));
    EXPECT_EQ(campos.conta.value(QStringLiteral("02")), QStringLiteral("Nota n  5   ok"));
    // The property keeps what was written; only the code is plain.
    EXPECT_EQ(qr.MerchantName(), QStringLiteral("Açougue Irmãos"));
}

TEST(BrCode, RefusesOverlongFieldsAndNegativeAmounts)
{
    TPkPIXQRCodeEstatico qr;
    qr.setPixKey(kChaveManual);
    qr.setMerchantName(QStringLiteral("Fulano"));
    qr.setMerchantCity(QStringLiteral("Recife"));

    // 60 characters of information fit the field but not the template beside the key.
    qr.setAdditionalInfo(QString(60, QLatin1Char('x')));
    EXPECT_EQ(mensagemDe([&] { qr.AsString(); }), QStringLiteral("Campo 26 do BR Code com mais de 99 caracteres"));
    qr.setAdditionalInfo(QString(100, QLatin1Char('x')));
    EXPECT_EQ(mensagemDe([&] { qr.AsString(); }), QStringLiteral("Campo 02 do BR Code com mais de 99 caracteres"));
    qr.setAdditionalInfo(QString());

    // The manual's transaction id: letters and digits, at most 25, or "***"; a refused one leaves the former.
    qr.setTxId(QStringLiteral("Fatura123"));
    for (const QString& txid : {QString(26, QLatin1Char('T')), QStringLiteral("FAT-123"), QStringLiteral("FAT 123"),
                                QStringLiteral("FATURAÇÃO"), QStringLiteral("**"), QStringLiteral("FAT_1"),
                                QStringLiteral("FATURA1\n")}) {
        SCOPED_TRACE(txid.toStdString());
        EXPECT_EQ(mensagemDe([&] { qr.setTxId(txid); }), QStringLiteral("TxId inválido para o BR Code: ") + txid);
        EXPECT_EQ(qr.TxId(), QStringLiteral("Fatura123"));
    }
    for (const QString& txid : {QString(25, QLatin1Char('T')), QStringLiteral("***"), QStringLiteral("a1Z9"), QString()}) {
        SCOPED_TRACE(txid.toStdString());
        EXPECT_NO_THROW(qr.setTxId(txid));
        EXPECT_NO_THROW(qr.AsString());
    }

    TPkPIXQRCodeDinamico dinamico;
    dinamico.setTransactionAmount(reais(3));
    EXPECT_EQ(mensagemDe([&] { dinamico.setTransactionAmount(reais(-10)); }),
              QStringLiteral("Valor inválido para o BR Code: -10.00"));
    EXPECT_EQ(mensagemDe([&] { dinamico.setTransactionAmount(Currency::deUnidades(-1)); }),
              QStringLiteral("Valor inválido para o BR Code: -0.0001"));
    // Field 54 holds 13 characters: 9.999.999.999,99 is the largest amount.
    EXPECT_EQ(mensagemDe([&] { dinamico.setTransactionAmount(reais(10'000'000'000)); }),
              QStringLiteral("Valor inválido para o BR Code: 10000000000.00"));
    EXPECT_EQ(mensagemDe([&] { dinamico.setTransactionAmount(reais(100'000'000'000)); }),
              QStringLiteral("Valor inválido para o BR Code: 100000000000.00"));
    EXPECT_EQ(dinamico.TransactionAmount(), reais(3));
    dinamico.setTransactionAmount(Currency::deCentavos(999'999'999'999));
    dinamico.setURL(QStringLiteral("pix.example.com/qr/v2/1"));
    dinamico.setMerchantName(QStringLiteral("Fulano"));
    dinamico.setMerchantCity(QStringLiteral("Recife"));
    EXPECT_TRUE(dinamico.AsString().contains(QStringLiteral("54139999999999.99")));
}
