/*
 * Shows the rows of the inconsistency table in a read-only grid and prints the same query as a
 * report. The constructor wires query, data source, grid and report design once but does not open
 * the query, so Q_Inconsistencia must be opened before there is anything to show or print.
 * FormCreate fetches the company name and the period. Printing goes from B_ImprimeClick through
 * layoutRelatorio, whose layout calls back RelatorioBeforePrint to put those two texts into the
 * header.
 */
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/U_ZORLA.h"
#include "platform/format/DateFormat.h"
#include "platform/report/Render.h"
#include "platform/ui/LibraryApp.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

using report::Align;
using report::BandKind;
using report::ShapeKind;
using report::SysKind;

namespace {

struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
};
// DESCRICAO is the shortened alias made by the query; the report takes the full DESCRICAO_ERRO
// instead.
const Coluna kColunas[] = {{"CODIGO_EMPRESA", "Empresa", 70}, {"DATA", "Data", 120},          {"CHAVE", "Chave", 80},
                           {"ESPECIE", "Espécie", 70},        {"DOCUMENTO", "Documento", 90}, {"DESCRICAO", "Descrição", 300}};

}  // namespace

// DS_Inconsistencia takes the address of Q_Inconsistencia, which the class declares first, so the
// query is constructed before the data source and destroyed after it. Keep that order of
// declaration.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner), DS_Inconsistencia(&Q_Inconsistencia)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(780, 420);

    Q_Inconsistencia.setObjectName(QStringLiteral("Q_Inconsistencia"));
    // i.* keeps descricao_erro whole for the report's memo, and the extra column gives the grid
    // its first 250 characters.
    Q_Inconsistencia.sql().add(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao"));
    Q_Inconsistencia.sql().add(QStringLiteral("  from zorla_fis.inconsistencia_contabilizacao i"));
    Q_Inconsistencia.sql().add(QStringLiteral(" order by i.data, i.especie"));
    Q_Inconsistencia.afterOpen = [](db::DataSet& ds) {
        for (const Coluna& c : kColunas)
            if (db::Field* f = ds.findField(QString::fromLatin1(c.campo)))
                f->displayLabel = QString::fromUtf8(c.titulo);
    };
    DS_Inconsistencia.setObjectName(QStringLiteral("DS_Inconsistencia"));

    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));
    B_Imprime->setAutoRaise(true);
    B_Imprime->setFocusPolicy(Qt::NoFocus);
    // B_ImprimeClick is virtual, so the button runs the override of a derived form.
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { ui::LibraryApp::instance().guard([this] { B_ImprimeClick(); }); });

    cxGrid1 = new ui::DbGrid(ui::DbGrid::Kind::Table, clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    for (const Coluna& c : kColunas) {
        ui::DbColumn& col = cxGrid1->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.headerAlignment = Qt::AlignCenter;
        col.editable = false;
    }
    cxGrid1->setFooter(QStringLiteral("CODIGO_EMPRESA"), ui::Summary::Count, QStringLiteral("Total:,0"));
    cxGrid1->setDataSource(&DS_Inconsistencia);
    cxGrid1->setReadOnly(true);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);

    montaRelatorio();
}

// The grid is a child of the client area, which Qt would delete in the base class destructor,
// after the data source and the query are gone. Deleting it here also takes it out of its parent,
// so it is not deleted twice.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    delete cxGrid1;  // before the data source it reads
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = RazaoSocialDaEmpresa(EmpresaAtual().toDouble());
    // One reading of the server's clock, so that the period cannot straddle midnight.
    const QString hoje = fmt::formatDateTime(QStringLiteral("ddddd"), DataHoraServidor().date());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    report::printOn(layoutRelatorio(), QString(), windowTitle());
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    // The labels are found by name, so these names must stay the same as those montaRelatorio
    // gives them.
    Relatorio.element(QStringLiteral("pplbEmpresa"))->text = sEmpresaContabil;
    Relatorio.element(QStringLiteral("pplbPeriodo"))->text = sPeriodoContabil;
}

report::Document TF_ProcessarContabilizacaoInconsistencia::layoutRelatorio()
{
    Relatorio.printDateTime = ui::LibraryApp::instance().now();
    return Relatorio.layout();
}

