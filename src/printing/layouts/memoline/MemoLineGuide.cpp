#include "printing/layouts/memoline/MemoLineGuide.h"

#include "framework/Rotinas.h"
#include "platform/Error.h"
#include "printing/engine/U_RotinasImpressao.h"

namespace zorla::memoguide {

namespace {

quadro::Valores leCabecalho(TF_CertificadoInspecao& form, const Membro& m)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    quadro::Valores h;
    if (m.cabecalhos == Membro::Cabecalhos::Edits) {
        h.consignatario = layout::Cabecalho(form.edit_consignatario(), relatorio, u"CONSIGNATARIO");
        h.remetente = layout::Cabecalho(form.edit_remetente(), relatorio, u"REMETENTE");
        h.embarcador = layout::Cabecalho(form.edit_embarcador(), relatorio, u"EMBARCADOR");
    } else {
        h.consignatario = layout::Texto(relatorio, u"CONSIGNATARIO");
    }
    return h;
}

QDateTime data(TF_CertificadoInspecao& form, Membro::Data regra)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    const auto faturamento = [&relatorio] {
        return DataFaturamento(relatorio.isEmpty() ? QVariant() : relatorio.field(u"CODIGO_EMPRESA").value());
    };
    switch (regra) {
    case Membro::Data::EditOuEmissao:
        return layout::DataEmissao(form, [&relatorio] { return layout::Data(relatorio, u"data_emissao"); });
    case Membro::Data::EditOuFaturamento:
        return layout::DataEmissao(form, faturamento);
    case Membro::Data::Faturamento:
        break;
    case Membro::Data::Hoje:
        return layout::Hoje();
    }
    return faturamento();
}

void imprime(TF_CertificadoInspecao& f, const Membro& m, quadro::Valores& h)
{
    db::Query& relatorio = f.Q_RelatorioFrig();
    host::MemoControl& memo = f.Memo1();

    // Step 3: the observation's lines, Memo1 joined with the order's observation (or filled, for the members
    // that fill it).
    QStringList linhas;
    bool memoComLinha = false;
    if (m.enchimento) {
        memoComLinha = memo.lineCount() > 0;
        linhas = preenche(memo, *m.enchimento).linhas;
    } else {
        const QString pedido = layout::Texto(relatorio, u"OBSERVACAO_CERTIFICADO");
        if (!layout::Trim(pedido).isEmpty())
            memo.setText(layout::Trim((m.juncaoAparada ? layout::Trim(memo.text()) : memo.text())
                                      + QLatin1Char(' ') + pedido));
        for (int i = 0; i < memo.lineCount(); ++i)
            linhas << memo.line(i);
        memoComLinha = !linhas.isEmpty();
    }

    // Step 4: the document date by the member's rule.
    h.data = data(f, m.data);

    // Steps 5 to 8: the items, the closing line, the memo lines under "OBS:" and the last frame, on the page loop.
    textprint::TextPagePrinter& impressora = f.RDprint2();
    pageloop::Loop loop(m.pagina, {relatorio, impressora, quadro::porPagina(impressora, m.quadro, f, h),
                                   layout::VerificaDiversosPrimeiraLinha(f)});
    pageloop::LinhasComRotulo observacao(linhas, m.observacao);
    loop.executa(memoComLinha, observacao);
}

}  // namespace

QString textoDasLinhas(const QString& texto, const QStringList& linhas, int n)
{
    if (linhas.size() <= n)
        return texto;
    qsizetype pos = 0;
    for (int i = 0; i < n; ++i) {
        const QString& linha = linhas.at(i);
        if (QStringView(texto).mid(pos).startsWith(linha)) {
            pos += linha.size();
        } else {
            // A memo that leaves out a character at its wraps: the line where it is next found.
            const qsizetype achada = texto.indexOf(linha, pos);
            if (achada < 0)
                return texto;
            pos = achada + linha.size();
        }
        const QStringView resto = QStringView(texto).mid(pos);
        if (resto.startsWith(u"\r\n"))
            pos += 2;
        else if (resto.startsWith(u'\n') || resto.startsWith(u'\r'))
            pos += 1;
    }
    return texto.left(pos);
}

MemoPreenchido preenche(const host::MemoControl& memo, const Enchimento& e)
{
    MemoPreenchido r;
    const QString texto = layout::Trim(memo.text()) + ReplicaTexto(e.texto, e.vezes);
    r.linhas = memo.linesFor(texto);
    r.texto = textoDasLinhas(texto, r.linhas, e.maximoLinhas);
    if (r.linhas.size() > e.maximoLinhas)
        r.linhas.erase(r.linhas.begin() + e.maximoLinhas, r.linhas.end());
    return r;
}

void run(TF_CertificadoInspecao* form, const Membro& m)
{
    if (!form)
        throw Error(QStringLiteral("O formulário do certificado não foi informado."));
    TF_CertificadoInspecao& f = *form;

    // Steps 1 and 2: the member's settings of RDprint2, the report's first row and the header values.
    pageloop::ajusta(f.RDprint2(), m.ajuste);
    f.Q_RelatorioFrig().first();
    quadro::Valores h = leCabecalho(f, m);
    host::MemoControl& memo = f.Memo1();
    const QString guardado = memo.text();
    const QString devolvido = m.memoAparado ? layout::Trim(guardado) : guardado;

    try {
        imprime(f, m, h);
    } catch (...) {
        memo.setText(devolvido);
        throw;
    }

    // Step 9: the DIVERSOS fields cleared, for the members that clear them; Memo1 gets its kept text back.
    if (m.limpaDiversos) {
        f.DiversosVerificado = false;
        f.ImprimeDiversos = false;
    }
    memo.setText(devolvido);
}

}  // namespace zorla::memoguide
