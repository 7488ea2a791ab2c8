// The controls of the receipt-order detail and where they sit.
#include "receipt/LinhaDeControles.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/SearchKey.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

namespace rec = recebimento;

namespace {

// Builds the controls of one form on the data source they edit.
class Construtor {
public:
    // Keeps just the pointer. The builder is a local of the form-building method, while the data
    // source belongs to the list or the form and has to outlive the controls bound to it.
    explicit Construtor(db::DataSource* ds) : ds_(ds) {}

    // Changes the data source for the controls built from here on. Those already built keep the
    // one they were given, since the pointer is handed over at the moment of binding. A block that
    // edits another record must therefore call this before its first control, and the block after
    // it must switch back.
    void usa(db::DataSource* ds) { ds_ = ds; }

    // Names the edit and binds it to the column of whatever data source is current. The object
    // name and the column name are read as Latin-1, so both have to stay plain ASCII; captions
    // with accents travel as QString instead.
    ui::DbEdit* edit(QWidget* parent, const char* name, const char* field)
    {
        auto* e = new ui::DbEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataBinding(ds_, QString::fromLatin1(field));
        return e;
    }
    // A field the user reads only (names that come with a code).
    ui::DbEdit* leitura(QWidget* parent, const char* name, const char* field)
    {
        // Builds on edit(), so the name is bound like any other column and follows the record.
        // Without a focus policy neither Tab nor a click lands on it, and the user goes from a
        // code straight to the next field that can be typed in.
        ui::DbEdit* e = edit(parent, name, field);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    }
    ui::DbDateEdit* data(QWidget* parent, const char* name, const char* field)
    {
        auto* d = new ui::DbDateEdit(parent);
        d->setObjectName(QString::fromLatin1(name));
        d->setDataBinding(ds_, QString::fromLatin1(field));
        return d;
    }
    // Makes the button without a handler; the click is connected and F3 is bound at the end of
    // constroiTela. NoFocus matters: clicking the button leaves the focus in the code field, so
    // opening a search does not first take the user out of that field and run its exit step on a
    // half-typed code.
    QToolButton* pesquisa(QWidget* parent, const char* name)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    }
    // An ampersand in the caption marks the Alt shortcut: "G&erar Pallets" answers to Alt+E. An
    // empty hint simply leaves the button without a tooltip.
    QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        return b;
    }
    ui::DbCheckBox* marca(QWidget* parent, const char* name, const QString& caption, const char* field)
    {
        auto* c = new ui::DbCheckBox(caption, parent);
        c->setObjectName(QString::fromLatin1(name));
        // These flag columns hold the texts "1" and "0". Both are set before the binding, so that
        // the check box already knows how to read the first value it is given.
        c->valueChecked = QStringLiteral("1");
        c->valueUnchecked = QStringLiteral("0");
        c->setDataBinding(ds_, QString::fromLatin1(field));
        return c;
    }
    // Items and values are paired by position: the caption at index 1 writes the value at index 1.
    // Keep both lists the same length and in the same order, or a button stores another button's
    // value.
    ui::DbRadioGroup* opcoes(QWidget* parent, const char* name, const QString& caption, const char* field,
                             const QStringList& items, const QStringList& values)
    {
        auto* r = new ui::DbRadioGroup(caption, parent);
        r->setObjectName(QString::fromLatin1(name));
        r->setItems(items, values);
        // As many columns as items puts the buttons on one row: three across on the receipt tab,
        // two across on the return tab.
        r->setColumns(int(items.size()));
        r->setDataBinding(ds_, QString::fromLatin1(field));
        return r;
    }
    // Two data sources meet here. The parameter supplies the rows to choose from, while ds_ holds
    // the record whose column receives the choice. Of the chosen row, chave is the column that
    // gets stored and mostra what the user sees; mostra may name several columns separated by
    // semicolons, as in CODIGO;DESCRICAO.
    ui::DbLookupCombo* lista(QWidget* parent, const char* name, const char* field, db::DataSource* lista,
                             const QString& chave, const QString& mostra)
    {
        auto* c = new ui::DbLookupCombo(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setListSource(lista, chave, mostra);
        c->setDataBinding(ds_, QString::fromLatin1(field));
        return c;
    }
    // A read-only grid on a dataset of its own.
    ui::DbGrid* grade(QWidget* parent, const char* name, db::DataSource* ds, ui::DbGrid::Kind kind = ui::DbGrid::Kind::Table)
    {
        // The grid takes its data source from the argument and ignores ds_, so a call to usa() has
        // no effect on it. This lets the return panel show the order's items between controls that
        // edit the return batch.
        auto* g = new ui::DbGrid(kind, parent);
        g->setObjectName(QString::fromLatin1(name));
        g->setDataSource(ds);
        g->setReadOnly(true);
        return g;
    }
    // Adds columns of width 90 in the order given, all in one band; -1 stands for no band. Field
    // names are read as Latin-1 and titles as UTF-8, because the titles carry accents. It does not
    // call applyColumns, so a banded grid can call this once per band and apply the whole set at
    // the end.
    static void colunas(ui::DbGrid* g, std::initializer_list<std::pair<const char*, const char*>> cols, int banda = -1)
    {
        for (const auto& [campo, titulo] : cols)
            g->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), 90).band = banda;
    }
    static QWidget* linha(QWidget* parent, std::initializer_list<QWidget*> widgets, int esticado = -1)
    {
        // The qualified name is needed: inside the class a plain linha would find this method and
        // call itself. The last argument is a zero-based position in the list of widgets, such as
        // 2 for the name in codigoENome or 0 for the grid in comBotoes, and -1 picks none.
        return recebimento::linha(parent, widgets, esticado);
    }
    // A column of buttons beside a grid.
    static QWidget* botoes(QWidget* parent, std::initializer_list<QWidget*> widgets)
    {
        auto* w = new QWidget(parent);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        for (QWidget* x : widgets) {
            // The buttons were created on the tab or group box; here they move into the column,
            // which from then on owns them and is shown, hidden or deleted together with them.
            x->setParent(w);
            v->addWidget(x);
        }
        // The stretch takes the spare height, so the buttons stay together at the top beside a
        // tall grid.
        v->addStretch(1);
        return w;
    }

    // A code field, its search button and the name that goes with the code, on one line.
    QWidget* codigoENome(QWidget* parent, ui::DbEdit*& codigo, const char* nomeCodigo, const char* campo,
                         QToolButton*& botao, const char* nomeBotao, ui::DbEdit*& nome, const char* nomeNome,
                         const char* campoNome)
    {
        // codigo, botao and nome are references to the form's own pointers, which get their values
        // here. Code that touches one of these controls, to disable it or give it a handler, has
        // to come after this call. The returned widget is just the line that holds the three.
        codigo = edit(parent, nomeCodigo, campo);
        botao = pesquisa(parent, nomeBotao);
        nome = leitura(parent, nomeNome, campoNome);
        return linha(parent, {codigo, botao, nome}, 2);
    }

    // A grid with its add, modify and delete buttons at its right (Btn_Adiciona<itens>, Btn_Modifica<itens>,
    // Btn_Excluir<itens>).
    struct ComBotoes {
        // Plain pointers to widgets that their Qt parents own. The caller copies the buttons into
        // the form's members, puts painel in a layout and lets the struct go.
        QWidget* painel;
        QPushButton* adiciona;
        QPushButton* modifica;
        QPushButton* exclui;
    };
    ComBotoes comBotoes(QWidget* parent, ui::DbGrid* grade, const char* itens)
    {
        // Puts the object name together from the action and the items: "Adiciona" and
        // "ItensProgramados" give "Btn_AdicionaItensProgramados". The result is a temporary byte
        // array, so the constData() pointers below are good just until the end of their own
        // statement; botao() has copied the text into a QString by then.
        auto nome = [itens](const char* acao) { return (QStringLiteral("Btn_") + QLatin1String(acao) + QLatin1String(itens)).toLatin1(); };
        ComBotoes r;
        r.adiciona = botao(parent, nome("Adiciona").constData(), QStringLiteral("Adicionar"));
        r.modifica = botao(parent, nome("Modifica").constData(), QStringLiteral("Modificar"));
        r.exclui = botao(parent, nome("Excluir").constData(), QStringLiteral("Excluir"));
        // The grid, built by the caller on the group box or tab, moves into this line with the
        // button column at its right. Position 0 is the grid, so it gets the spare width. Callers
        // therefore add painel to their layout and not the grid itself.
        r.painel = linha(parent, {grade, botoes(parent, {r.adiciona, r.modifica, r.exclui})}, 0);
        return r;
    }

