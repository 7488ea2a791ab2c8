/*
 * Carries requests to a PIX payment provider over HTTP and turns failed answers into problem
 * objects. PrepararHTTP authenticates and empties the client, the caller then fills in body and
 * parameters, and AcessarEndPoint adds the token, builds the URL and hands over to TransmitirHttp.
 * That method sends through ExecutarRequisicao, follows redirects within one origin, decompresses
 * the body and leaves a copy in respostaLida_. TratarRetornoComErro must run while the client
 * still holds that answer, because it reads the status and headers from there. The certificate
 * class plugs into the same path, adding its TLS material when the headers are configured.
 */
#include "charges/pix/PixCDPSP.h"

#include "charges/pix/Descompressao.h"
#include "charges/pix/PemParaDer.h"
#include "charges/pix/PixEndPoint.h"
#include "charges/pix/TextoPix.h"
#include "framework/DeploymentSettings.h"
#include "platform/DateTime.h"
#include "platform/format/DateFormat.h"
#include "platform/ui/LibraryApp.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace zorla {

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kNaoAtribuido = QStringLiteral("Componente PkPSP não atribuido");

// The value of the first header line that begins with the name (any case), the rest of the line trimmed.
QString ValorDoCabecalho(const QStringList& linhas, const QString& nome)
{
    // The name must be passed with its colon: "Location:" then matches neither "Content-Location:"
    // nor a longer name that starts the same way. An absent header and an empty one both give an
    // empty string.
    for (const QString& linha : linhas)
        if (linha.startsWith(nome, Qt::CaseInsensitive))
            return linha.mid(nome.size()).trimmed();
    return {};
}

bool EhURLAbsoluta(const QString& url)
{
    static const char* const inicios[] = {"//", "http://", "https://", "ftp://", "www."};
    for (const char* i : inicios)
        if (url.startsWith(QLatin1String(i), Qt::CaseInsensitive))
            return true;
    return false;
}

// The URL cut after its last "/".
QString BaseDaURL(const QString& url)
{
    const qsizetype barra = url.lastIndexOf(QLatin1Char('/'));
    return barra < 0 ? url : url.left(barra + 1);
}

QString esquema(const QString& url)
{
    const qsizetype fim = url.indexOf(QLatin1String("://"));
    return fim < 0 ? QString() : url.left(fim).toLower();
}

