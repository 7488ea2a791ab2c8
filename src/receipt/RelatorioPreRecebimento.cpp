/*
 * Lays out the pre-receipt report of a receipt order and shows it in the preview. prepara must run
 * once, since it adds bands to the report; it ties the button to B_PreRecebimentoClick and gives
 * the detail's Q_Relatorio its statement. A click reopens that query for the current order and
 * hands the report to the preview, and RelatorioBeforePrint then puts in the logo and the user.
 * Those two elements are looked up by the object names given in prepara, so a name changed in one
 * place must change in the other. All positions are in millimetres.
 */
#include "receipt/RelatorioPreRecebimento.h"

#include "framework/U_Preview.h"
#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/format/DateFormat.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QToolButton>

namespace zorla {

using namespace report;

namespace {

const ReportFont kTexto{QStringLiteral("Arial"), 8, false};
const ReportFont kNegrito{QStringLiteral("Arial"), 8, true};
const ReportFont kItalico{QStringLiteral("Arial"), 8, false, true};
const ReportFont kTitulo{QStringLiteral("Arial"), 14, true};
// The height of an 8 pt text line.
constexpr double kLinha = 3.44;
// The columns' vertical lines.
constexpr double kColunas[] = {0, 111.10, 143.64, 197.38};

Element& rotulo(Band& b, const QString& nome, const QRectF& r, const QString& texto, const ReportFont& fonte,
                Align alinhamento = Align::Left)
{
    Element& e = b.addLabel(nome, r, texto);
    e.font = fonte;
    e.align = alinhamento;
    return e;
}

// An altura of 0 gives a horizontal line and anything else a vertical one, for which the callers
// pass a largura of 0. A slanted line or a box cannot be drawn with it.
void linha(Band& b, const QString& nome, double esquerda, double topo, double largura, double altura)
{
    Element& e = b.addShape(nome, {esquerda, topo, largura, altura},
                            altura == 0 ? ShapeKind::HorizontalLine : ShapeKind::VerticalLine);
    e.penWidthMm = 0.26;
}

}  // namespace

// One row per programmed product, with the order's own data repeated on each row for the page
// header. The joins to the programmed items and products are inner, so an order without items
// gives no row at all; a missing sender or carrier keeps its rows through the left joins. The
// document is the entry note, or the packing list number when the note is null: note 123 with
// series 1 gives "123 - 1", and without a series just "123".
QString RelatorioPreRecebimento::SqlRelatorio()
{
    // Texts joined with concat: a missing carrier, series or number leaves its part empty instead of
    // emptying the whole text.
    return QStringLiteral(
        "SELECT r.id_recepcao_produto,\n"
        "       concat(e.codigo_entidade, ' - ', e.nome) remetente,\n"
        "       concat(coalesce(rp.numero_nota_entrada, rp.numero_romaneio),\n"
        "              CASE WHEN nullif(rp.serie, '') IS NOT NULL THEN concat(' - ', rp.serie) END) documento,\n"
        "       concat(t.sequencial_transportadora, ' - ', t.razao_social) transportadora,\n"
        "       rp.placa_veiculo, pr.codigo_produto, pr.descricao descricao_produto\n"
        "  FROM zorla_ven.recepcao_produto rp\n"
        "  JOIN zorla_ven.recepcao_item_programado r ON r.id_recepcao_produto = rp.id_recepcao_produto\n"
        "  JOIN zorla_ven.produto pr ON pr.sequencial_produto = r.sequencial_produto\n"
        "  LEFT JOIN zorla_ven.entidade e ON e.id_entidade = rp.id_entidade\n"
        "  LEFT JOIN zorla_ven.transportadora t ON t.sequencial_transportadora = rp.sequencial_transportadora\n"
        " WHERE rp.id_recepcao_produto = :id_recepcao_produto");
}

RelatorioPreRecebimento::RelatorioPreRecebimento(TF_OrdemRecebimentoDetalhe& detalhe) : Detalhe(detalhe) {}

void RelatorioPreRecebimento::prepara()
{
    // The lambda keeps a pointer to this object, as beforePrint does below, so it must live as
    // long as the detail's button and report can call it.
    QObject::connect(Detalhe.B_PreRecebimento, &QToolButton::clicked, &Detalhe,
                     [this] { ui::LibraryApp::instance().guard([this] { B_PreRecebimentoClick(); }); });
    Detalhe.Q_Relatorio.setObjectName(QStringLiteral("Q_Relatorio"));
    Detalhe.Q_Relatorio.setSql(SqlRelatorio());
    BandReport& r = Detalhe.Relatorio;
    // The printable width is 210.08 - 2 x 6.35 = 197.38, the same value as the last entry of
    // kColunas. A change of margin or paper therefore needs the column positions changed too, or
    // the right border leaves the page.
    r.page = PageSetup{QSizeF(210.08, 296.86), Orientation::Portrait, {6.35, 6.35, 6.35, 6.35}};
    // An order without programmed products still prints its page, with the title, the captions and
    // the footer but no product row.
    r.options.printIfEmpty = true;
    r.title = QStringLiteral("Pré-Recebimento");
    r.dataSet = &Detalhe.Q_Relatorio;
    r.beforePrint = [this](BandReport&) { RelatorioBeforePrint(); };

    Band& cabecalho = r.addBand(BandKind::PageHeader, QStringLiteral("ppHeaderBand1"), 48.15);
    cabecalho.addImage(QStringLiteral("ppImageLogo"), {0.51, 0.53, 41.01, 16.14}, {}, true);
    rotulo(cabecalho, QStringLiteral("ppLabelTitulo"), {152.94, 10.58, 195.01 - 152.94, 5.82},
           QStringLiteral("Pré-Recebimento"), kTitulo, Align::Right);
    linha(cabecalho, QStringLiteral("ppLine1"), 0, 16.93, kColunas[3], 0);
    struct Linha {
        const char* nome;
        const char* rotulo;
        const char* campo;
        double topo;
    };
    const Linha linhas[] = {{"OrdemRecebimento", "Ordem Recebimento:", "ID_RECEPCAO_PRODUTO", 19.58},
                            {"Remetente", "Remetente:", "REMETENTE", 23.55},
                            {"Documento", "Documento:", "DOCUMENTO", 27.52},
                            {"Transportadora", "Transportadora:", "TRANSPORTADORA", 31.75},
                            {"Placa", "Placa:", "PLACA_VEICULO", 35.99}};
    // Caption and value share topo: the caption ends at 30.42, aligned right, and the value starts
    // at 31.48. The names are built from nome, for example ppLabelPlaca and ppDBTextPlaca.
    for (const Linha& l : linhas) {
        const QString nome = QString::fromLatin1(l.nome);
        rotulo(cabecalho, QStringLiteral("ppLabel") + nome, {0, l.topo, 30.42, kLinha}, QString::fromUtf8(l.rotulo),
               kItalico, Align::Right);
        Element& valor = cabecalho.addField(QStringLiteral("ppDBText") + nome, {31.48, l.topo, 160, kLinha},
                                            QString::fromLatin1(l.campo));
        valor.font = kItalico;
    }
    rotulo(cabecalho, QStringLiteral("ppLabelProduto"), {3.44, 43.13, 13.49, kLinha}, QStringLiteral("Produto"), kNegrito,
           Align::Right);
    rotulo(cabecalho, QStringLiteral("ppLabelDescricao"), {19.84, 43.13, 89.69, kLinha}, QStringLiteral("Descrição"), kNegrito);
    rotulo(cabecalho, QStringLiteral("ppLabelQuantidade"), {120.12, 43.13, 22, kLinha}, QStringLiteral("Quantidade"), kNegrito);
    rotulo(cabecalho, QStringLiteral("ppLabelTemperatura"), {160.33, 43.13, 30, kLinha}, QStringLiteral("Temperatura"),
           kNegrito);
    linha(cabecalho, QStringLiteral("ppLineCabecalhoTopo"), 0, 42.11, kColunas[3], 0);
    linha(cabecalho, QStringLiteral("ppLineCabecalhoBase"), 0, 48.15, kColunas[3], 0);
    // The vertical lines run from 42.11 to the header's bottom at 48.15, where those of the detail
    // rows take over, so that the table shows unbroken columns.
    for (int i = 0; i < 4; ++i)
        linha(cabecalho, QStringLiteral("ppLineCabecalho%1").arg(i), kColunas[i], 42.11, 0, 48.15 - 42.11);

    // The row is as high as its vertical lines, 5.29, so the lines of consecutive rows meet. Only
    // the first column, up to 111.10, gets data; the other two are 32.54 and 53.74 wide and stay
    // blank.
    Band& detalhe = r.addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 5.29);
    Element& codigo = detalhe.addField(QStringLiteral("ppDBTextProduto"), {1.59, 0.93, 13.49, kLinha},
                                       QStringLiteral("CODIGO_PRODUTO"));
    codigo.font = kTexto;
    codigo.align = Align::Right;
    Element& descricao = detalhe.addField(QStringLiteral("ppDBTextDescricao"), {19.84, 0.93, 89.69, kLinha},
                                          QStringLiteral("DESCRICAO_PRODUTO"));
    descricao.font = kTexto;
    for (int i = 0; i < 4; ++i)
        linha(detalhe, QStringLiteral("ppLineDetalhe%1").arg(i), kColunas[i], 0, 0, 5.29);
    linha(detalhe, QStringLiteral("ppLineDetalheBase"), 0, 5.29, kColunas[3], 0);

