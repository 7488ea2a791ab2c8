// Pallets of a receipt order: the "Paletizar" panel of the detail, and the pallet window with its volumes,
// marks, generated pallets and ZPL labels, printed for real through the test print server (tools/printserver:
// ZEBRA_DOCA the default, Etiquetas_Doca2, Fora_De_Uso refusing jobs).
#include "ReceiptFixture.h"

#include "framework/U_Erro.h"
#include "platform/PlatformText.h"
#include "platform/db/DatasetModel.h"
#include "platform/ui/DbGrid.h"
#include "receipt/U_OrdemRecebimentoDetalhePallet.h"
#include "support/CorteNaEspera.h"
#include "support/LabelCapture.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include <cups/cups.h>

using namespace zorla;
using zorla::test::LabelCapture;

namespace {

using Janela = TF_OrdemRecebimentoDetalhePallet;

// Must stay equal to the key of entry note 1 in SetUpTestSuite: the orders made by pedido carry
// it, and through it the window finds the invoiced quantities.
const char* const kChave = "51261212345678000195550010000045121100045122";

// Products, notes, models and layouts are inserted once for the suite and shared by its tests;
// orders, programmed items and pallets belong to one test. A test that changed the shared rows
// would change the numbers the others expect.
class PalletTest : public ReceiptTest {
protected:
    static void SetUpTestSuite()
    {
        // The base class goes first because the inserts below already use testDb.
        ReceiptTest::SetUpTestSuite();
        // The rows are chosen for their arithmetic. Item 1 is 1000 KG at 24 per volume, item 3 is
        // 102 KG at 10, item 4 just passes a whole number with 100.005 KG at 10, and item 5 is in
        // KG with a net weight of 0. Product 15 appears on note 2 alone, so the key above finds
        // nothing for it.
        testDb->exec(R"SQL(
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido, codigo_material,
  paletizacao_obrigatoria) values
  (11, 3001, 'PICANHA', 24, 701, 0), (12, 3002, 'CORAÇÃO BOVINO', 1, 702, 0), (13, 3003, 'COSTELA', 10, 703, 0),
  (14, 3004, 'FRALDINHA', 10, 704, 0), (15, 3005, 'SEM NOTA', 5, 705, 0), (16, 3006, 'PESO ZERO', 0, 706, 0);
insert into zorla_mat.nota_entrada (sequencial_nota_entrada, chave_acesso_nfe) values
  (1, '51261212345678000195550010000045121100045122'), (2, '99999999999999999999999999999999999999999999');
insert into zorla_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade,
  codigo_unidade_medida) values
  (1, 1, 701, 1000, 'KG'), (2, 1, 702, 480, 'UN'), (3, 1, 703, 102, 'KG'), (4, 1, 704, 100.005, 'KG'),
  (5, 1, 706, 50, 'KG'), (6, 2, 705, 77, 'UN');
insert into zorla_pcp.modelo_pallet (id_modelo_pallet, descricao, tipo, quantidade_padrao, quantidade_minima,
  quantidade_maxima, id_layout_pallet, id_layout_caixa, codigo_cliente, desmontar_pallet, tara_pallet, tara_rack,
  tara_stretch, tara_cantoneira) values
  (1, 'PALLET 40', 'P', 40, 30, 45, 10, 0, 0, 1, 12.5, 1, 0.3, 0.2),
  (2, 'SEM LAYOUT', 'P', 40, 30, 45, 0, 0, 0, 0, 0, 0, 0, 0),
  (3, 'PADRAO ZERO', 'P', 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0),
  (4, 'LAYOUT ANTIGO', 'P', 40, 30, 45, 11, 0, 0, 0, 0, 0, 0, 0),
  (5, 'DUAS ETIQUETAS', 'P', 40, 30, 45, 12, 20, 77, 0, 0, 0, 0, 0),
  (6, 'CONSULTA COM ERRO', 'P', 40, 30, 45, 13, 0, 0, 0, 0, 0, 0, 0),
  (7, 'CAIXA', 'C', 10, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0);
insert into zorla_ven.layout_exp (id_layout_exp, sql, layout_etiqueta, layout_etiqueta_300dpi, novo_layout) values
  (10, 'select p.id_pallet, (select count(*) from zorla_pcp.pallet) total, pr.descricao, p.tara_pallet
          from zorla_pcp.pallet p join zorla_ven.produto pr on pr.sequencial_produto = p.sequencial_produto
         where p.id_pallet = :id_pallet',
       '^XA^FD<<ID_PALLET>>|<<id_pallet>>|<<Total>>|<<DESCRICAO>>|<<NAO_EXISTE>>|<<TARA_PALLET>>^FS^XZ', null, 1),
  (11, 'select :1 id_pallet from dual', '^XA<<ID_PALLET>>^XZ', null, 0),
  (12, 'select p.id_pallet, n.n from zorla_pcp.pallet p cross join generate_series(1, 2) n(n)
         where p.id_pallet = :1 order by n.n', null, '^XA<<ID_PALLET>>-<<N>>^XZ', 1),
  (13, 'select * from zorla_pcp.tabela_que_nao_existe where id = :id', '^XA^XZ', null, 1);
)SQL");
    }

