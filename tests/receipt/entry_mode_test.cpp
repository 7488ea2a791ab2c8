// Products not programmed: the entry modes of a receipt order as the user adds, changes and deletes them,
// the checks before an entry mode is saved, the defaults taken from the receipt, the buttons that the
// receipt's check box and state allow, and the entry-mode form's controls.
#include "ReceiptFixture.h"

#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receipt/ControlesItemRecepcao.h"
#include "receipt/U_OrdemRecebimentoDetalheFormaEntrada.h"
#include "framework/U_Erro.h"
#include "platform/PlatformText.h"
#include "support/CorteNoCommit.h"

#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace zorla;

namespace {

using Forma = TF_OrdemRecebimentoDetalheFormaEntrada;

// Steps nest. naOrdem takes what to do in the order's detail, and inside that step naForma takes
// what to do in the entry-mode form. Each step is handed over before the click that opens its
// dialog and runs while that click is still in progress, so locals captured by reference hold
// their results once naOrdem has returned.
class EntryModeTest : public ReceiptTest {
protected:
    // The base class seeds first and these rows go on top, once for the suite. Orders are not
    // seeded here: each test makes its own with ordem, so that it can choose the check box, the
    // release and the defaults.
    static void SetUpTestSuite()
    {
        ReceiptTest::SetUpTestSuite();
        // Destination code 1 is row 501 of type E and code 2 is row 502 of type P. The tests type
        // the code and expect the id in the database, so renumbering either row breaks
        // expectations such as 80|502|700|1|3.
        testDb->exec(R"SQL(
insert into zorla_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values (10, 1, 'ALMOX DEZ');
insert into zorla_mat.camara (id_camara, descricao) values (1, 'CAMARA 1');
insert into zorla_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao) values (100, 10, 'RUA A');
insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, tipo_estoque,
  atualiza_estoque, id_camara, id_endereco_almoxarifado, ativo) values
  (501, 1, 'ESTOQUE DEZ', 'E', 1, 1, 100, 1), (502, 2, 'PRODUCAO', 'P', 1, 1, null, 1);
insert into zorla_ven.categoria_recepcao_produto (id_categoria_recepcao_produto, codigo_categoria, descricao) values
  (11, 1, 'BOVINO');
insert into zorla_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, data_encerramento) values
  (700, 1, 'OP ABERTA', null);
)SQL");
    }

    // The order must already be in the list's table: create it before lista(), or call Reabre()
    // after changing it. ASSERT_TRUE leaves this helper alone, not the calling test, so when the
    // order is missing the step does not run and the test goes on with the starting values of its
    // locals.
    void naOrdem(TF_OrdemRecebimento& f, int id, std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        ASSERT_TRUE(f.MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) << "order " << id << " is listed";
        // Queued before the click, because the click opens the detail and the step has to be
        // waiting for it.
        noDetalhe(std::move(step));
        f.B_Altera->click();
    }

    // The cast is to a reference, so a different dialog opening at this point throws std::bad_cast
    // instead of letting the step work on the wrong window.
    void naForma(std::function<void(Forma&)> step)
    {
        modal.enqueue([step = std::move(step)](QDialog& d) { step(dynamic_cast<Forma&>(d)); });
    }

    // The form edits the detail's own query, so a value set here is the one that the form's save
    // checks and that the detail's grid later shows. Setting it does not go through a control.
    static db::Field& campo(Forma& f, const char* nome)
    {
        return f.Detalhe.Q_RecepcaoFormaEntrada.field(QString::fromLatin1(nome));
    }
    // Setting the field alone does not run what leaving the control would run. A destination needs
    // that handler: code 1 has to be turned into id 501, which is what the saved rows are compared
    // with. Plain values such as flags and quantities are set without one.
    static void escreve(Forma& f, const char* nome, const QVariant& valor, void (ControlesItemRecepcao::*saida)() = nullptr)
    {
        campo(f, nome).setValue(valor);
        if (saida)
            ui::LibraryApp::instance().guard([&] { (f.Controles.*saida)(); });
    }

    // Writes the row straight into the table, past the form and its checks, with warehouse 10,
    // mode L and the flags at 0. It gives a test an entry mode that exists before the detail is
    // opened.
    void formaGravada(int ordem, int destino = 501)
    {
        exec("insert into zorla_ven.recepcao_forma_entrada (id_recepcao_forma_entrada, id_recepcao_produto, "
             "codigo_almoxarifado, id_destino_recepcao_produto, forma_entrada, programa_quantidade, paletizar, "
             "imprimir_etiqueta, gancheira) values (nextval('zorla_ven.sq_recepcao_forma_entrada'), "
             + std::to_string(ordem) + ", 10, " + std::to_string(destino) + ", 'L', 0, 0, 0, 0)");
    }
};

}  // namespace

