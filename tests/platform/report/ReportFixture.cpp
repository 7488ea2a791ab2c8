/*
 * Builds two sample reports over fixed rows that PostgreSQL makes up in the query itself, so no
 * table is needed. Each builder opens the fixture's query, hands it to the report as data set,
 * sets page and print time and adds the bands; layout is left to the test. Both use that same
 * query, so a report is tied to the fixture's lifetime and to the last SQL opened.
 */
#include "ReportFixture.h"

using namespace zorla::report;

zorla::test::TestDatabase* ReportTest::testDb = nullptr;

QString brazilianMoney(const QVariant& v)
{
    // A null price prints as nothing instead of 0,00, while 1234.5 gives 1.234,50.
    if (!v.isValid() || v.isNull())
        return {};
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
}

QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // The exit status means something only once the process has finished, so the wait of up to 60
    // seconds comes first; it also fails for a program that never started. The failure does not
    // stop the calling test, which goes on with an empty string.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

void ReportTest::buildListing(BandReport& r)
{
    // Codes of one to three digits make right alignment visible, the last row has neither price
    // nor date, and the order by fixes the row order.
    openQuery(QStringLiteral(
        "select * from (values (1, 'Alcatra', 1234.5::numeric, timestamp '2024-01-05'),"
        " (22, 'Picanha bovina maturada com nome longo', 89.9, timestamp '2024-02-29'),"
        " (333, 'Fraldinha', null, null)) as t(codigo, nome, preco, data) order by codigo"));
    r.dataSet = query.get();
    r.page = PageSetup::a4(Orientation::Portrait, {6.35, 6.35, 6.35, 19.05});
    r.printDateTime = kPrinted;

    Band& title = r.addBand(BandKind::Title, QStringLiteral("Titulo"), 10);
    Element& t = title.addLabel(QStringLiteral("QRLabel1"), {0, 1, 0, 0}, QStringLiteral("Listagem de produtos"));
    t.font = {QStringLiteral("Arial"), 14, true};
    t.autoSize = true;
    t.alignToBand = true;
    t.align = Align::Center;

    Band& head = r.addBand(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 6);
    Band& det = r.addBand(BandKind::Detail, QStringLiteral("DetailBand1"), 5);
    struct Col {
        const char* field;
        const char* caption;
        double width;
        Align align;
        Formatter format;
    };
    const Col cols[] = {{"codigo", "Código", 15, Align::Right, {}},
                        {"nome", "Nome", 50, Align::Left, {}},
                        {"preco", "Preço", 25, Align::Right, brazilianMoney},
                        {"data", "Data", 22, Align::Left, {}}};
    for (const Col& c : cols) {
        // Taken before this column's label is added: each column starts 3 mm after the one before
        // it, so widths 15, 50 and 25 put the four at 1, 19, 72 and 100.
        const double left = head.elements.empty() ? 1 : head.rightEdgeMm() + 3;
        Element& l = head.addLabel(QStringLiteral("L_") + c.field, {left, 1, c.width, 4.5}, QString::fromUtf8(c.caption));
        l.font.bold = true;
        l.align = c.align;
        Element& f = det.addField(QStringLiteral("F_") + c.field, {left, 0.5, c.width, 4.5}, QString::fromUtf8(c.field));
        f.align = c.align;
        f.format = c.format;
    }
    // Added after the loop, since a shape as wide as the band would move the right edge the
    // columns are placed by.
    head.addShape(QStringLiteral("Regua"), {0, 5, r.bandWidthMm(), 1}, ShapeKind::HorizontalLine);
}