    void SetUp() override
    {
        ReceiptTest::SetUp();
        // Tests count the whole pallet table, so it has to start empty.
        exec("delete from zorla_pcp.pallet");
        // An empty folder means the test print server is not running; then there are no captured
        // labels to clear, and the tests that need no printer still run.
        if (!LabelCapture::folder().isEmpty())
            LabelCapture::clear();
    }

    void TearDown() override
    {
        // The programmed items point at orders, so they are removed before the base class's
        // TearDown runs.
        exec("delete from zorla_ven.recepcao_item_programado");
        ReceiptTest::TearDown();
    }

    // An order of company 1 with the NF-e key, palletized on model 1, and programmed items of these products.
    void pedido(int id, std::initializer_list<int> produtos, const std::string& extra = {})
    {
        // The order's columns are passed as SQL assignments, so extra has to be written the same
        // way, without a leading comma.
        ordem(id, 1, std::string("codigo_almoxarifado = 1, chave_acesso_nfe = '") + kChave
                         + "', paletizar = 1, tipo_pallet = 'M', id_modelo_pallet = 1" + (extra.empty() ? "" : ", " + extra));
        // Item ids are the order id times 100 plus a counter, 7001 and 7002 for order 70, so
        // orders do not collide below 100 items. A product given twice gets two items, which one
        // test relies on.
        int n = 0;
        for (int seq : produtos)
            exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
                 "sequencial_produto, codigo_almoxarifado, forma_entrada) values ("
                 + std::to_string(id * 100 + ++n) + ", " + std::to_string(id) + ", " + std::to_string(seq) + ", 1, 'L')");
    }

    // Opens order id's detail, then the pallet window through "Gerar Pallets", and runs step there.
    void naJanela(TF_OrdemRecebimento& f, int id, std::function<void(Janela&)> step)
    {
        // A failed ASSERT returns from this helper but not from the calling test, so step may not
        // have run when the caller goes on.
        ASSERT_TRUE(f.MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) << "order " << id << " is listed";
        // Both handlers are queued before the click that opens their dialog, because a modal
        // dialog holds the click until it closes. The inner one waits for the pallet window; its
        // cast to a reference throws if another dialog turns up instead. The step is moved along,
        // so it can run once.
        noDetalhe([this, step = std::move(step)](TF_OrdemRecebimentoDetalhe& d) mutable {
            modal.enqueue([step = std::move(step)](QDialog& w) { step(dynamic_cast<Janela&>(w)); });
            d.btnGerarPallets->click();
        });
        f.B_Altera->click();
    }

    // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // emitted by hand to make the window react as it would to the user.
    static void escolheModelo(Janela& w, const QString& descricao)
    {
        const int i = w.cmbModeloPallet->findText(descricao);
        ASSERT_GE(i, 0) << descricao.toStdString();
        w.cmbModeloPallet->setCurrentIndex(i);
        emit w.cmbModeloPallet->activated(i);
    }
    static void escolheImpressora(Janela& w, const QString& nome)
    {
        w.cmbImpressora->setCurrentIndex(w.cmbImpressora->findText(nome));
    }
    // Marks the row of the product (by code) in the grid as the user does, with that many pallets.
    static void marca(Janela& w, int codigo, int pallets)
    {
        // Both the check mark and the quantity go to the dataset's current row, so the product is
        // located first. If two rows hold the same product, the first match is the one marked.
        db::Query& q = w.Q_ProdutosPallet;
        ASSERT_TRUE(q.locate(QStringLiteral("CODIGO_PRODUTO"), codigo)) << codigo;
        // recNo counts from 1 and the grid's rows from 0. The call toggles, so marking a row that
        // is already marked would clear it.
        w.grdProdutosPallet->toggleCheck(q.recNo() - 1, w.grdProdutosPallet->columnOfField(QStringLiteral("GERAR")));
        q.edit();
        q.field(u"QUANTIDADE_IMPRESSAO").setAsInteger(pallets);
        q.post();
    }
    void gera(Janela& w)
    {
        // The answer is registered before the click, since the question comes up while the click
        // is still being handled.
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja gerar os pallets para os produtos selecionados?"));
        w.btnGerar->click();
    }

    // Gives the text as the grid displays it, with the field's format: a quantity of 1000 reads
    // 1.000,000 here, while asString gives 1000.
    static QString shown(db::DataSet& q, const char* campo)
    {
        const db::Field& f = q.field(QString::fromLatin1(campo));
        return db::fieldDisplayText(f, f.value());
    }
    int pallets() { return std::stoi(scalar("select count(*) from zorla_pcp.pallet")); }
    QStringList idsPallets()
    {
        // string_agg returns null over no rows, hence the coalesce, and SkipEmptyParts turns the
        // empty text into an empty list instead of a list with one empty id.
        return QString::fromStdString(scalar("select coalesce(string_agg(id_pallet::text, ',' order by id_pallet), '') "
                                             "from zorla_pcp.pallet"))
            .split(u',', Qt::SkipEmptyParts);
    }
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in the body of a
// test, before anything is set up; in a helper it would not stop the test.
#define PRECISA_IMPRESSORAS()                                                                       \
    if (LabelCapture::folder().isEmpty())                                                           \
    GTEST_SKIP() << "the test print server is not running (tools/test starts it)"

