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
}

void ToolkitTranslations::uninstall()
{
    // Removed newest first; the application may be gone already (then nothing holds them).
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
