// A print run through the fake host form: the host's preparation for two orders, then a small layout written
// here the way the certificate layouts are written, checked against a golden page.
#include "PrintTest.h"

#include "framework/Rotinas.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"
#include "platform/textprint/RecordLog.h"
#include "printing/engine/U_RotinasImpressao.h"
#include "support/Golden.h"

using namespace zorla;

namespace {

// Prints a small certificate from a prepared form and checks both the page and what the run leaves
// behind. impressaoExemplo goes through the report once, printing items and adding up totals, and
// writes the header afterwards, when it is known whether the rows share one consignee. The test
// seeds two orders, sets the form's controls, prepares, and then compares the page, the form's
// state and the lot stamps. The last test covers the memo model on its own: how it wraps text and
// what deleting a shown line does to it.
const QString kPrg = QStringLiteral("/*PRG#9001*/");

// A one-page certificate: edible check, lot marking, item lines with the DIVERSOS check after each, then
// the frame with totals, header values, copies and the footer date.
void impressaoExemplo(TF_CertificadoInspecao& F)
{
    db::Query& rel = F.Q_RelatorioFrig();
    textprint::TextPagePrinter& rd = F.RDprint1();
    // Comes first because it throws when the orders have no products, and then neither a lot is
    // stamped nor a line printed.
    const int comestivel = ComestivelPedidos(kPrg);
    rel.first();
    // An empty report stamps no lots.
    if (!rel.isEmpty())
        MarcaLotesEntrada(F, kPrg);

    rd.ImpF(2, 30, comestivel == 1 ? QStringLiteral("CERTIFICADO SANITÁRIO - PRODUTOS COMESTÍVEIS")
                                   : QStringLiteral("CERTIFICADO SANITÁRIO - PRODUTOS NÃO COMESTÍVEIS"),
            64);
    // The mask pads to six digits, so 4711 prints as 004711.
    rd.ImpF(2, 100, QStringLiteral("Nº ") + fmt::formatFloat(QStringLiteral("000000"), F.NumeroDocumento), 64);
    // Taken while the cursor is on the first row, since the loop below moves it away.
    F.ConsignatarioInicial = rel.field(u"CONSIGNATARIO").asString();
    F.DestinoInicial = rel.field(u"DESTINO").asString();

    int linha = 10;
    double somaPeso = 0, somaQuantidade = 0;
    while (!rel.eof()) {
        rd.ImpF(linha, 5, rel.field(u"DESCRICAO").asString(), 64);
        rd.ImpF(linha, 50, AlinhaDireita(fmt::formatFloat(QStringLiteral(",0.000"), rel.field(u"PESO").asFloat()), 15), 64);
        rd.ImpF(linha, 70, AlinhaDireita(fmt::formatFloat(QStringLiteral(",0.00"), rel.field(u"QUANTIDADE").asFloat()), 10), 64);
        rd.ImpF(linha, 85, rel.field(u"NATUREZA_VOLUME").asString(), 64);
        somaPeso += rel.field(u"PESO").asFloat();
        somaQuantidade += rel.field(u"QUANTIDADE").asFloat();
        // The cursor moves before VerificaDiversos runs, so the check sees the following row.
        // After the last item it runs once more with the report at its end.
        rel.next();
        ++linha;
        F.VerificaDiversos();
    }

    // A consignee typed on the form wins over the one the host worked out.
    const QString consignatario = F.edit_consignatario().text().isEmpty() ? F.ConsignatarioAnterior
                                                                           : F.edit_consignatario().text();
    rd.ImpF(5, 5, QStringLiteral("CONSIGNATÁRIO: "), 64);
    // Starts at the same column as the label, and the leading blanks carry the value past it.
    rd.ImpF(5, 5, QStringLiteral("               ") + (F.ImprimeDiversos ? QStringLiteral("DIVERSOS") : consignatario), 64);
    // The loop has left the report past its last row, so the header values from here on depend on
    // what field() gives in that position.
    rd.ImpF(6, 5, QStringLiteral("DESTINO: ") + (F.ImprimeDiversos ? QStringLiteral("DIVERSOS") : rel.field(u"DESTINO").asString()), 64);
    rd.ImpF(7, 5, QStringLiteral("NOTAS: ") + rel.field(u"NOTAS").asString() + QStringLiteral(" SÉRIE ") + F.edSerie().text(), 64);
    rd.ImpF(8, 5, QStringLiteral("TRANSPORTE: ") + rel.field(u"MEIO_TRANSPORTE").asString(), 64);
    rd.ImpF(20, 50, AlinhaDireita(fmt::formatFloat(QStringLiteral(",0.000"), somaPeso), 15), 64);
    rd.ImpF(20, 70, AlinhaDireita(fmt::formatFloat(QStringLiteral(",0.00"), somaQuantidade), 10), 64);
    rd.ImpF(22, 5, QStringLiteral("VIAS: ") + fmt::formatFloat(QStringLiteral("00"), F.edVias().value()), 64);
    rd.ImpF(22, 30, QStringLiteral("TEMPERATURA: ") + F.edGrau1().text() + QStringLiteral(" ") + F.edGrau2().text(), 64);
    // A zero time prints no seal at all. The date put in front of the time is just a carrier, as
    // the mask shows hours, minutes and seconds, for example 14:30:00.
    if (!F.AdrockDateTimeEdit3().isZero())
        rd.ImpF(22, 70, QStringLiteral("LACRE: ") + fmt::formatDateTime(QStringLiteral("hh:nn:ss"), QDateTime(QDate(1899, 12, 30), F.AdrockDateTimeEdit3().time())), 64);
    rd.ImpF(24, 5, QStringLiteral("SIF: "), 64);
    int coluna = 10;
    // Closed and opened again so that it runs anew and starts at its first row. The numbers then
    // go to columns 10, 15, 20 and so on.
    F.Q_SIF().close();
    F.Q_SIF().open();
    for (; !F.Q_SIF().eof(); F.Q_SIF().next(), coluna += 5)
        rd.ImpF(24, coluna, F.Q_SIF().field(u"SIF").asString(), 64);

    // A typed issue date takes precedence over the date in the report.
    const QDate emissao = F.edit_data_emissao().hasDate() ? F.edit_data_emissao().date() : rel.field(u"DATA_EMISSAO").asDateTime().date();
    rd.ImpF(30, 5, AlinhaDireita(F.Q_Empresa().field(u"CIDADE").asString(), 30), 16);
    rd.ImpF(30, 40, fmt::formatDateTime(QStringLiteral("DD"), emissao), 16);
    // Qt turns the invalid QTime into midnight because the date is valid, so the month can be read
    // from the result.
    rd.ImpF(30, 45, NomeMes(quint8(DecompoeDataHora(QDateTime(emissao, QTime())).Mes)), 16);
    rd.ImpF(30, 60, fmt::formatDateTime(QStringLiteral("YYYY"), emissao), 16);
    rd.ImpF(32, 140, QStringLiteral("fora da página"), 64);  // refused: beyond 136 columns
}

}  // namespace

