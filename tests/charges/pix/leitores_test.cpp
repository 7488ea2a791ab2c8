// The readers of what a PIX server sends and of what a deployment names: query texts and percent-encoding,
// compressed answers, PEM material, the problem and location JSON.
#include "charges/pix/Descompressao.h"
#include "charges/pix/PemParaDer.h"
#include "charges/pix/PixLocation.h"
#include "charges/pix/PixProblema.h"
#include "charges/pix/PkQueryParams.h"

#include "loopback/Compression.h"
#include "loopback/TestPki.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <ctime>

using namespace zorla;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The process's local time zone for one scope (a POSIX zone text, which needs no zone database).
struct FusoHorario {
    bool tinha = qEnvironmentVariableIsSet("TZ");
    QByteArray antes = qgetenv("TZ");
    explicit FusoHorario(const char* tz)
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~FusoHorario()
    {
        if (tinha)
            qputenv("TZ", antes);
        else
            qunsetenv("TZ");
        tzset();
    }
};

// A zip archive whose first entry is stored (not compressed), with the given CRC in its local header.
QByteArray zipGuardado(const QByteArray& dados, quint32 crc)
{
    QByteArray z("PK\x03\x04", 4);
    const auto le16 = [&](quint32 v) {
        z += char(v & 0xFF);
        z += char((v >> 8) & 0xFF);
    };
    const auto le32 = [&](quint32 v) {
        le16(v & 0xFFFF);
        le16(v >> 16);
    };
    le16(10);  // version
    le16(0);   // flags
    le16(0);   // stored
    le16(0);
    le16(0);
    le32(crc);
    le32(quint32(dados.size()));
    le32(quint32(dados.size()));
    le16(1);  // name length
    le16(0);
    return z + "x" + dados;
}

quint32 crcDe(const QByteArray& b)
{
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
}

}  // namespace