private:
    // Not owned. It is read when a control is built, by the makers that bind to a record.
    db::DataSource* ds_;
};

// The grids of programmed items and of products not programmed (receipt and return tabs alike).
void colunasItensProgramados(ui::DbGrid* g)
{
    // The receipt and return grids both sit on DS_RecepcaoItemProgramado, so one column set serves
    // both and a change here shows on both tabs.
    Construtor::colunas(g, {{"DATA_RECEPCAO", "Data Recepção"}, {"CODIGO_PRODUTO", "Produto"},
                            {"DESCRICAO_PRODUTO", "Descrição"}, {"DESCRICAO_FORMA_ENTRADA", "Forma"},
                            {"DESCRICAO_DESTINO", "Destino"}, {"DESCRICAO_CAMARA_ENDERECO", "Endereço"},
                            {"DESCRICAO_CATEGORIA", "Categoria Pesagem"}, {"QUANTIDADE_PROGRAMADA", "Qtde Programada"}});
    g->applyColumns();
}

void colunasItensNaoProgramados(ui::DbGrid* g)
{
    Construtor::colunas(g, {{"DESCRICAO_FORMA_ENTRADA", "Forma Entrada"}, {"NOME_ALMOXARIFADO", "Almoxarifado"},
                            {"DESCRICAO_DESTINO", "Destino"}, {"DESCRICAO_CAMARA_ENDERECO", "Endereço"},
                            {"DESCRICAO_CATEGORIA", "Categoria Pesagem"}});
    g->applyColumns();
}

// Declared ahead because abaFechamento calls it before its definition.
void colunasFechamento(ui::DbGrid* g);

// A "Fechamento" tab: the closing grid and its detail button.
void abaFechamento(Construtor& c, QWidget* aba, const char* nomeGrade, const char* nomeBotao, db::DataSource* ds,
                   ui::DbGrid*& grade, QPushButton*& botao)
{
    // grade and botao are references to the form's members, filled here. The receipt and return
    // panels each get a grid of their own, but both calls pass DS_ConferenciaFechamento, so one
    // reading of that query refreshes both.
    grade = c.grade(aba, nomeGrade, ds, ui::DbGrid::Kind::Banded);
    colunasFechamento(grade);
    botao = c.botao(aba, nomeBotao, QStringLiteral("Detalhes"), QStringLiteral("Exibe detalhes da Recepção"));
    auto* layout = new QHBoxLayout(aba);
    layout->addWidget(grade, 1);
    layout->addWidget(Construtor::botoes(aba, {botao}));
}

void colunasFechamento(ui::DbGrid* g)
{
    // The bands come first because the columns need their numbers. The untitled one carries the
    // columns that identify the product, and the other two set the programmed amounts beside the
    // received ones.
    const int geral = g->addBand(QString());
    const int programado = g->addBand(QStringLiteral("Programado"));
    const int recebido = g->addBand(QStringLiteral("Recebido"));
    Construtor::colunas(g, {{"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO_PRODUTO", "Descrição"},
                            {"DESCRICAO_FORMA_ENTRADA", "Forma"}, {"DESCRICAO_DESTINO", "Destino"},
                            {"DESCRICAO_CAMARA_ENDERECO", "Endereço"}}, geral);
    // Titles and field names part ways here: the PESO fields appear as "Quantidade" and the
    // QUANTIDADE fields as "Volumes". UNIDADE is listed in both bands, and as it is one field, the
    // same unit stands beside the programmed and the received weight.
    Construtor::colunas(g, {{"PESO_PROGRAMADO", "Quantidade"}, {"UNIDADE", "Und."}, {"QUANTIDADE_PROGRAMADA", "Volumes"}},
                        programado);
    Construtor::colunas(g, {{"PESO", "Quantidade"}, {"UNIDADE", "Und."}, {"QUANTIDADE", "Volumes"}}, recebido);
    // Footers are attached by field name, so these names must match columns added above. Weights
    // are summed with three decimals, volumes as whole numbers. UNIDADE has no footer.
    for (const char* soma : {"PESO_PROGRAMADO", "PESO"})
        g->setFooter(QString::fromLatin1(soma), ui::Summary::Sum, QStringLiteral("###,###,##0.000"));
    for (const char* soma : {"QUANTIDADE_PROGRAMADA", "QUANTIDADE"})
        g->setFooter(QString::fromLatin1(soma), ui::Summary::Sum, QStringLiteral("###,###,##0"));
    g->applyColumns();
}

}  // namespace

