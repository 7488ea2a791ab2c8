/*
 * Lets the user build a list of conditions in a modal dialog and turns them into the WHERE clause
 * of a query handed in by the caller. Filtro drives it: it copies the query's text and parameters,
 * shows the dialog, cuts the text at the clause markers, has montaCriterios translate the rows of
 * Q_Criterio into lines with bound values, has TestaCriterio try the result, and then changes the
 * query. The controls edit Q_Criterio through DS_Criterio, and the rows stay there after the
 * dialog closes. ParametersValues is filled just while Filtro runs, so TestaCriterio depends on
 * being called from it.
 */
#include "framework/C_FiltroGlobal2.h"

#include "platform/db/DbError.h"

#include "platform/Error.h"
#include "platform/format/DateFormat.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

namespace {

// Picks the columns whose values montaCriterios reads as numbers; a type named neither here nor in
// isDateField is bound as text.
bool isNumberField(const db::Field& f)
{
    return f.type() == db::FieldType::Integer || f.type() == db::FieldType::Float;
}

// A DateTime column is compared with a plain date too, because montaCriterios binds what it reads
// here as a QDate without a time.
bool isDateField(const db::Field& f)
{
    return f.type() == db::FieldType::Date || f.type() == db::FieldType::DateTime;
}

// The criteria columns are CHAR, which the database pads with blanks; without the trim "E " would
// not equal "E", and a padded operator would not be found in the list.
QString valueOf(db::DataSet& ds, const char* field)
{
    return ds.field(QString::fromLatin1(field)).asString().trimmed();
}

// A prefix for the filter's parameters that no parameter of the statement (without an earlier filter)
// starts with.
QString parameterPrefix(const QStringList& lines)
{
    const QStringList own = db::parseSql(lines.join(QLatin1Char('\n'))).names;
    QString prefix = QStringLiteral("FILTRO");
    // Lengthens the prefix until no name begins with it. With a parameter FILTRO_X in the
    // statement, FILTRO and FILTRO_ both clash and FILTRO__ is taken. The loop ends because the
    // prefix grows each round while the names stay as they are.
    for (;;) {
        bool clash = false;
        for (const QString& name : own)
            clash = clash || name.startsWith(prefix, Qt::CaseInsensitive);
        if (!clash)
            return prefix;
        prefix += QLatin1Char('_');
    }
}

}  // namespace

