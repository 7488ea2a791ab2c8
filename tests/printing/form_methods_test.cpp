// The certificate form's own methods: the DIVERSOS decision and the line-break removal.
#include "PrintTest.h"

#include "printing/form/TF_CertificadoInspecaoAvulsa.h"

using zorla::test::PreparoImpressao;

namespace {

// A report of two rows with the given consignees and destinations.
QString relatorio(const QString& c1, const QString& d1, const QString& c2, const QString& d2)
{
    // The multi-argument arg() fills all four places in one pass, so a value that itself contained
    // %1 would not be expanded again. The values land inside SQL quotes unescaped, so they must
    // not contain a single quote. ORDER BY N fixes which row comes first, and the tests below
    // depend on that.
    return QStringLiteral("SELECT * FROM (VALUES (1, '%1', '%2'), (2, '%3', '%4')) V(N, CONSIGNATARIO, DESTINO) ORDER BY N")
        .arg(c1, d1, c2, d2);
}

}  // namespace

// Each case calls VerificaDiversos twice on the same form: first on the second row to take the
// decision, then on the first row with changed inputs to show that the decision stays.
TEST_F(PrintTest, VerificaDiversosDecidesOnTheFirstCallOnly)
{
    struct Case {
        const char* name;
        bool metodoC;
        int pedidos;
        QString c1, d1, c2, d2;  // first and second report rows
        bool expected;
    };
    // The decision is true only when consignee and destination both differ from the reference
    // values and there is more than one order. A/X against B/X gives false because the destination
    // matches, while A/X against a/x gives true because the comparison is case-sensitive.
    const Case cases[] = {
        {"consignee and destination differ, two orders", false, 2, "A", "X", "B", "Y", true},
        {"only the consignee differs", false, 2, "A", "X", "B", "X", false},
        {"only the destination differs", false, 2, "A", "X", "A", "Y", false},
        {"one order", false, 1, "A", "X", "B", "Y", false},
        {"case counts", false, 2, "A", "X", "a", "x", true},
        // Under METODO_C the reference values are the initial ones, which a layout sets from the first row.
        {"METODO_C compares with the initial values", true, 2, "A", "X", "B", "Y", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(std::string("update zorla.config_zorla set calculo_faturamento = '") + (c.metodoC ? "METODO_C" : "METODO_A") + "'");
        PreparoImpressao p;
        p.pedidos = c.pedidos == 1 ? QList<qint64>{1} : QList<qint64>{1, 2};
        p.relatorioSql = relatorio(c.c1, c.d1, c.c2, c.d2);
        form->prepara(p);
        if (c.metodoC) {
            // The host's reference values are then overwritten by the layout's initial ones.
            form->ConsignatarioAnterior = QStringLiteral("ignored");
            form->ConsignatarioInicial = c.c1;
            form->DestinoInicial = c.d1;
        }
        zorla::db::Query& r = form->Q_RelatorioFrig();
        // Without this step the current row would still be the first one, and the expected c2 and
        // d2 below would not be met.
        r.next();  // the layouts call it once the report has moved on
        form->VerificaDiversos();
        EXPECT_EQ(form->ImprimeDiversos, c.expected);
        EXPECT_TRUE(form->DiversosVerificado);
        EXPECT_EQ(form->ConsignatarioAtual, c.c2);
        EXPECT_EQ(form->DestinoAtual, c.d2);
        if (c.metodoC) {
            // The placeholder text set above must be gone: under METODO_C the call itself copies
            // the initial consignee into ConsignatarioAnterior.
            EXPECT_EQ(form->ConsignatarioAnterior, c.c1);
        }

        // A later call with inputs that would flip the decision keeps it, but still follows the row.
        form->ConsignatarioAnterior = c.expected ? c.c2 : QStringLiteral("other");
        form->DestinoAnterior = c.expected ? c.d2 : QStringLiteral("other");
        // For a true case the single order alone would now give false; for a false case five
        // orders and the reference "other" would give true.
        form->QtdePedidos = c.expected ? 1 : 5;
        // Back on the first row, the Atual fields must show c1 and d1, so they are read on every
        // call even though the decision is not.
        r.prior();
        form->VerificaDiversos();
        EXPECT_EQ(form->ImprimeDiversos, c.expected);
        EXPECT_EQ(form->ConsignatarioAtual, c.c1);
        EXPECT_EQ(form->DestinoAtual, c.d1);
    }
}

TEST_F(PrintTest, VerificaDiversosUnderMetodoCWithOneRowNeverPrintsDiversos)
{
    exec("update zorla.config_zorla set calculo_faturamento = 'METODO_C'");
    PreparoImpressao p;
    p.pedidos = {1, 2};
    p.relatorioSql = QStringLiteral("SELECT 'A' CONSIGNATARIO, 'X' DESTINO");
    form->prepara(p);
    // Compared with B/Y, the row A/X and two orders would give true. The initial values A/X take
    // their place under METODO_C, so nothing differs and the result is false.
    form->ConsignatarioAnterior = QStringLiteral("B");
    form->DestinoAnterior = QStringLiteral("Y");
    form->ConsignatarioInicial = QStringLiteral("A");
    form->DestinoInicial = QStringLiteral("X");
    form->Q_RelatorioFrig().next();  // past the only row: it stays current
    form->VerificaDiversos();
    EXPECT_FALSE(form->ImprimeDiversos);
}

TEST_F(PrintTest, VerificaDiversosNeedsTheReportColumns)
{
    PreparoImpressao p;
    p.pedidos = {1, 2};
    p.relatorioSql = QStringLiteral("SELECT 'A' CONSIGNATARIO");
    form->prepara(p);
    EXPECT_THROW(form->VerificaDiversos(), zorla::Error);
    // The missing DESTINO column makes the call throw before the flag is set, so a failed call
    // does not count as the one that decides.
    EXPECT_FALSE(form->DiversosVerificado);
}

TEST(RetiraQuebraLinha, ReplacesLineBreaksByBlanksKeepingTheLength)
{
    struct Case {
        QString in, out;
    };
    // In the second case the trimmed text is A, CR, B, so three characters are scanned from the
    // start of the untrimmed text, and the two closing line feeds stay. CR LF becomes two blanks,
    // not one, which keeps the length.
    const Case cases[] = {
        {QStringLiteral("A\r\nB"), QStringLiteral("A  B")},
        {QStringLiteral("\nA\rB\n\n"), QStringLiteral(" A B\n\n")},
        {QStringLiteral("ABC"), QStringLiteral("ABC")},
        {QString(), QString()},
        // Only as many characters as the trimmed text has are scanned: with leading blanks the end stays.
        {QStringLiteral("  A\r\n"), QStringLiteral("  A\r\n")},
        {QStringLiteral("  A\r\nB"), QStringLiteral("  A \nB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(zorla::RetiraQuebraLinha(c.in), c.out);
    }
}

TEST_F(PrintTest, BothFormsRemoveLineBreaksAlike)
{
    // The queries and the printer throw, so the test fails if removing line breaks ever reaches
    // for them. All edit accessors may share one model because only the string method is called.
    struct Avulsa : zorla::TF_CertificadoInspecaoAvulsa {
        zorla::db::Query& Q_Certificado_Avulsa() override { throw std::logic_error("unused"); }
        zorla::db::Query& Q_Empresa() override { throw std::logic_error("unused"); }
        zorla::textprint::TextPagePrinter& RDprint1() override { throw std::logic_error("unused"); }
        zorla::test::EditModel e;
        zorla::host::EditControl& Edit2() override { return e; }
        zorla::host::EditControl& Edit3() override { return e; }
        zorla::host::EditControl& Edit4() override { return e; }
        zorla::host::EditControl& Edit5() override { return e; }
        zorla::host::EditControl& Edit6() override { return e; }
        zorla::host::EditControl& Edit7() override { return e; }
        zorla::host::EditControl& Edit8() override { return e; }
        zorla::host::EditControl& Edit9() override { return e; }
        zorla::host::EditControl& Edit10() override { return e; }
        zorla::host::EditControl& Edit11() override { return e; }
        zorla::host::EditControl& Edit12() override { return e; }
        zorla::host::EditControl& Edit13() override { return e; }
        zorla::host::EditControl& Edit14() override { return e; }
        zorla::host::EditControl& Edit15() override { return e; }
        zorla::test::MemoModel m;
        zorla::host::MemoControl& Memo1() override { return m; }
    } avulsa;
    const QString text = QStringLiteral("OBS\r\nLINHA 2\nFIM");
    EXPECT_EQ(avulsa.RetiraQuebraLinha(text), QStringLiteral("OBS  LINHA 2 FIM"));
    // The line above pins the expected text, so this comparison cannot pass merely because both
    // forms are wrong in the same way.
    EXPECT_EQ(form->RetiraQuebraLinha(text), avulsa.RetiraQuebraLinha(text));
}

TEST_F(PrintTest, DocumentKindFollowsTheRadioGroup)
{
    // The first element is spelled std::pair because the element type is deduced from it; the bare
    // braces after it could not supply one.
    for (auto [index, kind] : {std::pair{0, "G"}, {1, "C"}, {2, "C"}}) {
        form->ctl.AdrockRadioGroup1.index = index;
        EXPECT_EQ(zorla::TipoDocumento(*form), QString::fromLatin1(kind)) << index;
    }
}
