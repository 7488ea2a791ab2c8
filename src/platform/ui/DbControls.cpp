/*
 * Binds edits, memos, check boxes, radio groups, combos and date edits to one field of a dataset.
 * DbControlLink holds the shared part: dataset changes are shown through load(), and the user's
 * first change goes through userChanged(), which puts the dataset into editing and marks the
 * control modified. Pending input reaches the field through store(), called when the focus leaves
 * or updateRecord() runs. A failed store on leaving brings the focus back with the input kept. The
 * lookup combo differs: it writes a chosen key at once and follows a second dataset for its list.
 */
#include "platform/ui/DbControls.h"

#include "platform/ui/DateTyping.h"
#include "platform/ui/FieldInput.h"

#include "platform/db/DatasetModel.h"
#include "platform/ui/LibraryApp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRadioButton>

namespace zorla::ui {

namespace {

// While a control takes the focus back after a failed write, the control that briefly had it was never
// really entered: its leaving must not run.
bool g_restoringFocus = false;

// Switching to another window or opening a popup such as a context menu does not count as leaving:
// nothing is stored and onExit does not run.
bool isLeaving(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Null matches null and nothing else. When either side is a number both are compared as numbers,
// so an integer key 5 finds a field holding the text 5.0; if one of them does not parse, their
// texts are compared.
bool sameKey(const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && bNull;
    const auto numeric = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float:
            return true;
        default:
            return false;
        }
    };
    if (numeric(a) || numeric(b)) {
        bool okA = false, okB = false;
        const double x = a.toString().toDouble(&okA), y = b.toString().toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return db::variantToText(a) == db::variantToText(b);
}

}  // namespace

// ---- DbControlLink ----

DbControlLink::~DbControlLink() = default;

void DbControlLink::setDataBinding(db::DataSource* source, const QString& fieldName)
{
    // The name is set first because activeChanged() reads the field through it. An unchanged
    // source is not set again, so the control has to be reloaded here for its new field.
    fieldName_ = fieldName;
    if (source == dataSource())
        activeChanged();
    else
        setDataSource(source);  // reports activeChanged
}

// Looks the field up on each call and keeps no pointer, so reopening the dataset cannot leave a
// stale one here. Callers get null while it is closed or no name is set.
db::Field* DbControlLink::field() const
{
    db::DataSet* ds = dataSet();
    if (!ds || !ds->active() || fieldName_.isEmpty())
        return nullptr;
    return ds->findField(fieldName_);
}

void DbControlLink::setReadOnly(bool on)
{
    readOnly_ = on;
    updateEditable();
}

bool DbControlLink::canEdit() const
{
    db::Field* f = field();
    if (readOnly_ || !f || f->readOnly || !f->dataSet().canModify())
        return false;
    const db::DataSet& ds = f->dataSet();
    return ds.editing() || (dataSource()->autoEdit && ds.state() == db::DsState::Browse);
}

void DbControlLink::updateEditable()
{
    allowInput(canEdit());
}

bool DbControlLink::beginEdit()
{
    if (!canEdit())
        return false;
    db::DataSet& ds = field()->dataSet();
    if (ds.editing())
        return true;
    // edit() can notify this control before it returns; while entering_ is set, dataSetChanged(),
    // scrolled() and recordChanged() do not reload, which would overwrite what the user has just
    // typed. It is cleared on a throw too, or the control would stop following the dataset.
    entering_ = true;
    try {
        dataSource()->edit();
    } catch (...) {
        entering_ = false;
        throw;
    }
    entering_ = false;
    return ds.editing();
}

// For an edit or memo the text has already changed when this runs, so a refusal or an exception
// puts the field's value back with reload(). The exception is rethrown for guard(), and accepted
// is still false then.
bool DbControlLink::userChanged()
{
    bool accepted = false;
    LibraryApp::instance().guard([&] {
        try {
            accepted = beginEdit();
        } catch (...) {
            reload();
            throw;
        }
        if (!accepted)
            reload();
    });
    if (accepted)
        modified_ = true;
    return accepted;
}

void DbControlLink::reload()
{
    modified_ = false;
    load();
}

void DbControlLink::leave(Qt::FocusReason reason)
{
    if (g_restoringFocus || !isLeaving(reason))
        return;
    std::exception_ptr failure;
    try {
        if (modified_ && field()) {
            store();
            modified_ = false;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // modified_ is still set here, so the next leaving tries the store again; the display text is
    // not loaded and onExit does not run.
    if (failure) {
        // The original kept the focus in the control and its text as typed.
        g_restoringFocus = true;
        self_->setFocus(Qt::OtherFocusReason);
        g_restoringFocus = false;
        LibraryApp::instance().handle(failure);
        return;
    }
    if (!modified_)
        load();  // the display text again
    LibraryApp::instance().guard([&] {
        if (onExit)
            onExit();
    });
}

void DbControlLink::activeChanged()
{
    reload();
    updateEditable();
}

void DbControlLink::dataSetChanged()
{
    // A change typed into an empty dataset inserts its first record: the control keeps what was typed.
    if (!entering_)
        reload();
    updateEditable();
}

void DbControlLink::scrolled()
{
    if (!entering_)
        reload();
    updateEditable();
}

void DbControlLink::recordChanged(db::Field* f)
{
    if (entering_)
        return;
    if (!f || f == field())
        reload();
}

void DbControlLink::stateChanged()
{
    updateEditable();
}

// Writes pending input without waiting for the focus to leave. If store() throws, modified_ stays
// set and the exception goes to the caller.
void DbControlLink::updateRecord()
{
    if (modified_ && field()) {
        store();
        modified_ = false;
    }
}

// ---- DbEdit ----

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), DbControlLink(this)
{
    QLineEdit::setReadOnly(true);
    connect(this, &QLineEdit::textEdited, this, [this] { edited(); });
    // The guard gets a function, not a field, because the binding can change after construction.
    new FieldInputGuard(this, [this] { return field(); });
}

DbEdit::~DbEdit() = default;

void DbEdit::applyMask()
{
    db::Field* f = field();
    const QString source = f ? f->editMask : QString();
    if (source != maskSource_) {
        maskSource_ = source;
        mask_ = EditMask(source);
        setInputMask(mask_.inputMask());
    }
    // FieldInputGuard stops a text field at its size, with a beep also for a paste.
    setMaxLength(32767);
    const int chars = f ? fieldTextLimit(*f) : 0;
    if (chars != hintChars_) {
        hintChars_ = chars;
        updateGeometry();
    }
}

QSize DbEdit::sizeHint() const
{
    // QLineEdit asks for about 17 characters; a text field asks for its size's (up to kMostChars, the rest
    // scrolls), so that a layout gives the edit the width its values need.
    constexpr int kLineEditChars = 17;
    constexpr int kMostChars = 50;
    QSize hint = QLineEdit::sizeHint();
    if (hintChars_ > 0 && mask_.isEmpty()) {
        const int x = fontMetrics().horizontalAdvance(QLatin1Char('x'));
        const int chars = std::clamp(hintChars_, 4, kMostChars);
        // Letters of a name are wider than x: an average of upper and lower case.
        const int perChar = std::max(x, fontMetrics().horizontalAdvance(QStringLiteral("Mm")) / 2);
        // Takes the 17 characters out of Qt's width, which leaves frame and margins, and adds the
        // field's own. With x 7 pixels wide, an average letter 10, Qt's hint 130 and a size of 30:
        // 130 - 119 + 300 = 311.
        hint.setWidth(hint.width() - kLineEditChars * x + chars * perChar);
    }
    return hint;
}

void DbEdit::load()
{
    applyMask();
    db::Field* f = field();
    if (!f) {
        setText({});
        return;
    }
    const QVariant v = f->value();
    // A masked edit shows the plain value for the mask to lay out; without a mask the focused edit
    // shows the form to type in and the unfocused one the display form. setText() does not emit
    // textEdited, so loading does not count as a user's change.
    if (!mask_.isEmpty())
        setText(db::variantToText(v));
    else if (hasFocus())
        setText(db::fieldEditText(*f, v));
    else
        setText(db::fieldDisplayText(*f, v));
    setCursorPosition(0);
}

void DbEdit::store()
{
    // A date or time that does not exist (31/02/2025, 25:00) is refused in the user's language, naming it.
    setFieldText(*field(), mask_.isEmpty() ? text() : mask_.value(displayText()));
}

void DbEdit::edited()
{
    // The first keystroke asks for editing; later ones find the change pending and skip that.
    // After a refusal the field's text is back and there is nothing to convert.
    if (!pendingChange() && !userChanged())
        return;
    if (charCase_ != CharCase::Normal) {
        const QString t = text();
        QString c = charCase_ == CharCase::Upper ? t.toUpper() : t.toLower();
        // A letter may grow in another case (ß is SS in capitals): the text still ends at the field's size.
        const int most = mask_.isEmpty() && field() ? fieldTextLimit(*field()) : 0;
        if (most > 0 && c.size() > most) {
            c = keepWithinLimit(t, c, most);
            LibraryApp::instance().messages().beep();
        }
        // With groß typed in capitals, t has 4 letters and c, GROSS, has 5: a cursor at 4 moves to
        // 5. The position has to be set again because setText() moves it to the end.
        if (c != t) {
            // The cursor stays after the letter typed, however many letters it became.
            const int pos = std::clamp(cursorPosition() + int(c.size() - t.size()), 0, int(c.size()));
            setText(c);
            setCursorPosition(pos);
        }
    }
}

void DbEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Coming back from another window keeps text and selection, and pending input is not reloaded,
    // which also covers the focus that leave() gives back after a failed store. A mouse click
    // loads the edit text but selects nothing, so the click can place the cursor.
    if (!pendingChange() && isLeaving(event->reason())) {
        LibraryApp::instance().guard([&] { load(); });
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
            || event->reason() == Qt::OtherFocusReason)
            selectAll();
    }
}

void DbEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    leave(event->reason());
}

// ---- DbMemo ----

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), DbControlLink(this)
{
    QPlainTextEdit::setReadOnly(true);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText(), so loading_ keeps load() from being taken for
        // typing, including the reload after a refused change.
        if (!loading_ && !pendingChange())
            userChanged();
    });
}

DbMemo::~DbMemo() = default;

int DbMemo::limit() const
{
    const db::Field* f = field();
    return f ? fieldTextLimit(*f) : 0;
}

void DbMemo::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        ? QStringLiteral("\n")
        : event->text();
    const bool typed = !text.isEmpty() && (text.at(0).unicode() >= 0x20 || text == QStringLiteral("\n"))
        && text.at(0).unicode() != 0x7F && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const int most = limit();
    // Selected text is replaced and does not count: at a limit of 10 with 10 characters held, a
    // key over 3 selected ones gives 10 - 3 + 1 = 8 and passes; with none selected it gives 11 and
    // a beep.
    if (typed && most > 0 && !isReadOnly()
        && toPlainText().size() - textCursor().selectedText().size() + text.size() > most) {
        LibraryApp::instance().messages().beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Returns -1 when the text fits whole or the field has no limit, otherwise how many UTF-16 units
// of it may go in. Limit 10, 8 held and 2 of them selected leave room for 4: a text of 6 gives 4,
// or 3 when the fourth unit is the first half of a pair.
qsizetype DbMemo::roomFor(const QString& text) const
{
    const int most = limit();
    if (most <= 0)
        return -1;
    const qsizetype room =
        std::max<qsizetype>(0, most - (toPlainText().size() - textCursor().selectedText().size()));
    if (text.size() <= room)
        return -1;
    // A character made of two UTF-16 units is kept whole or not at all.
    qsizetype kept = room;
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return kept;
}

void DbMemo::insertFromMimeData(const QMimeData* source)
{
    if (limit() <= 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Of a paste or a drop, what fits in the field; a line break of another system counts as the one
    // character it becomes here.
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype kept = roomFor(text);
    if (kept < 0) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    if (kept > 0)
        textCursor().insertText(text.left(kept));
    LibraryApp::instance().messages().beep();
}

// What an input method commits (an accented letter composed, a word chosen) stops at the field's size too.
void DbMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const qsizetype kept = isReadOnly() || event->commitString().isEmpty() ? -1 : roomFor(event->commitString());
    if (kept < 0) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(kept), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    LibraryApp::instance().messages().beep();
}

void DbMemo::load()
{
    db::Field* f = field();
    loading_ = true;
    setPlainText(f ? f->asString() : QString());
    loading_ = false;
}

void DbMemo::store()
{
    field()->setAsString(toPlainText());
}

void DbMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    leave(event->reason());
}

