/*
 * Supplies the runner with one constant page and the reading rules for this certificate. The same
 * cut length is used twice, for the consignee held from the header and for the one printed in the
 * frame, so that both show the same text. The edible check can only end the print early; it has no
 * second page to choose.
 */
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioKelvorAlimentos.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoCertificadoSanitarioKelvorAlimentos {

namespace {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

// ImprimeQuadroCertificado, with the header's values. The consignee's edit is cut as the held consignee
// already is.
const std::vector<quadro::Posicao> ImprimeQuadroCertificado = {
    {Campo::Notas, 24, 25},
    {Campo::Serie, 24, 55},
    {Campo::PesoTotal, 24, 75},
    {Campo::QuantidadeTotal, 24, 95, ImpF64, Regra::TresDecimais},
    {Campo::Temperatura, 24, 120, ImpF64, Regra::Sempre},
    {Campo::PontoEmbarque, 26, 25},
    {Campo::Remetente, 26, 87},
    {Campo::Marca, 27, 23},
    {.campo = Campo::Consignatario, .linha = 27, .coluna = 89, .largura = CorteConsignatario},
    {Campo::Origem, 28, 32, ImpF64, Regra::ComMarca},
    {Campo::Embarcador, 28, 88},
    {.campo = Campo::Veiculo, .linha = 29, .coluna = 25, .regra = Regra::Rotulo, .texto = "placa_veiculo"},
    {Campo::Destino, 29, 84},
    {Campo::HoraLacre, 30, 32},
    {Campo::NumeroLacre, 30, 87},
    {Campo::Vias, 31, 64},
    {Campo::Dia, 34, 87, ImpF16},
    {Campo::Mes, 34, 95, ImpF16},
    {Campo::AnoDoisDigitos, 34, 132, ImpF16},
};

}  // namespace

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Parada,
        .programaComestivel = QStringLiteral("/*PRG#8992*/"),
        .cabecalho = smallfamily::LeituraCabecalho::Edits,
        .corteConsignatario = CorteConsignatario,
        .deslocamento = 0,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = QStringLiteral(" "),
        .pagina =
            {
                .primeiraLinha = 12,
                .linhas = 11,
                .item = {pageloop::TextoItem(7, QStringLiteral("DESCRICAO")), pageloop::PesoItem(75, 15),
                         pageloop::QuantidadeItem(95, 9), pageloop::TextoItem(120, QStringLiteral("NATUREZA_VOLUME"))},
                .largura = 130,
                .colunaObservacao = 7,
                .colunaContinua = 125,
                .avancaAntes = 1,
                .avancaDepois = 1,
                .quadro = ImprimeQuadroCertificado,
            },
    };
    return membro;
}

}  // namespace U_ImpressaoCertificadoSanitarioKelvorAlimentos

// Entry point that joins the form to the constant description; the description is created by the
// first call and reused by later ones.
void impressao_certificado_sanitario_kelvor_alimentos(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoCertificadoSanitarioKelvorAlimentos::Membro());
}

}  // namespace zorla
