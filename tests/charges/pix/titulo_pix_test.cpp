// The PIX methods of a boleto title. First the title's own logic, with the PIX routines replaced by a
// recording table (TrocaRotinasPix): the records each method passes, the answers it keeps, the txid it
// empties and the exceptions it lets through or swallows, one table of cases per method. Then a few runs
// end to end through the real routines and bank 341's provider against the loopback test bank, and the
// printed boleto of a charged title read back from its PDF with poppler and zbarimg.
#include "EmvWalker.h"
#include "PspTeste.h"

#include "charges/CobrancaTeste.h"
#include "charges/TituloPix.h"
#include "charges/bkBoleto5.h"
#include "charges/bkCobranca.h"
#include "support/Poppler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <set>

using namespace pixtest;

namespace zorla {
// GoogleTest finds a PrintTo overload by argument-dependent lookup, so this one has to stand in
// the namespace of TQrCodePIX. Without it a failed comparison of two QR records would print raw
// bytes instead of the four texts.
void PrintTo(const TQrCodePIX& q, std::ostream* os)
{
    *os << "{" << q.idLocation.toStdString() << ", " << q.Location.toStdString() << ", " << q.QrCode.toStdString()
        << ", " << q.IdTX.toStdString() << "}";
}
}  // namespace zorla

namespace {

// The literals are read as UTF-8, so accented text such as Açougue reaches the title as its real
// characters. An empty literal gives an empty string, which compares equal to QString(); the case
// tables rely on that when they write "" for a field that must be empty.
QString u(const char* s) { return QString::fromUtf8(s); }

// ---- The title's logic through the table of routines ----------------------------------------------------

struct Chamada {
    // The records are kept as copies taken at the moment of the call. The title empties fields of
    // its own request around a call, so a reference to it would show the later state and not what
    // the routine received.
    QString rotina;
    TConfiguracaoPix config;
    TCobranca cobranca;
};

// A table of routines that records every call and answers from a script: the QR answer of each routine
// (none: four empty fields), the routines that raise, the cancel's result and the payment read.
class RotinasGravadas {
public:
    // In call order, failed calls included. Tests compare the whole list of names first and then
    // index into it.
    std::vector<Chamada> chamadas;
    // Keyed by the routine's name and looked up when the routine runs, so a test may fill it after
    // building the recorder. A call to a routine with no entry here returns an empty TDadosQrCode,
    // which is also how a refused charge is played.
    std::map<QString, TDadosQrCode> respostas;
    // A routine named here raises after its call is recorded, whatever answer is scripted for it.
    // A raising cancel therefore never gets as far as returning cancelou.
    std::set<QString> falham;
    bool cancelou = true;
    QByteArray cobLida;  // the charge that ConsultarPagamentoPix reads, as JSON
    TDadosPagamento pagamento;

    // The functions put in the table capture this, so the recorder must stay at one address while
    // the table is installed. The tests build it as a local variable before they call the title,
    // and take a new one for each case so that no call or script carries over.
    RotinasGravadas()
    {
        RotinasPix t;
        t.CriarCobrancaImediataPix = qr(u("CriarCobrancaImediataPix"));
        t.CriarCobrancaVencimentoPix = qr(u("CriarCobrancaVencimentoPix"));
        t.CriarQrCodeLocation = qr(u("CriarQrCodeLocation"));
        t.ConsultarQrCodeLocation = qr(u("ConsultarQrCodeLocation"));
        t.MontarQrCodeDinamico = qr(u("MontarQrCodeDinamico"));
        t.CancelarCobrancaVencimento = [this](TConfiguracaoPix c, TCobranca b) {
            chamar(u("CancelarCobrancaVencimento"), c, b);
            return cancelou;
        };
        // The charge and the payment come back through the two reference parameters. When the
        // routine is set to raise, chamar throws first and both keep what the caller passed in, as
        // with a reading that failed before any answer.
        t.ConsultarPagamentoPix = [this](TConfiguracaoPix c, TCobranca b, TPkPIXCobCompleta& cob, TDadosPagamento& p) {
            chamar(u("ConsultarPagamentoPix"), c, b);
            // The charge is filled from JSON text by its own parser, so the test can later compare
            // both its fields and the text it writes back.
            cob.setAsJSON(cobLida);
            p = pagamento;
            return true;
        };
        troca_ = std::make_unique<TrocaRotinasPix>(std::move(t));
    }

    QStringList nomes() const
    {
        QStringList r;
        for (const Chamada& c : chamadas)
            r << c.rotina;
        return r;
    }

private:
    // Recording comes before raising. The other way round, a failed call would be missing from
    // nomes() and the tests could not tell "called and failed" from "not called".
    void chamar(const QString& rotina, const TConfiguracaoPix& c, const TCobranca& b)
    {
        chamadas.push_back({rotina, c, b});
        if (falham.count(rotina))
            throw EPkPixException(QStringLiteral("Falha em ") + rotina);
    }

    // Makes one recording routine for a given name. The name is captured by value because the
    // function outlives the string passed to the constructor, while the answers are reached
    // through this and so stay open to change.
    std::function<TDadosQrCode(TConfiguracaoPix, TCobranca)> qr(const QString& rotina)
    {
        return [this, rotina](TConfiguracaoPix c, TCobranca b) {
            chamar(rotina, c, b);
            const auto i = respostas.find(rotina);
            return i == respostas.end() ? TDadosQrCode() : i->second;
        };
    }

