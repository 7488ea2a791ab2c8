// The claims a reading takes on its box numbers: the key of a number is the same in every process and build
// (another user's reading, on another workstation, must meet the same key), and a reading claims each
// informed number once, in its own transaction, and lets them all go before its commit.
#include "LeituraUsuarioFixture.h"

#include "import/boxes/TravaCaixas.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace {

// FNV-1a (64 bits) over the number's UTF-8 bytes, as a signed bigint, worked out apart from the code.
struct ChaveConhecida {
    const char* numero;  // UTF-8
    qint64 chave;
};
const ChaveConhecida kChaves[] = {
    {"", -3750763034362895579LL},
    {"0000000001", -8654872825367713126LL},
    {"12345678901234567890123456789012345678901234567890123456789012345678901", -2755953646717098489LL},
    {"\x7f\x01", 641383648498841885LL},
    {"CX-\xC3\x87" "01", -8698329199550207200LL},
    {"caixa \xF0\x9F\x98\x80 9", 1992558084870267831LL},
};

TEST(ChaveReservaCaixaTest, TheKeyOfANumberIsFnv1aOfItsUtf8BytesInEveryProcess)
{
    for (const ChaveConhecida& c : kChaves) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(ChaveReservaCaixa(QString::fromUtf8(c.numero)), c.chave);
    }
}

using TravaCaixasTest = LeituraUsuarioTest;

TEST_F(TravaCaixasTest, AReadingClaimsEachInformedNumberOnceInItsTransactionAndLetsThemAllGoBeforeItsCommit)
{
    const QStringList numeros{QString::fromUtf8(kChaves[1].numero), QString(), QString::fromUtf8(kChaves[4].numero),
                              QString::fromUtf8(kChaves[1].numero), QString::fromUtf8(kChaves[5].numero)};
    const QString esperado = QStringList{QString::number(kChaves[4].chave), QString::number(kChaves[1].chave),
                                         QString::number(kChaves[5].chave)}
                                 .join(u',');
    db::Database& b = banco();
    const auto reservas = [&b] {
        db::Query q(&b);
        q.setSql(QStringLiteral("SELECT COALESCE(string_agg(CHAVE::text, ',' ORDER BY CHAVE), '') "
                                "FROM ZORLA_VEN.IMPORTACAO_CAIXA_RESERVA WHERE TRANSACAO = pg_current_xact_id()"));
        q.open();
        const QString r = q.fieldAt(0).asString();
        q.close();
        return r;
    };
    for (const bool vistas : {false, true}) {
        SCOPED_TRACE(vistas ? "as views of the checked texts" : "as a list");
        b.startTransaction();
        if (vistas) {
            const std::vector<QStringView> v(numeros.begin(), numeros.end());
            TravaCaixasImportadas(b, v);
        } else {
            TravaCaixasImportadas(b, numeros);
        }
        EXPECT_EQ(reservas(), esperado);
        SoltaCaixasImportadas(b);
        EXPECT_EQ(reservas(), QString());
        b.commit();
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_caixa_reserva"), "0");
    }
}

// Claims let go before the commit (sent on a batch) still hold another reading off until the commit: the
// other's claim of the same key waits for the transaction and goes through once it has committed.
TEST_F(TravaCaixasTest, ClaimsLetGoBeforeTheCommitHoldAnotherReadingOffUntilIt)
{
    db::Database& b = banco();
    const QString numero = QStringLiteral("7799000001");
    b.startTransaction();
    TravaCaixasImportadas(b, QStringList{numero});
    {
        db::Pipeline lote(b);
        SoltaCaixasImportadas(lote);
        lote.run();
    }
    const zorla::test::PgConnPtr outra = testDb->connect();
    const std::string pid = std::to_string(PQbackendPID(outra.get()));
    ASSERT_TRUE(PQsendQuery(outra.get(), ("insert into zorla_ven.importacao_caixa_reserva (chave) values ("
                                          + std::to_string(ChaveReservaCaixa(numero)) + ")")
                                             .c_str()));
    const std::string espera = "select 1 from pg_stat_activity where pid = " + pid + " and wait_event_type = 'Lock'";
    EXPECT_EQ(scalar("do $$ begin for i in 1..1000 loop perform pg_stat_clear_snapshot(); exit when exists (" + espera
                     + "); perform pg_sleep(0.01); end loop; end $$; select exists (" + espera + ")"),
              "t")
        << "the other claim waits for the transaction";
    b.commit();
    PGresult* r = PQgetResult(outra.get());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
    while ((r = PQgetResult(outra.get())))
        PQclear(r);
    zorla::test::execOrThrow(outra.get(), "delete from zorla_ven.importacao_caixa_reserva");
}

}  // namespace
