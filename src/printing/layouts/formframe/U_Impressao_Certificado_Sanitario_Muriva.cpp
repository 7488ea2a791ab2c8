#include "printing/layouts/formframe/U_Impressao_Certificado_Sanitario_Muriva.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "platform/Error.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla {

namespace U_Impressao_Certificado_Sanitario_Muriva {

pageloop::Pagina Pagina(int k)
{
    return {
        .primeiraLinha = 12,
        .linhasItens = 10,
        .item = {pageloop::TextoItem(k + 20, QStringLiteral("DESCRICAO")), pageloop::PesoItem(k + 98, 15),
                 pageloop::QuantidadeItem(k + 117, 12), pageloop::TextoItem(k + 137, QStringLiteral("NATUREZA_VOLUME"))},
        .marcador = {pageloop::Marcador::Linha::UltimaItem, k + 140, layout::ImpF64},
        .fechamento = {89, k + 15, layout::ImpF16},
    };
}

}  // namespace U_Impressao_Certificado_Sanitario_Muriva

void impressao_certificado_sanitario_muriva(TF_CertificadoInspecao* form)
{
    namespace U = U_Impressao_Certificado_Sanitario_Muriva;
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    db::Query& relatorio = f.Q_RelatorioFrig();
    textprint::TextPagePrinter& impressora = f.RDprint1();

    const int k = MetodoC() ? -10 : 0;
    const pageloop::Pagina pagina = U::Pagina(k);

    relatorio.first();
    const QString consignatario = layout::Texto(relatorio, u"CONSIGNATARIO");
    const QString destino = layout::Texto(relatorio, u"DESTINO");
    if (!relatorio.isEmpty())
        MarcaLotesEntrada(f, QStringLiteral("/*PRG# 6111*/"));

    int impressos = 0;
    pageloop::Loop* loop = nullptr;
    pageloop::Loop l(pagina, {relatorio, impressora,
                              [&f](layout::FrameOccasion, const pageloop::Totais&) { f.ImprimeQuadroCertificadoMuriva(); },
                              [&] {
                                  ++impressos;
                                  f.ConsignatarioInicial = consignatario;
                                  f.DestinoInicial = destino;
                                  f.SomaQuantidade = loop->totais().quantidade;
                                  f.SomaPeso = loop->totais().peso;
                                  f.VerificaDiversos();
                              }});
    loop = &l;

    l.itens();
    const int ultimaItem = l.linhaAtual() - 1;
    l.fechamento(f.Memo1().lineCount() > 0);
    // Slice k prints when the trimmed text has more than (k - 1) × 126 characters: no character of the
    // first three slices is lost.
    pageloop::FatiasFixas fatias(f.Memo1().text(), {U::LarguraFatia, k + 15, layout::ImpF64, U::MaximoFatias});
    l.observacao(fatias);
    // One end marker a page: when the closing step or the observation broke the page after the last item,
    // that page ends with "CONTINUA..." on its last item line, and "FINALIZADO" goes to the last page, at the
    // same line (the observation there stops above it).
    if (impressos >= 10)
        layout::escreveFixo(impressora, ultimaItem, k + 140, U::Finalizado, layout::ImpF64);
    l.ultimoQuadro();
}

}  // namespace zorla
