// Printed boletos as a payer reads them: each form's PDF read back with pdftotext -bbox for the bank rows
// and the edge data (no two words over each other, every text whole), instructions kept inside their box
// and counted when left out, titles without due date, every registered bank's name inside its label, the
// compensation image with the four bands, and the one-bit image keeping thin strokes.
#include "BoletoTeste.h"

#include "charges/bkBoleto021.h"
#include "charges/bkBoleto104.h"
#include "charges/bkBoleto5SemRegistro.h"
#include "charges/bkSaidaBoleto.h"
#include "charges/pix/PixCDLoc.h"
#include "platform/report/Render.h"
#include "platform/report/TextMetrics.h"
#include "support/Poppler.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>

using namespace zorla;
using boleto_teste::preencherTitulo;
namespace poppler = zorla::test::poppler;

namespace {

// A bank under its real name (as registered by the library) with the test bank's fixed free field and
// marked texts, so that every form and bank row can be filled from the same title.
struct ModuloDeNome {
    explicit ModuloDeNome(QString nome) : nome(std::move(nome)) {}
    QString nome;
    QString GetNomeBanco() const { return nome; }
    QString CalcularDigitoNossoNumero(TbkTitulo&) const { return QStringLiteral("5"); }
    QString GetCampoLivreCodigoBarra(TbkTitulo&) const { return QStringLiteral("1234567890123456789012345"); }
    void FormatarBoleto(TbkTitulo&, QString&, QString&, QString&, QString&, QString&) const {}
};

QString nomeRegistrado(const QString& codigo)
{
    const auto classe = RegistroBancos::encontrar(RegistroBancos::nomeClasse(codigo));
    return classe && classe->GetNomeBanco ? classe->GetNomeBanco() : QStringLiteral("BANCO %1 S.A.").arg(codigo);
}

struct Forma {
    const char* banco;
    qint32 registrada;
};
// The standard form under the test bank, a bank shown by its name (001), by its logo (341), the generic
// logo under the name (399), and the forms of 399's unregistered titles, 021 and 104.
const Forma kFormas[] = {{"999", 1}, {"001", 1}, {"341", 1}, {"399", 1}, {"399", 0}, {"021", 1}, {"104", 1}};

QStringList linhasDoTitulo(int n, bool longas)
{
    QStringList r;
    for (int i = 1; i <= n; ++i)
        r << (longas ? QStringLiteral("Instrução longa %1: após o vencimento cobrar multa de 2% e juros de mora de 1% ao "
                                      "mês, não receber após 30 dias, protestar no quinto dia útil após o vencimento")
                           .arg(i)
                     : QStringLiteral("Instrução do título número %1").arg(i));
    return r;
}

struct Dados {
    const char* nome;
    void (*ajustar)(TbkTitulo& t);
};
const Dados kDados[] = {
    {"padrão", [](TbkTitulo&) {}},
    // Four generated lines and eight of the title's own.
    {"doze instruções",
     [](TbkTitulo& t) {
         t.GeraObsevacaoPadraoVariaveis = 1;
         t.DataProtesto = paraTDateTime(QDate(2027, 1, 20));
         t.ValorAbatimento = Currency::deCentavos(1000);
         t.ValorDesconto = Currency::deCentavos(500);
         t.DataDesconto = paraTDateTime(QDate(2027, 1, 5));
         t.ValorMoraJuros = Currency::deCentavos(51);
         t.Instrucoes = linhasDoTitulo(8, false);
     }},
    {"cinco linhas longas", [](TbkTitulo& t) { t.Instrucoes = linhasDoTitulo(5, true); }},
    {"sem vencimento",
     [](TbkTitulo& t) {
         t.DataVencimento = 0;
         t.GeraObsevacaoPadraoVariaveis = 1;
         t.ValorAbatimento = Currency::deCentavos(1000);
     }},
    {"quatro bandas",
     [](TbkTitulo& t) {
         t.ImprimeComprovanteEntrega = aSim;
         t.ImprimeFichaRegistro = tSim;
         t.Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
     }},
};

class LeituraTeste : public BoletoTeste {
protected:
    void SetUp() override
    {
        BoletoTeste::SetUp();
        for (const Forma& f : kFormas) {
            const QString codigo = QString::fromLatin1(f.banco);
            if (codigo == QLatin1String("999") || bancos.contains(codigo))
                continue;
            bancos << codigo;
            registros.push_back(std::make_unique<RegistroBancoTemporario>(
                RegistroBancos::nomeClasse(codigo), ClasseModuloBanco::de<ModuloDeNome>(nomeRegistrado(codigo))));
        }
        env.set("TMPDIR", pasta.path());
    }
    void TearDown() override
    {
        registros.clear();
        BoletoTeste::TearDown();
    }

