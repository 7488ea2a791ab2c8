#pragma once
// The file layouts of the supplier-file import (zorla_ven.layout_arquivo_exp_rec and its fields in
// zorla_ven.layout_exp_rec_campos): the format codes with the texts every layout screen and report shows,
// the texts derived from the kind flags, and the descriptions that mark the four built-in layouts.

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

// The descriptions of the built-in layouts, in the order of their reader types 0 to 3. A layout is one of
// them only with USO_INTERNO 1 and the description exactly as written here.
inline constexpr const char16_t* kLayoutBrevanto = u"Brevanto ERP";
inline constexpr const char16_t* kLayoutCSV = u"CSV";
inline constexpr const char16_t* kLayout218 = u"TXT - 218 Posições";
inline constexpr const char16_t* kLayout251 = u"TXT - 251 Posições";

}  // namespace zorla
