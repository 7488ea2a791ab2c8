/*
 * Generates pallets for the programmed products of a receipt order and prints a label for each
 * one. Showing the window loads the pallet models, selects the order's model and computes
 * suggested counts per product; choosing another model computes them again. Generating walks the
 * marked product rows, inserts one pallet per unit of the requested count and prints its label
 * before going on to the next. The current rows of Q_Modelo and Q_ProdutosPallet are shared state:
 * the insert takes its values from them, so both must stand on the right row when it runs. A
 * pallet is stored before its label is printed, so a printing failure does not undo it.
 */
#include "receipt/U_OrdemRecebimentoDetalhePallet.h"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/format/Text.h"
#include "platform/printers/Printers.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/LinhaDeControles.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

namespace {

// The category starts at warning level, so the informational lines about printing appear in the
// log once it is enabled for them.
Q_LOGGING_CATEGORY(lcPallet, "zorla.receipt.pallet", QtWarningMsg)

ui::MessageService& mensagens()
{
    return ui::LibraryApp::instance().messages();
}

// Ids go to the label routines as texts, whole numbers without separators.
QString comoTexto(double valor)
{
    return db::variantToText(QVariant(valor));
}

const char* const kFormatoQuantidade = "###,###,##0.000";
const char* const kFormatoInteiro = "###,###,##0";

}  // namespace

