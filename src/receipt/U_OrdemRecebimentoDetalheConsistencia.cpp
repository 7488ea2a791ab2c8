/*
 * Feeds the detail's reading-consistency and closing grids and opens, for the row chosen in
 * either, a modal window listing the boxes behind it. The detail owns both grid queries; `prepara`
 * gives them their statements and hooks, and from then on each opening takes its parameters from
 * the order's current row beforehand and sets display formats afterwards. A button click creates a
 * window, opens that window's own query with the order's and the row's keys, and only then shows
 * it. The closing window also needs its parameters query open before it is shown, because that
 * decides which columns appear.
 */
#include "receipt/U_OrdemRecebimentoDetalheConsistencia.h"

#include "platform/Error.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

namespace {

// Shared by the query fields and the grid footers of the consistency window, so a column and its
// sum read alike. The mask asks for three decimals and at least one digit before them.
const QString FormatoPeso = QStringLiteral("###,###,##0.000");
// No decimals: only the display is affected, the field keeps its value.
const QString FormatoQuantidade = QStringLiteral("###,###,##0");

// The display formats of the fields of q that it has, by kind.
void formata(db::Query& q, std::initializer_list<const char*> pesos, std::initializer_list<const char*> quantidades)
{
    // A name the query lacks is skipped, so a column can leave a statement without breaking its
    // opening; a misspelt name is skipped just as silently and its column stays unformatted.
    for (const char* nome : pesos)
        if (db::Field* f = q.findField(QString::fromLatin1(nome)))
            f->displayFormat = FormatoPeso;
    for (const char* nome : quantidades)
        if (db::Field* f = q.findField(QString::fromLatin1(nome)))
            f->displayFormat = FormatoQuantidade;
}

// Keeps "no value" apart from zero. A NULL parameter makes a comparison such as `numero_documento
// = :numero_documento` true for no row, while a 0 would match rows that hold 0. Numbers travel as
// double, which is exact for whole numbers up to 2^53.
void numeroOuNulo(db::Param& p, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        p.clear();
    else
        p.setAsFloat(db::variantToFloat(v));
}

// The widget belongs to `pai`, which deletes it; the caller still has to place it in a layout. The
// binding follows the data source's current row.
ui::DbEdit* leitura(QWidget* pai, const char* nome, db::DataSource* ds, const char* campo)
{
    auto* e = new ui::DbEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDataBinding(ds, QString::fromLatin1(campo));
    e->setReadOnly(true);
    return e;
}

}  // namespace

// ---- The detail's two views ----

QString ConferenciaRecepcao::SqlConsistenciaLeitura()
{
    // The order's items are summed by product before they meet the order, the product and its programmed
    // items: those are looked up once a product, whatever the statistics say of the items (taken before a
    // closing wrote them, the planner would look them up once an item).
    return QStringLiteral(
        "SELECT x.sequencial_produto, x.codigo_produto, x.descricao_faturamento,\n"
        "       sum(x.peso_cons) peso_cons, sum(x.quantidade_cons) quantidade_cons,\n"
        "       sum(x.peso_rec) peso_rec, sum(x.quantidade_rec) quantidade_rec\n"
        "  FROM (SELECT p.sequencial_produto, p.codigo_produto, p.descricao_faturamento,\n"
        "               coalesce(item.peso, 0) peso_cons, coalesce(item.quantidade, 1) quantidade_cons,\n"
        "               0 peso_rec, 0 quantidade_rec\n"
        "          FROM zorla_ven.consistencia_item_recepcao item\n"
        "          JOIN zorla_ven.produto p ON p.sequencial_produto = item.sequencial_produto\n"
        "         WHERE item.numero_documento = :numero_documento\n"
        "           AND item.serie = :serie\n"
        "        UNION ALL\n"
        "        SELECT p.sequencial_produto, p.codigo_produto, p.descricao_faturamento,\n"
        "               0 peso_cons, 0 quantidade_cons,\n"
        "               item.peso_rec, item.quantidade_rec\n"
        "          FROM (SELECT item.id_recepcao_produto, item.sequencial_produto,\n"
        "                       sum(coalesce(item.peso, 0)) peso_rec, sum(coalesce(item.quantidade, 1)) quantidade_rec\n"
        "                  FROM zorla_ven.item_recepcao_produto item\n"
        "                 WHERE item.id_recepcao_produto = :id_recepcao_produto\n"
        "                 GROUP BY item.id_recepcao_produto, item.sequencial_produto) item\n"
        "          JOIN zorla_ven.recepcao_produto rp ON rp.id_recepcao_produto = item.id_recepcao_produto\n"
        "          JOIN zorla_ven.produto p ON p.sequencial_produto = item.sequencial_produto\n"
        "         WHERE coalesce(rp.tipo_recepcao, ' ') <> 'D'\n"
        "           AND EXISTS (SELECT 1 FROM zorla_ven.recepcao_item_programado rip\n"
        "                        WHERE rip.id_recepcao_produto = item.id_recepcao_produto\n"
        "                          AND rip.sequencial_produto = item.sequencial_produto\n"
        "                          AND rip.forma_entrada = 'L')) x\n"
        " GROUP BY x.sequencial_produto, x.codigo_produto, x.descricao_faturamento\n"
        " ORDER BY x.descricao_faturamento");
}

