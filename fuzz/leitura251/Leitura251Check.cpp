// The built-in layout of 251 characters read from any bytes (LeituraEmbutidaCheck.h).
#include "LeituraEmbutidaCheck.h"

#include "import/readers/LeituraEmbutida.h"

namespace {

void checkLeitura251(const std::uint8_t* data, std::size_t size)
{
    static const zorla::fuzz::embutida::Layout layout{
        [](const QStringList& linhas) { return std::make_unique<zorla::Leitura251>(linhas); },
        1,
        {QStringLiteral("1 a 251"), QStringLiteral("179 a 203"), QStringLiteral("50 a 57"), QStringLiteral("34 a 45"),
         QStringLiteral("82 a 87"), QStringLiteral("138 a 140"), QStringLiteral("58 a 65"), QStringLiteral("7 a 12"),
         QStringLiteral("4 a 6"), QStringLiteral("88 a 93 e 94 a 99")},
        // a row's content: a field of up to 25 characters, or the two tares joined by "e"
        25};
    zorla::fuzz::embutida::verifica(layout, data, size);
}

}  // namespace

ZORLA_FUZZ_TARGET(leitura251, checkLeitura251)