// Nine cases run over one order and one list. Each opens a new entry mode, applies its steps in
// sequence and clicks save once, then compares the messages, the form's visibility and the table.
TEST_F(EntryModeTest, FiveChecksRefuseTheSaveAndAFullEntryModeIsSaved)
{
    using Preparo = std::function<void(Forma&)>;
    // Goes through the exit handler so that the typed code is resolved to its row, as when the
    // user leaves the control.
    const auto destino = [](int codigo) {
        return [codigo](Forma& f) { escreve(f, "CODIGO_DESTINO", codigo, &ControlesItemRecepcao::DBEdt_DestinoExit); };
    };
    // The values are copied into a vector that the lambda owns. The array behind an
    // initializer_list dies with the expression that made it, while the step runs much later, when
    // the form is open.
    const auto com = [](std::initializer_list<std::pair<const char*, QVariant>> campos) {
        std::vector<std::pair<const char*, QVariant>> v(campos);
        return [v](Forma& f) {
            for (const auto& [nome, valor] : v)
                campo(f, nome).setValue(valor);
        };
    };
    // The steps are applied in the order listed, on top of the defaults that the new entry mode
    // already took from the order. A case therefore names just what differs from those defaults.
    struct Caso {
        const char* nome;
        std::vector<Preparo> passos;
        QString mensagem;  // empty: saved
    };
    const QString op = QStringLiteral("O campo Ordem Produção deve ser informado. Por favor, verifique!");
    // A refused case supplies what the other checks ask for, so that one message can be expected.
    // The programmed quantity of 0, for instance, comes with destination 2 and production order
    // 700, which leaves the quantity as the one thing to refuse. The programmed quantity is tried
    // at 0 itself, the hook quantity at -1.
    const Caso casos[] = {
        {"no warehouse", {com({{"CODIGO_ALMOXARIFADO", QVariant()}}), destino(1)},
         QStringLiteral("O campo Almoxarifado é obrigatório. Por favor, verifique!")},
        {"no destination", {}, QStringLiteral("O campo Destino é obrigatório. Por favor, verifique!")},
        {"production destination without its order", {destino(2)}, op},
        {"programmed quantity not given", {destino(2), com({{"ID_TABELA_PCP", 700}, {"PROGRAMA_QUANTIDADE", 1}})},
         QStringLiteral("O campo Quantidade Programada deve ser informado. Por favor, verifique!")},
        {"programmed quantity of 0",
         {destino(2), com({{"ID_TABELA_PCP", 700}, {"PROGRAMA_QUANTIDADE", 1}, {"QUANTIDADE_PROGRAMADA", 0}})},
         QStringLiteral("O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!")},
        {"programmed quantity without production order",
         {destino(1), com({{"PROGRAMA_QUANTIDADE", 1}, {"QUANTIDADE_PROGRAMADA", 5}})}, op},
        {"hooks not given", {destino(1), com({{"GANCHEIRA", 1}})},
         QStringLiteral("O campo Quantidade Gancheira deve ser informado. Por favor, verifique!")},
        {"hooks 0", {destino(1), com({{"GANCHEIRA", 1}, {"QUANTIDADE_GANCHEIRA", -1}})},
         QStringLiteral("O campo Quantidade Gancheira deve ser maior que 0 (Zero). Por favor, verifique!")},
        {"complete", {destino(2), com({{"ID_TABELA_PCP", 700}, {"PROGRAMA_QUANTIDADE", 1}, {"QUANTIDADE_PROGRAMADA", 3}})},
         {}},
    };
    // The order carries warehouse 10, which a new entry mode inherits. That is why the case
    // without a warehouse has to clear the field explicitly.
    ordem(80, 1, "codigo_almoxarifado = 10, utiliza_recepcao_forma_entrada = 1");
    auto f = lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both the rows and the message log are emptied for each case, since the checks below
        // count exactly one message and exactly zero rows.
        exec("delete from zorla_ven.recepcao_forma_entrada");
        messages.clear();
        bool aberta = false;
        naOrdem(*f, 80, [&](TF_OrdemRecebimentoDetalhe& d) {
            naForma([&](Forma& forma) {
                for (const Preparo& p : c.passos)
                    p(forma);
                forma.B_Grava->click();
                // Read inside the step, straight after the click: once naOrdem has returned the
                // form is gone and its visibility can no longer be asked.
                aberta = forma.isVisible();
            });
            d.Btn_AdicionaItensNaoProgramados->click();
        });
        // The saved row reads order 80, destination 502 from code 2, production order 700, flag 1
        // and quantity 3. concat_ws leaves nulls out, so a column that was not stored shortens the
        // text and fails the comparison.
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
            EXPECT_EQ(scalar("select concat_ws('|', id_recepcao_produto, id_destino_recepcao_produto, id_tabela_pcp, "
                             "programa_quantidade, quantidade_programada) from zorla_ven.recepcao_forma_entrada"),
                      "80|502|700|1|3");
            continue;
        }
        // An assertion and not an expectation, because front() below must not be called on an
        // empty log.
        ASSERT_EQ(messages.log().size(), 1) << messages.messages().join(u'\n').toStdString();
        EXPECT_EQ(messages.log().front().text, c.mensagem);
        EXPECT_EQ(messages.log().front().kind, ui::MsgKind::Error);
        EXPECT_TRUE(aberta) << "a refused save keeps the form open";
        EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_forma_entrada"), "0");
    }
}

