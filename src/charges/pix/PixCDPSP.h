#pragma once
// The PSP (payment service provider) side of the PIX client: TPixCDPSP, the base of every provider, and
// TPkPSPCertificate, which adds the client credentials and the TLS material. A provider derives from
// TPkPSPCertificate and supplies its base URL (ObterURLAmbiente) and its token request (Autenticar); the PSP
// does the rest of every request to the provider's PIX API over HTTPS (platform/http/Client.h):
//
//   PrepararHTTP        checks the linked PIX component, authenticates when needed (a manual token from
//                       OnAntesAutenticar first, else the provider's Autenticar; RenovarToken past
//                       ValidadeToken), then empties the HTTP client and both parameter lists
//   AcessarEndPoint     "Authorization:Bearer <token>" as the first header line when a token is held, the URL
//                       (CalcularURLEndPoint: base URL without trailing "/", the endpoint path, the
//                       percent-encoded path parameters, "?" and the query list's AsURL), the endpoint hooks,
//                       then TransmitirHttp
//   TransmitirHttp      one attempt (proxy, time-out, headers with Accept-Encoding and the TLS material, the
//                       QuandoTransmitirHttp event, the send), then the redirects, the body decompressed by its
//                       signature when Content-Encoding names a compression, and QuandoReceberRespostaHttp
//   TratarRetornoComErro  an unexpected status raises nothing: the endpoint's Problema takes the server's
//                       problem JSON, completed from the status, its text (or the transport's error) and the
//                       decompressed body, and the answer's Retry-After; a 401 drops the authentication
//   TokenExpirado       whether a 401 says the token expired: the endpoints then renew the token once
//                       (RenovarToken) and send their request again (charges/pix/PixEndPoint.h)
//
// Redirects (301, 302, 303, 307; at most 11 followed, the next one returned as the status) are followed only
// within the origin of the request (scheme, host and port): the kept header lines, the bearer token among
// them, and the kept body never go to another server. A Location to another origin is not followed: its
// status returns to the caller, logged at level 3. A Location beginning "//" or "www." takes the request's
// scheme; one beginning with a single "/" is resolved against the origin; other relative ones are joined to
// the URL cut after its last "/". A 303, and a 301 or 302 after a POST, become a GET without body or
// Content-Type; a 307 repeats the method and body; a 308 is returned.
//
// The log (through the linked PIX component's RegistrarLog; nothing without one): level 1 the exceptions
// raised through DispararExcecao; 2 the calls and their status lines; 3 the configuration steps, the request
// headers and bodies, redirects, the response bodies, the hooks; 4 proxy, time-out and URL building, the
// transport's last error, the response headers, the bodies a hook replaced; a body is logged up to its first
// LogMaximoCorpo bytes, with a note of its size. The answer's body is capped by the HTTP client (the
// deployment's ZORLA_PIX_MAX_RESPOSTA, 4 MiB by default), and a compressed body that inflates past the cap
// fails alike: status 0 and the client's "Resposta do servidor grande demais" as the problem's title.
// The TLS line (the TLS material
// set for the attempt: a mark for each content, the names of the files) is passed at level 4 whatever the
// level. No secret reaches it: in the request header lines the values of Authorization and of every header
// the PSP declares in CabecalhosComCredencial are written as "Name:***"; the manual-authentication line
// leaves the token out; TLS contents are only marked; and while a transmission a provider marked with
// MarcarTransmissaoComSegredo runs (its token request, its certificate requests), every line that would hold its request or response
// body holds "(omitido)" instead.
//
// A PSP serves one request at a time on the caller's thread; every call blocks, bounded by the time-outs.

#include "charges/pix/PixCDLoc.h"
#include "charges/pix/PixChave.h"
#include "charges/pix/PixProblema.h"
#include "charges/pix/PkPixException.h"
#include "charges/pix/PkQueryParams.h"
#include "charges/pix/SegredoEmbaralhado.h"
#include "platform/http/Client.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>

namespace zorla {

class TPkPixEndPoint;
class TPkPixEndPointLoc;
class TPkPixEndPointCob;
class TPkPixEndPointCobV;

class EPkPixHttpException : public EPkPixException {
public:
    using EPkPixException::EPkPixException;
    QString ClassName() const override { return QStringLiteral("EPkPixHttpException"); }
    [[noreturn]] void raise() const override { throw *this; }
};

class EPkPSPException : public EPkPixException {
public:
    using EPkPixException::EPkPixException;
    QString ClassName() const override { return QStringLiteral("EPkPSPException"); }
    [[noreturn]] void raise() const override { throw *this; }
};

// A request the PSP refused or did not answer, with what it said: the problem (status, title, detail,
// violations, Retry-After). Operacao names the request in the user's words ("Criar cobrança imediata"), or
// is kAutenticar for the provider's token request. The message, unless one is given: Operacao, then "o PSP
// respondeu", the status, the title and the detail (its first 300 characters; never when it is the answer's
// body itself, DetalheEhCorpo, which CompletarProblema puts there for an answer without a problem's detail),
// and "Tente de novo em N s." when the answer gave Retry-After; or "o PSP não respondeu: " and the
// transport's error for status 0. No byte of an answer's body reaches it otherwise.
class EPkPixProblemaException : public EPkPixHttpException {
public:
    static inline const QString kAutenticar = QStringLiteral("Autenticar");

