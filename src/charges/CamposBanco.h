#pragma once
// What the bank modules share to build a field from a title's value (bkBancos.cpp).

#include <QString>

namespace zorla {
class TbkTitulo;
}

namespace zorla::bancos {

// Raises "O campo <field> do título não é válido para o banco <code> (<value>)".
[[noreturn]] void campoInvalido(const char* campo, const char* banco, const QString& valor);

// A number for a field of the given width: the value's digits (blanks around it aside), zero-filled on the
// left. An empty value, a non-digit or more significant digits than the field holds is refused with
// campoInvalido.
QString numero(const QString& valor, int largura, const char* campo, const char* banco);

// CAIXA (104): the nosso número of a title, its 15 digits and the 17 of the bank's layout (the two
// constants, registered or not and issued by the beneficiary, before them); the beneficiary's code, of 6
// digits with its check digit or, under Cedente7posicoes, of 7 digits without one. Refused with
// campoInvalido as the boleto refuses them.
struct NossoNumeroCaixa {
    QString sequencia;  // 15 digits
    QString completo;   // 17 digits
};
NossoNumeroCaixa nossoNumeroCaixa(const TbkTitulo& t);
struct BeneficiarioCaixa {
    QString codigo;  // 6 digits, or 7 under Cedente7posicoes
    QString digito;  // the 6-digit code's check digit; empty for a code of 7
};
BeneficiarioCaixa beneficiarioCaixa(const TbkTitulo& t);
// CAIXA's Carteira: blank, "1", or the registration it names ("RG" or "14" registered, "SR" or "24" not)
// agreeing with CobrancaRegistrada; refused with campoInvalido otherwise.
void conferirCarteiraCaixa(const TbkTitulo& t);

// Itaú's portfolio: exactly three digits, not "000"; refused with campoInvalido otherwise.
QString carteiraItau(const TbkTitulo& t);

}  // namespace zorla::bancos
