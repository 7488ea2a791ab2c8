// Golden pages of the form-frame layouts, one folder per export: one page, several pages and an empty report,
// with and without METODO_C where the layout switches on it, the reduced frame of the Lintro and Muriva guides
// and the company-data variants of the Muriva certificate. All on a page printer of 155 columns: no write is
// refused, and the only overprints are the ones the forms expect (named per case).
#include "FormFrameFixture.h"

using namespace zorla;

namespace {

struct Member {
    const char* pasta;
    void (*layout)(zorla::TF_CertificadoInspecao*);
    int itensPorPagina;
    bool metodoC;   // the layout switches on METODO_C
    bool reduzido;  // the layout may print the reduced frame
    bool dados;     // the frame switches on IMPRIME_DADOS_CERTIFICADO
    int linhas;     // the page the host gives: down to the frame's footer
};

const Member membros[] = {
    {"ex_impressao_certificado_sanitario_muriva", impressao_certificado_sanitario_muriva, 10, true, false, true, 35},
    {"ex_ImpressaoGuiaTransitoLintro", ImpressaoGuiaTransitoLintro, 12, true, true, false, 36},
    {"ex_impressao_guia_transito_muriva", impressao_guia_transito_muriva, 9, true, true, false, 36},
    {"ex_impressao_guia_transito_carvel", impressao_guia_transito_carvel, 9, false, false, false, 40},
    {"ex_impressao_guia_transito_lintro_berossa", impressao_guia_transito_lintro_berossa, 12, true, false, false, 36},
};

const QString observacaoPedido = QStringLiteral(
    "PRODUTO INSPECIONADO PELO SERVICO DE INSPECAO FEDERAL, TRANSPORTADO EM VEICULO LACRADO E HIGIENIZADO.");

}  // namespace

class GoldenTest : public FormFrameTest {
protected:
    // A new database for the case, METODO_C as given, the company's data flags.
    void prepara(bool metodo, int imprimeDados = 0, int somaFrete = 0)
    {
        empresa.imprimeDadosCertificado = imprimeDados;
        empresa.somaFreteNota = somaFrete;
        fresh();
        metodoC(metodo);
        colunas1 = 155;
        form->ctl.edit_data_emissao.value = QDate(2025, 3, 6);
        form->ctl.edObsGeral.value = "OBSERVACAO GERAL DO CERTIFICADO";
    }
    // The document matches its golden; `esperadas` are the overprints the form has on it.
    void confere(const Member& m, const QString& nome, const QStringList& esperadas = {})
    {
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(recusas1->messages, QStringList{});
        EXPECT_EQ(test::overprints(form->RDprint1()), esperadas);
        EXPECT_TRUE(test::matchesGolden(form->RDprint1(), QStringLiteral("goldens/%1/%2.txt").arg(m.pasta, nome)));
    }
    void umaPagina(const Member& m)
    {
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        imprime(m.layout, {pedidoComLotes(1, 5, {"1234", "4321"}, observacaoPedido)});
    }
    void variasPaginas(const Member& m)
    {
        form->ctl.Memo1.setText("CARGA PALETIZADA\r\nMANTER A -18 GRAUS");
        imprime(m.layout,
                {pedidoComLotes(1, m.itensPorPagina + 3, {"1234"}),
                 pedidoComLotes(m.itensPorPagina + 4, 2, {"1234", "4321"}, observacaoPedido, 5002)},
                {.reboques = "/XYZ9K87"});
    }
};

