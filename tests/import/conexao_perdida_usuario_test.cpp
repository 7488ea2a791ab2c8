// The user-layout readers when the server ends the library's session as the boxes are stored: one box saying
// that the connection was lost and nothing was stored (in Portuguese alone), the status line cleared,
// the import not marked divergent, nothing of the file in the database.
#include "LeituraUsuarioFixture.h"

namespace {

// Ends the session's server process from another one when the storing starts.
class ProgressoQueCorta : public ProgressoImportacao {
public:
    // Runs at the first "Importando Arquivo..." status and then no more. Left empty, as in the
    // second test, the object just records the statuses and the position.
    std::function<void()> aoGravar;
    QStringList status;
    int valor = 0;
    void MostraStatus(const QString& texto) override
    {
        status << texto;
        if (texto == QStringLiteral("Importando Arquivo...") && aoGravar) {
            // Moved out and cleared before it is called, so a second showing of the same text
            // cannot cut the session again, and an empty aoGravar afterwards tells the test that
            // the storing was reached.
            const auto passo = std::move(aoGravar);
            aoGravar = nullptr;
            passo();
        }
    }
    void DefineFaixa(int) override { valor = 0; }
    void DefinePosicao(int v) override { valor = v; }
    int Posicao() const override { return valor; }
    void MostraAmpulheta() override {}
    void RestauraCursor() override {}
};

class ConexaoPerdidaUsuarioTest : public LeituraUsuarioTest {
protected:
    void terminaSessao()
    {
        // Only the server's side of the connection ends here. The client's PGconn stays allocated
        // and learns of the loss when it is next used, which is the moment the readers are tested
        // on.
        testDb->terminateSession(host.get());
    }

    // A file of `quantas` new boxes: a JSON array for 'J', semicolon lines otherwise.
    QStringList caixas(QChar formato, int quantas)
    {
        QStringList linhas;
        // The whole array goes out as one line, so the JSON case has a single line however many
        // boxes are asked for; the semicolon case has one line per box.
        if (formato == u'J') {
            QStringList objetos;
            for (int i = 0; i < quantas; ++i)
                objetos << QStringLiteral("{\"NUMERO_CAIXA\": \"%1\", \"CODIGO_PRODUTO\": \"A100\", \"DATA_PRODUCAO\": "
                                          "\"05/01/2026\", \"PESO\": 10.5, \"PESO_BRUTO\": 1100, \"QTDE_PC_CX\": 3}")
                               .arg(caixa());
            linhas << QStringLiteral("[") + objetos.join(u',') + QStringLiteral("]");
        } else {
            // Same values as the JSON objects, by position: number, product, production date, net
            // weight, gross weight, pieces. caixa() is called again for each line, as for each
            // object.
            for (int i = 0; i < quantas; ++i)
                linhas << caixa() + QStringLiteral(";A100;05/01/2026;10.500;1100;3");
        }
        return linhas;
    }

