// The import's database objects: the built-in layouts' field rows against the file positions their readers
// read, the fields a layout may use, the text-only helper, the widths of the boxes' texts and the keys that
// tie imports, files, boxes and layouts together.
#include "support/ImportSeed.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using zorla::test::ImportSeed;
using zorla::test::TestDatabase;

namespace {

// The tests share one database for the whole suite, so rows that one test commits are still there
// for the next. Tests that need seeded data build an ImportSeed on it; refusals are checked
// through sqlstate(), and plain reads through db->scalar().
class LayoutSchemaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db = new TestDatabase; }
    static void TearDownTestSuite()
    {
        // Setting the pointer back to null after the delete leaves no dangling address behind once
        // the suite ends.
        delete db;
        db = nullptr;
    }

    // Runs a statement; "" when it succeeds, else the server's SQLSTATE.
    static std::string sqlstate(const std::string& sql)
    {
        // The statement runs with no surrounding transaction here, so a successful insert or
        // delete is committed at once and later scalar() calls see it.
        auto c = db->connect();
        PGresult* r = PQexec(c.get(), sql.c_str());
        const auto st = PQresultStatus(r);
        std::string code;
        // Two statuses count as success: PGRES_COMMAND_OK for an insert or delete, PGRES_TUPLES_OK
        // for a statement that returns rows.
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            // A failure without an SQLSTATE, such as a lost connection, becomes "?", so it can't
            // be mistaken for the empty string that means success.
            code = s ? s : "?";
        }
        // The code was copied into a std::string first, because the text libpq returned lives
        // inside the result and goes with it.
        PQclear(r);
        return code;
    }

    static inline TestDatabase* db = nullptr;
};

// The characters a fixed-width field takes, by the readers' rule: 8 for a mask with HH24 and ":", 6 for one
// with HH24 alone, otherwise the mask's length without its "," and ".".
int qtdeFixo(const QString& mascara)
{
    // The time masks are longer than the text they stand for, since the "24" takes no place in the
    // file: "HH24:MI:SS" has 10 characters but gives 8.
    if (mascara.contains(QStringLiteral("HH24")))
        return mascara.contains(u':') ? 8 : 6;
    // Separators in a mask take no room in the line, so "999999.999" gives 10 - 1 = 9 characters.
    // The slashes of a date do count: "DD/MM/YYYY" gives 10.
    return int(mascara.size() - mascara.count(u',') - mascara.count(u'.'));
}

struct Campo {
    QString nome;
    int inicio;  // 1-based
    int largura;
};

// The field rows of a layout, in ORDEM, with the position each starts at.
std::vector<Campo> campos(ImportSeed& s, int layout, int* total = nullptr)
{
    // One string carries all the rows, '|' between fields and '=' between name, mask and order.
    // The layout needs at least one field row, because an empty string still splits into one piece
    // and that piece has no third part.
    const QString linhas = s.exec(QStringLiteral(
        "select string_agg(campo || '=' || formato || '=' || ordem, '|' order by ordem) "
        "from zorla_ven.layout_exp_rec_campos where id_layout_arquivo_exp_rec = $1"), {layout}).toString();
    std::vector<Campo> out;
    int posicao = 1;
    int ordemEsperada = 1;
    for (const QString& linha : linhas.split(u'|')) {
        const QStringList partes = linha.split(u'=');
        // The start positions below are running sums, so they hold only if the rows come in an
        // unbroken order; a gap or a repeated number is reported here.
        EXPECT_EQ(partes.at(2).toInt(), ordemEsperada++) << "positions numbered 1 to n without gaps";
        const int largura = qtdeFixo(partes.at(1));
        out.push_back({partes.at(0), posicao, largura});
        // The next field starts right after this one: a field at 4 with width 3 puts its follower
        // at 7.
        posicao += largura;
    }
    if (total)
        *total = posicao - 1;
    return out;
}

}  // namespace

TEST_F(LayoutSchemaTest, TheFourBuiltInLayoutsHaveFixedIdsAndExactDescriptions)
{
    // The limit on the id keeps layouts with higher ids out of the result, and the order inside
    // string_agg makes the string comparable.
    EXPECT_EQ(db->scalar("select string_agg(id_layout_arquivo_exp_rec || ':' || descricao || ':' || formato || ':' "
                         "|| uso_interno || ':' || ativo, ' | ' order by id_layout_arquivo_exp_rec) "
                         "from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec <= 4"),
              "1:Brevanto ERP:F:1:1 | 2:CSV:P:1:1 | 3:TXT - 218 Posições:F:1:1 | 4:TXT - 251 Posições:F:1:1");
}

