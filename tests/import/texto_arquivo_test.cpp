// The file row's text, sent to the server in pieces among the reading's other statements: a failure at any
// of them leaves nothing of the file, nor the text's table, in the session, which reads the next file; the
// text stored is the file's, byte for byte, as the screen adds one file after another.
#include "LeituraUsuarioFixture.h"

#include "import/screens/U_OrdemRecebimentoImportarProduto.h"

#include <QLineEdit>
#include <QToolButton>

#include <libpq-fe.h>

namespace {

class TextoArquivoTest : public LeituraUsuarioTest {
protected:
    // Three boxes of product A100 as lines of a semicolon file or of a JSON array (an object's line broken
    // after its product when `quebrada`).
    QStringList tresCaixas(QChar formato, bool quebrada = false)
    {
        QStringList linhas;
        for (int i = 0; i < 3; ++i) {
            const QString numero = caixa();
            linhas << (formato == u'J' ? QStringLiteral("%1{\"NUMERO_CAIXA\": \"%2\", \"CODIGO_PRODUTO\": \"A100\",%4"
                                                         "\"DATA_PRODUCAO\": \"05/01/2026\", \"PESO\": 10.5, "
                                                         "\"PESO_BRUTO\": 1100, \"QTDE_PC_CX\": 3}%3")
                                              .arg(QString(QChar(i == 0 ? u'[' : u' ')), numero,
                                                   QString(QChar(i == 2 ? u']' : u',')), quebrada ? C("\n ") : C(" "))
                                        : numero + QStringLiteral(";A100;05/01/2026;10.500;1100;3"));
        }
        return linhas;
    }
    // The tables of the file's text the library's session holds, its pieces' and the joined text's (its
    // temporary tables live as long as it).
    std::string tabelasDePartes()
    {
        const zorla::db::PgResultPtr r(PQexec(host.get(), "select count(*) from pg_class where relname in "
                                                          "('importacao_arquivo_parte', 'importacao_arquivo_texto') "
                                                          "and relpersistence = 't'"));
        return PQresultStatus(r.get()) == PGRES_TUPLES_OK ? PQgetvalue(r.get(), 0, 0) : PQerrorMessage(host.get());
    }
};

}  // namespace

// Every statement of a reading refused in turn, the text's copy and the file row included.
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
            const QStringList linhas = tresCaixas(c.formato, true);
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

// The server ends the session while it stores the text's row (its pieces all sent, as the row ends): one box
// saying that the connection was lost and nothing was stored, the import as the database holds it, nothing of
// the file.
TEST_F(TextoArquivoTest, TheConnectionLostAmongThePiecesStoresNothing)
{
    // The file row ends the session that stores it.
    seed->execAsSuperuser(QStringLiteral(
                   "create function public.corta_na_parte() returns trigger language plpgsql as $$\n"
                   "begin perform pg_terminate_backend(pg_backend_pid()); return new; end $$"), {});
    seed->execAsSuperuser(QStringLiteral("create trigger corta before insert on zorla_ven.importacao_produto_arquivo "
                                         "for each row execute function public.corta_na_parte()"), {});
    struct Desarma {
        ~Desarma()
        {
            testDb->execAsSuperuser("drop trigger corta on zorla_ven.importacao_produto_arquivo; "
                                    "drop function public.corta_na_parte()");
        }
    } desarma;
    const struct {
        const char* nome;
        QChar formato;
        QChar layout;
    } casos[] = {{"semicolon lines", u';', u'P'}, {"JSON read again from the file", u'J', u'J'}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(c.layout);
        const QStringList linhas = tresCaixas(c.formato, true);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(c.formato == u'J' ? C("CAIXAS.JSON") : C("CAIXAS.TXT"), linhas), id, idLayout, c.formato);
        ASSERT_EQ(r.mensagens.size(), 1) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(r.mensagens.constFirst(),
                  C("A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado."));
        EXPECT_EQ(r.status.constLast(), QString());
        EXPECT_FALSE(r.divergente);
        EXPECT_EQ(arquivos(id), "0");
        EXPECT_EQ(status(id), "P");
        PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
    }
}

