// The built-in layouts of 218 and 251 characters and the built-in semicolon layout, read by the engine on
// the real server: each layout's edge cases as one table, what the clean files store, the conversion stops
// with their line and field, and the three readers reached through the import detail's dispatch.
#include "support/Caminhos.h"
#include "ImportFixture.h"
#include "support/LinhaEmbutida.h"

#include "import/readers/LeituraEmbutida.h"
#include "import/engine/MotorLeitura.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/format/FormatSettings.h"

#include <QFile>

#include <algorithm>

using namespace zorla;
using zorla::test::Caixa218;
using zorla::test::Caixa251;
using zorla::test::CaixaCSV;

namespace {

class ProgressoTeste : public ProgressoImportacao {
public:
    QStringList status;
    int valor = 0;
    bool ampulheta = false;
    void MostraStatus(const QString& texto) override { status << texto; }
    // The size of the range is ignored; a new range only sends the position back to 0, which
    // Posicao() then returns until the next DefinePosicao.
    void DefineFaixa(int) override { valor = 0; }
    void DefinePosicao(int v) override { valor = v; }
    int Posicao() const override { return valor; }
    // A flag and not a counter: one RestauraCursor clears it however often the cursor was shown,
    // so le() checks that a restore came last, not that the calls were paired.
    void MostraAmpulheta() override { ampulheta = true; }
    void RestauraCursor() override { ampulheta = false; }
};

// What one call of le() leaves behind. No messages means that the file was stored; rows without a
// conversion stop go with kInconsistencias; a conversion stop or a layout error brings its own
// message, with or without rows.
struct Resultado {
    QStringList linhas;  // "LINHA|POSICAO|CONTEUDO|ERRO", as the list holds them (cut to its widths)
    QStringList mensagens;
    // Set by the MarcaDivergente callback of le(). executa() expects it together with status "D"
    // in the database, so the call and its effect are both checked.
    bool divergente = false;
};

// Success is told through the progress status and not through a message: le() expects this as the
// last status text whenever the run showed no message.
const QString kSucesso = QStringLiteral("Importação do Arquivo Concluída!");
// executa() adds this text itself for a case that lists rows and no message. A case that does list
// a message gets nothing added, so it must name every message it expects.
const QString kInconsistencias =
    QStringLiteral("Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !");
// A wrong line length is reported twice, as the error of a row with empty content and as the
// message, so the length cases use this text in both places.
const QString kMinimo = QStringLiteral("Não possui a quantidade mínima de caracteres necessários.");

// One case of a layout's edge list: the file's lines, the rows expected, the messages shown, and, for a
// file stored, one expression over its items.
struct Caso {
    const char* nome;
    // A function and not a list, so that the lines are built when executa() reaches the case and
    // each draws its box number then. The expected rows are written earlier and cannot quote such
    // a number: a case whose row shows the box overrides it with a fixed one.
    std::function<QStringList()> linhas;
    QStringList rows;
    QStringList mensagens;  // empty: stored (with rows: refused with kInconsistencias)
    // SQL evaluated by coluna() for each item, looked at only when the case is expected to be
    // stored; left empty, only the status and the count of files are checked. The expected text
    // holds one value per item, joined by "|".
    std::string expressao = {};
    std::string esperado = {};
};

// Fixture for the three built-in readers. A test builds lines with the box helpers, arquivo()
// writes them to a file, le() runs the engine over it with a reader factory, and status(),
// arquivos() and coluna() read back what the database holds. executa() chains these steps for a
// table of cases.
class LeituraEmbutidaTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // The supplier comes first because both products are mapped to it. One code is the
        // beginning of the other, A100 and A1001, so a reader that cut a code short or matched it
        // by its start would pick the wrong product. Only the first product's id is kept, for
        // jaImportada().
        fornecedor = seed->fornecedor({.layout = 1});
        produto = seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("A100")});
        seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("A1001")});
    }

    static QString numeroCaixa(int largura)
    {
        // Zero-padded to the width: with the counter at 218000000 the next call gives 0218000001
        // for width 10, and the same nine digits behind sixteen zeros for width 25. Each line
        // needs a number of its own, because a box already imported adds a row and would spoil a
        // case that expects none.
        return QStringLiteral("%1").arg(++ultimaCaixa, largura, 10, QLatin1Char('0'));
    }
    qint64 importacao(int layout, const QString& status = QStringLiteral("P"))
    {
        // The import starts in status "P", and executa() expects to find "P" again after a file is
        // stored: the reading alone does not move it on. Only a refusal changes it, to "D".
        return seed->importacao({.fornecedor = fornecedor, .layout = layout, .status = status});
    }
    QString arquivo(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = folder.filePath(nome);
        // Truncate lets executa() write every case under the same name. The last line ends in CR
        // LF like the others, a NUL inside a line is written as a byte of its own, and the file is
        // flushed and closed when f goes out of scope, before the caller reads it.
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        return caminho;
    }
    static db::Database& banco() { return *db::Database::find(u"Data_Base"); }

    Resultado le(const QString& caminho, qint64 id, int layout, const MotorLeitura::FabricaLayout& fabrica,
                 int lote = 5000)
    {
        // The progress and the list are new for each run, so rows and status texts cannot leak
        // from one case into the next; the messages belong to the fixture and are separated by
        // index further down.
        ProgressoTeste progresso;
        ListaInconsistencia lista;
        Resultado r;
        // The ids go into the header as doubles, which hold whole numbers exactly up to 2^53, so
        // the conversion loses nothing for ids of this size.
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(layout)};
        // The status "D" that the tests read is written here and not by the engine, which only
        // calls back. The tests find it set while the refused file's rows are gone, so this update
        // must survive the rollback of the storing. The lambda holds r and id by reference; both
        // outlive the engine, which is local to this function too.
        cabecalho.MarcaDivergente = [&] {
            r.divergente = true;
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'D' where id_importacao_produto = $1"), {id});
        };
        // The message list grows over the whole test. Its length before the run marks where this
        // run's messages begin, and mid(antes) takes only those.
        const int antes = int(messages.messages().size());
        MotorLeitura motor(cabecalho, lista, progresso, messages, TelaLeitura{});
        // Must be set before Le, which cuts the file into chunks of this many lines. With the
        // default of 5000 the small files here fit in one chunk, so a test that needs a chunk
        // boundary passes a smaller value.
        motor.TamanhoLote = lote;
        motor.Le(caminho, fabrica);
        r.mensagens = messages.messages().mid(antes);
        // Checked on every run, stored or refused: whatever way the reading ends, the cursor is
        // restored and no transaction is left open on the connection.
        EXPECT_FALSE(progresso.ampulheta);
        EXPECT_FALSE(banco().inTransaction());
        // With no status at all the index is -1, for which value() gives an empty string, so the
        // check fails with a readable difference and does not read outside the list.
        if (r.mensagens.isEmpty()) {
            EXPECT_EQ(progresso.status.value(progresso.status.size() - 1), kSucesso);
        }
        // Rows are taken in the order the list holds them, which the tests compare as well.
        // POSICAO is cut to ten characters, which is why "Número da Caixa" is expected as "Número
        // Cai" and some positions end in a blank, as in "158 a 162 ".
        db::MemDataSet& q = lista.Q_Inconsistencia;
        for (q.first(); !q.eof(); q.next())
            r.linhas << QStringLiteral("%1|%2|%3|%4")
                            .arg(q.field(u"LINHA").asString(), q.field(u"POSICAO").asString(),
                                 q.field(u"CONTEUDO").asString(), q.field(u"ERRO").asString());
        return r;
    }

    std::string status(qint64 id)
    {
        return scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = " + std::to_string(id));
    }
    std::string arquivos(qint64 id)
    {
        // Counts the file rows of the import: "1" after a file is stored, "0" after a refusal,
        // since the file's row is rolled back with its items.
        return scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id));
    }
    // One expression over the items of an import, in line order, "|" between values (NULL as "-").
    std::string coluna(qint64 id, const std::string& expr)
    {
        // Items are ordered by their id, so "line order" holds as long as the engine inserts them
        // in the order of the file. The coalesce matters because string_agg skips NULL: without it
        // a missing value would vanish, and two items could look like one. An expression may use
        // the alias i for the item's columns.
        return scalar("select string_agg(coalesce((" + expr + ")::text, '-'), '|' order by i.id_importacao_produto_item) "
                      "from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                      "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id));
    }

    // Runs each case into an import of its own and checks its rows, its messages and what it stored.
    void executa(const std::vector<Caso>& casos, int layout, const QString& extensao,
                 const MotorLeitura::FabricaLayout& fabrica)
    {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // A new import for each case: a refused one ends in "D" and a stored one keeps its
            // file, and either would upset the next case's checks of status and count.
            const qint64 id = importacao(layout);
            const Resultado r = le(arquivo(QStringLiteral("CASO") + extensao, c.linhas()), id, layout, fabrica);
            EXPECT_EQ(r.linhas, c.rows) << r.linhas.join(u'\n').toStdString();
            // The expected messages decide which branch is checked below, not the ones that came.
            // A case that should be stored but is refused therefore fails on its messages and on
            // its status and file count too.
            QStringList mensagens = c.mensagens;
            if (mensagens.isEmpty() && !c.rows.isEmpty())
                mensagens << kInconsistencias;
            EXPECT_EQ(r.mensagens, mensagens) << r.mensagens.join(u'\n').toStdString();
            if (mensagens.isEmpty()) {
                EXPECT_EQ(status(id), "P");
                EXPECT_EQ(arquivos(id), "1");
                if (!c.expressao.empty()) {
                    EXPECT_EQ(coluna(id, c.expressao), c.esperado);
                }
            } else {
                // A refusal must show in three places at once: the callback ran, the import reads
                // "D", and no file row remains.
                EXPECT_TRUE(r.divergente);
                EXPECT_EQ(status(id), "D");
                EXPECT_EQ(arquivos(id), "0") << "nothing of a refused file is stored";
            }
        }
    }

    // A box of an earlier import of this supplier, in an import of the given status.
    void jaImportada(const QString& caixa, const QString& nomeArquivo, const QString& statusImportacao = QStringLiteral("I"))
    {
        // The earlier import is always entered with layout 1 and product A100, while the edge
        // tables of all three layouts expect its box to be found: the search for a repeated box
        // goes by supplier and number, not by the layout it came in.
        seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = statusImportacao, .nomeArquivo = nomeArquivo,
                          .caixas = {{.numero = caixa, .produto = produto}}});
    }

    static MotorLeitura::FabricaLayout fabrica218(double serie, double documento)
    {
        // Series and document are copied into the factory, which is called only once le() runs,
        // after these parameters are gone. This layout gets both values from outside; the other
        // two factories pass nothing but the lines.
        return [serie, documento](const QStringList& l) { return std::make_unique<Leitura218>(l, serie, documento); };
    }
    static MotorLeitura::FabricaLayout fabrica251()
    {
        return [](const QStringList& l) { return std::make_unique<Leitura251>(l); };
    }
    static MotorLeitura::FabricaLayout fabricaCSV()
    {
        return [](const QStringList& l) { return std::make_unique<LeituraCSV>(l); };
    }

    // The numbers go into the import and the header, while the factory alone decides which reader
    // runs. Nothing here checks that the two agree, so each call must pass the pair that belongs
    // together. The test of the 218 layout also expects the stored layout id as the literal "3".
    static constexpr int kLayoutCSV = 2, kLayout218 = 3, kLayout251 = 4;
    // Static, so the count goes on across the tests of one process and a number is not drawn twice
    // by numeroCaixa().
    static inline qint64 ultimaCaixa = 218000000;
    qint64 fornecedor = 0;
    qint64 produto = 0;
};

