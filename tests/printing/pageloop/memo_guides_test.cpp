// The guides that print Memo1's own lines under "OBS:" (Holbrena, Quarnel, Quarnel-Para, Aldrino): where the
// items, the closing line and the memo lines stand on each page and the sums each frame shows, the frame's
// rules, the page printer's settings, and Memo1 and the DIVERSOS fields after the call, also when printing
// fails half-way.
#include "PageLoopFixture.h"

#include "framework/Rotinas.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Aldrino.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Holbrena.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel.h"
#include "printing/layouts/memoline/U_Impressao_Guia_Transito_Quarnel_Para.h"

#include <QRegularExpression>

using namespace zorla;

namespace {

// Where one guide's texts stand.
struct Guia {
    // The name goes into the trace of the tests that loop over several guides, so that a failure
    // tells which guide it belongs to.
    const char* nome;
    void (*layout)(zorla::TF_CertificadoInspecao*);
    // Page line of the first item or observation row, counted from 1. With linhas it gives the
    // printable block, primeiraLinha to primeiraLinha + linhas - 1, and the expected positions in
    // the tests are worked out from these two numbers.
    int primeiraLinha;
    int linhas;          // item and observation rows a page
    // Columns are compared for equality with the record's own column, so a text that moves by one
    // column in a layout drops out of the page summary instead of being tolerated.
    int colunaItem;
    int colunaFechamento;
    // Number of asterisks in the closing line. The summary accepts a run of exactly this length,
    // so a shorter or longer one is not reported as a closing line.
    int largFechamento;
    int colunaRotulo;
    int colunaTexto;
    // Line of the frame that holds the two sums, below the last item row, and the columns where
    // the weight and the quantity are read.
    int linhaSomas, colunaPeso, colunaQuantidade;
};

const Guia holbrena{"Holbrena", impressao_guia_transito_holbrena, 19, 19, 4, 2, 78, 4, 8, 39, 73, 95};
const Guia quarnel{"Quarnel", impressao_guia_transito_quarnel, 15, 10, 6, 6, 74, 6, 12, 25, 70, 90};
const Guia quarnelPara{"Quarnel-Para", impressao_guia_transito_quarnel_para, 15, 14, 4, 4, 74, 4, 10, 30, 66, 85};
const Guia aldrino{"Aldrino", impressao_guia_transito_aldrino, 14, 10, 6, 6, 74, 6, 12, 24, 70, 90};

// Holds pointers to the constants above, not copies, because the tests pick a guide's exceptions
// by address, as in g == &aldrino. Holbrena stays out: its frame and its page length are checked
// by tests of their own.
const Guia* const tiposQuarnel[] = {&quarnel, &quarnelPara, &aldrino};

// Memo lines "OBSERVACAO 01", "OBSERVACAO 02", ... one a line.
QString memo(int linhas, int primeira = 1)
{
    // With linhas at 0 the list stays empty and the result is an empty text, which the cases use
    // for a print without a memo. memo(2, 5) would give OBSERVACAO 05 and OBSERVACAO 06.
    QStringList l;
    for (int i = primeira; i < primeira + linhas; ++i)
        l << QStringLiteral("OBSERVACAO %1").arg(i, 2, 10, QLatin1Char('0'));
    return l.join(QStringLiteral("\r\n"));
}

}  // namespace

// Adds to the fixture a summary of each printed page as one line of text, so that a whole page
// layout can be compared with a single string, and a report query from which columns can be taken
// away to make a print fail at a chosen point.
class MemoGuidesTest : public PageLoopTest {
protected:
    // The width is set here as well as in fresh(), because some tests print on the form that SetUp
    // leaves, without calling fresh() first; HolbrenaSetsItsPage relies on the 136 columns set
    // here.
    void SetUp() override
    {
        PageLoopTest::SetUp();
        colunas2 = 136;
    }
    // Sets the width after the base class has done its work, so that whatever that work leaves in
    // colunas2, the next print uses 136 columns.
    void fresh()
    {
        PageLoopTest::fresh();
        colunas2 = 136;
    }

    // The host's preparation with the DIVERSOS fields as given, and the call.
    void imprimeComDiversos(Layout layout, QList<qint64> pedidos, bool diversos)
    {
        // Does the steps of a print by hand because the two DIVERSOS fields have to be set between
        // the form's preparation and the layout call. Both take the same value, so a print with
        // only one of them set is not covered here.
        form->RDprint2().setTamanhoQteColunas(colunas2);
        form->prepara({.pedidos = pedidos});
        form->DiversosVerificado = diversos;
        form->ImprimeDiversos = diversos;
        layout(form.get());
    }

