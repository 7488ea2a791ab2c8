// The receipt-order list on the server: period and status boxes, company change, masks, the filter, and
// the cursor after Novo and Altera.
#include "ReceiptFixture.h"

#include "framework/C_FiltroGlobal2.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QToolButton>

using namespace zorla;

namespace {

using ListScreenTest = ReceiptTest;

// Orders are inserted before lista() because the list is checked as it stands on opening, with no
// button clicked in between.
TEST_F(ListScreenTest, ShowsTheLastThirtyDaysOfTheSessionsCompanyInABandedReadOnlyGrid)
{
    // The second argument is the order's age in days and the fourth its company. An age of 30
    // falls on the period's first day and is listed, 31 is one day too old, and order 4 is recent
    // but belongs to company 2.
    ordem(1, 0);
    ordem(2, 30);
    ordem(3, 31);
    ordem(4, 5, {}, 2);
    auto f = lista();
    EXPECT_EQ(f->windowTitle(), "Ordem de Recebimento");
    EXPECT_EQ(f->EdtDataInicio->valor(), QDate::currentDate().addDays(-30));
    EXPECT_EQ(f->EdtDataFinal->valor(), QDate::currentDate());
    for (QCheckBox* b : {f->CbAbertos, f->CbEncerrada, f->cbLiberadas, f->CbFinalizada})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(ids(f->MainTable), (std::vector<int>{1, 2}));
    EXPECT_FALSE(f->botaoVisivel(f->B_Print));
    EXPECT_TRUE(f->View_OrdemRecebimento->isReadOnly());
    EXPECT_EQ(f->View_OrdemRecebimento->kind(), ui::DbGrid::Kind::Banded);
    // An ASSERT, because the lines below index bands 1 and 2 and must not run when the count is
    // wrong.
    ASSERT_EQ(f->View_OrdemRecebimento->bandCount(), 3);
    EXPECT_EQ(f->View_OrdemRecebimento->band(1).caption, "Encerramento");
    EXPECT_EQ(f->View_OrdemRecebimento->band(1).header, QColor(43, 96, 222));
    EXPECT_EQ(f->View_OrdemRecebimento->band(2).header, QColor(56, 124, 68));
    EXPECT_EQ(f->Q_Parametros.field(u"PERMIT_LIBERAR_OR_SEM_CHAVE_NF").asFloat(), 1) << "company 1's parameters";
}

TEST_F(ListScreenTest, PeriodIsCheckedByLocalizaAndBothEndsAreIncluded)
{
    const QDate hoje = QDate::currentDate();
    // Orders 2 and 3 share a day so that the tie shows: the newest day comes first and, within a
    // day, the higher id, which gives 4, 3, 2, 1.
    ordem(1, 10);
    ordem(2, 5);
    ordem(3, 5);
    ordem(4, 1);
    struct Caso {
        const char* nome;
        QDate inicio, fim;
        std::vector<int> listadas;  // after Localiza (the rows before it when refused)
        QString mensagem;
        const char* foco;
    };
    // The cases run in order on one open list. The three refused ones expect 4, 3, 2, 1 because
    // that is what the second case left there, so a case added between them changes what they must
    // expect.
    const Caso casos[] = {
        {"one day", hoje.addDays(-5), hoje.addDays(-5), {3, 2}, {}, nullptr},
        {"both ends included", hoje.addDays(-10), hoje.addDays(-1), {4, 3, 2, 1}, {}, nullptr},
        {"end before start", hoje.addDays(-1), hoje.addDays(-10), {4, 3, 2, 1},
         "Data Início do Período deverá ser menor ou igual a Data Final. Por favor, verifique!", "EdtDataInicio"},
        {"start not set", QDate(), hoje, {4, 3, 2, 1}, "Data Início do Período deve ser informada. Por favor, verifique!",
         "EdtDataInicio"},
        {"end not set", hoje.addDays(-10), QDate(), {4, 3, 2, 1},
         "Data Final do Período deve ser informada. Por favor, verifique!", "EdtDataFinal"},
    };
    auto f = lista();
    f->activateWindow();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clearing the log for each case lets the count of one below refer to this click alone.
        messages.clear();
        // Focus starts on the button, so finding it on a date box afterwards shows that the
        // refusal moved it there.
        f->B_Localiza->setFocus();
        f->EdtDataInicio->setValor(c.inicio);
        f->EdtDataFinal->setValor(c.fim);
        f->B_Localiza->click();
        EXPECT_EQ(ids(f->MainTable), c.listadas);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(messages.log().isEmpty());
        } else {
            // Both ASSERTs guard the lines after them: front() on an empty log is undefined, and
            // focusWidget() may be null.
            ASSERT_EQ(messages.log().size(), 1);
            EXPECT_EQ(messages.log().front().kind, ui::MsgKind::Warning);
            EXPECT_EQ(messages.log().front().text, c.mensagem);
            ASSERT_NE(f->focusWidget(), nullptr);
            EXPECT_EQ(f->focusWidget()->objectName(), c.foco);
        }
    }
}

