/*
 * Describes a transit guide as a table and runs the two-branch engine on it. Unlike a table that
 * relies on the page set up elsewhere, this one carries its own page size. One helper without
 * parameters yields the pages for both variants, and Membro wraps them with the size, the column
 * shift and the date defaults.
 */
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Plendor.h"

// The member table names only the rows that differ from the table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Plendor {

using twobranch::Campo;

namespace {

twobranch::Variante variante()
{
    // Columns are written before the shift of -7 set in Membro. Column 8 becomes 1, so the filler
    // of 131 characters covers columns 1 to 131 of the 136, and the year at 130 prints at 123. No
    // column here may be less than 8, or its text would start left of the paper's first column.
    return {
        .S = 17,
        .R = 14,
        .colDescricao = 8, .colPeso = 75, .colQuantidade = 93, .colNatureza = 115,
        .L = 131,
        .colFatia = 8,
        .preenchimento = QLatin1Char('x'),
        .qtdePreenchimento = 131,
        .colPreenchimento = 8,
        .quadro =
            {
                {Campo::Notas, 33, 25},
                {Campo::Serie, 33, 48},
                {Campo::PesoTotal, 33, 75},
                {Campo::QuantidadeTotal, 33, 93},
                {Campo::Temperatura, 33, 122},
                {Campo::PontoEmbarque, 36, 29},
                {Campo::Remetente, 36, 90},
                {Campo::Marca, 38, 29},
                {Campo::Consignatario, 38, 90},
                {Campo::Origem, 40, 39},
                {Campo::Embarcador, 40, 90},
                {Campo::Veiculo, 42, 32},
                {Campo::Destino, 42, 90},
                {Campo::HoraLacre, 44, 49},
                {Campo::NumeroLacre, 44, 90},
                {Campo::Vias, 46, 88},
                // One line below the 48 the page is set to: the form's footer, on its paper of 49 lines.
                {Campo::Cidade, 49, 40},
                {Campo::Dia, 49, 80},
                {Campo::Mes, 49, 90},
                {Campo::Ano, 49, 130},
            },
    };
}

}  // namespace

const twobranch::MemberTable& Membro()
{
    static const twobranch::MemberTable membro{
        .tamanho = twobranch::TamanhoPagina{.linhas = 48,
                                            .colunas = 136,
                                            .lpp = textprint::LineSpacing::Oito,
                                            .pitch = textprint::Pitch::S17cpp,
                                            .antesDaVerificacao = true,
                                            .linhasPapel = 49},
        .marcacao = twobranch::Marcacao::UmaVez,
        .deslocamento = -7,
        .dataComestivel = twobranch::DataPadrao::DataEmissaoRelatorio,
        .dataOutra = twobranch::DataPadrao::DataEmissaoRelatorio,
        .comestivel = variante(),
        .outra = variante(),
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Plendor

void impressao_guia_transito_plendor(TF_CertificadoInspecao* form)
{
    twobranch::run(form, U_Impressao_Guia_Transito_Plendor::Membro());
}

}  // namespace zorla
