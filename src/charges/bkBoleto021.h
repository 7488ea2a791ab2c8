#pragma once
// TBoleto021: the printed boleto of bank 021. One fixed logo per band (the family "Banestes"), the fixed
// place-of-payment heading, the key lines txtChaveASBACE1 to 3 under the instructions of each copy, no
// bank-name labels and no PIX QR images. TbkTitulo::PrepararBoleto021 fills it.

#include "charges/bkBoleto5.h"

namespace zorla {

class TBoleto021 : public TBoleto {
public:
    TBoleto021() : TBoleto(Modelo::Banco021) {}
};

}  // namespace zorla
