// Both stand-alone layouts over the same cases: where the items, the closing line, the observation slices,
// the fillers and "CONTINUA..." stand on each page, and the sums each frame shows.
#include "AvulsoFixture.h"

#include <functional>

using namespace zorla;

namespace {

// 27 characters, or 31 after the guide's "OBS:", so it takes one slice on both layouts. The cases
// that use it therefore expect A1 alone, followed by fillers.
const QString obs = QStringLiteral("TRANSPORTE SOB REFRIGERACAO");

// The item count and the expected pages are functions of the member because the two layouts start
// their items on different lines (12 on the guide, 11 on the certificate). One case can then be
// worked out for both. Each page is one string in the wording of resumo, so comparing the lists
// also checks the number of pages.
struct Caso {
    const char* nome;
    std::function<int(const MembroAvulso&)> itens;
    QString memo;
    std::function<QStringList(const MembroAvulso&)> paginas;
};

// The number of slices of 126 the member's observation text takes.
int fatias(const MembroAvulso& m, const QString& memo)
{
    // The prefix counts towards the length and the division rounds up: 126 characters take one
    // slice, 127 take two. A memo of 1764 characters makes 14 slices alone but 15 behind "OBS:",
    // where the text has 1768.
    const int n = int((m.prefixo + memo).size());
    return (n + avulso::LarguraObservacao - 1) / avulso::LarguraObservacao;
}

// "CONTINUA... @n; " on the certificate, nothing on the guide.
QString continua(const MembroAvulso& m, int linha)
{
    // The expected pages pass the line of the page's last item, and use this only for a page that
    // another one follows.
    return m.continua ? QStringLiteral("CONTINUA... @%1; ").arg(linha) : QString();
}

}  // namespace

class AvulsoPagesTest : public AvulsoTest {};

