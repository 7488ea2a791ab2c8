// The receipt-order detail as the user drives it: the NF-e access key filling entity, number and series,
// the supplier's reception form, the header searches and F3, the field exits, the type's panels and tabs,
// the status colours, and the re-reading after a closing that keeps the detail on its order.
#include "ReceiptFixture.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Erro.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <set>

using namespace zorla;

namespace {

// Two published NF-e keys: issuer 33.009.911/0025-06, series 012, number 000000780; issuer
// 08.370.779/0001-49, series 001, number 000110093.
const QString kChaveGoias = QStringLiteral("52060433009911002506550120000007800267301615");
// The last digit, 5, is the check digit. The refusal row of the key table keeps the first 43
// digits and puts 4 in its place, so only the check digit can be what is refused there.
const QString kChaveRio = QStringLiteral("33150308370779000149550010001100931002410775");

// 43 digits and their check digit (weights 2 to 9 from the right).
QString comDigito(const QString& corpo)
{
    // The weights run 2, 3, up to 9 and start again at 2, from the rightmost digit leftwards. The
    // body must hold digits alone, because digitValue() gives -1 for any other character and would
    // spoil the sum without a failure.
    int soma = 0;
    int peso = 2;
    for (int i = int(corpo.size()) - 1; i >= 0; --i) {
        soma += corpo.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 give 11 and 10, which do not fit in one digit, so both become 0. For the
    // first 43 digits of kChaveRio the sum is 655, 655 % 11 is 6 and 11 - 6 gives 5, the digit
    // that key ends with.
    const int dv = 11 - soma % 11;
    return corpo + QString::number(dv >= 10 ? 0 : dv);
}

// Fixture of the detail tests. The reference rows are inserted once for the suite and shared by
// its tests, while each test creates the orders it needs. The two helpers open the detail from the
// list, on a new order or on a listed one, and run a step of the test while it is open.
class DetalheTest : public ReceiptTest {
protected:
    static void SetUpTestSuite()
    {
        // The base goes first: the relationship rows below name entities 1100 to 1103 and 1200,
        // which the statement here does not insert.
        ReceiptTest::SetUpTestSuite();
        // Company 5 and entity 1110 share one CNPJ, so the issuer of kChaveRio is found both as a
        // supplier and as the company of an outgoing note. Suppliers 120 to 124 carry forms 0 to
        // 4, 125 has a null form and entity 1126 has no supplier row. Supplier 111 names another
        // CNPJ as its head office, which makes it a branch. The purchase orders and habilitações
        // each include rows that a search must leave out.
        testDb->exec(R"SQL(
insert into zorla_fis.empresa (codigo_empresa, razao_social, cgc) values (5, 'FRIGO RIO', '08370779000149');
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cpf_cnpj) values
  (1110, 110, 'FRIGORIFICO RIO', 'RIO', 1, '08370779000149'),
  (1111, 111, 'FORNECEDOR ATIVO FILIAL', 'FILIAL', 1, '33.009.911/0030-73'),
  (1120, 120, 'FORMA ZERO', null, 1, '1'), (1121, 121, 'FORMA UM', null, 1, '2'),
  (1122, 122, 'FORMA DOIS', null, 1, '3'), (1123, 123, 'FORMA TRES', null, 1, '4'),
  (1124, 124, 'FORMA QUATRO', null, 1, '5'), (1125, 125, 'SEM FORMA', null, 1, '6'),
  (1126, 126, 'SEM CADASTRO DE FORNECEDOR', null, 1, '7');
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, cgc_matriz, forma_recepcao_prod_mat,
  id_layout_arquivo_exp_rec, id_layout_etiqueta_terceiros) values
  (110, 1110, '08.370.779/0001-49', null, null, null, null),
  (111, 1111, '33.009.911/0030-73', '33.009.911/0025-06', null, null, null),
  (120, 1120, '1', null, 0, 55, 66), (121, 1121, '2', null, 1, 55, 66), (122, 1122, '3', null, 2, 55, 66),
  (123, 1123, '4', null, 3, 55, 66), (124, 1124, '5', null, 4, 55, 66), (125, 1125, '6', null, null, 55, 66);
insert into zorla_ven.tipo_entidade (codigo_tipo_entidade, descricao) values
  (1, 'FORNECEDOR'), (2, 'TRANSPORTADOR'), (3, 'CLIENTE');
insert into zorla_ven.relacionamento_entidade (id_entidade, codigo_tipo_entidade) values
  (1100, 1), (1101, 1), (1102, 3), (1103, 1), (1103, 3), (1110, 1), (1200, 2);
insert into zorla_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, numero_ordem, codigo_empresa,
  codigo_fornecedor, data_emissao, aprovado, data_baixa) values
  (2026, 1, '2026/000001', 1, 100, '2026-11-02', 'S', null),
  (2026, 2, '2026/000002', 1, 100, '2026-11-03', 'N', null),
  (2026, 3, '2026/000003', 1, 100, '2026-11-04', 'S', '2026-11-20'),
  (2026, 4, '2026/000004', 1, 111, '2026-11-05', 'S', null),
  (2026, 5, '2026/000005', 1, 103, '2026-11-06', 'S', null);
insert into zorla_pec.destino_abate (id_destino_abate, descricao, tipo_destino, ativo) values
  (61, 'SIF 61 INATIVO', 'P', 0), (62, 'SIF 62 OUTRO DESTINO', 'X', 1), (63, 'SIF 63', 'P', null);
)SQL");
    }

    void TearDown() override
    {
        // Puts back what the tests of this class change outside the orders: entry and outgoing
        // notes, imports with their files, and the two parameters of company 1. The empty-key
        // test, for one, ends its loop with permit_liberar_or_sem_chave_nf at 0, which would lock
        // the entity field in a later test.
        exec("delete from zorla_mat.nota_entrada; delete from zorla_mat.nota_saida; "
             "delete from zorla_ven.importacao_produto_arquivo; delete from zorla_ven.importacao_produto; "
             "update zorla_ven.parametros set exige_recepcao_cancelamento = null, permit_liberar_or_sem_chave_nf = 1 "
             "where codigo_empresa = 1");
        ReceiptTest::TearDown();
    }

    // Runs step on the detail of a new order.
    void naNovaOrdem(std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        // The list is a local of the helper, so it lives until the click has returned and is gone
        // before the caller compares its results. The step is handed over before the click because
        // the click is what opens the detail.
        auto f = lista();
        noDetalhe(std::move(step));
        f->B_Novo->click();
    }

    // Runs step on the detail of order id (listed).
    void naOrdem(TF_OrdemRecebimento& f, int id, std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        // Altera opens the row under the list's cursor, hence the locate. A failed ASSERT leaves
        // this helper alone: the step does not run and the calling test goes on with the initial
        // values of its variables, so those should differ from the expected ones where possible.
        ASSERT_TRUE(f.MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) << "order " << id << " is listed";
        noDetalhe(std::move(step));
        f.B_Altera->click();
    }

    // Reads the list's MainTable, the same table the detail edits, so it gives the value being
    // edited before any save. The tests compare a cleared field with an empty string.
    static QString campo(TF_OrdemRecebimentoDetalhe& d, const char* nome)
    {
        return d.Lista.MainTable.field(QString::fromLatin1(nome)).asString();
    }
};

// ---- The access key ----