// ---- 218 ----

TEST_F(LeituraEmbutidaTest, The218LayoutStoresItsWeightsTaresAndTheReceiptsSeriesAndDocument)
{
    // Two boxes in one file show that the weighing sequence counts up, 1 then 2, while the rest
    // stays the same for both.
    Caixa218 a;
    a.caixa = numeroCaixa(10);
    a.produto = QStringLiteral("A1001");
    Caixa218 b = a;
    b.caixa = numeroCaixa(10);
    b.comprimento = 300;  // no upper limit
    // Keys of campos are the first position, counted from 1, and the length, so this text covers
    // 189 to 208. It names another series and document on purpose: the values stored must still be
    // those given to the factory.
    b.campos[{189, 20}] = QStringLiteral("SERIE 9 DOCUMENTO 77");
    const qint64 id = importacao(kLayout218);
    const Resultado r = le(arquivo(QStringLiteral("caixas.txt"), {a.linha(), b.linha()}), id, kLayout218,
                           fabrica218(1.0, 4512.0));
    EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    // Joining with || gives NULL as soon as one part is NULL, which coluna() shows as "-", so a
    // missing code or an unresolved product cannot pass unnoticed.
    EXPECT_EQ(coluna(id, "numero_caixa || ' ' || codigo_produto_arquivo || ' ' || (sequencial_produto > 0)"),
              (a.caixa + QStringLiteral(" A1001 true|") + b.caixa + QStringLiteral(" A1001 true")).toStdString());
    // The tares are worked out from the weights: 21.858 gross less 21.358 net leaves 0.5, stored
    // as the external and the total tare, with the internal one at 0.
    EXPECT_EQ(coluna(id, "concat_ws(' ', sequencia_pesagem, quantidade, peso_liquido, peso_bruto, tara_interna, "
                         "tara_externa, tara_total)"),
              "1 1 21.358 21.858 0 0.5 0.5|2 1 21.358 21.858 0 0.5 0.5");
    EXPECT_EQ(coluna(id, "serie::text || ' ' || numero_documento::text"), "1 4512|1 4512")
        << "the receipt's series 1.0 written as 1, whatever the file holds";
    EXPECT_EQ(coluna(id, "to_char(data_producao, 'DD/MM/YYYY') || ' ' || to_char(data_validade, 'DD/MM/YYYY')"),
              "01/12/2025 01/06/2026|01/12/2025 01/06/2026");
    // concat_ws leaves NULLs out, so three NULL columns give an empty text for each item, and two
    // items give a lone "|". Several empty strings in place of the NULLs would leave blanks around
    // it.
    EXPECT_EQ(coluna(id, "concat_ws(' ', codigo_sif, id_pallet, banda)"), "|");
    EXPECT_EQ(scalar("select id_layout_arquivo_exp_rec from zorla_ven.importacao_produto_arquivo where "
                     "id_importacao_produto = " + std::to_string(id)),
              "3");
}