TEST_F(AvulsoPagesTest, BothMembers)
{
    // Must outlast the room left on page 1, yet end on page 2 with lines to spare, since the
    // expected text has exactly two pages and fillers after the last slice.
    const QString longo = semBrancos(126 * 14);
    const Caso casos[] = {
        {"an empty memo: the closing line, then fillers only", [](const MembroAvulso&) { return 3; }, "",
         [](const MembroAvulso& m) {
             // The closing line comes right after the items, and fillers take the rest of the
             // area, whose last line is base + observacao - 1. On the guide, with base 12 and an
             // area of 14 lines, that means items on 12-14, the closing line on 15 and fillers on
             // 16-25.
             return QStringList{"page 1: rows 1-3 " + linhas(m.base, m.base + 2) + "; closing @" +
                                QString::number(m.base + 3) + "; fillers " +
                                linhas(m.base + 4, m.base + m.observacao - 1) + "; " + sums(1, 3)};
         }},
        {"a memo of 200 characters: two slices, then fillers", [](const MembroAvulso&) { return 3; }, semBrancos(200),
         [](const MembroAvulso& m) {
             return QStringList{"page 1: rows 1-3 " + linhas(m.base, m.base + 2) + "; closing @" +
                                QString::number(m.base + 3) + "; A1-A2 " + linhas(m.base + 4, m.base + 5) +
                                "; fillers " + linhas(m.base + 6, m.base + m.observacao - 1) + "; " + sums(1, 3)};
         }},
        {"a last page full of items, no memo: its frame only", [](const MembroAvulso& m) { return m.itens; }, "",
         [](const MembroAvulso& m) {
             // The items use up every item line, so neither a closing line nor fillers are
             // expected. With no memo there is nothing to carry over either, hence no second page
             // and no "CONTINUA...".
             return QStringList{"page 1: rows 1-" + QString::number(m.itens) + " " +
                                linhas(m.base, m.base + m.itens - 1) + "; " + sums(1, m.itens)};
         }},
        {"a last page full of items and a memo: the observation on a new page",
         [](const MembroAvulso& m) { return m.itens; }, obs,
         [](const MembroAvulso& m) {
             // Same full page as the case before, but the memo forces a second page. The closing
             // line is still expected on neither page, and page 2 has no items, so its sums take
             // no row range.
             const int ultima = m.base + m.itens - 1;
             return QStringList{"page 1: rows 1-" + QString::number(m.itens) + " " + linhas(m.base, ultima) + "; " +
                                    continua(m, ultima) + sums(1, m.itens),
                                "page 2: A1 @" + QString::number(m.base) + "; fillers " +
                                    linhas(m.base + 1, m.base + m.observacao - 1) + "; " + sums()};
         }},
        {"a page break in the item loop", [](const MembroAvulso& m) { return m.itens + 2; }, "",
         [](const MembroAvulso& m) {
             // Page 2 starts again at base with the two items left over. Its closing line and
             // fillers follow the same rule as on a single page, and its sums cover only its own
             // rows.
             const int ultima = m.base + m.itens - 1;
             return QStringList{"page 1: rows 1-" + QString::number(m.itens) + " " + linhas(m.base, ultima) + "; " +
                                    continua(m, ultima) + sums(1, m.itens),
                                QStringLiteral("page 2: rows %1-%2 ").arg(m.itens + 1).arg(m.itens + 2) +
                                    linhas(m.base, m.base + 1) + "; closing @" + QString::number(m.base + 2) +
                                    "; fillers " + linhas(m.base + 3, m.base + m.observacao - 1) + "; " +
                                    sums(m.itens + 1, m.itens + 2)};
         }},
        {"an observation longer than the area goes on over a page break to its end",
         [](const MembroAvulso&) { return 3; }, longo,
         [longo](const MembroAvulso& m) {
             // Three items and the closing line take 4 lines of the area. On the guide that leaves
             // 10 of 14 lines, so A1-A10 stand on 16-25.
             const int primeira = m.observacao - 4;  // the slices page 1 holds
             const int total = fatias(m, longo);
             const int resto = total - primeira;
             return QStringList{"page 1: rows 1-3 " + linhas(m.base, m.base + 2) + "; " + continua(m, m.base + 2) +
                                    "closing @" + QString::number(m.base + 3) +
                                    QStringLiteral("; A1-A%1 ").arg(primeira) +
                                    linhas(m.base + 4, m.base + m.observacao - 1) + "; " + sums(1, 3),
                                QStringLiteral("page 2: A%1-A%2 ").arg(primeira + 1).arg(total) +
                                    linhas(m.base, m.base + resto - 1) + "; fillers " +
                                    linhas(m.base + resto, m.base + m.observacao - 1) + "; " + sums()};
         }},
        {"the closing line fills the observation area: the observation goes to a new page, nothing is lost",
         [](const MembroAvulso& m) { return m.observacao - 1; }, obs,
         [](const MembroAvulso& m) {
             // One item fewer than the area has lines puts the closing line on the area's last
             // line: on the guide 13 items on 12-24 and the closing line on 25. No slice fits
             // under it, so all of the observation goes to page 2.
             const int ultima = m.base + m.observacao - 2;
             return QStringList{"page 1: rows 1-" + QString::number(m.observacao - 1) + " " + linhas(m.base, ultima) +
                                    "; " + continua(m, ultima) + "closing @" + QString::number(ultima + 1) + "; " +
                                    sums(1, m.observacao - 1),
                                "page 2: A1 @" + QString::number(m.base) + "; fillers " +
                                    linhas(m.base + 1, m.base + m.observacao - 1) + "; " + sums()};
         }},
        {"the closing line below the observation area: the same", [](const MembroAvulso& m) { return m.itens - 1; },
         obs,
         [](const MembroAvulso& m) {
             // One item fewer than a full page: the closing line still fits, on the page's last
             // item line, so unlike on a full page it is expected here.
             const int ultima = m.base + m.itens - 2;
             return QStringList{"page 1: rows 1-" + QString::number(m.itens - 1) + " " + linhas(m.base, ultima) + "; " +
                                    continua(m, ultima) + "closing @" + QString::number(ultima + 1) + "; " +
                                    sums(1, m.itens - 1),
                                "page 2: A1 @" + QString::number(m.base) + "; fillers " +
                                    linhas(m.base + 1, m.base + m.observacao - 1) + "; " + sums()};
         }},
    };
    for (const MembroAvulso& m : membrosAvulsos) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(m.nome) + ": " + c.nome);
            // Comes before the memo and the items are set, so that nothing from the previous case
            // or member counts in this one.
            fresh();
            avulso->ctl.Memo1.setText(c.memo);
            // The same count fills the form and goes to resumo, so the summary is read against the
            // number of items really typed.
            const int n = c.itens(m);
            itens(n);
            imprime(m);
            EXPECT_EQ(resumo(m, n), c.paginas(m));
            // A matching summary is not enough: a case also fails when a refusal was recorded
            // during the print.
            EXPECT_EQ(recusas->messages, QStringList{});
        }
    }
}