TEST_F(DetalheTest, KeyFillsEntityNumberAndSeriesOrRefusesAndClears)
{
    // One typed key with the rows it needs and what the order must hold afterwards. An empty
    // mensagem means the key is accepted, and kind is then not looked at. An empty numero, serie
    // or entidade means the field must end up cleared. A null notaSaida skips the check of the
    // outgoing note.
    struct Caso {
        const char* nome;
        const char* tipo;
        QString chave;
        std::vector<std::string> sql;  // rows of the case
        QString mensagem;              // empty: none
        ui::MsgKind kind;
        const char* numero;     // NUMERO_NOTA_ENTRADA
        const char* serie;      // SERIE
        const char* entidade;   // CODIGO_ENTIDADE
        const char* notaSaida;  // NOTA_SAIDA|SERIE_NOTA_SAIDA|SEQUENCIAL_NOTA_SAIDA, type N only
    };
    // Same number as kChaveRio but series A1, which the key does not contain: reading A1 in the
    // order proves that the series came from the entry note and not from the key's 001.
    const std::string notaRio = "insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, "
                                "nota_entrada, serie, codigo_fornecedor, codigo_categoria, situacao) values "
                                "(1, 1, 'NFE', 110093, 'A1', 110, 1, 'A')";
    // Matches kChaveGoias by number 780, series 12 and supplier 100. Its situacao F is what makes
    // the key refused; the rows that expect an accepted key use A.
    const std::string notaGoiasFechada = "insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, "
                                         "nota_entrada, serie, codigo_fornecedor, codigo_categoria, situacao) values "
                                         "(2, 1, 'NFE', 780, '12', 100, 1, 'F')";
    // Entity 103 is supplier 103 and client 903; the note is stored under the client code.
    const std::string notaClienteFechada = "insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
                                           "especie, nota_entrada, serie, codigo_cliente, codigo_categoria, situacao) "
                                           "values (3, 1, 'NFE', 123, '1', 903, 1, 'F')";
    // Differs from the closed note above in its situacao and its series. The key carries series
    // 001, so finding B2 in the order shows that the note was found through client code 903
    // although the order shows entity code 103.
    const std::string notaClienteAberta = "insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
                                          "especie, nota_entrada, serie, codigo_cliente, codigo_categoria, situacao) "
                                          "values (3, 1, 'NFE', 123, 'B2', 903, 1, 'A')";
    // The key carries series 001 and number 000000123, the number both client notes hold. Its
    // check digit is worked out by comDigito, so the key passes the digit check and reaches the
    // search for the note.
    const QString chaveFornecedorCliente = comDigito(QStringLiteral("3526123000000000010355001000000123112345678"));
    // The three outgoing notes share number 110093 and series 1, and differ in company and
    // situacao. This one is cancelled and belongs to company 5, whose CNPJ is the issuer's in
    // kChaveRio.
    const std::string saidaCancelada = "insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, "
                                       "codigo_empresa, situacao) values (9001, 110093, '1', 5, 'C')";
    const std::string saidaAutorizada = "insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, "
                                        "codigo_empresa, situacao) values (9002, 110093, '1', 5, 'I')";
    // Cancelled like the first, but of company 1. It must not be taken for a key issued by company
    // 5, which the row expecting the "não localizado" message proves.
    const std::string saidaDeOutraEmpresa = "insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, serie, "
                                            "codigo_empresa, situacao) values (9003, 110093, '1', 1, 'C')";
    // Turns round the state a type N order looks for: with the parameter null a note with situacao
    // C is taken, with 1 a note with situacao I. The rows below try both notes under this setting.
    const std::string exige = "update zorla_ven.parametros set exige_recepcao_cancelamento = 1 where codigo_empresa = 1";
    // The check digit is right and no entity has the issuer's CNPJ, so the refusal comes from the
    // entity search and not from the digit check.
    const QString semEntidade = comDigito(QStringLiteral("3526121144477700016155001000000123112345678"));
    const QString naoCancelado = QStringLiteral("Documento Fiscal 110093, não localizado. O Documento deverá estar Cancelado.");
    const QString naoAutorizado =
        QStringLiteral("Documento Fiscal 110093, não localizado. O Documento deverá estar Autorizado ou Denegado.");
    // Types C and N treat the series differently. For type C, 001 becomes 1, or the entry note's
    // series when there is one. For type N a key with no matching outgoing note keeps 001 along
    // with the number and the entity, although the exit stops with a message; a matching note then
    // gives its own series and its sequential number, as in 110093|1|9001.
    const Caso casos[] = {
        {"published key, no entry note: series without its zeros", "C", kChaveGoias, {}, {}, {}, "780", "12", "100", nullptr},
        {"series 001 becomes 1", "C", kChaveRio, {}, {}, {}, "110093", "1", "110", nullptr},
        {"the entry note gives its series", "C", kChaveRio, {notaRio}, {}, {}, "110093", "A1", "110", nullptr},
        {"a closed entry note with physical reception is refused", "C", kChaveGoias, {notaGoiasFechada},
         "Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!", ui::MsgKind::Warning,
         "", "", "", nullptr},
        {"a closed entry note under the client code of a supplier entity is refused", "C", chaveFornecedorCliente,
         {notaClienteFechada}, "Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!",
         ui::MsgKind::Warning, "", "", "", nullptr},
        {"an entry note under the client code gives its series", "C", chaveFornecedorCliente, {notaClienteAberta}, {}, {},
         "123", "B2", "103", nullptr},
        {"an issuer without entity clears number, series and entity", "C", semEntidade, {},
         "Atenção! Não localizado uma entidade para o CNPJ/CPF da Chave de Acesso NFe (11.444.777/0001-61). Por favor, verifique!",
         ui::MsgKind::Error, "", "", "", nullptr},
        {"a wrong check digit fills nothing", "C", kChaveRio.left(43) + QLatin1Char('4'), {},
         "Atenção! Chave de Acesso Inválida!\n. Por favor, verifique!", ui::MsgKind::Error, "", "", "", nullptr},
        {"type N keeps 001 while no cancelled note is found", "N", kChaveRio, {saidaAutorizada, saidaDeOutraEmpresa},
         naoCancelado, ui::MsgKind::Error, "", "001", "110", "110093||"},
        {"type N takes the cancelled note's series", "N", kChaveRio, {saidaCancelada}, {}, {}, "110093", "1", "110",
         "110093|1|9001"},
        {"type N with reception required wants an authorised note", "N", kChaveRio, {exige, saidaCancelada},
         naoAutorizado, ui::MsgKind::Error, "", "001", "110", "110093||"},
        {"type N with reception required takes the authorised note", "N", kChaveRio, {exige, saidaAutorizada}, {}, {},
         "110093", "1", "110", "110093|1|9002"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The notes must be in the database before the exit handler runs, as that is when the key
        // is looked up.
        for (const std::string& sql : c.sql)
            exec(sql);
        // The log gathers messages from one row to the next; without this the check for exactly
        // one message would count those of earlier rows.
        messages.clear();
        // Declared outside the step because the order being edited is gone once the detail closes:
        // the step copies the fields out and the comparisons are made afterwards.
        QString numero, serie, entidade, nome, notaSaida, documento;
        bool parou = false;
        naNovaOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
            // The type goes in before the key, since the exit handler decides by the type whether
            // to look for an entry note or an outgoing one.
            d.Lista.MainTable.field(u"TIPO_RECEPCAO").setValue(QString::fromLatin1(c.tipo));
            d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").setValue(c.chave);
            // The values are set on the fields and the focus never moves, so the exit handler is
            // called by hand. A refusal leaves it as a SilentAbort, caught inside the step so that
            // the fields can still be read in the state the refusal left them.
            try {
                d.DBEdt_ChaveAcessoNFeExit();
            } catch (const SilentAbort&) {
                parou = true;
            }
            numero = campo(d, "NUMERO_NOTA_ENTRADA");
            serie = campo(d, "SERIE");
            entidade = campo(d, "CODIGO_ENTIDADE");
            nome = campo(d, "NOME_ENTIDADE");
            documento = campo(d, "DOCUMENTO");
            notaSaida = campo(d, "NOTA_SAIDA") + u'|' + campo(d, "SERIE_NOTA_SAIDA") + u'|' + campo(d, "SEQUENCIAL_NOTA_SAIDA");
        });
        // A refusal has two marks that must come together: the abort and one message. An accepted
        // key has neither.
        EXPECT_EQ(parou, !c.mensagem.isEmpty());
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
        } else {
            // ASSERT and not EXPECT, because front() on an empty log is not allowed.
            ASSERT_EQ(messages.log().size(), 1);
            EXPECT_EQ(messages.log().front().text, c.mensagem);
            EXPECT_EQ(messages.log().front().kind, c.kind);
        }
        EXPECT_EQ(numero, c.numero);
        EXPECT_EQ(serie, c.serie);
        EXPECT_EQ(entidade, c.entidade);
        // A null pointer marks the rows of type C, which say nothing about an outgoing note. For
        // the others the three fields are joined by bars, so 110093|| means a number with neither
        // series nor sequential.
        if (c.notaSaida) {
            EXPECT_EQ(notaSaida, c.notaSaida);
            if (c.mensagem.isEmpty()) {
                EXPECT_EQ(documento, "110093");
            }
        }
        if (QByteArray(c.entidade).isEmpty()) {
            EXPECT_EQ(nome, "") << "the entity's name goes with it";
        }
        // Rows of the table reuse the same notes and identifiers: both client notes are number 3,
        // and note 9001 serves two rows. A note or a parameter left behind would also change what
        // the next key finds.
        exec("delete from zorla_mat.nota_entrada; delete from zorla_mat.nota_saida; "
             "update zorla_ven.parametros set exige_recepcao_cancelamento = null where codigo_empresa = 1");
    }
}

