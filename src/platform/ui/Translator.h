#pragma once
// The language dispatcher: the screens' texts in Portuguese (1), Spanish (2) and English (3). Each form
// registers its text table; switching the language rewrites the texts of every registered form at once.
//
// A table holds, per key, one text per language in that order. A key is either a numbered text
// ("IDS_0", "IDS_1", ...), which the form reads with text(), or "object.property": the property (a Qt
// property name such as "text", "windowTitle", "toolTip", "title") of the form's child with that object
// name, or of the form itself when the object name is the form's own.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class QWidget;

namespace zorla::ui {

struct TextEntry {
    QString key;
    std::array<QString, 3> texts;  // Portuguese, Spanish, English
};
using TextTable = QList<TextEntry>;

class Translator : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit Translator(QObject* parent = nullptr);

    int activeLanguage() const { return language_; }
    // Switches every registered form. A number outside 1..3 selects Portuguese.
    void setActiveLanguage(int language);
    static QString languageName(int language);

    // Registers (or replaces) the form's table and applies the active language to it. The form leaves
    // the dispatcher when it is destroyed.
    void registerForm(QWidget* form, const TextTable& table);
    void unregisterForm(QWidget* form);
    bool isRegistered(const QWidget* form) const;

    // The numbered text of the form's table in the active language; empty when the key is missing.
    QString text(const QWidget* form, const QString& key) const;

signals:
    void languageChanged(int language);

private:
    struct Registration {
        QPointer<QWidget> form;
        TextTable table;
    };
    void apply(const Registration& r) const;

    int language_ = Portuguese;
    QList<Registration> forms_;
};

}  // namespace zorla::ui
