#pragma once
// The PIX operations a boleto title calls: create an immediate charge (reusing one still active), create a
// charge with a due date, cancel it, read an immediate charge with its payment, create and read a payment
// location, and build the QR text of a stored location without asking the bank.
//
// Each routine takes the provider's configuration and the charge's data by value, keeps nothing between
// calls, and answers in TDadosQrCode (all four texts empty when it has nothing to do) or TDadosPagamento.
// The routines that talk to the bank create their own PIX component and provider for the one call and free
// both on every path, exceptions included. Only bank code 341 (compared exactly) has a provider: for any
// other bank nothing is sent.
//
// A request that creates, reads or locates a charge and that the PSP refuses or does not answer (a charge or
// location not found, 4xx, 5xx, no connection, a creation or a location read answered without its location,
// a success answer whose JSON cannot be read: "Resposta ilegível") raises
// EPkPixProblemaException (charges/pix/PixCDPSP.h) with the PSP's problem, its status, title, detail and
// Retry-After, after a warning in the log category zorla.pix (charges/pix/LogPix.h); Temporaria() tells a
// failure worth trying again later from a refusal. A 401 that says the token expired is tried once more
// with a new token first (charges/pix/PixEndPoint.h). The payer rule, an invalid receiver state or PIX key, a
// refused token request (EPkPixHttpException; EPkPixProblemaException with Operacao "Autenticar" and the
// answer's status) and a QR text that cannot be built (a receiver without name or city) raise as well.
//
// TPkPixCD and TPkPSPItau are the PIX component and bank 341's provider, the same classes for locations and
// for charges: TPixCDLoc with its endpoints epLoc, epCob and epCobV on TPixCDPSPItau.
//
// Amounts: a double goes to the schemas as four-decimal fixed point, the double times 10,000 rounded to the
// nearest integer, a half to the even one (MoedaDeDouble); an amount read back is that value divided by
// 10,000. On the wire the schemas round it to the cent (charges/pix/PixCobranca.h).

#include "charges/RegistrosPix.h"
#include "charges/pix/PixCDPSPItau.h"

#include <QString>

namespace zorla {

using TPkPixCD = TPixCDLoc;
using TPkPSPItau = TPixCDPSPItau;

struct TConfiguracaoPix {
    QString ChavePIX;
    QString RecebedorNome;
    QString RecebedorCEP;
    QString RecebedorCidade;
    QString RecebedorUF;
    qint32 Ambiente = 0;  // 0 test, 1 production, 2 pre-production
    qint32 TimeOut = 0;   // milliseconds
    double CodigoBanco = 0;
    QString ClientID;
    QString ClientSecret;
    QString ArqChavePrivada;
    QString ArqCertificado;
};

struct TCobranca {
    QString CompradorDocumento;  // CPF or CNPJ, any punctuation
    QString CompradorNome;
    TDateTime Vencimento = 0;  // due date (cobv); 0: none
    qint32 DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    qint32 MultaModaliade = 0;  // fine mode, sent as the code it is
    double MultaValorPerc = 0;
    qint32 JurosModaliade = 0;  // interest mode
    double JurosValorPerc = 0;
    qint32 DescontoModaliade = 0;  // discount mode: 1 and 2 are fixed-date discounts
    double DescontoValorPerc = 0;
    qint32 TempoExpiracao = 0;  // seconds an immediate charge lives; 0: the bank's own
    bool AlterarValor = false;
    QString QR_TXID;        // txid of an earlier charge
    QString QR_IDLOCATION;  // id of an earlier location, decimal text
    QString QR_LOCATION;    // URL of an earlier location
    // QR_TXID is the txid of a charge of this kind whose creation failed without telling whether the PSP made
    // it (EPkPixProblemaException::TxIdIncerto): the routine asks the PSP for it first (GET) and creates nothing
    // else while it cannot tell (a failure, an answer it cannot read, a 200 without a status it knows); the PSP
    // holding it active (or paid), that charge is the answer; removed, a new one is made under a new txid; not
    // holding it, the charge is created under that txid (one txid, one charge: the API's PUT is idempotent).
    bool QR_TXID_INCERTO = false;
};

struct TDadosQrCode {
    QString idLocation;
    QString Location;
    QString QrCode;  // the PIX copy-and-paste text
    QString IdTX;

    bool operator==(const TDadosQrCode&) const = default;
};

struct TDadosPagamento {
    QString endToEndId;
    double Valor = 0;
    TDateTime DataHora = 0;
    TPkPIXStatusCobranca Status = stcNENHUM;
    QByteArray Retorno;  // the JSON text of the charge read, in UTF-8
};

// A double as four-decimal fixed point, a half to the even one; raises zorla::Error outside the range.
Currency MoedaDeDouble(double valor);
// A new txid: a random GUID (version 4) as 32 upper-case hexadecimal digits.
QString NovoTxId();

// The receiver, and for bank 341 the provider with its key and credentials; the environment and time-out in
// both cases. True when the provider was attached.
bool ConfigurarPixCD(const TConfiguracaoPix& Config, TPkPixCD& PixCD, TPkPSPItau& PSP);
bool ConfigurarPixCDLoc(const TConfiguracaoPix& Config, TPixCDLoc& PixCD, TPixCDPSPItau& PSP);

// Reuses the charge QR_TXID when it is still ATIVA; an earlier charge that cannot be read is logged and a new
// one made (but see QR_TXID_INCERTO).
//
// A creation that fails without telling whether the PSP made the charge (no answer, 408, 500, 502, 504, a
// success the routine cannot read or that lacks the location) raises EPkPixProblemaException with the txid in TxIdIncerto, so that
// the caller's next try asks for it (QR_TXID_INCERTO) instead of making a second charge for one title. A
// success that could not be read is first read back once by its txid (GET), and answered from there.
TDadosQrCode CriarCobrancaImediataPix(TConfiguracaoPix Config, TCobranca Cobranca);
TDadosQrCode CriarCobrancaVencimentoPix(TConfiguracaoPix Config, TCobranca Cobranca);
// True when there was nothing to cancel (no QR_TXID) or the bank accepted the revision; false, with a warning
// in the log that says why, when it did not.
bool CancelarCobrancaVencimento(TConfiguracaoPix Config, TCobranca Cobranca);
// Reads the immediate charge QR_TXID: true when there was nothing to read (both outputs untouched) or the
// charge was read. CobCompleta gets the charge the provider holds after the read (empty after a failed one),
// and Pagamento its status, JSON text and first payment when it is CONCLUIDA; DataHora is set only then. A
// read that fails fills both so, then raises.
bool ConsultarPagamentoPix(TConfiguracaoPix Config, TCobranca Cobranca, TPkPIXCobCompleta& CobCompleta,
                           TDadosPagamento& Pagamento);
TDadosQrCode CriarQrCodeLocation(TConfiguracaoPix Config, TCobranca Cobranca);
// An empty QR_IDLOCATION reads nothing: four empty fields.
TDadosQrCode ConsultarQrCodeLocation(TConfiguracaoPix Config, TCobranca Cobranca);
// The stored location's ids and a dynamic QR text built by the given component with QR_TXID; a text that
// cannot be built leaves QrCode empty.
TDadosQrCode ReaproveitarQrCode(TConfiguracaoPix Config, TCobranca Cobranca, TPkPixCD& PixCD);
// The stored location's QR text, built here for any bank: no request and no provider.
TDadosQrCode MontarQrCodeDinamico(TConfiguracaoPix Config, TCobranca Cobranca);

}  // namespace zorla
