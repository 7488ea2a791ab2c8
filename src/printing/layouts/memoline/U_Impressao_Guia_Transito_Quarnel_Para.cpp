/*
 * Describes one transit guide through a frame table and a settings table, both run by
 * memoguide::run. The frame is not the same on every page: two of its fields carry a second column
 * for pages that end inside the observation. The remaining fields keep their place, and the
 * weight, quantity and temperature stand under the item columns 66, 85 and 108.
 */
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel_Para.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Quarnel_Para {

using quadro::Campo;
using quadro::FrameOccasion;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

namespace {

// The frame, with the header values and the document date.
const std::vector<quadro::Posicao> Quadro = {
    {.campo = Campo::Notas,
     .linha = 30,
     .coluna = 23,
     .regra = Regra::DoRelatorio,
     .colunas = {{FrameOccasion::ObservationPageEnd, {}, 27}}},
    {.campo = Campo::Serie, .linha = 30, .coluna = 53, .colunas = {{FrameOccasion::ObservationPageEnd, {}, 50}}},
    {.campo = Campo::Temperatura, .linha = 30, .coluna = 108, .regra = Regra::Sempre, .texto = "Temp.: "},
    {Campo::PesoTotal, 30, 66},
    {Campo::QuantidadeTotal, 30, 85},
    {Campo::Remetente, 32, 88, ImpF64, Regra::SifEmpresa},
    {Campo::Consignatario, 33, 88, ImpF64, Regra::DoCabecalho},
    {Campo::Embarcador, 34, 90, ImpF64, Regra::SifEmpresa},
    {Campo::Veiculo, 35, 50, ImpF64, Regra::Placa},
    {Campo::Destino, 35, 88, ImpF64, Regra::DoRelatorio},
    {Campo::HoraLacre, 36, 35},
    {Campo::NumeroLacre, 36, 88, ImpF64, Regra::ComSif},
    {Campo::Dia, 40, 75, ImpF16},
    {Campo::Mes, 40, 98, ImpF16},
    {Campo::Ano, 40, 125, ImpF16},
};

}  // namespace

// The member holds its own copy of Quadro, taken on the first call, and callers share that one
// object. It is const, so nothing from one print can carry over to the next through it.
const memoguide::Membro& Membro()
{
    static const memoguide::Membro membro{
        .ajuste = {.pitch = 3},
        .pagina =
            {
                .primeiraLinha = 15,
                .linhasItens = 14,
                .item = {pageloop::TextoItem(4, QStringLiteral("DESCRICAO"), ImpF64), pageloop::PesoItem(66, 15),
                         pageloop::QuantidadeItem(85, 9), pageloop::TextoItem(108, QStringLiteral("NATUREZA_VOLUME"))},
                .fechamento = {74, 4, ImpF16},
            },
        .observacao =
            {
                .rotulo = memoguide::Rotulo,
                .colunaRotulo = 4,
                .writeRotulo = ImpF16,
                .colunaTexto = 10,
                .writeTexto = ImpF16,
                .texto = pageloop::LinhasMemo::Texto::Justificado,
                .largura = 72,
                .linhas = 14,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::Edits,
        .data = memoguide::Membro::Data::EditOuEmissao,
        .memoAparado = true,
        .quadro = Quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Quarnel_Para

// Memo1 is rewritten during the print when the order has an observation, so the form must stay
// alive and its memo unedited until this returns or throws.
void impressao_guia_transito_quarnel_para(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_Quarnel_Para::Membro());
}

}  // namespace zorla
