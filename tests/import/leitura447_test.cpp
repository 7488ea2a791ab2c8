// The built-in layout of 376 or 447 characters read by the engine on the real server: the checks and their
// rows, the stops, the storing, the failure path, the lookups in chunks and the round trips they cost.
#include "ImportFixture.h"
#include "support/Linha447.h"

#include "import/readers/Leitura447.h"
#include "import/engine/MotorLeitura.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/format/FormatSettings.h"
#include "platform/format/Text.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zorla;
using zorla::test::Caixa447;

namespace {

// The progress as a list of what it was told.
class ProgressoTeste : public ProgressoImportacao {
public:
    // Each text in the order it was shown, the empty one that clears the label included, so a test
    // can check both the phases passed and how the reading ended.
    QStringList status;
    // Stays -1 until DefineFaixa is called, which tells "no range set" from a range of 0.
    int faixa = -1;
    int valor = 0;
    bool ampulheta = false;
    // Runs inside MostraStatus, so the reading stands still at that phase until it returns. Tests
    // use it to change the database between two phases or to sample valor before the next range
    // resets it.
    std::function<void(const QString&)> aoMostrar;

    void MostraStatus(const QString& texto) override
    {
        status << texto;
        if (aoMostrar)
            aoMostrar(texto);
    }
    void DefineFaixa(int maximo) override
    {
        // A new range starts again from 0, so the position one phase reached has to be taken
        // before the next phase sets its range.
        faixa = maximo;
        valor = 0;
    }
    void DefinePosicao(int v) override { valor = v; }
    int Posicao() const override { return valor; }
    void MostraAmpulheta() override { ampulheta = true; }
    void RestauraCursor() override { ampulheta = false; }
};

// What one reading left behind.
struct Resultado {
    QStringList linhas;  // "LINHA|POSICAO|CONTEUDO|ERRO"
    QStringList mensagens;
    QStringList status;
    // Set when the engine calls MarcaDivergente, apart from what the table holds. A test can so
    // tell an import the reading marked from one that another user's change left as it is.
    bool divergente = false;
    // Kept apart from cliques because the two differ: a structure stop clicks the button without
    // enabling it, while a refusal for rows does both.
    bool habilitado = false;
    int cliques = 0;
    quint64 idasAoServidor = 0;
};

// Fixture that runs the engine without a screen. A test makes boxes with caixa, writes them with
// arquivo, opens an import with importacao and calls le, which wires the engine to recording
// callbacks and returns a Resultado; status, arquivos, itens and coluna then ask the database what
// was kept. Each test gets its own supplier and products, while the integration row and the box
// counter are static and shared, so the boxes of one test never meet those of another.
class Leitura447Test : public ImportTest {
protected:
    // The reader's size from which a file of plain ASCII sends its text from its bytes, before its lines.
    qsizetype envioAntecipado = kTamanhoParteArquivo;
    void SetUp() override
    {
        ImportTest::SetUp();
        // The row has a fixed CNPJ, unlike the supplier and products below, which are new for each
        // test. The static flag has the first test insert it and the later ones find it there.
        if (!integracaoPronta) {
            seed->integracao({.cnpj = QStringLiteral("12345678000195"), .especies = {{1, 10}, {2, 20}}, .idades = {{3, 30}}});
            integracaoPronta = true;
        }
        fornecedor = seed->fornecedor({.layout = 1});
        // The key is kept so that a test can check that A100 was resolved to this very product.
        // B200 needs to exist but its key is not compared.
        produto = seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("A100")});
        seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("B200")});
    }

    // A valid box with a box number no other test uses.
    static Caixa447 caixa()
    {
        Caixa447 c;
        // Raised before use and padded to ten digits, so the first box is 0447000001. The counter
        // is static because a box held by an import that is not cancelled is refused, and imports
        // of earlier tests would otherwise collide with new ones.
        c.caixa = QStringLiteral("%1").arg(++ultimaCaixa, 10, 10, QLatin1Char('0'));
        return c;
    }
    // A doFornecedor of 0 stands for the fixture's supplier. That member is read at the call, so a
    // test that changes fornecedor has to do it before this and before le.
    qint64 importacao(const QString& status = QStringLiteral("P"), qint64 doFornecedor = 0)
    {
        return seed->importacao({.fornecedor = doFornecedor ? doFornecedor : fornecedor, .layout = 1, .status = status});
    }
    // Writes the bytes untouched, for the tests about encodings, marks and line ends. Truncate
    // lets one name be used again by the next case without a tail of the longer file before it.
    QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = folder.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return caminho;
    }
    // Latin-1 gives one byte per character and keeps NUL characters as they are. Text outside
    // Latin-1 would be lost here, so such files go through the overload that takes bytes.
    QString arquivo(const QString& nome, const QStringList& linhas)
    {
        return arquivo(nome, (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    static db::Database& banco() { return *db::Database::find(u"Data_Base"); }

    // Reads one file the way the screen would and gathers what it left. lote is the number of
    // lines per chunk, lowered by the tests that need several chunks out of a few lines. Without a
    // progresso the call uses one of its own. The two EXPECTs at the end hold for each reading,
    // refused or failed ones included: the cursor is back and no transaction is left open.
    Resultado le(const QString& caminho, qint64 id, int lote = 5000, ProgressoTeste* progresso = nullptr)
    {
        ProgressoTeste proprio;
        ProgressoTeste& p = progresso ? *progresso : proprio;
        ListaInconsistencia lista;
        Resultado r;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = 1};
        // Stands in for the list form, which saves the status on the screen. The update goes
        // through the seed and is not counted in the round trips: a structure stop marks the
        // import and still costs 3.
        cabecalho.MarcaDivergente = [&] {
            r.divergente = true;
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'D' where id_importacao_produto = $1"), {id});
        };
        // SelecionaCaminho stays empty because the path is handed straight to Le. The other two
        // only record that they were called, so no report opens.
        TelaLeitura tela{.SelecionaCaminho = {},
                         .HabilitaInconsistencia = [&] { r.habilitado = true; },
                         .ClicaInconsistencia = [&] { ++r.cliques; }};
        // messages gathers over the whole test, so the count before the reading is what separates
        // its own texts from those of earlier readings.
        const int antes = int(messages.messages().size());
        // Taken right before the engine is made and subtracted right after Le, so the queries the
        // test itself makes do not enter the figure.
        const quint64 idas = banco().roundTrips();
        MotorLeitura motor(cabecalho, lista, p, messages, tela);
        motor.TamanhoLote = lote;
        motor.EnvioAntecipado = envioAntecipado;
        // The engine decodes and splits the file, then calls this with the lines to get the reader
        // of the layout. Both the checks and the storing go through that one reader.
        motor.Le(caminho, [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
        r.idasAoServidor = banco().roundTrips() - idas;
        r.mensagens = messages.messages().mid(antes);
        r.status = p.status;
        EXPECT_FALSE(p.ampulheta) << "the cursor is restored";
        EXPECT_FALSE(banco().inTransaction()) << "the reading leaves no transaction open";
        db::MemDataSet& q = lista.Q_Inconsistencia;
        // The rows are flattened in the order of the dataset, so comparing the lists also checks
        // the order in which faults are listed. The list is local to this call, so rows of an
        // earlier reading cannot appear.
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
    // Counts over all the files of the import. After a refused second file the items of the first
    // are still in the figure.
    std::string itens(qint64 id)
    {
        return scalar("select count(*) from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                      "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id));
    }
    std::string arquivos(qint64 id)
    {
        return scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id));
    }
    // One column of the items of an import, in line order, "|" between values (NULL as "-").
    std::string coluna(qint64 id, const std::string& expr)
    {
        // string_agg leaves NULLs out, which would shift the values of the later lines; the
        // coalesce keeps one place per line, as in 1234|1234|- for a third box without SIF. An
        // expression built with concat_ws gives an empty text instead of NULL, so there a line
        // without values shows as nothing between two bars. expr is SQL placed as it stands, with
        // i for the item and a for its file.
        return scalar("select string_agg(coalesce((" + expr + ")::text, '-'), '|' order by i.id_importacao_produto_item) "
                      "from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                      "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id));
    }

    static const QString kSucesso;
    static const QString kInconsistencias;
    static inline bool integracaoPronta = false;
    static inline qint64 ultimaCaixa = 447000000;
    qint64 fornecedor = 0;
    qint64 produto = 0;

    // The server refuses every file row for a reason of its own ("arquivo recusado pelo servidor") until
    // aceitaArquivos.
    void recusaArquivos()
    {
        // The trigger raises for any file row, whatever its import. Only the trigger is dropped by
        // aceitaArquivos; the function stays and is replaced on the next call. The trigger itself
        // is not created with "or replace", so a test that leaves it behind breaks the next call
        // and has the files of later tests refused.
        seed->execAsSuperuser(QStringLiteral("create or replace function recusa_arquivo_teste() returns trigger language plpgsql as $$ "
                                             "begin raise exception 'arquivo recusado pelo servidor'; end $$"));
        seed->execAsSuperuser(QStringLiteral("create trigger recusa before insert on zorla_ven.importacao_produto_arquivo for each row "
                                             "execute function recusa_arquivo_teste()"));
    }
    void aceitaArquivos() { seed->execAsSuperuser(QStringLiteral("drop trigger recusa on zorla_ven.importacao_produto_arquivo")); }
};

const QString Leitura447Test::kSucesso = QStringLiteral("Importação do Arquivo Concluída!");
const QString Leitura447Test::kInconsistencias =
    QStringLiteral("Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !");

// ---- A clean file ----

