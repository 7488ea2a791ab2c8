// Observation slices, one table per slicing rule: how many slices a length gives and that every character
// up to the cut prints once, in order. One item, so the closing line stands on the second item line and
// the slices follow it.
#include "PageLoopFixture.h"

#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Brisoma.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"

using namespace zorla;

namespace {

struct Tamanho {
    int n;
    int fatias;
};

}  // namespace

class SlicesTest : public PageLoopTest {
protected:
    void SetUp() override
    {
        PageLoopTest::SetUp();
        pedidoUm = pedido(1, 1);
    }
    // The texts printed at the column on the lines from `primeira` on, page 1, until the first line with none.
    QStringList fatiasImpressas(Printer p, int primeira, int coluna)
    {
        QStringList fatias;
        for (int linha = primeira;; ++linha) {
            const auto t = textAt(p, 1, linha, coluna);
            if (!t)
                break;
            fatias << *t;
        }
        return fatias;
    }
    // Prints the memo with a new form and returns the slices printed after the closing line.
    QStringList imprimeMemo(Layout layout, Printer p, const QString& memo, int primeiraFatia, int coluna)
    {
        novoForm();
        form->ctl.Memo1.setText(memo);
        imprime(layout, {pedidoUm});
        EXPECT_EQ(recusas1->messages, QStringList{});
        EXPECT_EQ(recusas2->messages, QStringList{});
        return fatiasImpressas(p, primeiraFatia, coluna);
    }
    qint64 pedidoUm = 0;
};

// Sarvona: three slices of 126 at column 9 from line 13 (item on 11, closing on 12).
TEST_F(SlicesTest, ThreeSlicesOf126)
{
    const Tamanho tamanhos[] = {{1, 1}, {126, 1}, {127, 2}, {252, 2}, {253, 3}, {254, 3}, {378, 3}, {379, 3}};
    for (const Tamanho& t : tamanhos) {
        SCOPED_TRACE(t.n);
        const QString texto = semBrancos(t.n);
        const QStringList fatias = imprimeMemo(impressao_certificado_sanitario_sarvona, Printer::RD2, texto, 13, 9);
        EXPECT_EQ(fatias.size(), t.fatias);
        EXPECT_EQ(fatias.join(QString()), texto.left(378));
    }
}

// Brisoma: three slices of 86 at column 4 from line 14 (item on 12, closing on 13).
TEST_F(SlicesTest, ThreeSlicesOf86)
{
    const Tamanho tamanhos[] = {{1, 1}, {86, 1}, {87, 2}, {172, 2}, {173, 3}, {174, 3}, {258, 3}, {259, 3}};
    for (const Tamanho& t : tamanhos) {
        SCOPED_TRACE(t.n);
        const QString texto = semBrancos(t.n);
        const QStringList fatias = imprimeMemo(impressao_certificado_sanitario_brisoma, Printer::RD1, texto, 14, 4);
        EXPECT_EQ(fatias.size(), t.fatias);
        EXPECT_EQ(fatias.join(QString()), texto.left(258));
    }
}

// Quarnel: the whole text in slices of 126 at column 6 from line 17 (item on 15, closing on 16); the loop
// ends, a last single character included. The temperature line follows the last slice.
TEST_F(SlicesTest, WholeText)
{
    const Tamanho tamanhos[] = {{1, 1}, {126, 1}, {127, 2}, {300, 3}, {1008, 8}};
    for (const Tamanho& t : tamanhos) {
        SCOPED_TRACE(t.n);
        const QString texto = semBrancos(t.n);
        QStringList fatias = imprimeMemo(impressao_certificado_sanitario_quarnel, Printer::RD1, texto, 17, 6);
        ASSERT_FALSE(fatias.isEmpty());
        // After 8 slices the temperature line falls on the frame's line 25, one blank before NOTAS at 22.
        EXPECT_EQ(fatias.takeLast(), t.fatias == 8 ? "Temp.: -18 GRAU" : "Temp.: -18 GRAUS");
        EXPECT_EQ(fatias.size(), t.fatias);
        EXPECT_EQ(fatias.join(QString()), texto);
    }
    const QStringList fatias300 = imprimeMemo(impressao_certificado_sanitario_quarnel, Printer::RD1, semBrancos(300), 17, 6);
    EXPECT_EQ((QList<qsizetype>{fatias300[0].size(), fatias300[1].size(), fatias300[2].size()}),
              (QList<qsizetype>{126, 126, 48}));
}

// A memo typed on several lines prints its breaks as blanks; one that begins or ends with line breaks loses
// nothing of its text.
TEST_F(SlicesTest, LineBreaks)
{
    struct Caso {
        const char* nome;
        QString memo;
        QStringList fatias;
    };
    const QString longo = semBrancos(200);
    const Caso casos[] = {
        {"two lines", "LINHA UM\r\nLINHA DOIS", {"LINHA UM  LINHA DOIS"}},
        {"a leading line break", "\r\n" + longo, {longo.left(126), longo.mid(126)}},
        {"leading and trailing breaks and blanks", " \r\n\r\n" + longo + "\r\n ", {longo.left(126), longo.mid(126)}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(imprimeMemo(impressao_certificado_sanitario_sarvona, Printer::RD2, c.memo, 13, 9), c.fatias);
    }
}

// The slices a text gives, as the strategies cut them.
TEST(Fatias, CortaFatias)
{
    EXPECT_EQ(pageloop::cortaFatias("", 10), QStringList{});
    EXPECT_EQ(pageloop::cortaFatias("  \r\n ", 10), QStringList{});
    EXPECT_EQ(pageloop::cortaFatias("abcdefghij" "klm", 10), (QStringList{"abcdefghij", "klm"}));
    // A piece of blanks in the middle still takes its line.
    EXPECT_EQ(pageloop::cortaFatias("abcdefghij" "          " "k", 10), (QStringList{"abcdefghij", "", "k"}));
    EXPECT_EQ(pageloop::cortaFatias("abcdefghij" "klmnopqrst" "u", 10, 2), (QStringList{"abcdefghij", "klmnopqrst"}));
    EXPECT_EQ(pageloop::cortaFatias("ab\r\ncd", 10), QStringList{"ab  cd"});
}
