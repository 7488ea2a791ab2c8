// Returns: the order of type "D" and its return batch saved and deleted in one transaction, a closed batch
// that refuses both, the panels' batch part, the bulletin's checks and the return panel's field exits.
#include "ReceiptFixture.h"

#include "framework/U_Erro.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace zorla;

namespace {

using ReturnTest = ReceiptTest;

// Finds the row of the type box by its key and chooses it as a user would. A type that is not in
// the box adds a failure and leaves the order's type as it was; the calling test goes on.
void escolheTipo(TF_OrdemRecebimentoDetalhe& d, const char* tipo)
{
    for (int k = 0; k < d.DBLookupComboBox1->count(); ++k)
        if (d.DBLookupComboBox1->keyAt(k).toString() == QLatin1String(tipo)) {
            d.DBLookupComboBox1->setCurrentIndex(k);
            // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal
            // is sent by hand to make the detail react. The index is set first, so a handler that
            // reads the box finds the new type.
            emit d.DBLookupComboBox1->activated(k);
            return;
        }
    ADD_FAILURE() << "type " << tipo << " is not offered";
}

// The batch's data set belongs to the list form and is reached through the detail. The reference
// lets a test type into the same record that the screen saves.
db::DataSet& lote(TF_OrdemRecebimentoDetalhe& d)
{
    return d.Lista.Q_DevolucaoFisica;
}

}  // namespace

// A temporary check constraint rejects the batch's plate, so the first save fails in the database.
// Neither table may hold a row after that; once the plate is corrected, the same open detail must
// save both.
TEST_F(ReturnTest, ANewReturnWritesItsBatchAndTheOrderInOneTransaction)
{
    testDb->execAsSuperuser("alter table zorla_ven.lote_devolucao add constraint teste_placa check (placa_veiculo <> 'XXX0000')");
    auto f = lista();
    QString erro;
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        d.Lista.MainTable.field(u"CODIGO_ALMOXARIFADO").setValue(1);
        escolheTipo(d, "D");
        ASSERT_EQ(lote(d).state(), db::DsState::Insert) << "a new return gets its batch";
        lote(d).field(u"ID_BOLETIM_OCORRENCIA_DEV").setValue(7001);
        // Setting the field from code moves no focus, so the exit handler, which checks the
        // bulletin and fills the batch from it, is called directly.
        d.edtDevolucaoBOExit();
        lote(d).field(u"PLACA_VEICULO").setValue("XXX0000");
        d.B_Grava->click();
        EXPECT_TRUE(d.Lista.MainTable.editing()) << "the order is back in edit";
        // Both counts must be zero: an order stored without its batch would mean that the two were
        // not written in one transaction.
        EXPECT_EQ(testDb->scalar("select count(*) from zorla_ven.recepcao_produto"), "0");
        EXPECT_EQ(testDb->scalar("select count(*) from zorla_ven.lote_devolucao"), "0");
        // The batch is put into edit again before the plate is corrected, and the second save then
        // starts from the values already typed.
        lote(d).edit();
        lote(d).field(u"PLACA_VEICULO").setValue("QBD1A23");
        d.B_Grava->click();
        EXPECT_FALSE(d.isVisible()) << "saved and closed";
    });
    // This answers the error window of the first save. It must be queued before the click on
    // B_Novo, since the whole detail callback runs inside that click. The cast to a reference
    // throws if another window appears instead.
    modal.enqueue([&](QDialog& d) { erro = dynamic_cast<TF_Erro&>(d).Memo1->toPlainText(); });
    f->B_Novo->click();
    EXPECT_TRUE(erro.contains("teste_placa")) << erro.toStdString();
    // The test typed neither the entity nor the client: 1102 and 102 follow from bulletin 7001.
    // The plate was typed into the batch only, yet it is read here from the order, so the save
    // copies it over. Each "t" is a comparison of dates that held.
    EXPECT_EQ(scalar("select concat_ws('|', r.tipo_recepcao, r.id_entidade, r.placa_veiculo, l.codigo_cliente, "
                     "l.data = current_date, r.data_recepcao = l.data, l.id_boletim_ocorrencia_dev) "
                     "from zorla_ven.recepcao_produto r join zorla_ven.lote_devolucao l "
                     "on l.id_recepcao_produto = r.id_recepcao_produto"),
              "D|1102|QBD1A23|102|t|t|7001");
    // The constraint belongs to the table and would otherwise stay in force for later tests.
    testDb->execAsSuperuser("alter table zorla_ven.lote_devolucao drop constraint teste_placa");
}