TEST_F(Leitura447Test, ACleanFileIsStoredWholeWithOneItemPerLine)
{
    // The three lines take the three lengths the layout allows a box to end at, each with other
    // fields missing, so one file shows which columns stay empty for which length.
    Caixa447 a = caixa();  // 447 with the slaughter block and a pallet
    a.pallet = QStringLiteral("00000000000000012345");
    a.taraPallet = QStringLiteral("000250");
    a.taraCantoneira = QStringLiteral("000012");
    Caixa447 b = caixa();  // 376, no pallet
    b.abate = false;
    b.produto = QStringLiteral("B200");
    // A series of zeros is a valid value and is stored as 0. A blank one is refused as not
    // informed, unlike most fields, where zeros and blanks count alike.
    b.serie = QStringLiteral("000");
    Caixa447 c = caixa();  // 191: no SIF, no pallet
    c.sif.clear();
    // Cut at 191, right after the first ten characters of the box number at 182. Everything placed
    // later in the line, such as the SIF at 329 to 332, is missing and must come out NULL rather
    // than as a fault.
    const QString linhaC = c.linha().left(191);
    const QStringList linhas{a.linha(), b.linha(), linhaC};
    const qint64 id = importacao();
    const Resultado r = le(arquivo(QStringLiteral("caixas.txt"), linhas), id);

    EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    // The whole list is compared, so a phase skipped, repeated or shown out of order fails, and so
    // does an empty text that would mean a refusal.
    EXPECT_EQ(r.status, (QStringList{QStringLiteral("Verificando integridade da estrutura do arquivo..."),
                                     QStringLiteral("Verificando integridade do conteúdo do arquivo..."),
                                     QStringLiteral("Importando Arquivo..."), kSucesso}));
    EXPECT_FALSE(r.divergente);
    EXPECT_EQ(r.cliques, 0);
    EXPECT_EQ(status(id), "P") << "a successful reading leaves the status alone";
    EXPECT_EQ(arquivos(id), "1");
    EXPECT_EQ(scalar("select nome_arquivo || '|' || id_layout_arquivo_exp_rec from zorla_ven.importacao_produto_arquivo "
                     "where id_importacao_produto = " + std::to_string(id)),
              "caixas.txt|1");
    // The comparison is made by the server on the stored text, with dollar quotes so that nothing
    // in the lines needs escaping. The three lines come back with their different lengths and the
    // CR LF after the last one.
    EXPECT_EQ(scalar("select arquivo = $$" + (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString()
                     + "$$ from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id)),
              "t");

    EXPECT_EQ(coluna(id, "numero_caixa"), (a.caixa + u'|' + b.caixa + u'|' + c.caixa).toStdString());
    EXPECT_EQ(coluna(id, "codigo_produto_arquivo"), "A100|B200|A100");
    // Compares with the key of A100, so the lines of A100 give true and the one of B200 false. The
    // code column alone would not show that the lookup gave each line its own product.
    EXPECT_EQ(coluna(id, "sequencial_produto = " + std::to_string(produto)), "true|false|true");
    EXPECT_EQ(coluna(id, "sequencia_pesagem"), "1|1|1");
    EXPECT_EQ(coluna(id, "to_char(data_producao, 'DD/MM/YYYY')"), "05/01/2026|05/01/2026|05/01/2026");
    EXPECT_EQ(coluna(id, "to_char(data_validade, 'DD/MM/YYYY')"), "05/07/2026|05/07/2026|05/07/2026");
    EXPECT_EQ(coluna(id, "quantidade"), "2|2|2");
    // Gross 54.6 less net 53.5 leaves 1.1, the same as the inner tare 0.1 plus the outer tare 1 in
    // the next check. The total is kept as a number of the item beside its two parts.
    EXPECT_EQ(coluna(id, "peso_bruto || ' ' || peso_liquido"), "54.6 53.5|54.6 53.5|54.6 53.5");
    EXPECT_EQ(coluna(id, "tara_interna || ' ' || tara_externa || ' ' || tara_total"), "0.1 1 1.1|0.1 1 1.1|0.1 1 1.1");
    EXPECT_EQ(coluna(id, "serie || ' ' || numero_documento"), "1 4512|0 4512|1 4512");
    EXPECT_EQ(coluna(id, "codigo_sif"), "1234|1234|-");
    EXPECT_EQ(coluna(id, "concat_ws(' ', id_pallet, tara_pallet, tara_rack, tara_strech, tara_cantoneira)"),
              "12345 250 12||") << "the pallet's tares without implied decimals, only those informed";
    EXPECT_EQ(coluna(id, "concat_ws(' ', banda, sequencia_abate, to_char(data_abate, 'DD/MM/YYYY'), id_especie, sexo, "
                         "id_idade, dia, id_registro_abate, cnpj_fornecedor)"),
              "1 1 03/01/2026 1 M 3 0000000000012345 77 12345678000195||");
    EXPECT_EQ(coluna(id, "id_consistencia_item_recepcao"), "-|-|-");
}

// ---- Part of the edge list, one line each ----

struct CasoLinha {
    const char* nome;
    // A function rather than a text, so the box is made when the case runs and takes a number of
    // its own.
    std::function<QString()> linha;
    QStringList linhas;    // the rows expected ("1|POSICAO|CONTEUDO|ERRO")
    QString falha;         // the failure's text; empty: stored, or refused for the rows
    std::string colunas;   // with no row and no failure: what the stored item holds
    // The default expression joins the total tare, the pallet's columns and two of the slaughter
    // block, leaving NULLs out. A stored line of 376 characters or fewer thus gives just 1.1, and
    // a 447 one without pallet gives 1.1 1 12345678000195.
    std::string expressao = "concat_ws(' ', tara_total, id_pallet, tara_pallet, tara_rack, tara_strech, tara_cantoneira, banda, cnpj_fornecedor)";
};

TEST_F(Leitura447Test, TheEdgeCasesOfOneLine)
{
    // Builds a line with texts written over it at the given places, each key being the first
    // position, counted from 1, and the length: 182 with 25 covers 182 to 206, the range the row
    // then names. The returned function runs after this call has ended, which is why it captures
    // the map and the flag by value.
    const auto com = [](std::map<std::pair<int, int>, QString> campos, bool abate = true) {
        return [campos, abate] {
            Caixa447 c = caixa();
            c.abate = abate;
            c.campos = campos;
            return c.linha();
        };
    };
    const QString minimo = QStringLiteral("Não possui a quantidade mínima de caracteres necessários.");
    // The tare cases belong together. With both tares zero a row is given when net is not below
    // gross and the two are written differently: 053500 against 053500 passes as the same text,
    // 053400 passes as less, and a blank followed by 53500 is refused although it is the same
    // number. The pallet cases differ likewise: twenty zeros mean no pallet, so even ABC as a tare
    // is not converted, while twenty blanks count as informed and fail as a number.
    const std::vector<CasoLinha> casos = {
        {"190 characters stop", [] { return caixa().linha().left(190); },
         {QStringLiteral("1|1 a 206||") + minimo}, QString(), ""},
        {"191 characters are read", [] { return caixa().linha().left(191); }, {}, QString(), "1.1"},
        {"376 characters carry no slaughter block", com({}, false), {}, QString(), "1.1"},
        {"400 characters ignore 377 to 400", [] { return caixa().linha().left(376) + QString(24, u'X'); }, {}, QString(), "1.1"},
        {"448 characters: a row, then the checks of a 376 line",
         [] { return caixa().linha() + u'X'; },
         {QStringLiteral("1|1 a 447||Não possui a quantidade máxima de caracteres permitidos.")}, QString(), ""},
        {"a box of zeros followed by blanks is not informed", com({{{182, 25}, QStringLiteral("0000000000")}}),
         {QStringLiteral("1|182 a 206|0000000000|Número da Caixa não informado")}, QString(), ""},
        {"blanks and zeros alike in every required field",
         com({{{53, 8}, QStringLiteral("        ")}, {{37, 12}, QStringLiteral("000000000000")},
              {{85, 6}, QStringLiteral("      ")}, {{175, 6}, QStringLiteral("000000")}, {{61, 8}, QStringLiteral("00000000")},
              {{7, 9}, QStringLiteral("         ")}, {{4, 3}, QStringLiteral("   ")}}),
         {QStringLiteral("1|53 a 60||Data Produção não informado"),
          QStringLiteral("1|37 a 48|000000000000|Código do Produto não informado"),
          QStringLiteral("1|85 a 90||Peso Líquido não informado"),
          QStringLiteral("1|175 a 180|000000|Quantidade não informada ou deve ser maior do que ZERO"),
          QStringLiteral("1|61 a 68|00000000|Data Validade não informada"),
          QStringLiteral("1|7 a 15||Número Documento não informado"),
          QStringLiteral("1|4 a 6||Série Nota não informado")},
         QString(), ""},
        {"every slaughter field of zeros",
         com({{{377, 1}, QStringLiteral("0")}, {{378, 4}, QStringLiteral("0000")}, {{382, 8}, QStringLiteral("00000000")},
              {{390, 9}, QStringLiteral("000000002")}, {{399, 1}, QStringLiteral("0")}, {{409, 16}, QString(16, u'0')},
              {{425, 9}, QStringLiteral("000000000")}}),
         {QStringLiteral("1|377 a 377|0|Banda não informada"), QStringLiteral("1|378 a 381|0000|Sequência de Abate não informada"),
          QStringLiteral("1|382 a 389|00000000|Data de Abate não informada"), QStringLiteral("1|399 a 399|0|Sexo não informado"),
          QStringLiteral("1|409 a 424|0000000000000000|D.I.A. do Animal não informado"),
          QStringLiteral("1|425 a 433|000000000|ID Registro Abate não informado")},
         QString(), ""},
        {"a pallet id of twenty blanks is informed and fails in pass 4", com({{{333, 20}, QString(20, u' ')}}), {},
         QStringLiteral("'' não é um número válido\rLinha 1, posição 333 a 352"), ""},
        {"a pallet id of twenty zeros leaves the pallet columns empty",
         com({{{353, 6}, QStringLiteral("000250")}, {{359, 6}, QStringLiteral("ABC   ")}}), {}, QString(),
         "1.1 1 12345678000195"},
        {"a pallet tare of 250 is 250", com({{{333, 20}, QStringLiteral("00000000000000000007")}, {{353, 6}, QStringLiteral("000250")}}),
         {}, QString(), "1.1 7 250 1 12345678000195"},
        {"both tares zero, gross and net alike: no row and a total of 0",
         com({{{91, 6}, QStringLiteral("000000")}, {{97, 6}, QStringLiteral("000000")}, {{150, 6}, QStringLiteral("053500")}}),
         {}, QString(), "0 1 12345678000195"},
        {"both tares zero, net below gross: no row either",
         com({{{91, 6}, QStringLiteral("000000")}, {{97, 6}, QStringLiteral("000000")}, {{150, 6}, QStringLiteral("053500")},
              {{85, 6}, QStringLiteral("053400")}}),
         {}, QString(), "0 1 12345678000195"},
        {"both tares zero, gross and net equal but written apart",
         com({{{91, 6}, QStringLiteral("000000")}, {{97, 6}, QStringLiteral("000000")}, {{150, 6}, QStringLiteral("053500")},
              {{85, 6}, QStringLiteral(" 53500")}}),
         {QStringLiteral("1|91 a 96 e |000000e000000|Soma de Tara Embalagem com Tara Total ficando zerada")}, QString(), ""},
        {"a tare that is not a number stops pass 3", com({{{97, 6}, QStringLiteral("00A000")}}), {},
         QStringLiteral("'00A000' não é um número válido\rLinha 1, posição 97 a 102"), ""},
        {"series A1 fails in pass 4", com({{{4, 3}, QStringLiteral("A1 ")}}), {},
         QStringLiteral("'A1' não é um número válido\rLinha 1, posição 4 a 6"), ""},
        {"a species that is not a number stops at its lookup", com({{{390, 9}, QStringLiteral("00000000X")}}), {},
         QStringLiteral("'00000000X' não é um número válido\rLinha 1, posição 390 a 398"), ""},
        {"a blank age: its row, then the stop", com({{{400, 9}, QString(9, u' ')}}),
         {QStringLiteral("1|400 a 408||Idade do Animal não informada")},
         QStringLiteral("'' não é um número válido\rLinha 1, posição 400 a 408"), ""},
        {"an unknown product", com({{{37, 12}, QStringLiteral("Z999")}}),
         {QStringLiteral("1|37 a 48|Z999|Produto (Z999) não configurado para o fornecedor (Cadastro de Materiais -> Aba "
                         "Compra -> Grupo Fornecedores)!  Linha (1)")},
         QString(), ""},
        {"31 February", com({{{53, 8}, QStringLiteral("31022026")}}), {},
         QStringLiteral("'31/02/2026' não é uma data válida\rLinha 1, posição 53 a 60"), ""},
        {"a date's month and year are trimmed, its day is not", com({{{61, 8}, QStringLiteral("05 72026")}}), {}, QString(),
         "1.1 1 12345678000195"},
    };
    for (const CasoLinha& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(QStringLiteral("LINHA.TXT"), QStringList{caso.linha()}), id);
        EXPECT_EQ(r.linhas, caso.linhas) << r.linhas.join(u'\n').toStdString();
        // A line too short is told with the text of its own row, and not with the general message.
        // The last row is looked at because the stop ends the list; a line too long also gives a
        // structure row but ends in the general message.
        const bool estrutura = !caso.linhas.isEmpty() && caso.linhas.last().endsWith(minimo);
        if (estrutura) {
            EXPECT_EQ(r.mensagens, QStringList{minimo}) << "its own box and no other";
        } else if (!caso.falha.isEmpty()) {
            // Comes before the test for rows because a case can have both. The blank age lists its
            // row and then fails to convert, and the message shown is the failure's.
            EXPECT_EQ(r.mensagens, QStringList{caso.falha});
        } else if (!caso.linhas.isEmpty()) {
            EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
            EXPECT_TRUE(r.habilitado);
        } else {
            EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
            EXPECT_EQ(coluna(id, caso.expressao), caso.colunas);
            // A stored line ends here. What follows holds for the three kinds of refusal alike:
            // marked divergent, one click on the button, and neither file nor item kept.
            continue;
        }
        EXPECT_TRUE(r.divergente);
        EXPECT_EQ(r.cliques, 1);
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(itens(id), "0");
    }
}

TEST_F(Leitura447Test, TheIntegrationLookupsRunOnlyWhenTheirKeyChanges)
{
    // Varies just the three keys of the slaughter block, so any row in the list comes from one of
    // their lookups.
    const auto linha = [](const char* cnpj, const char* especie, const char* idade) {
        Caixa447 c = caixa();
        c.cnpj = QString::fromLatin1(cnpj);
        c.especie = QString::fromLatin1(especie);
        c.idade = QString::fromLatin1(idade);
        return c.linha();
    };
    const QString fornecedorFalta = QStringLiteral("Fornecedor não localizado em Fornecedor Integração");
    const QString especieFalta = QStringLiteral("Espécie não parametrizada em Fornecedor Integração");
    // The two blanks after the first word are part of the text the reading gives, and the
    // comparison is exact.
    const QString idadeFalta = QStringLiteral("Idade  não parametrizada em Fornecedor Integração");
    const QStringList linhas{
        linha("99999999000100", "000000001", "000000003"),  // 1: unknown CNPJ (so species and age too)
        linha("99999999000100", "000000001", "000000003"),  // 2: nothing changes: nothing looked up
        linha("99999999000100", "000000001", "000000003"),  // 3: the same
        linha("12345678000195", "000000001", "000000003"),  // 4: a known CNPJ; species and age unchanged
        linha("99999999000100", "000000001", "000000003"),  // 5: the unknown CNPJ again: reported again
        linha("99999999000100", "000000002", "000000003"),  // 6: the species changes: looked up again
        linha("12345678000195", "000000009", "000000003"),  // 7: known CNPJ, unknown species
        linha("12345678000195", "000000009", "000000004"),  // 8: the age changes: unknown
    };
    const qint64 id = importacao();
    const Resultado r = le(arquivo(QStringLiteral("ABATE.TXT"), linhas), id);
    EXPECT_EQ(r.linhas, (QStringList{
                            QStringLiteral("1|434 a 447|99999999000100|") + fornecedorFalta,
                            QStringLiteral("1|390 a 398|000000001|") + especieFalta,
                            QStringLiteral("1|400 a 408|000000003|") + idadeFalta,
                            QStringLiteral("5|434 a 447|99999999000100|") + fornecedorFalta,
                            QStringLiteral("6|390 a 398|000000002|") + especieFalta,
                            QStringLiteral("7|390 a 398|000000009|") + especieFalta,
                            QStringLiteral("8|400 a 408|000000004|") + idadeFalta,
                        }))
        << r.linhas.join(u'\n').toStdString();
}

// ---- The frame ----

TEST_F(Leitura447Test, EmptyFileAndWrongExtension)
{
    {
        // A file of no bytes at all. It is refused with its own message and without rows, but the
        // import is marked as for any other refusal.
        const qint64 id = importacao();
        const Resultado r = le(arquivo(QStringLiteral("VAZIO.TXT"), QByteArray()), id);
        EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("ERRO! O arquivo está vazio. Por favor verifique.")});
        EXPECT_EQ(messages.log().last().title, QStringLiteral("Erro"));
        EXPECT_TRUE(r.linhas.isEmpty());
        EXPECT_EQ(status(id), "D");
    }
    // The third name has the extension in its folder and none of its own, so a check that looked
    // for .txt anywhere in the path would let it through.
    for (const char* nome : {"CAIXAS.CSV", "CAIXAS", "pasta.txt/CAIXAS"}) {
        SCOPED_TRACE(nome);
        const qint64 id = importacao();
        // The folder has to exist before arquivo opens a file in it. mkpath also succeeds when it
        // is already there, so calling it on each round does no harm.
        QDir(folder.path()).mkpath(QStringLiteral("pasta.txt"));
        const Resultado r = le(arquivo(QString::fromLatin1(nome), QStringList{caixa().linha()}), id);
        EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Extensão de arquivo inválida!")}) << "its own box and no other";
        EXPECT_TRUE(r.linhas.isEmpty());
        EXPECT_TRUE(r.divergente);
        EXPECT_EQ(status(id), "D");
    }
    // The extension in any case is accepted, and a file named only ".txt" has it.
    const Resultado r = le(arquivo(QStringLiteral(".txt"), QStringList{caixa().linha()}), importacao());
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
}

