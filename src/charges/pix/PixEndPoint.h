#pragma once
// The PIX API's endpoints, each owned by its PSP and speaking through the PSP's request flow
// (charges/pix/PixCDPSP.h). TPkPixEndPointLoc, the PSP's epLoc, creates payment locations and reads them back:
//
//   CriarLocation(TxId)   POST base + "/loc", body LocSolicitada's JSON or, when that holds nothing,
//                         {"tipoCob" : "cob"} (a provider may rewrite it in ConfigurarBody), as
//                         application/json; 201: LocCompleta reads the body and CopiaECola takes the dynamic
//                         BR Code of its location when the PIX component's receiver has a name and a city (a
//                         failure there is swallowed). TxId only names the call in the log.
//   ConsultarLocation(id) GET base + "/loc/" + the percent-encoded id; 200: LocCompleta reads the body. An
//                         empty id answers false at once, without request or log line.
//
// TPkPixEndPointCob, the PSP's epCob, creates immediate charges and reads them back; TPkPixEndPointCobV, its
// epCobV, creates charges with a due date and revises them (charges/pix/PixCobranca.h has the schemas):
//
//   CriarCobrancaImediata(TxId)        PUT base + "/cob/" + the encoded txid, body CobSolicitada's JSON; 201:
//                                      CobGerada reads the body
//   ConsultarCobrancaImediata(TxId, Revisao)  GET base + "/cob/" + the encoded txid, with the query parameter
//                                      revisao only when Revisao is above 0 (the API's revisao=0 asks for the
//                                      first revision, not the charge as it stands); 200: CobCompleta reads it
//   CriarCobranca(TxId)                PUT base + "/cobv/" + the encoded txid, body CobVSolicitada's JSON; 201:
//                                      CobVGerada reads the body
//   RevisarCobranca(TxId)              PATCH base + "/cobv/" + the encoded txid, body CobVRevisada's JSON; 200:
//                                      CobVGerada reads the body
//   ConsultarCobranca(TxId)            GET base + "/cobv/" + the encoded txid; 200: CobVGerada reads the charge
//                                      as it stands
// An empty txid answers false at once, without request or log line. The requests' bodies go as
// application/json. Each call logs its name and txid at level 2 ("CriarCobrancaImediata( txid )").
//
// Each call starts from empty results (Clear empties Problema and the answer schemas; the location endpoint
// also LocSolicitada and CopiaECola, the charge endpoints keep the requested schemas for the call) and
// answers whether the server gave the expected status. Any other status, or a transport failure (status 0),
// answers false with Problema telling why (Retry-After included); nothing is raised for it. A 401 that says
// the token expired is answered by one renewal of the token and one more try of the same request. A success body that is not a JSON object
// raises JsonError to the caller; an empty one leaves LocCompleta empty.

#include "charges/pix/PixCobranca.h"
#include "charges/pix/PixLocation.h"
#include "charges/pix/PixProblema.h"

#include <QString>
#include <QStringList>

namespace zorla {

class TPixCDPSP;

namespace http {
class Client;
}

class TPkPixEndPoint {
public:
    // Raises EPkPixException "Componente PkPSP não atribuido" without a PSP.
    explicit TPkPixEndPoint(TPixCDPSP* AOwner, const QString& EndPoint);
    virtual ~TPkPixEndPoint() = default;
    TPkPixEndPoint(const TPkPixEndPoint&) = delete;
    TPkPixEndPoint& operator=(const TPkPixEndPoint&) = delete;

    const TPkPIXProblema& Problema() const { return problema_; }
    const QString& EndPoint() const { return endPoint_; }

    virtual void Clear() { problema_.Clear(); }

protected:
    quint8 ObterNivelLog() const;
    void RegistrarLog(const QString& ALinha, quint8 NivelLog = 1);
    // One request: the PSP's PrepararHTTP, the path parameters (Caminho) and query lines (Consulta), the body
    // when given (after the PSP's ConfigurarBody, as application/json), AcessarEndPoint. Answers the status,
    // the response's body in Resposta. A status other than Esperado goes through the PSP's
    // TratarRetornoComErro into Problema; when it is a 401 that says the token expired (TokenExpirado), the
    // PSP renews its token (RenovarToken, logged at level 2) and the same request goes once more. A second
    // failure stands.
    int Requisitar(const QString& Method, const QStringList& Caminho, const QStringList& Consulta, const QString* Body,
                   int Esperado, QByteArray& Resposta);
    // A creation the PSP answered with 201 but without a location (nor a copy-and-paste text): nothing a
    // payer could pay. Sets the problem, logs it and gives false, so that the caller fails as on a refusal.
    bool RespostaSemLocation();

    TPixCDPSP* PSP;
    http::Client* HTTP;
    TPkPIXProblema problema_;

private:
    QString endPoint_;
};

class TPkPixEndPointLoc : public TPkPixEndPoint {
public:
    explicit TPkPixEndPointLoc(TPixCDPSP* AOwner);

    TPkPIXLocationCobSolicitada& LocSolicitada() { return locSolicitada_; }
    const TPkPIXLocationCobSolicitada& LocSolicitada() const { return locSolicitada_; }
    const TPkPIXLocationCompleta& LocCompleta() const { return locCompleta_; }
    const QString& CopiaECola() const { return copiaECola_; }

    void Clear() override;
    bool CriarLocation(const QString& TxId = {});
    bool ConsultarLocation(const QString& idLocation);

protected:
    void AtualizarCopiaECola();

private:
    TPkPIXLocationCobSolicitada locSolicitada_;
    TPkPIXLocationCompleta locCompleta_;
    QString copiaECola_;
};

// The answers' schemas are read on the expected status; what a call sends comes from the requested schemas,
// which only Clear empties.
class TPkPixEndPointCob : public TPkPixEndPoint {
public:
    explicit TPkPixEndPointCob(TPixCDPSP* AOwner);

    TPkPIXCobSolicitada& CobSolicitada() { return cobSolicitada_; }
    const TPkPIXCobGerada& CobGerada() const { return cobGerada_; }
    const TPkPIXCobCompleta& CobCompleta() const { return cobCompleta_; }

    // Empties Problema and the answers; CobSolicitada too.
    void Clear() override;
    bool CriarCobrancaImediata(const QString& TxId);
    bool ConsultarCobrancaImediata(const QString& TxId, int Revisao = 0);

private:
    void LimparRespostas();

    TPkPIXCobSolicitada cobSolicitada_;
    TPkPIXCobGerada cobGerada_;
    TPkPIXCobCompleta cobCompleta_;
};

class TPkPixEndPointCobV : public TPkPixEndPoint {
public:
    explicit TPkPixEndPointCobV(TPixCDPSP* AOwner);

    TPkPIXCobVSolicitada& CobVSolicitada() { return cobVSolicitada_; }
    TPkPIXCobVRevisada& CobVRevisada() { return cobVRevisada_; }
    const TPkPIXCobVGerada& CobVGerada() const { return cobVGerada_; }

    // Empties Problema and the answer; both requests too.
    void Clear() override;
    bool CriarCobranca(const QString& TxId);
    bool RevisarCobranca(const QString& TxId);
    bool ConsultarCobranca(const QString& TxId);

private:
    bool Enviar(const QString& Method, const QString& TxId, const QString* Body, int Esperado);

    TPkPIXCobVSolicitada cobVSolicitada_;
    TPkPIXCobVRevisada cobVRevisada_;
    TPkPIXCobVGerada cobVGerada_;
};

}  // namespace zorla
