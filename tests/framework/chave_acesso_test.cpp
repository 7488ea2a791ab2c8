// NF-e access-key check: length, check digit, and the key's parts against the typed invoice data.
#include "framework/U_ZORLA.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace zorla;

namespace {

// Runs ConsisteChaveAcesso on 44-character keys and compares the whole returned text, where an
// empty string means the key was accepted. The tests follow the order in which the check stops:
// wrong length first, then the check digit, then an empty CNPJ, and only after that the key's
// parts against the typed values. Mismatches come back as one line each between kFrame and kClose,
// while the two early failures return their own message without that frame.
const QString kFrame = QString::fromUtf8("Divergencia entre Chave de Acesso e Informação Digitada na Nota: \n");
const QString kClose = QString::fromUtf8("Por Favor Corrija a Informação e Tente Novamente!");

// UF 35, April/May 2024 (yy 24, mm 05), CNPJ 12345678000195, model 55, number 1234; check digits worked
// out by hand from the published rule.
const QString kSerie001 = "35240512345678000195550010000012341000000010";
// The check digit covers the series too, so changing 001 to 890 changes it: the modulo 11 weighted
// sum goes from 507 (remainder 1, digit 0) to 596 (remainder 2, digit 9).
const QString kSerie890 = "35240512345678000195558900000012341000000019";

QString check(const QString& chave, int uf, const QString& cnpj, QDate data, int modelo, int serie, int numero,
              const QString& cnpj2 = {})
{
    return ConsisteChaveAcesso(chave, uf, cnpj, data, modelo, serie, numero, cnpj2);
}

}  // namespace

TEST(ChaveAcesso, PublishedKeysAreValid)
{
    // With the CNPJ left empty the typed parts are not compared, so today's date and the zeros
    // cannot cause a mismatch here.
    for (const char* k : {"52060433009911002506550120000007800267301615", "33150308370779000149550010001100931002410775",
                          "13181017921427000125650010000000309887251170", "43171207364617000135550000000120141000120146"}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(check(k, 0, "", QDate::currentDate(), 55, 0, 0), "");
    }
    // The manual's example with every part typed as the key holds it.
    EXPECT_EQ(check("52060433009911002506550120000007800267301615", 52, "33009911002506", QDate(2006, 4, 1), 55, 12,
                    780, "33009911002506"),
              "");
}

TEST(ChaveAcesso, LengthAndCheckDigitStopTheCheck)
{
    // The first 43 characters of a valid key whose check digit is 5. Used alone it is one short,
    // and with "55" added it is one too long at 45.
    const QString semDigito = "5206043300991100250655012000000780026730161";
    EXPECT_EQ(check(semDigito, 1, "1", QDate(2000, 1, 1), 1, 1, 1, "1"),
              QString::fromUtf8("Chave de Acesso deve possuir 44 dígitos\n"));
    EXPECT_EQ(check(semDigito + "55", 0, "", QDate(), 0, 0, 0), QString::fromUtf8("Chave de Acesso deve possuir 44 dígitos\n"));
    EXPECT_EQ(check("", 0, "", QDate(), 0, 0, 0), QString::fromUtf8("Chave de Acesso deve possuir 44 dígitos\n"));
    // A wrong check digit: nothing else is compared, whatever the typed data.
    for (const char* last : {"0", "4", "6", "9", "X"}) {
        SCOPED_TRACE(last);
        EXPECT_EQ(check(semDigito + last, 1, "1", QDate(2000, 1, 1), 1, 1, 1, "1"),
                  QString::fromUtf8("Chave de Acesso Inválida!\n"));
    }
    // One changed digit in the body is caught too.
    QString trocada = "52060433009911002506550120000007800267301615";
    // Index 10 falls in the CNPJ part and held a 9; the final 5 no longer fits the changed body.
    trocada[10] = QLatin1Char('8');
    EXPECT_EQ(check(trocada, 0, "", QDate(), 0, 0, 0), QString::fromUtf8("Chave de Acesso Inválida!\n"));
}

TEST(ChaveAcesso, EmptyCnpjChecksOnlyLengthAndDigit)
{
    // Every typed part differs from the key, and a second CNPJ is given, yet the result is empty:
    // the first CNPJ alone decides whether the parts are compared.
    EXPECT_EQ(check(kSerie001, 99, "", QDate(1999, 12, 31), 1, 2, 3, "00000000000000"), "");
}

