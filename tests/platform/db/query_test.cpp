// Queries: binding, result types, field lookup and navigation.
#include "platform/PlatformText.h"
#include "DbFixture.h"
#include "platform/DateTime.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatasetModel.h"

#include <cfenv>
#include <functional>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

using zorla::makeDateTime;
using namespace zorla::db;

class QueryTest : public DbTest {};

TEST_F(QueryTest, EmptyTextArrivesAsNull)
{
    exec("create table t_null (id int, v varchar(10))");
    Query q(db.get());
    q.setSql("insert into t_null (id, v) values (:id, :v)");
    q.paramByName(u"ID").setAsInteger(1);
    q.paramByName(u"v").setAsString("");
    q.execSQL();
    EXPECT_EQ(q.rowsAffected(), 1);
    EXPECT_EQ(scalar("select count(*) from t_null where v is null"), "1");
}

// A result with two columns of the same name (in any case) answers that name with the first, as a scan of the
// columns finds it, also after a reopen with the columns the other way round.
TEST_F(QueryTest, RepeatedColumnNameFindsTheFirst)
{
    Query q(db.get());
    q.setSql("select 1 id, 10 nome, 20 \"NOME\", 30 \"Nome\"");
    q.open();
    ASSERT_EQ(q.fieldCount(), 4);
    EXPECT_EQ(q.findField(u"NOME"), &q.fieldAt(1));
    EXPECT_EQ(q.field(u"Nome").asInteger(), 10);
    q.close();
    q.setSql("select 1 id, 30 \"Nome\", 10 nome");
    q.open();
    EXPECT_EQ(q.findField(u"nome"), &q.fieldAt(1));
    EXPECT_EQ(q.field(u"NOME").asInteger(), 30);
}

