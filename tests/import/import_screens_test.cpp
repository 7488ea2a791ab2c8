// The import list and the import detail, driven as the receipt detail drives them: the list created and never
// shown, its context filled, re-read, and the detail run modally through Novo or Altera.
#include "ImportFixture.h"
#include "support/Mnemonicos.h"
#include "support/ScopedEnv.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Concorrencia.h"
#include "framework/U_Datamodule_Library.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include <sys/stat.h>

using namespace zorla;
using zorla::test::ImportSeed;

namespace {

using Detalhe = TF_OrdemRecebimentoImportarProdutoDetalhe;
using Lista = TF_OrdemRecebimentoImportarProduto;

// Fixture for the tests below. It seeds one layout and one supplier bound to it, and keeps their
// keys in two members that the helpers read at each call. A test usually creates an import in the
// database, opens the list or the detail on it, plays another user over a second connection or
// through seed, and then compares three things: the messages shown, the dataset on screen and the
// rows in the database.
class ImportScreensTest : public ImportTest {
protected:
    // The base SetUp runs first because it provides seed, which the next lines use. The layout is
    // created before the supplier because the supplier's row takes the layout's key.
    void SetUp() override
    {
        ImportTest::SetUp();
        // Format 'T' is the comma-delimited one: the tests that replace the reader for
        // TipoLayout::Virgula see it called for this layout, and a file without a comma is refused
        // for its missing delimiter.
        layout = seed->layout({.descricao = "LAYOUT DAS TELAS", .formato = u'T', .campos = {{"NUMERO_CAIXA", "XXXXXXXXXX"}}});
        fornecedor = seed->fornecedor({.razaoSocial = "FRIGORIFICO FORNECEDOR SA", .layout = layout});
    }

    // The list as the receipt detail prepares it: context, header, re-read.
    FormPtr<Lista> lista(qint64 importacao = 0, qint64 empresa = 1)
    {
        // The form is new on each call, so a test that calls this twice gets two independent
        // lists, each with its own detail. The default arguments give the list of company 1 with
        // no import singled out.
        auto l = TF_Global_Form5::create<Lista>(ui::LibraryApp::instance().ownerWindow());
        // The context stores its keys as double, and brace initialisation rejects a narrowing from
        // a qint64 variable, hence the explicit casts. An import key of 0 lists the company's
        // imports and carries origin "R" for a row inserted later; with a key, the list holds that
        // import alone and the origin is left empty.
        l->DadosImportacao = {.empresa = double(empresa),
                              .fornecedor = double(fornecedor),
                              .id_layout_arquivo_exp_rec = double(layout),
                              .id_importacao_produto = double(importacao),
                              .documento = 4512,
                              .serie = 3,
                              .origem = importacao ? QString() : QStringLiteral("R"),
                              .id_entidade = double(fornecedor)};
        Detalhe& d = detalhe(*l);
        // The detail keeps a header of its own, apart from the list's context, so the same
        // company, supplier, layout, document and series are given twice. The two must agree, or
        // the labels would describe another import than the one inserted.
        d.DadosArquivoHeader = {.empresa = double(empresa),
                                .fornecedor = double(fornecedor),
                                .id_layout_arquivo_exp_rec = double(layout),
                                .documento = 4512,
                                .serie = 3};
        // Turns the header just filled into the label texts, for example "4512" for the document
        // and "3" for the series, so it has to come after the assignment above.
        d.montaCabecalhoArquivo();
        // The search reads the list by the context in DadosImportacao, so it comes after the
        // context is set. A test that changes the context later must call it again to see the
        // change.
        l->B_LocalizaClick();
        return l;
    }
    // The list holds a pointer to its detail, and Novo and Altera run that same object. A
    // reference taken before the dialog opens therefore stays good while it runs, for as long as
    // the list lives.
    static Detalhe& detalhe(Lista& l) { return *l.F_OrdemRecebimentoImportarProdutoDetalhe; }

