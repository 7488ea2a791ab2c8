// The PSP's request flow against the loopback test bank: headers, URLs, redirects, decompression,
// authentication, the TLS material, transport failures, hooks and events, the link to the PIX component and
// the secrets the log never holds.
#include "PspTeste.h"

#include "loopback/Compression.h"
#include "loopback/ConnectProxy.h"
#include "loopback/Socket.h"
#include "platform/format/DateFormat.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pixtest;

namespace {

// Runs f and turns a raised EPkPixException into "ClassName: message", so one string comparison
// checks both the class and the text. The catch is by reference to the base, so a derived
// EPkPixHttpException is caught here too and still reports its own name. Other exception types
// pass through and fail the test.
template <class F>
QString mensagemDe(F&& f)
{
    try {
        f();
    } catch (const EPkPixException& e) {
        return e.ClassName() + QStringLiteral(": ") + e.message();
    }
    // A fixed text for the case without an exception: the comparison then fails with a readable
    // value instead of an empty string.
    return QStringLiteral("(nothing raised)");
}

// A provider without a token of its own: the base's Autenticar only marks it authenticated.
class PspSemToken : public TPkPSPCertificate {
public:
    // The server's base address, set by the test before the first call. The using line below makes
    // TransmitirHttp public here.
    QString URLBase;
    using TPixCDPSP::TransmitirHttp;

protected:
    // The environment argument is ignored, so the same loopback address serves whatever
    // environment the component is set to.
    QString ObterURLAmbiente(TPkPixCDAmbienteLoc) override { return URLBase; }
};

// A provider that names no server.
class PspSemUrl : public TPkPSPCertificate {
public:
    using TPixCDPSP::CalcularURLEndPoint;
};

// Finds a port with no listener: listening with port 0 lets the system choose a free one, which
// comes back through the reference, and closing the socket at once leaves nobody there. Another
// process could take the port in between, so use the result right away.
quint16 portaFechada()
{
    quint16 porta = 0;
    loopback::closeSocket(loopback::listenOn("127.0.0.1", porta));
    return porta;
}

// Builds the bank's options in one expression, so they can be passed straight to a constructor. A
// null identidade names no special server certificate; the "untrusted server" case passes one the
// client must refuse.
LoopbackBank::Options em(const char* endereco, const loopback::Pem* identidade = nullptr,
                         LoopbackBank::Mode modo = LoopbackBank::Mode::Answer)
{
    LoopbackBank::Options o;
    o.address = endereco;
    o.identity = identidade;
    o.mode = modo;
    return o;
}

}  // namespace

// Fixes the defaults of a new PSP, then the rule that the key's type follows from the key itself,
// and last the errors raised when a provider lacks a component or a server address.
TEST(TPixCDPSP, StateAtCreationAndTheKeyCheck)
{
    TPixCDPSPBancoTestePublico psp;
    EXPECT_EQ(psp.APIVersion, ver262);
    EXPECT_EQ(psp.Scopes, TPkPSPScopes({scCobWrite, scCobRead, scPixWrite, scPixRead}));
    EXPECT_TRUE(psp.IsBacen());
    EXPECT_FALSE(psp.Autenticado());
    EXPECT_FALSE(psp.ValidadeToken().isValid());
    EXPECT_EQ(psp.ChavePIX(), QString());
    EXPECT_EQ(psp.TipoChave(), tchNenhuma);
    EXPECT_EQ(psp.PkPixCD(), nullptr);
    EXPECT_EQ(psp.epLoc().EndPoint(), QStringLiteral("/loc"));

    const struct {
        TPkPSPScope scope;
        const char* texto;
    } scopes[] = {{scCobWrite, "cob.write"}, {scCobRead, "cob.read"}, {scCobVWrite, "cobv.write"},
                  {scCobVRead, "cobv.read"}, {scLoteCobVWrite, "lotecobv.write"}, {scLoteCobVRead, "lotecobv.read"},
                  {scPixWrite, "pix.write"}, {scPixRead, "pix.read"}, {scWebhookWrite, "webhook.write"},
                  {scWebhookRead, "webhook.read"}, {scPayloadLocationWrite, "payloadlocation.write"},
                  {scPayloadLocationRead, "payloadlocation.read"}};
    for (const auto& s : scopes)
        EXPECT_EQ(psp.ScopesParaTexto(s.scope), QString::fromLatin1(s.texto));

    // Blanks around the key are cut before it is checked and stored. 52998224725 is taken for a
    // CPF because its last two digits, 2 and 5, are the check digits computed from the first nine.
    psp.setChavePIX(QStringLiteral("  52998224725 "));
    EXPECT_EQ(psp.ChavePIX(), QStringLiteral("52998224725"));
    EXPECT_EQ(psp.TipoChave(), tchCPF);
    // Setting a type by hand has no effect while the key says otherwise: the key is a CPF, so the
    // type stays tchCPF.
    psp.setTipoChave(tchEmail);
    EXPECT_EQ(psp.TipoChave(), tchCPF);
    // The three refusals are an empty key, a text of no known kind and a CPF whose last check
    // digit is 4 instead of 5. The message quotes the input as given, blanks included, and the
    // earlier key and type survive the failed call.
    for (const char* invalida : {"", " x ", "52998224724"}) {
        EXPECT_EQ(mensagemDe([&] { psp.setChavePIX(QString::fromLatin1(invalida)); }),
                  QStringLiteral("EPkPixException: Chave Inválida: ") + QString::fromLatin1(invalida));
        EXPECT_EQ(psp.ChavePIX(), QStringLiteral("52998224725"));
        EXPECT_EQ(psp.TipoChave(), tchCPF);
    }
    // A valid key of another kind replaces both values together, so the type moves from CPF to
    // e-mail without a call to setTipoChave.
    psp.setChavePIX(QStringLiteral("fulano@example.com"));
    EXPECT_EQ(psp.TipoChave(), tchEmail);

    // The base knows no server; without a PIX component nothing is sent.
    PspSemToken base;
    EXPECT_EQ(mensagemDe([&] { base.epLoc().ConsultarLocation(QStringLiteral("1")); }),
              QStringLiteral("EPkPixException: Componente PkPSP não atribuido"));
    PspSemUrl semUrl;
    // PspSemUrl does not override ObterURLAmbiente, so building the URL is where the lack of a
    // server shows. The message names TPkPSPCertificate, not the test's subclass.
    EXPECT_EQ(mensagemDe([&] { semUrl.CalcularURLEndPoint(QStringLiteral("GET"), QStringLiteral("/loc")); }),
              QStringLiteral("EPkPixHttpException: Método ObterURLAmbiente não implementado na Classe TPkPSPCertificate"));
    // An endpoint works through its PSP, so a null one is refused in the constructor rather than
    // at the first request.
    EXPECT_THROW(TPkPixEndPointLoc(nullptr), EPkPixException);
}

