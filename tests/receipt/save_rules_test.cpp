// The rules that run when a new order is saved from the real detail: the defaults, the nineteen checks in
// their order with their messages, tabs and focus, what the steps set before a later refusal, and what a
// saved order holds.
#include "ReceiptFixture.h"

#include "framework/U_Erro.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace zorla;

namespace {

using SaveRulesTest = ReceiptTest;
using Preparo = std::function<void(db::DataSet&)>;

// Climbs from the widget to the nearest ancestor with an object name, because keyboard focus can
// sit in an unnamed inner widget of a control. A null widget, as when nothing in the form has
// focus, gives an empty string, so the comparison fails cleanly instead of crashing.
QString nomeDe(QWidget* w)
{
    while (w && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// What a complete new order of company 1 carries besides its defaults.
void completa(db::DataSet& t)
{
    // The saved purchase stores id_entidade 1100 for this code 100, and the return cases store
    // 1102 for client 102, so the expected values in the queries are internal ids, not these
    // codes.
    t.field(u"CODIGO_ENTIDADE").setValue(100);
    t.field(u"CODIGO_ALMOXARIFADO").setValue(1);
}

// Builds a preparation that is run later, once the detail is open. A field listed here replaces
// what completa set, and a QVariant() clears it, which is how the "required field" cases are made.
Preparo com(std::initializer_list<std::pair<const char*, QVariant>> campos)
{
    // The list is copied into a vector because the array behind an initializer_list is gone by the
    // time the returned function runs. The names are kept as bare pointers, so callers must pass
    // string literals.
    std::vector<std::pair<const char*, QVariant>> v(campos);
    return [v](db::DataSet& t) {
        // Must come before the loop: with {"CODIGO_ENTIDADE", QVariant()} the entity first becomes
        // 100 and is then cleared. The other way round the case would quietly get its entity back.
        completa(t);
        for (const auto& [nome, valor] : v)
            t.field(QString::fromLatin1(nome)).setValue(valor);
    };
}

// One row of the table below, filled by position. A {} written for kind, aba or foco gives zero or
// null, not the default shown here; the saved cases can do that because the loop reads these three
// only after a refusal. A row that simply ends early does get the defaults.
struct Caso {
    const char* nome;
    // Run after the loop has put the parameters back to their lenient values, so a case names just
    // the rules it switches on.
    std::vector<std::string> sql;  // parameters and rows of the case
    Preparo preparo;
    QString mensagem;  // empty: saved
    ui::MsgKind kind = ui::MsgKind::Error;
    const char* aba = "TbSConsultaFechamento";  // the tab shown after the save (the case starts there)
    // A refusal that does not move the focus leaves it here. "plate required" is such a case: its
    // tab changes to TbSOutrasInformacoes while the focus stays on this box.
    const char* foco = "DBLookupComboBox1";     // the focused control after a refusal (the designed one at start)
    // Holds a select without its from clause; the loop appends the order table, which has exactly
    // one row at that point, so no where clause is needed.
    const char* consulta = nullptr;             // after a save: a value of the stored order ...
    const char* esperado = nullptr;             // ... and what it must be
    // Null means not compared. In "BRC supplier not homologated" the field is set to B and must
    // read M after the refusal, which shows that a step before the refusing check had already
    // changed it and that the refusal does not undo it.
    const char* formaEntradaDepois = nullptr;   // after a refusal: FORMA_ENTRADA as the earlier steps left it
    // For what a plain field write would not trigger, such as the handler behind the type box. It
    // runs after preparo, so what it sets replaces the prepared values.
    std::function<void(TF_OrdemRecebimentoDetalhe&)> tela = {};  // on the detail after the preparation
};

// Chooses the type in the detail's type box as the user does.
void escolheTipo(TF_OrdemRecebimentoDetalhe& d, const char* tipo)
{
    for (int k = 0; k < d.DBLookupComboBox1->count(); ++k)
        if (d.DBLookupComboBox1->keyAt(k).toString() == QLatin1String(tipo)) {
            // Setting the index from code does not emit activated, which Qt keeps for a choice by
            // the user. The signal is therefore emitted by hand, after the index is set so that
            // the handler finds the new type current.
            d.DBLookupComboBox1->setCurrentIndex(k);
            emit d.DBLookupComboBox1->activated(k);
            return;
        }
    // Records a failure without stopping: the case goes on with the type it had, so later
    // mismatches in the same case may be a consequence of this one.
    ADD_FAILURE() << "type " << tipo << " is not offered";
}

// A return of client 102: type D chosen, bulletin 7001 taken into its batch, and the batch's fields.
std::function<void(TF_OrdemRecebimentoDetalhe&)> devolucao(std::initializer_list<std::pair<const char*, QVariant>> lote = {})
{
    // Copied for the same reason as in com: the returned function outlives the list.
    std::vector<std::pair<const char*, QVariant>> v(lote);
    return [v](TF_OrdemRecebimentoDetalhe& d) {
        escolheTipo(d, "D");
        // The batch of the return is a dataset of the list form, reached through the detail, and
        // is separate from the order's own MainTable.
        db::DataSet& l = d.Lista.Q_DevolucaoFisica;
        l.field(u"ID_BOLETIM_OCORRENCIA_DEV").setValue(7001);
        // No focus really leaves the edit in the test, so the exit handler is called directly,
        // once the bulletin number is in the field for it to read.
        d.edtDevolucaoBOExit();
        // Written after the exit handler so that the values of the case have the last word over
        // anything the handler puts in the batch.
        for (const auto& [nome, valor] : v)
            l.field(QString::fromLatin1(nome)).setValue(valor);
    };
}

// The refusal texts are compared whole with the logged message, so accents, capitals and
// punctuation count; "É Obrigatório" and "é obrigatório" would not match.
const QString kChaveObrigatoria = QStringLiteral("É necessário informar o número da Chave de Acesso NFe. Por favor, verifique!");
const QString kOrdemCompra = QStringLiteral("A ordem de compra é campo obrigatório. Por favor, verifique!");
const QString kTransportadora = QStringLiteral("ATENÇÃO. É Obrigatório informar a Transportadora. Por favor, verifique!");
const QString kPlaca = QStringLiteral("É necessário informar a Placa Veículo. Por favor, verifique!");
const QString kAlmoxarifado = QStringLiteral("O campo Almoxarifado é obrigatório. Por favor, verifique!");

// Drives one list form through a table of cases. Each case resets the parameters, prepares a new
// order inside the open detail, clicks save there, and then compares the message, tab, focus and
// stored row from outside.
TEST_F(SaveRulesTest, ChecksRefuseInTheirOrderWithTheirTabAndFocus)
{
    // Note 5001 is closed (F) and note 5002 is open (A) but dated three days back, so the first
    // trips the "already closed" check and the second gets past it to the date check.
    exec("insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie, "
         "codigo_fornecedor, codigo_categoria, situacao, data_entrada) values "
         "(1, 1, 'NFE', 5001, '1', 100, 1, 'F', current_date), (2, 1, 'NFE', 5002, '1', 100, 1, 'A', current_date - 3)");
    // Entity 103 is supplier 103 and client 903; its note 123 is stored under the client code.
    exec("insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie, "
         "codigo_cliente, codigo_categoria, situacao, data_entrada) values (3, 1, 'NFE', 123, '1', 903, 1, 'F', current_date)");
    // First link of the chain the cancelled-sale check has to follow: exit note 6001 of client
    // 102, order 1, its item 1, that item's batch 1 and the production batch tied to it. A missing
    // link would let the save through.
    exec("insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, codigo_empresa, codigo_cliente, "
         "sequencial_pedido, situacao) values (1, 6001, '1', 1, 102, 1, 'C')");
    exec("insert into zorla_ven.item_pedido (sequencial_item_pedido, sequencial_pedido) values (1, 1)");
    exec("insert into zorla_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) values (1, 1)");
    // The 77 stored here is the number that appears in the expected text "encerrar a OP 77", and
    // liberado = 0 is what makes the batch count as open.
    exec("insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_pedido_lote, id_tabela_pcp, liberado) values (1, 1, 77, 0)");
    const std::string semChave = "update zorla_ven.parametros set permit_liberar_or_sem_chave_nf = 0 where codigo_empresa = 1";
    const std::string comOC = "update zorla_ven.parametros set obrigatorio_ordem_compra = 1 where codigo_empresa = 1";
    const std::string comTransp = "update zorla_ven.parametros set obrig_inf_transp_recepcao = 1 where codigo_empresa = 1";
    const std::string comPlaca = "update zorla_ven.parametros set solicita_placa_recepcao = 1 where codigo_empresa = 1";
    const std::string comBRC = "update zorla_mat.parametro_materiais set utiliza_normativa_brc = 1 where codigo_empresa = 1";
    // Its dates run from ten days ago to ten days ahead, so today lies inside the period whenever
    // the test runs. There is no column list, so the values depend on the column order of the
    // table.
    const std::string homologado = "insert into zorla_mat.brc_homolog_fornecedor values (1, 100, current_date - 10, current_date + 10, null)";
    // Declared apart because it depends on the production batch inserted above; changing the 77
    // there means changing it here.
    const QString cancelada = QStringLiteral("Operação não permitida! É necessário primeiro encerrar a OP 77. Por favor, verifique!");

    // Several rows prove which source wins. The first return is prepared with entity 100 but
    // stores 1102, so the client of the batch replaces it. "return whose batch carries no carrier"
    // has carrier 200 on the order and is still refused, because for a return the batch is what
    // counts. "transfer by scale" passes without expected boxes since its FORMA_ENTRADA is B,
    // whereas the same transfer with the default L is refused.
    const Caso casos[] = {
        {"complete purchase", {}, com({}), {}, {}, {}, {},
         "select concat_ws('|', tipo_recepcao, forma_entrada, impresso, origem, tipo_rastreabilidade, paletizar, "
         "utiliza_sequencia_peca_banda, tipo_documento, usuario_inicio = current_user, hora_inicio is not null, "
         "data_recepcao = current_date, id_entidade)", "C|L|0|M|P|0|0|NF|t|t|t|1100"},
        {"no reception date", {}, com({{"DATA_RECEPCAO", QVariant()}}),
         "O campo Data Recepção é obrigatório. Por favor, verifique!", ui::MsgKind::Error, "TbSConsultaFechamento", "DBEdt_DataRecepcao"},
        {"no entity", {}, com({{"CODIGO_ENTIDADE", QVariant()}}), "O campo entidade é obrigatório. Por favor, verifique!",
         ui::MsgKind::Error, "TbSConsultaFechamento", "DBEdt_Entidade"},
        // Document from the key.
        {"key required", {semChave}, com({}), kChaveObrigatoria, ui::MsgKind::Error, "TbSConsultaFechamento", "DBEdt_ChaveAcessoNFe"},
        {"key required, cancelled NF-e too", {semChave}, com({{"TIPO_RECEPCAO", "N"}}), kChaveObrigatoria,
         ui::MsgKind::Error, "TbSConsultaFechamento", "DBEdt_ChaveAcessoNFe"},
        {"key required, return exempt", {semChave}, com({}), {}, {}, {}, {}, nullptr, nullptr, nullptr, devolucao()},
        {"entry note already closed", {semChave}, com({{"NUMERO_NOTA_ENTRADA", 5001}, {"SERIE", "1"}}),
         "Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!", ui::MsgKind::Warning,
         "TbSConsultaFechamento", "DBEdt_ChaveAcessoNFe"},
        {"entry note under the client code of a supplier entity already closed", {semChave},
         com({{"CODIGO_ENTIDADE", 103}, {"NUMERO_NOTA_ENTRADA", 123}, {"SERIE", "1"}}),
         "Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!", ui::MsgKind::Warning,
         "TbSConsultaFechamento", "DBEdt_ChaveAcessoNFe"},
        {"entry note of another day", {semChave}, com({{"NUMERO_NOTA_ENTRADA", 5002}, {"SERIE", "1"}}),
         "Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! Nota Entrada no. 5002 "
         "com data de entrada: " + QDate::currentDate().addDays(-3).toString("dd/MM/yyyy")
             + "! A data de entrada da nota e a data da recepção física precisam ser as mesmas. Por favor, verifique!",
         ui::MsgKind::Error, "TbSConsultaFechamento", "DBEdt_DataRecepcao"},
        {"entry note not there yet", {semChave}, com({{"NUMERO_NOTA_ENTRADA", 5009}, {"SERIE", "1"}}), {}, {}, {}, {},
         "select numero_nota_entrada", "5009"},
        // Purchase order.
        {"purchase order required", {comOC}, com({}), kOrdemCompra, ui::MsgKind::Error, "TbSConsultaFechamento", "DBEdt_OrdemCompra"},
        {"purchase order: the year alone will do", {comOC}, com({{"ANO_ORDEM_COMPRA", 2025}}), {}},
        {"purchase order: return exempt", {comOC}, com({}), {}, {}, {}, {}, nullptr, nullptr, nullptr, devolucao()},
        {"purchase order: cancelled NF-e exempt", {comOC}, com({{"TIPO_RECEPCAO", "N"}}), {}},
        // Warehouse.
        {"warehouse required", {}, com({{"CODIGO_ALMOXARIFADO", QVariant()}}), kAlmoxarifado, ui::MsgKind::Error,
         "TbS_ItensReceber", "DBEdt_AlmoxarifadoPadrao"},
        {"warehouse: material entry exempt", {}, com({{"CODIGO_ALMOXARIFADO", QVariant()}, {"TIPO_RECEPCAO", "M"}}), {}},
        // Cancelled sale with open production batches.
        {"cancelled sale with an open batch", {},
         com({{"TIPO_RECEPCAO", "N"}, {"CODIGO_ENTIDADE", 102}, {"NUMERO_NOTA_ENTRADA", 6001}, {"SERIE", "1"}}), cancelada,
         ui::MsgKind::Warning},
        // Carrier and plate.
        {"carrier required", {comTransp}, com({}), kTransportadora, ui::MsgKind::Warning, "TbSOutrasInformacoes", "DBEdt_Transportadora"},
        {"carrier unknown", {comTransp}, com({{"SEQUENCIAL_TRANSPORTADORA", 999}}),
         "ATENÇÃO! Transportadora inválida. Por favor, verifique!", ui::MsgKind::Warning, "TbSOutrasInformacoes", "DBEdt_Transportadora"},
        {"carrier: traced product exempt", {comTransp}, com({{"TIPO_RECEPCAO", "R"}}), {}},
        {"carrier: cancelled NF-e exempt", {comTransp}, com({{"TIPO_RECEPCAO", "N"}}), {}},
        {"carrier given", {comTransp}, com({{"SEQUENCIAL_TRANSPORTADORA", 200}}), {}, {}, {}, {},
         "select sequencial_transportadora", "200"},
        {"plate required", {comPlaca}, com({}), kPlaca, ui::MsgKind::Error, "TbSOutrasInformacoes"},
        {"plate: traced product exempt", {comPlaca}, com({{"TIPO_RECEPCAO", "R"}}), {}},
        // Entity and carrier active.
        {"inactive entity", {}, com({{"CODIGO_ENTIDADE", 101}}),
         "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ", ui::MsgKind::Error,
         "TbSConsultaFechamento", "DBEdt_Entidade"},
        {"inactive carrier", {}, com({{"SEQUENCIAL_TRANSPORTADORA", 201}}),
         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
        // Transfers need their expected boxes when read.
        {"transfer without expected boxes", {}, com({{"TIPO_RECEPCAO", "E"}, {"NUMERO_NOTA_ENTRADA", 7001}, {"SERIE", "1"}}),
         "Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade Informada. Por "
         "favor, verifique!", ui::MsgKind::Warning},
        {"transfer by scale", {}, com({{"TIPO_RECEPCAO", "E"}, {"NUMERO_NOTA_ENTRADA", 7001}, {"SERIE", "1"}, {"FORMA_ENTRADA", "B"}}), {}},
        // Traceability.
        {"traceability without the supplier's SIF", {}, com({{"UTILIZA_RASTREABILIDADE_ABATE", 1}}),
         "Atenção: É necessário que seja informado no cadastro do fornecedor o órgão sanitário e seu respectivo número (Ex. SIF)!",
         ui::MsgKind::Error, "TbSRastreabilidade"},
        {"slaughter traceability without habilitação", {},
         com({{"CODIGO_ENTIDADE", 103}, {"SIF", 4321}, {"UTILIZA_RASTREABILIDADE_ABATE", 1}, {"TIPO_RASTREABILIDADE", "A"}}),
         "O campo Habilitação é obrigatório. Por favor, verifique!", ui::MsgKind::Error, "TbSRastreabilidade"},
        // The new order was shown as a finished-product one, which turned Seq/Banda off; nothing turned it on.
        {"slaughter traceability with habilitação", {},
         com({{"CODIGO_ENTIDADE", 103}, {"SIF", 4321}, {"UTILIZA_RASTREABILIDADE_ABATE", 1}, {"TIPO_RASTREABILIDADE", "A"},
              {"ID_DESTINO_ABATE", 60}}),
         {}, {}, {}, {}, "select concat_ws('|', id_destino_abate, utiliza_sequencia_peca_banda)", "60|0"},
        {"finished product drops the habilitação", {}, com({{"ID_DESTINO_ABATE", 60}}), {}, {}, {}, {},
         "select concat_ws('|', coalesce(id_destino_abate::text, 'null'), utiliza_sequencia_peca_banda)", "null|0"},
        // The BRC rule.
        {"BRC rule off", {}, com({{"TIPO_RECEPCAO", "I"}}),
         "Atenção! É necessário informar o campo nos Parâmetros Materiais / Normativa BRC campo Utiliza Normativa BRC!"},
        {"BRC supplier not homologated", {comBRC}, com({{"TIPO_RECEPCAO", "I"}, {"FORMA_ENTRADA", "B"}}),
         "Fornecedor não Homologado nas Normativas BRC!", ui::MsgKind::Warning, "TbSConsultaFechamento", "DBLookupComboBox1",
         nullptr, nullptr, "M"},
        {"BRC without purchase order", {comBRC, homologado}, com({{"TIPO_RECEPCAO", "I"}}),
         "É Necessário informar a Ordem de Compra!", ui::MsgKind::Warning, "TbSConsultaFechamento", "DBLookupComboBox1",
         nullptr, nullptr, "M"},
        {"BRC complete", {comBRC, homologado}, com({{"TIPO_RECEPCAO", "I"}, {"NUMERO_ORDEM_COMPRA", 55}}), {}, {}, {}, {},
         "select forma_entrada", "M"},
        // Returns: the batch gives date, client, carrier and plate; the entity's exit names the client.
        {"return takes date, client, carrier and plate from its batch", {comTransp, comPlaca}, com({}), {}, {}, {}, {},
         "select concat_ws('|', tipo_recepcao, id_entidade, sequencial_transportadora, placa_veiculo, "
         "data_recepcao = current_date - 2, (select count(*) from zorla_ven.lote_devolucao l "
         "where l.id_recepcao_produto = recepcao_produto.id_recepcao_produto and l.id_boletim_ocorrencia_dev = 7001 "
         "and l.codigo_cliente = 102 and l.data = current_date - 2))",
         "D|1102|200|QBD1A23|t|1", nullptr,
         devolucao({{"SEQUENCIAL_TRANSPORTADORA", 200}, {"PLACA_VEICULO", "QBD1A23"},
                    {"DATA", QDateTime(QDate::currentDate().addDays(-2), QTime(0, 0))}})},
        {"return without a bulletin has no client", {}, com({}), "O campo entidade é obrigatório. Por favor, verifique!",
         ui::MsgKind::Error, "TbSConsultaFechamento", "DBLookupComboBox1", nullptr, nullptr, nullptr,
         [](TF_OrdemRecebimentoDetalhe& d) { escolheTipo(d, "D"); }},
        {"return whose batch carries no carrier", {comTransp}, com({{"SEQUENCIAL_TRANSPORTADORA", 200}}), kTransportadora,
         ui::MsgKind::Warning, "TbSOutrasInformacoes", "DBLookupComboBox1", nullptr, nullptr, nullptr, devolucao()},
        // Pallets.
        {"pallet model required", {}, com({{"PALETIZAR", 1}, {"TIPO_PALLET", "M"}}), "É necessário informar o Modelo do Pallet!"},
        {"label-read pallets keep no model", {}, com({{"PALETIZAR", 1}, {"TIPO_PALLET", "E"}, {"ID_MODELO_PALLET", 5}}), {}, {},
         {}, {}, "select concat_ws('|', paletizar, tipo_pallet, coalesce(id_modelo_pallet::text, 'null'))", "1|E|null"},
        {"no pallets keep no type or model", {}, com({{"TIPO_PALLET", "M"}, {"ID_MODELO_PALLET", 5}}), {}, {}, {}, {},
         "select concat_ws('|', paletizar, coalesce(tipo_pallet, 'null'), coalesce(id_modelo_pallet::text, 'null'))", "0|null|null"},
    };
    // The same list form serves the whole table, so whatever a case leaves behind has to be reset
    // at the top of the loop.
    auto f = lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Everything optional is switched off first: a missing key is permitted and purchase
        // order, carrier and plate are not demanded. Without this a rule turned on by one case
        // would refuse the next ones.
        exec("update zorla_ven.parametros set permit_liberar_or_sem_chave_nf = 1, obrigatorio_ordem_compra = 0, "
             "obrig_inf_transp_recepcao = 0, solicita_placa_recepcao = 0 where codigo_empresa = 1");
        exec("update zorla_mat.parametro_materiais set utiliza_normativa_brc = 0 where codigo_empresa = 1");
        // Emptied so that the homologation inserted by one BRC case neither helps a later case nor
        // collides with its own insert of the same row.
        exec("delete from zorla_mat.brc_homolog_fornecedor");
        // The later counts of "1" or "0" cover the whole table, so they speak for the current case
        // only if no order of an earlier one is left.
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.lote_devolucao");
        for (const std::string& s : c.sql)
            exec(s);
        // The data was changed by direct SQL, behind the form, so the list is reopened before the
        // new order is started.
        f->Reabre();
        messages.clear();
        // Copies taken while the detail is open; its widgets and the dataset's edit state can no
        // longer be relied on once it has closed.
        QString aba, foco, forma;
        db::DsState estado = db::DsState::Inactive;
        // Only registers what to do; it runs when the click on B_Novo further down opens the
        // detail. Registering after that click would be too late, as the click returns only when
        // the detail is done.
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            // A fixed starting tab makes the later comparison meaningful: any other tab after the
            // save was chosen by the refusing check.
            d.PageControl1->setCurrentWidget(d.TbSConsultaFechamento);
            c.preparo(d.Lista.MainTable);
            if (c.tela)
                c.tela(d);
            d.B_Grava->click();
            // Read straight after the save attempt and before leaving this function, since this is
            // the state the user would see after the message.
            aba = d.PageControl1->currentWidget()->objectName();
            foco = nomeDe(d.focusWidget());
            estado = d.Lista.MainTable.state();
            forma = d.Lista.MainTable.field(u"FORMA_ENTRADA").asString();
        });
        f->B_Novo->click();
        if (c.mensagem.isEmpty()) {
            // The logged texts are streamed so that a case refused by surprise shows which check
            // stopped it.
            EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
            EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "1");
            if (c.consulta)
                EXPECT_EQ(scalar(std::string(c.consulta) + " from zorla_ven.recepcao_produto"), c.esperado);
            // A saved case ends here; kind, aba and foco may be null in its row and must not reach
            // the comparisons below.
            continue;
        }
        // Exactly one message shows that the save stopped at its first refusal and did not run on
        // into later checks. It is an ASSERT because front() on an empty log is undefined.
        ASSERT_EQ(messages.log().size(), 1) << messages.messages().join(u'\n').toStdString();
        EXPECT_EQ(messages.log().front().text, c.mensagem);
        EXPECT_EQ(messages.log().front().kind, c.kind);
        EXPECT_EQ(aba, c.aba);
        EXPECT_EQ(foco, c.foco);
        // A refused order must remain an open insert, so the user can correct the field and save
        // again without retyping.
        EXPECT_EQ(estado, db::DsState::Insert) << "the order stays in edit";
        if (c.formaEntradaDepois)
            EXPECT_EQ(forma, c.formaEntradaDepois);
        // Checks the database as well as the screen: a refusal must come before anything is
        // stored.
        EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "0");
    }
    // Back to the lenient values, because the last cases may have changed them and other tests
    // save orders of company 1 too.
    exec("update zorla_ven.parametros set permit_liberar_or_sem_chave_nf = 1, obrigatorio_ordem_compra = 0, "
         "obrig_inf_transp_recepcao = 0, solicita_placa_recepcao = 0 where codigo_empresa = 1");
    exec("update zorla_mat.parametro_materiais set utiliza_normativa_brc = 0 where codigo_empresa = 1");
    // Removes the rows this test added for its lookups, so that tests using the same note or batch
    // ids can insert them again.
    for (const char* t : {"zorla_mat.brc_homolog_fornecedor", "zorla_mat.nota_entrada", "zorla_mat.nota_saida",
                          "zorla_ven.item_pedido", "zorla_ven.item_pedido_lote", "zorla_pcp.lote_entrada"})
        exec(std::string("delete from ") + t);
}

