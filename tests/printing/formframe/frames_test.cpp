// The form's page frames: the SIF lists and the column shift they walk, the consignee they fall back on, the
// order's observation in two slices, the two-digit year, and a column shift that moves every frame text and
// no item text.
#include "FormFrameFixture.h"

#include <QRegularExpression>

#include <functional>
#include <stdexcept>

using namespace zorla;

using FramesTest = FormFrameTest;

TEST_F(FramesTest, SifListUnderMetodoCWalksTheShiftAndPutsItBack)
{
    metodoC(true);
    const qint64 p = pedidoComLotes(1, 2, {"S1", "S2", "S3"});
    form->prepara({.pedidos = {p}, .deslocamentoColuna = 0});
    form->ImprimeQuadroGuiaLintro();
    // The list is one text, its SIFs 5 columns apart.
    EXPECT_EQ(textAt(Printer::RD1, 1, 26, 52), ",S1  ,S2  ,S3");
    EXPECT_EQ(textAt(Printer::RD1, 1, 26, 45), std::nullopt) << "no \"S.I.F.\" under METODO_C";
    EXPECT_EQ(form->DeslocamentoColuna, 0);

    // Reading the third SIF fails: the failure reaches the caller, the shift is back all the same.
    novoForm();
    form->prepara({.pedidos = {p}, .deslocamentoColuna = 2});
    form->Q_SIF().afterScroll = [](db::DataSet& ds) {
        if (ds.recNo() == 3)
            throw std::runtime_error("third SIF unreadable");
    };
    EXPECT_THROW(form->ImprimeQuadroGuiaLintro(), std::runtime_error);
    form->Q_SIF().afterScroll = nullptr;
    EXPECT_EQ(form->DeslocamentoColuna, 2);
    EXPECT_EQ(textAt(Printer::RD1, 1, 26, 54), ",S1  ,S2") << "the SIFs read before the failure";
}

