// The database work the layouts share, on the real server.
#include "PrintTest.h"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "printing/engine/U_RotinasImpressao.h"

using zorla::test::PreparoImpressao;
using zorla::test::PrintSeed;

namespace {

// Tests the edible check, the stamping of entry lots, the billing date and the sender rule of
// company 3 by calling each routine and reading the database or the form's messages afterwards.
// montaCarga seeds a load, prepara gives the form two of its orders and a document number, and
// carimbo reads a lot's stamp back. The routines find their orders either under key 0 or in the
// report's current row, so a test has to seed, prepare and then call. A check that finds no
// products leaves a message and throws SilentAbort, while other errors reach the caller without a
// message.
const QString kPrg = QStringLiteral("/*PRG#8641*/");

// Two orders of company 1 (SIF 1234) on one load, each with an edible product whose lots were recorded
// under the company's SIF and under another plant's; a third order of the same load stays out of key 0.
struct Carga {
    qint64 pedido1 = 0, pedido2 = 0, pedidoFora = 0;
    qint64 alcatra = 0, miudos = 0;
    // lote1Outro differs from lote1 in its SIF, lote2b differs from lote2 in its product, and
    // loteFora has the right SIF but belongs to the order left out. Each one isolates a single
    // condition of the marking.
    qint64 lote1 = 0, lote1Outro = 0, lote2 = 0, lote2b = 0, loteFora = 0;
};

// The flag of MIUDOS is a QVariant so that a case can store null as well as 0 or 1. Company codes
// and invoice numbers are fixed, so a second call within one test needs emptied tables first.
Carga montaCarga(PrintSeed& seed, QVariant comestivelMiudos = 1)
{
    Carga c;
    seed.empresa({.codigo = 1, .sif = 1234});
    seed.empresa({.codigo = 2, .razaoSocial = QStringLiteral("OUTRA PLANTA"), .sif = 5678});
    // The client and the load come before the orders, which name neither of them.
    seed.cliente({});
    seed.romaneio({});
    c.alcatra = seed.produto({.descricao = QStringLiteral("ALCATRA"), .comestivel = 1});
    c.miudos = seed.produto({.descricao = QStringLiteral("MIUDOS"), .comestivel = comestivelMiudos});
    c.pedido1 = seed.pedido({});
    c.pedido2 = seed.pedido({});
    c.pedidoFora = seed.pedido({});
    seed.nota({.pedido = c.pedido1, .numero = 5001, .itens = {{c.alcatra, 10, 250.5}}});
    // Order 2 mixes both products. Tests that need one clear edible answer for it delete its
    // ALCATRA line first.
    seed.nota({.pedido = c.pedido2, .numero = 5002, .itens = {{c.miudos, 4, 80}, {c.alcatra, 2, 50}}});
    seed.nota({.pedido = c.pedidoFora, .numero = 5003, .itens = {{c.alcatra, 1, 25}}});
    c.lote1 = seed.lote(c.pedido1, c.alcatra, QStringLiteral("1234"));
    c.lote1Outro = seed.lote(c.pedido1, c.alcatra, QStringLiteral("5678"));
    c.lote2 = seed.lote(c.pedido2, c.miudos, QStringLiteral("1234"));
    c.lote2b = seed.lote(c.pedido2, c.alcatra, QStringLiteral("1234"));
    c.loteFora = seed.lote(c.pedidoFora, c.alcatra, QStringLiteral("1234"));
    return c;
}

}  // namespace

class RotinasImpressaoTest : public PrintTest {
protected:
    // "tipo numero" of an entry lot, "-" for what is null.
    std::string carimbo(qint64 lote)
    {
        // Both columns are coalesced because concat drops nulls, which would make a null look like
        // an empty text. An unstamped lot reads "- -" and a stamped one, for example, "C 77".
        return scalar("select concat(coalesce(tipo_documento, '-'), ' ', coalesce(numero_documento::text, '-'))"
                      " from zorla_pcp.lote_entrada where id_lote_entrada = " + std::to_string(lote));
    }
    void prepara(const Carga& c, qint32 numero = 77)
    {
        // pedidoFora is left out on purpose, so that a stamp on its lot would show that the
        // marking went beyond the prepared orders.
        form->prepara({.pedidos = {c.pedido1, c.pedido2}, .numeroDocumento = numero});
    }
};

// --- Edible check ------------------------------------------------------------------------------------------