    // Per page, the kind of each line in runs: report rows, the closing line, the label, memo lines "OBSERVACAO
    // k" (Mk), then the frame's sums.
    QStringList paginas(const Guia& g)
    {
        // Both patterns are anchored at the two ends, so a longer description or a text that
        // merely contains the word is left out. The memo pattern wants the leading blank the
        // guides print before the text, and takes several blanks before the number because
        // justification widens that gap.
        static const QRegularExpression item(QStringLiteral("^ITEM (\\d+)$"));
        static const QRegularExpression linhaMemo(QStringLiteral("^ OBSERVACAO +(\\d+)$"));
        QStringList resultado;
        const auto& pages = form->RDprint2().pages();
        for (size_t p = 0; p < pages.size(); ++p) {
            // Consecutive lines of one kind. primeiro and ultimo are the first and last number in
            // the texts, linha1 and linha2 the first and last page line; kinds without a number
            // keep 0 in both.
            struct Run {
                QString tipo;
                int primeiro, ultimo, linha1, linha2;
            };
            std::vector<Run> runs;
            // Extends the last run only when the kind is the same, the line is the next one and
            // the number, if there is one, follows on. ITEM 01 on 19 and ITEM 02 on 20 become rows
            // 1-2 @19-20; a skipped line, a repeated item or a missing one starts a new run and so
            // shows up in the comparison.
            const auto junta = [&runs](const QString& tipo, int n, int linha) {
                if (!runs.empty() && runs.back().tipo == tipo && runs.back().linha2 == linha - 1
                    && (n == 0 || runs.back().ultimo == n - 1)) {
                    runs.back().ultimo = n;
                    runs.back().linha2 = linha;
                    return;
                }
                runs.push_back({tipo, n, n, linha, linha});
            };
            // Sorts pointers instead of the printer's own records, so the page stays in print
            // order for later checks. The pointers are valid only while the pages are not changed,
            // which holds for this loop.
            std::vector<const textprint::TextRecord*> records;
            for (const auto& r : pages[p].records)
                records.push_back(&r);
            // The sort must be stable: the label and the first memo line share a page line, and
            // the expected strings have OBS before M1, the order in which the records were
            // written.
            std::stable_sort(records.begin(), records.end(),
                             [](auto* a, auto* b) { return a->line < b->line; });
            for (const auto* r : records) {
                // A record counts only when both its column and its text fit the guide; frame
                // texts and the other columns of an item row fall through without a trace. What
                // the summary proves is therefore the place of these four kinds, not the absence
                // of other text.
                if (r->column == g.colunaItem && item.match(r->text).hasMatch())
                    junta(QStringLiteral("row"), item.match(r->text).captured(1).toInt(), r->line);
                else if (r->column == g.colunaFechamento && r->text == QString(g.largFechamento, '*'))
                    junta(QStringLiteral("closing"), 0, r->line);
                else if (r->column == g.colunaRotulo && r->text == QStringLiteral("OBS:"))
                    junta(QStringLiteral("OBS"), 0, r->line);
                else if (r->column == g.colunaTexto && linhaMemo.match(r->text).hasMatch())
                    junta(QStringLiteral("M"), linhaMemo.match(r->text).captured(1).toInt(), r->line);
            }
            QStringList partes;
            for (const Run& r : runs) {
                // A run on a single line shows one number and a longer one a range, so the
                // expected strings have to follow the same form: M1 @19, but M1-M2 @21-22.
                const QString linhas = r.linha1 == r.linha2 ? QString::number(r.linha1)
                                                            : QStringLiteral("%1-%2").arg(r.linha1).arg(r.linha2);
                if (r.tipo == QLatin1String("row"))
                    partes << (r.primeiro == r.ultimo ? QStringLiteral("row %1 @%2").arg(r.primeiro).arg(linhas)
                                                      : QStringLiteral("rows %1-%2 @%3").arg(r.primeiro).arg(r.ultimo).arg(linhas));
                else if (r.tipo == QLatin1String("M"))
                    partes << (r.primeiro == r.ultimo ? QStringLiteral("M%1 @%2").arg(r.primeiro).arg(linhas)
                                                      : QStringLiteral("M%1-M%2 @%3").arg(r.primeiro).arg(r.ultimo).arg(linhas));
                else
                    partes << QStringLiteral("%1 @%2").arg(r.tipo, linhas);
            }
            // The loop counts pages from 0, while textAt and the summary count from 1.
            const int pagina = int(p) + 1;
            // A sum that was not printed at its place appears as a question mark, so the
            // comparison fails with a readable line. Trimming drops the padding of the
            // right-aligned figures, so their exact width is checked in the frame tests instead.
            partes << QStringLiteral("sums %1 / %2")
                          .arg(textAt(Printer::RD2, pagina, g.linhaSomas, g.colunaPeso).value_or("?").trimmed(),
                               textAt(Printer::RD2, pagina, g.linhaSomas, g.colunaQuantidade).value_or("?").trimmed());
            resultado << QStringLiteral("page %1: ").arg(pagina) + partes.join(QStringLiteral("; "));
        }
        return resultado;
    }

    // The default report without some of its columns (so that printing fails where one is read) and with
    // `extra` select-list items in their place.
    static QString relatorioSem(const QStringList& sem, const QString& extra = {})
    {
        // The columns that the wrapped report offers to the guides. A guide that reads a name left
        // out of the list raises at that moment, which lets a test choose how far the printing
        // gets before it fails.
        static const QStringList colunas{"DESCRICAO", "NATUREZA_VOLUME", "PESO", "QUANTIDADE", "CONSIGNATARIO",
                                         "DESTINO", "NOTAS", "REMETENTE", "EMBARCADOR", "PONTO_EMBARQUE", "CIDADE",
                                         "CODIGO_EMPRESA", "ESTABELECIMENTO_ORIGEM", "SIF", "SIF_EMPRESA",
                                         "NOME_FANTASIA", "MEIO_TRANSPORTE", "PLACA_VEICULO", "NUMERO_LACRE",
                                         "DATA_EMISSAO", "OBSERVACAO_CERTIFICADO", "EMBALAGEM", "NUMERO_VOLUMES"};
        QStringList lista = colunas;
        for (const QString& c : sem)
            lista.removeAll(c);
        // The text goes into the select list unchanged, so it may hold several items separated by
        // commas. Each needs the alias of the column it replaces, as in 'CLIENTE ' || DESCRICAO
        // CONSIGNATARIO; otherwise the guide does not find that column.
        if (!extra.isEmpty())
            lista << extra;
        // Ordering by description keeps ITEM 01, ITEM 02 and so on in numeric order because the
        // numbers have two digits.
        return QStringLiteral("SELECT %1 FROM (%2) R ORDER BY DESCRICAO").arg(lista.join(", "), test::relatorioPadraoSql());
    }
};

