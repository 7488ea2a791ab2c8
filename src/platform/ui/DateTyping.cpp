#include "platform/ui/DateTyping.h"

#include "platform/DateTime.h"
#include "platform/PlatformText.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include <array>
#include <utility>

namespace zorla::ui {

namespace {

// The sections of dd/MM/yyyy and their digits.
constexpr std::array<int, 3> kDigitos = {2, 2, 4};
constexpr QChar kSeparador = u'/';

class DateTyping : public QObject {
public:
    DateTyping(QDateTimeEdit* edit, bool firstKeyStarts) : QObject(edit), edit_(edit), firstKey_(firstKeyStarts)
    {
        edit->installEventFilter(this);
        if (QLineEdit* l = line())
            l->installEventFilter(this);  // the clicks on the text
    }

    // Settles the date being typed: false when it was refused.
    bool finish()
    {
        if (!typing_)
            return true;
        typing_ = false;
        QDate data;
        if (!montaData(data)) {
            refuse();
            return false;
        }
        mostraData(data);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            firstKey_ = false;  // a click chooses the section to type into
            if (typing_)
                finish();
            refused_ = false;
            return false;
        }
        if (watched != edit_)
            return false;
        if (event->type() == QEvent::FocusOut) {
            if (typing_)
                finish();
            refused_ = false;
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool comando = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // One Tab leaves the edit, as it leaves a text edit (Qt's date edit would step through its sections).
        if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && !comando) {
            firstKey_ = false;
            // The date typed is settled first; refused, the message is shown and the date before stays.
            if (typing_)
                finish();
            refused_ = false;
            const bool proximo = k == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            QKeyEvent tab(QEvent::KeyPress, proximo ? Qt::Key_Tab : Qt::Key_Backtab,
                          proximo ? Qt::NoModifier : Qt::ShiftModifier);
            QCoreApplication::sendEvent(edit_->window(), &tab);
            return true;
        }
        if (edit_->isReadOnly())
            return false;
        if (key->matches(QKeySequence::Paste)) {
            firstKey_ = false;
            cola();
            return true;
        }
        const bool primeira = std::exchange(firstKey_, false);
        const QString text = key->text();
        const bool digito = text.size() == 1 && text.at(0).isDigit() && !comando;
        const bool separador = text.size() == 1 && text.at(0) == kSeparador && !comando;
        if (!digito && !separador) {
            if (typing_) {
                if (k == Qt::Key_Backspace) {
                    apagaUltimo();
                    return true;
                }
                if (k == Qt::Key_Escape) {
                    abandona();
                    return true;
                }
                // Any other key (Enter, an arrow, a deletion) settles the date typed so far first.
                if (k != Qt::Key_unknown && k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt
                    && k != Qt::Key_Meta && !finish())
                    return true;
            }
            if (k != Qt::Key_unknown && k != Qt::Key_Shift)
                refused_ = false;
            return false;
        }
        if (refused_)
            return true;  // the rest of a refused date
        if (!typing_) {
            if (!digito)
                return true;  // a separator with nothing typed goes nowhere
            inicia(primeira || sobreVariasSecoes() ? 0 : secaoAtual());
        }
        if (digito)
            digita(text.at(0));
        else
            completaSecao();
        return true;
    }

private:
    QLineEdit* line() const { return edit_->findChild<QLineEdit*>(); }

    bool vazia() const
    {
        return !edit_->specialValueText().isEmpty() && edit_->dateTime() == edit_->minimumDateTime();
    }

    // The blank of a NULL date, or a text left without a digit (the whole date deleted).
    bool mostraTextoEspecial() const
    {
        if (vazia())
            return true;
        const QLineEdit* l = line();
        if (!l)
            return false;
        for (const QChar c : l->text())
            if (c.isDigit())
                return false;
        return true;
    }

