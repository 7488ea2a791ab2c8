// Importar, Desfaz Importação and the list's Cancelar on the real server: the expected boxes, the shipping
// list and the import row, what each refusal leaves, and all or nothing under a failing statement.
#include "ImportFixture.h"

#include "import/boxes/ConsistenciaImportacao.h"
#include "framework/U_Erro.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/PlatformText.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "support/ScopedEnv.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace zorla;
using zorla::test::ImportSeed;

namespace {

using Detalhe = TF_OrdemRecebimentoImportarProdutoDetalhe;
using Lista = TF_OrdemRecebimentoImportarProduto;

const QString kSemItens = QStringLiteral("Não Existem itens a serem importados!");

// Each import of these tests hangs on one seeded layout and supplier. The helpers build on one
// another: lista() opens the list on an import, altera() opens its detail and runs a step there,
// importar() clicks the button in it. A second importar() on a generated import is therefore the
// undo.
class ConsistenciaTest : public ImportTest {
protected:
    void SetUp() override
    {
        // The base goes first because both rows below are written through seed. The layout
        // precedes the supplier, which refers to it.
        ImportTest::SetUp();
        layout = seed->layout({.descricao = "LAYOUT DA CONSISTENCIA"});
        fornecedor = seed->fornecedor({.layout = layout});
    }

    // Returns the list already searched, so the caller can click on the import straight away. It
    // reads the fields layout and fornecedor at the time of the call; a test that changes layout
    // changes how the next list is opened.
    FormPtr<Lista> lista(qint64 importacao)
    {
        auto l = TF_Global_Form5::create<Lista>(ui::LibraryApp::instance().ownerWindow());
        // The company stays 0 here although the tests open imports of companies 1, 21 and 25
        // through this same list.
        l->DadosImportacao = {.empresa = 0,
                              .fornecedor = double(fornecedor),
                              .id_layout_arquivo_exp_rec = double(layout),
                              .id_importacao_produto = double(importacao),
                              .documento = 4512,
                              .serie = 3,
                              .origem = QString(),
                              .id_entidade = double(fornecedor)};
        // The detail's header is filled and built before the search. Its document 4512 and series
        // 3 come back in the expected boxes as numero_documento, numero_nota_saida and serie.
        Detalhe& d = *l->F_OrdemRecebimentoImportarProdutoDetalhe;
        d.DadosArquivoHeader = {.empresa = 1,
                                .fornecedor = double(fornecedor),
                                .id_layout_arquivo_exp_rec = double(layout),
                                .documento = 4512,
                                .serie = 3};
        d.montaCabecalhoArquivo();
        l->B_LocalizaClick();
        return l;
    }
    // Opens the detail on the import and runs the step inside it.
    void altera(qint64 id, const std::function<void(Detalhe&)>& passo)
    {
        auto l = lista(id);
        // Queued before Altera1Click() because the click opens the dialog modally and returns when
        // it has closed. That is also why the step can be captured by reference.
        modal.enqueue([&](QDialog& dialogo) {
            auto* d = dynamic_cast<Detalhe*>(&dialogo);
            // In a lambda a failed ASSERT leaves only the lambda: the test records the failure and
            // altera() still returns normally.
            ASSERT_NE(d, nullptr);
            passo(*d);
        });
        l->Altera1Click();
    }
    // Clicks Importar (whatever its caption) in the detail of the import; returns the messages shown.
    QStringList importar(qint64 id, int* releituras = nullptr)
    {
        // Cleared first, so the returned list holds the messages of this opening and click alone,
        // and an empty list means a step without any complaint.
        messages.clear();
        altera(id, [&](Detalhe& d) {
            // Counts how often the receipt's view is asked to read again. Tests that pass no
            // counter still get a callable here.
            d.ReabreConsistenciaRecepcao = [&] {
                if (releituras)
                    ++*releituras;
            };
            // Called as the button's click calls it, also while the button is disabled.
            ui::LibraryApp::instance().guard([&] { d.B_ImportarClick(); });
        });
        return messages.messages();
    }
    // The boxes are taken by value and moved into the seed's description; the company is 1, the
    // session's own, unless a test needs another.
    qint64 importacao(const QString& status, std::vector<ImportSeed::Caixa> caixas, qint64 empresa = 1)
    {
        return seed->importacao({.empresa = empresa, .fornecedor = fornecedor, .layout = layout, .status = status,
                                 .caixas = std::move(caixas)});
    }
    static std::string id(qint64 v) { return std::to_string(v); }
    static std::string status(qint64 imp)
    {
        return scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = " + id(imp));
    }
    static std::string romaneio(qint64 imp)
    {
        // An import without a shipping list gives an empty text, which is what the tests compare
        // with when they expect none.
        return scalar("select sequencial_romaneio from zorla_ven.importacao_produto where id_importacao_produto = " + id(imp));
    }
    static std::string itens(qint64 imp)
    {
        // A FROM list that already ends in a WHERE condition: callers put it after "from" and may
        // add conditions with " and ...", but not a second where.
        return "zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
               "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + id(imp);
    }
    // The import's boxes, links and shipping lists as one text, to compare before and after a step.
    static std::string retrato(qint64 imp)
    {
        // The last two parts read the whole tables of boxes and shipping lists, not just this
        // import's rows, so a stray row left by a failed step changes the text too. concat_ws
        // skips nulls: a pending import with no other values starts with "P", and any value gained
        // later still shows.
        return scalar("select concat_ws(' / ', (select concat_ws(',', status, sequencial_romaneio, data_importacao, "
                      "usuario_processamento) from zorla_ven.importacao_produto where id_importacao_produto = " + id(imp) +
                      "), (select string_agg(concat(i.id_importacao_produto_item, '>', i.id_consistencia_item_recepcao), ',' "
                      "order by i.id_importacao_produto_item) from " + itens(imp) + "), (select string_agg("
                      "c.id_consistencia_item_recepcao::text, ',' order by 1) from zorla_ven.consistencia_item_recepcao c), "
                      "(select string_agg(sequencial_romaneio::text, ',' order by 1) from zorla_ven.romaneio))");
    }
    // The library's own database object, as opposed to the seed's connection. The tests use it to
    // count transactions and round trips and to make a chosen statement fail.
    static db::Database& banco() { return *db::Database::find(u"Data_Base"); }

