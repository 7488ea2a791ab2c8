// What a clerk meets when a supplier file cannot be taken, and what the clerk reads: a path that is no regular
// file, a file above the plant's size limit, a file mixing two encodings, a line shorter than its layout, and the
// server failing while the file is stored. Nothing is stored, the status line is cleared, and the message says
// what happened in Portuguese, its lines broken one way.
#include "LeituraUsuarioFixture.h"
#include "support/ScopedEnv.h"

#include "framework/Concorrencia.h"
#include "import/readers/LeituraArquivo.h"
#include "import/readers/LeituraEmbutida.h"
#include "import/engine/MotorLeitura.h"
#include "platform/ui/LibraryApp.h"
#include "support/ImportSeed.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kInconsistencias = QStringLiteral("Existem inconsistências no arquivo.\rProcessamento Cancelado !");

}  // namespace

class ArquivoRecusadoTest : public LeituraUsuarioTest {
protected:
    qint64 caixaSexo(QChar formato = u'P')
    {
        return layout(formato, {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("SEXO"), C("X")}});
    }
};

// A folder, a FIFO or a device is refused at once, saying what it is (a FIFO's opening would wait for a writer,
// a device's reading would never end), before the question and in the reading alike; so is a file above the size
// the plant sets, naming its size, before a byte of it is read.
TEST_F(ArquivoRecusadoTest, APathThatIsNoRegularFileOrIsTooLargeIsRefusedAtOnceSayingWhy)
{
    const QString pasta = folder.filePath(C("pasta.json"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString fifo = folder.filePath(C("fifo.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dispositivo = folder.filePath(C("zero.json"));
    ASSERT_TRUE(QFile::link(C("/dev/zero"), dispositivo));
    const QString grande = escreve(C("grande.json"), QByteArray(2000, ' '));
    ScopedEnv limite;
    limite.set("ZORLA_IMPORTACAO_TAMANHO_MAXIMO", C("1500"));
    const struct {
        QString caminho;
        QString texto;
    } casos[] = {
        {pasta, C("O caminho \"%1\" não é um arquivo, e sim uma pasta: não pode ser importado. Por favor verifique.").arg(pasta)},
        {fifo, C("O caminho \"%1\" não é um arquivo, e sim um pipe nomeado (FIFO): não pode ser importado. Por favor verifique.")
                   .arg(fifo)},
        {dispositivo,
         C("O caminho \"%1\" não é um arquivo, e sim um dispositivo: não pode ser importado. Por favor verifique.").arg(dispositivo)},
        {grande, C("O arquivo tem 2,0 KB (2.000 bytes), acima do limite de 1,5 KB (1.500 bytes) para um arquivo de fornecedor: "
                   "nada foi lido. Por favor verifique se é o arquivo certo.")},
    };
    const qint64 idLayout = caixaSexo(u'J');
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        EXPECT_EQ(RecusaDoCaminho(c.caminho, 1500, C("não localizado")), c.texto);
        const qint64 id = importacao();
        const Resultado r = le(c.caminho, id, idLayout, u'J');
        EXPECT_EQ(r.mensagens, QStringList{c.texto});
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(r.status.value(r.status.size() - 1), QString()) << "the status is cleared";
    }
    EXPECT_EQ(RecusaDoCaminho(folder.filePath(C("nada.json")), 1500, C("não localizado")), C("não localizado"));
}

// The JSON file is read again for its storing through the descriptor its first reading opened: a FIFO put in
// its place meanwhile is not followed (it would hang the screen, or feed it other bytes); what is stored is
// the file that was checked.
TEST_F(ArquivoRecusadoTest, AFifoPutInPlaceOfTheJsonFileBetweenItsReadingsIsNotFollowed)
{
    class Troca : public ProgressoTeste {
    public:
        QString caminho, fifo;
        std::atomic<bool> trocado{false};
        void MostraStatus(const QString& texto) override
        {
            ProgressoTeste::MostraStatus(texto);
            if (texto == QStringLiteral("Verificando integridade da estrutura do arquivo...") && !trocado) {
                EXPECT_EQ(::rename(QFile::encodeName(fifo).constData(), QFile::encodeName(caminho).constData()), 0);
                trocado = true;
            }
        }
    };
    const qint64 idLayout = caixaSexo(u'J');
    const qint64 id = importacao();
    Troca progresso;
    const QString numero = caixa();
    progresso.caminho = escreve(C("troca.json"), C("[{\"c\": \"%1\", \"s\": \"M\"}]\n").arg(numero).toUtf8());
    progresso.fifo = folder.filePath(C("troca.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(progresso.fifo).constData(), 0600), 0);
    // Whoever opens the FIFO to read it gets other bytes: the reading must not be one of them.
    std::atomic<bool> fim{false};
    std::thread escritor([&] {
        while (!fim) {
            const int d = progresso.trocado ? ::open(QFile::encodeName(progresso.caminho).constData(), O_WRONLY | O_NONBLOCK)
                                            : -1;
            if (d >= 0) {
                const char outro[] = "[{\"c\": \"OUTRA\", \"s\": \"F\"}]\n";
                (void)::write(d, outro, sizeof outro - 1);
                ::close(d);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    ListaInconsistencia lista;
    CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
    const int antes = int(messages.messages().size());
    LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
    leitor.ImportaArquivoJSON(progresso.caminho, int(idLayout));
    fim = true;
    escritor.join();
    EXPECT_EQ(messages.messages().mid(antes), QStringList());
    EXPECT_EQ(coluna(id, "numero_caixa || sexo"), (numero + C("M")).toStdString());
    EXPECT_FALSE(banco().inTransaction());
}

// A file whose lines mix UTF-8 and Windows-1252 is refused naming the first line that is not UTF-8, as the
// layout numbers its lines; a file wholly in Windows-1252 is read as such.
TEST_F(ArquivoRecusadoTest, AFileMixingUtf8AndWindows1252IsRefusedNamingItsLine)
{
    const qint64 idLayout = caixaSexo();
    const QByteArray utf8 = C("CX\u00C7\u00C3O%1;M\r\n").toUtf8(), cp1252 = QByteArray("CX\xC7\xC3O%1;F\r\n");
    const qint64 misto = importacao();
    const QByteArray texto = QByteArray(utf8).replace("%1", "01") + QByteArray(utf8).replace("%1", "02")
                             + QByteArray(cp1252).replace("%1", "03");
    const Resultado r = le(escreve(C("misto.txt"), texto), misto, idLayout);
    EXPECT_EQ(r.mensagens, QStringList{C("O arquivo mistura duas codificações de texto (UTF-8 e Windows-1252): os bytes da "
                                         "linha 2 não são UTF-8, e as letras acentuadas seriam gravadas trocadas. Nada foi "
                                         "gravado. Salve o arquivo inteiro em UTF-8 e importe-o novamente.")});
    EXPECT_EQ(arquivos(misto), "0");
    const qint64 so1252 = importacao();
    const Resultado r1252 = le(escreve(C("cp1252.txt"), QByteArray(cp1252).replace("%1", "04")), so1252, idLayout);
    EXPECT_TRUE(r1252.mensagens.isEmpty()) << r1252.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(QString::fromStdString(coluna(so1252, "numero_caixa")), C("CX\u00C7\u00C3O04"));
    // The built-in layouts the same way, the line as their rows number it (from 1 in the fixed-width ones).
    EXPECT_EQ(LinhaForaDoUtf8(texto), 2);
    EXPECT_EQ(LinhaForaDoUtf8(QByteArray("\xEF\xBB\xBF" "a\nb\xE7\n")), 1) << "after a UTF-8 mark, any byte that is not";
    EXPECT_EQ(LinhaForaDoUtf8(QByteArray("a\r\n\xE7\xE3o\rb\xC3\xA7")), 1) << "Windows-1252 first, UTF-8 later";
    EXPECT_EQ(LinhaForaDoUtf8(QByteArray("\xC7\xC3O\n\xE9")), std::nullopt) << "Windows-1252 throughout";
    EXPECT_EQ(LinhaForaDoUtf8(QByteArray("\xED\xA0\x80")), std::nullopt) << "a surrogate is no UTF-8";
}

// A database in another encoding than UTF-8 (LATIN1 here, which DBSync takes over a UTF8 session) stores each text
// in its own encoding, and cannot store a character it lacks ("€", "–"). A file holding one is refused: the clerk
// reads in Portuguese which character it is and why, and nothing is stored. A file whose letters the encoding has
// is read.
TEST_F(ArquivoRecusadoTest, AFileHoldingACharacterTheDatabasesEncodingLacksIsRefusedNamingIt)
{
    test::TestDatabase latin1("LATIN1");
    test::ImportSeed semente(latin1);
    semente.empresa({.codigo = 1});
    const qint64 doFornecedor = semente.fornecedor({});
    semente.produto({.fornecedor = doFornecedor, .codigoFornecedor = C("A100")});
    const qint64 pontoVirgula = semente.layout({.formato = u'P', .campos = {{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("SEXO"), C("X")}}});
    const qint64 json = semente.layout(
        {.formato = u'J', .campos = {{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("DESCRICAO"), C("XXXXXXXXXXXXXXXXXXXX")}}});
    test::PgConnPtr sessao = latin1.connect();
    test::execOrThrow(sessao.get(), "select pkg_zorla.set_empresa(1)");
    host::LibExit();
    host::DBSync(nullptr, sessao.get(), nullptr);
    ui::LibraryApp::instance().setMessageService(&messages);
    const auto recusa = [](const char* caractere, const char* codigo, const char* bytes) {
        return C("Falha ao gravar o arquivo.\rErro: O arquivo contém o caractere \"%1\" (U+%2), que o banco de dados não "
                 "pode gravar: ele guarda os textos em LATIN1. Nada foi gravado. Substitua esse caractere no arquivo e "
                 "importe-o novamente.\rDetalhe do servidor: character with byte sequence %3 in encoding \"UTF8\" has no "
                 "equivalent in encoding \"LATIN1\"\rProcessamento Cancelado !")
            .arg(C(caractere), C(codigo), C(bytes));
    };
    const struct {
        const char* nome;
        qint64 layout;  // 0: the built-in semicolon layout
        QString texto;
        QString mensagem;  // empty: read
    } casos[] = {
        {"a box number, semicolons", pontoVirgula, C("CX\u20AC1;M\r\n"), recusa("\u20AC", "20AC", "0xe2 0x82 0xac")},
        {"a field the layout drops, JSON", json, C("[{\"c\": \"CX2\", \"d\": \"CORTE \u2013 DIANTEIRO\"}]"),
         recusa("\u2013", "2013", "0xe2 0x80 0x93")},
        {"the SIF, the built-in semicolon layout", 0, C("CX3;A100;05012026;05072026;10,5;0,1;1;11,6;12;12\u201434\r\n"),
         recusa("\u2014", "2014", "0xe2 0x80 0x94")},
        {"letters LATIN1 has", pontoVirgula, C("A\u00C7\u00C3O4;M\r\n"), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 id = semente.importacao({.fornecedor = doFornecedor, .status = C("P")});
        ListaInconsistencia lista;
        ProgressoTeste progresso;
        CabecalhoLeitura cabecalho{.fornecedor = double(doFornecedor), .idImportacao = double(id),
                                   .idLayout = double(c.layout ? c.layout : 2)};
        const int antes = int(messages.messages().size());
        const QString nome = c.layout == json ? C("latin1.json") : c.layout ? C("latin1.txt") : C("latin1.csv");
        const QString caminho = escreve(nome, c.texto.toUtf8());
        if (c.layout == json) {
            LeituraDelimitada(cabecalho, lista, progresso, messages, TelaLeitura{}).ImportaArquivoJSON(caminho, int(json));
        } else if (c.layout) {
            LeituraDelimitada(cabecalho, lista, progresso, messages, TelaLeitura{}).ImportaArquivoPontoVirgula(caminho, int(c.layout));
        } else {
            MotorLeitura(cabecalho, lista, progresso, messages, TelaLeitura{})
                .Le(caminho, [](const QStringList& l) { return std::make_unique<LeituraCSV>(l); });
        }
        const QStringList mensagens = messages.messages().mid(antes);
        const std::string guardados = latin1.scalar(
            "select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id));
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'\n').toStdString();
            EXPECT_EQ(guardados, "1");
            EXPECT_EQ(latin1.scalar("select numero_caixa from zorla_ven.importacao_produto_item i join "
                                    "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) where "
                                    "a.id_importacao_produto = " + std::to_string(id)),
                      "A\u00C7\u00C3O4");
        } else {
            EXPECT_EQ(mensagens, QStringList{c.mensagem});
            EXPECT_EQ(guardados, "0");
            EXPECT_EQ(progresso.status.value(progresso.status.size() - 1), QString());
        }
    }
    host::LibExit();
    host::DBSync(nullptr, host.get(), nullptr);
    ui::LibraryApp::instance().setMessageService(&messages);
}

// A size reads in the largest unit it reaches, with its bytes; the plant's limit may be written with its unit, and the
// refusal of a small file under a small limit shows both in a unit that tells them apart.
TEST_F(ArquivoRecusadoTest, SizesReadInTheUnitTheyReachAndTheLimitTakesAUnit)
{
    struct Caso {
        qint64 bytes;
        const char* texto;
    };
    const Caso casos[] = {
        {0, "0 bytes"},
        {512, "512 bytes"},
        {1024, "1,0 KB (1.024 bytes)"},
        {2730, "2,7 KB (2.730 bytes)"},
        {qint64(1) << 20, "1,0 MB (1.048.576 bytes)"},
        {qint64(512) << 20, "512,0 MB (536.870.912 bytes)"},
        {qint64(1) << 31, "2,0 GB (2.147.483.648 bytes)"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoTamanho(c.bytes), C(c.texto)) << c.bytes;
    ScopedEnv limite;
    limite.set("ZORLA_IMPORTACAO_TAMANHO_MAXIMO", C("1 KB"));
    const qint64 id = importacao();
    const Resultado r = le(escreve(C("pequeno.json"), QByteArray(2730, ' ')), id, caixaSexo(u'J'), u'J');
    EXPECT_EQ(r.mensagens, QStringList{C("O arquivo tem 2,7 KB (2.730 bytes), acima do limite de 1,0 KB (1.024 bytes) "
                                         "para um arquivo de fornecedor: nada foi lido. Por favor verifique se é o "
                                         "arquivo certo.")});
    EXPECT_EQ(arquivos(id), "0");
}

// A fixed-width line that ends before a field whose value is stored is a fault of the file's structure: the reading
// stops at the first such line, naming the field in its row and its box, instead of storing a value the file does
// not hold ("0") or failing on it; a field the layout drops may be missing at the end.
TEST_F(ArquivoRecusadoTest, ALineShorterThanItsLayoutStopsTheReadingNamingTheFirstFieldItDoesNotReach)
{
    const QString texto = C("A linha tem %1 caracteres e termina antes do campo %2, que começa na posição %3.");
    const struct {
        const char* nome;
        Campos campos;
        QByteArray arquivo;
        QStringList linhas;  // the rows expected, "LINHA|POSICAO|CONTEUDO|ERRO"
    } casos[] = {
        {"a line of five characters, its product and date missing",
         {{C("NUMERO_CAIXA"), C("XXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")}, {C("DATA_PRODUCAO"), C("DDMMYYYY")},
          {C("BRANCOS"), C("XX")}},
         "CX001A10005012026\r\nCX002\r\nCX003A10005012026  \r\n",
         {C("1|CODIGO_PRO||") + texto.arg(5).arg(C("CODIGO_PRODUTO")).arg(6)}},
        {"the missing text fields", {{C("SEXO"), C("X")}, {C("BANDA"), C("XX")}, {C("CODIGO_SIF"), C("XXXX")}}, "M1\r\n",
         {C("0|CODIGO_SIF||") + texto.arg(2).arg(C("CODIGO_SIF")).arg(4)}},
        {"a missing REAL field", {{C("SEXO"), C("X")}, {C("PESO"), C("999,99")}}, "M\r\n",
         {C("0|PESO||") + texto.arg(1).arg(C("PESO")).arg(2)}},
        {"a blank line", {{C("DATA_ABATE"), C("DDMMYYYY")}}, "01012026\r\n\r\n",
         {C("1|DATA_ABATE||") + texto.arg(0).arg(C("DATA_ABATE")).arg(1)}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 id = importacao();
        const Resultado r = le(escreve(C("curta.txt"), c.arquivo), id, layout(u'F', c.campos), u'F');
        EXPECT_EQ(r.linhas, c.linhas);
        ASSERT_EQ(r.linhas.size(), 1);
        EXPECT_EQ(r.mensagens, QStringList{r.linhas[0].section(u'|', 3)}) << "the row's text in a box of its own";
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(status(id), "D");
    }
}

// A failure of the server while the file is stored reads in Portuguese by its class, the server's text after it
// as its detail, every line broken by a carriage return; nothing is stored and the status line is cleared.
TEST_F(ArquivoRecusadoTest, AServerFailureWhileStoringReadsInPortugueseByItsClass)
{
    const qint64 idLayout = caixaSexo();
    const QString itens = C("Falha ao gravar os itens do arquivo.\rErro: ");
    const QString semLinha = C("\rA falha ocorreu na gravação dos itens e não se refere a uma linha do arquivo.\r"
                               "Processamento Cancelado !");
    const QString depois = C(" Nada foi gravado; tente de novo e, se a falha continuar, avise o administrador do banco "
                             "de dados.\rDetalhe do servidor: ");
    const struct {
        const char* nome;
        const char* estado;  // the class a trigger on the items raises; empty: a real statement timeout
        const char* mensagem;
        QString esperada;
    } casos[] = {
        {"statement timeout", "", "",
         itens + C("O servidor do banco de dados interrompeu um comando que passou do tempo máximo de execução permitido "
                   "(statement_timeout).") + depois + C("canceling statement due to statement timeout") + semLinha},
        {"disk full", "disk_full", "could not extend file \"base/16384/16426\": No space left on device",
         itens + C("O disco do servidor do banco de dados está cheio.") + depois
             + C("could not extend file: No space left on device") + semLinha},
        {"disk full on a tablespace", "disk_full",
         "could not extend file \"pg_tblspc/19147/PG_15_202209061/16384/16426.1\": No space left on device",
         itens + C("O disco do servidor do banco de dados está cheio.") + depois
             + C("could not extend file: No space left on device") + semLinha},
        {"a page of the server's own files damaged", "data_corrupted",
         "invalid page in block 7 of relation base/16384/16426",
         itens + C("O servidor do banco de dados teve uma falha interna.") + depois
             + C("invalid page in block 7 of relation") + semLinha},
        {"out of memory", "out_of_memory", "out of memory",
         itens + C("O servidor do banco de dados ficou sem memória.") + depois + C("out of memory") + semLinha},
        {"permission", "insufficient_privilege", "permission denied for table importacao_produto_item",
         itens + C("O usuário do banco de dados não tem permissão para gravar a importação.") + depois
             + C("permission denied for table importacao_produto_item") + semLinha},
        {"lock timeout", "lock_not_available", "canceling statement due to lock timeout",
         itens + MensagemConcorrencia + semLinha},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const bool tempo = std::string(c.estado).empty();
        seed->execAsSuperuser(tempo ? C("create or replace function zorla_ven.falha_teste() returns trigger language plpgsql as "
                                        "$$ begin perform pg_sleep(2); return null; end $$")
                                    : C("create or replace function zorla_ven.falha_teste() returns trigger language plpgsql as "
                                        "$$ begin raise exception using errcode = '%1', message = '%2', hint = 'Check it.'; end $$")
                                          .arg(QString::fromLatin1(c.estado), QString::fromUtf8(c.mensagem).replace(u'\'', C("''"))));
        seed->execAsSuperuser(C("create trigger falha before insert on zorla_ven.importacao_produto_item "
                                "for each statement execute function zorla_ven.falha_teste()"));
        const qint64 id = importacao();
        const auto ajusta = [](const char* valor) {
            db::Query q(&banco());
            q.setSql(QStringLiteral("set statement_timeout = '%1'").arg(QLatin1String(valor)));
            q.execSQL();
        };
        if (tempo)
            ajusta("300ms");
        const Resultado r = le(escreve(C("servidor.txt"), C("%1;M\r\n").arg(caixa()).toUtf8()), id, idLayout);
        if (tempo)
            ajusta("0");
        seed->execAsSuperuser(C("drop trigger falha on zorla_ven.importacao_produto_item"));
        EXPECT_EQ(r.mensagens, QStringList{c.esperada});
        EXPECT_FALSE(r.mensagens.join(QString()).contains(u'\n'));
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(r.status.value(r.status.size() - 1), QString()) << "the status is cleared";
        EXPECT_EQ(r.posicao, 0);
    }
}

// The disk of a real server full: the items' table on a tablespace of a small file system, and a file whose items
// do not fit in it. The clerk reads the full disk in Portuguese; nothing is stored. Needs the right to mount a file
// system (the tests run as root); skipped without it.
TEST_F(ArquivoRecusadoTest, AFullDiskOfTheServerReadsAsSuchAndStoresNothing)
{
    QTemporaryDir ponto;
    const QByteArray pasta = QFile::encodeName(ponto.path());
    if (std::system(("mount -t tmpfs -o size=2M,uid=postgres,gid=postgres,mode=0700 tmpfs " + pasta + " 2>/dev/null")
                        .constData())
        != 0)
        GTEST_SKIP() << "no right to mount a file system";
    struct Desmonta {
        QByteArray pasta;
        ~Desmonta() { (void)std::system(("umount -l " + pasta).constData()); }
    } desmonta{pasta};
    const QString nome = C("pequeno_%1").arg(::getpid());
    seed->execAsSuperuser(C("create tablespace %1 location '%2'").arg(nome, ponto.path()));
    seed->execAsSuperuser(C("alter table zorla_ven.importacao_produto_item set tablespace %1").arg(nome));
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("X")}, {C("DIA"), C("X")}});
    const qint64 id = importacao();
    QByteArray texto;
    for (int i = 0; i < 40000; ++i)
        texto += C("CHEIO%1;%2\r\n").arg(i).arg(QString(50, u'D')).toUtf8();
    const Resultado r = le(escreve(C("cheio.txt"), texto), id, idLayout);
    seed->execAsSuperuser(C("alter table zorla_ven.importacao_produto_item set tablespace pg_default"));
    seed->execAsSuperuser(C("drop tablespace %1").arg(nome));
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].startsWith(C("Falha ao gravar os itens do arquivo.\rErro: O disco do servidor do banco de "
                                            "dados está cheio. Nada foi gravado;")))
        << r.mensagens[0].toStdString();
    EXPECT_TRUE(r.mensagens[0].contains(C("\rDetalhe do servidor: could not extend file"))) << r.mensagens[0].toStdString();
    EXPECT_FALSE(r.mensagens[0].contains(u'\n'));
    EXPECT_EQ(arquivos(id), "0");
    EXPECT_EQ(r.status.value(r.status.size() - 1), QString());
}
