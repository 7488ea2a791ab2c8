#include "printing/layouts/memoline/U_Impressao_Guia_Transito_SarvonaNorte.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_SarvonaNorte {

using quadro::Campo;
using quadro::FrameOccasion;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

namespace {

// The frame, with the report's consignee and today's date.
const std::vector<quadro::Posicao> Quadro = {
    {Campo::Notas, 24, 22, ImpF64, Regra::DoRelatorio},
    {Campo::Serie, 24, 52},
    {Campo::Temperatura, 24, 116, ImpF64, Regra::Sempre},
    {Campo::PesoTotal, 24, 76},
    {Campo::QuantidadeTotal, 24, 96},
    {Campo::Remetente, 26, 86, ImpF64, Regra::DoRelatorio},
    {Campo::Consignatario, 27, 86, ImpF64, Regra::DoCabecalho},
    // The establishment moves left on the frames that end a page of items.
    {.campo = Campo::Origem,
     .linha = 28,
     .coluna = 30,
     .regra = Regra::SeNaoVazio,
     .colunas = {{FrameOccasion::ItemPageEnd, std::nullopt, 24}}},
    {Campo::Embarcador, 28, 86, ImpF64, Regra::DoRelatorio},
    {Campo::Veiculo, 29, 28, ImpF64, Regra::MeioTransporte},
    {Campo::Destino, 29, 86, ImpF64, Regra::DoRelatorio},
    {Campo::HoraLacre, 30, 30, ImpF64, Regra::Sempre},
    {Campo::NumeroLacre, 30, 86, ImpF64, Regra::ComSif},
    {Campo::Vias, 31, 61, ImpF64, Regra::Sempre},
    {Campo::Dia, 34, 78, ImpF16},
    {Campo::Mes, 34, 88, ImpF16},
    {Campo::AnoDoisDigitos, 34, 128, ImpF16},
};

}  // namespace

const memoguide::Membro& Membro()
{
    static const memoguide::Membro membro{
        .pagina =
            {
                .primeiraLinha = 11,
                .linhasItens = 12,
                .item = {pageloop::TextoItem(9, QStringLiteral("DESCRICAO")), pageloop::PesoItem(76, 15),
                         pageloop::QuantidadeItem(97, 9), pageloop::TextoItem(110, QStringLiteral("NATUREZA_VOLUME"))},
                .fechamento = {74, 9, ImpF16},
            },
        .observacao =
            {
                .rotulo = memoguide::Rotulo,
                .colunaRotulo = 9,
                .writeRotulo = ImpF16,
                // Past the label: the text starts with one blank only, and at the label's column it would
                // print over "BS:" ("OCARGA...").
                .colunaTexto = 13,
                .writeTexto = ImpF16,
                .texto = pageloop::LinhasMemo::Texto::Justificado,
                .largura = 74,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::SoConsignatario,
        .data = memoguide::Membro::Data::Hoje,
        .enchimento = memoguide::Enchimento{QStringLiteral(" X"), 584, 8},
        .quadro = Quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_SarvonaNorte

void impressao_guia_transito_sarvonanorte(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_SarvonaNorte::Membro());
}

}  // namespace zorla
