#pragma once
// Lines of the built-in supplier layout of 376 or 447 characters, placed by its position table, and files
// of many boxes written from a fixed seed with their totals. Header-only: the benchmarks include it too.
//
//   zorla::test::Caixa447 c;            // a valid box, every required field informed
//   c.caixa = "0000012345";
//   c.campos[{85, 6}] = "000000";       // any stretch overwritten as it stands (here: no net weight)
//   QString linha = c.linha();          // 447 characters with the slaughter block, 376 with abate = false

#include <QDate>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <map>
#include <stdexcept>
#include <utility>

namespace zorla::test {

struct Caixa447 {
    QString serie = QStringLiteral("001");
    QString documento = QStringLiteral("000004512");
    QString sequencia = QStringLiteral("000001");
    QString produto = QStringLiteral("A100");             // left-aligned in 12
    QString producao = QStringLiteral("05012026");
    QString validade = QStringLiteral("05072026");
    QString liquido = QStringLiteral("053500");          // grams
    QString taraInterna = QStringLiteral("000100");
    QString taraExterna = QStringLiteral("001000");
    QString bruto = QStringLiteral("054600");
    QString quantidade = QStringLiteral("002000");
    QString caixa = QStringLiteral("0000000001");        // ten digits, then fifteen blanks
    QString sif = QStringLiteral("1234");
    QString pallet = QStringLiteral("00000000000000000000");
    QString taraPallet = QStringLiteral("000000");
    QString taraRack = QStringLiteral("000000");
    QString taraStrech = QStringLiteral("000000");
    QString taraCantoneira = QStringLiteral("000000");
    bool abate = true;  // the slaughter block, 377 to 447
    QString banda = QStringLiteral("1");
    QString sequenciaAbate = QStringLiteral("0001");
    QString dataAbate = QStringLiteral("03012026");
    QString especie = QStringLiteral("000000001");
    QString sexo = QStringLiteral("M");
    QString idade = QStringLiteral("000000003");
    QString dia = QStringLiteral("0000000000012345");
    QString registroAbate = QStringLiteral("000000077");
    QString cnpj = QStringLiteral("12345678000195");
    // Stretches written last, as they stand: {position, width} -> text (cut or blank-filled to the width).
    std::map<std::pair<int, int>, QString> campos;

    // Writes the text at the 1-based position, cut or blank-filled to the width; positions and widths count
    // characters (code points), as the readers do.
    static void poe(QList<uint>& linha, int posicao, int largura, const QString& texto)
    {
        const QList<uint> t = texto.toUcs4();
        for (int i = 0; i < largura; ++i)
            linha[posicao - 1 + i] = i < t.size() ? t[i] : uint(u' ');
    }

    QString linha() const
    {
        QList<uint> l(abate ? 447 : 376, uint(u' '));
        poe(l, 1, 3, QStringLiteral("001"));
        poe(l, 4, 3, serie);
        poe(l, 7, 9, documento);
        poe(l, 16, 3, QStringLiteral("001"));
        poe(l, 19, 6, sequencia);
        poe(l, 25, 12, QStringLiteral("000000000000"));
        poe(l, 37, 12, produto);
        poe(l, 49, 4, QStringLiteral("0"));
        poe(l, 53, 8, producao);
        poe(l, 61, 8, validade);
        poe(l, 69, 8, producao);
        poe(l, 85, 6, liquido);
        poe(l, 91, 6, taraInterna);
        poe(l, 97, 6, taraExterna);
        poe(l, 103, 1, QStringLiteral("B"));
        poe(l, 131, 10, QStringLiteral("*"));
        poe(l, 141, 3, QStringLiteral("001"));
        poe(l, 144, 3, QStringLiteral("001"));
        poe(l, 150, 6, bruto);
        poe(l, 156, 3, QStringLiteral("TMV"));
        poe(l, 159, 6, QStringLiteral("144809"));
        poe(l, 175, 6, quantidade);
        poe(l, 182, 25, caixa);
        poe(l, 207, 40, QStringLiteral("7891234567890") + caixa);
        poe(l, 247, 14, caixa);
        poe(l, 261, 60, QStringLiteral("UNIDADE DE PRODUCAO"));
        poe(l, 321, 8, producao);
        poe(l, 329, 4, sif);
        poe(l, 333, 20, pallet);
        poe(l, 353, 6, taraPallet);
        poe(l, 359, 6, taraRack);
        poe(l, 365, 6, taraStrech);
        poe(l, 371, 6, taraCantoneira);
        if (abate) {
            poe(l, 377, 1, banda);
            poe(l, 378, 4, sequenciaAbate);
            poe(l, 382, 8, dataAbate);
            poe(l, 390, 9, especie);
            poe(l, 399, 1, sexo);
            poe(l, 400, 9, idade);
            poe(l, 409, 16, dia);
            poe(l, 425, 9, registroAbate);
            poe(l, 434, 14, cnpj);
        }
        for (const auto& [onde, texto] : campos)
            poe(l, onde.first, onde.second, texto);
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(l.constData()), l.size());
    }
};

// A file of many boxes from a fixed seed: box numbers counted from `primeiraCaixa`, products drawn from
// `produtos` codes, weights in grams; with the totals the stored rows must add up to.
struct Arquivo447 {
    qint64 caixas = 0;
    double liquido = 0, quantidade = 0, taraInterna = 0, taraExterna = 0;  // kg and pieces

    // Writes the file (lines ended by CRLF) and returns its totals.
    static Arquivo447 escreve(const QString& caminho, qint64 quantas, const QStringList& produtos, bool abate,
                              quint32 semente = 447, qint64 primeiraCaixa = 1)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + caminho.toStdString());
        QRandomGenerator gerador(semente);
        Arquivo447 t;
        Caixa447 c;
        c.abate = abate;
        QByteArray bloco;
        for (qint64 i = 0; i < quantas; ++i) {
            const int liquido = 5000 + int(gerador.bounded(45000));
            const int interna = 50 + int(gerador.bounded(200));
            const int externa = 500 + int(gerador.bounded(1000));
            const int pecas = 1 + int(gerador.bounded(20));
            c.caixa = QStringLiteral("%1").arg(primeiraCaixa + i, 10, 10, QLatin1Char('0'));
            c.produto = produtos.at(qsizetype(gerador.bounded(quint32(produtos.size()))));
            c.sequencia = QStringLiteral("%1").arg(i % 1000000, 6, 10, QLatin1Char('0'));
            c.liquido = QStringLiteral("%1").arg(liquido, 6, 10, QLatin1Char('0'));
            c.taraInterna = QStringLiteral("%1").arg(interna, 6, 10, QLatin1Char('0'));
            c.taraExterna = QStringLiteral("%1").arg(externa, 6, 10, QLatin1Char('0'));
            c.bruto = QStringLiteral("%1").arg(liquido + interna + externa, 6, 10, QLatin1Char('0'));
            c.quantidade = QStringLiteral("%1").arg(pecas * 1000, 6, 10, QLatin1Char('0'));
            bloco += c.linha().toLatin1();
            bloco += "\r\n";
            t.liquido += liquido / 1000.0;
            t.taraInterna += interna / 1000.0;
            t.taraExterna += externa / 1000.0;
            t.quantidade += pecas;
            if (bloco.size() > (1 << 20)) {
                f.write(bloco);
                bloco.clear();
            }
        }
        f.write(bloco);
        t.caixas = quantas;
        return t;
    }
};

}  // namespace zorla::test
