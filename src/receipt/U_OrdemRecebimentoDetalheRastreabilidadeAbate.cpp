/*
 * Edits one traced piece of a receipt order, by hand, in a window over the detail's own piece
 * query, so what is typed lands in the row the detail already holds. The constructor builds the
 * controls and binds them; showing the window then enables fields and picks a panel by the order's
 * settings. Leaving a code field, or choosing from its search, runs one exit handler that fills
 * the descriptions and ids belonging to the code. Saving goes through the detail, and may be
 * followed by numbered copies inserted from the row just saved.
 */
#include "receipt/U_OrdemRecebimentoDetalheRastreabilidadeAbate.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/NumEdit.h"
#include "framework/U_ZORLA.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/SearchKey.h"
#include "receipt/LinhaDeControles.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QApplication>
#include <QFormLayout>
#include <QLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

using recebimento::linha;

namespace {

// Lookups and fields can give either an invalid QVariant or a valid one holding null, and both
// count as no value here.
bool nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// A value above 0, or null.
QVariant positivo(const db::Field& f)
{
    // Zero and negative numbers become null, so a BANDA of 0 is stored as empty while 2 stays 2. A
    // null field is tested first and never reaches the comparison.
    return !f.isNull() && f.asFloat() > 0 ? QVariant(f.asFloat()) : QVariant();
}

// clWindow or clBtnFace behind the text.
void pinta(QWidget* w, bool janela)
{
    // The colour is taken from the application's palette at each call, not from the widget's
    // present one, so switching back and forth always returns to the standard colours. Setting the
    // role without a group covers the disabled state too, which matters because the painted field
    // is disabled when the grey is wanted.
    QPalette p = w->palette();
    const QPalette padrao = QApplication::palette();
    p.setColor(QPalette::Base, padrao.color(QPalette::Active, janela ? QPalette::Base : QPalette::Button));
    w->setPalette(p);
}

}  // namespace