// The link between component and PSP is held on both sides, and these steps check that both ends
// agree after each change. A pointer left on one side would outlive the object it points to.
TEST(TPixCDPSP, LinkedFromEitherSideAndUnlinkedOnlyByItsOwnDestruction)
{
    TPixCDLoc pix(nullptr, QStringLiteral("PixCDLoc1"));
    QStringList linhas;
    pix.QuandoGravarLog = [&](const QString& l, bool&) { linhas << l; };
    // Held by unique_ptr so that the test can choose the moment of each PSP's destruction. The
    // names appear in the log lines compared below.
    auto a = std::make_unique<TPixCDPSPBancoTeste>(nullptr, QStringLiteral("PSPA"));
    auto b = std::make_unique<TPixCDPSPBancoTeste>(nullptr, QStringLiteral("PSPB"));

    pix.setPSP(a.get());
    EXPECT_EQ(a->PkPixCD(), &pix);
    b->setPkPixCD(&pix);  // from the other side: A lets go
    EXPECT_EQ(pix.PSP(), b.get());
    EXPECT_EQ(a->PkPixCD(), nullptr);
    b->setPkPixCD(&pix);  // the same: nothing
    // A was already displaced by B, so its destructor must not clear the component's link, which
    // now belongs to B.
    a.reset();            // an unrelated PSP: the link stays
    EXPECT_EQ(pix.PSP(), b.get());
    // B is destroyed while linked. The component must drop its pointer and log the removal, which
    // is the third line expected below.
    b.reset();
    EXPECT_EQ(pix.PSP(), nullptr);
    // Three lines for six steps: displacing A, linking B a second time and destroying the unlinked
    // A leave no line of their own.
    EXPECT_EQ(linhas, QStringList({QStringLiteral("Atribuindo PSP: TPixCDPSPBancoTeste, Nome: PSPA"),
                                   QStringLiteral("Atribuindo PSP: TPixCDPSPBancoTeste, Nome: PSPB"),
                                   QStringLiteral("Removendo PSP: TPixCDPSPBancoTeste, Nome: PSPB")}));

    // The component's destruction leaves the PSP without one; unlinking by Nil is logged.
    TPixCDPSPBancoTeste c;
    {
        TPixCDLoc outro;
        c.setPkPixCD(&outro);
        EXPECT_EQ(outro.PSP(), &c);
        TPixCDLoc terceiro;
        // A PSP belongs to one component at a time, so linking it here has to clear the pointer in
        // outro as well.
        terceiro.setPSP(&c);  // takes C from the first component
        EXPECT_EQ(outro.PSP(), nullptr);
        linhas.clear();
        // The third component takes the PSP over in turn. The log shows an empty name because this
        // PSP was created without one, and unlinking by nullptr is logged as "Nil", not as a
        // removal.
        pix.setPSP(&c);
        pix.setPSP(nullptr);
        EXPECT_EQ(linhas, QStringList({QStringLiteral("Atribuindo PSP: TPixCDPSPBancoTeste, Nome: "),
                                       QStringLiteral("Atribuindo PSP: Nil")}));
        // Linked again so that terceiro is destroyed at the end of the block while it still holds
        // the PSP. The PSP lives on outside the block and must be left with a null component.
        terceiro.setPSP(&c);
    }
    EXPECT_EQ(c.PkPixCD(), nullptr);

    // Parent and child destroyed together, either way round.
    {
        // Qt deletes the children in the base destructor of the parent, after the parent's own
        // destructor body has run. The child PSP is thus destroyed when the component is already
        // half gone and must not reach back into it. There is nothing to compare: the check is
        // that the delete completes.
        auto* dono = new TPixCDLoc;
        new TPixCDPSPBancoTeste(dono);
        dono->setPSP(dono->findChild<TPixCDPSP*>());
        delete dono;
    }
    {
        // The same with the roles exchanged: the PSP is the parent, and the component is destroyed
        // as its child.
        auto* dono = new TPixCDPSPBancoTeste;
        auto* filho = new TPixCDLoc(dono);
        dono->setPkPixCD(filho);
        delete dono;
    }
}

TEST(TPixCDPSP, StaticCodeWithThePspKey)
{
    TPixCDLoc pix;
    pix.Recebedor().setNome(QStringLiteral("Fulano de Tal"));
    pix.Recebedor().setCidade(QStringLiteral("BRASILIA"));
    QStringList linhas;
    pix.QuandoGravarLog = [&](const QString& l, bool&) { linhas << l; };
    // Without a PSP there is no key to put into the code, so the call raises. The same text goes
    // to the log, class name included, as the next check shows.
    EXPECT_EQ(mensagemDe([&] { pix.GerarQRCodeEstatico(Currency()); }),
              QStringLiteral("EPkPixException: Componente PkPSP não atribuido"));
    EXPECT_EQ(linhas, QStringList(QStringLiteral("EPkPixException: Componente PkPSP não atribuido")));

    TPixCDPSPBancoTeste psp;
    psp.setChavePIX(QStringLiteral("123e4567-e12b-12d1-a456-426655440000"));
    pix.setPSP(&psp);
    // The zero amount leaves no amount field in the code. The lengths can be checked by hand: the
    // account field has 58 characters, 4 + 14 for br.gov.bcb.pix and 4 + 36 for the key; the name
    // counts 13 and the city 8. The last four characters are the checksum, so a change anywhere
    // before them changes these too.
    EXPECT_EQ(pix.GerarQRCodeEstatico(Currency()),
              QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
                             "5913Fulano de Tal6008BRASILIA62070503***63041D3D"));
}

TEST(TPixCDPSP, HeadersTimeOutsAndTheUrl)
{
    // Four answers for four queries: one by the scenario's PSP, two by semToken and one by novo.
    // The request list is read once, after the last of them.
    LoopbackBank bank({json(200, "OK", kLocation), json(200, "OK", kLocation), json(200, "OK", kLocation),
                       json(200, "OK", kLocation)});
    Cenario c(bank);
    // A leftover parameter put in before the call must not reach the server: the first request
    // line below carries no query.
    c.psp.fURLQueryParams << QStringLiteral("ignored=1");  // PrepararHTTP empties both lists
    ASSERT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("12 3")));
    // One TimeOut of the component governs both the connection and the whole request.
    EXPECT_EQ(c.psp.Http().totalTimeout(), 20000);
    EXPECT_EQ(c.psp.Http().connectTimeout(), 20000);

    // Without a token, no Authorization line.
    ScopedEnv env;
    // This component and PSP are built by hand, not by the scenario, so the test's own CA has to
    // be named here for the loopback bank's certificate to be accepted. ScopedEnv limits the
    // setting to this test.
    env.set("ZORLA_PIX_CA_FILE", pki().caFile);
    TPixCDLoc pix;
    PspSemToken semToken;
    semToken.URLBase = bank.url(QStringLiteral("/base"));
    semToken.setPkPixCD(&pix);
    pix.setTimeOut(90000);
    ASSERT_TRUE(semToken.epLoc().ConsultarLocation(QStringLiteral("7")));
    // The provider fetches no token and still counts as authenticated, because the base's
    // Autenticar ran on the way to the request.
    EXPECT_TRUE(semToken.Autenticado());
    EXPECT_EQ(semToken.Http().totalTimeout(), 90000);
    // TimeOut 0 leaves the client's own time-outs: 90000 as before, the client's default on a new PSP.
    pix.setTimeOut(0);
    ASSERT_TRUE(semToken.epLoc().ConsultarLocation(QStringLiteral("8")));
    EXPECT_EQ(semToken.Http().totalTimeout(), 90000);
    EXPECT_EQ(semToken.Http().connectTimeout(), 90000);
    // A PSP that has not sent anything yet shows the other half of the rule: with TimeOut 0
    // nothing is written to its client, which keeps DefaultTimeout.
    TPixCDLoc pixSemTimeOut;
    pixSemTimeOut.setTimeOut(0);
    PspSemToken novo;
    novo.URLBase = semToken.URLBase;
    novo.setPkPixCD(&pixSemTimeOut);
    ASSERT_TRUE(novo.epLoc().ConsultarLocation(QStringLiteral("9")));
    EXPECT_EQ(novo.Http().totalTimeout(), http::Client::DefaultTimeout);

    const std::vector<Request> pedidos = bank.requests();
    ASSERT_EQ(pedidos.size(), 4u);
    // The blank in "12 3" becomes %20. The token line is the first header, written without a blank
    // after the colon, and the comparison relies on that exact form.
    EXPECT_EQ(pedidos[0].requestLine, "GET /base/loc/12%203 HTTP/1.1");
    EXPECT_EQ(primeiroCabecalho(pedidos[0]), "Authorization:Bearer tok-manual");
    EXPECT_EQ(pedidos[1].requestLine, "GET /base/loc/7 HTTP/1.1");
    EXPECT_EQ(pedidos[1].header("Authorization"), QByteArray());
    for (const Request& p : pedidos)
        EXPECT_EQ(p.header("Accept-Encoding"), "gzip, compress, deflate");

    // The URL: base without its trailing "/", the path, each path parameter encoded after one "/", the query.
    c.psp.LimparHTTP();
    EXPECT_EQ(c.psp.CalcularURLEndPoint(QStringLiteral("GET"), QStringLiteral("  /loc ")),
              bank.url(QStringLiteral("/base/loc")));
    // The slash inside a parameter must not open a new path level, so "a/b" becomes a%2Fb. The "ç"
    // is encoded from its two UTF-8 bytes, C3 and A7.
    c.psp.fURLPathParams << QStringLiteral("a/b") << QStringLiteral("ç");
    // A query entry is split into name and value at "=", and only the value's blank needs encoding
    // here: "b=x y" gives b=x%20y. "sem valor" has no "=" and is left out of the URL.
    c.psp.fURLQueryParams << QStringLiteral("a=1") << QStringLiteral("b=x y") << QStringLiteral("sem valor");
    EXPECT_EQ(c.psp.CalcularURLEndPoint(QStringLiteral("GET"), QStringLiteral("/cob")),
              bank.url(QStringLiteral("/base/cob/a%2Fb/%C3%A7?a=1&b=x%20y")));
    // Three trailing slashes are cut, not just one, and an empty endpoint adds nothing. The two
    // path parameters are still there from above, because computing the URL does not empty the
    // lists.
    c.psp.URLBase = bank.url(QStringLiteral("/base///"));
    c.psp.fURLQueryParams.clear();
    EXPECT_EQ(c.psp.CalcularURLEndPoint(QStringLiteral("GET"), QString()),
              bank.url(QStringLiteral("/base/a%2Fb/%C3%A7")));
}

