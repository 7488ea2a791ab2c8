// The PIX charge routines end to end: each creates bank 341's provider for one call and talks to the
// loopback test bank in the sandbox, which records the request line, headers and body it received. The bank's
// answers and the expected bodies are written from the central bank's PIX API (openapi.yaml, version 2.10.0).
// Also the charge schemas' JSON on their own.
#include "EmvWalker.h"
#include "PspTeste.h"

#include "charges/pix/UQrCode.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <ctime>

using namespace pixtest;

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

const char* const kChave = "7d9f0335-8dcc-4054-9bf9-0dbd61d36906";
const char* const kCobBase = "POST /api/jwt HTTP/1.1";
TConfiguracaoPix configuracao(double banco = 341)
{
    TConfiguracaoPix c;
    c.ChavePIX = u(kChave);
    c.RecebedorNome = u("Frigorífico São Bento Ltda");
    c.RecebedorCEP = u("79.002-000");
    c.RecebedorCidade = u("Campo Grande");
    c.RecebedorUF = u("MS");
    c.Ambiente = 0;
    c.TimeOut = 20000;
    c.CodigoBanco = banco;
    c.ClientID = u("cliente-341");
    c.ClientSecret = u("segredo-341");
    return c;
}

TCobranca cobranca()
{
    TCobranca c;
    c.CompradorNome = u("Açougue Boa Carne Ltda");
    c.CompradorDocumento = u("11.222.333/0001-81");
    c.ValorOriginal = 37;
    c.TempoExpiracao = 3600;
    return c;
}

// A JSON text as a document, to compare bodies whatever their spacing and member order.
QJsonDocument doc(const QByteArray& json)
{
    return QJsonDocument::fromJson(json);
}

// An immediate charge as the bank answers its creation (the API's example, with our key and location).
QByteArray cobGerada(const QByteArray& txid, const QByteArray& copiaECola, const QByteArray& status = "ATIVA")
{
    QByteArray r = R"({"calendario":{"criacao":"2020-09-09T17:15:00.358-03:00","expiracao":3600},"txid":")" + txid
        + R"(","revisao":0,"loc":{"id":789,"location":"pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25","tipoCob":"cob"},)"
          R"("location":"pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25","status":")"
        + status
        + R"(","devedor":{"cnpj":"12345678000195","nome":"Empresa de Serviços SA"},"valor":{"original":"37.00","modalidadeAlteracao":1},)"
          R"("chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906","solicitacaoPagador":"Serviço realizado.")";
    if (!copiaECola.isNull())
        r += R"(,"pixCopiaECola":")" + copiaECola + '"';
    return r + '}';
}

const QByteArray kCopiaECola =
    "00020101021226830014BR.GOV.BCB.PIX2561pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca255204000053039865802BR5905Teste6008BRASILIA62070503***6304ABCD";

// A paid immediate charge with two payments, members as the API names them.
const QByteArray kCobPaga =
    R"({"calendario":{"criacao":"2020-09-09T20:15:00.358Z","expiracao":3600},"txid":"7978c0c97ea847e78e8849634473c1f1",)"
    R"("revisao":1,"loc":{"id":789,"location":"pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25","tipoCob":"cob"},)"
    R"("location":"pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25","status":"CONCLUIDA",)"
    R"("devedor":{"cnpj":"12345678000195","nome":"Empresa de Serviços SA"},"valor":{"original":"110.00","modalidadeAlteracao":0},)"
    R"("chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906","solicitacaoPagador":"Serviço realizado.",)"
    R"("pix":[{"endToEndId":"E12345678202009091221abcdef12345","txid":"7978c0c97ea847e78e8849634473c1f1","valor":"110.00",)"
    R"("horario":"2020-09-09T20:15:00.358Z","infoPagador":"0123456789"},)"
    R"({"endToEndId":"E12345678202009091221ghijkl67890","txid":"7978c0c97ea847e78e8849634473c1f1","valor":"5.00",)"
    R"("horario":"2020-09-10T10:00:00-03:00"}]})";

const QByteArray kCobVGerada =
    R"({"calendario":{"criacao":"2020-09-09T20:15:00.358Z","dataDeVencimento":"2020-12-31","validadeAposVencimento":30},)"
    R"("txid":"7978c0c97ea847e78e8849634473c1f1","revisao":0,)"
    R"("loc":{"id":789,"location":"pix.example.com/qr/c2/cobv/9d36b84fc70b478fb95c12729b90ca25","tipoCob":"cobv","criacao":"2020-09-09T20:15:00.358Z"},)"
    R"("status":"ATIVA","devedor":{"cnpj":"12345678000195","nome":"Empresa de Serviços SA"},)"
    R"("recebedor":{"cnpj":"56989000019533","nome":"Empresa de Logística SA","logradouro":"Rua 15 Numero 1200, Bairro São Luiz","cidade":"São Paulo","uf":"SP","cep":"70800100"},)"
    R"("valor":{"original":"567.89"},"chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906","solicitacaoPagador":"Informar cartão fidelidade",)"
    R"("pixCopiaECola":"00020101021226830014BR.GOV.BCB.PIX2561qrpix.example.com/qr/c2/cobv/9d36b84fc70b478fb95c12729b90ca25)"
    R"(5204000053039865802BR5905Teste6008BRASILIA62070503***6304D4A4"})";

const QByteArray kNaoEncontrada =
    R"({"type":"https://pix.bcb.gov.br/api/v2/error/CobNaoEncontrado","title":"Cobrança não encontrada","status":404,)"
    R"("detail":"Cobrança não encontrada para o txid informado."})";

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

}  // namespace

TEST(UQrCode, OnlyBankCode341ExactlyHasAProvider)
{
    for (double codigo : {341.0, 341.5, 0.0}) {
        SCOPED_TRACE(codigo);
        Banco341 b({token("tok-1"), json(201, "Created", cobGerada("X", kCopiaECola))});
        const TConfiguracaoPix cfg = configuracao(codigo);
        TCobranca cob = cobranca();
        const TDadosQrCode r = CriarCobrancaImediataPix(cfg, cob);
        if (codigo == 341.0) {
            ASSERT_EQ(b.pedidos().size(), 2u);
            EXPECT_EQ(b.pedidos()[0].requestLine, QByteArray(kCobBase));
            EXPECT_EQ(r.QrCode, QString::fromLatin1(kCopiaECola));
            continue;
        }
        EXPECT_EQ(r, TDadosQrCode());
        EXPECT_EQ(CriarCobrancaVencimentoPix(cfg, cob), TDadosQrCode());
        EXPECT_EQ(CriarQrCodeLocation(cfg, cob), TDadosQrCode());
        cob.QR_IDLOCATION = u("789");
        cob.QR_LOCATION = u("pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25");
        EXPECT_EQ(ConsultarQrCodeLocation(cfg, cob), TDadosQrCode());
        TPkPIXCobCompleta lida;
        TDadosPagamento pagamento;
        EXPECT_TRUE(CancelarCobrancaVencimento(cfg, cob));  // no txid: nothing to cancel
        EXPECT_TRUE(ConsultarPagamentoPix(cfg, cob, lida, pagamento));
        cob.QR_TXID = u("7978c0c97ea847e78e8849634473c1f1");
        EXPECT_EQ(CriarCobrancaImediataPix(cfg, cob), TDadosQrCode());
        EXPECT_FALSE(CancelarCobrancaVencimento(cfg, cob));
        EXPECT_FALSE(ConsultarPagamentoPix(cfg, cob, lida, pagamento));
        EXPECT_TRUE(b.pedidos().empty());
        // The stored location's QR text needs no provider.
        EXPECT_TRUE(MontarQrCodeDinamico(cfg, cob).QrCode.startsWith(QStringLiteral("000201")));
    }
}

