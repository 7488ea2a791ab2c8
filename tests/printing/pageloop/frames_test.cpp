// Header values and frame fields of the members, checked at the cells their frames name.
#include "PageLoopFixture.h"

#include "platform/Error.h"
#include "platform/textprint/TextGrid.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Brisoma.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Quarnel_Para.h"
#include "printing/layouts/selfcontained/U_Impressao_Certificado_Sanitario_Sarvona.h"

using namespace zorla;

// Prints small seeded orders through four certificate layouts and reads single cells back by page,
// line and column. Each test sets form edits or company data, calls imprime, which sizes the
// printers, prepares the form and runs the layout, and then compares cells with literal texts.
// Table cases call fresh() for a new database and form. The empresa member outlives that call and
// is what SetUp seeds, so company changes go before fresh(), while form edits and further seeds go
// after it.
class FramesTest : public PageLoopTest {};

// The company-3 rule, read once on the first row: a sender of exactly "BELCORA" gives company 3's name and
// "FRIGORIFICO SARVONA LTDA"; CheckBox2's transfer edits still win in every frame.
TEST_F(FramesTest, SarvonaCompany3Rule)
{
    struct Caso {
        const char* remetente;
        bool transferencia;
        const char* linha26;
        const char* linha28;
    };
    // The second row differs from the first only in letter case and keeps the sender's own name on
    // both lines, so the match is exact. The third satisfies the rule as well, yet the transfer
    // edits print.
    const Caso casos[] = {
        {"BELCORA", false, "FRIGORIFICO TRES LTDA", "FRIGORIFICO SARVONA LTDA"},
        {"Belcora", false, "Belcora", "Belcora"},
        {"BELCORA", true, "REMETENTE TRANSF", "EMBARCADOR TRANSF"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.remetente) + (c.transferencia ? " with CheckBox2" : ""));
        // Set before fresh(), because SetUp seeds the company from this member; a later change
        // would not reach the database.
        empresa.razaoSocial = c.remetente;
        fresh();
        // Company 3 is seeded in every case, "Belcora" included, so that row fails to match
        // because of the sender's name and not because the company is absent.
        seed->empresa({.codigo = 3, .razaoSocial = "FRIGORIFICO TRES LTDA", .sif = 3333});
        form->ctl.CheckBox2.value = c.transferencia;
        // The transfer edits are filled in every case; with CheckBox2 off their texts must stay
        // off the frame.
        form->ctl.edtRemetente.value = "REMETENTE TRANSF";
        form->ctl.edtEmbarcador.value = "EMBARCADOR TRANSF";
        // Thirteen items spill onto a second page, which lets the loop below compare two frames.
        imprime(impressao_certificado_sanitario_sarvona, {pedido(1, 13)});
        ASSERT_EQ(form->RDprint2().pages().size(), 2u);
        for (int pagina : {1, 2}) {
            EXPECT_EQ(textAt(Printer::RD2, pagina, 26, 86), c.linha26);
            EXPECT_EQ(textAt(Printer::RD2, pagina, 28, 86), c.linha28);
        }
    }
}