// The loop runs the same change of type over an open and a closed batch. With the open one the
// save goes through and removes the batch; with the closed one the save, and afterwards the
// delete, leave both rows in place. The closed pass leaves its rows behind for the last part.
TEST_F(ReturnTest, AnotherTypeDeletesTheBatchAndAClosedBatchRefusesThatSaveAndTheDelete)
{
    const QString encerrada = QStringLiteral("Não é permitido excluir uma Entrada Física de Devolução já encerrada!");
    for (const bool fechada : {false, true}) {
        SCOPED_TRACE(fechada ? "closed batch" : "open batch");
        // Both passes insert the same ids, 60 and 6001, so the rows of the previous pass have to
        // go first.
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.lote_devolucao");
        // A saved return order 60 of client 102 with its batch on bulletin 7001.
        exec("insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, data_recepcao, "
             "tipo_recepcao, forma_entrada, origem, impresso, codigo_almoxarifado) values "
             "(60, 1, 1102, current_date - 1, 'D', 'L', 'M', 0, 1)");
        exec(std::string("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, "
                         "codigo_cliente, id_recepcao_produto, data_encerramento) values "
                         "(6001, current_date - 1, 7001, 102, 60, ")
             + (fechada ? "current_date" : "null") + ")");
        messages.clear();
        auto f = lista();
        ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 60));
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            EXPECT_EQ(lote(d).state(), db::DsState::Edit) << "the batch of an edited return is edited";
            EXPECT_EQ(lote(d).field(u"DESC_BOLETIM_OCORRENCIA").asString(), "Pedido: 7001 - Integral");
            escolheTipo(d, "C");
            // Choosing another type only closes the data set on the screen. The stored batch is
            // removed by the save, which is why a closed batch is still there after the refusal.
            EXPECT_FALSE(lote(d).active());
            d.Lista.MainTable.field(u"CODIGO_ENTIDADE").setValue(100);
            d.B_Grava->click();
        });
        f->B_Altera->click();
        if (!fechada) {
            EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
            EXPECT_EQ(scalar("select tipo_recepcao from zorla_ven.recepcao_produto"), "C");
            EXPECT_EQ(scalar("select count(*) from zorla_ven.lote_devolucao"), "0");
            // In the open pass the order is now of type C and has no batch, so the refused delete
            // below concerns the closed pass alone.
            continue;
        }
        EXPECT_EQ(messages.messages(), QStringList{encerrada});
        // Type and entity are both compared, because a refused save must not leave even the entity
        // 100 typed above.
        EXPECT_EQ(scalar("select concat_ws('|', tipo_recepcao, id_entidade) from zorla_ven.recepcao_produto"), "D|1102");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.lote_devolucao"), "1");

        // Deleting the order is refused too.
        messages.clear();
        // The answer to the confirmation is queued before the click that asks for it. An answered
        // question does not appear in messages(), so only the refusal is expected there.
        messages.expectQuestion(ui::Button::Yes);
        ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 60));
        f->B_Exclui->click();
        EXPECT_EQ(messages.messages(), QStringList{encerrada});
        EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "1");
        EXPECT_EQ(scalar("select count(*) from zorla_ven.lote_devolucao"), "1");
    }
    // An open batch goes with its order.
    exec("update zorla_ven.lote_devolucao set data_encerramento = null");
    auto f = lista();
    messages.clear();
    messages.expectQuestion(ui::Button::Yes);
    ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 60));
    f->B_Exclui->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "0");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.lote_devolucao"), "0");
}

