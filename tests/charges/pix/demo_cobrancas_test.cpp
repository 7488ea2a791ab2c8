// The demo's charge program leaves pix-cobrancas.txt: an immediate charge, the same charge reused, a charge
// with a due date and a payment query, each answer as the PIX charge routines gave it from the test bank;
// and boleto-pix.pdf, the printed boleto of a title charged by PIX, whose three copies carry the charge's QR
// symbol, with the title's calls in pix.log.
#include "EmvWalker.h"
#include "support/Caminhos.h"

#include "support/Poppler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

TEST(DemoCharges, WritesThePixChargesAnswers)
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

    QFile arquivo(pasta + QStringLiteral("/pix-cobrancas.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(arquivo.readAll());
    const QStringList blocos = texto.split(QStringLiteral("\n\n"));
    ASSERT_EQ(blocos.size(), 4) << qPrintable(texto);

    // The three charges: their ids and a copy-and-paste code that walks cleanly.
    static const QRegularExpression txid(QStringLiteral("\n  txid: ([0-9A-F]{32})\n"));
    QStringList txids;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QRegularExpressionMatch m = txid.match(blocos[i]);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(blocos[i]);
        txids << m.captured(1);
        const qsizetype inicio = blocos[i].indexOf(QStringLiteral("PIX copia e cola: "));
        ASSERT_GE(inicio, 0);
        const QString codigo = blocos[i].mid(inicio + 18).section(QLatin1Char('\n'), 0, 0);
        pixtest::Campos c;
        EXPECT_EQ(pixtest::problemasEMV(codigo, {true, false}, &c), QStringList()) << qPrintable(codigo);
        EXPECT_EQ(c.valor.value(QStringLiteral("60")), QStringLiteral("Campo Grande"));
    }
    EXPECT_TRUE(blocos[0].startsWith(QStringLiteral("Cobrança imediata: R$ 3.845,90")));
    EXPECT_TRUE(blocos[0].contains(QStringLiteral("\n  id da location: 789\n")));
    // Reused: the same charge, its code built from the location (the charge's txid passes the BR Code's 25
    // characters, so the code carries "***").
    EXPECT_EQ(txids[1], txids[0]);
    EXPECT_TRUE(blocos[1].contains(QStringLiteral("62070503***")));
    EXPECT_NE(txids[2], txids[0]);
    EXPECT_TRUE(blocos[2].contains(QStringLiteral("\n  location: pix.exemplo.com.br/qr/v2/cobv/2353c790eefb11eaadc10242ac120002\n")));
    EXPECT_TRUE(blocos[3].contains(QStringLiteral("situação: CONCLUIDA\n  valor pago: R$ 3.845,90\n")));
    EXPECT_TRUE(blocos[3].contains(QStringLiteral("end-to-end: E60701190202503051712abcdef12345\n")));
    EXPECT_TRUE(blocos[3].contains(QStringLiteral("pago em: ")));
    for (const char* segredo : {"demo-token-cob-7a1d", "segredo-demo-4b1e"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(segredo))) << segredo;

    // The boleto charged by PIX: the QR text the title kept, as pix.log shows it, on each of the three copies.
    QFile log(pasta + QStringLiteral("/pix.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString linhas = QString::fromUtf8(log.readAll());
    for (const char* segredo : {"demo-token-boleto-3e8a", "segredo-demo-boleto-61c2", "demo-token-9f2c", "segredo-demo-4b1e"})
        EXPECT_FALSE(linhas.contains(QString::fromUtf8(segredo))) << segredo;
    EXPECT_TRUE(linhas.contains(QStringLiteral(" - Boleto 341, nosso número 00012345, R$ 1.538,45: TbkTitulo.GerarCobrancaImediataPix\r\n")));
    EXPECT_TRUE(linhas.contains(QStringLiteral(" - TbkTitulo.GerarPDF: boleto-pix.pdf\r\n")));
    static const QRegularExpression put(QStringLiteral("Banco de teste recebeu: PUT /sandboxapi/pix_recebimentos_ext_v2/v2/cob/([0-9A-F]{32}) "));
    const QRegularExpressionMatch criada = put.match(linhas);
    ASSERT_TRUE(criada.hasMatch()) << qPrintable(linhas);
    EXPECT_TRUE(linhas.contains(QStringLiteral("  QRCodePix.IdTX: ") + criada.captured(1) + QStringLiteral("\r\n")));
    static const QRegularExpression qr(QStringLiteral("  QRCodePix.QrCode: (000201[^\r]*)\r\n"));
    const QRegularExpressionMatch guardado = qr.match(linhas);
    ASSERT_TRUE(guardado.hasMatch()) << qPrintable(linhas);
    pixtest::Campos c;
    EXPECT_EQ(pixtest::problemasEMV(guardado.captured(1), {true, false}, &c), QStringList()) << qPrintable(guardado.captured(1));
    EXPECT_EQ(c.conta.value(QStringLiteral("25")), QStringLiteral("pix.exemplo.com.br/qr/v2/cob/5b1d4e7a0c9f4f26a3b8d2e6c7f10a94"));

    const QString pdf = pasta + QStringLiteral("/boleto-pix.pdf");
    ASSERT_EQ(zorla::test::poppler::info(pdf).pages, 2);
    const QString prefixo = QDir(dir.path()).filePath(QStringLiteral("pagina"));
    zorla::test::poppler::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefixo});
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                           QStringLiteral("-Sqrcode.enable"), QStringLiteral("-Sbinary"),
                                           prefixo + QStringLiteral("-1.png"), prefixo + QStringLiteral("-2.png")});
    ASSERT_TRUE(zbar.waitForFinished(120000)) << "zbarimg (zbar-tools, tools/bootstrap)";
    // Binary output puts nothing between the symbols: the three copies, each the code as the title keeps it.
    const QByteArray codigo = guardado.captured(1).toUtf8();
    EXPECT_EQ(zbar.readAllStandardOutput(), codigo + codigo + codigo);
}