// A key of an unknown issuer typed over a good one takes the whole previous entity away, its name included.
TEST_F(DetalheTest, AnUnknownKeyAfterAGoodOneLeavesNoStaleEntityName)
{
    const QString semEntidade = comDigito(QStringLiteral("3526121144477700016155001000000123112345678"));
    // Both types are tried because they reach the entity by different courses: for C the first key
    // is accepted, while for N it stops, no outgoing note being there, after it has already filled
    // the entity.
    for (const char* tipo : {"C", "N"}) {
        SCOPED_TRACE(tipo);
        QString nomeAntes, entidade, nome, numero;
        bool parou = false;
        naNovaOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
            d.Lista.MainTable.field(u"TIPO_RECEPCAO").setValue(QString::fromLatin1(tipo));
            d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").setValue(kChaveRio);
            // The abort is expected for type N and does not matter here. What counts is the entity
            // name the first key leaves, read just below.
            try {
                d.DBEdt_ChaveAcessoNFeExit();
            } catch (const SilentAbort&) {
            }
            nomeAntes = campo(d, "NOME_ENTIDADE");
            d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").setValue(semEntidade);
            try {
                // The second exit meets a filled order, unlike the rows of the key table, which
                // start from a new one. That is how a name left over from the first key would
                // show.
                d.DBEdt_ChaveAcessoNFeExit();
            } catch (const SilentAbort&) {
                parou = true;
            }
            entidade = campo(d, "CODIGO_ENTIDADE");
            nome = campo(d, "NOME_ENTIDADE");
            numero = campo(d, "NUMERO_NOTA_ENTRADA");
        });
        // Without this the test would pass even if the first key had filled nothing, as the name
        // would be empty before and after.
        EXPECT_FALSE(nomeAntes.isEmpty()) << "the good key filled the entity";
        EXPECT_TRUE(parou);
        EXPECT_EQ(entidade, "");
        EXPECT_EQ(nome, "");
        EXPECT_EQ(numero, "");
    }
}

// With orders without a key allowed, erasing the key gives the entity field and its button back to
// the user. With a key required they stay locked, and the key field stays open so that another key
// can be typed.
TEST_F(DetalheTest, AnEmptyKeyClearsNumberAndSeriesAndFreesTheEntityWhenAllowed)
{
    for (const bool permite : {true, false}) {
        SCOPED_TRACE(permite ? "without a key allowed" : "key required");
        exec(std::string("update zorla_ven.parametros set permit_liberar_or_sem_chave_nf = ") + (permite ? "1" : "0")
             + " where codigo_empresa = 1");
        // The first and third flags start at the opposite of what is expected, so a step that did
        // not run fails the test.
        bool entidadeAntes = true, entidadeDepois = false, chaveDepois = false;
        QString numero, serie;
        naNovaOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
            d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").setValue(kChaveRio);
            d.DBEdt_ChaveAcessoNFeExit();
            entidadeAntes = d.DBEdt_Entidade->isEnabled();
            // Blanks alone must count as an empty key; the clearing of a null key is tried in the
            // test after this one.
            d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").setValue(QStringLiteral("   "));
            d.DBEdt_ChaveAcessoNFeExit();
            numero = campo(d, "NUMERO_NOTA_ENTRADA");
            serie = campo(d, "SERIE");
            // Field and button are joined into one flag: the search must not stay open when the
            // field is locked, nor the other way round.
            entidadeDepois = d.DBEdt_Entidade->isEnabled() && d.Btn_Entidade->isEnabled();
            chaveDepois = d.DBEdt_ChaveAcessoNFe->isEnabled();
        });
        EXPECT_FALSE(entidadeAntes) << "the entity comes from the key";
        EXPECT_EQ(numero, "");
        EXPECT_EQ(serie, "");
        EXPECT_EQ(entidadeDepois, permite);
        EXPECT_TRUE(chaveDepois);
    }
}

