/*
 * Reads a private key, holds it, exports it as PEM and signs certificate requests with it. Both
 * loaders pass their content to lerChave, which tries PEM and then DER; a key that parses goes to
 * usar, which replaces the held one, and content that does not goes to recusar, which works out
 * the message. Export and signing use the held key, so a load has to succeed first. Messages draw
 * on OpenSSL's per-thread error queue, which is why it is emptied before work that may report from
 * it.
 */
#include "charges/pix/PkOpenSSLUtils.h"

#include "charges/pix/PixCDPSP.h"
#include "charges/pix/SegredoEmbaralhado.h"
#include "platform/files/ReadFile.h"


#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QRegularExpression>

#include <memory>
#include <utility>

namespace zorla {

namespace {

// OpenSSL's reasons for the last failure, and its error queue emptied.
QString motivoOpenSSL()
{
    // ERR_get_error removes the oldest entry and returns 0 once the queue is empty, so the reasons
    // are joined in the order they were raised.
    QStringList motivos;
    while (const unsigned long e = ERR_get_error()) {
        char texto[256];
        ERR_error_string_n(e, texto, sizeof texto);
        motivos << QString::fromUtf8(texto);
    }
    return motivos.isEmpty() ? QStringLiteral("erro desconhecido do OpenSSL") : motivos.join(QStringLiteral("; "));
}

[[noreturn]] void falhar(const QString& oque)
{
    throw EPkPSPException(oque + QStringLiteral(": ") + motivoOpenSSL());
}

// Never asks for a password: an encrypted key fails to load.
int semSenha(char*, int, int, void*) { return -1; }

// Why a key could not be read, told to the user: `origem` names what held it ("o arquivo "<name>"", "o texto
// informado"), `no` where it is ("no arquivo "<name>"", "no texto informado").
[[noreturn]] void recusar(const QByteArray& conteudo, const QString& origem, const QString& no)
{
    const QString inicio = QStringLiteral("Não foi possível ler a chave privada: ");
    if (conteudo.isEmpty())
        throw EPkPSPException(inicio + QStringLiteral("%1 está vazio").arg(origem));
    bool cifrada = false;
    if (conteudo.contains("-----BEGIN")) {
        // "-----BEGIN ... PRIVATE KEY-----": PKCS#8 (ENCRYPTED or not), PKCS#1, SEC1.
        static const QRegularExpression bloco(QStringLiteral("-----BEGIN ([A-Z0-9 ]*)PRIVATE KEY-----"));
        if (!bloco.match(QString::fromLatin1(conteudo)).hasMatch()) {
            ERR_clear_error();
            throw EPkPSPException(inicio + QStringLiteral("não há chave %1: o texto PEM não tem um bloco PRIVATE KEY").arg(no));
        }
        cifrada = conteudo.contains("ENCRYPTED");  // PKCS#8's label, or a traditional key's Proc-Type header
    } else {
        // DER: a PKCS#8 EncryptedPrivateKeyInfo.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(conteudo.constData());
        // Parsed only as a test: content with the outer shape of an encrypted PKCS#8 key gives a
        // structure, which is freed at once.
        X509_SIG* selada = d2i_X509_SIG(nullptr, &p, long(conteudo.size()));
        cifrada = selada != nullptr;
        X509_SIG_free(selada);
    }
    if (cifrada) {
        ERR_clear_error();
        throw EPkPSPException(inicio + QStringLiteral("a chave %1 é protegida por senha, e a requisição de certificado não "
                                                      "recebe senha: informe a chave sem senha")
                                           .arg(no));
    }
    throw EPkPSPException(inicio + QStringLiteral("%1 não traz uma chave privada em PEM ou DER que se possa ler (%2)")
                                       .arg(origem, motivoOpenSSL()));
}

EVP_PKEY* lerChave(const QByteArray& conteudo, const QString& origem, const QString& no)
{
    // Errors left by earlier calls would otherwise be reported as this key's reason.
    ERR_clear_error();
    EVP_PKEY* chave = nullptr;
    // The BIO reads conteudo in place, without a copy, so the bytes must outlive it.
    if (BIO* bio = BIO_new_mem_buf(conteudo.constData(), int(conteudo.size()))) {
        chave = PEM_read_bio_PrivateKey(bio, nullptr, semSenha, nullptr);
        BIO_free(bio);
    }
    // DER is tried only for content without a PEM marker; a broken PEM text thus keeps its own
    // errors for recusar's message.
    if (!chave && !conteudo.contains("-----BEGIN")) {
        ERR_clear_error();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(conteudo.constData());
        chave = d2i_AutoPrivateKey(nullptr, &p, long(conteudo.size()));
    }
    if (!chave)
        recusar(conteudo, origem, no);
    return chave;
}

}  // namespace

TPkOpenSSLUtils::TPkOpenSSLUtils(QObject* owner) : QObject(owner) {}

TPkOpenSSLUtils::~TPkOpenSSLUtils()
{
    EVP_PKEY_free(chave_);
}

void TPkOpenSSLUtils::usar(::evp_pkey_st* chave)
{
    // Takes ownership of chave. The former key, which may be null, is freed first, so the pointer
    // passed in must not be the held one.
    EVP_PKEY_free(chave_);
    chave_ = chave;
}

bool TPkOpenSSLUtils::PrivateKeyIsLoaded() const
{
    return chave_ != nullptr;
}

void TPkOpenSSLUtils::LoadPrivateKeyFromFile(const QString& arquivo)
{
    QByteArray conteudo;
    try {
        conteudo = files::readFile(arquivo, files::Kind::PrivateKey);
    } catch (const files::ReadError& e) {
        throw EPkPSPException(e.message());
    }
    try {
        // lerChave throws before usar is reached, so a failed load leaves the former key in place.
        usar(lerChave(conteudo, QStringLiteral("o arquivo \"%1\"").arg(arquivo),
                      QStringLiteral("no arquivo \"%1\"").arg(arquivo)));
    } catch (...) {
        apagar(conteudo);
        throw;
    }
    apagar(conteudo);
}

void TPkOpenSSLUtils::LoadPrivateKeyFromString(const QByteArray& conteudo)
{
    usar(lerChave(conteudo, QStringLiteral("o texto informado"), QStringLiteral("no texto informado")));
}

QByteArray TPkOpenSSLUtils::PrivateKeyAsString() const
{
    if (!chave_)
        return {};
    // A secure-memory BIO wipes its buffer when freed, so the clear key does not linger there.
    BIO* bio = BIO_new(BIO_s_secmem());
    if (!bio)
        return {};
    QByteArray texto;
    if (PEM_write_bio_PrivateKey(bio, chave_, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char* dados = nullptr;
        // dados points into the BIO's own buffer, so the text is copied out before BIO_free.
        const long n = BIO_get_mem_data(bio, &dados);
        texto = QByteArray(dados, qsizetype(n));
    }
    BIO_free(bio);
    return texto;
}

QByteArray TPkOpenSSLUtils::CreateCertificateSignRequest(const QString& CN, const QString& O, const QString& OU,
                                                         const QString& L, const QString& ST, const QString& C,
                                                         const QString& EMail) const
{
    // Thrown directly, because falhar would add an OpenSSL reason where no OpenSSL call has
    // failed.
    if (!chave_)
        throw EPkPSPException(QStringLiteral("Chave privada não carregada"));
    ERR_clear_error();
    std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)> req(X509_REQ_new(), X509_REQ_free);
    // Version 0 is how PKCS#10 encodes v1.
    if (!req || X509_REQ_set_version(req.get(), 0) != 1)
        falhar(QStringLiteral("Não foi possível criar o pedido de certificado"));
    // nome belongs to req and must not be freed here.
    X509_NAME* nome = X509_REQ_get_subject_name(req.get());
    const std::pair<const char*, const QString*> campos[] = {{"CN", &CN}, {"O", &O},   {"OU", &OU},
                                                             {"L", &L},   {"ST", &ST}, {"C", &C}};
    for (const auto& [campo, valor] : campos) {
        const QByteArray utf8 = valor->toUtf8();
        // The arguments -1 and 0 append each entry as a new component, so the order of campos
        // becomes the subject's order. OpenSSL checks lengths by field: C takes exactly two
        // characters, so "BRA" raises, as does an empty CN.
        if (X509_NAME_add_entry_by_txt(nome, campo, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                       int(utf8.size()), -1, 0)
            != 1)
            falhar(QStringLiteral("Valor inválido para o campo %1 do pedido de certificado").arg(QLatin1String(campo)));
    }
    if (!EMail.isEmpty()) {
        const QByteArray utf8 = EMail.toUtf8();
        if (X509_NAME_add_entry_by_txt(nome, "emailAddress", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()), -1, 0)
            != 1)
            falhar(QStringLiteral("Valor inválido para o e-mail do pedido de certificado"));
    }
    // The signature covers the subject and the public key, so both are set before signing.
    if (X509_REQ_set_pubkey(req.get(), chave_) != 1)
        falhar(QStringLiteral("Não foi possível usar a chave no pedido de certificado"));
    // X509_REQ_sign returns the signature's length, or 0 on failure, so success is not 1 as in the
    // calls above.
    if (X509_REQ_sign(req.get(), chave_, EVP_sha512()) <= 0)
        falhar(QStringLiteral("Não foi possível assinar o pedido de certificado"));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_X509_REQ(bio.get(), req.get()) != 1)
        falhar(QStringLiteral("Não foi possível escrever o pedido de certificado"));
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dados);
    return QByteArray(dados, qsizetype(n));
}

}  // namespace zorla