// The detail is held by reference and its order is read throughout, so it must outlive this
// window. The data sources are tied here to the queries whose rows they show.
TF_OrdemRecebimentoDetalhePallet::TF_OrdemRecebimentoDetalhePallet(TF_OrdemRecebimentoDetalhe& detalhe, QWidget* owner)
    : TF_Single_Form5(owner), Detalhe(detalhe), DS_Modelo(&Q_Modelo), DS_ProdutosPallet(&Q_ProdutosPallet)
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoDetalhePallet"));
    setWindowTitle(QStringLiteral("Detalhe Ordem Recebimento - Gerar Pallets"));
    resize(860, 460);

    Q_Modelo.setObjectName(QStringLiteral("Q_Modelo"));
    // Models of type 'P' are offered. The combo is filled in this row order and its index is
    // converted straight to a record number, so the two must keep the same sequence.
    Q_Modelo.setSql(QStringLiteral("SELECT ID_MODELO_PALLET, DESCRICAO, DESMONTAR_PALLET, ID_LAYOUT_PALLET, ID_LAYOUT_CAIXA,\n"
                                   "       QUANTIDADE_PADRAO, QUANTIDADE_MINIMA, QUANTIDADE_MAXIMA, CODIGO_CLIENTE,\n"
                                   "       TARA_PALLET, TARA_RACK, TARA_STRETCH, TARA_CANTONEIRA\n"
                                   "  FROM ZORLA_PCP.MODELO_PALLET\n"
                                   " WHERE TIPO = 'P'\n"
                                   " ORDER BY ID_MODELO_PALLET"));
    Q_ProdutosPallet.setObjectName(QStringLiteral("Q_ProdutosPallet"));
    Q_ProdutosPallet.setSql(SqlProdutosPallet());
    // The marks and counts are the user's choices for this window only.
    Q_ProdutosPallet.setCachedUpdates(true);
    // The formats are set after each open because CarregaProdutosPallet closes and reopens the
    // query whenever the model changes.
    Q_ProdutosPallet.afterOpen = [](db::DataSet& ds) {
        ds.field(u"QUANTIDADE").displayFormat = QString::fromLatin1(kFormatoQuantidade);
        for (const char* campo : {"PALLETS_SUGERIDOS", "QUANTIDADE_IMPRESSAO", "VOLUMES_CALCULADOS"})
            ds.field(QString::fromLatin1(campo)).displayFormat = QString::fromLatin1(kFormatoInteiro);
    };
    Q_EtiquetaZPL.setObjectName(QStringLiteral("Q_EtiquetaZPL"));

    btnGerar = addToolButton(QStringLiteral("btnGerar"), QStringLiteral("&Gerar"),
                             QStringLiteral("Gerar os pallets e imprimir as etiquetas"));

    QWidget* area = clientArea();
    cmbImpressora = new QComboBox(area);
    cmbImpressora->setObjectName(QStringLiteral("cmbImpressora"));
    cmbModeloPallet = new QComboBox(area);
    cmbModeloPallet->setObjectName(QStringLiteral("cmbModeloPallet"));
    // The filter lets the window see the combo lose focus, which reloads the products; the
    // destructor takes it off again.
    cmbModeloPallet->installEventFilter(this);

    grdProdutosPallet = new ui::DbGrid(ui::DbGrid::Kind::Table, area);
    grdProdutosPallet->setObjectName(QStringLiteral("grdProdutosPallet"));
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
    };
    const Coluna colunas[] = {{"GERAR", "Gerar", 50},
                              {"CODIGO_PRODUTO", "Produto", 70},
                              {"DESCRICAO_PRODUTO", "Nome", 240},
                              {"QUANTIDADE", "Quantidade Nota", 110},
                              {"CODIGO_UNIDADE_MEDIDA", "Und", 45},
                              {"VOLUMES_CALCULADOS", "Volumes Calculados", 120},
                              {"PALLETS_SUGERIDOS", "Pallets Sugeridos", 110},
                              {"QUANTIDADE_IMPRESSAO", "Gerar Pallets", 95}};
    // Columns start read-only. The mark and the number of pallets to generate are then opened for
    // editing, so the invoice quantity, calculated volumes and suggestion stay as the query gave
    // them.
    for (const Coluna& c : colunas) {
        ui::DbColumn& col = grdProdutosPallet->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.editable = false;
    }
    // The mark is taken by position, so GERAR must remain the first entry of the column list. Its
    // checked value 1 is what btnGerarClick tests and what MarcaProdutosPallet writes.
    ui::DbColumn& gerar = grdProdutosPallet->column(0);
    gerar.editable = true;
    gerar.checkBox = true;
    gerar.valueChecked = QStringLiteral("1");
    gerar.valueUnchecked = QStringLiteral("0");
    gerar.immediatePost = true;
    grdProdutosPallet->column(grdProdutosPallet->columnOfField(QStringLiteral("QUANTIDADE_IMPRESSAO"))).editable = true;
    grdProdutosPallet->setDataSource(&DS_ProdutosPallet);
    grdProdutosPallet->applyColumns();

    btnSelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), area);
    btnSelecionarTodos->setObjectName(QStringLiteral("btnSelecionarTodos"));
    btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), area);
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));

    auto* corpo = new QVBoxLayout(area);
    corpo->addWidget(recebimento::linha(area, {new QLabel(QStringLiteral("Impressora"), area), cmbImpressora,
                                               new QLabel(QStringLiteral("Modelo Pallet"), area), cmbModeloPallet}, 3));
    corpo->addWidget(grdProdutosPallet, 1);
    corpo->addWidget(recebimento::linha(area, {btnSelecionarTodos, btnDesmarcarTodos}));

    // The handlers run long after the constructor has returned. Capturing app by reference works
    // because it names the application object and not a local one.
    auto& app = ui::LibraryApp::instance();
    connect(btnGerar, &QToolButton::clicked, this, [this, &app] { app.guard([this] { btnGerarClick(); }); });
    connect(btnSelecionarTodos, &QPushButton::clicked, this, [this, &app] { app.guard([this] { MarcaProdutosPallet(1); }); });
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, [this, &app] { app.guard([this] { MarcaProdutosPallet(0); }); });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the combo in mostraModelo does not trigger a reload of its own.
    connect(cmbModeloPallet, &QComboBox::activated, this,
            [this, &app](int indice) { app.guard([this, indice] { modeloEscolhido(indice); }); });
}

