// The traced pieces of a receipt order as the user drives them: the checks before a post, the buttons the
// pieces' origin and the release allow, the finished-product settings, the marks and the deletion through
// key 99, the slaughter grid's editability, colours and write-through, the traced-piece editor with its
// proposed sequence, lookups and copies, and the closing of the detail with a piece being typed.
#include "ReceiptFixture.h"

#include "platform/DateTime.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/NumEdit.h"
#include "framework/U_Erro.h"
#include "platform/Error.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receipt/PecaRastreadaVerificacao.h"
#include "receipt/U_OrdemRecebimentoDetalheRastreabilidadeAbate.h"
#include "host/LibraryEntry.h"
#include "platform/PlatformText.h"
#include "support/CorteNoCommit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace zorla;

namespace {

using Editor = TF_OrdemRecebimentoDetalheRastreabilidadeAbate;

// ---- The checks before a post, without widgets ----

TEST(PecaRastreadaTest, ChecksRunInOrderByTypeSeqBandaAndServerTime)
{
    // Two clocks on the same day, 10:30 and midnight. A validity stored as 14 December 00:00 is
    // earlier than the first and equal to the second, so one date is refused or accepted depending
    // on the clock passed in.
    const QDateTime agora(QDate(2026, 12, 14), QTime(10, 30));
    const QDateTime hoje(QDate(2026, 12, 14), QTime(0, 0));
    // One row of the table: the type and Seq/Banda flag handed to the check, and the change that
    // spoils a good piece. Each row gets a newly built piece, so a change cannot leak into the
    // next row.
    struct Caso {
        const char* nome;
        const char* tipo;
        bool seqBanda;
        std::function<void(recebimento::PecaRastreada&)> muda;
        QString mensagem;  // empty: accepted
    };
    // A slaughter piece and a finished-product batch that pass every check.
    auto abate = [] {
        recebimento::PecaRastreada p;
        p.sequencialProduto = 9501;
        p.dataAbate = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
        p.idEspecie = 1;
        p.banda = 2;
        p.sequenciaAbate = 7;
        p.sexo = QStringLiteral("M");
        return p;
    };
    // Captures hoje by reference, so the lambda must stay within this test's scope. Production on
    // 1 December and validity on 1 January leave room on both sides of the 14 December clock, and
    // a row can break one date rule without touching the others.
    auto produto = [&] {
        recebimento::PecaRastreada p;
        p.sequencialProduto = 9301;
        p.dataAbate = hoje;
        p.lote = QStringLiteral("L1");
        p.dataProducao = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        p.dataValidade = QDateTime(QDate(2027, 1, 1), QTime(0, 0));
        p.sif = QStringLiteral("3321");
        p.peso = 10.5;
        p.quantidade = 2;
        return p;
    };
    const QString banda = QStringLiteral("Valor inválido para campo Banda. Informar valor 1 ou 2. Por favor, verifique!");
    const QString sexo = QStringLiteral("Valor inválido para campo Sexo. Informar valor M ou F. Por favor, verifique!");
    // Rows that break two fields pin the order of the checks. "no product" also drops the date and
    // still expects the product message; "no species, A" also clears the sex and still expects the
    // species message. Side 3 appears with and without Seq/Banda, because the side is checked only
    // when that flag is on.
    const std::vector<Caso> casos = {
        {"slaughter piece", "A", true, [](auto&) {}, {}},
        {"no product", "A", true, [](auto& p) { p.sequencialProduto = QVariant(); p.dataAbate = QVariant(); },
         QStringLiteral("O campo Produto é obrigatório. Por favor, verifique!")},
        {"no date", "P", false, [](auto& p) { p.dataAbate = QVariant(); },
         QStringLiteral("O campo Data Abate é obrigatório. Por favor, verifique!")},
        {"no species, A", "A", false, [](auto& p) { p.idEspecie = QVariant(); p.sexo.clear(); },
         QStringLiteral("O campo Espécie é obrigatório. Por favor, verifique!")},
        {"side 3, A with Seq/Banda", "A", true, [](auto& p) { p.banda = 3; }, banda},
        {"side null, A with Seq/Banda", "A", true, [](auto& p) { p.banda = QVariant(); }, banda},
        {"side 3, A without Seq/Banda", "A", false, [](auto& p) { p.banda = 3; }, {}},
        {"no sequence", "A", true, [](auto& p) { p.sequenciaAbate = QVariant(); },
         QStringLiteral("A Sequencia deve ser informada. Por favor, verifique!")},
        {"sequence 0", "A", true, [](auto& p) { p.sequenciaAbate = 0; },
         QStringLiteral("A Sequencia deve ser maior que zero. Por favor, verifique!")},
        {"sex X", "A", false, [](auto& p) { p.sexo = QStringLiteral("X"); }, sexo},
        {"no sex", "A", false, [](auto& p) { p.sexo.clear(); }, sexo},
        {"finished product", "P", true, [](auto&) {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto p = QLatin1String(c.tipo) == QLatin1String("A") ? abate() : produto();
        c.muda(p);
        // The check returns an optional message. value_or turns "accepted" into an empty string,
        // which lets one comparison serve both outcomes. The clock goes in as a callable, so the
        // test decides what the server time is.
        const auto r = recebimento::VerificaPecaRastreada(p, {QString::fromLatin1(c.tipo), c.seqBanda}, [&] { return agora; });
        EXPECT_EQ(r.value_or(QString()), c.mensagem);
    }

    // Type P: a slaughter piece's side 3 and missing species and sex are no matter; its own checks in order.
    struct CasoP {
        const char* nome;
        std::function<void(recebimento::PecaRastreada&)> muda;
        QString mensagem;
    };
    // The validity rows separate two comparisons. 30 November is before both the production date
    // and the clock, and the production message wins. 20 December for both dates passes, as equal
    // is not less. 14 December 00:00 passes against production on 1 December but is less than
    // 10:30 of the same day, so it is refused.
    const std::vector<CasoP> casosP = {
        {"slaughter fields ignored", [](auto& p) { p.banda = 3; p.sexo.clear(); p.idEspecie = QVariant(); }, {}},
        {"no batch", [](auto& p) { p.lote.clear(); }, QStringLiteral("É Necessário informar o Lote!")},
        {"no production", [](auto& p) { p.dataProducao = QVariant(); }, QStringLiteral("É Necessário informar a Data de Produção!")},
        {"no validity", [](auto& p) { p.dataValidade = QVariant(); }, QStringLiteral("É Necessário informar a Data de Validade!")},
        {"validity before production", [](auto& p) { p.dataValidade = QDateTime(QDate(2026, 11, 30), QTime(0, 0)); },
         QStringLiteral("Data de Validade não pode ser menor que a Data de Produção!")},
        {"validity equal to production, in the future",
         [](auto& p) { p.dataProducao = p.dataValidade = QDateTime(QDate(2026, 12, 20), QTime(0, 0)); }, {}},
        {"validity today, once the day has begun", [&](auto& p) { p.dataValidade = hoje; },
         QStringLiteral("Data de Validade não pode ser menor que a atual!")},
        {"no SIF", [](auto& p) { p.sif.clear(); }, QStringLiteral("É Necessário informar o SIF!")},
        {"weight 0", [](auto& p) { p.peso = 0; }, QStringLiteral("É Necessário informar o Peso!")},
        {"no volumes", [](auto& p) { p.quantidade = QVariant(); }, QStringLiteral("É Necessário informar a Quantidade!")},
    };
    for (const CasoP& c : casosP) {
        SCOPED_TRACE(c.nome);
        auto p = produto();
        c.muda(p);
        // Runs each row with the Seq/Banda flag off and on, because for type P the flag must make
        // no difference to the result.
        for (bool seqBanda : {false, true}) {
            const auto r = recebimento::VerificaPecaRastreada(p, {QStringLiteral("P"), seqBanda}, [&] { return agora; });
            EXPECT_EQ(r.value_or(QString()), c.mensagem);
        }
    }
    // The server's clock at midnight: a validity of today still passes.
    auto p = produto();
    // Production, validity and clock are the same instant here. Both date comparisons meet
    // equality, and neither may refuse it.
    p.dataProducao = p.dataValidade = hoje;
    EXPECT_FALSE(recebimento::VerificaPecaRastreada(p, {QStringLiteral("P"), false}, [&] { return hoje; }));
}

// ---- On the screens ----

class RastreioTest : public ReceiptTest {
protected:
    static void SetUpTestSuite()
    {
        // The base set-up comes first, as the inserts below go through testDb. Keys and codes
        // differ on purpose of the checks: product code 9501 has key 501 and age code 1 has key
        // 11, so a test can tell whether the key or the typed code was stored. Products 501 and
        // 502 are classed CCO and 503 is PA, which the product lookup test depends on.
        ReceiptTest::SetUpTestSuite();
        testDb->exec(R"SQL(
insert into zorla_pec.especie_gado (id_especie_gado, descricao, sexo) values (1, 'BOVINO MACHO', 'M'), (2, 'BOVINO FEMEA', 'F');
insert into zorla_pec.idade (id_idade, codigo_idade, descricao) values (11, 1, 'ATE 24 MESES'), (12, 2, 'ACIMA DE 24 MESES');
insert into zorla_pec.raca (id_raca, codigo_raca, descricao) values (21, 1, 'NELORE'), (22, 2, 'ANGUS');
insert into zorla_pec.motivo_desclassificacao (sigla, descricao, ativo) values ('CON', 'CONTUSAO', 1), ('ANT', 'ANTIGO', 0);
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento, codigo_unidade_medida,
  tipo_classificacao) values
  (501, 9501, 'MEIA CARCACA DIANTEIRO', 'MEIA CARCACA DIANTEIRO', 'KG', 'CCO'),
  (502, 9502, 'MEIA CARCACA TRASEIRO', 'MEIA CARCACA TRASEIRO', 'KG', 'CCO'),
  (503, 9301, 'MAMINHA', 'MAMINHA', 'CX', 'PA');
)SQL");
    }
    void TearDown() override
    {
        // Clears the pieces after each test. Order 123 and piece 1231 are used by more than one
        // test, and some queries read the whole piece table without a filter, so leftovers would
        // break keys or counts.
        testDb->exec("delete from zorla_pcp.recepcao_item_rastreado; delete from zorla_ven.item_recepcao_produto");
        ReceiptTest::TearDown();
    }

    // An order of the supplier of SIF 4321 with traceability on: type "A" with habilitação 60 and Seq/Banda
    // by seqBanda, or "P".
    void ordemRastreada(int id, const char* tipo = "A", bool seqBanda = true, const std::string& extra = {})
    {
        // The settings are passed as SQL assignments, and extra is appended after a comma. It must
        // therefore be a complete assignment without a leading comma, such as "liberada_recepcao =
        // 1".
        ordem(id, 1,
              std::string("utiliza_rastreabilidade_abate = 1, codigo_almoxarifado = 1, tipo_rastreabilidade = '") + tipo
                  + "', utiliza_sequencia_peca_banda = " + (seqBanda ? "1" : "0") + ", id_destino_abate = 60"
                  + (extra.empty() ? "" : ", " + extra),
              1, 1103);
    }
    // A stored piece: key, order, origin, sequence, side and product (0: none).
    void peca(int id, int ordemId, const char* origem, int seq, int banda, int produto = 501)
    {
        // A produto of 0 is written as null, which gives a piece whose product is not known.
        // Sequence and side cannot be made null here; a test that needs that updates the row
        // afterwards. The other values are fixed: SIF 4321, slaughtered yesterday, species 1, sex
        // M, age 11, breed 21.
        exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, origem, "
             "sequencia_abate, banda, sequencial_produto, sif, data_abate, id_especie, sexo, id_idade, id_raca) values ("
             + std::to_string(id) + ", " + std::to_string(ordemId) + ", '" + origem + "', " + std::to_string(seq) + ", "
             + std::to_string(banda) + ", " + (produto ? std::to_string(produto) : std::string("null"))
             + ", 4321, current_date - 1, 1, 'M', 11, 21)");
    }
    int pecas(int ordemId)
    {
        return std::stoi(scalar("select count(*) from zorla_pcp.recepcao_item_rastreado where id_recepcao_produto = "
                                + std::to_string(ordemId)));
    }
    // Counts the rows left under key 99 for the whole table, not for one order. The deletion tests
    // expect 0 after a refusal, after a No and after a finished deletion.
    int chave99() { return std::stoi(scalar("select count(*) from zorla.clausula_in where chave = 99")); }

    // Runs step on the detail of order id, on its tab "Rastreabilidade"; the order's edit is dropped after.
    void naOrdem(int id, std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        // The step is queued before the click that opens the detail, and it has run by the time
        // the click returns. That is why callers can capture locals by reference and check them
        // afterwards. The ASSERT leaves only this helper: if the order is not listed, the calling
        // test goes on with its initial values.
        auto f = lista();
        ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) << "order " << id << " is listed";
        noDetalhe([step = std::move(step)](TF_OrdemRecebimentoDetalhe& d) {
            d.PageControl1->setCurrentWidget(d.TbSRastreabilidade);
            step(d);
            // The piece's edit is cancelled before the order's, so a step may end with either
            // still open, as the one that leaves a refused side 3 in the grid does.
            d.Q_RastreabilidadeAbate.cancel();
            d.Lista.MainTable.cancel();
        });
        f->B_Altera->click();
    }
    // The step that runs on the traced-piece editor the next action shows.
    void noEditor(std::function<void(Editor&)> step)
    {
        // Must be called before the action that opens the editor, as the step is only queued here.
        // The result of the wait is ignored, so a window that does not become active is not a
        // failure by itself. The cast to a reference throws if another dialog turns up instead of
        // the editor.
        modal.enqueue([step = std::move(step)](QDialog& d) {
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            step(dynamic_cast<Editor&>(d));
        });
    }
    static std::vector<int> marcas(db::DataSet& q)
    {
        std::vector<int> out;
        // Reading the marks moves through the whole dataset, so the position is saved and put
        // back. The test on inverting the marks checks the current row after calling this, and
        // would see the wrong row without it.
        const db::Bookmark b = q.bookmark();
        for (q.first(); !q.eof(); q.next())
            out.push_back(int(q.field(u"SELECIONA").asInteger()));
        q.gotoBookmark(b);
        return out;
    }
    static void marca(TF_OrdemRecebimentoDetalhe& d, std::vector<int> linhas)
    {
        // Toggles, it does not set: a second call on the same row takes the mark off. Tests use
        // this to complete a partial selection or to unmark one piece, so they depend on which
        // marks the previous action left. Rows count from 0.
        ui::DbGrid* g = d.ViewRastreabilidade;
        for (int linha : linhas)
            g->toggleCheck(linha, g->columnOfField(QStringLiteral("SELECIONA")));
    }
};