TEST_F(ListScreenTest, TheCompanyBoxKeepsItsChoiceWhenTheFocusLeavesIt)
{
    ordem(1, 1);
    auto f = lista();
    f->activateWindow();
    // hasFocus() is true only inside the active window, and activation arrives asynchronously, so
    // the test waits for it before giving the box the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->cbEmpresas->setFocus();
    ASSERT_TRUE(f->cbEmpresas->hasFocus());
    f->B_Localiza->click();
    EXPECT_EQ(f->cbEmpresas->currentText(), "( 01) FRIGO UM");
    EXPECT_EQ(ids(f->MainTable), (std::vector<int>{1}));
    EXPECT_EQ(f->Q_Parametros.recordCount(), 1);
}

TEST_F(ListScreenTest, AnUnsetPeriodBindsTheFallbackWhenABoxReopens)
{
    ordem(1, 29);
    ordem(2, 31);
    ordem(3, 0);
    auto f = lista();
    f->EdtDataInicio->setValor({});
    f->EdtDataFinal->setValor({});
    // The first click unchecks the box and the second checks it again, so the four statuses are
    // back on when the rows are read. With both dates empty, Localiza would refuse; here the query
    // runs with the fallback period, which takes in ages 0 and 29 and leaves out 31.
    f->CbAbertos->click();
    f->CbAbertos->click();
    EXPECT_TRUE(messages.log().isEmpty()) << "a status box does not check the period";
    EXPECT_EQ(ids(f->MainTable), (std::vector<int>{3, 1})) << "today - 30 days to today";
}

TEST_F(ListScreenTest, StatusBoxesChooseTheStatusesListed)
{
    // One order for each box: 1 is open, 2 released, 3 closed, and 4 closed and printed. Printing
    // moves order 4 from CbEncerrada to CbFinalizada.
    ordem(1, 1);
    ordem(2, 1, "liberada_recepcao = 1");
    ordem(3, 1, "data_encerramento = current_date");
    ordem(4, 1, "data_encerramento = current_date, impresso = 1");
    auto f = lista();
    EXPECT_EQ(ids(f->MainTable), (std::vector<int>{4, 3, 2, 1}));
    struct Passo {
        QCheckBox* box;
        std::vector<int> listadas;
    };
    // The clicks add up, each starting from the state the last one left. Unchecking takes away
    // order 1, then 2, then 3, while 4 stays until its own box goes. With no box checked the list
    // is empty, not unfiltered, and the last click checks cbLiberadas again and brings back only
    // order 2.
    const Passo passos[] = {
        {f->CbAbertos, {4, 3, 2}},
        {f->cbLiberadas, {4, 3}},
        {f->CbEncerrada, {4}},
        {f->CbFinalizada, {}},
        {f->cbLiberadas, {2}},
    };
    for (const Passo& p : passos) {
        p.box->click();
        EXPECT_EQ(ids(f->MainTable), p.listadas) << p.box->objectName().toStdString();
    }
    EXPECT_FALSE(f->B_Altera->isEnabled() && f->MainTable.isEmpty());
}

