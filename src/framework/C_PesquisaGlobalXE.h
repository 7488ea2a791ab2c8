#pragma once
// TF_PesquisaGlobalXE ("Pesquisa "): the twin of TF_PesquisaGlobal5 over another data-access framework,
// created at start-up and freed by LibExit; nothing in the library opens it. Its query runs on the database
// named "XE_Connection", which the library does not create: a user of the dialog must provide one under
// that name, and without it Open fails with "Database 'XE_Connection' not found". The client dataset of
// the original is the query itself here (cdsMain names it too): closing and reopening it refetches.

#include "framework/C_PesquisaGlobal5.h"

namespace zorla {

class TF_PesquisaGlobalXE : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobalXE(QWidget* owner = nullptr);

    db::Query& query = data_;
    db::Query& cdsMain = data_;
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;
};

extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;

}  // namespace zorla
