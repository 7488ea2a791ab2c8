/*
 * Runs the SQL the print layouts share and turns the results into flags, dates and names for the
 * page, or into stamps on the entry lots. The edible checks and the stamping find their orders
 * either under key 0 of ZORLA.CLAUSULA_IN or in the report's current row, so that key or row must
 * be in place before the call. Each pair of routines rests on one helper: abreComestivel opens
 * both checks and marcaLotes builds both updates. Failures travel up to the layout, except that
 * DataFaturamento falls back on today for errors other than a lost connection.
 */
#include "printing/engine/U_RotinasImpressao.h"

#include "platform/db/DbError.h"

#include "platform/Error.h"
#include "platform/DateTime.h"
#include "platform/db/Query.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "printing/engine/LayoutToolkit.h"

#include <QLoggingCategory>

namespace zorla {

// With QtWarningMsg as the threshold, the qCDebug lines below stay silent until a logging rule
// enables debug output for this category.
Q_LOGGING_CATEGORY(lcImpressao, "zorla.printing", QtWarningMsg)

namespace {

// "/*PRG#nnnn*/ " behind a verb, or nothing.
QString comentario(const QString& programa)
{
    return programa.isEmpty() ? QString() : programa + QLatin1Char(' ');
}

// Opens the edible check; no row shows the message and stops silently.
void abreComestivel(db::Query& q)
{
    // On return the query stands open on its first row, which both callers read without a check of
    // their own.
    q.open();
    if (q.isEmpty()) {
        ui::LibraryApp::instance().messages().show(ui::MsgKind::Error, NaoHaProdutos);
        throw SilentAbort();
    }
}

// Builds one UPDATE whose subselect picks the lots, walking from company to order, item, item lot
// and entry lot. porItem changes only the end of that subselect and the parameters bound for it;
// the SET part and the joins are the same for both callers.
void marcaLotes(TF_CertificadoInspecao& form, const QString& programa, const QString& programaUpdate,
                bool porItem)
{
    db::Query q;
    db::SqlText& sql = q.sql();
    sql.add(QStringLiteral("UPDATE ") + comentario(programaUpdate) + QStringLiteral("ZORLA_PCP.LOTE_ENTRADA"));
    sql.add(QStringLiteral("   SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO,"));
    sql.add(QStringLiteral("       NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO"));
    sql.add(QStringLiteral(" WHERE ID_LOTE_ENTRADA IN (SELECT ") + comentario(programa) +
            QStringLiteral("LE.ID_LOTE_ENTRADA"));
    sql.add(QStringLiteral("              FROM ZORLA_FIS.EMPRESA E,"));
    sql.add(QStringLiteral("                   ZORLA_VEN.PEDIDO P,"));
    sql.add(QStringLiteral("                   ZORLA_VEN.ITEM_PEDIDO IP,"));
    sql.add(QStringLiteral("                   ZORLA_VEN.ITEM_PEDIDO_LOTE IPL,"));
    sql.add(QStringLiteral("                   ZORLA_PCP.LOTE_ENTRADA LE"));
    sql.add(QStringLiteral("             WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"));
    sql.add(QStringLiteral("               AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO"));
    sql.add(QStringLiteral("               AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO"));
    sql.add(QStringLiteral("               AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE"));
    // The comparison is made as text: with a company SIF of 123, a lot recorded as "0123" is not
    // stamped. A null on either side matches nothing, so such a lot is left out too.
    sql.add(QStringLiteral("               AND CAST(E.SIF AS VARCHAR) = LE.CODIGO_SIF"));
    // Each branch ends with the bracket that closes the IN subselect opened above; a condition
    // added after this block would fall outside it and apply to the UPDATE itself.
    if (porItem) {
        sql.add(QStringLiteral("               AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
        sql.add(QStringLiteral("               AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)"));
    } else {
        sql.add(QStringLiteral(
            "               AND IP.SEQUENCIAL_PEDIDO IN (select numero from zorla.clausula_in where chave = 0))"));
    }
    q.paramByName(u"TIPO_DOCUMENTO").setAsString(TipoDocumento(form));
    q.paramByName(u"NUMERO_DOCUMENTO").setAsInteger(form.NumeroDocumento);
    // These two parameters exist in the text only when porItem is true, so binding follows the
    // same condition as the SQL above.
    if (porItem) {
        db::Query& relatorio = form.Q_RelatorioFrig();
        q.paramByName(u"SEQUENCIAL_PEDIDO").setAsInteger(relatorio.field(u"SEQUENCIAL_PEDIDO").asInteger());
        q.paramByName(u"SEQUENCIAL_PRODUTO").setAsInteger(relatorio.field(u"SEQUENCIAL_PRODUTO").asInteger());
    }
    // Matching no lot is not treated as a failure here; the row count goes to the debug log only.
    q.execSQL();
    qCDebug(lcImpressao) << "entry lots stamped:" << q.rowsAffected();
}

}  // namespace

int ComestivelPedidos(const QString& programa)
{
    db::Query q;
    db::SqlText& sql = q.sql();
    sql.add(QStringLiteral("SELECT ") + comentario(programa) + QStringLiteral("DISTINCT COALESCE(PROD.COMESTIVEL, 0) COMESTIVEL "));
    sql.add(QStringLiteral("  FROM ZORLA_MAT.NOTA_SAIDA         NOTA,"));
    sql.add(QStringLiteral("       ZORLA_VEN.ITEM_SAIDA_PRODUTO ITEM,"));
    sql.add(QStringLiteral("       ZORLA_VEN.PRODUTO            PROD"));
    sql.add(QStringLiteral(" WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA"));
    sql.add(QStringLiteral("   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO"));
    sql.add(QStringLiteral("   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM ZORLA.CLAUSULA_IN WHERE CHAVE=0)"));
    // Must come before the field is read: with no row it throws, so the return below always has a
    // first row.
    abreComestivel(q);
    return int(q.field(u"COMESTIVEL").asInteger());
}

bool PedidoComestivel(TF_CertificadoInspecao& form, const QString& programa)
{
    // Taken from the report's current row at the time of the call; moving the report afterwards
    // does not change which order is checked.
    const qint64 pedido = form.Q_RelatorioFrig().field(u"SEQUENCIAL_PEDIDO").asInteger();
    db::Query q;
    db::SqlText& sql = q.sql();
    sql.add(QStringLiteral("SELECT ") + comentario(programa) + QStringLiteral("DISTINCT COALESCE(PROD.COMESTIVEL,0) COMESTIVEL "));
    sql.add(QStringLiteral("  FROM ZORLA_MAT.NOTA_SAIDA NOTA "));
    sql.add(QStringLiteral("     , ZORLA_VEN.ITEM_SAIDA_PRODUTO ITEM "));
    sql.add(QStringLiteral("     , ZORLA_VEN.PRODUTO PROD"));
    sql.add(QStringLiteral(" WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA"));
    sql.add(QStringLiteral("   AND ITEM.SEQUENCIAL_PRODUTO    = PROD.SEQUENCIAL_PRODUTO "));
    sql.add(QStringLiteral("   AND NOTA.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO"));
    q.paramByName(u"SEQUENCIAL_PEDIDO").setAsInteger(pedido);
    abreComestivel(q);
    // Only a flag of exactly 1 counts as edible; 0, a null turned into 0 by COALESCE, or any other
    // number gives false.
    return q.field(u"COMESTIVEL").asFloat() == 1;
}

void MarcaLotesEntrada(TF_CertificadoInspecao& form, const QString& programa, const QString& programaUpdate)
{
    // With no order under key 0 the subselect is empty and no lot is stamped.
    marcaLotes(form, programa, programaUpdate, false);
}

void MarcaLotesEntradaItem(TF_CertificadoInspecao& form, const QString& programa, const QString& programaUpdate)
{
    // Call it while the report still stands on the item just handled: after a move to the next
    // row, that row's order and product would be stamped instead.
    marcaLotes(form, programa, programaUpdate, true);
}

QDateTime DataFaturamento(const QVariant& codigoEmpresa)
{
    // Worked out before the try block so that both the empty result and the catch below can return
    // it.
    const QDateTime hoje = makeDateTime(ui::LibraryApp::instance().now().date());
    try {
        db::Query q;
        // The caller goes on after a failure: the read undoes only itself.
        const db::StatementSavepoints soEla(q.database());
        q.setSql(QStringLiteral(
            "SELECT PKG_NOTA_SAIDA.DATA_FATURAMENTO(:CODIGO_EMPRESA) Data_Faturamento FROM DUAL"));
        q.paramByName(u"CODIGO_EMPRESA").setValue(codigoEmpresa);
        q.open();
        // The emptiness test comes first, so the field is read only when there is a row. A missing
        // row and a null date are treated alike.
        if (q.isEmpty() || q.field(u"Data_Faturamento").isNull())
            return hoje;
        return q.field(u"Data_Faturamento").asDateTime();
    } catch (const std::exception& e) {
        // Without a connection nothing else of the document could be read or marked either: no date of today
        // goes out in the billing date's place.
        if (db::isConnectionLost(e))
            throw;
        // The printed date falls back on today; the document still prints.
        qCDebug(lcImpressao) << "billing date unavailable:" << e.what();
        return hoje;
    }
}

std::optional<RemetenteEmbarcador> RemetenteEmpresa3(const QString& remetente)
{
    // Other senders leave here before any query is run.
    if (remetente != QLatin1String("BELCORA"))
        return std::nullopt;
    db::Query q;
    q.sql().add(QStringLiteral("Select Razao_Social"));
    q.sql().add(QStringLiteral("  from zorla_fis.empresa"));
    q.sql().add(QStringLiteral(" where codigo_empresa = 3"));
    q.open();
    // A missing company row still returns a filled optional, with an empty sender. The caller
    // therefore sees the rule as applied and does not turn to the edits or the report.
    return RemetenteEmbarcador{q.isEmpty() ? QString() : q.field(u"Razao_Social").asString(),
                               QStringLiteral("FRIGORIFICO SARVONA LTDA")};
}

RemetenteEmbarcador RemetenteEmbarcadorDoCabecalho(TF_CertificadoInspecao& form)
{
    db::Query& relatorio = form.Q_RelatorioFrig();
    // Tests the report's own REMETENTE, not the edit, and comes first so that it wins: with
    // "BELCORA" in the report, a name typed in edit_remetente has no effect.
    if (auto empresa3 = RemetenteEmpresa3(layout::Texto(relatorio, u"REMETENTE")))
        return *empresa3;
    // Sender and shipper are settled separately, so one may come from its edit while the other
    // comes from the report.
    return {layout::Cabecalho(form.edit_remetente(), relatorio, u"REMETENTE"),
            layout::Cabecalho(form.edit_embarcador(), relatorio, u"EMBARCADOR")};
}

}  // namespace zorla