    // Not fixed after SetUp(): the test about the columns written points it at another layout, and
    // at 0, to open the list differently from how the import was stored.
    qint64 layout = 0;
    qint64 fornecedor = 0;
};

// ---- The 42 values ----

TEST_F(ConsistenciaTest, EachItemBecomesOneExpectedBoxWithTheFortyTwoValuesAndTheirTypes)
{
    // The import belongs to company 21, whose parameter differs from the session's company (1): the
    // dismantling flag is the session's company's.
    seed->empresa({.codigo = 21, .razaoSocial = "EMPRESA DA IMPORTACAO", .tipoMovimentacao = 721,
                   .especieRelacionada = "ENT", .desmontarPallet = 9});
    // With 1 for the session's company and 9 for the import's, the PALETE box below shows which
    // one was read: its dismantling flag must be 1, while its movement 721 and ENT come from
    // company 21.
    seed->exec(QStringLiteral("update zorla_pcp.parametros set desmontar_pallet_ler_etq_exp = 1 where codigo_empresa = 1"));
    const qint64 produto = seed->produto({.fornecedor = fornecedor, .codigoFornecedor = "P-42"});
    // Six boxes named for what they test. The three pallet cases are 15, 0 and null; the others
    // cover missing values, the 16-character dia and long texts.
    const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "PALETE"}, {.numero = "ZERO"}, {.numero = "NULO"},
                                                        {.numero = "VAZIA"}, {.numero = "DIA"}, {.numero = "LONGA"}},
                                  21);
    const QString longo = QString(70, u'L');
    // One update fills the boxes other than VAZIA alike, so differences between PALETE, ZERO and
    // NULO can come from the pallet alone. The case has no else branch, so NULO, DIA and LONGA get
    // a null pallet.
    seed->exec(QStringLiteral(
                   "update zorla_ven.importacao_produto_item i set sequencial_produto = $2, peso_liquido = 12.345, "
                   "quantidade = 4, tara_total = 1.5, tara_interna = 0.5, tara_externa = 1, "
                   "data_producao = '2026-03-01 08:30:00', data_validade = '2026-06-01 00:00:00', banda = '1', "
                   "sequencia_abate = 77, data_abate = '2026-02-27', id_especie = 10, sexo = 'M', id_idade = 30, "
                   "dia = '0123456789ABCDEF', id_registro_abate = 555, cnpj_fornecedor = '12345678000195', "
                   "codigo_sif = '1234', tara_pallet = 20, tara_rack = 3, tara_strech = 0.25, tara_cantoneira = 0.75, "
                   "id_pallet = case numero_caixa when 'PALETE' then 15 when 'ZERO' then 0 end "
                   "from zorla_ven.importacao_produto_arquivo a where a.id_importacao_produto_arquivo = "
                   "i.id_importacao_produto_arquivo and a.id_importacao_produto = $1 and numero_caixa <> 'VAZIA'"),
               {imp, produto});
    // A box of a layout without quantity, dates or slaughter data; and one with the longest texts.
    seed->exec(QStringLiteral("update zorla_ven.importacao_produto_item set quantidade = null, data_producao = null, "
                              "data_validade = null, peso_liquido = null, sequencial_produto = null where numero_caixa = 'VAZIA'"));
    // Has to come after the other updates: it replaces the number LONGA by seventy letters L, and
    // the box can no longer be found by its old name.
    seed->exec(QStringLiteral("update zorla_ven.importacao_produto_item set numero_caixa = $1, cnpj_fornecedor = $1, "
                              "codigo_sif = $1, banda = $1, sexo = $1, dia = $1 where numero_caixa = 'LONGA'"),
               {longo});

    int releituras = 0;
    EXPECT_TRUE(importar(imp, &releituras).isEmpty());
    // The receipt's view is read again once per click, not once per box.
    EXPECT_EQ(releituras, 1);
    EXPECT_EQ(status(imp), "I");
    const std::string lista = romaneio(imp);
    ASSERT_FALSE(lista.empty());
    // concat_ws drops nulls, so a column left null would shorten the text and fail the comparison.
    // Of the flags from expedido on, only expedido and liberado are expected as 1.
    EXPECT_EQ(scalar("select concat_ws('|', codigo_empresa, data = current_date, data_saida = current_date, frete, "
                     "km_final, km_inicial, vale, expedido, sobra, em_expedicao, impresso_faturamento, impresso_estoque, "
                     "nao_possui_bo, nao_possui_cheque, liberado, valor_frete, pagar_descarga, pagar_entrega, "
                     "despesa_adicional_frete, expedicao_palm) from zorla_ven.romaneio where sequencial_romaneio = " + lista),
              "21|t|t|D|0|0|0|1|0|0|0|0|0|0|1|0|0|0|0|0");
    // The generation also stamps who ran it and when; the undo test checks that both are emptied
    // again.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto where id_importacao_produto = " + id(imp)
                     + " and data_importacao is not null and usuario_processamento = current_user"),
              "1");

    // Every column as psql shows it, nulls as <>; the item's key first, to name the row.
    const std::string colunas =
        "codigo_empresa_origem, codigo_empresa_destino, sequencial_romaneio = " + lista + ", numero_caixa, data_producao, "
        "data_impressa, sequencial_produto = " + id(produto) + ", peso, tipo_movimento, especie_movimento, estorno, "
        "segunda_via, reprocessamento, reimpressao, quantidade, tara_total, tara_embalagem, tara_caixa, data_validade, "
        "numero_documento, numero_nota_saida, serie, banda, sequencia_abate, data_abate, id_especie, sexo, id_idade, dia, "
        "id_registro_abate, cnpj_fornecedor, id_pallet, sequencial_produto_pallet = " + id(produto) + ", destino_pallet, "
        "desmontar_automatico_pallet, tipo_pallet, tara_pallet, tara_rack_pallet, tara_strech_pallet, "
        "tara_cantoneira_pallet, codigo_sif";
    // Splits the column list at ", " and turns each part into coalesce((c.part)::text, '<>'), so
    // peso becomes coalesce((c.peso)::text, '<>'). A part such as "sequencial_romaneio = 7"
    // becomes a comparison that prints true, or <> when the column is null. Since the split goes
    // by ", ", no part may contain that itself.
    const auto linha = [&](const char* caixa) {
        return scalar("select concat_ws('|', " + QStringList(QString::fromStdString(colunas).split(QStringLiteral(", ")))
                          .replaceInStrings(QRegularExpression(QStringLiteral("^(.*)$")), QStringLiteral("coalesce((c.\\1)::text, '<>')"))
                          .join(QStringLiteral(", ")).toStdString()
                      + ") from zorla_ven.consistencia_item_recepcao c join zorla_ven.importacao_produto_item i "
                        "using (id_consistencia_item_recepcao) where i.numero_caixa = '" + caixa + "'");
    };
    // Origin and destination are both the import's company, 21, and the third value says that the
    // box is on the shipping list just made.
    const std::string comum = "21|21|true|";
    const std::string abate = "1|77|2026-02-27 00:00:00|10|M|30|0123456789ABCDEF|555|12345678000195|";
    // Nine nulls for the nine pallet columns, then codigo_sif. The items do have tares of 20, 3,
    // 0.25 and 0.75, but without a pallet these must not reach the box.
    const std::string semPalete = "<>|<>|<>|<>|<>|<>|<>|<>|<>|1234";
    EXPECT_EQ(linha("PALETE"), comum + "PALETE|2026-03-01 08:30:00|2026-03-01 08:30:00|true|12.345|721|ENT|0|0|0|0|4|1.5|0.5|1|"
                                       "2026-06-01 00:00:00|4512|4512|3|" + abate + "15|true|PRD|1|N|20|3|0.25|0.75|1234");
    // A pallet of 0 counts as no pallet: the expected text is the same as for the null one below,
    // apart from the number.
    EXPECT_EQ(linha("ZERO"), comum + "ZERO|2026-03-01 08:30:00|2026-03-01 08:30:00|true|12.345|721|ENT|0|0|0|0|4|1.5|0.5|1|"
                                     "2026-06-01 00:00:00|4512|4512|3|" + abate + semPalete);
    EXPECT_EQ(linha("NULO"), comum + "NULO|2026-03-01 08:30:00|2026-03-01 08:30:00|true|12.345|721|ENT|0|0|0|0|4|1.5|0.5|1|"
                                     "2026-06-01 00:00:00|4512|4512|3|" + abate + semPalete);
    // This box was left out of the big update, so its codigo_sif is null as well: the last four
    // characters, 1234, are cut off and <> takes their place. What comes from the company and the
    // header is still filled.
    EXPECT_EQ(linha("VAZIA"), comum + "VAZIA|<>|<>|<>|<>|721|ENT|0|0|0|0|<>|<>|<>|<>|<>|4512|4512|3|<>|<>|<>|<>|<>|<>|<>|"
                                      "<>|<>|" + semPalete.substr(0, semPalete.size() - 4) + "<>")
        << "no quantity, dates, weight or product: nulls, not 0 and 30/12/1899";
    const std::string l = longo.toStdString();
    // The six columns hold the same seventy characters, so a limit on any one of them would show
    // as a shorter part.
    EXPECT_EQ(scalar("select concat_ws('|', c.numero_caixa, c.cnpj_fornecedor, c.codigo_sif, c.banda, c.sexo, c.dia) "
                     "from zorla_ven.consistencia_item_recepcao c join zorla_ven.importacao_produto_item i "
                     "using (id_consistencia_item_recepcao) where i.numero_caixa = '" + l + "'"),
              l + "|" + l + "|" + l + "|" + l + "|" + l + "|" + l)
        << "texts stored whole";

    // One box per item, in the items' order, each item linked to its own box.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao where sequencial_romaneio = " + lista), "6");
    // Ranks the items by their key and the linked boxes by theirs, and asks that the ranks agree
    // in each row: the third item must own the third box. Comparing ranks rather than keys leaves
    // gaps in the sequences out of it.
    EXPECT_EQ(scalar("select bool_and(ordem_item = ordem_caixa) from (select row_number() over (order by "
                     "i.id_importacao_produto_item) ordem_item, row_number() over (order by i.id_consistencia_item_recepcao) "
                     "ordem_caixa from " + itens(imp) + ") o"),
              "t");
    // Company 1 is the session's company for the other tests too, so its flag goes back to 0.
    seed->exec(QStringLiteral("update zorla_pcp.parametros set desmontar_pallet_ler_etq_exp = 0 where codigo_empresa = 1"));
}