TEST_F(RastreioTest, TheFirstPiecesOriginAndTheReleaseDecideAddModifyDeleteAndImport)
{
    struct Caso {
        const char* nome;
        const char* origem;  // nullptr: no piece
        bool liberada;
        bool adiciona, modifica, importa;
    };
    // Without a release, typing is open while there is no piece or the pieces are typed, and
    // importing while there is none or they are imported. Modifying needs a piece of either
    // origin. A release closes the four buttons whatever the origin.
    const Caso casos[] = {
        {"no piece, open", nullptr, false, true, false, true},
        {"typed, open", "M", false, true, true, false},
        {"imported, open", "I", false, false, true, true},
        {"no piece, released", nullptr, true, false, false, false},
        {"typed, released", "M", true, false, false, false},
        {"imported, released", "I", true, false, false, false},
    };
    int id = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ordemRastreada(++id, "A", true, c.liberada ? "liberada_recepcao = 1" : "");
        if (c.origem) {
            // The keys come from the order number, so the cases do not collide: order 102 gets
            // pieces 1021 and 1022. Both have the same origin, as the expected buttons follow from
            // it.
            peca(id * 10 + 1, id, c.origem, 1, 1);
            peca(id * 10 + 2, id, c.origem, 1, 2);
        }
        naOrdem(id, [&](TF_OrdemRecebimentoDetalhe& d) {
            d.btnRefreshClick();
            EXPECT_EQ(d.Btn_AdicionaRastreabilidade->isEnabled(), c.adiciona);
            EXPECT_EQ(d.Btn_ModificaRasteabilidade->isEnabled(), c.modifica);
            // Deleting is expected to follow the same rule as modifying, which is why it has no
            // flag of its own in the table.
            EXPECT_EQ(d.Btn_ExcluirRastreabilidade->isEnabled(), c.modifica);
            EXPECT_EQ(d.Btn_ImportaExcel->isEnabled(), c.importa);
            EXPECT_EQ(d.DBCkBIdentificaSeqBanda->isEnabled(), !c.origem && !c.liberada) << "Seq/Banda only without pieces";
        });
    }
}

