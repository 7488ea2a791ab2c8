// The programmed items of a receipt order as the user drives them: the detail's add, modify and delete,
// the programmed-item form with its lookups, product search by receipt type and the product's
// configuration, against the test server.
#include "ReceiptFixture.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Erro.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receipt/ControlesItemRecepcao.h"
#include "receipt/U_OrdemRecebimentoDetalheItemProgramado.h"
#include "host/LibraryEntry.h"
#include "platform/PlatformText.h"
#include "support/CorteNoCommit.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <set>

using namespace zorla;

namespace {

using Item = TF_OrdemRecebimentoDetalheItemProgramado;

// Stores the shared master data once and gives the tests their steps. A test creates its order,
// opens the list and calls naOrdem; inside that step it queues the item form's steps with noItem
// before the click that opens the form. Results go into locals of the test and are compared after
// the forms have closed.
class ItemTest : public ReceiptTest {
protected:
    // The base class goes first because it prepares the database that testDb writes to. These rows
    // are stored once for the whole suite, so a test must not change them; orders and items belong
    // to the single tests.
    static void SetUpTestSuite()
    {
        ReceiptTest::SetUpTestSuite();
        // The rows are chosen for what they get refused for: warehouse 30 and production order 702
        // belong to company 2, order 701 is closed, destination 5 has no stock rule, destination 6
        // is inactive, and product 1008 has movement X. Destinations 2 and 4 have no address and
        // so no warehouse. A product's code is its sequencial plus 1000, so sequencial 7 is code
        // 1007.
        testDb->exec(R"SQL(
insert into zorla_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values
  (10, 1, 'ALMOX DEZ'), (20, 1, 'ALMOX VINTE'), (30, 2, 'ALMOX DA DOIS');
insert into zorla_mat.camara (id_camara, descricao) values (1, 'CAMARA 1'), (2, 'CAMARA 2');
insert into zorla_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao) values
  (100, 10, 'RUA A'), (200, 20, 'RUA B');
insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, tipo_estoque,
  atualiza_estoque, id_camara, id_endereco_almoxarifado, ativo) values
  (501, 1, 'ESTOQUE DEZ', 'E', 1, 1, 100, 1),
  (502, 2, 'PRODUCAO', 'P', 1, 2, null, 1),
  (503, 3, 'ESTOQUE VINTE', 'E', 1, 2, 200, 1),
  (504, 4, 'SEM ESTOQUE', 'X', 0, 2, null, 1),
  (505, 5, 'ESTOQUE SEM REGRA', 'E', null, 1, 100, 1),
  (506, 6, 'INATIVO', 'E', 1, 1, 100, 0);
insert into zorla_ven.categoria_recepcao_produto (id_categoria_recepcao_produto, codigo_categoria, descricao) values
  (11, 1, 'BOVINO'), (12, 2, 'SUINO');
insert into zorla_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, data_encerramento) values
  (700, 1, 'OP ABERTA', null), (701, 1, 'OP ENCERRADA', '2026-01-01'), (702, 2, 'OP DA DOIS', null);
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento, forma_recebimento,
  movimentacao_producao, permite_peso_padrao, tipo_peso_padrao, imprimir_etiqueta_produto, paletizacao_obrigatoria,
  codigo_material) values
  (1, 1001, 'PRODUTO EI', 'FAT EI', 'EI', 'A', 0, null, 0, 0, 501),
  (2, 1002, 'PRODUTO BA', 'FAT BA', 'BA', 'A', 0, null, 0, 0, 502),
  (3, 1003, 'PRODUTO SE', 'FAT SE', 'SE', 'A', 0, null, 1, 0, 503),
  (4, 1004, 'PRODUTO EL', 'FAT EL', 'EL', 'A', 0, null, 0, 0, 504),
  (5, 1005, 'PRODUTO EP', 'FAT EP', 'EP', 'A', 0, null, 0, 0, 505),
  (6, 1006, 'PRODUTO AUTOMATICO', 'FAT AUTO', null, 'A', 1, 'A', 0, 0, 506),
  (7, 1007, 'PRODUTO PALETIZADO', 'FAT PALETE', 'EL', 'A', 0, null, 0, 1, 507),
  (8, 1008, 'PRODUTO DE FORA', 'FAT FORA', null, 'X', 0, null, 0, 0, 508),
  (9, 1009, 'PRODUTO ETIQUETA', 'FAT ETIQUETA', null, 'A', 0, null, 1, 0, 509);
insert into zorla_mat.item_compra (id_item_compra, ano_ordem_compra, numero_ordem_compra, codigo_material) values
  (1, 2026, 7, 501), (2, 2026, 7, 509), (3, 2026, 8, 502);
