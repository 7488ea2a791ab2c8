// The receipt detail's doors to the supplier-file import: "Importar" refusing, creating and linking the
// order's import or opening the linked one, the import list released however the call ends, the hook that
// re-reads the expected-against-read view, and the two layout previews read back from their PDFs.
#include "ReceiptFixture.h"

#include "support/ImportSeed.h"
#include "support/Poppler.h"

#include "framework/U_Erro.h"
#include "framework/U_Preview.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/report/Render.h"
#include "platform/ui/DbGrid.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

using namespace zorla;

namespace {

using Lista = TF_OrdemRecebimentoImportarProduto;
using DetalheImportacao = TF_OrdemRecebimentoImportarProdutoDetalhe;

// Issuer 33.009.911/0025-06 (supplier 100), series 012, number 000000780.
const char* const kChave = "52060433009911002506550120000007800267301615";

// The import list of the running "Importar", when there is one.
Lista* listaAberta()
{
    // The search is by type among the owner window's descendants, hidden ones included, so it
    // finds a list that is never shown. A null result is what the tests read as "the list is
    // released".
    return ui::LibraryApp::instance().ownerWindow()->findChild<Lista*>();
}

// Records the import list alive when each message is shown.
class MensagensComLista : public ui::ScriptedMessageService {
public:
    // The list is sampled before the scripted service takes the message, so what gets recorded is
    // the state at the moment the screen speaks. When no list is alive, both members keep what an
    // earlier message left in them.
    void show(ui::MsgKind kind, const QString& text, const QString& title = {}) override
    {
        if (Lista* l = listaAberta()) {
            lista = l;
            viuLista = true;
        }
        ScriptedMessageService::show(kind, text, title);
    }
    // QPointer goes null by itself when the list is destroyed, so after the click a null here with
    // viuLista true means "created and then released". The flag is needed because the pointer is
    // also null when no list was ever created.
    QPointer<Lista> lista;
    bool viuLista = false;
};

// The helpers nest the way the screens do. naOrdem queues a step for the order's detail and clicks
// the button that opens it; inside that step naImportacao or previewEmPdf queues the next modal
// form, and a click on the detail then opens that one. A step must be queued before its click,
// because the click returns only when the modal form has closed.
class ImportLinkTest : public ReceiptTest {
protected:
    static void SetUpTestSuite()
    {
        // The base suite goes first because the seed is built on testDb. The layout is created
        // once and shared by the whole suite, which is why expectations use its id from the layout
        // member and not a fixed number.
        ReceiptTest::SetUpTestSuite();
        seed = new test::ImportSeed(*testDb);
        layout = seed->layout({.descricao = "ATIVO - TEXTO FIXO",
                               .formato = u'F',
                               .campos = {{"NUMERO_CAIXA", "XXXXXXXXXX"}, {"PESO", "FM999,999.999"}}});
        // Supplier 100 carries the layout for the whole suite, and TearDown here does not write it
        // again, so a test that changes this column has to put it back itself.
        testDb->exec("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = " + std::to_string(layout)
                     + " where codigo_fornecedor = 100");
    }
    static void TearDownTestSuite()
    {
        // The seed was built on testDb, so it is dropped before the base suite is torn down, the
        // reverse of the set-up order.
        delete seed;
        seed = nullptr;
        ReceiptTest::TearDownTestSuite();
    }
    void TearDown() override
    {
        // Items and files go before the imports they belong to. The tables are emptied whole
        // because importacoes() and several queries read them without a filter, so a row left by
        // one test would change the result of the next.
        exec("delete from zorla_ven.importacao_produto_item; delete from zorla_ven.importacao_produto_arquivo; "
             "delete from zorla_ven.importacao_produto");
        ReceiptTest::TearDown();
    }

    // An order of supplier 100 with the access key, warehouse 1, NF 780 and the further columns.
    void ordemImportavel(int id, const std::string& extra = {}, int entidade = 1100)
    {
        // The key, warehouse, note number and series set here are what a successful "Importar"
        // starts from; each refusal then spoils one of them.
        ordem(id, 1,
              "chave_acesso_nfe = '" + std::string(kChave) + "', codigo_almoxarifado = 1, numero_nota_entrada = 780, "
              "serie = '12'",
              1, entidade);
        // The further columns go in a second update so that they can override the ones just set,
        // such as "chave_acesso_nfe = null" over the key. PostgreSQL refuses a single update that
        // assigns the same column twice.
        if (!extra.empty())
            exec("update zorla_ven.recepcao_produto set " + extra + " where id_recepcao_produto = " + std::to_string(id));
    }