// The next URL of a redirect, from the request's URL and the Location.
QString URLDoRedirect(const QString& url, const QString& location)
{
    if (location.startsWith(QLatin1String("//")))
        return esquema(url) + QLatin1Char(':') + location;
    if (location.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return esquema(url) + QStringLiteral("://") + location;
    if (EhURLAbsoluta(location))
        return location;
    if (location.startsWith(QLatin1Char('/'))) {
        const QUrl u(url);
        QString origem = u.scheme() + QStringLiteral("://") + u.host(QUrl::FullyEncoded);
        if (u.port() >= 0)
            origem += QLatin1Char(':') + QString::number(u.port());
        return origem + location;
    }
    return BaseDaURL(url) + location;
}

// The longest wait a Retry-After is read as: a day. A PSP that asks for longer (or writes a number no clock
// holds) is told to be tried again tomorrow, rather than read as having said nothing.
constexpr qint64 kMaximoRetryAfter = 24 * 60 * 60;

// Retry-After (RFC 9110): a number of seconds, or an HTTP date counted from now (0 once past), at most
// kMaximoRetryAfter; -1 for none or a value that is neither. The date in any of the three forms a recipient
// must read: "Sun, 06 Nov 1994 08:49:37 GMT", the obsolete "Sunday, 06-Nov-94 08:49:37 GMT" and asctime's
// "Sun Nov  6 08:49:37 1994".
qint64 SegundosRetryAfter(const QString& valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return -1;
    // The plain number is tried first: "120" gives 120, "200000" is held to 86400 and "-5" counts
    // as no usable value, so -1.
    bool numero = false;
    const qint64 segundos = v.toLongLong(&numero);
    if (numero)
        return segundos >= 0 ? std::min(segundos, kMaximoRetryAfter) : -1;
    // Digits past what a 64-bit number holds.
    if (std::all_of(v.cbegin(), v.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return kMaximoRetryAfter;
    QString texto = v;
    // RFC 850's form: its day, month and two-digit year written as RFC 1123's (a year within 50 years from
    // now, as RFC 9110 asks).
    static const QRegularExpression rfc850(
        QStringLiteral(R"(^[A-Za-z]+,\s*(\d{1,2})-([A-Za-z]{3})-(\d{2})\s+(\d{2}:\d{2}:\d{2})\s+GMT$)"));
    if (const QRegularExpressionMatch m = rfc850.match(texto); m.hasMatch()) {
        // The century is taken from the current UTC year. With 2025 as the current year, "94" is
        // first read as 2094, which lies past 2075 and so becomes 1994, while "30" stays 2030.
        const int agora = ui::LibraryApp::instance().now().toUTC().date().year();
        int ano = agora / 100 * 100 + m.captured(3).toInt();
        if (ano > agora + 50)
            ano -= 100;
        // The day name is dropped, since the reader of RFC 2822 dates takes it as optional:
        // "Sunday, 06-Nov-94 08:49:37 GMT" goes on as "06 Nov 1994 08:49:37 GMT".
        texto = QStringLiteral("%1 %2 %3 %4 GMT").arg(m.captured(1), m.captured(2)).arg(ano).arg(m.captured(4));
    }
    // An HTTP date ends with "GMT", which the reader of RFC 2822 dates wants as "+0000".
    if (texto.endsWith(QLatin1String(" GMT"), Qt::CaseInsensitive))
        texto = texto.chopped(3) + QStringLiteral("+0000");
    // A leap second (":60", which an HTTP date may hold) is read as the second after :59.
    static const QRegularExpression segundoBissexto(QStringLiteral(R"((\d{2}:\d{2}):60(\s))"));
    // QDateTime rejects a second of 60, so ":60" is parsed as ":59" and the missing second is
    // added after parsing. That way 23:59:60 rolls over to midnight of the next day.
    qint64 bissexto = 0;
    if (const QRegularExpressionMatch m = segundoBissexto.match(texto); m.hasMatch()) {
        texto.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + QStringLiteral(":59") + m.captured(2));
        bissexto = 1;
    }
    QDateTime data = QDateTime::fromString(texto, Qt::RFC2822Date);
    if (!data.isValid())
        return -1;
    data = data.addSecs(bissexto);
    // The date is an instant; the clock is read on the workstation's own zone.
    return std::clamp<qint64>(ui::LibraryApp::instance().now().secsTo(localReading(data.toMSecsSinceEpoch())), 0,
                              kMaximoRetryAfter);
}

bool MesmaOrigem(const QString& a, const QString& b)
{
    // Decides whether a redirect may receive the bearer token and the body. Strict parsing makes a
    // malformed URL fail the test instead of being repaired into something that matches. The host
    // is checked for emptiness on one side because the comparison below demands that both be
    // equal.
    const QUrl ua(a, QUrl::StrictMode);
    const QUrl ub(b, QUrl::StrictMode);
    if (!ua.isValid() || !ub.isValid() || ua.host().isEmpty())
        return false;
    const int porta = ua.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return ua.scheme().compare(ub.scheme(), Qt::CaseInsensitive) == 0
        && ua.host().compare(ub.host(), Qt::CaseInsensitive) == 0 && ua.port(porta) == ub.port(porta);
}

}  // namespace

// ---- EPkPixProblemaException ----

EPkPixProblemaException::EPkPixProblemaException(const QString& Operacao, const TPkPIXProblema& Problema)
    : EPkPixProblemaException(Mensagem(Operacao, Problema), Operacao, Problema)
{
}

// Takes the finished message, which lets the other constructor build it with Mensagem and delegate
// here; operation and problem are kept beside the text so that a handler can inspect them.
EPkPixProblemaException::EPkPixProblemaException(const QString& Mensagem, const QString& Operacao,
                                                 const TPkPIXProblema& Problema)
    : EPkPixHttpException(Mensagem), operacao_(Operacao), problema_(Problema)
{
}

// Tells failures worth repeating from refusals: no answer at all (0), request timeout (408), too
// early (425), too many requests (429) and the server errors from 500 up. A 400 or 404 would fail
// again with the same request, so it gives false.
bool EPkPixProblemaException::Temporaria() const
{
    const int s = problema_.status;
    return s == 0 || s == 408 || s == 425 || s == 429 || s >= 500;
}

QString EPkPixProblemaException::Mensagem(const QString& Operacao, const TPkPIXProblema& Problema)
{
    // The PSP's words are kept whole in the problem; the message (and the log line it becomes) takes the first
    // 300 characters of the title and of the detail, whatever size a PSP's answer runs to.
    constexpr qsizetype kMaximoDetalhe = 300;
    // The marker is added after the cut, so a text of 301 characters comes out as 300 plus "...",
    // while one of exactly 300 stays whole.
    const auto cortado = [](const QString& texto) {
        return texto.size() > kMaximoDetalhe ? texto.left(kMaximoDetalhe) + QStringLiteral("...") : texto;
    };
    // Status 0 means that no HTTP answer arrived. The title then holds the transport's error, put
    // there by CompletarProblema, and neither detail nor waiting time is added.
    if (Problema.status == 0)
        return Operacao + QStringLiteral(": o PSP não respondeu: ") + cortado(Problema.title.simplified());
    QString m = Operacao + QStringLiteral(": o PSP respondeu ") + QString::number(Problema.status);
    // Both texts are put on a single line with simplified(), which also lets a detail that merely
    // repeats the title be recognised and left out.
    const QString titulo = Problema.title.simplified();
    if (!titulo.isEmpty())
        m += u' ' + cortado(titulo);
    // A detail that is the answer's body itself (a problem object without "detail", a gateway's page, a text
    // cut short) is data of the answer, never the PSP's words about the fault: it stays out.
    const QString detalhe = Problema.detail.simplified();
    const bool corpo = Problema.DetalheEhCorpo;
    if (!detalhe.isEmpty() && detalhe != titulo && !corpo)
        m += QStringLiteral(": ") + cortado(detalhe);
    if (!m.endsWith(u'.'))
        m += u'.';
    // Zero is a valid wait (a date already past), hence the test for >= 0; -1 stands for no usable
    // Retry-After.
    if (Problema.RetryAfter >= 0)
        m += QStringLiteral(" Tente de novo em %1 s.").arg(Problema.RetryAfter);
    return m;
}

// Counts the accesses and transmissions under way: when the outermost ends, so does its secret mark.
struct TPixCDPSP::Transmissao {
    TPixCDPSP& psp;
    explicit Transmissao(TPixCDPSP& p) : psp(p) { ++psp.transmissoesAbertas_; }
    ~Transmissao()
    {
        // AcessarEndPoint holds one count and TransmitirHttp a second one inside it. Clearing the
        // mark when the inner one ends would let AcessarEndPoint write the secret body to the log
        // afterwards. Being a destructor, this also runs when an exception leaves the request.
        if (--psp.transmissoesAbertas_ == 0)
            psp.segredoNosCorpos_ = false;
    }
};

TPixCDPSP::TPixCDPSP(QObject* owner, const QString& name)
    : QObject(owner), http_(std::make_unique<http::Client>())
{
    setObjectName(name);
    epLoc_ = std::make_unique<TPkPixEndPointLoc>(this);
    epCob_ = std::make_unique<TPkPixEndPointCob>(this);
    epCobV_ = std::make_unique<TPkPixEndPointCobV>(this);
}

TPixCDPSP::~TPixCDPSP()
{
    // The pointer is emptied before the component is told, so a call that comes back into this
    // object during PSPDestruido finds no component attached.
    if (pkPixCD_) {
        TPixCDLoc* pix = pkPixCD_;
        pkPixCD_ = nullptr;
        pix->PSPDestruido(this);
    }
}

void TPixCDPSP::setChavePIX(const QString& value)
{
    if (value == chavePIX_)
        return;
    // Surrounding spaces are removed before the key is classified and stored. Both fields are
    // assigned after the check, so a rejected value leaves the previous key and its type in place.
    const QString chave = value.trimmed();
    const TPkPIXTipoChave tipo = DetectarTipoChave(chave);
    if (tipo == tchNenhuma)
        throw EPkPixException(QStringLiteral("Chave Inválida: %1").arg(value));
    chavePIX_ = chave;
    tipoChave_ = tipo;
}

void TPixCDPSP::setPkPixCD(TPixCDLoc* value)
{
    // The link is held on both sides and each side may set the other. This test ends the exchange:
    // when setPSP calls back with the component already stored, there is nothing left to do.
    if (value == pkPixCD_)
        return;
    // The new pointer is stored before either component is called, so calls coming back see the
    // final state. The former component is detached only if it still points here; it may already
    // have been given another PSP, which must not be undone.
    TPixCDLoc* anterior = pkPixCD_;
    pkPixCD_ = value;
    if (anterior && anterior->PSP() == this)
        anterior->setPSP(nullptr);
    if (value)
        value->setPSP(this);
}

QString TPixCDPSP::clientIdClaro() const
{
    return QString::fromUtf8(clientId_.clear());
}

void TPixCDPSP::setClientIdClaro(const QString& value)
{
    QByteArray claro = value.toUtf8();
    // A new client id makes the current token belong to other credentials, so the next
    // VerificarAutenticacao has to authenticate again. Setting the same id keeps the token in use.
    if (!clientId_.igual(claro)) {
        clientId_.set(claro);
        fpAutenticado = false;
    }
    apagar(claro);
}

QString TPixCDPSP::clientSecretClaro() const
{
    QByteArray claro = clientSecret_.clear();
    // The text is a copy of its own, which is why the byte buffer can be erased before returning.
    // The caller holds the secret in the clear from here on.
    const QString texto = QString::fromUtf8(claro);
    apagar(claro);
    return texto;
}

void TPixCDPSP::setClientSecretClaro(const QString& value)
{
    QByteArray claro = value.toUtf8();
    // Same rule as for the client id: authentication is dropped only on a real change, and the
    // local plain bytes are erased on both paths.
    if (!clientSecret_.igual(claro)) {
        clientSecret_.set(claro);
        fpAutenticado = false;
    }
    apagar(claro);
}

// ---- log ----

void TPixCDPSP::RegistrarLog(const QString& ALinha, quint8 NivelLog)
{
    // Without a component there is nowhere to write, and the line is dropped silently.
    if (pkPixCD_)
        pkPixCD_->RegistrarLog(ALinha, NivelLog);
}

quint8 TPixCDPSP::ObterNivelLog() const
{
    // Level 1 is assumed without a component, so the callers' checks for level 2 and above skip
    // building their texts.
    return pkPixCD_ ? pkPixCD_->NivelLog() : 1;
}

void TPixCDPSP::DispararExcecao(const EPkPixException& E)
{
    // The error is logged before it is raised, since nothing after raise() runs. A plain "throw E"
    // would copy just the base type named in the signature, and a derived exception would lose its
    // extra fields.
    RegistrarLog(E.ClassName() + QStringLiteral(": ") + E.message(), 1);
    E.raise();
}

void TPixCDPSP::VerificarPixCDAtribuido()
{
    if (!pkPixCD_)
        throw EPkPixException(kNaoAtribuido);
}

QString TPixCDPSP::TextoDoCorpo(const QByteArray& corpo) const
{
    // Bodies under the secret mark are replaced whatever their size and whatever the log level.
    // Any new log line that shows a body should go through this method.
    if (segredoNosCorpos_)
        return QStringLiteral("(omitido)");
    if (corpo.size() <= LogMaximoCorpo)
        return QString::fromUtf8(corpo);
    return QString::fromUtf8(corpo.left(LogMaximoCorpo))
        + QStringLiteral("... (corpo de %1 bytes, registrados os primeiros %2)").arg(corpo.size()).arg(LogMaximoCorpo);
}

QStringList TPixCDPSP::CabecalhosComCredencial() const
{
    // Names without the colon, as CabecalhosParaLog compares the part before it. A header that
    // carries a credential and is missing from this list would be logged in full.
    return {QStringLiteral("Authorization")};
}

QString TPixCDPSP::CabecalhosParaLog(const QStringList& linhas) const
{
    const QStringList credenciais = CabecalhosComCredencial();
    QStringList saida;
    for (const QString& linha : linhas) {
        const qsizetype doisPontos = linha.indexOf(QLatin1Char(':'));
        // A line without a colon is taken entirely as a name. "authorization: Bearer abc" matches
        // in any case and is written as "authorization:***"; other lines pass unchanged.
        const QString nome = (doisPontos < 0 ? linha : linha.left(doisPontos)).trimmed();
        if (credenciais.contains(nome, Qt::CaseInsensitive))
            saida << nome + QStringLiteral(":***");
        else
            saida << linha;
    }
    return saida.join(kCRLF);
}

// ---- authentication ----

void TPixCDPSP::Autenticar()
{
    // The base marks itself authenticated without obtaining a token. With fpToken empty,
    // ConfigurarAutenticacao then adds no Authorization line.
    fpAutenticado = true;
}

// Lets the application supply a token it already has. The result counts only with both a non-empty
// token and a valid date; otherwise false sends VerificarAutenticacao on to Autenticar, and the
// stored token and validity are left as they were.
bool TPixCDPSP::AutenticacaoManual()
{
    if (!OnAntesAutenticar)
        return false;
    QString token;
    QDateTime validade;
    OnAntesAutenticar(token, validade);
    fpAutenticado = !token.isEmpty() && validade.isValid();
    if (!fpAutenticado)
        return false;
    fpToken = token;
    fpValidadeToken = validade;
    if (ObterNivelLog() >= 2)
        RegistrarLog(QStringLiteral("Efetuada autenticação manual") + kCRLF + QStringLiteral(" - Validade: ")
                         + fmt::formatDateTime(QStringLiteral("c"), validade),
                     2);
    return true;
}

void TPixCDPSP::VerificarAutenticacao()
{
    // The handler is asked first, and Autenticar runs only if it supplied nothing.
    // OnDepoisAutenticar reports tokens obtained by Autenticar, so that the application can keep
    // them; a token it supplied itself is not reported back.
    if (!fpAutenticado && !AutenticacaoManual()) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("Autenticar"), 3);
        Autenticar();
        if (OnDepoisAutenticar)
            OnDepoisAutenticar(fpToken, fpValidadeToken);
    }
    // Checked on this path too, not just for an older token: a manual token whose date has already
    // passed is renewed before the request uses it.
    VerificarValidadeToken();
}

