// The frame's value rules, the edible check and the entry lots of the two-branch certificates.
#include "VesmarFixture.h"

#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "printing/layouts/twobranch/U_ImpressaoCertificadoSanitarioVesmarCarvel.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar.h"
#include "printing/layouts/twobranch/U_Impressao_Certificado_Sanitario_Vesmar_Tolvane.h"

#include <QLoggingCategory>

using namespace zorla;
using Form = zorla::test::FakeCertificadoInspecao;

// Runs the Vesmar-family certificate layouts on a fake form and checks what they leave behind:
// text at fixed page, line and column positions, messages, flags and the document stamps on entry
// lots. A test resets its state with fresh(), seeds orders with pedido(), sets form edits or table
// values, then prints and reads back through textAt() or the database. Most cases print through
// imprime(); those that need a hand in between, or expect a failure, call prepara() and then the
// layout itself. The form, the seeded rows and the lots map are shared fixture state, so edits and
// updates must come after fresh() and before the layout runs.
class FrameTest : public VesmarTest {};

// One item on the Vesmar certificate's edible page: each case sets the form and reads the frame cells.
TEST_F(FrameTest, ValueRules)
{
    // The optional keeps two results apart: std::nullopt expects no text at the position, while a
    // string of blanks expects those blanks to have been printed there.
    struct Cell {
        int line, column;
        std::optional<QString> text;  // nothing: no text there
    };
    // A case that gives only name, edit and cells prints one order with the default preparation.
    // The cells are compared exactly, leading blanks included.
    struct Case {
        const char* nome;
        std::function<void(Form&)> ajusta;
        std::vector<Cell> celulas;
        zorla::test::PreparoImpressao preparo = {};
        // Works as a switch more than a count: the loop adds one second order for a value above 1.
        int pedidos = 1;
    };
    // Small differences in the typed text decide several cases. "0" degrees prints nothing, but "
    // 0" prints " 0 GRAUS", so the zero test is on the untrimmed text. Copies of 0 or -3 print
    // nothing, 3 is padded to "03" and 12 stays "12". A typed issue date of 2024-12-25 replaces
    // the default 05 Fevereiro 2025 in all three footer cells.
    const std::vector<Case> cases = {
        {"report values", [](Form&) {},
         {{35, 30, "5001"}, {35, 60, "0"}, {35, 122, std::nullopt}, {37, 37, "CUIABA - MT"},
          {37, 106, "FRIGORIFICO MODELO LTDA"}, {39, 106, "SUPERMERCADO CLIENTE LTDA"}, {41, 49, "SIF 1234"},
          {41, 106, "FRIGORIFICO MODELO LTDA"}, {43, 36, "ROD: ABC1D23/XYZ9K87"}, {43, 106, "SAO PAULO - SP"},
          {45, 49, std::nullopt}, {45, 106, "778899"}, {47, 99, std::nullopt},
          {50, 64, "                   CUIABA - MT"}, {50, 101, "05"}, {50, 115, "Fevereiro"}, {50, 150, "2025"}},
         {.reboques = "/XYZ9K87"}},
        {"edit_notas", [](Form& f) { f.ctl.edit_notas.value = "123 a 125"; }, {{35, 30, "123 a 125"}}},
        {"edGrau1 0 prints nothing", [](Form& f) { f.ctl.edGrau1.value = "0"; }, {{35, 122, std::nullopt}}},
        {"edGrau1 blank and 0 prints", [](Form& f) { f.ctl.edGrau1.value = " 0"; }, {{35, 122, " 0 GRAUS"}}},
        {"edGrau1 -18", [](Form& f) { f.ctl.edGrau1.value = "-18"; }, {{35, 122, "-18 GRAUS"}}},
        {"edit_consignatario of blanks prints blanks", [](Form& f) { f.ctl.edit_consignatario.value = "   "; },
         {{39, 106, "   "}}},
        {"header overrides", [](Form& f) {
             // The leading blank is deliberate: the cell expects " CLIENTE X", so the typed
             // consignee must reach the page untrimmed.
             f.ctl.edit_consignatario.value = " CLIENTE X";
             f.ctl.edit_remetente.value = "REMETENTE X";
             f.ctl.edit_embarcador.value = "EMBARCADOR X";
             f.ctl.edit_destino.value = "DESTINO X";
         },
         {{39, 106, " CLIENTE X"}, {37, 106, "REMETENTE X"}, {41, 106, "EMBARCADOR X"}, {43, 106, "DESTINO X"}}},
        {"header overrides of blanks keep the report's values", [](Form& f) {
             // For sender and shipper, blanks or a tab count as not filled and the report's value
             // stays. The consignee edit differs: its three blanks print as typed.
             f.ctl.edit_remetente.value = "  ";
             f.ctl.edit_embarcador.value = "\t";
         },
         {{37, 106, "FRIGORIFICO MODELO LTDA"}, {41, 106, "FRIGORIFICO MODELO LTDA"}}},
        {"DIVERSOS", [](Form&) {}, {{39, 106, "DIVERSOS"}, {43, 106, "DIVERSOS"}},
         {.consignatarioAnterior = "OUTRO CLIENTE", .destinoAnterior = "OUTRA CIDADE"}, 2},
        {"DIVERSOS under overrides", [](Form& f) {
             // Both conditions for DIVERSOS hold here, two orders and differing earlier values, so
             // the case shows that a typed consignee and destination win over it.
             f.ctl.edit_consignatario.value = "CLIENTE X";
             f.ctl.edit_destino.value = "DESTINO X";
         },
         {{39, 106, "CLIENTE X"}, {43, 106, "DESTINO X"}},
         {.consignatarioAnterior = "OUTRO CLIENTE", .destinoAnterior = "OUTRA CIDADE"}, 2},
        {"one order never prints DIVERSOS", [](Form&) {}, {{39, 106, "SUPERMERCADO CLIENTE LTDA"}},
         {.consignatarioAnterior = "OUTRO CLIENTE", .destinoAnterior = "OUTRA CIDADE"}},
        {"CheckBox2 and the transfer edits", [](Form& f) {
             f.ctl.CheckBox2.value = true;
             f.ctl.edtPontoEmbarque.value = "PORTO";
             f.ctl.edtRemetente.value = "REM T";
             f.ctl.edtMarca.value = "";
             f.ctl.edtEstabelecimentoOrigem.value = "EST T";
             f.ctl.edtEmbarcador.value = "EMB T";
             // Filled to lose: with CheckBox2 ticked the sender cell must show "REM T" from
             // edtRemetente, not this ordinary override.
             f.ctl.edit_remetente.value = "NAO";
         },
         {{37, 37, "PORTO"}, {37, 106, "REM T"}, {39, 37, std::nullopt}, {41, 49, "EST T"}, {41, 106, "EMB T"}}},
        {"seal time", [](Form& f) { f.ctl.AdrockDateTimeEdit3.value = QTime(14, 30); }, {{45, 49, "14:30:00"}}},
        {"seal time 0", [](Form& f) { f.ctl.AdrockDateTimeEdit3.value = QTime(0, 0); }, {{45, 49, std::nullopt}}},
        {"edVias 0", [](Form& f) { f.ctl.edVias.typed = "0"; }, {{47, 99, std::nullopt}}},
        {"edVias 3", [](Form& f) { f.ctl.edVias.typed = "3"; }, {{47, 99, "03"}}},
        {"edVias 12", [](Form& f) { f.ctl.edVias.typed = "12"; }, {{47, 99, "12"}}},
        {"edVias -3", [](Form& f) { f.ctl.edVias.typed = "-3"; }, {{47, 99, std::nullopt}}},
        {"issue date typed", [](Form& f) { f.ctl.edit_data_emissao.value = QDate(2024, 12, 25); },
         {{50, 101, "25"}, {50, 115, "Dezembro"}, {50, 150, "2024"}}},
    };
    for (const Case& c : cases) {
        // All cases share the same assertion line, so the trace is what tells which case failed.
        SCOPED_TRACE(c.nome);
        fresh();
        QList<qint64> pedidos{pedido(1, 1)};
        if (c.pedidos > 1)
            pedidos << pedido(2, 1, 1, {}, 5002);
        // The edits go in after the orders are seeded and before imprime(), because the layout
        // reads the form while it prints.
        c.ajusta(*form);
        imprime(impressao_certificado_sanitario_vesmar, pedidos, c.preparo);
        for (const Cell& cell : c.celulas)
            EXPECT_EQ(textAt(1, cell.line, cell.column), cell.text) << cell.line << ":" << cell.column;
    }
}