TF_OrdemRecebimentoDetalhePallet::~TF_OrdemRecebimentoDetalhePallet()
{
    // Deleting widgets can move the focus. Without this, a focus-out from the combo could reload
    // the products while the window is being taken down.
    cmbModeloPallet->removeEventFilter(this);
    delete grdProdutosPallet;  // before the data source it reads
}

// This is the detail's live row and not a copy, so the values read through it are those of the
// order the detail stands on.
db::Query& TF_OrdemRecebimentoDetalhePallet::ordem()
{
    return Detalhe.Lista.MainTable;
}

// Builds one row per programmed item and matching invoice line. An invoice in KG is turned into
// volumes by net weight, any other unit counts as volumes already: 1250 KG at 20 each is 62.5,
// plus 0.499 is 62.999, so 63 volumes. With 10 per pallet, 6.3 plus 0.499 gives 6.799, so 7
// pallets. An exact 60 volumes gives 6.499, so 6. An item with no invoice line stays in the list
// with null quantities.
QString TF_OrdemRecebimentoDetalhePallet::SqlProdutosPallet()
{
    // Volumes and pallets are brought up to the next whole number unless the fraction is below 0.001:
    // numeric arithmetic, whose round takes halves away from zero.
    return QStringLiteral(
        "SELECT 0 GERAR, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.PESO_LIQUIDO,\n"
        "       NF.QUANTIDADE, NF.CODIGO_UNIDADE_MEDIDA, RIP.CODIGO_ALMOXARIFADO, M.QUANTIDADE_PADRAO,\n"
        "       CASE WHEN NF.CODIGO_UNIDADE_MEDIDA = 'KG' THEN ROUND((NF.QUANTIDADE / P.PESO_LIQUIDO) + 0.499)\n"
        "            ELSE NF.QUANTIDADE END VOLUMES_CALCULADOS,\n"
        "       ROUND((CASE WHEN NF.CODIGO_UNIDADE_MEDIDA = 'KG' THEN ROUND((NF.QUANTIDADE / P.PESO_LIQUIDO) + 0.499)\n"
        "                   ELSE NF.QUANTIDADE END / M.QUANTIDADE_PADRAO) + 0.499) PALLETS_SUGERIDOS,\n"
        "       ROUND((CASE WHEN NF.CODIGO_UNIDADE_MEDIDA = 'KG' THEN ROUND((NF.QUANTIDADE / P.PESO_LIQUIDO) + 0.499)\n"
        "                   ELSE NF.QUANTIDADE END / M.QUANTIDADE_PADRAO) + 0.499) QUANTIDADE_IMPRESSAO\n"
        "  FROM ZORLA_VEN.RECEPCAO_ITEM_PROGRAMADO RIP\n"
        "  JOIN ZORLA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO\n"
        "  LEFT JOIN (SELECT IE.CODIGO_MATERIAL, IE.QUANTIDADE, IE.CODIGO_UNIDADE_MEDIDA\n"
        "               FROM ZORLA_MAT.ITEM_ENTRADA IE\n"
        "               JOIN ZORLA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = IE.SEQUENCIAL_NOTA_ENTRADA\n"
        "              WHERE NE.CHAVE_ACESSO_NFE = :CHAVE_ACESSO_NFE) NF ON NF.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
        "  LEFT JOIN ZORLA_PCP.MODELO_PALLET M ON M.ID_MODELO_PALLET = :ID_MODELO_PALLET\n"
        " WHERE RIP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
        " ORDER BY P.CODIGO_PRODUTO");
}

// ---- Showing ----

void TF_OrdemRecebimentoDetalhePallet::FormShow()
{
    TF_Single_Form5::FormShow();
    const printers::Destinations impressoras = printers::destinations();
    cmbImpressora->clear();
    cmbImpressora->addItems(impressoras.names);
    // With no default printer among the names the index is -1 and the combo shows no choice;
    // EnviaImpressora then receives an empty name and leaves the selection to chooseQueue.
    cmbImpressora->setCurrentIndex(int(impressoras.names.indexOf(impressoras.defaultName)));
    Q_Modelo.close();
    Q_Modelo.open();
    // The order's model is preselected when the order is palletized; otherwise the row on which
    // the query opened stands. This has to come before the two calls below, which both read the
    // current model.
    if (ordem().field(u"PALETIZAR").asFloat() == 1)
        Q_Modelo.locate(QStringLiteral("ID_MODELO_PALLET"), ordem().field(u"ID_MODELO_PALLET").value());
    mostraModelo();
    CarregaProdutosPallet();
}

