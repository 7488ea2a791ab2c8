#include "receipt/ImportacaoRecepcao.h"

#include "framework/U_Preview.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcao.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace zorla {

using namespace report;

namespace {

const QString kSemLayout = QStringLiteral("É Necessário configurar um layout de arquivo no cadastro do fornecedor!");

void erro(const QString& texto)
{
    ui::LibraryApp::instance().messages().show(ui::MsgKind::Error, texto);
}

bool vazio(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// Whether the file layout is stored.
bool layoutExiste(double id)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT 1 FROM zorla_ven.layout_arquivo_exp_rec WHERE id_layout_arquivo_exp_rec = :id_layout"));
    q.paramByName(u"id_layout").setAsFloat(id);
    q.open();
    return !q.isEmpty();
}

// The supplier's file layout, required, and stored: a layout deleted from its register is named.
void exigeLayout(double id)
{
    if (!(id > 0)) {
        erro(kSemLayout);
        throw SilentAbort();
    }
    if (!layoutExiste(id)) {
        erro(QStringLiteral("O Layout de arquivo %1, configurado no cadastro do fornecedor, não existe mais. ")
                 .arg(QString::number(id, 'f', 0))
             + kSemLayout);
        throw SilentAbort();
    }
}

// Whether the import row is stored.
bool importacaoExiste(double id)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT 1 FROM zorla_ven.importacao_produto WHERE id_importacao_produto = :id_importacao_produto"));
    q.paramByName(u"id_importacao_produto").setAsFloat(id);
    q.open();
    return !q.isEmpty();
}

// ---- ppLayout ----

const ReportFont kTitulo{QStringLiteral("Tahoma"), 14, true};
const ReportFont kTexto{QStringLiteral("Tahoma"), 10, false};
const ReportFont kNegrito{QStringLiteral("Tahoma"), 10, true};
// One line of 10-point text and the cell's inner margin.
constexpr double kLinha = 4.5;
constexpr double kMargemCelula = 0.8;
// The table's column edges, from the band's left: the whole width, each cell holding its longest text.
constexpr double kColunas[] = {0.0, 31.5, 63.0, 174.5, 197.0};

struct LinhaTabela {
    QStringList coluna, tipo, descricao, restricao;
};

// The rows of the spreadsheet's structure; each list holds the lines of its cell.
const QList<LinhaTabela>& linhasTabela()
{
    static const QList<LinhaTabela> linhas = {
        {{QStringLiteral("Sequencia")}, {QStringLiteral("Numérico")},
         {QStringLiteral("Deverá iniciar do 1, sequencial e não"), QStringLiteral("poderá ser repetido")},
         {QStringLiteral("Obrigatório")}},
        {{QStringLiteral("Banda")}, {QStringLiteral("Numérico")}, {QStringLiteral("Número da Banda")}, {}},
        {{QStringLiteral("Produto")}, {QStringLiteral("Numérico")}, {QStringLiteral("Código do Produto")}, {}},
        {{QStringLiteral("SIF")}, {QStringLiteral("Numérico")}, {QStringLiteral("Número do SIF")}, {}},
        {{QStringLiteral("Data Abate")}, {QStringLiteral("Data")}, {QStringLiteral("Data do Abate (dd/mm/yyyy)")}, {}},
        {{QStringLiteral("Espécie")}, {QStringLiteral("Alfa-Numérico")},
         {QStringLiteral("Nome da Espécie (mesmo existente no"), QStringLiteral("Cadastro de Espécie de Gado)")}, {}},
        {{QStringLiteral("Idade")}, {QStringLiteral("Alfa-Numérico")},
         {QStringLiteral("Descrição da Faixa Idade (mesmo"), QStringLiteral("existente no Cadastro de Faixa de Idade)")}, {}},
        {{QStringLiteral("PH")}, {QStringLiteral("Numérico")}, {QStringLiteral("PH")}, {}},
        {{QStringLiteral("Raça")}, {QStringLiteral("Alfa-Numérico")},
         {QStringLiteral("Descrição da Raça (mesmo existente no Cadastro de Raça)")}, {}},
        {{QStringLiteral("Sexo")}, {QStringLiteral("Alfa-Numérico(1)")}, {QStringLiteral("F ou M")}, {}},
        {{QStringLiteral("DIA")}, {QStringLiteral("Alfa-Numérico")}, {QStringLiteral("Campo descritivo")}, {}},
        {{QStringLiteral("Maturação")}, {QStringLiteral("Numérico")}, {}, {}},
        {{QStringLiteral("Desclassificação"), QStringLiteral("Manual")}, {QStringLiteral("Numérico")},
         {QStringLiteral("Descrição do Motivo Desclassificação"), QStringLiteral("(mesmo existente no Cadastro)")}, {}},
    };
    return linhas;
}

