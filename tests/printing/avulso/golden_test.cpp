// Golden pages of both stand-alone layouts, one folder per export: one page, several pages (with no items
// nothing prints). The edits are typed as a user fills the form; no write is refused on the form's 136 columns and nothing
// overprints.
#include "AvulsoFixture.h"

using namespace zorla;

class AvulsoGoldenTest : public AvulsoTest {
protected:
    void preenche()
    {
        auto& c = avulso->ctl;
        c.Edit2.value = "SUPERMERCADO CLIENTE LTDA";
        c.Edit3.value = "PLACA: ABC1D23";
        c.Edit4.value = "SAO PAULO - SP";
        c.Edit5.value = "06:45:00";
        c.Edit6.value = "778899";
        c.Edit8.value = "5001";
        c.Edit10.value = "-18";
        c.Edit12.value = "CUIABA - MT";
        c.Edit13.value = "FRIGORIFICO MODELO LTDA";
        c.Edit14.value = "SIF 1234";
        c.Edit15.value = "FRIGORIFICO MODELO LTDA";
    }

    void confere(const char* pasta, const char* nome)
    {
        SCOPED_TRACE(nome);
        EXPECT_EQ(recusas->messages, QStringList{});
        EXPECT_EQ(test::overprints(avulso->RDprint1()), QStringList{});
        EXPECT_TRUE(test::matchesGolden(avulso->RDprint1(), QStringLiteral("goldens/%1/%2.txt").arg(pasta, nome)));
    }
};

TEST_F(AvulsoGoldenTest, Members)
{
    const struct {
        const MembroAvulso& membro;
        const char* pasta;
    } membros[] = {{guia, "ex_impressao_guia_transito_avulso_mirelda"},
                   {certificado, "ex_impressao_certificado_sanitario_avulso_mirelda"}};
    for (const auto& [m, pasta] : membros) {
        SCOPED_TRACE(m.nome);

        fresh();
        preenche();
        avulso->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO\r\nVEICULO LACRADO E HIGIENIZADO");
        itens(5);
        imprime(m);
        confere(pasta, "uma_pagina");

        fresh();
        preenche();
        avulso->ctl.Memo1.setText(semBrancos(300));
        itens(m.itens + 3);
        imprime(m);
        confere(pasta, "varias_paginas");

        // No product on the form: nothing prints (the refusal's own tests are in typed_values_test).
        fresh();
        preenche();
        avulso->ctl.Memo1.setText("CARGA SEM ITENS");
        EXPECT_THROW(imprime(m), Error);
        for (const auto& pagina : avulso->RDprint1().pages())
            EXPECT_TRUE(pagina.records.empty());

        // Long values in every edit, 100-character descriptions and a long observation, over several pages.
        fresh();
        preenche();
        auto& c = avulso->ctl;
        c.Edit2.value = "ÁGUAS CLARAS ÉPOCA DISTRIBUIDORA DE CARNES E DERIVADOS DO CENTRO OESTE";
        c.Edit3.value = "PLACA: ABC1D23 / XYZ9K87 / QWE4R56 / RTY7U89";
        c.Edit4.value = "ÉRICO VERÍSSIMO DO ALTO PARAÍSO DE GOIÁS";
        c.Edit6.value = "778899 / 778900 / 778901 / 778902 / 778903";
        c.Edit12.value = "ÁGUA BOA DO CENTRO OESTE - MATO GROSSO";
        c.Edit13.value = "ÓTIMA ALIMENTAÇÃO FRIGORÍFICO EXPORTADOR DE CARNES BOVINAS SA";
        c.Edit15.value = "ÚNICA TRANSPORTES RODOVIÁRIOS REFRIGERADOS DE CARGAS PESADAS";
        test::descricoesLongas() = true;
        avulso->ctl.Memo1.setText(semBrancos(300));
        itens(m.itens + 3);
        imprime(m);
        confere(pasta, "valores_longos");
        test::descricoesLongas() = false;
    }
}

