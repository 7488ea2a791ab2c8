/*
 * Gives the list tests one database for the whole suite and a fresh library session for each test.
 * The connection opened in SetUp is handed to the library, and exec and scalar use the same one,
 * so settings and rights set by a test apply to the list's queries too. TearDown shuts the library
 * down before it checks that the scripted forms were used up. The five rows are inserted once, so
 * a test that writes to them must undo it.
 */
#pragma once
// Per suite a test database with a small table of items; per test the host's connection handed over
// through DBSync, the scripted messages and modal forms, and the library shut down afterwards.
#include "support/TestDatabase.h"

#include "host/LibraryEntry.h"
#include "platform/db/Query.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <string>

class ListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testDb = new zorla::test::TestDatabase;
        testDb->exec("create table public.lb_item (codigo numeric, nome varchar(40), data timestamp(0), grupo varchar(10), "
                     "preco numeric(10, 3))");
        // The rows differ where the filters could go wrong: an apostrophe, a name in small letters
        // with the other columns null, a date with a time, and a price above a thousand.
        testDb->exec("insert into public.lb_item values "
                     "(1, 'ALFA', '2024-01-10', 'A', 12.5), (2, 'BETA', '2024-02-15 10:00', 'B', 1234.5), "
                     "(3, 'O''NEIL', '2024-03-20', 'A', 7), (4, 'alfabeto', null, null, null), "
                     "(5, 'GAMA', '2024-02-29', 'B', 0.25)");
    }
    static void TearDownTestSuite()
    {
        delete testDb;
        testDb = nullptr;
    }
    void SetUp() override
    {
        // The connection has to exist before DBSync below can hand it over.
        host = testDb->connect();
        auto& app = zorla::ui::LibraryApp::instance();
        app.setHostFolder(folder.path());
        zorla::host::DBSync(nullptr, host.get(), nullptr);
        app.setMessageService(&messages);
        app.setModalDriver(&modal);
    }
    void TearDown() override
    {
        zorla::host::LibExit();
        EXPECT_EQ(modal.pending(), 0) << "every scripted form was shown";
        EXPECT_TRUE(modal.failures().isEmpty()) << modal.failures().join(u'\n').toStdString();
    }

    // The codes of a dataset's rows, sorted.
    static std::vector<int> codes(zorla::db::DataSet& ds)
    {
        std::vector<int> out;
        if (!ds.active())
            return out;
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back(int(ds.field(u"codigo").asFloat()));
        std::sort(out.begin(), out.end());
        return out;
    }
    // The codes in the dataset's own order.
    static std::vector<int> orderedCodes(zorla::db::DataSet& ds)
    {
        std::vector<int> out;
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back(int(ds.field(u"codigo").asFloat()));
        return out;
    }

    std::string scalar(const std::string& sql) { return zorla::test::scalarOrThrow(host.get(), sql); }
    void exec(const std::string& sql) { zorla::test::execOrThrow(host.get(), sql); }

    static inline zorla::test::TestDatabase* testDb = nullptr;
    zorla::test::PgConnPtr host;
    QTemporaryDir folder;
    zorla::ui::ScriptedMessageService messages;
    zorla::ui::ScriptedModalDriver modal;
};