// Where the workstation's clock skips today's midnight (as Brazil's did on the days its summer time began), a
// new order and its return batch are dated today all the same.
TEST_F(ReturnTest, ANewOrderAndItsBatchAreDatedTodayWhereTheWorkstationsClockSkipsMidnight)
{
    // Today is taken from the server and is needed first, since the time zone is made for that
    // very date.
    const QDate hoje = QDate::fromString(QString::fromStdString(scalar("select current_date")), Qt::ISODate);
    ScopedEnv zona;
    // The zone is set before the list opens, so that both default dates are worked out under the
    // clock that has no midnight today.
    zona.set("TZ", zonaSemMeiaNoite(hoje));
    auto f = lista();
    QDateTime recepcao, dataLote;
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        recepcao = d.Lista.MainTable.field(u"DATA_RECEPCAO").asDateTime();
        escolheTipo(d, "D");
        dataLote = lote(d).field(u"DATA").asDateTime();
    });
    f->B_Novo->click();
    // The expected value comes from makeDateTime, because a local 00:00 of this date does not
    // exist in the zone just set.
    EXPECT_EQ(recepcao, makeDateTime(hoje));
    EXPECT_EQ(dataLote, makeDateTime(hoje));
}

// Follows one new order through the type box: no batch at first, a new one for D, none again for
// C. The final save proves that the batch opened in between leaves nothing in the database.
TEST_F(ReturnTest, TheTypeBoxOpensTheBatchForAReturnAndClosesItForAnotherType)
{
    auto f = lista();
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        EXPECT_FALSE(lote(d).active());
        escolheTipo(d, "D");
        ASSERT_EQ(lote(d).state(), db::DsState::Insert);
        // The new batch already carries the order's key although neither has been saved, so the
        // order must have its id by the time the type is chosen.
        EXPECT_EQ(lote(d).field(u"ID_RECEPCAO_PRODUTO").asFloat(), d.Lista.MainTable.field(u"ID_RECEPCAO_PRODUTO").asFloat());
        EXPECT_EQ(lote(d).field(u"DATA").asDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
        EXPECT_GT(lote(d).field(u"ID_LOTE_DEVOLUCAO").asFloat(), 0);
        EXPECT_TRUE(d.pnlDevolucao->isVisibleTo(&d));
        escolheTipo(d, "C");
        EXPECT_FALSE(lote(d).active());
        d.Lista.MainTable.field(u"CODIGO_ENTIDADE").setValue(100);
        d.Lista.MainTable.field(u"CODIGO_ALMOXARIFADO").setValue(1);
        d.B_Grava->click();
    });
    f->B_Novo->click();
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "1");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.lote_devolucao"), "0");
}

