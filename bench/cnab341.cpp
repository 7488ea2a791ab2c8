// A month of collection files of banks 341 (CNAB 400) and 104 (CNAB 240), 100,000 titles each way, in a
// temporary folder on the machine's disk:
// - Remessa (341) and Remessa104: TbkCobranca::GerarRemessa of 100,000 titles (the module finds the bank,
//   builds every field, the core saves through QSaveFile; for 104 the segments P, Q and R of every title),
//   against a plain sequential write of the same bytes with the same QSaveFile and commit into the same
//   folder. Target: "razao" at most 50.
// - Retorno (341) and Retorno104: TbkCobranca::LerRetorno of a return file of 100,000 titles (341: details;
//   104: T and U segments) written by the tests' writer from the layout's positions, against a plain reading
//   of the same file that decodes it and splits every line into the fields the reader reads by their fixed
//   positions (QFile::readAll, fmt::decodeText, one QStringView::mid per field, nothing converted). Target:
//   "razao" at most 15.
// The report of the 100,000 titles read is built in the same run; its time is printed beside them.
#include "charges/Cnab240Teste.h"
#include "charges/Cnab400Teste.h"
#include "charges/CargaCobranca.h"
#include "charges/bkCobranca.h"
#include "platform/format/Text.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

using namespace zorla;

