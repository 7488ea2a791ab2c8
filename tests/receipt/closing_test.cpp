// Release to the floor, closing and their undo, on the detail of orders of suppliers of every reception
// form: the release's refusals, the closing's received items, links, log rows and batches, the undo of one
// order among two of the same document, and all or nothing when any statement of a closing or an undo
// fails on its last box.
#include "ReceiptFixture.h"

#include "framework/U_Erro.h"
#include "platform/Error.h"
#include "platform/ui/DbGrid.h"
#include "receipt/U_OrdemRecebimentoDetalheConsistencia.h"
#include "platform/PlatformText.h"
#include "support/CorteNaEspera.h"
#include "support/RegistroLog.h"

#include <algorithm>
#include <map>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using namespace zorla;

namespace {

// Suppliers by reception form: entity id = 1400 + n, code 400 + n.
enum Fornecedor { F0 = 0, F1ComCaixa = 1, F1SemCaixa = 2, F2 = 3, F3 = 4, F4 = 5, FNula = 6, F4Outro = 7 };

int entidade(Fornecedor f) { return 1400 + int(f); }
int codigo(Fornecedor f) { return 400 + int(f); }

// The rows of a grid as the user reads them: the shown text of the given fields, "|" between cells and ";"
// between rows.
std::string grade(ui::DbGrid* g, std::initializer_list<const char*> campos)
{
    QAbstractItemModel* m = g->model();
    QStringList linhas;
    for (int r = 0; m && r < m->rowCount(); ++r) {
        QStringList l;
        for (const char* c : campos) {
            const int col = g->columnOfField(QString::fromLatin1(c));
            l << (col < 0 ? QStringLiteral("?") : m->index(r, col).data(Qt::DisplayRole).toString());
        }
        linhas << l.join(u'|');
    }
    return linhas.join(u';').toStdString();
}

// Whether each control of the detail takes input now, by name ("name=1" or "name=0"), and the captions of the
// release and closing buttons: what the user may do on the screen.
QStringList controles(TF_OrdemRecebimentoDetalhe& d)
{
    QStringList out;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
            continue;
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)
            && !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QAbstractItemView*>(w)
            && !qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QGroupBox*>(w))
            continue;
        bool aceita = w->isEnabled();
        if (auto* g = qobject_cast<ui::DbGrid*>(w))
            aceita = aceita && !g->isReadOnly();
        out << w->objectName() + (aceita ? QStringLiteral("=1") : QStringLiteral("=0"));
    }
    out.sort();
    out << d.B_LiberarRecepcao->text() << d.B_EncerrarRecepcao->text();
    return out;
}

}  // namespace

class ClosingTest : public ReceiptTest {
protected:
    static void SetUpTestSuite()
    {
        ReceiptTest::SetUpTestSuite();
        // Every supplier shares the tax number of company 2, so that boxes sent by company 2 count as sent
        // by a group company for any of them.
        testDb->exec(R"SQL(
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj)
  select 1400 + n, 400 + n, 'FORNECEDOR ' || n, 1, null from generate_series(0, 7) n;
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, forma_recepcao_prod_mat, id_layout_etiqueta_terceiros)
  values (400, 1400, '22222222000122', 0, null), (401, 1401, '22222222000122', 1, 1),
         (402, 1402, '22222222000122', 1, 2), (403, 1403, '22222222000122', 2, null),
         (404, 1404, '22222222000122', 3, null), (405, 1405, '22222222000122', 4, null),
         (406, 1406, '22222222000122', null, null), (407, 1407, '22222222000122', 4, null);
insert into zorla_ven.layout_etiqueta_terceiros (id_layout_etiqueta_terceiros, descricao) values (1, 'COM CAIXA'), (2, 'SEM CAIXA');
insert into zorla_ven.layout_etiqueta_terc_campos (id_layout_etiqueta_terc_campos, id_layout_etiqueta_terceiros, campo)
  values (1, 1, 'NUMERO_CAIXA'), (2, 1, 'PESO'), (3, 2, 'PESO');
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento,
  codigo_unidade_medida, apuracao_quantidade_expedida) values
  (501, 501, 'PICANHA', 'PICANHA RESFRIADA', 'KG', '0'), (502, 502, 'ALCATRA', 'ALCATRA RESFRIADA', 'KG', '1'),
  (503, 503, 'COSTELA', 'COSTELA CONGELADA', 'KG', '0');
insert into zorla_mat.camara (id_camara, descricao) values (1, 'CAMARA FRIA A'), (2, 'CAMARA FRIA B');
insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, tipo_estoque,
  id_camara, ativo) values (9001, 1, 'ESTOQUE A', 'E', 1, 1), (9002, 2, 'ESTOQUE B', 'E', 2, 1);
select setval('zorla_ven.sq_item_recepcao_produto', 50000);
create schema if not exists teste;
create or replace function teste.falha() returns trigger language plpgsql as $$
begin
  raise exception 'falha de teste em %', tg_table_name;
end $$;
-- Fails on the chamber of product 503 once the closing has logged its box B3.
create or replace function teste.falha_camara(p_id numeric) returns boolean language plpgsql as $$
begin
  if p_id = 2 and exists (select 1 from zorla.log_leitura_etiqueta where codbar = 'B3') then
    raise exception 'falha de teste no destino';
  end if;
  return true;
end $$;
grant usage on schema teste to zorla_user;
)SQL");
    }

    void SetUp() override
    {
        ReceiptTest::SetUp();
        for (const char* t : {"zorla_ven.recepcao_item_programado", "zorla_ven.consistencia_item_recepcao",
                              "zorla_ven.item_recepcao_produto", "zorla_pcp.lote_entrada", "zorla.log_leitura_etiqueta",
                              "pkg_lote_entrada.estorno_consumo", "zorla_ven.item_lote_devolucao",
                              "zorla_ven.importacao_produto_item", "zorla_ven.importacao_produto_arquivo",
                              "zorla_ven.importacao_produto", "zorla_pcp.recepcao_item_rastreado"})
            exec(std::string("delete from ") + t);
        exec("update zorla_ven.parametros set ativa_controle_log_etiqueta = 0 where codigo_empresa = 1");
        exec("select setval('zorla_ven.sq_item_recepcao_produto', 50000)");
    }

    // An order of the supplier for document 7001 series 1, programmed with products 501 to 503 by reader to
    // destination 9001 (product 503 to 9002).
    void ordemFechamento(int id, Fornecedor f, const char* tipo = "C", bool programa = true)
    {
        ordem(id, 1, "numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1", 1, entidade(f), tipo, "L");
        if (programa)
            for (int produto : {501, 502, 503})
                exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
                     "sequencial_produto, forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado) values ("
                     + std::to_string(id * 10 + produto - 500) + ", " + std::to_string(id) + ", " + std::to_string(produto)
                     + ", 'L', " + (produto == 503 ? "9002" : "9001") + ", 1)");
    }

    // An expected box of document 7001 series 1.
    void caixa(int id, int produto, const std::string& numero, const std::string& peso = "10.5",
               const std::string& quantidade = "2", const std::string& extra = {})
    {
        exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
             "sequencial_produto, numero_caixa, peso, quantidade, data_producao, data_validade, codigo_sif) values ("
             + std::to_string(id) + ", 7001, '1', " + std::to_string(produto) + ", '" + numero + "', " + peso + ", "
             + quantidade + ", '2026-12-01 00:00', '2027-03-01 00:00', '45')");
        if (!extra.empty())
            exec("update zorla_ven.consistencia_item_recepcao set " + extra
                 + " where id_consistencia_item_recepcao = " + std::to_string(id));
    }

    // The closing's box read of a purchase order of document 7001, series 1: each box as "number:traceability code".
    static QStringList codigosDasCaixas(int ordem)
    {
        db::Query q;
        q.setSql(TF_OrdemRecebimentoDetalhe::SqlItemRecepcao());
        q.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(ordem);
        q.paramByName(u"NUMERO_DOCUMENTO").setAsFloat(7001);
        q.paramByName(u"SERIE").setAsString(QStringLiteral("1"));
        q.paramByName(u"TIPO_RECEPCAO").setAsString(QStringLiteral("C"));
        q.open();
        QStringList codigos;
        for (; !q.eof(); q.next())
            codigos << q.field(u"NUMERO_CAIXA").asString() + u':' + q.field(u"RASTREABILIDADE").asString();
        return codigos;
    }

    // Runs the handler as the button does, giving "" when it ends well, "silent" for a silent stop and the
    // failure's text otherwise.
    static QString roda(const std::function<void()>& acao)
    {
        try {
            acao();
            return {};
        } catch (const SilentAbort&) {
            return QStringLiteral("silent");
        } catch (const Error& e) {
            return e.message();
        }
    }

    // Opens the detail of the order and runs step on it.
    void naOrdem(int id, std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        auto f = lista();
        ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", id)) << "order " << id << " is listed";
        bool mostrado = false;
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            mostrado = true;
            step(d);
            if (d.Lista.MainTable.editing())
                d.Lista.MainTable.cancel();
        });
        f->B_AlteraClick();
        EXPECT_TRUE(mostrado);
    }

    std::string linhaOrdem(int id)
    {
        return scalar("select concat(liberada_recepcao, '|', data_liberacao_recepcao is not null, '|', "
                      "usuario_liberacao_recepcao, '|', data_encerramento is not null, '|', usuario_encerramento) "
                      "from zorla_ven.recepcao_produto where id_recepcao_produto = " + std::to_string(id));
    }

    // What an operation may leave behind, as one text.
    std::string estado()
    {
        return scalar("select concat_ws(' / ', "
                      "(select string_agg(concat(id_item_recepcao_produto, ':', id_recepcao_produto, ':', numero_caixa), ',' "
                      "  order by id_item_recepcao_produto) from zorla_ven.item_recepcao_produto), "
                      "(select string_agg(concat(id_consistencia_item_recepcao, '>', id_item_recepcao_produto), ',' "
                      "  order by id_consistencia_item_recepcao) from zorla_ven.consistencia_item_recepcao), "
                      "(select count(*) from zorla.log_leitura_etiqueta), "
                      "(select count(*) from zorla_pcp.lote_entrada), "
                      "(select count(*) from pkg_lote_entrada.estorno_consumo), "
                      "(select string_agg(concat_ws('|', id_recepcao_produto, liberada_recepcao, data_liberacao_recepcao, "
                      "  usuario_liberacao_recepcao, data_encerramento, usuario_encerramento), ',' order by id_recepcao_produto) "
                      "  from zorla_ven.recepcao_produto))");
    }
};

// ---- Closing ----

TEST_F(ClosingTest, ThreeBoxesBecomeThreeLinkedItemsAndTheUndoReopensTheOrder)
{
    ordemFechamento(301, F4);
    caixa(1, 502, "C0002", "12.25", "3");
    caixa(2, 501, "C0009", "10.5", "2");
    caixa(3, 501, "C0001", "8", "null");
    exec("update zorla_ven.parametros set ativa_controle_log_etiqueta = 1 where codigo_empresa = 1");
    naOrdem(301, [&](TF_OrdemRecebimentoDetalhe& d) {
        ASSERT_TRUE(d.B_EncerrarRecepcao->isVisible());
        ASSERT_EQ(d.B_EncerrarRecepcao->text(), "&Encerrar Recepção");
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o Encerramento para da Recepção?"));
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        EXPECT_EQ(d.B_EncerrarRecepcao->text(), "&Desfazer Encerramento");
        EXPECT_EQ(d.B_LiberarRecepcao->text(), "Desa&tivar Recepção");
        EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Encerrada") << "the state's panel shows the closing";
        // The longer captions are not clipped: each button is as wide as the toolkit says its text needs.
        for (QToolButton* b : {d.B_EncerrarRecepcao, d.B_LiberarRecepcao})
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_EQ(d.Lista.MainTable.field(u"ID_RECEPCAO_PRODUTO").asFloat(), 301) << "the detail stays on its order";
        EXPECT_FALSE(d.Lista.MainTable.field(u"DATA_ENCERRAMENTO").isNull());

        // Product, then box number; new ids of the sequence; the box's data typed, the order's own.
        EXPECT_EQ(scalar("select string_agg(concat_ws('|', id_item_recepcao_produto, sequencial_produto, numero_caixa, "
                         "peso, coalesce(quantidade::text, ''), codigo_almoxarifado, forma_entrada, id_destino_recepcao_produto, "
                         "to_char(data_producao, 'YYYY-MM-DD HH24:MI'), to_char(data_validade, 'YYYY-MM-DD'), sif, "
                         "numero_nota_entrada, usuario = current_user, data_recepcionada = current_date - 1), ',' "
                         "order by id_item_recepcao_produto) from zorla_ven.item_recepcao_produto"),
                  "50001|501|C0001|8||1|L|9001|2026-12-01 00:00|2027-03-01|45|7001|t|t,"
                  "50002|501|C0009|10.5|2|1|L|9001|2026-12-01 00:00|2027-03-01|45|7001|t|t,"
                  "50003|502|C0002|12.25|3|1|L|9001|2026-12-01 00:00|2027-03-01|45|7001|t|t");
        EXPECT_EQ(scalar("select string_agg(concat(id_consistencia_item_recepcao, '>', id_item_recepcao_produto), ',' "
                         "order by id_consistencia_item_recepcao) from zorla_ven.consistencia_item_recepcao"),
                  "1>50003,2>50002,3>50001");
        EXPECT_EQ(scalar("select string_agg(concat_ws('|', codbar, chave, processo, usuario = current_user), ',' "
                         "order by id_log_leitura_etiqueta) from zorla.log_leitura_etiqueta"),
                  "C0001|301|RECEPCAO|t,C0009|301|RECEPCAO|t,C0002|301|RECEPCAO|t");
        EXPECT_EQ(linhaOrdem(301), "1|t|" + scalar("select current_user") + "|t|" + scalar("select current_user"));

        // A second closing of the closed order is refused and adds nothing; the buttons show the order closed.
        d.B_EncerrarRecepcao->setText(QStringLiteral("&Encerrar Recepção"));
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Encerramento"));
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }),
                  "A Ordem de Recebimento 301 foi alterada por outro usuário (situação atual: Encerrada). Operação "
                  "cancelada.");
        EXPECT_EQ(d.B_EncerrarRecepcao->text(), "&Desfazer Encerramento");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "3");
        EXPECT_EQ(scalar("select count(*) from zorla.log_leitura_etiqueta"), "3");

        // The undo: batches reversed, items deleted, links cleared, open and not released.
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja \"desfazer\" o Encerramento da Recepção?"));
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        EXPECT_EQ(d.B_EncerrarRecepcao->text(), "&Encerrar Recepção");
        EXPECT_EQ(d.B_LiberarRecepcao->text(), "&Liberar Recepção");
        EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Aberta") << "the state's panel shows the undo";
        EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "0");
        EXPECT_EQ(scalar("select count(*) from zorla_pcp.lote_entrada"), "0");
        EXPECT_EQ(scalar("select string_agg(id_item_recepcao_produto::text, ',' order by id_item_recepcao_produto) "
                         "from pkg_lote_entrada.estorno_consumo"),
                  "50001,50002,50003");
        EXPECT_EQ(scalar("select count(id_item_recepcao_produto) from zorla_ven.consistencia_item_recepcao"), "0");
        EXPECT_EQ(linhaOrdem(301), "0|f||f|");
        EXPECT_EQ(scalar("select pkg_zorla.get_empresa()"), "1");
    });
}

// After a closing, its undo, a release and its undo, the detail lets the user change exactly what it lets him
// change on the order opened afresh in that state: the closed order offers no "&Grava", no programmed item to
// add, no header field; the reopened order offers them all again.
TEST_F(ClosingTest, AfterEachOperationTheDetailOffersWhatTheOrderOpenedInItsNewStateOffers)
{
    ordemFechamento(380, F4);
    caixa(1, 501, "E1");
    caixa(2, 502, "E2");
    // The order opened afresh.
    const auto aberta = [&](int id) {
        QStringList c;
        naOrdem(id, [&](TF_OrdemRecebimentoDetalhe& d) { c = controles(d); });
        return c;
    };
    const QStringList abertaAntes = aberta(380);
    ASSERT_TRUE(abertaAntes.contains(QStringLiteral("B_Grava=1")));
    ASSERT_TRUE(abertaAntes.contains(QStringLiteral("Btn_AdicionaItensProgramados=1")));
    QStringList aposEncerrar;
    naOrdem(380, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o Encerramento para da Recepção?"));
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        aposEncerrar = controles(d);
    });
    ASSERT_EQ(linhaOrdem(380).substr(0, 1), "1");
    const QStringList encerrada = aberta(380);
    EXPECT_EQ(aposEncerrar, encerrada);
    for (const char* c : {"B_Grava=0", "Btn_AdicionaItensProgramados=0", "DBLookupComboBox1=0", "DBEdt_DataRecepcao=0",
                          "DBCkBPaletizar=0"})
        EXPECT_TRUE(aposEncerrar.contains(QString::fromLatin1(c))) << c;
    QStringList aposDesfazer;
    naOrdem(380, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja \"desfazer\" o Encerramento da Recepção?"));
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        aposDesfazer = controles(d);
    });
    ASSERT_EQ(linhaOrdem(380), "0|f||f|");
    EXPECT_EQ(aposDesfazer, aberta(380));
    EXPECT_EQ(aposDesfazer, abertaAntes);

    // The release and its undo, from one screen.
    ordem(381, 1, "numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1", 1, entidade(F3), "C", "B");
    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
         "sequencial_produto, forma_entrada, id_destino_recepcao_produto) values (3811, 381, 501, 'B', 9001)");
    const QStringList aberta381 = aberta(381);
    QStringList aposLiberar, aposDesativar;
    naOrdem(381, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma a Liberação para a Recepção?"));
        ASSERT_EQ(roda([&] { d.B_LiberarRecepcaoClick(); }), "");
        aposLiberar = controles(d);
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o cancelamento da Liberação para Recepção?"));
        ASSERT_EQ(roda([&] { d.B_LiberarRecepcaoClick(); }), "");
        aposDesativar = controles(d);
    });
    // The release and its undo then set the traced pieces' buttons by the pieces themselves (their own last
    // steps); every other control as the order opened afresh.
    const auto semPecas = [](QStringList c) {
        c.removeIf([](const QString& l) {
            return l.startsWith(u"Btn_AdicionaRastreabilidade=") || l.startsWith(u"Btn_ImportaExcel=")
                   || l.startsWith(u"Btn_ModificaRasteabilidade=") || l.startsWith(u"Btn_ExcluirRastreabilidade=");
        });
        return c;
    };
    exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1 where id_recepcao_produto = 381");
    EXPECT_EQ(semPecas(aposLiberar), semPecas(aberta(381)));
    exec("update zorla_ven.recepcao_produto set liberada_recepcao = 0 where id_recepcao_produto = 381");
    EXPECT_EQ(semPecas(aposDesativar), semPecas(aberta381));
    EXPECT_TRUE(aposLiberar.contains(QStringLiteral("B_Grava=0")));
    EXPECT_TRUE(aposDesativar.contains(QStringLiteral("B_Grava=1")));
}

TEST_F(ClosingTest, TheClosingWritesNoLogRowsWithoutTheParameterAndTheDetailOffersTheUndoWhenShownAgain)
{
    ordemFechamento(302, F4);
    caixa(1, 501, "A1");
    naOrdem(302, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
    });
    EXPECT_EQ(scalar("select count(*) from zorla.log_leitura_etiqueta"), "0");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "1");
    naOrdem(302, [&](TF_OrdemRecebimentoDetalhe& d) {
        EXPECT_EQ(d.B_EncerrarRecepcao->text(), "&Desfazer Encerramento") << "the batches made for the items";
    });
}