Element& texto(Band& b, const QString& nome, double esquerda, double topo, double largura, const QString& t,
               const ReportFont& fonte)
{
    Element& e = b.addLabel(nome, {esquerda, topo, largura, fonte.pointSize >= 14 ? 6.5 : kLinha}, t);
    e.font = fonte;
    return e;
}

void linha(Band& b, const QString& nome, const QRectF& r, ShapeKind forma)
{
    Element& e = b.addShape(nome, r, forma);
    e.penWidthMm = 0.26;
}

// Writes the cells of one table row from topo and rules it; returns the row's bottom.
double linhaDaTabela(Band& b, int indice, double topo, const std::array<QStringList, 4>& celulas, const ReportFont& fonte)
{
    qsizetype linhas = 1;
    for (const QStringList& c : celulas)
        linhas = std::max(linhas, c.size());
    const double altura = double(linhas) * kLinha + 2 * kMargemCelula;
    for (int coluna = 0; coluna < 4; ++coluna) {
        const double esquerda = kColunas[coluna] + 1.0;
        const double largura = kColunas[coluna + 1] - kColunas[coluna] - 2.0;
        for (qsizetype l = 0; l < celulas[size_t(coluna)].size(); ++l)
            texto(b, QStringLiteral("ppLabelTabela%1_%2_%3").arg(indice).arg(coluna).arg(l), esquerda,
                  topo + kMargemCelula + double(l) * kLinha, largura, celulas[size_t(coluna)][l], fonte);
    }
    for (int coluna = 0; coluna < 5; ++coluna)
        linha(b, QStringLiteral("ppLineTabelaV%1_%2").arg(indice).arg(coluna), {kColunas[coluna], topo, 0, altura},
              ShapeKind::VerticalLine);
    linha(b, QStringLiteral("ppLineTabelaH%1").arg(indice), {kColunas[0], topo + altura, kColunas[4] - kColunas[0], 0},
          ShapeKind::HorizontalLine);
    return topo + altura;
}

}  // namespace

ImportacaoRecepcao::ImportacaoRecepcao(TF_OrdemRecebimentoDetalhe& detalhe) : Detalhe(detalhe) {}

