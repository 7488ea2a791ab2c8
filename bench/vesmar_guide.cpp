// Lays out a Vesmar transit guide of 1,000 pages (one order of 18,000 products, 18 items a page) on the page
// printer, against the statements the layout has to send, sent bare through libpq on the same connection in
// the same run: the edible check, the lot marking of the first row's order and product (once), and one
// configuration read per item (the consignee check of every row). The ratio ("razao") of the layout to the
// bare statements should stay at 1.5 or less: the layout and the page printer add little to the round trips.
// "paginas_por_s" is for information; "comandos_layout" counts what the layout really sent, to be read
// beside "comandos_puros".
// The server is the one the PG* variables name; the database is made from the template that bench/run
// builds out of erpdb/schema (ZORLA_BENCH_TEMPLATE).
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar.h"
#include "support/PrintFixture.h"

#include "platform/db/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace zorla;

namespace {

constexpr int kItens = 18000;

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

void executaParams(PGconn* c, const char* sql, std::initializer_list<std::string> valores)
{
    std::vector<const char*> v;
    for (const std::string& s : valores)
        v.push_back(s.c_str());
    PGresult* r = PQexecParams(c, sql, int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
        fprintf(stderr, "%s\n%s", sql, PQresultErrorMessage(r));
        std::exit(1);
    }
    PQclear(r);
}

// One company, client and load; one order of kItens edible products invoiced together, each with an entry
// lot of the company's SIF. Returns the order's key.
qint64 preparaBanco(const std::string& banco)
{
    const char* modelo = std::getenv("ZORLA_BENCH_TEMPLATE");
    PGconn* admin = conecta("postgres");
    executa(admin, "drop database if exists " + banco);
    executa(admin, "create database " + banco + " template " + (modelo ? modelo : "zorla_bench"));
    PQfinish(admin);

    PGconn* c = conecta(banco);
    qint64 pedido = 0;
    {
        db::Database d;
        d.adopt(c);
        test::PrintSeed seed(d);
        seed.empresa({.codigo = 1, .sif = 1234});
        seed.cliente({});
        seed.romaneio({});
        pedido = seed.pedido({});
        const qint64 nota = seed.nota({.pedido = pedido, .numero = 5001, .emissao = QDate(2025, 2, 5)});
        const std::string p = std::to_string(pedido), n = std::to_string(nota), itens = std::to_string(kItens);
        executa(c, "insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao_faturamento,"
                   " especie_volume, comestivel)"
                   " select 100000 + i, 100000 + i, 'ITEM ' || lpad(i::text, 5, '0'), 'CAIXA', 1"
                   " from generate_series(1, " + itens + ") i");
        executa(c, "insert into zorla_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida,"
                   " sequencial_produto, quantidade, peso)"
                   " select 200000 + i, " + n + ", 100000 + i, i % 50 + 1, (i % 50 + 1) * 10.5"
                   " from generate_series(1, " + itens + ") i");
        executa(c, "insert into zorla_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto)"
                   " select 300000 + i, " + p + ", 100000 + i from generate_series(1, " + itens + ") i");
        executa(c, "insert into zorla_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido)"
                   " select 400000 + i, 300000 + i from generate_series(1, " + itens + ") i");
        executa(c, "insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_pedido_lote, codigo_sif)"
                   " select 500000 + i, 400000 + i, '1234' from generate_series(1, " + itens + ") i");
        executa(c, "analyze");
        d.detach();
    }
    return pedido;
}

int comandosCapturados = 0;
void conta(QtMsgType, const QMessageLogContext& ctx, const QString&)
{
    if (QLatin1String(ctx.category) == QLatin1String("zorla.db"))
        ++comandosCapturados;
}

// The layout call alone, on a form prepared as the host prepares it; its time in ms.
double imprime(db::Database& d, qint64 pedido, int* paginas, int* comandos)
{
    test::FakeCertificadoInspecao form(d);
    form.RDprint1().setTamanhoQteColunas(150);
    form.RDprint1().setTamanhoQteLinhas(51);
    form.prepara({.pedidos = {pedido}});
    comandosCapturados = 0;
    QtMessageHandler anterior = nullptr;
    if (comandos) {
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=true"));
        anterior = qInstallMessageHandler(conta);
    }
    QElapsedTimer t;
    t.start();
    impressao_guia_transito_vesmar(&form);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (comandos) {
        qInstallMessageHandler(anterior);
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=false"));
        *comandos = comandosCapturados;
    }
    *paginas = form.RDprint1().pageCount();
    return ms;
}

// The statements the layout has to send, bare; the time in ms and their count.
double puros(PGconn* c, qint64 pedido, int* comandos)
{
    const std::string p = std::to_string(pedido);
    QElapsedTimer t;
    t.start();
    executa(c, "SELECT DISTINCT COALESCE(PROD.COMESTIVEL, 0) COMESTIVEL"
               "  FROM ZORLA_MAT.NOTA_SAIDA NOTA, ZORLA_VEN.ITEM_SAIDA_PRODUTO ITEM, ZORLA_VEN.PRODUTO PROD"
               " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA"
               "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO"
               "   AND NOTA.SEQUENCIAL_PEDIDO in (SELECT NUMERO FROM ZORLA.CLAUSULA_IN WHERE CHAVE=0)");
    executaParams(c,
                  "UPDATE ZORLA_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = $1, NUMERO_DOCUMENTO = $2"
                  " WHERE ID_LOTE_ENTRADA IN (SELECT LE.ID_LOTE_ENTRADA"
                  "  FROM ZORLA_FIS.EMPRESA E, ZORLA_VEN.PEDIDO P, ZORLA_VEN.ITEM_PEDIDO IP,"
                  "       ZORLA_VEN.ITEM_PEDIDO_LOTE IPL, ZORLA_PCP.LOTE_ENTRADA LE"
                  " WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO"
                  "   AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO"
                  "   AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND CAST(E.SIF AS VARCHAR) = LE.CODIGO_SIF"
                  "   AND IP.SEQUENCIAL_PEDIDO = $3 AND IP.SEQUENCIAL_PRODUTO = $4)",
                  {"G", "1", p, "100001"});
    for (int i = 0; i < kItens; ++i)
        executa(c, "SELECT calculo_faturamento FROM ZORLA.CONFIG_ZORLA");
    *comandos = 2 + kItens;
    return double(t.nsecsElapsed()) / 1e6;
}

void GuiaTransitoVesmar(benchmark::State& state)
{
    const qint64 pedido = preparaBanco("zorla_bench_guia");
    PGconn* c = conecta("zorla_bench_guia");
    executa(c, "SET DateStyle = 'ISO, DMY'");
    db::Database d;
    d.adopt(c);
    int paginas = 0, comandosLayout = 0, comandosPuros = 0;
    imprime(d, pedido, &paginas, &comandosLayout);  // warms the caches and counts the statements
    puros(c, pedido, &comandosPuros);
    double somaLayout = 0, somaPuros = 0;
    for (auto _ : state) {
        const double l = imprime(d, pedido, &paginas, nullptr);
        const double p = puros(c, pedido, &comandosPuros);
        somaLayout += l;
        somaPuros += p;
        state.SetIterationTime(l / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["paginas"] = paginas;
    state.counters["paginas_por_s"] = paginas / (somaLayout / n / 1000.0);
    state.counters["layout_ms"] = somaLayout / n;
    state.counters["puros_ms"] = somaPuros / n;
    state.counters["razao"] = somaLayout / somaPuros;
    state.counters["comandos_layout"] = comandosLayout;
    state.counters["comandos_puros"] = comandosPuros;
    d.detach();
    PQfinish(c);
}
BENCHMARK(GuiaTransitoVesmar)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
