#pragma once
// TF_PesquisaGlobal5 ("Pesquisa "): the search dialog the library's screens open through the global
// F_PesquisaGlobal5 (created at start-up, freed by LibExit, reused for every search). Open wraps the caller's
// SELECT, lets the user narrow its rows by one column and sort them by a title click, and returns the
// ResultField-th column (1-based) of the row the user confirms, or null when the user cancels. A search
// that finds exactly one row confirms it at once; one that finds several stops on the first row (a silent
// abort, the dialog stays open); one that finds none leaves the grid empty. Columns named ROWID are hidden
// from the grid and left out of the column list (DefaultField still counts them). The letter-case option
// and the typed text carry over between calls.

#include "framework/PesquisaGlobalBase.h"

namespace zorla {

class TF_PesquisaGlobal5 : public PesquisaGlobalBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    db::Query& Query = data_;
    QToolButton* B_Localiza;

    // Operators, items 1 to 9: "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>".
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = {});

    // The search: rewrites the condition, reopens, and confirms a single row.
    void B_LocalizaClick();
    void Pesquisar1Click();
    void Localizar1Click();

protected:
    void search() override { B_LocalizaClick(); }
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

}  // namespace zorla