    // The selection covers more than the current section, or there is nothing but the blank to type over.
    bool sobreVariasSecoes() const
    {
        if (mostraTextoEspecial())
            return true;
        const QLineEdit* l = line();
        if (!l || !l->hasSelectedText())
            return false;
        return l->selectedText().size() > edit_->sectionText(edit_->currentSection()).size();
    }

    int secaoAtual() const
    {
        switch (edit_->currentSection()) {
        case QDateTimeEdit::MonthSection: return 1;
        case QDateTimeEdit::YearSection: return 2;
        default: return 0;
        }
    }

    // A date held apart from the section s on: the sections before it as the edit shows them.
    void inicia(int s)
    {
        before_ = edit_->dateTime();
        especial_ = edit_->specialValueText();
        base_ = vazia() || !edit_->date().isValid() ? currentDate() : edit_->date();
        const QString mostrado[] = {QString::number(base_.day()).rightJustified(2, u'0'),
                                    QString::number(base_.month()).rightJustified(2, u'0'),
                                    QString::number(base_.year()).rightJustified(4, u'0')};
        for (int i = 0; i < 3; ++i) {
            digitada_[size_t(i)] = i >= s;
            secoes_[size_t(i)] = i < s ? mostrado[i] : QString();
        }
        atual_ = s;
        typing_ = true;
        refused_ = false;
    }

    // Whether the section i is whole: a day from 4 on and a month from 2 on take one digit.
    bool inteira(int i) const
    {
        const QString& t = secoes_[size_t(i)];
        if (t.size() >= kDigitos[size_t(i)])
            return true;
        return t.size() == 1 && ((i == 0 && t.at(0) >= u'4') || (i == 1 && t.at(0) >= u'2'));
    }

    void digita(QChar c)
    {
        if (atual_ > 2)
            return;
        secoes_[size_t(atual_)] += c;
        if (inteira(atual_))
            ++atual_;
        if (atual_ > 2) {
            finish();
            return;
        }
        mostraDigitacao();
    }

    // A pasted text is a whole date typed from the day over whatever the edit showed ("25/12/2025" or "25122025");
    // one that is no date the edit holds, or holds anything but digits and separators, is refused as a typed one is.
    void cola()
    {
        if (typing_ && !finish())
            return;
        refused_ = false;
        const QString colado = QGuiApplication::clipboard()->text().trimmed();
        if (colado.isEmpty())
            return;
        const auto recusaColado = [&] {
            LibraryApp::instance().messages().beep();
            LibraryApp::instance().messages().show(MsgKind::Error,
                                                   platformText(PlatformMsg::InvalidDate).arg(colado.left(40)));
        };
        for (const QChar c : colado)
            if (!c.isDigit() && c != kSeparador) {
                recusaColado();
                return;
            }
        inicia(0);
        qsizetype i = 0;
        for (; i < colado.size() && typing_; ++i) {
            if (colado.at(i).isDigit())
                digita(colado.at(i));
            else
                completaSecao();
        }
        if (typing_) {
            finish();
        } else if (i < colado.size() && !refused_) {
            // A date with more pasted after it is no date: the date before stays.
            restaura();
            recusaColado();
        }
        refused_ = false;
    }

    // A separator after a section typed in part makes it whole ("5/" is the 5th); nothing typed, nothing moves.
    void completaSecao()
    {
        if (atual_ > 1 || secoes_[size_t(atual_)].isEmpty())
            return;
        secoes_[size_t(atual_)] = secoes_[size_t(atual_)].rightJustified(kDigitos[size_t(atual_)], u'0');
        ++atual_;
        mostraDigitacao();
    }

    void apagaUltimo()
    {
        while (atual_ > 0 && (atual_ > 2 || secoes_[size_t(atual_)].isEmpty()) && digitada_[size_t(atual_ - 1)])
            --atual_;
        if (atual_ <= 2 && !secoes_[size_t(atual_)].isEmpty())
            secoes_[size_t(atual_)].chop(1);
        mostraDigitacao();
    }

    void abandona()
    {
        typing_ = false;
        restaura();
    }

