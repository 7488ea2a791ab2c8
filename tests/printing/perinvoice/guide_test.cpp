// The Sarvona transit guide over its worked examples: the observation block at the foot of every page that
// fills up with items and after the last item, the asterisk line without an observation, the frame's
// header rules; and the faults mended (the observation prints to its last character and, after the items,
// goes on over a new page when it does not fit).
#include "PerInvoiceFixture.h"

#include "support/Overprint.h"

using namespace zorla;

namespace {

struct Caso {
    const char* nome;
    int itens;
    QString memo;
    QStringList paginas;
};

}  // namespace

class GuideTest : public PerInvoiceTest {
protected:
    void guia(const QList<qint64>& pedidos, zorla::test::PreparoImpressao preparo = {})
    {
        form->RDprint2().setTamanhoQteColunas(colunas2);
        preparo.pedidos = pedidos;
        form->prepara(preparo);
        impressao_guia_transito_sarvona(form.get());
        EXPECT_EQ(recusas2->messages, QStringList{});
        EXPECT_EQ(test::overprints(form->RDprint2()), QStringList{});
    }
};

TEST_F(GuideTest, BlockLines)
{
    struct Linhas {
        int n, linhas;
    };
    for (const Linhas& l : {Linhas{0, 0}, Linhas{1, 2}, Linhas{122, 2}, Linhas{123, 3}, Linhas{248, 3}, Linhas{249, 4}}) {
        SCOPED_TRACE(l.n);
        EXPECT_EQ(pageloop::linhasBloco(semBrancos(l.n)), l.linhas);
    }
    EXPECT_EQ(pageloop::linhasBloco(" \r\n "), 0);
    EXPECT_EQ(pageloop::textoBloco("  A B \r\n"), QString(126, '*') + "Obs:A B");
}

TEST_F(GuideTest, Pages)
{
    const QString obs3 = semBrancos(200);  // three lines
    const Caso casos[] = {
        {"a blank observation: the asterisk line after the items, no X", 3, "  ",
         {"page 1: rows 1-3 @12-14; closing @15; " + sums(1, 3)}},
        {"15 items and a blank observation: no asterisk line", 15, "", {"page 1: rows 1-15 @12-26; " + sums(1, 15)}},
        {"an empty report without observation: the frame alone", 0, "", {"page 1: sums 0,000 / 0,00"}},
        {"an empty report with an observation: the block from line 12 and X down to line 26", 0, "TRANSPORTE REFRIGERADO",
         {"page 1: closing @12; A2 @13; fillers @14-26; sums 0,000 / 0,00"}},
        {"a three-line observation: 12 items a page, then the observation", 30, obs3,
         {"page 1: rows 1-12 @12-23; closing @24; A2-A3 @25-26; " + sums(1, 12),
          "page 2: rows 13-24 @12-23; closing @24; A2-A3 @25-26; " + sums(13, 24),
          "page 3: rows 25-30 @12-17; closing @18; A2-A3 @19-20; fillers @21-26; " + sums(25, 30)}},
        {"items that fill the page with its observation: no page more", 12, obs3,
         {"page 1: rows 1-12 @12-23; closing @24; A2-A3 @25-26; " + sums(1, 12)}},
        // Mended: 123 characters leave one over after two full lines; the third line prints it.
        {"an observation of 123 characters on full pages", 13, semBrancos(123),
         {"page 1: rows 1-12 @12-23; closing @24; A2-A3 @25-26; " + sums(1, 12),
          "page 2: row 13 @12; closing @13; A2-A3 @14-15; fillers @16-26; " + sums(13, 13)}},
        // Mended: a one-character observation prints after the items of a last page too.
        {"a one-character observation", 3, "A", {"page 1: rows 1-3 @12-14; closing @15; A2 @16; fillers @17-26; " + sums(1, 3)}},
        // Mended: an observation of 17 lines prints to its end over a further page.
        {"a 17-line observation", 2, semBrancos(2000),
         {"page 1: rows 1-2 @12-13; closing @14; A2-A13 @15-26; " + sums(1, 2),
          "page 2: A14-A17 @12-15; fillers @16-26; sums 0,000 / 0,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.Memo1.setText(c.memo);
        guia(c.itens ? notas({{.itens = c.itens}}) : QList<qint64>{});
        EXPECT_EQ(resumo(c.itens, c.memo), c.paginas);
    }
}

TEST_F(GuideTest, AsteriskLineAndBlockCells)
{
    form->ctl.Memo1.setText("");
    guia(notas({{.itens = 2}}));
    EXPECT_EQ(em(1, 14, 5), QString(74, '*'));
    const auto& records = form->RDprint2().pages().at(0).records;
    const auto linha = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.line == 14; });
    ASSERT_NE(linha, records.end());
    EXPECT_EQ(linha->flags, 16);

    fresh();
    form->ctl.Memo1.setText("MANTER\r\nREFRIGERADO");
    guia(notas({{.itens = 2}}));
    EXPECT_EQ(em(1, 14, 5), QString(126, '*'));
    EXPECT_EQ(em(1, 15, 5), "Obs:MANTER  REFRIGERADO" + QString(126 - 23, 'X'));
    EXPECT_EQ(em(1, 16, 5), QString(126, 'X'));
}