// Each case sends one request straight through TransmitirHttp and checks what follows the
// redirect: the method, the target and whether the body goes along. The bank's second answer
// stands ready in every case, so a wrongly followed redirect would show as a second request.
TEST(TPixCDPSP, RedirectsByStatusMethodAndLocation)
{
    struct Caso {
        const char* nome;
        int status;
        const char* metodo;
        QByteArray location;  // "{self}": the bank's own address and port
        const char* segundo;  // the second request line; nullptr: not followed, the status is returned
        // Whether the second request still carries the document and its Content-Type.
        bool comCorpo;
    };
    // After a POST, 301, 302 and 303 turn into a GET without body, and so does 303 after a PUT;
    // 307, and 301 after a PUT, repeat method and body. Text after ";" in the location is cut. A
    // target is followed only on the same scheme, host and port, and 308 is handed back like a
    // final answer.
    const Caso casos[] = {
        {"303 after POST", 303, "POST", "next/1", "GET /base/next/1 HTTP/1.1", false},
        {"301 after POST", 301, "POST", "next/1", "GET /base/next/1 HTTP/1.1", false},
        {"302 after POST", 302, "POST", "next/1", "GET /base/next/1 HTTP/1.1", false},
        {"303 after PUT", 303, "PUT", "next/1", "GET /base/next/1 HTTP/1.1", false},
        {"307 repeats the POST", 307, "POST", "next/1", "POST /base/next/1 HTTP/1.1", true},
        {"301 after PUT keeps it", 301, "PUT", "next/1", "PUT /base/next/1 HTTP/1.1", true},
        {"302 after GET, parameters cut", 302, "GET", "next/1; a=b", "GET /base/next/1 HTTP/1.1", false},
        {"308 is returned", 308, "POST", "next/1", nullptr, false},
        {"\"/x\" against the origin", 302, "GET", "/x", "GET /x HTTP/1.1", false},
        {"\"//host\" takes the scheme", 307, "POST", "//{self}/y", "POST /y HTTP/1.1", true},
        {"absolute, same origin", 302, "GET", "https://{self}/z?q=1", "GET /z?q=1 HTTP/1.1", false},
        {"scheme in capitals", 302, "GET", "HTTPS://{self}/w", "GET /w HTTP/1.1", false},
        {"plain http", 302, "GET", "http://{self}/z", nullptr, false},
        {"another port", 307, "POST", "https://127.0.0.1:1/z", nullptr, false},
        {"\"www.\": another host", 302, "GET", "www.example.com/z", nullptr, false},
        {"ftp", 302, "GET", "ftp://{self}/z", nullptr, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The request goes to /base/loc, so the relative "next/1" replaces the last path part and
        // gives /base/next/1, while "/x" drops the whole path.
        LoopbackBank bank({{k.status, "Moved", {"Location: " + k.location}, "movido"}, json(200, "OK", "{\"ok\":1}")});
        Cenario c(bank, 3);
        c.psp.PrepararHTTP();
        // Calling TransmitirHttp directly skips the step that adds the token, so the header is put
        // in by hand. It lets the second request show that the token stays with the same origin.
        c.psp.Http().headers() << QStringLiteral("Authorization:Bearer tok-manual");
        if (QByteArray(k.metodo) != "GET") {
            c.psp.Http().setDocument("{\"a\":1}");
            c.psp.Http().setMimeType(QStringLiteral("application/json"));
        }
        int status = 0;
        QByteArray corpo;
        // True means that an answer arrived, not that it was a good one. An unfollowed 302 also
        // returns true, with the status and the body passed out through the references.
        EXPECT_TRUE(c.psp.TransmitirHttp(QString::fromLatin1(k.metodo), bank.url(QStringLiteral("/base/loc")), status, corpo));
        const std::vector<Request> pedidos = bank.requests();
        if (!k.segundo) {
            EXPECT_EQ(pedidos.size(), 1u);
            EXPECT_EQ(status, k.status);
            EXPECT_EQ(corpo, "movido");
            // A 308 is not treated as a redirect and leaves no line. A refused target leaves two
            // lines containing "Redirect".
            EXPECT_EQ(c.linhas.filter(QStringLiteral("Redirect")).size(), k.status == 308 ? 0 : 2) << qPrintable(c.log());
            continue;
        }
        ASSERT_EQ(pedidos.size(), 2u);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(corpo, "{\"ok\":1}");
        EXPECT_EQ(pedidos[1].requestLine, QByteArray(k.segundo));
        EXPECT_EQ(primeiroCabecalho(pedidos[1]), "Authorization:Bearer tok-manual");
        EXPECT_EQ(pedidos[1].body, k.comCorpo ? QByteArray("{\"a\":1}") : QByteArray());
        EXPECT_EQ(pedidos[1].header("Content-Type"), k.comCorpo ? QByteArray("application/json") : QByteArray());
        // The request's own headers are set up anew for the second request. A count of one shows
        // that they replace the earlier ones instead of piling up.
        EXPECT_EQ(pedidos[1].headerLines.count("Accept-Encoding: gzip, compress, deflate"), 1);
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("  Redirect: 1")));
    }
}

