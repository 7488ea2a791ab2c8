// Golden pages of both stand-alone layouts, one folder per export: one page, several pages, no items. The
// edits are typed as a user fills the form; no write is refused on the form's 136 columns and nothing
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

        fresh();
        preenche();
        avulso->ctl.Memo1.setText("CARGA SEM ITENS");
        imprime(m);
        confere(pasta, "sem_itens");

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
