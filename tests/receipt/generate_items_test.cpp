// Programmed items generated from the document: the invoice of the receipt's access key (or, without an
// entry note, the outgoing note of that key) and the bulletin of a return, the warnings before the window
// opens, and the window's run in one transaction against the test server.
#include "ReceiptFixture.h"

#include <vector>

#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "receipt/ControlesItemRecepcao.h"
#include "receipt/U_OrdemRecebimentoDetalheGerarItens.h"
#include "framework/U_Erro.h"
#include "platform/PlatformText.h"
#include "support/CorteNoCommit.h"

#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <optional>
#include <set>
#include <vector>

using namespace zorla;

namespace {

using Janela = TF_OrdemRecebimentoDetalheGerarItens;

// kChave belongs to entry note 8001 with three items, kChaveSaida to outgoing note 8101 alone, and
// kChaveDupla to entry note 8002, whose one material is shared by two products. The inserts below
// repeat the keys as literals, so a key has to be changed in both places.
const char* const kChave = "51261233009911002506550010000782001100782002";
const char* const kChaveSaida = "51261233009911002506550010000783001100783009";
const char* const kChaveDupla = "51261233009911002506550010000784001100784005";

// The generation window is driven from within the detail: naOrdem queues the step for the order's
// detail, and that step queues the window's own with naJanela before clicking the import button.
class GenerateTest : public ReceiptTest {
protected:
    static void SetUpTestSuite()
    {
        ReceiptTest::SetUpTestSuite();
        // Entry notes name materials and the outgoing note names a product directly. Materials 601
        // to 603 lead to products 1 to 3, while 604 belongs to products 4 and 5. Bulletin 7001 has
        // product 1 on two KG lines and product 3 on one CX line, which lets the grouping and the
        // choice between weight and quantity be told apart.
        testDb->exec(R"SQL(
insert into zorla_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values (10, 1, 'ALMOX DEZ');
insert into zorla_mat.camara (id_camara, descricao) values (1, 'CAMARA 1');
insert into zorla_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao) values (100, 10, 'RUA A');
insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, tipo_estoque,
  atualiza_estoque, id_camara, id_endereco_almoxarifado, ativo) values (501, 1, 'ESTOQUE DEZ', 'E', 1, 1, 100, 1);
insert into zorla_ven.categoria_recepcao_produto (id_categoria_recepcao_produto, codigo_categoria, descricao) values
  (11, 1, 'BOVINO');
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, movimentacao_producao, codigo_material) values
  (1, 1001, 'PRODUTO UM', 'A', 601), (2, 1002, 'PRODUTO DOIS', 'A', 602), (3, 1003, 'PRODUTO TRES', 'A', 603),
  (4, 1004, 'PRODUTO QUATRO A', 'A', 604), (5, 1005, 'PRODUTO QUATRO B', 'A', 604);
insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie,
  codigo_fornecedor, chave_acesso_nfe) values
  (8001, 1, 'NFE', 78200, '1', 100, '51261233009911002506550010000782001100782002'),
  (8002, 1, 'NFE', 78400, '1', 100, '51261233009911002506550010000784001100784005');
insert into zorla_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade,
  codigo_unidade_medida) values
  (1, 8001, 601, 10, 'KG'), (2, 8001, 602, 20, 'KG'), (3, 8001, 603, 30, 'KG'), (4, 8002, 604, 40, 'KG');
insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, codigo_empresa, chave_acesso_nfe) values
  (8101, 78300, '1', 1, '51261233009911002506550010000783001100783009');
insert into zorla_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida, sequencial_produto,
  quantidade, codigo_unidade_medida) values (1, 8101, 2, 5, 'CX');