    qint64 importacao(const QString& status, std::vector<ImportSeed::Caixa> caixas = {}, qint64 empresa = 1)
    {
        // Supplier and layout are read from the members at the time of the call. A test that needs
        // another layout assigns both members first and then calls this. With no boxes given, the
        // import has an empty box list.
        return seed->importacao({.empresa = empresa, .fornecedor = fornecedor, .layout = layout, .status = status,
                                 .caixas = std::move(caixas)});
    }
    // Opens the detail on an existing import and runs the step on it.
    void altera(qint64 id, const std::function<void(Lista&, Detalhe&)>& passo)
    {
        // The form lives until this helper returns, and so does its detail. References the step
        // receives must not be kept beyond it; what happens on closing is checked in the database
        // afterwards.
        auto l = lista(id);
        // The step is queued before the click because Altera1Click runs the detail modally and
        // returns only when the dialog has ended. Capturing by reference is sound for the same
        // reason: the step runs inside that call.
        modal.enqueue([&](QDialog& dialogo) {
            auto* d = dynamic_cast<Detalhe*>(&dialogo);
            // An ASSERT in a lambda leaves only the lambda. After a failure inside a step, the
            // code following altera in the test still runs.
            ASSERT_NE(d, nullptr);
            passo(*l, *d);
        });
        l->Altera1Click();
    }
    // A file in the test's folder.
    QString arquivo(const QString& nome, const QByteArray& conteudo = "0000000001\r\n")
    {
        // The default content is a single box number with no comma, which suits tests that replace
        // the reader and those that want the comma layout's structure check to stop the file.
        // Writing the same name again replaces the earlier content, and the file is closed when f
        // goes out of scope, before the path is used.
        const QString caminho = folder.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // Asks the database and not the list's dataset, so a test can tell what was stored from what
    // the screen shows. For an import that may have been deleted the tests use conta, which gives
    // "0".
    std::string status(qint64 id) { return scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = " + std::to_string(id)); }
    // The argument is everything that follows "from", so callers may add joins and conditions. The
    // count comes back as text, hence comparisons with "0", "1" or std::to_string.
    std::string conta(const std::string& sql) { return scalar("select count(*) from " + sql); }

    // Another user's work on an import, from a connection of its own: a change committed at once (sql followed
    // by the import's key), or the import's row held (segura) and, half a second later, generated and committed
    // from a thread (geraNaEspera) while this user's operation waits for the row.
    struct OutroUsuario {
        // The statement must end right before the key, as in "... where id_importacao_produto = ",
        // because age appends the key to it. Left null, nothing is committed at once.
        const char* sql = nullptr;
        bool segura = false;
        // Has an effect only together with segura, since age returns before looking at it when the
        // row is not held.
        bool geraNaEspera = false;
    };
    // Returns a running thread only when the hold ends in a generation; in the other cases the
    // thread is empty and not joinable, which is how termina tells them apart. The connection must
    // outlive the thread, so each caller passes the result to termina before the connection goes.
    static std::thread age(const OutroUsuario& o, PGconn* outro, const std::string& chave)
    {
        if (o.sql)
            test::execOrThrow(outro, o.sql + chave);
        if (!o.segura)
            return {};
        // The explicit transaction is what keeps the row lock alive: "for update" holds the row
        // until the commit or rollback sent later on this same connection.
        test::execOrThrow(outro, "begin");
        // The lock is taken here, on the calling thread, so that the row is certainly held when
        // this function returns and the operation under test starts.
        test::execOrThrow(outro, "select 1 from zorla_ven.importacao_produto where id_importacao_produto = " + chave
                                     + " for update");
        if (!o.geraNaEspera)
            return {};
        // From here the connection belongs to the thread, as a libpq connection must not be used
        // by two threads at once; the caller leaves it alone until the join. The key is captured
        // by value, so the thread does not depend on the caller's string.
        return std::thread([outro, chave] {
            // Half a second gives the operation under test time to reach the held row and start
            // waiting, so that the change is committed during the wait and not before it.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            test::execOrThrow(outro, "update zorla_ven.importacao_produto set status = 'I' where id_importacao_produto = "
                                         + chave);
            test::execOrThrow(outro, "commit");
        });
    }
    // The other user's work done: its generation committed, or its hold let go.
    static void termina(const OutroUsuario& o, std::thread& gera, PGconn* outro)
    {
        // Three outcomes: a running thread is joined, having committed by itself; a plain hold is
        // rolled back; after an immediate commit there is nothing to end. Callers do this before
        // their ASSERTs, since an early return that destroyed a joinable std::thread would end the
        // whole test program.
        if (gera.joinable())
            gera.join();
        else if (o.segura)
            test::execOrThrow(outro, "rollback");
    }

    // Runs the step with the library's session timing out (statement_timeout) on the statement the trigger
    // event names (for example "before update on zorla_ven.importacao_produto"), which the server makes slow.
    static void comTempoEsgotado(const char* evento, const std::function<void()>& passo)
    {
        // The two-second sleep is well over the 300 ms set below, so the limit is what ends the
        // statement. The function can return null because PostgreSQL ignores the result of a
        // statement-level trigger.
        seed->execAsSuperuser(QStringLiteral("create or replace function zorla_ven.lento_teste() returns trigger "
                                             "language plpgsql as $$ begin perform pg_sleep(2); return null; end $$"));
        // Being for each statement, the trigger fires once per statement, however many rows it
        // touches. One name, "lento", is used for each table, so it must be dropped before the
        // next use on the same table.
        seed->execAsSuperuser(QStringLiteral("create trigger lento %1 for each statement execute function zorla_ven.lento_teste()")
                                  .arg(QLatin1String(evento)));
        // The limit is set on the connection registered as "Data_Base", the one the screens work
        // through. It is a session setting, so seed's own connection can still create and drop the
        // trigger without hitting it.
        const auto ajusta = [](const char* valor) {
            db::Query q(db::Database::find(u"Data_Base"));
            q.setSql(QStringLiteral("set statement_timeout = '%1'").arg(QLatin1String(valor)));
            q.execSQL();
        };
        // The limit goes on after the trigger exists and comes off before it is dropped, so it
        // covers the step alone. A value of 0 turns statement_timeout off in PostgreSQL.
        ajusta("300ms");
        passo();
        ajusta("0");
        // Dropping needs just the table. Splitting "before update on zorla_ven.importacao_produto"
        // at its blanks, section 3 onwards is "zorla_ven.importacao_produto"; the event text must
        // therefore keep to three words before the table's name.
        seed->execAsSuperuser(QStringLiteral("drop trigger lento on %1").arg(QString::fromLatin1(evento).section(u' ', 3)));
    }
    // The expected text of a statement cut off by the time limit, compared whole. Its one line
    // break is a carriage return, and what follows "Detalhe do servidor: " is the server's own
    // wording. Callers put the action's prefix in front of it.
    static inline const QString kTempoEsgotado = QStringLiteral(
        "O servidor do banco de dados interrompeu um comando que passou do tempo máximo de execução permitido "
        "(statement_timeout). Nada foi gravado; tente de novo e, se a falha continuar, avise o administrador do banco "
        "de dados.\rDetalhe do servidor: canceling statement due to statement timeout");

    // Not constants: tests that need another file format assign new keys to both members, and the
    // helpers called afterwards use them.
    qint64 layout = 0;
    qint64 fornecedor = 0;
};

// ---- The list ----

TEST_F(ImportScreensTest, TheListHoldsAnImportOncePerDocumentAndSeriesAndFollowsTheContext)
{
    const qint64 empresa = seed->empresa({.codigo = 7, .razaoSocial = "EMPRESA DA LISTA", .parametros = false});
    // This company is inserted by plain SQL and not through seed->empresa, so nothing gives the
    // user access to it. The last block relies on that to see its import left out.
    seed->exec(QStringLiteral("insert into zorla_fis.empresa (codigo_empresa, razao_social) values (8, 'SEM PERMISSAO')"));
    // Three boxes but two documents: L1 goes to 100, L2 and L3 both go to 200, with series 1
    // throughout. The list should thus show this import in two rows, not three and not one.
    const qint64 duas = importacao(QStringLiteral("P"), {{.numero = "L1"}, {.numero = "L2"}, {.numero = "L3"}}, empresa);
    seed->exec(QStringLiteral("update zorla_ven.importacao_produto_item i set numero_documento = case when numero_caixa = 'L1' "
                              "then 100 else 200 end, serie = 1 from zorla_ven.importacao_produto_arquivo a "
                              "where a.id_importacao_produto_arquivo = i.id_importacao_produto_arquivo "
                              "and a.id_importacao_produto = $1"),
               {duas});
    // An import without boxes has no document or series to show. Both fields read as empty text,
    // which the helper below turns into "/".
    const qint64 vazia = importacao(QStringLiteral("C"), {}, empresa);
    const qint64 outra = importacao(QStringLiteral("I"), {}, 8);

    // Reduces the list to pairs of import key and "document/series", in the order shown, so one
    // comparison covers rows, order and duplicates. It leaves the dataset at its end, and a caller
    // that then reads a field must move to a row first.
    const auto linhas = [](Lista& l) {
        std::vector<std::pair<qint64, QString>> out;
        for (l.MainTable.first(); !l.MainTable.eof(); l.MainTable.next())
            out.emplace_back(l.MainTable.field(u"ID_IMPORTACAO_PRODUTO").asInteger(),
                             l.MainTable.field(u"NUMERO_DOCUMENTO").asString() + u'/' + l.MainTable.field(u"SERIE").asString());
        return out;
    };
    using Linhas = std::vector<std::pair<qint64, QString>>;
    {
        auto l = lista(0, empresa);
        // The comparison is ordered: the older import comes first, with its documents ascending,
        // and then the one without boxes.
        EXPECT_EQ(linhas(*l), (Linhas{{duas, "100/1"}, {duas, "200/1"}, {vazia, "/"}})) << "every import of the company";
        // The walk above ended past the last row, so the cursor goes back before the joined
        // company and supplier names are read.
        l->MainTable.first();
        EXPECT_EQ(l->MainTable.field(u"RAZAO_SOCIAL_EMPRESA").asString(), QStringLiteral("EMPRESA DA LISTA"));
        EXPECT_EQ(l->MainTable.field(u"RAZAO_SOCIAL_FORNECEDOR").asString(), QStringLiteral("FRIGORIFICO FORNECEDOR SA"));
    }
    {
        auto l = lista(vazia, empresa);
        EXPECT_EQ(linhas(*l), (Linhas{{vazia, "/"}})) << "that import only";
        // Back to every import: the block is switched off again.
        l->DadosImportacao.id_importacao_produto = 0;
        // The same form is searched again with the key back at 0. Three rows return, two for the
        // first import and one for the second, which shows that the filter by import does not
        // outlast the search that used it.
        l->B_LocalizaClick();
        EXPECT_EQ(l->MainTable.recordCount(), 3);
    }
    {
        // With company 0 the list may also hold imports of other companies, so the checks ask
        // whether given keys are present instead of comparing the whole list. The set folds the
        // two rows of the first import into one key.
        auto l = lista(0, 0);
        std::set<qint64> ids;
        for (const auto& [id, doc] : linhas(*l))
            ids.insert(id);
        EXPECT_TRUE(ids.count(duas) && ids.count(vazia)) << "company 0: every company the user may see";
        EXPECT_FALSE(ids.count(outra)) << "not a company the user may not see";
    }
}

TEST_F(ImportScreensTest, RowsAreColouredByStatusAndTheCurrentRowIsHighlighted)
{
    // A company of its own keeps the list down to the five imports made here, so that row numbers
    // can be matched with the order of creation.
    const qint64 empresa = seed->empresa({.codigo = 11, .parametros = false});
    struct Caso {
        const char* status;
        QColor texto;
    };
    // The order matters: the case at index n is expected in grid row n, because the imports are
    // created in this order and the list shows them so.
    const Caso casos[] = {{"P", Qt::black}, {"C", QColor(255, 0, 0)}, {"I", QColor(0, 0, 255)}, {"D", QColor(128, 0, 128)}};
    for (const Caso& c : casos)
        importacao(QString::fromLatin1(c.status), {}, empresa);
    importacao(QStringLiteral("P"), {}, empresa);  // the current row, last
    auto l = lista(0, empresa);
    ui::DbGrid& grid = *l->View_Importacao;
    ASSERT_EQ(l->MainTable.recordCount(), 5);
    // The cursor is moved to the fifth row because the highlight replaces the status colours. The
    // four rows under examination must not be the current one.
    l->MainTable.last();
    for (int linha = 0; linha < 4; ++linha) {
        SCOPED_TRACE(casos[linha].status);
        // Two columns apart from each other are sampled, to show that the colour covers the row
        // and not just the status cell.
        for (int coluna : {0, 4}) {
            const ui::CellStyle s = grid.cellStyleAt(linha, coluna);
            EXPECT_EQ(s.foreground, casos[linha].texto);
            EXPECT_EQ(s.background, grid.palette().color(QPalette::Base)) << "the background stays";
        }
    }
    // The fifth import is pending, whose text is black in the other rows. White on dark blue here
    // shows that the highlight takes precedence over the status colour.
    const ui::CellStyle atual = grid.cellStyleAt(4, 2);
    EXPECT_EQ(atual.background, QColor(10, 36, 106));
    EXPECT_EQ(atual.foreground, QColor(Qt::white));
}

TEST_F(ImportScreensTest, ANewImportTakesTheContextAndItsKeyGoesBackToTheCaller)
{
    // With key 0 the context describes an import still to be made. Novo has to take company,
    // supplier, layout and origin from it, and later write the new key back into it.
    auto l = lista(0);
    Detalhe& d = detalhe(*l);
    qint64 id = 0;
    modal.enqueue([&](QDialog& dialogo) {
        // The dialog that opens must be the very object held by the list, since the header was
        // prepared on that object beforehand.
        ASSERT_EQ(&dialogo, &d);
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Detalhe Importação de Produtos"));
        db::Query& t = l->MainTable;
        EXPECT_EQ(t.state(), db::DsState::Insert);
        // The key is already in the row while it is still being inserted, before any save. That is
        // what lets the context carry it at this point and the outer query find the stored row by
        // it.
        id = t.field(u"ID_IMPORTACAO_PRODUTO").asInteger();
        EXPECT_EQ(qint64(l->DadosImportacao.id_importacao_produto), id) << "the key handed back";
        EXPECT_EQ(t.field(u"STATUS").asString(), QStringLiteral("P"));
        EXPECT_EQ(t.field(u"CODIGO_EMPRESA").asInteger(), 1);
        EXPECT_EQ(t.field(u"CODIGO_FORNECEDOR").asInteger(), fornecedor);
        EXPECT_EQ(t.field(u"ORIGEM").asString(), QStringLiteral("R"));
        // The expected user is asked of the database, so the check holds whichever account the
        // tests run under.
        EXPECT_EQ(t.field(u"USUARIO_CRIACAO").asString(), QString::fromStdString(scalar("select current_user")));
        EXPECT_FALSE(t.field(u"DATA_CRIACAO").isNull());
        // The header.
        EXPECT_EQ(d.lblEmpresa->text(), QStringLiteral("1 - FRIGORIFICO IMPORTADOR LTDA"));
        EXPECT_EQ(d.lblFornecedor->text(), QStringLiteral("%1 - FRIGORIFICO FORNECEDOR SA").arg(fornecedor));
        EXPECT_EQ(d.lblLayout->text(), QStringLiteral("%1 - LAYOUT DAS TELAS").arg(layout));
        EXPECT_EQ(d.lblDocumento->text(), QStringLiteral("4512"));
        EXPECT_EQ(d.lblSerie->text(), QStringLiteral("3"));
        // The tool bar, from the left.
        QStringList botoes;
        // The tool bar's actions come in display order, and widgetForAction gives the widget that
        // stands for each. The cast drops whatever is not a tool button, such as a separator, so
        // the list holds the buttons from left to right.
        for (QAction* a : d.ToolBar1->actions())
            if (auto* b = qobject_cast<QToolButton*>(d.ToolBar1->widgetForAction(a)))
                botoes << b->objectName();
        EXPECT_EQ(botoes, (QStringList{"B_Novo", "B_Grava", "B_Inconsistencia", "B_Importar", "B_Sair"}));
        EXPECT_FALSE(d.B_Inconsistencia->isEnabled());
        EXPECT_TRUE(d.btnAdicionaArquivo->isEnabled());
        // The row is stored by this click. Without it the inserted row would stay unsaved, as the
        // second import does in the test of the detail's own Novo.
        d.B_Grava->click();
    });
    l->Novo1Click();
    // A zero key means that the queued step never reached the assignment. The queries below would
    // then look for an import that does not exist, so the test stops here.
    ASSERT_NE(id, 0);
    const std::string chave = std::to_string(id);
    // concat_ws leaves out null arguments together with their separator. The layout text is
    // therefore wrapped in coalesce, so that its absence shows as the word "null" in its place.
    EXPECT_EQ(scalar("select concat_ws('|', status, codigo_fornecedor, id_layout_arquivo_exp_rec, coalesce(layout, 'null'), "
                     "origem) from zorla_ven.importacao_produto where id_importacao_produto = " + chave),
              "P|" + std::to_string(fornecedor) + "|" + std::to_string(layout) + "|null|R");
    // Closing the detail of a pending import clears its creation user and date.
    EXPECT_EQ(scalar("select concat(usuario_criacao, data_criacao) from zorla_ven.importacao_produto "
                     "where id_importacao_produto = " + chave),
              "");
}

// In each of the library's languages, the list's "&Cancelar" underlines a letter of its own, and so do the detail's
// commands, its import button offering the import and its undo.
TEST_F(ImportScreensTest, NoTwoCommandsShareAMnemonicInAnyLanguage)
{
    // Two imports are needed because the import button's caption depends on the status: a pending
    // one offers the import, an imported one its undo. Each caption brings its own underlined
    // letter to compare with the other commands.
    const qint64 pendente = importacao(QStringLiteral("P"));
    const qint64 importada = importacao(QStringLiteral("I"));
    // The dispatcher is shared by the whole program, so language 1 is put back on leaving, also
    // when an assertion ends the test early. Otherwise the tests that follow would compare their
    // Portuguese texts with another language.
    const auto restore = qScopeGuard([] { DataModule_Library->siLangDispatcher_Main.setActiveLanguage(1); });
    for (int idioma = 1; idioma <= 3; ++idioma) {
        SCOPED_TRACE(idioma);
        // The language is switched before the forms are created, so list and detail are built with
        // it already active.
        DataModule_Library->siLangDispatcher_Main.setActiveLanguage(idioma);
        for (const qint64 id : {pendente, importada}) {
            SCOPED_TRACE(id == pendente ? "pending" : "imported");
            auto l = lista(id);
            l->show();
            EXPECT_EQ(test::sharedMnemonics(*l), QStringList()) << "the list";
            // The detail's check is queued before Altera1Click, which opens the dialog it looks
            // at. An empty result means that no letter is shared.
            modal.enqueue([&](QDialog& d) { EXPECT_EQ(test::sharedMnemonics(d), QStringList()) << "the detail"; });
            l->Altera1Click();
        }
    }
}

TEST_F(ImportScreensTest, ClosingStampsTheCreationByTheImportButtonsCaption)
{
    // carimba tells whether closing is expected to write a fresh creation stamp (true) or to clear
    // it (false).
    struct Caso {
        const char* status;
        bool carimba;
    };
    for (const Caso c : {Caso{"I", true}, Caso{"P", false}, Caso{"D", false}}) {
        SCOPED_TRACE(c.status);
        const qint64 id = importacao(QString::fromLatin1(c.status));
        // An old stamp is planted first so that both results are visible: after a stamping close
        // 'ANTIGO' and 2020 must be replaced, and after a clearing close they must be gone.
        // Starting from nulls, the clearing would prove nothing.
        seed->exec(QStringLiteral("update zorla_ven.importacao_produto set usuario_criacao = 'ANTIGO', "
                                  "data_criacao = '2020-01-02 03:04:05' where id_importacao_produto = $1"),
                   {id});
        altera(id, [&](Lista&, Detalhe& d) {
            // The caption is checked in the same step because it goes with the outcome: the undo
            // caption with a stamp, the import caption with a cleared one.
            EXPECT_EQ(d.B_Importar->text(), c.carimba ? Detalhe::kDesfazImportacao : Detalhe::kImportar);
            d.B_Sair->click();
        });
        const std::string chave = std::to_string(id);
        if (c.carimba) {
            // The date is compared with a one-minute window, since its exact value cannot be
            // known. The boolean comes back as the text "t".
            EXPECT_EQ(scalar("select usuario_criacao = current_user and data_criacao > localtimestamp - interval '1 minute' "
                             "from zorla_ven.importacao_produto where id_importacao_produto = " + chave),
                      "t");
        } else {
            EXPECT_EQ(scalar("select concat(usuario_criacao, data_criacao) from zorla_ven.importacao_produto "
                             "where id_importacao_produto = " + chave),
                      "");
        }
    }
}

TEST_F(ImportScreensTest, TheDetailsNovoSavesTheImportAndInsertsAnother)
{
    auto l = lista(0);
    Detalhe& d = detalhe(*l);
    qint64 primeira = 0, segunda = 0;
    // The context's key is read on both sides of the click. Novo first stores the row being
    // inserted and then inserts another, whose key takes the first one's place in the context.
    modal.enqueue([&](QDialog&) {
        primeira = qint64(l->DadosImportacao.id_importacao_produto);
        d.B_Novo->click();
        segunda = qint64(l->DadosImportacao.id_importacao_produto);
        EXPECT_EQ(l->MainTable.state(), db::DsState::Insert);
        // The box list must be open and empty, so that the second import does not show boxes of
        // the first.
        EXPECT_TRUE(d.Q_ItensImportados.active() && d.Q_ItensImportados.isEmpty());
        EXPECT_TRUE(d.btnAdicionaArquivo->isEnabled());
    });
    l->Novo1Click();
    EXPECT_NE(primeira, segunda);
    EXPECT_EQ(status(primeira), "P") << "the first import was saved";
    // The step ends without a Grava after the second insert, so that key was handed out but no row
    // was written under it.
    EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + std::to_string(segunda)), "0")
        << "the second one was left unsaved";
    // The context keeps the last key even though that import was never stored. A caller reading it
    // must be ready to find no row.
    EXPECT_EQ(qint64(l->DadosImportacao.id_importacao_produto), segunda) << "the caller gets the second key";
}

