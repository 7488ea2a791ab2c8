#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Mirelda.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/layouts/memoline/MemoLineGuide.h"
#include "printing/engine/PorNota.h"
#include "printing/engine/Quadro.h"
#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Sarvona.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla {

namespace {

using layout::ImpF16;
using layout::ImpF64;
using quadro::Campo;
using quadro::Regra;

const pageloop::LinhasMemo& Observacao()
{
    static const pageloop::LinhasMemo regra{
        .rotulo = memoguide::Rotulo,
        .colunaRotulo = 5,
        .writeRotulo = ImpF64,
        .colunaTexto = 9,
        .writeTexto = ImpF16,
        .texto = pageloop::LinhasMemo::Texto::Fatia,
        .largura = 126,
        .fatias = 5,
    };
    return regra;
}

// The page frame: the invoice of the frame, the invoice's consignee, the run's sender and shipper, today's date
// read at the start.
const std::vector<quadro::Posicao> Quadro = {
    {Campo::Notas, 27, 18, ImpF64, Regra::DaNota},
    {Campo::Serie, 27, 58},
    {Campo::Temperatura, 27, 122, ImpF64, Regra::Sempre},
    {Campo::PesoTotal, 27, 76},
    {.campo = Campo::QuantidadeTotal, .linha = 27, .coluna = 96, .largura = 9},
    {Campo::PontoEmbarque, 29, 28, ImpF64, Regra::DoRelatorio},
    {Campo::Remetente, 29, 84, ImpF64, Regra::DoCabecalho},
    {.campo = Campo::Texto, .linha = 31, .coluna = 28, .texto = "CARIMBO OFICIAL"},
    {Campo::Consignatario, 31, 84, ImpF64, Regra::DoCabecalho},
    {Campo::Origem, 32, 35, ImpF64, Regra::RelatorioOuSif},
    {Campo::Embarcador, 32, 86, ImpF64, Regra::DoCabecalho},
    // The transport text stops one blank before the destination at column 84, the plate whole.
    {Campo::Veiculo, 34, 33, ImpF64, Regra::MeioTransporte},
    // "DIVERSOS" starts two columns to the right of the destination.
    {Campo::Destino, 34, 86, ImpF64, Regra::SoDiversos},
    {Campo::Destino, 34, 84, ImpF64, Regra::SemDiversos},
    {Campo::HoraLacre, 35, 35, ImpF64, Regra::Sempre},
    {Campo::NumeroLacre, 35, 84, ImpF64, Regra::ComSif},
    {Campo::Vias, 37, 74, ImpF64, Regra::Sempre},
    {Campo::Dia, 39, 98, ImpF16},
    {Campo::Mes, 39, 110, ImpF16},
    {Campo::Ano, 39, 128, ImpF16},
};

}  // namespace

void impressao_guia_transito_mireldabeef(TF_CertificadoInspecao* form)
{
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    textprint::TextPagePrinter& impressora = f.RDprint2();
    db::Query& relatorio = f.Q_RelatorioFrig();

    pornota::ReescreveListaPedidos(f);
    pornota::TrocaSqlPorNota(relatorio, pornota::Forma::SemObservacao);
    relatorio.first();

    // Sender and shipper once, from the first row; the consignee per invoice, from its first row.
    quadro::Valores valores;
    const QString remetente = layout::Texto(relatorio, u"REMETENTE");
    if (const std::optional<RemetenteEmbarcador> empresa3 = RemetenteEmpresa3(remetente)) {
        valores.remetente = empresa3->remetente;
        valores.embarcador = empresa3->embarcador;
    } else {
        valores.remetente = remetente;
        valores.embarcador = layout::Texto(relatorio, u"EMBARCADOR");
    }
    valores.data = layout::Hoje();

    pageloop::Loop loop(U_Impressao_Guia_Transito_Sarvona::Pagina(),
                        {relatorio, impressora, quadro::porPagina(impressora, Quadro, f, valores), {}});
    // One DIVERSOS decision for the whole run, from its first row.
    const std::function<void()> verificaDiversos = layout::VerificaDiversosPrimeiraLinha(f);
    pornota::ItensPorNota itens(
        loop, relatorio,
        {[&] { valores.consignatario = layout::Texto(relatorio, u"CONSIGNATARIO"); }, {}, verificaDiversos});
    valores.itens = &itens;
    itens.executa();

    // Once, after the last invoice: the closing line and the observation.
    const host::MemoControl& memo = f.Memo1();
    loop.fechamento(memo.lineCount() > 0);
    memoguide::MemoPreenchido preenchido;
    if (!memo.text().isEmpty())
        preenchido = memoguide::preenche(memo, {QStringLiteral(" X"), 2016, 10});
    pageloop::LinhasComRotulo observacao(preenchido.linhas, Observacao(), preenchido.texto);
    loop.observacao(observacao);
    loop.ultimoQuadro();
}

}  // namespace zorla
