// Closing a receipt order whose document announces 2,000 boxes, from the detail screen as the user does it
// (the button, the question answered yes, every box recorded, the order closed, the detail refreshed),
// against the same statements sent by a bare libpq loop in one transaction: the boxes' query, then for each
// box its destination, its key, its received item and its link, then the order's columns. The ratio
// ("razao") should stay at 2 or less. Each round undoes the closing afterwards through the screen (timed
// apart, no baseline), so that every closing starts from the same open order.
// The server is the one the PG* variables name; the database is made from the template that bench/run
// builds out of erpdb/schema (ZORLA_BENCH_TEMPLATE).
#include "host/LibraryEntry.h"
#include "platform/Error.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "receipt/U_OrdemRecebimento.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <libpq-fe.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace zorla;

namespace {

constexpr int kCaixas = 2000;
constexpr int kOrdem = 301;
const char* kBanco = "zorla_bench_encerramento";

PGconn* conecta(const std::string& banco)
{
    const std::string info = "dbname=" + banco;
    PGconn* c = PQconnectdb(info.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        fprintf(stderr, "connection failed: %s", PQerrorMessage(c));
        std::exit(1);
    }
    return c;
}

PGresult* confere(PGconn* c, PGresult* r, const std::string& sql)
{
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s\n%s", sql.c_str(), PQresultErrorMessage(r));
        std::exit(1);
    }
    return r;
}

void executa(PGconn* c, const std::string& sql)
{
    PQclear(confere(c, PQexec(c, sql.c_str()), sql));
}

std::string valor(PGconn* c, const std::string& sql)
{
    PGresult* r = confere(c, PQexec(c, sql.c_str()), sql);
    std::string v = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

// A company, its parameters, a supplier that receives by expected boxes (form 4), three products
// programmed by reader, and the open order of document 7001 series 1 with its 2,000 expected boxes.
void preparaBanco()
{
    const char* modelo = std::getenv("ZORLA_BENCH_TEMPLATE");
    PGconn* admin = conecta("postgres");
    executa(admin, std::string("drop database if exists ") + kBanco);
    executa(admin, std::string("create database ") + kBanco + " template " + (modelo ? modelo : "zorla_bench"));
    PQfinish(admin);
    PGconn* c = conecta(kBanco);
    executa(c, R"SQL(
insert into zorla_fis.empresa (codigo_empresa, razao_social, cgc) values (1, 'FRIGO UM', '11111111000111');
insert into zorla.usuario_empresa (usuario, codigo_empresa) values (current_user, 1);
insert into zorla_ven.tipo_ordem_recebimento (codigo_empresa, codigo, descricao) values (1, 'C', 'Compra de Produtos');
insert into zorla_pcp.parametros (codigo_empresa, recepcao_entrada, recepcao_transferencia_exp, recepcao_devolucao,
  recepcao_compra_produtos, recepcao_cancelamento_nfe) values (1, 10, 20, 30, 40, 50);
insert into zorla_ven.parametros (codigo_empresa, permit_liberar_or_sem_chave_nf, obrigatorio_ordem_compra,
  obrig_inf_transp_recepcao, solicita_placa_recepcao, utiliza_almox_padrao_recepcao, almoxarifado_padrao_recepcao,
  ativa_controle_log_etiqueta) values (1, 1, 0, 0, 0, 0, null, 0);
insert into zorla_mat.parametro_materiais (codigo_empresa, utiliza_normativa_brc, almoxarifado_recep_material)
  values (1, 0, 0);
insert into zorla_mat.nota_entrada_parametros (codigo_empresa, recepcao_fisica, mascara_numero_documento)
  values (1, 'O', '000-000000;0;_');
insert into zorla_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values (1, 1, 'CAMARA FRIA 1');
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj)
  values (1405, 405, 'FORNECEDOR DE CAIXAS', 1, null);
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, forma_recepcao_prod_mat)
  values (405, 1405, '22222222000122', 4);
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento,
  codigo_unidade_medida, apuracao_quantidade_expedida) values
  (501, 501, 'PICANHA', 'PICANHA RESFRIADA', 'KG', '0'), (502, 502, 'ALCATRA', 'ALCATRA RESFRIADA', 'KG', '1'),
  (503, 503, 'COSTELA', 'COSTELA CONGELADA', 'KG', '0');
insert into zorla_mat.camara (id_camara, descricao) values (1, 'CAMARA FRIA A'), (2, 'CAMARA FRIA B');
insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, tipo_estoque,
  id_camara, ativo) values (9001, 1, 'ESTOQUE A', 'E', 1, 1), (9002, 2, 'ESTOQUE B', 'E', 2, 1);
insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, data_recepcao, tipo_recepcao,
  forma_entrada, origem, impresso, numero_nota_entrada, serie, codigo_almoxarifado)
  values (301, 1, 1405, current_date - 1, 'C', 'L', 'M', 0, 7001, '1', 1);
insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, sequencial_produto,
  forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado)
  select 3010 + p, 301, p, 'L', case when p = 503 then 9002 else 9001 end, 1 from unnest(array[501, 502, 503]) p;
)SQL");
    executa(c, "insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
               "sequencial_produto, numero_caixa, peso, quantidade, data_producao, data_validade, codigo_sif) "
               "select n, 7001, '1', 501 + n % 3, 'C' || to_char(n, 'FM000000'), 10 + n % 17 * 0.25, 1 + n % 4, "
               "'2026-12-01 00:00', '2027-03-01 00:00', '45' from generate_series(1, " + std::to_string(kCaixas) + ") n");
    executa(c, "analyze");
    PQfinish(c);
}

// The library over a host connection, with the question of the closing and its undo answered yes and the
// detail shown through the scripted modal driver.
class Tela {
public:
    Tela()
    {
        host_ = conecta(kBanco);
        executa(host_, "select pkg_zorla.set_empresa(1)");
        executa(host_, "select pkg_zorla.set_direitos(0, 0, 0)");
        auto& app = ui::LibraryApp::instance();
        app.setHostFolder(pasta_.path());
        host::DBSync(nullptr, host_, nullptr);
        app.setMessageService(&mensagens_);
        app.setModalDriver(&modal_);
    }
    ~Tela()
    {
        host::LibExit();
        ui::LibraryApp::instance().setHostFolder({});
        PQfinish(host_);
    }

    // Closes (or undoes) the order from its detail: the time of the button's handler, in ms.
    double clica(const QString& pergunta)
    {
        auto lista = TF_Global_Form5::create<TF_OrdemRecebimento>(ui::LibraryApp::instance().ownerWindow());
        lista->show();
        if (!lista->MainTable.locate("ID_RECEPCAO_PRODUTO", kOrdem)) {
            fprintf(stderr, "order %d is not listed\n", kOrdem);
            std::exit(1);
        }
        double ms = -1;
        modal_.enqueue([&](QDialog& d) {
            auto& detalhe = dynamic_cast<TF_OrdemRecebimentoDetalhe&>(d);
            mensagens_.expectQuestion(ui::Button::Yes, pergunta);
            QElapsedTimer t;
            t.start();
            try {
                detalhe.B_EncerrarRecepcaoClick();
            } catch (const Error& e) {
                fprintf(stderr, "the handler failed: %s\n", qPrintable(e.message()));
                std::exit(1);
            }
            ms = double(t.nsecsElapsed()) / 1e6;
        });
        lista->B_AlteraClick();
        if (ms < 0 || !mensagens_.failures().isEmpty() || !modal_.failures().isEmpty()) {
            fprintf(stderr, "the detail did not run: %s %s\n", qPrintable(mensagens_.failures().join(u'\n')),
                    qPrintable(modal_.failures().join(u'\n')));
            std::exit(1);
        }
        return ms;
    }

    PGconn* conexao() const { return host_; }

private:
    PGconn* host_ = nullptr;
    QTemporaryDir pasta_;
    ui::ScriptedMessageService mensagens_;
    ui::ScriptedModalDriver modal_;
};