// A file of byte-order marks only has no text, whether its lines are checked as it is read piece by piece or
// once it is loaded: it is the empty file, not a line too short.
TEST_F(Leitura447Test, AFileOfByteOrderMarksOnlyIsRefusedAsEmpty)
{
    // Two marks as well as one, because dropping only the first would leave the second as a line
    // of one character, and the refusal would then be about its length.
    for (const QByteArray& marcas : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF")}) {
        SCOPED_TRACE(marcas.toHex().toStdString());
        const qint64 id = importacao();
        const Resultado r = le(arquivo(QStringLiteral("MARCAS.TXT"), marcas), id);
        EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("ERRO! O arquivo está vazio. Por favor verifique.")});
        EXPECT_TRUE(r.linhas.isEmpty()) << r.linhas.join(u'\n').toStdString();
        EXPECT_EQ(status(id), "D");
    }
}

// The screen showed the import pending, and another user has since generated or cancelled it: the file goes
// into no import but a pending or divergent one, whatever its boxes, and the other user's status stays.
TEST_F(Leitura447Test, AFileIsRefusedByAnImportAnotherUserGeneratedOrCancelledMeanwhile)
{
    struct Caso {
        const char* status;
        const char* legenda;
    };
    for (const Caso& c : {Caso{"I", "Importado"}, Caso{"C", "Cancelado"}}) {
        SCOPED_TRACE(c.status);
        const qint64 id = importacao(QString::fromLatin1(c.status));
        // Both lines are good, so the state of the import is the single reason for the refusal.
        // The state is read from the database, not from the header le fills in, which does not
        // carry it.
        const Resultado r = le(arquivo(QStringLiteral("DEPOIS.TXT"), QStringList{caixa().linha(), caixa().linha()}), id);
        EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("A Importação %1 foi alterada por outro usuário (situação atual: %2). "
                                                          "Operação cancelada.")
                                               .arg(id)
                                               .arg(QString::fromLatin1(c.legenda))});
        EXPECT_FALSE(r.divergente) << "the other user's status is not written over";
        EXPECT_EQ(status(id), c.status);
        EXPECT_EQ(arquivos(id), "0");
        // The whole table is counted: a refused reading must not leave boxes reserved, or a later
        // import of the same boxes would find them taken.
        EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_caixa_reserva"), "0");
    }
    {
        SCOPED_TRACE("removed");
        const qint64 id = importacao();
        // Deleted after its id was taken, as another user would do it. There is no row left to
        // read a state from, so the message says excluída in its place.
        seed->exec(QStringLiteral("delete from zorla_ven.importacao_produto where id_importacao_produto = $1"), {id});
        const Resultado r = le(arquivo(QStringLiteral("DEPOIS.TXT"), QStringList{caixa().linha()}), id);
        EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("A Importação %1 foi alterada por outro usuário (situação atual: "
                                                          "excluída). Operação cancelada.")
                                               .arg(id)});
        EXPECT_FALSE(r.divergente);
        EXPECT_EQ(arquivos(id), "0");
    }
    // A divergent import still takes its file.
    const qint64 id = importacao(QStringLiteral("D"));
    const Resultado r = le(arquivo(QStringLiteral("DIVERGENTE.TXT"), QStringList{caixa().linha()}), id);
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    // The item is stored although the import was marked by an earlier refusal, which is what lets
    // a user correct the file and add it again to the same import.
    EXPECT_EQ(itens(id), "1");
}

