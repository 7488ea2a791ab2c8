/*
 * Gives a simple modal screen its ways of closing and its Enter key handling. The button, the
 * pop-up menu and Esc all end in B_SairClick, because the menu item clicks the button, so a
 * descendant that overrides this one hook covers all three. The constructor builds the controls
 * and hands their texts to the frame's translation table.
 */
#include "framework/C_Form5.h"

#include "platform/ui/DbGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/LibraryApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPalette>
#include <QToolButton>

namespace zorla {

TF_Single_Form5::TF_Single_Form5(QWidget* owner) : TF_Global_Form5(owner)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    B_Sair->setAutoRaise(true);
    // A speed button never takes the focus.
    B_Sair->setFocusPolicy(Qt::NoFocus);
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    B_Sair->setFont(bold);
    QPalette navy = B_Sair->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_Sair->setPalette(navy);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // The shortcut works wherever the focus is in the window, provided the action also belongs to
    // the form, hence addAction below.
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // The form's own shortcut: Esc goes through Sair1 rather than QDialog's reject.
    addAction(Sair1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the form's coordinates, while popup expects screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    auto& app = ui::LibraryApp::instance();
    connect(B_Sair, &QToolButton::clicked, this, [this, &app] { app.guard([this] { B_SairClick(); }); });
    connect(Sair1, &QAction::triggered, this, [this, &app] { app.guard([this] { Sair1Click(); }); });

    FormKeyPress_ = new ui::EnterAsTab(this, ui::EnterAsTab::Variant::Simple);
    // Enter in a standard data grid moves between its columns; the other grids keep Enter.
    FormKeyPress_->setStandardGridTest(ui::DbGrid::isStandard);

    // Each entry gives Portuguese, Spanish and English, in that order. The keys join an object
    // name set above to a property, so renaming a control means changing its key too.
    addTexts({
        {QStringLiteral("B_Sair.text"), {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")}},
        {QStringLiteral("B_Sair.toolTip"),
         {QStringLiteral("Fechar a tela"), QStringLiteral("Cerrar la pantalla"), QStringLiteral("Close the screen")}},
        {QStringLiteral("Sair1.text"), {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")}},
    });
}

// Handlers of waiting events may run before this returns, so a descendant should have ready what
// they use before calling it.
void TF_Single_Form5::FormCreate()
{
    QCoreApplication::processEvents();
}

void TF_Single_Form5::B_SairClick()
{
    close();
}

// Goes through the button rather than calling B_SairClick, so a disabled B_Sair blocks Esc and the
// menu item as well.
void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

}  // namespace zorla