void TPixCDPSP::VerificarValidadeToken()
{
    // An invalid date means that no expiry is known, and the token is then used until a 401 clears
    // fpAutenticado.
    if (fpValidadeToken.isValid() && ui::LibraryApp::instance().now() > fpValidadeToken) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("RenovarToken"), 3);
        RenovarToken();
    }
}

void TPixCDPSP::RenovarToken()
{
    // Goes straight to Autenticar without asking OnAntesAutenticar, then hands the new token and
    // date to the application.
    Autenticar();
    if (OnDepoisAutenticar)
        OnDepoisAutenticar(fpToken, fpValidadeToken);
}

// ---- preparing a request ----

QString TPixCDPSP::ObterURLAmbiente(TPkPixCDAmbienteLoc)
{
    // The base knows no server address. A concrete PSP has to provide this method, or
    // CalcularURLEndPoint ends in this exception.
    throw EPkPixHttpException(QStringLiteral("Método %1 não implementado na Classe %2")
                                  .arg(QStringLiteral("ObterURLAmbiente"), ClassName()));
}

void TPixCDPSP::ConfigurarHTTP()
{
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("ConfigurarHTTP"), 3);
    // Proxy and timeout are copied from the component for each transmission, so a change there
    // takes effect with the next request. Both steps throw if no component is attached.
    ConfigurarProxy();
    ConfigurarTimeOut();
}

