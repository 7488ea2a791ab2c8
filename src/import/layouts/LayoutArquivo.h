#pragma once
// The file layouts of the supplier-file import (zorla_ven.layout_arquivo_exp_rec and its fields in
// zorla_ven.layout_exp_rec_campos): the format codes with the texts every layout screen and report shows,
// and the texts derived from the kind flags.

#include <QString>

#include <array>

namespace zorla {

// One format code (FORMATO) and the text shown for it.
struct FormatoLayout {
    QChar codigo;
    QString texto;
};

// The six formats in the order in which every format choice lists them: T, P, F, J, E, I.
const std::array<FormatoLayout, 6>& FormatosLayout();

// The text of a format code; an empty text for a code outside the six.
QString TextoFormatoLayout(const QString& codigo);

// SQL that gives the text of the format held by the column named (a CASE over the six codes, null for any
// other). Only the program's own column names go into it.
QString SqlTextoFormatoLayout(const QString& coluna);

// "Expedição" (1, 0), "Recepção" (0, 1), "Expedição/Recepção" (1, 1); an empty text for (0, 0).
QString TextoTipoLayout(int expedicao, int recepcao);

// "Sim" for 1, "Não" otherwise (USO_INTERNO, ATIVO).
QString TextoSimNao(int valor);

}  // namespace zorla