// The server refuses the file's row for a reason of its own while another user holds the import's row (a
// generation under way): the reading tells its own refusal after the lock wait at most, instead of waiting for
// the other user to end, and marks the import divergent once that user lets it go.
TEST_F(Leitura447Test, AFileRefusedForItsOwnReasonWhileAnotherUserHoldsTheImportIsToldWithoutWaitingForThatUser)
{
    recusaArquivos();
    const qint64 id = importacao();
    // A connection of its own, whose open transaction keeps the row locked until the thread rolls
    // it back. The main thread uses it before the thread starts and not after, as one libpq
    // connection must not serve two threads at once.
    auto outra = testDb->connect();
    test::execOrThrow(outra.get(), "begin; select 1 from zorla_ven.importacao_produto where id_importacao_produto = "
                                       + std::to_string(id) + " for update");
    // The other user ends when the reading's divergence mark waits for its row (the reading told its refusal), or
    // after ten seconds of the reading waiting for it.
    std::atomic<bool> esperouOutro{false};
    std::thread outroUsuario([&] {
        auto olha = testDb->connect();
        // Looks 200 times at 50 ms, which makes the ten seconds. The update it waits for is the
        // divergence mark, sent after the refusal was told, so seeing it blocked proves the
        // reading got that far with the lock still held. Reaching the last turn without it sets
        // the flag.
        for (int i = 0; i < 200; ++i) {
            if (test::scalarOrThrow(olha.get(), "select count(*) from pg_stat_activity where wait_event_type = 'Lock' "
                                                "and query ilike 'update zorla_ven.importacao_produto set status%'")
                != "0")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (i == 199)
                esperouOutro = true;
        }
        // Runs whether or not the wait was seen. The mark is blocked by this lock, so without the
        // rollback le would not come back and the join below would never be reached.
        test::execOrThrow(outra.get(), "rollback");
    });
    // 300 ms against the ten seconds of the thread: the reading gives up its own wait for the row
    // long before the other user ends. The variable is taken away again before the first ASSERT,
    // which could leave the test early and pass the limit on to others.
    qputenv("ZORLA_LOCK_TIMEOUT_MS", "300");
    const Resultado r = le(arquivo(QStringLiteral("PROPRIA.TXT"), QStringList{caixa().linha()}), id);
    qunsetenv("ZORLA_LOCK_TIMEOUT_MS");
    outroUsuario.join();
    // The trigger goes before the checks for the same reason: an ASSERT that fails must not leave
    // the server refusing file rows.
    aceitaArquivos();
    EXPECT_FALSE(esperouOutro) << "the reading waited for the other user's end";
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].startsWith(QStringLiteral("Falha ao gravar o arquivo.\rErro: "))) << r.mensagens[0].toStdString();
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("arquivo recusado pelo servidor"))) << r.mensagens[0].toStdString();
    EXPECT_TRUE(r.divergente);
    EXPECT_EQ(status(id), "D");
    EXPECT_EQ(arquivos(id), "0");
}

