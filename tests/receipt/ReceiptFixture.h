/*
 * Runs the receipt screens of the library against a real PostgreSQL database, with the test
 * playing both the host program and the user. The master data is inserted once per suite; before
 * each test the orders are cleared and a new connection gets its company and rights before the
 * library receives it. A test then adds rows with ordem(), queues what the user does in the detail
 * form with noDetalhe(), opens the list with lista() and reads the result through ids() or
 * scalar(). The queue must be filled before the action that opens the form. Teardown fails the
 * test if a queued form was not shown.
 */
#pragma once
// Per suite a test database with two companies the user sees (1 lenient, 2 strict) and a third without
// production parameters, their receipt types and parameter rows, entities (active and inactive suppliers,
// a client), carriers and warehouses. Per test: no orders, the host's connection handed over through
// DBSync (company 1), the scripted messages and modal forms, and the library shut down afterwards.
#include "support/TestDatabase.h"

#include "framework/U_Datamodule_Library.h"
#include "host/LibraryEntry.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/db/Query.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "receipt/U_OrdemRecebimento.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

// A workstation's time zone, in the C library's own notation, in which the given day's midnight never happens:
// the clocks go from 23:59:59 of the day before to 01:00, as Brazil's did on the days its summer time began.
inline QString zonaSemMeiaNoite(const QDate& dia)
{
    // The rule counts days from 0, while dayOfYear() counts from 1. For 1 November 2026, day 305,
    // n is 304 and the result is "<-03>3<-02>,304/0,334/0": at 00:00 of that day the clocks jump
    // to 01:00, and they go back 30 days later.
    const int n = dia.dayOfYear() - 1;
    // The remainder keeps the end of summer time within the year: a start on day 353 would end on
    // 383, which becomes 18, in January.
    return QStringLiteral("<-03>3<-02>,%1/0,%2/0").arg(n).arg((n + 30) % 365);
}

class ReceiptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testDb = new zorla::test::TestDatabase;
        // Company 4 has no row in usuario_empresa, so the user doesn't see it; company 3 has
        // receipt types but no parameters. Entity 1103 is both supplier 103 and client 903, and
        // client 500 has the tax number of company 2, as a branch would. The sequence starts at
        // 100000 so that generated keys keep clear of the small ones tests choose for themselves.
        testDb->exec(R"SQL(
insert into zorla_fis.empresa (codigo_empresa, razao_social, cgc) values
  (1, 'FRIGO UM', '11111111000111'), (2, 'FRIGO DOIS', '22222222000122'), (3, 'FRIGO TRES', '33333333000133'),
  (4, 'FRIGO OCULTO', '44444444000144');
insert into zorla.usuario_empresa (usuario, codigo_empresa)
  select current_user, c from unnest(array[1, 2, 3]) c;
insert into zorla_ven.tipo_ordem_recebimento (codigo_empresa, codigo, descricao)
  select e, t.codigo, t.descricao from unnest(array[1, 2, 3]) e,
    (values ('C', 'Compra de Produtos'), ('E', 'Transferência Produto'), ('X', 'Transferência Triangular'),
            ('D', 'Devolução'), ('N', 'Retorno Estoque (NFe Cancelada)'), ('I', 'Compra BRC'),
            ('R', 'Produto Rastreado'), ('M', 'Entrada Material')) t(codigo, descricao);
insert into zorla_mat.tipo_movimentacao (codigo_tipo_movimentacao, codigo_especie) values (50, 'CAN');
insert into zorla_pcp.parametros (codigo_empresa, recepcao_entrada, recepcao_transferencia_exp, recepcao_devolucao,
  recepcao_compra_produtos, recepcao_cancelamento_nfe) values (1, 10, 20, 30, 40, 50), (2, 11, 21, 31, 41, 50);
insert into zorla_ven.parametros (codigo_empresa, permit_liberar_or_sem_chave_nf, obrigatorio_ordem_compra,
  obrig_inf_transp_recepcao, solicita_placa_recepcao, utiliza_almox_padrao_recepcao, almoxarifado_padrao_recepcao)
  values (1, 1, 0, 0, 0, 0, null), (2, 0, 1, 1, 1, 1, 7);
insert into zorla_mat.parametro_materiais (codigo_empresa, utiliza_normativa_brc, almoxarifado_recep_material)
  values (1, 0, 0), (2, 1, 8);
insert into zorla_mat.nota_entrada_parametros (codigo_empresa, recepcao_fisica, mascara_numero_documento)
  values (1, 'O', '000-000000;0;_'), (2, 'O', '99999;0;_');
insert into zorla_mat.categoria_nota_entrada (codigo_categoria, possui_recepcao_fisica) values (1, 1);
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj) values
  (1100, 100, 'FORNECEDOR ATIVO', 1, '33.009.911/0025-06'),
  (1101, 101, 'FORNECEDOR INATIVO', 0, '10.000.000/0001-01'),
  (1102, 102, 'CLIENTE DEVOLUCAO', 1, '20.000.000/0001-02'),
  (1103, 103, 'FORNECEDOR SIF', 1, '30.000.000/0001-03'),
  (1200, 200, 'TRANSPORTES ATIVOS', 1, null),
  (1201, 201, 'TRANSPORTES PARADOS', 0, null),
  (1500, 500, 'FILIAL DOIS', 1, '22222222000122');
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, sif, orgao_sanitario, forma_recepcao_prod_mat)
  values (100, 1100, '33.009.911/0025-06', null, null, 3), (101, 1101, '10.000.000/0001-01', null, null, null),
         (103, 1103, '30.000.000/0001-03', 4321, null, 2);