    // Runs step on the detail of order id.
    void naOrdem(TF_OrdemRecebimento& f, int id, std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        // The edit button works on the current row, so the order must be located first. The order
        // has to exist before the list is opened, and a failed ASSERT leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE(f.MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) << "order " << id << " is listed";
        // The step is queued before the click that opens the detail. It runs inside that click, so
        // lambdas may capture the test's locals by reference and the test can read the results as
        // soon as naOrdem returns.
        noDetalhe(std::move(step));
        f.B_Altera->click();
    }

    // The next modal form is the import detail; step runs on it and on its list.
    void naImportacao(std::function<void(Lista&, DetalheImportacao&)> step)
    {
        // The step is moved into the queued lambda because it runs after this helper has returned.
        // Variables it captured by reference must still be alive when "Importar" is clicked.
        modal.enqueue([step = std::move(step)](QDialog& d) {
            // A pointer cast gives null for any other form, so a wrong dialog is reported as a
            // test failure and the step is not run on it.
            auto* detalhe = dynamic_cast<DetalheImportacao*>(&d);
            ASSERT_NE(detalhe, nullptr) << "the import detail opens";
            Lista* l = listaAberta();
            ASSERT_NE(l, nullptr);
            EXPECT_FALSE(l->isVisible()) << "the list is never shown";
            step(*l, *detalhe);
        });
    }

    // The next modal form is the preview: its pages saved as a PDF.
    void previewEmPdf(const QString& pdf)
    {
        // The path is copied into the lambda, since the preview opens only after this helper has
        // returned.
        modal.enqueue([pdf](QDialog& d) {
            auto* w = dynamic_cast<TF_Preview*>(&d);
            ASSERT_NE(w, nullptr) << "the preview opens";
            // The wait keeps the event loop running until the preview reports that it has
            // executed; only then is its document checked and written to the PDF.
            ASSERT_TRUE(QTest::qWaitFor([&] { return w->executed(); }));
            ASSERT_NE(w->ppViewer1->document(), nullptr);
            report::writePdf(*w->ppViewer1->document(), pdf);
        });
    }

    // Gives the order's stored import and layout as "import|layout". concat_ws skips nulls, so
    // without the coalesce an order with only a layout would read the same as one with only an
    // import; with it, an unlinked order reads "null|null". It reads the table, so changes still
    // pending in the screen do not appear.
    std::string vinculo(int id)
    {
        return scalar("select concat_ws('|', coalesce(id_importacao_produto::text, 'null'), "
                      "coalesce(id_layout_arquivo_exp_rec::text, 'null')) from zorla_ven.recepcao_produto "
                      "where id_recepcao_produto = " + std::to_string(id));
    }
    std::string importacoes() { return scalar("select count(*) from zorla_ven.importacao_produto"); }

    static inline test::ImportSeed* seed = nullptr;
    static inline qint64 layout = 0;
};

// ---- Refusals ----

TEST_F(ImportLinkTest, ABlankKeyOrNoWarehouseOrNoLayoutIsRefusedAndCreatesNothing)
{
    // Supplier 103 gets layout 0, which must be refused just like a supplier with no layout at
    // all. The value goes back to null at the end of the test because the supplier outlives it.
    exec("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = 0 where codigo_fornecedor = 103");
    struct Caso {
        const char* nome;
        std::string extra;
        int entidade;
        QString mensagem;
        bool focoNaChave;
        bool listaCriada;  // the refusal comes after the list's creation
    };
    const QString semLayout = QStringLiteral("É Necessário configurar um layout de arquivo no cadastro do fornecedor!");
    // Each case spoils one condition and leaves the others as ordemImportavel set them, so the
    // message can come only from that condition. The two layout cases change the supplier through
    // the entity and need no further columns.
    const Caso casos[] = {
        {"key of blanks", "chave_acesso_nfe = '   '", 1100,
         QStringLiteral("Para Prosseguir a importação é necessário informar a Chave de Acesso NFe"), true, false},
        {"no key", "chave_acesso_nfe = null", 1100,
         QStringLiteral("Para Prosseguir a importação é necessário informar a Chave de Acesso NFe"), true, false},
        {"no warehouse", "codigo_almoxarifado = null", 1100,
         QStringLiteral("Não é permitido acessar a importação porque o Almoxarifado Padrão não foi informado! Por "
                        "favor, verifique a aba \"Itens a Receber\"."),
         false, false},
        {"supplier without layout", {}, 1101, semLayout, false, true},
        {"supplier with layout 0", {}, 1103, semLayout, false, true},
    };
    // The orders are numbered 11 to 15 in the order of the cases and are all created before the
    // list is opened. The counter then goes back to 10 so that the second loop meets the same
    // pairs.
    int id = 10;
    for (const Caso& c : casos)
        ordemImportavel(++id, c.extra, c.entidade);
    auto f = lista();
    id = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case has its own message service, so its log starts empty and viuLista starts
        // false.
        MensagensComLista mensagens;
        ui::LibraryApp::instance().setMessageService(&mensagens);
        naOrdem(*f, ++id, [&](TF_OrdemRecebimentoDetalhe& d) {
            // The focus is put on another button first, so finding it on the key's field
            // afterwards can only be the refusal's doing; a click made by code does not move the
            // focus.
            d.PageControl1->setCurrentWidget(d.TbSConsistenciaLeitura);
            d.btn_layoutExp->setFocus();
            d.btn_importar->click();
            EXPECT_EQ(mensagens.messages(), QStringList{c.mensagem});
            // The size is asserted because first() below needs a list that is not empty.
            ASSERT_EQ(mensagens.log().size(), 1);
            EXPECT_EQ(mensagens.log().first().kind, ui::MsgKind::Error);
            if (c.focoNaChave) {
                EXPECT_EQ(QApplication::focusWidget(), d.DBEdt_ChaveAcessoNFe);
            }
            // For the first three cases no list may have existed when the message was shown, while
            // for the two layout cases it must have. The null check that follows would pass either
            // way, hence the separate flag.
            EXPECT_EQ(mensagens.viuLista, c.listaCriada) << "created only after both checks";
            EXPECT_TRUE(mensagens.lista.isNull()) << "the list is released";
            EXPECT_TRUE(d.Lista.MainTable.field(u"ID_IMPORTACAO_PRODUTO").isNull());
            // The edit is cancelled before closing so that the form has no pending change to ask
            // about.
            d.Lista.MainTable.cancel();
            d.close();
        });
        // The fixture's own service is put back before mensagens goes out of scope, since the
        // application was given only its address.
        ui::LibraryApp::instance().setMessageService(&messages);
        EXPECT_TRUE(mensagens.failures().isEmpty()) << mensagens.failures().join(u'\n').toStdString();
        EXPECT_EQ(importacoes(), "0");
        EXPECT_EQ(vinculo(id), "null|null");
    }
    // Five cases give five forms shown, one order detail each, so no import detail opened in
    // between.
    EXPECT_EQ(modal.shown().size(), std::size(casos)) << "only the details";
    exec("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = null where codigo_fornecedor = 103");
}

