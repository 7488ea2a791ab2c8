/*
 * Builds and previews a one-layout report listing the fields of an expedition/reception file
 * layout with their format masks. The constructor sets the query and lays out the bands once;
 * after that only the query's parameter, the logo and the two tick marks change from run to run.
 * VisualizaLayoutArquivo creates the form, which opens the query for one layout id and hands the
 * report to the preview; just before printing, the report calls back into the form to fill in what
 * depends on the data. The query must therefore be open while the preview runs.
 */
#include "import/U_LayoutArquivoExpedicaoRecepcao.h"

#include "framework/U_Preview.h"
#include "framework/U_ZORLA.h"
#include "import/LayoutArquivo.h"
#include "platform/db/Field.h"
#include "platform/ui/LibraryApp.h"

#include <QScopeGuard>

namespace zorla {

using namespace report;

namespace {

const ReportFont kFonte{QStringLiteral("Arial"), 8, false};
const ReportFont kNegrito{QStringLiteral("Arial"), 8, true};

// Width 0 goes with autoSize: the label takes its width from its text, so callers give only the
// left and top positions.
Element& rotulo(Band& band, const QString& nome, double esquerda, double topo, const QString& texto,
                const ReportFont& fonte = kFonte)
{
    Element& e = band.addLabel(nome, {esquerda, topo, 0, 4}, texto);
    e.font = fonte;
    e.autoSize = true;
    return e;
}

}  // namespace

TF_LayoutArquivoExpedicaoRecepcao::TF_LayoutArquivoExpedicaoRecepcao(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_LayoutArquivoExpedicaoRecepcao"));
    setWindowTitle(QStringLiteral("Layout Arquivo Expedição/Recepção"));

    Q_ReatorioLayoutEtiqExpedRecp.setObjectName(QStringLiteral("Q_ReatorioLayoutEtiqExpedRecp"));
    // The aliases are the names the report's elements and RelLayoutEtiqExpedRecpBeforePrint look
    // up, TIPO_RECPCAO included as spelled: rename one only together with its readers. The
    // layout's own columns repeat on each field's row, so a layout without fields gives no row at
    // all, not even its description. %1 takes the SQL expression that turns ER.FORMATO into text.
    Q_ReatorioLayoutEtiqExpedRecp.setSql(QStringLiteral(
        "SELECT ER.DESCRICAO DESCRICAO_LAYOUT,\n"
        "       ER.EXPEDICAO TIPO_EXPEDICAO,\n"
        "       ER.RECEPCAO TIPO_RECPCAO,\n"
        "       %1 DESC_FORMATO,\n"
        "       V.DESCRICAO DESCRICAO_CAMPO,\n"
        "       LC.FORMATO FORMATACAO_CAMPO,\n"
        "       trim(current_user) USUARIO\n"
        "  FROM ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS LC,\n"
        "       ZORLA_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP V,\n"
        "       ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC ER\n"
        " WHERE V.CAMPO = LC.CAMPO\n"
        "   AND ER.ID_LAYOUT_ARQUIVO_EXP_REC = LC.ID_LAYOUT_ARQUIVO_EXP_REC\n"
        "   AND LC.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
        " ORDER BY LC.ORDEM")
                                           .arg(SqlTextoFormatoLayout(QStringLiteral("ER.FORMATO"))));
    montaRelatorio();
}

TF_LayoutArquivoExpedicaoRecepcao::~TF_LayoutArquivoExpedicaoRecepcao() = default;

// Keeps pointers to the logo and the two marks, which the report's bands own, so that the
// before-print step can change them without searching by name. Positions and sizes are in
// millimetres.
void TF_LayoutArquivoExpedicaoRecepcao::montaRelatorio()
{
    BandReport& r = RelLayoutEtiqExpedRecp;
    r.page = PageSetup::a4(Orientation::Portrait, {6.35, 6.35, 6.35, 19.05});
    r.options.firstPageHeader = true;
    r.options.lastPageFooter = true;
    // A layout without fields returns no row; its page still prints, with both marks off.
    r.options.printIfEmpty = true;
    r.title = QStringLiteral("Layout Arquivo Expedição/Recepção");
    r.dataSet = &Q_ReatorioLayoutEtiqExpedRecp;
    r.beforePrint = [this](BandReport&) { RelLayoutEtiqExpedRecpBeforePrint(); };
    // Read after the page is set, since the band's width follows from the paper and its margins.
    const double largura = r.bandWidthMm();
    // Shared by the heading and the detail's mask, so that the two stay in line.
    const double colunaFormato = 100;

    Band& cabecalho = r.addBand(BandKind::PageHeader, QStringLiteral("ppHeaderBand1"), 37);
    ppImageLogo = &cabecalho.addImage(QStringLiteral("ppImageLogo"), {0, 0, 40, 16}, {}, true);
    Element& descricao =
        cabecalho.addField(QStringLiteral("ppDBTextDescricao"), {45, 1, largura - 45, 5}, QStringLiteral("DESCRICAO_LAYOUT"));
    descricao.font = kNegrito;
    descricao.align = Align::Right;

    // The report engine has no check box: each box is a square with an "X" that prints when ticked.
    const double linhaTipo = 19;
    rotulo(cabecalho, QStringLiteral("ppLabelTipo"), 0, linhaTipo, QStringLiteral("Tipo"), kNegrito);
    // The square and its X share a centre: the square runs from 19.3 to 22.3 and the mark from
    // 18.8 to 22.8, both centred on 20.8. Move them together.
    ppCheckExpedicao = &cabecalho.addShape(QStringLiteral("ppCheckExpedicao"), {16, linhaTipo + 0.3, 3, 3},
                                           ShapeKind::Rectangle);
    ppCheckExpedicao->penWidthMm = 0.2;
    ppMarcaExpedicao = &cabecalho.addLabel(QStringLiteral("ppMarcaExpedicao"), {16, linhaTipo - 0.2, 3, 4},
                                           QStringLiteral("X"));
    ppMarcaExpedicao->font = kNegrito;
    ppMarcaExpedicao->align = Align::Center;
    rotulo(cabecalho, QStringLiteral("ppLabelExpedicao"), 20.5, linhaTipo, QStringLiteral("Expedição"));
    // The same group 24 mm to the right (16 becomes 40, 20.5 becomes 44.5). The two marks are
    // independent, so a layout may show both.
    ppCheckRecepcao = &cabecalho.addShape(QStringLiteral("ppCheckRecepcao"), {40, linhaTipo + 0.3, 3, 3},
                                          ShapeKind::Rectangle);
    ppCheckRecepcao->penWidthMm = 0.2;
    ppMarcaRecepcao = &cabecalho.addLabel(QStringLiteral("ppMarcaRecepcao"), {40, linhaTipo - 0.2, 3, 4},
                                          QStringLiteral("X"));
    ppMarcaRecepcao->font = kNegrito;
    ppMarcaRecepcao->align = Align::Center;
    rotulo(cabecalho, QStringLiteral("ppLabelRecepcao"), 44.5, linhaTipo, QStringLiteral("Recepção"));

    const double linhaFormato = 24.5;
    rotulo(cabecalho, QStringLiteral("ppLabelFormato"), 0, linhaFormato, QStringLiteral("Formato"), kNegrito);
    Element& formato = cabecalho.addField(QStringLiteral("ppDBTextFormato"), {16, linhaFormato, 120, 4},
                                          QStringLiteral("DESC_FORMATO"));
    formato.font = kFonte;

    cabecalho.addShape(QStringLiteral("ppLine1"), {0, 30, largura, 0.5}, ShapeKind::HorizontalLine);
    rotulo(cabecalho, QStringLiteral("ppLabelCampo"), 0, 31.2, QStringLiteral("Campo"), kNegrito);
    rotulo(cabecalho, QStringLiteral("ppLabelFormatoCampo"), colunaFormato, 31.2, QStringLiteral("Formato"), kNegrito);
    cabecalho.addShape(QStringLiteral("ppLine2"), {0, 35.7, largura, 0.5}, ShapeKind::HorizontalLine);

    Band& detalhe = r.addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 4.5);
    // Ends 3 mm before the mask's column, so a long description does not run into it.
    Element& campo = detalhe.addMemo(QStringLiteral("ppDBTextCampo"), {0, 0.4, colunaFormato - 3, 4},
                                     QStringLiteral("DESCRICAO_CAMPO"));
    campo.font = kFonte;
    // Masks of text fields are one X per character: a long one wraps instead of being cut.
    Element& mascara = detalhe.addMemo(QStringLiteral("ppDBTextMascara"), {colunaFormato, 0.4, largura - colunaFormato, 4},
                                       QStringLiteral("FORMATACAO_CAMPO"));
    mascara.font = kFonte;