// Builds one row for each product, entry mode, destination, chamber and unit from three sets:
// boxes received, boxes expected by the document, and programmed items. A set leaves NULL where it
// measures nothing; `sum` skips those, and a column NULL in the whole group stays NULL rather than
// 0. Example for a product counted by quantity: 2 expected boxes of 12 and 24 programmed give 24
// from the second set and NULL from the third, so 24 shows, not 48.
QString ConferenciaRecepcao::SqlConferenciaFechamento()
{
    // The third set lists every programmed item, so that a programmed product with no expected box and
    // nothing received still shows. Its sums run over the order's return batches; without bulletin items a
    // product counted by quantity takes the item's own programmed quantity, unless the second set already
    // counts that product, entry mode, destination and chamber from the document's expected boxes: the
    // same goods would then count twice.
    const QString formaEntrada = QStringLiteral(
        "CASE %1.forma_entrada WHEN 'L' THEN 'Leitor' WHEN 'B' THEN 'Balança' WHEN 'P' THEN 'Peso Padrão' END");
    // Takes the aggregate as %1 and works as a subquery on the current `irp` row. Joining the
    // bulletin items instead would repeat the programmed item once for each of them. Without
    // bulletin items a `sum` gives NULL, which lets the `coalesce` below fall back to the
    // programmed quantity, whereas a `count` gives 0.
    const QString boletim = QStringLiteral(
        "(SELECT %1 FROM zorla_ven.boletim_ocorrencia_dev_item bi\n"
        "          JOIN zorla_ven.lote_devolucao ld ON ld.id_boletim_ocorrencia_dev = bi.id_boletim_ocorrencia_dev\n"
        "         WHERE ld.id_recepcao_produto = irp.id_recepcao_produto\n"
        "           AND bi.sequencial_produto = irp.sequencial_produto)");
    // The same pattern for the boxes of the order's return batches; it fills the received weight
    // and quantity of the third set, since the first set reads only `item_recepcao_produto`.
    const QString lote = QStringLiteral(
        "(SELECT %1 FROM zorla_ven.item_lote_devolucao il\n"
        "          JOIN zorla_ven.lote_devolucao ld ON ld.id_lote_devolucao = il.id_lote_devolucao\n"
        "         WHERE ld.id_recepcao_produto = irp.id_recepcao_produto\n"
        "           AND il.sequencial_produto = irp.sequencial_produto)");
    // The sets are matched by position and take their column names from the first, so a column
    // added to one must be added to the others at the same place. Quantity depends on
    // `apuracao_quantidade_expedida`: boxes holding 5 and 3 count 8 when it is '1' and 2
    // otherwise. `peso_item` divides by 1 when the quantity is 0, so a 12.5 box gives 12.5 and not
    // a division error. An item with `id_tabela_pcp` shows 'OP ' and that number as its chamber,
    // which keeps it in a row apart from the expected boxes and lets it keep its programmed
    // quantity.
    return QStringLiteral(
               "SELECT x.id_recepcao_produto, x.sequencial_produto, x.codigo_produto, x.descricao_produto,\n"
               "       x.descricao_forma_entrada, x.id_destino_recepcao_produto, x.descricao_destino, x.codigo_destino,\n"
               "       x.descricao_camara_endereco, sum(x.peso_programado) peso_programado,\n"
               "       sum(x.quantidade_programada) quantidade_programada, sum(x.peso) peso, sum(x.quantidade) quantidade,\n"
               "       sum(x.peso_item) peso_item, x.unidade\n"
               "  FROM (SELECT item.id_recepcao_produto, p.sequencial_produto, p.codigo_produto,\n"
               "               p.descricao descricao_produto, ")
        + formaEntrada.arg(QStringLiteral("item"))
        + QStringLiteral(
               " descricao_forma_entrada,\n"
               "               d.id_destino_recepcao_produto, d.descricao descricao_destino, d.codigo_destino,\n"
               "               c.descricao descricao_camara_endereco,\n"
               "               CAST(NULL AS numeric) peso_programado, CAST(NULL AS numeric) quantidade_programada,\n"
               "               item.peso peso,\n"
               "               CASE WHEN p.apuracao_quantidade_expedida = '1' THEN item.quantidade\n"
               "                    WHEN item.quantidade IS NOT NULL THEN 1 ELSE 0 END quantidade,\n"
               "               item.peso / CASE WHEN item.quantidade = 0 THEN 1 ELSE item.quantidade END peso_item,\n"
               "               p.codigo_unidade_medida unidade\n"
               "          FROM zorla_ven.item_recepcao_produto item\n"
               "          JOIN zorla_ven.destino_recepcao_produto d\n"
               "            ON d.id_destino_recepcao_produto = item.id_destino_recepcao_produto\n"
               "          LEFT JOIN zorla_mat.camara c ON c.id_camara = d.id_camara\n"
               "          JOIN zorla_ven.produto p ON p.sequencial_produto = item.sequencial_produto\n"
               "         WHERE item.id_recepcao_produto = :id_recepcao_produto\n"
               "        UNION ALL\n"
               "        SELECT CAST(:id_recepcao_produto AS numeric), p.sequencial_produto, p.codigo_produto,\n"
               "               p.descricao, ")
        + formaEntrada.arg(QStringLiteral("irp"))
        + QStringLiteral(
               ",\n"
               "               d.id_destino_recepcao_produto, d.descricao, d.codigo_destino, c.descricao,\n"
               "               sum(cir.peso),\n"
               "               CASE WHEN p.apuracao_quantidade_expedida = '1' THEN sum(cir.quantidade)\n"
               "                    ELSE count(cir.quantidade) END,\n"
               "               NULL, NULL, NULL, p.codigo_unidade_medida\n"
               "          FROM zorla_ven.consistencia_item_recepcao cir\n"
               "          JOIN zorla_ven.produto p ON p.sequencial_produto = cir.sequencial_produto\n"
               "          JOIN zorla_ven.recepcao_item_programado irp\n"
               "            ON irp.sequencial_produto = cir.sequencial_produto\n"
               "           AND irp.id_recepcao_produto = :id_recepcao_produto\n"
               "          JOIN zorla_ven.destino_recepcao_produto d\n"
               "            ON d.id_destino_recepcao_produto = irp.id_destino_recepcao_produto\n"
               "          LEFT JOIN zorla_mat.camara c ON c.id_camara = d.id_camara\n"
               "         WHERE cir.numero_documento = :numero_documento\n"
               "           AND cir.serie = :serie\n"
               "         GROUP BY p.sequencial_produto, p.codigo_produto, p.descricao, irp.forma_entrada,\n"
               "                  d.id_destino_recepcao_produto, d.descricao, d.codigo_destino, c.descricao,\n"
               "                  p.apuracao_quantidade_expedida, p.codigo_unidade_medida\n"
               "        UNION ALL\n"
               "        SELECT irp.id_recepcao_produto, p.sequencial_produto, p.codigo_produto, p.descricao, ")
        + formaEntrada.arg(QStringLiteral("irp"))
        + QStringLiteral(
               ",\n"
               "               d.id_destino_recepcao_produto, d.descricao, d.codigo_destino,\n"
               "               CASE WHEN irp.id_tabela_pcp IS NOT NULL THEN concat('OP ', irp.id_tabela_pcp)\n"
               "                    ELSE c.descricao END,\n"
               "               ")
        + boletim.arg(QStringLiteral("sum(bi.peso)"))
        + QStringLiteral(",\n"
                         "               CASE WHEN p.apuracao_quantidade_expedida = '1'\n"
                         "                    THEN coalesce(")
        + boletim.arg(QStringLiteral("sum(bi.quantidade)"))
        + QStringLiteral(",\n"
                         "                             CASE WHEN irp.id_tabela_pcp IS NULL\n"
                         "                                   AND EXISTS (SELECT 1 FROM zorla_ven.consistencia_item_recepcao cir\n"
                         "                                                WHERE cir.numero_documento = :numero_documento\n"
                         "                                                  AND cir.serie = :serie\n"
                         "                                                  AND cir.sequencial_produto = irp.sequencial_produto)\n"
                         "                                  THEN NULL ELSE irp.quantidade_programada END)\n"
                         "                    ELSE ")
        + boletim.arg(QStringLiteral("count(bi.quantidade)"))
        + QStringLiteral(" END,\n               ")
        + lote.arg(QStringLiteral("sum(il.peso)"))
        + QStringLiteral(",\n"
                         "               CASE WHEN p.apuracao_quantidade_expedida = '1' THEN ")
        + lote.arg(QStringLiteral("sum(il.quantidade)"))
        + QStringLiteral("\n                    ELSE ")
        + lote.arg(QStringLiteral("count(il.quantidade)"))
        + QStringLiteral(
               " END,\n"
               "               NULL, p.codigo_unidade_medida\n"
               "          FROM zorla_ven.recepcao_item_programado irp\n"
               "          JOIN zorla_ven.destino_recepcao_produto d\n"
               "            ON d.id_destino_recepcao_produto = irp.id_destino_recepcao_produto\n"
               "          LEFT JOIN zorla_mat.camara c ON c.id_camara = d.id_camara\n"
               "          JOIN zorla_ven.produto p ON p.sequencial_produto = irp.sequencial_produto\n"
               "         WHERE irp.id_recepcao_produto = :id_recepcao_produto) x\n"
               " GROUP BY x.id_recepcao_produto, x.sequencial_produto, x.codigo_produto, x.descricao_produto,\n"
               "          x.descricao_forma_entrada, x.id_destino_recepcao_produto, x.descricao_destino,\n"
               "          x.codigo_destino, x.descricao_camara_endereco, x.unidade\n"
               " ORDER BY x.descricao_produto");
}

