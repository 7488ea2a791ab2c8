// Golden pages of the small family's certificates, one folder per export: one page, several pages with an
// observation that breaks the last one, Daskor's other page and Ostrima's empty report, on printers of the
// size the host gives them. No write is refused and no text prints over another.
#include "SmallFixture.h"


using namespace zorla;

namespace {

struct Member {
    const char* pasta;
    void (*layout)(TF_CertificadoInspecao*);
    int itensPorPagina;
};

const Member membros[] = {
    {"ex_impressao_certificado_sanitario_daskor", impressao_certificado_sanitario_daskor, 10},
    {"ex_impressao_certificado_sanitario_ostrima", impressao_certificado_sanitario_ostrima, 22},
    {"ex_impressao_certificado_sanitario_drancobeef", impressao_certificado_sanitario_drancobeef, 10},
    {"ex_impressao_certificado_sanitario_kelvor_alimentos", impressao_certificado_sanitario_kelvor_alimentos, 11},
};

// Every certificate and guide, the Dranco guide in both frames.
struct Documento {
    const char* pasta;
    void (*layout)(TF_CertificadoInspecao*);
    qint32 quadro;
};
const Documento documentos[] = {
    {"ex_impressao_certificado_sanitario_daskor", impressao_certificado_sanitario_daskor, 0},
    {"ex_impressao_certificado_sanitario_ostrima", impressao_certificado_sanitario_ostrima, 0},
    {"ex_impressao_certificado_sanitario_drancobeef", impressao_certificado_sanitario_drancobeef, 0},
    {"ex_impressao_certificado_sanitario_kelvor_alimentos", impressao_certificado_sanitario_kelvor_alimentos, 0},
    {"ex_ImpressaoGuiaTransitoDaskor", ImpressaoGuiaTransitoDaskor, 0},
    {"ex_impressao_guia_transito_ostrima", impressao_guia_transito_ostrima, 0},
    {"ex_impressao_guia_transito_drancobeef", impressao_guia_transito_drancobeef, 0},
    {"ex_impressao_guia_transito_drancobeef", impressao_guia_transito_drancobeef, 1},
    {"ex_impressao_guia_transito_kelvor_alimentos", impressao_guia_transito_kelvor_alimentos, 0},
};

const QString observacaoPedido = QStringLiteral(
    "PRODUTO INSPECIONADO PELO SERVICO DE INSPECAO FEDERAL, TRANSPORTADO EM VEICULO LACRADO E HIGIENIZADO.");

}  // namespace

class GoldenTest : public SmallTest {
protected:
    void prepara()
    {
        fresh();
        form->ctl.edObsGeral.value = "CARGA PALETIZADA";
    }
    void confere(const Member& m, const char* nome)
    {
        SCOPED_TRACE(nome);
        EXPECT_EQ(recusas->messages, QStringList{});
        const QStringList sobrepostos = test::overprints(form->RDprint1());
        EXPECT_EQ(sobrepostos, QStringList{}) << sobrepostos.join('\n').toStdString();
        EXPECT_TRUE(test::matchesGolden(form->RDprint1(), QStringLiteral("goldens/%1/%2.txt").arg(m.pasta, nome)));
    }
};

TEST_F(GoldenTest, Members)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);
        const int n = m.itensPorPagina;

        prepara();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        const qint64 p = pedido(1, 5, 1, observacaoPedido);
        validade(2, "FABRICACAO: 03/03/2025  VALIDADE: 03/09/2025");
        imprime(m.layout, {p});
        confere(m, "uma_pagina");

        prepara();
        form->ctl.Memo1.setText("MANTER A -18 GRAUS\r\n" + semBrancos(280));
        imprime(m.layout, {pedido(1, n + 3), pedido(n + 4, n - 5, 1, {}, 5002)});
        confere(m, "varias_paginas");

        // Long values: 100-character descriptions, long header overrides, over several pages.
        prepara();
        test::descricoesLongas() = true;
        form->valoresLongos();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        imprime(m.layout, {pedido(1, n + 3, 1, observacaoPedido)});
        confere(m, "valores_longos");
        test::descricoesLongas() = false;

        if (m.layout == impressao_certificado_sanitario_daskor) {
            prepara();
            form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
            imprime(m.layout, {pedido(1, 5, 0, observacaoPedido)});
            confere(m, "outra_variante");
        }
        if (m.layout == impressao_certificado_sanitario_ostrima) {
            prepara();
            form->ctl.Memo1.setText("CARGA SEM ITENS");
            imprime(m.layout, {seed->pedido({})});
            confere(m, "relatorio_vazio");
        }
    }
}