    Band& rodape = r.addBand(BandKind::PageFooter, QStringLiteral("ppFooterBand1"), 5.03);
    linha(rodape, QStringLiteral("ppLineRodape"), 0, 0, kColunas[3], 0);
    rotulo(rodape, QStringLiteral("ppLabelSistema"), {1.02, 1.06, 40, kLinha}, QStringLiteral("BREVANTO Software"), kTexto);
    // The box is 60 wide and centred on 94.2, hence the start at 94.2 - 30. The text here is only
    // the caption; RelatorioBeforePrint replaces it with the caption and the user's name.
    rotulo(rodape, QStringLiteral("ppLabelUsuario"), {94.2 - 30, 1.06, 60, kLinha}, QStringLiteral("Usuário: "), kTexto,
           Align::Center);
    rotulo(rodape, QStringLiteral("ppLabelEmissao"), {144.49, 1.06, 11.5, kLinha}, QStringLiteral("Emissão:"), kTexto);
    Element& emissao = rodape.addSysData(QStringLiteral("ppSystemVariableEmissao"), {156.40, 1.06, 26, kLinha}, SysKind::DateTime);
    emissao.font = kTexto;
    // In this pattern mm is the month, so the minutes are written nn.
    emissao.format = [](const QVariant& v) { return fmt::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), v.toDateTime()); };
    Element& pagina = rodape.addSysData(QStringLiteral("ppSystemVariablePagina"), {184.44, 1.06, 12, kLinha}, SysKind::PageNumber);
    pagina.font = kTexto;
}

