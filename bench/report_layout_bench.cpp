// Layout speed of a long listing (10,000 rows, four columns), in pages per second; with a memo column
// that wraps on every tenth row as a second case. Rows come from memory so the database is not timed; each
// row's moment becomes the workstation's reading through the library, as an instant from a service does.
// Two lines compare cases of this run, the ratio last: plain pages per second over memo pages per second
// (target: 3 or less); and the processor time of the plain listing with TZ as the caller left it (unset on
// a workstation, where the C library looks at /etc/localtime's file whenever asked to read the zone again)
// over that with TZ set to the same zone (target: 1.15 or less).
//
// Run:
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORLA_BENCH=ON -DZORLA_TESTS=OFF
//   cmake --build build/bench --target report_layout_bench
//   QT_QPA_PLATFORM=offscreen build/bench/bench/report/report_layout_bench

#include "platform/DateTime.h"
#include "platform/db/DataSet.h"
#include "platform/report/BandReport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace zorla::report;

namespace {

// 2024-01-01 03:00 UTC.
constexpr qint64 kFirstMoment = 1704078000000;

class ListingRows : public zorla::db::DataSet {
public:
    explicit ListingRows(int rows) : rows_(rows) {}

protected:
    void openData() override
    {
        addFieldDef(QStringLiteral("codigo"), zorla::db::FieldType::Integer);
        addFieldDef(QStringLiteral("nome"), zorla::db::FieldType::String, 60);
        addFieldDef(QStringLiteral("preco"), zorla::db::FieldType::Float);
        addFieldDef(QStringLiteral("data"), zorla::db::FieldType::DateTime);
        addFieldDef(QStringLiteral("obs"), zorla::db::FieldType::Memo);
        records_.resize(rows_);
        for (int i = 0; i < rows_; ++i)
            records_[i].src = i;
    }
    QVariant sourceValue(int row, int col) const override
    {
        switch (col) {
        case 0: return row + 1;
        case 1: return QStringLiteral("Produto %1 corte bovino").arg(row + 1);
        case 2: return (row % 977) * 13.37;
        case 3: return zorla::localReading(kFirstMoment + qint64(row % 365) * 86400000);
        default:
            return row % 10 == 0 ? QStringLiteral("observação longa ").repeated(20) : QStringLiteral("ok");
        }
    }

private:
    int rows_;
};

void buildListing(BandReport& r, bool memo)
{
    r.page = PageSetup::a4(Orientation::Portrait, {6.35, 6.35, 6.35, 19.05});
    Band& ph = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand2"), 12);
    Element& t = ph.addLabel(QStringLiteral("QRLabel1"), {0, 2, 0, 0}, QStringLiteral("Listagem"));
    t.font.pointSize = 14;
    t.autoSize = t.alignToBand = true;
    t.align = Align::Center;
    ph.addShape(QStringLiteral("QRShape2"), {0, 10, r.bandWidthMm(), 1}, ShapeKind::HorizontalLine);
    Band& head = r.addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 6);
    Band& det = r.addBand(BandKind::Detail, QStringLiteral("DetailBand1"), 5);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    struct Col {
        const char* field;
        double width;
        Align align;
    };
    for (const Col& c : {Col{"codigo", 15, Align::Right}, Col{"nome", 60, Align::Left}, Col{"preco", 25, Align::Right},
                         Col{"data", 22, Align::Left}}) {
        const double left = head.elements.empty() ? 1 : head.rightEdgeMm() + 3;
        Element& l = head.addLabel(QStringLiteral("L_") + c.field, {left, 1, c.width, 4.5}, QString::fromLatin1(c.field));
        l.font.bold = true;
        l.align = c.align;
        Element& f = det.addField(QStringLiteral("F_") + c.field, {left, 0.5, c.width, 4.5}, QString::fromLatin1(c.field));
        f.align = c.align;
        if (QByteArray(c.field) == "preco")
            f.format = [br](const QVariant& v) { return br.toString(v.toDouble(), 'f', 2); };
    }
    if (memo)
        det.addMemo(QStringLiteral("M_obs"), {head.rightEdgeMm() + 3, 0.5, 60, 4.5}, QStringLiteral("obs"));
    Band& pf = r.addBand(BandKind::PageFooter, QStringLiteral("QRBand4"), 8);
    pf.addSysData(QStringLiteral("QRSysData1"), {0, 2, 0, 0}, SysKind::DateTime, QStringLiteral("Emissão: ")).autoSize = true;
    Element& pg = pf.addSysData(QStringLiteral("QRSysData2"), {0, 2, 0, 0}, SysKind::PageNumber, QStringLiteral("Página: "));
    pg.autoSize = pg.alignToBand = true;
    pg.align = Align::Right;
}

// Pages per second of each case in this run.
double pagesPerSecond[2] = {0, 0};

void layoutListing(benchmark::State& state, bool memo)
{
    ListingRows rows(10000);
    rows.open();
    BandReport r;
    r.dataSet = &rows;
    buildListing(r, memo);
    std::int64_t pages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const Document doc = r.layout();
        pages += doc.pageCount();
        benchmark::DoNotOptimize(doc.pageCount());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > 0)
        pagesPerSecond[memo ? 1 : 0] = double(pages) / seconds;
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * 10000, benchmark::Counter::kIsRate);
}

void BM_LayoutListing(benchmark::State& state) { layoutListing(state, false); }
void BM_LayoutListingWithMemo(benchmark::State& state) { layoutListing(state, true); }

BENCHMARK(BM_LayoutListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutListingWithMemo)->Unit(benchmark::kMillisecond);

}  // namespace

// Processor time of one layout of the plain listing, in ms.
double listingCpuMs()
{
    ListingRows rows(10000);
    rows.open();
    BandReport r;
    r.dataSet = &rows;
    buildListing(r, false);
    const std::clock_t start = std::clock();
    const Document doc = r.layout();
    benchmark::DoNotOptimize(doc.pageCount());
    return double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
}

// The plain listing with TZ as the caller left it against TZ set to the same zone (":/etc/localtime", the
// file the C library reads when TZ is unset), in turns, five pairs: the medians and the median of the pairs'
// ratios.
void compareTimeZoneSetting()
{
    const char* given = std::getenv("TZ");
    const std::string asGiven = given ? given : std::string();
    const std::string set = given ? asGiven : std::string(":/etc/localtime");
    const auto useTz = [](const std::string* tz) {
        if (tz)
            setenv("TZ", tz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    };
    std::vector<double> left, right, ratios;
    listingCpuMs();
    for (int i = 0; i < 5; ++i) {
        useTz(given ? &asGiven : nullptr);
        const double a = listingCpuMs();
        useTz(&set);
        const double b = listingCpuMs();
        left.push_back(a);
        right.push_back(b);
        ratios.push_back(a / b);
    }
    useTz(given ? &asGiven : nullptr);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("report layout, plain listing, processor time: %.1f ms with TZ %s against %.1f ms with TZ=%s "
                "(target <= 1.15), ratio %.2f\n",
                median(left), given ? ("=" + asGiven).c_str() : "unset", median(right), set.c_str(), median(ratios));
}

int main(int argc, char** argv)
{
    // Font metrics need a GUI application; no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (pagesPerSecond[0] > 0 && pagesPerSecond[1] > 0)
        std::printf("report layout with a wrapping memo: %.0f against %.0f pages/s without it, ratio %.2f\n",
                    pagesPerSecond[1], pagesPerSecond[0], pagesPerSecond[0] / pagesPerSecond[1]);
    compareTimeZoneSetting();
    return 0;
}