insert into zorla_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev_item, id_boletim_ocorrencia_dev,
  sequencial_produto, codigo_unidade_medida, quantidade, peso) values
  (1, 7001, 1, 'KG', 2, 40.5), (2, 7001, 1, 'KG', 3, 60.25), (3, 7001, 3, 'CX', 4, 80);
)SQL");
    }

    // The generated items go first and the base class then does its own part. itens() counts the
    // whole table, so a row left here would be counted by the next test.
    void TearDown() override
    {
        exec("delete from zorla_ven.recepcao_item_programado");
        ReceiptTest::TearDown();
    }

    // Works on an order that the list already holds. A failed assertion returns from here without
    // opening the detail, and the test then sees the starting values of its locals.
    void naOrdem(TF_OrdemRecebimento& f, int id, std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        ASSERT_TRUE(f.MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) << "order " << id << " is listed";
        noDetalhe(std::move(step));
        f.B_Altera->click();
    }

    // A dialog other than the generation window makes the reference cast throw, so a step cannot
    // run against the wrong one.
    void naJanela(std::function<void(Janela&)> step)
    {
        modal.enqueue([step = std::move(step)](QDialog& d) { step(dynamic_cast<Janela&>(d)); });
    }

    // The window fills the detail's own item query: the values typed once sit in its pending
    // record, and the run gives them to the generated items.
    static db::Field& campo(Janela& j, const char* nome)
    {
        return j.Detalhe.Q_RecepcaoItemProgramado.field(QString::fromLatin1(nome));
    }
    // The handler is required here. The destination's code has to be resolved to its id as when
    // the control is left, or the pending item would have a code without a destination.
    static void escreve(Janela& j, const char* nome, const QVariant& valor, void (ControlesItemRecepcao::*saida)())
    {
        campo(j, nome).setValue(valor);
        ui::LibraryApp::instance().guard([&] { (j.Controles.*saida)(); });
    }

    // Takes in the items of any order, so the tests that loop delete the previous case's rows
    // first.
    int itens() { return std::stoi(scalar("select count(*) from zorla_ven.recepcao_item_programado")); }
};

}  // namespace

