// demo_charges: the charge component's sample outputs, written into a folder.
//
//   demo_charges OUTDIR
//
// bancos.txt: each bank module registered at the library's load, with its name and the operations it offers.
// codigos.txt: for a sample title of each of the banks 001, 021, 104, 341 and 399, its bar code and
// digitable line; boleto-<code>.png: its bar image as the component draws it.
// pix-brcode.txt: a static BR Code (the receiver's random key, an amount, an order number) and a dynamic one
// (a payment location), each under a caption, built by the PIX component from a sample receiver. The demo
// host runs it during its tour with the tour's charges/ folder. It links the library's core directly: the
// component has no entry point of its own.
// pix.log: the PIX component's log at level 4 while its PSP creates a payment location and reads it back from
// the loopback test bank (a TLS server on 127.0.0.1 started here, trusted through ZORLA_PIX_CA_FILE pointed at
// its CA): the token request, the location calls with their headers and bodies, and none of the secrets.

#include "charges/CargaCobranca.h"
#include "charges/ModuloBanco.h"
#include "charges/bkCobranca.h"
#include "charges/pix/PixCDLoc.h"
#include "loopback/Compression.h"
#include "loopback/LoopbackBank.h"
#include "loopback/PspBancoTeste.h"
#include "loopback/TestPki.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace zorla;

namespace {

QString bancos()
{
    const QStringList nomes = RegistroBancos::nomes();
    QString r = QStringLiteral("Bancos registrados: %1\n\n").arg(nomes.size());
    r += QStringLiteral(
        "Operações: GetNomeBanco (nome do banco), CalcularDigitoNossoNumero (dígito do nosso número),\n"
        "GetCampoLivreCodigoBarra (campo livre do código de barras), FormatarBoleto (textos do boleto),\n"
        "GerarRemessa (arquivo remessa), LerRetorno (arquivo retorno). Os bancos sem arquivos próprios\n"
        "respondem a GerarRemessa e LerRetorno que o arquivo não está disponível para o banco.\n\n");
    r += QStringLiteral("%1  %2  %3\n").arg(QStringLiteral("Código"), -6).arg(QStringLiteral("Nome"), -60)
             .arg(QStringLiteral("Operações do módulo"));
    for (const QString& classe : nomes) {
        const QString codigo = classe.mid(QStringLiteral("TbkBanco").size());
        r += QStringLiteral("%1  %2  %3\n")
                 .arg(codigo, -6)
                 .arg(ChamadaBanco::nomeBanco(codigo), -60)
                 .arg(RegistroBancos::encontrar(classe)->operacoes().join(QStringLiteral(", ")));
    }
    return r;
}

// Writes a text file as UTF-8 into the folder; false when it cannot.
bool escrever(const QDir& out, const QString& nome, const QString& texto)
{
    QFile arquivo(out.filePath(nome));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(texto.toUtf8()) < 0
        || !arquivo.flush()) {
        std::fprintf(stderr, "demo_charges: cannot write %s\n", qPrintable(arquivo.fileName()));
        return false;
    }
    std::printf("demo_charges: %s\n", qPrintable(arquivo.fileName()));
    return true;
}

// A sample title of each bank whose boletos the component computes.
struct Amostra {
    const char* banco;
    const char* descricao;
    void (*preencher)(TbkTitulo& t);
};

const Amostra kAmostras[] = {
    {"001", "convênio 1234567, nosso número 0000000123, carteira 17",
     [](TbkTitulo& t) {
         t.Cedente.CodigoConvenio = QStringLiteral("1234567");
         t.NossoNumero = QStringLiteral("0000000123");
         t.Carteira = QStringLiteral("17");
     }},
    {"021", "conta 00000123456, nosso número 12345678, tipo de cobrança 2",
     [](TbkTitulo& t) {
         t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("123456");
         t.NossoNumero = QStringLiteral("12345678");
         t.Carteira = QStringLiteral("2");
     }},
    {"104", "beneficiário 123456, nosso número 14000000000000123, registrado",
     [](TbkTitulo& t) {
         t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("1234");
         t.Cedente.CodigoCedente = QStringLiteral("123456");
         t.NossoNumero = QStringLiteral("123");
     }},
    {"341", "agência 0057, conta 12345-7, carteira 109, nosso número 00012345",
     [](TbkTitulo& t) {
         t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("0057");
         t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
         t.Carteira = QStringLiteral("109");
         t.NossoNumero = QStringLiteral("00012345");
     }},
    {"399", "CNR, beneficiário 1234567, nosso número 0000000012345",
     [](TbkTitulo& t) {
         t.CobrancaRegistrada = 0;
         t.Cedente.CodigoCedente = QStringLiteral("1234567");
         t.NossoNumero = QStringLiteral("0000000012345");
     }},
};

