/*
 * Turns the stored items of an import into expected receipt boxes, and takes those boxes back
 * again. GeraConsistenciaImportacao chains the generation: movement type, shipping list if needed,
 * then one statement for boxes and links. An undo or a cancel is put together by the caller from
 * the smaller routines, which lock, check and delete separately. The checks report through their
 * return values, so the caller decides whether to go on, and the locks must be taken before the
 * writes they protect. Nothing here commits, so row locks and changes last or vanish with the
 * caller's transaction. The same ColunasImportacao list feeds both the database row and the row on
 * screen.
 */
#include "import/boxes/ConsistenciaImportacao.h"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QScopeGuard>
#include <QStringList>
#include <memory>

namespace zorla {

// The caller stores this value in DadosGeracaoConsistencia::desmontarPallet;
// GravaConsistenciaItens then writes it on pallet boxes and leaves it off the others.
double RetornaDesmontarPallet(double empresa)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT desmontar_pallet_ler_etq_exp\n"
                            "  FROM zorla_pcp.parametros\n"
                            " WHERE codigo_empresa = :codigo_empresa"));
    q.paramByName(u"codigo_empresa").setAsFloat(empresa);
    q.open();
    return q.isEmpty() ? 0 : q.fieldAt(0).asFloat();
}

// One inner join covers both missing cases: no parameters row, or a parameter that is null or
// matches no type, gives an empty result. In a returned row the code cannot be null, since the
// join compared it, but the species can be.
std::optional<TipoMovimentoImportacao> TipoMovimentoImportacaoDaEmpresa(double empresa)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT TM.CODIGO_TIPO_MOVIMENTACAO, TM.ESPECIE_RELACIONADA\n"
                            "  FROM ZORLA_PCP.PARAMETROS P\n"
                            "  JOIN ZORLA_MAT.TIPO_MOVIMENTACAO TM\n"
                            "    ON P.RECEPCAO_IMPORTACAO_PRODUTO = TM.CODIGO_TIPO_MOVIMENTACAO\n"
                            " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.paramByName(u"CODIGO_EMPRESA").setAsFloat(empresa);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return TipoMovimentoImportacao{q.fieldAt(0).value(), q.fieldAt(1).value()};
}

QString TextoSemTipoMovimento()
{
    return QStringLiteral("ATENÇÃO! Deverá ser parametrizado o Tipo de Movimentação para Recepção de Importação de "
                          "Produtos\r\nParâmetros Produção, aba Estoque, sub aba Recepção. Por favor verifique.");
}

// The two dates use clock_timestamp(), which moves on during a transaction, so a transaction
// opened before midnight and reaching this insert after it writes the new day. The values are
// matched to the columns by position; of the 0/1 flags, EXPEDIDO and LIBERADO start at 1.
double InsereRomaneioImportacao(double empresa)
{
    // The key is drawn before the insert so that the same value can be written and returned. A
    // sequence does not roll back, so a failed transaction leaves a gap in the numbers.
    const double romaneio = ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_ROMANEIO"));
    db::Query q;
    // TRUNC(SYSDATE): the day of the server's clock.
    q.setSql(QStringLiteral(
        "INSERT INTO ZORLA_VEN.ROMANEIO\n"
        "  (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, FRETE, KM_FINAL, KM_INICIAL, VALE, EXPEDIDO,\n"
        "   SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE,\n"
        "   LIBERADO, VALOR_FRETE, PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM)\n"
        "VALUES\n"
        "  (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, date_trunc('day', CAST(clock_timestamp() AS timestamp(0))),\n"
        "   date_trunc('day', CAST(clock_timestamp() AS timestamp(0))), 'D', 0, 0, 0, 1,\n"
        "   0, 0, 0, 0, 0, 0,\n"
        "   1, 0, 0, 0, 0, 0)"));
    q.paramByName(u"SEQUENCIAL_ROMANEIO").setAsFloat(romaneio);
    q.paramByName(u"CODIGO_EMPRESA").setAsFloat(empresa);
    q.execSQL();
    return romaneio;
}

