#include "charges/pix/UQrCode.h"

#include "charges/pix/BrCode.h"
#include "charges/pix/JsonError.h"
#include "charges/pix/LogPix.h"
#include "charges/pix/ValidadorDocumento.h"
#include "platform/Error.h"

#include <openssl/rand.h>

#include <cmath>
#include <optional>

namespace zorla {

Q_LOGGING_CATEGORY(lcPix, "zorla.pix", QtWarningMsg)

namespace {

// The request that just failed, as the caller gets it: logged as a warning, then raised with the PSP's
// problem; with the txid of a charge the PSP may have made all the same, when there is one.
[[noreturn]] void falhaDoPSP(const QString& operacao, const TPkPIXProblema& problema, const QString& txidIncerto = {})
{
    QString mensagem = EPkPixProblemaException::Mensagem(operacao, problema);
    if (!txidIncerto.isEmpty())
        mensagem += QStringLiteral(" A cobrança %1 pode ter sido criada: a próxima tentativa a consulta antes de criar "
                                   "outra.")
                        .arg(txidIncerto);
    EPkPixProblemaException e(mensagem, operacao, problema);
    e.setTxIdIncerto(txidIncerto);
    qCWarning(lcPix).noquote() << e.message();
    throw e;
}

// Whether a creation that failed may have been carried out all the same: no answer (status 0), a time-out or
// a failure met while working (408, 500, and a gateway's 502 and 504: the PSP may have done the work before
// it failed), or a success answer (sucesso) that could not be read or lacked its location. A 503 or any
// other status says the request was not carried out.
bool desfechoIncerto(const TPkPIXProblema& p, int sucesso)
{
    const int s = p.status;
    return s == 0 || s == 408 || s == 500 || s == 502 || s == 504 || s == sucesso;
}

// A charge read back by its txid, as a creation's answer: the bank's copy-and-paste text, or one built from its
// location. A charge without either names nothing a payer could pay: the PSP's failure.
template <class Lida>
std::optional<TPkPIXProblema> semLocation(const Lida& lida)
{
    if (!lida.pixCopiaECola.trimmed().isEmpty() || !lida.loc.location.trimmed().isEmpty())
        return std::nullopt;
    TPkPIXProblema p;
    p.status = 200;
    p.title = QStringLiteral("Resposta sem location");
    p.detail = QStringLiteral("O PSP respondeu 200 sem a location da cobrança (loc.location) e sem pixCopiaECola");
    return p;
}

// A charge read back by its txid whose answer does not say what became of it (a 200 without a status this
// routine knows, an empty one included): the PSP's failure, so that the charge stays in doubt rather than be
// taken for one the PSP removed and made again under another txid.
template <class Lida>
std::optional<TPkPIXProblema> semStatus(const Lida& lida)
{
    if (lida.status != stcNENHUM)
        return std::nullopt;
    TPkPIXProblema p;
    p.status = 200;
    p.title = QStringLiteral("Resposta sem status");
    p.detail = QStringLiteral("O PSP respondeu 200 sem um status conhecido da cobrança (status)");
    return p;
}

const QString kIlegivel = QStringLiteral("Resposta ilegível");

// A success answer that does not hold what the caller needs: a failure of the PSP as any other.
TPkPIXProblema respostaIncompleta(int status, const QString& titulo, const QString& detalhe)
{
    TPkPIXProblema p;
    p.status = status;
    p.title = titulo;
    p.detail = detalhe;
    return p;
}

// One call of an endpoint (chamada answers whether the PSP gave the status of success, sucesso): no value when
// it succeeded, else the problem. A success answer the schemas cannot read (no JSON, a text cut short, a
// member of another type than the API's) is the PSP's failure too, never a JsonError that only says the JSON
// was bad: its problem is that status, "Resposta ilegível" and what the reader found.
template <class Chamada>
std::optional<TPkPIXProblema> falhou(const TPkPixEndPoint& ep, int sucesso, Chamada&& chamada)
{
    try {
        if (chamada())
            return std::nullopt;
        return ep.Problema();
    } catch (const JsonError& e) {
        return respostaIncompleta(sucesso, kIlegivel, e.message());
    }
}

TPkPixCDAmbienteLoc ambiente(qint32 codigo)
{
    switch (codigo) {
    case 1:
        return ambProducao;
    case 2:
        return ambPreProducao;
    default:
        return ambTeste;  // an unknown code never reaches production
    }
}

// The digits of a typed document; with letras, its ASCII letters too, in upper case.
QString digitosDe(const QString& texto, bool letras)
{
    QString r;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
        else if (letras && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            r += c.toUpper();
    }
    return r;
}

// The payer of a new charge: none without a name; with one, a CPF (up to 11 digits) or a CNPJ (more digits).
// Fourteen digits and letters are an alphanumeric CNPJ when they are one, or when their digits alone are no
// CPF's eleven (a label such as "CPF 529.982.247-25" keeps its CPF).
void preencherDevedor(TPkPIXDevedor& devedor, const TCobranca& cobranca)
{
    const QString nome = cobranca.CompradorNome.trimmed();
    if (nome.isEmpty())
        return;
    devedor.setNome(nome);
    const QString documento = digitosDe(cobranca.CompradorDocumento, false);
    const QString alfanumerico = digitosDe(cobranca.CompradorDocumento, true);
    if (alfanumerico.size() == 14 && alfanumerico != documento
        && (CNPJValido(alfanumerico) || documento.size() != 11)) {
        devedor.setCnpj(alfanumerico);
        return;
    }
    if (documento.isEmpty())
        throw EPkPixException(QStringLiteral("Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ"));
    if (documento.size() > 11)
        devedor.setCnpj(documento);
    else
        devedor.setCpf(documento);
}

QDate data(TDateTime valor)
{
    return parteData(valor) == 0 ? QDate() : dataDe(valor);
}

// The answer of a created charge: the bank's copy-and-paste text, or one built from its location.
template <class Gerada>
TDadosQrCode respostaCriada(TPkPixCD& pix, const Gerada& gerada, const QString& txid)
{
    TDadosQrCode r;
    r.QrCode = gerada.pixCopiaECola.trimmed();
    if (r.QrCode.isEmpty())
        r.QrCode = pix.GerarQRCodeDinamico(gerada.loc.location);
    r.idLocation = QString::number(gerada.loc.id);
    r.Location = gerada.loc.location;
    r.IdTX = txid;
    return r;
}

}  // namespace

Currency MoedaDeDouble(double valor)
{
    const double u = std::nearbyint(valor * double(Currency::kEscala));  // the default mode: a half to even
    if (!(u > -9223372036854775808.0 && u < 9223372036854775808.0))
        throw Error(QStringLiteral("Valor fora da faixa: %1").arg(valor));
    return Currency::deUnidades(std::int64_t(u));
}

QString NovoTxId()
{
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1)
        throw EPkPixException(QStringLiteral("Não foi possível gerar o txid"));
    b[6] = (b[6] & 0x0F) | 0x40;  // version 4
    b[8] = (b[8] & 0x3F) | 0x80;  // RFC 4122 variant
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), sizeof b).toHex().toUpper());
}

