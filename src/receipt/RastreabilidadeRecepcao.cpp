/*
 * Runs the tab of a goods receipt where traced pieces are listed, typed, marked, changed and
 * deleted. prepara() gives the piece query its SQL, its cached updates and its event hooks, and
 * wires the two grids and the buttons, so it has to run before the query is first opened. A typed
 * piece goes from the grid through the beforePost check to the afterPost step, which stores it in
 * a transaction unless a caller already has one open; a deletion gathers the marked pieces and
 * sends them as one batch. The mark is a column of the dataset but not of the table, so a flag set
 * before the post tells the step after it when there is nothing to store. Refusals show a message
 * and throw SilentAbort, which stops the post, insert or deletion under way. After pieces, type or
 * check box change, the controls are worked out again from the order's state and the origin of its
 * pieces.
 */
#include "receipt/RastreabilidadeRecepcao.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/ConexaoPerdida.h"
#include "framework/NumEdit.h"
#include "framework/U_ZORLA.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/PecaRastreadaVerificacao.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"
#include "receipt/U_OrdemRecebimentoDetalheRastreabilidadeAbate.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <optional>

namespace zorla {

namespace rec = recebimento;

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

// Shows the text and returns; the callers here stop the operation themselves by throwing
// SilentAbort afterwards.
void erro(const QString& texto)
{
    app().messages().show(ui::MsgKind::Error, texto);
}

// The columns a piece is inserted with: every column of the table but ID_CONSISTENCIA_ITEM_RECEPCAO.
const char* const kColunasInsert[] = {
    "ID_RECEPCAO_ITEM_RASTREADO", "ID_RECEPCAO_PRODUTO", "SEQUENCIA_ABATE", "BANDA", "DIA", "SEQUENCIAL_PRODUTO",
    "SIF", "DATA_ABATE", "ID_ESPECIE", "SEXO", "ID_IDADE", "VALOR_PH", "ID_RACA", "MATURACAO_SANITARIA",
    "RESULTADO_CLASSIFICACAO", "MOTIVO_DESCLASSIFICACAO", "ORIGEM", "LOTE", "DATA_PRODUCAO", "DATA_VALIDADE", "TIPO",
    "DOCUMENTO", "QUANTIDADE", "PESO"};

// The columns a change writes (ORIGEM is set once, at insert).
const char* const kColunasModify[] = {
    "SIF", "DATA_ABATE", "SEQUENCIA_ABATE", "ID_ESPECIE", "SEXO", "ID_IDADE", "RESULTADO_CLASSIFICACAO",
    "MATURACAO_SANITARIA", "SEQUENCIAL_PRODUTO", "DIA", "BANDA", "ID_RACA", "MOTIVO_DESCLASSIFICACAO", "VALOR_PH",
    "LOTE", "DATA_PRODUCAO", "DATA_VALIDADE", "TIPO", "DOCUMENTO", "QUANTIDADE", "PESO"};

// The slaughter grid's columns, in order: field, caption, width.
struct ColunaPeca {
    // Name of the dataset field. It is also the key by which prepara() and ExibeColunasSeqBanda()
    // find the column again, so a renamed field has to be changed there too.
    const char* campo;
    const char* titulo;
    int largura;
    bool digitada;  // editable only on typed pieces
};
// Read twice: prepara() adds the columns in this order, and cellEditable looks up digitada by
// field name. A false digitada does not close a column, it exempts it from the test on the piece's
// origin: the mark and the disqualification stay open on imported pieces, while ORIGEM is closed
// separately when its column is added.
const ColunaPeca kColunasGrade[] = {
    {"SELECIONA", "", 24, false},
    {"SEQUENCIA_ABATE", "Seq", 50, true},
    {"BANDA", "Banda", 45, true},
    {"DIA", "DIA", 60, true},
    {"CODIGO_PRODUTO", "Produto", 83, true},
    {"DESCRICAO_PRODUTO", "Decrição", 88, true},
    {"SIF", "SIF", 50, true},
    {"DATA_ABATE", "Data Abate", 85, true},
    {"ESPECIE_GADO_DESCRICAO", "Espécie", 90, true},
    {"SEXO", "Sexo", 40, true},
    {"IDADE_DESCRICAO", "Idade", 90, true},
    {"VALOR_PH", "pH", 45, true},
    {"DESCRICAO_RACA", "Raça", 90, true},
    {"MATURACAO_SANITARIA", "Maturação", 70, true},
    {"DESCLASSIFICACAO_DESCRICAO", "Desclassificação Manual", 150, false},
    {"ORIGEM", "Origem", 50, false},
};

// $CEFFFF in the original's blue-green-red order, and the selected row's $6A240A.
const QColor kAmarelo(0xFF, 0xFF, 0xCE);
const QColor kSelecionada(0x0A, 0x24, 0x6A);

// Takes an invalid QVariant and a typed null alike. Blank text is another matter, which
// pesquisaPeca() tests for itself.
bool nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

}  // namespace

// Gives one row for a piece of the receipt. The descriptive tables are left joined, so a piece
// without a species, age or breed is still listed. The constant 0 in seleciona is the starting
// mark. volume_recebido depends on the unit: for KG it is the sum of the received quantities,
// otherwise the number of received items but at least 1, so no items gives 1 and three items give
// 3. DATA_ABATE is cut to the day, and the stale-row condition built in prepara() has to cut it
// the same way.
QString RastreabilidadeRecepcao::SqlRastreabilidadeAbate()
{
    // Each piece's received items are found by the piece's key; the order's condition is written so that no
    // index of the order can take it (+ 0). Statistics taken before the order's items were written (or while
    // their table stood emptied) take the order's items for a row, and the server would otherwise walk every
    // item of the order for each piece.
    return QStringLiteral(
        "SELECT *\n"
        "  FROM (SELECT 0 seleciona,\n"
        "               item.id_recepcao_item_rastreado, item.id_recepcao_produto, item.sequencia_abate, item.banda,\n"
        "               item.dia, item.sequencial_produto, item.sif,\n"
        "               date_trunc('day', item.data_abate)::timestamp(0) data_abate,\n"
        "               item.id_especie, item.sexo, item.id_idade, item.valor_ph, item.id_raca,\n"
        "               item.maturacao_sanitaria, item.resultado_classificacao, item.motivo_desclassificacao,\n"
        "               item.origem, item.lote, item.data_producao, item.data_validade, item.tipo, item.documento,\n"
        "               item.quantidade, item.peso, item.id_consistencia_item_recepcao,\n"
        "               produto.codigo_produto, produto.descricao descricao_produto, produto.peso_liquido,\n"
        "               produto.codigo_unidade_medida unidade,\n"
        "               especie_gado.descricao especie_gado_descricao, especie_gado.sexo especie_gado_sexo,\n"
        "               CASE especie_gado.sexo WHEN 'F' THEN 'FEMEA' ELSE 'MACHO' END sexo_descricao,\n"
        "               idade.codigo_idade, idade.descricao idade_descricao,\n"
        "               raca.codigo_raca, raca.descricao descricao_raca,\n"
        "               motivo.descricao desclassificacao_descricao,\n"
        "               count(*) FILTER (WHERE item.origem = 'I') OVER () qtd_importado,\n"
        "               (SELECT sum(irp.peso)\n"
        "                  FROM zorla_ven.item_recepcao_produto irp\n"
        "                 WHERE irp.id_recepcao_item_rastreado = item.id_recepcao_item_rastreado\n"
        "                   AND irp.id_recepcao_produto + 0 = item.id_recepcao_produto) peso_recebido,\n"
        "               CASE WHEN produto.codigo_unidade_medida = 'KG'\n"
        "                    THEN (SELECT sum(irp.quantidade)\n"
        "                            FROM zorla_ven.item_recepcao_produto irp\n"
        "                           WHERE irp.id_recepcao_item_rastreado = item.id_recepcao_item_rastreado)\n"
        "                    ELSE (SELECT CASE count(*) WHEN 0 THEN 1 ELSE count(*) END\n"
        "                            FROM zorla_ven.item_recepcao_produto irp\n"
        "                           WHERE irp.id_recepcao_item_rastreado = item.id_recepcao_item_rastreado\n"
        "                             AND irp.id_recepcao_produto + 0 = item.id_recepcao_produto)\n"
        "               END volume_recebido\n"
        "          FROM zorla_pcp.recepcao_item_rastreado item\n"
        "          JOIN zorla_ven.recepcao_produto recepcao ON recepcao.id_recepcao_produto = item.id_recepcao_produto\n"
        "          LEFT JOIN zorla_ven.produto produto ON produto.sequencial_produto = item.sequencial_produto\n"
        "          LEFT JOIN zorla_pec.especie_gado especie_gado ON especie_gado.id_especie_gado = item.id_especie\n"
        "          LEFT JOIN zorla_pec.idade idade ON idade.id_idade = item.id_idade\n"
        "          LEFT JOIN zorla_pec.raca raca ON raca.id_raca = item.id_raca\n"
        "          LEFT JOIN zorla_pec.motivo_desclassificacao motivo ON motivo.sigla = item.motivo_desclassificacao\n"
        "         WHERE item.id_recepcao_produto = :id_recepcao_produto) pecas\n"
        " ORDER BY sequencia_abate, banda, codigo_produto");
}