TEST(TPixCDPSP, ElevenRedirectsAreFollowedAndTheTwelfthReturned)
{
    // Both runs make twelve requests. With 11 redirects the twelfth request gets the 200. With 12
    // the twelfth gets another 302, the limit is reached and that 302 is returned, leaving the
    // final 200 of the script unasked.
    for (const int redirects : {11, 12}) {
        SCOPED_TRACE(redirects);
        std::vector<Response> script(size_t(redirects), Response{302, "Found", {"Location: /r"}, {}});
        script.push_back(json(200, "OK", "{}"));
        LoopbackBank bank(script);
        Cenario c(bank, 1);
        c.psp.PrepararHTTP();
        int status = 0;
        QByteArray corpo;
        EXPECT_TRUE(c.psp.TransmitirHttp(QStringLiteral("GET"), bank.url(QStringLiteral("/base/loc")), status, corpo));
        EXPECT_EQ(status, redirects == 11 ? 200 : 302);
        EXPECT_EQ(bank.requests().size(), 12u);
    }
}

TEST(TPixCDPSP, ARedirectToAnotherServerCarriesNothingThere)
{
    // The other server records what reaches it: neither the bearer token nor a token request's body may.
    LoopbackBank outro({json(200, "OK", "{}"), json(200, "OK", "{}")}, em("127.0.0.2"));
    const QByteArray paraOutro = "Location: " + outro.url(QStringLiteral("/roubo")).toLatin1();
    // The 307 answers the token request, where a repeated POST would carry the client id and
    // secret along. The 302 answers the query, which carries the bearer token.
    LoopbackBank bank({{307, "Temporary Redirect", {paraOutro}, {}}, {302, "Found", {paraOutro}, {}}});
    Cenario c(bank, 3, false);
    // With no handler to supply a token, PrepararHTTP has to ask URLToken for one. The unfollowed
    // 307 counts as a failed authentication and raises.
    c.psp.OnAntesAutenticar = nullptr;
    EXPECT_EQ(mensagemDe([&] { c.psp.PrepararHTTP(); }),
              QStringLiteral("EPkPixHttpException: Erro HTTP: 307, Metodo: POST, URL: ") + c.psp.URLToken);
    // A token valid for another 60 seconds spares the token request, so the next call goes
    // straight to the endpoint and meets the 302.
    c.psp.OnAntesAutenticar = [](QString& t, QDateTime& v) {
        t = QStringLiteral("tok-1");
        v = ui::LibraryApp::instance().now().addSecs(60);
    };
    EXPECT_FALSE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));
    EXPECT_EQ(c.psp.epLoc().Problema().status, 302);
    EXPECT_EQ(bank.requests().size(), 2u);
    EXPECT_TRUE(outro.requests().empty());
    // Stronger than an empty request list: not even a connection was opened to the other host.
    EXPECT_EQ(outro.connections(), 0);
    EXPECT_TRUE(c.linhas.contains(QStringLiteral("  Redirect não seguido, outra origem: ") + outro.url(QStringLiteral("/roubo"))))
        << qPrintable(c.log());
}

TEST(TPixCDPSP, CompressedBodiesAreReadByTheirSignature)
{
    const QByteArray problema = R"({"title":"Não encontrado","status":404})";
    // The first three bodies are in gzip, zlib and zip form, the third under a header in capitals.
    // The fourth is announced as gzip but is plain text, and must be read as it stands because its
    // first bytes match no compressed format.
    LoopbackBank bank({
        json(200, "OK", loopback::gzipped(kLocation), {"Content-Encoding: gzip"}),
        json(200, "OK", loopback::zlibbed(kLocation), {"Content-Encoding: deflate"}),
        json(200, "OK", loopback::zipped("loc.json", kLocation), {"Content-Encoding: GZIP"}),
        json(200, "OK", kLocation, {"Content-Encoding: gzip"}),
        {404, "Not Found", {"Content-Encoding: gzip", "Content-Type: application/problem+json"}, loopback::gzipped(problema)},
        {404, "Not Found", {"Content-Encoding: gzip"}, loopback::gzipped("sem detalhe: texto simples")},
        json(200, "OK", loopback::gzipped(kLocation)),  // not announced: taken as it is
    });
    Cenario c(bank, 3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("123")));
        EXPECT_EQ(c.psp.epLoc().LocCompleta().id, 123);
    }
    // Four lines for four answers, the plain one included: the line goes with the announced
    // encoding, not with a body that really was compressed.
    EXPECT_EQ(c.linhas.count(QStringLiteral("    Decompress Content")), 4);

    EXPECT_FALSE(c.psp.epLoc().ConsultarLocation(QStringLiteral("123")));
    EXPECT_EQ(c.psp.epLoc().Problema().title, QStringLiteral("Não encontrado"));
    // The problem has a title and a status but no detail, so the whole body text fills it. That
    // the text is readable shows it was inflated before the problem was built.
    EXPECT_EQ(c.psp.epLoc().Problema().detail, QString::fromUtf8(problema));  // completed from the inflated body

    EXPECT_FALSE(c.psp.epLoc().ConsultarLocation(QStringLiteral("123")));
    EXPECT_EQ(c.psp.epLoc().Problema().status, 404);
    // A body that is not JSON still gives a usable problem: the reason text of the HTTP status
    // becomes the title and the body becomes the detail.
    EXPECT_EQ(c.psp.epLoc().Problema().title, QStringLiteral("Not Found"));
    EXPECT_EQ(c.psp.epLoc().Problema().detail, QStringLiteral("sem detalhe: texto simples"));

    // Without Content-Encoding the compressed bytes go to the JSON reader unchanged. On a 200
    // answer that raises JsonError out of the call instead of returning false, so callers have to
    // expect both.
    EXPECT_THROW(c.psp.epLoc().ConsultarLocation(QStringLiteral("123")), JsonError);
}

// The deployment's cap on an answer: a body past it, on the wire or once inflated (a gzip bomb), fails as
// the transport does, with the answer-too-large text as the problem and nothing of the body kept or
// logged; a body under the cap is logged up to its first 4 KB, with its size.
TEST(TPixCDPSP, AnswersPastTheCapFailAndTheLogHoldsOnlyTheStartOfABody)
{
    // The closing brace is cut, a long field added and the object closed again, so the answer
    // stays valid JSON and its size is the one reason left to refuse it.
    const QByteArray grande = kLocation.chopped(1) + R"(,"x":")" + QByteArray(30'000, 'a') + R"("})";
    // A million blanks shrink to very little, so this body passes the 20000-byte limit on the wire
    // and exceeds it only while being inflated. Blanks before an object are valid JSON, so the
    // content itself is no reason to fail.
    const QByteArray bomba = loopback::gzipped(QByteArray(1'000'000, ' ') + kLocation);
    // Sized between the two limits: below the cap of 20000 bytes, so it is accepted, and above
    // 4096, so the log has to shorten it.
    const QByteArray medio = kLocation.chopped(1) + R"(,"x":")" + QByteArray(10'000, 'b') + R"("})";
    LoopbackBank bank({json(200, "OK", grande), json(200, "OK", bomba, {"Content-Encoding: gzip"}),
                       json(200, "OK", medio)});
    Cenario c(bank, 4);
    c.env.set("ZORLA_PIX_MAX_RESPOSTA", QStringLiteral("20000"));
    const QString erro = QStringLiteral("Resposta do servidor grande demais (mais de 20000 bytes)");
    for (const char* caso : {"30 KB on the wire", "a gzip bomb"}) {
        SCOPED_TRACE(caso);
        c.linhas.clear();
        EXPECT_FALSE(c.psp.epLoc().ConsultarLocation(QStringLiteral("123")));
        // Status 0 marks a failure without a usable HTTP answer, even though the server did send
        // 200.
        EXPECT_EQ(c.psp.epLoc().Problema().status, 0);
        EXPECT_EQ(c.psp.epLoc().Problema().title, erro);
        EXPECT_TRUE(c.psp.epLoc().Problema().detail.isEmpty());
        // 0x1F is the first byte of gzip data, so its absence shows that the raw answer stayed out
        // of the log. The run of "a" below does the same for the plain one.
        EXPECT_FALSE(c.log().contains(QChar(0x1F))) << "the compressed bytes were logged";
        EXPECT_FALSE(c.log().contains(QStringLiteral("aaaa")));
        EXPECT_LT(c.log().size(), 8000);
    }
    EXPECT_TRUE(c.linhas.contains(QStringLiteral("  ") + erro)) << qPrintable(c.log());

    c.linhas.clear();
    EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("123")));
    EXPECT_EQ(c.psp.epLoc().LocCompleta().id, 123);
    // The note gives the full size, not the logged part: the added field makes the body 10007
    // bytes longer than kLocation, that is 10000 + 6 + 2 less the brace cut off.
    const QString nota = QStringLiteral("... (corpo de %1 bytes, registrados os primeiros 4096)").arg(medio.size());
    const QString esperado = QStringLiteral("Resp.Body:\r\n") + QString::fromLatin1(medio.left(4096)) + nota;
    EXPECT_TRUE(c.linhas.contains(esperado)) << qPrintable(c.log().left(2000));
    EXPECT_EQ(bank.requests().size(), 3u);
}

