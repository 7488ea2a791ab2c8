#include "platform/ui/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcToolkitTr, "zorla.translations", QtWarningMsg)

namespace zorla::ui {

namespace {

QString g_folder;

// The catalogues of the toolkit's widgets and dialogs.
const char* const kCatalogues[] = {"qtbase"};

// English is the toolkit's own language, and its English catalogue holds little more than plural forms:
// a host translator installed earlier (a Spanish host's, say) would answer for the rest. This one answers
// every text of the toolkit with its English source, knowing the toolkit's texts from another language's
// catalogue, and leaves every other text (the host's own) to the translators after it.
class EnglishToolkitTexts : public QTranslator {
public:
    bool load(const QString& folder)
    {
        return english_.load(QLocale(QStringLiteral("en")), QStringLiteral("qtbase"), QStringLiteral("_"), folder)
            && reference_.load(QLocale(QStringLiteral("es")), QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    }
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        QString text = english_.translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && !reference_.translate(context, sourceText, disambiguation, n).isEmpty())
            text = QString::fromUtf8(sourceText);
        return text;
    }
    bool isEmpty() const override { return false; }
    QString filePath() const { return english_.filePath(); }

private:
    QTranslator english_;
    QTranslator reference_;
};

// What Qt's Portuguese and Spanish catalogues leave in English in the dialogs the library opens (the file
// dialog's type column, the print dialog's double-sided options and its printer's properties): the
// library's own catalogue of them, installed with Qt's, answering only these texts.
struct OwnText {
    const char* context;
    const char* source;
    const char* disambiguation;  // nullptr: none
    const char* portuguese;      // nullptr: Qt's catalogue has it
    const char* spanish;
};
const OwnText kOwnTexts[] = {
    {"QAbstractFileIconProvider", "Drive", nullptr, "Unidade", "Unidad"},
    {"QAbstractFileIconProvider", "Folder", "All other platforms", "Pasta", "Carpeta"},
    {"QAbstractFileIconProvider", "Unknown", nullptr, "Desconhecido", "Desconocido"},
    {"QPrintPropertiesWidget", "Advanced", nullptr, nullptr, "Avanzado"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.", nullptr, nullptr,
     "Hay conflictos en algunas opciones. Corríjalos."},
    {"QPrintSettingsOutput", "Double Sided Printing", nullptr, nullptr, "Impresión a doble cara"},
    {"QPrintSettingsOutput", "Long side binding", nullptr, nullptr, "Encuadernación por el lado largo"},
    {"QPrintSettingsOutput", "Short side binding", nullptr, nullptr, "Encuadernación por el lado corto"},
    {"QPrintSettingsOutput", "Off", nullptr, nullptr, "Desactivado"},
    {"QPrintSettingsOutput", "Pages", nullptr, nullptr, "Páginas"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     nullptr, nullptr,
     "Indique páginas o intervalos separados por comas. Un intervalo son dos números separados por un guion. "
     "Ej.: 3,5-7,9 imprime las páginas 3, 5, 6, 7 y 9."},
};

class OwnToolkitTexts : public QTranslator {
public:
    explicit OwnToolkitTexts(bool spanish) : spanish_(spanish) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int) const override
    {
        if (!context || !sourceText)
            return {};
        for (const OwnText& t : kOwnTexts) {
            const char* text = spanish_ ? t.spanish : t.portuguese;
            if (text && qstrcmp(context, t.context) == 0 && qstrcmp(sourceText, t.source) == 0
                && (!t.disambiguation || qstrcmp(disambiguation ? disambiguation : "", t.disambiguation) == 0))
                return QString::fromUtf8(text);
        }
        return {};
    }
    bool isEmpty() const override { return false; }

private:
    bool spanish_;
};

}  // namespace

ToolkitTranslations::ToolkitTranslations() = default;

ToolkitTranslations::~ToolkitTranslations()
{
    uninstall();
}

QString ToolkitTranslations::folder()
{
    return g_folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : g_folder;
}

void ToolkitTranslations::setFolder(const QString& folder)
{
    g_folder = folder;
}

QString ToolkitTranslations::localeName(int language)
{
    switch (language) {
    case 2: return QStringLiteral("es");
    case 3: return QStringLiteral("en");
    default: return QStringLiteral("pt_BR");
    }
}

void ToolkitTranslations::setLanguage(int language)
{
    uninstall();
    if (!QCoreApplication::instance())
        return;
    if (language == 3) {
        auto english = std::make_unique<EnglishToolkitTexts>();
        if (!english->load(folder()))
            qCWarning(lcToolkitTr) << "no English catalogue in" << folder();
        else if (QCoreApplication::installTranslator(english.get()))
            installed_.push_back(std::move(english));
        return;
    }
    const QLocale locale(localeName(language));
    for (const char* catalogue : kCatalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder())) {
            qCWarning(lcToolkitTr) << "no catalogue" << catalogue << "for" << locale.name() << "in" << folder();
            continue;
        }
        if (QCoreApplication::installTranslator(translator.get()))
            installed_.push_back(std::move(translator));
    }
    auto own = std::make_unique<OwnToolkitTexts>(language == 2);
    if (QCoreApplication::installTranslator(own.get()))
        own_ = std::move(own);
}

void ToolkitTranslations::uninstall()
{
    // Removed newest first; the application may be gone already (then nothing holds them).
    if (own_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(own_.get());
    own_.reset();
    while (!installed_.empty()) {
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(installed_.back().get());
        installed_.pop_back();
    }
}

QStringList ToolkitTranslations::installedFiles() const
{
    QStringList files;
    for (const auto& t : installed_) {
        if (const auto* english = dynamic_cast<const EnglishToolkitTexts*>(t.get()))
            files.append(english->filePath());
        else
            files.append(t->filePath());
    }
    return files;
}

}  // namespace zorla::ui