// Passing through the key field (Enter or Tab, then Esc) of an order whose document and series came from no key,
// or of an order released to the floor, changes nothing: the detail closes without asking, the row as it was.
// The same for the entity field, open on a released order without a key when the company allows orders without
// one: a supplier whose reception form imposes the reader leaves the released order's entry mode and selector.
TEST_F(DetalheTest, PassingThroughTheKeyOrEntityFieldChangesNothingTheKeyDidNotFill)
{
    // Each row is an order as stored, the field to pass through and the key that leaves it. The
    // row is compared before and after, and the entry-mode selector is read while the detail is
    // open.
    struct Caso {
        const char* nome;
        const char* extra;  // the order's columns
        int entidade;
        const char* forma;  // entry mode
        bool chave;         // the key field, else the entity field
        Qt::Key tecla;
    };
    // Number and series with no access key: these were not filled by a key, so leaving the empty
    // key field must not clear them.
    const char* documento = "numero_nota_entrada = 4512, serie = '7', codigo_almoxarifado = 1";
    const char* liberada = "numero_nota_entrada = 4512, serie = '7', codigo_almoxarifado = 1, liberada_recepcao = 1, "
                           "data_liberacao_recepcao = current_date, usuario_liberacao_recepcao = 'ZORLA'";
    // Supplier 1120 has form 0, which holds the reader on an order that may be changed. The last
    // two orders are released on "B", so applying the form again on exit would turn forma_entrada
    // to "L" and show in the stored row.
    const Caso casos[] = {
        {"open, Enter", documento, 1100, "L", true, Qt::Key_Return},
        {"open, Tab", documento, 1100, "L", true, Qt::Key_Tab},
        {"released, Enter", liberada, 1100, "L", true, Qt::Key_Return},
        {"released, Tab", liberada, 1100, "L", true, Qt::Key_Tab},
        {"released, reader imposed, key", liberada, 1120, "B", true, Qt::Key_Return},
        {"released, reader imposed, entity", liberada, 1120, "B", false, Qt::Key_Tab},
    };
    // concat_ws leaves null columns out, so a released order of supplier 1120 reads
    // 4512|7|1120|B|1. A key written where there was none would add a piece and the texts would no
    // longer match.
    const std::string linha = "select concat_ws('|', numero_nota_entrada, serie, id_entidade, forma_entrada, "
                              "chave_acesso_nfe, liberada_recepcao) from zorla_ven.recepcao_produto "
                              "where id_recepcao_produto = 601";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every row uses order 601, so the one before must go first.
        exec("delete from zorla_ven.recepcao_produto");
        ordem(601, 1, c.extra, 1, c.entidade, "C", c.forma);
        const std::string antes = scalar(linha);
        auto f = lista();
        bool fechou = false, seletor = true;
        naOrdem(*f, 601, [&](TF_OrdemRecebimentoDetalhe& d) {
            // Within this step the name campo is the field under test and hides the helper of the
            // same name.
            ui::DbEdit* campo = c.chave ? d.DBEdt_ChaveAcessoNFe : d.DBEdt_Entidade;
            ASSERT_TRUE(campo->isEnabled()) << "the field takes the focus";
            // The real focus is used here, not a direct call of the handler: the key press moves
            // the focus on, and losing it is what runs the exit.
            campo->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(campo, c.tecla);
            ASSERT_NE(d.focusWidget(), campo) << "the focus left the field";
            // Read after the exit has run and before Esc, since the exit could have changed the
            // selector.
            seletor = d.rgFormaEntrada->isEnabled();
            // Esc goes to the widget that took the focus, as it would for a user. If the exit had
            // changed the order, a question would come up here instead of a plain closing.
            QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
            fechou = !d.isVisible();
        });
        EXPECT_TRUE(fechou) << "Esc closed the detail without a question";
        // The wrapping in std::string makes this compare the text and not the pointers. The
        // selector is expected enabled for the two open rows and locked for the four released
        // ones.
        EXPECT_EQ(seletor, std::string(c.extra) == documento && c.entidade == 1100);
        EXPECT_EQ(scalar(linha), antes);
    }

    // A key that filled number and series, erased: both are cleared, as the key filled them.
    exec("delete from zorla_ven.recepcao_produto");
    // This order has no number or series of its own, so whatever the fields hold later came from
    // the key.
    ordem(602, 1, "codigo_almoxarifado = 1");
    auto f = lista();
    QString numero, serie;
    naOrdem(*f, 602, [&](TF_OrdemRecebimentoDetalhe& d) {
        d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").setValue(kChaveRio);
        d.DBEdt_ChaveAcessoNFeExit();
        ASSERT_EQ(campo(d, "NUMERO_NOTA_ENTRADA"), "110093");
        d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").clear();
        d.DBEdt_ChaveAcessoNFeExit();
        // Copied before the cancel below, which drops the edit and would bring the stored values
        // back.
        numero = campo(d, "NUMERO_NOTA_ENTRADA");
        serie = campo(d, "SERIE");
        d.Lista.MainTable.cancel();
    });
    EXPECT_EQ(numero, "");
    EXPECT_EQ(serie, "");
}

// ---- The supplier's reception form ----

