// The import detail's grid of boxes over a large import: it reads a packet of rows at a time as the grid
// scrolls, in the order of the boxes' keys across the import's files, with the sums under it from the
// server; a dataset walk reads on as it goes.
#include "ImportFixture.h"

#include "framework/U_Erro.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/db/Field.h"
#include "platform/ui/DbGrid.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace zorla;

namespace {

using Detalhe = TF_OrdemRecebimentoImportarProdutoDetalhe;
using Lista = TF_OrdemRecebimentoImportarProduto;

constexpr int kCaixas = 3001;
constexpr qint64 kPrimeiraChave = 700001;

class ItensPacotesTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        fornecedor = seed->fornecedor({.cgc = QStringLiteral("12345678000195"), .layout = 1});
        importacao = seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = QStringLiteral("P")});
        // Two files whose boxes alternate in the order of their keys, as two readings of one import at once
        // leave them; and another import's boxes between them, which the grid must not show.
        const qint64 outra = seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = QStringLiteral("P")});
        const std::string arquivos = "insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, "
                                     "id_importacao_produto, nome_arquivo, id_layout_arquivo_exp_rec, arquivo) values "
                                     "(810001, "
                                     + std::to_string(importacao) + ", 'PAR.TXT', 1, ''), (810002, "
                                     + std::to_string(importacao) + ", 'IMPAR.TXT', 1, ''), (810003, "
                                     + std::to_string(outra) + ", 'OUTRA.TXT', 1, '')";
        testDb->exec(arquivos);
        testDb->exec("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, "
                     "id_importacao_produto_arquivo, numero_caixa, quantidade, peso_bruto, peso_liquido, data_producao) "
                     "select " + std::to_string(kPrimeiraChave) + " + n * 2, 810001 + n % 2, 'C' || lpad(n::text, 8, '0'), "
                     "2, 2.25, 1.5, date '2026-01-05' + n % 30 from generate_series(0, " + std::to_string(kCaixas - 1) + ") n");
        testDb->exec("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, "
                     "id_importacao_produto_arquivo, numero_caixa, quantidade, peso_bruto, peso_liquido) "
                     "select " + std::to_string(kPrimeiraChave) + " + n * 2 + 1, 810003, 'OUTRA' || n, 100, 100, 100 "
                     "from generate_series(0, 999) n");
        testDb->execAsSuperuser("analyze zorla_ven.importacao_produto_item");
    }
    void TearDown() override
    {
        testDb->exec("delete from zorla_ven.importacao_produto_item where id_importacao_produto_arquivo between 810001 and 810003; "
                     "delete from zorla_ven.importacao_produto_arquivo where id_importacao_produto_arquivo between 810001 and 810003");
        ImportTest::TearDown();
    }
    void altera(const std::function<void(Detalhe&)>& passo)
    {
        auto l = TF_Global_Form5::create<Lista>(ui::LibraryApp::instance().ownerWindow());
        l->DadosImportacao = {.empresa = 1, .fornecedor = double(fornecedor), .id_layout_arquivo_exp_rec = 1,
                              .id_importacao_produto = double(importacao), .documento = 4512, .serie = 1,
                              .origem = QString(), .id_entidade = double(fornecedor)};
        Detalhe& d = *l->F_OrdemRecebimentoImportarProdutoDetalhe;
        d.DadosArquivoHeader = {.empresa = 1, .fornecedor = double(fornecedor), .id_layout_arquivo_exp_rec = 1,
                                .documento = 4512, .serie = 1};
        d.montaCabecalhoArquivo();
        l->B_LocalizaClick();
        modal.enqueue([&](QDialog& dialogo) {
            auto* detalhe = dynamic_cast<Detalhe*>(&dialogo);
            ASSERT_NE(detalhe, nullptr);
            passo(*detalhe);
        });
        l->Altera1Click();
    }
    // Ends the host session's server process from another session and waits until it is gone.
    void terminaSessao()
    {
        testDb->terminateSession(host.get());
    }
    // Scrolls to the last row read, as a user does, until nothing is left to read.
    static void rolaAteOFim(ui::DbGrid& grade, db::Query& q)
    {
        for (int voltas = 0; q.canFetchMore() && voltas < 100; ++voltas) {
            grade.verticalScrollBar()->setValue(std::max(0, grade.verticalScrollBar()->maximum() - 1));
            grade.scrollToBottom();
            QApplication::processEvents();
        }
    }
    qint64 fornecedor = 0;
    qint64 importacao = 0;
};

