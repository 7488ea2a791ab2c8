/*
 * Wires the receipt detail's query of products not programmed to its SQL, its events and its
 * controls, and runs the entry-mode form for add, change and delete. prepara connects everything
 * once; from then on control arrives through clicks and dataset events. An insert passes through
 * BeforeInsert, which fetches the key, AfterInsert, which fills defaults from the order, and
 * BeforePost, which refuses incomplete rows. Posted rows stay cached until they are applied
 * through the update object, whose statements also check that the stored row is still the one
 * read. Query, controls and order row belong to the detail, so the state kept here is the pending
 * key.
 */
#include "receipt/FormasEntradaRecepcao.h"

#include "framework/ConexaoPerdida.h"
#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"
#include "receipt/U_OrdemRecebimentoDetalheFormaEntrada.h"

#include <QPushButton>
#include <QScopeGuard>

namespace zorla {

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

// The columns the library writes.
const char* const kColunasFormaEntrada[] = {
    "ID_RECEPCAO_FORMA_ENTRADA", "ID_RECEPCAO_PRODUTO", "CODIGO_ALMOXARIFADO", "ID_DESTINO_RECEPCAO_PRODUTO",
    "FORMA_ENTRADA", "ID_CATEGORIA_RECEPCAO_PRODUTO", "ID_TABELA_PCP", "PROGRAMA_QUANTIDADE", "QUANTIDADE_PROGRAMADA",
    "PALETIZAR", "IMPRIMIR_ETIQUETA", "GANCHEIRA", "QUANTIDADE_GANCHEIRA"};

}  // namespace

// The lookups are left joins, so a product whose warehouse, destination or category is missing
// still appears. The warehouse is matched on the company of the receipt as well as on its code.
// The calculated texts are for display and are not among the columns written back.
// descricao_camara_endereco takes the first case that fits: with id_tabela_pcp 15 it reads "OP 15"
// whatever the destination type; without one, type 'E' gives the address and other types the
// chamber.
QString FormasEntradaRecepcao::SqlFormasEntrada()
{
    return QStringLiteral(
        "SELECT RFE.id_recepcao_forma_entrada, RFE.id_recepcao_produto, RFE.codigo_almoxarifado,\n"
        "       RFE.id_destino_recepcao_produto, RFE.forma_entrada, RFE.id_categoria_recepcao_produto,\n"
        "       RFE.id_tabela_pcp, RFE.programa_quantidade, RFE.quantidade_programada, RFE.paletizar,\n"
        "       RFE.imprimir_etiqueta, RFE.gancheira, RFE.quantidade_gancheira,\n"
        "       A.nome nome_almoxarifado,\n"
        "       D.tipo_estoque, D.descricao descricao_destino, D.codigo_destino,\n"
        "       CAT.codigo_categoria, CAT.descricao descricao_categoria,\n"
        "       PCP.descricao descricao_tabela_pcp,\n"
        "       CASE RFE.forma_entrada WHEN 'L' THEN 'Leitor' WHEN 'B' THEN 'Balança'\n"
        "                              WHEN 'P' THEN 'Peso Padrão' ELSE 'Manual' END descricao_forma_entrada,\n"
        "       CASE WHEN D.tipo_estoque = 'P' THEN NULL ELSE C.descricao END descricao_camara,\n"
        "       CASE WHEN D.tipo_estoque = 'P' THEN NULL ELSE E.descricao END descricao_endereco,\n"
        "       CASE WHEN RFE.id_tabela_pcp IS NOT NULL THEN concat('OP ', RFE.id_tabela_pcp)\n"
        "            WHEN D.tipo_estoque = 'E' THEN E.descricao\n"
        "            ELSE C.descricao END descricao_camara_endereco\n"
        "  FROM zorla_ven.recepcao_forma_entrada RFE\n"
        "  LEFT JOIN zorla_ven.recepcao_produto RP ON RP.id_recepcao_produto = RFE.id_recepcao_produto\n"
        "  LEFT JOIN zorla_mat.almoxarifado A ON A.codigo_almoxarifado = RFE.codigo_almoxarifado\n"
        "                                    AND A.codigo_empresa = RP.codigo_empresa\n"
        "  LEFT JOIN zorla_ven.destino_recepcao_produto D ON D.id_destino_recepcao_produto = RFE.id_destino_recepcao_produto\n"
        "  LEFT JOIN zorla_mat.camara C ON C.id_camara = D.id_camara\n"
        "  LEFT JOIN zorla_mat.endereco_almoxarifado E ON E.id_endereco_almoxarifado = D.id_endereco_almoxarifado\n"
        "  LEFT JOIN zorla_ven.categoria_recepcao_produto CAT\n"
        "         ON CAT.id_categoria_recepcao_produto = RFE.id_categoria_recepcao_produto\n"
        "  LEFT JOIN zorla_pcp.tabela_pcp PCP ON PCP.id_tabela_pcp = RFE.id_tabela_pcp\n"
        " WHERE RFE.id_recepcao_produto = :id_recepcao_produto\n"
        " ORDER BY D.descricao");
}

