/*
 * Runs the list of programmed items in the receipt-order detail: its query, the statements that
 * write it back, the defaults of a new row, the checks before a post and the buttons of both item
 * grids. A button opens the item form on the detail's query, and the query's events do the rest: a
 * key is reserved and the order's values are copied on insert, the row is checked before the post,
 * and it is written and read again after it. The reserved key is handed from one insert event to
 * the next, and the form pointer lets the check read a box on the open form. prepara must run
 * before the query is first opened, since it supplies the SQL and the events.
 */
#include "receipt/ItensProgramadosRecepcao.h"

#include "framework/ConexaoPerdida.h"
#include "framework/U_ZORLA.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/ControlesItemRecepcao.h"
#include "receipt/ItemProgramadoVerificacao.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"
#include "receipt/U_OrdemRecebimentoDetalheItemProgramado.h"

#include <QPushButton>
#include <QScopeGuard>

namespace zorla {

namespace rec = recebimento;

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

// The columns the library writes, in the order of the table's description.
const char* const kColunasItem[] = {
    "ID_RECEPCAO_ITEM_PROGRAMADO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO",
    "ID_DESTINO_RECEPCAO_PRODUTO", "FORMA_ENTRADA", "ID_CATEGORIA_RECEPCAO_PRODUTO", "ID_TABELA_PCP",
    "PROGRAMA_QUANTIDADE", "QUANTIDADE_PROGRAMADA", "PALETIZAR", "IMPRIMIR_ETIQUETA", "GANCHEIRA",
    "QUANTIDADE_GANCHEIRA", "DATA_RECEPCAO", "TIPO_PALLET", "ID_MODELO_PALLET", "IGNORAR_PESO_PADRAO"};

}  // namespace

// One row for each item of the order. The joins are outer joins, so an item without a category,
// production order or address still appears, with nulls in those columns.
QString ItensProgramadosRecepcao::SqlItensProgramados()
{
    // The joined and computed columns serve display and the checks; only the names in kColunasItem
    // are written back. descricao_camara_endereco takes the first case that fits: production order
    // 15 gives "OP 15", otherwise stock type E gives the address, and what remains gives the
    // chamber.
    return QStringLiteral(
        "SELECT RIP.id_recepcao_item_programado, RIP.id_recepcao_produto, RIP.sequencial_produto,\n"
        "       RIP.codigo_almoxarifado, RIP.id_destino_recepcao_produto, RIP.forma_entrada,\n"
        "       RIP.id_categoria_recepcao_produto, RIP.id_tabela_pcp, RIP.programa_quantidade,\n"
        "       RIP.quantidade_programada, RIP.paletizar, RIP.imprimir_etiqueta, RIP.gancheira,\n"
        "       RIP.quantidade_gancheira, coalesce(RIP.data_recepcao, RP.data_recepcao) data_recepcao,\n"
        "       RIP.tipo_pallet, RIP.id_modelo_pallet, RIP.ignorar_peso_padrao,\n"
        "       P.codigo_produto, P.descricao descricao_produto, P.permite_peso_padrao, P.MOVIMENTACAO_PRODUCAO,\n"
        "       P.FORMA_MOVIMENTACAO, P.FORMA_RECEBIMENTO, P.imprimir_etiqueta_produto, P.paletizacao_obrigatoria,\n"
        "       A.nome nome_almoxarifado,\n"
        "       D.tipo_estoque, D.descricao descricao_destino, D.codigo_destino,\n"
        "       CAT.codigo_categoria, CAT.descricao descricao_categoria,\n"
        "       PCP.descricao descricao_tabela_pcp,\n"
        "       CASE RIP.forma_entrada WHEN 'L' THEN 'Leitor' WHEN 'B' THEN 'Balança'\n"
        "                              WHEN 'P' THEN 'Peso Padrão' ELSE 'Manual' END descricao_forma_entrada,\n"
        "       CASE WHEN D.tipo_estoque = 'P' THEN NULL ELSE C.descricao END descricao_camara,\n"
        "       CASE WHEN D.tipo_estoque = 'P' THEN NULL ELSE E.descricao END descricao_endereco,\n"
        "       CASE WHEN RIP.id_tabela_pcp IS NOT NULL THEN concat('OP ', RIP.id_tabela_pcp)\n"
        "            WHEN D.tipo_estoque = 'E' THEN E.descricao\n"
        "            ELSE C.descricao END descricao_camara_endereco\n"
        "  FROM zorla_ven.recepcao_item_programado RIP\n"
        "  LEFT JOIN zorla_ven.recepcao_produto RP ON RP.id_recepcao_produto = RIP.id_recepcao_produto\n"
        "  LEFT JOIN zorla_ven.produto P ON P.sequencial_produto = RIP.sequencial_produto\n"
        "  LEFT JOIN zorla_mat.almoxarifado A ON A.codigo_almoxarifado = RIP.codigo_almoxarifado\n"
        "                                    AND A.codigo_empresa = RP.codigo_empresa\n"
        "  LEFT JOIN zorla_ven.destino_recepcao_produto D ON D.id_destino_recepcao_produto = RIP.id_destino_recepcao_produto\n"
        "  LEFT JOIN zorla_mat.camara C ON C.id_camara = D.id_camara\n"
        "  LEFT JOIN zorla_mat.endereco_almoxarifado E ON E.id_endereco_almoxarifado = D.id_endereco_almoxarifado\n"
        "  LEFT JOIN zorla_ven.categoria_recepcao_produto CAT\n"
        "         ON CAT.id_categoria_recepcao_produto = RIP.id_categoria_recepcao_produto\n"
        "  LEFT JOIN zorla_pcp.tabela_pcp PCP ON PCP.id_tabela_pcp = RIP.id_tabela_pcp\n"
        " WHERE RIP.id_recepcao_produto = :id_recepcao_produto\n"
        " ORDER BY P.descricao");
}

