#include "printing/layouts/formframe/FormFrameGuide.h"

#include "platform/Error.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla::formframe {

bool QuadroReduzido(TF_CertificadoInspecao& form)
{
    db::Query& verifica = form.Q_Verifica_Imprime_Dados();
    return layout::Numero(verifica, u"IMPRIME_DADOS_CERTIFICADO") == 1
        && layout::Numero(verifica, u"SOMA_FRETE_NOTA") == 0;
}

std::function<void(TF_CertificadoInspecao&, const pageloop::Totais&)>
ReduzidoOuCompleto(void (TF_CertificadoInspecao::*completo)())
{
    return [completo](TF_CertificadoInspecao& form, const pageloop::Totais&) {
        if (QuadroReduzido(form))
            form.ImprimeQuadroGuiaReduzido();
        else
            (form.*completo)();
    };
}

QStringList LinhasObservacao(TF_CertificadoInspecao& form, Observacao observacao)
{
    host::MemoControl& memo = form.Memo1();
    if (observacao == Observacao::MemoEPedido) {
        const QString pedido = layout::Trim(layout::Texto(form.Q_RelatorioFrig(), u"OBSERVACAO_CERTIFICADO"));
        // Built apart from the memo: the user's text stays as the user left it.
        if (!pedido.isEmpty())
            return memo.linesFor(layout::Trim(layout::Trim(memo.text()) + QLatin1Char(' ') + pedido));
    }
    QStringList linhas;
    for (int i = 0; i < memo.lineCount(); ++i)
        linhas << memo.line(i);
    return linhas;
}

void run(TF_CertificadoInspecao* form, const Membro& membro)
{
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;
    db::Query& relatorio = f.Q_RelatorioFrig();

    // Step 1: the report's first row, the consignee and destination kept for the form, the observation's lines.
    relatorio.first();
    QString consignatario = layout::Texto(relatorio, u"CONSIGNATARIO");
    const QString edit = f.edit_consignatario().text();
    if (!layout::Trim(edit).isEmpty()) {
        if (membro.consignatario == Consignatario::Edit)
            consignatario = edit;
        else if (membro.consignatario == Consignatario::EditAparado)
            consignatario = layout::Trim(edit);
    }
    const QString destino = layout::Texto(relatorio, u"DESTINO");
    const QStringList observacao = LinhasObservacao(f, membro.observacao);

    // Step 2: the entry lots of the printed orders stamped once, when the report has rows.
    if (!relatorio.isEmpty())
        MarcaLotesEntrada(f, QString());

    // Steps 3 to 6: the items, the closing line, the observation lines and the last frame, on the page loop. The
    // document's sums are those of the pages already framed plus the page in progress.
    pageloop::Totais anteriores;
    pageloop::Loop* loop = nullptr;
    pageloop::Pagina pagina = membro.pagina;
    if (membro.linhasItensQuadroReduzido > 0 && QuadroReduzido(f))
        pagina.linhasItens = membro.linhasItensQuadroReduzido;
    pageloop::Loop l(pagina,
                     {relatorio, f.RDprint1(),
                      [&](layout::FrameOccasion, const pageloop::Totais& t) {
                          membro.quadro(f, t);
                          anteriores.peso += t.peso;
                          anteriores.quantidade += t.quantidade;
                      },
                      [&] {
                          const pageloop::Totais& pagina = loop->totais();
                          f.ConsignatarioInicial = consignatario;
                          f.DestinoInicial = destino;
                          if (membro.somas == Somas::Pagina) {
                              f.SomaQuantidade = pagina.quantidade;
                              f.SomaPeso = pagina.peso;
                          } else {
                              f.SomaQuantidade = anteriores.quantidade + pagina.quantidade;
                              f.SomaPeso = anteriores.peso + pagina.peso;
                          }
                          f.VerificaDiversos();
                      }});
    loop = &l;
    pageloop::LinhasComRotulo linhas(observacao, membro.colunaObservacao, layout::ImpF16);
    l.executa(!observacao.isEmpty(), linhas);
}

}  // namespace zorla::formframe
