/*
 * Prints a certificate from the report query and Memo1 through the shared page loop. LeCabecalho
 * positions the query and settles the names, Pagina and Quadro supply the fixed layout, and the
 * entry function joins them and runs the loop. Pagina and the slice constants also serve the
 * SarvonaNorte certificate, so a change to them moves both prints.
 */
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Sarvona {

using layout::ImpF16;
using layout::ImpF64;
using quadro::Campo;
using quadro::Regra;

quadro::Valores LeCabecalho(TF_CertificadoInspecao& form)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    // Besides preparing the reads below, this leaves the query on its first row for the loop; the
    // entry function does no positioning of its own.
    relatorio.first();
    quadro::Valores h;
    h.consignatario = layout::Texto(relatorio, u"CONSIGNATARIO");
    // One test on the sender's name decides both fields, so a sender from the rule is not paired
    // with the report's shipper, or the reverse.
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

const std::vector<quadro::Posicao>& Quadro()
{
    // The date rows carry Regra::Hoje because LeCabecalho sets no date in the values; without that
    // rule they would need one filled in there.
    static const std::vector<quadro::Posicao> linhas = {
        {Campo::Notas, 24, 22, ImpF64, Regra::DoRelatorio},
        {Campo::Serie, 24, 52},
        {Campo::PesoTotal, 24, 76},
        {Campo::QuantidadeTotal, 24, 97},
        {Campo::Temperatura, 24, 116, ImpF64, Regra::Sempre},
        {Campo::Remetente, 26, 86},
        {Campo::Consignatario, 27, 86, ImpF64, Regra::DoCabecalho},
        {Campo::Embarcador, 28, 86},
        {Campo::Veiculo, 29, 29, ImpF64, Regra::MeioTransporte},
        {Campo::Destino, 29, 86, ImpF64, Regra::DoRelatorio},
        {Campo::HoraLacre, 30, 30, ImpF64, Regra::Sempre},
        {Campo::NumeroLacre, 30, 86},
        {Campo::Vias, 31, 61, ImpF64, Regra::Sempre},
        {Campo::Dia, 34, 76, ImpF16, Regra::Hoje},
        {Campo::Mes, 34, 86, ImpF16, Regra::Hoje},
        {Campo::AnoDoisDigitos, 34, 126, ImpF16, Regra::Hoje},
    };
    return linhas;
}

}  // namespace U_Impressao_Certificado_Sanitario_Sarvona

void impressao_certificado_sanitario_sarvona(TF_CertificadoInspecao* form)
{
    namespace U = U_Impressao_Certificado_Sanitario_Sarvona;
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    textprint::TextPagePrinter& impressora = f.RDprint2();

    // Must stay ahead of the loop, since this call is what moves the report to its first row.
    const quadro::Valores h = U::LeCabecalho(f);
    pageloop::Loop loop(U::Pagina(), {f.Q_RelatorioFrig(), impressora, quadro::porPagina(impressora, U::Quadro(), f, h),
                                      layout::VerificaDiversosPrimeiraLinha(f)});
    pageloop::FatiasFixas fatias(f.Memo1().text(), {U::LarguraFatia, U::ColunaFatia, layout::ImpF64, U::MaximoFatias});
    // The test counts lines, not characters, so a memo with a single blank line still passes it.
    loop.executa(f.Memo1().lineCount() > 0, fatias);
}

}  // namespace zorla
