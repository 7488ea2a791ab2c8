/*
 * Obtains an access token with a form-encoded POST and keeps it, with its end of validity, in the
 * provider's own fields. Autenticar fills that state and ConfigurarHeaders reads the token back
 * when headers are set up, adding the extra header if one is named. CabecalhosComCredencial must
 * name the same header, so that the two overrides stay in step.
 */
#include "loopback/PspBancoTeste.h"

#include "platform/ui/LibraryApp.h"

#include <nlohmann/json.hpp>

namespace zorla::loopback {

void TPixCDPSPBancoTeste::Autenticar()
{
    LimparHTTP();
    TPkQueryParams corpo;
    QString id = ClientID();
    QString segredo = ClientSecret();
    corpo << QStringLiteral("grant_type=client_credentials") << QStringLiteral("client_id=") + id
          << QStringLiteral("client_secret=") + segredo;
    QByteArray documento = corpo.AsURL().toUtf8();
    Http().setDocument(documento);
    Http().setMimeType(QStringLiteral("application/x-www-form-urlencoded"));
    apagar(documento);
    apagar(id);
    apagar(segredo);
    for (QString& linha : corpo)
        apagar(linha);

    // The mark has to be set before the send, because the form body holds the client secret and
    // the answer holds the token.
    MarcarTransmissaoComSegredo();
    int status = 0;
    QByteArray resposta;
    TransmitirHttp(QStringLiteral("POST"), URLToken, status, resposta);
    // The stored request body is overwritten before the status is looked at, so the error path
    // does it too.
    Http().document().fill('\0');
    if (status != 200)
        DispararExcecao(EPkPixHttpException(QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3")
                                                .arg(Http().resultCode())
                                                .arg(QStringLiteral("POST"), URLToken)));
    QString token;
    qint64 expira = 0;
    try {
        const nlohmann::json j = nlohmann::json::parse(resposta.constData(), resposta.constData() + resposta.size());
        if (j.contains("access_token") && j["access_token"].is_string())
            token = QString::fromStdString(j["access_token"].get<std::string>());
        if (j.contains("expires_in") && j["expires_in"].is_number_integer())
            expira = j["expires_in"].get<qint64>();
    } catch (const nlohmann::json::exception&) {
        // Malformed JSON ends in the same authentication error as a missing, non-string or blank
        // access_token.
        token.clear();
    }
    apagar(resposta);
    if (token.trimmed().isEmpty())
        DispararExcecao(EPkPixHttpException(QStringLiteral("Erro de Autenticação")));
    // Nothing is stored until the answer has passed both checks, so a failed attempt does not
    // replace the earlier token here.
    fpToken = token;
    // Without expires_in the token has no known end.
    fpValidadeToken = expira > 0 ? ui::LibraryApp::instance().now().addMSecs(expira * 1000) : QDateTime();
    fpAutenticado = true;
}

void TPixCDPSPBancoTeste::ConfigurarHeaders(const QString& Method, const QString& AURL)
{
    TPkPSPCertificate::ConfigurarHeaders(Method, AURL);
    // With the name X-Token and the token abc the line is "X-Token: abc"; an empty name or an
    // empty token adds nothing.
    if (!CabecalhoDoToken.isEmpty() && !fpToken.isEmpty())
        Http().headers() << CabecalhoDoToken + QStringLiteral(": ") + fpToken;
}

QStringList TPixCDPSPBancoTeste::CabecalhosComCredencial() const
{
    QStringList nomes = TPkPSPCertificate::CabecalhosComCredencial();
    if (!CabecalhoDoToken.isEmpty())
        nomes << CabecalhoDoToken;
    return nomes;
}

}  // namespace zorla::loopback
