#include "charges/bkSaidaBoleto.h"

#include "charges/bkBoleto021.h"
#include "charges/bkBoleto104.h"
#include "charges/bkBoleto5.h"
#include "charges/bkBoleto5SemRegistro.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"
#include "platform/PlatformText.h"
#include "platform/files/PrivateFile.h"
#include "platform/format/DateFormat.h"
#include "platform/format/FormatSettings.h"
#include "platform/qr/QrPainter.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Render.h"
#include "platform/ui/LibraryApp.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinterInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace zorla {

namespace {

ImpressorasBoleto*& servicoInstalado()
{
    static ImpressorasBoleto* s = nullptr;
    return s;
}

// The PDF's name from a field of the title: a path separator or a control character would take the file
// out of the temporary folder (or into one that does not exist).
QString paraNomeArquivo(const QString& campo)
{
    QString r = campo;
    for (QChar& c : r)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    return r;
}

// The digits of now in the regional short date and long time formats; the time is left out at exactly
// midnight.
QString digitosAgora()
{
    const QDateTime agora = ui::LibraryApp::instance().now();
    const fmt::FormatSettings& fs = fmt::formatSettings();
    QString texto = fmt::formatDateTime(fs.shortDateFormat, agora);
    if (agora.time() != QTime(0, 0))
        texto += u' ' + fmt::formatDateTime(fs.longTimeFormat, agora);
    QString digitos;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            digitos += c;
    return digitos;
}

// One bit per pixel by a threshold: the bars keep solid edges.
QImage emPretoEBranco(const QImage& imagem)
{
    return imagem.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither | Qt::AvoidDither);
}