// The window keeps a reference to the detail, not a copy, so the detail must outlive it. The small
// factories below give each control an object name and, for data controls, a binding. The panels
// are all built once here; which of them is seen is decided in FormShow.
TF_OrdemRecebimentoDetalheRastreabilidadeAbate::TF_OrdemRecebimentoDetalheRastreabilidadeAbate(TF_OrdemRecebimentoDetalhe& detalhe,
                                                                                               QWidget* owner)
    : TF_DetailGrid5(owner), Detalhe(detalhe)
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoDetalheRastreabilidadeAbate"));
    setWindowTitle(QStringLiteral("Detalhe Ordem de Recebimento Rastreabilidade de Abate"));
    resize(620, 592);
    QWidget* area = clientArea();
    db::DataSource* ds = &detalhe.DS_RastreabilidadeAbate;
    // Without a source of its own a field is bound to the piece row; only the sanitary body passes
    // another one.
    auto edit = [&](QWidget* pai, const char* nome, const char* campo, db::DataSource* fonte = nullptr) {
        auto* e = new ui::DbEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setDataBinding(fonte ? fonte : ds, QString::fromLatin1(campo));
        return e;
    };
    // Shows a value that a lookup or the order supplies. Taking no focus keeps it out of the Tab
    // order, so the user moves from one entry field to the next.
    auto leitura = [&](QWidget* pai, const char* nome, const char* campo, db::DataSource* fonte = nullptr) {
        ui::DbEdit* e = edit(pai, nome, campo, fonte);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // The search buttons take no focus on a click, which is why pesquisa moves the focus to the
    // field itself.
    auto botao = [&](QWidget* pai, const char* nome) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto data = [&](QWidget* pai, const char* nome, const char* campo) {
        auto* d = new ui::DbDateEdit(pai);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDataBinding(ds, QString::fromLatin1(campo));
        return d;
    };
    // Each panel is a separate child of the client area so that FormShow can hide its fields and
    // labels together.
    auto painel = [&](const char* nome) {
        auto* p = new QWidget(area);
        p->setObjectName(QString::fromLatin1(nome));
        return p;
    };

    auto* corpo = new QVBoxLayout(area);
    auto* topo = new QFormLayout();
    DBEdt_CodigoProduto = edit(area, "DBEdt_CodigoProduto", "CODIGO_PRODUTO");
    Btn_Produto = botao(area, "Btn_Produto");
    DBEdt_DescricaoProduto = leitura(area, "DBEdt_DescricaoProduto", "DESCRICAO_PRODUTO");
    topo->addRow(QStringLiteral("Produto"), linha(area, {DBEdt_CodigoProduto, Btn_Produto, DBEdt_DescricaoProduto}, 2));
    // Bound to the order's row in the list, not to the piece: the kind of sanitary body belongs to
    // the whole receipt, while the SIF beside it is a field of each piece.
    DBEdt_TipoOrgaoSanitario = leitura(area, "DBEdt_TipoOrgaoSanitario", "ORGAO_SANITARIO", &detalhe.Lista.DS_MainTable);
    DBEdt_OrgaoSanitario = edit(area, "DBEdt_OrgaoSanitario", "SIF");
    topo->addRow(QStringLiteral("Órgão Sanitário"), linha(area, {DBEdt_TipoOrgaoSanitario, DBEdt_OrgaoSanitario}));
    corpo->addLayout(topo);

    pnlTop = painel("pnlTop");
    DBEdt_Sequencial = edit(pnlTop, "DBEdt_Sequencial", "SEQUENCIA_ABATE");
    DBEdt_Banda = edit(pnlTop, "DBEdt_Banda", "BANDA");
    auto* topoPeca = new QFormLayout(pnlTop);
    topoPeca->setContentsMargins(0, 0, 0, 0);
    topoPeca->addRow(QStringLiteral("Sequencia"), linha(pnlTop, {DBEdt_Sequencial, new QLabel(QStringLiteral("Banda")), DBEdt_Banda}));
    corpo->addWidget(pnlTop);

    pnlRastreabAbate = painel("pnlRastreabAbate");
    auto* abate = new QFormLayout(pnlRastreabAbate);
    abate->setContentsMargins(0, 0, 0, 0);
    // For the species the user types the id itself, whereas age and breed are typed as codes and
    // their ids are found by the exit handlers.
    DBEdt_Especie = edit(pnlRastreabAbate, "DBEdt_Especie", "ID_ESPECIE");
    Btn_Especie = botao(pnlRastreabAbate, "Btn_Especie");
    DBEdt_EspecieDescricao = leitura(pnlRastreabAbate, "DBEdt_EspecieDescricao", "ESPECIE_GADO_DESCRICAO");
    DBEdt_SexoDescricao = leitura(pnlRastreabAbate, "DBEdt_SexoDescricao", "SEXO_DESCRICAO");
    abate->addRow(QStringLiteral("Espécie"),
                  linha(pnlRastreabAbate, {DBEdt_Especie, Btn_Especie, DBEdt_EspecieDescricao, DBEdt_SexoDescricao}, 2));
    DBEdt_Idade = edit(pnlRastreabAbate, "DBEdt_Idade", "CODIGO_IDADE");
    Btn_Idade = botao(pnlRastreabAbate, "Btn_Idade");
    DBEdt_IdadeDescricao = leitura(pnlRastreabAbate, "DBEdt_IdadeDescricao", "IDADE_DESCRICAO");
    abate->addRow(QStringLiteral("Idade"), linha(pnlRastreabAbate, {DBEdt_Idade, Btn_Idade, DBEdt_IdadeDescricao}, 2));
    DBEdt_Raca = edit(pnlRastreabAbate, "DBEdt_Raca", "CODIGO_RACA");
    Btn_Raca = botao(pnlRastreabAbate, "Btn_Raca");
    DBEdt_RacaDescricao = leitura(pnlRastreabAbate, "DBEdt_RacaDescricao", "DESCRICAO_RACA");
    abate->addRow(QStringLiteral("Raça"), linha(pnlRastreabAbate, {DBEdt_Raca, Btn_Raca, DBEdt_RacaDescricao}, 2));
    DBEdt_Dia = edit(pnlRastreabAbate, "DBEdt_Dia", "DIA");
    abate->addRow(QStringLiteral("DIA"), linha(pnlRastreabAbate, {DBEdt_Dia}));
    DBEdt_Maturacao = edit(pnlRastreabAbate, "DBEdt_Maturacao", "MATURACAO_SANITARIA");
    DBEdt_PH = edit(pnlRastreabAbate, "DBEdt_PH", "VALOR_PH");
    abate->addRow(QStringLiteral("Maturação"),
                  linha(pnlRastreabAbate, {DBEdt_Maturacao, new QLabel(QStringLiteral("pH")), DBEdt_PH}));
    lblDataAbate = new QLabel(QStringLiteral("Data Abate"), pnlRastreabAbate);
    lblDataAbate->setObjectName(QStringLiteral("lblDataAbate"));
    DBEdt_DataAbate = data(pnlRastreabAbate, "DBEdt_DataAbate", "DATA_ABATE");
    abate->addRow(lblDataAbate, linha(pnlRastreabAbate, {DBEdt_DataAbate}));
    // FormShow subtracts this height from 592 when the panel is hidden, so a row added here calls
    // for a change of both this height and the form's full height.
    pnlRastreabAbate->setFixedHeight(232);
    corpo->addWidget(pnlRastreabAbate);

    pnlRastreabProduto = painel("pnlRastreabProduto");
    auto* produto = new QFormLayout(pnlRastreabProduto);
    produto->setContentsMargins(0, 0, 0, 0);
    DBEdt_DataProducao = data(pnlRastreabProduto, "DBEdt_DataProducao", "DATA_PRODUCAO");
    DBEdt_DataValidade = data(pnlRastreabProduto, "DBEdt_DataValidade", "DATA_VALIDADE");
    produto->addRow(QStringLiteral("Data Produção"),
                    linha(pnlRastreabProduto, {DBEdt_DataProducao, new QLabel(QStringLiteral("Data Validade")), DBEdt_DataValidade}));
    DBEdt_Lote = edit(pnlRastreabProduto, "DBEdt_Lote", "LOTE");
    produto->addRow(QStringLiteral("Lote"), linha(pnlRastreabProduto, {DBEdt_Lote}));
    DBCmb_Tipo = new ui::DbComboBox(pnlRastreabProduto);
    DBCmb_Tipo->setObjectName(QStringLiteral("DBCmb_Tipo"));
    DBCmb_Tipo->setItems({QStringLiteral("NF"), QStringLiteral("CSN"), QStringLiteral("GT"), QStringLiteral("DCPOA")});
    DBCmb_Tipo->setDataBinding(ds, QStringLiteral("TIPO"));
    DBEdt_Documento = edit(pnlRastreabProduto, "DBEdt_Documento", "DOCUMENTO");
    produto->addRow(QStringLiteral("Documento"), linha(pnlRastreabProduto, {DBCmb_Tipo, DBEdt_Documento}, 1));
    // The same SIF field of the piece as the one beside the sanitary body above; both controls
    // edit one value.
    DBEdt_SIF = edit(pnlRastreabProduto, "DBEdt_SIF", "SIF");
    produto->addRow(QStringLiteral("SIF"), linha(pnlRastreabProduto, {DBEdt_SIF}));
    DBEdt_Quantidade = edit(pnlRastreabProduto, "DBEdt_Quantidade", "QUANTIDADE");
    DBEdt_Peso = edit(pnlRastreabProduto, "DBEdt_Peso", "PESO");
    DBEdt_Unidade = leitura(pnlRastreabProduto, "DBEdt_Unidade", "UNIDADE");
    produto->addRow(QStringLiteral("Volumes"),
                    linha(pnlRastreabProduto, {DBEdt_Quantidade, new QLabel(QStringLiteral("Quantidade")), DBEdt_Peso, DBEdt_Unidade}));
    pnlRastreabProduto->setFixedHeight(160);
    corpo->addWidget(pnlRastreabProduto);

    Pnl_GeraCopias = painel("Pnl_GeraCopias");
    // This number has no data binding: it is a request for the next save and not part of the
    // piece, so FormShow has to reset it.
    DBEdt_GerarCopia = new TNumEdit(Pnl_GeraCopias);
    DBEdt_GerarCopia->setObjectName(QStringLiteral("DBEdt_GerarCopia"));
    DBEdt_GerarCopia->setDecimals(0);
    auto* copias = new QHBoxLayout(Pnl_GeraCopias);
    copias->setContentsMargins(0, 0, 0, 0);
    copias->addWidget(new QLabel(QStringLiteral("Gerar"), Pnl_GeraCopias));
    copias->addWidget(DBEdt_GerarCopia);
    copias->addWidget(new QLabel(QStringLiteral("cópias deste registro"), Pnl_GeraCopias));
    copias->addStretch(1);
    corpo->addWidget(Pnl_GeraCopias);
    corpo->addStretch(1);

    using F = TF_OrdemRecebimentoDetalheRastreabilidadeAbate;
    // Ties each code field to its button, its search and its exit handler. A new searchable field
    // needs a row here, and its handler must accept being called both on leaving the field and
    // right after a search.
    const std::tuple<ui::DbEdit*, QToolButton*, void (F::*)(), void (F::*)()> pesquisas[] = {
        {DBEdt_CodigoProduto, Btn_Produto, &F::Btn_ProdutoClick, &F::DBEdt_CodigoProdutoExit},
        {DBEdt_Especie, Btn_Especie, &F::Btn_EspecieClick, &F::DBEdt_EspecieExit},
        {DBEdt_Idade, Btn_Idade, &F::Btn_IdadeClick, &F::DBEdt_IdadeExit},
        {DBEdt_Raca, Btn_Raca, &F::Btn_RacaClick, &F::DBEdt_RacaExit},
    };
    teclaPesquisa_ = new ui::SearchKey(this);
    for (const auto& [campo, botaoPesquisa, clique, saida] : pesquisas) {
        // The click runs inside the application's guard, so an exception from the search is dealt
        // with there and does not escape into Qt's event loop. The pointer is captured under its
        // own name because a structured binding cannot be captured directly in C++17.
        connect(botaoPesquisa, &QToolButton::clicked, this,
                [this, clique = clique] { ui::LibraryApp::instance().guard([this, clique] { (this->*clique)(); }); });
        campo->onExit = [this, saida = saida] { (this->*saida)(); };
        teclaPesquisa_->bind(campo, botaoPesquisa);
    }
    DBEdt_CodigoProduto->setFocus();
}

