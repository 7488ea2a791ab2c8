// The traced-pieces spreadsheet import: the import core on grids of texts against the server (the header,
// one table of rows with their stored values or messages, the replacing of earlier pieces), and the button
// end to end with the real LibreOffice reading a generated .ods, the file stored byte for byte.
#include "ReceiptFixture.h"

#include "framework/U_Erro.h"
#include "platform/Error.h"
#include "platform/PlatformText.h"
#include "platform/db/Database.h"
#include "support/CorteNoCommit.h"
#include "platform/ui/DbControls.h"
#include "support/PlantedNames.h"
#include "support/ScopedEnv.h"
#include "support/Golden.h"
#include "support/Sheets.h"
#include "platform/report/DisplayList.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QCursor>
#include <QTemporaryDir>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <optional>

using namespace zorla;

namespace {

// The order is the layout's column order, so the name of column n is at index n - 1, the same
// numbering linha() uses for data cells. The accented letters are already in lower case here,
// which the header test relies on.
const QStringList kCabecalho = {"SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE", "PH",
                                "Raça", "SEXO", "DIA", "Maturação", "Desclassificação Manual"};
// Starts the message of a failing row. A refused header carries no such prefix: it shows its own
// message and stops silently.
const QString kFalha = QStringLiteral("Falha ao realizar a Importação dos Itens Rastreados.\nErro: ");

class PlanilhaTest : public ReceiptTest {
protected:
    // Ids and codes differ on purpose: product code 9501 has id 501, age code 1 has id 11, breed
    // code 1 has id 21. A piece stored with a code in place of the id therefore shows up in the
    // comparisons. Product 503 has another classification and 'ANT' is inactive, so that both can
    // be refused.
    static void SetUpTestSuite()
    {
        // Runs first, because testDb is used straight after it.
        ReceiptTest::SetUpTestSuite();
        testDb->exec(R"SQL(
insert into zorla_pec.especie_gado (id_especie_gado, descricao, sexo) values
  (1, 'BOVINO MACHO', 'M'), (2, 'BOVINO FEMEA', 'F'), (3, 'BUBALINO', 'M');
insert into zorla_pec.idade (id_idade, codigo_idade, descricao) values (11, 1, 'ATE 24 MESES'), (12, 2, 'DE 25 A 36 MESES');
insert into zorla_pec.raca (id_raca, codigo_raca, descricao) values (21, 1, 'NELORE'), (22, 2, 'ANGUS');
insert into zorla_pec.motivo_desclassificacao (sigla, descricao, ativo) values
  ('CON', 'CONTUSAO', 1), ('ANT', 'ANTIGO', 0), ('ABS', 'ABSCESSO', 1);
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento, codigo_unidade_medida,
  tipo_classificacao) values
  (501, 9501, 'MEIA CARCACA DIANTEIRO', 'MEIA CARCACA DIANTEIRO', 'KG', 'CCO'),
  (502, 9502, 'MEIA CARCACA TRASEIRO', 'MEIA CARCACA TRASEIRO', 'KG', 'CCO'),
  (503, 9301, 'MAMINHA', 'MAMINHA', 'CX', 'PA');
)SQL");
    }
    void TearDown() override
    {
        // The pieces carry the id of an order, so they are deleted before the base class does its
        // own clean-up.
        testDb->exec("delete from zorla_pcp.recepcao_item_rastreado");
        ReceiptTest::TearDown();
    }