    QStringList bancos;
    std::vector<std::unique_ptr<RegistroBancoTemporario>> registros;
    QTemporaryDir pasta;
    ScopedEnv env;
};

bool sobrepostas(const poppler::Word& a, const poppler::Word& b)
{
    // A quarter point of rounding at each edge.
    constexpr double folga = 0.25;
    return a.page == b.page && a.xMin + folga < b.xMax && b.xMin + folga < a.xMax && a.yMin + folga < b.yMax
           && b.yMin + folga < a.yMax;
}

// The texts of a page as pdftotext reads them, one per line of words, left to right.
QString textoDaPagina(const QList<poppler::Word>& palavras)
{
    QStringList r;
    for (const poppler::Word& w : palavras)
        r << w.text;
    return r.join(u' ');
}

// The compensation image, three times as large without smoothing and with a white quiet zone, read by
// zbarimg as an Interleaved 2 of 5 symbol (or as the symbology named), one line per symbol found.
QString codigoNaImagem(const QImage& imagem, const QString& pasta, const QString& simbologia = QStringLiteral("i25"))
{
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("ficha.png"));
    QImage grande(imagem.width() * 3 + 60, imagem.height() * 3, QImage::Format_RGB32);
    grande.fill(Qt::white);
    QPainter(&grande).drawImage(30, 0, imagem.convertToFormat(QImage::Format_RGB32)
                                           .scaled(imagem.width() * 3, imagem.height() * 3, Qt::IgnoreAspectRatio,
                                                   Qt::FastTransformation));
    grande.save(arquivo);
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                        QStringLiteral("-S") + simbologia + QStringLiteral(".enable"), arquivo});
    if (!p.waitForStarted(20000) || !p.waitForFinished(60000))
        return QStringLiteral("zbarimg (zbar-tools, tools/bootstrap) did not run");
    return QString::fromLatin1(p.readAllStandardOutput().trimmed());
}

}  // namespace