TEST_F(DetalheTest, ReceptionFormLocksTheEntryModeOrOffersTheClosingInsteadOfTheRelease)
{
    struct Caso {
        int entidade;  // id_entidade of a supplier with the form
        int forma;     // FformaRecepcaoFornecedor afterwards
        bool travada;  // the entry mode is forced to "Leitor" and locked
        bool encerra;  // the closing button is shown, the release disabled
    };
    // Forms 0, 1 and 4 lock the entry mode and are kept as they are. Forms 2 and 3, a null form
    // and an entity with no supplier row all end as -1 and leave the mode free. Form 4 is the one
    // that also swaps the release for the closing.
    const Caso casos[] = {
        {1120, 0, true, false}, {1121, 1, true, false}, {1122, -1, false, false},
        {1123, -1, false, false}, {1124, 4, true, true}, {1125, -1, false, false}, {1126, -1, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("entity " + std::to_string(c.entidade));
        // The order starts on "B", so finding "L" later can only mean that the opening forced it.
        ordem(40, 1, {}, 1, c.entidade, "C", "B");
        auto f = lista();
        // -9 is not the expected value of any row, -1 included, so a step that did not run cannot
        // pass.
        int forma = -9;
        bool seletor = false, encerrar = false, liberar = false;
        QString formaEntrada;
        naOrdem(*f, 40, [&](TF_OrdemRecebimentoDetalhe& d) {
            forma = d.FformaRecepcaoFornecedor;
            seletor = d.rgFormaEntrada->isEnabled();
            encerrar = d.botaoVisivel(d.B_EncerrarRecepcao);
            liberar = d.B_LiberarRecepcao->isEnabled();
            formaEntrada = campo(d, "FORMA_ENTRADA");
            // All the suppliers of this table share layouts 55 and 66. Entity 1126 has no supplier
            // row to read them from, and both stay at 0.
            EXPECT_EQ(d.idLayoutArquivo, c.entidade == 1126 ? 0 : 55);
            EXPECT_EQ(d.idLayoutEtiqueta, c.entidade == 1126 ? 0 : 66);
        });
        EXPECT_EQ(forma, c.forma);
        EXPECT_EQ(seletor, !c.travada);
        EXPECT_EQ(formaEntrada, c.travada ? "L" : "B");
        EXPECT_EQ(encerrar, c.encerra);
        EXPECT_EQ(liberar, !c.encerra);
        exec("delete from zorla_ven.recepcao_produto");
    }
}

TEST_F(DetalheTest, AnImportOfOneFileHandsOverTheOrdersOwnLayoutAndOfTwoTheSuppliers)
{
    // The order has layout 77 of its own and its supplier, 1120, has 55, so the number handed over
    // tells which of the two was used.
    ordem(41, 1, "id_importacao_produto = 700, id_layout_arquivo_exp_rec = 77", 1, 1120);
    exec("insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_empresa, status, origem) "
         "values (700, 1, 'P', 'R')");
    auto f = lista();
    // The files are not deleted between the rounds: the first inserts file 1, the second adds file
    // 2 to the same import. The order's 77 therefore applies with one file and the supplier's 55
    // with two.
    for (const int arquivos : {1, 2}) {
        SCOPED_TRACE(std::to_string(arquivos) + " file(s)");
        exec("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto) values ("
             + std::to_string(arquivos) + ", 700)");
        double layout = -1;
        naOrdem(*f, 41, [&](TF_OrdemRecebimentoDetalhe& d) { layout = d.idLayoutArquivo; });
        EXPECT_EQ(layout, arquivos == 1 ? 77 : 55);
    }
}

// ---- Searches, F3 and exits ----

QWidget* campoDoBotao(TF_OrdemRecebimentoDetalhe& d, QToolButton* botao)
{
    // Pairs each search button with the field it fills, for checking where the focus is when the
    // search opens. A new search in the table below needs its pair here, because a button not
    // listed gives null.
    const std::pair<QToolButton*, QWidget*> pares[] = {
        {d.Btn_Entidade, d.DBEdt_Entidade}, {d.Btn_Transportadora, d.DBEdt_Transportadora},
        {d.Btn_AlmoxarifadoPadrao, d.DBEdt_AlmoxarifadoPadrao}, {d.Btn_Habilitacao, d.DBEdt_Habilitacao},
        {d.Btn_OrdemCompra, d.DBEdt_OrdemCompra}, {d.btnDevolucaoBO, d.edtDevolucaoBO},
        {d.btnDevolucaoMotorista, d.edtDevolucaoMotorista}, {d.btnDevolucaoTransportadora, d.edtDevolucaoTranspontadora},
        {d.btnDevolucaoVeiculo, d.edtDevolucaoVeiculo}};
    for (const auto& [b, campo] : pares)
        if (b == botao)
            return campo;
    return nullptr;
}

TEST_F(DetalheTest, HeaderSearchesOfferTheirRowsAndAChosenRowRunsTheFieldsExit)
{
    // One header search: the column and operator it opens with, the rows it offers, the row chosen
    // and the order's fields after that choice. botao is a pointer to member because the table is
    // built before any detail exists.
    struct Caso {
        const char* nome;
        QToolButton* TF_OrdemRecebimentoDetalhe::*botao;
        const char* colunaPadrao;
        int operador;                  // index in the operator box
        const char* colunaChave;       // the column that identifies a row
        // Compared as a whole set, so a row offered too many fails as surely as one missing, while
        // the order of the rows does not matter.
        std::set<QString> oferecidos;  // every row's identifying value
        QString escolhido;
        std::vector<std::pair<const char*, QString>> depois;  // fields of the order afterwards
        bool devolucao = false;  // a return order, whose return batch's fields are the ones searched
    };
    // The expected sets follow from the suite's rows. Entities 111 and 120 to 126 have no
    // relationship row and are not offered. Habilitação 61 is inactive and 62 has another
    // destination, while 63, with a null flag, is offered. Purchase order 2 is not approved, 3 has
    // a data_baixa and 5 belongs to supplier 103, which leaves 1 and 4, the latter of a branch.
    const Caso casos[] = {
        {"entity", &TF_OrdemRecebimentoDetalhe::Btn_Entidade, "CPF/CNPJ", 2, "Código",
         {"100", "101", "102", "103", "110"}, "103",
         {{"CODIGO_ENTIDADE", "103"}, {"NOME_ENTIDADE", "FORNECEDOR SIF"}, {"SIF", "4321"}, {"ORGAO_SANITARIO", "SIF"}}},
        {"carrier", &TF_OrdemRecebimentoDetalhe::Btn_Transportadora, "Razão Social", 0, "Código", {"200", "201"}, "200",
         {{"SEQUENCIAL_TRANSPORTADORA", "200"}, {"RAZAO_SOCIAL_TRANSPORTADORA", "TRANSPORTES ATIVOS"}}},
        {"warehouse of the list's company", &TF_OrdemRecebimentoDetalhe::Btn_AlmoxarifadoPadrao, "Nome", 0, "Código",
         {"1"}, "1", {{"CODIGO_ALMOXARIFADO", "1"}, {"NOME_ALMOXARIFADO", "CAMARA FRIA 1"}}},
        {"active habilitações of destination P", &TF_OrdemRecebimentoDetalhe::Btn_Habilitacao, "Descrição", 0, "Código",
         {"60", "63"}, "63", {{"ID_DESTINO_ABATE", "63"}, {"PROCEDENCIA", "SIF 63"}}},
        {"approved open purchase orders of the supplier and its branches", &TF_OrdemRecebimentoDetalhe::Btn_OrdemCompra,
         "Ordem Compra", 0, "Ordem Compra", {"2026/000001", "2026/000004"}, "2026/000004",
         {{"ANO_ORDEM_COMPRA", "2026"}, {"NUMERO_ORDEM_COMPRA", "4"}}},
        // The return panel: only the company's marked bulletins that no batch holds (this order's holds 7001).
        {"bulletins without a batch", &TF_OrdemRecebimentoDetalhe::btnDevolucaoBO, "Data", 2, "Número", {"7002"}, "7002",
         {{"ID_BOLETIM_OCORRENCIA_DEV", "7002"}, {"CODIGO_CLIENTE", "102"}, {"NOME_FANTASIA_CLIENTE", "DEVOLUCAO FANTASIA"},
          {"DESC_BOLETIM_OCORRENCIA", "Pedido: 7002 - Parcial"}, {"REFATURAMENTO", "1"}},
         true},
        {"drivers", &TF_OrdemRecebimentoDetalhe::btnDevolucaoMotorista, "Nome", 0, "Código", {"7201", "7202"}, "7202",
         {{"CODIGO_MOTORISTA", "7202"}, {"NOME_MOTORISTA", "MOTORISTA DOIS"}}, true},
        {"carriers of the return", &TF_OrdemRecebimentoDetalhe::btnDevolucaoTransportadora, "Razão Social", 0, "Código",
         {"200", "201"}, "200", {{"SEQUENCIAL_TRANSPORTADORA", "200"}, {"RAZAO_TRANSPORTADORA", "TRANSPORTES ATIVOS"}}, true},
        {"active vehicles", &TF_OrdemRecebimentoDetalhe::btnDevolucaoVeiculo, "Descrição", 0, "Código", {"7101", "7102"},
         "7102", {{"CODIGO_VEICULO", "7102"}, {"DESCRICAO_EQUIPAMENTO", "VAN REFRIGERADA"}, {"PLACA_VEICULO", "BBB2B22"}},
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.devolucao) {
            // A return order needs its batch as well: the return fields are read from it, and
            // holding bulletin 7001 it takes that one out of the search, leaving 7002.
            ordem(42, 1, "utiliza_rastreabilidade_abate = 1", 1, 1102, "D");
            exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, "
                 "codigo_cliente, id_recepcao_produto) values (4201, current_date, 7001, 102, 42)");
        } else {
            ordem(42, 1, "utiliza_rastreabilidade_abate = 1");
        }
        auto f = lista();
        std::set<QString> oferecidos;
        QString padrao;
        int operador = -1;
        bool focoNoCampo = false;
        std::vector<QString> depois;
        naOrdem(*f, 42, [&](TF_OrdemRecebimentoDetalhe& d) {
            QToolButton* botao = d.*c.botao;
            ASSERT_TRUE(botao->isEnabled());
            // Queued before the click, since the click opens the search and comes back only when
            // it has closed. The cast is to a reference, so any other dialog in its place throws
            // instead of being misread.
            modal.enqueue([&](QDialog& dialogo) {
                auto& p = dynamic_cast<TF_PesquisaGlobal5&>(dialogo);
                // Read while the search is open: pressing the button must first bring the focus to
                // its field.
                focoNoCampo = d.focusWidget() == campoDoBotao(d, botao);
                padrao = p.ComboBox1->currentText();
                operador = p.ComboBox2->currentIndex();
                const QString chave = QString::fromUtf8(c.colunaChave);
                // This pass leaves the cursor past the last row. The locate below is what puts it
                // on the row that OK takes.
                for (p.Query.first(); !p.Query.eof(); p.Query.next())
                    oferecidos.insert(p.Query.field(chave).asString());
                ASSERT_TRUE(p.Query.locate(chave, c.escolhido));
                p.B_OK->click();
            });
            if (c.devolucao)
                d.pgDevolucao->setCurrentWidget(botao == d.btnDevolucaoBO ? d.TbSItensDevolucao : d.TbSOutrasInformacoesDev);
            // When this returns, the chosen row has been copied and the field's exit has run, so
            // names such as NOME_ENTIDADE can be read at once.
            botao->click();
            for (const auto& [nome, valor] : c.depois)
                depois.push_back(c.devolucao ? d.Lista.Q_DevolucaoFisica.field(QString::fromLatin1(nome)).asString()
                                             : campo(d, nome));
        });
        EXPECT_TRUE(focoNoCampo);
        EXPECT_EQ(padrao, QString::fromUtf8(c.colunaPadrao));
        EXPECT_EQ(operador, c.operador);
        EXPECT_EQ(oferecidos, c.oferecidos);
        // The loop below indexes both lists by the same number, and depois stays empty if the step
        // stopped at an earlier ASSERT.
        ASSERT_EQ(depois.size(), c.depois.size());
        for (size_t i = 0; i < depois.size(); ++i)
            EXPECT_EQ(depois[i], c.depois[i].second) << c.depois[i].first;
        exec("delete from zorla_ven.recepcao_produto; delete from zorla_ven.lote_devolucao");
    }
}

