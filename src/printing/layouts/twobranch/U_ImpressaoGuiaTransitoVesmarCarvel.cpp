/*
 * Defines a two-branch transit guide whose two variants come from one function, so a position
 * changed there moves in both. The entry point passes the finished table to twobranch::run, which
 * picks the variant, prints the pages and stamps the lots. No page size is given, so the printer
 * keeps the host's.
 */
#include "printing/layouts/twobranch/U_ImpressaoGuiaTransitoVesmarCarvel.h"

// The member table names only the rows that differ from the table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoVesmarCarvel {

using twobranch::Campo;
using layout::FrameOccasion;

namespace {

twobranch::Variante variante(std::vector<layout::ColumnAt> colunasAno)
{
    return {
        .S = 16,
        .R = 18,
        .colDescricao = 8, .colPeso = 80, .colQuantidade = 103, .colNatureza = 122,
        .quadro =
            {
                {Campo::Notas, 35, 30},
                {Campo::Serie, 35, 60},
                {Campo::PesoTotal, 35, 80},
                {Campo::QuantidadeTotal, 35, 103},
                {Campo::Temperatura, 35, 122},
                {Campo::PontoEmbarque, 37, 37},
                {Campo::Remetente, 37, 106},
                {Campo::Marca, 39, 37},
                {Campo::Consignatario, 39, 106},
                {Campo::Origem, 41, 49},
                {Campo::Embarcador, 41, 106},
                {Campo::Veiculo, 43, 36},
                {Campo::Destino, 43, 106},
                {Campo::HoraLacre, 45, 49},
                {Campo::NumeroLacre, 45, 106},
                {Campo::Vias, 47, 99},
                {Campo::Cidade, 50, 64},
                {Campo::Dia, 50, 101},
                {Campo::Mes, 50, 115},
                {.campo = Campo::Ano, .linha = 50, .coluna = 150, .colunas = std::move(colunasAno)},
            },
    };
}

}  // namespace

const twobranch::MemberTable& Membro()
{
    static const twobranch::MemberTable membro{
        .programaComestivel = QStringLiteral("/*PRG# 8273*/"),
        .programaLotes = QStringLiteral("/*PRG# 8273*/"),
        .programaLotesUpdate = QStringLiteral("/*PRG# 8273*/"),
        .marcacao = twobranch::Marcacao::UmaVez,
        .dataComestivel = twobranch::DataPadrao::Hoje,
        .dataOutra = twobranch::DataPadrao::Hoje,
        .comestivel = variante({{FrameOccasion::LastFrame, true, 148}}),
        .outra = variante({}),
    };
    return membro;
}

}  // namespace U_ImpressaoGuiaTransitoVesmarCarvel

void ImpressaoGuiaTransitoVesmarCarvel(TF_CertificadoInspecao* form)
{
    twobranch::run(form, U_ImpressaoGuiaTransitoVesmarCarvel::Membro());
}

}  // namespace zorla
