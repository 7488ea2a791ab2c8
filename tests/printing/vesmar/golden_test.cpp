// Golden pages of the two-branch certificates, one folder per export: the edible variant on one page, the
// other variant over several pages with an observation, and the two mended documents.
#include "VesmarFixture.h"

#include "printing/layouts/twobranch/U_ImpressaoCertificadoSanitarioVesmarCarvel.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Idrova.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Kalmere.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Rusteca.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Tolvane.h"
#include "printing/layouts/twobranch/U_ImpressaoGuiaTransitoVesmarCarvel.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Plendor.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar.h"
#include "printing/layouts/twobranch/U_Impressao_Guia_Transito_Vesmar_Tolvane.h"

#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/PreviewDialog.h"
#include "support/PaperCheck.h"
#include "support/Poppler.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace zorla;

namespace {

struct Member {
    const char* pasta;
    void (*layout)(TF_CertificadoInspecao*);
    int colunas = 153;      // the host's page printer (Plendor and Idrova size it themselves)
    int linhas = 44;        // the host sizes the page down to the frame's footer (Plendor and Idrova size it
                            // themselves)
};

const Member membros[] = {
    {"ex_impressao_certificado_sanitario_vesmar", impressao_certificado_sanitario_vesmar, 153, 50},
    {"ex_impressao_certificado_sanitario_vesmar_tolvane", impressao_certificado_sanitario_vesmar_tolvane, 153, 47},
    {"ex_ImpressaoCertificadoSanitarioVesmarCarvel", ImpressaoCertificadoSanitarioVesmarCarvel, 153, 50},
    {"ex_impressao_certificado_sanitario_vesmar_rusteca", impressao_certificado_sanitario_vesmar_rusteca, 153, 53},
    {"ex_impressao_guia_transito_vesmar", impressao_guia_transito_vesmar, 153, 51},
    {"ex_impressao_guia_transito_vesmar_tolvane", impressao_guia_transito_vesmar_tolvane, 153, 47},
    {"ex_ImpressaoGuiaTransitoVesmarCarvel", ImpressaoGuiaTransitoVesmarCarvel, 153, 50},
    {"ex_impressao_guia_transito_plendor", impressao_guia_transito_plendor},
    {"ex_impressao_certificado_sanitario_kalmere", impressao_certificado_sanitario_kalmere, 157, 49},
    {"ex_impressao_certificado_sanitario_idrova", impressao_certificado_sanitario_idrova},
};

}  // namespace

class GoldenTest : public VesmarTest {
protected:
    void TearDown() override
    {
        recusas.reset();  // before the form that owns its printer
        VesmarTest::TearDown();
    }
    void expectDocument(const Member& m, const char* nome)
    {
        EXPECT_EQ(recusas->messages, QStringList{});
        EXPECT_EQ(zorla::test::overprints(form->RDprint1()), QStringList{});
        EXPECT_TRUE(zorla::test::matchesGolden(form->RDprint1(),
                                               QStringLiteral("goldens/%1/%2.txt").arg(m.pasta, nome)));
    }
    void prepareForm()
    {
        recusas = std::make_unique<zorla::test::RefusedWrites>(form->RDprint1());
        form->ctl.edGrau1.value = "-18";
        form->ctl.edGrau2.value = "GRAUS";
        form->ctl.AdrockDateTimeEdit3.value = QTime(6, 45);
        form->ctl.edVias.typed = "3";
    }
    std::unique_ptr<zorla::test::RefusedWrites> recusas;
};

