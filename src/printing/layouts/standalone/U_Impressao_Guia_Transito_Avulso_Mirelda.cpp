/*
 * Holds the stand-alone transit guide as a table of positions and passes it to avulso::imprime,
 * the flow it shares with the sanitary certificate. What sets the guide apart is data alone: its
 * positions, an empty page-break marker, the "OBS:" prefix and a fixed stamp text in the frame.
 */
#include "printing/layouts/standalone/U_Impressao_Guia_Transito_Avulso_Mirelda.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "printing/layouts/standalone/ImpressaoAvulsa.h"

namespace zorla {

namespace {

using layout::ImpF16;
using layout::ImpF64;
using quadro::Campo;

const avulso::Membro& Guia()
{
    static const avulso::Membro membro{
        .pagina =
            {
                .primeiraLinha = 12,
                .linhasItens = 15,
                .item = {pageloop::TextoItem(5, QStringLiteral("DESCRICAO")), pageloop::PesoItem(76, 15),
                         pageloop::QuantidadeItem(96, 9, ImpF64, QStringLiteral("VOLUME")),
                         pageloop::TextoItem(115, QStringLiteral("NATUREZA"))},
                .somas = pageloop::Somas{QStringLiteral("PESO"), QStringLiteral("VOLUME")},
                .marcador = {},
                .fechamento = {74, 5, ImpF16},
            },
        .linhasObservacao = 14,
        .colunaObservacao = 5,
        .prefixoObservacao = QStringLiteral("OBS:"),
        .quadro =
            {
                {Campo::Notas, 27, 18},
                {Campo::Serie, 27, 58},
                {Campo::Temperatura, 27, 122},
                {Campo::PesoTotal, 27, 76},
                {.campo = Campo::QuantidadeTotal, .linha = 27, .coluna = 96, .largura = 9},
                {Campo::PontoEmbarque, 29, 28},
                {Campo::Remetente, 29, 84},
                {.campo = Campo::Texto, .linha = 31, .coluna = 28, .texto = "CARIMBO OFICIAL"},
                {Campo::Consignatario, 31, 84},
                {Campo::Origem, 32, 35},
                {Campo::Embarcador, 32, 86},
                {Campo::Veiculo, 34, 33},
                {Campo::Destino, 34, 84},
                {Campo::HoraLacre, 35, 35},
                {Campo::NumeroLacre, 35, 84},
                {Campo::Vias, 37, 74},
                {Campo::Cidade, 39, 72},
                {Campo::Dia, 39, 98, ImpF16},
                {Campo::Mes, 39, 110, ImpF16},
                {Campo::Ano, 39, 128, ImpF16},
            },
    };
    return membro;
}

}  // namespace

void impressao_guia_transito_avulso_mirelda(TF_CertificadoInspecaoAvulsa* form)
{
    avulso::imprime(form, Guia());
}

}  // namespace zorla