    // The date typed, the sections not typed as the edit showed them; false when it is no date the edit holds.
    bool montaData(QDate& data) const
    {
        int valores[3] = {base_.day(), base_.month(), base_.year()};
        for (int i = 0; i < 3; ++i) {
            const QString& t = secoes_[size_t(i)];
            if (t.isEmpty())
                continue;
            // A year typed in part stands for no year.
            if (i == 2 && t.size() < 4)
                return false;
            valores[i] = t.toInt();
        }
        data = QDate(valores[2], valores[1], valores[0]);
        if (!data.isValid() || data < edit_->minimumDate() || data > edit_->maximumDate())
            return false;
        // The edit's lowest date stands for NULL where it shows a blank for it.
        return !(data == edit_->minimumDate() && !especial_.isEmpty());
    }

    // What was typed, as the platform's mask shows it: the blanks still to type as "_".
    QString textoDigitado() const
    {
        QStringList partes;
        for (int i = 0; i < 3; ++i)
            partes << secoes_[size_t(i)].leftJustified(kDigitos[size_t(i)], u'_');
        return partes.join(kSeparador);
    }

    void mostraDigitacao()
    {
        // The edit shows a text of its own only as its blank, at its lowest date.
        edit_->setSpecialValueText(textoDigitado());
        if (edit_->dateTime() != edit_->minimumDateTime())
            edit_->setDateTime(edit_->minimumDateTime());
        if (QLineEdit* l = line()) {
            int posicao = 0;
            for (int i = 0; i < atual_ && i < 3; ++i)
                posicao += kDigitos[size_t(i)] + 1;
            if (atual_ <= 2)
                posicao += int(secoes_[size_t(atual_)].size());
            l->setCursorPosition(std::min(posicao, int(l->text().size())));
        }
    }

    void mostraData(const QDate& data)
    {
        edit_->setSpecialValueText(especial_);
        edit_->setDate(data);
        if (QLineEdit* l = line())
            l->deselect();
    }

    void restaura()
    {
        edit_->setSpecialValueText(especial_);
        edit_->setDateTime(before_);
    }

    // The date refused, as the user meant it: the sections not typed as the edit showed them, a year typed in
    // part with its blanks.
    QString textoRecusado() const
    {
        const int mostrado[] = {base_.day(), base_.month(), base_.year()};
        QStringList partes;
        for (int i = 0; i < 3; ++i) {
            const QString& t = secoes_[size_t(i)];
            partes << (t.isEmpty() ? QString::number(mostrado[i]).rightJustified(kDigitos[size_t(i)], u'0')
                                   : t.leftJustified(kDigitos[size_t(i)], u'_'));
        }
        return partes.join(kSeparador);
    }

    void refuse()
    {
        const QString digitado = textoRecusado();
        restaura();
        refused_ = true;
        LibraryApp::instance().messages().beep();
        LibraryApp::instance().messages().show(MsgKind::Error, platformText(PlatformMsg::InvalidDate).arg(digitado));
    }

    QDateTimeEdit* edit_;
    QDateTime before_;
    QString especial_;  // the edit's own blank text
    QDate base_;        // the date shown when the typing started (today for a blank)
    std::array<QString, 3> secoes_;
    std::array<bool, 3> digitada_{};
    int atual_ = 0;
    bool typing_ = false;
    bool refused_ = false;  // the refused date's digits are swallowed until another key
    bool firstKey_;
};

}  // namespace

void typeDatesOverSelection(QDateTimeEdit* edit, bool firstKeyStarts)
{
    new DateTyping(edit, firstKeyStarts);
}

bool finishDateTyping(QDateTimeEdit* edit)
{
    if (!edit)
        return true;
    bool aceita = true;
    for (QObject* filho : edit->children())
        if (auto* d = dynamic_cast<DateTyping*>(filho))
            aceita = d->finish() && aceita;
    return aceita;
}

}  // namespace zorla::ui