TEST(TPixCDPSP, AuthenticationTokensAndTheirRenewal)
{
    {
        SCOPED_TRACE("a 401 makes the next call authenticate again");
        // This 401 has no header or body that speaks of an expired token, so the request is not
        // repeated within the call. It does clear the authenticated state, and the next call
        // therefore starts with a new token request.
        LoopbackBank bank({token("tok-a"), {401, "Unauthorized", {}, {}}, token("tok-b"), json(200, "OK", kLocation)});
        Cenario c(bank, 1, false);
        QStringList depois;
        c.psp.OnDepoisAutenticar = [&](const QString& t, const QDateTime& v) { depois << t; EXPECT_TRUE(v.isValid()); };
        EXPECT_FALSE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));
        EXPECT_FALSE(c.psp.Autenticado());
        EXPECT_EQ(c.psp.epLoc().Problema().status, 401);
        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));
        EXPECT_EQ(depois, QStringList({QStringLiteral("tok-a"), QStringLiteral("tok-b")}));
        EXPECT_EQ(caminhos(bank), QStringList({QStringLiteral("POST /oauth/token HTTP/1.1"), QStringLiteral("GET /base/loc/1 HTTP/1.1"),
                                               QStringLiteral("POST /oauth/token HTTP/1.1"), QStringLiteral("GET /base/loc/1 HTTP/1.1")}));
        const std::vector<Request> pedidos = bank.requests();
        // The credentials travel in the form body, and the token request has no Authorization
        // line.
        EXPECT_EQ(pedidos[0].body, "grant_type=client_credentials&client_id=cliente-1&client_secret=segredo-1");
        EXPECT_EQ(pedidos[0].header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(pedidos[0].header("Authorization"), QByteArray());
        EXPECT_EQ(primeiroCabecalho(pedidos[3]), "Authorization:Bearer tok-b");
    }
    {
        SCOPED_TRACE("a 401 that says the token expired: one new token and the same request once more");
        const struct {
            const char* caso;
            Response resposta;
            // True if the answer says that the token expired. The hint may come from the
            // WWW-Authenticate header or from the body, in Portuguese or English and in either
            // letter case, but it counts only with status 401.
            bool expirado;
        } casos[] = {
            {"RFC 6750's header", {401, "Unauthorized", {R"(WWW-Authenticate: Bearer error="invalid_token")"}, {}}, true},
            {"header text", {401, "Unauthorized", {R"(www-authenticate: Bearer error_description="Token has EXPIRED")"}, {}}, true},
            {"problem", json(401, "Unauthorized", R"({"title":"Não autorizado","status":401,"detail":"Token de acesso expirado"})"), true},
            {"OAuth's error body", json(401, "Unauthorized", R"({"error":"invalid_token","error_description":"x"})"), true},
            {"text body", {401, "Unauthorized", {"Content-Type: text/plain"}, "token vencido"}, true},
            {"credentials refused", json(401, "Unauthorized", R"({"title":"Credenciais inválidas","status":401})"), false},
            {"no body", {401, "Unauthorized", {}, {}}, false},
            {"403 expired", json(403, "Forbidden", R"({"title":"Token expirado","status":403})"), false},
        };
        for (const auto& k : casos) {
            SCOPED_TRACE(k.caso);
            // The first pass lets the repeated request succeed. The second answers it with the
            // same 401, which has to be returned, since renewing again would loop for as long as
            // the server refuses.
            for (const bool duasVezes : {false, true}) {
                std::vector<Response> script{token("tok-a"), k.resposta, token("tok-b")};
                script.push_back(duasVezes ? k.resposta : json(201, "Created", kLocation));
                LoopbackBank bank(script);
                Cenario c(bank, 2, false);
                const bool criou = c.psp.epLoc().CriarLocation(QStringLiteral("tx"));
                const std::vector<Request> p = bank.requests();
                // Just the token request and the refused call. Both passes would be the same up to
                // here, so the second is skipped.
                if (!k.expirado) {
                    EXPECT_FALSE(criou);
                    EXPECT_EQ(p.size(), 2u);
                    EXPECT_FALSE(c.log().contains(QStringLiteral("Token expirado (401)")));
                    break;
                }
                EXPECT_EQ(criou, !duasVezes);
                // After a successful repeat the problem is empty again: the first 401 leaves no
                // trace for the caller.
                EXPECT_EQ(c.psp.epLoc().Problema().status, duasVezes ? 401 : 0);
                ASSERT_EQ(p.size(), 4u);
                // The repeat has to send the same line and body as the first attempt, here the
                // POST that creates the location, with the new token as the one difference.
                EXPECT_EQ(p[3].requestLine, p[1].requestLine);
                EXPECT_EQ(p[3].body, p[1].body);
                EXPECT_EQ(primeiroCabecalho(p[3]), "Authorization:Bearer tok-b");
                EXPECT_EQ(c.linhas.count(QStringLiteral("  Token expirado (401): renovando o token e repetindo a chamada")), 1);
            }
        }
    }
    {
        SCOPED_TRACE("a manual token without validity does not count");
        LoopbackBank bank({token("tok-servidor"), json(200, "OK", kLocation)});
        Cenario c(bank, 2, false);
        // The handler gives a token but leaves the date untouched, hence invalid. Such a token is
        // dropped and the server is asked, as if there were no handler.
        c.psp.OnAntesAutenticar = [](QString& t, QDateTime&) { t = QStringLiteral("tok-manual"); };
        QStringList depois;
        c.psp.OnDepoisAutenticar = [&](const QString& t, const QDateTime&) { depois << t; };
        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));
        EXPECT_EQ(depois, QStringList(QStringLiteral("tok-servidor")));
        EXPECT_EQ(primeiroCabecalho(bank.requests().at(1)), "Authorization:Bearer tok-servidor");
        EXPECT_TRUE(c.linhas.filter(QStringLiteral("autenticação manual")).isEmpty());
    }
    {
        SCOPED_TRACE("an expired manual token is renewed through Autenticar");
        LoopbackBank bank({token("tok-renovado"), json(200, "OK", kLocation), json(200, "OK", kLocation)});
        Cenario c(bank, 3, false);
        // One minute in the past by the application's own clock, the clock that the other handler
        // uses for its valid token.
        const QDateTime vencido = ui::LibraryApp::instance().now().addSecs(-60);
        c.psp.OnAntesAutenticar = [&](QString& t, QDateTime& v) {
            t = QStringLiteral("tok-manual");
            v = vencido;
        };
        QStringList depois;
        c.psp.OnDepoisAutenticar = [&](const QString& t, const QDateTime&) { depois << t; };
        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));
        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("2")));  // renewed: valid for an hour
        EXPECT_EQ(depois, QStringList(QStringLiteral("tok-renovado")));
        // One token request for two queries: the renewed token replaces the expired one, and the
        // second query does not go back to the handler's token.
        EXPECT_EQ(caminhos(bank).filter(QStringLiteral("token")).size(), 1);
        EXPECT_EQ(primeiroCabecalho(bank.requests().at(1)), "Authorization:Bearer tok-renovado");
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("Efetuada autenticação manual\r\n - Validade: ")
                                      + fmt::formatDateTime(QStringLiteral("c"), vencido)));
        // The log names the manual authentication with its date and then the renewal, but not the
        // token itself.
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("RenovarToken")));
        EXPECT_FALSE(c.log().contains(QStringLiteral("tok-manual")));
    }
    {
        SCOPED_TRACE("client id and secret");
        PspSemToken p;
        p.setClientID(QStringLiteral("cliente-1"));
        p.setClientSecret(QStringLiteral("segredo-1"));
        p.Autenticar();
        // Setting the same id and secret again must not drop the token, and neither does a new PFX
        // password. A different id or secret does, since the token was issued for the old pair.
        p.setClientID(QStringLiteral("cliente-1"));
        p.setClientSecret(QStringLiteral("segredo-1"));
        EXPECT_TRUE(p.Autenticado());
        p.setSenhaPFX("outra");
        EXPECT_TRUE(p.Autenticado());
        p.setClientID(QStringLiteral("cliente-2"));
        EXPECT_FALSE(p.Autenticado());
        EXPECT_EQ(p.ClientID(), QStringLiteral("cliente-2"));
        p.Autenticar();
        p.setClientSecret(QStringLiteral("segredo-2"));
        EXPECT_FALSE(p.Autenticado());
        EXPECT_EQ(p.ClientSecret(), QStringLiteral("segredo-2"));
        EXPECT_EQ(p.SenhaPFX(), "outra");
    }
}

