/*
 * Holds the positions of a transit guide and runs the two-branch engine on them. Both variants are
 * written out in full, because their frames differ in more than a constant offset. Membro builds
 * the table once and the entry point passes it on with the form.
 */
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar.h"

// The member table names only the rows that differ from the table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Vesmar {

using twobranch::Campo;
using layout::FrameOccasion;

// The static is initialized on the first call and shared by later ones, so nothing that depends on
// the form or the current record may go into it.
const twobranch::MemberTable& Membro()
{
    static const twobranch::MemberTable membro{
        .marcacao = twobranch::Marcacao::UmaVez,
        .dataComestivel = twobranch::DataPadrao::Hoje,
        .dataOutra = twobranch::DataPadrao::Hoje,
        .comestivel =
            {
                .S = 17,
                .R = 18,
                .colDescricao = 8, .colPeso = 80, .colQuantidade = 103, .colNatureza = 122,
                .quadro =
                    {
                        {Campo::Notas, 36, 30},
                        {Campo::Serie, 36, 60},
                        {Campo::PesoTotal, 36, 80},
                        {Campo::QuantidadeTotal, 36, 103},
                        {Campo::Temperatura, 36, 122},
                        {Campo::PontoEmbarque, 38, 37},
                        {Campo::Remetente, 38, 107},
                        {Campo::Marca, 40, 37},
                        {Campo::Consignatario, 40, 107},
                        {Campo::Origem, 42, 49},
                        {Campo::Embarcador, 42, 107},
                        {Campo::Veiculo, 44, 37},
                        {Campo::Destino, 44, 107},
                        {Campo::HoraLacre, 47, 49},
                        {Campo::NumeroLacre, 47, 107},
                        {Campo::Vias, 49, 104},
                        {Campo::Cidade, 51, 64},
                        {Campo::Dia, 51, 101},
                        {Campo::Mes, 51, 115},
                        {.campo = Campo::Ano,
                         .linha = 51,
                         .coluna = 150,
                         .colunas = {{FrameOccasion::LastFrame, true, 148}}},
                    },
            },
        .outra =
            {
                .S = 17,
                .R = 17,
                .colDescricao = 8, .colPeso = 80, .colQuantidade = 103, .colNatureza = 122,
                .quadro =
                    {
                        {Campo::Notas, 35, 30},
                        {Campo::Serie, 35, 60},
                        {Campo::PesoTotal, 35, 80},
                        {Campo::QuantidadeTotal, 35, 103},
                        {Campo::Temperatura, 35, 122},
                        {Campo::PontoEmbarque, 37, 37},
                        {Campo::Remetente, 37, 107},
                        {Campo::Marca, 39, 37},
                        {Campo::Consignatario, 39, 107},
                        {Campo::Origem, 42, 49},
                        {Campo::Embarcador, 42, 107},
                        {Campo::Veiculo, 44, 36},
                        {Campo::Destino, 44, 107},
                        {Campo::HoraLacre, 46, 49},
                        {Campo::NumeroLacre, 46, 107},
                        {Campo::Vias, 48, 104},
                        {Campo::Cidade, 50, 64},
                        {Campo::Dia, 50, 101},
                        {Campo::Mes, 50, 115},
                        {Campo::Ano, 50, 150},
                    },
            },
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Vesmar

// Form and table meet only here; the table is the same for each form, and the record's data comes
// in through the form.
void impressao_guia_transito_vesmar(TF_CertificadoInspecao* form)
{
    twobranch::run(form, U_Impressao_Guia_Transito_Vesmar::Membro());
}

}  // namespace zorla
