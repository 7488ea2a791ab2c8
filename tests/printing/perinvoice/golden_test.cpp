// Golden pages of the per-invoice certificates and the Sarvona guide, one folder per export: one invoice on
// one page, two invoices, several pages, an empty report. No write is refused on the 136 columns the host
// gives RDprint2, and nothing overprints.
#include "PerInvoiceFixture.h"

#include "support/Golden.h"
#include "support/Overprint.h"

using namespace zorla;

namespace {

struct Member {
    const char* pasta;
    void (*layout)(zorla::TF_CertificadoInspecao*);
    int itensPorPagina;
};

const Member membros[] = {
    {"ex_impressao_certificado_sanitario_sarvonanorte", impressao_certificado_sanitario_sarvonanorte, 12},
    {"ex_impressao_certificado_sanitario_mirelda", impressao_certificado_sanitario_mirelda, 12},
    {"ex_impressao_guia_transito_sarvona", impressao_guia_transito_sarvona, 15},
};

const QString observacaoPedido = QStringLiteral(
    "PRODUTO INSPECIONADO PELO SERVICO DE INSPECAO FEDERAL, TRANSPORTADO EM VEICULO LACRADO E HIGIENIZADO.");

}  // namespace

class PerInvoiceGoldenTest : public PerInvoiceTest {
protected:
    // A typed issue date: Mirelda would otherwise print the database server's.
    void SetUp() override
    {
        PerInvoiceTest::SetUp();
        colunas2 = 136;
        form->ctl.edit_data_emissao.value = QDate(2025, 3, 7);
    }

    void confere(const Member& m, const char* nome)
    {
        SCOPED_TRACE(nome);
        EXPECT_EQ(recusas2->messages, QStringList{});
        EXPECT_EQ(test::overprints(form->RDprint2()), QStringList{});
        EXPECT_TRUE(test::matchesGolden(form->RDprint2(), QStringLiteral("goldens/%1/%2.txt").arg(m.pasta, nome)));
    }
};

TEST_F(PerInvoiceGoldenTest, Members)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);

        fresh();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        imprimeSelecao(m.layout, notas({{.itens = 5, .observacao = observacaoPedido}}), {1});
        confere(m, "uma_nota");

        fresh();
        form->ctl.Memo1.setText("CARGA PALETIZADA\r\nMANTER A -18 GRAUS");
        const qint64 cliente = seed->cliente({});
        const qint64 carga = seed->romaneio({.placa = "ABC1D23"});
        const qint64 outro = seed->cliente({.razaoSocial = "ACOUGUE BOI GORDO LTDA", .cidade = "CAMPINAS",
                                            .endereco = "AV BRASIL", .numero = ""});
        const qint64 romaneio = seed->romaneio({.placa = "XYZ9K87", .lacre = "445566"});
        imprimeSelecao(m.layout,
                       notas({{.itens = 3, .observacao = observacaoPedido, .numero = 5001, .cliente = cliente,
                               .romaneio = carga},
                              {.itens = 2, .observacao = "MANTER CONGELADO", .numero = 5002, .cliente = outro,
                               .romaneio = romaneio}}),
                       {1, 2}, 1, {.consignatarioAnterior = "SUPERMERCADO CLIENTE LTDA", .destinoAnterior = "SAO PAULO - SP"});
        confere(m, "duas_notas");

        fresh();
        form->ctl.Memo1.setText(semBrancos(300));
        imprimeSelecao(m.layout, notas({{.itens = m.itensPorPagina + 3, .observacao = observacaoPedido}}), {1});
        confere(m, "varias_paginas");

        fresh();
        test::descricoesLongas() = true;
        form->valoresLongos();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        std::vector<Nota> longas;
        for (int n = 0; n < 3; ++n) {
            const qint64 c = seed->cliente(
                {.razaoSocial = QStringLiteral("ÁGUAS CLARAS ÉPOCA DISTRIBUIDORA DE CARNES E DERIVADOS DO CENTRO %1").arg(n),
                 .cidade = QStringLiteral("ÉRICO VERÍSSIMO DO ALTO PARAÍSO DE GOIÁS")});
            const qint64 r = seed->romaneio({.placa = QStringLiteral("ABC1D23XY%1").arg(n),
                                             .lacre = QStringLiteral("77889900011122233344455566677%1").arg(n)});
            longas.push_back({.itens = n ? 2 : m.itensPorPagina + 3, .observacao = observacaoPedido,
                              .numero = 5001 + n, .cliente = c, .romaneio = r});
        }
        imprimeSelecao(m.layout, notas(longas), {1, 2, 3});
        confere(m, "valores_longos");
        test::descricoesLongas() = false;

        fresh();
        form->ctl.Memo1.setText("CARGA SEM ITENS");
        imprimeSelecao(m.layout, {}, {});
        confere(m, "relatorio_vazio");
    }
}

// Values the demo does not reach: three invoices of 45 items in all with 100-character descriptions, long names
// and cities of the company and the clients, long plates and seals, a long packaging kind and 123 copies; then
// one invoice whose optional fields are all empty, with 0 copies.
TEST_F(PerInvoiceGoldenTest, ValoresExtremos)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);

        fresh();
        test::descricoesLongas() = true;
        form->ctl.edVias.typed = "123";
        form->ctl.edGrau2.value = "GRAUS CELSIUS";
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        const QList<qint64> pedidos = notas({{.itens = 20, .observacao = observacaoPedido, .numero = 5001},
                                             {.itens = 15, .numero = 5002},
                                             {.itens = 10, .numero = 5003}});
        valoresExtremos();
        imprimeSelecao(m.layout, pedidos, {1, 2, 3});
        confere(m, "valores_extremos");
        test::descricoesLongas() = false;

        fresh();
        form->ctl.edObsGeral.value.clear();
        form->ctl.edVias.typed = "0";
        form->ctl.edGrau1.value.clear();
        form->ctl.edGrau2.value.clear();
        form->ctl.AdrockDateTimeEdit3.value = QTime();
        const QList<qint64> um = notas({{.itens = 1}});
        camposVazios();
        imprimeSelecao(m.layout, um, {1});
        confere(m, "campos_vazios");
    }
}

// Values of exactly their field's width and of one more character, on every member: whole, then cut one blank
// before the next field or at the form's edge, the plate and the seal whole.
TEST_F(PerInvoiceGoldenTest, LarguraDoCampo)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);
        larguraDoCampo(QStringLiteral("goldens/%1/largura").arg(m.pasta),
                       [&](const std::function<void()>& valores) -> const textprint::TextPagePrinter& {
                           fresh();
                           form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
                           const QList<qint64> pedidos = notas({{.itens = 3, .observacao = observacaoPedido}});
                           valores();
                           imprimeSelecao(m.layout, pedidos, {1});
                           EXPECT_EQ(recusas2->messages, QStringList{});
                           return form->RDprint2();
                       });
    }
}
