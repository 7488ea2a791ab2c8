/*
 * Prints the guide from one constant page through the shared runner. Its frame rows mix values of
 * the current record, values tied to the first row and today's date, so their sequence matters as
 * well as their positions. The edible check decides whether printing goes on, not how the page
 * looks.
 */
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDaskor.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoDaskor {

namespace {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

// ImprimeQuadroGuia: the lines it takes after moving the current line on by one. The consignee is the first
// row's.
const std::vector<quadro::Posicao> ImprimeQuadroGuia = {
    {Campo::Notas, 26, 20},
    {Campo::Serie, 26, 53},
    {Campo::PesoTotal, 26, 77},
    {Campo::QuantidadeTotal, 26, 97, ImpF64, Regra::TresDecimais},
    {Campo::Temperatura, 26, 114, ImpF64, Regra::Sempre},
    {Campo::PontoEmbarque, 28, 34},
    {Campo::Marca, 29, 34},
    {Campo::Origem, 30, 34, ImpF64, Regra::ComMarca},
    {Campo::Veiculo, 31, 34, ImpF64, Regra::Rotulo},
    {Campo::HoraLacre, 32, 34},
    {Campo::NumeroLacre, 32, 90},
    {Campo::Remetente, 28, 90, ImpF64, Regra::TransferenciaDoRelatorio},
    {Campo::Consignatario, 29, 90},
    {Campo::ReabreSif},
    {Campo::Embarcador, 30, 90, ImpF64, Regra::TransferenciaDoRelatorio},
    {Campo::Destino, 31, 90},
    {Campo::Vias, 34, 70, ImpF64, Regra::Sempre},
    {Campo::Dia, 36, 95, ImpF16, Regra::Hoje},
    {Campo::Mes, 36, 108, ImpF16, Regra::Hoje},
    {Campo::AnoDoisDigitos, 36, 131, ImpF16, Regra::Hoje},
};

}  // namespace

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Parada,
        .programaComestivel = QStringLiteral("/*PRG#8637*/"),
        .cabecalho = smallfamily::LeituraCabecalho::PrimeiraLinha,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = {},
        .pagina =
            {
                .primeiraLinha = 15,
                .linhas = 10,
                .item = {pageloop::TextoItem(5, QStringLiteral("DESCRICAO")), pageloop::PesoItem(77, 15),
                         pageloop::QuantidadeItem(97, 9), pageloop::TextoItem(114, QStringLiteral("NATUREZA_VOLUME"))},
                .largura = 132,
                .colunaObservacao = 5,
                .colunaContinua = 125,
                .avancaAntes = 1,
                .quadro = ImprimeQuadroGuia,
            },
    };
    // The reference is to the one static object; callers share it and cannot change it through
    // this type.
    return membro;
}

}  // namespace U_ImpressaoGuiaTransitoDaskor

// Entry point: the form is passed on as received, and the page rules come from the description
// above.
void ImpressaoGuiaTransitoDaskor(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoGuiaTransitoDaskor::Membro());
}

}  // namespace zorla
