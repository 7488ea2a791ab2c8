/*
 * Holds one print flow, run, that takes what differs between certificates from a Membro: printer,
 * item page, closing test, slice limit, text column and frame table. It moves the report to its
 * first row, has leCabecalho collect the header values and observation, and then drives the page
 * loop with one of two slicing strategies. The rest of the code is one such Membro and the entry
 * function that passes it to run.
 */
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"

namespace zorla {

namespace quarnel {

namespace {

// Reads the rows as they stand and moves no query: run must have put the report on its first row
// before the call, while Q_Pedidos is read at whatever row is current.
Cabecalho leCabecalho(TF_CertificadoInspecao& form)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    // The prefix goes before an override edit's text as well as the report's: with SIF_EMPRESA 12,
    // an edit holding X gives "12 - X".
    const QString sif = layout::Texto(relatorio, u"SIF_EMPRESA") + QStringLiteral(" - ");
    Cabecalho h;
    h.valores.remetente = sif + layout::Cabecalho(form.edit_remetente(), relatorio, u"REMETENTE");
    // Trimmed before the test, so an edit that holds only blanks falls back to the report's
    // consignee.
    const QString consignatario = layout::Trim(form.edit_consignatario().text());
    h.valores.consignatario = consignatario.isEmpty() ? layout::Texto(relatorio, u"CONSIGNATARIO") : consignatario;
    h.valores.embarcador = sif + layout::Cabecalho(form.edit_embarcador(), relatorio, u"EMBARCADOR");
    h.valores.data = layout::DataEmissao(form, [&relatorio] { return layout::Data(relatorio, u"data_emissao"); });
    // Trimmed after the join, so two empty parts give an empty text and not one blank; the
    // TextoNaoVazio test in run depends on this.
    h.observacao = layout::Trim(form.Memo1().text() + QLatin1Char(' ') +
                                layout::Texto(form.Q_Pedidos(), u"OBSERVACAO_CERTIFICADO"));
    return h;
}

QString temperatura(TF_CertificadoInspecao& form)
{
    // The dereference relies on Grau::Sempre yielding a value; a change of mode has to keep that
    // true.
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
    // Has to come before leCabecalho, which takes the header values from the current row.
    f.Q_RelatorioFrig().first();

    const Cabecalho h = leCabecalho(f);
    pageloop::Loop loop(m.pagina,
                        {f.Q_RelatorioFrig(), impressora, quadro::porPagina(impressora, m.quadro, f, h.valores),
                         layout::VerificaDiversosPrimeiraLinha(f)});
    // The two tests can differ for the same form. With no line in Memo1 and an order observation
    // of "X", LinhaNoMemo gives false and TextoNaoVazio gives true.
    const bool teste =
        m.teste == Membro::Teste::LinhaNoMemo ? f.Memo1().lineCount() > 0 : !h.observacao.isEmpty();
    // This text is composed before the loop runs and goes to executa in both branches below; it
    // does not depend on how many slices the observation takes.
    const std::vector<pageloop::LinhaSemTeste> temperaturaFinal{
        {m.coluna, QStringLiteral("Temp.: ") + temperatura(f), layout::ImpF64, false, layout::Especie::Grau}};
    // Zero is a special case, not a limit of no slices: it selects the strategy without a maximum.
    // With a limit of 3, at most 378 characters (3 x 126) are printed.
    if (m.maximoFatias == 0) {
        pageloop::FatiasTextoInteiro fatias(h.observacao, LarguraFatia, m.coluna);
        loop.executa(teste, fatias, temperaturaFinal);
    } else {
        // After the last slice the rule allows, the bare temperature on a line of its own.
        pageloop::FatiasFixas fatias(h.observacao, {LarguraFatia, m.coluna, layout::ImpF64, m.maximoFatias},
                                     [&f, &m](pageloop::Loop& l) {
                                         // This line is printed in addition to the final "Temp.: "
                                         // text, not in its place. The lambda holds f and m by
                                         // reference, which is sound because executa finishes
                                         // before run returns.
                                         l.semTeste(m.coluna, temperatura(f), layout::ImpF64, true,
                                                    layout::Especie::Grau);
                                     });
        loop.executa(teste, fatias, temperaturaFinal);
    }
}

}  // namespace quarnel

namespace U_Impressao_Certificado_Sanitario_Quarnel {

using layout::ImpF16;
using layout::ImpF64;
using quadro::Campo;
using quadro::Regra;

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
        .quadro =
            {
                {Campo::Notas, 25, 22, ImpF64, Regra::DoRelatorio},
                {Campo::Serie, 25, 52},
                {Campo::PesoTotal, 25, 68},
                {Campo::QuantidadeTotal, 25, 92},
                {Campo::Remetente, 27, 90},
                {Campo::Marca, 28, 28, ImpF64, Regra::NomeFantasiaSif},
                {Campo::Consignatario, 28, 90, ImpF64, Regra::DoCabecalho},
                {Campo::Origem, 29, 35, ImpF64, Regra::TransferenciaDoRelatorio},
                {Campo::Embarcador, 29, 90},
                {Campo::Veiculo, 30, 52, ImpF64, Regra::Placa},
                {Campo::Destino, 30, 90, ImpF64, Regra::DoRelatorio},
                {Campo::HoraLacre, 31, 35},
                {Campo::NumeroLacre, 31, 90},
                {Campo::Vias, 33, 71, layout::ImpDefault},
                {.campo = Campo::PontoEmbarque, .linha = 35, .coluna = 54, .write = ImpF16, .largura = 21},
                {Campo::Dia, 35, 92, ImpF16},
                {Campo::Mes, 35, 102, ImpF16},
                {Campo::AnoDoisDigitos, 35, 132, ImpF16},
            },
    };
    return membro;
}

}  // namespace U_Impressao_Certificado_Sanitario_Quarnel

void impressao_certificado_sanitario_quarnel(TF_CertificadoInspecao* form)
{
    // The null test on the form is left to run; building the Membro does not touch the form.
    quarnel::run(form, U_Impressao_Certificado_Sanitario_Quarnel::Membro());
}

}  // namespace zorla
