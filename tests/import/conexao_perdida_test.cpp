// The import detail when the server ends the library's session: a reading cut in the middle of its storing
// shows one box (the connection lost, nothing stored, libpq's text as the detail), leaves the import as the
// database holds it and the status line clear; the boxes are read again once the connection is back. The
// record editor's save gets the same text in the error dialog.
#include "ImportFixture.h"
#include "support/RegistroLog.h"
#include "support/CorteNoCommit.h"
#include "support/Linha447.h"

#include "framework/U_Erro.h"
#include "platform/PlatformText.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/db/Field.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace zorla;

namespace {

using Detalhe = TF_OrdemRecebimentoImportarProdutoDetalhe;
using Lista = TF_OrdemRecebimentoImportarProduto;

const QString kPerdida = QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento "
                                        "foi gravado.");

// The screen's own status line and bar, with a step run once when the storing has written its first chunk.
class ProgressoInterrompido : public ProgressoImportacao {
public:
    explicit ProgressoInterrompido(ProgressoImportacao& tela) : tela_(tela) {}
    void MostraStatus(const QString& texto) override
    {
        gravando_ = texto == QStringLiteral("Importando Arquivo...");
        tela_.MostraStatus(texto);
    }
    void DefineFaixa(int maximo) override { tela_.DefineFaixa(maximo); }
    void DefinePosicao(int valor) override
    {
        tela_.DefinePosicao(valor);
        if (gravando_ && valor > 0 && noMeio) {
            const auto passo = std::move(noMeio);
            noMeio = nullptr;
            passo();
        }
    }
    int Posicao() const override { return tela_.Posicao(); }
    void MostraAmpulheta() override { tela_.MostraAmpulheta(); }
    void RestauraCursor() override { tela_.RestauraCursor(); }

    std::function<void()> noMeio;

private:
    ProgressoImportacao& tela_;
    bool gravando_ = false;
};

class ConexaoPerdidaTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        fornecedor = seed->fornecedor({.cgc = QStringLiteral("12345678000195"), .layout = 1});
        seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("A100")});
        seed->integracao({.cnpj = QStringLiteral("12345678000195"), .especies = {{1, 10}}, .idades = {{3, 30}}});
    }
    QString arquivo(const QString& nome, qint64 primeira, int caixas)
    {
        QStringList linhas;
        for (int n = 0; n < caixas; ++n) {
            zorla::test::Caixa447 c;
            c.caixa = QStringLiteral("%1").arg(primeira + n, 10, 10, QLatin1Char('0'));
            linhas << c.linha();
        }
        const QString caminho = folder.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return caminho;
    }
    void altera(qint64 id, const std::function<void(Lista&, Detalhe&)>& passo)
    {
        auto l = TF_Global_Form5::create<Lista>(ui::LibraryApp::instance().ownerWindow());
        l->DadosImportacao = {.empresa = 1, .fornecedor = double(fornecedor), .id_layout_arquivo_exp_rec = 1,
                              .id_importacao_produto = double(id), .documento = 4512, .serie = 1,
                              .origem = QString(), .id_entidade = double(fornecedor)};
        Detalhe& d = *l->F_OrdemRecebimentoImportarProdutoDetalhe;
        d.DadosArquivoHeader = {.empresa = 1, .fornecedor = double(fornecedor), .id_layout_arquivo_exp_rec = 1,
                                .documento = 4512, .serie = 1};
        d.montaCabecalhoArquivo();
        l->B_LocalizaClick();
        modal.enqueue([&](QDialog& dialogo) {
            auto* detalhe = dynamic_cast<Detalhe*>(&dialogo);
            ASSERT_NE(detalhe, nullptr);
            passo(*l, *detalhe);
        });
        l->Altera1Click();
    }
    // Ends the host session's server process from another session, as an administrator would, and waits until
    // it is gone.
    void terminaSessao()
    {
        testDb->terminateSession(host.get());
    }
    // The host gets its session back, as it does after a lost connection.
    void restauraSessao()
    {
        PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
    }
    std::string doBanco(const std::string& sql, qint64 id) { return scalar(sql + std::to_string(id)); }
    qint64 fornecedor = 0;
};