TEST(UQrCode, TheImmediateChargeRequestAndThePayer)
{
    const struct {
        const char* nome;
        const char* documento;
        const char* devedor;  // the JSON of "devedor"; nullptr: none; "!": raises
        const char* mensagem;
    } casos[] = {
        {"   ", "123.456.789-09", nullptr, nullptr},
        {"  João da Silva ", "123.456.789-09", R"({"cpf":"12345678909","nome":"João da Silva"})", nullptr},
        {"Açougue Boa Carne Ltda", "11.222.333/0001-81", R"({"cnpj":"11222333000181","nome":"Açougue Boa Carne Ltda"})", nullptr},
        {"Açougue Boa Carne Ltda", "112.223.330-001", "!", "EPkPixException: CNPJ inválido: 112223330001"},
        {"Açougue Boa Carne Ltda", "1122233300018", "!", "EPkPixException: CNPJ inválido: 1122233300018"},
        {"João da Silva", "123.456.789-00", "!", "EPkPixException: CPF inválido: 12345678900"},
        {"João da Silva", " - ", "!",
         "EPkPixException: Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ"},
        // The Receita Federal's alphanumeric CNPJ, in upper case as the API's pattern [0-9A-Z]{14} takes it.
        {"Empresa Nova Ltda", "12.ABC.345/01DE-35", R"({"cnpj":"12ABC34501DE35","nome":"Empresa Nova Ltda"})", nullptr},
        {"Empresa Nova Ltda", "12.abc.345/01de-35", R"({"cnpj":"12ABC34501DE35","nome":"Empresa Nova Ltda"})", nullptr},
        {"Empresa Nova Ltda", "12.ABC.345/01DE-36", "!", "EPkPixException: CNPJ inválido: 12ABC34501DE36"},
        {"João da Silva", "CPF 123.456.789-09", R"({"cpf":"12345678909","nome":"João da Silva"})", nullptr},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.documento);
        Banco341 b({token("tok-1"), json(201, "Created", cobGerada("X", kCopiaECola))});
        TCobranca cob = cobranca();
        cob.CompradorNome = u(k.nome);
        cob.CompradorDocumento = u(k.documento);
        cob.ValorOriginal = 1500.5;
        cob.AlterarValor = true;
        if (k.devedor && QLatin1String(k.devedor) == QLatin1String("!")) {
            EXPECT_EQ(mensagemDe([&] { CriarCobrancaImediataPix(configuracao(), cob); }), u(k.mensagem));
            EXPECT_TRUE(b.pedidos().empty());
            continue;
        }
        const TDadosQrCode r = CriarCobrancaImediataPix(configuracao(), cob);
        const std::vector<Request> p = b.pedidos();
        ASSERT_EQ(p.size(), 2u);
        const QString txid = txidDe(p[1]);
        EXPECT_TRUE(txidNovo(txid)) << qPrintable(txid);
        EXPECT_EQ(caminhoDe(p[1]), QStringLiteral("PUT ") + kCaminho + QStringLiteral("/cob/") + txid + QStringLiteral(" HTTP/1.1"));
        EXPECT_EQ(p[1].header("Content-Type"), "application/json");
        EXPECT_EQ(primeiroCabecalho(p[1]), "Authorization:Bearer tok-1");
        QByteArray esperado = R"({"calendario":{"expiracao":3600},)";
        if (k.devedor)
            esperado += R"("devedor":)" + QByteArray(k.devedor) + ',';
        esperado += R"("valor":{"original":"1500.50","modalidadeAlteracao":1},"chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"})";
        EXPECT_EQ(doc(p[1].body), doc(esperado)) << p[1].body.constData();
        EXPECT_FALSE(p[1].body.contains("solicitacaoPagador"));
        EXPECT_EQ(r.IdTX, txid);
        EXPECT_EQ(r.idLocation, u("789"));
        EXPECT_EQ(r.Location, u("pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25"));
        EXPECT_EQ(r.QrCode, QString::fromLatin1(kCopiaECola));
    }
}

TEST(UQrCode, ThePayerNameIsCutTo200Characters)
{
    Banco341 b({token("tok-1"), json(201, "Created", cobGerada("X", kCopiaECola))});
    TCobranca cob = cobranca();
    cob.CompradorNome = QString(199, QLatin1Char('a')) + u("çb");
    CriarCobrancaImediataPix(configuracao(), cob);
    ASSERT_EQ(b.pedidos().size(), 2u);
    const QJsonDocument d = doc(b.pedidos()[1].body);
    EXPECT_EQ(d[QStringLiteral("devedor")][QStringLiteral("nome")].toString(), QString(199, QLatin1Char('a')) + u("ç"));
}

TEST(UQrCode, AnActiveChargeIsReusedAnyOtherGetsANewTxid)
{
    const QString guardado = u("7978c0c97ea847e78e8849634473c1f1");
    const QString location = u("pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25");
    const struct {
        const char* caso;
        QByteArray status;
        bool comLocation;
        bool reusa;
    } casos[] = {
        {"active, location stored", "ATIVA", true, true},
        {"paid", "CONCLUIDA", true, false},
        {"removed by the bank", "REMOVIDA_PELO_PSP", true, false},
        {"active, no location stored", "ATIVA", false, false},
    };
    QStringList novos;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        Banco341 b({token("tok-1"), json(200, "OK", cobGerada(guardado.toLatin1(), kCopiaECola, k.status)),
                    json(201, "Created", cobGerada("NOVO", " " + kCopiaECola + "\\n"))});
        TCobranca cob = cobranca();
        cob.QR_TXID = guardado;
        cob.QR_IDLOCATION = u("789");
        if (k.comLocation)
            cob.QR_LOCATION = location;
        const TDadosQrCode r = CriarCobrancaImediataPix(configuracao(), cob);
        const std::vector<Request> p = b.pedidos();
        ASSERT_EQ(p.size(), k.reusa ? 2u : 3u);
        EXPECT_EQ(caminhoDe(p[1]), QStringLiteral("GET ") + kCaminho + QStringLiteral("/cob/") + guardado + QStringLiteral(" HTTP/1.1"));
        EXPECT_TRUE(p[1].body.isEmpty());
        if (k.reusa) {
            EXPECT_EQ(r.IdTX, guardado);
            EXPECT_EQ(r.idLocation, u("789"));
            EXPECT_EQ(r.Location, location);
            Campos c;
            EXPECT_EQ(problemasEMV(r.QrCode, {true, false}, &c), QStringList()) << qPrintable(r.QrCode);
            // The charge's txid (32 characters) passes the BR Code's 25: the location names the charge.
            EXPECT_EQ(c.extra.value(QStringLiteral("05")), u("***"));
            EXPECT_EQ(c.conta.value(QStringLiteral("25")), location);
            continue;
        }
        EXPECT_TRUE(caminhoDe(p[2]).startsWith(QStringLiteral("PUT ") + kCaminho + QStringLiteral("/cob/")));
        const QString txid = txidDe(p[2]);
        EXPECT_TRUE(txidNovo(txid)) << qPrintable(txid);
        novos << txid;
        EXPECT_EQ(r, (TDadosQrCode{u("789"), location, QString::fromLatin1(kCopiaECola), txid}));
    }
    novos.removeDuplicates();
    EXPECT_EQ(novos.size(), 3);
}

TEST(UQrCode, WithoutTheBanksCopyAndPasteTextTheCodeIsBuiltFromTheLocation)
{
    Banco341 b({token("tok-1"), json(201, "Created", cobGerada("X", "  ")), token("tok-2"),
                json(201, "Created", cobGerada("X", QByteArray()))});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TDadosQrCode r = CriarCobrancaImediataPix(configuracao(), cobranca());
        Campos c;
        EXPECT_EQ(problemasEMV(r.QrCode, {true, false}, &c), QStringList()) << qPrintable(r.QrCode);
        EXPECT_EQ(c.conta.value(QStringLiteral("25")), u("pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25"));
        EXPECT_EQ(c.extra.value(QStringLiteral("05")), u("***"));
        EXPECT_EQ(c.valor.value(QStringLiteral("59")), u("Frigorifico Sao Bento Ltd"));
        EXPECT_EQ(c.valor.value(QStringLiteral("60")), u("Campo Grande"));
    }
}

