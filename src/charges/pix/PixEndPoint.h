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
// Each call starts from empty results (Clear empties Problema, LocSolicitada, LocCompleta and CopiaECola) and
// answers whether the server gave the expected status. Any other status, or a transport failure (status 0),
// answers false with Problema telling why; nothing is raised for it. A success body that is not a JSON object
// raises JsonError to the caller; an empty one leaves LocCompleta empty.

#include "charges/pix/PixLocation.h"
#include "charges/pix/PixProblema.h"

#include <QString>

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

}  // namespace zorla
