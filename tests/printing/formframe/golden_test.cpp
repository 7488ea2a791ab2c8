// Golden pages of the form-frame layouts, one folder per export: one page, several pages and an empty report,
// with and without METODO_C where the layout switches on it, the reduced frame of the Lintro and Muriva guides
// and the company-data variants of the Muriva certificate. All on a page printer of 150 columns: no write is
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
};

const Member membros[] = {
    {"ex_impressao_certificado_sanitario_muriva", impressao_certificado_sanitario_muriva, 10, true, false, true},
    {"ex_ImpressaoGuiaTransitoLintro", ImpressaoGuiaTransitoLintro, 12, true, true, false},
    {"ex_impressao_guia_transito_muriva", impressao_guia_transito_muriva, 9, true, true, false},
    {"ex_impressao_guia_transito_carvel", impressao_guia_transito_carvel, 9, false, false, false},
    {"ex_impressao_guia_transito_lintro_berossa", impressao_guia_transito_lintro_berossa, 12, true, false, false},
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
        colunas1 = 150;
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
        const bool certificado = m.layout == impressao_certificado_sanitario_muriva;
        // The Carvel frame's seal time over the report's departure time, on every page.
        const auto lacre = [&](int paginas) {
            QStringList l;
            if (m.layout == impressao_guia_transito_carvel)
                for (int p = 1; p <= paginas; ++p)
                    l << QStringLiteral("page %1 line 33 columns 49-53: \"14:30\" under \"06:45:00\"").arg(p);
            return l;
        };

        prepara(false);
        umaPagina(m);
        confere(m, "uma_pagina", lacre(1));

        prepara(false);
        variasPaginas(m);
        confere(m, "varias_paginas", lacre(certificado ? 2 : 3));

        prepara(false);
        form->ctl.Memo1.setText("CARGA SEM ITENS");
        imprime(m.layout, {});
        confere(m, "relatorio_vazio", lacre(1));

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
            confere(m, "quadro_reduzido");
        }
        if (m.dados) {
            prepara(false, 1);
            umaPagina(m);
            confere(m, "dados_empresa");

            prepara(true, 1);
            umaPagina(m);
            confere(m, "dados_empresa_metodo_c");
        }
    }
}