// A 201 whose body names no location and no copy-and-paste text created nothing a payer can pay: the routines
// fail as on a refusal, the endpoint keeps the problem.
TEST(UQrCode, ACreationAnsweredWithoutALocationIsAFailure)
{
    const QByteArray semLocation =
        R"({"calendario":{"criacao":"2020-09-09T17:15:00.358-03:00","expiracao":3600},"txid":"X","revisao":0,)"
        R"("status":"ATIVA","valor":{"original":"37.00"},"chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"})";
    const QByteArray locVazia = R"({"txid":"X","loc":{"id":789,"location":"","tipoCob":"cob"},"status":"ATIVA"})";
    for (const QByteArray& corpo : {QByteArray(), QByteArray("   \r\n"), QByteArray("{}"), semLocation, locVazia}) {
        SCOPED_TRACE(corpo.toStdString());
        Banco341 b({token("tok-1"), json(201, "Created", corpo), token("tok-2"), json(201, "Created", corpo),
                    token("tok-3"), json(201, "Created", corpo)});
        const QString semLocation = QStringLiteral(
            ": o PSP respondeu 201 Resposta sem location: O PSP respondeu 201 sem a location da cobrança (loc.location) e sem "
            "pixCopiaECola.");
        // The PSP made a charge it gave no location for: the next try asks for it by its txid.
        const QString criada = QStringLiteral(" A cobrança %1 pode ter sido criada: a próxima tentativa a consulta antes "
                                              "de criar outra.");
        const auto ultimoTxid = [&] { return txidDe(b.pedidos().back()); };
        const QString imediata = mensagemDe([] { CriarCobrancaImediataPix(configuracao(), cobranca()); });
        EXPECT_EQ(imediata, QStringLiteral("EPkPixProblemaException: Criar cobrança imediata") + semLocation
                                + criada.arg(ultimoTxid()));
        TCobranca comVencimento = cobranca();
        comVencimento.Vencimento = paraTDateTime(QDate(2025, 3, 10));
        const QString vencimento = mensagemDe([&] { CriarCobrancaVencimentoPix(configuracao(), comVencimento); });
        EXPECT_EQ(vencimento, QStringLiteral("EPkPixProblemaException: Criar cobrança com vencimento") + semLocation
                                  + criada.arg(ultimoTxid()));
        EXPECT_TRUE(mensagemDe([] { CriarQrCodeLocation(configuracao(), cobranca()); })
                        .startsWith(QStringLiteral("EPkPixProblemaException: Criar location: o PSP respondeu 201 Resposta sem location")));
        EXPECT_EQ(b.pedidos().size(), 6u);
    }

    // The endpoint's problem tells why.
    Banco341 b({token("tok-1"), json(201, "Created", "{}")});
    TPkPixCD pix;
    TPkPSPItau psp;
    ASSERT_TRUE(ConfigurarPixCD(configuracao(), pix, psp));
    EXPECT_FALSE(psp.epCob().CriarCobrancaImediata(u("Fatura123")));
    EXPECT_EQ(psp.epCob().Problema().status, 201);
    EXPECT_EQ(psp.epCob().Problema().title, u("Resposta sem location"));
    EXPECT_TRUE(psp.epCob().CobGerada().loc.location.isEmpty());

    // Nor does the component build a code without one.
    EXPECT_EQ(mensagemDe([&] { pix.GerarQRCodeDinamico(QString()); }), u("EPkPixException: Location não informada\r\n"));
    EXPECT_EQ(mensagemDe([&] { pix.GerarQRCodeDinamico(u("  ")); }), u("EPkPixException: Location não informada\r\n"));
}

