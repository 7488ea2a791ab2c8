// Lists bound as one array parameter, the round-trip counter and the statement fault hook.
#include "DbFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <cmath>

using namespace zorla::db;

namespace {

// The rows of a query, first column, "|" between them.
QString coluna(Query& q)
{
    QStringList valores;
    for (q.open(); !q.eof(); q.next())
        valores << (q.fieldAt(0).isNull() ? QStringLiteral("<null>") : q.fieldAt(0).asString());
    q.close();
    return valores.join(u'|');
}

}  // namespace

TEST_F(DbTest, ATextListFindsWhatTheOneValueQueryFinds)
{
    exec("create temp table caixas (numero varchar(70))");
    const QStringList dificeis{QStringLiteral("a\"b"), QStringLiteral("c\\d"), QStringLiteral("e,f"), QStringLiteral("{g}"),
                               QStringLiteral(" h "), QStringLiteral("NULL"), QStringLiteral("null"), QStringLiteral("ç𝄞"),
                               QStringLiteral("'"), QStringLiteral("\\\""), QStringLiteral("  "), QStringLiteral("}{,\"")};
    Query insere(db.get());
    insere.setSql(QStringLiteral("insert into caixas values (:N)"));
    for (const QString& t : dificeis) {
        insere.paramByName(u"N").setAsString(t);
        insere.execSQL();
    }
    Query umValor(db.get());
    umValor.setSql(QStringLiteral("select numero from caixas where numero = :N"));
    Query lista(db.get());
    lista.setSql(QStringLiteral("select numero from caixas where numero = ANY(:NUMEROS) order by numero"));
    // Each text alone: found exactly as the one-value query finds it.
    for (const QString& t : dificeis + QStringList{QStringLiteral("a"), QStringLiteral("h"), QString()}) {
        SCOPED_TRACE(t.toStdString());
        umValor.paramByName(u"N").setAsString(t);
        lista.paramByName(u"NUMEROS").setAsTextList({t});
        EXPECT_EQ(coluna(lista), coluna(umValor));
    }
    // All at once, with an empty text (NULL: matches nothing) among them.
    lista.paramByName(u"NUMEROS").setAsTextList(dificeis + QStringList{QString()});
    Query todos(db.get());
    todos.setSql(QStringLiteral("select numero from caixas order by numero"));
    EXPECT_EQ(coluna(lista), coluna(todos));
    // The array's elements come back as they went.
    Query eco(db.get());
    eco.setSql(QStringLiteral("select unnest(:L)"));
    eco.paramByName(u"L").setAsTextList(dificeis + QStringList{QString()});
    EXPECT_EQ(coluna(eco), (dificeis + QStringList{QStringLiteral("<null>")}).join(u'|'));
    // An empty list is an empty array; a text holding NUL is refused.
    eco.paramByName(u"L").setAsTextList({});
    EXPECT_EQ(coluna(eco), QString());
    eco.paramByName(u"L").setAsTextList({QStringLiteral("a"), QString(QChar(u'\0'))});
    EXPECT_THROW(eco.open(), zorla::Error);
}

// A text handed over in UTF-8 is stored as the same text given as a string.
TEST_F(DbTest, AUtf8TextIsTheSameTextAsAString)
{
    Query eco(db.get());
    eco.setSql(QStringLiteral("select :T::text"));
    for (const QString& t : {QStringLiteral("ação ç𝄞 \"'\\ {x}\r\n"), QStringLiteral(" "), QString()}) {
        SCOPED_TRACE(t.toStdString());
        eco.paramByName(u"T").setAsString(t);
        const QString comoTexto = coluna(eco);
        eco.paramByName(u"T").setAsUtf8Text(t.toUtf8());
        EXPECT_EQ(eco.params()[0].asString(), t);
        EXPECT_EQ(eco.params()[0].isNull(), t.isEmpty());
        EXPECT_EQ(coluna(eco), comoTexto);
    }
    EXPECT_EQ(coluna(eco), QStringLiteral("<null>"));
    eco.paramByName(u"T").setAsUtf8Text(QByteArray("a\0b", 3));
    try {
        eco.open();
        ADD_FAILURE() << "a NUL went through";
    } catch (const zorla::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("O parâmetro 'T'"))) << e.message().toStdString();
    }
}

