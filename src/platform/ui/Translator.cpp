/*
 * Keeps the registered forms with their text tables and writes the active language's texts into
 * them as Qt properties. Registering a form and switching the language both end in apply(), while
 * numbered texts are left for the form to fetch through text().
 */
#include "platform/ui/Translator.h"

#include <QWidget>

namespace zorla::ui {

namespace {

bool isNumberedText(const QString& key)
{
    return key.startsWith(QLatin1String("IDS_"));
}

}  // namespace

Translator::Translator(QObject* parent) : QObject(parent) {}

QString Translator::languageName(int language)
{
    switch (language) {
    case Portuguese: return QStringLiteral("Portuguese");
    case Spanish: return QStringLiteral("Spanish");
    case English: return QStringLiteral("English");
    }
    return {};
}

void Translator::setActiveLanguage(int language)
{
    // The clamp keeps language_ in 1..3, which the index language_ - 1 into the three texts relies
    // on.
    if (language < Portuguese || language > English)
        language = Portuguese;
    language_ = language;
    for (const Registration& r : forms_)
        if (r.form)
            apply(r);
    // Sent after the forms are rewritten, so a listener finds them, and text(), already in the new
    // language.
    emit languageChanged(language_);
}

void Translator::registerForm(QWidget* form, const TextTable& table)
{
    for (Registration& r : forms_) {
        if (r.form == form) {
            r.table = table;
            apply(r);
            return;
        }
    }
    forms_.append({form, table});
    connect(form, &QObject::destroyed, this, [this, form] { unregisterForm(form); });
    apply(forms_.last());
}

void Translator::unregisterForm(QWidget* form)
{
    // By the time destroyed() is emitted the QPointer is already null, so the address alone would
    // not find the entry.
    forms_.removeIf([form](const Registration& r) { return r.form.isNull() || r.form == form; });
}

bool Translator::isRegistered(const QWidget* form) const
{
    for (const Registration& r : forms_)
        if (r.form == form)
            return true;
    return false;
}

QString Translator::text(const QWidget* form, const QString& key) const
{
    for (const Registration& r : forms_) {
        if (r.form != form)
            continue;
        for (const TextEntry& e : r.table)
            if (e.key == key)
                return e.texts[language_ - 1];
    }
    return {};
}

void Translator::apply(const Registration& r) const
{
    QWidget* form = r.form.data();
    for (const TextEntry& e : r.table) {
        if (isNumberedText(e.key))
            continue;
        // The last dot splits the key: "Btn_Ok.text" gives object "Btn_Ok" and property "text".
        // Keys with no dot, or with nothing before it, are skipped.
        const qsizetype dot = e.key.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0)
            continue;
        const QString objectName = e.key.left(dot);
        const QByteArray property = e.key.mid(dot + 1).toLatin1();
        QObject* target = objectName == form->objectName() ? form : form->findChild<QObject*>(objectName);
        // A descendant may drop a component of its base: its texts then have nowhere to go.
        if (target)
            target->setProperty(property.constData(), e.texts[language_ - 1]);
    }
}

}  // namespace zorla::ui
