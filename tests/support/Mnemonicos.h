#pragma once
// The mnemonics of a window as the user reaches them: Alt and a letter press the one shown control whose caption
// underlines that letter (a button's, a check box's, a checkable group's, or a label's that hands the focus to its
// buddy). Two shown controls that underline the same letter leave Alt and the letter ambiguous.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace zorla::test {

// The underlined letter of a caption ("Ge&rar" gives R), or a null QChar ("&&" shows an "&").
inline QChar mnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return {};
}

// Every letter that two or more shown controls of the window underline, as "Alt+X: name "caption", name "caption"".
inline QStringList sharedMnemonics(const QWidget& window)
{
    QMap<QChar, QStringList> owners;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString caption;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            caption = b->text();
        else if (const auto* l = qobject_cast<const QLabel*>(w); l && l->buddy())
            caption = l->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(w); g && g->isCheckable())
            caption = g->title();
        if (const QChar letter = mnemonicOf(caption); !letter.isNull())
            owners[letter] << w->objectName() + QStringLiteral(" \"") + caption + u'"';
    }
    QStringList shared;
    for (auto i = owners.cbegin(); i != owners.cend(); ++i)
        if (i.value().size() > 1)
            shared << QStringLiteral("Alt+%1: %2").arg(i.key()).arg(i.value().join(QStringLiteral(", ")));
    return shared;
}

}  // namespace zorla::test
