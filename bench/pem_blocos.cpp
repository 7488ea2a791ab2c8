// A client certificate file of a megabyte (the most a certificate file may hold) made of PEM lines that open a
// block and never close it, against a file of the same size made of closed blocks: both are refused before the
// request connects ("Não há certificado"), and the first should take about as long as the second, its time
// growing with the file's size and not with its square. The pairs are measured back to back, in turns; the
// ratio ("razao", the median of the pairs') should stay under 3. Before, the open blocks took some five hundred
// times as long, 17 s against 26 ms (each BEGIN line looked for its END line to the end of the file).
#include "Razoes.h"

#include "platform/http/Client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace zorla;

namespace {

QString escrever(const QTemporaryDir& pasta, const char* nome, const QByteArray& linha)
{
    QByteArray bytes;
    while (bytes.size() + linha.size() <= (1 << 20))
        bytes += linha;
    const QString caminho = pasta.filePath(QString::fromLatin1(nome));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::exit(1);
    return caminho;
}

// The milliseconds a request takes to refuse the certificate file.
double recusa(const QString& arquivo)
{
    http::Client cliente;
    cliente.setCertificateFile(arquivo);
    cliente.setPrivateKeyFile(arquivo);
    QElapsedTimer relogio;
    relogio.start();
    if (cliente.method(QStringLiteral("GET"), QStringLiteral("https://127.0.0.1:9/"))
        || !cliente.lastError().startsWith(QStringLiteral("Não há certificado"))) {
        std::fprintf(stderr, "not refused as expected: %s\n", qPrintable(cliente.lastError()));
        std::exit(1);
    }
    return double(relogio.nsecsElapsed()) / 1e6;
}

void BlocosPemSemFim(benchmark::State& state)
{
    QTemporaryDir pasta;
    const QString abertos = escrever(pasta, "abertos.pem", "-----BEGIN A-----\n");
    const QString fechados = escrever(pasta, "fechados.pem", "-----BEGIN A-----\nQUFB\n-----END A-----\n");
    std::vector<double> a, f;
    bool primeiroAbertos = true;
    for (auto _ : state) {
        double ta = 0, tf = 0;
        if (primeiroAbertos) {
            ta = recusa(abertos);
            tf = recusa(fechados);
        } else {
            tf = recusa(fechados);
            ta = recusa(abertos);
        }
        primeiroAbertos = !primeiroAbertos;
        a.push_back(ta);
        f.push_back(tf);
        state.SetIterationTime(ta / 1000.0);
    }
    state.counters["abertos_ms"] = benchpg::menor(a);
    state.counters["fechados_ms"] = benchpg::menor(f);
    state.counters["razao"] = benchpg::medianaDasRazoes(a, f);
}
BENCHMARK(BlocosPemSemFim)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
