/*
 * Prints a hand-typed document from one member's data: the typed values are checked, then the
 * items, the closing line, the observation and the last frame go out in that order through one
 * page loop. The loop calls back for each frame and passes the sums the frame prints.
 */
#include "printing/layouts/standalone/ImpressaoAvulsa.h"

#include "platform/Error.h"
#include "platform/PlatformText.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"

namespace zorla::avulso {

QString textoObservacao(TF_CertificadoInspecaoAvulsa& form, const Membro& membro)
{
    const QString memo = layout::Trim(form.Memo1().text());
    // The test is on the trimmed memo, so a memo of blanks gives no text and the guide prints no
    // lone "OBS:".
    return memo.isEmpty() ? QString() : membro.prefixoObservacao + memo;
}

void confereDigitado(TF_CertificadoInspecaoAvulsa& form)
{
    // An edit left empty prints nothing; what is typed must read as what its caption asks.
    if (const QString hora = layout::Trim(form.Edit5().text()); !hora.isEmpty())
        (void)fmt::strToTime(hora);
    // The converted number is discarded; the call is made for the error it raises on text such as
    // "ABC".
    if (const QString graus = layout::Trim(form.Edit10().text()); !graus.isEmpty())
        (void)fmt::strToFloat(graus);
    if (form.Q_Certificado_Avulsa().isEmpty())
        throw Error(platformText(PlatformMsg::DatasetEmpty));
}

void imprime(TF_CertificadoInspecaoAvulsa* form, const Membro& membro)
{
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado avulso não foi informado."));
    TF_CertificadoInspecaoAvulsa& f = *form;
    confereDigitado(f);
    textprint::TextPagePrinter& impressora = f.RDprint1();

    const QString observacao = textoObservacao(f, membro);
    pageloop::Loop loop(membro.pagina,
                        {f.Q_Certificado_Avulsa(), impressora,
                         [&](layout::FrameOccasion o, const pageloop::Totais& t) {
                             quadro::imprime(impressora, membro.quadro,
                                             layout::FrameContextAvulsa{f, o, 0, t.peso, t.quantidade});
                         },
                         {}});
    loop.itens();
    // Asks for Memo1's lines, not for observacao, which is empty for a memo of blanks.
    loop.fechamento(f.Memo1().lineCount() > 0);
    pageloop::imprimeBloco(loop, observacao,
                           {LarguraObservacao, membro.colunaObservacao, layout::ImpF64, membro.linhasObservacao});
    loop.ultimoQuadro();
}

}  // namespace zorla::avulso