    // The session back for the next case.
    void reconecta()
    {
        // PQreset opens a new server session on the same PGconn, so whoever holds the handle can
        // go on using it. Settings of the old session are gone, which is why the company is set
        // again below.
        PQreset(host.get());
        // A failed ASSERT leaves just this helper, not the test that called it; the callers
        // therefore ask HasFatalFailure() before going on to the next case.
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
    }
};

TEST_F(ConexaoPerdidaUsuarioTest, EveryFormatShowsTheLostConnectionAndStoresNothing)
{
    struct Caso {
        QChar formato;      // the reader
        QChar layout;       // the layout's format letter
        const char* nome;
    };
    for (const Caso& c : {Caso{u';', u'P', "CAIXAS.TXT"}, Caso{u'J', u'J', "CAIXAS.JSON"}}) {
        SCOPED_TRACE(c.nome);
        const qint64 idLayout = layout(c.layout);
        const qint64 id = importacao();
        // Four boxes with TamanhoLote 2 make two full lots, so the loss falls on a storing that
        // has more than one lot to do.
        const QString caminho = arquivo(QString::fromLatin1(c.nome), caixas(c.formato, 4));

        ProgressoQueCorta progresso;
        progresso.aoGravar = [&] { terminaSessao(); };
        ListaInconsistencia lista;
        bool divergente = false;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        cabecalho.MarcaDivergente = [&] { divergente = true; };
        // The message list grows over the cases of the loop. Its size before the read is the index
        // from which this case's own messages are taken.
        const int antes = int(messages.messages().size());
        LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
        leitor.TamanhoLote = 2;
        if (c.formato == u'J')
            leitor.ImportaArquivoJSON(caminho, int(idLayout));
        else
            leitor.ImportaArquivoPontoVirgula(caminho, int(idLayout));

        // The callback is emptied when it runs, so an empty one proves that the session was cut at
        // the storing and not that the read failed earlier.
        EXPECT_FALSE(progresso.aoGravar) << "the storing started";
        const QStringList mostradas = messages.messages().mid(antes);
        ASSERT_EQ(mostradas.size(), 1) << mostradas.join(u'\n').toStdString();
        EXPECT_EQ(mostradas.constFirst(),
                  QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado."));
        EXPECT_EQ(progresso.status.constLast(), QString()) << "the status line is cleared";
        EXPECT_FALSE(divergente) << "nothing can be stored: the import stays as the database holds it";
        // Read after the loss: the import is still pending and has no file row, so the first lot
        // was not left behind either.
        EXPECT_EQ(status(id), "P");
        EXPECT_EQ(arquivos(id), "0");

        reconecta();
        if (HasFatalFailure())
            return;
    }
}

// The same when the server goes while the lookups' chunks run one after another (the boxes' chunks done, the
// products' one waiting).
TEST_F(ConexaoPerdidaUsuarioTest, TheServerGoneAmidTheLookupsShowsOneBoxAndStoresNothing)
{
    for (const QChar formato : {QChar(u';'), QChar(u'J')}) {
        SCOPED_TRACE(formato.toLatin1());
        const qint64 idLayout = layout(formato == u'J' ? u'J' : u'P');
        const qint64 id = importacao();
        // Seven boxes in lots of two give three full lots and a last one with a single box, enough
        // for several chunks to be under way when the session ends.
        const QString caminho =
            arquivo(formato == u'J' ? QStringLiteral("SETE.JSON") : QStringLiteral("SETE.TXT"), caixas(formato, 7));

        ProgressoQueCorta progresso;
        ListaInconsistencia lista;
        bool divergente = false;
        CabecalhoLeitura cabecalho{.fornecedor = double(fornecedor), .idImportacao = double(id), .idLayout = double(idLayout)};
        cabecalho.MarcaDivergente = [&] { divergente = true; };
        const int antes = int(messages.messages().size());
        {
            // Declared before the reader and in its own block: the reader is destroyed first, then
            // the cut, and both are gone before reconecta() brings the session back.
            CorteNaEspera corte(*testDb, host.get(), "zorla_mat.material_fornecedor");
            LeituraDelimitada leitor(cabecalho, lista, progresso, messages, TelaLeitura{});
            leitor.TamanhoLote = 2;
            if (formato == u'J')
                leitor.ImportaArquivoJSON(caminho, int(idLayout));
            else
                leitor.ImportaArquivoPontoVirgula(caminho, int(idLayout));
            EXPECT_TRUE(corte.Visto()) << "the session was ended as the products were looked up";
        }
        const QStringList mostradas = messages.messages().mid(antes);
        ASSERT_EQ(mostradas.size(), 1) << mostradas.join(u'\n').toStdString();
        EXPECT_EQ(mostradas.constFirst(),
                  QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado."));
        // In contrast to the first test the storing status must be missing: a loss during the
        // lookups has to stop the reader before it begins to write.
        EXPECT_FALSE(progresso.status.contains(QStringLiteral("Importando Arquivo..."))) << "the storing started";
        EXPECT_EQ(progresso.status.constLast(), QString()) << "the status line is cleared";
        EXPECT_FALSE(divergente);
        EXPECT_EQ(status(id), "P");
        EXPECT_EQ(arquivos(id), "0");

        reconecta();
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