// Nothing here looks for boxes from an earlier run: calling it twice would write a second set and
// move the links to it, so the caller must check the import's state first. Example: items 10, 11
// and 12 have ID_PALLET null, 0 and 7, and the sequence gives 501 to 503. Boxes 501 and 502 get
// null pallet columns, box 503 gets pallet 7, the three items are linked, and the result is 3.
qint64 GravaConsistenciaItens(const DadosGeracaoConsistencia& dados, const TipoMovimentoImportacao& tipo)
{
    // ITEM takes the keys in the order of the items (the detail's box query); being named twice, it is
    // computed once, so each item and its box share one key. A pallet box is an item whose ID_PALLET is
    // above 0 (null counts as 0); the other boxes leave the nine pallet columns null.
    db::Query q;
    // PostgreSQL runs the CAIXA insert to its end even though the final UPDATE reads only ITEM.
    // The insert pairs columns and values by position, so a new column needs its value at the same
    // place in the SELECT. The series goes through NUMERIC and then VARCHAR, as in
    // TravaOrdensDoDocumento; the two must stay alike, or the orders locked before a generation
    // would differ from those its boxes match.
    q.setSql(QStringLiteral(
        "WITH ITEM AS MATERIALIZED (\n"
        "  SELECT nextval('zorla_ven.sq_consistencia_item_recepcao') ID_CONSISTENCIA_ITEM_RECEPCAO, I.*,\n"
        "         coalesce(I.ID_PALLET, 0) > 0 PALLET\n"
        "    FROM (SELECT IPI.ID_IMPORTACAO_PRODUTO_ITEM, IPI.NUMERO_CAIXA, IPI.DATA_PRODUCAO, IPI.SEQUENCIAL_PRODUTO,\n"
        "                 IPI.PESO_LIQUIDO, IPI.QUANTIDADE, IPI.TARA_TOTAL, IPI.TARA_INTERNA, IPI.TARA_EXTERNA,\n"
        "                 IPI.DATA_VALIDADE, IPI.BANDA, IPI.SEQUENCIA_ABATE, IPI.DATA_ABATE, IPI.ID_ESPECIE, IPI.SEXO,\n"
        "                 IPI.ID_IDADE, IPI.DIA, IPI.ID_REGISTRO_ABATE, IPI.CNPJ_FORNECEDOR, IPI.ID_PALLET,\n"
        "                 IPI.TARA_PALLET, IPI.TARA_RACK, IPI.TARA_STRECH, IPI.TARA_CANTONEIRA, IPI.CODIGO_SIF\n"
        "            FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA\n"
        "            JOIN ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI\n"
        "              ON IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
        "           WHERE IPA.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO\n"
        "           ORDER BY IPI.ID_IMPORTACAO_PRODUTO_ITEM) I),\n"
        "CAIXA AS (\n"
        "  INSERT INTO ZORLA_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
        "    (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_ORIGEM, CODIGO_EMPRESA_DESTINO, SEQUENCIAL_ROMANEIO,\n"
        "     NUMERO_CAIXA, DATA_PRODUCAO, DATA_IMPRESSA, SEQUENCIAL_PRODUTO, PESO, TIPO_MOVIMENTO,\n"
        "     ESPECIE_MOVIMENTO, ESTORNO, SEGUNDA_VIA, REPROCESSAMENTO, REIMPRESSAO, QUANTIDADE, TARA_TOTAL,\n"
        "     TARA_EMBALAGEM, TARA_CAIXA, DATA_VALIDADE, NUMERO_DOCUMENTO, NUMERO_NOTA_SAIDA, SERIE, banda,\n"
        "     sequencia_abate, data_abate, id_especie, sexo, id_idade, dia, id_registro_abate, cnpj_fornecedor,\n"
        "     id_pallet, sequencial_produto_pallet, destino_pallet, desmontar_automatico_pallet, tipo_pallet,\n"
        "     tara_pallet, tara_rack_pallet, tara_strech_pallet, tara_cantoneira_pallet, codigo_sif)\n"
        "  SELECT ITEM.ID_CONSISTENCIA_ITEM_RECEPCAO, CAST(:CODIGO_EMPRESA AS NUMERIC), CAST(:CODIGO_EMPRESA AS NUMERIC),\n"
        "         CAST(:SEQUENCIAL_ROMANEIO AS NUMERIC),\n"
        "         CAST(ITEM.NUMERO_CAIXA AS VARCHAR), ITEM.DATA_PRODUCAO, ITEM.DATA_PRODUCAO, ITEM.SEQUENCIAL_PRODUTO,\n"
        "         ITEM.PESO_LIQUIDO, CAST(:TIPO_MOVIMENTO AS NUMERIC),\n"
        "         CAST(:ESPECIE_MOVIMENTO AS VARCHAR), 0, 0, 0, 0, ITEM.QUANTIDADE, ITEM.TARA_TOTAL,\n"
        "         ITEM.TARA_INTERNA, ITEM.TARA_EXTERNA, ITEM.DATA_VALIDADE, CAST(:NUMERO_DOCUMENTO AS NUMERIC),\n"
        "         CAST(:NUMERO_DOCUMENTO AS NUMERIC), CAST(CAST(:SERIE AS NUMERIC) AS VARCHAR), ITEM.BANDA,\n"
        "         ITEM.SEQUENCIA_ABATE, ITEM.DATA_ABATE, ITEM.ID_ESPECIE, ITEM.SEXO, ITEM.ID_IDADE, ITEM.DIA,\n"
        "         ITEM.ID_REGISTRO_ABATE, CAST(ITEM.CNPJ_FORNECEDOR AS VARCHAR),\n"
        "         CASE WHEN ITEM.PALLET THEN ITEM.ID_PALLET END,\n"
        "         CASE WHEN ITEM.PALLET THEN ITEM.SEQUENCIAL_PRODUTO END,\n"
        "         CASE WHEN ITEM.PALLET THEN 'PRD' END,\n"
        "         CASE WHEN ITEM.PALLET THEN CAST(:DESMONTAR_AUTOMATICO_PALLET AS NUMERIC) END,\n"
        "         CASE WHEN ITEM.PALLET THEN 'N' END,\n"
        "         CASE WHEN ITEM.PALLET THEN ITEM.TARA_PALLET END,\n"
        "         CASE WHEN ITEM.PALLET THEN ITEM.TARA_RACK END,\n"
        "         CASE WHEN ITEM.PALLET THEN ITEM.TARA_STRECH END,\n"
        "         CASE WHEN ITEM.PALLET THEN ITEM.TARA_CANTONEIRA END,\n"
        "         CAST(ITEM.CODIGO_SIF AS VARCHAR)\n"
        "    FROM ITEM)\n"
        "UPDATE ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI\n"
        "   SET ID_CONSISTENCIA_ITEM_RECEPCAO = ITEM.ID_CONSISTENCIA_ITEM_RECEPCAO\n"
        "  FROM ITEM\n"
        " WHERE IPI.ID_IMPORTACAO_PRODUTO_ITEM = ITEM.ID_IMPORTACAO_PRODUTO_ITEM"));
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(dados.idImportacao);
    q.paramByName(u"CODIGO_EMPRESA").setAsFloat(dados.empresa);
    // The shipping list must be filled in by now; GeraConsistenciaImportacao sees to it, and a
    // direct caller has to do the same.
    q.paramByName(u"SEQUENCIAL_ROMANEIO").setAsFloat(db::variantToFloat(dados.romaneio));
    q.paramByName(u"TIPO_MOVIMENTO").setValue(tipo.codigo);
    q.paramByName(u"ESPECIE_MOVIMENTO").setAsString(db::variantToText(tipo.especie));
    q.paramByName(u"NUMERO_DOCUMENTO").setAsFloat(dados.documento);
    q.paramByName(u"SERIE").setAsFloat(dados.serie);
    q.paramByName(u"DESMONTAR_AUTOMATICO_PALLET").setAsFloat(dados.desmontarPallet);
    q.execSQL();
    // This counts the rows of the outer UPDATE, the linked items, which equals the boxes because
    // ITEM holds one row per item. An import without items gives 0 and no error.
    return q.rowsAffected();
}

