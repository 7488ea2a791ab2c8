// The built-in layout of 376 or 447 characters read from any bytes: the file decoded and split as the
// engine does, then the structure, the contents with lookups answered by a hash of each key (found or not),
// and the item conversions. Exactly one outcome; rows within their columns and the file; the same bytes
// twice, the same outcome.
#include "FuzzCheck.h"
#include "TrechosCheck.h"

#include "import/readers/Leitura447.h"
#include "platform/format/Text.h"

#include <QHash>

#include <cmath>

namespace {

using zorla::fuzz::require;

// Lookups answered from the key itself.
class RespostasDoHash : public zorla::RespostasConsulta {
public:
    std::optional<QString> caixaImportada(const QString& caixa, int) override
    {
        // About one key in three counts as already imported. The answer ignores the second
        // argument, so one box gets the same answer wherever it is asked about.
        if (qHash(caixa) % 3 != 0)
            return std::nullopt;
        return QStringLiteral("ANTERIOR.TXT");
    }
    std::optional<double> produto(const QString& codigo) override
    {
        if (qHash(codigo) % 4 == 0)
            return std::nullopt;
        // A found product never gets 0: 1000 is a multiple of 4, so a remainder of 0 would need a
        // hash already refused above. Hash 2003 passes, since 2003 % 4 is 3, and gives 3.
        return double(qHash(codigo) % 1000);
    }
    bool fornecedorIntegracao(const QString& cnpj) override { return qHash(cnpj) % 2 == 0; }
    bool especieIntegracao(const QString& cnpj, double especie) override
    {
        // True when both hashes are even or both odd, so the answer depends on the pair and not on
        // the CNPJ alone.
        return (qHash(cnpj) ^ qHash(especie)) % 2 == 0;
    }
    bool idadeIntegracao(const QString& cnpj, double idade) override { return (qHash(cnpj) + qHash(idade)) % 2 == 0; }
};

// Characters, a pair counting one (a surrogate that the file itself left alone counts one too).
bool comprimento(const QString& texto, int& n)
{
    n = 0;
    // Each round counts one character and a pair skips its second half: "a", a pair and "b" are
    // four units and give 3.
    for (qsizetype i = 0; i < texto.size(); ++i, ++n)
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
    // The constant result lets the call stand first in a condition, where && guarantees that n is
    // filled before it is tested.
    return true;
}

// What one reading of a file came to, kept so that two readings can be compared. The item count
// stays 0 when the reading ends before the item conversions.
struct Desfecho {
    QStringList linhas;
    QString parada;
    int tipo = 0;  // 0 stored, 1 structure, 2 contents, 3 rows, 4 items
    int itens = 0;
    bool operator==(const Desfecho& o) const
    {
        return linhas == o.linhas && parada == o.parada && tipo == o.tipo && itens == o.itens;
    }
};

// Runs the reader's passes in order and returns at the first one that ends the import: a
// structural stop, a conversion stop in the contents, or rows written. Items are converted only
// for a file that got through with no row at all.
Desfecho le(const QStringList& linhas)
{
    const zorla::Leitura447 leitura(linhas);
    Desfecho d;
    const auto grava = [&](const zorla::Inconsistencia& i) {
        require(i.linha >= 1 && i.linha <= linhas.size(), QStringLiteral("a row's line is within the file"));
        int n = 0;
        // The joined position is 18 characters long, so it is accepted by name instead of by
        // width.
        require(comprimento(i.posicao, n) && (n <= 10 || i.posicao == QStringLiteral("91 a 96 e 97 a 102")),
                QStringLiteral("a row's position fits its column: ") + i.posicao);
        require(comprimento(i.conteudo, n) && n <= 30, QStringLiteral("a row's content fits its column: ") + i.conteudo);
        require(comprimento(i.erro, n) && n <= 500, QStringLiteral("a row's message fits its column"));
        const QStringList partes = i.posicao.split(QLatin1Char(' '));
        require(partes.size() >= 3 && partes[1] == QStringLiteral("a"), QStringLiteral("a position reads 'n a m'"));
        // For a joined position only the first range is checked, here 91 to 96. A part that is no
        // number becomes 0 and fails the test below.
        const int de = partes[0].toInt();
        const int ate = partes[2].toInt();
        require(de >= 1 && de <= ate && ate <= zorla::Leitura447::kMaximo,
                QStringLiteral("a row's position lies within a line: ") + i.posicao);
        // The line number goes first because later checks read it back from the front of the row.
        // The three texts are filled in by a single call, so a "%4" inside the content is not
        // taken for a placeholder.
        d.linhas << QStringLiteral("%1|%2|%3|%4").arg(i.linha).arg(i.posicao, i.conteudo, i.erro);
    };
    // Adding 1 keeps the third size above zero: ten lines give 4, an empty file gives 1.
    for (const qsizetype tamanho : {qsizetype(1), qsizetype(2), 1 + linhas.size() / 3})
        zorla::fuzz::confereTrechos(leitura, linhas, tamanho);
    if (const auto p = leitura.Estrutura(grava)) {
        require(p->tipo == zorla::ParadaLeitura::Tipo::Estrutura, QStringLiteral("pass 2 stops only at the structure"));
        require(!d.linhas.isEmpty() && d.linhas.last().startsWith(QString::number(p->linha) + QStringLiteral("|1 a 206|")),
                QStringLiteral("a structural stop writes its one row last"));
        d.tipo = 1;
        d.parada = p->texto;
        return d;
    }
    const qsizetype daEstrutura = d.linhas.size();  // pass 2's rows (lines too long) come first
    RespostasDoHash respostas;
    zorla::ColetaChaves chaves;
    // The key collector takes the place of the answers and the rows are dropped, or they would
    // appear twice in the outcome. Only the stop is kept: it must match the real run's, so it may
    // not depend on what the lookups answer.
    const auto seco = leitura.Conteudo(chaves, [](const zorla::Inconsistencia&) {});
    const auto p = leitura.Conteudo(respostas, grava);
    require(bool(seco) == bool(p) && (!p || (seco->linha == p->linha && seco->texto == p->texto)),
            QStringLiteral("the dry run names the keys up to the same stop"));
    if (p) {
        require(p->tipo == zorla::ParadaLeitura::Tipo::Conversao, QStringLiteral("pass 3 stops only at a conversion"));
        require(p->texto.contains(QStringLiteral("\rLinha %1, posição ").arg(p->linha)),
                QStringLiteral("a conversion failure says where: ") + p->texto);
        for (qsizetype i = daEstrutura; i < d.linhas.size(); ++i)
            require(d.linhas[i].section(QLatin1Char('|'), 0, 0).toInt() <= p->linha,
                    QStringLiteral("no row of pass 3 after its stop"));
        d.tipo = 2;
        d.parada = p->texto;
        return d;
    }
    // Rows from either pass count here, so a single line that is too long is enough to end the
    // reading.
    if (!d.linhas.isEmpty()) {
        d.tipo = 3;
        return d;
    }
    std::vector<zorla::ItemImportado> itens;
    const auto q = leitura.Itens(itens);
    if (q) {
        require(q->texto.contains(QStringLiteral("\rLinha %1, posição ").arg(q->linha)),
                QStringLiteral("a conversion failure says where: ") + q->texto);
        require(int(itens.size()) == q->linha - 1, QStringLiteral("one item for each line before the stop"));
        d.tipo = 4;
        d.parada = q->texto;
    } else {
        require(itens.size() == size_t(linhas.size()), QStringLiteral("one item per line"));
    }
    // Runs after a stop too, so the items of a partly converted file meet the same rules. Numbers
    // and dates may be absent; only those present are tested.
    for (size_t i = 0; i < itens.size(); ++i) {
        require(itens[i].linha == int(i) + 1, QStringLiteral("items in line order"));
        for (const auto& n : itens[i].numeros)
            require(!n || std::isfinite(*n), QStringLiteral("numbers are finite"));
        for (const auto& data : itens[i].datas)
            require(!data || data->isValid(), QStringLiteral("dates are valid"));
        int n = 0;
        for (const QString& t : itens[i].textos)
            require(comprimento(t, n) && n <= 25, QStringLiteral("an item's text fits its field"));
    }
    d.itens = int(itens.size());
    return d;
}

void checkLeitura447(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList linhas = zorla::SeparaLinhas(zorla::fmt::decodeText(bytes));
    // Each call builds its own reader and its own answers, and the answers follow from the keys,
    // so a difference between the two outcomes comes from the reading itself.
    const Desfecho a = le(linhas);
    const Desfecho b = le(linhas);
    require(a == b, QStringLiteral("the same file twice gives the same outcome"));
}

}  // namespace

ZORLA_FUZZ_TARGET(leitura447, checkLeitura447)