insert into zorla_ven.pedido (sequencial_pedido) values (800);
insert into zorla_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) values (801, 800, 2);
insert into zorla_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto) values (802, 801, 2);
insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, codigo_empresa, sequencial_pedido, situacao)
  values (9001, 777, '1', 1, 800, 'C');
)SQL");
    }

    void TearDown() override
    {
        // Runs before the base's own clean-up, so that no item is left pointing at an order when
        // that begins.
        exec("delete from zorla_ven.recepcao_item_programado");
        ReceiptTest::TearDown();
    }

    // Runs step on the detail of order id (listed).
    void naOrdem(TF_OrdemRecebimento& f, int id, std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        // ASSERT_TRUE leaves this helper and not the test: when the order is not listed the step
        // is not queued and the detail does not open, so the caller's locals keep their starting
        // values.
        ASSERT_TRUE(f.MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) << "order " << id << " is listed";
        // Queued before the click, because the click opens the detail as a modal form and comes
        // back when it has closed.
        noDetalhe(std::move(step));
        f.B_Altera->click();
    }

    // The step that runs on the programmed-item form the next action shows.
    void noItem(std::function<void(Item&)> step)
    {
        // The cast is to a reference, so a different dialog showing up here throws std::bad_cast
        // instead of running the step on the wrong form.
        modal.enqueue([step = std::move(step)](QDialog& d) {
            // The form is brought to the front and its waiting events are run before the step
            // starts, so that keys and clicks do not mix with what the form still does while
            // opening.
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            QCoreApplication::processEvents();  // the activation's own step
            step(dynamic_cast<Item&>(d));
        });
    }

    // A field of the item being edited, and its exit run as on leaving the edit.
    static db::Field& campo(Item& f, const char* nome)
    {
        // The item form edits the row of the detail's own query, so the value read or written here
        // is the one that the grid and the form share.
        return f.Detalhe.Q_RecepcaoItemProgramado.field(QString::fromLatin1(nome));
    }
    // Writes the field directly, without typing into the edit, so no exit happens by itself. The
    // lookup that fills the dependent fields runs when saida is given; without it, as for
    // QUANTIDADE_PROGRAMADA, just the value is stored.
    static void escreve(Item& f, const char* nome, const QVariant& valor, void (ControlesItemRecepcao::*saida)() = nullptr)
    {
        campo(f, nome).setValue(valor);
        if (saida)
            ui::LibraryApp::instance().guard([&] { (f.Controles.*saida)(); });
    }
    // Separate from escreve because the product's exit belongs to the form and not to
    // ControlesItemRecepcao, whose methods escreve takes.
    static void produto(Item& f, const QVariant& codigo)
    {
        campo(f, "CODIGO_PRODUTO").setValue(codigo);
        ui::LibraryApp::instance().guard([&] { f.DBEdt_CodigoProdutoExit(); });
    }
    // Fills a valid item: product, destination 1 (stock, warehouse 10).
    static void preenche(Item& f, int codigoProduto = 1001, int destino = 1)
    {
        // The warehouse is not filled here: it comes from the order's default. The order must
        // therefore have codigo_almoxarifado = 10 for destination 1 to be accepted.
        produto(f, codigoProduto);
        escreve(f, "CODIGO_DESTINO", destino, &ControlesItemRecepcao::DBEdt_DestinoExit);
    }

    std::string item(const std::string& coluna, int id = 0)
    {
        return scalar("select " + coluna + " from zorla_ven.recepcao_item_programado"
                      + (id ? " where id_recepcao_produto = " + std::to_string(id) : std::string()) + " order by 1 limit 1");
    }
    // Counts the whole table, not one order, which works because TearDown empties it after each
    // test.
    int itens() { return std::stoi(scalar("select count(*) from zorla_ven.recepcao_item_programado")); }
    // Stores an item by SQL, past the form and its checks, so a test can begin from a state the
    // form would refuse. The argument seq is the product's sequencial, not its code: 7 means
    // product 1007.
    void itemGravado(int ordem, int seq, const std::string& extra = {})
    {
        exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
             "sequencial_produto, codigo_almoxarifado, id_destino_recepcao_produto, forma_entrada, programa_quantidade, "
             "paletizar, imprimir_etiqueta, gancheira, data_recepcao, ignorar_peso_padrao) values (nextval('zorla_ven.sq_recepcao_item_programado'), "
             + std::to_string(ordem) + ", " + std::to_string(seq) + ", 10, 501, 'M', 0, 0, 0, 0, current_date, 0)");
        // The extra assignments run as an update on the order's number, so they reach every item
        // the order has by then, not just the one added above.
        if (!extra.empty())
            exec("update zorla_ven.recepcao_item_programado set " + extra + " where id_recepcao_produto = " + std::to_string(ordem));
    }
};

}  // namespace

TEST_F(ItemTest, AddWithoutTheDefaultWarehouseOpensNoForm)
{
    // The order is created without codigo_almoxarifado, which is the condition under test.
    ordem(50, 1);
    auto f = lista();
    naOrdem(*f, 50, [&](TF_OrdemRecebimentoDetalhe& d) { d.Btn_AdicionaItensProgramados->click(); });
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Atenção! Informe o Almoxarifado Padrão! ")});
    // The list of shown dialogs holds the detail alone, which proves that the refusal came before
    // the item form was opened and not from inside it.
    EXPECT_EQ(modal.shown(), QStringList{"zorla::TF_OrdemRecebimentoDetalhe"});
}

TEST_F(ItemTest, AddedItemsTakeTheReceiptsDefaultsAndTheFirstGivesItsDestination)
{
    // Each value differs from what a blank item would hold, so finding it on the new item shows
    // that it came from the receipt: warehouse 10, palletizing 1, pallet type M, model 3 and entry
    // mode B.
    ordem(51, 1, "codigo_almoxarifado = 10, paletizar = 1, tipo_pallet = 'M', id_modelo_pallet = 3", 1, 1100, "C", "B");
    // Three days back and at 08:30, so that the expected date can be neither today nor the
    // receipt's exact moment: the item has to take the day and drop the time.
    exec("update zorla_ven.recepcao_produto set data_recepcao = current_date - 3 + time '08:30' where id_recepcao_produto = 51");
    const QString dia = QDate::currentDate().addDays(-3).toString(Qt::ISODate);
    auto f = lista();
    QStringList padroes, grade;
    // The starting values are the opposite of what is expected at the end, so the check fails if
    // the step did not run.
    bool importarAntes = false, importarDepois = true, palletsDepois = false;
    naOrdem(*f, 51, [&](TF_OrdemRecebimentoDetalhe& d) {
        importarAntes = d.btnImportarItens->isEnabled();
        // Queued before the button is clicked below. The defaults are read first, since filling in
        // the product and the destination changes some of them.
        noItem([&](Item& i) {
            for (const char* c : {"ID_RECEPCAO_PRODUTO", "FORMA_ENTRADA", "DESCRICAO_FORMA_ENTRADA", "PALETIZAR", "TIPO_PALLET",
                                  "ID_MODELO_PALLET", "CODIGO_ALMOXARIFADO", "NOME_ALMOXARIFADO", "PROGRAMA_QUANTIDADE",
                                  "IMPRIMIR_ETIQUETA", "GANCHEIRA", "IGNORAR_PESO_PADRAO"})
                padroes << campo(i, c).asString();
            padroes << campo(i, "DATA_RECEPCAO").asDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
            preenche(i, 1002, 1);  // BA: scale, as the receipt
            // The category is typed as code 1 and the lookup turns it into id 11, which is what
            // the stored row is checked for at the end.
            escreve(i, "CODIGO_CATEGORIA", 1, &ControlesItemRecepcao::DBEdt_CategoriaPesagemExit);
            i.B_Grava->click();
        });
        d.Btn_AdicionaItensProgramados->click();
        noItem([&](Item& i) {
            preenche(i, 1001, 3);  // EI; a destination of warehouse 20 is refused on a receipt of warehouse 10
            i.B_Grava->click();
            // The destination can be corrected in the same form after the refusal, so the product
            // typed before is not lost.
            EXPECT_TRUE(i.isVisible()) << "a refused save keeps the form open";
            escreve(i, "CODIGO_DESTINO", 4, &ControlesItemRecepcao::DBEdt_DestinoExit);  // no address: accepted
            i.B_Grava->click();
        });
        d.Btn_AdicionaItensProgramados->click();
        importarDepois = d.btnImportarItens->isEnabled();
        palletsDepois = d.btnGerarPallets->isEnabled();
        db::Query& q = d.Q_RecepcaoItemProgramado;
        // Reads the rows in the grid's order, seven columns each. The dates are appended by a
        // second pass, so the list holds fourteen texts followed by two dates.
        for (q.first(); !q.eof(); q.next())
            for (const char* c : {"CODIGO_PRODUTO", "DESCRICAO_PRODUTO", "DESCRICAO_FORMA_ENTRADA",
                                  "DESCRICAO_DESTINO", "DESCRICAO_CAMARA_ENDERECO", "DESCRICAO_CATEGORIA", "QUANTIDADE_PROGRAMADA"})
                grade << q.field(QString::fromLatin1(c)).asString();
        for (q.first(); !q.eof(); q.next())
            grade << q.field(u"DATA_RECEPCAO").asDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    });
    EXPECT_EQ(padroes, QStringList({"51", "B", "Balança", "1", "M", "3", "10", "ALMOX DEZ", "0", "0", "0", "0",
                                    dia + QStringLiteral(" 00:00")}));
    // One message for three attempts to save: it belongs to destination 3, whose address lies in
    // warehouse 20 while the receipt has 10.
    EXPECT_EQ(messages.messages(), QStringList{"Destino informado não confere com o Almoxarifado da Ordem de Recebimento!"});
    EXPECT_TRUE(importarAntes && !importarDepois && palletsDepois) << "items are generated only into an empty grid";
    // A stock destination shows its address, another its chamber.
    EXPECT_EQ(grade, QStringList({"1002", "PRODUTO BA", "Balança", "ESTOQUE DEZ", "RUA A", "BOVINO", "", "1001",
                                  "PRODUTO EI", "Leitor", "SEM ESTOQUE", "CAMARA 2", "", "",
                                  dia + QStringLiteral(" 00:00"), dia + QStringLiteral(" 00:00")}));
    EXPECT_EQ(itens(), 2);
    // Destination 1 has id 501. The second item went to destination 4, id 504, and left the
    // receipt's destination as the first item had set it.
    EXPECT_EQ(scalar("select id_destino_recepcao_produto from zorla_ven.recepcao_produto where id_recepcao_produto = 51"), "501");
    // concat leaves out nulls, so the item without a category gives just "L", while the scale item
    // gives 11 and B. The order follows sequencial_produto, which puts product 1, added second, in
    // front.
    EXPECT_EQ(scalar("select string_agg(concat(id_categoria_recepcao_produto, forma_entrada), ',' order by sequencial_produto) "
                     "from zorla_ven.recepcao_item_programado"),
              "L,11B");
}