TEST_F(LayoutSchemaTest, FixedWidthBuiltInFieldsSitWhereTheirReadersReadThem)
{
    ImportSeed s(*db);
    struct Caso {
        int layout;
        int comprimento;
        std::vector<Campo> lidos;  // the fields the reader reads, where it reads them
    };
    const Caso casos[] = {
        {1, 447, {{"SERIE_DOCUMENTO", 4, 3}, {"NUMERO_DOCUMENTO", 7, 9}, {"SEQUENCIAL", 19, 6},
                  {"CODIGO_PRODUTO", 37, 12}, {"DATA_PRODUCAO", 53, 8}, {"DATA_VALIDADE", 61, 8}, {"PESO", 85, 6},
                  {"TARA_EMBALAGEM", 91, 6}, {"TARA_CAIXA", 97, 6}, {"PESO_BRUTO", 150, 6}, {"TMV", 156, 3},
                  {"QTDE_PC_CX", 175, 6}, {"NUMERO_CAIXA", 182, 25}, {"CODIGO_SIF", 329, 4}, {"ID_PALLET", 333, 20},
                  {"TARA_PALLET", 353, 6}, {"TARA_RACK", 359, 6}, {"TARA_STRECH", 365, 6},
                  {"TARA_CANTONEIRA", 371, 6}, {"BANDA", 377, 1}, {"SEQUENCIA_ABATE", 378, 4},
                  {"DATA_ABATE", 382, 8}, {"ID_ESPECIE_ANIMAL", 390, 9}, {"SEXO", 399, 1},
                  {"ID_IDADE_ANIMAL", 400, 9}, {"DIA", 409, 16}, {"ID_REGISTRO_ABATE", 425, 9},
                  {"CNPJ_FORNECEDOR", 434, 14}}},
        {3, 218, {{"NUMERO_CAIXA", 5, 10}, {"CODIGO_PRODUTO", 48, 5}, {"PESO", 158, 5}, {"PESO_BRUTO", 168, 5},
                  {"DATA_PRODUCAO", 173, 8}, {"DATA_VALIDADE", 181, 8}}},
        {4, 251, {{"SERIE_DOCUMENTO", 4, 3}, {"NUMERO_DOCUMENTO", 7, 6}, {"CODIGO_PRODUTO", 34, 12},
                  {"DATA_PRODUCAO", 50, 8}, {"DATA_VALIDADE", 58, 8}, {"PESO", 82, 6}, {"TARA_EMBALAGEM", 88, 6},
                  {"TARA_CAIXA", 94, 6}, {"QTDE_PC_CX", 138, 3}, {"NUMERO_CAIXA", 179, 25}}},
    };
    for (const Caso& c : casos) {
        // Names the layout, and further down the field, in the failure text, as the same
        // expectations run for many pairs.
        SCOPED_TRACE("layout " + std::to_string(c.layout));
        int total = 0;
        const std::vector<Campo> todos = campos(s, c.layout, &total);
        // The listed fields don't reach the end of each line: in layout 3 the last one ends at 181
        // + 8 - 1 = 188, while the line has 218 characters. The total therefore checks the widths
        // of the remaining rows too.
        EXPECT_EQ(total, c.comprimento);
        for (const Campo& lido : c.lidos) {
            SCOPED_TRACE(lido.nome.toStdString());
            // The search is by name and takes the first match, so unlisted fields such as fillers
            // only matter through the room they take before the listed ones.
            const auto it = std::find_if(todos.begin(), todos.end(), [&](const Campo& x) { return x.nome == lido.nome; });
            // Stops the test before the iterator is dereferenced when the layout lacks the field.
            ASSERT_NE(it, todos.end());
            EXPECT_EQ(it->inicio, lido.inicio);
            EXPECT_EQ(it->largura, lido.largura);
        }
    }
    // The slaughter block is the last 71 characters of a 447-character line.
    const std::vector<Campo> brevanto = campos(s, 1);
    const auto banda = std::find_if(brevanto.begin(), brevanto.end(), [](const Campo& x) { return x.nome == "BANDA"; });
    // The field before BANDA must end at 376, which puts BANDA at 377; from there to 447 there are
    // 447 - 377 + 1 = 71 characters.
    EXPECT_EQ(std::prev(banda)->inicio + std::prev(banda)->largura - 1, 376);
}

TEST_F(LayoutSchemaTest, TheBuiltInSemicolonLayoutHoldsItsTenFieldsInOrder)
{
    // Joined in ORDEM, the names show both which fields there are and their sequence, so two
    // swapped rows fail as well as a missing one.
    EXPECT_EQ(db->scalar("select string_agg(campo, ';' order by ordem) from zorla_ven.layout_exp_rec_campos "
                         "where id_layout_arquivo_exp_rec = 2"),
              "NUMERO_CAIXA;CODIGO_PRODUTO;DATA_PRODUCAO;DATA_VALIDADE;PESO;TARA_EMBALAGEM;TARA_CAIXA;PESO_BRUTO;"
              "QTDE_PC_CX;CODIGO_SIF");
}