TEST_F(GenerateTest, ThreeInvoiceItemsGiveThreeItemsWithTheSettingsTypedOnce)
{
    // The key leads to note 8001 and so to products 1, 2 and 3. Paletizar and the pallet type are
    // set on the order, to be found again on the generated items.
    ordem(90, 1, std::string("codigo_almoxarifado = 10, paletizar = 1, tipo_pallet = 'E', chave_acesso_nfe = '") + kChave + "'");
    auto f = lista();
    // Each starts at the opposite of what is expected, so a step that did not run cannot pass for
    // a good result.
    bool fechada = false, importar = true, pallets = false;
    QStringList formas;
    naOrdem(*f, 90, [&](TF_OrdemRecebimentoDetalhe& d) {
        naJanela([&](Janela& j) {
            EXPECT_EQ(j.windowTitle(), "Detalhe Ordem Recebimento - Gerar Itens");
            EXPECT_EQ(j.Detalhe.Q_RecepcaoItemProgramado.state(), db::DsState::Insert) << "a pending item to fill";
            formas = j.Controles.rgFormaEntrada->items();
            j.Controles.rgFormaEntrada->button(1)->click();  // Balança
            escreve(j, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
            campo(j, "IMPRIMIR_ETIQUETA").setValue(1);
            // Queued before the click that asks it. The text is given too, because the question
            // differs between an invoice and a bulletin.
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja gerar os itens programados conforme a Nota?"));
            j.btnGerar->click();
            fechada = !j.isVisible();
        });
        d.btnImportarItens->click();
        // True if either page still offers the import, so the check below demands that both
        // buttons are off.
        importar = d.btnImportarItens->isEnabled() || d.btnImportarItensDev->isEnabled();
        pallets = d.btnGerarPallets->isEnabled();
        EXPECT_EQ(d.Q_RecepcaoItemProgramado.recordCount(), 3) << "the detail reads the items again";
    });
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
    EXPECT_TRUE(fechada);
    EXPECT_EQ(formas, QStringList({"Leitor", "Balança", "Manual"}));
    EXPECT_FALSE(importar);
    EXPECT_TRUE(pallets);
    // Each item reads product, mode B, warehouse 10, destination 501, category, label 1, Paletizar
    // 1 and pallet type E. The category is wrapped in coalesce because concat_ws drops nulls: the
    // dash keeps its place visible.
    EXPECT_EQ(scalar("select string_agg(concat_ws('|', sequencial_produto, forma_entrada, codigo_almoxarifado, "
                     "id_destino_recepcao_produto, coalesce(id_categoria_recepcao_produto::text, '-'), imprimir_etiqueta, "
                     "paletizar, tipo_pallet), ' ' order by sequencial_produto) from zorla_ven.recepcao_item_programado"),
              "1|B|10|501|-|1|1|E 2|B|10|501|-|1|1|E 3|B|10|501|-|1|1|E")
        << "a weighing category left empty stays empty on every item";
    // The run writes its items in its own transaction, without a subtransaction each.
    EXPECT_EQ(scalar("select count(distinct xmin::text) from zorla_ven.recepcao_item_programado"), "1");
}

TEST_F(GenerateTest, ARefusedOrFailingItemLeavesNoItemOfTheRunAndTheWindowCloses)
{
    ordem(91, 1, std::string("codigo_almoxarifado = 10, chave_acesso_nfe = '") + kChave + "'");
    auto f = lista();
    // An empty destination refuses the first item.
    naOrdem(*f, 91, [&](TF_OrdemRecebimentoDetalhe& d) {
        naJanela([&](Janela& j) {
            messages.expectQuestion(ui::Button::Yes);
            j.btnGerar->click();
            // A run that was confirmed and then refused closes the window. Answering No is
            // different and leaves it open, as NoLeavesTheWindowOpenWithNothingWritten checks.
            EXPECT_FALSE(j.isVisible());
        });
        d.btnImportarItens->click();
        // Nothing was written, so the order still has no items and the import stays on offer.
        EXPECT_TRUE(d.btnImportarItens->isEnabled());
    });
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("O campo Destino é obrigatório. Por favor, verifique!")});
    EXPECT_EQ(itens(), 0);

    // The third item fails in the database: the first two go too.
    testDb->execAsSuperuser("alter table zorla_ven.recepcao_item_programado add constraint teste_produto check (sequencial_produto <> 3)");
    // The refusal from the first half has to go, as exactly one message is counted below.
    messages.clear();
    naOrdem(*f, 91, [&](TF_OrdemRecebimentoDetalhe& d) {
        naJanela([&](Janela& j) {
            // This time the destination is filled in, so the run gets past the checks and reaches
            // the database, where the constraint stops product 3.
            escreve(j, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
            messages.expectQuestion(ui::Button::Yes);
            j.btnGerar->click();
        });
        d.btnImportarItens->click();
    });
    // Dropped before the first assertion that could end the test, so that the constraint does not
    // stay behind for the other tests.
    testDb->execAsSuperuser("alter table zorla_ven.recepcao_item_programado drop constraint teste_produto");
    ASSERT_EQ(messages.messages().size(), 1) << messages.messages().join(u'\n').toStdString();
    EXPECT_TRUE(messages.messages().front().startsWith("Erro: ")) << messages.messages().front().toStdString();
    EXPECT_TRUE(messages.messages().front().contains("teste_produto"));
    EXPECT_EQ(itens(), 0);
    // The failed run must have ended its transaction. One left open would take the later
    // statements on this connection with it.
    EXPECT_FALSE(DataModule_Library->Database1.inTransaction());
}

// Another user released the order while the window was open: no item goes into it, and the user reads why.
TEST_F(GenerateTest, AnOrderReleasedByAnotherUserWhileTheWindowIsOpenGetsNoItems)
{
    ordem(93, 1, std::string("codigo_almoxarifado = 10, chave_acesso_nfe = '") + kChave + "'");
    auto f = lista();
    naOrdem(*f, 93, [&](TF_OrdemRecebimentoDetalhe& d) {
        naJanela([&](Janela& j) {
            j.Controles.rgFormaEntrada->button(1)->click();
            escreve(j, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
            // Done after the window has been filled and before it is confirmed, so the list and
            // the detail still hold the order as not released when the run starts.
            exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1, data_liberacao_recepcao = now(), "
                 "usuario_liberacao_recepcao = 'B' where id_recepcao_produto = 93");
            messages.expectQuestion(ui::Button::Yes);
            j.btnGerar->click();
        });
        d.btnImportarItens->click();
        // Drops what is still being edited of the order before the detail's step ends, so that the
        // closing detail has no change to deal with.
        d.Lista.MainTable.cancel();
    });
    EXPECT_EQ(messages.messages(),
              QStringList{QStringLiteral("Erro: A Ordem de Recebimento 93 foi alterada por outro usuário (situação atual: "
                                         "Liberada). Operação cancelada.")});
    // The other user's release stays as it was written, with user B: the refused run has not
    // touched the order's row.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_item_programado"), "0");
    EXPECT_EQ(scalar("select concat_ws('|', liberada_recepcao, usuario_liberacao_recepcao) from zorla_ven.recepcao_produto "
                     "where id_recepcao_produto = 93"),
              "1|B");
}