bool ConfigurarPixCD(const TConfiguracaoPix& Config, TPkPixCD& PixCD, TPkPSPItau& PSP)
{
    PixCD.Recebedor().setNome(Config.RecebedorNome);
    PixCD.Recebedor().setCEP(Config.RecebedorCEP);
    PixCD.Recebedor().setCidade(Config.RecebedorCidade);
    PixCD.Recebedor().setUF(Config.RecebedorUF);
    bool atribuido = false;
    if (Config.CodigoBanco == 341.0) {
        PixCD.setPSP(&PSP);
        PSP.setChavePIX(Config.ChavePIX);
        PSP.setClientID(Config.ClientID);
        PSP.setClientSecret(Config.ClientSecret);
        PSP.setArquivoChavePrivada(Config.ArqChavePrivada);
        PSP.setArquivoCertificado(Config.ArqCertificado);
        atribuido = true;
    }
    PixCD.setAmbiente(ambiente(Config.Ambiente));
    PixCD.setTimeOut(Config.TimeOut);
    return atribuido;
}

bool ConfigurarPixCDLoc(const TConfiguracaoPix& Config, TPixCDLoc& PixCD, TPixCDPSPItau& PSP)
{
    return ConfigurarPixCD(Config, PixCD, PSP);
}

TDadosQrCode CriarCobrancaImediataPix(TConfiguracaoPix Config, TCobranca Cobranca)
{
    TDadosQrCode r;
    TPkPixCD pix;
    TPkPSPItau psp;
    if (!ConfigurarPixCD(Config, pix, psp))
        return r;

    TPkPixEndPointCob& ep = psp.epCob();
    TPkPIXCobSolicitada& pedido = ep.CobSolicitada();
    pedido.Clear();
    pedido.chave = psp.ChavePIX();
    pedido.calendario.expiracao = Cobranca.TempoExpiracao;
    pedido.solicitacaoPagador.clear();
    preencherDevedor(pedido.devedor, Cobranca);
    pedido.valor.original = MoedaDeDouble(Cobranca.ValorOriginal);
    pedido.valor.modalidadeAlteracao = Cobranca.AlterarValor;

    const auto consultar = [&](const QString& txid) {
        return falhou(ep, 200, [&] { return ep.ConsultarCobrancaImediata(txid, 0); });
    };
    QString txid;  // the txid the charge is created under: a new one unless it must be the former's
    if (!Cobranca.QR_TXID.isEmpty() && Cobranca.QR_TXID_INCERTO) {
        // A charge whose creation may have happened: the PSP says whether it holds it before another is made.
        const QString operacao = QStringLiteral("Consultar cobrança imediata %1").arg(Cobranca.QR_TXID);
        if (const auto p = consultar(Cobranca.QR_TXID)) {
            if (p->status != 404)
                falhaDoPSP(operacao, *p, Cobranca.QR_TXID);
            txid = Cobranca.QR_TXID;  // not made: made now, under the txid already sent
        } else if (const auto p = semStatus(ep.CobCompleta())) {
            falhaDoPSP(operacao, *p, Cobranca.QR_TXID);
        } else if (ep.CobCompleta().status == stcATIVA || ep.CobCompleta().status == stcCONCLUIDA) {
            if (const auto p = semLocation(ep.CobCompleta()))
                falhaDoPSP(operacao, *p, Cobranca.QR_TXID);
            return respostaCriada(pix, ep.CobCompleta(), Cobranca.QR_TXID);
        }
    } else if (!Cobranca.QR_TXID.isEmpty()) {
        if (const auto p = consultar(Cobranca.QR_TXID))
            // Whatever became of the earlier charge, a new one is made; the log says why the old one was not
            // reused.
            qCWarning(lcPix).noquote() << EPkPixProblemaException::Mensagem(
                QStringLiteral("Consultar cobrança imediata %1").arg(Cobranca.QR_TXID), *p);
        else if (ep.CobCompleta().status == stcATIVA)
            r = ReaproveitarQrCode(Config, Cobranca, pix);
    }

    if (r.QrCode.isEmpty()) {
        if (txid.isEmpty())
            txid = NovoTxId();
        if (const auto p = falhou(ep, 201, [&] { return ep.CriarCobrancaImediata(txid); })) {
            if (!desfechoIncerto(*p, 201))
                falhaDoPSP(QStringLiteral("Criar cobrança imediata"), *p);
            // The PSP said it made the charge in words that could not be read: read back by its txid, the charge
            // answers as a creation does.
            if (p->status == 201 && p->title == kIlegivel && !consultar(txid) && !semLocation(ep.CobCompleta()))
                return respostaCriada(pix, ep.CobCompleta(), txid);
            falhaDoPSP(QStringLiteral("Criar cobrança imediata"), *p, txid);
        }
        r = respostaCriada(pix, ep.CobGerada(), txid);
    }
    return r;
}

