// The boleto's outputs: the form each bank calls for, the PDF file (read back with poppler and zbarimg),
// print and preview through a recording printer service and the scripted modal driver, the page images.
#include "BoletoTeste.h"

#include "charges/bkBoleto021.h"
#include "charges/bkBoleto104.h"
#include "charges/bkBoleto5SemRegistro.h"
#include "charges/bkSaidaBoleto.h"
#include "charges/pix/BrCode.h"
#include "charges/pix/PixCDLoc.h"
#include "platform/qr/QrPainter.h"
#include "platform/Error.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Render.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/ModalDriver.h"
#include "support/Golden.h"
#include "support/Poppler.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <typeinfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorla;
using boleto_teste::preencherTitulo;

namespace {

// The printers of a machine without printers, and every print sent to them.
class ImpressorasGravadas : public ImpressorasBoleto {
public:
    QStringList nomes{QStringLiteral("Laser 1"), QStringLiteral("My pdf printer")};
    struct Impressao {
        QString impressora;
        int paginas;
    };
    std::vector<Impressao> impressoes;

    QStringList instaladas() const override { return nomes; }
    QString atual() const override { return nomes.value(0); }
    void imprimir(const report::Document& d, const QString& impressora, const QString&) override
    {
        impressoes.push_back({impressora, d.pageCount()});
    }
};

QByteArray zbar(const QString& arquivo, const char* simbologia = "i25")
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                        QStringLiteral("-S%1.enable").arg(QLatin1String(simbologia)), arquivo});
    if (!p.waitForStarted(20000) || !p.waitForFinished(60000))
        return "zbarimg (zbar-tools, tools/bootstrap) did not run";
    return p.readAllStandardOutput().trimmed();
}

// The compensation copy of an image, three times as large without smoothing, read by zbarimg. The bars
// start at the image's left edge: a white margin gives the reader its quiet zone.
QByteArray codigoNaImagem(const QImage& imagem, const QString& pasta)
{
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("ficha.png"));
    QImage grande(imagem.width() * 3 + 60, imagem.height() * 3, QImage::Format_RGB32);
    grande.fill(Qt::white);
    QPainter(&grande).drawImage(30, 0, imagem.convertToFormat(QImage::Format_RGB32)
                                           .scaled(imagem.width() * 3, imagem.height() * 3, Qt::IgnoreAspectRatio,
                                                   Qt::FastTransformation));
    grande.save(arquivo);
    return zbar(arquivo);
}

// The dynamic BR Codes the PIX component builds (TPixCDLoc::GerarQRCodeDinamico), by length, from the shortest
// (a receiver of one letter and one-letter city, no postal code, a URL of one character) to the longest (name
// and city at the 25 and 15 characters the receiver keeps, a postal code, a URL of 77 characters, the
// longest txid and amount the code takes).
std::map<int, QString> codigosPix()
{
    std::map<int, QString> r;
    const auto guardar = [&r](const QString& c) { r.emplace(int(c.size()), c); };
    for (const bool longo : {false, true}) {
        TPixCDLoc pix;
        pix.Recebedor().setNome(longo ? QStringLiteral("Frigorífico São Bento Carnes Ltda") : QStringLiteral("F"));
        pix.Recebedor().setCidade(longo ? QStringLiteral("São Gabriel do Oeste") : QStringLiteral("D"));
        pix.Recebedor().setCEP(longo ? QStringLiteral("79490-000") : QString());
        QString url = QStringLiteral("p");
        for (int i = 1; i <= 77; ++i, url += QChar(u'a' + i % 26))
            guardar(pix.GerarQRCodeDinamico(url.left(i)));
        if (!longo)
            continue;
        url = url.left(77);
        QString txid;
        for (int i = 1; i <= 25; ++i)
            guardar(pix.GerarQRCodeDinamico(url, txid += QChar(u'A' + i % 26)));
        for (qint64 reais = 1; reais < 10000000000; reais *= 10)
            guardar(pix.GerarQRCodeDinamico(url, txid, Currency::deCentavos(reais * 100 + 99)));
    }
    return r;
}

