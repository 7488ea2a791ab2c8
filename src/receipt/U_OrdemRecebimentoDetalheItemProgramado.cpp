/*
 * Edits one programmed item directly on the detail's query: the shared controls and the form's own
 * are bound to the same row, and the code here keeps product, entry mode and standard weight
 * consistent. FormShow sets what may be changed, from the query's state, the receipt type and the
 * supplier. A product code, typed or picked from the search, goes through DBEdt_CodigoProdutoExit,
 * which applies the product's configuration, checks the code and copies the product's data into
 * the row. vCodigoProdutoOLD links these steps: it holds the last code handled, and clearing it
 * forces a new check.
 */
#include "receipt/U_OrdemRecebimentoDetalheItemProgramado.h"

#include "framework/C_PesquisaGlobal5.h"
#include "platform/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/SearchKey.h"
#include "receipt/OrdemRecebimentoCodigos.h"
#include "receipt/LinhaDeControles.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

namespace rec = recebimento;

namespace {

void mensagem(ui::MsgKind tipo, const QString& texto)
{
    ui::LibraryApp::instance().messages().show(tipo, texto);
}

using recebimento::linha;

// Writes a number as SQL text without decimals or exponent: 12345678 gives "12345678", where Qt's
// default format would give "1.23457e+07". Null gives "0", so the statement built from it stays
// valid.
QString numero(const db::Field& f)
{
    return QString::number(f.isNull() ? 0 : f.asFloat(), 'f', 0);
}

// The entry mode of each item of the selector.
const QString& formaDoIndice(int indice)
{
    // The order must match the selector's: 0 Leitor, 1 Balanca, 2 Manual. The index is not
    // checked, so callers pass 0 to 2 only.
    static const QString formas[] = {rec::forma_entrada::Leitor, rec::forma_entrada::Balanca, rec::forma_entrada::Manual};
    return formas[indice];
}

}  // namespace