    // An open slaughter-traceability order of the supplier with SIF 4321.
    void ordemPlanilha(int id, bool seqBanda = true)
    {
        // With seqBanda false the order has the flag off that the import button asks for, and the
        // button then stops with a message before any question. The tests that go further need the
        // default.
        ordem(id, 1,
              std::string("utiliza_rastreabilidade_abate = 1, codigo_almoxarifado = 1, tipo_rastreabilidade = 'A', "
                          "id_destino_abate = 60, utiliza_sequencia_peca_banda = ")
                  + (seqBanda ? "1" : "0"),
              1, 1103);
    }
    // Fills in just the sequence, side 1 and product 501, with origin 'I' for imported. The other
    // columns stay null, so pecas() gives "1|1|501|-|-|-|-|-|-|-|-|-|-|I|-" for sequence 1.
    void pecaImportada(int id, int ordemId, int seq)
    {
        exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, origem, "
             "sequencia_abate, banda, sequencial_produto) values (" + std::to_string(id) + ", " + std::to_string(ordemId)
             + ", 'I', " + std::to_string(seq) + ", 1, 501)");
    }
    // The order's pieces, one "seq|side|product|sif|date|species|age|ph|breed|sex|dia|maturation|reason|origin|result"
    // per piece ("-" for null), in sequence and side order, joined by " ; ".
    std::string pecas(int ordemId)
    {
        // concat_ws skips nulls, which would shift the later fields to the left; the inner
        // coalesce calls put "-" there and keep the positions fixed. The outer one turns the null
        // that string_agg gives for no rows into "", so an order without pieces compares equal to
        // "". The piece id settles the order of pieces with the same sequence and side.
        return scalar(
            "select coalesce(string_agg(concat_ws('|', coalesce(sequencia_abate::text, '-'), coalesce(banda::text, '-'), "
            "coalesce(sequencial_produto::text, '-'), coalesce(sif::text, '-'), "
            "coalesce(to_char(data_abate, 'DD/MM/YYYY HH24:MI'), '-'), coalesce(id_especie::text, '-'), "
            "coalesce(id_idade::text, '-'), coalesce(valor_ph::text, '-'), coalesce(id_raca::text, '-'), "
            "coalesce(sexo, '-'), coalesce(dia, '-'), coalesce(maturacao_sanitaria::text, '-'), "
            "coalesce(motivo_desclassificacao, '-'), origem, coalesce(resultado_classificacao, '-')), ' ; ' "
            "order by sequencia_abate, banda, id_recepcao_item_rastreado), '') "
            "from zorla_pcp.recepcao_item_rastreado where id_recepcao_produto = " + std::to_string(ordemId));
    }
    // Runs step on the detail of order id, on its tab "Rastreabilidade"; the order's edit is dropped after.
    void naOrdem(int id, std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        auto f = lista();
        // A failed ASSERT_TRUE leaves this helper and not the calling test, so the test goes on
        // without its step having run.
        ASSERT_TRUE(f->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) << "order " << id << " is listed";
        // The step is queued before the click below, because the click opens the detail and comes
        // back after the step has run. That is why the tests can capture local variables by
        // reference and read them after naOrdem().
        noDetalhe([step = std::move(step)](TF_OrdemRecebimentoDetalhe& d) {
            d.PageControl1->setCurrentWidget(d.TbSRastreabilidade);
            step(d);
            d.Lista.MainTable.cancel();
        });
        f->B_Altera->click();
    }
    // The error message of ImportaGrade; "" when it ended normally, "(stop)" for a silent stop.
    static QString importa(TF_OrdemRecebimentoDetalhe& d, const sheet::Grid& grade, double id, bool substitui = false)
    {
        try {
            // The path given here is what the header message quotes; the rows come from grade.
            d.ImportaGrade(QStringLiteral("/planilhas/fornecedor.xls"), grade, id, substitui);
        } catch (const SilentAbort&) {
            // A silent stop has already told the user through a message box, so its text is found
            // in messages and not in the return value. An Error has not been shown yet, and its
            // text is returned for comparison.
            return QStringLiteral("(stop)");
        } catch (const Error& e) {
            return e.message();
        }
        return {};
    }
    // A data row that imports as it stands; mudancas replaces cells (column numbers from 1).
    static QStringList linha(std::initializer_list<std::pair<int, const char*>> mudancas = {})
    {
        // Each cell has a value the set-up rows can resolve, except the SIF, which is left empty
        // so that the receipt's own is taken. A case then changes just the cells it is about, and
        // a failure can be put down to them.
        QStringList l = {"1", "1", "9501", "", "05/03/2024", "BOVINO MACHO", "ATE 24 MESES", "5,8", "NELORE", "M", "D1",
                         "24", "CONTUSAO"};
        // Column numbers count from 1 and the list from 0: {{2, "3"}} writes "3" into l[1], the
        // side.
        for (const auto& [coluna, texto] : mudancas)
            l[coluna - 1] = QString::fromUtf8(texto);
        return l;
    }
    static QString sha256(const QString& caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Lower-case hex, the same form PostgreSQL's encode(..., 'hex') gives, so the two texts
        // can be compared directly.
        return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    // The file dialog's step: checks the dialog and chooses the file.
    void escolheArquivo(const QString& caminho)
    {
        // Has to be queued before the click that opens the dialog, and in the order in which the
        // dialogs appear. If another kind of dialog comes up, the cast to a reference throws
        // std::bad_cast, so a wrong dialog is not accepted by mistake.
        modal.enqueue([caminho](QDialog& d) {
            auto& f = dynamic_cast<QFileDialog&>(d);
            EXPECT_EQ(f.objectName(), QStringLiteral("Dlg_ImportaExcel"));
            EXPECT_EQ(f.nameFilters(), (QStringList{"Arquivos do Excel 97-2003 (*.xls)", "Arquivos do Excel (*.xlsm)"}));
            EXPECT_EQ(f.fileMode(), QFileDialog::ExistingFile);
            f.selectFile(caminho);
            // QFileDialog declares accept() protected, while it is public in QDialog. The call
            // goes through the base type and, being virtual, still runs the file dialog's own
            // accept().
            static_cast<QDialog&>(f).accept();
        });
    }
    // The error dialog's text, caught by the next modal step.
    void erroNoDialogo(QString& texto)
    {
        // texto is held by reference and written when the dialog opens, so it must outlive the
        // click that causes the error. It stays empty if no error dialog comes.
        modal.enqueue([&texto](QDialog& d) { texto = dynamic_cast<TF_Erro&>(d).Memo1->toPlainText(); });
    }
};

// ---- The import core on grids ----

