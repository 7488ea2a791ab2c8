// The host's item query of the stand-alone form on PostgreSQL, and the temporary table behind it: private to
// each connection, as the ERP's temporary tables are.
#include "AvulsoFixture.h"

using namespace zorla;

class AvulsoQueryTest : public AvulsoTest {};

TEST_F(AvulsoQueryTest, DescriptionFallsBackFromCompositionToCertificateToBilling)
{
    // Each product lacks one more description than the one before: all three, then no composition,
    // then the billing one alone. Each step of the fallback thus decides exactly one row.
    const qint64 composto = seed->produto(
        {.descricao = "CARNE BOVINA", .descricaoCertificado = "CARNE BOVINA RESFRIADA", .descricaoComposicao = "DIANTEIRO"});
    const qint64 certificado = seed->produto({.descricao = "FIGADO", .descricaoCertificado = "FIGADO BOVINO CONGELADO"});
    const qint64 faturamento = seed->produto({.descricao = "RABO BOVINO"});
    avulso->adiciona(composto, 1200.5, 40, "CAIXA");
    avulso->adiciona(certificado, 300, 12, "SACO");
    avulso->adiciona(faturamento, 55.25, 5, "CAIXA");
    avulso->prepara();

    db::Query& q = avulso->Q_Certificado_Avulsa();
    QStringList linhas;
    for (q.first(); !q.eof(); q.next())
        linhas << QStringLiteral("%1|%2|%3|%4")
                      .arg(layout::Texto(q, u"DESCRICAO"))
                      .arg(layout::Numero(q, u"PESO"))
                      .arg(layout::Numero(q, u"VOLUME"))
                      .arg(layout::Texto(q, u"NATUREZA"));
    // Sorted so that the test does not depend on the order in which the query returns its rows.
    linhas.sort();
    EXPECT_EQ(linhas, QStringList({"DIANTEIRO|1200.5|40|CAIXA", "FIGADO BOVINO CONGELADO|300|12|SACO",
                                   "RABO BOVINO|55.25|5|CAIXA"}));
    EXPECT_EQ(avulso->Q_Empresa().field(u"DESCRICAO_CIDADE").asString(), "CUIABA - MT");
}

TEST_F(AvulsoQueryTest, RowsOfOneConnectionAreNotSeenByAnother)
{
    // Goes in through the form's own connection; the rows written through the second one below
    // must stay apart from it.
    avulso->adiciona(seed->produto({.descricao = "ALCATRA"}), 10, 1, "CAIXA");

    zorla::test::PgConnPtr outra = testDb->connect();
    // The table must already answer on the new connection, and hold nothing. In a shared table
    // ALCATRA would make this count 1.
    EXPECT_EQ(zorla::test::scalarOrThrow(outra.get(), "select count(*) from zorla_ven.temp_certificado_avulsa"), "0");
    zorla::test::execOrThrow(outra.get(), "insert into zorla_ven.temp_certificado_avulsa (sequencial_produto, peso,"
                                          " volume, natureza) values (1, 2, 3, 'SACO')");
    // Only this connection's own row; a shared table would give 2.
    EXPECT_EQ(zorla::test::scalarOrThrow(outra.get(), "select count(*) from zorla_ven.temp_certificado_avulsa"), "1");

    avulso->prepara();
    // The check the other way round: the form's query runs after the second connection's insert
    // and must still find ALCATRA alone.
    EXPECT_EQ(avulso->Q_Certificado_Avulsa().recordCount(), 1);
    EXPECT_EQ(layout::Texto(avulso->Q_Certificado_Avulsa(), u"DESCRICAO"), "ALCATRA");
}