TEST(TPixCDPSP, TheTlsMaterialThatReachesTheServer)
{
    using Define = std::function<void(TPixCDPSPBancoTeste&)>;
    // Each row sets the material on a fresh PSP, and the subject seen by the server tells which
    // certificate was presented. A path is trimmed, an encrypted key file is opened with SenhaPFX,
    // and a PFX wins over a PEM pair even when the pair was set first.
    const struct {
        const char* nome;
        Define definir;
        const char* cn;  // the client certificate the server saw; "" none
    } casos[] = {
        {"nothing", [](TPixCDPSPBancoTeste&) {}, ""},
        {"PFX content", [](TPixCDPSPBancoTeste& p) { p.setPFX(pki().pfx); p.setSenhaPFX(loopback::TestPki::pfxPassword); }, "CN=cliente-pfx"},
        {"PFX file", [](TPixCDPSPBancoTeste& p) { p.setArquivoPFX(QStringLiteral("  ") + pki().pfxFile); p.setSenhaPFX(loopback::TestPki::pfxPassword); }, "CN=cliente-pfx"},
        {"PEM contents", [](TPixCDPSPBancoTeste& p) { p.setCertificado(pki().clientPem.certificate); p.setChavePrivada(pki().clientPem.key); }, "CN=cliente-pem"},
        {"DER contents", [](TPixCDPSPBancoTeste& p) { p.setCertificado(pki().clientCertificateDer); p.setChavePrivada(pki().clientKeyDer); }, "CN=cliente-pem"},
        {"PEM files, encrypted key", [](TPixCDPSPBancoTeste& p) { p.setArquivoCertificado(pki().clientCertificateFile); p.setArquivoChavePrivada(pki().clientEncryptedKeyFile); p.setSenhaPFX(loopback::TestPki::keyPassword); }, "CN=cliente-pem"},
        {"PFX and a PEM pair: only the PFX", [](TPixCDPSPBancoTeste& p) { p.setCertificado(pki().clientPem.certificate); p.setChavePrivada(pki().clientPem.key); p.setPFX(pki().legacyPfx); p.setSenhaPFX(loopback::TestPki::pfxPassword); }, "CN=cliente-pfx"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        LoopbackBank bank({json(200, "OK", kLocation)});
        Cenario c(bank, 1);
        // Applied after the scenario is ready and before the first request, because the material
        // has to be in place when the connection is made.
        k.definir(c.psp);
        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1"))) << qPrintable(c.psp.epLoc().Problema().title);
        ASSERT_EQ(bank.requests().size(), 1u);
        EXPECT_EQ(bank.requests()[0].clientSubject, QString::fromLatin1(k.cn));
    }

    // Content or file, never both.
    TPixCDPSPBancoTeste p;
    // No request is sent from here on, so any text will do: the setters store it without reading
    // it as a certificate or opening a file.
    p.setArquivoCertificado(QStringLiteral(" cert.pem "));
    EXPECT_EQ(p.ArquivoCertificado(), QStringLiteral("cert.pem"));
    // Setting the content clears the path and setting the path clears the content, so the last
    // call decides and there are never two sources. The key and the PFX below follow the same
    // rule.
    p.setCertificado("conteudo");
    EXPECT_EQ(p.ArquivoCertificado(), QString());
    p.setArquivoCertificado(QStringLiteral("cert.pem"));
    EXPECT_EQ(p.Certificado(), QByteArray());
    p.setChavePrivada("chave");
    p.setArquivoChavePrivada(QStringLiteral("key.pem"));
    EXPECT_EQ(p.ChavePrivada(), QByteArray());
    p.setChavePrivada("chave");
    EXPECT_EQ(p.ArquivoChavePrivada(), QString());
    p.setArquivoPFX(QStringLiteral("a.pfx"));
    p.setPFX("pfx");
    EXPECT_EQ(p.ArquivoPFX(), QString());
    p.setArquivoPFX(QStringLiteral("a.pfx"));
    EXPECT_EQ(p.PFX(), QByteArray());
}

// A certificate given as content that carries its key beside it (either order, as `openssl pkcs12 -nodes` writes
// it) or its chain reaches the server as the client's certificate, as the same text in a file does. Before, the
// content was cut to its first block: the key's text was taken for the certificate ("não é um certificado
// X.509"), and a certificate first lost its key ("informado sem a chave privada").
TEST(TPixCDPSP, ACertificateContentWithItsKeyOrChainIsPresentedWhole)
{
    const loopback::Pem& cliente = pki().clientPem;
    const QByteArray conteudos[] = {
        cliente.certificate + cliente.key,
        cliente.key + cliente.certificate,
        pki().caPem + cliente.certificate + cliente.key,
    };
    // The third text starts with the CA's certificate, so taking the first block would present the
    // wrong one. The expected subject is that of the certificate the key belongs to.
    for (const QByteArray& conteudo : conteudos) {
        SCOPED_TRACE(conteudo.left(40).toStdString());
        LoopbackBank bank({json(200, "OK", kLocation)});
        Cenario c(bank, 1);
        // The key is not set separately: it has to be found in the same text, or the server would
        // see no client certificate.
        c.psp.setCertificado(conteudo);
        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1"))) << qPrintable(c.psp.epLoc().Problema().title);
        ASSERT_EQ(bank.requests().size(), 1u);
        EXPECT_EQ(bank.requests()[0].clientSubject, QStringLiteral("CN=cliente-pem"));
    }
}

TEST(TPixCDPSP, TransportFailuresAnswerFalseWithTheClientsError)
{
    // The factory creates a case's server only when its turn comes, so the silent one does not use
    // up its 3000 ms earlier. Its client gives up after 300 ms, well before the server ends. A
    // null pointer stands for the closed port.
    const struct {
        const char* nome;
        std::function<std::unique_ptr<LoopbackBank>()> banco;
        int timeOut;
    } casos[] = {
        {"closed port", [] { return std::unique_ptr<LoopbackBank>(); }, 20000},
        {"untrusted server", [] { return std::make_unique<LoopbackBank>(std::vector<Response>{json(200, "OK", kLocation)}, em("127.0.0.2", &pki().otherServer)); }, 20000},
        {"silent server", [] { auto o = em("127.0.0.1", nullptr, LoopbackBank::Mode::Silent); o.lifetimeMs = 3000; return std::make_unique<LoopbackBank>(std::vector<Response>{}, o); }, 300},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        std::unique_ptr<LoopbackBank> bank = k.banco();
        // The scenario needs a bank to be built with. This one gets no requests, because URLBase
        // is pointed at the case's server just below.
        LoopbackBank referencia({});
        Cenario c(referencia, 4);
        c.psp.URLBase = bank ? bank->url(QStringLiteral("/base")) : QStringLiteral("https://127.0.0.1:%1/base").arg(portaFechada());
        c.pix.setTimeOut(k.timeOut);
        EXPECT_FALSE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));
        const TPkPIXProblema& p = c.psp.epLoc().Problema();
        EXPECT_EQ(p.status, 0);
        EXPECT_FALSE(p.title.isEmpty());
        // The caller learns the reason from the title, taken as it is from the HTTP client, while
        // status 0 tells this apart from an answer of the server.
        EXPECT_EQ(p.title, c.psp.Http().lastError());
        EXPECT_EQ(p.detail, QString());
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("  ResultCode:0")));
        if (bank) {
            // The untrusted server is turned down during the TLS handshake, before a request with
            // a token could be sent.
            EXPECT_TRUE(bank->requests().empty());
        }
    }
}