TEST_F(PlanilhaTest, TheHeaderComparesAToZWithoutCaseAndNothingElse)
{
    ordemPlanilha(200);
    // Gives the layout's header with one name changed; coluna counts from 1, as in linha().
    auto cabecalho = [](int coluna, const char* texto) {
        QStringList c = kCabecalho;
        if (coluna > 0)
            c[coluna - 1] = QString::fromUtf8(texto);
        return c;
    };
    QStringList minusculas;
    // toLower() would change accented capitals too, but the layout has none, so this case differs
    // from the layout in the letters A to Z alone.
    for (const QString& t : kCabecalho)
        minusculas << t.toLower();
    QStringList curto = kCabecalho;
    curto.removeLast();
    const QString foraDoPadrao = QStringLiteral("Arquivo \"/planilhas/fornecedor.xls\" está fora do padrão, verifique as colunas.");
    struct Caso {
        const char* nome;
        sheet::Grid grade;
        bool aceito;
    };
    // The two accent cases mark the limit of the comparison. "ESPéCIE" differs from "Espécie" in
    // plain letters and is accepted; "ESPÉCIE" has a capital É, which is not folded to é, and is
    // refused. Blanks are not trimmed, and columns beyond the thirteenth are ignored, while a
    // missing one is an error.
    const std::vector<Caso> casos = {
        {"the layout's texts", {kCabecalho}, true},
        {"all in lower case", {minusculas}, true},
        {"espécie, an accent in lower case", {cabecalho(6, "espécie")}, true},
        {"ESPéCIE", {cabecalho(6, "ESPéCIE")}, true},
        {"ESPÉCIE, a capital accented E", {cabecalho(6, "ESPÉCIE")}, false},
        {"a blank before a name", {cabecalho(1, " SEQUENCIA")}, false},
        {"a blank after a name", {cabecalho(13, "Desclassificação Manual ")}, false},
        {"twelve columns", {curto}, false},
        {"a fourteenth column is not read", {kCabecalho + QStringList{"EXTRA"}}, true},
        {"no row at all", {}, false},
    };
    naOrdem(200, [&](TF_OrdemRecebimentoDetalhe& d) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // Cleared for each case, so that the list compared below holds what this header caused
            // and nothing from the one before.
            messages.clear();
            // A header with no data rows is a normal end, not an error. A refused header gives
            // "(stop)" and exactly one message.
            EXPECT_EQ(importa(d, c.grade, 200), c.aceito ? QString() : QStringLiteral("(stop)"));
            EXPECT_EQ(messages.messages(), c.aceito ? QStringList() : QStringList{foraDoPadrao});
        }
        messages.clear();
    });
    EXPECT_EQ(pecas(200), "") << "a header-only file writes no piece";
}