TEST_F(ClosingTest, NoBoxesAnsweringNoAndABoxWithoutDestinationLeaveNothing)
{
    ordemFechamento(303, F4);
    naOrdem(303, [&](TF_OrdemRecebimentoDetalhe& d) {
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "silent");
        EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Não foi importado um arquivo!")});
    });
    caixa(1, 501, "B1");
    caixa(2, 503, "B2");
    exec("delete from zorla_ven.recepcao_item_programado where sequencial_produto = 503");
    const std::string antes = estado();
    naOrdem(303, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::No);
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        EXPECT_EQ(estado(), antes);
        messages.expectQuestion(ui::Button::Yes);
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }),
                  "Não foi encontrado destino para o produto 503, caixa B2. Verifique os itens programados e as formas "
                  "de entrada.");
        EXPECT_EQ(d.B_EncerrarRecepcao->text(), "&Encerrar Recepção");
        EXPECT_EQ(estado(), antes);
    });
}

TEST_F(ClosingTest, TheUndoLeavesAnotherSuppliersOrderOfTheSameDocumentAlone)
{
    ordemFechamento(304, F4);
    ordemFechamento(305, F4Outro);
    caixa(1, 501, "X1");
    caixa(2, 501, "X2");
    for (int id : {304, 305})
        naOrdem(id, [&](TF_OrdemRecebimentoDetalhe& d) {
            messages.expectQuestion(ui::Button::Yes);
            EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        });
    // The boxes now name the second order's items.
    ASSERT_EQ(scalar("select string_agg(i.id_recepcao_produto::text, ',') from zorla_ven.consistencia_item_recepcao c "
                     "join zorla_ven.item_recepcao_produto i using (id_item_recepcao_produto)"),
              "305,305");
    naOrdem(304, [&](TF_OrdemRecebimentoDetalhe& d) {
        ASSERT_EQ(d.B_EncerrarRecepcao->text(), "&Desfazer Encerramento");
        messages.expectQuestion(ui::Button::Yes);
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
    });
    EXPECT_EQ(scalar("select string_agg(concat(id_recepcao_produto, ':', numero_caixa), ',' order by numero_caixa) "
                     "from zorla_ven.item_recepcao_produto"),
              "305:X1,305:X2");
    EXPECT_EQ(scalar("select count(*) from zorla_pcp.lote_entrada l join zorla_ven.item_recepcao_produto i "
                     "using (id_item_recepcao_produto) where i.id_recepcao_produto = 305"),
              "2");
    EXPECT_EQ(linhaOrdem(304), "0|f||f|");
    EXPECT_EQ(scalar("select data_encerramento is not null from zorla_ven.recepcao_produto where id_recepcao_produto = 305"),
              "t");
}

TEST_F(ClosingTest, TheUndoOfAReturnDeletesItsReturnItems)
{
    ordemFechamento(306, F4, "D");
    exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, id_recepcao_produto, id_boletim_ocorrencia_dev, "
         "codigo_cliente, data) values (3061, 306, 7001, 102, current_date)");
    exec("insert into zorla_ven.item_lote_devolucao (id_lote_devolucao, id_item_lote_devolucao, sequencial_produto, peso) "
         "values (3061, 8801, 501, 5), (3061, 8802, 501, 6)");
    // A box naming a return item of another order's batch is passed over.
    exec("insert into zorla_ven.item_lote_devolucao (id_lote_devolucao, id_item_lote_devolucao, sequencial_produto, peso) "
         "values (null, 8803, 501, 7)");
    caixa(1, 501, "R1", "5", "1", "id_item_recepcao_produto = 8801");
    caixa(2, 501, "R2", "6", "1", "id_item_recepcao_produto = 8802");
    caixa(3, 501, "R3", "7", "1", "id_item_recepcao_produto = 8803");
    exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1, data_encerramento = current_date, "
         "usuario_encerramento = 'ZORLA' where id_recepcao_produto = 306");
    naOrdem(306, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.B_EncerrarRecepcao->setText(QStringLiteral("&Desfazer Encerramento"));
        messages.expectQuestion(ui::Button::Yes);
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "") << messages.messages().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar("select string_agg(id_item_lote_devolucao::text, ',') from zorla_ven.item_lote_devolucao"), "8803");
    EXPECT_EQ(scalar("select string_agg(id_item_recepcao_produto::text, ',' order by id_item_recepcao_produto) "
                     "from pkg_lote_entrada.estorno_consumo"),
              "8801,8802");
    EXPECT_EQ(linhaOrdem(306), "0|f||f|");
}

// ---- All or nothing ----

struct Falha {
    const char* nome;
    bool desfaz;         // on the undo rather than the closing
    const char* prepara;  // SQL making the statement fail on the last box (B3)
    const char* limpa;
};

class ClosingFailureTest : public ClosingTest, public ::testing::WithParamInterface<Falha> {};

TEST_P(ClosingFailureTest, AFailureOnTheLastBoxLeavesNothingAndASaveAfterwardsChangesNothing)
{
    const Falha& c = GetParam();
    ordemFechamento(310, F4);
    caixa(1, 501, "B1");
    caixa(2, 501, "B2");
    caixa(3, 503, "B3");
    exec("update zorla_ven.parametros set ativa_controle_log_etiqueta = 1 where codigo_empresa = 1");
    if (c.desfaz)
        naOrdem(310, [&](TF_OrdemRecebimentoDetalhe& d) {
            messages.expectQuestion(ui::Button::Yes);
            ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        });
    messages.clear();
    const std::string antes = estado();
    testDb->execAsSuperuser(c.prepara);
    naOrdem(310, [&](TF_OrdemRecebimentoDetalhe& d) {
        const QString legenda = d.B_EncerrarRecepcao->text();
        const QString liberar = d.B_LiberarRecepcao->text();
        ASSERT_EQ(legenda, c.desfaz ? "&Desfazer Encerramento" : "&Encerrar Recepção");
        messages.expectQuestion(ui::Button::Yes);
        const QString erro = roda([&] { d.B_EncerrarRecepcaoClick(); });
        EXPECT_TRUE(erro.contains("falha de teste") || erro.contains("SQ_ITEM_RECEPCAO_PRODUTO")) << erro.toStdString();
        EXPECT_EQ(d.B_EncerrarRecepcao->text(), legenda);
        EXPECT_EQ(d.B_LiberarRecepcao->text(), liberar);
        EXPECT_EQ(estado(), antes);
        testDb->execAsSuperuser(c.limpa);
        // Nothing of the operation waits in the row for the next save.
        EXPECT_EQ(d.Lista.MainTable.field(u"ID_RECEPCAO_PRODUTO").asFloat(), 310);
        EXPECT_EQ(roda([&] { d.B_GravaClick(); }), "");
        EXPECT_EQ(estado(), antes);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Statements, ClosingFailureTest,
    ::testing::Values(
        Falha{"LogRow", false,
              "create trigger t before insert on zorla.log_leitura_etiqueta for each row when (new.codbar = 'B3') "
              "execute function teste.falha()",
              "drop trigger t on zorla.log_leitura_etiqueta"},
        Falha{"SequenceRead", false,
              "select setval('zorla_ven.sq_item_recepcao_produto', 50000, true); "
              "alter sequence zorla_ven.sq_item_recepcao_produto maxvalue 50002",
              "alter sequence zorla_ven.sq_item_recepcao_produto no maxvalue"},
        Falha{"DestinationLookup", false,
              "alter table zorla_mat.camara rename to camara_base; "
              "create view zorla_mat.camara as select * from zorla_mat.camara_base where teste.falha_camara(id_camara); "
              "grant select on zorla_mat.camara to zorla_user",
              "drop view zorla_mat.camara; alter table zorla_mat.camara_base rename to camara"},
        Falha{"ItemInsert", false,
              "create trigger t before insert on zorla_ven.item_recepcao_produto for each row "
              "when (new.numero_caixa = 'B3') execute function teste.falha()",
              "drop trigger t on zorla_ven.item_recepcao_produto"},
        Falha{"BoxLink", false,
              "create trigger t before update on zorla_ven.consistencia_item_recepcao for each row "
              "when (new.numero_caixa = 'B3') execute function teste.falha()",
              "drop trigger t on zorla_ven.consistencia_item_recepcao"},
        Falha{"OrderUpdate", false,
              "create trigger t before update on zorla_ven.recepcao_produto for each row "
              "when (new.data_encerramento is not null and old.data_encerramento is null) execute function teste.falha()",
              "drop trigger t on zorla_ven.recepcao_produto"},
        Falha{"Reversal", true,
              "create trigger t before insert on pkg_lote_entrada.estorno_consumo for each row "
              "when (new.id_item_recepcao_produto = 50003) execute function teste.falha()",
              "drop trigger t on pkg_lote_entrada.estorno_consumo"},
        Falha{"Delete", true,
              "create trigger t before delete on zorla_ven.item_recepcao_produto for each row "
              "when (old.numero_caixa = 'B3') execute function teste.falha()",
              "drop trigger t on zorla_ven.item_recepcao_produto"},
        Falha{"UndoOrderUpdate", true,
              "create trigger t before update on zorla_ven.recepcao_produto for each row "
              "when (new.data_encerramento is null and old.data_encerramento is not null) execute function teste.falha()",
              "drop trigger t on zorla_ven.recepcao_produto"}),
    [](const ::testing::TestParamInfo<Falha>& info) { return std::string(info.param.nome); });

// ---- Large closings ----

// A closing of many boxes goes in batches (a few waits for the server, not four a box) and takes no
// subtransaction: every row it writes carries its transaction's own id, as does every row its undo deletes.
// A failure at its middle box leaves nothing written, the order open and the failure's own text.
TEST_F(ClosingTest, ALargeClosingAndItsUndoGoInBatchesWithoutSubtransactionsAndAFailureAtTheMiddleBoxLeavesNothing)
{
    constexpr int kCaixas = 600;
    ordemFechamento(330, F4);
    exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
         "sequencial_produto, numero_caixa, peso, quantidade, data_producao, data_validade, codigo_sif) "
         "select n, 7001, '1', 501 + n % 3, 'C' || to_char(n, 'FM000000'), 10 + n % 7, 1, '2026-12-01 00:00', "
         "'2027-03-01 00:00', '45' from generate_series(1, " + std::to_string(kCaixas) + ") n");
    exec("update zorla_ven.parametros set ativa_controle_log_etiqueta = 1 where codigo_empresa = 1");
    testDb->execAsSuperuser("create table if not exists teste.apagados (id numeric); delete from teste.apagados; "
         "grant select, insert on teste.apagados to zorla_user; "
                            "create or replace function teste.anota_apagado() returns trigger language plpgsql as $$ "
                            "begin insert into teste.apagados values (old.id_item_recepcao_produto); return old; end $$; "
                            "create trigger anota after delete on zorla_ven.item_recepcao_produto for each row "
                            "execute function teste.anota_apagado()");
    // The session's plan compilation as each statement writing or deleting received items saw it.
    testDb->execAsSuperuser("create table if not exists teste.jit_visto (jit text); delete from teste.jit_visto; "
         "grant select, insert on teste.jit_visto to zorla_user; "
                            "create or replace function teste.anota_jit() returns trigger language plpgsql as $$ "
                            "begin insert into teste.jit_visto values (current_setting('jit')); return null; end $$; "
                            "create trigger jit after insert or delete on zorla_ven.item_recepcao_produto for each statement "
                            "execute function teste.anota_jit()");
    const std::string antes = estado();
    const std::string aberta = linhaOrdem(330);
    testDb->execAsSuperuser("create trigger t before insert on zorla_ven.item_recepcao_produto for each row "
                            "when (new.numero_caixa = 'C000300') execute function teste.falha()");
    naOrdem(330, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        const QString erro = roda([&] { d.B_EncerrarRecepcaoClick(); });
        EXPECT_TRUE(erro.contains("falha de teste em item_recepcao_produto")) << erro.toStdString();
        EXPECT_EQ(d.B_EncerrarRecepcao->text(), "&Encerrar Recepção");
    });
    testDb->execAsSuperuser("drop trigger t on zorla_ven.item_recepcao_produto");
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(linhaOrdem(330), aberta);

    // Each operation's waits for the server, its rows' (sub)transaction ids.
    quint64 idasEncerramento = 0, idasDesfazer = 0;
    naOrdem(330, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Database& banco = d.Q_Transacao.database();
        messages.expectQuestion(ui::Button::Yes);
        quint64 idas = banco.roundTrips();
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        idasEncerramento = banco.roundTrips() - idas;
        EXPECT_EQ(scalar("select count(distinct x) from ("
                         "select xmin::text x from zorla_ven.item_recepcao_produto where id_recepcao_produto = 330 "
                         "union all select xmin::text from zorla_ven.consistencia_item_recepcao "
                         "union all select xmin::text from zorla_pcp.lote_entrada "
                         "union all select xmin::text from zorla.log_leitura_etiqueta "
                         "union all select xmin::text from zorla_ven.recepcao_produto where id_recepcao_produto = 330) t"),
                  "1");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto where id_recepcao_produto = 330"),
                  std::to_string(kCaixas));
        EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao where id_item_recepcao_produto is null"),
                  "0");
        messages.expectQuestion(ui::Button::Yes);
        idas = banco.roundTrips();
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        idasDesfazer = banco.roundTrips() - idas;
    });
    EXPECT_EQ(scalar("select concat(count(*), '|', count(distinct xmin::text)) from teste.apagados"),
              std::to_string(kCaixas) + "|1");
    EXPECT_EQ(scalar("select count(*) from teste.apagados a, zorla_ven.recepcao_produto r "
                     "where r.id_recepcao_produto = 330 and r.xmin = a.xmin"),
              std::to_string(kCaixas))
        << "the undo deleted in its own transaction";
    EXPECT_EQ(linhaOrdem(330), "0|f||f|");
    EXPECT_LT(idasEncerramento, quint64(kCaixas / 10)) << idasEncerramento;
    EXPECT_LT(idasDesfazer, quint64(kCaixas / 10)) << idasDesfazer;
    EXPECT_EQ(scalar("select concat(string_agg(distinct jit, ','), '|', count(*) > 1) from teste.jit_visto"), "off|t")
        << "the closing and the undo ran without compiled plans";
    testDb->execAsSuperuser("drop trigger anota on zorla_ven.item_recepcao_produto; drop trigger jit on zorla_ven.item_recepcao_produto");
}

// What a large closing and its undo send per box: nothing (the closing's received items go many boxes a
// statement, the keys and the boxes' links in one statement each; the undo's reversals, each with the order's
// company after it, go in one statement, and each delete once over every item). Each box names the received
// item of its own number, and every delete ran under the order's company.
TEST_F(ClosingTest, ALargeClosingAndItsUndoSendOnlyTheBoxesOwnStatements)
{
    constexpr int kCaixas = 400;
    ordemFechamento(331, F4);
    exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
         "sequencial_produto, numero_caixa, peso, quantidade, data_producao, data_validade, codigo_sif) "
         "select n, 7001, '1', 501 + n % 3, 'D' || to_char(n, 'FM000000'), 10, 1, '2026-12-01 00:00', "
         "'2027-03-01 00:00', '45' from generate_series(1, " + std::to_string(kCaixas) + ") n");
    testDb->execAsSuperuser("create table if not exists teste.empresa_vista (empresa text); delete from teste.empresa_vista; "
         "grant select, insert on teste.empresa_vista to zorla_user; "
                            "create or replace function teste.anota_empresa() returns trigger language plpgsql as $$ "
                            "begin insert into teste.empresa_vista values (current_setting('pkg_zorla.empresa', true)); return old; end $$; "
                            "create trigger empresa after delete on zorla_ven.item_recepcao_produto for each row "
                            "execute function teste.anota_empresa()");
    struct Operacao {
        const char* nome;
        quint64 enviados = 0;
    } operacoes[] = {{"closing"}, {"undo"}};
    naOrdem(331, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Database& banco = d.Q_Transacao.database();
        for (Operacao& op : operacoes) {
            SCOPED_TRACE(op.nome);
            // The session works for another company when the undo starts.
            if (op.nome == std::string("undo"))
                banco.execute(QStringLiteral("select pkg_zorla.set_empresa(2)"));
            messages.expectQuestion(ui::Button::Yes);
            banco.failStatement(0);
            ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
            op.enviados = banco.statementsSent();
            if (op.nome == std::string("closing")) {
                EXPECT_EQ(scalar("select concat(count(*), '|', count(*) filter (where i.numero_caixa = c.numero_caixa "
                                 "and i.id_recepcao_produto = 331)) from zorla_ven.consistencia_item_recepcao c "
                                 "join zorla_ven.item_recepcao_produto i using (id_item_recepcao_produto)"),
                          std::to_string(kCaixas) + "|" + std::to_string(kCaixas));
            }
        }
    });
    EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "0");
    EXPECT_EQ(scalar("select concat(count(*), '|', string_agg(distinct empresa, ',')) from teste.empresa_vista"),
              std::to_string(kCaixas) + "|1");
    // A handful of statements whatever the number of boxes: the reads, the items, the order's row, the checks.
    EXPECT_LT(operacoes[0].enviados, quint64(50)) << operacoes[0].enviados;
    // The undo: the same handful whatever the number of boxes.
    EXPECT_LT(operacoes[1].enviados, quint64(50)) << operacoes[1].enviados;
    EXPECT_EQ(scalar("select count(*) from pkg_lote_entrada.estorno_consumo"), std::to_string(kCaixas));
    testDb->execAsSuperuser("drop trigger empresa on zorla_ven.item_recepcao_produto");
}