TEST_F(SaveRulesTest, CancelledSaleNamesTheEntryNoteWhenTheBatchHasNoProductionOrderAndWarnsWithItsTitle)
{
    exec("insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, codigo_empresa, codigo_cliente, "
         "sequencial_pedido, situacao) values (1, 6001, '1', 1, 102, 1, 'C')");
    exec("insert into zorla_ven.item_pedido (sequencial_item_pedido, sequencial_pedido) values (1, 1)");
    exec("insert into zorla_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) values (1, 1)");
    // Order 90 carries note 4444, and the next insert gives it item 1. That item is how the check
    // gets from the production batch to the note it has to name.
    ordem(90, 20, "numero_nota_entrada = 4444");
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) values (1, 90)");
    // With id_tabela_pcp null there is no production order to name, so the message must fall back
    // to the entry note: batch 1 leads to received item 1, then order 90, then note 4444.
    exec("insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_pedido_lote, id_tabela_pcp, id_item_recepcao_produto, liberado) "
         "values (1, 1, null, 1, 0)");
    auto f = lista();
    noDetalhe([](TF_OrdemRecebimentoDetalhe& d) {
        // com builds the preparation and the trailing call applies it at once to the order's
        // dataset, so all values are in place before the save.
        com({{"TIPO_RECEPCAO", "N"}, {"CODIGO_ENTIDADE", 102}, {"NUMERO_NOTA_ENTRADA", 6001}, {"SERIE", "1"}})(d.Lista.MainTable);
        d.B_Grava->click();
    });
    f->B_Novo->click();
    ASSERT_EQ(messages.log().size(), 1) << messages.messages().join(u'\n').toStdString();
    EXPECT_EQ(messages.log().front().text,
              "Operação não permitida! É necessário primeiro encerrar a Nota de Entrada 4444. Por favor, verifique!");
    // The title is compared here because the table of refusals looks at text and kind only.
    EXPECT_EQ(messages.log().front().title, ".:: Advertência ::.");
    for (const char* t : {"zorla_mat.nota_saida", "zorla_ven.item_pedido", "zorla_ven.item_pedido_lote",
                          "zorla_pcp.lote_entrada", "zorla_ven.item_recepcao_produto"})
        exec(std::string("delete from ") + t);
}