TEST_F(PlanilhaTest, EachRowIsStoredOrNamesItsFailureAndItsRow)
{
    ordemPlanilha(210);
    struct Caso {
        const char* nome;
        sheet::Grid linhas;        // data rows (the header is added)
        QString erro;              // after "Falha ... Erro: "; empty: imported
        std::string armazenado;    // the pieces stored
    };
    // What linha() becomes: code 9501 is stored as id 501, the empty SIF as the receipt's 4321,
    // the date gets the time 00:00, BOVINO MACHO becomes 1, ATE 24 MESES 11, "5,8" the number 5.8,
    // NELORE 21 and CONTUSAO its short form CON. The classification result stays null.
    const std::string completa = "1|1|501|4321|05/03/2024 00:00|1|11|5.8|21|M|D1|24|CON|I|-";
    const std::vector<Caso> casos = {
        {"a full row, an empty SIF takes the receipt's", {linha()}, {}, completa},
        {"a SIF of its own, a date with time, species and breed in lower case",
         {linha({{4, "2145"}, {5, "05/03/2024 14:30:00"}, {6, "bovino femea"}, {9, "angus"}})}, {},
         "1|1|501|2145|05/03/2024 14:30|2|11|5.8|22|M|D1|24|CON|I|-"},
        {"side 2 and an empty side", {linha({{2, "2"}}), linha({{1, "2"}, {2, ""}})}, {},
         "1|2|501|4321|05/03/2024 00:00|1|11|5.8|21|M|D1|24|CON|I|- ; "
         "2|-|501|4321|05/03/2024 00:00|1|11|5.8|21|M|D1|24|CON|I|-"},
        {"side 3", {linha({{2, "3"}})}, QStringLiteral("Banda inválida, linha do arquivo número: 2"), ""},
        {"side with a blank", {linha({{2, " 1"}})}, QStringLiteral("Banda inválida, linha do arquivo número: 2"), ""},
        {"sex in lower case is stored in capitals", {linha({{10, "f"}})}, {},
         "1|1|501|4321|05/03/2024 00:00|1|11|5.8|21|F|D1|24|CON|I|-"},
        {"sex with a blank", {linha({{10, " m"}})}, QStringLiteral("Sexo inválido, deve ser F ou M"), ""},
        {"sex X", {linha({{10, "X"}})}, QStringLiteral("Sexo inválido, deve ser F ou M"), ""},
        {"an empty sequence on the second data row", {linha(), linha({{1, " "}})},
         QStringLiteral("Campo Obrigatório, informe a sequência, linha do arquivo número: 3"), ""},
        {"an empty row between data rows", {linha(), QStringList{}, linha({{1, "3"}})},
         QStringLiteral("Campo Obrigatório, informe a sequência, linha do arquivo número: 3"), ""},
        {"a sequence repeated: the rows before it go too", {linha(), linha({{2, "2"}})},
         QStringLiteral("Campo sequencial 1 não pode ser repetido, linha do arquivo número: 3"), ""},
        {"a product of another classification", {linha({{3, "9301"}})},
         QStringLiteral("Produto 9301 inválido ou não cadastrado no Brevanto"), ""},
        {"an unknown species", {linha({{6, "CAPIVARA"}})},
         QStringLiteral("Espécie CAPIVARA inválida ou não cadastrada no Brevanto"), ""},
        {"an unknown age band", {linha({{7, "VELHO"}})}, QStringLiteral("Idade VELHO inválida ou não cadastrada no Brevanto"),
         ""},
        {"an unknown breed", {linha({{9, "ZEBU "}})}, QStringLiteral("Raça ZEBU  inválida ou não cadastrada no Brevanto"),
         ""},
        {"an inactive disqualification", {linha({{13, "ANTIGO"}})},
         QStringLiteral("Desclassificação ANTIGO inválida ou não cadastrada no Brevanto"), ""},
        {"a bad number", {linha({{8, "5.8.1"}})}, QStringLiteral("'5.8.1' não é um número válido"), ""},
        {"a bad date", {linha({{5, "31/02/2024"}})}, QStringLiteral("'31/02/2024' não é uma data e hora válida"), ""},
        {"a date in General format is a serial number", {linha({{5, "45356"}})},
         QStringLiteral("'45356' não é uma data e hora válida"), ""},
        {"empty product, pH, maturation and DIA are null", {linha({{3, ""}, {8, ""}, {11, ""}, {12, ""}})}, {},
         "1|1|-|4321|05/03/2024 00:00|1|11|-|21|M|-|-|CON|I|-"},
        {"empty cells after a full row store null, not the row above's values",
         {linha(), linha({{1, "2"}, {5, ""}, {6, ""}, {7, ""}, {9, ""}, {10, ""}, {11, ""}, {13, ""}})}, {},
         completa + " ; 2|1|501|4321|-|-|-|5.8|-|-|-|24|-|I|-"},
        {"a short record reads as empty cells", {QStringList{"7"}}, {}, "7|-|-|4321|-|-|-|-|-|-|-|-|-|I|-"},
        {"a database failure on a later row", {linha(), linha({{1, "2"}, {11, "DIA LONGO DEMAIS PARA A COLUNA DE CINQUENTA CARACTERES"}})},
         QStringLiteral("value too long"), ""},
    };
    naOrdem(210, [&](TF_OrdemRecebimentoDetalhe& d) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            sheet::Grid grade{kCabecalho};
            grade += c.linhas;
            const QString erro = importa(d, grade, 210);
            if (c.erro.isEmpty())
                EXPECT_EQ(erro, QString()) << erro.toStdString();
            else if (c.erro == QStringLiteral("value too long"))
                EXPECT_TRUE(erro.startsWith(kFalha) && erro.contains(c.erro)) << erro.toStdString();
            else
                EXPECT_EQ(erro, kFalha + c.erro);
            EXPECT_EQ(pecas(210), c.armazenado);
            // Holds after a success and after a failure alike: a transaction left open here would
            // take the next case's import into it.
            EXPECT_FALSE(d.Q_Transacao.database().inTransaction());
            // The cases share one order and import without replacing, so a piece left behind would
            // make the next case's sequence 1 a repeated one.
            exec("delete from zorla_pcp.recepcao_item_rastreado");
        }
    });
}

TEST_F(PlanilhaTest, EarlierImportedPiecesAreReplacedOnlyByASuccessfulImport)
{
    ordemPlanilha(220);
    // Sequences 1 and 5: the file below reuses 5, so the same row is refused or accepted depending
    // on whether the earlier pieces are replaced.
    pecaImportada(2201, 220, 1);
    pecaImportada(2202, 220, 5);
    const std::string antigas = pecas(220);
    naOrdem(220, [&](TF_OrdemRecebimentoDetalhe& d) {
        // A header out of the pattern after the Yes: the earlier pieces stay.
        EXPECT_EQ(importa(d, {kCabecalho.mid(0, 12) + QStringList{"Desclassificacao Manual"}, linha()}, 220, true),
                  QStringLiteral("(stop)"));
        EXPECT_EQ(pecas(220), antigas);
        // A failing row: they stay too.
        EXPECT_EQ(importa(d, {kCabecalho, linha({{1, "9"}}), linha({{1, "9"}})}, 220, true),
                  kFalha + QStringLiteral("Campo sequencial 9 não pode ser repetido, linha do arquivo número: 3"));
        EXPECT_EQ(pecas(220), antigas);
        // Without the Yes the earlier sequences count as taken.
        EXPECT_EQ(importa(d, {kCabecalho, linha({{1, "5"}})}, 220, false),
                  kFalha + QStringLiteral("Campo sequencial 5 não pode ser repetido, linha do arquivo número: 2"));
        // A successful import replaces them.
        EXPECT_EQ(importa(d, {kCabecalho, linha({{1, "5"}})}, 220, true), QString());
        messages.clear();
    });
    EXPECT_EQ(pecas(220), "5|1|501|4321|05/03/2024 00:00|1|11|5.8|21|M|D1|24|CON|I|-");
}