// codigos.txt and one PNG per sample; false when a file cannot be written.
bool codigos(const QDir& out)
{
    QString r = QStringLiteral(
        "Códigos de barras de boletos de exemplo: vencimento 01/03/2025, valor R$ 1.538,45.\n"
        "Os boletos de cada banco devem ser validados com o banco antes do uso.\n");
    bool ok = true;
    for (const Amostra& a : kAmostras) {
        TbkTitulo t;
        t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(a.banco));
        t.DataVencimento = paraTDateTime(QDate(2025, 3, 1));
        t.ValorDocumento = Currency::deCentavos(153845);
        a.preencher(t);
        const auto cb = t.CodigoBarra();
        const QString imagem = QStringLiteral("boleto-%1.png").arg(QString::fromLatin1(a.banco));
        r += QStringLiteral("\n%1 %2 (%3)\nCódigo de barras: %4\nLinha digitável: %5\nImagem: %6\n")
                 .arg(QString::fromLatin1(a.banco), t.Cedente.ContaBancaria.Banco.Nome(), QString::fromUtf8(a.descricao),
                      cb->Codigo, cb->LinhaDigitavel(), imagem);
        if (!cb->Imagem().save(out.filePath(imagem))) {
            std::fprintf(stderr, "demo_charges: cannot write %s\n", qPrintable(out.filePath(imagem)));
            ok = false;
        } else {
            std::printf("demo_charges: %s\n", qPrintable(out.filePath(imagem)));
        }
    }
    return escrever(out, QStringLiteral("codigos.txt"), r) && ok;
}

QString brCodes()
{
    TPixCDLoc pix;
    pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento Ltda"));
    pix.Recebedor().setCidade(QStringLiteral("Campo Grande"));
    pix.Recebedor().setCEP(QStringLiteral("79.002-000"));
    pix.Recebedor().setUF(QStringLiteral("MS"));

    const Currency valor = Currency::deUnidades(1'538'450'000);  // R$ 153.845,00
    const QString estatico = pix.GerarQRCodeEstatico(QStringLiteral("7d9f0335-8dcc-4054-9bf9-0dbd61d36906"), valor,
                                                     QStringLiteral("Pedido 4821"), QStringLiteral("PED4821"));
    const QString dinamico = pix.GerarQRCodeDinamico(
        QStringLiteral("pix.exemplo.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25"), QString(), valor);
    return QStringLiteral("BR Code estático (chave aleatória, R$ 153.845,00, pedido 4821)\n") + estatico
        + QStringLiteral("\n\nBR Code dinâmico (location da cobrança, R$ 153.845,00)\n") + dinamico + QLatin1Char('\n');
}

// A location created and read back through the test bank's provider; the log goes to pix.log.
bool locationNoBancoDeTeste(const QDir& out)
{
    using namespace zorla::loopback;
    const QByteArray location = R"({"id":7716,"txid":"fe7834b4060c488a9b0f89811be5f5cf",)"
                                R"("location":"pix.exemplo.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25",)"
                                R"("tipoCob":"cob","criacao":"2025-03-05T14:07:09.042-03:00"})";
    LoopbackBank banco({
        {200, "OK", {"Content-Type: application/json"}, R"({"access_token":"demo-token-9f2c","expires_in":3600})"},
        {201, "Created", {"Content-Type: application/json", "Content-Encoding: gzip"}, gzipped(location)},
        {200, "OK", {"Content-Type: application/json"}, location},
    });
    QTemporaryDir pasta;
    const QString ca = pasta.filePath(QStringLiteral("ca-banco-teste.pem"));
    QFile arquivoCa(ca);
    if (!pasta.isValid() || !arquivoCa.open(QIODevice::WriteOnly) || arquivoCa.write(TestPki::shared().caPem) < 0) {
        std::fprintf(stderr, "demo_charges: cannot write the test bank's CA\n");
        return false;
    }
    arquivoCa.close();
    qputenv("ZORLA_PIX_CA_FILE", ca.toLocal8Bit());

    const QString log = out.filePath(QStringLiteral("pix.log"));
    QFile::remove(log);
    TPixCDLoc pix(nullptr, QStringLiteral("PixCDLoc1"));
    pix.setArqLOG(log);
    pix.setNivelLog(4);
    pix.setTimeOut(20000);
    pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento Ltda"));
    pix.Recebedor().setCidade(QStringLiteral("Campo Grande"));
    TPixCDPSPBancoTeste psp(nullptr, QStringLiteral("PSPBancoTeste1"));
    psp.URLBase = banco.url(QStringLiteral("/api/pix/v2/"));
    psp.URLToken = banco.url(QStringLiteral("/oauth/token"));
    psp.setClientID(QStringLiteral("cliente-demo"));
    psp.setClientSecret(QStringLiteral("segredo-demo-4b1e"));
    psp.setCertificado(TestPki::shared().clientPem.certificate);
    psp.setChavePrivada(TestPki::shared().clientPem.key);
    pix.setPSP(&psp);

    const bool criada = psp.epLoc().CriarLocation(QStringLiteral("pedido-4821"));
    const bool lida = criada && psp.epLoc().ConsultarLocation(QString::number(psp.epLoc().LocCompleta().id));
    if (!criada || !lida) {
        std::fprintf(stderr, "demo_charges: the test bank's location failed: %s\n",
                     qPrintable(psp.epLoc().Problema().title));
        return false;
    }
    std::printf("demo_charges: %s\n", qPrintable(log));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_charges OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "demo_charges: cannot create %s\n", argv[1]);
        return 1;
    }
    // The component as the library loads it.
    inicializarCobranca();
    bool ok = false;
    try {
        ok = escrever(out, QStringLiteral("bancos.txt"), bancos());
        ok = escrever(out, QStringLiteral("pix-brcode.txt"), brCodes()) && ok;
        ok = codigos(out) && ok;
        ok = locationNoBancoDeTeste(out) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demo_charges: %s\n", e.what());
        ok = false;
    }
    finalizarCobranca();
    if (!ok)
        return 1;
    return 0;
}
