/*
 * Builds single text lines in three box layouts, and whole files of them together with the totals
 * they add up to. The two fixed-width structs fill a list of character codes by position and
 * width, let `campos` overwrite it last and turn it into a string; the semicolon one joins its
 * fields. The file writer makes a fresh box for each line, sets some fields from seeded random
 * draws, leaves the others at their defaults, and adds the same numbers to the totals.
 */
#pragma once
// Lines of the built-in supplier layouts of 218 and 251 characters and of the semicolon layout, and files of
// many boxes of each from a fixed seed with their totals. Header-only: the benchmarks include it too.
//
//   zorla::test::Caixa218 c;            // a valid box, every required field informed
//   c.campos[{158, 5}] = "00000";       // any stretch overwritten as it stands (here: no net weight)
//   QString linha = c.linha();          // 218 characters (c.comprimento for another length)
//
//   zorla::test::CaixaCSV s;            // the ten fields, joined by ";"
//   s.campos[0] = "";                   // any field replaced as it stands

#include "support/Linha447.h"

#include <array>

namespace zorla::test {

// A weight has five digits of grams, so it ends at 99999 (99.999 kg). The defaults leave 21858 -
// 21358 = 500 g of tare, which the line shows only as the difference between gross and net.
struct Caixa218 {
    QString caixa = QStringLiteral("0000000001");  // 5-14
    QString produto = QStringLiteral("A1001");     // 48-52
    QString liquido = QStringLiteral("21358");     // 158-162, grams
    QString bruto = QStringLiteral("21858");       // 168-172
    QString producao = QStringLiteral("01122025");
    QString validade = QStringLiteral("01062026");
    // Length of the returned line: a smaller value cuts the end off, a larger one adds blanks
    // after position 218.
    int comprimento = 218;
    // Keyed by first position (counted from 1) and width, so {158, 5} covers 158-162.
    std::map<std::pair<int, int>, QString> campos;

    QString linha() const
    {
        // Never shorter than 218, so the fixed positions below exist even when a shorter line is
        // asked for; the cut comes at the end.
        QList<uint> l(std::max(comprimento, 218), uint(u' '));
        Caixa447::poe(l, 1, 4, QStringLiteral("0001"));
        Caixa447::poe(l, 5, 10, caixa);
        // Twelve fixed digits and the last nine of the box number fill the 21 positions 19-39: box
        // "0000000001" ends it with "000000001".
        Caixa447::poe(l, 19, 21, QStringLiteral("789123456789") + caixa.right(9));
        Caixa447::poe(l, 48, 5, produto);
        Caixa447::poe(l, 103, 40, QStringLiteral("CORTE BOVINO CONGELADO"));
        Caixa447::poe(l, 158, 5, liquido);
        Caixa447::poe(l, 168, 5, bruto);
        Caixa447::poe(l, 173, 8, producao);
        Caixa447::poe(l, 181, 8, validade);
        // Must stay after the fixed fields, or they would cover the overrides. The map goes by
        // position, so where two stretches overlap the one that starts later wins.
        for (const auto& [onde, texto] : campos)
            Caixa447::poe(l, onde.first, onde.second, texto);
        l.resize(comprimento);
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(l.constData()), l.size());
    }
};

struct Caixa251 {
    QString serie = QStringLiteral("001");                            // 4-6
    QString documento = QStringLiteral("004512");                     // 7-12
    QString produto = QStringLiteral("A100");                         // 34-45, left-aligned
    QString producao = QStringLiteral("05012026");                    // 50-57
    QString validade = QStringLiteral("05072026");                    // 58-65
    QString liquido = QStringLiteral("053500");                       // 82-87, grams
    QString taraEmbalagem = QStringLiteral("000100");                 // 88-93
    QString taraCaixa = QStringLiteral("001000");                     // 94-99
    QString quantidade = QStringLiteral("012");                       // 138-140, three implied decimals
    QString caixa = QStringLiteral("0000000000000000000000001");      // 179-203
    std::map<std::pair<int, int>, QString> campos;

    QString linha() const
    {
        // Positions that no field covers, such as 13-33, hold the digit 0 here and not a blank.
        // The last field, 204 with 48 characters, ends exactly at 251.
        QList<uint> l(251, uint(u'0'));
        Caixa447::poe(l, 1, 3, QStringLiteral("001"));
        Caixa447::poe(l, 4, 3, serie);
        Caixa447::poe(l, 7, 6, documento);
        Caixa447::poe(l, 34, 12, produto);
        Caixa447::poe(l, 46, 4, QStringLiteral("0   "));
        Caixa447::poe(l, 50, 8, producao);
        Caixa447::poe(l, 58, 8, validade);
        Caixa447::poe(l, 82, 6, liquido);
        Caixa447::poe(l, 88, 6, taraEmbalagem);
        Caixa447::poe(l, 94, 6, taraCaixa);
        Caixa447::poe(l, 100, 38, QStringLiteral("E"));
        Caixa447::poe(l, 138, 3, quantidade);
        Caixa447::poe(l, 179, 25, caixa);
        Caixa447::poe(l, 204, 48, QStringLiteral("UNIDADE DE PRODUCAO                            X"));
        for (const auto& [onde, texto] : campos)
            Caixa447::poe(l, onde.first, onde.second, texto);
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(l.constData()), l.size());
    }
};

