// The derived status of an order and the rows the list never shows, read through the list's own query.
#include "ReceiptFixture.h"

#include "platform/db/Field.h"

#include <map>

using namespace zorla;

namespace {

using StatusTest = ReceiptTest;

// Without a closing day the release column decides: null or 0 gives Aberta, 1 Liberada, 2
// Finalizada, and neither a closed note (order 5) nor a finish day (order 6) changes that. With a
// closing day the status is Encerrada, unless the release is 1 and the order is also printed,
// finished or matched by a closed note.
TEST_F(StatusTest, StatusFollowsClosingReleasePrintedFinishAndEntryNote)
{
    struct Caso {
        int id;
        const char* colunas;  // besides the order's defaults (impresso 0)
        bool notaFechada;     // the matching entry note has a closing day
        const char* situacao;
    };
    // Orders 9 to 12 each change one thing against order 7, which stays Encerrada; in order 9 a
    // null impresso counts like 1, not like 0.
    const Caso casos[] = {
        {1, "liberada_recepcao = null", false, "Aberta"},
        {2, "liberada_recepcao = 0", false, "Aberta"},
        {3, "liberada_recepcao = 1", false, "Liberada"},
        {4, "liberada_recepcao = 2", false, "Finalizada"},
        {5, "liberada_recepcao = 0", true, "Aberta"},
        {6, "liberada_recepcao = 1, data_fim_processo = current_date", false, "Liberada"},
        {7, "data_encerramento = current_date, liberada_recepcao = 1", false, "Encerrada"},
        {8, "data_encerramento = current_date, liberada_recepcao = null", false, "Encerrada"},
        {9, "data_encerramento = current_date, liberada_recepcao = 1, impresso = null", false, "Finalizada"},
        {10, "data_encerramento = current_date, liberada_recepcao = 1, impresso = 1", false, "Finalizada"},
        {11, "data_encerramento = current_date, liberada_recepcao = 1, data_fim_processo = current_date", false, "Finalizada"},
        {12, "data_encerramento = current_date, liberada_recepcao = 1", true, "Finalizada"},
        {13, "data_encerramento = current_date, liberada_recepcao = 2", false, "Encerrada"},
    };
    for (const Caso& c : casos) {
        // The note number is built from the order id, 7005 for order 5, so a closed note reaches
        // its own order and no other.
        ordem(c.id, 1, std::string(c.colunas) + ", numero_nota_entrada = " + std::to_string(7000 + c.id) + ", serie = '1'");
        // The entry note matches by number, series, company and supplier id.
        exec("insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie, "
             "codigo_fornecedor, situacao, data_fechamento) values (" + std::to_string(c.id) + ", 1, 'nfe', "
             + std::to_string(7000 + c.id) + ", '1', 1100, " + (c.notaFechada ? "'F', current_date" : "'A', null") + ")");
    }
    auto f = lista();
    std::map<int, QString> visto;
    for (f->MainTable.first(); !f->MainTable.eof(); f->MainTable.next())
        visto[int(f->MainTable.field(u"ID_RECEPCAO_PRODUTO").asFloat())] = f->MainTable.field(u"SITUACAO").asString();
    // An order missing from the list makes operator[] give an empty text, so it fails here as a
    // mismatch under its own id.
    for (const Caso& c : casos)
        EXPECT_EQ(visto[c.id], QString::fromLatin1(c.situacao)) << "order " << c.id << ": " << c.colunas;
    exec("delete from zorla_mat.nota_entrada");
}

TEST_F(StatusTest, FinishingColumnsStandInForAMissingEntryNote)
{
    // The finish carries a time, 10:30, while the closing day read below is midnight of that day:
    // the time is cut off.
    ordem(1, 1, "data_encerramento = current_date, data_fim_processo = current_date - 1 + time '10:30', "
                "usuario_fim_processo = 'FISCAL'");
    ordem(2, 1);
    auto f = lista();
    // The field reads that follow use the current row, so the test stops if the order cannot be
    // found.
    ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", 1));
    EXPECT_EQ(f->MainTable.field(u"SITUACAO_NFE").asString(), "F");
    EXPECT_EQ(f->MainTable.field(u"DATA_FECHAMENTO_NFE").asDateTime(), QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
    EXPECT_EQ(f->MainTable.field(u"USUARIO_FECHAMENTO_NFE").asString(), "FISCAL");
    EXPECT_EQ(f->MainTable.field(u"DATA_ENCERRAMENTO").type(), db::FieldType::Date) << "the day, as a date";
    ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", 2));
    // Order 2 has neither an entry note nor finishing columns, so there is nothing to take a
    // status from.
    EXPECT_TRUE(f->MainTable.field(u"SITUACAO_NFE").isNull());
    EXPECT_EQ(f->MainTable.field(u"DESC_ORIGEM").asString(), "Manual");
    EXPECT_EQ(f->MainTable.field(u"DESCRICAO_FORMA_ENTRADA").asString(), "Leitor");
    EXPECT_EQ(f->MainTable.field(u"TIPO_MOVIMENTO").asFloat(), 40) << "purchase movement of company 1";
    EXPECT_EQ(f->MainTable.field(u"ESPECIE_MOVIMENTO").asString(), "REC");
}

TEST_F(StatusTest, RowsOutsideTheTypesModesOrParametersAreNeverListed)
{
    // The type exists in the table but under company 2, so order 2 shows that the current
    // company's view decides, not the table.
    exec("insert into zorla_ven.tipo_ordem_recebimento values (2, 'Z', 'Só da empresa 2')");
    ordem(1, 1);
    ordem(2, 1, {}, 1, 1100, "Z");              // type not in the current company's view
    ordem(3, 1, {}, 1, 1100, "C", "X");         // entry mode outside L, B, P, M
    ordem(4, 1, {}, 1, 1100, "M", "P");         // standard weight is listed
    ordem(5, 1, {}, 3, 1100);                   // company 3 has no production parameters
    ordem(6, 1, {}, 1, 9999);                   // entity that does not exist
    auto f = lista();
    // The vectors compare order as well as content: 4 comes before 1.
    EXPECT_EQ(ids(f->MainTable), (std::vector<int>{4, 1}));
    // Order 5 belongs to company 3, so the empty list below is not for want of orders.
    escolheEmpresa(*f, 3);
    EXPECT_TRUE(f->MainTable.isEmpty()) << "a company without zorla_pcp.parametros lists nothing";
    exec("delete from zorla_ven.tipo_ordem_recebimento where codigo = 'Z'");
}

TEST_F(StatusTest, OnlyCompaniesTheUserMaySeeAreOffered)
{
    auto f = lista();
    QStringList textos;
    for (int i = 0; i < f->cbEmpresas->count(); ++i)
        textos << f->cbEmpresas->itemText(i);
    // The exact list is compared, so an extra company fails as surely as a missing one.
    EXPECT_EQ(textos, QStringList({"( 01) FRIGO UM", "( 02) FRIGO DOIS", "( 03) FRIGO TRES"}));
    EXPECT_EQ(f->cbEmpresas->currentIndex(), 0) << "the session's company";
}

}  // namespace