namespace {

// Besides the loops, the size checks after each remittance and the batch split of
// arquivoDeRetorno104 count on this number, so a change here has to be carried through to them.
constexpr int kTitulos = 100'000;

// The one folder that the benchmarks share for their files. It is made on the first call, which
// main does before anything else needs it, and the static object deletes it with its contents when
// the process exits, also through std::exit in falhar.
QTemporaryDir& pasta()
{
    static QTemporaryDir dir;
    return dir;
}

// Read from nanoseconds so that the fraction of a millisecond is kept. SetIterationTime wants
// seconds, hence the division by 1000 where a result of this is handed to it.
double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Ends the whole process, so no figures are reported for data that failed a check. std::exit still
// destroys static objects, so the folder of pasta() is removed, but locals of the callers and the
// finalizarCobranca at the end of main are skipped.
[[noreturn]] void falhar(const char* o_que)
{
    std::fprintf(stderr, "cnab341: %s\n", o_que);
    std::exit(1);
}

// 100,000 titles of bank 341 with the values a remittance usually carries.
std::unique_ptr<TbkCobranca> cobrancaDeRemessa()
{
    auto c = std::make_unique<TbkCobranca>();
    c->NomeArquivo = pasta().filePath("remessa-341.txt");
    c->DataArquivo = paraTDateTime(QDate(2026, 3, 6));
    // A fixed seed gives the same titles on every run. The loop draws three numbers a title, each
    // in its own statement, so adding, dropping or reordering a draw changes the values of all the
    // titles after it.
    std::mt19937 g(341);
    // One title is reused for the whole list: what is set before the loop stays the same for all,
    // and the loop must set each field that is to differ from one title to the next.
    TbkTitulo t;
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.Nome = QString::fromUtf8("Frigorífico São Bento Ltda");
    t.Cedente.ContaBancaria.Banco.setCodigo("341");
    t.Cedente.ContaBancaria.CodigoAgencia = "0057";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
    t.Carteira = "109";
    t.EspecieDocumento = edDuplicataMercantil;
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.Endereco.Rua = "Avenida Afonso Pena";
    t.Sacado.Endereco.Bairro = "Centro";
    t.Sacado.Endereco.Cidade = "Campo Grande";
    t.Sacado.Endereco.Estado = "MS";
    t.Sacado.Endereco.CEP = "79002000";
    for (int i = 0; i < kTitulos; ++i) {
        t.SeuNumero = QStringLiteral("PED-%1").arg(i);
        t.NossoNumero = QString::number(i + 1);
        t.NumeroDocumento = QStringLiteral("%1/1").arg(40000 + i);
        t.DataDocumento = paraTDateTime(QDate(2026, 3, 1));
        // From 0 to 59 days after 1 March 2026, so 29 April 2026 at the latest.
        t.DataVencimento = paraTDateTime(QDate(2026, 3, 1).addDays(int(g() % 60)));
        // In cents, below 10,000,000: a draw that leaves 1234567 is 12,345.67, and the largest
        // value is 99,999.99.
        t.ValorDocumento = Currency::deCentavos(qint64(g() % 10'000'000));
        t.ValorMoraJuros = Currency::deCentavos(qint64(g() % 500));
        t.Sacado.NumeroCPFCGC = cnab::cnpj(i);
        t.Sacado.Nome = QStringLiteral("Cliente %1 Comercio de Carnes Ltda").arg(i);
        t.Sacado.Endereco.Numero = QString::number(i % 3000);
        c->Titulos.Add(t);
    }
    return c;
}

void Remessa(benchmark::State& state)
{
    // Building the titles stays outside the timed loop. The first GerarRemessa, also untimed,
    // shows that the file can be written and leaves on disk the bytes that the plain side will
    // write.
    const std::unique_ptr<TbkCobranca> cobranca = cobrancaDeRemessa();
    if (!cobranca->GerarRemessa())
        falhar("the remittance was not written");
    QFile arquivo(cobranca->NomeArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        falhar("cannot read the remittance back");
    // The size expected below is one record a title plus two more, the file's header and trailer,
    // each of 400 characters and two for the line end: 100,002 * 402 = 40,200,804 bytes.
    const QByteArray bytes = arquivo.readAll();
    arquivo.close();
    if (bytes.size() != qsizetype(kTitulos + 2) * 402)
        falhar("the remittance has not the size of its records");
    // Its own name, so that the plain write does not replace the component's file, but the same
    // folder, so that both sides write to the same disk.
    const QString simples = pasta().filePath("remessa-simples.txt");

    double somaComponente = 0, somaSimples = 0;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        cobranca->GerarRemessa();
        const double componente = ms(relogio);
        // The component's time is already kept in its own variable, so the same clock can start
        // again for the plain side.
        relogio.restart();
        // Made inside the timed stretch because the component pays for its own QSaveFile too. The
        // data goes to a temporary file that commit() puts in place of the target; without the
        // commit it would be thrown away. The || chain keeps the order: nothing is written unless
        // the open worked, and nothing is committed unless all the bytes were taken.
        QSaveFile f(simples);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            falhar("cannot write the plain file");
        const double plano = ms(relogio);
        somaComponente += componente;
        somaSimples += plano;
        // Only the component's time becomes the benchmark's own figure; the plain side shows up
        // through the counters alone.
        state.SetIterationTime(componente / 1000.0);
    }
    state.counters["componente_ms"] = somaComponente / double(state.iterations());
    state.counters["simples_ms"] = somaSimples / double(state.iterations());
    // Both sums cover the same rounds, so their quotient is also that of the two averages: 1000 ms
    // against 50 ms over five rounds gives 20, as do 200 ms and 10 ms a round.
    state.counters["razao"] = somaComponente / somaSimples;
}
// Manual time is needed because each round holds both sides; the library's own clock would add the
// plain write to the component's time.
BENCHMARK(Remessa)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

QString arquivoDeRetorno()
{
    const QString caminho = pasta().filePath("retorno-341.ret");
    std::mt19937 g(400);
    QList<cnab::Detalhe341> detalhes;
    detalhes.reserve(kTitulos);
    const char* ocorrencias[] = {"02", "06", "06", "06", "09", "03", "14", "28"};
    for (int i = 0; i < kTitulos; ++i) {
        cnab::Detalhe341 d;
        // Drawn evenly from eight entries of which three are "06", so about three titles in eight
        // get that code, and the fields below that depend on it.
        d.ocorrencia = ocorrencias[g() % 8];
        d.usoEmpresa = QStringLiteral("PED-%1").arg(i);
        d.nossoNumero = cnab::num(i + 1, 8);
        d.dataOcorrencia = QDate(2026, 3, 1).addDays(int(g() % 28));
        d.documento = QStringLiteral("%1/1").arg(40000 + i);
        d.vencimento = QDate(2026, 3, 1).addDays(int(g() % 60));
        d.valor = qint64(g() % 10'000'000);
        d.tarifa = 350;
        d.juros = qint64(g() % 500);
        // Needs valor and juros set first: 10000 and 250 cents give a principal of 10250.
        d.principal = d.valor + d.juros;
        // The day after the occurrence for "06"; the other codes carry a null date.
        d.credito = d.ocorrencia == "06" ? d.dataOcorrencia.addDays(1) : QDate();
        d.sacado = QStringLiteral("CLIENTE %1 COMERCIO DE CARNES").arg(i);
        d.erros = d.ocorrencia == "03" ? "0314" : "";
        detalhes << d;
    }
    cnab::gravar(caminho, cnab::retorno341(QDate(2026, 3, 31), 31, detalhes));
    return caminho;
}

// The fields the reader reads, by position and length, per detail record.
constexpr int kCampos[][2] = {{2, 2},    {4, 14},   {18, 4},   {24, 5},   {29, 1},   {38, 25},  {63, 8},
                              {83, 3},   {109, 2},  {111, 6},  {117, 10}, {147, 6},  {153, 13}, {176, 13},
                              {215, 13}, {228, 13}, {241, 13}, {254, 13}, {267, 13}, {280, 13}, {296, 6},
                              {325, 30}, {378, 8},  {395, 6}};

// The plain reading: the file's bytes, decoded, each line split into its fields.
std::size_t leituraSimples(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        falhar("cannot read the return file");
    // Must outlive the loop: the views taken below point into this string and copy nothing.
    const QString texto = fmt::decodeText(f.readAll());
    std::size_t soma = 0;
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
        // A last line without a line feed runs to the end of the text. Where the text does end in
        // one, inicio reaches texto.size() after the last line and the loop stops without an empty
        // extra line.
        if (fim < 0)
            fim = texto.size();
        const QStringView linha = QStringView(texto).mid(inicio, fim - inicio);
        // Positions in the table count from 1 and mid() counts from 0: {63, 8} takes the indexes
        // 62 to 69. A line too short for a field gives a shorter or empty view, so no length check
        // is needed. The lengths are added up so that the splitting has a result that is used.
        for (const auto& c : kCampos)
            soma += std::size_t(linha.mid(c[0] - 1, c[1]).size());
        inicio = fim + 1;
    }
    return soma;
}

