/*
 * Builds the whole screen of the receipt-order detail: it creates the controls, binds them to
 * their data sources, lays them out and stores them in the form's members. Construtor makes each
 * kind of control and binds it to the data source current at that moment, which usa changes as the
 * build moves between the order and the return batch. Two panels are built one under the other,
 * one for an ordinary receipt and one for a return, and several controls of both work on the same
 * order fields and datasets. No handler is connected here, so code that connects to these controls
 * has to run after this build.
 */
#include "receipt/TelaOrdemRecebimentoDetalhe.h"

#include "receipt/LinhaDeControles.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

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
    // The data source is only pointed to, never owned, and has to outlive the controls bound to
    // it.
    explicit Construtor(db::DataSource* ds) : ds_(ds) {}

    // Changes the source for the controls made from now on; those already made keep the one they
    // were bound to. A forgotten call binds the next fields to the wrong dataset, where a name
    // such as PLACA_VEICULO or SERIE may well exist too.
    void usa(db::DataSource* ds) { ds_ = ds; }

    // The parent owns the control, as in the other methods here, so the returned pointer must not
    // be deleted by the caller. Object name and field name are read as Latin-1, which suits the
    // plain ASCII names used.
    ui::DbEdit* edit(QWidget* parent, const char* name, const char* campo)
    {
        auto* e = new ui::DbEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataBinding(ds_, QString::fromLatin1(campo));
        return e;
    }
    // A field the user reads only (names that come with a code).
    ui::DbEdit* leitura(QWidget* parent, const char* name, const char* campo)
    {
        ui::DbEdit* e = edit(parent, name, campo);
        e->setReadOnly(true);
        // Left out of the Tab order, so the keyboard goes from one field that can be typed in to
        // the next.
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    }
    ui::DbDateEdit* data(QWidget* parent, const char* name, const char* campo)
    {
        auto* d = new ui::DbDateEdit(parent);
        d->setObjectName(QString::fromLatin1(name));
        d->setDataBinding(ds_, QString::fromLatin1(campo));
        return d;
    }
    QToolButton* pesquisa(QWidget* parent, const char* name)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        // Without a focus policy a click leaves the focus where it was, and the Tab key passes
        // over the button.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    }
    // An empty dica means no tool tip.
    QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& dica = {})
    {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(dica);
        return b;
    }
    ui::DbCheckBox* marca(QWidget* parent, const char* name, const QString& caption, const char* campo)
    {
        auto* c = new ui::DbCheckBox(caption, parent);
        c->setObjectName(QString::fromLatin1(name));
        // The field holds the texts "1" and "0". They are given before the binding, so the control
        // already knows them when it is tied to its field.
        c->valueChecked = QStringLiteral("1");
        c->valueUnchecked = QStringLiteral("0");
        c->setDataBinding(ds_, QString::fromLatin1(campo));
        return c;
    }
    // itens and valores go in pairs by position: the first caption stands for the first value, and
    // so on. Both lists therefore need the same length and order.
    ui::DbRadioGroup* opcoes(QWidget* parent, const char* name, const QString& caption, const char* campo,
                             const QStringList& itens, const QStringList& valores)
    {
        auto* r = new ui::DbRadioGroup(caption, parent);
        r->setObjectName(QString::fromLatin1(name));
        r->setItems(itens, valores);
        // As many columns as options puts them all on one line; three options give three columns.
        r->setColumns(int(itens.size()));
        r->setDataBinding(ds_, QString::fromLatin1(campo));
        return r;
    }
    // Two datasets meet here: campo belongs to the current source and receives the choice, while
    // chave and mostra are fields of the list's own source. mostra may name several fields
    // separated by semicolons, as "CODIGO;DESCRICAO" does for the order type.
    ui::DbLookupCombo* lista(QWidget* parent, const char* name, const char* campo, db::DataSource* lista,
                             const QString& chave, const QString& mostra)
    {
        auto* c = new ui::DbLookupCombo(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setListSource(lista, chave, mostra);
        c->setDataBinding(ds_, QString::fromLatin1(campo));
        return c;
    }
    // A read-only grid on a dataset of its own.
    ui::DbGrid* grade(QWidget* parent, const char* name, db::DataSource* ds, ui::DbGrid::Kind kind = ui::DbGrid::Kind::Table)
    {
        // The grid takes the source passed to it and ignores the one set by usa. Kind::Banded is
        // asked for where columns are grouped under a common caption.
        auto* g = new ui::DbGrid(kind, parent);
        g->setObjectName(QString::fromLatin1(name));
        g->setDataSource(ds);
        g->setReadOnly(true);
        return g;
    }
    // Adds columns in the order given, all 90 wide, and can be called several times for one grid,
    // once per band. The default of -1 is for grids without bands. It does not apply the columns:
    // the caller does that with applyColumns after the last column and footer. Titles are read as
    // UTF-8 because of their accents.
    static void colunas(ui::DbGrid* g, std::initializer_list<std::pair<const char*, const char*>> cols, int banda = -1)
    {
        for (const auto& [campo, titulo] : cols)
            g->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), 90).band = banda;
    }
    static QWidget* linha(QWidget* parent, std::initializer_list<QWidget*> widgets, int esticado = -1)
    {
        // The qualified name is needed: a plain linha would find this method again and call itself
        // without end. The callers pass as esticado the position, counted from 0, of the widget
        // that is to take the spare width.
        return recebimento::linha(parent, widgets, esticado);
    }
    // A column of buttons beside a grid.
    static QWidget* botoes(QWidget* parent, std::initializer_list<QWidget*> widgets)
    {
        auto* w = new QWidget(parent);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        for (QWidget* x : widgets) {
            // The buttons arrive as children of the tab or group box; from here on the column owns
            // them and moves with them.
            x->setParent(w);
            v->addWidget(x);
        }
        // The stretch at the end takes the spare height, which keeps the buttons together at the
        // top beside a tall grid.
        v->addStretch(1);
        return w;
    }

    // A code field, its search button and the name that goes with the code, on one line.
    QWidget* codigoENome(QWidget* parent, ui::DbEdit*& codigo, const char* nomeCodigo, const char* campo,
                         QToolButton*& botao, const char* nomeBotao, ui::DbEdit*& nome, const char* nomeNome,
                         const char* campoNome)
    {
        // The three controls are handed back through the reference parameters, which are the
        // form's own members, while the returned widget is only the line to be put in a layout.
        // Code and name are both bound to the current source, so its dataset must have both
        // fields.
        codigo = edit(parent, nomeCodigo, campo);
        botao = pesquisa(parent, nomeBotao);
        nome = leitura(parent, nomeNome, campoNome);
        // Position 2 is the name, so it takes the spare width and the code keeps its own.
        return linha(parent, {codigo, botao, nome}, 2);
    }

    // A grid with its add, modify and delete buttons at its right (Btn_Adiciona<itens>, Btn_Modifica<itens>,
    // Btn_Excluir<itens>).
    struct ComBotoes {
        // The line that holds the grid and the buttons. The caller adds this one widget to its
        // layout and copies the three button pointers to the form's members.
        QWidget* painel;
        QPushButton* adiciona;
        QPushButton* modifica;
        QPushButton* exclui;
    };
    // The grid must already exist and is moved into the new line. The captions are the same
    // everywhere; only the object names change with itens.
    ComBotoes comBotoes(QWidget* parent, ui::DbGrid* grade, const char* itens)
    {
        // Joins the parts of the name: "Adiciona" with "ItensProgramados" gives
        // "Btn_AdicionaItensProgramados". The result is a temporary byte array that lives until
        // the end of the call it is passed to, long enough because botao copies the name into a
        // QString.
        auto nome = [itens](const char* acao) { return (QStringLiteral("Btn_") + QLatin1String(acao) + QLatin1String(itens)).toLatin1(); };
        ComBotoes r;
        r.adiciona = botao(parent, nome("Adiciona").constData(), QStringLiteral("Adicionar"));
        r.modifica = botao(parent, nome("Modifica").constData(), QStringLiteral("Modificar"));
        r.exclui = botao(parent, nome("Excluir").constData(), QStringLiteral("Excluir"));
        // The stretched widget is the one at position 0, the grid.
        r.painel = linha(parent, {grade, botoes(parent, {r.adiciona, r.modifica, r.exclui})}, 0);
        return r;
    }