// Builds the form from top to bottom: tool buttons, queries, the top line, the receipt panel, the
// return panel, and last the handlers and searches. It assigns the form's control pointers, so
// anything that uses them must run afterwards. The order within it matters as well, since a
// handler or a layout can only take a control that already exists.
void TF_OrdemRecebimentoDetalhe::constroiTela()
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe Ordem de Recebimento"));
    resize(1000, 680);
    // The order is edited through the main table of the list form, not through a copy: what is
    // typed here goes into the row the list itself holds.
    Construtor c(&Lista.DS_MainTable);

    B_PreRecebimento = addToolButton(QStringLiteral("B_PreRecebimento"), QStringLiteral("&Pré-Recebimento"),
                                     QStringLiteral("Imprimir Relatório de Pré-Recebimento"));
    B_LiberarRecepcao = addToolButton(QStringLiteral("B_LiberarRecepcao"), QStringLiteral("&Liberar Recepção"), QString());
    B_EncerrarRecepcao = addToolButton(QStringLiteral("B_EncerrarRecepcao"), QStringLiteral("&Encerrar Recepção"), QString());
    // One fixed size for the three, so that captions of different lengths still give equal
    // buttons.
    for (QToolButton* b : {B_PreRecebimento, B_LiberarRecepcao, B_EncerrarRecepcao})
        b->setFixedSize(120, 26);

    // Gives the nine queries their names and ties each to its data source; the grids and combos
    // below see data through that link. The tuples hold pointers, so the loop works on the form's
    // own members. For the list to compile, the tuples must have one common type, which means
    // every query and every data source of the same class.
    for (auto [q, ds, nome] : {std::tuple{&Q_RecepcaoItemProgramado, &DS_RecepcaoItemProgramado, "Q_RecepcaoItemProgramado"},
                               std::tuple{&Q_RecepcaoFormaEntrada, &DS_RecepcaoFormaEntrada, "Q_RecepcaoFormaEntrada"},
                               std::tuple{&Q_ConsistenciaLeitura, &DS_ConsistenciaLeitura, "Q_ConsistenciaLeitura"},
                               std::tuple{&Q_ConferenciaFechamento, &DS_ConferenciaFechamento, "Q_ConferenciaFechamento"},
                               std::tuple{&Q_RastreabilidadeAbate, &DS_RastreabilidadeAbate, "Q_RastreabilidadeAbate"},
                               std::tuple{&Q_TipoPallet, &DS_TipoPallet, "Q_TipoPallet"},
                               std::tuple{&Q_ModeloPallet, &DS_ModeloPallet, "Q_ModeloPallet"},
                               std::tuple{&Q_TipoRastreabilidade, &DS_TipoRastreabilidade, "Q_TipoRastreabilidade"},
                               std::tuple{&Q_Tipo_Ordem_Recebimento, &DS_Tipo_Ordem_Recebimento, "Q_Tipo_Ordem_Recebimento"}}) {
        q->setObjectName(QString::fromLatin1(nome));
        ds->setDataSet(q);
    }
    // Sets the text without opening the query. The aliases are in lower case and unquoted, and
    // Oracle folds those to upper case, which is why the combos ask for CODIGO and DESCRICAO.
    Q_Tipo_Ordem_Recebimento.setSql(
        QStringLiteral("SELECT codigo, descricao FROM zorla_ven.v_tipo_ordem_recebimento ORDER BY codigo"));
    // A fixed list of two rows that needs no table. The column names come from the first SELECT,
    // so the second has no aliases. The letters are what goes into TIPO_RASTREABILIDADE: "A" for
    // slaughter, "P" for finished products.
    Q_TipoRastreabilidade.setSql(QStringLiteral("SELECT 'A' codigo, 'Abate' descricao FROM dual\n"
                                                "UNION ALL\n"
                                                "SELECT 'P', 'Produto Acabado' FROM dual"));

    // Stacks the top line, the receipt panel and the return panel. Both panels are added with
    // stretch 1, so with one of them hidden the other takes the full height below the top line.
    auto* corpo = new QVBoxLayout(clientArea());

    // Top line: number, status, type.
    auto* topo = new QWidget(clientArea());
    auto* topoLayout = new QHBoxLayout(topo);
    topoLayout->setContentsMargins(0, 0, 0, 0);
    topoLayout->addWidget(new QLabel(QStringLiteral("Ordem Recebimento"), topo));
    DBEdt_OrdemRecebimento = c.leitura(topo, "DBEdt_OrdemRecebimento", "ID_RECEPCAO_PRODUTO");
    DBEdt_OrdemRecebimento->setMaximumWidth(90);
    topoLayout->addWidget(DBEdt_OrdemRecebimento);
    PnSituacaoOrdemRecebimento = new QLabel(topo);
    PnSituacaoOrdemRecebimento->setObjectName(QStringLiteral("PnSituacaoOrdemRecebimento"));
    QFont grande = PnSituacaoOrdemRecebimento->font();
    grande.setPointSize(14);
    grande.setBold(true);
    PnSituacaoOrdemRecebimento->setFont(grande);
    PnSituacaoOrdemRecebimento->setAlignment(Qt::AlignCenter);
    PnSituacaoOrdemRecebimento->setMinimumWidth(160);
    // A label does not paint its own background by default; without this, a background colour put
    // in its palette would not show. The text is left empty here.
    PnSituacaoOrdemRecebimento->setAutoFillBackground(true);
    topoLayout->addWidget(PnSituacaoOrdemRecebimento);
    topoLayout->addWidget(new QLabel(QStringLiteral("Tipo"), topo));
    // The list shows code and description side by side, while just the code is stored in
    // TIPO_RECEPCAO.
    DBLookupComboBox1 = c.lista(topo, "DBLookupComboBox1", "TIPO_RECEPCAO", &DS_Tipo_Ordem_Recebimento,
                                QStringLiteral("CODIGO"), QStringLiteral("CODIGO;DESCRICAO"));
    DBLookupComboBox1->setMinimumWidth(260);
    // The data controls have a single callback per event, not a Qt signal: assigning it again
    // replaces the previous handler instead of adding a second one.
    DBLookupComboBox1->onCloseUp = [this] { DBLookupComboBox1CloseUp(); };
    topoLayout->addWidget(DBLookupComboBox1);
    topoLayout->addStretch(1);
    corpo->addWidget(topo);

    // ---- The receipt panel ----
    pnlRecepcao = new QWidget(clientArea());
    pnlRecepcao->setObjectName(QStringLiteral("pnlRecepcao"));
    // Created without a parent because the panel's own layout is the vertical one made further
    // down, and a widget can hold just one. Adding it there gives this layout and its rows their
    // owner.
    auto* cabecalho = new QFormLayout();
    cabecalho->addRow(QStringLiteral("Entidade"),
                      c.codigoENome(pnlRecepcao, DBEdt_Entidade, "DBEdt_Entidade", "CODIGO_ENTIDADE", Btn_Entidade,
                                    "Btn_Entidade", DBEdt_NomeEntidade, "DBEdt_NomeEntidade", "NOME_ENTIDADE"));
    // A purchase order is identified by year and number together, hence two fields with one search
    // button between them.
    DBEdt_OrdemCompraAno = c.edit(pnlRecepcao, "DBEdt_OrdemCompraAno", "ANO_ORDEM_COMPRA");
    DBEdt_OrdemCompra = c.edit(pnlRecepcao, "DBEdt_OrdemCompra", "NUMERO_ORDEM_COMPRA");
    Btn_OrdemCompra = c.pesquisa(pnlRecepcao, "Btn_OrdemCompra");
    cabecalho->addRow(QStringLiteral("Ordem de Compra"),
                      Construtor::linha(pnlRecepcao, {DBEdt_OrdemCompraAno, DBEdt_OrdemCompra, Btn_OrdemCompra}));
    // The access key of an NF-e has 44 digits, so this field gets a larger minimum width than its
    // neighbours.
    DBEdt_ChaveAcessoNFe = c.edit(pnlRecepcao, "DBEdt_ChaveAcessoNFe", "CHAVE_ACESSO_NFE");
    DBEdt_ChaveAcessoNFe->setMinimumWidth(380);
    cabecalho->addRow(QStringLiteral("Chave de Acesso NFe"), Construtor::linha(pnlRecepcao, {DBEdt_ChaveAcessoNFe}));
    DBEdt_Documento = c.edit(pnlRecepcao, "DBEdt_Documento", "NUMERO_NOTA_ENTRADA");
    DBEdt_Serie = c.edit(pnlRecepcao, "DBEdt_Serie", "SERIE");
    // Disabled, not unbound: both go on showing the order's invoice number and series, but the
    // user cannot type in them.
    DBEdt_Documento->setEnabled(false);
    DBEdt_Serie->setEnabled(false);
    cabecalho->addRow(QStringLiteral("Documento"),
                      Construtor::linha(pnlRecepcao, {DBEdt_Documento, new QLabel(QStringLiteral("Série")), DBEdt_Serie}));
    DBEdt_DataRecepcao = c.data(pnlRecepcao, "DBEdt_DataRecepcao", "DATA_RECEPCAO");
    cabecalho->addRow(QStringLiteral("Data Recepção"), Construtor::linha(pnlRecepcao, {DBEdt_DataRecepcao}));
    auto* recepcao = new QVBoxLayout(pnlRecepcao);
    recepcao->setContentsMargins(0, 0, 0, 0);
    recepcao->addLayout(cabecalho);

    PageControl1 = new QTabWidget(pnlRecepcao);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Adds a named page to the given tab widget and returns it for its controls to be built on. It
    // captures nothing and takes the tab widget as an argument, so the return panel uses it too.
    // Pages appear in the order of the calls.
    auto aba = [](QTabWidget* paginas, const char* name, const QString& caption) {
        auto* w = new QWidget(paginas);
        w->setObjectName(QString::fromLatin1(name));
        paginas->addTab(w, caption);
        return w;
    };
    TbS_ItensReceber = aba(PageControl1, "TbS_ItensReceber", QStringLiteral("Itens a Receber"));
    TbSOutrasInformacoes = aba(PageControl1, "TbSOutrasInformacoes", QStringLiteral("Outras Informações"));
    TbSConsistenciaLeitura = aba(PageControl1, "TbSConsistenciaLeitura", QStringLiteral("Consistência Leitura"));
    TbSRastreabilidade = aba(PageControl1, "TbSRastreabilidade", QStringLiteral("Rastreabilidade"));
    TbSConsultaFechamento = aba(PageControl1, "TbSConsultaFechamento", QStringLiteral("Fechamento"));
    // Connected after the pages are in. A QTabWidget makes its first page current as soon as it is
    // added and signals the change, so connecting earlier would run PageControl1Change during
    // construction, before the controls on the pages exist. The slot goes through guard because Qt
    // does not support an exception leaving a slot.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int) { ui::LibraryApp::instance().guard([this] { PageControl1Change(); }); });

    // Itens a Receber.
    auto* itens = new QVBoxLayout(TbS_ItensReceber);
    pnlAlmoxarifado = new QWidget(TbS_ItensReceber);
    pnlAlmoxarifado->setObjectName(QStringLiteral("pnlAlmoxarifado"));
    DBEdt_AlmoxarifadoPadrao = c.edit(pnlAlmoxarifado, "DBEdt_AlmoxarifadoPadrao", "CODIGO_ALMOXARIFADO");
    Btn_AlmoxarifadoPadrao = c.pesquisa(pnlAlmoxarifado, "Btn_AlmoxarifadoPadrao");
    DBEdt_NomeAlmoxarifado = c.leitura(pnlAlmoxarifado, "DBEdt_NomeAlmoxarifado", "NOME_ALMOXARIFADO");
    auto* almox = new QHBoxLayout(pnlAlmoxarifado);
    almox->setContentsMargins(0, 0, 0, 0);
    almox->addWidget(new QLabel(QStringLiteral("Almoxarifado Padrão"), pnlAlmoxarifado));
    almox->addWidget(DBEdt_AlmoxarifadoPadrao);
    almox->addWidget(Btn_AlmoxarifadoPadrao);
    almox->addWidget(DBEdt_NomeAlmoxarifado, 1);
    itens->addWidget(pnlAlmoxarifado);

    GrpItensProgramados = new QGroupBox(QStringLiteral("Itens Programados"), TbS_ItensReceber);
    GrpItensProgramados->setObjectName(QStringLiteral("GrpItensProgramados"));
    View_ItensProgramados = c.grade(GrpItensProgramados, "View_ItensProgramados", &DS_RecepcaoItemProgramado);
    colunasItensProgramados(View_ItensProgramados);
    // The suffix passed here must match the one in the member names below, so that a button's
    // object name equals the name of the member that points to it.
    const auto programados = c.comBotoes(GrpItensProgramados, View_ItensProgramados, "ItensProgramados");
    Btn_AdicionaItensProgramados = programados.adiciona;
    Btn_ModificaItensProgramados = programados.modifica;
    Btn_ExcluirItensProgramados = programados.exclui;
    (new QHBoxLayout(GrpItensProgramados))->addWidget(programados.painel);
    itens->addWidget(GrpItensProgramados, 1);

    GrpItensNaoProgramados = new QGroupBox(QStringLiteral("Produtos não Programados"), TbS_ItensReceber);
    GrpItensNaoProgramados->setObjectName(QStringLiteral("GrpItensNaoProgramados"));
    // The return tab has a second check box on this same column. Both edit one value of the order,
    // so they cannot differ from each other once it is stored.
    ChkRecepcaoFormaEntrada = c.marca(GrpItensNaoProgramados, "ChkRecepcaoFormaEntrada",
                                      QStringLiteral("Permitir receber produtos não programados"), "UTILIZA_RECEPCAO_FORMA_ENTRADA");
    View_ItensNaoProgramados = c.grade(GrpItensNaoProgramados, "View_ItensNaoProgramados", &DS_RecepcaoFormaEntrada);
    colunasItensNaoProgramados(View_ItensNaoProgramados);
    const auto naoProgramados = c.comBotoes(GrpItensNaoProgramados, View_ItensNaoProgramados, "ItensNaoProgramados");
    Btn_AdicionaItensNaoProgramados = naoProgramados.adiciona;
    Btn_ModificaItensNaoProgramados = naoProgramados.modifica;
    Btn_ExcluirItensNaoProgramados = naoProgramados.exclui;
    auto* gradeNaoProgramados = new QVBoxLayout(GrpItensNaoProgramados);
    gradeNaoProgramados->addWidget(ChkRecepcaoFormaEntrada);
    gradeNaoProgramados->addWidget(naoProgramados.painel, 1);
    itens->addWidget(GrpItensNaoProgramados, 1);

    // The three captions line up with the three values by position. The return tab offers Leitor
    // and Balança but not Manual.
    rgFormaEntrada = c.opcoes(TbS_ItensReceber, "rgFormaEntrada", QStringLiteral("Forma Entrada"), "FORMA_ENTRADA",
                              {QStringLiteral("Leitor"), QStringLiteral("Balança"), QStringLiteral("Manual")},
                              {rec::forma_entrada::Leitor, rec::forma_entrada::Balanca, rec::forma_entrada::Manual});
    DBCkBPaletizar = c.marca(TbS_ItensReceber, "DBCkBPaletizar", QStringLiteral("Paletizar"), "PALETIZAR");
    // The two pallet combos share a panel so that they count as one widget in the line below and
    // can be shown, hidden or disabled together.
    pnlPalletizar = new QWidget(TbS_ItensReceber);
    pnlPalletizar->setObjectName(QStringLiteral("pnlPalletizar"));
    cmbTipoPallet = c.lista(pnlPalletizar, "cmbTipoPallet", "TIPO_PALLET", &DS_TipoPallet, QStringLiteral("CODIGO"),
                            QStringLiteral("DESCRICAO"));
    cmbModeloPallet = c.lista(pnlPalletizar, "cmbModeloPallet", "ID_MODELO_PALLET", &DS_ModeloPallet,
                              QStringLiteral("ID_MODELO_PALLET"), QStringLiteral("DESCRICAO"));
    auto* pallet = new QHBoxLayout(pnlPalletizar);
    pallet->setContentsMargins(0, 0, 0, 0);
    pallet->addWidget(cmbTipoPallet, 1);
    pallet->addWidget(cmbModeloPallet, 1);
    btnImportarItens = c.botao(TbS_ItensReceber, "btnImportarItens", QStringLiteral("&Importar Itens"));
    btnGerarPallets = c.botao(TbS_ItensReceber, "btnGerarPallets", QStringLiteral("G&erar Pallets"));
    // Position 2 is pnlPalletizar, counting from zero: the spare width goes to the pallet combos,
    // not to the options or the buttons.
    itens->addWidget(Construtor::linha(TbS_ItensReceber, {rgFormaEntrada, DBCkBPaletizar, pnlPalletizar,
                                                          btnImportarItens, btnGerarPallets}, 2));

    // Outras Informações.
    auto* outras = new QFormLayout(TbSOutrasInformacoes);
    outras->addRow(QStringLiteral("Transportadora"),
                   c.codigoENome(TbSOutrasInformacoes, DBEdt_Transportadora, "DBEdt_Transportadora",
                                 "SEQUENCIAL_TRANSPORTADORA", Btn_Transportadora, "Btn_Transportadora",
                                 DBEdt_NomeTransportadora, "DBEdt_NomeTransportadora", "RAZAO_SOCIAL_TRANSPORTADORA"));
    DBEdt_PlacaVeiculo = c.edit(TbSOutrasInformacoes, "DBEdt_PlacaVeiculo", "PLACA_VEICULO");
    // Plates are turned into capitals as they are typed, so the same plate is not stored in two
    // spellings. The return panel's plate field does likewise.
    DBEdt_PlacaVeiculo->setCharCase(ui::DbEdit::CharCase::Upper);
    outras->addRow(QStringLiteral("Placa Veículo"), Construtor::linha(TbSOutrasInformacoes, {DBEdt_PlacaVeiculo}));
    // The builder has no maker for memos, so this one is named and bound by hand. The data source
    // is written out here and does not follow usa().
    DBMemo_Observacao = new ui::DbMemo(TbSOutrasInformacoes);
    DBMemo_Observacao->setObjectName(QStringLiteral("DBMemo_Observacao"));
    DBMemo_Observacao->setDataBinding(&Lista.DS_MainTable, QStringLiteral("OBSERVACAO"));
    outras->addRow(QStringLiteral("Observações"), DBMemo_Observacao);

    // Consistência Leitura.
    auto* consistencia = new QHBoxLayout(TbSConsistenciaLeitura);
    View_ConsistenciaLeitura = c.grade(TbSConsistenciaLeitura, "View_ConsistenciaLeitura", &DS_ConsistenciaLeitura,
                                       ui::DbGrid::Kind::Banded);
    {
        ui::DbGrid* g = View_ConsistenciaLeitura;
        // Expected labels and actual readings are set side by side with the same pair of columns,
        // weight and volumes. Both pairs have sums in the footer, so a difference between what was
        // expected and what was read shows in the totals as well as product by product.
        const int produto = g->addBand(QString());
        const int esperadas = g->addBand(QStringLiteral("Etiquetas Esperadas"));
        const int leituras = g->addBand(QStringLiteral("Leituras"));
        Construtor::colunas(g, {{"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO_FATURAMENTO", "Descriçao"}}, produto);
        Construtor::colunas(g, {{"PESO_CONS", "Peso"}, {"QUANTIDADE_CONS", "Volumes"}}, esperadas);
        Construtor::colunas(g, {{"PESO_REC", "Peso"}, {"QUANTIDADE_REC", "Volumes"}}, leituras);
        g->setFooter(QStringLiteral("PESO_CONS"), ui::Summary::Sum, QStringLiteral("###,###,##0.000"));
        g->setFooter(QStringLiteral("QUANTIDADE_CONS"), ui::Summary::Sum, QStringLiteral("###,###,##0"));
        g->setFooter(QStringLiteral("PESO_REC"), ui::Summary::Sum, QStringLiteral("###,###,##0.000"));
        g->setFooter(QStringLiteral("QUANTIDADE_REC"), ui::Summary::Sum, QStringLiteral("###,###,##0"));
        g->applyColumns();
    }
    // Despite its name this button modifies nothing by its caption: it is the "Atualizar" of the
    // reading check, and its click runs b_modificaClick.
    b_modifica = c.botao(TbSConsistenciaLeitura, "b_modifica", QStringLiteral("Atualizar"),
                         QStringLiteral("Atualizar Consistência Leitura "));
    btnDetalhesConsistenciaLeitura = c.botao(TbSConsistenciaLeitura, "btnDetalhesConsistenciaLeitura", QStringLiteral("Detalhes"),
                                             QStringLiteral("Exibe detalhes da Consistência x Recepção"));
    btn_importar = c.botao(TbSConsistenciaLeitura, "btn_importar", QStringLiteral("Importar"),
                           QStringLiteral("Importar dados do arquivo"));
    btn_layoutExp = c.botao(TbSConsistenciaLeitura, "btn_layoutExp", QStringLiteral("Layout"),
                            QStringLiteral("Imprime Modelo Padrão de Layout Arquivo Utilizado no Fornecedor"));
    consistencia->addWidget(View_ConsistenciaLeitura, 1);
    consistencia->addWidget(Construtor::botoes(TbSConsistenciaLeitura, {b_modifica, btnDetalhesConsistenciaLeitura,
                                                                        btn_importar, btn_layoutExp}));
    connect(b_modifica, &QPushButton::clicked, this,
            [this] { ui::LibraryApp::instance().guard([this] { b_modificaClick(); }); });

    // Rastreabilidade.
    auto* rastro = new QVBoxLayout(TbSRastreabilidade);
    auto* rastroCampos = new QFormLayout();
    DBEdt_OrgaoSanitario = c.edit(TbSRastreabilidade, "DBEdt_OrgaoSanitario", "ORGAO_SANITARIO");
    DBEdt_SIF = c.edit(TbSRastreabilidade, "DBEdt_SIF", "SIF");
    DBEdt_OrgaoSanitario->setEnabled(false);
    DBEdt_SIF->setEnabled(false);
    rastroCampos->addRow(QStringLiteral("Órgão Sanitário"), Construtor::linha(TbSRastreabilidade, {DBEdt_OrgaoSanitario, DBEdt_SIF}));
    DBEdt_CertificadoSanitario = c.edit(TbSRastreabilidade, "DBEdt_CertificadoSanitario", "CERTIFICADO_SANITARIO");
    // Also built by hand, with its data source written out. The choices are a fixed list of short
    // texts with no separate list of codes beside them, unlike the radio groups.
    DBCmb_TipoCertificado = new ui::DbComboBox(TbSRastreabilidade);
    DBCmb_TipoCertificado->setObjectName(QStringLiteral("DBCmb_TipoCertificado"));
    DBCmb_TipoCertificado->setItems({QStringLiteral("NF"), QStringLiteral("CSN"), QStringLiteral("GT"), QStringLiteral("DCPOA")});
    DBCmb_TipoCertificado->setDataBinding(&Lista.DS_MainTable, QStringLiteral("TIPO_CERTIFICADO"));
    rastroCampos->addRow(QStringLiteral("Documento"),
                         Construtor::linha(TbSRastreabilidade, {DBEdt_CertificadoSanitario, DBCmb_TipoCertificado}));
    ChkUtilizaRastreabilidade = c.marca(TbSRastreabilidade, "ChkUtilizaRastreabilidade",
                                        QStringLiteral("Utilizar Rastreabilidade"), "UTILIZA_RASTREABILIDADE_ABATE");
    cmbTipoRastreabilidade = c.lista(TbSRastreabilidade, "cmbTipoRastreabilidade", "TIPO_RASTREABILIDADE",
                                     &DS_TipoRastreabilidade, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    cmbTipoRastreabilidade->setMinimumWidth(160);
    // The check box itself takes the place of the row's label, so the switch that turns
    // traceability on stands directly to the left of the type it applies to.
    rastroCampos->addRow(ChkUtilizaRastreabilidade,
                         Construtor::linha(TbSRastreabilidade, {new QLabel(QStringLiteral("Tipo de Rastreabilidade")),
                                                                cmbTipoRastreabilidade}));
    // A panel of its own lets the qualification, the Seq/Banda option and the refresh button be
    // shown, hidden or disabled in one step. The line is laid out by hand because it holds more
    // than the code, button and name that codigoENome provides.
    Pnl_UtilizaRastreabilidade = new QWidget(TbSRastreabilidade);
    Pnl_UtilizaRastreabilidade->setObjectName(QStringLiteral("Pnl_UtilizaRastreabilidade"));
    DBEdt_Habilitacao = c.edit(Pnl_UtilizaRastreabilidade, "DBEdt_Habilitacao", "ID_DESTINO_ABATE");
    Btn_Habilitacao = c.pesquisa(Pnl_UtilizaRastreabilidade, "Btn_Habilitacao");
    DBEdt_Procedencia = c.leitura(Pnl_UtilizaRastreabilidade, "DBEdt_Procedencia", "PROCEDENCIA");
    DBCkBIdentificaSeqBanda = c.marca(Pnl_UtilizaRastreabilidade, "DBCkBIdentificaSeqBanda",
                                      QStringLiteral("Identificar peça por Seq/Banda"), "UTILIZA_SEQUENCIA_PECA_BANDA");
    btnRefresh = c.botao(Pnl_UtilizaRastreabilidade, "btnRefresh", QStringLiteral("Atualizar"));
    auto* habilitacao = new QHBoxLayout(Pnl_UtilizaRastreabilidade);
    habilitacao->setContentsMargins(0, 0, 0, 0);
    habilitacao->addWidget(new QLabel(QStringLiteral("Habilitação"), Pnl_UtilizaRastreabilidade));
    habilitacao->addWidget(DBEdt_Habilitacao);
    habilitacao->addWidget(Btn_Habilitacao);
    habilitacao->addWidget(DBEdt_Procedencia, 1);
    habilitacao->addWidget(DBCkBIdentificaSeqBanda);
    habilitacao->addWidget(btnRefresh);
    rastro->addLayout(rastroCampos);
    rastro->addWidget(Pnl_UtilizaRastreabilidade);
    connect(btnRefresh, &QPushButton::clicked, this,
            [this] { ui::LibraryApp::instance().guard([this] { btnRefreshClick(); }); });

    // Its columns come with the traced pieces (preparaRastreabilidade).
    ViewRastreabilidade = c.grade(TbSRastreabilidade, "ViewRastreabilidade", &DS_RastreabilidadeAbate);
    // This grid and ViewRastreabilidade read the same data source, so they share one set of rows
    // and one current row. What differs is the columns: these are fixed and suit finished
    // products.
    grdRastreabProdutoAcabado = c.grade(TbSRastreabilidade, "grdRastreabProdutoAcabado", &DS_RastreabilidadeAbate,
                                        ui::DbGrid::Kind::Banded);
    {
        ui::DbGrid* g = grdRastreabProdutoAcabado;
        // Three bands have no title. They are separate because "Documento" comes between the first
        // and the second, and the programmed and received amounts come before the last.
        const int peca = g->addBand(QString());
        const int documento = g->addBand(QStringLiteral("Documento"));
        const int datas = g->addBand(QString());
        const int programado = g->addBand(QStringLiteral("Programado"));
        const int recebido = g->addBand(QStringLiteral("Recebido"));
        const int origem = g->addBand(QString());
        Construtor::colunas(g, {{"SELECIONA", ".."}, {"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO_PRODUTO", "Descrição"},
                                {"ID_RECEPCAO_ITEM_RASTREADO", "ID Rastr."}, {"SIF", "SIF"}}, peca);
        Construtor::colunas(g, {{"TIPO", "Tipo"}, {"DOCUMENTO", "Número"}}, documento);
        Construtor::colunas(g, {{"DATA_PRODUCAO", "Data Produção"}, {"DATA_VALIDADE", "Data Validade"}, {"LOTE", "Lote"}}, datas);
        // Mind the field names: here PESO and QUANTIDADE are the programmed amounts, and the
        // received ones are PESO_RECEBIDO and VOLUME_RECEBIDO. In the closing grid it is the other
        // way round, with PESO and QUANTIDADE as received and the programmed ones carrying the
        // suffix.
        Construtor::colunas(g, {{"PESO", "Quantidade"}, {"UNIDADE", "Und."}, {"QUANTIDADE", "Volumes"}}, programado);
        Construtor::colunas(g, {{"PESO_RECEBIDO", "Quantidade"}, {"UNIDADE", "Und."}, {"VOLUME_RECEBIDO", "Volumes"}}, recebido);
        Construtor::colunas(g, {{"ORIGEM", "Origem"}}, origem);
        g->applyColumns();
    }
    Btn_AdicionaRastreabilidade = c.botao(TbSRastreabilidade, "Btn_AdicionaRastreabilidade", QStringLiteral("Adicionar"));
    Btn_ModificaRasteabilidade = c.botao(TbSRastreabilidade, "Btn_ModificaRasteabilidade", QStringLiteral("Modificar"));
    Btn_ExcluirRastreabilidade = c.botao(TbSRastreabilidade, "Btn_ExcluirRastreabilidade", QStringLiteral("Excluir"));
    Btn_ImportaExcel = c.botao(TbSRastreabilidade, "Btn_ImportaExcel", QStringLiteral("Importar Planilha"),
                               QStringLiteral("Importação dos Itens Rastreados"));
    Btn_Layout = c.botao(TbSRastreabilidade, "Btn_Layout", QStringLiteral("Layout"),
                         QStringLiteral("Visualizar Layout de Importação dos Itens Rastreados"));
    btnSelecionarTodos = c.botao(TbSRastreabilidade, "btnSelecionarTodos", QStringLiteral("Selecionar Todos"));
    btnDesmarcarTodos = c.botao(TbSRastreabilidade, "btnDesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    btnInverterSelecao = c.botao(TbSRastreabilidade, "btnInverterSelecao", QStringLiteral("Inverter Seleção"));
    // The two grids are stacked in rows 0 and 1. A hidden widget takes no room in a Qt layout, so
    // when one grid is hidden the other fills the space.
    auto* pecas = new QGridLayout();
    pecas->addWidget(ViewRastreabilidade, 0, 0);
    pecas->addWidget(grdRastreabProdutoAcabado, 1, 0);
    // The trailing numbers are row 0, column 1, two rows high and one column wide, which places
    // the buttons beside whichever grid is visible.
    pecas->addWidget(Construtor::botoes(TbSRastreabilidade, {Btn_AdicionaRastreabilidade, Btn_ModificaRasteabilidade,
                                                             Btn_ExcluirRastreabilidade, Btn_ImportaExcel, Btn_Layout}),
                     0, 1, 2, 1);
    pecas->addWidget(Construtor::linha(TbSRastreabilidade, {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao}), 2, 0);
    rastro->addLayout(pecas, 1);

    // Fechamento.
    abaFechamento(c, TbSConsultaFechamento, "ViewFechamento", "Btn_DetalheRecepcao", &DS_ConferenciaFechamento,
                  ViewFechamento, Btn_DetalheRecepcao);

    recepcao->addWidget(PageControl1, 1);
    corpo->addWidget(pnlRecepcao, 1);

    // ---- The return panel: the list's return batch, and the order's own warehouse, items and entry mode ----
    pnlDevolucao = new QWidget(clientArea());
    pnlDevolucao->setObjectName(QStringLiteral("pnlDevolucao"));
    // From here the builder binds to the return batch: date, bulletin, client and invoice are
    // columns of that record, not of the order.
    c.usa(&Lista.DS_DevolucaoFisica);
    auto* devolucao = new QVBoxLayout(pnlDevolucao);
    devolucao->setContentsMargins(0, 0, 0, 0);
    auto* devCabecalho = new QFormLayout();
    edtDevolucaoData = c.data(pnlDevolucao, "edtDevolucaoData", "DATA");
    devCabecalho->addRow(QStringLiteral("Data"), Construtor::linha(pnlDevolucao, {edtDevolucaoData}));
    devCabecalho->addRow(QStringLiteral("Boletim de Ocorrência"),
                         c.codigoENome(pnlDevolucao, edtDevolucaoBO, "edtDevolucaoBO", "ID_BOLETIM_OCORRENCIA_DEV",
                                       btnDevolucaoBO, "btnDevolucaoBO", edtDevolucaoDescBO, "edtDevolucaoDescBO",
                                       "DESC_BOLETIM_OCORRENCIA"));
    // The line is kept in a variable because the client's controls have to be disabled before it
    // goes into the form, and they do not exist until codigoENome has run.
    QWidget* cliente = c.codigoENome(pnlDevolucao, edtDevolucaoCliente, "edtDevolucaoCliente", "CODIGO_CLIENTE",
                                     btnDevolucaoCliente, "btnDevolucaoCliente", edtDevolucaoNomeCliente,
                                     "edtDevolucaoNomeCliente", "NOME_FANTASIA_CLIENTE");
    // The client comes from the bulletin.
    edtDevolucaoCliente->setEnabled(false);
    // The button is disabled along with the field. Neither gets a handler or an F3 search at the
    // end of this method, as nothing is typed or looked up here.
    btnDevolucaoCliente->setEnabled(false);
    devCabecalho->addRow(QStringLiteral("Cliente"), cliente);
    edtDevolucaoNota = c.leitura(pnlDevolucao, "edtDevolucaoNota", "NOTA_ENTRADA");
    edtDevolucaoEspecie = c.leitura(pnlDevolucao, "edtDevolucaoEspecie", "ESPECIE");
    edtDevolucaoSerie = c.leitura(pnlDevolucao, "edtDevolucaoSerie", "SERIE");
    devCabecalho->addRow(QStringLiteral("Nota Devolução"),
                         Construtor::linha(pnlDevolucao, {edtDevolucaoNota, new QLabel(QStringLiteral("Espécie")), edtDevolucaoEspecie,
                                                          new QLabel(QStringLiteral("Série")), edtDevolucaoSerie}));
    devolucao->addLayout(devCabecalho);

    pgDevolucao = new QTabWidget(pnlDevolucao);
    pgDevolucao->setObjectName(QStringLiteral("pgDevolucao"));
    TbSItensDevolucao = aba(pgDevolucao, "TbSItensDevolucao", QStringLiteral("Itens Devolução"));
    TbSOutrasInformacoesDev = aba(pgDevolucao, "TbSOutrasInformacoesDev", QStringLiteral("Outras Informações"));
    TbSFechamentoDev = aba(pgDevolucao, "TbSFechamentoDev", QStringLiteral("Fechamento"));
    // The return panel's closing tab is read again when it comes up, as the receipt panel's.
    connect(pgDevolucao, &QTabWidget::currentChanged, this, [this](int) {
        // The page is compared by pointer, not by index, so reordering the tabs does no harm.
        // Moving to another page reads nothing. Here too the connection follows the creation of
        // the pages, so the first page becoming current does not fire it.
        ui::LibraryApp::instance().guard([this] {
            if (pgDevolucao->currentWidget() == TbSFechamentoDev)
                reabre(Q_ConferenciaFechamento);
        });
    });

    // Back to the order. The warehouse, the check box and the entry mode of this tab are columns
    // of the order even though they sit on the return panel; without this switch they would be
    // bound to the return batch.
    c.usa(&Lista.DS_MainTable);
    auto* itensDev = new QVBoxLayout(TbSItensDevolucao);
    // Second edit on CODIGO_ALMOXARIFADO; the other is on the receipt panel. Both are views of one
    // value and share their exit and search handlers, so a change to that logic affects both
    // panels.
    DBEdt_AlmoxarifadoPadraoDev = c.edit(TbSItensDevolucao, "DBEdt_AlmoxarifadoPadraoDev", "CODIGO_ALMOXARIFADO");
    Btn_AlmoxarifadoPadraoDev = c.pesquisa(TbSItensDevolucao, "Btn_AlmoxarifadoPadraoDev");
    DBEdt_NomeAlmoxarifadoDev = c.leitura(TbSItensDevolucao, "DBEdt_NomeAlmoxarifadoDev", "NOME_ALMOXARIFADO");
    itensDev->addWidget(Construtor::linha(TbSItensDevolucao, {new QLabel(QStringLiteral("Almoxarifado Padrão")),
                                                              DBEdt_AlmoxarifadoPadraoDev, Btn_AlmoxarifadoPadraoDev,
                                                              DBEdt_NomeAlmoxarifadoDev}, 3));
    View_ItensProgramadosDev = c.grade(TbSItensDevolucao, "View_ItensProgramadosDev", &DS_RecepcaoItemProgramado);
    colunasItensProgramados(View_ItensProgramadosDev);
    const auto programadosDev = c.comBotoes(TbSItensDevolucao, View_ItensProgramadosDev, "ItensProgramadosDev");
    // The suffix "Dev" keeps these object names apart from those of the receipt tab, whose buttons
    // exist in the same form.
    Btn_AdicionaItensProgramadosDev = programadosDev.adiciona;
    Btn_ModificaItensProgramadosDev = programadosDev.modifica;
    Btn_ExcluirItensProgramadosDev = programadosDev.exclui;
    itensDev->addWidget(programadosDev.painel, 1);
    ChkRecepcaoFormaEntradaDev = c.marca(TbSItensDevolucao, "ChkRecepcaoFormaEntradaDev",
                                         QStringLiteral("Permitir receber produtos não programados"), "UTILIZA_RECEPCAO_FORMA_ENTRADA");
    itensDev->addWidget(ChkRecepcaoFormaEntradaDev);
    View_ItensNaoProgramadosDev = c.grade(TbSItensDevolucao, "View_ItensNaoProgramadosDev", &DS_RecepcaoFormaEntrada);
    colunasItensNaoProgramados(View_ItensNaoProgramadosDev);
    const auto naoProgramadosDev = c.comBotoes(TbSItensDevolucao, View_ItensNaoProgramadosDev, "ItensNaoProgramadosDev");
    Btn_AdicionaItensNaoProgramadosDev = naoProgramadosDev.adiciona;
    Btn_ModificaItensNaoProgramadosDev = naoProgramadosDev.modifica;
    Btn_ExcluirItensNaoProgramadosDev = naoProgramadosDev.exclui;
    itensDev->addWidget(naoProgramadosDev.painel, 1);
    rgFormaEntradaDev = c.opcoes(TbSItensDevolucao, "rgFormaEntradaDev", QStringLiteral("Forma Entrada"), "FORMA_ENTRADA",
                                 {QStringLiteral("Leitor"), QStringLiteral("Balança")},
                                 {rec::forma_entrada::Leitor, rec::forma_entrada::Balanca});
    btnImportarItensDev = c.botao(TbSItensDevolucao, "btnImportarItensDev", QStringLiteral("&Importar Itens"));
    itensDev->addWidget(Construtor::linha(TbSItensDevolucao, {rgFormaEntradaDev, btnImportarItensDev}));

    // The return batch again: driver, carrier, vehicle and plate belong to it. The closing tab
    // below is not affected, as its grid is given its data source directly.
    c.usa(&Lista.DS_DevolucaoFisica);
    auto* outrasDev = new QFormLayout(TbSOutrasInformacoesDev);
    outrasDev->addRow(QStringLiteral("Motorista/Entregador"),
                      c.codigoENome(TbSOutrasInformacoesDev, edtDevolucaoMotorista, "edtDevolucaoMotorista",
                                    "CODIGO_MOTORISTA", btnDevolucaoMotorista, "btnDevolucaoMotorista",
                                    edtDevolucaoNomeMotorista, "edtDevolucaoNomeMotorista", "NOME_MOTORISTA"));
    // The carrier's code column has the same name as in the order, but the name column does not:
    // RAZAO_TRANSPORTADORA here, RAZAO_SOCIAL_TRANSPORTADORA on the receipt panel.
    outrasDev->addRow(QStringLiteral("Transportadora"),
                      c.codigoENome(TbSOutrasInformacoesDev, edtDevolucaoTranspontadora, "edtDevolucaoTranspontadora",
                                    "SEQUENCIAL_TRANSPORTADORA", btnDevolucaoTransportadora, "btnDevolucaoTransportadora",
                                    edtDevolucaoNomeTransportadora, "edtDevolucaoNomeTransportadora", "RAZAO_TRANSPORTADORA"));
    outrasDev->addRow(QStringLiteral("Veículo"),
                      c.codigoENome(TbSOutrasInformacoesDev, edtDevolucaoVeiculo, "edtDevolucaoVeiculo", "CODIGO_VEICULO",
                                    btnDevolucaoVeiculo, "btnDevolucaoVeiculo", edtDevolucaoDescVeiculo,
                                    "edtDevolucaoDescVeiculo", "DESCRICAO_EQUIPAMENTO"));
    edtDevolucaoPlaca = c.edit(TbSOutrasInformacoesDev, "edtDevolucaoPlaca", "PLACA_VEICULO");
    edtDevolucaoPlaca->setCharCase(ui::DbEdit::CharCase::Upper);
    outrasDev->addRow(QStringLiteral("Placa"), Construtor::linha(TbSOutrasInformacoesDev, {edtDevolucaoPlaca}));

    abaFechamento(c, TbSFechamentoDev, "ViewFechamentoDev", "Btn_DetalheRecepcaoDev", &DS_ConferenciaFechamento,
                  ViewFechamentoDev, Btn_DetalheRecepcaoDev);

    devolucao->addWidget(pgDevolucao, 1);
    corpo->addWidget(pnlDevolucao, 1);
    // The form starts on the receipt panel. Both panels are fully built whatever the type of the
    // order, so switching between them is a matter of visibility and their pointers are valid in
    // either case.
    pnlDevolucao->setVisible(false);

    // Exits, searches and F3.
    auto saida = [this](ui::DbControlLink* control, void (TF_OrdemRecebimentoDetalhe::*handler)()) {
        // The handler is captured by value. It is a parameter of the outer lambda, and a reference
        // to it would dangle as soon as that call returned, long before the user leaves the field.
        control->onExit = [this, handler] { (this->*handler)(); };
    };
    saida(DBEdt_Entidade, &TF_OrdemRecebimentoDetalhe::DBEdt_EntidadeExit);
    saida(DBEdt_Transportadora, &TF_OrdemRecebimentoDetalhe::DBEdt_TransportadoraExit);
    saida(DBEdt_AlmoxarifadoPadrao, &TF_OrdemRecebimentoDetalhe::DBEdt_AlmoxarifadoPadraoExit);
    saida(DBEdt_AlmoxarifadoPadraoDev, &TF_OrdemRecebimentoDetalhe::DBEdt_AlmoxarifadoPadraoExit);
    saida(DBEdt_Habilitacao, &TF_OrdemRecebimentoDetalhe::DBEdt_HabilitacaoExit);
    saida(DBEdt_ChaveAcessoNFe, &TF_OrdemRecebimentoDetalhe::DBEdt_ChaveAcessoNFeExit);
    saida(edtDevolucaoBO, &TF_OrdemRecebimentoDetalhe::edtDevolucaoBOExit);
    saida(edtDevolucaoMotorista, &TF_OrdemRecebimentoDetalhe::edtDevolucaoMotoristaExit);
    saida(edtDevolucaoTranspontadora, &TF_OrdemRecebimentoDetalhe::edtDevolucaoTranspontadoraExit);
    saida(edtDevolucaoVeiculo, &TF_OrdemRecebimentoDetalhe::edtDevolucaoVeiculoExit);
    // Takes any QAbstractButton, so tool buttons and push buttons alike can be passed. The handler
    // is copied into both lambdas, since the click comes long after this call has ended, and the
    // call goes through guard like the connections made above.
    auto clique = [this](QAbstractButton* botao, void (TF_OrdemRecebimentoDetalhe::*handler)()) {
        connect(botao, &QAbstractButton::clicked, this,
                [this, handler] { ui::LibraryApp::instance().guard([this, handler] { (this->*handler)(); }); });
    };
    clique(Btn_Entidade, &TF_OrdemRecebimentoDetalhe::Btn_EntidadeClick);
    clique(Btn_Transportadora, &TF_OrdemRecebimentoDetalhe::Btn_TransportadoraClick);
    clique(Btn_AlmoxarifadoPadrao, &TF_OrdemRecebimentoDetalhe::Btn_AlmoxarifadoPadraoClick);
    clique(Btn_AlmoxarifadoPadraoDev, &TF_OrdemRecebimentoDetalhe::Btn_AlmoxarifadoPadraoClick);
    clique(Btn_Habilitacao, &TF_OrdemRecebimentoDetalhe::Btn_HabilitacaoClick);
    clique(Btn_OrdemCompra, &TF_OrdemRecebimentoDetalhe::Btn_OrdemCompraClick);
    clique(btnDevolucaoBO, &TF_OrdemRecebimentoDetalhe::btnDevolucaoBOClick);
    clique(btnDevolucaoMotorista, &TF_OrdemRecebimentoDetalhe::btnDevolucaoMotoristaClick);
    clique(btnDevolucaoTransportadora, &TF_OrdemRecebimentoDetalhe::btnDevolucaoTransportadoraClick);
    clique(btnDevolucaoVeiculo, &TF_OrdemRecebimentoDetalhe::btnDevolucaoVeiculoClick);

    // Pairs each code field with the button whose search it opens. The pointers are copied when
    // the table is filled, so it has to follow the building of the controls. Year and number of
    // the purchase order lead to the same button. The access key has an exit step but no search,
    // and is therefore not listed.
    const std::pair<QWidget*, QAbstractButton*> pesquisas[] = {
        {DBEdt_Entidade, Btn_Entidade},
        {DBEdt_Transportadora, Btn_Transportadora},
        {DBEdt_AlmoxarifadoPadrao, Btn_AlmoxarifadoPadrao},
        {DBEdt_AlmoxarifadoPadraoDev, Btn_AlmoxarifadoPadraoDev},
        {DBEdt_Habilitacao, Btn_Habilitacao},
        {DBEdt_OrdemCompraAno, Btn_OrdemCompra},
        {DBEdt_OrdemCompra, Btn_OrdemCompra},
        {edtDevolucaoBO, btnDevolucaoBO},
        {edtDevolucaoMotorista, btnDevolucaoMotorista},
        {edtDevolucaoTranspontadora, btnDevolucaoTransportadora},
        {edtDevolucaoVeiculo, btnDevolucaoVeiculo},
    };
    // One object serves the whole table; as a child of the form it is deleted with it. A new
    // searchable field needs a row in the table and a click handler above.
    teclaPesquisa_ = new ui::SearchKey(this);
    for (const auto& [campo, botao] : pesquisas)
        teclaPesquisa_->bind(campo, botao);

    // The form is not visible yet. Qt remembers the request and gives the combo the focus when the
    // window is shown, so the user starts at the order type.
    DBLookupComboBox1->setFocus();
}

}  // namespace zorla