// Built and sorted once, on the first call. The strings are at once what the combo box shows, what
// OPERADOR stores and what montaCriterios compares with, so a new operator needs its own branch
// there; without one the condition would be a bare column name.
const QStringList& TF_FiltroGlobal2::operadores()
{
    static const QStringList list = [] {
        QStringList l{QStringLiteral("IGUAL"), QStringLiteral("DIFERENTE"), QStringLiteral("MAIOR"),
                      QStringLiteral("MAIOR IGUAL"), QStringLiteral("MENOR"), QStringLiteral("MENOR IGUAL"),
                      QStringLiteral("ENTRE"), QStringLiteral("INICIADO"), QStringLiteral("FINALIZADO"),
                      QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"), QStringLiteral("NULO")};
        l.sort();  // the operator list is sorted
        return l;
    }();
    return list;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* owner) : TF_Global_Form5(owner)
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    auto& app = ui::LibraryApp::instance();

    Q_Criterio.setObjectName(QStringLiteral("Q_Criterio"));
    Q_Criterio.setDatabaseName(QStringLiteral("Data_base"));
    // Returns no row; the statement serves to give the data set its five columns and their widths.
    // The rows come from the insert button.
    Q_Criterio.setSql(QStringLiteral("SELECT CAST(' ' AS CHAR(2)) CONECTOR, CAST(' ' AS CHAR(30)) CAMPO,\n"
                                     "CAST(' ' AS CHAR(15)) OPERADOR, CAST(' ' AS CHAR(40)) VALOR1,\n"
                                     "CAST(' ' AS CHAR(40)) VALOR2\n"
                                     "FROM DUAL\n"
                                     "WHERE 1 = 0"));
    Q_Criterio.setCachedUpdates(true);
    Upd_Criterio.modifySql.setText(QStringLiteral("/* inserido para permitir alterar */"));
    Upd_Criterio.insertSql.setText(QStringLiteral("/* inserido para permitir inserir */"));
    Upd_Criterio.deleteSql.setText(QStringLiteral("/* inserido para permitir excluir */"));
    Q_Criterio.setUpdateObject(&Upd_Criterio);
    // Hooked to the data set rather than to the button, so that a row gets its defaults whichever
    // way it is inserted.
    Q_Criterio.afterInsert = [this, &app](db::DataSet&) { app.guard([this] { Q_CriterioAfterInsert(); }); };
    DS_Criterio.setDataSet(&Q_Criterio);
    QryTeste.setObjectName(QStringLiteral("QryTeste"));

    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString());
    connect(B_OK, &QToolButton::clicked, this, [this, &app] { app.guard([this] { B_OK1Click(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this, &app] { app.guard([this] { B_Cancela1Click(); }); });

    auto* layout = new QVBoxLayout(clientArea());
    auto* header = new QWidget(clientArea());
    auto* headerLayout = new QGridLayout(header);
    headerLayout->addWidget(new QLabel(QStringLiteral("Critério de Seleção"), header), 0, 0, 1, 3);
    headerLayout->addWidget(new QLabel(QStringLiteral("Campo"), header), 1, 0);
    headerLayout->addWidget(new QLabel(QStringLiteral("Operador"), header), 1, 1);
    headerLayout->addWidget(new QLabel(QStringLiteral("Valor"), header), 1, 2);

    DBNavigator1 = new QWidget(header);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* navLayout = new QHBoxLayout(DBNavigator1);
    navLayout->setContentsMargins(0, 0, 0, 0);
    DBNavigator1Insert = new QToolButton(DBNavigator1);
    DBNavigator1Insert->setText(QStringLiteral("+"));
    DBNavigator1Delete = new QToolButton(DBNavigator1);
    DBNavigator1Delete->setText(QStringLiteral("-"));
    navLayout->addWidget(DBNavigator1Insert);
    navLayout->addWidget(DBNavigator1Delete);
    headerLayout->addWidget(DBNavigator1, 0, 3, 2, 1);
    connect(DBNavigator1Insert, &QToolButton::clicked, this, [this, &app] { app.guard([this] { Q_Criterio.insert(); }); });
    // The navigator deletes without asking.
    connect(DBNavigator1Delete, &QToolButton::clicked, this, [this, &app] {
        app.guard([this] {
            // The button stays enabled with no criterion left, so the empty list is tested here
            // before removing.
            if (!Q_Criterio.isEmpty())
                Q_Criterio.remove();
        });
    });

    // The panel of the current criterion over the list of all of them.
    auto* panel = new QWidget(clientArea());
    auto* panelLayout = new QHBoxLayout(panel);
    DBComboBox1 = new ui::DbComboBox(panel);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->setDataBinding(&DS_Criterio, QStringLiteral("CAMPO"));
    DBComboBox2 = new ui::DbComboBox(panel);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->setItems(operadores());
    DBComboBox2->setDataBinding(&DS_Criterio, QStringLiteral("OPERADOR"));
    DBEdit1 = new ui::DbEdit(panel);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDataBinding(&DS_Criterio, QStringLiteral("VALOR1"));
    DBEdit2 = new ui::DbEdit(panel);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDataBinding(&DS_Criterio, QStringLiteral("VALOR2"));
    DBComboBox3 = new ui::DbComboBox(panel);
    DBComboBox3->setObjectName(QStringLiteral("DBComboBox3"));
    DBComboBox3->setItems({QStringLiteral("E"), QStringLiteral("OU")});
    DBComboBox3->setDataBinding(&DS_Criterio, QStringLiteral("CONECTOR"));
    // The values take the room left: a value holds up to 40 characters.
    for (QWidget* w : {static_cast<QWidget*>(DBComboBox1), static_cast<QWidget*>(DBComboBox2),
                       static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2),
                       static_cast<QWidget*>(DBComboBox3)})
        panelLayout->addWidget(w, w == DBEdit1 || w == DBEdit2 ? 1 : 0);
    for (ui::DbEdit* valor : {DBEdit1, DBEdit2})
        valor->setMinimumWidth(valor->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 16);
    // The activated signal comes from a choice by the user, not from the combo box following the
    // current row; moving between criteria therefore does not clear their values.
    connect(DBComboBox2, &QComboBox::activated, this, [this, &app] { app.guard([this] { DBComboBox2Change(); }); });
    // The filter sees a click or focus change before the edit box does, so the box is already
    // read-only or writable when it handles the event.
    for (QWidget* w : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2)})
        w->installEventFilter(this);

    DBCtrlGrid1 = new ui::DbGrid(ui::DbGrid::Kind::Standard, clientArea());
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    // The grid serves to pick the current criterion; its values are changed in the panel above,
    // which is bound to the same data source.
    DBCtrlGrid1->setReadOnly(true);
    DBCtrlGrid1->setDataSource(&DS_Criterio);
    DBCtrlGrid1->addColumn(QStringLiteral("CONECTOR"), QString(), 30);
    DBCtrlGrid1->addColumn(QStringLiteral("CAMPO"), QStringLiteral("Campo"), 180);
    DBCtrlGrid1->addColumn(QStringLiteral("OPERADOR"), QStringLiteral("Operador"), 100);
    DBCtrlGrid1->addColumn(QStringLiteral("VALOR1"), QStringLiteral("Valor"), 160);
    DBCtrlGrid1->addColumn(QStringLiteral("VALOR2"), QString(), 160);
    DBCtrlGrid1->applyColumns();
    // Eight criteria in view.
    DBCtrlGrid1->setMinimumHeight(8 * 22 + 24);

    layout->addWidget(header);
    layout->addWidget(panel);
    layout->addWidget(DBCtrlGrid1, 1);
}