// Keeps only the reference. The detail is still being constructed at this point, so its queries
// and buttons are left to `prepara`.
ConferenciaRecepcao::ConferenciaRecepcao(TF_OrdemRecebimentoDetalhe& detalhe) : Detalhe(detalhe) {}

// Has to run after the detail's buttons exist, since it connects to their pointers, and before
// either query is opened, since it gives them their statements. It must run only once: a second
// call would connect the clicks again and each click would run its handler twice.
void ConferenciaRecepcao::prepara()
{
    // Expected and received boxes come as two sets, each with zeros in the other's columns, and
    // are summed into one row a product. A box without quantity counts as 1: three expected boxes
    // of 10 and two received of 10, none with a quantity, show 30 and 3 against 20 and 2. Received
    // goods take part only when the order is not of type 'D' and the product is programmed with
    // entry mode 'L'.
    Detalhe.Q_ConsistenciaLeitura.setSql(SqlConsistenciaLeitura());
    // Parameters are filled inside the opening itself, so code that reopens the query passes
    // nothing and cannot leave the previous order's keys in it.
    Detalhe.Q_ConsistenciaLeitura.beforeOpen = [this](db::DataSet&) { Q_ConsistenciaLeituraBeforeOpen(); };
    Detalhe.Q_ConsistenciaLeitura.afterOpen = [this](db::DataSet&) { Q_ConsistenciaLeituraAfterOpen(); };
    Detalhe.Q_ConferenciaFechamento.setSql(SqlConferenciaFechamento());
    Detalhe.Q_ConferenciaFechamento.beforeOpen = [this](db::DataSet&) { Q_ConferenciaFechamentoBeforeOpen(); };
    Detalhe.Q_ConferenciaFechamento.afterOpen = [this](db::DataSet&) { Q_ConferenciaFechamentoAfterOpen(); };
    // The detail is the connection's context object, so the connection ends when the detail is
    // destroyed. The lambda holds a pointer to this part, which is a member of the detail.
    auto liga = [this](QPushButton* b, void (ConferenciaRecepcao::*acao)()) {
        QObject::connect(b, &QPushButton::clicked, &Detalhe,
                         [this, acao] { ui::LibraryApp::instance().guard([this, acao] { (this->*acao)(); }); });
    };
    liga(Detalhe.btnDetalhesConsistenciaLeitura, &ConferenciaRecepcao::btnDetalhesConsistenciaLeituraClick);
    liga(Detalhe.Btn_DetalheRecepcao, &ConferenciaRecepcao::Btn_DetalheRecepcaoClick);
    // The return panel's button shares the handler of the receipt page's button: both read the
    // selected row from `Q_ConferenciaFechamento`.
    liga(Detalhe.Btn_DetalheRecepcaoDev, &ConferenciaRecepcao::Btn_DetalheRecepcaoClick);
}

