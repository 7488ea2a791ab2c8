// The Ostrima certificate's own rules: the validity line under an item, the page breaks at 22 lines or more
// with "CONTINUA..." on the last line printed or on line 37, the origin under METODO_C and the empty report.
#include "SmallFixture.h"

using namespace zorla;

class OstrimaTest : public SmallTest {
protected:
    void imprime(int itens, const QString& memo = {})
    {
        form->ctl.Memo1.setText(memo);
        SmallTest::imprime(impressao_certificado_sanitario_ostrima, {pedido(1, itens)});
    }
    QStringList summary(int itens, const QString& memo = {}) { return SmallTest::summary(itens, memo, 150); }
    static QString preenchida(const QString& texto) { return texto + QString(150 - texto.size(), QLatin1Char('*')); }
};

TEST_F(OstrimaTest, ValidityLine)
{
    const QString texto = "FABRICACAO: 03/03/2025  VALIDADE: 03/09/2025";
    struct Caso {
        const char* nome;
        bool checkBox1;
        QString texto;
        QStringList paginas;
        std::optional<QString> linha16;
    };
    const Caso casos[] = {
        {"ticked: the item takes two lines", true, texto,
         {"page 1: row 1 @15; rows 2-3 @17-18; fillers @19-36; " + sums(1, 3)}, preenchida(texto)},
        {"not ticked: one line", false, texto, {"page 1: rows 1-3 @15-17; fillers @18-36; " + sums(1, 3)}, "ITEM 02"},
        {"blank validity: one line", true, "   ", {"page 1: rows 1-3 @15-17; fillers @18-36; " + sums(1, 3)}, "ITEM 02"},
        {"blanks around the text are trimmed", true, "  LOTE 7  ",
         {"page 1: row 1 @15; rows 2-3 @17-18; fillers @19-36; " + sums(1, 3)}, preenchida("LOTE 7")},
        // From column 7 the form's 156 columns hold 150 characters: the rest is cut at its edge.
        {"160 characters: cut at the form's last column", true, semBrancos(160),
         {"page 1: row 1 @15; rows 2-3 @17-18; fillers @19-36; " + sums(1, 3)}, semBrancos(150)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.CheckBox1.value = c.checkBox1;
        const qint64 p = pedido(1, 3);
        validade(1, c.texto);
        SmallTest::imprime(impressao_certificado_sanitario_ostrima, {p});
        EXPECT_EQ(summary(3), c.paginas);
        EXPECT_EQ(textAt(1, 16, 7), c.linha16);
        EXPECT_EQ(recusas->messages, QStringList{});
    }
}

TEST_F(OstrimaTest, BreaksAndContinua)
{
    // 22 items of one line fill lines 15 to 36; the 23rd starts page 2 and CONTINUA stands on the last item.
    imprime(23);
    EXPECT_EQ(summary(23), QStringList({"page 1: rows 1-22 @15-36; CONTINUA... @36; " + sums(1, 22),
                                        "page 2: row 23 @15; fillers @16-36; " + sums(23, 23)}));
    EXPECT_EQ(textAt(1, 36, 135), "CONTINUA...");
    // The packaging kind "CAIXA" would end right against it: it loses its last letter, as a longer kind does.
    EXPECT_EQ(textAt(1, 36, 130), "CAIX");
    EXPECT_EQ(textAt(1, 38, 93), direita(peso(1, 22), 15));

    // An item on line 36 with a validity line: the validity on 37, its filler stopping one blank before CONTINUA, the
    // next item on page 2.
    fresh();
    const qint64 p = pedido(1, 23);
    validade(22, "VALIDADE 03/09/2025");
    SmallTest::imprime(impressao_certificado_sanitario_ostrima, {p});
    EXPECT_EQ(summary(23), QStringList({"page 1: rows 1-22 @15-36; CONTINUA... @37; " + sums(1, 22),
                                        "page 2: row 23 @15; fillers @16-36; " + sums(23, 23)}));
    EXPECT_EQ(textAt(1, 37, 7), preenchida("VALIDADE 03/09/2025").left(134 - 7));
    EXPECT_EQ(textAt(1, 37, 135), "CONTINUA...");
    EXPECT_EQ(test::overprints(form->RDprint1()), QStringList{});

    // The same item as the last one: one page, no filler after line 37.
    fresh();
    const qint64 q = pedido(1, 22);
    validade(22, "VALIDADE 03/09/2025");
    SmallTest::imprime(impressao_certificado_sanitario_ostrima, {q});
    EXPECT_EQ(summary(22), QStringList({"page 1: rows 1-22 @15-36; " + sums(1, 22)}));
    EXPECT_EQ(textAt(1, 37, 7), preenchida("VALIDADE 03/09/2025"));

    // An observation that breaks the page: CONTINUA on line 37.
    fresh();
    imprime(21, semBrancos(200));
    EXPECT_EQ(summary(21, semBrancos(200)), QStringList({"page 1: rows 1-21 @15-35; A1 @36; CONTINUA... @37; " + sums(1, 21),
                                                         "page 2: A2 @15; fillers @16-36; sums 0,000 / ?"}));
    EXPECT_EQ(textAt(1, 37, 135), "CONTINUA...");
    EXPECT_EQ(recusas->messages, QStringList{});
}

TEST_F(OstrimaTest, Origin)
{
    struct Caso {
        const char* nome;
        const char* calculo;
        bool checkBox2;
        QString estabelecimento;
        std::optional<QString> origem;
    };
    const Caso casos[] = {
        {"the company's establishment", "METODO_A", false, "SIF 1234", "SIF 1234"},
        {"none: MARCA - S.I.F SIF", "METODO_A", false, "", "  - S.I.F 1234"},
        {"METODO_C leaves the cell empty", "METODO_C", false, "SIF 1234", std::nullopt},
        {"the transfer edit also under METODO_C", "METODO_C", true, "SIF 1234", "FAZENDA BOA VISTA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        empresa.estabelecimentoOrigem = c.estabelecimento;
        fresh();
        exec(std::string("update zorla.config_zorla set calculo_faturamento = '") + c.calculo + "'");
        form->ctl.CheckBox2.value = c.checkBox2;
        form->ctl.edtEstabelecimentoOrigem.value = "FAZENDA BOA VISTA";
        imprime(2);
        EXPECT_EQ(textAt(1, 43, 35), c.origem);
    }
}

TEST_F(OstrimaTest, EmptyReport)
{
    // An order with an entry lot and no invoice: nothing to print, nothing stamped.
    const qint64 p = seed->pedido({});
    const qint64 lote = seed->lote(p, seed->produto({.descricao = "ITEM 01"}), "1234");
    form->ctl.Memo1.setText("CARGA SEM ITENS");
    SmallTest::imprime(impressao_certificado_sanitario_ostrima, {p});
    EXPECT_EQ(summary(0, "CARGA SEM ITENS"), QStringList({"page 1: A1 @15; fillers @16-36; sums 0,000 / ?"}));
    EXPECT_EQ(tipoDocumento(lote), ":");
    EXPECT_EQ(textAt(1, 38, 20), std::nullopt);
    EXPECT_EQ(textAt(1, 44, 28), std::nullopt);
    EXPECT_EQ(textAt(1, 46, 25), std::nullopt);
    EXPECT_EQ(textAt(1, 42, 98), std::nullopt);
    EXPECT_EQ(textAt(1, 43, 35), " - S.I.F ");
    EXPECT_EQ(textAt(1, 51, 115), "07");
    EXPECT_EQ(recusas->messages, QStringList{});
}