TEST_F(DetalheTest, ACancelledSearchChangesNothingAndF3ClicksOnlyAnEnabledButton)
{
    // Carrier 201 is stored in the order before the search opens, so a cancelled search that wrote
    // or cleared the field would show.
    ordem(43, 1, "sequencial_transportadora = 201");
    auto f = lista();
    QString transportadora;
    naOrdem(*f, 43, [&](TF_OrdemRecebimentoDetalhe& d) {
        modal.enqueue([](QDialog& dialogo) { dynamic_cast<TF_PesquisaGlobal5&>(dialogo).B_Cancela->click(); });
        d.Btn_Transportadora->click();
        transportadora = campo(d, "SEQUENCIAL_TRANSPORTADORA");

        // F3 in the carrier field opens its search; in the entity field, locked by the key rule, nothing.
        d.PageControl1->setCurrentWidget(d.TbSOutrasInformacoes);
        d.DBEdt_Transportadora->setFocus();
        // Queued for the first F3 only. Nothing is queued for the second one, in the entity field,
        // where no search may open.
        modal.enqueue([](QDialog& dialogo) { dynamic_cast<TF_PesquisaGlobal5&>(dialogo).B_Cancela->click(); });
        QTest::keyClick(d.DBEdt_Transportadora, Qt::Key_F3);
        d.Lista.MainTable.field(u"CHAVE_ACESSO_NFE").setValue(kChaveGoias);
        // The key was set straight on the field, so the locking rule is applied by this call and
        // not by an exit. It disables the entity's field and button.
        d.HabilitaChaveAcesso();
        ASSERT_FALSE(d.Btn_Entidade->isEnabled());
        d.DBEdt_Entidade->setEnabled(true);  // the field may take the focus; its button stays disabled
        d.DBEdt_Entidade->setFocus();
        QTest::keyClick(d.DBEdt_Entidade, Qt::Key_F3);
    });
    EXPECT_EQ(transportadora, "201");
    // The exact list is the proof: the detail, the search opened by the button and the one opened
    // by F3 in the carrier field. Another search in the list would mean that F3 had pressed a
    // disabled button.
    EXPECT_EQ(modal.shown(), QStringList({"zorla::TF_OrdemRecebimentoDetalhe", "zorla::TF_PesquisaGlobal5",
                                          "zorla::TF_PesquisaGlobal5"}));
}

TEST_F(DetalheTest, FieldExitsNameTheCodeRefuseWhatIsInactiveOrUnknownAndClearWhatTheyRefuse)
{
    // A code put in a field, the exit run on it, and what code and name must be then. saida is a
    // pointer to member function, so one loop can call the four different exits.
    struct Caso {
        const char* nome;
        const char* campo;
        QVariant valor;
        void (TF_OrdemRecebimentoDetalhe::*saida)();
        QString mensagem;  // empty: accepted
        const char* nomeCampo;
        const char* codigoDepois;
        const char* nomeDepois;
    };
    using D = TF_OrdemRecebimentoDetalhe;
    // Three outcomes are told apart. An unknown entity or carrier keeps its code with an empty
    // name and no message. An inactive one keeps code and name but stops with a message. A
    // warehouse or habilitação that is not valid stops and is cleared. Habilitação 0 clears both
    // fields without a message.
    const Caso casos[] = {
        {"known entity", "CODIGO_ENTIDADE", 100, &D::DBEdt_EntidadeExit, {}, "NOME_ENTIDADE", "100", "FORNECEDOR ATIVO"},
        {"unknown entity: no name, no message", "CODIGO_ENTIDADE", 999, &D::DBEdt_EntidadeExit, {}, "NOME_ENTIDADE", "999", ""},
        {"inactive entity keeps its code", "CODIGO_ENTIDADE", 101, &D::DBEdt_EntidadeExit,
         "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ", "NOME_ENTIDADE",
         "101", "FORNECEDOR INATIVO"},
        {"unknown carrier: no name, no message", "SEQUENCIAL_TRANSPORTADORA", 999, &D::DBEdt_TransportadoraExit, {},
         "RAZAO_SOCIAL_TRANSPORTADORA", "999", ""},
        {"inactive carrier keeps its code", "SEQUENCIAL_TRANSPORTADORA", 201, &D::DBEdt_TransportadoraExit,
         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
         "RAZAO_SOCIAL_TRANSPORTADORA", "201", "TRANSPORTES PARADOS"},
        {"warehouse of another company is refused and cleared", "CODIGO_ALMOXARIFADO", 7, &D::DBEdt_AlmoxarifadoPadraoExit,
         "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", "NOME_ALMOXARIFADO", "", ""},
        {"known warehouse", "CODIGO_ALMOXARIFADO", 1, &D::DBEdt_AlmoxarifadoPadraoExit, {}, "NOME_ALMOXARIFADO", "1",
         "CAMARA FRIA 1"},
        {"inactive habilitação is refused and cleared", "ID_DESTINO_ABATE", 61, &D::DBEdt_HabilitacaoExit,
         "Habilitação não cadastrada ou inativa. Por favor, verifique!", "PROCEDENCIA", "", ""},
        {"habilitação with no active flag counts as active", "ID_DESTINO_ABATE", 63, &D::DBEdt_HabilitacaoExit, {},
         "PROCEDENCIA", "63", "SIF 63"},
        {"habilitação 0 clears both", "ID_DESTINO_ABATE", 0, &D::DBEdt_HabilitacaoExit, {}, "PROCEDENCIA", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        messages.clear();
        bool parou = false;
        QString codigo, nome;
        naNovaOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
            // A name left from an earlier choice: the habilitação rows must replace or clear it,
            // and on an empty field a missing clearing would not be noticed.
            d.Lista.MainTable.field(u"PROCEDENCIA").setValue(QStringLiteral("ANTERIOR"));
            d.Lista.MainTable.field(QString::fromLatin1(c.campo)).setValue(c.valor);
            try {
                (d.*c.saida)();
            } catch (const SilentAbort&) {
                parou = true;
            }
            codigo = campo(d, c.campo);
            nome = campo(d, c.nomeCampo);
        });
        EXPECT_EQ(parou, !c.mensagem.isEmpty());
        // The whole list is compared, so the text must match to the letter, the space at the end
        // of some messages included, and a second message fails too.
        EXPECT_EQ(messages.messages(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(codigo, c.codigoDepois);
        EXPECT_EQ(nome, c.nomeDepois);
    }
}

// ---- Type, panels, status ----

TEST_F(DetalheTest, ChoosingATypeSetsItsPanelsAndTabsAtOnce)
{
    auto f = lista();
    struct Passo {
        const char* tipo;
        bool abas;        // "Consistência Leitura" and "Rastreabilidade" shown
        bool devolucao;   // the return panel instead of the receipt panel
        bool compra;      // purchase order editable
    };
    const Passo passos[] = {{"N", false, false, false}, {"C", true, false, true}, {"I", false, false, true},
                            {"D", true, true, true}, {"E", true, false, true}};
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        for (const Passo& p : passos) {
            SCOPED_TRACE(p.tipo);
            int indice = -1;
            // Looks the type up by its key, so neither the order of the entries nor their
            // descriptions matter to the test.
            for (int k = 0; k < d.DBLookupComboBox1->count(); ++k)
                if (d.DBLookupComboBox1->keyAt(k).toString() == QLatin1String(p.tipo))
                    indice = k;
            ASSERT_GE(indice, 0);
            d.DBLookupComboBox1->setCurrentIndex(indice);
            // setCurrentIndex does not send activated, which Qt keeps for a choice made by the
            // user, so the signal is sent by hand to run what such a choice runs.
            emit d.DBLookupComboBox1->activated(indice);
            EXPECT_EQ(campo(d, "TIPO_RECEPCAO"), p.tipo);
            EXPECT_EQ(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TbSConsistenciaLeitura)), p.abas);
            EXPECT_EQ(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TbSRastreabilidade)), p.abas);
            EXPECT_TRUE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TbS_ItensReceber)));
            EXPECT_EQ(d.pnlDevolucao->isVisibleTo(&d), p.devolucao);
            EXPECT_EQ(d.pnlRecepcao->isVisibleTo(&d), !p.devolucao);
            EXPECT_EQ(d.DBEdt_OrdemCompra->isEnabled(), p.compra);
        }
    });
    f->B_Novo->click();
}