namespace {

// The order's id, series and document number into those of q's parameters its statement names.
void parametrosDaOrdem(db::Query& q, db::Query& ordem)
{
    // A parameter the statement does not name is skipped, which lets one routine serve both
    // queries. The name may occur several times in the text; it is set here once.
    if (db::Param* p = q.params().find(u"id_recepcao_produto"))
        numeroOuNulo(*p, ordem.field(u"ID_RECEPCAO_PRODUTO").value());
    // The series is compared as text, unlike the id and the document number, so it does not go
    // through `numeroOuNulo`.
    if (db::Param* p = q.params().find(u"serie"))
        p->setAsString(ordem.field(u"SERIE").asString());
    // An order without a document number sends NULL: the sets of expected boxes come back empty,
    // while those that depend on the order's id still show what was received or programmed.
    if (db::Param* p = q.params().find(u"numero_documento"))
        numeroOuNulo(*p, ordem.field(u"NUMERO_NOTA_ENTRADA").value());
}

}  // namespace

// The keys are read at the moment of opening. A query left open keeps showing the order it was
// opened for, so moving to another order, or changing its document or series, takes a close and a
// new opening.
void ConferenciaRecepcao::Q_ConsistenciaLeituraBeforeOpen()
{
    parametrosDaOrdem(Detalhe.Q_ConsistenciaLeitura, Detalhe.ordem());
}

// Runs at each opening, so the formats are there again whenever the grid's data is read anew.
void ConferenciaRecepcao::Q_ConsistenciaLeituraAfterOpen()
{
    formata(Detalhe.Q_ConsistenciaLeitura, {"PESO_CONS", "PESO_REC"}, {"QUANTIDADE_CONS", "QUANTIDADE_REC"});
}

// Same source of keys as the consistency query. Here the document and series also decide whether a
// programmed quantity counts, through the EXISTS in the third set.
void ConferenciaRecepcao::Q_ConferenciaFechamentoBeforeOpen()
{
    parametrosDaOrdem(Detalhe.Q_ConferenciaFechamento, Detalhe.ordem());
}

// The sums carry the masks, including `PESO_ITEM`, which adds up the weight per unit of the boxes
// in the group.
void ConferenciaRecepcao::Q_ConferenciaFechamentoAfterOpen()
{
    formata(Detalhe.Q_ConferenciaFechamento, {"PESO_PROGRAMADO", "PESO", "PESO_ITEM"},
            {"QUANTIDADE_PROGRAMADA", "QUANTIDADE"});
}

// Shows the boxes of the product under the grid's cursor. The window opens even when there is no
// such product; it is then empty, because a NULL product matches no row.
void ConferenciaRecepcao::btnDetalhesConsistenciaLeituraClick()
{
    auto janela = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheConsistenciaItem>(&Detalhe);
    // `active` is asked first, so that a closed query is never asked for its rows or fields. This
    // happens when the button is pressed before the view was read.
    const QVariant produto = Detalhe.Q_ConsistenciaLeitura.active() && !Detalhe.Q_ConsistenciaLeitura.isEmpty()
        ? Detalhe.Q_ConsistenciaLeitura.field(u"SEQUENCIAL_PRODUTO").value()
        : QVariant();
    db::Query& o = Detalhe.ordem();
    // The rows are read before the window is shown, with the same order id, series and document
    // number the grid's query uses, so both look at the same expected boxes.
    janela->Abre(o.field(u"ID_RECEPCAO_PRODUTO").asFloat(), o.field(u"SERIE").asString(),
                 o.field(u"NUMERO_NOTA_ENTRADA").value(), produto);
    janela->showModal();
}

// The order of the calls matters: `FormShow` decides the visible columns from the parameters
// query, so `AbreParametros` has to come before `showModal`.
void ConferenciaRecepcao::Btn_DetalheRecepcaoClick()
{
    auto janela = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheFechamentoItem>(&Detalhe);
    // The type is trimmed because the window compares it exactly with "C"; a padded "C " would
    // hide the S.I.F column of a purchase.
    janela->AbreParametros(Detalhe.Lista.EmpresaEscolhida(),
                           Detalhe.ordem().field(u"TIPO_RECEPCAO").asString().trimmed());
    db::Query& fechamento = Detalhe.Q_ConferenciaFechamento;
    // One flag guards both keys, so destination and product come either from the same row or both
    // as NULL, which lists nothing.
    const bool linha = fechamento.active() && !fechamento.isEmpty();
    janela->AbreItens(Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").asFloat(),
                      linha ? fechamento.field(u"ID_DESTINO_RECEPCAO_PRODUTO").value() : QVariant(),
                      linha ? fechamento.field(u"SEQUENCIAL_PRODUTO").value() : QVariant());
    janela->showModal();
}

// ---- Consistency window ----