TEST_F(ImportScreensTest, OnlyPendingAndDivergentImportsAreDeleted)
{
    for (const char* s : {"I", "C", "P", "D"}) {
        SCOPED_TRACE(s);
        // Each import gets one box, so that it has a file row as well. The delete must then take
        // both the import and its file, or neither.
        const qint64 id = importacao(QString::fromLatin1(s), {{.numero = QStringLiteral("EX-%1").arg(QLatin1String(s))}});
        auto l = lista(id);
        messages.clear();
        // The question is expected for all four statuses: the delete asks first and looks at the
        // status after the Yes. Refusing before asking would leave the queued answer unused.
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja excluir registro?"));
        l->B_Exclui->click();
        // The status is a single letter, so searching for it in "PD" is a test of membership: true
        // for "P" and "D", false for "I" and "C".
        const bool apaga = QByteArray("PD").contains(s);
        const std::string chave = std::to_string(id);
        EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + chave), apaga ? "0" : "1");
        EXPECT_EQ(conta("zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + chave), apaga ? "0" : "1");
        if (apaga) {
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            EXPECT_EQ(messages.messages(),
                      QStringList{QStringLiteral("ATENÇÃO! A Exclusão poderá ser feita somente para registros "
                                                 "\"Pendentes\" e \"Divergentes\". Por favor verifique.")});
            EXPECT_EQ(l->MainTable.recordCount(), 1) << "the row is back in the list";
        }
    }
}

// An import whose boxes name two documents shows in two rows of the list: its delete takes both away, and the
// list holds no row of an import the database no longer has.
TEST_F(ImportScreensTest, DeletingAnImportOfTwoDocumentsLeavesNoRowOfIt)
{
    // In a company of its own the list holds three rows: two for the import with documents 100 and
    // 200, and one for the import that stays.
    const qint64 empresa = seed->empresa({.codigo = 31, .parametros = false});
    const qint64 id = importacao(QStringLiteral("P"), {{.numero = "DOC-1"}, {.numero = "DOC-2"}}, empresa);
    const qint64 fica = importacao(QStringLiteral("P"), {{.numero = "FICA-1"}}, empresa);
    seed->exec(QStringLiteral("update zorla_ven.importacao_produto_item i set numero_documento = case when numero_caixa = "
                              "'DOC-1' then 100 else 200 end, serie = 1 from zorla_ven.importacao_produto_arquivo a "
                              "where a.id_importacao_produto_arquivo = i.id_importacao_produto_arquivo "
                              "and a.id_importacao_produto = $1"),
               {id});
    auto l = lista(0, empresa);
    // The cursor stops on one of the import's two rows, and the delete starts from there. The
    // other row is the one that could be left behind if just the current row were taken out.
    ASSERT_TRUE(l->MainTable.locate(QStringLiteral("ID_IMPORTACAO_PRODUTO"), id));
    ASSERT_EQ(l->MainTable.recordCount(), 3);
    messages.clear();
    messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja excluir registro?"));
    l->B_Exclui->click();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + std::to_string(id)), "0");
    std::vector<qint64> linhas;
    // The dataset is walked after the delete without a new search by the test, so what is checked
    // is the list as the delete itself left it.
    for (l->MainTable.first(); !l->MainTable.eof(); l->MainTable.next())
        linhas.push_back(l->MainTable.field(u"ID_IMPORTACAO_PRODUTO").asInteger());
    EXPECT_EQ(linhas, std::vector<qint64>{fica});
}

// Another user's work on the import since the list was read: a generation or a cancel (also one that ends
// while the delete waits for it), a removal, or a hold past the lock wait. The delete takes the import's row
// first and leaves the import as the database holds it; the list is read again.
TEST_F(ImportScreensTest, AnImportAnotherUserChangedOrHoldsIsNotDeleted)
{
    ScopedEnv env;
    const QString soPendentes = QStringLiteral("ATENÇÃO! A Exclusão poderá ser feita somente para registros "
                                               "\"Pendentes\" e \"Divergentes\". Por favor verifique.");
    struct Caso {
        const char* nome;
        OutroUsuario outro;
        const char* statusFinal;  // nullptr: the import is gone
        // tipo and concorrencia go together: a changed or removed import gives the status warning,
        // while a hold that outlasts the wait gives the concurrency error.
        ui::MsgKind tipo;
        bool concorrencia;
    };
    // The first three changes are committed before the delete starts, so it finds them when it
    // takes the row. "presa" keeps the row until the delete has given up. "gerada na espera" lets
    // the delete wait and then find the status changed to 'I' under it.
    const Caso casos[] = {
        {"gerada", {.sql = "update zorla_ven.importacao_produto set status = 'I' where id_importacao_produto = "}, "I",
         ui::MsgKind::Warning, false},
        {"cancelada", {.sql = "update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = "}, "C",
         ui::MsgKind::Warning, false},
        {"removida", {.sql = "delete from zorla_ven.importacao_produto where id_importacao_produto = "}, nullptr,
         ui::MsgKind::Warning, false},
        {"presa", {.segura = true}, "P", ui::MsgKind::Error, true},
        {"gerada na espera", {.segura = true, .geraNaEspera = true}, "I", ui::MsgKind::Warning, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The limit decides how the wait ends. At 300 ms the delete gives up while the row is
        // still held; at 20000 ms it outlasts the half second after which the thread commits, so
        // it gets the row and sees the new status.
        env.set("ZORLA_LOCK_TIMEOUT_MS", c.outro.geraNaEspera ? QStringLiteral("20000") : QStringLiteral("300"));
        const qint64 id = importacao(QStringLiteral("P"), {{.numero = QStringLiteral("EXC-%1").arg(QLatin1String(c.nome))}});
        const std::string chave = std::to_string(id);
        auto l = lista(id);
        ASSERT_EQ(l->MainTable.recordCount(), 1);
        const test::PgConnPtr outro = testDb->connect();
        // The other user acts after the list was read and before the click, so the list still
        // shows 'P' in each case while the database may say otherwise.
        std::thread gera = age(c.outro, outro.get(), chave);
        messages.clear();
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja excluir registro?"));
        l->B_Exclui->click();
        // Joins the thread or frees the row before the first ASSERT below, which could otherwise
        // leave the test with the thread still running.
        termina(c.outro, gera, outro.get());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.log().constLast().kind, c.tipo);
        // A removed import gives the same text as a generated one, the rule about pending and
        // divergent imports. Only the hold has a message of its own.
        EXPECT_EQ(messages.messages().constFirst(), c.concorrencia ? MensagemConcorrencia : soPendentes);
        EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + chave), c.statusFinal ? "1" : "0");
        if (c.statusFinal) {
            EXPECT_EQ(status(id), c.statusFinal);
            EXPECT_EQ(conta("zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                            "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + chave),
                      "1") << "its boxes stay";
            // The expected status is the database's, not the 'P' the list had read: the refused
            // delete reads the list again by itself.
            ASSERT_EQ(l->MainTable.recordCount(), 1) << "the row is in the list";
            EXPECT_EQ(l->MainTable.field(u"STATUS").asString(), QString::fromLatin1(c.statusFinal))
                << "as the database holds it";
        } else {
            EXPECT_EQ(l->MainTable.recordCount(), 0) << "the list no longer shows it";
        }
    }
}

// The list shows an import generated; another user has since undone it. A delete or a cancel is refused for the
// status the list shows, and the list is read again: it shows the import pending, and the next try goes through.
TEST_F(ImportScreensTest, AnOperationRefusedForTheStatusTheListShowedReadsTheListAgain)
{
    const QString recusas[] = {QStringLiteral("ATENÇÃO! A Exclusão poderá ser feita somente para registros \"Pendentes\" e "
                                              "\"Divergentes\". Por favor verifique."),
                               QStringLiteral("ATENÇÃO! O Cancelamento poderá ser feita somente para registros "
                                              "\"Pendentes\" e \"Divergentes\". Por favor verifique.")};
    // Both operations share the sequence: a refusal for the stale status, a new reading, then a
    // success on the same form.
    for (const bool exclui : {true, false}) {
        SCOPED_TRACE(exclui ? "delete" : "cancel");
        const qint64 id = importacao(QStringLiteral("I"), {{.numero = "DESF-1"}});
        const std::string chave = std::to_string(id);
        auto l = lista(id);
        // The status is changed behind the list, which goes on showing 'I'. The first attempt is
        // refused on that shown status even though the database would already allow it.
        seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'P' where id_importacao_produto = $1"), {id});
        // This second attempt expects a question from both operations, because the list then shows
        // 'P'.
        const auto opera = [&] {
            if (exclui) {
                messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja excluir registro?"));
                l->B_Exclui->click();
            } else {
                messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja cancelar o registro selecionado?"));
                l->B_FiltroClick();
            }
        };
        messages.clear();
        // On the first attempt only the delete asks. The cancel looks at the shown status before
        // asking and refuses an import shown as generated without any question.
        if (exclui)
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja excluir registro?"));
        exclui ? l->B_Exclui->click() : l->B_FiltroClick();
        EXPECT_EQ(messages.messages(), QStringList{recusas[exclui ? 0 : 1]});
        EXPECT_EQ(status(id), "P") << "nothing written";
        ASSERT_EQ(l->MainTable.recordCount(), 1);
        EXPECT_EQ(l->MainTable.field(u"STATUS").asString(), QStringLiteral("P")) << "the list as the database holds it";
        messages.clear();
        opera();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'|').toStdString();
        // The two successes differ in what they leave: a delete removes the row, a cancel keeps it
        // with status 'C'.
        if (exclui)
            EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + chave), "0");
        else
            EXPECT_EQ(status(id), "C");
    }
}