// The default gross is the net and both tares together: 21,358 + 0,1 + 0,4 = 21,858. A test that
// changes one of them has to change the gross too if the box is to stay consistent.
struct CaixaCSV {
    // box, product, production, validity, net, inner tare, outer tare, gross, pieces, SIF
    std::array<QString, 10> campos = {QStringLiteral("0000000001"), QStringLiteral("A100"), QStringLiteral("05012026"),
                                      QStringLiteral("05072026"),   QStringLiteral("21,358"), QStringLiteral("0,1"),
                                      QStringLiteral("0,4"),        QStringLiteral("21,858"), QStringLiteral("12"),
                                      QStringLiteral("1234")};
    QString linha() const
    {
        QStringList l;
        for (const QString& c : campos)
            l << c;
        // Nothing is quoted, so a ";" inside a field gives the line an extra field.
        return l.join(u';');
    }
};

// A file of many boxes of one of the three layouts from a fixed seed: box numbers counted from
// `primeiraCaixa`, products drawn from `produtos` codes, weights in grams; with the totals the stored rows
// must add up to (Arquivo447's fields).
struct ArquivoEmbutido {
    enum class Layout { L218, L251, CSV };

    // Needs at least one code in `produtos` when `quantas` is above zero. The totals are summed
    // from the numbers put into the lines, in the same pass, and not read back from the file.
    static Arquivo447 escreve(const QString& caminho, Layout layout, qint64 quantas, const QStringList& produtos,
                              quint32 semente = 218, qint64 primeiraCaixa = 1)
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + caminho.toStdString());
        QRandomGenerator gerador(semente);
        Arquivo447 t;
        QByteArray bloco;
        // Pads to a least width and never cuts: 7 in width 3 gives "007", 1234 stays "1234".
        const auto zeros = [](qint64 v, int largura) { return QStringLiteral("%1").arg(v, largura, 10, QLatin1Char('0')); };
        // Grams to kilograms with a decimal comma. The zero fill keeps three decimals: 5050 gives
        // "5,050".
        const auto decimal = [](int gramas) {
            return QStringLiteral("%1,%2").arg(gramas / 1000).arg(gramas % 1000, 3, 10, QLatin1Char('0'));
        };
        for (qint64 i = 0; i < quantas; ++i) {
            // All draws come before the switch, also those a layout leaves out, so one seed and
            // product list give the same boxes in each layout. Adding or moving a draw changes the
            // boxes that follow. The upper bound is excluded: net runs from 5000 to 49999 g.
            const int liquido = 5000 + int(gerador.bounded(45000));
            const int interna = 50 + int(gerador.bounded(200));
            const int externa = 500 + int(gerador.bounded(1000));
            const int pecas = 1 + int(gerador.bounded(20));
            const QString produto = produtos.at(qsizetype(gerador.bounded(quint32(produtos.size()))));
            QString linha;
            switch (layout) {
            case Layout::L218: {
                Caixa218 c;
                c.caixa = zeros(primeiraCaixa + i, 10);
                c.produto = produto;
                c.liquido = zeros(liquido, 5);
                c.bruto = zeros(std::min(99999, liquido + externa), 5);
                linha = c.linha();
                t.liquido += liquido / 1000.0;
                t.quantidade += 1;
                // Taken from the gross as written, cap included, so the total agrees with what a
                // reader gets as gross less net.
                t.taraExterna += (std::min(99999, liquido + externa) - liquido) / 1000.0;
                break;
            }
            case Layout::L251: {
                Caixa251 c;
                c.caixa = zeros(primeiraCaixa + i, 25);
                c.produto = produto;
                c.liquido = zeros(liquido, 6);
                c.taraEmbalagem = zeros(interna, 6);
                c.taraCaixa = zeros(externa, 6);
                c.quantidade = zeros(pecas, 3);
                linha = c.linha();
                t.liquido += liquido / 1000.0;
                // The field has three implied decimals: 12 pieces are written "012" and count as
                // 0.012.
                t.quantidade += pecas / 1000.0;
                t.taraInterna += interna / 1000.0;
                t.taraExterna += externa / 1000.0;
                break;
            }
            case Layout::CSV: {
                CaixaCSV c;
                c.campos[0] = zeros(primeiraCaixa + i, 10);
                c.campos[1] = produto;
                c.campos[4] = decimal(liquido);
                c.campos[5] = decimal(interna);
                c.campos[6] = decimal(externa);
                c.campos[7] = decimal(liquido + interna + externa);
                c.campos[8] = QString::number(pecas);
                linha = c.linha();
                t.liquido += liquido / 1000.0;
                t.quantidade += pecas;
                t.taraInterna += interna / 1000.0;
                t.taraExterna += externa / 1000.0;
                break;
            }
            }
            // One byte per character, so positions in the line are also byte positions in the
            // file.
            bloco += linha.toLatin1();
            bloco += "\r\n";
            // Written out in blocks of just over 1 MiB, so memory stays level however many boxes
            // are asked for. Lines of 218 characters and their line end take 220 bytes, which
            // makes the first write after box 4767.
            if (bloco.size() > (1 << 20)) {
                f.write(bloco);
                bloco.clear();
            }
        }
        // The remainder since the last full block; for a small file this is the whole content.
        f.write(bloco);
        t.caixas = quantas;
        return t;
    }
};

}  // namespace zorla::test