TEST(UQrCode, ARefusedChargeRaisesTheProblem)
{
    Banco341 b({token("tok-1"),
                json(400, "Bad Request",
                     R"({"type":"https://pix.bcb.gov.br/api/v2/error/CobOperacaoInvalida","title":"Cobrança inválida.","status":400})"),
                token("tok-2"), json(400, "Bad Request", R"({"title":"Cobrança inválida.","status":400})")});
    EXPECT_EQ(mensagemDe([] { CriarCobrancaImediataPix(configuracao(), cobranca()); }),
              u("EPkPixProblemaException: Criar cobrança imediata: o PSP respondeu 400 Cobrança inválida."));
    // A due-date charge without a payer goes out; the bank's refusal is the answer.
    TCobranca semDevedor = cobranca();
    semDevedor.CompradorNome.clear();
    semDevedor.Vencimento = paraTDateTime(QDate(2025, 3, 10));
    EXPECT_EQ(mensagemDe([&] { CriarCobrancaVencimentoPix(configuracao(), semDevedor); }),
              u("EPkPixProblemaException: Criar cobrança com vencimento: o PSP respondeu 400 Cobrança inválida."));
    ASSERT_EQ(b.pedidos().size(), 4u);
    EXPECT_FALSE(b.pedidos()[3].body.contains("devedor"));
}

TEST(UQrCode, TheDueDateChargeRequest)
{
    const struct {
        const char* caso;
        int multa, juros, desconto;
        const char* valorJson;  // the expected "valor"
    } casos[] = {
        {"fixed-date discount (amount)", 1, 1, 1,
         R"({"original":"1500.00","multa":{"modalidade":1,"valorPerc":"2.00"},"juros":{"modalidade":1,"valorPerc":"0.33"},)"
         R"("desconto":{"modalidade":1,"descontoDataFixa":[{"data":"2025-03-10","valorPerc":"5.00"}]}})"},
        {"fixed-date discount (percentage)", 2, 8, 2,
         R"({"original":"1500.00","multa":{"modalidade":2,"valorPerc":"2.00"},"juros":{"modalidade":8,"valorPerc":"0.33"},)"
         R"("desconto":{"modalidade":2,"descontoDataFixa":[{"data":"2025-03-10","valorPerc":"5.00"}]}})"},
        {"discount per calendar day", 2, 3, 3,
         R"({"original":"1500.00","multa":{"modalidade":2,"valorPerc":"2.00"},"juros":{"modalidade":3,"valorPerc":"0.33"},)"
         R"("desconto":{"modalidade":3,"valorPerc":"5.00"}})"},
        {"codes outside the table go as they are", 7, 12, 9,
         R"({"original":"1500.00","multa":{"modalidade":7,"valorPerc":"2.00"},"juros":{"modalidade":12,"valorPerc":"0.33"},)"
         R"("desconto":{"modalidade":9,"valorPerc":"5.00"}})"},
        {"no fine, interest or discount", 0, 0, 0, R"({"original":"1500.00"})"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        Banco341 b({token("tok-1"), json(201, "Created", kCobVGerada)});
        TCobranca cob = cobranca();
        cob.CompradorNome = u("João da Silva");
        cob.CompradorDocumento = u("12345678909");
        cob.Vencimento = paraTDateTime(QDate(2025, 3, 10));
        cob.DiasPagarAposVenc = 30;
        cob.ValorOriginal = 1500;
        cob.MultaModaliade = k.multa;
        cob.MultaValorPerc = k.multa ? 2 : 0;
        cob.JurosModaliade = k.juros;
        cob.JurosValorPerc = k.juros ? 0.333 : 0;
        cob.DescontoModaliade = k.desconto;
        cob.DescontoValorPerc = k.desconto ? 5 : 0;
        cob.TempoExpiracao = 3600;  // not a due-date charge's
        cob.AlterarValor = true;    // nor this
        const TDadosQrCode r = CriarCobrancaVencimentoPix(configuracao(), cob);
        const std::vector<Request> p = b.pedidos();
        ASSERT_EQ(p.size(), 2u);
        const QString txid = txidDe(p[1]);
        EXPECT_TRUE(txidNovo(txid)) << qPrintable(txid);
        EXPECT_EQ(caminhoDe(p[1]), QStringLiteral("PUT ") + kCaminho + QStringLiteral("/cobv/") + txid + QStringLiteral(" HTTP/1.1"));
        EXPECT_EQ(p[1].header("Content-Type"), "application/json");
        const QByteArray esperado = R"({"calendario":{"dataDeVencimento":"2025-03-10","validadeAposVencimento":30},)"
                                    R"("devedor":{"cpf":"12345678909","nome":"João da Silva"},"valor":)"
            + QByteArray(k.valorJson) + R"(,"chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"})";
        EXPECT_EQ(doc(p[1].body), doc(esperado)) << p[1].body.constData();
        EXPECT_EQ(r.IdTX, txid);
        EXPECT_EQ(r.idLocation, u("789"));
        EXPECT_EQ(r.Location, u("pix.example.com/qr/c2/cobv/9d36b84fc70b478fb95c12729b90ca25"));
        EXPECT_TRUE(r.QrCode.startsWith(u("00020101021226830014BR.GOV.BCB.PIX2561qrpix.example.com/qr/c2/cobv/")));
    }
}

TEST(UQrCode, CancellingADueDateCharge)
{
    const QString txid = u("7978c0c97ea847e78e8849634473c1f1");
    Banco341 b({token("tok-1"), json(200, "OK", kCobVGerada), token("tok-2"), json(404, "Not Found", kNaoEncontrada)});
    TCobranca cob = cobranca();
    EXPECT_TRUE(CancelarCobrancaVencimento(configuracao(), cob));
    EXPECT_TRUE(b.pedidos().empty());
    cob.QR_TXID = txid;
    EXPECT_TRUE(CancelarCobrancaVencimento(configuracao(), cob));
    EXPECT_FALSE(CancelarCobrancaVencimento(configuracao(), cob));
    const std::vector<Request> p = b.pedidos();
    ASSERT_EQ(p.size(), 4u);
    for (int i : {1, 3}) {
        EXPECT_EQ(caminhoDe(p[i]), QStringLiteral("PATCH ") + kCaminho + QStringLiteral("/cobv/") + txid + QStringLiteral(" HTTP/1.1"));
        EXPECT_EQ(doc(p[i].body), doc(R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})")) << p[i].body.constData();
        EXPECT_EQ(p[i].header("Content-Type"), "application/json");
    }
}

TEST(UQrCode, ThePaymentOfAnImmediateCharge)
{
    FusoHorario fuso("<-03>3");
    const QString txid = u("7978c0c97ea847e78e8849634473c1f1");
    const TDateTime antes = paraTDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    TCobranca cob = cobranca();
    cob.QR_TXID = txid;
    {
        SCOPED_TRACE("paid twice: the first payment");
        Banco341 b({token("tok-1"), json(200, "OK", kCobPaga)});
        TPkPIXCobCompleta lida;
        TDadosPagamento pagamento;
        EXPECT_TRUE(ConsultarPagamentoPix(configuracao(), cob, lida, pagamento));
        ASSERT_EQ(b.pedidos().size(), 2u);
        EXPECT_EQ(caminhoDe(b.pedidos()[1]), QStringLiteral("GET ") + kCaminho + QStringLiteral("/cob/") + txid + QStringLiteral(" HTTP/1.1"));
        EXPECT_EQ(pagamento.Status, stcCONCLUIDA);
        EXPECT_EQ(pagamento.Valor, 110.0);
        EXPECT_EQ(pagamento.endToEndId, u("E12345678202009091221abcdef12345"));
        EXPECT_EQ(leituraDe(pagamento.DataHora), QDateTime(QDate(2020, 9, 9), QTime(17, 15, 0, 358), Qt::UTC));
        const QJsonDocument retorno = doc(pagamento.Retorno);
        EXPECT_EQ(retorno[QStringLiteral("status")].toString(), u("CONCLUIDA"));
        EXPECT_EQ(retorno[QStringLiteral("pix")][1][QStringLiteral("endToEndId")].toString(), u("E12345678202009091221ghijkl67890"));
        EXPECT_EQ(lida.txid, txid);
        EXPECT_EQ(lida.revisao, 1);
        ASSERT_EQ(lida.pix.size(), 2);
        EXPECT_EQ(lida.pix[1].valor, Currency::deCentavos(500));
        EXPECT_EQ(lida.pix[1].horario, QDateTime(QDate(2020, 9, 10), QTime(10, 0), Qt::UTC));
    }
    {
        SCOPED_TRACE("active: no payment yet");
        Banco341 b({token("tok-1"), json(200, "OK", cobGerada(txid.toLatin1(), kCopiaECola))});
        TPkPIXCobCompleta lida;
        TDadosPagamento pagamento{u("E-antigo"), 9.5, antes, stcCONCLUIDA, "antes"};
        EXPECT_TRUE(ConsultarPagamentoPix(configuracao(), cob, lida, pagamento));
        EXPECT_EQ(pagamento.Status, stcATIVA);
        EXPECT_EQ(pagamento.Valor, 0.0);
        EXPECT_EQ(pagamento.endToEndId, QString());
        EXPECT_EQ(pagamento.DataHora, antes);
        // Every member of the answer is known, and its times are written in the workstation's offset.
        EXPECT_EQ(doc(pagamento.Retorno), doc(cobGerada(txid.toLatin1(), kCopiaECola))) << pagamento.Retorno.constData();
        EXPECT_EQ(lida.pixCopiaECola, QString::fromLatin1(kCopiaECola));
    }
    {
        SCOPED_TRACE("not found: the cleared charge, then the problem raised");
        Banco341 b({token("tok-1"), json(404, "Not Found", kNaoEncontrada)});
        TPkPIXCobCompleta lida;
        lida.txid = u("de-antes");
        lida.status = stcATIVA;
        TDadosPagamento pagamento{u("E-antigo"), 9.5, antes, stcCONCLUIDA, "antes"};
        EXPECT_EQ(mensagemDe([&] { ConsultarPagamentoPix(configuracao(), cob, lida, pagamento); }),
                  u("EPkPixProblemaException: Consultar cobrança imediata 7978c0c97ea847e78e8849634473c1f1: o PSP respondeu 404 "
                    "Cobrança não encontrada: Cobrança não encontrada para o txid informado."));
        EXPECT_EQ(lida.txid, QString());
        EXPECT_EQ(lida.status, stcNENHUM);
        EXPECT_EQ(pagamento.Status, stcNENHUM);
        EXPECT_EQ(pagamento.Valor, 0.0);
        EXPECT_EQ(pagamento.endToEndId, QString());
        EXPECT_EQ(pagamento.DataHora, antes);
        EXPECT_EQ(pagamento.Retorno, QByteArray("{}"));
    }
    {
        SCOPED_TRACE("no txid: nothing read, nothing changed");
        Banco341 b(std::vector<Response>{});
        TCobranca semTxid = cobranca();
        TPkPIXCobCompleta lida;
        lida.txid = u("de-antes");
        TDadosPagamento pagamento{u("E-antigo"), 9.5, antes, stcCONCLUIDA, "antes"};
        EXPECT_TRUE(ConsultarPagamentoPix(configuracao(), semTxid, lida, pagamento));
        EXPECT_EQ(lida.txid, u("de-antes"));
        EXPECT_EQ(pagamento.endToEndId, u("E-antigo"));
        EXPECT_TRUE(b.pedidos().empty());
    }
}

TEST(UQrCode, AmountsFromADoubleToTheWire)
{
    const struct {
        double valor;
        qint64 unidades;
        const char* fio;
    } casos[] = {{10.125, 101250, "10.13"}, {0.005, 50, "0.01"}, {1234567890.99, 12345678909900, "1234567890.99"},
                 {0.0049, 49, "0.00"}, {37, 370000, "37.00"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.fio);
        EXPECT_EQ(MoedaDeDouble(k.valor).unidades(), k.unidades);
        Banco341 b({token("tok-1"), json(201, "Created", cobGerada("X", kCopiaECola))});
        TCobranca cob = cobranca();
        cob.ValorOriginal = k.valor;
        CriarCobrancaImediataPix(configuracao(), cob);
        ASSERT_EQ(b.pedidos().size(), 2u);
        EXPECT_EQ(doc(b.pedidos()[1].body)[QStringLiteral("valor")][QStringLiteral("original")].toString(), u(k.fio));
    }
    EXPECT_THROW(MoedaDeDouble(std::nan("")), Error);
    EXPECT_THROW(MoedaDeDouble(1e300), Error);
}

TEST(UQrCode, Locations)
{
    const QByteArray location =
        R"({"id":7716,"txid":"fe7834b4060c488a9b0f89811be5f5cf","location":"pix.example.com/qr/v2/827e3a8b","tipoCob":"cob","criacao":"2020-03-11T21:19:51.013Z"})";
    {
        SCOPED_TRACE("created and read back");
        Banco341 b({token("tok-1"), json(201, "Created", location), token("tok-2"), json(200, "OK", location)});
        const TDadosQrCode criada = CriarQrCodeLocation(configuracao(), cobranca());
        TCobranca cob = cobranca();
        cob.QR_IDLOCATION = criada.idLocation;
        const TDadosQrCode lida = ConsultarQrCodeLocation(configuracao(), cob);
        const std::vector<Request> p = b.pedidos();
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(caminhoDe(p[1]), QStringLiteral("POST ") + kCaminho + QStringLiteral("/loc HTTP/1.1"));
        EXPECT_EQ(caminhoDe(p[3]), QStringLiteral("GET ") + kCaminho + QStringLiteral("/loc/7716 HTTP/1.1"));
        for (const TDadosQrCode& r : {criada, lida}) {
            EXPECT_EQ(r.idLocation, u("7716"));
            EXPECT_EQ(r.Location, u("pix.example.com/qr/v2/827e3a8b"));
            EXPECT_EQ(r.IdTX, u("fe7834b4060c488a9b0f89811be5f5cf"));
            Campos c;
            EXPECT_EQ(problemasEMV(r.QrCode, {true, false}, &c), QStringList()) << qPrintable(r.QrCode);
            EXPECT_EQ(c.extra.value(QStringLiteral("05")), u("***"));
        }
    }
    {
        SCOPED_TRACE("no receiver city: the bank created it, the routine raises");
        Banco341 b({token("tok-1"), json(201, "Created", location)});
        TConfiguracaoPix cfg = configuracao();
        cfg.RecebedorCidade.clear();
        EXPECT_EQ(mensagemDe([&] { CriarQrCodeLocation(cfg, cobranca()); }),
                  u("EPkPixException: Cidade do Recebedor não informada\r\n"));
        ASSERT_EQ(b.pedidos().size(), 2u);
        EXPECT_EQ(caminhoDe(b.pedidos()[1]), QStringLiteral("POST ") + kCaminho + QStringLiteral("/loc HTTP/1.1"));
    }
    {
        SCOPED_TRACE("refused and not found raise; no stored id reads nothing");
        Banco341 b({token("tok-1"), json(400, "Bad Request", R"({"title":"Location inválida","status":400})"), token("tok-2"),
                    json(404, "Not Found", kNaoEncontrada)});
        TCobranca cob = cobranca();
        cob.QR_IDLOCATION = u("1");
        EXPECT_EQ(mensagemDe([&] { CriarQrCodeLocation(configuracao(), cob); }),
                  u("EPkPixProblemaException: Criar location: o PSP respondeu 400 Location inválida."));
        EXPECT_EQ(mensagemDe([&] { ConsultarQrCodeLocation(configuracao(), cob); }),
                  u("EPkPixProblemaException: Consultar location 1: o PSP respondeu 404 Cobrança não encontrada: Cobrança não "
                    "encontrada para o txid informado."));
        cob.QR_IDLOCATION.clear();
        EXPECT_EQ(ConsultarQrCodeLocation(configuracao(), cob), TDadosQrCode());
        EXPECT_EQ(b.pedidos().size(), 4u);
    }
}

TEST(UQrCode, TheDynamicCodeOfAStoredLocation)
{
    const TConfiguracaoPix cfg = configuracao(104);  // any bank
    TCobranca cob = cobranca();
    EXPECT_EQ(MontarQrCodeDinamico(cfg, cob), TDadosQrCode());
    cob.QR_LOCATION = u("pix.example.com/qr/v2/827e3a8b");
    EXPECT_EQ(MontarQrCodeDinamico(cfg, cob), TDadosQrCode());
    cob.QR_IDLOCATION = u("7716");
    // A stored location of blanks names nothing to pay: no code, as without one.
    for (const char* branco : {" ", "  \t "}) {
        SCOPED_TRACE(branco);
        TCobranca semLocation = cob;
        semLocation.QR_LOCATION = u(branco);
        EXPECT_EQ(MontarQrCodeDinamico(cfg, semLocation), TDadosQrCode());
        semLocation = cob;
        semLocation.QR_IDLOCATION = u(branco);
        EXPECT_EQ(MontarQrCodeDinamico(cfg, semLocation), TDadosQrCode());
    }
    // A txid the BR Code holds (letters and digits, at most 25) goes into it; a charge's longer one does not.
    for (const char* txid : {"", "Fatura123", "fe7834b4060c488a9b0f89811be5f5cf"}) {
        SCOPED_TRACE(txid);
        cob.QR_TXID = u(txid);
        const TDadosQrCode r = MontarQrCodeDinamico(cfg, cob);
        EXPECT_EQ(r.idLocation, u("7716"));
        EXPECT_EQ(r.Location, cob.QR_LOCATION);
        EXPECT_EQ(r.IdTX, u(txid));
        Campos c;
        EXPECT_EQ(problemasEMV(r.QrCode, {true, false}, &c), QStringList()) << qPrintable(r.QrCode);
        EXPECT_EQ(c.extra.value(QStringLiteral("05")), qstrlen(txid) && qstrlen(txid) <= 25 ? u(txid) : u("***"));
        EXPECT_EQ(c.conta.value(QStringLiteral("25")), cob.QR_LOCATION);
        EXPECT_EQ(c.valor.value(QStringLiteral("61")), u("79002000"));
    }
}

TEST(UQrCode, ReusingWhenTheCodeCannotBeBuilt)
{
    TConfiguracaoPix cfg = configuracao();
    TCobranca cob = cobranca();
    cob.QR_TXID = u("7978c0c97ea847e78e8849634473c1f1");
    cob.QR_IDLOCATION = u("789");
    cob.QR_LOCATION = u("pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25");
    TPkPixCD semNome;
    EXPECT_EQ(ReaproveitarQrCode(cfg, cob, semNome), (TDadosQrCode{u("789"), cob.QR_LOCATION, QString(), cob.QR_TXID}));
    cob.QR_LOCATION.clear();
    EXPECT_EQ(ReaproveitarQrCode(cfg, cob, semNome), TDadosQrCode());
}

TEST(UQrCode, NewTxidsAreRandomVersion4Guids)
{
    QStringList vistos;
    for (int i = 0; i < 50; ++i) {
        const QString t = NovoTxId();
        ASSERT_TRUE(txidNovo(t)) << qPrintable(t);
        EXPECT_EQ(t[12], QLatin1Char('4'));
        EXPECT_TRUE(QStringLiteral("89AB").contains(t[16]));
        vistos << t;
    }
    vistos.removeDuplicates();
    EXPECT_EQ(vistos.size(), 50);
}

TEST(UQrCode, AnInvalidReceiverStateOrKeyRaisesBeforeAnythingIsSent)
{
    Banco341 b({token("tok-1")});
    TConfiguracaoPix cfg = configuracao();
    cfg.RecebedorUF = u("XX");
    EXPECT_EQ(mensagemDe([&] { CriarCobrancaImediataPix(cfg, cobranca()); }), u("EPkPixException: UF inválido: XX"));
    cfg = configuracao();
    cfg.ChavePIX = u("não é chave");
    EXPECT_EQ(mensagemDe([&] { CriarCobrancaVencimentoPix(cfg, cobranca()); }),
              u("EPkPixException: Chave Inválida: não é chave"));
    EXPECT_TRUE(b.pedidos().empty());
}

TEST(PixCobranca, TheSchemasJsonText)
{
    FusoHorario fuso("<-03>3");
    TPkPIXCobVGerada v;
    v.setAsJSON(kCobVGerada);
    EXPECT_EQ(v.calendario.dataDeVencimento, QDate(2020, 12, 31));
    EXPECT_EQ(v.calendario.validadeAposVencimento, 30);
    EXPECT_EQ(v.calendario.criacao, QDateTime(QDate(2020, 9, 9), QTime(17, 15, 0, 358), Qt::UTC));
    EXPECT_EQ(v.loc.tipoCob, tcoCobV);
    EXPECT_EQ(v.valor.original, Currency::deCentavos(56789));
    EXPECT_EQ(v.devedor.cnpj(), u("12345678000195"));
    EXPECT_EQ(v.status, stcATIVA);

    TPkPIXCobVSolicitada s;
    EXPECT_EQ(s.AsJSON(), u(R"({"valor":{"original":"0.00"}})"));
    s.setAsJSON(R"({"valor":{"original":"1.5","desconto":{"modalidade":2,"descontoDataFixa":[{"data":"2025-03-01","valorPerc":"30.00"},)"
                R"({"data":"2025-03-10","valorPerc":"5.5"}]}},"status":"ATIVA"})");
    ASSERT_EQ(s.valor.desconto.descontosDataFixa.size(), 2);
    EXPECT_EQ(s.valor.desconto.descontosDataFixa[1], (TPkPIXDescontoDataFixa{QDate(2025, 3, 10), Currency::deCentavos(550)}));
    EXPECT_EQ(s.AsJSON(), u(R"({"valor":{"original":"1.50","desconto":{"modalidade":2,"descontoDataFixa":[{"data":"2025-03-01",)"
                            R"("valorPerc":"30.00"},{"data":"2025-03-10","valorPerc":"5.50"}]}}})"));

    // Refused texts leave the object as it was.
    for (const char* errado : {R"({"valor":{"original":"10.123"}})", R"({"valor":{"original":10.5}})", R"({"valor":{"original":"-1.00"}})",
                               R"({"calendario":{"dataDeVencimento":"2025-02-30"}})", R"({"loc":{"tipoCob":"cobr"}})",
                               R"({"pix":[{"valor":"1.00","horario":"ontem"}]})", R"({"revisao":4294967296})", "[]", "{"}) {
        SCOPED_TRACE(errado);
        TPkPIXCobCompleta c;
        c.setAsJSON(kCobPaga);
        EXPECT_THROW(c.setAsJSON(errado), JsonError);
        EXPECT_EQ(c.pix.size(), 2);
        EXPECT_EQ(c.txid, u("7978c0c97ea847e78e8849634473c1f1"));
    }
    // A status the API may add later reads as none; unknown members are ignored; blanks empty the object.
    TPkPIXCobCompleta c;
    c.setAsJSON(R"({"status":"EXPIRADA","infoAdicionais":[{"nome":"a","valor":"b"}],"txid":"abc"})");
    EXPECT_EQ(c.status, stcNENHUM);
    EXPECT_EQ(c.AsJSON(), u(R"({"txid":"abc"})"));
    c.setAsJSON("  \n");
    EXPECT_EQ(c.AsJSON(), u("{}"));

    TPkPIXDevedor d;
    d.setCpf(u("12345678909"));
    EXPECT_EQ(mensagemDe([&] { d.setCnpj(u("11222333000182")); }), u("EPkPixException: CNPJ inválido: 11222333000182"));
    EXPECT_EQ(d.cpf(), u("12345678909"));
    d.setCnpj(u("11222333000181"));
    EXPECT_EQ(d.cpf(), QString());
    EXPECT_EQ(d.cnpj(), u("11222333000181"));
}

TEST(TPkPixEndPointCob, RevisionsTxidsAndTheCallsLines)
{
    LoopbackBank bank({json(200, "OK", kCobPaga), json(404, "Not Found", kNaoEncontrada), json(200, "OK", kCobVGerada),
                       json(200, "OK", kCobVGerada)});
    Cenario c(bank, 2);
    TPkPixEndPointCob& cob = c.psp.epCob();
    TPkPixEndPointCobV& cobv = c.psp.epCobV();
    cob.CobSolicitada().chave = u(kChave);
    EXPECT_FALSE(cob.ConsultarCobrancaImediata(QString(), 2));
    EXPECT_FALSE(cob.CriarCobrancaImediata(QString()));
    EXPECT_FALSE(cobv.CriarCobranca(QString()));
    EXPECT_FALSE(cobv.RevisarCobranca(QString()));
    EXPECT_TRUE(bank.requests().empty());
    EXPECT_TRUE(c.linhas.isEmpty());

    ASSERT_TRUE(cob.ConsultarCobrancaImediata(u("7978c0c97ea847e78e8849634473c1f1"), 2));
    EXPECT_EQ(cob.CobCompleta().pix.size(), 2);
    EXPECT_EQ(cob.CobSolicitada().chave, u(kChave));  // a read keeps the request being built
    EXPECT_FALSE(cob.ConsultarCobrancaImediata(u("tx 1/2"), 0));
    EXPECT_TRUE(cob.CobCompleta().pix.isEmpty());
    EXPECT_EQ(cob.Problema().status, 404);
    EXPECT_EQ(cob.Problema().title, u("Cobrança não encontrada"));

    // The revision sends only what it changes; its answer is the charge as revised.
    cobv.CobVRevisada().status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    cobv.CobVRevisada().valor.juros = {3, Currency::deCentavos(150)};
    ASSERT_TRUE(cobv.RevisarCobranca(u("TX1")));
    EXPECT_EQ(cobv.CobVGerada().valor.original, Currency::deCentavos(56789));
    // A created charge answers 201; any other success status is not the one expected.
    EXPECT_FALSE(cobv.CriarCobranca(u("TX2")));
    EXPECT_EQ(cobv.CobVGerada().txid, QString());
    EXPECT_EQ(cobv.Problema().status, 200);

    const std::vector<Request> p = bank.requests();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].requestLine, "GET /base/cob/7978c0c97ea847e78e8849634473c1f1?revisao=2 HTTP/1.1");
    EXPECT_EQ(p[1].requestLine, "GET /base/cob/tx%201%2F2 HTTP/1.1");
    EXPECT_EQ(p[2].requestLine, "PATCH /base/cobv/TX1 HTTP/1.1");
    EXPECT_EQ(doc(p[2].body), doc(R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR","valor":{"juros":{"modalidade":3,"valorPerc":"1.50"}}})"))
        << p[2].body.constData();
    EXPECT_EQ(p[3].requestLine, "PUT /base/cobv/TX2 HTTP/1.1");
    EXPECT_EQ(doc(p[3].body), doc(R"({"valor":{"original":"0.00"}})"));
    for (const char* linha : {"ConsultarCobrancaImediata( 7978c0c97ea847e78e8849634473c1f1, 2 )",
                              "ConsultarCobrancaImediata( tx 1/2, 0 )", "RevisarCobranca( TX1 )", "CriarCobranca( TX2 )"})
        EXPECT_TRUE(c.linhas.contains(u(linha))) << linha;
}

