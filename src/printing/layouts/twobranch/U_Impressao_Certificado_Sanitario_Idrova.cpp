/*
 * Defines a two-branch sanitary certificate whose edible and other variants differ in item area,
 * columns and frame, and runs the shared flow on it. The edible check picks one variant for the
 * whole document. Page size, sender, plate column and date source stand outside the variants and
 * hold for both.
 */
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Idrova.h"

// The member table names only the rows that differ from the table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Idrova {

using quadro::ImpF64;
using twobranch::Campo;
using twobranch::Regra;

// The page size is set after the edible check, so an order the check stops leaves the printer's
// settings as they were. The fixed sender replaces both the form's edit and the report's
// REMETENTE. The memo joins the report's observation with its outer blanks kept, and only the
// joined text is trimmed: a memo "ABC" with two trailing blanks and an observation "DEF" end up
// three blanks apart, and those blanks count when lines are reserved.
const twobranch::MemberTable& Membro()
{
    static const twobranch::MemberTable membro{
        .tamanho = twobranch::TamanhoPagina{.linhas = 57,
                                            .colunas = 155,
                                            .lpp = textprint::LineSpacing::Oito,
                                            .pitch = textprint::Pitch::S20cpp,
                                            .antesDaVerificacao = false},
        .programaLotes = QStringLiteral("/*PRG# 8165*/"),
        .marcacao = twobranch::Marcacao::CadaItem,
        .memoSemAparar = true,
        .dataComestivel = twobranch::DataPadrao::DataEmissaoRelatorio,
        .dataOutra = twobranch::DataPadrao::DataEmissaoRelatorio,
        .colunaPlaca = QStringLiteral("PLACA_VEICULO"),
        .comestivel =
            {
                .S = 20,
                .R = 16,
                .colDescricao = 8, .colPeso = 80, .colQuantidade = 103, .colNatureza = 122,
                .quadro =
                    {
                        {Campo::Notas, 37, 30},
                        {Campo::Serie, 37, 60},
                        {Campo::PesoTotal, 37, 80},
                        {Campo::QuantidadeTotal, 37, 103},
                        {Campo::Temperatura, 37, 122},
                        {Campo::PontoEmbarque, 40, 37},
                        {Campo::Remetente, 40, 106},
                        {Campo::Marca, 41, 37},
                        {Campo::Consignatario, 41, 110},
                        {Campo::Origem, 43, 49, ImpF64, Regra::SemEdtSif},
                        {Campo::Embarcador, 43, 110},
                        // Vehicle, seal time and destination share a line.
                        {Campo::Veiculo, 44, 36},
                        {Campo::Destino, 44, 106},
                        {Campo::HoraLacre, 44, 49},
                        {Campo::NumeroLacre, 45, 106},
                        {Campo::Vias, 47, 88},
                        {Campo::Cidade, 53, 64},
                        {Campo::Dia, 53, 101, ImpF64, Regra::HojeForaDoRamoUmEmPaginaCheia},
                        {Campo::Mes, 53, 115, ImpF64, Regra::HojeForaDoRamoUmEmPaginaCheia},
                        {Campo::Ano, 53, 150, ImpF64, Regra::HojeForaDoRamoUmEmPaginaCheia},
                    },
            },
        .outra =
            {
                .S = 24,
                .R = 11,
                .colDescricao = 8, .colPeso = 78, .colQuantidade = 100, .colNatureza = 119,
                .quadro =
                    {
                        {Campo::Notas, 36, 30},
                        {Campo::Serie, 36, 60},
                        {Campo::PesoTotal, 36, 78},
                        {Campo::QuantidadeTotal, 36, 100},
                        // On the totals' line, after the quantity, as the edible variant prints it: on the
                        // sender's line (39) it would print over the firm's name.
                        {Campo::Temperatura, 36, 120},
                        {Campo::PontoEmbarque, 39, 37},
                        {Campo::Remetente, 39, 106},
                        {Campo::Marca, 41, 37},
                        {Campo::Consignatario, 41, 106},
                        {Campo::Origem, 43, 49, ImpF64, Regra::SemEdtSif},
                        {Campo::Embarcador, 43, 106},
                        {Campo::Veiculo, 45, 36},
                        {Campo::Destino, 45, 106},
                        {Campo::HoraLacre, 45, 49},
                        {Campo::NumeroLacre, 47, 110},
                        {Campo::Vias, 50, 88},
                        {Campo::Cidade, 53, 52},
                        {Campo::Dia, 53, 86},
                        {Campo::Mes, 53, 105},
                        {Campo::Ano, 53, 140},
                    },
            },
        .remetenteFixo = QStringLiteral("FRIGORIFICO IDROVA LTDA"),
    };
    return membro;
}

}  // namespace U_Impressao_Certificado_Sanitario_Idrova

// The table is shared by all prints and stays constant; sums, current line and remaining
// observation live in the object run() creates for each print. A null form raises an error there.
void impressao_certificado_sanitario_idrova(TF_CertificadoInspecao* form)
{
    twobranch::run(form, U_Impressao_Certificado_Sanitario_Idrova::Membro());
}

}  // namespace zorla