// Order 50 starts unpalletized and is switched on by hand; order 51 already has type E, to show
// that opening an order does not overwrite its type with the list's first one.
TEST_F(PalletTest, ThePanelFollowsPaletizarAndTheTypeShowsTheModelOnlyForModelPallets)
{
    ordem(50, 1, "codigo_almoxarifado = 1, paletizar = 0");
    ordem(51, 2, "codigo_almoxarifado = 1, paletizar = 1, tipo_pallet = 'E'");
    auto f = lista();
    struct Visto {
        bool painel = false, modelo = false;
        QString tipo, combo;
    };
    Visto antes, marcado, exigir, outra;
    QStringList tipos, modelos;
    ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 50));
    // isHidden tells whether the widget itself was hidden. isVisible would also depend on its
    // parents, so a hidden panel would make the model combo look hidden too.
    auto visto = [](TF_OrdemRecebimentoDetalhe& d) {
        return Visto{!d.pnlPalletizar->isHidden(), !d.cmbModeloPallet->isHidden(),
                     d.Lista.MainTable.field(u"TIPO_PALLET").asString(), d.cmbTipoPallet->currentText()};
    };
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        antes = visto(d);
        // The lists' rows, read without moving them.
        for (db::DataSet* q : {static_cast<db::DataSet*>(&d.Q_TipoPallet), static_cast<db::DataSet*>(&d.Q_ModeloPallet)})
            for (int i = 0; i < q->recordCount(); ++i)
                (q == &d.Q_TipoPallet ? tipos : modelos)
                    << db::variantToText(q->valueAt(i, 0)) + u' ' + db::variantToText(q->valueAt(i, 1));
        // The click alone has to show the panel and write type M; nothing is chosen in the combo
        // until the next step.
        d.DBCkBPaletizar->click();
        marcado = visto(d);
        const int e = d.cmbTipoPallet->findText(QStringLiteral("Exigir Leitura de Etiqueta Pallet"));
        d.cmbTipoPallet->setCurrentIndex(e);
        emit d.cmbTipoPallet->activated(e);
        exigir = visto(d);
        // The edit is dropped, so order 50 keeps its stored values and the detail has nothing
        // pending.
        d.Lista.MainTable.cancel();
    });
    f->B_Altera->click();
    ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 51));
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        outra = visto(d);
        d.Lista.MainTable.cancel();
    });
    f->B_Altera->click();
    EXPECT_EQ(tipos, QStringList({"M Gerar Pallet conforme Modelo", "E Exigir Leitura de Etiqueta Pallet"}));
    // The seven include model 7, the one of type C.
    EXPECT_EQ(modelos.size(), 7) << "every model";
    EXPECT_FALSE(antes.painel);
    EXPECT_TRUE(marcado.painel && marcado.modelo);
    EXPECT_EQ(marcado.tipo, "M") << "the list's first type goes into the order being edited";
    EXPECT_EQ(marcado.combo, "Gerar Pallet conforme Modelo");
    EXPECT_TRUE(exigir.painel && !exigir.modelo);
    EXPECT_EQ(exigir.tipo, "E");
    EXPECT_TRUE(outra.painel && !outra.modelo);
    EXPECT_EQ(outra.tipo, "E") << "showing an order keeps its own type";
    EXPECT_EQ(outra.combo, "Exigir Leitura de Etiqueta Pallet");
}