    // Declared last, and so destroyed first: the table goes away while the records and scripts
    // that its functions point to still exist.
    std::unique_ptr<TrocaRotinasPix> troca_;
};

const TDateTime kVencimento = paraTDateTime(QDate(2027, 1, 10));

// A request with a distinct value in every field.
void preencherPedido(TEmissaoQrCode& e)
{
    e.Gerar = 1;
    e.ChavePIX = u("7d9f0335-8dcc-4054-9bf9-0dbd61d36906");
    e.RecebedorNome = u("Frigorífico São Bento Ltda");
    e.RecebedorCEP = u("79.002-000");
    e.RecebedorCidade = u("Campo Grande");
    e.RecebedorUF = u("MS");
    e.Ambiente = 2;
    e.TimeOut = 15000;
    e.CodigoBanco = 341;
    e.ClientID = u("cliente-341");
    e.ClientSecret = u("segredo-341");
    e.ArqChavePrivada = u("/etc/zorla/pix.key");
    e.ArqCertificado = u("/etc/zorla/pix.crt");
    e.CompradorDocumento = u("11.222.333/0001-81");
    e.CompradorNome = u("Açougue Boa Carne Ltda");
    e.Vencimento = kVencimento;
    e.DiasPagarAposVenc = 30;
    e.ValorOriginal = 1538.45;
    e.ValorAbatimento = 12.5;
    e.MultaModaliade = 2;
    e.MultaValorPerc = 2.5;
    e.JurosModaliade = 3;
    e.JurosValorPerc = 1.25;
    e.DescontoModaliade = 1;
    e.DescontoValorPerc = 40;
    e.TempoExpiracao = 7200;
    e.AlterarValor = true;
    e.idLocation = u("12");
    e.Location = u("pix.exemplo.com.br/qr/v2/guardada");
    e.TXID = u("TXGUARDADO");
}

// The records of a call against the request of preencherPedido: every field, the due-date charge's four
// left out.
void conferirPedido(const Chamada& c, bool vencimento)
{
    SCOPED_TRACE(c.rotina.toStdString());
    const TConfiguracaoPix& k = c.config;
    EXPECT_EQ(k.ChavePIX, u("7d9f0335-8dcc-4054-9bf9-0dbd61d36906"));
    EXPECT_EQ(k.RecebedorNome, u("Frigorífico São Bento Ltda"));
    EXPECT_EQ(k.RecebedorCEP, u("79.002-000"));
    EXPECT_EQ(k.RecebedorCidade, u("Campo Grande"));
    EXPECT_EQ(k.RecebedorUF, u("MS"));
    EXPECT_EQ(k.Ambiente, 2);
    EXPECT_EQ(k.TimeOut, 15000);
    EXPECT_EQ(k.CodigoBanco, 341.0);
    EXPECT_EQ(k.ClientID, u("cliente-341"));
    EXPECT_EQ(k.ClientSecret, u("segredo-341"));
    EXPECT_EQ(k.ArqChavePrivada, u("/etc/zorla/pix.key"));
    EXPECT_EQ(k.ArqCertificado, u("/etc/zorla/pix.crt"));
    const TCobranca& b = c.cobranca;
    EXPECT_EQ(b.CompradorDocumento, u("11.222.333/0001-81"));
    EXPECT_EQ(b.CompradorNome, u("Açougue Boa Carne Ltda"));
    EXPECT_EQ(b.Vencimento, kVencimento);
    EXPECT_EQ(b.DiasPagarAposVenc, 30);
    // Amounts and percentages are compared exactly, with no tolerance. They are expected to be
    // carried over and not recalculated, so 1538.45 must arrive as the very value the request
    // held.
    EXPECT_EQ(b.ValorOriginal, 1538.45);
    EXPECT_EQ(b.MultaModaliade, 2);
    EXPECT_EQ(b.MultaValorPerc, 2.5);
    EXPECT_EQ(b.JurosModaliade, 3);
    EXPECT_EQ(b.JurosValorPerc, 1.25);
    EXPECT_EQ(b.DescontoModaliade, 1);
    EXPECT_EQ(b.DescontoValorPerc, 40.0);
    // The title may empty its TXID before it calls the routine, yet the record still holds the old
    // one. The record is thus filled before the emptying; swapping those two steps would send an
    // empty txid and fail here.
    EXPECT_EQ(b.QR_TXID, u("TXGUARDADO"));
    // With vencimento true the four fields below must arrive as defaults although the request has
    // values for them: 7200 seconds becomes 0, the permission to alter the amount becomes false,
    // and the stored location's id and address become empty.
    EXPECT_EQ(b.TempoExpiracao, vencimento ? 0 : 7200);
    EXPECT_EQ(b.AlterarValor, !vencimento);
    EXPECT_EQ(b.QR_IDLOCATION, vencimento ? QString() : u("12"));
    EXPECT_EQ(b.QR_LOCATION, vencimento ? QString() : u("pix.exemplo.com.br/qr/v2/guardada"));
}

// What a title held before the call.
const TQrCodePIX kAntes{u("5"), u("pix.exemplo.com.br/qr/v2/antes"), u("00020101QR-ANTES"), u("TXANTES")};
// No field equals its counterpart in kAntes. A result that mixes the two records, or that keeps
// one old field by mistake, therefore shows which field went wrong.
const TDadosQrCode kResposta{u("789"), u("pix.exemplo.com.br/qr/v2/nova"), u("00020101QR-NOVO"), u("TXNOVO")};

// The title starts with two different txids: TXGUARDADO in the request and TXANTES in the QR
// values. The methods move txids between those two places, and the distinct texts show which one
// was used.
void titulo(TbkTitulo& t)
{
    preencherPedido(t.EmissaoQrCode);
    t.QRCodePix = kAntes;
}

// Pairs the fields of a routine's answer with those of the title's record, giving the state a
// title must have when it takes over an answer whole.
TQrCodePIX qrDe(const TDadosQrCode& r) { return {r.idLocation, r.Location, r.QrCode, r.IdTX}; }

// Returns the message of the exception that f raises, or a fixed text if it raises none. A missing
// exception then fails the comparison with a readable message instead of needing a check of its
// own. Anything not derived from std::exception passes through and ends the test.
template <class F>
QString excecaoDe(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(nothing raised)");
}

// A result that no reading has touched: no QR values, no texts, no payment. The charge is checked
// by its JSON, since a charge with nothing set writes {}, and that covers its fields without
// naming them.
bool consultaVazia(const TConsultaImediata& c)
{
    return c.QrCodePIX == TQrCodePIX() && c.ConsultaJson.isEmpty() && c.RetornoJson.isEmpty()
        && c.DadosPagamento.Status == stcNENHUM && c.DadosPagamento.Valor == 0 && c.DadosPagamento.endToEndId.isEmpty()
        && c.DadosPagamento.DataHora == 0 && c.DadosPagamento.Retorno.isEmpty() && c.CobCompleta.AsJSON() == u("{}");
}

}  // namespace

// The two families behave differently when switched off. The three creating methods still empty
// the title's QR values, so an old code cannot be printed; the two reading methods leave the title
// as it was.
TEST(TituloPix, WithGerarOtherThanOneNothingIsCalled)
{
    // Gerar is a number and not a flag: 1 alone among the tested values switches PIX on. 2 and -1
    // are there to catch a test for "not zero" or "greater than zero".
    for (const qint32 gerar : {0, 2, -1}) {
        SCOPED_TRACE(gerar);
        RotinasGravadas rotinas;
        TbkTitulo t;
        titulo(t);
        t.EmissaoQrCode.Gerar = gerar;
        // The old values are put back before each method, because the one before has just emptied
        // them and the check would otherwise pass without the method doing anything.
        for (auto metodo : {&TbkTitulo::GerarCobrancaImediataPix, &TbkTitulo::GerarCobrancaPix, &TbkTitulo::GerarLocationPix}) {
            t.QRCodePix = kAntes;
            TQrCodePIX& r = (t.*metodo)();
            // The methods return a reference to the title's own record and not a copy, so callers
            // that keep the reference see later changes.
            EXPECT_EQ(&r, &t.QRCodePix);
            EXPECT_EQ(r, TQrCodePIX());
        }
        t.QRCodePix = kAntes;
        EXPECT_EQ(t.ConsultarLocation(), kAntes);
        const std::unique_ptr<TConsultaImediata> c = t.ConsultarCobrancaImediataTXId();
        ASSERT_TRUE(c);
        EXPECT_TRUE(consultaVazia(*c));
        EXPECT_EQ(t.QRCodePix, kAntes);
        // The stored txid survives because the methods leave before the step that empties it. It
        // would be lost if the emptying were moved above the test of Gerar.
        EXPECT_EQ(t.EmissaoQrCode.TXID, u("TXGUARDADO"));
        EXPECT_EQ(rotinas.nomes(), QStringList());
    }
}

