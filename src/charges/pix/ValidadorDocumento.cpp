#include "charges/pix/ValidadorDocumento.h"

#include "charges/pix/PkPixException.h"
#include "framework/Rotinas.h"

#include <QStringList>

namespace zorla {

namespace {

bool soDigitos(const QString& texto, qsizetype tamanho)
{
    if (texto.size() != tamanho)
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The number's last two digits against the two check digits of the digits before them.
bool digitosConferem(const QString& numero, int base)
{
    const QString corpo = numero.left(numero.size() - 2);
    const QString d1 = DigitoModulo11(corpo, base, false);
    const QString d2 = DigitoModulo11(corpo + d1, base, false);
    return numero.right(2) == d1 + d2;
}

}  // namespace

bool CPFValido(const QString& cpf)
{
    // Eleven equal digits pass the check digits, but the Receita Federal issues no such number.
    return soDigitos(cpf, 11) && cpf.count(cpf.at(0)) != 11 && digitosConferem(cpf, 11);
}

bool CNPJValido(const QString& cnpj)
{
    return soDigitos(cnpj, 14) && digitosConferem(cnpj, 9);
}

bool UFValida(const QString& uf)
{
    static const QStringList ufs = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MT"), QStringLiteral("MS"), QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PR"), QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"), QStringLiteral("SP"),
        QStringLiteral("SE"), QStringLiteral("TO"), QStringLiteral("EX")};
    return ufs.contains(uf);
}

void ValidarCPF(const QString& cpf)
{
    if (!CPFValido(cpf))
        throw EPkPixException(QStringLiteral("CPF inválido: %1").arg(cpf));
}

void ValidarCNPJ(const QString& cnpj)
{
    if (!CNPJValido(cnpj))
        throw EPkPixException(QStringLiteral("CNPJ inválido: %1").arg(cnpj));
}

void ValidarUF(const QString& uf)
{
    if (!UFValida(uf))
        throw EPkPixException(QStringLiteral("UF inválido: ") + uf);
}

}  // namespace zorla
