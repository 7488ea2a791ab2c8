#pragma once
// The transit guide of the Lintro plant's Berossa unit, on RDprint1: the Lintro guide's flow with the items
// from column 2, a closing line of 76 "*" at column 2 and a page frame of its own, ImprimeQuadroGuia, which
// prints the page's sums as totals and the header values kept on the first row: consignee, sender and shipper
// from their override edits when not blank (else the report's), the issue date from edit_data_emissao (else
// today). Every text fits the 136 columns of the form's resource.

#include "printing/engine/Quadro.h"
#include "printing/layouts/formframe/FormFrameGuide.h"

namespace zorla {

void impressao_guia_transito_lintro_berossa(TF_CertificadoInspecao* form);

namespace U_ImpressaoGuiaTransitoLintroBerossa {

// The header values the frame prints, kept on the report's first row: consignee, sender and shipper, the issue
// date.
quadro::Valores LeCabecalho(TF_CertificadoInspecao& form);

// The frame's rows; the totals are the page's sums.
const std::vector<quadro::Posicao>& ImprimeQuadroGuia();

const pageloop::Pagina& Pagina();

}  // namespace U_ImpressaoGuiaTransitoLintroBerossa

}  // namespace zorla