TEST_F(QueryTest, ValuesKeepTheirMeaningOnTheWay)
{
    exec("create table t_types (n numeric, i int, f numeric, d timestamp(0), b bytea, s varchar(20), ok boolean)");
    Query ins(db.get());
    ins.setSql("insert into t_types values (:n, :i, :f, :d, :b, :s, :ok)");
    ins.paramByName(u"n").setAsString("1234.5");  // a number as text into a numeric column
    ins.paramByName(u"i").setValue(qint64(42));
    ins.paramByName(u"f").setAsFloat(0.1);
    ins.paramByName(u"d").setAsDateTime(makeDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
    ins.paramByName(u"b").setAsBlob(QByteArray("\x00\x01\xff", 3));
    ins.paramByName(u"s").setAsString(QString::fromUtf8("Ação"));
    ins.paramByName(u"ok").setAsBoolean(true);
    ins.execSQL();
    EXPECT_EQ(scalar("select n || '|' || i || '|' || f || '|' || d || '|' || encode(b, 'hex') || '|' || s || '|' || ok "
                     "from t_types"),
              "1234.5|42|0.1|2026-02-03 04:05:06|0001ff|Ação|true");

    Query q(db.get());
    q.setSql("select * from t_types");
    q.open();
    EXPECT_EQ(q.field(u"N").type(), FieldType::Float);
    EXPECT_DOUBLE_EQ(q.field(u"n").asFloat(), 1234.5);
    EXPECT_EQ(q.field(u"i").type(), FieldType::Integer);
    EXPECT_EQ(q.field(u"i").asInteger(), 42);
    EXPECT_DOUBLE_EQ(q.field(u"f").asFloat(), 0.1);
    EXPECT_EQ(q.field(u"d").type(), FieldType::DateTime);
    EXPECT_EQ(q.field(u"d").asDateTime(), makeDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(q.field(u"b").type(), FieldType::Blob);
    EXPECT_EQ(q.field(u"b").value().toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(q.field(u"s").asString(), QString::fromUtf8("Ação"));
    EXPECT_EQ(q.field(u"s").size(), 20);
    EXPECT_TRUE(q.field(u"ok").asBoolean());
}

TEST_F(QueryTest, RepeatedNameTakesOneValue)
{
    Query q(db.get());
    q.setSql("select :x::int + :X::int as twice, :1::text as one");
    q.paramByName(u"x").setAsInteger(21);
    q.paramByName(u"1").setAsString("um");
    ASSERT_EQ(q.params().count(), 2);
    q.open();
    EXPECT_EQ(q.field(u"TWICE").asInteger(), 42);
    EXPECT_EQ(q.field(u"one").asString(), "um");
}

TEST_F(QueryTest, ChangingTheTextClosesAndKeepsValuesByName)
{
    Query q(db.get());
    q.setSql("select :a::int as a");
    q.paramByName(u"a").setAsInteger(3);
    q.open();
    q.sql().add("where :b::int is null");
    EXPECT_FALSE(q.active());
    ASSERT_EQ(q.params().count(), 2);
    EXPECT_EQ(q.paramByName(u"A").value().toLongLong(), 3);
    EXPECT_THROW(q.paramByName(u"c"), zorla::Error);
}

TEST_F(QueryTest, NavigationAsTheOriginalDatasets)
{
    Query q(db.get());
    q.setSql("select g as n, 'r' || g as name from generate_series(1, 3) g order by g");
    q.open();
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldNames(), (QStringList{"n", "name"}));
    std::vector<qint64> seen;
    while (!q.eof()) {
        seen.push_back(q.field(u"N").asInteger());
        q.next();
    }
    EXPECT_EQ(seen, (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(q.field(u"n").asInteger(), 3);  // next() past the last row stays on it
    q.prior();
    EXPECT_EQ(q.recNo(), 2);
    q.first();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_TRUE(q.locate("NAME", QString("r3")));
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_FALSE(q.locate("name", QString("R2")));
    EXPECT_TRUE(q.locate("name", QString("R2"), true));
    EXPECT_TRUE(q.locate("n;name", QVariantList{1, "r1"}));
    EXPECT_EQ(q.recNo(), 1);
}

TEST_F(QueryTest, EmptyResult)
{
    Query q(db.get());
    q.setSql("select 1 as n where false");
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    EXPECT_TRUE(q.field(u"n").isNull());
    EXPECT_EQ(q.field(u"n").asString(), "");
    EXPECT_EQ(q.recNo(), 0);
}

TEST_F(QueryTest, BadInputGetsAClearError)
{
    Query q(db.get());
    q.setSql("select 'abc'::varchar as t, '2026-13-01' as d");
    q.open();
    try {
        q.field(u"nope");
        FAIL();
    } catch (const zorla::Error& e) {
        EXPECT_EQ(e.message(), zorla::platformText(zorla::PlatformMsg::FieldNotFound).arg("nope"));
    }
    EXPECT_THROW(q.field(u"t").asFloat(), zorla::Error);
    EXPECT_THROW(q.field(u"t").asInteger(), zorla::Error);
    EXPECT_THROW(q.field(u"d").asDateTime(), zorla::Error);

    exec("create table t_bad (n numeric)");
    Query ins(db.get());
    ins.setSql("insert into t_bad values (:n)");
    ins.paramByName(u"n").setAsString("12x");
    EXPECT_THROW(ins.execSQL(), DbError);
    EXPECT_EQ(scalar("select count(*) from t_bad"), "0");

    Query blank(db.get());
    blank.setSql("/* nothing */");
    EXPECT_THROW(blank.execSQL(), zorla::Error);
    Query notRows(db.get());
    notRows.setSql("insert into t_bad values (1)");
    EXPECT_THROW(notRows.open(), zorla::Error);
}

TEST_F(QueryTest, HostileTextsRoundTripUnchanged)
{
    exec("create table t_hostile (id int, v varchar(200))");
    const QString values[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("it''s"),
        QStringLiteral("'; delete from t_hostile; --"),
        QStringLiteral("c:\\temp\\novo"),
        QStringLiteral("E'\\''"),
        QStringLiteral(":id :v $1 $$ ? %"),
        QStringLiteral("100% _a_ [x]"),
        QStringLiteral("/* nada */ -- fim"),
        QStringLiteral("tab\tquebra\r\nfim"),
        QString::fromUtf8("Ação São João ½ €"),
        QString::fromUtf8("😀 \u200b zero-width"),
        QStringLiteral("   "),
    };
    Query ins(db.get());
    ins.setSql("insert into t_hostile (id, v) values (:id, :v)");
    Query sel(db.get());
    sel.setSql("select v from t_hostile where v = :v and id = :id");
    int id = 0;
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        ins.paramByName(u"id").setAsInteger(++id);
        ins.paramByName(u"v").setAsString(v);
        ins.execSQL();
        sel.close();
        sel.paramByName(u"id").setAsInteger(id);
        sel.paramByName(u"v").setAsString(v);
        sel.open();
        ASSERT_FALSE(sel.isEmpty());
        EXPECT_EQ(sel.field(u"v").asString(), v);
    }
    EXPECT_EQ(scalar("select count(*) from t_hostile"), std::to_string(id));
}

// libpq reads C strings: a text holding NUL would reach the server cut short, so it is refused whole,
// with the parameter named, whatever the statement and the value's type.
TEST_F(QueryTest, TextHoldingNulIsRefusedNamingTheParameter)
{
    exec("create table t_nul (v varchar(20))");
    const QString comNul = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");
    struct Case {
        const char* what;
        QVariant value;
        bool typedAsString;
    };
    const Case cases[] = {
        {"typed as text", comNul, true},
        {"assigned untyped", comNul, false},
        {"only a NUL", QString(QChar(u'\0')), true},
        {"NUL at the end", QStringLiteral("abc") + QChar(u'\0'), true},
    };
    Query ins(db.get());
    ins.setSql("insert into t_nul (v) values (:Valor)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ins.paramByName(u"valor").clear();
        if (c.typedAsString)
            ins.paramByName(u"valor").setAsString(c.value.toString());
        else {
            ins.paramByName(u"valor").setType(FieldType::Unknown);
            ins.paramByName(u"valor").setValue(c.value);
        }
        try {
            ins.execSQL();
            ADD_FAILURE() << "accepted";
        } catch (const zorla::Error& e) {
            EXPECT_TRUE(e.message().startsWith(u"O parâmetro 'Valor' contém")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"NUL")) << e.message().toStdString();
        }
    }
    EXPECT_EQ(scalar("select count(*) from t_nul"), "0");
    // A blob may hold any byte; the statement text itself may not hold NUL.
    Query blob(db.get());
    blob.setSql("select length(:b::bytea)");
    blob.paramByName(u"b").setAsBlob(QByteArray("a\0b", 3));
    blob.open();
    EXPECT_EQ(blob.fieldAt(0).asInteger(), 3);
    Query texto(db.get());
    texto.setSql(QStringLiteral("insert into t_nul (v) values ('x')") + QChar(u'\0') + QStringLiteral("; drop table t_nul"));
    EXPECT_THROW(texto.execSQL(), zorla::Error);
    EXPECT_EQ(scalar("select count(*) from t_nul"), "0");
}

// Many rows at once, each column one array (ArrayLiteral): every value reaches the table as the same value
// bound alone in its own insert would, the texts the array's syntax uses (quotes, backslashes, commas,
// braces, blanks, the word NULL) and an empty text (NULL) included; a text holding NUL and a list are refused
// naming the parameter.
TEST_F(QueryTest, ArrayElementsArriveAsEachValueBoundAlone)
{
    exec("create table t_rows (n int, t varchar(40), f numeric, d timestamp(0))");
    struct Row {
        QString t;
        QVariant f;  // double, or invalid for NULL
        QDateTime d;
    };
    const Row rows[] = {
        {QStringLiteral("a\"b"), 10.75, QDateTime(QDate(2026, 12, 1), QTime(6, 7, 8))},
        {QStringLiteral("c\\d"), 0.1, QDateTime(QDate(2027, 3, 1), QTime(0, 0, 0, 499))},
        {QStringLiteral("e,f"), -123456789.125, {}},
        {QStringLiteral("{g}"), QVariant(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 500))},
        {QStringLiteral("NULL"), 1e-7, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
        {QStringLiteral(" h "), 3.0, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
        {QString(), 2.5, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
        {QString::fromUtf8("Ação ½ €"), 7, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
    };
    Query alone(db.get());
    alone.setSql("insert into t_rows values (:n, :t, :f, :d)");
    Param n(QStringLiteral("n")), t(QStringLiteral("t")), f(QStringLiteral("f")), d(QStringLiteral("d"));
    ArrayLiteral ns, ts, fs, ds;
    int i = 0;
    for (const Row& r : rows) {
        n.setAsInteger(++i);
        t.setAsString(r.t);
        f.setType(FieldType::Float);
        f.setValue(r.f);
        d.setType(FieldType::DateTime);
        d.setValue(r.d.isValid() ? QVariant(r.d) : QVariant());
        alone.paramByName(u"n").setAsInteger(-i);
        for (Param* p : {&t, &f, &d})
            alone.paramByName(p->name()) = *p;
        alone.execSQL();
        ns.append(n);
        ts.append(t);
        fs.append(f);
        ds.append(d);
    }
    EXPECT_EQ(ns.size(), qsizetype(std::size(rows)));
    Query together(db.get());
    together.setSql("insert into t_rows select * from unnest(CAST(:n AS int[]), CAST(:t AS varchar[]), "
                    "CAST(:f AS numeric[]), CAST(:d AS timestamp[]))");
    together.paramByName(u"n").setAsUtf8Text(ns.text());
    together.paramByName(u"t").setAsUtf8Text(ts.text());
    together.paramByName(u"f").setAsUtf8Text(fs.text());
    together.paramByName(u"d").setAsUtf8Text(ds.text());
    together.execSQL();
    EXPECT_EQ(together.rowsAffected(), qint64(std::size(rows)));
    EXPECT_EQ(scalar("select count(*) from t_rows a join t_rows b on a.n > 0 and b.n = -a.n and b.t is not distinct from a.t "
                     "and b.f is not distinct from a.f and b.f::text is not distinct from a.f::text "
                     "and b.d is not distinct from a.d"),
              std::to_string(std::size(rows)));
    EXPECT_EQ(scalar("select count(*) from t_rows where t is null"), "2");
    ts.clear();
    EXPECT_EQ(ts.size(), 0);
    EXPECT_EQ(ts.text(), "{}");

    Param nul(QStringLiteral("Caixa"));
    nul.setAsString(QStringLiteral("a") + QChar(u'\0'));
    try {
        ts.append(nul);
        ADD_FAILURE() << "accepted";
    } catch (const zorla::Error& e) {
        EXPECT_TRUE(e.message().startsWith(u"O parâmetro 'Caixa' contém")) << e.message().toStdString();
    }
    Param lista(QStringLiteral("Lista"));
    lista.setAsFloatList({1, 2});
    EXPECT_THROW(ts.append(lista), zorla::Error);
    EXPECT_EQ(ts.size(), 0);
}

// An element appended again is the last element as it was written (quotes, backslashes, NULL, numbers and
// dates alike): the same array as appending the same value twice; with no element since the start or the
// last clear there is nothing to repeat, and nothing is appended.
TEST(ArrayLiteralTest, ElementAppendedAgainIsTheLastOneAsWritten)
{
    ArrayLiteral vazio;
    EXPECT_FALSE(vazio.appendLastAgain());
    EXPECT_EQ(vazio.size(), 0);
    EXPECT_EQ(vazio.text(), "{}");

    Param p(QStringLiteral("p"));
    const auto comTexto = [&](const QString& v) { p.setType(FieldType::String); p.setValue(v); };
    const auto comNumero = [&](const QVariant& v) { p.setType(FieldType::Float); p.setValue(v); };
    const auto comData = [&](const QVariant& v) { p.setType(FieldType::DateTime); p.setValue(v); };
    const std::function<void()> valores[] = {
        [&] { comTexto(QStringLiteral("a\"b\\c,{d}")); },
        [&] { comTexto(QString()); },
        [&] { comNumero(-0.1); },
        [&] { comNumero(QVariant()); },
        [&] { comData(QDateTime(QDate(2026, 12, 1), QTime(6, 7, 8, 9))); },
        [&] { comTexto(QString::fromUtf8("Ação")); },
    };
    ArrayLiteral duas, repetida;
    for (const auto& valor : valores) {
        valor();
        duas.append(p);
        duas.append(p);
        repetida.append(p);
        EXPECT_TRUE(repetida.appendLastAgain());
        EXPECT_EQ(repetida.size(), duas.size());
        EXPECT_EQ(repetida.text(), duas.text());
    }
    EXPECT_EQ(repetida.size(), qsizetype(2 * std::size(valores)));
    repetida.clear();
    EXPECT_FALSE(repetida.appendLastAgain());
    EXPECT_EQ(repetida.text(), "{}");
    comNumero(1.5);
    repetida.append(p);
    EXPECT_TRUE(repetida.appendLastAgain());
    EXPECT_TRUE(repetida.appendLastAgain());
    EXPECT_EQ(repetida.text(), "{\"1.5\",\"1.5\",\"1.5\"}");
}

TEST_F(QueryTest, EscapeStringsKeepTheirColons)
{
    Query q(db.get());
    q.setSql(QStringLiteral("select E'it\\'s :x' as a, :y::text as b"));
    q.paramByName(u"y").setAsString("ok");
    q.open();
    EXPECT_EQ(q.field(u"a").asString(), "it's :x");
    EXPECT_EQ(q.field(u"b").asString(), "ok");
}

TEST_F(QueryTest, DatesReadTheSameWhateverTheSessionsDateStyle)
{
    for (const char* style : {"ISO, DMY", "SQL, DMY", "SQL, MDY", "German"}) {
        SCOPED_TRACE(style);
        exec(std::string("set datestyle = '") + style + "'");
        Query q(db.get());
        q.setSql("select timestamp '2026-01-31 13:14:15' as ts, date '2026-01-31' as d");
        q.open();
        EXPECT_EQ(q.field(u"ts").asDateTime(), makeDateTime(QDate(2026, 1, 31), QTime(13, 14, 15)));
        EXPECT_EQ(q.field(u"d").asDateTime(), makeDateTime(QDate(2026, 1, 31), QTime(0, 0)));
    }
}

TEST_F(QueryTest, NullParametersOfKnownTypeStillResolve)
{
    Query q(db.get());
    q.setSql("select coalesce(:n, 5) as v");
    q.paramByName(u"n").setType(FieldType::Integer);
    q.open();
    EXPECT_EQ(q.field(u"v").asInteger(), 5);
}

TEST_F(QueryTest, ReadingsSurviveADaylightSavingGap)
{
    // Midnight of 04/11/2018 never happened in São Paulo: clocks jumped to 01:00. The database's
    // date-times carry no zone, so the library must not move them.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    exec("create table t_gap (d timestamp(0))");
    Query ins(db.get());
    ins.setSql("insert into t_gap values (:d)");
    ins.paramByName(u"d").setAsDateTime(makeDateTime(QDate(2018, 11, 4)));
    ins.execSQL();
    Query q(db.get());
    q.setSql("select d, d::text as t from t_gap");
    q.open();
    const QDateTime d = q.field(u"d").asDateTime();
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    EXPECT_EQ(q.field(u"t").asString(), "2018-11-04 00:00:00");
    EXPECT_EQ(d.date(), QDate(2018, 11, 4));
    EXPECT_EQ(d.time(), QTime(0, 0));
    EXPECT_EQ(q.field(u"d").asString(), "04/11/2018");
}

TEST_F(QueryTest, NumbersReadAsTheirTextRoundsToTheNearestDouble)
{
    // The server's own texts of every scale and size, read back as the nearest double to each text.
    Query q(db.get());
    q.setSql("select v::text as texto, v from (select round((random() * 10 ^ (i % 18) - 10 ^ (i % 18) / 2)::numeric, "
             "i % 16) v from generate_series(1, 3000) i union all select unnest(array[0, -0.0, 0.1, -0.5, "
             "123456789012345, 1234567890123456, 0.000000000000001, 99999999999999.9, 12.3456789012345678, "
             "'NaN', 1e20, -1e-20]::numeric[])) n");
    q.open();
    int lidas = 0;
    for (; !q.eof(); q.next(), ++lidas) {
        const QByteArray texto = q.fieldAt(0).asString().toLatin1();
        const double esperado = texto == "NaN" ? std::nan("") : std::strtod(texto.constData(), nullptr);
        const double lido = q.fieldAt(1).asFloat();
        if (std::isnan(esperado))
            EXPECT_TRUE(std::isnan(lido)) << texto.constData();
        else
            ASSERT_EQ(lido, esperado) << texto.constData();
    }
    EXPECT_EQ(lidas, 3012);
}

TEST_F(QueryTest, PacketsAreReadAsTheRowsAreReached)
{
    const char* sql = "select i as chave, 'linha ' || i as texto from generate_series(1, 1050) i "
                      "where cast(:AFTER_KEY as int) is null or i > cast(:AFTER_KEY as int) order by i limit :PACKET_ROWS";
    Query q(db.get());
    q.setSql(sql);
    q.setPacketRecords(100, "CHAVE");
    q.open();
    EXPECT_EQ(q.recordCount(), 100);
    EXPECT_TRUE(q.canFetchMore());
    int linhas = 0;
    for (; !q.eof(); q.next()) {
        ++linhas;
        ASSERT_EQ(q.field(u"chave").asInteger(), linhas);
        ASSERT_EQ(q.field(u"texto").asString(), QStringLiteral("linha %1").arg(linhas));
    }
    EXPECT_EQ(linhas, 1050);
    EXPECT_EQ(q.recordCount(), 1050);
    EXPECT_FALSE(q.canFetchMore());
    EXPECT_EQ(q.recNo(), 1050);

    // last() and locate() read what they need; a bookmark taken early survives the packets read after it.
    q.close();
    q.open();
    const Bookmark segunda = [&] { q.next(); return q.bookmark(); }();
    EXPECT_TRUE(q.locate("CHAVE", 777));
    EXPECT_EQ(q.recNo(), 777);
    q.gotoBookmark(segunda);
    EXPECT_EQ(q.field(u"chave").asInteger(), 2);
    q.last();
    EXPECT_EQ(q.recNo(), 1050);
    EXPECT_TRUE(q.eof());

    // A view grows a packet at a time, told of the rows appended.
    q.close();
    q.open();
    DataSource fonte(&q);
    DatasetModel modelo(&fonte);
    std::vector<std::pair<int, int>> inseridas;
    QObject::connect(&modelo, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int primeira, int ultima) { inseridas.emplace_back(primeira, ultima); });
    EXPECT_EQ(modelo.rowCount(), 100);
    ASSERT_TRUE(modelo.canFetchMore({}));
    modelo.fetchMore({});
    EXPECT_EQ(modelo.rowCount(), 200);
    EXPECT_EQ(modelo.data(modelo.index(199, 1)).toString(), QStringLiteral("linha 200"));
    while (modelo.canFetchMore({}))
        modelo.fetchMore({});
    EXPECT_EQ(modelo.rowCount(), 1050);
    ASSERT_EQ(inseridas.size(), 10u);
    EXPECT_EQ(inseridas.front(), std::make_pair(100, 199));
    EXPECT_EQ(inseridas.back(), std::make_pair(1000, 1049));

    // Without packets the whole result is there at once.
    Query inteira(db.get());
    inteira.setSql("select i from generate_series(1, 1050) i");
    inteira.open();
    EXPECT_EQ(inteira.recordCount(), 1050);
    EXPECT_FALSE(inteira.canFetchMore());
}

TEST_F(QueryTest, ValuesReadAsQtBuildsThemFromTheirParts)
{
    // Every day around the leap rules (1900 is no leap year, 2000 is, 2100 is not) and at the ends of the
    // calendar, read as a date and as a timestamp with a time of day, against QDate and QTime built from the
    // server's own parts. In every DateStyle the session may use.
    const char* sql =
        "select d, d + t as ts, t, extract(year from d)::int as y, extract(month from d)::int as m, "
        "extract(day from d)::int as dd, extract(hour from t)::int as h, extract(minute from t)::int as mi, "
        "(extract(microseconds from t)::bigint / 1000)::int as ms "
        "from (select g::date as d, (time '00:00:00' + (i * 7919) % 86400 * interval '1 second' "
        "+ (i * 37) % 1000 * interval '1 millisecond')::time(3) as t "
        "from (select g, row_number() over () as i from (select generate_series(a, b, interval '1 day') g "
        "from (values (date '0001-01-01', date '0001-03-31'), (date '1899-12-01', date '1901-03-31'), "
        "(date '1999-12-01', date '2001-03-31'), (date '2099-12-01', date '2100-03-31'), "
        "(date '9999-12-01', date '9999-12-31')) v(a, b)) s) s2) s3";
    for (const char* style : {"ISO, DMY", "SQL, DMY", "SQL, MDY", "German"}) {
        SCOPED_TRACE(style);
        exec(std::string("set datestyle = '") + style + "'");
        Query q(db.get());
        q.setSql(sql);
        q.open();
        int rows = 0;
        for (; !q.eof(); q.next(), ++rows) {
            const QDate day(int(q.field(u"y").asInteger()), int(q.field(u"m").asInteger()),
                            int(q.field(u"dd").asInteger()));
            const int ms = int(q.field(u"ms").asInteger());
            const QTime time(int(q.field(u"h").asInteger()), int(q.field(u"mi").asInteger()), (ms / 1000) % 60,
                             ms % 1000);
            ASSERT_TRUE(day.isValid());
            const QVariant d = q.field(u"d").value(), ts = q.field(u"ts").value(), t = q.field(u"t").value();
            ASSERT_EQ(d.typeId(), QMetaType::QDate);
            ASSERT_EQ(d.toDate(), day) << q.field(u"d").asString().toStdString();
            ASSERT_EQ(t.typeId(), QMetaType::QTime);
            ASSERT_EQ(t.toTime(), time);
            ASSERT_EQ(ts.typeId(), QMetaType::QDateTime);
            ASSERT_EQ(ts.toDateTime(), makeDateTime(day, time));
            ASSERT_FALSE(q.field(u"ts").isNull());
        }
        EXPECT_EQ(rows, 90 + 486 + 487 + 121 + 31);
    }

    // Times at the ends of the day; the server's 24:00:00 has no QTime.
    Query t(db.get());
    t.setSql("select time '00:00:00' as a, time '23:59:59.999' as b, time '24:00:00' as c, "
             "time '12:34:56.789987' as d, null::time as e");
    t.open();
    EXPECT_EQ(t.field(u"a").value().toTime(), QTime(0, 0));
    EXPECT_EQ(t.field(u"b").value().toTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(t.field(u"c").value().typeId(), QMetaType::QTime);
    EXPECT_FALSE(t.field(u"c").value().toTime().isValid());
    EXPECT_EQ(t.field(u"d").value().toTime(), QTime(12, 34, 56, 789));
    EXPECT_TRUE(t.field(u"e").isNull());
}

TEST_F(QueryTest, ValuesOfEveryKindKeepTheirTypeNullsAndEdges)
{
    struct Case {
        const char* expression;
        QVariant expected;  // invalid: NULL
    };
    const QByteArray bytes("\x00\x01\\\xff'", 5);
    const Case cases[] = {
        {"'-9223372036854775808'::int8", QVariant(std::numeric_limits<qint64>::min())},
        {"9223372036854775807::int8", QVariant(std::numeric_limits<qint64>::max())},
        {"999999999999999999::int8", QVariant(qint64(999999999999999999))},
        {"-1000000000000000000::int8", QVariant(qint64(-1000000000000000000))},
        {"0::int4", QVariant(qint64(0))},
        {"-1::int4", QVariant(qint64(-1))},
        {"'-2147483648'::int4", QVariant(qint64(-2147483648LL))},
        {"'-32768'::int2", QVariant(qint64(-32768))},
        {"4294967295::oid", QVariant(qint64(4294967295LL))},
        {"null::int8", QVariant()},
        {"-0.5::numeric", QVariant(-0.5)},
        {"'Infinity'::float8", QVariant(std::numeric_limits<double>::infinity())},
        {"null::numeric", QVariant()},
        {"true", QVariant(true)},
        {"false", QVariant(false)},
        {"null::bool", QVariant()},
        {"'Ação às 12h: pão, café e maçã'::text", QVariant(QString::fromUtf8("Ação às 12h: pão, café e maçã"))},
        {"'çã'::varchar(2)", QVariant(QString::fromUtf8("çã"))},
        {"'S'::bpchar", QVariant(QStringLiteral("S"))},
        {"''::text", QVariant(QString(""))},
        {"repeat('x', 40)", QVariant(QString(40, u'x'))},
        {"repeat('a', 70000) || 'ção'", QVariant(QString(70000, u'a') + QString::fromUtf8("ção"))},
        {"'ção' || repeat('a', 70000)", QVariant(QString::fromUtf8("ção") + QString(70000, u'a'))},
        {"'tab\t e quebra\n'::text", QVariant(QStringLiteral("tab\t e quebra\n"))},
        {"null::text", QVariant()},
        {"'\\x00015cff27'::bytea", QVariant(bytes)},
        {"''::bytea", QVariant(QByteArray(""))},
        {"null::bytea", QVariant()},
        {"null::date", QVariant()},
        {"null::timestamp", QVariant()},
    };
    QStringList columns;
    for (const Case& c : cases)
        columns << QString::fromUtf8(c.expression);
    Query q(db.get());
    q.setSql("select " + columns.join(", "));
    q.open();
    ASSERT_EQ(q.fieldCount(), int(std::size(cases)));
    for (int i = 0; i < q.fieldCount(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.expression);
        const QVariant v = q.fieldAt(i).value();
        if (!c.expected.isValid()) {
            EXPECT_FALSE(v.isValid());
            EXPECT_TRUE(q.fieldAt(i).isNull());
            continue;
        }
        EXPECT_FALSE(q.fieldAt(i).isNull());
        EXPECT_FALSE(v.isNull());
        EXPECT_EQ(v.typeId(), c.expected.typeId());
        EXPECT_EQ(v, c.expected);
        // A copy outlives the dataset's result and holds the same value.
        const QVariant copy = v;
        q.close();
        EXPECT_EQ(copy, c.expected);
        q.open();
    }
}

TEST_F(QueryTest, EdgeValuesOfFloatsTextsAndZonedTimesReadInEveryDateStyle)
{
    // Values a fast path easily gets wrong: the sign of a zero, NaN and the infinities, numbers too long for an
    // exact double, padded char(n), texts just past plain ASCII, four-byte characters, a zoned timestamp.
    struct Case {
        const char* expression;
        QVariant expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"'-0'::float8", QVariant(-0.0)},
        {"'-0'::float4", QVariant(-0.0)},
        {"-0::numeric", QVariant(0.0)},
        {"'-Infinity'::float8", QVariant(-inf)},
        {"'Infinity'::float4", QVariant(inf)},
        {"1.1::float4", QVariant(1.1)},
        {"0.1::float8", QVariant(0.1)},
        {"1e30::numeric", QVariant(1e30)},
        {"-123456789012345678901234567890.123456789::numeric", QVariant(-123456789012345678901234567890.123456789)},
        {"0.000001::numeric", QVariant(0.000001)},
        {"-1.50::numeric(10,2)", QVariant(-1.5)},
        {"123::numeric(10,0)", QVariant(123.0)},
        {"'ab'::char(5)", QVariant(QStringLiteral("ab   "))},
        {"''::char(3)", QVariant(QStringLiteral("   "))},
        {"e'\\x7f~'::text", QVariant(QStringLiteral("\x7f~"))},
        {"'\u0080\u00ff'::text", QVariant(QString::fromUtf8("\u0080\u00ff"))},
        {"'boi 🐂 ç'::varchar(10)", QVariant(QString::fromUtf8("boi 🐂 ç"))},
        {"'2020-06-30 23:59:59.5-03'::timestamptz", QVariant(makeDateTime(QDate(2020, 6, 30), QTime(23, 59, 59, 500)))},
        {"'2020-01-02 03:04:05.678901'::timestamp", QVariant(makeDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 678)))},
        {"'0001-01-01'::date", QVariant(QDate(1, 1, 1))},
        {"'12:00:00.05'::time", QVariant(QTime(12, 0, 0, 50))},
    };
    QStringList columns;
    for (const Case& c : cases)
        columns << QString::fromUtf8(c.expression);
    for (const char* style : {"ISO, DMY", "SQL, MDY", "SQL, DMY", "German"}) {
        exec(std::string("set datestyle = '") + style + "'; set timezone = 'America/Sao_Paulo'");
        Query q(db.get());
        q.setSql("select " + columns.join(", "));
        q.open();
        ASSERT_EQ(q.fieldCount(), int(std::size(cases)));
        for (int i = 0; i < q.fieldCount(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(style) + ": " + c.expression);
            const QVariant v = q.fieldAt(i).value();
            ASSERT_EQ(v.typeId(), c.expected.typeId());
            EXPECT_EQ(v, c.expected);
            EXPECT_TRUE(c.expected == v);
            EXPECT_EQ(v.toString(), c.expected.toString());
            if (v.typeId() == QMetaType::Double)
                EXPECT_EQ(std::signbit(v.toDouble()), std::signbit(c.expected.toDouble()));
        }
    }
    Query nan(db.get());
    nan.setSql("select 'NaN'::float8 as a, 'NaN'::numeric as b");
    nan.open();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(nan.fieldAt(i).value().typeId(), QMetaType::Double);
        EXPECT_FALSE(nan.fieldAt(i).isNull());
        EXPECT_TRUE(std::isnan(nan.fieldAt(i).value().toDouble()));
    }
}

namespace {

// Where the query's statements run: on their own, or in a transaction the host began (each statement then under a
// savepoint of its own, sent with it in one batch).
struct Setting {
    const char* name;
    bool hostTransaction;
};
constexpr Setting kSettings[] = {{"sem transacao", false}, {"na transacao do sistema", true}};

// Seventy columns, of every kind in turn, NULL where (row + column) % 11 is 0: past the first 64 columns and over
// a thousand rows.
constexpr int kWideColumns = 70;

QString wideSql(int rows)
{
    QStringList cols;
    for (int k = 0; k < kWideColumns; ++k) {
        QString e;
        switch (k % 8) {
        case 0: e = QStringLiteral("(i + %1) % 3 = 0"); break;
        case 1: e = QStringLiteral("(i * 1000 + %1)::bigint * 1000003"); break;
        case 2: e = QStringLiteral("(i * 1000 + %1) / 8.0"); break;
        case 3: e = QStringLiteral("date '2000-01-01' + (i * 7 + %1)"); break;
        case 4: e = QStringLiteral("time '00:00' + ((i * 37 + %1) % 86400) * interval '1 second'"); break;
        case 5: e = QStringLiteral("timestamp '2000-01-01' + (i * 7919 + %1) * interval '1 second'"); break;
        case 6: e = QStringLiteral("case when i % 2 = 0 then 'ção ' else 'r ' end || i || '/' || %1"); break;
        default: e = QStringLiteral("decode(lpad(to_hex(i * %1), 8, '0'), 'hex')"); break;
        }
        cols << QStringLiteral("case when (i + %1) % 11 = 0 then null else %2 end as c%1").arg(k).arg(e.arg(k));
    }
    return QStringLiteral("select %1 from generate_series(1, %2) i").arg(cols.join(", ")).arg(rows);
}

QVariant wideValue(int i, int k)
{
    if ((i + k) % 11 == 0)
        return {};
    switch (k % 8) {
    case 0: return QVariant((i + k) % 3 == 0);
    case 1: return QVariant(qint64(i * 1000 + k) * 1000003);
    case 2: return QVariant(double(i * 1000 + k) / 8.0);
    case 3: return QVariant(QDate(2000, 1, 1).addDays(i * 7 + k));
    case 4: return QVariant(QTime::fromMSecsSinceStartOfDay((i * 37 + k) % 86400 * 1000));
    case 5: return QVariant(makeDateTime(QDate(2000, 1, 1)).addSecs(qint64(i) * 7919 + k));
    case 6:
        return QVariant((i % 2 == 0 ? QString::fromUtf8("ção ") : QStringLiteral("r ")) + QString::number(i) + u'/'
                        + QString::number(k));
    default: {
        const quint32 v = quint32(i * k);
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QVariant(QByteArray(b, 4));
    }
    }
}

}  // namespace

TEST_F(QueryTest, EveryKindOfColumnAndItsNullsReadRightAcrossRowsAndColumns)
{
    constexpr int kRows = 1000;
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        if (s.hostTransaction)
            exec("begin");
        Query q(db.get());
        q.setSql(wideSql(kRows));
        const quint64 before = db->roundTrips();
        q.open();
        EXPECT_EQ(db->roundTrips() - before, 1u);
        ASSERT_EQ(q.fieldCount(), kWideColumns);
        ASSERT_EQ(q.recordCount(), kRows);
        const FieldType types[] = {FieldType::Boolean, FieldType::Integer, FieldType::Float, FieldType::Date,
                                   FieldType::Time, FieldType::DateTime, FieldType::String, FieldType::Blob};
        for (int k = 0; k < kWideColumns; ++k)
            ASSERT_EQ(q.fieldAt(k).type(), types[k % 8]) << k;
        int i = 1;
        for (; !q.eof(); q.next(), ++i)
            for (int k = 0; k < kWideColumns; ++k) {
                const QVariant want = wideValue(i, k), got = q.fieldAt(k).value();
                if (!want.isValid()) {
                    ASSERT_FALSE(got.isValid()) << i << " c" << k;
                    ASSERT_TRUE(q.fieldAt(k).isNull());
                    continue;
                }
                ASSERT_EQ(got.typeId(), want.typeId()) << i << " c" << k;
                ASSERT_EQ(got, want) << i << " c" << k << " " << got.toString().toStdString();
            }
        EXPECT_EQ(i, kRows + 1);
        // Values are read again in any order, the first row's after the last's.
        q.first();
        EXPECT_EQ(q.fieldAt(6).value(), wideValue(1, 6));
        EXPECT_EQ(q.valueAt(kRows - 1, 69), wideValue(kRows, 69));
        if (s.hostTransaction)
            exec("rollback");
    }
}

