// The standard printed boleto laid out: golden display lists of three titles, and their page images read
// back by zbarimg (the bar code of the compensation copy, the PIX QR symbol of a copy).
#include "BoletoTeste.h"

#include "charges/pix/PixCDLoc.h"
#include "platform/report/Render.h"
#include "support/Golden.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace zorla;
using boleto_teste::preencherTitulo;

namespace {

// zbarimg's output for the symbols of one kind in an image ("i25" or "qrcode"); binary keeps the symbol's
// bytes as they are.
QByteArray zbar(const QImage& imagem, const char* simbologia, bool binario)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("codigo.png"));
    if (!imagem.save(arquivo))
        return "cannot save";
    QStringList args{QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                     QStringLiteral("-S%1.enable").arg(QString::fromLatin1(simbologia))};
    if (binario)
        args << QStringLiteral("-Sbinary");
    args << arquivo;
    QProcess p;
    p.start(QStringLiteral("zbarimg"), args);
    if (!p.waitForStarted(20000) || !p.waitForFinished(60000))
        return "zbarimg (zbar-tools, tools/bootstrap) did not run";
    return p.readAllStandardOutput();
}

QString brCode()
{
    TPixCDLoc pix;
    pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento Ltda"));
    pix.Recebedor().setCidade(QStringLiteral("Campo Grande"));
    pix.Recebedor().setCEP(QStringLiteral("79.002-000"));
    pix.Recebedor().setUF(QStringLiteral("MS"));
    return pix.GerarQRCodeDinamico(QStringLiteral("pix.exemplo.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25"),
                                   QString(), Currency::deCentavos(153845));
}

struct Titulo {
    const char* golden;
    int paginas;
    void (*ajustar)(TbkTitulo& t);
};

const Titulo kTitulos[] = {
    {"golden/boleto_padrao.txt", 1, [](TbkTitulo&) {}},
    {"golden/boleto_quatro_bandas.txt", 2,
     [](TbkTitulo& t) {
         t.ImprimeComprovanteEntrega = aSim;
         t.ImprimeFichaRegistro = tSim;
         t.Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
         t.GeraObsevacaoPadraoVariaveis = 1;
         t.ValorMoraJuros = Currency::deCentavos(51);
     }},
    {"golden/boleto_pix.txt", 1,
     [](TbkTitulo& t) {
         t.EmissaoQrCode.Gerar = 1;
         t.QRCodePix.QrCode = brCode();
     }},
};

}  // namespace

TEST_F(BoletoTeste, PaginasDosTitulosEmArquivosDeReferencia)
{
    const bool atualizando = qEnvironmentVariable("ZORLA_UPDATE_GOLDENS") == QLatin1String("1");
    for (const Titulo& caso : kTitulos) {
        SCOPED_TRACE(caso.golden);
        TbkTitulo t;
        preencherTitulo(t);
        caso.ajustar(t);
        TBoleto b;
        t.PrepararBoleto(b);
        const report::Document doc = b.Relatorio.layout();
        ASSERT_EQ(doc.pageCount(), caso.paginas);
        EXPECT_TRUE(test::matchesGolden(doc.toText(), QString::fromLatin1(caso.golden)));
        // The compensation copy at the foot of the last page: from y 720 of the 1123-unit page.
        const report::Element& barras = b.Componente(QStringLiteral("imgCodigoBarras3"));
        double topo = -1;
        for (const report::DisplayItem& it : doc.page(doc.pageCount() - 1).items)
            if (it.kind == report::DisplayItem::Kind::Image && it.rectMm.width() == barras.rectMm.width())
                topo = it.rectMm.top() - barras.rectMm.top();
        EXPECT_NEAR(topo, mmDeUnidades(720), mmDeUnidades(1));
        if (atualizando)
            for (int p = 0; p < doc.pageCount(); ++p)
                report::renderPage(doc, p, 96).save(
                    QDir::temp().filePath(QStringLiteral("%1-%2.png").arg(QFileInfo(QString::fromLatin1(caso.golden)).baseName()).arg(p + 1)));
    }
}

// The compensation copy's region of the page image, drawn three times as large (288 dpi) without smoothing,
// reads back as the title's bar code; the QR symbol of a copy reads back as the BR Code, byte for byte.
TEST_F(BoletoTeste, CodigosLidosNaImagemDaPagina)
{
    for (const Titulo& caso : kTitulos) {
        SCOPED_TRACE(caso.golden);
        TbkTitulo t;
        preencherTitulo(t);
        caso.ajustar(t);
        TBoleto b;
        t.PrepararBoleto(b);
        const report::Document doc = b.Relatorio.layout();
        ASSERT_EQ(report::renderPage(doc, doc.pageCount() - 1, 96).size(), QSize(794, 1123));
        const QImage pagina = report::renderPage(doc, doc.pageCount() - 1, 3 * 96);
        const QImage ficha = pagina.copy(0, 3 * 720, pagina.width(), pagina.height() - 3 * 720);
        EXPECT_EQ(QString::fromLatin1(zbar(ficha, "i25", false)).trimmed(), t.CodigoBarra()->Codigo);

        if (t.QRCodePix.QrCode.isEmpty())
            continue;
        // The payer's receipt on page 1, rendered at 4 x 96 dpi, cut around its QR image.
        const QImage alta = report::renderPage(doc, 0, 384);
        const report::Element& qr = b.Componente(QStringLiteral("ImgQRCode"));
        const QPointF origem(b.Relatorio.page.marginsMm.left(), b.Relatorio.page.marginsMm.top());
        const double px = 384 / 25.4;
        const QRectF caixa = qr.rectMm.translated(origem).adjusted(-2, -2, 2, 2);
        const QImage recorte = alta.copy(QRect(int(caixa.left() * px), int(caixa.top() * px), int(caixa.width() * px),
                                               int(caixa.height() * px)));
        const QByteArray lido = zbar(recorte, "qrcode", true);
        EXPECT_EQ(lido, t.QRCodePix.QrCode.toUtf8()) << lido.toStdString();
        EXPECT_TRUE(lido.startsWith("000201"));
    }
}