TEST_F(RastreioTest, FinishedProductsClearTheHabilitacaoAndSeqBandaAndHideTheirColumns)
{
    // The order is stored with Seq/Banda on and habilitação 60, both set by ordemRastreada. The
    // nulls and the 0 found below therefore come from opening the detail on a finished-product
    // order and not from the test data.
    ordemRastreada(110, "P", true);
    naOrdem(110, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& o = d.Lista.MainTable;
        EXPECT_TRUE(o.field(u"ID_DESTINO_ABATE").isNull());
        EXPECT_TRUE(o.field(u"PROCEDENCIA").isNull());
        EXPECT_EQ(o.field(u"UTILIZA_SEQUENCIA_PECA_BANDA").asInteger(), 0);
        ui::DbGrid* g = d.ViewRastreabilidade;
        auto coluna = [g](const char* campo) -> const ui::DbColumn& { return g->column(g->columnOfField(QString::fromLatin1(campo))); };
        for (const char* campo : {"SEQUENCIA_ABATE", "BANDA", "DIA"})
            EXPECT_FALSE(coluna(campo).visible) << campo;
        // With the three slaughter columns hidden, the product code is 48 wider than its narrow
        // width of 83, and the description 148 wider than 88.
        EXPECT_EQ(coluna("CODIGO_PRODUTO").width, 131);
        EXPECT_EQ(coluna("DESCRICAO_PRODUTO").width, 236);
        EXPECT_EQ(coluna("DATA_ABATE").caption, "Data Produção");
        // isVisibleTo asks whether the grid would show if the detail itself were shown, so the
        // result does not depend on the window's state on the screen.
        EXPECT_FALSE(d.ViewRastreabilidade->isVisibleTo(&d));
        EXPECT_TRUE(d.grdRastreabProdutoAcabado->isVisibleTo(&d));
        // Slaughter again: the columns come back at their narrow widths.
        d.ExibeColunasSeqBanda(true);
        EXPECT_TRUE(coluna("BANDA").visible);
        EXPECT_EQ(coluna("CODIGO_PRODUTO").width, 83);
        EXPECT_EQ(coluna("DESCRICAO_PRODUTO").width, 88);
    });
}

TEST_F(RastreioTest, DeletingImportedPiecesTakesAllOfThemAndTheQuestion)
{
    ordemRastreada(120);
    for (int i = 1; i <= 3; ++i)
        peca(1200 + i, 120, "I", i, 1);
    naOrdem(120, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& q = d.Q_RastreabilidadeAbate;
        // None marked.
        ui::LibraryApp::instance().guard([&] { d.Btn_ExcluirRastreabilidadeClick(); });
        // Two of three.
        marca(d, {0, 2});
        // Marks 0 and 2 leave out the middle piece. The refusal must come without a question,
        // since none is announced to the message double here, and the marks must survive it
        // because the next step builds on them.
        ui::LibraryApp::instance().guard([&] { d.Btn_ExcluirRastreabilidadeClick(); });
        EXPECT_EQ(chave99(), 0);
        EXPECT_EQ(pecas(120), 3);
        // All three, then No: nothing deleted, the marks back to 0.
        marca(d, {1});
        // Rows 0 and 2 are still marked from the refused attempt, so toggling row 1 completes the
        // three. This time the question is asked, and its text is checked as well as answered.
        messages.expectQuestion(ui::Button::No, QStringLiteral("Deseja remover o(s) registro(s) selecionado(s) ?"));
        d.Btn_ExcluirRastreabilidadeClick();
        EXPECT_EQ(pecas(120), 3);
        EXPECT_EQ(marcas(q), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(chave99(), 0);
        // All three, then Yes.
        marca(d, {0, 1, 2});
        // The No cleared the marks, so the three rows are toggled again from 0. Only the answer is
        // given this time, the wording having been checked above.
        messages.expectQuestion(ui::Button::Yes);
        d.Btn_ExcluirRastreabilidadeClick();
        EXPECT_EQ(pecas(120), 0);
        EXPECT_TRUE(q.isEmpty());
        EXPECT_EQ(chave99(), 0);
        EXPECT_TRUE(d.DBCkBIdentificaSeqBanda->isEnabled()) << "no piece left";
    });
    // Two warnings in the order they were shown. The two questions are not part of this list, so
    // an extra warning in the No or Yes pass would make the comparison fail.
    EXPECT_EQ(messages.messages(),
              QStringList({QStringLiteral("Por favor, selecione ao menos um registro para excluir!"),
                           QStringLiteral("Atenção! Para os registros que foram importados, deve ser marcados todos para "
                                          "exclusão. Por Favor Verifique.!")}));
}