TEST_F(ConsistenciaTest, RetornaDesmontarPalletReadsTheCompanysParameterAndZeroWithoutOne)
{
    seed->empresa({.codigo = 22, .desmontarPallet = 1});
    seed->empresa({.codigo = 23, .desmontarPallet = QVariant()});
    // Three ways to an answer: a stored 1 comes back as it is, while a null parameter and a
    // company without a row both give 0 instead of an error.
    EXPECT_EQ(RetornaDesmontarPallet(22), 1);
    EXPECT_EQ(RetornaDesmontarPallet(23), 0) << "null";
    EXPECT_EQ(RetornaDesmontarPallet(24), 0) << "no parameters row";
}

// ---- Refusals ----

TEST_F(ConsistenciaTest, WithoutBoxesOnlyTheMessageAndTheViewIsStillReRead)
{
    const qint64 imp = importacao(QStringLiteral("P"), {});
    // Read before the detail is opened and compared after it has closed, so a transaction begun
    // anywhere in between would show as a different number.
    const quint64 transacoes = banco().transactionGeneration();
    int releituras = 0;
    // The detail's closing writes the creation stamp, which starts no transaction of its own.
    EXPECT_EQ(importar(imp, &releituras), QStringList{kSemItens});
    EXPECT_EQ(messages.log().constFirst().kind, ui::MsgKind::Error);
    EXPECT_EQ(banco().transactionGeneration(), transacoes) << "no transaction";
    // The refusal does not skip the re-read: the view is asked for again whether or not anything
    // was generated.
    EXPECT_EQ(releituras, 1);
    EXPECT_EQ(status(imp), "P");
    EXPECT_EQ(romaneio(imp), "");

    // A disabled button generates nothing but the view is re-read all the same.
    const qint64 cancelada = importacao(QStringLiteral("C"), {{.numero = "C-1"}});
    // The counter is reset so that the 1 below belongs to the cancelled import and not to the
    // empty one before it.
    releituras = 0;
    EXPECT_TRUE(importar(cancelada, &releituras).isEmpty());
    EXPECT_EQ(releituras, 1);
    EXPECT_EQ(scalar("select count(*) from " + itens(cancelada) + " and i.id_consistencia_item_recepcao is not null"), "0");
}

TEST_F(ConsistenciaTest, ACompanyWithoutTheMovementTypeIsRefusedAndMarkedDivergent)
{
    // The company exists but has no parameters, so there is no movement type to give its boxes.
    seed->empresa({.codigo = 25, .parametros = false});
    const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "SEM-1"}, {.numero = "SEM-2"}}, 25);
    // Counted over the whole table, because a shipping list made before the refusal would have no
    // import pointing at it and romaneio() would not find it.
    const std::string antes = scalar("select count(*) from zorla_ven.romaneio");
    EXPECT_EQ(importar(imp), QStringList{TextoSemTipoMovimento()});
    EXPECT_EQ(messages.log().constFirst().title, QStringLiteral("Erro"));
    // The refusal undoes the generation's own rows but leaves a mark: the import goes from P to D,
    // which the generation accepts on a later try.
    EXPECT_EQ(status(imp), "D");
    EXPECT_EQ(romaneio(imp), "");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.romaneio"), antes);
    EXPECT_EQ(scalar("select count(*) from " + itens(imp) + " and i.id_consistencia_item_recepcao is not null"), "0");
}

TEST_F(ConsistenciaTest, AnImportNotPendingNorDivergentIsRefusedByTheGeneration)
{
    // A stale caption: the row says I while the button still offers the generation.
    const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "ST-1"}});
    messages.clear();
    altera(imp, [&](Detalhe& d) {
        // The database row and the detail's row both go to I, so the generation meets the wrong
        // status wherever it looks. The caption and the button are set after that, to offer the
        // generation all the same.
        seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'I' where id_importacao_produto = $1"), {imp});
        d.MainTable->field(u"STATUS").setAsString(QStringLiteral("I"));
        d.B_Importar->setText(Detalhe::kImportar);
        d.B_Importar->setEnabled(true);
        d.B_ImportarClick();
    });
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().constFirst(),
              QStringLiteral("ATENÇÃO! Para Gerar Consistencia Item Recepção a importação de produtos\r\ndeverá estar com a "
                             "situação Pendente ou Divergente. Por favor verifique."));
    // The refusal marks the import divergent even though it came in as I, and no box is linked.
    EXPECT_EQ(status(imp), "D");
    EXPECT_EQ(scalar("select count(*) from " + itens(imp) + " and i.id_consistencia_item_recepcao is not null"), "0");
}