RastreabilidadeRecepcao::RastreabilidadeRecepcao(TF_OrdemRecebimentoDetalhe& detalhe) : Detalhe(detalhe)
{
    Q_ImportaItens.setObjectName(QStringLiteral("Q_ImportaItens"));
    // The statement is set once and executed again for each piece by InsereItemRastreado(), whose
    // list of names has to match these parameters. RESULTADO_CLASSIFICACAO is a literal NULL and
    // takes no parameter. Columns not named here, such as LOTE, PESO and QUANTIDADE, get the
    // table's defaults on an imported piece.
    Q_ImportaItens.setSql(QStringLiteral(
        "INSERT INTO ZORLA_PCP.RECEPCAO_ITEM_RASTREADO\n"
        "       (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SIF, DATA_ABATE, SEQUENCIA_ABATE, ID_ESPECIE, SEXO,\n"
        "        ID_IDADE, RESULTADO_CLASSIFICACAO, MATURACAO_SANITARIA, SEQUENCIAL_PRODUTO, DIA, BANDA, ID_RACA,\n"
        "        MOTIVO_DESCLASSIFICACAO, VALOR_PH, ORIGEM)\n"
        "VALUES (:ID_RECEPCAO_ITEM_RASTREADO, :ID_RECEPCAO_PRODUTO, :SIF, :DATA_ABATE, :SEQUENCIA_ABATE, :ID_ESPECIE, :SEXO,\n"
        "        :ID_IDADE, NULL, :MATURACAO_SANITARIA, :SEQUENCIAL_PRODUTO, :DIA, :BANDA, :ID_RACA,\n"
        "        :MOTIVO_DESCLASSIFICACAO, :VALOR_PH, :ORIGEM)"));
}

RastreabilidadeRecepcao::~RastreabilidadeRecepcao()
{
    Q_ImportaItens.close();
}

