// The library as the ERP's client loads it: a process without Qt that knows only libpq and the entry
// points it finds with dlsym. Calls out of order and failed handovers must come back to the host as errors
// it can catch, with the process alive and the session it handed over still in use.
#include "host/Exports.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

using zorla::test::PgConnPtr;
using zorla::test::TestDatabase;

namespace {

// The message of the error a call raised, or "" when it returned normally.
std::string errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

class BareHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testDb = new TestDatabase; }
    static void TearDownTestSuite()
    {
        delete testDb;
        testDb = nullptr;
    }
    void SetUp() override
    {
        // A connection of the library's own would reach nothing: the deployment settings name no server.
        setenv("ZORLA_SERVER_NAME", "dbname=zorla_nowhere host=/nonexistent", 1);
        host = testDb->connect();
        zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
        const char* path = std::getenv("ZORLA_LIBRARY");
        ASSERT_NE(path, nullptr) << "ZORLA_LIBRARY names the built library";
        lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        dbSync = reinterpret_cast<DBSyncProc>(dlsym(lib, zorla::host::kDBSyncName));
        libExit = reinterpret_cast<LibExitProc>(dlsym(lib, zorla::host::kLibExitName));
        abre = reinterpret_cast<OrdemRecebimentoProc>(dlsym(lib, zorla::host::kOrdemRecebimentoName));
        for (const char* name : zorla::host::kPrintExportNames)
            prints.push_back(reinterpret_cast<PrintExportProc>(dlsym(lib, name)));
        for (const char* name : zorla::host::kPrintExportAvulsaNames)
            printsAvulsa.push_back(reinterpret_cast<PrintExportAvulsaProc>(dlsym(lib, name)));
        ASSERT_TRUE(dbSync && libExit && abre);
    }
    void TearDown() override
    {
        if (lib) {
            libExit();
            EXPECT_EQ(dlclose(lib), 0) << dlerror();
        }
        unsetenv("ZORLA_SERVER_NAME");
    }

    // Backends connected to the suite's database, the host's own included.
    int backends()
    {
        return std::stoi(zorla::test::scalarOrThrow(
            host.get(), "select count(*) from pg_stat_activity where datname = current_database()"));
    }

    static TestDatabase* testDb;
    PgConnPtr host;
    void* lib = nullptr;
    DBSyncProc dbSync = nullptr;
    LibExitProc libExit = nullptr;
    OrdemRecebimentoProc abre = nullptr;
    std::vector<PrintExportProc> prints;
    std::vector<PrintExportAvulsaProc> printsAvulsa;
};

TestDatabase* BareHostTest::testDb = nullptr;

}  // namespace

TEST_F(BareHostTest, EveryEntryPointBeforeTheHandoverIsRefusedWithACatchableError)
{
    auto expectRefused = [](const std::string& name, const std::function<void()>& call) {
        SCOPED_TRACE(name);
        const std::string erro = errorOf(call);
        EXPECT_NE(erro.find("DBSync"), std::string::npos) << erro;
        EXPECT_NE(erro.find(name), std::string::npos) << erro;
        EXPECT_NE(erro.find("não recebeu a sessão"), std::string::npos) << erro;
    };
    expectRefused(zorla::host::kOrdemRecebimentoName, [&] { abre(nullptr, false); });
    expectRefused(zorla::host::kOrdemRecebimentoName, [&] { abre(nullptr, true); });
    for (size_t i = 0; i < prints.size(); ++i)
        expectRefused(zorla::host::kPrintExportNames[i], [&] { prints[i](nullptr); });
    for (size_t i = 0; i < printsAvulsa.size(); ++i)
        expectRefused(zorla::host::kPrintExportAvulsaNames[i], [&] { printsAvulsa[i](nullptr); });
    // LibExit before any handover has nothing to free.
    EXPECT_EQ(errorOf(libExit), "");

    // A failed first handover leaves the library without a session: still refused, nothing opened.
    const std::string semConexao = errorOf([&] { dbSync(nullptr, nullptr, nullptr); });
    EXPECT_NE(semConexao.find("nenhuma conexão"), std::string::npos) << semConexao;
    expectRefused(zorla::host::kOrdemRecebimentoName, [&] { abre(nullptr, false); });
    EXPECT_EQ(backends(), 1);

    // In order, the same call works; after LibExit it is refused again.
    dbSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(errorOf([&] { abre(nullptr, false); }), "");
    libExit();
    expectRefused(zorla::host::kOrdemRecebimentoName, [&] { abre(nullptr, false); });
}

TEST_F(BareHostTest, AFailedHandoverKeepsTheSessionHandedOverBefore)
{
    dbSync(nullptr, host.get(), nullptr);
    // The host's own mark on its session: the library's queries must still see it after the failures.
    zorla::test::execOrThrow(host.get(), "insert into zorla.zorla_session (name, c_value, n_value) "
                                         "values ('HOST', 'sessão do sistema', 1)");

    const std::string nula = errorOf([&] { dbSync(nullptr, nullptr, nullptr); });
    EXPECT_NE(nula.find("DBSync"), std::string::npos) << nula;
    EXPECT_NE(nula.find("continua na sessão recebida antes"), std::string::npos) << nula;

    // A connection whose server process is gone: libpq only finds out when it is used.
    PgConnPtr morta = testDb->connect();
    const std::string pid = std::to_string(PQbackendPID(morta.get()));
    zorla::test::execOrThrow(host.get(), "select pg_terminate_backend(" + pid + ")");
    // The statistics are read once per transaction unless cleared: each turn reads them afresh.
    zorla::test::execOrThrow(host.get(), "do $$ begin loop perform pg_stat_clear_snapshot(); exit when not exists "
                                         "(select 1 from pg_stat_activity where pid = " + pid
                                             + "); perform pg_sleep(0.01); end loop; end $$");
    const std::string morta_ = errorOf([&] { dbSync(nullptr, morta.get(), nullptr); });
    EXPECT_NE(morta_.find("DBSync"), std::string::npos) << morta_;
    EXPECT_NE(morta_.find("continua na sessão recebida antes"), std::string::npos) << morta_;

    // A connection that never opened is refused before anything is touched.
    PgConnPtr falhou(PQconnectdb("dbname=zorla_nowhere host=/nonexistent"));
    ASSERT_EQ(PQstatus(falhou.get()), CONNECTION_BAD);
    const std::string fechada = errorOf([&] { dbSync(nullptr, falhou.get(), nullptr); });
    EXPECT_NE(fechada.find("não está aberta"), std::string::npos) << fechada;

    // The first session serves the next screen; the library opened no connection of its own.
    EXPECT_EQ(errorOf([&] { abre(nullptr, false); }), "");
    EXPECT_EQ(zorla::test::scalarOrThrow(host.get(), "select c_value from zorla.zorla_session where name = 'HOST'"),
              "sessão do sistema");
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    EXPECT_EQ(backends(), 1);

    // A good handover after the failures works as the first did.
    dbSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(errorOf([&] { abre(nullptr, false); }), "");
}