// Imported pieces a box received on the floor names are not replaced: the box would lose its piece.
TEST_F(PlanilhaTest, ImportedPiecesABoxReceivedOnTheFloorNamesAreNotReplaced)
{
    ordemPlanilha(221);
    pecaImportada(2211, 221, 1);
    // The box points to piece 2211 by its id. The file brings sequence 5 and not 1, so the piece
    // would be deleted and not just written anew.
    exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, numero_caixa, "
         "id_recepcao_item_rastreado) values (92211, 221, 'C1', 2211)");
    const std::string antigas = pecas(221);
    naOrdem(221, [&](TF_OrdemRecebimentoDetalhe& d) {
        // This refusal comes as a message box and a silent stop, not as an Error with the import's
        // prefix, so the text is looked up in messages.
        EXPECT_EQ(importa(d, {kCabecalho, linha({{1, "5"}})}, 221, true), QStringLiteral("(stop)"));
        EXPECT_EQ(messages.messages().value(0),
                  QStringLiteral("Atenção! Há caixas recebidas ligadas a peças rastreadas que seriam excluídas. Não é "
                                 "permitido excluir essas peças. Por favor, verifique!"));
        messages.clear();
    });
    EXPECT_EQ(pecas(221), antigas);
    // The box names piece 2211, so it goes before TearDown empties the table of pieces.
    exec("delete from zorla_ven.item_recepcao_produto where id_item_recepcao_produto = 92211");
}

// Another user released or closed the order after this screen read it: the file's pieces are not stored, the
// earlier ones stay, and the user reads why.
TEST_F(PlanilhaTest, AnOrderReleasedOrClosedByAnotherUserSinceTheScreenReadItGetsNoPieces)
{
    // Two ways an order can have moved on: released, or released and then closed. Both must be
    // refused in the same way.
    for (const char* outro : {"liberada_recepcao = 1, data_liberacao_recepcao = now(), usuario_liberacao_recepcao = 'B'",
                              "liberada_recepcao = 1, data_encerramento = now(), usuario_encerramento = 'B'"}) {
        SCOPED_TRACE(outro);
        // Both rounds use order 221, so the one changed in the first round is removed and made
        // afresh, its pieces first because they carry its id.
        exec("delete from zorla_pcp.recepcao_item_rastreado");
        exec("delete from zorla_ven.recepcao_produto where id_recepcao_produto = 221");
        ordemPlanilha(221);
        pecaImportada(2211, 221, 1);
        const std::string antigas = pecas(221);
        naOrdem(221, [&](TF_OrdemRecebimentoDetalhe& d) {
            // Runs while the detail is already open, so the screen still holds the order as it was
            // before the change. Done earlier, the screen would simply read the new state.
            exec(std::string("update zorla_ven.recepcao_produto set ") + outro + " where id_recepcao_produto = 221");
            const QString erro = importa(d, {kCabecalho, linha({{1, "5"}})}, 221, true);
            // The message comes without the row prefix, since the fault lies with the order and
            // not with a row. Just its beginning is compared.
            EXPECT_TRUE(erro.startsWith(QStringLiteral("A Ordem de Recebimento 221 foi alterada por outro usuário")))
                << erro.toStdString();
        });
        EXPECT_EQ(pecas(221), antigas);
    }
}

// ---- The button ----

TEST_F(PlanilhaTest, TheButtonImportsTheChosenSpreadsheetAndStoresTheFile)
{
    ordemPlanilha(230);
    const QString arquivo = test::sheetPath(QStringLiteral("importacao.ods"));
    ScopedEnv env;
    env.set("ZORLA_SOFFICE_TIMEOUT", QStringLiteral("240"));  // a machine busy with builds
    int linhasNaGrade = -1;
    naOrdem(230, [&](TF_OrdemRecebimentoDetalhe& d) {
        EXPECT_EQ(d.Btn_ImportaExcel->toolTip(), QStringLiteral("Importação dos Itens Rastreados"));
        ASSERT_TRUE(d.Btn_ImportaExcel->isEnabled());
        // One question is enough here: the order has no pieces yet, so the one about overwriting
        // the grid does not come.
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja fazer a Importação dos Itens de Rastreabilidade de Abate?"));
        escolheArquivo(arquivo);
        // While LibreOffice reads, the screens go on repainting under the busy cursor.
        bool ocupado = false;
        // The timer can fire during click() only if events are handled while LibreOffice runs. A
        // sample that sees the wait cursor therefore shows both that the cursor is up and that the
        // screen is not frozen.
        QTimer amostra;
        QObject::connect(&amostra, &QTimer::timeout, [&] {
            const QCursor* c = QGuiApplication::overrideCursor();
            // Once true it stays true; later samples, taken after the cursor is gone, must not
            // undo it.
            ocupado = ocupado || (c && c->shape() == Qt::WaitCursor);
        });
        amostra.start(20);
        d.Btn_ImportaExcel->click();
        amostra.stop();
        EXPECT_TRUE(ocupado) << "the busy cursor shows while the spreadsheet is read";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "and goes when the reading ends";
        // Read inside the step, because the detail and its dataset belong to the open screen.
        linhasNaGrade = d.Q_RastreabilidadeAbate.recordCount();
        EXPECT_FALSE(d.Btn_AdicionaRastreabilidade->isEnabled()) << "imported pieces are not typed beside";
    });
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
    EXPECT_EQ(linhasNaGrade, 3);
    // The third row covers what the others do not: a SIF of its own, 3321, which wins over the
    // receipt's 4321, and empty age, pH, DIA and maturation, which are stored as null.
    EXPECT_EQ(pecas(230), "1|1|501|4321|05/03/2024 00:00|1|11|5.8|21|M|D1|24|-|I|- ; "
                          "2|2|502|4321|05/03/2024 00:00|1|11|5.8|21|M|D1|24|-|I|- ; "
                          "3|1|501|3321|05/03/2024 00:00|2|-|-|22|F|-|-|CON|I|-");
    // The server hashes the column and the test hashes the file on disk, so a single byte changed
    // on the way in would show.
    EXPECT_EQ(QString::fromStdString(scalar("select encode(sha256(arquivo_rastreados), 'hex') from zorla_ven.recepcao_produto "
                                            "where id_recepcao_produto = 230")),
              sha256(arquivo));
    EXPECT_EQ(scalar("select (usuario_importacao_rastreados = current_user and data_importacao_rastreados is not null)::text "
                     "from zorla_ven.recepcao_produto where id_recepcao_produto = 230"),
              "true");
}