TEST_F(GoldenTest, Members)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);
        {
            fresh();
            prepareForm();
            form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
            imprime(m.layout, {pedido(1, 5, 1, "PRODUTO INSPECIONADO")}, {.reboques = "/XYZ9K87"}, m.colunas, m.linhas);
            expectDocument(m, "comestivel");
        }
        {
            fresh();
            prepareForm();
            form->ctl.Memo1.setText("CARGA PALETIZADA\r\nMANTER A -18 GRAUS");
            imprime(m.layout,
                    {pedido(1, 20, 0,
                            "PRODUTOS NAO COMESTIVEIS DESTINADOS A GRAXARIA, CONFORME AUTORIZACAO DO SERVICO DE "
                            "INSPECAO FEDERAL, TRANSPORTE EM VEICULO LACRADO E HIGIENIZADO ANTES DO EMBARQUE.")},
                    {.reboques = "/XYZ9K87"}, m.colunas, m.linhas);
            expectDocument(m, "outra");
        }
        {
            fresh();
            prepareForm();
            imprime(m.layout, {pedido(1, 3), pedido(4, 2, 1, semBrancos(200), 5002)}, {}, m.colunas, m.linhas);
            expectDocument(m, "observacao_so_no_fim");
        }
        {
            fresh();
            prepareForm();
            zorla::test::descricoesLongas() = true;
            form->valoresLongos();
            form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
            imprime(m.layout, {pedido(1, 20, 1, "PRODUTO INSPECIONADO")}, {.reboques = "/XYZ9K87"}, m.colunas,
                    m.linhas);
            expectDocument(m, "valores_longos");
            zorla::test::descricoesLongas() = false;
        }
        {
            fresh();
            prepareForm();
            form->ctl.Memo1.setText(semBrancos(1500));
            imprime(m.layout, {pedido(1, 3)}, {}, m.colunas, m.linhas);
            expectDocument(m, "observacao_longa");
        }
    }
}

// Values the demo does not reach: 45 items of 100-character descriptions over three orders (page breaks), long
// names and cities of the company and the client, a long plate with trailers, a long seal and 123 copies; then a
// load whose optional fields are all empty, with 0 copies.
TEST_F(GoldenTest, ValoresExtremos)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);
        {
            fresh();
            prepareForm();
            zorla::test::descricoesLongas() = true;
            form->ctl.edVias.typed = "123";
            form->ctl.edGrau2.value = "GRAUS CELSIUS";
            form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
            const QList<qint64> pedidos{pedido(1, 20, 1, "PRODUTO INSPECIONADO"), pedido(21, 15, 1, {}, 5002),
                                        pedido(36, 10, 1, {}, 5003)};
            valoresExtremos();
            imprime(m.layout, pedidos, {.reboques = "/XYZ9K87/KLM4B56"}, m.colunas, m.linhas);
            expectDocument(m, "valores_extremos");
            zorla::test::descricoesLongas() = false;
        }
        {
            fresh();
            prepareForm();
            form->ctl.edVias.typed = "0";
            form->ctl.edGrau1.value = "";
            form->ctl.edGrau2.value = "";
            form->ctl.AdrockDateTimeEdit3.value = QTime();
            const QList<qint64> pedidos{pedido(1, 1)};
            camposVazios();
            imprime(m.layout, pedidos, {}, m.colunas, m.linhas);
            expectDocument(m, "campos_vazios");
        }
    }
}

// On the form's default 136 columns only the year of every frame is refused.
TEST_F(GoldenTest, On136ColumnsOnlyTheYearIsRefused)
{
    struct Case {
        Member m;
        int linha;
    };
    for (const Case& c : {Case{membros[0], 50}, Case{membros[1], 47}, Case{membros[2], 50}, Case{membros[3], 53},
                          Case{membros[4], 51}, Case{membros[5], 47}, Case{membros[6], 50}}) {
        SCOPED_TRACE(c.m.pasta);
        fresh();
        zorla::test::RefusedWrites refused(form->RDprint1());
        imprime(c.m.layout, {pedido(1, 40)}, {}, 136);
        const int paginas = form->RDprint1().pageCount();
        EXPECT_GE(paginas, 3);
        const QString ano = QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna 150").arg(c.linha);
        EXPECT_EQ(refused.messages, QStringList(QList<QString>(paginas, ano)));
    }
}