ItensProgramadosRecepcao::ItensProgramadosRecepcao(TF_OrdemRecebimentoDetalhe& detalhe) : Detalhe(detalhe) {}

// Sets up the query and connects the buttons and grids, so the detail's controls must already
// exist. It is meant to run once: a second call would connect every handler again, and one click
// would then run it twice.
void ItensProgramadosRecepcao::prepara()
{
    db::Query& q = Detalhe.Q_RecepcaoItemProgramado;
    q.setSql(SqlItensProgramados());
    // With cached updates a post only stores the row locally; Q_RecepcaoItemProgramadoAfterPost
    // sends it to the database.
    q.setCachedUpdates(true);
    q.setUpdateObject(&Detalhe.Upd_RecepcaoItemProgramado);
    QStringList colunas, novos, atribuicoes;
    // One pass builds the matching parts of both statements, which keeps columns and values in the
    // same order. PALETIZAR gives "paletizar" for the column list, ":PALETIZAR" for the values and
    // "paletizar = :PALETIZAR" for the update.
    for (const char* c : kColunasItem) {
        const QString coluna = QString::fromLatin1(c);
        colunas << coluna.toLower();
        novos << QLatin1Char(':') + coluna;
        atribuicoes << coluna.toLower() + QStringLiteral(" = :") + coluna;
    }
    const QString separador = QStringLiteral(",\n       ");
    // The item as the grid read it: another user's change or delete since is refused, not overwritten. The
    // grid shows the order's date for an item without its own.
    QStringList lidos;
    for (const char* c : kColunasItem)
        lidos << QString::fromLatin1(c);
    // DATA_RECEPCAO needs its own comparison because the grid may hold the order's date where the
    // table holds null. With null stored and 10/03 read, the coalesce yields 10/03 and the row
    // matches; a plain comparison would take the item for changed. A different date stored since
    // still fails to match.
    const QString comoLido = QStringLiteral("\n   AND ")
                             + db::UpdateSql::sameAsRead(
                                 lidos, {{QStringLiteral("DATA_RECEPCAO"),
                                          QStringLiteral("coalesce(data_recepcao, CAST(:OLD_DATA_RECEPCAO AS timestamp))")}});
    db::UpdateSql& atualiza = Detalhe.Upd_RecepcaoItemProgramado;
    // The OLD_ parameters carry the values as read, so the row is found by its original key and
    // refused if a column differs from what the user saw.
    atualiza.modifySql.setText(QStringLiteral("UPDATE zorla_ven.recepcao_item_programado\n   SET ")
                               + atribuicoes.join(separador)
                               + QStringLiteral("\n WHERE id_recepcao_item_programado = :OLD_ID_RECEPCAO_ITEM_PROGRAMADO")
                               + comoLido);
    atualiza.insertSql.setText(QStringLiteral("INSERT INTO zorla_ven.recepcao_item_programado\n       (")
                               + colunas.join(separador) + QStringLiteral(")\nVALUES (") + novos.join(separador)
                               + QLatin1Char(')'));
    // The delete carries the same condition, so an item changed by someone else since it was read
    // is not removed unseen.
    atualiza.deleteSql.setText(QStringLiteral("DELETE FROM zorla_ven.recepcao_item_programado\n"
                                              " WHERE id_recepcao_item_programado = :OLD_ID_RECEPCAO_ITEM_PROGRAMADO")
                               + comoLido);
    atualiza.setRowGoneText(
        QStringLiteral("O Item Programado foi excluído por outro usuário. Operação cancelada."));
    // This query looks for the key alone, without the comparison of values. It therefore still
    // finds an item that was changed and finds nothing for one that was deleted, which is what
    // separates this message from the one above.
    atualiza.refuseStaleRow(QStringLiteral("SELECT 1 FROM zorla_ven.recepcao_item_programado\n"
                                           " WHERE id_recepcao_item_programado = :OLD_ID_RECEPCAO_ITEM_PROGRAMADO"),
                            QStringLiteral("O Item Programado foi alterado por outro usuário. Operação cancelada."));
    // The handlers keep a pointer to this object, so it must live for as long as the query can
    // fire events.
    q.beforeOpen = [this](db::DataSet&) { Q_RecepcaoItemProgramadoBeforeOpen(); };
    q.afterOpen = [this](db::DataSet&) { Q_RecepcaoItemProgramadoAfterOpen(); };
    q.beforeInsert = [this](db::DataSet&) { Q_RecepcaoItemProgramadoBeforeInsert(); };
    q.afterInsert = [this](db::DataSet&) { Q_RecepcaoItemProgramadoAfterInsert(); };
    q.beforePost = [this](db::DataSet&) { Q_RecepcaoItemProgramadoBeforePost(); };
    q.afterPost = [this](db::DataSet&) { Q_RecepcaoItemProgramadoAfterPost(); };

    // Handlers may throw, as the add does with SilentAbort, and an exception must not pass through
    // Qt's signal delivery, so each one runs inside guard. Giving Detalhe as the context makes Qt
    // drop the connection when the detail is destroyed.
    auto clique = [this](QPushButton* botao, void (ItensProgramadosRecepcao::*handler)()) {
        QObject::connect(botao, &QPushButton::clicked, &Detalhe,
                         [this, handler] { app().guard([this, handler] { (this->*handler)(); }); });
    };
    // Both sets of buttons and both grids work on the same query and share their handlers, so a
    // change to a handler shows in both places.
    for (QPushButton* b : {Detalhe.Btn_AdicionaItensProgramados, Detalhe.Btn_AdicionaItensProgramadosDev})
        clique(b, &ItensProgramadosRecepcao::Btn_AdicionaItensProgramadosClick);
    for (QPushButton* b : {Detalhe.Btn_ModificaItensProgramados, Detalhe.Btn_ModificaItensProgramadosDev})
        clique(b, &ItensProgramadosRecepcao::Btn_ModificaItensProgramadosClick);
    for (QPushButton* b : {Detalhe.Btn_ExcluirItensProgramados, Detalhe.Btn_ExcluirItensProgramadosDev})
        clique(b, &ItensProgramadosRecepcao::Btn_ExcluirItensProgramadosClick);
    for (ui::DbGrid* g : {Detalhe.View_ItensProgramados, Detalhe.View_ItensProgramadosDev})
        QObject::connect(g, &QAbstractItemView::doubleClicked, &Detalhe,
                         [this] { app().guard([this] { View_ItensProgramadosDblClick(); }); });
}