void Retorno(benchmark::State& state)
{
    const QString caminho = arquivoDeRetorno();
    TbkCobranca cobranca;
    cobranca.NomeArquivo = caminho;
    // An untimed first reading, so that the loop does not time a file that cannot be read or one
    // that yields another number of titles.
    if (!cobranca.LerRetorno() || cobranca.Titulos.Count() != kTitulos)
        falhar("the return file was not read");

    double somaComponente = 0, somaSimples = 0;
    std::size_t soma = 0;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        cobranca.LerRetorno();
        const double componente = ms(relogio);
        relogio.restart();
        // Opens, reads and decodes the file anew in each round, as a reading by the component
        // starts from the file's name too.
        soma += leituraSimples(caminho);
        const double plano = ms(relogio);
        somaComponente += componente;
        somaSimples += plano;
        state.SetIterationTime(componente / 1000.0);
    }
    benchmark::DoNotOptimize(soma);

    // The report is built once, after the loop, from the titles the last reading left in cobranca,
    // so its time enters neither the iteration time nor the ratio.
    QElapsedTimer relogio;
    relogio.start();
    const QStringList relatorio = cobranca.Relatorio();
    const double tempoRelatorio = ms(relogio);
    benchmark::DoNotOptimize(relatorio.size());

    state.counters["componente_ms"] = somaComponente / double(state.iterations());
    state.counters["simples_ms"] = somaSimples / double(state.iterations());
    state.counters["razao"] = somaComponente / somaSimples;
    // A single measure, not an average over the rounds like the two times above.
    state.counters["relatorio_ms"] = tempoRelatorio;
    state.counters["relatorio_linhas"] = double(relatorio.size());
}
BENCHMARK(Retorno)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- Bank 104 ------------------------------------------------------------------------------------------------

