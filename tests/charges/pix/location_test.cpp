// The location endpoint (epLoc) against the loopback test bank: what it sends, and what each answer leaves in
// LocCompleta, CopiaECola and Problema.
#include "EmvWalker.h"
#include "PspTeste.h"

#include <gtest/gtest.h>

using namespace pixtest;

TEST(TPkPixEndPointLoc, EachAnswerAndWhatItLeaves)
{
    enum Resultado { Verdadeiro, Falso, JSON };
    struct Caso {
        const char* nome;
        std::function<void(Cenario&)> preparar;
        std::function<bool(TPkPixEndPointLoc&)> chamar;
        std::vector<Response> respostas;
        const char* pedido;  // request line; nullptr: no request
        QByteArray corpo;
        Resultado resultado;
        qint64 id;           // LocCompleta.id afterwards
        bool copiaECola;
        int status;          // Problema.status afterwards
    };
    const auto receptor = [](Cenario& c) {
        c.pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento"));
        c.pix.Recebedor().setCidade(QStringLiteral("Campo Grande"));
    };
    const auto criar = [](TPkPixEndPointLoc& e) { return e.CriarLocation(QStringLiteral("tx-1")); };
    const Caso casos[] = {
        {"default body, 201 with a receiver", receptor, criar, {json(201, "Created", kLocation)},
         "POST /base/loc HTTP/1.1", R"({"tipoCob" : "cob"})", Verdadeiro, 123, true, 0},
        {"tipoCob set", [&](Cenario& c) { receptor(c); c.psp.epLoc().LocSolicitada().tipoCob = tcoCobV; }, criar,
         {json(201, "Created", kLocation)}, "POST /base/loc HTTP/1.1", R"({"tipoCob":"cobv"})", Verdadeiro, 123, true, 0},
        {"201 without a receiver city", [](Cenario& c) { c.pix.Recebedor().setNome(QStringLiteral("Fulano")); }, criar,
         {json(201, "Created", kLocation)}, "POST /base/loc HTTP/1.1", R"({"tipoCob" : "cob"})", Verdadeiro, 123, false, 0},
        {"400 with a problem", receptor, criar,
         {{400, "Bad Request", {"Content-Type: application/problem+json"},
           R"({"title":"Location inválida","status":400,"detail":"tipoCob inválido"})"}},
         "POST /base/loc HTTP/1.1", R"({"tipoCob" : "cob"})", Falso, 0, false, 400},
        // A creation without a location made nothing a payer can pay: a failure with its problem.
        {"201 empty", receptor, criar, {json(201, "Created", "")}, "POST /base/loc HTTP/1.1", R"({"tipoCob" : "cob"})",
         Falso, 0, false, 201},
        {"201 without location", receptor, criar, {json(201, "Created", R"({"id":12,"tipoCob":"cob"})")},
         "POST /base/loc HTTP/1.1", R"({"tipoCob" : "cob"})", Falso, 0, false, 201},
        {"201 not an object", receptor, criar, {json(201, "Created", "[1,2]")}, "POST /base/loc HTTP/1.1",
         R"({"tipoCob" : "cob"})", JSON, 0, false, 0},
        {"200 to a creation", receptor, criar, {json(200, "OK", kLocation)}, "POST /base/loc HTTP/1.1",
         R"({"tipoCob" : "cob"})", Falso, 0, false, 200},
        {"query with an empty id", receptor, [](TPkPixEndPointLoc& e) { return e.ConsultarLocation(QString()); }, {},
         nullptr, {}, Falso, 0, false, 0},
        {"query 123", receptor, [](TPkPixEndPointLoc& e) { return e.ConsultarLocation(QStringLiteral("123")); },
         {json(200, "OK", kLocation)}, "GET /base/loc/123 HTTP/1.1", {}, Verdadeiro, 123, false, 0},
        {"query \"12 3\", not found", receptor,
         [](TPkPixEndPointLoc& e) { return e.ConsultarLocation(QStringLiteral("12 3")); },
         {{404, "Not Found", {}, "{}"}}, "GET /base/loc/12%203 HTTP/1.1", {}, Falso, 0, false, 404},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        LoopbackBank bank(k.respostas);
        Cenario c(bank, 2);
        k.preparar(c);
        TPkPixEndPointLoc& loc = c.psp.epLoc();
        bool resultado = false;
        bool lancou = false;
        try {
            resultado = k.chamar(loc);
        } catch (const JsonError&) {
            lancou = true;
        }
        EXPECT_EQ(lancou, k.resultado == JSON);
        EXPECT_EQ(resultado, k.resultado == Verdadeiro);
        const std::vector<Request> pedidos = bank.requests();
        if (!k.pedido) {
            EXPECT_TRUE(pedidos.empty());
            EXPECT_TRUE(c.linhas.isEmpty()) << qPrintable(c.log());
        } else {
            ASSERT_EQ(pedidos.size(), 1u);
            EXPECT_EQ(pedidos[0].requestLine, QByteArray(k.pedido));
            EXPECT_EQ(pedidos[0].body, k.corpo);
            EXPECT_EQ(pedidos[0].header("Content-Type"), k.corpo.isEmpty() ? QByteArray() : QByteArray("application/json"));
        }
        EXPECT_EQ(loc.LocCompleta().id, k.id);
        EXPECT_EQ(loc.Problema().status, k.status);
        EXPECT_TRUE(loc.LocSolicitada().IsEmpty());  // emptied by the call
        if (k.copiaECola) {
            pixtest::Campos campos;
            EXPECT_EQ(pixtest::problemasEMV(loc.CopiaECola(), {true, false}, &campos), QStringList());
            EXPECT_EQ(campos.conta.value(QStringLiteral("25")), QStringLiteral("pix.example.com/qr/v2/827e3a8b"));
        } else {
            EXPECT_EQ(loc.CopiaECola(), QString());
        }
    }
}