TEST_F(ConsistenciaTest, AConnectionLostBeforeTheGenerationOrTheUndoShowsOneBoxAndTheRowAsTheDatabaseHoldsIt)
{
    const qint64 gerar = importacao(QStringLiteral("P"), {{.numero = "LC-1"}, {.numero = "LC-2"}});
    const qint64 desfazer = importacao(QStringLiteral("P"), {{.numero = "LD-1"}});
    ASSERT_TRUE(importar(desfazer).isEmpty());
    ASSERT_EQ(status(desfazer), "I");
    for (const auto& [imp, antes] : {std::pair{gerar, std::string("P")}, std::pair{desfazer, std::string("I")}}) {
        SCOPED_TRACE(antes);
        const std::string retratoAntes = retrato(imp);
        messages.clear();
        QStringList dialogos;
        altera(imp, [&](Detalhe& d) {
            int releituras = 0;
            // This re-read runs on the lost connection as well and can fail a second time. Its
            // failure must not become a second box.
            d.ReabreConsistenciaRecepcao = [&] {
                ++releituras;
                // What the receipt's list does: read the order's boxes again.
                db::Query q(&banco());
                q.setSql(QStringLiteral("select 1"));
                q.open();
            };
            // The server ends the host's session while the detail is open.
            testDb->terminateSession(host.get());
            // What reaches the error dialog is counted with the message boxes.
            auto& app = ui::LibraryApp::instance();
            // Errors that get past the click reach this handler instead of the error dialog.
            // Adding dialogos to the messages makes the count below cover both ways of telling the
            // user.
            app.setExceptionHandler([&](const std::exception& e) { dialogos << ui::LibraryApp::technicalText(e); });
            app.guard([&] { d.B_ImportarClick(); });
            // Puts the usual error dialog back. The replaced handler refers to dialogos, a local
            // of this loop.
            app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
            const QStringList caixas = messages.messages() + dialogos;
            ASSERT_EQ(caixas.size(), 1) << caixas.join(u'|').toStdString();
            EXPECT_EQ(caixas.constFirst(), QStringLiteral(
                "A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado."));
            // The field must hold the status from before the click: neither the new status nor a
            // divergence mark, since neither could be stored.
            EXPECT_EQ(d.MainTable->field(u"STATUS").asString().toStdString(), antes) << "what the database holds";
            // The host gets its session back; the screen is left as it was shown.
            PQreset(host.get());
            // The new session has to exist before retrato() and the next pass, and it starts
            // without a company, hence the set_empresa call.
            ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
            zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
            d.Cancela();
        });
        EXPECT_EQ(retrato(imp), retratoAntes);
    }
}

namespace {

// The message service of a clerk who reads the error box while another user works: the box stays until `espera`
// returns, then goes to the test's service.
class CaixaQueEspera : public ui::MessageService {
public:
    // Keeps a reference to the target service, which must outlive this object; in the test below
    // it is the fixture's messages.
    CaixaQueEspera(ui::MessageService& destino, std::function<void()> espera)
        : destino_(destino), espera_(std::move(espera))
    {
    }
    void show(ui::MsgKind kind, const QString& text, const QString& title = {}) override
    {
        // The wait comes before the box is passed on and applies to errors alone. Questions, beeps
        // and other messages go straight through.
        if (kind == ui::MsgKind::Error)
            espera_();
        destino_.show(kind, text, title);
    }
    ui::Button ask(const QString& text, ui::Buttons buttons, ui::MsgKind kind = ui::MsgKind::Confirmation,
                   const QString& title = {}) override
    {
        return destino_.ask(text, buttons, kind, title);
    }
    void beep() override { destino_.beep(); }

private:
    ui::MessageService& destino_;
    std::function<void()> espera_;
};

}  // namespace

