/*
 * Defines a longer certificate page and shares it: the frame table and the whole description are
 * also the starting point of the Ostrima transit guide. Control goes from the entry point to the
 * shared runner, which gets the form and the description. An edit here therefore reaches two
 * printed forms, except for the settings the guide replaces in its own copy.
 */
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioOstrima.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoCertificadoSanitarioOstrima {

using quadro::Campo;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;

// Built inside the function on first use, so another source file can ask for it at any time
// without depending on the order in which globals are initialized. The guide searches for the
// first Origem row and inserts an entry after it; without such a row the entry would go to the end
// of the table.
const std::vector<quadro::Posicao>& ImprimeQuadroCertificado()
{
    static const std::vector<quadro::Posicao> linhas = {
        {Campo::Notas, 38, 25},
        {Campo::Serie, 38, 83},
        {Campo::PesoTotal, 38, 98},
        {Campo::Temperatura, 38, 135, ImpF64, Regra::Sempre},
        {Campo::PontoEmbarque, 41, 34},
        {Campo::Remetente, 41, 101},
        {Campo::Marca, 42, 33},
        {Campo::Consignatario, 42, 103},
        // The origin, left blank under METODO_C (the configuration is read at every frame).
        {Campo::Origem, 43, 40, ImpF64, Regra::ComMarcaForaDoMetodoC},
        {Campo::Embarcador, 43, 100},
        {Campo::Veiculo, 44, 33, ImpF64, Regra::MeioTransporte},
        {Campo::Destino, 44, 98},
        {Campo::NumeroLacre, 46, 30},
        {Campo::HoraLacre, 45, 48},
        {Campo::Vias, 47, 99},
        {Campo::Cidade, 51, 72, ImpF16, Regra::DoRelatorio},
        {Campo::Dia, 51, 120, ImpF16},
        {Campo::Mes, 51, 129, ImpF16},
        {Campo::Ano, 51, 157, ImpF16},
    };
    return linhas;
}

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro{
        .verificacao = smallfamily::Verificacao::Nenhuma,
        .programaLotes = QStringLiteral("/*PRG# 6111*/"),
        .cabecalho = smallfamily::LeituraCabecalho::Edits,
        .deslocamento = -5,
        .fontes = {smallfamily::Fonte::Memo1},
        .pagina =
            {
                .primeiraLinha = 15,
                .linhas = 22,
                .item = {pageloop::TextoItem(12, QStringLiteral("DESCRICAO")), pageloop::PesoItem(98, 15),
                         pageloop::QuantidadeItem(118, 12), pageloop::TextoItem(135, QStringLiteral("NATUREZA_VOLUME"))},
                .validade = smallfamily::Validade{12, 150},
                .largura = 150,
                .colunaObservacao = 12,
                .colunaContinua = 140,
                .continuaNaUltimaImpressa = true,
                .quadro = ImprimeQuadroCertificado(),
            },
    };
    return membro;
}

}  // namespace U_ImpressaoCertificadoSanitarioOstrima

void impressao_certificado_sanitario_ostrima(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoCertificadoSanitarioOstrima::Membro());
}

}  // namespace zorla
