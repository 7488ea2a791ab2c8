// The built-in semicolon layout read from any bytes (LeituraEmbutidaCheck.h), and its field cutter: the
// ten fields of a line joined again by ";" give the line back when it holds exactly nine.
#include "LeituraEmbutidaCheck.h"

#include "import/readers/LeituraEmbutida.h"

namespace {

using zorla::fuzz::require;

void checkLeituraCsv(const std::uint8_t* data, std::size_t size)
{
    static const zorla::fuzz::embutida::Layout layout{
        [](const QStringList& linhas) { return std::make_unique<zorla::LeituraCSV>(linhas); },
        0,
        {QStringLiteral("Padrão"), QStringLiteral("Número Caixa"), QStringLiteral("Cód. Produto"),
         QStringLiteral("Data Produção"), QStringLiteral("Data Validade"), QStringLiteral("Peso Líquido"),
         QStringLiteral("Peso Bruto"), QStringLiteral("Quantidade Peças")},
        -1};
    zorla::fuzz::embutida::verifica(layout, data, size);

    const QString linha = zorla::fmt::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList campos;
    for (int i = 0; i < 10; ++i)
        campos << zorla::RetornaCampoCSV(i, linha);
    require(zorla::RetornaCampoCSV(10, linha) == campos[0] && zorla::RetornaCampoCSV(-1, linha) == campos[0],
            QStringLiteral("an index outside 0 to 9 gives field 1"));
    for (int i = 0; i < 9; ++i)
        require(!campos[i].contains(u';'), QStringLiteral("a field before the tenth holds no \";\""));
    if (linha.count(u';') == 9)
        require(campos.join(u';') == linha, QStringLiteral("nine \";\": the ten fields are the line"));
}

}  // namespace

ZORLA_FUZZ_TARGET(leitura_csv, checkLeituraCsv)