TEST(TPkPixEndPointLoc, TheAnswersDetailsAndTheCallsLines)
{
    LoopbackBank bank({json(201, "Created", kLocation),
                       {400, "Bad Request", {}, R"({"title":"Location inválida","status":400,"detail":"tipoCob inválido",)"
                                                R"("violacoes":[{"razao":"valor fora do domínio","propriedade":"tipoCob","valor":"x"}]})"},
                       {500, "Internal Server Error", {}, "falha interna"},
                       {503, "Service Unavailable", {}, ""}});
    Cenario c(bank, 2);
    TPkPixEndPointLoc& loc = c.psp.epLoc();
    ASSERT_TRUE(loc.CriarLocation(QStringLiteral("abc")));
    EXPECT_EQ(loc.LocCompleta().txId, QStringLiteral("fe7834b4060c488a9b0f89811be5f5cf"));
    EXPECT_EQ(loc.LocCompleta().tipoCob, tcoCob);
    EXPECT_TRUE(loc.LocCompleta().criacao.isValid());
    EXPECT_EQ(c.linhas.value(0), QStringLiteral("CriarLocation( abc )"));
    EXPECT_EQ(loc.CopiaECola(), QString());  // no receiver

    EXPECT_FALSE(loc.ConsultarLocation(QStringLiteral("1")));
    EXPECT_TRUE(loc.LocCompleta().IsEmpty());
    EXPECT_EQ(loc.Problema().title, QStringLiteral("Location inválida"));
    EXPECT_EQ(loc.Problema().detail, QStringLiteral("tipoCob inválido"));
    ASSERT_EQ(loc.Problema().violacoes.size(), 1);
    EXPECT_EQ(loc.Problema().violacoes[0].valor, QStringLiteral("x"));
    EXPECT_TRUE(c.psp.Autenticado());

    // Not JSON: the body, the status and its text; empty: the status and its text only.
    EXPECT_FALSE(loc.ConsultarLocation(QStringLiteral("1")));
    EXPECT_EQ(loc.Problema().status, 500);
    EXPECT_EQ(loc.Problema().title, QStringLiteral("Internal Server Error"));
    EXPECT_EQ(loc.Problema().detail, QStringLiteral("falha interna"));
    EXPECT_FALSE(loc.ConsultarLocation(QStringLiteral("1")));
    EXPECT_EQ(loc.Problema().status, 503);
    EXPECT_EQ(loc.Problema().title, QStringLiteral("Service Unavailable"));
    EXPECT_EQ(loc.Problema().detail, QString());
    EXPECT_EQ(c.linhas.filter(QStringLiteral("ConsultarLocation( 1 )")).size(), 3);
}