TEST_F(SaveRulesTest, AnUnknownEntityStopsTheSaveWithAnErrorThatNamesIt)
{
    auto f = lista();
    QString mostrado;
    noDetalhe([](TF_OrdemRecebimentoDetalhe& d) {
        com({{"CODIGO_ENTIDADE", 777}})(d.Lista.MainTable);
        d.B_Grava->click();
        // Reached once the error dialog has been closed, so it proves that the failed lookup left
        // the order open for correction.
        EXPECT_EQ(d.Lista.MainTable.state(), db::DsState::Insert);
    });
    // This error arrives in a TF_Erro dialog and not in the message log. The dialog opens from
    // inside the detail, so its handler is queued second, in the order the dialogs appear. The
    // cast to a reference throws if some other dialog turns up.
    modal.enqueue([&](QDialog& d) { mostrado = dynamic_cast<TF_Erro&>(d).Memo1->toPlainText(); });
    f->B_Novo->click();
    EXPECT_EQ(mostrado, "Entidade 777 não cadastrada. Por favor, verifique!");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "0");
}

TEST_F(SaveRulesTest, NewOrderDefaultsTakeTheWarehouseFromTheBrcOrTheReceptionParameter)
{
    // Local type that hides the Caso of the save table within this test.
    struct Caso {
        int empresa;
        std::string sql;
        QString almoxarifado, nome;
    };
    // The updates stay in force from row to row, so the order matters: the last row runs with the
    // BRC warehouse still at 0 from the row before. A warehouse of 0 counts as none, which is why
    // company 2 falls from 8 to 7 there. "select 1" just fills the place of a case that changes
    // nothing.
    const Caso casos[] = {
        {1, "select 1", {}, {}},
        {2, "select 1", "8", "ALMOX BRC"},  // BRC on with its warehouse wins
        {2, "update zorla_mat.parametro_materiais set almoxarifado_recep_material = 0 where codigo_empresa = 2", "7", "CAMARA DOIS"},
        {2, "update zorla_mat.parametro_materiais set utiliza_normativa_brc = 0 where codigo_empresa = 2", "7", "CAMARA DOIS"},
    };
    auto f = lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        exec(c.sql);
        // Chosen before the new order is started, because the defaults are taken from the company
        // current at that moment.
        escolheEmpresa(*f, c.empresa);
        QString almox, nome, empresa;
        // Nothing is saved here: the defaults are read from the fresh insert as soon as the detail
        // shows it.
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            almox = d.Lista.MainTable.field(u"CODIGO_ALMOXARIFADO").asString();
            nome = d.Lista.MainTable.field(u"NOME_ALMOXARIFADO").asString();
            empresa = d.Lista.MainTable.field(u"CODIGO_EMPRESA").asString();
            EXPECT_EQ(d.Lista.MainTable.field(u"SITUACAO").asString(), "Aberta");
            EXPECT_EQ(d.Lista.MainTable.field(u"ORGAO_SANITARIO").asString(), "SIF");
        });
        f->B_Novo->click();
        EXPECT_EQ(almox, c.almoxarifado);
        EXPECT_EQ(nome, c.nome);
        EXPECT_EQ(empresa, QString::number(c.empresa));
    }
    // Restores both parameters of company 2 that the last two rows changed, so that the BRC
    // warehouse 8 applies again.
    exec("update zorla_mat.parametro_materiais set utiliza_normativa_brc = 1, almoxarifado_recep_material = 8 where codigo_empresa = 2");
}