// Another user's generation waits for this user's, which then fails: that user's generation goes on once the
// import's row is let go, and this user's divergence mark, which takes the row again, waits for it and leaves
// its status. The failure is the one box; the screen shows the import as the database holds it. Each step waits
// for the server to show the one before it (a session waiting for a lock, in pg_locks), never for a time: this
// user's expected box is refused only once the other user waits for the import's row, the failure's box (shown
// once the generation was rolled back, before the mark) stays until the other user holds the row, so that the mark
// cannot take the row first, and the other user commits only once this user's mark waits for it.
TEST_F(ConsistenciaTest, AFailedGenerationLeavesTheStatusOfAnotherUsersGenerationThatWaitedForIt)
{
    ScopedEnv env;
    // Both users spend time waiting for locks here. A minute is as long as the test's own waits
    // last, so a shorter lock timeout cannot break the sequence off.
    env.set("ZORLA_LOCK_TIMEOUT_MS", QStringLiteral("60000"));
    const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "ESP-1"}});
    // The expected box waits for the test's hold on an advisory lock, then is refused.
    const std::string chaveTrava = "94094";
    // pg_advisory_xact_lock holds the generation inside its insert, with the import's row already
    // taken, until the test lets go. The exception then aborts the transaction, and the rollback
    // frees this lock too.
    seed->execAsSuperuser(QStringLiteral("create or replace function zorla_ven.recusa_lenta() returns trigger language plpgsql as "
                                         "$$ begin perform pg_advisory_xact_lock(%1); raise exception 'caixa recusada pelo teste'; end $$")
                              .arg(QString::fromStdString(chaveTrava)));
    seed->execAsSuperuser(QStringLiteral("create trigger recusa_lenta before insert on zorla_ven.consistencia_item_recepcao "
                                         "for each row execute function zorla_ven.recusa_lenta()"));
    const zorla::test::PgConnPtr outro = testDb->connect();
    // A third session is needed: the other user's connection is itself blocked during the test and
    // could neither look at pg_locks nor release the advisory lock.
    const zorla::test::PgConnPtr controle = testDb->connect();
    // A session-level lock: it stays until this same connection unlocks it, so soltaTrava() has to
    // go through controle.
    zorla::test::execOrThrow(controle.get(), "select pg_advisory_lock(" + chaveTrava + ")");
    bool travaSolta = false;
    const auto soltaTrava = [&] {
        // std::exchange lets the unlock run once although three places call it: the normal course,
        // the thread's error path and the end of the test.
        if (!std::exchange(travaSolta, true))
            zorla::test::execOrThrow(controle.get(), "select pg_advisory_unlock(" + chaveTrava + ")");
    };
    const std::string chave = id(imp);
    // The process numbers identify the two sessions in pg_locks. They are read before the thread
    // starts, while nobody else uses the connections.
    const std::string esteUsuario = std::to_string(PQbackendPID(banco().handle()));
    const std::string outroUsuario = std::to_string(PQbackendPID(outro.get()));
    // Until the session waits for a lock (of this kind), for at most a minute: whether it did.
    const auto esperaTrava = [&](const std::string& pid, const std::string& tipo) {
        // tipo is a further SQL condition, or empty for a wait of any kind. A session that already
        // holds its lock does not count, because of "not granted".
        const std::string espera = "exists (select 1 from pg_locks where pid = " + pid + " and not granted" + tipo + ")";
        // The loop runs on the server: 12000 rounds of 5 ms make 60 seconds. It can see changes
        // within one statement because pg_locks shows the live lock table and not a snapshot. The
        // select after it repeats the condition and tells a wait found from a wait given up.
        return zorla::test::scalarOrThrow(controle.get(), "do $$ begin for i in 1..12000 loop exit when " + espera
                                                              + "; perform pg_sleep(0.005); end loop; end $$; select "
                                                              + espera)
               == "t";
    };
    messages.clear();
    std::thread gera;
    // The thread collects its failures here instead of asserting. The test compares the list after
    // the join, when nobody writes to it any more.
    std::vector<std::string> falhas;
    // Set once the other user holds the import's row (or gave up).
    std::promise<void> outroComALinha;
    std::future<void> linhaTomada = outroComALinha.get_future();
    bool avisado = false;
    const auto avisa = [&] {
        // set_value() throws on its second call; the flag keeps the error path from setting the
        // promise again after the normal one did.
        if (!std::exchange(avisado, true))
            outroComALinha.set_value();
    };
    // Runs on the test's own thread while the failure is being shown. Holding the box here holds
    // back the divergence mark, which follows it, until the other user has the row.
    CaixaQueEspera caixa(messages, [&] {
        if (linhaTomada.valid() && linhaTomada.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            ADD_FAILURE() << "the other user never took the import's row";
    });
    auto& app = ui::LibraryApp::instance();
    app.setMessageService(&caixa);
    // The local service must not stay registered once it is gone; the guard puts the fixture's one
    // back however the test is left.
    const auto devolve = qScopeGuard([&] { app.setMessageService(&messages); });
    altera(imp, [&](Detalhe& d) {
        // The click below blocks the test's thread, first in the trigger and then in the box, so
        // the other user's steps need a thread of their own. It starts before the click and waits
        // for it to reach the trigger.
        gera = std::thread([&] {
            try {
                // Asks for the advisory kind by name: this wait shows that the generation is
                // inside the insert and therefore already holds the import's row.
                if (!esperaTrava(esteUsuario, " and locktype = 'advisory'"))
                    falhas.push_back("this user's generation never reached its expected box");
                // Sent without waiting for the answer, because the select must block on the row
                // held by the generation. A blocking call would never come to soltaTrava(), and
                // both users would wait until a timeout.
                PQsendQuery(outro.get(), ("begin; select 1 from zorla_ven.importacao_produto where id_importacao_produto = "
                                          + chave + " for update").c_str());
                if (!esperaTrava(outroUsuario, ""))
                    falhas.push_back("the other user never waited for the import's row");
                // From here the trigger raises its error, the generation rolls back, and the row
                // lock passes to the waiting select.
                soltaTrava();
                // Two results are expected, one for begin and one for the select. They have to be
                // read until null before the connection takes another command; each one is freed
                // after its check.
                for (PGresult* r = PQgetResult(outro.get()); r; r = PQgetResult(outro.get())) {
                    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
                        falhas.push_back(PQresultErrorMessage(r));
                    PQclear(r);
                }
                // Not committed yet: the new status is invisible to the first user, and the row
                // stays locked until the commit below.
                zorla::test::execOrThrow(outro.get(), "update zorla_ven.importacao_produto set status = 'I', "
                                                      "usuario_processamento = 'OUTRO' where id_importacao_produto = " + chave);
                // Lets the error box return. Earlier, this user's mark could take the row before
                // the other user did, and the order under test would be lost.
                avisa();
                // Any kind of lock will do here, since this session is no longer in the trigger:
                // what it can wait for is the import's row.
                if (!esperaTrava(esteUsuario, ""))
                    falhas.push_back("this user's divergence mark never waited for the other user");
                zorla::test::execOrThrow(outro.get(), "commit");
            } catch (const std::exception& e) {
                falhas.push_back(e.what());
                // After an error the test's thread may still be waiting in the trigger or in the
                // box; both are released so that the click returns and the failure gets reported.
                soltaTrava();
                avisa();
            }
        });
        d.B_ImportarClick();
        // Joined before the checks, so that the other user's commit is done and falhas is complete
        // when they are read.
        gera.join();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages().constFirst().contains(QStringLiteral("caixa recusada pelo teste")))
            << messages.messages().constFirst().toStdString();
        EXPECT_EQ(status(imp), "I") << "the other user's generation stays";
        // The form's row must follow the database and not the D that this user's failure would
        // have written; the caption then offers the undo.
        EXPECT_EQ(d.MainTable->field(u"STATUS").asString(), QStringLiteral("I")) << "the screen shows it";
        EXPECT_EQ(d.B_Importar->text(), Detalhe::kDesfazImportacao);
    });
    // Destroying a thread that is still joinable ends the whole program, so a step that was left
    // early is caught up with here.
    if (gera.joinable())
        gera.join();
    soltaTrava();
    // The trigger refuses every expected box, so later generations would fail if it stayed.
    seed->execAsSuperuser(QStringLiteral("drop trigger recusa_lenta on zorla_ven.consistencia_item_recepcao"));
    EXPECT_EQ(falhas, std::vector<std::string>());
    EXPECT_EQ(scalar("select concat_ws('|', status, usuario_processamento) from zorla_ven.importacao_produto "
                     "where id_importacao_produto = " + chave),
              "I|OUTRO");
}

