#pragma once
// TPkPIXDevedor: the payer (devedor) of a PIX charge (PixCobranca.h). setNome keeps the first 200 characters;
// setCpf and setCnpj take digits and raise EPkPixException "CPF inválido: %s" / "CNPJ inválido: %s" for a number
// whose check digits fail (an empty one clears it); a payer holds a CPF or a CNPJ, never both. The charges'
// reading (PixCobranca.cpp) takes a bank's answer as it is, past the setters.

#include <QString>

namespace zorla {

struct LeitorCobranca;

class TPkPIXDevedor {
public:
    QString nome() const { return nome_; }
    void setNome(const QString& value);  // the first 200 characters
    QString cpf() const { return cpf_; }
    void setCpf(const QString& value);  // validated; empties cnpj
    QString cnpj() const { return cnpj_; }
    void setCnpj(const QString& value);  // validated; empties cpf

    void Clear() { *this = TPkPIXDevedor(); }
    bool IsEmpty() const { return nome_.isEmpty() && cpf_.isEmpty() && cnpj_.isEmpty(); }
    bool operator==(const TPkPIXDevedor&) const = default;

private:
    friend struct LeitorCobranca;
    QString nome_;
    QString cpf_;
    QString cnpj_;
};

}  // namespace zorla