// Another user programmed items into the order while the window was open (by hand, or by generating them from
// the same document on another screen): the generation is refused and writes nothing, or every item would be
// there twice; the detail then shows the other user's items, with "&Importar Itens" no longer offered.
TEST_F(GenerateTest, AnOrderGivenItemsByAnotherUserWhileTheWindowIsOpenGetsNoItemsTwice)
{
    struct Caso {
        const char* nome;
        std::vector<int> produtos;  // what the other user programmed
    };
    // In the first case products 1 and 3 are still absent from the order and the run is refused
    // all the same. What counts is that the order has items at all, not whether they match the
    // document's.
    const Caso casos[] = {{"one item by hand", {2}}, {"the document's three items", {1, 2, 3}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from zorla_ven.recepcao_item_programado");
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 95");
        ordem(95, 1, std::string("codigo_almoxarifado = 10, chave_acesso_nfe = '") + kChave + "'");
        auto f = lista();
        bool importar = true;
        int grade = 0;
        naOrdem(*f, 95, [&](TF_OrdemRecebimentoDetalhe& d) {
            naJanela([&](Janela& j) {
                escreve(j, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
                // Inserted while the window is open, past the detail, which opened when the order
                // had no items. The mode is L, which the check on the stored items relies on.
                for (int p : c.produtos)
                    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, "
                         "id_recepcao_produto, sequencial_produto, codigo_almoxarifado, id_destino_recepcao_produto, "
                         "forma_entrada, programa_quantidade, paletizar, imprimir_etiqueta, gancheira, data_recepcao) "
                         "values (nextval('zorla_ven.sq_recepcao_item_programado'), 95, "
                         + std::to_string(p) + ", 10, 501, 'L', 0, 0, 0, 0, current_date)");
                messages.expectQuestion(ui::Button::Yes);
                j.btnGerar->click();
            });
            d.btnImportarItens->click();
            importar = d.btnImportarItens->isEnabled() || d.btnImportarItensDev->isEnabled();
            // Taken after the refusal, so it shows that the detail has read the items again and
            // did not keep its empty grid.
            grade = d.Q_RecepcaoItemProgramado.recordCount();
            if (d.Lista.MainTable.editing())
                d.Lista.MainTable.cancel();
        });
        EXPECT_EQ(messages.messages(),
                  QStringList{QStringLiteral("Erro: A Ordem de Recebimento 95 foi alterada por outro usuário (situação "
                                             "atual: Aberta). Operação cancelada.")});
        // A run that went ahead would have added three more, giving 4 or 6 instead of 1 or 3.
        EXPECT_EQ(itens(), int(c.produtos.size()));
        EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_item_programado where forma_entrada <> 'L'"), "0")
            << "no generated item";
        EXPECT_EQ(grade, int(c.produtos.size()));
        EXPECT_FALSE(importar);
        messages.clear();
    }
}

// A released or closed order without programmed items offers no "&Importar Itens" on either page, and the
// generation run on it anyway is refused on the order's row as the database holds it: nothing is written.
TEST_F(GenerateTest, AnOrderReleasedOrClosedOffersNoGenerationAndGetsNoItems)
{
    struct Caso {
        const char* estado;
        const char* colunas;
        QString situacao;
    };
    // The closed order is released as well, and the message must then name the closing: Encerrada
    // takes precedence over Liberada.
    const Caso casos[] = {
        {"released", "liberada_recepcao = 1", QStringLiteral("Liberada")},
        {"closed", "liberada_recepcao = 1, data_encerramento = current_date", QStringLiteral("Encerrada")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estado);
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 94");
        ordem(94, 1, std::string("codigo_almoxarifado = 10, chave_acesso_nfe = '") + kChave + "', " + c.colunas);
        auto f = lista();
        bool importar = true, importarDev = true;
        naOrdem(*f, 94, [&](TF_OrdemRecebimentoDetalhe& d) {
            // Read before the generation is forced, so these are the buttons as the detail opened.
            importar = d.btnImportarItens->isEnabled();
            importarDev = d.btnImportarItensDev->isEnabled();
            naJanela([&](Janela& j) {
                escreve(j, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
                messages.expectQuestion(ui::Button::Yes);
                j.btnGerar->click();
            });
            // A disabled button ignores click(), so the handler is called directly to get past it.
            // The window does open, and the refusal comes from the run itself when it is
            // confirmed.
            ui::LibraryApp::instance().guard([&] { d.btnImportarItensClick(); });
            if (d.Lista.MainTable.editing())
                d.Lista.MainTable.cancel();
        });
        EXPECT_FALSE(importar);
        EXPECT_FALSE(importarDev);
        EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Erro: Atenção! Recepção encontra-se %1, não é permitido "
                                                                  "incluir, alterar ou excluir itens. Por favor, verifique!")
                                                       .arg(c.situacao)});
        EXPECT_EQ(itens(), 0);
        messages.clear();
    }
}