// A delete refused because another user held the import past the lock wait: once that user lets go, the
// next delete of the same row takes the import away.
TEST_F(ImportScreensTest, ADeleteRefusedForAHoldGoesThroughOnceTheHoldEnds)
{
    ScopedEnv env;
    env.set("ZORLA_LOCK_TIMEOUT_MS", QStringLiteral("300"));
    const qint64 id = importacao(QStringLiteral("P"), {{.numero = "PRESA-1"}});
    const std::string chave = std::to_string(id);
    auto l = lista(id);
    const test::PgConnPtr outro = testDb->connect();
    // The hold is opened on this same thread and released only after the click has returned. The
    // delete cannot get the row and must give up by its own 300 ms limit, or the test would never
    // go on.
    test::execOrThrow(outro.get(), "begin");
    test::execOrThrow(outro.get(), "select 1 from zorla_ven.importacao_produto where id_importacao_produto = " + chave
                                       + " for update");
    messages.clear();
    messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja excluir registro?"));
    l->B_Exclui->click();
    test::execOrThrow(outro.get(), "rollback");
    EXPECT_EQ(messages.messages(), QStringList{MensagemConcorrencia});
    // The row must still be the current one in the list, as the second click acts on it without
    // locating it again.
    ASSERT_EQ(l->MainTable.recordCount(), 1);
    messages.clear();
    messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja excluir registro?"));
    l->B_Exclui->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'|').toStdString();
    EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + chave), "0");
    EXPECT_EQ(l->MainTable.recordCount(), 0);
}

// A delete or a cancel refused, for the status the list shows or for another user's generation since the list
// was read, reads the list again and keeps the import the user chose as the current row: a second click goes
// to that import again (and is refused again), never to the list's first row.
TEST_F(ImportScreensTest, ARefusedDeleteOrCancelKeepsTheChosenImportCurrent)
{
    for (const bool exclui : {true, false})
        for (const bool outroGera : {false, true}) {
            // The two flags give four combinations: delete or cancel, refused either for the
            // status already shown or for a generation committed after the list was read.
            SCOPED_TRACE(std::string(exclui ? "exclusão" : "cancelamento") + (outroGera ? ", gerada por outro" : ", importada"));
            // The chosen import is created between two others, so that staying on it cannot be
            // mistaken for a cursor that went back to the first row or on to the last.
            const qint64 primeira = importacao(QStringLiteral("P"));
            const qint64 escolhida = importacao(outroGera ? QStringLiteral("P") : QStringLiteral("I"));
            const qint64 ultima = importacao(QStringLiteral("P"));
            // Limits the counts to these three imports. The earlier rounds of the loop leave
            // theirs in the same company, and the list shows those too.
            const std::string todas = "zorla_ven.importacao_produto where id_importacao_produto in (" + std::to_string(primeira)
                                      + "," + std::to_string(escolhida) + "," + std::to_string(ultima) + ")";
            auto l = lista();
            ASSERT_TRUE(l->MainTable.locate(QStringLiteral("ID_IMPORTACAO_PRODUTO"), QVariant(double(escolhida))));
            // The generation comes after the list was read, so the list still shows 'P'. Without
            // it the import was created as 'I' and the list already shows that.
            if (outroGera)
                seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'I' where id_importacao_produto = $1"),
                           {escolhida});
            // With another user's generation the two clicks are refused by different routes: the
            // first on the database's status, as the list still says 'P', the second on the list's
            // own status, which the new reading has set to 'I'.
            for (int clique = 0; clique < 2; ++clique) {
                SCOPED_TRACE(clique);
                messages.clear();
                // The question comes only where the list shows the import pending.
                if (exclui) {
                    messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja excluir registro?"));
                    l->B_Exclui->click();
                } else {
                    // Take the cancel after another user's generation: the first click finds 'P'
                    // in the list and asks, the second finds 'I' and refuses at once. An answer is
                    // prepared only when the question will come.
                    if (l->MainTable.field(u"STATUS").asString() == QLatin1String("P"))
                        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja cancelar o registro selecionado?"));
                    l->B_FiltroClick();
                }
                ASSERT_EQ(messages.messages().size(), 1);
                EXPECT_EQ(qint64(l->MainTable.field(u"ID_IMPORTACAO_PRODUTO").asFloat()), escolhida) << "still the current row";
                EXPECT_EQ(l->MainTable.field(u"STATUS").asString(), QStringLiteral("I")) << "as the database holds it";
                // The two neighbours were created pending and the chosen one is 'I', so two of the
                // three are still 'P'. A click that had fallen on a neighbour would lower this
                // count or the next.
                EXPECT_EQ(conta(todas + " and status = 'P'"), "2") << "the other imports untouched";
                EXPECT_EQ(conta(todas), "3");
            }
        }
}

// ---- The detail's controls ----

TEST_F(ImportScreensTest, TheControlsFollowTheImportsStatus)
{
    // A snapshot of what the status governs: whether the path can be typed, whether save, import
    // and file buttons are enabled, the import button's caption and hint, and whether the path box
    // has the window's colour.
    struct Estado {
        bool caminho, grava, importar, arquivos;
        QString legenda, dica;
        bool corDeJanela;
    };
    // Pending and divergent share this state, with everything enabled. In the next two a cancelled
    // import has all of it disabled, and an imported one keeps just the import button, which then
    // offers the undo.
    const Estado importar{true, true, true, true, Detalhe::kImportar,
                          QStringLiteral("Importar produtos para a Ordem de Recebimento"), true};
    const Estado cancelado{false, false, false, false, Detalhe::kImportar,
                           QStringLiteral("Importar produtos para a Ordem de Recebimento"), false};
    const Estado importado{false, false, true, false, Detalhe::kDesfazImportacao,
                           QStringLiteral("Desfazer Importação produtos da Ordem de Recebimento"), false};
    auto l = lista(0);
    Detalhe& d = detalhe(*l);
    const auto estado = [&d] {
        // Save is read from the button and the menu item together, and the file buttons as a pair:
        // one disabled member is enough to make the value false.
        return Estado{!d.edtCaminhoArquivo->isReadOnly(), d.B_Grava->isEnabled() && d.Grava1->isEnabled(),
                      d.B_Importar->isEnabled(), d.btnAdicionaArquivo->isEnabled() && d.btnRemoveArquivo->isEnabled(),
                      d.B_Importar->text(), d.B_Importar->toolTip(),
                      d.edtCaminhoArquivo->palette().color(QPalette::Base) == d.palette().color(QPalette::Active, QPalette::Base)};
    };
    // Estado has no comparison operator, so its seven fields are compared one by one. A field
    // added to the struct has to be added here too.
    const auto igual = [](const Estado& a, const Estado& b) {
        return a.caminho == b.caminho && a.grava == b.grava && a.importar == b.importar && a.arquivos == b.arquivos
            && a.legenda == b.legenda && a.dica == b.dica && a.corDeJanela == b.corDeJanela;
    };
    struct Caso {
        const char* status;
        const Estado* esperado;  // nullptr: as before
    };
    // Each status after each other, so that "unchanged" shows against both kinds of state.
    for (const char* antes : {"C", "P", "I"}) {
        // An unknown or empty status must leave the controls as they were. For instance "I"
        // followed by "X" keeps the undo caption, while "C" followed by "X" keeps the import
        // button disabled; a fixed fallback state would fail one of the two.
        for (const Caso c : {Caso{"C", &cancelado}, Caso{"D", &importar}, Caso{"P", &importar}, Caso{"I", &importado},
                             Caso{"", nullptr}, Caso{"X", nullptr}}) {
            SCOPED_TRACE(std::string(antes) + " then '" + c.status + "'");
            d.habilitaControles(QString::fromLatin1(antes));
            // Taken after the first status is applied and before the second, as the expected
            // result where no new state is given.
            const Estado anterior = estado();
            // The box is filled before the second call so that its clearing can be seen, also for
            // the statuses that change nothing else.
            d.edtCaminhoArquivo->setText(QStringLiteral("/tmp/qualquer.txt"));
            d.habilitaControles(QString::fromLatin1(c.status));
            EXPECT_TRUE(igual(estado(), c.esperado ? *c.esperado : anterior));
            EXPECT_TRUE(d.edtCaminhoArquivo->text().isEmpty()) << "the path box is cleared first";
        }
    }
}

// ---- Adding a file ----

TEST_F(ImportScreensTest, ALayoutThatIsNoLongerTheSuppliersIsRefused)
{
    const QString aviso = QStringLiteral(
        "Para importar um arquivo com layout diferente do que ja foi importado nesta Ordem de Recebimento, é "
        "necessário fazer a exclusão de todos os itens importados e realizar o processo novamente, utilizando sempre "
        "arquivos de mesmo layout!.\rPor favor verifique.");
    const qint64 outro = seed->layout({.descricao = "LAYOUT NOVO DO FORNECEDOR"});
    for (const bool comCaixas : {false, true}) {
        SCOPED_TRACE(comCaixas ? "with boxes" : "without boxes");
        // The import is created while the supplier still has the first layout and keeps that key.
        // The update that follows gives the supplier another, so the two differ when the detail
        // opens.
        const qint64 id = comCaixas ? importacao(QStringLiteral("P"), {{.numero = "LAY-1"}}) : importacao(QStringLiteral("P"));
        seed->exec(QStringLiteral("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = $1 where codigo_fornecedor = $2"),
                   {outro, fornecedor});
        messages.clear();
        bool aberta = true;
        int lidos = 0;
        altera(id, [&](Lista&, Detalhe& d) {
            // The reader is replaced by a counter. The refusal has to come before any reading, so
            // the count must stay at 0.
            d.LeitoresArquivo.registraLeitor(TipoLayout::Virgula, [&](const QString&, int) { ++lidos; });
            d.edtCaminhoArquivo->setText(arquivo(QStringLiteral("LAYOUT.TXT")));
            d.btnAdicionaArquivo->click();
            // Visibility is taken inside the step, right after the click. Without boxes the detail
            // has closed itself by then; with boxes it stays open, so that they can be removed
            // first.
            aberta = d.isVisible();
        });
        EXPECT_EQ(messages.messages(), QStringList{aviso});
        EXPECT_EQ(messages.log().constFirst().kind, ui::MsgKind::Warning);
        EXPECT_EQ(lidos, 0);
        EXPECT_EQ(aberta, comCaixas) << "the detail closes only when the import has no boxes";
        // The supplier gets its first layout back, so that the next round again starts with import
        // and supplier in agreement.
        seed->exec(QStringLiteral("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = $1 where codigo_fornecedor = $2"),
                   {layout, fornecedor});
    }
}

