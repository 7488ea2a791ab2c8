#pragma once
// A test database for the suite; per test, the host's connection (DateStyle ISO, DMY, company 5, as the
// host's log-in leaves it), an empty folder as the host's executable folder, and the library shut down
// afterwards.
#include "support/TestDatabase.h"

#include "host/LibraryEntry.h"
#include "platform/ui/LibraryApp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

class HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testDb = new zorla::test::TestDatabase; }
    static void TearDownTestSuite()
    {
        delete testDb;
        testDb = nullptr;
    }
    void SetUp() override
    {
        host = testDb->connect();
        exec("select pkg_zorla.set_empresa(5)");
        zorla::ui::LibraryApp::instance().setHostFolder(folder.path());
    }
    void TearDown() override
    {
        zorla::host::LibExit();
        zorla::ui::LibraryApp::instance().setHostFolder({});
    }

    std::string scalar(const std::string& sql) { return zorla::test::scalarOrThrow(host.get(), sql); }
    void exec(const std::string& sql) { zorla::test::execOrThrow(host.get(), sql); }
    // The host's session parameter rows: name, value, order.
    void writeSession(const std::vector<std::tuple<std::string, std::string, int>>& rows)
    {
        for (const auto& [name, value, order] : rows)
            exec("insert into zorla.zorla_session (name, c_value, n_value) values ('" + name + "', '" + value + "', "
                 + std::to_string(order) + ")");
    }

    static zorla::test::TestDatabase* testDb;
    zorla::test::PgConnPtr host;
    QTemporaryDir folder;
};
