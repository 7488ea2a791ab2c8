/*
 * Builds the frame shared by the library's forms, a tool bar above an empty client area, and runs
 * the hooks of a form's life. FormCreate and FormDestroy run at most once each, through
 * runFormCreate and runFormDestroy, while FormShow runs from the show event. Descendants fill the
 * client area, add buttons with addToolButton and pass their texts to addTexts, which merges them
 * with those of their base.
 */
#include "framework/C_Global_Form5.h"

#include "framework/U_Datamodule_Library.h"
#include "platform/ui/LibraryApp.h"

#include <algorithm>

#include <QFrame>
#include <QShowEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

// FormDestroy has to run before delete: once the base destructor is reached the descendant's part
// is gone, and a virtual call would no longer get to its override.
void FormDeleter::operator()(TF_Global_Form5* form) const
{
    if (!form)
        return;
    form->runFormDestroy();
    delete form;
}

TF_Global_Form5::TF_Global_Form5(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    auto* barLayout = new QVBoxLayout(Panel_ToolBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);

    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(4);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setFloatable(false);
    ToolBar1->setMovable(false);

    Panel_Separator_1 = new QFrame(Panel_ToolBar);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedHeight(2);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    barLayout->addWidget(Panel_TopToolBar);
    barLayout->addWidget(ToolBar1);
    barLayout->addWidget(Panel_Separator_1);
    barLayout->addWidget(Bevel_Panel);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("clientArea"));

    layout->addWidget(Panel_ToolBar);
    // The stretch gives the client area the height left over, so the tool bar keeps its own.
    layout->addWidget(client_, 1);
}

TF_Global_Form5::~TF_Global_Form5() = default;

QToolButton* TF_Global_Form5::addToolButton(const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setFixedSize(70, 26);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addWidget(button);
    return button;
}

namespace {

// QToolBar wraps a widget in an action of its own and shows or hides it through that, so the
// action has to be found from the button. Gives null for a button that is not on this bar.
QAction* acaoDoBotao(QToolBar* barra, QToolButton* b)
{
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == b)
            return a;
    return nullptr;
}

}  // namespace

void TF_Global_Form5::setBotaoVisivel(QToolButton* b, bool on)
{
    if (QAction* a = acaoDoBotao(ToolBar1, b))
        a->setVisible(on);
}

bool TF_Global_Form5::botaoVisivel(QToolButton* b) const
{
    const QAction* a = acaoDoBotao(ToolBar1, b);
    // Reads the action and not the widget, so the answer holds before the form is shown; a button
    // outside the bar counts as visible.
    return a ? a->isVisible() : true;
}

int TF_Global_Form5::showModal()
{
    return ui::LibraryApp::instance().modal().exec(*this);
}

// A later entry with the same key replaces the earlier one, so a descendant can reword a button of
// its base. The whole merged table is registered again on each call; without the data module the
// texts are just kept in texts_.
void TF_Global_Form5::addTexts(const ui::TextTable& table)
{
    for (const ui::TextEntry& entry : table) {
        auto same = std::find_if(texts_.begin(), texts_.end(), [&](const ui::TextEntry& e) { return e.key == entry.key; });
        if (same != texts_.end())
            *same = entry;
        else
            texts_.append(entry);
    }
    if (DataModule_Library)
        DataModule_Library->siLangDispatcher_Main.registerForm(this, texts_);
}

QString TF_Global_Form5::text(const QString& key) const
{
    return DataModule_Library ? DataModule_Library->siLangDispatcher_Main.text(this, key) : QString();
}

void TF_Global_Form5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the form unless a position was set before. The move below sets the attribute itself,
    // so a form shown again stays where the user left it.
    if (!testAttribute(Qt::WA_Moved)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The frame is measured with its title bar and borders, and placed in the area that
            // the task bar leaves free.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Runs after the placing, so FormShow finds the form in its position.
    ui::LibraryApp::instance().guard([this] { FormShow(); });
}

void TF_Global_Form5::runFormCreate(bool guarded)
{
    if (created_)
        return;
    // Set before the call, so that a nested call while FormCreate handles events returns at once;
    // a FormCreate that failed is not tried again either. Unguarded, its exception reaches the
    // caller.
    created_ = true;
    if (guarded)
        ui::LibraryApp::instance().guard([this] { FormCreate(); });
    else
        FormCreate();
}

void TF_Global_Form5::runFormDestroy()
{
    if (destroyed_)
        return;
    // Set first for the same reason, so FormDestroy does not run twice when the form is closed
    // down by hand and then by FormDeleter.
    destroyed_ = true;
    ui::LibraryApp::instance().guard([this] { FormDestroy(); });
}

}  // namespace zorla