void ImportacaoRecepcao::prepara()
{
    QObject::connect(Detalhe.btn_importar, &QPushButton::clicked, &Detalhe,
                     [this] { ui::LibraryApp::instance().guard([this] { btn_importarClick(); }); });
    QObject::connect(Detalhe.btn_layoutExp, &QPushButton::clicked, &Detalhe,
                     [this] { ui::LibraryApp::instance().guard([this] { btn_layoutExpClick(); }); });
    QObject::connect(Detalhe.Btn_Layout, &QPushButton::clicked, &Detalhe,
                     [this] { ui::LibraryApp::instance().guard([this] { Btn_LayoutClick(); }); });

    // ppLayout: a fixed text that reads no data. The picture of the header band is the design's; its
    // frame stays empty here.
    BandReport& r = Detalhe.ppLayout;
    r.page = PageSetup{QSizeF(210.0, 297.0), Orientation::Portrait, {6.35, 6.35, 6.35, 6.35}};
    r.options.printIfEmpty = true;
    r.title = QStringLiteral("Layout Importação Itens Rastreados");
    Band& cabecalho = r.addBand(BandKind::PageHeader, QStringLiteral("ppHeaderBand1"), 27.0);
    const double largura = r.bandWidthMm();
    cabecalho.addImage(QStringLiteral("ppImage1"), {(largura - 153.7) / 2, 0.8, 153.7, 25.4}, {}, true);

    Band& corpo = r.addBand(BandKind::Title, QStringLiteral("ppDetailBand1"), 10);
    double topo = 2;
    Element& titulo = texto(corpo, QStringLiteral("ppLabelTitulo"), 0, topo, largura,
                            QStringLiteral("Layout Importação Itens Rastreados"), kTitulo);
    titulo.align = Align::Center;
    topo += 10;
    texto(corpo, QStringLiteral("ppLabelInformacoes"), 0, topo, 150, QStringLiteral("Informações gerais sobre o arquivo"),
          kNegrito);
    topo += kLinha + 2;
    const QString linhas[] = {
        QStringLiteral("O arquivo deverá ser uma Planinha Excel e possuir Dados dos Itens Rastreados"),
        QStringLiteral("organizados conforme tabela abaixo."),
        QStringLiteral("Os campos Alfa-Numéricos deverão conter a mesma Descrição utilizadas nos Cadastros do"),
        QStringLiteral("Brevanto ERP, pois eles serão utilizados como chave de busca para a importação."),
        QStringLiteral("O campo Produto deverá conter o mesmo código já Cadastrado no Brevanto ERP pois"),
        QStringLiteral("também será utilizado como chave de busca."),
    };
    int n = 0;
    for (const QString& l : linhas) {
        texto(corpo, QStringLiteral("ppLabelTexto%1").arg(++n), 4, topo, largura - 4, l, kTexto);
        topo += kLinha;
    }
    topo += 4;
    texto(corpo, QStringLiteral("ppLabelEstrutura"), 0, topo, 60, QStringLiteral("Estrutura"), kNegrito);
    topo += kLinha + 2;

    linha(corpo, QStringLiteral("ppLineTabelaTopo"), {kColunas[0], topo, kColunas[4] - kColunas[0], 0},
          ShapeKind::HorizontalLine);
    topo = linhaDaTabela(corpo, 0, topo,
                         {QStringList{QStringLiteral("Coluna")}, QStringList{QStringLiteral("Tipo")},
                          QStringList{QStringLiteral("Descrição")}, QStringList{QStringLiteral("Restrição")}},
                         kNegrito);
    int indice = 0;
    for (const LinhaTabela& l : linhasTabela())
        topo = linhaDaTabela(corpo, ++indice, topo, {l.coluna, l.tipo, l.descricao, l.restricao}, kTexto);
    corpo.heightMm = topo + 2;
}