TDadosQrCode CriarCobrancaVencimentoPix(TConfiguracaoPix Config, TCobranca Cobranca)
{
    TPkPixCD pix;
    TPkPSPItau psp;
    if (!ConfigurarPixCD(Config, pix, psp))
        return {};

    TPkPixEndPointCobV& ep = psp.epCobV();
    TPkPIXCobVSolicitada& pedido = ep.CobVSolicitada();
    pedido.Clear();
    pedido.chave = psp.ChavePIX();
    pedido.calendario.dataDeVencimento = data(Cobranca.Vencimento);
    pedido.calendario.validadeAposVencimento = Cobranca.DiasPagarAposVenc;
    preencherDevedor(pedido.devedor, Cobranca);
    pedido.valor.original = MoedaDeDouble(Cobranca.ValorOriginal);
    pedido.valor.multa.modalidade = Cobranca.MultaModaliade;
    pedido.valor.multa.valorPerc = MoedaDeDouble(Cobranca.MultaValorPerc);
    pedido.valor.juros.modalidade = Cobranca.JurosModaliade;
    pedido.valor.juros.valorPerc = MoedaDeDouble(Cobranca.JurosValorPerc);
    pedido.valor.desconto.modalidade = Cobranca.DescontoModaliade;
    if (Cobranca.DescontoModaliade == 1 || Cobranca.DescontoModaliade == 2)
        pedido.valor.desconto.descontosDataFixa << TPkPIXDescontoDataFixa{data(Cobranca.Vencimento),
                                                                          MoedaDeDouble(Cobranca.DescontoValorPerc)};
    else
        pedido.valor.desconto.valorPerc = MoedaDeDouble(Cobranca.DescontoValorPerc);

    const auto consultar = [&](const QString& txid) {
        return falhou(ep, 200, [&] { return ep.ConsultarCobranca(txid); });
    };
    QString txid;  // the txid the charge is created under: a new one unless it must be the former's
    if (!Cobranca.QR_TXID.isEmpty() && Cobranca.QR_TXID_INCERTO) {
        // A charge whose creation may have happened: the PSP says whether it holds it before another is made.
        const QString operacao = QStringLiteral("Consultar cobrança com vencimento %1").arg(Cobranca.QR_TXID);
        if (const auto p = consultar(Cobranca.QR_TXID)) {
            if (p->status != 404)
                falhaDoPSP(operacao, *p, Cobranca.QR_TXID);
            txid = Cobranca.QR_TXID;  // not made: made now, under the txid already sent
        } else if (const auto p = semStatus(ep.CobVGerada())) {
            falhaDoPSP(operacao, *p, Cobranca.QR_TXID);
        } else if (ep.CobVGerada().status == stcATIVA || ep.CobVGerada().status == stcCONCLUIDA) {
            if (const auto p = semLocation(ep.CobVGerada()))
                falhaDoPSP(operacao, *p, Cobranca.QR_TXID);
            return respostaCriada(pix, ep.CobVGerada(), Cobranca.QR_TXID);
        }
    }
    if (txid.isEmpty())
        txid = NovoTxId();
    if (const auto p = falhou(ep, 201, [&] { return ep.CriarCobranca(txid); })) {
        if (!desfechoIncerto(*p, 201))
            falhaDoPSP(QStringLiteral("Criar cobrança com vencimento"), *p);
        if (p->status == 201 && p->title == kIlegivel && !consultar(txid) && !semLocation(ep.CobVGerada()))
            return respostaCriada(pix, ep.CobVGerada(), txid);
        falhaDoPSP(QStringLiteral("Criar cobrança com vencimento"), *p, txid);
    }
    return respostaCriada(pix, ep.CobVGerada(), txid);
}

