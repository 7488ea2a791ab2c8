// The demo's charge program leaves pix-brcode.txt with a static and a dynamic BR Code that walk cleanly,
// pix.log with bank 341's provider's location calls to the test bank and none of the secrets, and pix.csr,
// a certificate signing request that the openssl command accepts.
#include "EmvWalker.h"
#include "support/Caminhos.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

TEST(DemoCharges, WritesTwoSoundBrCodes)
{
    const QString programa = zorla::test::programaTeste("demo_charges");
    if (programa.isEmpty())
        GTEST_SKIP() << "built without the demo programs";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pasta = dir.filePath(QStringLiteral("charges"));
    QProcess demo;
    demo.start(programa, {pasta});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().constData();

    QFile arquivo(pasta + QStringLiteral("/pix-brcode.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    QStringList codigos;
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n')))
        if (linha.startsWith(QLatin1String("000201")))
            codigos << linha;
    ASSERT_EQ(codigos.size(), 2);
    pixtest::Campos c;
    EXPECT_EQ(pixtest::problemasEMV(codigos[0], {false, true}, &c), QStringList()) << qPrintable(codigos[0]);
    EXPECT_EQ(c.valor.value(QStringLiteral("59")), QStringLiteral("Frigorifico Sao Bento Ltd"));
    EXPECT_EQ(c.valor.value(QStringLiteral("54")), QStringLiteral("153845.00"));
    EXPECT_EQ(pixtest::problemasEMV(codigos[1], {true, true}, &c), QStringList()) << qPrintable(codigos[1]);

    QFile log(pasta + QStringLiteral("/pix.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(log.readAll());
    for (const char* linha : {" - Atribuindo PSP: TPixCDPSPItau, Nome: PSPItau1\r\n",
                              " - CriarLocation( pedido-4821 )\r\n", " - ConsultarLocation( 7716 )\r\n",
                              " - TransmitirHttp( POST, https://127.0.0.1:", "/api/jwt )\r\n",
                              "/sandboxapi/pix_recebimentos_ext_v2/v2/loc )\r\n", "    Decompress Content",
                              "x-correlationID: {", "x-sandbox-token:***", "Authorization:***",
                              " - GerarQRCodeDinamico( "})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(linha))) << linha;
    for (const char* segredo : {"demo-token-9f2c", "segredo-demo-4b1e", "BEGIN"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(segredo))) << segredo;
    // The sandbox presents no client certificate.
    EXPECT_FALSE(texto.contains(QStringLiteral("Http.Sock.SSL.")));

    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-in"), pasta + QStringLiteral("/pix.csr"),
                                              QStringLiteral("-noout"), QStringLiteral("-verify"), QStringLiteral("-subject"),
                                              QStringLiteral("-nameopt"), QStringLiteral("RFC2253")});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    const QString saida = QString::fromUtf8(openssl.readAll());
    EXPECT_EQ(openssl.exitCode(), 0) << qPrintable(saida);
    EXPECT_TRUE(saida.contains(QStringLiteral("verify OK"))) << qPrintable(saida);
    EXPECT_TRUE(saida.contains(QStringLiteral(
        "subject=C=BR,ST=MS,L=Campo Grande,OU=Zorla Cobranca,O=Frigorifico Sao Bento Ltd,CN=cliente-demo")))
        << qPrintable(saida);
}