TEST_F(RastreioTest, AFailingDeletionReachesTheErrorDialogAndDeletesNothing)
{
    ordemRastreada(121);
    peca(1211, 121, "M", 1, 1);
    peca(1212, 121, "M", 1, 2);
    // The trigger refuses piece 1212 only, while 1211 could be deleted. Finding both at the end
    // shows that the deletion was undone as a whole; keeping only the refused piece would leave 1.
    testDb->execAsSuperuser("create or replace function zorla_pcp.recusa_exclusao() returns trigger language plpgsql as "
                            "$$ begin if old.id_recepcao_item_rastreado = 1212 then raise exception 'peca presa'; end if; return old; end $$");
    testDb->execAsSuperuser("create trigger recusa_exclusao before delete on zorla_pcp.recepcao_item_rastreado "
                            "for each row execute function zorla_pcp.recusa_exclusao()");
    QString erro;
    naOrdem(121, [&](TF_OrdemRecebimentoDetalhe& d) {
        marca(d, {0, 1});
        messages.expectQuestion(ui::Button::Yes);
        // Queued before the click, because the error dialog opens while the click is being
        // handled. Its text is copied out, as the dialog is gone when the checks run.
        modal.enqueue([&](QDialog& dialogo) { erro = dynamic_cast<TF_Erro&>(dialogo).Memo1->toPlainText(); });
        d.Btn_ExcluirRastreabilidade->click();
    });
    // The trigger has to go before TearDown, which deletes the pieces: 1212 is still stored, and
    // the trigger would make that deletion fail.
    testDb->execAsSuperuser("drop trigger recusa_exclusao on zorla_pcp.recepcao_item_rastreado");
    EXPECT_TRUE(erro.contains(QStringLiteral("peca presa"))) << erro.toStdString();
    EXPECT_EQ(pecas(121), 2);
}

// A piece a box received on the floor names (the order released, read, its release undone) stays with the box.
TEST_F(RastreioTest, APieceABoxReceivedOnTheFloorNamesIsNotDeleted)
{
    ordemRastreada(123);
    peca(1231, 123, "M", 1, 1);
    peca(1232, 123, "M", 1, 2);
    // The box names the second piece, 1232. The first is free, so the test can tell a refusal of
    // the whole selection from one that skips the piece in use.
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, numero_caixa, "
         "id_recepcao_item_rastreado) values (91231, 123, 'C1', 1232)");
    naOrdem(123, [&](TF_OrdemRecebimentoDetalhe& d) {
        marca(d, {0, 1});
        // The user is asked first and the boxes are looked at after the Yes, so an answer must be
        // ready even though the deletion is then refused.
        messages.expectQuestion(ui::Button::Yes);
        ui::LibraryApp::instance().guard([&] { d.Btn_ExcluirRastreabilidadeClick(); });
        // value(0) gives an empty string when the list is empty, so a missing warning shows up as
        // a failed comparison and not as an access out of range.
        EXPECT_EQ(messages.messages().value(0),
                  QStringLiteral("Atenção! Há caixas recebidas ligadas a peças rastreadas que seriam excluídas. Não é "
                                 "permitido excluir essas peças. Por favor, verifique!"));
        // The other piece alone goes: the mark taken off the box's piece.
        messages.clear();
        // Row 1 is still marked from the refused attempt, so this toggle unmarks it and leaves row
        // 0, piece 1231, as the only one to delete.
        marca(d, {1});
        messages.expectQuestion(ui::Button::Yes);
        ui::LibraryApp::instance().guard([&] { d.Btn_ExcluirRastreabilidadeClick(); });
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
    });
    EXPECT_EQ(pecas(123), 1);
    EXPECT_EQ(scalar("select count(*) from zorla_pcp.recepcao_item_rastreado where id_recepcao_item_rastreado = 1232"), "1");
    EXPECT_EQ(chave99(), 0);
    // Removes the box before TearDown, whose first statement deletes the pieces, among them the
    // 1232 that this box names.
    exec("delete from zorla_ven.item_recepcao_produto where id_item_recepcao_produto = 91231");
}

// Another user closed the order after this screen read it: the marked pieces stay, and the user reads why.
TEST_F(RastreioTest, ADeletionOnAnOrderClosedByAnotherUserSinceTheScreenReadItDeletesNothing)
{
    ordemRastreada(122);
    peca(1221, 122, "M", 1, 1);
    peca(1222, 122, "M", 1, 2);
    QString erro;
    naOrdem(122, [&](TF_OrdemRecebimentoDetalhe& d) {
        marca(d, {0, 1});
        // Runs after the detail has read the order and the pieces are marked, so the screen still
        // holds an open order. The refusal can then only come from looking at the stored order
        // again when deleting.
        exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1, data_encerramento = now(), "
             "usuario_encerramento = 'B' where id_recepcao_produto = 122");
        messages.expectQuestion(ui::Button::Yes);
        modal.enqueue([&](QDialog& dialogo) { erro = dynamic_cast<TF_Erro&>(dialogo).Memo1->toPlainText(); });
        d.Btn_ExcluirRastreabilidade->click();
    });
    EXPECT_TRUE(erro.contains(QStringLiteral("A Ordem de Recebimento 122 foi alterada por outro usuário (situação atual: "
                                             "Encerrada)")))
        << erro.toStdString();
    EXPECT_EQ(pecas(122), 2);
    EXPECT_EQ(chave99(), 0);
}

// The traceability type and the Seq/Banda identification change only on an order without traced pieces. Changed
// on a screen that found none after another user typed a piece: the save is refused, the order keeps both as
// stored, and the screen shows the piece with the Seq/Banda box locked.
TEST_F(RastreioTest, TheTypeOrSeqBandaChangedAfterAnotherUserTypedAPieceIsNotWritten)
{
    struct Caso {
        const char* nome;
        std::function<void(TF_OrdemRecebimentoDetalhe&)> muda;
    };
    const Caso casos[] = {
        {"Seq/Banda unticked", [](TF_OrdemRecebimentoDetalhe& d) { d.DBCkBIdentificaSeqBanda->click(); }},
        {"finished products",
         [](TF_OrdemRecebimentoDetalhe& d) {
             // Looks the type up by its key and not by its position, trimming the key in case it
             // is padded. setCurrentIndex does not emit activated, which Qt sends only for a
             // user's choice, so the signal is emitted by hand for the detail to react. The last
             // ASSERT makes sure the change reached the order before the save is tried.
             ui::DbLookupCombo* tipo = d.cmbTipoRastreabilidade;
             int p = -1;
             for (int i = 0; i < tipo->count(); ++i)
                 if (tipo->keyAt(i).toString().trimmed() == u"P")
                     p = i;
             ASSERT_GE(p, 0);
             tipo->setCurrentIndex(p);
             emit tipo->activated(p);
             ASSERT_EQ(d.Lista.MainTable.field(u"TIPO_RASTREABILIDADE").asString(), QStringLiteral("P"));
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both cases use order 123, so the pieces and then the order are removed before it is
        // created again.
        exec("delete from zorla_pcp.recepcao_item_rastreado");
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 123");
        ordemRastreada(123);
        QString erro;
        // Both start at the opposite of what is expected below. If the step did not run, the test
        // would fail and not pass on untouched values.
        bool seqBanda = true, gravou = true;
        naOrdem(123, [&](TF_OrdemRecebimentoDetalhe& d) {
            ASSERT_TRUE(d.DBCkBIdentificaSeqBanda->isEnabled());
            // The piece is stored only after the box was found enabled, so the detail has read an
            // order without pieces and still allows the change.
            peca(1231, 123, "M", 1, 1);
            c.muda(d);
            modal.enqueue([&](QDialog& dialogo) { erro = dynamic_cast<TF_Erro&>(dialogo).Memo1->toPlainText(); });
            d.B_Grava->click();
            // Counts as saved only if the order left edit and no error was shown; either one alone
            // would not tell a refusal from a save that ended badly.
            gravou = !d.Lista.MainTable.editing() && erro.isEmpty();
            seqBanda = d.DBCkBIdentificaSeqBanda->isEnabled();
            EXPECT_EQ(d.Q_RastreabilidadeAbate.recordCount(), 1);
        });
        EXPECT_FALSE(gravou);
        EXPECT_TRUE(erro.contains(QStringLiteral("A Ordem de Recebimento 123 foi alterada por outro usuário (situação "
                                                 "atual: Aberta)")))
            << erro.toStdString();
        // The three values are compared together because changing the type to P also clears the
        // habilitação and Seq/Banda. A save that got through in part would show as something other
        // than A|1|60.
        EXPECT_EQ(scalar("select concat_ws('|', tipo_rastreabilidade, utiliza_sequencia_peca_banda, id_destino_abate) "
                         "from zorla_ven.recepcao_produto where id_recepcao_produto = 123"),
                  "A|1|60");
        EXPECT_FALSE(seqBanda);
        messages.clear();
    }
}

TEST_F(RastreioTest, MarksAreSetClearedAndInvertedOnlyWhileTheGridIsEditable)
{
    ordemRastreada(130);
    ordemRastreada(131, "A", true, "liberada_recepcao = 1");
    for (int ordemId : {130, 131})
        for (int i = 1; i <= 3; ++i)
            peca(ordemId * 10 + i, ordemId, "M", i, 1);
    naOrdem(130, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& q = d.Q_RastreabilidadeAbate;
        // Grid rows count from 0 and setRecNo from 1: the mark is on the first piece and the
        // current row is the second. Inverting 1, 0, 0 gives 0, 1, 1.
        marca(d, {0});
        q.setRecNo(2);
        d.btnInverterSelecao->click();
        EXPECT_EQ(marcas(q), (std::vector<int>{0, 1, 1}));
        EXPECT_EQ(q.recNo(), 2) << "the current row is kept";
        d.btnSelecionarTodos->click();
        EXPECT_EQ(marcas(q), (std::vector<int>{1, 1, 1}));
        d.btnDesmarcarTodos->click();
        EXPECT_EQ(marcas(q), (std::vector<int>{0, 0, 0}));
    });
    naOrdem(131, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& q = d.Q_RastreabilidadeAbate;
        EXPECT_TRUE(d.ViewRastreabilidade->isReadOnly());
        // The handlers are called directly and not through the buttons, so the test shows that
        // they leave a read-only grid alone by themselves, whatever state the buttons are in.
        d.b_SelecionarTodosClick();
        d.b_InverterSelecaoClick();
        EXPECT_EQ(marcas(q), (std::vector<int>{0, 0, 0}));
    });
}