// ---- The query's events ----

void ItensProgramadosRecepcao::Q_RecepcaoItemProgramadoBeforeOpen()
{
    // The key is taken at each opening, so a reopened query follows the order the detail holds at
    // that moment.
    Detalhe.Q_RecepcaoItemProgramado.paramByName(u"id_recepcao_produto")
        .setValue(Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value());
}

void ItensProgramadosRecepcao::Q_RecepcaoItemProgramadoAfterOpen()
{
    // The buttons depend on whether there are rows, which can change with every reading.
    botoesItensProgramados();
}

void ItensProgramadosRecepcao::Q_RecepcaoItemProgramadoBeforeInsert()
{
    // The key is read before the row exists: a sequence that fails inserts nothing.
    proximoItemProgramado_ = ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_RECEPCAO_ITEM_PROGRAMADO"));
}

void ItensProgramadosRecepcao::Q_RecepcaoItemProgramadoAfterInsert()
{
    // The new row starts from the order's values. Columns that the SELECT would fetch through
    // joins are filled by hand too, because a row not yet stored has not been through that SELECT.
    db::Query& q = Detalhe.Q_RecepcaoItemProgramado;
    const auto daOrdem = [&](const char16_t* campo) { q.field(campo).setValue(Detalhe.ordem().field(campo).value()); };
    // Unlike daOrdem, which copies a null as null, this one writes 0 in its place.
    const auto zeroSeNulo = [&](const char16_t* campo) {
        const db::Field& f = Detalhe.ordem().field(campo);
        q.field(campo).setAsFloat(f.isNull() ? 0 : f.asFloat());
    };
    // The key reserved by Q_RecepcaoItemProgramadoBeforeInsert, which the query fires before this
    // event.
    q.field(u"ID_RECEPCAO_ITEM_PROGRAMADO").setAsFloat(proximoItemProgramado_);
    daOrdem(u"ID_RECEPCAO_PRODUTO");
    daOrdem(u"FORMA_ENTRADA");
    // A display column: the SELECT computes it from the entry mode, so it has to be copied along
    // with the mode to agree with it on a new row.
    daOrdem(u"DESCRICAO_FORMA_ENTRADA");
    q.field(u"PROGRAMA_QUANTIDADE").setAsFloat(0);
    zeroSeNulo(u"PALETIZAR");
    daOrdem(u"TIPO_PALLET");
    daOrdem(u"ID_MODELO_PALLET");
    q.field(u"IMPRIMIR_ETIQUETA").setAsFloat(0);
    q.field(u"GANCHEIRA").setAsFloat(0);
    const db::Field& data = Detalhe.ordem().field(u"DATA_RECEPCAO");
    // Only the day is taken over: an order received on 10/03 at 14:35 gives the item 10/03 without
    // that time. The null case is separate because there is no date to cut.
    if (data.isNull())
        q.field(u"DATA_RECEPCAO").clear();
    else
        q.field(u"DATA_RECEPCAO").setAsDateTime(makeDateTime(data.asDateTime().date()));
    zeroSeNulo(u"CODIGO_ALMOXARIFADO");
    daOrdem(u"NOME_ALMOXARIFADO");
    q.field(u"IGNORAR_PESO_PADRAO").setAsFloat(0);
    // These two belong to the product and are not among the columns written. They start at 0 while
    // the row has no product.
    q.field(u"IMPRIMIR_ETIQUETA_PRODUTO").setAsFloat(0);
    q.field(u"PALETIZACAO_OBRIGATORIA").setAsFloat(0);
}