// The window's own SQL is run here without the window. For goods in KG the volumes are quantity
// divided by net weight, and the pallets are volumes divided by the model's standard quantity,
// both rounded up: 102 / 10 = 10.2 gives 11 volumes, and 11 / 40 = 0.275 gives 1 pallet. A
// fraction under 0.001 is dropped, so 10.0005 stays 10.
TEST_F(PalletTest, VolumesAndPalletsRoundUpUnlessTheFractionIsBelowAThousandth)
{
    pedido(60, {11, 12, 13, 14, 15});
    db::Query q;
    q.setSql(Janela::SqlProdutosPallet());
    q.paramByName(u"ID_MODELO_PALLET").setAsFloat(1);
    q.paramByName(u"CHAVE_ACESSO_NFE").setAsString(QString::fromLatin1(kChave));
    q.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(60);
    q.open();
    QStringList linhas;
    for (q.first(); !q.eof(); q.next()) {
        QStringList l;
        for (const char* c : {"GERAR", "CODIGO_PRODUTO", "QUANTIDADE", "CODIGO_UNIDADE_MEDIDA", "VOLUMES_CALCULADOS",
                              "PALLETS_SUGERIDOS", "QUANTIDADE_IMPRESSAO", "CODIGO_ALMOXARIFADO", "QUANTIDADE_PADRAO"})
            l << q.field(QString::fromLatin1(c)).asString();
        // Null fields become empty texts but keep their separators: product 3005 has five in a
        // row, which leaves six spaces between its code and the warehouse.
        linhas << l.join(u' ');
    }
    EXPECT_EQ(linhas, QStringList({
                          "0 3001 1000 KG 42 2 2 1 40",        // 41.67 volumes, 1.05 pallets
                          "0 3002 480 UN 480 12 12 1 40",      // units are volumes as they are
                          "0 3003 102 KG 11 1 1 1 40",         // 10.2 volumes
                          "0 3004 100,005 KG 10 1 1 1 40",     // 10.0005 volumes
                          "0 3005      1 40",                  // no item on this NF-e
                      }));
    // A standard quantity 0, or a product in kilograms of net weight 0, is refused by the database.
    for (const auto& [modelo, produto] : {std::pair{3.0, 11}, std::pair{1.0, 16}}) {
        // The failing product has to be the one programmed item, so that the error can come from
        // nothing else.
        exec("delete from zorla_ven.recepcao_item_programado");
        // The orders are 72 and 77. The first pairs a sound product with a standard quantity of 0,
        // the second a sound model with a net weight of 0.
        pedido(61 + produto, {produto});
        q.close();
        q.paramByName(u"ID_MODELO_PALLET").setAsFloat(modelo);
        q.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(61 + produto);
        EXPECT_THROW(q.open(), db::DbError) << produto;
    }
}