// Covers the borders of Holbrena's 19-row block: exactly full, one item over, a memo that
// overflows, and no items at all.
TEST_F(MemoGuidesTest, HolbrenaPages)
{
    struct Caso {
        const char* nome;
        int itens;
        QString memo;
        QStringList paginas;
    };
    const Caso casos[] = {
        {"19 items and an empty memo: one page, no closing line", 19, "", {"page 1: rows 1-19 @19-37; " + sums(1, 19)}},
        {"19 items and a memo line: the closing step breaks the page, no closing line on page 2",
         19,
         memo(1),
         {"page 1: rows 1-19 @19-37; " + sums(1, 19), "page 2: OBS @19; M1 @19; " + sums()}},
        {"20 items: the 20th, the closing line and the observation on page 2",
         20,
         memo(2),
         {"page 1: rows 1-19 @19-37; " + sums(1, 19), "page 2: row 20 @19; closing @20; OBS @21; M1-M2 @21-22; " + sums(20, 20)}},
        {"a memo that fills the page: OBS: again on the next page's first line",
         1,
         memo(20),
         {"page 1: row 1 @19; closing @20; OBS @21; M1-M17 @21-37; " + sums(1, 1),
          "page 2: OBS @19; M18-M20 @19-21; " + sums()}},
        {"an empty report: the memo lines and the frame with zero sums", 0, memo(1), {"page 1: OBS @19; M1 @19; " + sums()}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.Memo1.setText(c.memo);
        // With no items the list of orders is empty, so the case stands for a report without rows
        // and not for an order that has no items.
        imprime(impressao_guia_transito_holbrena, c.itens ? QList<qint64>{pedido(1, c.itens)} : QList<qint64>{});
        EXPECT_EQ(paginas(holbrena), c.paginas);
        EXPECT_EQ(recusas2->messages, QStringList{});
    }
}

// The page printer's settings stay on the host's printer; the column count is the host's.
TEST_F(MemoGuidesTest, HolbrenaSetsItsPage)
{
    // Runs on the form from SetUp with a single short print; the settings are read back after the
    // call, which shows that the guide does not restore earlier values when it ends.
    imprime(impressao_guia_transito_holbrena, {pedido(1, 2)});
    EXPECT_EQ(form->RDprint2().TamanhoQteLinhas(), 68);
    EXPECT_EQ(form->RDprint2().TamanhoQteLPP(), textprint::LineSpacing::Oito);
    EXPECT_EQ(form->RDprint2().FonteTamanhoPadrao(), textprint::Pitch::S17cpp);
    EXPECT_EQ(form->RDprint2().TamanhoQteColunas(), 136);
    // Printer 1 counts as untouched either with no page or with a first page that has no records,
    // so the check does not depend on when a printer opens its first page.
    EXPECT_TRUE(form->RDprint1().pages().empty() || form->RDprint1().pages()[0].records.empty());
}

TEST_F(MemoGuidesTest, HolbrenaFrame)
{
    imprime(impressao_guia_transito_holbrena, {pedido(1, 2)});
    // Reads the form at the time of the call, so the same helper serves the later prints of this
    // test, after fresh(). It looks at page 1 only, which is enough for two items.
    const auto at = [this](int linha, int coluna) { return textAt(Printer::RD2, 1, linha, coluna); };
    EXPECT_EQ(at(19, 4), "ITEM 01");
    EXPECT_EQ(at(19, 95), "     1,00");  // NUMERO_VOLUMES in 9
    EXPECT_EQ(at(19, 115), "CAIXA");      // EMBALAGEM
    EXPECT_EQ(at(39, 19), "5001");
    // The padding is part of the expectation: 6 blanks and 4 characters make the 10 of the sum,
    // while the item's 1,00 has 5 blanks for its 9. The two items add up to 3,00.
    EXPECT_EQ(at(39, 95), "      3,00");  // the volumes' sum in 10
    EXPECT_EQ(at(42, 23), "CUIABA - MT");
    EXPECT_EQ(at(42, 84), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(at(44, 23), "HOLBRENA");
    EXPECT_EQ(at(44, 88), "SUPERMERCADO CLIENTE LTDA");
    EXPECT_EQ(at(46, 33), "S.I.F.: 4417");
    EXPECT_EQ(at(48, 26), "CAMINHAO BAU FRIGORIFICO PLACA: ABC1D23");
    EXPECT_EQ(at(48, 84), "SAO PAULO - SP");
    EXPECT_EQ(at(50, 23), "06:45:00");
    EXPECT_EQ(at(50, 84), "778899 / S.I.F 1234");
    EXPECT_EQ(at(51, 71), "03");
    EXPECT_EQ(at(54, 66), "CUIABA");
    // No typed date and no billing date: today.
    EXPECT_EQ(at(54, 97), "07");
    EXPECT_EQ(at(54, 107), "Março");
    EXPECT_EQ(at(54, 127), "2025");
    for (const auto& r : form->RDprint2().pages()[0].records)
        if (r.line >= 42 && r.line <= 50) {
            EXPECT_EQ(r.flags, 128) << r.line << " " << r.column;
        }

    // An empty seal number prints nothing there; copies at 0 print "00"; the billing date when no date is typed.
    empresa.dataFaturamento = QDateTime(QDate(2024, 12, 20), QTime(0, 0));
    // The billing date is given before fresh() and still applies to the print after it, so fresh()
    // does not reset the company's values; a later block in the same test has to reckon with them.
    fresh();
    seed->romaneio({.lacre = ""});
    form->ctl.edVias.typed = "0";
    imprime(impressao_guia_transito_holbrena, {pedido(1, 2)});
    // No value means that no record starts at this position. A guide that printed a blank text for
    // the missing seal would fail here, even though the page would look the same.
    EXPECT_EQ(at(50, 84), std::nullopt);
    EXPECT_EQ(at(51, 71), "00");
    EXPECT_EQ(at(54, 97), "20");
    EXPECT_EQ(at(54, 127), "2024");

    // The typed date and the override edits; DIVERSOS stands for the consignee and the destination even so.
    fresh();
    // The billing date of the block above is still in force, so day 10 and Janeiro show that the
    // typed date comes before it. The consignee's leading blank is kept as typed, while a sender
    // made only of blanks counts as empty and leaves the report's value.
    form->ctl.edit_data_emissao.value = QDate(2025, 1, 10);
    form->ctl.edit_consignatario.value = " OUTRO CLIENTE";
    form->ctl.edit_remetente.value = "   ";
    form->ctl.edit_embarcador.value = "EMBARCADOR X";
    imprime(impressao_guia_transito_holbrena, {pedido(1, 2)});
    EXPECT_EQ(at(44, 88), " OUTRO CLIENTE");
    EXPECT_EQ(at(42, 84), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(at(46, 88), "EMBARCADOR X");
    EXPECT_EQ(at(54, 97), "10");
    EXPECT_EQ(at(54, 107), "Janeiro");

    fresh();
    form->ctl.edit_consignatario.value = "OUTRO CLIENTE";
    imprimeComDiversos(impressao_guia_transito_holbrena, {pedido(1, 2)}, true);
    EXPECT_EQ(at(44, 88), "DIVERSOS");
    EXPECT_EQ(at(48, 84), "DIVERSOS");
}

// CheckBox2 and the transfer edits play no part in this guide.
TEST_F(MemoGuidesTest, HolbrenaIgnoresTheTransferEdits)
{
    // Returns a copy of the first page's records, since the second call replaces the form's
    // printing. Comparing whole records covers text, position and style at once, and 3 items fit
    // on one page.
    const auto imprimeCom = [this](bool transferencia) {
        fresh();
        form->ctl.CheckBox2.value = transferencia;
        form->ctl.edtRemetente.value = "REMETENTE TRANSFERIDO";
        form->ctl.edtPontoEmbarque.value = "PONTO TRANSFERIDO";
        form->ctl.edtMarca.value = "MARCA";
        imprime(impressao_guia_transito_holbrena, {pedido(1, 3)});
        return form->RDprint2().pages()[0].records;
    };
    EXPECT_EQ(imprimeCom(true), imprimeCom(false));
}

// The order's observation joins Memo1 for the call; afterwards Memo1 shows its own text again, trimmed, and the
// DIVERSOS fields are clear. A failure half-way puts Memo1 back too, and leaves the DIVERSOS fields alone.
TEST_F(MemoGuidesTest, HolbrenaMemoAndDiversosAfterTheCall)
{
    const QString obs = "MANTER REFRIGERADO";
    // The blanks in front and the line break at the end show two things: the text comes back
    // trimmed after the call, and the break still separates it from the order's observation while
    // printing. With two items on 19 and 20 and the closing line on 21, the memo starts on 22.
    form->ctl.Memo1.setText("  CARGA PALETIZADA\r\n");
    imprimeComDiversos(impressao_guia_transito_holbrena, {pedido(1, 2, "PRODUTO INSPECIONADO")}, true);
    // The memo's text as it stood, line break included, then the order's observation.
    EXPECT_EQ(textAt(Printer::RD2, 1, 22, 8), " " + JustificaTexto("CARGA PALETIZADA", 74));
    EXPECT_EQ(textAt(Printer::RD2, 1, 23, 8), " " + JustificaTexto(" PRODUTO INSPECIONADO", 74));
    EXPECT_EQ(form->ctl.Memo1.text(), "CARGA PALETIZADA");
    EXPECT_FALSE(form->DiversosVerificado);
    EXPECT_FALSE(form->ImprimeDiversos);

    // A blank order observation leaves the memo as it is.
    fresh();
    form->ctl.Memo1.setText(obs);
    imprime(impressao_guia_transito_holbrena, {pedido(1, 2, "   ")});
    EXPECT_EQ(textAt(Printer::RD2, 1, 22, 8), " " + JustificaTexto(obs, 74));
    EXPECT_EQ(textAt(Printer::RD2, 1, 23, 8), std::nullopt);

    fresh();
    form->ctl.Memo1.setText(" " + obs + " ");
    const qint64 p = pedido(1, 2, "PRODUTO INSPECIONADO");
    form->RDprint2().setTamanhoQteColunas(colunas2);
    // MEIO_TRANSPORTE is read by the frame, after the item rows, so the print fails with Memo1
    // already joined to the observation. The steps are done by hand because the DIVERSOS fields
    // must be set after the preparation and before the call.
    form->prepara({.pedidos = {p}, .relatorioSql = relatorioSem({"MEIO_TRANSPORTE"})});
    form->DiversosVerificado = true;
    form->ImprimeDiversos = true;
    EXPECT_ANY_THROW(impressao_guia_transito_holbrena(form.get()));
    EXPECT_EQ(form->ctl.Memo1.text(), obs);
    // The fields are cleared only when the call ends normally, whereas Memo1 is put back on both
    // ways out. A change that moves the clearing next to the memo's restoring would break this.
    EXPECT_TRUE(form->DiversosVerificado);
    EXPECT_TRUE(form->ImprimeDiversos);
    // The items went out before the frame failed.
    EXPECT_EQ(textAt(Printer::RD2, 1, 19, 4), "ITEM 01");
}

// The same situations for the three guides with different first lines and row counts, so the
// expected pages are functions of the guide and not fixed strings.
TEST_F(MemoGuidesTest, QuarnelTypePages)
{
    struct Caso {
        const char* nome;
        // With relativo set, -2 means 8 items for Quarnel and Aldrino (10 rows) and 12 for
        // Quarnel-Para (14 rows). Without it the number is the item count itself.
        int itens;  // relative to the page's rows: itens + linhas
        bool relativo;
        // A negative value asks for one memo line more than the page has rows: 11 lines for 10
        // rows, 15 for 14.
        int linhasMemo;
        std::function<QStringList(const Guia&)> paginas;
    };
    // Turns an offset from the first row into a page line, so offset 0 is the first row and linhas
    // - 1 the last.
    const auto l = [](const Guia& g, int deslocamento) { return g.primeiraLinha + deslocamento; };
    const auto faixa = [](int a, int b) { return QStringLiteral("%1-%2").arg(a).arg(b); };
    const Caso casos[] = {
        {"an empty report without a memo: one page with the frame alone", 0, false, 0,
         [](const Guia&) { return QStringList{"page 1: " + sums()}; }},
        {"an empty report: only the memo lines and the frame, no closing line", 0, false, 2,
         [&](const Guia& g) { return QStringList{QStringLiteral("page 1: OBS @%1; M1-M2 @%2; ").arg(l(g, 0)).arg(faixa(l(g, 0), l(g, 1))) + sums()}; }},
        {"a last page full of items and no memo: no closing line, no empty page", 0, true, 0,
         [&](const Guia& g) {
             return QStringList{QStringLiteral("page 1: rows 1-%1 @%2; ").arg(g.linhas).arg(faixa(l(g, 0), l(g, g.linhas - 1))) + sums(1, g.linhas)};
         }},
        {"a last page full of items and a memo: the memo on a new page with zero sums", 0, true, 1,
         [&](const Guia& g) {
             return QStringList{QStringLiteral("page 1: rows 1-%1 @%2; ").arg(g.linhas).arg(faixa(l(g, 0), l(g, g.linhas - 1))) + sums(1, g.linhas),
                                QStringLiteral("page 2: OBS @%1; M1 @%1; ").arg(l(g, 0)) + sums()};
         }},
        {"the closing line once, before the observation", -2, true, 1,
         [&](const Guia& g) {
             const int n = g.linhas - 2;
             return QStringList{QStringLiteral("page 1: rows 1-%1 @%2; closing @%3; OBS @%4; M1 @%4; ")
                                    .arg(n).arg(faixa(l(g, 0), l(g, n - 1))).arg(l(g, n)).arg(l(g, n + 1)) + sums(1, n)};
         }},
        {"the closing line also when no memo line follows", -2, true, 0,
         [&](const Guia& g) {
             const int n = g.linhas - 2;
             return QStringList{QStringLiteral("page 1: rows 1-%1 @%2; closing @%3; ").arg(n).arg(faixa(l(g, 0), l(g, n - 1))).arg(l(g, n)) + sums(1, n)};
         }},
        {"a memo over two pages: OBS: on the first line of each", 1, false, -1,
         [&](const Guia& g) {
             // One item, the closing line, then the page's remaining rows of memo lines.
             const int naPrimeira = g.linhas - 2;
             return QStringList{QStringLiteral("page 1: row 1 @%1; closing @%2; OBS @%3; M1-M%4 @%5; ")
                                    .arg(l(g, 0)).arg(l(g, 1)).arg(l(g, 2)).arg(naPrimeira).arg(faixa(l(g, 2), l(g, g.linhas - 1))) + sums(1, 1),
                                QStringLiteral("page 2: OBS @%1; M%2-M%3 @%4; ").arg(l(g, 0)).arg(naPrimeira + 1).arg(naPrimeira + 3).arg(faixa(l(g, 0), l(g, 2))) + sums()};
         }},
    };
    for (const Guia* g : tiposQuarnel) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(g->nome) + ": " + c.nome);
            fresh();
            // Both counts are settled here for the guide at hand; an item count of 0 is passed on
            // as an empty list of orders.
            const int itens = c.relativo ? g->linhas + c.itens : c.itens;
            form->ctl.Memo1.setText(memo(c.linhasMemo < 0 ? g->linhas + 1 : c.linhasMemo));
            imprime(g->layout, itens ? QList<qint64>{pedido(1, itens)} : QList<qint64>{});
            EXPECT_EQ(paginas(*g), c.paginas(*g));
            EXPECT_EQ(recusas2->messages, QStringList{});
            EXPECT_EQ(form->RDprint2().FonteTamanhoPadrao(), textprint::Pitch::S17cpp);
        }
    }
}

