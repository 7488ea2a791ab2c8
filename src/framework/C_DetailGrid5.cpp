#include "framework/C_DetailGrid5.h"

#include "framework/DireitosUsuario.h"
#include "framework/U_ZORLA.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/OverrideCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <optional>

namespace zorla {

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

bool canTakeFocus(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// A tool button of the screen (not one that a composite control such as a tab bar makes for itself).
bool isCommandButton(const QObject* o)
{
    if (o->metaObject() != &QToolButton::staticMetaObject)
        return false;
    return !qobject_cast<const QTabBar*>(o->parent());
}

// An item of one of the screen's menus.
bool isMenuItem(const QObject* o)
{
    const auto* action = qobject_cast<const QAction*>(o);
    if (!action || qobject_cast<const QWidgetAction*>(action))
        return false;
    const QList<QObject*> places = action->associatedObjects();
    return std::any_of(places.begin(), places.end(), [](QObject* p) { return qobject_cast<QMenu*>(p) != nullptr; });
}

bool isStandardGrid(const QObject* o)
{
    const auto* grid = qobject_cast<const ui::DbGrid*>(o);
    return grid && ui::DbGrid::isStandard(grid);
}

void setCommandEnabled(QObject* o, bool on)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(on);
}

bool commandEnabled(const QObject* o)
{
    // A widget's own setting, not the one it takes from a disabled parent.
    if (const auto* w = qobject_cast<const QWidget*>(o))
        return !w->testAttribute(Qt::WA_ForceDisabled);
    if (const auto* a = qobject_cast<const QAction*>(o))
        return a->isEnabled();
    return false;
}

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* owner) : TF_Global_Form5(owner)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));

    Template_Separator1 = ToolBar1->addSeparator();
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Gravar e inserir um registro"));
    B_Grava = addToolButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"), QStringLiteral("Gravar e fechar a tela"));
    Template_Separator2 = ToolBar1->addSeparator();
    Template_Separator2->setObjectName(QStringLiteral("Template_Separator2"));
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    for (QToolButton* b : {B_Novo, B_Grava, B_Sair}) {
        b->setAutoRaise(true);
        // Speed buttons never take the focus: the field being typed into keeps it.
        b->setFocusPolicy(Qt::NoFocus);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->addAction(QStringLiteral("&Novo"));
    Novo1->setObjectName(QStringLiteral("Novo1"));
    Novo1->setShortcut(QKeySequence(Qt::Key_Insert));
    Grava1 = PopupMenu1->addAction(QStringLiteral("&Grava"));
    Grava1->setObjectName(QStringLiteral("Grava1"));
    Grava1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = PopupMenu1->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // The form's menu: its shortcuts act anywhere in the form (Esc goes through Sair1, not QDialog's reject).
    for (QAction* a : {Novo1, Grava1, Sair1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupMenu2->addAction(QStringLiteral("&Adiciona"));
    Adiciona1->setObjectName(QStringLiteral("Adiciona1"));
    Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addAction(QStringLiteral("&Modifica"));
    Modifica1->setObjectName(QStringLiteral("Modifica1"));
    Modifica1->setShortcut(QKeySequence(Qt::Key_Return));
    Exclui1 = PopupMenu2->addAction(QStringLiteral("&Exclui"));
    Exclui1->setObjectName(QStringLiteral("Exclui1"));
    Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // A grid's menu: its shortcuts act only where the grid has the focus (see usePopupMenu2).
    for (QAction* a : {Adiciona1, Modifica1, Exclui1})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    connect(B_Novo, &QToolButton::clicked, this, [this] { app().guard([this] { B_NovoClick(); }); });
    connect(B_Grava, &QToolButton::clicked, this, [this] { app().guard([this] { B_GravaClick(); }); });
    connect(B_Sair, &QToolButton::clicked, this, [this] { app().guard([this] { B_SairClick(); }); });
    connect(Novo1, &QAction::triggered, this, [this] { app().guard([this] { Novo1Click(); }); });
    connect(Grava1, &QAction::triggered, this, [this] { app().guard([this] { Grava1Click(); }); });
    connect(Sair1, &QAction::triggered, this, [this] { app().guard([this] { Sair1Click(); }); });

    OnShow = [this] { FormShow(); };

    FormKeyPress_ = new ui::EnterAsTab(this, ui::EnterAsTab::Variant::Editor);
    FormKeyPress_->setStandardGridTest(ui::DbGrid::isStandard);

    addTexts({
        {QStringLiteral("IDS_0"),
         {QStringLiteral("Deseja excluir registro?"), QStringLiteral("Desea borrar el registro?"),
          QStringLiteral("Do you delete record?")}},
        {QStringLiteral("IDS_1"),
         {QStringLiteral("Dados alterados. Deseja gravar o registro?"), QStringLiteral("Desea gravar el registro?"),
          QStringLiteral("Do you save record?")}},
    });
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

// ---- Entry operations ----

void TF_DetailGrid5::LeDireitos()
{
    const DireitosUsuario d = LeDireitosUsuario();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

template <class F>
void TF_DetailGrid5::showModalFor(F&& afterwards)
{
    try {
        showModal();
    } catch (...) {
        afterwards();
        throw;
    }
    afterwards();
}

void TF_DetailGrid5::NovoRegistro(db::Query& Query)
{
    MainTable = &Query;
    LeDireitos();
    leaveReadOnlyMode();
    SaveObjectsNow = false;
    somenteLeitura_ = false;
    Novo();
    showModalFor([this] {
        if (MainTable && MainTable->editing())
            MainTable->cancel();
    });
}

void TF_DetailGrid5::AlteraRegistro(db::Query& Query)
{
    MainTable = &Query;
    LeDireitos();
    if (!OnShow && !SavedObjects_.empty())
        OnShow = SavedObjects_.front().OnShow;
    SaveObjectsNow = NO_Update;
    somenteLeitura_ = NO_Update;
    Altera();
    showModalFor([this] {
        if (MainTable && MainTable->editing())
            MainTable->cancel();
    });
}

void TF_DetailGrid5::ConsultaRegistro(db::Query& Query)
{
    MainTable = &Query;
    QObject* const commands[] = {B_Grava, B_Novo, Grava1, Novo1};
    bool kept[4];
    for (int i = 0; i < 4; ++i) {
        kept[i] = commandEnabled(commands[i]);
        setCommandEnabled(commands[i], false);
    }
    showModalFor([&] {
        for (int i = 0; i < 4; ++i)
            setCommandEnabled(commands[i], kept[i]);
    });
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& Query, bool Pergunta, int Retorno)
{
    if (Pergunta)
        Retorno = int(app().messages().ask(text(QStringLiteral("IDS_0")), ui::Button::Yes | ui::Button::No));
    if (Retorno != int(ui::Button::Yes))
        return;
    MainTable = &Query;
    gravaEmTransacao([this] { MainTable->remove(); }, true, [this] { Cancela(); });
}

// ---- Saving ----

void TF_DetailGrid5::Novo()
{
    MainTable->insert();
}

void TF_DetailGrid5::Altera()
{
    MainTable->edit();
}

void TF_DetailGrid5::Grava()
{
    gravaEmTransacao([this] { MainTable->post(); }, false, [this] { Altera(); });
}

// The save pattern shared by saving and deleting: a transaction, the change, the cached updates applied, the
// form's commit step, the commit, then the updates marked applied; on failure roll back, put the form back as
// it was (undo) and re-raise. A transaction already open (a caller's) is the save's: committed with it.
void TF_DetailGrid5::gravaEmTransacao(const std::function<void()>& alteracao, bool exclusao,
                                      const std::function<void()>& desfaz)
{
    // Begun before the form can change: a begin that fails leaves the form as it was.
    std::optional<db::Transaction> transacao(std::in_place, MainTable->database(), db::Transaction::TakeOver);
    try {
        alteracao();
        MainTable->applyUpdates();
        if (OnCommit)
            OnCommit(exclusao);
        transacao->commit();
    } catch (...) {
        // Rolled back before the form is put back: the rows the save applied are then due again.
        transacao.reset();
        // The edited row itself is gone (another user deleted it since the form read it): nothing typed into it
        // can ever be saved, and the form closes without keeping it. Any other failure leaves the form as it was.
        bool semLinha = false;
        try {
            throw;
        } catch (const db::RowGoneError& e) {
            semLinha = e.dataSet() == MainTable;
        } catch (...) {
        }
        if (semLinha) {
            MainTable->cancelUpdates();
            reject();
        } else {
            desfaz();
        }
        throw;
    }
    MainTable->commitUpdates();
}

void TF_DetailGrid5::Cancela()
{
    if (MainTable)
        MainTable->cancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    QPointer<QWidget> focused = focusWidget();
    ui::DbControlLink* link = focused ? dynamic_cast<ui::DbControlLink*>(focused.data()) : nullptr;
    std::function<void()> kept;
    if (link) {
        kept = std::move(link->onExit);
        link->onExit = nullptr;
    }
    // Gives the control its exit handler and the focus back, also when the text or the handler fails.
    struct Restore {
        QPointer<QWidget>& focused;
        ui::DbControlLink* link;
        std::function<void()>& kept;
        ~Restore()
        {
            if (!focused)
                return;
            if (link)
                link->onExit = kept;
            if (canTakeFocus(focused))
                focused->setFocus(Qt::OtherFocusReason);
        }
    } restore{focused, link, kept};

    // The control's pending text goes into its field here, where a refused value reaches the caller; the
    // focus change that follows then has nothing left to write.
    if (link && link->dataSource())
        link->dataSource()->updateRecord();
    if (focused)
        focused->clearFocus();
    if (kept)
        kept();
}

void TF_DetailGrid5::CliqueTitulo(ui::DbGrid& grid, int column)
{
    ui::OverrideCursor hourglass;
    db::Field* field = grid.datasetModel() ? grid.datasetModel()->fieldOfColumn(column) : nullptr;
    auto* query = grid.dataSource() ? qobject_cast<db::Query*>(grid.dataSource()->dataSet()) : nullptr;
    if (!field || !query)
        return;
    const QString name = field->name();
    db::SqlText& sql = query->sql();
    const QString whereMarker = QStringLiteral("/* Clausula WHERE */");
    const QString orderMarker = QStringLiteral("/* Clausula ORDER BY */");
    const bool hasWhere = sql.indexContaining(whereMarker) >= 0;
    const int order = sql.lastIndexContaining(orderMarker);
    if (order > 0)
        sql.removeFrom(order);
    if (!hasWhere)
        sql.add(whereMarker);
    sql.add(orderMarker);
    sql.add(QStringLiteral("ORDER BY \"%1\"").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    query->open();
}

void TF_DetailGrid5::usePopupMenu2(QWidget* grid)
{
    grid->addActions({Adiciona1, Modifica1, Exclui1});
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& pos) { PopupMenu2->popup(grid->mapToGlobal(pos)); });
    if (popupGrids_.isEmpty()) {
        // Insert is both the form's Novo1 and the grid's Adiciona1: in the grid, the grid's menu answers, as
        // the menu of the focused control came first in the original. Two live shortcuts would cancel out.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            const bool inGrid = std::any_of(popupGrids_.begin(), popupGrids_.end(), [now](const QPointer<QWidget>& g) {
                return g && now && (g == now || g->isAncestorOf(now));
            });
            Novo1->setShortcut(inGrid ? QKeySequence() : QKeySequence(Qt::Key_Insert));
        });
    }
    popupGrids_.append(grid);
}

