/*
 * Tests a traced piece through a chain of early returns, so the order of the tests decides which
 * message comes out when several fields are wrong. Product and slaughter date are tested whatever
 * the type, then the rules tied to type "A", and last those of type "P". The helpers make a
 * missing number count as 0, and no state is kept between calls.
 */
#include "receipt/PecaRastreadaVerificacao.h"

#include "platform/db/Field.h"

namespace zorla::recebimento {

namespace {

bool nulo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

double numero(const QVariant& v)
{
    return nulo(v) ? 0 : db::variantToFloat(v);
}

QDateTime data(const QVariant& v)
{
    return db::variantToDateTime(v);
}

}  // namespace

std::optional<QString> VerificaPecaRastreada(const PecaRastreada& peca, const RecepcaoDaPeca& recepcao,
                                             const std::function<QDateTime()>& agora)
{
    const bool abate = recepcao.tipoRastreabilidade == QLatin1String("A");
    if (nulo(peca.sequencialProduto))
        return QStringLiteral("O campo Produto é obrigatório. Por favor, verifique!");
    if (nulo(peca.dataAbate))
        return QStringLiteral("O campo Data Abate é obrigatório. Por favor, verifique!");
    if (nulo(peca.idEspecie) && abate)
        return QStringLiteral("O campo Espécie é obrigatório. Por favor, verifique!");
    if (recepcao.seqBanda && abate) {
        // A null side becomes 0 and is refused below; the cast drops decimals, so 2.0 compares as
        // 2.
        const qint64 banda = nulo(peca.banda) ? 0 : qint64(numero(peca.banda));
        if (banda != 1 && banda != 2)
            return QStringLiteral("Valor inválido para campo Banda. Informar valor 1 ou 2. Por favor, verifique!");
        if (nulo(peca.sequenciaAbate))
            return QStringLiteral("A Sequencia deve ser informada. Por favor, verifique!");
        if (numero(peca.sequenciaAbate) <= 0)
            return QStringLiteral("A Sequencia deve ser maior que zero. Por favor, verifique!");
    }
    if (peca.sexo != QLatin1String("M") && peca.sexo != QLatin1String("F") && abate)
        return QStringLiteral("Valor inválido para campo Sexo. Informar valor M ou F. Por favor, verifique!");
    // Any type other than "P", an empty one included, ends here with the piece accepted.
    if (recepcao.tipoRastreabilidade != QLatin1String("P"))
        return std::nullopt;
    if (peca.lote.isEmpty())
        return QStringLiteral("É Necessário informar o Lote!");
    if (nulo(peca.dataProducao))
        return QStringLiteral("É Necessário informar a Data de Produção!");
    if (nulo(peca.dataValidade))
        return QStringLiteral("É Necessário informar a Data de Validade!");
    // Both dates are known to be filled by now; equal values pass.
    if (data(peca.dataProducao) > data(peca.dataValidade))
        return QStringLiteral("Data de Validade não pode ser menor que a Data de Produção!");
    // The clock is asked only here, after the tests that need no server time.
    if (agora() > data(peca.dataValidade))
        return QStringLiteral("Data de Validade não pode ser menor que a atual!");
    if (peca.sif.isEmpty())
        return QStringLiteral("É Necessário informar o SIF!");
    // Null reads as 0 through numero, so this one test refuses missing, zero and negative weights.
    if (numero(peca.peso) <= 0)
        return QStringLiteral("É Necessário informar o Peso!");
    if (numero(peca.quantidade) <= 0)
        return QStringLiteral("É Necessário informar a Quantidade!");
    return std::nullopt;
}

}  // namespace zorla::recebimento
