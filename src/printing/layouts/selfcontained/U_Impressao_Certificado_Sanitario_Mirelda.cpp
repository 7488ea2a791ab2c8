#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Mirelda.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "printing/engine/PorNota.h"
#include "printing/engine/Quadro.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla {

namespace {

using layout::ImpF16;
using layout::ImpF64;
using quadro::Campo;
using quadro::Regra;

constexpr int LarguraBloco = 126;
constexpr int ColunaBloco = 9;

const pageloop::Pagina& Pagina()
{
    static const pageloop::Pagina pagina{
        .primeiraLinha = 11,
        .linhasItens = 12,
        .item = {pageloop::TextoItem(9, QStringLiteral("DESCRICAO")), pageloop::PesoItem(76, 15),
                 pageloop::QuantidadeItem(97, 10), pageloop::TextoItem(110, QStringLiteral("NATUREZA_VOLUME"))},
        .marcador = {pageloop::Marcador::Linha::Atual, 124, ImpF64},
        .fechamento = {LarguraBloco, ColunaBloco, ImpF64},
    };
    return pagina;
}

// What one print holds besides the frame's values.
struct Estado {
    QString bloco;   // the observation still to print
    int linhasBloco = 0;
    int itensNota = 0;
};

// The page frame: the invoice of the frame, the invoice's consignee, the run's sender and shipper, the issue date.
const std::vector<quadro::Posicao> Quadro = {
    {Campo::Notas, 24, 22, ImpF64, Regra::DaNota},
    {Campo::Serie, 24, 52},
    {Campo::PesoTotal, 24, 76},
    {Campo::QuantidadeTotal, 24, 97},
    {Campo::Temperatura, 24, 116, ImpF64, Regra::Sempre},
    {Campo::Remetente, 26, 86, ImpF64, Regra::DoCabecalho},
    {Campo::Consignatario, 27, 86, ImpF64, Regra::DoCabecalho},
    {Campo::Embarcador, 28, 86, ImpF64, Regra::DoCabecalho},
    // The transport text stops one blank before the destination at column 86, the plate whole.
    {Campo::Veiculo, 29, 29, ImpF64, Regra::MeioTransporte},
    {Campo::Destino, 29, 86, ImpF64, Regra::DoRelatorio},
    {Campo::HoraLacre, 30, 30, ImpF64, Regra::Sempre},
    {Campo::NumeroLacre, 30, 86},
    {Campo::Vias, 31, 61, ImpF64, Regra::Sempre},
    {Campo::Dia, 34, 76, ImpF16},
    {Campo::Mes, 34, 86, ImpF16},
    {Campo::AnoDoisDigitos, 34, 126, ImpF16},
};

// Memo1 and the order's observation of the current row.
QString Observacao(TF_CertificadoInspecao& form)
{
    return form.Memo1().text() + QStringLiteral(" ") + layout::Texto(form.Q_RelatorioFrig(), u"OBSERVACAO_CERTIFICADO");
}

}  // namespace

void impressao_certificado_sanitario_mirelda(TF_CertificadoInspecao* form)
{
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    textprint::TextPagePrinter& impressora = f.RDprint2();
    db::Query& relatorio = f.Q_RelatorioFrig();

    pornota::TrocaSqlPorNota(relatorio, pornota::Forma::ComObservacao);

    Estado e;
    quadro::Valores valores;
    // Each invoice: its own order's observation and its own consignee.
    const auto inicioNota = [&] {
        const QString obs = Observacao(f);
        e.bloco = pageloop::textoBloco(obs, LarguraBloco);
        e.linhasBloco = pageloop::linhasBloco(obs, LarguraBloco);
        valores.consignatario = layout::Cabecalho(f.edit_consignatario(), relatorio, u"CONSIGNATARIO");
        e.itensNota = 0;
    };
    inicioNota();
    const RemetenteEmbarcador cabecalho = RemetenteEmbarcadorDoCabecalho(f);
    valores.remetente = cabecalho.remetente;
    valores.embarcador = cabecalho.embarcador;
    valores.data = layout::DataEmissao(f, [] { return DataHoraServidor(); });

    pageloop::Loop loop(Pagina(), {relatorio, impressora, quadro::porPagina(impressora, Quadro, f, valores), {}});
    const pageloop::Bloco bloco{LarguraBloco, ColunaBloco, ImpF64};
    const auto aposLinhaItem = [&] {
        ++e.itensNota;
        if (e.linhasBloco <= 0)
            return;
        const int livres = 12 - (loop.linhaAtual() - loop.primeiraLinha());
        const bool ultimaDaNota = layout::Inteiro(relatorio, u"QTDE_ITEM_NOTA") == e.itensNota;
        if (livres == e.linhasBloco || ultimaDaNota) {
            pageloop::imprimeBloco(loop, e.bloco, bloco);
            e.bloco = pageloop::textoBloco(Observacao(f), LarguraBloco);
        }
    };
    pornota::ItensPorNota itens(loop, relatorio, {inicioNota, aposLinhaItem, layout::VerificaDiversosPrimeiraLinha(f)});
    valores.itens = &itens;
    itens.executa();

    // Without any observation, a line of "*" closes the last invoice when the page has room.
    if (layout::Trim(Observacao(f)).isEmpty())
        loop.fechamento(false);
    loop.ultimoQuadro();
}

}  // namespace zorla
