#pragma once
// TBoleto104: the printed boleto of bank 104. The logo over an emptied name label on every band, its own
// columns (no CIP, "xValor"), the payer's receipt's digitable line txtLinhaDigitavel4 and the bank's service
// lines QRMemo1 (the deployment setting ZORLA_BOLETO_104_ATENDIMENTO, DeploymentSettings.h).
// TbkTitulo::PrepararBoleto104 fills it.

#include "charges/bkBoleto5.h"

namespace zorla {

class TBoleto104 : public TBoleto {
public:
    TBoleto104() : TBoleto(Modelo::Banco104) {}
};

}  // namespace zorla
