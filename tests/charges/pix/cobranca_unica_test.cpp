// One charge per title: a PSP that keeps its charges by txid, as the API's PUT /cob/{txid} and PUT
// /cobv/{txid} do, answers a creation in ways that leave its outcome unknown (an answer cut short, a failure
// of the service, the answer lost); the title's next try asks the PSP for that txid (GET) before it creates
// anything, and the PSP ends with one charge for the title. Answers cut at every byte never put a byte of
// theirs into a message or the log.
#include "PspTeste.h"

#include "charges/TituloPix.h"
#include "charges/bkCobranca.h"
#include "charges/pix/PixCobranca.h"
#include "charges/pix/PixLocation.h"
#include "charges/pix/PixProblema.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

#include <functional>
#include <mutex>

using namespace pixtest;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QByteArray kLocationCob = "pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca25";
const QByteArray kCopiaECola =
    "00020101021226830014BR.GOV.BCB.PIX2561pix.example.com/qr/9d36b84fc70b478fb95c12729b90ca255204000053039865802BR5905Teste6008BRASILIA62070503***6304ABCD";

// A charge as the PSP answers it, its payer's name and CPF among its members.
QByteArray cobranca(const QByteArray& txid, bool vencimento)
{
    return R"({"calendario":{"criacao":"2026-12-14T09:30:00.000-03:00",)"
        + QByteArray(vencimento ? R"("dataDeVencimento":"2027-01-10","validadeAposVencimento":30},)" : R"("expiracao":3600},)")
        + R"("txid":")" + txid + R"(","revisao":0,"loc":{"id":789,"location":")" + kLocationCob + R"(","tipoCob":")"
        + (vencimento ? "cobv" : "cob") + R"("},"location":")" + kLocationCob
        + R"(","status":"ATIVA","devedor":{"cpf":"52998224725","nome":"José da Conceição"},)"
          R"("valor":{"original":"1538.45"},"chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906","pixCopiaECola":")"
        + kCopiaECola + R"("})";
}

// What the PSP does with one request of a kind (a PUT, a GET) at its turn: answer as the API does, or spoil the
// answer (the charge being kept or not as said).
struct Estrago {
    enum Tipo { Nenhum, Cortar, Status } tipo = Nenhum;
    int status = 0;         // Status: the answer's status, with no body
    qsizetype corte = 0;    // Cortar: the bytes of the body kept
    bool guarda = true;     // a PUT spoilt: the PSP keeps the charge all the same
};

// The loopback PSP of bank 341's sandbox with state: its token, and its immediate and due-date charges by
// txid. PUT /cob(v)/{txid} makes the charge of that txid (one txid, one charge; an ATIVA one is revised), GET
// reads it or answers 404. The n-th PUT and the n-th GET may be spoilt.
class PspComCobrancas {
public:
    std::vector<Estrago> puts, gets;  // by turn; past the list, answered as the API does

    PspComCobrancas() : bank({}, opcoes(this))
    {
        env.set("ZORLA_PIX_CA_FILE", pki().caFile)
            .unset("ZORLA_SETTINGS")
            .set("ZORLA_PIX_ITAU_AUTH_HOST", QStringLiteral("127.0.0.1:1"))
            .set("ZORLA_PIX_ITAU_API_HOST", QStringLiteral("127.0.0.1:1"))
            .set("ZORLA_PIX_ITAU_PORTAL_HOST",
                 QString::fromLatin1(bank.address()) + QLatin1Char(':') + QString::number(bank.port()));
    }

    // The charges the PSP holds: "cob/<txid>" and "cobv/<txid>".
    QStringList cobrancas() const
    {
        std::lock_guard l(mutex_);
        return cobrancas_.keys();
    }
    int putsFeitos() const
    {
        std::lock_guard l(mutex_);
        return putsFeitos_;
    }

    ScopedEnv env;
    LoopbackBank bank;

private:
    static LoopbackBank::Options opcoes(PspComCobrancas* psp)
    {
        LoopbackBank::Options o;
        o.responder = [psp](const Request& r) { return psp->responder(r); };
        return o;
    }