TEST_F(QueryTest, AStatementFailingAfterSomeRowsFailsTheOpenAndLeavesTheConnectionUsable)
{
    // The server sends a few thousand rows before the division by zero.
    const char* sql = "select i, 'linha ' || i as texto, now()::timestamp(0) as quando, 1 / (5000 - i) as x "
                      "from generate_series(1, 10000) i";
    const PgResultPtr reference(PQexec(host.get(), sql));
    ASSERT_EQ(PQresultStatus(reference.get()), PGRES_FATAL_ERROR);
    const QString expected = QString::fromUtf8(PQresultErrorMessage(reference.get())).trimmed();
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        exec("create temporary table t_antes (n int)");
        if (s.hostTransaction)
            exec("begin; insert into t_antes values (1)");
        Query q(db.get());
        q.setSql(QString::fromUtf8(sql));
        bool opened = false;
        q.afterOpen = [&](DataSet&) { opened = true; };
        try {
            q.open();
            ADD_FAILURE() << "the open did not fail";
        } catch (const DbError& e) {
            EXPECT_EQ(e.technical(), expected);
            EXPECT_EQ(e.sqlState(), "22012");
        }
        EXPECT_FALSE(q.active());
        EXPECT_FALSE(opened);
        EXPECT_EQ(q.fieldCount(), 0);
        EXPECT_EQ(q.recordCount(), 0);
        EXPECT_TRUE(q.fieldValue(0).isNull());
        // The connection goes on: in the host's transaction the failure undid only itself.
        if (s.hostTransaction) {
            EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
            EXPECT_EQ(scalar("select count(*) from t_antes"), "1");
            exec("commit");
        }
        q.setSql("select count(*) as n, max(i) as m from generate_series(1, 4999) i");
        q.open();
        EXPECT_EQ(q.field(u"n").asInteger(), 4999);
        EXPECT_EQ(q.field(u"m").asInteger(), 4999);
        exec("drop table t_antes");
    }
}

