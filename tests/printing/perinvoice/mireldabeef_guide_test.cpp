// The Mireldabeef transit guide: one guide per invoice of the orders selected in the grid, the Sarvona
// guide's page and frame, the observation's slices beside the memo's filled lines, and the faults mended:
// each invoice's guide ends with the guide's own frame showing that invoice's number, sums, consignee,
// destination and seal, and Memo1 stays as the user typed it.
#include "PerInvoiceFixture.h"

#include "../pageloop/MemoLinePages.h"

#include "framework/Rotinas.h"
#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Mirelda.h"

#include <QRegularExpression>

using namespace zorla;

namespace {

const test::ColunasMemo colunas{.item = 5, .fechamento = 5, .rotulo = 5, .texto = 9, .linhaSomas = 27,
                                .colunaPeso = 76, .colunaQuantidade = 96};

const auto guia = impressao_guia_transito_mireldabeef;

}  // namespace

class MireldabeefGuideTest : public PerInvoiceTest {
protected:
    void SetUp() override
    {
        PerInvoiceTest::SetUp();
        colunas2 = 136;
    }
    void fresh()
    {
        PerInvoiceTest::fresh();
        colunas2 = 136;
    }

    // The slices the guide prints for the memo when it has no line breaks: the memo's first 10 lines of its
    // trimmed text and the filler hold their characters one after the other; a piece of 126 beside each of
    // the first five lines.
    QStringList fatiasEsperadas()
    {
        const QString memo = form->ctl.Memo1.text();
        if (memo.isEmpty())
            return {};
        const QString texto = layout::Trim(memo) + ReplicaTexto(" X", 2016);
        const QStringList linhas = form->ctl.Memo1.linesFor(texto).mid(0, 10);
        const QString dezLinhas = linhas.join(QString());
        QStringList f;
        for (int k = 0; k < std::min<int>(5, int(linhas.size())); ++k)
            if (const QString s = layout::Trim(dezLinhas.mid(k * 126, 126)); !s.isEmpty())
                f << s;
        return f;
    }
};

