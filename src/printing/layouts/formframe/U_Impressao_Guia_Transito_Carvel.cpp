#include "printing/layouts/formframe/U_Impressao_Guia_Transito_Carvel.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Carvel {

namespace {

// The frame prints the form's totals: they hold the page's sums while it prints, and the host's values again
// afterwards, also when it fails.
void quadro(TF_CertificadoInspecao& form, const pageloop::Totais& pagina)
{
    struct Restaura {
        TF_CertificadoInspecao& form;
        const double quantidade, peso;
        ~Restaura()
        {
            form.TotalQuantidade = quantidade;
            form.TotalPeso = peso;
        }
    } restaura{form, form.TotalQuantidade, form.TotalPeso};
    form.TotalQuantidade = pagina.quantidade;
    form.TotalPeso = pagina.peso;
    form.ImprimeQuadroGuiaCarvel();
}

}  // namespace

const formframe::Membro& Membro()
{
    static const formframe::Membro membro{
        .pagina =
            {
                .primeiraLinha = 15,
                .linhasItens = 9,
                .item = {pageloop::TextoItem(7, QStringLiteral("DESCRICAO")), pageloop::PesoItem(80, 15),
                         pageloop::QuantidadeItem(101, 9), pageloop::TextoItem(117, QStringLiteral("NATUREZA_VOLUME"))},
                .fechamento = {73, 6, layout::ImpF16},
            },
        .consignatario = formframe::Consignatario::EditAparado,
        .somas = formframe::Somas::Documento,
        .observacao = formframe::Observacao::MemoEPedido,
        .quadro = quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Carvel

void impressao_guia_transito_carvel(TF_CertificadoInspecao* form)
{
    formframe::run(form, U_Impressao_Guia_Transito_Carvel::Membro());
}

}  // namespace zorla