// ---- A new import ----

TEST_F(ImportLinkTest, ANewOrderIsSavedAtOnceWithTheNewImportAndItsLayout)
{
    auto f = lista();
    qint64 importacao = 0;
    // The step is only queued here; it runs when B_Novo is clicked at the end of the test.
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& o = d.Lista.MainTable;
        ASSERT_EQ(o.state(), db::DsState::Insert);
        // The screen takes the entity's code, 100, whereas the rows written by ordemImportavel
        // carry its id, 1100.
        o.field(u"CODIGO_ENTIDADE").setValue(100);
        d.SaidaEntidade();
        o.field(u"CODIGO_ALMOXARIFADO").setValue(1);
        o.field(u"CHAVE_ACESSO_NFE").setValue(QString::fromLatin1(kChave));
        o.field(u"NUMERO_NOTA_ENTRADA").setValue(780);
        o.field(u"SERIE").setValue(QStringLiteral("12"));
        o.field(u"OBSERVACAO").setValue(QStringLiteral("SALVA COM A IMPORTACAO"));
        // Queued before "Importar" is clicked. The order's data must reach the list already
        // converted: the series typed as the text "12" arrives as the number 12.
        naImportacao([&](Lista& l, DetalheImportacao& di) {
            EXPECT_EQ(l.DadosImportacao.empresa, 1);
            EXPECT_EQ(l.DadosImportacao.fornecedor, 100);
            EXPECT_EQ(l.DadosImportacao.documento, 780);
            EXPECT_EQ(l.DadosImportacao.serie, 12);
            EXPECT_EQ(l.DadosImportacao.id_layout_arquivo_exp_rec, double(layout));
            EXPECT_EQ(l.DadosImportacao.origem, QStringLiteral("R"));
            EXPECT_EQ(l.MainTable.state(), db::DsState::Insert);
            // The new key is read while the row is still being inserted, because the list no
            // longer exists once the click returns.
            importacao = l.MainTable.field(u"ID_IMPORTACAO_PRODUTO").asInteger();
            EXPECT_EQ(di.lblDocumento->text(), QStringLiteral("780"));
            EXPECT_EQ(di.lblSerie->text(), QStringLiteral("12"));
            EXPECT_EQ(di.lblLayout->text(), QStringLiteral("%1 - ATIVO - TEXTO FIXO").arg(layout));
            EXPECT_EQ(testDb->scalar("select count(*) from zorla_ven.recepcao_produto"), "0") << "not saved yet";
            di.B_Grava->click();
        });
        d.btn_importar->click();
        ASSERT_NE(importacao, 0);
        // The order was in Insert before the click and had to be stored to hold the link. It must
        // come back in Edit, since its row now exists and a later save has to update it.
        EXPECT_EQ(o.state(), db::DsState::Edit) << "the detail goes on editing the order";
        EXPECT_EQ(o.field(u"ID_IMPORTACAO_PRODUTO").asInteger(), importacao);
        const std::string id = o.field(u"ID_RECEPCAO_PRODUTO").asString().toStdString();
        // The note typed before the click is read along with the link, which shows that the whole
        // order was saved and not just its two import columns.
        EXPECT_EQ(testDb->scalar("select concat_ws('|', id_importacao_produto, id_layout_arquivo_exp_rec, observacao) "
                                 "from zorla_ven.recepcao_produto where id_recepcao_produto = " + id),
                  std::to_string(importacao) + "|" + std::to_string(layout) + "|SALVA COM A IMPORTACAO");
        EXPECT_EQ(listaAberta(), nullptr);
        d.close();
    });
    f->B_Novo->click();
    // The query needs no filter because this test leaves a single import: status P, origin R,
    // supplier 100.
    EXPECT_EQ(scalar("select concat_ws('|', status, origem, codigo_fornecedor) from zorla_ven.importacao_produto"),
              "P|R|100");
}

