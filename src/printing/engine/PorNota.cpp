/*
 * Prepares and prints a run of documents, one per invoice, from the orders picked in the form's
 * grid. The selected orders go into key 0 of a database list, the generated query reads that list,
 * and the item loop walks the resulting rows and starts a new page whenever the invoice number
 * changes. The order of calls matters: the list must be written before the report is opened, and
 * the report opened before the loop object is built, because its constructor already reads a row.
 * The page loop is shared state: it holds the current line and page sums, while the item loop
 * holds only the invoice in progress.
 */
#include "printing/engine/PorNota.h"

#include "framework/U_ZORLA.h"
#include "platform/format/NumberFormat.h"

namespace zorla::pornota {

void ReescreveListaPedidos(TF_CertificadoInspecao& form)
{
    // Cleared before the early return below, so that an empty selection leaves no orders of an
    // earlier run for the report to pick up.
    LimpaClausulaIn(0);
    host::MultiSelectGridControl& grade = form.DBGrid2();
    const int selecionados = grade.selectedCount();
    if (selecionados <= 0)
        return;
    db::Query& pedidos = form.Q_Pedidos();
    // Taken before the loop, since gotoSelected moves Q_Pedidos from one selected order to the
    // next.
    const db::Bookmark antes = pedidos.bookmark();
    for (int i = 0; i < selecionados; ++i) {
        grade.gotoSelected(i);
        InsereClausulaIn(0, QVariant(layout::Numero(pedidos, u"SEQUENCIAL_PEDIDO")));
    }
    // The host's grid stays on the order the user was on.
    if (pedidos.bookmarkValid(antes))
        pedidos.gotoBookmark(antes);
}

// Built on SUM(ITEM.PESO) and C.PERCENTUAL, so a query that embeds it must use the aliases ITEM
// and C and group by C.PERCENTUAL. With a summed weight of 200, a percentage of 25 gives 50, while
// a null or zero percentage gives the full 200.
QString PesoComposicaoSql()
{
    return QStringLiteral(
        "CASE WHEN SUM(ITEM.PESO) = 0 THEN 0 ELSE CASE WHEN COALESCE(C.PERCENTUAL,0) = 0 THEN SUM(ITEM.PESO)"
        " ELSE (SUM(ITEM.PESO) * COALESCE(C.PERCENTUAL,0))/100 END END");
}

// Two levels: the inner select groups the items, the outer one compares the _INI and _FIM columns,
// whose aliases the inner select could not use itself. `forma` adds lines at three places, and the
// commas around them depend on it too.
QStringList SqlPorNota(Forma forma)
{
    const bool obs = forma == Forma::ComObservacao;
    const QString peso = PesoComposicaoSql();
    QStringList l;
    // MIN and MAX of a group are equal when it holds a single value; otherwise the column reads
    // DIVERSOS. IS NOT DISTINCT FROM treats two nulls as equal, so a group with no value gives
    // null instead of DIVERSOS.
    l << QStringLiteral("SELECT TMP.*,")
      << QStringLiteral("       CASE WHEN CONSIGNATARIO_INI IS NOT DISTINCT FROM CONSIGNATARIO_FIM THEN CONSIGNATARIO_INI"
                        " ELSE 'DIVERSOS' END CONSIGNATARIO,")
      << QStringLiteral("       CASE WHEN DESTINO_INI IS NOT DISTINCT FROM DESTINO_FIM THEN DESTINO_INI ELSE 'DIVERSOS' END"
                        " DESTINO,")
      << QStringLiteral("       CASE WHEN ENDERECO_DESTINO_INI IS NOT DISTINCT FROM ENDERECO_DESTINO_FIM THEN"
                        " ENDERECO_DESTINO_INI ELSE 'DIVERSOS' END ENDERECO_DESTINO") +
             (obs ? QStringLiteral(",") : QString());
    // Counts the grouped rows that share the invoice number, not the raw item records.
    if (obs)
        l << QStringLiteral("       COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA");
    // The OVER() columns are computed after the grouping, so they span the whole result and repeat
    // on each row, whatever the invoice. A non-aggregated column added to this select also has to
    // go into the GROUP BY.
    l << QStringLiteral("  FROM (")
      << QStringLiteral("SELECT CASE WHEN C.DESCRICAO IS NULL THEN"
                        " COALESCE(PROD.DESCRICAO_CERTIFICADO,PROD.DESCRICAO_FATURAMENTO) ELSE C.DESCRICAO END"
                        " DESCRICAO,")
      << QStringLiteral("       PROD.ESPECIE_VOLUME NATUREZA_VOLUME,")
      << QStringLiteral("       CONCAT(EMPRESA.CIDADE,' - ',EMPRESA.UF) PONTO_EMBARQUE,")
      << QStringLiteral("       EMPRESA.CIDADE,")
      << QStringLiteral("       CONCAT(EMPRESA.ENDERECO,' ',EMPRESA.NUMERO) ENDERECO_ORIGEM,")
      << QStringLiteral("       EMPRESA.RAZAO_SOCIAL REMETENTE,")
      << QStringLiteral("       MAX(COALESCE(NOTA.MARCA, ' ')) MARCA,")
      << QStringLiteral("       MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI,")
      << QStringLiteral("       MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM,")
      << QStringLiteral("       EMPRESA.ESTABELECIMENTO_ORIGEM,")
      << QStringLiteral("       EMPRESA.RAZAO_SOCIAL EMBARCADOR,")
      << QStringLiteral("       CONCAT(SUBSTR(ZORLA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO),1,100),' PLACA: ',"
                        "ROMANEIO.PLACA_VEICULO) MEIO_TRANSPORTE,")
      << QStringLiteral("       ROMANEIO.PLACA_VEICULO,")
      << QStringLiteral("       MIN(CONCAT(CLIENTE.CIDADE,' - ',CLIENTE.UF)) DESTINO_INI,")
      << QStringLiteral("       MAX(CONCAT(CLIENTE.CIDADE,' - ',CLIENTE.UF)) DESTINO_FIM,")
      << QStringLiteral("       MIN(CONCAT(CLIENTE.ENDERECO,' ',CLIENTE.NUMERO)) ENDERECO_DESTINO_INI,")
      << QStringLiteral("       MAX(CONCAT(CLIENTE.ENDERECO,' ',CLIENTE.NUMERO)) ENDERECO_DESTINO_FIM,")
      << QStringLiteral("       TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE,")
      << QStringLiteral("       ROMANEIO.NUMERO_LACRE,")
      << QStringLiteral("       NOTA.NOTA_SAIDA NOTAS,")
      << QStringLiteral("       CASE WHEN COALESCE(C.QUANTIDADE,0) = 0 THEN SUM(ITEM.QUANTIDADE)"
                        " ELSE SUM(ITEM.QUANTIDADE) * COALESCE(C.QUANTIDADE,0) END QUANTIDADE,")
      << QStringLiteral("       %1 PESO,").arg(peso)
      << QStringLiteral("       COUNT(*) OVER() QUANTIDADE_TOTAL,")
      << QStringLiteral("       SUM(%1) OVER() PESO_TOTAL,").arg(peso)
      << QStringLiteral("       NOTA.DATA_EMISSAO,")
      << QStringLiteral("       PROD.SIF,")
      << QStringLiteral("       PROD.CODIGO_PRODUTO,")
      << QStringLiteral("       PED.SEQUENCIAL_PEDIDO") + (obs ? QStringLiteral(",") : QString());
    if (obs)
        l << QStringLiteral("       PED.OBSERVACAO_CERTIFICADO");
    // The LEFT JOIN belongs to ITEM alone, so a product without a composition keeps its row with C
    // null. A product with several compositions gives a row for each differing one: 50 of weight
    // with percentages 60 and 40 gives rows of 30 and 20. CHAVE=0 must match the key
    // ReescreveListaPedidos fills.
    l << QStringLiteral("  FROM ZORLA_MAT.NOTA_SAIDA NOTA,")
      << QStringLiteral("       ZORLA_FIN.CLIENTE,")
      << QStringLiteral("       ZORLA_FIS.EMPRESA,")
      << QStringLiteral("       ZORLA_VEN.ROMANEIO,")
      << QStringLiteral("       ZORLA_VEN.ITEM_SAIDA_PRODUTO ITEM")
      << QStringLiteral("       LEFT JOIN ZORLA_VEN.COMPOSICAO_CERTIFICADO C ON ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO,")
      << QStringLiteral("       ZORLA_VEN.PRODUTO PROD,")
      << QStringLiteral("       ZORLA_VEN.PEDIDO PED")
      << QStringLiteral(" WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE")
      << QStringLiteral("   AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA")
      << QStringLiteral("   AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO")
      << QStringLiteral("   AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA")
      << QStringLiteral("   AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO")
      << QStringLiteral("   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO")
      << QStringLiteral("   AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO")
      << QStringLiteral("   AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZORLA.CLAUSULA_IN WHERE CHAVE=0)")
      << QStringLiteral("   AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')")
      << QStringLiteral(" GROUP BY PROD.DESCRICAO_CERTIFICADO,")
      << QStringLiteral("          PROD.DESCRICAO_FATURAMENTO,")
      << QStringLiteral("          PROD.ESPECIE_VOLUME,")
      << QStringLiteral("          PROD.CODIGO_PRODUTO,")
      << QStringLiteral("          CONCAT(EMPRESA.CIDADE,' - ',EMPRESA.UF),")
      << QStringLiteral("          EMPRESA.CIDADE,")
      << QStringLiteral("          CONCAT(EMPRESA.ENDERECO,' ',EMPRESA.NUMERO),")
      << QStringLiteral("          EMPRESA.RAZAO_SOCIAL,")
      << QStringLiteral("          EMPRESA.ESTABELECIMENTO_ORIGEM,")
      << QStringLiteral("          EMPRESA.RAZAO_SOCIAL,")
      << QStringLiteral("          ROMANEIO.NUMERO_LACRE,")
      << QStringLiteral("          ROMANEIO.DATA_SAIDA,")
      << QStringLiteral("          ROMANEIO.CODIGO_VEICULO,")
      << QStringLiteral("          ROMANEIO.PLACA_VEICULO,")
      << QStringLiteral("          NOTA.DATA_EMISSAO,")
      << QStringLiteral("          NOTA.NOTA_SAIDA,")
      << QStringLiteral("          PED.SEQUENCIAL_PEDIDO,");
    // Needed because the inner select returns this column without an aggregate.
    if (obs)
        l << QStringLiteral("          PED.OBSERVACAO_CERTIFICADO,");
    // The sort by NOTAS is a precondition of ItensPorNota: it compares each row only with the
    // invoice in progress, so scattered rows of one invoice would print as several documents.
    l << QStringLiteral("          PROD.SIF,")
      << QStringLiteral("          C.QUANTIDADE,")
      << QStringLiteral("          C.PERCENTUAL,")
      << QStringLiteral("          C.DESCRICAO) TMP")
      << QStringLiteral(" ORDER BY NOTAS, CODIGO_PRODUTO");
    return l;
}

void TrocaSqlPorNota(db::Query& relatorio, Forma forma)
{
    // Closed before its SQL is changed, then reopened, so the rows and fields come from the new
    // query.
    relatorio.close();
    relatorio.sql().clear();
    for (const QString& linha : SqlPorNota(forma))
        relatorio.sql().add(linha);
    relatorio.open();
}

QString NotasDoQuadro(layout::FrameOccasion ocasiao, double notaEmCurso, db::DataSet& relatorio)
{
    // `notaEmCurso` must still be the finished invoice here, which is why ItensPorNota updates it
    // only after the break.
    if (ocasiao == layout::FrameOccasion::InvoiceEnd)
        return fmt::floatToStr(notaEmCurso);
    return layout::Texto(relatorio, u"NOTAS");
}

// Keeps references to the loop and the report, so both must outlive this object.
ItensPorNota::ItensPorNota(pageloop::Loop& loop, db::DataSet& relatorio, Ganchos ganchos)
    : loop_(loop), relatorio_(relatorio), ganchos_(std::move(ganchos))
{
    relatorio_.first();
    emCurso_ = layout::Numero(relatorio_, u"NOTAS");
}

// The last invoice gets no InvoiceEnd break here, as no row follows it; its closing frame is left
// to the caller.
void ItensPorNota::executa()
{
    // Rewound again, since the report may have moved after construction and the first hook must
    // see the first row.
    relatorio_.first();
    emCurso_ = layout::Numero(relatorio_, u"NOTAS");
    if (ganchos_.inicioNota)
        ganchos_.inicioNota();
    while (!relatorio_.eof()) {
        // Read before any move, because the break below steps the report back and this value
        // becomes the new invoice in progress.
        const double nota = layout::Numero(relatorio_, u"NOTAS");
        if (nota != emCurso_) {
            // The finished invoice's frame reads its own last row.
            relatorio_.prior();
            loop_.novaPagina(layout::FrameOccasion::InvoiceEnd);
            // Returns to the new invoice's first row; without it the finished invoice's last row
            // would print again.
            relatorio_.next();
            emCurso_ = nota;
            if (ganchos_.inicioNota)
                ganchos_.inicioNota();
        }
        // Tested after the invoice break, which has already reset the line. With 10 rows a page
        // and an invoice of exactly 10, the next row opens one new page; testing first would print
        // a continuation marker and then an extra page with no items.
        if (loop_.cheia())
            loop_.quebra(layout::FrameOccasion::ItemPageEnd);
        loop_.item();
        if (ganchos_.aposLinhaItem)
            ganchos_.aposLinhaItem();
        // The only advance of a pass, as item() leaves the row in place; aposLinhaItem therefore
        // sees the printed row and aposItem the following one.
        relatorio_.next();
        if (ganchos_.aposItem)
            ganchos_.aposItem();
    }
}

}  // namespace zorla::pornota
