// Bank 341's PIX provider against the loopback test bank: its addresses per environment, the client
// certificate it presents, its bank headers, the token request, the certificate signing request (checked
// with the openssl command) and the certificate request and renewal, and the secrets its log never holds.
#include "PspTeste.h"

#include "charges/pix/PixCDPSPItau.h"
#include "charges/pix/PkOpenSSLUtils.h"
#include "framework/DeploymentSettings.h"
#include "support/PlantedNames.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pixtest;

namespace {

template <class F>
QString mensagemDe(F&& f)
{
    try {
        f();
    } catch (const EPkPixException& e) {
        return e.ClassName() + QStringLiteral(": ") + e.message();
    }
    return QStringLiteral("(nothing raised)");
}

// "address:port" of a bank, or another name for it that its certificate holds.
QString host(const LoopbackBank& bank, const QString& nome = {})
{
    return (nome.isEmpty() ? QString::fromLatin1(bank.address()) : nome) + QLatin1Char(':') + QString::number(bank.port());
}

LoopbackBank::Options em(const char* endereco)
{
    LoopbackBank::Options o;
    o.address = endereco;
    return o;
}

// The PIX component in an environment, with a receiver and application name, and the provider on the three
// hosts given.
struct Itau {
    ScopedEnv env;
    QStringList linhas;
    TPixCDLoc pix;
    TPixCDPSPItau psp;

    Itau(TPkPixCDAmbienteLoc ambiente, const QString& auth, const QString& api, const QString& portal, quint8 nivelLog = 4)
    {
        env.set("ZORLA_PIX_CA_FILE", pki().caFile)
            .unset("ZORLA_SETTINGS")
            .set("ZORLA_PIX_ITAU_AUTH_HOST", auth)
            .set("ZORLA_PIX_ITAU_API_HOST", api)
            .set("ZORLA_PIX_ITAU_PORTAL_HOST", portal);
        pix.setNivelLog(nivelLog);
        pix.setTimeOut(20000);
        pix.setAmbiente(ambiente);
        pix.QuandoGravarLog = [this](const QString& linha, bool&) { linhas << linha; };
        pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento Ltda"));
        pix.Recebedor().setCidade(QStringLiteral("São Paulo"));
        pix.Recebedor().setUF(QStringLiteral("SP"));
        pix.DadosAutomacao().NomeAplicacao = QStringLiteral("Zorla Cobranca");
        psp.setPkPixCD(&pix);
        linhas.clear();
        psp.setClientID(QStringLiteral("cliente-341"));
        psp.setClientSecret(QStringLiteral("segredo-341"));
    }

    // A sandbox whose portal is the bank; the production hosts lead nowhere.
    Itau(TPkPixCDAmbienteLoc ambiente, const LoopbackBank& bank, quint8 nivelLog = 4)
        : Itau(ambiente, QStringLiteral("127.0.0.1:1"), QStringLiteral("localhost:1"), host(bank), nivelLog)
    {
    }

    QString log() const { return linhas.join(QLatin1Char('\n')); }
};

Response texto(const QByteArray& corpo)
{
    return {200, "OK", {"Content-Type: text/plain"}, corpo};
}

Response tokenSemValidade(const QByteArray& valor)
{
    return json(200, "OK", R"({"access_token":")" + valor + R"(","token_type":"Bearer"})");
}

struct Saida {
    int codigo = -1;
    QString texto;
};

Saida executar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// What the openssl command says of a CSR: the self-signature, the subject (RFC 2253) and the whole text.
Saida verificarCSR(const QTemporaryDir& dir, const QString& csr)
{
    const QString arquivo = dir.filePath(QStringLiteral("pix.csr"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(csr.toLatin1()) < 0)
        return {};
    f.close();
    return executar(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-in"), arquivo, QStringLiteral("-noout"),
                                                QStringLiteral("-verify"), QStringLiteral("-subject"), QStringLiteral("-nameopt"),
                                                QStringLiteral("RFC2253"), QStringLiteral("-text")});
}

// The public key of a CSR and of a private key, as PEM, to tell which key signed.
QString chavePublicaDoCSR(const QTemporaryDir& dir, const QString& csr)
{
    const QString arquivo = dir.filePath(QStringLiteral("pub.csr"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(csr.toLatin1()) < 0)
        return {};
    f.close();
    return executar(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-in"), arquivo, QStringLiteral("-noout"),
                                                QStringLiteral("-pubkey")})
        .texto;
}

QString chavePublica(const QTemporaryDir& dir, const QByteArray& chavePem)
{
    const QString arquivo = dir.filePath(QStringLiteral("chave.pem"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(chavePem) < 0)
        return {};
    f.close();
    return executar(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), arquivo, QStringLiteral("-pubout")})
        .texto;
}

}  // namespace

