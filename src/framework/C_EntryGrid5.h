#pragma once
// TF_EntryGrid5: the base of the library's list screens. It shows the rows of MainTable (cached updates
// through UPD_MainTable; descendants give both their statements), reads the user's rights when shown and
// enables its commands from them and from the presence of a current row, and offers the criteria filter
// (TF_FiltroGlobal2, its criteria kept in Q_Criterio_Filtro2 from show to close), a printed column listing
// of the screen's grid (TF_Listagem5) and sorting by a click on a column title.
//
// Commands: the tool-bar buttons B_Novo, B_Altera, B_Exclui, B_Localiza, B_Pesquisa_Principal, B_Filtro,
// B_Print and B_Sair, each clicking its hook (B_NovoClick, ...); the pop-up menu items Novo1 (Insert),
// Altera1 (Alt+Enter), Exclui1 (Ctrl+Del), Filtro1 (Ctrl+F), Imprime1 (Ctrl+P) and Sair1 (Alt+F4) click
// their buttons. Descendants override the hooks and call the base's by name where they need its step; every
// hook runs inside the application object's guard. A descendant hides a button with setBotaoVisivel (the
// tool bar shows its buttons through their actions); a hidden button keeps its enabled state.
//
// Rights: NO_Insert, NO_Update, NO_Delete are true exactly when pkg_zorla's get_NO_INSERT, get_NO_UPDATE,
// get_NO_DELETE give 1 (null allows). The list disables Novo without the insert right and Exclui without
// the delete right; the update right is the editor's business.
//
// Enter (FormKeyPress, the List variant of ui::EnterAsTab) moves to the next control, out of a multi-line
// box too, and between the columns of a standard data grid; key preview starts off, as in every list.

#include "framework/C_FiltroGlobal2.h"
#include "framework/C_Global_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QAction;
class QCloseEvent;
class QMenu;
class QToolButton;

namespace zorla {

namespace ui {
class DbGrid;
class EnterAsTab;
}  // namespace ui

// Copies the rows of Origem into Destino: Destino is closed and reopened (a cached-updates query whose
// statement returns no row comes back empty), then every row of Origem, from the first, is appended with
// its fields copied by position and posted. Raises when Destino has fewer fields than Origem.
void CopiaRegistros(db::DataSet& Destino, db::DataSet& Origem);

class TF_EntryGrid5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    ~TF_EntryGrid5() override;

    db::Query MainTable;
    db::UpdateSql UPD_MainTable;
    db::DataSource DS_MainTable;
    db::Query Q_Criterio_Filtro2;
    db::UpdateSql Upd_Criterio;

    QToolButton* B_Novo;
    QToolButton* B_Altera;
    QToolButton* B_Exclui;
    QToolButton* B_Localiza;
    QToolButton* B_Pesquisa_Principal;
    QToolButton* B_Filtro;
    QToolButton* B_Print;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Altera1;
    QAction* Exclui1;
    QAction* Filtro1;
    QAction* Imprime1;
    QAction* Sair1;

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // The filter dialog while B_FiltroClick runs.
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
    // The grid B_PrintClick lists, in this order of preference: a standard data grid, a table view, a
    // banded table view. A descendant sets the one it shows.
    ui::DbGrid* Grid = nullptr;
    ui::DbGrid* cxGridTV = nullptr;
    ui::DbGrid* cxGridBandTV = nullptr;

    ui::EnterAsTab* enterAsTab() const { return FormKeyPress_; }

    // B_Novo follows the insert right; B_Altera and B_Print need a current row; B_Exclui a current row
    // and the delete right. Hidden buttons keep their state; the menu items follow their buttons.
    void Ativa_Desativa_Botoes();

    // Sorts the query of a standard grid's data source by the field of the clicked column: the text from
    // the last ORDER BY marker on (a marker on the first line does not count) is replaced by the marker and
    // "ORDER BY" with the field's name quoted; the WHERE marker is added first when the text has none. The
    // query is reopened; the hourglass shows meanwhile.
    void CliqueTitulo(ui::DbGrid& grid, int column);
    // The same for a table view, with "ASC" or "DESC" after the name.
    void CliqueTituloCxGrid(ui::DbGrid& pGrid, int column, Qt::SortOrder order);

protected:
    explicit TF_EntryGrid5(QWidget* owner = nullptr);

    // Opens the (empty) criteria, reads the rights, opens MainTable and enables the commands.
    void FormShow() override;
    // Forgets the criteria.
    virtual void FormClose();
    // Closes MainTable.
    void FormDestroy() override;

    virtual void MainTableAfterOpen();
    virtual void MainTableAfterPost();
    virtual void MainTableAfterDelete();

    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    // Takes the focus away from the focused control, so that a pending edit writes its text.
    virtual void B_LocalizaClick();
    virtual void B_Pesquisa_PrincipalClick() {}
    // Runs the filter dialog over MainTable with the saved criteria; keeps its criteria when it filtered.
    virtual void B_FiltroClick();
    // Lists Grid, cxGridTV or cxGridBandTV (the first set) with the title "Listagem " + caption.
    virtual void B_PrintClick();
    virtual void B_SairClick();

    void Novo1Click();
    void Altera1Click();
    void Exclui1Click();
    void Filtro1Click();
    void Imprime1Click();
    void Sair1Click();

    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* addCommand(const QString& name, const QString& caption, const QString& hint, void (TF_EntryGrid5::*hook)());
    QAction* addMenuItem(const QString& name, const QString& caption, const QKeySequence& key, void (TF_EntryGrid5::*hook)());
    void reordena(ui::DbGrid& grid, int column, const QString& suffix);
    void habilita(QToolButton* b, bool on);

    ui::EnterAsTab* FormKeyPress_;
};

}  // namespace zorla
