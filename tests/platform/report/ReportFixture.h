#pragma once
// A test database per suite and sample reports over queries on it: a listing of several column kinds
// and a long report with headers, footers, page numbers and a stretching memo.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/BandReport.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QProcess>

#include <memory>

class ReportTest : public ::testing::Test {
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
        query = std::make_unique<zorla::db::Query>(db.get());
    }
    void TearDown() override
    {
        query.reset();
        db.reset();
    }

    void openQuery(const QString& sql)
    {
        query->setSql(sql);
        query->open();
    }

    static inline const QDateTime kPrinted{QDate(2024, 3, 15), QTime(14, 30, 5)};

    // Product listing: code (integer), name (text), price (numeric with a format), date.
    void buildListing(zorla::report::BandReport& r);
    // 60 rows, a memo that is long on every seventh row, page x of y, title, summary.
    void buildLongReport(zorla::report::BandReport& r);

    static zorla::test::TestDatabase* testDb;
    zorla::test::PgConnPtr host;
    std::unique_ptr<zorla::db::Database> db;
    std::unique_ptr<zorla::db::Query> query;
};

// Brazilian number with thousands separator and two decimals, as ",0.00" prints.
QString brazilianMoney(const QVariant& v);

// Runs a program, returns its standard output; fails the test when it does not exit with 0.
QString runTool(const QString& program, const QStringList& args);