// To be called once for a form: a second call would connect the clicks again and run each button's
// handler twice.
void RastreabilidadeRecepcao::prepara()
{
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    q.setSql(SqlRastreabilidadeAbate());
    // With cached updates, a post or a remove changes the local rows until applyUpdates() sends it
    // through the three statements built below. commitUpdates() then settles the pending changes
    // and cancelUpdates() takes them back, so both have to follow the outcome of the database
    // transaction.
    q.setCachedUpdates(true);
    q.setUpdateObject(&Detalhe.Upd_RastreabilidadeAbate);
    QStringList colunas, novos, atribuicoes;
    // The two lists grow in step, so that a column and its parameter share a position: SIF in one,
    // :SIF in the other.
    for (const char* c : kColunasInsert) {
        colunas << QString::fromLatin1(c);
        novos << QLatin1Char(':') + QString::fromLatin1(c);
    }
    // The classification is filled by other parts of the ERP: written only when the screen changed it (it never
    // does), so that a piece read before the ERP classified it keeps the classification.
    for (const char* c : kColunasModify)
        atribuicoes << (qstrcmp(c, "RESULTADO_CLASSIFICACAO") == 0
                            ? QStringLiteral("%1 = CASE WHEN :%1 IS DISTINCT FROM :OLD_%1 THEN :%1 ELSE %1 END")
                            : QStringLiteral("%1 = :%1"))
                               .arg(QString::fromLatin1(c));
    const QString separador = QStringLiteral(",\n       ");
    // The piece as the grid read it: another user's change or delete since is refused, not overwritten. A
    // change leaves out the classification the ERP fills (kept above); a delete would take it too.
    QStringList todos, alterados;
    for (const char* c : kColunasInsert) {
        todos << QString::fromLatin1(c);
        if (qstrcmp(c, "RESULTADO_CLASSIFICACAO") != 0)
            alterados << QString::fromLatin1(c);
    }
    // The grid reads this date cut to the day, so the comparison cuts the stored one too. A piece
    // stored with the time 14:30 is read as 00:00; compared uncut, it would look changed by
    // another user although nobody touched it.
    const QHash<QString, QString> lidasComo{
        {QStringLiteral("DATA_ABATE"), QStringLiteral("date_trunc('day', data_abate)::timestamp(0)")}};
    const QString separaCondicao = QStringLiteral("\n   AND ");
    db::UpdateSql& atualiza = Detalhe.Upd_RastreabilidadeAbate;
    atualiza.insertSql.setText(QStringLiteral("INSERT INTO ZORLA_PCP.RECEPCAO_ITEM_RASTREADO\n       (")
                               + colunas.join(separador) + QStringLiteral(")\nVALUES (") + novos.join(separador)
                               + QLatin1Char(')'));
    // The old key finds the piece and the as-read condition narrows it to an unchanged one. A
    // stale piece therefore matches no row, which is what the two texts set below are for.
    atualiza.modifySql.setText(QStringLiteral("UPDATE ZORLA_PCP.RECEPCAO_ITEM_RASTREADO\n   SET ")
                               + atribuicoes.join(separador)
                               + QStringLiteral("\n WHERE ID_RECEPCAO_ITEM_RASTREADO = :OLD_ID_RECEPCAO_ITEM_RASTREADO")
                               + separaCondicao + db::UpdateSql::sameAsRead(alterados, lidasComo));
    atualiza.deleteSql.setText(QStringLiteral("DELETE FROM ZORLA_PCP.RECEPCAO_ITEM_RASTREADO\n"
                                              " WHERE ID_RECEPCAO_ITEM_RASTREADO = :OLD_ID_RECEPCAO_ITEM_RASTREADO")
                               + separaCondicao + db::UpdateSql::sameAsRead(todos, lidasComo));
    atualiza.setRowGoneText(
        QStringLiteral("A Peça Rastreada %1 foi excluída por outro usuário. Operação cancelada."),
        QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO"));
    // This query looks for the key alone, without the as-read condition. It still finds a piece
    // that was changed but exists, which tells that case from a deleted piece and picks the right
    // message.
    atualiza.refuseStaleRow(QStringLiteral("SELECT 1 FROM ZORLA_PCP.RECEPCAO_ITEM_RASTREADO\n"
                                           " WHERE ID_RECEPCAO_ITEM_RASTREADO = :OLD_ID_RECEPCAO_ITEM_RASTREADO"),
                            QStringLiteral("A Peça Rastreada %1 foi alterada por outro usuário. Operação cancelada."));

    // beforeOpen binds the receipt's id, so the hooks must be in place before the first open.
    // beforePost and afterPost work as a pair through soMarcaPostada_.
    q.beforeOpen = [this](db::DataSet&) { Q_RastreabilidadeAbateBeforeOpen(); };
    q.afterOpen = [this](db::DataSet&) { Q_RastreabilidadeAbateAfterOpen(); };
    q.afterInsert = [this](db::DataSet&) { Q_RastreabilidadeAbateAfterInsert(); };
    q.beforePost = [this](db::DataSet&) { Q_RastreabilidadeAbateBeforePost(); };
    q.afterPost = [this](db::DataSet&) { Q_RastreabilidadeAbateAfterPost(); };
    q.afterDelete = [this](db::DataSet&) { Q_RastreabilidadeAbateAfterDelete(); };
    q.afterScroll = [this](db::DataSet&) { Q_RastreabilidadeAbateAfterScroll(); };

    // The slaughter grid: edited in place, rows neither inserted nor deleted there.
    ui::DbGrid* g = Detalhe.ViewRastreabilidade;
    for (const ColunaPeca& c : kColunasGrade) {
        ui::DbColumn& col = g->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        // ORIGEM is closed here for the whole column. The other columns are left open, and
        // cellEditable decides on them row by row.
        col.editable = QLatin1String(c.campo) != QLatin1String("ORIGEM");
    }
    // Finds a column by its field name, so it can be used once the loop above has added them.
    auto coluna = [g](const char* campo) -> ui::DbColumn& { return g->column(g->columnOfField(QString::fromLatin1(campo))); };
    ui::DbColumn& marca = coluna("SELECIONA");
    marca.checkBox = true;
    marca.valueChecked = QStringLiteral("1");
    marca.valueUnchecked = QStringLiteral("0");
    // The mark is posted as it is clicked, without waiting for the user to leave the row. That
    // post runs through the same hooks as a typed change, where soMarca() recognises it and keeps
    // it from being checked or stored.
    marca.immediatePost = true;
    marca.alignment = Qt::AlignCenter;
    const std::pair<const char*, void (RastreabilidadeRecepcao::*)()> botoes[] = {
        {"CODIGO_PRODUTO", &RastreabilidadeRecepcao::ViewRastreabilidadeProdutoClick},
        {"ESPECIE_GADO_DESCRICAO", &RastreabilidadeRecepcao::ViewRastreabilidadeEspecieClick},
        {"IDADE_DESCRICAO", &RastreabilidadeRecepcao::ViewRastreabilidadeIdadeClick},
        {"DESCRICAO_RACA", &RastreabilidadeRecepcao::ViewRastreabilidadeRacaClick},
        {"DESCLASSIFICACAO_DESCRICAO", &RastreabilidadeRecepcao::ViewRastreabilidadeDesclassificacaoClick},
    };
    for (const auto& [campo, handler] : botoes) {
        ui::DbColumn& col = coluna(campo);
        col.editor = ui::DbColumn::Editor::Button;
        // The init-capture copies the member pointer into the lambda, which outlives this loop.
        // Before C++20 a structured binding cannot be captured by its plain name.
        col.onButtonClick = [this, handler = handler] { (this->*handler)(); };
    }
    ui::DbColumn& sexo = coluna("SEXO");
    sexo.editor = ui::DbColumn::Editor::PickList;
    sexo.pickList = QStringList{QStringLiteral("M"), QStringLiteral("F")};
    coluna("DATA_ABATE").editor = ui::DbColumn::Editor::Date;
    g->applyColumns();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Asked for a given cell, which need not be on the current record, so the origin is read from
    // that row with valueAt(). On an imported piece the SIF cell is refused and the mark is
    // allowed; on a typed piece both are allowed.
    g->cellEditable = [this, g](int row, int column) {
        const QString campo = g->column(column).fieldName;
        for (const ColunaPeca& c : kColunasGrade)
            if (campo == QLatin1String(c.campo) && c.digitada) {
                db::DataSet& ds = Detalhe.Q_RastreabilidadeAbate;
                const db::Field* origem = ds.findField(u"ORIGEM");
                // Without an ORIGEM field there is nothing to protect and the cell is open. A row
                // whose origin is empty is not "M", so its typed columns stay closed.
                return !origem || db::variantToText(ds.valueAt(row, origem->index())) == QLatin1String("M");
            }
        return true;
    };
    // The order of the tests sets the priority: ORIGEM is yellow on any row, then the locked cells
    // of imported pieces, and the selection colour comes last. On a selected imported row the SIF
    // cell thus stays yellow with black text, while the mark and the disqualification show the
    // selection. Black is set first so that only the selection branch has to change the text
    // colour.
    g->cellStyle = [this, g](ui::CellStyle& s) {
        const QString campo = g->column(s.column).fieldName;
        db::DataSet& ds = Detalhe.Q_RastreabilidadeAbate;
        const db::Field* origem = ds.findField(u"ORIGEM");
        const bool importada = origem && db::variantToText(ds.valueAt(s.row, origem->index())) == QLatin1String("I");
        s.foreground = Qt::black;
        if (campo == QLatin1String("ORIGEM")) {
            s.background = kAmarelo;
        } else if (importada && campo != QLatin1String("SELECIONA") && campo != QLatin1String("DESCLASSIFICACAO_DESCRICAO")) {
            s.background = kAmarelo;
        } else if (s.selected) {
            s.foreground = Qt::white;
            s.background = kSelecionada;
        }
    };

    // The finished-product grid: only the mark is edited there.
    ui::DbGrid* p = Detalhe.grdRastreabProdutoAcabado;
    ui::DbColumn& marcaP = p->column(p->columnOfField(QStringLiteral("SELECIONA")));
    marcaP.checkBox = true;
    marcaP.valueChecked = QStringLiteral("1");
    marcaP.valueUnchecked = QStringLiteral("0");
    marcaP.immediatePost = true;
    for (int i = 0; i < p->columnCount(); ++i)
        p->column(i).editable = i == p->columnOfField(QStringLiteral("SELECIONA"));
    p->applyColumns();
    // The grid as a whole has to accept editing for the mark to be clickable; the other columns
    // are held closed by their own editable flag, set in the loop above.
    p->setReadOnly(false);

    // The handlers throw SilentAbort and database errors, and an exception must not escape from a
    // slot into Qt's event loop, hence guard(). Passing the form as context ends the connection
    // when the form is destroyed, so that no click reaches a handler after it.
    auto clique = [this](QAbstractButton* botao, void (RastreabilidadeRecepcao::*handler)()) {
        QObject::connect(botao, &QAbstractButton::clicked, &Detalhe, [this, handler] { app().guard([this, handler] { (this->*handler)(); }); });
    };
    clique(Detalhe.Btn_AdicionaRastreabilidade, &RastreabilidadeRecepcao::Btn_AdicionaRastreabilidadeClick);
    clique(Detalhe.Btn_ModificaRasteabilidade, &RastreabilidadeRecepcao::Btn_ModificaRasteabilidadeClick);
    clique(Detalhe.Btn_ExcluirRastreabilidade, &RastreabilidadeRecepcao::Btn_ExcluirRastreabilidadeClick);
    clique(Detalhe.btnSelecionarTodos, &RastreabilidadeRecepcao::b_SelecionarTodosClick);
    clique(Detalhe.btnDesmarcarTodos, &RastreabilidadeRecepcao::b_DesmarcarTodosClick);
    clique(Detalhe.btnInverterSelecao, &RastreabilidadeRecepcao::b_InverterSelecaoClick);
    clique(Detalhe.ChkUtilizaRastreabilidade, &RastreabilidadeRecepcao::ChkUtilizaRastreabilidadeClick);
    clique(Detalhe.DBCkBIdentificaSeqBanda, &RastreabilidadeRecepcao::DBCkBIdentificaSeqBandaClick);
    Detalhe.cmbTipoRastreabilidade->onCloseUp = [this] { cmbTipoRastreabilidadeCloseUp(); };
    Detalhe.cmbTipoRastreabilidade->onExit = [this] { cmbTipoRastreabilidadeExit(); };
    QObject::connect(Detalhe.grdRastreabProdutoAcabado, &QAbstractItemView::doubleClicked, &Detalhe,
            [this] { app().guard([this] { grdRastreabProdutoAcabadoDblClick(); }); });
}

// ---- Settings of the receipt ----

QString RastreabilidadeRecepcao::tipoRastreabilidade()
{
    // Trimmed so that a code padded with blanks still equals "A" (slaughter) or "P" (finished
    // product). Any other text, an empty one included, matches neither and leaves both grids
    // hidden.
    return Detalhe.ordem().field(u"TIPO_RASTREABILIDADE").asString().trimmed();
}

// While the query is open this is the origin of the row the cursor is on, otherwise that of the
// first stored piece. An empty text means there is no piece, and habilitaControles() then allows
// both typing and importing.
QString RastreabilidadeRecepcao::origemPecaAtual()
{
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    if (q.active())
        return q.isEmpty() ? QString() : q.field(u"ORIGEM").asString();
    // The pieces not read (a cancelled sale's tab is never shown): the first as the grid would list them.
    const db::Field& id = Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO");
    // An order without a key can have no pieces, so the database is not asked.
    if (id.isNull())
        return QString();
    db::Query primeira(&Detalhe.ordem().database());
    primeira.setSql(QStringLiteral("SELECT item.origem\n"
                                   "  FROM zorla_pcp.recepcao_item_rastreado item\n"
                                   "  LEFT JOIN zorla_ven.produto produto ON produto.sequencial_produto = item.sequencial_produto\n"
                                   " WHERE item.id_recepcao_produto = :id_recepcao_produto\n"
                                   " ORDER BY item.sequencia_abate, item.banda, produto.codigo_produto\n"
                                   " LIMIT 1"));
    primeira.paramByName(u"id_recepcao_produto").setAsFloat(id.asFloat());
    primeira.open();
    return primeira.isEmpty() ? QString() : primeira.field(u"ORIGEM").asString();
}

// ---- A. The tab ----

void RastreabilidadeRecepcao::ConfiguraTipoRastreabilidade(bool utiliza)
{
    // Called again whenever the check box, the type or the pieces may have changed, so it has to
    // give the same result when nothing did. It goes from what is shown, to what is enabled, to
    // the column captions, and for type "P" on to the order's own fields.
    const QString tipo = tipoRastreabilidade();
    const bool abate = tipo == QLatin1String("A");
    for (QWidget* w :
         {static_cast<QWidget*>(Detalhe.Pnl_UtilizaRastreabilidade), static_cast<QWidget*>(Detalhe.Btn_ImportaExcel),
          static_cast<QWidget*>(Detalhe.Btn_Layout), static_cast<QWidget*>(Detalhe.ViewRastreabilidade)})
        w->setVisible(abate);
    Detalhe.grdRastreabProdutoAcabado->setVisible(tipo == QLatin1String("P"));
    // Done before the early returns below, so that the controls are brought up to date for both
    // types and also on an order that can no longer be changed.
    habilitaControles(utiliza);

    ui::DbColumn& data
        = Detalhe.ViewRastreabilidade->column(Detalhe.ViewRastreabilidade->columnOfField(QStringLiteral("DATA_ABATE")));
    // The caption is put back here because the same column serves both types, and the user may
    // have switched from "P" back to "A". The Seq/Banda columns are not touched on this path;
    // their check box shows or hides them.
    if (tipo != QLatin1String("P")) {
        data.caption = QStringLiteral("Data Abate");
        Detalhe.ViewRastreabilidade->applyColumns();
        return;
    }
    data.caption = QStringLiteral("Data Produção");
    Detalhe.ViewRastreabilidade->applyColumns();
    ExibeColunasSeqBanda(false);
    // A finished-product order has no habilitação and no Seq/Banda identification: set while it may be changed;
    // a released or closed order keeps what it was released or closed with. Written only where they differ: an
    // order that already is so is not put in edit.
    if (!Detalhe.editavel())
        return;
    db::Field& seqBanda = Detalhe.ordem().field(u"UTILIZA_SEQUENCIA_PECA_BANDA");
    // A null in UTILIZA_SEQUENCIA_PECA_BANDA counts as a difference, so that 0 gets written in its
    // place. With both other fields null and a 0 already there, muda is false and the order is
    // left alone; with a null there, it is true.
    const bool muda = !Detalhe.ordem().field(u"ID_DESTINO_ABATE").isNull()
        || !Detalhe.ordem().field(u"PROCEDENCIA").isNull() || seqBanda.isNull() || seqBanda.asFloat() != 0;
    // The state is asked again after this call, so fields are written only if the order really
    // went into edit.
    if (muda && !Detalhe.ordem().editing())
        Detalhe.Lista.DS_MainTable.edit();
    if (muda && Detalhe.ordem().editing()) {
        for (const char16_t* campo : {u"ID_DESTINO_ABATE", u"PROCEDENCIA"})
            if (!Detalhe.ordem().field(campo).isNull())
                Detalhe.ordem().field(campo).clear();
        if (seqBanda.isNull() || seqBanda.asFloat() != 0)
            seqBanda.setAsFloat(0);
    }
}

// The first two conditions are worked out once and combined for each control. On an open order
// that traces its pieces and has a typed one, adding, changing and deleting are on, while
// importing, the type and the Seq/Banda box are off. With no piece at all, adding, importing, the
// type and the box are on, and changing and deleting are off.
void RastreabilidadeRecepcao::habilitaControles(bool utiliza)
{
    // The pieces are typed, changed, deleted and imported only on an order that may still be changed and traces
    // its pieces; typed only while the first piece is not imported and imported only while it is not typed; the
    // type and the Seq/Banda identification change only while the order has no piece.
    const bool ativa = utiliza && Detalhe.editavel();
    const bool pecas = Detalhe.possuiPecasRastreadas();
    const QString origem = origemPecaAtual();
    Detalhe.Pnl_UtilizaRastreabilidade->setEnabled(ativa);
    // Depends on the check box alone: reading again changes nothing, so it stays available on a
    // released or closed order.
    Detalhe.btnRefresh->setEnabled(utiliza);
    Detalhe.ViewRastreabilidade->setReadOnly(!ativa);
    Detalhe.Btn_AdicionaRastreabilidade->setEnabled(ativa && origem != QLatin1String("I"));
    Detalhe.Btn_ModificaRasteabilidade->setEnabled(ativa && pecas);
    Detalhe.Btn_ExcluirRastreabilidade->setEnabled(ativa && pecas);
    Detalhe.Btn_ImportaExcel->setEnabled(ativa && origem != QLatin1String("M"));
    Detalhe.DBEdt_Habilitacao->setEnabled(ativa);
    Detalhe.Btn_Habilitacao->setEnabled(ativa);
    Detalhe.pinta(Detalhe.DBEdt_Habilitacao, ativa);
    Detalhe.cmbTipoRastreabilidade->setEnabled(ativa && !pecas);
    HabilitaSeqBanda(ativa && !pecas);
}

bool RastreabilidadeRecepcao::utiliza()
{
    return Detalhe.ChkUtilizaRastreabilidade->isChecked();
}

void RastreabilidadeRecepcao::ExibeColunasSeqBanda(bool exibe)
{
    ui::DbGrid* g = Detalhe.ViewRastreabilidade;
    for (const char* campo : {"SEQUENCIA_ABATE", "BANDA", "DIA"})
        g->column(g->columnOfField(QString::fromLatin1(campo))).visible = exibe;
    // The product columns take over the room of the three hidden ones: 50 + 45 + 60 = 155 of width
    // goes, and 48 + 148 = 196 is added. The narrow widths repeat the 83 and 88 of kColunasGrade
    // and have to be changed together with them.
    g->column(g->columnOfField(QStringLiteral("CODIGO_PRODUTO"))).width = exibe ? 83 : 131;
    g->column(g->columnOfField(QStringLiteral("DESCRICAO_PRODUTO"))).width = exibe ? 88 : 236;
    g->applyColumns();
}

void RastreabilidadeRecepcao::HabilitaSeqBanda(bool habilita)
{
    // Never on a released or closed order, whose controls stay off.
    Detalhe.DBCkBIdentificaSeqBanda->setEnabled(habilita && Detalhe.editavel());
}

// ---- Routines ----

double RastreabilidadeRecepcao::RetornaUltimoSequenciaRastreabilidade(double idRecepcao)
{
    db::Query q;
    // Despite the method's name the result is the next number, not the last one: with 7 as the
    // highest it is 8, and with no pieces coalesce gives 0 + 1 = 1. The number is not reserved, so
    // a second call before a piece is stored returns the same one.
    q.setSql(QStringLiteral("SELECT coalesce(MAX(SEQUENCIA_ABATE), 0) + 1 SEQUENCIA_ABATE\n"
                            "  FROM ZORLA_PCP.RECEPCAO_ITEM_RASTREADO\n"
                            " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO"));
    q.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(idRecepcao);
    q.open();
    return q.isEmpty() ? 1 : q.field(u"SEQUENCIA_ABATE").asFloat();
}

void RastreabilidadeRecepcao::conferePecasRecebidas(double idRecepcao, const QString& condicao)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT count(*)\n"
                            "  FROM ZORLA_VEN.ITEM_RECEPCAO_PRODUTO I\n"
                            "  JOIN ZORLA_PCP.RECEPCAO_ITEM_RASTREADO R\n"
                            "    ON R.ID_RECEPCAO_ITEM_RASTREADO = I.ID_RECEPCAO_ITEM_RASTREADO\n"
                            " WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
                            "   AND ")
             + condicao);
    q.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(idRecepcao);
    q.open();
    if (q.fieldAt(0).asFloat() == 0)
        return;
    erro(QStringLiteral("Atenção! Há caixas recebidas ligadas a peças rastreadas que seriam excluídas. Não é permitido "
                        "excluir essas peças. Por favor, verifique!"));
    throw SilentAbort();
}