// ---- Read-only mode ----

void TF_DetailGrid5::enterReadOnlyMode()
{
    raise();
    activateWindow();
    // Entering again (a second change without the right) keeps the states from before the first time.
    const bool again = !SavedObjects_.empty();
    if (!again) {
        TSavedObject form;
        form.SavedObject = this;
        form.SavedClass = QString::fromLatin1(metaObject()->className());
        form.OnShow = OnShow;
        SavedObjects_.push_back(std::move(form));
    }
    OnShow = nullptr;
    const auto known = [this](QObject* o) {
        return std::any_of(SavedObjects_.begin(), SavedObjects_.end(),
                           [o](const TSavedObject& s) { return s.SavedObject == o; });
    };
    // findChildren lists the components in creation order, each before its own children.
    const QList<QObject*> components = findChildren<QObject*>();
    for (QObject* o : components) {
        const bool command = (isCommandButton(o) && o != B_Sair) || (isMenuItem(o) && o != Sair1);
        const bool grid = isStandardGrid(o);
        if (!command && !grid)
            continue;
        if (!known(o)) {
            TSavedObject entry;
            entry.SavedObject = o;
            entry.SavedClass = QString::fromLatin1(o->metaObject()->className());
            if (command)
                entry.Enabled = commandEnabled(o);
            else
                entry.ReadOnly = static_cast<ui::DbGrid*>(o)->isReadOnly();
            SavedObjects_.push_back(std::move(entry));
        }
        if (command)
            setCommandEnabled(o, false);
        else
            static_cast<ui::DbGrid*>(o)->setReadOnly(true);
    }
    SaveObjectsNow = false;
}

