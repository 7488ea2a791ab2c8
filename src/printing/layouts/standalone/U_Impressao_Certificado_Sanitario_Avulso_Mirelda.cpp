/*
 * Holds the stand-alone sanitary certificate as a table of positions and passes it to
 * avulso::imprime, which does the checking and printing. A change of layout is therefore a change
 * of numbers here, while a change of flow belongs in the shared code and reaches the transit guide
 * too.
 */
#include "printing/layouts/standalone/U_Impressao_Certificado_Sanitario_Avulso_Mirelda.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "printing/layouts/standalone/ImpressaoAvulsa.h"

namespace zorla {

namespace {

using layout::ImpF16;
using layout::ImpF64;
using quadro::Campo;

const avulso::Membro& Certificado()
{
    static const avulso::Membro membro{
        .pagina =
            {
                .primeiraLinha = 11,
                .linhasItens = 12,
                .item = {pageloop::TextoItem(9, QStringLiteral("DESCRICAO")), pageloop::PesoItem(76, 15),
                         pageloop::QuantidadeItem(97, 10, ImpF64, QStringLiteral("VOLUME")),
                         pageloop::TextoItem(110, QStringLiteral("NATUREZA"))},
                .somas = pageloop::Somas{QStringLiteral("PESO"), QStringLiteral("VOLUME")},
                .marcador = {pageloop::Marcador::Linha::UltimaItem, 124, ImpF64},
                .fechamento = {73, 9, ImpF16},
            },
        .linhasObservacao = 12,
        .colunaObservacao = 9,
        .prefixoObservacao = {},
        .quadro =
            {
                {Campo::Notas, 24, 22},
                {Campo::Serie, 24, 52},
                {Campo::PesoTotal, 24, 76},
                {.campo = Campo::QuantidadeTotal, .linha = 24, .coluna = 97, .largura = 10},
                {Campo::Temperatura, 24, 116},
                {Campo::Remetente, 26, 86},
                {Campo::Consignatario, 27, 86},
                {Campo::Origem, 28, 36},
                {Campo::Embarcador, 28, 86},
                {Campo::Veiculo, 29, 29},
                {Campo::Destino, 29, 86},
                {Campo::HoraLacre, 30, 30},
                {Campo::NumeroLacre, 30, 86},
                {Campo::Vias, 31, 61},
                {Campo::Dia, 34, 76, ImpF16},
                {Campo::Mes, 34, 86, ImpF16},
                {Campo::AnoDoisDigitos, 34, 126, ImpF16},
            },
    };
    return membro;
}

}  // namespace

void impressao_certificado_sanitario_avulso_mirelda(TF_CertificadoInspecaoAvulsa* form)
{
    avulso::imprime(form, Certificado());
}

}  // namespace zorla
