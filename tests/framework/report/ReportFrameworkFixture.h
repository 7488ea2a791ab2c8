#pragma once
// Per suite a test database, per test the host's connection adopted as "Data_Base", the scripted message
// service and modal driver installed on the library's application object, a fixed clock for printing,
// and helpers for the PDF tools and the company's logo.

#include "platform/db/DbFixture.h"
#include "platform/db/Query.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <QDateTime>
#include <QImage>
#include <QStringList>

#include <memory>

class ReportFrameworkTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dataset of a listing: rows of several column kinds.
    zorla::db::Query& openProducts(int rows = 3);
    // Makes company 1 current, with this logo (none: a company without logo).
    void setCompanyLogo(const QImage& logo);

    static inline const QDateTime kPrinted{QDate(2024, 3, 15), QTime(14, 30, 5), Qt::UTC};

    zorla::ui::ScriptedMessageService messages;
    zorla::ui::ScriptedModalDriver modal;
    std::unique_ptr<zorla::db::Query> query;
};

// Runs a program and returns its standard output; fails the test when it does not exit with 0.
QString runTool(const QString& program, const QStringList& args);
// A line of pdfinfo's report ("Pages", "Page size").
QString pdfInfo(const QString& path, const QString& key);
// pdftotext -layout, lines with their runs of blanks squeezed to one.
QStringList pdfLines(const QString& path);