// The server refuses the file's row for a reason of its own while another user holds the import's row: a hold
// that lets the import be read (a key share) tells the reading's own refusal at once; a
// hold that ends with the import generated while the reading waits tells that user's change, and leaves it.
TEST_F(Leitura447Test, AFileRefusedForItsOwnReasonTellsWhatTheOtherUsersHoldLeft)
{
    recusaArquivos();
    struct Caso {
        const char* trava;  // what the other user does, then ends with `fim`
        const char* fim;
        bool esperaOutro;  // the reading waits for the other user's end
        const char* mensagem;  // %1 the import
        const char* status;
    };
    // In PostgreSQL a key share lock lets others take a key share and change columns outside the
    // key, so in the first case neither the look at the import nor the mark D has to wait. FOR
    // UPDATE blocks both, so in the second case the reading waits and then finds the status the
    // other user committed.
    const Caso casos[] = {
        {"select 1 from zorla_ven.importacao_produto where id_importacao_produto = %1 for key share", "rollback", false,
         "Falha ao gravar o arquivo.\rErro: ", "D"},
        {"select 1 from zorla_ven.importacao_produto where id_importacao_produto = %1 for update",
         "update zorla_ven.importacao_produto set status = 'I' where id_importacao_produto = %1; commit", true,
         "A Importação %1 foi alterada por outro usuário (situação atual: Importado). Operação cancelada.", "I"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.trava);
        const qint64 id = importacao();
        // The plain "rollback" has no place for the id, and arg on a text without one only gives a
        // warning, so it is returned as it is.
        const auto comId = [&](const char* texto) {
            const QString t = QString::fromUtf8(texto);
            return t.contains(u"%1") ? t.arg(id) : t;
        };
        auto outra = testDb->connect();
        test::execOrThrow(outra.get(), "begin; " + comId(c.trava).toStdString());
        // The other user ends once something waits for its row (the reading, or past it the reading's divergence
        // mark), or once the reading is done.
        std::atomic<bool> esperou{false}, lido{false};
        std::thread outroUsuario([&] {
            auto olha = testDb->connect();
            // 400 looks at 25 ms, ten seconds at most. The query text also appears in this very
            // statement and, in the first case, in the one that took the hold, but neither is
            // waiting for a lock, so the condition on wait_event_type leaves them out.
            for (int i = 0; i < 400 && !lido && !esperou; ++i) {
                esperou = test::scalarOrThrow(olha.get(), "select count(*) from pg_stat_activity where wait_event_type = 'Lock' "
                                                          "and query ilike '%for key share%'") != "0";
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            test::execOrThrow(outra.get(), comId(c.fim).toStdString());
        });
        // Ten seconds here, unlike the test before: the reading has to outlast the other user to
        // see how the import was left, instead of giving up and telling its own refusal.
        qputenv("ZORLA_LOCK_TIMEOUT_MS", "10000");
        const Resultado r = le(arquivo(QStringLiteral("PROPRIA.TXT"), QStringList{caixa().linha()}), id);
        qunsetenv("ZORLA_LOCK_TIMEOUT_MS");
        // Ends the thread's loop when nothing ever waited, as in the key share case. Without it
        // the join would last until the loop runs out.
        lido = true;
        outroUsuario.join();
        EXPECT_EQ(esperou, c.esperaOutro) << "the reading's wait for the other user";
        ASSERT_EQ(r.mensagens.size(), 1);
        // Just the beginning is compared, because after "Erro: " comes the server's own text, with
        // its context. For the second case the beginning is the whole message.
        EXPECT_TRUE(r.mensagens[0].startsWith(comId(c.mensagem))) << r.mensagens[0].toStdString();
        EXPECT_EQ(status(id), c.status);
        EXPECT_EQ(arquivos(id), "0");
    }
    aceitaArquivos();
}

// The server refuses the file's row for a reason of its own, and the connection is lost while the reading waits
// for another user's hold on the import to see how it stands: the loss is told, and the import is left as the
// database holds it.
TEST_F(Leitura447Test, AFileRefusedWhoseConnectionIsLostWhileItWaitsForTheImportTellsTheLoss)
{
    recusaArquivos();
    const qint64 id = importacao();
    auto outra = testDb->connect();
    test::execOrThrow(outra.get(), "begin; select 1 from zorla_ven.importacao_produto where id_importacao_produto = "
                                       + std::to_string(id) + " for update");
    std::atomic<bool> cortou{false}, lido{false};
    // Ends the session found waiting for the import's row. count over pg_terminate_backend is not
    // zero once a waiting session was ended, which stops the loop. The other user's lock is
    // released afterwards in any case, so nothing stays blocked on it.
    std::thread corte([&] {
        auto olha = testDb->connect();
        for (int i = 0; i < 400 && !lido && !cortou; ++i) {
            cortou = test::scalarOrThrow(olha.get(), "select count(pg_terminate_backend(pid)) from pg_stat_activity where "
                                                     "wait_event_type = 'Lock' and query ilike '%for key share%'") != "0";
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        test::execOrThrow(outra.get(), "rollback");
    });
    qputenv("ZORLA_LOCK_TIMEOUT_MS", "10000");
    const Resultado r = le(arquivo(QStringLiteral("PERDIDA.TXT"), QStringList{caixa().linha()}), id);
    qunsetenv("ZORLA_LOCK_TIMEOUT_MS");
    lido = true;
    corte.join();
    // host is the connection the reading lost. PQreset opens a new session with the same
    // parameters, and what was set in the old one is gone, so set_empresa is called again before
    // the later tests use it.
    PQreset(host.get());
    ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
    test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
    aceitaArquivos();
    EXPECT_TRUE(cortou) << "the reading never waited for the import";
    ASSERT_EQ(r.mensagens.size(), 1) << r.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(r.mensagens[0],
              QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado."));
    EXPECT_FALSE(r.divergente);
    // Still P: a reading that lost its connection cannot know how the import stands, so it does
    // not mark it, unlike a refusal whose cause lies in the file or the server's rules.
    EXPECT_EQ(status(id), "P");
    EXPECT_EQ(arquivos(id), "0");
}

TEST_F(Leitura447Test, AStructuralFaultStopsAtItsLineBeforeAnyLookup)
{
    QStringList linhas;
    for (int i = 0; i < 10; ++i)
        linhas << caixa().linha();
    linhas[0] += u'X';  // too long: a row, and on
    linhas[2] = linhas[2].left(150);
    linhas[5] = linhas[5].left(10);  // never examined
    const qint64 id = importacao();
    const Resultado r = le(arquivo(QStringLiteral("ESTRUTURA.TXT"), linhas), id);
    // The rows found before the stop stay in the list with the row of the stop, but the message is
    // the one of the stop.
    EXPECT_EQ(r.linhas, (QStringList{QStringLiteral("1|1 a 447||Não possui a quantidade máxima de caracteres permitidos."),
                                     QStringLiteral("3|1 a 206||Não possui a quantidade mínima de caracteres necessários.")}));
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("Não possui a quantidade mínima de caracteres necessários.")});
    EXPECT_EQ(r.cliques, 1) << "the button is clicked; it shows the report only when enabled";
    EXPECT_FALSE(r.habilitado);
    EXPECT_EQ(status(id), "D");
    // Q_Transacao, begin, rollback: no lookup ran.
    EXPECT_EQ(r.idasAoServidor, 3u);
}

// The checks run over stretches of TamanhoLote lines on several threads: read in stretches of two lines and
// in one stretch, each file gives the same rows in the same order, the same boxes, the same progress and the
// same outcome; a structure stop still sends nothing.
TEST_F(Leitura447Test, TheChecksRunInStretchesListWhatOnePassLists)
{
    // Built from a QChar because a NUL inside a plain C string would end it; joined this way it
    // takes up one position of the field like any character.
    const QString nul(QChar(u'\0'));
    using Muda = std::function<QString(Caixa447)>;  // the line of a box changed
    struct Caso {
        const char* nome;
        std::map<int, Muda> linhas;  // line index -> its change
        bool estrutura = false;      // a structure stop: nothing sent
    };
    const Muda longa = [](Caixa447 c) { return c.linha() + u'X'; };
    const Muda curta = [](Caixa447 c) { return c.linha().left(150); };
    const Muda semLiquido = [](Caixa447 c) { c.liquido = QStringLiteral("000000"); return c.linha(); };
    const Muda nuloCaixa = [&](Caixa447 c) { c.caixa = QStringLiteral("12") + nul + QStringLiteral("34"); return c.linha(); };
    const Muda nuloSif = [&](Caixa447 c) { c.sif = QStringLiteral("12") + nul + QStringLiteral("4"); return c.linha(); };
    const Muda nuloCnpj = [&](Caixa447 c) { c.cnpj = QStringLiteral("123456") + nul + QStringLiteral("8000195"); return c.linha(); };
    const Muda taraRuim = [](Caixa447 c) { c.taraInterna = QStringLiteral("0a0100"); return c.linha(); };
    // Nine lines in stretches of two split as 0 and 1, 2 and 3, 4 and 5, 6 and 7, then 8 alone.
    // Faults at 1 and 2 lie on both sides of the first edge, and 8 tests a last stretch that is
    // not full. In the stop cases, faults after the short line sit in other stretches, which may
    // be checked before it is found, and must still not be listed.
    const std::vector<Caso> casos = {
        {"clean", {}},
        {"structure rows at the first, an edge and the last line", {{0, longa}, {1, longa}, {2, longa}, {8, longa}}},
        {"structure stop after an edge", {{1, longa}, {2, longa}, {3, curta}, {4, longa}, {6, curta}}, true},
        {"structure stop at the last line", {{0, longa}, {8, curta}}, true},
        {"contents faults at the first, an edge and the last line", {{0, semLiquido}, {1, semLiquido}, {2, semLiquido}, {8, semLiquido}}},
        {"NULs in keys and outside them at the first, an edge and the last line",
         {{0, nuloCaixa}, {1, nuloSif}, {2, nuloCnpj}, {3, nuloCnpj}, {8, nuloCaixa}}},
        {"a tare that does not convert after an edge, NULs after it", {{2, taraRuim}, {4, nuloCaixa}, {7, nuloSif}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QStringList linhas;
        for (int i = 0; i < 9; ++i) {
            const auto muda = caso.linhas.find(i);
            linhas << (muda == caso.linhas.end() ? caixa().linha() : muda->second(caixa()));
        }
        const QString caminho = arquivo(QStringLiteral("TRECHOS.TXT"), linhas);
        // Index 0 holds the reading in stretches of two, index 1 the one in a single stretch. The
        // second is the measure for the first, so no rows are written out here.
        Resultado porLote[2];
        int posicao[2] = {};
        std::string situacao[2], guardados[2];
        const int lotes[2] = {2, 100000};
        for (int k = 0; k < 2; ++k) {
            const qint64 id = importacao();
            ProgressoTeste progresso;
            // The text of the contents phase comes when the structure is done, so valor is still
            // the structure's. Later it would be the position of another phase.
            progresso.aoMostrar = [&](const QString& t) {
                if (t == QStringLiteral("Verificando integridade do conteúdo do arquivo..."))
                    posicao[k] = progresso.valor;  // the structure's progress as it let the file through
            };
            porLote[k] = le(caminho, id, lotes[k], &progresso);
            // A structure stop never reaches the contents phase and its hook, so the position is
            // the one the reading ended with.
            if (caso.estrutura)
                posicao[k] = progresso.valor;
            situacao[k] = status(id);
            guardados[k] = coluna(id, "i.numero_caixa || ':' || i.peso_liquido");
            // Cancelled, so that the same boxes read again are not already imported.
            seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
        }
        // The clean case is the single one without changed lines, and it alone may give no rows.
        // This keeps two equally empty lists from passing for equal ones.
        EXPECT_EQ(porLote[0].linhas.isEmpty(), caso.linhas.empty());
        EXPECT_EQ(porLote[0].linhas, porLote[1].linhas) << porLote[0].linhas.join(u'\n').toStdString();
        EXPECT_EQ(porLote[0].mensagens, porLote[1].mensagens);
        // The position has to come out the same however the threads shared the lines, so it cannot
        // depend on which stretch ended first.
        EXPECT_EQ(posicao[0], posicao[1]);
        EXPECT_EQ(situacao[0], situacao[1]);
        EXPECT_EQ(guardados[0], guardados[1]);
        if (caso.estrutura) {
            EXPECT_EQ(porLote[0].idasAoServidor, 3u) << "a structure stop sends nothing";
        }
    }
}

TEST_F(Leitura447Test, EveryFaultOfEveryLineIsListedAndTheReportOpens)
{
    QStringList linhas;
    for (int i = 0; i < 4; ++i) {
        Caixa447 c = caixa();
        // Each line has an unknown code of its own and no net weight, two faults found at
        // different moments: one by the check of the contents, the other by the lookup of the
        // products.
        c.produto = QStringLiteral("NAO%1").arg(i);
        c.liquido = QStringLiteral("000000");
        linhas << c.linha();
    }
    const qint64 id = importacao();
    const Resultado r = le(arquivo(QStringLiteral("TODAS.TXT"), linhas), id);
    ASSERT_EQ(r.linhas.size(), 8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(r.linhas[2 * i].startsWith(QStringLiteral("%1|85 a 90|000000|").arg(i + 1)));
        EXPECT_TRUE(r.linhas[2 * i + 1].startsWith(QStringLiteral("%1|37 a 48|NAO%2|Produto (NAO%2)").arg(i + 1).arg(i)));
    }
    EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
    EXPECT_TRUE(r.habilitado);
    EXPECT_EQ(r.cliques, 1);
    EXPECT_EQ(r.status.last(), QString()) << "the refusal clears the status";
    EXPECT_EQ(arquivos(id), "0");
}

TEST_F(Leitura447Test, A31stOfFebruaryOnLineTenRollsBackTheFileAndNineItems)
{
    QStringList linhas;
    for (int i = 0; i < 10; ++i)
        linhas << caixa().linha();
    // replace counts from 0, so 52 is position 53, the first of the production date named in the
    // message. Day, month and year are digits and the field is filled, so it is only refused when
    // the text is turned into a date.
    linhas[9].replace(52, 8, QStringLiteral("31022022"));
    // With 4 the lines go in chunks of 4, 4 and 2, so the fault lies in the third one and the
    // earlier chunks have to be undone with it.
    for (const int lote : {5000, 4}) {  // one chunk, and nine items stored in chunks before the stop
        SCOPED_TRACE(lote);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(QStringLiteral("FEVEREIRO.TXT"), linhas), id, lote);
        EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("'31/02/2022' não é uma data válida\rLinha 10, posição 53 a 60")});
        EXPECT_TRUE(r.linhas.isEmpty());
        EXPECT_EQ(r.status.last(), QString()) << "the status is cleared with the refusal";
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(itens(id), "0");
        EXPECT_EQ(status(id), "D");
    }
}