// A memo line longer than 72 prints its first 72 characters; a shorter one is justified to 72 (Quarnel,
// Quarnel-Para) or printed as it stands (Aldrino). The label and the text keep the member's fonts.
TEST_F(MemoGuidesTest, QuarnelTypeMemoLines)
{
    // The long line has no blanks, so it offers no place to wrap or stretch, and its 80 characters
    // lose the last 8. The short one has gaps that justification can widen, which tells Aldrino's
    // plain printing from the others.
    const QString longa = semBrancos(80);
    const QString curta = "MANTER A -18 GRAUS";
    for (const Guia* g : tiposQuarnel) {
        SCOPED_TRACE(g->nome);
        fresh();
        form->ctl.Memo1.setText(longa + "\r\n" + curta);
        imprime(g->layout, {pedido(1, 1)});
        // One item on the first row and the closing line on the second put the first memo line two
        // below primeiraLinha. The label stands on that line only, and the next memo line has
        // nothing at its column.
        const int linha = g->primeiraLinha + 2;
        EXPECT_EQ(textAt(Printer::RD2, 1, linha, g->colunaRotulo), "OBS:");
        EXPECT_EQ(textAt(Printer::RD2, 1, linha, g->colunaTexto), " " + longa.left(72));
        EXPECT_EQ(textAt(Printer::RD2, 1, linha + 1, g->colunaRotulo), std::nullopt);
        EXPECT_EQ(textAt(Printer::RD2, 1, linha + 1, g->colunaTexto),
                  " " + (g == &aldrino ? curta : JustificaTexto(curta, 72)));
        // The flags are compared for all records on the two memo lines, so the label and both
        // texts must share one value: 16 in Quarnel-Para, 64 in the other two.
        const int fonte = g == &quarnelPara ? 16 : 64;
        for (const auto& r : form->RDprint2().pages()[0].records)
            if (r.line >= linha && r.line <= linha + 1) {
                EXPECT_EQ(r.flags, fonte);
            }
    }
}