// The argument is a copy, so a shipping list made here does not reach the caller's structure. The
// caller learns the key from the result and has to record it on the import's row itself.
double GeraConsistenciaImportacao(DadosGeracaoConsistencia dados)
{
    // Looked up first, so that a company without the parameter is refused before a shipping list
    // is inserted.
    const std::optional<TipoMovimentoImportacao> tipo = TipoMovimentoImportacaoDaEmpresa(dados.empresa);
    if (!tipo)
        throw Error(TextoSemTipoMovimento());
    if (!dados.romaneio.isValid() || dados.romaneio.isNull())
        dados.romaneio = InsereRomaneioImportacao(dados.empresa);
    GravaConsistenciaItens(dados, *tipo);
    return db::variantToFloat(dados.romaneio);
}

// At PostgreSQL's default isolation level, a lock that had to wait returns the row as the other
// transaction left it. The status and shipping list returned here are therefore the ones to act
// on, rather than those the screen loaded earlier.
std::optional<ImportacaoTravada> TravaImportacao(double idImportacao)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT STATUS, SEQUENCIAL_ROMANEIO\n"
                            "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO\n"
                            " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO\n"
                            "   FOR UPDATE"));
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(idImportacao);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return ImportacaoTravada{q.field(u"STATUS").asString(), q.field(u"SEQUENCIAL_ROMANEIO").value()};
}