// Keeps the reference and touches no control, so it can run before the detail has built them. The
// detail must outlive this object.
FormasEntradaRecepcao::FormasEntradaRecepcao(TF_OrdemRecebimentoDetalhe& detalhe) : Detalhe(detalhe) {}

// The column list drives the insert, the update and the comparison with the row read, so a column
// added there reaches all three. It must also be selected by SqlFormasEntrada, because the
// parameters are named after the query's fields.
void FormasEntradaRecepcao::prepara()
{
    db::Query& q = Detalhe.Q_RecepcaoFormaEntrada;
    q.setSql(SqlFormasEntrada());
    // With cached updates a post changes the local row only; the update object's statements run
    // when the updates are applied. BeforePost can therefore refuse a row before any SQL is sent.
    q.setCachedUpdates(true);
    q.setUpdateObject(&Detalhe.Upd_RecepcaoFormaEntrada);
    QStringList colunas, novos, atribuicoes;
    // Builds three parallel lists in the same order, so each column lines up with its parameter.
    // PALETIZAR gives "paletizar" for the insert's columns, ":PALETIZAR" for its values and
    // "paletizar = :PALETIZAR" for the update.
    for (const char* c : kColunasFormaEntrada) {
        const QString coluna = QString::fromLatin1(c);
        colunas << coluna.toLower();
        novos << QLatin1Char(':') + coluna;
        atribuicoes << coluna.toLower() + QStringLiteral(" = :") + coluna;
    }
    const QString separador = QStringLiteral(",\n       ");
    // The product as the grid read it: another user's change or delete since is refused, not overwritten.
    QStringList lidos;
    for (const char* c : kColunasFormaEntrada)
        lidos << QString::fromLatin1(c);
    // Begins with AND because it is appended to the WHERE of both the update and the delete, after
    // the key condition.
    const QString comoLido = QStringLiteral("\n   AND ") + db::UpdateSql::sameAsRead(lidos);
    db::UpdateSql& atualiza = Detalhe.Upd_RecepcaoFormaEntrada;
    // The row is found by the OLD_ key, the value as read, while SET takes the current values.
    atualiza.modifySql.setText(QStringLiteral("UPDATE zorla_ven.recepcao_forma_entrada\n   SET ")
                               + atribuicoes.join(separador)
                               + QStringLiteral("\n WHERE id_recepcao_forma_entrada = :OLD_ID_RECEPCAO_FORMA_ENTRADA")
                               + comoLido);
    atualiza.insertSql.setText(QStringLiteral("INSERT INTO zorla_ven.recepcao_forma_entrada\n       (")
                               + colunas.join(separador) + QStringLiteral(")\nVALUES (") + novos.join(separador)
                               + QLatin1Char(')'));
    atualiza.deleteSql.setText(QStringLiteral("DELETE FROM zorla_ven.recepcao_forma_entrada\n"
                                              " WHERE id_recepcao_forma_entrada = :OLD_ID_RECEPCAO_FORMA_ENTRADA")
                               + comoLido);
    atualiza.setRowGoneText(
        QStringLiteral("O Produto Não Programado foi excluído por outro usuário. Operação cancelada."));
    // A statement that finds no row has two possible causes: the row is gone, or its columns
    // differ from those read. This query looks for the key alone to tell them apart, so the user
    // gets the message that fits.
    atualiza.refuseStaleRow(QStringLiteral("SELECT 1 FROM zorla_ven.recepcao_forma_entrada\n"
                                           " WHERE id_recepcao_forma_entrada = :OLD_ID_RECEPCAO_FORMA_ENTRADA"),
                            QStringLiteral("O Produto Não Programado foi alterado por outro usuário. Operação cancelada."));
    // The event handlers and the connections below capture this, so this object must live as long
    // as the detail can still raise them.
    q.beforeOpen = [this](db::DataSet&) { Q_RecepcaoFormaEntradaBeforeOpen(); };
    q.afterOpen = [this](db::DataSet&) { Q_RecepcaoFormaEntradaAfterOpen(); };
    q.beforeInsert = [this](db::DataSet&) { Q_RecepcaoFormaEntradaBeforeInsert(); };
    q.afterInsert = [this](db::DataSet&) { Q_RecepcaoFormaEntradaAfterInsert(); };
    q.beforePost = [this](db::DataSet&) { Q_RecepcaoFormaEntradaBeforePost(); };
    q.afterPost = [this](db::DataSet&) { Q_RecepcaoFormaEntradaAfterPost(); };

    // Takes the handler as a member pointer so the buttons of both tabs share one piece of wiring.
    // The detail is the connection's context, so Qt drops the connection when the detail is
    // destroyed.
    auto clique = [this](QPushButton* botao, void (FormasEntradaRecepcao::*handler)()) {
        QObject::connect(botao, &QPushButton::clicked, &Detalhe,
                         [this, handler] { app().guard([this, handler] { (this->*handler)(); }); });
    };
    for (QPushButton* b : {Detalhe.Btn_AdicionaItensNaoProgramados, Detalhe.Btn_AdicionaItensNaoProgramadosDev})
        clique(b, &FormasEntradaRecepcao::Btn_AdicionaItensNaoProgramadosClick);
    for (QPushButton* b : {Detalhe.Btn_ModificaItensNaoProgramados, Detalhe.Btn_ModificaItensNaoProgramadosDev})
        clique(b, &FormasEntradaRecepcao::Btn_ModificaItensNaoProgramadosClick);
    for (QPushButton* b : {Detalhe.Btn_ExcluirItensNaoProgramados, Detalhe.Btn_ExcluirItensNaoProgramadosDev})
        clique(b, &FormasEntradaRecepcao::Btn_ExcluirItensNaoProgramadosClick);
    for (ui::DbGrid* g : {Detalhe.View_ItensNaoProgramados, Detalhe.View_ItensNaoProgramadosDev})
        QObject::connect(g, &QAbstractItemView::doubleClicked, &Detalhe,
                         [this] { app().guard([this] { View_ItensNaoProgramadosDblClick(); }); });
    Detalhe.ChkRecepcaoFormaEntrada->onClick = [this] { ChkRecepcaoFormaEntradaClick(); };
    Detalhe.ChkRecepcaoFormaEntradaDev->onClick = [this] { ChkRecepcaoFormaEntradaDevClick(); };
}