// The received items go many boxes a statement. At each number of boxes around a statement's (one, one short
// of it, it, one past it, two statements and one) every box gets its item with its own values, as one box's
// insert bound them (the texts the array must quote, an empty SIF as NULL, quantities, tares and dates missing or
// not), the keys in the boxes' order, its link and a batch made in the items' order; the undo leaves nothing.
// A failure at a box of the second statement names that box and leaves nothing written.
TEST_F(ClosingTest, EveryBoxIsRecordedAsItselfAndInOrderWhateverTheStatementItFallsIn)
{
    constexpr int kPorComando = int(EncerramentoRecepcao::kCaixasPorComando);
    const auto limpa = [&] {
        exec("delete from zorla_pcp.lote_entrada; delete from pkg_lote_entrada.estorno_consumo; "
             "delete from zorla_ven.item_recepcao_produto; delete from zorla_ven.consistencia_item_recepcao; "
             "select setval('zorla_ven.sq_item_recepcao_produto', 50000)");
    };
    // n boxes of document 7001: box numbers a text array takes only quoted (quotes, backslashes, commas, braces,
    // the word NULL, blanks), values present and missing.
    const auto caixas = [&](int n) {
        exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
             "sequencial_produto, numero_caixa, peso, quantidade, tara_total, tara_embalagem, tara_caixa, data_producao, "
             "data_abate, data_validade, codigo_sif) "
             "select n, 7001, '1', 501 + n % 3, "
             "case n % 7 when 0 then 'Q\"' || n when 1 then 'B\\' || n when 2 then 'C,' || n when 3 then '{D' || n || '}' "
             "  when 4 then 'NULL' when 5 then ' E ' || n else 'P' || to_char(n, 'FM000000') end, "
             "10 + n * 0.001, case when n % 5 = 0 then null else n % 4 + 1 end, case when n % 2 = 0 then 0.125 end, "
             "null, n % 3, '2026-12-01 06:07:08', case when n % 4 <> 0 then timestamp '2026-11-30 10:11:12' end, "
             "'2027-03-01 00:00', case n % 6 when 0 then '' when 1 then null else '45' end "
             "from generate_series(1, " + std::to_string(n) + ") n");
    };
    int ordem = 390;
    for (const int n : {1, kPorComando - 1, kPorComando, kPorComando + 1, 2 * kPorComando + 1}) {
        SCOPED_TRACE(n);
        limpa();
        ordemFechamento(++ordem, F4);
        caixas(n);
        const std::string id = std::to_string(ordem);
        naOrdem(ordem, [&](TF_OrdemRecebimentoDetalhe& d) {
            messages.expectQuestion(ui::Button::Yes);
            ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
            // Each box names an item of the order holding the box's own values and the order's.
            EXPECT_EQ(scalar("select count(*) from zorla_ven.consistencia_item_recepcao c "
                             "join zorla_ven.item_recepcao_produto i using (id_item_recepcao_produto) "
                             "where i.id_recepcao_produto = " + id + " and i.numero_caixa = c.numero_caixa "
                             "and i.sequencial_produto = c.sequencial_produto and i.peso = c.peso "
                             "and i.quantidade is not distinct from c.quantidade "
                             "and i.tara_total is not distinct from c.tara_total "
                             "and i.tara_embalagem is not distinct from c.tara_embalagem "
                             "and i.tara_caixa is not distinct from c.tara_caixa "
                             "and i.data_producao = c.data_producao and i.data_abate is not distinct from c.data_abate "
                             "and i.data_validade = c.data_validade and i.sif is not distinct from nullif(c.codigo_sif, '') "
                             "and i.id_destino_recepcao_produto = case c.sequencial_produto when 503 then 9002 else 9001 end "
                             "and i.codigo_almoxarifado = 1 and i.forma_entrada = 'L' and i.usuario = current_user "
                             "and i.numero_nota_entrada = 7001 and i.nome_terminal is not null"),
                      std::to_string(n));
            EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), std::to_string(n));
            // The keys in the boxes' order (product, box number), each batch made in the items' order.
            EXPECT_EQ(scalar("select count(*) filter (where c.id_item_recepcao_produto = 50000 + c.n) from ("
                             "select id_item_recepcao_produto, row_number() over (order by sequencial_produto, "
                             "numero_caixa, id_consistencia_item_recepcao) n "
                             "from zorla_ven.consistencia_item_recepcao) c"),
                      std::to_string(n));
            EXPECT_EQ(scalar("select count(*) filter (where a = b) from (select row_number() over "
                             "(order by id_lote_entrada) a, row_number() over (order by id_item_recepcao_produto) b "
                             "from zorla_pcp.lote_entrada) l"),
                      std::to_string(n));
            messages.expectQuestion(ui::Button::Yes);
            ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        });
        EXPECT_EQ(scalar("select concat((select count(*) from zorla_ven.item_recepcao_produto), '|', "
                         "(select count(*) from zorla_pcp.lote_entrada), '|', "
                         "(select count(id_item_recepcao_produto) from zorla_ven.consistencia_item_recepcao))"),
                  "0|0|0");
        EXPECT_EQ(linhaOrdem(ordem), "0|f||f|");
    }

    // A failure at the second box of the second statement: its own text names the box, nothing is written.
    limpa();
    ordemFechamento(++ordem, F4);
    caixas(kPorComando + 3);
    const std::string falha = scalar("select numero_caixa from zorla_ven.consistencia_item_recepcao order by "
                                     "sequencial_produto, numero_caixa, id_consistencia_item_recepcao offset "
                                     + std::to_string(kPorComando + 1) + " limit 1");
    testDb->execAsSuperuser("create or replace function teste.falha_caixa() returns trigger language plpgsql as $$ "
                            "begin raise exception 'falha de teste na caixa %', new.numero_caixa; end $$; "
                            "create trigger t before insert on zorla_ven.item_recepcao_produto for each row "
                            "when (new.numero_caixa = '" + falha + "') execute function teste.falha_caixa()");
    const std::string antes = estado();
    const std::string aberta = linhaOrdem(ordem);
    naOrdem(ordem, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        const QString erro = roda([&] { d.B_EncerrarRecepcaoClick(); });
        EXPECT_TRUE(erro.contains(QString::fromStdString("falha de teste na caixa " + falha))) << erro.toStdString();
        EXPECT_EQ(d.B_EncerrarRecepcao->text(), "&Encerrar Recepção");
    });
    testDb->execAsSuperuser("drop trigger t on zorla_ven.item_recepcao_produto");
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "0");
    EXPECT_EQ(linhaOrdem(ordem), aberta);
}

// The undo of boxes sent for several companies, whose reversal sets the company of the box it reverses (as
// the production side may): every later reversal and every delete still run under the order's company, as
// when each box's reversal, set and deletes went together; and the undo leaves the items, links and batches as they were before the closing,
// a repeated box number included.
TEST_F(ClosingTest, TheUndoDeletesUnderTheOrdersCompanyWhateverTheReversalsSetAndLeavesWhatWasBeforeTheClosing)
{
    ordemFechamento(332, F4);
    caixa(1, 501, "E1", "10", "1", "codigo_empresa_destino = 2");
    caixa(2, 502, "E2", "11", "1", "codigo_empresa_destino = 3");
    caixa(3, 502, "E2", "12", "1", "codigo_empresa_destino = 3");
    caixa(4, 503, "E4", "13", "1", "codigo_empresa_destino = 2");
    const std::string funcao = scalar("select pg_get_functiondef('pkg_lote_entrada.estorna_consumo_oordem_cargmto"
                                      "(numeric)'::regprocedure)");
    testDb->execAsSuperuser("create table if not exists teste.empresa_apagando (quem text, empresa text); "
         "delete from teste.empresa_apagando; grant select, insert on teste.empresa_apagando to zorla_user; "
                            "create or replace function teste.anota_empresa_apagando() returns trigger language plpgsql as $$ "
                            "begin insert into teste.empresa_apagando values (old.numero_caixa, "
                            "current_setting('pkg_zorla.empresa', true)); return old; end $$; "
                            "create trigger empresa_apagando after delete on zorla_ven.item_recepcao_produto for each row "
                            "execute function teste.anota_empresa_apagando(); "
                            "create or replace function pkg_lote_entrada.estorna_consumo_oordem_cargmto(p_id_item_recepcao_produto numeric) returns void "
                            "language plpgsql volatile as $$ begin "
                            "  insert into teste.empresa_apagando select 'R' || numero_caixa, current_setting('pkg_zorla.empresa', true) "
                            "    from zorla_ven.item_recepcao_produto where id_item_recepcao_produto = p_id_item_recepcao_produto; "
                            "  insert into pkg_lote_entrada.estorno_consumo (id_item_recepcao_produto) values (p_id_item_recepcao_produto); "
                            "  delete from zorla_pcp.lote_entrada where id_item_recepcao_produto = p_id_item_recepcao_produto; "
                            "  perform pkg_zorla.set_empresa((select c.codigo_empresa_destino from zorla_ven.consistencia_item_recepcao c "
                            "                                  where c.id_item_recepcao_produto = p_id_item_recepcao_produto)); "
                            "end $$");
    const std::string itens = "select concat_ws(' / ', "
                              "(select string_agg(concat(id_item_recepcao_produto, ':', numero_caixa), ',' "
                              "  order by id_item_recepcao_produto) from zorla_ven.item_recepcao_produto), "
                              "(select string_agg(concat(id_consistencia_item_recepcao, '>', id_item_recepcao_produto), ',' "
                              "  order by id_consistencia_item_recepcao) from zorla_ven.consistencia_item_recepcao), "
                              "(select string_agg(id_item_recepcao_produto::text, ',' order by id_item_recepcao_produto) "
                              "  from zorla_pcp.lote_entrada))";
    const std::string antes = scalar(itens);
    naOrdem(332, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        EXPECT_EQ(scalar(itens), "50001:E1,50002:E2,50003:E2,50004:E4 / 1>50001,2>50002,3>50003,4>50004 / "
                                 "50001,50002,50003,50004");
        messages.expectQuestion(ui::Button::Yes);
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "") << messages.messages().join(u'\n').toStdString();
    });
    testDb->execAsSuperuser("drop trigger empresa_apagando on zorla_ven.item_recepcao_produto; " + funcao);
    EXPECT_EQ(scalar("select string_agg(concat(quem, '@', empresa), ',' order by quem) from teste.empresa_apagando"),
              "E1@1,E2@1,E2@1,E4@1,RE1@1,RE2@1,RE2@1,RE4@1");
    EXPECT_EQ(scalar(itens), antes);
    EXPECT_EQ(antes, "1>,2>,3>,4>");
    EXPECT_EQ(linhaOrdem(332), "0|f||f|");
}

// As above with a company function the database declares STABLE: every reversal is still followed by the
// order's company, so that the deletes run under it.
TEST_F(ClosingTest, TheUndoSetsTheOrdersCompanyAfterEachReversalWhateverTheDatabaseDeclaresOfItsCompanyFunction)
{
    ordemFechamento(332, F4);
    caixa(1, 501, "E1", "10", "1", "codigo_empresa_destino = 2");
    caixa(2, 502, "E2", "11", "1", "codigo_empresa_destino = 3");
    caixa(3, 502, "E2", "12", "1", "codigo_empresa_destino = 3");
    caixa(4, 503, "E4", "13", "1", "codigo_empresa_destino = 2");
    const std::string funcao = scalar("select pg_get_functiondef('pkg_lote_entrada.estorna_consumo_oordem_cargmto"
                                      "(numeric)'::regprocedure)");
    testDb->execAsSuperuser("create table if not exists teste.empresa_apagando (quem text, empresa text); "
         "delete from teste.empresa_apagando; grant select, insert on teste.empresa_apagando to zorla_user; "
                            "create or replace function teste.anota_empresa_apagando() returns trigger language plpgsql as $$ "
                            "begin insert into teste.empresa_apagando values (old.numero_caixa, "
                            "current_setting('pkg_zorla.empresa', true)); return old; end $$; "
                            "create trigger empresa_apagando after delete on zorla_ven.item_recepcao_produto for each row "
                            "execute function teste.anota_empresa_apagando(); "
                            "create or replace function pkg_lote_entrada.estorna_consumo_oordem_cargmto(p_id_item_recepcao_produto numeric) returns void "
                            "language plpgsql volatile as $$ begin "
                            "  insert into teste.empresa_apagando select 'R' || numero_caixa, current_setting('pkg_zorla.empresa', true) "
                            "    from zorla_ven.item_recepcao_produto where id_item_recepcao_produto = p_id_item_recepcao_produto; "
                            "  insert into pkg_lote_entrada.estorno_consumo (id_item_recepcao_produto) values (p_id_item_recepcao_produto); "
                            "  delete from zorla_pcp.lote_entrada where id_item_recepcao_produto = p_id_item_recepcao_produto; "
                            "  perform pkg_zorla.set_empresa((select c.codigo_empresa_destino from zorla_ven.consistencia_item_recepcao c "
                            "                                  where c.id_item_recepcao_produto = p_id_item_recepcao_produto)); "
                            "end $$");
    const std::string itens = "select concat_ws(' / ', "
                              "(select string_agg(concat(id_item_recepcao_produto, ':', numero_caixa), ',' "
                              "  order by id_item_recepcao_produto) from zorla_ven.item_recepcao_produto), "
                              "(select string_agg(concat(id_consistencia_item_recepcao, '>', id_item_recepcao_produto), ',' "
                              "  order by id_consistencia_item_recepcao) from zorla_ven.consistencia_item_recepcao), "
                              "(select string_agg(id_item_recepcao_produto::text, ',' order by id_item_recepcao_produto) "
                              "  from zorla_pcp.lote_entrada))";
    const std::string antes = scalar(itens);
    // The company function's insides, and what the database declares of them, belong to the database: a
    // plant's may declare it STABLE.
    testDb->execAsSuperuser("alter function pkg_zorla.set_empresa(numeric) stable");
    const auto volatil = qScopeGuard([&] { testDb->execAsSuperuser("alter function pkg_zorla.set_empresa(numeric) volatile"); });
    naOrdem(332, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        EXPECT_EQ(scalar(itens), "50001:E1,50002:E2,50003:E2,50004:E4 / 1>50001,2>50002,3>50003,4>50004 / "
                                 "50001,50002,50003,50004");
        messages.expectQuestion(ui::Button::Yes);
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "") << messages.messages().join(u'\n').toStdString();
    });
    testDb->execAsSuperuser("drop trigger empresa_apagando on zorla_ven.item_recepcao_produto; " + funcao);
    EXPECT_EQ(scalar("select string_agg(concat(quem, '@', empresa), ',' order by quem) from teste.empresa_apagando"),
              "E1@1,E2@1,E2@1,E4@1,RE1@1,RE2@1,RE2@1,RE4@1");
    EXPECT_EQ(scalar(itens), antes);
    EXPECT_EQ(antes, "1>,2>,3>,4>");
    EXPECT_EQ(linhaOrdem(332), "0|f||f|");
}

// ---- The box read on statistics that do not know the order ----

// The table statistics as the server may hold them when an undo reads its boxes: taken before the items (and
// the boxes) were written, or while the table stood emptied. SQL run before the boxes are written, then
// after them and before the closing.
struct Estatisticas {
    const char* nome;
    std::string antesDasCaixas;
    std::string antesDoEncerramento;
};

void PrintTo(const Estatisticas& e, std::ostream* os) { *os << e.nome; }

class StaleStatisticsTest : public ClosingTest, public ::testing::WithParamInterface<Estatisticas> {};

// Another order's 2,000 items, or another document's 2,000 boxes, written and gone (analyzed between: the
// statistics know only them). As many as a plant's table holds pages for: on a table of a few pages a scan
// of it all is as cheap as an index.
const std::string kOutraOrdem =
    "insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, numero_caixa) "
    "select 90000 + n, 999, 'Z' || n from generate_series(1, 2000) n; ";
const std::string kApagaOutraOrdem =
    "delete from zorla_pcp.lote_entrada where id_item_recepcao_produto > 90000; "
    "delete from zorla_ven.item_recepcao_produto where id_recepcao_produto = 999; ";
const std::string kAnalisaCaixas = "analyze zorla_ven.consistencia_item_recepcao; ";
const std::string kOutroDocumento =
    "insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
    "sequencial_produto, numero_caixa) select 90000 + n, 8001, '1', 501, 'Z' || n from generate_series(1, 2000) n; "
    + kAnalisaCaixas + "delete from zorla_ven.consistencia_item_recepcao where numero_documento = 8001";

// The box read after the closing of 300 boxes reads each box's item by its key and the order's items once:
// the rows the plan reads and throws away stay a few per box (a walk through the order's items for each box
// throws away some 180,000 here), and the undo that follows leaves nothing.
TEST_P(StaleStatisticsTest, TheBoxReadAfterTheClosingReadsTheOrdersItemsOnce)
{
    const Estatisticas& c = GetParam();
    constexpr int kCaixas = 300;
    const char* const tabelas[] = {"zorla_ven.item_recepcao_produto", "zorla_pcp.lote_entrada",
                                   "zorla_ven.consistencia_item_recepcao"};
    for (const char* t : tabelas)
        testDb->execAsSuperuser(std::string("alter table ") + t + " set (autovacuum_enabled = off)");
    testDb->execAsSuperuser("create or replace function teste.linhas_descartadas(p_sql text) returns numeric language plpgsql "
                            "set jit = off as $$ declare plano jsonb; begin "
                            "execute 'explain (analyze, format json) ' || p_sql into plano; "
                            "return (select coalesce(sum((coalesce((n->>'Rows Removed by Filter')::numeric, 0) "
                            "  + coalesce((n->>'Rows Removed by Join Filter')::numeric, 0)) * (n->>'Actual Loops')::numeric), 0) "
                            "  from jsonb_path_query(plano, 'strict $.**') n where jsonb_typeof(n) = 'object' and n ? 'Actual Loops'); "
                            "end $$");
    ordemFechamento(340, F4);
    // (The statistics are the tables' owner's to take.)
    if (!c.antesDasCaixas.empty())
        testDb->execAsSuperuser(c.antesDasCaixas);
    exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
         "sequencial_produto, numero_caixa, peso, quantidade, data_producao, data_validade, codigo_sif) "
         "select n, 7001, '1', 501 + n % 3, 'C' || to_char(n, 'FM000000'), 10, 1, '2026-12-01 00:00', "
         "'2027-03-01 00:00', '45' from generate_series(1, " + std::to_string(kCaixas) + ") n");
    testDb->execAsSuperuser(c.antesDoEncerramento);
    naOrdem(340, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        QString leitura = TF_OrdemRecebimentoDetalhe::SqlItemRecepcao();
        leitura.replace(QStringLiteral(":tipo_recepcao"), QStringLiteral("'C'"))
            .replace(QStringLiteral(":id_recepcao_produto"), QStringLiteral("340"))
            .replace(QStringLiteral(":numero_documento"), QStringLiteral("7001"))
            .replace(QStringLiteral(":serie"), QStringLiteral("'1'"));
        const std::string descartadas =
            scalar("select teste.linhas_descartadas($q$" + leitura.toStdString() + "$q$)");
        EXPECT_LT(std::stod(descartadas), 5 * kCaixas) << descartadas;
        messages.expectQuestion(ui::Button::Yes);
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
    });
    EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "0");
    for (const char* t : tabelas)
        testDb->execAsSuperuser(std::string("alter table ") + t + " reset (autovacuum_enabled)");
}

INSTANTIATE_TEST_SUITE_P(
    Statistics, StaleStatisticsTest,
    ::testing::Values(
        // The items of another order alone: the planner has no figure for this one.
        Estatisticas{"AnotherOrdersItems", "",
                     kAnalisaCaixas + kOutraOrdem + "analyze zorla_ven.item_recepcao_produto; " + kApagaOutraOrdem},
        // The table analyzed while it stood emptied: every set of it is taken for a row.
        Estatisticas{"AnEmptiedTable", "",
                     kAnalisaCaixas + kOutraOrdem + kApagaOutraOrdem + "analyze zorla_ven.item_recepcao_produto"},
        // The boxes written after their table's statistics too.
        Estatisticas{"BoxesAndItemsUnknown", kOutroDocumento,
                     kOutraOrdem + "analyze zorla_ven.item_recepcao_produto; " + kApagaOutraOrdem}),
    [](const ::testing::TestParamInfo<Estatisticas>& info) { return std::string(info.param.nome); });

// ---- Every statement of the closing, the release, their undo and the detail's opening on stale statistics ----

// The plans of every statement a session runs from now on, those that functions and triggers run included, as the
// server's auto_explain writes them (the rows each node read and threw away, the buffers it touched), received as
// notices: how much each statement read, whatever the planner estimated.
class PlanosDaSessao {
public:
    struct Plano {
        std::string sql;
        double descartadas = 0;  // rows read and thrown away by a filter, a join filter or a recheck
        double buffers = 0;      // shared buffers touched
        std::string plano;       // the plan, as the server wrote it
    };

    explicit PlanosDaSessao(PGconn* c) : c_(c)
    {
        test::execOrThrow(c, "LOAD 'auto_explain'");
        test::execOrThrow(c, "SET auto_explain.log_min_duration = 0; SET auto_explain.log_analyze = on; "
                             "SET auto_explain.log_timing = off; SET auto_explain.log_buffers = on; "
                             "SET auto_explain.log_nested_statements = on; SET auto_explain.log_format = json; "
                             "SET auto_explain.log_level = notice; SET client_min_messages = notice");
        anterior_ = PQsetNoticeReceiver(c, &PlanosDaSessao::recebe, this);
    }
    ~PlanosDaSessao()
    {
        PQsetNoticeReceiver(c_, anterior_, nullptr);
        PQclear(PQexec(c_, "SET auto_explain.log_min_duration = -1; RESET client_min_messages"));
    }

