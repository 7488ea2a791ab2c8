#pragma once
// TF_DetailGrid5: the base of the library's record editors. An editor owns no data: the calling list hands
// it its own query (as a rule the list's MainTable) through one of the entry operations, and the editor
// inserts, changes or deletes that query's current row and saves it through the query's cached updates
// inside a database transaction.
//
// Entry operations (each sets MainTable to the caller's query):
//   NovoRegistro      reads the rights, leaves a read-only mode of an earlier showing, inserts a row and
//                     shows the editor modally; a row still being edited afterwards is dropped.
//   AlteraRegistro    reads the rights, puts the current row into edit and shows the editor modally; without
//                     the update right the editor opens read-only (below). A leftover edit is cancelled.
//   ConsultaRegistro  shows the current row with B_Novo, B_Grava, Novo1 and Grava1 disabled; reads no rights.
//   ExcluiRegistro    asks IDS_0 (Yes/No) and deletes the current row, saving at once.
//
// Saving (Grava, and ExcluiRegistro likewise): start a transaction unless one is open (a caller's open
// transaction is used and committed too), post, apply the cached updates, OnCommit, commit, and only then
// mark the cached updates applied. On failure: roll back, put the row back into edit (a delete: cancel the
// cached updates, which brings the row back) and re-raise, so the caller's handler stops and the error
// dialog shows the error. A commit refused by the server (a deferred constraint) leaves the changes
// pending, to be applied again by the next save. A save of a row another user deleted since the query read it
// (db::RowGoneError of the query's own update object) drops what was typed into it and closes the editor.
//
// Read-only mode: an editor opened for change without the update right disables, when it is shown, every
// tool button but B_Sair and every menu item but Sair1 (its own and its descendant's, however many) and
// makes its standard data grids read-only; other grids and data-aware edits still take typing, but no
// command saves and closing asks nothing. The mode lasts until the next NovoRegistro on the same instance,
// which gives every command its former state back.
//
// Closing (B_SairClick, Sair1 on Esc, the window's close): unless this opening is a change without the update
// right (a read-only mode left from an earlier opening does not count, so typed changes are never dropped
// without the question; an insert always asks), a field being typed into is written and its exit
// check runs (ExecutaOnExit); then, when the query has changes, IDS_1 asks Yes (save; a failing save keeps
// the editor open with the error shown), No (drop the cached updates) or Cancel (the editor stays open).
//
// Enter moves to the next control; a multi-line text box keeps it and a standard data grid moves to its
// next column (ui::EnterAsTab, Editor variant). PopupMenu2 (Adiciona1, Modifica1, Exclui1) is there for
// descendants' grids: usePopupMenu2 attaches it, and its shortcuts then work while that grid has the focus.
//
// Descendants override the hooks and call the base's step by name (TF_DetailGrid5::FormShow() first in their
// FormShow). Every hook runs inside the application object's guard.

#include "framework/C_Global_Form5.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QMenu;
class QToolButton;

namespace zorla {

namespace db {
class Query;
}
namespace ui {
class DbGrid;
class EnterAsTab;
}

// One entry of the state kept before the read-only mode: entry 0 is the form with its show handler, each
// further entry one tool button or menu item (Enabled) or standard grid (ReadOnly).
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass;  // the object's class name
    bool Enabled = false;
    bool ReadOnly = false;
    std::function<void()> OnShow;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(QKeyEvent&)> OnKeyDown;
};

