// The library's entry points, exported under the names the host calls. They catch nothing: a failure
// reaches the host's call.
#include "charges/CargaCobranca.h"
#include "host/Exports.h"
#include "host/Ex_F_OrdemRecebimento.h"
#include "host/LibraryEntry.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDaskor.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioDrancoBeef.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioKelvorAlimentos.h"
#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioOstrima.h"
#include "printing/layouts/twobranch/U_ImpressaoCertificadoSanitarioVesmarCarvel.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Brisoma.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Mirelda.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel_Para.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_SarvonaNorte.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Rusteca.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Tolvane.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDaskor.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoDrancoBeef.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoKelvorAlimentos.h"
#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoOstrima.h"
#include "printing/layouts/twobranch/U_ImpressaoGuiaTransitoVesmarCarvel.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Idrova.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Kalmere.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Plendor.h"
#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Sarvona.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar_Tolvane.h"
#include "printing/layouts/formframe/U_Impressao_Certificado_Sanitario_Muriva.h"
#include "printing/layouts/formframe/U_ImpressaoGuiaTransitoLintro.h"
#include "printing/layouts/formframe/U_ImpressaoGuiaTransitoLintroBerossa.h"
#include "printing/layouts/formframe/U_Impressao_Guia_Transito_Carvel.h"
#include "printing/layouts/formframe/U_Impressao_Guia_Transito_Muriva.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Holbrena.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel_Para.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Aldrino.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_SarvonaNorte.h"
#include "printing/layouts/selfcontained/U_Impressao_Guia_Transito_Mirelda.h"
#include "printing/layouts/standalone/U_Impressao_Guia_Transito_Avulso_Mirelda.h"
#include "printing/layouts/standalone/U_Impressao_Certificado_Sanitario_Avulso_Mirelda.h"

// extern "C" leaves each function's name unmangled, so the host finds it by the exact text written
// here, and default visibility keeps the symbol exported even when the build hides symbols by
// default. Such a name carries no parameter types: two exports cannot share a name with different
// parameters, and a changed signature still resolves in a host built for the old one, so both
// sides must change together.
#define ZORLA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Every entry point but DBSync and LibExit works on the handed-over session and the library's windows:
// called out of order it raises a catchable error rather than reach them before they exist.
template <class Body>
void afterHandover(const char* entryPoint, Body&& body)
{
    // The check comes first and leaves by exception, so body never starts in the wrong state: a
    // print export called after LibExit raises here and its layout is not entered.
    zorla::host::requireAttached(entryPoint);
    // body runs before afterHandover returns, which is why the callers' lambdas may capture their
    // parameters by reference. Kept to run later, it would refer to parameters that no longer
    // exist.
    body();
}

// The load and unload steps that need no host: the boleto component's bank modules and column-to-JSON
// lists, ready before any entry point runs and freed at dlclose, after LibExit. This object lives here, in
// the one unit outside the static core, because the linker drops an unreferenced static object of a static
// library.
struct CargaDaBiblioteca {
    // Runs while the library is being loaded, before DBSync can hand a session over, so nothing
    // called from here may count on the connection or the application object. The language does
    // not fix its order against static objects of other source files.
    CargaDaBiblioteca() { zorla::inicializarCobranca(); }
    // Runs at unload or at process exit. The forms and the data module may be gone by then, so
    // nothing called from here may reach them, and an exception leaving a destructor would end the
    // process.
    ~CargaDaBiblioteca() { zorla::finalizarCobranca(); }
    // A copy would call finalizarCobranca once more without an inicializarCobranca of its own;
    // ruling copies out keeps the two calls paired.
    CargaDaBiblioteca(const CargaDaBiblioteca&) = delete;
    CargaDaBiblioteca& operator=(const CargaDaBiblioteca&) = delete;
} carga;

}  // namespace

// Stays outside afterHandover because this call brings the attached state about: behind the check,
// the first handover could never happen.
ZORLA_EXPORT void DBSync(void* unused1, PGconn* handle, void* unused2)
{
    // The qualification matters: a plain DBSync would name this exported function and recurse. The
    // same holds for LibExit and Ex_F_OrdemRecebimento below.
    zorla::host::DBSync(unused1, handle, unused2);
}

// Has no attached check, so the host may call it even when no handover succeeded. Once it has
// returned, the guarded exports raise again until another DBSync succeeds.
ZORLA_EXPORT void LibExit()
{
    zorla::host::LibExit();
}

ZORLA_EXPORT void Ex_F_OrdemRecebimento(void* unused, bool modal)
{
    // __func__ is taken outside the lambda on purpose: here it is "Ex_F_OrdemRecebimento", the
    // name requireAttached reports, while inside the lambda it would be "operator()". Renaming an
    // export therefore changes the name in its error too.
    afterHandover(__func__, [&] { zorla::host::Ex_F_OrdemRecebimento(unused, modal); });
}

// Print exports: each hands the host's certificate form to the layout of the same name without "ex_".