// The fallback also serves ConfereImportacaoLeitura, which passes the word "excluída" for a
// missing row and gets it back unchanged in the message.
QString LegendaStatusImportacao(const QString& status)
{
    if (status == QLatin1String("P"))
        return QStringLiteral("Pendente");
    if (status == QLatin1String("D"))
        return QStringLiteral("Divergente");
    if (status == QLatin1String("I"))
        return QStringLiteral("Importado");
    if (status == QLatin1String("C"))
        return QStringLiteral("Cancelado");
    return status;
}

QString TextoImportacaoAlterada(double idImportacao, const QString& status)
{
    // The key is turned into an integer because QString::number on a double keeps six significant
    // digits: 1234567 would read 1.23457e+06. Passing both texts to one arg() call replaces them
    // in a single pass, so a percent sign in the status is not taken for a marker.
    return QStringLiteral("A Importação %1 foi alterada por outro usuário (situação atual: %2). Operação cancelada.")
        .arg(QString::number(qint64(idImportacao)), LegendaStatusImportacao(status));
}

// Every order that matches is locked, but the message names just the first row returned, and the
// query sets no order among them.
std::optional<QString> RomaneioUtilizadoNaRecepcao(const QVariant& romaneio)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT ID_RECEPCAO_PRODUTO, DATA_RECEPCAO\n"
                            "  FROM ZORLA_VEN.RECEPCAO_PRODUTO\n"
                            " WHERE NUMERO_ROMANEIO = :NUMERO_ROMANEIO\n"
                            "   FOR UPDATE"));
    // A null list is bound as null, and a comparison with null matches no row, so an import
    // without a shipping list gets no refusal.
    if (romaneio.isValid() && !romaneio.isNull())
        q.paramByName(u"NUMERO_ROMANEIO").setAsFloat(db::variantToFloat(romaneio));
    else
        q.paramByName(u"NUMERO_ROMANEIO").clear();
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const QChar aspas = u'"';
    return QStringLiteral("Não será possivel desfazer a importação, pois o romaneio ") + aspas
           + db::variantToText(romaneio) + aspas
           + QStringLiteral(" já está sendo utilizado na recepção de produtos ") + aspas
           + q.field(u"ID_RECEPCAO_PRODUTO").asString() + aspas + QStringLiteral(" - Data ") + aspas
           + q.field(u"DATA_RECEPCAO").asString() + aspas + QStringLiteral(".\r\n Processo Cancelado!");
}

