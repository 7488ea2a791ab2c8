#pragma once
// TF_FiltroGlobal2 ("Filtro"): the criteria filter of the list screens. Each criterion is a column of the
// filtered query, one of twelve operators and one or two values, joined to the previous one by E (AND) or
// OU (OR). Filtro rewrites the query's text between the clause markers "/* Clausula WHERE */" and
// "/* Clausula ORDER BY */", tries the new statement on QryTeste and only then reopens the query with it.
//
// Safety: a criterion names a column only through the filtered query's own field list (the name is written
// as the field reports it, in double quotes); operators and connectors come from fixed lists; every value
// the user types reaches the database as a bound parameter (:FILTRO1, :FILTRO1_2, ...). A criterion outside
// those lists fails like any other invalid criterion: "Erro no Critério de Seleção!".
//
// The trial run swallows its own failure; it runs under a savepoint of its own, so that a failed trial
// leaves the session's transaction usable.

#include "framework/C_Global_Form5.h"
#include "framework/SqlClausulas.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QStringList>

class QToolButton;

namespace zorla {

namespace ui {
class DbComboBox;
class DbEdit;
class DbGrid;
}  // namespace ui

class TF_FiltroGlobal2 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* owner = nullptr);
    ~TF_FiltroGlobal2() override;

    // The operators, in the order of the operator list.
    static const QStringList& operadores();

    // Shows the dialog modally and, on "&OK", applies the criteria to MTable. OK tells whether a filter was
    // applied. An invalid date shows "Data Inválida!\n\rFormato válido : DD/MM/AAAA" and ends in a silent
    // abort; a statement the database refuses shows "Erro no Critério de Seleção!". In both cases MTable is
    // left as it was.
    void Filtro(db::Query& MTable);
    bool OK = false;

    // Criteria: CONECTOR (2), CAMPO (30), OPERADOR (15), VALOR1 (40), VALOR2 (40); edited in memory only.
    db::Query Q_Criterio;
    db::UpdateSql Upd_Criterio;
    db::DataSource DS_Criterio;
    db::Query QryTeste;

    ui::DbGrid* DBCtrlGrid1;
    ui::DbComboBox* DBComboBox1;  // CAMPO: the filtered query's field names
    ui::DbComboBox* DBComboBox2;  // OPERADOR
    ui::DbEdit* DBEdit1;          // VALOR1
    ui::DbEdit* DBEdit2;          // VALOR2
    ui::DbComboBox* DBComboBox3;  // CONECTOR
    QWidget* DBNavigator1;
    QToolButton* DBNavigator1Insert;
    QToolButton* DBNavigator1Delete;
    QToolButton* B_OK;
    QToolButton* B_Cancela;

    void B_OK1Click();
    void B_Cancela1Click();
    void Q_CriterioAfterInsert();
    void DBEdit1Click();
    void DBEdit2Click();
    void DBComboBox2Change();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    struct Criterios {
        QStringList lines;
        db::Params params;
        bool valid = true;
    };
    // The condition lines of the criteria and their parameters (named apart from those of statement);
    // raises SilentAbort after the invalid-date message.
    Criterios montaCriterios(const db::Query& MTable, const QStringList& statement);
    bool TestaCriterio(db::Query& query, const QStringList& lines, const db::Params& params);

    QString CampoDefault;
    db::Params ParametersValues;
};

}  // namespace zorla