TEST_F(LeituraEmbutidaTest, TheEdgeCasesOf218)
{
    // Drawn once, outside the cases, because the expected rows have to quote it. It must be
    // recorded as imported before executa() runs, or the lookup would find nothing.
    const QString antiga = numeroCaixa(10);
    jaImportada(antiga, QStringLiteral("ANTERIOR.TXT"));
    // Gives a function that builds a valid line and then lays the case's fields over it. The
    // overrides go in last, so one at {5, 10} replaces the fresh box number. Fields and length are
    // captured by value, since the function is kept in the case and called later.
    const auto linha = [](std::map<std::pair<int, int>, QString> campos, int comprimento = 218) {
        return [campos, comprimento] {
            Caixa218 c;
            c.caixa = numeroCaixa(10);
            c.produto = QStringLiteral("A1001");
            c.comprimento = comprimento;
            for (const auto& [onde, texto] : campos)
                c.campos[onde] = texto;
            return QStringList{c.linha()};
        };
    };
    // Lines count from 1 here. The comparison of weights is strict and its row shows the gross at
    // the net's position: a net of 21858 over 21358 gives one row; a net of zeros is not above the
    // gross, so only its own row appears; a gross of zeros gives two, as 21358 is above 0. Rows
    // follow the order of the checks and not of the positions: box, production date, product, then
    // expiry date.
    const std::vector<Caso> casos = {
        {"217 characters stop", linha({}, 217), {QStringLiteral("1|1 a 218||") + kMinimo}, {kMinimo}},
        {"218 characters are read", linha({}, 218), {}, {}, "peso_liquido", "21.358"},
        {"300 characters are read alike", linha({}, 300), {}, {}, "peso_liquido", "21.358"},
        {"the net above the gross",
         linha({{{158, 5}, QStringLiteral("21858")}, {{168, 5}, QStringLiteral("21358")}}),
         {QStringLiteral("1|158 a 162 |21358|Peso Liquido maior que o Peso Bruto")}, {}},
        {"a net of zeros: only its own row",
         linha({{{158, 5}, QStringLiteral("00000")}, {{168, 5}, QStringLiteral("21358")}}),
         {QStringLiteral("1|158 a 162|00000|Peso Líquido não informado")}, {}},
        {"a gross of zeros: its row and the comparison",
         linha({{{158, 5}, QStringLiteral("21358")}, {{168, 5}, QStringLiteral("00000")}}),
         {QStringLiteral("1|168 a 172|00000|Peso Bruto não informado"),
          QStringLiteral("1|158 a 162 |00000|Peso Liquido maior que o Peso Bruto")},
         {}},
        {"every other required field missing, in check order",
         linha({{{5, 10}, QStringLiteral("0000000000")}, {{173, 8}, QStringLiteral("        ")},
                {{48, 5}, QStringLiteral("00000")}, {{181, 8}, QStringLiteral("00000000")}}),
         {QStringLiteral("1|5 a 14|0000000000|Código de Barras (Número da Caixa) não informado"),
          QStringLiteral("1|173 a 180||Data de Fabricação (Produção) não informada"),
          QStringLiteral("1|48 a 52|00000|Código do Produto não informado"),
          QStringLiteral("1|181 a 188|00000000|Data Validade não informada")},
         {}},
        {"a box already imported, and a product not mapped",
         linha({{{5, 10}, antiga}, {{48, 5}, QStringLiteral("Z9")}}),
         {QStringLiteral("1|5 a 14|%1|A Caixa número (%1) já foi importada no arquivo (ANTERIOR.TXT)").arg(antiga),
          QStringLiteral("1|48 a 52|Z9|Produto (Z9) não configurado para o fornecedor (Cadastro de Materiais -> Aba "
                         "Compra -> Grupo Fornecedores)!  Linha (1)")},
         {}},
        {"the lookups come after the table: the gross's rows, then the box and the product",
         linha({{{5, 10}, antiga}, {{48, 5}, QStringLiteral("Z9")}, {{168, 5}, QStringLiteral("00000")}}),
         {QStringLiteral("1|168 a 172|00000|Peso Bruto não informado"),
          QStringLiteral("1|158 a 162 |00000|Peso Liquido maior que o Peso Bruto"),
          QStringLiteral("1|5 a 14|%1|A Caixa número (%1) já foi importada no arquivo (ANTERIOR.TXT)").arg(antiga),
          QStringLiteral("1|48 a 52|Z9|Produto (Z9) não configurado para o fornecedor (Cadastro de Materiais -> Aba "
                         "Compra -> Grupo Fornecedores)!  Linha (1)")},
         {}},
        {"a weight that is not a whole number stops the reading",
         linha({{{168, 5}, QStringLiteral("21,85")}}), {},
         {QStringLiteral("'21,85' não é um número inteiro válido\rLinha 1, posição 168 a 172")}},
    };
    // Each case becomes a file of its own, named CASO.TXT, read with series 1 and document 4512
    // from the factory.
    executa(casos, kLayout218, QStringLiteral(".TXT"), fabrica218(1, 4512));
}

// ---- 251 ----

