// The report queries the per-invoice layouts and the Sarvona guide put in the report dataset, run on a small
// load and compared with values worked out by hand: the compositions' multiplier and percentage, the
// description's fallbacks, the invoice numbers, the invoices' row counts, the situations printed, the order,
// the addresses of a client without a number and "DIVERSOS" for a group of two clients.
#include "PerInvoiceFixture.h"

#include "printing/engine/PorNota.h"

using namespace zorla;

// Seeds a small load and compares the rows of the report queries, turned into text, with strings
// worked out by hand. SetUp leaves two clients, an order for each, four products and three
// invoices, and the tests share their ids. A test prepares the form with its orders, has a layout
// put its SQL into q and then reads the rows through linhas. When the orders or the invoices
// change, the SQL is put in again so that q reads the new data.
class QueriesTest : public PerInvoiceTest {
protected:
    void SetUp() override
    {
        PerInvoiceTest::SetUp();
        exec("update zorla_fis.empresa set endereco = 'RODOVIA BR 364 KM 10', numero = 'S/N'");
        // Neither order names its client, yet the expected rows tie pedido1 to CLIENTE A and
        // pedido2 to CLIENTE B. Each order must therefore be seeded right after its own client.
        clienteA = seed->cliente({.razaoSocial = "CLIENTE A", .endereco = "RUA DAS FLORES", .numero = "100"});
        pedido1 = seed->pedido({.observacaoCertificado = "OBS UM"});
        // With an empty number the address keeps its joining blank, so the rows expect "AV BRASIL
        // " with a blank at the end.
        clienteB = seed->cliente({.razaoSocial = "CLIENTE B", .cidade = "RIO DE JANEIRO", .uf = "RJ",
                                  .endereco = "AV BRASIL", .numero = ""});
        pedido2 = seed->pedido({.observacaoCertificado = "OBS DOIS"});
        alcatra = seed->produto({.descricao = "ALCATRA", .descricaoCertificado = "ALCATRA CERT"});
        picanha = seed->produto({.descricao = "PICANHA"});
        // The composition multiplies the boxes by 2 and takes 50 % of the weight: 4 boxes and 100
        // on invoice 5002 come out as 8 and 50.
        costela = seed->produto({.descricao = "COSTELA", .descricaoComposicao = "COSTELA EM TIRAS",
                                 .quantidadeComposicao = 2, .percentualComposicao = 50});
        // A composition description without multiplier or percentage replaces the name but leaves
        // the numbers alone: 1 box and 10 stay as they are.
        fraldinha = seed->produto({.descricao = "FRALDINHA", .descricaoComposicao = "FRALDINHA ESPECIAL"});
        // Two lines of one product add up.
        seed->nota({.pedido = pedido1, .numero = 5001, .itens = {{picanha, 3, 30.5}, {alcatra, 2, 20}, {alcatra, 1, 5}}});
        seed->nota({.pedido = pedido2, .numero = 5002, .situacao = "I", .itens = {{costela, 4, 100}, {fraldinha, 1, 10}}});
        // Situation "C" must stay out. If it were printed, a PICANHA row of 9 boxes and 90 would
        // appear under 5003 and the guide's range would end at 5003.
        seed->nota({.pedido = pedido2, .numero = 5003, .situacao = "C", .itens = {{picanha, 9, 90}}});
    }

    // The rows as "column=value" lists of the columns asked.
    QStringList linhas(db::Query& q, const QStringList& colunas)
    {
        QStringList out;
        // Rewinds first, so the rows are complete wherever the cursor stood, and ends past the
        // last row. A test that reads single fields afterwards has to call first() again.
        for (q.first(); !q.eof(); q.next()) {
            QStringList valores;
            for (const QString& c : colunas)
                valores << q.field(c).asString();
            out << valores.join(" | ");
        }
        return out;
    }

    qint64 clienteA = 0, clienteB = 0, pedido1 = 0, pedido2 = 0, alcatra = 0, picanha = 0, costela = 0, fraldinha = 0;
};

