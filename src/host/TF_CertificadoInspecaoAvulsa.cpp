/*
 * Lets the form's method share the free RetiraQuebraLinha; unqualified, the call would recurse.
 */
#include "host/TF_CertificadoInspecaoAvulsa.h"

#include "host/TF_CertificadoInspecao.h"

namespace zorla {

QString TF_CertificadoInspecaoAvulsa::RetiraQuebraLinha(const QString& texto) const
{
    return zorla::RetiraQuebraLinha(texto);
}

}  // namespace zorla
