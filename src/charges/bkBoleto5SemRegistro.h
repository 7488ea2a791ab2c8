#pragma once
// TBoletoSemRegistro: the printed boleto of bank 399's unregistered titles ("CNR - COBRANÇA NÃO
// REGISTRADA"). "Cedente" and "Sacado" wording, the due-date cell split with txtParcela, no CIP column, the
// beneficiary's two address lines on the payer's receipt, the bank's logo over its name label and a
// second logo the fill clears; no key lines, no digitable line on the payer's receipt and no before-print
// handler. TbkTitulo::PrepararBoletoSemRegistro fills it.

#include "charges/bkBoleto5.h"

namespace zorla {

class TBoletoSemRegistro : public TBoleto {
public:
    TBoletoSemRegistro() : TBoleto(Modelo::SemRegistro) {}
};

}  // namespace zorla