TEST_F(ImportLinkTest, AnEditedOrderKeepsTheLinkPendingUntilItIsSavedAndLosesItWhenDiscarded)
{
    // Both turns share the test, so the first import is still in the table during the second. The
    // checks therefore go by the import's id and not by a count.
    for (const bool grava : {true, false}) {
        SCOPED_TRACE(grava ? "saved" : "discarded");
        const int id = grava ? 20 : 21;
        ordemImportavel(id);
        auto f = lista();
        qint64 importacao = 0;
        naOrdem(*f, id, [&](TF_OrdemRecebimentoDetalhe& d) {
            db::Query& o = d.Lista.MainTable;
            naImportacao([&](Lista& l, DetalheImportacao& di) {
                EXPECT_EQ(l.DadosImportacao.id_entidade, 1100);
                importacao = l.MainTable.field(u"ID_IMPORTACAO_PRODUTO").asInteger();
                di.B_Grava->click();
            });
            d.btn_importar->click();
            // The link is in the screen's record but not in the table: the fields hold the new ids
            // while vinculo still reads "null|null". An order that already exists is thus treated
            // differently from a new one, which is saved at once.
            EXPECT_EQ(o.state(), db::DsState::Edit);
            EXPECT_EQ(o.field(u"ID_IMPORTACAO_PRODUTO").asInteger(), importacao);
            EXPECT_EQ(o.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asInteger(), layout);
            EXPECT_EQ(vinculo(id), "null|null") << "pending with the order's other changes";
            if (grava) {
                d.B_Grava->click();
            } else {
                // The answer is scripted before the close, which asks its question while it runs.
                // Answering No throws the order's changes away, the link among them.
                messages.expectQuestion(ui::Button::No);
                d.close();
            }
            EXPECT_FALSE(d.isVisible());
        });
        ASSERT_NE(importacao, 0);
        // Saved, order 20 reads "import|layout"; discarded, order 21 still reads "null|null".
        EXPECT_EQ(vinculo(id), grava ? std::to_string(importacao) + "|" + std::to_string(layout) : "null|null");
        // Discarded: the import stays, unlinked, and the next "Importar" would create another.
        EXPECT_EQ(scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = "
                         + std::to_string(importacao)),
                  "P");
    }
}

TEST_F(ImportLinkTest, LeavingTheNewImportUnsavedLeavesTheOrderUnlinked)
{
    ordemImportavel(30);
    auto f = lista();
    naOrdem(*f, 30, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& o = d.Lista.MainTable;
        naImportacao([&](Lista& l, DetalheImportacao& di) {
            // The key exists before the row is saved, so a key that is not zero does not prove
            // there is an import; the final count of 0 shows that none was stored.
            EXPECT_NE(l.DadosImportacao.id_importacao_produto, 0) << "a key is reserved for the new row";
            messages.expectQuestion(ui::Button::No);
            di.B_Sair->click();
        });
        d.btn_importar->click();
        EXPECT_TRUE(o.field(u"ID_IMPORTACAO_PRODUTO").isNull());
        EXPECT_TRUE(o.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").isNull());
        // The order is saved after the import was abandoned, so the last check would catch a link
        // left behind in the record.
        d.B_Grava->click();
    });
    EXPECT_EQ(importacoes(), "0");
    EXPECT_EQ(vinculo(30), "null|null");
}

// ---- The linked import ----