TEST_F(ImportScreensTest, AddingAFileSavesTheRowHandsTheFileToItsReaderAndEditsAgain)
{
    const qint64 id = importacao(QStringLiteral("P"));
    const QString caminho = arquivo(QStringLiteral("CAIXAS.TXT"));
    const std::string chave = std::to_string(id);
    // What the reader sees at the moment it is called. The values are checked after the click,
    // since by then the screen has moved on: the row is in edit again and the path box is empty.
    struct Leitura {
        QString caminho;
        int layout = 0;
        db::DsState estado = db::DsState::Inactive;
        bool listaVazia = false;
    };
    std::vector<Leitura> leituras;
    altera(id, [&](Lista& l, Detalhe& d) {
        // Takes the place of the reader for the comma layout. It receives the path and the
        // layout's key, notes the state of the screen and stores one file with one box, as a real
        // reading would.
        d.LeitoresArquivo.registraLeitor(TipoLayout::Virgula, [&](const QString& c, int lay) {
            leituras.push_back({c, lay, l.MainTable.state(), d.Q_Inconsistencia.isEmpty()});
            // What a reader stores shows in the grid afterwards.
            seed->exec(QStringLiteral("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, "
                                      "id_importacao_produto, nome_arquivo) values (nextval('zorla_ven.sq_importacao_produto_arquivo'), $1, 'CAIXAS.TXT')"),
                       {id});
            // currval gives the key that nextval produced for the file just above. PostgreSQL
            // keeps it per session, so both inserts must go through the same connection, in this
            // order.
            seed->exec(QStringLiteral("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, "
                                      "id_importacao_produto_arquivo, numero_caixa, quantidade, peso_bruto, peso_liquido) "
                                      "values (nextval('zorla_ven.sq_importacao_produto_item'), "
                                      "currval('zorla_ven.sq_importacao_produto_arquivo'), 'ADD-1', 2, 1234.5, 1200.25)"));
        });
        // A change typed into the row is saved before the reading.
        l.MainTable.field(u"USUARIO_PROCESSAMENTO").setAsString(QStringLiteral("GRAVADO ANTES"));
        // Puts a line in the inconsistency list, so that finding it empty inside the reader shows
        // it was cleared for the new file and had not been empty from the start.
        d.GravaInconsistencia(0, 1, QStringLiteral("ANTERIOR.TXT"), QStringLiteral("1 a 2"), QStringLiteral("x"), QStringLiteral("y"));

        // Typed path, answer No: nothing is read.
        d.edtCaminhoArquivo->setText(QStringLiteral("  ") + caminho + QStringLiteral(" "));
        messages.expectQuestion(ui::Button::No, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        EXPECT_TRUE(leituras.empty());
        // Even with the answer No, the row was saved and put back in edit: the save comes before
        // the question, as the stored user name shows.
        EXPECT_EQ(l.MainTable.state(), db::DsState::Edit) << "back in edit";
        EXPECT_EQ(scalar("select usuario_processamento from zorla_ven.importacao_produto where id_importacao_produto = " + chave),
                  "GRAVADO ANTES");

        // Typed path, answer Yes.
        d.edtCaminhoArquivo->setText(caminho);
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        ASSERT_EQ(leituras.size(), 1u);
        EXPECT_EQ(leituras[0].caminho, caminho);
        EXPECT_EQ(leituras[0].layout, layout);
        EXPECT_EQ(leituras[0].estado, db::DsState::Browse) << "the row was saved before the reading";
        EXPECT_TRUE(leituras[0].listaVazia) << "the list is emptied before each reading";
        EXPECT_EQ(l.MainTable.state(), db::DsState::Edit);
        EXPECT_TRUE(d.edtCaminhoArquivo->text().isEmpty());
        ASSERT_EQ(d.Q_ItensImportados.recordCount(), 1) << "the boxes are read again";
        // The footer sums the gross weight of the one box, 1234.5, and shows it as "1.234,500": a
        // dot for thousands, a comma for decimals and three places.
        EXPECT_EQ(d.View_ItensImportados->footerText(d.View_ItensImportados->columnOfField(QStringLiteral("PESO_BRUTO"))),
                  QStringLiteral("1.234,500"));
        EXPECT_EQ(d.Q_ItensImportados.field(u"PESO_LIQUIDO").displayFormat, QStringLiteral("#,##0.000"));

        // No path: the open-file dialog.
        modal.enqueue([&](QDialog& dialogo) {
            auto& f = dynamic_cast<QFileDialog&>(dialogo);
            EXPECT_EQ(f.nameFilters(), QStringList{QStringLiteral("*.*")});
            // The tests can only drive Qt's own dialog. A native one would not be a widget whose
            // file could be selected from here.
            EXPECT_TRUE(f.testOption(QFileDialog::DontUseNativeDialog));
            f.selectFile(caminho);
            // QFileDialog overrides accept as a protected member, while in QDialog it is public.
            // The cast reaches the same virtual function through the base class.
            static_cast<QDialog&>(f).accept();
        });
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        ASSERT_EQ(leituras.size(), 2u);
        EXPECT_EQ(leituras[1].caminho, caminho);
        // The replaced reader stores one more file and box at each call, so the second reading
        // brings the list to two.
        EXPECT_EQ(d.Q_ItensImportados.recordCount(), 2);
        EXPECT_EQ(l.MainTable.state(), db::DsState::Edit);
    });
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

// A refusal of the add step, before the reading as inside it, shows its one box and leaves no phase on the status
// line: what the last reading showed (concluded, the bar full) goes with the box, so that the clerk does not read
// "concluded" beside a file that was refused. A failure of the server reads in Portuguese, one line break.
TEST_F(ImportScreensTest, AFailureToAddAFileIsShownAndClearsThePathAndTheStatus)
{
    const qint64 id = importacao(QStringLiteral("P"));
    const QString caminho = arquivo(QStringLiteral("RECUSADO.TXT"));
    const QString pasta = folder.filePath(QStringLiteral("PASTA.TXT"));
    // A folder with a .TXT name, so that the name alone does not tell it from a file.
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString fifo = folder.filePath(QStringLiteral("FIFO.TXT"));
    // Opening a FIFO for reading blocks until someone writes to it. The add step has to recognise
    // it without opening it that way, or this case would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Caso {
        const char* nome;
        QString caminho;
        bool pergunta;
        QString erro;
        const char* lento = nullptr;  // a statement of the add step the server takes too long over
        bool outroLayout = false;     // the supplier given another layout meanwhile: its warning, not an error
        bool semLeitor = false;       // the comma layout's reader taken out (last: it stays out)
    };
    // The first cases fail before the question and the last one after it, which is what pergunta
    // records. The case without a reader stays last because the reader is never put back.
    const Caso casos[] = {
        {"missing file", folder.filePath(QStringLiteral("NAO_EXISTE.TXT")), false,
         QStringLiteral("Arquivo informado não localizado. Por favor verifique.")},
        {"a folder", pasta, false,
         QStringLiteral("O caminho \"%1\" não é um arquivo, e sim uma pasta: não pode ser importado. Por favor verifique.")
             .arg(pasta)},
        {"a FIFO", fifo, false,
         QStringLiteral("O caminho \"%1\" não é um arquivo, e sim um pipe nomeado (FIFO): não pode ser importado. Por "
                        "favor verifique.")
             .arg(fifo)},
        {"the row's save past the server's statement timeout", caminho, false, kTempoEsgotado,
         "before update on zorla_ven.importacao_produto"},
        {"the supplier given another layout", caminho, false,
         QStringLiteral("Para importar um arquivo com layout diferente do que ja foi importado nesta Ordem de Recebimento, "
                        "é necessário fazer a exclusão de todos os itens importados e realizar o processo novamente, "
                        "utilizando sempre arquivos de mesmo layout!.\rPor favor verifique."),
         nullptr, true},
        {"no reader for the layout", caminho, true,
         QStringLiteral("ATENÇÃO! O formato do layout informado não possui leitura de arquivo. Por favor verifique."),
         nullptr, false, true},
    };
    // The layout's second field, so that a good file's line holds its delimiter.
    seed->exec(QStringLiteral("insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, "
                              "id_layout_arquivo_exp_rec, campo, formato, ordem) "
                              "values (nextval('zorla_ven.sq_layout_exp_rec_campos'), $1, 'SEXO', 'X', 2)"),
               {layout});
    // Counts the good files and also numbers them. At the end it is the number of files the import
    // must hold, since each refusal stores none.
    int lidas = 0;
    altera(id, [&](Lista& l, Detalhe& d) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // A file read first: the status line shows it concluded.
            messages.clear();
            ++lidas;
            // Each good file has its own name and box number, BOA1, BOA2 and so on, so a round
            // never collides with what an earlier one stored.
            d.edtCaminhoArquivo->setText(
                arquivo(QStringLiteral("BOA%1.TXT").arg(lidas), QStringLiteral("BOA%1,M\r\n").arg(lidas).toLatin1()));
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            d.btnAdicionaArquivo->click();
            ASSERT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
            // These two ASSERTs are the precondition of the round: unless the line says
            // "concluded" and the bar is full, the clearing checked further down would show
            // nothing.
            ASSERT_EQ(d.lblStatusImportacao->text(), QStringLiteral("Importação do Arquivo Concluída!"));
            ASSERT_EQ(d.ProgressBar->value(), d.ProgressBar->maximum());

            // An empty function under the same layout type takes the reader out, so the add step
            // finds none and refuses after the question.
            if (c.semLeitor)
                d.LeitoresArquivo.registraLeitor(TipoLayout::Virgula, {});
            d.edtCaminhoArquivo->setText(c.caminho);
            if (c.pergunta)
                messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            const auto layoutDoFornecedor = [&](qint64 outro) {
                seed->exec(QStringLiteral("update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = $1 "
                                          "where codigo_fornecedor = $2"),
                           {outro, fornecedor});
            };
            // The supplier's layout is changed with the detail already open, and for this one
            // click. It is put back before the ASSERT below, which could leave the step early and
            // skip it.
            if (c.outroLayout)
                layoutDoFornecedor(1);
            if (c.lento)
                comTempoEsgotado(c.lento, [&] { d.btnAdicionaArquivo->click(); });
            else
                ui::LibraryApp::instance().guard([&] { d.btnAdicionaArquivoClick(); });
            if (c.outroLayout)
                layoutDoFornecedor(layout);
            ASSERT_EQ(messages.messages().size(), 1);
            // The layout mismatch is a warning with its own text alone. The others are errors and
            // carry the prefix "Falha ao importar o arquivo." with a carriage return.
            EXPECT_EQ(messages.log().constLast().kind, c.outroLayout ? ui::MsgKind::Warning : ui::MsgKind::Error);
            EXPECT_EQ(messages.messages().constFirst(),
                      (c.outroLayout ? QString() : QStringLiteral("Falha ao importar o arquivo.\r")) + c.erro);
            if (!c.outroLayout)
                EXPECT_TRUE(d.edtCaminhoArquivo->text().isEmpty());
            EXPECT_EQ(d.lblStatusImportacao->text(), QString()) << "refused: no phase goes on, none concluded";
            EXPECT_EQ(d.ProgressBar->value(), 0);
            // After a refusal the row is in edit and the add button enabled, so the next round can
            // start on the same open detail.
            EXPECT_EQ(l.MainTable.state(), db::DsState::Edit);
            EXPECT_TRUE(d.btnAdicionaArquivo->isEnabled());
        }
    });
    EXPECT_EQ(conta("zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id)),
              std::to_string(lidas));
}

