#include "charges/pix/PixEndPoint.h"

#include "charges/pix/PixCDLoc.h"

namespace zorla {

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

void TPkPixEndPoint::RegistrarLog(const QString& ALinha, quint8 NivelLog)
{
    if (NivelLog <= 1 || ObterNivelLog() >= NivelLog)
        PSP->RegistrarLog(ALinha, NivelLog);
}

TPkPixEndPointLoc::TPkPixEndPointLoc(TPixCDPSP* AOwner)
    : TPkPixEndPoint(AOwner, QStringLiteral("/loc")), locSolicitada_(AOwner->IsBacen()), locCompleta_(AOwner->IsBacen())
{
}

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
    QString semChaves = body;
    semChaves.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    if (semChaves.trimmed().isEmpty())
        body = QStringLiteral(R"({"tipoCob" : "cob"})");

    PSP->PrepararHTTP();
    PSP->ConfigurarBody(QStringLiteral("POST"), EndPoint(), body);
    HTTP->setDocument(body.toUtf8());
    HTTP->setMimeType(QStringLiteral("application/json"));
    Clear();

    int status = 0;
    QByteArray resposta;
    PSP->AcessarEndPoint(QStringLiteral("POST"), EndPoint(), status, resposta);
    if (status == 201) {
        locCompleta_.setAsJSON(resposta);
        AtualizarCopiaECola();
    } else {
        PSP->TratarRetornoComErro(status, resposta, problema_);
    }
    return status == 201;
}

bool TPkPixEndPointLoc::ConsultarLocation(const QString& idLocation)
{
    if (idLocation.isEmpty())
        return false;
    RegistrarLog(QStringLiteral("ConsultarLocation( ") + idLocation + QStringLiteral(" )"), 2);
    Clear();
    PSP->PrepararHTTP();
    PSP->fURLPathParams << idLocation;

    int status = 0;
    QByteArray resposta;
    PSP->AcessarEndPoint(QStringLiteral("GET"), EndPoint(), status, resposta);
    if (status == 200)
        locCompleta_.setAsJSON(resposta);
    else
        PSP->TratarRetornoComErro(status, resposta, problema_);
    return status == 200;
}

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

}  // namespace zorla