TF_OrdemRecebimentoDetalheItemProgramado::TF_OrdemRecebimentoDetalheItemProgramado(TF_OrdemRecebimentoDetalhe& detalhe,
                                                                                   QWidget* owner)
    : TF_DetailGrid5(owner),
      Detalhe(detalhe),
      Controles(detalhe, detalhe.DS_RecepcaoItemProgramado, FormularioItem::ItemProgramado, clientArea())
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoDetalheItemProgramado"));
    setWindowTitle(QStringLiteral("Detalhe Ordem de Recebimento Itens Programados"));
    resize(640, 460);
    QWidget* area = clientArea();
    db::DataSource* ds = &detalhe.DS_RecepcaoItemProgramado;
    ControlesItemRecepcao& c = Controles;

    DBEdt_DataRecepcao = new ui::DbDateEdit(area);
    DBEdt_DataRecepcao->setObjectName(QStringLiteral("DBEdt_DataRecepcao"));
    DBEdt_DataRecepcao->setDataBinding(ds, QStringLiteral("DATA_RECEPCAO"));
    DBEdt_CodigoProduto = new ui::DbEdit(area);
    DBEdt_CodigoProduto->setObjectName(QStringLiteral("DBEdt_CodigoProduto"));
    DBEdt_CodigoProduto->setDataBinding(ds, QStringLiteral("CODIGO_PRODUTO"));
    Btn_Produto = new QToolButton(area);
    Btn_Produto->setObjectName(QStringLiteral("Btn_Produto"));
    Btn_Produto->setText(QStringLiteral("..."));
    // Without focus the button is skipped by Tab, and a click on it does not make the user leave a
    // half-typed code; Btn_ProdutoClick places the focus itself.
    Btn_Produto->setFocusPolicy(Qt::NoFocus);
    DBEdt_DescricaoProduto = new ui::DbEdit(area);
    DBEdt_DescricaoProduto->setObjectName(QStringLiteral("DBEdt_DescricaoProduto"));
    DBEdt_DescricaoProduto->setDataBinding(ds, QStringLiteral("DESCRICAO_PRODUTO"));
    DBEdt_DescricaoProduto->setReadOnly(true);
    DBEdt_DescricaoProduto->setFocusPolicy(Qt::NoFocus);
    chkIgnorarPesoPadrao = new ui::DbCheckBox(QStringLiteral("Ignorar Peso Padrão do Produto"), area);
    chkIgnorarPesoPadrao->setObjectName(QStringLiteral("chkIgnorarPesoPadrao"));
    // The box stores "1" and "0", which agrees with the numeric 0 that reiniciaProduto and
    // preencheProduto write to the same field.
    chkIgnorarPesoPadrao->valueChecked = QStringLiteral("1");
    chkIgnorarPesoPadrao->valueUnchecked = QStringLiteral("0");
    chkIgnorarPesoPadrao->setDataBinding(ds, QStringLiteral("IGNORAR_PESO_PADRAO"));

    // In tab order.
    auto* corpo = new QVBoxLayout(area);
    corpo->addWidget(c.rgFormaEntrada);
    auto* campos = new QFormLayout();
    campos->addRow(QStringLiteral("Data Recepção"), linha(area, {DBEdt_DataRecepcao}));
    campos->addRow(QStringLiteral("Produto"), linha(area, {DBEdt_CodigoProduto, Btn_Produto, DBEdt_DescricaoProduto}, 2));
    campos->addRow(QStringLiteral("Almoxarifado"),
                   linha(area, {c.DBEdt_Almoxarifado, c.Btn_Almoxarifado, c.DBEdt_NomeAlmoxarifado}, 2));
    campos->addRow(QStringLiteral("Destino"), linha(area, {c.DBEdt_Destino, c.Btn_Destino, c.DBEdt_DescricaoDestino}, 2));
    campos->addRow(QStringLiteral("Câmara / Endereço"), linha(area, {c.DBEdt_DescricaoCamara, c.DBEdt_DescricaoEndereco},
                                                           recebimento::kTodosEsticados));
    campos->addRow(QStringLiteral("Categoria Pesagem"),
                   linha(area, {c.DBEdt_CategoriaPesagem, c.Btn_CategoriaPesagem, c.DBEdt_DescricaoCategoria}, 2));
    campos->addRow(QStringLiteral("Ordem Produção"),
                   linha(area, {c.DBEdt_OrdemProducao, c.Btn_OrdemProducao, c.DBEdt_DescricaoOrdemProducao}, 2));
    campos->addRow(c.DBCkBQuantidadeProgramada, linha(area, {c.DBEdt_QuantidadeProgramada}));
    campos->addRow(c.DBCkBImprimeEtiqueta);
    campos->addRow(c.DBCkBGancheira, linha(area, {c.DBEdt_QuantidadeGancheira}));
    campos->addRow(chkIgnorarPesoPadrao);
    corpo->addLayout(campos);
    corpo->addStretch(1);
    // Qt's default tab order follows creation, and the shared controls are created before the
    // form's own. The chain interleaves both sets to match the layout; a new edit has to be linked
    // in at its place.
    setTabOrder(c.rgFormaEntrada, DBEdt_DataRecepcao);
    setTabOrder(DBEdt_DataRecepcao, DBEdt_CodigoProduto);
    setTabOrder(DBEdt_CodigoProduto, c.DBEdt_Almoxarifado);
    setTabOrder(c.DBEdt_Almoxarifado, c.DBEdt_Destino);
    setTabOrder(c.DBEdt_Destino, c.DBEdt_CategoriaPesagem);
    setTabOrder(c.DBEdt_CategoriaPesagem, c.DBEdt_OrdemProducao);
    setTabOrder(c.DBEdt_OrdemProducao, c.DBCkBQuantidadeProgramada);
    setTabOrder(c.DBCkBQuantidadeProgramada, c.DBEdt_QuantidadeProgramada);
    setTabOrder(c.DBEdt_QuantidadeProgramada, c.DBCkBImprimeEtiqueta);
    setTabOrder(c.DBCkBImprimeEtiqueta, c.DBCkBGancheira);
    setTabOrder(c.DBCkBGancheira, c.DBEdt_QuantidadeGancheira);
    setTabOrder(c.DBEdt_QuantidadeGancheira, chkIgnorarPesoPadrao);

    connect(Btn_Produto, &QToolButton::clicked, this,
            [this] { ui::LibraryApp::instance().guard([this] { Btn_ProdutoClick(); }); });
    // Leaving the edit is what starts the product check. Code that sets CODIGO_PRODUTO itself has
    // to call the handler, as Btn_ProdutoClick does.
    DBEdt_CodigoProduto->onExit = [this] { DBEdt_CodigoProdutoExit(); };
    c.TeclaPesquisa->bind(DBEdt_CodigoProduto, Btn_Produto);
    DBEdt_DataRecepcao->setFocus();
}