TEST_F(SaveRulesTest, TransferChecksItsExpectedBoxesOnlyWhenTheDocumentChanges)
{
    // A stored transfer (type E) of note 7001, series 1, for which no expected boxes exist. That
    // is harmless as long as the check is not asked about series 1.
    ordem(10, 1, "numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1", 1, 1500, "E");
    // The only expected boxes belong to series 2, so of the series tried below it is the one that
    // can be accepted while this row exists.
    exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, codigo_empresa_origem, "
         "numero_documento, serie) values (1, 2, 7001, '2')");
    auto f = lista();
    // Edits stored order 10 through the detail and saves it, with the change as parameter. The log
    // is cleared on each call, so the expectations after a call concern that save alone.
    auto altera = [&](std::function<void(db::DataSet&)> muda) {
        messages.clear();
        noDetalhe([muda](TF_OrdemRecebimentoDetalhe& d) {
            muda(d.Lista.MainTable);
            d.B_Grava->click();
        });
        // B_Altera works on the current row, so the order is located first. A failed ASSERT leaves
        // this lambda only, not the whole test.
        ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", 10));
        f->B_Altera->click();
    };
    altera([](db::DataSet& t) { t.field(u"SERIE").setValue("2"); });
    EXPECT_TRUE(messages.log().isEmpty()) << "the boxes of the new series are there";
    EXPECT_EQ(scalar("select serie from zorla_ven.recepcao_produto"), "2");
    // With the boxes gone, any renewed check would refuse; the next save therefore passes only if
    // the check is skipped.
    exec("delete from zorla_ven.consistencia_item_recepcao");
    altera([](db::DataSet& t) { t.field(u"OBSERVACAO").setValue("sem mudança de documento"); });
    EXPECT_TRUE(messages.log().isEmpty()) << "nothing of the document changed: the boxes are not asked again";
    EXPECT_EQ(scalar("select observacao from zorla_ven.recepcao_produto"), "sem mudança de documento");
    // Series 2 becomes 3, a change of document, so the boxes are asked for again and not found.
    // The stored series must stay 2.
    altera([](db::DataSet& t) { t.field(u"SERIE").setValue("3"); });
    ASSERT_EQ(messages.log().size(), 1);
    EXPECT_TRUE(messages.log().front().text.startsWith("Documento Inválido! Nota de Entrada não localizada"));
    EXPECT_EQ(scalar("select serie from zorla_ven.recepcao_produto"), "2");
    // Both are still null after two successful updates, whereas a new order saved through the
    // detail gets both filled.
    EXPECT_EQ(scalar("select hora_inicio is null and usuario_inicio is null from zorla_ven.recepcao_produto"), "t")
        << "the update leaves the creation stamp alone";
}