// The frame: NOTAS of the whole run, the header values and their overrides, CheckBox2's transfer edits,
// "CARIMBO OFICIAL", the copies and the issue date.
TEST_F(GuideTest, Frame)
{
    // Another client in the same city: no DIVERSOS.
    const qint64 primeiro = seed->cliente({});
    const qint64 outro = seed->cliente({.razaoSocial = "ACOUGUE SEGUNDO"});
    form->ctl.edit_data_emissao.value = QDate(2025, 4, 2);
    form->ctl.edVias.typed = "0";
    guia(notas({{.itens = 1, .numero = 5001, .cliente = primeiro}, {.itens = 1, .numero = 5003, .cliente = outro}}));
    EXPECT_EQ(em(1, 27, 18), "5001 a 5003");
    EXPECT_EQ(em(1, 27, 58), "1");
    EXPECT_EQ(em(1, 27, 122), "-18 GRAUS");
    EXPECT_EQ(em(1, 29, 28), "CUIABA - MT");
    EXPECT_EQ(em(1, 29, 84), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(em(1, 31, 28), "CARIMBO OFICIAL");
    EXPECT_EQ(em(1, 31, 84), "SUPERMERCADO CLIENTE LTDA");
    EXPECT_EQ(em(1, 32, 35), "SIF 1234");
    EXPECT_EQ(em(1, 32, 86), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(em(1, 34, 84), "SAO PAULO - SP");
    EXPECT_EQ(em(1, 35, 35), "06:45:00");
    EXPECT_EQ(em(1, 35, 84), "778899 / S.I.F 1234");
    EXPECT_EQ(em(1, 37, 74), std::nullopt);
    EXPECT_EQ(em(1, 39, 72), "CUIABA");
    EXPECT_EQ(em(1, 39, 98), "02");
    EXPECT_EQ(em(1, 39, 110), "Abril");
    EXPECT_EQ(em(1, 39, 128), "2025");
}

TEST_F(GuideTest, FrameOverridesAndRules)
{
    struct Caso {
        const char* nome;
        const char* remetente;  // the company's name, the report's REMETENTE
        bool transferencia;
        bool diversos;
        const char *l29, *l31, *l32, *l32origem;
        int colunaDestino;
        const char* destino;
    };
    const Caso casos[] = {
        {"override edits", "FRIGORIFICO MODELO LTDA", false, false, "REMETENTE DIGITADO", "CONSIGNATARIO DIGITADO",
         "EMBARCADOR DIGITADO", "SIF 1234", 84, "SAO PAULO - SP"},
        {"BELCORA: the company-3 rule over the edits", "BELCORA", false, false, "FRIGORIFICO TRES LTDA",
         "CONSIGNATARIO DIGITADO", "FRIGORIFICO SARVONA LTDA", "SIF 1234", 84, "SAO PAULO - SP"},
        {"CheckBox2: the transfer edits", "BELCORA", true, false, "REMETENTE TRANSF", "CONSIGNATARIO DIGITADO",
         "EMBARCADOR TRANSF", "ORIGEM TRANSF", 84, "SAO PAULO - SP"},
        {"DIVERSOS: consignee and destination, the destination's at column 86", "FRIGORIFICO MODELO LTDA", false, true,
         "REMETENTE DIGITADO", "DIVERSOS", "EMBARCADOR DIGITADO", "SIF 1234", 86, "DIVERSOS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        empresa.razaoSocial = c.remetente;
        fresh();
        seed->empresa({.codigo = 3, .razaoSocial = "FRIGORIFICO TRES LTDA", .sif = 3333});
        form->ctl.edit_consignatario.value = "CONSIGNATARIO DIGITADO";
        form->ctl.edit_remetente.value = "REMETENTE DIGITADO";
        form->ctl.edit_embarcador.value = "EMBARCADOR DIGITADO";
        form->ctl.CheckBox2.value = c.transferencia;
        form->ctl.edtRemetente.value = "REMETENTE TRANSF";
        form->ctl.edtEmbarcador.value = "EMBARCADOR TRANSF";
        form->ctl.edtEstabelecimentoOrigem.value = "ORIGEM TRANSF";
        form->ctl.edtPontoEmbarque.value = "PONTO TRANSF";
        zorla::test::PreparoImpressao preparo;
        if (c.diversos)
            preparo = {.consignatarioAnterior = "OUTRO CLIENTE", .destinoAnterior = "OUTRA CIDADE"};
        guia(notas({{.itens = 2}, {.itens = 1, .numero = 5002}}), preparo);
        EXPECT_EQ(em(1, 29, 84), c.l29);
        EXPECT_EQ(em(1, 29, 28), c.transferencia ? "PONTO TRANSF" : "CUIABA - MT");
        EXPECT_EQ(em(1, 31, 84), c.l31);
        EXPECT_EQ(em(1, 32, 86), c.l32);
        EXPECT_EQ(em(1, 32, 35), c.l32origem);
        EXPECT_EQ(em(1, 34, c.colunaDestino), c.destino);
        EXPECT_EQ(em(1, 34, c.colunaDestino == 84 ? 86 : 84), std::nullopt);
    }
}

// Without an establishment of origin the frame names the company's SIF.
TEST_F(GuideTest, OriginFallsBackToSif)
{
    empresa.estabelecimentoOrigem = "";
    fresh();
    guia(notas({{.itens = 1}}));
    EXPECT_EQ(em(1, 32, 35), "S.I.F 1234");
}
