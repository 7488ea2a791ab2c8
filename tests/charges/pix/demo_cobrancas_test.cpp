// The demo's charge program leaves pix-cobrancas.txt: an immediate charge, the same charge reused, a charge
// with a due date and a payment query, each answer as the PIX charge routines gave it from the test bank.
#include "EmvWalker.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

TEST(DemoCharges, WritesThePixChargesAnswers)
{
#ifndef ZORLA_DEMO_CHARGES
    GTEST_SKIP() << "built without the demo programs";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pasta = dir.filePath(QStringLiteral("charges"));
    QProcess demo;
    demo.start(QStringLiteral(ZORLA_DEMO_CHARGES), {pasta});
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
    // Reused: the same charge, its txid in the code.
    EXPECT_EQ(txids[1], txids[0]);
    EXPECT_TRUE(blocos[1].contains(QStringLiteral("62360532") + txids[0]));
    EXPECT_NE(txids[2], txids[0]);
    EXPECT_TRUE(blocos[2].contains(QStringLiteral("\n  location: pix.exemplo.com.br/qr/v2/cobv/2353c790eefb11eaadc10242ac120002\n")));
    EXPECT_TRUE(blocos[3].contains(QStringLiteral("situação: CONCLUIDA\n  valor pago: R$ 3.845,90\n")));
    EXPECT_TRUE(blocos[3].contains(QStringLiteral("end-to-end: E60701190202503051712abcdef12345\n")));
    EXPECT_TRUE(blocos[3].contains(QStringLiteral("pago em: ")));
    for (const char* segredo : {"demo-token-cob-7a1d", "segredo-demo-4b1e"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(segredo))) << segredo;
#endif
}