TEST_F(ListScreenTest, ChangingTheCompanyReloadsItsParameterRowsAndOrders)
{
    ordem(1, 1);
    ordem(2, 1, {}, 2, 1500);
    auto f = lista();
    EXPECT_FALSE(f->ObrigatorioOrdemCompra());
    EXPECT_FALSE(f->UtilizaNormativaBRC());
    // Opening the form leaves the mask empty, so the Localiza click that follows is needed before
    // company 1's mask can be seen.
    EXPECT_EQ(f->MascaraNumeroDocumento(), "") << "read before each reopening but the first";
    f->B_Localiza->click();
    EXPECT_EQ(f->MascaraNumeroDocumento(), "000-000000;0;_");
    // Company 2's settings differ from those checked above, so a value left over from company 1
    // would show in the lines below. The document mask changes too, since the list has already
    // been opened once.
    escolheEmpresa(*f, 2);
    EXPECT_EQ(ids(f->MainTable), (std::vector<int>{2}));
    EXPECT_TRUE(f->ObrigatorioOrdemCompra());
    EXPECT_TRUE(f->ObrigInfTranspRecepcao());
    EXPECT_TRUE(f->SolicitaPlacaRecepcao());
    EXPECT_FALSE(f->PermiteSemChaveNF());
    EXPECT_TRUE(f->UtilizaAlmoxPadraoRecepcao());
    EXPECT_EQ(db::variantToFloat(f->AlmoxarifadoPadraoRecepcao()), 7);
    EXPECT_TRUE(f->UtilizaNormativaBRC());
    EXPECT_EQ(db::variantToFloat(f->AlmoxarifadoRecepMaterial()), 8);
    EXPECT_EQ(f->MascaraNumeroDocumento(), "99999;0;_");
}

TEST_F(ListScreenTest, MasksFollowTheCountryFromTheSecondOpeningOn)
{
    ordem(1, 1, "numero_nota_entrada = 123456");
    struct Caso {
        int pais;
        bool mascaraDocumento;  // from the second opening on
    };
    for (const Caso c : {Caso{5860, true}, Caso{1058, false}}) {
        SCOPED_TRACE(c.pais);
        // The country is set before the form is created, and each case builds a new form, so each
        // one goes through a first and a second opening.
        exec("update zorla.config_zorla set codigo_pais_empresa = " + std::to_string(c.pais));
        auto f = lista();
        EXPECT_EQ(f->MainTable.field(u"CHAVE_ACESSO_NFE").editMask, TF_OrdemRecebimento::kMascaraChaveAcesso)
            << "the first opening always uses the key mask";
        EXPECT_TRUE(f->MainTable.field(u"NUMERO_NOTA_ENTRADA").editMask.isEmpty());
        f->B_Localiza->click();
        if (c.mascaraDocumento) {
            // Fields are looked up again after the click instead of being kept in a reference,
            // because reopening replaces the field objects.
            EXPECT_EQ(f->MainTable.field(u"NUMERO_NOTA_ENTRADA").editMask, "000-000000;0;_");
            EXPECT_EQ(f->MainTable.field(u"NUMERO_NOTA_ENTRADA").displayFormat, "000-000000;0;_");
            EXPECT_EQ(f->MainTable.field(u"DOCUMENTO").displayFormat, "000-000000;0;_");
            EXPECT_TRUE(f->MainTable.field(u"CHAVE_ACESSO_NFE").editMask.isEmpty()) << "the fields are rebuilt";
        } else {
            EXPECT_EQ(f->MainTable.field(u"CHAVE_ACESSO_NFE").editMask, TF_OrdemRecebimento::kMascaraChaveAcesso);
            EXPECT_TRUE(f->MainTable.field(u"NUMERO_NOTA_ENTRADA").editMask.isEmpty());
        }
    }
    // Leaves the country at 1058 whatever the order of the cases above. The loop uses only EXPECT,
    // which carries on after a mismatch; a failing ASSERT would return before this line.
    exec("update zorla.config_zorla set codigo_pais_empresa = 1058");
}