    Response responder(const Request& r)
    {
        std::lock_guard l(mutex_);
        const QString linha = caminhoDe(r);
        if (linha.contains(QLatin1String("/api/jwt")))
            return token("tok-psp");
        const QRegularExpression forma(QStringLiteral("^(PUT|GET) \\S*/(cobv?)/([0-9A-Za-z]+)"));
        const QRegularExpressionMatch m = forma.match(linha);
        if (!m.hasMatch())
            return {400, "Bad Request", {}, {}};
        const bool put = m.captured(1) == QLatin1String("PUT");
        const bool vencimento = m.captured(2) == QLatin1String("cobv");
        const QString chave = m.captured(2) + u'/' + m.captured(3);
        const QByteArray txid = m.captured(3).toLatin1();
        std::vector<Estrago>& fila = put ? puts : gets;
        int& vez = put ? putsFeitos_ : getsFeitos_;
        const Estrago e = vez < int(fila.size()) ? fila[size_t(vez)] : Estrago();
        ++vez;
        if (put && (e.tipo == Estrago::Nenhum || e.guarda))
            cobrancas_[chave] = cobranca(txid, vencimento);
        if (!put && !cobrancas_.contains(chave) && e.tipo == Estrago::Nenhum)
            return json(404, "Not Found", R"({"title":"Cobrança não encontrada","status":404})");
        const QByteArray corpo = cobrancas_.value(chave);
        const int sucesso = put ? 201 : 200;
        switch (e.tipo) {
        case Estrago::Nenhum:
            return json(sucesso, put ? "Created" : "OK", corpo);
        case Estrago::Cortar:
            return json(sucesso, put ? "Created" : "OK", corpo.left(e.corte));
        case Estrago::Status:
            return {e.status, "Falha", {}, {}};
        }
        return {};
    }

    mutable std::mutex mutex_;
    QMap<QString, QByteArray> cobrancas_;
    int putsFeitos_ = 0, getsFeitos_ = 0;
};

void pedido(TEmissaoQrCode& e)
{
    e.Gerar = 1;
    e.ChavePIX = u("7d9f0335-8dcc-4054-9bf9-0dbd61d36906");
    e.RecebedorNome = u("Frigorífico São Bento Ltda");
    e.RecebedorCEP = u("79.002-000");
    e.RecebedorCidade = u("Campo Grande");
    e.RecebedorUF = u("MS");
    e.TimeOut = 20000;
    e.CodigoBanco = 341;
    e.ClientID = u("cliente-341");
    e.ClientSecret = u("segredo-341");
    e.CompradorNome = u("José da Conceição");
    e.CompradorDocumento = u("529.982.247-25");
    e.ValorOriginal = 1538.45;
    e.TempoExpiracao = 3600;
    e.Vencimento = paraTDateTime(QDate(2027, 1, 10));
}

using Metodo = TQrCodePIX& (TbkTitulo::*)();

}  // namespace