TEST_F(ConexaoPerdidaTest, AReadingCutInTheMiddleShowsOneBoxAndTheImportAsTheDatabaseHoldsIt)
{
    const qint64 id = seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = QStringLiteral("P")});
    const QString primeiro = arquivo(QStringLiteral("PRIMEIRO.TXT"), 4471000, 3);
    const QString cortado = arquivo(QStringLiteral("CORTADO.TXT"), 4472000, 6);

    altera(id, [&](Lista& l, Detalhe& d) {
        d.edtCaminhoArquivo->setText(primeiro);
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        ASSERT_EQ(d.Q_ItensImportados.recordCount(), 3);

        ProgressoInterrompido progresso(d.Progresso);
        progresso.noMeio = [&] { terminaSessao(); };
        d.ProgressoLeitura = &progresso;
        d.TamanhoLoteLeitura = 2;
        d.edtCaminhoArquivo->setText(cortado);
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        std::optional<zorla::test::RegistroLog> log(std::in_place, "zorla.db");
        d.btnAdicionaArquivo->click();
        const QString registrado = log->texto();
        log.reset();
        d.ProgressoLeitura = &d.Progresso;
        EXPECT_FALSE(progresso.noMeio) << "the session was ended while the boxes were stored";

        ASSERT_EQ(messages.messages().size(), 1) << messages.messages().join(u'\n').toStdString();
        const QString texto = messages.messages().constFirst();
        EXPECT_EQ(texto, kPerdida);
        // libpq's text, whichever it found first (the server's farewell or the closed socket), in the log.
        EXPECT_TRUE(registrado.contains(QStringLiteral("terminating connection due to administrator command"))
                    || registrado.contains(QStringLiteral("server closed the connection unexpectedly")))
            << registrado.toStdString();
        EXPECT_EQ(messages.log().constLast().title, QStringLiteral("Erro"));
        EXPECT_EQ(d.lblStatusImportacao->text(), QString());
        EXPECT_EQ(l.MainTable.field(u"STATUS").asString(), QStringLiteral("P")) << "what the database holds";
        EXPECT_EQ(d.Q_ItensImportados.recordCount(), 3);

        // Once the connection is back the screen reads the database again.
        restauraSessao();
        d.ReabreItens();
        EXPECT_EQ(d.Q_ItensImportados.recordCount(), 3);

        // The record editor's save, the server gone: the error dialog shows the same text, with nothing else.
        terminaSessao();
        QString dialogo;
        modal.enqueue([&](QDialog& erro) {
            auto* f = dynamic_cast<TF_Erro*>(&erro);
            ASSERT_NE(f, nullptr);
            dialogo = f->Memo1->toPlainText();
            erro.accept();
        });
        l.MainTable.field(u"LAYOUT").setAsString(QStringLiteral("206"));
        d.B_Grava->click();
        EXPECT_EQ(dialogo, kPerdida);
        EXPECT_EQ(messages.messages().size(), 1) << "nothing but the error dialog";
        restauraSessao();
        d.Cancela();
    });
    EXPECT_EQ(doBanco("select status from zorla_ven.importacao_produto where id_importacao_produto = ", id), "P");
    EXPECT_EQ(doBanco("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = ", id), "1");
    EXPECT_EQ(doBanco("select count(*) from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                      "using (id_importacao_produto_arquivo) where a.id_importacao_produto = ",
                      id),
              "3");
}

}  // namespace

namespace {

// The screen's status line and bar, with a step run once when the contents' check begins.
class ProgressoNoConteudo : public ProgressoImportacao {
public:
    explicit ProgressoNoConteudo(ProgressoImportacao& tela) : tela_(tela) {}
    void MostraStatus(const QString& texto) override
    {
        tela_.MostraStatus(texto);
        if (texto == QStringLiteral("Verificando integridade do conteúdo do arquivo...") && passo)
            std::exchange(passo, nullptr)();
    }
    void DefineFaixa(int maximo) override { tela_.DefineFaixa(maximo); }
    void DefinePosicao(int valor) override { tela_.DefinePosicao(valor); }
    int Posicao() const override { return tela_.Posicao(); }
    void MostraAmpulheta() override { tela_.MostraAmpulheta(); }
    void RestauraCursor() override { tela_.RestauraCursor(); }