TEST_F(LeituraEmbutidaTest, The251LayoutStoresTheBoxWithoutItsZerosAndTheQuantityInThousandths)
{
    Caixa251 a;
    // Nineteen zeros and six digits make the 25 characters of the field. The remainder plus 100000
    // stays between 100000 and 999999, so the six digits never start with a zero: 218000000 gives
    // 200000 and then 300000.
    a.caixa = QStringLiteral("0000000000000000000") + QString::number(ultimaCaixa++ % 900000 + 100000);
    Caixa251 b;
    b.caixa = numeroCaixa(25);
    b.taraEmbalagem = QStringLiteral("000000");
    b.taraCaixa = QStringLiteral("000000");  // both tares zero, the net informed: no row
    const qint64 id = importacao(kLayout251);
    // The first line carries two blanks after its 251 characters, and the second none; both must
    // be accepted in the same file.
    const Resultado r = le(arquivo(QStringLiteral("caixas.txt"), {a.linha() + QStringLiteral("  "), b.linha()}), id,
                           kLayout251, fabrica251());
    EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    // Leading zeros are dropped from the box in this layout, while the 218 layout stores its ten
    // characters with the zeros they have.
    EXPECT_EQ(coluna(id, "numero_caixa"),
              (RemoveZerosEsquerda(a.caixa) + u'|' + RemoveZerosEsquerda(b.caixa)).toStdString());
    EXPECT_EQ(coluna(id, "concat_ws(' ', quantidade, peso_liquido, tara_interna, tara_externa, tara_total, serie, "
                         "numero_documento, codigo_produto_arquivo)"),
              "0.012 53.5 0.1 1 1.1 1 4512 A100|0.012 53.5 0 0 0 1 4512 A100")
        << "a quantity written 012 is stored as 0,012";
    // This layout leaves the gross weight, the weighing sequence and the SIF code NULL, so the
    // tares above come from the file and not from a difference of weights.
    EXPECT_EQ(coluna(id, "concat_ws(' ', peso_bruto, sequencia_pesagem, codigo_sif)"), "|");
    EXPECT_EQ(coluna(id, "to_char(data_producao, 'DD/MM/YYYY') || ' ' || to_char(data_validade, 'DD/MM/YYYY')"),
              "05/01/2026 05/07/2026|05/01/2026 05/07/2026");
}

TEST_F(LeituraEmbutidaTest, TheEdgeCasesOf251)
{
    // Two boxes on record for the two ways of looking up: one of 25 zeros, where removing the
    // zeros would leave nothing to search, and one entered as 123456, which a line with nineteen
    // zeros before it must still match.
    const QString zeros25(25, u'0');
    jaImportada(zeros25, QStringLiteral("ZEROS.TXT"));
    const QString semZeros = QStringLiteral("123456");
    jaImportada(semZeros, QStringLiteral("SEM_ZEROS.TXT"));
    // The case's fields are laid over a valid line, and fim is added after the fixed length, which
    // is how the cases go past 251 characters.
    const auto linha = [](std::map<std::pair<int, int>, QString> campos, const QString& fim = {}) {
        return [campos, fim] {
            Caixa251 c;
            c.caixa = numeroCaixa(25);
            c.campos = campos;
            return QStringList{c.linha() + fim};
        };
    };
    const QString excedeu = QStringLiteral("Excedeu a quantidade máxima de caracteres permitidos.");
    // Trailing blanks do not count towards the length: 251 characters and two blanks pass, an "X"
    // at 252 is too long, and a blank last field, 204 to 251, makes the line too short. The tare
    // check comes last, after the lookups, and reports two zero tares only when the net is missing
    // as well; its content joins both texts with "e". A series such as "A1 " passes the content
    // checks and stops only when it is converted for the storing, quoted without its blank.
    const std::vector<Caso> casos = {
        {"251 characters and two blanks are accepted", linha({}, QStringLiteral("  ")), {}, {}, "tara_total", "1.1"},
        {"a blank last field is too short", linha({{{204, 48}, QString()}}), {QStringLiteral("1|1 a 251||") + kMinimo},
         {kMinimo}},
        {"252 characters are too long", linha({}, QStringLiteral("X")), {QStringLiteral("1|1 a 251||") + excedeu},
         {excedeu}},
        {"a box of 25 zeros is informed and looked up as it stands", linha({{{179, 25}, zeros25}}),
         {QStringLiteral("1|179 a 203|%1|A Caixa número (%1) já foi importada no arquivo (ZEROS.TXT)")
              .arg(zeros25.left(30))},
         {}},
        {"nineteen zeros and a box: looked up without them, shown with them",
         linha({{{179, 25}, QStringLiteral("0000000000000000000") + semZeros}}),
         {QStringLiteral("1|179 a 203|0000000000000000000%1|A Caixa número (0000000000000000000%1) já foi importada "
                         "no arquivo (SEM_ZEROS.TXT)")
              .arg(semZeros)},
         {}},
        {"the table's rows, then the box and the product, then the tare check",
         linha({{{179, 25}, zeros25}, {{34, 12}, QStringLiteral("Z9")}, {{50, 8}, QStringLiteral("00000000")},
                {{82, 6}, QStringLiteral("000000")}, {{88, 6}, QStringLiteral("000000")}, {{94, 6}, QStringLiteral("000000")}}),
         {QStringLiteral("1|50 a 57|00000000|Data Produção não informado"),
          QStringLiteral("1|82 a 87|000000|Peso Líquido não informado"),
          QStringLiteral("1|179 a 203|%1|A Caixa número (%1) já foi importada no arquivo (ZEROS.TXT)").arg(zeros25),
          QStringLiteral("1|34 a 45|Z9|Produto (Z9) não configurado para o fornecedor (Cadastro de Materiais -> Aba "
                         "Compra -> Grupo Fornecedores)!  Linha (1)"),
          QStringLiteral("1|88 a 93 e |000000e000000|Soma de Tara Embalagem com Tara Total ficando zerada")},
         {}},
        {"a document of zeros", linha({{{7, 6}, QStringLiteral("000000")}}),
         {QStringLiteral("1|7 a 12|000000|Número Documento não informado")}, {}},
        {"both tares zero with no net: two rows",
         linha({{{82, 6}, QStringLiteral("000000")}, {{88, 6}, QStringLiteral("000000")}, {{94, 6}, QStringLiteral("000000")}}),
         {QStringLiteral("1|82 a 87|000000|Peso Líquido não informado"),
          QStringLiteral("1|88 a 93 e |000000e000000|Soma de Tara Embalagem com Tara Total ficando zerada")},
         {}},
        {"a quantity of zeros, a blank series",
         linha({{{138, 3}, QStringLiteral("000")}, {{4, 3}, QStringLiteral("   ")}}),
         {QStringLiteral("1|138 a 140|000|Quantidade não informada ou deve ser maior do que ZERO"),
          QStringLiteral("1|4 a 6||Série Nota não informado")},
         {}},
        {"a packaging tare with a blank box tare stops the reading",
         linha({{{88, 6}, QStringLiteral("000100")}, {{94, 6}, QStringLiteral("      ")}}), {},
         {QStringLiteral("'' não é um número válido\rLinha 1, posição 94 a 99")}},
        {"a series that is not a number stops the storing", linha({{{4, 3}, QStringLiteral("A1 ")}}), {},
         {QStringLiteral("'A1' não é um número válido\rLinha 1, posição 4 a 6")}},
    };
    executa(casos, kLayout251, QStringLiteral(".TXT"), fabrica251());
}