// ---- The check boxes ----

namespace {

// The box's state written into the receipt before its handler acts on it.
void gravaMarca(db::DataSet& ordem, ui::DbCheckBox* caixa)
{
    // The flag is written only when the order is being edited and the value differs, so a click
    // that changes nothing does not touch the row. With the flag at 0 and the box checked, valor
    // is 1 and is stored; a second call finds 1 and writes nothing.
    const int valor = caixa->isChecked() ? 1 : 0;
    if (ordem.editing() && ordem.field(u"UTILIZA_RECEPCAO_FORMA_ENTRADA").asFloat() != valor)
        ordem.field(u"UTILIZA_RECEPCAO_FORMA_ENTRADA").setAsFloat(valor);
}

}  // namespace

// The flag goes into the order first, because the delete button's state is computed from the
// order's field and not from the box.
void FormasEntradaRecepcao::ChkRecepcaoFormaEntradaClick()
{
    gravaMarca(Detalhe.ordem(), Detalhe.ChkRecepcaoFormaEntrada);
    Detalhe.HabilitaItensNaoProgramados(Detalhe.ChkRecepcaoFormaEntrada->isChecked());
}

void FormasEntradaRecepcao::ChkRecepcaoFormaEntradaDevClick()
{
    // Reads the return tab's own box; the other tab's box may not show the new state yet.
    gravaMarca(Detalhe.ordem(), Detalhe.ChkRecepcaoFormaEntradaDev);
    Detalhe.HabilitaItensNaoProgramados(Detalhe.ChkRecepcaoFormaEntradaDev->isChecked());
}

// ---- The query's events ----

void FormasEntradaRecepcao::Q_RecepcaoFormaEntradaBeforeOpen()
{
    // Bound at each open, so reopening the query follows the order now loaded. A null key matches
    // no row and the grid opens empty.
    Detalhe.Q_RecepcaoFormaEntrada.paramByName(u"id_recepcao_produto")
        .setValue(Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value());
}

void FormasEntradaRecepcao::Q_RecepcaoFormaEntradaAfterOpen()
{
    botoesFormasEntrada();
}

