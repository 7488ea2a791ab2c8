// Closing a receipt order whose document announces 2,000 boxes, from the detail screen as the user does it
// (the button, the question answered yes, every box recorded, the order closed, the detail refreshed), and
// its undo, each against two baselines in one transaction: the same statements sent by a bare libpq loop, a
// round trip a statement (the boxes' query, then for each box its destination, its key, its received item
// and its link, then the order's columns; the undo's reversal, company, deletes), and the same writes as a
// few set statements over arrays. Targets: the closing and the undo each at most 0.3 of its per-box loop, and
// at most 1.5 of its set statements (the median of the rounds' ratios: each round measures the screen and the
// set statements back to back, which goes first in turns). Beside each ratio against the set statements, the
// share of the screen's time each of its statements took on the server (pg_stat_statements), and the rest.
// Beside them, the waits for the server of each (its round trips), a count the load does not move.
// Then the time per box of the closing and of the undo at 500, 2,000 and 20,000 boxes, medians of three
// rounds (target: at 20,000 at most 1.2 times that at 500), and once a failure at the middle box of a
// 5,000-box closing (a trigger that raises): nothing written, the order open. Printed one figure a line, the
// ratio ("razao") last.
// The server is the one the PG* variables name; the database is made from the template that bench/run
// builds out of erpdb/schema (ZORLA_BENCH_TEMPLATE).
#include "host/LibraryEntry.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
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

#include "Razoes.h"
#include "TempoDosComandos.h"

#include <benchmark/benchmark.h>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace zorla;