TEST(TituloPix, ImmediateCharge)
{
    // The raising case shows what is done before the routine runs: the QR text is emptied at once,
    // while the other three fields are replaced only by an answer. After a failure the title
    // therefore holds the old id, address and txid but no code to print. A refused charge does
    // return an answer, an empty one, and so clears all four.
    const struct {
        const char* caso;
        bool falha;
        TDadosQrCode resposta;
        TQrCodePIX depois;
    } casos[] = {
        {"created", false, kResposta, qrDe(kResposta)},
        {"refused: four empty fields", false, TDadosQrCode(), TQrCodePIX()},
        {"the routine raises", true, kResposta, {kAntes.idLocation, kAntes.Location, QString(), kAntes.IdTX}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        RotinasGravadas rotinas;
        rotinas.respostas[u("CriarCobrancaImediataPix")] = k.resposta;
        if (k.falha)
            rotinas.falham.insert(u("CriarCobrancaImediataPix"));
        TbkTitulo t;
        titulo(t);
        // A plain EPkPixException goes through to the caller with its message unchanged. The
        // failures of the payment service in the last test are treated otherwise: they are logged
        // and swallowed.
        if (k.falha)
            EXPECT_EQ(excecaoDe([&] { t.GerarCobrancaImediataPix(); }), u("Falha em CriarCobrancaImediataPix"));
        else
            EXPECT_EQ(&t.GerarCobrancaImediataPix(), &t.QRCodePix);
        EXPECT_EQ(t.QRCodePix, k.depois);
        EXPECT_EQ(t.EmissaoQrCode.TXID, QString());  // emptied before the call
        // Stops the test on a mismatch, since the next line indexes the first call and would read
        // outside the vector if there were none.
        ASSERT_EQ(rotinas.nomes(), QStringList{u("CriarCobrancaImediataPix")});
        conferirPedido(rotinas.chamadas[0], false);
    }
}

TEST(TituloPix, DueDateChargeCancelsTheStoredOneFirst)
{
    // The cancel is an attempt whose outcome decides nothing: accepted, refused or raising, the
    // creation follows. An exception gets out only when the creation itself fails. Without a
    // stored txid there is nothing to cancel and the creation is the single call.
    const struct {
        const char* caso;
        const char* txid;       // stored in EmissaoQrCode.TXID
        bool cancelou;          // the cancel's result
        const char* falha;      // the routine that raises
        QStringList chamadas;
        bool raises;            // the exception reaches the caller
    } casos[] = {
        {"stored txid cancelled", "TXGUARDADO", true, "", {u("CancelarCobrancaVencimento"), u("CriarCobrancaVencimentoPix")}, false},
        {"cancel refused", "TXGUARDADO", false, "", {u("CancelarCobrancaVencimento"), u("CriarCobrancaVencimentoPix")}, false},
        {"cancel raises", "TXGUARDADO", true, "CancelarCobrancaVencimento",
         {u("CancelarCobrancaVencimento"), u("CriarCobrancaVencimentoPix")}, false},
        {"no stored txid: no cancel", "", true, "", {u("CriarCobrancaVencimentoPix")}, false},
        {"creation raises", "TXGUARDADO", true, "CriarCobrancaVencimentoPix",
         {u("CancelarCobrancaVencimento"), u("CriarCobrancaVencimentoPix")}, true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        RotinasGravadas rotinas;
        rotinas.respostas[u("CriarCobrancaVencimentoPix")] = kResposta;
        rotinas.cancelou = k.cancelou;
        if (*k.falha)
            rotinas.falham.insert(u(k.falha));
        TbkTitulo t;
        titulo(t);
        t.EmissaoQrCode.TXID = u(k.txid);
        if (k.raises) {
            EXPECT_EQ(excecaoDe([&] { t.GerarCobrancaPix(); }), u("Falha em CriarCobrancaVencimentoPix"));
            EXPECT_EQ(t.QRCodePix, kAntes);  // nothing of it is emptied before the creation
        } else {
            EXPECT_EQ(&t.GerarCobrancaPix(), &t.QRCodePix);
            EXPECT_EQ(t.QRCodePix, qrDe(kResposta));
        }
        // Empty in each of the cases, also after a refused cancel or a failed creation. A second
        // call on the same title would thus not try to cancel the same charge again.
        EXPECT_EQ(t.EmissaoQrCode.TXID, QString());
        ASSERT_EQ(rotinas.nomes(), k.chamadas);
        // The cancel and the creation are checked against the same expectations. Both receive the
        // stored txid: the cancel needs it to name the charge, and the creation gets it although
        // the title's own field is empty by the end.
        for (const Chamada& c : rotinas.chamadas) {
            // conferirPedido expects TXGUARDADO, so it cannot be used for the case with an empty
            // stored txid. That case checks the empty txid and one amount instead.
            if (*k.txid) {
                conferirPedido(c, true);
            } else {
                EXPECT_EQ(c.cobranca.QR_TXID, QString());
                EXPECT_EQ(c.cobranca.ValorOriginal, 1538.45);
            }
        }
    }
}

TEST(TituloPix, LocationCreatedOrBuiltFromTheStoredOne)
{
    const TDadosQrCode montada{u("12"), u("pix.exemplo.com.br/qr/v2/guardada"), u("00020101QR-MONTADO"), u("TXMONTADO")};
    // The txid is a space and a tab and not an empty string, which shows that the title trims
    // before it decides whether the answer brought a txid.
    TDadosQrCode semTxid = montada;
    semTxid.IdTX = u(" \t");
    // The stored location id chooses the routine: blank means creating a location, anything else
    // means building the code from what is stored. Creating empties the request's TXID, building
    // keeps it. In both, the stored txid is written to IdTX before the call, so it is what a
    // raising routine leaves there, beside the three old values.
    const struct {
        const char* caso;
        const char* idLocation;
        const char* location;
        const char* rotina;  // the one called
        TDadosQrCode resposta;
        bool falha;
        TQrCodePIX depois;
        const char* txid;  // EmissaoQrCode.TXID after
    } casos[] = {
        {"no stored id: a new location", "", "", "CriarQrCodeLocation", kResposta, false, qrDe(kResposta), ""},
        {"a blank id is none", " \t ", "pix.exemplo.com.br/qr/v2/guardada", "CriarQrCodeLocation", kResposta, false,
         qrDe(kResposta), ""},
        {"new location refused", "", "", "CriarQrCodeLocation", TDadosQrCode(), false, TQrCodePIX(), ""},
        {"new location raises: the stored txid in IdTX", "", "", "CriarQrCodeLocation", kResposta, true,
         {kAntes.idLocation, kAntes.Location, kAntes.QrCode, u("TXGUARDADO")}, ""},
        {"stored: built, the answer's txid", "12", "pix.exemplo.com.br/qr/v2/guardada", "MontarQrCodeDinamico", montada,
         false, qrDe(montada), "TXGUARDADO"},
        {"stored: built, a blank txid keeps the stored one", "12", "pix.exemplo.com.br/qr/v2/guardada",
         "MontarQrCodeDinamico", semTxid, false, {u("12"), montada.Location, montada.QrCode, u("TXGUARDADO")},
         "TXGUARDADO"},
        {"stored id without location: empty, the stored txid kept", "12", "", "MontarQrCodeDinamico", TDadosQrCode(),
         false, {QString(), QString(), QString(), u("TXGUARDADO")}, "TXGUARDADO"},
        {"the build raises", "12", "pix.exemplo.com.br/qr/v2/guardada", "MontarQrCodeDinamico", montada, true,
         {kAntes.idLocation, kAntes.Location, kAntes.QrCode, u("TXGUARDADO")}, "TXGUARDADO"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        RotinasGravadas rotinas;
        rotinas.respostas[u(k.rotina)] = k.resposta;
        if (k.falha)
            rotinas.falham.insert(u(k.rotina));
        TbkTitulo t;
        titulo(t);
        t.EmissaoQrCode.idLocation = u(k.idLocation);
        t.EmissaoQrCode.Location = u(k.location);
        if (k.falha)
            EXPECT_EQ(excecaoDe([&] { t.GerarLocationPix(); }), QStringLiteral("Falha em ") + u(k.rotina));
        else
            EXPECT_EQ(&t.GerarLocationPix(), &t.QRCodePix);
        EXPECT_EQ(t.QRCodePix, k.depois);
        EXPECT_EQ(t.EmissaoQrCode.TXID, u(k.txid));
        ASSERT_EQ(rotinas.nomes(), QStringList{u(k.rotina)});
        const TCobranca& b = rotinas.chamadas[0].cobranca;
        EXPECT_EQ(b.QR_TXID, u("TXGUARDADO"));
        // The id arrives as it was stored, blanks included. For " \t " the trimming serves only to
        // choose the routine and does not change the record.
        EXPECT_EQ(b.QR_IDLOCATION, u(k.idLocation));
        EXPECT_EQ(b.QR_LOCATION, u(k.location));
        EXPECT_EQ(b.TempoExpiracao, 7200);
        EXPECT_EQ(rotinas.chamadas[0].config.ClientSecret, u("segredo-341"));
    }
    // Every field of the request, once.
    RotinasGravadas rotinas;
    // preencherPedido stores location id 12, so this run takes the building route. No answer is
    // scripted and the result is empty, which does not matter here because the record of the call
    // is what gets checked.
    TbkTitulo t;
    titulo(t);
    t.GerarLocationPix();
    ASSERT_EQ(rotinas.chamadas.size(), 1u);
    conferirPedido(rotinas.chamadas[0], false);
}

TEST(TituloPix, ReadingTheStoredLocation)
{
    // The id must be a number above zero for the bank to be asked. In the four cases that fail
    // this, and when the reading raises, the QR text is emptied all the same, so a caller never
    // takes the old code for one just read.
    const struct {
        const char* idLocation;
        bool falha;
        bool consulta;  // the location is read
        TQrCodePIX depois;
    } casos[] = {
        {"", false, false, {kAntes.idLocation, kAntes.Location, QString(), kAntes.IdTX}},
        {"abc", false, false, {kAntes.idLocation, kAntes.Location, QString(), kAntes.IdTX}},
        {"0", false, false, {kAntes.idLocation, kAntes.Location, QString(), kAntes.IdTX}},
        {"-12", false, false, {kAntes.idLocation, kAntes.Location, QString(), kAntes.IdTX}},
        {"12", false, true, qrDe(kResposta)},
        {"12", true, true, {kAntes.idLocation, kAntes.Location, QString(), kAntes.IdTX}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.idLocation) + (k.falha ? " raising" : ""));
        RotinasGravadas rotinas;
        // Scripted for all cases, also those that must make no call. A reading made by mistake
        // would then bring in kResposta and show in the QR values as well as in the list of calls.
        rotinas.respostas[u("ConsultarQrCodeLocation")] = kResposta;
        if (k.falha)
            rotinas.falham.insert(u("ConsultarQrCodeLocation"));
        TbkTitulo t;
        titulo(t);
        t.EmissaoQrCode.idLocation = u(k.idLocation);
        TQrCodePIX* r = nullptr;
        // Both ways out are covered: a failed reading is swallowed, and the reference returned is
        // still the title's record. The pointer is declared outside because the macro runs the
        // statement in a block of its own.
        EXPECT_NO_THROW(r = &t.ConsultarLocation());
        EXPECT_EQ(r, &t.QRCodePix);
        EXPECT_EQ(t.QRCodePix, k.depois);
        // The stored txid is given up only when a reading is really made, and then even if it
        // raises. With an unusable id the method leaves it alone.
        EXPECT_EQ(t.EmissaoQrCode.TXID, k.consulta ? QString() : u("TXGUARDADO"));
        EXPECT_EQ(rotinas.nomes(), k.consulta ? QStringList{u("ConsultarQrCodeLocation")} : QStringList());
        if (k.consulta)
            conferirPedido(rotinas.chamadas[0], false);
    }
}

TEST(TituloPix, ReadingAnImmediateChargesPayment)
{
    const QByteArray paga =
        R"({"txid":"TXDALOCATION","status":"CONCLUIDA","valor":{"original":"1538.45"},)"
        R"("pix":[{"endToEndId":"E60701190202612141200abcdef12345","txid":"TXDALOCATION","valor":"1538.45","horario":"2026-12-14T12:00:05Z"}]})";
    // 12:00:05Z is 09:00:05 at three hours behind UTC. Nothing is converted in this test: the
    // recorder hands out this payment and the title must pass it on unaltered.
    const TDadosPagamento pagamento{u("E60701190202612141200abcdef12345"), 1538.45,
                                    paraTDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 5))), stcCONCLUIDA, paga};
    const TDadosQrCode daLocation{u("12"), u("pix.exemplo.com.br/qr/v2/guardada"), u("00020101QR-LIDO"), u("TXDALOCATION")};
    // Three kinds of id are told apart. Text that is no number reads nothing. 0 is a number
    // without a location, so the payment is read by the txid an earlier call left in QRCodePix, if
    // there is one. 12 reads the location first, and its txid replaces the one left over:
    // TXANTERIOR goes in and the payment is asked for by TXDALOCATION.
    const struct {
        const char* caso;
        const char* idLocation;
        const char* idTx;       // left in QRCodePix.IdTX by an earlier call
        TDadosQrCode location;  // the location's answer
        const char* falha;
        QStringList chamadas;
        const char* txidPago;   // the txid the payment is read by; empty: none read
        TQrCodePIX qr;          // the result's and the title's QR values
        const char* consultaJson;
    } casos[] = {
        {"no id: nothing read", "", "TXANTERIOR", daLocation, "", {}, "", TQrCodePIX(), ""},
        {"no number: nothing read", "abc", "TXANTERIOR", daLocation, "", {}, "", TQrCodePIX(), ""},
        {"0: the payment by the txid left", "0", "TXANTERIOR", daLocation, "", {u("ConsultarPagamentoPix")}, "TXANTERIOR",
         {kAntes.idLocation, kAntes.Location, QString(), u("TXANTERIOR")}, ""},
        {"0 without txid", "0", "", daLocation, "", {}, "", {kAntes.idLocation, kAntes.Location, QString(), QString()}, ""},
        {"12: the location, then the payment by its txid", "12", "TXANTERIOR", daLocation, "",
         {u("ConsultarQrCodeLocation"), u("ConsultarPagamentoPix")}, "TXDALOCATION", qrDe(daLocation), "TXDALOCATION"},
        {"12, location not found: no payment", "12", "TXANTERIOR", TDadosQrCode(), "", {u("ConsultarQrCodeLocation")}, "",
         TQrCodePIX(), ""},
        {"the location raises", "12", "TXANTERIOR", daLocation, "ConsultarQrCodeLocation", {u("ConsultarQrCodeLocation")},
         "", TQrCodePIX(), ""},
        {"the payment raises", "12", "TXANTERIOR", daLocation, "ConsultarPagamentoPix",
         {u("ConsultarQrCodeLocation"), u("ConsultarPagamentoPix")}, "", qrDe(daLocation), "TXDALOCATION"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        RotinasGravadas rotinas;
        rotinas.respostas[u("ConsultarQrCodeLocation")] = k.location;
        rotinas.cobLida = paga;
        rotinas.pagamento = pagamento;
        if (*k.falha)
            rotinas.falham.insert(u(k.falha));
        TbkTitulo t;
        titulo(t);
        t.EmissaoQrCode.idLocation = u(k.idLocation);
        t.QRCodePix.IdTX = u(k.idTx);
        std::unique_ptr<TConsultaImediata> c;
        // Neither a failing location nor a failing payment reaches the caller. The result object
        // always comes back in these cases, holding whatever had been read up to the failure.
        EXPECT_NO_THROW(c = t.ConsultarCobrancaImediataTXId());
        ASSERT_TRUE(c);
        EXPECT_EQ(rotinas.nomes(), k.chamadas);
        // Compared for all cases, since the old QR text has to go even when nothing is read. The
        // title's other fields may keep old values while the result is empty, so they are compared
        // further down, where the result has QR values.
        EXPECT_EQ(t.QRCodePix.QrCode, k.qr.QrCode);
        if (k.qr == TQrCodePIX() && !*k.consultaJson) {
            // Nothing reached the result.
            EXPECT_TRUE(consultaVazia(*c));
            continue;
        }
        EXPECT_EQ(c->QrCodePIX, k.qr);
        EXPECT_EQ(t.QRCodePix, k.qr);
        EXPECT_EQ(c->ConsultaJson, u(k.consultaJson));
        // Two cases end here with QR values but no payment: id 0 with no txid left, and a payment
        // reading that raised after the location was found. In the second, ConsultaJson already
        // holds the location's txid although the payment stays at stcNENHUM.
        if (!*k.txidPago) {
            EXPECT_EQ(c->DadosPagamento.Status, stcNENHUM);
            EXPECT_EQ(c->RetornoJson, QString());
            continue;
        }
        const Chamada& lida = rotinas.chamadas.back();
        EXPECT_EQ(lida.cobranca.QR_TXID, u(k.txidPago));
        EXPECT_EQ(lida.cobranca.QR_IDLOCATION, u(k.idLocation));
        EXPECT_EQ(lida.cobranca.TempoExpiracao, 7200);
        // The request now holds the txid by which the payment was found, so TXGUARDADO is
        // overwritten and a later call starts from the charge that was read.
        EXPECT_EQ(t.EmissaoQrCode.TXID, u(k.txidPago));
        EXPECT_EQ(c->DadosPagamento.endToEndId, pagamento.endToEndId);
        EXPECT_EQ(c->DadosPagamento.Valor, 1538.45);
        EXPECT_EQ(c->DadosPagamento.DataHora, pagamento.DataHora);
        EXPECT_EQ(c->DadosPagamento.Status, stcCONCLUIDA);
        EXPECT_EQ(c->DadosPagamento.Retorno, paga);
        // The scripted charge is the same for all cases, so its txid is TXDALOCATION even where
        // the payment was asked for by TXANTERIOR.
        EXPECT_EQ(c->CobCompleta.txid, u("TXDALOCATION"));
        // RetornoJson is the charge written out again and not the bytes received, which stay in
        // DadosPagamento.Retorno. Its layout may differ from the original text, so the next lines
        // look into the parsed document.
        EXPECT_EQ(c->RetornoJson, c->CobCompleta.AsJSON());
        const QJsonDocument retorno = QJsonDocument::fromJson(c->RetornoJson.toUtf8());
        EXPECT_EQ(retorno[u("status")].toString(), u("CONCLUIDA"));
        EXPECT_EQ(retorno[u("pix")][0][u("endToEndId")].toString(), pagamento.endToEndId);
    }
}

