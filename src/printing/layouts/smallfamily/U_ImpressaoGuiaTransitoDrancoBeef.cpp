/*
 * Holds two independent frame tables and builds a complete page around each, then leaves the
 * choice to the shared runner, which reads it from the form. Both pages share their text, weight
 * and quantity columns, while the line numbers and the nature column differ. There is no edible
 * check, so no program number is given for one.
 */
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDrancoBeef.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoDrancoBeef {

namespace {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

// ImprimeQuadroGuia (QuadroAlternativo 0). The word "RODOVIARIO" and the held shipper share line 30, while
// the shipper's place on line 29 shows the current row's EMBARCADOR: the plant's form is printed so.
const std::vector<quadro::Posicao> ImprimeQuadroGuia = {
    {Campo::Notas, 25, 25},
    {Campo::Serie, 25, 57},
    {Campo::PesoTotal, 25, 70},
    {Campo::QuantidadeTotal, 25, 90, ImpF64, Regra::TresDecimais},
    {Campo::Temperatura, 25, 110, ImpF64, Regra::Sempre},
    {Campo::PontoEmbarque, 27, 32},
    {Campo::Remetente, 27, 92},
    {Campo::Marca, 28, 30},
    {Campo::Consignatario, 28, 97},
    {Campo::Origem, 29, 37, ImpF64, Regra::ComMarca},
    {Campo::Embarcador, 29, 95, ImpF64, Regra::TransferenciaDoRelatorio},
    {.campo = Campo::Texto, .linha = 30, .coluna = 30, .texto = "RODOVIARIO"},
    {Campo::Embarcador, 30, 55, ImpF64, Regra::DoCabecalho},
    {Campo::Destino, 30, 90},
    {Campo::HoraLacre, 31, 39},
    {Campo::NumeroLacre, 31, 92},
    {Campo::Vias, 33, 78},
    {.campo = Campo::Cidade, .linha = 35, .coluna = 50, .write = ImpF16, .regra = Regra::DoRelatorio, .texto = ","},
    {Campo::Dia, 35, 95, ImpF16},
    {Campo::Mes, 35, 108, ImpF16},
    {Campo::AnoDoisDigitos, 35, 134, ImpF16},
};

// ImprimeQuadroGuiaAlternativo (QuadroAlternativo not 0): blocks two lines apart, down to line 49.
const std::vector<quadro::Posicao> ImprimeQuadroGuiaAlternativo = {
    {Campo::Notas, 29, 32},
    {Campo::Serie, 29, 63},
    {Campo::PesoTotal, 29, 70},
    {Campo::QuantidadeTotal, 29, 90, ImpF64, Regra::TresDecimais},
    {Campo::Temperatura, 29, 114, ImpF64, Regra::Sempre},
    {Campo::PontoEmbarque, 31, 27},
    {Campo::Remetente, 31, 98},
    {Campo::Marca, 33, 26},
    {Campo::Consignatario, 33, 103},
    {Campo::Origem, 35, 35, ImpF64, Regra::ComMarca},
    {Campo::Embarcador, 35, 102},
    {Campo::Veiculo, 37, 28, ImpF64, Regra::Rotulo},
    {Campo::Destino, 37, 97},
    {Campo::HoraLacre, 39, 36},
    {Campo::NumeroLacre, 39, 100},
    {Campo::Vias, 41, 75},
    {.campo = Campo::Cidade, .linha = 49, .coluna = 50, .write = ImpF16, .regra = Regra::DoRelatorio, .texto = ","},
    {Campo::Dia, 49, 92, ImpF16},
    {Campo::Mes, 49, 103, ImpF16},
    {Campo::AnoDoisDigitos, 49, 134, ImpF16},
};

// Keeps the settings of one page together, so that an item area is not paired with the other
// page's frame. The flag has to switch all four differing values at once: first line, line count,
// nature column and table.
smallfamily::Pagina pagina(bool alternativa)
{
    // With the flag off, 15 + 9 = 24 and the advance before the frame gives 25; with it on, 16 +
    // 12 = 28 and the advance gives 29. These are the first lines of the two tables. The nature
    // column, 110 or 114, is the temperature column of the same table. Observation lines end at 8
    // + 128 - 1 = 135, the column where the eleven characters of "CONTINUA..." from 125 end too.
    return {
        .primeiraLinha = alternativa ? 16 : 15,
        .linhas = alternativa ? 12 : 9,
        .item = {pageloop::TextoItem(8, QStringLiteral("DESCRICAO")), pageloop::PesoItem(70, 15),
                 pageloop::QuantidadeItem(90, 9),
                 pageloop::TextoItem(alternativa ? 114 : 110, QStringLiteral("NATUREZA_VOLUME"))},
        .largura = 128,
        .colunaObservacao = 8,
        .colunaContinua = 125,
        .avancaAntes = 1,
        .avancaDepois = 1,
        .quadro = alternativa ? ImprimeQuadroGuiaAlternativo : ImprimeQuadroGuia,
    };
}

}  // namespace

const smallfamily::Membro& Membro()
{
    // Both pages are built at the first call, whichever one the form asks for, and
    // QuadroAlternativo is looked at only when the runner prints. The same object can therefore
    // serve a print with 0 and a later one with another value. The page for 0 must stay in the
    // first member and the other in the second, or the two forms change places.
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Nenhuma,
        .cabecalho = smallfamily::LeituraCabecalho::Edits,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = {},
        .escolha = smallfamily::Escolha::QuadroAlternativo,
        .pagina = pagina(false),
        .alternativa = pagina(true),
    };
    return membro;
}

}  // namespace U_ImpressaoGuiaTransitoDrancoBeef

// Entry point for both variants; callers do not choose one here, since the form carries the
// choice.
void impressao_guia_transito_drancobeef(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoGuiaTransitoDrancoBeef::Membro());
}

}  // namespace zorla