// DIVERSOS replaces the consignee and the destination on every frame once VerificaDiversos has decided.
TEST_F(FramesTest, DiversosOnEveryFrame)
{
    struct Membro {
        const char* nome;
        Layout layout;
        Printer printer;
        int linhaConsignatario, colunaConsignatario, linhaDestino, colunaDestino;
    };
    // The printer differs by layout: sarvona and quarnel_para write their frames on RDprint2, the
    // other two on RDprint1. A cell looked up on the wrong printer would not be found.
    const Membro membros[] = {
        {"sarvona", impressao_certificado_sanitario_sarvona, Printer::RD2, 27, 86, 29, 86},
        {"quarnel", impressao_certificado_sanitario_quarnel, Printer::RD1, 28, 90, 30, 90},
        {"quarnel_para", impressao_certificado_sanitario_quarnel_para, Printer::RD2, 33, 88, 35, 88},
        {"brisoma", impressao_certificado_sanitario_brisoma, Printer::RD1, 26, 56, 29, 53},
    };
    for (const Membro& m : membros) {
        SCOPED_TRACE(m.nome);
        for (bool diversos : {false, true}) {
            fresh();
            colunas2 = 134;
            // Two orders with separate invoices, items 1-8 and 9-15: fifteen rows, enough for two
            // pages in all four layouts. Both orders go to the same seeded client, so without a
            // differing previous value the client's own name and city print.
            const QList<qint64> pedidos{pedido(1, 8), pedido(9, 7, {}, 5002)};
            zorla::test::PreparoImpressao preparo;
            // The previous consignee and destination handed to the preparation differ from the
            // seeded client's, and that difference is what turns both cells into DIVERSOS.
            if (diversos)
                preparo = {.consignatarioAnterior = "OUTRO CLIENTE", .destinoAnterior = "OUTRA CIDADE - XX"};
            imprime(m.layout, pedidos, preparo);
            const auto& paginas = printer(m.printer).pages();
            ASSERT_EQ(paginas.size(), 2u);
            for (int pagina : {1, 2}) {
                EXPECT_EQ(textAt(m.printer, pagina, m.linhaConsignatario, m.colunaConsignatario),
                          diversos ? "DIVERSOS" : "SUPERMERCADO CLIENTE LTDA");
                EXPECT_EQ(textAt(m.printer, pagina, m.linhaDestino, m.colunaDestino),
                          diversos ? "DIVERSOS" : "SAO PAULO - SP");
            }
        }
    }
}