TEST(PercentEncoding, TheKeptSetAndUpperCaseHexOfTheUtf8Bytes)
{
    const struct {
        const char* texto;
        const char* codificado;
    } casos[] = {
        {"12 3", "12%203"},
        {"a/b", "a%2Fb"},
        {"!$'()*,-._~", "!$'()*,-._~"},
        {"AZaz09", "AZaz09"},
        {"\"%<>[\\]^`{|}#&+/:;=?@", "%22%25%3C%3E%5B%5C%5D%5E%60%7B%7C%7D%23%26%2B%2F%3A%3B%3D%3F%40"},
        {"ç", "%C3%A7"},
        {"\t\x7F", "%09%7F"},
        {"", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(CodificarURL(u(c.texto)), u(c.codificado));
        EXPECT_EQ(DecodificarURL(u(c.codificado)), u(c.texto));
    }
    // Decoding: hex of either case; a "%" without two hex digits and "+" stay as they are.
    EXPECT_EQ(DecodificarURL(u("%c3%a7%4")), u("ç%4"));
    EXPECT_EQ(DecodificarURL(u("a+b%zz%")), u("a+b%zz%"));
}

TEST(TPkQueryParams, AsURLReadAndWritten)
{
    TPkQueryParams p;
    EXPECT_EQ(p.AsURL(), QString());
    p << u("a=1") << u("b=x y") << u("sem igual") << u("=anonimo") << u("c=") << u("d=e=f");
    EXPECT_EQ(p.AsURL(), u("a=1&b=x%20y&c=&d=e%3Df"));

    // Each line its own value, a repeated name included.
    p.clear();
    p << u("a=1") << u("a=2");
    EXPECT_EQ(p.AsURL(), u("a=1&a=2"));

    const struct {
        const char* texto;
        QStringList linhas;
    } escritos[] = {
        {"?a=1&b=2", {u("a=1"), u("b=2")}},
        {"  a=x%26y  ", {u("a=x&y")}},
        {"a%3Db=c%3Dd", {u("a=b=c=d")}},
        {"b=x%20y&c", {u("b=x y"), u("c")}},
        {"??a=1", {u("?a=1")}},
        {"", {}},
        {"?", {}},
    };
    for (const auto& e : escritos) {
        SCOPED_TRACE(e.texto);
        p.setAsURL(u(e.texto));
        EXPECT_EQ(QStringList(p), e.linhas);
    }
}

TEST(DescomprimirFluxo, ByTheSignatureWhateverTheServerSays)
{
    const QByteArray json = R"({"type":"https://pix.example/erro","title":"Não encontrado","status":404})";
    const QByteArray guardado = zipGuardado(json, crcDe(json) ^ 1);

    const struct {
        const char* nome;
        QByteArray corpo;
        QByteArray esperado;
    } casos[] = {
        {"gzip", loopback::gzipped(json), json},
        {"zlib", loopback::zlibbed(json), json},
        {"zip, deflated first entry", loopback::zipped("problema.json", json), json},
        {"zip, stored first entry", zipGuardado(json, crcDe(json)), json},
        {"plain JSON", json, json},
        {"empty", QByteArray(), QByteArray()},
        {"gzip truncated: as received", loopback::gzipped(json).left(20), loopback::gzipped(json).left(20)},
        {"gzip magic, then garbage", QByteArray("\x1F\x8B garbage", 10), QByteArray("\x1F\x8B garbage", 10)},
        {"zip header cut short", QByteArray("PK\x03\x04\x14", 5), QByteArray("PK\x03\x04\x14", 5)},
        {"stored zip entry with a wrong CRC", guardado, guardado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(DescomprimirFluxo(c.corpo), c.esperado);
    }

    // A compressed body larger than the limit once inflated gives nothing, and says so; one that fits exactly
    // is inflated. Every kind alike.
    const QByteArray grande(1001, 'a');
    const QByteArray cabe(1000, 'a');
    for (const auto& [nome, comprimir] : std::initializer_list<std::pair<const char*, QByteArray (*)(const QByteArray&)>>{
             {"gzip", [](const QByteArray& b) { return loopback::gzipped(b); }},
             {"zlib", [](const QByteArray& b) { return loopback::zlibbed(b); }},
             {"zip", [](const QByteArray& b) { return loopback::zipped("a.json", b); }},
             {"zip, stored", [](const QByteArray& b) { return zipGuardado(b, crcDe(b)); }}}) {
        SCOPED_TRACE(nome);
        bool grandeDemais = false;
        EXPECT_EQ(DescomprimirFluxo(comprimir(grande), 1000, &grandeDemais), QByteArray());
        EXPECT_TRUE(grandeDemais);
        EXPECT_EQ(DescomprimirFluxo(comprimir(cabe), 1000, &grandeDemais), cabe);
        EXPECT_FALSE(grandeDemais);
    }
    bool grandeDemais = true;
    EXPECT_EQ(DescomprimirFluxo(grande, 1000, &grandeDemais), grande);  // not compressed: not this reader's to cap
    EXPECT_FALSE(grandeDemais);
}

TEST(ConverterPEMParaDER, TheBlocksTheTlsLayerTakesAsDer)
{
    const loopback::TestPki& pki = loopback::TestPki::shared();
    EXPECT_EQ(ConverterPEMParaDER(pki.clientPem.certificate), pki.clientCertificateDer);
    EXPECT_EQ(ConverterPEMParaDER(pki.clientPem.key), pki.clientKeyDer);  // "BEGIN PRIVATE KEY"
    EXPECT_EQ(ConverterPEMParaDER(pki.clientCertificateDer), pki.clientCertificateDer);
    // Left to the TLS layer's own PEM reader: an encrypted PKCS#8 key, and texts that are not sound PEM.
    const QByteArray naoConvertidos[] = {
        pki.clientEncryptedKeyPem,
        "-----BEGIN CERTIFICATE-----\nnao e base64!\n-----END CERTIFICATE-----\n",
        "-----BEGIN CERTIFICATE-----\nTUlJ\n",
        "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00\n\nTUlJ\n"
        "-----END RSA PRIVATE KEY-----\n",
        "BEGIN and END but no block",
    };
    for (const QByteArray& t : naoConvertidos)
        EXPECT_EQ(ConverterPEMParaDER(t), t) << t.constData();
    // The first recognised block, between its own BEGIN and END lines, CR LF line ends included.
    EXPECT_EQ(ConverterPEMParaDER("lixo\r\n-----BEGIN RSA PRIVATE KEY-----\r\nTUl\r\nJ\r\n-----END RSA PRIVATE KEY-----\r\n"),
              QByteArray("MII"));
}

// A text of more than one block (a certificate with its key beside it, a certificate with its chain) is the TLS
// layer's to read as PEM: cut to its first block it would lose the key or the chain, or take a key for the
// certificate.
TEST(ConverterPEMParaDER, ATextOfSeveralBlocksIsLeftWhole)
{
    const loopback::TestPki& pki = loopback::TestPki::shared();
    const QByteArray textos[] = {
        pki.clientPem.certificate + pki.clientPem.key,
        pki.clientPem.key + pki.clientPem.certificate,
        pki.clientPem.certificate + pki.caPem,
        "Bag Attributes\n" + pki.clientPem.certificate + "Key Attributes: <No Attributes>\n" + pki.clientPem.key,
    };
    for (const QByteArray& t : textos)
        EXPECT_EQ(ConverterPEMParaDER(t), t) << t.left(40).constData();
}

TEST(TPkPIXProblema, ReadsTheProblemObject)
{
    TPkPIXProblema p;
    p.setAsJSON(u(R"({"type":"https://pix.bcb.gov.br/api/v2/error/CobOperacaoInvalida","title":"Cobrança inválida.",
        "status":400,"detail":"A requisição que busca alterar ou criar uma cobrança não respeita o schema.",
        "correlationId":"c-1","outro":[1,2],
        "violacoes":[{"razao":"O campo cob.valor.original não respeita o schema.","propriedade":"cob.valor.original"}]})")
                    .toUtf8());
    EXPECT_EQ(p.status, 400);
    EXPECT_EQ(p.title, u("Cobrança inválida."));
    EXPECT_EQ(p.correlationId, u("c-1"));
    ASSERT_EQ(p.violacoes.size(), 1);
    EXPECT_EQ(p.violacoes[0].propriedade, u("cob.valor.original"));
    EXPECT_EQ(p.violacoes[0].valor, QString());
    // Its JSON text: the members that are set, in a fixed order.
    EXPECT_EQ(p.AsJSON(), u(R"({"type":"https://pix.bcb.gov.br/api/v2/error/CobOperacaoInvalida","title":"Cobrança inválida.",)"
                            R"("status":400,"detail":"A requisição que busca alterar ou criar uma cobrança não respeita o schema.",)"
                            R"("correlationId":"c-1","violacoes":[{"razao":"O campo cob.valor.original não respeita o schema.",)"
                            R"("propriedade":"cob.valor.original"}]})"));

    // What is not a problem object raises JsonError and leaves the object as it was.
    const char* invalidos[] = {"[1]", "not json", "{\"status\":\"400\"}", "{\"title\":1}", "{\"violacoes\":{}}",
                               "{\"violacoes\":[1]}", "{\"status\":99999999999}", "{\"a\":1", ""};
    for (const char* t : invalidos) {
        SCOPED_TRACE(t);
        EXPECT_THROW(p.setAsJSON(t), JsonError);
        EXPECT_EQ(p.status, 400);
    }
    // null is absent.
    p.setAsJSON(R"({"status":null,"title":"t"})");
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.title, u("t"));
    EXPECT_THROW(p.setAsJSON(QByteArray(100, '[') + QByteArray(100, ']')), JsonError);
}

