#pragma once
// What the receipt detail hands to the import screens before it opens an import: the import context on the
// import list (TDadosImportacao) and the file header on the import detail (TDadosArquivoHeader). Numbers are
// doubles, as the ERP reads every number.

#include <QString>

namespace zorla {

struct TDadosImportacao {
    double empresa = 0;                    // the receipt order's company
    double fornecedor = 0;                 // its supplier (the order's entity code)
    double id_layout_arquivo_exp_rec = 0;  // the layout the files are read with
    double id_importacao_produto = 0;      // the order's import; 0 for a new one, whose key the list writes here
    double documento = 0;                  // the order's entry-note number
    double serie = 0;                      // its series
    QString origem;                        // "R" when the caller opens a new import
    double id_entidade = 0;                // the supplier's entity id
};

struct TDadosArquivoHeader {
    double empresa = 0;
    double fornecedor = 0;
    double id_layout_arquivo_exp_rec = 0;
    double id_importacao_produto = 0;  // not set by the caller: the detail reads the key of the row it edits
    double documento = 0;
    double serie = 0;
};

}  // namespace zorla