TEST_F(ListScreenTest, TheFilterNarrowsTheListKeepingItsOrderAndParameters)
{
    ordem(1, 3, "placa_veiculo = 'ABC1234'");
    ordem(2, 2, "liberada_recepcao = 1, placa_veiculo = 'XYZ9876'");
    ordem(3, 1, "liberada_recepcao = 1, placa_veiculo = 'ABC5678'");
    // Order 4 is released and so matches the first criterion, but at 40 days it lies outside the
    // period. Its absence shows that the filter is added to the period and does not replace it.
    ordem(4, 40, "liberada_recepcao = 1");
    auto f = lista();
    struct Criterio {
        const char* campo;
        const char* operador;
        const char* valor1;
        const char* valor2;
    };
    struct Caso {
        std::vector<Criterio> criterios;
        std::vector<int> listadas;
    };
    // Each case replaces the one before: order 1, dropped by the first, is back in the second.
    // ENTRE includes both ends, so 2 to 3 keeps both orders, and DENTRO accepts a space after the
    // comma.
    const Caso casos[] = {
        {{{"situacao", "IGUAL", "Liberada", ""}}, {3, 2}},
        {{{"placa_veiculo", "INICIADO", "ABC", ""}}, {3, 1}},
        {{{"nome_entidade", "CONTENDO", "ATIVO", ""}, {"id_recepcao_produto", "ENTRE", "2", "3"}}, {3, 2}},
        {{{"id_recepcao_produto", "DENTRO", "1, 3", ""}}, {3, 1}},
        {{{"observacao", "NULO", "", ""}}, {3, 2, 1}},
    };
    for (const Caso& c : casos) {
        // The handler is queued before B_Filtro is clicked, because the modal dialog holds that
        // click until it closes. Capturing c by reference is enough, as the handler runs within
        // the same pass of the loop.
        modal.enqueue([&c](QDialog& d) {
            auto& dlg = dynamic_cast<TF_FiltroGlobal2&>(d);
            // Rows already in the dialog are removed first, so that only this case's criteria
            // apply.
            while (!dlg.Q_Criterio.isEmpty())
                dlg.Q_Criterio.remove();
            for (const Criterio& k : c.criterios) {
                // Read before append(), so the row being added cannot count. Only the second and
                // later criteria get a connector.
                const bool primeiro = dlg.Q_Criterio.isEmpty();
                dlg.Q_Criterio.append();
                if (!primeiro)
                    dlg.Q_Criterio.field(u"conector").setValue(QStringLiteral("E"));
                dlg.Q_Criterio.field(u"campo").setValue(QString::fromLatin1(k.campo));
                dlg.Q_Criterio.field(u"operador").setValue(QString::fromLatin1(k.operador));
                dlg.Q_Criterio.field(u"valor1").setValue(QString::fromLatin1(k.valor1));
                dlg.Q_Criterio.field(u"valor2").setValue(QString::fromLatin1(k.valor2));
                dlg.Q_Criterio.post();
            }
            dlg.B_OK->click();
        });
        f->B_Filtro->click();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
        EXPECT_EQ(ids(f->MainTable), c.listadas) << c.criterios.front().campo;
    }
}