TEST_F(LayoutSchemaTest, EveryBuiltInFieldIsOfferedSoItsDescriptionPrintsIt)
{
    // Counts the built-in rows whose field name has no match in the view; zero means that each of
    // them can be looked up there.
    EXPECT_EQ(db->scalar("select count(*) from zorla_ven.layout_exp_rec_campos c where id_layout_arquivo_exp_rec <= 4 "
                         "and not exists (select 1 from zorla_ven.v_exp_expedicao_campos_disp v where v.campo = c.campo)"),
              "0");
}

TEST_F(LayoutSchemaTest, TheAvailableFieldsHoldEveryNameTheReadersKnow)
{
    const char* nomes[] = {
        // with an item column
        "NUMERO_CAIXA", "CODIGO_PRODUTO", "PESO_BRUTO", "PESO", "TARA_CAIXA", "TARA_EMBALAGEM", "TARA_TOTAL",
        "DATA_PRODUCAO", "DATA_VALIDADE", "CODIGO_SIF", "ID_PALLET", "DATA_ABATE", "NUMERO_DOCUMENTO", "SEXO",
        "SERIE_DOCUMENTO", "QTDE_PC_CX", "TARA_PALLET", "TARA_RACK", "TARA_STRECH", "TARA_CANTONEIRA", "BANDA",
        "SEQUENCIA_ABATE", "ID_ESPECIE_ANIMAL", "ID_IDADE_ANIMAL", "DIA", "ID_REGISTRO_ABATE", "CNPJ_FORNECEDOR",
        "TARA_INTERNA", "TARA_EXTERNA", "UNIDADE_MEDIDA",
        // read and dropped
        "SEQUENCIAL_PEDIDO", "DESCRICAO", "CODIGO_RASTREABILIDADE", "CODIGO_FILIAL", "NUMERO_ITEM_DOCUMENTO",
        "REFERENCIA_PRODUTO", "DATA_CONGELAMENTO", "BRANCOS", "QUANTIDADE_DENTRO_EMBALAGEM",
        "QUANTIDADE_INTERNA_VOLUME", "TMV", "HORA_GERACAO_VOLUME", "FILIAL_SERIE_NUMERO_VOLUME", "UNIDADE_PRODUCAO",
        "DATA_EMBALAGEM", "ASTERISCOS", "CODIGO_BARRAS_REDUZIDO", "CODIGO_BARRAS_NORMAL", "SEQUENCIAL", "SITUACAO",
        "ZEROS", "TEXTO_FIXO",
        // in a sample file, ignored by the readers
        "PESO_TARA_TOTAL"};
    // 30 names with an item column, 22 read and dropped and 1 ignored make 53. A name lost from or
    // added to the list shows up here before the database is asked.
    ASSERT_EQ(std::size(nomes), 53u);
    for (const char* nome : nomes) {
        SCOPED_TRACE(nome);
        // A count of exactly one covers several rules at once: zero means the name is missing or
        // one of its texts is empty or null, two means the view lists it twice.
        EXPECT_EQ(db->scalar(std::string("select count(*) from zorla_ven.v_exp_expedicao_campos_disp where campo = '")
                             + nome + "' and descricao <> '' and formato_padrao <> '' and permite_edicao in ('S', 'N')"),
                  "1");
    }
    // The fillers' default masks pass the editor's checks.
    EXPECT_EQ(db->scalar("select formato_padrao from zorla_ven.v_exp_expedicao_campos_disp where campo = 'BRANCOS'"), "X");
    EXPECT_EQ(db->scalar("select formato_padrao from zorla_ven.v_exp_expedicao_campos_disp where campo = 'ZEROS'"), "0");
}

TEST_F(LayoutSchemaTest, SoCaracterKeepsWhatTellsAMasksKind)
{
    // The digits of a mask are dropped and the rest is kept, so "FM999,999.999" leaves "FM,." and
    // "HH24:MI:SS" leaves "HH:MI:SS". When nothing is left, as with "99999" or an empty mask, the
    // result is null, which the query shows as "<null>".
    const std::pair<const char*, const char*> casos[] = {
        {"999,99", ","}, {"9999.99", "."}, {"99999", "<null>"}, {"DD/MM/YYYY", "DD/MM/YYYY"},
        {"FM999,999.999", "FM,."}, {"", "<null>"}, {"HH24:MI:SS", "HH:MI:SS"}};
    for (const auto& [mascara, esperado] : casos)
        EXPECT_EQ(db->scalar(std::string("select coalesce(zorla.so_caracter('") + mascara + "'), '<null>')"), esperado)
            << mascara;
    EXPECT_EQ(db->scalar("select coalesce(zorla.so_caracter(null), '<null>')"), "<null>");
}