TF_OrdemRecebimentoDetalheItemProgramado::~TF_OrdemRecebimentoDetalheItemProgramado() = default;

db::Query& TF_OrdemRecebimentoDetalheItemProgramado::item()
{
    return Detalhe.Q_RecepcaoItemProgramado;
}

db::Query& TF_OrdemRecebimentoDetalheItemProgramado::ordem()
{
    return Detalhe.Lista.MainTable;
}

QString TF_OrdemRecebimentoDetalheItemProgramado::tipoRecepcao()
{
    // Trimmed, so the comparisons with the type codes hold for a padded value too.
    return ordem().field(u"TIPO_RECEPCAO").asString().trimmed();
}

bool TF_OrdemRecebimentoDetalheItemProgramado::somenteLeitura()
{
    // Read from the query's state each time, not stored. Putting the row into edit turns the
    // answer to false, so FormShow takes it once, before it changes anything.
    return item().state() == db::DsState::Browse;
}

// ---- Showing ----

void TF_OrdemRecebimentoDetalheItemProgramado::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    // The flag passed to the hook is ignored: the order is checked in the same way whatever the
    // base form is committing.
    OnCommit = [this](bool) { Detalhe.confereOrdemAberta(); };
}

void TF_OrdemRecebimentoDetalheItemProgramado::Grava()
{
    // The base save is handed over as a callable instead of being run here, so that GravaItem can
    // surround it with its own handling.
    Detalhe.GravaItem(*this, *MainTable, [this] { TF_DetailGrid5::Grava(); });
}

void TF_OrdemRecebimentoDetalheItemProgramado::FormShow()
{
    ControlesItemRecepcao& c = Controles;
    // 1. The base form shows the row.
    TF_DetailGrid5::FormShow();
    const bool leitura = somenteLeitura();
    const bool compraBRC = tipoRecepcao() == rec::tipo::CompraBRC;
    // 2. A purchase under the BRC rule is entered by hand, without category or hooks.
    if (compraBRC) {
        // The mode is written only to a row in edit; a row opened read-only keeps its stored mode,
        // although the selector is switched off in both cases.
        if (item().editing())
            item().field(u"FORMA_ENTRADA").setAsString(rec::forma_entrada::Manual);
        c.rgFormaEntrada->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(c.DBEdt_CategoriaPesagem), static_cast<QWidget*>(c.Btn_CategoriaPesagem)})
            w->setEnabled(false);
        ControlesItemRecepcao::pinta(c.DBEdt_CategoriaPesagem, false);
        c.DBCkBGancheira->setEnabled(false);
        // Unticked only when the item may be changed, so a stored item is still shown with its own
        // value.
        if (!leitura)
            c.DBCkBGancheira->setChecked(false);
        c.DBEdt_QuantidadeGancheira->setEnabled(false);
        ControlesItemRecepcao::pinta(c.DBEdt_QuantidadeGancheira, false);
    }
    // 3. The warehouse follows the list's parameter.
    c.HabilitaAlmoxarifado();
    // 4. Read-only: every control off; otherwise the edits follow their boxes.
    if (leitura) {
        // This comes after the warehouse step so that a read-only row has the last word over the
        // list's parameter.
        c.DesabilitaControles();
        for (QWidget* w : {static_cast<QWidget*>(DBEdt_DataRecepcao), static_cast<QWidget*>(DBEdt_CodigoProduto),
                           static_cast<QWidget*>(Btn_Produto), static_cast<QWidget*>(chkIgnorarPesoPadrao)})
            w->setEnabled(false);
        ControlesItemRecepcao::pinta(DBEdt_CodigoProduto, false);
    } else {
        // The boxes' handlers ran in the original when the row was shown: the edits follow their boxes.
        c.HabilitaQuantidade(c.DBCkBQuantidadeProgramada->isChecked());
        // The production order depends on stock type "P", the rest on the stored entry mode; both
        // are read after the step that may have set the mode to Manual.
        c.HabilitaOrdemProducao(item().field(u"TIPO_ESTOQUE").asString() == QLatin1String("P"));
        c.ConfiguraFormaEntrada(item().field(u"FORMA_ENTRADA").asString());
    }
    // 5. The product's code as shown, against which its exit tells a change.
    vCodigoProdutoOLD = item().field(u"CODIGO_PRODUTO").asString();
    // 6. "Ignorar Peso Padrão" by the product and the list's parameter.
    habilitaIgnorarPesoPadrao();
    // The list's parameter decides only whether the box is seen; whether it can be used was
    // settled just before, from the product.
    chkIgnorarPesoPadrao->setVisible(Detalhe.Lista.PermiteRecProdPesoPadrao());
    // 7. The supplier's reception form may impose the reader. The selector is enabled again only where the
    // item may be changed and its type leaves the entry mode free.
    if (Detalhe.VerificaFormaRecepcaoFornecedor()) {
        // Index 0 is Leitor. A read-only row is not written, because defineFormaEntrada would put
        // it into edit.
        if (!leitura)
            defineFormaEntrada(0);
        c.rgFormaEntrada->setEnabled(false);
    } else {
        // The supplier leaves the choice free here, so the other two conditions decide: an open
        // item of a normal purchase gets the selector, one under the BRC rule does not.
        c.rgFormaEntrada->setEnabled(!leitura && !compraBRC);
    }
}