// Reads the descriptions by row number without moving the cursor, so the model located by FormShow
// remains current. Record numbers count from 1 and combo indexes from 0: the third model has
// record number 3 and index 2.
void TF_OrdemRecebimentoDetalhePallet::mostraModelo()
{
    QStringList descricoes;
    const int descricao = Q_Modelo.field(u"DESCRICAO").index();
    for (int linha = 0; linha < Q_Modelo.recordCount(); ++linha)
        descricoes << db::variantToText(Q_Modelo.valueAt(linha, descricao));
    cmbModeloPallet->clear();
    cmbModeloPallet->addItems(descricoes);
    cmbModeloPallet->setCurrentIndex(Q_Modelo.recNo() - 1);
}

void TF_OrdemRecebimentoDetalhePallet::modeloEscolhido(int indice)
{
    // The reverse of mostraModelo: index 2 moves the query to record 3. An index outside the list
    // leaves the current model, and the products are reloaded for it all the same.
    if (indice >= 0 && indice < Q_Modelo.recordCount())
        Q_Modelo.setRecNo(indice + 1);
    CarregaProdutosPallet();
}

// Leaving the combo reloads the products for the current model. The guard keeps an error from
// escaping into Qt's event delivery, and the event still goes to the base class, so the combo
// handles its focus normally.
bool TF_OrdemRecebimentoDetalhePallet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmbModeloPallet && event->type() == QEvent::FocusOut)
        ui::LibraryApp::instance().guard([this] { CarregaProdutosPallet(); });
    return TF_Single_Form5::eventFilter(watched, event);
}

// Recomputes the product rows for the current model and order. A reload starts afresh: every mark
// returns to 0 and the counts to generate return to the suggested ones, dropping what was typed in
// the grid.
void TF_OrdemRecebimentoDetalhePallet::CarregaProdutosPallet()
{
    Q_ProdutosPallet.close();
    Q_ProdutosPallet.paramByName(u"ID_MODELO_PALLET").setValue(Q_Modelo.field(u"ID_MODELO_PALLET").value());
    Q_ProdutosPallet.paramByName(u"CHAVE_ACESSO_NFE").setAsString(ordem().field(u"CHAVE_ACESSO_NFE").asString());
    Q_ProdutosPallet.paramByName(u"ID_RECEPCAO_PRODUTO").setValue(ordem().field(u"ID_RECEPCAO_PRODUTO").value());
    // SQLSTATE 22012 is division by zero, the one failure explained to the user in terms of the
    // registers. A lost connection and other database errors go up unchanged.
    try {
        Q_ProdutosPallet.open();
    } catch (const db::DbError& e) {
        // The volumes and pallets divide by a value of a register the user keeps: told by its name and value.
        if (e.lostConnection() || e.sqlState() != QLatin1String("22012"))
            throw;
        throw Error(TextoDivisorZero());
    }
}