TF_OrdemRecebimentoDetalheConsistenciaItem::TF_OrdemRecebimentoDetalheConsistenciaItem(QWidget* owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoDetalheConsistenciaItem"));
    setWindowTitle(QStringLiteral("Detalhe Ordem de Recebimento Consistência Leitura"));
    resize(720, 480);
    Q_Item_Recepcao.setObjectName(QStringLiteral("Q_Item_Recepcao"));
    // The constructor only sets statement and hook; the query cannot open usefully until `Abre`
    // has set its four parameters.
    Q_Item_Recepcao.setSql(SqlItemRecepcao());
    Q_Item_Recepcao.afterOpen = [this](db::DataSet&) { Q_Item_RecepcaoAfterOpen(); };
    DS_Item_Recepcao.setDataSet(&Q_Item_Recepcao);

    QWidget* area = clientArea();
    auto* corpo = new QVBoxLayout(area);
    auto* cabecalho = new QFormLayout();
    // The statement is limited to one product, so this heading stays the same whichever row the
    // grid is on.
    DBEdt_Produto = leitura(area, "DBEdt_Produto", &DS_Item_Recepcao, "DESCRICAO_PRODUTO");
    cabecalho->addRow(QStringLiteral("Produto :"), DBEdt_Produto);
    corpo->addLayout(cabecalho);
    View_Item = new ui::DbGrid(ui::DbGrid::Kind::Banded, area);
    View_Item->setObjectName(QStringLiteral("View_Item"));
    View_Item->setDataSource(&DS_Item_Recepcao);
    View_Item->setReadOnly(true);
    // `addBand` returns the number that ties a column to its band. The box number stands under an
    // untitled band; the expected and read columns use the same captions, "Peso" and "Volumes",
    // and only the band title tells them apart.
    const int caixa = View_Item->addBand(QString());
    const int esperadas = View_Item->addBand(QStringLiteral("Etiquetas Esperadas"));
    const int leituras = View_Item->addBand(QStringLiteral("Leituras"));
    View_Item->addColumn(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("Número Caixa"), 140).band = caixa;
    View_Item->addColumn(QStringLiteral("PESO_CONSISTENCIA"), QStringLiteral("Peso"), 90).band = esperadas;
    View_Item->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Volumes"), 70).band = esperadas;
    View_Item->addColumn(QStringLiteral("PESO_RECEPCAO"), QStringLiteral("Peso"), 90).band = leituras;
    View_Item->addColumn(QStringLiteral("QUANTIDADE_RECEPCAO"), QStringLiteral("Volumes"), 70).band = leituras;
    // Expected and read totals stand side by side for comparison. The read total covers only boxes
    // that were expected, since the statement starts from the expected ones: a box read without an
    // expected label is not in this list.
    View_Item->setFooter(QStringLiteral("PESO_CONSISTENCIA"), ui::Summary::Sum, FormatoPeso);
    View_Item->setFooter(QStringLiteral("QUANTIDADE"), ui::Summary::Sum, FormatoQuantidade);
    View_Item->setFooter(QStringLiteral("PESO_RECEPCAO"), ui::Summary::Sum, FormatoPeso);
    View_Item->setFooter(QStringLiteral("QUANTIDADE_RECEPCAO"), ui::Summary::Sum, FormatoQuantidade);
    for (int i = 0; i < View_Item->columnCount(); ++i)
        View_Item->column(i).editable = false;
    // Comes after the columns have their bands, footers and editing flags, as `FormShow` of the
    // closing window also calls it once its changes are made.
    View_Item->applyColumns();
    corpo->addWidget(View_Item, 1);
}

// Closes the query while the controls bound to it still exist: as children of the window they are
// destroyed later, by the base class.
TF_OrdemRecebimentoDetalheConsistenciaItem::~TF_OrdemRecebimentoDetalheConsistenciaItem()
{
    Q_Item_Recepcao.close();
}

// One row for each expected box of the document, with its reading beside it when there is one:
// five expected and three read give five rows, two of them with NULL in the read columns.
QString TF_OrdemRecebimentoDetalheConsistenciaItem::SqlItemRecepcao()
{
    // The order's id belongs in the join condition; moved to the WHERE it would drop the boxes not
    // yet read. The join compares box number and order but not the product, so a box received
    // under another product still counts as read here.
    return QStringLiteral(
        "SELECT p.sequencial_produto, p.codigo_produto, p.descricao_faturamento,\n"
        "       concat(p.codigo_produto, ' - ', p.descricao) descricao_produto, cir.numero_caixa,\n"
        "       cir.quantidade, cir.peso peso_consistencia,\n"
        "       irp.quantidade quantidade_recepcao, irp.peso peso_recepcao\n"
        "  FROM zorla_ven.consistencia_item_recepcao cir\n"
        "  JOIN zorla_ven.produto p ON p.sequencial_produto = cir.sequencial_produto\n"
        "  LEFT JOIN zorla_ven.item_recepcao_produto irp\n"
        "         ON irp.numero_caixa = cir.numero_caixa\n"
        "        AND irp.id_recepcao_produto = :id_recepcao_produto\n"
        " WHERE cir.numero_documento = :numero_documento\n"
        "   AND cir.serie = :serie\n"
        "   AND p.sequencial_produto = :sequencial_produto\n"
        " ORDER BY cir.numero_caixa");
}

