#pragma once
// TF_Single_Form5: the base of the library's simple modal screens (not a list, not an editor of the caller's
// record). Adds to the frame the "&Sair" button B_Sair, the pop-up menu PopupMenu3 whose item Sair1 (Esc) clicks
// B_Sair, and Enter moving the focus to the next control (key preview on; multi-line text boxes and grids keep
// Enter, and in a standard data grid Enter selects the next column first: see ui::EnterAsTab, Simple variant).
//
// Descendants override the hooks below and call the base's own step by name where they need it
// (TF_Single_Form5::FormShow() first in their FormShow).

#include "framework/C_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

namespace zorla {

namespace ui {
class EnterAsTab;
}

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    // The Enter handling of the form (FormKeyPress); descendants with standard data grids tell it which.
    ui::EnterAsTab* enterAsTab() const { return FormKeyPress_; }

protected:
    explicit TF_Single_Form5(QWidget* owner = nullptr);

    // Processes the pending window messages once.
    void FormCreate() override;
    void FormShow() override {}
    void FormDestroy() override {}
    // Closes the form.
    virtual void B_SairClick();
    // Clicks B_Sair.
    virtual void Sair1Click();

private:
    ui::EnterAsTab* FormKeyPress_;
};

}  // namespace zorla