// Every case starts a new order, chooses type D, enters a bulletin and runs its exit. Refused
// bulletins must stop the exit, show one message, take the focus back and leave the batch's fields
// empty. Nothing is saved, so bulletin 7002 is still free when the second accepted case uses it.
TEST_F(ReturnTest, TheBulletinMustBeOfTheCompanyMarkedAndFreeAndFillsTheBatch)
{
    // Order 61 already holds bulletin 7001.
    ordem(61, 3, {}, 1, 1102, "D");
    exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, codigo_cliente, "
         "id_recepcao_produto) values (6101, current_date, 7001, 102, 61)");
    // Two cases share this text: a bulletin of another company and one not marked for physical
    // reception are refused in the same words.
    const QString naoEncontrado = QStringLiteral("Atenção! Boletim de Ocorrência não encontrado ou não esta marcado que "
                                                 "possui Recepção Física. Por favor, verifique!");
    struct Caso {
        const char* nome;
        int boletim;
        QVariant notaAntes;  // NOTA_ENTRADA of the batch before the exit
        QString mensagem;    // empty: accepted
        const char* depois;  // client|description|trade name|sales order|re-invoicing|note|species|series
    };
    // Eight fields joined by seven bars: a refused bulletin therefore gives "|||||||". In the last
    // case the batch already has note 123, so the bulletin's note 88002 is not taken, and neither
    // are the species NFD and series 3 that come with it; the text ends in "123||".
    const Caso casos[] = {
        {"another company's", 7004, {}, naoEncontrado, "|||||||"},
        {"not marked for physical reception", 7003, {}, naoEncontrado, "|||||||"},
        {"holding another order's batch", 7001, {}, QStringLiteral("Recepção Física já cadastrada para este Boletim de "
                                                                   "Ocorrência!"), "|||||||"},
        {"good, with its entry note", 7002, {}, {},
         "102|Pedido: 7002 - Parcial|DEVOLUCAO FANTASIA|7002|1|88002|NFD|3"},
        {"good, the batch's own note kept", 7002, 123, {}, "102|Pedido: 7002 - Parcial|DEVOLUCAO FANTASIA|7002|1|123||"},
    };
    auto f = lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        messages.clear();
        bool parou = false, foco = false;
        QString depois;
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            escolheTipo(d, "D");
            db::DataSet& l = lote(d);
            // An invalid QVariant means that the case leaves the note alone, which differs from
            // writing an empty one.
            if (c.notaAntes.isValid())
                l.field(u"NOTA_ENTRADA").setValue(c.notaAntes);
            l.field(u"ID_BOLETIM_OCORRENCIA_DEV").setValue(c.boletim);
            // The exit is called directly so that its refusal, a SilentAbort, can be caught and
            // recorded here.
            try {
                d.edtDevolucaoBOExit();
            } catch (const SilentAbort&) {
                parou = true;
            }
            // Focus and fields are read while the detail is still open; the expectations on them
            // follow after the click has returned.
            foco = d.focusWidget() == d.edtDevolucaoBO;
            QStringList partes;
            for (const char* campo : {"CODIGO_CLIENTE", "DESC_BOLETIM_OCORRENCIA", "NOME_FANTASIA_CLIENTE",
                                      "SEQUENCIAL_PEDIDO", "REFATURAMENTO", "NOTA_ENTRADA", "ESPECIE", "SERIE"})
                partes << l.field(QString::fromLatin1(campo)).asString();
            depois = partes.join(u'|');
        });
        f->B_Novo->click();
        EXPECT_EQ(parou, !c.mensagem.isEmpty());
        EXPECT_EQ(messages.messages(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        if (!c.mensagem.isEmpty())
            EXPECT_TRUE(foco) << "the focus is on the bulletin";
        EXPECT_EQ(depois, c.depois);
    }
}