// The proof of the order of work is in the label itself: its query counts the pallets in the
// table, so label 1 must say 1, label 2 must say 2 and label 3 must say 3.
TEST_F(PalletTest, EachPalletIsInsertedAndItsLabelPrintedBeforeTheNext)
{
    PRECISA_IMPRESSORAS();
    pedido(70, {11, 12});
    auto f = lista();
    QStringList impressoras, produtos;
    QString impressoraAtual, modelo;
    naJanela(*f, 70, [&](Janela& w) {
        for (int i = 0; i < w.cmbImpressora->count(); ++i)
            impressoras << w.cmbImpressora->itemText(i);
        impressoraAtual = w.cmbImpressora->currentText();
        modelo = w.cmbModeloPallet->currentText();
        db::Query& q = w.Q_ProdutosPallet;
        for (q.first(); !q.eof(); q.next())
            produtos << q.field(u"DESCRICAO_PRODUTO").asString() + u' ' + shown(q, "QUANTIDADE") + u' '
                            + shown(q, "VOLUMES_CALCULADOS") + u' ' + shown(q, "QUANTIDADE_IMPRESSAO");
        // A queue other than the default is chosen, so the jobs show that the combo's choice is
        // followed.
        escolheImpressora(w, QStringLiteral("Etiquetas_Doca2"));
        // Three pallets replace the twelve suggested, and 3001 stays unmarked although it has a
        // suggestion of its own, so three is the full count expected.
        marca(w, 3002, 3);
        gera(w);
        w.close();
    });
    // The queue that refuses jobs is offered like the others; the refusal shows when something is
    // printed.
    EXPECT_EQ(impressoras, QStringList({"Etiquetas_Doca2", "Fora_De_Uso", "ZEBRA_DOCA"}));
    EXPECT_EQ(impressoraAtual, "ZEBRA_DOCA");
    EXPECT_EQ(modelo, "PALLET 40") << "the order's model";
    EXPECT_EQ(produtos, QStringList({"PICANHA 1.000,000 42 2", "CORAÇÃO BOVINO 480,000 480 12"}));
    EXPECT_EQ(messages.messages(), QStringList{"Pallets gerado com Sucesso!"});
    // The ids come from the database, so they are read back and built into the expected labels
    // instead of being fixed here.
    const QStringList ids = idsPallets();
    ASSERT_EQ(ids.size(), 3);
    const QStringList jobs = LabelCapture::jobs(3);
    ASSERT_EQ(jobs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LabelCapture::queueOf(jobs[i]), "Etiquetas_Doca2");
        // The table held i + 1 pallets when the label was filled: each label before the next pallet.
        const QByteArray esperado = "^XA^FD" + ids[i].toLatin1() + "|" + ids[i].toLatin1() + "|" + QByteArray::number(i + 1)
                                    + "|CORA\xC7\xC3O BOVINO|<<NAO_EXISTE>>|12,5^FS^XZ\r\n";
        EXPECT_EQ(LabelCapture::read(jobs[i]), esperado) << i;
    }
    // concat_ws leaves out nulls, so a column that is missing from the expected text is null in
    // the table. The model's client 0 and box layout 0 are stored that way; a stored 0 would show
    // up as 0.
    EXPECT_EQ(scalar("select string_agg(concat_ws(' ', sequencial_produto, situacao, origem, tipo, codigo_cliente, id_camara, "
                     "desmontar_automatico, id_destino_abate, tara_pallet, tara_rack, tara_strech, tara_cantoneira, "
                     "quantidade_minima, quantidade_maxima, quantidade_padrao, id_layout_exp_pallet, id_layout_exp_caixa, "
                     "codigo_almoxarifado, usuario_abertura = current_user, nome_terminal <> '', "
                     "data_abertura >= localtimestamp - interval '1 hour'), '; ' order by id_pallet) from zorla_pcp.pallet"),
              "12 I E N 1 12.5 1 0.3 0.2 30 45 40 10 1 t t t; 12 I E N 1 12.5 1 0.3 0.2 30 45 40 10 1 t t t; "
              "12 I E N 1 12.5 1 0.3 0.2 30 45 40 10 1 t t t");
    EXPECT_EQ(scalar("select paletizar || tipo_pallet || id_modelo_pallet from zorla_ven.recepcao_produto "
                     "where id_recepcao_produto = 70"),
              "1M1") << "the order was saved before the window opened";
}

// Both rows hold product 11, so clearing marks by product would not be enough to tell them apart.
TEST_F(PalletTest, DeselectingClearsEveryRowEvenOfTheSameProduct)
{
    pedido(80, {11, 11});
    auto f = lista();
    QString marcados;
    naJanela(*f, 80, [&](Janela& w) {
        w.btnSelecionarTodos->click();
        db::Query& q = w.Q_ProdutosPallet;
        for (q.first(); !q.eof(); q.next())
            marcados += q.field(u"GERAR").asString();
        w.btnDesmarcarTodos->click();
        gera(w);
        w.close();
    });
    // Two rows with GERAR at 1, not the product number 11.
    EXPECT_EQ(marcados, "11");
    EXPECT_EQ(messages.messages(),
              QStringList{"Atenção! Selecione um produto e informe a quantidade de Pallet para impressão!"});
    EXPECT_EQ(pallets(), 0);
}

