#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "platform/format/Text.h"

namespace zorla {

namespace quarnel {

namespace {

Cabecalho leCabecalho(TF_CertificadoInspecao& form)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    const QString sif = layout::Texto(relatorio, u"SIF_EMPRESA") + QStringLiteral(" - ");
    Cabecalho h;
    h.remetente = sif + layout::Cabecalho(form.edit_remetente(), relatorio, u"REMETENTE");
    const QString consignatario = layout::Trim(form.edit_consignatario().text());
    h.consignatario = consignatario.isEmpty() ? layout::Texto(relatorio, u"CONSIGNATARIO") : consignatario;
    h.embarcador = sif + layout::Cabecalho(form.edit_embarcador(), relatorio, u"EMBARCADOR");
    h.dataEmissao = layout::DataEmissao(form, [&relatorio] { return layout::Data(relatorio, u"data_emissao"); });
    h.observacao = layout::Trim(form.Memo1().text() + QLatin1Char(' ') +
                                layout::Texto(form.Q_Pedidos(), u"OBSERVACAO_CERTIFICADO"));
    return h;
}

QString temperatura(TF_CertificadoInspecao& form)
{
    return *layout::Temperatura(form, layout::Grau::Sempre);
}

}  // namespace

void run(TF_CertificadoInspecao* form, const Membro& m)
{
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    pageloop::ajusta(f.RDprint2(), {.pitch = 3});
    textprint::TextPagePrinter& impressora =
        m.impressora == Membro::Impressora::RDprint1 ? f.RDprint1() : f.RDprint2();
    f.Q_RelatorioFrig().first();

    const Cabecalho h = leCabecalho(f);
    const std::vector<layout::FrameRow> quadro = m.quadro(h);
    pageloop::Loop loop(m.pagina, {f.Q_RelatorioFrig(), impressora,
                                   [&](layout::FrameOccasion o, const pageloop::Totais& t) {
                                       layout::printFrame(impressora, quadro, {f, o, 0, t.peso, t.quantidade});
                                   },
                                   layout::VerificaDiversosPrimeiraLinha(f)});
    const bool teste =
        m.teste == Membro::Teste::LinhaNoMemo ? f.Memo1().lineCount() > 0 : !h.observacao.isEmpty();
    const std::vector<pageloop::LinhaSemTeste> temperaturaFinal{
        {m.coluna, QStringLiteral("Temp.: ") + temperatura(f)}};
    if (m.maximoFatias == 0) {
        pageloop::FatiasTextoInteiro fatias(h.observacao, LarguraFatia, m.coluna);
        loop.executa(teste, fatias, temperaturaFinal);
    } else {
        // After the last slice the rule allows, the bare temperature on a line of its own.
        pageloop::FatiasFixas fatias(h.observacao, {LarguraFatia, m.coluna, layout::ImpF64, m.maximoFatias},
                                     [&f, &m](pageloop::Loop& l) {
                                         l.semTeste(m.coluna, temperatura(f), layout::ImpF64, true);
                                     });
        loop.executa(teste, fatias, temperaturaFinal);
    }
}

}  // namespace quarnel

namespace U_Impressao_Certificado_Sanitario_Quarnel {

using layout::FrameContext;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

namespace {

QString coluna(const FrameContext& c, QStringView nome)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), nome);
}

std::vector<layout::FrameRow> quadro(const quarnel::Cabecalho& h)
{
    return {
        {25, 22, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NOTAS"); }, {}, layout::SeparadorNotas},
        {25, 52, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {25, 68, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {25, 92, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina); }},
        {27, 90, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {28, 28, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtMarca(),
                                          coluna(c, u"NOME_FANTASIA") + QStringLiteral(" - S.I.F.: ") +
                                              coluna(c, u"SIF_EMPRESA"));
         },
         {},
         layout::SeparadorSif},
        {28, 90, ImpF64, [k = h.consignatario](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, k); }},
        {29, 35, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEstabelecimentoOrigem(),
                                          coluna(c, u"ESTABELECIMENTO_ORIGEM"));
         }},
        {29, 90, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        {30, 52, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"PLACA_VEICULO"); }},
        {30, 90, ImpF64, [](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, coluna(c, u"DESTINO")); }},
        {31, 35, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero); }},
        {31, 90, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {33, 71, layout::ImpDefault, [](const FrameContext& c) { return layout::NumeroVias(c.form); }},
        {35, 54, ImpF16,
         [](const FrameContext& c) -> Texto {
             return fmt::leftChars(layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE")), 21);
         }},
        {35, 92, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); }},
        {35, 102, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); }},
        {35, 132, ImpF16, [d = h.dataEmissao](const FrameContext&) -> Texto {
             return layout::AnoDe(d, layout::Ano::Dois);
         }},
    };
}

}  // namespace

const quarnel::Membro& Membro()
{
    static const quarnel::Membro membro{
        .impressora = quarnel::Membro::Impressora::RDprint1,
        .pagina =
            {
                .primeiraLinha = 15,
                .linhasItens = 10,
                .item = {pageloop::TextoItem(6, QStringLiteral("DESCRICAO")), pageloop::PesoItem(68, 15),
                         pageloop::QuantidadeItem(92, 10), pageloop::TextoItem(110, QStringLiteral("NATUREZA_VOLUME"))},
                .marcador = {pageloop::Marcador::Linha::UltimaItem, 124, ImpF64},
                .fechamento = {73, 6, ImpF16},
            },
        .teste = quarnel::Membro::Teste::LinhaNoMemo,
        .maximoFatias = 0,
        .coluna = 6,
        .quadro = quadro,
    };
    return membro;
}

}  // namespace U_Impressao_Certificado_Sanitario_Quarnel

void impressao_certificado_sanitario_quarnel(TF_CertificadoInspecao* form)
{
    quarnel::run(form, U_Impressao_Certificado_Sanitario_Quarnel::Membro());
}

}  // namespace zorla