// Values the demo does not reach: 45 items of 100-character descriptions with a long packaging kind, long
// texts in every edit, 123 copies; then every optional edit empty, with 0 copies.
TEST_F(AvulsoGoldenTest, ValoresExtremos)
{
    const struct {
        const MembroAvulso& membro;
        const char* pasta;
    } membros[] = {{guia, "ex_impressao_guia_transito_avulso_mirelda"},
                   {certificado, "ex_impressao_certificado_sanitario_avulso_mirelda"}};
    for (const auto& [m, pasta] : membros) {
        SCOPED_TRACE(m.nome);

        fresh();
        preenche();
        auto& c = avulso->ctl;
        c.Edit2.value = "ÉDEN ÚLTIMA PARADA COMÉRCIO ATACADISTA DE CARNES AVES E PESCADOS DO BRASIL CENTRAL EIRELI";
        c.Edit3.value = "PLACA: ABC1D23XYZ / XYZ9K87 / KLM4B56";
        c.Edit4.value = "ÓLEO DO SERTÃO DE SANTA BÁRBARA DO OESTE - SP";
        c.Edit6.value = "778899000111222333444555666777";
        c.Edit7.value = "123";
        c.Edit9.value = "12";
        c.Edit11.value = "GRAUS CELSIUS";
        c.Edit12.value = "ÉRICO VERÍSSIMO DO ALTO PARAÍSO DE GOIÁS - GO";
        c.Edit13.value = "ÂNGELO ÍNDIO FRIGORÍFICO E ABATEDOURO DE BOVINOS DO VALE DO SÃO LOURENÇO LTDA";
        c.Edit14.value = "SIF 1234 / SIF 4321 / SIF 9999";
        c.Edit15.value = "ÚNICA TRANSPORTES RODOVIÁRIOS REFRIGERADOS DE CARGAS PESADAS DO BRASIL CENTRAL";
        test::descricoesLongas() = true;
        c.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        for (int i = 1; i <= 45; ++i)
            avulso->adiciona(seed->produto({.descricao = descricao(i)}), i * 10.5, i, QStringLiteral("CAIXA PAPELÃO"));
        imprime(m);
        confere(pasta, "valores_extremos");
        test::descricoesLongas() = false;

        fresh();
        auto& v = avulso->ctl;
        for (test::EditModel* e : {&v.Edit2, &v.Edit3, &v.Edit4, &v.Edit5, &v.Edit6, &v.Edit8, &v.Edit9, &v.Edit10,
                                   &v.Edit11, &v.Edit12, &v.Edit13, &v.Edit14, &v.Edit15})
            e->value.clear();
        v.Edit7.value = "0";
        itens(1);
        imprime(m);
        confere(pasta, "campos_vazios");
    }
}

// Values of exactly their field's width and of one more character in every edit, the products' descriptions
// and the typed packaging kind: whole, then cut one blank before the next field or at the form's edge, the
// seal whole.
TEST_F(AvulsoGoldenTest, LarguraDoCampo)
{
    static const QStringList marcadores{"CONSIGNATARIO", "TRANSPORTE", "DESTINO",  "LACRE",     "NOTA",     "TEMPERATURA",
                                        "EMBARQUE",      "REMETENTE",  "ORIGEM",   "EMBARCADOR", "NATUREZA", "DESCRICAO"};
    for (const auto& [m, pasta] : {std::pair{guia, "ex_impressao_guia_transito_avulso_mirelda"},
                                   std::pair{certificado, "ex_impressao_certificado_sanitario_avulso_mirelda"}}) {
        SCOPED_TRACE(m.nome);
        larguraDoCampo(
            QStringLiteral("goldens/%1/largura").arg(pasta), marcadores,
            [this](const Valores& v, bool mais) {
                auto& c = avulso->ctl;
                c.Edit2.value = v.at("CONSIGNATARIO");
                c.Edit3.value = v.at("TRANSPORTE");
                c.Edit4.value = v.at("DESTINO");
                c.Edit6.value = v.at("LACRE");
                c.Edit8.value = v.at("NOTA");
                c.Edit10.value = "-18";
                c.Edit11.value = v.at("TEMPERATURA");
                c.Edit12.value = v.at("EMBARQUE");
                c.Edit13.value = v.at("REMETENTE");
                c.Edit14.value = v.at("ORIGEM");
                c.Edit15.value = v.at("EMBARCADOR");
                for (int i = 1; i <= 3; ++i)
                    avulso->adiciona(seed->produto({.descricao = v.at("DESCRICAO").left(100)}),
                                     mais ? -123456789.5 : 123456789.5, mais ? -99999.5 : 99999.5,
                                     v.at("NATUREZA"));
            },
            [&](const std::function<void()>& valores) -> const textprint::TextPagePrinter& {
                fresh();
                preenche();
                avulso->ctl.Memo1.setText("CARGA SOB REFRIGERACAO");
                valores();
                imprime(m);
                EXPECT_EQ(recusas->messages, QStringList{});
                return avulso->RDprint1();
            });
    }
}