TEST_F(Leitura447Test, TheBoxRuleCoversEveryImportNotCancelled)
{
    // The earlier imports belong to another supplier, which shows that the rule on box numbers
    // does not stop at the supplier of the file.
    const qint64 outro = seed->fornecedor({.layout = 1});
    std::vector<std::pair<QString, bool>> casos;  // status of the earlier import, refused
    for (const char* s : {"C", "P", "I", "D"}) {
        Caixa447 c = caixa();
        // The file name carries the status, so the row expected below proves that the box was
        // found in the import of this round and not in some other one.
        const qint64 anterior = seed->importacao({.fornecedor = outro, .layout = 1, .status = QString::fromLatin1(s),
                                                  .nomeArquivo = QStringLiteral("ANTERIOR_%1.TXT").arg(QLatin1String(s)),
                                                  .caixas = {{.numero = c.caixa, .produto = produto}}});
        Q_UNUSED(anterior);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(QStringLiteral("REPETIDA.TXT"), QStringList{c.linha()}), id);
        // A cancelled import gives its boxes back; pending, imported and divergent ones keep them.
        if (QLatin1String(s) == QLatin1String("C")) {
            EXPECT_TRUE(r.linhas.isEmpty()) << s;
            EXPECT_EQ(itens(id), "1");
        } else {
            EXPECT_EQ(r.linhas, QStringList{QStringLiteral("1|182 a 206|%1|A Caixa número (%1) já foi importada no arquivo "
                                                           "(ANTERIOR_%2.TXT)").arg(c.caixa, QLatin1String(s))})
                << s;
        }
    }
    // The same box twice in one file is refused as a box of another file is, naming both lines; two files go into
    // one import.
    const Caixa447 dupla = caixa();
    // One import for the rest of the test. The file with the double box comes first and leaves
    // nothing but the status D, so the totals below are of the two files after it.
    const qint64 id = importacao();
    const Resultado repetida = le(arquivo(QStringLiteral("DUPLA.TXT"), QStringList{dupla.linha(), dupla.linha()}), id);
    EXPECT_EQ(repetida.linhas, QStringList{QStringLiteral("2|182 a 206|%1|A Caixa número (%1) está repetida no arquivo "
                                                          "(linhas 1 e 2)").arg(dupla.caixa)});
    EXPECT_EQ(repetida.mensagens, QStringList{kInconsistencias});
    EXPECT_TRUE(le(arquivo(QStringLiteral("PRIMEIRO.TXT"), QStringList{caixa().linha(), caixa().linha()}), id).mensagens.isEmpty());
    EXPECT_TRUE(le(arquivo(QStringLiteral("SEGUNDO.TXT"), QStringList{caixa().linha()}), id).mensagens.isEmpty());
    EXPECT_EQ(arquivos(id), "2");
    // Two boxes from PRIMEIRO.TXT and one from SEGUNDO.TXT. DUPLA.TXT has added neither a file nor
    // its first, still unrepeated box.
    EXPECT_EQ(itens(id), "3");
    // Reading the first file again now finds its boxes in this very import.
    const Resultado r = le(folder.filePath(QStringLiteral("PRIMEIRO.TXT")), id);
    // One row for each of its two lines: the rule counts the import being read into among those
    // that hold boxes.
    EXPECT_EQ(r.linhas.size(), 2);
}

TEST_F(Leitura447Test, TheStoredTextIsTheLinesEachFollowedByCrLf)
{
    // A file of plain ASCII has its text made from its bytes where it is sent before its lines are made (here
    // for any size), any other from its decoded lines.
    for (const qsizetype antecipado : {kTamanhoParteArquivo, qsizetype(1)})
    for (const QString cliente : {QStringLiteral("AÇOUGUE SÃO JOSÉ 𝄞"), QStringLiteral("ACOUGUE SAO JOSE")}) {
        SCOPED_TRACE(cliente.toStdString() + (antecipado == 1 ? ", sent from the bytes" : ""));
        // With 1 a file of any size is big enough for its text to be sent from its bytes. The
        // accented name still has to go through the decoded lines, so the four combinations cover
        // both ways of making the same text.
        envioAntecipado = antecipado;
        Caixa447 c = caixa();
        c.campos[{261, 60}] = cliente;  // accents and a character beyond the BMP, or none
        const QString linha = c.linha();
        const QString esperado = linha + QStringLiteral("\r\n");
        // In UTF-8 each accented letter takes two bytes and the character beyond the BMP four,
        // while in a QString that one takes two places. The line is so longer in bytes than in
        // characters, and a reading that cut fields by bytes would find the SIF, which lies after
        // the name, in the wrong place.
        QByteArray utf8 = linha.toUtf8();
        struct Caso {
            const char* nome;
            QByteArray bytes;
            int linhas;
        };
        const std::vector<Caso> casos = {
            {"CRLF", utf8 + "\r\n", 1},
            {"LF", utf8 + "\n", 1},
            {"CR", utf8 + "\r", 1},
            {"no terminator", utf8, 1},
            {"BOM", "\xEF\xBB\xBF" + utf8 + "\r\n", 1},
        };
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.nome);
            Caixa447 nova = c;
            // Each case needs a box of its own, since the one before is now stored. Both numbers
            // have ten digits, so changing it in the finished bytes moves nothing else in the
            // line.
            nova.caixa = caixa().caixa;
            QByteArray bytes = caso.bytes;
            bytes.replace(c.caixa.toLatin1(), nova.caixa.toLatin1());
            const qint64 id = importacao();
            const Resultado r = le(arquivo(QStringLiteral("TEXTO.TXT"), bytes), id);
            EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
            QString texto = esperado;
            texto.replace(c.caixa, nova.caixa);
            const std::string guardado = scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                                                + std::to_string(id));
            // One expected text for the five files: line ends of any kind come back as CR LF, a
            // missing last one is added, and the mark at the start is not part of the text.
            EXPECT_EQ(QString::fromStdString(guardado), texto);
            EXPECT_EQ(coluna(id, "codigo_sif"), "1234") << "the fields after the accents do not shift";
        }
    }
    // Plain ASCII, lines ended by LF, CR LF and a lone CR, the last by nothing, sent from the bytes.
    envioAntecipado = 1;
    const Caixa447 a1 = caixa(), a2 = caixa(), a3 = caixa(), a4 = caixa();
    const qint64 ascii = importacao();
    EXPECT_TRUE(le(arquivo(QStringLiteral("MISTO.TXT"),
                           (a1.linha() + u'\n' + a2.linha() + QStringLiteral("\r\n") + a3.linha() + u'\r' + a4.linha()).toLatin1()),
                   ascii)
                    .mensagens.isEmpty());
    // The empty text at the end of the list makes join close the fourth line with CR LF too,
    // although the file ends without one.
    EXPECT_EQ(QString::fromStdString(scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                                            + std::to_string(ascii))),
              QStringList({a1.linha(), a2.linha(), a3.linha(), a4.linha(), QString()}).join(QStringLiteral("\r\n")));
    EXPECT_EQ(itens(ascii), "4");
    // Windows-1252 (no character beyond the BMP there), lines ended by LF, the last by CR LF, one blank line.
    Caixa447 w = caixa();
    w.campos[{261, 60}] = QStringLiteral("AÇOUGUE SÃO JOSÉ");
    Caixa447 w2 = caixa();
    // The accented letters are single bytes here, followed by plain letters, which is not valid
    // UTF-8. The reading has to notice that and decode the file as Windows-1252, or the stored
    // text would differ from the line.
    const QByteArray cp1252 = fmt::encodeWindows1252(w.linha() + u'\n' + w2.linha() + QStringLiteral("\r\n"));
    const qint64 id = importacao();
    EXPECT_TRUE(le(arquivo(QStringLiteral("CP1252.TXT"), cp1252), id).mensagens.isEmpty());
    EXPECT_EQ(QString::fromStdString(scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                                            + std::to_string(id))),
              w.linha() + QStringLiteral("\r\n") + w2.linha() + QStringLiteral("\r\n"));
    EXPECT_EQ(coluna(id, "codigo_sif"), "1234|1234");
}

TEST_F(Leitura447Test, AFileThatCannotBeReadTakesTheFailurePath)
{
    const qint64 id = importacao();
    const QString pasta = folder.filePath(QStringLiteral("PASTA.TXT"));
    // A folder with the right extension passes the check of the name, so the failure comes from
    // trying to read it. It has to end like any failed reading, with one message, the import
    // marked and nothing stored.
    QDir().mkpath(pasta);
    const Resultado r = le(pasta, id);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("PASTA.TXT"))) << r.mensagens[0].toStdString();
    EXPECT_EQ(status(id), "D");
    EXPECT_EQ(arquivos(id), "0");
}

// ---- The mend of the lost mapping ----