void TF_OrdemRecebimentoDetalheItemProgramado::FormActivate()
{
    TF_DetailGrid5::FormActivate();
    // Applied to the code already in the row, so an existing item also takes the product's present
    // configuration. A new row without a code passes through unchanged.
    VerificaConfiguracaoProduto(item().field(u"CODIGO_PRODUTO").asString());
}

void TF_OrdemRecebimentoDetalheItemProgramado::habilitaIgnorarPesoPadrao()
{
    // Needs PERMITE_PESO_PADRAO at 1 and the product edit enabled. FormShow therefore calls it
    // after the read-only step: a product that permits it still gives a disabled box on a
    // read-only item.
    chkIgnorarPesoPadrao->setEnabled(item().field(u"PERMITE_PESO_PADRAO").asFloat() == 1 && DBEdt_CodigoProduto->isEnabled());
}

void TF_OrdemRecebimentoDetalheItemProgramado::defineFormaEntrada(int indice)
{
    // The row is put into edit if needed, then the field is set before the controls are arranged
    // for the same mode. Callers make sure that the row may be changed.
    if (!item().editing())
        item().edit();
    item().field(u"FORMA_ENTRADA").setAsString(formaDoIndice(indice));
    Controles.ConfiguraFormaEntrada(formaDoIndice(indice));
}

// ---- The product's configuration ----

