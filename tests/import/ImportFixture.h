#pragma once
// Per suite a test database with one company the user sees (1, with its production parameters); per test the
// host's connection handed over through DBSync (company 1), the scripted messages and modal forms, and the
// library shut down afterwards. The seed lays out each test's layouts, suppliers and imports.
#include "support/CorteNaEspera.h"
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