// The server ends the session as the generation and its undo write the import's status (right before the commit),
// inside the commit (a deferred trigger of the import's row), and right after it (at the receipt's view read again):
// the one box says nothing was stored, that the outcome is unknown (here the server rolled the commit back: the
// import is as it was) or that the work is stored (the import's boxes and status are in the database).
TEST_F(ConsistenciaTest, ALossRightBeforeInsideOrRightAfterTheCommitIsToldAsWhatTheDatabaseHolds)
{
    // pg_terminate_backend only signals the process. The sleep gives it a point at which to act on
    // the signal, so that the session ends inside the trigger and not some statements later.
    seed->execAsSuperuser(QStringLiteral(
        "create or replace function zorla_ven.termina_no_commit() returns trigger language plpgsql as "
        "$$ begin perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); return new; end $$"));
    enum class Momento { Antes, NoCommit, Depois };
    // The expected texts come from the platform's own catalogue, so rewording them does not break
    // the test; what it checks is which of the three is shown.
    const QString nada = platformText(PlatformMsg::ConnectionLost);
    const QString incerto = platformText(PlatformMsg::ConnectionLostCommitUnknown);
    const QString gravado = platformText(PlatformMsg::ConnectionLostAfterCommit);
    // Two operations by three moments: six passes, each with an import of its own.
    for (const bool desfaz : {false, true})
        for (const Momento momento : {Momento::Antes, Momento::NoCommit, Momento::Depois}) {
            SCOPED_TRACE(std::string(desfaz ? "undo" : "generation")
                         + (momento == Momento::Antes      ? ", right before the commit"
                            : momento == Momento::NoCommit ? ", inside the commit"
                                                           : ", after it"));
            const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "MC-1"}, {.numero = "MC-2"}});
            // The undo needs a generated import. It is generated before the trigger exists, as the
            // trigger would otherwise cut this preparation short.
            if (desfaz)
                ASSERT_TRUE(importar(imp).isEmpty());
            // Taken after the preparation, so for the undo it already contains the boxes and the
            // status I.
            const std::string antes = retrato(imp);
            // The operation's own write of the status (a save of the row before it leaves the status as it is).
            if (momento == Momento::Antes)
                seed->execAsSuperuser(QStringLiteral(
                    "create trigger termina_no_commit after update on zorla_ven.importacao_produto for each row "
                    "when (new.status is distinct from old.status) execute function zorla_ven.termina_no_commit()"));
            else if (momento == Momento::NoCommit)
                seed->execAsSuperuser(QStringLiteral(
                    "create constraint trigger termina_no_commit after update on zorla_ven.importacao_produto "
                    "deferrable initially deferred for each row when (new.status is distinct from old.status) "
                    "execute function zorla_ven.termina_no_commit()"));
            messages.clear();
            QStringList dialogos;
            altera(imp, [&](Detalhe& d) {
                d.ReabreConsistenciaRecepcao = [&] {
                    // The receipt's view, the first statement after the commit.
                    if (momento == Momento::Depois)
                        testDb->terminateSession(host.get());
                    // Reads after the possible cut. In the last case this query is what discovers
                    // the loss; in the other two the session has been gone since the click's own
                    // statements.
                    db::Query q(&banco());
                    q.setSql(QStringLiteral("select 1"));
                    q.open();
                };
                auto& app = ui::LibraryApp::instance();
                app.setExceptionHandler([&](const std::exception& e) { dialogos << ui::LibraryApp::technicalText(e); });
                app.guard([&] { d.B_ImportarClick(); });
                app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
                // Needed in all six passes: the snapshot, the next import and the dropping of the
                // trigger come after it.
                PQreset(host.get());
                ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
                zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
                d.Cancela();
            });
            // The last case creates no trigger, and dropping one that does not exist would be an
            // error.
            if (momento != Momento::Depois)
                seed->execAsSuperuser(QStringLiteral("drop trigger termina_no_commit on zorla_ven.importacao_produto"));
            // Messages and dialogs are joined before the comparison, so a right text followed by a
            // second box fails as well.
            EXPECT_EQ(messages.messages() + dialogos,
                      QStringList{momento == Momento::Antes ? nada : momento == Momento::NoCommit ? incerto : gravado});
            if (momento == Momento::Depois)
                EXPECT_EQ(status(imp), desfaz ? "P" : "I") << "the operation is stored";
            else
                EXPECT_EQ(retrato(imp), antes) << "nothing of the operation stayed";
        }
}

// ---- Undo ----

TEST_F(ConsistenciaTest, GenerateUndoGenerateReusesTheShippingListWithNewKeys)
{
    // Starts as divergent on purpose: the generation accepts D as well as P, while most of the
    // other tests start from P.
    const qint64 imp = importacao(QStringLiteral("D"), {{.numero = "R-1"}, {.numero = "R-2"}, {.numero = "R-3"}});
    EXPECT_TRUE(importar(imp).isEmpty());
    const std::string lista = romaneio(imp);
    // The keys are joined with commas so that the text can go straight into an "in (...)" further
    // down.
    const std::string primeiras = scalar("select string_agg(id_consistencia_item_recepcao::text, ',' order by 1) from "
                                         "zorla_ven.consistencia_item_recepcao where sequencial_romaneio = " + lista);

    int releituras = 0;
    EXPECT_TRUE(importar(imp, &releituras).isEmpty()) << "the undo";
    EXPECT_EQ(releituras, 1);
    EXPECT_EQ(status(imp), "P");
    // The undo deletes the boxes and empties the links but leaves the shipping list on the import;
    // the next generation fills the same one again instead of making another.
    EXPECT_EQ(romaneio(imp), lista) << "the shipping list is kept";
    EXPECT_EQ(scalar("select count(*) from zorla_ven.romaneio where sequencial_romaneio = " + lista), "1");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao where sequencial_romaneio = " + lista), "0");
    EXPECT_EQ(scalar("select count(*) from " + itens(imp) + " and i.id_consistencia_item_recepcao is not null"), "0");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto where id_importacao_produto = " + id(imp)
                     + " and data_importacao is null and usuario_processamento is null"),
              "1");

    EXPECT_TRUE(importar(imp).isEmpty()) << "the second generation";
    EXPECT_EQ(status(imp), "I");
    EXPECT_EQ(romaneio(imp), lista);
    EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao where sequencial_romaneio = " + lista), "3");
    // With the same shipping list and the same three numbers, only the keys can show that the
    // boxes were made anew and not left over.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao where id_consistencia_item_recepcao in ("
                     + primeiras + ")"),
              "0")
        << "the old rows are gone";
    // Comparing the numbers as well catches links that point at existing boxes in the wrong order,
    // which a count of filled links would miss.
    EXPECT_EQ(scalar("select count(*) from " + itens(imp) + " and exists (select 1 from zorla_ven.consistencia_item_recepcao c "
                     "where c.id_consistencia_item_recepcao = i.id_consistencia_item_recepcao and c.numero_caixa = i.numero_caixa)"),
              "3")
        << "each item linked to its new row";
}

TEST_F(ConsistenciaTest, TheUndoIsRefusedWhileAReceiptOrderUsesTheShippingList)
{
    const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "U-1"}, {.numero = "U-2"}});
    EXPECT_TRUE(importar(imp).isEmpty());
    const std::string lista = romaneio(imp);
    // A receipt order that names the shipping list is enough to block the undo; the boxes
    // themselves need not have been received.
    seed->exec(QStringLiteral("insert into zorla_ven.recepcao_produto (id_recepcao_produto, data_recepcao, numero_romaneio) "
                              "values (98765, '2026-04-07', $1)"),
               {QString::fromStdString(lista).toLongLong()});
    const std::string antes = retrato(imp);
    // The text quotes the shipping list, the order's key and its date, which is stored as
    // 2026-04-07 and shown as 07/04/2026.
    EXPECT_EQ(importar(imp), QStringList{QStringLiteral("Não será possivel desfazer a importação, pois o romaneio \"")
                                         + QString::fromStdString(lista)
                                         + QStringLiteral("\" já está sendo utilizado na recepção de produtos \"98765\" - "
                                                          "Data \"07/04/2026\".\r\n Processo Cancelado!")});
    EXPECT_EQ(messages.log().constFirst().title, QStringLiteral("Erro"));
    EXPECT_EQ(retrato(imp), antes) << "status I, boxes and links unchanged";
    // The order is removed again, since its key is fixed and it would go on blocking the shipping
    // list.
    seed->exec(QStringLiteral("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 98765"));
}