TEST(TPkPIXLocation, TheSchemasJsonAndTheirDateTimes)
{
    FusoHorario fuso("<-03>3");

    TPkPIXLocationCobSolicitada s;
    EXPECT_EQ(s.AsJSON(), u("{}"));
    s.tipoCob = tcoCobV;
    EXPECT_EQ(s.AsJSON(), u(R"({"tipoCob":"cobv"})"));
    s.setAsJSON(R"({"tipoCob":"cob"})");
    EXPECT_EQ(s.tipoCob, tcoCob);

    TPkPIXLocationCompleta c;
    c.setAsJSON(R"({"id": 9007199254740993, "txid": "fe7834b4060c488a9b0f89811be5f5cf",
        "location": "pix.example.com/qr/v2/827e3a8b", "tipoCob": "cob", "criacao": "2020-03-11T21:19:51.013Z"})");
    EXPECT_EQ(c.id, Q_INT64_C(9007199254740993));  // 64 bits, not a double
    EXPECT_EQ(c.txId, u("fe7834b4060c488a9b0f89811be5f5cf"));
    EXPECT_EQ(c.location, u("pix.example.com/qr/v2/827e3a8b"));
    EXPECT_EQ(c.tipoCob, tcoCob);
    EXPECT_EQ(c.criacao, QDateTime(QDate(2020, 3, 11), QTime(18, 19, 51, 13), Qt::UTC));  // the local reading
    EXPECT_EQ(c.AsJSON(), u(R"({"id":9007199254740993,"txid":"fe7834b4060c488a9b0f89811be5f5cf",)"
                            R"("location":"pix.example.com/qr/v2/827e3a8b","tipoCob":"cob",)"
                            R"("criacao":"2020-03-11T18:19:51.013-03:00"})"));

    const struct {
        const char* rfc3339;
        QDateTime leitura;
    } datas[] = {
        {"2024-12-31T23:30:00-01:00", QDateTime(QDate(2024, 12, 31), QTime(21, 30), Qt::UTC)},
        {"2024-01-01T00:00:00+05:30", QDateTime(QDate(2023, 12, 31), QTime(15, 30), Qt::UTC)},
        {"2024-02-29t10:00:00.5z", QDateTime(QDate(2024, 2, 29), QTime(7, 0, 0, 500), Qt::UTC)},
        {"2024-02-29T10:00:00.123456789Z", QDateTime(QDate(2024, 2, 29), QTime(7, 0, 0, 123), Qt::UTC)},
    };
    for (const auto& d : datas) {
        SCOPED_TRACE(d.rfc3339);
        c.setAsJSON(QByteArray(R"({"criacao":")") + d.rfc3339 + "\"}");
        EXPECT_EQ(c.criacao, d.leitura);
        EXPECT_EQ(c.id, 0);
    }

    const char* invalidos[] = {"[]", "\"x\"", R"({"id":"7"})", R"({"id":1.5})", R"({"id":18446744073709551615})",
                               R"({"tipoCob":"cobx"})", R"({"criacao":"2020-03-11 21:19"})",
                               R"({"criacao":"2023-02-29T00:00:00Z"})", R"({"criacao":"2020-03-11T21:19:51+24:00"})",
                               R"({"location":7})", "{"};
    c.setAsJSON(R"({"id":5})");
    for (const char* t : invalidos) {
        SCOPED_TRACE(t);
        EXPECT_THROW(c.setAsJSON(t), JsonError);
        EXPECT_EQ(c.id, 5);
    }
    c.setAsJSON("  \r\n");
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.AsJSON(), u("{}"));
}
