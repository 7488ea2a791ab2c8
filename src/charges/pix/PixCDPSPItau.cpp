/*
 * Gets OAuth tokens and client certificates from the bank and shapes the requests that the base
 * PSP sends. The linked component's environment picks host and path, and the base then calls the
 * overrides here while it builds and transmits a request, so headers, query and TLS choice depend
 * on that same environment. The token obtained is kept in the base's fields, from which later
 * requests take their bearer. Certificate calls first load the private key into the shared OpenSSL
 * helper, then sign a request with it, and only then fill the HTTP client, which has one document
 * and one header list for all calls.
 */
#include "charges/pix/PixCDPSPItau.h"

#include "charges/pix/JsonError.h"
#include "charges/pix/PkOpenSSLUtils.h"
#include "charges/pix/RespostaToken.h"
#include "framework/DeploymentSettings.h"
#include "platform/ui/LibraryApp.h"

#include <QFileInfo>
#include <QUuid>

namespace zorla {

namespace {

// Shared by the code that sends the header and the code that lists it as a credential, so the log
// always masks the name actually sent.
const QString kSandboxToken = QStringLiteral("x-sandbox-token");

// Both strings go in a single arg call, so a percent sequence inside the URL is not taken for a
// placeholder. The method is fixed because both callers post.
QString erroHttp(int status, const QString& url)
{
    return QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3").arg(status).arg(QStringLiteral("POST"), url);
}

}  // namespace

TPixCDPSPItau::TPixCDPSPItau(QObject* owner, const QString& name)
    : TPkPSPCertificate(owner, name), openSSL_(new TPkOpenSSLUtils(this))
{
}

TPixCDPSPItau::~TPixCDPSPItau() = default;

bool TPixCDPSPItau::producao() const
{
    // Without a linked component this answers false, so callers that need a real answer run
    // VerificarPixCDAtribuido first.
    return PkPixCD() && PkPixCD()->Ambiente() == ambProducao;
}

QString TPixCDPSPItau::endereco(Host host, const QString& caminho)
{
    const DeploymentSettings s = DeploymentSettings::load();
    QString valor;
    const char* nome = "";
    switch (host) {
    case Host::Autenticacao:
        valor = s.pixItauAuthHost;
        nome = "ZORLA_PIX_ITAU_AUTH_HOST";
        break;
    case Host::API:
        valor = s.pixItauApiHost;
        nome = "ZORLA_PIX_ITAU_API_HOST";
        break;
    case Host::Portal:
        valor = s.pixItauPortalHost;
        nome = "ZORLA_PIX_ITAU_PORTAL_HOST";
        break;
    }
    valor = valor.trimmed();
    if (valor.isEmpty())
        DispararExcecao(EPkPixHttpException(QStringLiteral("Endereço do PSP não configurado: %1").arg(QLatin1String(nome))));
    return QStringLiteral("https://") + valor + caminho;
}

QString TPixCDPSPItau::ObterURLAmbiente(TPkPixCDAmbienteLoc Ambiente)
{
    VerificarPixCDAtribuido();
    if (Ambiente == ambProducao)
        return endereco(Host::API, QStringLiteral("/pix_recebimentos/v2"));
    return endereco(Host::Portal, QStringLiteral("/sandboxapi/pix_recebimentos_ext_v2/v2"));
}

QString TPixCDPSPItau::enderecoToken()
{
    if (producao())
        return endereco(Host::Autenticacao, QStringLiteral("/as/token.oauth2"));
    return endereco(Host::Portal, QStringLiteral("/api/jwt"));
}

// ---- token ----

void TPixCDPSPItau::Autenticar()
{
    VerificarPixCDAtribuido();
    const QString url = enderecoToken();
    // LimparHTTP is used here, not PrepararHTTP: the latter authenticates when needed and would
    // lead back into this method.
    LimparHTTP();

    TPkQueryParams corpo;
    QString id = ClientID();
    QString segredo = ClientSecret();
    corpo << QStringLiteral("grant_type=client_credentials") << QStringLiteral("client_id=") + id
          << QStringLiteral("client_secret=") + segredo;
    QString texto = corpo.AsURL();
    // The form is ASCII once encoded.
    QByteArray documento = texto.toLatin1();
    Http().setDocument(documento);
    Http().setMimeType(QStringLiteral("application/x-www-form-urlencoded"));
    // By now the id and secret sit in the encoded bytes, their text, two locals and the rows of
    // the list, so each is wiped before the send.
    apagar(documento);
    apagar(texto);
    apagar(id);
    apagar(segredo);
    for (QString& linha : corpo)
        apagar(linha);

    MarcarTransmissaoComSegredo();
    int status = 0;
    QByteArray resposta;
    TransmitirHttp(QStringLiteral("POST"), url, status, resposta);
    // The client's own copy of the form can be zeroed only after the transmission returns, because
    // a 307 redirect sends the body again.
    Http().document().fill('\0');
    if (status != 200) {
        apagar(resposta);
        // The status, its text (or the transport's error) and Retry-After go with the exception, so that a
        // caller tells a service out of reach from refused credentials; the answer's body, which may echo
        // them, does not.
        TPkPIXProblema problema;
        TratarRetornoComErro(status, QByteArray(), problema);
        // Completing a problem can put the answer's body into the detail, taken from what the
        // transmission kept, even though an empty body was passed above.
        problema.detail.clear();
        DispararExcecao(
            EPkPixProblemaException(erroHttp(Http().resultCode(), url), EPkPixProblemaException::kAutenticar, problema));
    }
    TPkRespostaToken lida;
    try {
        lida = LerRespostaToken(resposta);
    } catch (const JsonError&) {
        // An answer that is not the token's JSON holds no token; its text (which may hold one) is not shown.
        lida = {};
    }
    apagar(resposta);
    // A 200 with a blank token is a failure too. The held token and expiry are replaced only below
    // this check, so they survive it.
    if (lida.access_token.trimmed().isEmpty()) {
        apagar(lida.refresh_token);
        DispararExcecao(EPkPixHttpException(QStringLiteral("Erro de Autenticação")));
    }
    apagar(fpToken);
    apagar(fpRefreshToken);
    fpToken = lida.access_token;
    fpRefreshToken = lida.refresh_token;
    // The lifetime is in seconds from the application's clock: 300 received at 10:00:00 gives
    // 10:05:00.
    fpValidadeToken = ui::LibraryApp::instance().now().addSecs(lida.expires_in);
    fpAutenticado = true;
}

// ---- headers, query and TLS material ----

void TPixCDPSPItau::ConfigurarHeaders(const QString& Method, const QString& AURL)
{
    TPkPSPCertificate::ConfigurarHeaders(Method, AURL);
    // A generated GUID stays in this local and is not stored in the property, so each attempt gets
    // a fresh one, while a value set by the caller is repeated.
    QString correlacao = xCorrelationID.trimmed();
    if (correlacao.isEmpty()) {
        const QUuid guid = QUuid::createUuid();
        if (!guid.isNull())
            correlacao = guid.toString(QUuid::WithBraces).toUpper();
    }
    if (!correlacao.isEmpty())
        Http().headers() << QStringLiteral("x-correlationID: ") + correlacao;
    // ambPreProducao also uses the portal host but does not get this header.
    if (PkPixCD() && PkPixCD()->Ambiente() == ambTeste && !fpToken.isEmpty())
        Http().headers() << kSandboxToken + QStringLiteral(": ") + fpToken;
}

QStringList TPixCDPSPItau::CabecalhosComCredencial() const
{
    return TPkPSPCertificate::CabecalhosComCredencial() << kSandboxToken;
}

void TPixCDPSPItau::ConfigurarQueryParameters(const QString& Method, const QString& EndPoint)
{
    TPkPSPCertificate::ConfigurarQueryParameters(Method, EndPoint);
    if (SandboxStatusCode.isEmpty())
        return;
    const QString nome = QStringLiteral("status_code");
    const QString linha = nome + QLatin1Char('=') + SandboxStatusCode;
    // An existing status_code row is replaced, so the parameter is not sent twice:
    // "status_code=200" becomes "status_code=404" when the property holds 404. The whole name
    // before "=" must match.
    for (QString& l : fURLQueryParams)
        if (l.section(QLatin1Char('='), 0, 0) == nome) {
            l = linha;
            return;
        }
    fURLQueryParams << linha;
}

bool TPixCDPSPItau::UsarCertificado(const QString& Method, const QString& AURL)
{
    // In production the path decides: ".../certificado/renovacao" keeps the base's answer, while
    // ".../certificado/solicitacao" gives false, as a first request has no certificate to present
    // yet.
    return TPkPSPCertificate::UsarCertificado(Method, AURL) && producao()
        && !AURL.contains(QLatin1String("/solicitacao"));
}

bool TPixCDPSPItau::UsarChavePrivada(const QString& Method, const QString& AURL)
{
    // Keep this condition equal to the one in UsarCertificado, since mutual TLS needs certificate
    // and key together.
    return TPkPSPCertificate::UsarChavePrivada(Method, AURL) && producao()
        && !AURL.contains(QLatin1String("/solicitacao"));
}

// ---- the client certificate ----

QByteArray TPixCDPSPItau::ObterChavePrivada()
{
    // A configured file that does not exist is passed over without an error. As setting the file
    // name empties the key content, the callback is then the source left.
    if (!ArquivoChavePrivada().isEmpty() && QFileInfo(ArquivoChavePrivada()).isFile()) {
        openSSL_->LoadPrivateKeyFromFile(ArquivoChavePrivada());
    } else if (!ChavePrivada().isEmpty()) {
        QByteArray chave = ChavePrivada();
        openSSL_->LoadPrivateKeyFromString(chave);
        apagar(chave);
    } else if (QuandoNecessitarCredenciais) {
        QByteArray resposta;
        QuandoNecessitarCredenciais(crePrivKey, resposta);
        if (!resposta.trimmed().isEmpty()) {
            try {
                openSSL_->LoadPrivateKeyFromString(resposta);
            } catch (...) {
                // The callback's key is wiped on the failure path as well, before the exception
                // goes on.
                apagar(resposta);
                throw;
            }
        }
        apagar(resposta);
    }
    return openSSL_->PrivateKeyAsString();
}

QString TPixCDPSPItau::GerarCertificadoCSR()
{
    VerificarPixCDAtribuido();
    // Called for its effect of loading the key into openSSL_, which signs below; the returned text
    // is not needed and is wiped at once.
    QByteArray chave = ObterChavePrivada();
    apagar(chave);

    const TPixCDLoc& pix = *PkPixCD();
    const QString id = ClientID();
    const std::pair<QString, QString> propriedades[] = {
        {QStringLiteral("ClientID"), id},
        {QStringLiteral("PkPixCD.Recebedor.Nome"), pix.Recebedor().Nome()},
        {QStringLiteral("PkPixCD.Recebedor.Cidade"), pix.Recebedor().Cidade()},
        {QStringLiteral("PkPixCD.Recebedor.UF"), pix.Recebedor().UF()},
        {QStringLiteral("PkPixCD.DadosAutomacao.NomeAplicacao"), pix.DadosAutomacao().NomeAplicacao},
    };
    // The first blank value in array order is the one reported, and blanks alone count as missing.
    for (const auto& [nome, valor] : propriedades)
        if (valor.trimmed().isEmpty())
            throw EPkPSPException(QStringLiteral("Propriedade %1 não atribuida").arg(nome));

    return QString::fromLatin1(openSSL_->CreateCertificateSignRequest(
        id, pix.Recebedor().Nome(), pix.DadosAutomacao().NomeAplicacao, pix.Recebedor().Cidade(),
        pix.Recebedor().UF(), QStringLiteral("BR")));
}

// Expects a client already emptied and holding any Authorization line, since it sets only the
// document and its type.
QString TPixCDPSPItau::enviarCSR(const QString& url, const QByteArray& csr)
{
    Http().setDocument(csr);
    Http().setMimeType(QStringLiteral("text/plain"));
    // The answer is the issued certificate, and may come with the credentials that go with it.
    MarcarTransmissaoComSegredo();
    int status = 0;
    QByteArray resposta;
    TransmitirHttp(QStringLiteral("POST"), url, status, resposta);
    if (status != 200)
        DispararExcecao(EPkPixHttpException(erroHttp(Http().resultCode(), url)));
    return QString::fromUtf8(resposta);
}

QString TPixCDPSPItau::SolicitarCertificado(const QString& TokenTemporario)
{
    VerificarPixCDAtribuido();
    QString url;
    if (producao()) {
        url = endereco(Host::Autenticacao, QStringLiteral("/seguranca/v1/certificado/solicitacao"));
    } else {
        // Only the sandbox authenticates here. In production no token is fetched, so the bearer is
        // TokenTemporario or whatever token is already held.
        VerificarAutenticacao();
        url = endereco(Host::Portal, QStringLiteral("/sandboxapi/seguranca/v1/certificado/solicitacao"));
    }
    // The request is built before the client is emptied and filled, so a missing property or
    // unreadable key raises before the certificate request is sent.
    const QByteArray csr = GerarCertificadoCSR().toLatin1();
    LimparHTTP();
    const QString bearer = TokenTemporario.trimmed().isEmpty() ? fpToken : TokenTemporario.trimmed();
    if (!bearer.isEmpty())
        Http().headers().prepend(QStringLiteral("Authorization:Bearer ") + bearer);
    return enviarCSR(url, csr);
}

QString TPixCDPSPItau::RenovarCertificado()
{
    VerificarPixCDAtribuido();
    QString url;
    if (producao()) {
        url = endereco(Host::Autenticacao, QStringLiteral("/seguranca/v1/certificado/renovacao"));
    } else {
        VerificarAutenticacao();
        url = endereco(Host::Portal, QStringLiteral("/sandboxapi/seguranca/v1/certificado/renovacao"));
    }
    const QByteArray csr = GerarCertificadoCSR().toLatin1();
    LimparHTTP();
    // Authenticates when needed, in production too, and leaves the client empty. The bearer must
    // therefore be added after it, and the document later still, in enviarCSR.
    PrepararHTTP();
    ConfigurarAutenticacao(QStringLiteral("POST"), QStringLiteral("/renovacao"));
    return enviarCSR(url, csr);
}

}  // namespace zorla