    EPkPixProblemaException(const QString& Operacao, const TPkPIXProblema& Problema);
    EPkPixProblemaException(const QString& Mensagem, const QString& Operacao, const TPkPIXProblema& Problema);

    QString ClassName() const override { return QStringLiteral("EPkPixProblemaException"); }
    [[noreturn]] void raise() const override { throw *this; }

    const QString& Operacao() const { return operacao_; }
    const TPkPIXProblema& Problema() const { return problema_; }
    // Worth trying again later: no answer (status 0), 408, 425, 429 or a status of 500 and up. Any other is
    // the PSP's refusal of what was asked.
    bool Temporaria() const;
    // The txid of a charge whose creation failed without telling whether the PSP made it (no answer, an
    // answer cut short or unreadable, a failure of the service): the caller asks the PSP for it before it
    // creates another (charges/pix/UQrCode.h). Empty when the PSP's answer settled it.
    const QString& TxIdIncerto() const { return txIdIncerto_; }
    void setTxIdIncerto(const QString& txid) { txIdIncerto_ = txid; }

    static QString Mensagem(const QString& Operacao, const TPkPIXProblema& Problema);

private:
    QString operacao_;
    TPkPIXProblema problema_;
    QString txIdIncerto_;
};

enum TPkPIXAPIVersion { ver262 };

enum TPkPSPScope {
    scCobWrite,
    scCobRead,
    scCobVWrite,
    scCobVRead,
    scLoteCobVWrite,
    scLoteCobVRead,
    scPixWrite,
    scPixRead,
    scWebhookWrite,
    scWebhookRead,
    scPayloadLocationWrite,
    scPayloadLocationRead
};
using TPkPSPScopes = std::set<TPkPSPScope>;

// The kind of credential a provider asks its caller for.
enum TPkOpenSSLCredential { crePrivKey };

using TPkQuandoAcessarEndPoint = std::function<void(const QString& AEndPoint, QString& AURL, QString& AMethod)>;
using TPkQuandoReceberRespostaEndPoint = std::function<void(const QString& AEndPoint, const QString& URL,
                                                            const QString& AMethod, int& AResultCode,
                                                            QByteArray& RespostaHttp)>;
using TPkQuandoTransmitirHttp =
    std::function<void(QString& AURL, QString& AMethod, QStringList& ReqHeaders, const QByteArray& ReqBody)>;
using TPkQuandoReceberRespostaHttp = std::function<void(const QString& AURL, const QString& AMethod,
                                                        const QStringList& RespHeaders, int& AResultCode,
                                                        QByteArray& RespostaHttp)>;
using TPkQuandoNecessitarCredencial = std::function<void(TPkOpenSSLCredential TipoCredencial, QByteArray& Resposta)>;
using TPkOnAntesAutenticar = std::function<void(QString& aToken, QDateTime& aValidadeToken)>;
using TPkOnDepoisAutenticar = std::function<void(const QString& aToken, const QDateTime& aValidadeToken)>;

class TPixCDPSP : public QObject {
    Q_OBJECT
public:
    explicit TPixCDPSP(QObject* owner = nullptr, const QString& name = {});
    ~TPixCDPSP() override;

    // The class name the log shows ("Atribuindo PSP: TPixCDPSPItau, Nome: ..."); every provider gives its own.
    virtual QString ClassName() const { return QStringLiteral("TPixCDPSP"); }

    // The receiver's PIX key. Writing it: the same value changes nothing; a text that is no PIX key (trimmed,
    // DetectarTipoChave) raises EPkPixException "Chave Inválida: %s" with the text as given, and key and
    // kind stay; otherwise the key is stored trimmed and TipoChave takes its kind.
    QString ChavePIX() const { return chavePIX_; }
    void setChavePIX(const QString& value);
    TPkPIXTipoChave TipoChave() const { return tipoChave_; }
    void setTipoChave(TPkPIXTipoChave) {}  // set by the key alone

    TPkPSPScopes Scopes{scCobWrite, scCobRead, scPixWrite, scPixRead};

