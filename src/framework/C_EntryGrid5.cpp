/*
 * Runs a list window over one query, MainTable: opens it, keeps the buttons and menu items in step
 * with the user's rights and the presence of rows, and filters, prints or re-sorts what is listed.
 * Showing the form opens the criteria query, reads the rights and then opens MainTable, whose
 * open, post and delete events recompute the enabled state. Menu items act by clicking their
 * buttons, so a button's state governs both. Filter criteria live in a second query that holds
 * rows only in its update cache and is copied to and from the filter dialog.
 */
#include "framework/C_EntryGrid5.h"

#include "framework/DireitosUsuario.h"
#include "framework/SqlClausulas.h"
#include "framework/U_Listagem5.h"
#include "platform/Error.h"
#include "platform/db/DatasetModel.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/OverrideCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace zorla {

namespace {

}  // namespace

// Leaves a button that botaoVisivel rejects in whatever enabled state it had; the matching menu
// item then mirrors that old state.
void TF_EntryGrid5::habilita(QToolButton* b, bool on)
{
    if (botaoVisivel(b))
        b->setEnabled(on);
}

// Copies by field position, not by name, so both datasets must list their columns in the same
// order. Extra trailing fields of Destino are left unset. Origem must be open already and ends up
// past its last row.
void CopiaRegistros(db::DataSet& Destino, db::DataSet& Origem)
{
    // Reopening discards the rows Destino held, provided its own SELECT returns none, as the
    // criteria query's does; otherwise the copies are appended to what it reads.
    Destino.close();
    Destino.open();
    // Checked before any row is copied: 4 destination fields against 5 in the source throws, while
    // 6 against 5 passes.
    if (Destino.fieldCount() < Origem.fieldCount())
        throw Error(QStringLiteral("CopiaRegistros: o destino tem %1 campos e a origem %2")
                        .arg(Destino.fieldCount())
                        .arg(Origem.fieldCount()));
    Origem.first();
    while (!Origem.eof()) {
        Destino.append();
        for (int i = 0; i < Origem.fieldCount(); ++i)
            Destino.fieldAt(i).setValue(Origem.fieldAt(i).value());
        Origem.next();
        Destino.post();
    }
}

