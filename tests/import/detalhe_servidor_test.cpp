// The server's detail shown to the clerk after a failure holds no row of the file (the context a copy adds quotes
// the row it had reached, a refused row is quoted by its constraint) and no place of the server's own files.
#include "LeituraUsuarioFixture.h"

#include "import/engine/FalhaLeitura.h"
#include "platform/db/DbError.h"

TEST(DetalheServidor, NoRowOfTheFileAndNoPlaceOfTheServersFiles)
{
    struct Caso {
        const char* nome;
        QString texto;
        QString esperado;
    };
    const Caso casos[] = {
        {"a copy's context", C("FATAL:  terminating connection due to administrator command\n"
                               "CONTEXT:  COPY importacao_produto_item, line 3444: \"3444\t1\t9001\t123\tCX3444\""),
         C("FATAL:  terminating connection due to administrator command")},
        {"a copy's context in Portuguese, after a function's", C("ERRO:  recusado\nCONTEXTO:  função PL/pgSQL f() linha 3\n"
                                                                 "COPY importacao_produto_item, linha 2, coluna sexo: \"Z\""),
         C("ERRO:  recusado\nCONTEXTO:  função PL/pgSQL f() linha 3")},
        {"a quoted path of a tablespace", C("could not extend file \"pg_tblspc/19147/PG_15_202209061/16384/16426.1\": "
                                            "No space left on device"),
         C("could not extend file: No space left on device")},
        {"a path of the data folder, unquoted", C("invalid page in block 7 of relation base/16384/16426"),
         C("invalid page in block 7 of relation")},
        {"the server's socket", C("connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: No such file or directory"),
         C("connection to server on socket failed: No such file or directory")},
        {"a row a constraint refused", C("ERROR:  new row violates check constraint \"c\"\nDETAIL:  Failing row contains "
                                         "(1, 2, CX0001, 12.5)."),
         C("ERROR:  new row violates check constraint \"c\"")},
        {"nothing to take out", C("out of memory"), C("out of memory")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(DetalheServidor(c.texto), c.esperado);
    }
    // A lost connection's text keeps its own words, its detail the same way.
    const QString perdida = TextoFalhaImportacao(db::DbError::connectionLost(casos[0].texto, QStringLiteral("57P01")));
    EXPECT_TRUE(perdida.startsWith(C("A conexão com o banco de dados foi perdida"))) << perdida.toStdString();
    EXPECT_FALSE(perdida.contains(C("COPY"))) << perdida.toStdString();
    EXPECT_FALSE(perdida.contains(C("CX3444"))) << perdida.toStdString();
}

using DetalheServidorTest = LeituraUsuarioTest;

// The server ends the session while the items go in, at the third row: the clerk reads the lost connection, and
// nothing of the file's rows.
TEST_F(DetalheServidorTest, ALostConnectionWhileTheItemsGoInShowsNoRowOfTheFile)
{
    const QString marca = caixa();
    seed->execAsSuperuser(C("create function zorla_ven.corta_item() returns trigger language plpgsql as $$ begin "
                            "if new.numero_caixa = '%1' then perform pg_terminate_backend(pg_backend_pid()); end if; "
                            "return new; end $$").arg(marca));
    seed->execAsSuperuser(C("create trigger corta_item before insert on zorla_ven.importacao_produto_item for each row "
                            "execute function zorla_ven.corta_item()"));
    struct Desarma {
        ~Desarma()
        {
            testDb->execAsSuperuser("drop trigger corta_item on zorla_ven.importacao_produto_item; "
                                    "drop function zorla_ven.corta_item()");
        }
    } desarma;
    const qint64 idLayout = layout(u'P', {{C("NUMERO_CAIXA"), C("XXXXXXXXXX")}, {C("SEXO"), C("X")}, {C("DIA"), C("XXXX")}});
    const QString a = caixa(), b = caixa();
    const qint64 id = importacao();
    const Resultado r = le(arquivo(C("corte.txt"), {a + C(";M;DIA1"), b + C(";F;DIA2"), marca + C(";M;DIA3")}), id, idLayout);
    ASSERT_EQ(r.mensagens.size(), 1);
    const QString& texto = r.mensagens[0];
    EXPECT_TRUE(texto.startsWith(C("A conexão com o banco de dados foi perdida"))) << texto.toStdString();
    for (const QString& doArquivo : {a, b, marca, C("DIA3")})
        EXPECT_FALSE(texto.contains(doArquivo)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(C("COPY"))) << texto.toStdString();
    EXPECT_EQ(arquivos(id), "0");
    PQreset(host.get());
    ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
    zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
}

// A character a database in another encoding cannot store is named by its code, from its bytes in the server's
// message: a byte-order mark is such a character too, never dropped as if it began a file.
TEST(CaractereSemCodificacao, TheCharacterIsNamedByItsCode)
{
    struct Caso {
        const char* nome;
        const char* bytes;
        QString nomeado;
    };
    const Caso casos[] = {
        {"the euro sign", "0xe2 0x82 0xac", QStringLiteral("\"\u20AC\" (U+20AC)")},
        {"a byte-order mark", "0xef 0xbb 0xbf", QStringLiteral("\"\uFEFF\" (U+FEFF)")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const zorla::db::DbError e(QStringLiteral("ERROR: x"), QStringLiteral("22P05"),
                                   QStringLiteral("character with byte sequence %1 in encoding \"UTF8\" has no "
                                                  "equivalent in encoding \"LATIN1\"")
                                       .arg(QLatin1String(c.bytes)));
        const QString texto = TextoCaractereSemCodificacao(e);
        EXPECT_TRUE(texto.startsWith(QStringLiteral("O arquivo contém o caractere ") + c.nomeado
                                     + QStringLiteral(", que o banco de dados não pode gravar: ele guarda os textos em "
                                                      "LATIN1.")))
            << texto.toStdString();
    }
}