TEST_F(LayoutSchemaTest, AnExpectedBoxHoldsWhatTheItemsHold)
{
    // A day text of 16 characters and texts of 70 are the widths this test takes as the limits to
    // be accepted.
    const std::string dia(16, '7');
    const std::string setenta(70, 'A');
    EXPECT_EQ(sqlstate("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_caixa, "
                       "dia, codigo_sif, cnpj_fornecedor, banda, sexo) values (1, '" + setenta + "', '" + dia + "', '"
                       + setenta + "', '" + setenta + "', '" + setenta + "', '" + setenta + "')"),
              "");
    // Lengths are read back besides the insert's success, so a value cut short on the way in would
    // be noticed.
    EXPECT_EQ(db->scalar("select length(numero_caixa) || ' ' || dia || ' ' || length(codigo_sif) || ' ' || "
                         "length(cnpj_fornecedor) || ' ' || length(banda) || ' ' || length(sexo) "
                         "from zorla_ven.consistencia_item_recepcao where id_consistencia_item_recepcao = 1"),
              "70 " + dia + " 70 70 70 70");
    // No wider than the items: what no reader writes is still refused.
    EXPECT_EQ(sqlstate("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, "
                       "numero_caixa) values (2, '" + setenta + "B')"),
              "22001");
    // The first insert was committed, so the table is emptied for the tests that share the
    // database.
    db->exec("delete from zorla_ven.consistencia_item_recepcao");
}

TEST_F(LayoutSchemaTest, AnImportTakesItsFilesAndBoxesAlongAndKeepsItsLayout)
{
    ImportSeed s(*db);
    // The two layouts play opposite parts: this one is named by the supplier and the import below,
    // the other by nobody.
    const qint64 layout = s.layout({.descricao = "EM USO", .formato = u'T', .campos = {{"NUMERO_CAIXA", "XXXXXXXXXX"}}});
    const qint64 livre = s.layout({.descricao = "SEM USO", .formato = u'P', .campos = {{"PESO", "999.99"}}});
    const qint64 fornecedor = s.fornecedor({.layout = layout});
    const qint64 importacao = s.importacao({.fornecedor = fornecedor, .layout = layout,
                                            .caixas = {{.numero = "0000000001"}, {.numero = "0000000002"}}});
    const std::string id = std::to_string(importacao);
    // The count reaches the boxes through their file, as the join ties a box to the file and the
    // file to the import.
    const std::string itens = "select count(*) from zorla_ven.importacao_produto_item i join "
                              "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) "
                              "where a.id_importacao_produto = " + id;
    // Proves that the seeded boxes are there, without which the zero counts at the end would mean
    // nothing.
    ASSERT_EQ(db->scalar(itens), "2");

    // A layout that an import or a file names is kept; one without users goes with its fields.
    EXPECT_EQ(sqlstate("delete from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = "
                       + std::to_string(layout)), "23503");
    db->exec("update zorla_ven.importacao_produto set id_layout_arquivo_exp_rec = null where id_importacao_produto = " + id);
    EXPECT_EQ(sqlstate("delete from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = "
                       + std::to_string(layout)), "23503") << "its file still names it";
    // The field rows are deleted by a statement of their own, so the delete of the layout that
    // follows finds none left.
    db->exec("delete from zorla_ven.layout_exp_rec_campos where id_layout_arquivo_exp_rec = " + std::to_string(livre));
    EXPECT_EQ(sqlstate("delete from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = "
                       + std::to_string(livre)), "");

    // A file of no import, a box of no file are refused.
    EXPECT_EQ(sqlstate("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, "
                       "id_importacao_produto) values (-1, -1)"), "23503");
    EXPECT_EQ(sqlstate("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, "
                       "id_importacao_produto_arquivo) values (-1, -1)"), "23503");

    // A single delete on the import; its files and boxes must go without statements of their own.
    db->exec("delete from zorla_ven.importacao_produto where id_importacao_produto = " + id);
    EXPECT_EQ(db->scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + id), "0");
    // Looked up by box number instead of through the join, which would also give zero if the boxes
    // had stayed behind without their file.
    EXPECT_EQ(db->scalar("select count(*) from zorla_ven.importacao_produto_item where numero_caixa in "
                         "('0000000001', '0000000002')"), "0");
}