    std::vector<Plano> planos;

private:
    static void recebe(void* arg, const PGresult* r)
    {
        const QByteArray texto(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
        const int inicio = texto.indexOf('{');
        if (!texto.startsWith("duration:") || inicio < 0)
            return;
        const QJsonObject o = QJsonDocument::fromJson(texto.mid(inicio)).object();
        Plano p;
        p.plano = texto.mid(inicio).toStdString();
        p.sql = o.value(QStringLiteral("Query Text")).toString().simplified().toStdString();
        const QJsonObject raiz = o.value(QStringLiteral("Plan")).toObject();
        p.buffers = raiz.value(QStringLiteral("Shared Hit Blocks")).toDouble()
            + raiz.value(QStringLiteral("Shared Read Blocks")).toDouble();
        // A node's counts are per loop.
        std::function<void(const QJsonObject&)> percorre = [&](const QJsonObject& n) {
            const double voltas = n.value(QStringLiteral("Actual Loops")).toDouble();
            for (const char* k : {"Rows Removed by Filter", "Rows Removed by Join Filter", "Rows Removed by Index Recheck"})
                p.descartadas += n.value(QLatin1String(k)).toDouble() * voltas;
            for (const QJsonValue& f : n.value(QStringLiteral("Plans")).toArray())
                percorre(f.toObject());
        };
        percorre(raiz);
        static_cast<PlanosDaSessao*>(arg)->planos.push_back(std::move(p));
    }

    PGconn* c_;
    PQnoticeReceiver anterior_ = nullptr;
};

// Statistics the server may hold when a plant's user works on an order of many boxes: taken while the tables held
// other orders' rows (and so none of this one's), or while they stood emptied (pages and no rows: every set of
// them is then taken for a row), or each table its own way.
struct EstadoEstatisticas {
    const char* nome;
    bool itensDeOutrasOrdens;  // received items, boxes, traced pieces, import and return items: other orders'
    bool lotesDeOutrasOrdens;  // production entry batches: other orders'
};

void PrintTo(const EstadoEstatisticas& e, std::ostream* os) { *os << e.nome; }

class PlanosTest : public ClosingTest, public ::testing::WithParamInterface<EstadoEstatisticas> {
protected:
    static constexpr const char* kTabelas[] = {
        "zorla_ven.item_recepcao_produto", "zorla_pcp.lote_entrada", "zorla_ven.consistencia_item_recepcao",
        "zorla_pcp.recepcao_item_rastreado", "zorla_ven.importacao_produto_item", "zorla_ven.importacao_produto_arquivo",
        "zorla_ven.importacao_produto", "zorla_ven.recepcao_item_programado", "zorla_ven.item_lote_devolucao",
        "zorla_ven.lote_devolucao"};

    void SetUp() override
    {
        ClosingTest::SetUp();
        // The plans are read through auto_explain and the statistics set by hand, which only a superuser's session
        // may do: this suite's host session is the superuser's (the other suites' sessions are the plant user's).
        const test::PgConnPtr usuario = std::move(host);
        host = testDb->connectAsSuperuser();
        exec("insert into zorla.usuario_empresa (usuario, codigo_empresa) select current_user, c "
             "from unnest(array[1, 2, 3]) c where not exists (select 1 from zorla.usuario_empresa u "
             "where u.usuario = current_user and u.codigo_empresa = c)");
        exec("select pkg_zorla.set_empresa(1)");
        exec("select pkg_zorla.set_direitos(0, 0, 0)");
        host::DBSync(nullptr, host.get(), nullptr);
        // Every case starts from tables of no pages and no statistics, whatever the cases before it left (an
        // analyze of a table without rows leaves its columns' figures as they were).
        std::string tabelas, nomes;
        for (const char* t : kTabelas) {
            testDb->execAsSuperuser(std::string("alter table ") + t + " set (autovacuum_enabled = off)");
            tabelas += (tabelas.empty() ? "" : ", ") + std::string(t);
            nomes += (nomes.empty() ? "'" : ", '") + std::string(t) + "'";
        }
        testDb->execAsSuperuser("truncate " + tabelas);
        exec("delete from pg_statistic where starelid = any(array[" + nomes + "]::regclass[])");
    }
    void TearDown() override
    {
        for (const char* t : kTabelas)
            testDb->execAsSuperuser(std::string("alter table ") + t + " reset (autovacuum_enabled)");
        ClosingTest::TearDown();
    }

    // A hundred other orders' 2,000 received items (each with its batch), boxes, traced pieces, import and return
    // items, gone again; each table analyzed while they were there or after they went, as the state says. As many
    // as a plant's tables hold pages for: on a table of a few pages a scan of it all costs what a look-up does.
    void estatisticas(const EstadoEstatisticas& e)
    {
        exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, numero_caixa, "
             "id_recepcao_item_rastreado) select 90000 + n, 1000 + n % 100, 'Z' || n, 90000 + n / 10 "
             "from generate_series(1, 2000) n");
        exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
             "sequencial_produto, numero_caixa, id_item_recepcao_produto) select 90000 + n, 8000 + n % 100, '9', 501, "
             "'Z' || n, 90000 + n from generate_series(1, 2000) n");
        exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
             "sequencial_produto) select 90000 + n, 1000 + n % 100, 501 from generate_series(1, 2000) n");
        exec("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, id_importacao_produto_arquivo, "
             "id_consistencia_item_recepcao) select 90000 + n, null, 90000 + n from generate_series(1, 2000) n");
        exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, id_recepcao_produto) "
             "select 90000 + n, 1000 + n from generate_series(1, 100) n");
        exec("insert into zorla_ven.item_lote_devolucao (id_item_lote_devolucao, id_lote_devolucao, sequencial_produto) "
             "select 90000 + n, 90000 + n % 100, 501 from generate_series(1, 2000) n");
        // Each table analyzed while the other orders' rows are there, or once they are gone.
        const auto analisa = [&](bool comOutrasOrdens) {
            for (const char* t : kTabelas) {
                const bool lotes = std::string(t) == "zorla_pcp.lote_entrada";
                if ((lotes ? e.lotesDeOutrasOrdens : e.itensDeOutrasOrdens) == comOutrasOrdens)
                    exec(std::string("analyze ") + t);
            }
        };
        analisa(true);
        for (const char* t : {"zorla_ven.importacao_produto_item", "zorla_pcp.recepcao_item_rastreado",
                              "zorla_ven.consistencia_item_recepcao", "zorla_ven.item_lote_devolucao",
                              "zorla_ven.lote_devolucao"})
            exec(std::string("delete from ") + t);
        exec("delete from zorla_pcp.lote_entrada");
        exec("delete from zorla_ven.item_recepcao_produto");
        analisa(false);
    }
};

// A closing of 300 boxes and its undo, a return's undo and a release and its undo of orders of as many boxes,
// each from the detail opened afresh, on the statistics of each state: no statement (nor one a function or a
// trigger runs) reads and throws away more than a few rows a box, or touches more than a few dozen buffers a
// box. A plan that reads one of the order's sets again for each row of another throws away some 45,000 here.
TEST_P(PlanosTest, NoStatementReadsTheOrdersRowsOnceForEachOfThem)
{
    constexpr int kCaixas = 300;
    const std::string caixas = std::to_string(kCaixas);
    estatisticas(GetParam());
    // Order 340 is closed from its file. Order 341's supplier file was imported and its boxes received on the
    // floor, a traced piece for every ten, all but every tenth box named by its item: it is released. Order 342
    // is a closed return, each box naming an item of its return batch.
    ordemFechamento(340, F4);
    ordemFechamento(341, F0);
    ordemFechamento(342, F4, "D");
    exec("update zorla_ven.recepcao_produto set numero_nota_entrada = 7002, tipo_rastreabilidade = 'P', "
         "id_importacao_produto = 3401 where id_recepcao_produto = 341");
    exec("update zorla_ven.recepcao_produto set numero_nota_entrada = 7003, liberada_recepcao = 1, "
         "data_encerramento = current_date, usuario_encerramento = 'ZORLA' where id_recepcao_produto = 342");
    exec("insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_fornecedor, status) values (3401, "
         + std::to_string(codigo(F0)) + ", 'I')");
    exec("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto) "
         "values (3401, 3401)");
    exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
         "sequencial_produto, numero_caixa, peso, quantidade, data_producao, data_validade, codigo_sif) "
         "select d * 100000 + k, 7000 + d, '1', 501 + k % 3, 'C' || to_char(k, 'FM000000'), 10, 1, '2026-12-01 00:00', "
         "'2027-03-01 00:00', '45' from generate_series(1, 3) d, generate_series(1, " + caixas + ") k");
    exec("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, id_importacao_produto_arquivo, "
         "id_consistencia_item_recepcao) select k, 3401, 200000 + k from generate_series(1, " + caixas + ") k");
    exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
         "sequencial_produto, sequencia_abate, origem) select 80000 + k, 341, 501 + k % 3, k, 'I' "
         "from generate_series(0, " + std::to_string(kCaixas / 10) + ") k");
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, "
         "numero_caixa, peso, quantidade, id_recepcao_item_rastreado, id_destino_recepcao_produto) select 70000 + k, 341, "
         "501 + k % 3, 'C' || to_char(k, 'FM000000'), 10, 1, 80000 + k / 10, 9001 from generate_series(1, " + caixas + ") k");
    exec("update zorla_ven.consistencia_item_recepcao set id_item_recepcao_produto = 70000 + id_consistencia_item_recepcao "
         "- 200000 where numero_documento = 7002 and id_consistencia_item_recepcao % 10 <> 0");
    exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, id_recepcao_produto, id_boletim_ocorrencia_dev, "
         "codigo_cliente, data) values (3421, 342, 7001, 102, current_date)");
    exec("insert into zorla_ven.item_lote_devolucao (id_lote_devolucao, id_item_lote_devolucao, sequencial_produto, peso) "
         "select 3421, 60000 + k, 501 + k % 3, 10 from generate_series(1, " + caixas + ") k");
    exec("update zorla_ven.consistencia_item_recepcao set id_item_recepcao_produto = 60000 + id_consistencia_item_recepcao "
         "- 300000 where numero_documento = 7003");

    PlanosDaSessao planos(host.get());
    const auto clica = [&](int ordem, const char* pergunta, void (TF_OrdemRecebimentoDetalhe::*botao)()) {
        naOrdem(ordem, [&](TF_OrdemRecebimentoDetalhe& d) {
            // A return's received items have no production batches to tell the detail it was closed.
            if (ordem == 342)
                d.B_EncerrarRecepcao->setText(QStringLiteral("&Desfazer Encerramento"));
            messages.expectQuestion(ui::Button::Yes, QString::fromUtf8(pergunta));
            ASSERT_EQ(roda([&] { (d.*botao)(); }), "") << ordem << " " << pergunta;
        });
    };
    clica(340, "Confirma o Encerramento para da Recepção?", &TF_OrdemRecebimentoDetalhe::B_EncerrarRecepcaoClick);
    clica(340, "Deseja \"desfazer\" o Encerramento da Recepção?", &TF_OrdemRecebimentoDetalhe::B_EncerrarRecepcaoClick);
    clica(342, "Deseja \"desfazer\" o Encerramento da Recepção?", &TF_OrdemRecebimentoDetalhe::B_EncerrarRecepcaoClick);
    clica(341, "Confirma a Liberação para a Recepção?", &TF_OrdemRecebimentoDetalhe::B_LiberarRecepcaoClick);
    clica(341, "Confirma o cancelamento da Liberação para Recepção?", &TF_OrdemRecebimentoDetalhe::B_LiberarRecepcaoClick);
    EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto where id_recepcao_produto = 340"), "0");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.item_lote_devolucao where id_lote_devolucao = 3421"), "0");
    EXPECT_EQ(linhaOrdem(341), "0|f||f|");
    ASSERT_GT(planos.planos.size(), size_t(100));
    for (const PlanosDaSessao::Plano& p : planos.planos) {
        EXPECT_LE(p.descartadas, 5.0 * kCaixas + 500) << p.sql << "\n" << p.plano;
        EXPECT_LE(p.buffers, 60.0 * kCaixas + 2000) << p.sql << "\n" << p.plano;
    }
}

// The check for boxes that comes before the question (closing and undo alike) finds one of the document's boxes
// through the document's index. A plant's table holds every other document's boxes, written before this one's:
// statistics that give the document many boxes must not make the server walk the table from its start through all
// of them, throwing each away, hoping to meet one of this document's soon (that walk throws away the 20,000 here).
TEST_P(PlanosTest, TheCheckForBoxesBeforeTheQuestionReadsOnlyTheDocumentsBoxes)
{
    constexpr int kCaixas = 300;
    estatisticas(GetParam());
    ordemFechamento(343, F4);
    exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
         "sequencial_produto, numero_caixa) select 500000 + n, 9000 + n % 20, '1', 501, 'O' || n "
         "from generate_series(1, 20000) n");
    exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
         "sequencial_produto, numero_caixa) select 600000 + n, 7001, '1', 501 + n % 3, 'C' || n "
         "from generate_series(1, " + std::to_string(kCaixas) + ") n");
    exec("analyze zorla_ven.consistencia_item_recepcao");
    PlanosDaSessao planos(host.get());
    for (const char* legenda : {"&Encerrar Recepção", "&Desfazer Encerramento"}) {
        SCOPED_TRACE(legenda);
        naOrdem(343, [&](TF_OrdemRecebimentoDetalhe& d) {
            d.B_EncerrarRecepcao->setText(QString::fromUtf8(legenda));
            messages.expectQuestion(ui::Button::No);
            EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        });
    }
    EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto where id_recepcao_produto = 343"), "0");
    int leituras = 0;
    for (const PlanosDaSessao::Plano& p : planos.planos) {
        if (p.sql.find("consistencia_item_recepcao") == std::string::npos)
            continue;
        ++leituras;
        EXPECT_LE(p.descartadas, 5.0 * kCaixas + 500) << p.sql << "\n" << p.plano;
    }
    EXPECT_GT(leituras, 0);
}

// The box read of a closing and of its undo looks up the parameters row of a box's company and the traced piece
// of a received item only where the box names a company and the item a piece: a plant's boxes mostly name
// neither, and a look-up for a key that is not there is a walk into the table (the whole table, where the
// planner takes it for a few rows) once a box.
TEST_P(PlanosTest, TheBoxReadLooksUpNoCompanysParametersNorTracedPieceWhereTheBoxOrItemNamesNone)
{
    constexpr int kCaixas = 300;
    estatisticas(GetParam());
    ordemFechamento(344, F4);
    // One box in three names a company; the floor recorded one box in ten before the closing, with a traced piece.
    exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
         "sequencial_produto, numero_caixa, peso, quantidade, codigo_empresa_destino) select k, 7001, '1', 501 + k % 3, "
         "'C' || k, 10, 1, case when k % 3 = 0 then 1 + k % 2 end from generate_series(1, " + std::to_string(kCaixas)
         + ") k");
    exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
         "sequencial_produto, origem) select 80000 + k, 344, 501, 'I' from generate_series(1, 30) k");
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, "
         "numero_caixa, id_recepcao_item_rastreado) select 70000 + k, 344, 501 + k % 3, 'C' || k, 80000 + k / 10 "
         "from generate_series(10, " + std::to_string(kCaixas) + ", 10) k");
    PlanosDaSessao planos(host.get());
    // (The floor's items have their batches: the detail would offer the undo first.)
    for (const char* legenda : {"&Encerrar Recepção", "&Desfazer Encerramento"})
        naOrdem(344, [&](TF_OrdemRecebimentoDetalhe& d) {
            d.B_EncerrarRecepcao->setText(QString::fromUtf8(legenda));
            messages.expectQuestion(ui::Button::Yes);
            ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "") << legenda;
        });
    EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto where id_recepcao_produto = 344"), "0");
    // The times each table was walked into: the loops of the nodes that read it.
    const auto voltas = [](const std::string& plano, const QString& tabela) {
        double total = 0;
        std::function<void(const QJsonObject&)> percorre = [&](const QJsonObject& n) {
            if (n.value(QStringLiteral("Relation Name")).toString() == tabela)
                total += n.value(QStringLiteral("Actual Loops")).toDouble();
            for (const QJsonValue& f : n.value(QStringLiteral("Plans")).toArray())
                percorre(f.toObject());
        };
        percorre(QJsonDocument::fromJson(QByteArray::fromStdString(plano)).object().value(QStringLiteral("Plan")).toObject());
        return total;
    };
    int leituras = 0;
    for (const PlanosDaSessao::Plano& p : planos.planos) {
        if (p.sql.find("FULL JOIN") == std::string::npos || p.sql.find("zorla_pcp.parametros") == std::string::npos)
            continue;
        ++leituras;
        EXPECT_LE(voltas(p.plano, QStringLiteral("parametros")), kCaixas / 3) << p.plano;
        EXPECT_LE(voltas(p.plano, QStringLiteral("recepcao_item_rastreado")), kCaixas / 10) << p.plano;
    }
    EXPECT_EQ(leituras, 2) << "the closing's and the undo's box reads";
}

INSTANTIATE_TEST_SUITE_P(
    Statistics, PlanosTest,
    ::testing::Values(EstadoEstatisticas{"OtherOrders", true, true}, EstadoEstatisticas{"Emptied", false, false},
                      EstadoEstatisticas{"ItemsOfOtherOrdersBatchesEmptied", true, false},
                      EstadoEstatisticas{"ItemsEmptiedBatchesOfOtherOrders", false, true}),
    [](const ::testing::TestParamInfo<EstadoEstatisticas>& info) { return std::string(info.param.nome); });

// ---- Traceability code of the expected boxes ----

TEST_F(ClosingTest, TheBoxesTraceabilityCodeIsPlainOrMasked)
{
    ordemFechamento(320, F4);
    caixa(1, 501, "T1");
    exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, sif, data_abate, "
         "origem) values (9901, 320, 45, '2024-03-05', 'M')");
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, numero_caixa, "
         "id_recepcao_item_rastreado) values (9901, 320, 'T1', 9901)");
    exec("update zorla_ven.consistencia_item_recepcao set codigo_empresa_destino = 1");
    auto codigo = [] { return codigosDasCaixas(320).value(0).section(u':', 1); };
    naOrdem(320, [&](TF_OrdemRecebimentoDetalhe&) {
        EXPECT_EQ(codigo(), QString::fromUtf8("0045050324ØØØØ"));
        EXPECT_EQ(codigo().size(), 14);
        exec("update zorla_pcp.parametros set mascara_codigo_rastreabilidade = 'YYYYMMDD-SSSS' where codigo_empresa = 1");
        EXPECT_EQ(codigo(), "20240305-0045");
        exec("update zorla_pcp.parametros set mascara_codigo_rastreabilidade = null where codigo_empresa = 1");
    });
}