TEST_F(ItensPacotesTest, TheGridReadsAPacketAtATimeAsItScrollsWithTheServersSumsUnderIt)
{
    altera([&](Detalhe& d) {
        ui::DbGrid& grade = *d.View_ItensImportados;
        d.resize(1000, 700);
        QApplication::processEvents();
        db::Query& q = d.Q_ItensImportados;
        EXPECT_EQ(q.recordCount(), Detalhe::kLinhasPorPacote) << "only the first packet is read";
        EXPECT_TRUE(q.canFetchMore());

        // The sums of every box of the import, not of the rows read.
        const auto rodape = [&](const char* titulo) {
            for (int c = 0; c < grade.model()->columnCount(); ++c)
                if (grade.model()->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(titulo))
                    return grade.footerText(c);
            ADD_FAILURE() << "no column " << titulo;
            return QString();
        };
        EXPECT_EQ(rodape("Quantidade"), QStringLiteral("6.002,000"));
        EXPECT_EQ(rodape("Peso Bruto"), QStringLiteral("6.752,250"));
        EXPECT_EQ(rodape("Peso Líquido"), QStringLiteral("4.501,500"));

        // Scrolling to the bottom reads the next packet, until every box is there.
        int voltas = 0;
        while (q.canFetchMore() && voltas++ < 40) {
            grade.scrollToBottom();
            QApplication::processEvents();
        }
        EXPECT_FALSE(q.canFetchMore());
        ASSERT_EQ(q.recordCount(), kCaixas);
        EXPECT_EQ(grade.model()->rowCount(), kCaixas);
        const int chave = q.field(u"ID_IMPORTACAO_PRODUTO_ITEM").index();
        const int caixa = q.field(u"NUMERO_CAIXA").index();
        const int arquivo = q.field(u"NOME_ARQUIVO").index();
        for (int r = 0; r < kCaixas; ++r) {
            ASSERT_EQ(db::variantToInteger(q.valueAt(r, chave)), kPrimeiraChave + 2 * r) << "row " << r;
            ASSERT_EQ(q.valueAt(r, caixa).toString(), QStringLiteral("C%1").arg(r, 8, 10, QLatin1Char('0')));
            ASSERT_EQ(q.valueAt(r, arquivo).toString(), r % 2 ? QStringLiteral("IMPAR.TXT") : QStringLiteral("PAR.TXT"));
        }
        // The last row shows the last box.
        const QModelIndex fim = grade.model()->index(kCaixas - 1, 0);
        EXPECT_EQ(grade.model()->data(fim).toString(), QStringLiteral("C%1").arg(kCaixas - 1, 8, 10, QLatin1Char('0')));

        // Read again, a walk over the dataset reads on as it goes; last() reads the rest.
        d.ReabreItens();
        EXPECT_EQ(q.recordCount(), Detalhe::kLinhasPorPacote);
        int linhas = 0;
        qint64 anterior = 0;
        for (q.first(); !q.eof(); q.next()) {
            const qint64 k = q.field(u"ID_IMPORTACAO_PRODUTO_ITEM").asInteger();
            ASSERT_GT(k, anterior);
            anterior = k;
            ++linhas;
        }
        EXPECT_EQ(linhas, kCaixas);
        d.ReabreItens();
        q.last();
        EXPECT_EQ(q.recNo(), kCaixas);
        EXPECT_TRUE(q.eof());
        EXPECT_TRUE(q.locate(QStringLiteral("NUMERO_CAIXA"), QStringLiteral("C00000007")));
        EXPECT_EQ(q.recNo(), 8);
    });
}

TEST_F(ItensPacotesTest, AnImportWithoutBoxesShowsAnEmptyGridAndEmptySums)
{
    importacao = seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = QStringLiteral("P")});
    altera([&](Detalhe& d) {
        EXPECT_TRUE(d.Q_ItensImportados.isEmpty());
        EXPECT_FALSE(d.Q_ItensImportados.canFetchMore());
        for (int c = 0; c < d.View_ItensImportados->model()->columnCount(); ++c)
            EXPECT_EQ(d.View_ItensImportados->footerText(c), QString()) << c;
    });
}

TEST_F(ItensPacotesTest, APacketThatCannotBeReadWhileScrollingIsReportedOnceAndTheGridReadsOnWhenTheConnectionIsBack)
{
    altera([&](Detalhe& d) {
        ui::DbGrid& grade = *d.View_ItensImportados;
        d.resize(1000, 700);
        QApplication::processEvents();
        db::Query& q = d.Q_ItensImportados;
        ASSERT_EQ(q.recordCount(), Detalhe::kLinhasPorPacote);

        // The server ends the session; the user scrolls to the last row read: the grid asks for the next
        // packet from inside Qt's event handling, which the failure must not cross.
        terminaSessao();
        QStringList dialogos;
        modal.enqueue([&](QDialog& erro) {
            auto* f = dynamic_cast<TF_Erro*>(&erro);
            ASSERT_NE(f, nullptr);
            dialogos << f->Memo1->toPlainText();
            erro.accept();
        });
        try {
            grade.scrollToBottom();
            QApplication::processEvents();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the failure crossed the event handling: " << e.what();
        }
        ASSERT_EQ(dialogos.size(), 1);
        EXPECT_EQ(dialogos.constFirst(),
                  QStringLiteral("A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado."));
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
        EXPECT_EQ(q.recordCount(), Detalhe::kLinhasPorPacote) << "the rows read stay";
        EXPECT_EQ(grade.model()->rowCount(), Detalhe::kLinhasPorPacote);

        // The host gets its session back: scrolling reads on where it stopped.
        PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
        rolaAteOFim(grade, q);
        ASSERT_EQ(q.recordCount(), kCaixas);
        const int chave = q.field(u"ID_IMPORTACAO_PRODUTO_ITEM").index();
        for (int r = 0; r < kCaixas; ++r)
            ASSERT_EQ(db::variantToInteger(q.valueAt(r, chave)), kPrimeiraChave + 2 * r) << "row " << r;
    });
}

}  // namespace
