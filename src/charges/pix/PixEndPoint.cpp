/*
 * Sends the PIX requests for locations and charges and turns the answers into schema objects. The
 * public calls share one path: take the body's text from the requested schema where there is one,
 * empty the old results, hand the request to Requisitar, and read the answer only on the expected
 * status. Failures end in problema_. The path and query lists and the HTTP client belong to the
 * PSP, so the calls of its endpoints must follow one another and not overlap.
 */
#include "charges/pix/PixEndPoint.h"

#include "charges/pix/LogPix.h"
#include "charges/pix/PixCDLoc.h"

namespace zorla {

// HTTP stays null until the owner has been checked, since the client is reached through it.
TPkPixEndPoint::TPkPixEndPoint(TPixCDPSP* AOwner, const QString& EndPoint) : PSP(AOwner), HTTP(nullptr), endPoint_(EndPoint)
{
    if (!AOwner)
        throw EPkPixException(QStringLiteral("Componente PkPSP não atribuido"));
    HTTP = &AOwner->Http();
}

quint8 TPkPixEndPoint::ObterNivelLog() const
{
    return PSP->ObterNivelLog();
}

// Lines of level 0 or 1 go to the PSP whatever its level; a line of level 2 goes only when
// ObterNivelLog gives 2 or more.
void TPkPixEndPoint::RegistrarLog(const QString& ALinha, quint8 NivelLog)
{
    if (NivelLog <= 1 || ObterNivelLog() >= NivelLog)
        PSP->RegistrarLog(ALinha, NivelLog);
}

int TPkPixEndPoint::Requisitar(const QString& Method, const QStringList& Caminho, const QStringList& Consulta,
                               const QString* Body, int Esperado, QByteArray& Resposta)
{
    QByteArray documento;
    // Runs at most twice: the first turn may end in a token renewal, the second returns whatever
    // its status.
    for (int tentativa = 1;; ++tentativa) {
        // The path and query lines are added on each turn, after PrepararHTTP, because a repeated
        // request is built again from the start.
        PSP->PrepararHTTP();
        PSP->fURLPathParams << Caminho;
        PSP->fURLQueryParams << Consulta;
        if (Body) {
            // ConfigurarBody may rewrite the text, so it runs once, on a copy; the bytes are kept
            // outside the loop and a repeat sends the same ones.
            if (tentativa == 1) {
                QString body = *Body;
                PSP->ConfigurarBody(Method, EndPoint(), body);
                documento = body.toUtf8();
            }
            HTTP->setDocument(documento);
            HTTP->setMimeType(QStringLiteral("application/json"));
        }
        int status = 0;
        PSP->AcessarEndPoint(Method, EndPoint(), status, Resposta);
        if (status == Esperado)
            return status;
        // Must come before TokenExpirado, which is given the problema_ filled here.
        PSP->TratarRetornoComErro(status, Resposta, problema_);
        if (tentativa > 1 || !PSP->TokenExpirado(status, Resposta, problema_))
            return status;
        // The token ran out before its time: a new one, and the same request once more.
        RegistrarLog(QStringLiteral("  Token expirado (401): renovando o token e repetindo a chamada"), 2);
        qCInfo(lcPix) << "token expired (401):" << Method << EndPoint() << "sent again with a new token";
        PSP->RenovarToken();
        // Drops the first try's 401; otherwise a second try that succeeds would return with a
        // problem still set.
        problema_.Clear();
    }
}

// The fixed 201 holds because callers get here only after Requisitar answered 201.
bool TPkPixEndPoint::RespostaSemLocation()
{
    problema_.Clear();
    problema_.status = 201;
    problema_.title = QStringLiteral("Resposta sem location");
    problema_.detail = QStringLiteral("O PSP respondeu 201 sem a location da cobrança (loc.location) e sem pixCopiaECola");
    RegistrarLog(QStringLiteral("   ") + problema_.detail, 1);
    return false;
}

// The base is built first, so a null AOwner raises there before IsBacen is asked of it.
TPkPixEndPointLoc::TPkPixEndPointLoc(TPixCDPSP* AOwner)
    : TPkPixEndPoint(AOwner, QStringLiteral("/loc")), locSolicitada_(AOwner->IsBacen()), locCompleta_(AOwner->IsBacen())
{
}

// Empties the request as well, so LocSolicitada must be filled again before each creation that
// wants something other than the default.
void TPkPixEndPointLoc::Clear()
{
    TPkPixEndPoint::Clear();
    locSolicitada_.Clear();
    locCompleta_.Clear();
    copiaECola_.clear();
}

bool TPkPixEndPointLoc::CriarLocation(const QString& TxId)
{
    RegistrarLog(QStringLiteral("CriarLocation( ") + TxId + QStringLiteral(" )"), 2);
    QString body = locSolicitada_.AsJSON().trimmed();
    // The braces are stripped from a copy to see whether the schema wrote a member: "{}" becomes
    // empty and takes the default body, while a text with tipoCob "cobv" is sent as it is.
    QString semChaves = body;
    semChaves.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    if (semChaves.trimmed().isEmpty())
        body = QStringLiteral(R"({"tipoCob" : "cob"})");
    // Must follow the reading of LocSolicitada above, which this empties.
    Clear();

    QByteArray resposta;
    if (Requisitar(QStringLiteral("POST"), {}, {}, &body, 201, resposta) != 201)
        return false;
    locCompleta_.setAsJSON(resposta);
    if (locCompleta_.location.trimmed().isEmpty()) {
        // What was read is dropped, so a failed creation leaves no half-filled LocCompleta, such
        // as an id without a location.
        locCompleta_.Clear();
        return RespostaSemLocation();
    }
    AtualizarCopiaECola();
    return true;
}

bool TPkPixEndPointLoc::ConsultarLocation(const QString& idLocation)
{
    // Returns before Clear, so LocCompleta and Problema still hold the results of the call before.
    if (idLocation.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("ConsultarLocation( ") + idLocation + QStringLiteral(" )"), 2);
    // Also empties CopiaECola, which is not built again here.
    Clear();
    QByteArray resposta;
    if (Requisitar(QStringLiteral("GET"), {idLocation}, {}, nullptr, 200, resposta) != 200)
        return false;
    locCompleta_.setAsJSON(resposta);
    return true;
}

// Does nothing when a text is already there, when the PSP gives no PIX component, or when the
// location, the receiver's name or the city is empty; the creation still succeeds then.
void TPkPixEndPointLoc::AtualizarCopiaECola()
{
    TPixCDLoc* pix = PSP->PkPixCD();
    if (!copiaECola_.trimmed().isEmpty() || !pix || locCompleta_.location.isEmpty()
        || pix->Recebedor().Nome().isEmpty() || pix->Recebedor().Cidade().isEmpty())
        return;
    try {
        copiaECola_ = pix->GerarQRCodeDinamico(locCompleta_.location);
    } catch (...) {
        // The location exists on the server; a code that cannot be built leaves CopiaECola empty.
        copiaECola_.clear();
    }
}

TPkPixEndPointCob::TPkPixEndPointCob(TPixCDPSP* AOwner) : TPkPixEndPoint(AOwner, QStringLiteral("/cob")) {}

// Names the base's Clear in full: the virtual one would empty CobSolicitada too and lead back here
// without end.
void TPkPixEndPointCob::LimparRespostas()
{
    TPkPixEndPoint::Clear();
    cobGerada_.Clear();
    cobCompleta_.Clear();
}

void TPkPixEndPointCob::Clear()
{
    LimparRespostas();
    cobSolicitada_.Clear();
}

bool TPkPixEndPointCob::CriarCobrancaImediata(const QString& TxId)
{
    if (TxId.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("CriarCobrancaImediata( ") + TxId + QStringLiteral(" )"), 2);
    const QString body = cobSolicitada_.AsJSON();
    LimparRespostas();
    QByteArray resposta;
    if (Requisitar(QStringLiteral("PUT"), {TxId}, {}, &body, 201, resposta) != 201)
        return false;
    cobGerada_.setAsJSON(resposta);
    // Either text is enough to pay by; the creation fails only when both are blank.
    if (cobGerada_.pixCopiaECola.trimmed().isEmpty() && cobGerada_.loc.location.trimmed().isEmpty()) {
        cobGerada_.Clear();
        return RespostaSemLocation();
    }
    return true;
}

bool TPkPixEndPointCob::ConsultarCobrancaImediata(const QString& TxId, int Revisao)
{
    if (TxId.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("ConsultarCobrancaImediata( ") + TxId + QStringLiteral(", ") + QString::number(Revisao)
                     + QStringLiteral(" )"),
                 2);
    LimparRespostas();
    QStringList consulta;
    // Zero and negative values leave the parameter out; 2 adds "revisao=2".
    if (Revisao > 0)
        consulta << QStringLiteral("revisao=") + QString::number(Revisao);
    QByteArray resposta;
    if (Requisitar(QStringLiteral("GET"), {TxId}, consulta, nullptr, 200, resposta) != 200)
        return false;
    cobCompleta_.setAsJSON(resposta);
    return true;
}

TPkPixEndPointCobV::TPkPixEndPointCobV(TPixCDPSP* AOwner) : TPkPixEndPoint(AOwner, QStringLiteral("/cobv")) {}

void TPkPixEndPointCobV::Clear()
{
    TPkPixEndPoint::Clear();
    cobVGerada_.Clear();
    cobVSolicitada_.Clear();
    cobVRevisada_.Clear();
}

bool TPkPixEndPointCobV::CriarCobranca(const QString& TxId)
{
    if (TxId.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("CriarCobranca( ") + TxId + QStringLiteral(" )"), 2);
    const QString body = cobVSolicitada_.AsJSON();
    return Enviar(QStringLiteral("PUT"), TxId, &body, 201);
}

bool TPkPixEndPointCobV::RevisarCobranca(const QString& TxId)
{
    if (TxId.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("RevisarCobranca( ") + TxId + QStringLiteral(" )"), 2);
    const QString body = cobVRevisada_.AsJSON();
    return Enviar(QStringLiteral("PATCH"), TxId, &body, 200);
}

bool TPkPixEndPointCobV::ConsultarCobranca(const QString& TxId)
{
    if (TxId.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("ConsultarCobranca( ") + TxId + QStringLiteral(" )"), 2);
    return Enviar(QStringLiteral("GET"), TxId, nullptr, 200);
}

// The common path of the three calls, all answering in cobVGerada_. Esperado also marks a
// creation: only CriarCobranca passes 201, so a revision or a query answered without a location is
// still accepted.
bool TPkPixEndPointCobV::Enviar(const QString& Method, const QString& TxId, const QString* Body, int Esperado)
{
    // Only the base's part: the override would empty both requested schemas, which are kept for a
    // further call.
    TPkPixEndPoint::Clear();
    cobVGerada_.Clear();
    QByteArray resposta;
    if (Requisitar(Method, {TxId}, {}, Body, Esperado, resposta) != Esperado)
        return false;
    cobVGerada_.setAsJSON(resposta);
    if (Esperado == 201 && cobVGerada_.pixCopiaECola.trimmed().isEmpty()
        && cobVGerada_.loc.location.trimmed().isEmpty()) {
        cobVGerada_.Clear();
        return RespostaSemLocation();
    }
    return true;
}

}  // namespace zorla