// ---- When the PSP refuses or fails ----------------------------------------------------------------------

namespace {

// A routine that creates, reads or locates a charge, with the answer that makes it succeed and what it
// answers then.
struct RotinaPix {
    const char* nome;
    Response sucesso;
    std::function<QString()> chamar;  // what the routine answered, in a word
};

std::vector<RotinaPix> rotinasQueFalam()
{
    TCobranca comVencimento = cobranca();
    comVencimento.Vencimento = paraTDateTime(QDate(2025, 3, 10));
    TCobranca lida = cobranca();
    lida.QR_TXID = u("7978c0c97ea847e78e8849634473c1f1");
    lida.QR_IDLOCATION = u("123");
    return {
        {"CriarCobrancaImediataPix", json(201, "Created", cobGerada("X", kCopiaECola)),
         [] { return CriarCobrancaImediataPix(configuracao(), cobranca()).QrCode; }},
        {"CriarCobrancaVencimentoPix", json(201, "Created", kCobVGerada),
         [comVencimento] { return CriarCobrancaVencimentoPix(configuracao(), comVencimento).idLocation; }},
        {"ConsultarPagamentoPix", json(200, "OK", kCobPaga),
         [lida] {
             TPkPIXCobCompleta cob;
             TDadosPagamento pagamento;
             return ConsultarPagamentoPix(configuracao(), lida, cob, pagamento) ? pagamento.endToEndId : QString();
         }},
        {"CriarQrCodeLocation", json(201, "Created", kLocation),
         [] { return CriarQrCodeLocation(configuracao(), cobranca()).Location; }},
        {"ConsultarQrCodeLocation", json(200, "OK", kLocation),
         [lida] { return ConsultarQrCodeLocation(configuracao(), lida).Location; }},
    };
}

}  // namespace

