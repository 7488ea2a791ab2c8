#pragma once
// The transit guide of the Lintro plant, on RDprint1: twelve item lines a page from line 11, a closing line
// of 73 "*" at column 8, the memo's lines under "OBS : " at column 6, and the form's frame of each page: the
// reduced frame when the company prints its certificate data without adding the freight
// (IMPRIME_DADOS_CERTIFICADO 1, SOMA_FRETE_NOTA 0), else ImprimeQuadroGuiaLintro. Page sums restart on every
// page. Every text fits the 136 columns of the form's resource.

#include "printing/layouts/formframe/FormFrameGuide.h"

namespace zorla {

void ImpressaoGuiaTransitoLintro(TF_CertificadoInspecao* form);

namespace U_ImpressaoGuiaTransitoLintro {
const formframe::Membro& Membro();
}

}  // namespace zorla