// Finds which divisor was zero after the product query failed, looking first at the model and then
// at the products. A null default quantity is passed over because dividing by null gives null in
// SQL and raises no error.
QString TF_OrdemRecebimentoDetalhePallet::TextoDivisorZero()
{
    const db::Field& padrao = Q_Modelo.field(u"QUANTIDADE_PADRAO");
    if (!padrao.isNull() && padrao.asFloat() == 0)
        return QStringLiteral("Atenção! O Modelo de Pallet \"%1\" está com a Quantidade Padrão igual a 0: não é possível "
                              "calcular os pallets sugeridos. Por favor, verifique o cadastro do Modelo de Pallet!")
            .arg(Q_Modelo.field(u"DESCRICAO").asString());
    // A product invoiced in kilograms whose net weight per volume is 0.
    db::Query q;
    // Repeats the conditions under which the main query divides by net weight: an item of this
    // order, on this invoice, in KG. One product is named, the lowest code, even if several have
    // zero weight.
    q.setSql(QStringLiteral("SELECT P.CODIGO_PRODUTO, P.DESCRICAO\n"
                            "  FROM ZORLA_VEN.RECEPCAO_ITEM_PROGRAMADO RIP\n"
                            "  JOIN ZORLA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = RIP.SEQUENCIAL_PRODUTO\n"
                            "  JOIN ZORLA_MAT.ITEM_ENTRADA IE ON IE.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
                            "  JOIN ZORLA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = IE.SEQUENCIAL_NOTA_ENTRADA\n"
                            " WHERE RIP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
                            "   AND NE.CHAVE_ACESSO_NFE = :CHAVE_ACESSO_NFE\n"
                            "   AND IE.CODIGO_UNIDADE_MEDIDA = 'KG'\n"
                            "   AND P.PESO_LIQUIDO = 0\n"
                            " ORDER BY P.CODIGO_PRODUTO\n"
                            " LIMIT 1"));
    q.paramByName(u"ID_RECEPCAO_PRODUTO").setValue(ordem().field(u"ID_RECEPCAO_PRODUTO").value());
    q.paramByName(u"CHAVE_ACESSO_NFE").setAsString(ordem().field(u"CHAVE_ACESSO_NFE").asString());
    q.open();
    if (!q.isEmpty())
        return QStringLiteral("Atenção! O Produto %1 - %2 está com o Peso Líquido igual a 0: não é possível calcular os "
                              "volumes da nota, que vem em KG. Por favor, verifique o cadastro do Produto!")
            .arg(q.field(u"CODIGO_PRODUTO").asString(), q.field(u"DESCRICAO").asString());
    // Reached when neither check finds the zero, for instance because the register was corrected
    // between the failed query and this one.
    return QStringLiteral("Atenção! Um valor igual a 0 no cadastro do Modelo de Pallet ou dos Produtos impede o cálculo dos "
                          "volumes e pallets. Por favor, verifique!");
}

void TF_OrdemRecebimentoDetalhePallet::MarcaProdutosPallet(int valor)
{
    // Each row takes its own mark: two items of one product are two rows the user sees apart.
    db::Query& q = Q_ProdutosPallet;
    // The grid is held still while the cursor runs over the rows, and the scope guard releases it
    // even if an edit or post throws.
    q.disableControls();
    const auto reativa = qScopeGuard([&q] { q.enableControls(); });
    // Remembers the user's row, since the loop leaves the cursor at the end. The marks are posted
    // into the query's cached updates.
    const db::Bookmark onde = q.bookmark();
    for (q.first(); !q.eof(); q.next()) {
        q.edit();
        q.field(u"GERAR").setAsInteger(valor);
        q.post();
    }
    if (!onde.isNull() && q.bookmarkValid(onde))
        q.gotoBookmark(onde);
}

// ---- Generating ----