TEST_F(FramesTest, SifListWithoutMetodoC)
{
    struct Caso {
        const char* nome;
        QStringList sifs;
        std::vector<std::pair<int, QString>> esperado;  // column on line 26, text
    };
    const Caso casos[] = {
        {"empty Q_SIF: the label alone", {}, {{45, "S.I.F."}}},
        // The list starts one column after the table's 50: the label ends there.
        {"two SIFs: each after a blank, 5 columns apart", {"1234", "5678"}, {{45, "S.I.F."}, {51, " 1234 5678"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        form->prepara({.pedidos = {pedidoComLotes(1, 1, c.sifs)}});
        form->ImprimeQuadroGuiaLintro();
        std::vector<std::pair<int, QString>> linha26;
        for (const auto& r : form->RDprint1().pages().at(0).records)
            if (r.line == 26 && r.column < 97)  // the shipper stands at 97
                linha26.push_back({r.column, r.text});
        EXPECT_EQ(linha26, c.esperado);
        EXPECT_EQ(form->DeslocamentoColuna, 0);
    }
}

TEST_F(FramesTest, MurivaFramesListTheSifsOnTheirOwnLine)
{
    const qint64 p = pedidoComLotes(1, 1, {"S1", "S2"});
    form->prepara({.pedidos = {p}});
    form->ImprimeQuadroGuiaMuriva();
    EXPECT_EQ(textAt(Printer::RD1, 1, 28, 52), "S.I.F.");
    EXPECT_EQ(textAt(Printer::RD1, 1, 28, 58), " S1   S2");

    novoForm();
    form->RDprint1().setTamanhoQteColunas(155);
    form->prepara({.pedidos = {p}});
    form->ImprimeQuadroCertificadoMuriva();
    EXPECT_EQ(textAt(Printer::RD1, 1, 28, 52), " S1   S2");
    EXPECT_EQ(form->DeslocamentoColuna, 0);
}

// A long SIF list stops one blank before the next field of its line: the shipper (or, in the Muriva
// certificate without METODO_C, the company's name) prints whole, and the SIFs that would reach it are left
// out rather than printed over it or against it.
TEST_F(FramesTest, LongSifListStopsBeforeTheNextField)
{
    struct Caso {
        const char* nome;
        bool metodo;
        int sifs;
        std::function<void(qint64)> imprime;
        int linha, primeira, limite;  // the list's line, its first column, the next field's column
        int impressos;                // SIFs on the sheet
        bool embarcador;              // "FRIGORIFICO MODELO LTDA" at the limit
    };
    const auto quadro = [this](void (TF_CertificadoInspecao::*metodo)(), int colunas) {
        return [this, metodo, colunas](qint64 p) {
            form->RDprint1().setTamanhoQteColunas(colunas);
            form->prepara({.pedidos = {p}});
            (form.get()->*metodo)();
        };
    };
    const auto berossa = [this](qint64 p) { imprime(impressao_guia_transito_lintro_berossa, {p}); };
    const Caso casos[] = {
        {"Lintro frame, METODO_C, 12 SIFs", true, 12, quadro(&TF_CertificadoInspecao::ImprimeQuadroGuiaLintro, 136), 26,
         52, 97, 8, true},
        {"Lintro frame, METODO_C, 9 SIFs: the ninth would touch the shipper", true, 9,
         quadro(&TF_CertificadoInspecao::ImprimeQuadroGuiaLintro, 136), 26, 52, 97, 8, true},
        {"Lintro frame, METODO_C, 8 SIFs: all of them", true, 8,
         quadro(&TF_CertificadoInspecao::ImprimeQuadroGuiaLintro, 136), 26, 52, 97, 8, true},
        {"Muriva guide frame", false, 12, quadro(&TF_CertificadoInspecao::ImprimeQuadroGuiaMuriva, 136), 28, 58, 97, 7,
         true},
        {"Muriva certificate frame, METODO_C", true, 12,
         quadro(&TF_CertificadoInspecao::ImprimeQuadroCertificadoMuriva, 155), 27, 58, 93, 6, true},
        {"Muriva certificate frame", false, 12, quadro(&TF_CertificadoInspecao::ImprimeQuadroCertificadoMuriva, 155),
         28, 52, 103, 10, false},
        {"Lintro-Berossa guide, METODO_C", true, 12, berossa, 28, 47, 84, 7, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fresh();
        metodoC(c.metodo);
        QStringList sifs;
        for (int i = 1; i <= c.sifs; ++i)
            sifs << QString::number(1000 + i);
        c.imprime(pedidoComLotes(1, 2, sifs));
        const textprint::Page& pagina = form->RDprint1().pages().back();
        QStringList lista;
        for (const auto& r : pagina.records)
            if (r.line == c.linha && r.column >= c.primeira && r.column < c.limite) {
                lista << r.text.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
                EXPECT_LE(r.column + r.text.size() - 1, c.limite - 2) << "one blank before the next field";
            }
        EXPECT_EQ(lista, sifs.mid(0, c.impressos));
        if (c.embarcador)
            EXPECT_EQ(textAt(Printer::RD1, paginas(), c.linha, c.limite), "FRIGORIFICO MODELO LTDA");
        EXPECT_EQ(form->DeslocamentoColuna, 0);
        EXPECT_EQ(test::overprints(form->RDprint1()), QStringList{});
    }
}

TEST_F(FramesTest, ConsigneeFallsBackOnTheReferenceOne)
{
    const qint64 p = pedido(1, 1);
    form->prepara({.pedidos = {p}, .consignatarioAnterior = QStringLiteral("CONSIGNATARIO DE REFERENCIA")});
    form->ImprimeQuadroGuiaLintro();
    EXPECT_EQ(textAt(Printer::RD1, 1, 25, 98), "CONSIGNATARIO DE REFERENCIA") << "not the report's CONSIGNATARIO";

    novoForm();
    form->prepara({.pedidos = {p}, .consignatarioAnterior = QStringLiteral("CONSIGNATARIO DE REFERENCIA")});
    form->ImprimeDiversos = true;
    form->ImprimeQuadroGuiaReduzido();
    EXPECT_EQ(textAt(Printer::RD1, 1, 26, 95), "DIVERSOS");

    novoForm();
    form->ctl.edit_consignatario.value = "  ";
    form->prepara({.pedidos = {p}});
    form->ImprimeDiversos = true;
    form->ImprimeQuadroGuiaCarvel();
    EXPECT_EQ(textAt(Printer::RD1, 1, 30, 104), "  ") << "a text of blanks is not empty";
}

TEST_F(FramesTest, OrderObservationInTwoSlicesOf82UnderMetodoC)
{
    const QString observacao = semBrancos(100);
    const qint64 p = pedido(1, 1, "  " + observacao + "\r\n");
    form->prepara({.pedidos = {p}});
    form->ImprimeQuadroGuiaLintro();
    EXPECT_EQ(textAt(Printer::RD1, 1, 30, 15), std::nullopt) << "without METODO_C no observation";

    metodoC(true);
    novoForm();
    form->prepara({.pedidos = {p}});
    form->ImprimeQuadroGuiaLintro();
    EXPECT_EQ(textAt(Printer::RD1, 1, 30, 15), observacao.left(82));
    EXPECT_EQ(textAt(Printer::RD1, 1, 31, 15), observacao.mid(82));

    novoForm();
    form->prepara({.pedidos = {p}});
    form->ImprimeQuadroGuiaMuriva();
    EXPECT_EQ(textAt(Printer::RD1, 1, 32, 15), observacao.left(82));
    EXPECT_EQ(textAt(Printer::RD1, 1, 33, 15), observacao.mid(82));
}

TEST_F(FramesTest, MetodoCTotalsAreThePageSums)
{
    metodoC(true);
    form->prepara({.pedidos = {pedido(1, 3)}});
    form->SomaQuantidade = 7;
    form->SomaPeso = 1234.5;
    form->ImprimeQuadroGuiaLintro();
    EXPECT_EQ(textAt(Printer::RD1, 1, 23, 71), "      1.234,500");
    EXPECT_EQ(textAt(Printer::RD1, 1, 23, 92), "     7,00");
    EXPECT_EQ(form->TotalQuantidade, 7);
    EXPECT_EQ(form->TotalPeso, 1234.5);

    // The reduced frame prints the totals as they stand.
    metodoC(false);
    novoForm();
    form->prepara({.pedidos = {pedido(4, 1)}});
    form->TotalPeso = 10;
    form->SomaPeso = 99;
    form->ImprimeQuadroGuiaReduzido();
    EXPECT_EQ(textAt(Printer::RD1, 1, 22, 71), "         10,000");
}

TEST_F(FramesTest, ReducedAndCarvelFramesPrintTheYearInTwoDigits)
{
    colunas1 = 144;
    form->prepara({.pedidos = {pedido(1, 1)}});
    form->RDprint1().setTamanhoQteColunas(144);
    form->ImprimeQuadroGuiaReduzido();
    form->ImprimeQuadroGuiaCarvel();
    EXPECT_EQ(textAt(Printer::RD1, 1, 36, 134), "25");
    EXPECT_EQ(textAt(Printer::RD1, 1, 40, 143), "25");
    EXPECT_EQ(textAt(Printer::RD1, 1, 36, 92), "07");
    EXPECT_EQ(textAt(Printer::RD1, 1, 40, 113), "Março");
}

// A shift of 3 moves every text of every frame three columns right and leaves the item area where it was,
// under METODO_C (SIF list, observation) and without it.
TEST_F(FramesTest, ColumnShiftMovesFrameTextsOnly)
{
    struct Membro {
        const char* nome;
        Layout layout;
        int primeiraLinhaQuadro;
        int colunas;
    };
    const Membro membros[] = {
        {"Lintro guide", ImpressaoGuiaTransitoLintro, 23, 136},
        {"Muriva guide", impressao_guia_transito_muriva, 23, 136},
        {"Carvel guide", impressao_guia_transito_carvel, 27, 147},
        {"Muriva certificate", impressao_certificado_sanitario_muriva, 22, 158},  // shifted by 3
    };
    using Registro = std::tuple<int, int, int, QString>;
    for (const Membro& m : membros) {
        for (bool c : {false, true}) {
            SCOPED_TRACE(std::string(m.nome) + (c ? " under METODO_C" : ""));
            std::vector<Registro> impressos[2];
            for (int deslocamento : {0, 3}) {
                fresh();
                metodoC(c);
                colunas1 = m.colunas;
                form->ctl.Memo1.setText("CARGA PALETIZADA");
                form->ctl.edObsGeral.value = "OBS GERAL";
                imprime(m.layout, {pedidoComLotes(1, 3, {"1234", "S2"}, "OBSERVACAO DO PEDIDO")},
                        {.deslocamentoColuna = deslocamento});
                EXPECT_EQ(form->DeslocamentoColuna, deslocamento);
                for (const auto& r : form->RDprint1().pages().at(0).records)
                    impressos[deslocamento ? 1 : 0].push_back({r.line, r.column, r.flags, r.text});
            }
            ASSERT_EQ(impressos[0].size(), impressos[1].size());
            int quadro = 0;
            for (size_t i = 0; i < impressos[0].size(); ++i) {
                auto [linha, coluna, flags, texto] = impressos[0][i];
                if (linha >= m.primeiraLinhaQuadro) {
                    coluna += 3;
                    ++quadro;
                }
                EXPECT_EQ(impressos[1][i], Registro(linha, coluna, flags, texto)) << i;
            }
            EXPECT_GT(quadro, 15);
        }
    }
}

// The Carvel frame's seal time takes the place of the report's departure time: with a seal time typed only
// the seal time prints at (33, 49), without one the departure time does; the reduced frame keeps both on
// their own lines.
TEST_F(FramesTest, CarvelSealTimeTakesThePlaceOfTheDepartureTime)
{
    colunas1 = 144;
    for (const QTime& lacre : {QTime(6, 45), QTime(0, 0)}) {
        SCOPED_TRACE(lacre.toString().toStdString());
        novoForm();
        form->RDprint1().setTamanhoQteColunas(144);
        form->ctl.AdrockDateTimeEdit3.value = lacre;
        form->prepara({.pedidos = {pedido(1, 1)}});
        form->ImprimeQuadroGuiaCarvel();
        const bool digitada = lacre != QTime(0, 0);
        EXPECT_EQ(textAt(Printer::RD1, 1, 33, 49), digitada ? QStringLiteral("06:45:00") : QStringLiteral("14:30"));
        EXPECT_EQ(test::overprints(form->RDprint1()), QStringList{});

        novoForm();
        form->ctl.AdrockDateTimeEdit3.value = lacre;
        form->prepara({.pedidos = {pedido(1, 1)}});
        form->ImprimeQuadroGuiaReduzido();
        EXPECT_EQ(textAt(Printer::RD1, 1, 30, 40), QStringLiteral("14:30"));
        EXPECT_EQ(textAt(Printer::RD1, 1, 31, 40), digitada ? std::optional<QString>(QStringLiteral("06:45:00")) : std::nullopt);
    }
}