TEST_F(SaveRulesTest, PaletizarCannotBeClearedWhileProgrammedProductsRequireIt)
{
    ordem(20, 1, "codigo_almoxarifado = 1, paletizar = 1, tipo_pallet = 'E'");
    // Product 901 demands pallets and 902 has null, which must be treated as not demanding them.
    // The first save meets 902 alone and the second meets both.
    exec("insert into zorla_ven.produto (sequencial_produto, paletizacao_obrigatoria) values (901, 1), (902, null)");
    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, sequencial_produto) "
         "values (1, 20, 902)");
    auto f = lista();
    // Opens the order, clears PALETIZAR and saves. There is a single order in the table, so no row
    // has to be located first.
    auto desmarca = [&] {
        messages.clear();
        noDetalhe([](TF_OrdemRecebimentoDetalhe& d) {
            d.Lista.MainTable.field(u"PALETIZAR").setValue(0);
            d.B_Grava->click();
        });
        f->B_Altera->click();
    };
    desmarca();
    EXPECT_TRUE(messages.log().isEmpty());
    // Clearing the flag also drops the pallet type: the stored E becomes null.
    EXPECT_EQ(scalar("select concat_ws('|', paletizar, coalesce(tipo_pallet, 'null')) from zorla_ven.recepcao_produto"), "0|null");
    // Puts the order back to palletised directly in the database, since the first save has just
    // cleared it.
    exec("update zorla_ven.recepcao_produto set paletizar = 1, tipo_pallet = 'E'");
    // Added beside 902, not in its place: one product that demands pallets is enough to refuse.
    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, sequencial_produto) "
         "values (2, 20, 901)");
    // Fetches the order again after the direct update. Otherwise the form would still hold
    // PALETIZAR 0, and setting it to 0 would not be the change under test.
    f->B_Localiza->click();
    desmarca();
    ASSERT_EQ(messages.log().size(), 1);
    EXPECT_EQ(messages.log().front().kind, ui::MsgKind::Warning);
    EXPECT_TRUE(messages.log().front().text.contains("Paletização Obrigatória"));
    EXPECT_EQ(scalar("select paletizar from zorla_ven.recepcao_produto"), "1");
    // The programmed items go before the products they refer to.
    exec("delete from zorla_ven.recepcao_item_programado");
    exec("delete from zorla_ven.produto where sequencial_produto in (901, 902)");
}