TEST_F(ImportLinkTest, ALinkedImportIsOpenedAloneAndTheOrdersLayoutIsSaved)
{
    // Another import of the supplier, which the list leaves out.
    seed->importacao({.fornecedor = 100, .layout = layout});
    // With two imports of the same supplier and layout, only the order's link can tell them apart,
    // so a count of 1 in the list shows that it was opened by id.
    const qint64 ligada = seed->importacao({.fornecedor = 100, .layout = layout});
    // The order starts with layout 999, different from the seeded one, so that finding the seeded
    // id afterwards proves the column was written.
    ordemImportavel(40, "id_importacao_produto = " + std::to_string(ligada) + ", id_layout_arquivo_exp_rec = 999");
    auto f = lista();
    naOrdem(*f, 40, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& o = d.Lista.MainTable;
        o.field(u"OBSERVACAO").setValue(QStringLiteral("ALTERADA"));
        naImportacao([&](Lista& l, DetalheImportacao& di) {
            EXPECT_EQ(l.DadosImportacao.id_importacao_produto, double(ligada));
            // An empty origin goes with opening an existing import; a new one carries "R".
            EXPECT_TRUE(l.DadosImportacao.origem.isEmpty());
            EXPECT_EQ(l.MainTable.recordCount(), 1) << "the list holds the linked import only";
            EXPECT_EQ(l.MainTable.field(u"ID_IMPORTACAO_PRODUTO").asInteger(), ligada);
            EXPECT_EQ(l.MainTable.state(), db::DsState::Edit);
            di.B_Sair->click();
        });
        d.btn_importar->click();
        EXPECT_EQ(o.state(), db::DsState::Edit);
        // B_Grava was not clicked on the order, yet the table already holds the layout and the
        // changed note: opening a linked import stores the order's pending changes too, and then
        // leaves it in Edit.
        EXPECT_EQ(testDb->scalar("select concat_ws('|', id_importacao_produto, id_layout_arquivo_exp_rec, observacao) "
                                 "from zorla_ven.recepcao_produto where id_recepcao_produto = 40"),
                  std::to_string(ligada) + "|" + std::to_string(layout) + "|ALTERADA")
            << "posted and applied with the order's changes";
        d.close();
    });
    // Just the two seeded imports: opening a linked one creates no other.
    EXPECT_EQ(importacoes(), "2");
}

// An order whose import was deleted (its link left naming nothing) is an order without an import: "Importar"
// creates a new one and links it.
TEST_F(ImportLinkTest, AnOrderWhoseImportIsGoneImportsAsAnOrderWithoutOne)
{
    // The id 987654 names no import, while the layout is a valid one, so the dead link is the only
    // thing out of place.
    ordemImportavel(45, "id_importacao_produto = 987654, id_layout_arquivo_exp_rec = " + std::to_string(layout));
    auto f = lista();
    qint64 importacao = 0;
    naOrdem(*f, 45, [&](TF_OrdemRecebimentoDetalhe& d) {
        naImportacao([&](Lista& l, DetalheImportacao& di) {
            EXPECT_EQ(l.DadosImportacao.origem, QStringLiteral("R")) << "a new import";
            EXPECT_EQ(l.MainTable.state(), db::DsState::Insert);
            importacao = l.MainTable.field(u"ID_IMPORTACAO_PRODUTO").asInteger();
            di.B_Grava->click();
        });
        d.btn_importar->click();
        d.B_Grava->click();
    });
    ASSERT_NE(importacao, 0);
    // The new import's id has replaced the dead one, and the user was told nothing about it, as
    // the empty message list below confirms.
    EXPECT_EQ(vinculo(45), std::to_string(importacao) + "|" + std::to_string(layout));
    EXPECT_EQ(scalar("select concat_ws('|', status, origem, codigo_fornecedor) from zorla_ven.importacao_produto"), "P|R|100");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

// A supplier whose register names a layout that no longer exists: "Importar" and "Layout" say so, naming the
// layout, and create nothing.
TEST_F(ImportLinkTest, ALayoutGoneFromTheSuppliersRegisterIsNamed)
{
    exec("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = 987654 where codigo_fornecedor = 100");
    // The layout is shared by the suite, so the guard puts it back however this test is left, even
    // through a failed ASSERT.
    const auto restaura = qScopeGuard([&] {
        exec("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = " + std::to_string(layout)
             + " where codigo_fornecedor = 100");
    });
    ordemImportavel(46);
    auto f = lista();
    naOrdem(*f, 46, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.btn_importar->click();
        d.btn_layoutExp->click();
        // The cancel is conditional because it applies only while the order is still being edited
        // after the two refusals.
        if (d.Lista.MainTable.editing())
            d.Lista.MainTable.cancel();
    });
    const QString texto = QStringLiteral("O Layout de arquivo 987654, configurado no cadastro do fornecedor, não existe mais. "
                                         "É Necessário configurar um layout de arquivo no cadastro do fornecedor!");
    // The same text twice, once for each button, so both doors give the same explanation.
    EXPECT_EQ(messages.messages(), QStringList({texto, texto}));
    EXPECT_EQ(importacoes(), "0");
    EXPECT_EQ(vinculo(46), "null|null");
}