// Every form for every kind of data: no two words of the PDF over each other (instructions past their box,
// a bank name into the code box, a heading against its first line), the bank's name whole where the form
// prints it, the instructions that fit printed and counted when some are left out, and no 30/12/1899.
TEST_F(LeituraTeste, PdfDeCadaFormaSemTextosSobrepostos)
{
    for (const Forma& forma : kFormas)
        for (const Dados& dados : kDados) {
            SCOPED_TRACE(std::string(forma.banco) + "/" + std::to_string(forma.registrada) + " " + dados.nome);
            TbkTitulo t;
            preencherTitulo(t);
            t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(forma.banco));
            t.CobrancaRegistrada = forma.registrada;
            dados.ajustar(t);
            QStringList mensagem;
            const QString pdf = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
            const QList<poppler::Word> palavras = poppler::words(pdf);
            ASSERT_FALSE(palavras.isEmpty());
            for (int i = 0; i < palavras.size(); ++i)
                for (int j = i + 1; j < palavras.size(); ++j)
                    EXPECT_FALSE(sobrepostas(palavras[i], palavras[j]))
                        << "\"" << palavras[i].text.toStdString() << "\" over \"" << palavras[j].text.toStdString()
                        << "\" at " << palavras[i].xMin << "," << palavras[i].yMin;
            const QString texto = textoDaPagina(palavras);
            EXPECT_FALSE(texto.contains(QStringLiteral("1899")));

            const QString banco = QString::fromLatin1(forma.banco);
            const bool mostraNome = banco == QLatin1String("999") || banco == QLatin1String("001")
                                    || (banco == QLatin1String("399") && forma.registrada == 1);
            if (mostraNome) {
                EXPECT_TRUE(texto.contains(nomeRegistrado(banco).simplified()) || banco == QLatin1String("999"))
                    << nomeRegistrado(banco).toStdString() << "\n" << texto.toStdString();
            }
            if (banco == QLatin1String("999")) {
                EXPECT_TRUE(texto.contains(QStringLiteral("BANCO DE TESTE S.A."))) << texto.toStdString();
            }

            // GerarPDF hands back every instruction line; the form prints those that fit its box.
            const QString nome = QString::fromUtf8(dados.nome);
            if (nome == QLatin1String("doze instruções")) {
                ASSERT_EQ(mensagem.size(), 12);
                EXPECT_TRUE(texto.contains(mensagem[0]));
                EXPECT_FALSE(texto.contains(mensagem[11]));
            }
            if (nome == QLatin1String("sem vencimento")) {
                EXPECT_TRUE(texto.contains(QStringLiteral("Contra apresentação"))) << texto.toStdString();
                EXPECT_TRUE(mensagem.contains(QStringLiteral("Conceder abatimento de R$ 10,00")));
            }
        }
}

// The instruction memos keep their box on every form: the form counts the lines left out and the count
// is what the reader misses; a title whose lines fit leaves nothing out.
TEST_F(LeituraTeste, InstrucoesForaDaCaixaContadas)
{
    struct Caso {
        const char* banco;
        qint32 registrada;
        bool pix;
    };
    for (const Caso& caso : {Caso{"999", 1, false}, Caso{"999", 1, true}, Caso{"021", 1, false}, Caso{"399", 0, false},
                             Caso{"104", 1, false}}) {
        SCOPED_TRACE(std::string(caso.banco) + (caso.pix ? " pix" : ""));
        TbkTitulo t;
        preencherTitulo(t);
        t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(caso.banco));
        t.CobrancaRegistrada = caso.registrada;
        t.Instrucoes = linhasDoTitulo(12, false);
        if (caso.pix) {
            t.EmissaoQrCode.Gerar = 1;
            t.QRCodePix.QrCode = QStringLiteral("00020101021226");
        }
        std::unique_ptr<TBoleto> b = t.CriarBoleto();
        const report::Document doc = b->Preparar();
        // The lines printed: those of the compensation copy's memo, on the last page.
        QSet<QString> linhas;
        for (const report::DisplayItem& it : doc.page(doc.pageCount() - 1).items)
            if (it.text.startsWith(QStringLiteral("Instrução do título número ")))
                linhas.insert(it.text);
        const int impressas = int(linhas.size());
        EXPECT_GE(impressas, 8);
        EXPECT_LT(impressas, 12);
        EXPECT_EQ(b->InstrucoesOmitidas(), 12 - impressas);

        t.Instrucoes = linhasDoTitulo(3, false);
        std::unique_ptr<TBoleto> curto = t.CriarBoleto();
        curto->Preparar();
        EXPECT_EQ(curto->InstrucoesOmitidas(), 0);
    }
}