// ---- DbCheckBox ----

DbCheckBox::DbCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent), DbControlLink(this)
{
    connect(this, &QCheckBox::toggled, this, [this] {
        if (!loading_ && onClick)
            LibraryApp::instance().guard([this] { onClick(); });
    });
}

DbCheckBox::~DbCheckBox() = default;

void DbCheckBox::nextCheckState()
{
    // Permission comes before the toggle, so a refused click leaves the box as the field has it.
    // onClick runs inside the base call, when the change is already pending.
    if (!pendingChange() && !userChanged())
        return;
    QCheckBox::nextCheckState();
    markModified();
}

void DbCheckBox::load()
{
    db::Field* f = field();
    bool on = false;
    if (f && !f->isNull()) {
        if (f->type() == db::FieldType::Boolean) {
            on = f->value().toBool();
        } else {
            const QString text = f->asString();
            // valueChecked may list several texts: with S;Y a field holding y ticks the box, and
            // store() writes the first, S. A null field shows unticked.
            for (const QString& item : valueChecked.split(u';'))
                on = on || item.compare(text, Qt::CaseInsensitive) == 0;
        }
    }
    loading_ = true;
    setChecked(on);
    loading_ = false;
}

void DbCheckBox::store()
{
    db::Field* f = field();
    if (f->type() == db::FieldType::Boolean)
        f->setValue(isChecked());
    else
        f->setAsString((isChecked() ? valueChecked : valueUnchecked).section(u';', 0, 0));
}

