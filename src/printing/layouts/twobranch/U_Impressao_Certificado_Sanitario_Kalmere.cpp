/*
 * Describes one printed certificate as data and hands it to the shared two-branch engine; nothing
 * here draws by itself. The entry point fetches the table from Membro and passes it with the form
 * to twobranch::run. The table holds settings for the whole document and two variants, each with
 * its item columns and a list of frame rows giving field, line and column. A change to the page is
 * thus a change of numbers in the variant concerned.
 */
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Kalmere.h"

// The member table names only the rows that differ from the table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Kalmere {

using quadro::ImpF64;
using twobranch::Campo;
using twobranch::Regra;

// The table is a function-local static: it is built on the first call, and the returned reference
// stays valid until the program ends. Designated members must keep the order in which their struct
// declares them, or the initializer does not compile.
const twobranch::MemberTable& Membro()
{
    // Columns are written before the shift of 4: the notes at 30 print at 34, the edible year at
    // 142 prints at 146. Each variant's totals repeat its item columns, 80 and 103 or 78 and 100,
    // so move them together. The other variant's frame starts one line higher, on 34 instead of
    // 35, and both use the same lines from the seal on 45 down. The date rows spell out ImpF64
    // because a positional row cannot skip the member before the rule.
    static const twobranch::MemberTable membro{
        .programaLotes = QStringLiteral("/*PRG# 8159*/"),
        .marcacao = twobranch::Marcacao::CadaItem,
        .deslocamento = 4,
        .memoSemAparar = true,
        .dataComestivel = twobranch::DataPadrao::DataEmissaoRelatorio,
        .dataOutra = twobranch::DataPadrao::DataEmissaoRelatorio,
        .comestivel =
            {
                .S = 18,
                .R = 16,
                .colDescricao = 8, .colPeso = 80, .colQuantidade = 103, .colNatureza = 122,
                .quadro =
                    {
                        {Campo::Notas, 35, 30},
                        {Campo::Serie, 35, 60},
                        {Campo::PesoTotal, 35, 80},
                        {Campo::QuantidadeTotal, 35, 103},
                        {Campo::Temperatura, 35, 122},
                        {Campo::PontoEmbarque, 37, 37},
                        {Campo::Remetente, 37, 106},
                        {Campo::Marca, 39, 37},
                        {Campo::Consignatario, 39, 106},
                        {Campo::Origem, 41, 49},
                        {Campo::Embarcador, 41, 106},
                        {Campo::Veiculo, 43, 36},
                        {Campo::Destino, 43, 106},
                        {Campo::HoraLacre, 45, 49},
                        {Campo::NumeroLacre, 45, 106},
                        {Campo::Vias, 47, 99},
                        {Campo::Cidade, 49, 53},
                        {Campo::Dia, 49, 92, ImpF64, Regra::HojeForaDoRamoUm},
                        {Campo::Mes, 49, 108, ImpF64, Regra::HojeForaDoRamoUm},
                        {Campo::Ano, 49, 142, ImpF64, Regra::HojeForaDoRamoUm},
                    },
            },
        .outra =
            {
                .S = 18,
                .R = 14,
                .colDescricao = 8, .colPeso = 78, .colQuantidade = 100, .colNatureza = 119,
                .quadro =
                    {
                        {Campo::Notas, 34, 30},
                        {Campo::Serie, 34, 60},
                        {Campo::PesoTotal, 34, 78},
                        {Campo::QuantidadeTotal, 34, 100},
                        {Campo::Temperatura, 34, 120},
                        {Campo::PontoEmbarque, 36, 37},
                        {Campo::Remetente, 36, 106},
                        {Campo::Marca, 38, 37},
                        {Campo::Consignatario, 38, 106},
                        {Campo::Origem, 40, 49},
                        {Campo::Embarcador, 40, 106},
                        {Campo::Veiculo, 42, 36},
                        {Campo::Destino, 42, 106},
                        // The seal line is three lines below the vehicle's, as on the form.
                        {Campo::HoraLacre, 45, 49},
                        {Campo::NumeroLacre, 45, 106},
                        {Campo::Vias, 47, 95},
                        {Campo::Cidade, 49, 62},
                        {Campo::Dia, 49, 101, ImpF64, Regra::HojeForaDoRamoUm},
                        {Campo::Mes, 49, 115, ImpF64, Regra::HojeForaDoRamoUm},
                        {Campo::Ano, 49, 150, ImpF64, Regra::HojeForaDoRamoUm},
                    },
            },
        .embarcadorOutra =
            {
                {2, QStringLiteral("FRIGORIFICO VINTARO S/A")},
                {6, QStringLiteral("IND. COM. ALIM. SORELHA LTDA")},
            },
    };
    return membro;
}

}  // namespace U_Impressao_Certificado_Sanitario_Kalmere

// The form is passed on as it came, without a look at the pointer, so its preconditions are those
// of twobranch::run.
void impressao_certificado_sanitario_kalmere(TF_CertificadoInspecao* form)
{
    twobranch::run(form, U_Impressao_Certificado_Sanitario_Kalmere::Membro());
}

}  // namespace zorla