void TF_OrdemRecebimentoDetalheItemProgramado::VerificaConfiguracaoProduto(const QString& codigo)
{
    // An item opened read-only is shown as it is stored.
    if (somenteLeitura() || codigo.trimmed().isEmpty())
        return;
    db::Query q;
    q.setSql(QStringLiteral("SELECT IMPRIMIR_ETIQUETA_PRODUTO, PALETIZACAO_OBRIGATORIA, FORMA_RECEBIMENTO\n"
                            "  FROM zorla_ven.produto\n"
                            " WHERE codigo_produto = :codigo_produto"));
    q.paramByName(u"codigo_produto").setAsString(codigo);
    q.open();
    // A code that is not found leaves all three values empty: nothing is refused and no mode is
    // imposed here. The lookup in DBEdt_CodigoProdutoExit is what rejects an unknown code.
    const QString imprime = q.isEmpty() ? QString() : q.field(u"IMPRIMIR_ETIQUETA_PRODUTO").asString();
    const QString paletizacao = q.isEmpty() ? QString() : q.field(u"PALETIZACAO_OBRIGATORIA").asString();
    const QString forma = q.isEmpty() ? QString() : q.field(u"FORMA_RECEBIMENTO").asString();
    // Palletizing is judged by the box on the detail's form, not by a field of the item.
    ui::DbCheckBox* paletizarOrdem = Detalhe.DBCkBPaletizar;
    if (paletizacao == QLatin1String("1") && !paletizarOrdem->isChecked()) {
        mensagem(ui::MsgKind::Error, QStringLiteral("Atenção! O produto selecionado está marcado como \"Paletização "
                                                    "Obrigatória\" no cadastro. Por Favor Verifique!"));
        // The code is removed before the focus returns to the edit, so the user starts from an
        // empty field.
        item().field(u"CODIGO_PRODUTO").clear();
        if (DBEdt_CodigoProduto->isEnabled())
            DBEdt_CodigoProduto->setFocus(Qt::OtherFocusReason);
        // The user has been told, so the stop is silent. It also ends the caller:
        // DBEdt_CodigoProdutoExit neither looks up the product nor fills the row.
        throw SilentAbort();
    }
    // The box takes the product's setting at each call: only "1" ticks it, and an empty value or
    // an unknown product unticks it. A tick changed by hand gives way to this the next time the
    // configuration is applied.
    Controles.DBCkBImprimeEtiqueta->setChecked(imprime == QLatin1String("1"));
    // Both selectors, the item's and the receipt's, take the mode the receiving form imposes.
    int indice = -1;
    // A code outside these leaves -1, and both selectors keep their mode. For example, "BA" gives
    // 1, which formaDoIndice turns into Balanca for the item and the order.
    if (forma == QLatin1String("EI"))
        indice = 0;
    else if (forma == QLatin1String("BA"))
        indice = 1;
    else if (forma == QLatin1String("SE") || forma == QLatin1String("EL") || forma == QLatin1String("EP"))
        indice = 2;
    if (indice >= 0) {
        defineFormaEntrada(indice);
        // Asking for edit does not ensure it, so the state is tested before the write. The
        // comparison avoids marking the order as changed when it already has the mode.
        Detalhe.Lista.DS_MainTable.edit();
        if (ordem().editing() && ordem().field(u"FORMA_ENTRADA").asString() != formaDoIndice(indice))
            ordem().field(u"FORMA_ENTRADA").setAsString(formaDoIndice(indice));
    }
    // This follows the general label setting above, because "SE" overrides it: no label, the box
    // locked, and palletizing taken off the order.
    if (forma == QLatin1String("SE")) {
        Controles.DBCkBImprimeEtiqueta->setChecked(false);
        Controles.DBCkBImprimeEtiqueta->setEnabled(false);
        if (ordem().editing() && ordem().field(u"PALETIZAR").asFloat() != 0)
            ordem().field(u"PALETIZAR").setAsFloat(0);
    } else if (forma == QLatin1String("EP") && !paletizarOrdem->isChecked()) {
        // Only a message: unlike the mandatory palletizing above, the code stays and the method
        // goes on.
        mensagem(ui::MsgKind::Error, QStringLiteral("O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É "
                                                    "obrigatório selecionar \"Paletizar\" na Ordem de Recebimento!"));
    }
    // Taken after any imposed mode, so the description matches the selector's final choice. An
    // index of -1 means that nothing is selected and the description is left alone.
    const int selecionado = Controles.rgFormaEntrada->itemIndex();
    if (selecionado >= 0 && item().editing())
        item().field(u"DESCRICAO_FORMA_ENTRADA").setAsString(Controles.rgFormaEntrada->items().at(selecionado));
}

// ---- The product ----