// Every routine that creates, reads or locates a charge, against each failure of the PSP: the caller gets
// EPkPixProblemaException with the PSP's problem (status, title, detail, Retry-After) and whether it is worth
// trying again later, the log category zorla.pix a warning with the same text. A 401 that says the token
// expired is answered by one new token and the same request once more; a second 401 fails. Before, every one
// of these answered four empty fields (or false), raised nothing and logged nothing.
TEST(UQrCode, APspThatRefusesOrFailsRaisesItsProblem)
{
    RelogioFixo relogio(QDateTime(QDate(2026, 10, 21), QTime(7, 26)));
    const Response expirado401 = json(401, "Unauthorized", R"({"title":"Token expirado","status":401})");
    const Response invalido401{401,
                               "Unauthorized",
                               {R"(WWW-Authenticate: Bearer realm="pix", error="invalid_token", error_description="The access token expired")"},
                               {}};
    struct Falha {
        const char* caso;
        std::vector<Response> respostas;  // after the routine's token request; {} stands for the routine's success
        int status;                       // 0: the routine succeeds
        const char* titulo;
        const char* detalhe;
        qint64 retryAfter;
        bool temporaria;
        size_t pedidos;
        const char* zona = "UTC0";  // the workstation's, whose clock reads 07:26 on 21/10/2026
    };
    const Falha falhas[] = {
        {"500 with the API's problem",
         {json(500, "Internal Server Error",
               R"({"type":"https://pix.bcb.gov.br/api/v2/error/ErroInternoDoServidor","title":"Erro interno do servidor",)"
               R"("status":500,"detail":"Condição inesperada ao processar requisição."})")},
         500, "Erro interno do servidor", "Condição inesperada ao processar requisição.", -1, true, 2},
        {"500 without a body", {{500, "Internal Server Error", {}, {}}}, 500, "Internal Server Error", "", -1, true, 2},
        {"429 with Retry-After in seconds",
         {json(429, "Too Many Requests", R"({"title":"Limite de requisições excedido","status":429})", {"Retry-After: 30"})},
         // A problem without detail: the detail is the answer's text.
         429, "Limite de requisições excedido", R"({"title":"Limite de requisições excedido","status":429})", 30, true, 2},
        {"429 with Retry-After as a date",
         {{429, "Too Many Requests", {"Retry-After: Wed, 21 Oct 2026 07:28:00 GMT"}, {}}},
         429, "Too Many Requests", "", 120, true, 2},
        {"429 with Retry-After as a date in RFC 850's form",
         {{429, "Too Many Requests", {"Retry-After: Wednesday, 21-Oct-26 07:28:00 GMT"}, {}}},
         429, "Too Many Requests", "", 120, true, 2},
        {"429 with Retry-After as asctime writes a date",
         {{429, "Too Many Requests", {"Retry-After: Wed Oct 21 07:27:00 2026"}, {}}},
         429, "Too Many Requests", "", 60, true, 2},
        {"429 with a Retry-After that is neither", {{429, "Too Many Requests", {"Retry-After: -5"}, {}}}, 429,
         "Too Many Requests", "", -1, true, 2},
        // A wait past a day, in seconds past what a 64-bit number holds or as a date years ahead, reads as a day
        // (before, the number read as no Retry-After at all).
        {"429 with a Retry-After of more seconds than a number holds",
         {{429, "Too Many Requests", {"Retry-After: 100000000000000000000"}, {}}}, 429, "Too Many Requests", "", 86400,
         true, 2},
        {"503 with a Retry-After of two days", {{503, "Service Unavailable", {"Retry-After: 172800"}, {}}}, 503,
         "Service Unavailable", "", 86400, true, 2},
        // A leap second, which an HTTP date may hold (23:59:60): one second past :59 (before, no Retry-After).
        {"429 with Retry-After as a date at a leap second",
         {{429, "Too Many Requests", {"Retry-After: Wed, 21 Oct 2026 07:27:60 GMT"}, {}}}, 429, "Too Many Requests", "",
         120, true, 2},
        {"429 with Retry-After as a date years ahead",
         {{429, "Too Many Requests", {"Retry-After: Sun, 21 Oct 2035 07:26:00 GMT"}, {}}}, 429, "Too Many Requests", "",
         86400, true, 2},
        {"502 with a gateway's page",
         {{502, "Bad Gateway", {"Content-Type: text/html"}, "<html><head><title>502</title></head><body>nginx</body></html>"}},
         502, "Bad Gateway", "<html><head><title>502</title></head><body>nginx</body></html>", -1, true, 2},
        {"504 without a body", {{504, "Gateway Timeout", {}, {}}}, 504, "Gateway Timeout", "", -1, true, 2},
        {"409, refused", {json(409, "Conflict", R"({"title":"Conflito","status":409,"detail":"O txid já existe."})")}, 409,
         "Conflito", "O txid já existe.", -1, false, 2},
        {"429 with Retry-After as a date, the workstation three hours behind UTC",
         {{429, "Too Many Requests", {"Retry-After: Wed, 21 Oct 2026 10:28:00 GMT"}, {}}},
         429, "Too Many Requests", "", 120, true, 2, "America/Sao_Paulo"},
        {"503 with a page of its own",
         {{503, "Service Unavailable", {"Content-Type: text/html"}, "<html>Em manutenção</html>"}},
         503, "Service Unavailable", "<html>Em manutenção</html>", -1, true, 2},
        {"404, refused", {json(404, "Not Found", kNaoEncontrada)}, 404, "Cobrança não encontrada",
         "Cobrança não encontrada para o txid informado.", -1, false, 2},
        {"401 expired once: renewed, then answered", {expirado401, token("tok-2"), {}}, 0, "", "", -1, false, 4},
        {"401 expired twice", {invalido401, token("tok-2"), invalido401}, 401, "Unauthorized", "", -1, false, 4},
    };
    for (const RotinaPix& rotina : rotinasQueFalam()) {
        for (const Falha& f : falhas) {
            SCOPED_TRACE(std::string(rotina.nome) + ": " + f.caso);
            ScopedEnv zona;
            zona.set("TZ", QString::fromLatin1(f.zona));
            std::vector<Response> script{token("tok-1")};
            for (const Response& r : f.respostas)
                script.push_back(r.status == 200 && r.body.isEmpty() ? rotina.sucesso : r);
            Banco341 b(script);
            LogPix log;
            if (f.status == 0) {
                EXPECT_FALSE(rotina.chamar().isEmpty());
                EXPECT_EQ(log.linhas(), QStringList());
            } else {
                try {
                    rotina.chamar();
                    ADD_FAILURE() << "nothing raised";
                } catch (const EPkPixProblemaException& e) {
                    EXPECT_EQ(e.Problema().status, f.status);
                    EXPECT_EQ(e.Problema().title, u(f.titulo));
                    EXPECT_EQ(e.Problema().detail, u(f.detalhe));
                    EXPECT_EQ(e.Problema().RetryAfter, f.retryAfter);
                    EXPECT_EQ(e.Temporaria(), f.temporaria);
                    EXPECT_TRUE(e.message().contains(QStringLiteral("o PSP respondeu %1 %2").arg(f.status).arg(u(f.titulo))))
                        << e.message().toStdString();
                    EXPECT_EQ(e.message().contains(QStringLiteral("Tente de novo em %1 s.").arg(f.retryAfter)), f.retryAfter >= 0);
                    // The answer's body itself (JSON, a page) stays in the problem, out of the message.
                    if (QByteArray("{[<").contains(f.detalhe[0]))
                        EXPECT_FALSE(e.message().contains(u(f.detalhe))) << e.message().toStdString();
                    EXPECT_EQ(log.linhas(), QStringList(QStringLiteral("warning: ") + e.message()));
                }
            }
            const std::vector<Request> p = b.pedidos();
            ASSERT_EQ(p.size(), f.pedidos);
            if (f.pedidos == 4) {
                // The same request again, with the new token.
                EXPECT_EQ(caminhoDe(p[3]), caminhoDe(p[1]));
                EXPECT_EQ(p[3].body, p[1].body);
                EXPECT_EQ(p[3].header("Authorization"), "Bearer tok-2");
            }
        }
    }
}

