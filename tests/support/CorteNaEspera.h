#pragma once
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

// Ends a session from another while it waits in the middle of its work: the table is locked from a second
// session, and once the watched session waits for that lock in a statement naming the table, a third ends it, as
// an administrator would (after ten seconds without the wait it is ended anyway, so that a reading never hangs). The
// lock goes with the object.
class CorteNaEspera {
public:
    // `modo`: the lock's mode; "share" lets the table be read and stops its writes.
    CorteNaEspera(const zorla::test::TestDatabase& banco, PGconn* vigiada, const std::string& tabela,
                  const std::string& modo = "access exclusive")
        : trava_(banco.connect())
    {
        zorla::test::execOrThrow(trava_.get(), "begin; lock table " + tabela + " in " + modo + " mode");
        const std::string pid = std::to_string(PQbackendPID(vigiada));
        vigia_ = std::thread([this, &banco, pid, tabela] {
            try {
            const zorla::test::PgConnPtr adm = banco.connectAsSuperuser();
            visto_ = zorla::test::scalarOrThrow(
                        adm.get(),
                        "do $$ begin for i in 1..1000 loop perform pg_stat_clear_snapshot(); exit when exists "
                        "(select 1 from pg_stat_activity where pid = " + pid
                            + " and wait_event_type = 'Lock' and query ilike '%" + tabela
                            + "%'); perform pg_sleep(0.01); end loop; end $$; "
                              "select exists (select 1 from pg_stat_activity where pid = " + pid
                            + " and wait_event_type = 'Lock' and query ilike '%" + tabela + "%')")
                    == "t";
            zorla::test::execOrThrow(adm.get(), "select pg_terminate_backend(" + pid + ")");
            } catch (const std::exception& e) {
                falha_ = e.what();
            }
        });
    }
    ~CorteNaEspera()
    {
        if (vigia_.joinable())
            vigia_.join();
        zorla::test::execOrThrow(trava_.get(), "rollback");
    }
    CorteNaEspera(const CorteNaEspera&) = delete;
    CorteNaEspera& operator=(const CorteNaEspera&) = delete;
    // Once the session was ended: whether the wait was met there (otherwise why not).
    bool Visto()
    {
        if (vigia_.joinable())
            vigia_.join();
        EXPECT_EQ(falha_, std::string());
        return visto_;
    }

private:
    zorla::test::PgConnPtr trava_;
    std::thread vigia_;
    bool visto_ = false;
    std::string falha_;
};