// The order's observation joins Memo1 for the call; Memo1 has its text back afterwards (Quarnel-Para's
// trimmed) and also after a failure half-way, so that the next print joins it once.
TEST_F(MemoGuidesTest, QuarnelTypeMemoBackAfterTheCall)
{
    // The leading blank and the final line break make the two ways of restoring visible: Quarnel
    // and Aldrino give the text back character by character, Quarnel-Para gives it back trimmed.
    const QString proprio = " MANTER REFRIGERADO\r\n";
    for (const Guia* g : tiposQuarnel) {
        SCOPED_TRACE(g->nome);
        const QString devolvido = g == &quarnelPara ? QString("MANTER REFRIGERADO") : proprio;
        fresh();
        const qint64 p = pedido(1, 2, "PRODUTO INSPECIONADO");
        form->ctl.Memo1.setText(proprio);
        form->RDprint2().setTamanhoQteColunas(colunas2);
        // NOTAS is missing from the report, so the guide raises before it finishes and the memo
        // check below sees only what the failure path restores.
        form->prepara({.pedidos = {p}, .relatorioSql = relatorioSem({"NOTAS"})});
        EXPECT_ANY_THROW(g->layout(form.get()));
        EXPECT_EQ(form->ctl.Memo1.text(), devolvido);

        // Goes on with a new form and the same order, starting from the text the failed print gave
        // back. If the observation had stayed in Memo1, it would appear twice in the line read
        // below.
        novoForm();
        form->ctl.Memo1.setText(devolvido);
        imprime(g->layout, {p});
        const int linha = g->primeiraLinha + 3;
        // Two items and the closing line put the memo three below primeiraLinha. The own text and
        // the observation share one line although the text may end in a line break, unlike in
        // Holbrena; simplified() removes the justification's extra blanks so that one string fits
        // the three guides.
        EXPECT_EQ(textAt(Printer::RD2, 1, linha, g->colunaTexto).value_or("").simplified(),
                  "MANTER REFRIGERADO PRODUTO INSPECIONADO");
        EXPECT_EQ(textAt(Printer::RD2, 1, linha + 1, g->colunaTexto), std::nullopt);
        EXPECT_EQ(form->ctl.Memo1.text(), devolvido);
    }
}

