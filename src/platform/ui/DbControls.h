#pragma once
// Data-aware controls: each shows one field of a data source's current record and writes what the user
// types back into it.
//
// Every control is a DataLink bound with setDataBinding(source, field):
// - It shows the field's value and follows the dataset: opening, scrolling, cancelling and any write of
//   the field refresh it (a text typed and not yet written is dropped only by a cancel or a move).
//   Unfocused edits show the field's display text (its displayFormat); focused ones the plain text.
// - Typing puts the dataset into edit (DataSource::edit: autoEdit on and browsing). The control refuses
//   input when the field or the dataset cannot be changed, when the control is read-only, or when the
//   dataset is neither editing nor may enter edit.
// - Edits, memos, combo boxes, check boxes, radio groups and date edits keep the change in the control
//   until it is left or the dataset posts (DataSource::updateRecord asks every control first); the lookup
//   combo writes its key at once, as the original's did.
// - Leaving the control (the focus going to another control of the same window; a pop-up or another
//   window is no leaving) writes the pending change into the field once, then runs onExit once. A write
//   that fails (a text that is no number, an incomplete edit mask) keeps the focus and the typed text, and
//   onExit does not run. Both steps run inside LibraryApp's guard: the failure goes to its handler.

#include "platform/db/DataSource.h"
#include "platform/ui/EditMask.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <memory>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace zorla::ui {

// What the controls share: the binding, the pending change and the leaving.
class DbControlLink : public db::DataLink {
public:
    ~DbControlLink() override;

    void setDataBinding(db::DataSource* source, const QString& fieldName);
    const QString& dataField() const { return fieldName_; }
    // The bound field; null when unbound, closed or when the dataset has no such field.
    db::Field* field() const;

    // A read-only control shows the field and takes no input.
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    // The user changed the control and the change is not in the field yet.
    bool pendingChange() const { return modified_; }
    // Whether the control takes input now (see above).
    bool canEdit() const;

    // Runs after the control is left and its change written.
    std::function<void()> onExit;

protected:
    explicit DbControlLink(QWidget* self) : self_(self) {}

    // Shows the field's value (the focused text when the control has the focus).
    virtual void load() = 0;
    // Writes the control's value into the field; raises on a value the field refuses.
    virtual void store() = 0;
    // Lets the widget take input or not.
    virtual void allowInput(bool on) = 0;

    // The user started a change: makes sure the dataset is editing. False (after showing the field
    // again) when the change is refused.
    bool userChanged();
    // Puts the dataset into edit without reloading the controls' own text.
    bool beginEdit();
    void reload();
    // The focus left the control for reason (call once the widget's own focus-out handling ran).
    void leave(Qt::FocusReason reason);
    void markModified() { modified_ = true; }
    void updateEditable();

    void activeChanged() override;
    void dataSetChanged() override;
    void scrolled() override;
    void recordChanged(db::Field* field) override;
    void stateChanged() override;
    void updateRecord() override;

    QWidget* self_;

private:
    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool entering_ = false;  // inside our own DataSource::edit(): no reload
};

// QLineEdit on a field. The field's editMask (the original's syntax, EditMask.h) applies; text fields
// limit the length to the field's size, and ask a layout for the width of that many characters.
class DbEdit : public QLineEdit, public DbControlLink {
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper, Lower };

    explicit DbEdit(QWidget* parent = nullptr);
    ~DbEdit() override;

    using DbControlLink::isReadOnly;
    using DbControlLink::setReadOnly;

    CharCase charCase() const { return charCase_; }
    void setCharCase(CharCase c) { charCase_ = c; }
    const EditMask& editMask() const { return mask_; }
    QSize sizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void load() override;
    void store() override;
    void allowInput(bool on) override { QLineEdit::setReadOnly(!on); }

private:
    void edited();
    void applyMask();

    CharCase charCase_ = CharCase::Normal;
    EditMask mask_;
    QString maskSource_;
    int hintChars_ = 0;  // the text field's size, 0 when not a sized text
};

// QPlainTextEdit on a text or memo field; Enter makes a new line. A field of known size takes no more
// characters than its size (a line break counts one): a key beyond it beeps, a paste keeps what fits.
class DbMemo : public QPlainTextEdit, public DbControlLink {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);
    ~DbMemo() override;

    using DbControlLink::isReadOnly;
    using DbControlLink::setReadOnly;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void load() override;
    void store() override;
    void allowInput(bool on) override { QPlainTextEdit::setReadOnly(!on); }