// Two files added one after another through the import detail, in the same session: each row holds its file's
// text in UTF-8, the mark dropped, Windows-1252 converted, every line (empty, ended by CR alone, or by nothing)
// followed by CR LF.
TEST_F(TextoArquivoTest, TheImportDetailStoresTheTextOfEachFileAddedInTurn)
{
    using Lista = TF_OrdemRecebimentoImportarProduto;
    using Detalhe = TF_OrdemRecebimentoImportarProdutoDetalhe;
    const Campos campos{{C("NUMERO_CAIXA"), C("XXXXXXXX")}, {C("CODIGO_PRODUTO"), C("XXXX")}};
    const qint64 idLayout = seed->layout({.descricao = QStringLiteral("USUARIO"), .formato = u'J', .campos = campos});
    const qint64 doFornecedor = seed->fornecedor({.layout = idLayout});
    seed->produto({.fornecedor = doFornecedor, .codigoFornecedor = C("A100")});
    const qint64 id = seed->importacao({.fornecedor = doFornecedor, .layout = idLayout, .status = C("P")});
    const struct {
        const char* nome;
        QByteArray bytes;
        QString guardado;
    } arquivos[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF[{\"c\": \"JS\xC3\xA7\xF0\x9F\x98\x80" "001\",\r \"p\": \"A100\"},\n\n {\"c\": \"JS000002\", \"p\": \"A100\"}]",
         C("[{\"c\": \"JSç😀001\",\r\n \"p\": \"A100\"},\r\n\r\n {\"c\": \"JS000002\", \"p\": \"A100\"}]\r\n")},
        {"Windows-1252", "[{\"c\": \"JS\xE7\xE3\x80" "003\", \"p\": \"A100\"}\r\n]\r\n",
         C("[{\"c\": \"JSçã€003\", \"p\": \"A100\"}\r\n]\r\n")},
    };

    auto l = TF_Global_Form5::create<Lista>(ui::LibraryApp::instance().ownerWindow());
    l->DadosImportacao = {.empresa = 1, .fornecedor = double(doFornecedor), .id_layout_arquivo_exp_rec = double(idLayout),
                          .id_importacao_produto = double(id), .documento = 4512, .serie = 1,
                          .origem = QString(), .id_entidade = double(doFornecedor)};
    Detalhe& detalhe = *l->F_OrdemRecebimentoImportarProdutoDetalhe;
    detalhe.DadosArquivoHeader = {.empresa = 1, .fornecedor = double(doFornecedor),
                                  .id_layout_arquivo_exp_rec = double(idLayout), .documento = 4512, .serie = 1};
    detalhe.montaCabecalhoArquivo();
    l->B_LocalizaClick();
    modal.enqueue([&](QDialog& dialogo) {
        auto* d = dynamic_cast<Detalhe*>(&dialogo);
        ASSERT_NE(d, nullptr);
        for (const auto& a : arquivos) {
            SCOPED_TRACE(a.nome);
            const QString caminho = folder.filePath(QString::fromLatin1(a.nome) + QStringLiteral(".JSON"));
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(a.bytes);
            f.close();
            d->edtCaminhoArquivo->setText(caminho);
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            d->btnAdicionaArquivo->click();
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
            messages.clear();
        }
        EXPECT_EQ(d->Q_ItensImportados.recordCount(), 3);
    });
    l->Altera1Click();
    for (const auto& a : arquivos) {
        SCOPED_TRACE(a.nome);
        EXPECT_EQ(scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                         + std::to_string(id) + " and nome_arquivo = '" + a.nome + ".JSON'"),
                  a.guardado.toStdString());
    }
}

