// The SarvonaNorte transit guide: where the items, the closing line and the filled observation stand on each
// page, the sums each frame shows, the frame's cells, and Memo1 left as the user typed it. The fake memo wraps
// at the width each case gives it.
#include "MemoLinePages.h"
#include "PageLoopFixture.h"

#include "framework/Rotinas.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_SarvonaNorte.h"

using namespace zorla;

namespace {

const test::ColunasMemo colunas{.item = 9, .fechamento = 9, .rotulo = 9, .texto = 13, .linhaSomas = 24,
                                .colunaPeso = 76, .colunaQuantidade = 96};

}  // namespace

class SarvonaNorteGuideTest : public PageLoopTest {
protected:
    void SetUp() override
    {
        PageLoopTest::SetUp();
        colunas2 = 136;
    }
    void fresh()
    {
        PageLoopTest::fresh();
        colunas2 = 136;
    }

    void guia(int itens, zorla::test::PreparoImpressao preparo = {})
    {
        imprime(impressao_guia_transito_sarvonanorte, itens ? QList<qint64>{pedido(1, itens)} : QList<qint64>{},
                preparo);
    }

    // The observation's lines as the guide prints them: the memo's lines for its trimmed text and the filler,
    // the first 8, each " " and the line justified to 74.
    QStringList esperadas()
    {
        const QString texto = layout::Trim(form->ctl.Memo1.text()) + ReplicaTexto(" X", 584);
        QStringList l;
        for (QString linha : form->ctl.Memo1.linesFor(texto).mid(0, 8)) {
            while (linha.endsWith(u' '))
                linha.chop(1);  // the blank the memo wrapped at
            l << " " + JustificaTexto(linha, 74);
        }
        return l;
    }

    // The memo lines stand past the "OBS:" label: nothing prints over it.
    void semSobreposicao() { EXPECT_EQ(test::overprints(form->RDprint2()), QStringList{}); }
};

