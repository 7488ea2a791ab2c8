// The built-in layout of 218 characters read from any bytes (LeituraEmbutidaCheck.h), with a series and a
// document of the import context.
#include "LeituraEmbutidaCheck.h"

#include "import/readers/LeituraEmbutida.h"

namespace {

void checkLeitura218(const std::uint8_t* data, std::size_t size)
{
    static const zorla::fuzz::embutida::Layout layout{
        [](const QStringList& linhas) { return std::make_unique<zorla::Leitura218>(linhas, 1.0, 4512.0); },
        1,
        {QStringLiteral("1 a 218"), QStringLiteral("5 a 14"), QStringLiteral("173 a 180"), QStringLiteral("48 a 52"),
         QStringLiteral("158 a 162"), QStringLiteral("168 a 172"), QStringLiteral("158 a 162 e 168 a 172"),
         QStringLiteral("181 a 188")},
        10};
    zorla::fuzz::embutida::verifica(layout, data, size);
}

}  // namespace

ZORLA_FUZZ_TARGET(leitura218, checkLeitura218)