TEST_F(FrameTest, OriginRule)
{
    // The cases walk down an order of preference: the company's establishment text as it stands,
    // then EdtSIF behind "SIF - ", then the company's own SIF behind the same prefix. EdtSIF is
    // tested for blanks but printed untrimmed, so " 4321" gives "SIF -  4321" with two blanks,
    // while "  " falls through to "SIF - 1234".
    struct Case {
        const char* nome;
        QString estabelecimento;  // the company's ESTABELECIMENTO_ORIGEM
        QString edtSif;
        QString origem;
    };
    const std::vector<Case> cases = {
        {"establishment of origin", "SIF 1234 UNIDADE", "4321", "SIF 1234 UNIDADE"},
        {"EdtSIF filled", "", " 4321", "SIF -  4321"},
        {"EdtSIF blank", "", "  ", "SIF - 1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        // There is no WHERE, so every company row gets the case's value; an empty string is what
        // lets the rule move on to EdtSIF.
        exec("update zorla_fis.empresa set estabelecimento_origem = '" + c.estabelecimento.toStdString() + "'");
        // Filled in the first case too, where "4321" must not appear because the establishment
        // text comes first.
        form->ctl.EdtSIF.value = c.edtSif;
        imprime(impressao_certificado_sanitario_vesmar, {pedido(1, 1)});
        EXPECT_EQ(textAt(1, 41, 49), c.origem);
    }
}

// Under METODO_C the flow's first row stands in for the initial consignee and destination that this family
// never sets: "DIVERSOS" only when the orders go to different clients (the host's reference values do not
// count under METODO_C).
TEST_F(FrameTest, MetodoCPrintsDiversosOnlyForOrdersOfDifferentClients)
{
    // The two flags are independent inputs; DIVERSOS is expected just where both are true, in the
    // second case.
    struct Case {
        const char* nome;
        bool metodoC;
        bool doisClientes;
        QString consignatario, destino;
    };
    const std::vector<Case> cases = {
        {"METODO_C, two orders of one client", true, false, "SUPERMERCADO CLIENTE LTDA", "SAO PAULO - SP"},
        {"METODO_C, two orders of two clients", true, true, "DIVERSOS", "DIVERSOS"},
        {"METODO_A, two orders of one client", false, false, "SUPERMERCADO CLIENTE LTDA", "SAO PAULO - SP"},
    };
    // A report whose rows carry their own order's client, as the host's report of one client does.
    const QString relatorioPorPedido = zorla::test::relatorioPadraoSql()
                                           .replace("MIN(MIN(CLIENTE.RAZAO_SOCIAL)) OVER ()", "MIN(CLIENTE.RAZAO_SOCIAL)")
                                           .replace("MAX(MAX(CLIENTE.RAZAO_SOCIAL)) OVER ()", "MAX(CLIENTE.RAZAO_SOCIAL)")
                                           .replace("MIN(MIN(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF))) OVER ()",
                                                    "MIN(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF))")
                                           .replace("MAX(MAX(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF))) OVER ()",
                                                    "MAX(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF))");
    // QString::replace leaves the text alone when nothing matches, so a changed report query would
    // quietly keep its load-wide client values. Each missed replacement leaves an extra "OVER ()"
    // behind and pushes this count above 3, which stops the test before it checks the wrong
    // report.
    ASSERT_EQ(relatorioPorPedido.count("OVER ()"), 3) << "the invoices and brand still over the whole load";
    // The layouts print both values at column 106 but on different lines: Tolvane has them four
    // lines higher, at 35 and 39 instead of 39 and 43.
    struct Membro {
        void (*imprime)(TF_CertificadoInspecao*);
        int linhaConsignatario, linhaDestino;
    };
    const Membro membros[] = {{impressao_certificado_sanitario_vesmar, 39, 43},
                              {impressao_certificado_sanitario_vesmar_tolvane, 35, 39},
                              {ImpressaoCertificadoSanitarioVesmarCarvel, 39, 43}};
    for (const Case& c : cases)
        for (const Membro& m : membros) {
            SCOPED_TRACE(c.nome);
            SCOPED_TRACE(m.linhaConsignatario);
            fresh();
            exec(std::string("update zorla.config_zorla set calculo_faturamento = '")
                 + (c.metodoC ? "METODO_C" : "METODO_A") + "'");
            // The first call of VerificaDiversos, after the first item, decides: it meets the second order.
            QList<qint64> pedidos{pedido(1, 1)};
            // Must stay between the two pedido() calls. Neither call names a client, so it is
            // seeding this one before the second order that sends that order to someone else.
            if (c.doisClientes)
                seed->cliente({.razaoSocial = QStringLiteral("ACOUGUE OUTRO LTDA"), .cidade = QStringLiteral("CAMPINAS")});
            pedidos << pedido(2, 2, 1, {}, 5002);
            imprime(m.imprime, pedidos, {.relatorioSql = relatorioPorPedido});
            // Checks the form's flag as well as the text, so a right-looking cell cannot hide a
            // wrong decision.
            EXPECT_EQ(form->ImprimeDiversos, c.metodoC && c.doisClientes);
            EXPECT_EQ(textAt(1, m.linhaConsignatario, 106), c.consignatario);
            EXPECT_EQ(textAt(1, m.linhaDestino, 106), c.destino);
        }
}

// A NULL DATA_EMISSAO is today (the fixed clock) in the footer's day, month and year, on both variants.
TEST_F(FrameTest, NullIssueDateIsToday)
{
    for (int comestivel : {1, 0}) {
        SCOPED_TRACE(comestivel);
        fresh();
        const qint64 p = pedido(1, 1, comestivel);
        // Runs after pedido(), which creates the invoice; before it there would be no row to
        // clear.
        exec("update zorla_mat.nota_saida set data_emissao = null");
        imprime(impressao_certificado_sanitario_vesmar, {p});
        const int linha = comestivel ? 50 : 49;
        // The fixed clock gives 07 Março, while the seeded invoice date prints as 05 Fevereiro, so
        // a date that was not cleared would show up in the day and month.
        EXPECT_EQ(textAt(1, linha, 101), "07");
        EXPECT_EQ(textAt(1, linha, 115), "Março");
        EXPECT_EQ(textAt(1, linha, 150), "2025");
    }
}

// Checks the cells where the two other layouts differ from the Vesmar certificate, each for an
// edible product (1) and another (0).
TEST_F(FrameTest, MembersDepartFromTheVesmarCertificate)
{
    // Tolvane: the truck's plate alone, today's date, the city two columns left on the other variant.
    for (int comestivel : {1, 0}) {
        SCOPED_TRACE(comestivel);
        fresh();
        imprime(impressao_certificado_sanitario_vesmar_tolvane, {pedido(1, 1, comestivel)}, {.reboques = "/XYZ9K87"});
        // The trailer "/XYZ9K87" is handed over but must not print; the Vesmar certificate shows
        // "ROD: ABC1D23/XYZ9K87" from the same input.
        EXPECT_EQ(textAt(1, 39, 34), "ROD: ABC1D23");
        EXPECT_EQ(textAt(1, 47, comestivel ? 64 : 62), "                   CUIABA - MT");
        EXPECT_EQ(textAt(1, 47, 101), "07");
        EXPECT_EQ(textAt(1, 47, 117), "Março");
        EXPECT_EQ(textAt(1, 47, 150), "2025");
    }
    // VesmarCarvel: both variants on the edible positions, today's date.
    for (int comestivel : {1, 0}) {
        SCOPED_TRACE(comestivel);
        fresh();
        imprime(ImpressaoCertificadoSanitarioVesmarCarvel, {pedido(1, 1, comestivel)});
        EXPECT_EQ(textAt(1, 16, 8), "ITEM 01");
        EXPECT_EQ(textAt(1, 50, 101), "07");
        EXPECT_EQ(textAt(1, 50, 115), "Março");
    }
}

TEST_F(FrameTest, EdibleCheckChoosesTheVariant)
{
    struct Case {
        const char* nome;
        QVariant primeiro, segundo;  // COMESTIVEL of the two orders' products
        int linhaAtual;              // the report's current row when the layout starts
        int primeiraLinha;           // where ITEM 01 prints
    };
    const std::vector<Case> cases = {
        {"edible", 1, 1, 1, 16},
        {"other", 0, 0, 1, 19},
        {"null reads as other", QVariant(), QVariant(), 1, 19},
        // The check reads the row the host left current; printing still starts at the first row.
        {"second row's order decides", 1, 0, 2, 19},
        {"second row's order decides, edible", 0, 1, 2, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        const qint64 a = pedido(1, 1, c.primeiro);
        const qint64 b = pedido(2, 1, c.segundo, {}, 5002);
        // This test bypasses imprime(), so it sets the width itself. A four-digit year printed
        // from column 150 ends at column 153.
        form->RDprint1().setTamanhoQteColunas(153);
        form->prepara({.pedidos = {a, b}});
        form->Q_RelatorioFrig().setRecNo(c.linhaAtual);
        impressao_certificado_sanitario_vesmar(form.get());
        EXPECT_EQ(textAt(1, c.primeiraLinha, 8), "ITEM 01");
        EXPECT_EQ(textAt(1, c.primeiraLinha + 1, 8), "ITEM 02");
    }
}

// A load with no products must end in one message and a SilentAbort, with an empty page and no lot
// stamped.
TEST_F(FrameTest, OrderWithoutProductsStopsSilently)
{
    using Layout = void (*)(TF_CertificadoInspecao*);
    for (Layout layout : {Layout(impressao_certificado_sanitario_vesmar),
                          Layout(impressao_certificado_sanitario_vesmar_tolvane),
                          Layout(ImpressaoCertificadoSanitarioVesmarCarvel)}) {
        fresh();
        pedido(1, 2);  // lots that must stay unstamped
        // Seeded directly instead of through pedido(), so the order has an invoice but no items.
        const qint64 vazio = seed->pedido({});
        seed->nota({.pedido = vazio, .numero = 6000});
        form->prepara({.pedidos = {vazio}});
        EXPECT_THROW(layout(form.get()), SilentAbort);
        EXPECT_EQ(form->mensagens, QStringList{"Não há produtos para imprimir!"});
        // An assertion that stops the test, because the next line indexes the first page. The page
        // is already open at the abort but holds no records.
        ASSERT_EQ(form->RDprint1().pageCount(), 1);
        EXPECT_TRUE(form->RDprint1().pages()[0].records.empty());
        EXPECT_EQ(scalar("select count(*) from zorla_pcp.lote_entrada where tipo_documento is not null"), "0");
    }
}

// Each layout is its own entry point, so each must turn a null form into a zorla::Error on its
// own.
TEST_F(FrameTest, NullFormIsAnError)
{
    EXPECT_THROW(impressao_certificado_sanitario_vesmar(nullptr), zorla::Error);
    EXPECT_THROW(impressao_certificado_sanitario_vesmar_tolvane(nullptr), zorla::Error);
    EXPECT_THROW(ImpressaoCertificadoSanitarioVesmarCarvel(nullptr), zorla::Error);
}

TEST_F(FrameTest, MissingReportColumnReachesTheHost)
{
    pedido(1, 1);
    // Tolvane reads PLACA_VEICULO; a report without it fails at the first frame, with the item printed.
    form->prepara({.pedidos = {pedido(2, 1)},
                   .relatorioSql = "SELECT R.SEQUENCIAL_PEDIDO, R.SEQUENCIAL_PRODUTO, R.DESCRICAO, R.PESO,"
                                   " R.QUANTIDADE, R.NATUREZA_VOLUME, R.CONSIGNATARIO, R.REMETENTE, R.EMBARCADOR,"
                                   " R.OBSERVACAO_CERTIFICADO, R.NOTAS, R.PONTO_EMBARQUE, R.MARCA,"
                                   " R.ESTABELECIMENTO_ORIGEM, R.SIF, R.DESTINO, R.NUMERO_LACRE, R.PLACAS FROM (" +
                                   zorla::test::relatorioPadraoSql() + ") R"});
    EXPECT_THROW(impressao_certificado_sanitario_vesmar_tolvane(form.get()), zorla::Error);
    // The failure does not clear the page: the item printed before the plate was read is still
    // there.
    EXPECT_EQ(textAt(1, 17, 8), "ITEM 02");
}

// A typed transfer value prints in place of its report column without reading it: a report without
// PONTO_EMBARQUE and MARCA prints with CheckBox2 ticked, the typed values at their places.
TEST_F(FrameTest, TransferValueReadsNoReportColumn)
{
    pedido(1, 1);
    // The tick is needed as well as the typed values. The report below leaves out just the two
    // columns these edits replace and keeps PLACA_VEICULO, which this layout still reads.
    form->ctl.CheckBox2.value = true;
    form->ctl.edtPontoEmbarque.value = "PONTO DIGITADO";
    form->ctl.edtMarca.value = "MARCA DIGITADA";
    form->prepara({.pedidos = {pedido(2, 1)},
                   .relatorioSql = "SELECT R.SEQUENCIAL_PEDIDO, R.SEQUENCIAL_PRODUTO, R.DESCRICAO, R.PESO,"
                                   " R.QUANTIDADE, R.NATUREZA_VOLUME, R.CONSIGNATARIO, R.REMETENTE, R.EMBARCADOR,"
                                   " R.OBSERVACAO_CERTIFICADO, R.NOTAS, R.ESTABELECIMENTO_ORIGEM, R.SIF, R.DESTINO,"
                                   " R.NUMERO_LACRE, R.PLACA_VEICULO FROM (" +
                                   zorla::test::relatorioPadraoSql() + ") R"});
    EXPECT_NO_THROW(impressao_certificado_sanitario_vesmar_tolvane(form.get()));
    EXPECT_EQ(textAt(1, 33, 37), "PONTO DIGITADO");
    EXPECT_EQ(textAt(1, 35, 37), "MARCA DIGITADA");
}

// Every printed row stamps its own lots of the company's SIF with the document kind and number.
TEST_F(FrameTest, EntryLotsOfEveryPrintedRow)
{
    struct Case {
        const char* nome;
        // Index of the chosen radio item, -1 when none is chosen. Index 0 alone gives "G"; no
        // choice counts as a certificate, "C".
        int radio;
        QString tipo;
    };
    const std::vector<Case> cases = {
        {"no item", -1, "C"}, {"guide", 0, "G"}, {"certificate", 1, "C"}, {"additional certificate", 2, "C"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.AdrockRadioGroup1.index = c.radio;
        imprime(impressao_certificado_sanitario_vesmar, {pedido(1, 20)}, {.numeroDocumento = 4711});
        // tipoDocumento() joins kind and number with a colon, so the guide case expects "G:4711"
        // on the lots of all 20 items.
        for (const auto& [item, lote] : lotes)
            EXPECT_EQ(tipoDocumento(lote), c.tipo + ":4711") << item;
        // A bare ":" means kind and number are both empty: the lot of another SIF must stay
        // untouched.
        EXPECT_EQ(tipoDocumento(loteOutroSif), ":");
    }
}

// Shows the order of work within a row: the lot is stamped first and the item printed after, row
// by row, so a failed stamp leaves the earlier rows complete and the failing one absent.
TEST_F(FrameTest, FailedMarkingStopsAfterTheRowsPrinted)
{
    const qint64 p = pedido(1, 5);
    testDb->execAsSuperuser("create or replace function public.falha_lote() returns trigger language plpgsql as $$ begin"
                            " raise exception 'lote bloqueado'; end $$");
    // The WHEN clause limits the trigger to the lot of item 3, so the updates for items 1 and 2 go
    // through and the third raises the error.
    testDb->execAsSuperuser("create trigger falha before update on zorla_pcp.lote_entrada for each row when (old.id_lote_entrada = " +
                            std::to_string(lotes[3]) + ") execute function public.falha_lote()");
    form->RDprint1().setTamanhoQteColunas(153);
    form->prepara({.pedidos = {p}, .numeroDocumento = 9});
    EXPECT_THROW(impressao_certificado_sanitario_vesmar(form.get()), zorla::db::DbError);
    // Dropped before the checks, so that a failing check cannot leave the trigger behind to block
    // later updates.
    testDb->execAsSuperuser("drop trigger falha on zorla_pcp.lote_entrada");
    EXPECT_EQ(textAt(1, 16, 8), "ITEM 01");
    EXPECT_EQ(textAt(1, 17, 8), "ITEM 02");
    // Item 3 would print here; the empty cell shows that its stamp was tried before its text.
    EXPECT_EQ(textAt(1, 18, 8), std::nullopt);
    // The first two stamps outlive the error, so the rows are not undone together.
    EXPECT_EQ(tipoDocumento(lotes[1]), "C:9");
    EXPECT_EQ(tipoDocumento(lotes[2]), "C:9");
    EXPECT_EQ(tipoDocumento(lotes[3]), ":");
}

namespace {
// Lives outside the test because a Qt message handler is a plain function pointer and cannot carry
// a capture.
QStringList logged;
void captura(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    // ctx.category is a C string, so it is wrapped to compare the characters and not the pointers.
    // Messages of other categories are dropped while this handler is installed.
    if (QLatin1String(ctx.category) == QLatin1String("zorla.db"))
        logged << msg;
}
}  // namespace

TEST_F(FrameTest, ProgramNumbersInTheStatements)
{
    // forLine and updateLine are fragments that both have to occur in each marking statement. The
    // first two layouts number only the SELECT; VesmarCarvel numbers the UPDATE as well.
    struct Case {
        const char* nome;
        void (*layout)(TF_CertificadoInspecao*);
        QString forLine, updateLine;
    };
    const std::vector<Case> cases = {
        {"Vesmar", impressao_certificado_sanitario_vesmar, "SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA",
         "UPDATE ZORLA_PCP.LOTE_ENTRADA"},
        {"Vesmar-Tolvane", impressao_certificado_sanitario_vesmar_tolvane, "SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA",
         "UPDATE ZORLA_PCP.LOTE_ENTRADA"},
        {"VesmarCarvel", ImpressaoCertificadoSanitarioVesmarCarvel, "SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA",
         "UPDATE /*PRG# 8274*/ ZORLA_PCP.LOTE_ENTRADA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        fresh();
        const qint64 p = pedido(1, 2);
        form->RDprint1().setTamanhoQteColunas(153);
        form->prepara({.pedidos = {p}});
        logged.clear();
        // Debug output of the category must be on before the layout runs, or Qt discards the
        // messages before they reach the handler.
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=true"));
        // Installed after prepara(), so the log holds the layout's own statements and not those of
        // the preparation.
        const QtMessageHandler old = qInstallMessageHandler(captura);
        c.layout(form.get());
        qInstallMessageHandler(old);
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=false"));
        // The filter is case-sensitive, so it picks statements that spell the table in capitals.
        // Two items give two entries, each holding both the SELECT and the UPDATE of its row.
        const QStringList marcacoes = logged.filter(QStringLiteral("ZORLA_PCP.LOTE_ENTRADA"));
        ASSERT_EQ(marcacoes.size(), 2) << logged.join('\n').toStdString();
        for (const QString& m : marcacoes) {
            EXPECT_TRUE(m.contains(c.forLine)) << m.toStdString();
            EXPECT_TRUE(m.contains(c.updateLine)) << m.toStdString();
        }
        const QStringList verificacao = logged.filter(QStringLiteral("COMESTIVEL"));
        // One check serves the whole load of two items. It also has to stop the test on an empty
        // list, since the next line reads the first entry.
        ASSERT_EQ(verificacao.size(), 1);
        EXPECT_TRUE(verificacao[0].contains(QStringLiteral("SELECT DISTINCT COALESCE(PROD.COMESTIVEL,0) COMESTIVEL")));
    }
}