// A COPY sent as a query or as a command has no rows to give nor data to take: it fails, the copy is ended (a copy
// from the client gets no data and writes nothing) and the connection runs the next statements, queries and commands
// alike.
TEST_F(QueryTest, ACopySentAsAStatementFailsAndLeavesTheConnectionReady)
{
    exec("create temporary table t_copia (n int)");
    enum class Way { Open, ExecSql, Script };
    const std::pair<Way, const char*> ways[] = {{Way::Open, "open"}, {Way::ExecSql, "execSQL"}, {Way::Script, "execScript"}};
    for (const Setting& s : kSettings)
        for (const auto& [way, wayName] : ways)
            for (const char* sql : {"copy (select i from generate_series(1, 3000) i) to stdout",
                                    "-- sem dados\n /* /* aninhado */ */\tcopy t_copia from stdin"}) {
                SCOPED_TRACE(std::string(s.name) + ", " + wayName + ": " + sql);
                if (s.hostTransaction)
                    exec("begin; insert into t_copia values (7)");
                Query q(db.get());
                q.setSql(QString::fromUtf8(sql));
                switch (way) {
                case Way::Open: EXPECT_THROW(q.open(), zorla::Error); break;
                case Way::ExecSql: EXPECT_THROW(q.execSQL(), zorla::Error); break;
                case Way::Script: EXPECT_THROW(db->execScript(QString::fromUtf8(sql)), zorla::Error); break;
                }
                EXPECT_FALSE(q.active());
                // The host's transaction goes on with what it wrote before; the connection takes the next statements.
                EXPECT_EQ(PQtransactionStatus(host.get()), s.hostTransaction ? PQTRANS_INTRANS : PQTRANS_IDLE);
                for (int round = 0; round < 2; ++round) {
                    q.setSql("select count(*) as n from t_copia");
                    q.open();
                    EXPECT_EQ(q.field(u"n").asInteger(), s.hostTransaction ? 1 : 0);
                }
                q.setSql("insert into t_copia values (1)");
                q.execSQL();
                EXPECT_EQ(scalar("select string_agg(n::text, ',' order by n) from t_copia"), s.hostTransaction ? "1,7" : "1");
                exec(s.hostTransaction ? "rollback" : "delete from t_copia");
            }
    // A COPY between the server and its own files has no data to send: it runs, behind comments too, in the host's
    // transaction as outside it.
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        if (s.hostTransaction)
            exec("begin");
        Query q(db.get());
        q.setSql("/* para o arquivo */ -- do servidor\n  CoPy (select 1) to '/dev/null'");
        EXPECT_NO_THROW(q.execSQL());
        q.setSql("insert into t_copia values (2)");
        q.execSQL();
        EXPECT_EQ(PQtransactionStatus(host.get()), s.hostTransaction ? PQTRANS_INTRANS : PQTRANS_IDLE);
        EXPECT_EQ(scalar("select count(*) from t_copia"), "1");
        exec(s.hostTransaction ? "rollback" : "delete from t_copia");
    }
}

TEST_F(QueryTest, PacketsFailingHalfWayKeepTheRowsReadAndTextKeysGoBackAsWritten)
{
    exec("create temporary table t_falha (falha boolean)");
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        exec("delete from t_falha; insert into t_falha values (true)");
        if (s.hostTransaction)
            exec("begin");
        // The second packet fails at its fiftieth row, after the server has sent the rows before it, while t_falha
        // says so.
        Query q(db.get());
        q.setSql("select i as chave, 'linha ' || i as texto, 10 / (case when i = 150 and (select falha from t_falha) "
                 "then 0 else 1 end) as x from generate_series(1, 300) i "
                 "where cast(:AFTER_KEY as int) is null or i > cast(:AFTER_KEY as int) limit :PACKET_ROWS");
        q.setPacketRecords(100, "CHAVE");
        q.open();
        ASSERT_EQ(q.recordCount(), 100);
        EXPECT_THROW(q.fetchMore(), DbError);
        EXPECT_EQ(q.recordCount(), 100);
        EXPECT_TRUE(q.active());
        EXPECT_EQ(q.field(u"texto").asString(), "linha 1");
        EXPECT_EQ(q.valueAt(99, 1).toString(), "linha 100");
        EXPECT_TRUE(q.canFetchMore());
        EXPECT_THROW(q.fetchMore(), DbError);  // again from the same key
        if (s.hostTransaction)
            EXPECT_EQ(PQtransactionStatus(host.get()), PQTRANS_INTRANS);
        // Once the statement goes through, the next packets follow the last row that was read whole.
        exec("update t_falha set falha = false");
        q.last();
        ASSERT_EQ(q.recordCount(), 300);
        for (int row = 0; row < 300; ++row) {
            ASSERT_EQ(q.valueAt(row, 0).toLongLong(), row + 1);
            ASSERT_EQ(q.valueAt(row, 1).toString(), QStringLiteral("linha %1").arg(row + 1));
        }
        if (s.hostTransaction)
            exec("rollback");

        // A text key, accents included, goes back as the server wrote it.
        Query t(db.get());
        t.setSql("select lpad(i::text, 4, '0') || ' ação' as chave, i from generate_series(1, 250) i "
                 "where cast(:AFTER_KEY as text) is null "
                 "or lpad(i::text, 4, '0') || ' ação' > cast(:AFTER_KEY as text) order by 1 limit :PACKET_ROWS");
        t.setPacketRecords(100, "chave");
        t.open();
        t.last();
        ASSERT_EQ(t.recordCount(), 250);
        for (int row = 0; row < 250; ++row)
            ASSERT_EQ(t.valueAt(row, 0).toString(),
                      QString::number(row + 1).rightJustified(4, u'0') + QString::fromUtf8(" ação"));
    }
}

TEST_F(QueryTest, ValuesReadLateHoldAfterMovesEditsAndReopening)
{
    // Short texts around one of 600,000 characters, infinite timestamps and dates among finite ones, bytea, NULLs.
    Query q(db.get());
    q.setSql("select i, case when i = 3 then repeat('ã', 600000) else 'curto ' || i end as texto, "
             "case when i % 4 = 1 then 'infinity'::timestamp when i % 4 = 2 then '-infinity'::timestamp "
             "else timestamp '2024-02-29 23:59:59' + i * interval '1 day' end as quando, "
             "case when i = 5 then 'infinity'::date else date '2024-01-01' + i end as dia, "
             "decode(repeat('00ff', i), 'hex') as bytes, case when i = 4 then null else i * 0.5 end as metade "
             "from generate_series(1, 6) i");
    q.setCachedUpdates(true);
    q.open();
    const auto expectedRow = [&](int i) {
        const QByteArray stamp = i % 4 == 1 ? "infinity" : i % 4 == 2 ? "-infinity" : QByteArray();
        return std::vector<QVariant>{
            QVariant(qint64(i)),
            QVariant(i == 3 ? QString(600000, QChar(0xe3)) : QStringLiteral("curto %1").arg(i)),
            stamp.isEmpty() ? QVariant(makeDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)).addDays(i))
                            : decodeValue(1114, stamp.constData(), int(stamp.size()), "ISO, DMY"),
            i == 5 ? decodeValue(1082, "infinity", 8, "ISO, DMY") : QVariant(QDate(2024, 1, 1).addDays(i)),
            QVariant(QByteArray("\x00\xff", 2).repeated(i)),
            i == 4 ? QVariant() : QVariant(i * 0.5)};
    };
    const auto checkAll = [&] {
        for (int row = 0; row < 6; ++row) {
            const std::vector<QVariant> want = expectedRow(row + 1);
            for (int c = 0; c < 6; ++c) {
                const QVariant got = q.valueAt(row, c);
                ASSERT_EQ(got.isValid(), want[size_t(c)].isValid()) << row << "/" << c;
                ASSERT_EQ(got.typeId(), want[size_t(c)].typeId()) << row << "/" << c;
                ASSERT_EQ(got, want[size_t(c)]) << row << "/" << c;
                if (got.typeId() == QMetaType::QDateTime)
                    ASSERT_EQ(got.toDateTime().time(), want[size_t(c)].toDateTime().time()) << row;
            }
        }
    };
    checkAll();
    EXPECT_FALSE(q.valueAt(0, 2).toDateTime().isValid());
    EXPECT_EQ(q.valueAt(2, 1).toString().size(), 600000);

    // A value kept while the dataset moves on, and read again after.
    const QVariant first = q.field(u"texto").value();
    q.last();
    q.first();
    EXPECT_EQ(first, q.field(u"texto").value());

    // Edits of values not read before: the edited row keeps its other values, the old value is the one read,
    // and cancelling brings it back.
    q.next();
    q.edit();
    q.field(u"texto").setAsString(QString::fromUtf8("editado ção"));
    q.field(u"quando").setAsDateTime(makeDateTime(QDate(2030, 1, 1)));
    q.post();
    EXPECT_EQ(q.field(u"texto").oldValue(), expectedRow(2)[1]);
    EXPECT_EQ(q.field(u"quando").oldValue(), expectedRow(2)[2]);
    EXPECT_EQ(q.field(u"texto").asString(), QString::fromUtf8("editado ção"));
    EXPECT_EQ(q.field(u"bytes").value(), expectedRow(2)[4]);
    EXPECT_EQ(q.field(u"dia").value(), expectedRow(2)[3]);
    q.cancelUpdates();
    checkAll();

    // Closed and opened again: the same values, nothing of the rows before.
    q.close();
    EXPECT_TRUE(first.toString() == QStringLiteral("curto 1"));
    q.open();
    EXPECT_EQ(q.recordCount(), 6);
    checkAll();

    // No rows, and one row.
    for (const int rows : {0, 1}) {
        q.close();
        q.setSql(
            QStringLiteral("select i, 'ção' as texto, now()::date as dia from generate_series(1, %1) i").arg(rows));
        q.open();
        EXPECT_EQ(q.recordCount(), rows);
        ASSERT_EQ(q.fieldCount(), 3);
        EXPECT_EQ(q.fieldAt(2).type(), FieldType::Date);
        EXPECT_EQ(q.eof(), rows == 0);
        EXPECT_EQ(q.field(u"texto").value(), rows == 0 ? QVariant() : QVariant(QString::fromUtf8("ção")));
        EXPECT_EQ(q.field(u"i").value(), rows == 0 ? QVariant() : QVariant(qint64(1)));
    }
}

