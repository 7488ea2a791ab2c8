#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Sarvona {

using layout::FrameContext;
using layout::FrameRow;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

Cabecalho LeCabecalho(TF_CertificadoInspecao& form)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    relatorio.first();
    Cabecalho h;
    h.consignatario = layout::Texto(relatorio, u"CONSIGNATARIO");
    if (const auto empresa3 = RemetenteEmpresa3(layout::Texto(relatorio, u"REMETENTE"))) {
        h.remetente = empresa3->remetente;
        h.embarcador = empresa3->embarcador;
    } else {
        h.remetente = layout::Texto(relatorio, u"REMETENTE");
        h.embarcador = layout::Texto(relatorio, u"EMBARCADOR");
    }
    return h;
}

const pageloop::Pagina& Pagina()
{
    static const pageloop::Pagina pagina{
        .primeiraLinha = 11,
        .linhasItens = 12,
        .item = {pageloop::TextoItem(9, QStringLiteral("DESCRICAO")), pageloop::PesoItem(76, 15),
                 pageloop::QuantidadeItem(97, 10), pageloop::TextoItem(110, QStringLiteral("NATUREZA_VOLUME"))},
        .marcador = {pageloop::Marcador::Linha::UltimaItem, 124, ImpF64},
        .fechamento = {73, ColunaFatia, ImpF16},
    };
    return pagina;
}

std::vector<FrameRow> Quadro(const Cabecalho& h)
{
    const auto coluna = [](const FrameContext& c, QStringView nome) { return layout::Texto(c.form.Q_RelatorioFrig(), nome); };
    return {
        {24, 22, ImpF64, [coluna](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); }, {},
         layout::SeparadorNotas},
        {24, 52, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {24, 76, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {24, 97, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina); }},
        {24, 116, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {26, 86, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {27, 86, ImpF64, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }},
        {28, 86, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        {29, 29, ImpF64, [coluna](const FrameContext& c) -> Texto { return coluna(c, u"MEIO_TRANSPORTE"); }, {},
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

}  // namespace U_Impressao_Certificado_Sanitario_Sarvona

void impressao_certificado_sanitario_sarvona(TF_CertificadoInspecao* form)
{
    namespace U = U_Impressao_Certificado_Sanitario_Sarvona;
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    textprint::TextPagePrinter& impressora = f.RDprint2();

    const U::Cabecalho h = U::LeCabecalho(f);
    const std::vector<layout::FrameRow> quadro = U::Quadro(h);
    pageloop::Loop loop(U::Pagina(), {f.Q_RelatorioFrig(), impressora,
                                      [&](layout::FrameOccasion o, const pageloop::Totais& t) {
                                          layout::printFrame(impressora, quadro,
                                                             {f, o, 0, t.peso, t.quantidade});
                                      },
                                      layout::VerificaDiversosPrimeiraLinha(f)});
    pageloop::FatiasFixas fatias(f.Memo1().text(), {U::LarguraFatia, U::ColunaFatia, layout::ImpF64, U::MaximoFatias});
    loop.executa(f.Memo1().lineCount() > 0, fatias);
}

}  // namespace zorla