// Quarnel: sender and shipper behind SIF_EMPRESA, the trimmed consignee override, the brand line, the issue
// date from the report or the date edit, the copies through Imp, the boarding point cut to 21; nothing on
// RDprint2 but its pitch.
TEST_F(FramesTest, QuarnelHeader)
{
    imprime(impressao_certificado_sanitario_quarnel, {pedido(1, 2)});
    EXPECT_EQ(textAt(Printer::RD1, 1, 27, 90), "1234 - FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(textAt(Printer::RD1, 1, 29, 90), "1234 - FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(textAt(Printer::RD1, 1, 28, 28), "MODELO - S.I.F.: 1234");
    EXPECT_EQ(textAt(Printer::RD1, 1, 28, 90), "SUPERMERCADO CLIENTE LTDA");
    // The typed "3" comes out padded to two digits here, while Brisoma prints its copies as typed.
    EXPECT_EQ(textAt(Printer::RD1, 1, 33, 71), "03");
    EXPECT_EQ(textAt(Printer::RD1, 1, 31, 35), "06:45:00");
    EXPECT_EQ(textAt(Printer::RD1, 1, 35, 54), "CUIABA - MT");
    // With no issue date typed, the day, month and year are those of the invoice, 05/02/2025, and
    // not of the fixed clock, 07/03/2025.
    EXPECT_EQ(textAt(Printer::RD1, 1, 35, 92), "05");
    EXPECT_EQ(textAt(Printer::RD1, 1, 35, 102), "Fevereiro");
    EXPECT_EQ(textAt(Printer::RD1, 1, 35, 132), "25");
    // The empty() test comes first so that pages()[0] is read only when a page exists.
    EXPECT_TRUE(form->RDprint2().pages().empty() || form->RDprint2().pages()[0].records.empty());
    EXPECT_EQ(form->RDprint2().FonteTamanhoPadrao(), textprint::Pitch::S17cpp);

    fresh();
    form->ctl.edit_remetente.value = "REMETENTE DIGITADO";
    form->ctl.edit_embarcador.value = "EMBARCADOR DIGITADO";
    form->ctl.edit_consignatario.value = "  CONSIGNATARIO DIGITADO  ";
    form->ctl.edit_data_emissao.value = QDate(2025, 1, 10);
    form->ctl.AdrockDateTimeEdit3.value = QTime(0, 0);
    form->ctl.edVias.typed = "0";
    imprime(impressao_certificado_sanitario_quarnel, {pedido(1, 2)});
    // Typed sender and shipper still get the SIF number in front; the transfer edits further down
    // print without it.
    EXPECT_EQ(textAt(Printer::RD1, 1, 27, 90), "1234 - REMETENTE DIGITADO");
    EXPECT_EQ(textAt(Printer::RD1, 1, 29, 90), "1234 - EMBARCADOR DIGITADO");
    EXPECT_EQ(textAt(Printer::RD1, 1, 28, 90), "CONSIGNATARIO DIGITADO");
    EXPECT_EQ(textAt(Printer::RD1, 1, 31, 35), std::nullopt);  // a seal time of 0
    EXPECT_EQ(textAt(Printer::RD1, 1, 33, 71), std::nullopt);  // no copies
    EXPECT_EQ(textAt(Printer::RD1, 1, 35, 92), "10");
    EXPECT_EQ(textAt(Printer::RD1, 1, 35, 102), "Janeiro");

    // The transfer edits replace sender, brand, origin, shipper and the boarding point.
    fresh();
    form->ctl.CheckBox2.value = true;
    form->ctl.edtRemetente.value = "REM T";
    form->ctl.edtMarca.value = "MARCA T";
    form->ctl.edtEstabelecimentoOrigem.value = "ORIGEM T";
    form->ctl.edtEmbarcador.value = "EMB T";
    form->ctl.edtPontoEmbarque.value = "PONTO DE EMBARQUE COM MAIS DE VINTE E UM";
    imprime(impressao_certificado_sanitario_quarnel, {pedido(1, 2)});
    EXPECT_EQ(textAt(Printer::RD1, 1, 27, 90), "REM T");
    EXPECT_EQ(textAt(Printer::RD1, 1, 28, 28), "MARCA T");
    EXPECT_EQ(textAt(Printer::RD1, 1, 29, 35), "ORIGEM T");
    EXPECT_EQ(textAt(Printer::RD1, 1, 29, 90), "EMB T");
    // The first 21 characters end exactly after "COM": 5 + 1 + 2 + 1 + 8 + 1 + 3.
    EXPECT_EQ(textAt(Printer::RD1, 1, 35, 54), "PONTO DE EMBARQUE COM");
}

// Brisoma: geometry left on the host's printer, fixed texts, the description cut to 50, the copies as
// typed when above 0, the transfer edits without effect.
TEST_F(FramesTest, Brisoma)
{
    const qint64 p = seed->pedido({});
    // The text is 34 characters long and 26 "Z" pad it to 60; cut to 50, it keeps 16 of them. The
    // order is built by hand because pedido() gives only short "ITEM nn" descriptions.
    const qint64 longo = seed->produto({.descricao = QString("DESCRICAO COM SESSENTA CARACTERES ").leftJustified(60, 'Z')});
    seed->nota({.pedido = p, .numero = 5001, .emissao = QDate(2025, 2, 5), .itens = {{longo, 2, 21}}});
    form->ctl.edVias.typed = "2";
    imprime(impressao_certificado_sanitario_brisoma, {p});
    // imprime set 35 lines and 134 columns before the call, so 44 and 94 come from the layout
    // itself.
    EXPECT_EQ(form->RDprint1().TamanhoQteLinhas(), 44);
    EXPECT_EQ(form->RDprint1().TamanhoQteColunas(), 94);
    EXPECT_EQ(form->RDprint1().FonteTamanhoPadrao(), textprint::Pitch::S12cpp);
    EXPECT_EQ(textAt(Printer::RD1, 1, 12, 4), QString("DESCRICAO COM SESSENTA CARACTERES ").leftJustified(50, 'Z'));
    EXPECT_EQ(textAt(Printer::RD1, 1, 12, 55), "    21,000");
    EXPECT_EQ(textAt(Printer::RD1, 1, 12, 66), "   2,00");
    EXPECT_EQ(textAt(Printer::RD1, 1, 27, 17), "BRISOMA - SIF 1234");
    EXPECT_EQ(textAt(Printer::RD1, 1, 28, 23), "BRISOMA");
    EXPECT_EQ(textAt(Printer::RD1, 1, 28, 56), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(textAt(Printer::RD1, 1, 26, 18), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(textAt(Printer::RD1, 1, 32, 55), "2");
    EXPECT_EQ(textAt(Printer::RD1, 1, 34, 47), "CUIABA - MT");
    // Taken now because novoForm() replaces the form and its printers. The whole grid is compared,
    // so a transfer edit showing up in any cell would fail the test.
    const QString semTransferencia = textprint::renderGrid(form->RDprint1());

    novoForm();
    // novoForm() puts the copies back to "3"; without this line the grids would differ for that
    // reason alone. The order p is still there, as the database is kept.
    form->ctl.edVias.typed = "2";
    form->ctl.CheckBox2.value = true;
    form->ctl.edtRemetente.value = "REM T";
    form->ctl.edtEmbarcador.value = "EMB T";
    form->ctl.edtPontoEmbarque.value = "PONTO T";
    form->ctl.edtEstabelecimentoOrigem.value = "ORIGEM T";
    form->ctl.edtMarca.value = "MARCA T";
    imprime(impressao_certificado_sanitario_brisoma, {p});
    EXPECT_EQ(textprint::renderGrid(form->RDprint1()), semTransferencia);

    novoForm();
    form->ctl.edVias.typed = "0";
    imprime(impressao_certificado_sanitario_brisoma, {p});
    EXPECT_EQ(textAt(Printer::RD1, 1, 32, 55), std::nullopt);
}

// The billing date when no issue date is typed: the function's date; today (the fixed clock) when it gives
// no row or raises, and the host's transaction goes on.
TEST_F(FramesTest, BrisomaBillingDate)
{
    struct Caso {
        const char* nome;
        QVariant imprimeDados;
        QDateTime dataFaturamento;
        QDate digitada;
        const char* dia;
        const char* ano;
    };
    // The function's date, 20/12/2024, shares neither day nor year with the clock, so the two
    // cells tell which source was used. "No date" and "the function raises" differ only in
    // imprimeDados, 0 against an empty value.
    const Caso casos[] = {
        {"the function's date", 0, QDateTime(QDate(2024, 12, 20), QTime(0, 0)), {}, "20", "24"},
        {"no date", 0, {}, {}, "07", "25"},
        {"the function raises", {}, {}, {}, "07", "25"},
        {"a typed issue date", 0, QDateTime(QDate(2024, 12, 20), QTime(0, 0)), QDate(2025, 1, 10), "10", "25"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        empresa.imprimeDadosCertificado = c.imprimeDados;
        empresa.dataFaturamento = c.dataFaturamento;
        fresh();
        const qint64 p = pedido(1, 2);
        form->ctl.edit_data_emissao.value = c.digitada;
        // The layout runs inside an open transaction, as under the host. The count after it must
        // still execute and find the one seeded order, which it could not do if the function's
        // error had left the transaction unusable.
        exec("begin");
        imprime(impressao_certificado_sanitario_brisoma, {p});
        EXPECT_EQ(scalar("select count(*) from zorla_ven.pedido"), "1");
        exec("commit");
        EXPECT_EQ(textAt(Printer::RD1, 1, 34, 66), c.dia);
        EXPECT_EQ(textAt(Printer::RD1, 1, 34, 89), c.ano);
    }
}

TEST_F(FramesTest, NullFormRaises)
{
    // The layouts are called directly, since imprime would dereference the fixture's form before
    // reaching them.
    for (Layout layout : {impressao_certificado_sanitario_sarvona, impressao_certificado_sanitario_quarnel,
                          impressao_certificado_sanitario_quarnel_para, impressao_certificado_sanitario_brisoma})
        EXPECT_THROW(layout(nullptr), zorla::Error);
}