bool CancelarCobrancaVencimento(TConfiguracaoPix Config, TCobranca Cobranca)
{
    if (Cobranca.QR_TXID.isEmpty())
        return true;
    TPkPixCD pix;
    TPkPSPItau psp;
    if (!ConfigurarPixCD(Config, pix, psp))
        return false;
    TPkPIXCobVRevisada& revisada = psp.epCobV().CobVRevisada();
    revisada.Clear();
    revisada.status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
    const auto p = falhou(psp.epCobV(), 200, [&] { return psp.epCobV().RevisarCobranca(Cobranca.QR_TXID); });
    if (!p)
        return true;
    // The answer says the cancel did not happen, or not in words the routine can read; the log says why.
    qCWarning(lcPix).noquote() << EPkPixProblemaException::Mensagem(
        QStringLiteral("Cancelar cobrança com vencimento %1").arg(Cobranca.QR_TXID), *p);
    return false;
}

bool ConsultarPagamentoPix(TConfiguracaoPix Config, TCobranca Cobranca, TPkPIXCobCompleta& CobCompleta,
                           TDadosPagamento& Pagamento)
{
    if (Cobranca.QR_TXID.isEmpty())
        return true;
    TPkPixCD pix;
    TPkPSPItau psp;
    if (!ConfigurarPixCD(Config, pix, psp))
        return false;

    const auto falha = falhou(psp.epCob(), 200, [&] { return psp.epCob().ConsultarCobrancaImediata(Cobranca.QR_TXID, 0); });
    const TPkPIXCobCompleta& cob = psp.epCob().CobCompleta();
    CobCompleta.Assign(cob);
    Pagamento.Valor = 0;
    Pagamento.endToEndId.clear();
    Pagamento.Status = cob.status;
    Pagamento.Retorno = cob.AsJSON().toUtf8();
    if (cob.status == stcCONCLUIDA && !cob.pix.isEmpty()) {
        const TPkPIXPix& primeiro = cob.pix.first();
        Pagamento.Valor = primeiro.valor.reais();
        Pagamento.endToEndId = primeiro.endToEndId;
        Pagamento.DataHora = paraTDateTime(primeiro.horario);
    }
    if (falha)
        falhaDoPSP(QStringLiteral("Consultar cobrança imediata %1").arg(Cobranca.QR_TXID), *falha);
    return true;
}