void TPixCDPSP::ConfigurarProxy()
{
    if (ObterNivelLog() >= 4)
        RegistrarLog(QStringLiteral("ConfigurarProxy"), 4);
    VerificarPixCDAtribuido();
    const TPkHttpProxy& p = pkPixCD_->Proxy();
    http_->setProxy({p.Host, p.Port, p.User, p.Pass});
}

void TPixCDPSP::ConfigurarTimeOut()
{
    if (ObterNivelLog() >= 4)
        RegistrarLog(QStringLiteral("ConfigurarTimeOut"), 4);
    VerificarPixCDAtribuido();
    // Zero means "not set" and leaves the client's current timeout alone.
    if (pkPixCD_->TimeOut() != 0)
        http_->setTimeout(pkPixCD_->TimeOut());
}

void TPixCDPSP::ConfigurarHeaders(const QString& Method, const QString& AURL)
{
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("ConfigurarHeaders( ") + Method + QStringLiteral(", ") + AURL + QStringLiteral(" )"), 3);
    // Appended on each transmission, redirects included. TransmitirHttp therefore saves the header
    // lines before the first call, otherwise this line would pile up with every hop. The encodings
    // offered are the ones TransmitirHttp looks for in the answer.
    http_->headers() << QStringLiteral("Accept-Encoding: gzip, compress, deflate");
    // The server is verified against the deployment's CA file (the system's bundle without one); its answer
    // is capped as the deployment says.
    const DeploymentSettings implantacao = DeploymentSettings::load();
    http_->setCaFile(implantacao.pixCaFile);
    http_->setMaxBodySize(implantacao.pixMaxResposta);
}

void TPixCDPSP::ConfigurarAutenticacao(const QString& Method, const QString& EndPoint)
{
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("ConfigurarAutenticacao( ") + Method + QStringLiteral(", ") + EndPoint
                         + QStringLiteral(" )"),
                     3);
    // Runs after LimparHTTP, which would wipe the line if it came later. An empty token adds no
    // header at all.
    if (!fpToken.isEmpty())
        http_->headers().prepend(QStringLiteral("Authorization:Bearer ") + fpToken);
}

void TPixCDPSP::LimparHTTP()
{
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("LimparHTTP"), 3);
    // Path and query parameters live outside the client and have to be emptied with it, or those
    // of the previous request would be added to the next URL.
    http_->clear();  // the client keeps no user name or password of its own
    fURLPathParams.clear();
    fURLQueryParams.clear();
}

void TPixCDPSP::PrepararHTTP()
{
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("PrepararHTTP"), 3);
    // Call this before filling in body and parameters, because the last step discards them.
    // Authentication comes before the cleaning so that whatever it leaves in the client or the
    // parameters does not reach the real request.
    VerificarPixCDAtribuido();
    VerificarAutenticacao();
    LimparHTTP();
}

void TPixCDPSP::Clear()
{
    // Drops request data and the three end points' contents, but not the authentication: token,
    // validity and credentials stay usable.
    http_->clear();
    fURLQueryParams.clear();
    epLoc_->Clear();
    epCob_->Clear();
    epCobV_->Clear();
}

QString TPixCDPSP::CalcularCaminhoEndPoint(const QString&, const QString& EndPoint)
{
    // Default path: the end point's own name without surrounding spaces. The method is passed so
    // that a PSP can choose a path by it.
    return EndPoint.trimmed();
}