// Removes the receipt's imported pieces and leaves the typed ones. The check comes first, so that
// one piece with a received box keeps the whole import in place. The delete goes straight to the
// table and not through the grid's query, which has to be read again to show it.
void RastreabilidadeRecepcao::ExcluiItensRastreados(double idRecepcao)
{
    conferePecasRecebidas(idRecepcao, QStringLiteral("R.ORIGEM = 'I'"));
    db::Query q;
    q.setSql(QStringLiteral("DELETE FROM ZORLA_PCP.RECEPCAO_ITEM_RASTREADO\n"
                            " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
                            "   AND ORIGEM = 'I'"));
    q.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(idRecepcao);
    q.execSQL();
}

// Answers whether there is at least one imported piece; the count itself is not returned.
bool RastreabilidadeRecepcao::RetornaQtdeItensImportados(double idRecepcao)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT COUNT(RI.ORIGEM) QTD_IMPORTADOS\n"
                            "  FROM ZORLA_PCP.RECEPCAO_ITEM_RASTREADO RI\n"
                            " WHERE RI.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
                            "   AND RI.ORIGEM = 'I'"));
    q.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(idRecepcao);
    q.open();
    return !q.isEmpty() && q.field(u"QTD_IMPORTADOS").asFloat() > 0;
}