void DbCheckBox::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    leave(event->reason());
}

// ---- DbRadioGroup ----

class DbRadioGroup::Item : public QRadioButton {
public:
    Item(const QString& caption, DbRadioGroup* group) : QRadioButton(caption, group), group_(group) {}

protected:
    void nextCheckState() override
    {
        if (!isChecked() && !group_->itemAboutToCheck())
            return;
        QRadioButton::nextCheckState();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QRadioButton::focusOutEvent(event);
        group_->itemLeft(event->reason());
    }

private:
    DbRadioGroup* group_;
};

DbRadioGroup::DbRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), DbControlLink(this), group_(new QButtonGroup(this)), layout_(new QGridLayout(this))
{
    group_->setExclusive(true);
    // A user's choice (a click or a key) reports through idClicked; loading the field checks quietly.
    connect(group_, &QButtonGroup::idClicked, this, [this] {
        if (!pendingChange())
            return;  // the change was refused
        LibraryApp::instance().guard([this] {
            // Stored before onClick so that the handler finds the new value in the field; a store
            // that throws skips the handler and goes to guard().
            if (immediate_)
                updateRecord();
            if (onClick)
                onClick();
        });
    });
}

DbRadioGroup::~DbRadioGroup() = default;

void DbRadioGroup::setItems(const QStringList& items, const QStringList& values)
{
    qDeleteAll(buttons_);
    buttons_.clear();
    items_ = items;
    values_ = values;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new Item(items.at(i), this);
        group_->addButton(b, i);
        buttons_.append(b);
    }
    relayout();
    reload();
}

void DbRadioGroup::setColumns(int columns)
{
    columns_ = std::max(1, columns);
    relayout();
}