TEST(TPixCDPSP, HooksAndEventsMayChangeTheRequestAndTheAnswer)
{
    // The two levels differ in what they log about a change: level 3 writes that something was
    // modified, and level 4 also keeps the original.
    for (const quint8 nivel : {3, 4}) {
        SCOPED_TRACE(nivel);
        LoopbackBank bank({json(200, "OK", kLocation)});
        Cenario c(bank, nivel);
        // Runs once the URL is computed and before sending. The URL changes through the reference,
        // while the body is set on the HTTP client itself.
        c.psp.fQuandoAcessarEndPoint = [&](const QString& endPoint, QString& url, QString& metodo) {
            EXPECT_EQ(endPoint, QStringLiteral("/loc"));
            url += QStringLiteral("/extra");
            c.psp.Http().setDocument("trocado");
        };
        c.psp.QuandoTransmitirHttp = [](QString&, QString& metodo, QStringList& cabecalhos, const QByteArray&) {
            metodo = QStringLiteral("POST");
            cabecalhos << QStringLiteral("X-Teste: 1");
        };
        // The first of the two answer hooks sees the server's headers and the method as changed to
        // POST. Its 201 and "{}" are what the next hook starts from.
        c.psp.QuandoReceberRespostaHttp = [](const QString&, const QString& metodo, const QStringList& resp, int& status,
                                             QByteArray& corpo) {
            EXPECT_EQ(metodo, QStringLiteral("POST"));
            EXPECT_TRUE(resp.contains(QStringLiteral("Content-Type: application/json")));
            status = 201;
            corpo = "{}";
        };
        // Runs last, so its values are the ones the endpoint reads: the status 200 makes the call
        // succeed, and the id 123 comes from kLocation although location 5 was asked for.
        c.psp.fQuandoReceberRespostaEndPoint = [](const QString&, const QString&, const QString&, int& status, QByteArray& corpo) {
            status = 200;
            corpo = kLocation;
        };
        EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("5")));
        EXPECT_EQ(c.psp.epLoc().LocCompleta().id, 123);
        const Request pedido = bank.requests().at(0);
        EXPECT_EQ(pedido.requestLine, "POST /base/loc/5/extra HTTP/1.1");
        EXPECT_EQ(pedido.header("X-Teste"), "1");
        EXPECT_EQ(pedido.body, "trocado");
        const QString url = bank.url(QStringLiteral("/base/loc/5"));
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("  URL modificada: ") + url + QStringLiteral(" -> ") + url + QStringLiteral("/extra")));
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("  Method modificado: GET -> POST")));
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("  Body Modificado")));
        EXPECT_EQ(c.linhas.contains(QStringLiteral("  Body Original:\r\n")), nivel == 4);
        // The two lines in this order follow the chain of hooks: the server's 200 becomes 201 and
        // then 200 again.
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("  ResultCode modificado: 200 -> 201")));
        EXPECT_TRUE(c.linhas.contains(QStringLiteral("  ResultCode modificado: 201 -> 200")));
        // The list comparison matches whole lines and letter case, so these are two separate lines
        // that differ in "Http" and "HTTP". At level 4 neither appears in this bare form.
        EXPECT_EQ(c.linhas.contains(QStringLiteral("  RespostaHttp Modificada:")), nivel == 3);
        EXPECT_EQ(c.linhas.contains(QStringLiteral("  RespostaHTTP Modificada:")), nivel == 3);
        // Each hook logs the body it received, so level 4 holds two originals: the server's
        // kLocation and the "{}" left by the first hook.
        EXPECT_EQ(c.linhas.count(QStringLiteral("  RespostaHttp Original:\r\n") + QString::fromUtf8(kLocation)), nivel == 4 ? 1 : 0);
        EXPECT_EQ(c.linhas.count(QStringLiteral("  RespostaHttp Original:\r\n{}")), nivel == 4 ? 1 : 0);
    }
}