void RelatorioPreRecebimento::RelatorioBeforePrint()
{
    // 1. The logo once per detail; one that cannot be read leaves the image empty.
    Element* logo = Detalhe.Relatorio.element(QStringLiteral("ppImageLogo"));
    if (logo && logo->enabled && !logotipoCarregado_) {
        // Set before the load, so a logo that is missing or fails to load is not tried again at
        // each print. While the element is absent or disabled the mark stays false and a later
        // print may still load it.
        logotipoCarregado_ = true;
        const std::optional<QImage> imagem = LogotipoEmpresa();
        logo->image = imagem ? *imagem : QImage();
    }
    // 2. The user in the footer.
    if (Element* usuario = Detalhe.Relatorio.element(QStringLiteral("ppLabelUsuario")))
        usuario->text = QStringLiteral("Usuário: ") + UsuarioBanco();
}

void RelatorioPreRecebimento::B_PreRecebimentoClick()
{
    try {
        // 1. The order's programmed products.
        Detalhe.Q_Relatorio.close();
        // The query is closed first, so that opening it again reads the order now current. It
        // reads the tables, which means that values typed in the detail and not yet written are
        // not in the report.
        Detalhe.Q_Relatorio.paramByName(u"id_recepcao_produto")
            .setValue(Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value());
        Detalhe.Q_Relatorio.open();
        // 2. The preview is released also after an error.
        TF_Preview visualizacao(&Detalhe);
        visualizacao.Execute(Detalhe.Relatorio);
    } catch (const SilentAbort&) {
        // A silent abort is passed on to the guard installed in prepara; told here, it would show
        // as a failed report.
        throw;
    } catch (const Error& e) {
        // 3. A failure of the report is told, and the detail goes on.
        ui::LibraryApp::instance().messages().show(ui::MsgKind::Warning,
                                                   QStringLiteral("Falha na geração do Relatório. (") + e.message()
                                                       + QStringLiteral(")."));
    } catch (const std::exception& e) {
        // Standard exceptions carry a plain byte text, converted here from the local encoding,
        // while Error already brings a QString.
        ui::LibraryApp::instance().messages().show(ui::MsgKind::Warning,
                                                   QStringLiteral("Falha na geração do Relatório. (")
                                                       + QString::fromLocal8Bit(e.what()) + QStringLiteral(")."));
    }
}

}  // namespace zorla