void ReportTest::buildLongReport(BandReport& r)
{
    // Rows 7, 14 and so on to 56 get 575 characters of repeated text closed by "fim" and their
    // number, which tells the end of each long memo apart; the other 52 rows have one word.
    openQuery(QStringLiteral(
        "select g as n, 'Item ' || g as nome,"
        " case when g % 7 = 0 then repeat('carne bovina resfriada ', 25) || 'fim ' || g else 'curta' end as obs"
        " from generate_series(1, 60) g order by g"));
    r.dataSet = query.get();
    r.page = PageSetup::a4(Orientation::Portrait, {10, 10, 10, 10});
    r.printDateTime = kPrinted;
    r.title = QStringLiteral("Visualização");

    Band& ph = r.addBand(BandKind::PageHeader, QStringLiteral("QRBand2"), 14);
    Element& t = ph.addLabel(QStringLiteral("QRLabel1"), {0, 2, 0, 0}, QStringLiteral("Relatório de teste"));
    t.font = {QStringLiteral("Arial"), 14, false};
    t.autoSize = true;
    t.alignToBand = true;
    t.align = Align::Center;
    // Made in memory at 2:1, the proportions of its 20 by 10 mm box, so stretching does not
    // distort it.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    ph.addImage(QStringLiteral("QRImage1"), {0, 1, 20, 10}, logo, true);
    ph.addShape(QStringLiteral("QRShape2"), {0, 12, r.bandWidthMm(), 2}, ShapeKind::HorizontalLine);

    Band& title = r.addBand(BandKind::Title, QStringLiteral("Titulo"), 8);
    title.addLabel(QStringLiteral("Intro"), {0, 1, 0, 0}, QStringLiteral("Itens em estoque")).autoSize = true;

    Band& ch = r.addBand(BandKind::ColumnHeader, QStringLiteral("Colunas"), 6);
    // The list takes its type from the first entry, hence the written std::tuple and 0.0 rather
    // than 0. The positions 0, 15 and 50 match the detail elements below.
    for (auto [name, x, caption] : {std::tuple{"H_n", 0.0, "Nº"}, {"H_nome", 15.0, "Nome"}, {"H_obs", 50.0, "Observação"}}) {
        Element& h = ch.addLabel(QString::fromUtf8(name), {x, 1, 0, 0}, QString::fromUtf8(caption));
        h.autoSize = true;
        h.font.bold = true;
    }

    Band& det = r.addBand(BandKind::Detail, QStringLiteral("Detalhe"), 5);
    det.addField(QStringLiteral("F_n"), {0, 0.5, 12, 4.5}, QStringLiteral("n")).align = Align::Right;
    det.addField(QStringLiteral("F_nome"), {15, 0.5, 30, 4.5}, QStringLiteral("nome"));
    det.addMemo(QStringLiteral("M_obs"), {50, 0.5, 120, 4.5}, QStringLiteral("obs"));

    Band& sum = r.addBand(BandKind::Summary, QStringLiteral("Resumo"), 8);
    sum.addLabel(QStringLiteral("Fim"), {0, 2, 0, 0}, QStringLiteral("Fim da listagem")).autoSize = true;

    Band& pf = r.addBand(BandKind::PageFooter, QStringLiteral("QRBand4"), 10);
    pf.addShape(QStringLiteral("ShapeRodape"), {0, 0, r.bandWidthMm(), 1}, ShapeKind::HorizontalLine);
    pf.addLabel(QStringLiteral("QRLabel4"), {0, 2, 0, 0}, QStringLiteral(" ZORLA - Sistemas Corporativos")).autoSize = true;
    Element& dt = pf.addSysData(QStringLiteral("QRSysData1"), {80, 2, 0, 0}, SysKind::DateTime, QStringLiteral("Emissão: "));
    dt.autoSize = true;
    Element& pg = pf.addSysData(QStringLiteral("QRSysData2"), {0, 2, 0, 0}, SysKind::PageNumber, QStringLiteral("Página: "));
    pg.autoSize = true;
    pg.alignToBand = true;
    pg.align = Align::Right;
    // Right-aligned like the page number but 3.5 mm lower, so the total stands beneath it instead
    // of over it.
    Element& of = pf.addSysData(QStringLiteral("Total"), {0, 5.5, 0, 4}, SysKind::PageCount, QStringLiteral("de "));
    of.autoSize = true;
    of.alignToBand = true;
    of.align = Align::Right;
}