// The guide's observation begins "OBS:": a memo of 200 characters with no blank at a slice edge prints
// "OBS:" and its first 122 characters, then the other 78 and 48 "X".
TEST_F(AvulsoPagesTest, GuideObservationSlices)
{
    const QString memo = semBrancos(200);
    avulso->ctl.Memo1.setText(memo);
    itens(3);
    imprime(guia);
    EXPECT_EQ(em(1, 16, 5), "OBS:" + memo.left(122));
    EXPECT_EQ(em(1, 17, 5), memo.mid(122) + QString(48, 'X'));
    // With three items on 12-14 and the closing line on 15, the two slices take 16 and 17. Lines
    // of 126 "X" fill the area down to 25, its last line, and 26 must stay empty.
    EXPECT_EQ(em(1, 18, 5), QString(126, 'X'));
    EXPECT_EQ(em(1, 25, 5), QString(126, 'X'));
    EXPECT_EQ(em(1, 26, 5), std::nullopt);
    EXPECT_EQ(em(1, 15, 5), QString(74, '*'));
}

// The certificate's observation is the memo's trimmed text alone; typed line breaks print as blanks and a
// slice that begins or ends with blanks prints trimmed.
TEST_F(AvulsoPagesTest, CertificateObservationBlanksAndTrim)
{
    const QString primeira = semBrancos(120);
    // The two leading blanks go before slicing, or the first slice would hold only "MA" of
    // "MANTER". CR and LF take one blank each: 120 + 2 + 4 = 126. The trailing blanks go before
    // the filling, so the "X" follow "GRAUS" directly.
    avulso->ctl.Memo1.setText("  " + primeira + "\r\nMANTER\r\nA -18 GRAUS      ");
    itens(1);
    imprime(certificado);
    // 120 characters, CR LF and "MANT" fill the first slice; the second is the rest, filled up with "X".
    EXPECT_EQ(em(1, 13, 9), primeira + "  MANT");
    EXPECT_EQ(em(1, 14, 9), "ER  A -18 GRAUS" + QString(126 - 15, 'X'));
    EXPECT_EQ(em(1, 15, 9), QString(126, 'X'));

    fresh();
    const QString inicio = semBrancos(124);
    avulso->ctl.Memo1.setText(inicio + "   FIM");
    itens(1);
    imprime(certificado);
    // The first 126 characters are the 124 and two of the three blanks, which the trim takes off.
    EXPECT_EQ(em(1, 13, 9), inicio);
    // The slice is filled up to 126 before it is trimmed: the third blank, "FIM" and 122 "X".
    // Losing the blank leaves 125 characters, hence 126 - 4 and not 126 - 3.
    EXPECT_EQ(em(1, 14, 9), "FIM" + QString(126 - 4, 'X'));
}

// The guide's observation with a line break at a slice edge: the slice starts on the text after it.
TEST_F(AvulsoPagesTest, GuideLineBreaksPrintAsBlanks)
{
    avulso->ctl.Memo1.setText("CARGA PALETIZADA\r\nMANTER A -18 GRAUS");
    itens(2);
    imprime(guia);
    const QString texto = "OBS:CARGA PALETIZADA  MANTER A -18 GRAUS";
    EXPECT_EQ(em(1, 15, 5), texto + QString(126 - texto.size(), 'X'));
}
