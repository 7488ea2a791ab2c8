#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Mirelda.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "printing/engine/PorNota.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla {

namespace {

using layout::FrameContext;
using layout::FrameOccasion;
using layout::FrameRow;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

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

struct Estado {
    const pornota::ItensPorNota* itens = nullptr;
    QString consignatario, remetente, embarcador;
    QDateTime dataEmissao;
    QString bloco;   // the observation still to print
    int linhasBloco = 0;
    int itensNota = 0;
};

std::vector<FrameRow> Quadro(const Estado& e)
{
    const auto coluna = [](const FrameContext& c, QStringView nome) { return layout::Texto(c.form.Q_RelatorioFrig(), nome); };
    return {
        {24, 22, ImpF64,
         [&e](const FrameContext& c) -> Texto {
             return pornota::NotasDoQuadro(c.occasion, e.itens->notaEmCurso(), c.form.Q_RelatorioFrig());
         }},
        {24, 52, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {24, 76, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {24, 97, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina); }},
        {24, 116, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {26, 86, ImpF64, [&e](const FrameContext&) -> Texto { return e.remetente; }},
        {27, 86, ImpF64, [&e](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, e.consignatario); }},
        {28, 86, ImpF64, [&e](const FrameContext&) -> Texto { return e.embarcador; }},
        // The transport text stops one blank before the destination at column 86, the plate whole.
        {29, 29, ImpF64,
         [coluna](const FrameContext& c) -> Texto { return coluna(c, u"MEIO_TRANSPORTE"); }, {},
         layout::SeparadorPlaca},
        {29, 86, ImpF64,
         [coluna](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }},
        {30, 30, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::Sempre); }},
        {30, 86, ImpF64, [coluna](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {31, 61, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::Sempre); }},
        {34, 76, ImpF16, [&e](const FrameContext&) -> Texto { return layout::Dia(e.dataEmissao); }},
        {34, 86, ImpF16, [&e](const FrameContext&) -> Texto { return layout::Mes(e.dataEmissao); }},
        {34, 126, ImpF16, [&e](const FrameContext&) -> Texto { return layout::AnoDe(e.dataEmissao, layout::Ano::Dois); }},
    };
}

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
    // Each invoice: its own order's observation and its own consignee.
    const auto inicioNota = [&] {
        const QString obs = Observacao(f);
        e.bloco = pageloop::textoBloco(obs, LarguraBloco);
        e.linhasBloco = pageloop::linhasBloco(obs, LarguraBloco);
        e.consignatario = layout::Cabecalho(f.edit_consignatario(), relatorio, u"CONSIGNATARIO");
        e.itensNota = 0;
    };
    inicioNota();
    const RemetenteEmbarcador cabecalho = RemetenteEmbarcadorDoCabecalho(f);
    e.remetente = cabecalho.remetente;
    e.embarcador = cabecalho.embarcador;
    e.dataEmissao = layout::DataEmissao(f, [] { return DataHoraServidor(); });

    const std::vector<FrameRow> quadro = Quadro(e);
    pageloop::Loop loop(Pagina(), {relatorio, impressora,
                                   [&](FrameOccasion o, const pageloop::Totais& t) {
                                       layout::printFrame(impressora, quadro, {f, o, 0, t.peso, t.quantidade});
                                   },
                                   {}});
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
    e.itens = &itens;
    itens.executa();

    // Without any observation, a line of "*" closes the last invoice when the page has room.
    if (layout::Trim(Observacao(f)).isEmpty())
        loop.fechamento(false);
    loop.ultimoQuadro();
}

}  // namespace zorla