void DbRadioGroup::relayout()
{
    for (Item* b : buttons_)
        layout_->removeWidget(b);
    // Rounds up and fills column by column: 5 items in 2 columns give 3 rows, items 0 to 2 in the
    // first column, 3 and 4 in the second.
    const int rows = (int(buttons_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < buttons_.size(); ++i)
        layout_->addWidget(buttons_.at(i), rows ? i % rows : 0, rows ? i / rows : 0);
}

QString DbRadioGroup::valueOf(int index) const
{
    if (index < 0 || index >= items_.size())
        return {};
    return index < values_.size() ? values_.at(index) : items_.at(index);
}

int DbRadioGroup::itemIndex() const
{
    return group_->checkedId();
}

QRadioButton* DbRadioGroup::button(int index) const
{
    return index >= 0 && index < buttons_.size() ? buttons_.at(index) : nullptr;
}

QString DbRadioGroup::value() const
{
    return valueOf(itemIndex());
}

bool DbRadioGroup::itemAboutToCheck()
{
    if (pendingChange())
        return true;
    return userChanged();
}

void DbRadioGroup::itemLeft(Qt::FocusReason reason)
{
    // By the time an item gets its focus-out, the application already names the new focus widget,
    // so moving between items does not store or run onExit.
    QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now))
        return;  // still inside the group
    leave(reason);
}

void DbRadioGroup::load()
{
    db::Field* f = field();
    const QString text = f ? f->asString() : QString();
    int found = -1;
    for (int i = 0; f && !f->isNull() && i < items_.size(); ++i)
        if (valueOf(i) == text) {
            found = i;
            break;
        }
    group_->setExclusive(false);  // lets every button go unchecked
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_.at(i)->setChecked(i == found);
    group_->setExclusive(true);
}

void DbRadioGroup::store()
{
    const int i = itemIndex();
    if (i >= 0)
        field()->setAsString(valueOf(i));
}

// ---- DbComboBox ----

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent), DbControlLink(this)
{
    connect(this, &QComboBox::activated, this, [this] {
        if (!pendingChange())
            userChanged();
    });
}

DbComboBox::~DbComboBox() = default;

void DbComboBox::watchLineEdit()
{
    // An editable combo gets its line edit after construction and may get another, so load() and
    // allowInput() both come here; watched_ keeps one line edit from being connected twice.
    if (lineEdit() == watched_)
        return;
    watched_ = lineEdit();
    if (watched_)
        new FieldInputGuard(watched_, [this] { return field(); });
    if (watched_)
        connect(watched_, &QLineEdit::textEdited, this, [this] {
            if (!pendingChange())
                userChanged();
        });
}

void DbComboBox::setItems(const QStringList& items)
{
    loading_ = true;
    clear();
    addItems(items);
    loading_ = false;
    reload();
}

void DbComboBox::load()
{
    watchLineEdit();
    db::Field* f = field();
    const QString text = f ? f->asString() : QString();
    loading_ = true;
    if (isEditable()) {
        // The index goes first: setting -1 for a text outside the list empties the line edit, and
        // setEditText() then puts the text in.
        setCurrentIndex(findText(text, Qt::MatchExactly));
        setEditText(text);
    } else {
        setCurrentIndex(text.isEmpty() ? -1 : findText(text, Qt::MatchExactly));
    }
    loading_ = false;
}

void DbComboBox::store()
{
    field()->setAsString(currentText());
}

void DbComboBox::allowInput(bool on)
{
    watchLineEdit();
    // The list itself stays open to choice; a choice that is not allowed is refused and undone in
    // userChanged().
    if (lineEdit())
        lineEdit()->setReadOnly(!on);
}

void DbComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    leave(event->reason());
}

// ---- DbLookupCombo ----

class DbLookupCombo::ListLink : public db::DataLink {
public:
    explicit ListLink(DbLookupCombo* combo) : combo_(combo) {}

protected:
    void activeChanged() override { combo_->rebuild(); }
    void dataSetChanged() override { combo_->rebuild(); }
    void recordChanged(db::Field*) override {}
    void scrolled() override {}
    void rowInserted(int) override { combo_->rebuild(); }
    void rowRemoved(int) override { combo_->rebuild(); }

private:
    DbLookupCombo* combo_;
};

DbLookupCombo::DbLookupCombo(QWidget* parent)
    : QComboBox(parent), DbControlLink(this), list_(std::make_unique<ListLink>(this))
{
    connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
}

DbLookupCombo::~DbLookupCombo() = default;