TEST_F(EntryModeTest, ANewEntryModeTakesTheReceiptsDefaultsAndTheFirstGivesItsDestination)
{
    // The order is created without a destination, so a destination found in it at the end can only
    // have come from the entry mode.
    ordem(81, 1, "codigo_almoxarifado = 10, paletizar = 1, tipo_pallet = 'E', utiliza_recepcao_forma_entrada = 1");
    auto f = lista();
    QString padroes, tela;
    naOrdem(*f, 81, [&](TF_OrdemRecebimentoDetalhe& d) {
        naForma([&](Forma& forma) {
            QStringList v;
            // Collected before anything is typed, so these are the values the form opened with.
            for (const char* c : {"ID_RECEPCAO_PRODUTO", "FORMA_ENTRADA", "DESCRICAO_FORMA_ENTRADA", "PROGRAMA_QUANTIDADE",
                                  "PALETIZAR", "IMPRIMIR_ETIQUETA", "GANCHEIRA", "CODIGO_ALMOXARIFADO", "NOME_ALMOXARIFADO"})
                v << campo(forma, c).asString();
            padroes = v.join(u'|');
            tela = forma.windowTitle();
            escreve(forma, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
            forma.B_Grava->click();
        });
        d.Btn_AdicionaItensNaoProgramados->click();
        // Checked while the detail is still open: the grid shows the new row without the order
        // being opened again, and the button of the other tab has followed.
        EXPECT_EQ(d.View_ItensNaoProgramados->model()->rowCount(), 1);
        EXPECT_TRUE(d.Btn_ModificaItensNaoProgramadosDev->isEnabled());
    });
    EXPECT_EQ(tela, "Detalhe Ordem de Recebimento Itens não programados");
    // Read in the loop's order: order 81, mode L with its description Leitor, programmed quantity
    // off, Paletizar on as in the order, label and hooks off, then warehouse 10 with its name.
    EXPECT_EQ(padroes, "81|L|Leitor|0|1|0|0|10|ALMOX DEZ");
    EXPECT_EQ(scalar("select id_destino_recepcao_produto from zorla_ven.recepcao_produto"), "501")
        << "the receipt without destination takes the first entry mode's";
    EXPECT_EQ(scalar("select concat_ws('|', forma_entrada, paletizar, codigo_almoxarifado) from zorla_ven.recepcao_forma_entrada"),
              "L|1|10");
}

// Each case builds its order from nothing, opens the detail and only reads the six buttons.
TEST_F(EntryModeTest, TheButtonsFollowTheBoxTheRowsAndTheRelease)
{
    struct Caso {
        bool marcada;
        bool linhas;
        bool liberada;
        bool adiciona, modifica, exclui;
    };
    // Adding and deleting need the box ticked and the order not released; modifying needs the
    // ticked box alone, since a released order's entry mode can still be looked at. Rows make no
    // difference when the detail opens: a ticked box without rows enables all three. It is
    // different after a delete that empties the grid, which
    // ModifyOpensReadOnlyOnAReleasedReceiptAndDeleteAsksAndDeletes covers.
    const Caso casos[] = {
        {false, false, false, false, false, false}, {false, true, false, false, false, false},
        {true, false, false, true, true, true},     {true, true, false, true, true, true},
        {false, true, true, false, false, false},   {true, true, true, false, true, false},
    };
    auto f = lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "box " << c.marcada << " rows " << c.linhas << " released " << c.liberada);
        // Number 82 is used again in each case, so the previous order and its entry modes have to
        // go before it is created.
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.recepcao_forma_entrada");
        ordem(82, 1, std::string("codigo_almoxarifado = 10, utiliza_recepcao_forma_entrada = ") + (c.marcada ? "1" : "0")
                         + ", liberada_recepcao = " + (c.liberada ? "1" : "0"));
        if (c.linhas)
            formaGravada(82);
        // The list was opened before this order existed, so it has to be read again or naOrdem
        // would not find the order.
        f->Reabre();
        std::vector<bool> botoes;
        naOrdem(*f, 82, [&](TF_OrdemRecebimentoDetalhe& d) {
            for (QPushButton* b : {d.Btn_AdicionaItensNaoProgramados, d.Btn_AdicionaItensNaoProgramadosDev,
                                   d.Btn_ModificaItensNaoProgramados, d.Btn_ModificaItensNaoProgramadosDev,
                                   d.Btn_ExcluirItensNaoProgramados, d.Btn_ExcluirItensNaoProgramadosDev})
                botoes.push_back(b->isEnabled());
        });
        // Every action appears twice, for its button and the Dev twin, in the order of the loop
        // above. The released order with a ticked box, for example, expects false, false, true,
        // true, false, false.
        const std::vector<bool> esperado{c.adiciona, c.adiciona, c.modifica, c.modifica, c.exclui, c.exclui};
        EXPECT_EQ(botoes, esperado);
    }
}

