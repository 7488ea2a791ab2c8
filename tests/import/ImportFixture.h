#pragma once
// Per suite a test database with one company the user sees (1, with its production parameters); per test the
// host's connection handed over through DBSync (company 1), the scripted messages and modal forms, and the
// library shut down afterwards. The seed lays out each test's layouts, suppliers and imports.
#include "support/ImportSeed.h"
#include "support/TestDatabase.h"

#include "host/LibraryEntry.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <thread>

class ImportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testDb = new zorla::test::TestDatabase;
        seed = new zorla::test::ImportSeed(*testDb);
        seed->empresa({.codigo = 1});
    }
    static void TearDownTestSuite()
    {
        delete seed;
        seed = nullptr;
        delete testDb;
        testDb = nullptr;
    }
    void SetUp() override
    {
        host = testDb->connect();
        zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
        auto& app = zorla::ui::LibraryApp::instance();
        app.setHostFolder(folder.path());
        zorla::host::DBSync(nullptr, host.get(), nullptr);
        app.setMessageService(&messages);
        app.setModalDriver(&modal);
    }
    void TearDown() override
    {
        zorla::host::LibExit();
        zorla::ui::LibraryApp::instance().setHostFolder({});
        EXPECT_EQ(modal.pending(), 0) << "every scripted form was shown";
        EXPECT_TRUE(modal.failures().isEmpty()) << modal.failures().join(u'\n').toStdString();
        EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(u'\n').toStdString();
    }

    static std::string scalar(const std::string& sql) { return testDb->scalar(sql); }

    static inline zorla::test::TestDatabase* testDb = nullptr;
    static inline zorla::test::ImportSeed* seed = nullptr;
    zorla::test::PgConnPtr host;
    QTemporaryDir folder;
    zorla::ui::ScriptedMessageService messages;
    zorla::ui::ScriptedModalDriver modal;
};

// Ends a session from another while it waits in the middle of its work: the table is locked from a second
// session, and once the watched session waits for that lock in a statement naming the table, a third ends it, as
// an administrator would (after ten seconds without the wait it is ended anyway, so that a reading never hangs). The lock goes with the object.
class CorteNaEspera {
public:
    CorteNaEspera(const zorla::test::TestDatabase& banco, PGconn* vigiada, const std::string& tabela)
        : trava_(banco.connect())
    {
        zorla::test::execOrThrow(trava_.get(), "begin; lock table " + tabela + " in access exclusive mode");
        const std::string pid = std::to_string(PQbackendPID(vigiada));
        vigia_ = std::thread([this, &banco, pid, tabela] {
            try {
            const zorla::test::PgConnPtr adm = banco.connect();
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
