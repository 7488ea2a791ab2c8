// The date reader of the user layouts from any bytes: the first byte chooses a mask, the rest is the
// value. A date it accepts is a valid one, and written back under the mask it reads as the same date; a
// refusal is a ConversionError naming the value.
#include "FuzzCheck.h"

#include "import/readers/ValorCampo.h"
#include "platform/format/ConversionError.h"

namespace {

using zorla::fuzz::require;

const char16_t* const kMascaras[] = {
    u"DD/MM/YYYY", u"DDMMYYYY", u"DD-MM-YYYY", u"YYYYMMDD", u"DD/MM/YY", u"DD/MM/YYYY HH24:MI:SS",
    u"MM/YYYY", u"dd.mm.yyyy", u"FMDD/MM/YYYY", u"YYYY-MM-DD HH:MI", u"DD/MM/YYYY HH24MISS", u"DD MM YYYY",
};

// The date under the mask, every element in full; the time fields at midnight (12 for a 12-hour clock).
QString escreve(const QDate& data, const QString& mascara)
{
    const QString m = mascara.toUpper();
    QString r;
    qsizetype i = 0;
    const auto dois = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    while (i < m.size()) {
        const QStringView resto = QStringView(m).mid(i);
        if (resto.startsWith(u"FM")) {
            i += 2;
        } else if (resto.startsWith(u"DD")) {
            r += dois(data.day());
            i += 2;
        } else if (resto.startsWith(u"MM")) {
            r += dois(data.month());
            i += 2;
        } else if (resto.startsWith(u"MI") || resto.startsWith(u"SS")) {
            r += QStringLiteral("00");
            i += 2;
        } else if (resto.startsWith(u"HH24")) {
            r += QStringLiteral("00");
            i += 4;
        } else if (resto.startsWith(u"HH")) {
            r += QStringLiteral("12");
            i += 2;
        } else if (resto.startsWith(u"YYYY")) {
            r += QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (resto.startsWith(u"YY")) {
            // Two digits read in the current century; any other year in full (the mask ends its year there).
            const int seculo = QDate::currentDate().year() / 100 * 100;
            r += data.year() / 100 * 100 == seculo ? dois(data.year() % 100)
                                                   : QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
            i += 2;
        } else {
            r += m[i];
            ++i;
        }
    }
    return r;
}

void checkDataMascara(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const QString mascara = QString::fromUtf16(kMascaras[data[0] % (sizeof kMascaras / sizeof *kMascaras)]);
    const QString valor = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<QDate> lida = zorla::TentaConverteData(valor, mascara);
    if (!lida) {
        try {
            zorla::ConverteData(valor, mascara);
            require(false, QStringLiteral("refused once, accepted once"));
        } catch (const zorla::fmt::ConversionError& e) {
            require(e.message().contains(mascara), QStringLiteral("the error does not name the mask"));
        }
        return;
    }
    require(lida->isValid() && lida->year() >= 1, QStringLiteral("an invalid date accepted"));
    const QString escrita = escreve(*lida, mascara);
    const std::optional<QDate> relida = zorla::TentaConverteData(escrita, mascara);
    require(relida && *relida == *lida,
            QStringLiteral("'%1' written back as '%2' under '%3' reads otherwise").arg(valor, escrita, mascara));
}

}  // namespace

ZORLA_FUZZ_TARGET(data_mascara, checkDataMascara)
