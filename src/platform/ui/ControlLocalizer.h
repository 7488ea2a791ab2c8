#pragma once
// Texts of the grid and editor controls (menus of a grid's columns, filter box captions, ...) in the
// user's language, from a translation file: an INI file with one section per language, in the order the
// file defines them, each holding "name=text" lines. The controls ask text(name, builtIn) and keep their
// built-in text when the localizer is inactive or has no translation for the name.

#include <QHash>
#include <QString>
#include <QStringList>

namespace zorla::ui {

class ControlLocalizer {
public:
    bool active() const { return active_; }
    void setActive(bool on) { active_ = on; }

    // Reads the file (platform/files: a translations file) and keeps its languages; raises files::ReadError
    // when the file cannot be read (a folder, a FIFO, a device, a file past its limit included). Leaves
    // the language selection to selectLanguage().
    void loadFromFile(const QString& path);
    // Language names (section names) of the loaded file, in file order.
    const QStringList& languages() const { return languages_; }
    // Selects the language at this index, limited to the languages the file defines.
    void selectLanguage(int index);
    int languageIndex() const { return languageIndex_; }
    QString languageName() const;

    QString text(const QString& name, const QString& builtIn) const;

private:
    bool active_ = false;
    QStringList languages_;
    QList<QHash<QString, QString>> texts_;
    int languageIndex_ = -1;
};

}  // namespace zorla::ui