TEST_F(SaveRulesTest, AccessKeyCheckTakesLengthAndCheckDigitOnly)
{
    struct Caso {
        const char* chave;
        QString mensagem;  // empty: accepted
    };
    // The first key is valid by modulo 11: its first 43 digits, weighted 2 to 9 from the right,
    // sum to 644, which leaves 6, and 11 - 6 = 5 is the last digit. Ending it in 4 breaks the
    // digit, and dropping it leaves 43 digits. The padded key shows that outer blanks are removed
    // before the length is taken.
    const Caso casos[] = {
        {"52060433009911002506550120000007800267301615", {}},
        {"  33150308370779000149550010001100931002410775  ", {}},
        {"", {}},
        {"52060433009911002506550120000007800267301614", "Atenção! Chave de Acesso Inválida!\n. Por favor, verifique!"},
        {"5206043300991100250655012000000780026730161", "Atenção! Chave de Acesso deve possuir 44 dígitos\n. Por favor, verifique!"},
    };
    auto f = lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        messages.clear();
        bool parou = false;
        // A refusal shows its message and then throws SilentAbort to stop the caller. The method
        // is called directly here, so the test has to catch it.
        try {
            f->ValidaChaveAcessoNFe(QString::fromLatin1(c.chave));
        } catch (const SilentAbort&) {
            parou = true;
        }
        // Message and abort must go together: a message without the exception would let a save
        // continue, and an exception without a message would leave the user without a reason.
        EXPECT_EQ(parou, !c.mensagem.isEmpty());
        // Comparing the whole list also proves that the key of 43 digits gets the length message
        // alone, without the check-digit one after it.
        EXPECT_EQ(messages.messages(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }
}

TEST_F(SaveRulesTest, KeyExitFillsDocumentSeriesAndEntity)
{
    auto f = lista();
    QString documento, serie, entidade, nome;
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").setValue("52060433009911002506550120000007800267301615");
        // The handler is called by hand because writing the field moves no focus. It has to find
        // the key already in the dataset.
        d.DBEdt_ChaveAcessoNFeExit();
        documento = d.Lista.MainTable.field(u"NUMERO_NOTA_ENTRADA").asString();
        serie = d.Lista.MainTable.field(u"SERIE").asString();
        entidade = d.Lista.MainTable.field(u"CODIGO_ENTIDADE").asString();
        nome = d.Lista.MainTable.field(u"NOME_ENTIDADE").asString();
    });
    f->B_Novo->click();
    // The key holds the number padded to nine digits, 000000780, and the order gets it as 780. The
    // series 012 is shortened in the same way.
    EXPECT_EQ(documento, "780");
    EXPECT_EQ(serie, "12") << "the key's series without its leading zeros";
    // The test sets no entity, so the code and the name must both have been found from the key.
    EXPECT_EQ(entidade, "100");
    EXPECT_EQ(nome, "FORNECEDOR ATIVO");
}

