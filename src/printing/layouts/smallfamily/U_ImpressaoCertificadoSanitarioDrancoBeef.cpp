/*
 * Prints the certificate from a single fixed page: a table of frame positions and a description of
 * the item area, both constant, are given to the shared runner with the form. The edible check can
 * stop the print but does not select a layout, so no alternative page is set. The columns are
 * final, since the shift is 0.
 */
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDrancoBeef.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoCertificadoSanitarioDrancoBeef {

namespace {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

// ImprimeQuadroCertificado, with the header's consignee, sender, shipper and issue date.
const std::vector<quadro::Posicao> ImprimeQuadroCertificado = {
    {Campo::Notas, 24, 20},
    {Campo::Serie, 24, 54},
    {Campo::PesoTotal, 24, 78},
    {Campo::QuantidadeTotal, 24, 95, ImpF64, Regra::TresDecimais},
    {Campo::Temperatura, 24, 111, ImpF64, Regra::Sempre},
    {Campo::PontoEmbarque, 26, 25},
    {Campo::Remetente, 26, 93},
    {Campo::Marca, 27, 24},
    {Campo::Consignatario, 27, 94},
    {Campo::Origem, 28, 28, ImpF64, Regra::ComMarca},
    {Campo::Embarcador, 28, 93},
    {.campo = Campo::Veiculo, .linha = 29, .coluna = 25, .regra = Regra::Rotulo, .texto = "placa_veiculo"},
    {Campo::Destino, 29, 92},
    {Campo::HoraLacre, 30, 29},
    {Campo::NumeroLacre, 30, 93},
    {Campo::Vias, 31, 61},
    {Campo::Dia, 33, 95, ImpF16},
    {Campo::Mes, 33, 105, ImpF16},
    {Campo::AnoDoisDigitos, 33, 134, ImpF16},
};

}  // namespace

const smallfamily::Membro& Membro()
{
    // Three groups of numbers depend on each other. The items take 14 + 10 = 24 lines' worth of
    // position, which is the frame's first line, so no advance comes before it. The columns 78, 95
    // and 111 are repeated in the first rows of the table, to keep the sums and the temperature
    // under their items. Observation lines start at 5 and hold 132 characters, ending at 5 + 132 -
    // 1 = 136. Changing one side alone pulls the form apart.
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Parada,
        .programaComestivel = QStringLiteral("/*PRG#8936*/"),
        .cabecalho = smallfamily::LeituraCabecalho::Edits,
        .deslocamento = 0,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = QStringLiteral(" "),
        .pagina =
            {
                .primeiraLinha = 14,
                .linhas = 10,
                .item = {pageloop::TextoItem(5, QStringLiteral("DESCRICAO")), pageloop::PesoItem(78, 15),
                         pageloop::QuantidadeItem(95, 9), pageloop::TextoItem(111, QStringLiteral("NATUREZA_VOLUME"))},
                .largura = 132,
                .colunaObservacao = 5,
                .colunaContinua = 125,
                .avancaDepois = 1,
                .quadro = ImprimeQuadroCertificado,
            },
    };
    return membro;
}

}  // namespace U_ImpressaoCertificadoSanitarioDrancoBeef

// Entry point for this layout. It keeps no state of its own: the form supplies what varies between
// prints, and the description is the same object each time.
void impressao_certificado_sanitario_drancobeef(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoCertificadoSanitarioDrancoBeef::Membro());
}

}  // namespace zorla