void TF_OrdemRecebimentoDetalhePallet::btnGerarClick()
{
    if (mensagens().ask(QStringLiteral("Deseja gerar os pallets para os produtos selecionados?"), ui::Button::Yes | ui::Button::No)
        != ui::Button::Yes)
        return;
    // The loop's cursor position is also how the product reaches GeraPallet, so nothing in the
    // loop may move this query except its own next.
    db::Query& q = Q_ProdutosPallet;
    q.disableControls();
    const auto reativa = qScopeGuard([&q] { q.enableControls(); });
    try {
        // The station name is read once and written on each pallet of the run.
        const QString estacao = NomeEstacao();
        q.first();
        // The layout is checked before the first insert, so a model with a null or 0 layout
        // generates no pallets at all.
        const db::Field& layout = Q_Modelo.field(u"ID_LAYOUT_PALLET");
        if (layout.isNull() || layout.asFloat() == 0) {
            mensagens().show(ui::MsgKind::Error, QStringLiteral("Atenção! Layout Etiqueta não informado para o Modelo de "
                                                                "Pallet selecionado, verifique o cadastro!"));
            // The user has already been told, so this leaves the run for the empty handler below
            // and no second message appears.
            throw SilentAbort();
        }
        const QString idLayout = comoTexto(layout.asFloat());
        const QString impressora = cmbImpressora->currentText();
        // Counts pallets stored over all products. It decides how a lost connection is reported
        // and whether anything was selected.
        int gerados = 0;
        for (; !q.eof(); q.next()) {
            if (q.field(u"GERAR").asInteger() != 1)
                continue;
            // A marked row with a count of 3 gives three inserts and three labels; a count of 0 or
            // less gives none.
            const qint64 pallets = q.field(u"QUANTIDADE_IMPRESSAO").asInteger();
            for (qint64 i = 0; i < pallets; ++i) {
                try {
                    const double id = GeraPallet(estacao);
                    // Counted between the insert and the print, because the label also runs
                    // queries. If the connection drops while the first label is prepared, the
                    // count is already 1 and the loss can be told as coming after a commit.
                    ++gerados;
                    ImprimeEtiquetaPallet(comoTexto(id), idLayout, impressora);
                } catch (const db::DbError& e) {
                    // Each pallet is stored as it is inserted: a connection lost after the first is told as the
                    // pallets made stored, unless an insert's own answer was lost (stored or not, unknown).
                    if (e.loss() == db::DbError::Loss::BeforeCommit && gerados > 0)
                        throw e.lostAt(db::DbError::Loss::AfterCommit);
                    throw;
                }
            }
        }
        // Covers both no row marked and marked rows whose count is 0.
        if (gerados == 0) {
            mensagens().show(ui::MsgKind::Error,
                             QStringLiteral("Atenção! Selecione um produto e informe a quantidade de Pallet para impressão!"));
            throw SilentAbort();
        }
        mensagens().show(ui::MsgKind::Information, QStringLiteral("Pallets gerado com Sucesso!"));
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        // An error stops the run at that pallet. Those generated before it stay stored, and so
        // does the current one if its insert had finished.
        mensagens().show(ui::MsgKind::Error, QStringLiteral("Erro ") + e.message());
    } catch (const std::exception& e) {
        mensagens().show(ui::MsgKind::Error, QStringLiteral("Erro ") + QString::fromUtf8(e.what()));
    }
}