// Without due date every band's "Vencimento" reads "Contra apresentação" (the bar code carries the factor
// 0000); other dates that are not set print nothing; the rebate line falls back to the amount alone.
TEST_F(LeituraTeste, TituloSemVencimento)
{
    TbkTitulo t;
    preencherTitulo(t);
    t.DataVencimento = 0;
    t.DataDocumento = 0;
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.ValorAbatimento = Currency::deCentavos(1000);
    EXPECT_EQ(t.CodigoBarra()->Codigo.mid(5, 4), QStringLiteral("0000"));
    TBoleto b;
    t.PrepararBoleto(b);
    for (const char* n : {"txtDataVencimentoEntrega", "txtDataVencimento", "txtDataVencimento2", "txtDataVencimento3"})
        EXPECT_EQ(texto(b, n), QStringLiteral("Contra apresentação")) << n;
    for (const char* n : {"txtDataDocumento", "txtDataDocumento2", "txtDataDocumento3"})
        EXPECT_EQ(texto(b, n), QString()) << n;
    EXPECT_TRUE(texto(b, "txtInstrucoes").startsWith(QStringLiteral("Conceder abatimento de R$ 10,00\n")));
    // With a due date the rebate runs to it.
    t.DataVencimento = paraTDateTime(QDate(2027, 1, 10));
    TBoleto com;
    t.PrepararBoleto(com);
    EXPECT_TRUE(texto(com, "txtInstrucoes").startsWith(QStringLiteral("Conceder abatimento de R$ 10,00 para pagamento até 10/01/2027\n")));
    EXPECT_EQ(texto(com, "txtDataVencimento3"), QStringLiteral("10/01/2027"));
}

// Every registered bank's name inside its label on every band that prints it: each line of the laid-out
// name is no wider than the label, and the words are the name's, whole and in order.
TEST_F(LeituraTeste, NomeDeCadaBancoDentroDoRotulo)
{
    report::TextMetrics medidas;
    int nomes = 0;
    for (const QString& classe : RegistroBancos::nomes()) {
        const QString codigo = classe.mid(QStringLiteral("TbkBanco").size());
        if (codigo.size() != 3 || codigo == QLatin1String("999"))
            continue;
        const QString nome = nomeRegistrado(codigo);
        SCOPED_TRACE((codigo + u' ' + nome).toStdString());
        RegistroBancoTemporario modulo(classe, ClasseModuloBanco::de<ModuloDeNome>(nome));
        TbkTitulo t;
        preencherTitulo(t);
        t.Cedente.ContaBancaria.Banco.setCodigo(codigo);
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        std::unique_ptr<TBoleto> b = t.CriarBoleto();
        for (const char* rotulo : {"txtNomeBancoEntrega", "txtNomeBanco", "txtNomeBanco2", "txtNomeBanco3"}) {
            report::Element* e = b->Relatorio.element(QString::fromLatin1(rotulo));
            if (!e || e->text.isEmpty() || !e->enabled)
                continue;
            ++nomes;
            report::BandReport so;
            so.page = b->Relatorio.page;
            report::Band& banda = so.addBand(report::BandKind::SubDetail, QStringLiteral("B"), 20);
            banda.elements.push_back(*e);
            const report::Document doc = so.layout();
            QStringList linhas;
            for (const report::DisplayItem& it : doc.page(0).items) {
                linhas << it.text;
                EXPECT_LE(medidas.widthMm(it.font, it.text), e->rectMm.width() + 1e-6) << rotulo << " " << it.text.toStdString();
                EXPECT_LE(it.rectMm.top() - so.page.marginsMm.top() + medidas.textHeightMm(it.font),
                          e->rectMm.bottom() + 0.1);
            }
            EXPECT_EQ(linhas.join(u' '), e->text) << rotulo;
        }
    }
    EXPECT_GT(nomes, 20);
}

// With the delivery receipt and the registration copy the compensation copy is on page 2: its image is
// the same as a title with the default bands, and holds the digitable line's region, not only the bars.
TEST_F(LeituraTeste, ImagemDaFichaComQuatroBandas)
{
    TbkTitulo t;
    preencherTitulo(t);
    const QImage sozinha = t.ImagemFichaCompensacao();
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    const QImage quatro = t.ImagemFichaCompensacao();
    EXPECT_EQ(quatro.size(), QSize(794, 404));
    EXPECT_EQ(quatro.depth(), 1);
    EXPECT_EQ(quatro, sozinha);
    // Ink in the header row, where the digitable line prints (above the bars).
    int tinta = 0;
    const QImage rgb = quatro.convertToFormat(QImage::Format_RGB32);
    for (int y = 14; y < 33; ++y)
        for (int x = 300; x < 700; ++x)
            tinta += qGray(rgb.pixel(x, y)) < 128;
    EXPECT_GT(tinta, 200);
}

