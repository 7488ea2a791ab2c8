/*
 * Prints one transit guide by feeding a page layout and a frame table to the shared form-frame
 * flow. The entry function first reads the header values from the report's first row and the
 * form's edits, then builds a member whose frame callback combines those values with each page's
 * sums. The shared run then drives items, closing line, observation and frames, calling back
 * whenever a frame is due. The header must be read before the run, because frames print after the
 * report has moved on.
 */
#include "printing/layouts/formframe/U_ImpressaoGuiaTransitoLintroBerossa.h"

#include "platform/Error.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoLintroBerossa {

using quadro::Campo;
using quadro::ComMetodoC;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;
using quadro::SemMetodoC;

quadro::Valores LeCabecalho(TF_CertificadoInspecao& form)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    // Moves the caller's report cursor: the fallbacks below must come from the first row, whatever
    // row the report stood on.
    relatorio.first();
    quadro::Valores h;
    h.consignatario = layout::Cabecalho(form.edit_consignatario(), relatorio, u"CONSIGNATARIO");
    h.remetente = layout::Cabecalho(form.edit_remetente(), relatorio, u"REMETENTE");
    h.embarcador = layout::Cabecalho(form.edit_embarcador(), relatorio, u"EMBARCADOR");
    // The date is settled here once, so every page of a print carries the same one, even if
    // printing passes midnight.
    h.data = layout::DataEmissao(form, [] { return layout::Hoje(); });
    return h;
}

const std::vector<quadro::Posicao>& ImprimeQuadroGuia()
{
    // The SIF lists stop before the shipper at column 84 of their line.
    constexpr int ColunaEmbarcador = 84;
    // Built on the first call and shared by later prints. Rows for both METODO_C settings sit side
    // by side, and each row's condition picks between them at print time, so a moved field usually
    // needs both of its rows changed.
    static const std::vector<quadro::Posicao> linhas = {
        {Campo::Notas, 24, 20},
        {Campo::Serie, 24, 50},
        {Campo::PesoTotal, 24, 68},
        {.campo = Campo::QuantidadeTotal, .linha = 24, .coluna = 91, .largura = 9},
        {Campo::Temperatura, 24, 107, ImpF64, Regra::Sempre},
        {Campo::PontoEmbarque, 26, 21},
        {Campo::Remetente, 26, 84},
        {Campo::Marca, 27, 20},
        {Campo::Consignatario, 27, 85},
        {Campo::Origem, 28, 22, ImpF64, Regra::SoTransferencia},
        {Campo::Origem, 28, 22, ImpF64, Regra::ComMarca, quadro::SemTransferencia & ComMetodoC},
        // The label takes columns 28 to 33, where its list starts: a label, it stays whole and the page printer
        // moves the list one column right, one blank after it.
        {.campo = Campo::Texto, .linha = 28, .coluna = 28, .quando = SemMetodoC, .texto = "S.I.F."},
        {.campo = Campo::ListaSif, .linha = 28, .coluna = 33, .quando = SemMetodoC, .texto = " ",
         .largura = ColunaEmbarcador},
        {.campo = Campo::ListaSif, .linha = 28, .coluna = 47, .quando = ComMetodoC, .texto = ",",
         .largura = ColunaEmbarcador},
        {Campo::Embarcador, 28, 84},
        {Campo::Veiculo, 29, 20, ImpF64, Regra::MeioTransporte},
        {Campo::Destino, 29, 79},
        {Campo::NumeroLacre, 30, 83},
        {Campo::HoraLacre, 30, 31},
        {Campo::Vias, 31, 55, ImpF64, Regra::Padrao, ComMetodoC},
        {Campo::Vias, 31, 59, ImpF64, Regra::Padrao, SemMetodoC},
        {Campo::ObservacaoPedido1, 32, 10, ImpF64, Regra::Padrao, ComMetodoC},
        {Campo::ObservacaoPedido2, 33, 10, ImpF64, Regra::Padrao, ComMetodoC},
        {Campo::Cidade, 34, 20, ImpF16, Regra::DoRelatorio, ComMetodoC},
        {Campo::Dia, 34, 70, ImpF16, Regra::Padrao, ComMetodoC},
        {Campo::Mes, 34, 90, ImpF16, Regra::Padrao, ComMetodoC},
        {Campo::AnoDoisDigitos, 34, 115, ImpF16, Regra::Padrao, ComMetodoC},
        {Campo::Cidade, 35, 40, ImpF16, Regra::DoRelatorio, SemMetodoC},
        {Campo::Dia, 35, 81, ImpF16, Regra::Padrao, SemMetodoC},
        {Campo::Mes, 35, 91, ImpF16, Regra::Padrao, SemMetodoC},
        {Campo::Ano, 36, 120, ImpF16, Regra::Padrao, SemMetodoC},
    };
    return linhas;
}

const pageloop::Pagina& Pagina()
{
    static const pageloop::Pagina pagina{
        .primeiraLinha = 11,
        .linhasItens = 12,
        .item = {pageloop::TextoItem(2, QStringLiteral("DESCRICAO")), pageloop::PesoItem(68, 15),
                 pageloop::QuantidadeItem(92, 9), pageloop::TextoItem(108, QStringLiteral("NATUREZA_VOLUME"))},
        .fechamento = {76, 2, ImpF16},
    };
    return pagina;
}

}  // namespace U_ImpressaoGuiaTransitoLintroBerossa

void impressao_guia_transito_lintro_berossa(TF_CertificadoInspecao* form)
{
    namespace U = U_ImpressaoGuiaTransitoLintroBerossa;
    // The shared run checks for null too, but the header is read from the form before that call.
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    // The frame callback holds this by reference, so it must outlive the run below.
    const quadro::Valores h = U::LeCabecalho(*form);
    formframe::Membro membro{
        .pagina = U::Pagina(),
        .consignatario = formframe::Consignatario::Edit,
        .quadro =
            [&h](TF_CertificadoInspecao& f, const pageloop::Totais& t) {
                // The totals are the sums the page loop hands over, not the form's own total
                // fields.
                quadro::imprime(f.RDprint1(), U::ImprimeQuadroGuia(), {f, layout::FrameOccasion::LastFrame, 0,
                                                                       t.peso, t.quantidade}, h);
            },
    };
    formframe::run(form, membro);
}

}  // namespace zorla