// The frame prints the year from column 150: the host sizes the form to hold it (153 columns), and it prints
// whole in the PDF and in the preview as in the golden text copy, on a sheet of the form's width. A host that
// gives the form 150 columns has the form's edge cut the year, and the paper check lists the cut.
TEST_F(GoldenTest, TheYearAtTheLastColumnPrintsWholeOnPaper)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    constexpr double celula = 72.0 / 17;  // points per column of the 17 cpi grid
    // The members whose year stands at column 150 (Rusteca's has two digits), with the lines the host gives
    // each page: down to its footer.
    struct Case {
        Member m;
        QString ano;
        int linhas;
    };
    const Case casos[] = {{membros[0], "2025", 50}, {membros[1], "2025", 47}, {membros[2], "2025", 50},
                          {membros[3], "25", 53},   {membros[4], "2025", 51}, {membros[5], "2025", 47},
                          {membros[6], "2025", 50}};
    for (const Case& c : casos) {
        const Member& m = c.m;
        const QString& esperado = c.ano;
        SCOPED_TRACE(m.pasta);
        fresh();
        prepareForm();
        form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
        // The host sizes the page for the layout: its lines, and the columns its year needs.
        imprime(m.layout, {pedido(1, 5, 1, "PRODUTO INSPECIONADO")}, {.reboques = "/XYZ9K87"}, 153, c.linhas);
        ASSERT_EQ(recusas->messages, QStringList{});
        const auto& pagina = form->RDprint1().pages().at(0);
        const auto ano = std::find_if(pagina.records.begin(), pagina.records.end(),
                                      [](const auto& r) { return r.column == 150; });
        ASSERT_NE(ano, pagina.records.end());
        ASSERT_EQ(ano->text, esperado);

        const QString pdf = pasta.filePath(QStringLiteral("%1.pdf").arg(m.pasta));
        zorla::textprint::writePdf(form->RDprint1(), pdf);
        const auto palavras = zorla::test::poppler::words(pdf);
        const auto noPdf = std::find_if(palavras.begin(), palavras.end(), [&](const auto& w) {
            return w.text == esperado && std::lround(w.xMin / celula) + 1 == 150;
        });
        ASSERT_NE(noPdf, palavras.end()) << "the year is whole at column 150";
        EXPECT_EQ(int(std::floor((noPdf->yMin + noPdf->yMax) / 2 / 12.0)) + 1, ano->line);
        const QSizeF folha = zorla::test::poppler::info(pdf).pointSize;
        EXPECT_LE(noPdf->xMax, folha.width() + 0.5);
        EXPECT_NEAR(folha.width(), 153 * celula, 0.5) << "the sheet is the form";

        zorla::textprint::PreviewDialog previa(form->RDprint1());
        ASSERT_FALSE(previa.pageWidgets().isEmpty());
        const QWidget* folhaNaTela = previa.pageWidgets().at(0);
        // The preview shows the same widened sheet at its zoom: the proportions of the PDF's page.
        EXPECT_NEAR(double(folhaNaTela->width()) / folhaNaTela->height(), folha.width() / folha.height(), 0.01);
    }
}

// A form too narrow for the year: none of its digits print (part of a year reads as another), the fill mark
// stands in the room the form's edge leaves it.
TEST_F(GoldenTest, AFormTooNarrowForTheYearFillsItsRoomAtItsEdge)
{
    fresh();
    prepareForm();
    imprime(membros[0].layout, {pedido(1, 5)}, {}, 150, 50);
    const auto paper = zorla::test::checkPaper(form->RDprint1());
    EXPECT_EQ(paper.problems, QStringList{});
    EXPECT_TRUE(paper.runOns.contains(
        QStringLiteral("page 1 line 50 column 150, cut at the form's last column (150): \"#\", left out \"2025\"")))
        << paper.runOns.join(u'\n').toStdString();
}

// Values of exactly their field's width and of one more character, on every member: whole, then cut one blank
// before the next field or at the form's edge, the plates and the seal whole.
TEST_F(GoldenTest, LarguraDoCampo)
{
    for (const Member& m : membros) {
        SCOPED_TRACE(m.pasta);
        larguraDoCampo(QStringLiteral("goldens/%1/largura").arg(m.pasta),
                       [&](const std::function<void()>& valores) -> const zorla::textprint::TextPagePrinter& {
                           fresh();
                           prepareForm();
                           form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
                           const QList<qint64> pedidos{pedido(1, 3, 1, "PRODUTO INSPECIONADO")};
                           valores();
                           imprime(m.layout, pedidos, {.reboques = "/XYZ9K87"}, m.colunas, m.linhas);
                           EXPECT_EQ(recusas->messages, QStringList{});
                           return form->RDprint1();
                       });
    }
}