TEST_F(RastreioTest, ImportedPiecesWithoutProductAreShownKeepTypingAwayAndCanBeDeleted)
{
    ordemRastreada(140);
    // The 0 stores the first piece without a product. If the detail's query dropped such a piece,
    // 2 rows would be shown, "mark all" would miss one, and the deletion would be refused because
    // imported pieces go together or not at all.
    peca(1401, 140, "I", 1, 1, 0);
    peca(1402, 140, "I", 2, 1);
    peca(1403, 140, "I", 3, 1);
    naOrdem(140, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& q = d.Q_RastreabilidadeAbate;
        EXPECT_EQ(q.recordCount(), 3);
        EXPECT_FALSE(d.Btn_AdicionaRastreabilidade->isEnabled()) << "an imported receipt takes no typed piece";
        EXPECT_EQ(q.field(u"QTD_IMPORTADO").asInteger(), 3);
        d.btnSelecionarTodos->click();
        EXPECT_EQ(marcas(q), (std::vector<int>{1, 1, 1}));
        messages.expectQuestion(ui::Button::Yes);
        d.Btn_ExcluirRastreabilidade->click();
    });
    EXPECT_EQ(pecas(140), 0);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

TEST_F(RastreioTest, TheSlaughterGridLocksImportedDataColoursItAndWritesEditsAtOnce)
{
    ordemRastreada(150);
    ordemRastreada(151);
    peca(1501, 150, "M", 1, 1);
    peca(1511, 151, "I", 1, 1);
    // Two boxes for the same piece, to check that the received totals are added up: 120.25 + 1000
    // is shown as 1.120,250, and 1 + 1 as 2 volumes.
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
         "id_recepcao_item_rastreado, peso, quantidade) values (1, 150, 1501, 120.25, 1), (2, 150, 1501, 1000, 1)");
    naOrdem(151, [&](TF_OrdemRecebimentoDetalhe& d) {
        ui::DbGrid* g = d.ViewRastreabilidade;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString campo = g->column(c).fieldName;
            // In an imported piece only the mark and the reason for downgrading can be edited.
            // Every other column must have the pale yellow background and black text, so colour
            // and lock are checked against the same flag.
            const bool livre = campo == QLatin1String("SELECIONA") || campo == QLatin1String("DESCLASSIFICACAO_DESCRICAO");
            EXPECT_EQ(g->canEditCell(0, c), livre) << campo.toStdString();
            const ui::CellStyle s = g->cellStyleAt(0, c);
            EXPECT_EQ(s.background == QColor(0xFF, 0xFF, 0xCE), !livre) << campo.toStdString();
            if (!livre) {
                EXPECT_EQ(s.foreground, QColor(Qt::black));
            }
        }
    });
    naOrdem(150, [&](TF_OrdemRecebimentoDetalhe& d) {
        ui::DbGrid* g = d.ViewRastreabilidade;
        db::Query& q = d.Q_RastreabilidadeAbate;
        // Formats the value with the field's own display format, so the checks compare the text
        // the user reads, with its separators and decimals, and not the raw number.
        const auto mostrado = [&q](const char16_t* campo) {
            const db::Field& f = q.field(campo);
            return db::formatFieldValue(f, f.value(), f.displayFormat);
        };
        EXPECT_EQ(mostrado(u"PESO_RECEBIDO"), "1.120,250");
        EXPECT_EQ(mostrado(u"VOLUME_RECEBIDO"), "2") << "a product in KG: the received volumes";
        const int sif = g->columnOfField(QStringLiteral("SIF"));
        const int origem = g->columnOfField(QStringLiteral("ORIGEM"));
        EXPECT_TRUE(g->canEditCell(0, sif));
        EXPECT_FALSE(g->canEditCell(0, origem));
        // Making SIF the current cell gives it the dark blue background with white text. The
        // origin cell in the same row is locked even for a typed piece and keeps the pale yellow.
        g->setCurrentIndex(g->datasetModel()->index(0, sif));
        const ui::CellStyle s = g->cellStyleAt(0, sif);
        EXPECT_EQ(s.background, QColor(0x0A, 0x24, 0x6A));
        EXPECT_EQ(s.foreground, QColor(Qt::white));
        EXPECT_EQ(g->cellStyleAt(0, origem).background, QColor(0xFF, 0xFF, 0xCE));
        // setData puts the row in edit with the new value, and post sends it. The database is read
        // right after, without saving the order, to show that the grid's changes do not wait for
        // the order's save.
        ASSERT_TRUE(g->datasetModel()->setData(g->datasetModel()->index(0, sif), QStringLiteral("5555"), Qt::EditRole));
        q.post();
        EXPECT_EQ(scalar("select sif from zorla_pcp.recepcao_item_rastreado where id_recepcao_item_rastreado = 1501"), "5555");
        EXPECT_FALSE(q.updatesPending());
        // A grid edit refused by the checks stays in edit, unwritten.
        q.edit();
        q.field(u"BANDA").setAsInteger(3);
        // The user has already been shown the message, checked at the end of the test, so post
        // stops with the exception that carries no further report. The row stays in edit for the
        // user to correct, and naOrdem cancels it afterwards.
        EXPECT_THROW(q.post(), SilentAbort);
        EXPECT_TRUE(q.editing());
        EXPECT_EQ(scalar("select banda from zorla_pcp.recepcao_item_rastreado where id_recepcao_item_rastreado = 1501"), "1");
    });
    EXPECT_EQ(messages.messages(),
              QStringList({QStringLiteral("Valor inválido para campo Banda. Informar valor 1 ou 2. Por favor, verifique!")}));
}

