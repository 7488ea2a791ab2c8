// Golden pages of the single-routine certificates, one folder per export: one page, several pages, an
// empty report and a long observation, on printers of the widths the host gives them (Brisoma sizes its
// own). No write is refused, and the only overprints are the ones the forms expect.
#include "PageLoopFixture.h"

#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Brisoma.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel_Para.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"

using namespace zorla;

namespace {

struct Member {
    const char* pasta;
    void (*layout)(zorla::TF_CertificadoInspecao*);
    bool rdprint2;
    int colunas;
    int itensPorPagina;
};

const Member membros[] = {
    {"ex_impressao_certificado_sanitario_sarvona", impressao_certificado_sanitario_sarvona, true, 134, 12},
    {"ex_impressao_certificado_sanitario_quarnel", impressao_certificado_sanitario_quarnel, false, 134, 10},
    {"ex_impressao_certificado_sanitario_quarnel_para", impressao_certificado_sanitario_quarnel_para, true, 132, 14},
    {"ex_impressao_certificado_sanitario_brisoma", impressao_certificado_sanitario_brisoma, false, 134, 10},
};

const QString observacaoPedido = QStringLiteral(
    "PRODUTO INSPECIONADO PELO SERVICO DE INSPECAO FEDERAL, TRANSPORTADO EM VEICULO LACRADO E HIGIENIZADO.");

}  // namespace

class GoldenTest : public PageLoopTest {
protected:
    void prepara(const Member& m)
    {
        fresh();
        colunas1 = m.rdprint2 ? 134 : m.colunas;
        colunas2 = m.rdprint2 ? m.colunas : 134;
    }
    // The document matches its golden, with no text over another.
    void confere(const Member& m, const char* nome)
    {
        SCOPED_TRACE(nome);
        textprint::TextPagePrinter& p = printer(m.rdprint2 ? Printer::RD2 : Printer::RD1);
        EXPECT_EQ(recusas1->messages, QStringList{});
        EXPECT_EQ(recusas2->messages, QStringList{});
        const QStringList sobrepostos = test::overprints(p);
        EXPECT_EQ(sobrepostos, QStringList{}) << sobrepostos.join('\n').toStdString();
        EXPECT_TRUE(test::matchesGolden(p, QStringLiteral("goldens/%1/%2.txt").arg(m.pasta, nome)));
    }
};

TEST_F(GoldenTest, Members)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);

        prepara(m);
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        imprime(m.layout, {pedido(1, 5, observacaoPedido)});
        confere(m, "uma_pagina");

        prepara(m);
        form->ctl.Memo1.setText("CARGA PALETIZADA\r\nMANTER A -18 GRAUS");
        imprime(m.layout, {pedido(1, m.itensPorPagina + 3), pedido(m.itensPorPagina + 4, 2, observacaoPedido, 5002)},
                {.reboques = "/XYZ9K87"});
        confere(m, "varias_paginas");

        prepara(m);
        test::descricoesLongas() = true;
        form->valoresLongos();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        imprime(m.layout, {pedido(1, m.itensPorPagina + 3, observacaoPedido)}, {.reboques = "/XYZ9K87"});
        confere(m, "valores_longos");
        test::descricoesLongas() = false;

        prepara(m);
        form->ctl.Memo1.setText("CARGA SEM ITENS");
        imprime(m.layout, {});
        confere(m, "relatorio_vazio");

        // Two items short of a full page, so that the observation breaks the page after the closing line.
        prepara(m);
        form->ctl.Memo1.setText(semBrancos(400));
        imprime(m.layout, {pedido(1, m.itensPorPagina - 2, observacaoPedido)});
        // Brisoma's "CONTINUA..." goes below the last item line, where the closing asterisks stop.
        confere(m, "observacao_longa");
    }
}

// Values the demo does not reach: 45 items of 100-character descriptions over three orders, long names and
// cities of the company and the client, a long plate with trailers, a long seal, a long packaging kind and 123
// copies; then a load whose optional fields are all empty, with 0 copies.
TEST_F(GoldenTest, ValoresExtremos)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);

        prepara(m);
        test::descricoesLongas() = true;
        form->ctl.edVias.typed = "123";
        form->ctl.edGrau2.value = "GRAUS CELSIUS";
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        const QList<qint64> pedidos{pedido(1, 20, observacaoPedido), pedido(21, 15, {}, 5002),
                                    pedido(36, 10, {}, 5003)};
        valoresExtremos();
        imprime(m.layout, pedidos, {.reboques = "/XYZ9K87/KLM4B56"});
        confere(m, "valores_extremos");
        test::descricoesLongas() = false;

        prepara(m);
        form->ctl.edObsGeral.value.clear();
        form->ctl.edVias.typed = "0";
        form->ctl.edGrau1.value.clear();
        form->ctl.edGrau2.value.clear();
        form->ctl.AdrockDateTimeEdit3.value = QTime();
        const QList<qint64> um{pedido(1, 1)};
        camposVazios();
        imprime(m.layout, um);
        confere(m, "campos_vazios");
    }
}

// Values of exactly their field's width and of one more character, on a full page and no observation (the
// Quarnel certificate's temperature line then stands on its frame's line, left of NOTAS): whole, then cut one
// blank before the next field or at the form's edge, the plate and the seal whole.
TEST_F(GoldenTest, LarguraDoCampo)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);
        larguraDoCampo(QStringLiteral("goldens/%1/largura").arg(m.pasta),
                       [&](const std::function<void()>& valores) -> const textprint::TextPagePrinter& {
                           prepara(m);
                           const QList<qint64> pedidos{pedido(1, m.itensPorPagina)};
                           valores();
                           imprime(m.layout, pedidos, {.reboques = "/XYZ9K87"});
                           EXPECT_EQ(recusas1->messages, QStringList{});
                           EXPECT_EQ(recusas2->messages, QStringList{});
                           return printer(m.rdprint2 ? Printer::RD2 : Printer::RD1);
                       });
    }
}