void ImportacaoRecepcao::btn_importarClick()
{
    db::Query& o = Detalhe.ordem();
    // 1. The access key, required.
    if (vazio(o.field(u"CHAVE_ACESSO_NFE"))) {
        erro(QStringLiteral("Para Prosseguir a importação é necessário informar a Chave de Acesso NFe"));
        Detalhe.focaSePuder(Detalhe.DBEdt_ChaveAcessoNFe);
        throw SilentAbort();
    }
    // 2. The default warehouse, required.
    if (vazio(o.field(u"CODIGO_ALMOXARIFADO"))) {
        erro(QStringLiteral("Não é permitido acessar a importação porque o Almoxarifado Padrão não foi informado! "
                            "Por favor, verifique a aba \"Itens a Receber\"."));
        throw SilentAbort();
    }
    // 3. The supplier's layout and reception form.
    Detalhe.VerificaFormaRecepcaoFornecedor();

    // 4. The list (and its detail) is released when this call ends, however it ends (8.).
    auto lista =
        TF_Global_Form5::create<TF_OrdemRecebimentoImportarProduto>(ui::LibraryApp::instance().ownerWindow());
    TF_OrdemRecebimentoImportarProdutoDetalhe& detalhe = *lista->F_OrdemRecebimentoImportarProdutoDetalhe;
    const double serie = fmt::strToFloat(o.field(u"SERIE").asString());
    TDadosImportacao& dados = lista->DadosImportacao;
    dados.empresa = o.field(u"CODIGO_EMPRESA").asFloat();
    dados.fornecedor = o.field(u"CODIGO_ENTIDADE").asFloat();
    dados.id_entidade = o.field(u"ID_ENTIDADE").asFloat();
    dados.documento = o.field(u"NUMERO_NOTA_ENTRADA").asFloat();
    dados.serie = serie;
    dados.id_layout_arquivo_exp_rec = Detalhe.idLayoutArquivo;
    TDadosArquivoHeader& cabecalho = detalhe.DadosArquivoHeader;
    cabecalho.empresa = dados.empresa;
    cabecalho.fornecedor = dados.fornecedor;
    cabecalho.documento = dados.documento;
    cabecalho.serie = serie;
    cabecalho.id_layout_arquivo_exp_rec = Detalhe.idLayoutArquivo;
    detalhe.montaCabecalhoArquivo();
    // A generation or its undo in the import detail changes what this detail's views show.
    detalhe.ReabreConsistenciaRecepcao = [this] { Detalhe.ReleVisoes(); };
    // However the import ends, the views show the boxes the database now holds.
    const auto releVisoes = qScopeGuard([this] {
        try {
            Detalhe.ReleVisoes();
        } catch (...) {
            // The failure that ended the import is the one reported.
        }
    });

    // 5. The supplier's file layout, required.
    exigeLayout(Detalhe.idLayoutArquivo);

    // An import deleted since the order was linked to it leaves the order as one without an import.
    const db::Field& vinculo = o.field(u"ID_IMPORTACAO_PRODUTO");
    if (vinculo.isNull() || !importacaoExiste(vinculo.asFloat())) {
        // 6. No import yet: a new one, linked to the order when its row exists.
        dados.origem = QStringLiteral("R");
        dados.id_importacao_produto = 0;
        lista->B_LocalizaClick();
        lista->Novo1Click();
        // The key handed back is that of a row the user may have left unsaved.
        const double id = dados.id_importacao_produto;
        if (id == 0 || !importacaoExiste(id))
            return;
        const bool nova = o.state() == db::DsState::Insert;
        if (!o.editing())
            o.edit();
        o.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(Detalhe.idLayoutArquivo);
        o.field(u"ID_IMPORTACAO_PRODUTO").setAsFloat(id);
        if (nova) {
            Detalhe.Grava();
            o.edit();
        }
    } else {
        // 7. The order's import, edited; the order takes its layout.
        dados.id_importacao_produto = o.field(u"ID_IMPORTACAO_PRODUTO").asFloat();
        lista->B_LocalizaClick();
        lista->Altera1Click();
        if (!o.editing())
            o.edit();
        o.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(Detalhe.idLayoutArquivo);
        Detalhe.Grava();
        o.edit();
    }
}

void ImportacaoRecepcao::btn_layoutExpClick()
{
    // 1. The supplier's file layout, required.
    Detalhe.VerificaFormaRecepcaoFornecedor();
    exigeLayout(Detalhe.idLayoutArquivo);
    // 2. and 3.: the layout list is created unshown and released, the query closed and the preview released
    // also after a failure.
    VisualizaLayoutArquivo(int(Detalhe.idLayoutArquivo), &Detalhe);
}

void ImportacaoRecepcao::Btn_LayoutClick()
{
    TF_Preview visualizacao(&Detalhe);
    visualizacao.Execute(Detalhe.ppLayout);
}

}  // namespace zorla
