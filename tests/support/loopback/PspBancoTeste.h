#pragma once
// The loopback test bank's PIX provider: a PSP with client credentials and TLS material whose base URL and token
// address point at a loopback bank (LoopbackBank::url). It authenticates as a bank's provider does: POST to the
// token address, a form body grant_type=client_credentials, client_id and client_secret (marked as carrying
// secrets, so that the log omits both bodies), a JSON answer with "access_token" and "expires_in" (seconds;
// without it the token has no known end).
// A status other than 200 raises EPkPixHttpException "Erro HTTP: %d, Metodo: %s, URL: %s", an empty token
// "Erro de Autenticação", both through DispararExcecao.
//
// CabecalhoDoToken, when set, names a header that carries the token on every request as well (as a bank's
// sandbox does); the provider declares it as a credential, so the log withholds its value.
//
// For the tests, Publico gives access to the flow's protected steps.

#include "charges/pix/PixCDLoc.h"

namespace zorla::loopback {

class TPixCDPSPBancoTeste : public TPkPSPCertificate {
public:
    explicit TPixCDPSPBancoTeste(QObject* owner = nullptr, const QString& name = {}) : TPkPSPCertificate(owner, name) {}

    QString ClassName() const override { return QStringLiteral("TPixCDPSPBancoTeste"); }

    QString URLBase;
    QString URLToken;
    QString CabecalhoDoToken;

    void Autenticar() override;

protected:
    QString ObterURLAmbiente(TPkPixCDAmbienteLoc Ambiente) override { return URLBase; }
    void ConfigurarHeaders(const QString& Method, const QString& AURL) override;
    QStringList CabecalhosComCredencial() const override;
};

// The same provider with the flow's steps open to a test.
class TPixCDPSPBancoTestePublico : public TPixCDPSPBancoTeste {
public:
    using TPixCDPSPBancoTeste::TPixCDPSPBancoTeste;
    using TPixCDPSP::AcessarEndPoint;
    using TPixCDPSP::CalcularURLEndPoint;
    using TPixCDPSP::LimparHTTP;
    using TPixCDPSP::PrepararHTTP;
    using TPixCDPSP::ScopesParaTexto;
    using TPixCDPSP::TransmitirHttp;
    using TPixCDPSP::TratarRetornoComErro;
    using TPixCDPSP::fQuandoAcessarEndPoint;
    using TPixCDPSP::fQuandoReceberRespostaEndPoint;
    using TPixCDPSP::fURLPathParams;
    using TPixCDPSP::fURLQueryParams;
    using TPixCDPSP::fpToken;
    using TPixCDPSP::APIVersion;
    using TPixCDPSP::ObterURLAmbiente;
    void MarcarSegredo() { MarcarTransmissaoComSegredo(); }
};

}  // namespace zorla::loopback