    Band& rodape = r.addBand(BandKind::PageFooter, QStringLiteral("ppFooterBand1"), 9);
    rodape.addShape(QStringLiteral("ppLine3"), {0, 0, largura, 0.5}, ShapeKind::HorizontalLine);
    rotulo(rodape, QStringLiteral("ppLabelSistema"), 0, 2, QStringLiteral("BREVANTO - Software"));
    rotulo(rodape, QStringLiteral("ppLabelUsuario"), 55, 2, QStringLiteral("Usuário:"));
    // Comes from the query's current_user, so it depends on the query having a row.
    Element& usuario = rodape.addField(QStringLiteral("ppDBTextUsuario"), {67, 2, 60, 4}, QStringLiteral("USUARIO"));
    usuario.font = kFonte;
    Element& momento = rodape.addSysData(QStringLiteral("ppSystemVariableData"), {largura - 62, 2, 0, 4}, SysKind::DateTime);
    momento.font = kFonte;
    momento.autoSize = true;
    // In Qt's format, MM is the month and mm the minutes; HH gives the 24-hour clock.
    momento.format = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")); };
    rotulo(rodape, QStringLiteral("ppLabelPagina"), largura - 22, 2, QStringLiteral("Página:"));
    Element& pagina = rodape.addSysData(QStringLiteral("ppSystemVariablePagina"), {0, 2, 8, 4}, SysKind::PageNumber);
    pagina.font = kFonte;
    pagina.alignToBand = true;
    pagina.align = Align::Right;
}