QString TPixCDPSP::CalcularURLEndPoint(const QString& Method, const QString& EndPoint)
{
    if (ObterNivelLog() >= 4)
        RegistrarLog(QStringLiteral("CalcularURLEndPoint( ") + Method + QStringLiteral(", ") + EndPoint
                         + QStringLiteral(" )"),
                     4);
    const QString caminho = CalcularCaminhoEndPoint(Method, EndPoint);
    QString url = ObterURLAmbiente(pkPixCD_ ? pkPixCD_->Ambiente() : ambTeste).trimmed();
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    url += caminho;
    // These two hooks fill the parameter lists, so they have to run before the lists are read
    // below.
    ConfigurarPathParameters(Method, EndPoint);
    ConfigurarQueryParameters(Method, EndPoint);
    for (const QString& parametro : std::as_const(fURLPathParams)) {
        if (!url.endsWith(QLatin1Char('/')))
            url += QLatin1Char('/');
        url += CodificarURL(parametro);
    }
    const QString query = fURLQueryParams.AsURL();
    if (!query.isEmpty())
        url += QLatin1Char('?') + query;
    if (ObterNivelLog() >= 4)
        RegistrarLog(QStringLiteral("  ") + url, 4);
    return url;
}

QString TPixCDPSP::ScopesParaTexto(TPkPSPScope AScope)
{
    // There is no default branch, which lets a compiler warn when a new scope is added without its
    // text. A value outside the enumeration gives an empty string.
    switch (AScope) {
    case scCobWrite: return QStringLiteral("cob.write");
    case scCobRead: return QStringLiteral("cob.read");
    case scCobVWrite: return QStringLiteral("cobv.write");
    case scCobVRead: return QStringLiteral("cobv.read");
    case scLoteCobVWrite: return QStringLiteral("lotecobv.write");
    case scLoteCobVRead: return QStringLiteral("lotecobv.read");
    case scPixWrite: return QStringLiteral("pix.write");
    case scPixRead: return QStringLiteral("pix.read");
    case scWebhookWrite: return QStringLiteral("webhook.write");
    case scWebhookRead: return QStringLiteral("webhook.read");
    case scPayloadLocationWrite: return QStringLiteral("payloadlocation.write");
    case scPayloadLocationRead: return QStringLiteral("payloadlocation.read");
    }
    return {};
}

// ---- the request ----

bool TPixCDPSP::AcessarEndPoint(const QString& Method, const QString& EndPoint, int& ResultCode,
                                QByteArray& RespostaHttp)
{
    // Keeps the secret mark alive until the last log line of this method, beyond the end of
    // TransmitirHttp's own count.
    Transmissao emCurso(*this);
    RespostaHttp.clear();
    if (ObterNivelLog() >= 2)
        RegistrarLog(QStringLiteral("AcessarEndPoint( ") + Method + QStringLiteral(", ") + EndPoint + QStringLiteral(" )"), 2);
    // The token goes in before TransmitirHttp saves the header lines, so it is sent again on a
    // redirect within the same origin.
    ConfigurarAutenticacao(Method, EndPoint);
    // Local copies, because the event may replace URL and method before anything is sent; the
    // event after the answer then receives the replaced values.
    QString method = Method;
    QString url = CalcularURLEndPoint(Method, EndPoint);
    ChamarEventoQuandoAcessarEndPoint(EndPoint, url, method);
    const bool ok = TransmitirHttp(method, url, ResultCode, RespostaHttp);
    // The handler may rewrite status and body for the caller, but the returned flag stays as
    // TransmitirHttp gave it.
    ChamarEventoQuandoReceberRespostaEndPoint(EndPoint, url, method, ResultCode, RespostaHttp);
    if (ObterNivelLog() >= 2)
        RegistrarLog(QStringLiteral("  ResultCode:") + QString::number(ResultCode), 2);
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("  RespostaHttp: ") + TextoDoCorpo(RespostaHttp), 3);
    return ok;
}

QString TPixCDPSP::LinhaTLS() const
{
    // Set on the client by ConfigurarHeaders: marks for contents, names for files; never a content.
    QString linha;
    const QString marca = QStringLiteral("(conteúdo informado)") + kCRLF;
    if (http_->hasPfx())
        linha += QStringLiteral("Http.Sock.SSL.PFX: ") + marca;
    if (http_->hasPrivateKey())
        linha += QStringLiteral("Http.Sock.SSL.PrivateKey: ") + marca;
    if (http_->hasCertificate())
        linha += QStringLiteral("Http.Sock.SSL.Certificate: ") + marca;
    if (!http_->privateKeyFile().isEmpty())
        linha += QStringLiteral("Http.Sock.SSL.PrivateKeyFile: ") + http_->privateKeyFile() + kCRLF;
    if (!http_->certificateFile().isEmpty())
        linha += QStringLiteral("Http.Sock.SSL.CertificateFile: ") + http_->certificateFile() + kCRLF;
    // An empty result tells ExecutarRequisicao to log nothing; otherwise a line break goes in
    // front so that the entries start on their own line.
    return linha.isEmpty() ? linha : kCRLF + linha;
}

bool TPixCDPSP::ExecutarRequisicao(QString& AMethod, QString& AURL)
{
    // The event comes after all configuration so that the handler sees the request nearly as it
    // goes out, and the log comes after the event so that it shows the handler's changes. Method
    // and URL are changed in place, which gives TransmitirHttp the address really used when it
    // resolves a redirect.
    ConfigurarHTTP();
    ConfigurarHeaders(AMethod, AURL);
    ChamarEventoQuandoTransmitirHttp(AURL, AMethod);
    if (ObterNivelLog() >= 3) {
        RegistrarLog(QStringLiteral("  Req.Headers:") + kCRLF + CabecalhosParaLog(http_->headers()), 3);
        RegistrarLog(QStringLiteral("  Req.Body:") + kCRLF + TextoDoCorpo(http_->document()), 3);
    }
    // Read after ConfigurarHeaders, which is where the TLS material is put on the client.
    const QString tls = LinhaTLS();
    if (!tls.isEmpty())
        RegistrarLog(tls, 4);
    const bool ok = http_->method(AMethod, AURL);
    if (ObterNivelLog() >= 2)
        RegistrarLog(QStringLiteral("  ResultCode: ") + QString::number(http_->resultCode()) + QStringLiteral(" - ")
                         + http_->resultString(),
                     2);
    if (ObterNivelLog() >= 4) {
        RegistrarLog(QStringLiteral("  Sock.LastError: ") + QString::number(http_->lastErrorCode())
                         + (http_->lastError().isEmpty() ? QString() : QStringLiteral(" - ") + http_->lastError()),
                     4);
        RegistrarLog(QStringLiteral("  Resp.Headers:") + kCRLF + http_->responseHeaders().join(kCRLF), 4);
    }
    return ok;
}