private:
    // The source that the next bound control will get; not owned.
    db::DataSource* ds_;
};

// The grids of programmed items and of products not programmed (receipt and return tabs alike).
void colunasItensProgramados(ui::DbGrid* g)
{
    // Fills the grid of either panel, so a column added here shows in both the receipt and the
    // return.
    Construtor::colunas(g, {{"DATA_RECEPCAO", "Data Recepção"}, {"CODIGO_PRODUTO", "Produto"},
                            {"DESCRICAO_PRODUTO", "Descrição"}, {"DESCRICAO_FORMA_ENTRADA", "Forma"},
                            {"DESCRICAO_DESTINO", "Destino"}, {"DESCRICAO_CAMARA_ENDERECO", "Endereço"},
                            {"DESCRICAO_CATEGORIA", "Categoria Pesagem"}, {"QUANTIDADE_PROGRAMADA", "Qtde Programada"}});
    g->applyColumns();
}

// These rows carry no product: they say by which entry form, warehouse, destination, address and
// weighing category an item outside the programme may come in.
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
    // Grid and button go back to the caller through the references, so the same code serves the
    // receipt and the return. The data source of the grid comes as a parameter, and the one
    // current in c plays no part.
    grade = c.grade(aba, nomeGrade, ds, ui::DbGrid::Kind::Banded);
    colunasFechamento(grade);
    botao = c.botao(aba, nomeBotao, QStringLiteral("Detalhes"), QStringLiteral("Exibe detalhes da Recepção"));
    auto* layout = new QHBoxLayout(aba);
    layout->addWidget(grade, 1);
    // A column with a single button keeps it at the top right instead of centring it along the
    // height of the grid.
    layout->addWidget(Construtor::botoes(aba, {botao}));
}

void colunasFechamento(ui::DbGrid* g)
{
    // addBand returns the number that colunas needs to place its columns, so the bands have to be
    // added first. The band without a caption holds the columns that describe the product.
    const int geral = g->addBand(QString());
    const int programado = g->addBand(QStringLiteral("Programado"));
    const int recebido = g->addBand(QStringLiteral("Recebido"));
    Construtor::colunas(g, {{"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO_PRODUTO", "Descrição"},
                            {"DESCRICAO_FORMA_ENTRADA", "Forma"}, {"DESCRICAO_DESTINO", "Destino"},
                            {"DESCRICAO_CAMARA_ENDERECO", "Endereço"}}, geral);
    // UNIDADE appears in this band and in the next, so that field name does not identify one
    // column of the grid. The footers below name only fields that occur once.
    Construtor::colunas(g, {{"PESO_PROGRAMADO", "Quantidade"}, {"UNIDADE", "Und."}, {"QUANTIDADE_PROGRAMADA", "Volumes"}},
                        programado);
    Construtor::colunas(g, {{"PESO", "Quantidade"}, {"UNIDADE", "Und."}, {"QUANTIDADE", "Volumes"}}, recebido);
    // Quantities are summed with three decimals and volumes as whole numbers: a total of 1234.5
    // shows its decimals as 500 and its thousands grouped.
    for (const char* soma : {"PESO_PROGRAMADO", "PESO"})
        g->setFooter(QString::fromLatin1(soma), ui::Summary::Sum, QStringLiteral("###,###,##0.000"));
    for (const char* soma : {"QUANTIDADE_PROGRAMADA", "QUANTIDADE"})
        g->setFooter(QString::fromLatin1(soma), ui::Summary::Sum, QStringLiteral("###,###,##0"));
    g->applyColumns();
}

}  // namespace