TF_EntryGrid5::TF_EntryGrid5(QWidget* owner) : TF_Global_Form5(owner)
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    auto& app = ui::LibraryApp::instance();

    MainTable.setObjectName(QStringLiteral("MainTable"));
    // Posts and deletes stay in the query's cache until they are applied through UPD_MainTable.
    MainTable.setCachedUpdates(true);
    MainTable.setUpdateObject(&UPD_MainTable);
    // The three events go through the guard because they call hooks of the form, and an error in
    // one has to be handled there rather than escape into the dataset.
    MainTable.afterOpen = [this, &app](db::DataSet&) { app.guard([this] { MainTableAfterOpen(); }); };
    MainTable.afterPost = [this, &app](db::DataSet&) { app.guard([this] { MainTableAfterPost(); }); };
    MainTable.afterDelete = [this, &app](db::DataSet&) { app.guard([this] { MainTableAfterDelete(); }); };
    DS_MainTable.setDataSet(&MainTable);

    Q_Criterio_Filtro2.setObjectName(QStringLiteral("Q_Criterio_Filtro2"));
    Q_Criterio_Filtro2.setDatabaseName(QStringLiteral("Data_base"));
    // A table without storage: the casts fix the column types and widths (2, 30, 15, 40 and 40
    // characters) and the false condition returns no row, so each opening starts empty.
    Q_Criterio_Filtro2.setSql(QStringLiteral("SELECT CAST(' ' AS CHAR(2)) conector, CAST(' ' AS CHAR(30)) campo,\n"
                                             "CAST(' ' AS CHAR(15)) operador, CAST(' ' AS CHAR(40)) valor1,\n"
                                             "CAST(' ' AS CHAR(40)) valor2\n"
                                             "FROM dual\n"
                                             "where 1 = 0"));
    Q_Criterio_Filtro2.setCachedUpdates(true);
    // With cached updates on, the rows exist only in memory. The statements are bare SQL comments
    // that merely make the query editable; they write nothing to the database.
    Upd_Criterio.modifySql.setText(QStringLiteral("/* inserido para permitir alterar */"));
    Upd_Criterio.insertSql.setText(QStringLiteral("/* inserido para permitir inserir */"));
    Upd_Criterio.deleteSql.setText(QStringLiteral("/* inserido para permitir excluir */"));
    Q_Criterio_Filtro2.setUpdateObject(&Upd_Criterio);

    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    B_Novo = addCommand(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"),
                        &TF_EntryGrid5::B_NovoClick);
    B_Altera = addCommand(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                          QStringLiteral("Altera o registro corrente"), &TF_EntryGrid5::B_AlteraClick);
    B_Exclui = addCommand(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                          QStringLiteral("Exclui o registro corrente"), &TF_EntryGrid5::B_ExcluiClick);
    B_Localiza = addCommand(QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                            QStringLiteral("Localiza um registro"), &TF_EntryGrid5::B_LocalizaClick);
    B_Pesquisa_Principal = addCommand(QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"),
                                      QStringLiteral("Localiza um registro"), &TF_EntryGrid5::B_Pesquisa_PrincipalClick);
    B_Filtro = addCommand(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"), QStringLiteral("Filtra os dados"),
                          &TF_EntryGrid5::B_FiltroClick);
    B_Print = addCommand(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                         QStringLiteral("Imprime relatório de conferência"), &TF_EntryGrid5::B_PrintClick);
    B_Sair = addCommand(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                        &TF_EntryGrid5::B_SairClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = addMenuItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert),
                        &TF_EntryGrid5::Novo1Click);
    Altera1 = addMenuItem(QStringLiteral("Altera1"), QStringLiteral("&Altera"), QKeySequence(Qt::ALT | Qt::Key_Return),
                          &TF_EntryGrid5::Altera1Click);
    Exclui1 = addMenuItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                          &TF_EntryGrid5::Exclui1Click);
    Filtro1 = addMenuItem(QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F),
                          &TF_EntryGrid5::Filtro1Click);
    Imprime1 = addMenuItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
                           &TF_EntryGrid5::Imprime1Click);
    Sair1 = addMenuItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4),
                        &TF_EntryGrid5::Sair1Click);
    // The request gives a position relative to the form, while a menu pops up in screen
    // coordinates, hence the mapping.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    FormKeyPress_ = new ui::EnterAsTab(this, ui::EnterAsTab::Variant::List);
    FormKeyPress_->setStandardGridTest(ui::DbGrid::isStandard);

    auto t = [](const char* pt, const char* es, const char* en) {
        return std::array<QString, 3>{QString::fromUtf8(pt), QString::fromUtf8(es), QString::fromUtf8(en)};
    };
    // Each entry holds Portuguese, Spanish and English, in that order. Keys of the form
    // "object.text" pair with the object names given above, so renaming a control means renaming
    // its key.
    addTexts({
        {QStringLiteral("IDS_0"), t("Listagem ", "Listado", "Report")},
        {QStringLiteral("B_Novo.text"), t("&Novo", "&Nuevo", "&New")},
        {QStringLiteral("B_Altera.text"), t("&Altera", "&Edita", "&Edit")},
        {QStringLiteral("B_Exclui.text"), t("&Exclui", "&Borra", "&Delete")},
        {QStringLiteral("B_Localiza.text"), t("&Localiza", "Encon&tra", "F&ind")},
        {QStringLiteral("B_Filtro.text"), t("&Filtro", "&Filtro", "&Filter")},
        {QStringLiteral("B_Print.text"), t("&Imprime", "&Imprime", "P&rint")},
        {QStringLiteral("B_Sair.text"), t("&Sair", "&Salir", "E&xit")},
        {QStringLiteral("Novo1.text"), t("&Novo", "&Nuevo", "&New")},
        {QStringLiteral("Altera1.text"), t("&Altera", "&Edita", "&Edit")},
        {QStringLiteral("Exclui1.text"), t("&Exclui", "&Borra", "&Delete")},
        {QStringLiteral("Filtro1.text"), t("&Filtro", "&Filtro", "&Filter")},
        {QStringLiteral("Imprime1.text"), t("&Imprime", "&Imprime", "P&rint")},
        {QStringLiteral("Sair1.text"), t("&Sair", "&Salir", "E&xit")},
    });
}

