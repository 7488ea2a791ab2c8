#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_SarvonaNorte.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/engine/PorNota.h"
#include "printing/engine/Quadro.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"

namespace zorla {

namespace {

using layout::ImpF16;
using layout::ImpF64;
using quadro::Campo;
using quadro::Regra;

// The page frame: the invoice of the frame, the invoice's consignee, today's date.
const std::vector<quadro::Posicao> Quadro = {
    {Campo::Notas, 24, 22, ImpF64, Regra::DaNota},
    {Campo::Serie, 24, 52},
    {Campo::PesoTotal, 24, 76},
    {Campo::QuantidadeTotal, 24, 96},
    {Campo::Temperatura, 24, 116, ImpF64, Regra::Sempre},
    {Campo::Remetente, 26, 86, ImpF64, Regra::DoRelatorio},
    {Campo::Consignatario, 27, 86, ImpF64, Regra::DoCabecalho},
    {Campo::NomeEmpresa, 28, 30, ImpF64, Regra::Padrao, quadro::NaQuebraDoFechamento},
    {Campo::NomeEmpresa, 28, 86},
    // The transport text stops one blank before the destination at column 86, the plate whole.
    {Campo::Veiculo, 29, 29, ImpF64, Regra::MeioTransporte},
    {Campo::Destino, 29, 86, ImpF64, Regra::DoRelatorio},
    {Campo::HoraLacre, 30, 30, ImpF64, Regra::Sempre},
    {Campo::NumeroLacre, 30, 86},
    {Campo::Vias, 31, 61, ImpF64, Regra::Sempre},
    {Campo::Dia, 34, 76, ImpF16, Regra::Hoje},
    {Campo::Mes, 34, 86, ImpF16, Regra::Hoje},
    {Campo::AnoDoisDigitos, 34, 126, ImpF16, Regra::Hoje},
};

}  // namespace

void impressao_certificado_sanitario_sarvonanorte(TF_CertificadoInspecao* form)
{
    namespace S = U_Impressao_Certificado_Sanitario_Sarvona;
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    textprint::TextPagePrinter& impressora = f.RDprint2();
    db::Query& relatorio = f.Q_RelatorioFrig();

    pornota::ReescreveListaPedidos(f);
    pornota::TrocaSqlPorNota(relatorio, pornota::Forma::SemObservacao);

    quadro::Valores valores;
    pageloop::Loop loop(S::Pagina(), {relatorio, impressora, quadro::porPagina(impressora, Quadro, f, valores), {}});
    valores.loop = &loop;
    const std::function<void()> verificaDiversos = layout::VerificaDiversosPrimeiraLinha(f);
    pornota::ItensPorNota itens(
        loop, relatorio,
        {[&] { valores.consignatario = layout::Texto(relatorio, u"CONSIGNATARIO"); }, {}, verificaDiversos});
    valores.itens = &itens;
    itens.executa();

    // Once, after the last invoice: the Sarvona closing line and observation slices.
    loop.fechamento(f.Memo1().lineCount() > 0);
    pageloop::FatiasFixas fatias(f.Memo1().text(), {S::LarguraFatia, S::ColunaFatia, ImpF64, S::MaximoFatias});
    loop.observacao(fatias);
    loop.ultimoQuadro();
}

}  // namespace zorla
