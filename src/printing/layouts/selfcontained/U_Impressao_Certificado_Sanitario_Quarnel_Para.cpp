/*
 * Supplies the tables and options of a second certificate to quarnel::run and has no print logic
 * of its own. Changes to the order of steps belong in that shared flow and affect both
 * certificates; changes to positions belong here.
 */
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel_Para.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Quarnel_Para {

using layout::ImpF16;
using layout::ImpF64;
using quadro::Campo;
using quadro::Regra;

const quarnel::Membro& Membro()
{
    static const quarnel::Membro membro{
        .impressora = quarnel::Membro::Impressora::RDprint2,
        .pagina =
            {
                .primeiraLinha = 15,
                .linhasItens = 14,
                .item = {pageloop::TextoItem(4, QStringLiteral("DESCRICAO")), pageloop::PesoItem(66, 15),
                         pageloop::QuantidadeItem(85, 10), pageloop::TextoItem(108, QStringLiteral("NATUREZA_VOLUME"))},
                .marcador = {pageloop::Marcador::Linha::UltimaItem, 122, ImpF64},
                .fechamento = {73, 4, ImpF16},
            },
        .teste = quarnel::Membro::Teste::TextoNaoVazio,
        .maximoFatias = 3,
        .coluna = 4,
        .quadro =
            {
                {Campo::Notas, 30, 23, ImpF64, Regra::DoRelatorio},
                {Campo::Serie, 30, 53},
                {Campo::PesoTotal, 30, 66},
                {Campo::QuantidadeTotal, 30, 85},
                {Campo::Remetente, 32, 88},
                {Campo::Consignatario, 33, 88, ImpF64, Regra::DoCabecalho},
                {Campo::Origem, 34, 36, ImpF64, Regra::TransferenciaDoRelatorio},
                {Campo::Embarcador, 34, 88},
                {Campo::Veiculo, 35, 50, ImpF64, Regra::Placa},
                {Campo::Destino, 35, 88, ImpF64, Regra::DoRelatorio},
                {Campo::HoraLacre, 36, 35},
                {Campo::NumeroLacre, 36, 88},
                {Campo::Dia, 40, 75, ImpF16},
                {Campo::Mes, 40, 98, ImpF16},
                {Campo::Ano, 40, 125, ImpF16},
            },
    };
    return membro;
}

}  // namespace U_Impressao_Certificado_Sanitario_Quarnel_Para

void impressao_certificado_sanitario_quarnel_para(TF_CertificadoInspecao* form)
{
    // A null form is caught inside run, before anything is read from it.
    quarnel::run(form, U_Impressao_Certificado_Sanitario_Quarnel_Para::Membro());
}

}  // namespace zorla
