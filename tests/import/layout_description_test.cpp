// The printed description of a file layout, previewed as the receipt detail and the import detail preview it,
// and read back from its PDF.
#include "ImportFixture.h"

#include "support/Poppler.h"

#include "framework/U_Preview.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcao.h"
#include "platform/db/DbError.h"
#include "platform/report/Render.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <cmath>

using namespace zorla;
namespace poppler = zorla::test::poppler;

namespace {

// A test calls expectPreview first and then opens the preview, which runs the queued step while it
// is up. The assertions come after it has closed and read the copy kept in documento, or the PDF
// saved from it.
class LayoutDescriptionTest : public ImportTest {
protected:
    // The next modal form is the preview: once its pages are laid out, they are kept and saved as a PDF.
    void expectPreview(const QString& pdf = {})
    {
        // The path is captured by value because the lambda runs after expectPreview has returned,
        // when a reference to its parameter, possibly a default temporary, would no longer be
        // valid.
        modal.enqueue([this, pdf](QDialog& d) {
            auto* w = dynamic_cast<TF_Preview*>(&d);
            ASSERT_NE(w, nullptr) << "the preview opens";
            ASSERT_TRUE(QTest::qWaitFor([&] { return w->executed(); }));
            ASSERT_NE(w->ppViewer1->document(), nullptr);
            // Kept in the fixture because the tests look at the pages after the preview is gone.
            documento = *w->ppViewer1->document();
            // Without a path no PDF is written, and the test reads the display items directly.
            if (!pdf.isEmpty())
                report::writePdf(documento, pdf);
        });
    }

    // The "X" marks on the first page, by their left edge in mm.
    std::vector<double> marcas() const
    {
        // Rounded to hundredths of a millimetre so that the positions can be compared for equality
        // with literals such as 22.35. They come in the order of the page's items and are not
        // sorted, so the expected lists depend on that order. The document must have at least one
        // page.
        std::vector<double> out;
        for (const report::DisplayItem& i : documento.page(0).items)
            if (i.kind == report::DisplayItem::Kind::Text && i.text == QStringLiteral("X"))
                out.push_back(std::round(i.rectMm.left() * 100) / 100);
        return out;
    }

    // Holds the last preview kept. Each new preview replaces it, but if the queued step stops
    // early the previous document remains.
    report::Document documento;
};

}  // namespace