TEST(ChaveAcesso, EveryMismatchInItsOrder)
{
    // The month is reported before the year although the key stores them as 2405, year first. Both
    // CNPJs must differ from the key for the CNPJ line to appear.
    const QString r = check(kSerie001, 41, "11111111000111", QDate(2023, 6, 15), 65, 2, 99, "22222222000122");
    EXPECT_EQ(r, kFrame
                     + QString::fromUtf8("   Estado inválido\n"
                                         "   Mês Inválido\n"
                                         "   Ano Inválido\n"
                                         "   CNPJ/CPF inválido\n"
                                         "   Modelo inválido\n"
                                         "   Série inválida\n"
                                         "   Número inválido\n")
                     + kClose);

    // Each part on its own.
    struct Case {
        int uf;
        QDate data;
        int modelo, serie, numero;
        const char* mensagem;
    } cases[] = {
        {36, QDate(2024, 5, 2), 55, 1, 1234, "   Estado inválido\n"},
        {35, QDate(2024, 4, 2), 55, 1, 1234, "   Mês Inválido\n"},
        {35, QDate(2025, 5, 2), 55, 1, 1234, "   Ano Inválido\n"},
        {35, QDate(1924, 5, 2), 55, 1, 1234, ""},  // two-digit year
        {35, QDate(2024, 5, 2), 65, 1, 1234, "   Modelo inválido\n"},
        {35, QDate(2024, 5, 2), 55, 2, 1234, "   Série inválida\n"},
        {35, QDate(2024, 5, 2), 55, 1, 1235, "   Número inválido\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mensagem);
        const QString got = check(kSerie001, c.uf, "12345678000195", c.data, c.modelo, c.serie, c.numero);
        // An empty mensagem stands for a match, where the result has no frame at all.
        const QString want = *c.mensagem ? kFrame + QString::fromUtf8(c.mensagem) + kClose : QString();
        EXPECT_EQ(got, want);
    }
}

TEST(ChaveAcesso, CnpjMismatchCountsOnlyAgainstBothNumbersOutsideSeries890To899)
{
    const QDate data(2024, 5, 10);
    const QString cnpjMsg = kFrame + QString::fromUtf8("   CNPJ/CPF inválido\n") + kClose;
    EXPECT_EQ(check(kSerie001, 35, "12345678000195", data, 55, 1, 1234, "99999999000199"), "");
    EXPECT_EQ(check(kSerie001, 35, "99999999000199", data, 55, 1, 1234, "12345678000195"), "");  // second CNPJ matches
    EXPECT_EQ(check(kSerie001, 35, "99999999000199", data, 55, 1, 1234, ""), "");  // no second CNPJ: not counted
    EXPECT_EQ(check(kSerie001, 35, "99999999000199", data, 55, 1, 1234, "88888888000188"), cnpjMsg);
    // Series 890-899 (invoices issued by the tax office on the sender's behalf): never counted.
    EXPECT_EQ(check(kSerie890, 35, "99999999000199", data, 55, 890, 1234, "88888888000188"), "");
}

TEST(ChaveAcesso, TypedCnpjIsZeroFilledBeforeComparing)
{
    // CNPJ part 00000000001959; the check digit worked out by hand.
    const QString key = "35240500000000001959550010000012341000000015";
    // "1959" is filled on the left to the 14 digits 00000000001959. The second CNPJ matches
    // nothing, so only the filled first one can make this pass; "19590" becomes 00000000019590 and
    // fails.
    EXPECT_EQ(check(key, 35, "1959", QDate(2024, 5, 1), 55, 1, 1234, "77777777000177"), "");
    EXPECT_EQ(check(key, 35, "19590", QDate(2024, 5, 1), 55, 1, 1234, "77777777000177"),
              kFrame + QString::fromUtf8("   CNPJ/CPF inválido\n") + kClose);
}

TEST(ChaveAcesso, NonDigitInTheBodyRaisesTheConversionError)
{
    QString key = kSerie001;
    // Index 30 is inside the invoice number. The error names just 'x', not the whole number, and
    // comes even with an empty CNPJ because the check digit is worked out before that exit.
    key[30] = QLatin1Char('x');
    EXPECT_THROW(check(key, 35, "", QDate(), 55, 1, 1234), zorla::Error);
    try {
        check(key, 35, "", QDate(), 55, 1, 1234);
    } catch (const zorla::Error& e) {
        EXPECT_EQ(e.message(), "'x' não é um número inteiro válido");
    }
}