// The pieces are committed first; the file is then kept with the order by an update outside any transaction, its
// own commit. The server ends the clerk's session inside that update: its answer never comes, so the one message
// does not say the work is stored (the file is not), it says the outcome cannot be known; the pieces are in the
// database and the screen shows them once the host hands a connection over.
TEST_F(PlanilhaTest, ALostAnswerAsTheFileIsKeptWithTheOrderIsToldAsUnknown)
{
    ordemPlanilha(231);
    const QString arquivo = test::sheetPath(QStringLiteral("importacao.ods"));
    ScopedEnv env;
    env.set("ZORLA_SOFFICE_TIMEOUT", QStringLiteral("240"));  // a machine busy with builds
    QStringList dialogos;
    auto& app = ui::LibraryApp::instance();
    // Collects the error texts in place of the error dialog, so that they can be counted together
    // with the message boxes. The usual handler is put back after the step, as later tests wait
    // for that dialog.
    app.setExceptionHandler([&](const std::exception& e) { dialogos << ui::LibraryApp::technicalText(e); });
    // Keeps three outcomes apart: -2 means the step never got here, -1 that the dataset was left
    // closed, and any other value is the number of pieces shown.
    int grade = -2;
    naOrdem(231, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja fazer a Importação dos Itens de Rastreabilidade de Abate?"));
        escolheArquivo(arquivo);
        {
            // The condition picks the update that stores the file, so the commit of the pieces
            // before it goes through untouched. The block ends the cut before a connection is
            // handed back; otherwise the screen's next reading would still be under it.
            zorla::test::CorteNoCommit corte(*testDb, host.get(), *db::Database::find(u"Data_Base"),
                                             zorla::test::Momento::AntesDoCommit, "zorla_ven.recepcao_produto",
                                             "new.arquivo_rastreados is not null");
            d.Btn_ImportaExcel->click();
        }
        devolveSessao();
        // Asked about active() first, since the lost connection may have left the dataset closed.
        grade = d.Q_RastreabilidadeAbate.active() ? int(d.Q_RastreabilidadeAbate.recordCount()) : -1;
    });
    app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
    // The text may reach the user as a message box or through the error handler. Joined, the two
    // lists show that there was exactly one notice, whichever way it took.
    const QStringList lidas = messages.messages() + dialogos;
    ASSERT_EQ(lidas.size(), 1) << lidas.join(u'|').toStdString();
    EXPECT_TRUE(lidas.constFirst().contains(platformText(PlatformMsg::ConnectionLostCommitUnknown)))
        << lidas.constFirst().toStdString();
    EXPECT_EQ(scalar("select count(*) from zorla_pcp.recepcao_item_rastreado where id_recepcao_produto = 231"), "3");
    EXPECT_EQ(scalar("select (arquivo_rastreados is null)::text from zorla_ven.recepcao_produto "
                     "where id_recepcao_produto = 231"),
              "true");
    EXPECT_EQ(grade, 3) << "the detail shows the pieces the database holds";
}

// The file chosen is read once: the suite converts a copy of the bytes read, and those bytes are the ones stored
// with the receipt, whatever happens to the file meanwhile. Before, the suite read the file by its name and the
// file was read again to be stored, so a file changed in between was stored other than it was imported.
TEST_F(PlanilhaTest, TheBytesImportedAreTheBytesStored)
{
    ordemPlanilha(235);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("fornecedor.ods"));
    const QByteArray original = "PK\x03\x04 a planilha como o fornecedor a mandou";
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    const QString texto = pasta.filePath(QStringLiteral("lido.csv"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Tab-separated text, as the import reads it back from the suite. The data row has three
        // cells, so the ten missing ones count as empty: the piece gets sequence 7, side 1,
        // product 501 and the receipt's SIF.
        f.write((kCabecalho.join(u'\t') + QStringLiteral("\n7\t1\t9501\n")).toUtf8());
    }
    // The suite's stand-in keeps what it was given, then the file changes on the disk before it answers.
    const QString dado = pasta.filePath(QStringLiteral("dado-a-suite"));
    const QString programa = pasta.filePath(QStringLiteral("soffice"));
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script relies on argument positions: the ninth is the file to convert and the eighth
        // the folder for the result. It copies its input to '%1', then appends to the user's file,
        // and last delivers the prepared text, so the change on disk falls between the reading and
        // the storing.
        f.write(QStringLiteral("#!/bin/sh\ncp \"$9\" '%1'\nprintf ' alterada depois' >> '%2'\ncp '%3' \"$8/lido.csv\"\n")
                    .arg(dado, arquivo, texto)
                    .toUtf8());
        // Closed before it is run: the text must be flushed, and Linux refuses to execute a file
        // that is still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    ScopedEnv env;
    env.set("ZORLA_SOFFICE", programa);
    naOrdem(235, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja fazer a Importação"));
        escolheArquivo(arquivo);
        d.Btn_ImportaExcel->click();
        EXPECT_EQ(d.Q_RastreabilidadeAbate.recordCount(), 1);
    });
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
    QFile lidoPelaSuite(dado);
    ASSERT_TRUE(lidoPelaSuite.open(QIODevice::ReadOnly));
    // Both checks compare with the bytes from before the script's append. A second reading of the
    // file would bring " alterada depois" at the end.
    EXPECT_EQ(lidoPelaSuite.readAll(), original);
    EXPECT_EQ(scalar("select encode(arquivo_rastreados, 'hex') from zorla_ven.recepcao_produto where id_recepcao_produto = 235"),
              original.toHex().toStdString());
    EXPECT_EQ(pecas(235), "7|1|501|4321|-|-|-|-|-|-|-|-|-|I|-");
}

