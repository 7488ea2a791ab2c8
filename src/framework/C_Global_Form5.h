#pragma once
// TF_Global_Form5: the frame of the library's simple screens. A dialog with a tool bar at the top
// (Panel_ToolBar holding Panel_TopToolBar, ToolBar1 with its 70 x 26 buttons and Panel_Separator_1, then the
// line Bevel_Panel) and the screen's own controls below it, in clientArea(). Caption "<Inserir um Título>"
// until a descendant sets its own; centred on the screen when shown.
//
// Life of a form: create<F>() builds it and then runs FormCreate (a constructor cannot reach a descendant's
// override); showing it runs FormShow; a FormPtr runs FormDestroy before it deletes the form. Each of these
// hooks runs inside the application object's guard, so a failure goes to the exception handler and the form
// carries on, as a screen's event handlers do. showModal() runs the form through the application object's
// modal driver.
//
// Texts: a form's translation table is the union of what each level adds with addTexts(); it is registered
// with the data module's language dispatcher when there is one.

#include "platform/ui/Translator.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <utility>

class QFrame;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace zorla {

class TF_Global_Form5;

// Deletes a form after its FormDestroy.
struct FormDeleter {
    void operator()(TF_Global_Form5* form) const;
};
template <class F>
using FormPtr = std::unique_ptr<F, FormDeleter>;

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    ~TF_Global_Form5() override;

    // Builds the form with its arguments (the owner first, as a rule the application object's window),
    // then runs its FormCreate.
    template <class F, class... Args>
    static FormPtr<F> create(Args&&... args)
    {
        FormPtr<F> form(new F(std::forward<Args>(args)...));
        static_cast<TF_Global_Form5*>(form.get())->runFormCreate();
        return form;
    }

    // As create(), but a failing FormCreate reaches the caller (the form is freed) instead of the exception
    // handler: for a form that the exception handler itself creates.
    template <class F, class... Args>
    static FormPtr<F> createOrThrow(Args&&... args)
    {
        FormPtr<F> form(new F(std::forward<Args>(args)...));
        static_cast<TF_Global_Form5*>(form.get())->runFormCreate(false);
        return form;
    }

    // Shows the form modally through the application object's modal driver; its result code.
    int showModal();

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QFrame* Panel_Separator_1;
    QFrame* Bevel_Panel;

    // Where the screen's own controls go, under the tool bar.
    QWidget* clientArea() const { return client_; }
    // A tool-bar button of the standard size.
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint);
    // Shows or hides a tool-bar button (the tool bar keeps a button's visibility in its action).
    void setBotaoVisivel(QToolButton* b, bool on);
    bool botaoVisivel(QToolButton* b) const;

    // The numbered text (IDS_n) of the form's table in the active language; empty without a dispatcher.
    QString text(const QString& key) const;

protected:
    explicit TF_Global_Form5(QWidget* owner = nullptr);

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormDestroy() {}

    // Adds entries to the form's translation table (a later entry of the same key wins).
    void addTexts(const ui::TextTable& table);

    void showEvent(QShowEvent* event) override;

private:
    friend struct FormDeleter;
    void runFormCreate(bool guarded = true);
    void runFormDestroy();

    QWidget* client_;
    ui::TextTable texts_;
    bool created_ = false;
    bool destroyed_ = false;
};

}  // namespace zorla