struct Banco {
    const char* codigo;
    qint32 registrada;
    const std::type_info& forma;
};

class SaidaTeste : public BoletoTeste {
protected:
    void SetUp() override
    {
        BoletoTeste::SetUp();
        // The tagging module under each bank's name: the form, not the bank's own rules, is what is tried.
        for (const char* b : {"021", "104", "399", "341"})
            marcadores.push_back(std::make_unique<RegistroBancoTemporario>(
                QStringLiteral("TbkBanco") + QString::fromLatin1(b), ClasseModuloBanco::de<boleto_teste::ModuloMarcador>()));
        ImpressorasBoleto::definirServico(&impressoras);
        ui::LibraryApp::instance().setModalDriver(&modal);
        env.set("TMPDIR", pasta.path());
    }
    void TearDown() override
    {
        ui::LibraryApp::instance().setModalDriver(nullptr);
        ImpressorasBoleto::definirServico(nullptr);
        marcadores.clear();
        BoletoTeste::TearDown();
    }

    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files); }

    std::vector<std::unique_ptr<RegistroBancoTemporario>> marcadores;
    ImpressorasGravadas impressoras;
    ui::ScriptedModalDriver modal;
    QTemporaryDir pasta;
    ScopedEnv env;
};

}  // namespace

TEST_F(SaidaTeste, FormaEscolhidaPeloBanco)
{
    const Banco casos[] = {
        {"399", 0, typeid(TBoletoSemRegistro)}, {"399", 1, typeid(TBoleto)}, {"104", 0, typeid(TBoleto104)},
        {"104", 1, typeid(TBoleto104)},         {"021", 1, typeid(TBoleto021)}, {"341", 1, typeid(TBoleto)},
    };
    for (const Banco& caso : casos) {
        SCOPED_TRACE(std::string(caso.codigo) + " " + std::to_string(caso.registrada));
        TbkTitulo t;
        preencherTitulo(t);
        t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(caso.codigo));
        t.CobrancaRegistrada = caso.registrada;
        const std::unique_ptr<TBoleto> f = t.CriarBoleto();
        EXPECT_EQ(typeid(*f), caso.forma);
        // Filled: the bar code is on the compensation copy.
        EXPECT_EQ(f->Componente(QStringLiteral("txtLinhaDigitavel3")).text, t.CodigoBarra()->LinhaDigitavel());
    }
}