// Members are destroyed before the QWidget base deletes its children, so controls left to the base
// would outlive DS_Criterio and Q_Criterio. Deleting a child also takes it off its parent's list,
// so it is not deleted twice.
TF_FiltroGlobal2::~TF_FiltroGlobal2()
{
    // The controls go before the data source they watch.
    delete DBCtrlGrid1;
    delete DBComboBox1;
    delete DBComboBox2;
    delete DBComboBox3;
    delete DBEdit1;
    delete DBEdit2;
    DBCtrlGrid1 = nullptr;
}

// Applies nothing itself: the result code makes showModal return Accepted in Filtro, which does
// the rest.
void TF_FiltroGlobal2::B_OK1Click()
{
    done(QDialog::Accepted);
}

void TF_FiltroGlobal2::B_Cancela1Click()
{
    done(QDialog::Rejected);
}

// Gives a new criterion a connector and an operator that montaCriterios accepts as they stand.
// CAMPO gets the first field of the query being filtered, which Filtro puts in CampoDefault before
// the dialog opens.
void TF_FiltroGlobal2::Q_CriterioAfterInsert()
{
    Q_Criterio.field(u"CONECTOR").setValue(QStringLiteral("E"));
    Q_Criterio.field(u"OPERADOR").setValue(QStringLiteral("IGUAL"));
    if (Q_Criterio.field(u"CAMPO").asString().trimmed().isEmpty())
        Q_Criterio.field(u"CAMPO").setValue(CampoDefault);
}

