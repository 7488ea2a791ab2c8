// Editing a dataset in memory: events, states, field writes, navigation, bookmarks and data links.
#include "platform/PlatformText.h"
#include "platform/db/DataSource.h"
#include "platform/DateTime.h"
#include "platform/db/MemDataSet.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <functional>

using zorla::makeDateTime;
using namespace zorla::db;

namespace {

// Two rows (1 "um", 2 "dois"), every hook writing its name into a log.
struct Fixture {
    MemDataSet ds;
    QStringList log;

    // Fills the rows before any hook is set, so opening and appending leave the log empty. Row i
    // gets ID i + 1 and names[i]; PRECO, DATA and FOTO are never written. With rows = 0 the
    // dataset is open but has no records, which the tests of empty datasets rely on.
    explicit Fixture(int rows = 2)
    {
        ds.addField("ID", FieldType::Integer);
        ds.addField("NOME", FieldType::String, 20);
        ds.addField("PRECO", FieldType::Float);
        ds.addField("DATA", FieldType::DateTime);
        ds.addField("FOTO", FieldType::Blob);
        ds.open();
        // Three names, so rows must not go above 3: a larger count would read past the end of the
        // array.
        const char* names[] = {"um", "dois", "tres"};
        for (int i = 0; i < rows; ++i) {
            ds.append();
            ds.field(u"ID").setAsInteger(i + 1);
            ds.field(u"NOME").setAsString(names[i]);
            ds.post();
        }
        // The appends leave the cursor on the last row added. Tests count their moves from "um",
        // so the cursor goes back there, and does so before the scroll hooks exist.
        ds.first();
        hook(ds.beforeOpen, "beforeOpen");
        hook(ds.afterOpen, "afterOpen");
        hook(ds.beforeClose, "beforeClose");
        hook(ds.afterClose, "afterClose");
        hook(ds.beforeInsert, "beforeInsert");
        hook(ds.afterInsert, "afterInsert");
        hook(ds.onNewRecord, "onNewRecord");
        hook(ds.beforeEdit, "beforeEdit");
        hook(ds.afterEdit, "afterEdit");
        hook(ds.beforePost, "beforePost");
        hook(ds.afterPost, "afterPost");
        hook(ds.beforeCancel, "beforeCancel");
        hook(ds.afterCancel, "afterCancel");
        hook(ds.beforeDelete, "beforeDelete");
        hook(ds.afterDelete, "afterDelete");
        hook(ds.beforeScroll, "beforeScroll");
        hook(ds.afterScroll, "afterScroll");
    }
    void hook(DataSet::Hook& h, const char* name)
    {
        // The lambda keeps a pointer to this fixture, so a fixture must stay where it was built. A
        // copy would carry hooks that still write into the first one's log.
        h = [this, name](DataSet&) { log << name; };
    }
    // Reads the rows by index rather than with next(), so a check needs no cursor movement. Column
    // 1 is NOME, the second field added; two fresh rows give "um,dois".
    QString names()
    {
        QStringList n;
        for (int r = 0; r < ds.recordCount(); ++r)
            n << ds.valueAt(r, 1).toString();
        return n.join(',');
    }
};

struct EventCase {
    const char* name;
    int rows;
    // May be empty, and the loop then skips it. The act function is called without such a check,
    // so every case must supply one.
    std::function<void(DataSet&)> prepare;
    std::function<void(DataSet&)> act;
    QStringList expected;
};

}  // namespace