// Copies the row, the receipt and the form's state into plain structures, has
// VerificaItemProgramado judge them, and turns a refusal into a message and an abort. A new rule
// that needs another column must have it copied here as well.
void ItensProgramadosRecepcao::Q_RecepcaoItemProgramadoBeforePost()
{
    db::Query& q = Detalhe.Q_RecepcaoItemProgramado;
    const auto texto = [&](const char16_t* campo) { return q.field(campo).asString(); };
    const auto valor = [&](const char16_t* campo) { return q.field(campo).value(); };
    rec::ItemProgramado item;
    item.inserindo = q.state() == db::DsState::Insert;
    item.sequencialProduto = valor(u"SEQUENCIAL_PRODUTO");
    item.codigoProduto = texto(u"CODIGO_PRODUTO");
    // The code as it was read, against which the check decides whether an edit changed the
    // product.
    item.codigoProdutoGravado = db::variantToText(q.field(u"CODIGO_PRODUTO").oldValue());
    item.formaEntrada = texto(u"FORMA_ENTRADA");
    item.codigoAlmoxarifado = valor(u"CODIGO_ALMOXARIFADO");
    item.codigoDestino = valor(u"CODIGO_DESTINO");
    item.tipoEstoque = texto(u"TIPO_ESTOQUE");
    item.idTabelaPcp = valor(u"ID_TABELA_PCP");
    item.programaQuantidade = q.field(u"PROGRAMA_QUANTIDADE").asFloat();
    // Kept as a variant and not as a number, because the check gives different messages for a null
    // quantity and for zero. The same goes for QUANTIDADE_GANCHEIRA.
    item.quantidadeProgramada = valor(u"QUANTIDADE_PROGRAMADA");
    item.gancheira = q.field(u"GANCHEIRA").asFloat();
    item.quantidadeGancheira = valor(u"QUANTIDADE_GANCHEIRA");
    item.dataRecepcao = valor(u"DATA_RECEPCAO");
    item.formaRecebimento = texto(u"FORMA_RECEBIMENTO");
    item.paletizacaoObrigatoria = q.field(u"PALETIZACAO_OBRIGATORIA").asFloat();
    item.paletizar = q.field(u"PALETIZAR").asFloat();

    rec::OrdemDoItem receb;
    // The type is compared for equality with the constants, so padding blanks would make a
    // purchase look like another type.
    receb.tipoRecepcao = Detalhe.ordem().field(u"TIPO_RECEPCAO").asString().trimmed();
    receb.paletizar = Detalhe.ordem().field(u"PALETIZAR").asFloat();
    receb.codigoAlmoxarifado = Detalhe.ordem().field(u"CODIGO_ALMOXARIFADO").asFloat();

    rec::FormularioDoItem formulario;
    // Without a visible form the label rule is skipped, and the && on the next line keeps the
    // check box from being read.
    formulario.aberto = F_ItemProgramado && F_ItemProgramado->isVisible();
    formulario.imprimeEtiquetaMarcada = formulario.aberto && F_ItemProgramado->Controles.DBCkBImprimeEtiqueta->isChecked();

    rec::ConsultasDoItem consultas;
    consultas.pesoPadraoAutomatico = [this](const QString& codigo) { return ValidaProdutoPesoPadraoAutomatico(codigo); };
    consultas.formaEntradaPesoPadrao = [this](const QString& codigo) { return VerificaFormaEntradaPesoPadrao(codigo); };
    // This lookup and the next capture the local structures by reference. That holds only because
    // VerificaItemProgramado calls them before this method returns; they must not be stored for
    // later.
    consultas.produtoImprimeEtiqueta = [&] {
        db::Query p;
        p.setSql(QStringLiteral("SELECT imprimir_etiqueta_produto FROM zorla_ven.produto\n"
                                " WHERE sequencial_produto = :sequencial_produto"));
        p.paramByName(u"sequencial_produto").setValue(item.sequencialProduto);
        p.open();
        // A product that is not found counts as one that prints no label.
        return !p.isEmpty() && p.fieldAt(0).asString() == QLatin1String("1");
    };
    consultas.almoxarifadoDoDestino = [&] {
        db::Query d;
        // The statement depends on the receipt type, so the type is also passed as a parameter
        // below.
        d.setSql(ControlesItemRecepcao::SqlLeituraDestino(receb.tipoRecepcao == rec::tipo::CompraBRC, true));
        d.paramByName(u"codigo_destino").setValue(item.codigoDestino);
        d.paramByName(u"tipo_recepcao").setAsString(receb.tipoRecepcao);
        d.open();
        // A destination not found gives 0, which the check reads as no warehouse to compare.
        return d.isEmpty() ? 0.0 : d.field(u"CODIGO_ALMOXARIFADO").asFloat();
    };

    const auto recusa = rec::VerificaItemProgramado(item, receb, formulario, consultas);
    if (!recusa)
        return;
    // The message has to be shown before the throw, since SilentAbort carries no text for the
    // user.
    app().messages().show(recusa->tipo, recusa->texto);
    if (recusa->limpaProduto) {
        // With the product's key gone, another post is stopped by the required-product rule until
        // a product is chosen again.
        q.field(u"SEQUENCIAL_PRODUTO").clear();
        q.field(u"DESCRICAO_PRODUTO").clear();
    }
    // Leaving by exception is what stops the post; a plain return would let the row be stored.
    throw SilentAbort();
}