// ---- End to end: the real routines against the loopback test bank -------------------------------------

namespace {

const QByteArray kLocationCob = "pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25";

// The bank's copy-and-paste text for the location: a BR Code as the component builds it.
QByteArray copiaECola()
{
    TPixCDLoc pix;
    pix.Recebedor().setNome(u("Frigorífico São Bento Ltda"));
    pix.Recebedor().setCidade(u("Campo Grande"));
    pix.Recebedor().setCEP(u("79002000"));
    return pix.GerarQRCodeDinamico(QString::fromLatin1(kLocationCob)).toUtf8();
}

// Builds the bank's answer for an immediate charge. The last argument is placed just before the
// closing brace and must bring its own leading comma, as in ,"pix":[...]; without one the answer
// is no longer valid JSON.
QByteArray cobGerada(const QByteArray& txid, const QByteArray& status, const QByteArray& extra = {})
{
    return R"({"calendario":{"criacao":"2026-12-14T09:30:00.000-03:00","expiracao":3600},"txid":")" + txid
        + R"(","revisao":0,"loc":{"id":789,"location":")" + kLocationCob + R"(","tipoCob":"cob"},"location":")"
        + kLocationCob + R"(","status":")" + status
        + R"(","devedor":{"cnpj":"11222333000181","nome":"Açougue Boa Carne Ltda"},"valor":{"original":"1538.45","modalidadeAlteracao":0},)"
          R"("chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906","pixCopiaECola":")"
        + copiaECola() + '"' + extra + '}';
}