// Goes through the list form itself, to fix the print time and to check that the form stays hidden
// and closes its query. The other previews here call VisualizaLayoutArquivo.
TEST_F(LayoutDescriptionTest, APipeLayoutPrintsItsFieldsInFileOrderWithTheirMasks)
{
    // The fields are seeded by their column names; the report must print their descriptions
    // instead, such as "Peso Líquido (kg)" for PESO.
    const qint64 layout = seed->layout({.descricao = "EXPEDICAO PIPE FRIGO",
                                        .formato = u'I',
                                        .campos = {{"NUMERO_CAIXA", "XXXXXXXXXX"},
                                                   {"DATA_PRODUCAO", "DD/MM/YYYY"},
                                                   {"PESO", "FM999,999.999"}},
                                        .expedicao = 1,
                                        .recepcao = 0});
    const QString pdf = folder.filePath(QStringLiteral("layout.pdf"));
    auto lista = TF_Global_Form5::create<TF_LayoutArquivoExpedicaoRecepcao>(ui::LibraryApp::instance().ownerWindow());
    // The footer prints only hours and minutes: 14:05:59 must come out as 14:05, with the seconds
    // cut and not rounded up.
    lista->RelLayoutEtiqExpedRecp.printDateTime = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 59));
    // Must come before the call below, which shows the modal preview and returns once it has been
    // closed.
    expectPreview(pdf);
    lista->VisualizaDescricaoLayout(int(layout), nullptr);
    EXPECT_FALSE(lista->isVisible());
    EXPECT_FALSE(lista->Q_ReatorioLayoutEtiqExpedRecp.active()) << "the query is closed afterwards";
    EXPECT_EQ(modal.shown(), QStringList{QStringLiteral("zorla::TF_Preview")});

    const auto info = poppler::info(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.pointSize.width(), 595.3, 1);  // A4 portrait
    EXPECT_NEAR(info.pointSize.height(), 841.9, 1);

    const QString texto = poppler::layoutText(pdf);
    SCOPED_TRACE(texto.toStdString());
    QStringList linhas;
    for (const QString& l : texto.split(u'\n'))
        if (!l.trimmed().isEmpty())
            linhas << l.simplified();
    // Gives the first line with that beginning, or an empty string when there is none, so a
    // missing line fails its comparison and the traced text shows what was printed instead.
    const auto linha = [&](const QString& inicio) {
        for (const QString& l : linhas)
            if (l.startsWith(inicio))
                return l;
        return QString();
    };
    EXPECT_TRUE(texto.contains(QStringLiteral("EXPEDICAO PIPE FRIGO")));
    EXPECT_EQ(linha(QStringLiteral("Formato ")), QStringLiteral("Formato Texto delimitado por Pipe (|)"));
    EXPECT_EQ(linha(QStringLiteral("Campo")), QStringLiteral("Campo Formato"));
    // The fields in ORDEM, each with its mask, one line each.
    const int titulos = int(linhas.indexOf(QStringLiteral("Campo Formato")));
    // indexOf gives -1 when the heading is missing. The two checks keep the indexes below in
    // range: with the heading at 5, rows 6 to 8 are read, so at least 9 lines are needed.
    ASSERT_GE(titulos, 0);
    ASSERT_GE(linhas.size(), titulos + 4);
    EXPECT_EQ(linhas[titulos + 1], QStringLiteral("Número da Caixa XXXXXXXXXX"));
    EXPECT_EQ(linhas[titulos + 2], QStringLiteral("Data de Produção DD/MM/YYYY"));
    EXPECT_EQ(linhas[titulos + 3], QStringLiteral("Peso Líquido (kg) FM999,999.999"));
    // The footer names the database user. It is asked from the server, since the name depends on
    // how the tests connect.
    const QString usuario = QString::fromStdString(scalar("select current_user"));
    EXPECT_EQ(linha(QStringLiteral("BREVANTO - Software")),
              QStringLiteral("BREVANTO - Software Usuário: %1 09/03/2026 14:05 Página: 1").arg(usuario));

    // "Expedição" is ticked, "Recepção" is not.
    EXPECT_EQ(marcas(), std::vector<double>{6.35 + 16});
}

// The two boxes are told apart by position alone: an X at 22.35 mm ticks "Expedição" and one 24 mm
// further right, at 46.35, ticks "Recepção".
TEST_F(LayoutDescriptionTest, TheBoxesFollowTheKindFlagsAndTheLogoIsTheCurrentCompanys)
{
    // A small picture is encoded as PNG in memory and sent as hexadecimal text, which decode turns
    // back into bytes on the server.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    seed->exec(QStringLiteral("update zorla_fis.empresa set logotipo = decode($1, 'hex') where codigo_empresa = 1"),
               {QString::fromLatin1(png.toHex())});

    struct Caso {
        int expedicao, recepcao;
        std::vector<double> marcas;
    };
    const Caso casos[] = {{1, 0, {22.35}}, {0, 1, {46.35}}, {1, 1, {22.35, 46.35}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.expedicao) + std::to_string(c.recepcao));
        const qint64 layout = seed->layout({.descricao = "TIPOS", .formato = u'T', .campos = {{"PESO", "999.99"}},
                                            .expedicao = c.expedicao, .recepcao = c.recepcao});
        // Queued again on every pass, because each queued step serves one modal form.
        expectPreview();
        VisualizaLayoutArquivo(int(layout), nullptr);
        EXPECT_EQ(marcas(), c.marcas);
        // The ticks are text items, so the logo is the only image expected on the page: zero means
        // it was not loaded, two that it was drawn twice.
        int imagens = 0;
        for (const report::DisplayItem& i : documento.page(0).items)
            imagens += i.kind == report::DisplayItem::Kind::Image;
        EXPECT_EQ(imagens, 1);
    }
    // Takes the logo away again so that company 1 is not left with it for the tests that follow.
    seed->exec(QStringLiteral("update zorla_fis.empresa set logotipo = null where codigo_empresa = 1"));
}

