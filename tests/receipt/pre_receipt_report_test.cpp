// The pre-receipt report printed from the detail: its display list against a golden file, an order without
// items, the PDF read back with poppler, the logo loaded once per detail, and a failure's warning.
#include "ReceiptFixture.h"

#include "support/Golden.h"
#include "support/Poppler.h"

#include "framework/U_Preview.h"
#include "framework/U_ZORLA.h"
#include "platform/report/Render.h"

#include <QBuffer>
#include <QImage>
#include <QToolButton>

using namespace zorla;
namespace poppler = zorla::test::poppler;

namespace {

// Each test stores its rows, lets imprime walk from the list through the detail to the preview,
// and then inspects copies of the laid-out documents once those windows are done. Order ids differ
// from test to test, while the two products are inserted once for the whole suite and the logo is
// set by the tests that look at it.
class PreReceiptTest : public ReceiptTest {
protected:
    // This hides the base's static function of the same name, so the base's setup has to be called
    // explicitly, and first, because the insert already needs testDb. The printed code is the
    // second column: product 1 prints as 1001.
    static void SetUpTestSuite()
    {
        ReceiptTest::SetUpTestSuite();
        testDb->exec(R"SQL(
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao) values
  (1, 1001, 'PICANHA BOVINA RESFRIADA'), (2, 23, 'FRALDINHA BOVINA CONGELADA');
)SQL");
    }

    // A logo of that size and colour as the company's.
    void logo(QSize tamanho, QColor cor)
    {
        QImage imagem(tamanho, QImage::Format_RGB32);
        imagem.fill(cor);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "PNG");
        // The PNG bytes travel as hex digits inside the SQL text, and decode turns them back into
        // bytes, so no quoting or escaping is needed.
        exec("update zorla_fis.empresa set logotipo = decode('" + png.toHex().toStdString() + "', 'hex') "
             "where codigo_empresa = 1");
    }

    // Prints the report of order id from its detail as many times as asked; the documents laid out.
    std::vector<report::Document> imprime(int id, int vezes = 1)
    {
        std::vector<report::Document> documentos;
        auto f = lista();
        EXPECT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id));
        // Nothing runs here yet: the callback waits for the click on B_Altera at the end, which
        // opens the detail on the located order. The captured locals are filled during that click.
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            // A fixed print time keeps the golden file stable and gives the 14/12/2026 09:05
            // expected in the PDF.
            d.Relatorio.printDateTime = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 42));
            for (int i = 0; i < vezes; ++i) {
                // The handler is queued before the click that opens the preview. A failed ASSERT
                // inside it leaves only this lambda, so no document is added and the callers'
                // check of docs.size() stops the test.
                modal.enqueue([&](QDialog& janela) {
                    auto* w = dynamic_cast<TF_Preview*>(&janela);
                    ASSERT_NE(w, nullptr) << "the preview opens";
                    ASSERT_TRUE(QTest::qWaitFor([&] { return w->executed(); }));
                    // The document is copied out, so the tests can read it after the preview is
                    // gone.
                    documentos.push_back(*w->ppViewer1->document());
                });
                d.B_PreRecebimento->click();
                // Skipped after the last print: with vezes 1 the stored logo is never touched,
                // with 2 it is replaced once, when i is 0.
                if (i + 1 < vezes)
                    logo(QSize(10, 10), Qt::blue);  // changed between the two prints
            }
        });
        f->B_Altera->click();
        return documentos;
    }
};

}  // namespace

// The same document is checked twice: as a display list, where the whole text must match the
// golden, and as a PDF, where poppler must find the expected words. Order 95 has neither series
// nor carrier, so its document reads 4455 alone.
TEST_F(PreReceiptTest, AnOrderWithoutCarrierOrSeriesPrintsItsShippingListNumberAndItsItems)
{
    logo(QSize(80, 32), Qt::darkRed);
    ordem(95, 1, "numero_romaneio = 4455, placa_veiculo = 'ABC1D23', codigo_almoxarifado = 1");
    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
         "sequencial_produto) values (1, 95, 1), (2, 95, 2)");
    const std::vector<report::Document> docs = imprime(95);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
    // The user's name depends on the database login of the run, so a fixed mark replaces it before
    // the comparison.
    QString texto = docs[0].toText();
    texto.replace(QStringLiteral("\"Usuário: ") + UsuarioBanco() + u'"', QStringLiteral("\"Usuário: <usuário>\""));
    // The rows have no order of their own: the golden has product 1001 first, so the texts of the two
    // rows are exchanged when the server gave them the other way round.
    const QString picanha = QStringLiteral("\"PICANHA BOVINA RESFRIADA\""), fraldinha = QStringLiteral("\"FRALDINHA BOVINA CONGELADA\"");
    // Both names must be there before their positions are compared: indexOf gives -1 for a missing
    // text, which would pass for "comes first" and start a pointless exchange.
    ASSERT_TRUE(texto.contains(picanha) && texto.contains(fraldinha));
    if (texto.indexOf(fraldinha) < texto.indexOf(picanha)) {
        for (const auto& [a, b] : {std::pair{picanha, fraldinha}, std::pair{QStringLiteral("\"1001\""), QStringLiteral("\"23\"")}}) {
            // The exchange needs a third text. Replacing 1001 by 23 directly would leave two 23s,
            // and the way back would turn both into 1001. The quotes in the patterns keep 23 from
            // matching inside a longer text.
            texto.replace(a, QStringLiteral("<troca>"));
            texto.replace(b, a);
            texto.replace(QStringLiteral("<troca>"), b);
        }
    }
    EXPECT_TRUE(test::matchesGolden(texto, QStringLiteral("goldens/pre_recebimento.txt")));

    const QString pdf = folder.filePath(QStringLiteral("pre_recebimento.pdf"));
    report::writePdf(docs[0], pdf, QStringLiteral("Pré-Recebimento"));
    const poppler::Info info = poppler::info(pdf);
    EXPECT_EQ(info.pages, 1);
    // A4 is about 595.3 by 841.9 points, so a tolerance of one point accepts the rounding of the
    // page size.
    EXPECT_NEAR(info.pointSize.width(), 595.5, 1.0);
    EXPECT_NEAR(info.pointSize.height(), 841.5, 1.0);
    const QString lido = poppler::layoutText(pdf);
    for (const char* esperado : {"Pré-Recebimento", "Ordem Recebimento:", "95", "Remetente:", "100 - FORNECEDOR ATIVO",
                                 "Documento:", "4455", "Transportadora:", "Placa:", "ABC1D23", "Produto", "Descrição",
                                 "Quantidade", "Temperatura", "1001", "PICANHA BOVINA RESFRIADA", "BREVANTO Software",
                                 "Emissão:", "14/12/2026 09:05"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(esperado))) << esperado << "\n" << lido.toStdString();
    EXPECT_FALSE(lido.contains("4455 -")) << "no series, no dash";
}

