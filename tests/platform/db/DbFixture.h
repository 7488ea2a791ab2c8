/*
 * Gives database tests their common ground: the test database lasts for the whole suite, while the
 * connection and the Database are renewed for each test, so tables committed by one test remain
 * for the next.
 */
#pragma once
// A test database for the suite and, per test, a host connection adopted by a Database.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

class DbTest : public ::testing::Test {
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
        db = std::make_unique<zorla::db::Database>();
        db->adopt(host.get());
    }
    void TearDown() override { db.reset(); }

    std::string scalar(const std::string& sql) { return zorla::test::scalarOrThrow(host.get(), sql); }
    void exec(const std::string& sql) { zorla::test::execOrThrow(host.get(), sql); }

    // Only declared here: exactly one .cpp file of each test program must define it.
    static zorla::test::TestDatabase* testDb;
    zorla::test::PgConnPtr host;
    std::unique_ptr<zorla::db::Database> db;
};