TEST_F(QueryTest, DecimalsOfEveryLengthReadAsTheDoubleNearestTheirText)
{
    // Past the 15 digits a double holds, past the 19 an integer of 64 bits holds, exactly halfway between two
    // doubles (the even one is nearest) and just off it, around the powers of ten held exactly, and texts that are
    // no plain decimal: as numeric and as float8, each against strtod of the text the server wrote.
    const char* texts[] = {
        "9007199254740993", "9007199254740995", "9007199254740993.0000000000001", "9007199254740992.9999999999999",
        "4503599627370496.5", "4503599627370497.5", "18446744073709551617", "36028797018963971",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203126",
        "1.00000000000000011102230246251565404236316680908203124", "0.1", "0.3", "-0.7", "0.14285714285714285714",
        "14285.7142857142857143", "-14285.7142857142857143", "123456789012345678", "1234567890123456789",
        "12345678901234567890", "123456789012345678901234567890", "99999999999999999999", "0.99999999999999999999",
        "1000000000000000000000000000", "10000000000000000000000000000", "100000000000000000000000",
        "0.000000000000000000000000001", "0.0000000000000000000000000001",
        "0.000000000000000000000000001234567890123456789012", "-12345678901234567890.5", "0.0000", "0", "-0",
        "00012.50", "1e23", "-1.5e-7", "123.456e5", "NaN", "Infinity", "-Infinity",
        // 19 digits whose quotient by their power of ten rounds, in 64 bits, onto the point halfway between two
        // doubles, the nearest being the one that is not even.
        "95307882.45481569320", "685841.0257358684321", "604231549.3115314841", "6270.056771568748900",
        "-81494153337.02420807", "572676853.4303063750",
        // 25 digits just past such a point, whose first 19 alone lie before it.
        "648063117.1327633261680604", "24846.58932792159066593741", "23678608.11944543011486531",
        "-479.5285190290698835724470", "40611012.59720759466290474", "6349328.893945166375488043"};
    QStringList columns;
    for (const char* t : texts)
        columns << QStringLiteral("'%1'::numeric::text, '%1'::numeric, '%1'::float8::text, '%1'::float8")
                       .arg(QString::fromLatin1(t));
    // Generated: quotients of up to 30 significant digits at every scale, and 2^k + 1 for k past 53.
    Query q(db.get());
    q.setSql("select " + columns.join(", "));
    q.open();
    Query generated(db.get());
    generated.setSql("select v::text, v, v::float8::text, v::float8 from (select round((random() * 10 ^ (i % 25))::numeric "
                     "/ (1 + i % 89), i % 31) as v from generate_series(1, 4000) i union all "
                     "select 2::numeric ^ k + 1 from generate_series(53, 70) k union all "
                     "select -(2::numeric ^ k + 3) / 2::numeric ^ (k - 50) from generate_series(53, 70) k) n");
    generated.open();
    int read = 0;
    const auto readAll = [&](Query* source) {
        for (source->first(); !source->eof(); source->next())
            for (int c = 0; c < source->fieldCount(); c += 2, ++read) {
                const QByteArray text = source->fieldAt(c).asString().toLatin1();
                SCOPED_TRACE(text.constData());
                const QVariant v = source->fieldAt(c + 1).value();
                ASSERT_EQ(v.typeId(), QMetaType::Double);
                const double expected = std::strtod(text.constData(), nullptr), got = v.toDouble();
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(got));
                    continue;
                }
                ASSERT_EQ(got, expected);
                ASSERT_EQ(std::signbit(got), std::signbit(expected));
            }
    };
    readAll(&q);
    readAll(&generated);
    EXPECT_EQ(read, int(std::size(texts)) * 2 + (4000 + 36) * 2);
#if defined(__x86_64__)
    // The same in a process whose x87 unit rounds to 53 bits, as some hosts set it.
    unsigned short control, reduced;
    asm volatile("fnstcw %0" : "=m"(control));
    reduced = static_cast<unsigned short>((control & ~0x300) | 0x200);
    asm volatile("fldcw %0" : : "m"(reduced));
    readAll(&q);
    readAll(&generated);
    asm volatile("fldcw %0" : : "m"(control));
#endif
}

TEST_F(QueryTest, TextsRepeatedOrNotInAColumnReadAsWrittenAndStayApart)
{
    // Runs of the same text, texts differing only in their first or last bytes, empty texts beside NULLs, texts
    // just past plain ASCII and of four bytes a character, long ones: each against the text built apart.
    const QString longText(100000, u'x');
    const QVariant expected[] = {
        QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S"),
        QString(""), QString(""), QVariant(), QString(""), QVariant(), QVariant(), QString::fromUtf8("ç"),
        QString::fromUtf8("ç"), QStringLiteral("c"), QStringLiteral("abcdefgh12345678"),
        QStringLiteral("zbcdefgh12345678"), QStringLiteral("zbcdefgh12345678"), QStringLiteral("abcdefgh12345679"),
        QStringLiteral("1234567"), QStringLiteral("2234567"), QStringLiteral("\x7f"), QStringLiteral("\x7f"),
        QString::fromUtf8("\u0080"), QString::fromUtf8("é"), QString::fromUtf8("€uro"), QString::fromUtf8("€uro"),
        QString::fromUtf8("🐂"), QString::fromUtf8("🐂"), longText, longText, longText.left(99999) + u'y',
        QStringLiteral("S")};
    const char* literals[] = {"'S'", "'S'", "'S'", "'N'", "'S'", "''", "''", "null", "''", "null", "null", "'ç'",
                              "'ç'", "'c'", "'abcdefgh12345678'", "'zbcdefgh12345678'", "'zbcdefgh12345678'",
                              "'abcdefgh12345679'", "'1234567'", "'2234567'", "e'\\x7f'", "e'\\x7f'", "e'\\u0080'",
                              "'é'", "'€uro'", "'€uro'", "'🐂'", "'🐂'", "repeat('x', 100000)",
                              "repeat('x', 100000)", "repeat('x', 99999) || 'y'", "'S'"};
    static_assert(std::size(expected) == std::size(literals));
    const int rows = int(std::size(literals));
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << QStringLiteral("(%1, %2::text, %2::varchar(100000))").arg(i).arg(QString::fromUtf8(literals[i]));
    Query q(db.get());
    q.setSql("select * from (values " + values.join(", ") + ") v(i, t, vc) order by i");
    q.setCachedUpdates(true);
    q.open();
    ASSERT_EQ(q.recordCount(), rows);
    const auto check = [&](int row) {
        for (int c = 1; c <= 2; ++c) {
            SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(row).arg(c).toStdString());
            const QVariant got = q.valueAt(row, c), want = expected[row];
            ASSERT_EQ(got.isValid(), want.isValid());
            if (!want.isValid())
                continue;
            ASSERT_EQ(got.typeId(), QMetaType::QString);
            ASSERT_EQ(got.toString(), want.toString());
            ASSERT_FALSE(got.toString().isNull());
            ASSERT_EQ(got.toString().size(), want.toString().size());
        }
    };
    // In order, backwards, and hopping (each read then follows another text).
    for (int row = 0; row < rows; ++row)
        check(row);
    for (int row = rows - 1; row >= 0; --row)
        check(row);
    for (int k = 0; k < rows * 3; ++k)
        check((k * 7) % rows);
    // Values kept by the reader while it reads on (a list filled from the rows) hold what they were read as.
    QVariantList keptValues;
    for (int row = 0; row < rows; ++row)
        keptValues << q.valueAt(row, 1) << q.valueAt(row, 2);
    for (int row = 0; row < rows; ++row) {
        EXPECT_EQ(keptValues[2 * row], expected[row]) << row;
        EXPECT_EQ(keptValues[2 * row + 1], expected[row]) << row;
    }
    for (int row = 0; row < rows; ++row) {
        q.setRecNo(row + 1);
        EXPECT_EQ(q.field(u"t").isNull(), !expected[row].isValid()) << row;
        EXPECT_EQ(q.field(u"t").asString(), expected[row].toString()) << row;
    }

    // A text changed by its reader, or edited in the dataset, changes no other row's.
    QString first = q.valueAt(0, 1).toString();
    const QVariant second = q.valueAt(1, 1);
    first[0] = u'X';
    first += u"yz";
    EXPECT_EQ(second.toString(), QStringLiteral("S"));
    EXPECT_EQ(q.valueAt(1, 1).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.valueAt(0, 1).toString(), QStringLiteral("S"));
    q.setRecNo(3);
    q.edit();
    q.field(u"t").setAsString(QStringLiteral("T"));
    q.post();
    EXPECT_EQ(q.valueAt(2, 1).toString(), QStringLiteral("T"));
    EXPECT_EQ(q.field(u"t").oldValue().toString(), QStringLiteral("S"));
    for (const int row : {0, 1, 3, 4, 31})
        EXPECT_EQ(q.valueAt(row, 1).toString(), expected[row].toString()) << row;

    // Values kept outlive the dataset's result.
    const QVariant kept = q.valueAt(4, 1), keptLong = q.valueAt(29, 2);
    q.close();
    EXPECT_EQ(kept.toString(), QStringLiteral("S"));
    EXPECT_EQ(keptLong.toString(), longText);
    q.open();
    for (int row = 0; row < rows; ++row)
        check(row);
}

TEST_F(QueryTest, TextsOfEveryLengthReadAsWrittenWhereverTheirFirstCharacterBeyondAsciiStands)
{
    // Texts of 48 bytes down to none, each plain and then with a character beyond ASCII ("é", two bytes) or the last ASCII
    // one (DEL) at each of its places, read one after the other as a screen reads them, letting each value go:
    // texts of one length follow each other, and then one of another length. Each against the text built apart.
    const QByteArray alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.,;:!?";
    std::vector<QString> expected;
    QStringList rows;
    // Longest first: the empty text, last, is one a column's string cannot be written over.
    for (int n = 48; n >= 0; --n)
        for (int p = -1; p < n; ++p)
            for (const char* odd : {"é", "\x7f"}) {
                if (p < 0 && odd[0] == '\x7f')
                    continue;
                // Each text other than the one before it, wherever they differ.
                QByteArray text = alphabet.mid(int(expected.size() % 19), n);
                if (p >= 0)
                    text = text.left(p) + odd + text.mid(p + (odd[0] == '\x7f' ? 1 : 2));
                expected.push_back(QString::fromUtf8(text));
                rows << QStringLiteral("(%1, convert_from(decode('%2', 'hex'), 'UTF8'))")
                            .arg(expected.size() - 1)
                            .arg(QString::fromLatin1(text.toHex()));
            }
    Query q(db.get());
    q.setSql("select t, t::varchar as v from (values " + rows.join(", ") + ") x(i, t) order by i");
    q.open();
    size_t row = 0;
    for (; !q.eof(); q.next(), ++row) {
        ASSERT_LT(row, expected.size());
        for (const char16_t* name : {u"t", u"v"}) {
            const QVariant got = q.field(name).value();
            ASSERT_EQ(got.typeId(), QMetaType::QString);
            ASSERT_EQ(got.toString(), expected[row]) << row;
            ASSERT_EQ(got.toString().size(), expected[row].size()) << row;
        }
    }
    EXPECT_EQ(row, expected.size());
    // Kept by the reader, each still holds its own text.
    QVariantList kept;
    for (int i = 0; i < int(expected.size()); ++i)
        kept << q.valueAt(i, 0);
    for (int i = 0; i < int(expected.size()); ++i)
        ASSERT_EQ(kept[i].toString(), expected[size_t(i)]) << i;
}

