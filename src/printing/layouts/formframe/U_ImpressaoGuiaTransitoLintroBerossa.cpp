#include "printing/layouts/formframe/U_ImpressaoGuiaTransitoLintroBerossa.h"

#include "platform/Error.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoLintroBerossa {

namespace {

using layout::FrameContext;
using layout::FrameRow;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

QString coluna(const FrameContext& c, QStringView nome)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), nome);
}

// The SIF list at its place; its shift is the layout's own, back to its value afterwards. It stops before the
// shipper at column 84 of its line.
Texto listaSif(const FrameContext& c, int linha, int col, const QString& prefixo)
{
    qint32 deslocamento = 0;
    layout::ListaSif(c.form, linha, col, prefixo, deslocamento, 84);
    return std::nullopt;
}

}  // namespace

Cabecalho LeCabecalho(TF_CertificadoInspecao& form)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    relatorio.first();
    Cabecalho h;
    h.consignatario = layout::Cabecalho(form.edit_consignatario(), relatorio, u"CONSIGNATARIO");
    h.remetente = layout::Cabecalho(form.edit_remetente(), relatorio, u"REMETENTE");
    h.embarcador = layout::Cabecalho(form.edit_embarcador(), relatorio, u"EMBARCADOR");
    h.dataEmissao = layout::DataEmissao(form, [] { return layout::Hoje(); });
    h.destino = layout::Texto(relatorio, u"DESTINO");
    return h;
}

std::vector<FrameRow> ImprimeQuadroGuia(const Cabecalho& h)
{
    const auto m = [](auto texto) {
        return [texto](const FrameContext& c) -> Texto { return MetodoC() ? texto(c) : std::nullopt; };
    };
    const auto naoM = [](auto texto) {
        return [texto](const FrameContext& c) -> Texto { return MetodoC() ? std::nullopt : texto(c); };
    };
    const auto cidade = [](const FrameContext& c) -> Texto { return layout::Cidade(coluna(c, u"CIDADE"), 24); };
    const auto dia = [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Dia(d); };
    const auto mes = [d = h.dataEmissao](const FrameContext&) -> Texto { return layout::Mes(d); };
    const auto vias = [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::SeMaiorQueZero); };
    return {
        {24, 20, ImpF64, [](const FrameContext& c) -> Texto { return layout::Notas(c.form); }, {},
         layout::SeparadorNotas},
        {24, 50, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {24, 68, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina, 15); }},
        {24, 91, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina, 9); }},
        {24, 107, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {26, 21, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtPontoEmbarque(), coluna(c, u"PONTO_EMBARQUE"));
         }},
        {26, 84, ImpF64,
         [r = h.remetente](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtRemetente(), r);
         }},
        {27, 20, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtMarca(), coluna(c, u"MARCA"));
         }},
        {27, 85, ImpF64,
         [k = h.consignatario](const FrameContext& c) -> Texto {
             return layout::ComDiversos(c.form, c.form.edit_consignatario(), k);
         }},
        {28, 22, ImpF64,
         [](const FrameContext& c) -> Texto {
             if (!c.form.CheckBox2().checked())
                 return std::nullopt;
             return c.form.edtEstabelecimentoOrigem().text();
         }},
        {28, 22, ImpF64,
         [](const FrameContext& c) -> Texto {
             if (c.form.CheckBox2().checked() || !MetodoC())
                 return std::nullopt;
             const QString origem = coluna(c, u"ESTABELECIMENTO_ORIGEM");
             if (!origem.isEmpty())
                 return origem;
             return coluna(c, u"MARCA") + QStringLiteral(" - S.I.F ") + coluna(c, u"SIF");
         },
         {},
         layout::SeparadorSif},
        // The label takes columns 28 to 33, where its list starts: a fixed text, it stays whole and the page printer
        // moves the list one column right, one blank after it.
        {28, 28, layout::fixo(ImpF64), naoM([](const FrameContext&) -> Texto { return QStringLiteral("S.I.F."); })},
        {28, 33, ImpF64, naoM([](const FrameContext& c) { return listaSif(c, 28, 33, QStringLiteral(" ")); })},
        {28, 47, ImpF64, m([](const FrameContext& c) { return listaSif(c, 28, 47, QStringLiteral(",")); })},
        {28, 84, ImpF64,
         [e = h.embarcador](const FrameContext& c) -> Texto {
             return layout::Transferencia(c.form, c.form.edtEmbarcador(), e);
         }},
        {29, 20, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"MEIO_TRANSPORTE"); }, {}, layout::SeparadorPlaca},
        {29, 79, ImpF64,
         [](const FrameContext& c) -> Texto {
             return layout::ComDiversos(c.form, c.form.edit_destino(), coluna(c, u"DESTINO"));
         }},
        {30, 83, ImpF64, [](const FrameContext& c) -> Texto { return coluna(c, u"NUMERO_LACRE"); }},
        {30, 31, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero); }},
        {31, 55, ImpF64, m(vias)},
        {31, 59, ImpF64, naoM(vias)},
        {32, 10, ImpF64, m([](const FrameContext& c) { return layout::ObservacaoPedido(c.form).primeira; })},
        {33, 10, ImpF64, m([](const FrameContext& c) { return layout::ObservacaoPedido(c.form).segunda; })},
        {34, 20, ImpF16, m(cidade)},
        {34, 70, ImpF16, m(dia)},
        {34, 90, ImpF16, m(mes)},
        {34, 115, ImpF16,
         m([d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d, layout::Ano::Dois); })},
        {35, 40, ImpF16, naoM(cidade)},
        {35, 81, ImpF16, naoM(dia)},
        {35, 91, ImpF16, naoM(mes)},
        {36, 120, ImpF16, naoM([d = h.dataEmissao](const FrameContext&) -> Texto { return layout::AnoDe(d); })},
    };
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
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    const U::Cabecalho h = U::LeCabecalho(*form);
    const std::vector<layout::FrameRow> quadro = U::ImprimeQuadroGuia(h);
    formframe::Membro membro{
        .pagina = U::Pagina(),
        .consignatario = formframe::Consignatario::Edit,
        .quadro =
            [&quadro](TF_CertificadoInspecao& f, const pageloop::Totais& t) {
                layout::printFrame(f.RDprint1(), quadro, {f, layout::FrameOccasion::LastFrame, 0, t.peso, t.quantidade});
            },
    };
    formframe::run(form, membro);
}

}  // namespace zorla
