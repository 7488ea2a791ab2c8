#pragma once
// The field list of a user-defined layout: each layout field resolved through a fixed table of 52 names to
// a column of the import item (or to none), with its width and value kind derived from its mask.
//
// The table is the only source of the item columns' names: nothing of a layout's or a file's text ever
// reaches a statement's text. Two names lead to TARA_EXTERNA (TARA_CAIXA, TARA_EXTERNA) and two to
// TARA_INTERNA (TARA_EMBALAGEM, TARA_INTERNA); 22 names are read and dropped; a layout field whose name is
// not in the table drops out of the list.

#include "platform/db/Query.h"

#include <QString>

#include <vector>

namespace zorla {

// How the item column takes a value.
enum class TipoColunaItem { Texto, Numero, Data };

// One row of the table of names.
struct NomeCampoLayout {
    const char16_t* campoLayout;
    const char16_t* campoTabela;  // nullptr: read and dropped
    TipoColunaItem tipo;          // the item column's type (Texto for a dropped field)
};

// The 52 names, in the order the field-list statement writes them.
const std::vector<NomeCampoLayout>& TabelaCamposLayout();
// The row of an item column's name (the table's spelling), or nullptr.
const NomeCampoLayout* ColunaItemLayout(QStringView campoTabela);

// One row of the field list.
struct CampoLayout {
    QString campoLayout;  // CAMPO_LAYOUT
    QString campoTabela;  // CAMPO_TABELA; empty for a dropped field
    int ordem = 0;
    QString formato;      // the mask
    int qtdeFixo = 0;
    int tamanho = 0;
    QString tipoFormato;  // "DATA", "REAL" or "STRING"
    int qtdCampo = 0;
    QString formatoLayout;
};

// The statement of Q_CamposLayout (parameter ID_LAYOUT).
QString SqlCamposLayout();

// Opens `q` (its statement set to SqlCamposLayout()) for the layout and reads its rows.
std::vector<CampoLayout> LeCamposLayout(db::Query& q, int idLayout);

}  // namespace zorla
