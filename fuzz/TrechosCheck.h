#pragma once
// Shared by the fuzz targets of the built-in layouts: the structure pass and the dry run of the contents run
// over stretches of lines (LayoutLeitura::EstruturaTrecho, ConteudoTrecho) and taken in line order, up to the
// first stop, give the rows, the stop and the keys (each once, where first needed) of the whole passes.
#include "FuzzCheck.h"

#include "import/readers/LayoutLeitura.h"

#include <QSet>

namespace zorla::fuzz {

inline QString textoDe(const Inconsistencia& i)
{
    return QStringLiteral("%1|%2|%3|%4").arg(i.linha).arg(i.posicao, i.conteudo, i.erro);
}

inline QString textoDe(const std::optional<ParadaLeitura>& p)
{
    return p ? QStringLiteral("%1|%2").arg(p->linha).arg(p->texto) : QString();
}

// Each kind of key in its own list, each key once, in the order first met.
struct ChavesEmOrdem {
    QStringList caixas, codigos, cnpjs, especies, idades;
    QSet<QString> vistas;
    void junta(const QString& chave, QStringList& lista, const QString& tipo)
    {
        if (!vistas.contains(tipo + chave)) {
            vistas.insert(tipo + chave);
            lista << chave;
        }
    }
    void junta(const ColetaChaves& c)
    {
        for (const QString& k : c.caixas)
            junta(k, caixas, QStringLiteral("caixa "));
        for (const QString& k : c.codigos)
            junta(k, codigos, QStringLiteral("codigo "));
        for (const QString& k : c.cnpjs)
            junta(k, cnpjs, QStringLiteral("cnpj "));
        for (const auto& [cnpj, n] : c.especies)
            junta(RespostasTabela::ChavePar(cnpj, n), especies, QStringLiteral("especie "));
        for (const auto& [cnpj, n] : c.idades)
            junta(RespostasTabela::ChavePar(cnpj, n), idades, QStringLiteral("idade "));
    }
    bool operator==(const ChavesEmOrdem& o) const
    {
        return caixas == o.caixas && codigos == o.codigos && cnpjs == o.cnpjs && especies == o.especies
            && idades == o.idades;
    }
};

// `tamanho` lines a stretch.
inline void confereTrechos(const LayoutLeitura& leitura, const QStringList& linhas, qsizetype tamanho)
{
    require(leitura.PorTrechos(), QStringLiteral("the layout runs by stretches"));
    QStringList inteira, porTrechos;
    const auto paradaInteira = leitura.Estrutura([&](const Inconsistencia& i) { inteira << textoDe(i); }, {});
    std::optional<ParadaLeitura> parada;
    for (qsizetype de = 0; de < linhas.size() && !parada; de += tamanho)
        parada = leitura.EstruturaTrecho([&](const Inconsistencia& i) { porTrechos << textoDe(i); }, de, de + tamanho);
    require(inteira == porTrechos && textoDe(paradaInteira) == textoDe(parada),
            QStringLiteral("the structure by stretches is the whole pass's"));

    inteira.clear();
    porTrechos.clear();
    ColetaChaves todas;
    const auto secoInteiro = leitura.Conteudo(todas, [&](const Inconsistencia& i) { inteira << textoDe(i); }, {});
    ChavesEmOrdem esperadas, juntas;
    esperadas.junta(todas);
    parada.reset();
    for (qsizetype de = 0; de < linhas.size() && !parada; de += tamanho) {
        ColetaChaves trecho;
        parada = leitura.ConteudoTrecho(trecho, [&](const Inconsistencia& i) { porTrechos << textoDe(i); }, de,
                                        de + tamanho);
        juntas.junta(trecho);
    }
    require(inteira == porTrechos && textoDe(secoInteiro) == textoDe(parada),
            QStringLiteral("the dry run by stretches writes the whole pass's rows and stop"));
    require(esperadas == juntas, QStringLiteral("the dry run by stretches gathers the whole pass's keys"));
}

}  // namespace zorla::fuzz