// A failure of the server while an action of the import's screens stores its work reads in Portuguese by its
// class, the server's text as its detail, one line break (a carriage return) throughout, after the action's own
// words: removing a file, generating the expected boxes, undoing them and cancelling the import.
TEST_F(ImportScreensTest, AServerFailureOfEachActionOfTheImportReadsInPortugueseByItsClass)
{
    struct Caso {
        const char* nome;
        const char* lento;  // the statement the server takes too long over
        QString prefixo;    // the action's own words before the failure's text
        bool gera = false;  // the expected boxes generated first
    };
    // Each case slows down the table its action writes to, so the time limit falls in the middle
    // of the work. The prefixes are the words the action puts before the failure; generating and
    // cancelling have none.
    const Caso casos[] = {
        {"remove a file", "before delete on zorla_ven.importacao_produto_item",
         QStringLiteral("Falha ao remover o arquivo selecionado. ")},
        {"generate", "before insert on zorla_ven.consistencia_item_recepcao", QString()},
        {"undo", "before delete on zorla_ven.consistencia_item_recepcao",
         QStringLiteral("Falha ao desfazer importação dos produtos. Erro: "), true},
        {"cancel", "before update on zorla_ven.importacao_produto", QString()},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The import is created through seed directly, because the shared helper gives no file
        // name and the removal has to find "LENTO.TXT" by it.
        const qint64 id = seed->importacao({.fornecedor = fornecedor, .layout = layout, .status = QStringLiteral("P"),
                                            .nomeArquivo = QStringLiteral("LENTO.TXT"),
                                            .caixas = {{.numero = QStringLiteral("LENTO-%1").arg(++n)}}});
        // An undo needs something to undo, so the boxes are generated first, in a detail of their
        // own and without the slow trigger.
        if (c.gera)
            altera(id, [&](Lista&, Detalhe& d) { d.B_ImportarClick(); });
        ASSERT_EQ(status(id), c.gera ? "I" : "P");
        const std::string antes = status(id);
        messages.clear();
        if (std::string(c.nome) == "cancel") {
            // The cancel is a command of the list, while the other three belong to the detail.
            // This branch therefore works on the list without opening the dialog.
            auto l = lista(id);
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja cancelar o registro selecionado?"));
            comTempoEsgotado(c.lento, [&] { l->B_FiltroClick(); });
        } else {
            altera(id, [&](Lista&, Detalhe& d) {
                if (std::string(c.nome) == "remove a file") {
                    // The removal opens a search dialog on top of the detail, so a second step is
                    // queued from within the first. It chooses the file by name and confirms.
                    modal.enqueue([&](QDialog& dialogo) {
                        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(dialogo);
                        ASSERT_TRUE(p.Query.locate(QStringLiteral("Arquivo"), QStringLiteral("LENTO.TXT")));
                        p.B_OK->click();
                    });
                    messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja remover o arquivo selecionado?"));
                    // The click runs the dialog, the question and the delete in one call, so the
                    // whole of it stays inside the time limit's span.
                    comTempoEsgotado(c.lento, [&] { d.btnRemoveArquivo->click(); });
                } else {
                    comTempoEsgotado(c.lento, [&] { d.B_ImportarClick(); });
                }
            });
        }
        ASSERT_EQ(messages.messages().size(), 1) << messages.messages().join(u'\n').toStdString();
        EXPECT_EQ(messages.messages().constFirst(), c.prefixo + kTempoEsgotado);
        EXPECT_EQ(messages.log().constLast().kind, ui::MsgKind::Error);
        EXPECT_EQ(conta("zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a using "
                        "(id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id)),
                  "1") << "nothing of the action stays";
        // The status must be what it was before the action. Generating may also leave the import
        // divergent, so 'D' is accepted in that case.
        EXPECT_TRUE(status(id) == antes || (std::string(c.nome) == "generate" && status(id) == "D")) << status(id);
    }
}

// The detail shows the import pending; another user then generates or cancels it. A file refused by its reading
// marks the import divergent only where the database still holds it pending or divergent: the other user's
// status stays, and the screen shows it.
TEST_F(ImportScreensTest, AFileRefusedAfterAnotherUsersGenerationOrCancelLeavesTheirStatus)
{
    for (const char* outro : {"I", "C"}) {
        SCOPED_TRACE(outro);
        const qint64 id = importacao(QStringLiteral("P"));
        const QString caminho = arquivo(QStringLiteral("SEM_VIRGULA.TXT"));  // no delimiter: a structure stop
        altera(id, [&](Lista& l, Detalhe& d) {
            messages.clear();
            // Committed with the detail already open, so the screen goes on showing the import
            // pending until the refused file makes it look at the database again.
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = $2 where id_importacao_produto = $1"),
                       {id, QString::fromLatin1(outro)});
            d.edtCaminhoArquivo->setText(caminho);
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            d.btnAdicionaArquivo->click();
            EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Layout fora do Padrão. Náo encontrado Delimitador \",\"")});
            EXPECT_EQ(status(id), outro);
            // Two different checks: the line above asks the database, this one the row on screen,
            // which the refusal must have refreshed.
            EXPECT_EQ(l.MainTable.field(u"STATUS").asString(), QString::fromLatin1(outro)) << "the screen shows it";
            EXPECT_FALSE(d.btnAdicionaArquivo->isEnabled());
        });
        EXPECT_EQ(status(id), outro) << "closing the detail writes nothing over it";
    }
    // Still pending: the refused file marks it divergent, as always.
    const qint64 id = importacao(QStringLiteral("P"));
    const QString caminho = arquivo(QStringLiteral("SEM_VIRGULA.TXT"));
    altera(id, [&](Lista&, Detalhe& d) {
        d.edtCaminhoArquivo->setText(caminho);
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        EXPECT_EQ(status(id), "D");
    });
}

// Another user holds the import's row (a generation under way) while a file is refused: the reading's own box is
// the only one, and the mark waits for the row no longer than the lock wait, then leaves the import as it is.
TEST_F(ImportScreensTest, AFileRefusedWhileAnotherUserHoldsTheImportShowsOnlyItsOwnBox)
{
    ScopedEnv env;
    // The short limit keeps the attempt to mark the import brief. The row is held by this same
    // thread, which cannot release it before the click returns.
    env.set("ZORLA_LOCK_TIMEOUT_MS", QStringLiteral("300"));
    const qint64 id = importacao(QStringLiteral("P"));
    const QString caminho = arquivo(QStringLiteral("SEM_VIRGULA.TXT"));
    altera(id, [&](Lista& l, Detalhe& d) {
        messages.clear();
        l.MainTable.cancel();  // nothing to save first: the add goes straight to the reading
        const test::PgConnPtr outro = testDb->connect();
        test::execOrThrow(outro.get(), "begin");
        test::execOrThrow(outro.get(), "select 1 from zorla_ven.importacao_produto where id_importacao_produto = "
                                           + std::to_string(id) + " for update");
        d.edtCaminhoArquivo->setText(caminho);
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        // The hold ends before the checks, so that closing the detail afterwards finds the row
        // free.
        test::execOrThrow(outro.get(), "rollback");
        EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Layout fora do Padrão. Náo encontrado Delimitador \",\"")});
        // The refused file would normally make the import divergent. Here the mark could not get
        // the row, so both the database and the screen still say 'P'.
        EXPECT_EQ(status(id), "P");
        EXPECT_EQ(l.MainTable.field(u"STATUS").asString(), QStringLiteral("P"));
    });
}

// The detail shows the import pending; another user then removes it. Adding a file is refused before the file
// is read, saying why, and leaves nothing written back: no import made again and no box.
TEST_F(ImportScreensTest, AFileRefusedAfterAnotherUserRemovedTheImportWritesNothingBack)
{
    const qint64 id = importacao(QStringLiteral("P"));
    const QString semVirgula = arquivo(QStringLiteral("SEM_VIRGULA.TXT"));
    const std::string chave = std::to_string(id);
    altera(id, [&](Lista&, Detalhe& d) {
        messages.clear();
        // The import goes after the detail has loaded it, so the screen still holds a row that no
        // longer exists in the database.
        seed->exec(QStringLiteral("delete from zorla_ven.importacao_produto where id_importacao_produto = $1"), {id});
        d.edtCaminhoArquivo->setText(semVirgula);
        // The question still comes: the removal is noticed only after the Yes, when the reading is
        // about to begin.
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        EXPECT_EQ(messages.messages(),
                  QStringList{QStringLiteral("Falha ao importar o arquivo.\rA Importação %1 foi excluída por outro usuário. "
                                             "Operação cancelada.").arg(id)});
        // Counted once inside the step and once after the detail has closed, because the closing
        // writes to the import as well and must not bring it back.
        EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + chave), "0");
        EXPECT_TRUE(d.edtCaminhoArquivo->text().isEmpty());
    });
    EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + chave), "0")
        << "closing the detail makes no import again";
}

// The detail shows the import pending; another user then generates or cancels it. A file the reading refuses
// for that change stores nothing, and the screen shows the import as the database holds it: its status, the
// controls of that status, and the next save writes nothing over it.
TEST_F(ImportScreensTest, AFileShutOutByAnotherUsersGenerationOrCancelShowsTheirStatus)
{
    // Both members are replaced, layout first, so that the imports created below use them. Format
    // 'P' takes semicolons, as in the file "7700000001;A100".
    layout = seed->layout({.formato = u'P', .campos = {{"NUMERO_CAIXA", "XXXXXXXXXX"}, {"CODIGO_PRODUTO", "XXXX"}}});
    fornecedor = seed->fornecedor({.layout = layout});
    // The product's supplier code matches the second field of the file. The file is valid in
    // itself, so the refusal can come only from the other user's change.
    seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("A100")});
    struct Caso {
        const char* status;
        const char* legenda;
        bool importar;
        QString legendaBotao;
    };
    // An import generated by the other user leaves the import button enabled to offer its undo; a
    // cancelled one leaves it disabled with the ordinary caption.
    const Caso casos[] = {{"I", "Importado", true, Detalhe::kDesfazImportacao}, {"C", "Cancelado", false, Detalhe::kImportar}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        const qint64 id = importacao(QStringLiteral("P"));
        const std::string chave = std::to_string(id);
        const QString caminho = arquivo(QStringLiteral("VALIDO.TXT"), "7700000001;A100\r\n");
        altera(id, [&](Lista& l, Detalhe& d) {
            messages.clear();
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = $2 where id_importacao_produto = $1"),
                       {id, QString::fromLatin1(c.status)});
            d.edtCaminhoArquivo->setText(caminho);
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            d.btnAdicionaArquivo->click();
            ASSERT_EQ(messages.messages().size(), 1);
            // The message gives the import's number and the name of its current status, so "I"
            // reads "Importado" and "C" reads "Cancelado".
            EXPECT_EQ(messages.messages().constFirst(),
                      QStringLiteral("A Importação %1 foi alterada por outro usuário (situação atual: %2). Operação cancelada.")
                          .arg(id)
                          .arg(QString::fromLatin1(c.legenda)));
            EXPECT_EQ(messages.log().constLast().kind, ui::MsgKind::Error);
            // The file row is the first thing a reading would store, so its absence shows that the
            // refusal came before any writing.
            EXPECT_EQ(conta("zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + chave), "0");
            EXPECT_EQ(status(id), c.status);
            EXPECT_EQ(l.MainTable.field(u"STATUS").asString(), QString::fromLatin1(c.status)) << "the screen shows it";
            EXPECT_FALSE(d.btnAdicionaArquivo->isEnabled());
            EXPECT_FALSE(d.btnRemoveArquivo->isEnabled());
            EXPECT_FALSE(d.B_Grava->isEnabled());
            EXPECT_EQ(d.B_Importar->isEnabled(), c.importar);
            EXPECT_EQ(d.B_Importar->text(), c.legendaBotao);
        });
        EXPECT_EQ(status(id), c.status) << "closing the detail writes nothing over it";
    }
}