TEST_F(SaveRulesTest, AFailedInsertRollsBackAndASecondSaveSucceeds)
{
    // A database constraint makes the insert fail after the form's own checks have passed, which
    // no field value could do by itself. Changing the table needs the superuser.
    testDb->execAsSuperuser("alter table zorla_ven.recepcao_produto add constraint teste_placa check (placa_veiculo <> 'XXX0000')");
    auto f = lista();
    QString erro;
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        com({{"PLACA_VEICULO", "XXX0000"}, {"OBSERVACAO", "primeira tentativa"}})(d.Lista.MainTable);
        // The error dialog opens and is closed within this click, so the lines below see the form
        // as the user finds it afterwards.
        d.B_Grava->click();
        EXPECT_TRUE(d.Lista.MainTable.editing());
        EXPECT_EQ(d.Lista.MainTable.field(u"OBSERVACAO").asString(), "primeira tentativa") << "the values stay";
        EXPECT_EQ(testDb->scalar("select count(*) from zorla_ven.recepcao_produto"), "0");
        // The failed transaction has to be ended before the retry, because PostgreSQL rejects
        // further statements in an aborted one.
        EXPECT_FALSE(DataModule_Library->Database1.inTransaction());
        // Only the plate is corrected. The observation is left alone, so finding it in the stored
        // row shows that the second save used the values kept from the first.
        d.Lista.MainTable.field(u"PLACA_VEICULO").setValue("ABC1234");
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible()) << "saved and closed";
    });
    // One handler for one error: the second save is expected to open no dialog.
    modal.enqueue([&](QDialog& d) { erro = dynamic_cast<TF_Erro&>(d).Memo1->toPlainText(); });
    f->B_Novo->click();
    EXPECT_TRUE(erro.contains("teste_placa")) << erro.toStdString();
    EXPECT_EQ(testDb->scalar("select concat_ws('|', placa_veiculo, observacao) from zorla_ven.recepcao_produto"),
              "ABC1234|primeira tentativa");
    // The constraint belongs to the table, not to this test's rows, so it would stay in force for
    // later tests if it were not dropped.
    testDb->execAsSuperuser("alter table zorla_ven.recepcao_produto drop constraint teste_placa");
}