TEST_F(DetalheTest, TheStatusPanelTakesTheColourOfItsBandInTheList)
{
    // Orders 50 to 53 are open, released, closed and finalized. The last two are both closed, and
    // only the ended process tells 53 from 52.
    ordem(50, 1);
    ordem(51, 2, "liberada_recepcao = 1");
    ordem(52, 3, "liberada_recepcao = 1, data_encerramento = current_date");
    ordem(53, 4, "liberada_recepcao = 1, data_encerramento = current_date, data_fim_processo = current_date, "
                 "usuario_fim_processo = 'ERP'");
    // An entry batch reaches its order through the received item, so two rows are needed to tie
    // one to order 52. That is why 52 offers to undo the closing while 53, closed as well but
    // without a batch, keeps the usual caption.
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) values (1, 52)");
    exec("insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_recepcao_produto) values (1, 1)");
    struct Caso {
        int id;
        const char* situacao;
        QColor cor;
        const char* encerramento;
        const char* liberacao;
    };
    const Caso casos[] = {
        {50, "Aberta", QColor(188, 188, 188), "&Encerrar Recepção", "&Liberar Recepção"},
        {51, "Liberada", QColor(188, 188, 188), "&Encerrar Recepção", "Desa&tivar Recepção"},
        {52, "Encerrada", QColor(43, 96, 222), "&Desfazer Encerramento", "Desa&tivar Recepção"},
        {53, "Finalizada", QColor(56, 124, 68), "&Encerrar Recepção", "Desa&tivar Recepção"},
    };
    auto f = lista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        naOrdem(*f, c.id, [&](TF_OrdemRecebimentoDetalhe& d) {
            EXPECT_EQ(d.PnSituacaoOrdemRecebimento->text(), c.situacao);
            EXPECT_EQ(d.PnSituacaoOrdemRecebimento->palette().color(QPalette::Window), c.cor);
            EXPECT_EQ(d.PnSituacaoOrdemRecebimento->palette().color(QPalette::WindowText), QColor(Qt::white));
            EXPECT_EQ(d.B_EncerrarRecepcao->text(), c.encerramento);
            EXPECT_EQ(d.B_LiberarRecepcao->text(), c.liberacao);
        });
    }
    // The class's TearDown does not name these two tables, so the test empties them itself.
    exec("delete from zorla_pcp.lote_entrada; delete from zorla_ven.item_recepcao_produto");
}

// ---- Re-reading after a closing ----

TEST_F(DetalheTest, ReReadingKeepsTheDetailOnItsOrderWhenTheStatusBoxesNoLongerListIt)
{
    ordem(60, 1, "codigo_almoxarifado = 1, observacao = 'sessenta'");
    ordem(61, 2, "codigo_almoxarifado = 1, observacao = 'sessenta e um'");
    auto f = lista();
    // Both orders are still open and stay listed. The box matters later: once order 60 is closed,
    // a reading by the status boxes would leave it out and could land on 61.
    f->CbEncerrada->setChecked(false);
    f->B_Localiza->click();
    QString situacao, id, exibido;
    naOrdem(*f, 60, [&](TF_OrdemRecebimentoDetalhe& d) {
        // Another session closes the order while the detail shows it.
        testDb->exec("update zorla_ven.recepcao_produto set liberada_recepcao = 1, data_encerramento = current_date "
                     "where id_recepcao_produto = 60");
        // Must read order 60 again by itself, whatever the boxes say. The number, the status and
        // the displayed text are then checked together, so a detail that moved to 61 is caught.
        d.AtualizaRecepcao();
        id = campo(d, "ID_RECEPCAO_PRODUTO");
        situacao = campo(d, "SITUACAO");
        exibido = d.DBEdt_OrdemRecebimento->text();
        d.Lista.MainTable.edit();
        d.Lista.MainTable.field(u"OBSERVACAO").setValue(QStringLiteral("relida"));
        // Called directly because click() does nothing on a disabled button, and this one is
        // disabled once the order is released or closed.
        d.B_GravaClick();
    });
    EXPECT_EQ(id, "60");
    EXPECT_EQ(exibido, "60");
    EXPECT_EQ(situacao, "Encerrada");
    // The save goes to the order shown, closed now: it writes none of its screen's columns, and nothing of another
    // order.
    EXPECT_EQ(scalar("select string_agg(id_recepcao_produto || ':' || observacao, ',' order by id_recepcao_produto) "
                     "from zorla_ven.recepcao_produto"),
              "60:sessenta,61:sessenta e um");
    EXPECT_EQ(ids(f->MainTable), std::vector<int>{61}) << "the next Localiza lists by the status boxes again";
}

}  // namespace