bool TPixCDPSP::TransmitirHttp(const QString& AMethod, const QString& AURL, int& ResultCode, QByteArray& RespostaHttp)
{
    Transmissao emCurso(*this);
    RespostaHttp.clear();
    // Emptied before the first check can throw, so that CompletarProblema cannot pick up the body
    // of an earlier request.
    respostaLida_.clear();
    VerificarPixCDAtribuido();
    if (ObterNivelLog() >= 2)
        RegistrarLog(QStringLiteral("TransmitirHttp( ") + AMethod + QStringLiteral(", ") + AURL + QStringLiteral(" )"), 2);

    // Saved before the first transmission, since ExecutarRequisicao appends header lines of its
    // own and the client is cleared between hops. Restoring these copies starts each hop from the
    // same request.
    const QStringList cabecalhosGuardados = http_->headers();
    const QByteArray corpoGuardado = http_->document();
    const QString mimeGuardado = http_->mimeType();
    QString method = AMethod;
    QString url = AURL;
    bool ok = ExecutarRequisicao(method, url);

    int redirects = 0;
    for (;;) {
        const int status = http_->resultCode();
        // The count is tested before it is raised, so up to eleven redirects are followed and the
        // twelfth is returned as the answer. A failed transmission ends the loop too, whatever its
        // status.
        if (!ok || redirects > 10 || !(status == 301 || status == 302 || status == 303 || status == 307))
            break;
        ++redirects;
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  Redirect: ") + QString::number(redirects), 3);
        QString location = ValorDoCabecalho(http_->responseHeaders(), QStringLiteral("Location:"));
        const qsizetype pontoEVirgula = location.indexOf(QLatin1Char(';'));
        if (pontoEVirgula >= 0)
            location = location.left(pontoEVirgula);
        location = location.trimmed();
        // Resolved against the URL of the latest hop, not the first one, so a chain of relative
        // redirects works out step by step.
        const QString proxima = URLDoRedirect(url, location);
        if (!MesmaOrigem(url, proxima)) {
            // The kept header lines (the bearer token) and body go to the request's own server only.
            if (ObterNivelLog() >= 3)
                RegistrarLog(QStringLiteral("  Redirect não seguido, outra origem: ") + location, 3);
            break;
        }
        url = proxima;
        // A 303 turns any method into GET, while 301 and 302 do so for POST alone. A PUT answered
        // with 302, or a POST answered with 307, is repeated with its method and body.
        const bool paraGet = status == 303 || ((status == 301 || status == 302) && method == QLatin1String("POST"));
        http_->clear();
        http_->headers() = cabecalhosGuardados;
        // The client was just cleared, so a GET goes out without body or content type simply
        // because they are not restored.
        if (paraGet) {
            method = QStringLiteral("GET");
        } else {
            http_->setDocument(corpoGuardado);
            http_->setMimeType(mimeGuardado);
        }
        ok = ExecutarRequisicao(method, url);
    }

    ResultCode = http_->resultCode();
    const QString codificacao = ValorDoCabecalho(http_->responseHeaders(), QStringLiteral("Content-Encoding:")).toLower();
    // A substring test, so lists and variants such as "x-gzip" are recognised as well.
    if (codificacao.contains(QLatin1String("gzip")) || codificacao.contains(QLatin1String("compress"))
        || codificacao.contains(QLatin1String("deflate"))) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("    Decompress Content"), 3);
        bool grandeDemais = false;
        // The size limit is applied again to the decompressed data, because a small compressed
        // answer that passed the limit on the wire can expand far beyond it.
        RespostaHttp = DescomprimirFluxo(http_->responseBody(), http_->maxBodySize(), &grandeDemais);
        if (grandeDemais) {
            // As an answer too large on the wire: a failure of the transport, nothing of the body kept.
            http_->refuseTooLarge();
            RespostaHttp.clear();
            ResultCode = 0;
            ok = false;
            if (ObterNivelLog() >= 2)
                RegistrarLog(QStringLiteral("  ") + http_->lastError(), 2);
        }
    } else {
        RespostaHttp = http_->responseBody();
    }
    // Kept before the event below runs, so CompletarProblema works with the body as the server
    // sent it even if the handler replaces RespostaHttp.
    respostaLida_ = RespostaHttp;
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("Resp.Body:") + kCRLF + TextoDoCorpo(RespostaHttp), 3);
    // Called once per request, after the last hop, with the decompressed body; the event before
    // sending runs on each hop instead.
    ChamarEventoQuandoReceberRespostaHttp(url, method, RespostaHttp, ResultCode);
    return ok;
}

// ---- answers ----

void TPixCDPSP::TratarRetornoComErro(int ResultCode, const QByteArray& RespostaHttp, TPkPIXProblema& Problema)
{
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("TratarRetornoComErro( ") + QString::number(ResultCode) + QStringLiteral(" )"), 3);
    // The server no longer accepts the token, so the next VerificarAutenticacao obtains another
    // one even if the stored validity has not passed.
    if (ResultCode == 401)
        fpAutenticado = false;
    Problema.Clear();
    if (!RespostaHttp.trimmed().isEmpty()) {
        try {
            Problema.setAsJSON(RespostaHttp);
        } catch (const JsonError&) {
            // Not a problem object: completed below from the status and the body.
        }
        // Covers both a body that was not JSON and a problem object without a detail. Fields that
        // were read stay, as CompletarProblema fills in just the empty ones.
        if (Problema.detail.isEmpty())
            CompletarProblema(Problema);
    } else {
        CompletarProblema(Problema);
    }
    // A problem object without its status: the answer's, so that the caller can tell a refusal from a
    // failure of the service.
    if (Problema.status == 0)
        Problema.status = ResultCode;
    // Read from the client's last answer, so this must happen before the client is cleared. It is
    // set last because Clear and the JSON reading above work on the same object.
    Problema.RetryAfter = SegundosRetryAfter(ValorDoCabecalho(http_->responseHeaders(), QStringLiteral("Retry-After:")));
}

