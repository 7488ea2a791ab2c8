// The per-invoice certificates over their worked examples: which items, closing lines, observation lines
// and "CONTINUA..." stand on which page, the sums and the number each invoice's frame shows, and the faults
// mended (each invoice's frame and observation are its own; the observation never runs into the frame and
// prints to its last character).
#include "PerInvoiceFixture.h"

#include "framework/U_ZORLA.h"
#include "support/Overprint.h"

using namespace zorla;

namespace {

struct Celula {
    int pagina, linha, coluna;
    QString texto;
};

struct Caso {
    const char* nome;
    void (*layout)(zorla::TF_CertificadoInspecao*);
    std::vector<int> itens;        // products of each invoice (numbers 5001, 5002, ...)
    QStringList observacoes;       // the orders' observations, by invoice (missing: none)
    QString memo;
    QStringList paginas;
    std::vector<Celula> celulas;
};

const auto norte = impressao_certificado_sanitario_sarvonanorte;
const auto mirelda = impressao_certificado_sanitario_mirelda;

}  // namespace

class CertificatesTest : public PerInvoiceTest {
protected:
    void roda(const Caso& c)
    {
        SCOPED_TRACE(c.nome);
        fresh();
        form->ctl.Memo1.setText(c.memo);
        std::vector<Nota> ns;
        int total = 0;
        QString observacao;  // of the last invoice's order, for the legend
        for (size_t i = 0; i < c.itens.size(); ++i) {
            ns.push_back({.itens = c.itens[i], .observacao = c.observacoes.value(int(i)), .numero = 5001 + qint64(i)});
            total += c.itens[i];
        }
        const QList<qint64> pedidos = notas(ns);
        std::set<int> todos;
        for (int i = 1; i <= pedidos.size(); ++i)
            todos.insert(i);
        imprimeSelecao(c.layout, pedidos, todos);
        const QString texto = c.layout == mirelda ? c.memo + " " + c.observacoes.value(int(c.itens.size()) - 1) : QString();
        if (c.layout == mirelda)
            EXPECT_EQ(resumo(total, texto), c.paginas);
        else
            EXPECT_EQ(summary(Printer::RD2, total, layout::Trim(c.memo)), c.paginas);
        for (const Celula& k : c.celulas)
            EXPECT_EQ(em(k.pagina, k.linha, k.coluna), k.texto) << "page " << k.pagina << " line " << k.linha;
        EXPECT_EQ(recusas2->messages, QStringList{});
        EXPECT_EQ(test::overprints(form->RDprint2()), QStringList{});
    }
};

TEST_F(CertificatesTest, InvoicesAndPages)
{
    const QString obs3 = semBrancos(150);  // 126 "*", "Obs:" and 150 characters: three lines
    const QString x126 = QString(126, 'X');
    const Caso casos[] = {
        {"SarvonaNorte, two invoices of three and two products: one document each, no CONTINUA",
         norte,
         {3, 2},
         {},
         "",
         {"page 1: rows 1-3 @11-13; " + sums(1, 3), "page 2: rows 4-5 @11-12; closing @13; " + sums(4, 5)},
         {{1, 24, 22, "5001"}, {2, 24, 22, "5002"}}},
        {"Mirelda, two invoices of three and two products",
         mirelda,
         {3, 2},
         {},
         "",
         {"page 1: rows 1-3 @11-13; " + sums(1, 3), "page 2: rows 4-5 @11-12; closing @13; " + sums(4, 5)},
         {{1, 24, 22, "5001"}, {2, 24, 22, "5002"}, {2, 13, 9, QString(126, '*')}}},
        {"SarvonaNorte, an invoice of 13 products: CONTINUA on the last item line, the number again",
         norte,
         {13},
         {},
         "",
         {"page 1: rows 1-12 @11-22; CONTINUA... @22; " + sums(1, 12), "page 2: row 13 @11; closing @12; " + sums(13, 13)},
         {{1, 24, 22, "5001"}, {2, 24, 22, "5001"}}},
        {"Mirelda, an invoice of 13 products: CONTINUA on the line after the last printed line",
         mirelda,
         {13},
         {},
         "",
         {"page 1: rows 1-12 @11-22; CONTINUA... @23; " + sums(1, 12), "page 2: row 13 @11; closing @12; " + sums(13, 13)},
         {{2, 24, 22, "5001"}}},
        {"Mirelda, a three-line observation and ten products: the block on 20 to 22, again after the tenth",
         mirelda,
         {10},
         {obs3},
         "",
         {"page 1: rows 1-9 @11-19; closing @20; A2-A3 @21-22; CONTINUA... @23; " + sums(1, 9),
          "page 2: row 10 @11; closing @12; A2-A3 @13-14; fillers @15-22; " + sums(10, 10)},
         {{1, 21, 9, "Obs:" + obs3.left(122)}, {2, 22, 9, x126}}},
        {"SarvonaNorte prints Memo1 once, after the last invoice",
         norte,
         {2, 2},
         {},
         "TRANSPORTE SOB REFRIGERACAO",
         {"page 1: rows 1-2 @11-12; " + sums(1, 2), "page 2: rows 3-4 @11-12; closing @13; A1 @14; " + sums(3, 4)},
         {}},
        // Mended: the last character of an observation that leaves one over after its full lines.
        {"Mirelda, an observation of 123 characters prints all three lines",
         mirelda,
         {1},
         {semBrancos(123)},
         "",
         {"page 1: row 1 @11; closing @12; A2-A3 @13-14; fillers @15-22; " + sums(1, 1)},
         {{1, 14, 9, semBrancos(123).right(1) + QString(125, 'X')}}},
        // Mended: a block longer than the free lines breaks the page instead of running into the frame.
        {"Mirelda, a long observation at the end of a short invoice goes on over a new page",
         mirelda,
         {2},
         {semBrancos(1500)},
         "",
         {"page 1: rows 1-2 @11-12; closing @13; A2-A10 @14-22; CONTINUA... @23; " + sums(1, 2),
          "page 2: A11-A13 @11-13; fillers @14-22; sums 0,000 / 0,00"},
         {}},
    };
    for (const Caso& c : casos)
        roda(c);
}