void RastreabilidadeRecepcao::InsereItemRastreado(const TItemRastreado& item)
{
    // Every value is bound at each execution: nothing of an earlier piece carries over.
    const std::pair<const char16_t*, const QVariant*> valores[] = {
        {u"ID_RECEPCAO_ITEM_RASTREADO", &item.idRecepcaoItemRastreado},
        {u"ID_RECEPCAO_PRODUTO", &item.idRecepcaoProduto},
        {u"SIF", &item.sif},
        {u"DATA_ABATE", &item.dataAbate},
        {u"SEQUENCIA_ABATE", &item.sequenciaAbate},
        {u"ID_ESPECIE", &item.idEspecie},
        {u"SEXO", &item.sexo},
        {u"ID_IDADE", &item.idIdade},
        {u"MATURACAO_SANITARIA", &item.maturacaoSanitaria},
        {u"SEQUENCIAL_PRODUTO", &item.sequencialProduto},
        {u"DIA", &item.dia},
        {u"BANDA", &item.banda},
        {u"ID_RACA", &item.idRaca},
        {u"MOTIVO_DESCLASSIFICACAO", &item.motivoDesclassificacao},
        {u"VALOR_PH", &item.valorPh},
        {u"ORIGEM", &item.origem},
    };
    // A null of whatever type is bound as an empty QVariant. The pairs point into item, so the
    // values are not copied before they are bound.
    for (const auto& [nome, valor] : valores)
        Q_ImportaItens.paramByName(nome).setValue(nulo(*valor) ? QVariant() : *valor);
    // Read before the insert, because the handler needs to know the state in which the statement
    // was started, not the one a broken connection leaves behind.
    const bool emTransacao = Q_ImportaItens.database().inTransaction();
    try {
        Q_ImportaItens.execSQL();
    } catch (const db::DbError& e) {
        // Outside a transaction the insert is its own commit: its answer lost, the piece may be stored or not.
        if (e.lostConnection() && !emTransacao)
            throw e.lostAt(db::DbError::Loss::CommitUnanswered);
        // Inside a transaction the loss needs no special mark: an uncommitted transaction is
        // rolled back by the server when its connection ends, so the piece is known not to be
        // stored.
        throw;
    }
}

// ---- B. The query's events ----

void RastreabilidadeRecepcao::Q_RastreabilidadeAbateBeforeOpen()
{
    // Bound at each open, so that a reopened query follows the order now on screen. An order with
    // a null id gives an empty grid, since a comparison with null matches no row in SQL.
    Detalhe.Q_RastreabilidadeAbate.paramByName(u"id_recepcao_produto")
        .setValue(Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value());
}

void RastreabilidadeRecepcao::Q_RastreabilidadeAbateAfterOpen()
{
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    // Done after the open because the enabling depends on whether there are pieces and on the
    // origin of the current one, which is now read from the open rows.
    habilitaControles(utiliza());
    for (const char16_t* campo : {u"PESO_RECEBIDO", u"PESO"})
        q.field(campo).displayFormat = QStringLiteral(",0.000");
    for (const char16_t* campo : {u"QUANTIDADE", u"VOLUME_RECEBIDO"})
        q.field(campo).displayFormat = QStringLiteral("###,###,##0");
}

void RastreabilidadeRecepcao::Q_RastreabilidadeAbateAfterInsert()
{
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    // The test is limited to slaughter orders. ConfiguraTipoRastreabilidade() clears
    // ID_DESTINO_ABATE on a finished-product order that can be changed, so asking for it there
    // would refuse its pieces.
    if (Detalhe.ordem().field(u"ID_DESTINO_ABATE").isNull() && tipoRastreabilidade() == QLatin1String("A")) {
        // No blank piece stays behind the refusal.
        q.cancel();
        erro(QStringLiteral("O campo Habilitação é obrigatório. Por favor, verifique!"));
        throw SilentAbort();
    }
    // The key is taken from the sequence when the row is inserted, not when it is stored, so a
    // piece the user gives up leaves a gap in the numbers.
    q.field(u"ID_RECEPCAO_ITEM_RASTREADO").setAsFloat(ProximoSequencial(QStringLiteral("zorla_pcp.SQ_RECEPCAO_ITEM_RASTREADO")));
    q.field(u"ID_RECEPCAO_PRODUTO").setValue(Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value());
    // Today by the server's clock, so a workstation with a wrong date does not affect it. Only the
    // date part is kept, like the dates the grid reads cut to the day.
    q.field(u"DATA_ABATE").setAsDateTime(makeDateTime(DataHoraServidor().date()));
    q.field(u"ORIGEM").setAsString(QStringLiteral("M"));
    const db::Field& sif = Detalhe.ordem().field(u"SIF");
    // A SIF of 0 on the order counts as not filled in, and the piece then starts with null rather
    // than 0.
    if (!sif.isNull() && sif.asFloat() > 0)
        q.field(u"SIF").setAsFloat(sif.asFloat());
    else
        q.field(u"SIF").clear();
    // Rows read from the database get this 0 from the query; a row inserted on the screen has to
    // be given it.
    q.field(u"SELECIONA").setAsInteger(0);
}