// NULO becomes IS NULL and takes no value, so the first value is locked for it. The state is
// worked out anew on each click or focus, because the operator may differ from one criterion to
// the next.
void TF_FiltroGlobal2::DBEdit1Click()
{
    const bool nulo = DBComboBox2->currentText() == QStringLiteral("NULO");
    DBEdit1->setReadOnly(nulo);
    DBEdit1->setCursor(nulo ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

// The second value is the upper bound of ENTRE; the other operators do not read it.
void TF_FiltroGlobal2::DBEdit2Click()
{
    const bool entre = DBComboBox2->currentText() == QStringLiteral("ENTRE");
    DBEdit2->setReadOnly(!entre);
    DBEdit2->setCursor(entre ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

// Drops the values that the chosen operator does not use, so that the list shows no leftovers:
// NULO clears both, ENTRE keeps both, and the others clear VALOR2 alone.
void TF_FiltroGlobal2::DBComboBox2Change()
{
    const QString op = DBComboBox2->currentText();
    if (!Q_Criterio.active() || Q_Criterio.isEmpty())
        return;
    // A field can be changed only in edit or insert state; a row just inserted is already in one.
    if (!Q_Criterio.editing())
        Q_Criterio.edit();
    if (op == QStringLiteral("NULO"))
        Q_Criterio.field(u"VALOR1").clear();
    if (op != QStringLiteral("ENTRE"))
        Q_Criterio.field(u"VALOR2").clear();
}

// Refreshes the lock of the edit box about to be used, then passes the event on, so that the box
// still gets its click or focus.
bool TF_FiltroGlobal2::eventFilter(QObject* watched, QEvent* event)
{
    const auto t = event->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::FocusIn) {
        auto& app = ui::LibraryApp::instance();
        if (watched == DBEdit1)
            app.guard([this] { DBEdit1Click(); });
        else if (watched == DBEdit2)
            app.guard([this] { DBEdit2Click(); });
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

// Translates each criterion into one line of SQL. If the first is NOME INICIADO "AB" and the
// second, joined by OU, is IDADE ENTRE 10 and 20, with IDADE a number, the lines read "NOME" LIKE
// :FILTRO1 and OR "IDADE" BETWEEN :FILTRO2 AND :FILTRO2_2, the first bound to AB%; for a text
// column colunaComoTexto gives the column's expression. A bad field, operator, connector or number
// clears valid and the loop goes on; a bad date ends it at once.
TF_FiltroGlobal2::Criterios TF_FiltroGlobal2::montaCriterios(const db::Query& MTable, const QStringList& statement)
{
    Criterios out;
    const QString prefix = parameterPrefix(statement);
    auto& messages = ui::LibraryApp::instance().messages();
    int n = 0;
    for (Q_Criterio.first(); !Q_Criterio.eof(); Q_Criterio.next()) {
        ++n;
        const QString conector = valueOf(Q_Criterio, "CONECTOR");
        const QString campo = valueOf(Q_Criterio, "CAMPO");
        const QString operador = valueOf(Q_Criterio, "OPERADOR");
        const QString valor1 = valueOf(Q_Criterio, "VALOR1");
        const QString valor2 = valueOf(Q_Criterio, "VALOR2");

        // The typed name is used for the lookup alone; the text later written comes from the field
        // found.
        const db::Field* field = MTable.findField(campo);
        if (!field || !operadores().contains(operador))
            out.valid = false;
        QString line;
        // The first criterion has nothing before it to join, so its connector is ignored, even
        // though Q_CriterioAfterInsert fills it in.
        if (n > 1) {
            if (conector == QStringLiteral("E"))
                line = QStringLiteral("AND ");
            else if (conector == QStringLiteral("OU"))
                line = QStringLiteral("OR ");
            else
                out.valid = false;
        }
        // Without a field there is no type to convert the values by. The result is already
        // invalid, so this incomplete line is not run.
        if (!field) {
            out.lines << line;
            continue;
        }
        const bool like = operador == QStringLiteral("INICIADO") || operador == QStringLiteral("FINALIZADO")
            || operador == QStringLiteral("CONTENDO");
        // A pattern matches the text the grid shows for a number or a date ("10/01/2024", "12,5").
        const QString column = like ? colunaComoTexto(*field) : quotedIdentifier(field->name());

        // Counts the values of one criterion. The first is named by the criterion's number alone
        // and later ones add their own: the third item of criterion 1 is FILTRO1_3. The underscore
        // keeps FILTRO1_2 apart from FILTRO12, the value of criterion 12.
        int k = 0;
        auto bind = [&](const QString& text, bool asPattern) {
            ++k;
            const QString name = k == 1 ? QStringLiteral("%1%2").arg(prefix).arg(n)
                                        : QStringLiteral("%1%2_%3").arg(prefix).arg(n).arg(k);
            db::Param& p = out.params.add(name);
            // Patterns skip the date and number readings: "10/" is no date, yet it is a fair start
            // for INICIADO.
            if (!asPattern && isDateField(*field)) {
                const std::optional<QDate> date = fmt::tryStrToDate(text);
                if (!date) {
                    // The message is shown here, so the abort is a silent one and Filtro's general
                    // error message does not follow.
                    messages.show(ui::MsgKind::Error, QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
                    throw SilentAbort();
                }
                p.setAsDate(*date);
            } else if (!asPattern && isNumberField(*field) && !text.trimmed().isEmpty()) {
                // Read as a Brazilian user writes it ("12,5", "1.234,5"); anything else is no number, as the
                // database of a Brazilian session would say.
                if (const std::optional<double> numero = numeroDigitado(text))
                    p.setAsFloat(*numero);
                else
                    out.valid = false;
            } else {
                p.setAsString(text);
            }
            return QLatin1Char(':') + name;
        };

        line += column + QLatin1Char(' ');
        if (operador == QStringLiteral("IGUAL"))
            line += QStringLiteral("= ") + bind(valor1, false);
        else if (operador == QStringLiteral("DIFERENTE"))
            line += QStringLiteral("<> ") + bind(valor1, false);
        else if (operador == QStringLiteral("MAIOR"))
            line += QStringLiteral("> ") + bind(valor1, false);
        else if (operador == QStringLiteral("MAIOR IGUAL"))
            line += QStringLiteral(">= ") + bind(valor1, false);
        else if (operador == QStringLiteral("MENOR"))
            line += QStringLiteral("< ") + bind(valor1, false);
        else if (operador == QStringLiteral("MENOR IGUAL"))
            line += QStringLiteral("<= ") + bind(valor1, false);
        else if (operador == QStringLiteral("ENTRE")) {
            // The low bound is bound in a statement of its own because C++ does not fix the order
            // in which the operands of + are evaluated; in one expression the two names could be
            // swapped.
            const QString low = bind(valor1, false);
            line += QStringLiteral("BETWEEN ") + low + QStringLiteral(" AND ") + bind(valor2, false);
        } else if (operador == QStringLiteral("INICIADO"))
            line += QStringLiteral("LIKE ") + bind(valor1 + QLatin1Char('%'), true);
        else if (operador == QStringLiteral("FINALIZADO"))
            line += QStringLiteral("LIKE ") + bind(QLatin1Char('%') + valor1, true);
        else if (operador == QStringLiteral("CONTENDO"))
            line += QStringLiteral("LIKE ") + bind(QLatin1Char('%') + valor1 + QLatin1Char('%'), true);
        else if (operador == QStringLiteral("DENTRO")) {
            // Each item gets its own parameter, so "1, 2, 3" gives IN (:FILTRO1, :FILTRO1_2,
            // :FILTRO1_3) for the first criterion. The items are trimmed, so blanks after the
            // commas do not matter.
            QStringList items;
            for (const QString& item : valor1.split(QLatin1Char(',')))
                items << bind(item.trimmed(), false);
            line += QStringLiteral("IN (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else if (operador == QStringLiteral("NULO"))
            line += QStringLiteral("IS NULL");
        out.lines << line;
    }
    // The marker ends up on top, where the next run of Filtro finds it and cuts the clause off
    // again. With no criteria nothing is added, so OK on an empty list removes an earlier filter.
    if (!out.lines.isEmpty()) {
        out.lines.prepend(QStringLiteral("WHERE "));
        out.lines.prepend(kClausulaWhere);
    }
    return out;
}

// Opens the new statement on a separate query to learn whether the database accepts it. The ORDER
// BY part is not passed in, so it is not tried.
bool TF_FiltroGlobal2::TestaCriterio(db::Query& query, const QStringList& lines, const db::Params& params)
{
    QStringList text = lines;
    // The added condition is there to avoid fetching rows. With criteria it extends their WHERE
    // clause; without any, the filter has written none, so it starts one.
    text << (Q_Criterio.isEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
    query.close();
    query.sql().setLines(text);
    // The order matters when a list is filtered again: the saved values may still hold FILTRO1
    // from the last filter, and the new value has to replace it.
    query.params().assignValues(ParametersValues);
    query.params().assignValues(params);
    bool ok = false;
    try {
        const db::StatementSavepoints soEla(query.database());
        query.open();
        ok = query.active();
    } catch (const std::exception& e) {
        // A lost connection is no verdict on the filter.
        if (db::isConnectionLost(e))
            throw;
        ok = false;
    }
    query.close();
    return ok;
}

// Works on copies of the text and the parameters until the trial has passed, so cancelling, an
// invalid criterion or an abort leaves MTable open with its old rows.
void TF_FiltroGlobal2::Filtro(db::Query& MTable)
{
    const QStringList fields = MTable.fieldNames();
    DBComboBox1->setItems(fields);
    CampoDefault = fields.value(0);
    ParametersValues = MTable.params();
    // A destructor clears the saved values, so that they go on each way out, the silent abort from
    // montaCriterios included.
    struct Forget {
        db::Params& p;
        ~Forget() { p.clear(); }
    } forget{ParametersValues};

    QStringList lines = MTable.sql().lines();
    // Cleared before the dialog opens, so a caller reusing the form does not read the result of
    // the run before.
    OK = false;
    // Opened on the first run alone; reopening would lose the criteria of the previous one.
    if (!Q_Criterio.active())
        Q_Criterio.open();
    Q_Criterio.first();
    if (showModal() != QDialog::Accepted)
        return;
    // Posts the row still being edited before montaCriterios moves through the data set.
    if (Q_Criterio.editing())
        Q_Criterio.post();

    // Looks from the end and stops before index 0, so a marker on the first line does not count
    // and -1 means that none was found.
    auto lastContaining = [&](const QString& marker) {
        for (int i = int(lines.size()) - 1; i > 0; --i)
            if (lines.at(i).contains(marker))
                return i;
        return -1;
    };
    const int where = lastContaining(kClausulaWhere);
    const int order = lastContaining(kClausulaOrderBy);
    QStringList tail;
    if (order > 0) {
        tail = lines.mid(order);
        lines = lines.mid(0, order);
    }
    // The size is tested because lines may just have been shortened; a WHERE marker behind the
    // ORDER BY marker now lies in tail.
    if (where > 0 && where < lines.size())
        lines = lines.mid(0, where);

    // The old filter has been cut off by now, so its parameters do not count as clashes and the
    // names start from FILTRO again.
    const Criterios criterios = montaCriterios(MTable, lines + tail);
    const QStringList tested = lines + criterios.lines;
    // An invalid list is refused without running the trial, since its lines may be incomplete.
    if (!criterios.valid || !TestaCriterio(QryTeste, tested, criterios.params)) {
        ui::LibraryApp::instance().messages().show(ui::MsgKind::Error, QStringLiteral("Erro no Critério de Seleção!"));
        return;
    }
    // The first change to MTable itself. The text is replaced before the values are assigned,
    // because the parameters belong to the new text.
    MTable.close();
    MTable.sql().setLines(tested + tail);
    MTable.params().assignValues(ParametersValues);
    MTable.params().assignValues(criterios.params);
    MTable.open();
    OK = true;
}

}  // namespace zorla