// The transit guides: one page, several pages, the empty report of the guides that run no edible check and
// the Dranco guide's alternative page layout. Nothing prints over another text: on the Kelvor guide's continued
// pages the temperature stops one blank before "CONTINUA...".
TEST_F(GoldenTest, Guides)
{
    struct Guia {
        const char* pasta;
        void (*layout)(TF_CertificadoInspecao*);
        int itensPorPagina;
        qint32 quadro;
        bool vazio;  // no edible check: an empty report prints
    };
    const Guia guias[] = {
        {"ex_ImpressaoGuiaTransitoDaskor", ImpressaoGuiaTransitoDaskor, 10, 0, false},
        {"ex_impressao_guia_transito_ostrima", impressao_guia_transito_ostrima, 21, 0, true},
        {"ex_impressao_guia_transito_drancobeef", impressao_guia_transito_drancobeef, 9, 0, true},
        {"ex_impressao_guia_transito_drancobeef", impressao_guia_transito_drancobeef, 12, 1, false},
        {"ex_impressao_guia_transito_kelvor_alimentos", impressao_guia_transito_kelvor_alimentos, 12, 0, true},
    };
    for (const Guia& g : guias) {
        SCOPED_TRACE(g.pasta);
        const QString sufixo = g.quadro ? QStringLiteral("_alternativo") : QString();
        const auto confereGuia = [&](const QString& nome) {
            SCOPED_TRACE(nome.toStdString());
            EXPECT_EQ(recusas->messages, QStringList{});
            const QStringList sobrepostos = test::overprints(form->RDprint1());
            EXPECT_EQ(sobrepostos, QStringList{}) << sobrepostos.join('\n').toStdString();
            EXPECT_TRUE(test::matchesGolden(form->RDprint1(), QStringLiteral("goldens/%1/%2.txt").arg(g.pasta, nome)));
        };
        const int n = g.itensPorPagina;

        prepara();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        imprime(g.layout, {pedido(1, 5, 1, observacaoPedido)}, {.quadroAlternativo = g.quadro});
        confereGuia("uma_pagina" + sufixo);

        prepara();
        form->ctl.Memo1.setText("MANTER A -18 GRAUS\r\n" + semBrancos(280));
        imprime(g.layout, {pedido(1, n + 3), pedido(n + 4, n - 5, 1, {}, 5002)}, {.quadroAlternativo = g.quadro});
        confereGuia("varias_paginas" + sufixo);

        prepara();
        test::descricoesLongas() = true;
        form->valoresLongos();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        imprime(g.layout, {pedido(1, n + 3, 1, observacaoPedido)}, {.quadroAlternativo = g.quadro});
        confereGuia("valores_longos" + sufixo);
        test::descricoesLongas() = false;

        if (g.vazio) {
            prepara();
            form->ctl.Memo1.setText("CARGA SEM ITENS");
            imprime(g.layout, {seed->pedido({})}, {.quadroAlternativo = g.quadro});
            confereGuia("relatorio_vazio" + sufixo);
        }
    }
}

// Values the demo does not reach, on every certificate and guide: 45 items of 100-character descriptions over
// three orders, long names and cities of the company and the client, a long plate with trailers, a long seal,
// a long packaging kind and 123 copies; then a load whose optional fields are all empty, with 0 copies.
TEST_F(GoldenTest, ValoresExtremos)
{
    for (const Documento& c : documentos) {
        SCOPED_TRACE(c.pasta);
        const QString sufixo = c.quadro ? QStringLiteral("_alternativo") : QString();
        const auto confereCaso = [&](const QString& nome) {
            SCOPED_TRACE(nome.toStdString());
            EXPECT_EQ(recusas->messages, QStringList{});
            const QStringList sobrepostos = test::overprints(form->RDprint1());
            EXPECT_EQ(sobrepostos, QStringList{}) << sobrepostos.join('\n').toStdString();
            EXPECT_TRUE(test::matchesGolden(form->RDprint1(), QStringLiteral("goldens/%1/%2.txt").arg(c.pasta, nome)));
        };

        prepara();
        test::descricoesLongas() = true;
        form->ctl.edVias.typed = "123";
        form->ctl.edGrau2.value = "GRAUS CELSIUS";
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        const QList<qint64> pedidos{pedido(1, 20, 1, observacaoPedido), pedido(21, 15, 1, {}, 5002),
                                    pedido(36, 10, 1, {}, 5003)};
        valoresExtremos();
        imprime(c.layout, pedidos, {.quadroAlternativo = c.quadro, .reboques = "/XYZ9K87/KLM4B56"});
        confereCaso("valores_extremos" + sufixo);
        test::descricoesLongas() = false;

        prepara();
        form->ctl.edObsGeral.value.clear();
        form->ctl.edVias.typed = "0";
        form->ctl.edGrau1.value.clear();
        form->ctl.edGrau2.value.clear();
        form->ctl.AdrockDateTimeEdit3.value = QTime();
        const QList<qint64> um{pedido(1, 1)};
        camposVazios();
        imprime(c.layout, um, {.quadroAlternativo = c.quadro});
        confereCaso("campos_vazios" + sufixo);
    }
}

// Values of exactly their field's width and of one more character on every certificate and guide (the Dranco
// guide in both frames): whole, then cut one blank before the next field or at the form's edge, the plate
// and the seal whole.
TEST_F(GoldenTest, LarguraDoCampo)
{
    for (const Documento& c : documentos) {
        SCOPED_TRACE(c.pasta);
        larguraDoCampo(QStringLiteral("goldens/%1/largura%2").arg(c.pasta, c.quadro ? "_alternativo" : ""),
                       [&](const std::function<void()>& valores) -> const textprint::TextPagePrinter& {
                           prepara();
                           const QList<qint64> pedidos{pedido(1, 3, 1, observacaoPedido)};
                           valores();
                           imprime(c.layout, pedidos, {.quadroAlternativo = c.quadro});
                           EXPECT_EQ(recusas->messages, QStringList{});
                           return form->RDprint1();
                       });
    }
}
