/*
 * Setters that keep a payer to one document: storing a non-empty CPF empties the CNPJ, and the
 * reverse.
 */
#include "charges/pix/PixDevedor.h"

#include "charges/pix/ValidadorDocumento.h"
#include "platform/format/Text.h"

namespace zorla {

void TPkPIXDevedor::setNome(const QString& value)
{
    nome_ = fmt::leftChars(value, 200);
}

void TPkPIXDevedor::setCpf(const QString& value)
{
    if (!value.isEmpty()) {
        // Runs before any change, so a refused number leaves both fields intact.
        ValidarCPF(value);
        cnpj_.clear();
    }
    cpf_ = value;
}

void TPkPIXDevedor::setCnpj(const QString& value)
{
    if (!value.isEmpty()) {
        ValidarCNPJ(value);
        cpf_.clear();
    }
    cnpj_ = value;
}

}  // namespace zorla
