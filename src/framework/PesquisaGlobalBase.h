#pragma once
// What the search dialogs TF_PesquisaGlobal5, TF_PesquisaGlobal2 and TF_PesquisaGlobalXE share: a caller's
// SELECT wrapped as "SELECT * FROM (" statement ") PESQUISA" with the clause markers after it, a read-only
// grid of its rows, and a search bar (column, operator, letter case, value) whose search rewrites the
// condition between the markers and reopens the query. A title click sorts by that column, keeping the
// condition.
//
// Safety: the searched column is one of the query's own fields (a fixed list), written quoted; the value
// the user types always reaches the database as the bound parameter :VALOR_PESQUISA, compared as text.
// A column that is not text is compared in the text the grid shows for it (colunaComoTexto: "10/01/2024",
// "12,5"), never in the session's own formats. Only "&Idêntico" with a comparison operator compares the
// column itself, with the value read as a Brazilian user types a number or a date; a value that reads as
// neither is bound as typed, and the database's refusal reaches the error dialog.

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace zorla {

namespace ui {
class DbGrid;
}

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

class PesquisaGlobalBase : public QDialog {
    Q_OBJECT
public:
    ~PesquisaGlobalBase() override;

protected:
    // The data query; each dialog shows it under its own name.
    db::Query data_;

public:
    db::DataSource DataSource1;
    ui::DbGrid* DBGrid1;
    QFrame* Panel1;
    QLineEdit* Word_Search;
    QComboBox* ComboBox1;  // the column searched
    QComboBox* ComboBox2;  // the operator
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QToolBar* ToolBar2;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Tabela;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    // The style of the current call (1 with the search bar).
    int Tag = 0;

    // The comparison part of the condition for an operator of the list and the value (trimmed): the
    // operator and the parameter. parametro receives the value to bind ("%" added for the patterns).
    static QString Predicado(const QString& Operador, const QString& Valor, QString& parametro);

    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void OK1Click();
    void Cancela1Click();
    void Word_SearchChange();
    void DBGrid1TitleClick(int column);
    void FormShow();
    // Bound to nothing: close the form; click B_OK.
    void B_SairClick();
    void B_SairClick2();
    void DBGrid3D1DblClick();

protected:
    struct Options {
        QStringList operators;
        QString searchButtonName;
        QString searchButtonCaption;
        QString searchButtonHint;
        QString pesquisar1Caption;
        QString localizar1Caption;
        bool hidesRowid = false;
        bool focusWordSearchOnlyWhenTag = true;
    };
    PesquisaGlobalBase(const Options& options, QWidget* owner);

    // The wrapped statement, opened; the column list filled (ROWID entries removed when the dialog hides
    // them), the default column and operator selected, the dialog shown; the ResultField-th value of the
    // confirmed row, or null.
    QVariant runOpen(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                     const QString& OrderField);
    // Rewrites the condition from the search bar and reopens the query; the number of rows found.
    int pesquisa();
    void QueryAfterOpen();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What Enter in the edit box and Localizar1 run.
    virtual void search() = 0;

    QToolButton* searchButton_;

private:
    Options options_;
    // The statement's fields as the last open gave them: a failed search closes the query.
    QStringList fieldNames_;
    QList<db::FieldType> fieldTypes_;
    QStringList fieldsAsText_;  // colunaComoTexto of each field
    bool selectOnActivation_ = false;  // the carried text is selected again when the window is activated
};

}  // namespace zorla
