/*
 * Classifies a text as one kind of PIX key purely by its form, with no lookup. DetectarTipoChave
 * tries the lengths of CPF and CNPJ first, then the mobile, random and e-mail forms, and the first
 * match decides. The form tests are private to this file, and the check digits are left to
 * ValidadorDocumento.
 */
#include "charges/pix/PixChave.h"

#include "charges/pix/ValidadorDocumento.h"

namespace zorla {

namespace {

bool digitos(QStringView texto)
{
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // An empty view passes the loop untouched, so it is refused here.
    return !texto.isEmpty();
}

bool email(const QString& chave)
{
    if (chave.size() > 77 || chave.count(QLatin1Char('@')) != 1)
        return false;
    // The directory registers e-mail keys in printable ASCII: a key with any other character is none.
    for (QChar c : chave)
        if (c.unicode() <= 0x20 || c.unicode() > 0x7E)
            return false;
    const qsizetype arroba = chave.indexOf(QLatin1Char('@'));
    return arroba > 0 && chave.indexOf(QLatin1Char('.'), arroba + 1) > arroba;
}

bool celular(const QString& chave)
{
    return chave.startsWith(QLatin1String("+55")) && (chave.size() == 13 || chave.size() == 14)
        && digitos(QStringView(chave).mid(3));
}

bool aleatoria(const QString& chave)
{
    if (chave.size() != 36)
        return false;
    for (qsizetype i = 0; i < chave.size(); ++i) {
        const QChar c = chave.at(i);
        // Groups of 8-4-4-4-12 put the hyphens at 8, 13, 18 and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return false;
        }
    }
    return true;
}

}  // namespace

TPkPIXTipoChave DetectarTipoChave(const QString& chave)
{
    if (chave.isEmpty())
        return tchNenhuma;
    // Eleven digits with wrong check digits end as tchNenhuma at once.
    if (chave.size() == 11 && digitos(chave))
        return CPFValido(chave) ? tchCPF : tchNenhuma;
    if (chave.size() == 14 && digitos(chave))
        return CNPJValido(chave) ? tchCNPJ : tchNenhuma;
    // An alphanumeric CNPJ, as the Receita Federal writes it: upper-case letters among its first twelve.
    if (chave.size() == 14 && CNPJValido(chave))
        return tchCNPJ;
    if (celular(chave))
        return tchCelular;
    if (aleatoria(chave))
        return tchAleatoria;
    if (email(chave))
        return tchEmail;
    return tchNenhuma;
}

}  // namespace zorla