// A FIFO, a link to /dev/zero, a sparse file of 2 GB or a folder chosen as the spreadsheet is refused at once,
// naming the spreadsheet, before the suite runs; nothing is written. Before, the folder and the FIFO were "not
// there" and the sparse file went whole to the suite.
TEST_F(PlanilhaTest, ASpreadsheetThatIsNoRegularFileOrTooLargeIsRefusedAtOnce)
{
    ordemPlanilha(236);
    const test::PlantedNames plantados(QStringLiteral(".ods"));
    ScopedEnv env;
    env.set("ZORLA_SOFFICE", QStringLiteral("/bin/false"));  // never reached
    naOrdem(236, [&](TF_OrdemRecebimentoDetalhe& d) {
        for (const test::PlantedNames::Name& nome : plantados.names()) {
            SCOPED_TRACE(nome.path.toStdString());
            // Calls the import directly, past the button and its file dialog, so that names the
            // dialog would not return, such as a folder, can be tried as well.
            try {
                d.Planilha.ImportaPlanilha(nome.path, 236);
                // Reached when no exception came, which means the name was accepted.
                ADD_FAILURE() << "imported";
            } catch (const sheet::SheetError& e) {
                EXPECT_TRUE(e.message().startsWith(test::PlantedNames::message(QStringLiteral("a planilha"), nome)))
                    << e.message().toStdString();
            }
        }
    });
    EXPECT_EQ(pecas(236), "");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto where id_recepcao_produto = 236 "
                     "and arquivo_rastreados is not null"),
              "0");
}

TEST_F(PlanilhaTest, AReaderFailureReachesTheErrorDialogAndChangesNothing)
{
    ordemPlanilha(240);
    pecaImportada(2401, 240, 1);
    // A file kept from an earlier import, so that the end of the test can tell "left alone" from
    // "cleared" or "overwritten".
    exec("update zorla_ven.recepcao_produto set arquivo_rastreados = 'antigo'::bytea where id_recepcao_produto = 240");
    QTemporaryDir pasta;
    const QString programa = pasta.filePath(QStringLiteral("soffice"));
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes no result, yet ends with exit code 0, because that is what echo
        // returns. The failure must therefore be noticed from the missing output and not from the
        // exit code.
        f.write("#!/bin/sh\necho 'Error: source file could not be loaded' >&2\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    ScopedEnv env;
    env.set("ZORLA_SOFFICE", programa);
    const QString arquivo = test::sheetPath(QStringLiteral("lixo.xlsx"));
    QString erro;
    naOrdem(240, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja fazer a Importação"));
        escolheArquivo(arquivo);
        // The second question comes because the order already has a piece. The answers and dialogs
        // are queued in the order the button brings them up: import, file, overwrite, error.
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja sobrepor informações do Grid?"));
        erroNoDialogo(erro);
        d.Btn_ImportaExcel->click();
        // The user answered Yes to overwriting, but the failed reading comes before anything is
        // deleted, so the one earlier piece is still in the grid.
        EXPECT_EQ(d.Q_RastreabilidadeAbate.recordCount(), 1);
    });
    EXPECT_TRUE(erro.contains(QStringLiteral("O LibreOffice não conseguiu ler a planilha \"%1\".").arg(arquivo)))
        << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("source file could not be loaded"))) << "the suite's own output is only logged";
    EXPECT_EQ(pecas(240), "1|1|501|-|-|-|-|-|-|-|-|-|-|I|-");
    EXPECT_EQ(scalar("select convert_from(arquivo_rastreados, 'UTF8') from zorla_ven.recepcao_produto "
                     "where id_recepcao_produto = 240"),
              "antigo");
}

