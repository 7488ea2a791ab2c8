#pragma once
// Status of a PIX charge as the bank reports it ("ATIVA", "CONCLUIDA", "REMOVIDA_PELO_USUARIO_RECEBEDOR",
// "REMOVIDA_PELO_PSP"); stcNENHUM: none given.

namespace zorla {

enum TPkPIXStatusCobranca {
    stcNENHUM,
    stcATIVA,
    stcCONCLUIDA,
    stcREMOVIDA_PELO_USUARIO_RECEBEDOR,
    stcREMOVIDA_PELO_PSP,
};

}  // namespace zorla