bool TPixCDPSP::TokenExpirado(int ResultCode, const QByteArray& RespostaHttp, const TPkPIXProblema& Problema)
{
    // Tells an expired token, where a new one may help, from other refusals. Status 401 is
    // required, because words such as "expirada" in another error may concern the charge itself.
    if (ResultCode != 401)
        return false;
    QString texto = QString::fromUtf8(RespostaHttp) + u' ' + Problema.type + u' ' + Problema.title + u' ' + Problema.detail;
    for (const QString& linha : http_->responseHeaders())
        if (linha.startsWith(QLatin1String("WWW-Authenticate:"), Qt::CaseInsensitive))
            texto += u' ' + linha;
    // Without accents and in lower case, one stem covers several wordings: "expir" matches
    // "Expired", "expirado" and "expiração". "vencid" needs "token" beside it, so "cobrança
    // vencida" alone does not match.
    texto = RemoverAcentos(texto).toLower();
    return texto.contains(QLatin1String("invalid_token")) || texto.contains(QLatin1String("expir"))
        || (texto.contains(QLatin1String("token")) && texto.contains(QLatin1String("vencid")));
}

void TPixCDPSP::CompletarProblema(TPkPIXProblema& Problema)
{
    if (Problema.status == 0)
        Problema.status = http_->resultCode();
    // Without an HTTP status the reason is the transport's error; with one it is the status line's
    // text. Mensagem depends on this when it reports that the PSP did not answer.
    if (Problema.title.isEmpty())
        Problema.title = http_->resultCode() == 0 ? http_->lastError() : http_->resultString();
    if (Problema.detail.isEmpty()) {
        // The body stands in for the missing detail, and the flag records that. Mensagem reads it
        // to keep the raw body out of messages and logs; an empty body leaves the flag unset.
        Problema.detail = QString::fromUtf8(respostaLida_);
        Problema.DetalheEhCorpo = !Problema.detail.isEmpty();
    }
}

// ---- hooks and events ----

void TPixCDPSP::ChamarEventoQuandoAcessarEndPoint(const QString& AEndPoint, QString& AURL, QString& AMethod)
{
    if (!fQuandoAcessarEndPoint)
        return;
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("ChamarEventoQuandoAcessarEndPoint( ") + AEndPoint + QStringLiteral(", ") + AURL
                         + QStringLiteral(", ") + AMethod + QStringLiteral(" )"),
                     3);
    // The handler works on copies, so old and new values can be compared and both written to the
    // log before the caller's are replaced.
    QString url = AURL;
    QString method = AMethod;
    // The body is not a parameter of this event, but a handler can change it on the client. The
    // copy serves to notice and log that; there is nothing to write back, since the client already
    // holds the new body.
    const QByteArray corpo = http_->document();
    fQuandoAcessarEndPoint(AEndPoint, url, method);
    if (url != AURL) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  URL modificada: ") + AURL + QStringLiteral(" -> ") + url, 3);
        AURL = url;
    }
    if (method != AMethod) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  Method modificado: ") + AMethod + QStringLiteral(" -> ") + method, 3);
        AMethod = method;
    }
    if (http_->document() != corpo) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  Body Modificado"), 3);
        if (ObterNivelLog() >= 4)
            RegistrarLog(QStringLiteral("  Body Original:") + kCRLF + TextoDoCorpo(corpo), 4);
    }
}

void TPixCDPSP::ChamarEventoQuandoReceberRespostaEndPoint(const QString& AEndPoint, const QString& AURL,
                                                         const QString& AMethod, int& AResultCode,
                                                         QByteArray& RespostaHttp)
{
    if (!fQuandoReceberRespostaEndPoint)
        return;
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("ChamarEventoQuandoReceberRespostaEndPoint( ") + AEndPoint + QStringLiteral(", ")
                         + AMethod + QStringLiteral(" )"),
                     3);
    int status = AResultCode;
    QByteArray corpo = RespostaHttp;
    // Status and body are offered as copies and written back below only if changed. TransmitirHttp
    // has finished by now, so respostaLida_ is not affected.
    fQuandoReceberRespostaEndPoint(AEndPoint, AURL, AMethod, status, corpo);
    if (status != AResultCode) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  ResultCode modificado: ") + QString::number(AResultCode) + QStringLiteral(" -> ")
                             + QString::number(status),
                         3);
        AResultCode = status;
    }
    if (corpo != RespostaHttp) {
        // Level 4 shows the original body, which is lost with the assignment below; level 3 just
        // notes that there was a change.
        if (ObterNivelLog() >= 4)
            RegistrarLog(QStringLiteral("  RespostaHttp Original:") + kCRLF + TextoDoCorpo(RespostaHttp), 4);
        else if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  RespostaHTTP Modificada:"), 3);
        RespostaHttp = corpo;
    }
}

void TPixCDPSP::ChamarEventoQuandoTransmitirHttp(QString& AURL, QString& AMethod)
{
    if (!QuandoTransmitirHttp)
        return;
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("ChamarEventoQuandoTransmitirHttp( ") + AURL + QStringLiteral(", ") + AMethod
                         + QStringLiteral(" )"),
                     3);
    QString url = AURL;
    QString method = AMethod;
    // A constant copy: this event can replace URL and method, but not the body through this
    // parameter.
    const QByteArray corpo = http_->document();
    QuandoTransmitirHttp(url, method, http_->headers(), corpo);
    // The new values go back through the references to ExecutarRequisicao, which sends them, and
    // on to TransmitirHttp, where they become the base for the next redirect.
    if (url != AURL) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  URL modificada: ") + AURL + QStringLiteral(" -> ") + url, 3);
        AURL = url;
    }
    if (method != AMethod) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  Method modificado: ") + AMethod + QStringLiteral(" -> ") + method, 3);
        AMethod = method;
    }
}