    // The link to the PIX component; either side may be written (TPixCDLoc::setPSP mirrors this one). Only the
    // linked component's destruction drops the link.
    TPixCDLoc* PkPixCD() const { return pkPixCD_; }
    void setPkPixCD(TPixCDLoc* value);

    TPkQuandoReceberRespostaHttp QuandoReceberRespostaHttp;
    TPkQuandoTransmitirHttp QuandoTransmitirHttp;
    TPkOnAntesAutenticar OnAntesAutenticar;
    TPkOnDepoisAutenticar OnDepoisAutenticar;

    TPkPixEndPointLoc& epLoc() { return *epLoc_; }
    TPkPixEndPointCob& epCob() { return *epCob_; }
    TPkPixEndPointCobV& epCobV() { return *epCobV_; }
    http::Client& Http() { return *http_; }
    bool IsBacen() const { return true; }
    bool Autenticado() const { return fpAutenticado; }
    QDateTime ValidadeToken() const { return fpValidadeToken; }  // invalid: no expiry known

    // Empties the HTTP client, the query list and the endpoint's results.
    virtual void Clear();
    // The base only marks the PSP authenticated; a provider obtains its token here.
    virtual void Autenticar();
    virtual void VerificarValidadeToken();
    virtual void RenovarToken();
    virtual void VerificarAutenticacao();

protected:
    friend class TPkPixEndPoint;
    friend class TPkPixEndPointLoc;
    friend class TPkPixEndPointCob;
    friend class TPkPixEndPointCobV;

    virtual QString ObterURLAmbiente(TPkPixCDAmbienteLoc Ambiente);
    virtual void ConfigurarHTTP();
    virtual void ConfigurarProxy();
    virtual void ConfigurarTimeOut();
    virtual void ConfigurarHeaders(const QString& Method, const QString& AURL);
    virtual void ConfigurarAutenticacao(const QString& Method, const QString& EndPoint);
    virtual void ConfigurarPathParameters(const QString& Method, const QString& EndPoint) {}
    virtual void ConfigurarQueryParameters(const QString& Method, const QString& EndPoint) {}
    virtual void ConfigurarBody(const QString& Method, const QString& EndPoint, QString& ABody) {}
    virtual void LimparHTTP();
    virtual void PrepararHTTP();
    virtual bool AcessarEndPoint(const QString& Method, const QString& EndPoint, int& ResultCode,
                                 QByteArray& RespostaHttp);
    virtual QString CalcularURLEndPoint(const QString& Method, const QString& EndPoint);
    virtual QString CalcularCaminhoEndPoint(const QString& Method, const QString& EndPoint);
    virtual QString ScopesParaTexto(TPkPSPScope AScope);
    virtual bool TransmitirHttp(const QString& AMethod, const QString& AURL, int& ResultCode, QByteArray& RespostaHttp);
    virtual void TratarRetornoComErro(int ResultCode, const QByteArray& RespostaHttp, TPkPIXProblema& Problema);
    virtual void CompletarProblema(TPkPIXProblema& Problema);
    // A 401 whose WWW-Authenticate header, problem or body says the access token expired: RFC 6750's
    // invalid_token (an expired, revoked or malformed token, which the client may renew), or a text that
    // names expiry ("expired", "expirado", "token vencido", any case, with or without accents).
    virtual bool TokenExpirado(int ResultCode, const QByteArray& RespostaHttp, const TPkPIXProblema& Problema);

    // The header names whose values the log withholds (any case): Authorization, and what a provider adds.
    virtual QStringList CabecalhosComCredencial() const;
    // The next transmission (or the endpoint access it starts, when called before AcessarEndPoint) carries
    // secrets in its bodies: the log shows "(omitido)" for them until it ends.
    void MarcarTransmissaoComSegredo() { segredoNosCorpos_ = true; }

    void VerificarPixCDAtribuido();
    [[noreturn]] void DispararExcecao(const EPkPixException& E);
    bool AutenticacaoManual();
    void RegistrarLog(const QString& ALinha, quint8 NivelLog = 1);
    quint8 ObterNivelLog() const;

    void ChamarEventoQuandoAcessarEndPoint(const QString& AEndPoint, QString& AURL, QString& AMethod);
    void ChamarEventoQuandoReceberRespostaEndPoint(const QString& AEndPoint, const QString& AURL,
                                                   const QString& AMethod, int& AResultCode, QByteArray& RespostaHttp);
    void ChamarEventoQuandoTransmitirHttp(QString& AURL, QString& AMethod);
    void ChamarEventoQuandoReceberRespostaHttp(const QString& AURL, const QString& AMethod, QByteArray& RespostaHttp,
                                               int& AResultCode);