TEST(TPixCDPSPItau, AddressesClientCertificateAndSandboxTokenByEnvironment)
{
    struct Linha {
        const char* pedido;
        const char* host;  // "auth", "api" or "portal"
        bool certificado;
        bool sandboxToken;
    };
    const struct {
        TPkPixCDAmbienteLoc ambiente;
        Linha linhas[4];  // token, endpoint, certificate request, renewal
    } casos[] = {
        {ambTeste,
         {{"POST /api/jwt HTTP/1.1", "portal", false, false},
          {"GET /sandboxapi/pix_recebimentos_ext_v2/v2/loc/1 HTTP/1.1", "portal", false, true},
          {"POST /sandboxapi/seguranca/v1/certificado/solicitacao HTTP/1.1", "portal", false, true},
          {"POST /sandboxapi/seguranca/v1/certificado/renovacao HTTP/1.1", "portal", false, true}}},
        {ambProducao,
         {{"POST /as/token.oauth2 HTTP/1.1", "auth", true, false},
          {"GET /pix_recebimentos/v2/loc/1 HTTP/1.1", "api", true, false},
          {"POST /seguranca/v1/certificado/solicitacao HTTP/1.1", "auth", false, false},
          {"POST /seguranca/v1/certificado/renovacao HTTP/1.1", "auth", true, false}}},
        {ambPreProducao,
         {{"POST /api/jwt HTTP/1.1", "portal", false, false},
          {"GET /sandboxapi/pix_recebimentos_ext_v2/v2/loc/1 HTTP/1.1", "portal", false, false},
          {"POST /sandboxapi/seguranca/v1/certificado/solicitacao HTTP/1.1", "portal", false, false},
          {"POST /sandboxapi/seguranca/v1/certificado/renovacao HTTP/1.1", "portal", false, false}}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(int(k.ambiente));
        const bool producao = k.ambiente == ambProducao;
        // Production's two hosts are two names of one bank; the sandbox's portal is a bank on another address,
        // and the hosts an environment must not use lead nowhere.
        LoopbackBank bank({token("tok-341"), json(200, "OK", kLocation), texto("CERTIFICADO-NOVO"), texto("CERTIFICADO-RENOVADO")},
                          em(producao ? "127.0.0.1" : "127.0.0.2"));
        const QString auth = producao ? host(bank) : QStringLiteral("127.0.0.1:1");
        const QString api = producao ? host(bank, QStringLiteral("localhost")) : QStringLiteral("localhost:1");
        const QString portal = producao ? QStringLiteral("127.0.0.2:1") : host(bank);
        Itau c(k.ambiente, auth, api, portal, 1);
        c.psp.setCertificado(pki().clientPem.certificate);
        c.psp.setChavePrivada(pki().clientPem.key);

        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1"))) << qPrintable(c.psp.epLoc().Problema().title);
        EXPECT_EQ(c.psp.SolicitarCertificado(QStringLiteral(" tok-temporario ")), QStringLiteral("CERTIFICADO-NOVO"));
        EXPECT_EQ(c.psp.RenovarCertificado(), QStringLiteral("CERTIFICADO-RENOVADO"));

        const std::vector<Request> pedidos = bank.requests();
        ASSERT_EQ(pedidos.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Linha& l = k.linhas[i];
            const QString esperado = QLatin1String(l.host) == QLatin1String("auth") ? auth
                : QLatin1String(l.host) == QLatin1String("api")                     ? api
                                                                                    : portal;
            EXPECT_EQ(pedidos[i].requestLine, QByteArray(l.pedido));
            EXPECT_EQ(pedidos[i].header("Host"), esperado.toLatin1());
            EXPECT_EQ(pedidos[i].clientSubject, l.certificado ? QStringLiteral("CN=cliente-pem") : QString());
            EXPECT_EQ(pedidos[i].header("x-sandbox-token"), l.sandboxToken ? QByteArray("tok-341") : QByteArray());
        }
        EXPECT_EQ(pedidos[0].header("Authorization"), QByteArray());
        EXPECT_EQ(primeiroCabecalho(pedidos[1]), "Authorization:Bearer tok-341");
        EXPECT_EQ(primeiroCabecalho(pedidos[2]), "Authorization:Bearer tok-temporario");
        EXPECT_EQ(primeiroCabecalho(pedidos[3]), "Authorization:Bearer tok-341");
        for (int i : {2, 3}) {
            EXPECT_EQ(pedidos[i].header("Content-Type"), "text/plain");
            EXPECT_TRUE(pedidos[i].body.startsWith("-----BEGIN CERTIFICATE REQUEST-----\n")) << pedidos[i].body.constData();
        }
    }
}

TEST(TPixCDPSPItau, TheTokenRequestItsValidityAndItsFailures)
{
    const QDateTime chegada(QDate(2025, 3, 5), QTime(14, 7, 9));
    {
        SCOPED_TRACE("the form, the validity, and a token without one renewed on the next request");
        RelogioFixo relogio(chegada);
        LoopbackBank bank({token("tok-1"), tokenSemValidade("tok-2"), json(200, "OK", kLocation), tokenSemValidade("tok-3"),
                           json(200, "OK", kLocation)},
                          em("127.0.0.2"));
        Itau c(ambTeste, bank, 1);
        c.psp.setClientSecret(QStringLiteral("segredo &=+ 341"));
        c.psp.Autenticar();
        const QDateTime agora = ui::LibraryApp::instance().now();
        EXPECT_TRUE(c.psp.Autenticado());
        EXPECT_EQ(c.psp.ValidadeToken(), agora.addSecs(3600));
        c.psp.Autenticar();
        EXPECT_EQ(c.psp.ValidadeToken(), agora);
        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));  // not past its validity yet
        relogio.set(chegada.addSecs(1));
        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("2")));  // renewed first

        const std::vector<Request> pedidos = bank.requests();
        ASSERT_EQ(pedidos.size(), 5u);
        EXPECT_EQ(caminhos(bank).filter(QStringLiteral("/api/jwt")).size(), 3);
        EXPECT_EQ(pedidos[0].body, "grant_type=client_credentials&client_id=cliente-341&client_secret=segredo%20%26%3D%2B%20341");
        EXPECT_EQ(pedidos[0].header("Content-Type"), "application/x-www-form-urlencoded");
        for (int i : {0, 1, 3})
            EXPECT_EQ(pedidos[i].header("Authorization"), QByteArray()) << i;
        // The sandbox's token request carries the token it renews, never on the first one.
        EXPECT_EQ(pedidos[0].header("x-sandbox-token"), QByteArray());
        EXPECT_EQ(pedidos[1].header("x-sandbox-token"), "tok-1");
        EXPECT_EQ(pedidos[3].header("x-sandbox-token"), "tok-2");
        EXPECT_EQ(primeiroCabecalho(pedidos[4]), "Authorization:Bearer tok-3");
    }
    {
        SCOPED_TRACE("pre-production renews without the sandbox token");
        RelogioFixo relogio(chegada);
        LoopbackBank bank({tokenSemValidade("tok-1"), tokenSemValidade("tok-2")}, em("127.0.0.2"));
        Itau c(ambPreProducao, bank, 1);
        c.psp.Autenticar();
        c.psp.Autenticar();
        ASSERT_EQ(bank.requests().size(), 2u);
        EXPECT_EQ(bank.requests()[1].header("x-sandbox-token"), QByteArray());
    }
    {
        SCOPED_TRACE("a blank token, an answer that is no token, a 500 and a 503 with Retry-After");
        RelogioFixo relogio(chegada);
        LoopbackBank bank({token("tok-1"), token("   "), json(200, "OK", "<html>tok-na-pagina</html>"),
                           json(200, "OK", R"({"access_token":17})"),
                           json(500, "Internal Server Error", R"({"erro":"client_secret=tok-no-erro"})"),
                           json(503, "Service Unavailable", "{}", {"Retry-After: 120"})},
                          em("127.0.0.2"));
        Itau c(ambTeste, bank, 1);
        c.psp.Autenticar();
        const QDateTime validade = c.psp.ValidadeToken();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(mensagemDe([&] { c.psp.Autenticar(); }), QStringLiteral("EPkPixHttpException: Erro de Autenticação")) << i;
            EXPECT_TRUE(c.psp.Autenticado());
            EXPECT_EQ(c.psp.ValidadeToken(), validade);
        }
        // An EPkPixHttpException that carries the status, for a caller to tell a service out of reach from
        // refused credentials; never the answer's body.
        EXPECT_EQ(mensagemDe([&] { c.psp.Autenticar(); }),
                  QStringLiteral("EPkPixProblemaException: Erro HTTP: 500, Metodo: POST, URL: https://") + host(bank)
                      + QStringLiteral("/api/jwt"));
        try {
            c.psp.Autenticar();
            ADD_FAILURE() << "no exception";
        } catch (const EPkPixProblemaException& e) {
            EXPECT_EQ(e.Operacao(), EPkPixProblemaException::kAutenticar);
            EXPECT_EQ(e.Problema().status, 503);
            EXPECT_EQ(e.Problema().title, QStringLiteral("Service Unavailable"));
            EXPECT_EQ(e.Problema().detail, QString());
            EXPECT_EQ(e.Problema().RetryAfter, 120);
            EXPECT_TRUE(e.Temporaria());
        }
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("EPkPixHttpException: Erro de Autenticação")));
        EXPECT_FALSE(c.log().contains(QStringLiteral("tok-na-pagina")));
        EXPECT_FALSE(c.log().contains(QStringLiteral("tok-no-erro")));
    }
    {
        SCOPED_TRACE("no PIX component");
        TPixCDPSPItau p;
        for (const auto& f : std::initializer_list<std::function<void()>>{
                 [&] { p.Autenticar(); }, [&] { p.GerarCertificadoCSR(); }, [&] { p.SolicitarCertificado({}); },
                 [&] { p.RenovarCertificado(); }})
            EXPECT_EQ(mensagemDe(f), QStringLiteral("EPkPixException: Componente PkPSP não atribuido"));
        EXPECT_EQ(p.APIVersion, ver262);
        EXPECT_TRUE(p.xCorrelationID.isEmpty());
        EXPECT_TRUE(p.SandboxStatusCode.isEmpty());
    }
}