// The compensation image of every kind of data reads back as the title's bar code (factor 0000 without
// due date).
TEST_F(LeituraTeste, CodigoLidoNaImagemDaFichaDeCadaDado)
{
    for (const Dados& dados : kDados) {
        SCOPED_TRACE(dados.nome);
        TbkTitulo t;
        preencherTitulo(t);
        dados.ajustar(t);
        EXPECT_EQ(codigoNaImagem(t.ImagemFichaCompensacao(), pasta.path()), t.CodigoBarra()->Codigo);
    }
}

// The one-bit image keeps every character: for a table of names, in the beneficiary's name (8 pt, upper
// case), its address line (5 pt, as stored) and the payer's name, each character's cell has ink in the
// image wherever the smoothed rendering of the same page, four times as fine and cut at 50%, has ink.
TEST_F(LeituraTeste, ImagemDeUmBitGuardaOsTracosFinos)
{
    const QStringList nomes = {
        QStringLiteral("Frigorífico São Bento"),
        QStringLiteral("Laticínios Ilha Bela ltda"),
        QStringLiteral("Indústria de Óleos Jiló"),
        QStringLiteral("Comércio íntimo 1111 lilil iii"),
        QStringLiteral("Fiação Itaí - Filial 11/Ijuí"),
    };
    QImage dispositivo(1, 1, QImage::Format_ARGB32);
    dispositivo.setDotsPerMeterX(qRound(1200 / 0.0254));
    dispositivo.setDotsPerMeterY(qRound(1200 / 0.0254));
    for (const QString& nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        TbkTitulo t;
        preencherTitulo(t);
        t.Cedente.Nome = nome;
        t.Cedente.EnderecoCedente = nome;
        t.Sacado.Nome = nome;
        const QImage umBit = t.ImagemBoleto().convertToFormat(QImage::Format_RGB32);

        TBoleto b;
        t.PrepararBoleto(b);
        report::Element& barras = b.Componente(QStringLiteral("imgCodigoBarras3"));
        barras.rectMm.setSize(QSizeF(mmDeUnidades(barras.image.width()), mmDeUnidades(barras.image.height())));
        const report::Document doc = b.Preparar();
        constexpr double fino = 4 * 96;
        const QImage suave = report::renderPage(doc, 0, fino);
        auto tinta = [](const QImage& img, double dpi, const QRectF& mm) {
            const double px = dpi / 25.4;
            const QRect r(QPoint(int(std::floor(mm.left() * px)), int(std::floor(mm.top() * px))),
                          QPoint(int(std::ceil(mm.right() * px)) - 1, int(std::ceil(mm.bottom() * px)) - 1));
            for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
                for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
                    if (qGray(img.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        int celulas = 0;
        for (const report::DisplayItem& it : doc.page(0).items) {
            if (it.kind != report::DisplayItem::Kind::Text || it.align != report::Align::Left
                || (it.text != nome && it.text != nome.toUpper()))
                continue;
            const QFontMetricsF fm(report::toQFont(it.font), &dispositivo);
            const double mmPorPonto = 25.4 / 1200;
            const double altura = (fm.ascent() + fm.descent()) * mmPorPonto;
            for (int i = 0; i < it.text.size(); ++i) {
                if (it.text[i] == u' ')
                    continue;
                const double x0 = it.rectMm.left() + fm.horizontalAdvance(it.text.left(i)) * mmPorPonto;
                const double x1 = it.rectMm.left() + fm.horizontalAdvance(it.text.left(i + 1)) * mmPorPonto;
                const QRectF celula(x0, it.rectMm.top(), x1 - x0, altura);
                if (!tinta(suave, fino, celula))
                    continue;
                ++celulas;
                EXPECT_TRUE(tinta(umBit, 96, celula))
                    << "'" << QString(it.text[i]).toStdString() << "' (" << i << ") of " << it.text.toStdString() << " at "
                    << it.font.pointSize << " pt";
            }
        }
        EXPECT_GT(celulas, 3 * 15);
    }
}

// The PIX QR symbols of both images read back as the title's BR Code, as the bars do: the symbol of each
// copy on the first page, the compensation copy's in its image, with the default bands and with all four.
TEST_F(LeituraTeste, QrDoPixLidoNasImagens)
{
    TPixCDLoc pix;
    pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento Ltda"));
    pix.Recebedor().setCidade(QStringLiteral("Campo Grande"));
    const QStringList codigos = {
        QStringLiteral("00020101021226"),
        pix.GerarQRCodeDinamico(QStringLiteral("pix.exemplo.com.br/qr/v2/9d36b84f"), QString(), Currency::deCentavos(153845)),
    };
    for (const QString& codigo : codigos)
        for (bool quatro : {false, true}) {
            SCOPED_TRACE(codigo.toStdString() + (quatro ? " quatro bandas" : ""));
            TbkTitulo t;
            preencherTitulo(t);
            t.EmissaoQrCode.Gerar = 1;
            t.QRCodePix.QrCode = codigo;
            if (quatro) {
                t.ImprimeComprovanteEntrega = aSim;
                t.ImprimeFichaRegistro = tSim;
            }
            const QStringList naPagina = codigoNaImagem(t.ImagemBoleto(), pasta.path(), QStringLiteral("qrcode")).split(u'\n');
            EXPECT_EQ(naPagina, QStringList(quatro ? 1 : 2, codigo));
            const QImage ficha = t.ImagemFichaCompensacao();
            EXPECT_EQ(codigoNaImagem(ficha, pasta.path(), QStringLiteral("qrcode")), codigo);
            EXPECT_EQ(codigoNaImagem(ficha, pasta.path()), t.CodigoBarra()->Codigo);
        }
}

// A long beneficiary's name stays in its cell on every form and copy, beside its address line or alone:
// the laid-out name ends left of "Agência/Código ..." on its row (the name moves right of its label when
// the address line shows, its right edge stays).
TEST_F(LeituraTeste, NomeDoBeneficiarioNaSuaCelula)
{
    const QString nome = QStringLiteral("FRIGORÍFICO ÁGUA ÉLIDA ÍNDIO ÚNICO ÓTIMO ÂNCORA ÊXITO ÔMEGA LTDA - FILIAL IJUÍ - "
                                        "ESTABELECIMENTO 0001");
    for (const Forma& forma : kFormas)
        for (bool endereco : {true, false}) {
            SCOPED_TRACE(std::string(forma.banco) + "/" + std::to_string(forma.registrada) + (endereco ? " com endereço" : ""));
            TbkTitulo t;
            preencherTitulo(t);
            t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(forma.banco));
            t.CobrancaRegistrada = forma.registrada;
            t.Cedente.Nome = nome;
            if (!endereco)
                t.Cedente.EnderecoCedente.clear();
            t.ImprimeFichaRegistro = tSim;
            std::unique_ptr<TBoleto> b = t.CriarBoleto();
            const report::Document doc = b->Preparar();
            int linhas = 0;
            for (int p = 0; p < doc.pageCount(); ++p)
                for (const report::DisplayItem& rotulo : doc.page(p).items) {
                    if (!rotulo.text.startsWith(QStringLiteral("Agência/Código")))
                        continue;
                    for (const report::DisplayItem& it : doc.page(p).items)
                        if (it.text.startsWith(QStringLiteral("FRIGORÍFICO")) && std::abs(it.rectMm.top() - rotulo.rectMm.top()) < 5) {
                            ++linhas;
                            EXPECT_LE(it.rectMm.right(), rotulo.rectMm.left()) << it.text.toStdString();
                        }
                }
            EXPECT_GE(linhas, 3);
        }
}

// A CAIXA beneficiary of 7 digits (Cedente7posicoes) through the registered module: the PDF prints the
// agency and code as AAAA/XXXXXXX on the payer's receipt and the compensation copy, and the digitable line
// carries the code without a digit.
TEST_F(BoletoTeste, Caixa104ComBeneficiarioDeSeteDigitosNoPdf)
{
    QTemporaryDir pasta;
    ScopedEnv env;
    env.set("TMPDIR", pasta.path());
    TbkTitulo t;
    preencherTitulo(t);
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("104"));
    t.Cedente.CodigoCedente = QStringLiteral("1234567");
    t.Cedente.Cedente7posicoes = true;
    t.Carteira.clear();
    t.NossoNumero = QStringLiteral("14222333777777777");
    t.DataVencimento = paraTDateTime(QDate(2006, 8, 23));
    t.ValorDocumento = Currency::deCentavos(32112);
    QStringList mensagem;
    const QString pdf = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
    ASSERT_FALSE(pdf.isEmpty());
    const QList<poppler::Word> palavras = poppler::words(pdf);
    int codigos = 0;
    for (const poppler::Word& w : palavras)
        codigos += w.text == QLatin1String("1234/1234567") ? 1 : 0;
    EXPECT_EQ(codigos, 2) << textoDaPagina(palavras).toStdString();
    EXPECT_TRUE(textoDaPagina(palavras).contains(
        QStringLiteral("10491.23456 67222.133349 77777.777788 1 32420000032112")))
        << textoDaPagina(palavras).toStdString();
}

// A CPF or CNPJ typed with its dots, slash, hyphen or blanks prints once under its mask on every form, the
// payer's and the guarantor's, as the payer reads it: not "529.98.2.2.47--25". An inscription of another
// kind prints as typed.
TEST_F(LeituraTeste, DocumentosDigitadosComPontuacaoImpressosSobAMascara)
{
    const struct {
        TTipoInscricao tipo;
        const char* digitado;
        const char* impresso;
    } casos[] = {
        {tiPessoaFisica, "529.982.247-25", "529.982.247-25"},
        {tiPessoaFisica, " 529 982 247 25 ", "529.982.247-25"},
        {tiPessoaJuridica, "11.222.333/0001-81", "11.222.333/0001-81"},
        {tiPessoaJuridica, "11222333 / 0001 - 81", "11.222.333/0001-81"},
        {tiOutro, "RG 12.345.678-9", "12.345.678-9"},
    };
    for (const Forma& forma : kFormas)
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(forma.banco) + "/" + std::to_string(forma.registrada) + " " + c.digitado);
            TbkTitulo t;
            preencherTitulo(t);
            t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(forma.banco));
            t.CobrancaRegistrada = forma.registrada;
            for (TbkPessoa* p : {&t.Sacado, &t.SacadoAvalista}) {
                p->TipoInscricao = c.tipo;
                p->NumeroCPFCGC = QString::fromUtf8(c.digitado);
            }
            QStringList mensagem;
            const QList<poppler::Word> palavras = poppler::words(t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem));
            int impressos = 0;
            for (const poppler::Word& w : palavras) {
                impressos += w.text == QLatin1String(c.impresso) ? 1 : 0;
                EXPECT_FALSE(w.text.contains(QStringLiteral("..")) || w.text.contains(QStringLiteral("--"))
                             || w.text.contains(QStringLiteral("/0/")))
                    << w.text.toStdString();
            }
            // The payer and the guarantor on the payer's receipt and on the compensation copy.
            EXPECT_EQ(impressos, 4) << textoDaPagina(palavras).toStdString();
        }
}