// One loop serves three exits: each case names the field to fill, the member function to call and
// the fields to read back. An unknown driver just empties the name, while an unknown or inactive
// vehicle stops with a message.
TEST_F(ReturnTest, DriverCarrierAndVehicleExitsNameTheCodeAndTheVehicleMustBeActive)
{
    // The kind matters only together with a message; accepted cases leave it at its default and it
    // is not compared.
    struct Caso {
        const char* nome;
        const char* campo;
        QVariant valor;
        void (TF_OrdemRecebimentoDetalhe::*saida)();
        QString mensagem;  // empty: accepted
        ui::MsgKind kind;
        const char* depois;  // the fields named by the exit, joined
        std::vector<const char*> campos;
    };
    using D = TF_OrdemRecebimentoDetalhe;
    const QString inativo = QStringLiteral("Atenção! Veículo encontra-se Inativo no sistema. Verifique!");
    // The vehicle's description is cut to 30 characters: "CAMINHAO BAU REFRIGERADO COM N" is
    // exactly that long. A lone bar stands for an empty description and an empty plate.
    const Caso casos[] = {
        {"driver", "CODIGO_MOTORISTA", 7201, &D::edtDevolucaoMotoristaExit, {}, {}, "MOTORISTA UM", {"NOME_MOTORISTA"}},
        {"unknown driver", "CODIGO_MOTORISTA", 9999, &D::edtDevolucaoMotoristaExit, {}, {}, "", {"NOME_MOTORISTA"}},
        {"carrier", "SEQUENCIAL_TRANSPORTADORA", 200, &D::edtDevolucaoTranspontadoraExit, {}, {}, "TRANSPORTES ATIVOS",
         {"RAZAO_TRANSPORTADORA"}},
        {"vehicle: its description cut at 30 and its plate", "CODIGO_VEICULO", 7101, &D::edtDevolucaoVeiculoExit, {}, {},
         "CAMINHAO BAU REFRIGERADO COM N|AAA1A11", {"DESCRICAO_EQUIPAMENTO", "PLACA_VEICULO"}},
        {"unknown vehicle warns and keeps what was there", "CODIGO_VEICULO", 9999, &D::edtDevolucaoVeiculoExit,
         QStringLiteral("Atenção! Veículo não localizado. Verifique!"), ui::MsgKind::Warning, "ANTES|ZZZ9Z99",
         {"DESCRICAO_EQUIPAMENTO", "PLACA_VEICULO"}},
        {"inactive vehicle informs", "CODIGO_VEICULO", 7103, &D::edtDevolucaoVeiculoExit, inativo, ui::MsgKind::Information,
         "ANTES|ZZZ9Z99", {"DESCRICAO_EQUIPAMENTO", "PLACA_VEICULO"}},
        {"no vehicle clears description and plate", "CODIGO_VEICULO", QVariant(), &D::edtDevolucaoVeiculoExit, {}, {}, "|",
         {"DESCRICAO_EQUIPAMENTO", "PLACA_VEICULO"}},
    };
    auto f = lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        messages.clear();
        bool parou = false;
        QString depois;
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            escolheTipo(d, "D");
            db::DataSet& l = lote(d);
            // Description and plate get known values first. They tell a refused vehicle, which
            // must leave "ANTES|ZZZ9Z99", from an empty code, which must clear both.
            l.field(u"DESCRICAO_EQUIPAMENTO").setValue("ANTES");
            l.field(u"PLACA_VEICULO").setValue("ZZZ9Z99");
            l.field(QString::fromLatin1(c.campo)).setValue(c.valor);
            try {
                (d.*c.saida)();
            } catch (const SilentAbort&) {
                parou = true;
            }
            QStringList partes;
            for (const char* campo : c.campos)
                partes << l.field(QString::fromLatin1(campo)).asString();
            depois = partes.join(u'|');
        });
        f->B_Novo->click();
        EXPECT_EQ(parou, !c.mensagem.isEmpty());
        // The size is asserted before front() is used, which needs a message in the log.
        ASSERT_EQ(messages.log().size(), c.mensagem.isEmpty() ? 0 : 1);
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(messages.log().front().text, c.mensagem);
            EXPECT_EQ(messages.log().front().kind, c.kind);
        }
        EXPECT_EQ(depois, c.depois);
    }
}

// Presses F3 in the driver, carrier and vehicle fields in turn and rejects whatever window opens.
// It proves that a search appears for each, not what it returns.
TEST_F(ReturnTest, F3InTheReturnFieldsOpensTheirSearch)
{
    auto f = lista();
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        escolheTipo(d, "D");
        // The three fields are on this tab, so it is brought to the front before they are given
        // the focus.
        d.pgDevolucao->setCurrentWidget(d.TbSOutrasInformacoesDev);
        for (ui::DbEdit* campo : {d.edtDevolucaoMotorista, d.edtDevolucaoTranspontadora, d.edtDevolucaoVeiculo}) {
            campo->setFocus();
            // The handler is queued before the key press, since the search window opens while the
            // key is being handled.
            modal.enqueue([](QDialog& dialogo) { dialogo.reject(); });
            QTest::keyClick(campo, Qt::Key_F3);
        }
    });
    f->B_Novo->click();
    // Four windows: the detail itself and one search for each of the three fields.
    EXPECT_EQ(modal.shown().size(), 4) << modal.shown().join(u',').toStdString();
}

