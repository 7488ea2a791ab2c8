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
    if (cnpj.size() != 14)
        return false;
    // Each character weighs its ASCII code less 48: a digit its value, A 17 ... Z 42 (IN RFB 2.229/2024); the
    // weights are the numeric CNPJ's, 2 to 9 from the right and again from 2, so a numeric CNPJ keeps its digits.
    const auto digito = [&](qsizetype n) {
        int soma = 0;
        int peso = 2;
        for (qsizetype i = n - 1; i >= 0; --i) {
            soma += (cnpj.at(i).unicode() - '0') * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int resto = soma % 11;
        return resto < 2 ? 0 : 11 - resto;
    };
    for (qsizetype i = 0; i < 14; ++i) {
        const QChar c = cnpj.at(i);
        const bool numero = c >= u'0' && c <= u'9';
        if (!numero && (i >= 12 || c < u'A' || c > u'Z'))
            return false;
    }
    return cnpj.at(12).unicode() - '0' == digito(12) && cnpj.at(13).unicode() - '0' == digito(13);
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