// Works on the query's current row. Reading it once is enough for the whole report, because the
// query filters by one layout and its rows all carry the same type flags.
void TF_LayoutArquivoExpedicaoRecepcao::RelLayoutEtiqExpedRecpBeforePrint()
{
    const std::optional<QImage> logo = LogotipoEmpresa();
    // Without a logo an empty image is assigned, so one from an earlier run does not remain.
    ppImageLogo->image = logo ? *logo : QImage();

    db::Query& q = Q_ReatorioLayoutEtiqExpedRecp;
    // Tested first because the fields below are read only when there is a row; the && skips them
    // otherwise.
    const bool comLinha = q.active() && !q.isEmpty();
    // Only the value 1 ticks the box; any other number leaves the square empty.
    ppMarcaExpedicao->enabled = comLinha && q.field(u"TIPO_EXPEDICAO").asFloat() == 1;
    ppMarcaRecepcao->enabled = comLinha && q.field(u"TIPO_RECPCAO").asFloat() == 1;
}

void TF_LayoutArquivoExpedicaoRecepcao::VisualizaDescricaoLayout(int idLayout, QWidget* previewOwner)
{
    db::Query& q = Q_ReatorioLayoutEtiqExpedRecp;
    // Closes the query on return and also when the opening or the preview throws. Declared before
    // the preview, it runs after the preview has been destroyed, so the report's data outlives its
    // window.
    const auto fecha = qScopeGuard([&q] { q.close(); });
    // A query still open from an earlier call is closed before its parameter changes, so that the
    // opening below reads the new layout.
    q.close();
    q.paramByName(u"ID_LAYOUT").setAsInteger(idLayout);
    q.open();
    // The preview shows the report on the screen; its print dialog offers the printers and a PDF file.
    TF_Preview preview(previewOwner);
    preview.Execute(RelLayoutEtiqExpedRecp);
}

void VisualizaLayoutArquivo(int idLayout, QWidget* previewOwner)
{
    // The form serves only as the holder of the query and the report, and is not shown here: it
    // belongs to the application's owner window, while the preview belongs to the caller's.
    auto lista = TF_Global_Form5::create<TF_LayoutArquivoExpedicaoRecepcao>(ui::LibraryApp::instance().ownerWindow());
    lista->VisualizaDescricaoLayout(idLayout, previewOwner);
}

}  // namespace zorla
