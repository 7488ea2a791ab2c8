// Golden pages of the guides that print Memo1's lines under "OBS:", one folder per export: one page, several
// pages, an empty report and a memo long enough to run over a page, on RDprint2 at the host's 136 columns
// (Holbrena on its 68-line page). No write is refused and nothing prints over another text.
#include "PageLoopFixture.h"

#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Aldrino.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Holbrena.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel_Para.h"

using namespace zorla;

namespace {

struct Guia {
    const char* pasta;
    void (*layout)(zorla::TF_CertificadoInspecao*);
    int itensPorPagina;
};

const Guia guias[] = {
    {"ex_impressao_guia_transito_holbrena", impressao_guia_transito_holbrena, 19},
    {"ex_impressao_guia_transito_quarnel", impressao_guia_transito_quarnel, 10},
    {"ex_impressao_guia_transito_quarnel_para", impressao_guia_transito_quarnel_para, 14},
    {"ex_impressao_guia_transito_aldrino", impressao_guia_transito_aldrino, 10},
};

const QString observacaoPedido = QStringLiteral(
    "PRODUTO INSPECIONADO PELO SERVICO DE INSPECAO FEDERAL, TRANSPORTADO EM VEICULO LACRADO E HIGIENIZADO.");

}  // namespace

class MemoGuidesGoldenTest : public PageLoopTest {
protected:
    void prepara()
    {
        fresh();
        colunas2 = 136;
        // The host's memo wraps its lines at the box's width.
        form->ctl.Memo1.width = 70;
    }
    void confere(const Guia& g, const char* nome)
    {
        SCOPED_TRACE(nome);
        EXPECT_EQ(recusas2->messages, QStringList{});
        const QStringList sobrepostos = test::overprints(form->RDprint2());
        EXPECT_EQ(sobrepostos, QStringList{}) << sobrepostos.join('\n').toStdString();
        EXPECT_TRUE(test::matchesGolden(form->RDprint2(), QStringLiteral("goldens/%1/%2.txt").arg(g.pasta, nome)));
    }
};

TEST_F(MemoGuidesGoldenTest, Guides)
{
    for (const Guia& g : guias) {
        SCOPED_TRACE(g.pasta);

        prepara();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        imprime(g.layout, {pedido(1, 5, observacaoPedido)});
        confere(g, "uma_pagina");

        prepara();
        test::descricoesLongas() = true;
        form->valoresLongos();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        imprime(g.layout, {pedido(1, g.itensPorPagina + 3, observacaoPedido)});
        confere(g, "valores_longos");
        test::descricoesLongas() = false;

        prepara();
        form->ctl.Memo1.setText("CARGA PALETIZADA\r\nMANTER A -18 GRAUS");
        imprime(g.layout, {pedido(1, g.itensPorPagina + 3, observacaoPedido), pedido(g.itensPorPagina + 4, 2, {}, 5002)});
        confere(g, "varias_paginas");

        prepara();
        form->ctl.Memo1.setText("CARGA SEM ITENS");
        imprime(g.layout, {});
        confere(g, "relatorio_vazio");

        // Two items short of a full page, so that the memo runs over to the next page.
        prepara();
        QStringList frases;
        for (int i = 1; i <= 30; ++i)
            frases << QStringLiteral("FRASE %1 DA OBSERVACAO DA CARGA,").arg(i);
        form->ctl.Memo1.setText(frases.join(' '));
        imprime(g.layout, {pedido(1, g.itensPorPagina - 2, observacaoPedido)});
        confere(g, "memo_longo");
    }
}

// Values the demo does not reach: 45 items of 100-character descriptions over three orders, long names and
// cities of the company and the client, a long plate with trailers, a long seal, a long packaging kind and 123
// copies; then a load whose optional fields are all empty, with 0 copies and an empty memo.
TEST_F(MemoGuidesGoldenTest, ValoresExtremos)
{
    for (const Guia& g : guias) {
        SCOPED_TRACE(g.pasta);

        prepara();
        test::descricoesLongas() = true;
        form->ctl.edVias.typed = "123";
        form->ctl.edGrau2.value = "GRAUS CELSIUS";
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        const QList<qint64> pedidos{pedido(1, 20, observacaoPedido), pedido(21, 15, {}, 5002),
                                    pedido(36, 10, {}, 5003)};
        valoresExtremos();
        imprime(g.layout, pedidos, {.reboques = "/XYZ9K87/KLM4B56"});
        confere(g, "valores_extremos");
        test::descricoesLongas() = false;

        prepara();
        form->ctl.edObsGeral.value.clear();
        form->ctl.edVias.typed = "0";
        form->ctl.edGrau1.value.clear();
        form->ctl.edGrau2.value.clear();
        form->ctl.AdrockDateTimeEdit3.value = QTime();
        form->ctl.Memo1.setText({});
        const QList<qint64> um{pedido(1, 1)};
        camposVazios();
        imprime(g.layout, um);
        confere(g, "campos_vazios");
    }
}

// Values of exactly their field's width and of one more character: whole, then cut one blank before the next
// field or at the form's edge, the plate and the seal whole (Holbrena's plate after a long equipment's name).
TEST_F(MemoGuidesGoldenTest, LarguraDoCampo)
{
    for (const Guia& g : guias) {
        SCOPED_TRACE(g.pasta);
        larguraDoCampo(QStringLiteral("goldens/%1/largura").arg(g.pasta),
                       [&](const std::function<void()>& valores) -> const textprint::TextPagePrinter& {
                           prepara();
                           form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
                           const QList<qint64> pedidos{pedido(1, 3)};
                           valores();
                           imprime(g.layout, pedidos, {.reboques = "/XYZ9K87"});
                           EXPECT_EQ(recusas2->messages, QStringList{});
                           return form->RDprint2();
                       });
    }
}