// Closes before setting the parameters and opens again, so the same window can be pointed at
// another product. A NULL document or product gives an empty list, not an error.
void TF_OrdemRecebimentoDetalheConsistenciaItem::Abre(double idRecepcaoProduto, const QString& serie,
                                                      const QVariant& numeroDocumento, const QVariant& sequencialProduto)
{
    Q_Item_Recepcao.close();
    Q_Item_Recepcao.paramByName(u"id_recepcao_produto").setAsFloat(idRecepcaoProduto);
    Q_Item_Recepcao.paramByName(u"serie").setAsString(serie);
    numeroOuNulo(Q_Item_Recepcao.paramByName(u"numero_documento"), numeroDocumento);
    numeroOuNulo(Q_Item_Recepcao.paramByName(u"sequencial_produto"), sequencialProduto);
    Q_Item_Recepcao.open();
}

void TF_OrdemRecebimentoDetalheConsistenciaItem::Q_Item_RecepcaoAfterOpen()
{
    formata(Q_Item_Recepcao, {"PESO_CONSISTENCIA", "PESO_RECEPCAO"}, {"QUANTIDADE", "QUANTIDADE_RECEPCAO"});
}

// Adds nothing to the base's exit; the query is closed by the destructor.
void TF_OrdemRecebimentoDetalheConsistenciaItem::B_SairClick()
{
    TF_Single_Form5::B_SairClick();
}

// ---- Closing window ----

TF_OrdemRecebimentoDetalheFechamentoItem::TF_OrdemRecebimentoDetalheFechamentoItem(QWidget* owner)
    : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoDetalheFechamentoItem"));
    setWindowTitle(QStringLiteral("Detalhe Ordem de Recebimento Produtos Recepcionados"));
    resize(1000, 520);
    B_Altera = addToolButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"), QString());
    connect(B_Altera, &QToolButton::clicked, this, [this] { B_AlteraClick(); });
    // The window lists what was received, so creating and saving are switched off here and again
    // in `FormShow`.
    B_Novo->setEnabled(false);
    B_Grava->setEnabled(false);
    Q_Parametros.setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros.setSql(SqlParametros());
    Q_Item_Recepcao.setObjectName(QStringLiteral("Q_Item_Recepcao"));
    Q_Item_Recepcao.setSql(SqlItemRecepcao());
    Q_Item_Recepcao.afterOpen = [this](db::DataSet&) { Q_Item_RecepcaoAfterOpen(); };
    DS_Item_Recepcao.setDataSet(&Q_Item_Recepcao);

    QWidget* area = clientArea();
    auto* corpo = new QVBoxLayout(area);
    auto* cabecalho = new QFormLayout();
    DBEdt_Produto = leitura(area, "DBEdt_Produto", &DS_Item_Recepcao, "CODIGO_DESCRICAO_PRODUTO");
    cabecalho->addRow(QStringLiteral("Produto :"), DBEdt_Produto);
    corpo->addLayout(cabecalho);
    View_Item = new ui::DbGrid(ui::DbGrid::Kind::Standard, area);
    View_Item->setObjectName(QStringLiteral("View_Item"));
    View_Item->setDataSource(&DS_Item_Recepcao);
    View_Item->setReadOnly(true);
    // Field and title of each column, in display order. `FormShow` finds DATA_VALIDADE,
    // NUMERO_LOTE, SIF and ETIQUETA_FORNECEDOR by these names; renaming one here alone would leave
    // its column permanently visible.
    const std::pair<const char*, const char*> colunas[] = {
        {"SEQUENCIA", "Seq."}, {"NUMERO_CAIXA", "Número Caixa"}, {"PESO", "Peso"}, {"QUANTIDADE_CAIXA", "Qtd Cx"},
        {"QUANTIDADE_PC", "Volumes"}, {"CODIGO_ALMOXARIFADO", "Almoxarifado"}, {"DATA_PRODUCAO", "Data Produção"},
        {"DATA_VALIDADE", "Data Validade"}, {"NUMERO_LOTE", "Número Lote"}, {"DESCRICAO_DESTINO", "Destino"},
        {"SIF", "S.I.F"}, {"ETIQUETA_FORNECEDOR", "Etiqueta Fornecedor"}, {"ID_PALLET", "Pallet"}};
    // Titles hold accented letters and are decoded as UTF-8, so the source has to stay in that
    // encoding; field names are plain ASCII, for which Latin-1 gives the same result.
    for (const auto& [campo, titulo] : colunas)
        View_Item->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), 90).editable = false;
    View_Item->applyColumns();
    corpo->addWidget(View_Item, 1);
    auto* rodape = new QGridLayout();
    // The footer fields are bound to columns that the statement repeats on the rows, so they need
    // no query of their own. They show the totals of the set the current row belongs to, received
    // boxes or return batch.
    DBEdt_QuantidadeVolumeTotal = leitura(area, "DBEdt_QuantidadeVolumeTotal", &DS_Item_Recepcao, "QUANTIDADE_PC_TOTAL");
    DBEdt_PesoTotal = leitura(area, "DBEdt_PesoTotal", &DS_Item_Recepcao, "PESO_TOTAL");
    DBEdt_PesoMedioVolume = leitura(area, "DBEdt_PesoMedioVolume", &DS_Item_Recepcao, "PESO_MEDIO_PECA");
    DBEdt_QuantidadeCaixaTotal = leitura(area, "DBEdt_QuantidadeCaixaTotal", &DS_Item_Recepcao, "QUANTIDADE_CAIXA_TOTAL");
    DBEdt_PesoMedioCaixa = leitura(area, "DBEdt_PesoMedioCaixa", &DS_Item_Recepcao, "PESO_MEDIO_CAIXA");
    rodape->addWidget(new QLabel(QStringLiteral("Quantidade Volume Total :"), area), 0, 0);
    rodape->addWidget(DBEdt_QuantidadeVolumeTotal, 0, 1);
    rodape->addWidget(new QLabel(QStringLiteral("Peso Total :"), area), 0, 2);
    rodape->addWidget(DBEdt_PesoTotal, 0, 3);
    rodape->addWidget(new QLabel(QStringLiteral("Peso Médio Volume :"), area), 0, 4);
    rodape->addWidget(DBEdt_PesoMedioVolume, 0, 5);
    rodape->addWidget(new QLabel(QStringLiteral("Quantidade Caixa Total :"), area), 1, 0);
    rodape->addWidget(DBEdt_QuantidadeCaixaTotal, 1, 1);
    rodape->addWidget(new QLabel(QStringLiteral("Peso Médio Caixa :"), area), 1, 4);
    rodape->addWidget(DBEdt_PesoMedioCaixa, 1, 5);
    corpo->addLayout(rodape);
}