// The batch must be found through the order's id and not through its bulletin. Each pass empties
// the bulletin, saves, opens the order again and then deletes it, once with the batch open and
// once with it closed.
TEST_F(ReturnTest, ABatchWhoseBulletinWasEmptiedStaysTheOrdersAndGoesWithIt)
{
    for (const bool fechada : {false, true}) {
        SCOPED_TRACE(fechada ? "closed batch" : "open batch");
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.lote_devolucao");
        exec("insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, data_recepcao, "
             "tipo_recepcao, forma_entrada, origem, impresso, codigo_almoxarifado) values "
             "(61, 1, 1102, current_date - 1, 'D', 'L', 'M', 0, 1)");
        exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, codigo_cliente, "
             "id_recepcao_produto) values (6101, current_date - 1, 7001, 102, 61)");
        messages.clear();
        auto f = lista();
        // The clerk empties the bulletin and saves.
        ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 61));
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            ASSERT_EQ(lote(d).field(u"ID_LOTE_DEVOLUCAO").asFloat(), 6101);
            // Here the exit runs on an empty bulletin and has to accept it: nothing catches a
            // SilentAbort in this callback.
            lote(d).field(u"ID_BOLETIM_OCORRENCIA_DEV").clear();
            d.edtDevolucaoBOExit();
            d.B_Grava->click();
        });
        f->B_Altera->click();
        // concat_ws leaves out null values, so the emptied bulletin is turned into the word null
        // to keep its place in the text.
        EXPECT_EQ(scalar("select concat_ws('|', id_lote_devolucao, coalesce(id_boletim_ocorrencia_dev::text, 'null'), "
                         "id_recepcao_produto) from zorla_ven.lote_devolucao"),
                  "6101|null|61");
        // The batch is closed only after the bulletin was emptied and saved, so the first half is
        // the same in both passes.
        if (fechada)
            exec("update zorla_ven.lote_devolucao set data_encerramento = current_date");

        // Opened again, the order finds its batch and makes no other.
        ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 61));
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            // Edit rather than Insert shows that the stored batch was found; a new one would have
            // been in Insert, as for a new return.
            EXPECT_EQ(lote(d).state(), db::DsState::Edit);
            EXPECT_EQ(lote(d).recordCount(), 1);
            EXPECT_EQ(lote(d).field(u"ID_LOTE_DEVOLUCAO").asFloat(), 6101) << "the batch stays reachable";
            // The edit is given up before the window closes, so this visit is meant to look at the
            // batch and change nothing.
            d.Lista.MainTable.cancel();
            d.close();
        });
        f->B_Altera->click();
        // The ids are listed instead of counted: a second batch would show as another number after
        // 6101.
        EXPECT_EQ(scalar("select string_agg(id_lote_devolucao::text, ',') from zorla_ven.lote_devolucao"), "6101");

        // Deleting the order takes its batch along, or is refused when the batch is closed.
        messages.expectQuestion(ui::Button::Yes);
        ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 61));
        f->B_Exclui->click();
        if (fechada) {
            EXPECT_EQ(messages.messages().last(),
                      "Não é permitido excluir uma Entrada Física de Devolução já encerrada!");
            EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "1");
            EXPECT_EQ(scalar("select count(*) from zorla_ven.lote_devolucao"), "1");
        } else {
            EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "0");
            EXPECT_EQ(scalar("select count(*) from zorla_ven.lote_devolucao"), "0") << "no batch is left behind";
        }
    }
}