// The request of a bank 341 title in the sandbox, with the test bank's time-out.
void pedidoSandbox(TEmissaoQrCode& e)
{
    // No txid, location id or due date is set here. A title filled by this alone therefore creates
    // something new and neither looks up nor cancels a stored charge; tests that need those routes
    // set the fields afterwards.
    e.Gerar = 1;
    e.ChavePIX = u("7d9f0335-8dcc-4054-9bf9-0dbd61d36906");
    e.RecebedorNome = u("Frigorífico São Bento Ltda");
    e.RecebedorCEP = u("79.002-000");
    e.RecebedorCidade = u("Campo Grande");
    e.RecebedorUF = u("MS");
    e.Ambiente = 0;
    e.TimeOut = 20000;
    e.CodigoBanco = 341;
    e.ClientID = u("cliente-341");
    e.ClientSecret = u("segredo-341");
    e.CompradorNome = u("Açougue Boa Carne Ltda");
    e.CompradorDocumento = u("11.222.333/0001-81");
    e.ValorOriginal = 1538.45;
    e.TempoExpiracao = 3600;
}

}  // namespace

TEST(TituloPixBanco341, AnImmediateChargeCreatedThenReadBackPaid)
{
    TbkTitulo t;
    pedidoSandbox(t.EmissaoQrCode);
    t.EmissaoQrCode.TXID = u("TXDEANTES");  // the bank no longer knows it: a new charge
    // Declared outside the block because the second half needs it after the first bank is gone.
    // The txid is made during the call, so the test can only learn it from the request sent.
    QString txid;
    {
        // The answers are used in the order of the requests: a token, the look-up of the stored
        // txid, then the creation. The 404 sends the title on to a new charge under a fresh txid.
        Banco341 b({token("tok-1"), json(404, "Not Found", R"({"title":"Cobrança não encontrada","status":404})"),
                    json(201, "Created", cobGerada("X", "ATIVA"))});
        t.GerarCobrancaImediataPix();
        const std::vector<Request> p = b.pedidos();
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(caminhoDe(p[1]), QStringLiteral("GET ") + kCaminho + QStringLiteral("/cob/TXDEANTES HTTP/1.1"));
        txid = txidDe(p[2]);
        EXPECT_TRUE(txidNovo(txid)) << qPrintable(txid);
        EXPECT_EQ(caminhoDe(p[2]), QStringLiteral("PUT ") + kCaminho + QStringLiteral("/cob/") + txid + QStringLiteral(" HTTP/1.1"));
        EXPECT_EQ(QJsonDocument::fromJson(p[2].body)[u("valor")][u("original")].toString(), u("1538.45"));
    }
    // The bank's answer names the charge X, yet the title keeps the txid it sent in the PUT. The
    // QR text, in contrast, is taken from the bank's answer as it stands.
    EXPECT_EQ(t.QRCodePix, (TQrCodePIX{u("789"), QString::fromLatin1(kLocationCob), QString::fromUtf8(copiaECola()), txid}));
    EXPECT_EQ(t.EmissaoQrCode.TXID, QString());

    // The caller keeps the location's id; the location names the charge, whose payment is then read.
    t.EmissaoQrCode.idLocation = t.QRCodePix.idLocation;
    const QByteArray location = R"({"id":789,"txid":")" + txid.toLatin1() + R"(","location":")" + kLocationCob
        + R"(","tipoCob":"cob","criacao":"2026-12-14T09:30:00.000-03:00"})";
    // The paid charge carries two payments, 1538.45 and 1.00, so that taking the first, taking the
    // last and adding them up give three different results.
    const QByteArray paga = cobGerada(txid.toLatin1(), "CONCLUIDA",
                                      R"(,"pix":[{"endToEndId":"E60701190202612141200abcdef12345","txid":")" + txid.toLatin1()
                                          + R"(","valor":"1538.45","horario":"2026-12-14T15:00:05Z"},)"
                                            R"({"endToEndId":"E60701190202612141300ghijkl67890","valor":"1.00","horario":"2026-12-14T16:00:00Z"}])");
    // Two tokens are scripted because the location and the charge are read by separate routines,
    // each of which asks for its own. One token fewer would shift the answers and hand a charge to
    // a token request.
    Banco341 b({token("tok-2"), json(200, "OK", location), token("tok-3"), json(200, "OK", paga)});
    const std::unique_ptr<TConsultaImediata> c = t.ConsultarCobrancaImediataTXId();
    const std::vector<Request> p = b.pedidos();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(caminhoDe(p[1]), QStringLiteral("GET ") + kCaminho + QStringLiteral("/loc/789 HTTP/1.1"));
    EXPECT_EQ(caminhoDe(p[3]), QStringLiteral("GET ") + kCaminho + QStringLiteral("/cob/") + txid + QStringLiteral(" HTTP/1.1"));
    EXPECT_EQ(c->ConsultaJson, txid);
    EXPECT_EQ(c->QrCodePIX.idLocation, u("789"));
    EXPECT_EQ(c->QrCodePIX.IdTX, txid);
    Campos campos;
    // The location's answer has no QR text, so this code was built here from its address. It is
    // checked by walking its fields, and the address must come back unchanged from field 25.
    EXPECT_EQ(problemasEMV(c->QrCodePIX.QrCode, {true, false}, &campos), QStringList()) << qPrintable(c->QrCodePIX.QrCode);
    EXPECT_EQ(campos.conta.value(u("25")), QString::fromLatin1(kLocationCob));
    EXPECT_EQ(c->DadosPagamento.Status, stcCONCLUIDA);
    // The payment data are those of the first entry: 1538.45, and neither the last 1.00 nor the
    // sum 1539.45. Both entries remain in the charge and in its JSON.
    EXPECT_EQ(c->DadosPagamento.Valor, 1538.45);
    EXPECT_EQ(c->DadosPagamento.endToEndId, u("E60701190202612141200abcdef12345"));
    EXPECT_EQ(leituraDe(c->DadosPagamento.DataHora), QDateTime(QDate(2026, 12, 14), QTime(15, 0, 5), Qt::UTC));
    const QJsonDocument retorno = QJsonDocument::fromJson(c->RetornoJson.toUtf8());
    EXPECT_EQ(retorno[u("status")].toString(), u("CONCLUIDA"));
    EXPECT_EQ(retorno[u("txid")].toString(), txid);
    EXPECT_EQ(retorno[u("pix")].toArray().size(), 2);
    EXPECT_EQ(c->DadosPagamento.Retorno, c->RetornoJson.toUtf8());
    EXPECT_EQ(c->CobCompleta.pix.size(), 2);
    EXPECT_EQ(t.EmissaoQrCode.TXID, txid);
}