TEST_F(DbTest, AFloatListIsANumericArray)
{
    Query eco(db.get());
    eco.setSql(QStringLiteral("select (unnest(:L) * 1)::text"));
    eco.paramByName(u"L").setAsFloatList({1.5, 0.001, -2, 1e20, std::nan(""), 53500.0 / 1000.0});
    EXPECT_EQ(coluna(eco), QStringLiteral("1.5|0.001|-2|100000000000000000000|<null>|53.5"));
}

TEST_F(DbTest, EveryWaitForTheServerCountsOneRoundTrip)
{
    Query q(db.get());
    q.setSql(QStringLiteral("select 1"));
    Query falha(db.get());
    falha.setSql(QStringLiteral("select 1/0"));
    struct Passo {
        const char* nome;
        std::function<void()> faz;
        quint64 idas;
    };
    const std::vector<Passo> passos = {
        {"a statement outside a transaction", [&] { q.open(); q.close(); }, 1},
        {"begin", [&] { db->startTransaction(); }, 1},
        {"a statement inside, with its savepoint and release", [&] { q.open(); q.close(); }, 1},
        {"a failed statement inside and its undo", [&] { EXPECT_THROW(falha.open(), DbError); }, 2},
        {"a script inside", [&] { db->execScript(QStringLiteral("select 1; select 2")); }, 1},
        {"a failed script inside and its undo", [&] { EXPECT_THROW(db->execScript(QStringLiteral("select 1/0")), DbError); }, 2},
        {"commit", [&] { db->commit(); }, 1},
        {"begin again", [&] { db->startTransaction(); }, 1},
        {"rollback", [&] { db->rollback(); }, 1},
        {"a script outside", [&] { db->execScript(QStringLiteral("select 1; select 2")); }, 1},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        const quint64 antes = db->roundTrips();
        p.faz();
        EXPECT_EQ(db->roundTrips() - antes, p.idas);
    }
}

TEST_F(DbTest, TheFaultHookRefusesTheNthStatementOnTheServer)
{
    exec("create table falhas (n integer)");
    Query insere(db.get());
    insere.setSql(QStringLiteral("insert into falhas values (:N)"));
    // Inside a transaction the refused statement undoes only itself, savepoint and all.
    db->startTransaction();
    db->failStatement(2);
    insere.paramByName(u"N").setAsInteger(1);
    insere.execSQL();
    insere.paramByName(u"N").setAsInteger(2);
    try {
        insere.execSQL();
        ADD_FAILURE() << "the second statement was not refused";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.technical().contains(QStringLiteral("falha provocada pelo teste no comando 2"))) << e.technical().toStdString();
    }
    insere.paramByName(u"N").setAsInteger(3);
    insere.execSQL();  // it fires once
    EXPECT_EQ(db->statementsSent(), 3u);
    db->commit();
    EXPECT_EQ(scalar("select string_agg(n::text, ',' order by n) from falhas"), "1,3");

    // Transaction control counts: begin refused leaves no transaction, commit refused leaves it to roll back.
    db->failStatement(1);
    EXPECT_THROW(db->startTransaction(), DbError);
    EXPECT_FALSE(db->inTransaction());
    db->startTransaction();
    insere.paramByName(u"N").setAsInteger(4);
    insere.execSQL();
    db->failStatement(1);
    EXPECT_THROW(db->commit(), DbError);
    EXPECT_TRUE(db->inTransaction());
    db->rollback();
    EXPECT_EQ(scalar("select count(*) from falhas where n = 4"), "0");
    // Off.
    db->failStatement(0);
    insere.execSQL();
    EXPECT_EQ(scalar("select count(*) from falhas where n = 4"), "1");
}
