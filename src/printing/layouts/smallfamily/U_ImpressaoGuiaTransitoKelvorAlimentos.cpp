/*
 * Feeds the shared runner one constant frame table, wrapped in two equal pages because the form's
 * choice still exists. The mark has two rows at different columns, and their rules separate the
 * typed value from the one of the row. The consignee is shortened only where the frame prints it.
 */
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoKelvorAlimentos.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoKelvorAlimentos {

namespace {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

// ImprimeQuadroGuia and ImprimeQuadroGuiaAlternativo, with the header's values.
const std::vector<quadro::Posicao> ImprimeQuadroGuia = {
    {Campo::Notas, 24, 33},
    {Campo::Serie, 24, 64},
    {Campo::PesoTotal, 24, 75},
    {Campo::QuantidadeTotal, 24, 95, ImpF64, Regra::TresDecimais},
    {Campo::Temperatura, 24, 119, ImpF64, Regra::Sempre},
    {Campo::PontoEmbarque, 25, 36},
    {Campo::Remetente, 25, 100},
    // The mark: the typed one at column 30, the row's at 34.
    {Campo::Marca, 26, 30, ImpF64, Regra::SoTransferencia},
    {Campo::Marca, 26, 34, ImpF64, Regra::DoRelatorio, quadro::SemTransferencia},
    {.campo = Campo::Consignatario, .linha = 26, .coluna = 104, .largura = CorteConsignatario},
    {Campo::Origem, 27, 44, ImpF64, Regra::ComMarca},
    {Campo::Embarcador, 27, 102},
    {Campo::Veiculo, 28, 36, ImpF64, Regra::Rotulo},
    {Campo::Destino, 28, 97},
    {Campo::HoraLacre, 29, 45},
    {Campo::NumeroLacre, 29, 101},
    {Campo::Vias, 30, 87},
    {.campo = Campo::Cidade, .linha = 33, .coluna = 38, .write = ImpF16, .regra = Regra::DoRelatorio, .texto = ","},
    {Campo::Dia, 33, 84, ImpF16},
    {Campo::Mes, 33, 95, ImpF16},
    {Campo::AnoDoisDigitos, 33, 132, ImpF16},
};

// Takes no flag, unlike a layout with two real variants: each call gives the same page, so an edit
// here changes both choices alike.
smallfamily::Pagina pagina()
{
    // No advance is needed on either side of the first frame line: 12 + 12 = 24 is already where
    // the table starts. Columns 75, 95 and 119 have to stay equal to those of the sums and the
    // temperature on that line. A full observation line runs from 13 to 13 + 125 - 1 = 137.
    return {
        .primeiraLinha = 12,
        .linhas = 12,
        .item = {pageloop::TextoItem(13, QStringLiteral("DESCRICAO")), pageloop::PesoItem(75, 15),
                 pageloop::QuantidadeItem(95, 9), pageloop::TextoItem(119, QStringLiteral("NATUREZA_VOLUME"))},
        .largura = 125,
        .colunaObservacao = 13,
        .colunaContinua = 125,
        .quadro = ImprimeQuadroGuia,
    };
}

}  // namespace

const smallfamily::Membro& Membro()
{
    // The consignee cut is left out here on purpose of the data: it is set only as the width of
    // the table row, where 34 characters from column 104 end at 137. Setting it here as well would
    // shorten the held value too.
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Nenhuma,
        .cabecalho = smallfamily::LeituraCabecalho::Edits,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = {},
        // Both frame routines print the same table: the choice is read and changes nothing.
        .escolha = smallfamily::Escolha::QuadroAlternativo,
        .pagina = pagina(),
        .alternativa = pagina(),
    };
    return membro;
}

}  // namespace U_ImpressaoGuiaTransitoKelvorAlimentos

// Entry point for either value of the form's choice, with the same printed result.
void impressao_guia_transito_kelvor_alimentos(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoGuiaTransitoKelvorAlimentos::Membro());
}

}  // namespace zorla
