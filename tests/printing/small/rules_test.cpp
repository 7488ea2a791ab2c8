// What the members share besides the page flow: the edible check's stop, the entry lots and the program
// numbers of the statements, the working fields, the header values and override edits, the DIVERSOS rule,
// the seal time and copies, the observation's sources and Q_SIF.
#include "SmallFixture.h"

#include "platform/Error.h"
#include "printing/engine/U_RotinasImpressao.h"
#include "support/ScopedEnv.h"

#include <QLoggingCategory>

using namespace zorla;

namespace {

// Runs the four certificate layouts over seeded orders and checks what they share and where they
// part: printed cells, working fields of the form, the stamp on the entry lots and the SQL they
// log. A case sets the form's edits and seeds its orders after fresh() and before printing. Where
// positions differ, a table gives the line and column for each layout. `membros` is shared by
// several tests, and `logged` is filled through captura() while one test has it installed.
struct Membro {
    const char* nome;
    void (*layout)(TF_CertificadoInspecao*);
};

// DiversosForConsigneeAndDestination picks entries by index and pairs them with print positions,
// so a new order here has to be carried over there.
const Membro membros[] = {
    {"Daskor", impressao_certificado_sanitario_daskor},
    {"Ostrima", impressao_certificado_sanitario_ostrima},
    {"Dranco", impressao_certificado_sanitario_drancobeef},
    {"Kelvor", impressao_certificado_sanitario_kelvor_alimentos},
};

// A Qt message handler is a plain function without state, so the captured lines live at file level
// and the test clears them before each print.
QStringList logged;
// Keeps the messages of the zorla.db category and drops the others while installed; nothing is
// passed on to the previous handler.
void captura(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    if (QLatin1String(ctx.category) == QLatin1String("zorla.db"))
        logged << msg;
}

}  // namespace

class RulesTest : public SmallTest {};

// Three layouts look for products first: finding none, they show one message and throw
// SilentAbort. Ostrima makes no such check and prints its empty report. Either way the lot must
// stay unstamped.
TEST_F(RulesTest, NoProductStopsBeforeAnythingIsPrintedOrStamped)
{
    for (const Membro& m : membros) {
        SCOPED_TRACE(m.nome);
        fresh();
        // An order with an entry lot whose invoices hold no product.
        const qint64 p = seed->pedido({});
        const qint64 lote = seed->lote(p, seed->produto({.descricao = "ITEM 01"}), "1234");
        seed->nota({.pedido = p, .numero = 5001});
        // With an observation waiting to be printed, empty pages show that the stop comes before
        // it as well.
        form->ctl.Memo1.setText("CARGA");
        if (m.layout == impressao_certificado_sanitario_ostrima) {
            // No edible check: the empty report prints.
            imprime(m.layout, {p});
            EXPECT_EQ(form->mensagens, QStringList{});
            EXPECT_FALSE(form->RDprint1().pages().front().records.empty());
        } else {
            EXPECT_THROW(imprime(m.layout, {p}), SilentAbort);
            EXPECT_EQ(form->mensagens, QStringList{NaoHaProdutos});
            for (const auto& page : form->RDprint1().pages())
                EXPECT_TRUE(page.records.empty());
        }
        EXPECT_EQ(tipoDocumento(lote), ":");
    }
}

// A lot is stamped with kind and number when its order is printed and its SIF is the company's:
// number 9 gives "C:9". Items 1 and 2 belong to one order and item 3 to another, so one run must
// reach the lots of both.
TEST_F(RulesTest, LotsOfThePrintedOrdersOfTheCompanysSif)
{
    for (const Membro& m : membros) {
        SCOPED_TRACE(m.nome);
        fresh();
        const qint64 a = pedido(1, 2);
        const qint64 b = pedido(3, 1, 1, {}, 5002);
        // Copied before item 4 is seeded, so that it names a lot of a printed order; its SIF alone
        // keeps it at ":".
        const qint64 outro = loteOutroSif;
        pedido(4, 1, 1, {}, 5003);  // not printed
        imprime(m.layout, {a, b}, {.numeroDocumento = 9});
        EXPECT_EQ(tipoDocumento(lotes[1]), "C:9");
        EXPECT_EQ(tipoDocumento(lotes[2]), "C:9");
        EXPECT_EQ(tipoDocumento(lotes[3]), "C:9");
        EXPECT_EQ(tipoDocumento(outro), ":");
        EXPECT_EQ(tipoDocumento(lotes[4]), ":");

        // The transit guide's kind.
        fresh();
        const qint64 c = pedido(1, 1);
        // Index 0 changes the letter of the stamp from C to G; the number still comes from
        // numeroDocumento.
        form->ctl.AdrockRadioGroup1.index = 0;
        imprime(m.layout, {c}, {.numeroDocumento = 12});
        EXPECT_EQ(tipoDocumento(lotes[1]), "G:12");
    }
}

