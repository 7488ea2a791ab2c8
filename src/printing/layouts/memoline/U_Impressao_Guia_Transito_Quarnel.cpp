/*
 * Sets out one transit guide as data: where each frame field stands, and how items, observation,
 * header values and date are handled. The entry function gives both to memoguide::run, which
 * prints the items, the closing line and the memo lines in that order, with the frame on each
 * page. The frame's weight, quantity and temperature stand at columns 70, 90 and 110, the same as
 * the item columns above them, so a column is moved in both tables.
 */
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel.h"


// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Guia_Transito_Quarnel {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

namespace {

// The frame, with the header values and the document date.
const std::vector<quadro::Posicao> Quadro = {
    {Campo::Notas, 25, 22, ImpF64, Regra::DoRelatorio},
    {Campo::Serie, 25, 52},
    {Campo::PesoTotal, 25, 70},
    {.campo = Campo::QuantidadeTotal, .linha = 25, .coluna = 90, .largura = 9},
    {.campo = Campo::Temperatura, .linha = 25, .coluna = 110, .regra = Regra::Sempre, .texto = "Temp.: "},
    {Campo::Remetente, 27, 90, ImpF64, Regra::SifEmpresa},
    {Campo::Marca, 28, 25, ImpF64, Regra::NomeFantasiaSif},
    {Campo::Consignatario, 28, 90, ImpF64, Regra::DoCabecalho},
    {Campo::Origem, 29, 35, ImpF64, Regra::TransferenciaDoRelatorio},
    {Campo::Embarcador, 29, 90, ImpF64, Regra::SifEmpresa},
    {Campo::Veiculo, 30, 50, ImpF64, Regra::Placa},
    {Campo::Destino, 30, 90, ImpF64, Regra::DoRelatorio},
    {Campo::HoraLacre, 31, 35},
    {Campo::NumeroLacre, 31, 90, ImpF64, Regra::ComSif},
    {.campo = Campo::PontoEmbarque, .linha = 35, .coluna = 54, .write = ImpF16, .largura = 21},
    {Campo::Dia, 35, 91, ImpF16},
    {Campo::Mes, 35, 103, ImpF16},
    {Campo::AnoDoisDigitos, 35, 132, ImpF16},
};

}  // namespace

const memoguide::Membro& Membro()
{
    static const memoguide::Membro membro{
        .ajuste = {.pitch = 3},
        .pagina =
            {
                .primeiraLinha = 15,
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
                .texto = pageloop::LinhasMemo::Texto::Justificado,
                .largura = 72,
                .linhas = 10,
            },
        .cabecalhos = memoguide::Membro::Cabecalhos::Edits,
        .data = memoguide::Membro::Data::EditOuEmissao,
        .quadro = Quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Guia_Transito_Quarnel

// A null form raises zorla::Error before the printer or Memo1 is touched. The fallback date is
// read before the page loop starts, while the report still stands on its first row.
void impressao_guia_transito_quarnel(TF_CertificadoInspecao* form)
{
    memoguide::run(form, U_Impressao_Guia_Transito_Quarnel::Membro());
}

}  // namespace zorla
