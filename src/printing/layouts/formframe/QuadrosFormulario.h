#pragma once
// The page frames that belong to the host's certificate form (its methods ImprimeQuadroGuiaLintro,
// ImprimeQuadroGuiaMuriva, ImprimeQuadroGuiaReduzido, ImprimeQuadroGuiaCarvel and ImprimeQuadroCertificadoMuriva
// print through these): everything on a page but its item and observation lines, on RDprint1, from the report's
// current row, every column shifted by the form's DeslocamentoColuna. METODO_C is read afresh wherever a text
// depends on it. The SIF lists close and reopen Q_SIF and print each SIF 5 columns right of the previous one.
//
// The Lintro and Muriva guides' full frames first copy SomaQuantidade and SomaPeso into TotalQuantidade and
// TotalPeso under METODO_C, and so does the Muriva certificate's; the reduced frame and the Carvel guide's print
// TotalQuantidade and TotalPeso as they stand.

#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla::formframe {

void ImprimeQuadroGuiaLintro(TF_CertificadoInspecao& form);
void ImprimeQuadroGuiaMuriva(TF_CertificadoInspecao& form);
void ImprimeQuadroGuiaReduzido(TF_CertificadoInspecao& form);
void ImprimeQuadroGuiaCarvel(TF_CertificadoInspecao& form);
// Its texts by METODO_C and by the company's IMPRIME_DADOS_CERTIFICADO; the footer date is edit_data_emissao's,
// else the report's DATA_EMISSAO.
void ImprimeQuadroCertificadoMuriva(TF_CertificadoInspecao& form);

}  // namespace zorla::formframe