// An item takes its order's reception day, also on a day whose midnight the workstation's clock skipped: São
// Paulo's clocks went from 23:59:59 on 03/11/2018 to 01:00 on 04/11/2018.
TEST_F(ItemTest, AnItemTakesItsOrdersDayOnADayWhoseMidnightTheWorkstationsClockSkipped)
{
    // Set before the order is listed and the forms are opened, so that their dates are worked out
    // in this zone.
    ScopedEnv zona;
    zona.set("TZ", QStringLiteral("America/Sao_Paulo"));
    // The reception time 08:30 exists on that day, but its midnight does not. A date and time
    // built in local time for 00:00 would be invalid or move to 01:00, and the item would then
    // show another hour.
    ordem(52, 1, "codigo_almoxarifado = 10, data_recepcao = '2018-11-04 08:30'");
    auto f = lista();
    // The period is moved to the order's day, since naOrdem needs the order in the list before it
    // can open it.
    f->EdtDataInicio->setValor(QDate(2018, 11, 4));
    f->EdtDataFinal->setValor(QDate(2018, 11, 5));
    f->B_Localiza->click();
    QString data;
    naOrdem(*f, 52, [&](TF_OrdemRecebimentoDetalhe& d) {
        noItem([&](Item& i) {
            data = campo(i, "DATA_RECEPCAO").asDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
            // Announced before the click, because closing the form with an unsaved item asks a
            // question that has to find its answer ready.
            messages.expectQuestion(ui::Button::No);  // the new item is left unsaved
            i.B_Sair->click();
        });
        d.Btn_AdicionaItensProgramados->click();
    });
    EXPECT_EQ(data, "2018-11-04 00:00");
}

TEST_F(ItemTest, AnItemOfAReleasedReceiptIsShownWithNothingToChangeAndStaysAsStored)
{
    // A supplier of form 2 leaves the entry mode free; the product requires palletization, the receipt is not
    // palletized: shown for change, the product would be refused.
    ordem(52, 1, "codigo_almoxarifado = 10, liberada_recepcao = 1, paletizar = 0", 1, 1103, "C", "B");
    // Product 7 is code 1007, the one that requires palletization, while the order has paletizar =
    // 0.
    itemGravado(52, 7);
    // Joins the whole item row and the whole order row into one text, so a change in any column is
    // noticed when it is read again. The first subquery has no condition and needs the table to
    // hold a single item.
    const std::string linhas = "select (select row(i.*)::text from zorla_ven.recepcao_item_programado i) || "
                               "(select row(r.*)::text from zorla_ven.recepcao_produto r where id_recepcao_produto = 52)";
    const std::string antes = scalar(linhas);
    auto f = lista();
    std::vector<std::string> habilitados;
    bool excluir = true;
    naOrdem(*f, 52, [&](TF_OrdemRecebimentoDetalhe& d) {
        excluir = d.Btn_ExcluirItensProgramados->isEnabled();
        noItem([&](Item& i) {
            // Walks through the form's widgets and keeps the names of those the user could still
            // change: enabled buttons, and enabled data controls that are not read-only. A
            // read-only edit may stay enabled, for instance to let its text be selected.
            for (QWidget* w : i.clientArea()->findChildren<QWidget*>())
                if (w->isEnabled() && (dynamic_cast<ui::DbControlLink*>(w) || qobject_cast<QAbstractButton*>(w))
                    && !w->objectName().isEmpty()) {
                    auto* link = dynamic_cast<ui::DbControlLink*>(w);
                    if (!link || !link->isReadOnly())
                        habilitados.push_back(w->objectName().toStdString());
                }
            // Browse state shows that opening the form did not put the row into edit, which is
            // also why closing it has nothing to ask.
            EXPECT_EQ(i.Detalhe.Q_RecepcaoItemProgramado.state(), db::DsState::Browse);
            i.B_Sair->click();  // closing asks nothing
        });
        d.Btn_ModificaItensProgramados->click();
    });
    EXPECT_FALSE(excluir);
    // Compared as a list of names so that a failure tells which controls were left open.
    EXPECT_EQ(habilitados, std::vector<std::string>{});
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'|').toStdString();
    EXPECT_EQ(scalar(linhas), antes);
}

