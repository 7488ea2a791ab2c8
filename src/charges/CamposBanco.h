#pragma once
// What the bank modules share to build a field from a title's value (bkBancos.cpp).

#include <QString>

namespace zorla::bancos {

// Raises "O campo <field> do título não é válido para o banco <code> (<value>)".
[[noreturn]] void campoInvalido(const char* campo, const char* banco, const QString& valor);

// A number for a field of the given width: the value's digits (blanks around it aside), zero-filled on the
// left. An empty value, a non-digit or more significant digits than the field holds is refused with
// campoInvalido.
QString numero(const QString& valor, int largura, const char* campo, const char* banco);

}  // namespace zorla::bancos
