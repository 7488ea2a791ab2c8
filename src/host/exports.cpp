// The library's entry points, exported under the names the host calls. They catch nothing: a failure
// reaches the host's call.
#include "host/Exports.h"
#include "host/Ex_F_OrdemRecebimento.h"
#include "host/LibraryEntry.h"
#include "printing/U_ImpressaoCertificadoSanitarioVesmarCarvel.h"
#include "printing/U_Impressao_Certificado_Sanitario_Brisoma.h"
#include "printing/U_Impressao_Certificado_Sanitario_Quarnel.h"
#include "printing/U_Impressao_Certificado_Sanitario_Quarnel_Para.h"
#include "printing/U_Impressao_Certificado_Sanitario_Sarvona.h"
#include "printing/U_Impressao_Certificado_Sanitario_Vesmar.h"
#include "printing/U_Impressao_Certificado_Sanitario_Vesmar_Tolvane.h"

#define ZORLA_EXPORT extern "C" __attribute__((visibility("default")))

ZORLA_EXPORT void DBSync(void* unused1, PGconn* handle, void* unused2)
{
    zorla::host::DBSync(unused1, handle, unused2);
}

ZORLA_EXPORT void LibExit()
{
    zorla::host::LibExit();
}

ZORLA_EXPORT void Ex_F_OrdemRecebimento(void* unused, bool modal)
{
    zorla::host::Ex_F_OrdemRecebimento(unused, modal);
}

// Print exports: each hands the host's certificate form to the layout of the same name without "ex_".

ZORLA_EXPORT void ex_impressao_certificado_sanitario_vesmar(zorla::TF_CertificadoInspecao* form)
{
    zorla::impressao_certificado_sanitario_vesmar(form);
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_vesmar_tolvane(zorla::TF_CertificadoInspecao* form)
{
    zorla::impressao_certificado_sanitario_vesmar_tolvane(form);
}

ZORLA_EXPORT void ex_ImpressaoCertificadoSanitarioVesmarCarvel(zorla::TF_CertificadoInspecao* form)
{
    zorla::ImpressaoCertificadoSanitarioVesmarCarvel(form);
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_sarvona(zorla::TF_CertificadoInspecao* form)
{
    zorla::impressao_certificado_sanitario_sarvona(form);
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_quarnel(zorla::TF_CertificadoInspecao* form)
{
    zorla::impressao_certificado_sanitario_quarnel(form);
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_quarnel_para(zorla::TF_CertificadoInspecao* form)
{
    zorla::impressao_certificado_sanitario_quarnel_para(form);
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_brisoma(zorla::TF_CertificadoInspecao* form)
{
    zorla::impressao_certificado_sanitario_brisoma(form);
}