// ---- All or nothing ----

// Fails each statement of a generation in turn until one runs through: after every failure nothing of the
// generation is left and the import is D (or untouched when the D save itself failed); never D with boxes.
TEST_F(ConsistenciaTest, AFailingStatementLeavesNothingOfTheGenerationOrTheUndo)
{
    // One box with a pallet and one without, so that statements concerned with pallets have
    // something to work on.
    const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "F-1", .idPallet = 15}, {.numero = "F-2"}});
    // Looks from both ends: no item may be linked to a box, and no box numbered F-... may exist
    // without an item. The second part finds boxes that were inserted but never linked.
    const auto semCaixas = [&] {
        return scalar("select count(*) from " + itens(imp) + " and i.id_consistencia_item_recepcao is not null") == "0"
               && scalar("select count(*) from zorla_ven.consistencia_item_recepcao c where not exists (select 1 from "
                         "zorla_ven.importacao_produto_item i where i.id_consistencia_item_recepcao = "
                         "c.id_consistencia_item_recepcao) and c.numero_caixa like 'F-%'") == "0";
    };
    const std::string listasAntes = scalar("select count(*) from zorla_ven.romaneio");
    bool gerou = false;
    for (quint64 n = 1; n < 40 && !gerou; ++n) {
        const std::string antes = retrato(imp);
        messages.clear();
        altera(imp, [&](Detalhe& d) {
            // Armed when the detail is already open, so statement 1 is the first one of the click
            // and not one of the opening.
            banco().failStatement(n);
            try {
                d.B_ImportarClick();
            } catch (const std::exception&) {
                // The D save itself failed: the guard would show it.
            }
            // Disarmed before the detail closes; otherwise a failure that was not reached by the
            // click would hit the statements of the closing.
            banco().failStatement(0);
        });
        // Success means that n has gone past the generation's last statement, so each earlier one
        // has been made to fail once.
        gerou = status(imp) == "I";
        if (gerou)
            break;
        SCOPED_TRACE("statement " + std::to_string(n));
        EXPECT_TRUE(semCaixas());
        EXPECT_EQ(scalar("select count(*) from zorla_ven.romaneio"), listasAntes) << "no shipping list of its own";
        EXPECT_EQ(romaneio(imp), "");
        const std::string s = status(imp);
        // After the first divergence mark the next rounds start from D, so a failed round may end
        // either as D or exactly as it began.
        EXPECT_TRUE(s == "D" || retrato(imp) == antes) << s;
    }
    // Fails if 39 rounds were not enough, in which case the loop would have ended without covering
    // the whole generation.
    ASSERT_TRUE(gerou);
    EXPECT_EQ(scalar("select count(*) from " + itens(imp) + " and i.id_consistencia_item_recepcao is not null"), "2");

    // The undo, failing each statement in turn: everything as before and the import I.
    bool desfez = false;
    for (quint64 n = 1; n < 40 && !desfez; ++n) {
        const std::string antes = retrato(imp);
        messages.clear();
        altera(imp, [&](Detalhe& d) {
            banco().failStatement(n);
            // No try here, unlike in the generation's loop: a failing undo has to report its error
            // by itself, and a thrown exception would fail the test.
            d.B_ImportarClick();
            banco().failStatement(0);
        });
        desfez = status(imp) == "P";
        if (desfez)
            break;
        SCOPED_TRACE("undo statement " + std::to_string(n));
        // Stricter than for the generation: a failed undo writes no divergence mark, so the
        // snapshot must be identical and still I.
        EXPECT_EQ(retrato(imp), antes);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.log().constFirst().title, QStringLiteral("Erro"));
    }
    ASSERT_TRUE(desfez);
    EXPECT_TRUE(semCaixas());
}

TEST_F(ConsistenciaTest, TheFailureMessagesOfTheUndoNameTheirStep)
{
    const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "M-1"}});
    EXPECT_TRUE(importar(imp).isEmpty());
    // Statement 1 is the transaction's start, 2 the lock wait's setting, 3 the import's row taken, 4 the receipt
    // check, 5 and 6 the orders of the boxes' document held and their recorded boxes read, 7 the links.
    messages.clear();
    altera(imp, [&](Detalhe& d) {
        banco().failStatement(7);
        d.B_ImportarClick();
        banco().failStatement(0);
        // The failure leaves the detail as it was before the click, still being edited and still
        // offering the undo, so the user can try again.
        EXPECT_EQ(d.B_Importar->text(), Detalhe::kDesfazImportacao);
        EXPECT_TRUE(d.MainTable->editing());
    });
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().constFirst().startsWith(QStringLiteral("Falha ao desfazer importação dos produtos. Erro: ")))
        << messages.messages().constFirst().toStdString();
    EXPECT_EQ(status(imp), "I");
}

// ---- Round trips ----

TEST_F(ConsistenciaTest, TheGenerationCostsTheSameRoundTripsForAnyNumberOfBoxes)
{
    const auto gera = [&](int caixas) {
        // The seed makes a single box, which the insert below uses as its pattern; caixas - 1 more
        // give the number asked for, 999 for a thousand.
        const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "RT-0", .idPallet = 3}});
        // The import has exactly one item at this point, so the cross join gives one row per g:
        // number RT-g, weight g, and a pallet on the even ones. Half of the boxes thus take the
        // pallet's path.
        seed->exec(QStringLiteral("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, "
                                  "id_importacao_produto_arquivo, numero_caixa, peso_liquido, id_pallet) "
                                  "select nextval('zorla_ven.sq_importacao_produto_item'), i.id_importacao_produto_arquivo, "
                                  "'RT-' || g, g, case when g % 2 = 0 then g end from zorla_ven.importacao_produto_item i "
                                  "join zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) "
                                  "cross join generate_series(1, $2) g where a.id_importacao_produto = $1"),
                   {imp, caixas - 1});
        quint64 idas = 0;
        messages.clear();
        altera(imp, [&](Detalhe& d) {
            // Measured around the click alone; opening and closing the detail are left out of the
            // count.
            const quint64 antes = banco().roundTrips();
            d.B_ImportarClick();
            idas = banco().roundTrips() - antes;
        });
        EXPECT_EQ(status(imp), "I");
        EXPECT_EQ(scalar("select count(*) from " + itens(imp) + " and i.id_consistencia_item_recepcao is not null"),
                  std::to_string(caixas));
        return idas;
    };
    const quint64 mil = gera(1000);
    // Four times the boxes for the same number of trips: a statement per box, or per fixed-size
    // lot, would make the second figure larger.
    EXPECT_EQ(gera(4000), mil);
    // The equality alone would also accept a high constant number, so a ceiling is set as well.
    EXPECT_LT(mil, 20u);
}

// ---- Cancel ----