TEST(DataSetEvents, FireOnceAndInOrder)
{
    auto setName = [](DataSet& d) { d.field(u"NOME").setAsString("x"); };
    // The expected lists are exact, so an event that must not fire is tested by its absence.
    // Closing during an edit shows no beforeCancel, a second edit() shows nothing, and next() on
    // the last row logs beforeScroll without afterScroll because the cursor did not move. Where a
    // move or an insert posts first, the post pair comes before the events of the move itself.
    const std::vector<EventCase> cases = {
        {"open", 2, [](DataSet& d) { d.close(); }, [](DataSet& d) { d.open(); },
         {"beforeOpen", "afterOpen", "afterScroll"}},
        {"close while editing drops the edit", 2, [](DataSet& d) { d.edit(); }, [](DataSet& d) { d.close(); },
         {"beforeClose", "afterClose"}},
        {"edit", 2, nullptr, [](DataSet& d) { d.edit(); }, {"beforeEdit", "afterEdit"}},
        {"second edit", 2, [](DataSet& d) { d.edit(); }, [](DataSet& d) { d.edit(); }, {}},
        {"edit on empty inserts", 0, nullptr, [](DataSet& d) { d.edit(); },
         {"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll"}},
        {"post", 2, [&](DataSet& d) { d.edit(); setName(d); }, [](DataSet& d) { d.post(); },
         {"beforePost", "afterPost"}},
        {"post in browse", 2, nullptr, [](DataSet& d) { d.post(); }, {}},
        {"cancel in browse", 2, nullptr, [](DataSet& d) { d.cancel(); }, {}},
        {"cancel", 2, [](DataSet& d) { d.edit(); }, [](DataSet& d) { d.cancel(); }, {"beforeCancel", "afterCancel"}},
        {"insert", 2, nullptr, [](DataSet& d) { d.insert(); },
         {"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll"}},
        {"insert while editing posts first", 2, [&](DataSet& d) { d.edit(); setName(d); },
         [](DataSet& d) { d.append(); },
         {"beforePost", "afterPost", "beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll"}},
        {"next while editing posts first", 2, [&](DataSet& d) { d.edit(); setName(d); },
         [](DataSet& d) { d.next(); }, {"beforePost", "afterPost", "beforeScroll", "afterScroll"}},
        {"next on the last row", 2, [](DataSet& d) { d.last(); }, [](DataSet& d) { d.next(); }, {"beforeScroll"}},
        {"delete", 2, nullptr, [](DataSet& d) { d.remove(); },
         {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
        {"delete of an inserted row cancels it", 2, [](DataSet& d) { d.append(); }, [](DataSet& d) { d.remove(); },
         {"beforeCancel", "afterCancel"}},
        {"locate", 2, nullptr, [](DataSet& d) { d.locate("NOME", "dois"); }, {"beforeScroll", "afterScroll"}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so a dataset left editing or closed by one case cannot
        // affect the next.
        Fixture f(c.rows);
        if (c.prepare)
            c.prepare(f.ds);
        // Drops what the setup logged. Without this the "cancel" case would also contain
        // beforeEdit and afterEdit.
        f.log.clear();
        c.act(f.ds);
        EXPECT_EQ(f.log, c.expected);
    }
}

TEST(DataSetEditing, FieldWritesNeedEditStateAndKeepOldValues)
{
    Fixture f;
    f.ds.setCachedUpdates(true);
    // The lookup ignores case: "nome" finds NOME. The same reference is used across edit, post and
    // cancel, and reads the current value each time.
    Field& nome = f.ds.field(u"nome");
    try {
        nome.setAsString("x");
        FAIL() << "a write in browse state must raise";
    } catch (const zorla::Error& e) {
        EXPECT_EQ(e.message(), zorla::platformText(zorla::PlatformMsg::DatasetNotEditing));
    }
    // The refused write must also leave the value alone, not just raise.
    EXPECT_EQ(nome.asString(), "um");

    f.ds.edit();
    nome.setAsString("novo");
    EXPECT_EQ(nome.asString(), "novo");
    EXPECT_EQ(nome.oldValue().toString(), "um");
    f.ds.post();
    EXPECT_EQ(nome.oldValue().toString(), "um");  // until the cache is committed
    EXPECT_TRUE(f.ds.updatesPending());
    f.ds.edit();
    nome.setAsString("outro");
    f.ds.cancel();
    // Cancel undoes the open edit only. It goes back to the posted "novo", not to the "um" that
    // the update cache still holds as the old value.
    EXPECT_EQ(nome.asString(), "novo");
}

TEST(DataSetEditing, SetAsStringParsesByTypeAndRefusesBadText)
{
    Fixture f;
    f.ds.edit();
    Field& preco = f.ds.field(u"PRECO");
    Field& data = f.ds.field(u"DATA");
    Field& id = f.ds.field(u"ID");
    // The comma is the decimal separator here, which is why "1.5" is refused further down.
    preco.setAsString("1234,5");
    EXPECT_DOUBLE_EQ(preco.asFloat(), 1234.5);
    // The day comes first: 03/02 is 3 February, not 2 March.
    data.setAsString("03/02/2026 04:05:06");
    EXPECT_EQ(data.asDateTime(), makeDateTime(QDate(2026, 2, 3), QTime(4, 5, 6)));

    struct Bad {
        Field* field;
        const char* text;
        const char* message;
    };
    // Each text is wrong for its own field's type. "1,5" has the form PRECO accepts but ID takes
    // whole numbers, and "31/02/2026" is well formed but names a day that does not exist.
    for (const Bad& b : {Bad{&preco, "12a", "'12a' não é um número válido"},
                         Bad{&preco, "1.5", "'1.5' não é um número válido"},
                         Bad{&id, "1,5", "'1,5' não é um número inteiro válido"},
                         Bad{&data, "31/02/2026", "'31/02/2026' não é uma data e hora válida"}}) {
        SCOPED_TRACE(b.text);
        // Taken before the attempt to prove that a failed conversion changes nothing: PRECO must
        // still hold 1234.5 and ID 1.
        const QVariant before = b.field->value();
        try {
            b.field->setAsString(b.text);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "no conversion error";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.message(), b.message);
        }
        EXPECT_EQ(b.field->value(), before);
    }

    // An empty text is NULL, whatever the type.
    f.ds.field(u"NOME").setAsString("");
    // PRECO still holds 1234.5 at this point, so the null seen below comes from this write.
    preco.setAsString("");
    EXPECT_TRUE(f.ds.field(u"NOME").isNull());
    EXPECT_TRUE(preco.isNull());
    id.clear();
    EXPECT_TRUE(id.isNull());
}

TEST(DataSetEditing, BlobFieldIsMarkedModifiedUntilTheRecordChanges)
{
    Fixture f;
    Field& foto = f.ds.field(u"FOTO");
    EXPECT_FALSE(foto.isModified());
    f.ds.edit();
    // The length is passed explicitly, so the array holds exactly these two bytes.
    foto.setValue(QByteArray("\x01\x02", 2));
    EXPECT_TRUE(foto.isModified());
    EXPECT_FALSE(f.ds.field(u"NOME").isModified());
    f.ds.post();
    EXPECT_TRUE(foto.isModified());  // the record is still the current one
    f.ds.next();
    EXPECT_FALSE(foto.isModified());
    f.ds.edit();
    foto.setValue(QByteArray("x"));
    // Cancel clears the mark with the cursor still on the same record, whereas a post keeps it
    // until the cursor moves.
    f.ds.cancel();
    EXPECT_FALSE(foto.isModified());
}

TEST(DataSetEditing, InsertAppendAndCancelPositions)
{
    Fixture f(3);
    f.ds.setRecNo(2);
    // Insert puts the new row in front of the current one. It takes number 2 and "dois" moves to
    // 3.
    f.ds.insert();
    EXPECT_EQ(f.ds.recNo(), 2);
    EXPECT_EQ(f.ds.state(), DsState::Insert);
    EXPECT_TRUE(f.ds.field(u"ID").oldValue().isNull());
    f.ds.field(u"NOME").setAsString("novo");
    f.ds.post();
    EXPECT_EQ(f.names(), "um,novo,dois,tres");

    f.ds.append();
    // Append goes to the end whatever the cursor position: four rows exist, so the unposted one is
    // already number 5.
    EXPECT_EQ(f.ds.recNo(), 5);
    f.ds.cancel();
    EXPECT_EQ(f.ds.recordCount(), 4);
    EXPECT_EQ(f.ds.field(u"NOME").asString(), "novo");  // back on the record current before
    EXPECT_EQ(f.ds.state(), DsState::Browse);
}

TEST(DataSetEditing, NewRecordHookFailureDropsTheRow)
{
    Fixture f;
    // Replaces the logging hook. It throws after append has begun, so the dataset has to take the
    // half-made row out again before the error reaches the caller.
    f.ds.onNewRecord = [](DataSet&) { throw zorla::Error("no"); };
    EXPECT_THROW(f.ds.append(), zorla::Error);
    EXPECT_EQ(f.ds.recordCount(), 2);
    EXPECT_EQ(f.ds.state(), DsState::Browse);
}

TEST(DataSetEditing, DeleteOnEmptyRaises)
{
    Fixture f(0);
    try {
        f.ds.remove();
        FAIL();
    } catch (const zorla::Error& e) {
        EXPECT_EQ(e.message(), zorla::platformText(zorla::PlatformMsg::DatasetEmpty));
    }
}

TEST(DataSetNavigation, EdgesStayOnTheRowWithEofAndBof)
{
    Fixture f(3);
    f.ds.last();
    f.ds.next();
    EXPECT_TRUE(f.ds.eof());
    EXPECT_EQ(f.ds.recNo(), 3);
    f.ds.first();
    f.ds.prior();
    EXPECT_TRUE(f.ds.bof());
    EXPECT_EQ(f.ds.recNo(), 1);
    int seen = 0;
    // The end is reported after a next() that finds no further row, not on arrival at the last
    // one. If eof() were already true on row 3, this loop would count 2.
    for (f.ds.first(); !f.ds.eof(); f.ds.next())
        ++seen;
    EXPECT_EQ(seen, 3);

    Fixture empty(0);
    EXPECT_TRUE(empty.ds.eof());
    EXPECT_TRUE(empty.ds.bof());
    // Record numbers start at 1, so 0 means there is no current record.
    EXPECT_EQ(empty.ds.recNo(), 0);
}

TEST(DataSetNavigation, BookmarksSurviveChangesOfOtherRecords)
{
    Fixture f(3);
    f.ds.setRecNo(2);
    const Bookmark dois = f.ds.bookmark();
    f.ds.first();
    const Bookmark um = f.ds.bookmark();
    f.ds.insert();
    f.ds.field(u"NOME").setAsString("zero");
    f.ds.post();
    f.ds.locate("NOME", "tres");
    f.ds.remove();
    f.ds.gotoBookmark(dois);
    EXPECT_EQ(f.ds.field(u"NOME").asString(), "dois");
    // Inserting "zero" in front of "um" and deleting "tres" leaves zero, um, dois. The bookmark
    // was taken at number 2 and now leads to 3; one that stored the position would land on "um".
    EXPECT_EQ(f.ds.recNo(), 3);
    f.ds.gotoBookmark(um);
    f.ds.remove();
    EXPECT_FALSE(f.ds.bookmarkValid(um));
    // A bookmark of a deleted record raises instead of moving to a neighbour.
    EXPECT_THROW(f.ds.gotoBookmark(um), zorla::Error);
}

namespace {

// A control bound to NOME: holds typed text until the dataset asks for it.
struct TextLink : DataLink {
    // Null means nothing was typed. An empty but non-null text counts as typed and is written to
    // the field.
    QString pending;
    bool fail = false;
    QStringList events;
    // The event is logged before the possible throw, so a failed flush still shows in the list.
    // The pending text is cleared after the write succeeds: a field that refuses it leaves it in
    // place, and a later flush does not write the same text twice.
    void updateRecord() override
    {
        events << "updateRecord";
        if (fail)
            throw zorla::Error("invalid text");
        if (!pending.isNull())
            dataSet()->field(u"NOME").setAsString(pending);
        pending = QString();
    }
    void activeChanged() override { events << "active"; }
    void dataSetChanged() override { events << "dataSet"; }
    void scrolled() override { events << "scrolled"; }
    // A null field stands for a change of the whole record rather than of one field.
    void recordChanged(Field* f) override { events << (f ? "field " + f->name() : QString("record")); }
    void stateChanged() override { events << "state"; }
};

}  // namespace

TEST(DataSetLinks, PostFlushesLinksFirstAndStopsWhenOneRaises)
{
    Fixture f;
    DataSource src(&f.ds);
    TextLink link;
    link.setDataSource(&src);
    QString seenByBeforePost;
    // Reads the field at the moment the hook runs. Seeing "digitado" there proves that the link
    // was flushed before beforePost, so the hook can check what was typed.
    f.ds.beforePost = [&](DataSet& d) { seenByBeforePost = d.field(u"NOME").asString(); };

    src.edit();
    EXPECT_EQ(f.ds.state(), DsState::Edit);
    link.pending = "digitado";
    f.ds.post();
    EXPECT_EQ(seenByBeforePost, "digitado");
    EXPECT_EQ(f.ds.field(u"NOME").asString(), "digitado");

    src.edit();
    link.fail = true;
    EXPECT_THROW(f.ds.post(), zorla::Error);
    // A failed flush ends the post and leaves the edit open, so the input can be corrected and
    // posted again. The same holds below when beforePost itself raises.
    EXPECT_EQ(f.ds.state(), DsState::Edit);
    link.fail = false;

    f.ds.beforePost = [](DataSet&) { throw zorla::SilentAbort(); };
    EXPECT_THROW(f.ds.post(), zorla::SilentAbort);
    EXPECT_EQ(f.ds.state(), DsState::Edit);

    // updateRecord through the source only acts while editing.
    f.ds.beforePost = nullptr;
    f.ds.cancel();
    link.events.clear();
    src.updateRecord();
    EXPECT_TRUE(link.events.isEmpty());

    src.autoEdit = false;
    // The cancel above left the dataset in browse state. With autoEdit off, a request through the
    // source does not start an edit.
    src.edit();
    EXPECT_EQ(f.ds.state(), DsState::Browse);
}

TEST(DataSetLinks, DisabledControlsHearNothingUntilEnabled)
{
    Fixture f(3);
    DataSource src(&f.ds);
    TextLink link;
    link.setDataSource(&src);
    // Attaching the link may already have sent events; the checks start from an empty list.
    link.events.clear();

    f.ds.next();
    EXPECT_EQ(link.events, QStringList({"scrolled"}));
    link.events.clear();
    f.ds.edit();
    f.ds.field(u"NOME").setAsString("x");
    EXPECT_EQ(link.events, QStringList({"state", "record", "field NOME"}));

    link.events.clear();
    f.ds.disableControls();
    // Disabling nests: two calls need two enableControls() before the link hears anything again.
    f.ds.disableControls();
    f.ds.post();
    f.ds.first();
    f.ds.next();
    f.ds.enableControls();
    // Only the flush before the post: typed text is never lost.
    EXPECT_EQ(link.events, QStringList({"updateRecord"}));
    link.events.clear();
    f.ds.enableControls();
    // The post and both moves made while disabled arrive as one general refresh, not as separate
    // events.
    EXPECT_EQ(link.events, QStringList({"dataSet"}));

    link.events.clear();
    f.ds.close();
    EXPECT_EQ(link.events, QStringList({"active"}));
    EXPECT_FALSE(link.active());
}

TEST(MemDataSet, CachedUpdatesCancelAndCommitInMemory)
{
    Fixture f(3);
    f.ds.setCachedUpdates(true);
    f.ds.edit();
    f.ds.field(u"NOME").setAsString("UM");
    f.ds.post();
    f.ds.next();
    f.ds.remove();
    f.ds.append();
    f.ds.field(u"NOME").setAsString("quatro");
    f.ds.post();
    EXPECT_TRUE(f.ds.updatesPending());
    // One change of each kind is pending: "um" edited, "dois" deleted and "quatro" appended.
    EXPECT_EQ(f.names(), "UM,tres,quatro");

    f.ds.cancelUpdates();
    EXPECT_FALSE(f.ds.updatesPending());
    // All three are undone together, and the deleted row returns to its old place between the
    // other two.
    EXPECT_EQ(f.names(), "um,dois,tres");

    f.ds.first();
    f.ds.edit();
    f.ds.field(u"NOME").setAsString("UM");
    f.ds.post();
    f.ds.applyUpdates();  // nothing to write to
    f.ds.commitUpdates();
    EXPECT_FALSE(f.ds.updatesPending());
    // Committing makes the current values the new old values, so the cancelUpdates() below has
    // nothing to take back and "UM" stays.
    EXPECT_EQ(f.ds.field(u"NOME").oldValue().toString(), "UM");
    f.ds.cancelUpdates();
    EXPECT_EQ(f.names(), "UM,dois,tres");
}
