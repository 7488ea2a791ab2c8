#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Mirelda.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/layouts/memoline/MemoLineGuide.h"
#include "printing/engine/PorNota.h"
#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Sarvona.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla {

namespace {

using layout::FrameContext;
using layout::FrameOccasion;
using layout::FrameRow;
using layout::ImpF16;
using layout::ImpF64;
using Texto = std::optional<QString>;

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

struct Estado {
    const pornota::ItensPorNota* itens = nullptr;
    QString consignatario, remetente, embarcador;
    QDateTime hoje;
};

std::vector<FrameRow> Quadro(const Estado& e)
{
    const auto coluna = [](const FrameContext& c, QStringView nome) { return layout::Texto(c.form.Q_RelatorioFrig(), nome); };
    return {
        {27, 18, ImpF64,
         [&e](const FrameContext& c) -> Texto {
             return pornota::NotasDoQuadro(c.occasion, e.itens->notaEmCurso(), c.form.Q_RelatorioFrig());
         }},
        {27, 58, ImpF64, [](const FrameContext& c) -> Texto { return c.form.edSerie().text(); }},
        {27, 122, ImpF64, [](const FrameContext& c) { return layout::Temperatura(c.form, layout::Grau::Sempre); }, {},
         layout::SeparadorGrau},
        {27, 76, ImpF64, [](const FrameContext& c) -> Texto { return layout::Peso(c.pesoPagina); }},
        {27, 96, ImpF64, [](const FrameContext& c) -> Texto { return layout::Quantidade(c.quantidadePagina, 9); }},
        {29, 28, ImpF64, [coluna](const FrameContext& c) -> Texto { return coluna(c, u"PONTO_EMBARQUE"); }},
        {29, 84, ImpF64, [&e](const FrameContext&) -> Texto { return e.remetente; }},
        {31, 28, layout::fixo(ImpF64), [](const FrameContext&) -> Texto { return QStringLiteral("CARIMBO OFICIAL"); }},
        {31, 84, ImpF64, [&e](const FrameContext& c) -> Texto { return layout::OuDiversos(c.form, e.consignatario); }},
        {32, 35, ImpF64,
         [coluna](const FrameContext& c) -> Texto {
             const QString origem = coluna(c, u"ESTABELECIMENTO_ORIGEM");
             return origem.isEmpty() ? QStringLiteral("S.I.F ") + coluna(c, u"SIF") : origem;
         }},
        {32, 86, ImpF64, [&e](const FrameContext&) -> Texto { return e.embarcador; }},
        // The transport text stops one blank before the destination at column 84, the plate whole.
        {34, 33, ImpF64,
         [coluna](const FrameContext& c) -> Texto { return coluna(c, u"MEIO_TRANSPORTE"); }, {},
         layout::SeparadorPlaca},
        // "DIVERSOS" starts two columns to the right of the destination.
        {34, 86, ImpF64,
         [](const FrameContext& c) -> Texto {
             return c.form.ImprimeDiversos ? Texto(layout::TextoDiversos) : std::nullopt;
         }},
        {34, 84, ImpF64,
         [coluna](const FrameContext& c) -> Texto {
             return c.form.ImprimeDiversos ? std::nullopt : Texto(coluna(c, u"DESTINO"));
         }},
        {35, 35, ImpF64, [](const FrameContext& c) { return layout::HoraLacre(c.form, layout::Lacre::Sempre); }},
        {35, 84, ImpF64,
         [coluna](const FrameContext& c) -> Texto {
             return coluna(c, u"NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + coluna(c, u"SIF");
         }, {}, layout::SeparadorLacre},
        {37, 74, ImpF64, [](const FrameContext& c) { return layout::NumeroVias(c.form, layout::Vias::Sempre); }},
        {39, 98, ImpF16, [&e](const FrameContext&) -> Texto { return layout::Dia(e.hoje); }},
        {39, 110, ImpF16, [&e](const FrameContext&) -> Texto { return layout::Mes(e.hoje); }},
        {39, 128, ImpF16, [&e](const FrameContext&) -> Texto { return layout::AnoDe(e.hoje, layout::Ano::Quatro); }},
    };
}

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
    Estado e;
    const QString remetente = layout::Texto(relatorio, u"REMETENTE");
    if (const std::optional<RemetenteEmbarcador> empresa3 = RemetenteEmpresa3(remetente)) {
        e.remetente = empresa3->remetente;
        e.embarcador = empresa3->embarcador;
    } else {
        e.remetente = remetente;
        e.embarcador = layout::Texto(relatorio, u"EMBARCADOR");
    }
    e.hoje = layout::Hoje();

    const std::vector<FrameRow> quadro = Quadro(e);
    pageloop::Loop loop(U_Impressao_Guia_Transito_Sarvona::Pagina(),
                        {relatorio, impressora,
                         [&](FrameOccasion o, const pageloop::Totais& t) {
                             layout::printFrame(impressora, quadro, {f, o, 0, t.peso, t.quantidade});
                         },
                         {}});
    // One DIVERSOS decision for the whole run, from its first row.
    const std::function<void()> verificaDiversos = layout::VerificaDiversosPrimeiraLinha(f);
    pornota::ItensPorNota itens(
        loop, relatorio,
        {[&] { e.consignatario = layout::Texto(relatorio, u"CONSIGNATARIO"); }, {}, verificaDiversos});
    e.itens = &itens;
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