// The cases separate four outcomes: refused before a pallet exists, pallets without labels, one
// label per row of the layout's query, and a printer failure that ends the run after the first
// pallet.
TEST_F(PalletTest, TemplatesDecideWhatPrintsAndAFailedLabelKeepsItsPallet)
{
    PRECISA_IMPRESSORAS();
    pedido(90, {11});
    auto f = lista();
    // pedidos is the number of pallets asked for in the grid, and pallets the number found in the
    // table afterwards; they differ when a run is refused or cut short.
    struct Caso {
        const char* modelo;
        const char* impressora;
        int pedidos;
        QStringList mensagens;
        int pallets;
        QStringList rotulos;  // "queue: text" of each job
        QString modeloGravado;  // client and layouts of the pallets
    };
    const QString id1 = QStringLiteral("<id>");
    // Layout 11 has novo_layout 0: its pallets are made and reported as a success, but no job
    // arrives. Layout 12 has just the 300 dpi template, which is then the one printed, and its
    // query returns two rows for the pallet, hence two jobs. On Fora_De_Uso the second pallet is
    // not attempted.
    std::vector<Caso> casos = {
        {"SEM LAYOUT", "ZEBRA_DOCA", 2,
         {"Atenção! Layout Etiqueta não informado para o Modelo de Pallet selecionado, verifique o cadastro!"}, 0, {}, ""},
        {"LAYOUT ANTIGO", "ZEBRA_DOCA", 2, {"Pallets gerado com Sucesso!"}, 2, {}, "11"},
        {"DUAS ETIQUETAS", "Etiquetas_Doca2", 1, {"Pallets gerado com Sucesso!"}, 1,
         {"Etiquetas_Doca2: ^XA<id>-1^XZ\r\n", "Etiquetas_Doca2: ^XA<id>-2^XZ\r\n"}, "77 12 20"},
        {"PALLET 40", "Fora_De_Uso", 2, {"Erro Problemas ao abrir a porta da impressora !"}, 1, {}, "10"},
    };
    for (const Caso& c : casos) {
        // The cases share order 90, so pallets, labels and messages are cleared before each one to
        // keep the counts its own.
        exec("delete from zorla_pcp.pallet");
        LabelCapture::clear();
        messages.clear();
        naJanela(*f, 90, [&](Janela& w) {
            escolheModelo(w, QString::fromUtf8(c.modelo));
            escolheImpressora(w, QString::fromUtf8(c.impressora));
            marca(w, 3001, c.pedidos);
            gera(w);
            w.close();
        });
        EXPECT_EQ(messages.messages(), c.mensagens) << c.modelo;
        EXPECT_EQ(pallets(), c.pallets) << c.modelo;
        const QStringList jobs = LabelCapture::jobs(int(c.rotulos.size()));
        QStringList rotulos;
        const QStringList ids = idsPallets();
        for (const QString& j : jobs) {
            QString texto = QString::fromLatin1(LabelCapture::read(j));
            // Replacing the first id is enough, because the case that prints makes a single
            // pallet.
            if (!ids.isEmpty())
                texto.replace(ids[0], id1);
            rotulos << LabelCapture::queueOf(j) + QStringLiteral(": ") + texto;
        }
        EXPECT_EQ(rotulos, c.rotulos) << c.modelo;
        // distinct folds the equal pallets of one case into one text, and coalesce covers the case
        // that makes none.
        EXPECT_EQ(scalar("select coalesce(string_agg(distinct concat_ws(' ', codigo_cliente, id_layout_exp_pallet, "
                         "id_layout_exp_caixa), ';'), '') from zorla_pcp.pallet"),
                  c.modeloGravado.toStdString()) << c.modelo;
    }
}

// The print server is not required here: the layout's query fails before there is a label to send.
TEST_F(PalletTest, AFailingTemplateQueryIsReportedAndItsPalletStays)
{
    pedido(91, {11});
    auto f = lista();
    naJanela(*f, 91, [&](Janela& w) {
        escolheModelo(w, QStringLiteral("CONSULTA COM ERRO"));
        marca(w, 3001, 2);
        gera(w);
        EXPECT_FALSE(w.Q_ProdutosPallet.controlsDisabled()) << "the grid follows its rows again after the failure";
        w.close();
    });
    ASSERT_EQ(messages.messages().size(), 1);
    // The rest of the text comes from the database, so just the prefix and the name of the table
    // are checked.
    EXPECT_TRUE(messages.messages()[0].startsWith("Erro ")) << messages.messages()[0].toStdString();
    EXPECT_TRUE(messages.messages()[0].contains("tabela_que_nao_existe")) << messages.messages()[0].toStdString();
    EXPECT_EQ(pallets(), 1) << "the first pallet was committed before its label failed; no second one";
}