// Each way a creation's outcome is lost, for both kinds of charge: the first try leaves the title without PIX
// (or answers from the charge read back), each retry asks the PSP for that txid and answers with the charge it
// holds, or creates it under the same txid when the PSP does not hold it. However many tries it takes, the PSP
// holds one charge for the title.
TEST(CobrancaUnica, UmaTentativaAposUmDesfechoIncertoDeixaUmaCobranca)
{
    const struct {
        const char* caso;
        std::vector<Estrago> puts, gets;
        int tentativas;  // the tries until the title has its PIX
        int puts_;       // the PUTs sent in all
    } casos[] = {
        {"201 cortado, lido de volta", {{Estrago::Cortar, 0, 60}}, {}, 1, 1},
        {"201 cortado, a leitura falha", {{Estrago::Cortar, 0, 60}}, {{Estrago::Status, 500}}, 2, 1},
        {"201 vazio", {{Estrago::Cortar, 0, 0}}, {}, 2, 1},
        {"201 vazio, a consulta falha uma vez", {{Estrago::Cortar, 0, 0}}, {{Estrago::Status, 504}}, 3, 1},
        // A read-back answered 200 without a charge's status says nothing of it: still in doubt, never taken
        // for a charge the PSP removed.
        {"201 vazio, a consulta responde 200 vazio", {{Estrago::Cortar, 0, 0}}, {{Estrago::Cortar, 0, 0}}, 3, 1},
        {"500 com a cobrança feita, a consulta responde 200 vazio", {{Estrago::Status, 500, 0, true}},
         {{Estrago::Cortar, 0, 0}, {Estrago::Cortar, 0, 0}}, 4, 1},
        {"500 com a cobrança feita", {{Estrago::Status, 500, 0, true}}, {}, 2, 1},
        {"504 sem a cobrança", {{Estrago::Status, 504, 0, false}}, {}, 2, 2},
        {"502, a consulta falha uma vez", {{Estrago::Status, 502, 0, true}}, {{Estrago::Status, 503}}, 3, 1},
    };
    for (const auto& [nome, metodo, vencimento] :
         {std::tuple{"GerarCobrancaImediataPix", Metodo(&TbkTitulo::GerarCobrancaImediataPix), false},
          std::tuple{"GerarCobrancaPix", Metodo(&TbkTitulo::GerarCobrancaPix), true}})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(nome) + ": " + c.caso);
            PspComCobrancas psp;
            psp.puts = c.puts;
            psp.gets = c.gets;
            TbkTitulo t;
            pedido(t.EmissaoQrCode);
            LogPix log;
            TQrCodePIX r;
            int tentativas = 0;
            while (r.QrCode.isEmpty() && tentativas < 5) {
                r = (t.*metodo)();
                ++tentativas;
                EXPECT_LE(psp.cobrancas().size(), 1) << psp.cobrancas().join(u' ').toStdString();
            }
            EXPECT_EQ(tentativas, c.tentativas);
            EXPECT_EQ(r.QrCode, QString::fromLatin1(kCopiaECola));
            EXPECT_EQ(r.Location, QString::fromLatin1(kLocationCob));
            EXPECT_EQ(psp.cobrancas(), QStringList((vencimento ? u("cobv/") : u("cob/")) + r.IdTX));
            EXPECT_EQ(psp.putsFeitos(), c.puts_);
        }
}

// A charge the PSP says it did not make (a refusal, a 503) leaves nothing to ask for: the next try makes it
// under a new txid, and the PSP holds that one alone.
TEST(CobrancaUnica, UmaRecusaNaoDeixaCobrancaIncerta)
{
    PspComCobrancas psp;
    psp.puts = {{Estrago::Status, 503, 0, false}};
    TbkTitulo t;
    pedido(t.EmissaoQrCode);
    LogPix log;
    EXPECT_TRUE(t.GerarCobrancaImediataPix().QrCode.isEmpty());
    EXPECT_TRUE(psp.cobrancas().isEmpty());
    EXPECT_FALSE(log.linhas().join(u'\n').contains(u("pode ter sido criada")));
    const TQrCodePIX r = t.GerarCobrancaImediataPix();
    EXPECT_EQ(r.QrCode, QString::fromLatin1(kCopiaECola));
    EXPECT_EQ(psp.cobrancas(), QStringList(u("cob/") + r.IdTX));
    EXPECT_EQ(psp.putsFeitos(), 2);
}

