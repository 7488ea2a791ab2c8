/*
 * Builds the text of the statements that list, insert, update, delete and lock receipt orders and
 * read their settings. Nothing here runs a query: each function returns a string with named
 * parameters, and the caller binds them and executes it. The insert, the update and the list of
 * screen fields are generated from one column table, kColunas, so a column added there reaches all
 * three according to its write mode. The derived status is computed in SQL in two places, the list
 * and the locking read, and the two must keep the same rules. The syntax is PostgreSQL's.
 */
#include "receipt/OrdemRecebimentoSql.h"

#include <QRegularExpression>

#include <QStringList>

namespace zorla::recebimento::sql {

// Three nested levels: the innermost reads the orders of one company and period and derives the
// status, the middle one filters on that status and adds documento, the outermost sorts. The
// nesting is needed because a WHERE cannot use an alias computed in its own SELECT. The four
// status flags are independent and add up: abertos = 1 and liberadas = 1 list both kinds, and with
// all four at 0 only the order in id_recepcao_mantida can appear. That order escapes the status
// filter but not the company, period, type and entry mode conditions.
QString listaOrdens()
{
    // The CASE of situacao is read top down. An unclosed order with liberada_recepcao null or 0 is
    // Aberta, with 1 Liberada; a closed one is Encerrada only while data_fim_processo is null,
    // impresso is exactly 0 and the matching NFE note has no closing date. A null impresso fails
    // that test and gives Finalizada. The note is matched by number, series and entity, so an
    // order without a series finds none. The joins to entidade and zorla_pcp.parametros are inner:
    // an order whose company has no row there is not listed, while the LEFT JOINs only leave their
    // columns null.
    return QStringLiteral(
        "SELECT *\n"
        "  FROM (SELECT X.*,\n"
        "               coalesce(X.numero_nota_entrada, X.numero_romaneio) documento\n"
        "          FROM (SELECT RP.id_recepcao_produto, RP.codigo_empresa, RP.id_entidade,\n"
        "                       E.codigo_entidade, E.nome nome_entidade,\n"
        "                       trim(translate(F.cgc, './-', '')) cnpj,\n"
        "                       CASE WHEN F.sif IS NOT NULL AND F.orgao_sanitario IS NULL THEN 'SIF'\n"
        "                            ELSE F.orgao_sanitario END orgao_sanitario,\n"
        "                       F.sif,\n"
        "                       RP.serie, RP.data_recepcao, RP.tipo_recepcao, TOR.descricao descricao_tipo_recepcao,\n"
        "                       RP.codigo_motivo_devolucao_venda, MDV.descricao descricao_motivo_devolucao,\n"
        "                       RP.forma_entrada,\n"
        "                       CASE RP.forma_entrada WHEN 'L' THEN 'Leitor' WHEN 'B' THEN 'Balança'\n"
        "                            WHEN 'P' THEN 'Peso Padrão' ELSE 'Manual' END descricao_forma_entrada,\n"
        "                       RP.sequencial_pedido, PED.numero_pedido, CLP.razao_social descricao_pedido_venda,\n"
        "                       RP.ano_ordem_compra, RP.numero_ordem_compra,\n"
        "                       RP.numero_nota_entrada, RP.sequencial_nota_entrada,\n"
        "                       date_trunc('day', RP.data_encerramento)::date data_encerramento,\n"
        "                       RP.usuario_encerramento,\n"
        "                       RP.data_desfaz_encerramento, RP.usuario_desfaz_encerramento,\n"
        "                       RP.hora_inicio, RP.usuario_inicio,\n"
        "                       RP.sequencial_transportadora, T.razao_social razao_social_transportadora,\n"
        "                       RP.placa_veiculo, RP.numero_romaneio, RP.tipo_documento, RP.observacao, RP.impresso,\n"
        "                       RP.sequencial_pedido_exportacao, RP.sequencial_pedido_export_local,\n"
        "                       RP.sequencial_pedido_venda, RP.id_ordem_venda, RP.id_pesagem,\n"
        "                       RP.id_pecuarista, EP.codigo_entidade codigo_pecuarista, EP.nome nome_pecuarista,\n"
        "                       RP.id_categoria_recepcao_produto, CAT.codigo_categoria, CAT.descricao descricao_categoria,\n"
        "                       RP.id_destino_recepcao_produto, DRP.codigo_destino,\n"
        "                       DRP.descricao descricao_destino_recepcao,\n"
        "                       RP.codigo_almoxarifado, ALM.nome nome_almoxarifado,\n"
        "                       RP.sequencial_nota_saida, NS.nota_saida, NS.serie serie_nota_saida,\n"
        "                       RP.id_destino_abate, DA.descricao procedencia,\n"
        "                       RP.certificado_sanitario, RP.tipo_certificado, RP.chave_acesso_nfe,\n"
        "                       RP.utiliza_recepcao_forma_entrada, RP.utiliza_rastreabilidade_abate,\n"
        "                       RP.utiliza_sequencia_peca_banda,\n"
        "                       RP.liberada_recepcao, RP.data_liberacao_recepcao, RP.usuario_liberacao_recepcao,\n"
        "                       RP.origem,\n"
        "                       CASE RP.origem WHEN 'A' THEN 'Automático' WHEN 'M' THEN 'Manual' END desc_origem,\n"
        "                       RP.tipo_rastreabilidade, RP.paletizar, RP.tipo_pallet, RP.id_modelo_pallet,\n"
        "                       RP.id_importacao_produto, RP.id_layout_arquivo_exp_rec, RP.id_layout_etiqueta_terceiros,\n"
        "                       CASE WHEN RP.data_encerramento IS NULL AND coalesce(RP.liberada_recepcao, 0) = 0\n"
        "                              THEN 'Aberta'\n"
        "                            WHEN RP.data_encerramento IS NULL AND RP.liberada_recepcao = 1\n"
        "                              THEN 'Liberada'\n"
        "                            WHEN RP.data_encerramento IS NOT NULL AND RP.data_fim_processo IS NULL\n"
        "                                 AND RP.impresso = 0 AND NE.data_fechamento IS NULL\n"
        "                              THEN 'Encerrada'\n"
        "                            ELSE 'Finalizada' END situacao,\n"
        "                       coalesce(NE.situacao, CASE WHEN RP.usuario_fim_processo IS NOT NULL THEN 'F' END)\n"
        "                         situacao_nfe,\n"
        "                       coalesce(date_trunc('day', NE.data_fechamento), date_trunc('day', RP.data_fim_processo))\n"
        "                         data_fechamento_nfe,\n"
        "                       coalesce(NE.usuario_fechamento, RP.usuario_fim_processo) usuario_fechamento_nfe,\n"
        "                       CASE RP.tipo_recepcao WHEN 'E' THEN PAR.recepcao_entrada\n"
        "                                             WHEN 'X' THEN PAR.recepcao_transferencia_exp\n"
        "                                             WHEN 'D' THEN PAR.recepcao_devolucao\n"
        "                                             WHEN 'C' THEN PAR.recepcao_compra_produtos\n"
        "                                             WHEN 'N' THEN PAR.recepcao_cancelamento_nfe\n"
        "                                             ELSE PAR.recepcao_entrada END tipo_movimento,\n"
        "                       CASE RP.tipo_recepcao WHEN 'E' THEN 'REC' WHEN 'X' THEN 'REC' WHEN 'D' THEN 'DEV'\n"
        "                                             WHEN 'N' THEN TM.codigo_especie ELSE 'REC' END especie_movimento,\n"
        "                       RP.data_fim_processo\n"
        "                  FROM zorla_ven.recepcao_produto RP\n"
        "                  JOIN zorla_ven.entidade E ON E.id_entidade = RP.id_entidade\n"
        "                  JOIN zorla_pcp.parametros PAR ON PAR.codigo_empresa = RP.codigo_empresa\n"
        "                  LEFT JOIN zorla_mat.tipo_movimentacao TM\n"
        "                         ON TM.codigo_tipo_movimentacao = PAR.recepcao_cancelamento_nfe\n"
        "                  LEFT JOIN (SELECT N.nota_entrada, N.serie, coalesce(N.codigo_fornecedor, N.codigo_cliente) entidade,\n"
        "                                    N.situacao, N.data_fechamento, N.usuario_fechamento\n"
        "                               FROM zorla_mat.nota_entrada N\n"
        "                              WHERE upper(N.especie) = 'NFE'\n"
        "                                AND N.codigo_empresa = :codigo_empresa) NE\n"
        "                         ON NE.nota_entrada = RP.numero_nota_entrada\n"
        "                        AND NE.serie = RP.serie\n"
        "                        AND NE.entidade = RP.id_entidade\n"
        "                  LEFT JOIN zorla_mat.fornecedor F ON F.id_entidade = E.id_entidade\n"
        "                  LEFT JOIN zorla_pec.pecuarista PEC ON PEC.id_pecuarista = RP.id_pecuarista\n"
        "                  LEFT JOIN zorla_ven.entidade EP ON EP.id_entidade = PEC.id_entidade\n"
        "                  LEFT JOIN zorla_ven.motivo_devolucao_venda MDV\n"
        "                         ON MDV.codigo_motivo_devolucao_venda = RP.codigo_motivo_devolucao_venda\n"
        "                  LEFT JOIN zorla_ven.pedido PED ON PED.sequencial_pedido = RP.sequencial_pedido\n"
        "                  LEFT JOIN zorla_fin.cliente CLP ON CLP.codigo_cliente = PED.codigo_cliente\n"
        "                  LEFT JOIN zorla_ven.destino_recepcao_produto DRP\n"
        "                         ON DRP.id_destino_recepcao_produto = RP.id_destino_recepcao_produto\n"
        "                  LEFT JOIN zorla_mat.almoxarifado ALM\n"
        "                         ON ALM.codigo_almoxarifado = RP.codigo_almoxarifado\n"
        "                        AND ALM.codigo_empresa = RP.codigo_empresa\n"
        "                  LEFT JOIN zorla_mat.nota_saida NS ON NS.sequencial_nota_saida = RP.sequencial_nota_saida\n"
        "                  LEFT JOIN zorla_ven.transportadora T\n"
        "                         ON T.sequencial_transportadora = RP.sequencial_transportadora\n"
        "                  LEFT JOIN zorla_pec.destino_abate DA ON DA.id_destino_abate = RP.id_destino_abate\n"
        "                  LEFT JOIN zorla_ven.categoria_recepcao_produto CAT\n"
        "                         ON CAT.id_categoria_recepcao_produto = RP.id_categoria_recepcao_produto\n"
        "                  LEFT JOIN zorla_ven.v_tipo_ordem_recebimento TOR ON TOR.codigo = RP.tipo_recepcao\n"
        "                 WHERE RP.tipo_recepcao IN (SELECT V.codigo FROM zorla_ven.v_tipo_ordem_recebimento V)\n"
        "                   AND RP.forma_entrada IN ('L', 'B', 'P', 'M')\n"
        "                   AND RP.codigo_empresa = :codigo_empresa\n"
        "                   AND RP.data_recepcao BETWEEN :data_inicial AND :data_final) X\n"
        "         WHERE (:abertos = 1 AND X.situacao = 'Aberta')\n"
        "            OR (:encerrados = 1 AND X.situacao = 'Encerrada')\n"
        "            OR (:liberadas = 1 AND X.situacao = 'Liberada')\n"
        "            OR (:finalizados = 1 AND X.situacao = 'Finalizada')\n"
        "            OR X.id_recepcao_produto = :id_recepcao_mantida) Y\n"
        "/* Clausula ORDER BY */\n"
        "ORDER BY data_recepcao DESC, id_recepcao_produto DESC");
}

// The columns the insert writes, with their values. The update from a screen writes those the screen edits:
// not the state that release, closing, their undo and printing own (their operations write it on the locked
// row), the import's layout only when the screen holds one and the import's link only when the screen changed it
// (a screen read before another user linked an import, or before the import's delete unlinked it, leaves the
// link as the database holds it), and the links and numbers that other parts of the ERP keep on the row
// (no control of the screen shows them) only when the screen changed them: a screen read before the ERP set
// one writes back what it read, which would undo the ERP's work.
namespace {
// The mode matters to the update alone; the insert ignores it. Tela becomes a plain assignment,
// SeDefinida a coalesce that keeps the stored value when the screen holds null, SeAlterada a CASE
// comparing the field with its OLD_ value, and Operacao leaves the column out of the SET list.
enum class Escrita { Tela, SeDefinida, SeAlterada, Operacao };
// One column and the SQL expression that fills it. The expression may be a bare parameter or a
// subquery around one, and parameter names must be in capitals, digits and underscores for
// camposDaTela to find them. An entry that names no mode is Tela, so every save from a screen
// overwrites that column.
struct Coluna {
    const char* nome;
    const char* valor;
    Escrita escrita = Escrita::Tela;
    // Must be filled for each SeAlterada entry, since the update builds both the parameter and its
    // OLD_ twin from it. It can differ from the column: sequencial_pedido is looked up from
    // NUMERO_PEDIDO, so the change of the number is what counts.
    const char* campo = nullptr;  // SeAlterada: the field whose change lets the value be written
};
// Each column may appear once, because PostgreSQL refuses an INSERT or a SET that names a column
// twice. The two subqueries turn a code typed by the user into a key: a code that matches no row
// gives null, and one that matched two rows would make the statement fail. The key
// id_recepcao_produto and the start columns are left out on purpose of this table, as the insert
// adds them itself and the update must not change them.
const Coluna kColunas[] = {
    {"codigo_empresa", ":CODIGO_EMPRESA"},
    {"id_entidade", "(SELECT E.id_entidade FROM zorla_ven.entidade E WHERE E.codigo_entidade = :CODIGO_ENTIDADE)"},
    {"serie", ":SERIE"},
    {"data_recepcao", ":DATA_RECEPCAO"},
    {"tipo_recepcao", ":TIPO_RECEPCAO"},
    {"codigo_motivo_devolucao_venda", ":CODIGO_MOTIVO_DEVOLUCAO_VENDA", Escrita::SeAlterada, "CODIGO_MOTIVO_DEVOLUCAO_VENDA"},
    {"forma_entrada", ":FORMA_ENTRADA"},
    {"sequencial_pedido", "(SELECT P.sequencial_pedido FROM zorla_ven.pedido P WHERE P.numero_pedido = :NUMERO_PEDIDO)",
     Escrita::SeAlterada, "NUMERO_PEDIDO"},
    {"ano_ordem_compra", ":ANO_ORDEM_COMPRA"},
    {"numero_ordem_compra", ":NUMERO_ORDEM_COMPRA"},
    {"numero_nota_entrada", ":NUMERO_NOTA_ENTRADA"},
    {"sequencial_nota_entrada", ":SEQUENCIAL_NOTA_ENTRADA", Escrita::SeAlterada, "SEQUENCIAL_NOTA_ENTRADA"},
    {"data_encerramento", ":DATA_ENCERRAMENTO", Escrita::Operacao},
    {"usuario_encerramento", ":USUARIO_ENCERRAMENTO", Escrita::Operacao},
    {"data_desfaz_encerramento", ":DATA_DESFAZ_ENCERRAMENTO", Escrita::Operacao},
    {"usuario_desfaz_encerramento", ":USUARIO_DESFAZ_ENCERRAMENTO", Escrita::Operacao},
    {"sequencial_transportadora", ":SEQUENCIAL_TRANSPORTADORA"},
    {"placa_veiculo", ":PLACA_VEICULO"},
    {"numero_romaneio", ":NUMERO_ROMANEIO", Escrita::SeAlterada, "NUMERO_ROMANEIO"},
    {"tipo_documento", ":TIPO_DOCUMENTO", Escrita::SeAlterada, "TIPO_DOCUMENTO"},
    {"observacao", ":OBSERVACAO"},
    {"impresso", ":IMPRESSO", Escrita::Operacao},
    {"sequencial_pedido_exportacao", ":SEQUENCIAL_PEDIDO_EXPORTACAO", Escrita::SeAlterada, "SEQUENCIAL_PEDIDO_EXPORTACAO"},
    {"sequencial_pedido_export_local", ":SEQUENCIAL_PEDIDO_EXPORT_LOCAL", Escrita::SeAlterada,
     "SEQUENCIAL_PEDIDO_EXPORT_LOCAL"},
    {"sequencial_pedido_venda", ":SEQUENCIAL_PEDIDO_VENDA", Escrita::SeAlterada, "SEQUENCIAL_PEDIDO_VENDA"},
    {"id_ordem_venda", ":ID_ORDEM_VENDA", Escrita::SeAlterada, "ID_ORDEM_VENDA"},
    {"id_pesagem", ":ID_PESAGEM", Escrita::SeAlterada, "ID_PESAGEM"},
    {"id_pecuarista", ":ID_PECUARISTA", Escrita::SeAlterada, "ID_PECUARISTA"},
    {"id_categoria_recepcao_produto", ":ID_CATEGORIA_RECEPCAO_PRODUTO", Escrita::SeAlterada, "ID_CATEGORIA_RECEPCAO_PRODUTO"},
    {"id_destino_recepcao_produto", ":ID_DESTINO_RECEPCAO_PRODUTO", Escrita::SeAlterada, "ID_DESTINO_RECEPCAO_PRODUTO"},
    {"codigo_almoxarifado", ":CODIGO_ALMOXARIFADO"},
    {"sequencial_nota_saida", ":SEQUENCIAL_NOTA_SAIDA"},
    {"id_destino_abate", ":ID_DESTINO_ABATE"},
    {"certificado_sanitario", ":CERTIFICADO_SANITARIO"},
    {"tipo_certificado", ":TIPO_CERTIFICADO"},
    {"chave_acesso_nfe", ":CHAVE_ACESSO_NFE"},
    {"utiliza_recepcao_forma_entrada", ":UTILIZA_RECEPCAO_FORMA_ENTRADA"},
    {"utiliza_rastreabilidade_abate", ":UTILIZA_RASTREABILIDADE_ABATE"},
    {"utiliza_sequencia_peca_banda", ":UTILIZA_SEQUENCIA_PECA_BANDA"},
    {"liberada_recepcao", ":LIBERADA_RECEPCAO", Escrita::Operacao},
    {"data_liberacao_recepcao", ":DATA_LIBERACAO_RECEPCAO", Escrita::Operacao},
    {"usuario_liberacao_recepcao", ":USUARIO_LIBERACAO_RECEPCAO", Escrita::Operacao},
    {"origem", ":ORIGEM"},
    {"tipo_rastreabilidade", ":TIPO_RASTREABILIDADE"},
    {"paletizar", ":PALETIZAR"},
    {"tipo_pallet", ":TIPO_PALLET"},
    {"id_modelo_pallet", ":ID_MODELO_PALLET"},
    {"id_importacao_produto", ":ID_IMPORTACAO_PRODUTO", Escrita::SeAlterada, "ID_IMPORTACAO_PRODUTO"},
    {"id_layout_arquivo_exp_rec", ":ID_LAYOUT_ARQUIVO_EXP_REC", Escrita::SeDefinida},
    {"id_layout_etiqueta_terceiros", ":ID_LAYOUT_ETIQUETA_TERCEIROS", Escrita::SeAlterada, "ID_LAYOUT_ETIQUETA_TERCEIROS"},
};
}  // namespace

// Names and values are collected in two parallel lists and joined with the same separator, so the
// nth value belongs to the nth column. Anything appended to one list needs its partner in the
// other at the same position.
QString insereOrdem()
{
    // The key comes from the caller as a parameter; the statement neither generates it nor returns
    // it.
    QStringList nomes{QStringLiteral("id_recepcao_produto")};
    QStringList valores{QStringLiteral(":ID_RECEPCAO_PRODUTO")};
    // Every mode is written here, the Operacao columns included: a new row has no earlier state to
    // protect, so the values bound by the caller become its initial state.
    for (const Coluna& c : kColunas) {
        nomes << QString::fromLatin1(c.nome);
        valores << QString::fromLatin1(c.valor);
    }
    // Kept outside kColunas so that no later update rewrites who started the order and when.
    nomes << QStringLiteral("hora_inicio") << QStringLiteral("usuario_inicio");
    // The time is the database server's at the moment of execution, not the workstation's nor the
    // start of the transaction. The cast to timestamp(0) drops the time zone and rounds to the
    // whole second: 10:15:30.6 is stored as 10:15:31.
    valores << QStringLiteral("clock_timestamp()::timestamp(0)") << QStringLiteral(":USUARIO_INICIO");
    return QStringLiteral("INSERT /*PRG #000*/ INTO zorla_ven.recepcao_produto\n  (")
        + nomes.join(QStringLiteral(",\n   ")) + QStringLiteral(")\nVALUES\n  (")
        + valores.join(QStringLiteral(",\n   ")) + QStringLiteral(")");
}

// Only the table row with the old key is touched. The caller must bind, besides the current
// fields, an OLD_ parameter with the value first read for the key and for each SeAlterada field.
QString alteraOrdem()
{
    QStringList sets;
    for (const Coluna& c : kColunas) {
        const QString nome = QString::fromLatin1(c.nome);
        // An Operacao column matches none of the three branches and so never enters the SET list.
        // For SeAlterada, IS DISTINCT FROM also compares nulls: null to 5 and 5 to null are
        // changes, null to null is not. Example: the screen read id_pesagem as null, another
        // process stored 7, and the save sends null against an old null; the CASE takes ELSE and
        // the 7 stays. With SeDefinida a null can never clear the column. The three-argument arg()
        // replaces all markers in one pass, so the inserted text is not searched for markers
        // again.
        if (c.escrita == Escrita::Tela)
            sets << nome + QStringLiteral(" = ") + QString::fromLatin1(c.valor);
        else if (c.escrita == Escrita::SeDefinida)
            sets << nome + QStringLiteral(" = coalesce(") + QString::fromLatin1(c.valor) + QStringLiteral(", ") + nome
                    + QLatin1Char(')');
        else if (c.escrita == Escrita::SeAlterada)
            sets << QStringLiteral("%1 = CASE WHEN :%2 IS DISTINCT FROM :OLD_%2 THEN %3 ELSE %1 END")
                        .arg(nome, QString::fromLatin1(c.campo), QString::fromLatin1(c.valor));
    }
    // When the order was deleted meanwhile, the WHERE finds nothing and the statement ends without
    // an error with zero rows affected; only the row count tells the caller.
    return QStringLiteral("UPDATE /*PRG #000*/ zorla_ven.recepcao_produto\n   SET ")
        + sets.join(QStringLiteral(",\n       "))
        + QStringLiteral("\n WHERE id_recepcao_produto = :OLD_ID_RECEPCAO_PRODUTO");
}

// Gives the parameters, not the columns, of the entries written unconditionally: id_entidade
// yields CODIGO_ENTIDADE, because that is the field its subquery reads. Deriving them from
// kColunas keeps this list in step with the update.
QStringList camposDaTela()
{
    // Matches capitals only, so a cast such as ::date in a value would not be taken for a
    // parameter.
    static const QRegularExpression parametro(QStringLiteral(":([A-Z_0-9]+)"));
    QStringList campos;
    for (const Coluna& c : kColunas) {
        // Leaves out SeDefinida and SeAlterada as well as Operacao, though the update does write
        // the first two under their conditions.
        if (c.escrita != Escrita::Tela)
            continue;
        // Goes through all the parameters of the expression, and captured(1) drops the colon. The
        // names come out in the order of the table.
        for (auto m = parametro.globalMatch(QString::fromLatin1(c.valor)); m.hasNext();)
            campos << m.next().captured(1);
    }
    return campos;
}

// The key is the only condition; the order's status plays no part, so whether it may be deleted
// has to be settled before this runs. An order already gone gives zero rows, not an error.
QString excluiOrdem()
{
    return QStringLiteral("DELETE /*PRG #000*/ FROM zorla_ven.recepcao_produto\n"
                          " WHERE id_recepcao_produto = :OLD_ID_RECEPCAO_PRODUTO");
}

// Reads the status and closing date of one order and locks its row until the transaction ends, so
// the caller needs an open transaction for the answer to stay true while it acts on it. A second
// caller for the same order waits here. No row comes back when the order no longer exists.
QString situacaoTravada()
{
    // The same status rules as listaOrdens; change both together, or the list and the operations
    // will disagree. The note is tested with NOT EXISTS instead of a join, which keeps the result
    // at one row however many notes match. FOR UPDATE OF RP locks the order alone: the note's row
    // stays free, so its closing is not held back by this lock.
    return QStringLiteral(
        "SELECT CASE WHEN RP.data_encerramento IS NULL AND coalesce(RP.liberada_recepcao, 0) = 0\n"
        "              THEN 'Aberta'\n"
        "            WHEN RP.data_encerramento IS NULL AND RP.liberada_recepcao = 1\n"
        "              THEN 'Liberada'\n"
        "            WHEN RP.data_encerramento IS NOT NULL AND RP.data_fim_processo IS NULL\n"
        "                 AND RP.impresso = 0\n"
        "                 AND NOT EXISTS (SELECT 1 FROM zorla_mat.nota_entrada N\n"
        "                                  WHERE upper(N.especie) = 'NFE'\n"
        "                                    AND N.codigo_empresa = RP.codigo_empresa\n"
        "                                    AND N.nota_entrada = RP.numero_nota_entrada\n"
        "                                    AND N.serie = RP.serie\n"
        "                                    AND coalesce(N.codigo_fornecedor, N.codigo_cliente) = RP.id_entidade\n"
        "                                    AND N.data_fechamento IS NOT NULL)\n"
        "              THEN 'Encerrada'\n"
        "            ELSE 'Finalizada' END situacao,\n"
        "       RP.data_encerramento\n"
        "  FROM zorla_ven.recepcao_produto RP\n"
        " WHERE RP.id_recepcao_produto = :id_recepcao_produto\n"
        "   FOR UPDATE OF RP");
}

// Offers only the companies for which the database function permissao_empresa answers 1.
QString empresas()
{
    // The pattern '09' pads to two digits and keeps a place for the sign, so company 3 is labelled
    // "( 03) " followed by its name. ORDER BY 2 sorts by this label, and the padding puts 02
    // before 10. A code above 99 does not fit the pattern and would show as ##.
    return QStringLiteral("SELECT codigo_empresa,\n"
                          "       '(' || to_char(codigo_empresa, '09') || ') ' || razao_social razao_social\n"
                          "  FROM zorla_fis.empresa\n"
                          " WHERE zorla.permissao_empresa(codigo_empresa) = 1\n"
                          " ORDER BY 2");
}

// Reads zorla_ven.parametros, which is not the zorla_pcp.parametros that listaOrdens joins for the
// movement types. A company without a row gives an empty result, which the caller must tell apart
// from settings that are null.
QString parametros()
{
    // The columns are named one by one, so a setting that a screen starts to use has to be added
    // here before its field can be found in the result.
    return QStringLiteral(
        "SELECT codigo_empresa, utiliza_almox_padrao_recepcao, almoxarifado_padrao_recepcao,\n"
        "       obrigatorio_ordem_compra, obrig_inf_transp_recepcao, solicita_placa_recepcao,\n"
        "       permit_liberar_or_sem_chave_nf, exige_recepcao_cancelamento, permite_rec_prod_peso_padrao,\n"
        "       ativa_controle_log_etiqueta, palletiza_automatico_recepcao, id_pallet_recepcao_produto,\n"
        "       id_layout_testeira_recepcao, id_layout_tendal_recepcao, utiliza_data_abate_recepcao,\n"
        "       utiliza_data_validade_recepcao, utiliza_numero_lote_recepcao, obriga_data_validade_recepcao,\n"
        "       obriga_numero_lote_recepcao, obriga_sif_compra_produtos, solicita_sif_compra_produtos,\n"
        "       utiliza_leitura_etq_fornecedor, tara_recepcao, arredonda_peso_gancheira,\n"
        "       confirmar_peso_transferencia, valida_doc_rec_transf_produto, utiliza_transf_prod_rastreado,\n"
        "       obrigatorio_documento\n"
        "  FROM zorla_ven.parametros\n"
        " WHERE codigo_empresa = :CODIGO_EMPRESA");
}

// The materials settings live in a table of their own, so a company can have the sales settings
// and still get no row here.
QString parametroMateriais()
{
    return QStringLiteral("SELECT utiliza_normativa_brc, almoxarifado_recep_material\n"
                          "  FROM zorla_mat.parametro_materiais\n"
                          " WHERE codigo_empresa = :CODIGO_EMPRESA");
}

// Fetches the mask of the document number for one company; as with the other settings, no row
// means none is registered.
QString notaEntradaParametro()
{
    return QStringLiteral("SELECT mascara_numero_documento\n"
                          "  FROM zorla_mat.nota_entrada_parametros\n"
                          " WHERE codigo_empresa = :CODIGO_EMPRESA");
}

}  // namespace zorla::recebimento::sql