// Both queries are closed while the grid and the fields bound to the items still exist.
TF_OrdemRecebimentoDetalheFechamentoItem::~TF_OrdemRecebimentoDetalheFechamentoItem()
{
    Q_Item_Recepcao.close();
    Q_Parametros.close();
}

// Hands the reception type back as a column beside the company's flags, so that `FormShow` finds
// everything it needs in one row. A NULL type counts as 'C'. A company without a parameters row
// gives no row, which hides the optional columns.
QString TF_OrdemRecebimentoDetalheFechamentoItem::SqlParametros()
{
    return QStringLiteral("SELECT p.utiliza_data_validade_recepcao, p.utiliza_numero_lote_recepcao,\n"
                          "       p.solicita_sif_compra_produtos, p.utiliza_leitura_etq_fornecedor,\n"
                          "       coalesce(CAST(:TIPO_RECEPCAO AS varchar), 'C') tipo_recepcao\n"
                          "  FROM zorla_ven.parametros p\n"
                          " WHERE p.codigo_empresa = :CODIGO_EMPRESA");
}

// Lists the order's received boxes of one product, joined with those of its return batches. A
// received box without a destination fits whichever destination is asked for, because the
// `coalesce` then compares the parameter with itself; with a NULL destination no received box
// matches. The return boxes are chosen by order and product alone.
QString TF_OrdemRecebimentoDetalheFechamentoItem::SqlItemRecepcao()
{
    // SEQUENCIA numbers the rows as the union gives them, before the final order; the totals run over the
    // rows of each set. Every occurrence of a name takes its one value.
    const QString totais = QStringLiteral(
        "               sum(%1) OVER () peso_total, sum(%2) OVER () quantidade_pc_total,\n"
        "               count(*) OVER () quantidade_caixa_total\n");
    // Averages come from the totals, with 0 where the divisor is 0 or NULL. Boxes of 10 and 14
    // with 4 and 2 volumes give 24 / 6 = 4 a volume and 24 / 2 = 12 a box; a product not counted
    // by quantity has one volume a box, so both averages are 12. Boxes on a pallet of situation
    // 'I' come first; those without a pallet fall into the ELSE and sort with the rest, highest id
    // first.
    return QStringLiteral(
               "SELECT row_number() OVER () sequencia, y.*,\n"
               "       CASE WHEN coalesce(y.quantidade_pc_total, 0) = 0 THEN 0\n"
               "            ELSE y.peso_total / y.quantidade_pc_total END peso_medio_peca,\n"
               "       CASE WHEN coalesce(y.quantidade_caixa_total, 0) = 0 THEN 0\n"
               "            ELSE y.peso_total / y.quantidade_caixa_total END peso_medio_caixa\n"
               "  FROM (SELECT item.id_item_recepcao_produto, item.peso,\n"
               "               CASE WHEN p.apuracao_quantidade_expedida = '1' THEN item.quantidade ELSE 1 END quantidade_pc,\n"
               "               1 quantidade_caixa, item.numero_caixa,\n"
               "               concat(p.codigo_produto, ' - ', p.descricao) codigo_descricao_produto,\n"
               "               item.codigo_almoxarifado, item.data_producao, item.data_validade, item.numero_lote,\n"
               "               d.codigo_destino, d.descricao descricao_destino, CAST(item.sif AS varchar) sif,\n"
               "               item.etiqueta_fornecedor, item.id_pallet, rp.sequencial_pedido_exportacao,\n"
               "               coalesce(item.gancheira, 0) gancheira,\n"
               "               CASE WHEN pl.situacao = 'I' THEN 0 ELSE 1 END ordem,\n")
        + totais.arg(QStringLiteral("item.peso"),
                     QStringLiteral("CASE WHEN p.apuracao_quantidade_expedida = '1' THEN item.quantidade ELSE 1 END"))
        + QStringLiteral(
               "          FROM zorla_ven.item_recepcao_produto item\n"
               "          JOIN zorla_ven.recepcao_produto rp ON rp.id_recepcao_produto = item.id_recepcao_produto\n"
               "          LEFT JOIN zorla_ven.destino_recepcao_produto d\n"
               "                 ON d.id_destino_recepcao_produto = item.id_destino_recepcao_produto\n"
               "          LEFT JOIN zorla_pcp.pallet pl ON pl.id_pallet = item.id_pallet\n"
               "          JOIN zorla_ven.produto p ON p.sequencial_produto = item.sequencial_produto\n"
               "         WHERE item.id_recepcao_produto = :ID_RECEPCAO_PRODUTO\n"
               "           AND item.sequencial_produto = :SEQUENCIAL_PRODUTO\n"
               "           AND coalesce(item.id_destino_recepcao_produto, CAST(:ID_DESTINO_RECEPCAO_PRODUTO AS numeric))\n"
               "               = :ID_DESTINO_RECEPCAO_PRODUTO\n"
               "        UNION ALL\n"
               "        SELECT il.id_item_lote_devolucao, il.peso,\n"
               "               CASE WHEN p.apuracao_quantidade_expedida = '1' THEN il.quantidade ELSE 1 END,\n"
               "               1, il.numero_caixa, concat(p.codigo_produto, ' - ', p.descricao),\n"
               "               il.codigo_almoxarifado, il.data_producao, il.data_validade, NULL,\n"
               "               d.codigo_destino, d.descricao, CAST(il.codigo_sif AS varchar),\n"
               "               NULL, il.id_pallet, NULL, 0,\n"
               "               CASE WHEN pl.situacao = 'I' THEN 0 ELSE 1 END,\n")
        + totais.arg(QStringLiteral("il.peso"),
                     QStringLiteral("CASE WHEN p.apuracao_quantidade_expedida = '1' THEN il.quantidade ELSE 1 END"))
        + QStringLiteral(
               "          FROM zorla_ven.item_lote_devolucao il\n"
               "          JOIN zorla_ven.lote_devolucao ld ON ld.id_lote_devolucao = il.id_lote_devolucao\n"
               "          LEFT JOIN zorla_ven.destino_recepcao_produto d\n"
               "                 ON d.id_destino_recepcao_produto = il.id_destino_devolucao\n"
               "          LEFT JOIN zorla_pcp.pallet pl ON pl.id_pallet = il.id_pallet\n"
               "          JOIN zorla_ven.produto p ON p.sequencial_produto = il.sequencial_produto\n"
               "         WHERE ld.id_recepcao_produto = :ID_RECEPCAO_PRODUTO\n"
               "           AND il.sequencial_produto = :SEQUENCIAL_PRODUTO) y\n"
               " ORDER BY y.ordem, y.id_item_recepcao_produto DESC");
}