// Another user's operation holds the import's row past the lock wait while a file is added: the save before the
// reading and the reading wait for it no longer than the lock wait, nothing is stored and one box says why.
TEST_F(ImportScreensTest, AddingAFileWhileAnotherUserHoldsTheImportWaitsNoLongerThanTheLockWait)
{
    ScopedEnv env;
    env.set("ZORLA_LOCK_TIMEOUT_MS", QStringLiteral("300"));
    // A valid file for a layout of its own, as in the test above: without the other user's hold it
    // would be stored, so the refusal can be put down to the hold.
    layout = seed->layout({.formato = u'P', .campos = {{"NUMERO_CAIXA", "XXXXXXXXXX"}, {"CODIGO_PRODUTO", "XXXX"}}});
    fornecedor = seed->fornecedor({.layout = layout});
    seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("A100")});
    const qint64 id = importacao(QStringLiteral("P"));
    const std::string chave = std::to_string(id);
    const QString caminho = arquivo(QStringLiteral("ESPERA.TXT"), "7700000002;A100\r\n");
    const test::PgConnPtr outro = testDb->connect();
    // Fulfilled as soon as the click returns. It tells the releasing thread that the add step is
    // over and the row may be let go.
    std::promise<void> leu;
    // Atomic because the releasing thread writes it and the test's thread reads it.
    std::atomic<bool> esperou{false};
    std::thread solta;
    altera(id, [&](Lista& l, Detalhe& d) {
        messages.clear();
        ASSERT_TRUE(l.MainTable.editing());
        // An unsaved change makes the add step save the row first. That save is the first
        // statement to meet the held row.
        l.MainTable.field(u"USUARIO_PROCESSAMENTO").setAsString(QStringLiteral("GRAVADO ANTES"));  // a change to save
        test::execOrThrow(outro.get(), "begin");
        test::execOrThrow(outro.get(), "select 1 from zorla_ven.importacao_produto where id_importacao_produto = " + chave
                                           + " for update");
        // A safety net against a hang: if the click has not returned after ten seconds, the thread
        // notes it and rolls back, which frees the row and lets the test go on to fail. Normally
        // the future is ready long before. From here the connection is used by this thread alone.
        solta = std::thread([&, fim = leu.get_future()] {
            if (fim.wait_for(std::chrono::seconds(10)) == std::future_status::timeout)
                esperou = true;
            test::execOrThrow(outro.get(), "rollback");
        });
        d.edtCaminhoArquivo->setText(caminho);
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        // The promise is fulfilled before the join, because the thread is waiting for it. After
        // the join the flag is final and the other user's transaction is over.
        leu.set_value();
        solta.join();
        EXPECT_FALSE(esperou) << "the add waited for the other user";
        EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Falha ao importar o arquivo.\r") + MensagemConcorrencia});
        EXPECT_EQ(conta("zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + chave), "0");
        // concat_ws leaves out a null, so a plain "P" means that the processing user was never
        // written. Had the save gone through, the result would be "P|GRAVADO ANTES".
        EXPECT_EQ(scalar("select concat_ws('|', status, usuario_processamento) from zorla_ven.importacao_produto "
                         "where id_importacao_produto = " + chave),
                  "P") << "nothing saved";
        EXPECT_EQ(l.MainTable.field(u"STATUS").asString(), QStringLiteral("P"));
        EXPECT_TRUE(d.btnAdicionaArquivo->isEnabled());
        // Discards the change still waiting in the row, so that it is not saved later by the
        // closing.
        l.MainTable.cancel();
    });
}

// The detail stamps or clears the import's creation on closing, as the import's status stands. Another user's
// generation or undo since the screen showed the import keeps the stamp that user's status gives it.
TEST_F(ImportScreensTest, ClosingLeavesTheCreationStampOfAnotherUsersGenerationOrUndo)
{
    struct Caso {
        const char* antes;
        const char* depois;
        const char* carimbo;  // what the other user's work left; nullptr: cleared
    };
    // In the first case the screen shows 'P', for which closing clears the stamp; in the second it
    // shows 'I', for which closing writes a new one. Either would spoil what the other user left,
    // so the close has to go by the database's status.
    const Caso casos[] = {{"P", "I", "OUTRO"}, {"I", "P", nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.antes) + " then " + c.depois);
        const qint64 id = importacao(QString::fromLatin1(c.antes));
        altera(id, [&](Lista&, Detalhe& d) {
            // Both changes are committed while the detail is open. The generation writes its own
            // user and a fixed date, the undo sets both to null.
            if (c.carimbo)
                seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = $2, usuario_criacao = $3, "
                                          "data_criacao = '2026-01-02 03:04:05' where id_importacao_produto = $1"),
                           {id, QString::fromLatin1(c.depois), QString::fromLatin1(c.carimbo)});
            else
                seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = $2, usuario_criacao = null, "
                                          "data_criacao = null where id_importacao_produto = $1"),
                           {id, QString::fromLatin1(c.depois)});
            d.B_Sair->click();
        });
        // With concat_ws the nulls disappear, so the results are "I|OUTRO|2026-01-02 03:04:05" and
        // a plain "P".
        EXPECT_EQ(scalar("select concat_ws('|', status, usuario_criacao, data_criacao) from zorla_ven.importacao_produto "
                         "where id_importacao_produto = " + std::to_string(id)),
                  c.carimbo ? std::string(c.depois) + "|" + c.carimbo + "|2026-01-02 03:04:05" : std::string(c.depois));
    }
}

// Another user's operation holds the import's row while the detail closes: the closing waits for it no longer
// than the lock wait, says nothing, and leaves the creation stamp to that operation.
TEST_F(ImportScreensTest, ClosingWhileAnotherUserHoldsTheImportWaitsNoLongerThanTheLockWait)
{
    ScopedEnv env;
    env.set("ZORLA_LOCK_TIMEOUT_MS", QStringLiteral("300"));
    const qint64 id = importacao(QStringLiteral("I"));
    const std::string chave = std::to_string(id);
    // The old stamp shows whether the closing wrote anything. An imported import would normally
    // get the current user and date at this point.
    seed->exec(QStringLiteral("update zorla_ven.importacao_produto set usuario_criacao = 'ANTIGO', "
                              "data_criacao = '2020-01-02 03:04:05' where id_importacao_produto = $1"),
               {id});
    const test::PgConnPtr outro = testDb->connect();
    // Fulfilled only after altera returns, and not right after the click, so that the whole
    // closing of the detail is within the measured time.
    std::promise<void> fechou;
    std::atomic<bool> esperou{false};
    std::thread solta;
    messages.clear();
    altera(id, [&](Lista&, Detalhe& d) {
        test::execOrThrow(outro.get(), "begin");
        test::execOrThrow(outro.get(), "select 1 from zorla_ven.importacao_produto where id_importacao_produto = " + chave
                                           + " for update");
        // The other user lets go once the detail is closed, or after ten seconds should the closing wait for it.
        solta = std::thread([&, fim = fechou.get_future()] {
            if (fim.wait_for(std::chrono::seconds(10)) == std::future_status::timeout)
                esperou = true;
            test::execOrThrow(outro.get(), "rollback");
        });
        d.B_Sair->click();
    });
    // First the signal, then the join: the thread rolls back when it is told, and esperou can be
    // read safely once it has ended.
    fechou.set_value();
    solta.join();
    EXPECT_FALSE(esperou) << "the closing waited for the other user";
    // Unlike the add and the removal, a closing that cannot get the row stays silent.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(scalar("select concat_ws('|', status, usuario_criacao, data_criacao) from zorla_ven.importacao_produto "
                     "where id_importacao_produto = " + chave),
              "I|ANTIGO|2020-01-02 03:04:05");
}

// ---- Removing a file ----

TEST_F(ImportScreensTest, RemovingAFileDeletesItsBoxesAndItsRowOnlyInPendingAndDivergentImports)
{
    // A delete the server refuses: a file of that name cannot go.
    seed->execAsSuperuser(QStringLiteral(
                   "create or replace function zorla_ven.recusa_remocao() returns trigger language plpgsql as $$ begin "
                   "if old.nome_arquivo = 'PRESO.TXT' then raise exception 'arquivo preso pela auditoria'; end if; return old; end $$"));
    // The trigger is dropped if it is there, because creating one under an existing name would
    // fail.
    seed->execAsSuperuser(QStringLiteral("drop trigger if exists recusa_remocao on zorla_ven.importacao_produto_arquivo"));
    // A row-level trigger before a delete has to return the old row for the delete to go on. For
    // "PRESO.TXT" it raises an exception instead, which aborts the whole transaction, including
    // the boxes already deleted in it.
    seed->execAsSuperuser(QStringLiteral("create trigger recusa_remocao before delete on zorla_ven.importacao_produto_arquivo "
                                         "for each row execute function zorla_ven.recusa_remocao()"));
    struct Caso {
        const char* status;
        const char* nome;
        bool remove;
        QString mensagem;
        QString titulo;
    };
    // With a title, the message is only the beginning of the expected text, since the server's
    // words follow it. Without one it is the whole text.
    const Caso casos[] = {
        {"P", "CAIXAS.TXT", true, {}, {}},
        {"D", "CAIXAS.TXT", true, {}, {}},
        {"I", "CAIXAS.TXT", false,
         QStringLiteral("ATENÇÃO! A remoção de arquivos poderá ser feita somente para registros \"Pendentes\" e "
                        "\"Divergentes\". Por favor verifique."),
         {}},
        {"P", "PRESO.TXT", false, QStringLiteral("Falha ao remover o arquivo selecionado. "), QStringLiteral("Erro")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.status) + " " + c.nome);
        const qint64 id = seed->importacao({.fornecedor = fornecedor, .layout = layout, .status = QString::fromLatin1(c.status),
                                            .nomeArquivo = QString::fromLatin1(c.nome),
                                            .caixas = {{.numero = "RM-1"}, {.numero = "RM-2"}}});
        // A second file that stays.
        seed->exec(QStringLiteral("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, "
                                  "id_importacao_produto, nome_arquivo) values (nextval('zorla_ven.sq_importacao_produto_arquivo'), $1, 'OUTRO.TXT')"),
                   {id});
        const std::string chave = std::to_string(id);
        const std::string itens = "zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                                  "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + chave;
        messages.clear();
        if (c.status == std::string("I")) {
            // The remove button is disabled in I: the status rule is checked on the click's handler.
            altera(id, [&](Lista&, Detalhe& d) {
                // The button is enabled by force so that its click reaches the handler, which must
                // then apply the status rule itself.
                d.btnRemoveArquivo->setEnabled(true);
                modal.enqueue([&](QDialog& dialogo) {
                    auto& p = dynamic_cast<TF_PesquisaGlobal5&>(dialogo);
                    ASSERT_TRUE(p.Query.locate(QStringLiteral("Arquivo"), QString::fromLatin1(c.nome)));
                    p.B_OK->click();
                });
                // The question is answered Yes for the imported import too: the rule is applied
                // after the file was chosen and the removal confirmed.
                messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja remover o arquivo selecionado?"));
                d.btnRemoveArquivo->click();
                EXPECT_FALSE(d.btnRemoveArquivo->isEnabled()) << "the controls follow the status again";
            });
        } else {
            altera(id, [&](Lista&, Detalhe& d) {
                ASSERT_EQ(d.Q_ItensImportados.recordCount(), 2);
                QStringList oferecidos;
                modal.enqueue([&](QDialog& dialogo) {
                    auto& p = dynamic_cast<TF_PesquisaGlobal5&>(dialogo);
                    // The names offered are collected before one is located, because the walk
                    // leaves the dataset at its end and locate then moves it to the chosen file.
                    for (p.Query.first(); !p.Query.eof(); p.Query.next())
                        oferecidos << p.Query.field(u"Arquivo").asString();
                    ASSERT_TRUE(p.Query.locate(QStringLiteral("Arquivo"), QString::fromLatin1(c.nome)));
                    p.B_OK->click();
                });
                messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja remover o arquivo selecionado?"));
                d.btnRemoveArquivo->click();
                QStringList esperados{QString::fromLatin1(c.nome), QStringLiteral("OUTRO.TXT")};
                // Both lists are sorted, since the order in which the dialog offers the files is
                // not what is being checked.
                oferecidos.sort();
                esperados.sort();
                EXPECT_EQ(oferecidos, esperados) << "the import's own files";
                // Where the server refuses the file, both boxes must still be there: deleting the
                // boxes and deleting the file succeed or fail together.
                EXPECT_EQ(d.Q_ItensImportados.recordCount(), c.remove ? 0 : 2);
                EXPECT_TRUE(d.edtCaminhoArquivo->text().isEmpty());
            });
        }
        EXPECT_EQ(conta(itens), c.remove ? "0" : "2");
        EXPECT_EQ(conta("zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + chave), c.remove ? "1" : "2");
        EXPECT_EQ(status(id), c.status) << "removing a file keeps the status";
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages().constFirst().startsWith(c.mensagem));
            if (!c.titulo.isEmpty()) {
                // The server's own words have to reach the user after the prefix, or the reason
                // for the refusal would be lost.
                EXPECT_TRUE(messages.messages().constFirst().contains(QStringLiteral("arquivo preso pela auditoria")));
                EXPECT_EQ(messages.log().constLast().title, c.titulo);
                EXPECT_EQ(messages.log().constLast().kind, ui::MsgKind::Error);
            } else {
                EXPECT_EQ(messages.messages().constFirst(), c.mensagem);
            }
        }
    }
    // The trigger is taken away again, as it would refuse any later deletion of a file with that
    // name.
    seed->execAsSuperuser(QStringLiteral("drop trigger recusa_remocao on zorla_ven.importacao_produto_arquivo"));
}