void TF_DetailGrid5::leaveReadOnlyMode()
{
    for (size_t i = 0; i < SavedObjects_.size(); ++i) {
        const TSavedObject& s = SavedObjects_[i];
        if (i == 0) {
            OnShow = s.OnShow;
            continue;
        }
        if (!s.SavedObject)
            continue;
        if (auto* grid = qobject_cast<ui::DbGrid*>(s.SavedObject.data()))
            grid->setReadOnly(s.ReadOnly);
        else
            setCommandEnabled(s.SavedObject, s.Enabled);
    }
    SavedObjects_.clear();
}

// ---- Handlers ----

void TF_DetailGrid5::FormCreate()
{
    OnCommit = [](bool) {};
    OnCancel = [] {};
    FirstTabField = focusWidget();
}

void TF_DetailGrid5::FormShow()
{
    if (canTakeFocus(FirstTabField))
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid5::FormActivate()
{
    if (SaveObjectsNow)
        enterReadOnlyMode();
}

void TF_DetailGrid5::FormClose(QCloseEvent& event)
{
    // A change opened without the update right saves nothing: no question. The commands that an earlier
    // read-only opening left disabled do not count: what was typed belongs to this opening.
    if (!MainTable || somenteLeitura_)
        return;
    if (MainTable->editing())
        ExecutaOnExit();
    if (!MainTable->cachedUpdates() || !(MainTable->updatesPending() || DataSetAlterado(MainTable)))
        return;
    switch (app().messages().ask(text(QStringLiteral("IDS_1")), ui::Button::Yes | ui::Button::No | ui::Button::Cancel)) {
    case ui::Button::Yes:
        Grava();
        break;
    case ui::Button::No:
        Cancela();
        break;
    default:
        event.ignore();
        break;
    }
}

void TF_DetailGrid5::B_NovoClick()
{
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow();
}

void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick()
{
    close();
}

void TF_DetailGrid5::Novo1Click()
{
    B_Novo->click();
}

void TF_DetailGrid5::Grava1Click()
{
    B_Grava->click();
}

void TF_DetailGrid5::Sair1Click()
{
    B_Sair->click();
}

// ---- Events ----

void TF_DetailGrid5::showEvent(QShowEvent* event)
{
    // As the frame's own showing, but through the show handler, which the read-only mode takes away.
    QDialog::showEvent(event);
    if (!testAttribute(Qt::WA_Moved)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    if (OnShow)
        app().guard([this] { OnShow(); });
    // The read-only mode must not wait for the window manager to activate the window.
    if (SaveObjectsNow)
        app().guard([this] { enterReadOnlyMode(); });
}

void TF_DetailGrid5::closeEvent(QCloseEvent* event)
{
    event->accept();
    try {
        FormClose(*event);
    } catch (...) {
        event->ignore();
        app().handle(std::current_exception());
    }
    if (event->isAccepted())
        QDialog::closeEvent(event);
}

bool TF_DetailGrid5::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        app().guard([this] { FormActivate(); });
    return TF_Global_Form5::event(event);
}

}  // namespace zorla