// Adding an item to an order the screen shows released or closed (its button disabled, the action run anyway)
// is refused on the order's row as the database holds it; nothing is written.
TEST_F(ItemTest, AnItemAddedToAReleasedOrClosedOrderIsRefusedOnTheServer)
{
    for (const char* colunas : {"liberada_recepcao = 1", "liberada_recepcao = 1, data_encerramento = current_date"}) {
        SCOPED_TRACE(colunas);
        // The loop runs twice with the same order number, so the order of the first round has to
        // go before it is created again.
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 53");
        ordem(53, 1, std::string("codigo_almoxarifado = 10, ") + colunas);
        auto f = lista();
        bool adicionar = true;
        QString erro;
        naOrdem(*f, 53, [&](TF_OrdemRecebimentoDetalhe& d) {
            adicionar = d.Btn_AdicionaItensProgramados->isEnabled();
            noItem([&](Item& i) {
                preenche(i);
                // Queued before the save, because the refusal comes as a modal error dialog while
                // the click is still running. Its text is read from Memo1.
                modal.enqueue([&](QDialog& e) { erro = dynamic_cast<TF_Erro&>(e).Memo1->toPlainText(); });
                i.B_Grava->click();
                // The form may still be open after the refusal. Closing it here lets the call that
                // showed it come back.
                if (i.isVisible())
                    i.reject();
            });
            // A click on a disabled button does nothing, so the handler is called directly. This
            // reaches the check on the server, which holds even when the screen's button does not
            // stop the user.
            ui::LibraryApp::instance().guard([&] { d.Btn_AdicionaItensProgramadosClick(); });
            // An edit still open on the order's row is cancelled, so that the refused item leaves
            // nothing pending when the detail closes.
            if (d.Lista.MainTable.editing())
                d.Lista.MainTable.cancel();
        });
        EXPECT_FALSE(adicionar);
        // Just the beginning is compared, as the rest of the text depends on whether the order is
        // released or closed.
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Atenção! Recepção encontra-se "))) << erro.toStdString();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'|').toStdString();
        EXPECT_EQ(itens(), 0);
        messages.clear();
    }
}

// An item typed while another user changed the order's items and released it: the save is refused, the form closes (the order can no longer take the item), and the grid, the buttons and the item form
// opened again show the items as the other user left them.
TEST_F(ItemTest, AnItemRefusedForAnotherUsersReleaseLeavesTheGridAsTheDatabaseHoldsIt)
{
    ordem(54, 1, "codigo_almoxarifado = 10");
    // The grid starts with one item, product 1, so that the later contents, products 3 and 9,
    // cannot be mistaken for the old ones.
    itemGravado(54, 1);
    auto f = lista();
    QString erro, reaberto;
    bool formularioAberto = true, adicionar = true;
    QStringList grade;
    naOrdem(*f, 54, [&](TF_OrdemRecebimentoDetalhe& d) {
        ASSERT_EQ(d.Q_RecepcaoItemProgramado.recordCount(), 1);
        noItem([&](Item& i) {
            // Filled in before the other user's changes, so the form holds an item that was valid
            // when it was typed and is refused because of what happened since.
            preenche(i);
            // The other user, while the form is open: the item deleted, two others programmed, the order
            // released.
            exec("delete from zorla_ven.recepcao_item_programado where id_recepcao_produto = 54");
            itemGravado(54, 3);
            itemGravado(54, 9);
            // Releases the order in the table without the open screen being told. The detail still
            // shows it as open until the save meets the new state.
            exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1, data_liberacao_recepcao = now(), "
                 "usuario_liberacao_recepcao = 'B' where id_recepcao_produto = 54");
            modal.enqueue([&](QDialog& e) { erro = dynamic_cast<TF_Erro&>(e).Memo1->toPlainText(); });
            i.B_Grava->click();
            formularioAberto = i.isVisible();
            if (formularioAberto)
                i.reject();
        });
        d.Btn_AdicionaItensProgramados->click();
        // Read after the item form has closed and with no reload asked for here, so the rows come
        // from the refresh that the refused save itself brought about.
        db::Query& q = d.Q_RecepcaoItemProgramado;
        for (q.first(); !q.eof(); q.next())
            grade << q.field(u"CODIGO_PRODUTO").asString();
        adicionar = d.Btn_AdicionaItensProgramados->isEnabled();
        // The item form opened again on the grid's first row.
        q.first();
        // The grid stands on its first row, so the form should show that row's product. An item
        // form still tied to the old rows would show product 1001.
        noItem([&](Item& i) {
            reaberto = campo(i, "CODIGO_PRODUTO").asString();
            i.B_Sair->click();
        });
        d.Btn_ModificaItensProgramados->click();
        if (d.Lista.MainTable.editing())
            d.Lista.MainTable.cancel();
    });
    EXPECT_EQ(erro, QStringLiteral("A Ordem de Recebimento 54 foi alterada por outro usuário (situação atual: Liberada). "
                                   "Operação cancelada."));
    EXPECT_FALSE(formularioAberto) << "nothing typed there can be saved into the released order";
    // Compared before the sort, while the first entry is still the row the form was opened on. The
    // sort below makes the next check independent of the order in which the grid lists the two
    // items.
    EXPECT_EQ(reaberto, grade.value(0));
    grade.sort();
    EXPECT_EQ(grade, QStringList({"1003", "1009"}));
    EXPECT_FALSE(adicionar);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'|').toStdString();
    // Product 1 is missing from the result: neither the item the other user deleted nor the one
    // typed in the form came back.
    EXPECT_EQ(scalar("select string_agg(sequencial_produto::text, ',' order by sequencial_produto) "
                     "from zorla_ven.recepcao_item_programado"),
              "3,9");
}