TEST(TPixCDPSP, TheLogOfOneQueryByLevel)
{
    LoopbackBank bank({json(200, "OK", kLocation), json(200, "OK", kLocation)});
    Cenario c(bank, 4);
    QTemporaryDir dir;
    c.pix.setArqLOG(dir.filePath(QStringLiteral("pix.log")));
    // One part as content and the other as a file, so the TLS line below shows both forms: a fixed
    // note in place of the content, and the path of the file.
    c.psp.setCertificado(pki().clientPem.certificate);
    c.psp.setArquivoChavePrivada(pki().clientKeyFile);
    ASSERT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("123")));
    const QString base = bank.url(QStringLiteral("/base/loc/123"));
    // The full trace of one query in the order of its steps, which makes a moved, missing or extra
    // step fail the test. The entry ending in "*" is compared by its start, since the date after
    // it changes with each run.
    QStringList esperado = {
        QStringLiteral("ConsultarLocation( 123 )"),
        QStringLiteral("PrepararHTTP"),
        QStringLiteral("Efetuada autenticação manual\r\n - Validade: *"),
        QStringLiteral("LimparHTTP"),
        QStringLiteral("AcessarEndPoint( GET, /loc )"),
        QStringLiteral("ConfigurarAutenticacao( GET, /loc )"),
        QStringLiteral("CalcularURLEndPoint( GET, /loc )"),
        QStringLiteral("  ") + base,
        QStringLiteral("TransmitirHttp( GET, ") + base + QStringLiteral(" )"),
        QStringLiteral("ConfigurarHTTP"),
        QStringLiteral("ConfigurarProxy"),
        QStringLiteral("ConfigurarTimeOut"),
        QStringLiteral("ConfigurarHeaders( GET, ") + base + QStringLiteral(" )"),
        QStringLiteral("  Req.Headers:\r\nAuthorization:***\r\nAccept-Encoding: gzip, compress, deflate"),
        QStringLiteral("  Req.Body:\r\n"),
        QStringLiteral("\r\nHttp.Sock.SSL.Certificate: (conteúdo informado)\r\nHttp.Sock.SSL.PrivateKeyFile: ")
            + pki().clientKeyFile + QStringLiteral("\r\n"),
        QStringLiteral("  ResultCode: 200 - OK"),
        QStringLiteral("  Sock.LastError: 0"),
        QStringLiteral("  Resp.Headers:\r\nContent-Type: application/json\r\nContent-Length: %1").arg(kLocation.size()),
        QStringLiteral("Resp.Body:\r\n") + QString::fromUtf8(kLocation),
        QStringLiteral("  ResultCode:200"),
        QStringLiteral("  RespostaHttp: ") + QString::fromUtf8(kLocation),
    };
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(c.linhas.size(), esperado.size()) << qPrintable(c.log());
    for (qsizetype i = 0; i < esperado.size(); ++i) {
        if (esperado[i].endsWith(QLatin1Char('*')))
            EXPECT_TRUE(c.linhas[i].startsWith(esperado[i].chopped(1))) << qPrintable(c.linhas[i]);
        else
            EXPECT_EQ(c.linhas[i], esperado[i]);
    }
    EXPECT_EQ(bank.requests()[0].clientSubject, QStringLiteral("CN=cliente-pem"));
    QFile arquivo(c.pix.ArqLOG());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // An entry may span several text lines, so the file is measured by the time stamp in front of
    // each entry and not by its line breaks.
    static const QRegularExpression carimbo(QStringLiteral(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d:\d\d\d - )"));
    const QString conteudo = QString::fromUtf8(arquivo.readAll());
    qsizetype linhasNoArquivo = 0;
    for (auto it = carimbo.globalMatch(conteudo); it.hasNext(); it.next())
        ++linhasNoArquivo;
    // The file and the event receive the same number of entries.
    EXPECT_EQ(linhasNoArquivo, esperado.size());

    // At level 1 no line of the flow reaches the event, but the TLS line.
    c.linhas.clear();
    c.pix.setNivelLog(1);
    ASSERT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("123")));
    ASSERT_EQ(c.linhas.size(), 1) << qPrintable(c.log());
    EXPECT_TRUE(c.linhas[0].startsWith(QStringLiteral("\r\nHttp.Sock.SSL.Certificate: ")));
}

// Sends one marker value for each kind of secret through a redirect, a renewal and a proxy at the
// most detailed level. It first checks that the secrets really were sent, since a log without them
// would otherwise prove nothing.
TEST(TPixCDPSP, NoSecretReachesTheLog)
{
    const QString tokenCanario = QStringLiteral("TOKEN-CANARIO-7731");
    const QString segredoCanario = QStringLiteral("SEGREDO-CANARIO-4490");
    const QString proxyCanario = QStringLiteral("PROXY-CANARIO-5521");
    const QString senhaPfx = QString::fromLatin1(loopback::TestPki::pfxPassword);
    // A line of the key's Base64, and the start of its DER as the log would show it.
    const QString chaveBase64 = QString::fromLatin1(pki().clientPem.key.split('\n').value(1));
    const QString segredos[] = {tokenCanario, segredoCanario, proxyCanario, senhaPfx, chaveBase64,
                                QString::fromLatin1(pki().pfx.toBase64().left(24))};

    QTemporaryDir dir;
    loopback::ConnectProxy proxy;
    // Seven answers for three calls: the token, then a redirect and its target for the first
    // query; an expired token, a new one and the repeat for the second; and the created location.
    LoopbackBank bank({
        token(tokenCanario.toLatin1()),
        {302, "Found", {"Location: /base/loc/2"}, {}},
        json(200, "OK", kLocation),
        {401, "Unauthorized", {"Content-Type: application/json"}, R"({"title":"Token expirado","status":401})"},
        token(tokenCanario.toLatin1()),
        json(200, "OK", kLocation),
        json(201, "Created", kLocation),
    });
    Cenario c(bank, 4, false);
    c.pix.setArqLOG(dir.filePath(QStringLiteral("pix.log")));
    c.pix.Recebedor().setNome(QStringLiteral("Fulano"));
    c.pix.Recebedor().setCidade(QStringLiteral("Recife"));
    TPkHttpProxy p;
    p.Host = QStringLiteral("127.0.0.1");
    p.Port = QString::number(proxy.port());
    p.User = QStringLiteral("usuario");
    p.Pass = proxyCanario;
    c.pix.setProxy(p);
    // The token travels in a header of the provider's own besides Authorization, so the log has to
    // mask that name as well.
    c.psp.CabecalhoDoToken = QStringLiteral("x-sandbox-token");
    c.psp.setClientSecret(segredoCanario);
    c.psp.setPFX(pki().pfx);
    c.psp.setSenhaPFX(senhaPfx.toLatin1());
    // The PFX is the material presented, as the subject checked below shows. The key is set beside
    // it to see that it stays out of the log too.
    c.psp.setChavePrivada(pki().clientPem.key);
    // Hooks that replace the bodies put the originals into level-4 lines.
    c.psp.QuandoReceberRespostaHttp = [](const QString&, const QString&, const QStringList&, int&, QByteArray& corpo) {
        corpo += ' ';
    };

    EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));
    EXPECT_TRUE(c.psp.epLoc().ConsultarLocation(QStringLiteral("1")));  // an expired token renewed
    EXPECT_TRUE(c.psp.epLoc().CriarLocation(QStringLiteral("tx")));
    EXPECT_FALSE(c.psp.epLoc().CopiaECola().isEmpty());

    // The secrets did travel: to the bank, and the proxy's password to the proxy.
    const std::vector<Request> pedidos = bank.requests();
    ASSERT_EQ(pedidos.size(), 7u);
    EXPECT_TRUE(pedidos[0].body.contains(segredoCanario.toLatin1()));
    EXPECT_EQ(pedidos[1].header("x-sandbox-token"), tokenCanario.toLatin1());
    // The request after the redirect stays on the same server and so still carries the token.
    EXPECT_EQ(primeiroCabecalho(pedidos[2]), "Authorization:Bearer " + tokenCanario.toLatin1());
    EXPECT_EQ(pedidos[2].clientSubject, QStringLiteral("CN=cliente-pfx"));
    ASSERT_FALSE(proxy.tunnels().empty());
    EXPECT_FALSE(proxy.tunnels()[0].proxyAuthorization.isEmpty());

    QFile arquivo(c.pix.ArqLOG());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(arquivo.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("  Redirect: 1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("x-sandbox-token:***")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Authorization:***")));
    // The token request and its answer are replaced as a whole by "(omitido)", while an ordinary
    // answer such as kLocation stays readable, as the checks below require.
    EXPECT_TRUE(texto.contains(QStringLiteral("Resp.Body:\r\n(omitido)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("  Req.Body:\r\n(omitido)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("  RespostaHttp Original:\r\n(omitido)")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Http.Sock.SSL.PFX: ")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Token expirado")));  // the error answer is no secret
    EXPECT_TRUE(texto.contains(QString::fromUtf8(kLocation)));
    for (const QString& s : segredos) {
        SCOPED_TRACE(s.toStdString());
        // An empty marker is contained in every text, so one that failed to load has to be
        // reported as such and not as a leak.
        ASSERT_FALSE(s.isEmpty());
        EXPECT_FALSE(texto.contains(s));
        EXPECT_FALSE(c.log().contains(s));
        // The token request is a URL-encoded form, so a secret with characters such as "+" or "/"
        // would appear there in another spelling. Both spellings are searched for.
        EXPECT_FALSE(c.log().contains(CodificarURL(s)));
    }
}
