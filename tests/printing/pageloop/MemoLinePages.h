#pragma once
// Per page, the kinds of the lines the guides that print the memo's lines under "OBS:" write, in runs: report
// rows ("ITEM nn"), the closing line of 74 "*", the label, the observation's lines (numbered across the
// pages as they print: L1, L2, ...), then the sums of the page's frame.
//
//   page 1: rows 1-5 @11-15; closing @16; OBS @17; L1-L6 @17-22; sums 157,500 / 15,00
//   page 2: OBS @11; L7-L8 @11-12; sums 0,000 / 0,00
#include "support/TextAt.h"

#include "platform/textprint/TextPagePrinter.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace zorla::test {

struct ColunasMemo {
    int item = 0;
    int fechamento = 0;
    int rotulo = 0;
    int texto = 0;
    int linhaSomas = 0, colunaPeso = 0, colunaQuantidade = 0;
};

// The runs of every page; `linhas`, when given, receives the observation's lines' texts in print order.
inline QStringList paginasMemo(const textprint::TextPagePrinter& impressora, const ColunasMemo& c,
                               QStringList* linhas = nullptr)
{
    static const QRegularExpression item(QStringLiteral("^ITEM (\\d+)$"));
    const QString fechamento(74, QLatin1Char('*'));
    QStringList resultado;
    int observacao = 0;
    const auto& pages = impressora.pages();
    for (size_t p = 0; p < pages.size(); ++p) {
        struct Run {
            QString tipo;
            int primeiro, ultimo, linha1, linha2;
        };
        std::vector<Run> runs;
        const auto junta = [&runs](const QString& tipo, int n, int linha) {
            if (!runs.empty() && runs.back().tipo == tipo && runs.back().linha2 == linha - 1
                && (n == 0 || runs.back().ultimo == n - 1)) {
                runs.back().ultimo = n;
                runs.back().linha2 = linha;
                return;
            }
            runs.push_back({tipo, n, n, linha, linha});
        };
        std::vector<const textprint::TextRecord*> records;
        for (const auto& r : pages[p].records)
            records.push_back(&r);
        std::stable_sort(records.begin(), records.end(), [](auto* a, auto* b) { return a->line < b->line; });
        for (const auto* r : records) {
            if (r->column == c.item && item.match(r->text).hasMatch()) {
                junta(QStringLiteral("row"), item.match(r->text).captured(1).toInt(), r->line);
            } else if (r->column == c.fechamento && r->text == fechamento) {
                junta(QStringLiteral("closing"), 0, r->line);
            } else if (r->column == c.rotulo && r->text == QLatin1String("OBS:")) {
                junta(QStringLiteral("OBS"), 0, r->line);
            } else if (r->column == c.texto) {
                junta(QStringLiteral("L"), ++observacao, r->line);
                if (linhas)
                    *linhas << r->text;
            }
        }
        QStringList partes;
        for (const Run& r : runs) {
            const QString faixa = r.linha1 == r.linha2 ? QString::number(r.linha1)
                                                       : QStringLiteral("%1-%2").arg(r.linha1).arg(r.linha2);
            if (r.tipo == QLatin1String("row"))
                partes << (r.primeiro == r.ultimo ? QStringLiteral("row %1 @%2").arg(r.primeiro).arg(faixa)
                                                  : QStringLiteral("rows %1-%2 @%3").arg(r.primeiro).arg(r.ultimo).arg(faixa));
            else if (r.tipo == QLatin1String("L"))
                partes << (r.primeiro == r.ultimo ? QStringLiteral("L%1 @%2").arg(r.primeiro).arg(faixa)
                                                  : QStringLiteral("L%1-L%2 @%3").arg(r.primeiro).arg(r.ultimo).arg(faixa));
            else
                partes << QStringLiteral("%1 @%2").arg(r.tipo, faixa);
        }
        const int pagina = int(p) + 1;
        partes << QStringLiteral("sums %1 / %2")
                      .arg(textAt(impressora, pagina, c.linhaSomas, c.colunaPeso).value_or("?").trimmed(),
                           textAt(impressora, pagina, c.linhaSomas, c.colunaQuantidade).value_or("?").trimmed());
        resultado << QStringLiteral("page %1: ").arg(pagina) + partes.join(QStringLiteral("; "));
    }
    return resultado;
}

}  // namespace zorla::test
