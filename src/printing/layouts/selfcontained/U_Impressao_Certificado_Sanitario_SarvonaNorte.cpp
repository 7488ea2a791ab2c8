#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_SarvonaNorte.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/engine/PorNota.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"

namespace zorla {

namespace {

using layout::FrameContext;
using layout::FrameOccasion;
using layout::FrameRow;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

struct Estado {
    const pornota::ItensPorNota* itens = nullptr;
    QString consignatario;
    const pageloop::Loop* loop = nullptr;  // whose frame closes the page the closing line's step broke
};

std::vector<FrameRow> Quadro(const Estado& e)
{
    const auto coluna = [](const FrameContext& c, QStringView nome) { return layout::Texto(c.form.Q_RelatorioFrig(), nome); };
    const auto empresa = [](const FrameContext& c) { return layout::Texto(c.form.Q_Empresa(), u"NOME_EMPRESA"); };
    return {
        {24, 22, ImpF64,
         [&e](const FrameContext& c) -> Texto {
             return pornota::NotasDoQuadro(c.occasion, e.itens->notaEmCurso(), c.form.Q_RelatorioFrig());
         }},
        {24, 52, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {24, 76, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {24, 96, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina); }},
        {24, 116, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {26, 86, ImpF64, [coluna](const FrameContext& c) -> Texto { return coluna(c, u"REMETENTE"); }},
        {27, 86, ImpF64, [&e](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, e.consignatario); }},
        {28, 30, ImpF64,
         [&e, empresa](const FrameContext& c) -> Texto {
             return e.loop->quebraDoFechamento() ? Texto(empresa(c)) : std::nullopt;
         }},
        {28, 86, ImpF64, [empresa](const FrameContext& c) -> Texto { return empresa(c); }},
        // The transport text stops one blank before the destination at column 86, the plate whole.
        {29, 29, ImpF64,
         [coluna](const FrameContext& c) -> Texto { return coluna(c, u"MEIO_TRANSPORTE"); }, {},
         layout::SeparadorPlaca},
        {29, 86, ImpF64,
         [coluna](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }},
        {30, 30, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::Sempre); }},
        {30, 86, ImpF64, [coluna](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {31, 61, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::Sempre); }},
        {34, 76, ImpF16, [](const FrameContext&) -> Texto { return layout::Dia(layout::Hoje()); }},
        {34, 86, ImpF16, [](const FrameContext&) -> Texto { return layout::Mes(layout::Hoje()); }},
        {34, 126, ImpF16, [](const FrameContext&) -> Texto { return layout::AnoDe(layout::Hoje(), layout::Ano::Dois); }},
    };
}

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

    Estado e;
    const std::vector<FrameRow> quadro = Quadro(e);
    pageloop::Loop loop(S::Pagina(), {relatorio, impressora,
                                      [&](FrameOccasion o, const pageloop::Totais& t) {
                                          layout::printFrame(impressora, quadro, {f, o, 0, t.peso, t.quantidade});
                                      },
                                      {}});
    e.loop = &loop;
    const std::function<void()> verificaDiversos = layout::VerificaDiversosPrimeiraLinha(f);
    pornota::ItensPorNota itens(
        loop, relatorio,
        {[&] { e.consignatario = layout::Texto(relatorio, u"CONSIGNATARIO"); }, {}, verificaDiversos});
    e.itens = &itens;
    itens.executa();

    // Once, after the last invoice: the Sarvona closing line and observation slices.
    loop.fechamento(f.Memo1().lineCount() > 0);
    pageloop::FatiasFixas fatias(f.Memo1().text(), {S::LarguraFatia, S::ColunaFatia, ImpF64, S::MaximoFatias});
    loop.observacao(fatias);
    loop.ultimoQuadro();
}

}  // namespace zorla