// ---- Failures release the list ----

TEST_F(ImportLinkTest, AFailureReachesTheErrorDialogWithTheListReleased)
{
    struct Caso {
        const char* nome;
        std::string extra;
        const char* antes;   // SQL that breaks the import screens
        const char* depois;  // and mends them
        QString trecho;      // in the error dialog's text
    };
    // The first case fails on the order's own data, a series that is not a number, and needs no
    // SQL. The second renames a table the import list reads, so the database's error names that
    // table and the excerpt can be looked for in the dialog.
    const Caso casos[] = {
        {"series 1A", "serie = '1A'", nullptr, nullptr, QStringLiteral("1A")},
        {"the import list cannot be read", {},
         "alter table zorla_ven.importacao_produto_item rename to importacao_produto_item_fora",
         "alter table zorla_ven.importacao_produto_item_fora rename to importacao_produto_item",
         QStringLiteral("importacao_produto_item")},
    };
    int id = 50;
    for (const Caso& c : casos)
        ordemImportavel(++id, c.extra);
    auto f = lista();
    id = 50;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString erro;
        bool listaLiberada = false;
        naOrdem(*f, ++id, [&](TF_OrdemRecebimentoDetalhe& d) {
            // The error dialog is queued before the click that raises it. The list is looked up
            // while the dialog is open, since a check after the click could not tell whether the
            // release came before the dialog or after it.
            modal.enqueue([&](QDialog& e) {
                erro = dynamic_cast<TF_Erro&>(e).Memo1->toPlainText();
                listaLiberada = listaAberta() == nullptr;
            });
            // The table is renamed only when the order's detail is already open, so the failure
            // falls on the import and not on opening the order.
            if (c.antes)
                testDb->execAsSuperuser(c.antes);
            d.btn_importar->click();
            // The table gets its name back straight after the click, because the count below and
            // TearDown use the import tables.
            if (c.depois)
                testDb->execAsSuperuser(c.depois);
            EXPECT_TRUE(d.Lista.MainTable.field(u"ID_IMPORTACAO_PRODUTO").isNull());
            d.Lista.MainTable.cancel();
            d.close();
        });
        // If no error dialog opened, erro would still be empty and listaLiberada false, so both
        // checks would fail.
        EXPECT_TRUE(erro.contains(c.trecho)) << erro.toStdString();
        EXPECT_TRUE(listaLiberada) << "released before the error dialog shows";
        EXPECT_EQ(importacoes(), "0");
    }
}

// ---- The hook ----

TEST_F(ImportLinkTest, TheImportDetailsHookReadsTheOrdersConsistencyAgain)
{
    ordemImportavel(60);
    auto f = lista();
    naOrdem(*f, 60, [&](TF_OrdemRecebimentoDetalhe& d) {
        // The query is replaced by one that counts the orders, so every reading leaves a visible
        // number. The other columns keep the names the grid shows.
        d.Q_ConsistenciaLeitura.setSql(
            QStringLiteral("select count(*) n, null::text codigo_produto, null::text descricao_faturamento, "
                           "0 peso_cons, 0 quantidade_cons, 0 peso_rec, 0 quantidade_rec from zorla_ven.recepcao_produto"));
        naImportacao([&](Lista&, DetalheImportacao& di) {
            ASSERT_TRUE(bool(di.ReabreConsistenciaRecepcao));
            EXPECT_FALSE(d.Q_ConsistenciaLeitura.active());
            di.ReabreConsistenciaRecepcao();
            ASSERT_TRUE(d.Q_ConsistenciaLeitura.active());
            EXPECT_EQ(d.Q_ConsistenciaLeitura.field(u"N").asString(), "1");
            // A second order is added between two calls of the hook. N going from 1 to 2 shows
            // that the query ran again; rows kept from the first reading would still give 1.
            testDb->exec("insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, "
                         "tipo_recepcao, forma_entrada) values (61, 1, 1100, 'C', 'L')");
            di.ReabreConsistenciaRecepcao();
            EXPECT_EQ(d.Q_ConsistenciaLeitura.field(u"N").asString(), "2");
            messages.expectQuestion(ui::Button::No);
            di.B_Sair->click();
        });
        d.btn_importar->click();
        d.Q_ConsistenciaLeitura.close();
        d.Lista.MainTable.cancel();
        d.close();
    });
}

// ---- The layout previews ----