// What the routines do not raise for, they log: an earlier charge that cannot be read before a new one is
// made, a cancel the PSP refuses.
TEST(UQrCode, AFailureTheRoutineGoesOnFromIsLogged)
{
    LogPix log;
    {
        Banco341 b({token("tok-1"), {503, "Service Unavailable", {"Retry-After: 5"}, {}},
                    json(201, "Created", cobGerada("NOVO", kCopiaECola))});
        TCobranca cob = cobranca();
        cob.QR_TXID = u("7978c0c97ea847e78e8849634473c1f1");
        cob.QR_LOCATION = u("pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25");
        EXPECT_EQ(CriarCobrancaImediataPix(configuracao(), cob).QrCode, QString::fromLatin1(kCopiaECola));
        EXPECT_EQ(b.pedidos().size(), 3u);
    }
    {
        Banco341 b({token("tok-1"), json(400, "Bad Request", R"({"title":"Cobrança não pode ser removida","status":400})")});
        TCobranca cob = cobranca();
        cob.QR_TXID = u("7978c0c97ea847e78e8849634473c1f1");
        EXPECT_FALSE(CancelarCobrancaVencimento(configuracao(), cob));
    }
    EXPECT_EQ(log.linhas(),
              QStringList({u("warning: Consultar cobrança imediata 7978c0c97ea847e78e8849634473c1f1: o PSP respondeu 503 Service "
                             "Unavailable. Tente de novo em 5 s."),
                           u("warning: Cancelar cobrança com vencimento 7978c0c97ea847e78e8849634473c1f1: o PSP respondeu 400 "
                             "Cobrança não pode ser removida.")}));
}