insert into zorla_fin.cliente (codigo_cliente, id_entidade, cgc, razao_social) values
  (102, 1102, '20.000.000/0001-02', 'CLIENTE DEVOLUCAO'), (500, 1500, '22222222000122', 'FILIAL DOIS'),
  (903, 1103, '30.000.000/0001-03', 'FORNECEDOR SIF');
insert into zorla_ven.transportadora (sequencial_transportadora, razao_social, id_entidade) values
  (200, 'TRANSPORTES ATIVOS', 1200), (201, 'TRANSPORTES PARADOS', 1201);
insert into zorla_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values
  (1, 1, 'CAMARA FRIA 1'), (7, 2, 'CAMARA DOIS'), (8, 2, 'ALMOX BRC');
select setval('zorla_ven.sq_recepcao_produto', 100000);
insert into zorla_pec.destino_abate (id_destino_abate, descricao, tipo_destino, ativo) values (60, 'SIF 60', 'P', 1);
-- Returns: bulletins of company 1 for client 102 (7001 and 7002 marked for physical reception, 7002 with an
-- entry note; 7003 not marked), one of company 2 (7004); drivers; vehicles active (7101, 7102) and
-- inactive (7103), each with its row in zorla_fro.veiculo.
update zorla_fin.cliente set nome_fantazia = 'DEVOLUCAO FANTASIA' where codigo_cliente = 102;
insert into zorla_ven.categoria_pedido (codigo_categoria_pedido, refaturamento) values (1, 0), (2, 1);
insert into zorla_ven.pedido (sequencial_pedido, codigo_cliente, codigo_categoria_pedido) values
  (7001, 102, 1), (7002, 102, 2), (7003, 102, 1), (7004, 102, 1);
insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie, codigo_cliente)
  values (7002, 1, 'NFD', 88002, '3', 102);
insert into zorla_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, codigo_empresa, data, sequencial_pedido,
  codigo_cliente, operacao, gera_recepcao_fisica, sequencial_nota_entrada) values
  (7001, 1, '2026-11-20', 7001, 102, 'I', 1, null), (7002, 1, '2026-11-21', 7002, 102, 'P', 1, 7002),
  (7003, 1, '2026-11-22', 7003, 102, 'I', 0, null), (7004, 2, '2026-11-23', 7004, 102, 'I', 1, null);