namespace {

// ---- Traced pieces on closing, and the grids read again by their tabs ----

// A select list with the grid's other columns empty.
QString comColunas(const QString& colunas, const char* vazias)
{
    // With "count(*) n" and "codigo_produto descricao_faturamento" the result is "count(*) n,
    // null::text codigo_produto, null::text descricao_faturamento". The names must be parted by
    // exactly one space: a second one would give an empty name and a column without one.
    QString sql = colunas;
    for (const QString& c : QString::fromLatin1(vazias).split(u' '))
        sql += QStringLiteral(", null::text ") + c;
    return sql;
}

TEST_F(DetalheTest, ClosingKeepsTracedPiecesBeingTypedOrStaysOpenWithTheFailureShown)
{
    ordem(70, 1);
    exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, origem, "
         "sequencial_produto, data_abate) values (1, 70, 'M', 1, current_date)");
    auto f = lista();
    enum class Caso { Grava, Recusa, FalhaNoBanco };
    // The order of the cases matters. The first saves 77 and the other two try to write 88, so
    // finding 77 after each of them proves that nothing of the failed closing was kept.
    for (const Caso caso : {Caso::Grava, Caso::Recusa, Caso::FalhaNoBanco}) {
        SCOPED_TRACE(int(caso));
        messages.clear();
        QString erro;
        bool fechou = false;
        bool emEdicao = false;
        naOrdem(*f, 70, [&](TF_OrdemRecebimentoDetalhe& d) {
            db::Query& pecas = d.Q_RastreabilidadeAbate;
            // Kept so that the statement can be put back before the second closing, after one case
            // has replaced it by an update on a table that does not exist.
            const QString modifica = d.Upd_RastreabilidadeAbate.modifySql.text();
            if (caso == Caso::FalhaNoBanco)
                d.Upd_RastreabilidadeAbate.modifySql.setText(
                    QStringLiteral("update zorla_pcp.tabela_que_nao_existe set sif = :SIF"));
            d.btnRefreshClick();
            ASSERT_TRUE(pecas.active());
            pecas.edit();
            pecas.field(u"SIF").setAsInteger(caso == Caso::Grava ? 77 : 88);
            // The slaughter date is required, so emptying it makes the save on closing be refused
            // with a message before the detail can go.
            if (caso == Caso::Recusa)
                pecas.field(u"DATA_ABATE").clear();
            d.Lista.MainTable.cancel();  // nothing of the order to ask about
            // Must be queued before close(), which is what brings the error dialog up. The text is
            // copied out so that the test can look for the table's name in it.
            if (caso == Caso::FalhaNoBanco)
                modal.enqueue([&](QDialog& e) { erro = dynamic_cast<TF_Erro&>(e).Memo1->toPlainText(); });
            d.close();
            fechou = !d.isVisible();
            // Taken before the cancel below. After a refusal or a failure the piece must still be
            // in edit, so that the user can correct what was typed.
            emEdicao = pecas.editing();
            // Corrected by cancelling: the detail closes as usual.
            pecas.cancel();
            d.Upd_RastreabilidadeAbate.modifySql.setText(modifica);
            // The two failing cases leave the detail open, and it has to be closed here for the
            // step to end and the next case to open its own.
            if (!fechou) {
                d.close();
                EXPECT_FALSE(d.isVisible());
            }
        });
        EXPECT_EQ(fechou, caso == Caso::Grava);
        EXPECT_EQ(emEdicao, caso != Caso::Grava);
        EXPECT_EQ(scalar("select sif from zorla_pcp.recepcao_item_rastreado"), "77") << "kept by the first closing only";
        if (caso == Caso::Recusa) {
            EXPECT_EQ(messages.messages(),
                      QStringList({QStringLiteral("O campo Data Abate é obrigatório. Por favor, verifique!")}));
        }
        if (caso == Caso::FalhaNoBanco) {
            EXPECT_TRUE(erro.contains(QStringLiteral("tabela_que_nao_existe"))) << erro.toStdString();
        } else {
            // The dialogs shown are gathered over the whole loop, so the last name belongs to the
            // latest case. With no error dialog that is the detail itself.
            EXPECT_EQ(modal.shown().last(), "zorla::TF_OrdemRecebimentoDetalhe") << "no error dialog";
        }
    }
    exec("delete from zorla_pcp.recepcao_item_rastreado");
}

TEST_F(DetalheTest, TheClosingGridIsReadAgainWhenItsTabComesUpAndTheConsistencyByItsButton)
{
    ordem(71, 1);
    auto f = lista();
    naOrdem(*f, 71, [&](TF_OrdemRecebimentoDetalhe& d) {
        // The query is replaced by a count of the orders, so every new reading shows in N. The
        // remaining columns are filled with nulls and zeros to keep the names the grid expects.
        d.Q_ConferenciaFechamento.setSql(
            QStringLiteral("select ")
            + comColunas(QStringLiteral("count(*) n"), "codigo_produto descricao_produto descricao_forma_entrada "
                                                       "descricao_destino descricao_camara_endereco unidade")
            + QStringLiteral(", 0 peso_programado, 0 quantidade_programada, 0 peso, 0 quantidade from zorla_ven.recepcao_produto"));
        d.Q_ConsistenciaLeitura.setSql(
            QStringLiteral("select ") + comColunas(QStringLiteral("count(*) n"), "codigo_produto descricao_faturamento")
            + QStringLiteral(", 0 peso_cons, 0 quantidade_cons, 0 peso_rec, 0 quantidade_rec from zorla_ven.recepcao_produto"));
        // Starts from another tab, because choosing the tab that is already up changes nothing and
        // would not set off the reading.
        d.PageControl1->setCurrentWidget(d.TbSOutrasInformacoes);
        EXPECT_FALSE(d.Q_ConferenciaFechamento.active());
        d.PageControl1->setCurrentWidget(d.TbSConsultaFechamento);
        ASSERT_TRUE(d.Q_ConferenciaFechamento.active());
        EXPECT_EQ(d.Q_ConferenciaFechamento.field(u"N").asString(), "1");
        // Order 72 is added while the grid is open with N at 1. The 2 read after leaving the tab
        // and coming back can only come from a new reading.
        testDb->exec("insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, "
                     "tipo_recepcao, forma_entrada) values (72, 1, 1100, 'C', 'L')");
        d.PageControl1->setCurrentWidget(d.TbS_ItensReceber);
        d.PageControl1->setCurrentWidget(d.TbSConsultaFechamento);
        EXPECT_EQ(d.Q_ConferenciaFechamento.field(u"N").asString(), "2");
        // Going through the tabs has opened the closing grid twice, yet the consistency query is
        // still closed: it waits for its button, pressed just below.
        EXPECT_FALSE(d.Q_ConsistenciaLeitura.active());
        d.b_modifica->click();
        ASSERT_TRUE(d.Q_ConsistenciaLeitura.active());
        EXPECT_EQ(d.Q_ConsistenciaLeitura.field(u"N").asString(), "2");
        d.Q_ConferenciaFechamento.close();
        d.Q_ConsistenciaLeitura.close();
    });
}

}  // namespace