// The program numbers sit in SQL comments and do not alter any result, so the test reads the
// statement text from the debug log. Each expected text is a fragment to be found, not the whole
// statement.
TEST_F(RulesTest, ProgramNumbersInTheStatements)
{
    struct Caso {
        void (*layout)(TF_CertificadoInspecao*);
        const char* nome;
        QString lotes;
        QString comestivel;  // empty: no edible check
    };
    const Caso casos[] = {
        {impressao_certificado_sanitario_daskor, "Daskor", "SELECT LE.ID_LOTE_ENTRADA",
         "SELECT /*PRG#8641*/ DISTINCT COALESCE(PROD.COMESTIVEL, 0) COMESTIVEL"},
        {impressao_certificado_sanitario_ostrima, "Ostrima", "SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA", ""},
        {impressao_certificado_sanitario_drancobeef, "Dranco", "SELECT LE.ID_LOTE_ENTRADA",
         "SELECT /*PRG#8936*/ DISTINCT COALESCE(PROD.COMESTIVEL, 0) COMESTIVEL"},
        {impressao_certificado_sanitario_kelvor_alimentos, "Kelvor", "SELECT LE.ID_LOTE_ENTRADA",
         "SELECT /*PRG#8992*/ DISTINCT COALESCE(PROD.COMESTIVEL, 0) COMESTIVEL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        const qint64 p = pedido(1, 3);
        // Cleared after the seeding, so that the counts below take in only what the print logs.
        logged.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=true"));
        const QtMessageHandler old = qInstallMessageHandler(captura);
        imprime(c.layout, {p});
        // Put back before the checks: a failing ASSERT leaves the test at once and would keep
        // captura() installed for the tests that follow.
        qInstallMessageHandler(old);
        QLoggingCategory::setFilterRules(QStringLiteral("zorla.db.debug=false"));
        // The lots are stamped once for all the orders.
        const QStringList marcacoes = logged.filter(QStringLiteral("SET TIPO_DOCUMENTO"));
        ASSERT_EQ(marcacoes.size(), 1) << logged.join('\n').toStdString();
        EXPECT_TRUE(marcacoes[0].contains(c.lotes)) << marcacoes[0].toStdString();
        EXPECT_TRUE(marcacoes[0].contains(QStringLiteral("clausula_in where chave = 0")));
        // The filter is case-sensitive and looks for the column name in capitals; for Ostrima not
        // one logged statement may hold it.
        const QStringList verificacao = logged.filter(QStringLiteral("COMESTIVEL"));
        if (c.comestivel.isEmpty()) {
            EXPECT_EQ(verificacao, QStringList{});
        } else {
            ASSERT_EQ(verificacao.size(), 1);
            EXPECT_TRUE(verificacao[0].contains(c.comestivel)) << verificacao[0].toStdString();
        }
    }
}

// The sums restart on each page, so after 25 items the fields hold the last page's share and not
// the total of the run.
TEST_F(RulesTest, WorkingFieldsHoldTheLastPagesSums)
{
    for (const Membro& m : membros) {
        SCOPED_TRACE(m.nome);
        fresh();
        form->ctl.edit_consignatario.value = "CLIENTE DIGITADO";
        imprime(m.layout, {pedido(1, 25)});
        // Daskor keeps the first row's consignee; the others the header consignee.
        EXPECT_EQ(form->ConsignatarioInicial, m.layout == impressao_certificado_sanitario_daskor
                                                  ? "SUPERMERCADO CLIENTE LTDA" : "CLIENTE DIGITADO");
        EXPECT_EQ(form->DestinoInicial, "SAO PAULO - SP");
        const int porPagina = m.layout == impressao_certificado_sanitario_ostrima ? 22
                              : m.layout == impressao_certificado_sanitario_kelvor_alimentos ? 11 : 10;
        // First item of the last page: 25 % 10 is 5 and gives 21, while 25 % 22 and 25 % 11 are 3
        // and give 23. This needs a partly filled last page; an item count divisible by porPagina
        // would give a start past the last item.
        const int primeiro = 25 - 25 % porPagina + 1;
        double peso = 0, quantidade = 0;
        for (int i = primeiro; i <= 25; ++i) {
            peso += i * 10.5;
            quantidade += i;
        }
        EXPECT_DOUBLE_EQ(form->SomaPeso, peso);
        EXPECT_DOUBLE_EQ(form->SomaQuantidade, quantidade);
        EXPECT_TRUE(form->DiversosVerificado);
        EXPECT_TRUE(form->Q_RelatorioFrig().eof());
    }
}

// The 47 characters are cut to "DISTRIBUIDORA DE ALIMENTOS DO CENT", in the printed cell and in
// ConsignatarioInicial alike.
TEST_F(RulesTest, KelvorCutsTheConsigneeTo34)
{
    const QString longo = "DISTRIBUIDORA DE ALIMENTOS DO CENTRO OESTE LTDA";
    form->ctl.edit_consignatario.value = longo;
    imprime(impressao_certificado_sanitario_kelvor_alimentos, {pedido(1, 2)});
    EXPECT_EQ(textAt(1, 27, 89), longo.left(34));
    EXPECT_EQ(form->ConsignatarioInicial, longo.left(34));

    // The report's consignee is cut as well.
    fresh();
    seed->cliente({.razaoSocial = longo});
    imprime(impressao_certificado_sanitario_kelvor_alimentos, {pedido(1, 2)});
    EXPECT_EQ(textAt(1, 27, 89), longo.left(34));
    EXPECT_EQ(form->ConsignatarioInicial, longo.left(34));

    // Dranco cuts nothing itself: the form's last column does, at column 136.
    fresh();
    form->ctl.edit_consignatario.value = longo;
    imprime(impressao_certificado_sanitario_drancobeef, {pedido(1, 2)});
    // Columns 94 to 136 hold 43 characters, and the 43rd of this name is the blank before LTDA,
    // which trimmed() takes off the expected text.
    EXPECT_EQ(textAt(1, 27, 94), longo.left(136 - 93).trimmed());
}

TEST_F(RulesTest, OverrideEdits)
{
    // Blank edits: the header values fall back on the report, but the frame prints the blank consignee and
    // destination as they stand.
    form->ctl.edit_consignatario.value = "   ";
    form->ctl.edit_destino.value = "  ";
    form->ctl.edit_remetente.value = "   ";
    form->ctl.edit_embarcador.value = " ";
    imprime(impressao_certificado_sanitario_drancobeef, {pedido(1, 2)});
    EXPECT_EQ(textAt(1, 27, 94), "   ");
    EXPECT_EQ(textAt(1, 29, 92), "  ");
    // Unlike the blank consignee and destination, a blank sender or shipper is replaced in the
    // frame by the report's name.
    EXPECT_EQ(textAt(1, 26, 93), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(textAt(1, 28, 93), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(form->ConsignatarioInicial, "SUPERMERCADO CLIENTE LTDA");

    // Typed values, and the issue date.
    fresh();
    form->ctl.edit_remetente.value = "FRIGORIFICO REMETENTE";
    form->ctl.edit_embarcador.value = "TRANSPORTADORA EMBARCADORA";
    form->ctl.edit_notas.value = "777";
    form->ctl.edit_data_emissao.value = QDate(2024, 1, 20);
    imprime(impressao_certificado_sanitario_drancobeef, {pedido(1, 2)});
    EXPECT_EQ(textAt(1, 26, 93), "FRIGORIFICO REMETENTE");
    EXPECT_EQ(textAt(1, 28, 93), "TRANSPORTADORA EMBARCADORA");
    EXPECT_EQ(textAt(1, 24, 20), "777");
    EXPECT_EQ(textAt(1, 33, 95), "20");
    EXPECT_EQ(textAt(1, 33, 134), "24");
    // A day whose midnight the workstation's clock skipped: São Paulo's clocks went from 23:59:59 on 03/11/2018
    // to 01:00 on 04/11/2018.
    {
        // Has a block of its own, so that it is gone before the Daskor case. fresh() comes after
        // the zone is set, so the case is prepared under it.
        ScopedEnv zona;
        zona.set("TZ", QStringLiteral("America/Sao_Paulo"));
        fresh();
        form->ctl.edit_data_emissao.value = QDate(2018, 11, 4);
        imprime(impressao_certificado_sanitario_drancobeef, {pedido(1, 2)});
        EXPECT_EQ(textAt(1, 33, 95), "04");
        EXPECT_EQ(textAt(1, 33, 134), "18");
    }

    // Daskor reads no override for its header: the sender and shipper come from the current row, the date
    // is today's.
    fresh();
    form->ctl.edit_remetente.value = "FRIGORIFICO REMETENTE";
    form->ctl.edit_data_emissao.value = QDate(2024, 1, 20);
    imprime(impressao_certificado_sanitario_daskor, {pedido(1, 2)});
    EXPECT_EQ(textAt(1, 27, 89), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(textAt(1, 35, 94), "07");

    // The transfer edits with CheckBox2 ticked, an empty one included.
    fresh();
    form->ctl.CheckBox2.value = true;
    form->ctl.edtMarca.value = "MARCA TRANSFERIDA";
    form->ctl.edtEstabelecimentoOrigem.value = "FAZENDA BOA VISTA";
    form->ctl.edtRemetente.value = "REMETENTE TRANSFERIDO";
    form->ctl.edtEmbarcador.value = "EMBARCADOR TRANSFERIDO";
    imprime(impressao_certificado_sanitario_kelvor_alimentos, {pedido(1, 2)});
    // No transfer edit is filled for this cell, and nothing from the report takes its place.
    EXPECT_EQ(textAt(1, 26, 25), std::nullopt);
    EXPECT_EQ(textAt(1, 27, 23), "MARCA TRANSFERIDA");
    EXPECT_EQ(textAt(1, 28, 32), "FAZENDA BOA VISTA");
    EXPECT_EQ(textAt(1, 26, 87), "REMETENTE TRANSFERIDO");
    EXPECT_EQ(textAt(1, 28, 88), "EMBARCADOR TRANSFERIDO");
}

// "OUTRO", given as the earlier consignee and destination, differs from the seeded ones, which is
// enough to turn both cells to DIVERSOS although the two orders share a client.
TEST_F(RulesTest, DiversosForConsigneeAndDestination)
{
    struct Caso {
        Membro membro;
        int linhaConsignatario, colunaConsignatario, linhaDestino, colunaDestino;
    };
    const Caso casos[] = {
        {membros[0], 28, 89, 30, 89},
        {membros[1], 42, 98, 44, 93},
        {membros[2], 27, 94, 29, 92},
        {membros[3], 27, 89, 29, 84},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.membro.nome);
        fresh();
        // Two orders of one client, against reference values of another: the first call decides.
        const qint64 a = pedido(1, 1);
        const qint64 b = pedido(2, 1, 1, {}, 5002);
        imprime(c.membro.layout, {a, b}, {.consignatarioAnterior = "OUTRO", .destinoAnterior = "OUTRO"});
        EXPECT_TRUE(form->ImprimeDiversos);
        EXPECT_EQ(textAt(1, c.linhaConsignatario, c.colunaConsignatario), "DIVERSOS");
        EXPECT_EQ(textAt(1, c.linhaDestino, c.colunaDestino), "DIVERSOS");

        // A typed consignee and destination win over it.
        fresh();
        form->ctl.edit_consignatario.value = "CLIENTE DIGITADO";
        form->ctl.edit_destino.value = "DESTINO DIGITADO";
        const qint64 x = pedido(1, 1);
        const qint64 y = pedido(2, 1, 1, {}, 5002);
        imprime(c.membro.layout, {x, y}, {.consignatarioAnterior = "OUTRO", .destinoAnterior = "OUTRO"});
        EXPECT_EQ(textAt(1, c.linhaConsignatario, c.colunaConsignatario), "CLIENTE DIGITADO");
        EXPECT_EQ(textAt(1, c.linhaDestino, c.colunaDestino), "DESTINO DIGITADO");
    }
}

// Midnight and zero count as not filled in: the seal time stays out in each layout, and so do the
// copies, except on Daskor's edible page, which prints 00.
TEST_F(RulesTest, SealTimeAndCopiesAtZero)
{
    struct Caso {
        const char* nome;
        void (*layout)(TF_CertificadoInspecao*);
        QVariant comestivel;
        int linhaHora, colunaHora, linhaVias, colunaVias;
        std::optional<QString> vias;
    };
    const Caso casos[] = {
        {"Daskor, edible page: 00 copies", impressao_certificado_sanitario_daskor, 1, 31, 33, 33, 71, "00"},
        {"Daskor, other page", impressao_certificado_sanitario_daskor, 0, 31, 33, 33, 71, std::nullopt},
        {"Ostrima", impressao_certificado_sanitario_ostrima, 1, 45, 43, 47, 94, std::nullopt},
        {"Dranco", impressao_certificado_sanitario_drancobeef, 1, 30, 29, 31, 61, std::nullopt},
        {"Kelvor", impressao_certificado_sanitario_kelvor_alimentos, 1, 30, 32, 31, 64, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.AdrockDateTimeEdit3.value = QTime(0, 0);
        form->ctl.edVias.typed = "0";
        imprime(c.layout, {pedido(1, 2, c.comestivel)});
        EXPECT_EQ(textAt(1, c.linhaHora, c.colunaHora), std::nullopt);
        EXPECT_EQ(textAt(1, c.linhaVias, c.colunaVias), c.vias);
    }
}

// Three sources carry stray blanks: edObsGeral, Memo1 and the order's own observation. Each is
// trimmed, and Memo1's two lines become "RESFRIADA MANTER", before a layout joins them.
TEST_F(RulesTest, ObservationSources)
{
    struct Caso {
        const char* nome;
        void (*layout)(TF_CertificadoInspecao*);
        int linha, coluna, largura;
        QString texto;
    };
    // With two items the observation stands on the line after the second: 15 + 2 = 17 for Daskor
    // and Ostrima, 14 + 2 = 16 for Dranco, 12 + 2 = 14 for Kelvor.
    const Caso casos[] = {
        {"Daskor joins them with nothing between", impressao_certificado_sanitario_daskor, 17, 4, 132,
         "OBS: CARGARESFRIADA MANTERSIF 1234"},
        {"Ostrima reads Memo1 alone", impressao_certificado_sanitario_ostrima, 17, 7, 150, "OBS: RESFRIADA MANTER"},
        {"Dranco joins them with one blank", impressao_certificado_sanitario_drancobeef, 16, 5, 132,
         "OBS: CARGA RESFRIADA MANTER SIF 1234"},
        {"Kelvor joins them with one blank", impressao_certificado_sanitario_kelvor_alimentos, 14, 7, 130,
         "OBS: CARGA RESFRIADA MANTER SIF 1234"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.edObsGeral.value = " CARGA ";
        form->ctl.Memo1.setText(" RESFRIADA\r\n  MANTER \r\n");
        imprime(c.layout, {pedido(1, 2, 1, "SIF 1234 ")});
        // Ostrima's text has 21 characters, so 129 asterisks follow it. The check holds only for a
        // text that fits on one line.
        EXPECT_EQ(textAt(1, c.linha, c.coluna), c.texto + QString(c.largura - c.texto.size(), QLatin1Char('*')));
    }
}

// Daskor leaves Q_SIF open with the company's SIF after printing, while Dranco leaves it closed;
// fresh() between the two keeps the first print from deciding the second check.
TEST_F(RulesTest, DaskorReopensQSif)
{
    imprime(impressao_certificado_sanitario_daskor, {pedido(1, 2)});
    EXPECT_TRUE(form->Q_SIF().active());
    EXPECT_EQ(form->Q_SIF().field(u"SIF").asString(), "1234");

    fresh();
    imprime(impressao_certificado_sanitario_drancobeef, {pedido(1, 2)});
    EXPECT_FALSE(form->Q_SIF().active());
}