// 100,000 titles of bank 104 with the values a remittance usually carries and one instruction line each.
std::unique_ptr<TbkCobranca> cobrancaDeRemessa104()
{
    auto c = std::make_unique<TbkCobranca>();
    c->NomeArquivo = pasta().filePath("remessa-104.txt");
    c->DataArquivo = paraTDateTime(QDateTime(QDate(2026, 3, 6), QTime(17, 0)));
    c->NumeroArquivo = 31;
    // Another seed than for bank 341, with the same three draws a title in the same order.
    std::mt19937 g(104);
    TbkTitulo t;
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.Nome = QString::fromUtf8("Frigorífico São Bento Ltda");
    t.Cedente.CodigoCedente = "123456";
    t.Cedente.ContaBancaria.Banco.setCodigo("104");
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.DigitoAgencia = "5";
    t.EspecieDocumento = edDuplicataMercantil;
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.Endereco.Rua = "Avenida Afonso Pena";
    t.Sacado.Endereco.Bairro = "Centro";
    t.Sacado.Endereco.Cidade = "Campo Grande";
    t.Sacado.Endereco.Estado = "MS";
    t.Sacado.Endereco.CEP = "79002000";
    t.Instrucoes = QStringList{QString::fromUtf8("Não receber após 30 dias do vencimento")};
    for (int i = 0; i < kTitulos; ++i) {
        t.SeuNumero = QStringLiteral("PED-%1").arg(i);
        t.NossoNumero = QString::number(i + 1);
        t.NumeroDocumento = QStringLiteral("%1/1").arg(40000 + i);
        t.DataDocumento = paraTDateTime(QDate(2026, 3, 1));
        t.DataVencimento = paraTDateTime(QDate(2026, 3, 1).addDays(int(g() % 60)));
        t.ValorDocumento = Currency::deCentavos(qint64(g() % 10'000'000));
        t.ValorMoraJuros = Currency::deCentavos(qint64(g() % 500));
        t.Sacado.NumeroCPFCGC = cnab::cnpj(i);
        t.Sacado.Nome = QStringLiteral("Cliente %1 Comercio de Carnes Ltda").arg(i);
        t.Sacado.Endereco.Numero = QString::number(i % 3000);
        c->Titulos.Add(t);
    }
    return c;
}

void Remessa104(benchmark::State& state)
{
    const std::unique_ptr<TbkCobranca> cobranca = cobrancaDeRemessa104();
    if (!cobranca->GerarRemessa())
        falhar("the 104 remittance was not written");
    QFile arquivo(cobranca->NomeArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        falhar("cannot read the 104 remittance back");
    // The size expected below is 300,000 segments and 10 other records, each of 240 characters and
    // two for the line end: 300,010 * 242 = 72,602,420 bytes. The 10 stands for four batches, so a
    // kTitulos that needs more or fewer batches needs another number there.
    const QByteArray bytes = arquivo.readAll();
    arquivo.close();
    // File header and trailer, four batches of a header and a trailer, three segments a title.
    if (bytes.size() != (qsizetype(kTitulos) * 3 + 10) * 242)
        falhar("the 104 remittance has not the size of its records");
    const QString simples = pasta().filePath("remessa-104-simples.txt");

    double somaComponente = 0, somaSimples = 0;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        cobranca->GerarRemessa();
        const double componente = ms(relogio);
        relogio.restart();
        // The same open, full write and commit as in Remessa, so the ratios of the two banks are
        // measured against the same kind of work.
        QSaveFile f(simples);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            falhar("cannot write the plain file");
        const double plano = ms(relogio);
        somaComponente += componente;
        somaSimples += plano;
        state.SetIterationTime(componente / 1000.0);
    }
    state.counters["componente_ms"] = somaComponente / double(state.iterations());
    state.counters["simples_ms"] = somaSimples / double(state.iterations());
    state.counters["razao"] = somaComponente / somaSimples;
}
BENCHMARK(Remessa104)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

QString arquivoDeRetorno104()
{
    const QString caminho = pasta().filePath("retorno-104.ret");
    std::mt19937 g(240);
    // Three batches made empty beforehand, since the loop appends to them by index.
    QList<QList<cnab::Detalhe104>> lotes(3);
    const char* movimentos[] = {"02", "06", "06", "06", "09", "03", "14", "28"};
    for (int i = 0; i < kTitulos; ++i) {
        cnab::Detalhe104 d;
        d.movimento = movimentos[g() % 8];
        d.nossoNumero = QStringLiteral("14") + cnab::num(i + 1, 15);
        d.documento = QStringLiteral("%1/1").arg(40000 + i);
        d.vencimento = QDate(2026, 3, 1).addDays(int(g() % 60));
        d.valor = qint64(g() % 10'000'000);
        d.usoEmpresa = QStringLiteral("PED-%1").arg(i);
        // The base already has 14 digits, so adding i keeps the length and gives each title a
        // different number without leading zeros. It does not fit in 32 bits, hence the LL.
        d.inscricao = QString::number(10'000'000'000'000LL + i);
        d.sacado = QStringLiteral("CLIENTE %1 COMERCIO DE CARNES").arg(i);
        d.tarifa = 350;
        d.juros = qint64(g() % 500);
        d.ocorrencia = QDate(2026, 3, 1).addDays(int(g() % 28));
        // Relies on valor, juros, tarifa and ocorrencia being set above: 10000 of value and 250 of
        // interest make 10250 paid, and less the fee of 350 leave 9900. For other movements these
        // three fields keep the defaults of Detalhe104.
        if (d.movimento == "06") {
            d.pago = d.valor + d.juros;
            d.liquido = d.pago - d.tarifa;
            d.credito = d.ocorrencia.addDays(1);
        }
        d.motivos = d.movimento == "03" ? "0845" : "";
        // Each title takes two segments, T and U, so the batches of 40,000, 40,000 and 20,000
        // titles hold 80,000, 80,000 and 40,000 segments, all within the limit. The last batch
        // takes whatever lies beyond 80,000 titles.
        lotes[i < 40'000 ? 0 : i < 80'000 ? 1 : 2] << d;  // a batch numbers at most 99,999 segments
    }
    cnab::gravar(caminho, cnab::retorno104(QDate(2026, 3, 31), QTime(6, 30), 31, lotes));
    return caminho;
}

