/*
 * Describes the certificate as constant data and hands it to the shared small-family runner
 * together with the form. Two complete pages, edible and not, are built up front on the first
 * print; the runner picks one from the result of the edible check, so no choice is made here at
 * print time. In each page the item columns and the frame table are derived from the same flag and
 * have to move together.
 */
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDaskor.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoCertificadoSanitarioDaskor {

namespace {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

// ImprimeQuadroCertificado. Columns before the column shift of -1; the consignee is the first row's.
std::vector<quadro::Posicao> ImprimeQuadroCertificado(bool comestivel)
{
    const int d = comestivel ? DeltaComestivel : 0;
    std::vector<quadro::Posicao> linhas = {
        {Campo::Notas, 25, 23},
        {Campo::Serie, 25, 56},
        {Campo::PesoTotal, 25, 77 + d},
        {Campo::QuantidadeTotal, 25, 97 + d, ImpF64, Regra::TresDecimais},
        {Campo::Temperatura, 25, 114 + d, ImpF64, Regra::Sempre},
    };
    if (comestivel) {
        linhas.insert(linhas.end(), {
            {Campo::PontoEmbarque, 27, 34},
            {Campo::Marca, 28, 34},
            {Campo::Origem, 29, 34, ImpF64, Regra::ComMarca},
            {.campo = Campo::Veiculo, .linha = 30, .coluna = 34, .regra = Regra::Rotulo, .texto = "placa_veiculo"},
        });
    }
    linhas.insert(linhas.end(), {
        {Campo::HoraLacre, 31, 34},
        {Campo::NumeroLacre, 31, 90},
        {Campo::Remetente, 27, 90, ImpF64, Regra::TransferenciaDoRelatorio},
        {Campo::Consignatario, 28, 90},
        {Campo::ReabreSif},
        {Campo::Embarcador, 29, 90, ImpF64, Regra::TransferenciaDoRelatorio},
        {Campo::Destino, 30, 90},
    });
    if (comestivel) {
        linhas.insert(linhas.end(), {
            {Campo::Vias, 33, 72, ImpF64, Regra::Sempre},
            {.campo = Campo::Cidade, .linha = 35, .coluna = 63, .texto = ","},
            {Campo::Dia, 35, 95, ImpF16, Regra::Hoje},
            {Campo::Mes, 35, 108, ImpF16, Regra::Hoje},
            {Campo::AnoDoisDigitos, 35, 131, ImpF16, Regra::Hoje},
        });
    } else {
        linhas.insert(linhas.end(), {
            {Campo::Dia, 35, 76, ImpF16, Regra::Hoje},
            {Campo::Mes, 35, 104, ImpF16, Regra::Hoje},
            {Campo::AnoDoisDigitos, 35, 122, ImpF16, Regra::Hoje},
        });
    }
    return linhas;
}

smallfamily::Pagina pagina(bool comestivel)
{
    const int d = comestivel ? DeltaComestivel : 0;
    // The item area has to end where the table begins. Edible: 15 + 10 = 25, the table's first
    // line, with no advance. Otherwise 12 + 12 = 24, and one advance gives 25; when that advance
    // is skipped, the frame lands one line above the numbers in its table.
    return {
        .primeiraLinha = comestivel ? 15 : 12,
        .linhas = comestivel ? 10 : 12,
        .item = {pageloop::TextoItem(5, QStringLiteral("DESCRICAO")), pageloop::PesoItem(77 + d, 15),
                 pageloop::QuantidadeItem(97 + d, 9), pageloop::TextoItem(114 + d, QStringLiteral("NATUREZA_VOLUME"))},
        .largura = 132,
        .colunaObservacao = 5,
        .colunaContinua = 125,
        // The edible page's frame starts on the line after the item area; the other page's one line below,
        // and there only for an edible value of 0.
        .avancaAntes = comestivel ? 0 : 1,
        .avancaSoComZero = !comestivel,
        .quadro = ImprimeQuadroCertificado(comestivel),
    };
}

}  // namespace

const smallfamily::Membro& Membro()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Designated initializers must follow the order in which the members are declared, also
    // when one is added.
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Variante,
        .programaComestivel = QStringLiteral("/*PRG#8641*/"),
        .cabecalho = smallfamily::LeituraCabecalho::PrimeiraLinha,
        .deslocamento = -1,
        .fontes = {smallfamily::Fonte::edObsGeral, smallfamily::Fonte::Memo1, smallfamily::Fonte::DBMemo1},
        .separador = {},
        .escolha = smallfamily::Escolha::Comestivel,
        .pagina = pagina(false),
        .alternativa = pagina(true),
    };
    return membro;
}

}  // namespace U_ImpressaoCertificadoSanitarioDaskor

void impressao_certificado_sanitario_daskor(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoCertificadoSanitarioDaskor::Membro());
}

}  // namespace zorla