// Inserts one pallet and returns its number for the label. Product and warehouse come from the
// current product row, the tares, limits, client and layouts from the current model.
double TF_OrdemRecebimentoDetalhePallet::GeraPallet(const QString& nomeEstacao)
{
    const double id = ProximoSequencial(QStringLiteral("ZORLA_PCP.SQ_PALLET"));
    db::Query q;
    q.setSql(QStringLiteral(
        "INSERT /*PRG# 7637*/ INTO ZORLA_PCP.PALLET\n"
        "  (ID_PALLET, SEQUENCIAL_PRODUTO, DATA_ABERTURA, USUARIO_ABERTURA, SITUACAO, CODIGO_CLIENTE, ID_CAMARA,\n"
        "   DESMONTAR_AUTOMATICO, ID_DESTINO_ABATE, TIPO, TARA_PALLET, TARA_RACK, TARA_STRECH, TARA_CANTONEIRA, ORIGEM,\n"
        "   NOME_TERMINAL, QUANTIDADE_MINIMA, QUANTIDADE_MAXIMA, QUANTIDADE_PADRAO, ID_LAYOUT_EXP_PALLET,\n"
        "   ID_LAYOUT_EXP_CAIXA, CODIGO_ALMOXARIFADO)\n"
        "VALUES\n"
        "  (:ID_PALLET, :SEQUENCIAL_PRODUTO, clock_timestamp()::timestamp(0), trim(current_user), 'I', :CODIGO_CLIENTE, NULL,\n"
        "   :DESMONTAR_AUTOMATICO, NULL, 'N', :TARA_PALLET, :TARA_RACK, :TARA_STRECH, :TARA_CANTONEIRA, 'E',\n"
        "   :NOME_TERMINAL, :QUANTIDADE_MINIMA, :QUANTIDADE_MAXIMA, :QUANTIDADE_PADRAO, :ID_LAYOUT_EXP_PALLET,\n"
        "   :ID_LAYOUT_EXP_CAIXA, :CODIGO_ALMOXARIFADO)"));
    const db::DataSet& modelo = Q_Modelo;
    // Passes the model's values on as they are, nulls included. The names used with it must be in
    // the SELECT list of Q_Modelo.
    auto doModelo = [&modelo](const char* nome) { return modelo.findField(QString::fromLatin1(nome))->value(); };
    // 0 stands for none in the model's client and layouts.
    auto nuloSeZero = [](const QVariant& v) {
        // A client of 0 is stored as null, while 45 is stored as 45; a null stays null.
        return v.isValid() && !v.isNull() && db::variantToFloat(v) != 0 ? v : QVariant();
    };
    q.paramByName(u"ID_PALLET").setAsFloat(id);
    q.paramByName(u"SEQUENCIAL_PRODUTO").setValue(Q_ProdutosPallet.field(u"SEQUENCIAL_PRODUTO").value());
    q.paramByName(u"CODIGO_CLIENTE").setValue(nuloSeZero(doModelo("CODIGO_CLIENTE")));
    q.paramByName(u"DESMONTAR_AUTOMATICO").setAsInteger(Q_Modelo.field(u"DESMONTAR_PALLET").asInteger());
    q.paramByName(u"TARA_PALLET").setValue(doModelo("TARA_PALLET"));
    q.paramByName(u"TARA_RACK").setValue(doModelo("TARA_RACK"));
    // The column is spelled TARA_STRECH in the pallet table and TARA_STRETCH in the model, so the
    // two names differ on purpose of the schema and must each be kept.
    q.paramByName(u"TARA_STRECH").setValue(doModelo("TARA_STRETCH"));
    q.paramByName(u"TARA_CANTONEIRA").setValue(doModelo("TARA_CANTONEIRA"));
    q.paramByName(u"NOME_TERMINAL").setAsString(nomeEstacao);
    q.paramByName(u"QUANTIDADE_MINIMA").setValue(doModelo("QUANTIDADE_MINIMA"));
    q.paramByName(u"QUANTIDADE_MAXIMA").setValue(doModelo("QUANTIDADE_MAXIMA"));
    q.paramByName(u"QUANTIDADE_PADRAO").setValue(doModelo("QUANTIDADE_PADRAO"));
    q.paramByName(u"ID_LAYOUT_EXP_PALLET").setValue(nuloSeZero(doModelo("ID_LAYOUT_PALLET")));
    q.paramByName(u"ID_LAYOUT_EXP_CAIXA").setValue(nuloSeZero(doModelo("ID_LAYOUT_CAIXA")));
    q.paramByName(u"CODIGO_ALMOXARIFADO").setValue(Q_ProdutosPallet.field(u"CODIGO_ALMOXARIFADO").value());
    db::Database& banco = q.database();
    // Read before the insert because both the error handling and the commit below depend on the
    // state in which the insert ran.
    const bool emTransacao = banco.inTransaction();
    try {
        q.execSQL();
    } catch (const db::DbError& e) {
        // Outside a transaction the insert is its own commit: its answer lost, the pallet may be stored or not.
        if (e.lostConnection() && !emTransacao)
            throw e.lostAt(db::DbError::Loss::CommitUnanswered);
        // Inside a transaction the insert had not been committed yet, so a lost connection keeps
        // the meaning it was raised with.
        throw;
    }
    // Each pallet is final the moment it is inserted, whatever transaction the session has open: that one is
    // taken over and committed with it.
    if (emTransacao) {
        db::Transaction sessao(banco, db::Transaction::TakeOver);
        sessao.commit();
    }
    return id;
}

