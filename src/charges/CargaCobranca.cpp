/*
 * Fills the bank registry and then the JSON maps at load, and undoes them in reverse order.
 */
#include "charges/CargaCobranca.h"

#include "charges/ModuloBanco.h"
#include "charges/UDeDadosParaJSON.h"
#include "charges/bkBancos.h"

namespace zorla {

void inicializarCobranca()
{
    registrarBancos();
    InicializarMapasJSON();
}

void finalizarCobranca()
{
    FinalizarMapasJSON();
    RegistroBancos::esvaziar();
}

}  // namespace zorla
