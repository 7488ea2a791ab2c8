// The lock-wait guard of the operations that hold what they check, on the real server.
#include "framework/Concorrencia.h"
#include "platform/db/DbFixture.h"
#include "platform/db/DbError.h"

#include <functional>

using namespace zorla;
using namespace zorla::db;

// The guard puts the transaction's lock wait back while the transaction takes statements; into a transaction that
// has failed (a statement refused, a statement timeout) it sends nothing, which the server would refuse and log:
// the rollback puts the session's value back.
TEST_F(DbTest, TheLockWaitGuardSendsNothingIntoAFailedTransaction)
{
    const struct {
        const char* nome;
        std::function<void()> falha;  // empty: the transaction goes on
    } casos[] = {
        {"the transaction goes on", {}},
        {"a statement refused", [this] { db->execute("select 1 / 0"); }},
        {"a statement timeout", [this] {
             db->execute("set local statement_timeout = '50ms'");
             db->execute("select pg_sleep(2)");
         }},
    };
    exec("set lock_timeout = '7s'");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::size_t desde = testDb->serverLogSize();
        db->startTransaction();
        {
            const EsperaTravas espera(*db);
            EXPECT_EQ(scalar("show lock_timeout"), QString::number(TempoEsperaTravas() / 1000).toStdString() + "s");
            if (c.falha) {
                EXPECT_THROW(c.falha(), DbError);
                EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INERROR);
            }
        }
        if (!c.falha)
            EXPECT_EQ(scalar("show lock_timeout"), "7s") << "put back in the transaction";
        db->rollback();
        EXPECT_EQ(scalar("show lock_timeout"), "7s");
        const std::string log = testDb->serverLogOf(PQbackendPID(host.get()), desde);
        EXPECT_EQ(log.find("current transaction is aborted"), std::string::npos) << log;
    }
    exec("reset lock_timeout");
}