// For each receipt type the search dialog and a typed code are tried on the same form, since both
// have to follow the same rule about which products the receipt may take.
TEST_F(ItemTest, ProductSearchAndExitFollowTheReceiptType)
{
    struct Caso {
        const char* nome;
        int ordem;
        const char* tipo;
        const char* extra;
        int gravado;  // the stored item's product (sequencial), shown for change
        std::set<QString> oferecidos;
        // An empty text after a code means that the code was refused and the product cleared. A
        // number is the sequencial found for it, such as 1004 giving "4".
        std::vector<std::pair<int, QString>> saidas;  // code typed, SEQUENCIAL_PRODUTO afterwards
        QStringList mensagens;
    };
    const QString naoLocalizado = QStringLiteral("Produto Não Localizado ou não Cadastrado. Por favor, verifique!");
    // Purchase order 7 holds materials 501 and 509, which are products 1001 and 1009. Material 502
    // is on order 8, so 1002 is refused. Invoice 9001 leads to sales order 800, whose item is
    // product 2, so 1002 is offered and 1001 is not. The plain purchase leaves out 1008, which has
    // movement X. It offers 1006, but typing that code is refused because its automatic standard
    // weight does not go with reader entry.
    const Caso casos[] = {
        {"purchase under the BRC rule: the products of its purchase order", 53, "I",
         "ano_ordem_compra = 2026, numero_ordem_compra = 7", 9, {"1001", "1009"}, {{1001, "1"}, {1002, ""}}, {naoLocalizado}},
        {"cancelled sale: the products its invoice shipped", 54, "N", "sequencial_nota_saida = 9001", 1, {"1002"},
         {{1002, "2"}, {1001, ""}},
         {QStringLiteral("O Produto informado não foi expedido no documento 777. Por favor, verifique!")}},
        {"cancelled sale without its invoice", 55, "N", "sequencial_nota_saida = null", 1, {}, {{1002, ""}},
         {QStringLiteral("ATENÇÃO! É necessário informar o Número do Documento. Por favor, verifique!")}},
        {"purchase: every product produced here", 56, "C", "sequencial_nota_saida = null", 9,
         {"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1009"}, {{1008, ""}, {1006, ""}, {1004, "4"}},
         {naoLocalizado,
          QStringLiteral("Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma "
                         "forma diferente de Peso Padrão! Verifique as Informações Complementares do Produto. Por favor, "
                         "verifique!")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        messages.clear();
        // Entry mode L is given to the order here and to the stored item below. The refusal of
        // product 1006 in the last case depends on it.
        ordem(c.ordem, 1, std::string("codigo_almoxarifado = 10, paletizar = 1, ") + c.extra, 1, 1100, c.tipo, "L");
        itemGravado(c.ordem, c.gravado, "forma_entrada = 'L'");
        auto f = lista();
        std::set<QString> oferecidos;
        std::vector<std::pair<int, QString>> saidas;
        naOrdem(*f, c.ordem, [&](TF_OrdemRecebimentoDetalhe& d) {
            noItem([&](Item& i) {
                // Queued inside the item's step because the search opens on top of the item form.
                // It gathers the offered codes and cancels, so the item keeps its product for the
                // typed codes that follow.
                modal.enqueue([&](QDialog& dialogo) {
                    auto& p = dynamic_cast<TF_PesquisaGlobal5&>(dialogo);
                    const int coluna = p.Query.fieldCount() - 1;  // the code, the last column
                    for (p.Query.first(); !p.Query.eof(); p.Query.next())
                        oferecidos.insert(p.Query.fieldAt(coluna).asString());
                    p.B_Cancela->click();
                });
                i.Btn_Produto->click();
                for (const auto& [codigo, sequencial] : c.saidas) {
                    // The codes are typed one after another into the same item, so each lookup
                    // also has to replace or clear what the one before it left.
                    produto(i, codigo);
                    saidas.emplace_back(codigo, campo(i, "SEQUENCIAL_PRODUTO").asString());
                }
            });
            d.Btn_ModificaItensProgramados->click();
        });
        EXPECT_EQ(oferecidos, c.oferecidos);
        EXPECT_EQ(saidas, c.saidas);
        EXPECT_EQ(messages.messages(), c.mensagens);
        // Removes the case's item, including what a changed product may have left, before the next
        // case stores its own.
        exec("delete from zorla_ven.recepcao_item_programado");
    }
}

// Typing the product is enough to set the modes: no item is saved here. The product's form acts on
// the item and on the order's row as well, so both are read after each product.
TEST_F(ItemTest, TheProductsReceivingFormSetsTheEntryModesTheLabelAndThePallets)
{
    struct Caso {
        int produto;
        const char* formaItem;
        const char* formaOrdem;
        bool etiqueta, etiquetaHabilitada;
        const char* paletizarOrdem;
        QStringList mensagens;
    };
    const QString palletObrigatorio = QStringLiteral("Atenção! O produto selecionado está marcado como \"Paletização "
                                                     "Obrigatória\" no cadastro. Por Favor Verifique!");
    // The order starts each round with mode B and palletizing 1. Product 1001 (EI) turns B into L
    // on item and order, 1002 (BA) keeps B, and 1003 (SE), 1004 and 1007 (EL) give M. Product 1003
    // has its label flag at 1 in the table and still ends with the box unchecked and disabled.
    const Caso casos[] = {
        {1001, "L", "L", false, true, "1", {}},
        {1002, "B", "B", false, true, "1", {}},
        {1003, "M", "M", false, false, "0", {}},  // SE prints its label no more and unpalletizes the receipt
        {1004, "M", "M", false, true, "1", {}},
        {1009, "B", "B", true, true, "1", {}},    // no receiving form: the modes stay, the label follows the product
        {1007, "M", "M", false, true, "1", {}},   // palletization required on a palletized receipt
    };
    ordem(57, 1, "codigo_almoxarifado = 10, paletizar = 1, tipo_pallet = 'E'", 1, 1100, "C", "B");
    auto f = lista();
    std::vector<std::tuple<QString, QString, bool, bool, QString, QString>> vistos;
    naOrdem(*f, 57, [&](TF_OrdemRecebimentoDetalhe& d) {
        for (const Caso& c : casos) {
            // Both fields are set back before each product, because the product before may have
            // rewritten them: after 1003 the palletizing is 0 and the mode is M.
            d.Lista.MainTable.field(u"PALETIZAR").setAsFloat(1);
            d.Lista.MainTable.field(u"FORMA_ENTRADA").setAsString(QStringLiteral("B"));
            noItem([&](Item& i) {
                produto(i, c.produto);
                // The values are copied while the form is open, since its check box can be read
                // only during the step. The comparison with the table follows after the detail has
                // closed.
                vistos.emplace_back(campo(i, "FORMA_ENTRADA").asString(), d.Lista.MainTable.field(u"FORMA_ENTRADA").asString(),
                                    i.Controles.DBCkBImprimeEtiqueta->isChecked(), i.Controles.DBCkBImprimeEtiqueta->isEnabled(),
                                    d.Lista.MainTable.field(u"PALETIZAR").asString(), campo(i, "IMPRIMIR_ETIQUETA").asString());
            });
            d.Btn_AdicionaItensProgramados->click();
        }
        // EP on an unpalletized receipt warns and goes on; a product that requires palletization is emptied.
        d.Lista.MainTable.field(u"PALETIZAR").setAsFloat(0);
        // Both products are typed into one form to show the difference: 1005 (EP) keeps its code
        // and gets mode M in spite of the warning, while 1007 is emptied.
        noItem([&](Item& i) {
            produto(i, 1005);
            EXPECT_EQ(campo(i, "FORMA_ENTRADA").asString(), "M");
            produto(i, 1007);
            EXPECT_TRUE(campo(i, "CODIGO_PRODUTO").isNull());
        });
        d.Btn_AdicionaItensProgramados->click();
    });
    // An assertion that stops the test, because the loop below takes the expected row by the same
    // position.
    ASSERT_EQ(vistos.size(), std::size(casos));
    for (size_t n = 0; n < vistos.size(); ++n) {
        const Caso& c = casos[n];
        SCOPED_TRACE(c.produto);
        const auto& [formaItem, formaOrdem, etiqueta, habilitada, paletizar, imprimir] = vistos[n];
        EXPECT_EQ(formaItem, c.formaItem);
        EXPECT_EQ(formaOrdem, c.formaOrdem);
        EXPECT_EQ(etiqueta, c.etiqueta);
        EXPECT_EQ(habilitada, c.etiquetaHabilitada);
        EXPECT_EQ(paletizar, c.paletizarOrdem);
        // The stored field has to agree with the check box: a box changed by the product and not
        // by a click must still reach IMPRIMIR_ETIQUETA.
        EXPECT_EQ(imprimir, c.etiqueta ? "1" : "0");
    }
    // Both messages come from the form opened last, with palletizing 0. The products in the table
    // bring no message, among them 1007, whose requirement is met by a palletized receipt.
    EXPECT_EQ(messages.messages(),
              QStringList({QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É obrigatório "
                                          "selecionar \"Paletizar\" na Ordem de Recebimento!"),
                           palletObrigatorio}));
}

// The same requirement that empties a typed product also runs when a stored item is opened,
// without the user touching the product.
TEST_F(ItemTest, AnExistingItemWhoseProductRequiresPalletsLosesItsProductWhenShownForChange)
{
    ordem(58, 1, "codigo_almoxarifado = 10, paletizar = 0", 1, 1100, "C", "M");
    // Stored by SQL, since the form would not take product 1007 on an order with paletizar = 0.
    itemGravado(58, 7);
    auto f = lista();
    // A starting value that no product has, so an empty result proves that the step ran and found
    // the field empty.
    QString codigo = QStringLiteral("?");
    naOrdem(*f, 58, [&](TF_OrdemRecebimentoDetalhe& d) {
        noItem([&](Item& i) { codigo = campo(i, "CODIGO_PRODUTO").asString(); });
        d.Btn_ModificaItensProgramados->click();
    });
    EXPECT_EQ(codigo, "");
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Atenção! O produto selecionado está marcado como \"Paletização "
                                                             "Obrigatória\" no cadastro. Por Favor Verifique!")});
}

