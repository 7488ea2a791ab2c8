#pragma once
// F3 in a field with a search: the key clicks the field's search button while that button is enabled, and
// does nothing while it is disabled. The key is taken either way, so no other handler sees it.
//
//     ui::SearchKey* f3 = new ui::SearchKey(form);
//     f3->bind(DBEdt_Destino, Btn_Destino);

#include <QObject>

#include <map>

class QAbstractButton;
class QWidget;

namespace zorla::ui {

class SearchKey : public QObject {
    Q_OBJECT
public:
    explicit SearchKey(QObject* parent = nullptr) : QObject(parent) {}

    // F3 in field clicks button (several fields may share a button).
    void bind(QWidget* field, QAbstractButton* button);
    // The button F3 clicks in field; null when it has none.
    QAbstractButton* buttonOf(const QObject* field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<const QObject*, QAbstractButton*> buttons_;
};

}  // namespace zorla::ui