void FormasEntradaRecepcao::Q_RecepcaoFormaEntradaBeforeInsert()
{
    // The key is read before the row exists: a sequence that fails inserts nothing.
    proximaFormaEntrada_ = ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_RECEPCAO_FORMA_ENTRADA"));
}

void FormasEntradaRecepcao::Q_RecepcaoFormaEntradaAfterInsert()
{
    db::Query& q = Detalhe.Q_RecepcaoFormaEntrada;
    // Copies a field of the same name from the order, null included.
    const auto daOrdem = [&](const char16_t* campo) { q.field(campo).setValue(Detalhe.ordem().field(campo).value()); };
    // For fields that need a number: a null PALETIZAR on the order becomes 0 in the new row, and a
    // 1 stays 1.
    const auto zeroSeNulo = [&](const char16_t* campo) {
        const db::Field& f = Detalhe.ordem().field(campo);
        q.field(campo).setAsFloat(f.isNull() ? 0 : f.asFloat());
    };
    // The key fetched in BeforeInsert; each insert replaces the pending value, so it is used for
    // this row only.
    q.field(u"ID_RECEPCAO_FORMA_ENTRADA").setAsFloat(proximaFormaEntrada_);
    daOrdem(u"ID_RECEPCAO_PRODUTO");
    daOrdem(u"FORMA_ENTRADA");
    // This text and the warehouse name are not written to the table. They are filled so the new
    // row shows them without the query being read again.
    daOrdem(u"DESCRICAO_FORMA_ENTRADA");
    q.field(u"PROGRAMA_QUANTIDADE").setAsFloat(0);
    zeroSeNulo(u"PALETIZAR");
    q.field(u"IMPRIMIR_ETIQUETA").setAsFloat(0);
    q.field(u"GANCHEIRA").setAsFloat(0);
    zeroSeNulo(u"CODIGO_ALMOXARIFADO");
    daOrdem(u"NOME_ALMOXARIFADO");
}

void FormasEntradaRecepcao::Q_RecepcaoFormaEntradaBeforePost()
{
    db::Query& q = Detalhe.Q_RecepcaoFormaEntrada;
    // Shows the reason and then throws, which stops the post at the first rule broken, so the
    // later checks can rely on the earlier ones.
    const auto recusa = [](const QString& texto) {
        app().messages().show(ui::MsgKind::Error, texto);
        throw SilentAbort();
    };
    const QString ordemProducao = QStringLiteral("O campo Ordem Produção deve ser informado. Por favor, verifique!");
    // 1 to 3. Warehouse and destination required, and a production order for a production destination.
    if (q.field(u"CODIGO_ALMOXARIFADO").isNull())
        recusa(QStringLiteral("O campo Almoxarifado é obrigatório. Por favor, verifique!"));
    if (q.field(u"CODIGO_DESTINO").isNull())
        recusa(QStringLiteral("O campo Destino é obrigatório. Por favor, verifique!"));
    if (q.field(u"TIPO_ESTOQUE").asString() == QLatin1String("P") && q.field(u"ID_TABELA_PCP").isNull())
        recusa(ordemProducao);
    // 4. A programmed quantity.
    if (q.field(u"PROGRAMA_QUANTIDADE").asFloat() > 0) {
        // Null is tested before the value so that a missing quantity gets its own message. A
        // quantity of 0 is refused and 0.5 passes.
        const db::Field& quantidade = q.field(u"QUANTIDADE_PROGRAMADA");
        if (quantidade.isNull())
            recusa(QStringLiteral("O campo Quantidade Programada deve ser informado. Por favor, verifique!"));
        if (quantidade.asFloat() <= 0)
            recusa(QStringLiteral("O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!"));
        // Asks for the production order whatever the destination type. A row of type 'E' with a
        // programmed quantity of 50 and no order passes the earlier check and is refused here.
        if (q.field(u"ID_TABELA_PCP").isNull())
            recusa(ordemProducao);
    }
    // 5. Hooks.
    if (q.field(u"GANCHEIRA").asFloat() > 0) {
        const db::Field& quantidade = q.field(u"QUANTIDADE_GANCHEIRA");
        if (quantidade.isNull())
            recusa(QStringLiteral("O campo Quantidade Gancheira deve ser informado. Por favor, verifique!"));
        if (quantidade.asFloat() <= 0)
            recusa(QStringLiteral("O campo Quantidade Gancheira deve ser maior que 0 (Zero). Por favor, verifique!"));
    }
}

