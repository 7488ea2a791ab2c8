/*
 * Defines a guide for a taller form than its sibling layouts: a frame table, largely in a font of
 * its own, and the settings that memoguide::run follows. The flow sets up the printer from ajuste
 * before it reads anything, then takes the header values, the observation and the date, and
 * prints. What it does to the form afterwards, to Memo1 and the DIVERSOS fields, is also chosen by
 * flags here.
 */
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Holbrena.h"


// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Holbrena {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

namespace {

// A constexpr value is ready before any run-time initialisation, so Quadro can copy it into its
// rows while it is being filled.
constexpr quadro::Write ImpF128{quadro::Write::ImpF, 128};

// The frame, with the header values and the document date.
const std::vector<quadro::Posicao> Quadro = {
    {Campo::Notas, 39, 19, ImpF64, Regra::DoRelatorio},
    {Campo::Serie, 39, 56},
    {Campo::PesoTotal, 39, 73},
    {Campo::QuantidadeTotal, 39, 95},
    {Campo::PontoEmbarque, 42, 23, ImpF128, Regra::DoRelatorio},
    {Campo::Remetente, 42, 84, ImpF128, Regra::DoCabecalho},
    {.campo = Campo::Texto, .linha = 44, .coluna = 23, .write = ImpF128, .texto = "HOLBRENA"},
    {Campo::Consignatario, 44, 88, ImpF128, Regra::DoCabecalho},
    {.campo = Campo::Texto, .linha = 46, .coluna = 33, .write = ImpF128, .texto = "S.I.F.: 4417"},
    {Campo::Embarcador, 46, 88, ImpF128, Regra::DoCabecalho},
    {Campo::Veiculo, 48, 26, ImpF128, Regra::MeioTransporte},
    {Campo::Destino, 48, 84, ImpF128, Regra::DoRelatorio},
    {Campo::HoraLacre, 50, 23, ImpF128},
    {Campo::NumeroLacre, 50, 84, ImpF128, Regra::ComSifSeNaoVazio},
    {Campo::Vias, 51, 71, ImpF64, Regra::Sempre},
    {.campo = Campo::Cidade, .linha = 54, .coluna = 66, .regra = Regra::DoRelatorioComoEsta, .largura = 20},
    {Campo::Dia, 54, 97},
    {Campo::Mes, 54, 107},
    {Campo::Ano, 54, 127},
};

}  // namespace

const memoguide::Membro& Membro()
{
    static const memoguide::Membro membro{
        .ajuste = {.linhas = 68, .lpp = 1, .pitch = 3},
        .pagina =
            {
                .primeiraLinha = 19,
                .linhasItens = 19,
                .item = {pageloop::TextoItem(4, QStringLiteral("DESCRICAO")), pageloop::PesoItem(73, 15),
                         pageloop::QuantidadeItem(95, 9, ImpF64, QStringLiteral("NUMERO_VOLUMES")),
                         pageloop::TextoItem(115, QStringLiteral("EMBALAGEM"))},
                .somas = pageloop::Somas{.quantidade = QStringLiteral("NUMERO_VOLUMES")},
                .fechamento = {78, 2, layout::ImpF16},
            },
        .observacao =
            {
                .rotulo = memoguide::Rotulo,
                .colunaRotulo = 4,
                .writeRotulo = ImpF64,
                .colunaTexto = 8,
                .writeTexto = ImpF64,
                .texto = pageloop::LinhasMemo::Texto::Justificado,
                .largura = 74,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::Edits,
        .data = memoguide::Membro::Data::EditOuFaturamento,
        .juncaoAparada = false,
        .memoAparado = true,
        .limpaDiversos = true,
        .quadro = Quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Holbrena

// The DIVERSOS fields are cleared only once the whole print has succeeded, so after a failure a
// new attempt starts with the same flags.
void impressao_guia_transito_holbrena(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_Holbrena::Membro());
}

}  // namespace zorla
