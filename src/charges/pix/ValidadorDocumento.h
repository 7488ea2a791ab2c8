#pragma once
// The document validator of the PIX classes: CPF and CNPJ check digits and the state abbreviations.
// Numbers are given without their dots, slash or dash; callers that take typed numbers keep their digits
// (and a CNPJ's letters, in upper case) first. Check digits are the modulo-11 digits of DigitoModulo11: a CPF's two digits weigh 2 to 11
// from the right, a CNPJ's 2 to 9 and again from 2.

#include <QString>

namespace zorla {

bool CPFValido(const QString& cpf);    // 11 digits, not all equal, whose last two are their check digits
// 14 characters whose last two are the check digits of the twelve before them, digits or, in the
// alphanumeric CNPJ the Receita Federal issues from July 2026, upper-case ASCII letters too
// ("12ABC34501DE35"): each character weighs its ASCII code less 48, so that a digit weighs its value.
bool CNPJValido(const QString& cnpj);
bool UFValida(const QString& uf);      // one of the 27 states ("AC" ... "TO", upper case) or "EX" (abroad)

// Raise EPkPixException "CPF inválido: %s", "CNPJ inválido: %s" or "UF inválido: %s" with the value given.
void ValidarCPF(const QString& cpf);
void ValidarCNPJ(const QString& cnpj);
void ValidarUF(const QString& uf);

}  // namespace zorla