// ---- Semicolon ----

TEST_F(LeituraEmbutidaTest, TheSemicolonLayoutStoresNumbersAsWrittenUnderEitherSeparator)
{
    // The same values written with a comma and with a point must be stored alike, so both passes
    // share their expected texts.
    for (const QChar separador : {QChar(u','), QChar(u'.')}) {
        SCOPED_TRACE(separador.toLatin1());
        fmt::FormatSettings ajustes = fmt::formatSettings();
        ajustes.decimalSeparator = separador;
        // The thousands separator is swapped along with the decimal one, as the same character in
        // both roles would make a number ambiguous.
        ajustes.thousandSeparator = separador == u',' ? u'.' : u',';
        // Must stay in scope until le() has returned, since the reader converts under these
        // settings. Leaving the loop body ends the scope, so the second pass and later tests do
        // not inherit them.
        fmt::ScopedFormatSettings escopo(ajustes);
        CaixaCSV a;
        a.campos[0] = numeroCaixa(10);
        // Rewrites the decimal comma in every field, so 21,358 becomes 21.358 on the second pass.
        // The copy b is taken afterwards and so needs no rewriting of its own.
        for (QString& c : a.campos)
            c.replace(u',', separador);
        CaixaCSV b = a;
        b.campos[0] = numeroCaixa(10);
        b.campos[5] = QStringLiteral("0");
        b.campos[6] = QStringLiteral(" 0 ");  // both tares zero: converted, no row
        b.campos[9] = QStringLiteral(" SIF 4321 ");
        b.campos[1] = QStringLiteral(" A100 ");
        const QString linhaB = b.linha();
        const qint64 id = importacao(kLayoutCSV);
        const Resultado r = le(arquivo(QStringLiteral("caixas.csv"), {a.linha(), linhaB}), id, kLayoutCSV, fabricaCSV());
        EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        // Blanks around the code, the tares and the SIF are dropped, while the blank inside "SIF
        // 4321" is kept. The total tare is the sum of the two in the file: 0.1 and 0.4 give 0.5.
        EXPECT_EQ(coluna(id, "concat_ws(' ', numero_caixa, codigo_produto_arquivo, quantidade, peso_bruto, peso_liquido, "
                             "tara_interna, tara_externa, tara_total, codigo_sif)"),
                  (a.campos[0] + QStringLiteral(" A100 12 21.858 21.358 0.1 0.4 0.5 1234|") + b.campos[0]
                   + QStringLiteral(" A100 12 21.858 21.358 0 0 0 SIF 4321"))
                      .toStdString());
        // Sequence, series and document are NULL in this layout and concat_ws skips them, so each
        // item's text starts directly with its production date.
        EXPECT_EQ(coluna(id, "concat_ws(' ', sequencia_pesagem, serie, numero_documento, to_char(data_producao, "
                             "'DD/MM/YYYY'), to_char(data_validade, 'DD/MM/YYYY'))"),
                  "05/01/2026 05/07/2026|05/01/2026 05/07/2026");
    }
}

// A number the file writes with an exponent, or with more digits than a double keeps, is stored as the shortest
// digits of the double it was read into: a power of ten as that power, not the double's binary digits written out.
TEST_F(LeituraEmbutidaTest, ALargeNumberOfTheSemicolonLayoutIsStoredAsItsShortestDigits)
{
    // The pieces field carries each number as text. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so it becomes ...992; the twenty-digit number keeps seventeen digits and is
    // filled up with zeros; fifteen digits come back unchanged. One entry combines a decimal comma
    // with an exponent.
    const struct {
        const char* pecas;
        std::string armazenado;
    } casos[] = {
        {"1e23", "100000000000000000000000"},
        {"1E300", "1" + std::string(300, '0')},
        {"12345678901234567890", "12345678901234567000"},
        {"9007199254740993", "9007199254740992"},
        {"-2,5e-7", "-0.00000025"},
        {"123456789012345", "123456789012345"},
    };
    QStringList linhas;
    std::string esperado;
    for (const auto& c : casos) {
        CaixaCSV cx;
        cx.campos[0] = numeroCaixa(10);
        cx.campos[8] = QString::fromLatin1(c.pecas);
        linhas << cx.linha();
        // Joined with "|" in line order, the form coluna() gives, so one comparison covers all six
        // numbers.
        esperado += (esperado.empty() ? "" : "|") + c.armazenado;
    }
    const qint64 id = importacao(kLayoutCSV);
    const Resultado r = le(arquivo(QStringLiteral("grandes.csv"), linhas), id, kLayoutCSV, fabricaCSV());
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(coluna(id, "quantidade"), esperado);
}

