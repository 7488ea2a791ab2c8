#pragma once
// The checks a traced piece (zorla_pcp.recepcao_item_rastreado) passes before it is posted, in their order,
// as one function of the piece, the receipt's traceability settings and the database server's clock. It
// returns the first refusal's text, or nothing when the piece may be saved. The detail's
// Q_RastreabilidadeAbateBeforePost shows the text in an error box and stops, the piece staying in edit.
//
// Type "A" (slaughter) asks for product, slaughter date, species and sex, and with the identification by
// Seq/Banda a side 1 or 2 and a sequence above 0; type "P" (finished product) asks for product, date, batch,
// production and validity dates (validity neither before production nor before the server's current date
// and time, so a validity of today is refused once the day has begun), SIF, weight and volumes.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zorla::recebimento {

// The piece as the checks read it (null QVariants are SQL nulls).
struct PecaRastreada {
    QVariant sequencialProduto;
    QVariant dataAbate;
    QVariant idEspecie;
    QVariant banda;
    QVariant sequenciaAbate;
    QString sexo;
    QString lote;
    QVariant dataProducao;
    QVariant dataValidade;
    QString sif;  // as text
    QVariant peso;
    QVariant quantidade;
};

// The receipt's traceability settings.
struct RecepcaoDaPeca {
    QString tipoRastreabilidade;  // "A" or "P"
    bool seqBanda = false;        // UTILIZA_SEQUENCIA_PECA_BANDA is 1
};

// agora: the server's date and time, asked only when a check needs it.
std::optional<QString> VerificaPecaRastreada(const PecaRastreada& peca, const RecepcaoDaPeca& recepcao,
                                             const std::function<QDateTime()>& agora);

}  // namespace zorla::recebimento
