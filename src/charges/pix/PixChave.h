#pragma once
// The kind of a PIX key, as keys are registered in the central bank's directory:
//   e-mail     at most 77 printable ASCII characters without blanks, one "@" with a local part before it and
//              a domain holding a dot after it
//   CPF, CNPJ  11 or 14 digits, no punctuation, with valid check digits
//   mobile     "+55" followed by 10 or 11 digits (area code and number)
//   random     a UUID of 36 characters: lower-case hex digits in groups of 8-4-4-4-12 joined by "-"
// The empty text and anything else is tchNenhuma: no valid key.

#include <QString>

namespace zorla {

enum TPkPIXTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

TPkPIXTipoChave DetectarTipoChave(const QString& chave);

}  // namespace zorla
