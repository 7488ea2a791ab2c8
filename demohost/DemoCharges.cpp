// demo_charges: the charge component's sample outputs, written into a folder.
//
//   demo_charges OUTDIR
//
// bancos.txt: each bank module registered at the library's load, with its name and the operations it offers.
// pix-brcode.txt: a static BR Code (the receiver's random key, an amount, an order number) and a dynamic one
// (a payment location), each under a caption, built by the PIX component from a sample receiver. The demo
// host runs it during its tour with the tour's charges/ folder. It links the library's core directly: the
// component has no entry point of its own.

#include "charges/CargaCobranca.h"
#include "charges/ModuloBanco.h"
#include "charges/pix/PixCDLoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demo_charges: %s\n", e.what());
        ok = false;
    }
    finalizarCobranca();
    if (!ok)
        return 1;
    return 0;
}