TEST_F(SaveRulesTest, ExcluiAnsweredNoDeletesNothingAndYesDeletes)
{
    ordem(30, 1, "codigo_almoxarifado = 1");
    auto f = lista();
    // The answer is registered before the click, since the question is asked and answered while
    // the click is still running.
    messages.expectQuestion(ui::Button::No);
    f->B_Exclui->click();
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "1");
    messages.expectQuestion(ui::Button::Yes);
    f->B_Exclui->click();
    EXPECT_EQ(testDb->scalar("select count(*) from zorla_ven.recepcao_produto"), "0");
    // The list itself must have lost the row too, not just the database.
    EXPECT_TRUE(f->MainTable.isEmpty());
}

TEST_F(SaveRulesTest, AFailingSequenceStopsNovoBeforeTheDetailShows)
{
    auto f = lista();
    // Renaming makes the sequence impossible to find while keeping its current value, so it can be
    // restored exactly. The list is opened beforehand so that the failure hits the new order and
    // not the opening.
    testDb->execAsSuperuser("alter sequence zorla_ven.sq_recepcao_produto rename to sq_recepcao_produto_fora");
    QString erro;
    // No handler is registered for the detail, as the error must be the first and last dialog.
    modal.enqueue([&](QDialog& d) { erro = dynamic_cast<TF_Erro&>(d).Memo1->toPlainText(); });
    f->B_Novo->click();
    // Restored right after the click and before the expectations, because every new order needs
    // this sequence.
    testDb->execAsSuperuser("alter sequence zorla_ven.sq_recepcao_produto_fora rename to sq_recepcao_produto");
    EXPECT_EQ(erro, "Sequence ZORLA_VEN.SQ_RECEPCAO_PRODUTO não existe!");
    EXPECT_EQ(modal.shown(), QStringList({"zorla::TF_Erro"})) << "no detail was shown";
    // The list must be back in browse, with no half-started insert left open by the failure.
    EXPECT_EQ(f->MainTable.state(), db::DsState::Browse);
}

}  // namespace