TEST(TPixCDPSPItau, AMissingHostSettingRaisesBeforeAnythingIsSent)
{
    const struct {
        TPkPixCDAmbienteLoc ambiente;
        const char* variavel;
    } casos[] = {{ambProducao, "ZORLA_PIX_ITAU_AUTH_HOST"},
                 {ambProducao, "ZORLA_PIX_ITAU_API_HOST"},
                 {ambTeste, "ZORLA_PIX_ITAU_PORTAL_HOST"},
                 {ambPreProducao, "ZORLA_PIX_ITAU_PORTAL_HOST"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.variavel);
        LoopbackBank bank({token("tok-1"), json(200, "OK", kLocation)});
        Itau c(k.ambiente, host(bank), host(bank), host(bank), 1);
        c.env.set(k.variavel, QStringLiteral("  "));
        // A token held already, so that the endpoint's own address is what is missing.
        c.psp.OnAntesAutenticar = [](QString& t, QDateTime& v) {
            t = QStringLiteral("tok-manual");
            v = ui::LibraryApp::instance().now().addSecs(3600);
        };
        const QString esperado = QStringLiteral("EPkPixHttpException: Endereço do PSP não configurado: ") + QLatin1String(k.variavel);
        EXPECT_EQ(mensagemDe([&] {
                      if (QLatin1String(k.variavel) == QLatin1String("ZORLA_PIX_ITAU_API_HOST"))
                          c.psp.epLoc().ConsultarLocation(QStringLiteral("1"));
                      else
                          c.psp.Autenticar();
                  }),
                  esperado);
        EXPECT_TRUE(c.linhas.contains(esperado));
        EXPECT_TRUE(bank.requests().empty());
    }
}

