#pragma once
// The checks shared by the fuzz targets of the built-in layouts of 218 and 251 characters and of the
// semicolon layout: the file decoded and split as the engine does, then the structure, the contents with
// lookups answered by a hash of each key (found or not), and the item conversions. Exactly one outcome;
// rows on lines of the file, at positions the layout names, within their columns; the dry run of the keys
// stops where the real run does; one item per line, in order, with finite numbers and valid dates; the same
// bytes twice, the same outcome.
#include "FuzzCheck.h"
#include "TrechosCheck.h"

#include "import/readers/LayoutLeitura.h"
#include "platform/format/Text.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <memory>

namespace zorla::fuzz::embutida {

// Lookups answered from the key itself.
class RespostasDoHash : public RespostasConsulta {
public:
    std::optional<QString> caixaImportada(const QString& caixa, int) override
    {
        if (qHash(caixa) % 3 != 0)
            return std::nullopt;
        return QStringLiteral("ANTERIOR.TXT");
    }
    std::optional<double> produto(const QString& codigo) override
    {
        if (qHash(codigo) % 4 == 0)
            return std::nullopt;
        return double(qHash(codigo) % 1000);
    }
    bool fornecedorIntegracao(const QString&) override { return true; }
    bool especieIntegracao(const QString&, double) override { return true; }
    bool idadeIntegracao(const QString&, double) override { return true; }
};

// Characters, a pair counting one.
inline int comprimento(const QString& texto)
{
    int n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i, ++n)
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
    return n;
}

struct Layout {
    std::function<std::unique_ptr<LayoutLeitura>(const QStringList&)> cria;
    int primeiraLinha;  // of the rows and the messages: 1 in the fixed-width layouts, 0 in the semicolon one
    QStringList posicoes;                             // every position text a row may carry
    int conteudoMaximo;                               // the longest field a row may carry; -1: any (delimited)
};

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

inline Desfecho le(const Layout& layout, const QStringList& linhas)
{
    const std::unique_ptr<LayoutLeitura> leitura = layout.cria(linhas);
    for (const qsizetype tamanho : {qsizetype(1), qsizetype(2), 1 + linhas.size() / 3})
        confereTrechos(*leitura, linhas, tamanho);
    const int primeira = layout.primeiraLinha;
    require(leitura->PrimeiraLinha() == primeira, QStringLiteral("the layout numbers its rows as its table says"));
    const int ultima = primeira + int(linhas.size()) - 1;
    Desfecho d;
    const auto grava = [&](const Inconsistencia& i) {
        require(i.linha >= primeira && i.linha <= ultima, QStringLiteral("a row's line is within the file"));
        require(layout.posicoes.contains(i.posicao), QStringLiteral("a row's position is the layout's: ") + i.posicao);
        require(layout.conteudoMaximo < 0 || comprimento(i.conteudo) <= layout.conteudoMaximo,
                QStringLiteral("a row's content fits its field: ") + i.conteudo);
        require(layout.conteudoMaximo < 0 || comprimento(i.erro) <= 500,
                QStringLiteral("a row's message fits its column"));
        d.linhas << QStringLiteral("%1|%2|%3|%4").arg(i.linha).arg(i.posicao, i.conteudo, i.erro);
    };
    if (const auto p = leitura->Estrutura(grava, {})) {
        require(p->tipo == ParadaLeitura::Tipo::Estrutura, QStringLiteral("pass 2 stops only at the structure"));
        require(d.linhas.size() == 1 && d.linhas.last().startsWith(QString::number(p->linha) + u'|'),
                QStringLiteral("a structural stop writes its one row"));
        d.tipo = 1;
        d.parada = p->texto;
        return d;
    }
    require(d.linhas.isEmpty(), QStringLiteral("pass 2 writes rows only with its stop"));
    RespostasDoHash respostas;
    ColetaChaves chaves;
    const auto seco = leitura->Conteudo(chaves, [](const Inconsistencia&) {}, {});
    const auto p = leitura->Conteudo(respostas, grava, {});
    require(bool(seco) == bool(p) && (!p || (seco->linha == p->linha && seco->texto == p->texto)),
            QStringLiteral("the dry run names the keys up to the same stop"));
    if (p) {
        require(p->tipo == ParadaLeitura::Tipo::Conversao, QStringLiteral("pass 3 stops only at a conversion"));
        // The line as the layout's rows number it, in the box as in the list.
        require(p->texto.contains(QStringLiteral("\rLinha %1, posição ").arg(p->linha)),
                QStringLiteral("a conversion failure says where: ") + p->texto);
        for (const QString& l : d.linhas)
            require(l.section(u'|', 0, 0).toInt() <= p->linha, QStringLiteral("no row of pass 3 after its stop"));
        d.tipo = 2;
        d.parada = p->texto;
        return d;
    }
    if (!d.linhas.isEmpty()) {
        d.tipo = 3;
        return d;
    }
    std::vector<ItemImportado> itens;
    const auto q = leitura->Itens(itens, 0, -1);
    if (q) {
        require(q->texto.contains(QStringLiteral("\rLinha %1, posição ").arg(q->linha)),
                QStringLiteral("a conversion failure says where: ") + q->texto);
        require(int(itens.size()) == q->linha - primeira, QStringLiteral("one item for each line before the stop"));
        d.tipo = 4;
        d.parada = q->texto;
    } else {
        require(itens.size() == size_t(linhas.size()), QStringLiteral("one item per line"));
    }
    for (size_t i = 0; i < itens.size(); ++i) {
        require(itens[i].linha == int(i) + primeira, QStringLiteral("items in line order"));
        require(itens[i].codigoProduto == itens[i].texto(ColunaTexto::CODIGO_PRODUTO_ARQUIVO),
                QStringLiteral("the product looked up is the one stored"));
        for (const auto& n : itens[i].numeros)
            require(!n || std::isfinite(*n), QStringLiteral("numbers are finite"));
        for (const auto& data : itens[i].datas)
            require(!data || data->isValid(), QStringLiteral("dates are valid"));
        require(layout.conteudoMaximo >= 0 || !itens[i].texto(ColunaTexto::NUMERO_CAIXA).contains(u';'),
                QStringLiteral("no box of a delimited line holds its delimiter"));
        require(layout.conteudoMaximo >= 0 || !itens[i].texto(ColunaTexto::NUMERO_CAIXA).isEmpty(),
                QStringLiteral("no empty box is stored"));
    }
    d.itens = int(itens.size());
    return d;
}

inline void verifica(const Layout& layout, const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList linhas = SeparaLinhas(fmt::decodeText(bytes));
    const Desfecho a = le(layout, linhas);
    const Desfecho b = le(layout, linhas);
    require(a == b, QStringLiteral("the same file twice gives the same outcome"));
}

}  // namespace zorla::fuzz::embutida