// Runs through one unsaved item from start to end. The field values are collected in depois and
// the enabled states in estados, in the order they occur, so a step added in the middle also needs
// its place in the expected lists.
TEST_F(ItemTest, LookupsRefuseWhatIsUnknownAndTheControlsFollowTheEntryModeAndTheDestination)
{
    ordem(59, 1, "codigo_almoxarifado = 10", 1, 1100, "C", "L");
    auto f = lista();
    QStringList depois;
    std::vector<bool> estados;
    int pesquisas = 0;
    // Queues one cancelled search and counts it when it really opens. It must be called before
    // each key that is expected to open a search.
    auto cancela = [&] {
        modal.enqueue([&](QDialog& dialogo) {
            ++pesquisas;
            dynamic_cast<TF_PesquisaGlobal5&>(dialogo).B_Cancela->click();
        });
    };
    naOrdem(*f, 59, [&](TF_OrdemRecebimentoDetalhe& d) {
        noItem([&](Item& i) {
            ControlesItemRecepcao& c = i.Controles;
            const auto v = [&](const char* nome) { return campo(i, nome).asString(); };
            // Warehouse: another company's is refused and cleared.
            escreve(i, "CODIGO_ALMOXARIFADO", 30, &ControlesItemRecepcao::DBEdt_AlmoxarifadoExit);
            // Code and name are joined, so the expected empty text shows that both were cleared
            // and not just one of them.
            depois << v("CODIGO_ALMOXARIFADO") + v("NOME_ALMOXARIFADO");
            escreve(i, "CODIGO_ALMOXARIFADO", 20, &ControlesItemRecepcao::DBEdt_AlmoxarifadoExit);
            depois << v("NOME_ALMOXARIFADO");
            // Destination: no stock rule, inactive: refused; production: the order and the quantity open.
            for (int destino : {5, 6}) {
                escreve(i, "CODIGO_DESTINO", destino, &ControlesItemRecepcao::DBEdt_DestinoExit);
                depois << v("CODIGO_DESTINO") + v("DESCRICAO_DESTINO");
            }
            escreve(i, "CODIGO_DESTINO", 2, &ControlesItemRecepcao::DBEdt_DestinoExit);
            // Joined with "and" where everything should be open. Where everything should be closed
            // the parts are joined with "or", so that one control left open is enough to turn the
            // result true.
            estados.push_back(c.DBEdt_OrdemProducao->isEnabled() && c.Btn_OrdemProducao->isEnabled()
                              && c.DBCkBQuantidadeProgramada->isEnabled());
            // Production order 701 is closed and gets refused; 700 is open and belongs to company
            // 1. The combined description of a production destination then shows "OP 700" in place
            // of a chamber.
            escreve(i, "ID_TABELA_PCP", 701, &ControlesItemRecepcao::DBEdt_OrdemProducaoExit);
            depois << v("ID_TABELA_PCP") + v("DESCRICAO_TABELA_PCP");
            escreve(i, "ID_TABELA_PCP", 700, &ControlesItemRecepcao::DBEdt_OrdemProducaoExit);
            depois << v("DESCRICAO_TABELA_PCP") + "/" + v("DESCRICAO_CAMARA_ENDERECO");
            c.DBCkBQuantidadeProgramada->click();
            // A click on the box changes the control, and this call carries its state into the
            // field, which is what opens the quantity.
            i.Detalhe.DS_RecepcaoItemProgramado.updateRecord();  // the box left
            estados.push_back(c.DBEdt_QuantidadeProgramada->isEnabled());
            // Given a value so that the change to a stock destination has something to clear.
            escreve(i, "QUANTIDADE_PROGRAMADA", 5);
            cancela();
            QTest::keyClick(c.DBEdt_OrdemProducao, Qt::Key_F3);
            // A stock destination closes the order and the quantity and shows chamber and address.
            escreve(i, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
            estados.push_back(c.DBEdt_OrdemProducao->isEnabled() || c.Btn_OrdemProducao->isEnabled()
                              || c.DBCkBQuantidadeProgramada->isEnabled());
            // Expected as "0///CAMARA 1/RUA A/CAMARA 1": the quantity switch is back at 0, the
            // quantity 5 and production order 700 are gone, and the chamber and address of
            // destination 1 are filled.
            depois << v("PROGRAMA_QUANTIDADE") + "/" + v("QUANTIDADE_PROGRAMADA") + "/" + v("ID_TABELA_PCP") + "/"
                    + v("DESCRICAO_CAMARA") + "/" + v("DESCRICAO_ENDERECO") + "/" + v("DESCRICAO_CAMARA_ENDERECO");
            // Chamber and address share the row's width: a plant's usual names show whole.
            for (const auto& [edit, nome] : {std::pair{c.DBEdt_DescricaoCamara, "CAMARA 01 - RESFRIADOS"},
                                             std::pair{c.DBEdt_DescricaoEndereco, "RUA A - PORTA-PALETE 01"}})
                EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(QString::fromLatin1(nome)) + 8)
                    << edit->objectName().toStdString();
            c.DBEdt_OrdemProducao->setEnabled(true);  // the edit may take the key; its button stays disabled
            // No answer is queued for this key, because the search must not open: F3 follows the
            // state of the button and not of the edit. The count of searches at the end confirms
            // it.
            QTest::keyClick(c.DBEdt_OrdemProducao, Qt::Key_F3);
            // Scale entry: category and hooks; the selector writes its field at once.
            estados.push_back(c.DBEdt_CategoriaPesagem->isEnabled() || c.Btn_CategoriaPesagem->isEnabled());
            // Button 1 of the selector is the scale and button 0 the reader. The field is read
            // right after the click, with no exit in between.
            c.rgFormaEntrada->button(1)->click();
            depois << v("FORMA_ENTRADA");
            estados.push_back(c.DBEdt_CategoriaPesagem->isEnabled() && c.Btn_CategoriaPesagem->isEnabled()
                              && c.DBCkBGancheira->isEnabled());
            // Category 9 does not exist, so code, id and description have to end up empty. Code 2
            // is found and gives id 12 and SUINO.
            escreve(i, "CODIGO_CATEGORIA", 9, &ControlesItemRecepcao::DBEdt_CategoriaPesagemExit);
            depois << v("CODIGO_CATEGORIA") + v("ID_CATEGORIA_RECEPCAO_PRODUTO") + v("DESCRICAO_CATEGORIA");
            escreve(i, "CODIGO_CATEGORIA", 2, &ControlesItemRecepcao::DBEdt_CategoriaPesagemExit);
            c.DBCkBGancheira->click();
            i.Detalhe.DS_RecepcaoItemProgramado.updateRecord();
            // Filled so that the return to the reader can be seen to clear it.
            escreve(i, "QUANTIDADE_GANCHEIRA", 3);
            depois << v("ID_CATEGORIA_RECEPCAO_PRODUTO") + v("DESCRICAO_CATEGORIA") + "/" + v("GANCHEIRA");
            for (QWidget* campoF3 : {static_cast<QWidget*>(c.DBEdt_Almoxarifado), static_cast<QWidget*>(c.DBEdt_Destino),
                                     static_cast<QWidget*>(c.DBEdt_CategoriaPesagem), static_cast<QWidget*>(i.DBEdt_CodigoProduto)}) {
                // One answer for each key, queued just before it. Category search is possible here
                // because the scale is still selected.
                cancela();
                QTest::keyClick(campoF3, Qt::Key_F3);
            }
            // Back to the reader: category and hooks go.
            c.rgFormaEntrada->button(0)->click();
            // Expected as "L//0/": the category's three fields are empty, the hooks switch is 0
            // and not null, and the hook quantity is gone.
            depois << v("FORMA_ENTRADA") + "/" + v("CODIGO_CATEGORIA") + v("ID_CATEGORIA_RECEPCAO_PRODUTO")
                    + v("DESCRICAO_CATEGORIA") + "/" + v("GANCHEIRA") + "/" + v("QUANTIDADE_GANCHEIRA");
            estados.push_back(c.DBEdt_CategoriaPesagem->isEnabled() || c.DBCkBGancheira->isEnabled()
                              || c.DBCkBGancheira->isChecked() || c.DBEdt_QuantidadeGancheira->isEnabled());
        });
        d.Btn_AdicionaItensProgramados->click();
    });
    EXPECT_EQ(depois, QStringList({"", "ALMOX VINTE", "", "", "", "OP ABERTA/OP 700",
                                   "0///CAMARA 1/RUA A/CAMARA 1", "B", "", "12SUINO/1", "L//0/"}));
    EXPECT_EQ(estados, std::vector<bool>({true, true, false, false, true, false}));
    // One search for the production order and four from the loop over warehouse, destination,
    // category and product. The key pressed while the order's button was disabled adds none.
    EXPECT_EQ(pesquisas, 5);
    EXPECT_EQ(messages.messages(),
              QStringList({QStringLiteral("Atenção! Almoxarifado não cadastrado ou inativo no sistema! "),
                           QStringLiteral("Destino Inválido !"), QStringLiteral("Destino Inválido !"),
                           QStringLiteral("Ordem Produção não localizada ou não Cadastrado. Por favor, verifique!"),
                           QStringLiteral("Categoria não localizada ou não Cadastrado. Por favor, verifique!")}));
}