namespace {

// Whether the post only changes the mark, which is not stored.
bool soMarca(db::DataSet& q)
{
    // A new piece has to be checked and stored whatever it holds, so only the edit of an existing
    // one can be a change of the mark alone.
    if (q.state() != db::DsState::Edit)
        return false;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Field& f = q.fieldAt(i);
        if (f.name().compare(QLatin1String("SELECIONA"), Qt::CaseInsensitive) == 0)
            continue;
        const QVariant agora = f.value();
        const QVariant antes = f.oldValue();
        // Nulls are compared first, so going from null to an empty text counts as a change. Two
        // values that are not null are compared as text, so a value set again in another type,
        // such as the number 5 for the text 5, is not taken for a change as long as both are
        // written alike.
        if (nulo(agora) != nulo(antes) || (!nulo(agora) && db::variantToText(agora) != db::variantToText(antes)))
            return false;
    }
    // Also reached when no field changed at all: such a post is treated like a change of the mark
    // and stores nothing.
    return true;
}

}  // namespace

void RastreabilidadeRecepcao::Q_RastreabilidadeAbateBeforePost()
{
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    // Decided here, while the old values can still be compared with the new ones, and kept for
    // gravaPecasPostadas(), which runs after the post. It is set again at each post, so a value
    // left by an earlier one does not matter.
    soMarcaPostada_ = soMarca(q);
    if (soMarcaPostada_)
        return;
    const auto valor = [&](const char16_t* campo) { return q.field(campo).value(); };
    rec::PecaRastreada peca;
    peca.sequencialProduto = valor(u"SEQUENCIAL_PRODUTO");
    peca.dataAbate = valor(u"DATA_ABATE");
    peca.idEspecie = valor(u"ID_ESPECIE");
    peca.banda = valor(u"BANDA");
    peca.sequenciaAbate = valor(u"SEQUENCIA_ABATE");
    peca.sexo = q.field(u"SEXO").asString();
    peca.lote = q.field(u"LOTE").asString();
    peca.dataProducao = valor(u"DATA_PRODUCAO");
    peca.dataValidade = valor(u"DATA_VALIDADE");
    peca.sif = q.field(u"SIF").asString();
    peca.peso = valor(u"PESO");
    peca.quantidade = valor(u"QUANTIDADE");
    rec::RecepcaoDaPeca recepcao;
    recepcao.tipoRastreabilidade = tipoRastreabilidade();
    recepcao.seqBanda = Detalhe.ordem().field(u"UTILIZA_SEQUENCIA_PECA_BANDA").asFloat() == 1;
    // Returns the text of a refusal, or nothing when the piece is accepted. The server's time is
    // passed as a function, so that the check can ask for it when it needs it.
    const auto recusa = rec::VerificaPecaRastreada(peca, recepcao, [] { return DataHoraServidor(); });
    if (!recusa)
        return;
    erro(*recusa);
    // Thrown before the post is done, so the piece is not accepted into the dataset and afterPost,
    // which would store it, does not run.
    throw SilentAbort();
}

// Three cases: a change of the mark alone stores nothing; inside a transaction opened by someone
// else the piece is only sent; otherwise this method opens, commits or rolls back its own
// transaction. In the last case the cached change is settled only after the commit, so that a
// failed piece is still pending and can be sent again.
void RastreabilidadeRecepcao::gravaPecasPostadas()
{
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    if (soMarcaPostada_) {
        // The mark is the screen's own: nothing to store.
        soMarcaPostada_ = false;
        // Inside a transaction this is left out: settling the updates now would also settle pieces
        // that were sent but not yet committed, and a rollback could no longer write them again.
        if (!q.database().inTransaction())
            q.commitUpdates();
        return;
    }
    db::Database& base = q.database();
    if (base.inTransaction()) {
        // The poster's transaction: its commit marks the piece applied, its rollback writes it again.
        q.applyUpdates();
        return;
    }
    Detalhe.ExecutaNaOrdem([&] {
        // Held in an optional so that the handler below can end it at a chosen moment with
        // reset(), instead of at the end of the scope.
        std::optional<db::Transaction> transacao(std::in_place, base);
        try {
            q.applyUpdates();
            // Only into an order still open (another user may have released or closed it since).
            Detalhe.confereOrdemAberta();
            transacao->commit();
        } catch (...) {
            // Destroying the uncommitted transaction rolls it back. This comes before the dataset
            // is touched, so that going back to edit does not happen with the failed transaction
            // still open.
            transacao.reset();
            // The piece goes back to edit with what was typed, still to be written; a piece another user
            // deleted can take nothing more, and the grid shows the pieces as stored (ExecutaNaOrdem).
            bool semPeca = false;
            // Throws the current exception again just to sort it by type. Once this inner block
            // has handled it, the outer exception is current again, so the last throw passes the
            // first failure on unchanged.
            try {
                throw;
            } catch (const db::RowGoneError&) {
                semPeca = true;
            } catch (const std::exception& e) {
                // The commit's answer lost: stored or not, unknown; nothing is written again, and the pieces show
                // what the database holds once a connection is back.
                semPeca = db::connectionLossOf(e) == db::DbError::Loss::CommitUnanswered;
            } catch (...) {
            }
            // semPeca covers two cases in which writing again would be wrong: the piece is gone,
            // or the commit may already have stored it. In these the pending change is dropped; in
            // the others the row returns to edit with the typed values.
            if (semPeca)
                q.cancelUpdates();
            else
                q.edit();
            throw;
        }
    });
    // Reached only after a successful commit. Without it the piece would stay pending and the next
    // applyUpdates() would send it a second time.
    q.commitUpdates();
}

void RastreabilidadeRecepcao::Q_RastreabilidadeAbateAfterPost()
{
    gravaPecasPostadas();
    // The first stored piece changes what is allowed: after a typed one, importing and the choice
    // of the type go off. If storing throws, this line is not reached.
    habilitaControles(utiliza());
}

// Also runs for each row removed by the loop in Btn_ExcluirRastreabilidadeClick(), at a time when
// the removal is still cached and not yet sent.
void RastreabilidadeRecepcao::Q_RastreabilidadeAbateAfterDelete()
{
    habilitaControles(utiliza());
}

void RastreabilidadeRecepcao::Q_RastreabilidadeAbateAfterScroll()
{
    // The cells' editability and colours follow each row's origin (cellEditable, cellStyle).
    Detalhe.ViewRastreabilidade->viewport()->update();
}

// ---- C. Adding and changing ----

void RastreabilidadeRecepcao::abreEditorPeca(bool novo)
{
    // Pending changes of the order are stored before the piece editor opens on it. The order then
    // goes back to edit, so the user can carry on where they were.
    if (Detalhe.editando()) {
        Detalhe.Grava();
        Detalhe.ordem().edit();
    }
    auto form = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheRastreabilidadeAbate>(Detalhe, &Detalhe);
    // Also after a failure: copies written are read, the tab follows the pieces.
    const auto depois = qScopeGuard([&] {
        // Two separate guard() calls: an exception leaving a scope guard's destructor would end
        // the program, and a failed reread must not keep the tab from being set up again.
        app().guard([&] {
            // With no copies asked for, the grid's own query already holds the piece and is not
            // read again. Copies are rows it has not seen, so they call for a reread.
            if (form->DBEdt_GerarCopia->Value() <= 0)
                return;
            const auto rele = [this] { Detalhe.reabre(Detalhe.Q_RastreabilidadeAbate); };
            // Once the piece was committed, a lost connection there is told as the piece stored.
            if (form->Gravou)
                ReleAposGravacao(Detalhe.ordem().database(), Detalhe, rele,
                                 [this, id = Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value()] {
                                     Detalhe.ReleOrdem(id);
                                 });
            else
                rele();
        });
        // Destroyed only after the copy count and Gravou have been read from it, and before the
        // tab is configured.
        form.reset();
        app().guard([this] { ConfiguraTipoRastreabilidade(utiliza()); });
    });
    if (novo)
        form->NovoRegistro(Detalhe.Q_RastreabilidadeAbate);
    else
        form->AlteraRegistro(Detalhe.Q_RastreabilidadeAbate);
}

void RastreabilidadeRecepcao::Btn_AdicionaRastreabilidadeClick()
{
    abreEditorPeca(true);
}

void RastreabilidadeRecepcao::Btn_ModificaRasteabilidadeClick()
{
    // Nothing to change in an empty grid (a change of no row would insert one).
    if (!Detalhe.Q_RastreabilidadeAbate.active() || Detalhe.Q_RastreabilidadeAbate.isEmpty())
        return;
    abreEditorPeca(false);
}