// The page at 96 dots per inch in black and white that keeps thin strokes. Drawn at 96 dpi, a stroke of
// an I, an l or an í at 5 to 8 pt covers less than half a pixel: smoothed it turns light grey and vanishes
// at the threshold, unsmoothed the rasteriser drops it. So the page is drawn four times as fine, smoothed,
// cut at half ink, and each 96-dpi pixel is black when at least two of its sixteen fine pixels are.
// The codes are left out of that, since the reduction would widen each bar or module by up to a pixel and
// close the narrow spaces between them: the bars (the pictures in barras) go on afterwards at 96 dpi
// without smoothing; the QR symbols (the pictures in qrs) are not drawn at all, their boxes are handed back
// in caixasQR for desenharQR to draw them on the finished image.
QImage paginaEmUmBit(report::Document doc, int pagina, const QSet<qint64>& barras, const QSet<qint64>& qrs,
                     std::vector<QRectF>& caixasQR)
{
    constexpr int fator = 4;
    constexpr double pxPorMm = 96 / 25.4;
    report::Document soBarras(doc.pageSetup());
    soBarras.pages().emplace_back();
    auto& itens = doc.pages()[pagina].items;
    for (auto it = itens.begin(); it != itens.end();) {
        const qint64 chave = it->kind == report::DisplayItem::Kind::Image ? doc.image(it->imageId).cacheKey() : 0;
        if (chave != 0 && qrs.contains(chave)) {
            const QRectF& r = it->rectMm;
            caixasQR.emplace_back(r.x() * pxPorMm, r.y() * pxPorMm, r.width() * pxPorMm, r.height() * pxPorMm);
            it = itens.erase(it);
        } else if (chave != 0 && barras.contains(chave)) {
            report::DisplayItem item = *it;
            item.imageId = soBarras.addImage(doc.image(it->imageId));
            soBarras.pages()[0].items.push_back(item);
            it = itens.erase(it);
        } else {
            ++it;
        }
    }
    const QImage fina = report::renderPage(doc, pagina, 96.0 * fator).convertToFormat(QImage::Format_Grayscale8);
    const QSizeF mm = doc.pageSizeMm();
    QImage pagina96(qMax(1, qRound(mm.width() * 96 / 25.4)), qMax(1, qRound(mm.height() * 96 / 25.4)),
                    QImage::Format_RGB32);
    const int dpm = qRound(96 / 0.0254);
    pagina96.setDotsPerMeterX(dpm);
    pagina96.setDotsPerMeterY(dpm);
    for (int y = 0; y < pagina96.height(); ++y) {
        QRgb* saida = reinterpret_cast<QRgb*>(pagina96.scanLine(y));
        for (int x = 0; x < pagina96.width(); ++x) {
            int escuros = 0;
            for (int dy = 0; dy < fator && y * fator + dy < fina.height(); ++dy) {
                const uchar* linha = fina.constScanLine(y * fator + dy);
                for (int dx = 0; dx < fator && x * fator + dx < fina.width(); ++dx)
                    escuros += linha[x * fator + dx] < 128;
            }
            saida[x] = escuros >= 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    QPainter p(&pagina96);
    report::paintPage(p, soBarras, 0, false);
    return pagina96;
}

// The white space around a box of the image (the box itself taken as white): the box grown a row or a
// column at a time, above and below first, then left and right, while the new row or column is all white.
QRect espacoBranco(const QImage& imagem, const QRect& caixa)
{
    const auto branca = [&](int x0, int y0, int x1, int y1) {
        if (x0 < 0 || y0 < 0 || x1 >= imagem.width() || y1 >= imagem.height())
            return false;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (!caixa.contains(x, y) && qGray(imagem.pixel(x, y)) < 128)
                    return false;
        return true;
    };
    int l = caixa.left(), t = caixa.top(), r = caixa.right(), b = caixa.bottom();
    while (branca(l, t - 1, r, t - 1))
        --t;
    while (branca(l, b + 1, r, b + 1))
        ++b;
    while (branca(l - 1, t, l - 1, b))
        --l;
    while (branca(r + 1, t, r + 1, b))
        ++r;
    return QRect(QPoint(l, t), QPoint(r, b));
}

// Draws the QR symbol of the text over its box, every module a square of whole pixels, as many of them as the
// white space around the box holds with a quiet zone of a module at the least; centred on the box, or as near
// to its centre as that space allows. Stretched to the box as the form has it, a module comes out one and two
// pixels wide by turns (more so once the compensation copy is stretched again), and long codes can no longer
// be read. At 96 dots per inch the box is 97 pixels high and its white space some 113: a code of more than
// some 180 characters makes a symbol too large for two pixels a module, and at one pixel a module readers
// miss it. Then the smallest symbol of the same text (level L, digits and capitals in their denser modes;
// qr::paintCompactSymbol) is drawn instead when it gets more pixels a module; the reader gets the same text.
void desenharQR(QImage& imagem, const QRectF& caixa, const QByteArray& texto)
{
    const QRect dentro = caixa.toAlignedRect().intersected(imagem.rect());
    const QRect branco = espacoBranco(imagem, dentro);
    const int lado = std::min(branco.width(), branco.height());
    QImage simbolo = qr::paintSymbol(texto);
    int escala = lado / simbolo.width();
    if (escala < 2) {
        const QImage compacto = qr::paintCompactSymbol(texto);
        if (lado / compacto.width() > escala) {
            simbolo = compacto;
            escala = lado / compacto.width();
        }
    }
    escala = std::max(1, escala);
    const int tamanho = simbolo.width() * escala;
    const auto posicao = [tamanho](double centro, int inicio, int fim) {
        return std::clamp(int(std::lround(centro - tamanho / 2.0)), inicio, std::max(inicio, fim - tamanho));
    };
    const QPoint canto(posicao(caixa.center().x(), branco.left(), branco.right() + 1),
                       posicao(caixa.center().y(), branco.top(), branco.bottom() + 1));
    QPainter p(&imagem);
    p.fillRect(dentro, Qt::white);
    p.drawImage(canto, simbolo.scaled(tamanho, tamanho, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

struct PaginaBoleto {
    QImage imagem;  // without the QR symbols
    std::vector<QRectF> caixasQR;
};

// A page of the standard form filled for the title, in black and white at 96 dots per inch: the first
// page, or the one that holds the compensation copy (the last: with the delivery receipt and the
// registration copy the compensation copy is on page 2). The QR symbols' boxes come apart, to be drawn last.
PaginaBoleto paginaDoBoleto(TbkTitulo& t, bool paginaDaCompensacao)
{
    TBoleto f;
    t.PrepararBoleto(f);
    // At 96 dots per inch one pixel is one module of the bars: the picture prints at its own size, since
    // stretching it by a fraction of a pixel per module would widen some narrow bars and no reader would
    // read the code.
    report::Element& barras = f.Componente(QStringLiteral("imgCodigoBarras3"));
    barras.rectMm.setSize(QSizeF(mmDeUnidades(barras.image.width()), mmDeUnidades(barras.image.height())));
    QSet<qint64> imagensBarras;
    if (!barras.image.isNull())
        imagensBarras.insert(barras.image.cacheKey());
    if (!f.FiguraCodigoBarras.isNull())
        imagensBarras.insert(f.FiguraCodigoBarras.cacheKey());
    QSet<qint64> imagensQR;
    for (const char* codigo : {"ImgQRCode", "ImgQRCode2", "ImgQRCode3"})
        if (const report::Element* e = f.Relatorio.element(QString::fromLatin1(codigo)); e && !e->image.isNull())
            imagensQR.insert(e->image.cacheKey());
    const report::Document doc = f.Preparar();
    PaginaBoleto r;
    r.imagem =
        paginaEmUmBit(doc, paginaDaCompensacao ? doc.pageCount() - 1 : 0, imagensBarras, imagensQR, r.caixasQR);
    return r;
}

// The form's printer, the printer service's current one unless another was chosen.
QString impressoraDe(const TBoleto& f)
{
    return f.Impressora.isEmpty() ? ImpressorasBoleto::servico().atual() : f.Impressora;
}

void visualiza(const report::Document& documento, const QString& titulo)
{
    // Over the window that asked for it, at its own size; the caption without the layout's blanks.
    QWidget* dono = ui::LibraryApp::instance().ownerWindow();
    report::PreviewWindow janela(std::make_shared<const report::Document>(documento),
                                 {false, report::ReportViewer::ZoomMode::WholePage, titulo.simplified()}, dono);
    janela.showModal();
}

}  // namespace

QStringList ImpressorasBoleto::instaladas() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString ImpressorasBoleto::atual() const
{
    return QPrinterInfo::defaultPrinterName();
}

void ImpressorasBoleto::imprimir(const report::Document& documento, const QString& impressora, const QString& titulo)
{
    report::printOn(documento, impressora, titulo);
}

ImpressorasBoleto& ImpressorasBoleto::servico()
{
    static ImpressorasBoleto sistema;
    ImpressorasBoleto* s = servicoInstalado();
    return s ? *s : sistema;
}

void ImpressorasBoleto::definirServico(ImpressorasBoleto* servico)
{
    servicoInstalado() = servico;
}

namespace bkSaidaBoleto {

std::unique_ptr<TBoleto> CriarBoleto(TbkTitulo& titulo)
{
    const QString banco = titulo.Cedente.ContaBancaria.Banco.Codigo();
    std::unique_ptr<TBoleto> f;
    if (banco == QLatin1String("399") && titulo.CobrancaRegistrada == 0) {
        auto b = std::make_unique<TBoletoSemRegistro>();
        titulo.PrepararBoletoSemRegistro(*b);
        f = std::move(b);
    } else if (banco == QLatin1String("104")) {
        auto b = std::make_unique<TBoleto104>();
        titulo.PrepararBoleto104(*b);
        f = std::move(b);
    } else if (banco == QLatin1String("021")) {
        auto b = std::make_unique<TBoleto021>();
        titulo.PrepararBoleto021(*b);
        f = std::move(b);
    } else {
        f = std::make_unique<TBoleto>();
        titulo.PrepararBoleto(*f);
    }
    return f;
}

void Visualizar(TbkTitulo& titulo)
{
    const std::unique_ptr<TBoleto> f = CriarBoleto(titulo);
    visualiza(f->Preparar(), f->Relatorio.title);
}

void Imprimir(TbkTitulo& titulo)
{
    const std::unique_ptr<TBoleto> f = CriarBoleto(titulo);
    ImpressorasBoleto::servico().imprimir(f->Preparar(), impressoraDe(*f), f->Relatorio.title);
}

QString GerarPDF(TbkTitulo& titulo, const QString& Operacao, const QString& OrigemGeracao,
                 QStringList& MensagemInstrucao)
{
    QString pasta = QDir::tempPath();
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    const QString nome = pasta + QStringLiteral("Tit") + paraNomeArquivo(titulo.NossoNumero)
                         + paraNomeArquivo(titulo.NumeroDocumento)
                         + digitosAgora() + QStringLiteral(".pdf");

    const std::unique_ptr<TBoleto> f = CriarBoleto(titulo);
    MensagemInstrucao.clear();
    const QString instrucoes = f->Componente(QStringLiteral("txtInstrucoes")).text;
    if (!instrucoes.isEmpty())
        MensagemInstrucao = instrucoes.split(u'\n');

    // The export: a printer whose name says PDF, unless the call comes from an automatic generation.
    if (OrigemGeracao != QLatin1String("A"))
        for (const QString& impressora : ImpressorasBoleto::servico().instaladas())
            if (impressora.toUpper().contains(QLatin1String("PDF"))) {
                f->Impressora = impressora;
                break;
            }
    const report::Document documento = f->Preparar();
    // The temporary folder is shared: the file is made new and private, never through a name that another
    // account put there first; a name taken gets a suffix.
    QFile arquivo;
    QString motivo;
    const QString criado = files::openForWriting(arquivo, nome, files::IfExists::Suffix, &motivo);
    if (criado.isEmpty())
        throw Error(platformText(PlatformMsg::CannotWriteFileReason).arg(nome, motivo));
    try {
        report::writePdf(documento, arquivo, f->Relatorio.title, criado);
    } catch (...) {
        QFile::remove(criado);
        throw;
    }

    if (Operacao.startsWith(u'I'))
        ImpressorasBoleto::servico().imprimir(documento, impressoraDe(*f), f->Relatorio.title);
    else if (Operacao.startsWith(u'V'))
        visualiza(documento, f->Relatorio.title);
    return criado;
}

QImage ImagemBoleto(TbkTitulo& titulo)
{
    PaginaBoleto pagina = paginaDoBoleto(titulo, false);
    for (const QRectF& caixa : pagina.caixasQR)
        desenharQR(pagina.imagem, caixa, titulo.QRCodePix.QrCode.toUtf8());
    return emPretoEBranco(pagina.imagem);
}

QImage ImagemFichaCompensacao(TbkTitulo& titulo)
{
    const PaginaBoleto pagina = paginaDoBoleto(titulo, true);
    const QImage boleto = emPretoEBranco(pagina.imagem);
    const int w = boleto.width(), h = boleto.height();
    const QRect recorte(35, 720, 762 - 35, h - 720);
    QImage ficha = boleto.copy(recorte)
                       .convertToFormat(QImage::Format_RGB32)
                       .scaled(w, h - 719, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The bars go back unstretched where the stretch put them (see ImagemBoleto), so that they stay readable.
    const QImage barras = titulo.CodigoBarra()->Imagem();
    if (!barras.isNull() && h > 720 + 316 + barras.height()) {
        const int topo = 316;
        QPainter p(&ficha);
        p.fillRect(QRect(0, topo - 1, (barras.width() * w + 726) / 727 + 2, barras.height() + 3), Qt::white);
        p.drawImage(0, topo, barras);
    }
    // The QR symbol goes on last, in its box as the stretch moved and widened it.
    const double sx = double(w) / recorte.width();
    const double sy = double(h - 719) / recorte.height();
    for (const QRectF& q : pagina.caixasQR)
        if (QRectF(recorte).contains(q.center()))
            desenharQR(ficha,
                       QRectF((q.x() - recorte.x()) * sx, (q.y() - recorte.y()) * sy, q.width() * sx, q.height() * sy),
                       titulo.QRCodePix.QrCode.toUtf8());
    return emPretoEBranco(ficha);
}

}  // namespace bkSaidaBoleto

}  // namespace zorla