// A piece changed in the grid of a screen read before the ERP classified it: the change is written, the
// classification stays.
TEST_F(RastreioTest, AGridEditReadBeforeTheERPClassifiedThePieceKeepsTheClassification)
{
    ordemRastreada(124);
    peca(1241, 124, "M", 1, 1);
    naOrdem(124, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& q = d.Q_RastreabilidadeAbate;
        // The detail read the piece while it had no classification. If the post wrote back the
        // columns it had read and not just the changed one, the null would replace APTO.
        exec("update zorla_pcp.recepcao_item_rastreado set resultado_classificacao = 'APTO' "
             "where id_recepcao_item_rastreado = 1241");
        q.edit();
        q.field(u"SIF").setAsInteger(5555);
        q.post();
    });
    EXPECT_EQ(scalar("select concat_ws('|', sif, resultado_classificacao) from zorla_pcp.recepcao_item_rastreado "
                     "where id_recepcao_item_rastreado = 1241"),
              "5555|APTO");
}

// A piece changed in the grid after another user closed the order: the change is not written, the user reads
// why, and the grid shows the piece as stored (the closed order can take no change).
TEST_F(RastreioTest, AGridEditOnAnOrderClosedByAnotherUserSinceTheScreenReadItIsNotWritten)
{
    ordemRastreada(152);
    peca(1521, 152, "M", 1, 1);
    naOrdem(152, [&](TF_OrdemRecebimentoDetalhe& d) {
        ui::DbGrid* g = d.ViewRastreabilidade;
        db::Query& q = d.Q_RastreabilidadeAbate;
        exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1, data_encerramento = now(), "
             "usuario_encerramento = 'B' where id_recepcao_produto = 152");
        const int sif = g->columnOfField(QStringLiteral("SIF"));
        ASSERT_TRUE(g->datasetModel()->setData(g->datasetModel()->index(0, sif), QStringLiteral("5555"), Qt::EditRole));
        try {
            q.post();
            // Reached only if post did not throw, which is the failure this test looks for.
            ADD_FAILURE() << "the edit was written";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("A Ordem de Recebimento 152 foi alterada por outro usuário "
                                                              "(situação atual: Encerrada)")))
                << e.message().toStdString();
        }
        // The closed order can no longer take the change: it is dropped, and the grid shows the piece as stored,
        // read-only.
        EXPECT_FALSE(q.editing());
        EXPECT_EQ(q.field(u"SIF").asString(), "4321");
        EXPECT_TRUE(g->isReadOnly());
        if (q.editing())
            q.cancel();
    });
    EXPECT_EQ(scalar("select sif from zorla_pcp.recepcao_item_rastreado where id_recepcao_item_rastreado = 1521"), "4321");
}

