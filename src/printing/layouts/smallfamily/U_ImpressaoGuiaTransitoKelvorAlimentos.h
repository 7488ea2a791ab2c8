#pragma once
// The transit guide of the Kelvor plant: a small-family layout (see SmallFamilyLayout.h). Items on lines 12
// to 23; the frame from line 24, where "CONTINUA..." also goes (at column 125, over the temperature's end
// when that is longer than six characters, as the plant's form has it); observation of edObsGeral, Memo1
// and DBMemo1 with nothing between them, in lines of 125 from column 13; dates are the issue date. The form's
// QuadroAlternativo chooses between ImprimeQuadroGuia and ImprimeQuadroGuiaAlternativo, which print the same
// texts at the same places: one table serves both.

#include "printing/layouts/smallfamily/SmallFamilyLayout.h"
#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

void impressao_guia_transito_kelvor_alimentos(TF_CertificadoInspecao* form);

namespace U_ImpressaoGuiaTransitoKelvorAlimentos {

// edit_consignatario is read through this many characters in the frame; the held consignee stays whole.
inline constexpr int CorteConsignatario = 34;

const smallfamily::Membro& Membro();

}  // namespace U_ImpressaoGuiaTransitoKelvorAlimentos

}  // namespace zorla