TEST(TituloPixBanco341, ADueDateChargeReplacesTheStoredOne)
{
    // This answer has no ready QR text, unlike the one for immediate charges, so the code that the
    // title ends up with is built from the location's address.
    const QByteArray cobv =
        R"({"calendario":{"criacao":"2026-12-14T09:30:00.000-03:00","dataDeVencimento":"2027-01-10","validadeAposVencimento":30},)"
        R"("txid":"X","revisao":0,"loc":{"id":790,"location":"pix.exemplo.com.br/qr/v2/cobv/2353c790eefb11eaadc10242ac120002","tipoCob":"cobv"},)"
        R"("status":"ATIVA","devedor":{"cnpj":"11222333000181","nome":"Açougue Boa Carne Ltda"},"valor":{"original":"1538.45"},)"
        R"("chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"})";
    // The title must end up the same whether the bank removes the old charge or no longer knows
    // it, so both answers run through the same checks.
    const struct {
        const char* caso;
        Response cancelamento;
    } casos[] = {
        {"the stored charge removed", json(200, "OK", cobv)},
        {"the cancel refused", json(404, "Not Found", R"({"title":"Cobrança não encontrada","status":404})")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        // The cancel and the creation each fetch a token, which makes four requests: token, PATCH,
        // token, PUT. That is why the PATCH is looked for at index 1 and the PUT at index 3.
        Banco341 b({token("tok-1"), k.cancelamento, token("tok-2"), json(201, "Created", cobv)});
        TbkTitulo t;
        pedidoSandbox(t.EmissaoQrCode);
        t.EmissaoQrCode.TXID = u("7978c0c97ea847e78e8849634473c1f1");
        t.EmissaoQrCode.Vencimento = paraTDateTime(QDate(2027, 1, 10));
        t.EmissaoQrCode.DiasPagarAposVenc = 30;
        t.GerarCobrancaPix();
        const std::vector<Request> p = b.pedidos();
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(caminhoDe(p[1]),
                  QStringLiteral("PATCH ") + kCaminho + QStringLiteral("/cobv/7978c0c97ea847e78e8849634473c1f1 HTTP/1.1"));
        // Compared as parsed documents, so spaces and the order of names do not count, but any
        // additional field in the cancel's body would fail.
        EXPECT_EQ(QJsonDocument::fromJson(p[1].body), QJsonDocument::fromJson(R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})"));
        const QString txid = txidDe(p[3]);
        EXPECT_TRUE(txidNovo(txid)) << qPrintable(txid);
        EXPECT_EQ(caminhoDe(p[3]), QStringLiteral("PUT ") + kCaminho + QStringLiteral("/cobv/") + txid + QStringLiteral(" HTTP/1.1"));
        const QJsonDocument pedido = QJsonDocument::fromJson(p[3].body);
        EXPECT_EQ(pedido[u("calendario")][u("dataDeVencimento")].toString(), u("2027-01-10"));
        // pedidoSandbox sets an expiry of 3600 seconds, and it must not reach the bank: a charge
        // with a due date is sent with that date in its calendar instead.
        EXPECT_TRUE(pedido[u("calendario")][u("expiracao")].isUndefined());
        EXPECT_EQ(t.QRCodePix.IdTX, txid);
        EXPECT_EQ(t.QRCodePix.idLocation, u("790"));
        EXPECT_EQ(t.QRCodePix.Location, u("pix.exemplo.com.br/qr/v2/cobv/2353c790eefb11eaadc10242ac120002"));
        EXPECT_TRUE(t.QRCodePix.QrCode.startsWith(u("000201")));
        EXPECT_EQ(t.EmissaoQrCode.TXID, QString());
    }
}

TEST(TituloPixBanco341, OtherBanksSendNothingButTheStoredLocationIsBuiltHere)
{
    // One token is scripted although no request may come. A call that wrongly went out would get
    // an answer and be counted, and the two checks for an empty request list would then report it.
    Banco341 b({token("tok-1")});
    TbkTitulo t;
    pedidoSandbox(t.EmissaoQrCode);
    t.EmissaoQrCode.CodigoBanco = 104;
    t.EmissaoQrCode.TXID = u("fe7834b4060c488a9b0f89811be5f5cf");
    t.QRCodePix = kAntes;
    // Creating for a bank without a provider raises nothing and counts as a refusal: the four
    // fields are empty. The txid is stored again before each later creation because the previous
    // call has emptied it.
    EXPECT_EQ(t.GerarCobrancaImediataPix(), TQrCodePIX());
    t.QRCodePix = kAntes;
    t.EmissaoQrCode.TXID = u("fe7834b4060c488a9b0f89811be5f5cf");
    EXPECT_EQ(t.GerarCobrancaPix(), TQrCodePIX());
    t.EmissaoQrCode.TXID = u("fe7834b4060c488a9b0f89811be5f5cf");
    EXPECT_EQ(t.GerarLocationPix(), TQrCodePIX());
    t.EmissaoQrCode.idLocation = u("7716");
    t.QRCodePix = kAntes;
    EXPECT_EQ(t.ConsultarLocation(), TQrCodePIX());
    EXPECT_TRUE(consultaVazia(*t.ConsultarCobrancaImediataTXId()));
    EXPECT_TRUE(b.pedidos().empty());

    t.EmissaoQrCode.idLocation = u("7716");
    t.EmissaoQrCode.Location = u("pix.exemplo.com.br/qr/v2/827e3a8b");
    t.EmissaoQrCode.TXID = u("fe7834b4060c488a9b0f89811be5f5cf");
    // With an id and an address stored, the code can be put together without the bank, so this
    // works for bank 104 too. The result is a reference to the title's own record.
    const TQrCodePIX& r = t.GerarLocationPix();
    EXPECT_EQ(r.idLocation, u("7716"));
    EXPECT_EQ(r.Location, u("pix.exemplo.com.br/qr/v2/827e3a8b"));
    // The record keeps the full 32-character txid even though the code itself carries only a
    // placeholder, so the charge can still be found by it.
    EXPECT_EQ(r.IdTX, u("fe7834b4060c488a9b0f89811be5f5cf"));
    EXPECT_EQ(t.EmissaoQrCode.TXID, u("fe7834b4060c488a9b0f89811be5f5cf"));
    Campos c;
    EXPECT_EQ(problemasEMV(r.QrCode, {true, false}, &c), QStringList()) << qPrintable(r.QrCode);
    EXPECT_EQ(c.conta.value(u("25")), u("pix.exemplo.com.br/qr/v2/827e3a8b"));
    EXPECT_EQ(c.extra.value(u("05")), u("***"));  // a charge's txid passes the BR Code's 25 characters
    EXPECT_TRUE(b.pedidos().empty());
}

// ---- The printed boleto of a charged title -------------------------------------------------------------

namespace {

// zbarimg's reading of the symbols of one kind in the images; binary keeps the bytes as they are and puts
// nothing between two symbols.
QByteArray zbar(const QStringList& imagens, const char* simbologia)
{
    // The order of the options matters: all symbologies are switched off first and the wanted one
    // is then switched on. Reversed, nothing would be read. With --raw the output has no type name
    // before the data.
    QProcess p;
    p.start(u("zbarimg"), QStringList{u("--raw"), u("-q"), u("-Sdisable"), u("-S%1.enable").arg(QString::fromLatin1(simbologia)),
                                       u("-Sbinary")}
                              + imagens);
    // If the program is missing or takes longer than two minutes, the message takes the place of
    // the symbols, so the caller's comparison fails and prints the reason.
    if (!p.waitForStarted(20000) || !p.waitForFinished(120000))
        return "zbarimg (zbar-tools, tools/bootstrap) did not run";
    return p.readAllStandardOutput();
}

// A bank 341 title with all four bands: three boleto copies.
void titulo341(TbkTitulo& t)
{
    TbkCedente& c = t.Cedente;
    c.ContaBancaria.Banco.setCodigo(u("341"));
    c.ContaBancaria.CodigoAgencia = u("0057");
    c.ContaBancaria.NumeroConta = u("12345");
    c.ContaBancaria.DigitoConta = u("7");
    c.Nome = u("Frigorífico São Bento Ltda");
    c.RazaoSocial = u("Frigorífico São Bento Ltda");
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = u("12345678000195");
    c.EnderecoCedente = u("Rodovia BR-163, km 12 - Distrito Industrial - Campo Grande/MS");
    t.Sacado.Nome = u("Açougue Boa Carne Ltda");
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = u("11222333000181");
    t.Sacado.Endereco.Rua = u("Rua 14 de Julho");
    t.Sacado.Endereco.Numero = u("1500");
    t.Sacado.Endereco.Cidade = u("Campo Grande");
    t.Sacado.Endereco.Estado = u("MS");
    t.Sacado.Endereco.CEP = u("79002333");
    t.Carteira = u("109");
    t.NossoNumero = u("00012345");
    t.NumeroDocumento = u("4821/1");
    t.DataDocumento = paraTDateTime(QDate(2026, 12, 10));
    t.DataVencimento = paraTDateTime(QDate(2027, 1, 10));
    // The same amount as the PIX request's 1538.45, given in cents: 153845.
    t.ValorDocumento = Currency::deCentavos(153845);
    t.Instrucoes << u("Não receber após 30 dias do vencimento") << u("Pague também pelo PIX: leia o QR code ao lado");
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
}

}  // namespace

class TituloPixImpresso : public ComponenteCarregado {};

TEST_F(TituloPixImpresso, ThePrintedBoletoCarriesTheCharge)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ScopedEnv env;
    // Temporary files of the printing go to the test's own directory, which is removed with pasta
    // at the end of the test.
    env.set("TMPDIR", pasta.path());
    TbkTitulo t;
    titulo341(t);
    pedidoSandbox(t.EmissaoQrCode);
    {
        Banco341 b({token("tok-1"), json(201, "Created", cobGerada("X", "ATIVA"))});
        t.GerarCobrancaImediataPix();
        // Two requests and not three: no txid is stored, so nothing is looked up before the charge
        // is created.
        ASSERT_EQ(b.pedidos().size(), 2u);
    }
    ASSERT_TRUE(t.QRCodePix.QrCode.startsWith(u("000201")));
    QStringList mensagem;
    const QString pdf = t.GerarPDF(u("N"), u("A"), mensagem);
    ASSERT_FALSE(pdf.isEmpty());
    const int paginas = test::poppler::info(pdf).pages;
    // Stops the test if the layout changes, because the file names below and the choice of the
    // last page for the bar code depend on the page count.
    ASSERT_EQ(paginas, 2);
    const QString prefixo = QDir(pasta.path()).filePath(u("pagina"));
    test::poppler::run(u("pdftoppm"), {u("-r"), u("300"), u("-png"), pdf, prefixo});
    QStringList imagens;
    // pdftoppm numbers from 1 and pads with zeros to the width of the last page number. With two
    // pages the names end in -1.png and -2.png; a document of ten or more would need -01.png.
    for (int i = 1; i <= paginas; ++i)
        imagens << prefixo + QStringLiteral("-%1.png").arg(i);

    // The payer's receipt, the registration copy and the compensation copy: the same symbol, byte for byte.
    const QByteArray qr = t.QRCodePix.QrCode.toUtf8();
    // Binary output has no separator, so three equal symbols read as the same text three times
    // over. A missing copy, an additional one or a single differing byte breaks the equality.
    EXPECT_EQ(zbar(imagens, "qrcode"), qr + qr + qr);
    EXPECT_TRUE(qr.startsWith("000201"));  // nothing, no byte-order mark, before the code
    // The bar code is of the interleaved 2 of 5 kind and is read from the last page alone. It must
    // give the same digits that the title calculates, so the added QR code has not disturbed it.
    const QByteArray barras = zbar({imagens.last()}, "i25").trimmed();
    EXPECT_EQ(QString::fromLatin1(barras), t.CodigoBarra()->Codigo);
}