TF_EntryGrid5::~TF_EntryGrid5() = default;

// The hook is called through a member pointer on this, so a virtual hook reaches the descendant's
// override. The button takes no focus, which means a click leaves the focus in the grid or edit
// that had it.
QToolButton* TF_EntryGrid5::addCommand(const QString& name, const QString& caption, const QString& hint,
                                       void (TF_EntryGrid5::*hook)())
{
    QToolButton* b = addToolButton(name, caption, hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    b->setFont(bold);
    QPalette navy = b->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(navy);
    connect(b, &QToolButton::clicked, this, [this, hook] { ui::LibraryApp::instance().guard([this, hook] { (this->*hook)(); }); });
    return b;
}

QAction* TF_EntryGrid5::addMenuItem(const QString& name, const QString& caption, const QKeySequence& key,
                                    void (TF_EntryGrid5::*hook)())
{
    QAction* a = PopupMenu1->addAction(caption);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    // The action is added to the form as well as to the menu; without this its shortcut would not
    // work while the menu is closed.
    addAction(a);
    connect(a, &QAction::triggered, this, [this, hook] { ui::LibraryApp::instance().guard([this, hook] { (this->*hook)(); }); });
    return a;
}

void TF_EntryGrid5::FormShow()
{
    Q_Criterio_Filtro2.open();
    // Lets pending paint and input events run before the database reads below, so the window can
    // appear first.
    QCoreApplication::processEvents();
    {
        // The rights must be read before MainTable opens, because its afterOpen handler already
        // uses them to set the buttons.
        const DireitosUsuario d = LeDireitosUsuario();
        NO_Insert = d.NO_Insert;
        NO_Update = d.NO_Update;
        NO_Delete = d.NO_Delete;
    }
    MainTable.open();
    Ativa_Desativa_Botoes();
}

// Only the criteria are closed here, so the next showing starts without any; MainTable stays open
// until FormDestroy.
void TF_EntryGrid5::FormClose()
{
    Q_Criterio_Filtro2.close();
}

void TF_EntryGrid5::FormDestroy()
{
    MainTable.close();
}

void TF_EntryGrid5::closeEvent(QCloseEvent* event)
{
    // The base decides first and may refuse the close; FormClose must not run then, as the window
    // stays in use with its criteria.
    TF_Global_Form5::closeEvent(event);
    if (event->isAccepted())
        ui::LibraryApp::instance().guard([this] { FormClose(); });
}

void TF_EntryGrid5::MainTableAfterOpen()
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost()
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete()
{
    Ativa_Desativa_Botoes();
}

// Computes the buttons first and copies their state to the menu items afterwards; the order
// matters. With an empty table and full rights only B_Novo is enabled of the four set here; the
// first post then enables the other three.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    const bool temLinha = MainTable.active() && !MainTable.isEmpty();
    // NO_Update is deliberately not tested: without that right the TF_DetailGrid5 editor still
    // opens, read-only.
    habilita(B_Altera, temLinha);
    habilita(B_Print, temLinha);
    habilita(B_Exclui, temLinha && !NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::B_LocalizaClick()
{
    // The tool button takes no focus itself, so an edit in the form would otherwise keep it;
    // clearing makes that control go through its focus-out handling. Focus in another window is
    // left alone.
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void TF_EntryGrid5::B_FiltroClick()
{
    FormPtr<TF_FiltroGlobal2> dialog = TF_Global_Form5::create<TF_FiltroGlobal2>(this);
    F_FiltroGlobal2 = dialog.get();
    // Declared after the dialog and so destroyed before it: F_FiltroGlobal2 is null again before
    // the dialog is freed, even when an exception leaves this method.
    struct Release {
        TF_FiltroGlobal2*& field;
        ~Release() { field = nullptr; }
    } release{F_FiltroGlobal2};
    // The dialog works on a copy of the last accepted criteria. They are copied back only on OK,
    // so a cancelled dialog leaves the stored ones unchanged.
    CopiaRegistros(dialog->Q_Criterio, Q_Criterio_Filtro2);
    dialog->Filtro(MainTable);
    if (dialog->OK)
        CopiaRegistros(Q_Criterio_Filtro2, dialog->Q_Criterio);
}

void TF_EntryGrid5::B_PrintClick()
{
    // The first grid that is set wins, in the order Grid, cxGridTV, cxGridBandTV; a form with none
    // prints nothing.
    ui::DbGrid* listed = Grid ? Grid : cxGridTV ? cxGridTV : cxGridBandTV;
    if (!listed)
        return;
    TF_Listagem5 listagem;
    listagem.CriaRelatorio(*listed);
    listagem.QRLabel1->text = text(QStringLiteral("IDS_0")) + windowTitle();
    listagem.Preview();
}

void TF_EntryGrid5::B_SairClick()
{
    close();
}

// Going through the button's click() means a disabled button blocks the menu item and its shortcut
// too, and both routes run the same hook.
void TF_EntryGrid5::Novo1Click()
{
    B_Novo->click();
}

void TF_EntryGrid5::Altera1Click()
{
    B_Altera->click();
}

void TF_EntryGrid5::Exclui1Click()
{
    B_Exclui->click();
}

void TF_EntryGrid5::Filtro1Click()
{
    B_Filtro->click();
}

void TF_EntryGrid5::Imprime1Click()
{
    B_Print->click();
}

void TF_EntryGrid5::Sair1Click()
{
    B_Sair->click();
}

// Replaces the query's ordering with the clicked column and reopens it. A column without a field,
// or a grid whose dataset is not a db::Query, changes nothing.
void TF_EntryGrid5::reordena(ui::DbGrid& grid, int column, const QString& suffix)
{
    ui::OverrideCursor hourglass;
    const db::Field* field = grid.datasetModel() ? grid.datasetModel()->fieldOfColumn(column) : nullptr;
    auto* query = grid.dataSource() ? qobject_cast<db::Query*>(grid.dataSource()->dataSet()) : nullptr;
    if (!field || !query)
        return;
    // Copied before the SQL changes, so nothing below depends on the field object.
    const QString name = field->name();
    db::SqlText& sql = query->sql();
    const bool temWhere = sql.indexContaining(kClausulaWhere) >= 0;
    // The last match is taken, so an earlier one, in a subquery for instance, survives. Everything
    // from that line on is dropped, which keeps repeated clicks from piling up orderings. A result
    // of -1 means there is none to remove.
    const int order = sql.lastIndexContaining(kClausulaOrderBy);
    if (order > 0)
        sql.removeFrom(order);
    // Added ahead of the ordering, so the where line precedes it in a query that had neither.
    if (!temWhere)
        sql.add(kClausulaWhere);
    sql.add(kClausulaOrderBy);
    sql.add(QStringLiteral("ORDER BY ") + quotedIdentifier(name) + suffix);
    query->open();
}

// Gives no direction, so SQL's default, ascending, applies at every click; a second click does not
// reverse it.
void TF_EntryGrid5::CliqueTitulo(ui::DbGrid& grid, int column)
{
    reordena(grid, column, QString());
}

// The caller supplies the direction; this method keeps no sort state of its own.
void TF_EntryGrid5::CliqueTituloCxGrid(ui::DbGrid& pGrid, int column, Qt::SortOrder order)
{
    reordena(pGrid, column, order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

}  // namespace zorla