// Meant to run once on a form whose client area and Lista already exist, since the first
// Construtor takes the address of the list's main data source. The widgets belong to their Qt
// parents; the members of f only point to them. The queries are named and tied to their data
// sources, but none is opened.
void ConstroiTelaOrdemRecebimentoDetalhe(TF_OrdemRecebimentoDetalhe& f)
{
    f.setObjectName(QStringLiteral("F_OrdemRecebimentoDetalhe"));
    f.setWindowTitle(QStringLiteral("Detalhe Ordem de Recebimento"));
    f.resize(1000, 680);
    // Starts on the order itself; the return panel changes the source with usa and changes it back
    // where it needs the order.
    Construtor c(&f.Lista.DS_MainTable);

    f.B_PreRecebimento = f.addToolButton(QStringLiteral("B_PreRecebimento"), QStringLiteral("&Pré-Recebimento"),
                                         QStringLiteral("Imprimir Relatório de Pré-Recebimento"));
    f.B_LiberarRecepcao
        = f.addToolButton(QStringLiteral("B_LiberarRecepcao"), QStringLiteral("&Liberar Recepção"), QString());
    f.B_EncerrarRecepcao
        = f.addToolButton(QStringLiteral("B_EncerrarRecepcao"), QStringLiteral("&Encerrar Recepção"), QString());
    // The three have captions of different length, so a fixed size makes them equal.
    for (QToolButton* b : {f.B_PreRecebimento, f.B_LiberarRecepcao, f.B_EncerrarRecepcao})
        b->setFixedSize(120, 26);

    // Each query gets its object name and its data source before a control is built on it. The
    // entries of the list must all have the same type, a query, a data source and a text, or the
    // loop does not compile. A new query of the screen needs its own entry, otherwise its data
    // source stays without a dataset and the grid on it stays empty.
    for (auto [q, ds, nome] :
         {std::tuple{&f.Q_RecepcaoItemProgramado, &f.DS_RecepcaoItemProgramado, "Q_RecepcaoItemProgramado"},
          std::tuple{&f.Q_RecepcaoFormaEntrada, &f.DS_RecepcaoFormaEntrada, "Q_RecepcaoFormaEntrada"},
          std::tuple{&f.Q_ConsistenciaLeitura, &f.DS_ConsistenciaLeitura, "Q_ConsistenciaLeitura"},
          std::tuple{&f.Q_ConferenciaFechamento, &f.DS_ConferenciaFechamento, "Q_ConferenciaFechamento"},
          std::tuple{&f.Q_RastreabilidadeAbate, &f.DS_RastreabilidadeAbate, "Q_RastreabilidadeAbate"},
          std::tuple{&f.Q_TipoPallet, &f.DS_TipoPallet, "Q_TipoPallet"},
          std::tuple{&f.Q_ModeloPallet, &f.DS_ModeloPallet, "Q_ModeloPallet"},
          std::tuple{&f.Q_TipoRastreabilidade, &f.DS_TipoRastreabilidade, "Q_TipoRastreabilidade"},
          std::tuple{&f.Q_Tipo_Ordem_Recebimento, &f.DS_Tipo_Ordem_Recebimento, "Q_Tipo_Ordem_Recebimento"}}) {
        q->setObjectName(QString::fromLatin1(nome));
        ds->setDataSet(q);
    }
    // This statement and the next are the only ones set here, because they feed combo boxes and
    // need no parameter. The other queries of the list above get theirs elsewhere, as the traced
    // pieces do from RastreabilidadeRecepcao.
    f.Q_Tipo_Ordem_Recebimento.setSql(
        QStringLiteral("SELECT codigo, descricao FROM zorla_ven.v_tipo_ordem_recebimento ORDER BY codigo"));
    // Two fixed rows that need no table. The codes "A" and "P" are the ones
    // RastreabilidadeRecepcao decides by, so they must not change here alone.
    f.Q_TipoRastreabilidade.setSql(QStringLiteral("SELECT 'A' codigo, 'Abate' descricao FROM dual\n"
                                                  "UNION ALL\n"
                                                  "SELECT 'P', 'Produto Acabado' FROM dual"));

    // Holds three parts from top to bottom: the line with number, status and type, the receipt
    // panel and the return panel. Both panels have stretch 1, and a hidden one takes no space, so
    // the visible one fills the form.
    auto* corpo = new QVBoxLayout(f.clientArea());

    // Top line: number, status, type.
    auto* topo = new QWidget(f.clientArea());
    auto* topoLayout = new QHBoxLayout(topo);
    topoLayout->setContentsMargins(0, 0, 0, 0);
    topoLayout->addWidget(new QLabel(QStringLiteral("Ordem Recebimento"), topo));
    // The number of the order is shown for reading only.
    f.DBEdt_OrdemRecebimento = c.leitura(topo, "DBEdt_OrdemRecebimento", "ID_RECEPCAO_PRODUTO");
    f.DBEdt_OrdemRecebimento->setMaximumWidth(90);
    topoLayout->addWidget(f.DBEdt_OrdemRecebimento);
    f.PnSituacaoOrdemRecebimento = new QLabel(topo);
    f.PnSituacaoOrdemRecebimento->setObjectName(QStringLiteral("PnSituacaoOrdemRecebimento"));
    // The font is taken from the label and only its size and weight are changed, so the family
    // stays that of the application.
    QFont grande = f.PnSituacaoOrdemRecebimento->font();
    grande.setPointSize(14);
    grande.setBold(true);
    f.PnSituacaoOrdemRecebimento->setFont(grande);
    f.PnSituacaoOrdemRecebimento->setAlignment(Qt::AlignCenter);
    f.PnSituacaoOrdemRecebimento->setMinimumWidth(160);
    // A label does not paint its own background by default; with this, a colour set in its palette
    // shows. Neither text nor colour is given here.
    f.PnSituacaoOrdemRecebimento->setAutoFillBackground(true);
    topoLayout->addWidget(f.PnSituacaoOrdemRecebimento);
    topoLayout->addWidget(new QLabel(QStringLiteral("Tipo"), topo));
    // The code chosen in the list is stored in TIPO_RECEPCAO, while the box shows code and
    // description together.
    f.DBLookupComboBox1 = c.lista(topo, "DBLookupComboBox1", "TIPO_RECEPCAO", &f.DS_Tipo_Ordem_Recebimento,
                                  QStringLiteral("CODIGO"), QStringLiteral("CODIGO;DESCRICAO"));
    f.DBLookupComboBox1->setMinimumWidth(260);
    topoLayout->addWidget(f.DBLookupComboBox1);
    topoLayout->addStretch(1);
    corpo->addWidget(topo);

    // ---- The receipt panel ----
    f.pnlRecepcao = new QWidget(f.clientArea());
    f.pnlRecepcao->setObjectName(QStringLiteral("pnlRecepcao"));
    // Made without a parent and filled first; it becomes part of the panel when recepcao takes it
    // with addLayout further down.
    auto* cabecalho = new QFormLayout();
    cabecalho->addRow(QStringLiteral("Entidade"),
                      c.codigoENome(f.pnlRecepcao, f.DBEdt_Entidade, "DBEdt_Entidade", "CODIGO_ENTIDADE",
                                    f.Btn_Entidade, "Btn_Entidade", f.DBEdt_NomeEntidade, "DBEdt_NomeEntidade",
                                    "NOME_ENTIDADE"));
    // A purchase order is identified by year and number together, so two fields share one line
    // with a single search button.
    f.DBEdt_OrdemCompraAno = c.edit(f.pnlRecepcao, "DBEdt_OrdemCompraAno", "ANO_ORDEM_COMPRA");
    f.DBEdt_OrdemCompra = c.edit(f.pnlRecepcao, "DBEdt_OrdemCompra", "NUMERO_ORDEM_COMPRA");
    f.Btn_OrdemCompra = c.pesquisa(f.pnlRecepcao, "Btn_OrdemCompra");
    cabecalho->addRow(
        QStringLiteral("Ordem de Compra"),
        Construtor::linha(f.pnlRecepcao, {f.DBEdt_OrdemCompraAno, f.DBEdt_OrdemCompra, f.Btn_OrdemCompra}));
    f.DBEdt_ChaveAcessoNFe = c.edit(f.pnlRecepcao, "DBEdt_ChaveAcessoNFe", "CHAVE_ACESSO_NFE");
    // The access key of an NF-e has 44 digits, so the field needs far more width than its
    // neighbours.
    f.DBEdt_ChaveAcessoNFe->setMinimumWidth(380);
    cabecalho->addRow(QStringLiteral("Chave de Acesso NFe"),
                      Construtor::linha(f.pnlRecepcao, {f.DBEdt_ChaveAcessoNFe}));
    f.DBEdt_Documento = c.edit(f.pnlRecepcao, "DBEdt_Documento", "NUMERO_NOTA_ENTRADA");
    f.DBEdt_Serie = c.edit(f.pnlRecepcao, "DBEdt_Serie", "SERIE");
    // Number and series start disabled, and nothing in this function enables them again.
    f.DBEdt_Documento->setEnabled(false);
    f.DBEdt_Serie->setEnabled(false);
    cabecalho->addRow(
        QStringLiteral("Documento"),
        Construtor::linha(f.pnlRecepcao, {f.DBEdt_Documento, new QLabel(QStringLiteral("Série")), f.DBEdt_Serie}));
    f.DBEdt_DataRecepcao = c.data(f.pnlRecepcao, "DBEdt_DataRecepcao", "DATA_RECEPCAO");
    cabecalho->addRow(QStringLiteral("Data Recepção"), Construtor::linha(f.pnlRecepcao, {f.DBEdt_DataRecepcao}));
    auto* recepcao = new QVBoxLayout(f.pnlRecepcao);
    recepcao->setContentsMargins(0, 0, 0, 0);
    recepcao->addLayout(cabecalho);

    f.PageControl1 = new QTabWidget(f.pnlRecepcao);
    f.PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Creates a page, names it and appends it to the tab widget. The order of the calls is the
    // order of the tabs, so moving one changes the page's index. The return panel uses it too,
    // hence the tab widget as a parameter.
    auto aba = [](QTabWidget* paginas, const char* name, const QString& caption) {
        auto* w = new QWidget(paginas);
        w->setObjectName(QString::fromLatin1(name));
        paginas->addTab(w, caption);
        return w;
    };
    f.TbS_ItensReceber = aba(f.PageControl1, "TbS_ItensReceber", QStringLiteral("Itens a Receber"));
    f.TbSOutrasInformacoes = aba(f.PageControl1, "TbSOutrasInformacoes", QStringLiteral("Outras Informações"));
    f.TbSConsistenciaLeitura = aba(f.PageControl1, "TbSConsistenciaLeitura", QStringLiteral("Consistência Leitura"));
    f.TbSRastreabilidade = aba(f.PageControl1, "TbSRastreabilidade", QStringLiteral("Rastreabilidade"));
    f.TbSConsultaFechamento = aba(f.PageControl1, "TbSConsultaFechamento", QStringLiteral("Fechamento"));

    // Itens a Receber.
    auto* itens = new QVBoxLayout(f.TbS_ItensReceber);
    f.pnlAlmoxarifado = new QWidget(f.TbS_ItensReceber);
    f.pnlAlmoxarifado->setObjectName(QStringLiteral("pnlAlmoxarifado"));
    // This field is edited in two places: the return panel has its own control on
    // CODIGO_ALMOXARIFADO of the same order.
    f.DBEdt_AlmoxarifadoPadrao = c.edit(f.pnlAlmoxarifado, "DBEdt_AlmoxarifadoPadrao", "CODIGO_ALMOXARIFADO");
    f.Btn_AlmoxarifadoPadrao = c.pesquisa(f.pnlAlmoxarifado, "Btn_AlmoxarifadoPadrao");
    f.DBEdt_NomeAlmoxarifado = c.leitura(f.pnlAlmoxarifado, "DBEdt_NomeAlmoxarifado", "NOME_ALMOXARIFADO");
    auto* almox = new QHBoxLayout(f.pnlAlmoxarifado);
    almox->setContentsMargins(0, 0, 0, 0);
    almox->addWidget(new QLabel(QStringLiteral("Almoxarifado Padrão"), f.pnlAlmoxarifado));
    almox->addWidget(f.DBEdt_AlmoxarifadoPadrao);
    almox->addWidget(f.Btn_AlmoxarifadoPadrao);
    almox->addWidget(f.DBEdt_NomeAlmoxarifado, 1);
    itens->addWidget(f.pnlAlmoxarifado);

    f.GrpItensProgramados = new QGroupBox(QStringLiteral("Itens Programados"), f.TbS_ItensReceber);
    f.GrpItensProgramados->setObjectName(QStringLiteral("GrpItensProgramados"));
    // The grid is created and given its columns first, then comBotoes moves it into a line with
    // its buttons.
    f.View_ItensProgramados = c.grade(f.GrpItensProgramados, "View_ItensProgramados", &f.DS_RecepcaoItemProgramado);
    colunasItensProgramados(f.View_ItensProgramados);
    const auto programados = c.comBotoes(f.GrpItensProgramados, f.View_ItensProgramados, "ItensProgramados");
    f.Btn_AdicionaItensProgramados = programados.adiciona;
    f.Btn_ModificaItensProgramados = programados.modifica;
    f.Btn_ExcluirItensProgramados = programados.exclui;
    (new QHBoxLayout(f.GrpItensProgramados))->addWidget(programados.painel);
    itens->addWidget(f.GrpItensProgramados, 1);

    f.GrpItensNaoProgramados = new QGroupBox(QStringLiteral("Produtos não Programados"), f.TbS_ItensReceber);
    f.GrpItensNaoProgramados->setObjectName(QStringLiteral("GrpItensNaoProgramados"));
    // Bound to the order, not to the grid below it. The return panel has a second check box on the
    // same field, so both show the same value.
    f.ChkRecepcaoFormaEntrada
        = c.marca(f.GrpItensNaoProgramados, "ChkRecepcaoFormaEntrada",
                  QStringLiteral("Permitir receber produtos não programados"), "UTILIZA_RECEPCAO_FORMA_ENTRADA");
    f.View_ItensNaoProgramados
        = c.grade(f.GrpItensNaoProgramados, "View_ItensNaoProgramados", &f.DS_RecepcaoFormaEntrada);
    colunasItensNaoProgramados(f.View_ItensNaoProgramados);
    // The same build as for the programmed items; the ending "ItensNaoProgramados" gives these
    // buttons object names of their own.
    const auto naoProgramados
        = c.comBotoes(f.GrpItensNaoProgramados, f.View_ItensNaoProgramados, "ItensNaoProgramados");
    f.Btn_AdicionaItensNaoProgramados = naoProgramados.adiciona;
    f.Btn_ModificaItensNaoProgramados = naoProgramados.modifica;
    f.Btn_ExcluirItensNaoProgramados = naoProgramados.exclui;
    // The check box stands above the grid and its buttons, which take the remaining height of the
    // group.
    auto* gradeNaoProgramados = new QVBoxLayout(f.GrpItensNaoProgramados);
    gradeNaoProgramados->addWidget(f.ChkRecepcaoFormaEntrada);
    gradeNaoProgramados->addWidget(naoProgramados.painel, 1);
    itens->addWidget(f.GrpItensNaoProgramados, 1);

    // Captions and codes are paired by position, so Leitor, Balança and Manual must keep the same
    // order in both lists.
    f.rgFormaEntrada = c.opcoes(f.TbS_ItensReceber, "rgFormaEntrada", QStringLiteral("Forma Entrada"), "FORMA_ENTRADA",
                                {QStringLiteral("Leitor"), QStringLiteral("Balança"), QStringLiteral("Manual")},
                                {rec::forma_entrada::Leitor, rec::forma_entrada::Balanca, rec::forma_entrada::Manual});
    f.DBCkBPaletizar = c.marca(f.TbS_ItensReceber, "DBCkBPaletizar", QStringLiteral("Paletizar"), "PALETIZAR");
    // A container for the two pallet boxes, which lets them be laid out as one widget in the line
    // below.
    f.pnlPalletizar = new QWidget(f.TbS_ItensReceber);
    f.pnlPalletizar->setObjectName(QStringLiteral("pnlPalletizar"));
    f.cmbTipoPallet = c.lista(f.pnlPalletizar, "cmbTipoPallet", "TIPO_PALLET", &f.DS_TipoPallet,
                              QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    // Stores the model's id and shows its description, unlike the pallet type beside it, which is
    // stored by its code.
    f.cmbModeloPallet = c.lista(f.pnlPalletizar, "cmbModeloPallet", "ID_MODELO_PALLET", &f.DS_ModeloPallet,
                                QStringLiteral("ID_MODELO_PALLET"), QStringLiteral("DESCRICAO"));
    auto* pallet = new QHBoxLayout(f.pnlPalletizar);
    pallet->setContentsMargins(0, 0, 0, 0);
    pallet->addWidget(f.cmbTipoPallet, 1);
    pallet->addWidget(f.cmbModeloPallet, 1);
    f.btnImportarItens = c.botao(f.TbS_ItensReceber, "btnImportarItens", QStringLiteral("&Importar Itens"));
    f.btnGerarPallets = c.botao(f.TbS_ItensReceber, "btnGerarPallets", QStringLiteral("Ge&rar Pallets"));
    // Position 2, counted from 0, is pnlPalletizar, so the two pallet boxes take the spare width
    // between the options and the buttons.
    itens->addWidget(Construtor::linha(
        f.TbS_ItensReceber,
        {f.rgFormaEntrada, f.DBCkBPaletizar, f.pnlPalletizar, f.btnImportarItens, f.btnGerarPallets}, 2));

    // Outras Informações.
    auto* outras = new QFormLayout(f.TbSOutrasInformacoes);
    outras->addRow(QStringLiteral("Transportadora"),
                   c.codigoENome(f.TbSOutrasInformacoes, f.DBEdt_Transportadora, "DBEdt_Transportadora",
                                 "SEQUENCIAL_TRANSPORTADORA", f.Btn_Transportadora, "Btn_Transportadora",
                                 f.DBEdt_NomeTransportadora, "DBEdt_NomeTransportadora",
                                 "RAZAO_SOCIAL_TRANSPORTADORA"));
    f.DBEdt_PlacaVeiculo = c.edit(f.TbSOutrasInformacoes, "DBEdt_PlacaVeiculo", "PLACA_VEICULO");
    // Letters typed in the plate are turned into capitals, so the same plate is not stored in two
    // spellings.
    f.DBEdt_PlacaVeiculo->setCharCase(ui::DbEdit::CharCase::Upper);
    outras->addRow(QStringLiteral("Placa Veículo"), Construtor::linha(f.TbSOutrasInformacoes, {f.DBEdt_PlacaVeiculo}));
    f.DBMemo_Observacao = new ui::DbMemo(f.TbSOutrasInformacoes);
    f.DBMemo_Observacao->setObjectName(QStringLiteral("DBMemo_Observacao"));
    // Construtor has no method for a memo, so the binding names the order's data source itself. It
    // would not follow a later call of usa.
    f.DBMemo_Observacao->setDataBinding(&f.Lista.DS_MainTable, QStringLiteral("OBSERVACAO"));
    outras->addRow(QStringLiteral("Observações"), f.DBMemo_Observacao);

    // Consistência Leitura.
    auto* consistencia = new QHBoxLayout(f.TbSConsistenciaLeitura);
    // Puts what the labels announce beside what was read: the fields ending in _CONS are under the
    // expected labels and those ending in _REC under the readings, with the same two measures in
    // both, so a difference shows along the row.
    f.View_ConsistenciaLeitura = c.grade(f.TbSConsistenciaLeitura, "View_ConsistenciaLeitura",
                                         &f.DS_ConsistenciaLeitura, ui::DbGrid::Kind::Banded);
    {
        ui::DbGrid* g = f.View_ConsistenciaLeitura;
        const int produto = g->addBand(QString());
        const int esperadas = g->addBand(QStringLiteral("Etiquetas Esperadas"));
        const int leituras = g->addBand(QStringLiteral("Leituras"));
        Construtor::colunas(g, {{"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO_FATURAMENTO", "Descriçao"}}, produto);
        Construtor::colunas(g, {{"PESO_CONS", "Peso"}, {"QUANTIDADE_CONS", "Volumes"}}, esperadas);
        Construtor::colunas(g, {{"PESO_REC", "Peso"}, {"QUANTIDADE_REC", "Volumes"}}, leituras);
        // The totals are found by field name, so a renamed column needs its footer renamed too.
        // All four fields occur once in this grid.
        g->setFooter(QStringLiteral("PESO_CONS"), ui::Summary::Sum, QStringLiteral("###,###,##0.000"));
        g->setFooter(QStringLiteral("QUANTIDADE_CONS"), ui::Summary::Sum, QStringLiteral("###,###,##0"));
        g->setFooter(QStringLiteral("PESO_REC"), ui::Summary::Sum, QStringLiteral("###,###,##0.000"));
        g->setFooter(QStringLiteral("QUANTIDADE_REC"), ui::Summary::Sum, QStringLiteral("###,###,##0"));
        g->applyColumns();
    }
    f.b_modifica = c.botao(f.TbSConsistenciaLeitura, "b_modifica", QStringLiteral("Atualizar"),
                           QStringLiteral("Atualizar Consistência Leitura "));
    f.btnDetalhesConsistenciaLeitura
        = c.botao(f.TbSConsistenciaLeitura, "btnDetalhesConsistenciaLeitura", QStringLiteral("Detalhes"),
                  QStringLiteral("Exibe detalhes da Consistência x Recepção"));
    f.btn_importar = c.botao(f.TbSConsistenciaLeitura, "btn_importar", QStringLiteral("Importar"),
                             QStringLiteral("Importar dados do arquivo"));
    f.btn_layoutExp = c.botao(f.TbSConsistenciaLeitura, "btn_layoutExp", QStringLiteral("Layout"),
                              QStringLiteral("Imprime Modelo Padrão de Layout Arquivo Utilizado no Fornecedor"));
    // The grid takes the spare width and the buttons keep theirs at the right.
    consistencia->addWidget(f.View_ConsistenciaLeitura, 1);
    consistencia->addWidget(Construtor::botoes(
        f.TbSConsistenciaLeitura, {f.b_modifica, f.btnDetalhesConsistenciaLeitura, f.btn_importar, f.btn_layoutExp}));

    // Rastreabilidade.
    auto* rastro = new QVBoxLayout(f.TbSRastreabilidade);
    auto* rastroCampos = new QFormLayout();
    f.DBEdt_OrgaoSanitario = c.edit(f.TbSRastreabilidade, "DBEdt_OrgaoSanitario", "ORGAO_SANITARIO");
    f.DBEdt_SIF = c.edit(f.TbSRastreabilidade, "DBEdt_SIF", "SIF");
    // Both fields start disabled and this function does not enable them.
    f.DBEdt_OrgaoSanitario->setEnabled(false);
    f.DBEdt_SIF->setEnabled(false);
    rastroCampos->addRow(QStringLiteral("Órgão Sanitário"),
                         Construtor::linha(f.TbSRastreabilidade, {f.DBEdt_OrgaoSanitario, f.DBEdt_SIF}));
    f.DBEdt_CertificadoSanitario = c.edit(f.TbSRastreabilidade, "DBEdt_CertificadoSanitario", "CERTIFICADO_SANITARIO");
    f.DBCmb_TipoCertificado = new ui::DbComboBox(f.TbSRastreabilidade);
    f.DBCmb_TipoCertificado->setObjectName(QStringLiteral("DBCmb_TipoCertificado"));
    // The items have no separate codes, unlike those of the radio groups and lookup boxes.
    f.DBCmb_TipoCertificado->setItems(
        {QStringLiteral("NF"), QStringLiteral("CSN"), QStringLiteral("GT"), QStringLiteral("DCPOA")});
    f.DBCmb_TipoCertificado->setDataBinding(&f.Lista.DS_MainTable, QStringLiteral("TIPO_CERTIFICADO"));
    rastroCampos->addRow(
        QStringLiteral("Documento"),
        Construtor::linha(f.TbSRastreabilidade, {f.DBEdt_CertificadoSanitario, f.DBCmb_TipoCertificado}));
    // The box is both the switch and the left part of its form row: addRow below takes it in the
    // place of a caption, with the traceability type at its right.
    f.ChkUtilizaRastreabilidade = c.marca(f.TbSRastreabilidade, "ChkUtilizaRastreabilidade",
                                          QStringLiteral("Utilizar Rastreabilidade"), "UTILIZA_RASTREABILIDADE_ABATE");
    f.cmbTipoRastreabilidade
        = c.lista(f.TbSRastreabilidade, "cmbTipoRastreabilidade", "TIPO_RASTREABILIDADE", &f.DS_TipoRastreabilidade,
                  QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    f.cmbTipoRastreabilidade->setMinimumWidth(160);
    rastroCampos->addRow(
        f.ChkUtilizaRastreabilidade,
        Construtor::linha(f.TbSRastreabilidade,
                          {new QLabel(QStringLiteral("Tipo de Rastreabilidade")), f.cmbTipoRastreabilidade}));
    // Groups the habilitação, the Seq/Banda mark and the refresh button, so they can be shown,
    // hidden or disabled together through one widget.
    f.Pnl_UtilizaRastreabilidade = new QWidget(f.TbSRastreabilidade);
    f.Pnl_UtilizaRastreabilidade->setObjectName(QStringLiteral("Pnl_UtilizaRastreabilidade"));
    f.DBEdt_Habilitacao = c.edit(f.Pnl_UtilizaRastreabilidade, "DBEdt_Habilitacao", "ID_DESTINO_ABATE");
    f.Btn_Habilitacao = c.pesquisa(f.Pnl_UtilizaRastreabilidade, "Btn_Habilitacao");
    f.DBEdt_Procedencia = c.leitura(f.Pnl_UtilizaRastreabilidade, "DBEdt_Procedencia", "PROCEDENCIA");
    f.DBCkBIdentificaSeqBanda
        = c.marca(f.Pnl_UtilizaRastreabilidade, "DBCkBIdentificaSeqBanda",
                  QStringLiteral("Identificar peça por Seq/Banda"), "UTILIZA_SEQUENCIA_PECA_BANDA");
    f.btnRefresh = c.botao(f.Pnl_UtilizaRastreabilidade, "btnRefresh", QStringLiteral("Atualizar"));
    auto* habilitacao = new QHBoxLayout(f.Pnl_UtilizaRastreabilidade);
    habilitacao->setContentsMargins(0, 0, 0, 0);
    habilitacao->addWidget(new QLabel(QStringLiteral("Habilitação"), f.Pnl_UtilizaRastreabilidade));
    habilitacao->addWidget(f.DBEdt_Habilitacao);
    habilitacao->addWidget(f.Btn_Habilitacao);
    // Only the origin's name takes the spare width; the id field and the buttons keep theirs.
    habilitacao->addWidget(f.DBEdt_Procedencia, 1);
    habilitacao->addWidget(f.DBCkBIdentificaSeqBanda);
    habilitacao->addWidget(f.btnRefresh);
    rastro->addLayout(rastroCampos);
    rastro->addWidget(f.Pnl_UtilizaRastreabilidade);

    // Its columns come with the traced pieces (RastreabilidadeRecepcao::prepara).
    f.ViewRastreabilidade = c.grade(f.TbSRastreabilidade, "ViewRastreabilidade", &f.DS_RastreabilidadeAbate);
    // Works on the same data source as ViewRastreabilidade. The two grids are two views of one set
    // of pieces and share its current row, and the type of traceability decides which one is
    // shown.
    f.grdRastreabProdutoAcabado = c.grade(f.TbSRastreabilidade, "grdRastreabProdutoAcabado", &f.DS_RastreabilidadeAbate,
                                          ui::DbGrid::Kind::Banded);
    {
        ui::DbGrid* g = f.grdRastreabProdutoAcabado;
        // Three of the six bands have no caption; they hold columns that need no common title and
        // keep the order from left to right.
        const int peca = g->addBand(QString());
        const int documento = g->addBand(QStringLiteral("Documento"));
        const int datas = g->addBand(QString());
        const int programado = g->addBand(QStringLiteral("Programado"));
        const int recebido = g->addBand(QStringLiteral("Recebido"));
        const int origem = g->addBand(QString());
        Construtor::colunas(g,
                            {{"SELECIONA", ".."},
                             {"CODIGO_PRODUTO", "Produto"},
                             {"DESCRICAO_PRODUTO", "Descrição"},
                             {"ID_RECEPCAO_ITEM_RASTREADO", "ID Rastr."},
                             {"SIF", "SIF"}},
                            peca);
        Construtor::colunas(g, {{"TIPO", "Tipo"}, {"DOCUMENTO", "Número"}}, documento);
        Construtor::colunas(
            g, {{"DATA_PRODUCAO", "Data Produção"}, {"DATA_VALIDADE", "Data Validade"}, {"LOTE", "Lote"}}, datas);
        // In this grid PESO and QUANTIDADE are the programmed amounts and the received ones have
        // names of their own. In the closing grid it is the other way round: there PESO and
        // QUANTIDADE are the received amounts.
        Construtor::colunas(g, {{"PESO", "Quantidade"}, {"UNIDADE", "Und."}, {"QUANTIDADE", "Volumes"}}, programado);
        Construtor::colunas(g, {{"PESO_RECEBIDO", "Quantidade"}, {"UNIDADE", "Und."}, {"VOLUME_RECEBIDO", "Volumes"}},
                            recebido);
        Construtor::colunas(g, {{"ORIGEM", "Origem"}}, origem);
        g->applyColumns();
    }
    // These buttons serve both grids, which is possible because the two share the current piece.
    f.Btn_AdicionaRastreabilidade
        = c.botao(f.TbSRastreabilidade, "Btn_AdicionaRastreabilidade", QStringLiteral("Adicionar"));
    f.Btn_ModificaRasteabilidade
        = c.botao(f.TbSRastreabilidade, "Btn_ModificaRasteabilidade", QStringLiteral("Modificar"));
    f.Btn_ExcluirRastreabilidade
        = c.botao(f.TbSRastreabilidade, "Btn_ExcluirRastreabilidade", QStringLiteral("Excluir"));
    f.Btn_ImportaExcel = c.botao(f.TbSRastreabilidade, "Btn_ImportaExcel", QStringLiteral("Importar Planilha"),
                                 QStringLiteral("Importação dos Itens Rastreados"));
    f.Btn_Layout = c.botao(f.TbSRastreabilidade, "Btn_Layout", QStringLiteral("Layout"),
                           QStringLiteral("Visualizar Layout de Importação dos Itens Rastreados"));
    f.btnSelecionarTodos = c.botao(f.TbSRastreabilidade, "btnSelecionarTodos", QStringLiteral("Selecionar Todos"));
    f.btnDesmarcarTodos = c.botao(f.TbSRastreabilidade, "btnDesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    f.btnInverterSelecao = c.botao(f.TbSRastreabilidade, "btnInverterSelecao", QStringLiteral("Inverter Seleção"));
    // Row 0 has the slaughter grid, row 1 the finished-product grid and row 2 the marking buttons.
    // When one of the grids is hidden its row closes up, and the other takes the height.
    auto* pecas = new QGridLayout();
    pecas->addWidget(f.ViewRastreabilidade, 0, 0);
    pecas->addWidget(f.grdRastreabProdutoAcabado, 1, 0);
    // Starts at row 0, column 1, and spans two rows and one column, so the buttons stand beside
    // whichever grid is shown.
    pecas->addWidget(Construtor::botoes(f.TbSRastreabilidade,
                                        {f.Btn_AdicionaRastreabilidade, f.Btn_ModificaRasteabilidade,
                                         f.Btn_ExcluirRastreabilidade, f.Btn_ImportaExcel, f.Btn_Layout}),
                     0, 1, 2, 1);
    pecas->addWidget(
        Construtor::linha(f.TbSRastreabilidade, {f.btnSelecionarTodos, f.btnDesmarcarTodos, f.btnInverterSelecao}), 2,
        0);
    rastro->addLayout(pecas, 1);

    // Fechamento.
    abaFechamento(c, f.TbSConsultaFechamento, "ViewFechamento", "Btn_DetalheRecepcao", &f.DS_ConferenciaFechamento,
                  f.ViewFechamento, f.Btn_DetalheRecepcao);

    // The tabs take all the height left under the header fields.
    recepcao->addWidget(f.PageControl1, 1);
    corpo->addWidget(f.pnlRecepcao, 1);

    // ---- The return panel: the list's return batch, and the order's own warehouse, items and entry mode ----
    f.pnlDevolucao = new QWidget(f.clientArea());
    f.pnlDevolucao->setObjectName(QStringLiteral("pnlDevolucao"));
    // From here the controls are bound to the return batch. The panel also contains a tab about
    // the order itself, for which the source is changed back below.
    c.usa(&f.Lista.DS_DevolucaoFisica);
    auto* devolucao = new QVBoxLayout(f.pnlDevolucao);
    devolucao->setContentsMargins(0, 0, 0, 0);
    auto* devCabecalho = new QFormLayout();
    f.edtDevolucaoData = c.data(f.pnlDevolucao, "edtDevolucaoData", "DATA");
    devCabecalho->addRow(QStringLiteral("Data"), Construtor::linha(f.pnlDevolucao, {f.edtDevolucaoData}));
    devCabecalho->addRow(QStringLiteral("Boletim de Ocorrência"),
                         c.codigoENome(f.pnlDevolucao, f.edtDevolucaoBO, "edtDevolucaoBO", "ID_BOLETIM_OCORRENCIA_DEV",
                                       f.btnDevolucaoBO, "btnDevolucaoBO", f.edtDevolucaoDescBO, "edtDevolucaoDescBO",
                                       "DESC_BOLETIM_OCORRENCIA"));
    // Built before its row is added, because the members for code and button are only filled by
    // this call and are disabled right after it.
    QWidget* cliente = c.codigoENome(f.pnlDevolucao, f.edtDevolucaoCliente, "edtDevolucaoCliente", "CODIGO_CLIENTE",
                                     f.btnDevolucaoCliente, "btnDevolucaoCliente", f.edtDevolucaoNomeCliente,
                                     "edtDevolucaoNomeCliente", "NOME_FANTASIA_CLIENTE");
    // The client comes from the bulletin.
    f.edtDevolucaoCliente->setEnabled(false);
    f.btnDevolucaoCliente->setEnabled(false);
    devCabecalho->addRow(QStringLiteral("Cliente"), cliente);
    // Number, kind and series of the return note are for reading only and leave the Tab order,
    // while the receipt's document fields are ordinary ones that start disabled.
    f.edtDevolucaoNota = c.leitura(f.pnlDevolucao, "edtDevolucaoNota", "NOTA_ENTRADA");
    f.edtDevolucaoEspecie = c.leitura(f.pnlDevolucao, "edtDevolucaoEspecie", "ESPECIE");
    f.edtDevolucaoSerie = c.leitura(f.pnlDevolucao, "edtDevolucaoSerie", "SERIE");
    devCabecalho->addRow(
        QStringLiteral("Nota Devolução"),
        Construtor::linha(f.pnlDevolucao,
                          {f.edtDevolucaoNota, new QLabel(QStringLiteral("Espécie")), f.edtDevolucaoEspecie,
                           new QLabel(QStringLiteral("Série")), f.edtDevolucaoSerie}));
    devolucao->addLayout(devCabecalho);

    f.pgDevolucao = new QTabWidget(f.pnlDevolucao);
    f.pgDevolucao->setObjectName(QStringLiteral("pgDevolucao"));
    f.TbSItensDevolucao = aba(f.pgDevolucao, "TbSItensDevolucao", QStringLiteral("Itens Devolução"));
    f.TbSOutrasInformacoesDev = aba(f.pgDevolucao, "TbSOutrasInformacoesDev", QStringLiteral("Outras Informações"));
    f.TbSFechamentoDev = aba(f.pgDevolucao, "TbSFechamentoDev", QStringLiteral("Fechamento"));

    // The items tab works on the order again. Without this change the warehouse, the check box and
    // the entry mode would be bound to the return batch.
    c.usa(&f.Lista.DS_MainTable);
    auto* itensDev = new QVBoxLayout(f.TbSItensDevolucao);
    f.DBEdt_AlmoxarifadoPadraoDev = c.edit(f.TbSItensDevolucao, "DBEdt_AlmoxarifadoPadraoDev", "CODIGO_ALMOXARIFADO");
    f.Btn_AlmoxarifadoPadraoDev = c.pesquisa(f.TbSItensDevolucao, "Btn_AlmoxarifadoPadraoDev");
    f.DBEdt_NomeAlmoxarifadoDev = c.leitura(f.TbSItensDevolucao, "DBEdt_NomeAlmoxarifadoDev", "NOME_ALMOXARIFADO");
    // Here the caption is part of the line, so the name is at position 3 and not at 2 as in
    // codigoENome.
    itensDev->addWidget(
        Construtor::linha(f.TbSItensDevolucao,
                          {new QLabel(QStringLiteral("Almoxarifado Padrão")), f.DBEdt_AlmoxarifadoPadraoDev,
                           f.Btn_AlmoxarifadoPadraoDev, f.DBEdt_NomeAlmoxarifadoDev},
                          3));
    // Shares its dataset with View_ItensProgramados, so both grids always list the same items and
    // stand on the same row.
    f.View_ItensProgramadosDev = c.grade(f.TbSItensDevolucao, "View_ItensProgramadosDev", &f.DS_RecepcaoItemProgramado);
    colunasItensProgramados(f.View_ItensProgramadosDev);
    // The ending "Dev" keeps the object names apart from those of the receipt: this gives
    // "Btn_AdicionaItensProgramadosDev".
    const auto programadosDev = c.comBotoes(f.TbSItensDevolucao, f.View_ItensProgramadosDev, "ItensProgramadosDev");
    f.Btn_AdicionaItensProgramadosDev = programadosDev.adiciona;
    f.Btn_ModificaItensProgramadosDev = programadosDev.modifica;
    f.Btn_ExcluirItensProgramadosDev = programadosDev.exclui;
    itensDev->addWidget(programadosDev.painel, 1);
    f.ChkRecepcaoFormaEntradaDev
        = c.marca(f.TbSItensDevolucao, "ChkRecepcaoFormaEntradaDev",
                  QStringLiteral("Permitir receber produtos não programados"), "UTILIZA_RECEPCAO_FORMA_ENTRADA");
    itensDev->addWidget(f.ChkRecepcaoFormaEntradaDev);
    // Again a second view of a dataset the receipt panel already shows, this time that of the
    // products not programmed.
    f.View_ItensNaoProgramadosDev
        = c.grade(f.TbSItensDevolucao, "View_ItensNaoProgramadosDev", &f.DS_RecepcaoFormaEntrada);
    colunasItensNaoProgramados(f.View_ItensNaoProgramadosDev);
    const auto naoProgramadosDev
        = c.comBotoes(f.TbSItensDevolucao, f.View_ItensNaoProgramadosDev, "ItensNaoProgramadosDev");
    f.Btn_AdicionaItensNaoProgramadosDev = naoProgramadosDev.adiciona;
    f.Btn_ModificaItensNaoProgramadosDev = naoProgramadosDev.modifica;
    f.Btn_ExcluirItensNaoProgramadosDev = naoProgramadosDev.exclui;
    itensDev->addWidget(naoProgramadosDev.painel, 1);
    // A return offers two entry modes. Manual is not among them, though the field is the same
    // FORMA_ENTRADA that takes three values in the receipt.
    f.rgFormaEntradaDev = c.opcoes(f.TbSItensDevolucao, "rgFormaEntradaDev", QStringLiteral("Forma Entrada"),
                                   "FORMA_ENTRADA", {QStringLiteral("Leitor"), QStringLiteral("Balança")},
                                   {rec::forma_entrada::Leitor, rec::forma_entrada::Balanca});
    // Has the same shortcut letter as the receipt's button. A hidden button does not answer its
    // shortcut, so the two do not collide while only one panel is shown.
    f.btnImportarItensDev = c.botao(f.TbSItensDevolucao, "btnImportarItensDev", QStringLiteral("&Importar Itens"));
    itensDev->addWidget(Construtor::linha(f.TbSItensDevolucao, {f.rgFormaEntradaDev, f.btnImportarItensDev}));

    // Back to the return batch for driver, carrier, vehicle and plate. These are the batch's own
    // values, separate from the carrier and plate kept in the order.
    c.usa(&f.Lista.DS_DevolucaoFisica);
    auto* outrasDev = new QFormLayout(f.TbSOutrasInformacoesDev);
    outrasDev->addRow(QStringLiteral("Motorista/Entregador"),
                      c.codigoENome(f.TbSOutrasInformacoesDev, f.edtDevolucaoMotorista, "edtDevolucaoMotorista",
                                    "CODIGO_MOTORISTA", f.btnDevolucaoMotorista, "btnDevolucaoMotorista",
                                    f.edtDevolucaoNomeMotorista, "edtDevolucaoNomeMotorista", "NOME_MOTORISTA"));
    // The carrier's code has the same field name as in the order, but its name comes from
    // RAZAO_TRANSPORTADORA, where the order has RAZAO_SOCIAL_TRANSPORTADORA. The lines of the two
    // panels cannot simply be exchanged.
    outrasDev->addRow(
        QStringLiteral("Transportadora"),
        c.codigoENome(f.TbSOutrasInformacoesDev, f.edtDevolucaoTranspontadora, "edtDevolucaoTranspontadora",
                      "SEQUENCIAL_TRANSPORTADORA", f.btnDevolucaoTransportadora, "btnDevolucaoTransportadora",
                      f.edtDevolucaoNomeTransportadora, "edtDevolucaoNomeTransportadora", "RAZAO_TRANSPORTADORA"));
    outrasDev->addRow(QStringLiteral("Veículo"),
                      c.codigoENome(f.TbSOutrasInformacoesDev, f.edtDevolucaoVeiculo, "edtDevolucaoVeiculo",
                                    "CODIGO_VEICULO", f.btnDevolucaoVeiculo, "btnDevolucaoVeiculo",
                                    f.edtDevolucaoDescVeiculo, "edtDevolucaoDescVeiculo", "DESCRICAO_EQUIPAMENTO"));
    f.edtDevolucaoPlaca = c.edit(f.TbSOutrasInformacoesDev, "edtDevolucaoPlaca", "PLACA_VEICULO");
    // Capitals as for the plate of the receipt, since this is a separate control on another
    // dataset.
    f.edtDevolucaoPlaca->setCharCase(ui::DbEdit::CharCase::Upper);
    outrasDev->addRow(QStringLiteral("Placa"), Construtor::linha(f.TbSOutrasInformacoesDev, {f.edtDevolucaoPlaca}));

    // Shows the same closing data as the receipt's tab, through a grid and a button of its own.
    abaFechamento(c, f.TbSFechamentoDev, "ViewFechamentoDev", "Btn_DetalheRecepcaoDev", &f.DS_ConferenciaFechamento,
                  f.ViewFechamentoDev, f.Btn_DetalheRecepcaoDev);

    devolucao->addWidget(f.pgDevolucao, 1);
    corpo->addWidget(f.pnlDevolucao, 1);
    // Both panels would otherwise share the height of the form. After the build the receipt panel
    // is the one on view, and a return needs the two switched.
    f.pnlDevolucao->setVisible(false);
}

}  // namespace zorla