TEST_F(SaidaTeste, NomeDoArquivoPdf)
{
    struct Caso {
        const char* numero;
        QDateTime agora;
        const char* nome;
    };
    const Caso casos[] = {
        {"45", QDateTime(QDate(2026, 12, 13), QTime(20, 42, 12)), "Tit1234513122026204212.pdf"},
        {"45", QDateTime(QDate(2026, 12, 13), QTime(0, 0)), "Tit1234513122026.pdf"},
        {"45", QDateTime(QDate(2026, 12, 13), QTime(0, 0, 1)), "Tit1234513122026000001.pdf"},
        // The separators of a free-text document number stay in the name, not in the path.
        {"../x/1", QDateTime(QDate(2026, 12, 13), QTime(20, 42, 12)), "Tit123.._x_113122026204212.pdf"},
        {"a\\b\tc", QDateTime(QDate(2026, 12, 13), QTime(20, 42, 12)), "Tit123a_b_c13122026204212.pdf"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ui::LibraryApp::instance().setNow(caso.agora);
        TbkTitulo t;
        preencherTitulo(t);
        t.NossoNumero = QStringLiteral("123");
        t.NumeroDocumento = QString::fromLatin1(caso.numero);
        QStringList mensagem{QStringLiteral("linha antiga")};
        const QString nome = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
        EXPECT_EQ(nome, pasta.path() + u'/' + QString::fromLatin1(caso.nome));
        EXPECT_TRUE(QFileInfo::exists(nome));
        EXPECT_EQ(mensagem, t.Instrucoes);
    }
    EXPECT_EQ(arquivos().size(), 5);
}

// The temporary folder is shared: another account can put a link or a file at the name the PDF will take (it
// is known to the second). Neither is touched: the link's target (a file of the user's) keeps its text, the
// planted file its text and mode; the PDF goes to the next free name, readable by its owner alone. Before,
// the PDF went through the link over the user's file, and into the planted file, which stayed readable by
// everyone.
TEST_F(SaidaTeste, PdfNuncaPorUmNomeJaExistente)
{
    ::chmod(QFile::encodeName(pasta.path()).constData(), 0777);
    ui::LibraryApp::instance().setNow(QDateTime(QDate(2026, 12, 13), QTime(20, 42, 12)));
    const QString base = pasta.filePath(QStringLiteral("Tit1234513122026204212"));
    const QString vitima = pasta.filePath(QStringLiteral("vitima.txt"));
    const auto gravar = [](const QString& nome, const QByteArray& texto, int modo) {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        f.close();
        ::chmod(QFile::encodeName(nome).constData(), modo);
        if (::geteuid() == 0)  // another account's, as far as the tests may make it so
            ::lchown(QFile::encodeName(nome).constData(), 65534, 65534);
    };
    const auto modo = [](const QString& nome) {
        struct stat st;
        return ::lstat(QFile::encodeName(nome).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    gravar(vitima, "do usuário", 0600);
    ASSERT_EQ(::symlink(QFile::encodeName(vitima).constData(), QFile::encodeName(base + QStringLiteral(".pdf")).constData()), 0);
    gravar(base + QStringLiteral("-1.pdf"), "plantado", 0666);

    TbkTitulo t;
    preencherTitulo(t);
    t.NossoNumero = QStringLiteral("123");
    t.NumeroDocumento = QStringLiteral("45");
    QStringList mensagem;
    const QString pdf = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
    ui::LibraryApp::instance().setNow({});
    EXPECT_EQ(pdf, base + QStringLiteral("-2.pdf"));
    EXPECT_EQ(modo(pdf), 0600);
    EXPECT_EQ(test::poppler::info(pdf).pages, 1);
    QFile v(vitima), p(base + QStringLiteral("-1.pdf"));
    ASSERT_TRUE(v.open(QIODevice::ReadOnly) && p.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), QByteArray("do usuário"));
    EXPECT_EQ(p.readAll(), QByteArray("plantado"));
    EXPECT_EQ(modo(base + QStringLiteral("-1.pdf")), 0666);
    EXPECT_EQ(QFileInfo(base + QStringLiteral(".pdf")).symLinkTarget(), vitima);
}

TEST_F(SaidaTeste, OperacaoEImpressoraDoPdf)
{
    struct Caso {
        const char* operacao;
        const char* origem;
        int impressoes, previews;
        const char* impressora;
    };
    const Caso casos[] = {
        {"I", "A", 1, 0, "Laser 1"},
        {"Imprimir", "M", 1, 0, "My pdf printer"},
        {"V", "A", 0, 1, nullptr},
        {"X", "A", 0, 0, nullptr},
        {"", "", 0, 0, nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.operacao) + "/" + caso.origem);
        impressoras.impressoes.clear();
        const int mostrados = int(modal.shown().size());
        if (caso.previews)
            modal.enqueue([](QDialog& d) {
                EXPECT_NE(qobject_cast<report::PreviewWindow*>(&d), nullptr);
                EXPECT_FALSE(d.windowTitle().startsWith(u' ')) << d.windowTitle().toStdString();
                EXPECT_TRUE(d.windowTitle().startsWith(QStringLiteral("Cobrança - "))) << d.windowTitle().toStdString();
                EXPECT_FALSE(d.windowTitle().contains(QStringLiteral("  ")));
                EXPECT_FALSE(d.isMaximized()) << "over its owner, not full screen";
                d.reject();
            });
        TbkTitulo t;
        preencherTitulo(t);
        t.ImprimeFichaRegistro = tSim;
        t.ImprimeComprovanteEntrega = aSim;
        QStringList mensagem;
        EXPECT_FALSE(t.GerarPDF(QString::fromLatin1(caso.operacao), QString::fromLatin1(caso.origem), mensagem).isEmpty());
        ASSERT_EQ(int(impressoras.impressoes.size()), caso.impressoes);
        if (caso.impressoes) {
            EXPECT_EQ(impressoras.impressoes[0].impressora, QString::fromLatin1(caso.impressora));
            EXPECT_EQ(impressoras.impressoes[0].paginas, 2);
        }
        EXPECT_EQ(int(modal.shown().size()) - mostrados, caso.previews);
    }
    modal.verify();

    // Imprimir prints on the form's printer; Visualizar shows one preview.
    impressoras.impressoes.clear();
    TbkTitulo t;
    preencherTitulo(t);
    t.Imprimir();
    ASSERT_EQ(impressoras.impressoes.size(), 1u);
    EXPECT_EQ(impressoras.impressoes[0].impressora, QStringLiteral("Laser 1"));
    modal.enqueue([](QDialog& d) { d.reject(); });
    t.Visualizar();
    modal.verify();
}

TEST_F(SaidaTeste, FalhaDoPreenchimentoNaoDeixaArquivo)
{
    TbkTitulo t;
    preencherTitulo(t);
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("777"));
    QStringList mensagem{QStringLiteral("antes")};
    EXPECT_THROW(t.GerarPDF(QStringLiteral("I"), QStringLiteral("A"), mensagem), Error);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_TRUE(impressoras.impressoes.empty());
    EXPECT_THROW(t.Imprimir(), Error);
    EXPECT_THROW(t.Visualizar(), Error);
    EXPECT_THROW(t.ImagemBoleto(), Error);
    modal.verify();
}