TEST(TPixCDPSPItau, CorrelationIdAndSandboxStatusCode)
{
    LoopbackBank bank({token("tok-1"), json(200, "OK", kLocation), json(200, "OK", kLocation), json(201, "Created", kLocation),
                       texto("CERTIFICADO")},
                      em("127.0.0.2"));
    Itau c(ambPreProducao, bank, 1);
    c.psp.setChavePrivada(pki().clientPem.key);
    c.psp.SandboxStatusCode = QStringLiteral("404");
    EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));
    c.psp.xCorrelationID = QStringLiteral("  corr-fixo-77 ");
    EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("2")));
    EXPECT_TRUE(c.psp.epLoc().CriarLocation(QStringLiteral("tx")));
    EXPECT_EQ(c.psp.SolicitarCertificado({}), QStringLiteral("CERTIFICADO"));

    EXPECT_EQ(caminhos(bank),
              QStringList({QStringLiteral("POST /api/jwt HTTP/1.1"),
                           QStringLiteral("GET /sandboxapi/pix_recebimentos_ext_v2/v2/loc/1?status_code=404 HTTP/1.1"),
                           QStringLiteral("GET /sandboxapi/pix_recebimentos_ext_v2/v2/loc/2?status_code=404 HTTP/1.1"),
                           QStringLiteral("POST /sandboxapi/pix_recebimentos_ext_v2/v2/loc?status_code=404 HTTP/1.1"),
                           QStringLiteral("POST /sandboxapi/seguranca/v1/certificado/solicitacao HTTP/1.1")}));
    const std::vector<Request> pedidos = bank.requests();
    static const QRegularExpression guid(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString id0 = QString::fromLatin1(pedidos[0].header("x-correlationID"));
    const QString id1 = QString::fromLatin1(pedidos[1].header("x-correlationID"));
    EXPECT_EQ(id0.size(), 38);
    EXPECT_TRUE(guid.match(id0).hasMatch()) << qPrintable(id0);
    EXPECT_TRUE(guid.match(id1).hasMatch()) << qPrintable(id1);
    EXPECT_NE(id0, id1);
    for (int i : {2, 3, 4})
        EXPECT_EQ(pedidos[i].header("x-correlationID"), "corr-fixo-77") << i;
    // The bearer of a certificate request without a temporary token is the current one.
    EXPECT_EQ(primeiroCabecalho(pedidos[4]), "Authorization:Bearer tok-1");
}