private:
    int limit() const;
    // The characters text may put in, of its room left; -1: all of it.
    qsizetype roomFor(const QString& text) const;
    bool loading_ = false;
};

// QCheckBox: checked when the field's text is one of valueChecked's items (separated by ';', letter case
// ignored); a check writes the first item of valueChecked or valueUnchecked (a Boolean field takes true
// or false).
class DbCheckBox : public QCheckBox, public DbControlLink {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString& caption = {}, QWidget* parent = nullptr);
    ~DbCheckBox() override;

    QString valueChecked = QStringLiteral("True");
    QString valueUnchecked = QStringLiteral("False");

    // Runs, inside LibraryApp's guard, whenever the checked state changes but by showing the field: the
    // user's click and a setChecked from code alike, as the original's click handler did.
    std::function<void()> onClick;

protected:
    void nextCheckState() override;
    void focusOutEvent(QFocusEvent* event) override;
    void load() override;
    void store() override;
    void allowInput(bool on) override {}

private:
    bool loading_ = false;
};

// A group box of radio buttons: item i stands for values[i] (the item's caption when there are fewer
// values). A field value that no item stands for checks none.
class DbRadioGroup : public QGroupBox, public DbControlLink {
    Q_OBJECT
public:
    explicit DbRadioGroup(const QString& caption = {}, QWidget* parent = nullptr);
    ~DbRadioGroup() override;

    void setItems(const QStringList& items, const QStringList& values = {});
    QStringList items() const { return items_; }
    QStringList values() const { return values_; }
    // Buttons per row (the original's Columns).
    void setColumns(int columns);
    int itemIndex() const;
    QRadioButton* button(int index) const;
    // The value of the checked item, empty when none.
    QString value() const;

    // Immediate: the user's choice is written into the field at once instead of when the group is left.
    bool immediate() const { return immediate_; }
    void setImmediate(bool on) { immediate_ = on; }
    // Runs, inside LibraryApp's guard, after the user chose an item (once it is written, when immediate).
    std::function<void()> onClick;

protected:
    void load() override;
    void store() override;
    void allowInput(bool on) override {}

private:
    class Item;
    friend class Item;
    bool itemAboutToCheck();
    void itemLeft(Qt::FocusReason reason);
    void relayout();
    QString valueOf(int index) const;

    QStringList items_, values_;
    QList<Item*> buttons_;
    QButtonGroup* group_;
    QGridLayout* layout_;
    int columns_ = 1;
    bool immediate_ = false;
};

// QComboBox on a text field: editable (the original's drop-down) or a fixed list. The field holds the
// item's text; in a fixed list a value that is no item shows no item.
class DbComboBox : public QComboBox, public DbControlLink {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);
    ~DbComboBox() override;

    // Replaces the items and shows the field again. QComboBox::setEditable chooses the style (a fixed
    // list by default).
    void setItems(const QStringList& items);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void load() override;
    void store() override;
    void allowInput(bool on) override;

private:
    void watchLineEdit();
    bool loading_ = false;
    QPointer<QLineEdit> watched_;
};

// A fixed list of the rows of another data source (listSource): each row shows its listField values
// (several names separated by ';' are joined by " - ") and stands for its keyField value. Choosing a row
// writes its key into the bound field at once, then runs onCloseUp. A field value that no row has shows
// no row.
class DbLookupCombo : public QComboBox, public DbControlLink {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);
    ~DbLookupCombo() override;

    void setListSource(db::DataSource* listSource, const QString& keyField, const QString& listField);
    // The key of item index (invalid when none).
    QVariant keyAt(int index) const;
    // The key of the shown row.
    QVariant keyValue() const { return keyAt(currentIndex()); }

    std::function<void()> onCloseUp;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void load() override;
    void store() override {}
    void allowInput(bool on) override {}

private:
    class ListLink;
    void rebuild();
    void chosen(int index);

    std::unique_ptr<ListLink> list_;
    QString keyField_, listField_;
    QVariantList keys_;
};

// QDateEdit on a date field, dd/MM/yyyy with a calendar pop-up; NULL shows blank.
class DbDateEdit : public QDateEdit, public DbControlLink {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);
    ~DbDateEdit() override;

    using DbControlLink::isReadOnly;
    using DbControlLink::setReadOnly;

    // The shown date; null when blank.
    QDate value() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void load() override;
    void store() override;
    void allowInput(bool on) override { QDateEdit::setReadOnly(!on); }

private:
    bool loading_ = false;
};

}  // namespace zorla::ui