void ItensProgramadosRecepcao::Q_RecepcaoItemProgramadoAfterPost()
{
    db::Query& q = Detalhe.Q_RecepcaoItemProgramado;
    // The receipt takes the destination of its first item (the add keeps the receipt in edit).
    Detalhe.TomaDestinoDoItem(q.field(u"ID_DESTINO_RECEPCAO_PRODUTO").value());
    // Applied at once, inside the poster's transaction; read again for the computed columns.
    q.applyUpdates();
    // This must follow applyUpdates: the rows are read from the database again, and a change still
    // waiting in the cache would not be among them. The reopening also passes through the open
    // events, which refresh the buttons.
    Detalhe.reabre(q);
}

// ---- Standard weight ----

bool ItensProgramadosRecepcao::ValidaProdutoPesoPadraoAutomatico(const QString& codigo)
{
    // True when the code belongs to a product that allows standard weight with type A. An unknown
    // code gives false.
    db::Query q;
    q.setSql(QStringLiteral("SELECT 1 FROM zorla_ven.produto\n"
                            " WHERE codigo_produto = :codigo_produto\n"
                            "   AND permite_peso_padrao = 1\n"
                            "   AND tipo_peso_padrao = 'A'"));
    q.paramByName(u"codigo_produto").setAsString(codigo);
    q.open();
    return !q.isEmpty();
}