// Boxes of one read that name a company with a mask, one without, one without parameters or none, and whose
// received items name a traced piece or none, or that have no item: each takes its own company's mask and its
// own piece, whatever the boxes around it name.
TEST_F(ClosingTest, EachBoxsCodeFollowsItsOwnCompanyAndPieceWhereOthersNameNone)
{
    ordemFechamento(322, F4);
    struct Caso {
        const char* caixa;
        const char* empresa;  // the box's company, "null" for none
        int peca;             // the item's traced piece, 0 for none, -1 for a box without item
        const char* item;     // the item's SIF, slaughter and production dates
        const char* codigo;
    };
    const Caso casos[] = {
        {"X1", "null", 9921, "null, null, null", "0045050324ØØØØ"},
        {"X2", "1", 9922, "null, null, null", "20240306-0077"},
        {"X3", "2", 0, "'12', null, '2026-11-30'", "0012301126ØØØØ"},
        {"X4", "3", 0, "' 9 ', '2026-11-29', '2026-11-30'", "0009291126ØØØØ"},
        {"X5", "1", -1, "", "-0000"},
        {"X6", "null", -1, "", "ØØØØ"},
        {"X7", "null", 0, "'31', '2026-10-01', null", "0031011026ØØØØ"},
        {"X8", "1", 0, "null, null, '2026-11-28'", "20261128-0000"},
    };
    exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, sif, data_abate, "
         "origem) values (9921, 322, 45, '2024-03-05', 'M'), (9922, 322, 77, '2024-03-06', 'M')");
    int id = 0;
    QStringList esperado;
    for (const Caso& c : casos) {
        ++id;
        caixa(id, 501, c.caixa, "10", "1", std::string("codigo_empresa_destino = ") + c.empresa);
        if (c.peca >= 0)
            exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, numero_caixa, "
                 "id_recepcao_item_rastreado, sif, data_abate, data_producao) values ("
                 + std::to_string(9920 + id) + ", 322, '" + c.caixa + "', "
                 + (c.peca ? std::to_string(c.peca) : std::string("null")) + ", " + c.item + ")");
        esperado << QString::fromUtf8(c.caixa) + u':' + QString::fromUtf8(c.codigo);
    }
    exec("update zorla_pcp.parametros set mascara_codigo_rastreabilidade = 'YYYYMMDD-SSSS' where codigo_empresa = 1");
    const auto volta = qScopeGuard(
        [&] { exec("update zorla_pcp.parametros set mascara_codigo_rastreabilidade = null where codigo_empresa = 1"); });
    EXPECT_EQ(codigosDasCaixas(322).join(u','), esperado.join(u','));
}

// A closing and its undo from the screen, of boxes naming no company, a company with a mask, one without, one
// without parameters, whose received items (written on the floor before the closing) name a traced piece, a
// piece that names no row or none; a box number twice, an item of the order with no box, two items of one box
// number, a box naming another order's item. The closing records exactly the boxes no item of the order holds
// yet, the undo takes back every item a box of the order names (the floor's ones it holds included) and nothing
// else; then a return's undo of boxes naming no company or one, each return item of its batch taken back.
TEST_F(ClosingTest, TheClosingAndItsUndoOfBoxesNamingNoCompanyOrNoPieceTakeEveryBoxOfTheOrder)
{
    ordemFechamento(323, F4);
    ordemFechamento(324, F4Outro);
    exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, sif, data_abate, "
         "origem) values (9931, 323, 45, '2024-03-05', 'M')");
    struct Item {
        int id, ordem;
        const char* caixa;
        const char* peca;  // "null" for none; 9999 names no row
    };
    for (const Item& i : {Item{9941, 323, "K1", "9931"}, Item{9942, 323, "K2", "9999"}, Item{9943, 323, "K9", "9931"},
                          Item{9944, 323, "K6", "null"}, Item{9945, 323, "K6", "9931"}, Item{9946, 324, "K7", "9931"}})
        exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, "
             "numero_caixa, id_recepcao_item_rastreado) values (" + std::to_string(i.id) + ", " + std::to_string(i.ordem)
             + ", 501, '" + i.caixa + "', " + i.peca + ")");
    struct Caixa {
        int produto;
        const char* numero;
        const char* extra;
    };
    const Caixa caixas[] = {
        {501, "K1", "codigo_empresa_destino = null"}, {501, "K2", "codigo_empresa_destino = 1"},
        {502, "K3", "codigo_empresa_destino = 2"},    {502, "K4", "codigo_empresa_destino = null"},
        {503, "K5", "codigo_empresa_destino = 3"},    {501, "K5", "codigo_empresa_destino = null"},
        {501, "K6", "codigo_empresa_destino = 1"},
        {502, "K7", "codigo_empresa_destino = null, id_item_recepcao_produto = 9946"},
    };
    int n = 0;
    for (const Caixa& c : caixas)
        caixa(++n, c.produto, c.numero, "10", "1", c.extra);
    exec("update zorla_pcp.parametros set mascara_codigo_rastreabilidade = 'YYYYMMDD-SSSS' where codigo_empresa = 1");
    const auto volta = qScopeGuard(
        [&] { exec("update zorla_pcp.parametros set mascara_codigo_rastreabilidade = null where codigo_empresa = 1"); });
    const auto itens = [&] {
        return scalar("select string_agg(concat(id_item_recepcao_produto, ':', id_recepcao_produto, ':', numero_caixa), ',' "
                      "order by id_item_recepcao_produto) from zorla_ven.item_recepcao_produto");
    };
    const auto ligacoes = [&] {
        return scalar("select string_agg(concat(id_consistencia_item_recepcao, '>', id_item_recepcao_produto), ',' "
                      "order by id_consistencia_item_recepcao) from zorla_ven.consistencia_item_recepcao");
    };
    naOrdem(323, [&](TF_OrdemRecebimentoDetalhe& d) {
        // The floor's items have their batches: the detail would offer the undo.
        d.B_EncerrarRecepcao->setText(QStringLiteral("&Encerrar Recepção"));
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o Encerramento para da Recepção?"));
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        // K1, K2 and K6 are the floor's; K7's box now names this order's new item.
        EXPECT_EQ(itens(), "9941:323:K1,9942:323:K2,9943:323:K9,9944:323:K6,9945:323:K6,9946:324:K7,50001:323:K5,50002:323:K3,"
                          "50003:323:K4,50004:323:K7,50005:323:K5");
        EXPECT_EQ(ligacoes(), "1>,2>,3>50002,4>50003,5>50005,6>50001,7>,8>50004");
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja \"desfazer\" o Encerramento da Recepção?"));
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        EXPECT_EQ(itens(), "9943:323:K9,9945:323:K6,9946:324:K7");
        EXPECT_EQ(ligacoes(), "1>,2>,3>,4>,5>,6>,7>,8>");
        EXPECT_EQ(scalar("select string_agg(id_item_recepcao_produto::text, ',' order by id_item_recepcao_produto) "
                         "from pkg_lote_entrada.estorno_consumo"),
                  "9941,9942,9944,50001,50002,50003,50004,50005");
        EXPECT_EQ(linhaOrdem(323), "0|f||f|");
    });

    // A closed return of document 7003: its boxes name its return items, whatever company they name or none.
    ordemFechamento(325, F4, "D");
    exec("update zorla_ven.recepcao_produto set numero_nota_entrada = 7003, liberada_recepcao = 1, "
         "data_encerramento = current_date, usuario_encerramento = 'ZORLA' where id_recepcao_produto = 325");
    exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, id_recepcao_produto, id_boletim_ocorrencia_dev, "
         "codigo_cliente, data) values (3251, 325, 7003, 102, current_date)");
    exec("insert into zorla_ven.item_lote_devolucao (id_lote_devolucao, id_item_lote_devolucao, sequencial_produto, peso) "
         "values (3251, 8811, 501, 5), (3251, 8812, 501, 6), (3251, 8813, 502, 7), (3251, 8814, 502, 8)");
    int k = 20;
    for (const char* extra : {"codigo_empresa_destino = null, id_item_recepcao_produto = 8811",
                              "codigo_empresa_destino = 1, id_item_recepcao_produto = 8812",
                              "codigo_empresa_destino = 3, id_item_recepcao_produto = 8813",
                              "codigo_empresa_destino = null, id_item_recepcao_produto = null"}) {
        ++k;
        caixa(k, 501, "R" + std::to_string(k), "5", "1", std::string(extra) + ", numero_documento = 7003");
    }
    naOrdem(325, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.B_EncerrarRecepcao->setText(QStringLiteral("&Desfazer Encerramento"));
        messages.expectQuestion(ui::Button::Yes);
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "") << messages.messages().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar("select string_agg(id_item_lote_devolucao::text, ',' order by 1) from zorla_ven.item_lote_devolucao"),
              "8814");
    EXPECT_EQ(linhaOrdem(325), "0|f||f|");
}

// A box without a traced piece takes the code from what its received item holds: the SIF, and the slaughter date
// or, without one, the production date. Read from the box query once the order is closed.
TEST_F(ClosingTest, ABoxWithoutATracedPieceTakesItsCodeFromItsReceivedItem)
{
    ordemFechamento(321, F4);
    caixa(1, 501, "S1", "10", "1", "data_abate = '2026-11-30'");
    caixa(2, 501, "S2", "10", "1", "data_abate = null");
    caixa(3, 502, "S3", "10", "1", "codigo_sif = null, data_abate = '2026-11-30'");
    exec("update zorla_ven.consistencia_item_recepcao set codigo_empresa_destino = 1");
    const auto codigos = [] { return codigosDasCaixas(321).join(u','); };
    naOrdem(321, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o Encerramento para da Recepção?"));
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        EXPECT_EQ(codigos(), QString::fromUtf8("S1:0045301126ØØØØ,S2:0045011226ØØØØ,S3:301126ØØØØ"));
        exec("update zorla_pcp.parametros set mascara_codigo_rastreabilidade = 'YYYYMMDD-SSSS' where codigo_empresa = 1");
        EXPECT_EQ(codigos(), "S1:20261130-0045,S2:20261201-0045,S3:20261130-0000");
        exec("update zorla_pcp.parametros set mascara_codigo_rastreabilidade = null where codigo_empresa = 1");
    });
}

// Received items written and deleted on the floor, outside any closing (by hand, several in one statement, by
// an insert that selects its rows, a delete of several and one that finds none), after a closing: each new item
// gets its production entry batch, in the order its statement inserted them, and a delete unlinks exactly the
// boxes that named a deleted item, the batches and every other link kept.
TEST_F(ClosingTest, ItemsWrittenAndDeletedOnTheFloorKeepTheirBatchesAndTheBoxesLinksRight)
{
    ordemFechamento(341, F4);
    caixa(1, 501, "H1");
    caixa(2, 501, "H2");
    caixa(3, 502, "H3");
    caixa(4, 503, "H4");
    naOrdem(341, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
    });
    // The batches in the order they were made, each with its item; the boxes' links.
    const auto lotes = [&] {
        return scalar("select string_agg(concat(id_item_recepcao_produto, ':', liberado), ',' order by id_lote_entrada) "
                      "from zorla_pcp.lote_entrada");
    };
    const auto ligacoes = [&] {
        return scalar("select string_agg(concat(id_consistencia_item_recepcao, '>', id_item_recepcao_produto), ',' "
                      "order by id_consistencia_item_recepcao) from zorla_ven.consistencia_item_recepcao");
    };
    ASSERT_EQ(lotes(), "50001:0,50002:0,50003:0,50004:0");
    ASSERT_EQ(ligacoes(), "1>50001,2>50002,3>50003,4>50004");

    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, numero_caixa, "
         "sequencial_produto) values (70003, 341, 'M3', 501), (70001, 341, 'M1', 501), (70002, 341, 'M2', 502)");
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, numero_caixa) "
         "select 80000 + g, 341, 'Q' || g from generate_series(1, 3) g order by g desc");
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) "
         "select 1, 341 where false");
    EXPECT_EQ(lotes(), "50001:0,50002:0,50003:0,50004:0,70003:0,70001:0,70002:0,80003:0,80002:0,80001:0");

    // Box 2 entered by hand against an item of the floor's; then a delete of several items, one a box names by
    // the closing, one a box names by hand, one no box names; then a delete that finds nothing.
    exec("update zorla_ven.consistencia_item_recepcao set id_item_recepcao_produto = 70001 "
         "where id_consistencia_item_recepcao = 2");
    exec("delete from zorla_ven.item_recepcao_produto where id_item_recepcao_produto in (50003, 70001, 80002)");
    exec("delete from zorla_ven.item_recepcao_produto where id_item_recepcao_produto = 99999");
    EXPECT_EQ(ligacoes(), "1>50001,2>,3>,4>50004");
    EXPECT_EQ(lotes(), "50001:0,50002:0,50003:0,50004:0,70003:0,70001:0,70002:0,80003:0,80002:0,80001:0");
    // A delete rolled back unlinks nothing.
    exec("begin; delete from zorla_ven.item_recepcao_produto where id_item_recepcao_produto = 50001; rollback");
    EXPECT_EQ(ligacoes(), "1>50001,2>,3>,4>50004");
}

// ---- Release ----

enum class Import { Nenhuma, P, D, C, I };
enum class Leitor { Programado, SoFormaEntrada, Nenhum };
enum class Caixas { DaImportacao, DoGrupo, Nenhuma };

struct CasoLiberacao {
    const char* nome;
    Fornecedor fornecedor;
    Import importacao;
    Leitor leitor;
    Caixas caixas;
    const char* resultado;  // "" released, or the refusal's text (start)
};

const char* const RecusaImportacao = "O fornecedor %1 está configurado para Recepcionar Materiais/Produtos pela Etiqueta  do "
                                     "Fornecedor usando dados do arquivo, e o arquivo não foi importado! Para prosseguir, "
                                     "realize a importação do arquivo";
const char* const RecusaCaixas = "OPERAÇÃO NÃO PERMITIDA! Para Ordem de Recebimento de Compra de Produtos e que possuem "
                                 "itens com forma de entrada leitor, é obrigatório a importação do arquivo de etiquetas. "
                                 "Por favor, verifique!";
const char* const RecusaLayout = "O Fornecedor %1 está configurado para \"Recepcionar pela etiqueta do fornecedor usando "
                                 "dados do codbar\", e o Layout da etiqueta não possui o campo Número Caixa parametrizado. "
                                 "Por favor, verifique o Cadastro de Layout de Etiqueta de Terceiro!";

class ReleaseTest : public ClosingTest, public ::testing::WithParamInterface<CasoLiberacao> {};

TEST_P(ReleaseTest, TheChecksByReceptionFormImportReaderItemsAndBoxes)
{
    const CasoLiberacao& c = GetParam();
    ordem(330, 1, "numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1", 1, entidade(c.fornecedor), "C", "L");
    const char* forma = c.leitor == Leitor::Programado ? "L" : "B";
    exec(std::string("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
                     "sequencial_produto, forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado) values "
                     "(3301, 330, 501, '") + forma + "', 9001, 1)");
    if (c.leitor == Leitor::SoFormaEntrada)
        exec("insert into zorla_ven.recepcao_forma_entrada (id_recepcao_forma_entrada, id_recepcao_produto, forma_entrada, "
             "id_destino_recepcao_produto, codigo_almoxarifado) values (3301, 330, 'L', 9001, 1)");
    if (c.importacao != Import::Nenhuma) {
        const char* status = c.importacao == Import::P ? "P" : c.importacao == Import::D ? "D" : c.importacao == Import::C ? "C" : "I";
        exec("insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_fornecedor, status) values (3301, "
             + std::to_string(codigo(c.fornecedor)) + ", '" + status + "')");
        exec("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto) "
             "values (3301, 3301)");
        exec("update zorla_ven.recepcao_produto set id_importacao_produto = 3301 where id_recepcao_produto = 330");
    }
    if (c.caixas == Caixas::DaImportacao) {
        if (c.importacao == Import::Nenhuma) {
            exec("insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_fornecedor, status) values "
                 "(3302, " + std::to_string(codigo(c.fornecedor)) + ", 'I')");
            exec("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto) "
                 "values (3301, 3302)");
        }
        caixa(1, 501, "L1");
        exec("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, id_importacao_produto_arquivo, "
             "id_consistencia_item_recepcao) values (1, 3301, 1)");
    } else if (c.caixas == Caixas::DoGrupo) {
        caixa(1, 501, "L1", "10", "1", "codigo_empresa_origem = 2");
    }
    // A box of another supplier's import of the same document counts for nobody else.
    exec("insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_fornecedor, status) values (3399, 999, 'I')");
    exec("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto) values (3399, 3399)");
    caixa(99, 501, "OUTRO");
    exec("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, id_importacao_produto_arquivo, "
         "id_consistencia_item_recepcao) values (99, 3399, 99)");

    const std::string antes = linhaOrdem(330);
    naOrdem(330, [&](TF_OrdemRecebimentoDetalhe& d) {
        ASSERT_EQ(d.B_LiberarRecepcao->text(), "&Liberar Recepção");
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma a Liberação para a Recepção?"));
        const QString r = roda([&] { d.B_LiberarRecepcaoClick(); });
        QString esperado = QString::fromUtf8(c.resultado);
        esperado.replace(QStringLiteral("%1"), QString::number(codigo(c.fornecedor)));
        if (esperado.isEmpty()) {
            EXPECT_EQ(r, "");
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
            EXPECT_EQ(d.B_LiberarRecepcao->text(), "Desa&tivar Recepção");
            EXPECT_FALSE(d.DBCkBPaletizar->isEnabled());
        } else {
            EXPECT_EQ(r, "silent");
            EXPECT_EQ(messages.messages(), QStringList{esperado});
            EXPECT_EQ(d.B_LiberarRecepcao->text(), "&Liberar Recepção");
        }
    });
    if (QString::fromUtf8(c.resultado).isEmpty())
        EXPECT_EQ(linhaOrdem(330), "1|t|" + scalar("select current_user") + "|f|");
    else
        EXPECT_EQ(linhaOrdem(330), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseTest,
    ::testing::Values(
        CasoLiberacao{"Form0NoImport", F0, Import::Nenhuma, Leitor::Programado, Caixas::DaImportacao, RecusaImportacao},
        CasoLiberacao{"Form0Pending", F0, Import::P, Leitor::Programado, Caixas::DaImportacao, RecusaImportacao},
        CasoLiberacao{"Form0Divergent", F0, Import::D, Leitor::Nenhum, Caixas::Nenhuma, RecusaImportacao},
        CasoLiberacao{"Form0Cancelled", F0, Import::C, Leitor::Programado, Caixas::DaImportacao, RecusaImportacao},
        CasoLiberacao{"Form0Imported", F0, Import::I, Leitor::Programado, Caixas::DaImportacao, ""},
        CasoLiberacao{"Form0ImportedNoBoxes", F0, Import::I, Leitor::Programado, Caixas::Nenhuma, RecusaCaixas},
        CasoLiberacao{"Form0ImportedNoReader", F0, Import::I, Leitor::Nenhum, Caixas::Nenhuma, ""},
        CasoLiberacao{"Form1LayoutWithBox", F1ComCaixa, Import::Nenhuma, Leitor::Programado, Caixas::Nenhuma, ""},
        CasoLiberacao{"Form1LayoutWithoutBox", F1SemCaixa, Import::Nenhuma, Leitor::Programado, Caixas::DaImportacao, RecusaLayout},
        CasoLiberacao{"Form1EntryModeReader", F1SemCaixa, Import::Nenhuma, Leitor::SoFormaEntrada, Caixas::Nenhuma, RecusaLayout},
        CasoLiberacao{"Form1NoReader", F1SemCaixa, Import::Nenhuma, Leitor::Nenhum, Caixas::Nenhuma, ""},
        CasoLiberacao{"Form2GroupBoxes", F2, Import::Nenhuma, Leitor::Programado, Caixas::DoGrupo, ""},
        CasoLiberacao{"Form2ImportBoxes", F2, Import::P, Leitor::Programado, Caixas::DaImportacao, ""},
        CasoLiberacao{"Form2NoBoxes", F2, Import::Nenhuma, Leitor::Programado, Caixas::Nenhuma, RecusaCaixas},
        CasoLiberacao{"Form3EntryModeReaderNoBoxes", F3, Import::Nenhuma, Leitor::SoFormaEntrada, Caixas::Nenhuma, RecusaCaixas},
        CasoLiberacao{"Form3NoReader", F3, Import::Nenhuma, Leitor::Nenhum, Caixas::Nenhuma, ""},
        CasoLiberacao{"FormNoneGroupBoxes", FNula, Import::Nenhuma, Leitor::Programado, Caixas::DoGrupo, ""},
        CasoLiberacao{"FormNoneNoBoxes", FNula, Import::I, Leitor::SoFormaEntrada, Caixas::Nenhuma, RecusaCaixas}),
    [](const ::testing::TestParamInfo<CasoLiberacao>& info) { return std::string(info.param.nome); });

TEST_F(ClosingTest, ReleaseRefusalsBeforeTheQuestionNoStillRefreshesAndAClosedOrderStaysReleased)
{
    // No items nor entry modes: refused before the question.
    ordem(340, 1, "numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1, liberada_recepcao = 0", 1,
          entidade(F3), "C", "B");
    naOrdem(340, [&](TF_OrdemRecebimentoDetalhe& d) {
        const QString semItens = roda([&] { d.B_LiberarRecepcaoClick(); });
        EXPECT_EQ(semItens, QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É obrigatório informar ao menos um item programado ou "
                                           "um item não programado."));
        // No: nothing written, the controls refreshed.
        exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
             "sequencial_produto, forma_entrada, id_destino_recepcao_produto) values (3401, 340, 501, 'B', 9001)");
        d.Q_RecepcaoItemProgramado.close();
        d.Q_RecepcaoItemProgramado.open();
        d.Btn_AdicionaItensProgramados->setEnabled(false);
        messages.expectQuestion(ui::Button::No, QStringLiteral("Confirma a Liberação"));
        EXPECT_EQ(roda([&] { d.B_LiberarRecepcaoClick(); }), "");
        EXPECT_TRUE(d.Btn_AdicionaItensProgramados->isEnabled()) << "the controls follow the open order";
        EXPECT_EQ(d.B_LiberarRecepcao->text(), "&Liberar Recepção");
    });
    EXPECT_EQ(linhaOrdem(340), "0|f||f|");

    // A finished-product piece of a product not programmed blocks and names it.
    exec("update zorla_ven.recepcao_produto set tipo_rastreabilidade = 'P' where id_recepcao_produto = 340");
    exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
         "sequencial_produto, origem) values (3401, 340, 501, 'M'), (3402, 340, 502, 'M')");
    naOrdem(340, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        EXPECT_EQ(roda([&] { d.B_LiberarRecepcaoClick(); }),
                  QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o produto ( ALCATRA ) nos itens "
                                 "programados.Pois o mesmo se encontra nos produtos rastreados!"));
    });
    EXPECT_EQ(linhaOrdem(340), "0|f||f|");
    exec("delete from zorla_pcp.recepcao_item_rastreado");

    // Released and closed: undoing the release is refused with every column untouched.
    exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1, data_liberacao_recepcao = current_date, "
         "usuario_liberacao_recepcao = 'ZORLA', data_encerramento = current_date, usuario_encerramento = 'ZORLA', "
         "tipo_rastreabilidade = null where id_recepcao_produto = 340");
    const std::string fechada = linhaOrdem(340);
    naOrdem(340, [&](TF_OrdemRecebimentoDetalhe& d) {
        ASSERT_EQ(d.B_LiberarRecepcao->text(), "Desa&tivar Recepção");
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o cancelamento da Liberação para Recepção?"));
        EXPECT_EQ(roda([&] { d.B_LiberarRecepcaoClick(); }), "silent");
        EXPECT_EQ(messages.messages().last(),
                  "Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, verifique!");
    });
    EXPECT_EQ(linhaOrdem(340), fechada);

    // Released and open: the undo clears the release.
    exec("update zorla_ven.recepcao_produto set data_encerramento = null, usuario_encerramento = null "
         "where id_recepcao_produto = 340");
    naOrdem(340, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        EXPECT_EQ(roda([&] { d.B_LiberarRecepcaoClick(); }), "");
        EXPECT_EQ(d.B_LiberarRecepcao->text(), "&Liberar Recepção");
        EXPECT_TRUE(d.DBCkBPaletizar->isEnabled());
    });
    EXPECT_EQ(linhaOrdem(340), "0|f||f|");
}