    // The client id and secret, kept scrambled; a different value drops the authentication.
    QString clientIdClaro() const;
    void setClientIdClaro(const QString& value);
    QString clientSecretClaro() const;
    void setClientSecretClaro(const QString& value);

    // The body of the last response as the flow read it (decompressed), for CompletarProblema.
    const QByteArray& RespostaLida() const { return respostaLida_; }
    // The log's text of a body: the body as UTF-8, or "(omitido)" while the transmission carries secrets; of a
    // body longer than LogMaximoCorpo bytes only its beginning, with a note of its whole size.
    static constexpr qsizetype LogMaximoCorpo = 4096;
    QString TextoDoCorpo(const QByteArray& corpo) const;

    TPkPIXAPIVersion APIVersion = ver262;
    QStringList fURLPathParams;
    TPkQueryParams fURLQueryParams;
    QString fpToken;
    QString fpRefreshToken;
    QDateTime fpValidadeToken;
    bool fpAutenticado = false;
    TPkQuandoAcessarEndPoint fQuandoAcessarEndPoint;
    TPkQuandoReceberRespostaEndPoint fQuandoReceberRespostaEndPoint;

private:
    friend class TPixCDLoc;

    bool ExecutarRequisicao(QString& AMethod, QString& AURL);
    QString LinhaTLS() const;
    QString CabecalhosParaLog(const QStringList& linhas) const;

    struct Transmissao;  // RAII: the end of an access or transmission ends its secret mark

    QString chavePIX_;
    TPkPIXTipoChave tipoChave_ = tchNenhuma;
    TPixCDLoc* pkPixCD_ = nullptr;
    std::unique_ptr<http::Client> http_;
    std::unique_ptr<TPkPixEndPointLoc> epLoc_;
    std::unique_ptr<TPkPixEndPointCob> epCob_;
    std::unique_ptr<TPkPixEndPointCobV> epCobV_;
    SegredoEmbaralhado clientId_;
    SegredoEmbaralhado clientSecret_;
    QByteArray respostaLida_;
    bool segredoNosCorpos_ = false;
    int transmissoesAbertas_ = 0;
};

// A PSP with client credentials and a client certificate for mutual TLS. For each of certificate, key and
// PFX either the content or the file name is set, never both: writing one empties the other. At every
// attempt ConfigurarHeaders sets the client's TLS material afresh: the PFX (content first, else file) with
// SenhaPFX when UsarPFX; otherwise the certificate (UsarCertificado) and the key (UsarChavePrivada), contents
// converted from PEM to DER (ConverterPEMParaDER), with SenhaPFX as the key's password. The server is verified
// against the deployment's ZORLA_PIX_CA_FILE (DeploymentSettings), or the system's CA bundle without one.
class TPkPSPCertificate : public TPixCDPSP {
    Q_OBJECT
public:
    explicit TPkPSPCertificate(QObject* owner = nullptr, const QString& name = {});
    ~TPkPSPCertificate() override;

    QString ClassName() const override { return QStringLiteral("TPkPSPCertificate"); }

    QString ClientID() const { return clientIdClaro(); }
    void setClientID(const QString& value) { setClientIdClaro(value); }
    QString ClientSecret() const { return clientSecretClaro(); }
    void setClientSecret(const QString& value) { setClientSecretClaro(value); }

    QString ArquivoCertificado() const { return arquivoCertificado_; }
    void setArquivoCertificado(const QString& value);
    QString ArquivoChavePrivada() const { return arquivoChavePrivada_; }
    void setArquivoChavePrivada(const QString& value);
    QString ArquivoPFX() const { return arquivoPFX_; }
    void setArquivoPFX(const QString& value);
    QByteArray SenhaPFX() const { return senhaPFX_.clear(); }
    void setSenhaPFX(const QByteArray& value) { senhaPFX_.set(value); }
    QByteArray Certificado() const { return certificado_; }
    void setCertificado(const QByteArray& value);
    QByteArray ChavePrivada() const { return chavePrivada_; }
    void setChavePrivada(const QByteArray& value);
    QByteArray PFX() const { return pfx_; }
    void setPFX(const QByteArray& value);

protected:
    void ConfigurarHeaders(const QString& Method, const QString& AURL) override;
    virtual bool UsarPFX(const QString& Method, const QString& AURL);
    virtual bool UsarCertificado(const QString& Method, const QString& AURL);
    virtual bool UsarChavePrivada(const QString& Method, const QString& AURL);

private:
    QString arquivoCertificado_;
    QString arquivoChavePrivada_;
    QString arquivoPFX_;
    SegredoEmbaralhado senhaPFX_;
    QByteArray certificado_;
    QByteArray chavePrivada_;
    QByteArray pfx_;
};

}  // namespace zorla
