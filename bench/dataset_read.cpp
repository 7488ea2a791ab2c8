// Reading a wide result: a query into a dataset, every value touched through its field, against a bare
// libpq read of the same rows touching every value. Then both as pairs, which goes first in turns, judged on
// the median of the pairs' ratios. The server is the one the PG* environment variables name (PGHOST, PGPORT,
// PGUSER, PGDATABASE), as bench/run sets them for its throwaway cluster.
#include "Razoes.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <vector>

using namespace zorla::db;

namespace {

constexpr int kRows = 100000;

// Twenty columns of the kinds the ERP's screens read: numbers, texts, dates, flags, NULLs.
const char* kSql =
    "select i as id, i * 7 as qtd, (i % 1000)::int as cod, i / 7.0 as peso, i * 1.5::float8 as fator, "
    "'produto ' || i as descricao, md5(i::text) as hash, "
    "(timestamp '2020-01-01' + i * interval '1 minute')::timestamp(0) as criado, "
    "date '2020-01-01' + i % 1000 as dia, i % 2 = 0 as ativo, "
    "case when i % 3 = 0 then null else i end as opcional, round(i / 3.0, 2) as valor, "
    "lpad(i::text, 10, '0') as codigo, 'S' as flag, (i % 97)::numeric as lote, "
    "case when i % 5 = 0 then null else 'obs ' || i end as obs, i::bigint * 1000 as grande, "
    "(timestamp '2021-06-01' - i * interval '1 second')::timestamp(0) as alterado, "
    "(i % 13)::smallint as turno, upper(md5((i * 3)::text)) as chave "
    "from generate_series(1, 100000) i";

PGconn* connectFromEnvironment()
{
    PGconn* c = PQconnectdb("");
    if (PQstatus(c) != CONNECTION_OK) {
        fprintf(stderr, "connection failed: %s", PQerrorMessage(c));
        std::exit(1);
    }
    PQexec(c, "SET DateStyle = 'ISO, DMY'");
    return c;
}

void BareLibpq(benchmark::State& state)
{
    PGconn* c = connectFromEnvironment();
    // The first result of a process pays for mapping its memory: keep it out of the figures.
    PQclear(PQexec(c, kSql));
    for (auto _ : state) {
        PGresult* r = PQexec(c, kSql);
        const int rows = PQntuples(r), cols = PQnfields(r);
        size_t sum = 0;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                if (!PQgetisnull(r, i, j))
                    sum += size_t(PQgetlength(r, i, j)) + size_t(PQgetvalue(r, i, j)[0]);
        benchmark::DoNotOptimize(sum);
        PQclear(r);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    PQfinish(c);
}

void DataSetRead(benchmark::State& state)
{
    PGconn* c = connectFromEnvironment();
    Database db;
    db.adopt(c);
    Query q(&db);
    q.setSql(QString::fromLatin1(kSql));
    q.open();  // warm-up, as for the bare read
    q.close();
    for (auto _ : state) {
        q.open();
        const int cols = q.fieldCount();
        size_t sum = 0;
        for (q.first(); !q.eof(); q.next())
            for (int j = 0; j < cols; ++j) {
                const QVariant v = q.fieldAt(j).value();
                sum += size_t(v.typeId());
            }
        benchmark::DoNotOptimize(sum);
        q.close();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    db.detach();
    PQfinish(c);
}

BENCHMARK(BareLibpq)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DataSetRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The processor time this thread has used, in ms: the client's own work, whatever the server and the machine's
// other processes do meanwhile.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

using benchpg::mediana;
using benchpg::medianaDasRazoes;
using benchpg::menor;

// A bare read and a dataset read back to back as a pair, which goes first in turns, so that both see the same
// load on the machine; the target judged on the median of the pairs' ratios, then the medians, their ratio and
// that of the least times, one figure a line, the ratio last. The client's processor time of each is given
// beside the wall time: on a busy machine it moves far less.
void Alternated(int rounds)
{
    PGconn* c = connectFromEnvironment();
    Database db;
    db.adopt(c);
    Query q(&db);
    q.setSql(QString::fromLatin1(kSql));
    PQclear(PQexec(c, kSql));
    q.open();
    q.close();
    std::vector<double> bare, dataset, bareCpu, datasetCpu;
    QElapsedTimer t;
    const auto readBare = [&] {
        const double cpu = threadCpuMs();
        t.start();
        PGresult* res = PQexec(c, kSql);
        size_t sum = 0;
        for (int i = 0, rows = PQntuples(res), cols = PQnfields(res); i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                if (!PQgetisnull(res, i, j))
                    sum += size_t(PQgetlength(res, i, j)) + size_t(PQgetvalue(res, i, j)[0]);
        benchmark::DoNotOptimize(sum);
        PQclear(res);
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
        bareCpu.push_back(threadCpuMs() - cpu);
    };
    const auto readDataSet = [&] {
        const double cpu = threadCpuMs();
        t.start();
        q.open();
        size_t sum = 0;
        for (q.first(); !q.eof(); q.next())
            for (int j = 0; j < q.fieldCount(); ++j)
                sum += size_t(q.fieldAt(j).value().typeId());
        benchmark::DoNotOptimize(sum);
        q.close();
        dataset.push_back(double(t.nsecsElapsed()) / 1e6);
        datasetCpu.push_back(threadCpuMs() - cpu);
    };
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            readBare();
            readDataSet();
        } else {
            readDataSet();
            readBare();
        }
    }
    db.detach();
    PQfinish(c);
    const double b = mediana(bare), d = mediana(dataset), bc = mediana(bareCpu), dc = mediana(datasetCpu);
    std::printf("%-52s %12.4f ms\n", "CPU do cliente, leitura libpq pura, mediana", bc);
    std::printf("%-52s %12.4f ms\n", "CPU do cliente, leitura do dataset, mediana", dc);
    std::printf("%-52s %12.4f\n", "CPU do cliente: dataset / libpq pura", dc / bc);
    std::printf("%-52s %12.4f ms\n", "leitura libpq pura, a menor", menor(bare));
    std::printf("%-52s %12.4f ms\n", "leitura do dataset, a menor", menor(dataset));
    std::printf("%-52s %12.4f\n", "dataset / libpq pura, a menor de cada", menor(dataset) / menor(bare));
    std::printf("%-52s %12.4f ms\n", "leitura libpq pura de 100.000 linhas, mediana", b);
    std::printf("%-52s %12.4f ms\n", "leitura do dataset das mesmas linhas, mediana", d);
    std::printf("%-52s %12.4f\n", "dataset / libpq pura, razao das medianas", d / b);
    std::printf("%-52s %12.4f\n", "dataset / libpq pura, mediana dos pares (alvo <= 1.1)",
                medianaDasRazoes(dataset, bare));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Alternated(15);
    return 0;
}