// ---- Views ----

TEST_F(ClosingTest, TheConsistencyAndClosingViewsAndTheirWindows)
{
    ordemFechamento(350, F4);
    exec("update zorla_ven.recepcao_item_programado set forma_entrada = 'B' where id_recepcao_produto = 350 "
         "and sequencial_produto = 502");
    caixa(1, 501, "E1", "10", "2");
    caixa(2, 501, "E2", "null", "null");
    caixa(3, 502, "E3", "12", "3");
    // Received: two of 501 (one without quantity, one of them read as box E1), one of 502 by scale, one of
    // 503 not expected; 503's and 501's are reader products.
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, "
         "numero_caixa, peso, quantidade, forma_entrada, id_destino_recepcao_produto) values "
         "(60001, 350, 501, 'E1', 5, 3, 'L', 9001), (60002, 350, 501, 'Z2', 4, null, 'L', 9001), "
         "(60003, 350, 502, 'Z3', 6, 4, 'B', 9001), (60004, 350, 503, 'Z4', 7, 1, 'L', 9002)");
    auto linhas = [](db::Query& q, std::initializer_list<const char*> campos) {
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList l;
            for (const char* c : campos)
                l << q.field(QString::fromLatin1(c)).asString();
            out << l.join(u'|');
        }
        return out.join(u',').toStdString();
    };
    naOrdem(350, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& c = d.Q_ConsistenciaLeitura;
        ASSERT_TRUE(c.active());
        // Expected-only and read-only products show 0 on the other side; no quantity counts 1, no weight 0.
        EXPECT_EQ(linhas(c, {"CODIGO_PRODUTO", "PESO_CONS", "QUANTIDADE_CONS", "PESO_REC", "QUANTIDADE_REC"}),
                  "502|12|3|0|0,503|0|0|7|1,501|10|3|9|4");
        EXPECT_EQ(c.field(u"PESO_CONS").displayFormat, "###,###,##0.000");
        EXPECT_EQ(c.field(u"QUANTIDADE_REC").displayFormat, "###,###,##0");

        db::Query& f = d.Q_ConferenciaFechamento;
        f.close();
        f.open();
        EXPECT_EQ(linhas(f, {"CODIGO_PRODUTO", "DESCRICAO_FORMA_ENTRADA", "CODIGO_DESTINO", "DESCRICAO_CAMARA_ENDERECO",
                             "PESO_PROGRAMADO", "QUANTIDADE_PROGRAMADA", "PESO", "QUANTIDADE", "UNIDADE"}),
                  "502|Balança|1|CAMARA FRIA A|12|3|6|4|KG,"
                  "503|Leitor|2|CAMARA FRIA B||0|7|1|KG,"
                  "501|Leitor|1|CAMARA FRIA A|10|1|9|1|KG");
        EXPECT_EQ(f.field(u"QUANTIDADE").displayFormat, "###,###,##0");

        // A return adds no read boxes.
        exec("update zorla_ven.recepcao_produto set tipo_recepcao = 'D' where id_recepcao_produto = 350");
        c.close();
        c.open();
        EXPECT_EQ(linhas(c, {"CODIGO_PRODUTO", "PESO_REC", "QUANTIDADE_REC"}), "502|0|0,501|0|0");
        exec("update zorla_ven.recepcao_produto set tipo_recepcao = 'C' where id_recepcao_produto = 350");
        c.close();
        c.open();

        // The consistency window: the boxes of the current product with what was read for each.
        c.locate(QStringLiteral("CODIGO_PRODUTO"), 501);
        modal.enqueue([&](QDialog& w) {
            auto& j = dynamic_cast<TF_OrdemRecebimentoDetalheConsistenciaItem&>(w);
            EXPECT_EQ(j.windowTitle(), "Detalhe Ordem de Recebimento Consistência Leitura");
            EXPECT_EQ(linhas(j.Q_Item_Recepcao, {"NUMERO_CAIXA", "PESO_CONSISTENCIA", "QUANTIDADE", "PESO_RECEPCAO",
                                                 "QUANTIDADE_RECEPCAO"}),
                      "E1|10|2|5|3,E2||||");
            EXPECT_EQ(j.DBEdt_Produto->text(), "501 - PICANHA");
            w.close();
        });
        d.btnDetalhesConsistenciaLeitura->click();

        // The closing window: pallet 'I' items first, newest first, numbered before that order; totals and
        // averages; the optional columns by parameter.
        exec("insert into zorla_pcp.pallet (id_pallet, situacao) values (71, 'I'), (72, 'I'), (73, 'F')");
        exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
             "sequencial_produto, numero_caixa, peso, quantidade, id_destino_recepcao_produto, id_pallet) values "
             "(60005, 350, 501, 'P5', 6, 2, null, 72)");
        exec("update zorla_ven.item_recepcao_produto set id_pallet = 71 where id_item_recepcao_produto = 60002");
        exec("update zorla_ven.item_recepcao_produto set id_pallet = 73 where id_item_recepcao_produto = 60001");
        exec("update zorla_ven.parametros set utiliza_data_validade_recepcao = 1, utiliza_numero_lote_recepcao = 0, "
             "solicita_sif_compra_produtos = 1, utiliza_leitura_etq_fornecedor = 0 where codigo_empresa = 1");
        f.close();
        f.open();
        ASSERT_TRUE(f.locate(QStringLiteral("CODIGO_PRODUTO"), 501));
        modal.enqueue([&](QDialog& w) {
            auto& j = dynamic_cast<TF_OrdemRecebimentoDetalheFechamentoItem&>(w);
            EXPECT_EQ(j.windowTitle(), "Detalhe Ordem de Recebimento Produtos Recepcionados");
            EXPECT_EQ(linhas(j.Q_Item_Recepcao, {"ID_ITEM_RECEPCAO_PRODUTO", "QUANTIDADE_PC", "ORDEM"}),
                      "60005|1|0,60002|1|0,60001|1|1");
            // SEQUENCIA numbers the rows as the server gives them, before that order.
            QStringList sequencias = QString::fromStdString(linhas(j.Q_Item_Recepcao, {"SEQUENCIA"})).split(u',');
            sequencias.sort();
            EXPECT_EQ(sequencias.join(u','), "1,2,3");
            j.Q_Item_Recepcao.first();
            EXPECT_EQ(j.DBEdt_PesoTotal->text().toStdString(), "15,000");
            EXPECT_EQ(j.Q_Item_Recepcao.field(u"QUANTIDADE_PC_TOTAL").asFloat(), 3);
            EXPECT_EQ(j.Q_Item_Recepcao.field(u"PESO_MEDIO_CAIXA").asFloat(), 5);
            std::map<QString, bool> visivel;
            for (int i = 0; i < j.View_Item->columnCount(); ++i)
                visivel[j.View_Item->column(i).fieldName] = j.View_Item->column(i).visible;
            EXPECT_TRUE(visivel[QStringLiteral("DATA_VALIDADE")]);
            EXPECT_FALSE(visivel[QStringLiteral("NUMERO_LOTE")]);
            EXPECT_TRUE(visivel[QStringLiteral("SIF")]) << "a purchase";
            EXPECT_FALSE(visivel[QStringLiteral("ETIQUETA_FORNECEDOR")]);
            EXPECT_FALSE(j.B_Grava->isEnabled());
            j.B_Altera->click();
            w.close();
        });
        d.Btn_DetalheRecepcao->click();

        // Averages 0 on a zero divisor: a product counted by quantity whose only item has none.
        exec("update zorla_ven.item_recepcao_produto set quantidade = 0 where id_item_recepcao_produto = 60003");
        db::Query q;
        q.setSql(TF_OrdemRecebimentoDetalheFechamentoItem::SqlItemRecepcao());
        q.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(350);
        q.paramByName(u"SEQUENCIAL_PRODUTO").setAsFloat(502);
        q.paramByName(u"ID_DESTINO_RECEPCAO_PRODUTO").setAsFloat(9001);
        q.open();
        EXPECT_EQ(linhas(q, {"PESO_TOTAL", "QUANTIDADE_PC_TOTAL", "PESO_MEDIO_PECA", "QUANTIDADE_CAIXA_TOTAL",
                             "PESO_MEDIO_CAIXA"}),
                  "6|0|0|1|6");
        // An empty view opens an empty window.
        exec("delete from zorla_ven.item_recepcao_produto where id_recepcao_produto = 350");
        f.close();
        f.open();
        modal.enqueue([&](QDialog& w) {
            EXPECT_TRUE(dynamic_cast<TF_OrdemRecebimentoDetalheFechamentoItem&>(w).Q_Item_Recepcao.isEmpty());
            w.close();
        });
        d.Btn_DetalheRecepcaoDev->click();
    });
    exec("delete from zorla_pcp.pallet");
}

TEST_F(ClosingTest, TheClosingViewShowsEveryProgrammedItemAndCountsAProgrammedQuantityOnce)
{
    // A purchase order without return batches: 502 is counted by quantity and programmed 40; nothing is
    // expected nor received yet.
    ordemFechamento(360, F0);
    exec("update zorla_ven.recepcao_item_programado set quantidade_programada = 40 where id_recepcao_produto = 360 "
         "and sequencial_produto = 502");
    const std::initializer_list<const char*> colunas = {"CODIGO_PRODUTO", "DESCRICAO_FORMA_ENTRADA", "DESCRICAO_DESTINO",
                                                        "DESCRICAO_CAMARA_ENDERECO", "PESO_PROGRAMADO",
                                                        "QUANTIDADE_PROGRAMADA", "PESO", "QUANTIDADE"};
    naOrdem(360, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TbSConsultaFechamento);
        EXPECT_EQ(grade(d.ViewFechamento, colunas),
                  "502|Leitor|ESTOQUE A|CAMARA FRIA A||40||;"
                  "503|Leitor|ESTOQUE B|CAMARA FRIA B||0||0;"
                  "501|Leitor|ESTOQUE A|CAMARA FRIA A||0||0")
            << "every programmed product shows, with nothing received";
        EXPECT_EQ(d.ViewFechamento->footerText(d.ViewFechamento->columnOfField(QStringLiteral("QUANTIDADE_PROGRAMADA"))),
                  "40");

        // The document's boxes of 502 (3 and 4 pieces) are what the second set counts for its entry mode,
        // destination and chamber: the item's own 40 does not add to them. An item of 502 on a production
        // order shows on its own row with its own quantity.
        caixa(1, 502, "Q1", "10", "3");
        caixa(2, 502, "Q2", "11", "4");
        exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
             "sequencial_produto, forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado, id_tabela_pcp, "
             "quantidade_programada) values (3609, 360, 502, 'B', 9002, 1, 77, 15)");
        d.PageControl1->setCurrentWidget(d.TbS_ItensReceber);
        d.PageControl1->setCurrentWidget(d.TbSConsultaFechamento);
        // Rows of one product come in no set order.
        QStringList linhas = QString::fromStdString(grade(d.ViewFechamento, colunas)).split(u';');
        std::sort(linhas.begin(), linhas.begin() + std::min<qsizetype>(3, linhas.size()));
        EXPECT_EQ(linhas.join(u';').toStdString(),
                  "502|Balança|ESTOQUE B|CAMARA FRIA B|21,000|7||;"
                  "502|Balança|ESTOQUE B|OP 77||15||;"
                  "502|Leitor|ESTOQUE A|CAMARA FRIA A|21,000|7||;"
                  "503|Leitor|ESTOQUE B|CAMARA FRIA B||0||0;"
                  "501|Leitor|ESTOQUE A|CAMARA FRIA A||0||0");
    });
}

TEST_F(ClosingTest, AfterEachOperationTheViewsAndTheStatePanelShowWhatTheDatabaseHolds)
{
    // Closing and its undo, with the closing tab up.
    ordemFechamento(370, F4);
    caixa(1, 501, "R1", "10", "2");
    caixa(2, 502, "R2", "12", "3");
    exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
         "sequencial_produto, origem) values (3701, 370, 501, 'M')");
    const std::initializer_list<const char*> fechamento = {"CODIGO_PRODUTO", "PESO_PROGRAMADO", "QUANTIDADE_PROGRAMADA",
                                                           "PESO", "QUANTIDADE"};
    const std::initializer_list<const char*> consistencia = {"CODIGO_PRODUTO", "PESO_CONS", "QUANTIDADE_CONS", "PESO_REC",
                                                             "QUANTIDADE_REC"};
    naOrdem(370, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TbSConsultaFechamento);
        const std::string nadaRecebido = "502|12,000|3||;503||0||0;501|10,000|1||0";
        ASSERT_EQ(grade(d.ViewFechamento, fechamento), nadaRecebido);
        EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "502|12,000|3|0,000|0;501|10,000|2|0,000|0");

        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o Encerramento para da Recepção?"));
        d.B_EncerrarRecepcao->click();
        ASSERT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "2");
        EXPECT_EQ(grade(d.ViewFechamento, fechamento), "502|12,000|3|12,000|3;503||0||0;501|10,000|1|10,000|1")
            << "the closing view shows the received boxes";
        EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "502|12,000|3|12,000|3;501|10,000|2|10,000|2");
        EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Encerrada");
        // A traced piece the floor tied to box R1 shows the box's weight as received.
        exec("update zorla_ven.item_recepcao_produto set id_recepcao_item_rastreado = 3701 where numero_caixa = 'R1'");
        d.btnRefreshClick();
        ASSERT_EQ(d.Q_RastreabilidadeAbate.field(u"PESO_RECEBIDO").asString(), "10");

        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja \"desfazer\" o Encerramento da Recepção?"));
        d.B_EncerrarRecepcao->click();
        ASSERT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "0");
        EXPECT_EQ(d.Q_RastreabilidadeAbate.field(u"PESO_RECEBIDO").asString(), "") << "the piece received nothing now";
        EXPECT_EQ(grade(d.ViewFechamento, fechamento), nadaRecebido) << "the undone quantities are gone";
        EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "502|12,000|3|0,000|0;501|10,000|2|0,000|0");
        EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Aberta");
    });

    // The release and its undo: the state panel reads what the list derives from the stored row.
    ordem(371, 1, "numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1", 1, entidade(F3), "C", "B");
    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
         "sequencial_produto, forma_entrada, id_destino_recepcao_produto) values (3711, 371, 501, 'B', 9001)");
    naOrdem(371, [&](TF_OrdemRecebimentoDetalhe& d) {
        ASSERT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Aberta");
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma a Liberação para a Recepção?"));
        d.B_LiberarRecepcao->click();
        ASSERT_EQ(linhaOrdem(371).substr(0, 1), "1");
        EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Liberada");
        EXPECT_EQ(d.B_LiberarRecepcao->text(), "Desa&tivar Recepção");
        EXPECT_EQ(d.Lista.MainTable.state(), db::DsState::Edit) << "the row is back in edit";
        EXPECT_EQ(d.Lista.MainTable.field(u"ID_RECEPCAO_PRODUTO").asFloat(), 371);

        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o cancelamento da Liberação para Recepção?"));
        d.B_LiberarRecepcao->click();
        ASSERT_EQ(linhaOrdem(371), "0|f||f|");
        EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Aberta");
        EXPECT_EQ(d.Lista.MainTable.state(), db::DsState::Edit);
    });
}


