// The PIX methods of a boleto title: each copies the title's request into fresh records, calls the PIX
// routines through the table in place (TituloPix.h) and keeps the answer in the title's QRCodePix.
#include "charges/TituloPix.h"

#include "charges/bkCobranca.h"
#include "charges/pix/LogPix.h"
#include "platform/format/NumberFormat.h"

namespace zorla {

namespace {

const RotinasPix*& tabelaInstalada()
{
    static const RotinasPix reais = RotinasPix::reais();
    static const RotinasPix* instalada = &reais;
    return instalada;
}

// Blanks and control characters at either end go.
QString aparado(const QString& texto)
{
    qsizetype ini = 0;
    qsizetype fim = texto.size();
    while (ini < fim && texto.at(ini).unicode() <= 0x20)
        ++ini;
    while (fim > ini && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return texto.mid(ini, fim - ini);
}

struct Pedido {
    TConfiguracaoPix Config;
    TCobranca Cobranca;
};

// The records of one call, copied from the title's request at this moment. A due-date charge takes
// neither the immediate charge's expiry and amount change nor the stored location.
Pedido pedido(const TEmissaoQrCode& e, bool vencimento = false)
{
    Pedido p;
    TConfiguracaoPix& c = p.Config;
    c.ChavePIX = e.ChavePIX;
    c.RecebedorNome = e.RecebedorNome;
    c.RecebedorCEP = e.RecebedorCEP;
    c.RecebedorCidade = e.RecebedorCidade;
    c.RecebedorUF = e.RecebedorUF;
    c.Ambiente = e.Ambiente;
    c.TimeOut = e.TimeOut;
    c.CodigoBanco = e.CodigoBanco;
    c.ClientID = e.ClientID;
    c.ClientSecret = e.ClientSecret;
    c.ArqChavePrivada = e.ArqChavePrivada;
    c.ArqCertificado = e.ArqCertificado;

    TCobranca& b = p.Cobranca;
    b.CompradorDocumento = e.CompradorDocumento;
    b.CompradorNome = e.CompradorNome;
    b.Vencimento = e.Vencimento;
    b.DiasPagarAposVenc = e.DiasPagarAposVenc;
    b.ValorOriginal = e.ValorOriginal;
    b.MultaModaliade = e.MultaModaliade;
    b.MultaValorPerc = e.MultaValorPerc;
    b.JurosModaliade = e.JurosModaliade;
    b.JurosValorPerc = e.JurosValorPerc;
    b.DescontoModaliade = e.DescontoModaliade;
    b.DescontoValorPerc = e.DescontoValorPerc;
    b.QR_TXID = e.TXID;
    if (!vencimento) {
        b.TempoExpiracao = e.TempoExpiracao;
        b.AlterarValor = e.AlterarValor;
        b.QR_IDLOCATION = e.idLocation;
        b.QR_LOCATION = e.Location;
    }
    return p;
}

// The routine's answer, empty fields included.
void tomar(TQrCodePIX& qr, const TDadosQrCode& r)
{
    qr.QrCode = r.QrCode;
    qr.idLocation = r.idLocation;
    qr.Location = r.Location;
    qr.IdTX = r.IdTX;
}

// A stored location id worth asking the bank for: a number above 0 in the process's number format. A text
// that is no number (an empty one included) raises fmt::ConversionError.
bool locationGuardada(const TCobranca& cobranca)
{
    return fmt::strToFloat(cobranca.QR_IDLOCATION) > 0;
}

QString nomeDoTitulo(const TbkTitulo& t)
{
    return QStringLiteral("title %1 (document %2)").arg(t.NossoNumero, t.NumeroDocumento);
}

// Whether the PSP's failure leaves the title without PIX (the boleto then prints without its QR code, so
// that no outage of the PSP stops a boleto): any refusal or failure of the charge's own request, and a token
// request that found no service. A token request refused (the client's credentials or certificate) is the
// deployment's to mend and goes on to the caller. Logs why the title has no PIX.
bool semPix(const TbkTitulo& t, const EPkPixProblemaException& e)
{
    if (e.Operacao() == EPkPixProblemaException::kAutenticar && !e.Temporaria())
        return false;
    // The token request's message is the provider's own and leaves out when to try again.
    QString porque = e.message();
    if (e.Problema().RetryAfter >= 0 && !porque.contains(QStringLiteral("Tente de novo")))
        porque += QStringLiteral(" Tente de novo em %1 s.").arg(e.Problema().RetryAfter);
    qCWarning(lcPix).noquote() << nomeDoTitulo(t) << "has no PIX:" << porque;
    return true;
}

// A routine's answer, or four empty fields when the PSP failed as semPix says. txidIncerto gets the txid of a
// charge the PSP may have made without saying so (EPkPixProblemaException::TxIdIncerto), and is emptied by
// an answer or by a failure that settled it.
template <class Rotina>
TDadosQrCode resposta(const TbkTitulo& t, QString& txidIncerto, Rotina&& rotina)
{
    try {
        TDadosQrCode r = rotina();
        txidIncerto.clear();
        return r;
    } catch (const EPkPixProblemaException& e) {
        txidIncerto = e.TxIdIncerto();
        if (!semPix(t, e))
            throw;
    }
    return {};
}

// The request of a creation of that kind (vencimento: a due-date charge) after one whose outcome the PSP did
// not tell: the routine asks for that charge by its txid first. The stored location belongs to an earlier
// charge, not to this one.
void comCobrancaIncerta(TCobranca& cobranca, const QString& txidIncerto)
{
    if (txidIncerto.isEmpty())
        return;
    cobranca.QR_TXID = txidIncerto;
    cobranca.QR_TXID_INCERTO = true;
    cobranca.QR_IDLOCATION.clear();
    cobranca.QR_LOCATION.clear();
}

// A reading swallows every failure and answers what the title holds; the PIX ones are logged.
void leituraFalhou(const TbkTitulo& t, const char* leitura)
{
    try {
        throw;
    } catch (const EPkPixException& e) {
        qCWarning(lcPix).noquote() << nomeDoTitulo(t) << leitura << "failed:" << e.message();
    } catch (...) {
    }
}

}  // namespace

RotinasPix RotinasPix::reais()
{
    RotinasPix r;
    r.CriarCobrancaImediataPix = zorla::CriarCobrancaImediataPix;
    r.CriarCobrancaVencimentoPix = zorla::CriarCobrancaVencimentoPix;
    r.CancelarCobrancaVencimento = zorla::CancelarCobrancaVencimento;
    r.ConsultarPagamentoPix = zorla::ConsultarPagamentoPix;
    r.CriarQrCodeLocation = zorla::CriarQrCodeLocation;
    r.ConsultarQrCodeLocation = zorla::ConsultarQrCodeLocation;
    r.MontarQrCodeDinamico = zorla::MontarQrCodeDinamico;
    return r;
}

const RotinasPix& rotinasPix()
{
    return *tabelaInstalada();
}

TrocaRotinasPix::TrocaRotinasPix(RotinasPix tabela) : tabela_(std::move(tabela)), anterior_(tabelaInstalada())
{
    tabelaInstalada() = &tabela_;
}

TrocaRotinasPix::~TrocaRotinasPix()
{
    tabelaInstalada() = anterior_;
}

namespace TituloPix {

TQrCodePIX& GerarCobrancaImediataPix(TbkTitulo& t)
{
    if (t.EmissaoQrCode.Gerar != 1) {
        t.QRCodePix = TQrCodePIX();
        return t.QRCodePix;
    }
    Pedido p = pedido(t.EmissaoQrCode);
    t.QRCodePix.QrCode.clear();
    t.EmissaoQrCode.TXID.clear();  // the request holds the former txid, which the routine may reuse
    QString& incerta = t.cobrancasIncertas_.imediata;
    comCobrancaIncerta(p.Cobranca, incerta);
    tomar(t.QRCodePix,
          resposta(t, incerta, [&] { return rotinasPix().CriarCobrancaImediataPix(p.Config, p.Cobranca); }));
    return t.QRCodePix;
}

TQrCodePIX& GerarCobrancaPix(TbkTitulo& t)
{
    if (t.EmissaoQrCode.Gerar != 1) {
        t.QRCodePix = TQrCodePIX();
        return t.QRCodePix;
    }
    Pedido p = pedido(t.EmissaoQrCode, true);
    QString& incerta = t.cobrancasIncertas_.vencimento;
    if (!p.Cobranca.QR_TXID.isEmpty() && p.Cobranca.QR_TXID != incerta) {
        // The former due-date charge goes first; whether the bank took it or not, the new one is made.
        try {
            rotinasPix().CancelarCobrancaVencimento(p.Config, p.Cobranca);
        } catch (...) {
            leituraFalhou(t, "cancelling the due-date charge");
        }
    }
    t.EmissaoQrCode.TXID.clear();
    comCobrancaIncerta(p.Cobranca, incerta);
    tomar(t.QRCodePix,
          resposta(t, incerta, [&] { return rotinasPix().CriarCobrancaVencimentoPix(p.Config, p.Cobranca); }));
    return t.QRCodePix;
}

TQrCodePIX& GerarLocationPix(TbkTitulo& t)
{
    if (t.EmissaoQrCode.Gerar != 1) {
        t.QRCodePix = TQrCodePIX();
        return t.QRCodePix;
    }
    const Pedido p = pedido(t.EmissaoQrCode);
    t.QRCodePix.IdTX = p.Cobranca.QR_TXID;
    if (aparado(p.Cobranca.QR_IDLOCATION).isEmpty()) {
        t.EmissaoQrCode.TXID.clear();
        QString semCobranca;  // a location is no charge
        tomar(t.QRCodePix,
              resposta(t, semCobranca, [&] { return rotinasPix().CriarQrCodeLocation(p.Config, p.Cobranca); }));
        return t.QRCodePix;
    }
    // The stored location's QR text, built here; the txid of the answer only when it has one.
    const TDadosQrCode r = rotinasPix().MontarQrCodeDinamico(p.Config, p.Cobranca);
    t.QRCodePix.QrCode = r.QrCode;
    t.QRCodePix.idLocation = r.idLocation;
    t.QRCodePix.Location = r.Location;
    if (!aparado(r.IdTX).isEmpty())
        t.QRCodePix.IdTX = r.IdTX;
    return t.QRCodePix;
}

TQrCodePIX& ConsultarLocation(TbkTitulo& t)
{
    if (t.EmissaoQrCode.Gerar != 1)
        return t.QRCodePix;
    try {
        const Pedido p = pedido(t.EmissaoQrCode);
        t.QRCodePix.QrCode.clear();
        if (locationGuardada(p.Cobranca)) {
            t.EmissaoQrCode.TXID.clear();
            tomar(t.QRCodePix, rotinasPix().ConsultarQrCodeLocation(p.Config, p.Cobranca));
        }
    } catch (...) {
        // A reading answers with what the title holds.
        leituraFalhou(t, "reading the location");
    }
    return t.QRCodePix;
}

std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId(TbkTitulo& t)
{
    auto consulta = std::make_unique<TConsultaImediata>();
    if (t.EmissaoQrCode.Gerar != 1)
        return consulta;
    try {
        Pedido p = pedido(t.EmissaoQrCode);
        t.QRCodePix.QrCode.clear();
        QString txidDaLocation;
        if (locationGuardada(p.Cobranca)) {
            t.EmissaoQrCode.TXID.clear();
            const TDadosQrCode r = rotinasPix().ConsultarQrCodeLocation(p.Config, p.Cobranca);
            tomar(t.QRCodePix, r);
            txidDaLocation = r.IdTX;
        }
        consulta->QrCodePIX = t.QRCodePix;
        consulta->ConsultaJson = txidDaLocation;

        if (!t.QRCodePix.IdTX.isEmpty()) {
            p.Cobranca.QR_TXID = t.QRCodePix.IdTX;
            t.EmissaoQrCode.TXID = t.QRCodePix.IdTX;
            TDadosPagamento pagamento;
            rotinasPix().ConsultarPagamentoPix(p.Config, p.Cobranca, consulta->CobCompleta, pagamento);
            consulta->RetornoJson = consulta->CobCompleta.AsJSON();
            TPagamentoPix& d = consulta->DadosPagamento;
            d.endToEndId = pagamento.endToEndId;
            d.Valor = pagamento.Valor;
            d.DataHora = pagamento.DataHora;
            d.Status = pagamento.Status;
            d.Retorno = pagamento.Retorno;
        }
    } catch (...) {
        // The result holds what was filled before the failure.
        leituraFalhou(t, "reading the immediate charge");
    }
    return consulta;
}

}  // namespace TituloPix

}  // namespace zorla