TEST_F(SarvonaNorteGuideTest, Pages)
{
    struct Caso {
        const char* nome;
        int itens;
        QString memo;
        int largura;
        QStringList paginas;
        int impressas = 8;  // observation lines on paper
    };
    const QString memo = "TRANSPORTE SOB REFRIGERACAO";
    const QString longo = QString("CARGA PALETIZADA ").repeated(20);
    const Caso casos[] = {
        {"12 items and a memo: the observation on page 2 from line 11", 12, memo, 40,
         {"page 1: rows 1-12 @11-22; " + sums(1, 12), "page 2: OBS @11; L1-L8 @11-18; " + sums()}},
        // A page of nothing but the label, lines of " X" and a frame of zero sums never prints.
        {"12 items and an empty memo: no closing line, and no page for the filler alone", 12, "", 40,
         {"page 1: rows 1-12 @11-22; " + sums(1, 12)}, 0},
        {"5 items and an 8-line block of text: the seventh line opens a new page with the label again", 5, longo, 40,
         {"page 1: rows 1-5 @11-15; closing @16; OBS @17; L1-L6 @17-22; " + sums(1, 5),
          "page 2: OBS @11; L7-L8 @11-12; " + sums()}},
        {"5 items and a block whose seventh and eighth lines are filler: no page for them", 5, memo, 40,
         {"page 1: rows 1-5 @11-15; closing @16; OBS @17; L1-L6 @17-22; " + sums(1, 5)}, 6},
        {"a memo the control shows in 2 lines: 2 observation lines", 3, "CARGA PALETIZADA\r\nMANTER A -18 GRAUS", 0,
         {"page 1: rows 1-3 @11-13; closing @14; OBS @15; L1-L2 @15-16; " + sums(1, 3)}},
        {"an empty memo after a few items: the closing line and the filler", 2, "", 60,
         {"page 1: rows 1-2 @11-12; closing @13; OBS @14; L1-L8 @14-21; " + sums(1, 2)}},
        {"an empty report: the observation from line 11 and the frame with zero sums", 0, memo, 40,
         {"page 1: OBS @11; L1-L8 @11-18; " + sums()}},
        {"a page of items and one more: the frame, the 13th item on page 2", 13, memo, 0,
         {"page 1: rows 1-12 @11-22; " + sums(1, 12), "page 2: row 13 @11; closing @12; OBS @13; L1 @13; " + sums(13, 13)}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.Memo1.width = c.largura;
        form->ctl.Memo1.setText(c.memo);
        guia(c.itens);
        QStringList linhas;
        EXPECT_EQ(test::paginasMemo(form->RDprint2(), colunas, &linhas), c.paginas);
        EXPECT_EQ(linhas, esperadas().mid(0, c.impressas));
        // Memo1 stays as the user left it.
        EXPECT_EQ(form->ctl.Memo1.text(), c.memo);
        EXPECT_EQ(recusas2->messages, QStringList{});
        semSobreposicao();
    }
}

// The filler is not blank, so it never joins the user's text for good: a second print is the first one again.
TEST_F(SarvonaNorteGuideTest, SecondPrintIsTheSame)
{
    form->ctl.Memo1.width = 50;
    form->ctl.Memo1.setText("  MANTER CONGELADO\r\n");
    const qint64 p = pedido(1, 4);
    imprime(impressao_guia_transito_sarvonanorte, {p});
    const auto primeira = form->RDprint2().pages()[0].records;
    // The first line as a 50-wide memo wraps it: after the blank that ends column 51, justified without it.
    EXPECT_EQ(textAt(Printer::RD2, 1, 16, 13), " " + JustificaTexto("MANTER CONGELADO" + QString(" X").repeated(17), 74));
    novoForm();
    form->ctl.Memo1.width = 50;
    form->ctl.Memo1.setText("  MANTER CONGELADO\r\n");
    imprime(impressao_guia_transito_sarvonanorte, {p});
    EXPECT_EQ(form->RDprint2().pages()[0].records, primeira);
    EXPECT_EQ(form->ctl.Memo1.text(), "  MANTER CONGELADO\r\n");
}

TEST_F(SarvonaNorteGuideTest, Frame)
{
    form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
    guia(13);
    ASSERT_EQ(form->RDprint2().pages().size(), 2u);
    struct Celula {
        int linha, coluna;
        std::optional<QString> texto;
    };
    const Celula celulas[] = {
        {11, 9, "ITEM 01"},
        {11, 76, "         10,500"},
        {11, 97, "     1,00"},
        {11, 110, "CAIXA"},
        {24, 22, "5001"},
        {24, 52, "1"},
        {24, 116, "-18 GRAUS"},
        {24, 96, "     78,00"},
        {26, 86, "FRIGORIFICO MODELO LTDA"},
        {27, 86, "SUPERMERCADO CLIENTE LTDA"},
        {28, 86, "FRIGORIFICO MODELO LTDA"},
        {29, 28, "CAMINHAO BAU FRIGORIFICO PLACA: ABC1D23"},
        {29, 86, "SAO PAULO - SP"},
        {30, 30, "06:45:00"},
        {30, 86, "778899 / S.I.F 1234"},
        {31, 61, "03"},
        // Today's date.
        {34, 78, "07"},
        {34, 88, "Março"},
        {34, 128, "25"},
    };
    for (const Celula& c : celulas)
        EXPECT_EQ(textAt(Printer::RD2, 1, c.linha, c.coluna), c.texto) << c.linha << "," << c.coluna;
    // The establishment at 24 on the frame that ends a page of items, at 30 on the last frame.
    EXPECT_EQ(textAt(Printer::RD2, 1, 28, 24), "SIF 1234");
    EXPECT_EQ(textAt(Printer::RD2, 1, 28, 30), std::nullopt);
    EXPECT_EQ(textAt(Printer::RD2, 2, 28, 30), "SIF 1234");
    EXPECT_EQ(textAt(Printer::RD2, 2, 28, 24), std::nullopt);
    for (const auto& r : form->RDprint2().pages()[0].records)
        if (r.line == 34) {
            EXPECT_EQ(r.flags, 16) << r.column;
        }

    // 12 items and a memo: the frame that the closing step's page break prints has the establishment at 30.
    fresh();
    form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
    guia(12);
    ASSERT_EQ(form->RDprint2().pages().size(), 2u);
    EXPECT_EQ(textAt(Printer::RD2, 1, 28, 30), "SIF 1234");

    // A memo of 8 lines after 5 items: the break between two observation lines, at 30 too.
    fresh();
    form->ctl.Memo1.width = 40;
    form->ctl.Memo1.setText(QString("CARGA PALETIZADA ").repeated(20));
    guia(5);
    ASSERT_EQ(form->RDprint2().pages().size(), 2u);
    EXPECT_EQ(textAt(Printer::RD2, 1, 28, 30), "SIF 1234");

    // Copies at 0 print "00"; a seal time of 0 prints; an empty establishment leaves line 28 empty at the left.
    empresa.estabelecimentoOrigem = "";
    fresh();
    form->ctl.edVias.typed = "0";
    form->ctl.AdrockDateTimeEdit3.value = QTime(0, 0);
    guia(13);
    EXPECT_EQ(textAt(Printer::RD2, 1, 31, 61), "00");
    EXPECT_EQ(textAt(Printer::RD2, 1, 30, 30), "00:00:00");
    for (int pagina : {1, 2})
        for (const auto& r : form->RDprint2().pages()[size_t(pagina - 1)].records)
            if (r.line == 28) {
                EXPECT_GE(r.column, 86) << pagina;
            }
}

// The override edits play no part; DIVERSOS stands for the consignee and the destination.
TEST_F(SarvonaNorteGuideTest, DiversosAndNoOverrides)
{
    form->ctl.edit_consignatario.value = "OUTRO CLIENTE";
    form->ctl.edit_remetente.value = "OUTRO REMETENTE";
    form->ctl.edit_data_emissao.value = QDate(2025, 1, 10);
    form->RDprint2().setTamanhoQteColunas(colunas2);
    form->prepara({.pedidos = {pedido(1, 2)}});
    form->DiversosVerificado = true;
    form->ImprimeDiversos = true;
    impressao_guia_transito_sarvonanorte(form.get());
    EXPECT_EQ(textAt(Printer::RD2, 1, 27, 86), "DIVERSOS");
    EXPECT_EQ(textAt(Printer::RD2, 1, 29, 86), "DIVERSOS");
    EXPECT_EQ(textAt(Printer::RD2, 1, 26, 86), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(textAt(Printer::RD2, 1, 34, 78), "07");
    // The layout clears none of the DIVERSOS fields.
    EXPECT_TRUE(form->DiversosVerificado);
    EXPECT_TRUE(form->ImprimeDiversos);
}

// A frame read failure reaches the caller with the items written and Memo1 as it was.
TEST_F(SarvonaNorteGuideTest, FailureLeavesTheMemo)
{
    form->ctl.Memo1.setText(" MANTER REFRIGERADO ");
    const qint64 p = pedido(1, 2);
    form->RDprint2().setTamanhoQteColunas(colunas2);
    form->prepara({.pedidos = {p},
                   .relatorioSql = QStringLiteral("SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, CONSIGNATARIO, "
                                                  "DESTINO FROM (%1) R ORDER BY DESCRICAO")
                                       .arg(test::relatorioPadraoSql())});
    EXPECT_ANY_THROW(impressao_guia_transito_sarvonanorte(form.get()));
    EXPECT_EQ(form->ctl.Memo1.text(), " MANTER REFRIGERADO ");
    EXPECT_EQ(textAt(Printer::RD2, 1, 11, 9), "ITEM 01");
}

TEST_F(SarvonaNorteGuideTest, NullFormRaises)
{
    EXPECT_ANY_THROW(impressao_guia_transito_sarvonanorte(nullptr));
}

// The part of a text that its first lines hold.
TEST(MemoFill, TextOfTheFirstLines)
{
    const QStringList linhas{"UM ", "DOIS", "", "TRES ", "QUATRO"};
    const QString texto = "UM DOIS\r\n\r\nTRES QUATRO";
    EXPECT_EQ(memoguide::textoDasLinhas(texto, linhas, 1), "UM ");
    EXPECT_EQ(memoguide::textoDasLinhas(texto, linhas, 2), "UM DOIS\r\n");
    EXPECT_EQ(memoguide::textoDasLinhas(texto, linhas, 3), "UM DOIS\r\n\r\n");
    EXPECT_EQ(memoguide::textoDasLinhas(texto, linhas, 4), "UM DOIS\r\n\r\nTRES ");
    EXPECT_EQ(memoguide::textoDasLinhas(texto, linhas, 5), texto);
    EXPECT_EQ(memoguide::textoDasLinhas(texto, linhas, 10), texto);
    // A control that drops the blank at its wraps.
    EXPECT_EQ(memoguide::textoDasLinhas(texto, {"UM", "DOIS", "", "TRES", "QUATRO"}, 4), "UM DOIS\r\n\r\nTRES");
}

// Golden pages at the host's 136 columns: one page, several pages, an empty report and a long memo. No write
// is refused; the memo lines over their labels are the only overprints.
TEST_F(SarvonaNorteGuideTest, Goldens)
{
    const auto confere = [this](const char* nome) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(recusas2->messages, QStringList{});
        semSobreposicao();
        EXPECT_TRUE(test::matchesGolden(form->RDprint2(),
                                        QStringLiteral("goldens/ex_impressao_guia_transito_sarvonanorte/%1.txt").arg(nome)));
    };
    const auto prepara = [this](const QString& memo) {
        fresh();
        form->ctl.Memo1.width = 70;
        form->ctl.Memo1.setText(memo);
    };

    prepara("TRANSPORTE SOB REFRIGERACAO");
    guia(5);
    confere("uma_pagina");

    prepara("CARGA PALETIZADA\r\nMANTER A -18 GRAUS");
    imprime(impressao_guia_transito_sarvonanorte, {pedido(1, 15), pedido(16, 2, {}, 5002)});
    confere("varias_paginas");

    prepara("CARGA SEM ITENS");
    guia(0);
    confere("relatorio_vazio");

    prepara("TRANSPORTE SOB REFRIGERACAO");
    test::descricoesLongas() = true;
    form->valoresLongos();
    guia(15);
    confere("valores_longos");
    test::descricoesLongas() = false;

    QStringList frases;
    for (int i = 1; i <= 30; ++i)
        frases << QStringLiteral("FRASE %1 DA OBSERVACAO DA CARGA,").arg(i);
    prepara(frases.join(' '));
    guia(8);
    confere("memo_longo");

    // Values the demo does not reach: 45 items of 100-character descriptions over three orders, long names and
    // cities of the company and the client, a long plate with trailers, a long seal, a long packaging kind and
    // 123 copies; then a load whose optional fields are all empty, with 0 copies and an empty memo.
    prepara("TRANSPORTE SOB REFRIGERACAO");
    test::descricoesLongas() = true;
    form->ctl.edVias.typed = "123";
    form->ctl.edGrau2.value = "GRAUS CELSIUS";
    const QList<qint64> pedidos{pedido(1, 20), pedido(21, 15, {}, 5002), pedido(36, 10, {}, 5003)};
    valoresExtremos();
    imprime(impressao_guia_transito_sarvonanorte, pedidos, {.reboques = "/XYZ9K87/KLM4B56"});
    confere("valores_extremos");
    test::descricoesLongas() = false;

    prepara({});
    form->ctl.edVias.typed = "0";
    form->ctl.edGrau1.value.clear();
    form->ctl.edGrau2.value.clear();
    form->ctl.AdrockDateTimeEdit3.value = QTime();
    const QList<qint64> um{pedido(1, 1)};
    camposVazios();
    imprime(impressao_guia_transito_sarvonanorte, um);
    confere("campos_vazios");
}

// Values of exactly their field's width and of one more character: whole, then cut one blank before the next
// field or at the form's edge, the plate and the seal whole.
TEST_F(SarvonaNorteGuideTest, LarguraDoCampo)
{
    larguraDoCampo(QStringLiteral("goldens/ex_impressao_guia_transito_sarvonanorte/largura"),
                   [&](const std::function<void()>& valores) -> const textprint::TextPagePrinter& {
                       fresh();
                       form->ctl.Memo1.width = 70;
                       form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
                       const QList<qint64> pedidos{pedido(1, 3)};
                       valores();
                       imprime(impressao_guia_transito_sarvonanorte, pedidos, {.reboques = "/XYZ9K87"});
                       EXPECT_EQ(recusas2->messages, QStringList{});
                       return form->RDprint2();
                   });
}