TEST_F(QueryTest, DecimalsBeyondADoubleReadAsInfinityOrZeroWithTheirSign)
{
    // Too large: infinite; too small: zero, keeping the sign; at the edges of the range, the nearest double.
    struct Case {
        const char* numeric;
        double expected;
    };
    const Case cases[] = {{"1e400", INFINITY},
                          {"-1e400", -INFINITY},
                          {"1e-400", 0.0},
                          {"-1e-400", -0.0},
                          {"1.7976931348623159e308", INFINITY},
                          {"-1.7976931348623159e308", -INFINITY},
                          {"1.7976931348623157e308", DBL_MAX},
                          {"-1.7976931348623157e308", -DBL_MAX},
                          {"2e-324", 0.0},
                          {"-2e-324", -0.0},
                          {"3e-324", 4.9406564584124654e-324},
                          {"-2.2250738585072014e-308", -DBL_MIN},
                          {"123456789e-330", 1.2345678899999999e-322},
                          {"0.5e-323", 4.9406564584124654e-324}};
    QStringList columns;
    for (const Case& c : cases)
        columns << QStringLiteral("'%1'::numeric").arg(QString::fromLatin1(c.numeric));
    Query q(db.get());
    q.setSql("select " + columns.join(", "));
    q.open();
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].numeric);
        const QVariant v = q.fieldAt(i).value();
        ASSERT_EQ(v.typeId(), QMetaType::Double);
        EXPECT_TRUE(same(v.toDouble(), cases[i].expected)) << v.toDouble();
        // The same text as a number of the exponent form, as a host may hand it over.
        const QByteArray text(cases[i].numeric);
        for (const Oid type : {Oid(1700), Oid(701)})
            EXPECT_TRUE(same(decodeValue(type, text.constData(), int(text.size()), "ISO, DMY").toDouble(),
                             cases[i].expected));
    }
}

TEST_F(QueryTest, DecimalsReadTheSameUnderTheRoundingAHostSets)
{
    // A host may set the processor's rounding towards one side: every number text still reads as from_chars reads
    // it there, the long ones included (up to 30 significant digits, around the scales held exactly in 64 bits).
    Query q(db.get());
    q.setSql("select v::text, v from (select round((random() * 10 ^ (i % 31))::numeric / (1 + i % 97), i % 29) "
             "* (1 - 2 * (i % 2)) as v from generate_series(1, 3000) i union all select (2::numeric ^ k + 1) * "
             "(1 - 2 * (k % 2)) from generate_series(53, 90) k union all values (-896948504899418000), "
             "(-577092.52306714047384721484649955), (12488288099.0670526510639689294545440)) n");
    q.open();
    struct Restore {
        ~Restore() { std::fesetround(FE_TONEAREST); }
    } restore;
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        int differing = 0;
        QByteArray firstDiffering;
        for (q.first(); !q.eof(); q.next()) {
            const QByteArray text = q.fieldAt(0).asString().toLatin1();
            double expected = 0.0;
            std::from_chars(text.constData(), text.constData() + text.size(), expected);
            const double got = q.fieldAt(1).asFloat();
            if (std::memcmp(&got, &expected, sizeof got) != 0 && differing++ == 0)
                firstDiffering = text;
        }
        EXPECT_EQ(differing, 0) << "rounding " << mode << ", first " << firstDiffering.constData();
    }
}

TEST_F(QueryTest, DatesBeforeChristAndPastTheYear9999ReadAsTheServerCountsTheirDays)
{
    // The server writes such years with " BC" after the value, or with more than four digits; each reading is
    // checked against the day the server counts for it (its Julian day) and the time it writes, in every style.
    const char* literals[] = {"0044-03-15 12:30:45.25 BC", "0001-12-31 23:59:59 BC", "4713-11-24 00:00:00 BC",
                              "0001-01-01 00:00:00",       "9999-12-31 23:59:59.999", "10000-01-01 00:00:01",
                              "123456-07-08 09:10:11.5",   "294276-12-30 23:59:59"};
    for (const char* style : {"ISO, DMY", "SQL, MDY", "SQL, DMY", "German", "Postgres, DMY", "Postgres, MDY"}) {
        exec(std::string("set datestyle = '") + style + "'; set timezone = 'America/Sao_Paulo'");
        for (const char* literal : literals) {
            SCOPED_TRACE(std::string(style) + ": " + literal);
            Query q(db.get());
            q.setSql(QStringLiteral("select t::date as d, t, t::timestamptz as tz, to_char(t, 'J')::int8 as dia, "
                                    "to_char(t, 'HH24:MI:SS.MS') as hora from (select timestamp '%1' as t) x")
                         .arg(QString::fromLatin1(literal)));
            q.open();
            const QDate day = QDate::fromJulianDay(q.field(u"dia").asInteger());
            const QTime time = QTime::fromString(q.field(u"hora").asString(), QStringLiteral("HH:mm:ss.zzz"));
            ASSERT_TRUE(day.isValid());
            ASSERT_TRUE(time.isValid());
            EXPECT_EQ(q.field(u"d").value().toDate(), day);
            for (const char* name : {"t", "tz"}) {
                const QDateTime got = q.field(QString::fromLatin1(name)).value().toDateTime();
                EXPECT_EQ(got.date(), day) << name;
                EXPECT_EQ(got.time(), time) << name;
            }
        }
    }
    // Before Christ is a year below zero here, as Qt counts them (no year 0: 1 BC is -1).
    Query q(db.get());
    q.setSql("select date '0044-03-15 BC' as idos, date '0001-01-01 BC' as um");
    q.open();
    EXPECT_EQ(q.field(u"idos").value().toDate(), QDate(-44, 3, 15));
    EXPECT_EQ(q.field(u"um").value().toDate(), QDate(-1, 1, 1));
}

TEST_F(QueryTest, TimestampsAndDatesReadTheSameInTheIsoStyleAsInTheOthersAndAsTheirParts)
{
    // Twenty thousand days and times of day spread over the years 1 to 9999, their fractions of none to six digits, with
    // the edges the server may write beside them (before Christ, past 9999, the infinities, zones, NULL): each
    // reading in the ISO style is the one the SQL and German styles give of the same value, and the one built from
    // the day and the time the server counts for it.
    const char* sql =
        "select t, t::date as d, to_char(t, 'J')::int8 as dia, to_char(t, 'HH24:MI:SS.MS') as hora from ("
        "select timestamp '0001-01-01 00:00:00' + i * interval '182 days 05:07:11' "
        "+ ((i * 7919) % 1000000 / (10 ^ (i % 7))::int * (10 ^ (i % 7))::int) * interval '1 microsecond' as t "
        "from generate_series(0, 20000) i "
        "union all select unnest(array[timestamp '0001-01-01 00:00:00', '9999-12-31 23:59:59.999999', "
        "'2000-02-29 12:00:00.5', '1900-02-28 23:59:59.000001', '2024-12-31 00:00:00.01']) "
        "union all select unnest(array[timestamp '0044-03-15 12:30:45.25 BC', '10000-01-01 00:00:01', "
        "'infinity', '-infinity', null])) x";
    std::vector<QVariant> iso, isoDates;
    for (const char* style : {"ISO, DMY", "SQL, DMY", "German"}) {
        SCOPED_TRACE(style);
        exec(std::string("set datestyle = '") + style + "'");
        Query q(db.get());
        q.setSql(sql);
        q.open();
        size_t row = 0;
        for (; !q.eof(); q.next(), ++row) {
            const QVariant v = q.field(u"t").value();
            const QVariant date = q.field(u"d").value();
            if (iso.size() <= row) {
                iso.push_back(v);
                isoDates.push_back(date);
            } else {
                ASSERT_EQ(date.typeId(), isoDates[row].typeId());
                ASSERT_EQ(date.isNull(), isoDates[row].isNull());
                ASSERT_EQ(date.toDate(), isoDates[row].toDate());
                ASSERT_EQ(date.toDate().isValid(), isoDates[row].toDate().isValid());
                SCOPED_TRACE(q.field(u"t").asString().toStdString());
                ASSERT_EQ(v.typeId(), iso[row].typeId());
                ASSERT_EQ(v.isNull(), iso[row].isNull());
                const QDateTime a = v.toDateTime(), b = iso[row].toDateTime();
                ASSERT_EQ(a.isValid(), b.isValid());
                ASSERT_EQ(a, b);
                ASSERT_EQ(a.date(), b.date());
                ASSERT_EQ(a.time(), b.time());
                ASSERT_EQ(a.timeSpec(), b.timeSpec());
                ASSERT_EQ(a.toString(Qt::ISODateWithMs), b.toString(Qt::ISODateWithMs));
            }
            if (q.field(u"dia").isNull() || q.field(u"hora").asString().isEmpty())
                continue;
            const QDate day = QDate::fromJulianDay(q.field(u"dia").asInteger());
            const QTime time = QTime::fromString(q.field(u"hora").asString(), QStringLiteral("HH:mm:ss.zzz"));
            ASSERT_TRUE(time.isValid());
            const QDateTime got = v.toDateTime();
            ASSERT_EQ(v.typeId(), QMetaType::QDateTime);
            ASSERT_EQ(got, makeDateTime(day, time)) << q.field(u"t").asString().toStdString();
            ASSERT_EQ(got.date(), day);
            ASSERT_EQ(got.time(), time);
            ASSERT_EQ(got.timeSpec(), Qt::UTC);
            ASSERT_EQ(date.typeId(), QMetaType::QDate);
            ASSERT_EQ(date.toDate(), day);
        }
        EXPECT_EQ(row, size_t(20001 + 5 + 5));
    }
    EXPECT_TRUE(iso.back().isNull());
}

TEST_F(QueryTest, TimestampsWithAndWithoutZoneReadAsTheSessionsClockShowsThemInEveryZoneAndStyle)
{
    // The same instants, as a timestamp and as a timestamp with zone, read in every style and in zones of whole,
    // half and three-quarter hours on either side of UTC, over daylight saving changes and the local mean times
    // of old years (offsets with seconds): each reading is the day and time of the clock the server counts for it
    // (its Julian day, its hours to the millisecond), at UTC, and the timestamp's is the same in every style.
    const char* sql =
        "select t, t::timestamptz as tz, to_char(t, 'J')::int8 as dia, to_char(t, 'HH24:MI:SS.MS') as hora, "
        "to_char(t::timestamptz, 'J')::int8 as dia_tz, to_char(t::timestamptz, 'HH24:MI:SS.MS') as hora_tz from ("
        "select timestamp '0001-01-01 00:00:00' + i * interval '1826 days 07:13:17' "
        "+ ((i * 7919) % 1000000 / (10 ^ (i % 7))::int * (10 ^ (i % 7))::int) * interval '1 microsecond' as t "
        "from generate_series(0, 2000) i "
        "union all select timestamp '2026-02-28 23:30:00' + i * interval '30 minutes' from generate_series(0, 96) i "
        "union all select timestamp '2025-10-31 22:45:00.123456' + i * interval '15 minutes' from generate_series(0, 400) i "
        "union all select unnest(array[timestamp '2024-02-29 23:59:59.999999', '2000-02-29 00:00:00.1', "
        "'1900-03-01 00:00:00.01', '9999-12-31 23:59:59.999', '1970-01-01 00:00:00', '1969-12-31 23:59:59.999999'])) x";
    std::vector<QDateTime> plain;
    for (const char* zone : {"UTC", "America/Sao_Paulo", "America/Noronha", "Asia/Kolkata", "America/St_Johns",
                             "Asia/Kathmandu", "Pacific/Chatham", "Europe/Lisbon"})
        for (const char* style : {"ISO, DMY", "ISO, MDY", "SQL, DMY", "SQL, MDY", "Postgres, DMY", "Postgres, MDY", "German"}) {
            SCOPED_TRACE(std::string(zone) + " / " + style);
            exec(std::string("set timezone = '") + zone + "'; set datestyle = '" + style + "'");
            Query q(db.get());
            q.setSql(sql);
            q.open();
            size_t row = 0;
            for (; !q.eof(); q.next(), ++row) {
                const QVariant t = q.field(u"t").value(), tz = q.field(u"tz").value();
                ASSERT_EQ(t.typeId(), QMetaType::QDateTime);
                ASSERT_EQ(tz.typeId(), QMetaType::QDateTime);
                const QDateTime want = makeDateTime(QDate::fromJulianDay(q.field(u"dia").asInteger()),
                                                    QTime::fromString(q.field(u"hora").asString(), QStringLiteral("HH:mm:ss.zzz")));
                const QDateTime wantTz = makeDateTime(QDate::fromJulianDay(q.field(u"dia_tz").asInteger()),
                                                      QTime::fromString(q.field(u"hora_tz").asString(), QStringLiteral("HH:mm:ss.zzz")));
                ASSERT_TRUE(want.isValid() && wantTz.isValid());
                const QDateTime got = t.toDateTime(), gotTz = tz.toDateTime();
                ASSERT_EQ(got, want) << q.field(u"t").asString().toStdString();
                ASSERT_EQ(got.timeSpec(), Qt::UTC);
                ASSERT_EQ(got.toString(Qt::ISODateWithMs), want.toString(Qt::ISODateWithMs));
                ASSERT_EQ(gotTz, wantTz) << q.field(u"tz").asString().toStdString();
                ASSERT_EQ(gotTz.timeSpec(), Qt::UTC);
                ASSERT_EQ(gotTz.date(), wantTz.date());
                ASSERT_EQ(gotTz.time(), wantTz.time());
                if (plain.size() <= row)
                    plain.push_back(got);
                else
                    ASSERT_EQ(got, plain[row]);
            }
            EXPECT_EQ(row, size_t(2001 + 97 + 401 + 6));
        }
}