// A value of 0 the volumes or pallets divide by reaches the error dialog in Portuguese, naming the register and the
// value: the model's standard quantity, or the net weight of a product invoiced in kilograms; at each choice of
// the model, and the grid stays empty.
TEST_F(PalletTest, AStandardQuantityOrANetWeightOfZeroIsNamedInTheErrorDialog)
{
    // A product of 0 means the model itself carries the zero and the order's own item is enough to
    // show it.
    struct Caso {
        int produtoPesoZero;  // a programmed item added once the window is open (0: none)
        const char* modelo;
        const char* texto;
    };
    const Caso casos[] = {
        {0, "PADRAO ZERO",
         "Atenção! O Modelo de Pallet \"PADRAO ZERO\" está com a Quantidade Padrão igual a 0: não é possível calcular os "
         "pallets sugeridos. Por favor, verifique o cadastro do Modelo de Pallet!"},
        {16, "PALLET 40",
         "Atenção! O Produto 3006 - PESO ZERO está com o Peso Líquido igual a 0: não é possível calcular os volumes da "
         "nota, que vem em KG. Por favor, verifique o cadastro do Produto!"},
    };
    int id = 92;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        pedido(++id, {11});
        auto f = lista();
        QStringList erros;
        naJanela(*f, id, [&](Janela& w) {
            // The order opens on PALLET 40, so with this item already present the error would
            // appear on opening, before its dialog is expected. Adding it now leaves the first
            // load clean and moves the error to the choice of the model.
            if (c.produtoPesoZero)
                exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
                     "sequencial_produto, codigo_almoxarifado, forma_entrada) values (9999" + std::to_string(id) + ", "
                     + std::to_string(id) + ", " + std::to_string(c.produtoPesoZero) + ", 1, 'L')");
            // Choosing the same model a second time has to report the error again, so one failure
            // must not silence the next.
            for (int vez = 0; vez < 2; ++vez) {
                // The error dialog is modal as well, so its handler is queued before the choice
                // that raises it, once per round.
                modal.enqueue([&](QDialog& d) { erros << dynamic_cast<TF_Erro&>(d).Memo1->toPlainText(); });
                escolheModelo(w, QString::fromLatin1(c.modelo));
                // Closed or open without rows are both accepted; what matters is that no rows of
                // the earlier load remain.
                EXPECT_TRUE(!w.Q_ProdutosPallet.active() || w.Q_ProdutosPallet.isEmpty());
            }
            w.close();
        });
        EXPECT_EQ(erros, QStringList({QString::fromUtf8(c.texto), QString::fromUtf8(c.texto)}));
    }
}

TEST_F(PalletTest, ANameOfAnotherCaseOrNoServerFallsBack)
{
    PRECISA_IMPRESSORAS();
    pedido(93, {11});
    auto f = lista();
    QStringList semServidor;
    QString falha;
    naJanela(*f, 93, [&](Janela& w) {
        // The queue is called Etiquetas_Doca2. In lower case the name does not match, and the job
        // goes to the default queue, ZEBRA_DOCA, instead of failing.
        w.EnviaImpressora(QStringLiteral("etiquetas_doca2"), QStringLiteral("^XAÇ^XZ"), QStringLiteral("Etiqueta Pallet 1"));
        const QByteArray servidor = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", "/tmp/zorla-sem-servidor.sock");
        // Passing null makes CUPS forget the server it holds and take the one from the environment
        // again; without it the changed variable might go unnoticed.
        cupsSetServer(nullptr);
        // Running the show handler again refills the printer combo, now with no server to ask.
        w.FormShow();
        for (int i = 0; i < w.cmbImpressora->count(); ++i)
            semServidor << w.cmbImpressora->itemText(i);
        marca(w, 3001, 1);
        gera(w);
        // The environment belongs to the whole process, so the real server is put back before the
        // window closes and before later tests print.
        qputenv("CUPS_SERVER", servidor);
        cupsSetServer(nullptr);
        w.close();
    });
    const QStringList jobs = LabelCapture::jobs(1);
    // The single job is the one sent directly above; the pallet generated without a server printed
    // nothing.
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(LabelCapture::queueOf(jobs[0]), "ZEBRA_DOCA");
    EXPECT_EQ(LabelCapture::read(jobs[0]), "^XA\xC7^XZ\r\n");
    EXPECT_TRUE(semServidor.isEmpty());
    EXPECT_EQ(messages.messages(), QStringList{"Erro Problemas ao abrir a porta da impressora !"});
    // As with a refused job, the pallet made before the printing failed stays in the table.
    EXPECT_EQ(pallets(), 1);
}

}  // namespace