void RastreabilidadeRecepcao::grdRastreabProdutoAcabadoDblClick()
{
    // Goes through the button rather than the handler, so that a double click obeys the same
    // enabled state and runs inside the same guard().
    if (Detalhe.Btn_ModificaRasteabilidade->isEnabled())
        Detalhe.Btn_ModificaRasteabilidade->click();
}

// ---- F. The receipt's check boxes ----

void RastreabilidadeRecepcao::ChkUtilizaRastreabilidadeClick()
{
    ConfiguraTipoRastreabilidade(utiliza());
}

void RastreabilidadeRecepcao::cmbTipoRastreabilidadeCloseUp()
{
    ConfiguraTipoRastreabilidade(utiliza());
}

void RastreabilidadeRecepcao::cmbTipoRastreabilidadeExit()
{
    ConfiguraTipoRastreabilidade(utiliza());
}

void RastreabilidadeRecepcao::DBCkBIdentificaSeqBandaClick()
{
    ExibeColunasSeqBanda(Detalhe.DBCkBIdentificaSeqBanda->isChecked());
}

// ---- H. Deleting the marked pieces ----

void RastreabilidadeRecepcao::Btn_ExcluirRastreabilidadeClick()
{
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    if (!q.active() || q.isEmpty())
        return;
    // Key under which the chosen ids are listed in ZORLA.CLAUSULA_IN. The condition passed to
    // conferePecasRecebidas() below repeats it as text, so the two have to be changed together.
    constexpr int chave = 99;
    // Ids left under this key by an earlier run would be taken for pieces chosen now.
    LimpaClausulaIn(chave);
    int escolhidas = 0;
    int importadas = 0;
    {
        // The controls are switched off for the walk and back on at the end of this block, also
        // when a refusal throws, so the grid is live again before the question is asked.
        q.disableControls();
        const auto retoma = qScopeGuard([&q] { q.enableControls(); });
        for (q.first(); !q.eof(); q.next()) {
            if (q.field(u"SELECIONA").asInteger() != 1)
                continue;
            InsereClausulaIn(chave, q.field(u"ID_RECEPCAO_ITEM_RASTREADO").asFloat());
            ++escolhidas;
            if (q.field(u"ORIGEM").asString() == QLatin1String("I"))
                ++importadas;
        }
        // An import goes as a whole. With 10 pieces, marking 9 of which at least one is imported
        // is refused, and marking all 10 passes. Marking 3 typed ones passes as well, because
        // importadas is then 0.
        if (importadas > 0 && escolhidas != q.recordCount()) {
            erro(QStringLiteral("Atenção! Para os registros que foram importados, deve ser marcados todos para exclusão. "
                                "Por Favor Verifique.!"));
            // Cleared here because the throw skips the cleanup at the end of the method.
            LimpaClausulaIn(chave);
            throw SilentAbort();
        }
        if (escolhidas == 0) {
            erro(QStringLiteral("Por favor, selecione ao menos um registro para excluir!"));
            LimpaClausulaIn(chave);
            throw SilentAbort();
        }
    }
    bool removeu = false;
    // Answering No is not an early return: the grid is read again below, which also drops the
    // marks.
    if (app().messages().ask(QStringLiteral("Deseja remover o(s) registro(s) selecionado(s) ?"),
                             ui::Button::Yes | ui::Button::No) == ui::Button::Yes) {
        // The pieces go only from an order still open (another user may have released or closed it since the
        // screen read it), each as the grid shows it: one another user changed or deleted since refuses the
        // deletion, which then deletes nothing, and the grid shows the pieces as stored (ExecutaNaOrdem).
        db::Database& banco = q.database();
        Detalhe.ExecutaNaOrdem([&] {
            // The deletion ends the transaction it finds open (the host's) as its own.
            std::optional<db::Transaction> transacao(std::in_place, banco, db::Transaction::TakeOver);
            try {
                // Asked inside the transaction that deletes, so that the answer and the deletion
                // belong together. It covers the ids gathered before the question, typed pieces as
                // well as imported ones.
                conferePecasRecebidas(Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").asFloat(),
                                      QStringLiteral("R.ID_RECEPCAO_ITEM_RASTREADO IN (SELECT NUMERO FROM ZORLA.CLAUSULA_IN "
                                                     "WHERE CHAVE = 99)"));
                {
                    q.disableControls();
                    const auto retoma = qScopeGuard([&q] { q.enableControls(); });
                    q.first();
                    // Removing a row brings the following one under the cursor, so next() is
                    // called only for a row that stays. With rows 1 and 2 both marked, removing 1
                    // leaves the cursor on 2; a next() there would skip it. The test for an empty
                    // dataset ends the loop when the last row goes.
                    while (!q.isEmpty() && !q.eof()) {
                        if (q.field(u"SELECIONA").asInteger() == 1)
                            q.remove();
                        else
                            q.next();
                    }
                }
                // Up to here the rows were removed only on the screen; now each goes to the
                // database with the condition that it is still as read. One refusal throws and
                // undoes the whole batch.
                q.applyUpdates();
                Detalhe.confereOrdemAberta();
                transacao->commit();
            } catch (...) {
                // The database is rolled back first, then cancelUpdates() brings the removed rows
                // back into the dataset, so that both show the same pieces again.
                transacao.reset();
                try {
                    q.cancelUpdates();
                    LimpaClausulaIn(chave);
                } catch (...) {
                    // The failure that stopped the deletion is the one reported.
                }
                throw;
            }
            // After the commit, so that the removals are not sent again by a later applyUpdates().
            q.commitUpdates();
        });
        // Set once ExecutaNaOrdem() has returned normally; a failed deletion leaves the method by
        // its exception and does not get here.
        removeu = true;
    }
    // The tab is configured last because it depends on the pieces that remain: when the last one
    // is gone, the type and the Seq/Banda box become available again.
    const auto rele = [this, &q] {
        Detalhe.reabre(q);
        LimpaClausulaIn(chave);
        ConfiguraTipoRastreabilidade(utiliza());
    };
    // After the deletion's commit a lost connection is told as the pieces removed.
    if (removeu)
        ReleAposGravacao(q.database(), Detalhe, rele,
                         [this, id = Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value()] { Detalhe.ReleOrdem(id); });
    else
        rele();
}

// ---- Marks ----

void RastreabilidadeRecepcao::MarcaSelecao(int valor, db::DataSet& lista)
{
    // valor is the mark to write, 0 or 1, and 2 inverts the mark of each row. An empty or closed
    // list is left alone, since an edit there would have no row to work on.
    if (!lista.active() || lista.isEmpty())
        return;
    // Remembers the current row so that the cursor returns to it after the walk.
    const db::Bookmark atual = lista.bookmark();
    lista.disableControls();
    const auto retoma = qScopeGuard([&lista] { lista.enableControls(); });
    // On the slaughter grid each post runs the query's hooks. The mark is the only field written,
    // so soMarca() answers true and no piece is checked or sent to the database, however long the
    // list.
    for (lista.first(); !lista.eof(); lista.next()) {
        lista.edit();
        db::Field& marca = lista.field(u"SELECIONA");
        // With valor 2 a 1 becomes 0 and anything else becomes 1; with 0 or 1 the old mark does
        // not matter.
        const int nova = valor == 2 ? (marca.asInteger() == 1 ? 0 : 1) : valor;
        marca.setAsInteger(nova);
        lista.post();
    }
    if (lista.bookmarkValid(atual))
        lista.gotoBookmark(atual);
}

// A read-only grid, as on a closed order or one that does not trace its pieces, keeps its marks;
// the two methods below follow the same rule.
void RastreabilidadeRecepcao::b_SelecionarTodosClick()
{
    if (!Detalhe.ViewRastreabilidade->isReadOnly())
        MarcaSelecao(1, Detalhe.Q_RastreabilidadeAbate);
}

void RastreabilidadeRecepcao::b_DesmarcarTodosClick()
{
    if (!Detalhe.ViewRastreabilidade->isReadOnly())
        MarcaSelecao(0, Detalhe.Q_RastreabilidadeAbate);
}