// Designs the report once, from the constructor; a second call would add the bands again. No rows
// are read here, since the query is merely attached.
void TF_ProcessarContabilizacaoInconsistencia::montaRelatorio()
{
    Relatorio.page = report::PageSetup::a4(report::Orientation::Portrait, {6.35, 6.35, 6.35, 19.05});
    Relatorio.dataSet = &Q_Inconsistencia;
    Relatorio.title = QStringLiteral("Relação Inconsistências Contabilização");
    Relatorio.beforePrint = [this](report::BandReport&) { RelatorioBeforePrint(); };
    // Must come after the page setup, on which the usable width depends.
    const double largura = Relatorio.bandWidthMm();

    report::ReportFont normal{QStringLiteral("Arial"), 8.0, false};
    report::ReportFont negrito{QStringLiteral("Arial"), 8.0, true};
    report::ReportFont titulo{QStringLiteral("Arial"), 12.0, true};

    // The 27 mm are filled from the top: title 0 to 6, company 8 to 12, period 13 to 17, line at
    // 18.5, column titles 20.5 to 24.5, line at 25. Moving one row affects those below it.
    report::Band& header = Relatorio.addBand(BandKind::PageHeader, QStringLiteral("ppHeaderBand1"), 27.0);
    report::Element& t = header.addLabel(QStringLiteral("pplbTitulo"), {0, 0, largura, 6},
                                         QStringLiteral("Relação Inconsistências Contabilização"));
    t.font = titulo;
    t.align = Align::Right;
    header.addLabel(QStringLiteral("ppLabelEmpresa"), {0, 8, 16, 4}, QStringLiteral("Empresa:")).font = negrito;
    header.addLabel(QStringLiteral("pplbEmpresa"), {17, 8, 140, 4}, QString()).font = normal;
    header.addLabel(QStringLiteral("ppLabelPeriodo"), {0, 13, 16, 4}, QStringLiteral("Período:")).font = negrito;
    header.addLabel(QStringLiteral("pplbPeriodo"), {17, 13, 60, 4}, QString()).font = normal;
    header.addShape(QStringLiteral("ppLine1"), {0, 18.5, largura, 1}, ShapeKind::HorizontalLine);

    // Column positions shared by the titles and the detail.
    struct Col {
        const char* campo;
        const char* titulo;
        double left;
        double width;
        Align align;
    };
    // Left edge and width are in millimetres. A width of 0 marks the column that takes the rest of
    // the band, here from 110 on. The others leave gaps of 1 or 2 mm: DATA ends at 47 and CHAVE
    // starts at 48.
    const Col cols[] = {{"CODIGO_EMPRESA", "Empresa", 0, 15, Align::Right}, {"DATA", "Data", 17, 30, Align::Left},
                        {"CHAVE", "Chave", 48, 18, Align::Right},          {"ESPECIE", "Espécie", 68, 15, Align::Left},
                        {"DOCUMENTO", "Documento", 84, 25, Align::Left},   {"DESCRICAO_ERRO", "Descrição", 110, 0, Align::Left}};
    report::Band& detail = Relatorio.addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 5.0);
    for (const Col& c : cols) {
        const double w = c.width > 0 ? c.width : largura - c.left;
        report::Element& title = header.addLabel(QStringLiteral("ppTitulo") + QString::fromLatin1(c.campo),
                                                 {c.left, 20.5, w, 4}, QString::fromUtf8(c.titulo));
        title.font = negrito;
        title.align = c.align;
        const QString campo = QString::fromLatin1(c.campo);
        // Only the column of width 0 becomes a memo; the other five are plain fields. The title
        // uses the same left edge, width and alignment, so both line up.
        report::Element& e = c.width > 0 ? detail.addField(QStringLiteral("ppDB") + campo, {c.left, 0.5, w, 4}, campo)
                                         : detail.addMemo(QStringLiteral("ppDBMemo") + campo, {c.left, 0.5, w, 4}, campo);
        e.font = normal;
        e.align = c.align;
    }
    header.addShape(QStringLiteral("ppLine2"), {0, 25, largura, 1}, ShapeKind::HorizontalLine);

    report::Band& footer = Relatorio.addBand(BandKind::PageFooter, QStringLiteral("ppFooterBand1"), 8.0);
    footer.addShape(QStringLiteral("ppLine3"), {0, 0, largura, 1}, ShapeKind::HorizontalLine);
    footer.addLabel(QStringLiteral("ppLabelSistema"), {0, 2, 80, 4}, QStringLiteral("Zorla - Sistemas Corporativos - RB"))
        .font = normal;
    footer.addLabel(QStringLiteral("ppLabelEmissao"), {90, 2, 14, 4}, QStringLiteral("Emissão:")).font = normal;
    report::Element& emissao = footer.addSysData(QStringLiteral("ppSystemVariable1"), {105, 2, 25, 4}, SysKind::Date);
    emissao.font = normal;
    emissao.format = [](const QVariant& v) { return fmt::formatDateTime(QStringLiteral("ddddd"), v.toDate()); };
    footer.addLabel(QStringLiteral("ppLabelPagina"), {largura - 30, 2, 10, 4}, QStringLiteral("Pag.:")).font = normal;
    // The box ends at largura and is right-aligned, so the number stays against the band's right
    // edge however many digits it has.
    report::Element& pagina =
        footer.addSysData(QStringLiteral("ppSystemVariable2"), {largura - 20, 2, 20, 4}, SysKind::PageNumber);
    pagina.font = normal;
    pagina.align = Align::Right;
}

}  // namespace zorla