TEST_F(EntryModeTest, TheBoxSwitchesTheButtonsOfBothTabsAndUncheckingDeletesNothing)
{
    ordem(83, 1, "codigo_almoxarifado = 10, utiliza_recepcao_forma_entrada = 0");
    // An entry mode stored beforehand, while the box is still off, gives the unticking something
    // it could delete.
    formaGravada(83);
    auto f = lista();
    std::vector<bool> ligado, desligado;
    QString valor;
    naOrdem(*f, 83, [&](TF_OrdemRecebimentoDetalhe& d) {
        // Called once after each click, so the two states are taken with the same detail open.
        const auto botoes = [&] {
            std::vector<bool> v;
            for (QPushButton* b : {d.Btn_AdicionaItensNaoProgramados, d.Btn_ModificaItensNaoProgramados,
                                   d.Btn_ExcluirItensNaoProgramados, d.Btn_AdicionaItensNaoProgramadosDev,
                                   d.Btn_ModificaItensNaoProgramadosDev, d.Btn_ExcluirItensNaoProgramadosDev})
                v.push_back(b->isEnabled());
            return v;
        };
        d.ChkRecepcaoFormaEntrada->click();
        valor = d.Lista.MainTable.field(u"UTILIZA_RECEPCAO_FORMA_ENTRADA").asString();
        ligado = botoes();
        // The box of the other tab is clicked once and the value goes back to 0. That works only
        // if it already showed the tick made on the first tab, so the click also proves that both
        // boxes follow one field.
        d.ChkRecepcaoFormaEntradaDev->click();
        desligado = botoes();
        // Saving with the box off completes the check: the stored entry mode must survive both the
        // unticking and the order's save.
        d.B_Grava->click();
    });
    EXPECT_EQ(valor, "1") << "the box's value is written before its handler runs";
    EXPECT_EQ(ligado, std::vector<bool>(6, true));
    EXPECT_EQ(desligado, std::vector<bool>(6, false));
    EXPECT_EQ(scalar("select utiliza_recepcao_forma_entrada from zorla_ven.recepcao_produto"), "0");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_forma_entrada"), "1");
}