TEST_F(ImportLinkTest, TheLayoutButtonsPreviewTheSuppliersLayoutAndTheSpreadsheetLayout)
{
    ordemImportavel(70, "utiliza_rastreabilidade_abate = 1, tipo_rastreabilidade = 'A'");
    const QString descricao = folder.filePath(QStringLiteral("descricao.pdf"));
    const QString planilha = folder.filePath(QStringLiteral("planilha.pdf"));
    auto f = lista();
    naOrdem(*f, 70, [&](TF_OrdemRecebimentoDetalhe& d) {
        // Each preview is queued just before its own click, so the two PDFs cannot be swapped.
        previewEmPdf(descricao);
        d.btn_layoutExp->click();
        EXPECT_EQ(listaAberta(), nullptr);
        // The layout list is looked up by object name. Finding none means that it was released and
        // not merely hidden.
        EXPECT_EQ(ui::LibraryApp::instance().ownerWindow()->findChild<QDialog*>(QStringLiteral("F_LayoutArquivoExpedicaoRecepcao")),
                  nullptr)
            << "the layout list is released";
        previewEmPdf(planilha);
        d.Btn_Layout->click();
        d.Lista.MainTable.cancel();
        d.close();
    });
    // The forms in the order they opened: the detail, then one preview for each button, with no
    // layout screen shown between them.
    EXPECT_EQ(modal.shown(), (QStringList{"zorla::TF_OrdemRecebimentoDetalhe", "zorla::TF_Preview", "zorla::TF_Preview"}));

    // The preview must carry the seeded layout's description and the formats of both its fields.
    const QString textoDescricao = test::poppler::layoutText(descricao);
    EXPECT_TRUE(textoDescricao.contains(QStringLiteral("ATIVO - TEXTO FIXO"))) << textoDescricao.toStdString();
    EXPECT_TRUE(textoDescricao.contains(QStringLiteral("XXXXXXXXXX"))) << textoDescricao.toStdString();
    EXPECT_TRUE(textoDescricao.contains(QStringLiteral("FM999,999.999"))) << textoDescricao.toStdString();

    const auto info = test::poppler::info(planilha);
    EXPECT_EQ(info.pages, 1);
    // A4 in points: 210 mm / 25.4 x 72 is about 595.3 and 297 mm gives about 841.9, so the page is
    // upright. One point of tolerance covers rounding.
    EXPECT_NEAR(info.pointSize.width(), 595.3, 1);
    EXPECT_NEAR(info.pointSize.height(), 841.9, 1);
    const QString texto = test::poppler::layoutText(planilha);
    SCOPED_TRACE(texto.toStdString());
    QStringList linhas;
    // Blank lines are dropped and runs of spaces become one, so the comparison depends on the
    // words of a line and not on the column spacing of the extracted text.
    for (const QString& l : texto.split(u'\n'))
        if (!l.trimmed().isEmpty())
            linhas << l.normalized(QString::NormalizationForm_KC).simplified();  // ligatures as letters
    const QStringList esperadas = {
        QStringLiteral("Layout Importação Itens Rastreados"),
        QStringLiteral("Informações gerais sobre o arquivo"),
        QStringLiteral("O arquivo deverá ser uma Planinha Excel e possuir Dados dos Itens Rastreados"),
        QStringLiteral("também será utilizado como chave de busca."),
        QStringLiteral("Estrutura"),
        QStringLiteral("Coluna Tipo Descrição Restrição"),
        QStringLiteral("Sequencia Numérico Deverá iniciar do 1, sequencial e não Obrigatório"),
        QStringLiteral("poderá ser repetido"),
        QStringLiteral("Banda Numérico Número da Banda"),
        QStringLiteral("Data Abate Data Data do Abate (dd/mm/yyyy)"),
        QStringLiteral("Sexo Alfa-Numérico(1) F ou M"),
        QStringLiteral("Maturação Numérico"),
        QStringLiteral("Desclassificação Numérico Descrição do Motivo Desclassificação"),
        QStringLiteral("Manual (mesmo existente no Cadastro)"),
    };
    // Each search starts after the previous match: a line found at 3 makes the next one start at
    // 4. This checks the order and stops one line from matching twice, while allowing other lines
    // between. A missing line leaves the start where it was, so the rest are still checked.
    qsizetype desde = 0;
    for (const QString& e : esperadas) {
        const qsizetype onde = linhas.indexOf(e, desde);
        EXPECT_GE(onde, 0) << "in order: " << e.toStdString();
        if (onde >= 0)
            desde = onde + 1;
    }
}

}  // namespace

// ---- The order's views after the import's operations ----

namespace {

// The rows of a grid as shown: the given fields' texts, "|" between cells and ";" between rows.
std::string grade(ui::DbGrid* g, std::initializer_list<const char*> campos)
{
    // A grid without a model gives an empty string, the same as a grid without rows.
    QAbstractItemModel* m = g->model();
    QStringList linhas;
    for (int r = 0; m && r < m->rowCount(); ++r) {
        QStringList l;
        for (const char* c : campos) {
            // A field with no column gives "?", which keeps it apart from a cell that is there but
            // empty.
            const int col = g->columnOfField(QString::fromLatin1(c));
            l << (col < 0 ? QStringLiteral("?") : m->index(r, col).data(Qt::DisplayRole).toString());
        }
        linhas << l.join(u'|');
    }
    return linhas.join(u';').toStdString();
}

}  // namespace

