// The file row's text, sent to the server in pieces among the reading's other statements: a failure at any
// of them leaves nothing of the file, nor the pieces' table, in the session, which reads the next file.
#include "LeituraUsuarioFixture.h"

#include <libpq-fe.h>

namespace {

class TextoArquivoTest : public LeituraUsuarioTest {
protected:
    // The pieces' tables the library's session holds (its temporary tables live as long as it).
    std::string tabelasDePartes()
    {
        const zorla::db::PgResultPtr r(PQexec(
            host.get(), "select count(*) from pg_class where relname = 'importacao_arquivo_parte' and relpersistence = 't'"));
        return PQresultStatus(r.get()) == PGRES_TUPLES_OK ? PQgetvalue(r.get(), 0, 0) : PQerrorMessage(host.get());
    }
};

}  // namespace

// Every statement of a reading refused in turn, the pieces' creation, each piece and the file row included.
TEST_F(TextoArquivoTest, AStatementRefusedAnywhereLeavesNothingAndTheSessionReadsTheNextFile)
{
    const struct {
        const char* nome;
        QChar formato;
        QChar layout;
    } casos[] = {{"semicolon lines", u';', u'P'}, {"JSON read again from the file", u'J', u'J'}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(c.layout);
        bool gravou = false;
        for (quint64 n = 1; n < 100 && !gravou; ++n) {
            SCOPED_TRACE("statement " + std::to_string(n));
            QStringList linhas;
            for (int i = 0; i < 3; ++i) {
                const QString numero = caixa();
                linhas << (c.formato == u'J' ? QStringLiteral("%1{\"NUMERO_CAIXA\": \"%2\", \"CODIGO_PRODUTO\": \"A100\",\n"
                                                               " \"DATA_PRODUCAO\": \"05/01/2026\", \"PESO\": 10.5, "
                                                               "\"PESO_BRUTO\": 1100, \"QTDE_PC_CX\": 3}%3")
                                                    .arg(QString(QChar(i == 0 ? u'[' : u' ')), numero, QString(QChar(i == 2 ? u']' : u',')))
                                              : numero + QStringLiteral(";A100;05/01/2026;10.500;1100;3"));
            }
            const qint64 id = importacao();
            banco().failStatement(n);
            const Resultado r = le(arquivo(c.formato == u'J' ? C("CAIXAS.JSON") : C("CAIXAS.TXT"), linhas), id, idLayout, c.formato);
            banco().failStatement(0);
            if (r.mensagens.isEmpty()) {
                // Past the last statement: the whole text, each line ended by CR LF, in pieces of a few bytes.
                gravou = true;
                QString esperado = linhas.join(C("\r\n")) + C("\r\n");
                esperado.replace(C("\n \""), C("\r\n \""));
                EXPECT_EQ(scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                                 + std::to_string(id)),
                          esperado.toStdString());
                EXPECT_EQ(coluna(id, "1"), "1|1|1");
            } else {
                EXPECT_EQ(r.mensagens.size(), 1) << r.mensagens.join(u'\n').toStdString();
                EXPECT_EQ(arquivos(id), "0");
            }
            EXPECT_EQ(tabelasDePartes(), "0");
        }
        EXPECT_TRUE(gravou);
    }
}
