/*
 * Builds a transit guide's table from one helper and runs the two-branch engine on it. The helper
 * takes the two things in which the variants differ, the vehicle's column and the list of
 * exceptions for the year's column. Membro fills in both variants, keeps the table in a static and
 * gives it to the entry point.
 */
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar_Tolvane.h"

// The member table names only the rows that differ from the table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Vesmar_Tolvane {

using twobranch::Campo;
using layout::FrameOccasion;

namespace {

// The list is taken by value so that it can be moved into the year's row, the last use of the
// parameter. An empty list leaves the year at 150 on each occasion.
twobranch::Variante variante(int colunaVeiculo, std::vector<layout::ColumnAt> colunasAno)
{
    return {
        .S = 17,
        .R = 12,
        .colDescricao = 8, .colPeso = 85, .colQuantidade = 106, .colNatureza = 130,
        .quadro =
            {
                {Campo::Notas, 29, 30},
                {Campo::Serie, 29, 60},
                {Campo::PesoTotal, 29, 85},
                {Campo::QuantidadeTotal, 29, 106},
                {Campo::Temperatura, 29, 132},
                {Campo::PontoEmbarque, 33, 37},
                {Campo::Remetente, 33, 107},
                {Campo::Marca, 35, 37},
                {Campo::Consignatario, 35, 107},
                {Campo::Origem, 37, 40},
                {Campo::Embarcador, 37, 107},
                {Campo::Veiculo, 39, colunaVeiculo},
                {Campo::Destino, 39, 107},
                {Campo::HoraLacre, 41, 49},
                {Campo::NumeroLacre, 41, 107},
                {Campo::Vias, 43, 85},
                {Campo::Cidade, 47, 64},
                {Campo::Dia, 47, 101},
                {Campo::Mes, 47, 117},
                {.campo = Campo::Ano, .linha = 47, .coluna = 150, .colunas = std::move(colunasAno)},
            },
    };
}

}  // namespace

const twobranch::MemberTable& Membro()
{
    // Only the edible variant passes an exception, which moves its year from 150 to 148 on the
    // last frame under the condition true. The other passes an empty list and differs otherwise
    // only in the vehicle's column, 37 for 34.
    static const twobranch::MemberTable membro{
        .marcacao = twobranch::Marcacao::UmaVez,
        .dataComestivel = twobranch::DataPadrao::Hoje,
        .dataOutra = twobranch::DataPadrao::Hoje,
        .colunaPlaca = QStringLiteral("PLACA_VEICULO"),
        .comestivel = variante(34, {{FrameOccasion::LastFrame, true, 148}}),
        .outra = variante(37, {}),
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Vesmar_Tolvane

void impressao_guia_transito_vesmar_tolvane(TF_CertificadoInspecao* form)
{
    twobranch::run(form, U_Impressao_Guia_Transito_Vesmar_Tolvane::Membro());
}

}  // namespace zorla