TEST_F(ConsistenciaTest, TheCancelClosesPendingAndDivergentImportsAndDeletesTheirShippingList)
{
    // No answer: the cancel must not ask (an unexpected question fails the test).
    const auto cancela = [&](qint64 imp, std::optional<ui::Button> resposta) {
        // The list is opened anew for each cancel, so it shows the status that the test has just
        // written.
        auto l = lista(imp);
        messages.clear();
        if (resposta)
            messages.expectQuestion(*resposta, QStringLiteral("Deseja cancelar o registro selecionado?"));
        // The list's cancel is reached through B_FiltroClick(). The expected answer has to be
        // queued before it, because the question comes up during the click.
        l->B_FiltroClick();
        return messages.messages();
    };
    const qint64 semLista = importacao(QStringLiteral("P"), {{.numero = "CX-1"}});
    EXPECT_TRUE(cancela(semLista, ui::Button::Yes).isEmpty());
    EXPECT_EQ(status(semLista), "C");

    const qint64 comLista = importacao(QStringLiteral("P"), {{.numero = "CY-1"}});
    EXPECT_TRUE(importar(comLista).isEmpty());
    // The second click undoes the first and leaves a pending import that still has a shipping
    // list, the one state in which the cancel has a list to delete.
    EXPECT_TRUE(importar(comLista).isEmpty()) << "undone: the shipping list is kept";
    const std::string rom = romaneio(comLista);
    ASSERT_FALSE(rom.empty());
    // Written by hand, so that the divergent status is covered along with the pending one above.
    seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'D' where id_importacao_produto = $1"),
               {comLista});
    EXPECT_TRUE(cancela(comLista, ui::Button::No).isEmpty());
    EXPECT_EQ(status(comLista), "D") << "No changes nothing";
    EXPECT_TRUE(cancela(comLista, ui::Button::Yes).isEmpty());
    EXPECT_EQ(status(comLista), "C");
    EXPECT_EQ(romaneio(comLista), "");
    // Both sides are checked: the import no longer names the shipping list, and the list's own row
    // is gone.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.romaneio where sequencial_romaneio = " + rom), "0");
    EXPECT_EQ(scalar("select count(*) from " + itens(comLista)), "1") << "files and boxes stay";

    const QString aviso = QStringLiteral("ATENÇÃO! O Cancelamento poderá ser feita somente para registros \"Pendentes\" e "
                                         "\"Divergentes\". Por favor verifique.");
    for (const char* s : {"I", "C"}) {
        const qint64 imp = importacao(QString::fromLatin1(s), {{.numero = "CZ-1"}});
        // Gives the import a number 1000 above the list just deleted, merely to have something
        // that the refused cancel must leave in place.
        seed->exec(QStringLiteral("update zorla_ven.importacao_produto set sequencial_romaneio = $2 where id_importacao_produto = $1"),
                   {imp, QString::fromStdString(rom).toLongLong() + 1000});
        // Without an expected answer a question would fail the test, so the status has to be
        // checked before the user is asked.
        EXPECT_EQ(cancela(imp, std::nullopt), QStringList{aviso}) << "no question for a row it cannot cancel";
        EXPECT_EQ(status(imp), s);
        EXPECT_FALSE(romaneio(imp).empty());
    }
}

TEST_F(ConsistenciaTest, TheGenerationTheUndoAndTheCancelWriteOnlyTheirOwnColumns)
{
    const qint64 proprio = layout;
    const qint64 outro = seed->layout({.descricao = "OUTRO LAYOUT"});
    const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "LY-1"}});
    // The layout's two columns and the origin stand beside the status, so a save that wrote the
    // whole row from the screen would show up. A null layout prints as "-".
    const auto linha = [&] {
        return scalar("select concat_ws('|', status, id_layout_arquivo_exp_rec, coalesce(layout, '-'), origem) "
                      "from zorla_ven.importacao_produto where id_importacao_produto = " + id(imp));
    };
    ASSERT_EQ(linha(), "P|" + id(proprio) + "|-|R");
    // Opened from a list of another layout, the generation and its undo leave the import's layout alone.
    layout = outro;
    // The list now carries the other layout's key. Were it saved with the status, the second part
    // of the text would change.
    EXPECT_TRUE(importar(imp).isEmpty());
    EXPECT_EQ(linha(), "I|" + id(proprio) + "|-|R");
    EXPECT_TRUE(importar(imp).isEmpty());
    EXPECT_EQ(linha(), "P|" + id(proprio) + "|-|R");
    // Opened without a layout, the cancel writes its status and shipping list only.
    layout = 0;
    // Done by hand instead of through altera(), because the cancel is a button of the list and not
    // of the detail.
    auto l = lista(imp);
    messages.clear();
    messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja cancelar o registro selecionado?"));
    l->B_FiltroClick();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
    EXPECT_EQ(linha(), "C|" + id(proprio) + "|-|R");
    EXPECT_EQ(romaneio(imp), "");
    layout = proprio;
}

TEST_F(ConsistenciaTest, AFailingCancelChangesNothing)
{
    const qint64 imp = importacao(QStringLiteral("P"), {{.numero = "CF-1"}});
    // Generation and undo leave a pending import with an empty shipping list, so the cancel has
    // two things to change and can fail between them.
    EXPECT_TRUE(importar(imp).isEmpty());
    EXPECT_TRUE(importar(imp).isEmpty());
    const std::string rom = romaneio(imp);
    ASSERT_FALSE(rom.empty());
    bool cancelou = false;
    for (quint64 n = 1; n < 20 && !cancelou; ++n) {
        auto l = lista(imp);
        messages.clear();
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja cancelar o registro selecionado?"));
        // Armed after the list has been opened and searched, so the count begins with the cancel's
        // first statement.
        banco().failStatement(n);
        try {
            l->B_FiltroClick();
        } catch (const std::exception&) {
            // The re-read after the commit was the failing statement.
        }
        banco().failStatement(0);
        // The database decides, not the absence of an error: if just the re-read after the commit
        // failed, the cancel did happen and the loop ends here.
        cancelou = status(imp) == "C";
        if (cancelou)
            break;
        SCOPED_TRACE("statement " + std::to_string(n));
        EXPECT_EQ(status(imp), "P");
        EXPECT_EQ(romaneio(imp), rom);
        // Status, link and the shipping list's row must survive together; a list deleted without
        // the status change would be a cancel carried out by half.
        EXPECT_EQ(scalar("select count(*) from zorla_ven.romaneio where sequencial_romaneio = " + rom), "1");
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.log().constLast().title, QStringLiteral("Erro"));
        // A change left pending would be written by the next save of the list, so the failed
        // cancel must drop it and show P again.
        EXPECT_FALSE(l->MainTable.updatesPending()) << "the row's change is cancelled";
        EXPECT_EQ(l->MainTable.field(u"STATUS").asString(), QStringLiteral("P"));
    }
    ASSERT_TRUE(cancelou);
    EXPECT_EQ(scalar("select count(*) from zorla_ven.romaneio where sequencial_romaneio = " + rom), "0");
}

}  // namespace
