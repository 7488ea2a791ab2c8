#pragma once
// A test database for the suite; per test, the host's connection handed over through DBSync (company 5), the
// scripted messages and modal forms, and the library shut down afterwards.
#include "support/TestDatabase.h"

#include "host/LibraryEntry.h"
#include "platform/db/Query.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

class ErrorFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testDb = new zorla::test::TestDatabase;
        testDb->exec("insert into zorla_fis.empresa (codigo_empresa, razao_social) values (5, 'Frigorífico Modelo Ltda')");
    }
    static void TearDownTestSuite()
    {
        delete testDb;
        testDb = nullptr;
    }
    void SetUp() override
    {
        host = testDb->connect();
        exec("select pkg_zorla.set_empresa(5)");
        auto& app = zorla::ui::LibraryApp::instance();
        app.setHostFolder(folder.path());
        zorla::host::DBSync(nullptr, host.get(), nullptr);
        app.setMessageService(&messages);
        app.setModalDriver(&modal);
    }
    void TearDown() override { zorla::host::LibExit(); }

    // Runs fn as a screen's event handler runs: what escapes goes to the application object.
    template <class F>
    void handler(F&& fn)
    {
        zorla::ui::LibraryApp::instance().guard(std::forward<F>(fn));
    }
    // A statement of the library on "Data_Base".
    static void runSql(const QString& sql)
    {
        zorla::db::Query q;
        q.setSql(sql);
        q.execSQL();
    }

    std::string scalar(const std::string& sql) { return zorla::test::scalarOrThrow(host.get(), sql); }
    void exec(const std::string& sql) { zorla::test::execOrThrow(host.get(), sql); }

    static zorla::test::TestDatabase* testDb;
    zorla::test::PgConnPtr host;
    QTemporaryDir folder;
    zorla::ui::ScriptedMessageService messages;
    zorla::ui::ScriptedModalDriver modal;
};