TEST_F(GoldenTest, Members)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);
        linhas1 = m.linhas;
        // The certificate's volume kind, from column 137 (127 under METODO_C), stops where "CONTINUA..." and
        // "FINALIZADO   " begin: no overprint.

        prepara(false);
        umaPagina(m);
        confere(m, "uma_pagina");

        prepara(false);
        variasPaginas(m);
        confere(m, "varias_paginas");

        prepara(false);
        test::descricoesLongas() = true;
        form->valoresLongos();
        variasPaginas(m);
        confere(m, "valores_longos");
        test::descricoesLongas() = false;

        prepara(false);
        form->ctl.Memo1.setText("CARGA SEM ITENS");
        imprime(m.layout, {});
        confere(m, "relatorio_vazio");

        if (m.metodoC) {
            prepara(true);
            umaPagina(m);
            confere(m, "metodo_c");

            prepara(true);
            variasPaginas(m);
            confere(m, "metodo_c_varias_paginas");
        }
        if (m.reduzido) {
            prepara(false, 1, 0);
            variasPaginas(m);
            // The reduced frame's totals stand on line 22: the Lintro guide's items stop above them.
            confere(m, "quadro_reduzido");
        }
        if (m.dados) {
            // The company's SIF from column 47 stops where the SIF list begins.
            prepara(false, 1);
            umaPagina(m);
            confere(m, "dados_empresa");

            // Under METODO_C the means of transport from column 27 stops where the company's SIF begins.
            prepara(true, 1);
            umaPagina(m);
            confere(m, "dados_empresa_metodo_c");
        }
    }
}

// Values the demo does not reach: 45 items of 100-character descriptions over three orders, long names and
// cities of the company and the client, a long plate with trailers, a long seal, a long packaging kind and 123
// copies (also on the reduced frame); then a load whose optional fields are all empty, with 0 copies.
TEST_F(GoldenTest, ValoresExtremos)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);
        linhas1 = m.linhas;
        const auto extremos = [&] {
            test::descricoesLongas() = true;
            form->ctl.edVias.typed = "123";
            form->ctl.edGrau2.value = "GRAUS CELSIUS";
            form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
            const QList<qint64> pedidos{pedidoComLotes(1, 20, {"1234", "4321"}, observacaoPedido),
                                        pedidoComLotes(21, 15, {"1234"}, {}, 5002),
                                        pedidoComLotes(36, 10, {"1234"}, {}, 5003)};
            valoresExtremos();
            imprime(m.layout, pedidos, {.reboques = "/XYZ9K87/KLM4B56"});
            test::descricoesLongas() = false;
        };

        prepara(false);
        extremos();
        confere(m, "valores_extremos");

        if (m.reduzido) {
            prepara(false, 1, 0);
            extremos();
            confere(m, "valores_extremos_quadro_reduzido");
        }

        prepara(false);
        form->ctl.edObsGeral.value.clear();
        form->ctl.edVias.typed = "0";
        form->ctl.edGrau1.value.clear();
        form->ctl.edGrau2.value.clear();
        form->ctl.AdrockDateTimeEdit3.value = QTime();
        const QList<qint64> um{pedidoComLotes(1, 1, {})};
        camposVazios();
        imprime(m.layout, um);
        confere(m, "campos_vazios");
    }
}

// Values of exactly their field's width and of one more character, on every member (the reduced frame too):
// whole, then cut one blank before the next field or at the form's edge, the plate and the seal whole.
TEST_F(GoldenTest, LarguraDoCampo)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);
        linhas1 = m.linhas;
        for (const bool reduzido : {false, true}) {
            if (reduzido && !m.reduzido)
                continue;
            larguraDoCampo(QStringLiteral("goldens/%1/largura%2").arg(m.pasta, reduzido ? "_quadro_reduzido" : ""),
                           [&](const std::function<void()>& valores) -> const textprint::TextPagePrinter& {
                               if (reduzido)
                                   prepara(false, 1, 0);
                               else
                                   prepara(false);
                               form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
                               const QList<qint64> pedidos{pedidoComLotes(1, 3, {"1234", "4321"}, observacaoPedido)};
                               valores();
                               imprime(m.layout, pedidos, {.reboques = "/XYZ9K87"});
                               return form->RDprint1();
                           });
        }
    }
}
