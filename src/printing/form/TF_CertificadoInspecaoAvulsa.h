#pragma once
// The host's stand-alone certificate form ("Certificado Inspeção Avulsa"), as the two stand-alone layouts
// see it: the user types the products and every header value by hand, with no orders behind them. The
// host owns and fills the form; before a print call it opens Q_Certificado_Avulsa and Q_Empresa (on the
// printing company) and opens RDprint1, and afterwards it closes or previews RDprint1.

#include "printing/form/FormControls.h"
#include "platform/db/Query.h"
#include "platform/textprint/TextPagePrinter.h"

#include <QString>

namespace zorla {

class TF_CertificadoInspecaoAvulsa {
public:
    TF_CertificadoInspecaoAvulsa() = default;
    TF_CertificadoInspecaoAvulsa(const TF_CertificadoInspecaoAvulsa&) = delete;
    TF_CertificadoInspecaoAvulsa& operator=(const TF_CertificadoInspecaoAvulsa&) = delete;
    virtual ~TF_CertificadoInspecaoAvulsa() = default;

    // The items, one row per product typed on the form: DESCRICAO, PESO, VOLUME, NATUREZA.
    virtual db::Query& Q_Certificado_Avulsa() = 0;
    // Current row: the printing company; DESCRICAO_CIDADE is its city and state joined by " - ".
    virtual db::Query& Q_Empresa() = 0;
    virtual textprint::TextPagePrinter& RDprint1() = 0;

    // Upper-case edits, printed as typed.
    virtual host::EditControl& Edit2() = 0;   // "Consignatário:"
    virtual host::EditControl& Edit3() = 0;   // "Meio de Transporte:"
    virtual host::EditControl& Edit4() = 0;   // "Destino:"
    virtual host::EditControl& Edit5() = 0;   // "Hora de Lacração do veículo:"
    virtual host::EditControl& Edit6() = 0;   // "Nº dop Lacre:"
    virtual host::EditControl& Edit7() = 0;   // "Quantidade de via(s):"
    virtual host::EditControl& Edit8() = 0;   // "Nota Fiscal Nº "
    virtual host::EditControl& Edit9() = 0;   // "Série"
    virtual host::EditControl& Edit10() = 0;  // "Graus"
    virtual host::EditControl& Edit11() = 0;  // temperature unit
    virtual host::EditControl& Edit12() = 0;  // "Ponto de Embarque:"
    virtual host::EditControl& Edit13() = 0;  // "Remetente:"
    virtual host::EditControl& Edit14() = 0;  // "Estabelecimento de Origem:"
    virtual host::EditControl& Edit15() = 0;  // "Embarcador:"
    virtual host::MemoControl& Memo1() = 0;   // "Observação"

    // As the certificate form's method: CR and LF become blanks, same length.
    QString RetiraQuebraLinha(const QString& texto) const;
};

}  // namespace zorla
