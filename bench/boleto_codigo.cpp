// A month's boletos in one run: the bar code and the digitable line of 100,000 titles of bank 341 through
// the component (a title filled per row, the module found by name, the free field with its two DACs, the
// general digit, the line's three field digits), against a plain reference that makes the same codes and
// lines from the same numbers in char buffers with the check-digit loops inline. Before timing, both sides
// must give the same texts for every title. The ratio ("razao") should stay at 20 or less.
#include "charges/CargaCobranca.h"
#include "charges/bkCobranca.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace zorla;

namespace {

constexpr int kTitulos = 100'000;

struct Numeros {
    int agencia;       // 4 digits
    int conta;         // 5 digits
    int carteira;      // 3 digits, a standard portfolio
    int nossoNumero;   // 8 digits
    int fator;         // 1000 to 9999, from the due date
    QDate vencimento;
    long long centavos;
};

std::vector<Numeros> gerarNumeros()
{
    std::mt19937 g(341);
    const int carteiras[] = {109, 112, 121, 126, 131, 175, 180};
    std::vector<Numeros> r;
    r.reserve(kTitulos);
    const QDate reinicio(2025, 2, 22);
    for (int i = 0; i < kTitulos; ++i) {
        Numeros n;
        n.agencia = int(g() % 10000);
        n.conta = int(g() % 100000);
        n.carteira = carteiras[g() % 7];
        n.nossoNumero = int(g() % 100000000);
        const int dias = int(g() % 1500);
        n.vencimento = reinicio.addDays(dias);
        n.fator = 1000 + dias;
        n.centavos = (long long)(g() % 100000000);
        r.push_back(n);
    }
    return r;
}

// ---- Reference: char buffers, no QString -----------------------------------------------------------------

int mod10(const char* s, int n)
{
    int soma = 0, peso = 2;
    for (int i = n - 1; i >= 0; --i) {
        const int p = (s[i] - '0') * peso;
        soma += p / 10 + p % 10;
        peso = 3 - peso;
    }
    return (10 - soma % 10) % 10;
}

void referencia(const Numeros& n, char codigo[45], char linha[55])
{
    char campo[26];
    char base[13 + 9];
    // DAC of nosso número: portfolio and number alone for 126, 131, 146, 150, 168.
    const bool soCarteira = n.carteira == 126 || n.carteira == 131 || n.carteira == 146 || n.carteira == 150
        || n.carteira == 168;
    int dacNosso;
    if (soCarteira) {
        std::snprintf(base, sizeof base, "%03d%08d", n.carteira, n.nossoNumero);
        dacNosso = mod10(base, 11);
    } else {
        std::snprintf(base, sizeof base, "%04d%05d%03d%08d", n.agencia, n.conta, n.carteira, n.nossoNumero);
        dacNosso = mod10(base, 20);
    }
    char agenciaConta[10];
    std::snprintf(agenciaConta, sizeof agenciaConta, "%04d%05d", n.agencia, n.conta);
    const int dacConta = mod10(agenciaConta, 9);
    std::snprintf(campo, sizeof campo, "%03d%08d%d%04d%05d%d000", n.carteira, n.nossoNumero, dacNosso, n.agencia,
                  n.conta, dacConta);

    char k[44];
    std::snprintf(k, sizeof k, "3419%04d%010lld%s", n.fator, n.centavos, campo);
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += (k[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    int g = 11 - soma % 11;
    if (g > 9)
        g = 1;
    std::memcpy(codigo, k, 4);
    codigo[4] = char('0' + g);
    std::memcpy(codigo + 5, k + 4, 39);
    codigo[44] = 0;

    char c1[10];
    std::memcpy(c1, codigo, 4);
    std::memcpy(c1 + 4, codigo + 19, 5);
    const int d1 = mod10(c1, 9);
    const int d2 = mod10(codigo + 24, 10);
    const int d3 = mod10(codigo + 34, 10);
    char* p = linha;
    std::memcpy(p, c1, 5);
    p += 5;
    *p++ = '.';
    std::memcpy(p, c1 + 5, 4);
    p += 4;
    *p++ = char('0' + d1);
    *p++ = ' ';
    std::memcpy(p, codigo + 24, 5);
    p += 5;
    *p++ = '.';
    std::memcpy(p, codigo + 29, 5);
    p += 5;
    *p++ = char('0' + d2);
    *p++ = ' ';
    std::memcpy(p, codigo + 34, 5);
    p += 5;
    *p++ = '.';
    std::memcpy(p, codigo + 39, 5);
    p += 5;
    *p++ = char('0' + d3);
    *p++ = ' ';
    *p++ = codigo[4];
    *p++ = ' ';
    std::memcpy(p, codigo + 5, 14);
    p += 14;
    *p = 0;
}

// ---- The component: one title filled per row ---------------------------------------------------------------

void preencher(TbkTitulo& t, const Numeros& n)
{
    t.Cedente.ContaBancaria.CodigoAgencia = QString::number(n.agencia);
    t.Cedente.ContaBancaria.NumeroConta = QString::number(n.conta);
    t.Carteira = QString::number(n.carteira);
    t.NossoNumero = QString::number(n.nossoNumero);
    t.DataVencimento = paraTDateTime(n.vencimento);
    t.ValorDocumento = Currency::deCentavos(n.centavos);
}

void CodigoELinha341(benchmark::State& state)
{
    const std::vector<Numeros> numeros = gerarNumeros();
    TbkTitulo titulo;
    titulo.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("341"));

    // Both sides agree on every title before anything is timed.
    char codigo[45];
    char linha[55];
    for (const Numeros& n : numeros) {
        preencher(titulo, n);
        const auto cb = titulo.CodigoBarra();
        referencia(n, codigo, linha);
        if (cb->Codigo != QLatin1String(codigo) || cb->LinhaDigitavel() != QLatin1String(linha)) {
            std::fprintf(stderr, "differ: %s / %s against %s / %s\n", qPrintable(cb->Codigo),
                         qPrintable(cb->LinhaDigitavel()), codigo, linha);
            std::exit(1);
        }
    }

    double somaComponente = 0, somaReferencia = 0;
    std::size_t tamanho = 0;  // keeps the work from being optimised away
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        for (const Numeros& n : numeros) {
            preencher(titulo, n);
            const auto cb = titulo.CodigoBarra();
            tamanho += std::size_t(cb->LinhaDigitavel().size());
        }
        const double componente = double(relogio.nsecsElapsed()) / 1e6;
        relogio.restart();
        for (const Numeros& n : numeros) {
            referencia(n, codigo, linha);
            tamanho += std::strlen(linha);
        }
        const double ref = double(relogio.nsecsElapsed()) / 1e6;
        somaComponente += componente;
        somaReferencia += ref;
        state.SetIterationTime(componente / 1000.0);
    }
    benchmark::DoNotOptimize(tamanho);
    state.counters["componente_ms"] = somaComponente / double(state.iterations());
    state.counters["referencia_ms"] = somaReferencia / double(state.iterations());
    state.counters["razao"] = somaComponente / somaReferencia;
}
BENCHMARK(CodigoELinha341)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    inicializarCobranca();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    finalizarCobranca();
    return 0;
}
