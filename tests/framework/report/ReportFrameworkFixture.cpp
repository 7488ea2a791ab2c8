/*
 * Surrounds a report test with scripted message and dialog services, feeds it product rows and a
 * company logo from the database, and reads finished PDFs back through command-line tools. The
 * fixture owns both the services and the query that reports read from, so TearDown detaches the
 * former and frees the latter before the base class winds up. No company is current at the start,
 * so a report has no logo until setCompanyLogo() is called.
 */
#include "ReportFrameworkFixture.h"

#include <QBuffer>
#include <QProcess>

zorla::test::TestDatabase* DbTest::testDb = nullptr;

using namespace zorla;

void ReportFrameworkTest::SetUp()
{
    DbTest::SetUp();
    ui::LibraryApp::instance().setMessageService(&messages);
    ui::LibraryApp::instance().setModalDriver(&modal);
    exec("select pkg_zorla.set_empresa(null)");
}

void ReportFrameworkTest::TearDown()
{
    EXPECT_NO_THROW(messages.verify());
    EXPECT_NO_THROW(modal.verify());
    ui::LibraryApp::instance().setMessageService(nullptr);
    ui::LibraryApp::instance().setModalDriver(nullptr);
    query.reset();
    exec("delete from zorla_fis.empresa");
    DbTest::TearDown();
}

db::Query& ReportFrameworkTest::openProducts(int rows)
{
    // Replacing the query destroys the one from an earlier call, so references to that one end
    // here.
    query = std::make_unique<db::Query>(db.get());
    query->setSql(QStringLiteral(
        "select g as codigo, 'Produto ' || g as nome, (g * 1234.5)::numeric as preco,"
        " timestamp '2024-01-05' + g * interval '1 day' as data"
        " from generate_series(1, :n) g order by g"));
    query->paramByName(u"n").setAsInteger(rows);
    query->open();
    return *query;
}

void ReportFrameworkTest::setCompanyLogo(const QImage& logo)
{
    exec("delete from zorla_fis.empresa");
    db::Query ins(db.get());
    ins.setSql(QStringLiteral("insert into zorla_fis.empresa (codigo_empresa, razao_social, logotipo) values (1, 'X', :l)"));
    QByteArray png;
    if (!logo.isNull()) {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        logo.save(&buf, "PNG");
    }
    // A null image leaves the bytes empty, and the column is then set to NULL.
    if (png.isEmpty())
        ins.paramByName(u"l").clear();
    else
        ins.paramByName(u"l").setAsBlob(png);
    ins.execSQL();
    exec("select pkg_zorla.set_empresa(1)");
}

QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished() also returns false when the program cannot be started, so a missing tool
    // fails the test here.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfInfo(const QString& path, const QString& key)
{
    for (const QString& line : runTool(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

QStringList pdfLines(const QString& path)
{
    QStringList out;
    for (const QString& line : runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}).split(u'\n'))
        out << line.simplified();
    return out;
}
