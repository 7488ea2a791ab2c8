/*
 * Gives the stand-alone form the same line-break cleaning by calling the shared function; the
 * zorla:: qualifier keeps the method from calling itself.
 */
#include "printing/form/TF_CertificadoInspecaoAvulsa.h"

#include "printing/form/TF_CertificadoInspecao.h"

namespace zorla {

QString TF_CertificadoInspecaoAvulsa::RetiraQuebraLinha(const QString& texto) const
{
    return zorla::RetiraQuebraLinha(texto);
}

}  // namespace zorla