TEST_F(LeituraEmbutidaTest, TheEdgeCasesOfTheSemicolonLayout)
{
    const QString antiga = numeroCaixa(10);
    jaImportada(antiga, QStringLiteral("ANTERIOR.CSV"));
    // Fields are chosen by their index from 0 to 9. The fresh box goes in first, so a case that
    // sets index 0 replaces it; fim is added behind the finished line, where a ";" makes one
    // delimiter too many.
    const auto linha = [](std::map<int, QString> campos, const QString& fim = {}) {
        return [campos, fim] {
            CaixaCSV c;
            c.campos[0] = numeroCaixa(10);
            for (const auto& [i, texto] : campos)
                c.campos[size_t(i)] = texto;
            return QStringList{c.linha() + fim};
        };
    };
    // These texts are compared whole, blanks included. Two of them end in a blank and the one for
    // too few delimiters does not, although its row in the list does, so that case adds the blank
    // to the row alone.
    const QString superior = QStringLiteral("Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (9) ");
    const QString inferior = QStringLiteral("Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9)");
    const QString nenhum = QStringLiteral("Layout fora do Padrão. Náo encontrado Delimitador \";\" ");
    // Lines count from 0, and the position is the field's name cut to ten characters. Ten fields
    // need nine ";", and a line with more, fewer or none stops the file with a row and a message.
    // In the header case the row for the unknown product stays in the list, but the message shown
    // is the conversion stop and not kInconsistencias. A box of ten zeros counts as not informed,
    // while a single "0" is a valid box.
    const std::vector<Caso> casos = {
        {"ten \";\" on the first line: line 0", linha({}, QStringLiteral(";")),
         {QStringLiteral("0|Padrão|| ") + superior}, {superior}},
        {"eight \";\"", [] { return QStringList{QStringLiteral("1;A100;05012026;05072026;21,3;0;0;21,8;12")}; },
         {QStringLiteral("0|Padrão|| ") + inferior + u' '}, {inferior}},
        {"no \";\" on the second line", [] { return QStringList{CaixaCSV().linha(), QStringLiteral("1 A100")}; },
         {QStringLiteral("1|Padrão|| ") + nenhum}, {nenhum}},
        {"a header line is read as data and stops at its tares",
         [] {
             // Nothing skips a heading: "Produto" is looked up as a product code, and "Tara Int"
             // is the first text that has to be a number.
             return QStringList{QStringLiteral("Caixa;Produto;Producao;Validade;Liquido;Tara Int;Tara Ext;Bruto;Pecas;SIF")};
         },
         {QStringLiteral("0|Cód. Produ|Produto|Produto (Produto) não configurado para o fornecedor (Cadastro de "
                         "Materiais -> Aba Compra -> Grupo Fornecedores)!  Linha (0)")},
         {QStringLiteral("'Tara Int' não é um número válido\rLinha 0, posição Emb. Primária")}},
        // Changed on purpose: the empty field between two ";" used to read as ";" and be looked up as the
        // box ";"; it reads as empty, not informed.
        {"an empty box field is not informed, nor are the other empty fields",
         linha({{0, QString()}, {1, QString()}, {2, QString()}, {4, QString()}}),
         {QStringLiteral("0|Número Cai||Número da Caixa não informado"),
          QStringLiteral("0|Cód. Produ||Código do Produto não informado"),
          QStringLiteral("0|Data Produ||Data Produção não informado"),
          QStringLiteral("0|Peso Líqui||Peso Líquido não informado")},
         {}},
        {"a box of ten zeros is not informed; pieces of zeros cut to the column",
         linha({{0, QStringLiteral("0000000000")}, {8, QStringLiteral("000000")}, {3, QStringLiteral("00000000")}}),
         {QStringLiteral("0|Número Cai|0000000000|Número da Caixa não informado"),
          QStringLiteral("0|Data Valid|00000000|Data Validade não informada"),
          QStringLiteral("0|Quantidade|000000|Quantidade não informada ou deve ser maior do que ZERO")},
         {}},
        {"a box already imported, a product not mapped, a gross of zeros: the table's row, then the lookups",
         linha({{0, antiga}, {1, QStringLiteral("Z9")}, {7, QStringLiteral("000000")}}),
         {QStringLiteral("0|Peso Bruto|000000|Peso Bruto não informado"),
          QStringLiteral("0|Número Cai|%1|A Caixa número (%1) já foi importada no arquivo (ANTERIOR.CSV)").arg(antiga),
          QStringLiteral("0|Cód. Produ|Z9|Produto (Z9) não configurado para o fornecedor (Cadastro de Materiais -> Aba "
                         "Compra -> Grupo Fornecedores)!  Linha (0)")},
         {}},
        {"\"0\" is an informed box", linha({{0, QStringLiteral("0")}}), {}, {}, "numero_caixa", "0"},
        {"a tare that is not a number on line 3",
         [] {
             QStringList l;
             // The index is the line number as the layout reports it, so the bad tare at i == 3
             // stands on the fourth line of the file and is expected as "Linha 3". Good lines on
             // both sides show that the number is not simply that of the first or the last line.
             for (int i = 0; i < 5; ++i) {
                 CaixaCSV c;
                 c.campos[0] = numeroCaixa(10);
                 if (i == 3)
                     c.campos[6] = QStringLiteral("12,x");
                 l << c.linha();
             }
             return l;
         },
         {}, {QStringLiteral("'12,x' não é um número válido\rLinha 3, posição Emb. Secundária")}},
        {"a gross that is not a number is found when the tares sum to 0",
         linha({{5, QStringLiteral("0")}, {6, QStringLiteral("0")}, {7, QStringLiteral("2l,5")}}), {},
         {QStringLiteral("'2l,5' não é um número válido\rLinha 0, posição Peso Bruto")}},
    };
    // The extension here is in capitals, so these cases also rely on ".CSV" being taken like
    // ".csv".
    executa(casos, kLayoutCSV, QStringLiteral(".CSV"), fabricaCSV());
}

// ---- What the three share ----

TEST_F(LeituraEmbutidaTest, ExtensionsAndDatesThatDoNotExist)
{
    // ".csv" in any case is the semicolon layout's; ".txt" is refused before the file is read.
    CaixaCSV c;
    c.campos[0] = numeroCaixa(10);
    const qint64 csv = importacao(kLayoutCSV);
    // A refused extension leaves a message and no row, and still marks the import "D" through the
    // callback.
    Resultado r = le(arquivo(QStringLiteral("caixas.txt"), {c.linha()}), csv, kLayoutCSV, fabricaCSV());
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Extensão de arquivo inválida!")});
    EXPECT_TRUE(r.linhas.isEmpty());
    EXPECT_EQ(status(csv), "D");
    Caixa251 fixa;
    fixa.caixa = numeroCaixa(25);
    // The same rule the other way round: a valid 251 line is refused because its file is named
    // ".csv".
    r = le(arquivo(QStringLiteral("caixas.csv"), {fixa.linha()}), importacao(kLayout251), kLayout251, fabrica251());
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Extensão de arquivo inválida!")});

    // 31 February on line 5 of a 218 file, in the second chunk of items: nothing stored, the import "D".
    QStringList linhas;
    for (int i = 1; i <= 6; ++i) {
        Caixa218 l;
        l.caixa = numeroCaixa(10);
        l.produto = QStringLiteral("A1001");
        if (i == 5)
            l.producao = QStringLiteral("31022026");
        linhas << l.linha();
    }
    const qint64 id = importacao(kLayout218);
    r = le(arquivo(QStringLiteral("DATA.TXT"), linhas), id, kLayout218, fabrica218(1, 4512), 3);
    // The date is neither blank nor zeros, so the content checks add no row; it fails only when it
    // is converted.
    EXPECT_TRUE(r.linhas.isEmpty());
    // ASSERT and not EXPECT, because the lines below index the first message and must not run on
    // an empty list.
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].endsWith(QStringLiteral("\rLinha 5, posição 173 a 180"))) << r.mensagens[0].toStdString();
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("31/02/2026"))) << r.mensagens[0].toStdString();
    EXPECT_EQ(status(id), "D");
    EXPECT_EQ(arquivos(id), "0");
    // mid(4, 10) cuts the box of the first line, positions 5 to 14 counted from 1.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item where numero_caixa = '"
                     + linhas[0].mid(4, 10).toStdString() + "'"),
              "0") << "the items stored before the stop are rolled back";
}