TEST_F(PlanilhaTest, TheButtonStopsBeforeTheFileOnSeqBandaANoACancelOrNoSuite)
{
    ordemPlanilha(250, false);
    ordemPlanilha(251);
    const QString arquivo = test::sheetPath(QStringLiteral("importacao.ods"));
    // Seq/Banda unchecked: the message, no question.
    naOrdem(250, [&](TF_OrdemRecebimentoDetalhe& d) { d.Btn_ImportaExcel->click(); });
    EXPECT_EQ(messages.messages(),
              QStringList{QStringLiteral("O campo Identificar peça por Seq/Banda deve estar marcado. Por favor, verifique!")});
    messages.clear();
    // No, then a cancelled dialog, then no suite.
    ScopedEnv env;
    // With no program at this path the check for a suite finds none; it is made after the file has
    // been chosen, which is why the third click still needs a dialog step.
    env.set("ZORLA_SOFFICE", QStringLiteral("/nao/existe/soffice"));
    naOrdem(251, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::No, QStringLiteral("Deseja fazer a Importação"));
        d.Btn_ImportaExcel->click();
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja fazer a Importação"));
        // Stands for the user's Cancel in the file dialog. The import ends there without any
        // message, as the count of the log below confirms.
        modal.enqueue([](QDialog& f) { f.reject(); });
        d.Btn_ImportaExcel->click();
        EXPECT_EQ(d.VerificaAplicativoPlanilha(), QStringLiteral("NENHUM"));
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja fazer a Importação"));
        escolheArquivo(arquivo);
        d.Btn_ImportaExcel->click();
    });
    // The three questions, answered No, Yes and Yes, and then the notice at index 3. The message
    // of order 250 was cleared before and is not among them.
    ASSERT_EQ(messages.log().size(), 4);
    const auto& aviso = messages.log().at(3);
    EXPECT_EQ(aviso.kind, ui::MsgKind::Error);
    EXPECT_EQ(aviso.title, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(aviso.text, QStringLiteral("Não existe nenhum Software necessário para importar a Planilha!\n"
                                         "Verifique a instalação do Microsoft Office ou OpenOffice"));
    EXPECT_EQ(pecas(251), "");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.recepcao_produto where arquivo_rastreados is not null"), "0");
}

// ---- The layout description ----

TEST_F(PlanilhaTest, TheLayoutDescriptionMatchesItsGolden)
{
    ordemPlanilha(260);
    QString texto;
    // The description is taken from the live detail, so an order has to be open for it; its rows
    // play no part in the text fetched here.
    naOrdem(260, [&](TF_OrdemRecebimentoDetalhe& d) { texto = d.ppLayout.layout().toText(); });
    EXPECT_TRUE(test::matchesGolden(texto, QStringLiteral("goldens/pp_layout.txt")));
}

}  // namespace

TEST_F(PlanilhaTest, AWindowCloseWhileLibreOfficeReadsWaitsAndTheImportEndsOnTheOpenScreen)
{
    // The suite's stand-in writes its text once the test lets it: the window is asked to close while the
    // reading runs (the busy cursor up), as the window manager's close button asks it.
    ordemPlanilha(260);
    QTemporaryDir pasta;
    const QString texto = pasta.filePath(QStringLiteral("lido.csv"));
    // An empty file used as a signal: the script waits until it exists, so the reading lasts
    // exactly as long as the test wants.
    const QString libera = pasta.filePath(QStringLiteral("libera"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((kCabecalho.join(u'\t') + QStringLiteral("\n7\t1\t9501\n")).toUtf8());
    }
    const QString programa = pasta.filePath(QStringLiteral("soffice"));
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.02; done\ncp '%2' \"$8/lido.csv\"\n")
                    .arg(libera, texto)
                    .toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    ScopedEnv env;
    env.set("ZORLA_SOFFICE", programa);
    const QString arquivo = test::sheetPath(QStringLiteral("lixo.xlsx"));
    // Without a value the close was never asked; otherwise it holds what close() answered. A plain
    // bool could not tell "refused" from "not tried".
    std::optional<bool> fechou;
    naOrdem(260, [&](TF_OrdemRecebimentoDetalhe& d) {
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja fazer a Importação"));
        escolheArquivo(arquivo);
        QTimer pedido;
        QObject::connect(&pedido, &QTimer::timeout, [&] {
            const QCursor* c = QGuiApplication::overrideCursor();
            // Goes on just once, and not before the wait cursor is up, so that the close falls
            // inside the reading and not before it.
            if (fechou || !c || c->shape() != Qt::WaitCursor)
                return;
            // The answer is taken before the signal file is made, so the script is surely still
            // waiting when the window is asked to close.
            fechou = d.close();
            // Opening for writing creates the file, and the temporary object closes it at once.
            // From here on the script can finish.
            QFile(libera).open(QIODevice::WriteOnly);
        });
        pedido.start(10);
        d.Btn_ImportaExcel->click();
        pedido.stop();
        // Must come before the next line, which reads the optional's value and would be undefined
        // without one.
        ASSERT_TRUE(fechou.has_value()) << "the close was asked while the suite read";
        EXPECT_FALSE(*fechou) << "the screen does not close under the reading";
        EXPECT_TRUE(d.isVisible());
        // The close was turned down and not put off: after the import the same screen is still
        // there with its dataset, now showing the new piece.
        EXPECT_EQ(d.Q_RastreabilidadeAbate.recordCount(), 1) << "the screen shows the pieces it imported";
    });
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
    EXPECT_EQ(pecas(260), "7|1|501|4321|-|-|-|-|-|-|-|-|-|I|-");
}