ZORLA_EXPORT void ex_impressao_certificado_sanitario_vesmar(zorla::TF_CertificadoInspecao* form)
{
    // The pattern for each print export: the check, then one qualified call. The wrapper neither
    // keeps nor frees the form. It must not be marked noexcept, or an error raised by the check or
    // the layout would end the process instead of reaching the host.
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_vesmar(form); });
}

// The host picks the layout by picking the export. The wrapper does not look at the form to tell
// vesmar from vesmar_tolvane, so asking for the wrong one calls the other layout without any
// complaint from here.
ZORLA_EXPORT void ex_impressao_certificado_sanitario_vesmar_tolvane(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_vesmar_tolvane(form); });
}

// Symbol lookup is case-sensitive, so this mixed-case spelling is part of the contract with the
// host; bringing it in line with the lower-case names around it would break the lookup.
ZORLA_EXPORT void ex_ImpressaoCertificadoSanitarioVesmarCarvel(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::ImpressaoCertificadoSanitarioVesmarCarvel(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_sarvona(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_sarvona(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_quarnel(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_quarnel(form); });
}

// A symbol of its own, not an option of the quarnel export: a change to one wrapper leaves the
// other as it was.
ZORLA_EXPORT void ex_impressao_certificado_sanitario_quarnel_para(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_quarnel_para(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_brisoma(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_brisoma(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_vesmar(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_vesmar(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_vesmar_tolvane(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_vesmar_tolvane(form); });
}

// The certificado_sanitario and guia_transito exports are independent. A host that wants both
// makes two calls, and each checks the attached state anew, so a LibExit in between makes the
// second one raise.
ZORLA_EXPORT void ex_ImpressaoGuiaTransitoVesmarCarvel(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::ImpressaoGuiaTransitoVesmarCarvel(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_plendor(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_plendor(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_kalmere(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_kalmere(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_idrova(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_idrova(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_vesmar_rusteca(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_vesmar_rusteca(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_daskor(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_daskor(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_ostrima(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_ostrima(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_drancobeef(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_drancobeef(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_kelvor_alimentos(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_kelvor_alimentos(form); });
}

// The spelling differs within one pair: the certificado export is
// ex_impressao_certificado_sanitario_daskor, this one is mixed-case. A host cannot derive one name
// from the other.
ZORLA_EXPORT void ex_ImpressaoGuiaTransitoDaskor(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::ImpressaoGuiaTransitoDaskor(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_ostrima(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_ostrima(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_drancobeef(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_drancobeef(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_kelvor_alimentos(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_kelvor_alimentos(form); });
}

// sarvonanorte is written as one word here and in its guia_transito counterpart, whereas
// vesmar_tolvane keeps its underscore.
ZORLA_EXPORT void ex_impressao_certificado_sanitario_sarvonanorte(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_sarvonanorte(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_mirelda(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_mirelda(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_sarvona(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_sarvona(form); });
}

ZORLA_EXPORT void ex_impressao_certificado_sanitario_muriva(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_muriva(form); });
}

ZORLA_EXPORT void ex_ImpressaoGuiaTransitoLintro(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::ImpressaoGuiaTransitoLintro(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_muriva(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_muriva(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_carvel(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_carvel(form); });
}

// Lower case with underscores, although the related ex_ImpressaoGuiaTransitoLintro is mixed-case;
// appending a suffix to that name does not give this one.
ZORLA_EXPORT void ex_impressao_guia_transito_lintro_berossa(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_lintro_berossa(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_holbrena(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_holbrena(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_quarnel(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_quarnel(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_quarnel_para(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_quarnel_para(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_aldrino(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_aldrino(form); });
}

ZORLA_EXPORT void ex_impressao_guia_transito_sarvonanorte(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_sarvonanorte(form); });
}

// Ends in mireldabeef, while the certificado export ends in mirelda: swapping only the document
// part of the name gives a symbol that does not exist.
ZORLA_EXPORT void ex_impressao_guia_transito_mireldabeef(zorla::TF_CertificadoInspecao* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_mireldabeef(form); });
}

// Takes a TF_CertificadoInspecaoAvulsa, not the TF_CertificadoInspecao of the exports above. The
// exported symbol does not record the type, so a host that looks it up by name and passes the
// other form gets no error from the lookup; the pointer would simply be read as the wrong class.
ZORLA_EXPORT void ex_impressao_guia_transito_avulso_mirelda(zorla::TF_CertificadoInspecaoAvulsa* form)
{
    afterHandover(__func__, [&] { zorla::impressao_guia_transito_avulso_mirelda(form); });
}

// Also takes the Avulsa form, so the two avulso exports can be given the same object, but neither
// can stand in for ex_impressao_certificado_sanitario_mirelda, which expects the other class.
ZORLA_EXPORT void ex_impressao_certificado_sanitario_avulso_mirelda(zorla::TF_CertificadoInspecaoAvulsa* form)
{
    afterHandover(__func__, [&] { zorla::impressao_certificado_sanitario_avulso_mirelda(form); });
}