// Two statements are needed because PostgreSQL does not allow FOR UPDATE together with an
// aggregate such as min(). The first takes the locks, the second reads the answer under them.
std::optional<double> TravaOrdensDasCaixas(const QVariant& romaneio)
{
    // Both statements must name their parameter SEQUENCIAL_ROMANEIO, since the binding is shared.
    // The query is held on the heap so that its result can still be read after the lambda returns.
    auto consulta = [&](const QString& sql) {
        auto q = std::make_unique<db::Query>();
        q->setSql(sql);
        if (romaneio.isValid() && !romaneio.isNull())
            q->paramByName(u"SEQUENCIAL_ROMANEIO").setAsFloat(db::variantToFloat(romaneio));
        else
            q->paramByName(u"SEQUENCIAL_ROMANEIO").clear();
        q->open();
        return q;
    };
    // The result is dropped because only the locks matter, and they outlive the query object.
    // EXISTS returns an order once however many boxes match it. Locking in key order keeps two
    // transactions from each holding an order the other waits for.
    consulta(QStringLiteral("SELECT RP.ID_RECEPCAO_PRODUTO\n"
                            "  FROM ZORLA_VEN.RECEPCAO_PRODUTO RP\n"
                            " WHERE EXISTS (SELECT 1 FROM ZORLA_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
                            "                WHERE C.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
                            "                  AND C.NUMERO_DOCUMENTO = RP.NUMERO_NOTA_ENTRADA AND C.SERIE = RP.SERIE)\n"
                            " ORDER BY RP.ID_RECEPCAO_PRODUTO\n"
                            "   FOR UPDATE OF RP"));
    // Read once the orders are held: a closing that ended meanwhile is seen.
    const auto recebida = consulta(QStringLiteral(
        "SELECT min(RP.ID_RECEPCAO_PRODUTO) ID_RECEPCAO_PRODUTO\n"
        "  FROM ZORLA_VEN.CONSISTENCIA_ITEM_RECEPCAO C\n"
        "  JOIN ZORLA_VEN.RECEPCAO_PRODUTO RP ON RP.NUMERO_NOTA_ENTRADA = C.NUMERO_DOCUMENTO AND RP.SERIE = C.SERIE\n"
        " WHERE C.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
        "   AND C.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL"));
    // An aggregate without GROUP BY returns one row even when nothing matches, with null in it, so
    // the null test is what detects that no box was received. If orders 40 and 35 both match
    // received boxes, the result is 35.
    if (recebida->isEmpty() || recebida->field(u"ID_RECEPCAO_PRODUTO").isNull())
        return std::nullopt;
    return recebida->field(u"ID_RECEPCAO_PRODUTO").asFloat();
}

// Serves when the boxes are not written yet and TravaOrdensDasCaixas would have none to start
// from. Finding no order is not an error, and the caller is not told.
void TravaOrdensDoDocumento(double documento, double serie)
{
    db::Query q;
    // The order's series is text, so the number is cast to the same text the boxes store: 1
    // becomes '1'. Sorting by key matches the lock order of TravaOrdensDasCaixas.
    q.setSql(QStringLiteral("SELECT RP.ID_RECEPCAO_PRODUTO\n"
                            "  FROM ZORLA_VEN.RECEPCAO_PRODUTO RP\n"
                            " WHERE RP.NUMERO_NOTA_ENTRADA = CAST(:NUMERO_DOCUMENTO AS NUMERIC)\n"
                            "   AND RP.SERIE = CAST(CAST(:SERIE AS NUMERIC) AS VARCHAR)\n"
                            " ORDER BY RP.ID_RECEPCAO_PRODUTO\n"
                            "   FOR UPDATE OF RP"));
    q.paramByName(u"NUMERO_DOCUMENTO").setAsFloat(documento);
    q.paramByName(u"SERIE").setAsFloat(serie);
    q.open();
}