TEST_F(LeituraEmbutidaTest, ANulInABoxOrCodeIsAnInconsistencyAtItsLineAndTheSemicolonDatesAreQuotedAsWritten)
{
    // Built from a QChar so that the string has one character, the NUL itself. It takes up one
    // position in a line: "0000", the NUL and "00012" fill exactly the ten characters of the box.
    // In the rows it is shown as <NUL>.
    const QString nul(QChar(u'\0'));
    const QString nulo = QStringLiteral("O campo contém o caractere nulo (NUL), que não pode ser gravado. Por favor "
                                        "verifique o arquivo.");
    // The key on the second line of each layout; the semicolon layout's rows count from 0.
    Caixa218 a218, b218;
    a218.caixa = numeroCaixa(10);
    b218.caixa = QStringLiteral("0000") + nul + QStringLiteral("00012");
    Caixa251 a251, b251;
    a251.caixa = numeroCaixa(25);
    b251.caixa = numeroCaixa(25);
    b251.produto = QStringLiteral("A1") + nul + QStringLiteral("00");
    CaixaCSV aCsv, bCsv;
    aCsv.campos[0] = numeroCaixa(10);
    bCsv.campos[0] = QStringLiteral("77") + nul + QStringLiteral("7");
    // The lambdas hold the boxes by reference. That works because executa() calls them before it
    // returns, while the boxes are still alive in this test.
    executa({{"218, box", [&] { return QStringList{a218.linha(), b218.linha()}; },
              {QStringLiteral("2|5 a 14|0000<NUL>00012|") + nulo}}},
            kLayout218, QStringLiteral(".TXT"), fabrica218(1, 4512));
    executa({{"251, product code", [&] { return QStringList{a251.linha(), b251.linha()}; },
              {QStringLiteral("2|34 a 45|A1<NUL>00|") + nulo}}},
            kLayout251, QStringLiteral(".TXT"), fabrica251());
    // A NUL in a text that is not looked up: the line and its character.
    CaixaCSV sif;
    // No lookup touches the SIF, so the row gives no field name: its position is the place of the
    // NUL in the whole line, counted from 1, and its content is empty.
    sif.campos[0] = numeroCaixa(10);
    sif.campos[9] = QStringLiteral("12") + nul + QStringLiteral("3");
    // A box longer than its column is refused at its line, not cut.
    CaixaCSV longa;
    // One character more than the 70 the column takes. The error comes from the storing, so there
    // is no row, and the message names the column and not the layout's field.
    longa.campos[0] = QString(71, u'7');
    // 01/12/2024 written with slashes is no DDMMYYYY date: the message quotes it as written, the line as the
    // layout's rows count it (from 0).
    CaixaCSV data;
    // Ten characters where eight are expected. The date goes on the second line of its file,
    // behind a good one, so that "Linha 1" shows the count from 0.
    data.campos[0] = numeroCaixa(10);
    data.campos[2] = QStringLiteral("01/12/2024");
    executa({{"semicolon, box", [&] { return QStringList{aCsv.linha(), bCsv.linha()}; },
              {QStringLiteral("1|Número Cai|77<NUL>7|") + nulo}},
             {"semicolon, SIF", [&] { return QStringList{sif.linha()}; },
              {QStringLiteral("0|%1||").arg(sif.linha().indexOf(nul) + 1) + nulo}},
             {"semicolon, box too long", [&] { return QStringList{longa.linha()}; },
              {},
              {QStringLiteral("Falha ao gravar os itens do arquivo.\rErro: O valor tem 71 caracteres e a coluna aceita no "
                              "máximo 70.\rLinha 0, campo NUMERO_CAIXA\rProcessamento Cancelado !")}},
             {"semicolon, a date with slashes on the second line",
              [&] {
                  CaixaCSV primeira;
                  primeira.campos[0] = numeroCaixa(10);
                  return QStringList{primeira.linha(), data.linha()};
              },
              {},
              {QStringLiteral("'01/12/2024' não é uma data válida\rLinha 1, posição Data Produção")}}},
            kLayoutCSV, QStringLiteral(".CSV"), fabricaCSV());
}

// The storing's conversions run over chunks of TamanhoLote lines on several threads: read in chunks of two lines, a
// file stores the same rows in line order, each with its own product, as read in one chunk; and where two chunks
// each hold a text too long for its column, the first in line order is the one named.
TEST_F(LeituraEmbutidaTest, TheStoringsConversionsInChunksStoreAndRefuseAsOneChunk)
{
    // Seven lines make four chunks of two, the last with a single line. The codes change inside
    // chunks and across their edges, so a product carried over from a neighbouring line or chunk
    // would show.
    const QStringList codigos = {QStringLiteral("A100"), QStringLiteral("A1001"), QStringLiteral("A1001"),
                                 QStringLiteral("A100"), QStringLiteral("A1001"), QStringLiteral("A100"),
                                 QStringLiteral("A1001")};
    QStringList linhas;
    for (const QString& codigo : codigos) {
        CaixaCSV c;
        c.campos[0] = numeroCaixa(10);
        c.campos[1] = codigo;
        // The size is read before the line is added, so the weights run from 10,5 to 16,5. Each
        // line has a weight of its own, and a swap between lines would change the stored text.
        c.campos[4] = QStringLiteral("%1,5").arg(linhas.size() + 10);
        linhas << c.linha();
    }
    std::string guardados[2];
    // The first run is split into chunks; the second holds the whole file in one and serves as the
    // reference.
    const int lotes[2] = {2, 5000};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(lotes[k]);
        const qint64 id = importacao(kLayoutCSV);
        const Resultado r = le(arquivo(QStringLiteral("LOTES.CSV"), linhas), id, kLayoutCSV, fabricaCSV(), lotes[k]);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        guardados[k] = coluna(id, "i.numero_caixa || ':' || i.codigo_produto_arquivo || ':' || i.sequencial_produto || ':' "
                                  "|| i.peso_liquido");
        // Cancelled, so that the same boxes read again are not already imported.
        seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
    EXPECT_EQ(guardados[0], guardados[1]);
    // Six separators mean seven items. Without this check two runs that both stored nothing, or
    // too little, would still compare as equal.
    EXPECT_EQ(std::count(guardados[0].begin(), guardados[0].end(), '|'), 6) << guardados[0];
    // Each code with its own product: two codes, two products.
    EXPECT_EQ(scalar("select count(distinct codigo_produto_arquivo) || ' ' || count(distinct sequencial_produto) || ' ' || "
                     "count(distinct (codigo_produto_arquivo, sequencial_produto)) from zorla_ven.importacao_produto_item i "
                     "join zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) where "
                     "a.nome_arquivo like '%LOTES.CSV'"),
              "2 2 2");

    // Too long at the fourth and the seventh line (from 0: 3 and 6), in the second and the fourth chunk.
    QStringList longas = linhas;
    // The length tells the lines apart: 73 characters at index 3 and 76 at index 6. The message
    // must name 73 whichever chunk finishes first, and also when both lines share one chunk.
    for (const int i : {6, 3}) {
        CaixaCSV c;
        c.campos[0] = QString(70 + i, u'7');
        longas[i] = c.linha();
    }
    for (const int lote : lotes) {
        SCOPED_TRACE(lote);
        const qint64 id = importacao(kLayoutCSV);
        const Resultado r = le(arquivo(QStringLiteral("LONGAS.CSV"), longas), id, kLayoutCSV, fabricaCSV(), lote);
        EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Falha ao gravar os itens do arquivo.\rErro: O valor tem 73 caracteres e a "
                                                          "coluna aceita no máximo 70.\rLinha 3, campo NUMERO_CAIXA\rProcessamento "
                                                          "Cancelado !")});
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
    }
}