// The PIX QR symbol of both images, read by zbarimg, for codes of every size the component builds: the
// shortest code, and for each size of the symbol the PDF prints the longest code of that size; the longest
// also with all four bands (the compensation copy then on page 2) and with instructions up to the box.
// Stretched with the compensation copy, codes from 185 characters on could not be read.
TEST_F(SaidaTeste, QrCodePixNasImagens)
{
    const std::map<int, QString> codigos = codigosPix();
    ASSERT_LE(codigos.begin()->first, 95);
    ASSERT_GE(codigos.rbegin()->first, 250);
    std::map<int, QString> maisLongoDoTamanho;
    for (const auto& [comprimento, codigo] : codigos)
        maisLongoDoTamanho[qr::paintSymbol(codigo.toUtf8()).width()] = codigo;
    struct Caso {
        QString codigo;
        bool quatroBandas;
        bool instrucoesLongas;
    };
    std::vector<Caso> casos{{codigos.begin()->second, false, false}};
    for (const auto& [tamanho, codigo] : maisLongoDoTamanho)
        casos.push_back({codigo, false, false});
    casos.push_back({codigos.rbegin()->second, true, true});
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1 caracteres%2: %3")
                         .arg(caso.codigo.size())
                         .arg(caso.quatroBandas ? QStringLiteral(", quatro bandas") : QString(), caso.codigo)
                         .toStdString());
        TbkTitulo t;
        preencherTitulo(t);
        if (caso.quatroBandas) {
            t.ImprimeComprovanteEntrega = aSim;
            t.ImprimeFichaRegistro = tSim;
        }
        if (caso.instrucoesLongas)
            for (int i = 0; i < 8; ++i)
                t.Instrucoes << QStringLiteral("Após o vencimento cobrar multa de 2% e juros de mora de 0,33% ao dia WWWWWWW");
        t.EmissaoQrCode.Gerar = 1;
        t.QRCodePix.QrCode = caso.codigo;
        const QImage boleto = t.ImagemBoleto();
        const QImage ficha = t.ImagemFichaCompensacao();
        EXPECT_EQ(boleto.depth(), 1);
        EXPECT_EQ(ficha.depth(), 1);
        EXPECT_EQ(ficha.size(), QSize(794, 404));
        const QString arquivoBoleto = QDir(pasta.path()).filePath(QStringLiteral("boleto.png"));
        const QString arquivoFicha = QDir(pasta.path()).filePath(QStringLiteral("ficha.png"));
        ASSERT_TRUE(boleto.save(arquivoBoleto));
        ASSERT_TRUE(ficha.save(arquivoFicha));
        const QByteArray esperado = caso.codigo.toUtf8();
        // Page 1: the payer's receipt and, with the default bands, the compensation copy.
        EXPECT_EQ(zbar(arquivoBoleto, "qrcode"), caso.quatroBandas ? esperado : esperado + '\n' + esperado);
        EXPECT_EQ(zbar(arquivoFicha, "qrcode"), esperado);
    }
}