// The user picks a file to remove from a pending import; before the removal is confirmed another user
// generates, cancels or removes the import (also a generation that ends while the removal waits for it), or
// holds it past the lock wait. Nothing of the removal is done, one box tells why, and the screen shows the
// import as the database holds it.
TEST_F(ImportScreensTest, AFileIsNotRemovedFromAnImportAnotherUserChangedOrHolds)
{
    ScopedEnv env;
    struct Caso {
        const char* nome;
        OutroUsuario outro;
        const char* statusFinal;  // nullptr: the import is gone
        const char* situacao;     // in the message; nullptr: the concurrency message
        // In PostgreSQL, a repeatable read transaction that waits for a row and finds it changed
        // by the other transaction gets a serialization failure, not the new row. The case expects
        // the same message about the changed import all the same.
        bool leituraRepetivel = false;  // the host's session begins its transactions as repeatable read
    };
    const Caso casos[] = {
        {"gerada", {.sql = "update zorla_ven.importacao_produto set status = 'I' where id_importacao_produto = "}, "I",
         "Importado"},
        {"cancelada", {.sql = "update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = "}, "C",
         "Cancelado"},
        {"removida", {.sql = "delete from zorla_ven.importacao_produto where id_importacao_produto = "}, nullptr,
         "excluída"},
        {"presa", {.segura = true}, "P", nullptr},
        {"gerada na espera", {.segura = true, .geraNaEspera = true}, "I", "Importado"},
        {"gerada na espera, a sessão em leitura repetível", {.segura = true, .geraNaEspera = true}, "I", "Importado", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // As with the delete from the list: 300 ms ends the wait while the row is still held, and
        // 20000 ms outlasts the half second before the thread commits.
        env.set("ZORLA_LOCK_TIMEOUT_MS", c.outro.geraNaEspera ? QStringLiteral("20000") : QStringLiteral("300"));
        const qint64 id = seed->importacao({.fornecedor = fornecedor, .layout = layout, .status = QStringLiteral("P"),
                                            .nomeArquivo = QStringLiteral("CAIXAS.TXT"),
                                            .caixas = {{.numero = "RC-1"}, {.numero = "RC-2"}}});
        const std::string chave = std::to_string(id);
        const std::string itens = "zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                                  "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + chave;
        altera(id, [&](Lista&, Detalhe& d) {
            ASSERT_TRUE(d.btnRemoveArquivo->isEnabled());
            const test::PgConnPtr outro = testDb->connect();
            std::thread gera;
            messages.clear();
            modal.enqueue([&](QDialog& dialogo) {
                auto& p = dynamic_cast<TF_PesquisaGlobal5&>(dialogo);
                ASSERT_TRUE(p.Query.locate(QStringLiteral("Arquivo"), QStringLiteral("CAIXAS.TXT")));
                // The other user, while this one picks the file.
                gera = age(c.outro, outro.get(), chave);
                p.B_OK->click();
            });
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja remover o arquivo selecionado?"));
            // The setting applies to transactions begun after it, so it is made just before the
            // click whose transaction it should govern. It is reset straight afterwards, so that
            // the connection does not keep it for the next ones.
            if (c.leituraRepetivel)
                d.MainTable->database().execute(QStringLiteral("set default_transaction_isolation = 'repeatable read'"));
            d.btnRemoveArquivo->click();
            if (c.leituraRepetivel)
                d.MainTable->database().execute(QStringLiteral("reset default_transaction_isolation"));
            // The thread is joined or the hold released before the ASSERT on the next line, which
            // could otherwise leave the step while the thread is still running.
            termina(c.outro, gera, outro.get());
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.log().constLast().kind, ui::MsgKind::Error);
            EXPECT_EQ(messages.log().constLast().title, QStringLiteral("Erro"));
            // An import removed by the other user is reported through the same sentence, with
            // "excluída" where the status name would stand. The hold alone gives the concurrency
            // message.
            EXPECT_EQ(messages.messages().constFirst(),
                      c.situacao ? QStringLiteral("A Importação %1 foi alterada por outro usuário (situação atual: %2). "
                                                  "Operação cancelada.")
                                       .arg(id)
                                       .arg(QString::fromUtf8(c.situacao))
                                 : MensagemConcorrencia);
            EXPECT_TRUE(d.edtCaminhoArquivo->text().isEmpty());
            // The import is gone, so there is no status, file or box left to compare. The return
            // leaves the step alone, and the check after the closing still runs.
            if (!c.statusFinal) {
                EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + chave), "0");
                return;
            }
            EXPECT_EQ(conta(itens), "2");
            EXPECT_EQ(conta("zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + chave), "1");
            EXPECT_EQ(status(id), c.statusFinal) << "nothing written over it";
            EXPECT_EQ(d.MainTable->field(u"STATUS").asString(), QString::fromLatin1(c.statusFinal)) << "the screen shows it";
            // Only the held import is still pending, so only there does the button remain enabled;
            // a generated or cancelled one has it disabled by its status.
            EXPECT_EQ(d.btnRemoveArquivo->isEnabled(), c.statusFinal == std::string("P"));
            EXPECT_EQ(d.Q_ItensImportados.recordCount(), 2);
        });
        if (c.statusFinal)
            EXPECT_EQ(status(id), c.statusFinal) << "closing the detail writes nothing over it";
        else
            EXPECT_EQ(conta("zorla_ven.importacao_produto where id_importacao_produto = " + chave), "0")
                << "closing the detail makes no import again";
    }
}

// Another user removed one of the import's files and then generated or cancelled it. This user's removal of the
// other file, or generation, is refused, and the box list shows the boxes the database now holds.
TEST_F(ImportScreensTest, ARefusalForAnotherUsersChangeShowsTheBoxesTheDatabaseHolds)
{
    struct Caso {
        const char* operacao;
        const char* status;
        const char* legenda;
    };
    // Generating is tried against a cancelled import only, because on an imported one the same
    // button offers the undo.
    const Caso casos[] = {{"remove", "I", "Importado"}, {"remove", "C", "Cancelado"}, {"gera", "C", "Cancelado"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.operacao) + " " + c.status);
        // The import begins with three boxes, two in FICA.TXT and one in SAI.TXT. The other user
        // takes SAI.TXT away, so a box list still showing three would be the old reading.
        const qint64 id = seed->importacao({.fornecedor = fornecedor, .layout = layout, .status = QStringLiteral("P"),
                                            .nomeArquivo = QStringLiteral("FICA.TXT"),
                                            .caixas = {{.numero = "BX-1"}, {.numero = "BX-2"}}});
        const std::string chave = std::to_string(id);
        seed->exec(QStringLiteral("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, "
                                  "id_importacao_produto, nome_arquivo) values (nextval('zorla_ven.sq_importacao_produto_arquivo'), "
                                  "$1, 'SAI.TXT')"),
                   {id});
        // currval takes the key of the SAI.TXT row inserted just before on the same connection, so
        // the third box belongs to that file.
        seed->exec(QStringLiteral("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, "
                                  "id_importacao_produto_arquivo, numero_caixa, quantidade, peso_bruto, peso_liquido) "
                                  "values (nextval('zorla_ven.sq_importacao_produto_item'), "
                                  "currval('zorla_ven.sq_importacao_produto_arquivo'), 'BX-3', 1, 1, 1)"));
        altera(id, [&](Lista& l, Detalhe& d) {
            ASSERT_EQ(d.Q_ItensImportados.recordCount(), 3);
            messages.clear();
            // The other user's work, committed.
            seed->exec(QStringLiteral("delete from zorla_ven.importacao_produto_item i using zorla_ven.importacao_produto_arquivo a "
                                      "where a.id_importacao_produto_arquivo = i.id_importacao_produto_arquivo "
                                      "and a.id_importacao_produto = $1 and a.nome_arquivo = 'SAI.TXT'"),
                       {id});
            seed->exec(QStringLiteral("delete from zorla_ven.importacao_produto_arquivo where id_importacao_produto = $1 "
                                      "and nome_arquivo = 'SAI.TXT'"),
                       {id});
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = $2 where id_importacao_produto = $1"),
                       {id, QString::fromLatin1(c.status)});
            // The comparison goes through std::string so that the texts are compared and not the
            // addresses of the two literals.
            if (c.operacao == std::string("remove")) {
                modal.enqueue([&](QDialog& dialogo) {
                    auto& p = dynamic_cast<TF_PesquisaGlobal5&>(dialogo);
                    ASSERT_TRUE(p.Query.locate(QStringLiteral("Arquivo"), QStringLiteral("FICA.TXT")));
                    p.B_OK->click();
                });
                messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja remover o arquivo selecionado?"));
                d.btnRemoveArquivo->click();
            } else {
                d.B_Importar->click();
            }
            EXPECT_EQ(messages.messages(),
                      QStringList{QStringLiteral("A Importação %1 foi alterada por outro usuário (situação atual: %2). "
                                                 "Operação cancelada.")
                                      .arg(id)
                                      .arg(QString::fromLatin1(c.legenda))});
            EXPECT_EQ(l.MainTable.field(u"STATUS").asString(), QString::fromLatin1(c.status));
            // One file is left, FICA.TXT: the other user removed SAI.TXT, and this user's removal
            // was refused.
            EXPECT_EQ(conta("zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + chave), "1");
            // The refusal has to read the boxes again and not just the status, which brings the
            // list from three to two.
            EXPECT_EQ(d.Q_ItensImportados.recordCount(), 2) << "the boxes the database holds";
        });
    }
}

// ---- Progress ----

TEST_F(ImportScreensTest, TheProgressBarFollowsEveryLineButRepaintsAtMostEveryFiftyMilliseconds)
{
    auto l = lista(0);
    Detalhe& d = detalhe(*l);
    qint64 agora = 1000;
    // The clock is replaced by a variable, so time passes only when the test says so and the 50 ms
    // limit can be checked exactly, whatever the speed of the machine.
    d.Progresso.Relogio = [&agora] { return agora; };
    EXPECT_FALSE(d.pnlProcessoImportacao->isVisibleTo(&d)) << "hidden until the first reading";
    d.Progresso.DefineFaixa(1000);
    d.Progresso.MostraAmpulheta();
    EXPECT_TRUE(d.Progresso.ampulhetaAtiva());
    d.Progresso.MostraStatus(QStringLiteral("Verificando integridade da estrutura do arquivo..."));
    // The first status text is what makes the panel visible; setting the range alone is not
    // checked for it.
    EXPECT_TRUE(d.pnlProcessoImportacao->isVisibleTo(&d));
    EXPECT_EQ(d.lblStatusImportacao->text(), QStringLiteral("Verificando integridade da estrutura do arquivo..."));
    EXPECT_EQ(d.ProgressBar->maximum(), 1000);
    // Ten steps at the same instant: the position reaches 10 at once, but the bar keeps the 0 it
    // showed with the status, as no time has passed since.
    for (int i = 0; i < 10; ++i)
        d.Progresso.Avanca();
    EXPECT_EQ(d.Progresso.Posicao(), 10) << "the value follows every line";
    EXPECT_EQ(d.ProgressBar->value(), 0) << "no repaint within 50 ms";
    // Exactly 50 ms after the last repaint the next step may paint again. The bar then jumps from
    // 0 to 11, the ten steps held back plus this one.
    agora += 50;
    d.Progresso.Avanca();
    EXPECT_EQ(d.ProgressBar->value(), 11);
    // The twelfth step falls in the same instant as the last repaint, so it is counted but not
    // painted. The new status below makes it show.
    d.Progresso.Avanca();
    EXPECT_EQ(d.ProgressBar->value(), 11);
    d.Progresso.MostraStatus(QStringLiteral("Importando Arquivo..."));
    EXPECT_EQ(d.ProgressBar->value(), 12) << "a new status shows the value at once";
    // The clock has not moved since the last repaint, yet the final value is painted. Without this
    // exception a reading that ends within the 50 ms would leave the bar short of full.
    d.Progresso.DefinePosicao(1000);
    EXPECT_EQ(d.ProgressBar->value(), 1000) << "the end shows";
    // Going back to 0 is painted at once as well, so that a refused file does not leave the bar at
    // its old value.
    d.Progresso.DefinePosicao(0);
    EXPECT_EQ(d.ProgressBar->value(), 0);
    d.Progresso.RestauraCursor();
    EXPECT_FALSE(d.Progresso.ampulhetaAtiva());
}

}  // namespace