TDadosQrCode CriarQrCodeLocation(TConfiguracaoPix Config, TCobranca Cobranca)
{
    TPixCDLoc pix;
    TPixCDPSPItau psp;
    if (!ConfigurarPixCDLoc(Config, pix, psp))
        return {};
    TPkPixEndPointLoc& ep = psp.epLoc();
    ep.LocSolicitada().Clear();
    if (const auto p = falhou(ep, 201, [&] { return ep.CriarLocation(NovoTxId()); }))
        falhaDoPSP(QStringLiteral("Criar location"), *p);
    TDadosQrCode r;
    r.QrCode = ep.CopiaECola().trimmed();
    if (r.QrCode.isEmpty())
        r.QrCode = pix.GerarQRCodeDinamico(ep.LocCompleta().location);
    r.idLocation = QString::number(ep.LocCompleta().id);
    r.Location = ep.LocCompleta().location;
    r.IdTX = ep.LocCompleta().txId;
    return r;
}

TDadosQrCode ConsultarQrCodeLocation(TConfiguracaoPix Config, TCobranca Cobranca)
{
    TPixCDLoc pix;
    TPixCDPSPItau psp;
    if (!ConfigurarPixCDLoc(Config, pix, psp))
        return {};
    TPkPixEndPointLoc& ep = psp.epLoc();
    ep.LocSolicitada().Clear();
    if (Cobranca.QR_IDLOCATION.isEmpty())
        return {};  // nothing to read
    const QString operacao = QStringLiteral("Consultar location %1").arg(Cobranca.QR_IDLOCATION);
    if (const auto p = falhou(ep, 200, [&] { return ep.ConsultarLocation(Cobranca.QR_IDLOCATION); }))
        falhaDoPSP(operacao, *p);
    if (ep.LocCompleta().location.trimmed().isEmpty())  // nothing a QR code could name
        falhaDoPSP(operacao, respostaIncompleta(200, QStringLiteral("Resposta sem location"),
                                                QStringLiteral("O PSP respondeu 200 sem a URL da location (location)")));
    TDadosQrCode r;
    r.QrCode = pix.GerarQRCodeDinamico(ep.LocCompleta().location);
    r.idLocation = QString::number(ep.LocCompleta().id);
    r.Location = ep.LocCompleta().location;
    r.IdTX = ep.LocCompleta().txId;
    return r;
}

TDadosQrCode ReaproveitarQrCode(TConfiguracaoPix Config, TCobranca Cobranca, TPkPixCD& PixCD)
{
    Q_UNUSED(Config);
    if (Cobranca.QR_TXID.isEmpty() || Cobranca.QR_LOCATION.isEmpty())
        return {};
    TDadosQrCode r;
    r.Location = Cobranca.QR_LOCATION;
    r.idLocation = Cobranca.QR_IDLOCATION;
    r.IdTX = Cobranca.QR_TXID;
    try {
        // A charge's txid (26 to 35 characters) does not fit the BR Code's field: the location names the
        // charge, and the code carries "***".
        const QString txid = TPkPIXQRCode::TxIdValido(Cobranca.QR_TXID) ? Cobranca.QR_TXID : QString();
        r.QrCode = PixCD.GerarQRCodeDinamico(Cobranca.QR_LOCATION, txid);
    } catch (const std::exception&) {
        r.QrCode.clear();  // the stored ids stay; the caller creates a new charge
    }
    return r;
}

TDadosQrCode MontarQrCodeDinamico(TConfiguracaoPix Config, TCobranca Cobranca)
{
    // A location of blanks is none: its code would name nothing to pay.
    if (Cobranca.QR_IDLOCATION.trimmed().isEmpty() || Cobranca.QR_LOCATION.trimmed().isEmpty())
        return {};
    TDadosQrCode r;
    r.Location = Cobranca.QR_LOCATION;
    r.idLocation = Cobranca.QR_IDLOCATION;
    r.IdTX = Cobranca.QR_TXID;
    // The texts as the component's receiver keeps them: a name of at most 25 characters, a city of at most
    // 15, a postal code of digits, as the BR Code's fields require.
    TPkPixRecebedor recebedor;
    recebedor.setNome(Config.RecebedorNome);
    recebedor.setCidade(Config.RecebedorCidade);
    recebedor.setCEP(Config.RecebedorCEP);
    TPkPIXQRCodeDinamico qr;
    qr.Clear();
    qr.setMerchantName(recebedor.Nome());
    qr.setMerchantCity(recebedor.Cidade());
    qr.setPostalCode(recebedor.CEP());
    qr.setURL(Cobranca.QR_LOCATION);
    if (!Cobranca.QR_TXID.isEmpty() && TPkPIXQRCode::TxIdValido(Cobranca.QR_TXID))  // see ReaproveitarQrCode
        qr.setTxId(Cobranca.QR_TXID);
    r.QrCode = qr.AsString();
    return r;
}

}  // namespace zorla