TEST_F(EntryModeTest, ModifyOpensReadOnlyOnAReleasedReceiptAndDeleteAsksAndDeletes)
{
    ordem(84, 1, "codigo_almoxarifado = 10, utiliza_recepcao_forma_entrada = 1, liberada_recepcao = 1");
    formaGravada(84);
    auto f = lista();
    // Starts as false, so a form that never opens fails the test as surely as one that opens
    // editable.
    bool somenteLeitura = false;
    naOrdem(*f, 84, [&](TF_OrdemRecebimentoDetalhe& d) {
        naForma([&](Forma& forma) {
            somenteLeitura = !forma.B_Grava->isEnabled() && !forma.Controles.rgFormaEntrada->isEnabled()
                && !forma.Controles.DBEdt_Destino->isEnabled() && !forma.Controles.DBCkBPaletizar->isEnabled();
        });
        // The double click's handler is called directly. It opens the form on the single stored
        // row, and the step queued above inspects it.
        d.View_ItensNaoProgramadosDblClick();
        EXPECT_FALSE(d.Btn_ExcluirItensNaoProgramados->isEnabled()) << "a released receipt's entry modes are not deleted";
    });
    EXPECT_TRUE(somenteLeitura);

    // The release is withdrawn in the database, behind the list's back, so the list is read again
    // before the detail is opened on the new state.
    exec("update zorla_ven.recepcao_produto set liberada_recepcao = 0");
    f->Reabre();
    naOrdem(*f, 84, [&](TF_OrdemRecebimentoDetalhe& d) {
        // The answer is queued before the click that asks. No comes first and must leave the row,
        // then Yes removes it, so the same button is seen doing both.
        messages.expectQuestion(ui::Button::No);
        d.Btn_ExcluirItensNaoProgramadosDev->click();
        EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_forma_entrada"), "1");
        messages.expectQuestion(ui::Button::Yes);
        d.Btn_ExcluirItensNaoProgramadosDev->click();
        // The last row is gone, so there is nothing to modify or delete, even though the box is
        // still ticked and the order is no longer released.
        EXPECT_FALSE(d.Btn_ModificaItensNaoProgramados->isEnabled());
        EXPECT_FALSE(d.Btn_ExcluirItensNaoProgramados->isEnabled());
    });
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_forma_entrada"), "0");
}

TEST_F(EntryModeTest, TheFormsEntryModesSetCategoryHooksAndPaletizar)
{
    ordem(85, 1, "codigo_almoxarifado = 10, utiliza_recepcao_forma_entrada = 1, paletizar = 1, tipo_pallet = 'E'");
    auto f = lista();
    // Holds both what the controls show and what the fields contain, so a box unticked on screen
    // while its field keeps the old value, or the reverse, is caught by one comparison.
    struct Estado {
        bool categoria, gancheira, gancheiraMarcada, paletizar, paletizarMarcado;
        QString campoPaletizar, descricao;
        bool operator==(const Estado&) const = default;
    };
    std::vector<Estado> estados;
    naOrdem(*f, 85, [&](TF_OrdemRecebimentoDetalhe& d) {
        naForma([&](Forma& forma) {
            ControlesItemRecepcao& c = forma.Controles;
            const auto estado = [&] {
                return Estado{c.DBEdt_CategoriaPesagem->isEnabled(), c.DBCkBGancheira->isEnabled(), c.DBCkBGancheira->isChecked(),
                              c.DBCkBPaletizar->isEnabled(), c.DBCkBPaletizar->isChecked(),
                              campo(forma, "PALETIZAR").asString(), campo(forma, "DESCRICAO_FORMA_ENTRADA").asString()};
            };
            estados.push_back(estado());  // L, as the receipt
            // The hooks are switched on first. Without that, finding them unticked under Manual
            // would say nothing about whether the change of mode cleared them.
            campo(forma, "GANCHEIRA").setValue(1);
            c.rgFormaEntrada->button(2)->click();  // Manual
            estados.push_back(estado());
            // The letter is handed straight to the routine that sets up the controls, with no
            // button clicked.
            c.ConfiguraFormaEntrada(QStringLiteral("P"));
            estados.push_back(estado());
        });
        d.Btn_AdicionaItensNaoProgramados->click();
    });
    // Guards the indexing below: if the form did not open or a step broke off, fewer than three
    // states exist, and the messages and the dialogs shown tell why.
    ASSERT_EQ(estados.size(), 3u) << messages.messages().join(u'\n').toStdString() << modal.shown().join(u',').toStdString();
    EXPECT_EQ(estados[0], (Estado{false, false, false, true, true, "1", "Leitor"}));
    EXPECT_EQ(estados[1], (Estado{true, false, false, true, false, "0", "Manual"}))
        << "Manual: category on, hooks locked unchecked, Paletizar unchecked";
    EXPECT_FALSE(estados[2].paletizar) << "P disables Paletizar";
    EXPECT_FALSE(estados[2].categoria);
}