TEST_F(QueryTest, TextsKeptByTheReaderStayTheirsWhileTheColumnMovesThroughTextsOfTheSameLength)
{
    // Runs of texts of one length (around the widths read eight and sixteen bytes at a time, and long ones), plain
    // or with a character beyond ASCII at their start, middle or end: every other value is kept by the reader (as a
    // variant, as a string, in a list), the others let go, and each kept value still holds its own text at the end.
    struct Kept {
        QVariant variant;
        QString text;
        QString expected;
    };
    std::vector<Kept> kept;
    QStringList keptList, keptListExpected;
    for (const int n : {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 31, 32, 33, 47, 48, 49, 100, 4097}) {
        SCOPED_TRACE(n);
        QStringList rows;
        std::vector<QString> expected;
        for (int i = 0; i < 12; ++i) {
            QString text(n, QChar(u'a' + i));
            if (i % 4 == 1)
                text[0] = u'ç';
            else if (i % 4 == 2)
                text[n / 2] = u'é';
            else if (i % 4 == 3)
                text[n - 1] = u'ã';
            expected.push_back(text);
            rows << QStringLiteral("(%1, '%2')").arg(i).arg(text);
        }
        Query q(db.get());
        q.setSql("select t from (values " + rows.join(", ") + ") x(i, t) order by i");
        q.open();
        for (int row = 0; !q.eof(); q.next(), ++row) {
            ASSERT_EQ(q.field(u"t").asString(), expected[size_t(row)]) << row;
            if (row % 3 == 0)
                kept.push_back({q.field(u"t").value(), QString(), expected[size_t(row)]});
            else if (row % 3 == 1)
                kept.push_back({QVariant(), q.field(u"t").asString(), expected[size_t(row)]});
            else {
                keptList << q.field(u"t").value().toString();
                keptListExpected << expected[size_t(row)];
            }
            // Read again and let go, as a grid repainting the row does.
            ASSERT_EQ(q.field(u"t").value().toString().size(), expected[size_t(row)].size());
        }
        for (const Kept& k : kept) {
            ASSERT_EQ(k.variant.isValid() ? k.variant.toString() : k.text, k.expected);
        }
        ASSERT_EQ(keptList, keptListExpected);
    }
}

TEST(QueryEncoding, BytesBeyondAsciiOfADatabaseThatDoesNotCheckThemReadAsTheUtf8DecoderReadsThem)
{
    // A database in SQL_ASCII, reached by a session that asks for its bytes as they were stored (the server checks
    // them only for a session in UTF8): a text with a byte that starts no UTF-8 character, or a character cut at
    // its end, at each place of texts of 1 to 40 bytes, reads as the UTF-8 decoder reads the same bytes, between
    // plain texts of the same and other lengths.
    zorla::test::TestDatabase ascii("SQL_ASCII");
    auto host = ascii.connect();
    Database db;
    db.adopt(host.get());
    std::vector<QByteArray> bytes;
    QStringList rows;
    for (int n = 1; n <= 40; ++n)
        for (int p = -1; p < n; ++p)
            for (const char* odd : {"\xe9", "\xc3", "\xff", "\x80"}) {
                if (p < 0 && odd[0] != '\xe9')
                    continue;
                QByteArray text = QByteArray("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH").mid(int(bytes.size() % 5), n);
                if (p >= 0)
                    text[p] = odd[0];
                rows << QStringLiteral("(%1, decode('%2', 'hex'))").arg(bytes.size()).arg(QString::fromLatin1(text.toHex()));
                bytes.push_back(text);
            }
    zorla::test::execOrThrow(host.get(), "create temporary table bytes_as_stored (i int, t text)");
    for (qsizetype i = 0; i < rows.size(); i += 500)
        zorla::test::execOrThrow(host.get(), ("insert into bytes_as_stored select i, convert_from(b, 'SQL_ASCII') from (values "
                                              + rows.mid(i, 500).join(", ") + ") x(i, b)").toStdString());
    zorla::test::execOrThrow(host.get(), "set client_encoding = 'SQL_ASCII'");
    Query q(&db);
    q.setSql("select t from bytes_as_stored order by i");
    q.open();
    size_t row = 0;
    for (; !q.eof(); q.next(), ++row) {
        ASSERT_LT(row, bytes.size());
        ASSERT_EQ(q.field(u"t").asString(), QString::fromUtf8(bytes[row])) << bytes[row].toHex().toStdString();
    }
    EXPECT_EQ(row, bytes.size());
}

TEST_F(QueryTest, PacketsReadDatesInTheStyleTheServerWroteThemIn)
{
    // Each packet is written in the style the session has when it is read: one changed after the open counts
    // from the next packet on, and the rows read before keep theirs.
    const char* sql = "select i as chave, date '2026-01-01' + i as dia, timestamp '2026-01-01 08:00' + i * interval '1 day' as ts "
                      "from generate_series(1, 60) i where cast(:AFTER_KEY as int) is null or i > cast(:AFTER_KEY as int) "
                      "order by i limit :PACKET_ROWS";
    for (const char* later : {"SQL, MDY", "SQL, DMY", "German", "ISO, MDY"}) {
        SCOPED_TRACE(later);
        exec("set datestyle = 'SQL, DMY'");
        Query q(db.get());
        q.setSql(sql);
        q.setPacketRecords(20, "CHAVE");
        q.open();
        q.setRecNo(5);
        exec(std::string("set datestyle = '") + later + "'");
        q.fetchAll();
        exec("set datestyle = 'ISO, DMY'");
        ASSERT_EQ(q.recordCount(), 60);
        for (int row = 0; row < 60; ++row) {
            const QDate want = QDate(2026, 1, 1).addDays(row + 1);
            EXPECT_EQ(q.valueAt(row, 1).toDate(), want) << row;
            EXPECT_EQ(q.valueAt(row, 2).toDateTime(), makeDateTime(want, QTime(8, 0))) << row;
        }
    }
}

TEST_F(QueryTest, ZonedTimesReadAsTheSessionsClockShowsThemInEveryStyleAndZone)
{
    // A timestamp with zone reads as the session's clock shows it: the server writes it in the session's zone,
    // with an offset of hours and minutes (or seconds, for a zone's local mean time of old), an abbreviation, a
    // zone's own name or none, in every style and order; its day and time are checked against the server's own.
    const char* instants[] = {"2026-12-16 23:43:48.5+00",   "2026-06-30 18:14:59.999-03", "2000-02-29 00:00:00+05:45",
                              "1890-01-01 12:00:00+00",     "0044-03-15 12:30:45.25+00 BC", "10000-01-01 00:00:01+00",
                              "2026-03-29 01:30:00+00",     "1970-01-01 00:00:00+00"};
    const char* zones[] = {"Asia/Kathmandu", "America/St_Johns", "Pacific/Chatham", "UTC+3", "<+0545>-05:45",
                           "Europe/Lisbon", "America/Sao_Paulo"};
    const char* styles[] = {"ISO, DMY",  "ISO, MDY",      "SQL, DMY",      "SQL, MDY",
                            "German, DMY", "German, MDY", "Postgres, DMY", "Postgres, MDY"};
    for (const char* zone : zones)
        for (const char* style : styles) {
            exec(std::string("set datestyle = '") + style + "'; set timezone = '" + zone + "'");
            for (const char* instant : instants) {
                SCOPED_TRACE(std::string(style) + " / " + zone + ": " + instant);
                Query q(db.get());
                q.setSql(QStringLiteral("select t, t::text as texto, to_char(t, 'J')::int8 as dia, to_char(t, 'HH24:MI:SS.MS') as hora "
                                        "from (select timestamptz '%1' as t) x")
                             .arg(QString::fromLatin1(instant)));
                q.open();
                const QDate day = QDate::fromJulianDay(q.field(u"dia").asInteger());
                const QTime time = QTime::fromString(q.field(u"hora").asString(), QStringLiteral("HH:mm:ss.zzz"));
                const QDateTime got = q.field(u"t").value().toDateTime();
                EXPECT_EQ(got.date(), day) << q.field(u"texto").asString().toStdString();
                EXPECT_EQ(got.time(), time) << q.field(u"texto").asString().toStdString();
            }
        }
    exec("set datestyle = 'ISO, DMY'; set timezone = 'America/Sao_Paulo'");
}

// Packets read: the first column of the rows, numbered from 1, came each once and in order.
static void expectEveryRowOnceInOrder(const Query& q, int rows)
{
    QList<qint64> got, want;
    for (int row = 0; row < q.recordCount(); ++row)
        got << q.valueAt(row, 0).toLongLong();
    for (int i = 1; i <= rows; ++i)
        want << i;
    EXPECT_EQ(got, want);
}

TEST_F(QueryTest, PacketsKeyedByADateGoOnFromTheLastRowWhenTheStyleChangesBetweenThem)
{
    // The next packet starts after the last row's key as the server wrote it; a key of a date or a timestamp was
    // written in the style of its packet, which the session may have changed since: every row comes once, in order.
    struct Case {
        const char* first;
        const char* later;
        const char* key;
    };
    const Case cases[] = {
        {"SQL, DMY", "SQL, MDY", "DIA"},         {"SQL, MDY", "SQL, DMY", "DIA"},     {"German", "SQL, MDY", "DIA"},
        {"Postgres, DMY", "ISO, MDY", "DIA"},    {"SQL, DMY", "German, MDY", "TS"},   {"SQL, MDY", "Postgres, DMY", "TS"},
        {"SQL, DMY", "ISO, MDY", "TZ"},          {"Postgres, MDY", "SQL, DMY", "TZ"},
    };
    const char* sql = "select * from (select i as n, date '2026-01-01' + i as dia, timestamp '2026-01-01 08:00:00.123456' "
                      "+ i * interval '1 day' as ts, timestamptz '2026-01-01 08:00:00+00' + i * interval '1 day' as tz "
                      "from generate_series(1, 60) i) x where cast(:AFTER_KEY as %1) is null or %2 > cast(:AFTER_KEY as %1) "
                      "order by n limit :PACKET_ROWS";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.later + ", key " + c.key);
        exec(std::string("set datestyle = '") + c.first + "'; set timezone = 'America/Sao_Paulo'");
        const QString key = QString::fromLatin1(c.key);
        const QString type = key == u"DIA" ? QStringLiteral("date") : key == u"TS" ? QStringLiteral("timestamp") : QStringLiteral("timestamptz");
        Query q(db.get());
        q.setSql(QString::fromLatin1(sql).arg(type, key.toLower()));
        q.setPacketRecords(20, key);
        q.open();
        q.setRecNo(5);
        exec(std::string("set datestyle = '") + c.later + "'");
        q.fetchAll();
        exec("set datestyle = 'ISO, DMY'");
        expectEveryRowOnceInOrder(q, 60);
    }
}