// A piece another user deleted since the detail read it, changed in the grid: the change is not reported as
// written, the grid shows the pieces as stored and the detail then closes without holding the piece.
TEST_F(RastreioTest, AGridEditOfAPieceAnotherUserDeletedIsNotReportedAsWritten)
{
    ordemRastreada(153);
    peca(1531, 153, "M", 1, 1);
    peca(1532, 153, "M", 1, 2);
    QString erro;
    // Starting values that cannot pass: -1 rows and still editing. If the step stops early at an
    // ASSERT, the checks after naOrdem fail.
    int linhas = -1;
    bool editando = true;
    naOrdem(153, [&](TF_OrdemRecebimentoDetalhe& d) {
        ui::DbGrid* g = d.ViewRastreabilidade;
        db::Query& q = d.Q_RastreabilidadeAbate;
        // Positions on the piece by its key, so the test does not rely on the order in which the
        // grid lists the two pieces. The row is then deleted underneath, while the dataset still
        // holds it.
        ASSERT_TRUE(q.locate(QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO"), 1531));
        exec("delete from zorla_pcp.recepcao_item_rastreado where id_recepcao_item_rastreado = 1531");
        const int sif = g->columnOfField(QStringLiteral("SIF"));
        // recNo counts from 1 and the model's rows from 0, hence the minus 1.
        ASSERT_TRUE(g->datasetModel()->setData(g->datasetModel()->index(q.recNo() - 1, sif), QStringLiteral("5555"),
                                               Qt::EditRole));
        // If post does not throw, erro stays empty and the comparison with the expected message
        // fails, so no separate failure is needed here.
        try {
            q.post();
        } catch (const Error& e) {
            erro = e.message();
        }
        editando = q.editing();
        linhas = q.recordCount();
    });
    EXPECT_EQ(erro, QStringLiteral("A Peça Rastreada 1531 foi excluída por outro usuário. Operação cancelada."));
    EXPECT_FALSE(editando);
    EXPECT_EQ(linhas, 1) << "the pieces as stored";
    // Joins key and SIF of what is stored. "1532:4321" shows both that 1531 was not written back
    // and that the 5555 did not land on the other piece.
    EXPECT_EQ(scalar("select string_agg(concat(id_recepcao_item_rastreado, ':', sif), ',') "
                     "from zorla_pcp.recepcao_item_rastreado where id_recepcao_produto = 153"),
              "1532:4321");
}

TEST_F(RastreioTest, AddingWithoutHabilitacaoIsRefusedAndLeavesNoBlankRow)
{
    ordemRastreada(160);
    // ordemRastreada sets habilitação 60, so it is taken away before the detail opens.
    exec("update zorla_ven.recepcao_produto set id_destino_abate = null where id_recepcao_produto = 160");
    naOrdem(160, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.Btn_AdicionaRastreabilidade->click();
        // The refusal has to come before a row is inserted, or has to take it back: neither an
        // open edit nor an empty piece may remain in the grid.
        EXPECT_FALSE(d.Q_RastreabilidadeAbate.editing());
        EXPECT_TRUE(d.Q_RastreabilidadeAbate.isEmpty());
    });
    EXPECT_EQ(messages.messages(), QStringList({QStringLiteral("O campo Habilitação é obrigatório. Por favor, verifique!")}));
    EXPECT_EQ(modal.shown().filter(QStringLiteral("Rastreabilidade")).size(), 0) << "no editor opened";
}

TEST_F(RastreioTest, TheEditorProposesTheSequenceAndWritesThePieceWithItsCopies)
{
    ordemRastreada(170);
    double proposta = 0;
    naOrdem(170, [&](TF_OrdemRecebimentoDetalhe& d) {
        noEditor([&](Editor& e) {
            db::Query& q = d.Q_RastreabilidadeAbate;
            // Read first, before the step overwrites it with 7: the proposal is already in the new
            // row when the editor opens.
            proposta = q.field(u"SEQUENCIA_ABATE").asFloat();
            EXPECT_TRUE(e.Pnl_GeraCopias->isVisibleTo(&e));
            // The editor's full height of 592 is reduced by the panel it hides, here the one for
            // finished products. The test for type P subtracts the slaughter panel in the same
            // way.
            EXPECT_EQ(e.height(), 592 - e.pnlRastreabProduto->height()) << e.minimumSizeHint().height();
            EXPECT_EQ(e.lblDataAbate->text(), "Data Abate");
            q.field(u"SEQUENCIA_ABATE").setAsInteger(7);
            q.field(u"BANDA").setAsInteger(2);
            q.field(u"DIA").setAsString(QStringLiteral("D1"));
            q.field(u"CODIGO_PRODUTO").setAsInteger(9501);
            // The values are set on the fields and not typed into the controls, so no focus change
            // runs the lookups and each exit handler is called by hand. They turn codes into what
            // is stored: product 9501 into 501, species 2 into sex F, age 1 into 11 and breed 2
            // into 22.
            e.DBEdt_CodigoProdutoExit();
            q.field(u"ID_ESPECIE").setAsInteger(2);
            e.DBEdt_EspecieExit();
            q.field(u"CODIGO_IDADE").setAsInteger(1);
            e.DBEdt_IdadeExit();
            q.field(u"CODIGO_RACA").setAsInteger(2);
            e.DBEdt_RacaExit();
            q.field(u"VALOR_PH").setAsFloat(5.8);
            q.field(u"MATURACAO_SANITARIA").setAsInteger(24);
            q.field(u"MOTIVO_DESCLASSIFICACAO").setAsString(QStringLiteral("CON"));
            e.DBEdt_GerarCopia->setValue(3);
            e.B_Grava->click();
        });
        d.Btn_AdicionaRastreabilidade->click();
    });
    EXPECT_EQ(proposta, 1) << "an empty receipt starts at 1";
    // Three copies of sequence 7 become 8, 9 and 10 with the same side. The day D1 and the reason
    // CON stay with the original alone. concat_ws skips nulls, so both have a "-" in their place,
    // as otherwise the later values would move up by one.
    EXPECT_EQ(scalar("select string_agg(concat_ws('/', sequencia_abate, banda, coalesce(dia, '-'), sequencial_produto, sif, "
                     "data_abate::date = current_date, id_especie, sexo, id_idade, id_raca, valor_ph, maturacao_sanitaria, "
                     "coalesce(motivo_desclassificacao, '-'), origem), ' ' order by sequencia_abate) "
                     "from zorla_pcp.recepcao_item_rastreado where id_recepcao_produto = 170"),
              "7/2/D1/501/4321/t/2/F/11/22/5.8/24/CON/M 8/2/-/501/4321/t/2/F/11/22/5.8/24/-/M "
              "9/2/-/501/4321/t/2/F/11/22/5.8/24/-/M 10/2/-/501/4321/t/2/F/11/22/5.8/24/-/M");

    // The next piece: the highest stored sequence plus 1; without a sequence, copies without one.
    naOrdem(170, [&](TF_OrdemRecebimentoDetalhe& d) {
        noEditor([&](Editor& e) {
            db::Query& q = d.Q_RastreabilidadeAbate;
            proposta = q.field(u"SEQUENCIA_ABATE").asFloat();
            e.B_Sair->click();
        });
        // The piece is in the course of being typed when the editor is left, so a question comes
        // up; No gives the piece up. The sequence proposed was 11, one above the last copy's 10.
        messages.expectQuestion(ui::Button::No);
        d.Btn_AdicionaRastreabilidade->click();
    });
    EXPECT_EQ(proposta, 11);
}

// Where the workstation's clock skips today's midnight (as Brazil's did on the days its summer time began), a new
// piece is slaughtered today all the same.
TEST_F(RastreioTest, ANewPieceIsSlaughteredTodayWhereTheWorkstationsClockSkipsMidnight)
{
    // Today is taken from the database, and the time zone is then chosen for that date. The zone
    // is set before the detail is opened and zona is declared outside the step, so it covers the
    // whole visit to the screen.
    const QDate hoje = QDate::fromString(QString::fromStdString(scalar("select current_date")), Qt::ISODate);
    ScopedEnv zona;
    zona.set("TZ", zonaSemMeiaNoite(hoje));
    ordemRastreada(171);
    QDateTime abate;
    naOrdem(171, [&](TF_OrdemRecebimentoDetalhe& d) {
        noEditor([&](Editor& e) {
            abate = d.Q_RastreabilidadeAbate.field(u"DATA_ABATE").asDateTime();
            e.B_Sair->click();
        });
        messages.expectQuestion(ui::Button::No);
        d.Btn_AdicionaRastreabilidade->click();
    });
    // Compared with makeDateTime and not with QDateTime(hoje, QTime(0, 0)), because midnight of
    // that day does not exist in the local time set here.
    EXPECT_EQ(abate, makeDateTime(hoje));
}

TEST_F(RastreioTest, CopiesOfAPieceWithoutSequenceHaveNone)
{
    ordemRastreada(171, "A", true);
    peca(1711, 171, "M", 0, 1);
    // peca cannot store a missing sequence or breed, so they are set to null here. There is no
    // where clause, as the piece table holds only this test's piece.
    exec("update zorla_pcp.recepcao_item_rastreado set sequencia_abate = null, banda = 0, id_raca = null");
    naOrdem(171, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.btnRefreshClick();
        // The copying is called directly with 2, without saving the editor. Neither copy is given
        // a sequence, the side 0 of the original becomes null in them, the missing breed stays
        // missing, and the origin is M.
        noEditor([&](Editor& e) { e.GravaCopiasRastreabilidade(2, d.Q_RastreabilidadeAbate); });
        d.Btn_ModificaRasteabilidade->click();
    });
    EXPECT_EQ(scalar("select string_agg(concat_ws('/', coalesce(sequencia_abate::text, '-'), coalesce(banda::text, '-'), "
                     "coalesce(id_raca::text, '-'), origem), ' ') from zorla_pcp.recepcao_item_rastreado "
                     "where id_recepcao_item_rastreado <> 1711"),
              "-/-/-/M -/-/-/M");
}

TEST_F(RastreioTest, TheEditorWarnsOfUnknownCodesAndShowsTheFinishedProductPanel)
{
    ordemRastreada(172, "P", false);
    naOrdem(172, [&](TF_OrdemRecebimentoDetalhe& d) {
        noEditor([&](Editor& e) {
            db::Query& q = d.Q_RastreabilidadeAbate;
            EXPECT_TRUE(e.pnlRastreabProduto->isVisibleTo(&e));
            EXPECT_FALSE(e.pnlRastreabAbate->isVisibleTo(&e));
            EXPECT_FALSE(e.Pnl_GeraCopias->isVisibleTo(&e));
            EXPECT_EQ(e.height(), 592 - e.pnlRastreabAbate->height()) << e.minimumSizeHint().height();
            EXPECT_EQ(e.lblDataAbate->text(), "Data Produção");
            q.field(u"CODIGO_PRODUTO").setAsInteger(9301);
            e.DBEdt_CodigoProdutoExit();
            EXPECT_EQ(q.field(u"UNIDADE").asString(), "CX") << "any classification for finished products";
            // No product has code 777. The fields were filled by 9301 just before, so the check
            // that they are null shows that the old description and unit do not stay beside a code
            // that was refused.
            q.field(u"CODIGO_PRODUTO").setAsInteger(777);
            e.DBEdt_CodigoProdutoExit();
            for (const char16_t* campo : {u"CODIGO_PRODUTO", u"SEQUENCIAL_PRODUTO", u"DESCRICAO_PRODUTO", u"UNIDADE"})
                EXPECT_TRUE(q.field(campo).isNull());
            q.field(u"CODIGO_IDADE").setAsInteger(9);
            e.DBEdt_IdadeExit();
            EXPECT_TRUE(q.field(u"CODIGO_IDADE").isNull());
            // Cancelling the row first means that leaving the editor has nothing to ask about, so
            // unlike in the tests that leave with a piece being typed no answer is queued.
            q.cancel();
            e.B_Sair->click();
        });
        d.Btn_AdicionaRastreabilidade->click();
    });
    EXPECT_EQ(messages.messages(), QStringList({QStringLiteral("Produto Não Localizado ou não Cadastrado!"),
                                                QStringLiteral("Idade Não Localizado ou não Cadastrado!")}));
    EXPECT_EQ(pecas(172), 0);
}