// The PIX QR symbol in the PDF as a payer sees it before scanning it with a phone: the page rendered at 96 dots per
// inch (a PDF at 100 % on a screen) and at 150, each symbol decoded by zbarimg, the payer's receipt's and the
// compensation copy's, for BR Codes from the shortest to the longest: every symbol size the codes come in, at
// the shortest and the longest code of that size (where the symbol grows by a version or changes its mode).
// Each is drawn as square vector modules, square, with its quiet zone, inside the white of its row.
TEST_F(SaidaTeste, QrCodePixLidoNoPdfNaTela)
{
    const std::map<int, QString> codigos = codigosPix();
    ASSERT_LE(codigos.begin()->first, 89);
    ASSERT_GE(codigos.rbegin()->first, 254);
    // The codes by the size of the symbol the boleto draws for them: the first and the last of each size.
    std::map<int, std::pair<QString, QString>> porTamanho;
    for (const auto& [comprimento, codigo] : codigos) {
        if (comprimento < 89)
            continue;
        TbkTitulo t;
        preencherTitulo(t);
        t.EmissaoQrCode.Gerar = 1;
        t.QRCodePix.QrCode = codigo;
        TBoleto b;
        t.PrepararBoleto(b);
        const report::Element& qr = b.Componente(QStringLiteral("ImgQRCode"));
        ASSERT_TRUE(qr.modules);
        EXPECT_NEAR(qr.rectMm.width(), qr.rectMm.height(), 1e-9);
        auto& par = porTamanho[qr.image.width()];
        if (par.first.isEmpty())
            par.first = codigo;
        par.second = codigo;
    }
    EXPECT_GE(porTamanho.size(), 4u);
    QStringList lidos;
    for (const auto& [tamanho, par] : porTamanho)
        for (const QString& codigo : {par.first, par.second}) {
            if (lidos.contains(codigo))
                continue;
            lidos << codigo;
            TbkTitulo t;
            preencherTitulo(t);
            t.EmissaoQrCode.Gerar = 1;
            t.QRCodePix.QrCode = codigo;
            QStringList mensagem;
            const QString pdf = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
            for (const char* dpi : {"96", "150"}) {
                SCOPED_TRACE(QStringLiteral("%1 caracteres, símbolo de %2 módulos com a margem, %3 dpi: %4")
                                 .arg(codigo.size())
                                 .arg(tamanho)
                                 .arg(QLatin1String(dpi), codigo)
                                 .toStdString());
                const QString prefixo = QDir(pasta.path()).filePath(QStringLiteral("tela"));
                test::poppler::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QLatin1String(dpi), QStringLiteral("-png"),
                                                                QStringLiteral("-singlefile"), pdf, prefixo});
                const QByteArray esperado = codigo.toUtf8();
                EXPECT_EQ(zbar(prefixo + QStringLiteral(".png"), "qrcode"), esperado + '\n' + esperado);
            }
            QFile::remove(pdf);
        }
}