namespace {

// The server ends the clerk's session as the item is written (before its commit), inside its commit, and right
// after it (the order's save that follows the item's form): the one message says what the database holds, in SQL,
// and once the host hands a connection over the open detail shows the items the database holds.
TEST_F(ItemTest, ALostConnectionAtAnItemsSaveIsToldAsWhatTheDatabaseHolds)
{
    using zorla::test::Momento;
    // A session ended inside the commit leaves the client without an answer, so its message
    // differs from the first, although no item is stored in either case. Only the loss after the
    // commit leaves one item.
    const struct {
        Momento momento;
        QString mensagem;
        int itens;
    } casos[] = {
        {Momento::AntesDoCommit, platformText(PlatformMsg::ConnectionLost), 0},
        {Momento::NoCommit, platformText(PlatformMsg::ConnectionLostCommitUnknown), 0},
        {Momento::DepoisDoCommit, platformText(PlatformMsg::ConnectionLostAfterCommit), 1},
    };
    auto& app = ui::LibraryApp::instance();
    for (const auto& c : casos) {
        SCOPED_TRACE(zorla::test::nomeDoMomento(c.momento));
        // Each moment starts from empty tables, so the count of items at the end belongs to this
        // round alone.
        exec("delete from zorla_ven.recepcao_item_programado; delete from zorla_ven.recepcao_produto");
        ordem(52, 1, "codigo_almoxarifado = 10");
        messages.clear();
        QStringList dialogos;
        // Errors that reach the application's handler are collected as text and open no dialog.
        // The lambda holds a reference to dialogos, so the handler has to be replaced again before
        // this round ends.
        app.setExceptionHandler([&](const std::exception& e) { dialogos << ui::LibraryApp::technicalText(e); });
        auto f = lista();
        // Differs from both expected counts, and is also what is kept when the detail's query is
        // closed, so a grid that was not read again cannot pass for an empty one.
        int grade = -1;
        naOrdem(*f, 52, [&](TF_OrdemRecebimentoDetalhe& d) {
            noItem([&](Item& i) {
                preenche(i);
                // Created after the item is filled in and just before the save, so that the
                // lookups still have their connection and the cut meets the writing of this table.
                // It lives until the step ends.
                zorla::test::CorteNoCommit corte(*testDb, host.get(), *db::Database::find(u"Data_Base"), c.momento,
                                                 "zorla_ven.recepcao_item_programado");
                i.B_Grava->click();
            });
            d.Btn_AdicionaItensProgramados->click();
            // The host hands its session over again: the detail reads the order and its items by itself.
            PQreset(host.get());
            // Leaves the detail's step alone when it fails. The rest of the round still runs and
            // puts the handler back.
            ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
            // The reset connection is a new server session, which has lost the company and the
            // rights set for the old one. They are set again before the connection is handed over.
            exec("select pkg_zorla.set_empresa(1)");
            exec("select pkg_zorla.set_direitos(0, 0, 0)");
            host::DBSync(nullptr, host.get(), nullptr);
            // Lets the events raised by the new connection run, so that the detail has read its
            // data before it is counted.
            QCoreApplication::processEvents();
            grade = d.Q_RecepcaoItemProgramado.active() ? int(d.Q_RecepcaoItemProgramado.recordCount()) : -1;
        });
        app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
        // Messages and errors are joined, so the check also fails when the loss is told twice,
        // once in each way.
        EXPECT_EQ(messages.messages() + dialogos, QStringList{c.mensagem});
        EXPECT_EQ(itens(), c.itens);
        EXPECT_EQ(grade, c.itens) << "the detail shows the items the database holds";
    }
}

}  // namespace