void TPixCDPSP::ChamarEventoQuandoReceberRespostaHttp(const QString& AURL, const QString& AMethod,
                                                     QByteArray& RespostaHttp, int& AResultCode)
{
    if (!QuandoReceberRespostaHttp)
        return;
    if (ObterNivelLog() >= 3)
        RegistrarLog(QStringLiteral("ChamarEventoQuandoReceberRespostaHttp( ") + AURL + QStringLiteral(", ") + AMethod
                         + QStringLiteral(" )"),
                     3);
    int status = AResultCode;
    QByteArray corpo = RespostaHttp;
    // The changed status and body become those TransmitirHttp returns, so AcessarEndPoint and its
    // own event see the replaced values.
    QuandoReceberRespostaHttp(AURL, AMethod, http_->responseHeaders(), status, corpo);
    if (status != AResultCode) {
        if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  ResultCode modificado: ") + QString::number(AResultCode) + QStringLiteral(" -> ")
                             + QString::number(status),
                         3);
        AResultCode = status;
    }
    if (corpo != RespostaHttp) {
        if (ObterNivelLog() >= 4)
            RegistrarLog(QStringLiteral("  RespostaHttp Original:") + kCRLF + TextoDoCorpo(RespostaHttp), 4);
        else if (ObterNivelLog() >= 3)
            RegistrarLog(QStringLiteral("  RespostaHttp Modificada:"), 3);
        RespostaHttp = corpo;
    }
}

// ---- TPkPSPCertificate ----

TPkPSPCertificate::TPkPSPCertificate(QObject* owner, const QString& name) : TPixCDPSP(owner, name) {}

TPkPSPCertificate::~TPkPSPCertificate()
{
    // Private key and PFX hold secret material and are erased explicitly; the certificate is
    // public and needs no such care.
    apagar(chavePrivada_);
    apagar(pfx_);
}

void TPkPSPCertificate::setArquivoCertificado(const QString& value)
{
    // File name and content exclude each other: setting one empties the other, even when the new
    // value is empty. The latest call therefore decides the source, and the same holds for the
    // private key and the PFX.
    arquivoCertificado_ = value.trimmed();
    certificado_.clear();
}

void TPkPSPCertificate::setArquivoChavePrivada(const QString& value)
{
    arquivoChavePrivada_ = value.trimmed();
    apagar(chavePrivada_);
}

void TPkPSPCertificate::setArquivoPFX(const QString& value)
{
    arquivoPFX_ = value.trimmed();
    apagar(pfx_);
}

void TPkPSPCertificate::setCertificado(const QByteArray& value)
{
    certificado_ = value;
    arquivoCertificado_.clear();
}

void TPkPSPCertificate::setChavePrivada(const QByteArray& value)
{
    // The old key is erased first, because the assignment would merely release its memory with the
    // contents still in it.
    apagar(chavePrivada_);
    chavePrivada_ = value;
    arquivoChavePrivada_.clear();
}

void TPkPSPCertificate::setPFX(const QByteArray& value)
{
    apagar(pfx_);
    pfx_ = value;
    arquivoPFX_.clear();
}

bool TPkPSPCertificate::UsarPFX(const QString&, const QString&)
{
    // Content or file name is enough. Method and URL are not used here; they allow the choice to
    // depend on the request.
    return !pfx_.isEmpty() || !arquivoPFX_.isEmpty();
}

bool TPkPSPCertificate::UsarCertificado(const QString&, const QString&)
{
    return !certificado_.isEmpty() || !arquivoCertificado_.isEmpty();
}

bool TPkPSPCertificate::UsarChavePrivada(const QString&, const QString&)
{
    return !chavePrivada_.isEmpty() || !arquivoChavePrivada_.isEmpty();
}

void TPkPSPCertificate::ConfigurarHeaders(const QString& Method, const QString& AURL)
{
    TPixCDPSP::ConfigurarHeaders(Method, AURL);
    http::Client& http = Http();
    // Material from the previous transmission is removed first. Otherwise a switch from PFX to
    // certificate and key, or to nothing, would leave the old identity on the client.
    http.clearTlsMaterial();
    // Shared by the PFX and the private key, which both use senhaPFX_. The password is in the
    // clear just while it is handed to the client, and both local copies are erased afterwards.
    const auto senha = [&] {
        if (senhaPFX_.isEmpty())
            return;
        QByteArray claro = senhaPFX_.clear();
        QString texto = QString::fromUtf8(claro);
        http.setKeyPassword(texto);
        apagar(claro);
        apagar(texto);
    };
    if (UsarPFX(Method, AURL)) {
        if (!pfx_.isEmpty())
            http.setPfx(pfx_);
        else if (!arquivoPFX_.isEmpty())
            http.setPfxFile(arquivoPFX_);
        senha();
        // A PFX carries certificate and key together, so it takes precedence and separately
        // configured ones are not looked at.
        return;
    }
    if (UsarCertificado(Method, AURL)) {
        if (!certificado_.isEmpty())
            http.setCertificate(ConverterPEMParaDER(certificado_));
        else if (!arquivoCertificado_.isEmpty())
            http.setCertificateFile(arquivoCertificado_);
    }
    // Decided apart from the certificate, so either one can be configured without the other. The
    // password is set only on this branch, since a certificate alone needs none.
    if (UsarChavePrivada(Method, AURL)) {
        if (!chavePrivada_.isEmpty())
            http.setPrivateKey(ConverterPEMParaDER(chavePrivada_));
        else if (!arquivoChavePrivada_.isEmpty())
            http.setPrivateKeyFile(arquivoChavePrivada_);
        senha();
    }
}

}  // namespace zorla