insert into zorla_rh.funcionario (codigo_funcionario, nome) values (7201, 'MOTORISTA UM'), (7202, 'MOTORISTA DOIS');
insert into zorla_fis.bem (id_bem, descricao) values (7101, 'CAMINHAO UM'), (7102, 'CAMINHAO DOIS'), (7103, 'CAMINHAO VELHO');
insert into zorla_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo, id_bem) values
  (7101, 'AAA1A11', 'A', 7101), (7102, 'BBB2B22', 'A', 7102), (7103, 'CCC3C33', 'I', 7103);
insert into zorla_fro.veiculo (codigo_veiculo, descricao_equipamento) values
  (7101, 'CAMINHAO BAU REFRIGERADO COM NOME LONGO DEMAIS'), (7102, 'VAN REFRIGERADA'), (7103, 'CAMINHAO BAIXADO');
insert into zorla_ven.parametro_equipamento (codigo_equipamento, codigo_motorista) values (7101, 7201);
)SQL");
    }
    static void TearDownTestSuite()
    {
        delete testDb;
        // Cleared so that the pointer doesn't outlive the database; the next suite built on this
        // fixture creates its own.
        testDb = nullptr;
    }
    void SetUp() override
    {
        // Only these three tables are emptied between tests. A test that changes other seeded rows
        // must put them back, or the later tests of the suite see the change.
        testDb->exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.lote_devolucao; "
                     "delete from zorla_ven.recepcao_forma_entrada");
        host = testDb->connect();
        // Company and rights belong to the database session, so each new connection needs them
        // before DBSync hands it over.
        exec("select pkg_zorla.set_empresa(1)");
        exec("select pkg_zorla.set_direitos(0, 0, 0)");
        auto& app = zorla::ui::LibraryApp::instance();
        app.setHostFolder(folder.path());
        // The library gets a raw pointer; the connection stays owned by host, which outlives the
        // LibExit call in TearDown.
        zorla::host::DBSync(nullptr, host.get(), nullptr);
        app.setMessageService(&messages);
        app.setModalDriver(&modal);
    }
    void TearDown() override
    {
        // The library is shut down while its connection, messages and modal driver still exist,
        // since these are members of the fixture and go only after TearDown.
        zorla::host::LibExit();
        auto& app = zorla::ui::LibraryApp::instance();
        // The application object is shared by all tests of the process, so a clock set by one must
        // not reach the next.
        app.setNow({});
        app.setHostFolder({});
        // A step that never ran would leave its checks unmade and the test would pass without
        // them.
        EXPECT_EQ(modal.pending(), 0) << "every scripted form was shown";
        EXPECT_TRUE(modal.failures().isEmpty()) << modal.failures().join(u'\n').toStdString();
        EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(u'\n').toStdString();
    }

    // A list of the library, shown (its first opening done).
    zorla::FormPtr<zorla::TF_OrdemRecebimento> lista()
    {
        auto f = zorla::TF_Global_Form5::create<zorla::TF_OrdemRecebimento>(zorla::ui::LibraryApp::instance().ownerWindow());
        f->show();
        return f;
    }

    // An order row: its key, company, entity id, days before today, type, entry mode and further columns
    // ("col = value" pairs in SQL).
    void ordem(int id, int dias, const std::string& extra = {}, int empresa = 1, int entidade = 1100,
               const char* tipo = "C", const char* forma = "L")
    {
        // ordem(5, 3) inserts key 5 for company 1 and entity 1100, dated three days ago, type C,
        // entry mode L. A negative dias gives a future date. The day is the database's
        // current_date, which a clock set with setNow doesn't change.
        std::string cols = "id_recepcao_produto, codigo_empresa, id_entidade, data_recepcao, tipo_recepcao, forma_entrada, origem, impresso";
        std::string vals = std::to_string(id) + ", " + std::to_string(empresa) + ", " + std::to_string(entidade)
            + ", current_date - " + std::to_string(dias) + ", '" + tipo + "', '" + forma + "', 'M', 0";
        exec("insert into zorla_ven.recepcao_produto (" + cols + ") values (" + vals + ")");
        // A second statement, so that extra may also replace a column the insert has just filled.
        // It goes into the SQL as it stands and must bring its own quotes.
        if (!extra.empty())
            exec("update zorla_ven.recepcao_produto set " + extra + " where id_recepcao_produto = " + std::to_string(id));
    }

    // The keys of the list's rows, in its order.
    static std::vector<int> ids(zorla::db::DataSet& ds)
    {
        std::vector<int> out;
        // A dataset that is not open gives an empty list, the same as one without rows.
        if (!ds.active())
            return out;
        // The walk moves the current row, which the screen shares; the bookmark puts it back so
        // that reading the keys doesn't change what the test does next.
        const zorla::db::Bookmark b = ds.bookmark();
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back(int(ds.field(u"ID_RECEPCAO_PRODUTO").asFloat()));
        if (!b.isNull() && ds.bookmarkValid(b))
            ds.gotoBookmark(b);
        return out;
    }

    // Chooses a company in the list's company box as the user does.
    static void escolheEmpresa(zorla::TF_OrdemRecebimento& f, int empresa)
    {
        for (int i = 0; i < f.cbEmpresas->count(); ++i)
            if (zorla::db::variantToFloat(f.cbEmpresas->itemData(i)) == empresa) {
                f.cbEmpresas->setCurrentIndex(i);
                // Qt sends activated only when the user chooses an item, not for setCurrentIndex,
                // so it is emitted by hand.
                emit f.cbEmpresas->activated(i);
                return;
            }
        // Reached when no item has this code, as for company 4. The failure is recorded but the
        // test goes on with the company it had.
        ADD_FAILURE() << "company " << empresa << " is not offered";
    }

    // The step that runs on the shown detail.
    void noDetalhe(std::function<void(zorla::TF_OrdemRecebimentoDetalhe&)> step)
    {
        // Only queues the step; it runs later, when the library shows its modal form. The step is
        // moved into the lambda because it has to live beyond this call.
        modal.enqueue([step = std::move(step)](QDialog& d) {
            // Focus events need an active window. The result of the wait is ignored, so the step
            // runs even if the window doesn't become active.
            d.activateWindow();
            (void)QTest::qWaitForWindowActive(&d);
            // A cast to a reference throws std::bad_cast when the form shown is not the detail.
            step(dynamic_cast<zorla::TF_OrdemRecebimentoDetalhe&>(d));
        });
    }

    // The host's session lost, the host opens a new one and hands it over as after a lost connection; the events
    // of the handover (a screen's re-read) run.
    void devolveSessao()
    {
        // PQreset reconnects within the same PGconn, so host.get() stays the same pointer, but the
        // session is new and has lost its company and rights, which are set again before the
        // handover.
        PQreset(host.get());
        // Ends only this helper, not the test that called it.
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        exec("select pkg_zorla.set_empresa(1)");
        exec("select pkg_zorla.set_direitos(0, 0, 0)");
        zorla::host::DBSync(nullptr, host.get(), nullptr);
        // Work that the handover posted to the event loop runs here, so the caller finds the
        // screen already read again.
        QCoreApplication::processEvents();
    }

    // Runs on the connection the library was given, so it also sees changes the library has not
    // committed yet.
    std::string scalar(const std::string& sql) { return zorla::test::scalarOrThrow(host.get(), sql); }
    void exec(const std::string& sql) { zorla::test::execOrThrow(host.get(), sql); }

    // Shared by the tests of a suite, while the members below are new for each test.
    static inline zorla::test::TestDatabase* testDb = nullptr;
    zorla::test::PgConnPtr host;
    QTemporaryDir folder;
    zorla::ui::ScriptedMessageService messages;
    zorla::ui::ScriptedModalDriver modal;
};