// The order's first item gives the order its destination. The server ends the clerk's session as the item is
// written, inside its commit and right after it: the destination the clerk is told stored with the item is in SQL,
// and the detail, read again once the host hands a connection over, shows it; the next item goes in as usual.
TEST_F(ItemTest, TheDestinationTheFirstItemGivesIsStoredWithTheItemWhateverTheMomentOfTheLoss)
{
    using zorla::test::Momento;
    // The destination column says what the order should show once the connection is back: empty
    // where the first item was lost, 501 where it was stored. The destination is thus stored or
    // lost together with its item.
    const struct {
        Momento momento;
        QString mensagem;
        int itens;
        std::string destino;
    } casos[] = {
        {Momento::AntesDoCommit, platformText(PlatformMsg::ConnectionLost), 0, ""},
        {Momento::NoCommit, platformText(PlatformMsg::ConnectionLostCommitUnknown), 0, ""},
        {Momento::DepoisDoCommit, platformText(PlatformMsg::ConnectionLostAfterCommit), 1, "501"},
    };
    auto& app = ui::LibraryApp::instance();
    for (const auto& c : casos) {
        SCOPED_TRACE(zorla::test::nomeDoMomento(c.momento));
        exec("delete from zorla_ven.recepcao_item_programado; delete from zorla_ven.recepcao_produto");
        ordem(53, 1, "codigo_almoxarifado = 10");
        messages.clear();
        QStringList dialogos;
        // The errors are collected here as well, and the normal handler is put back after the
        // detail has closed.
        app.setExceptionHandler([&](const std::exception& e) { dialogos << ui::LibraryApp::technicalText(e); });
        auto f = lista();
        QString naTela = QStringLiteral("?");
        naOrdem(*f, 53, [&](TF_OrdemRecebimentoDetalhe& d) {
            noItem([&](Item& i) {
                preenche(i);
                // The cut is tied to the writing of the items, although the order's destination is
                // what gets checked. It ends with this step, so the second item below is saved
                // without interruption.
                zorla::test::CorteNoCommit corte(*testDb, host.get(), *db::Database::find(u"Data_Base"), c.momento,
                                                 "zorla_ven.recepcao_item_programado");
                i.B_Grava->click();
            });
            d.Btn_AdicionaItensProgramados->click();
            devolveSessao();
            // Read before the next item is added, because that one would also give the order
            // destination 501 and hide what the loss had left.
            naTela = f->MainTable.field(u"ID_DESTINO_RECEPCAO_PRODUTO").asString();
            // The next item, on the same order, once the connection is back.
            noItem([&](Item& i) {
                // A different product with the same destination 1, so the order ends with 501
                // whether the first item survived or not.
                preenche(i, 1002, 1);
                i.B_Grava->click();
            });
            d.Btn_AdicionaItensProgramados->click();
        });
        app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
        EXPECT_EQ(messages.messages() + dialogos, QStringList{c.mensagem});
        EXPECT_EQ(scalar("select coalesce(id_destino_recepcao_produto::text, '') from zorla_ven.recepcao_produto "
                         "where id_recepcao_produto = 53"),
                  "501")
            << "the destination is stored by the next item when the first was lost";
        EXPECT_EQ(naTela.toStdString(), c.destino) << "the detail shows the order as the database holds it";
        // The second item adds one to what the loss left: one item after the first two moments and
        // two after the last.
        EXPECT_EQ(itens(), c.itens + 1);
    }
}
