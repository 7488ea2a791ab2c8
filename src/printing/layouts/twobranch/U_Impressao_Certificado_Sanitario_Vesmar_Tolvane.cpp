/*
 * Supplies the table of a certificate whose variants come from one helper, and starts the
 * two-branch engine with it. Membro calls the helper once per variant, adds the settings common to
 * the document and keeps the result in a static for later calls. The entry point does no more than
 * pass form and table on.
 */
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Tolvane.h"

// The member table names only the rows that differ from the table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Vesmar_Tolvane {

using twobranch::Campo;

namespace {

twobranch::Variante variante(int colunaCidade)
{
    // PesoTotal and QuantidadeTotal repeat colPeso and colQuantidade, 85 and 106, so that the
    // totals stand under their items; change each pair together.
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
                {Campo::Remetente, 33, 106},
                {Campo::Marca, 35, 37},
                {Campo::Consignatario, 35, 106},
                {Campo::Origem, 37, 40},
                {Campo::Embarcador, 37, 106},
                {Campo::Veiculo, 39, 34},
                {Campo::Destino, 39, 106},
                {Campo::HoraLacre, 41, 49},
                {Campo::NumeroLacre, 41, 106},
                {Campo::Vias, 43, 85},
                {Campo::Cidade, 47, colunaCidade},
                {Campo::Dia, 47, 101},
                {Campo::Mes, 47, 117},
                {Campo::Ano, 47, 150},
            },
    };
}

}  // namespace

const twobranch::MemberTable& Membro()
{
    // An edit to the helper's rows alters both pages at once. A further difference between them
    // needs another parameter, as the city has with 64 and 62.
    static const twobranch::MemberTable membro{
        .programaLotes = QStringLiteral("/*PRG# 6111*/"),
        .marcacao = twobranch::Marcacao::CadaItem,
        .dataComestivel = twobranch::DataPadrao::Hoje,
        .dataOutra = twobranch::DataPadrao::Hoje,
        .colunaPlaca = QStringLiteral("PLACA_VEICULO"),
        .comestivel = variante(64),
        .outra = variante(62),
    };
    return membro;
}

}  // namespace U_Impressao_Certificado_Sanitario_Vesmar_Tolvane

void impressao_certificado_sanitario_vesmar_tolvane(TF_CertificadoInspecao* form)
{
    twobranch::run(form, U_Impressao_Certificado_Sanitario_Vesmar_Tolvane::Membro());
}

}  // namespace zorla