// The closing's statements sent bare, in one transaction, then rolled back: the time, in ms.
double laco(PGconn* c)
{
    const std::string caixas =
        "SELECT cir.*, p.codigo_produto FROM zorla_ven.consistencia_item_recepcao cir "
        "JOIN zorla_ven.produto p ON p.sequencial_produto = cir.sequencial_produto "
        "LEFT JOIN LATERAL (SELECT i.id_item_recepcao_produto FROM zorla_ven.item_recepcao_produto i "
        "WHERE i.numero_caixa = cir.numero_caixa AND i.id_recepcao_produto = $1 ORDER BY 1 LIMIT 1) irp ON true "
        "WHERE cir.numero_documento = 7001 AND cir.serie = '1' ORDER BY cir.sequencial_produto, cir.numero_caixa";
    const std::string destino =
        "SELECT DISTINCT d.id_destino_recepcao_produto, d.descricao FROM zorla_ven.recepcao_item_programado rip "
        "JOIN zorla_ven.recepcao_produto rp ON rp.id_recepcao_produto = rip.id_recepcao_produto "
        "JOIN zorla_ven.destino_recepcao_produto d ON d.id_destino_recepcao_produto = rip.id_destino_recepcao_produto "
        "WHERE rip.id_recepcao_produto = $1 AND rip.sequencial_produto = $2 AND rip.forma_entrada = 'L' "
        "AND coalesce(rip.data_recepcao, rp.data_recepcao) = rp.data_recepcao";
    const std::string insere =
        "INSERT INTO zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
        "sequencial_produto, numero_caixa, codigo_almoxarifado, quantidade, peso, forma_entrada, usuario, "
        "data_producao, id_destino_recepcao_produto, data_validade, sif, numero_nota_entrada, data_recepcionada) "
        "VALUES ($1, $2, $3, $4, 1, $5, $6, 'L', current_user, $7, $8, $9, $10, 7001, current_date - 1)";
    const std::string liga = "UPDATE zorla_ven.consistencia_item_recepcao SET id_item_recepcao_produto = $1 "
                             "WHERE id_consistencia_item_recepcao = $2";
    const std::string ordem = "UPDATE zorla_ven.recepcao_produto SET data_liberacao_recepcao = now(), "
                              "usuario_liberacao_recepcao = current_user, liberada_recepcao = 1, "
                              "data_encerramento = now(), usuario_encerramento = current_user "
                              "WHERE id_recepcao_produto = $1";
    const std::string id = std::to_string(kOrdem);
    QElapsedTimer t;
    t.start();
    executa(c, "begin");
    const char* p1[] = {id.c_str()};
    PGresult* lista = confere(c, PQexecParams(c, caixas.c_str(), 1, nullptr, p1, nullptr, nullptr, 0), caixas);
    const int cols[] = {PQfnumber(lista, "id_consistencia_item_recepcao"), PQfnumber(lista, "sequencial_produto"),
                        PQfnumber(lista, "numero_caixa"), PQfnumber(lista, "quantidade"), PQfnumber(lista, "peso"),
                        PQfnumber(lista, "data_producao"), PQfnumber(lista, "data_validade"),
                        PQfnumber(lista, "codigo_sif")};
    for (int i = 0; i < PQntuples(lista); ++i) {
        const char* produto = PQgetvalue(lista, i, cols[1]);
        const char* pd[] = {id.c_str(), produto};
        PGresult* d = confere(c, PQexecParams(c, destino.c_str(), 2, nullptr, pd, nullptr, nullptr, 0), destino);
        const std::string idDestino = PQgetvalue(d, 0, 0);
        PQclear(d);
        const std::string item = valor(c, "select nextval('zorla_ven.sq_item_recepcao_produto')");
        const char* pi[] = {item.c_str(), id.c_str(), produto, PQgetvalue(lista, i, cols[2]),
                            PQgetvalue(lista, i, cols[3]), PQgetvalue(lista, i, cols[4]),
                            PQgetvalue(lista, i, cols[5]), idDestino.c_str(), PQgetvalue(lista, i, cols[6]),
                            PQgetvalue(lista, i, cols[7])};
        PQclear(confere(c, PQexecParams(c, insere.c_str(), 10, nullptr, pi, nullptr, nullptr, 0), insere));
        const char* pl[] = {item.c_str(), PQgetvalue(lista, i, cols[0])};
        PQclear(confere(c, PQexecParams(c, liga.c_str(), 2, nullptr, pl, nullptr, nullptr, 0), liga));
    }
    PQclear(lista);
    PQclear(confere(c, PQexecParams(c, ordem.c_str(), 1, nullptr, p1, nullptr, nullptr, 0), ordem));
    executa(c, "commit");
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // Back to the open order, untimed.
    executa(c, "begin; update zorla_ven.consistencia_item_recepcao set id_item_recepcao_produto = null; "
               "delete from zorla_pcp.lote_entrada; delete from zorla_ven.item_recepcao_produto; update zorla_ven.recepcao_produto set "
               "data_liberacao_recepcao = null, usuario_liberacao_recepcao = null, liberada_recepcao = 0, "
               "data_encerramento = null, usuario_encerramento = null; commit");
    return ms;
}

void EncerramentoRecepcao(benchmark::State& state)
{
    preparaBanco();
    Tela tela;
    PGconn* bare = conecta(kBanco);
    // Warm both sides once.
    tela.clica(QStringLiteral("Confirma o Encerramento para da Recepção?"));
    tela.clica(QStringLiteral("Deseja \"desfazer\" o Encerramento da Recepção?"));
    laco(bare);
    double somaTela = 0, somaLaco = 0, somaDesfaz = 0;
    for (auto _ : state) {
        const double e = tela.clica(QStringLiteral("Confirma o Encerramento para da Recepção?"));
        const std::string itens = valor(bare, "select count(*) from zorla_ven.item_recepcao_produto");
        if (itens != std::to_string(kCaixas)) {
            fprintf(stderr, "the closing recorded %s items\n", itens.c_str());
            std::exit(1);
        }
        somaDesfaz += tela.clica(QStringLiteral("Deseja \"desfazer\" o Encerramento da Recepção?"));
        const double b = laco(bare);
        somaTela += e;
        somaLaco += b;
        state.SetIterationTime(e / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["encerramento_ms"] = somaTela / n;
    state.counters["laco_libpq_ms"] = somaLaco / n;
    state.counters["razao"] = somaTela / somaLaco;
    state.counters["desfazer_ms"] = somaDesfaz / n;
    PQfinish(bare);
}
BENCHMARK(EncerramentoRecepcao)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