// The schemas' readers given every answer cut at every byte: a JsonError whose message says where and what,
// never a fragment of the answer (a payer's name, a CPF, a location, a code). An answer cut at its first byte
// is empty, which a charge's or a location's reader takes for none.
TEST(CobrancaUnica, RespostaCortadaEmCadaByteSemNadaDelaNaMensagem)
{
    const QByteArray txid = "7978c0c97ea847e78e8849634473c1f1";
    const QByteArray problema =
        R"({"type":"https://pix.bcb.gov.br/api/v2/error/CobOperacaoInvalida","title":"Cobrança inválida.","status":400,)"
        R"("detail":"A requisição que busca alterar ou criar uma cobrança não respeita o schema.",)"
        R"("violacoes":[{"razao":"O objeto cob.devedor não respeita o schema.","propriedade":"cob.devedor.cpf","valor":"52998224725"}]})";
    const QByteArray location = R"({"id":123,"txid":"fe7834b4060c488a9b0f89811be5f5cf","location":"pix.example.com/qr/v2/827e3a8b","tipoCob":"cob","criacao":"2020-03-11T21:19:51.013Z"})";
    const struct {
        const char* nome;
        QByteArray corpo;
        std::function<void(const QByteArray&)> ler;
    } respostas[] = {
        {"cob", cobranca(txid, false), [](const QByteArray& b) { TPkPIXCobGerada().setAsJSON(b); }},
        {"cob completa", cobranca(txid, false), [](const QByteArray& b) { TPkPIXCobCompleta().setAsJSON(b); }},
        {"cobv", cobranca(txid, true), [](const QByteArray& b) { TPkPIXCobVGerada().setAsJSON(b); }},
        {"location", location, [](const QByteArray& b) { TPkPIXLocationCompleta(true).setAsJSON(b); }},
        {"problema", problema, [](const QByteArray& b) { TPkPIXProblema().setAsJSON(b); }},
    };
    const QRegularExpression forma(QStringLiteral("^JSON inválido: (o texto está vazio|o texto acaba no byte \\d+, antes "
                                                  "do fim do JSON|caractere inesperado no byte \\d+)$"));
    for (const auto& r : respostas) {
        const QString texto = QString::fromUtf8(r.corpo);
        for (qsizetype n = 0; n < r.corpo.size(); ++n) {
            SCOPED_TRACE(std::string(r.nome) + " cut at " + std::to_string(n));
            try {
                r.ler(r.corpo.left(n));
                // An empty answer is no charge and no location (the schemas empty themselves), not an error.
                EXPECT_TRUE(n == 0 && QLatin1String(r.nome) != QLatin1String("problema")) << "read";
            } catch (const JsonError& e) {
                EXPECT_TRUE(forma.match(e.message()).hasMatch()) << e.message().toStdString();
            }
        }
    }
}

// The routine given the cob answer cut at bytes all along it, its read-back failing too: the exception's message
// and the log hold the position and kind of the fault and the txid the routine sent, and no piece of the answer
// (five characters in a row anywhere else in it).
TEST(CobrancaUnica, RespostaCortadaNoLogSemNadaDela)
{
    const QByteArray corpo = cobranca("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", false);
    const qsizetype nome = corpo.indexOf("José da Con") + 11;  // inside the payer's name
    const qsizetype cpf = corpo.indexOf("52998") + 5;         // inside the CPF
    QList<qsizetype> cortes{0, 1, nome, cpf, corpo.size() - 1};
    for (qsizetype n = 2; n < corpo.size(); n += 23)
        cortes << n;
    for (const qsizetype n : cortes) {
        SCOPED_TRACE(n);
        PspComCobrancas psp;
        psp.puts = {{Estrago::Cortar, 0, n}};
        psp.gets = {{Estrago::Status, 500}};
        TbkTitulo t;
        pedido(t.EmissaoQrCode);
        LogPix log;
        EXPECT_TRUE(t.GerarCobrancaImediataPix().QrCode.isEmpty());
        ASSERT_EQ(psp.cobrancas().size(), 1);
        const QString txid = psp.cobrancas().first().mid(4);
        const QString registro = log.linhas().join(u'\n');
        EXPECT_TRUE(registro.contains(n == 0 ? u("Resposta sem location: ") : u("Resposta ilegível: JSON inválido: ")))
            << registro.toStdString();
        EXPECT_TRUE(registro.contains(txid));
        // The answer as the PSP sent it, the txid (the routine's own) blotted out.
        const QString enviado = QString::fromUtf8(
            cobranca(txid.toLatin1(), false).replace(txid.toLatin1(), QByteArray(txid.size(), '\x01')).left(n));
        for (qsizetype i = 0; i + 5 <= enviado.size(); ++i) {
            const QString pedaco = enviado.mid(i, 5);
            if (!pedaco.contains(u'\x01'))
                EXPECT_FALSE(registro.contains(pedaco)) << pedaco.toStdString() << " in " << registro.toStdString();
        }
    }
}
