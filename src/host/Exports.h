#pragma once
// The library's entry points as a host sees them: look them up by these names with dlsym. They return
// nothing and catch nothing: a failure comes out of the call as a C++ exception, so the host must be C++
// built with the same toolchain.

#include <libpq-fe.h>

extern "C" {
// Hands the host's open connection over to the library; the first and third arguments are not used.
// Called once, after loading and before any other entry point.
using DBSyncProc = void (*)(void* unused1, PGconn* handle, void* unused2);
// Frees the library's objects; the last call before the host unloads the library.
using LibExitProc = void (*)();
// Opens the receipt-order list; the first argument is not used, the second shows it modally.
using OrdemRecebimentoProc = void (*)(void* unused, bool modal);
}

namespace zorla {
class TF_CertificadoInspecao;
class TF_CertificadoInspecaoAvulsa;
}

extern "C" {
// A print export: prints one document from the host's certificate form, which the host has prepared and
// whose page printer it has sized and opened; a null form raises an error.
using PrintExportProc = void (*)(zorla::TF_CertificadoInspecao* form);
// A stand-alone print export: the same, from the host's stand-alone certificate form.
using PrintExportAvulsaProc = void (*)(zorla::TF_CertificadoInspecaoAvulsa* form);
}

namespace zorla::host {
inline constexpr const char* kDBSyncName = "DBSync";
inline constexpr const char* kLibExitName = "LibExit";
inline constexpr const char* kOrdemRecebimentoName = "Ex_F_OrdemRecebimento";
inline constexpr const char* kPrintExportNames[] = {
    "ex_impressao_certificado_sanitario_vesmar",
    "ex_impressao_certificado_sanitario_vesmar_tolvane",
    "ex_ImpressaoCertificadoSanitarioVesmarCarvel",
    "ex_impressao_certificado_sanitario_sarvona",
    "ex_impressao_certificado_sanitario_quarnel",
    "ex_impressao_certificado_sanitario_quarnel_para",
    "ex_impressao_certificado_sanitario_brisoma",
    "ex_impressao_guia_transito_vesmar",
    "ex_impressao_guia_transito_vesmar_tolvane",
    "ex_ImpressaoGuiaTransitoVesmarCarvel",
    "ex_impressao_guia_transito_plendor",
    "ex_impressao_certificado_sanitario_kalmere",
    "ex_impressao_certificado_sanitario_idrova",
    "ex_impressao_certificado_sanitario_vesmar_rusteca",
    "ex_impressao_certificado_sanitario_daskor",
    "ex_impressao_certificado_sanitario_ostrima",
    "ex_impressao_certificado_sanitario_drancobeef",
    "ex_impressao_certificado_sanitario_kelvor_alimentos",
    "ex_ImpressaoGuiaTransitoDaskor",
    "ex_impressao_guia_transito_ostrima",
    "ex_impressao_guia_transito_drancobeef",
    "ex_impressao_guia_transito_kelvor_alimentos",
    "ex_impressao_certificado_sanitario_sarvonanorte",
    "ex_impressao_certificado_sanitario_mirelda",
    "ex_impressao_guia_transito_sarvona",
    "ex_impressao_certificado_sanitario_muriva",
    "ex_ImpressaoGuiaTransitoLintro",
    "ex_impressao_guia_transito_muriva",
    "ex_impressao_guia_transito_carvel",
    "ex_impressao_guia_transito_lintro_berossa",
    "ex_impressao_guia_transito_holbrena",
    "ex_impressao_guia_transito_quarnel",
    "ex_impressao_guia_transito_quarnel_para",
    "ex_impressao_guia_transito_aldrino",
    "ex_impressao_guia_transito_sarvonanorte",
    "ex_impressao_guia_transito_mireldabeef",
};
// The exports of PrintExportAvulsaProc.
inline constexpr const char* kPrintExportAvulsaNames[] = {
    "ex_impressao_guia_transito_avulso_mirelda",
    "ex_impressao_certificado_sanitario_avulso_mirelda",
};
}  // namespace zorla::host