// The detail's re-read reads what it read before, and nothing more: a grid with a row being typed, which the re-read
// leaves alone while the order may take it, is not read either (its table may be locked by another session, or
// slow to read). Every read of the programmed items' table is recorded by the table's row policy.
TEST_F(ClosingTest, TheReReadLeavesAGridWithARowBeingTypedUnread)
{
    testDb->execAsSuperuser(R"SQL(
create table if not exists teste.leituras (consulta text);
create or replace function teste.registra_leitura() returns boolean language plpgsql volatile security definer as $$
begin
  insert into teste.leituras values (current_query());
  return true;
end $$;
grant execute on function teste.registra_leitura() to zorla_user;
grant select on teste.leituras to zorla_user;
create policy registra on zorla_ven.recepcao_item_programado using (teste.registra_leitura());
alter table zorla_ven.recepcao_item_programado enable row level security;
)SQL");
    const auto desfaz = qScopeGuard([] {
        testDb->execAsSuperuser("alter table zorla_ven.recepcao_item_programado disable row level security; "
                                "drop policy registra on zorla_ven.recepcao_item_programado; drop table teste.leituras");
    });
    ordemFechamento(372, F4);
    caixa(1, 501, "R1", "10", "2");
    naOrdem(372, [&](TF_OrdemRecebimentoDetalhe& d) {
        ASSERT_TRUE(d.Q_RecepcaoItemProgramado.active());
        ASSERT_EQ(d.Q_RecepcaoItemProgramado.recordCount(), 3);
        // The grid's own read, as the screen sends it.
        testDb->execAsSuperuser("delete from teste.leituras");
        d.Q_RecepcaoItemProgramado.close();
        d.Q_RecepcaoItemProgramado.open();
        const std::string daGrade = "(select distinct consulta from teste.leituras)";
        ASSERT_EQ(scalar("select count(*) from " + daGrade + " g"), "1");
        exec("create temp table grade as select * from " + daGrade + " g");
        testDb->execAsSuperuser("delete from teste.leituras");

        d.Q_RecepcaoItemProgramado.edit();
        ASSERT_TRUE(d.Q_RecepcaoItemProgramado.editing());
        d.ReleOrdem(372);
        EXPECT_TRUE(d.Q_RecepcaoItemProgramado.editing()) << "the row being typed is left alone";
        EXPECT_EQ(scalar("select count(*) from teste.leituras where consulta in (select consulta from grade)"), "0")
            << "the grid left alone was read";
        d.Q_RecepcaoItemProgramado.cancel();
        // Once not being typed, the re-read reads it, once.
        d.ReleOrdem(372);
        EXPECT_EQ(scalar("select count(distinct consulta) from teste.leituras where consulta in (select consulta from grade)"), "1");
        exec("drop table grade");
    });
}

// ---- Rows another user deleted since the detail read them ----

// The order on the screen, deleted by another user before the clerk saves, releases or closes it: the clerk reads
// that it was deleted and the detail closes. It never goes on with the row the list then stands on, another
// order, where a remark typed and saved would land.
TEST_F(ClosingTest, AnOrderAnotherUserDeletedClosesItsDetailAndNothingLandsInAnotherOrder)
{
    struct Caso {
        const char* nome;
        Fornecedor fornecedor;
        QToolButton* (*botao)(TF_OrdemRecebimentoDetalhe&);
        const char* pergunta;  // asked before the operation finds the order gone
    };
    const Caso casos[] = {
        {"&Grava", F3, [](TF_OrdemRecebimentoDetalhe& d) { return d.B_Grava; }, nullptr},
        {"&Liberar Recepção", F3, [](TF_OrdemRecebimentoDetalhe& d) { return d.B_LiberarRecepcao; }, nullptr},
        {"&Encerrar Recepção", F4, [](TF_OrdemRecebimentoDetalhe& d) { return d.B_EncerrarRecepcao; },
         "Confirma o Encerramento para da Recepção?"},
    };
    const std::string vizinha = "select concat_ws(' / ', (select concat_ws('|', observacao, liberada_recepcao, "
                                "data_encerramento) from zorla_ven.recepcao_produto where id_recepcao_produto = 396), "
                                "(select count(*) from zorla_ven.item_recepcao_produto))";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.recepcao_item_programado; "
             "delete from zorla_ven.consistencia_item_recepcao");
        ordemFechamento(395, c.fornecedor);
        ordemFechamento(396, c.fornecedor);
        exec("update zorla_ven.recepcao_produto set observacao = 'DA VIZINHA' where id_recepcao_produto = 396");
        caixa(1, 501, "E1");
        const std::string antes = scalar(vizinha);
        QString erro;
        bool aberto = true;
        naOrdem(395, [&](TF_OrdemRecebimentoDetalhe& d) {
            const test::PgConnPtr outro = testDb->connect();
            test::execOrThrow(outro.get(), "delete from zorla_ven.recepcao_produto where id_recepcao_produto = 395");
            d.PageControl1->setCurrentWidget(d.TbSOutrasInformacoes);
            QTest::keyClicks(d.DBMemo_Observacao, QStringLiteral("DIGITADA"));
            if (c.pergunta)
                messages.expectQuestion(ui::Button::Yes, QString::fromUtf8(c.pergunta));
            modal.enqueue([&](QDialog& e) { erro = dynamic_cast<TF_Erro&>(e).Memo1->toPlainText(); });
            c.botao(d)->click();
            aberto = d.isVisible();
            if (!aberto)
                return;
            // The screen the clerk still has: the remark typed again and saved.
            QTest::keyClicks(d.DBMemo_Observacao, QStringLiteral(" OUTRA VEZ"));
            d.B_Grava->click();
        });
        EXPECT_EQ(erro, QStringLiteral("A Ordem de Recebimento 395 foi excluída por outro usuário. Operação cancelada."));
        EXPECT_FALSE(aberto) << "the detail closed";
        EXPECT_EQ(scalar(vizinha), antes) << "the other order as it was";
        EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto where id_recepcao_produto = 395"), "0");
    }
}

// A programmed item another user deleted since the detail read it, changed in its form and saved: the clerk reads
// that it was deleted, the form closes, and the grid lists the items the order still has; the change is not
// reported as saved, and the item is not made again.
TEST_F(ClosingTest, AProgrammedItemAnotherUserDeletedIsNotReportedAsSaved)
{
    ordemFechamento(397, F3);
    QString erro;
    bool formAberto = true;
    std::vector<int> listados;
    naOrdem(397, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& itens = d.Q_RecepcaoItemProgramado;
        ASSERT_TRUE(itens.locate(QStringLiteral("ID_RECEPCAO_ITEM_PROGRAMADO"), 3971));
        const test::PgConnPtr outro = testDb->connect();
        test::execOrThrow(outro.get(), "delete from zorla_ven.recepcao_item_programado where id_recepcao_item_programado = 3971");
        modal.enqueue([&](QDialog& f) {
            itens.field(u"QUANTIDADE_PROGRAMADA").setAsFloat(77);
            modal.enqueue([&](QDialog& e) { erro = dynamic_cast<TF_Erro&>(e).Memo1->toPlainText(); });
            dynamic_cast<TF_DetailGrid5&>(f).B_Grava->click();
            formAberto = f.isVisible();
        });
        d.Btn_ModificaItensProgramados->click();
        for (itens.first(); !itens.eof(); itens.next())
            listados.push_back(int(itens.field(u"ID_RECEPCAO_ITEM_PROGRAMADO").asFloat()));
    });
    EXPECT_EQ(erro, QStringLiteral("O Item Programado foi excluído por outro usuário. Operação cancelada."));
    EXPECT_FALSE(formAberto);
    EXPECT_EQ(listados.size(), 2u);
    EXPECT_EQ(std::count(listados.begin(), listados.end(), 3971), 0) << "the grid no longer lists it";
    EXPECT_EQ(scalar("select string_agg(id_recepcao_item_programado::text, ',' order by 1) "
                     "from zorla_ven.recepcao_item_programado where id_recepcao_produto = 397"),
              "3972,3973");
}

// ---- A lost connection ----

namespace {

// Ends the session that runs the trigger's statement, as an administrator ending it would, once the row matches:
// the point of the operation chosen by the trigger's table and condition.
const char* kTerminaSessao = R"SQL(
create or replace function teste.termina_sessao() returns trigger language plpgsql as $$
begin
  perform pg_terminate_backend(pg_backend_pid());
  perform pg_sleep(5);
  return new;
end $$;
)SQL";

}  // namespace

class PerdaConexaoTest : public ClosingTest {
protected:
    static void SetUpTestSuite()
    {
        ClosingTest::SetUpTestSuite();
        testDb->execAsSuperuser(kTerminaSessao);
    }

    void TearDown() override
    {
        testDb->execAsSuperuser("set client_min_messages = warning; "
                                "drop trigger if exists termina on zorla_ven.recepcao_produto");
        ClosingTest::TearDown();
    }

    // The host's session back, as a host hands it over again after a loss: reset and set up, then DBSync.
    void reconecta()
    {
        PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        exec("select pkg_zorla.set_empresa(1)");
        exec("select pkg_zorla.set_direitos(0, 0, 0)");
        host::DBSync(nullptr, host.get(), nullptr);
    }

    // Everything the clerk was told, by box or by the error dialog, in order.
    QStringList ditos(const QStringList& dialogos, qsizetype antes) const
    {
        return messages.messages().mid(antes) + dialogos;
    }

    // Runs the operation on the order's detail as the clerk does (the button clicked), then closes the detail, so
    // that the list reads its orders again, as the clerk's click on the list's button does; returns the texts of the
    // error dialogs shown meanwhile, of which `dialogos` are expected (one more fails the test as unexpected).
    QStringList naOrdemAteFechar(int id, int dialogos, const std::function<void(TF_OrdemRecebimentoDetalhe&)>& acao)
    {
        QStringList textos;
        auto f = lista();
        EXPECT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", id)) << "order " << id << " is listed";
        modal.enqueue([&](QDialog& d) {
            acao(dynamic_cast<TF_OrdemRecebimentoDetalhe&>(d));
            d.close();
        });
        for (int i = 0; i < dialogos; ++i)
            modal.enqueue([&](QDialog& e) { textos << dynamic_cast<TF_Erro&>(e).Memo1->toPlainText(); });
        f->B_Altera->click();
        QCoreApplication::processEvents();
        return textos;
    }
};

// The server ends the clerk's session before an operation, inside its batch of boxes, or as its row is written: the
// clerk reads one message, in Portuguese, for the whole action (the operation, the detail closed, the list read
// again), and libpq's English goes to the log. Nothing of the operation is in the database.
TEST_F(PerdaConexaoTest, OneMessageInPortugueseForTheWholeActionAndLibpqsTextInTheLog)
{
    const QString perdida =
        QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado.");
    struct Caso {
        const char* nome;
        Fornecedor fornecedor;
        bool fechada;         // the order closed before (the undo)
        const char* botao;    // "E" the closing button, "L" the release button
        const char* pergunta;
        const char* corte;    // the table whose writes the session waits for when it is ended, or ""
        const char* gatilho;  // a condition on the order's row written that ends the session, or ""
        int dialogos;         // the error dialog tells it (1), or the screen's own box (0)
    };
    const Caso casos[] = {
        {"closing, the server gone before it", F4, false, "E", "Confirma o Encerramento", "", "", 1},
        {"closing, the server gone inside its batch of boxes", F4, false, "E", "Confirma o Encerramento",
         "zorla_ven.item_recepcao_produto", "", 1},
        {"undo, the server gone inside its batch", F4, true, "E", "desfazer", "zorla_ven.item_lote_devolucao", "", 1},
        // The release shows a failure to write the row in a box of its own, then raises it.
        {"release, the server gone as the row is written", F3, false, "L", "Confirma a Liberação", "",
         "new.liberada_recepcao = 1", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.recepcao_item_programado; "
             "delete from zorla_ven.consistencia_item_recepcao; delete from zorla.log_leitura_etiqueta; "
             "delete from zorla_ven.item_recepcao_produto");
        exec("update zorla_ven.parametros set ativa_controle_log_etiqueta = 1 where codigo_empresa = 1");
        if (std::string(c.botao) == "E") {
            ordemFechamento(395, c.fornecedor);
            caixa(1, 501, "P1");
            caixa(2, 502, "P2");
            caixa(3, 501, "P3");
        } else {
            ordem(395, 1, "numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1, liberada_recepcao = 0", 1,
                  entidade(c.fornecedor), "C", "B");
            exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
                 "sequencial_produto, forma_entrada, id_destino_recepcao_produto) values (3951, 395, 501, 'B', 9001)");
        }
        if (c.fechada)
            naOrdem(395, [&](TF_OrdemRecebimentoDetalhe& d) {
                messages.expectQuestion(ui::Button::Yes);
                ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
            });
        const std::string antes = estado();
        if (*c.gatilho)
            testDb->execAsSuperuser(std::string("create trigger termina before update on zorla_ven.recepcao_produto "
                                                "for each row when (") + c.gatilho + ") execute function teste.termina_sessao()");
        const qsizetype mensagensAntes = messages.messages().size();
        const zorla::test::RegistroLog log("zorla.db");
        const QStringList dialogos = naOrdemAteFechar(395, c.dialogos, [&](TF_OrdemRecebimentoDetalhe& d) {
            if (*c.gatilho || *c.corte)
                messages.expectQuestion(ui::Button::Yes, QString::fromUtf8(c.pergunta));
            QToolButton* botao = std::string(c.botao) == "E" ? d.B_EncerrarRecepcao : d.B_LiberarRecepcao;
            if (*c.corte) {
                CorteNaEspera corte(*testDb, host.get(), c.corte, "share");
                botao->click();
                EXPECT_TRUE(corte.Visto()) << "the session was ended as it waited in the operation";
            } else {
                if (!*c.gatilho)
                    testDb->terminateSession(host.get());
                botao->click();
            }
        });
        testDb->execAsSuperuser("set client_min_messages = warning; "
                                "drop trigger if exists termina on zorla_ven.recepcao_produto");
        EXPECT_EQ(ditos(dialogos, mensagensAntes), QStringList{perdida});
        const QString registrado = log.texto();
        EXPECT_TRUE(registrado.contains(QStringLiteral("terminating connection due to administrator command"))
                    || registrado.contains(QStringLiteral("server closed the connection unexpectedly")))
            << registrado.toStdString();
        EXPECT_FALSE(registrado.contains(QStringLiteral("pipeline"))) << registrado.toStdString();
        reconecta();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(estado(), antes) << "nothing of the operation stayed";
    }
}

// After the loss, the clerk's next action is told again: once, whatever it runs on the dead connection.
// The detail's re-read on a connection already lost drops what was typed in the order before it fails with the
// loss, as every re-read does: the clerk then sees the order as stored, not a change that was never saved.
TEST_F(PerdaConexaoTest, AReReadOnALostConnectionDropsTheTypedChangeBeforeItFails)
{
    ordemFechamento(397, F4);
    naOrdem(397, [&](TF_OrdemRecebimentoDetalhe& d) {
        db::Query& o = d.Lista.MainTable;
        if (!o.editing())
            o.edit();
        const QString antes = o.field(u"OBSERVACAO").asString();
        o.field(u"OBSERVACAO").setAsString(QStringLiteral("DIGITADO"));
        testDb->terminateSession(host.get());
        // The host meets the loss first.
        PQclear(PQexec(host.get(), "select 1"));
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_BAD);
        EXPECT_EQ(roda([&] { d.ReleOrdem(397); }), platformText(PlatformMsg::ConnectionLost));
        EXPECT_FALSE(o.editing());
        EXPECT_EQ(o.field(u"OBSERVACAO").asString(), antes);
        // The host hands a connection over before the clerk closes the detail.
        reconecta();
        QCoreApplication::processEvents();
    });
}

TEST_F(PerdaConexaoTest, TheNextActionOfTheClerkIsToldAgainOnce)
{
    ordemFechamento(396, F4);
    caixa(1, 501, "Q1");
    const QString perdida = platformText(PlatformMsg::ConnectionLost);
    const qsizetype mensagensAntes = messages.messages().size();
    QStringList dialogos;
    const QStringList fim = naOrdemAteFechar(396, 0, [&](TF_OrdemRecebimentoDetalhe& d) {
        testDb->terminateSession(host.get());
        for (int vez = 0; vez < 2; ++vez) {
            modal.enqueue([&](QDialog& e) { dialogos << dynamic_cast<TF_Erro&>(e).Memo1->toPlainText(); });
            // The clerk's click, as the mouse makes it.
            QTest::mouseClick(d.B_EncerrarRecepcao, Qt::LeftButton);
        }
    });
    EXPECT_EQ(ditos(dialogos + fim, mensagensAntes), QStringList({perdida, perdida}));
    reconecta();
}

// The server ends the session inside the closing's batch of boxes (its statements prepared once each); the host
// hands a new connection over and the clerk closes the order again: the closing is made once, and nothing of the
// lost session reaches the new one (the server logs no statement it could not know).
TEST_F(PerdaConexaoTest, ANewConnectionAfterALossInsideABatchGetsNothingOfTheOldSession)
{
    ordemFechamento(397, F4);
    for (int i = 1; i <= 6; ++i)
        caixa(i, 501 + i % 3, "R" + std::to_string(i));
    exec("update zorla_ven.parametros set ativa_controle_log_etiqueta = 1 where codigo_empresa = 1");
    const std::string antes = estado();
    const QStringList dialogos = naOrdemAteFechar(397, 1, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        CorteNaEspera corte(*testDb, host.get(), "zorla_ven.item_recepcao_produto", "share");
        d.B_EncerrarRecepcao->click();
        EXPECT_TRUE(corte.Visto());
    });
    EXPECT_EQ(dialogos, QStringList{platformText(PlatformMsg::ConnectionLost)});

    // Another connection, as a host makes one after the server went.
    const zorla::test::PgConnPtr antiga = std::move(host);
    host = testDb->connect();
    exec("select pkg_zorla.set_empresa(1)");
    exec("select pkg_zorla.set_direitos(0, 0, 0)");
    host::DBSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(estado(), antes);
    const std::size_t desde = testDb->serverLogSize();
    naOrdem(397, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes);
        EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
    });
    EXPECT_EQ(scalar("select concat(count(*), '|', count(distinct numero_caixa)) from zorla_ven.item_recepcao_produto "
                     "where id_recepcao_produto = 397"),
              "6|6");
    EXPECT_EQ(linhaOrdem(397).substr(0, 4), "1|t|");
    EXPECT_EQ(testDb->serverLogOf(PQbackendPID(host.get()), desde), "");
}