TEST_F(RotinasImpressaoTest, EdibleCheckOfTheOrdersUnderKeyZero)
{
    struct Case {
        const char* name;
        QVariant comestivelMiudos;
        QList<int> pedidos;  // 1, 2: pedido1, pedido2
        int expected;
    };
    const Case cases[] = {
        {"all edible", 1, {1, 2}, 1},
        {"none edible", 0, {2}, 0},
        {"null reads as 0", QVariant(), {2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // montaCarga seeds the same companies and invoice numbers for each case, so the rows of
        // the case before have to go first.
        limpaTabelas();
        const Carga carga = montaCarga(*seed, c.comestivelMiudos);
        // Order 2 holds only MIUDOS for this check.
        exec("delete from zorla_ven.item_saida_produto where sequencial_produto = " + std::to_string(carga.alcatra) +
             " and sequencial_nota_saida in (select sequencial_nota_saida from zorla_mat.nota_saida where nota_saida = 5002)");
        // Key 0 is filled by hand here instead of through prepara. It is cleared first because
        // orders of the previous case would otherwise take part in the check.
        zorla::LimpaClausulaIn(0);
        for (int p : c.pedidos)
            zorla::InsereClausulaIn(0, double(p == 1 ? carga.pedido1 : carga.pedido2));
        EXPECT_EQ(zorla::ComestivelPedidos(kPrg), c.expected);
        // The program tag has no effect on the answer, so an empty one must give the same result.
        EXPECT_EQ(zorla::ComestivelPedidos(QString()), c.expected);
        EXPECT_TRUE(form->mensagens.isEmpty());
    }
}

TEST_F(RotinasImpressaoTest, EdibleCheckWithoutProductsStopsSilentlyAfterItsMessage)
{
    const Carga c = montaCarga(*seed);
    // The item lines go but the orders stay under key 0, so the check has orders to look at and
    // finds no products in them.
    exec("delete from zorla_ven.item_saida_produto");
    prepara(c);

    EXPECT_THROW(zorla::ComestivelPedidos(kPrg), zorla::SilentAbort);
    EXPECT_EQ(form->mensagens, QStringList{zorla::NaoHaProdutos});

    // Cleared so that the next comparison sees the message of the second routine alone.
    form->mensagens.clear();
    EXPECT_THROW(zorla::PedidoComestivel(*form, kPrg), zorla::SilentAbort);
    EXPECT_EQ(form->mensagens, QStringList{zorla::NaoHaProdutos});
    // The lot is read as well, to show that the aborted checks stamped nothing.
    EXPECT_EQ(carimbo(c.lote1), "- -");

    // No order under key 0 at all.
    zorla::LimpaClausulaIn(0);
    EXPECT_THROW(zorla::ComestivelPedidos(kPrg), zorla::SilentAbort);
}

TEST_F(RotinasImpressaoTest, EdibleCheckOfOneOrderReadsTheReportsCurrentRow)
{
    const Carga c = montaCarga(*seed, 0);
    // Order 2 holds MIUDOS (not edible) and ALCATRA (edible): the first distinct row decides, so it holds
    // only MIUDOS here.
    exec("delete from zorla_ven.item_saida_produto where sequencial_produto = " + std::to_string(c.alcatra) +
         " and sequencial_nota_saida in (select sequencial_nota_saida from zorla_mat.nota_saida where nota_saida = 5002)");
    // The report is replaced by three constant rows, with N fixing their order. 999 stands for an
    // order that has no invoices.
    form->prepara({.pedidos = {c.pedido1, c.pedido2},
                   .relatorioSql = QStringLiteral("SELECT * FROM (VALUES (%1, 1), (%2, 2), (999, 3)) V(SEQUENCIAL_PEDIDO, N) ORDER BY N")
                                       .arg(c.pedido1)
                                       .arg(c.pedido2)});
    // r refers to the form's own report query, so each next() moves the row that PedidoComestivel
    // reads.
    zorla::db::Query& r = form->Q_RelatorioFrig();
    EXPECT_TRUE(zorla::PedidoComestivel(*form, kPrg));
    r.next();
    EXPECT_FALSE(zorla::PedidoComestivel(*form));
    r.next();  // an order without invoices
    EXPECT_THROW(zorla::PedidoComestivel(*form), zorla::SilentAbort);
    // One message after three calls: the two that gave an answer added none.
    EXPECT_EQ(form->mensagens, QStringList{zorla::NaoHaProdutos});
}

TEST_F(RotinasImpressaoTest, EdibleCheckErrorsReachTheCaller)
{
    form->prepara({.pedidos = {1}, .relatorioSql = QStringLiteral("SELECT 1 N")});
    // The error has to arrive without a message on the form, which tells it apart from the check
    // that finds no products.
    EXPECT_THROW(zorla::PedidoComestivel(*form), zorla::Error);  // no SEQUENCIAL_PEDIDO column
    EXPECT_TRUE(form->mensagens.isEmpty());
}

// --- Entry lots ------------------------------------------------------------------------------------------

TEST_F(RotinasImpressaoTest, LotMarkingStampsTheOwnPlantsLotsOfTheOrdersUnderKeyZero)
{
    const Carga c = montaCarga(*seed);
    prepara(c, 77);
    zorla::MarcaLotesEntrada(*form, QStringLiteral("/*PRG# 6111*/"));
    EXPECT_EQ(carimbo(c.lote1), "C 77");
    EXPECT_EQ(carimbo(c.lote2), "C 77");
    EXPECT_EQ(carimbo(c.lote2b), "C 77");
    EXPECT_EQ(carimbo(c.lote1Outro), "- -");  // another plant's SIF
    EXPECT_EQ(carimbo(c.loteFora), "- -");    // order not printed

    // A transit guide stamps "G"; the document kind is read when the marking runs.
    form->ctl.AdrockRadioGroup1.index = 0;
    form->NumeroDocumento = 78;
    zorla::MarcaLotesEntrada(*form, QStringLiteral("/*PRG# 6111*/"), QStringLiteral("/*PRG# 8274*/"));
    // The lot already carried "C 77". A later marking overwrites an earlier stamp.
    EXPECT_EQ(carimbo(c.lote1), "G 78");
    EXPECT_EQ(carimbo(c.lote1Outro), "- -");
}

TEST_F(RotinasImpressaoTest, LotMarkingOfOneRowStampsOnlyThatOrdersProduct)
{
    const Carga c = montaCarga(*seed);
    // Both orders are under key 0, but the report has a single row with order 2 and MIUDOS. The
    // row has to decide, so lote2 is stamped while lote2b, of the same order, and lote1 stay
    // empty.
    form->prepara({.pedidos = {c.pedido1, c.pedido2},
                   .numeroDocumento = 91,
                   .relatorioSql = QStringLiteral("SELECT %1 SEQUENCIAL_PEDIDO, %2 SEQUENCIAL_PRODUTO").arg(c.pedido2).arg(c.miudos)});
    zorla::MarcaLotesEntradaItem(*form, QStringLiteral("/*PRG# 6111*/"));
    EXPECT_EQ(carimbo(c.lote2), "C 91");
    EXPECT_EQ(carimbo(c.lote2b), "- -");
    EXPECT_EQ(carimbo(c.lote1), "- -");
    EXPECT_EQ(carimbo(c.loteFora), "- -");
}

TEST_F(RotinasImpressaoTest, LotMarkingBelongsToTheCallersTransaction)
{
    const Carga c = montaCarga(*seed);
    prepara(c, 55);
    db->startTransaction();
    zorla::MarcaLotesEntrada(*form, kPrg);
    // Another session does not see it yet; a rollback undoes it.
    auto other = testDb->connect();
    // The second connection sees committed data alone, so "-" shows that the marking did not
    // commit by itself.
    EXPECT_EQ(zorla::test::scalarOrThrow(other.get(), "select coalesce(tipo_documento, '-') from zorla_pcp.lote_entrada"
                                                      " where id_lote_entrada = " + std::to_string(c.lote1)), "-");
    db->rollback();
    EXPECT_EQ(carimbo(c.lote1), "- -");

    // Outside a transaction the stamp is there for everyone at once.
    zorla::MarcaLotesEntrada(*form, kPrg);
    // The rollback undid the database but not the form, which still holds number 55, so the same
    // call can be repeated. Type and number are joined without a blank here, hence "C55".
    EXPECT_EQ(zorla::test::scalarOrThrow(other.get(), "select tipo_documento || numero_documento from zorla_pcp.lote_entrada"
                                                      " where id_lote_entrada = " + std::to_string(c.lote1)), "C55");
}

TEST_F(RotinasImpressaoTest, LotMarkingWithoutOrdersOrWithAnEmptyKeyChangesNothing)
{
    montaCarga(*seed);
    form->prepara({.pedidos = {}});
    zorla::MarcaLotesEntrada(*form, kPrg);
    // Counts over the whole table, because an empty key could also go wrong by matching every lot.
    EXPECT_EQ(scalar("select count(*) from zorla_pcp.lote_entrada where tipo_documento is not null"), "0");
}

// --- Billing date ----------------------------------------------------------------------------------------

TEST_F(RotinasImpressaoTest, BillingDateOfTheCompany)
{
    seed->empresa({.codigo = 1, .dataFaturamento = QDateTime(QDate(2025, 2, 28), QTime(10, 15, 30))});
    seed->empresa({.codigo = 2, .sif = 5678});  // parameters without a date
    seed->empresa({.codigo = 4, .sif = 9999, .imprimeDadosCertificado = QVariant()});  // no parameters

    // Taken before the calls, so a run that passes midnight still succeeds: either the day before
    // the calls or the day of the comparison is accepted.
    const QDate before = QDate::currentDate();
    // The fallback is today at midnight. The time is checked too, since a stored billing date
    // keeps its time of day, such as 10:15:30.
    const auto isToday = [&](const QDateTime& d) {
        return d.time() == QTime(0, 0) && (d.date() == before || d.date() == QDate::currentDate());
    };
    EXPECT_EQ(zorla::DataFaturamento(QStringLiteral("1")), QDateTime(QDate(2025, 2, 28), QTime(10, 15, 30)));
    // The company may come as text or as a number, and both must find the same date.
    EXPECT_EQ(zorla::DataFaturamento(1.0), QDateTime(QDate(2025, 2, 28), QTime(10, 15, 30)));
    EXPECT_TRUE(isToday(zorla::DataFaturamento(QStringLiteral("2"))));   // null date
    EXPECT_TRUE(isToday(zorla::DataFaturamento(QStringLiteral("4"))));   // the function fails
    EXPECT_TRUE(isToday(zorla::DataFaturamento(QStringLiteral("X"))));   // not a number
    EXPECT_TRUE(isToday(zorla::DataFaturamento(QVariant())));            // no company
}

TEST_F(RotinasImpressaoTest, BillingDateWithTheConnectionLostIsAnErrorNotToday)
{
    seed->empresa({.codigo = 1, .dataFaturamento = QDateTime(QDate(2025, 2, 28), QTime(10, 15, 30))});
    // The server ends the session: a document must not go out dated today instead of its billing date.
    testDb->terminateSession(host.get());
    // A try block is used instead of EXPECT_THROW because the caught exception itself has to be
    // examined with isConnectionLost.
    try {
        const QDateTime d = zorla::DataFaturamento(QStringLiteral("1"));
        ADD_FAILURE() << "no error: " << d.toString(Qt::ISODate).toStdString();
    } catch (const std::exception& e) {
        EXPECT_TRUE(zorla::db::isConnectionLost(e)) << e.what();
    }
}

TEST_F(RotinasImpressaoTest, BillingDateFailureLeavesTheHostsTransactionUsable)
{
    const Carga c = montaCarga(*seed);
    exec("delete from zorla_ven.parametros");  // DATA_FATURAMENTO now raises
    prepara(c, 31);
    db->startTransaction();
    // Work done before the failure, so that the commit can show whether it survived.
    zorla::MarcaLotesEntrada(*form, kPrg);
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back, at least to a savepoint. The routine must contain its own failure, or the update below
    // would fail and the stamp would be lost.
    const QDateTime d = zorla::DataFaturamento(QStringLiteral("1"));  // raises inside the transaction
    EXPECT_EQ(d.time(), QTime(0, 0));
    EXPECT_TRUE(db->inTransaction());
    // The transaction goes on: more work, then the commit keeps everything.
    zorla::db::Query q(db.get());
    q.setSql(QStringLiteral("UPDATE zorla_pcp.lote_entrada SET numero_documento = 32 WHERE id_lote_entrada = :ID"));
    q.paramByName(u"ID").setAsInteger(c.lote2);
    EXPECT_NO_THROW(q.execSQL());
    db->commit();
    // Both lots were stamped "C 31", and the later update changed the number of lote2 to 32.
    // Finding both values shows that the work before and after the failure was committed.
    EXPECT_EQ(carimbo(c.lote1), "C 31");
    EXPECT_EQ(carimbo(c.lote2), "C 32");
}

// --- Company-3 sender rule ---------------------------------------------------------------------------------

TEST_F(RotinasImpressaoTest, Company3SenderRule)
{
    using zorla::RemetenteEmbarcador;
    const QString sarvona = QStringLiteral("FRIGORIFICO SARVONA LTDA");

    // Company 3 is not seeded yet, so its name comes back empty while the second value stays
    // fixed.
    EXPECT_EQ(zorla::RemetenteEmpresa3(QStringLiteral("BELCORA")), (RemetenteEmbarcador{QString(), sarvona}));

    seed->empresa({.codigo = 3, .razaoSocial = QStringLiteral("BELCORA ALIMENTOS S/A"), .sif = 333});
    EXPECT_EQ(zorla::RemetenteEmpresa3(QStringLiteral("BELCORA")),
              (RemetenteEmbarcador{QStringLiteral("BELCORA ALIMENTOS S/A"), sarvona}));
    // The name must match exactly: different case, a blank on either side or an empty text gives
    // no result, even though company 3 now exists.
    for (const char* other : {"Belcora", "BELCORA ", " BELCORA", "", "FRIGORIFICO MODELO LTDA"})
        EXPECT_EQ(zorla::RemetenteEmpresa3(QString::fromLatin1(other)), std::nullopt) << other;
}