TEST_F(QueryTest, PacketsKeyedByAZonedTimeGoOnFromTheLastRowInEveryZoneAndStyle)
{
    // A timestamp with zone written in the SQL, German or Postgres style ends in its zone's abbreviation, which
    // the server does not read back as its zone meant it where another zone shares it ("IST" is Israel's to it,
    // Kolkata's when written; "PST" the Pacific's, Manila's when written) nor after the session moved to another
    // zone. The style and the zone change before every packet; every row comes once, in order. Lisbon's rows run
    // through the hour its clock shows twice in October ("WEST", then "WET").
    struct Case {
        const char* zone;
        const char* from;  // the first row, the rest every `step` after it
        const char* step;
    };
    const Case cases[] = {
        {"Asia/Kolkata", "2026-12-01 00:00:00.123456+00", "47 minutes"},
        {"Asia/Manila", "2026-12-01 00:00:00.5+00", "47 minutes"},
        {"Europe/Lisbon", "2026-10-24 23:45:00.000001+00", "7 minutes"},
        {"America/Sao_Paulo", "2026-12-01 00:00:00+00", "47 minutes"},
    };
    const char* styles[] = {"SQL, DMY", "German, MDY", "Postgres, DMY", "SQL, MDY", "Postgres, MDY", "German, DMY"};
    const char* otherZones[] = {"UTC", "Asia/Tokyo", "America/Sao_Paulo"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        exec(std::string("set datestyle = 'SQL, DMY'; set timezone = '") + c.zone + "'");
        Query q(db.get());
        q.setSql(QStringLiteral("select i as n, timestamptz '%1' + (i - 1) * interval '%2' as quando from generate_series(1, 40) i "
                                "where cast(:AFTER_KEY as timestamptz) is null or timestamptz '%1' + (i - 1) * interval '%2' > "
                                "cast(:AFTER_KEY as timestamptz) order by i limit :PACKET_ROWS")
                     .arg(QString::fromLatin1(c.from), QString::fromLatin1(c.step)));
        q.setPacketRecords(3, QStringLiteral("QUANDO"));
        q.open();
        for (int packet = 0; q.canFetchMore(); ++packet) {
            // Every other packet is read in the rows' own zone, the rest in another one.
            const char* zone = packet % 2 ? otherZones[size_t(packet / 2) % std::size(otherZones)] : c.zone;
            exec(std::string("set datestyle = '") + styles[size_t(packet) % std::size(styles)] + "'; set timezone = '" + zone + "'");
            q.fetchMore();
        }
        exec("set datestyle = 'ISO, DMY'; set timezone = 'America/Sao_Paulo'");
        expectEveryRowOnceInOrder(q, 40);
    }
}

TEST_F(QueryTest, PacketsKeyedByDaysBeforeChristPastTheYear9999OrInfiniteGoOnFromTheLastRow)
{
    // Keys before Christ, past the year 9999 and "infinity", in every style, the style and the zone changed
    // before every packet; every row comes once, in order.
    const char* keys[] = {"-infinity", "4713-11-24 00:00:00+00 BC", "0044-03-15 12:30:45.25+00 BC", "0001-12-31 23:59:59.999999+00 BC",
                          "0001-01-01 00:00:00+00", "1890-01-01 12:00:00+00", "1912-01-01 00:30:00+00", "2026-10-25 01:30:00+00",
                          "9999-12-31 23:59:59.999999+00", "10000-01-01 00:00:01+00", "123456-06-07 08:09:10+00", "infinity"};
    const char* styles[] = {"SQL, DMY", "German, MDY", "Postgres, DMY", "SQL, MDY", "Postgres, MDY", "German, DMY", "ISO, MDY"};
    const char* zones[] = {"Europe/Lisbon", "Asia/Kolkata", "UTC", "America/Sao_Paulo"};
    QStringList valores;
    for (const char* k : keys)
        valores << QStringLiteral("'%1'").arg(QString::fromLatin1(k));
    for (const char* type : {"date", "timestamp", "timestamptz"})
        for (const char* firstZone : zones) {
            SCOPED_TRACE(std::string(type) + " from " + firstZone);
            exec(std::string("set datestyle = 'SQL, MDY'; set timezone = '") + firstZone + "'");
            Query q(db.get());
            q.setSql(QStringLiteral("select n, k from (select row_number() over (order by k) as n, k from unnest(array[%1]::%2[]) k) x "
                                    "where cast(:AFTER_KEY as %2) is null or k > cast(:AFTER_KEY as %2) order by k limit :PACKET_ROWS")
                         .arg(valores.join(u','), QString::fromLatin1(type)));
            q.setPacketRecords(1, QStringLiteral("K"));
            q.open();
            for (int packet = 0; q.canFetchMore(); ++packet) {
                exec(std::string("set datestyle = '") + styles[size_t(packet) % std::size(styles)] + "'; set timezone = '"
                     + zones[size_t(packet) % std::size(zones)] + "'");
                q.fetchMore();
            }
            exec("set datestyle = 'ISO, DMY'; set timezone = 'America/Sao_Paulo'");
            expectEveryRowOnceInOrder(q, int(std::size(keys)));
        }
}

TEST_F(QueryTest, DatesWrittenInTheYearMonthDayOrderReadAndKeyPacketsAsTheServerMeantThem)
{
    // The SQL and Postgres styles write the month first unless the order is day first: under the year-month-day
    // order too ("12/11/2026" is the 11th of December). Each value reads as written, and packets keyed by a date,
    // a timestamp or a timestamp with zone go on from the last row with the style changed before every packet.
    const char* styles[] = {"SQL, YMD", "Postgres, YMD", "SQL, DMY", "German, YMD", "Postgres, DMY", "ISO, YMD"};
    for (const char* style : styles) {
        SCOPED_TRACE(style);
        exec(std::string("set datestyle = '") + style + "'; set timezone = 'UTC'");
        Query q(db.get());
        q.setSql("select date '2026-12-11' as d, timestamp '2026-12-11 08:09:10' as ts, timestamptz '2026-12-11 08:09:10+00' as tz, "
                 "date '2026-12-17' as d2");
        q.open();
        EXPECT_EQ(q.field(u"d").value().toDate(), QDate(2026, 12, 11));
        EXPECT_EQ(q.field(u"ts").value().toDateTime(), makeDateTime(QDate(2026, 12, 11), QTime(8, 9, 10)));
        EXPECT_EQ(q.field(u"tz").value().toDateTime().date(), QDate(2026, 12, 11));
        EXPECT_EQ(q.field(u"d2").value().toDate(), QDate(2026, 12, 17));
    }
    for (const char* type : {"date", "timestamp", "timestamptz"}) {
        SCOPED_TRACE(type);
        exec("set datestyle = 'SQL, YMD'; set timezone = 'UTC'");
        Query q(db.get());
        q.setSql(QStringLiteral("select i as n, k from (select i, (date '2026-01-01' + i * 3)::%1 as k from generate_series(1, 40) i) x "
                                "where cast(:AFTER_KEY as %1) is null or k > cast(:AFTER_KEY as %1) order by k limit :PACKET_ROWS")
                     .arg(QString::fromLatin1(type)));
        q.setPacketRecords(4, QStringLiteral("K"));
        q.open();
        for (int packet = 0; q.canFetchMore(); ++packet) {
            exec(std::string("set datestyle = '") + styles[size_t(packet) % std::size(styles)] + "'");
            q.fetchMore();
        }
        exec("set datestyle = 'ISO, DMY'; set timezone = 'America/Sao_Paulo'");
        expectEveryRowOnceInOrder(q, 40);
    }
    exec("set datestyle = 'ISO, DMY'; set timezone = 'America/Sao_Paulo'");
}

// A number or a date-time bound as a parameter reaches the server as the value Qt's own text of it gives: the
// same numeric (digits and scale, whether written in fixed or exponent notation) and the same timestamp, at the
// edges of each.
TEST_F(QueryTest, BoundNumbersAndDateTimesReachTheServerAsTheirQtTextDoes)
{
    Query numero(db.get());
    numero.setSql(QStringLiteral("select CAST(:V AS text) ligado, CAST(CAST(CAST(:TEXTO AS text) AS numeric) AS text) escrito"));
    const double numeros[] = {0.1, 0.0001, 0.00001, 1.5e-7, 1.0 / 3, 12345.678, 53500.0 / 1000.0, 123456789012345678.0,
                              9007199254740993.0, 1e15, 1e16, 1e21, 1e22, 1e23, -0.0, 0.0, -2.5, 5e-324, DBL_MIN,
                              DBL_MAX, -DBL_MAX};
    for (const double d : numeros) {
        const QString texto = QString::fromLatin1(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
        SCOPED_TRACE(texto.toStdString());
        numero.close();
        numero.paramByName(u"V").setAsFloat(d);
        numero.paramByName(u"TEXTO").setAsString(texto);
        numero.open();
        EXPECT_EQ(numero.field(u"ligado").asString(), numero.field(u"escrito").asString());
    }
    Query data(db.get());
    data.setSql(QStringLiteral("select CAST(:V AS text) ligado, CAST(CAST(CAST(:TEXTO AS text) AS timestamp(3)) AS text) escrito"));
    const QDateTime datas[] = {makeDateTime(QDate(1, 1, 1)), makeDateTime(QDate(999, 12, 31), QTime(23, 59, 59, 999)),
                               makeDateTime(QDate(1000, 1, 1), QTime(0, 0, 0, 1)), makeDateTime(QDate(2018, 11, 4)),
                               makeDateTime(QDate(2024, 2, 29), QTime(12, 34, 56, 789)),
                               makeDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
                               makeDateTime(QDate(10000, 1, 1), QTime(1, 2, 3))};
    for (const QDateTime& dt : datas) {
        const QString texto = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        SCOPED_TRACE(texto.toStdString());
        data.close();
        data.paramByName(u"V").setAsDateTime(dt);
        data.paramByName(u"TEXTO").setAsString(texto);
        data.open();
        EXPECT_FALSE(data.field(u"ligado").isNull());
        EXPECT_EQ(data.field(u"ligado").asString(), data.field(u"escrito").asString());
    }
}

// A number bound alone, in a list or among many rows' values is written as std::to_chars writes it: the shortest
// digits that read back as the same double, in fixed notation or, where shorter, in exponent notation (whole
// numbers with many trailing zeros, 0 and -0 included).
TEST(ArrayLiteralTest, NumbersAreWrittenAsTheShortestDigits)
{
    const std::pair<double, const char*> casos[] = {
        {0.0, "0"},          {-0.0, "-0"},          {1, "1"},
        {-7, "-7"},          {10000, "10000"},      {100000, "1e+05"},
        {1000000, "1e+06"},  {1200000, "1200000"},  {-2500000, "-2500000"},
        {123000000, "1.23e+08"}, {123456789, "123456789"}, {999999999999999, "999999999999999"},
        {1e15, "1e+15"},     {9007199254740992.0, "9007199254740992"}, {0.5, "0.5"},
        {10.25, "10.25"},    {-0.1, "-0.1"},        {1e-7, "1e-07"},
    };
    QList<double> lista;
    QByteArray esperada = "{";
    for (const auto& [valor, texto] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(floatArrayLiteral({valor}), QByteArray("{") + texto + "}");
        Param p(QStringLiteral("p"));
        p.setType(FieldType::Float);
        p.setValue(valor);
        ArrayLiteral uma;
        uma.append(p);
        EXPECT_EQ(uma.text(), QByteArray("{\"") + texto + "\"}");
        lista << valor;
        esperada += (lista.size() > 1 ? "," : "") + QByteArray(texto);
    }
    EXPECT_EQ(floatArrayLiteral(lista), esperada + "}");
    // Whole numbers of every length, with every count of trailing zeros, either sign; and their neighbours.
    for (long long base = 1; base < 1000000000000000LL; base = base * 10 + (base % 7)) {
        for (long long escala = 1; base * escala < 2000000000000000LL && escala <= 100000000000000LL; escala *= 10) {
            for (const double v : {double(base * escala), -double(base * escala), double(base * escala) + 0.5,
                                   double(base * escala + 1)}) {
                char texto[32];
                const char* fim = std::to_chars(texto, texto + sizeof texto, v).ptr;
                ASSERT_EQ(floatArrayLiteral({v}), "{" + QByteArray(texto, int(fim - texto)) + "}") << base << " " << escala;
            }
        }
    }
}