namespace {

constexpr int kCaixas = 2000;
constexpr int kOrdem = 301;
// Orders of other sizes (document 7000 + order - 300): the time per box, the failure at the middle box.
struct Tamanho {
    int ordem;
    int caixas;
};
constexpr Tamanho kTamanhos[] = {{302, 500}, {kOrdem, kCaixas}, {303, 20000}};
constexpr Tamanho kFalha = {304, 5000};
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

// The baselines' waits for the server: each statement sent alone waits for its answer.
quint64 idasBase = 0;

PGresult* confere(PGconn* c, PGresult* r, const std::string& sql)
{
    ++idasBase;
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
  select o, 1, 1405, current_date - 1, 'C', 'L', 'M', 0, 7000 + o - 300, '1', 1 from generate_series(301, 304) o;
insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, sequencial_produto,
  forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado)
  select o * 10 + p - 500, o, p, 'L', case when p = 503 then 9002 else 9001 end, 1
  from generate_series(301, 304) o, unnest(array[501, 502, 503]) p;
)SQL");
    std::vector<Tamanho> ordens(std::begin(kTamanhos), std::end(kTamanhos));
    ordens.push_back(kFalha);
    for (const Tamanho& t : ordens)
        executa(c, "insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, "
                   "serie, sequencial_produto, numero_caixa, peso, quantidade, data_producao, data_validade, codigo_sif) "
                   "select " + std::to_string(t.ordem) + " * 100000 + n, " + std::to_string(7000 + t.ordem - 300)
                   + ", '1', 501 + n % 3, 'C' || to_char(n, 'FM000000'), 10 + n % 17 * 0.25, 1 + n % 4, "
                   "'2026-12-01 00:00', '2027-03-01 00:00', '45' from generate_series(1, " + std::to_string(t.caixas)
                   + ") n");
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

    // Closes (or undoes) the order from its detail: the time of the button's handler, in ms. With falha,
    // the handler must fail, and its message goes there. The statements the handler runs are added to
    // comandos when given, and its waits for the server to idas.
    double clica(const QString& pergunta, int ordem = kOrdem, QString* falha = nullptr,
                 benchpg::TempoDosComandos* comandos = nullptr, quint64* idas = nullptr)
    {
        auto lista = TF_Global_Form5::create<TF_OrdemRecebimento>(ui::LibraryApp::instance().ownerWindow());
        lista->show();
        if (!lista->MainTable.locate("ID_RECEPCAO_PRODUTO", ordem)) {
            fprintf(stderr, "order %d is not listed\n", ordem);
            std::exit(1);
        }
        double ms = -1;
        modal_.enqueue([&](QDialog& d) {
            auto& detalhe = dynamic_cast<TF_OrdemRecebimentoDetalhe&>(d);
            mensagens_.expectQuestion(ui::Button::Yes, pergunta);
            if (comandos)
                comandos->zera();
            const db::Database& banco = detalhe.Q_Transacao.database();
            const quint64 idas0 = banco.roundTrips();
            QElapsedTimer t;
            t.start();
            try {
                detalhe.B_EncerrarRecepcaoClick();
                if (falha) {
                    fprintf(stderr, "the handler did not fail\n");
                    std::exit(1);
                }
            } catch (const Error& e) {
                if (!falha) {
                    fprintf(stderr, "the handler failed: %s\n", qPrintable(e.message()));
                    std::exit(1);
                }
                *falha = e.message();
            }
            ms = double(t.nsecsElapsed()) / 1e6;
            if (idas)
                *idas = banco.roundTrips() - idas0;
            if (comandos)
                comandos->soma();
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

// The closing's statements sent bare, box by box, in one transaction: the time, in ms (reabre undoes them).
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
    return ms;
}

// The set statements' boxes: the document's boxes and the order's items each read once and paired by box
// number (a full join, which the server can only hash or merge, whatever the statistics say of either list),
// the product looked up by its key.
const char* kCaixasSql =
    "SELECT cir.*, p.codigo_produto, irp.id_item_recepcao_produto id_item_recebido "
    "FROM (SELECT * FROM zorla_ven.consistencia_item_recepcao WHERE numero_documento = 7001 AND serie = '1') cir "
    "FULL JOIN (SELECT DISTINCT ON (i.numero_caixa) i.numero_caixa, i.id_item_recepcao_produto "
    "FROM zorla_ven.item_recepcao_produto i WHERE i.id_recepcao_produto = $1 "
    "ORDER BY i.numero_caixa, i.id_item_recepcao_produto) irp ON irp.numero_caixa = cir.numero_caixa "
    "JOIN LATERAL (SELECT p.codigo_produto FROM zorla_ven.produto p "
    "WHERE p.sequencial_produto = cir.sequencial_produto OFFSET 0) p ON true "
    "ORDER BY cir.sequencial_produto, cir.numero_caixa";

// The closing's writes as set statements over arrays, in one transaction: the boxes' query, each product's
// destination, then one insert of every received item (its keys taken inside) and one update of every link,
// then the order's columns. The time, in ms.
double conjunto(PGconn* c)
{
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
        "SELECT nextval('zorla_ven.sq_item_recepcao_produto'), $1, b.produto, b.caixa, 1, b.quantidade, b.peso, 'L', "
        "current_user, b.producao, b.destino, b.validade, b.sif, 7001, current_date - 1 "
        "FROM unnest($2::numeric[], $3::varchar[], $4::numeric[], $5::numeric[], $6::timestamp[], $7::numeric[], "
        "$8::timestamp[], $9::varchar[]) WITH ORDINALITY "
        "AS b(produto, caixa, quantidade, peso, producao, destino, validade, sif, n) ORDER BY b.n "
        "RETURNING id_item_recepcao_produto, numero_caixa";
    const std::string liga = "UPDATE zorla_ven.consistencia_item_recepcao c SET id_item_recepcao_produto = i.id "
                             "FROM unnest($1::numeric[], $2::numeric[]) AS i(id, cir) "
                             "WHERE c.id_consistencia_item_recepcao = i.cir";
    const std::string ordem = "UPDATE zorla_ven.recepcao_produto SET data_liberacao_recepcao = now(), "
                              "usuario_liberacao_recepcao = current_user, liberada_recepcao = 1, "
                              "data_encerramento = now(), usuario_encerramento = current_user "
                              "WHERE id_recepcao_produto = $1";
    const std::string id = std::to_string(kOrdem);
    // A PostgreSQL array literal of texts (every value quoted; an empty one is NULL).
    const auto lista = [](const std::vector<std::string>& v) {
        std::string a = "{";
        for (size_t i = 0; i < v.size(); ++i) {
            if (i)
                a += ',';
            if (v[i].empty())
                a += "NULL";
            else
                a += '"' + v[i] + '"';
        }
        return a + "}";
    };
    QElapsedTimer t;
    t.start();
    executa(c, "begin");
    const char* p1[] = {id.c_str()};
    PGresult* caixas = confere(c, PQexecParams(c, kCaixasSql, 1, nullptr, p1, nullptr, nullptr, 0), kCaixasSql);
    const char* nomes[] = {"sequencial_produto", "numero_caixa", "quantidade", "peso", "data_producao", "data_validade",
                           "codigo_sif", "id_consistencia_item_recepcao"};
    std::vector<std::vector<std::string>> colunas(9);
    std::map<std::string, std::string> destinos;
    for (int i = 0; i < PQntuples(caixas); ++i) {
        for (int k = 0; k < 8; ++k)
            colunas[size_t(k)].push_back(PQgetvalue(caixas, i, PQfnumber(caixas, nomes[k])));
        const std::string produto = colunas[0].back();
        if (!destinos.count(produto)) {
            const char* pd[] = {id.c_str(), produto.c_str()};
            PGresult* d = confere(c, PQexecParams(c, destino.c_str(), 2, nullptr, pd, nullptr, nullptr, 0), destino);
            destinos[produto] = PQgetvalue(d, 0, 0);
            PQclear(d);
        }
        colunas[8].push_back(destinos[produto]);
    }
    PQclear(caixas);
    const std::string a[] = {id, lista(colunas[0]), lista(colunas[1]), lista(colunas[2]), lista(colunas[3]),
                             lista(colunas[4]), lista(colunas[8]), lista(colunas[5]), lista(colunas[6])};
    const char* pi[9];
    for (int k = 0; k < 9; ++k)
        pi[k] = a[k].c_str();
    PGresult* itens = confere(c, PQexecParams(c, insere.c_str(), 9, nullptr, pi, nullptr, nullptr, 0), insere);
    // The items come back in the boxes' order.
    std::vector<std::string> ids;
    for (int i = 0; i < PQntuples(itens); ++i)
        ids.push_back(PQgetvalue(itens, i, 0));
    PQclear(itens);
    const std::string l1 = lista(ids), l2 = lista(colunas[7]);
    const char* pl[] = {l1.c_str(), l2.c_str()};
    PQclear(confere(c, PQexecParams(c, liga.c_str(), 2, nullptr, pl, nullptr, nullptr, 0), liga));
    PQclear(confere(c, PQexecParams(c, ordem.c_str(), 1, nullptr, p1, nullptr, nullptr, 0), ordem));
    executa(c, "commit");
    return double(t.nsecsElapsed()) / 1e6;
}

// The undo's statements in one transaction: the boxes' query, then per box (laco) or for every box at once
// (set statements) the reversal of its consumption, the company and the delete of its item, then the order's
// columns. The time, in ms.
double desfazBaseline(PGconn* c, bool porCaixa)
{
    const std::string ordem = "UPDATE zorla_ven.recepcao_produto SET data_liberacao_recepcao = null, "
                              "usuario_liberacao_recepcao = null, liberada_recepcao = 0, "
                              "data_encerramento = null, usuario_encerramento = null WHERE id_recepcao_produto = $1";
    const std::string id = std::to_string(kOrdem);
    QElapsedTimer t;
    t.start();
    executa(c, "begin");
    const char* p1[] = {id.c_str()};
    PGresult* caixas = confere(c, PQexecParams(c, kCaixasSql, 1, nullptr, p1, nullptr, nullptr, 0), kCaixasSql);
    const int col = PQfnumber(caixas, "id_item_recepcao_produto");
    std::vector<std::string> ids;
    for (int i = 0; i < PQntuples(caixas); ++i)
        if (!PQgetisnull(caixas, i, col))
            ids.push_back(PQgetvalue(caixas, i, col));
    PQclear(caixas);
    if (porCaixa) {
        const std::string estorno = "select pkg_lote_entrada.estorna_consumo_oordem_cargmto($1)";
        const std::string empresa = "select pkg_zorla.set_empresa($1)";
        const std::string apagaItem = "DELETE FROM zorla_ven.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = $1 "
                                      "AND CAST($2 AS varchar) <> 'D'";
        const std::string apagaDev = "DELETE FROM zorla_ven.ITEM_LOTE_DEVOLUCAO WHERE ID_ITEM_LOTE_DEVOLUCAO = $1 "
                                     "AND CAST($2 AS varchar) = 'D'";
        for (const std::string& item : ids) {
            const char* pe[] = {item.c_str()};
            PQclear(confere(c, PQexecParams(c, estorno.c_str(), 1, nullptr, pe, nullptr, nullptr, 0), estorno));
            const char* pc[] = {"1"};
            PQclear(confere(c, PQexecParams(c, empresa.c_str(), 1, nullptr, pc, nullptr, nullptr, 0), empresa));
            const char* pa[] = {item.c_str(), "C"};
            PQclear(confere(c, PQexecParams(c, apagaItem.c_str(), 2, nullptr, pa, nullptr, nullptr, 0), apagaItem));
            PQclear(confere(c, PQexecParams(c, apagaDev.c_str(), 2, nullptr, pa, nullptr, nullptr, 0), apagaDev));
        }
    } else {
        std::string l = "{";
        for (size_t i = 0; i < ids.size(); ++i)
            l += (i ? "," : "") + ids[i];
        l += "}";
        const std::string estorno =
            "select count(pkg_lote_entrada.estorna_consumo_oordem_cargmto(i)) from unnest($1::numeric[]) i";
        const std::string apaga = "DELETE FROM zorla_ven.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = any($1::numeric[])";
        const char* pe[] = {l.c_str()};
        PQclear(confere(c, PQexecParams(c, estorno.c_str(), 1, nullptr, pe, nullptr, nullptr, 0), estorno));
        executa(c, "select pkg_zorla.set_empresa(1)");
        PQclear(confere(c, PQexecParams(c, apaga.c_str(), 1, nullptr, pe, nullptr, nullptr, 0), apaga));
    }
    PQclear(confere(c, PQexecParams(c, ordem.c_str(), 1, nullptr, p1, nullptr, nullptr, 0), ordem));
    executa(c, "commit");
    return double(t.nsecsElapsed()) / 1e6;
}

// Back to the open orders, untimed; the dead rows the round left vacuumed, so that each round reads and writes
// tables of the same shape (the statistics stay those of the tables as prepared: the items' table empty).
void reabre(PGconn* c)
{
    executa(c, "begin; update zorla_ven.consistencia_item_recepcao set id_item_recepcao_produto = null "
               "where id_item_recepcao_produto is not null; "
               "delete from zorla_pcp.lote_entrada; delete from pkg_lote_entrada.estorno_consumo; "
               "delete from zorla_ven.item_recepcao_produto; update zorla_ven.recepcao_produto set "
               "data_liberacao_recepcao = null, usuario_liberacao_recepcao = null, liberada_recepcao = 0, "
               "data_encerramento = null, usuario_encerramento = null; commit");
    executa(c, "vacuum zorla_ven.consistencia_item_recepcao, zorla_ven.item_recepcao_produto, zorla_pcp.lote_entrada, "
               "pkg_lote_entrada.estorno_consumo, zorla_ven.recepcao_produto");
}

const QString kEncerrar = QStringLiteral("Confirma o Encerramento para da Recepção?");
const QString kDesfazer = QStringLiteral("Deseja \"desfazer\" o Encerramento da Recepção?");

void confereItens(PGconn* c, int ordem, int esperados)
{
    const std::string itens = valor(c, "select count(*) from zorla_ven.item_recepcao_produto where id_recepcao_produto = "
                                           + std::to_string(ordem));
    if (itens != std::to_string(esperados)) {
        fprintf(stderr, "order %d holds %s items, not %d\n", ordem, itens.c_str(), esperados);
        std::exit(1);
    }
}

void EncerramentoRecepcao(benchmark::State& state)
{
    preparaBanco();
    Tela tela;
    PGconn* bare = conecta(kBanco);
    // Warm every side once.
    tela.clica(kEncerrar);
    tela.clica(kDesfazer);
    laco(bare);
    desfazBaseline(bare, true);
    conjunto(bare);
    desfazBaseline(bare, false);
    reabre(bare);
    // Each round: the screen and the set statements back to back (which goes first in turns), each closing
    // then its undo, then the per-box loop.
    benchpg::TempoDosComandos telaEncerra(bare, true), telaDesfaz(bare, true), conjuntoEncerra(bare, true),
        conjuntoDesfaz(bare, true);
    std::vector<double> tela_, laco_, conjunto_, desfaz_, desfazLaco_, desfazConjunto_;
    // The waits for the server of each (the last round's): a count that does not move with the machine's load.
    quint64 idasEncerra = 0, idasDesfaz = 0, idasConjunto = 0, idasDesfazConjunto = 0;
    const auto pelaTela = [&] {
        tela_.push_back(tela.clica(kEncerrar, kOrdem, nullptr, &telaEncerra, &idasEncerra));
        confereItens(bare, kOrdem, kCaixas);
        desfaz_.push_back(tela.clica(kDesfazer, kOrdem, nullptr, &telaDesfaz, &idasDesfaz));
        confereItens(bare, kOrdem, 0);
        reabre(bare);
    };
    const auto emConjunto = [&] {
        conjuntoEncerra.zera();
        idasBase = 0;
        conjunto_.push_back(conjunto(bare));
        idasConjunto = idasBase;
        conjuntoEncerra.soma();
        confereItens(bare, kOrdem, kCaixas);
        conjuntoDesfaz.zera();
        idasBase = 0;
        desfazConjunto_.push_back(desfazBaseline(bare, false));
        idasDesfazConjunto = idasBase;
        conjuntoDesfaz.soma();
        confereItens(bare, kOrdem, 0);
        reabre(bare);
    };
    for (auto _ : state) {
        if (tela_.size() % 2 == 0) {
            pelaTela();
            emConjunto();
        } else {
            emConjunto();
            pelaTela();
        }
        laco_.push_back(laco(bare));
        desfazLaco_.push_back(desfazBaseline(bare, true));
        reabre(bare);
        state.SetIterationTime(tela_.back() / 1000.0);
    }
    using benchpg::mediana;
    using benchpg::medianaDasRazoes;
    const int n = int(tela_.size());
    const auto soma = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v)
            s += x;
        return s;
    };
    state.counters["encerramento_ms"] = mediana(tela_);
    state.counters["laco_libpq_ms"] = mediana(laco_);
    state.counters["desfazer_ms"] = mediana(desfaz_);
    state.counters["razao"] = medianaDasRazoes(tela_, conjunto_);
    printf("-- encerramento e desfazer de %d caixas pela tela, contra os mesmos comandos caixa a caixa (laco libpq) "
           "e contra as mesmas gravacoes em comandos de conjunto; medianas de %d rodadas, cada razao a mediana das "
           "razoes das rodadas\n",
           kCaixas, n);
    printf("encerramento: tela %.1f ms, laco por caixa %.1f ms (alvo <= 0.30), razao %.2f\n", mediana(tela_),
           mediana(laco_), medianaDasRazoes(tela_, laco_));
    printf("encerramento: tela %.1f ms, comandos de conjunto %.1f ms (alvo <= 1.5), razao %.2f\n", mediana(tela_),
           mediana(conjunto_), medianaDasRazoes(tela_, conjunto_));
    printf("  encerramento: idas e voltas ao servidor, tela %llu, comandos de conjunto %llu\n",
           static_cast<unsigned long long>(idasEncerra), static_cast<unsigned long long>(idasConjunto));
    telaEncerra.imprime("encerramento pela tela", soma(tela_), n);
    conjuntoEncerra.imprime("encerramento em comandos de conjunto", soma(conjunto_), n);
    printf("desfazer: tela %.1f ms, laco por caixa %.1f ms (alvo <= 0.30), razao %.2f\n", mediana(desfaz_),
           mediana(desfazLaco_), medianaDasRazoes(desfaz_, desfazLaco_));
    printf("desfazer: tela %.1f ms, comandos de conjunto %.1f ms (alvo <= 1.5), razao %.2f\n", mediana(desfaz_),
           mediana(desfazConjunto_), medianaDasRazoes(desfaz_, desfazConjunto_));
    printf("  desfazer: idas e voltas ao servidor, tela %llu, comandos de conjunto %llu\n",
           static_cast<unsigned long long>(idasDesfaz), static_cast<unsigned long long>(idasDesfazConjunto));
    telaDesfaz.imprime("desfazer pela tela", soma(desfaz_), n);
    conjuntoDesfaz.imprime("desfazer em comandos de conjunto", soma(desfazConjunto_), n);

    // The time per box at each size, closing and undo through the screen: medians of three rounds.
    double porCaixa500 = 0, porCaixa20000 = 0, desfazPorCaixa500 = 0, desfazPorCaixa20000 = 0;
    for (const Tamanho& t : kTamanhos) {
        std::vector<double> encerramentos, desfazeres;
        for (int r = 0; r < 3; ++r) {
            encerramentos.push_back(tela.clica(kEncerrar, t.ordem));
            confereItens(bare, t.ordem, t.caixas);
            desfazeres.push_back(tela.clica(kDesfazer, t.ordem));
            confereItens(bare, t.ordem, 0);
            reabre(bare);
        }
        const double e = mediana(encerramentos), d = mediana(desfazeres);
        if (t.caixas == 500) {
            porCaixa500 = e / t.caixas;
            desfazPorCaixa500 = d / t.caixas;
        }
        if (t.caixas == 20000) {
            porCaixa20000 = e / t.caixas;
            desfazPorCaixa20000 = d / t.caixas;
        }
        printf("%d caixas: encerramento %.1f ms, %.3f ms por caixa; desfazer %.1f ms, %.3f ms por caixa\n", t.caixas, e,
               e / t.caixas, d, d / t.caixas);
    }
    printf("encerramento por caixa, 20000 caixas contra 500 (alvo <= 1.2): razao %.2f\n", porCaixa20000 / porCaixa500);
    printf("desfazer por caixa, 20000 caixas contra 500 (alvo <= 1.2): razao %.2f\n",
           desfazPorCaixa20000 / desfazPorCaixa500);

    // A failure at the middle box of a 5,000-box closing: nothing written, the order open, the message shown.
    const std::string meio = "C" + QStringLiteral("%1").arg(kFalha.caixas / 2, 6, 10, QLatin1Char('0')).toStdString();
    executa(bare, "create or replace function public.falha_bench() returns trigger language plpgsql as $$ begin "
                  "raise exception 'falha provocada na caixa %', new.numero_caixa; end $$");
    executa(bare, "create trigger falha_bench before insert on zorla_ven.item_recepcao_produto for each row when "
                  "(new.numero_caixa = '" + meio + "' and new.id_recepcao_produto = " + std::to_string(kFalha.ordem)
                  + ") execute function public.falha_bench()");
    QString mensagem;
    tela.clica(kEncerrar, kFalha.ordem, &mensagem);
    executa(bare, "drop trigger falha_bench on zorla_ven.item_recepcao_produto");
    const std::string resto = valor(bare, "select concat((select count(*) from zorla_ven.item_recepcao_produto), '|', "
                                          "(select count(*) from zorla_pcp.lote_entrada), '|', "
                                          "(select count(*) from zorla_ven.consistencia_item_recepcao "
                                          "where id_item_recepcao_produto is not null), '|', "
                                          "(select concat(liberada_recepcao, data_encerramento) from "
                                          "zorla_ven.recepcao_produto where id_recepcao_produto = "
                                          + std::to_string(kFalha.ordem) + "))");
    printf("falha na caixa %s de %d: itens|lotes|ligacoes|ordem = %s (esperado 0|0|0|0); mensagem: %s\n", meio.c_str(),
           kFalha.caixas, resto.c_str(), qPrintable(mensagem.simplified()));
    if (resto != "0|0|0|0")
        std::exit(1);
    PQfinish(bare);
}
BENCHMARK(EncerramentoRecepcao)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
