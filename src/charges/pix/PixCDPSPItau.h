#pragma once
// TPixCDPSPItau: the PIX provider of bank 341 (Itaú), on TPkPSPCertificate (charges/pix/PixCDPSP.h) and
// linked to a PIX component (TPixCDLoc), whose environment, receiver and application data it reads.
//
// Addresses: https on three hosts that belong to the deployment (framework/DeploymentSettings.h), each
// "host" or "host:port"; production (ambProducao) uses the authentication and API hosts, the sandbox
// (ambTeste and ambPreProducao) the developer portal's host:
//
//   use                     production                                    sandbox (portal host)
//   API base                API host  /pix_recebimentos/v2                /sandboxapi/pix_recebimentos_ext_v2/v2
//   token                   auth host /as/token.oauth2                    /api/jwt
//   certificate request     auth host /seguranca/v1/certificado/solicitacao  /sandboxapi/seguranca/v1/certificado/solicitacao
//   certificate renewal     auth host /seguranca/v1/certificado/renovacao    /sandboxapi/seguranca/v1/certificado/renovacao
//
// A host that is not set raises EPkPixHttpException "Endereço do PSP não configurado: " and the setting's
// name, before anything is sent.
//
// Every transmission carries "x-correlationID: " with xCorrelationID (trimmed), or a new braced GUID when it
// is empty; in ambTeste, while a token is held, also "x-sandbox-token: " with the token, a header the log
// withholds like Authorization. SandboxStatusCode, when set, goes as the query parameter status_code on the
// endpoint requests (never on the token or certificate requests). The client certificate and key go on the
// connection only in production, and never on the certificate request ("/solicitacao"), which carries only
// its bearer token.
//
// The token request (Autenticar) posts the form grant_type=client_credentials, client_id, client_secret;
// neither its body nor its answer reaches the log.
//
// The certificate signing request (GerarCertificadoCSR) is signed with SHA-512 by the private key: the key
// file when it exists, else the key content, else the one QuandoNecessitarCredenciais gives (crePrivKey);
// always read without a password. Its subject: CN the client id, O the receiver's name, OU the application
// name, L the receiver's city, ST its state, C "BR".

#include "charges/pix/PixCDPSP.h"

namespace zorla {

class TPkOpenSSLUtils;

class TPixCDPSPItau : public TPkPSPCertificate {
    Q_OBJECT
public:
    explicit TPixCDPSPItau(QObject* owner = nullptr, const QString& name = {});
    ~TPixCDPSPItau() override;

    QString ClassName() const override { return QStringLiteral("TPixCDPSPItau"); }

    // Published again (ver262 at creation); nothing here reads it.
    using TPixCDPSP::APIVersion;

    TPkQuandoNecessitarCredencial QuandoNecessitarCredenciais;
    QString xCorrelationID;
    QString SandboxStatusCode;

    // Obtains the token (OAuth 2 client credentials). A status other than 200 raises EPkPixHttpException
    // "Erro HTTP: %d, Metodo: POST, URL: %s" (an EPkPixProblemaException, Operacao "Autenticar", with the
    // status, its text and Retry-After, never the answer's body); an answer without a token "Erro de
    // Autenticação", leaving the authentication as it was.
    void Autenticar() override;

    // Sends a new certificate signing request with the bearer TokenTemporario (the current token when it is
    // blank) and answers the certificate text the bank returns.
    QString SolicitarCertificado(const QString& TokenTemporario);
    // Renews the certificate with the current token (and, in production, the current certificate).
    QString RenovarCertificado();
    // The certificate signing request as PEM text. A missing client id, receiver name, city, state or
    // application name raises EPkPSPException "Propriedade %s não atribuida", in that order.
    QString GerarCertificadoCSR();

protected:
    QString ObterURLAmbiente(TPkPixCDAmbienteLoc Ambiente) override;
    void ConfigurarHeaders(const QString& Method, const QString& AURL) override;
    void ConfigurarQueryParameters(const QString& Method, const QString& EndPoint) override;
    bool UsarCertificado(const QString& Method, const QString& AURL) override;
    bool UsarChavePrivada(const QString& Method, const QString& AURL) override;
    QStringList CabecalhosComCredencial() const override;

private:
    enum class Host { Autenticacao, API, Portal };

    // Loads the private key for the request; answers it as PEM text (a secret: wiped by the caller).
    QByteArray ObterChavePrivada();
    bool producao() const;
    // "https://", the host of that setting and the path; raises when the setting is empty.
    QString endereco(Host host, const QString& caminho);
    QString enderecoToken();
    // POSTs the CSR as text/plain to the address; the answer's body on 200, else raises.
    QString enviarCSR(const QString& endereco, const QByteArray& csr);

    TPkOpenSSLUtils* openSSL_;  // owned (a child of this object)
};

}  // namespace zorla