class TF_DetailGrid5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    ~TF_DetailGrid5() override;

    QAction* Template_Separator1;
    QToolButton* B_Novo;
    QToolButton* B_Grava;
    QAction* Template_Separator2;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;   // Insert
    QAction* Grava1;  // Ctrl+S
    QAction* N1;      // separator
    QAction* Sair1;   // Esc
    QMenu* PopupMenu2;
    QAction* Adiciona1;  // Insert
    QAction* Modifica1;  // Enter
    QAction* Exclui1;    // Ctrl+Del

    // The caller's query the editor works on; set by each entry operation.
    db::Query* MainTable = nullptr;
    // Focused each time the editor is shown; at creation the control that had the focus as designed (the
    // one a descendant's constructor gave the focus to).
    QPointer<QWidget> FirstTabField;
    // Runs inside the saving transaction just before the commit: false after a save, true after a delete.
    std::function<void(bool)> OnCommit;
    // For descendants; the base never calls it.
    std::function<void()> OnCancel;
    // The user's rights, read by NovoRegistro and AlteraRegistro: true forbids.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Asks the next showing to enter the read-only mode.
    bool SaveObjectsNow = false;
    // A save or a delete of this editor was committed (what the caller reads again after it then follows a
    // stored change).
    bool Gravou = false;

    // The state kept before the read-only mode (empty when the editor is not read-only).
    const std::vector<TSavedObject>& SavedObjects() const { return SavedObjects_; }
    int SavedObjectsCount() const { return int(SavedObjects_.size()); }

    void NovoRegistro(db::Query& Query);
    void AlteraRegistro(db::Query& Query);
    void ConsultaRegistro(db::Query& Query);
    // Retorno is the answer (a ui::Button value) taken when Pergunta is false; only Yes deletes.
    void ExcluiRegistro(db::Query& Query, bool Pergunta = true, int Retorno = 0);

    // Inserts a row into MainTable.
    void Novo();
    // Puts MainTable into edit state.
    void Altera();
    // Saves MainTable (see above); descendants call it after their own checks.
    virtual void Grava();
    // Drops every cached update of MainTable.
    void Cancela();
    // Writes the text pending in the focused data-aware control into its field and runs the control's exit
    // handler once, so that a failure of either reaches the caller; the focus then returns to the control.
    void ExecutaOnExit();
    // Sorts the grid's query by the field of the clicked column (the grid's titleClicked); no screen binds it.
    void CliqueTitulo(ui::DbGrid& grade, int coluna);

    // Makes PopupMenu2 the pop-up menu of a descendant's grid; its shortcuts act while the grid has the focus.
    void usePopupMenu2(QWidget* grade);

    // The Enter handling of the form (FormKeyPress).
    ui::EnterAsTab* enterAsTab() const { return FormKeyPress_; }

protected:
    explicit TF_DetailGrid5(QWidget* owner = nullptr);

    // OnCommit and OnCancel empty; FirstTabField from the designed focus.
    void FormCreate() override;
    // Focuses FirstTabField when it can take the focus.
    void FormShow() override;
    void FormDestroy() override {}
    // Enters the read-only mode when SaveObjectsNow asks for it. Runs at every activation of the window.
    virtual void FormActivate();
    // The closing question; event.ignore() keeps the editor open.
    virtual void FormClose(QCloseEvent& event);
    // ExecutaOnExit, Grava, a new row, then the show handler again.
    virtual void B_NovoClick();
    // ExecutaOnExit, Grava, close.
    virtual void B_GravaClick();
    virtual void B_SairClick();
    virtual void Novo1Click();
    virtual void Grava1Click();
    virtual void Sair1Click();

    // The form's show handler: FormShow, until the read-only mode takes it away (B_NovoClick runs it too).
    std::function<void()> OnShow;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void gravaEmTransacao(const std::function<void()>& alteracao, bool exclusao, const std::function<void()>& desfaz);
    void LeDireitos();
    void entraSomenteLeitura();
    void saiSomenteLeitura();
    template <class F>
    void mostraModal(F&& depois);

    std::vector<TSavedObject> SavedObjects_;
    // This opening is a change without the update right (AlteraRegistro); closing asks nothing then.
    bool somenteLeitura_ = false;
    QList<QPointer<QWidget>> gradesMenu2_;
    ui::EnterAsTab* FormKeyPress_;
};

}  // namespace zorla