TEST(TPixCDPSPItau, TheCertificateSigningRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray chaveA = pki().clientPem.key;
    const QByteArray chaveB = pki().server.key;
    const QByteArray chaveC = pki().otherServer.key;
    using Define = std::function<void(TPixCDPSPItau&, int& perguntas)>;
    const auto evento = [](const QByteArray& chave) {
        return [chave](TPixCDPSPItau& p, int& perguntas) {
            p.QuandoNecessitarCredenciais = [chave, &perguntas](TPkOpenSSLCredential tipo, QByteArray& resposta) {
                EXPECT_EQ(tipo, crePrivKey);
                EXPECT_TRUE(resposta.isEmpty());
                ++perguntas;
                resposta = chave;
            };
        };
    };
    const struct {
        const char* nome;
        Define definir;
        QByteArray chave;  // the key that must have signed
        int perguntas;     // times the event was asked
    } casos[] = {
        {"key file", [](TPixCDPSPItau& p, int&) { p.setArquivoChavePrivada(pki().clientKeyFile); }, chaveA, 0},
        {"key content (PEM)", [&](TPixCDPSPItau& p, int&) { p.setChavePrivada(chaveB); }, chaveB, 0},
        {"key content (DER)", [](TPixCDPSPItau& p, int&) { p.setChavePrivada(pki().clientKeyDer); }, chaveA, 0},
        {"the event, with neither", evento(chaveC), chaveC, 1},
        {"a key file that does not exist falls through to the event",
         [&](TPixCDPSPItau& p, int& n) {
             evento(chaveC)(p, n);
             p.setArquivoChavePrivada(dir.filePath(QStringLiteral("nao-existe.pem")));
         },
         chaveC, 1},
    };
    const QString subject = QStringLiteral("subject=C=BR,ST=SP,L=Sao Paulo,OU=Zorla Cobranca,O=Frigorifico Sao Bento Ltd,CN=cliente-341");
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Itau c(ambProducao, QStringLiteral("a:1"), QStringLiteral("b:1"), QStringLiteral("c:1"), 1);
        int perguntas = 0;
        k.definir(c.psp, perguntas);
        const QString csr = c.psp.GerarCertificadoCSR();
        EXPECT_EQ(perguntas, k.perguntas);
        ASSERT_TRUE(csr.startsWith(QStringLiteral("-----BEGIN CERTIFICATE REQUEST-----\n"))) << qPrintable(csr);
        const Saida s = verificarCSR(dir, csr);
        EXPECT_EQ(s.codigo, 0) << qPrintable(s.texto);
        EXPECT_TRUE(s.texto.contains(QStringLiteral("verify OK"))) << qPrintable(s.texto);
        EXPECT_TRUE(s.texto.contains(subject)) << qPrintable(s.texto);
        // The client's keys are RSA, the test servers' EC: SHA-512 either way.
        EXPECT_TRUE(s.texto.contains(k.chave == chaveA ? QStringLiteral("Signature Algorithm: sha512WithRSAEncryption")
                                                       : QStringLiteral("Signature Algorithm: ecdsa-with-SHA512")))
            << qPrintable(s.texto);
        EXPECT_FALSE(s.texto.contains(QStringLiteral("emailAddress")));
        const QString publica = chavePublica(dir, k.chave);
        ASSERT_TRUE(publica.contains(QStringLiteral("BEGIN PUBLIC KEY")));
        EXPECT_EQ(chavePublicaDoCSR(dir, csr), publica);
    }
    {
        SCOPED_TRACE("each missing property in order");
        Itau c(ambTeste, QStringLiteral("a:1"), QStringLiteral("b:1"), QStringLiteral("c:1"), 1);
        c.psp.setChavePrivada(chaveA);
        c.psp.setClientID(QStringLiteral("  "));
        c.pix.Recebedor().setNome({});
        c.pix.Recebedor().setCidade({});
        c.pix.Recebedor().setUF({});
        c.pix.DadosAutomacao().NomeAplicacao = QStringLiteral(" ");
        const std::pair<const char*, std::function<void()>> passos[] = {
            {"ClientID", [&] { c.psp.setClientID(QStringLiteral("cliente-341")); }},
            {"PkPixCD.Recebedor.Nome", [&] { c.pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento Ltda")); }},
            {"PkPixCD.Recebedor.Cidade", [&] { c.pix.Recebedor().setCidade(QStringLiteral("São Paulo")); }},
            {"PkPixCD.Recebedor.UF", [&] { c.pix.Recebedor().setUF(QStringLiteral("SP")); }},
            {"PkPixCD.DadosAutomacao.NomeAplicacao", [&] { c.pix.DadosAutomacao().NomeAplicacao = QStringLiteral("Zorla Cobranca"); }},
        };
        for (const auto& [nome, completar] : passos) {
            EXPECT_EQ(mensagemDe([&] { c.psp.GerarCertificadoCSR(); }),
                      QStringLiteral("EPkPSPException: Propriedade %1 não atribuida").arg(QLatin1String(nome)));
            completar();
        }
        const Saida s = verificarCSR(dir, c.psp.GerarCertificadoCSR());
        EXPECT_TRUE(s.texto.contains(subject)) << qPrintable(s.texto);
    }
    {
        SCOPED_TRACE("an encrypted key, no key at all, a key that is no key");
        Itau c(ambTeste, QStringLiteral("a:1"), QStringLiteral("b:1"), QStringLiteral("c:1"), 1);
        c.psp.setArquivoChavePrivada(pki().clientEncryptedKeyFile);
        c.psp.setSenhaPFX(loopback::TestPki::keyPassword);  // the TLS layer's password; the CSR reads none
        EXPECT_TRUE(mensagemDe([&] { c.psp.GerarCertificadoCSR(); })
                        .startsWith(QStringLiteral("EPkPSPException: Não foi possível ler a chave privada: ")));
        TPixCDPSPItau outro;
        outro.setPkPixCD(&c.pix);
        outro.setClientID(QStringLiteral("cliente-341"));
        EXPECT_EQ(mensagemDe([&] { outro.GerarCertificadoCSR(); }), QStringLiteral("EPkPSPException: Chave privada não carregada"));
        outro.setChavePrivada("-----BEGIN PRIVATE KEY-----\nnada\n-----END PRIVATE KEY-----\n");
        EXPECT_TRUE(mensagemDe([&] { outro.GerarCertificadoCSR(); })
                        .startsWith(QStringLiteral("EPkPSPException: Não foi possível ler a chave privada: ")));
    }
}

TEST(TPixCDPSPItau, NoSecretReachesTheLog)
{
    const QString tokenCanario = QStringLiteral("TOKEN-CANARIO-341");
    const QString renovadoCanario = QStringLiteral("TOKEN-RENOVADO-CANARIO-341");
    const QString refreshCanario = QStringLiteral("REFRESH-CANARIO-341");
    const QString segredoCanario = QStringLiteral("SEGREDO-CANARIO-341");
    // What a certificate answer may bring beside the certificate: the credential that goes with it.
    const QString certificadoCanario = QStringLiteral("CERTIFICADO-RENOVADO client_secret=CERT-SEGREDO-CANARIO");
    const QString novoCanario = QStringLiteral("CERTIFICADO-NOVO client_secret=NOVO-SEGREDO-CANARIO");
    const QString chaveBase64 = QString::fromLatin1(pki().clientPem.key.split('\n').value(1));
    const QString segredos[] = {tokenCanario,       renovadoCanario, refreshCanario, segredoCanario, chaveBase64,
                                QStringLiteral("CERT-SEGREDO-CANARIO"), QStringLiteral("NOVO-SEGREDO-CANARIO")};

    const QDateTime inicio(QDate(2025, 3, 5), QTime(9, 0));
    RelogioFixo relogio(inicio);
    QTemporaryDir dir;
    LoopbackBank bank({json(200, "OK", R"({"access_token":")" + tokenCanario.toLatin1() + R"(","refresh_token":")"
                                           + refreshCanario.toLatin1() + R"(","expires_in":60})"),
                       json(200, "OK", kLocation), token(renovadoCanario.toLatin1()), json(201, "Created", kLocation),
                       texto(certificadoCanario.toLatin1()), texto(novoCanario.toLatin1())},
                      em("127.0.0.2"));
    Itau c(ambTeste, bank, 4);
    c.pix.setArqLOG(dir.filePath(QStringLiteral("pix.log")));
    c.psp.setClientSecret(segredoCanario);
    c.psp.setChavePrivada(pki().clientPem.key);

    EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));
    relogio.set(inicio.addSecs(61));
    EXPECT_TRUE(c.psp.epLoc().CriarLocation(QStringLiteral("tx")));
    EXPECT_EQ(c.psp.RenovarCertificado(), certificadoCanario);
    EXPECT_EQ(c.psp.SolicitarCertificado({}), novoCanario);

    // The secrets did travel to the bank.
    const std::vector<Request> pedidos = bank.requests();
    ASSERT_EQ(pedidos.size(), 6u);
    EXPECT_TRUE(pedidos[0].body.contains(segredoCanario.toLatin1()));
    EXPECT_EQ(pedidos[1].header("x-sandbox-token"), tokenCanario.toLatin1());
    EXPECT_EQ(pedidos[2].header("x-sandbox-token"), tokenCanario.toLatin1());
    EXPECT_EQ(pedidos[4].header("x-sandbox-token"), renovadoCanario.toLatin1());

    QFile arquivo(c.pix.ArqLOG());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(arquivo.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("x-sandbox-token:***")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Authorization:***")));
    EXPECT_TRUE(texto.contains(QStringLiteral("  Req.Body:\r\n(omitido)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Resp.Body:\r\n(omitido)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("RenovarToken")));
    // Neither certificate request nor its answer is written: the requests' bodies are left out too.
    EXPECT_FALSE(texto.contains(QStringLiteral("BEGIN CERTIFICATE REQUEST")));
    EXPECT_FALSE(texto.contains(QStringLiteral("CERTIFICADO-")));
    EXPECT_EQ(texto.count(QStringLiteral("Resp.Body:\r\n(omitido)")), 4);  // two tokens, two certificates
    for (const QString& s : segredos) {
        SCOPED_TRACE(s.toStdString());
        ASSERT_FALSE(s.isEmpty());
        EXPECT_FALSE(texto.contains(s));
        EXPECT_FALSE(c.log().contains(s));
        EXPECT_FALSE(c.log().contains(CodificarURL(s)));
    }
}

TEST(TPixCDPSPItau, HostsFromTheSettingsFileUnlessTheEnvironmentNamesThem)
{
    LoopbackBank bank({token("tok-arquivo")}, em("127.0.0.2"));
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zorla.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[charges]\npix_itau_auth_host=auth.arquivo:8443\npix_itau_api_host=api.arquivo\npix_itau_portal_host="
            + host(bank).toLatin1() + "\n");
    f.close();
    Itau c(ambTeste, bank, 1);
    c.env.set("ZORLA_SETTINGS", ini)
        .unset("ZORLA_PIX_ITAU_AUTH_HOST")
        .unset("ZORLA_PIX_ITAU_PORTAL_HOST")
        .set("ZORLA_PIX_ITAU_API_HOST", QStringLiteral("api.ambiente"));
    const DeploymentSettings s = DeploymentSettings::load();
    EXPECT_EQ(s.pixItauAuthHost, QStringLiteral("auth.arquivo:8443"));
    EXPECT_EQ(s.pixItauApiHost, QStringLiteral("api.ambiente"));
    EXPECT_EQ(s.pixItauPortalHost, host(bank));
    c.psp.Autenticar();
    ASSERT_EQ(bank.requests().size(), 1u);
    EXPECT_EQ(bank.requests()[0].requestLine, "POST /api/jwt HTTP/1.1");
}

// The private key of the certificate request, read from its file as every named file is read: a FIFO, a link to
// /dev/zero, a sparse file of 2 GB or a folder at the name is refused at once, naming the key's file, and the
// key held before stays. Before, the FIFO hung the request and the other two took gigabytes of memory.
TEST(TPkOpenSSLUtils, AKeyFileThatIsNoRegularFileOrTooLargeIsRefusedAtOnce)
{
    const test::PlantedNames plantados(QStringLiteral(".pem"));
    TPkOpenSSLUtils openSSL;
    openSSL.LoadPrivateKeyFromString(pki().clientPem.key);
    const QByteArray antes = openSSL.PrivateKeyAsString();
    for (const test::PlantedNames::Name& nome : plantados.names()) {
        SCOPED_TRACE(nome.path.toStdString());
        try {
            openSSL.LoadPrivateKeyFromFile(nome.path);
            ADD_FAILURE() << "read";
        } catch (const EPkPSPException& e) {
            EXPECT_TRUE(e.message().startsWith(test::PlantedNames::message(QStringLiteral("o arquivo da chave privada"), nome)))
                << qPrintable(e.message());
        }
        EXPECT_EQ(openSSL.PrivateKeyAsString(), antes);
    }
    openSSL.LoadPrivateKeyFromFile(pki().clientKeyFile);
    EXPECT_TRUE(openSSL.PrivateKeyIsLoaded());
}

// A key file the certificate request cannot use says why, naming the file: empty, no key in it, a key protected
// by a password (the request takes none), something that is no key. The key held before stays. Before, each
// gave only OpenSSL's codes ("DECODER routines::unsupported", "unable to get passphrase"), no file named.
TEST(TPkOpenSSLUtils, AKeyFileItCannotUseSaysWhyNamingTheFile)
{
    QTemporaryDir dir;
    const auto escreve = [&](const char* nome, const QByteArray& bytes) {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    };
    const QString vazio = escreve("vazio.pem", {});
    const QString certificado = escreve("certificado.pem", pki().clientPem.certificate);
    const QString cifrada = pki().clientEncryptedKeyFile;
    const QString cifradaDer = escreve("cifrada.der", pki().clientEncryptedKeyDer);
    const QString lixo = escreve("lixo.key", "isto não é uma chave");
    const struct {
        QString arquivo;
        QString texto;  // after "Não foi possível ler a chave privada: "
    } casos[] = {
        {vazio, QStringLiteral("o arquivo \"%1\" está vazio").arg(vazio)},
        {certificado, QStringLiteral("não há chave no arquivo \"%1\": o texto PEM não tem um bloco PRIVATE KEY").arg(certificado)},
        {cifrada, QStringLiteral("a chave no arquivo \"%1\" é protegida por senha, e a requisição de certificado não "
                                 "recebe senha: informe a chave sem senha")
                      .arg(cifrada)},
        {cifradaDer, QStringLiteral("a chave no arquivo \"%1\" é protegida por senha, e a requisição de certificado não "
                                    "recebe senha: informe a chave sem senha")
                         .arg(cifradaDer)},
        {lixo, QStringLiteral("o arquivo \"%1\" não traz uma chave privada em PEM ou DER que se possa ler").arg(lixo)},
    };
    TPkOpenSSLUtils openSSL;
    openSSL.LoadPrivateKeyFromString(pki().clientPem.key);
    const QByteArray antes = openSSL.PrivateKeyAsString();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        EXPECT_TRUE(mensagemDe([&] { openSSL.LoadPrivateKeyFromFile(c.arquivo); })
                        .startsWith(QStringLiteral("EPkPSPException: Não foi possível ler a chave privada: ") + c.texto))
            << qPrintable(mensagemDe([&] { openSSL.LoadPrivateKeyFromFile(c.arquivo); }));
        EXPECT_EQ(openSSL.PrivateKeyAsString(), antes);
    }
    // The same text without a file says what it is without a name.
    EXPECT_EQ(mensagemDe([&] { openSSL.LoadPrivateKeyFromString(pki().clientPem.certificate); }),
              QStringLiteral("EPkPSPException: Não foi possível ler a chave privada: não há chave no texto informado: o "
                             "texto PEM não tem um bloco PRIVATE KEY"));
}