TEST_F(QueriesTest, PerInvoice)
{
    form->prepara({.pedidos = {pedido1, pedido2}});
    db::Query q(db.get());
    pornota::TrocaSqlPorNota(q, pornota::Forma::ComObservacao);
    // Invoice 5001 has three item lines, but its two ALCATRA lines merge into 2 + 1 = 3 boxes and
    // 20 + 5 = 25, so QTDE_ITEM_NOTA counts 2 rows. ALCATRA CERT comes before PICANHA although
    // PICANHA was seeded first.
    EXPECT_EQ(linhas(q, {"NOTAS", "DESCRICAO", "QUANTIDADE", "PESO", "QTDE_ITEM_NOTA", "CONSIGNATARIO", "DESTINO",
                         "ENDERECO_DESTINO", "OBSERVACAO_CERTIFICADO", "NATUREZA_VOLUME"}),
              QStringList({"5001 | ALCATRA CERT | 3 | 25 | 2 | CLIENTE A | SAO PAULO - SP | RUA DAS FLORES 100 | OBS UM | CAIXA",
                           "5001 | PICANHA | 3 | 30,5 | 2 | CLIENTE A | SAO PAULO - SP | RUA DAS FLORES 100 | OBS UM | CAIXA",
                           "5002 | COSTELA EM TIRAS | 8 | 50 | 2 | CLIENTE B | RIO DE JANEIRO - RJ | AV BRASIL  | OBS DOIS | CAIXA",
                           "5002 | FRALDINHA ESPECIAL | 1 | 10 | 2 | CLIENTE B | RIO DE JANEIRO - RJ | AV BRASIL  | OBS DOIS | CAIXA"}));
    q.first();
    EXPECT_EQ(q.field(u"MEIO_TRANSPORTE").asString(), "CAMINHAO BAU FRIGORIFICO PLACA: ABC1D23");
    EXPECT_EQ(q.field(u"HORA_LACRE").asString(), "14:30");
    EXPECT_EQ(q.field(u"NUMERO_LACRE").asString(), "778899");
    EXPECT_EQ(q.field(u"PONTO_EMBARQUE").asString(), "CUIABA - MT");
    EXPECT_EQ(q.field(u"ENDERECO_ORIGEM").asString(), "RODOVIA BR 364 KM 10 S/N");
    EXPECT_EQ(q.field(u"REMETENTE").asString(), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(q.field(u"EMBARCADOR").asString(), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(q.field(u"MARCA").asString(), " ");
    EXPECT_EQ(q.field(u"QUANTIDADE_TOTAL").asFloat(), 4);
    // The total is taken after the composition percentage and covers both invoices: 25 + 30,5 + 50
    // + 10 = 115,5. With the full 100 of COSTELA it would be 165,5.
    EXPECT_EQ(q.field(u"PESO_TOTAL").asFloat(), 115.5);
    EXPECT_EQ(q.field(u"SEQUENCIAL_PEDIDO").asInteger(), pedido1);
    EXPECT_EQ(q.field(u"CODIGO_PRODUTO").asInteger(), alcatra);
    EXPECT_EQ(q.field(u"DATA_EMISSAO").asDateTime().date(), QDate(2025, 3, 7));

    // Without observation: the same rows, without the order's observation and the invoice's row count.
    pornota::TrocaSqlPorNota(q, pornota::Forma::SemObservacao);
    EXPECT_EQ(linhas(q, {"NOTAS", "DESCRICAO", "QUANTIDADE", "PESO"}),
              QStringList({"5001 | ALCATRA CERT | 3 | 25", "5001 | PICANHA | 3 | 30,5", "5002 | COSTELA EM TIRAS | 8 | 50",
                           "5002 | FRALDINHA ESPECIAL | 1 | 10"}));
    // findField answers a missing column with nullptr, which lets the test prove that the column
    // is gone and not just empty.
    EXPECT_EQ(q.findField(u"OBSERVACAO_CERTIFICADO"), nullptr);
    EXPECT_EQ(q.findField(u"QTDE_ITEM_NOTA"), nullptr);
}

TEST_F(QueriesTest, Guide)
{
    form->prepara({.pedidos = {pedido1, pedido2}});
    db::Query q(db.get());
    U_Impressao_Guia_Transito_Sarvona::TrocaSQLRelatorio(q);
    EXPECT_EQ(q.sql().count(), 1);
    // NOTAS is the range of the whole report and not the row's own invoice, so rows of order 1
    // also show "5001 a 5002".
    EXPECT_EQ(linhas(q, {"NOTAS", "DESCRICAO", "QUANTIDADE", "PESO", "CONSIGNATARIO", "DESTINO", "ENDERECO_DESTINO", "SIF"}),
              QStringList({"5001 a 5002 | ALCATRA CERT | 3 | 25 | CLIENTE A | SAO PAULO - SP | RUA DAS FLORES 100 | 1234",
                           "5001 a 5002 | PICANHA | 3 | 30,5 | CLIENTE A | SAO PAULO - SP | RUA DAS FLORES 100 | 1234",
                           "5001 a 5002 | COSTELA EM TIRAS | 8 | 50 | CLIENTE B | RIO DE JANEIRO - RJ | AV BRASIL  | 1234",
                           "5001 a 5002 | FRALDINHA ESPECIAL | 1 | 10 | CLIENTE B | RIO DE JANEIRO - RJ | AV BRASIL  | 1234"}));
    q.first();
    EXPECT_EQ(q.field(u"CIDADE").asString(), "CUIABA");
    EXPECT_EQ(q.field(u"ESTABELECIMENTO_ORIGEM").asString(), "SIF 1234");
    EXPECT_EQ(q.field(u"PESO_TOTAL").asFloat(), 115.5);
    EXPECT_EQ(q.field(u"SEQUENCIAL_PRODUTO").asInteger(), alcatra);

    // One order: the single number.
    form->prepara({.pedidos = {pedido1}});
    U_Impressao_Guia_Transito_Sarvona::TrocaSQLRelatorio(q);
    EXPECT_EQ(linhas(q, {"NOTAS", "DESCRICAO"}), QStringList({"5001 | ALCATRA CERT", "5001 | PICANHA"}));

    // An invoice of order 1 billed to client B: the group of the order's ALCATRA spans two clients.
    const qint64 nota = seed->nota({.pedido = pedido1, .numero = 5004, .itens = {{alcatra, 1, 1}}});
    exec(QStringLiteral("update zorla_mat.nota_saida set codigo_cliente = %1 where sequencial_nota_saida = %2")
             .arg(clienteB).arg(nota).toStdString());
    // The orders are still those of the last prepara, so running the query again is enough to
    // bring in invoice 5004.
    U_Impressao_Guia_Transito_Sarvona::TrocaSQLRelatorio(q);
    // ALCATRA now adds 2 + 1 from invoice 5001 and 1 from 5004, billed to two clients, hence 4 and
    // DIVERSOS. PICANHA is on 5001 alone and keeps client A's name and address.
    EXPECT_EQ(linhas(q, {"NOTAS", "DESCRICAO", "QUANTIDADE", "CONSIGNATARIO", "DESTINO", "ENDERECO_DESTINO"}),
              QStringList({"5001 a 5004 | ALCATRA CERT | 4 | DIVERSOS | DIVERSOS | DIVERSOS",
                           "5001 a 5004 | PICANHA | 3 | CLIENTE A | SAO PAULO - SP | RUA DAS FLORES 100"}));
}
