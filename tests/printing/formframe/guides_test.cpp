// The form-frame guides: item areas and page breaks, the closing line, the memo lines under "OBS : ", the
// frame each page gets, the working fields the host reads afterwards, and the Carvel guide's observation
// built apart from the user's memo.
#include "FormFrameFixture.h"

#include "framework/Rotinas.h"
#include "platform/format/NumberFormat.h"
#include "support/Overprint.h"
#include "support/PaperCheck.h"
#include "platform/Error.h"

#include <stdexcept>

using namespace zorla;

namespace {

// Where one guide's texts stand.
struct Guia {
    const char* nome;
    void (*layout)(zorla::TF_CertificadoInspecao*);
    int primeiraLinha;
    int linhasItens;
    int colunaFechamento;
    int largura;     // of the closing line
    int colunas;     // of the page printer
    int linhaNotas;  // the frame's invoice numbers, at
    int colunaNotas;
};

const Guia lintro{"Lintro", ImpressaoGuiaTransitoLintro, 11, 12, 8, 73, 136, 23, 25};
const Guia muriva{"Muriva", impressao_guia_transito_muriva, 13, 9, 8, 73, 136, 23, 25};
const Guia carvel{"Carvel", impressao_guia_transito_carvel, 15, 9, 6, 73, 144, 27, 26};
const Guia berossa{"Lintro-Berossa", impressao_guia_transito_lintro_berossa, 11, 12, 2, 76, 136, 24, 20};

}  // namespace

class GuidesTest : public FormFrameTest {
protected:
    void roda(const Guia& g, int itens, const QString& memo = {}, const QString& observacao = {})
    {
        fresh();
        colunas1 = g.colunas;
        form->ctl.Memo1.setText(memo);
        imprime(g.layout, {pedido(1, itens, observacao)});
    }
    // The texts of a page that are the label or a memo line, as "line: text".
    QStringList observacao(int pagina)
    {
        QStringList linhas;
        for (const auto& r : form->RDprint1().pages().at(size_t(pagina - 1)).records)
            if (r.column == 6 && r.flags == 16 && (r.text.startsWith("OBS : ") || r.text.startsWith("      ")))
                linhas << QStringLiteral("%1: %2").arg(r.line).arg(r.text);
        return linhas;
    }
};