// Mended: each invoice's frame shows its own destination, transport, seal and consignee, and each Mirelda
// invoice prints its own order's observation.
TEST_F(CertificatesTest, EachInvoiceHasItsOwnData)
{
    for (const Layout layout : {norte, mirelda}) {
        SCOPED_TRACE(layout == norte ? "SarvonaNorte" : "Mirelda");
        fresh();
        const qint64 cliente1 = seed->cliente({.razaoSocial = "CASA DE CARNES UM", .cidade = "CAMPINAS", .uf = "SP"});
        const qint64 romaneio1 = seed->romaneio({.placa = "AAA1A11", .lacre = "111"});
        const qint64 cliente2 = seed->cliente({.razaoSocial = "CASA DE CARNES DOIS", .cidade = "GOIANIA", .uf = "GO"});
        const qint64 romaneio2 = seed->romaneio({.placa = "BBB2B22", .lacre = "222"});
        const QList<qint64> pedidos = notas({{.itens = 2, .observacao = "A", .numero = 5001, .cliente = cliente1, .romaneio = romaneio1},
                                             {.itens = 2, .observacao = "B", .numero = 5002, .cliente = cliente2, .romaneio = romaneio2}});
        // The host's reference values are the first invoice's: VerificaDiversos decides against DIVERSOS.
        imprimeSelecao(layout, pedidos, {1, 2}, 1,
                       {.consignatarioAnterior = "CASA DE CARNES UM", .destinoAnterior = "CAMPINAS - SP"});
        ASSERT_EQ(form->RDprint2().pages().size(), 2u);
        const struct {
            int pagina;
            const char *consignatario, *destino, *placa, *lacre, *obs;
        } esperado[] = {{1, "CASA DE CARNES UM", "CAMPINAS - SP", "AAA1A11", "111", "Obs:A"},
                        {2, "CASA DE CARNES DOIS", "GOIANIA - GO", "BBB2B22", "222", "Obs:B"}};
        for (const auto& e : esperado) {
            EXPECT_EQ(em(e.pagina, 27, 86), e.consignatario);
            EXPECT_EQ(em(e.pagina, 29, 86), e.destino);
            EXPECT_TRUE(em(e.pagina, 29, 29).value_or("").endsWith(QString(" PLACA: ") + e.placa));
            EXPECT_EQ(em(e.pagina, 30, 86), e.lacre);
            if (layout == mirelda) {
                EXPECT_EQ(em(e.pagina, 14, 9), e.obs + QString(126 - 5, 'X'));
            }
        }
        EXPECT_EQ(test::overprints(form->RDprint2()), QStringList{});
    }
}

// SarvonaNorte prints the orders selected in the grid, leaves them under key 0 and puts Q_Pedidos back on
// its row; with none selected key 0 is empty and one page holds the last frame alone.
TEST_F(CertificatesTest, SarvonaNorteGridSelection)
{
    const QList<qint64> pedidos = notas({{.numero = 5001}, {.numero = 5002}, {.numero = 5003}, {.numero = 5004}, {.numero = 5005}});
    imprimeSelecao(norte, pedidos, {1, 3, 5}, 2);
    EXPECT_EQ(summary(Printer::RD2, 5),
              QStringList({"page 1: row 1 @11; " + sums(1, 1), "page 2: row 3 @11; " + sums(3, 3),
                           "page 3: row 5 @11; closing @12; " + sums(5, 5)}));
    EXPECT_EQ(form->Q_Pedidos().recNo(), 2);
    EXPECT_EQ(scalar("select string_agg(numero::text, ',' order by numero) from zorla.clausula_in where chave = 0"),
              QStringLiteral("%1,%2,%3").arg(pedidos[0]).arg(pedidos[2]).arg(pedidos[4]).toStdString());
    // The report keeps the per-invoice query.
    EXPECT_TRUE(form->Q_RelatorioFrig().sql().text().contains("ORDER BY NOTAS, CODIGO_PRODUTO"));

    novoForm();
    imprimeSelecao(norte, pedidos, {});
    EXPECT_EQ(summary(Printer::RD2, 5), QStringList({"page 1: sums 0,000 / 0,00"}));
    EXPECT_EQ(scalar("select count(*) from zorla.clausula_in where chave = 0"), "0");
}

