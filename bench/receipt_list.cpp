// Opening the receipt-order list (its query, the dataset and the grid's model) for a 30-day period of
// about 16,000 orders in a table of 1,000,000 orders over five years, against the same orders alone in the
// table. The list grows with the period, not with the table: the ratio ("razao") should stay at 1.5 or less.
// The server is the one the PG* variables name; the databases are made from the template that bench/run
// builds out of erpdb/schema (ZORLA_BENCH_TEMPLATE).
#include "platform/db/Database.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "receipt/OrdemRecebimentoSql.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace zorla;

namespace {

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

void executa(PGconn* c, const std::string& sql)
{
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s\n%s", sql.c_str(), PQresultErrorMessage(r));
        std::exit(1);
    }
    PQclear(r);
}

// A database from the template with the orders of days [inicio, fim] before today, about 548 a day.
void preparaBanco(const std::string& banco, int diasAtras)
{
    const char* modelo = std::getenv("ZORLA_BENCH_TEMPLATE");
    PGconn* admin = conecta("postgres");
    executa(admin, "drop database if exists " + banco);
    executa(admin, "create database " + banco + " template " + (modelo ? modelo : "zorla_bench"));
    PQfinish(admin);
    PGconn* c = conecta(banco);
    executa(c, "insert into zorla_fis.empresa (codigo_empresa, razao_social) values (1, 'BENCH')");
    executa(c, "insert into zorla_ven.tipo_ordem_recebimento values (1, 'C', 'Compra'), (1, 'E', 'Transferência')");
    executa(c, "insert into zorla_pcp.parametros (codigo_empresa, recepcao_entrada, recepcao_compra_produtos) values (1, 1, 2)");
    executa(c, "insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa) "
               "select i, i, 'ENTIDADE ' || i, 1 from generate_series(1, 200) i");
    executa(c, "insert into zorla_ven.transportadora (sequencial_transportadora, razao_social, id_entidade) values (1, 'T', 1)");
    const int porDia = 548;
    executa(c, "insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, "
               "data_recepcao, tipo_recepcao, forma_entrada, numero_nota_entrada, impresso, liberada_recepcao, "
               "sequencial_transportadora, placa_veiculo, origem, data_encerramento) "
               "select i, 1, 1 + i % 200, '1', current_date - (i / " + std::to_string(porDia) + "), "
               "case when i % 3 = 0 then 'E' else 'C' end, 'L', i, 0, i % 2, 1, 'ABC1234', 'M', "
               "case when i % 5 = 0 then current_date - (i / " + std::to_string(porDia) + ") end "
               "from generate_series(0, " + std::to_string(porDia * diasAtras - 1) + ") i");
    executa(c, "analyze");
    PQfinish(c);
}

// Opens the list on the database and builds the grid's model over it; the time it took, in ms.
double abreLista(PGconn* c)
{
    db::Database banco;
    banco.adopt(c);
    db::Query lista(&banco);
    lista.setSql(recebimento::sql::listaOrdens());
    const QDate hoje = QDate::currentDate();
    QElapsedTimer t;
    t.start();
    lista.paramByName(u"codigo_empresa").setAsFloat(1);
    for (const char* p : {"abertos", "encerrados", "liberadas", "finalizados"})
        lista.paramByName(QString::fromLatin1(p)).setAsInteger(1);
    lista.paramByName(u"data_inicial").setAsDate(hoje.addDays(-29));
    lista.paramByName(u"data_final").setAsDate(hoje);
    lista.open();
    db::DataSource fonte(&lista);
    db::DatasetModel modelo(&fonte);
    benchmark::DoNotOptimize(modelo.rowCount());
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (lista.recordCount() < 15000)
        fprintf(stderr, "only %d orders in the period\n", lista.recordCount());
    lista.close();
    banco.detach();
    return ms;
}

void ListaOrdemRecebimento(benchmark::State& state)
{
    preparaBanco("zorla_bench_grande", 1826);  // five years: about 1,000,000 orders
    preparaBanco("zorla_bench_periodo", 30);   // the same 30 days alone
    PGconn* grande = conecta("zorla_bench_grande");
    PGconn* periodo = conecta("zorla_bench_periodo");
    for (PGconn* c : {grande, periodo}) {
        executa(c, "SET DateStyle = 'ISO, DMY'");
        executa(c, "select pkg_zorla.set_empresa(1)");
        abreLista(c);  // warm the caches of both
    }
    double somaGrande = 0, somaPeriodo = 0;
    for (auto _ : state) {
        const double g = abreLista(grande);
        const double p = abreLista(periodo);
        somaGrande += g;
        somaPeriodo += p;
        state.SetIterationTime(g / 1000.0);
    }
    state.counters["grande_ms"] = somaGrande / double(state.iterations());
    state.counters["periodo_ms"] = somaPeriodo / double(state.iterations());
    state.counters["razao"] = somaGrande / somaPeriodo;
    PQfinish(grande);
    PQfinish(periodo);
}
BENCHMARK(ListaOrdemRecebimento)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