// A role that may not create temporary tables (the database's TEMPORARY right revoked) still stores its files:
// the whole text goes with the file row's insert, as stored through the pieces.
TEST_F(TextoArquivoTest, ARoleWithoutTemporaryTablesStoresTheWholeText)
{
    seed->execAsSuperuser(QStringLiteral("revoke temporary on database \"%1\" from public").arg(QString::fromUtf8(scalar("select current_database()"))));
    // The reading's statements as the library's own role sends them (its sequences read through DUAL).
    seed->execAsSuperuser(QStringLiteral("grant select on public.dual to zorla_user"));
    banco().execScript(QStringLiteral("SET ROLE zorla_user"));
    ASSERT_EQ(scalar("select has_database_privilege('zorla_user', current_database(), 'TEMPORARY')"), "f");
    const struct {
        const char* nome;
        QChar formato;
    } casos[] = {{"semicolon lines", u';'}, {"JSON read again from the file", u'J'}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(c.formato == u'J' ? u'J' : u'P');
        const QStringList linhas = tresCaixas(c.formato);
        const qint64 id = importacao();
        const Resultado r = le(arquivo(c.formato == u'J' ? C("CAIXAS.JSON") : C("CAIXAS.TXT"), linhas), id, idLayout, c.formato);
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(scalar("select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                         + std::to_string(id)),
                  (linhas.join(C("\r\n")) + C("\r\n")).toStdString());
        EXPECT_EQ(coluna(id, "1"), "1|1|1");
    }
    banco().execScript(QStringLiteral("RESET ROLE"));
}

// The host's session as the reading found it, whatever its plan mode and whatever its own settings, after a reading
// that stored its file and after one refused at any of its statements: the plan mode, and no setting of the library's
// own left behind (a name the session never had stays unknown to it); a transaction the host had open, which the
// reading commits as its own, with the host's setting made in it.
TEST_F(TextoArquivoTest, TheReadingLeavesTheHostsPlanModeAndSettingsAsItFoundThem)
{
    const auto sessao = [this] {
        const zorla::db::PgResultPtr r(PQexec(host.get(), "select current_setting('plan_cache_mode') || '|' || "
                                                          "coalesce(current_setting('zorla.plan_cache_mode', true), "
                                                          "'<unknown>')"));
        return PQresultStatus(r.get()) == PGRES_TUPLES_OK ? std::string(PQgetvalue(r.get(), 0, 0))
                                                          : std::string(PQerrorMessage(host.get()));
    };
    // The setting of the library's own name last: once set, a session knows the name until it ends.
    const struct {
        const char* nome;
        const char* ajuste;
        const char* esperado;
        bool falhas = true;  // the reading refused at each of its statements in turn, before the one that stores
    } casos[] = {
        {"the server's mode", "RESET plan_cache_mode", "auto|<unknown>"},
        {"custom plans forced", "SET plan_cache_mode = force_custom_plan", "force_custom_plan|<unknown>"},
        {"generic plans forced", "SET plan_cache_mode = force_generic_plan", "force_generic_plan|<unknown>"},
        {"custom plans forced in the host's open transaction", "RESET plan_cache_mode; BEGIN; "
         "SET plan_cache_mode = force_custom_plan", "force_custom_plan|<unknown>", false},
        {"the host's own setting of the same name",
         "RESET plan_cache_mode; SET zorla.plan_cache_mode = 'do anfitrião'", "auto|do anfitrião"},
    };
    const qint64 idLayout = layout(u'P');
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        bool gravou = false;
        for (quint64 n = 1; n < 100 && !gravou; ++n) {
            SCOPED_TRACE("statement " + std::to_string(n));
            zorla::test::execOrThrow(host.get(), c.ajuste);
            ASSERT_EQ(sessao(), c.esperado);
            const qint64 id = importacao();
            banco().failStatement(c.falhas ? n : 0);
            const Resultado r = le(arquivo(C("CAIXAS.TXT"), tresCaixas(u';')), id, idLayout);
            banco().failStatement(0);
            gravou = r.mensagens.isEmpty();
            if (gravou)
                EXPECT_EQ(coluna(id, "1"), "1|1|1");
            EXPECT_EQ(sessao(), c.esperado);
        }
        EXPECT_TRUE(gravou);
    }
}