TEST_F(PrintTest, FakeFormPreparesARunThatASampleLayoutPrints)
{
    seed->empresa({.codigo = 1, .razaoSocial = QStringLiteral("FRIGORÍFICO MODELO LTDA"), .sif = 1234,
                   .cidade = QStringLiteral("CUIABÁ"), .uf = QStringLiteral("MT")});
    const qint64 romaneio = seed->romaneio({});
    const qint64 mercado = seed->cliente({.razaoSocial = QStringLiteral("MERCADO BOM PREÇO LTDA")});
    // A second client in another city makes the consignees differ, which leads to DIVERSOS in the
    // header.
    const qint64 acougue = seed->cliente({.razaoSocial = QStringLiteral("AÇOUGUE CENTRAL"),
                                          .cidade = QStringLiteral("CAMPINAS")});
    const qint64 alcatra = seed->produto({.descricao = QStringLiteral("ALCATRA BOVINA")});
    const qint64 figado = seed->produto({.descricao = QStringLiteral("FIGADO"), .descricaoCertificado = QStringLiteral("FÍGADO BOVINO CONGELADO")});
    const qint64 p1 = seed->pedido({.cliente = mercado, .romaneio = romaneio});
    const qint64 p2 = seed->pedido({.cliente = acougue, .romaneio = romaneio});
    seed->nota({.pedido = p1, .numero = 5001, .itens = {{alcatra, 40, 1234.5}}});
    seed->nota({.pedido = p2, .numero = 5002, .itens = {{alcatra, 2, 50.25}, {figado, 12, 300}}});
    seed->nota({.pedido = p2, .numero = 5003, .situacao = QStringLiteral("C"), .itens = {{figado, 99, 999}}});  // cancelled
    const qint64 l1 = seed->lote(p1, alcatra, QStringLiteral("1234"));
    // The order and the product are printed, but the SIF is not the company's, so this lot must
    // stay unstamped.
    const qint64 l2 = seed->lote(p2, figado, QStringLiteral("4321"));

    // The controls are set before prepara, so the host's preparation already finds them filled.
    form->ctl.edVias.number = 3;
    form->ctl.AdrockDateTimeEdit3.value = QTime(14, 30);
    form->ctl.edit_data_emissao.value = QDate(2025, 3, 7);
    form->prepara({.pedidos = {p1, p2}, .numeroDocumento = 4711});

    // What the host prepared.
    EXPECT_EQ(scalar("select string_agg(numero::text, ',' order by numero) from zorla.clausula_in where chave = 0"),
              std::to_string(p1) + "," + std::to_string(p2));
    EXPECT_EQ(form->QtdePedidos, 2);
    // ALCATRA gives one row for each order and FIGADO one more. The cancelled invoice adds no row.
    EXPECT_EQ(form->Q_RelatorioFrig().recordCount(), 3);
    // 1234.5 + 50.25 + 300 = 1584.75, and the boxes are 40 + 2 + 12 = 54. The 999 of the cancelled
    // invoice would show at once.
    EXPECT_DOUBLE_EQ(form->TotalPeso, 1584.75);
    EXPECT_DOUBLE_EQ(form->TotalQuantidade, 54);
    EXPECT_EQ(form->ConsignatarioAnterior, QStringLiteral("DIVERSOS"));
    EXPECT_EQ(form->Q_Empresa().field(u"NOME_EMPRESA").asString(), QStringLiteral("FRIGORÍFICO MODELO LTDA"));
    EXPECT_EQ(form->Q_Verifica_Imprime_Dados().field(u"IMPRIME_DADOS_CERTIFICADO").asInteger(), 0);
    EXPECT_EQ(form->Q_Pedidos().recordCount(), 2);
    EXPECT_TRUE(form->RDprint1().isOpen());
    EXPECT_TRUE(form->RDprint2().isOpen());

    // DBMemo1 follows the current order, and the grid positions Q_Pedidos on its selected rows.
    exec("update zorla_ven.pedido set observacao_certificado = 'MANTER REFRIGERADO' where sequencial_pedido = " + std::to_string(p2));
    // Prepared again because the observation was changed after the first preparation.
    form->prepara({.pedidos = {p1, p2}, .numeroDocumento = 4711});
    // The current order is the first one, which has no observation.
    EXPECT_EQ(form->DBMemo1().text(), QString());
    form->DBGrid2().selected = {2};
    // The argument is a position in the selection, not a row: entry 0 holds row 2, the second
    // order.
    form->DBGrid2().gotoSelected(0);
    EXPECT_EQ(form->Q_Pedidos().field(u"SEQUENCIAL_PEDIDO").asInteger(), p2);
    EXPECT_EQ(form->DBMemo1().text(), QStringLiteral("MANTER REFRIGERADO"));

    impressaoExemplo(*form);

    EXPECT_TRUE(test::matchesGolden(form->RDprint1(), QStringLiteral("goldens/sample_layout.txt")));
    EXPECT_TRUE(form->mensagens.isEmpty());
    EXPECT_EQ(form->RDprint1().pageCount(), 1);
    // The second printer is open with a page of its own, but this layout writes nothing to it.
    EXPECT_TRUE(form->RDprint2().pages().at(0).records.empty());
    EXPECT_TRUE(form->DiversosVerificado);
    EXPECT_TRUE(form->Q_RelatorioFrig().eof());
    EXPECT_EQ(scalar("select tipo_documento || numero_documento from zorla_pcp.lote_entrada where id_lote_entrada = " + std::to_string(l1)), "C4711");
    // That lot was recorded under another plant's SIF.
    EXPECT_EQ(scalar("select coalesce(tipo_documento, '-') from zorla_pcp.lote_entrada where id_lote_entrada = " + std::to_string(l2)), "-");
}