bool ItensProgramadosRecepcao::VerificaFormaEntradaPesoPadrao(const QString& codigo)
{
    // The filter is the same as in ValidaProdutoPesoPadraoAutomatico but the answer is reversed:
    // for one code, exactly one of the two is true. An unknown code gives true here, so it is
    // refused for mode P.
    db::Query q;
    q.setSql(QStringLiteral("SELECT /*PRG #000*/ P.sequencial_produto, P.codigo_produto, P.permite_peso_padrao,\n"
                            "       P.tipo_peso_padrao, P.TARA_PRODUCAO + P.TARA_CARRETILHA + P.TARA_GANCHEIRA TARA_TOTAL,\n"
                            "       P.peso_liquido\n"
                            "  FROM zorla_ven.produto P\n"
                            " WHERE P.codigo_produto = :codigo_produto\n"
                            "   AND P.permite_peso_padrao = 1\n"
                            "   AND P.tipo_peso_padrao = 'A'"));
    q.paramByName(u"codigo_produto").setAsString(codigo);
    q.open();
    return q.isEmpty();
}

// ---- Buttons ----

void ItensProgramadosRecepcao::botoesItensProgramados()
{
    // Changing needs only rows, because on an order that is not editable the same button opens the
    // item for viewing. Deleting needs rows and an editable order, and importing needs an editable
    // order with no items yet.
    const bool linhas = Detalhe.possuiItensProgramados();
    const bool altera = Detalhe.editavel();
    for (QPushButton* b :
         {Detalhe.Btn_ModificaItensProgramados, Detalhe.Btn_ModificaItensProgramadosDev, Detalhe.btnGerarPallets})
        b->setEnabled(linhas);
    for (QPushButton* b : {Detalhe.Btn_ExcluirItensProgramados, Detalhe.Btn_ExcluirItensProgramadosDev})
        b->setEnabled(linhas && altera);
    for (QPushButton* b : {Detalhe.btnImportarItens, Detalhe.btnImportarItensDev})
        b->setEnabled(!linhas && altera);
}