void FormasEntradaRecepcao::Q_RecepcaoFormaEntradaAfterPost()
{
    // The receipt takes the destination of its first entry mode; the form's save applies the entry mode.
    Detalhe.TomaDestinoDoItem(Detalhe.Q_RecepcaoFormaEntrada.field(u"ID_DESTINO_RECEPCAO_PRODUTO").value());
}

// ---- Buttons ----

void FormasEntradaRecepcao::botoesFormasEntrada()
{
    // A closed query counts as having no rows; active() is tested first so isEmpty() is not asked
    // of it.
    const bool linhas = Detalhe.Q_RecepcaoFormaEntrada.active() && !Detalhe.Q_RecepcaoFormaEntrada.isEmpty();
    const bool exclui =
        linhas && Detalhe.editavel() && Detalhe.ordem().field(u"UTILIZA_RECEPCAO_FORMA_ENTRADA").asFloat() == 1;
    Detalhe.Btn_ModificaItensNaoProgramados->setEnabled(linhas);
    Detalhe.Btn_ModificaItensNaoProgramadosDev->setEnabled(linhas);
    Detalhe.Btn_ExcluirItensNaoProgramados->setEnabled(exclui);
    Detalhe.Btn_ExcluirItensNaoProgramadosDev->setEnabled(exclui);
}

void FormasEntradaRecepcao::Btn_AdicionaItensNaoProgramadosClick()
{
    // An order under edit is saved and put back in edit before the form exists, so a save that
    // throws ends the click with no product added.
    if (Detalhe.editando()) {
        Detalhe.Grava();
        Detalhe.ordem().edit();
    }
    auto form = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheFormaEntrada>(Detalhe, &Detalhe);
    // Runs when NovoRegistro returns or throws. The body sits inside the application's guard
    // because an exception leaving a scope guard's destructor would end the program.
    const auto depois = qScopeGuard([&] {
        // Read before the reset, which destroys the form that holds it.
        const bool gravou = form->Gravou;
        form.reset();
        app().guard([this, gravou] {
            const auto segue = [this] {
                botoesFormasEntrada();
                // Only an order in edit is saved again, which stores what the new product changed
                // in it, such as the destination; edit() then restores the state the user was in.
                if (Detalhe.ordem().state() == db::DsState::Edit) {
                    Detalhe.Grava();
                    Detalhe.ordem().edit();
                }
            };
            // Once the entry mode was committed, a lost connection in what follows is told as the entry mode
            // stored, and the order is read again once a connection is back.
            if (gravou)
                ReleAposGravacao(Detalhe.ordem().database(), Detalhe, segue,
                                 [this, id = Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value()] {
                                     // The key was captured by value beforehand, so the reread
                                     // does not depend on the order's row still being readable.
                                     Detalhe.ReleOrdem(id);
                                 });
            else
                segue();
        });
    });
    form->NovoRegistro(Detalhe.Q_RecepcaoFormaEntrada);
}

void FormasEntradaRecepcao::Btn_ModificaItensNaoProgramadosClick()
{
    // Nothing to change in an empty grid (a change of no row would insert one).
    if (!Detalhe.Q_RecepcaoFormaEntrada.active() || Detalhe.Q_RecepcaoFormaEntrada.isEmpty())
        return;
    auto form = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheFormaEntrada>(Detalhe, &Detalhe);
    // The form is released first and the buttons follow, whether the form returned or threw.
    const auto depois = qScopeGuard([&] {
        form.reset();
        botoesFormasEntrada();
    });
    // An order that may not be changed still opens the form, through ConsultaRegistro. That is why
    // the modify button depends on the rows alone.
    if (Detalhe.editavel())
        form->AlteraRegistro(Detalhe.Q_RecepcaoFormaEntrada);
    else
        form->ConsultaRegistro(Detalhe.Q_RecepcaoFormaEntrada);
}

void FormasEntradaRecepcao::Btn_ExcluirItensNaoProgramadosClick()
{
    // Nothing to delete in an empty grid.
    if (!Detalhe.Q_RecepcaoFormaEntrada.active() || Detalhe.Q_RecepcaoFormaEntrada.isEmpty())
        return;
    auto form = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheFormaEntrada>(Detalhe, &Detalhe);
    // The buttons are recomputed after the delete: when the last row goes, linhas is false and
    // both modify and delete are disabled.
    const auto depois = qScopeGuard([&] {
        form.reset();
        app().guard([this] { botoesFormasEntrada(); });
    });
    Detalhe.ExecutaNaOrdem([&] { form->ExcluiRegistro(Detalhe.Q_RecepcaoFormaEntrada); });
}

}  // namespace zorla
