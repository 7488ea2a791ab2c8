/*
 * Prints a certificate by giving the shared page loop two fixed tables, the item page and the
 * frame, plus values gathered once before the loop starts. The entry function sizes RDprint1,
 * moves the report query to its first row, settles date, observation, sender and consignee, and
 * then runs the loop. Header reading and the loop share that one query, so the move to the first
 * row has to come before both.
 */
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Brisoma.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/engine/Quadro.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Brisoma {

using layout::ImpDefault;
using layout::ImpF64;
using quadro::Campo;
using quadro::Regra;

namespace {

// The page frame, with the header's sender, consignee and issue date; written with the page printer's default
// font but the shipping point's.
const std::vector<quadro::Posicao> Quadro = {
    {Campo::Notas, 24, 12, ImpDefault, Regra::DoRelatorio},
    {Campo::Serie, 24, 45, ImpDefault},
    {Campo::Temperatura, 24, 75, ImpDefault, Regra::Sempre},
    {Campo::Remetente, 26, 18, ImpDefault, Regra::DoCabecalho},
    {Campo::Consignatario, 26, 56, ImpDefault, Regra::DoCabecalho},
    {.campo = Campo::Sif, .linha = 27, .coluna = 17, .write = ImpDefault, .texto = "BRISOMA - SIF "},
    {.campo = Campo::Texto, .linha = 28, .coluna = 23, .write = ImpDefault, .texto = "BRISOMA"},
    {Campo::NomeEmpresa, 28, 56, ImpDefault},
    {Campo::Veiculo, 29, 18, ImpDefault, Regra::Placa},
    {Campo::Destino, 29, 53, ImpDefault, Regra::DoRelatorio},
    {Campo::HoraLacre, 30, 24, ImpDefault},
    {Campo::NumeroLacre, 31, 13, ImpDefault},
    {Campo::Vias, 32, 55, ImpDefault, Regra::TextoSeMaiorQueZero},
    {.campo = Campo::PontoEmbarque, .linha = 34, .coluna = 47, .regra = Regra::DoRelatorio, .largura = 21},
    {Campo::Dia, 34, 66, ImpDefault},
    {Campo::Mes, 34, 71, ImpDefault},
    {Campo::AnoDoisDigitos, 34, 89, ImpDefault},
};

}  // namespace

const pageloop::Pagina& Pagina()
{
    static const pageloop::Pagina pagina{
        .primeiraLinha = 12,
        .linhasItens = 10,
        .item = {pageloop::TextoItem(4, QStringLiteral("DESCRICAO"), ImpF64, 50),
                 pageloop::PesoItem(55, 10, ImpDefault), pageloop::QuantidadeItem(66, 7, ImpDefault),
                 pageloop::TextoItem(78, QStringLiteral("NATUREZA_VOLUME"), ImpDefault)},
        .somas = std::nullopt,
        .marcador = {pageloop::Marcador::Linha::AbaixoUltimaItem, 4, ImpDefault},
        .fechamento = {90, 3, ImpDefault},
    };
    return pagina;
}

}  // namespace U_Impressao_Certificado_Sanitario_Brisoma

void impressao_certificado_sanitario_brisoma(TF_CertificadoInspecao* form)
{
    namespace U = U_Impressao_Certificado_Sanitario_Brisoma;
    // Tested before the form is dereferenced, so a null form ends the run with no printer setting
    // changed.
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    textprint::TextPagePrinter& impressora = f.RDprint1();
    pageloop::ajusta(impressora, {.linhas = 44, .colunas = 94, .pitch = 1});
    db::Query& relatorio = f.Q_RelatorioFrig();
    relatorio.first();

    quadro::Valores h;
    // The lambda is only the fallback for the date; it takes the company code from the report's
    // current row, which is the first one here.
    h.data = layout::DataEmissao(f, [&relatorio] {
        return DataFaturamento(relatorio.field(u"CODIGO_EMPRESA").value());
    });
    // The trim comes after the join, so when both parts are empty the joining blank goes too and
    // the isEmpty test below sees an empty text.
    const QString observacao = layout::Trim(f.Memo1().text() + QLatin1Char(' ') +
                                            layout::Texto(f.Q_Pedidos(), u"OBSERVACAO_CERTIFICADO"));
    h.remetente = layout::Cabecalho(f.edit_remetente(), relatorio, u"REMETENTE");
    h.consignatario = layout::Cabecalho(f.edit_consignatario(), relatorio, u"CONSIGNATARIO");

    pageloop::Loop loop(U::Pagina(), {relatorio, impressora, quadro::porPagina(impressora, U::Quadro, f, h),
                                      layout::VerificaDiversosPrimeiraLinha(f)});
    // Three slices of 86 hold at most 258 characters of the observation.
    pageloop::FatiasFixas fatias(observacao, {U::LarguraFatia, 4, layout::ImpDefault, 3});
    loop.executa(!observacao.isEmpty(), fatias);
}

}  // namespace zorla