TEST(MemoModel, WrapsAndDeletesLinesAsTheControlShowsThem)
{
    test::MemoModel m;
    m.width = 10;
    m.setText(QStringLiteral("UM DOIS TRES QUATRO\r\nCINCO\r\n"));
    // The line break at the end does not count as a fifth, empty line.
    EXPECT_EQ(m.lineCount(), 4);
    // Wrapping keeps the blank at the end of the line. Adding TRES would make 12 characters, over
    // the width of 10.
    EXPECT_EQ(m.line(0), QStringLiteral("UM DOIS "));
    EXPECT_EQ(m.line(1), QStringLiteral("TRES "));
    EXPECT_EQ(m.line(2), QStringLiteral("QUATRO"));
    EXPECT_EQ(m.line(3), QStringLiteral("CINCO"));
    m.deleteLine(3);
    EXPECT_EQ(m.text(), QStringLiteral("UM DOIS TRES QUATRO\r\n"));
    EXPECT_EQ(m.lineCount(), 3);
    // Removes one shown line and not the whole paragraph: "UM DOIS " goes and the rest of the
    // paragraph stays.
    m.deleteLine(0);
    EXPECT_EQ(m.text(), QStringLiteral("TRES QUATRO\r\n"));
    // The remaining "TRES QUATRO" has 11 characters, one too many for the width, so it still wraps
    // into two lines.
    EXPECT_EQ(m.lineCount(), 2);
    m.setText(QString());
    // Empty text has no lines at all, not one empty line.
    EXPECT_EQ(m.lineCount(), 0);
}