// A PSP that refuses or fails never stops a boleto: each creating method leaves the title without PIX (four
// empty fields), raises nothing and logs why, naming the title; the boleto then prints without its QR code.
// The same for a token request that finds no service (an error status of its own, or no connection at all).
// A token request refused for its credentials still stops the call, as before: the deployment must mend it.
TEST_F(TituloPixImpresso, APspFailureLeavesTheBoletoWithoutPixAndSaysWhy)
{
    // The operation's name opens the message of a failure. Joined to a case's ending it gives, for
    // example, "Criar location: o PSP respondeu 503 Service Unavailable."
    const struct {
        const char* metodo;
        TQrCodePIX& (TbkTitulo::*chamar)();
        const char* operacao;
    } metodos[] = {
        {"GerarCobrancaImediataPix", &TbkTitulo::GerarCobrancaImediataPix, "Criar cobrança imediata"},
        {"GerarCobrancaPix", &TbkTitulo::GerarCobrancaPix, "Criar cobrança com vencimento"},
        {"GerarLocationPix", &TbkTitulo::GerarLocationPix, "Criar location"},
    };
    // Each case lists the bank's answers in order. A null motivo marks the failure of the token
    // request, whose message holds the bank's address and port and so can only be put together
    // once the bank is running. A Retry-After header of 30 becomes "Tente de novo em 30 s." in the
    // text.
    const struct {
        const char* caso;
        std::vector<Response> respostas;
        const char* motivo;  // the exception's message after the operation
    } falhas[] = {
        {"500", {token("tok-1"), json(500, "Internal Server Error", R"({"title":"Erro interno","status":500})")},
         ": o PSP respondeu 500 Erro interno."},
        {"429", {token("tok-1"), {429, "Too Many Requests", {"Retry-After: 30"}, {}}},
         ": o PSP respondeu 429 Too Many Requests. Tente de novo em 30 s."},
        {"503", {token("tok-1"), {503, "Service Unavailable", {}, {}}}, ": o PSP respondeu 503 Service Unavailable."},
        // A charge the PSP says it made is read back by its txid; that read failing too, the charge may exist.
        {"201 with a page",
         {token("tok-1"), {201, "Created", {"Content-Type: text/html"}, "<html>ok</html>"}, {503, "Service Unavailable", {}, {}}},
         ": o PSP respondeu 201 Resposta ilegível: JSON inválido: caractere inesperado no byte 1."},
        {"token 503", {{503, "Service Unavailable", {"Retry-After: 20"}, {}}}, nullptr},
    };
    for (const auto& m : metodos) {
        for (const auto& f : falhas) {
            SCOPED_TRACE(std::string(m.metodo) + ": " + f.caso);
            Banco341 b(f.respostas);
            TbkTitulo t;
            titulo341(t);
            // Neither a txid nor a location id is stored, so the due-date method skips its cancel
            // and the location method creates. The creating request is therefore the second one
            // for all three methods, which the look-up of the txid below relies on.
            pedidoSandbox(t.EmissaoQrCode);
            t.EmissaoQrCode.Vencimento = paraTDateTime(QDate(2027, 1, 10));
            t.QRCodePix = kAntes;
            LogPix log;
            EXPECT_EQ((t.*m.chamar)(), TQrCodePIX());
            // The token request's message is the provider's; the title's line adds when to try again.
            QString porque = f.motivo ? u(m.operacao) + u(f.motivo)
                                      : QStringLiteral("Erro HTTP: 503, Metodo: POST, URL: https://%1:%2/api/jwt Tente de novo em 20 s.")
                                            .arg(QString::fromLatin1(b.bank.address()))
                                            .arg(b.bank.port());
            // A charge the PSP may have made: the title asks for it before it makes another (a location is no
            // charge).
            const bool incerta = QLatin1String(f.caso) == QLatin1String("201 with a page") || QLatin1String(f.caso) == QLatin1String("500");
            if (incerta && m.chamar != &TbkTitulo::GerarLocationPix)
                porque += QStringLiteral(" A cobrança %1 pode ter sido criada: a próxima tentativa a consulta antes de criar outra.")
                              .arg(txidDe(b.pedidos().at(1)));
            // A failure of the operation is logged twice, first by the routine and then by the
            // title with its number and document. A failed token request gives the title's line
            // alone.
            QStringList esperado;
            if (f.motivo)
                esperado << QStringLiteral("warning: ") + porque;  // the routine's
            esperado << QStringLiteral("warning: title 00012345 (document 4821/1) has no PIX: ") + porque;
            EXPECT_EQ(log.linhas(), esperado);
            // An empty QR record must also reach the print: the boleto is still created, and its
            // QR image is switched off.
            const std::unique_ptr<TBoleto> boleto = t.CriarBoleto();
            EXPECT_FALSE(boleto->Componente(u("ImgQRCode")).enabled);
        }
    }
    {
        SCOPED_TRACE("no connection to the PSP");
        ScopedEnv semPsp;
        // Port 1 of the loopback address stands for a service that does not answer. With no
        // response there is no status, so the message gives 0, and only its beginning is compared
        // because the rest depends on the system's error text.
        semPsp.set("ZORLA_PIX_ITAU_PORTAL_HOST", u("127.0.0.1:1")).set("ZORLA_PIX_CA_FILE", pki().caFile);
        TbkTitulo t;
        titulo341(t);
        pedidoSandbox(t.EmissaoQrCode);
        LogPix log;
        EXPECT_EQ(t.GerarCobrancaImediataPix(), TQrCodePIX());
        ASSERT_EQ(log.linhas().size(), 1);
        EXPECT_TRUE(log.linhas()[0].startsWith(u("warning: title 00012345 (document 4821/1) has no PIX: Erro HTTP: 0, ")))
            << qPrintable(log.linhas()[0]);
    }
    {
        SCOPED_TRACE("the token refused");
        Banco341 b({json(401, "Unauthorized", R"({"error":"invalid_client"})")});
        TbkTitulo t;
        titulo341(t);
        pedidoSandbox(t.EmissaoQrCode);
        // The first 16 characters are exactly "Erro HTTP: 401, "; the address that follows changes
        // with the test bank's port. The same token request answered with 503 is swallowed, so the
        // status decides between raising and logging.
        EXPECT_EQ(excecaoDe([&] { t.GerarCobrancaImediataPix(); }).left(16), u("Erro HTTP: 401, "));
    }
    {
        SCOPED_TRACE("readings log why they hold nothing new");
        // Both methods read the location, each with its own token, and both get a 503. The second
        // stops there and sends no request for a payment, so four answers are enough.
        Banco341 b({token("tok-1"), {503, "Service Unavailable", {}, {}}, token("tok-2"), {503, "Service Unavailable", {}, {}}});
        TbkTitulo t;
        titulo341(t);
        pedidoSandbox(t.EmissaoQrCode);
        t.EmissaoQrCode.idLocation = u("7716");
        t.QRCodePix = kAntes;
        LogPix log;
        t.ConsultarLocation();
        t.ConsultarCobrancaImediataTXId();
        const QString porque = u("Consultar location 7716: o PSP respondeu 503 Service Unavailable.");
        // Each call leaves a pair of lines, the routine's and then the title's. The title's line
        // names the reading that was asked for, which is the only thing that tells the two pairs
        // apart, since both failed at the same location.
        EXPECT_EQ(log.linhas(), QStringList({u("warning: ") + porque,
                                             u("warning: title 00012345 (document 4821/1) reading the location failed: ") + porque,
                                             u("warning: ") + porque,
                                             u("warning: title 00012345 (document 4821/1) reading the immediate charge failed: ")
                                                 + porque}));
    }
}