// A success status whose answer the routine cannot use is the PSP's failure as any other: a body cut short, a
// page of HTML, a member of another type than the API's, a location read without its URL. The caller gets
// EPkPixProblemaException with that status and why ("Resposta ilegível", "Resposta sem location"), the log a
// warning; a cancel answers false and says why; an earlier charge that cannot be read is logged and a new one
// made. Before, a bare JsonError (or, for the location, "Location não informada") reached the caller, logged
// nowhere, and the boleto's PIX flow stopped on it.
TEST(UQrCode, ASuccessAnswerTheRoutineCannotReadIsAFailure)
{
    for (const RotinaPix& rotina : rotinasQueFalam()) {
        const Response& s = rotina.sucesso;
        const Response ilegiveis[] = {
            {s.status, s.reason, s.headers, s.body.left(s.body.size() / 2)},
            {s.status, s.reason, {"Content-Type: text/html"}, "<html><body>Portal do PSP</body></html>"},
            json(s.status, s.reason, R"({"txid":5,"id":"um","location":7,"status":1})"),
        };
        for (const Response& r : ilegiveis) {
            SCOPED_TRACE(std::string(rotina.nome) + ": " + r.body.toStdString());
            Banco341 b({token("tok-1"), r});
            LogPix log;
            try {
                rotina.chamar();
                ADD_FAILURE() << "nothing raised";
            } catch (const EPkPixProblemaException& e) {
                EXPECT_EQ(e.Problema().status, s.status);
                EXPECT_EQ(e.Problema().title, u("Resposta ilegível"));
                EXPECT_TRUE(e.Problema().detail.startsWith(u("JSON inválido: "))) << e.Problema().detail.toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral(": o PSP respondeu %1 Resposta ilegível: JSON inválido: ").arg(s.status)))
                    << e.message().toStdString();
                EXPECT_EQ(log.linhas(), QStringList(QStringLiteral("warning: ") + e.message()));
            }
        }
    }
    {
        SCOPED_TRACE("a location read without its URL");
        Banco341 b({token("tok-1"), json(200, "OK", R"({"id":123,"txid":"fe7834b4060c488a9b0f89811be5f5cf"})")});
        TCobranca cob = cobranca();
        cob.QR_IDLOCATION = u("123");
        LogPix log;
        EXPECT_EQ(mensagemDe([&] { ConsultarQrCodeLocation(configuracao(), cob); }),
                  u("EPkPixProblemaException: Consultar location 123: o PSP respondeu 200 Resposta sem location: O PSP respondeu "
                    "200 sem a URL da location (location)."));
        EXPECT_EQ(log.linhas().size(), 1);
    }
    {
        SCOPED_TRACE("a cancel answered with a page; an earlier charge read as a page");
        Banco341 b({token("tok-1"), {200, "OK", {"Content-Type: text/html"}, "<html>ok</html>"}, token("tok-2"),
                    {200, "OK", {"Content-Type: text/html"}, "<html>ok</html>"}, json(201, "Created", cobGerada("NOVO", kCopiaECola))});
        TCobranca cob = cobranca();
        cob.QR_TXID = u("7978c0c97ea847e78e8849634473c1f1");
        cob.QR_LOCATION = u("pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25");
        LogPix log;
        EXPECT_FALSE(CancelarCobrancaVencimento(configuracao(), cob));
        EXPECT_EQ(CriarCobrancaImediataPix(configuracao(), cob).QrCode, QString::fromLatin1(kCopiaECola));
        ASSERT_EQ(log.linhas().size(), 2);
        EXPECT_TRUE(log.linhas()[0].startsWith(
            u("warning: Cancelar cobrança com vencimento 7978c0c97ea847e78e8849634473c1f1: o PSP respondeu 200 Resposta ilegível: ")));
        EXPECT_TRUE(log.linhas()[1].startsWith(
            u("warning: Consultar cobrança imediata 7978c0c97ea847e78e8849634473c1f1: o PSP respondeu 200 Resposta ilegível: ")));
        EXPECT_EQ(b.pedidos().size(), 5u);
    }
}

// A PSP whose problem's title and detail run to a megabyte each: the caller gets both whole in the problem, and
// the message and its log line keep the first 300 characters of each.
TEST(UQrCode, AHugeProblemIsCutInTheMessageAndTheLog)
{
    const QByteArray titulo = "Cobranca invalida " + QByteArray(1 << 20, 'T');
    const QByteArray detalhe = "Detalhe " + QByteArray(1 << 20, 'D');
    Banco341 b({token("tok-1"), json(400, "Bad Request", R"({"title":")" + titulo + R"(","status":400,"detail":")" + detalhe + R"("})")});
    LogPix log;
    try {
        CriarCobrancaImediataPix(configuracao(), cobranca());
        ADD_FAILURE() << "nothing raised";
    } catch (const EPkPixProblemaException& e) {
        EXPECT_EQ(e.Problema().title, QString::fromLatin1(titulo));
        EXPECT_EQ(e.Problema().detail, QString::fromLatin1(detalhe));
        EXPECT_EQ(e.message(), u("Criar cobrança imediata: o PSP respondeu 400 ") + QString::fromLatin1(titulo.left(300))
                                   + u("...: ") + QString::fromLatin1(detalhe.left(300)) + u("..."));
        EXPECT_EQ(log.linhas(), QStringList(QStringLiteral("warning: ") + e.message()));
    }
}