TEST_F(RastreioTest, ASlaughterReceiptOffersOnlyCcoProductsAndTheGridButtonFillsThePiece)
{
    ordemRastreada(180);
    peca(1801, 180, "M", 1, 1);
    QStringList oferecidos;
    naOrdem(180, [&](TF_OrdemRecebimentoDetalhe& d) {
        ui::DbGrid* g = d.ViewRastreabilidade;
        modal.enqueue([&](QDialog& dialogo) {
            auto& p = dynamic_cast<TF_PesquisaGlobal5&>(dialogo);
            for (p.Query.first(); !p.Query.eof(); p.Query.next())
                oferecidos << p.Query.fieldAt(1).asString();
            // The loop has no body on purpose: it moves the cursor to 9502 and stops there, as OK
            // takes the current row. It is a second pass because the first one, which collects the
            // offered codes, ends past the last row.
            for (p.Query.first(); !p.Query.eof() && p.Query.fieldAt(1).asString() != QLatin1String("9502"); p.Query.next()) {
            }
            p.B_OK->click();
        });
        // Opens the search dialog queued above. The chosen product fills the key and the
        // description in the piece, which is written only by the post that follows.
        g->clickCellButton(0, g->columnOfField(QStringLiteral("CODIGO_PRODUTO")));
        db::Query& q = d.Q_RastreabilidadeAbate;
        EXPECT_EQ(q.field(u"SEQUENCIAL_PRODUTO").asInteger(), 502);
        EXPECT_EQ(q.field(u"DESCRICAO_PRODUTO").asString(), "MEIA CARCACA TRASEIRO");
        q.post();
    });
    // 9301 is missing from the list because it is classed PA and the order is of type A. The
    // finished-product test accepts that same code.
    EXPECT_EQ(oferecidos, QStringList({QStringLiteral("9501"), QStringLiteral("9502")}));
    EXPECT_EQ(scalar("select sequencial_produto from zorla_pcp.recepcao_item_rastreado"), "502");
}

}  // namespace

namespace {

// The server ends the clerk's session as the piece is written (before its commit), inside its commit, and right
// after it (its copy, written after the piece is stored): the one message says what the database holds, in SQL,
// and once the host hands a connection over the open detail shows the pieces the database holds.
TEST_F(RastreioTest, ALostConnectionAtAPiecesSaveIsToldAsWhatTheDatabaseHolds)
{
    using zorla::test::Momento;
    const struct {
        // When the session is cut, what the user is told, and how many pieces are stored
        // afterwards. In the last case the count is 1 and not 2: the piece is stored and its copy
        // is lost.
        Momento momento;
        QString mensagem;
        int pecas;
    } casos[] = {
        {Momento::AntesDoCommit, platformText(PlatformMsg::ConnectionLost), 0},
        {Momento::NoCommit, platformText(PlatformMsg::ConnectionLostCommitUnknown), 0},
        {Momento::DepoisDoCommit, platformText(PlatformMsg::ConnectionLostAfterCommit), 1},
    };
    auto& app = ui::LibraryApp::instance();
    for (const auto& c : casos) {
        SCOPED_TRACE(zorla::test::nomeDoMomento(c.momento));
        // The three cases use the same order number, so pieces and orders are cleared before each
        // one.
        exec("delete from zorla_pcp.recepcao_item_rastreado; delete from zorla_ven.recepcao_produto");
        ordemRastreada(175);
        messages.clear();
        QStringList dialogos;
        // Exceptions that reach the application are collected here, not shown in the error dialog.
        // Together with the message boxes they form one list, so the test can demand exactly one
        // message whichever way it was told.
        app.setExceptionHandler([&](const std::exception& e) { dialogos << ui::LibraryApp::technicalText(e); });
        int grade = -1;
        naOrdem(175, [&](TF_OrdemRecebimentoDetalhe& d) {
            noEditor([&](Editor& e) {
                db::Query& q = d.Q_RastreabilidadeAbate;
                q.field(u"SEQUENCIA_ABATE").setAsInteger(7);
                q.field(u"BANDA").setAsInteger(2);
                q.field(u"CODIGO_PRODUTO").setAsInteger(9501);
                e.DBEdt_CodigoProdutoExit();
                q.field(u"ID_ESPECIE").setAsInteger(2);
                e.DBEdt_EspecieExit();
                q.field(u"CODIGO_IDADE").setAsInteger(1);
                e.DBEdt_IdadeExit();
                q.field(u"CODIGO_RACA").setAsInteger(2);
                e.DBEdt_RacaExit();
                // One copy makes a second write follow the piece's commit. Without it, the case
                // that cuts the connection after the commit would have nothing left to fail on.
                e.DBEdt_GerarCopia->setValue(1);
                {
                    // The block limits the cut to the save: corte is destroyed before the editor
                    // is left and before the connection is made again.
                    zorla::test::CorteNoCommit corte(*testDb, host.get(), *db::Database::find(u"Data_Base"),
                                                     c.momento, "zorla_pcp.recepcao_item_rastreado");
                    e.B_Grava->click();
                }
                // Whether the editor is still open depends on the moment of the cut. The answer is
                // queued only when it is, as otherwise it would be left waiting for a question
                // that does not come.
                if (e.isVisible()) {
                    // The piece typed stays in the editor, still to be written: the clerk gives it up.
                    messages.expectQuestion(ui::Button::No);
                    e.B_Sair->click();
                }
            });
            d.Btn_AdicionaRastreabilidade->click();
            // The host hands its session over again: the detail reads the order and its pieces by itself.
            PQreset(host.get());
            ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
            // A reset connection is a new server session and has lost the company and the rights
            // set on the old one. They must be set again before DBSync hands the connection over,
            // because the detail reads its data again through it.
            exec("select pkg_zorla.set_empresa(1)");
            exec("select pkg_zorla.set_direitos(0, 0, 0)");
            host::DBSync(nullptr, host.get(), nullptr);
            // Lets the events posted by the hand-over run, so the detail has read its pieces again
            // before they are counted.
            QCoreApplication::processEvents();
            // -1 marks a query that is not open, so a detail that failed to read again is not
            // taken for one that shows no pieces.
            grade = d.Q_RastreabilidadeAbate.active() ? int(d.Q_RastreabilidadeAbate.recordCount()) : -1;
        });
        // Gives exceptions back to the error dialog, so that a later test or the next case does
        // not write into this pass's dialogos after it has gone out of scope.
        app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
        EXPECT_EQ(messages.messages() + dialogos, QStringList{c.mensagem});
        EXPECT_EQ(pecas(175), c.pecas);
        EXPECT_EQ(grade, c.pecas) << "the detail shows the pieces the database holds";
    }
}

}  // namespace