// The header values and the frame's rules of each member.
TEST_F(MemoGuidesTest, QuarnelTypeFrames)
{
    // A cell without a text expects that no record starts there, which is how the cases state that
    // a value is left out.
    struct Celula {
        int linha, coluna;
        std::optional<QString> texto;
    };
    struct Caso {
        const char* nome;
        const Guia& guia;
        // Changes the form after fresh() and before the print, so each case starts from the
        // default values and alters only its own fields.
        std::function<void(test::FakeCertificadoInspecao&)> prepara;
        std::vector<Celula> celulas;
    };
    const auto nada = [](test::FakeCertificadoInspecao&) {};
    // The boarding point has 29 characters and is expected as its first 21, PONTO DE EMBARQUE TRA,
    // so the case checks the field's cut as well. The empty brand separates Quarnel, which prints
    // nothing there, from Aldrino, which keeps its fixed text.
    const auto transferencia = [](test::FakeCertificadoInspecao& f) {
        f.ctl.CheckBox2.value = true;
        f.ctl.edtRemetente.value = "REM T";
        f.ctl.edtEmbarcador.value = "EMB T";
        f.ctl.edtEstabelecimentoOrigem.value = "ORIGEM T";
        f.ctl.edtPontoEmbarque.value = "PONTO DE EMBARQUE TRANSFERIDO";
        f.ctl.edtMarca.value = "";
    };
    // Two edits hold only blanks and must count as empty. The third begins with a blank that is
    // kept, hence the two blanks after the dash in the expected text.
    const auto edits = [](test::FakeCertificadoInspecao& f) {
        f.ctl.edit_consignatario.value = "   ";
        f.ctl.edit_remetente.value = "  ";
        f.ctl.edit_embarcador.value = " EMBARCADOR X";
    };
    // Midnight is a valid QTime and not a null one, so this checks that the guides leave out a
    // time of zero as well.
    const auto semLacre = [](test::FakeCertificadoInspecao& f) { f.ctl.AdrockDateTimeEdit3.value = QTime(0, 0); };
    // The default dates differ on purpose of the rule: Quarnel and Quarnel-Para show the report's
    // 5 February, Aldrino 7 March because no billing date is given. Quarnel and Aldrino print two
    // digits of the year, Quarnel-Para four.
    const Caso casos[] = {
        {"Quarnel", quarnel, nada,
         {{25, 110, "Temp.: -18 GRAUS"},
          {27, 90, "1234 - FRIGORIFICO MODELO LTDA"},
          {28, 25, "MODELO - S.I.F.: 1234"},
          {28, 90, "SUPERMERCADO CLIENTE LTDA"},
          {29, 35, "SIF 1234"},
          {29, 90, "1234 - FRIGORIFICO MODELO LTDA"},
          {30, 50, "ABC1D23"},
          {30, 90, "SAO PAULO - SP"},
          {31, 35, "06:45:00"},
          {31, 90, "778899 / S.I.F 1234"},
          {35, 54, "CUIABA - MT"},
          {35, 91, "05"},
          {35, 103, "Fevereiro"},
          {35, 132, "25"}}},
        {"Quarnel, transfer edits with an empty brand: nothing at the brand", quarnel, transferencia,
         {{27, 90, "REM T"}, {28, 25, std::nullopt}, {29, 35, "ORIGEM T"}, {29, 90, "EMB T"}, {35, 54, "PONTO DE EMBARQUE TRA"}}},
        {"Quarnel, blank override edits leave the report's values; the shipper's edit as typed", quarnel, edits,
         {{27, 90, "1234 - FRIGORIFICO MODELO LTDA"}, {28, 90, "SUPERMERCADO CLIENTE LTDA"}, {29, 90, "1234 -  EMBARCADOR X"}}},
        {"Quarnel, a seal time of zero", quarnel, semLacre, {{31, 35, std::nullopt}}},
        {"Quarnel-Para", quarnelPara, nada,
         {{30, 108, "Temp.: -18 GRAUS"},
          {30, 85, "      3,00"},
          {32, 88, "1234 - FRIGORIFICO MODELO LTDA"},
          {33, 88, "SUPERMERCADO CLIENTE LTDA"},
          {34, 90, "1234 - FRIGORIFICO MODELO LTDA"},
          {35, 50, "ABC1D23"},
          {35, 88, "SAO PAULO - SP"},
          {36, 35, "06:45:00"},
          {36, 88, "778899 / S.I.F 1234"},
          {40, 75, "05"},
          {40, 98, "Fevereiro"},
          {40, 125, "2025"}}},
        {"Quarnel-Para, transfer edits", quarnelPara, transferencia, {{32, 88, "REM T"}, {34, 90, "EMB T"}}},
        {"Quarnel-Para, blank override edits", quarnelPara, edits,
         {{32, 88, "1234 - FRIGORIFICO MODELO LTDA"}, {33, 88, "SUPERMERCADO CLIENTE LTDA"}, {34, 90, "1234 -  EMBARCADOR X"}}},
        {"Quarnel-Para, a seal time of zero", quarnelPara, semLacre, {{36, 35, std::nullopt}}},
        {"Aldrino", aldrino, nada,
         {{24, 110, "Temp.: -18 GRAUS"},
          {27, 31, "CUIABA - MT"},
          {27, 90, "FRIGORIFICO MODELO LTDA"},
          {28, 25, "ALDRINO - S.I.F.: 3861"},
          {28, 90, "SUPERMERCADO CLIENTE LTDA"},
          {29, 35, "SIF 1234"},
          {29, 90, "FRIGORIFICO MODELO LTDA"},
          {30, 50, "ABC1D23"},
          {30, 90, "SAO PAULO - SP"},
          {31, 39, "06:45:00"},
          {31, 90, "778899 / S.I.F 1234"},
          {32, 80, "3"},
          {35, 33, AlinhaDireita("CUIABA - MT", 30)},
          {35, 88, "07"},
          {35, 99, "Março"},
          {35, 126, "25"}}},
        {"Aldrino, given transfer edits; the empty brand leaves the fixed text", aldrino, transferencia,
         {{27, 31, "PONTO DE EMBARQUE TRA"}, {27, 90, "REM T"}, {28, 25, "ALDRINO - S.I.F.: 3861"}, {29, 35, "ORIGEM T"}, {29, 90, "EMB T"}}},
        {"Aldrino ignores the override edits", aldrino,
         [](test::FakeCertificadoInspecao& f) {
             // If Aldrino read these edits, OUTRO or day 10 would appear; the expected cells are
             // the same as in its default case.
             f.ctl.edit_consignatario.value = "OUTRO";
             f.ctl.edit_remetente.value = "OUTRO";
             f.ctl.edit_data_emissao.value = QDate(2025, 1, 10);
         },
         {{27, 90, "FRIGORIFICO MODELO LTDA"}, {28, 90, "SUPERMERCADO CLIENTE LTDA"}, {35, 88, "07"}}},
        {"Aldrino, a seal time of zero", aldrino, semLacre, {{31, 39, std::nullopt}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        const qint64 p = pedido(1, 2);
        c.prepara(*form);
        imprime(c.guia.layout, {p});
        for (const Celula& cel : c.celulas)
            EXPECT_EQ(textAt(Printer::RD2, 1, cel.linha, cel.coluna), cel.texto) << cel.linha << "," << cel.coluna;
    }
}

// The date: Quarnel and Quarnel-Para the typed date, else the report's issue date; Aldrino the company's
// billing date, today when the function gives nothing or raises (and the host's transaction goes on).
TEST_F(MemoGuidesTest, QuarnelTypeDates)
{
    // The typed 10 January replaces the report's 5 February. This print uses the form from SetUp.
    form->ctl.edit_data_emissao.value = QDate(2025, 1, 10);
    imprime(impressao_guia_transito_quarnel, {pedido(1, 1)});
    EXPECT_EQ(textAt(Printer::RD2, 1, 35, 91), "10");
    EXPECT_EQ(textAt(Printer::RD2, 1, 35, 103), "Janeiro");

    struct Caso {
        const char* nome;
        // A null value makes the company's function raise, 0 lets it return; a null
        // dataFaturamento beside the 0 stands for a function that answers without a date.
        QVariant imprimeDados;
        QDateTime dataFaturamento;
        const char* dia;
        const char* ano;
    };
    const Caso casos[] = {
        {"the function's date", 0, QDateTime(QDate(2024, 12, 20), QTime(0, 0)), "20", "24"},
        {"no date", 0, {}, "07", "25"},
        {"the function raises", {}, {}, "07", "25"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        empresa.imprimeDadosCertificado = c.imprimeDados;
        empresa.dataFaturamento = c.dataFaturamento;
        fresh();
        const qint64 p = pedido(1, 2);
        // The print runs inside an open transaction and the count is asked before the commit. It
        // can answer 1, the single order created above, only if an error in the billing function
        // has not left the transaction unusable.
        exec("begin");
        imprime(impressao_guia_transito_aldrino, {p});
        EXPECT_EQ(scalar("select count(*) from zorla_ven.pedido"), "1");
        exec("commit");
        EXPECT_EQ(textAt(Printer::RD2, 1, 35, 88), c.dia);
        EXPECT_EQ(textAt(Printer::RD2, 1, 35, 126), c.ano);
    }
}

// DIVERSOS comes before the override edit; at a break inside the items the frame reads the next item's row
// (its destination), while the consignee is the first row's.
TEST_F(MemoGuidesTest, QuarnelTypeDiversosAndTheNextRow)
{
    for (const Guia* g : tiposQuarnel) {
        SCOPED_TRACE(g->nome);
        // Quarnel-Para's frame sits lower and two columns further left than that of the other two,
        // which share their positions here.
        const int linhaConsignatario = g == &quarnelPara ? 33 : 28;
        const int coluna = g == &quarnelPara ? 88 : 90;
        const int linhaDestino = g == &quarnelPara ? 35 : 30;
        fresh();
        form->ctl.edit_consignatario.value = "OUTRO CLIENTE";
        imprimeComDiversos(g->layout, {pedido(1, 2)}, true);
        EXPECT_EQ(textAt(Printer::RD2, 1, linhaConsignatario, coluna), "DIVERSOS");
        EXPECT_EQ(textAt(Printer::RD2, 1, linhaDestino, coluna), "DIVERSOS");

        // A consignee and a destination of each row's own: the break before the last item shows its
        // destination and the first row's consignee.
        fresh();
        // One item more than the page holds forces a break inside the items. For Quarnel that is
        // after item 10, when the report already stands on row 11.
        const qint64 p = pedido(1, g->linhas + 1);
        imprime(g->layout, {p},
                {.relatorioSql = relatorioSem({"CONSIGNATARIO", "DESTINO"},
                                              "'CLIENTE ' || DESCRICAO CONSIGNATARIO, 'DESTINO ' || DESCRICAO DESTINO")});
        ASSERT_EQ(form->RDprint2().pages().size(), 2u);
        // Pages 1 and 2 are both expected to show the last item's destination: page 1 because the
        // frame reads the row that comes next, page 2 because that row is its own. The consignee
        // stays that of ITEM 01 on both.
        const QString ultimo = descricao(g->linhas + 1);
        for (int pagina : {1, 2}) {
            SCOPED_TRACE(pagina);
            EXPECT_EQ(textAt(Printer::RD2, pagina, linhaDestino, coluna), "DESTINO " + ultimo);
            EXPECT_EQ(textAt(Printer::RD2, pagina, linhaConsignatario, coluna), "CLIENTE ITEM 01");
        }
    }
}

// Quarnel-Para's frame at a break between two memo lines prints NOTAS at 27 and the series at 50; its other
// frames at 23 and 53.
TEST_F(MemoGuidesTest, QuarnelParaColumnsAtAnObservationBreak)
{
    form->ctl.Memo1.setText(memo(20));
    imprime(impressao_guia_transito_quarnel_para, {pedido(1, 14)});
    // Page 1 breaks at the closing step, page 2 between two memo lines, page 3 is the last.
    ASSERT_EQ(form->RDprint2().pages().size(), 3u);
    const struct {
        int pagina, notas, serie;
    } esperado[] = {{1, 23, 53}, {2, 27, 50}, {3, 23, 53}};
    for (const auto& e : esperado) {
        SCOPED_TRACE(e.pagina);
        EXPECT_EQ(textAt(Printer::RD2, e.pagina, 30, e.notas), "5001");
        EXPECT_EQ(textAt(Printer::RD2, e.pagina, 30, e.serie), "1");
    }
    // The shifted columns must still leave room for their neighbours, so the whole document is
    // checked for text over text, not only the two values.
    EXPECT_EQ(test::overprints(form->RDprint2()), QStringList{});
}

TEST_F(MemoGuidesTest, NullFormRaises)
{
    // Expects the library's own error type for a missing form in all four guides, Holbrena
    // included, so the pointer has to be checked before its first use.
    for (const Guia* g : {&holbrena, &quarnel, &quarnelPara, &aldrino})
        EXPECT_THROW(g->layout(nullptr), zorla::Error);
}