namespace {

// Each pallet is committed as it is inserted (a statement outside any transaction), then its label printed. The
// server ends the clerk's session before the first pallet, inside the insert's commit (its answer never comes: the
// server rolled it back) and right after it (at its label's template): the one message says what the database
// holds, in SQL.
TEST_F(PalletTest, ALostConnectionIsToldAsWhatThePalletsMadeLeft)
{
    PRECISA_IMPRESSORAS();
    // The function ends the very session that fires it. The sleep keeps the statement running
    // until the termination arrives, so the commit cannot slip through first.
    testDb->execAsSuperuser(
        "create schema if not exists teste_corte; "
        "create or replace function teste_corte.termina() returns trigger language plpgsql as $$ begin "
        "perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); return null; end $$");
    const QString nada = platformText(PlatformMsg::ConnectionLost);
    const QString incerto = platformText(PlatformMsg::ConnectionLostCommitUnknown);
    const QString gravado = platformText(PlatformMsg::ConnectionLostAfterCommit);
    enum class Corte { AntesDoPrimeiro, NoCommitDoPrimeiro, NaEtiquetaDoPrimeiro };
    // The messages distinguish nothing done, outcome unknown and work saved; the last column is
    // what the table must then hold, checked through a new session.
    const struct {
        const char* nome;
        Corte corte;
        QString mensagem;
        int pallets;
    } casos[] = {
        {"before the first pallet", Corte::AntesDoPrimeiro, nada, 0},
        {"inside the first pallet's commit", Corte::NoCommitDoPrimeiro, incerto, 0},
        {"after the first pallet's commit, at its label", Corte::NaEtiquetaDoPrimeiro, gravado, 1},
    };
    // One order serves the three cases, because it is the pallets that are cleared between them.
    pedido(92, {12});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from zorla_pcp.pallet");
        messages.clear();
        auto f = lista();
        naJanela(*f, 92, [&](Janela& w) {
            // Two pallets are asked for, so a run that went on after the cut would leave more than
            // the expected count.
            marca(w, 3002, 2);
            // The question is registered here instead of through gera, because the click comes at
            // a different point in each case.
            messages.expectQuestion(ui::Button::Yes,
                                    QStringLiteral("Deseja gerar os pallets para os produtos selecionados?"));
            switch (c.corte) {
            case Corte::AntesDoPrimeiro:
                testDb->terminateSession(host.get());
                w.btnGerar->click();
                break;
            case Corte::NoCommitDoPrimeiro:
                // An initially deferred constraint trigger fires at commit, not at the insert. The
                // row has therefore been accepted when the session ends, yet the commit does not
                // complete, and the count expected is 0.
                testDb->execAsSuperuser("create constraint trigger zorla_teste_corte after insert on zorla_pcp.pallet "
                                        "deferrable initially deferred for each row execute function teste_corte.termina()");
                w.btnGerar->click();
                // The trigger is dropped over testDb, since the clerk's session is gone; left in
                // place it would also end the next case at its first insert.
                testDb->execAsSuperuser("drop trigger zorla_teste_corte on zorla_pcp.pallet");
                break;
            case Corte::NaEtiquetaDoPrimeiro: {
                // By the time the layout table is read the first pallet is already committed, so
                // one row stays. The check on Visto guards against a pass in which the cut did not
                // take place.
                CorteNaEspera corte(*testDb, host.get(), "zorla_ven.layout_exp");
                w.btnGerar->click();
                EXPECT_TRUE(corte.Visto()) << "the session was ended as the label's template was read";
                break;
            }
            }
            w.close();
        });
        // The next line takes the first message, which needs the list to have one.
        ASSERT_FALSE(messages.messages().isEmpty());
        EXPECT_EQ(messages.messages().constFirst(), QStringLiteral("Erro ") + c.mensagem);
        EXPECT_EQ(messages.messages().size(), 1) << messages.messages().join(u'|').toStdString();
        // PQreset reconnects with the same parameters inside the same PGconn, so pointers to the
        // connection held elsewhere remain valid.
        PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        // Company and rights were set in the session that ended, so they are set again before the
        // next case opens the list.
        exec("select pkg_zorla.set_empresa(1)");
        exec("select pkg_zorla.set_direitos(0, 0, 0)");
        host::DBSync(nullptr, host.get(), nullptr);
        // Counted over the new connection, this shows what was really stored, and so whether the
        // message told the truth.
        EXPECT_EQ(pallets(), c.pallets);
    }
}

}  // namespace
