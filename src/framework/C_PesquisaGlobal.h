#pragma once
// TF_PesquisaGlobal ("Pesquisa "): the oldest search dialog, created at start-up and freed by LibExit; no
// screen of the library opens it. The caller sets Query's statement, which takes the text parameter
// :WordSearch, and the fields ResultField and WordSearch, then calls Open. With WordSearch the search bar
// shows: the typed text, upper-cased (a-z) and trimmed, goes to :WordSearch as a pattern ("Conteúdo":
// %text%, "Iniciado por": text%, "Finalizado por": %text) and the query reopens. A title click re-sorts
// through OrdenaGridPorColuna.

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QDialog>
#include <QVariant>
#include <QVariantList>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace zorla {

namespace ui {
class DbGrid;
}

// Re-sorts the query of a grid's data source by the clicked column, ascending, or descending when it was
// ascending by that column: the statement is split at its first "where" and first "order by" (any case),
// and rebuilt as base, " where " condition, " order by " quoted name and " ASC /* ORDER ASC */" or
// " DESC /* ORDER DESC */". A grid whose dataset is no query is left alone. When the new statement fails,
// "Erro no filtro!" shows, the old statement is reopened and the routine stops silently.
void OrdenaGridPorColuna(ui::DbGrid& Grid, int Column);

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* owner = nullptr);
    ~TF_PesquisaGlobal() override;

    db::Query Query;
    db::DataSource DataSource1;
    ui::DbGrid* DBGrid1;
    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* Word_Search;
    QRadioButton* RadioButton1;  // "Conteúdo"
    QRadioButton* RadioButton2;  // "Iniciado por"
    QRadioButton* RadioButton3;  // "Finalizado por"
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Pesquisa;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Pesquisar2;

    int ResultField = 1;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;  // not read
    // The confirmed row's values.
    QVariantList Results;

    // Shows the dialog; the ResultField-th column of the confirmed row (every column kept in Results), or
    // null.
    QVariant Open();
    // One of the confirmed row's values, by 1-based position (null when out of range).
    QVariant GetResults(int Index) const;

    void FormShow();
    void B_PesquisaClick();
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1TitleClick(int column);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setWordSearchParam();
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

}  // namespace zorla