QString TF_OrdemRecebimentoDetalheItemProgramado::SqlPesquisaProduto() const
{
    // The three searches use the same conditions as the lookups in DBEdt_CodigoProdutoExit, so a
    // product picked here is found there; change both together. Each puts the description first
    // and the code second, because Btn_ProdutoClick passes the same column arguments whichever it
    // receives.
    db::Query& o = Detalhe.Lista.MainTable;
    const QString tipo = o.field(u"TIPO_RECEPCAO").asString().trimmed();
    if (tipo == rec::tipo::CompraBRC)
        return QStringLiteral("SELECT P.descricao_faturamento \"Produto\", P.codigo_produto \"Código\"\n"
                              "  FROM zorla_ven.produto P\n"
                              " WHERE P.movimentacao_producao = 'A'\n"
                              "   AND EXISTS (SELECT 1 FROM zorla_mat.item_compra IC\n"
                              "                WHERE IC.codigo_material = P.codigo_material\n"
                              "                  AND IC.ano_ordem_compra = %1\n"
                              "                  AND IC.numero_ordem_compra = %2)")
            .arg(numero(o.field(u"ANO_ORDEM_COMPRA")), numero(o.field(u"NUMERO_ORDEM_COMPRA")));
    // The joins give one row per lot, so DISTINCT is needed: a product shipped in three lots is
    // listed once.
    if (tipo == rec::tipo::CancelamentoNFe)
        return QStringLiteral("SELECT DISTINCT P.descricao \"Descrição\", P.codigo_produto \"Produto\"\n"
                              "  FROM zorla_ven.produto P\n"
                              "  JOIN zorla_ven.item_pedido_lote IPL ON IPL.sequencial_produto = P.sequencial_produto\n"
                              "  JOIN zorla_ven.item_pedido IP ON IP.sequencial_item_pedido = IPL.sequencial_item_pedido\n"
                              "  JOIN zorla_ven.pedido PE ON PE.sequencial_pedido = IP.sequencial_pedido\n"
                              "  JOIN zorla_mat.nota_saida NS ON NS.sequencial_pedido = PE.sequencial_pedido\n"
                              " WHERE P.movimentacao_producao = 'A'\n"
                              "   AND NS.sequencial_nota_saida = %1")
            .arg(numero(o.field(u"SEQUENCIAL_NOTA_SAIDA")));
    return QStringLiteral("SELECT descricao_faturamento \"Produto\", codigo_produto \"Código\"\n"
                          "  FROM zorla_ven.produto\n"
                          " WHERE movimentacao_producao = 'A'");
}

void TF_OrdemRecebimentoDetalheItemProgramado::Btn_ProdutoClick()
{
    // The focus goes to the edit before the search opens, so it is there even if the user picks
    // nothing.
    DBEdt_CodigoProduto->setFocus(Qt::OtherFocusReason);
    const QVariant valor = F_PesquisaGlobal5->Open(SqlPesquisaProduto(), 2, 1, 1, pgWordSearch);
    if (!valor.isValid() || valor.isNull())
        return;
    // The edit request may leave the row as it was, for example read-only, and then the picked
    // code is dropped.
    Detalhe.DS_RecepcaoItemProgramado.edit();
    if (!item().editing())
        return;
    item().field(u"CODIGO_PRODUTO").setValue(valor);
    // The handler is run at once to fill the product. When the user later leaves the edit, the
    // code equals vCodigoProdutoOLD and no second lookup is made.
    DBEdt_CodigoProdutoExit();
}

void TF_OrdemRecebimentoDetalheItemProgramado::reiniciaProduto()
{
    // With the remembered code empty, the same code typed again counts as changed and is checked
    // again. CODIGO_PRODUTO itself is left to the caller.
    vCodigoProdutoOLD.clear();
    for (const char16_t* campo : {u"SEQUENCIAL_PRODUTO", u"DESCRICAO_PRODUTO", u"PERMITE_PESO_PADRAO",
                                  u"MOVIMENTACAO_PRODUCAO", u"FORMA_MOVIMENTACAO", u"FORMA_RECEBIMENTO"})
        item().field(campo).clear();
    // Set to 0 and not to null, the box's unticked value.
    item().field(u"IGNORAR_PESO_PADRAO").setAsFloat(0);
}