TEST_F(ImportLinkTest, TheOrdersViewsShowTheExpectedBoxesAfterTheGenerationItsUndoAndTheImport)
{
    // The movement type, the company's parameter that names it and the destination used by the
    // programmed item are set up for this test alone. The fixture does not remove them, so the
    // last statement of the test does.
    exec("insert into zorla_mat.tipo_movimentacao (codigo_tipo_movimentacao, especie_relacionada) values (760, 'REC')");
    exec("update zorla_pcp.parametros set recepcao_importacao_produto = 760 where codigo_empresa = 1");
    exec("insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, "
         "tipo_estoque, ativo) values (9601, 1, 'ESTOQUE GERAL', 'E', 1)");
    const qint64 produto = seed->produto({.fornecedor = 100, .codigoFornecedor = "GV-1", .descricao = "FRALDINHA"});
    // Two boxes of one product: weights 10 + 12.5 = 22.5 and quantities 2 + 3 = 5. The consistency
    // view shows "22,500|5".
    const qint64 imp = seed->importacao({.empresa = 1, .fornecedor = 100, .layout = layout, .status = "P",
                                         .caixas = {{.numero = "V1", .produto = produto, .pesoLiquido = 10, .quantidade = 2},
                                                    {.numero = "V2", .produto = produto, .pesoLiquido = 12.5, .quantidade = 3}}});
    ordemImportavel(64, "id_importacao_produto = " + std::to_string(imp) + ", id_layout_arquivo_exp_rec = "
                            + std::to_string(layout));
    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
         "sequencial_produto, forma_entrada, id_destino_recepcao_produto) values (6401, 64, " + std::to_string(produto)
         + ", 'L', 9601)");
    const std::initializer_list<const char*> consistencia = {"DESCRICAO_FATURAMENTO", "PESO_CONS", "QUANTIDADE_CONS",
                                                             "PESO_REC", "QUANTIDADE_REC"};
    const std::initializer_list<const char*> fechamento = {"DESCRICAO_PRODUTO", "PESO_PROGRAMADO", "QUANTIDADE_PROGRAMADA",
                                                           "PESO", "QUANTIDADE"};
    const std::string esperadas = "FRALDINHA|22,500|5|0,000|0";
    // The closing view also gives 22,500 but shows 2 as the programmed quantity, the number of
    // boxes and not the 5 of their quantities.
    const std::string programadas = "FRALDINHA|22,500|2||0";
    const std::string semCaixas = "FRALDINHA||0||0";
    auto f = lista();
    naOrdem(*f, 64, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TbSConsultaFechamento);
        // The starting point: the programmed product is already listed, without weight or boxes,
        // and the consistency view is empty. Later changes can then be put down to the import.
        ASSERT_EQ(grade(d.ViewFechamento, fechamento), semCaixas);
        EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "");
        naImportacao([&](Lista&, DetalheImportacao& di) {
            // The same action works both ways: the first call generates and leaves the status at
            // I, the second undoes it, and the third generates again.
            di.B_ImportarClick();
            ASSERT_EQ(scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = "
                             + std::to_string(imp)),
                      "I")
                << messages.messages().join(u'\n').toStdString();
            EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), esperadas) << "the generation's boxes";
            EXPECT_EQ(grade(d.ViewFechamento, fechamento), programadas);
            di.B_ImportarClick();
            EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "") << "undone";
            EXPECT_EQ(grade(d.ViewFechamento, fechamento), semCaixas);
            // Generated again behind the screen's back: the end of the import reads the views again.
            di.ReabreConsistenciaRecepcao = nullptr;
            di.B_ImportarClick();
            // With the hook removed the view stays empty although the boxes have been generated,
            // so the rows seen after the import closes cannot come from the hook.
            EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "");
            messages.expectQuestion(ui::Button::No);
            di.B_Sair->click();
        });
        d.btn_importar->click();
        // The order's own reading, made once "Importar" ends, brings both views up to date without
        // the hook.
        EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), esperadas);
        EXPECT_EQ(grade(d.ViewFechamento, fechamento), programadas);
        d.Lista.MainTable.cancel();
        d.close();
    });
    // The programmed item is removed before the destination it points to, and the parameter is
    // cleared before the movement type it names, so no row refers to one already deleted.
    exec("delete from zorla_ven.consistencia_item_recepcao; delete from zorla_ven.recepcao_item_programado "
         "where id_recepcao_produto = 64; delete from zorla_ven.destino_recepcao_produto where id_destino_recepcao_produto = 9601; "
         "update zorla_pcp.parametros set recepcao_importacao_produto = null; "
         "delete from zorla_mat.tipo_movimentacao where codigo_tipo_movimentacao = 760");
}