TEST_F(GuidesTest, PagesOfEachGuide)
{
    struct Caso {
        const char* nome;
        const Guia& guia;
        int itens;
        QString memo;
        QStringList paginas;
        QList<QStringList> observacoes;  // per page
    };
    const Caso casos[] = {
        {"Lintro, 12 rows, empty memo: one page, no closing line", lintro, 12, "",
         {"page 1: rows 1-12 @11-22; " + sums(1, 12)}, {{}}},
        {"Lintro, 13 rows: the 13th on line 11 of page 2", lintro, 13, "",
         {"page 1: rows 1-12 @11-22; " + sums(1, 13), "page 2: row 13 @11; closing @12; " + sums(1, 13)}, {{}, {}}},
        {"Lintro, 5 rows and a memo: closing on 16, memo from 17", lintro, 5, "CARGA PALETIZADA\r\nMANTER CONGELADO",
         {"page 1: rows 1-5 @11-15; closing @16; " + sums(1, 5)},
         {{"17: OBS : ", "17:       CARGA PALETIZADA", "18:       MANTER CONGELADO"}}},
        {"Muriva, 9 rows and a two-line memo: the memo on page 2 from line 13", muriva, 9,
         "CARGA PALETIZADA\r\nMANTER CONGELADO",
         {"page 1: rows 1-9 @13-21; " + sums(1, 9), "page 2: " + sums(1, 9)},
         {{}, {"13: OBS : ", "13:       CARGA PALETIZADA", "14:       MANTER CONGELADO"}}},
        {"Carvel, 20 rows: pages of 9", carvel, 20, "",
         {"page 1: rows 1-9 @15-23; " + sums(1, 9), "page 2: rows 10-18 @15-23; " + sums(10, 18),
          "page 3: rows 19-20 @15-16; closing @17; " + sums(19, 20)},
         {{}, {}, {}}},
        {"Lintro-Berossa, 14 rows and a memo", berossa, 14, "CARGA PALETIZADA",
         {"page 1: rows 1-12 @11-22; " + sums(1, 12), "page 2: rows 13-14 @11-12; closing @13; " + sums(13, 14)},
         {{}, {"14: OBS : ", "14:       CARGA PALETIZADA"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        roda(c.guia, c.itens, c.memo);
        EXPECT_EQ(summary(Printer::RD1, c.itens), c.paginas);
        ASSERT_EQ(paginas(), c.observacoes.size());
        for (int p = 1; p <= paginas(); ++p) {
            EXPECT_EQ(observacao(p), c.observacoes[p - 1]) << "page " << p;
            EXPECT_EQ(vezes(p, c.guia.linhaNotas, c.guia.colunaNotas), 1) << "one frame on page " << p;
        }
        const QStringList sobrepostos = test::overprints(form->RDprint1());
        // The Carvel frame's seal time takes the place of HORA_LACRE: nothing overlaps.
        EXPECT_EQ(sobrepostos, QStringList{}) << sobrepostos.join('\n').toStdString();
        EXPECT_EQ(recusas1->messages, QStringList{});
    }
}

TEST_F(GuidesTest, ClosingLine)
{
    roda(lintro, 5);
    EXPECT_EQ(textAt(Printer::RD1, 1, 16, 8), ReplicaCaractere('*', 73));
    roda(berossa, 5);
    EXPECT_EQ(textAt(Printer::RD1, 1, 16, 2), ReplicaCaractere('*', 76));
    roda(carvel, 9);
    EXPECT_EQ(textAt(Printer::RD1, 1, 24, 6), std::nullopt) << "the page is full and the memo empty";
    roda(carvel, 9, "CARGA PALETIZADA");
    EXPECT_EQ(paginas(), 2);
    EXPECT_EQ(observacao(2), QStringList({"15: OBS : ", "15:       CARGA PALETIZADA"}));
}

// The reduced frame when the company prints its certificate data (1) without adding the freight (0); the
// guide's own frame for the three other pairs. The choice is made for every frame.
TEST_F(GuidesTest, FrameChoice)
{
    struct Caso {
        int imprimeDados, somaFrete;
        bool reduzido;
    };
    for (const Caso& c : {Caso{1, 0, true}, Caso{1, 1, false}, Caso{0, 0, false}, Caso{0, 1, false}}) {
        for (const Guia* g : {&lintro, &muriva}) {
            SCOPED_TRACE(QStringLiteral("%1: %2/%3").arg(g->nome).arg(c.imprimeDados).arg(c.somaFrete).toStdString());
            empresa.imprimeDadosCertificado = c.imprimeDados;
            empresa.somaFreteNota = c.somaFrete;
            roda(*g, g->linhasItens + 1);
            ASSERT_EQ(paginas(), 2);
            for (int p = 1; p <= 2; ++p) {
                EXPECT_EQ(textAt(Printer::RD1, p, 26, 31) == "MURIVA", c.reduzido);
                EXPECT_EQ(textAt(Printer::RD1, p, 22, 25).has_value(), c.reduzido);
                EXPECT_EQ(textAt(Printer::RD1, p, 23, 25).has_value(), !c.reduzido);
            }
        }
    }
}

// The reduced frame writes its totals on line 22, the Lintro guide's twelfth item line: under that frame the
// guide's items stop at line 21, so that a full page keeps its last item's weight and quantity whole and the
// totals print alone (on paper too). The Muriva guide's items end at line 21 anyway.
TEST_F(GuidesTest, ItemsStopAboveTheReducedFrameTotals)
{
    empresa.imprimeDadosCertificado = 1;
    empresa.somaFreteNota = 0;
    struct Caso {
        const Guia& guia;
        int linhasItens;
    };
    for (const Caso& c : {Caso{lintro, 11}, Caso{muriva, 9}}) {
        SCOPED_TRACE(c.guia.nome);
        const QString pesoUltimo = fmt::formatFloat(",0.000", c.linhasItens * 10.5);
        linhas1 = 36;  // the reduced frame's footer stands on line 36: the host's page reaches it
        roda(c.guia, c.linhasItens + 1);
        ASSERT_EQ(paginas(), 2);
        const int ultima = c.guia.primeiraLinha + c.linhasItens - 1;
        EXPECT_EQ(textAt(Printer::RD1, 1, ultima, 10), descricao(c.linhasItens));
        EXPECT_EQ(textAt(Printer::RD1, 1, ultima + 1, 10), std::nullopt);
        EXPECT_EQ(textAt(Printer::RD1, 2, c.guia.primeiraLinha, 10), descricao(c.linhasItens + 1));
        EXPECT_EQ(test::overprints(form->RDprint1()), QStringList{});
        const test::PaperCheck papel = test::checkPaper(form->RDprint1());
        EXPECT_EQ(papel.problems, QStringList{});
        bool pesoNoPapel = false;
        for (const auto& r : form->RDprint1().pages().at(0).records)
            pesoNoPapel |= r.line == ultima && r.text.trimmed() == pesoUltimo;
        EXPECT_TRUE(pesoNoPapel) << "the last item's weight " << pesoUltimo.toStdString();
    }
}

// What the host reads on the form after the call: the consignee and destination kept on the first row, and
// the sums: the last page's in the Lintro family, the whole document's in the Carvel guide.
TEST_F(GuidesTest, WorkingFields)
{
    struct Caso {
        const Guia& guia;
        QString edit;
        QString consignatario;
        double quantidade;
    };
    const QString cliente = "SUPERMERCADO CLIENTE LTDA";
    const Caso casos[] = {
        {lintro, "  OUTRO  ", cliente, 13},
        {muriva, "  OUTRO  ", "  OUTRO  ", 10 + 11 + 12 + 13},
        {muriva, "   ", cliente, 10 + 11 + 12 + 13},
        {carvel, "  OUTRO  ", "OUTRO", 13 * 14 / 2},
        {berossa, "  OUTRO  ", "  OUTRO  ", 13},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guia.nome);
        fresh();
        colunas1 = c.guia.colunas;
        form->ctl.edit_consignatario.value = c.edit;
        imprime(c.guia.layout, {pedido(1, 13)});
        EXPECT_EQ(form->ConsignatarioInicial, c.consignatario);
        EXPECT_EQ(form->DestinoInicial, "SAO PAULO - SP");
        EXPECT_EQ(form->SomaQuantidade, c.quantidade);
    }
}

// The Carvel guide prints the memo's text and the order's observation in the lines the memo would show for
// them, and leaves the memo as the user left it, also when the print fails once they are joined.
TEST_F(GuidesTest, CarvelObservationLeavesTheMemoAlone)
{
    const QString memo = "CARGA PALETIZADA SOB REFRIGERACAO\r\nMANTER CONGELADO  ";
    const QString pedidoObs = "  PRODUTO INSPECIONADO PELO SIF  ";
    fresh();
    colunas1 = 144;
    form->ctl.Memo1.width = 30;
    form->ctl.Memo1.setText(memo);
    imprime(impressao_guia_transito_carvel, {pedido(1, 3, pedidoObs)});
    EXPECT_EQ(observacao(1), QStringList({"19: OBS : ", "19:       CARGA PALETIZADA SOB ", "20:       REFRIGERACAO",
                                          "21:       MANTER CONGELADO PRODUTO ", "22:       INSPECIONADO PELO SIF"}));
    EXPECT_EQ(textAt(Printer::RD1, 1, 18, 6), ReplicaCaractere('*', 73));
    EXPECT_EQ(form->ctl.Memo1.text(), memo);

    // A report without NATUREZA_VOLUME fails at the first item, after the observation is joined.
    fresh();
    colunas1 = 144;
    form->ctl.Memo1.setText(memo);
    const qint64 p = pedido(1, 3, pedidoObs);
    const QString sql = "SELECT DESCRICAO, PESO, QUANTIDADE, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, OBSERVACAO_CERTIFICADO"
        " FROM ("
        + test::relatorioPadraoSql() + ") R ORDER BY DESCRICAO";
    EXPECT_THROW(imprime(impressao_guia_transito_carvel, {p}, {.relatorioSql = sql}), zorla::Error);
    EXPECT_EQ(form->ctl.Memo1.text(), memo);
}

// The memo's query: the lines a text would show are the lines the memo shows after taking that text, and
// asking leaves the memo's own text alone.
TEST_F(GuidesTest, MemoLinesForAText)
{
    const QString textos[] = {"", "UMA LINHA", "PRIMEIRA\r\nSEGUNDA\r\n", "PALAVRAS QUE PASSAM DA LARGURA DO MEMO",
                              "SEMESPACOSEMNENHUMLUGARPARAQUEBRAR", "A\r\n\r\nB"};
    for (int largura : {0, 12}) {
        for (const QString& t : textos) {
            SCOPED_TRACE(t.toStdString());
            test::MemoModel m;
            m.width = largura;
            m.setText("PROPRIO");
            const QStringList linhas = m.linesFor(t);
            EXPECT_EQ(m.text(), "PROPRIO");
            m.setText(t);
            QStringList mostradas;
            for (int i = 0; i < m.lineCount(); ++i)
                mostradas << m.line(i);
            EXPECT_EQ(linhas, mostradas);
        }
    }
}

// The entry lots of the printed orders, stamped once before the first line: also when the print fails at the
// first item; none for an empty report.
TEST_F(GuidesTest, LotsAreStampedBeforePrinting)
{
    struct Membro {
        const char* nome;
        Layout layout;
        int colunas;
        const char* tipo;
    };
    const Membro membros[] = {
        {"Lintro", ImpressaoGuiaTransitoLintro, 136, "G"},
        {"Muriva", impressao_guia_transito_muriva, 136, "G"},
        {"Carvel", impressao_guia_transito_carvel, 144, "G"},
        {"Lintro-Berossa", impressao_guia_transito_lintro_berossa, 136, "G"},
        {"Muriva certificate", impressao_certificado_sanitario_muriva, 155, "C"},
    };
    const auto carimbados = [this](const char* sif) {
        return scalar(std::string("select count(*) from zorla_pcp.lote_entrada where numero_documento = 31 and codigo_sif = '")
                      + sif + "'");
    };
    for (const Membro& m : membros) {
        SCOPED_TRACE(m.nome);
        fresh();
        colunas1 = m.colunas;
        form->ctl.AdrockRadioGroup1.index = std::string(m.tipo) == "G" ? 0 : 1;
        const qint64 p = pedidoComLotes(1, 2, {"1234", "9999"});
        const QString sql = "SELECT DESCRICAO, PESO, QUANTIDADE, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, OBSERVACAO_CERTIFICADO"
        " FROM ("
            + test::relatorioPadraoSql() + ") R ORDER BY DESCRICAO";
        EXPECT_THROW(imprime(m.layout, {p}, {.numeroDocumento = 31, .relatorioSql = sql}), zorla::Error);
        EXPECT_EQ(carimbados("1234"), "2");
        EXPECT_EQ(scalar("select string_agg(distinct tipo_documento, ',') from zorla_pcp.lote_entrada"
                         " where codigo_sif = '1234'"),
                  m.tipo);
        EXPECT_EQ(carimbados("9999"), "0") << "another plant's lots are left alone";

        fresh();
        colunas1 = m.colunas;
        pedidoComLotes(1, 2, {"1234"});
        imprime(m.layout, {}, {.numeroDocumento = 31});
        EXPECT_EQ(carimbados("1234"), "0");
        EXPECT_EQ(paginas(), 1);
    }
}
