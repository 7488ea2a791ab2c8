#pragma once
// TF_PesquisaGlobal2 ("Pesquisa "): an older search dialog of the same family, created at start-up and freed
// by LibExit; no screen of the library opens it. Open wraps the statement as TF_PesquisaGlobal5 does
// (without an initial order), lists every column (ROWID included) and searches the same way, but never
// confirms by itself. "Contendo" is the first operator. Enter in the grid confirms.

#include "framework/PesquisaGlobalBase.h"

namespace zorla {

class TF_PesquisaGlobal2 : public PesquisaGlobalBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    db::Query& Query = data_;
    QToolButton* B_Pesquisa;
    // Not read: Open takes its arguments.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    void B_PesquisaClick();

protected:
    void search() override { B_PesquisaClick(); }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

}  // namespace zorla