// The server ends the clerk's session as a product not programmed is written, inside its commit and right after it
// (the order's save that follows the form): the one message says what the database holds, the destination the
// first entry mode gives the order is stored with it, and once the host hands a connection over the detail shows
// the order and its entry modes as the database holds them; the next entry mode goes in as usual.
TEST_F(EntryModeTest, ALostConnectionAtAnEntryModesSaveIsToldAsWhatTheDatabaseHolds)
{
    using zorla::test::Momento;
    // formas and destino are what the database holds right after the cut. Only the cut after the
    // commit leaves the entry mode and destination 501 behind. For the cut inside the commit the
    // message says that the outcome is unknown, and here nothing was stored.
    const struct {
        Momento momento;
        QString mensagem;
        int formas;
        std::string destino;
    } casos[] = {
        {Momento::AntesDoCommit, platformText(PlatformMsg::ConnectionLost), 0, ""},
        {Momento::NoCommit, platformText(PlatformMsg::ConnectionLostCommitUnknown), 0, ""},
        {Momento::DepoisDoCommit, platformText(PlatformMsg::ConnectionLostAfterCommit), 1, "501"},
    };
    auto& app = ui::LibraryApp::instance();
    for (const auto& c : casos) {
        SCOPED_TRACE(zorla::test::nomeDoMomento(c.momento));
        exec("delete from zorla_ven.recepcao_forma_entrada; delete from zorla_ven.recepcao_produto");
        ordem(82, 1, "codigo_almoxarifado = 10, utiliza_recepcao_forma_entrada = 1");
        messages.clear();
        QStringList dialogos;
        // Exceptions that reach the application are collected as text for the comparison below.
        // The handler refers to a local of this turn of the loop, so it must be replaced before
        // the turn ends.
        app.setExceptionHandler([&](const std::exception& e) { dialogos << ui::LibraryApp::technicalText(e); });
        auto f = lista();
        // Neither "?" nor -1 is an expected result, so a step that did not run shows up as a
        // failure. The grid also counts as -1 when its query is not open.
        QString destino = QStringLiteral("?");
        int grade = -1;
        naOrdem(*f, 82, [&](TF_OrdemRecebimentoDetalhe& d) {
            naForma([&](Forma& forma) {
                escreve(forma, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
                // Set up after the destination has been typed and just before the save, so the cut
                // falls on the save's write to this table and not on the reads that the typing
                // causes. It lasts until the step ends, which covers the click.
                zorla::test::CorteNoCommit corte(*testDb, host.get(), *db::Database::find(u"Data_Base"), c.momento,
                                                 "zorla_ven.recepcao_forma_entrada");
                forma.B_Grava->click();
            });
            d.Btn_AdicionaItensNaoProgramados->click();
            // The connection is handed back after the form's click has returned; the order and the
            // grid are read only then, and the second entry mode is saved over the same restored
            // session.
            devolveSessao();
            destino = f->MainTable.field(u"ID_DESTINO_RECEPCAO_PRODUTO").asString();
            grade = d.Q_RecepcaoFormaEntrada.active() ? int(d.Q_RecepcaoFormaEntrada.recordCount()) : -1;
            naForma([&](Forma& forma) {
                escreve(forma, "CODIGO_DESTINO", 1, &ControlesItemRecepcao::DBEdt_DestinoExit);
                forma.B_Grava->click();
            });
            d.Btn_AdicionaItensNaoProgramados->click();
        });
        app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
        // Message boxes and unhandled exceptions are joined before comparing, so the loss must be
        // told once in total, by whichever way it comes.
        EXPECT_EQ(messages.messages() + dialogos, QStringList{c.mensagem});
        EXPECT_EQ(destino.toStdString(), c.destino) << "the detail shows the order as the database holds it";
        EXPECT_EQ(grade, c.formas) << "the detail shows the entry modes the database holds";
        // The second save adds one row to what the cut left: 0 + 1 or 1 + 1. By then the order has
        // destination 501 in each case, from the first entry mode or from the second.
        EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_forma_entrada"), std::to_string(c.formas + 1));
        EXPECT_EQ(scalar("select id_destino_recepcao_produto from zorla_ven.recepcao_produto"), "501");
    }
}