TEST_F(MireldabeefGuideTest, Pages)
{
    struct Caso {
        const char* nome;
        std::vector<Nota> notas;
        QString memo;
        int largura;
        QStringList paginas;
        int impressas = 5;  // slices on paper, of those the memo gives
    };
    const QString memo = "TRANSPORTE SOB REFRIGERACAO";
    const QString longo = QString("TRANSPORTE SOB REFRIGERACAO, VEICULO LACRADO. ").repeated(6);
    const Caso casos[] = {
        {"two invoices of 3 and 4 products: each on its own page with its own sums", {{.itens = 3, .numero = 5001}, {.itens = 4, .numero = 5002}},
         memo, 0,
         {"page 1: rows 1-3 @12-14; " + sums(1, 3), "page 2: rows 4-7 @12-15; closing @16; OBS @17; L1 @17; " + sums(4, 7)}},
        {"15 items and a memo: the observation from line 12 of page 2, no closing line", {{.itens = 15}}, memo, 0,
         {"page 1: rows 1-15 @12-26; " + sums(1, 15), "page 2: OBS @12; L1 @12; " + sums()}},
        {"15 items and an empty memo: one page", {{.itens = 15}}, "", 0, {"page 1: rows 1-15 @12-26; " + sums(1, 15)}},
        {"13 items and a 10-line memo: the label again on line 12 beside the second slice", {{.itens = 13}}, longo, 70,
         {"page 1: rows 1-13 @12-24; closing @25; OBS @26; L1 @26; " + sums(1, 13), "page 2: OBS @12; L2-L5 @12-15; " + sums()}},
        // The slices after the first hold nothing but the filler: no page for them.
        {"13 items and a 10-line memo of filler after its first slice: one page", {{.itens = 13}}, memo, 70,
         {"page 1: rows 1-13 @12-24; closing @25; OBS @26; L1 @26; " + sums(1, 13)}, 1},
        // The five memo lines past the five slices open no page.
        {"8 items and a 10-line memo: the lines past the slices open no page", {{.itens = 8}}, longo, 70,
         {"page 1: rows 1-8 @12-19; closing @20; OBS @21; L1-L5 @21-25; " + sums(1, 8)}},
        {"a memo of blanks only is filled too", {{.itens = 2}}, "   ", 70,
         {"page 1: rows 1-2 @12-13; closing @14; OBS @15; L1-L5 @15-19; " + sums(1, 2)}},
        {"a short memo in a narrow box: slices only as far as its ten lines reach", {{.itens = 2}}, memo, 20,
         {"page 1: rows 1-2 @12-13; closing @14; OBS @15; L1-L2 @15-16; " + sums(1, 2)}},
        {"no order selected and a memo: the observation from line 12", {}, memo, 0, {"page 1: OBS @12; L1 @12; " + sums()}},
        {"no order selected and no memo: the frame alone", {}, "", 0, {"page 1: " + sums()}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.Memo1.width = c.largura;
        form->ctl.Memo1.setText(c.memo);
        const QList<qint64> pedidos = notas(c.notas);
        std::set<int> selecionados;
        for (int i = 1; i <= pedidos.size(); ++i)
            selecionados.insert(i);
        imprimeSelecao(guia, pedidos, selecionados);
        QStringList fatias;
        EXPECT_EQ(test::paginasMemo(form->RDprint2(), colunas, &fatias), c.paginas);
        EXPECT_EQ(fatias, fatiasEsperadas().mid(0, c.impressas));
        EXPECT_EQ(form->ctl.Memo1.text(), c.memo);
        EXPECT_EQ(recusas2->messages, QStringList{});
        EXPECT_EQ(test::overprints(form->RDprint2()), QStringList{});
    }
}

// The label in font 64 at 5, the slices in font 16 at 9; a memo of blanks gives rows of "X".
TEST_F(MireldabeefGuideTest, ObservationLines)
{
    form->ctl.Memo1.width = 70;
    form->ctl.Memo1.setText("  ");
    imprimeSelecao(guia, notas({{.itens = 2}}), {1});
    static const QRegularExpression xis(QStringLiteral("^X( X)*$"));
    int fatias = 0;
    for (const auto& r : form->RDprint2().pages()[0].records) {
        if (r.column == 5 && r.text == QLatin1String("OBS:")) {
            EXPECT_EQ(r.flags, 64);
            EXPECT_EQ(r.line, 15);
        }
        if (r.column == 9) {
            ++fatias;
            EXPECT_EQ(r.flags, 16);
            EXPECT_TRUE(xis.match(r.text).hasMatch()) << r.text.toStdString();
        }
    }
    EXPECT_EQ(fatias, 5);

    // Line breaks inside the ten lines print as blanks.
    fresh();
    form->ctl.Memo1.width = 0;
    form->ctl.Memo1.setText("CARGA\r\nPALETIZADA");
    imprimeSelecao(guia, notas({{.itens = 1}}), {1});
    EXPECT_EQ(em(1, 14, 9), layout::Trim("CARGA  PALETIZADA" + ReplicaTexto(" X", 2016).left(126 - 17)));
}

TEST_F(MireldabeefGuideTest, Frame)
{
    form->ctl.edVias.typed = "0";
    form->ctl.AdrockDateTimeEdit3.value = QTime(0, 0);
    form->ctl.edit_consignatario.value = "OUTRO CLIENTE";
    form->ctl.edit_remetente.value = "OUTRO REMETENTE";
    form->ctl.edit_data_emissao.value = QDate(2025, 1, 10);
    form->ctl.CheckBox2.value = true;
    form->ctl.edtRemetente.value = "REMETENTE TRANSF";
    imprimeSelecao(guia, notas({{.itens = 2}}), {1});
    struct Celula {
        int linha, coluna;
        std::optional<QString> texto;
    };
    const Celula celulas[] = {
        {12, 5, "ITEM 01"},
        {12, 96, "     1,00"},
        {12, 115, "CAIXA"},
        {27, 18, "5001"},
        {27, 58, "1"},
        {27, 122, "-18 GRAUS"},
        {27, 96, "     3,00"},
        {29, 28, "CUIABA - MT"},
        {29, 84, "FRIGORIFICO MODELO LTDA"},
        {31, 28, "CARIMBO OFICIAL"},
        {31, 84, "SUPERMERCADO CLIENTE LTDA"},
        {32, 35, "SIF 1234"},
        {32, 86, "FRIGORIFICO MODELO LTDA"},
        {34, 33, "CAMINHAO BAU FRIGORIFICO PLACA: ABC1D23"},
        {34, 84, "SAO PAULO - SP"},
        {34, 86, std::nullopt},
        {35, 35, "00:00:00"},
        {35, 84, "778899 / S.I.F "},
        {37, 74, "00"},
        {39, 72, std::nullopt},
        {39, 98, "07"},
        {39, 110, "Março"},
        {39, 128, "2025"},
    };
    for (const Celula& c : celulas)
        EXPECT_EQ(em(1, c.linha, c.coluna), c.texto) << c.linha << "," << c.coluna;

    // No establishment: "S.I.F " and the row's SIF. DIVERSOS at 86 in place of the destination.
    empresa.estabelecimentoOrigem = "";
    fresh();
    form->RDprint2().setTamanhoQteColunas(colunas2);
    form->prepara({.pedidos = notas({{.itens = 2}})});
    form->DBGrid2().selected = {1};
    form->DiversosVerificado = true;
    form->ImprimeDiversos = true;
    guia(form.get());
    EXPECT_EQ(em(1, 32, 35), "S.I.F ");
    EXPECT_EQ(em(1, 31, 84), "DIVERSOS");
    EXPECT_EQ(em(1, 34, 86), "DIVERSOS");
    EXPECT_EQ(em(1, 34, 84), std::nullopt);

    // BELCORA: company 3 is the sender, "FRIGORIFICO SARVONA LTDA" the shipper.
    empresa.razaoSocial = "BELCORA";
    fresh();
    seed->empresa({.codigo = 3, .razaoSocial = "FRIGORIFICO TRES LTDA", .sif = 3333});
    imprimeSelecao(guia, notas({{.itens = 2}}), {1});
    EXPECT_EQ(em(1, 29, 84), "FRIGORIFICO TRES LTDA");
    EXPECT_EQ(em(1, 32, 86), "FRIGORIFICO SARVONA LTDA");
}

// Mended: an invoice of 13 items followed by another ends with the guide's own frame on lines 27 to 39, its
// own number as a plain number, its sums, consignee, destination, transport and seal; nothing prints over
// the item lines. The guide prints the selected orders only and leaves them under key 0.
TEST_F(MireldabeefGuideTest, EachInvoiceEndsWithItsOwnFrame)
{
    const qint64 cliente1 = seed->cliente({.razaoSocial = "CASA DE CARNES UM", .cidade = "CAMPINAS", .uf = "SP"});
    const qint64 romaneio1 = seed->romaneio({.placa = "AAA1A11", .lacre = "111"});
    const qint64 cliente2 = seed->cliente({.razaoSocial = "CASA DE CARNES DOIS", .cidade = "GOIANIA", .uf = "GO"});
    const qint64 romaneio2 = seed->romaneio({.placa = "BBB2B22", .lacre = "222"});
    const qint64 outro = seed->romaneio({.placa = "CCC3C33", .lacre = "333"});
    form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
    const QList<qint64> pedidos =
        notas({{.itens = 13, .numero = 1234567, .cliente = cliente1, .romaneio = romaneio1},
               {.itens = 1, .numero = 5003, .cliente = cliente1, .romaneio = outro},
               {.itens = 2, .numero = 2345678, .cliente = cliente2, .romaneio = romaneio2}});
    // The host's reference values are the first invoice's: VerificaDiversos decides against DIVERSOS.
    imprimeSelecao(guia, pedidos, {1, 3}, 2, {.consignatarioAnterior = "CASA DE CARNES UM", .destinoAnterior = "CAMPINAS - SP"});
    EXPECT_EQ(test::paginasMemo(form->RDprint2(), colunas),
              QStringList({"page 1: rows 1-13 @12-24; " + sums(1, 13),
                           "page 2: rows 15-16 @12-13; closing @14; OBS @15; L1 @15; " + sums(15, 16)}));
    const struct {
        int pagina;
        const char *nota, *consignatario, *destino, *placa, *lacre;
    } esperado[] = {{1, "1234567", "CASA DE CARNES UM", "CAMPINAS - SP", "AAA1A11", "111"},
                    {2, "2345678", "CASA DE CARNES DOIS", "GOIANIA - GO", "BBB2B22", "222"}};
    for (const auto& e : esperado) {
        SCOPED_TRACE(e.pagina);
        EXPECT_EQ(em(e.pagina, 27, 18), e.nota);
        EXPECT_EQ(em(e.pagina, 31, 84), e.consignatario);
        EXPECT_EQ(em(e.pagina, 34, 84), e.destino);
        EXPECT_TRUE(em(e.pagina, 34, 33).value_or("").endsWith(QString(" PLACA: ") + e.placa));
        EXPECT_TRUE(em(e.pagina, 35, 84).value_or("").startsWith(QString(e.lacre) + " / S.I.F "));
    }
    // Nothing on the item lines but the items.
    for (const auto& r : form->RDprint2().pages()[0].records)
        if (r.line >= 12 && r.line <= 26) {
            EXPECT_TRUE(r.column == 5 || r.column == 76 || r.column == 96 || r.column == 115) << r.line << "," << r.column;
        }
    EXPECT_EQ(test::overprints(form->RDprint2()), QStringList{});
    EXPECT_EQ(form->ctl.Memo1.text(), "TRANSPORTE SOB REFRIGERACAO");
    EXPECT_EQ(form->Q_Pedidos().recNo(), 2);
    EXPECT_EQ(scalar("select string_agg(numero::text, ',' order by numero) from zorla.clausula_in where chave = 0"),
              QStringLiteral("%1,%2").arg(pedidos[0]).arg(pedidos[2]).toStdString());
    EXPECT_TRUE(form->Q_RelatorioFrig().sql().text().contains("ORDER BY NOTAS, CODIGO_PRODUTO"));
}

TEST_F(MireldabeefGuideTest, NullFormRaises)
{
    EXPECT_ANY_THROW(guia(nullptr));
}

// Golden pages at the host's 136 columns: one invoice, two invoices over several pages, an empty report and a
// long memo. No write is refused and nothing prints over another text.
TEST_F(MireldabeefGuideTest, Goldens)
{
    const auto confere = [this](const char* nome) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(recusas2->messages, QStringList{});
        EXPECT_EQ(test::overprints(form->RDprint2()), QStringList{});
        EXPECT_TRUE(test::matchesGolden(form->RDprint2(),
                                        QStringLiteral("goldens/ex_impressao_guia_transito_mireldabeef/%1.txt").arg(nome)));
    };
    const auto prepara = [this](const QString& memo) {
        fresh();
        form->ctl.Memo1.width = 70;
        form->ctl.Memo1.setText(memo);
    };

    prepara("TRANSPORTE SOB REFRIGERACAO");
    imprimeSelecao(guia, notas({{.itens = 5}}), {1});
    confere("uma_nota");

    prepara("CARGA PALETIZADA\r\nMANTER A -18 GRAUS");
    const qint64 cliente = seed->cliente({});
    const qint64 carga = seed->romaneio({.placa = "ABC1D23"});
    const qint64 outro = seed->cliente({.razaoSocial = "ACOUGUE BOI GORDO LTDA", .cidade = "CAMPINAS"});
    const qint64 romaneio = seed->romaneio({.placa = "XYZ9K87", .lacre = "445566"});
    imprimeSelecao(guia,
                   notas({{.itens = 17, .numero = 5001, .cliente = cliente, .romaneio = carga},
                          {.itens = 2, .numero = 5002, .cliente = outro, .romaneio = romaneio}}),
                   {1, 2}, 1, {.consignatarioAnterior = "SUPERMERCADO CLIENTE LTDA", .destinoAnterior = "SAO PAULO - SP"});
    confere("varias_paginas");

    prepara("CARGA SEM ITENS");
    imprimeSelecao(guia, {}, {});
    confere("relatorio_vazio");

    // Long values: three invoices for three consignees with long names and cities, long plates and seals,
    // 100-character descriptions, long header overrides.
    prepara("TRANSPORTE SOB REFRIGERACAO");
    test::descricoesLongas() = true;
    form->valoresLongos();
    std::vector<Nota> longas;
    for (int n = 0; n < 3; ++n) {
        const qint64 c = seed->cliente(
            {.razaoSocial = QStringLiteral("ÁGUAS CLARAS ÉPOCA DISTRIBUIDORA DE CARNES E DERIVADOS DO CENTRO %1").arg(n),
             .cidade = QStringLiteral("ÉRICO VERÍSSIMO DO ALTO PARAÍSO DE GOIÁS")});
        const qint64 r = seed->romaneio({.placa = QStringLiteral("ABC1D23XY%1").arg(n),
                                         .lacre = QStringLiteral("77889900011122233344455566677%1").arg(n)});
        longas.push_back({.itens = 4 + 6 * n, .numero = 5001 + n, .cliente = c, .romaneio = r});
    }
    imprimeSelecao(guia, notas(longas), {1, 2, 3});
    confere("valores_longos");
    test::descricoesLongas() = false;

    QStringList frases;
    for (int i = 1; i <= 30; ++i)
        frases << QStringLiteral("FRASE %1 DA OBSERVACAO DA CARGA,").arg(i);
    prepara(frases.join(' '));
    imprimeSelecao(guia, notas({{.itens = 10}}), {1});
    confere("memo_longo");

    // Values the demo does not reach: three invoices of 45 items in all, long names and cities of the company
    // and the clients, long plates and seals, a long packaging kind and 123 copies; then one invoice whose
    // optional fields are all empty, with 0 copies and an empty memo.
    prepara("TRANSPORTE SOB REFRIGERACAO");
    test::descricoesLongas() = true;
    form->ctl.edVias.typed = "123";
    form->ctl.edGrau2.value = "GRAUS CELSIUS";
    const QList<qint64> extremas = notas({{.itens = 20, .numero = 5001}, {.itens = 15, .numero = 5002},
                                          {.itens = 10, .numero = 5003}});
    valoresExtremos();
    imprimeSelecao(guia, extremas, {1, 2, 3});
    confere("valores_extremos");
    test::descricoesLongas() = false;

    prepara({});
    form->ctl.edVias.typed = "0";
    form->ctl.edGrau1.value.clear();
    form->ctl.edGrau2.value.clear();
    form->ctl.AdrockDateTimeEdit3.value = QTime();
    const QList<qint64> vazia = notas({{.itens = 1}});
    camposVazios();
    imprimeSelecao(guia, vazia, {1});
    confere("campos_vazios");

    // 20 items and a memo: 5 items on the last page, the closing line and the five slices below them; the
    // memo's lines past its five slices open no page (a page of "OBS:" alone and a frame of zero sums).
    prepara(frases.join(' '));
    imprimeSelecao(guia, notas({{.itens = 20}}), {1});
    ASSERT_EQ(form->RDprint2().pageCount(), 2);
    confere("vinte_itens");
}

// Values of exactly their field's width and of one more character: whole, then cut one blank before the next
// field or at the form's edge, the plate and the seal whole.
TEST_F(MireldabeefGuideTest, LarguraDoCampo)
{
    larguraDoCampo(QStringLiteral("goldens/ex_impressao_guia_transito_mireldabeef/largura"),
                   [&](const std::function<void()>& valores) -> const textprint::TextPagePrinter& {
                       fresh();
                       form->ctl.Memo1.width = 70;
                       form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
                       const QList<qint64> pedidos = notas({{.itens = 3}});
                       valores();
                       imprimeSelecao(guia, pedidos, {1});
                       EXPECT_EQ(recusas2->messages, QStringList{});
                       return form->RDprint2();
                   });
}