void TF_OrdemRecebimentoDetalheItemProgramado::preencheProduto(const db::DataSet& produto)
{
    // The field found is used without a test, so a dataset passed here must carry all six columns;
    // both lookups of DBEdt_CodigoProdutoExit select them.
    const auto copia = [&](const char16_t* destino, const char16_t* origem) {
        item().field(destino).setValue(produto.findField(origem)->value());
    };
    copia(u"DESCRICAO_PRODUTO", u"DESCRICAO");
    for (const char16_t* campo : {u"SEQUENCIAL_PRODUTO", u"PERMITE_PESO_PADRAO", u"MOVIMENTACAO_PRODUCAO",
                                  u"FORMA_MOVIMENTACAO", u"FORMA_RECEBIMENTO"})
        copia(campo, campo);
    // This must follow the copy, since it reads the PERMITE_PESO_PADRAO just written. A product
    // that does not permit the option then also loses a tick left by the previous one.
    habilitaIgnorarPesoPadrao();
    if (!chkIgnorarPesoPadrao->isEnabled())
        item().field(u"IGNORAR_PESO_PADRAO").setAsFloat(0);
}

void TF_OrdemRecebimentoDetalheItemProgramado::DBEdt_CodigoProdutoExit()
{
    // A row that is not being edited is left alone, so moving through a read-only item changes
    // nothing.
    if (!item().editing())
        return;
    db::Field& codigo = item().field(u"CODIGO_PRODUTO");
    // 1. An empty code clears the product.
    if (codigo.isNull() || codigo.asString().trimmed().isEmpty()) {
        codigo.clear();
        // reiniciaProduto clears the remembered code, but the comparison below still needs it.
        // With "100" remembered and the edit emptied, "" differs from "100" and the change is
        // handled; without the restore the two would look equal.
        const QString antigo = vCodigoProdutoOLD;
        reiniciaProduto();
        vCodigoProdutoOLD = antigo;
    }
    // 2 to 4. The product's configuration; nothing more when the code did not change.
    VerificaConfiguracaoProduto(codigo.asString());
    // The configuration has been applied by now even for an unchanged code; only the lookup and
    // the checks below are saved.
    if (codigo.asString() == vCodigoProdutoOLD)
        return;
    vCodigoProdutoOLD = codigo.asString();
    // The box stays off through the checks and is enabled again only by preencheProduto, so a
    // refused product cannot keep it available.
    chkIgnorarPesoPadrao->setEnabled(false);
    if (codigo.isNull())
        return;
    const QString texto = codigo.asString();
    // Read after the configuration, which may have replaced the mode: a product with "BA" is
    // judged as Balanca, whatever the user had chosen.
    const QString forma = item().field(u"FORMA_ENTRADA").asString();
    const QString tipo = tipoRecepcao();
    // Tells, clears the product's data and returns the focus, but leaves the code in the edit. As
    // the remembered code is cleared too, leaving the edit again repeats the check.
    const auto recusa = [&](const QString& aviso) {
        mensagem(ui::MsgKind::Warning, aviso);
        reiniciaProduto();
        DBEdt_CodigoProduto->setFocus(Qt::OtherFocusReason);
    };
    // 5. A purchase of an automatic standard-weight product only by standard weight or by hand.
    if (forma != rec::forma_entrada::PesoPadrao && forma != rec::forma_entrada::Manual && tipo == rec::tipo::Compra
        && Detalhe.ItensProgramados.ValidaProdutoPesoPadraoAutomatico(texto)) {
        recusa(QStringLiteral("Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada "
                              "com uma forma diferente de Peso Padrão! Verifique as Informações Complementares do Produto. "
                              "Por favor, verifique!"));
        return;
    }
    db::Query q;
    if (tipo != rec::tipo::CancelamentoNFe) {
        // 6. Standard weight only for an automatic standard-weight product.
        if (forma == rec::forma_entrada::PesoPadrao && Detalhe.ItensProgramados.VerificaFormaEntradaPesoPadrao(texto)) {
            recusa(QStringLiteral("Este Produto não está marcado como Peso Padrão Automático! Verifique as Informações "
                                  "Complementares no Cadastro do Produto. Por favor, verifique!"));
            return;
        }
        const bool compraBRC = tipo == rec::tipo::CompraBRC;
        // The BRC condition is inserted as text, but its values go in as parameters, which are set
        // only when that text is present. It limits the products to the materials of the order's
        // own purchase.
        q.setSql(QStringLiteral("SELECT DESCRICAO, SEQUENCIAL_PRODUTO, PERMITE_PESO_PADRAO, MOVIMENTACAO_PRODUCAO,\n"
                                "       FORMA_MOVIMENTACAO, FORMA_RECEBIMENTO\n"
                                "  FROM ZORLA_VEN.PRODUTO\n"
                                " WHERE CODIGO_PRODUTO = :1\n"
                                "   AND (movimentacao_producao = 'A'%1)")
                     .arg(compraBRC ? QStringLiteral("\n"
                                                     "        AND EXISTS (SELECT 1 FROM zorla_mat.item_compra IC\n"
                                                     "                     WHERE IC.codigo_material = PRODUTO.codigo_material\n"
                                                     "                       AND IC.ano_ordem_compra = :ano_ordem_compra\n"
                                                     "                       AND IC.numero_ordem_compra = :numero_ordem_compra)")
                                    : QString()));
        q.paramByName(u"1").setAsString(texto);
        if (compraBRC) {
            q.paramByName(u"ano_ordem_compra").setValue(ordem().field(u"ANO_ORDEM_COMPRA").value());
            q.paramByName(u"numero_ordem_compra").setValue(ordem().field(u"NUMERO_ORDEM_COMPRA").value());
        }
        q.open();
        if (q.isEmpty()) {
            // Here the code is cleared as well, so both it and the remembered one are empty and
            // the next exit from the edit ends quietly.
            codigo.clear();
            recusa(QStringLiteral("Produto Não Localizado ou não Cadastrado. Por favor, verifique!"));
            return;
        }
        preencheProduto(q);
        // Every type but the cancelled sale ends here; what follows can rely on that type.
        return;
    }
    // 7. A cancelled sale returns only what its invoice shipped.
    if (ordem().field(u"NOTA_SAIDA").asString().trimmed().isEmpty()) {
        mensagem(ui::MsgKind::Warning, QStringLiteral("ATENÇÃO! É necessário informar o Número do Documento. Por favor, verifique!"));
        reiniciaProduto();
        return;
    }
    // The product is reached from the invoice through its sale order, items and lots. One matching
    // row is proof enough, hence the limit: a product shipped in three lots would otherwise return
    // three equal rows.
    q.setSql(QStringLiteral("SELECT P.DESCRICAO, P.SEQUENCIAL_PRODUTO, P.PERMITE_PESO_PADRAO, P.MOVIMENTACAO_PRODUCAO,\n"
                            "       P.FORMA_MOVIMENTACAO, P.FORMA_RECEBIMENTO\n"
                            "  FROM zorla_ven.produto P\n"
                            "  JOIN zorla_ven.item_pedido_lote IPL ON IPL.sequencial_produto = P.sequencial_produto\n"
                            "  JOIN zorla_ven.item_pedido IP ON IP.sequencial_item_pedido = IPL.sequencial_item_pedido\n"
                            "  JOIN zorla_ven.pedido PE ON PE.sequencial_pedido = IP.sequencial_pedido\n"
                            "  JOIN zorla_mat.nota_saida NS ON NS.sequencial_pedido = PE.sequencial_pedido\n"
                            " WHERE P.movimentacao_producao = 'A'\n"
                            "   AND NS.sequencial_nota_saida = :sequencial_nota_saida\n"
                            "   AND P.codigo_produto = :codigo_produto\n"
                            " LIMIT 1"));
    q.paramByName(u"sequencial_nota_saida").setValue(ordem().field(u"SEQUENCIAL_NOTA_SAIDA").value());
    q.paramByName(u"codigo_produto").setAsString(texto);
    q.open();
    // An empty result covers both a product that the invoice did not ship and one whose
    // movimentacao_producao is not 'A'.
    if (q.isEmpty()) {
        mensagem(ui::MsgKind::Warning, QStringLiteral("O Produto informado não foi expedido no documento ")
                                           + ordem().field(u"NOTA_SAIDA").asString() + QStringLiteral(". Por favor, verifique!"));
        reiniciaProduto();
        return;
    }
    preencheProduto(q);
}

}  // namespace zorla
