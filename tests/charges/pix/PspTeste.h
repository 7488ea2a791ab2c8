#pragma once
// What the PSP tests share: a PIX component linked to the loopback bank's provider, trusting the test CA,
// with every log line it passes kept (and its file, when asked for).

#include "charges/pix/PixCDLoc.h"
#include "loopback/LoopbackBank.h"
#include "loopback/PspBancoTeste.h"
#include "loopback/TestPki.h"
#include "platform/ui/LibraryApp.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace pixtest {

using namespace zorla;
using loopback::LoopbackBank;
using loopback::Request;
using loopback::Response;
using loopback::TPixCDPSPBancoTeste;
using loopback::TPixCDPSPBancoTestePublico;

inline const loopback::TestPki& pki() { return loopback::TestPki::shared(); }

// The application's clock fixed for a scope (UTC).
struct RelogioFixo {
    explicit RelogioFixo(const QDateTime& t) { ui::LibraryApp::instance().setNow(t); }
    ~RelogioFixo() { ui::LibraryApp::instance().setNow({}); }
    void set(const QDateTime& t) { ui::LibraryApp::instance().setNow(t); }
};

// The messages of the log category zorla.pix while it lives, at the levels that are on by default: what an
// installation's log would hold.
class LogPix {
public:
    LogPix() : anterior_(qInstallMessageHandler(&LogPix::anotar)) { linhas().clear(); }
    ~LogPix() { qInstallMessageHandler(anterior_); }
    LogPix(const LogPix&) = delete;
    LogPix& operator=(const LogPix&) = delete;

    static QStringList& linhas()
    {
        static QStringList l;
        return l;
    }

private:
    static void anotar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
    {
        // Only what the category lets through reaches the handler.
        if (contexto.category && QLatin1String(contexto.category) == QLatin1String("zorla.pix"))
            linhas() << (tipo == QtWarningMsg ? QStringLiteral("warning: ") : QStringLiteral("other: ")) + texto;
    }
    QtMessageHandler anterior_;
};

// A PIX component at the given log level and its provider pointed at the bank ("/base/" and "/oauth/token").
// The manual token (OnAntesAutenticar) is set unless the test wants the provider's token requests.
struct Cenario {
    ScopedEnv env;
    QStringList linhas;  // before the two objects: the PSP's destruction still logs
    TPixCDLoc pix;
    TPixCDPSPBancoTestePublico psp;

    explicit Cenario(const LoopbackBank& bank, quint8 nivelLog = 4, bool tokenManual = true)
    {
        env.set("ZORLA_PIX_CA_FILE", pki().caFile).unset("ZORLA_SETTINGS");
        pix.setNivelLog(nivelLog);
        pix.setTimeOut(20000);  // a fault fails the test, never hangs it
        pix.QuandoGravarLog = [this](const QString& linha, bool&) { linhas << linha; };
        psp.setPkPixCD(&pix);
        linhas.clear();  // the link's line
        psp.URLBase = bank.url(QStringLiteral("/base/"));
        psp.URLToken = bank.url(QStringLiteral("/oauth/token"));
        psp.setClientID(QStringLiteral("cliente-1"));
        psp.setClientSecret(QStringLiteral("segredo-1"));
        if (tokenManual)
            psp.OnAntesAutenticar = [](QString& token, QDateTime& validade) {
                token = QStringLiteral("tok-manual");
                validade = ui::LibraryApp::instance().now().addSecs(3600);
            };
    }

    QString log() const { return linhas.join(QLatin1Char('\n')); }
};

inline Response json(int status, const QByteArray& reason, const QByteArray& body, QList<QByteArray> headers = {})
{
    headers.prepend("Content-Type: application/json");
    return {status, reason, headers, body};
}

inline Response token(const QByteArray& valor, int expiraEm = 3600)
{
    return json(200, "OK", R"({"access_token":")" + valor + R"(","token_type":"Bearer","expires_in":)"
                               + QByteArray::number(expiraEm) + "}");
}

inline const QByteArray kLocation =
    R"({"id":123,"txid":"fe7834b4060c488a9b0f89811be5f5cf","location":"pix.example.com/qr/v2/827e3a8b","tipoCob":"cob","criacao":"2020-03-11T21:19:51.013Z"})";

// The first header line the PSP wrote: libcurl puts its Host line before the caller's lines.
inline QByteArray primeiroCabecalho(const Request& pedido)
{
    const QList<QByteArray>& linhas = pedido.headerLines;
    return linhas.value(linhas.value(0).startsWith("Host:") ? 1 : 0);
}

// The paths the bank saw, in order.
inline QStringList caminhos(const LoopbackBank& bank)
{
    QStringList r;
    for (const Request& q : bank.requests())
        r << QString::fromLatin1(q.requestLine);
    return r;
}

// Bank 341's sandbox on the test bank, as the PIX charge routines reach it (each makes its own provider):
// the provider's three hosts named by the environment, the production hosts leading nowhere.
inline const QString kCaminho = QStringLiteral("/sandboxapi/pix_recebimentos_ext_v2/v2");

struct Banco341 {
    ScopedEnv env;
    LoopbackBank bank;

    explicit Banco341(std::vector<Response> respostas) : bank(std::move(respostas))
    {
        env.set("ZORLA_PIX_CA_FILE", pki().caFile)
            .unset("ZORLA_SETTINGS")
            .set("ZORLA_PIX_ITAU_AUTH_HOST", QStringLiteral("127.0.0.1:1"))
            .set("ZORLA_PIX_ITAU_API_HOST", QStringLiteral("127.0.0.1:1"))
            .set("ZORLA_PIX_ITAU_PORTAL_HOST", QString::fromLatin1(bank.address()) + QLatin1Char(':')
                                                   + QString::number(bank.port()));
    }

    std::vector<Request> pedidos() const { return bank.requests(); }
};

inline QString caminhoDe(const Request& r)
{
    return QString::fromLatin1(r.requestLine);
}

// The txid of a PUT or GET on /cob/ or /cobv/.
inline QString txidDe(const Request& r)
{
    const QString linha = caminhoDe(r);
    const qsizetype fim = linha.indexOf(QLatin1Char(' '), linha.indexOf(QLatin1Char(' ')) + 1);
    const QString caminho = linha.mid(linha.indexOf(QLatin1Char(' ')) + 1, fim - linha.indexOf(QLatin1Char(' ')) - 1);
    return caminho.section(QLatin1Char('/'), -1).section(QLatin1Char('?'), 0, 0);
}

// A txid the routines made: 32 upper-case hexadecimal digits.
inline bool txidNovo(const QString& txid)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9A-F]{32}$"));
    return forma.match(txid).hasMatch();
}

}  // namespace pixtest