TF_OrdemRecebimentoDetalheRastreabilidadeAbate::~TF_OrdemRecebimentoDetalheRastreabilidadeAbate() = default;

// The detail's query itself, so a change of its row or state made here is seen by the detail as
// well.
db::Query& TF_OrdemRecebimentoDetalheRastreabilidadeAbate::peca()
{
    return Detalhe.Q_RastreabilidadeAbate;
}

// The order row the list stands on. This window only reads it, for the receipt's id and for how
// its pieces are identified.
db::Query& TF_OrdemRecebimentoDetalheRastreabilidadeAbate::ordem()
{
    return Detalhe.Lista.MainTable;
}

// ---- Showing ----

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::FormCreate()
{
    // The hook ignores its flag and asks the detail whether the order is still open, the same
    // check the spreadsheet import makes just before its commit.
    TF_DetailGrid5::FormCreate();
    OnCommit = [this](bool) { Detalhe.confereOrdemAberta(); };
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Grava()
{
    // The base form's save is handed over as a callback, so the detail decides what surrounds it.
    // The call inside must stay qualified with the base class: a plain Grava() would come back to
    // this override.
    Detalhe.GravaItem(*this, *MainTable, [this] { TF_DetailGrid5::Grava(); });
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::FormShow()
{
    // 1. Sequence, side and day only where the order identifies pieces so; a new piece takes the next sequence.
    const bool seqBanda = ordem().field(u"UTILIZA_SEQUENCIA_PECA_BANDA").asFloat() == 1;
    // The enabled state set here is used again below, where the copies panel is shown only if the
    // sequence field is enabled.
    for (QWidget* w : {DBEdt_Sequencial, DBEdt_Banda, DBEdt_Dia})
        w->setEnabled(seqBanda);
    pinta(DBEdt_Sequencial, seqBanda);
    if (!seqBanda) {
        DBEdt_CodigoProduto->setFocus(Qt::OtherFocusReason);
        DBEdt_GerarCopia->clear();
    } else {
        // Starts every showing at no copies, so a count left from an earlier piece is not applied
        // to this one at the next save.
        DBEdt_GerarCopia->setValue(0);
        // Only a row being inserted is numbered; a piece opened for editing keeps the sequence it
        // has.
        if (peca().state() == db::DsState::Insert) {
            const double id = ordem().field(u"ID_RECEPCAO_PRODUTO").asFloat();
            // The returned number goes into the field as it is, with nothing added here.
            peca().field(u"SEQUENCIA_ABATE").setAsFloat(Detalhe.Rastreabilidade.RetornaUltimoSequenciaRastreabilidade(id));
        }
    }
    // 2. Copies only of pieces with a sequence.
    Pnl_GeraCopias->setVisible(DBEdt_Sequencial->isEnabled());
    // 3. and 4. The slaughter or the finished-product panel, by the order's traceability, the form's height with it.
    const bool produtoAcabado = Detalhe.Rastreabilidade.tipoRastreabilidade() == QLatin1String("P");
    // The type "P" shows the finished-product panel and "A" the two slaughter panels. For any
    // other type all three stay hidden, and the height is then worked out as for "A".
    pnlTop->setVisible(!produtoAcabado && Detalhe.Rastreabilidade.tipoRastreabilidade() == QLatin1String("A"));
    pnlRastreabAbate->setVisible(Detalhe.Rastreabilidade.tipoRastreabilidade() == QLatin1String("A"));
    pnlRastreabProduto->setVisible(produtoAcabado);
    // The layout leaves the hidden panel out before the height is set.
    for (QLayout* l : {clientArea()->layout(), layout()})
        if (l) {
            l->invalidate();
            l->activate();
        }
    if (produtoAcabado) {
        // The fixed height holds even for a hidden panel, so the result is 592 - 232 = 360 here
        // and 592 - 160 = 432 in the other branch.
        resize(width(), 592 - pnlRastreabAbate->height());
        lblDataAbate->setText(QStringLiteral("Data Produção"));
    } else {
        resize(width(), 592 - pnlRastreabProduto->height());
        lblDataAbate->setText(QStringLiteral("Data Abate"));
    }
    // 5. The base form shows the row.
    TF_DetailGrid5::FormShow();
}

// ---- Saving ----

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::B_GravaClick()
{
    // The piece is saved first: if that throws, no copy is made. The copies are then read from the
    // piece query, which must still stand on the saved row.
    TF_DetailGrid5::B_GravaClick();
    const double copias = DBEdt_GerarCopia->Value();
    // Zero, the value set when the window is shown, means no copies were asked for.
    if (copias <= 0)
        return;
    try {
        GravaCopiasRastreabilidade(int(copias), peca());
    } catch (const db::DbError& e) {
        // The piece is stored (each copy too, as it is inserted): a connection lost at the copies is told so,
        // unless a copy's own insert lost its answer (stored or not, unknown).
        if (e.loss() == db::DbError::Loss::BeforeCommit)
            throw e.lostAt(db::DbError::Loss::AfterCommit);
        // Rethrows the same exception with its type and its loss state unchanged, for failures
        // other than a connection lost before the commit.
        throw;
    }
}

// Builds each copy from the current row of the query and inserts it as a piece of its own. Copies
// continue the numbering of the original: with sequence 12 and 3 copies they get 13, 14 and 15. No
// check is made here that those numbers are free.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::GravaCopiasRastreabilidade(int copias, db::Query& pecas)
{
    const db::Field& sequencia = pecas.field(u"SEQUENCIA_ABATE");
    // A piece without a sequence counts as 0, and then every copy gets a null sequence rather than
    // 1, 2, 3.
    const double s = sequencia.isNull() ? 0 : sequencia.asFloat();
    const auto valor = [&](const char16_t* campo) {
        const db::Field& f = pecas.field(campo);
        return f.isNull() ? QVariant() : f.value();
    };
    for (int i = 1; i <= copias; ++i) {
        TItemRastreado item;
        item.sequenciaAbate = s > 0 ? QVariant(s + i) : QVariant();
        // These five numbers are stored as null when they are zero or negative; the fields taken
        // through valor below are carried over unchanged, a zero included.
        item.banda = positivo(pecas.field(u"BANDA"));
        item.sif = positivo(pecas.field(u"SIF"));
        item.idRaca = positivo(pecas.field(u"ID_RACA"));
        item.valorPh = positivo(pecas.field(u"VALOR_PH"));
        item.maturacaoSanitaria = positivo(pecas.field(u"MATURACAO_SANITARIA"));
        item.sequencialProduto = valor(u"SEQUENCIAL_PRODUTO");
        item.dataAbate = valor(u"DATA_ABATE");
        item.idEspecie = valor(u"ID_ESPECIE");
        item.idIdade = valor(u"ID_IDADE");
        item.sexo = valor(u"SEXO");
        // Every copy draws its own id from the database sequence, while the receipt's id is taken
        // over from the original so that the copy belongs to the same receipt.
        item.idRecepcaoItemRastreado = ProximoSequencial(QStringLiteral("zorla_pcp.SQ_RECEPCAO_ITEM_RASTREADO"));
        item.idRecepcaoProduto = valor(u"ID_RECEPCAO_PRODUTO");
        // Marks the copy apart from imported pieces, which carry "I". The import's test for
        // repeated sequences counts only "I", so it does not see these copies.
        item.origem = QStringLiteral("M");
        // The loop opens no transaction and undoes nothing: if the third of five copies fails, the
        // first two remain and the last two are not tried.
        Detalhe.Rastreabilidade.InsereItemRastreado(item);
    }
}

// ---- Searches and lookups ----

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::pesquisa(ui::DbEdit* edit, const QString& sql, const char16_t* campo,
                                                              void (TF_OrdemRecebimentoDetalheRastreabilidadeAbate::*saida)())
{
    // Shared by the four search buttons: runs the search, puts the chosen key into the piece's
    // field and lets the field's exit handler complete the rest.
    edit->setFocus(Qt::OtherFocusReason);
    const QVariant valor = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch);
    // An empty or blank answer means nothing was chosen, and the piece keeps what it had.
    if (nulo(valor) || db::variantToText(valor).trimmed().isEmpty())
        return;
    // A choice is dropped when the piece is not being edited, since its fields could not be
    // written then.
    if (!peca().editing())
        return;
    // Setting the field from code is not the user leaving it, so the handler is called directly
    // afterwards. The handler begins by testing the edit's text, so it relies on the bound edit
    // already showing the new value.
    peca().field(campo).setValue(valor);
    (this->*saida)();
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_ProdutoClick()
{
    // The search is told whether the order traces slaughter pieces; a code typed by hand meets the
    // same distinction in DBEdt_CodigoProdutoExit.
    const bool abate = Detalhe.Rastreabilidade.tipoRastreabilidade() == QLatin1String("A");
    pesquisa(DBEdt_CodigoProduto, RastreabilidadeRecepcao::SqlPesquisaProdutoRastreado(abate), u"CODIGO_PRODUTO",
             &TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_CodigoProdutoExit);
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_EspecieClick()
{
    pesquisa(DBEdt_Especie, RastreabilidadeRecepcao::SqlPesquisaEspecie(), u"ID_ESPECIE",
             &TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_EspecieExit);
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_IdadeClick()
{
    // The search supplies the age's code, not its id; the exit handler finds ID_IDADE from it.
    pesquisa(DBEdt_Idade, RastreabilidadeRecepcao::SqlPesquisaIdade(), u"CODIGO_IDADE",
             &TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_IdadeExit);
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::Btn_RacaClick()
{
    pesquisa(DBEdt_Raca, RastreabilidadeRecepcao::SqlPesquisaRaca(), u"CODIGO_RACA",
             &TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_RacaExit);
}

// Common end of a failed lookup: warns, empties all the fields that depend on the code, so that no
// id or description of an earlier choice stays beside a rejected code, and returns the user to the
// field. The callers have already made sure the piece is being edited.
void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::naoLocalizado(const QString& texto,
                                                                   std::initializer_list<const char16_t*> campos,
                                                                   ui::DbEdit* edit)
{
    ui::LibraryApp::instance().messages().show(ui::MsgKind::Warning, texto);
    for (const char16_t* campo : campos)
        peca().field(campo).clear();
    // A disabled field cannot take the focus, so the focus is left where it is.
    if (edit->isEnabled())
        edit->setFocus(Qt::OtherFocusReason);
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_CodigoProdutoExit()
{
    db::Query& q = peca();
    // Leaving the field of a piece that is only being viewed must neither write to the row nor
    // query the database.
    if (!q.editing())
        return;
    if (DBEdt_CodigoProduto->text().isEmpty())
        for (const char16_t* campo : {u"CODIGO_PRODUTO", u"SEQUENCIAL_PRODUTO", u"DESCRICAO_PRODUTO"})
            q.field(campo).clear();
    // Read after the clearing above, so an emptied field is null here and the handler ends without
    // a lookup or a warning.
    const db::Field& codigo = q.field(u"CODIGO_PRODUTO");
    if (codigo.isNull())
        return;
    // Slaughter orders accept only products of this classification, as the spreadsheet import
    // does; for other orders the empty condition adds no restriction.
    const QString condicao = Detalhe.Rastreabilidade.tipoRastreabilidade() == QLatin1String("A")
        ? QStringLiteral("TIPO_CLASSIFICACAO = 'CCO'")
        : QString();
    const auto produto = BuscaRegistro(QStringLiteral("ZORLA_VEN.PRODUTO"),
                                       QStringLiteral("DESCRICAO, SEQUENCIAL_PRODUTO, CODIGO_UNIDADE_MEDIDA"),
                                       QStringLiteral("CODIGO_PRODUTO"), condicao, codigo.value());
    if (!produto) {
        naoLocalizado(QStringLiteral("Produto Não Localizado ou não Cadastrado!"),
                      {u"CODIGO_PRODUTO", u"SEQUENCIAL_PRODUTO", u"DESCRICAO_PRODUTO", u"UNIDADE"}, DBEdt_CodigoProduto);
        return;
    }
    q.field(u"DESCRICAO_PRODUTO").setValue(produto->byName(u"DESCRICAO").value());
    q.field(u"SEQUENCIAL_PRODUTO").setAsString(produto->byName(u"SEQUENCIAL_PRODUTO").value().toString());
    q.field(u"UNIDADE").setValue(produto->byName(u"CODIGO_UNIDADE_MEDIDA").value());
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_EspecieExit()
{
    db::Query& q = peca();
    if (!q.editing())
        return;
    // This one list serves both the emptied field and the failed lookup, so the two always clear
    // the same fields. Anything filled at the end of the handler belongs in it.
    const auto campos = {u"ID_ESPECIE", u"ESPECIE_GADO_DESCRICAO", u"SEXO_DESCRICAO", u"SEXO"};
    if (DBEdt_Especie->text().isEmpty())
        for (const char16_t* campo : campos)
            q.field(campo).clear();
    const QVariant id = q.field(u"ID_ESPECIE").value();
    if (nulo(id))
        return;
    const QString tabela = QStringLiteral("ZORLA_PEC.ESPECIE_GADO");
    const QString chave = QStringLiteral("ID_ESPECIE_GADO");
    const QVariant descricao = BuscaValor(tabela, QStringLiteral("DESCRICAO"), chave, QString(), id);
    // The description stands for the whole row: a species that exists but has a null description
    // is also reported as not found.
    if (nulo(descricao)) {
        naoLocalizado(QStringLiteral("Espécie Não Localizado ou não Cadastrado!"), campos, DBEdt_Especie);
        return;
    }
    q.field(u"ESPECIE_GADO_DESCRICAO").setValue(descricao);
    // The animal's sex is not typed in this window; it follows from the species, so changing the
    // species can change it.
    q.field(u"SEXO").setValue(BuscaValor(tabela, QStringLiteral("SEXO"), chave, QString(), id));
    // The text shown depends only on 'F': that gives FEMEA, and any other value of the species row
    // gives MACHO.
    q.field(u"SEXO_DESCRICAO")
        .setValue(BuscaValor(tabela, QStringLiteral("CASE SEXO WHEN 'F' THEN 'FEMEA' ELSE 'MACHO' END SEXO"), chave, QString(), id));
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_IdadeExit()
{
    db::Query& q = peca();
    if (!q.editing())
        return;
    // The id is cleared together with the code and description, so a piece cannot keep the age id
    // of a code that was removed or not found.
    const auto campos = {u"ID_IDADE", u"CODIGO_IDADE", u"IDADE_DESCRICAO"};
    if (DBEdt_Idade->text().isEmpty())
        for (const char16_t* campo : campos)
            q.field(campo).clear();
    const QVariant codigo = q.field(u"CODIGO_IDADE").value();
    if (nulo(codigo))
        return;
    const QString tabela = QStringLiteral("ZORLA_PEC.IDADE");
    const QString chave = QStringLiteral("CODIGO_IDADE");
    const QVariant descricao = BuscaValor(tabela, QStringLiteral("DESCRICAO"), chave, QString(), codigo);
    if (nulo(descricao)) {
        naoLocalizado(QStringLiteral("Idade Não Localizado ou não Cadastrado!"), campos, DBEdt_Idade);
        return;
    }
    q.field(u"IDADE_DESCRICAO").setValue(descricao);
    // The piece needs the id as well as the typed code: copies are inserted with ID_IDADE alone.
    q.field(u"ID_IDADE").setValue(BuscaValor(tabela, QStringLiteral("ID_IDADE"), chave, QString(), codigo));
}

void TF_OrdemRecebimentoDetalheRastreabilidadeAbate::DBEdt_RacaExit()
{
    db::Query& q = peca();
    if (!q.editing())
        return;
    // As with the age, code, id and description are emptied together.
    const auto campos = {u"CODIGO_RACA", u"ID_RACA", u"DESCRICAO_RACA"};
    if (DBEdt_Raca->text().isEmpty())
        for (const char16_t* campo : campos)
            q.field(campo).clear();
    const QVariant codigo = q.field(u"CODIGO_RACA").value();
    if (nulo(codigo))
        return;
    const QString tabela = QStringLiteral("ZORLA_PEC.RACA");
    const QString chave = QStringLiteral("CODIGO_RACA");
    const QVariant descricao = BuscaValor(tabela, QStringLiteral("DESCRICAO"), chave, QString(), codigo);
    if (nulo(descricao)) {
        naoLocalizado(QStringLiteral("Raça Não Localizado ou não Cadastrado!"), campos, DBEdt_Raca);
        return;
    }
    q.field(u"DESCRICAO_RACA").setValue(descricao);
    // Set last, once the code is known to exist. GravaCopiasRastreabilidade passes this id on to
    // the copies and leaves the code and description behind.
    q.field(u"ID_RACA").setValue(BuscaValor(tabela, QStringLiteral("ID_RACA"), chave, QString(), codigo));
}

}  // namespace zorla
