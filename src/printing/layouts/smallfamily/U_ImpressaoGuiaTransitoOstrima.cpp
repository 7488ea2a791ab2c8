#include "printing/layouts/smallfamily/U_ImpressaoGuiaTransitoOstrima.h"

#include "printing/layouts/smallfamily/U_ImpressaoCertificadoSanitarioOstrima.h"

#include <algorithm>

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace U_ImpressaoGuiaTransitoOstrima {

namespace {

namespace certificado = U_ImpressaoCertificadoSanitarioOstrima;

// ImprimeQuadroGuia: the certificate's frame, with Q_SIF closed and reopened right after the origin.
std::vector<quadro::Posicao> ImprimeQuadroGuia()
{
    std::vector<quadro::Posicao> linhas = certificado::ImprimeQuadroCertificado();
    const auto origem = std::find_if(linhas.begin(), linhas.end(),
                                     [](const quadro::Posicao& p) { return p.campo == quadro::Campo::Origem; });
    linhas.insert(origem == linhas.end() ? linhas.end() : origem + 1, {quadro::Campo::ReabreSif});
    return linhas;
}

}  // namespace

const smallfamily::Membro& Membro()
{
    static const smallfamily::Membro membro = [] {
        smallfamily::Membro m = certificado::Membro();
        m.programaLotes.clear();
        smallfamily::Pagina& p = m.pagina;
        p.item = {pageloop::TextoItem(12, QStringLiteral("DESCRICAO")), pageloop::PesoItem(98, 15),
                  pageloop::QuantidadeItem(118, 9), pageloop::TextoItem(135, QStringLiteral("NATUREZA_VOLUME"))};
        // The item loop breaks one line earlier than the area's end, leaving line 36 to "CONTINUA...".
        p.folgaItens = 1;
        p.continuaNaUltimaImpressa = false;
        p.quadro = ImprimeQuadroGuia();
        return m;
    }();
    return membro;
}

}  // namespace U_ImpressaoGuiaTransitoOstrima

void impressao_guia_transito_ostrima(TF_CertificadoInspecao* form)
{
    smallfamily::run(form, U_ImpressaoGuiaTransitoOstrima::Membro());
}

}  // namespace zorla