void ItensProgramadosRecepcao::Btn_AdicionaItensProgramadosClick()
{
    // A new item takes its warehouse from the order, so the order must have one before the form
    // opens.
    if (Detalhe.DBEdt_AlmoxarifadoPadrao->text().trimmed().isEmpty()) {
        app().messages().show(ui::MsgKind::Warning, QStringLiteral("Atenção! Informe o Almoxarifado Padrão! "));
        Detalhe.FocaCampo(IDetalheOrdemRecebimento::Campo::Almoxarifado);
        throw SilentAbort();
    }
    // The order is saved first so that its row is stored before an item refers to it. It goes back
    // into edit because the item's post may hand its destination to the receipt.
    if (Detalhe.editando()) {
        Detalhe.Grava();
        Detalhe.ordem().edit();
    }
    auto form = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheItemProgramado>(Detalhe, &Detalhe);
    // Set before the form runs, because Q_RecepcaoItemProgramadoBeforePost reads the form's label
    // box through it.
    F_ItemProgramado = form.get();
    // Runs however the form ends, also when NovoRegistro throws. Its work is wrapped in guard
    // because an exception leaving a scope guard's destructor would end the program.
    const auto depois = qScopeGuard([&] {
        // Read before the reset, which destroys the form and this flag with it.
        const bool gravou = form->Gravou;
        form.reset();
        app().guard([this, gravou] {
            const auto segue = [this] {
                botoesItensProgramados();
                // Saves what the added item left pending in the order, such as the destination
                // taken from it, and returns to edit so the user can go on.
                if (Detalhe.ordem().state() == db::DsState::Edit) {
                    Detalhe.Grava();
                    Detalhe.ordem().edit();
                }
            };
            // Once the item was committed, a lost connection in what follows is told as the item stored, and the
            // order is read again once a connection is back.
            if (gravou)
                ReleAposGravacao(Detalhe.ordem().database(), Detalhe, segue,
                                 [this, id = Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value()] {
                                     Detalhe.ReleOrdem(id);
                                 });
            else
                segue();
        });
    });
    form->NovoRegistro(Detalhe.Q_RecepcaoItemProgramado);
}

void ItensProgramadosRecepcao::Btn_ModificaItensProgramadosClick()
{
    // Nothing to change in an empty grid (a change of no row would insert one).
    if (!Detalhe.Q_RecepcaoItemProgramado.active() || Detalhe.Q_RecepcaoItemProgramado.isEmpty())
        return;
    // The form lives until the scope guard below releases it, and only then are the buttons set
    // again.
    auto form = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheItemProgramado>(Detalhe, &Detalhe);
    F_ItemProgramado = form.get();
    const auto depois = qScopeGuard([&] {
        form.reset();
        app().guard([this] { botoesItensProgramados(); });
    });
    // An order that is not editable still opens the item, but only for viewing.
    if (Detalhe.editavel())
        form->AlteraRegistro(Detalhe.Q_RecepcaoItemProgramado);
    else
        form->ConsultaRegistro(Detalhe.Q_RecepcaoItemProgramado);
}

void ItensProgramadosRecepcao::Btn_ExcluirItensProgramadosClick()
{
    auto form = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheItemProgramado>(Detalhe, &Detalhe);
    // The buttons are set after the attempt, whether or not it succeeded. Once the last item is
    // gone, changing and deleting are disabled and importing becomes available again if the order
    // is editable.
    const auto depois = qScopeGuard([&] {
        form.reset();
        app().guard([this] { botoesItensProgramados(); });
    });
    Detalhe.ExecutaNaOrdem([&] { form->ExcluiRegistro(Detalhe.Q_RecepcaoItemProgramado); });
}

}  // namespace zorla