    std::function<void()> passo;

private:
    ProgressoImportacao& tela_;
};

// The server gone while the file is checked, and a NUL then refusing it before any other statement: one box
// says the connection was lost, the row keeps the status the database holds, the status line is cleared, and
// the file's faults are still shown.
TEST_F(ConexaoPerdidaTest, AFileRefusedByItsChecksAfterTheServerWentShowsOneBoxAndTheImportAsTheDatabaseHoldsIt)
{
    const qint64 id = seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = QStringLiteral("P")});
    QStringList linhas;
    for (int n = 0; n < 2; ++n) {
        zorla::test::Caixa447 c;
        c.caixa = QStringLiteral("%1").arg(4473000 + n, 10, 10, QLatin1Char('0'));
        if (n == 1)
            c.campos[{261, 1}] = QString(QChar(u'\0'));
        linhas << c.linha();
    }
    const QString caminho = folder.filePath(QStringLiteral("NULO.TXT"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    altera(id, [&](Lista& l, Detalhe& d) {
        ProgressoNoConteudo progresso(d.Progresso);
        progresso.passo = [&] { terminaSessao(); };
        d.ProgressoLeitura = &progresso;
        d.edtCaminhoArquivo->setText(caminho);
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        bool relatorio = false;
        modal.enqueue([&](QDialog& preview) {
            relatorio = true;
            preview.reject();
        });
        d.btnAdicionaArquivo->click();
        d.ProgressoLeitura = &d.Progresso;
        EXPECT_FALSE(progresso.passo) << "the session was ended during the checks";

        ASSERT_EQ(messages.messages().size(), 1) << messages.messages().join(u'\n').toStdString();
        EXPECT_EQ(messages.messages().constFirst(), kPerdida);
        EXPECT_EQ(messages.log().constLast().title, QStringLiteral("Erro"));
        EXPECT_EQ(d.lblStatusImportacao->text(), QString());
        EXPECT_EQ(l.MainTable.field(u"STATUS").asString(), QStringLiteral("P")) << "what the database holds";
        EXPECT_TRUE(relatorio) << "the file's faults";
        restauraSessao();
        d.Cancela();
    });
    EXPECT_EQ(doBanco("select status from zorla_ven.importacao_produto where id_importacao_produto = ", id), "P");
    EXPECT_EQ(doBanco("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = ", id), "0");
}

}  // namespace

namespace {

// The server ends the session as the reading stores its boxes (before its commit), inside its commit, and right
// after it (as the screen reads the boxes again): the one box says what the database holds (nothing, unknown, the
// file stored), and once the host hands a connection over the screen shows the import as the database holds it.
TEST_F(ConexaoPerdidaTest, ALossBeforeInsideOrRightAfterTheReadingsCommitIsToldAsWhatTheDatabaseHolds)
{
    using zorla::test::Momento;
    const struct {
        Momento momento;
        QString mensagem;
        const char* arquivos;  // file rows and boxes of the import once the reading is over
    } casos[] = {
        {Momento::AntesDoCommit, platformText(PlatformMsg::ConnectionLost), "0|0"},
        {Momento::NoCommit, platformText(PlatformMsg::ConnectionLostCommitUnknown), "0|0"},
        {Momento::DepoisDoCommit, platformText(PlatformMsg::ConnectionLostAfterCommit), "1|3"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(zorla::test::nomeDoMomento(c.momento));
        const qint64 id = seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = QStringLiteral("P")});
        const QString caminho = arquivo(QStringLiteral("MOMENTO%1.TXT").arg(n), 4474000 + 100 * n, 3);
        ++n;
        messages.clear();
        altera(id, [&](Lista& l, Detalhe& d) {
            d.edtCaminhoArquivo->setText(caminho);
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            {
                // The import's row, when edited, is saved (committed) before the reading.
                zorla::test::CorteNoCommit corte(*testDb, host.get(), *db::Database::find(u"Data_Base"), c.momento,
                                                 "zorla_ven.importacao_produto_item", "true",
                                                 l.MainTable.editing() ? 1 : 0);
                d.btnAdicionaArquivo->click();
            }
            EXPECT_EQ(messages.messages(), QStringList{c.mensagem});
            // The host's session back, handed over: the screen reads the import again by itself.
            restauraSessao();
            host::DBSync(nullptr, host.get(), nullptr);
            QCoreApplication::processEvents();
            EXPECT_TRUE(l.MainTable.active());
            EXPECT_EQ(l.MainTable.field(u"ID_IMPORTACAO_PRODUTO").asInteger(), id);
            EXPECT_EQ(d.Q_ItensImportados.recordCount(), c.momento == Momento::DepoisDoCommit ? 3 : 0);
            d.Cancela();
        });
        EXPECT_EQ(doBanco("select concat((select count(*) from zorla_ven.importacao_produto_arquivo a "
                          "where a.id_importacao_produto = i.id_importacao_produto), '|', (select count(*) from "
                          "zorla_ven.importacao_produto_item t join zorla_ven.importacao_produto_arquivo a using "
                          "(id_importacao_produto_arquivo) where a.id_importacao_produto = i.id_importacao_produto)) "
                          "from zorla_ven.importacao_produto i where i.id_importacao_produto = ",
                          id),
                  c.arquivos);
    }
}

}  // namespace