// A text whose symbol the white could hold only at one unit a module (254 characters none of which the denser
// modes take: a PSP's copy-and-paste text may carry templates of its own in small letters): one pixel a module
// on a screen at 100 %, one and a half at 150 dots per inch, which no reader finds. The smallest symbol then
// takes the whole white, and the page rendered at 150 dots per inch reads.
TEST_F(SaidaTeste, QrCodePixDeModulosMenoresQueDuasUnidadesLidoA150Dpi)
{
    QString codigo = QStringLiteral("00020101021226");
    for (int i = 0; codigo.size() < 246; ++i)
        codigo += QChar(u'a' + (i * 7) % 26);
    codigo += QStringLiteral("6304");
    codigo += CRC16CCITTHex(codigo);
    ASSERT_EQ(codigo.size(), 254);
    TbkTitulo t;
    preencherTitulo(t);
    t.EmissaoQrCode.Gerar = 1;
    t.QRCodePix.QrCode = codigo;
    QStringList mensagem;
    const QString pdf = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
    const QString prefixo = QDir(pasta.path()).filePath(QStringLiteral("tela"));
    test::poppler::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                                    QStringLiteral("-singlefile"), pdf, prefixo});
    const QByteArray esperado = codigo.toUtf8();
    EXPECT_EQ(zbar(prefixo + QStringLiteral(".png"), "qrcode"), esperado + '\n' + esperado);
    // Inside the white of its row, whatever its modules.
    TBoleto b;
    t.PrepararBoleto(b);
    const QRectF qr = b.Componente(QStringLiteral("ImgQRCode")).rectMm;
    EXPECT_GE(unidadesDeMm(qr.left()), 377 - 1e-6);
    EXPECT_LE(unidadesDeMm(qr.right()), 509 + 1e-6);
    EXPECT_LE(unidadesDeMm(qr.height()), 113 + 1e-6);
    QFile::remove(pdf);
}

// Each form as a PDF: A4 pages, its text findable, its bar code readable on a rendered page.
TEST_F(SaidaTeste, PdfDeCadaForma)
{
    struct Forma {
        const char* banco;
        qint32 registrada;
        const char* copia;
    };
    const Forma formas[] = {{"341", 1, "Recibo do Pagador"}, {"021", 1, "Recibo do Pagador"},
                            {"399", 0, "Recibo do Sacado"}, {"104", 1, "Recibo do Pagador"}};
    for (const Forma& forma : formas) {
        for (const bool quatro : {false, true}) {
            SCOPED_TRACE(std::string(forma.banco) + (quatro ? " quatro bandas" : " padrão"));
            TbkTitulo t;
            preencherTitulo(t);
            t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(forma.banco));
            t.CobrancaRegistrada = forma.registrada;
            if (quatro) {
                t.ImprimeComprovanteEntrega = aSim;
                t.ImprimeFichaRegistro = tSim;
            }
            QStringList mensagem;
            const QString pdf = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
            const test::poppler::Info info = test::poppler::info(pdf);
            EXPECT_EQ(info.pages, quatro ? 2 : 1);
            EXPECT_EQ(info.pointSize, QSizeF(595, 842));
            const QString texto = test::poppler::layoutText(pdf);
            EXPECT_TRUE(texto.contains(t.CodigoBarra()->LinhaDigitavel())) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("AÇOUGUE BOA CARNE LTDA")));
            EXPECT_TRUE(texto.contains(QString::fromUtf8(forma.copia)));
            EXPECT_TRUE(texto.contains(QStringLiteral("Ficha de Compensação")));
            if (quatro) {
                EXPECT_TRUE(texto.contains(QStringLiteral("Comprovante de Entrega")));
                EXPECT_TRUE(texto.contains(QStringLiteral("Ficha de Registro")));
                continue;
            }
            const QString prefixo = QDir(pasta.path()).filePath(QStringLiteral("pagina"));
            test::poppler::run(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefixo});
            const QImage pagina(prefixo + QStringLiteral(".png"));
            ASSERT_FALSE(pagina.isNull());
            // The compensation copy, from y 700 of the 1123-unit page.
            const QImage ficha = pagina.copy(0, pagina.height() * 700 / 1123, pagina.width(), pagina.height() * 423 / 1123);
            EXPECT_EQ(QString::fromLatin1(codigoNaImagem(ficha, pasta.path())), t.CodigoBarra()->Codigo);
        }
    }
}