TEST_F(Leitura447Test, AMappingLostDuringTheReadingRefusesTheFile)
{
    const qint64 fornecedorProprio = seed->fornecedor({.layout = 1});
    // le and importacao both read this member, so the import and the header get the supplier whose
    // mapping the test removes. The delete below names that supplier, and the products of the
    // fixture's own one stay.
    fornecedor = fornecedorProprio;
    seed->produto({.fornecedor = fornecedorProprio, .codigoFornecedor = QStringLiteral("A100")});
    seed->produto({.fornecedor = fornecedorProprio, .codigoFornecedor = QStringLiteral("SOME")});
    Caixa447 a = caixa();
    Caixa447 b = caixa();
    b.produto = QStringLiteral("SOME");
    ProgressoTeste progresso;
    auto outra = testDb->connect();
    // The text is shown as the storing starts, after the lookups found SOME. The delete goes
    // through another connection without a transaction, so it is committed at once and the reading
    // can see it. Only a second check made while storing can find the code gone.
    progresso.aoMostrar = [&](const QString& texto) {
        if (texto == QStringLiteral("Importando Arquivo..."))
            test::execOrThrow(outra.get(), ("delete from zorla_mat.material_fornecedor where codigo_material_fornecedor = 'SOME' "
                                            "and codigo_fornecedor = " + std::to_string(fornecedorProprio)).c_str());
    };
    const qint64 id = importacao();
    const Resultado r = le(arquivo(QStringLiteral("PERDIDO.TXT"), QStringList{a.linha(), b.linha()}), id, 5000, &progresso);
    EXPECT_EQ(r.linhas, QStringList{QStringLiteral("2|37 a 48|SOME|Produto (SOME) não configurado para o fornecedor "
                                                   "(Cadastro de Materiais -> Aba Compra -> Grupo Fornecedores)!  Linha (2)")});
    EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
    EXPECT_TRUE(r.habilitado);
    EXPECT_EQ(r.cliques, 1);
    EXPECT_EQ(status(id), "D");
    EXPECT_EQ(arquivos(id), "0");
    EXPECT_EQ(itens(id), "0");
}

// ---- Keys the database cannot hold ----

TEST_F(Leitura447Test, ANulInABoxCodeOrCnpjIsAnInconsistencyAtItsLineBeforeAnyLookup)
{
    const QString nul(QChar(u'\0'));
    const QString nulo = QStringLiteral("O campo contém o caractere nulo (NUL), que não pode ser gravado. Por favor "
                                        "verifique o arquivo.");
    struct Caso {
        const char* nome;
        std::function<void(Caixa447&)> muda;
        QString linha;  // the row of line 2
    };
    // In the three keys the row gives the range of the field and its content, with the NUL written
    // out. In any other field it gives the single position: the SIF begins at 329 with 1 and 2, so
    // the NUL is at 331, and the content is left empty.
    const std::vector<Caso> casos = {
        {"box", [&](Caixa447& c) { c.caixa = QStringLiteral("12") + nul + QStringLiteral("34"); },
         QStringLiteral("2|182 a 206|12<NUL>34|") + nulo},
        {"product code", [&](Caixa447& c) { c.produto = QStringLiteral("A1") + nul + QStringLiteral("00"); },
         QStringLiteral("2|37 a 48|A1<NUL>00|") + nulo},
        {"CNPJ of the slaughter block", [&](Caixa447& c) { c.cnpj = QStringLiteral("123456") + nul + QStringLiteral("8000195"); },
         QStringLiteral("2|434 a 447|123456<NUL>8000195|") + nulo},
        // Elsewhere: the line and the character.
        {"SIF", [&](Caixa447& c) { c.sif = QStringLiteral("12") + nul + QStringLiteral("4"); },
         QStringLiteral("2|331||") + nulo},  // the SIF at 329 to 332
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Caixa447 a = caixa();
        Caixa447 b = caixa();
        caso.muda(b);
        const qint64 id = importacao();
        ProgressoTeste progresso;
        const Resultado r = le(arquivo(QStringLiteral("NUL.TXT"), QStringList{a.linha(), b.linha()}), id, 5000, &progresso);
        EXPECT_EQ(r.linhas, QStringList{caso.linha});
        EXPECT_EQ(r.mensagens, QStringList{kInconsistencias});
        EXPECT_TRUE(r.habilitado);
        ASSERT_FALSE(r.status.isEmpty());
        EXPECT_EQ(r.status.last(), QString()) << "the status is cleared";
        // The reading must end before the storing phase, since PostgreSQL cannot hold a NUL in a
        // text and would refuse the row with an error that says nothing of the field.
        EXPECT_FALSE(r.status.contains(QStringLiteral("Importando Arquivo...")));
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
    }
}

// ---- A failed row of the storing ----

TEST_F(Leitura447Test, ARowTheServerRefusesIsNamedByTheFilesLineNotTheCopysRow)
{
    // A rule of the server's own that refuses one box: the fifth line, the second row of the second chunk.
    std::vector<Caixa447> caixas;
    QStringList linhas;
    for (int i = 0; i < 6; ++i) {
        caixas.push_back(caixa());
        linhas << caixas.back().linha();
    }
    seed->execAsSuperuser(QStringLiteral(
                   "create or replace function recusa_caixa_teste() returns trigger language plpgsql as $$ begin "
                   "if new.numero_caixa = '%1' then raise exception 'caixa recusada pelo servidor'; end if; return new; end $$")
                              .arg(caixas[4].caixa));
    seed->execAsSuperuser(QStringLiteral("create trigger recusa before insert on zorla_ven.importacao_produto_item for each row "
                                         "execute function recusa_caixa_teste()"));
    const qint64 id = importacao();
    const Resultado r = le(arquivo(QStringLiteral("RECUSA.TXT"), linhas), id, 3);
    seed->execAsSuperuser(QStringLiteral("drop trigger recusa on zorla_ven.importacao_produto_item"));
    ASSERT_EQ(r.mensagens.size(), 1);
    const QString& m = r.mensagens[0];
    EXPECT_TRUE(m.startsWith(QStringLiteral("Falha ao gravar os itens do arquivo.\rErro: "))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("caixa recusada pelo servidor"))) << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral("\rLinha 5\rProcessamento Cancelado !"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("line 2"))) << m.toStdString();
    EXPECT_EQ(status(id), "D");
    EXPECT_EQ(arquivos(id), "0");
    // The first box was sent in a chunk before the refused one. Looking for its number over all
    // imports shows that this chunk was undone as well.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item where numero_caixa = '"
                     + caixas[0].caixa.toStdString() + "'"),
              "0");
}

// A copy stopped by the server for a reason of its own (a cancel, a statement timeout, a full disk, a fault of
// its own) stops at whatever row it had reached: the message names no line, and nothing of the file is kept.
TEST_F(Leitura447Test, ACopyStoppedByTheServerNotByARowNamesNoLine)
{
    std::vector<Caixa447> caixas;
    QStringList linhas;
    for (int i = 0; i < 5; ++i) {
        caixas.push_back(caixa());
        linhas << caixas.back().linha();
    }
    const QString caminho = arquivo(QStringLiteral("PARADA.TXT"), linhas);
    // Condition names of PostgreSQL, set as the error code of the exception. The same trigger as
    // for a refused row is used, so the code is all that differs, and the code alone must decide
    // whether a line is named.
    for (const char* estado : {"query_canceled", "disk_full", "internal_error"}) {
        SCOPED_TRACE(estado);
        seed->execAsSuperuser(QStringLiteral(
                       "create or replace function para_copia_teste() returns trigger language plpgsql as $$ begin "
                       "if new.numero_caixa = '%1' then raise exception 'copia parada pelo servidor' using errcode = '%2'; end if; "
                       "return new; end $$")
                                  .arg(caixas[2].caixa, QLatin1String(estado)));
        seed->execAsSuperuser(QStringLiteral("create trigger para before insert on zorla_ven.importacao_produto_item for each row "
                                             "execute function para_copia_teste()"));
        const qint64 id = importacao();
        const Resultado r = le(caminho, id, 2);
        seed->execAsSuperuser(QStringLiteral("drop trigger para on zorla_ven.importacao_produto_item"));
        ASSERT_EQ(r.mensagens.size(), 1);
        const QString& m = r.mensagens[0];
        EXPECT_TRUE(m.startsWith(QStringLiteral("Falha ao gravar os itens do arquivo.\rErro: "))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("copia parada pelo servidor"))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(kFalhaSemLinha + QStringLiteral("\rProcessamento Cancelado !"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("Linha 3"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("line 3"))) << m.toStdString();
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(itens(id), "0");
        seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
}

// The items' keys come from their sequence before any row is sent: without it the reading says so, and keeps
// nothing; with it back, the same file is read whole.
TEST_F(Leitura447Test, WithoutTheItemsSequenceTheReadingSaysSoAndKeepsNothing)
{
    QStringList linhas;
    for (int i = 0; i < 5; ++i)
        linhas << caixa().linha();
    const QString caminho = arquivo(QStringLiteral("SEMSEQ.TXT"), linhas);
    // Renamed instead of dropped, so that it keeps its counter and comes back whole. The name is
    // put back before the first ASSERT, which could otherwise end the test with the sequence gone
    // for the tests that follow.
    seed->execAsSuperuser(QStringLiteral("alter sequence zorla_ven.sq_importacao_produto_item rename to sq_importacao_produto_item_fora"));
    const qint64 id = importacao();
    const Resultado r = le(caminho, id, 2);
    seed->execAsSuperuser(QStringLiteral("alter sequence zorla_ven.sq_importacao_produto_item_fora rename to sq_importacao_produto_item"));
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("Sequence ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ITEM não existe!")))
        << r.mensagens[0].toStdString();
    EXPECT_EQ(arquivos(id), "0");
    EXPECT_EQ(itens(id), "0");
    // The same import and the same boxes: the failed reading left neither items nor reservations
    // in the way, and the status D it left does not keep the file out.
    const Resultado deNovo = le(caminho, id, 2);
    EXPECT_TRUE(deNovo.mensagens.isEmpty()) << deNovo.mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(itens(id), "5");
}