void DbLookupCombo::setListSource(db::DataSource* listSource, const QString& keyField, const QString& listField)
{
    keyField_ = keyField;
    listField_ = listField;
    if (list_->dataSource() == listSource)
        rebuild();
    else
        list_->setDataSource(listSource);
}

void DbLookupCombo::rebuild()
{
    QStringList texts;
    keys_.clear();
    db::DataSet* ds = list_->dataSet();
    if (ds && ds->active() && !keyField_.isEmpty()) {
        const db::Field* key = ds->findField(keyField_);
        std::vector<const db::Field*> shown;
        for (const QString& name : listField_.split(u';', Qt::SkipEmptyParts))
            if (const db::Field* f = ds->findField(name.trimmed()))
                shown.push_back(f);
        for (int row = 0; key && row < ds->recordCount(); ++row) {
            // keys_ and the combo's items must stay in the same order, since an item's index finds
            // its key. Rows are read by number with valueAt(), with no call that moves the list's
            // dataset.
            keys_.append(ds->valueAt(row, key->index()));
            QStringList parts;
            for (const db::Field* f : shown)
                parts << db::fieldDisplayText(*f, ds->valueAt(row, f->index()));
            texts << parts.join(QStringLiteral(" - "));
        }
    }
    clear();
    addItems(texts);
    // Adding to an empty combo can select its first item, so the field's own choice is set
    // afterwards.
    load();
}

QVariant DbLookupCombo::keyAt(int index) const
{
    return index >= 0 && index < keys_.size() ? keys_.at(index) : QVariant();
}

void DbLookupCombo::load()
{
    db::Field* f = field();
    int found = -1;
    if (f)
        for (int i = 0; i < keys_.size(); ++i)
            if (sameKey(keys_.at(i), f->value())) {
                found = i;
                break;
            }
    setCurrentIndex(found);
}

void DbLookupCombo::chosen(int index)
{
    LibraryApp::instance().guard([&] {
        db::Field* f = field();
        if (!f)
            return;
        // Choosing the current key again starts no editing but still reports onCloseUp. A null
        // field goes on to the write even if the key is null too.
        if (sameKey(keyAt(index), f->value()) && !f->isNull()) {
            if (onCloseUp)
                onCloseUp();
            return;
        }
        bool ok = false;
        try {
            ok = beginEdit();
            if (ok)
                f->setValue(keyAt(index));
        } catch (...) {
            load();
            throw;
        }
        if (!ok) {
            load();
            return;
        }
        if (onCloseUp)
            onCloseUp();
    });
}

void DbLookupCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    leave(event->reason());
}

// ---- DbDateEdit ----

DbDateEdit::DbDateEdit(QWidget* parent) : QDateEdit(parent), DbControlLink(this)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1752, 9, 14));
    setSpecialValueText(QStringLiteral(" "));  // the minimum stands for NULL
    typeDatesOverSelection(this);
    QDateEdit::setReadOnly(true);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        // To show digits being typed, the typing helper moves the edit to its minimum date, so
        // over a shown date the change is pending from the first digit.
        if (!loading_ && !pendingChange())
            userChanged();
    });
}

DbDateEdit::~DbDateEdit() = default;

QDate DbDateEdit::value() const
{
    return date() == minimumDate() ? QDate() : date();
}

void DbDateEdit::load()
{
    db::Field* f = field();
    const QDateTime dt = f && !f->isNull() ? f->asDateTime() : QDateTime();
    loading_ = true;
    setDate(dt.isValid() ? dt.date() : minimumDate());
    loading_ = false;
}

void DbDateEdit::store()
{
    // A save while the user is still typing a date takes the date typed, or the date before a refused one.
    finishDateTyping(this);
    // Read after the typing has settled: with 12/0 typed the edit stands at its minimum, and
    // value() would give NULL.
    const QDate d = value();
    field()->setValue(d.isValid() ? QVariant(d) : QVariant());
}

void DbDateEdit::focusOutEvent(QFocusEvent* event)
{
    // The typing helper's event filter sees the focus-out first, so the typed date is settled, or
    // the date before it restored, when leave() stores.
    QDateEdit::focusOutEvent(event);
    leave(event->reason());
}

}  // namespace zorla::ui