// A product that passes the content checks can be gone by the time the items are stored. The
// reading then still refuses the file, with a row and kInconsistencias and no file kept, but the
// row carries the position "Código Pro" and not the "Cód. Produ" of the content checks.
TEST_F(LeituraEmbutidaTest, AProductNoLongerMappedWhenStoringIsReportedAtTheLayoutsPosition)
{
    // The mapping taken away between the content pass and the storing.
    seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("SOME")});
    CaixaCSV c;
    c.campos[0] = numeroCaixa(10);
    c.campos[1] = QStringLiteral("SOME");
    const qint64 id = importacao(kLayoutCSV);
    const auto fabrica = [&](const QStringList& l) {
        // A reader that behaves like LeituraCSV and removes the mapping at the right moment. It
        // inherits the constructors, so the factory builds it from the lines as usual.
        struct Apaga : LeituraCSV {
            using LeituraCSV::LeituraCSV;
            std::optional<ParadaLeitura> Conteudo(RespostasConsulta& respostas,
                                                  const std::function<void(const Inconsistencia&)>& grava,
                                                  const std::function<void()>& avanca) const override
            {
                // The base class runs first and finds the product still mapped; the deletion must
                // come after it, or the row would be written by the content checks and the storing
                // would not be reached.
                const std::optional<ParadaLeitura> parada = LeituraCSV::Conteudo(respostas, grava, avanca);
                // The run over the server's answers, not the one that names the keys.
                if (dynamic_cast<RespostasTabela*>(&respostas))
                    seed->exec(QStringLiteral("delete from zorla_mat.material_fornecedor where codigo_material_fornecedor = 'SOME'"));
                // The result is handed on unchanged, so the engine sees a clean content pass.
                return parada;
            }
        };
        return std::make_unique<Apaga>(l);
    };
    const Resultado r = le(arquivo(QStringLiteral("SOME.CSV"), {c.linha()}), id, kLayoutCSV, fabrica);
    EXPECT_EQ(r.linhas, QStringList{QStringLiteral("0|Código Pro|SOME|Produto (SOME) não configurado para o fornecedor "
                                                   "(Cadastro de Materiais -> Aba Compra -> Grupo Fornecedores)!  Linha (0)")});
    EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
    EXPECT_EQ(arquivos(id), "0");
}

// Reads the three demo files from the source tree, one for each layout, and expects them to be
// stored without a row or a message. Their product codes must be mapped to this test's supplier
// first, or each line would be refused.
TEST_F(LeituraEmbutidaTest, TheDemoFilesReadClean)
{
    // The supplier's codes of erpdb/demo/35_importacao_embutida.sql.
    for (const char* codigo : {"BD-ALCATRA", "BD-LAGARTO", "BD-FRALDA", "VG101", "VG102", "VG103", "RT-PICANHA",
                               "RT-CUPIM", "RT-ACEM"})
        seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QString::fromLatin1(codigo)});
    // somas holds five values in one text: items, distinct boxes, the smallest expiry date, the
    // sum of the quantities and the sum of the external tares. The date is compared as text, so
    // the day counts first. The sums keep their decimals as the database writes them, hence 8.50
    // and not 8.5, and 0.023 is the 251 layout's quantity in thousandths.
    struct Demo {
        const char* arquivo;
        int layout;
        MotorLeitura::FabricaLayout fabrica;
        std::string somas;
    };
    const Demo demos[] = {
        {"35_BOI_DOURADO_NF2145.CSV", kLayoutCSV, fabricaCSV(), "10 10 04/03/2027 69 4.35"},
        {"35_VALE_GUAPORE_218.TXT", kLayout218, fabrica218(1, 2180), "10 10 02/03/2027 10 7.439"},
        {"35_RIO_TIETE_251.TXT", kLayout251, fabrica251(), "10 10 03/09/2026 0.023 8.50"},
    };
    for (const Demo& d : demos) {
        SCOPED_TRACE(d.arquivo);
        // Each file goes into an import of its own, so the sums below cover that file alone.
        const qint64 id = importacao(d.layout);
        const Resultado r = le(zorla::test::sourceDir() + QStringLiteral("/erpdb/demo/") + QString::fromLatin1(d.arquivo), id,
                               d.layout, d.fabrica);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
        EXPECT_EQ(scalar("select count(*) || ' ' || count(distinct numero_caixa) || ' ' || min(to_char(data_validade, "
                         "'DD/MM/YYYY')) || ' ' || sum(quantidade) || ' ' || sum(tara_externa) from "
                         "zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a using "
                         "(id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id)),
                  d.somas);
    }
}

TEST_F(LeituraEmbutidaTest, RetornaCampoCSVCutsTenFieldsAndAnEmptyOneIsEmpty)
{
    // Eleven fields, one more than the layout has, with the second empty. Index 9 must give "10"
    // and not "10;11", and index 10 must not reach the "11" that stands there: it gives field 1
    // like every index outside the range.
    const QString linha = QStringLiteral("1;;3;4;5;6;7;8;9;10;11");
    EXPECT_EQ(RetornaCampoCSV(0, linha), QStringLiteral("1"));
    EXPECT_EQ(RetornaCampoCSV(1, linha), QString()) << "empty, no longer \";\"";
    EXPECT_EQ(RetornaCampoCSV(8, linha), QStringLiteral("9"));
    EXPECT_EQ(RetornaCampoCSV(9, linha), QStringLiteral("10")) << "the tenth field stops at the next \";\"";
    EXPECT_EQ(RetornaCampoCSV(10, linha), QStringLiteral("1")) << "an index outside 0 to 9 gives field 1";
    EXPECT_EQ(RetornaCampoCSV(-1, linha), QStringLiteral("1"));
    EXPECT_EQ(RetornaCampoCSV(9, QStringLiteral("a;b")), QStringLiteral("b")) << "fewer fields: the text after the last \";\"";
}

}  // namespace
