#pragma once
// The toolkit's own texts (the buttons of message boxes, the file and print dialogs) in the library's
// language, from Qt's translation catalogues (Debian's qt6-translations-l10n): Brazilian Portuguese,
// Spanish or English, as the language dispatcher's numbers 1, 2 and 3. The few texts of the dialogs the
// library opens that Qt's Portuguese and Spanish catalogues leave in English come from the library's own
// catalogue, installed with them.
//
// The catalogues go into the application beside the translators already installed there (the host's
// keep theirs); switching the language replaces only the catalogues installed here, and uninstall()
// removes them, leaving the host's as they were.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

namespace zorla::ui {

class ToolkitTranslations {
public:
    ToolkitTranslations();
    ~ToolkitTranslations();
    ToolkitTranslations(const ToolkitTranslations&) = delete;
    ToolkitTranslations& operator=(const ToolkitTranslations&) = delete;

    // Installs the catalogues of the language (another number than 2 or 3: Portuguese) in place of the
    // ones installed here before. A missing catalogue leaves the toolkit's built-in (English) texts; the
    // library works on. Needs an application object; without one nothing is installed.
    void setLanguage(int language);
    // Removes what setLanguage installed.
    void uninstall();

    // The catalogue files installed now.
    QStringList installedFiles() const;
    // Qt's translation folder; a test may point it elsewhere (an empty text returns to Qt's).
    static QString folder();
    static void setFolder(const QString& folder);
    // The locale of a language number: "pt_BR", "es", "en".
    static QString localeName(int language);

private:
    std::vector<std::unique_ptr<QTranslator>> installed_;
    std::unique_ptr<QTranslator> own_;  // the library's own texts; no file
};

}  // namespace zorla::ui