// The order is printed twice, first without items and then with one. Each call of imprime opens a
// new list and detail, so the second print reads the item inserted in between.
TEST_F(PreReceiptTest, AnOrderWithoutItemsPrintsAnEmptyDetailAndTheDocumentTakesTheSeries)
{
    ordem(96, 1, "numero_nota_entrada = 5566, serie = '2', sequencial_transportadora = 200, codigo_almoxarifado = 1");
    const std::vector<report::Document> docs = imprime(96);
    ASSERT_EQ(docs.size(), 1u);
    ASSERT_EQ(docs[0].pageCount(), 1);
    QStringList textos;
    for (const report::DisplayItem& i : docs[0].page(0).items)
        if (i.kind == report::DisplayItem::Kind::Text)
            textos << i.text;
    EXPECT_FALSE(textos.contains("5566 - 2")) << "no items, no row: the header's fields read nothing";
    // The column caption is printed even when there is no row below it.
    EXPECT_TRUE(textos.contains("Temperatura"));
    EXPECT_FALSE(textos.contains("1001"));

    // With an item, the same order shows its document and carrier.
    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
         "sequencial_produto) values (3, 96, 1)");
    const std::vector<report::Document> comItem = imprime(96);
    ASSERT_EQ(comItem.size(), 1u);
    textos.clear();
    for (const report::DisplayItem& i : comItem[0].page(0).items)
        textos << i.text;
    // Note 5566 and series 2 are joined by a dash, the counterpart of the bare 4455 of an order
    // without series.
    EXPECT_TRUE(textos.contains("5566 - 2"));
    EXPECT_TRUE(textos.contains("200 - TRANSPORTES ATIVOS"));
}

// The stored logo changes from 40x16 to 10x10 between two prints from one open detail. Both
// documents must still carry the 40x16 picture, so a reload would show up as the smaller size.
TEST_F(PreReceiptTest, PrintingTwiceKeepsTheLogoLoadedTheFirstTime)
{
    logo(QSize(40, 16), Qt::darkRed);
    ordem(97, 1, "codigo_almoxarifado = 1");
    exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
         "sequencial_produto) values (4, 97, 1)");
    const std::vector<report::Document> docs = imprime(97, 2);
    ASSERT_EQ(docs.size(), 2u);
    for (const report::Document& d : docs) {
        const auto it = std::find_if(d.page(0).items.begin(), d.page(0).items.end(),
                                     [](const report::DisplayItem& i) { return i.kind == report::DisplayItem::Kind::Image; });
        // The iterator is dereferenced below, so a page without an image has to end the test here.
        ASSERT_NE(it, d.page(0).items.end());
        EXPECT_EQ(d.image(it->imageId).size(), QSize(40, 16));
        EXPECT_TRUE(it->stretch);
    }
}

// The report's failure is provoked while the detail is already open, by renaming a table its query
// needs. The warning must be the only message, and the detail must stay open.
TEST_F(PreReceiptTest, AFailureShowsItsWarningAndTheDetailGoesOn)
{
    ordem(98, 1, "codigo_almoxarifado = 1");
    auto f = lista();
    ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 98));
    bool aberto = false;
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        testDb->execAsSuperuser("alter table zorla_ven.produto rename to produto_fora");
        d.B_PreRecebimento->click();
        // The table gets its name back before the callback ends, because the rest of the detail's
        // work and the suite's later tests use the same database.
        testDb->execAsSuperuser("alter table zorla_ven.produto_fora rename to produto");
        aberto = d.isVisible();
    });
    f->B_Altera->click();
    ASSERT_EQ(messages.log().size(), 1) << messages.messages().join(u'\n').toStdString();
    EXPECT_EQ(messages.log().front().kind, ui::MsgKind::Warning);
    // Only the frame of the warning is fixed. The text between the brackets is the error itself,
    // of which the test asks no more than that it mentions the table.
    EXPECT_TRUE(messages.log().front().text.startsWith("Falha na geração do Relatório. ("));
    EXPECT_TRUE(messages.log().front().text.endsWith(")."));
    EXPECT_TRUE(messages.log().front().text.contains("produto")) << messages.log().front().text.toStdString();
    EXPECT_TRUE(aberto);
}