// The rows go in one copy made while it is sent, a piece per chunk: a row the server refuses at the first, a
// middle or the last line is named by that line whichever piece carried it, nothing of the file is kept, and
// the next reading of the same file stores it whole.
TEST_F(Leitura447Test, ARowRefusedAtTheFirstMiddleOrLastLineOfTheCopyIsNamedAndNothingIsKept)
{
    std::vector<Caixa447> caixas;
    QStringList linhas;
    for (int i = 0; i < 7; ++i) {
        caixas.push_back(caixa());
        linhas << caixas.back().linha();
    }
    const QString caminho = arquivo(QStringLiteral("RECUSA7.TXT"), linhas);
    for (const int recusada : {1, 4, 7}) {
        SCOPED_TRACE(recusada);
        // The function is replaced on each round with the number of another box, while the trigger
        // is dropped and made again, so one box at a time is refused.
        seed->execAsSuperuser(QStringLiteral(
                       "create or replace function recusa_caixa_teste() returns trigger language plpgsql as $$ begin "
                       "if new.numero_caixa = '%1' then raise exception 'caixa recusada pelo servidor'; end if; return new; end $$")
                                  .arg(caixas[size_t(recusada - 1)].caixa));
        seed->execAsSuperuser(QStringLiteral("create trigger recusa before insert on zorla_ven.importacao_produto_item for each row "
                                             "execute function recusa_caixa_teste()"));
        const qint64 id = importacao();
        const Resultado r = le(caminho, id, 2);
        seed->execAsSuperuser(QStringLiteral("drop trigger recusa on zorla_ven.importacao_produto_item"));
        ASSERT_EQ(r.mensagens.size(), 1);
        const QString& m = r.mensagens[0];
        EXPECT_TRUE(m.startsWith(QStringLiteral("Falha ao gravar os itens do arquivo.\rErro: "))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("caixa recusada pelo servidor"))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("\rLinha %1\rProcessamento Cancelado !").arg(recusada))) << m.toStdString();
        EXPECT_EQ(status(id), "D");
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(itens(id), "0");
        seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
    const qint64 id = importacao();
    const Resultado r = le(caminho, id, 2);
    EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(itens(id), "7");
    // Ordered by item key and compared with the order of the file: the keys must follow the lines
    // even though the rows were sent in four pieces.
    EXPECT_EQ(scalar("select string_agg(i.numero_caixa, ',' order by i.id_importacao_produto_item) from "
                     "zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a using "
                     "(id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id)),
              [&] {
                  QStringList l;
                  for (const Caixa447& c : caixas)
                      l << c.caixa;
                  return l.join(u',').toStdString();
              }());
}

// ---- All or nothing, and the round trips ----

TEST_F(Leitura447Test, AFailureOfAnyStatementLeavesNothingOfTheFile)
{
    QStringList linhas;
    for (int i = 0; i < 5; ++i)
        linhas << caixa().linha();
    const QString caminho = arquivo(QStringLiteral("CINCO.TXT"), linhas);
    // A clean reading, to count its statements: two chunks of items.
    banco().failStatement(0);
    {
        const qint64 id = importacao();
        ASSERT_TRUE(le(caminho, id, 3).mensagens.isEmpty());
        // Cancelled so that its boxes are free again. Otherwise the readings below would be
        // refused for repeated boxes and not for the statement made to fail.
        seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
    const quint64 comandos = banco().statementsSent();
    // Guards the loop below, which would pass without testing anything if the count came back as
    // 0.
    ASSERT_GT(comandos, 8u);
    for (quint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        const qint64 id = importacao();
        // Each round fails one statement further on, up to the last one the clean reading sent, so
        // a failure is tried at each point from the opening of the transaction to its end. It is
        // switched off right after the reading, before the next round sets its own.
        banco().failStatement(n);
        const Resultado r = le(caminho, id, 3);
        banco().failStatement(0);
        ASSERT_EQ(r.mensagens.size(), 1);
        // A failure while the keys are taken from a sequence is told as a message about the
        // sequence, without the text of the failure, hence the second form.
        EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("falha provocada pelo teste"))
                    || r.mensagens[0].startsWith(QStringLiteral("Sequence ")))
            << r.mensagens[0].toStdString();
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(itens(id), "0");
        EXPECT_EQ(status(id), "D");
        seed->exec(QStringLiteral("update zorla_ven.importacao_produto set status = 'C' where id_importacao_produto = $1"), {id});
    }
}

// The server gone while the lookups' chunks run one after another (the boxes' chunks done, the products' one
// waiting): one box saying the connection was lost, nothing of the file stored, the import not marked divergent.
TEST_F(Leitura447Test, TheServerGoneAmidTheLookupsShowsOneBoxAndStoresNothing)
{
    QStringList linhas;
    for (int i = 0; i < 7; ++i)
        linhas << caixa().linha();
    const QString caminho = arquivo(QStringLiteral("SETE.TXT"), linhas);
    const qint64 id = importacao();
    Resultado r;
    {
        // Made for the products' table, so the session is ended when that lookup is reached, after
        // those of the boxes. Seven lines in chunks of 2 give four chunks, which puts the cut in
        // the middle of a row of lookups. Visto tells whether it happened, as a reading that ended
        // earlier would prove nothing.
        CorteNaEspera corte(*testDb, host.get(), "zorla_mat.material_fornecedor");
        r = le(caminho, id, 2);
        EXPECT_TRUE(corte.Visto()) << "the session was ended as the products were looked up";
    }
    ASSERT_EQ(r.mensagens.size(), 1) << r.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(r.mensagens[0],
              QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado."));
    // The mark is left out on purpose of the outcome checked here: with the connection gone the
    // import stays P, as it was before the reading.
    EXPECT_FALSE(r.divergente);
    EXPECT_EQ(status(id), "P");
    EXPECT_EQ(arquivos(id), "0");
    EXPECT_EQ(itens(id), "0");
    // The same connection serves the tests that follow, so it is opened again and given its
    // company before this one ends.
    PQreset(host.get());
    ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
    zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
}

TEST_F(Leitura447Test, TheRoundTripsDoNotGrowWithTheLinesAndTheSumsAreTheFiles)
{
    const auto escreve = [this](const QString& nome, int quantas, test::Arquivo447& totais) {
        const QString caminho = folder.filePath(nome);
        totais = test::Arquivo447::escreve(caminho, quantas, {QStringLiteral("A100"), QStringLiteral("B200")}, true, 30,
                                           ultimaCaixa + 1);
        // Moves the shared counter past the numbers the file used, from ultimaCaixa + 1 on.
        // Without it the second file, and the boxes of later tests, would repeat them.
        ultimaCaixa += quantas;
        return caminho;
    };
    test::Arquivo447 t1, t4;
    const QString mil = escreve(QStringLiteral("MIL.TXT"), 1000, t1);
    const QString quatroMil = escreve(QStringLiteral("QUATROMIL.TXT"), 4000, t4);
    const qint64 id1 = importacao();
    const qint64 id4 = importacao();
    // Both are read in chunks of 1,000, one chunk against four. At five trips a chunk the three
    // extra ones allow 15 trips more, while a single trip per line would add 3,000.
    const Resultado r1 = le(mil, id1, 1000);
    const Resultado r4 = le(quatroMil, id4, 1000);
    ASSERT_TRUE(r1.mensagens.isEmpty()) << r1.mensagens.join(u'\n').toStdString();
    ASSERT_TRUE(r4.mensagens.isEmpty());
    for (const auto& [id, t] : {std::make_pair(id1, t1), std::make_pair(id4, t4)}) {
        const std::string filtro = " from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                                   "using (id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(id);
        EXPECT_EQ(scalar("select count(*)" + filtro), std::to_string(t.caixas));
        // The totals were added up as double while the file was written, so the sums are compared
        // within a small margin instead of digit by digit. Together with the count they show that
        // no box was lost, doubled or misread between chunks.
        EXPECT_NEAR(std::stod(scalar("select sum(peso_liquido)" + filtro)), t.liquido, 1e-6);
        EXPECT_NEAR(std::stod(scalar("select sum(quantidade)" + filtro)), t.quantidade, 1e-6);
        EXPECT_NEAR(std::stod(scalar("select sum(tara_interna)" + filtro)), t.taraInterna, 1e-6);
        EXPECT_NEAR(std::stod(scalar("select sum(tara_externa)" + filtro)), t.taraExterna, 1e-6);
        EXPECT_NEAR(std::stod(scalar("select sum(tara_total)" + filtro)), t.taraInterna + t.taraExterna, 1e-6);
    }
    // Per chunk of 1,000: the box lookup, and the storing's re-check, keys and copy (its start and its end).
    EXPECT_LE(r4.idasAoServidor - r1.idasAoServidor, 3u * 5u) << r1.idasAoServidor << " " << r4.idasAoServidor;
    // A ceiling on the total as well, since the difference between the two readings would not show
    // a fixed cost that grew in both.
    EXPECT_LT(r4.idasAoServidor, 35u);
}

TEST_F(Leitura447Test, NumbersFollowTheWorkstationsDecimalSeparator)
{
    fmt::FormatSettings ponto;
    ponto.decimalSeparator = u'.';
    ponto.thousandSeparator = u',';
    // Holds for this test alone: the settings from before come back when troca goes out of scope,
    // so the other tests keep reading numbers with their own separator.
    fmt::ScopedFormatSettings troca(ponto);
    Caixa447 c = caixa();
    c.liquido = QStringLiteral("53,5  ");  // a comma is no separator now: refused in pass 4
    // Written with the point, which is the decimal separator now, so it converts. The tares are
    // converted in pass 3, before the net weight in pass 4; had the point been refused, the
    // message would name the tare and not 85 a 90.
    c.taraInterna = QStringLiteral("000.10");
    const qint64 id = importacao();
    const Resultado r = le(arquivo(QStringLiteral("PONTO.TXT"), QStringList{c.linha()}), id);
    EXPECT_EQ(r.mensagens, QStringList{QStringLiteral("'53,5' não é um número válido\rLinha 1, posição 85 a 90")});
}

}  // namespace