// Runs the delete and the change of type over the same two batches, then repeats the delete with
// one of them closed. A batch without a bulletin counts as much as one with it, since both point
// to order 62.
TEST_F(ReturnTest, EveryBatchOfTheOrderGoesWithItsDeleteAndWithAnotherType)
{
    // Order 62 holds two batches: one left without a bulletin by an earlier screen, one on bulletin 7001.
    // Both are the order's: the delete of the order and its change to another type take both.
    for (const bool outroTipo : {false, true}) {
        SCOPED_TRACE(outroTipo ? "changed to type C" : "deleted");
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.lote_devolucao");
        exec("insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, data_recepcao, "
             "tipo_recepcao, forma_entrada, origem, impresso, codigo_almoxarifado) values "
             "(62, 1, 1102, current_date - 1, 'D', 'L', 'M', 0, 1)");
        // Both rows carry the order's id 62; they differ in the bulletin, null for 6201 and 7001
        // for 6202.
        exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, codigo_cliente, "
             "id_recepcao_produto) values (6201, current_date - 1, null, 102, 62), (6202, current_date - 1, 7001, 102, 62)");
        messages.clear();
        auto f = lista();
        ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 62));
        if (outroTipo) {
            noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
                escolheTipo(d, "C");
                d.B_Grava->click();
            });
            f->B_Altera->click();
            EXPECT_EQ(scalar("select tipo_recepcao from zorla_ven.recepcao_produto"), "C");
        } else {
            messages.expectQuestion(ui::Button::Yes);
            f->B_Exclui->click();
            EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "0");
        }
        EXPECT_EQ(scalar("select count(*) from zorla_ven.lote_devolucao"), "0") << "no batch of the order is left";
    }

    // One of them closed: the delete is refused and leaves both.
    exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.lote_devolucao");
    exec("insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, data_recepcao, "
         "tipo_recepcao, forma_entrada, origem, impresso, codigo_almoxarifado) values "
         "(62, 1, 1102, current_date - 1, 'D', 'L', 'M', 0, 1)");
    // Only 6202 is closed. One closed batch is enough to refuse the delete for the order and for
    // the open batch 6201 as well.
    exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, codigo_cliente, "
         "id_recepcao_produto, data_encerramento) values (6201, current_date - 1, null, 102, 62, null), "
         "(6202, current_date - 1, 7001, 102, 62, current_date)");
    messages.clear();
    auto f = lista();
    ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 62));
    messages.expectQuestion(ui::Button::Yes);
    f->B_Exclui->click();
    EXPECT_EQ(messages.messages().last(), "Não é permitido excluir uma Entrada Física de Devolução já encerrada!");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto"), "1");
    EXPECT_EQ(scalar("select string_agg(id_lote_devolucao::text, ',' order by 1) from zorla_ven.lote_devolucao"),
              "6201,6202");
}

// A return whose batch another user deleted since the detail read it: the save with a plate typed into the batch
// is refused saying so and writes nothing (it used to say nothing and save the order without its batch), and the
// return panel then shows the order as stored, without a batch.
TEST_F(ReturnTest, ASaveIntoABatchAnotherUserDeletedIsRefusedAndThePanelShowsTheOrderAsStored)
{
    ordem(301, 1, "codigo_almoxarifado = 1", 1, 1102, "D", "L");
    exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, codigo_cliente, "
         "id_recepcao_produto) values (9301, current_date - 1, 7001, 102, 301)");
    auto f = lista();
    ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", 301));
    QString erro;
    bool aberto = false;
    // Starts at -1, a count no data set gives, so the 0 expected below can only have been read
    // inside the detail.
    int lotes = -1;
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        // A second connection plays the other user. It deletes the row after the detail has read
        // it, so the screen still holds a batch that the database no longer has.
        const test::PgConnPtr outro = testDb->connect();
        test::execOrThrow(outro.get(), "delete from zorla_ven.lote_devolucao where id_lote_devolucao = 9301");
        // The typed plate gives the save something to write into the batch, and that write is the
        // one that finds no row.
        lote(d).field(u"PLACA_VEICULO").setValue("QBD1A23");
        modal.enqueue([&](QDialog& e) { erro = dynamic_cast<TF_Erro&>(e).Memo1->toPlainText(); });
        d.B_Grava->click();
        // Visibility and the batch's record count are taken right after the refused save, before
        // the callback ends.
        aberto = d.isVisible();
        lotes = lote(d).recordCount();
    });
    f->B_AlteraClick();
    EXPECT_EQ(erro, QStringLiteral("A Entrada Física de Devolução foi excluída por outro usuário. Operação cancelada."));
    EXPECT_TRUE(aberto) << "the order is still there";
    EXPECT_EQ(lotes, 0);
    // The first figure is the number of batches. The dash stands for a null plate, which concat_ws
    // would otherwise drop; had the order been saved, the plate typed into the batch would have
    // been copied there.
    EXPECT_EQ(scalar("select concat_ws('|', (select count(*) from zorla_ven.lote_devolucao), "
                     "(select coalesce(placa_veiculo, '-') from zorla_ven.recepcao_produto where id_recepcao_produto = 301))"),
              "0|-");
}
