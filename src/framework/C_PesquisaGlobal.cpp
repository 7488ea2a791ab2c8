/*
 * Runs a modal dialog for picking one row of a query its caller supplies, and re-sorts a grid's
 * query by rewriting its SQL text. Open shows the dialog through the application object's modal
 * driver; showEvent leads to FormShow, which binds the search pattern when wanted and opens the
 * query. Searches and title clicks close and reopen that same Query, which feeds the grid through
 * DataSource1. OK and Cancela end the dialog with a result code, and after OK Open reads the
 * current row before the query closes.
 */
#include "framework/C_PesquisaGlobal.h"

#include "platform/db/DbError.h"

#include "framework/SqlClausulas.h"
#include "platform/Error.h"
#include "platform/db/DatasetModel.h"
#include "platform/format/Text.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/OverrideCursor.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

void OrdenaGridPorColuna(ui::DbGrid& Grid, int Column)
{
    ui::OverrideCursor hourglass;
    // Either pointer is null when the grid has no data source or model, when its dataset is not a
    // db::Query, or when no field is found for the column; the statement then stays as it is.
    auto* query = Grid.dataSource() ? qobject_cast<db::Query*>(Grid.dataSource()->dataSet()) : nullptr;
    const db::Field* field = Grid.datasetModel() ? Grid.datasetModel()->fieldOfColumn(Column) : nullptr;
    if (!query || !field)
        return;
    const QString campo = quotedIdentifier(field->name());
    const QString old = query->sql().text();
    // A copy, not a reference: the values are needed after setSql, for the new statement and, on a
    // failure, for the old one.
    const db::Params params = query->params();

    const int posWhere = old.indexOf(QStringLiteral("where"), 0, Qt::CaseInsensitive);
    const int posOrder = old.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
    QString base = old;
    QString condicao;
    QString ordem;
    if (posWhere >= 0) {
        base = old.left(posWhere);
        // Skips the 5 characters of "where" and stops before the order. In "select * from T where
        // A = 1 order by B" the positions are 16 and 28, so mid(21, 7) gives " A = 1 ", trimmed
        // further down.
        condicao = posOrder > posWhere ? old.mid(posWhere + 5, posOrder - posWhere - 5) : old.mid(posWhere + 5);
    } else if (posOrder >= 0) {
        base = old.left(posOrder);
    }
    if (posOrder >= 0 && posOrder > posWhere)
        ordem = old.mid(posOrder + 8);

    QString novo = base;
    if (!condicao.trimmed().isEmpty())
        novo += QStringLiteral(" where ") + condicao.trimmed();
    const QString direcao =
        old.contains(QStringLiteral(" order by ") + campo + QStringLiteral(" ASC /* ORDER ASC */"), Qt::CaseInsensitive)
        ? QStringLiteral(" DESC /* ORDER DESC */")
        : QStringLiteral(" ASC /* ORDER ASC */");
    if (ordem.trimmed() != campo)
        novo += QStringLiteral(" order by ") + campo + direcao;

    try {
        query->close();
        query->setSql(novo);
        query->params().assignValues(params);
        // A filter the server refuses is reported and the former one reopened: the refusal undoes only itself.
        const db::StatementSavepoints soEla(query->database());
        query->open();
    } catch (const std::exception& e) {
        // The wait cursor goes before the message, which the user has to answer.
        hourglass.restore();
        // A lost connection is not the filter's fault, and no other text could be read either.
        if (db::isConnectionLost(e))
            throw;
        ui::LibraryApp::instance().messages().show(ui::MsgKind::Error, QStringLiteral("Erro no filtro!"));
        // The savepoints object was destroyed on leaving the try block, so the former statement
        // reopens outside it. If this reopening fails too, its own exception passes on in place of
        // the silent abort.
        query->close();
        query->setSql(old);
        query->params().assignValues(params);
        query->open();
        throw SilentAbort();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    auto& app = ui::LibraryApp::instance();
    DataSource1.setDataSet(&Query);

    auto* layout = new QVBoxLayout(this);
    auto* toolBar = new QToolBar(this);
    auto button = [toolBar](const QString& name, const QString& caption) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(name);
        b->setText(caption);
        // A click on the button leaves the keyboard focus in the search text or the grid.
        b->setFocusPolicy(Qt::NoFocus);
        toolBar->addWidget(b);
        return b;
    };
    B_OK = button(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = button(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    connect(B_OK, &QToolButton::clicked, this, [this, &app] { app.guard([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this, &app] { app.guard([this] { B_CancelaClick(); }); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(Panel1);
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    B_Pesquisa = new QToolButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    for (QWidget* w : std::initializer_list<QWidget*>{Word_Search, Label1, RadioButton1, RadioButton2, RadioButton3,
                                                      B_Pesquisa})
        bar->addWidget(w);
    connect(B_Pesquisa, &QToolButton::clicked, this, [this, &app] { app.guard([this] { B_PesquisaClick(); }); });
    // Lets eventFilter see Enter before the line edit does.
    Word_Search->installEventFilter(this);

    DBGrid1 = new ui::DbGrid(ui::DbGrid::Kind::Standard, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&DataSource1);
    connect(DBGrid1, &ui::DbGrid::titleClicked, this,
            [this, &app](int column) { app.guard([this, column] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this, &app] { app.guard([this] { B_OK->click(); }); });

    PopupMenu1 = new QMenu(this);
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Pesquisar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    Pesquisar1->setShortcutContext(Qt::WindowShortcut);
    // The menu alone would offer F3 only while it is open; as an action of the dialog too, the
    // shortcut works in the whole window.
    addAction(Pesquisar1);
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    connect(Pesquisar1, &QAction::triggered, this, [this, &app] { app.guard([this] { B_PesquisaClick(); }); });
    // Needs no guard of its own: the click runs B_OK's handler, which has one.
    connect(OK1, &QAction::triggered, this, [this] { B_OK->click(); });
    connect(Cancela1, &QAction::triggered, this, [this] { B_Cancela->click(); });
    PopupMenu2 = new QMenu(this);
    Pesquisar2 = PopupMenu2->addAction(QStringLiteral("&Localizar"));
    Pesquisar2->setObjectName(QStringLiteral("Pesquisar2"));
    connect(Pesquisar2, &QAction::triggered, this, [this, &app] {
        // One guard covers both steps, so a failed search leaves the focus where it is.
        app.guard([this] {
            B_PesquisaClick();
            DBGrid1->setFocus();
        });
    });

    layout->addWidget(toolBar);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    // The grid points to DataSource1, a member. Members are destroyed before the QDialog base
    // deletes its child widgets, so the grid has to go first, or it would outlive its data source.
    delete DBGrid1;
}

void TF_PesquisaGlobal::setWordSearchParam()
{
    // Typing " silva " gives SILVA, hence %SILVA%, SILVA% or %SILVA by mode. An empty text gives
    // "%%" in the default mode, and a % typed by the user stays in the pattern.
    const QString text = fmt::upperAscii(Word_Search->text()).trimmed();
    QString value;
    if (RadioButton2->isChecked())
        value = text + QLatin1Char('%');
    else if (RadioButton3->isChecked())
        value = QLatin1Char('%') + text;
    else
        value = QLatin1Char('%') + text + QLatin1Char('%');
    Query.paramByName(u"WordSearch").setAsString(value);
}

void TF_PesquisaGlobal::FormShow()
{
    // Turns off F3 along with the hidden panel, since B_PesquisaClick binds :WordSearch without
    // looking at the flag.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        // Bound before the opening below, and only in this branch, so that a statement without the
        // parameter can be shown with WordSearch off.
        setWordSearchParam();
    } else {
        Panel1->hide();
    }
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    setWordSearchParam();
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_OKClick()
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal::B_CancelaClick()
{
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenaGridPorColuna(*DBGrid1, column);
}

QVariant TF_PesquisaGlobal::Open()
{
    // Closes the query on each way out: a cancel, an exception or a result. The returned value is
    // built before this destructor runs, so it is still read from the open query.
    struct Close {
        db::Query& q;
        ~Close() { q.close(); }
    } closeAtEnd{Query};
    if (ui::LibraryApp::instance().modal().exec(*this) != QDialog::Accepted)
        return QVariant();
    // Reached only after OK: a cancelled dialog leaves Results with the values of the row
    // confirmed before.
    Results.clear();
    for (int i = 0; i < Query.fieldCount(); ++i)
        Results << Query.fieldValue(i);
    // ResultField counts from 1 and fieldValue from 0: with 3 columns, 1 to 3 read fields 0 to 2,
    // while 0 or 4 throws, with Results already filled.
    if (ResultField < 1 || ResultField > Query.fieldCount())
        throw Error(QStringLiteral("Coluna de resultado %1 fora da pesquisa").arg(ResultField));
    return Query.fieldValue(ResultField - 1);
}

QVariant TF_PesquisaGlobal::GetResults(int Index) const
{
    return Index >= 1 && Index <= Results.size() ? Results.at(Index - 1) : QVariant();
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Guarded because an exception must not pass through Qt's event delivery.
    ui::LibraryApp::instance().guard([this] { FormShow(); });
}

bool TF_PesquisaGlobal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Searches and then moves the focus to the grid. Returning true ends the key's journey
            // here, so neither the line edit nor the dialog acts on it.
            Pesquisar2->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zorla
