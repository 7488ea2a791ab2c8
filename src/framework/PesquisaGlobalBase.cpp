/*
 * Runs a modal dialog over a caller's SELECT and returns one value of the row the user confirms.
 * runOpen builds and opens the statement, sets up the search bar and waits in the modal loop;
 * meanwhile pesquisa and DBGrid1TitleClick edit lines of that same statement and open it again.
 * Both find their place by the two marker lines, so the condition has to stay between the markers
 * and the sort after the second. pesquisa works from the field lists that runOpen stores, so
 * runOpen must come first.
 */
#include "framework/PesquisaGlobalBase.h"

#include "framework/SqlClausulas.h"
#include "platform/Error.h"
#include "platform/db/DatasetModel.h"
#include "platform/format/DateFormat.h"
#include "platform/format/Text.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/OverrideCursor.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

namespace {

const QString kParametro = QStringLiteral("VALOR_PESQUISA");

}  // namespace

// Builds the widgets once; runOpen then refills them for each call, so text left in the edit box
// carries over. Slots that do real work go through app.guard, as Qt does not support exceptions
// leaving a slot.
PesquisaGlobalBase::PesquisaGlobalBase(const Options& options, QWidget* owner) : QDialog(owner), options_(options)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    // The lambdas capture this by reference, which binds to the application object and not to the
    // local name, so they stay valid after the constructor returns.
    auto& app = ui::LibraryApp::instance();
    DataSource1.setDataSet(&data_);

    auto* layout = new QVBoxLayout(this);
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    auto button = [this](const QString& name, const QString& caption, const QString& hint) {
        auto* b = new QToolButton(ToolBar2);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolTip(hint);
        // A click leaves the focus where it was, so the tool buttons need no Enter handling in
        // eventFilter.
        b->setFocusPolicy(Qt::NoFocus);
        ToolBar2->addWidget(b);
        return b;
    };
    B_OK = button(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());
    B_Cancela = button(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString());
    searchButton_ = button(options.searchButtonName, options.searchButtonCaption, options.searchButtonHint);
    B_Tabela = button(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), QString());
    connect(B_OK, &QToolButton::clicked, this, [this, &app] { app.guard([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this, &app] { app.guard([this] { B_CancelaClick(); }); });
    // search() is virtual and runs at click time, when the derived dialog is complete; calling it
    // directly in this constructor would not reach the override.
    connect(searchButton_, &QToolButton::clicked, this, [this, &app] { app.guard([this] { search(); }); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // Room for a name being searched.
    Word_Search->setMinimumWidth(Word_Search->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(options.operators);
    // The column names change with each call: the lists follow their widest item.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (QComboBox* lista : {ComboBox1, ComboBox2})
        lista->setSizePolicy(QSizePolicy::Minimum, lista->sizePolicy().verticalPolicy());
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Radio buttons with the same parent exclude one another, so exactly one letter case is in
    // force and pesquisa can test them in turn.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    // The order of this list is the order on screen, and the edit box takes the spare width. The
    // filter gives these controls their Enter handling, and the edit box its reselection on
    // activation.
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, Word_Search, RadioMaiuscula,
                                                      RadioMinuscula, RadioIdentico}) {
        bar->addWidget(w, w == Word_Search ? 1 : 0);
        w->installEventFilter(this);
    }
    connect(Word_Search, &QLineEdit::textChanged, this, [this, &app] { app.guard([this] { Word_SearchChange(); }); });

    DBGrid1 = new ui::DbGrid(ui::DbGrid::Kind::Standard, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&DataSource1);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &ui::DbGrid::titleClicked, this,
            [this, &app](int column) { app.guard([this, column] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this, &app] { app.guard([this] { DBGrid1DblClick(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(options.pesquisar1Caption);
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    // Enter: shown in the menu; the event filter gives it to the form's controls (the edit box has its own).
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    OK1->setShortcutContext(Qt::WidgetShortcut);
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    // Being in a popup menu is not enough for a shortcut to work across the window, so these two
    // actions are also added to the dialog. OK1 stays out: Enter means something else in the edit
    // box.
    for (QAction* a : {Pesquisar1, Cancela1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // Going through the button makes F3 obey its state: click() does nothing while the button is
    // disabled, that is, while the edit box is empty.
    connect(Pesquisar1, &QAction::triggered, this, [this, &app] { app.guard([this] { searchButton_->click(); }); });
    connect(OK1, &QAction::triggered, this, [this, &app] { app.guard([this] { OK1Click(); }); });
    connect(Cancela1, &QAction::triggered, this, [this, &app] { app.guard([this] { Cancela1Click(); }); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the position comes in viewport coordinates, hence the viewport's mapping
    // here and the widget's own for the edit box below.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(options.localizar1Caption);
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    // Calls search() directly, so Enter works even when the button is disabled. The grid takes the
    // focus after a search that did not throw, and a second Enter there confirms the current row.
    connect(Localizar1, &QAction::triggered, this, [this, &app] {
        app.guard([this] {
            search();
            DBGrid1->setFocus();
        });
    });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Word_Search->mapToGlobal(pos)); });

    layout->addWidget(ToolBar2);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    // Hooked to the open itself because searches and title clicks open the query again, and the
    // ROWID column has to be hidden after those too.
    if (options_.hidesRowid)
        data_.afterOpen = [this, &app](db::DataSet&) { app.guard([this] { QueryAfterOpen(); }); };
    searchButton_->setEnabled(false);
}

PesquisaGlobalBase::~PesquisaGlobalBase()
{
    // The grid points to DataSource1 and data_, which are members and die before the QWidget base
    // deletes its children. Deleting the grid here, while both still exist, keeps it from
    // outliving its data.
    delete DBGrid1;
}

// Splits a condition into SQL text and bound value, so the typed text stays out of the statement.
// With " Silva " the value becomes "%Silva%" for "Contendo", "Silva%" for "Iniciado", "%Silva" for
// "Finalizado" and "Silva" for "=". An empty value under "Contendo" gives "%%", which matches rows
// whose column is not null.
QString PesquisaGlobalBase::Predicado(const QString& Operador, const QString& Valor, QString& parametro)
{
    const QString valor = Valor.trimmed();
    const QString param = QLatin1Char(':') + kParametro;
    if (Operador == QStringLiteral("Contendo")) {
        parametro = QLatin1Char('%') + valor + QLatin1Char('%');
        return QStringLiteral("LIKE ") + param;
    }
    if (Operador == QStringLiteral("Iniciado")) {
        parametro = valor + QLatin1Char('%');
        return QStringLiteral("LIKE ") + param;
    }
    if (Operador == QStringLiteral("Finalizado")) {
        parametro = QLatin1Char('%') + valor;
        return QStringLiteral("LIKE ") + param;
    }
    static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                         QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    // The operator is written into the SQL as it stands, so anything outside this fixed list is
    // refused.
    if (!comparisons.contains(Operador))
        throw Error(QStringLiteral("Operador de pesquisa inválido: \"%1\"").arg(Operador));
    parametro = valor;
    return Operador + QLatin1Char(' ') + param;
}

// ResultField, DefaultField and DefaultOperator count from 1. Returns a null QVariant when the
// user cancels; a failure of the first open reaches the caller before the dialog is shown.
QVariant PesquisaGlobalBase::runOpen(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                     pgStyle Style, const QString& OrderField)
{
    data_.close();
    // The markers stand on their own lines after the caller's statement. A first search puts its
    // WHERE line between them, and the sort line, when there is one, follows the second.
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") PESQUISA"), kClausulaWhere,
                      kClausulaOrderBy};
    if (!OrderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + quotedIdentifier(OrderField.trimmed());
    data_.sql().setLines(lines);
    data_.open();
    // Closes the query on every way out from here, exceptions included. The returned value is
    // built before this destructor runs, so the row is still there when it is read.
    struct Close {
        db::Query& q;
        ~Close() { q.close(); }
    } closeAtEnd{data_};

    // The three lists share one index, the field's position in the query. They are refilled on
    // each call because the dialog object can be used again with another statement.
    fieldNames_.clear();
    fieldTypes_.clear();
    fieldsAsText_.clear();
    for (int i = 0; i < data_.fieldCount(); ++i) {
        fieldNames_ << data_.fieldAt(i).name();
        fieldTypes_ << data_.fieldAt(i).type();
        fieldsAsText_ << colunaComoTexto(data_.fieldAt(i));
    }
    if (Style == pgWordSearch) {
        searchButton_->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        ComboBox1->addItems(data_.fieldNames());
        // Must come before ROWID is removed, as DefaultField counts that field too. With ROWID,
        // CODIGO, NOME and DefaultField 3, index 2 selects NOME; removing ROWID moves the entry to
        // index 1 and it stays selected.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (options_.hidesRowid) {
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (ComboBox1->itemText(i).toUpper() == QStringLiteral("ROWID")) {
                    ComboBox1->removeItem(i);
                    break;
                }
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // FormShow reads Tag when the dialog appears, so it has to be set before exec.
        Tag = 1;
    } else {
        searchButton_->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    // Text kept from the last call sends no textChanged signal, so the button's state is set here
    // as well.
    searchButton_->setEnabled(!Word_Search->text().isEmpty());
    // The text of the last call stays in the edit box, selected so that the first key replaces it; the
    // rows shown are those it finds, so that the box and the grid agree. Nothing is confirmed here, even
    // when one row is found; a text the new column cannot be compared with shows every row.
    if (Style == pgWordSearch && !Word_Search->text().trimmed().isEmpty()) {
        // pesquisa may fail after it has rewritten the statement, so the lines are kept to bring
        // back the form without a condition and open that.
        const QStringList semBusca = data_.sql().lines();
        try {
            pesquisa();
        } catch (const std::exception&) {
            data_.sql().setLines(semBusca);
            data_.open();
        }
    }

    // Searches and sorts run inside this call; the row read below is the current one of whatever
    // statement was opened last.
    if (ui::LibraryApp::instance().modal().exec(*this) != QDialog::Accepted)
        return QVariant();
    // Checked against the query's fields, not the visible grid columns, so a hidden ROWID keeps
    // its number and can itself be the result.
    if (ResultField < 1 || ResultField > data_.fieldCount())
        throw Error(QStringLiteral("Coluna de resultado %1 fora da pesquisa").arg(ResultField));
    return data_.fieldValue(ResultField - 1);
}

// Turns the search bar into a WHERE line and one parameter, then opens the query again. Column and
// operator are checked before the statement is touched, so a failure there leaves it as it was.
int PesquisaGlobalBase::pesquisa()
{
    ui::OverrideCursor hourglass;
    // Looked up by name because the list's own index is off once ROWID is removed: NOME may be
    // entry 1 in the list and field 2 in the query.
    const int index = fieldNames_.indexOf(ComboBox1->currentText());
    if (index < 0 || ComboBox1->currentIndex() < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(ComboBox1->currentText()));
    const QString operador = ComboBox2->currentText();
    // These three operators become LIKE, which needs text on both sides, so they rule out
    // comparing a number or date column directly.
    const bool pattern = operador == QStringLiteral("Contendo") || operador == QStringLiteral("Iniciado")
        || operador == QStringLiteral("Finalizado");
    const db::FieldType tipo = fieldTypes_.at(index);
    const bool text = tipo == db::FieldType::String || tipo == db::FieldType::Memo;
    const QString asText = fieldsAsText_.at(index);

    QString coluna;
    QString valor = Word_Search->text();
    // "&Idêntico" with a comparison on a number or a date: the column itself against the value read as
    // a Brazilian user writes it.
    QVariant convertido;
    // Column and value are put in the same case, so "Silva" finds "SILVA". This branch and the
    // next work on the column's text form whatever its type, so "<" and ">" on a number then
    // follow text order, where "9" comes after "10".
    if (RadioMaiuscula->isChecked()) {
        coluna = QStringLiteral("Upper(%1)").arg(asText);
        valor = fmt::upperAscii(valor);
    } else if (RadioMinuscula->isChecked()) {
        coluna = QStringLiteral("Lower(%1)").arg(asText);
        valor = fmt::lowerAscii(valor);
    } else if (pattern || text) {
        coluna = asText;
    } else {
        coluna = quotedIdentifier(fieldNames_.at(index));
        if (tipo == db::FieldType::Integer || tipo == db::FieldType::Float) {
            // When the text does not read as a number, convertido stays invalid and the value is
            // bound as a string further down. "1.000" gives 1000.
            if (const std::optional<double> n = numeroDigitado(valor))
                convertido = *n;
        } else if (tipo == db::FieldType::Date || tipo == db::FieldType::DateTime) {
            if (const std::optional<QDateTime> d = fmt::tryStrToDateTime(valor.trimmed(), fmt::FormatSettings{}))
                convertido = *d;
        }
    }
    QString parametro;
    // Needed even when convertido is set: the operator part comes from here, and only the text in
    // parametro goes unused.
    const QString predicado = Predicado(operador, valor, parametro);

    db::SqlText& sql = data_.sql();
    // Searching from the end finds the dialog's own markers even if the caller's statement holds
    // the same text.
    const int where = sql.lastIndexContaining(kClausulaWhere);
    const int order = sql.lastIndexContaining(kClausulaOrderBy);
    if (where >= 0 && order > where)
        for (int i = where; i < order; ++i)
            sql.remove(where);
    const int at = where >= 0 ? where : sql.count();
    sql.insert(at, kClausulaWhere);
    sql.insert(at + 1, QStringLiteral("WHERE ") + coluna + QLatin1Char(' ') + predicado);
    // The parameter's name enters the statement with the WHERE line, so it is looked up after the
    // insertion.
    db::Param& param = data_.paramByName(kParametro);
    if (convertido.typeId() == QMetaType::Double)
        param.setAsFloat(convertido.toDouble());
    else if (convertido.typeId() == QMetaType::QDateTime)
        param.setAsDateTime(convertido.toDateTime());
    else
        param.setAsString(parametro);
    data_.open();
    return data_.recordCount();
}

// Hides the column in the grid alone; the field stays in the query, where ResultField can still
// reach it. Without a model the loop does nothing.
void PesquisaGlobalBase::QueryAfterOpen()
{
    db::DatasetModel* model = DBGrid1->datasetModel();
    for (int c = 0; model && c < model->columnCount(); ++c)
        if (const db::Field* f = model->fieldOfColumn(c))
            if (f->name().toUpper() == QStringLiteral("ROWID"))
                DBGrid1->setColumnHidden(c, true);
}

// Replaces the sort rather than adding to it, so one column orders the rows at a time, ascending
// by SQL's default. A column without a field is ignored.
void PesquisaGlobalBase::DBGrid1TitleClick(int column)
{
    ui::OverrideCursor hourglass;
    const db::Field* field = DBGrid1->datasetModel()->fieldOfColumn(column);
    if (!field)
        return;
    const QString name = field->name();
    db::SqlText& sql = data_.sql();
    const int order = sql.lastIndexContaining(kClausulaOrderBy);
    // Cuts from the second marker to the end, which takes the old sort with it. The condition lies
    // above and survives; the marker is added back because the next search needs it to know where
    // the condition ends.
    if (order >= 0)
        sql.removeFrom(order);
    sql.add(kClausulaOrderBy);
    sql.add(QStringLiteral("ORDER BY ") + quotedIdentifier(name));
    data_.open();
}

// done() ends the modal loop in runOpen, and the code passed here decides between the row's value
// and null.
void PesquisaGlobalBase::B_OKClick()
{
    done(QDialog::Accepted);
}

void PesquisaGlobalBase::B_CancelaClick()
{
    done(QDialog::Rejected);
}

// Confirms through the button, as OK1Click does, so a disabled B_OK blocks these ways too.
void PesquisaGlobalBase::DBGrid1DblClick()
{
    B_OK->click();
}

void PesquisaGlobalBase::OK1Click()
{
    B_OK->click();
}

void PesquisaGlobalBase::Cancela1Click()
{
    B_Cancela->click();
}

// QDialog treats being closed as a rejection, so runOpen would return null.
void PesquisaGlobalBase::B_SairClick()
{
    close();
}

void PesquisaGlobalBase::B_SairClick2()
{
    close();
}

void PesquisaGlobalBase::DBGrid3D1DblClick()
{
    B_OK->click();
}

// Tests the untrimmed text, so blanks alone enable the button, whereas runOpen repeats a carried
// search only for text with something besides blanks.
void PesquisaGlobalBase::Word_SearchChange()
{
    searchButton_->setEnabled(!Word_Search->text().isEmpty());
}

// The visibility test matters when focusWordSearchOnlyWhenTag is off: with the pgSingle style the
// panel is hidden, and the focus then goes to the grid.
void PesquisaGlobalBase::FormShow()
{
    if (Tag == 1 || !options_.focusWordSearchOnlyWhenTag) {
        if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) {
            Word_Search->setFocus();
            Word_Search->selectAll();
            selectOnActivation_ = true;  // see eventFilter
            return;
        }
    }
    DBGrid1->setFocus();
}

void PesquisaGlobalBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::LibraryApp::instance().guard([this] { FormShow(); });
}

bool PesquisaGlobalBase::eventFilter(QObject* watched, QEvent* event)
{
    // The window's activation may come after the show with the selection lost on the way: the carried text
    // is selected again when the activated window gives the edit box the focus. A key typed before that is
    // the user's: the selection is then left as it is.
    if (watched == Word_Search && event->type() == QEvent::KeyPress)
        selectOnActivation_ = false;
    // The focus reason keeps a later Tab or mouse click into the box from selecting the text
    // again.
    if (watched == Word_Search && event->type() == QEvent::FocusIn && selectOnActivation_
        && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
        selectOnActivation_ = false;
        Word_Search->selectAll();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter is the shortcut of the edit box's menu (Localizar1: search, then the grid) and, anywhere
        // else on the form, of the form's menu (OK1: confirm the current row).
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (watched == Word_Search) {
                Localizar1->trigger();
                return true;
            }
            const QList<QObject*> confirmam{DBGrid1, ComboBox1, ComboBox2, RadioMaiuscula, RadioMinuscula,
                                            RadioIdentico};
            if (confirmam.contains(watched)) {
                OK1->trigger();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zorla
