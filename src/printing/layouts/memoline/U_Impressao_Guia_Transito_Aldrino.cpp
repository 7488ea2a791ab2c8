/*
 * Holds one transit guide as two constant tables, the frame's fields and the page settings, and
 * passes them to memoguide::run. That flow reads the consignee, the observation and the date
 * first, then the page loop prints the items and memo lines and closes pages with the frame. Both
 * tables place text on the same page, so their lines and columns have to be changed together.
 */
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Aldrino.h"


// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Aldrino {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

namespace {

// The frame, with the held consignee and the company's billing date.
const std::vector<quadro::Posicao> Quadro = {
    {Campo::Notas, 24, 25, ImpF64, Regra::DoRelatorio},
    {Campo::Serie, 24, 52},
    {Campo::PesoTotal, 24, 70},
    {.campo = Campo::QuantidadeTotal, .linha = 24, .coluna = 90, .largura = 9},
    {.campo = Campo::Temperatura, .linha = 24, .coluna = 110, .regra = Regra::Sempre, .texto = "Temp.: "},
    {.campo = Campo::PontoEmbarque, .linha = 27, .coluna = 31, .regra = Regra::Informado, .largura = 21},
    {Campo::Remetente, 27, 90, ImpF64, Regra::Informado},
    {.campo = Campo::Marca, .linha = 28, .coluna = 25, .regra = Regra::Informado, .texto = "ALDRINO - S.I.F.: 3861"},
    {Campo::Consignatario, 28, 90, ImpF64, Regra::DoCabecalho},
    {Campo::Origem, 29, 35, ImpF64, Regra::Informado},
    {Campo::Embarcador, 29, 90, ImpF64, Regra::Informado},
    {Campo::Veiculo, 30, 50, ImpF64, Regra::Placa},
    {Campo::Destino, 30, 90, ImpF64, Regra::DoRelatorio},
    {Campo::HoraLacre, 31, 39},
    {Campo::NumeroLacre, 31, 90, ImpF64, Regra::ComSif},
    {Campo::Vias, 32, 80, ImpF64, Regra::ComoDigitado},
    {Campo::Cidade, 35, 33, ImpF16},
    {Campo::Dia, 35, 88, ImpF16},
    {Campo::Mes, 35, 99, ImpF16},
    {Campo::AnoDoisDigitos, 35, 126, ImpF16},
};

}  // namespace

// Built on the first call and shared by reference from then on. The build copies Quadro, so the
// first call must not come from another file's static initialiser, which may run before Quadro is
// filled.
const memoguide::Membro& Membro()
{
    static const memoguide::Membro membro{
        .ajuste = {.pitch = 3},
        .pagina =
            {
                .primeiraLinha = 14,
                .linhasItens = 10,
                .item = {pageloop::TextoItem(6, QStringLiteral("DESCRICAO")), pageloop::PesoItem(70, 15),
                         pageloop::QuantidadeItem(90, 9), pageloop::TextoItem(110, QStringLiteral("NATUREZA_VOLUME"))},
                .fechamento = {74, 6, ImpF16},
            },
        .observacao =
            {
                .rotulo = memoguide::Rotulo,
                .colunaRotulo = 6,
                .writeRotulo = ImpF64,
                .colunaTexto = 12,
                .writeTexto = ImpF64,
                .texto = pageloop::LinhasMemo::Texto::Cortado,
                .largura = 72,
                .linhas = 10,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::SoConsignatario,
        .data = memoguide::Membro::Data::Faturamento,
        .quadro = Quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Aldrino

void impressao_guia_transito_aldrino(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_Aldrino::Membro());
}

}  // namespace zorla