TEST_F(ListScreenTest, AlteraReturnsToTheEditedOrderAndNovoToTheFirstRow)
{
    ordem(1, 3, "codigo_almoxarifado = 1");
    ordem(2, 2, "codigo_almoxarifado = 1");
    ordem(3, 1, "codigo_almoxarifado = 1");
    auto f = lista();
    // The list opens as 3, 2, 1, so order 1 is in the last row. Dating it today moves it to the
    // first, and the cursor has to follow the id rather than the row number.
    ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", 1));
    noDetalhe([](TF_OrdemRecebimentoDetalhe& d) {
        d.Lista.MainTable.field(u"DATA_RECEPCAO").setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        d.B_Grava->click();
    });
    f->B_Altera->click();
    EXPECT_EQ(ids(f->MainTable), (std::vector<int>{1, 3, 2})) << "the edited order moved to the top";
    EXPECT_EQ(f->MainTable.field(u"ID_RECEPCAO_PRODUTO").asFloat(), 1);
    ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", 2));
    // Row 3 is where order 2 now stands. Starting away from the top makes recNo() of 1 after Novo
    // a real move.
    f->MainTable.setRecNo(3);
    noDetalhe([](TF_OrdemRecebimentoDetalhe& d) {
        d.Lista.MainTable.field(u"CODIGO_ENTIDADE").setValue(100);
        d.Lista.MainTable.field(u"CODIGO_ALMOXARIFADO").setValue(1);
        d.B_Grava->click();
    });
    f->B_Novo->click();
    EXPECT_EQ(f->MainTable.recNo(), 1);
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "4");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

}  // namespace

namespace {

using ListColumnsTest = ReceiptTest;

// Each column's caption stays whole: the columns fit the grid's width down to their minimum widths (the
// caption's, or the widest typical value of a short code or date), and the grid scrolls sideways below.
TEST_F(ListColumnsTest, ColumnsFitTheWidthDownToTheirCaptionsThenTheGridScrolls)
{
    ordem(1, 0);
    auto f = lista();
    ui::DbGrid* grid = f->View_OrdemRecebimento;
    // Adds up the visible columns at the moment of the call, so it can be used again after each
    // resize.
    auto larguras = [&] {
        int soma = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                soma += grid->columnWidth(c);
        return soma;
    };
    for (int largura : {700, 1000, 1280, 1550, 2200}) {
        SCOPED_TRACE(largura);
        f->resize(largura, 600);
        // The resize takes effect through queued events, which must be handled before any width is
        // measured.
        QApplication::processEvents();
        const int disponivel = grid->viewport()->width();
        int minimos = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            EXPECT_GE(grid->columnWidth(c), grid->captionWidth(c)) << grid->column(c).caption.toStdString();
            // A column's floor is the larger of its caption and its minWidth: 80 and 60 give 80.
            minimos += std::max(grid->captionWidth(c), grid->column(c).minWidth);
        }
        const int data = grid->columnOfField(QStringLiteral("DATA_RECEPCAO"));
        EXPECT_GE(grid->columnWidth(data), grid->cellWidthFor(QStringLiteral("00/00/0000")));
        // If the floors add up to 1100, a viewport of 1270 must be filled exactly, while one of
        // 690 keeps the columns at 1100 and shows the scroll bar.
        if (disponivel >= minimos) {
            EXPECT_EQ(larguras(), disponivel) << "the columns end at the grid's edge";
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        } else {
            EXPECT_EQ(larguras(), minimos);
            EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
        }
    }
    // Wide, the three long texts take the room left over; the short columns keep their widths.
    const int forma = grid->columnOfField(QStringLiteral("DESCRICAO_FORMA_ENTRADA"));
    const int razao = grid->columnOfField(QStringLiteral("NOME_ENTIDADE"));
    // Taken at 2200, the loop's last width, where the grid is already wide. Ending the loop on a
    // narrow width would change this baseline.
    const int formaLargura = grid->columnWidth(forma);
    f->resize(2600, 600);
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(forma), formaLargura);
    EXPECT_GT(grid->columnWidth(razao), 200);
}

}  // namespace