// To be called before the window is shown. A NULL company matches no row and so leaves the
// optional columns hidden.
void TF_OrdemRecebimentoDetalheFechamentoItem::AbreParametros(const QVariant& codigoEmpresa, const QString& tipoRecepcao)
{
    Q_Parametros.close();
    numeroOuNulo(Q_Parametros.paramByName(u"CODIGO_EMPRESA"), codigoEmpresa);
    Q_Parametros.paramByName(u"TIPO_RECEPCAO").setAsString(tipoRecepcao);
    Q_Parametros.open();
}

// Closes first, so it can be called again for another row of the closing grid. The statement names
// the three parameters more than once; setting each once is enough.
void TF_OrdemRecebimentoDetalheFechamentoItem::AbreItens(double idRecepcaoProduto, const QVariant& idDestino,
                                                         const QVariant& sequencialProduto)
{
    Q_Item_Recepcao.close();
    Q_Item_Recepcao.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(idRecepcaoProduto);
    numeroOuNulo(Q_Item_Recepcao.paramByName(u"ID_DESTINO_RECEPCAO_PRODUTO"), idDestino);
    numeroOuNulo(Q_Item_Recepcao.paramByName(u"SEQUENCIAL_PRODUTO"), sequencialProduto);
    Q_Item_Recepcao.open();
}

// Totals and averages get the same masks as the columns they come from. An average is shown with
// three decimals even where the division goes on: 10 / 3 reads as 3.333.
void TF_OrdemRecebimentoDetalheFechamentoItem::Q_Item_RecepcaoAfterOpen()
{
    formata(Q_Item_Recepcao, {"PESO", "PESO_TOTAL", "PESO_MEDIO_PECA", "PESO_MEDIO_CAIXA"},
            {"QUANTIDADE_PC", "QUANTIDADE_CAIXA", "QUANTIDADE_PC_TOTAL", "QUANTIDADE_CAIXA_TOTAL"});
}

// Chooses the optional columns from the company's flags each time the window is shown. It relies
// on `AbreParametros` having run; with the parameters query closed or empty those columns are
// hidden and the others stay.
void TF_OrdemRecebimentoDetalheFechamentoItem::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Set again after the base's `FormShow`, so the two buttons end up disabled whatever that did
    // to them.
    B_Novo->setEnabled(false);
    B_Grava->setEnabled(false);
    // Only the exact value 1 turns a column on; another value, a closed query or a missing row
    // counts as off.
    auto ligado = [this](const char* nome) {
        return Q_Parametros.active() && !Q_Parametros.isEmpty()
            && Q_Parametros.field(QString::fromLatin1(nome)).asFloat() == 1;
    };
    // S.I.F needs both its flag and a purchase: with the flag at 1 it shows for type "C" and stays
    // hidden for type "D".
    const bool compra = Q_Parametros.active() && !Q_Parametros.isEmpty()
        && Q_Parametros.field(u"TIPO_RECEPCAO").asString() == QLatin1String("C");
    for (int i = 0; i < View_Item->columnCount(); ++i) {
        // A reference, so that `visible` changes the grid's own column and not a copy.
        ui::DbColumn& c = View_Item->column(i);
        if (c.fieldName == QLatin1String("DATA_VALIDADE"))
            c.visible = ligado("UTILIZA_DATA_VALIDADE_RECEPCAO");
        else if (c.fieldName == QLatin1String("NUMERO_LOTE"))
            c.visible = ligado("UTILIZA_NUMERO_LOTE_RECEPCAO");
        else if (c.fieldName == QLatin1String("SIF"))
            c.visible = ligado("SOLICITA_SIF_COMPRA_PRODUTOS") && compra;
        else if (c.fieldName == QLatin1String("ETIQUETA_FORNECEDOR"))
            c.visible = ligado("UTILIZA_LEITURA_ETQ_FORNECEDOR");
    }
    // Needed after the loop, because the constructor applied the columns before the flags were
    // known.
    View_Item->applyColumns();
}

}  // namespace zorla