// Fills the layout's text with the pallet's data and sends it to the printer. If no layout with
// this number and NOVO_LAYOUT = 1 is found, the call ends without a label, and the pallet remains
// stored and counted.
void TF_OrdemRecebimentoDetalhePallet::ImprimeEtiquetaPallet(const QString& idPallet, const QString& idLayout,
                                                            const QString& impressora)
{
    db::Query layout;
    layout.setSql(QStringLiteral("SELECT SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI, ID_IDIOMA\n"
                                 "  FROM ZORLA_VEN.LAYOUT_EXP\n"
                                 " WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP\n"
                                 "   AND NOVO_LAYOUT = 1"));
    layout.paramByName(u"ID_LAYOUT_EXP").setAsString(idLayout);
    layout.open();
    if (layout.isEmpty())
        return;
    // The 300DPI text is used when the first one is empty; the printer's resolution plays no part
    // in the choice.
    const QString zpl = layout.field(u"LAYOUT_ETIQUETA").asString().isEmpty()
                            ? layout.field(u"LAYOUT_ETIQUETA_300DPI").asString()
                            : layout.field(u"LAYOUT_ETIQUETA").asString();

    db::Query& q = Q_EtiquetaZPL;
    q.close();
    // The layout brings its own query, so the statement and its parameters change with the layout.
    // The pallet number goes to the first parameter by position, whatever its name.
    q.setSql(layout.field(u"SQL").asString());
    if (q.params().isEmpty())
        throw Error(QStringLiteral("A consulta da etiqueta %1 não tem parâmetro para o número do pallet.").arg(idLayout));
    q.params()[0].setAsString(idPallet);
    q.open();
    const QString titulo = QStringLiteral("Etiqueta Pallet ") + idPallet;
    // Prints one label per row returned, each starting again from the untouched layout text. A
    // query without rows prints nothing.
    for (q.first(); !q.eof(); q.next()) {
        QString etiqueta = zpl;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field& f = q.fieldAt(i);
            // Each column fills the marks that carry its name, in any letter case: a column
            // ID_PALLET holding 812 turns <<id_pallet>> into 812. A mark with no matching column
            // stays in the text.
            etiqueta.replace(QStringLiteral("<<") + f.name() + QStringLiteral(">>"), f.asString(), Qt::CaseInsensitive);
        }
        EnviaImpressora(impressora, etiqueta, titulo);
    }
}

void TF_OrdemRecebimentoDetalhePallet::EnviaImpressora(const QString& impressora, const QString& texto, const QString& titulo)
{
    // The printers are listed again for each label, so the name chosen when the window opened is
    // resolved against those present now. An empty result means there is no queue to print to.
    const QString fila = printers::chooseQueue(printers::destinations(), impressora);
    const QString abrir = QStringLiteral("Problemas ao abrir a porta da impressora !");
    if (fila.isEmpty()) {
        qCInfo(lcPallet) << "no printer named" << impressora << "and no default printer";
        throw Error(abrir);
    }
    // The label printer takes the text as the workstations wrote it: one line in their code page.
    QByteArray dados = fmt::encodeWindows1252(texto);
    dados.append("\r\n");
    try {
        printers::printRaw(fila, titulo, dados);
    } catch (const printers::PrintError& e) {
        qCInfo(lcPallet) << "label for" << fila << "failed:" << e.message();
        // The user gets a message for the step that failed, while the technical detail goes to the
        // log. A failure to open reads the same as a printer that was not found.
        switch (e.step()) {
        case printers::PrintError::Step::Open: throw Error(abrir);
        case printers::PrintError::Step::Write: throw Error(QStringLiteral("Problemas ao enviar dados para a impressora !"));
        case printers::PrintError::Step::Close:
            throw Error(QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
        }
        // Reached for a step other than the three above, which goes up as the original error.
        throw;
    }
}

}  // namespace zorla