TEST_F(SaidaTeste, ImagensDoBoleto)
{
    TbkTitulo t;
    preencherTitulo(t);
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("104"));
    const QImage boleto = t.ImagemBoleto();
    EXPECT_EQ(boleto.size(), QSize(794, 1123));
    EXPECT_EQ(boleto.depth(), 1);
    // The standard form whatever the bank: the image is the page of TBoleto filled for this title, not that of
    // TBoleto104 (fewer pixels differ from the first, each cut at half ink).
    auto pagina = [&](TBoleto& forma) {
        report::Element& barras = forma.Componente(QStringLiteral("imgCodigoBarras3"));
        barras.rectMm.setSize(QSizeF(mmDeUnidades(barras.image.width()), mmDeUnidades(barras.image.height())));
        return report::renderPage(forma.Relatorio.layout(), 0, 96)
            .convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither | Qt::AvoidDither)
            .convertToFormat(QImage::Format_RGB32);
    };
    auto diferentes = [&](const QImage& a) {
        const QImage b = boleto.convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    TBoleto padrao;
    t.PrepararBoleto(padrao);
    TBoleto104 doBanco;
    t.PrepararBoleto104(doBanco);
    EXPECT_LT(diferentes(pagina(padrao)) * 2, diferentes(pagina(doBanco)));

    EXPECT_EQ(QString::fromLatin1(codigoNaImagem(boleto.copy(35, 720, 727, 403), pasta.path())), t.CodigoBarra()->Codigo);
    const QImage ficha = t.ImagemFichaCompensacao();
    EXPECT_EQ(ficha.size(), QSize(794, 404));
    EXPECT_EQ(ficha.depth(), 1);
    EXPECT_EQ(QString::fromLatin1(codigoNaImagem(ficha, pasta.path())), t.CodigoBarra()->Codigo);
}

// A boleto PDF that the system will not let grow (a full temporary folder, a size limit) fails naming the file it
// was writing and why, in the user's words, and leaves nothing behind. Before, the message named no file
// ("Não foi possível gravar o arquivo """) and gave the system's English text.
TEST_F(SaidaTeste, PdfQueNaoCabeDizQualArquivoEPorQue)
{
    ui::LibraryApp::instance().setNow(QDateTime(QDate(2026, 12, 13), QTime(20, 42, 12)));
    TbkTitulo t;
    preencherTitulo(t);
    t.NossoNumero = QStringLiteral("123");
    t.NumeroDocumento = QStringLiteral("45");
    QStringList mensagem;
    QString erro;
    {
        struct rlimit antes;
        ::getrlimit(RLIMIT_FSIZE, &antes);
        const auto sinal = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limite = antes;
        limite.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limite);
        try {
            t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
        } catch (const Error& e) {
            erro = e.message();
        }
        ::setrlimit(RLIMIT_FSIZE, &antes);
        ::signal(SIGXFSZ, sinal);
    }
    ui::LibraryApp::instance().setNow({});
    EXPECT_EQ(erro, QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo passou do tamanho que o sistema "
                                   "permite")
                        .arg(pasta.filePath(QStringLiteral("Tit1234513122026204212.pdf"))));
    EXPECT_EQ(arquivos().size(), 0);
}
