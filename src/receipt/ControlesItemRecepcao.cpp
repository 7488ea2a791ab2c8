/*
 * Builds the data-bound controls of a receipt item and keeps them consistent with the record being
 * edited. VarianteFormularioItem says what differs among the three forms, and
 * ConfiguracaoFormaEntrada turns an entry mode into enabled, cleared or kept controls. Leaving a
 * code field runs its exit check, which looks the code up and fills in or clears the dependent
 * fields; a search button writes the chosen value and then runs the same check. The destination's
 * stock type decides whether the production order can be entered. The exit checks do nothing
 * unless the dataset is in edit mode.
 */
#include "receipt/ControlesItemRecepcao.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/SearchKey.h"
#include "receipt/OrdemRecebimentoCodigos.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QApplication>
#include <QToolButton>

namespace zorla {

namespace rec = recebimento;

namespace {

// A text of blanks counts as empty, so a code typed as spaces is cleared by the exit checks
// instead of being looked up.
bool vazio(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

void mensagem(ui::MsgKind tipo, const QString& texto)
{
    ui::LibraryApp::instance().messages().show(tipo, texto);
}

// A hidden or disabled control is passed over and the focus stays where it is. isVisible is also
// false when a parent is hidden.
void foca(QWidget* w)
{
    if (w->isEnabled() && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

// Gives a number in the form SQL text needs: no exponent, no decimals and no thousands separator.
// Qt's default format would turn 1000000 into 1e+06. An invalid or null value becomes 0, so the
// condition built from it stays valid SQL.
QString numero(const QVariant& v)
{
    return QString::number(v.isValid() && !v.isNull() ? db::variantToFloat(v) : 0, 'f', 0);
}

}  // namespace

// ---- What differs among the forms ----

const VarianteFormularioItem& VarianteFormularioItem::de(FormularioItem formulario)
{
    // The rows are positional, and the later ones give a run of bare booleans without names. A new
    // member must be inserted at the same place in each row; the named comments in the first row
    // show the order.
    static const VarianteFormularioItem tabela[] = {
        {FormularioItem::ItemProgramado,
         QStringLiteral("Categoria não localizada ou não Cadastrado. Por favor, verifique!"),
         QStringLiteral("Ordem Produção não localizada ou não Cadastrado. Por favor, verifique!"),
         /*destinoDaViewNaCompraBRC*/ true, /*camaraEnderecoPeloEndereco*/ false, /*destinoLimpaCamaraEndereco*/ true,
         /*teclaOrdemProducao*/ true, /*colunaFormaEntrada*/ false, /*selecaoGravaFormaEntrada*/ true,
         QStringLiteral("Imprimir Etiqueta do Produto"), /*paletizar*/ false},
        {FormularioItem::FormaEntrada, QStringLiteral("Categoria não localizada ou não Cadastrado!"),
         QStringLiteral("Ordem Produção não localizada ou não Cadastrado!"), false, true, false, true, true, false,
         QStringLiteral("Imprime Etiqueta"), true},
        {FormularioItem::GerarItens,
         QStringLiteral("Categoria não localizada ou não Cadastrado. Por favor, verifique!"),
         QStringLiteral("Ordem Produção não localizada ou não Cadastrado. Por favor, verifique!"), false, false, true,
         false, false, false, QStringLiteral("Imprime Etiqueta"), false},
    };
    for (const VarianteFormularioItem& v : tabela)
        if (v.formulario == formulario)
            return v;
    // A form without a row gets the settings of the first one, ItemProgramado, rather than an
    // error.
    return tabela[0];
}

// A pure decision: it touches no control, and ConfiguraFormaEntrada applies the result. The
// members are, in order, category enabled, hooks enabled, category to be cleared, and what happens
// to the palletizing box.
ConfiguracaoFormaEntrada ConfiguracaoFormaEntrada::de(const QString& codigo, bool colunaFormaEntrada)
{
    using P = Paletizar;
    const ConfiguracaoFormaEntrada categoriaDesligada{false, false, true, P::Mantido};
    if (!colunaFormaEntrada) {
        // Programmed items and generated items: a category and hooks only for scale entry.
        if (codigo == rec::forma_entrada::Leitor || codigo == rec::forma_entrada::Manual
            || codigo == rec::forma_entrada::PesoPadrao)
            return categoriaDesligada;
        // Scale entry is not tested for by code. An empty or unknown code therefore also ends here
        // and enables category and hooks.
        return {true, true, false, P::Mantido};
    }
    // Entry modes: never hooks; a category for scale and manual entry.
    if (codigo == rec::forma_entrada::Leitor)
        return {false, false, true, P::Habilitado};
    if (codigo == rec::forma_entrada::PesoPadrao)
        return {false, false, true, P::Desabilitado};
    // Scale, manual and unknown codes share this result. Manual entry thus keeps its category
    // here, while the forms without the entry mode column switch it off.
    return {true, false, false, P::HabilitadoDesmarcado};
}

// ---- The controls ----

ControlesItemRecepcao::ControlesItemRecepcao(TF_OrdemRecebimentoDetalhe& detalhe, db::DataSource& fonte,
                                             FormularioItem formulario, QWidget* pai)
    : QObject(pai), Detalhe(detalhe), Fonte(fonte), Variante(VarianteFormularioItem::de(formulario))
{
    // The widgets and this object are all children of pai, so Qt's ownership frees them. This
    // object joins pai's children before the widgets do, which matters to the destructor.
    setObjectName(QStringLiteral("ControlesItemRecepcao"));
    auto edit = [&](const char* nome, const char* campo) {
        auto* e = new ui::DbEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        e->setDataBinding(&Fonte, QString::fromLatin1(campo));
        return e;
    };
    // These edits show what the exit checks looked up. They are read-only and outside the tab
    // order, so the user passes from code to code.
    auto leitura = [&](const char* nome, const char* campo) {
        ui::DbEdit* e = edit(nome, campo);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    auto botao = [&](const char* nome) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // The boxes store 1 and 0, and the click handlers compare the fields with 1; the two must
    // agree.
    auto marca = [&](const char* nome, const QString& legenda, const char* campo) {
        auto* c = new ui::DbCheckBox(legenda, pai);
        c->setObjectName(QString::fromLatin1(nome));
        c->valueChecked = QStringLiteral("1");
        c->valueUnchecked = QStringLiteral("0");
        c->setDataBinding(&Fonte, QString::fromLatin1(campo));
        return c;
    };

    rgFormaEntrada = new ui::DbRadioGroup(QStringLiteral("Forma Entrada"), pai);
    rgFormaEntrada->setObjectName(QStringLiteral("rgFormaEntrada"));
    // The labels and the codes are parallel lists, so a label and its code must stand at the same
    // position. PesoPadrao has no button here, but ConfiguraFormaEntrada takes its code as an
    // argument and a caller can pass it.
    rgFormaEntrada->setItems({QStringLiteral("Leitor"), QStringLiteral("Balança"), QStringLiteral("Manual")},
                             {rec::forma_entrada::Leitor, rec::forma_entrada::Balanca, rec::forma_entrada::Manual});
    rgFormaEntrada->setColumns(3);
    rgFormaEntrada->setImmediate(true);
    rgFormaEntrada->setDataBinding(&Fonte, QStringLiteral("FORMA_ENTRADA"));

    DBEdt_Almoxarifado = edit("DBEdt_Almoxarifado", "CODIGO_ALMOXARIFADO");
    Btn_Almoxarifado = botao("Btn_Almoxarifado");
    DBEdt_NomeAlmoxarifado = leitura("DBEdt_NomeAlmoxarifado", "NOME_ALMOXARIFADO");
    DBEdt_Destino = edit("DBEdt_Destino", "CODIGO_DESTINO");
    Btn_Destino = botao("Btn_Destino");
    DBEdt_DescricaoDestino = leitura("DBEdt_DescricaoDestino", "DESCRICAO_DESTINO");
    DBEdt_DescricaoCamara = leitura("DBEdt_DescricaoCamara", "DESCRICAO_CAMARA");
    DBEdt_DescricaoEndereco = leitura("DBEdt_DescricaoEndereco", "DESCRICAO_ENDERECO");
    DBEdt_CategoriaPesagem = edit("DBEdt_CategoriaPesagem", "CODIGO_CATEGORIA");
    Btn_CategoriaPesagem = botao("Btn_CategoriaPesagem");
    DBEdt_DescricaoCategoria = leitura("DBEdt_DescricaoCategoria", "DESCRICAO_CATEGORIA");
    DBEdt_OrdemProducao = edit("DBEdt_OrdemProducao", "ID_TABELA_PCP");
    Btn_OrdemProducao = botao("Btn_OrdemProducao");
    DBEdt_DescricaoOrdemProducao = leitura("DBEdt_DescricaoOrdemProducao", "DESCRICAO_TABELA_PCP");
    DBCkBQuantidadeProgramada = marca("DBCkBQuantidadeProgramada", QStringLiteral("Quantidade Programada"), "PROGRAMA_QUANTIDADE");
    DBEdt_QuantidadeProgramada = edit("DBEdt_QuantidadeProgramada", "QUANTIDADE_PROGRAMADA");
    DBCkBGancheira = marca("DBCkBGancheira", QStringLiteral("Gancheira"), "GANCHEIRA");
    DBEdt_QuantidadeGancheira = edit("DBEdt_QuantidadeGancheira", "QUANTIDADE_GANCHEIRA");
    DBCkBImprimeEtiqueta = marca("DBCkBImprimeEtiqueta", Variante.legendaImprimeEtiqueta, "IMPRIMIR_ETIQUETA");
    // The pointer stays null in the forms without palletizing, so test it before each use.
    DBCkBPaletizar = Variante.paletizar ? marca("DBCkBPaletizar", QStringLiteral("Paletizar"), "PALETIZAR") : nullptr;

    // Disabled until the destination is one of production.
    for (QWidget* w : {static_cast<QWidget*>(Btn_OrdemProducao), static_cast<QWidget*>(DBCkBQuantidadeProgramada),
                       static_cast<QWidget*>(DBEdt_QuantidadeProgramada)})
        w->setEnabled(false);

    // A search ends in an exit check that may throw SilentAbort, and Qt does not support
    // exceptions leaving a slot, so each click runs through guard. With this as the context
    // object, Qt drops the connections by itself when the object dies.
    auto clique = [this](QToolButton* b, void (ControlesItemRecepcao::*handler)()) {
        connect(b, &QToolButton::clicked, this,
                [this, handler] { ui::LibraryApp::instance().guard([this, handler] { (this->*handler)(); }); });
    };
    clique(Btn_Almoxarifado, &ControlesItemRecepcao::Btn_AlmoxarifadoClick);
    clique(Btn_Destino, &ControlesItemRecepcao::Btn_DestinoClick);
    clique(Btn_CategoriaPesagem, &ControlesItemRecepcao::Btn_CategoriaPesagemClick);
    clique(Btn_OrdemProducao, &ControlesItemRecepcao::Btn_OrdemProducaoClick);
    // These callbacks hold a bare this, and unlike the button connections nothing removes them
    // automatically; the destructor has to clear each one set here.
    DBEdt_Almoxarifado->onExit = [this] { DBEdt_AlmoxarifadoExit(); };
    DBEdt_Destino->onExit = [this] { DBEdt_DestinoExit(); };
    DBEdt_CategoriaPesagem->onExit = [this] { DBEdt_CategoriaPesagemExit(); };
    DBEdt_OrdemProducao->onExit = [this] { DBEdt_OrdemProducaoExit(); };
    rgFormaEntrada->onClick = [this] { rgFormaEntradaClick(); };
    DBCkBQuantidadeProgramada->onClick = [this] { DBCkBQuantidadeProgramadaClick(); };
    DBCkBGancheira->onClick = [this] { DBCkBGancheiraClick(); };
    // In the other two forms the box has no click handler and relies on its data binding alone.
    if (Variante.formulario == FormularioItem::ItemProgramado)
        DBCkBImprimeEtiqueta->onClick = [this] { DBCkBImprimeEtiquetaClick(); };

    TeclaPesquisa = new ui::SearchKey(this);
    TeclaPesquisa->bind(DBEdt_Almoxarifado, Btn_Almoxarifado);
    TeclaPesquisa->bind(DBEdt_Destino, Btn_Destino);
    TeclaPesquisa->bind(DBEdt_CategoriaPesagem, Btn_CategoriaPesagem);
    // GerarItens leaves the production order without the search key; its button still opens the
    // search.
    if (Variante.teclaOrdemProducao)
        TeclaPesquisa->bind(DBEdt_OrdemProducao, Btn_OrdemProducao);
}

// The widgets belong to pai and may outlive this object, so their callbacks must not keep pointing
// to it. The pointers are still valid here because this object became a child of pai first, and Qt
// deletes children in order. A control that gains a callback in the constructor must be added to
// these lists.
ControlesItemRecepcao::~ControlesItemRecepcao()
{
    for (ui::DbEdit* e : {DBEdt_Almoxarifado, DBEdt_Destino, DBEdt_CategoriaPesagem, DBEdt_OrdemProducao})
        e->onExit = nullptr;
    for (ui::DbCheckBox* c : {DBCkBQuantidadeProgramada, DBCkBGancheira, DBCkBImprimeEtiqueta})
        c->onClick = nullptr;
    rgFormaEntrada->onClick = nullptr;
}

QString ControlesItemRecepcao::tipoRecepcao() const
{
    return Detalhe.Lista.MainTable.field(u"TIPO_RECEPCAO").asString().trimmed();
}

// Both the destination search and the exit check ask this, so a destination offered by the search
// is looked up again in the same source.
bool ControlesItemRecepcao::destinoDaView() const
{
    return Variante.destinoDaViewNaCompraBRC && tipoRecepcao() == rec::tipo::CompraBRC;
}

// Changes the background only, never the enabled state. The colour is taken from the application's
// active palette and set for all colour groups, so the field looks the same with or without focus;
// the widget's other colours are kept.
void ControlesItemRecepcao::pinta(QWidget* w, bool habilitado)
{
    const QPalette base = QApplication::palette();
    QPalette p = w->palette();
    p.setColor(QPalette::Base, base.color(QPalette::Active, habilitado ? QPalette::Base : QPalette::Button));
    w->setPalette(p);
}

// Edit, button and background change together, so the button cannot open a search for a field that
// is closed.
void ControlesItemRecepcao::habilitaPesquisa(ui::DbEdit* edit, QToolButton* botao, bool habilita)
{
    edit->setEnabled(habilita);
    botao->setEnabled(habilita);
    pinta(edit, habilita);
}

// ---- Enabling ----

void ControlesItemRecepcao::HabilitaOrdemProducao(bool habilita)
{
    habilitaPesquisa(DBEdt_OrdemProducao, Btn_OrdemProducao, habilita);
    // isEnabled reports the effective state, so a disabled parent also counts as off here and in
    // the test below.
    DBCkBQuantidadeProgramada->setEnabled(DBEdt_OrdemProducao->isEnabled());
    pinta(DBEdt_QuantidadeProgramada, DBCkBQuantidadeProgramada->isChecked());
    // With the order closed the user could no longer uncheck the box, so a programmed quantity is
    // withdrawn from the record. For example, a change from a production to a stock destination
    // turns PROGRAMA_QUANTIDADE from 1 to 0 and empties QUANTIDADE_PROGRAMADA. Any other stored
    // value leaves the record alone.
    if (!DBCkBQuantidadeProgramada->isEnabled() && ds().field(u"PROGRAMA_QUANTIDADE").asFloat() == 1) {
        ds().field(u"PROGRAMA_QUANTIDADE").setAsFloat(0);
        ds().field(u"QUANTIDADE_PROGRAMADA").clear();
    }
}

// Applies the decision in order: category, hooks, stored values, then palletizing. Besides
// enabling controls it can change the record, so it is more than a refresh of the display.
void ControlesItemRecepcao::ConfiguraFormaEntrada(const QString& codigo)
{
    const ConfiguracaoFormaEntrada c = ConfiguracaoFormaEntrada::de(codigo, Variante.colunaFormaEntrada);
    habilitaPesquisa(DBEdt_CategoriaPesagem, Btn_CategoriaPesagem, c.categoria);
    DBCkBGancheira->setEnabled(c.gancheira);
    if (c.gancheira) {
        DBEdt_QuantidadeGancheira->setEnabled(true);
        pinta(DBEdt_QuantidadeGancheira, DBCkBGancheira->isChecked());
    } else {
        DBCkBGancheira->setChecked(false);  // its handler clears GANCHEIRA
        DBEdt_QuantidadeGancheira->setEnabled(false);
        pinta(DBEdt_QuantidadeGancheira, false);
    }
    if (c.limpaCategoria) {
        // The fields are written only when a category is stored, so an item without one is not
        // modified.
        if (ds().field(u"CODIGO_CATEGORIA").asFloat() > 0) {
            for (const char16_t* campo : {u"CODIGO_CATEGORIA", u"ID_CATEGORIA_RECEPCAO_PRODUTO", u"DESCRICAO_CATEGORIA"})
                ds().field(campo).clear();
        }
        // The hook box's handler empties the quantity only when GANCHEIRA was 1; this also catches
        // a quantity left beside another value.
        if (ds().field(u"QUANTIDADE_GANCHEIRA").asFloat() > 0)
            ds().field(u"QUANTIDADE_GANCHEIRA").clear();
    }
    if (DBCkBPaletizar) {
        using P = ConfiguracaoFormaEntrada::Paletizar;
        // Mantido leaves the box as it was; the other settings enable it, except Desabilitado.
        // Being enabled and being checked are separate: only HabilitadoDesmarcado also takes the
        // mark away.
        if (c.paletizar != P::Mantido)
            DBCkBPaletizar->setEnabled(c.paletizar != P::Desabilitado);
        // Unchecked means not palletized: the field follows the box.
        if (c.paletizar == P::HabilitadoDesmarcado) {
            DBCkBPaletizar->setChecked(false);
            if (ds().field(u"PALETIZAR").asFloat() != 0)
                ds().field(u"PALETIZAR").setAsFloat(0);
        }
    }
}

void ControlesItemRecepcao::HabilitaGancheira(bool habilita)
{
    DBEdt_QuantidadeGancheira->setEnabled(habilita);
    pinta(DBEdt_QuantidadeGancheira, habilita);
}

void ControlesItemRecepcao::HabilitaQuantidade(bool habilita)
{
    DBEdt_QuantidadeProgramada->setEnabled(habilita);
    pinta(DBEdt_QuantidadeProgramada, habilita);
}

void ControlesItemRecepcao::HabilitaAlmoxarifado()
{
    // A warehouse can be entered only when the list does not use the default receipt warehouse.
    habilitaPesquisa(DBEdt_Almoxarifado, Btn_Almoxarifado, !Detalhe.Lista.UtilizaAlmoxPadraoRecepcao());
}

// Locks the controls without changing the record. It therefore closes the order through
// habilitaPesquisa and not through HabilitaOrdemProducao(false), which would reset a programmed
// quantity. The quantities have no search button and are closed and painted one by one.
void ControlesItemRecepcao::DesabilitaControles()
{
    habilitaPesquisa(DBEdt_Almoxarifado, Btn_Almoxarifado, false);
    habilitaPesquisa(DBEdt_Destino, Btn_Destino, false);
    habilitaPesquisa(DBEdt_CategoriaPesagem, Btn_CategoriaPesagem, false);
    habilitaPesquisa(DBEdt_OrdemProducao, Btn_OrdemProducao, false);
    for (QWidget* w : {static_cast<QWidget*>(rgFormaEntrada), static_cast<QWidget*>(DBCkBQuantidadeProgramada),
                       static_cast<QWidget*>(DBCkBGancheira), static_cast<QWidget*>(DBCkBImprimeEtiqueta)})
        w->setEnabled(false);
    if (DBCkBPaletizar)
        DBCkBPaletizar->setEnabled(false);
    for (ui::DbEdit* e : {DBEdt_QuantidadeProgramada, DBEdt_QuantidadeGancheira}) {
        e->setEnabled(false);
        pinta(e, false);
    }
}

// ---- Check boxes and the selector ----

void ControlesItemRecepcao::rgFormaEntradaClick()
{
    // The index is negative while no option is selected, and there is then no code to apply.
    const int i = rgFormaEntrada->itemIndex();
    if (i < 0)
        return;
    ConfiguraFormaEntrada(rgFormaEntrada->value());
    // The programmed item form opens the record for editing if necessary and stores the code at
    // once. The other forms store only the label, and only during an edit: index 1 puts Balança in
    // DESCRICAO_FORMA_ENTRADA, while the code is left to the group's binding.
    if (Variante.selecaoGravaFormaEntrada) {
        if (!ds().editing())
            ds().edit();
        ds().field(u"FORMA_ENTRADA").setAsString(rgFormaEntrada->value());
    } else if (ds().editing()) {
        ds().field(u"DESCRICAO_FORMA_ENTRADA").setAsString(rgFormaEntrada->items().at(i));
    }
}

void ControlesItemRecepcao::DBCkBQuantidadeProgramadaClick()
{
    HabilitaQuantidade(DBCkBQuantidadeProgramada->isChecked());
    // Unchecking discards the quantity, so none remains behind a box that says it is not used. The
    // test for 1 makes a repeated call harmless: the second finds 0 and writes nothing.
    if (!DBCkBQuantidadeProgramada->isChecked() && ds().field(u"PROGRAMA_QUANTIDADE").asFloat() == 1) {
        ds().field(u"PROGRAMA_QUANTIDADE").setAsFloat(0);
        ds().field(u"QUANTIDADE_PROGRAMADA").clear();
    }
}

void ControlesItemRecepcao::DBCkBGancheiraClick()
{
    HabilitaGancheira(DBCkBGancheira->isChecked());
    // ConfiguraFormaEntrada unchecks this box when the entry mode has no hooks, and relies on this
    // step to set GANCHEIRA to 0 and empty its quantity.
    if (!DBCkBGancheira->isChecked() && ds().field(u"GANCHEIRA").asFloat() == 1) {
        ds().field(u"GANCHEIRA").setAsFloat(0);
        ds().field(u"QUANTIDADE_GANCHEIRA").clear();
    }
}

void ControlesItemRecepcao::DBCkBImprimeEtiquetaClick()
{
    // Outside an edit the click changes nothing in the record.
    if (ds().editing())
        ds().field(u"IMPRIMIR_ETIQUETA").setAsFloat(DBCkBImprimeEtiqueta->isChecked() ? 1 : 0);
}

// ---- Searches ----

QString ControlesItemRecepcao::SqlPesquisaAlmoxarifado() const
{
    // The column order belongs to the numbers Btn_AlmoxarifadoClick passes: the result is column
    // 2, the code. Reordering the columns without changing the numbers would write the name into
    // the code field.
    return QStringLiteral("SELECT NOME \"Nome\", CODIGO_ALMOXARIFADO \"Código\"\n"
                          "  FROM ZORLA_MAT.V_ALMOXARIFADO\n"
                          " WHERE CODIGO_EMPRESA = %1")
        .arg(numero(Detalhe.Lista.EmpresaEscolhida()));
}

QString ControlesItemRecepcao::SqlPesquisaCategoria()
{
    return QStringLiteral("SELECT codigo_categoria \"Código\", descricao \"Descrição\"\n"
                          "  FROM zorla_ven.categoria_recepcao_produto");
}

QString ControlesItemRecepcao::SqlPesquisaDestino() const
{
    // A cancelled sale returns to no stock: only destinations that update none.
    const bool cancelamento = tipoRecepcao() == rec::tipo::CancelamentoNFe;
    // The table or view is chosen by destinoDaView, and the stock condition by the receipt type.
    // IS NOT NULL is no idle condition: it leaves out the destinations that SqlLeituraDestino
    // would refuse, so the list and the check agree.
    return QStringLiteral("SELECT descricao \"Descrição\", codigo_destino \"Código\",\n"
                          "       CASE tipo_estoque WHEN 'P' THEN 'Produção' ELSE 'Estoque' END \"Tipo     \"\n"
                          "  FROM %1\n"
                          " WHERE ativo = 1\n"
                          "   AND %2")
        .arg(destinoDaView() ? QStringLiteral("zorla_ven.v_destino_recepcao_produto")
                             : QStringLiteral("zorla_ven.destino_recepcao_produto"),
             cancelamento ? QStringLiteral("atualiza_estoque = 0") : QStringLiteral("atualiza_estoque IS NOT NULL"));
}

QString ControlesItemRecepcao::SqlPesquisaOrdemProducao() const
{
    // Only orders without a closing date are offered, the same condition under which
    // DBEdt_OrdemProducaoExit accepts a number.
    return QStringLiteral("SELECT ID_TABELA_PCP \"Número\", DESCRICAO \"Descrição\"\n"
                          "  FROM ZORLA_PCP.TABELA_PCP\n"
                          " WHERE data_encerramento IS NULL\n"
                          "   AND CODIGO_EMPRESA = %1")
        .arg(numero(Detalhe.Lista.EmpresaEscolhida()));
}

QString ControlesItemRecepcao::SqlLeituraDestino(bool daView, bool comAlmoxarifado)
{
    // The CASE keeps one statement for all receipt types. For type N only destinations with
    // atualiza_estoque 0 match; for others the column is compared with itself, which is true for
    // any value but null. A null type counts as C. The left joins keep a destination that has no
    // chamber or address, with null descriptions. The optional column brings its own leading
    // comma, so the list stays valid without it.
    return QStringLiteral("SELECT destino.id_destino_recepcao_produto, destino.codigo_destino, destino.descricao,\n"
                          "       destino.id_camara, destino.id_endereco_almoxarifado, destino.tipo_estoque,\n"
                          "       camara.descricao descricao_camara, endereco.descricao descricao_endereco%1\n"
                          "  FROM %2 destino\n"
                          "  LEFT JOIN zorla_mat.camara camara ON camara.id_camara = destino.id_camara\n"
                          "  LEFT JOIN zorla_mat.endereco_almoxarifado endereco\n"
                          "         ON endereco.id_endereco_almoxarifado = destino.id_endereco_almoxarifado\n"
                          " WHERE destino.codigo_destino = :codigo_destino\n"
                          "   AND destino.atualiza_estoque = CASE coalesce(:tipo_recepcao, 'C') WHEN 'N' THEN 0\n"
                          "                                  ELSE destino.atualiza_estoque END\n"
                          "   AND destino.ativo = 1")
        .arg(comAlmoxarifado ? QStringLiteral(",\n       endereco.codigo_almoxarifado") : QString(),
             daView ? QStringLiteral("zorla_ven.v_destino_recepcao_produto") : QStringLiteral("zorla_ven.destino_recepcao_produto"));
}

void ControlesItemRecepcao::pesquisa(ui::DbEdit* campo, const QString& sql, int resultado, int padrao, int operador,
                                     const char* nomeCampo, void (ControlesItemRecepcao::*saida)())
{
    // The search buttons accept no focus, so it is moved to the code field here before the search
    // window opens.
    campo->setFocus(Qt::OtherFocusReason);
    const QVariant valor = F_PesquisaGlobal5->Open(sql, resultado, padrao, operador, pgWordSearch);
    // Without a chosen value the record is left as it was and is not put into edit mode.
    if (!valor.isValid() || valor.isNull())
        return;
    Fonte.edit();
    // The value is written only if the source really entered edit mode; the exit check would also
    // return at once otherwise. Running that check afterwards fills in the descriptions and treats
    // a picked code like a typed one.
    if (!ds().editing())
        return;
    ds().field(QString::fromLatin1(nomeCampo)).setValue(valor);
    (this->*saida)();
}

void ControlesItemRecepcao::Btn_AlmoxarifadoClick()
{
    pesquisa(DBEdt_Almoxarifado, SqlPesquisaAlmoxarifado(), 2, 1, 1, "CODIGO_ALMOXARIFADO",
             &ControlesItemRecepcao::DBEdt_AlmoxarifadoExit);
}

void ControlesItemRecepcao::Btn_DestinoClick()
{
    pesquisa(DBEdt_Destino, SqlPesquisaDestino(), 2, 1, 1, "CODIGO_DESTINO", &ControlesItemRecepcao::DBEdt_DestinoExit);
}

void ControlesItemRecepcao::Btn_CategoriaPesagemClick()
{
    // Here the code is the first column and the description the second, so the first two numbers
    // are 1 and 2, the reverse of the warehouse and destination searches.
    pesquisa(DBEdt_CategoriaPesagem, SqlPesquisaCategoria(), 1, 2, 1, "CODIGO_CATEGORIA",
             &ControlesItemRecepcao::DBEdt_CategoriaPesagemExit);
}

void ControlesItemRecepcao::Btn_OrdemProducaoClick()
{
    pesquisa(DBEdt_OrdemProducao, SqlPesquisaOrdemProducao(), 1, 2, 3, "ID_TABELA_PCP",
             &ControlesItemRecepcao::DBEdt_OrdemProducaoExit);
}

// ---- Exit checks ----

void ControlesItemRecepcao::DBEdt_AlmoxarifadoExit()
{
    if (!ds().editing())
        return;
    db::Field& codigo = ds().field(u"CODIGO_ALMOXARIFADO");
    // An emptied code is accepted and takes its name with it, so no name stands beside an empty
    // code.
    if (vazio(codigo)) {
        ds().field(u"NOME_ALMOXARIFADO").clear();
        return;
    }
    // The lookup carries the same company condition as the search, so a warehouse of another
    // company is refused even when its code exists.
    const QVariant nome = BuscaValor(QStringLiteral("zorla_mat.v_almoxarifado"), QStringLiteral("Nome"),
                                     QStringLiteral("Codigo_Almoxarifado"),
                                     QStringLiteral("CODIGO_EMPRESA = ") + numero(Detalhe.Lista.EmpresaEscolhida()),
                                     codigo.value());
    if (!nome.isValid() || nome.isNull()) {
        mensagem(ui::MsgKind::Error, QStringLiteral("Atenção! Almoxarifado não cadastrado ou inativo no sistema! "));
        codigo.clear();
        ds().field(u"NOME_ALMOXARIFADO").clear();
        // The throw also stops the caller, after both fields have been cleared. The category and
        // order checks, in contrast, return normally and only ask for the focus back.
        throw SilentAbort();
    }
    ds().field(u"NOME_ALMOXARIFADO").setValue(nome);
}

void ControlesItemRecepcao::DBEdt_CategoriaPesagemExit()
{
    if (!ds().editing())
        return;
    db::Field& codigo = ds().field(u"CODIGO_CATEGORIA");
    // The code is cleared too, because a code of blanks is empty for this test but not null in the
    // record.
    if (vazio(codigo)) {
        for (const char16_t* campo : {u"CODIGO_CATEGORIA", u"ID_CATEGORIA_RECEPCAO_PRODUTO", u"DESCRICAO_CATEGORIA"})
            ds().field(campo).clear();
        return;
    }
    const QString tabela = QStringLiteral("ZORLA_VEN.CATEGORIA_RECEPCAO_PRODUTO");
    const QVariant id = BuscaValor(tabela, QStringLiteral("ID_CATEGORIA_RECEPCAO_PRODUTO"), QStringLiteral("CODIGO_CATEGORIA"),
                                   QString(), codigo.value());
    if (!id.isValid() || id.isNull()) {
        mensagem(ui::MsgKind::Warning, Variante.categoriaNaoLocalizada);
        // The id goes with the code: a category refused must not stay stored behind an empty code.
        for (const char16_t* campo : {u"CODIGO_CATEGORIA", u"ID_CATEGORIA_RECEPCAO_PRODUTO", u"DESCRICAO_CATEGORIA"})
            ds().field(campo).clear();
        foca(DBEdt_CategoriaPesagem);
        return;
    }
    // The record keeps both the id and the typed code. Each lookup uses the code, so id and
    // description come from the same category.
    ds().field(u"ID_CATEGORIA_RECEPCAO_PRODUTO").setValue(id);
    ds().field(u"DESCRICAO_CATEGORIA")
        .setValue(BuscaValor(tabela, QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_CATEGORIA"), QString(), codigo.value()));
}

void ControlesItemRecepcao::DBEdt_OrdemProducaoExit()
{
    if (!ds().editing())
        return;
    db::Field& id = ds().field(u"ID_TABELA_PCP");
    // The chamber and address summary goes with the order because it holds the order's own text,
    // set at the end of this method.
    const auto limpa = [this] {
        for (const char16_t* campo : {u"ID_TABELA_PCP", u"DESCRICAO_TABELA_PCP", u"DESCRICAO_CAMARA_ENDERECO"})
            ds().field(campo).clear();
    };
    if (vazio(id)) {
        limpa();
        return;
    }
    const QVariant descricao = BuscaValor(QStringLiteral("ZORLA_PCP.TABELA_PCP"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("ID_TABELA_PCP"), QStringLiteral("data_encerramento is null"), id.value());
    if (!descricao.isValid() || descricao.isNull()) {
        mensagem(ui::MsgKind::Warning, Variante.ordemProducaoNaoLocalizada);
        limpa();
        foca(DBEdt_OrdemProducao);
        return;
    }
    ds().field(u"DESCRICAO_TABELA_PCP").setValue(descricao);
    // The summary column shows the order instead of a place: order 1234 gives OP 1234.
    ds().field(u"DESCRICAO_CAMARA_ENDERECO").setAsString(QStringLiteral("OP ") + id.asString());
}

// Used for an empty and for a refused code. Clearing TIPO_ESTOQUE matters beyond the display,
// since DBEdt_DestinoExit reads it to decide whether the order may be entered. The summary is kept
// in the form whose variant says so.
void ControlesItemRecepcao::limpaDestino()
{
    for (const char16_t* campo : {u"CODIGO_DESTINO", u"DESCRICAO_DESTINO", u"DESCRICAO_CAMARA", u"DESCRICAO_ENDERECO",
                                  u"TIPO_ESTOQUE"})
        ds().field(campo).clear();
    if (Variante.destinoLimpaCamaraEndereco)
        ds().field(u"DESCRICAO_CAMARA_ENDERECO").clear();
}

void ControlesItemRecepcao::DBEdt_DestinoExit()
{
    if (!ds().editing())
        return;
    // A code of blanks becomes null here, and the next test then skips the query.
    if (vazio(ds().field(u"CODIGO_DESTINO")))
        limpaDestino();
    if (!ds().field(u"CODIGO_DESTINO").isNull()) {
        db::Query q;
        q.setSql(SqlLeituraDestino(destinoDaView(), false));
        q.paramByName(u"codigo_destino").setValue(ds().field(u"CODIGO_DESTINO").value());
        q.paramByName(u"tipo_recepcao").setAsString(tipoRecepcao());
        q.open();
        // No row means that the code does not exist, is inactive, or is not allowed for this
        // receipt type; the user gets the same message for each.
        if (q.isEmpty()) {
            mensagem(ui::MsgKind::Error, QStringLiteral("Destino Inválido !"));
            limpaDestino();
            foca(DBEdt_Destino);
            throw SilentAbort();
        }
        const QString tipo = q.field(u"TIPO_ESTOQUE").asString();
        ds().field(u"ID_DESTINO_RECEPCAO_PRODUTO").setValue(q.field(u"ID_DESTINO_RECEPCAO_PRODUTO").value());
        ds().field(u"TIPO_ESTOQUE").setValue(q.field(u"TIPO_ESTOQUE").value());
        ds().field(u"DESCRICAO_DESTINO").setValue(q.field(u"DESCRICAO").value());
        // A stock destination brings its chamber and address and drops the production order, since
        // the two exclude each other. The summary takes the address or the chamber according to
        // the form. A destination of any other type loses the place, and DBEdt_OrdemProducaoExit
        // writes the summary once an order is entered.
        if (tipo == QLatin1String("E")) {
            ds().field(u"DESCRICAO_CAMARA").setValue(q.field(u"DESCRICAO_CAMARA").value());
            ds().field(u"DESCRICAO_ENDERECO").setValue(q.field(u"DESCRICAO_ENDERECO").value());
            ds().field(u"DESCRICAO_CAMARA_ENDERECO")
                .setValue(q.field(Variante.camaraEnderecoPeloEndereco ? u"DESCRICAO_ENDERECO" : u"DESCRICAO_CAMARA").value());
            ds().field(u"ID_TABELA_PCP").clear();
            ds().field(u"DESCRICAO_TABELA_PCP").clear();
        } else {
            ds().field(u"DESCRICAO_CAMARA").clear();
            ds().field(u"DESCRICAO_ENDERECO").clear();
            if (Variante.destinoLimpaCamaraEndereco)
                ds().field(u"DESCRICAO_CAMARA_ENDERECO").clear();
        }
        HabilitaOrdemProducao(tipo == QLatin1String("P"));
    }
    // This also covers the empty code: TIPO_ESTOQUE has been cleared, does not equal P, and the
    // order controls close. After a destination was found, the field holds the type just read, so
    // the state set above is confirmed.
    HabilitaOrdemProducao(ds().field(u"TIPO_ESTOQUE").asString() == QLatin1String("P"));
}

}  // namespace zorla
