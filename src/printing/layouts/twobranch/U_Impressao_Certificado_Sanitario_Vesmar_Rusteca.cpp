/*
 * Builds the table of a certificate whose two variants share one frame, and runs the two-branch
 * engine on it. A helper writes the common rows once and takes as arguments what differs: the
 * temperature and city columns and three movable positions. Membro chooses those positions for
 * each variant and keeps the finished table, which the entry point joins to the form.
 */
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Rusteca.h"

// The member table names only the rows that differ from the table's defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Vesmar_Rusteca {

using layout::ColumnAt;
using layout::FrameOccasion;
using quadro::ImpF64;
using twobranch::Campo;
using twobranch::Regra;

namespace {

// Both consignee rows use this width, so the text is cut at the same length whichever of them
// prints.
constexpr int CorteConsignatario = 36;

// The columns of the texts that move by occasion: the base column and where it goes elsewhere.
struct Movel {
    int coluna;
    std::vector<ColumnAt> colunas;
};

twobranch::Variante variante(int colunaTemperatura, int colunaCidade, const Movel& consignatario,
                             const Movel& destino, const Movel& lacre)
{
    // The consignee and the destination take two rows each on one line: SoDoEdit at a fixed 112
    // and SemEdit at the movable column. The rules divide the cases between them, so keep each
    // pair together; without one of its rows the text would be missing in that row's case.
    return {
        .S = 20,
        .R = 16,
        .colDescricao = 8, .colPeso = 77, .colQuantidade = 100, .colNatureza = 130,
        .quadro =
            {
                {Campo::Notas, 38, 30},
                {Campo::Serie, 38, 60},
                {Campo::PesoTotal, 38, 77},
                {Campo::QuantidadeTotal, 38, 100},
                {Campo::Temperatura, 38, colunaTemperatura},
                {Campo::PontoEmbarque, 40, 37},
                {Campo::Remetente, 40, 110},
                {Campo::Marca, 42, 37},
                // The override edit always prints at 112; "DIVERSOS" or the header value by occasion.
                {.campo = Campo::Consignatario, .linha = 42, .coluna = 112, .regra = Regra::SoDoEdit,
                 .largura = CorteConsignatario},
                {.campo = Campo::Consignatario,
                 .linha = 42,
                 .coluna = consignatario.coluna,
                 .regra = Regra::SemEdit,
                 .largura = CorteConsignatario,
                 .colunas = consignatario.colunas},
                {Campo::Origem, 44, 40},
                {Campo::Embarcador, 44, 112},
                {Campo::Veiculo, 46, 34},
                {Campo::Destino, 46, 112, ImpF64, Regra::SoDoEdit},
                {.campo = Campo::Destino,
                 .linha = 46,
                 .coluna = destino.coluna,
                 .regra = Regra::SemEdit,
                 .colunas = destino.colunas},
                {Campo::HoraLacre, 48, 49, ImpF64, Regra::LacreXXXXXX},
                {.campo = Campo::NumeroLacre, .linha = 48, .coluna = lacre.coluna, .colunas = lacre.colunas},
                {Campo::Vias, 50, 90},
                {Campo::Cidade, 53, colunaCidade},
                {Campo::Dia, 53, 101},
                {Campo::Mes, 53, 117},
                {Campo::AnoDoisDigitos, 53, 150},
            },
    };
}

}  // namespace

const twobranch::MemberTable& Membro()
{
    const Movel sempre112{112, {}};
    const Movel ultima115{112, {{FrameOccasion::LastFrame, {}, 115}}};
    const Movel itens115{112, {{FrameOccasion::ItemPageEnd, {}, 115}}};
    // On the last frame the edible variant puts the consignee at 112 and the destination and seal
    // at 115, while the other puts the consignee at 115 and the destination and seal at 112. The
    // other variant's seal goes to 115 on ItemPageEnd instead.
    static const twobranch::MemberTable membro{
        .programaLotes = QStringLiteral("/*PRG# 6111*/"),
        .marcacao = twobranch::Marcacao::CadaItem,
        .dataComestivel = twobranch::DataPadrao::Hoje,
        .dataOutra = twobranch::DataPadrao::Hoje,
        .comestivel = variante(132, 64, sempre112, ultima115, ultima115),
        .outra = variante(130, 62, ultima115, sempre112, itens115),
    };
    return membro;
}

}  // namespace U_Impressao_Certificado_Sanitario_Vesmar_Rusteca

void impressao_certificado_sanitario_vesmar_rusteca(TF_CertificadoInspecao* form)
{
    twobranch::run(form, U_Impressao_Certificado_Sanitario_Vesmar_Rusteca::Membro());
}

}  // namespace zorla
