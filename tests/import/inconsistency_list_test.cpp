// The inconsistency list of a reading and its report, previewed from the import detail and read back from its PDF.
#include "ImportFixture.h"

#include "support/Poppler.h"

#include "framework/U_Preview.h"
#include "import/engine/ListaInconsistencia.h"
#include "import/screens/U_OrdemRecebimentoImportarProdutoDetalhe.h"
#include "platform/db/Field.h"
#include "platform/report/Render.h"

#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace zorla;
namespace poppler = zorla::test::poppler;

namespace {

class InconsistencyListTest : public ImportTest {};

// Works on the list alone, with no screen or database row behind it. Both rows are written first
// and read back afterwards, so what is checked is the text as the dataset holds it.
TEST_F(InconsistencyListTest, EachTextIsCutToItsColumnsWidthInCharacters)
{
    ListaInconsistencia lista;
    EXPECT_TRUE(lista.Q_Inconsistencia.active());
    EXPECT_TRUE(lista.Q_Inconsistencia.isEmpty());
    EXPECT_FALSE(lista.gerouInconsistencia);
    EXPECT_EQ(lista.Q_Inconsistencia.fieldNames(),
              (QStringList{"ID_IMPORTACAO_PRODUTO_ARQUIVO", "ARQUIVO", "LINHA", "POSICAO", "CONTEUDO", "ERRO"}));

    // 65 characters, of which 60 are kept: the 58 N and "çã". Both accented letters take two bytes
    // in UTF-8, so a cut counted in bytes would end earlier and fail here.
    const QString nome = QString(58, u'N') + QStringLiteral("ção.TXT");
    const QString erro = QString(499, u'e') + QStringLiteral("🐂 fim");
    // The position has 18 characters and keeps 10, the blank at its end included. The content has
    // 42 and keeps 30: its two leading blanks count and stay, which leaves room for 28 nines.
    lista.GravaInconsistencia(0, 12, nome, QStringLiteral("91 a 96 e 97 a 102"), QStringLiteral("  ") + QString(40, u'9'),
                              erro);
    // The content is passed as a number here, not as text: 12.5 must be stored with the decimal
    // comma.
    lista.GravaInconsistencia(0, 0, QStringLiteral("B.CSV"), QStringLiteral("Peso"), 12.5, QStringLiteral("curto"));
    EXPECT_TRUE(lista.gerouInconsistencia);
    db::DataSet& q = lista.Q_Inconsistencia;
    ASSERT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(q.field(u"ID_IMPORTACAO_PRODUTO_ARQUIVO").asInteger(), 0);
    EXPECT_EQ(q.field(u"LINHA").asInteger(), 12);
    EXPECT_EQ(q.field(u"ARQUIVO").asString(), QString(58, u'N') + QStringLiteral("çã"));
    EXPECT_EQ(q.field(u"POSICAO").asString(), QStringLiteral("91 a 96 e "));
    EXPECT_EQ(q.field(u"CONTEUDO").asString(), QStringLiteral("  ") + QString(28, u'9'));
    // 500 characters: the ox beyond the BMP counts one and is kept whole.
    EXPECT_EQ(q.field(u"ERRO").asString(), QString(499, u'e') + QStringLiteral("🐂"));
    q.next();
    EXPECT_EQ(q.field(u"CONTEUDO").asString(), QStringLiteral("12,5")) << "a number as the workstation writes it";

    // The limit counts whole characters, not QString's UTF-16 units: the ox takes two units, so a
    // limit of 2 keeps three units and drops only the "b". A limit of zero gives an empty text.
    EXPECT_EQ(CortaTexto(QStringLiteral("a🐂b"), 2), QStringLiteral("a🐂"));
    EXPECT_EQ(CortaTexto(QStringLiteral("abc"), 0), QString());

    // Emptying removes the rows but leaves the dataset open.
    lista.Esvazia();
    EXPECT_TRUE(lista.Q_Inconsistencia.active());
    EXPECT_TRUE(lista.Q_Inconsistencia.isEmpty());
}

// Row 7 alone carries a message too long for one printed line. The other rows are short and alike,
// so a row lost or repeated at a page break shows in the final count.
TEST_F(InconsistencyListTest, TheReportRepeatsItsHeaderOnEveryPageAndCountsThePages)
{
    auto d = TF_Global_Form5::create<TF_OrdemRecebimentoImportarProdutoDetalhe>(ui::LibraryApp::instance().ownerWindow());
    for (int linha = 1; linha <= 150; ++linha)
        d->GravaInconsistencia(0, linha, QStringLiteral("FORNECEDOR_0312.TXT"), QStringLiteral("37 a 48"),
                               QStringLiteral("CX%1").arg(linha),
                               linha == 7 ? QStringLiteral("Produto (A100) não configurado para o fornecedor (Cadastro de "
                                                           "Materiais -> Aba Compra -> Grupo Fornecedores)!  Linha (7) e "
                                                           "uma explicação longa que ocupa mais de uma linha do relatório")
                                          : QStringLiteral("Código do Produto não informado"));
    // A fixed moment makes the footer's text predictable; it is compared to the second below.
    d->ppRelInconsistencia.printDateTime = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 59));

    // A disabled button shows nothing.
    d->B_Inconsistencia->setEnabled(false);
    // The handler is called directly because click() on a disabled button emits nothing; this way
    // the handler's own check of the button is what is tested.
    d->B_InconsistenciaClick();
    EXPECT_TRUE(modal.shown().isEmpty());

    const QString pdf = folder.filePath(QStringLiteral("inconsistencias.pdf"));
    // Queued before the click, since the preview is modal and the click returns only after it
    // closes. An ASSERT that fails in here leaves just this lambda, and the test goes on after the
    // click.
    modal.enqueue([&](QDialog& dialogo) {
        auto* w = dynamic_cast<TF_Preview*>(&dialogo);
        ASSERT_NE(w, nullptr) << "the report preview opens";
        // Runs the event loop until the preview has laid out its pages; the document is read only
        // after that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->executed(); }));
        ASSERT_NE(w->ppViewer1->document(), nullptr);
        report::writePdf(*w->ppViewer1->document(), pdf);
    });
    d->B_Inconsistencia->setEnabled(true);
    d->B_Inconsistencia->click();
    ASSERT_EQ(modal.shown(), QStringList{QStringLiteral("zorla::TF_Preview")});

    const auto info = poppler::info(pdf);
    // 210 x 297 mm at 72 points to the inch gives 595.28 x 841.89; the tolerance of one point
    // absorbs rounding.
    EXPECT_NEAR(info.pointSize.width(), 595.3, 1);  // A4 portrait
    EXPECT_NEAR(info.pointSize.height(), 841.9, 1);
    // With three pages or more there is at least one in the middle, neither first nor last, whose
    // header and footer are checked too.
    ASSERT_GE(info.pages, 3);
    // A form feed ends each page's text, so the empty part after the last one is skipped. The size
    // check that follows keeps paginas[p] within range.
    const QStringList paginas = poppler::layoutText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), info.pages);
    int linhas = 0;
    for (int p = 0; p < info.pages; ++p) {
        SCOPED_TRACE(p + 1);
        const QString& texto = paginas[p];
        // Blank lines are dropped and runs of spaces become one, so the comparisons don't depend
        // on how wide the text extraction spaces the columns.
        QStringList l;
        for (const QString& s : texto.split(u'\n'))
            if (!s.trimmed().isEmpty())
                l << s.simplified();
        // Three header lines, at least one row and the footer: a page holding only its frame
        // fails.
        ASSERT_GE(l.size(), 5);
        EXPECT_EQ(l[0], QStringLiteral("Importação de Produtos"));
        EXPECT_EQ(l[1], QStringLiteral("Arquivo: FORNECEDOR_0312.TXT"));
        EXPECT_EQ(l[2], QStringLiteral("Linha Posição Conteúdo Erro"));
        EXPECT_EQ(l.constLast(), QStringLiteral("Brevanto - Sistemas Corporativos Emissão: 09/03/2026 14:05:59 Página %1 de %2")
                                     .arg(p + 1)
                                     .arg(info.pages));
        // Only the first printed line of a row has number, position and content together. The
        // lines that row 7's message wraps onto don't match, so that row still counts once.
        linhas += int(l.filter(QRegularExpression(QStringLiteral("^\\d+ 37 a 48 CX\\d+ "))).size());
    }
    EXPECT_EQ(linhas, 150) << "every row printed once";
    // These words stand near the end of row 7's message, so finding them shows that the text was
    // wrapped and not cut at the column's width.
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("uma explicação longa"))) << "a long message grows its line";
}

}  // namespace