// SarvonaNorte's shipper is the printing company's name; at column 30 only in the frame of the page break
// that the closing line causes.
TEST_F(CertificatesTest, SarvonaNorteCompanyNameOnTheClosingBreak)
{
    form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
    imprimeSelecao(norte, notas({{.itens = 13, .numero = 5001}, {.itens = 12, .numero = 5002}}), {1, 2});
    ASSERT_EQ(form->RDprint2().pages().size(), 4u);
    for (int pagina = 1; pagina <= 4; ++pagina) {
        SCOPED_TRACE(pagina);
        EXPECT_EQ(em(pagina, 28, 86), "FRIGORIFICO MODELO LTDA");
        EXPECT_EQ(em(pagina, 28, 30), pagina == 3 ? std::optional<QString>("FRIGORIFICO MODELO LTDA") : std::nullopt);
    }
    EXPECT_EQ(em(3, 22, 124), "CONTINUA...");
}

// Mirelda's header: the override edits, the company-3 rule over them, and the issue date typed or, without
// one, the database server's.
TEST_F(CertificatesTest, MireldaHeader)
{
    seed->empresa({.codigo = 3, .razaoSocial = "FRIGORIFICO TRES LTDA", .sif = 3333});
    form->ctl.edit_consignatario.value = "CONSIGNATARIO DIGITADO";
    form->ctl.edit_remetente.value = "REMETENTE DIGITADO";
    form->ctl.edit_embarcador.value = "  ";
    form->ctl.edit_data_emissao.value = QDate(2025, 1, 9);
    imprimeSelecao(mirelda, notas({{.itens = 2}}), {});
    EXPECT_EQ(em(1, 26, 86), "REMETENTE DIGITADO");
    EXPECT_EQ(em(1, 27, 86), "CONSIGNATARIO DIGITADO");
    EXPECT_EQ(em(1, 28, 86), "FRIGORIFICO MODELO LTDA");
    EXPECT_EQ(em(1, 34, 76), "09");
    EXPECT_EQ(em(1, 34, 86), "Janeiro");
    EXPECT_EQ(em(1, 34, 126), "25");

    empresa.razaoSocial = "BELCORA";
    fresh();
    seed->empresa({.codigo = 3, .razaoSocial = "FRIGORIFICO TRES LTDA", .sif = 3333});
    form->ctl.edit_remetente.value = "REMETENTE DIGITADO";
    form->ctl.edit_embarcador.value = "EMBARCADOR DIGITADO";
    imprimeSelecao(mirelda, notas({{.itens = 13}}), {});
    const QDateTime servidor = DataHoraServidor();
    for (int pagina : {1, 2}) {
        EXPECT_EQ(em(pagina, 26, 86), "FRIGORIFICO TRES LTDA");
        EXPECT_EQ(em(pagina, 28, 86), "FRIGORIFICO SARVONA LTDA");
        EXPECT_EQ(em(pagina, 34, 76), layout::Dia(servidor));
        EXPECT_EQ(em(pagina, 34, 86), layout::Mes(servidor));
        EXPECT_EQ(em(pagina, 34, 126), layout::AnoDe(servidor, layout::Ano::Dois));
    }
}

// VerificaDiversos decides once for the whole run: when it prints "DIVERSOS", every invoice's document does,
// Mirelda's also over a typed consignee.
TEST_F(CertificatesTest, DiversosDecidedOncePerRun)
{
    for (const Layout layout : {norte, mirelda}) {
        SCOPED_TRACE(layout == norte ? "SarvonaNorte" : "Mirelda");
        fresh();
        form->ctl.edit_consignatario.value = "CONSIGNATARIO DIGITADO";
        const qint64 cliente1 = seed->cliente({.razaoSocial = "CASA DE CARNES UM", .cidade = "CAMPINAS"});
        const qint64 cliente2 = seed->cliente({.razaoSocial = "CASA DE CARNES DOIS", .cidade = "GOIANIA", .uf = "GO"});
        imprimeSelecao(layout, notas({{.itens = 1, .numero = 5001, .cliente = cliente1}, {.itens = 1, .numero = 5002, .cliente = cliente2}}),
                       {1, 2}, 1, {.consignatarioAnterior = "OUTRO CLIENTE", .destinoAnterior = "OUTRA CIDADE"});
        ASSERT_EQ(form->RDprint2().pages().size(), 2u);
        for (int pagina : {1, 2}) {
            EXPECT_EQ(em(pagina, 27, 86), "DIVERSOS");
            EXPECT_EQ(em(pagina, 29, 86), "DIVERSOS");
        }
    }
}