// The clerks' role limits its statements or its lock waits (set on the role, for this database): a closing of an
// order of a few hundred boxes held meanwhile by another clerk fails with one message, and leaves the order and its
// boxes as they were; with the limit gone and a new connection handed over, the same closing goes through.
TEST_F(PerdaConexaoTest, ALimitSetOnTheClerksRoleFailsAClosingWithOneMessageAndTheNextClosingGoesThrough)
{
    const struct {
        const char* nome;
        const char* ajuste;
    } casos[] = {
        {"statement_timeout", "statement_timeout = '300ms'"},
        {"lock_timeout", "lock_timeout = '300ms'"},
    };
    const std::string papel = std::string("alter role ") + zorla::test::kPapelUsuario + " in database \""
        + testDb->name() + "\" ";
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.recepcao_item_programado; "
             "delete from zorla_ven.consistencia_item_recepcao; delete from zorla_ven.item_recepcao_produto");
        ordemFechamento(399, F4);
        for (int i = 0; i < 300; ++i)
            caixa(20000 + i, 501 + i % 3, "R" + std::to_string(i));
        const std::string antes = estado();
        testDb->execAsSuperuser(papel + "set " + c.ajuste);
        reconecta();
        messages.clear();
        QStringList dialogos;
        QString falha;
        naOrdem(399, [&](TF_OrdemRecebimentoDetalhe& d) {
            const zorla::test::PgConnPtr outro = testDb->connect();
            zorla::test::execOrThrow(outro.get(), "begin; select 1 from zorla_ven.recepcao_produto "
                                                  "where id_recepcao_produto = 399 for update");
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o Encerramento"));
            falha = roda([&] { d.B_EncerrarRecepcaoClick(); });
            zorla::test::execOrThrow(outro.get(), "rollback");
        });
        EXPECT_FALSE(falha.isEmpty());
        EXPECT_EQ(messages.messages().size(), 0) << messages.messages().join(u'|').toStdString();
        EXPECT_EQ(estado(), antes);
        EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_IDLE);
        // The limit gone from the role; a new connection handed over.
        testDb->execAsSuperuser(papel + "reset all");
        reconecta();
        messages.clear();
        naOrdem(399, [&](TF_OrdemRecebimentoDetalhe& d) {
            messages.expectQuestion(ui::Button::Yes);
            EXPECT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
        });
        EXPECT_EQ(scalar("select (data_encerramento is not null)::text from zorla_ven.recepcao_produto "
                         "where id_recepcao_produto = 399"),
                  "true");
    }
}

// A statement timeout while the operation waits for another user's hold on the order, inside the lock-wait guard:
// the transaction has failed, and nothing more is sent into it (the server logs no statement refused for it); the
// order stays as it was and the next operation runs.
TEST_F(PerdaConexaoTest, AStatementTimeoutInsideTheLockWaitSendsNothingIntoTheFailedTransaction)
{
    struct Caso {
        const char* nome;
        bool fechada;
        const char* botao;
        const char* pergunta;
    };
    const Caso casos[] = {
        {"closing", false, "E", "Confirma o Encerramento"},
        {"undo", true, "E", "desfazer"},
        {"release", false, "L", "Confirma a Liberação"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.recepcao_item_programado; "
             "delete from zorla_ven.consistencia_item_recepcao; delete from zorla_ven.item_recepcao_produto");
        if (std::string(c.botao) == "E") {
            ordemFechamento(398, F4);
            caixa(1, 501, "S1");
        } else {
            ordem(398, 1, "numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1, liberada_recepcao = 0", 1,
                  entidade(F3), "C", "B");
            exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
                 "sequencial_produto, forma_entrada, id_destino_recepcao_produto) values (3981, 398, 501, 'B', 9001)");
        }
        if (c.fechada)
            naOrdem(398, [&](TF_OrdemRecebimentoDetalhe& d) {
                messages.expectQuestion(ui::Button::Yes);
                ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
            });
        const std::string antes = estado();
        const std::size_t desde = testDb->serverLogSize();
        QString falha;
        naOrdem(398, [&](TF_OrdemRecebimentoDetalhe& d) {
            // Another clerk holds the order; the clerk's session has its statements' time limited.
            const zorla::test::PgConnPtr outro = testDb->connect();
            zorla::test::execOrThrow(outro.get(), "begin; select 1 from zorla_ven.recepcao_produto "
                                                  "where id_recepcao_produto = 398 for update");
            exec("set statement_timeout = '300ms'");
            messages.expectQuestion(ui::Button::Yes, QString::fromUtf8(c.pergunta));
            falha = roda([&] {
                if (std::string(c.botao) == "E")
                    d.B_EncerrarRecepcaoClick();
                else
                    d.B_LiberarRecepcaoClick();
            });
            exec("reset statement_timeout");
            zorla::test::execOrThrow(outro.get(), "rollback");
        });
        EXPECT_TRUE(falha.contains(QStringLiteral("statement timeout"))) << falha.toStdString();
        const std::string log = testDb->serverLogOf(PQbackendPID(host.get()), desde);
        EXPECT_NE(log.find("statement timeout"), std::string::npos) << log;
        EXPECT_EQ(log.find("current transaction is aborted"), std::string::npos) << log;
        EXPECT_EQ(estado(), antes);
        EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_IDLE);
    }
}

// ---- What the clerk reads after a lost connection ----

namespace {

// Ends the session as the order's row is committed: a deferred trigger of the row's update runs inside the COMMIT,
// which then never answers (nothing stored).
const char* kTerminaNoCommit =
    "create constraint trigger termina_no_commit after update on zorla_ven.recepcao_produto "
    "deferrable initially deferred for each row execute function teste.termina_sessao()";

enum class Momento { AntesDoCommit, NoCommit, DepoisDoCommit };

}  // namespace

class PerdaMomentoTest : public PerdaConexaoTest {
protected:
    void TearDown() override
    {
        testDb->execAsSuperuser("set client_min_messages = warning; "
                                "drop trigger if exists termina_no_commit on zorla_ven.recepcao_produto");
        PerdaConexaoTest::TearDown();
    }

    // The order of the case: a closing's (form 4, three boxes) or a release's (form 2, a programmed item); closed or
    // released first when the operation is the undo.
    void prepara(int id, bool encerramento, bool desfaz)
    {
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.recepcao_item_programado; "
             "delete from zorla_ven.consistencia_item_recepcao; delete from zorla.log_leitura_etiqueta; "
             "delete from zorla_ven.item_recepcao_produto");
        if (encerramento) {
            ordemFechamento(id, F4);
            caixa(1, 501, "M1");
            caixa(2, 502, "M2");
            caixa(3, 501, "M3");
            if (desfaz)
                naOrdem(id, [&](TF_OrdemRecebimentoDetalhe& d) {
                    messages.expectQuestion(ui::Button::Yes);
                    ASSERT_EQ(roda([&] { d.B_EncerrarRecepcaoClick(); }), "");
                });
        } else {
            ordem(id, 1,
                  std::string("numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 1, liberada_recepcao = ")
                      + (desfaz ? "1, data_liberacao_recepcao = now(), usuario_liberacao_recepcao = 'OUTRO'" : "0"),
                  1, entidade(F3), "C", "B");
            exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
                 "sequencial_produto, forma_entrada, id_destino_recepcao_produto) values (" + std::to_string(id * 10 + 1)
                 + ", " + std::to_string(id) + ", 501, 'B', 9001)");
        }
    }

    // Clicks the button with the session ended at the moment chosen: as the order's row is written (the operation's
    // last writes: for the closing and its undo another session's hold on the table, for the release and its undo,
    // which save the order first, a trigger of the release's own columns), inside the COMMIT, or at the first
    // statement after it (the screen's re-read of the order).
    void clica(QToolButton* botao, Momento momento, bool liberacao = false)
    {
        switch (momento) {
        case Momento::AntesDoCommit:
            if (liberacao) {
                testDb->execAsSuperuser("create trigger termina before update on zorla_ven.recepcao_produto for each row "
                                        "when (new.liberada_recepcao is distinct from old.liberada_recepcao) "
                                        "execute function teste.termina_sessao()");
                botao->click();
                testDb->execAsSuperuser("drop trigger termina on zorla_ven.recepcao_produto");
            } else {
                CorteNaEspera corte(*testDb, host.get(), "zorla_ven.recepcao_produto", "share");
                botao->click();
                EXPECT_TRUE(corte.Visto()) << "the session was ended as it wrote the order's row";
            }
            break;
        case Momento::NoCommit:
            // The release and its undo save the order before their question: the commit ended is the one of the
            // release's own columns.
            testDb->execAsSuperuser(liberacao ? std::string(kTerminaNoCommit).replace(
                                                    std::string(kTerminaNoCommit).find("for each row"), 12,
                                                    "for each row when (new.liberada_recepcao is distinct from "
                                                    "old.liberada_recepcao)")
                                              : std::string(kTerminaNoCommit));
            botao->click();
            testDb->execAsSuperuser("drop trigger termina_no_commit on zorla_ven.recepcao_produto");
            break;
        case Momento::DepoisDoCommit: {
            CorteNaEspera corte(*testDb, host.get(), "zorla_mat.nota_entrada_parametros");
            botao->click();
            EXPECT_TRUE(corte.Visto()) << "the session was ended as the screen read the order again";
            break;
        }
        }
    }

    // Everything the clerk is told while the action runs, boxes and error dialogs in order.
    QStringList dito(const std::function<void()>& acao)
    {
        auto& app = ui::LibraryApp::instance();
        QStringList dialogos;
        app.setExceptionHandler([&](const std::exception& e) { dialogos << ui::LibraryApp::technicalText(e); });
        const qsizetype antes = messages.messages().size();
        acao();
        app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
        return messages.messages().mid(antes) + dialogos;
    }
};

// The server ends the clerk's session right before each operation's commit, inside it, and right after it: the one
// message the clerk reads says what the database holds, in SQL: nothing of the operation before the commit, the
// outcome unknown when the commit's answer was lost (here the server rolled it back), and the operation stored
// when only the screen's re-read after the commit failed.
TEST_F(PerdaMomentoTest, TheMessageSaysWhatTheLossLeftRightBeforeInsideAndRightAfterEachCommit)
{
    const QString nada = platformText(PlatformMsg::ConnectionLost);
    const QString incerto = platformText(PlatformMsg::ConnectionLostCommitUnknown);
    const QString gravado = platformText(PlatformMsg::ConnectionLostAfterCommit);
    EXPECT_NE(incerto, nada);
    EXPECT_NE(gravado, nada);
    const std::string usuario = scalar("select current_user");
    struct Operacao {
        const char* nome;
        bool encerramento;
        bool desfaz;
        const char* pergunta;
        std::string depois;  // the order's row once the operation is stored (linhaOrdem)
        const char* itens;   // the order's received items once it is stored
    };
    const Operacao operacoes[] = {
        {"closing", true, false, "Confirma o Encerramento", "1|t|" + usuario + "|t|" + usuario, "3"},
        {"undo of the closing", true, true, "desfazer", "0|f||f|", "0"},
        {"release", false, false, "Confirma a Liberação", "1|t|" + usuario + "|f|", "0"},
        {"undo of the release", false, true, "Confirma o cancelamento", "0|f||f|", "0"},
    };
    const struct {
        const char* nome;
        Momento momento;
    } momentos[] = {{"right before the commit", Momento::AntesDoCommit},
                    {"inside the commit", Momento::NoCommit},
                    {"right after the commit", Momento::DepoisDoCommit}};
    for (const Operacao& op : operacoes)
        for (const auto& m : momentos) {
            SCOPED_TRACE(std::string(op.nome) + ", " + m.nome);
            const int id = 391;
            prepara(id, op.encerramento, op.desfaz);
            const std::string antes = estado();
            const std::string linhaAntes = linhaOrdem(id);
            const qsizetype registroAntes = messages.log().size();
            const QStringList ditos = dito([&] {
                auto f = lista();
                ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", id));
                modal.enqueue([&](QDialog& d) {
                    auto& detalhe = dynamic_cast<TF_OrdemRecebimentoDetalhe&>(d);
                    messages.expectQuestion(ui::Button::Yes, QString::fromUtf8(op.pergunta));
                    clica(op.encerramento ? detalhe.B_EncerrarRecepcao : detalhe.B_LiberarRecepcao, m.momento,
                          !op.encerramento);
                    d.close();
                });
                f->B_Altera->click();
                QCoreApplication::processEvents();
            });
            reconecta();
            if (HasFatalFailure())
                return;
            // The session was ended inside the operation, after its question, not in a save before it.
            const QList<ui::ScriptedMessageService::Entry> registro = messages.log().mid(registroAntes);
            EXPECT_TRUE(std::any_of(registro.begin(), registro.end(), [&](const auto& e) {
                return e.type == ui::ScriptedMessageService::Entry::Type::Question
                       && e.text.contains(QString::fromUtf8(op.pergunta)) && e.answer == ui::Button::Yes;
            })) << "the operation's question was asked";
            switch (m.momento) {
            case Momento::AntesDoCommit:
                EXPECT_EQ(ditos, QStringList{nada});
                EXPECT_EQ(estado(), antes) << "nothing of the operation stayed";
                break;
            case Momento::NoCommit:
                EXPECT_EQ(ditos, QStringList{incerto});
                EXPECT_EQ(estado(), antes) << "the server rolled the commit back";
                break;
            case Momento::DepoisDoCommit:
                EXPECT_EQ(ditos, QStringList{gravado});
                EXPECT_EQ(linhaOrdem(id), op.depois) << "the operation is stored";
                EXPECT_NE(linhaOrdem(id), linhaAntes);
                EXPECT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto where id_recepcao_produto = "
                                 + std::to_string(id)),
                          op.itens);
                break;
            }
        }
}

// The clerk keeps the detail open; the host hands a new connection over (DBSync closes every dataset of the
// screens): the detail reads the order again by itself, as the database holds it, and the buttons follow it.
TEST_F(PerdaMomentoTest, TheOpenDetailReadsTheOrderAgainOnceTheHostHandsAConnectionOver)
{
    const struct {
        const char* nome;
        Momento momento;
        const char* situacao;  // what the detail then shows
        const char* legenda;   // the closing button's caption
    } casos[] = {
        {"the closing stored, the re-read cut short", Momento::DepoisDoCommit, "Encerrada", "&Desfazer Encerramento"},
        {"the closing's commit unanswered (rolled back)", Momento::NoCommit, "Aberta", "&Encerrar Recepção"},
        {"the closing lost before its commit", Momento::AntesDoCommit, "Aberta", "&Encerrar Recepção"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        prepara(392, true, false);
        const std::string antes = linhaOrdem(392);
        naOrdem(392, [&](TF_OrdemRecebimentoDetalhe& d) {
            const QStringList ditos = dito([&] {
                messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o Encerramento"));
                clica(d.B_EncerrarRecepcao, c.momento);
            });
            ASSERT_EQ(ditos.size(), 1) << ditos.join(u'|').toStdString();
            reconecta();
            // The re-read runs from the event loop once the handover has returned.
            QCoreApplication::processEvents();
            EXPECT_TRUE(d.Lista.MainTable.active());
            EXPECT_EQ(d.Lista.MainTable.field(u"ID_RECEPCAO_PRODUTO").asInteger(), 392);
            EXPECT_EQ(d.Lista.MainTable.field(u"SITUACAO").asString(), QString::fromUtf8(c.situacao));
            EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), QString::fromUtf8(c.situacao));
            EXPECT_EQ(d.B_EncerrarRecepcao->text(), QString::fromUtf8(c.legenda));
            EXPECT_TRUE(d.Q_RecepcaoItemProgramado.active());
            EXPECT_EQ(d.Q_RecepcaoItemProgramado.recordCount(), 3);
            EXPECT_TRUE(d.isVisible());
        });
        if (c.momento == Momento::DepoisDoCommit)
            EXPECT_EQ(linhaOrdem(392).substr(0, 4), "1|t|");
        else
            EXPECT_EQ(linhaOrdem(392), antes);
    }
}

// A long session: the clerk closes, undoes and refreshes the same order again and again while the host, on the same
// connection, drops its prepared statements and the schema changes under the screen's reads: each time the grids
// and the state panel show what the database holds.
TEST_F(ClosingTest, RepeatedClosingsUndosAndRefreshesShowWhatTheDatabaseHoldsWhateverTheHostDoesBetween)
{
    ordemFechamento(376, F4);
    caixa(1, 501, "R1", "10", "2");
    caixa(2, 502, "R2", "12", "3");
    const std::initializer_list<const char*> fechamento = {"CODIGO_PRODUTO", "PESO_PROGRAMADO", "QUANTIDADE_PROGRAMADA",
                                                           "PESO", "QUANTIDADE"};
    const std::initializer_list<const char*> consistencia = {"CODIGO_PRODUTO", "PESO_CONS", "QUANTIDADE_CONS", "PESO_REC",
                                                             "QUANTIDADE_REC"};
    const char* entre[] = {"", "deallocate all", "prepare do_host as select 1",
                           "alter table zorla_ven.item_recepcao_produto add column extra_host int",
                           "deallocate all", "", "alter table zorla_ven.consistencia_item_recepcao add column extra_host int",
                           "", "prepare do_host as select 2", "", "deallocate do_host", ""};
    // The schema's changes come from its owner's session.
    auto dono = testDb->connectAsSuperuser();
    naOrdem(376, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TbSConsultaFechamento);
        const std::string nadaRecebido = "502|12,000|3||;503||0||0;501|10,000|1||0";
        for (const char* sql : entre) {
            SCOPED_TRACE(sql);
            if (std::string(sql).rfind("alter", 0) == 0)
                zorla::test::execOrThrow(dono.get(), sql);
            else if (*sql)
                exec(sql);
            d.btnRefreshClick();
            ASSERT_EQ(grade(d.ViewFechamento, fechamento), nadaRecebido);
            EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "502|12,000|3|0,000|0;501|10,000|2|0,000|0");
            EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Aberta");
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Confirma o Encerramento para da Recepção?"));
            d.B_EncerrarRecepcao->click();
            ASSERT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "2");
            EXPECT_EQ(grade(d.ViewFechamento, fechamento), "502|12,000|3|12,000|3;503||0||0;501|10,000|1|10,000|1");
            EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "502|12,000|3|12,000|3;501|10,000|2|10,000|2");
            EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Encerrada");
            if (std::string(sql) == "deallocate all")
                exec(sql);
            d.btnRefreshClick();
            EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Encerrada");
            EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "502|12,000|3|12,000|3;501|10,000|2|10,000|2");
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja \"desfazer\" o Encerramento da Recepção?"));
            d.B_EncerrarRecepcao->click();
            ASSERT_EQ(scalar("select count(*) from zorla_ven.item_recepcao_produto"), "0");
            EXPECT_EQ(grade(d.ViewFechamento, fechamento), nadaRecebido);
            EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Aberta");
        }
    });
    EXPECT_LE(std::stoi(scalar("select count(*) from pg_prepared_statements")), 64);
}

// The host lets the library go and loads it again on the same session, once and again through the day: the
// re-read of an order reads right each time and the session holds the screen's reads once, not once more a load.
TEST_F(ClosingTest, EachLoadOfTheLibraryOnTheSameSessionReadsRightAndLeavesNoStatementsBehind)
{
    ordemFechamento(377, F4);
    caixa(1, 501, "R1", "10", "2");
    const std::initializer_list<const char*> consistencia = {"CODIGO_PRODUTO", "PESO_CONS", "QUANTIDADE_CONS", "PESO_REC",
                                                             "QUANTIDADE_REC"};
    std::string depoisDaPrimeira;
    for (int carga = 0; carga < 4; ++carga) {
        SCOPED_TRACE(carga);
        if (carga) {
            zorla::host::LibExit();
            zorla::host::DBSync(nullptr, host.get(), nullptr);
            auto& app = zorla::ui::LibraryApp::instance();
            app.setMessageService(&messages);
            app.setModalDriver(&modal);
        }
        naOrdem(377, [&](TF_OrdemRecebimentoDetalhe& d) {
            for (int i = 0; i < 3; ++i) {
                d.ReleOrdem(377);
                EXPECT_EQ(grade(d.View_ConsistenciaLeitura, consistencia), "501|10,000|2|0,000|0");
                EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), "Aberta");
            }
        });
        const std::string preparadas = scalar("select count(*) from pg_prepared_statements");
        if (carga == 0)
            depoisDaPrimeira = preparadas;
        EXPECT_EQ(preparadas, depoisDaPrimeira);
    }
}