TEST_F(GenerateTest, NoLeavesTheWindowOpenWithNothingWritten)
{
    ordem(92, 1, std::string("codigo_almoxarifado = 10, chave_acesso_nfe = '") + kChave + "'");
    auto f = lista();
    bool aberta = false;
    naOrdem(*f, 92, [&](TF_OrdemRecebimentoDetalhe& d) {
        naJanela([&](Janela& j) {
            escreve(j, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
            messages.expectQuestion(ui::Button::No);
            j.btnGerar->click();
            // Read inside the step, because the window does not outlive it.
            aberta = j.isVisible();
        });
        d.btnImportarItens->click();
    });
    EXPECT_TRUE(aberta);
    EXPECT_EQ(itens(), 0);
}

TEST_F(GenerateTest, AReturnTakesTheBulletinsItemsAndOffersReaderAndScaleOnly)
{
    // An order of type D takes its items from a bulletin and not from a key. The lot inserted next
    // is what ties order 93 to bulletin 7001.
    ordem(93, 1, "codigo_almoxarifado = 10", 1, 1102, "D");
    exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, codigo_cliente, "
         "id_recepcao_produto) values (9301, current_date, 7001, 102, 93)");
    auto f = lista();
    QStringList formas;
    QString quantidades;
    std::vector<bool> botoes;
    naOrdem(*f, 93, [&](TF_OrdemRecebimentoDetalhe& d) {
        naJanela([&](Janela& j) {
            formas = j.Controles.rgFormaEntrada->items();
            escreve(j, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
            messages.expectQuestion(ui::Button::Yes,
                                    QStringLiteral("Deseja gerar os itens programados conforme o Boletim de Ocorrência?"));
            j.btnGerar->click();
        });
        d.btnImportarItensDev->click();
        QStringList q;
        // After the run the source query can still be walked, and it shows what the items were
        // made from. The lines are sorted before joining, so the order in which the query returns
        // them does not matter.
        for (d.Q_BuscaItens.first(); !d.Q_BuscaItens.eof(); d.Q_BuscaItens.next())
            q << d.Q_BuscaItens.field(u"SEQUENCIAL_PRODUTO").asString() + QLatin1Char(':')
                    + QString::number(d.Q_BuscaItens.field(u"QUANTIDADE").asFloat());
        q.sort();
        quantidades = q.join(u' ');
        botoes = {d.btnImportarItens->isEnabled(), d.btnImportarItensDev->isEnabled(), d.btnGerarPallets->isEnabled()};
    });
    EXPECT_EQ(formas, QStringList({"Leitor", "Balança"}));
    // Product 1 has two KG lines whose weights give 40.5 + 60.25 = 100.75. Product 3 is in CX, so
    // its quantity 4 counts and its weight 80 does not.
    EXPECT_EQ(quantidades, "1:100.75 3:4") << "weights summed for KG, quantities otherwise";
    // Three bulletin lines give two items, one for each product.
    EXPECT_EQ(scalar("select string_agg(sequencial_produto::text, ' ' order by sequencial_produto) from zorla_ven.recepcao_item_programado"),
              "1 3");
    // The order opened again offers what the run left: no second import of the bulletin's items, on either page.
    EXPECT_EQ(botoes, (std::vector<bool>{false, false, true}));
    std::vector<bool> reaberta;
    // Opened a second time without a new run, so the buttons must come from what is stored and not
    // from what the first detail remembered.
    naOrdem(*f, 93, [&](TF_OrdemRecebimentoDetalhe& d) {
        reaberta = {d.btnImportarItens->isEnabled(), d.btnImportarItensDev->isEnabled(), d.btnGerarPallets->isEnabled()};
    });
    EXPECT_EQ(reaberta, botoes);
}

TEST_F(GenerateTest, TheDocumentMustHaveItemsBeforeTheWindowOpens)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        QVariant chave;
        QString mensagem;          // empty: the window opens
        // Left null in the refused cases, where it is not read.
        const char* produtos;      // the document's products, when the window opens
    };
    // An absent key and a key of blanks get different messages: the first counts as not informed,
    // the second is looked up and finds no invoice. The key of the outgoing note gives product 2,
    // and the shared material 604 gives products 4 and 5.
    const Caso casos[] = {
        {"no key", "C", QVariant(), QStringLiteral("Atenção! É Necessário informar a chave de acesso! ")},
        {"a key of blanks", "C", QStringLiteral("   "), QStringLiteral("Atenção! Não foi encontrado a NF para essa chave de Acesso! ")},
        {"a key of no invoice", "C", QStringLiteral("51261233009911002506550010000999001100999001"),
         QStringLiteral("Atenção! Não foi encontrado a NF para essa chave de Acesso! ")},
        {"the outgoing note when no entry note has the key", "C", QString::fromLatin1(kChaveSaida), {}, "2"},
        {"a material of two products gives both", "C", QString::fromLatin1(kChaveDupla), {}, "4 5"},
        {"a bulletin without items", "D", QVariant(),
         QStringLiteral("Atenção! Não foi encontrado itens para o Boletim de Ocorrência informado! ")},
    };
    auto f = lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The order's number is the same in each case, so the previous order and its lot are
        // removed before the next ones are made.
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.lote_devolucao");
        ordem(94, 1, "codigo_almoxarifado = 10", 1, std::string(c.tipo) == "D" ? 1102 : 1100, c.tipo);
        if (std::string(c.tipo) == "D")
            exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, codigo_cliente, "
                 "id_recepcao_produto) values (9401, current_date, 7002, 102, 94)");
        f->Reabre();
        messages.clear();
        // The record of shown dialogs grows over the cases, so each case compares with the count
        // it started from: one more for the detail alone, two more with the window.
        const int antes = int(modal.shown().size());
        QString produtos;
        naOrdem(*f, 94, [&](TF_OrdemRecebimentoDetalhe& d) {
            // An invalid QVariant means that the field is left as the order has it, without a key.
            // The others are put into the open record without saving, so the import is seen to use
            // the key as typed.
            if (c.chave.isValid())
                d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").setValue(c.chave);
            if (!c.mensagem.isEmpty()) {
                (std::string(c.tipo) == "D" ? d.btnImportarItensDev : d.btnImportarItens)->click();
                // No step is queued for the window, since these cases must stop before it opens.
                return;
            }
            // The step does nothing, so the window closes without a run. The source query has been
            // filled by then, and the table stays empty in these cases too.
            naJanela([](Janela&) {});
            d.btnImportarItens->click();
            QStringList p;
            for (d.Q_BuscaItens.first(); !d.Q_BuscaItens.eof(); d.Q_BuscaItens.next())
                p << d.Q_BuscaItens.field(u"SEQUENCIAL_PRODUTO").asString();
            p.sort();
            produtos = p.join(u' ');
        });
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
            EXPECT_EQ(int(modal.shown().size()), antes + 2) << "the detail and the window";
            EXPECT_EQ(produtos, c.produtos);
        } else {
            EXPECT_EQ(messages.messages(), QStringList{c.mensagem});
            EXPECT_EQ(int(modal.shown().size()), antes + 1) << "no window";
        }
        EXPECT_EQ(itens(), 0);
    }
}