// The layout's name comes with the rows of its fields. With no field there is no row, so "SEM
// CAMPOS" must not appear while the fixed labels of the frame still do.
TEST_F(LayoutDescriptionTest, ALayoutWithoutFieldsPreviewsItsFrameAlone)
{
    const qint64 layout = seed->layout({.descricao = "SEM CAMPOS", .formato = u'F', .expedicao = 1, .recepcao = 1});
    expectPreview();
    VisualizaLayoutArquivo(int(layout), nullptr);
    // An ASSERT, because marcas and the loop below read page 0.
    ASSERT_EQ(documento.pageCount(), 1);
    EXPECT_TRUE(marcas().empty()) << "no row: nothing to tick";
    QStringList textos;
    for (const report::DisplayItem& i : documento.page(0).items)
        if (i.kind == report::DisplayItem::Kind::Text && !i.text.isEmpty())
            textos << i.text;
    EXPECT_TRUE(textos.contains(QStringLiteral("BREVANTO - Software")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Campo")));
    EXPECT_FALSE(textos.contains(QStringLiteral("SEM CAMPOS")));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Layout 1 is not seeded here; it is already in the database.
TEST_F(LayoutDescriptionTest, ABuiltInLayoutDescribesEveryPositionOfItsLine)
{
    expectPreview();
    VisualizaLayoutArquivo(1, nullptr);
    // Counted over all the pages, as the description may run past the first. Only a text that is
    // exactly "Brancos" counts, not one that merely contains it.
    int linhas = 0;
    for (const report::Page& p : documento.pages())
        for (const report::DisplayItem& i : p.items)
            linhas += i.kind == report::DisplayItem::Kind::Text && i.text == QStringLiteral("Brancos");
    EXPECT_EQ(linhas, 5) << "each stretch the reader skips is described";
    EXPECT_GE(documento.pageCount(), 1);
}

TEST_F(LayoutDescriptionTest, TheListIsCreatedAndFreedWithoutBeingShown)
{
    {
        // The inner block destroys the form before the last two checks, so a dialog or message
        // raised while it is being freed is caught as well as one from its creation.
        auto lista = TF_Global_Form5::create<TF_LayoutArquivoExpedicaoRecepcao>(ui::LibraryApp::instance().ownerWindow());
        EXPECT_EQ(lista->windowTitle(), QStringLiteral("Layout Arquivo Expedição/Recepção"));
        EXPECT_FALSE(lista->isVisible());
        // Creating the form must not open its table.
        EXPECT_FALSE(lista->MainTable.active());
    }
    EXPECT_TRUE(modal.shown().isEmpty());
    EXPECT_TRUE(messages.log().isEmpty());
}

TEST_F(LayoutDescriptionTest, ADatabaseFailurePassesUpWithoutAPreview)
{
    // Renaming a view that the report reads makes its query fail on the server. No preview is
    // queued, since none may open.
    testDb->execAsSuperuser("alter view zorla_ven.v_exp_expedicao_campos_disp rename to v_campos_fora");
    // EXPECT and not ASSERT: the test must go on after a failure to give the view its name back,
    // or later tests would not find it.
    EXPECT_THROW(VisualizaLayoutArquivo(1, nullptr), db::DbError);
    testDb->execAsSuperuser("alter view zorla_ven.v_campos_fora rename to v_exp_expedicao_campos_disp");
    EXPECT_TRUE(modal.shown().isEmpty()) << "no preview without its rows";
}