// The links are cleared by import but the boxes are deleted by shipping list, so romaneio must be
// this import's own list. Whether boxes were already received is not tested here;
// RomaneioUtilizadoNaRecepcao and TravaOrdensDasCaixas answer that beforehand.
void DesfazConsistenciaImportacao(double idImportacao, const QVariant& romaneio)
{
    db::Query q;
    q.setSql(QStringLiteral("UPDATE ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM\n"
                            "   SET ID_CONSISTENCIA_ITEM_RECEPCAO = NULL\n"
                            " WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO IN (SELECT ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
                            "                                           FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
                            "                                          WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO)"));
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(idImportacao);
    q.execSQL();
    // Deleted after the links are cleared, so that no item of the import is left pointing at a box
    // that is gone.
    q.setSql(QStringLiteral("DELETE FROM ZORLA_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
                            " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"));
    // With a null list this delete matches nothing, while the links above are still cleared.
    if (romaneio.isValid() && !romaneio.isNull())
        q.paramByName(u"SEQUENCIAL_ROMANEIO").setAsFloat(db::variantToFloat(romaneio));
    else
        q.paramByName(u"SEQUENCIAL_ROMANEIO").clear();
    q.execSQL();
}

// The statement names the list's row alone; the boxes carrying its key are the business of
// DesfazConsistenciaImportacao. There is no branch for null as in the routines above, so pass the
// key of an existing list.
void ExcluiRomaneio(const QVariant& romaneio)
{
    db::Query q;
    q.setSql(QStringLiteral("DELETE FROM ZORLA_VEN.ROMANEIO\n"
                            " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"));
    q.paramByName(u"SEQUENCIAL_ROMANEIO").setAsFloat(db::variantToFloat(romaneio));
    q.execSQL();
}

// Column names go into the SQL text as they are, so they must be fixed names from the code; the
// values are bound. The list needs at least one column, each named once, because PostgreSQL
// rejects an empty SET or a column assigned twice. ID_IMPORTACAO_PRODUTO cannot be among them,
// since its parameter is the key in the WHERE.
void GravaColunasImportacao(double idImportacao, const ColunasImportacao& colunas)
{
    QStringList atribuicoes;
    // arg() replaces both markers with the name, so STATUS gives "STATUS = :STATUS" and the loop
    // below can find the parameter by the column's name.
    for (const auto& [coluna, valor] : colunas)
        atribuicoes << QStringLiteral("%1 = :%1").arg(coluna);
    db::Query q;
    q.setSql(QStringLiteral("UPDATE ZORLA_VEN.IMPORTACAO_PRODUTO\n   SET %1\n WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO")
                 .arg(atribuicoes.join(QStringLiteral(",\n       "))));
    for (const auto& [coluna, valor] : colunas) {
        db::Param& p = q.paramByName(coluna);
        // The variant's type picks the binding, and whatever is neither QDateTime nor QString goes
        // as a number. A date must therefore arrive as QDateTime: a QDate would fall into the
        // number branch.
        if (!valor.isValid() || valor.isNull())
            p.clear();
        else if (valor.typeId() == QMetaType::QDateTime)
            p.setAsDateTime(valor.toDateTime());
        else if (valor.typeId() == QMetaType::QString)
            p.setAsString(valor.toString());
        else
            p.setAsFloat(db::variantToFloat(valor));
    }
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(idImportacao);
    q.execSQL();
}

// The row must already be the current one in linha, as nothing here searches for it. Pass the same
// list that GravaColunasImportacao wrote, so that screen and database agree.
void MostraColunasImportacao(db::Query& linha, const ColunasImportacao& colunas)
{
    // The hook is taken off because the post below would otherwise run it on values that are
    // already stored.
    const db::DataSet::Hook regras = std::exchange(linha.beforePost, db::DataSet::Hook{});
    // The guard puts the hook back on every way out, including an exception from edit, setValue or
    // post; without it, later saves of the row would skip their rules.
    const auto devolve = qScopeGuard([&] { linha.beforePost = regras; });
    // A pending edit of the row is dropped: the row shows what the database now holds of these columns.
    if (linha.state() == db::DsState::Edit)
        linha.cancel();
    linha.edit();
    // A column the list's query does not select is passed over, so an operation may write more
    // columns than the list shows.
    for (const auto& [coluna, valor] : colunas)
        if (db::Field* f = linha.findField(coluna))
            f->setValue(valor);
    linha.post();
    // Must follow the post: it settles the posted change as already saved, so that the list's own
    // save does not send it again.
    linha.commitUpdates();
}

}  // namespace zorla