void RastreabilidadeRecepcao::b_InverterSelecaoClick()
{
    if (!Detalhe.ViewRastreabilidade->isReadOnly())
        MarcaSelecao(2, Detalhe.Q_RastreabilidadeAbate);
}

// ---- G. The slaughter grid's searches ----

QString RastreabilidadeRecepcao::SqlPesquisaProdutoRastreado(bool abate)
{
    // The searches share a layout: the text first and the code second, and the callers treat the
    // value chosen as that code. A slaughter order is offered only products classified as CCO, a
    // finished-product order the whole table.
    return QStringLiteral("SELECT descricao_faturamento \"Produto\", codigo_produto \"Código\"\n"
                          "  FROM zorla_ven.produto\n")
        + (abate ? QStringLiteral(" WHERE tipo_classificacao = 'CCO'\n") : QString())
        + QStringLiteral(" ORDER BY descricao_faturamento");
}

QString RastreabilidadeRecepcao::SqlPesquisaEspecie()
{
    // The code offered here is the table's own id, so the caller can store it directly, whereas
    // the age and breed searches return a code that still has to be turned into an id.
    return QStringLiteral("SELECT descricao \"Descrição\", id_especie_gado \"Código\",\n"
                          "       CASE sexo WHEN 'F' THEN 'FEMEA' ELSE 'MACHO' END \"Sexo     \"\n"
                          "  FROM zorla_pec.especie_gado\n"
                          " ORDER BY descricao");
}

QString RastreabilidadeRecepcao::SqlPesquisaIdade()
{
    return QStringLiteral("SELECT descricao \"Descrição\", codigo_idade \"Código\"\n"
                          "  FROM zorla_pec.idade\n"
                          " ORDER BY descricao");
}

QString RastreabilidadeRecepcao::SqlPesquisaRaca()
{
    return QStringLiteral("SELECT descricao \"Descrição\", codigo_raca \"Código\"\n"
                          "  FROM zorla_pec.raca\n"
                          " ORDER BY descricao");
}

QString RastreabilidadeRecepcao::SqlPesquisaDesclassificacao()
{
    // A reason whose ativo is null counts as active and is offered.
    return QStringLiteral("SELECT concat(m.sigla, '-', m.descricao) \"Descrição            \", m.sigla \"Código            \"\n"
                          "  FROM zorla_pec.motivo_desclassificacao m\n"
                          " WHERE coalesce(m.ativo, 1) = 1");
}

// Brings a null and a blank answer down to an empty QVariant, so that the callers need a single
// test for "nothing chosen".
QVariant RastreabilidadeRecepcao::pesquisaPeca(const QString& sql)
{
    const QVariant valor = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch);
    if (nulo(valor) || db::variantToText(valor).trimmed().isEmpty())
        return QVariant();
    return valor;
}

// Puts the current piece in edit unless it already is, and says whether it may now be written. The
// callers ask this after the search, in the second half of an or, so giving up the search leaves
// the piece untouched.
bool RastreabilidadeRecepcao::editaPeca()
{
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    if (!q.editing())
        q.edit();
    return q.editing();
}

void RastreabilidadeRecepcao::ViewRastreabilidadeProdutoClick()
{
    const QVariant codigo = pesquisaPeca(SqlPesquisaProdutoRastreado(tipoRastreabilidade() == QLatin1String("A")));
    if (nulo(codigo) || !editaPeca())
        return;
    // Both product fields come from a single read. If the code is not found, none of the three
    // fields is written, so code, description and key do not get out of step.
    const auto produto = BuscaRegistro(QStringLiteral("ZORLA_VEN.PRODUTO"), QStringLiteral("DESCRICAO, SEQUENCIAL_PRODUTO"),
                                       QStringLiteral("CODIGO_PRODUTO"), QString(), codigo);
    if (!produto)
        return;
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    q.field(u"CODIGO_PRODUTO").setValue(codigo);
    q.field(u"DESCRICAO_PRODUTO").setValue(produto->byName(u"DESCRICAO").value());
    // Of the three fields this is the one stored with the piece; code and description come from a
    // join and are set so that the grid shows the choice at once. Nothing is posted here: the
    // piece is checked and stored when the row is.
    q.field(u"SEQUENCIAL_PRODUTO").setAsString(produto->byName(u"SEQUENCIAL_PRODUTO").value().toString());
}

void RastreabilidadeRecepcao::ViewRastreabilidadeEspecieClick()
{
    const QVariant id = pesquisaPeca(SqlPesquisaEspecie());
    if (nulo(id) || !editaPeca())
        return;
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    q.field(u"ID_ESPECIE").setValue(id);
    const QString tabela = QStringLiteral("ZORLA_PEC.ESPECIE_GADO");
    const QString chave = QStringLiteral("ID_ESPECIE_GADO");
    q.field(u"ESPECIE_GADO_DESCRICAO").setValue(BuscaValor(tabela, QStringLiteral("DESCRICAO"), chave, QString(), id));
    // The sex follows the species chosen and replaces one picked by hand earlier. It is a stored
    // column, unlike the two descriptions set beside it.
    q.field(u"SEXO").setValue(BuscaValor(tabela, QStringLiteral("SEXO"), chave, QString(), id));
    // The same CASE as in the grid's query, so the text shown now is the one a reread will show.
    q.field(u"SEXO_DESCRICAO")
        .setValue(BuscaValor(tabela, QStringLiteral("CASE SEXO WHEN 'F' THEN 'FEMEA' ELSE 'MACHO' END SEXO"), chave, QString(), id));
}

void RastreabilidadeRecepcao::ViewRastreabilidadeIdadeClick()
{
    const QVariant codigo = pesquisaPeca(SqlPesquisaIdade());
    if (nulo(codigo) || !editaPeca())
        return;
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    q.field(u"CODIGO_IDADE").setValue(codigo);
    const QString tabela = QStringLiteral("ZORLA_PEC.IDADE");
    const QString chave = QStringLiteral("CODIGO_IDADE");
    q.field(u"IDADE_DESCRICAO").setValue(BuscaValor(tabela, QStringLiteral("DESCRICAO"), chave, QString(), codigo));
    // The piece stores this id, while the search returned the code; the code and the description
    // are set for display.
    q.field(u"ID_IDADE").setValue(BuscaValor(tabela, QStringLiteral("ID_IDADE"), chave, QString(), codigo));
}

void RastreabilidadeRecepcao::ViewRastreabilidadeRacaClick()
{
    const QVariant codigo = pesquisaPeca(SqlPesquisaRaca());
    if (nulo(codigo) || !editaPeca())
        return;
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    q.field(u"CODIGO_RACA").setValue(codigo);
    const QString tabela = QStringLiteral("ZORLA_PEC.RACA");
    const QString chave = QStringLiteral("CODIGO_RACA");
    q.field(u"DESCRICAO_RACA").setValue(BuscaValor(tabela, QStringLiteral("DESCRICAO"), chave, QString(), codigo));
    // As with the age, the stored id is looked up from the code that was chosen.
    q.field(u"ID_RACA").setValue(BuscaValor(tabela, QStringLiteral("ID_RACA"), chave, QString(), codigo));
}

void RastreabilidadeRecepcao::ViewRastreabilidadeDesclassificacaoClick()
{
    const QVariant sigla = pesquisaPeca(SqlPesquisaDesclassificacao());
    if (nulo(sigla) || !editaPeca())
        return;
    db::Query& q = Detalhe.Q_RastreabilidadeAbate;
    // The reason is stored by its own code, so no id is looked up. Its column stays open on
    // imported pieces too, so this can change a piece whose other data is locked; the change then
    // goes through the same check and storing as a typed one.
    q.field(u"MOTIVO_DESCLASSIFICACAO").setValue(sigla);
    q.field(u"DESCLASSIFICACAO_DESCRICAO")
        .setValue(BuscaValor(QStringLiteral("ZORLA_PEC.MOTIVO_DESCLASSIFICACAO"), QStringLiteral("DESCRICAO"),
                             QStringLiteral("SIGLA"), QString(), sigla));
}

}  // namespace zorla