// The server ends the clerk's session as the run writes its first item, inside its commit and right after it (the
// detail's reading of the items that follows): the one message says what the database holds (the items and the
// destination the first gives the order), and once the host hands a connection over the detail shows the order
// and its items as the database holds them; the order then takes its items once, whatever the moment.
TEST_F(GenerateTest, ALostConnectionInTheRunIsToldAsWhatTheDatabaseHolds)
{
    using zorla::test::Momento;
    // itens and destino are what the database holds after the cut. The run is all or nothing, so
    // they are 0 and empty or 3 and 501, never one or two items.
    const struct {
        Momento momento;
        QString mensagem;
        int itens;
        std::string destino;
    } casos[] = {
        {Momento::AntesDoCommit, platformText(PlatformMsg::ConnectionLost), 0, ""},
        {Momento::NoCommit, platformText(PlatformMsg::ConnectionLostCommitUnknown), 0, ""},
        {Momento::DepoisDoCommit, platformText(PlatformMsg::ConnectionLostAfterCommit), 3, "501"},
    };
    auto& app = ui::LibraryApp::instance();
    for (const auto& c : casos) {
        SCOPED_TRACE(zorla::test::nomeDoMomento(c.momento));
        exec("delete from zorla_ven.recepcao_item_programado; delete from zorla_ven.recepcao_produto");
        ordem(95, 1, std::string("codigo_almoxarifado = 10, chave_acesso_nfe = '") + kChave + "'");
        messages.clear();
        QStringList dialogos;
        // Collects what would otherwise go to the error form. It refers to this turn's list of
        // texts, so it is replaced below before that list goes out of scope.
        app.setExceptionHandler([&](const std::exception& e) { dialogos << ui::LibraryApp::technicalText(e); });
        auto f = lista();
        // Queues one run of the window, cut at the given moment or not at all. corte is captured
        // by value because the step runs after this call has returned, when the parameter no
        // longer exists; the remaining captures are locals that outlive the click.
        const auto gera = [&](std::optional<Momento> corte) {
            naJanela([&, corte](Janela& j) {
                j.Controles.rgFormaEntrada->button(1)->click();
                escreve(j, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
                messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja gerar os itens programados conforme a Nota?"));
                // Declared outside the if so that an armed cut lives until the step ends and
                // covers the click below. On the repeated run it stays empty and the save goes
                // through undisturbed.
                std::optional<zorla::test::CorteNoCommit> corta;
                if (corte)
                    corta.emplace(*testDb, host.get(), *db::Database::find(u"Data_Base"), *corte,
                                  "zorla_ven.recepcao_item_programado");
                j.btnGerar->click();
            });
        };
        QString destino = QStringLiteral("?");
        int grade = -1;
        bool deNovo = false;
        naOrdem(*f, 95, [&](TF_OrdemRecebimentoDetalhe& d) {
            gera(c.momento);
            d.btnImportarItens->click();
            // The detail has no usable session until the host's connection is handed back, so this
            // comes before the order, the grid and the button are read.
            devolveSessao();
            destino = f->MainTable.field(u"ID_DESTINO_RECEPCAO_PRODUTO").asString();
            grade = d.Q_RecepcaoItemProgramado.active() ? int(d.Q_RecepcaoItemProgramado.recordCount()) : -1;
            // The button decides whether the run is repeated, as it would for the user. After the
            // cuts that stored nothing it is on and the second run writes the items; after the
            // commit it is off and there is no second run.
            deNovo = d.btnImportarItens->isEnabled();
            if (deNovo) {
                gera(std::nullopt);
                d.btnImportarItens->click();
            }
        });
        // Put back before the assertion that follows, which may leave the test: the collecting
        // handler would otherwise stay installed with references to locals that are gone.
        app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
        const QStringList lidas = messages.messages() + dialogos;
        ASSERT_EQ(lidas.size(), 1) << lidas.join(u'\n').toStdString();
        // Only the end of the text is compared, as a failure of the run may be shown with a prefix
        // before the message.
        EXPECT_TRUE(lidas.front().endsWith(c.mensagem)) << lidas.front().toStdString();
        EXPECT_EQ(destino.toStdString(), c.destino) << "the detail shows the order as the database holds it";
        EXPECT_EQ(grade, c.itens) << "the detail shows the items the database holds";
        EXPECT_EQ(deNovo, c.itens == 0) << "the generation is offered again only to an order without items";
        // 0 + 3 where the run was repeated and 3 + 0 where it was not, so no item is lost or
        // written twice whatever the moment of the cut.
        EXPECT_EQ(itens(), 3);
        EXPECT_EQ(scalar("select id_destino_recepcao_produto from zorla_ven.recepcao_produto"), "501");
    }
}