// The fields the reader reads, by position and length, per T and per U segment.
constexpr int kCamposT[][2] = {{16, 2},  {18, 5},  {23, 1},   {24, 6},  {41, 17},  {58, 1},
                               {59, 15}, {74, 8},  {82, 15},  {106, 25}, {133, 1}, {134, 15},
                               {149, 40}, {199, 15}, {214, 10}};
// Also applied to any line that is not a T segment, headers and trailers included.
constexpr int kCamposU[][2] = {{16, 2},  {18, 15}, {33, 15}, {48, 15}, {63, 15},
                               {78, 15}, {108, 15}, {123, 15}, {138, 8}, {146, 8}};

std::size_t leituraSimples104(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        falhar("cannot read the 104 return file");
    const QString texto = fmt::decodeText(f.readAll());
    std::size_t soma = 0;
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
        if (fim < 0)
            fim = texto.size();
        const QStringView linha = QStringView(texto).mid(inicio, fim - inicio);
        // The segment letter is the 14th character, index 13. The length is tested first because
        // at() must not be called beyond the end of the view, while mid() in the branches copes
        // with short lines.
        if (linha.size() > 13 && linha.at(13) == u'T') {
            for (const auto& c : kCamposT)
                soma += std::size_t(linha.mid(c[0] - 1, c[1]).size());
        } else {
            for (const auto& c : kCamposU)
                soma += std::size_t(linha.mid(c[0] - 1, c[1]).size());
        }
        inicio = fim + 1;
    }
    return soma;
}

void Retorno104(benchmark::State& state)
{
    const QString caminho = arquivoDeRetorno104();
    TbkCobranca cobranca;
    cobranca.NomeArquivo = caminho;
    // Counts titles, not lines: the T and U segments of a title have to end up as one, so 200,000
    // segments must give 100,000 titles.
    if (!cobranca.LerRetorno() || cobranca.Titulos.Count() != kTitulos)
        falhar("the 104 return file was not read");

    double somaComponente = 0, somaSimples = 0;
    std::size_t soma = 0;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        cobranca.LerRetorno();
        const double componente = ms(relogio);
        relogio.restart();
        // The result is added to soma, which DoNotOptimize takes after the loop, so the compiler
        // cannot drop the plain reading.
        soma += leituraSimples104(caminho);
        const double plano = ms(relogio);
        somaComponente += componente;
        somaSimples += plano;
        state.SetIterationTime(componente / 1000.0);
    }
    benchmark::DoNotOptimize(soma);

    QElapsedTimer relogio;
    relogio.start();
    const QStringList relatorio = cobranca.Relatorio();
    const double tempoRelatorio = ms(relogio);
    benchmark::DoNotOptimize(relatorio.size());

    state.counters["componente_ms"] = somaComponente / double(state.iterations());
    state.counters["simples_ms"] = somaSimples / double(state.iterations());
    // Above 1 when the component is slower than the plain reading, which splits the lines but
    // converts no field.
    state.counters["razao"] = somaComponente / somaSimples;
    state.counters["relatorio_ms"] = tempoRelatorio;
    state.counters["relatorio_linhas"] = double(relatorio.size());
}
BENCHMARK(Retorno104)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

// The folder is checked before any benchmark can ask for a path in it. inicializarCobranca comes
// before the run and finalizarCobranca after it, when the TbkCobranca objects, all local to the
// benchmark functions, are gone.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!pasta().isValid())
        falhar("cannot create a temporary folder");
    inicializarCobranca();
    // Takes the library's own flags out of argv, such as --benchmark_filter. Each benchmark makes
    // its own input files, so any of them can be run alone.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    finalizarCobranca();
    return 0;
}
