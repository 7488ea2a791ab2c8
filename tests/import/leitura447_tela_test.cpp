// The import detail reading a file of the built-in layout 1 as a user adds it: the boxes in the grid after a
// clean file; after a faulty one the status "D" saved, the button enabled and the report shown, the rows of
// this reading only.
#include "ImportFixture.h"
#include "support/Linha447.h"

#include "framework/U_Preview.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/db/Field.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <sys/stat.h>

using namespace zorla;

namespace {

using Detalhe = TF_OrdemRecebimentoImportarProdutoDetalhe;
using Lista = TF_OrdemRecebimentoImportarProduto;

// Runs the detail dialog through its real entry point. altera builds the list, points it and its
// detail at one import, queues a callback for the dialog and clicks Altera1Click, so a test's
// checks on grid, labels and buttons run inside that click while the dialog is up. SetUp seeds
// what a default box needs to pass, and arquivo and caixa make the files that are read. What the
// database kept is checked after altera returns.
class Leitura447TelaTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        fornecedor = seed->fornecedor({.cgc = QStringLiteral("12345678000195"), .layout = 1});
        seed->produto({.fornecedor = fornecedor, .codigoFornecedor = QStringLiteral("A100")});
        // Without this row each 447 character line would be refused at its CNPJ, species and age:
        // a default box carries species 1 and age 3 under this CNPJ.
        seed->integracao({.cnpj = QStringLiteral("12345678000195"), .especies = {{1, 10}}, .idades = {{3, 30}}});
    }
    // Ends the last line with CR LF too, as join puts the separator between lines only. Latin-1
    // writes one byte per character, so positions in the line are byte offsets, and the file is
    // closed as f goes out of scope, before a reader opens it.
    QString arquivo(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = folder.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return caminho;
    }
    void altera(qint64 id, const std::function<void(Lista&, Detalhe&)>& passo)
    {
        auto l = TF_Global_Form5::create<Lista>(ui::LibraryApp::instance().ownerWindow());
        // The ids go in as double, which holds whole numbers exactly up to 2^53, far above the
        // seeded keys.
        l->DadosImportacao = {.empresa = 1, .fornecedor = double(fornecedor), .id_layout_arquivo_exp_rec = 1,
                              .id_importacao_produto = double(id), .documento = 4512, .serie = 1,
                              .origem = QString(), .id_entidade = double(fornecedor)};
        Detalhe& d = *l->F_OrdemRecebimentoImportarProdutoDetalhe;
        d.DadosArquivoHeader = {.empresa = 1, .fornecedor = double(fornecedor), .id_layout_arquivo_exp_rec = 1,
                                .documento = 4512, .serie = 1};
        d.montaCabecalhoArquivo();
        l->B_LocalizaClick();
        // Queued before Altera1Click, since that click does not return until the dialog is done.
        // The ASSERT leaves only this lambda: if another dialog comes up, passo is skipped and the
        // test goes on to its database checks.
        modal.enqueue([&](QDialog& dialogo) {
            auto* detalhe = dynamic_cast<Detalhe*>(&dialogo);
            ASSERT_NE(detalhe, nullptr);
            passo(*l, *detalhe);
        });
        l->Altera1Click();
    }
    static zorla::test::Caixa447 caixa(qint64 numero)
    {
        zorla::test::Caixa447 c;
        // Padded with zeros to ten digits, so 4471000 becomes 0004471000. The queries below
        // compare boxes in that form.
        c.caixa = QStringLiteral("%1").arg(numero, 10, 10, QLatin1Char('0'));
        return c;
    }
    qint64 fornecedor = 0;
};

TEST_F(Leitura447TelaTest, AFileIsReadIntoTheImportAndAFaultyOneLeavesItDivergentWithTheReport)
{
    const qint64 id = seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = QStringLiteral("P")});
    QStringList boas;
    for (qint64 n = 0; n < 3; ++n)
        boas << caixa(4471000 + n).linha();
    QStringList ruins;
    for (qint64 n = 0; n < 3; ++n) {
        zorla::test::Caixa447 c = caixa(4471100 + n);
        // Of three lines the middle one has no net weight, which gives the single row at 85 a 90.
        // The two good lines around it must not be stored either.
        if (n == 1)
            c.liquido = QStringLiteral("000000");
        ruins << c.linha();
    }
    const QString boa = arquivo(QStringLiteral("BOAS.TXT"), boas);
    const QString ruim = arquivo(QStringLiteral("RUINS.TXT"), ruins);

    altera(id, [&](Lista& l, Detalhe& d) {
        d.edtCaminhoArquivo->setText(boa);
        // The answer is set before the click because the question is asked inside it. Questions do
        // not count among messages(), which the next check expects to be empty.
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join(u'\n').toStdString();
        EXPECT_EQ(d.Q_ItensImportados.recordCount(), 3);
        EXPECT_EQ(d.lblStatusImportacao->text(), QStringLiteral("Importação do Arquivo Concluída!"));
        EXPECT_EQ(d.ProgressBar->maximum(), 3);
        EXPECT_EQ(d.ProgressBar->value(), 3) << "concluded, the bar shows the whole work done";
        EXPECT_FALSE(d.B_Inconsistencia->isEnabled());
        EXPECT_EQ(l.MainTable.field(u"STATUS").asString(), QStringLiteral("P"));

        bool relatorio = false;
        // The report opens inside the second click, so its handler has to wait in the queue first.
        // It reads the rows while the report is up, then rejects it so that the click can return.
        modal.enqueue([&](QDialog& dialogo) {
            relatorio = dynamic_cast<TF_Preview*>(&dialogo) != nullptr;
            EXPECT_EQ(d.Q_Inconsistencia.recordCount(), 1);
            EXPECT_EQ(d.Q_Inconsistencia.field(u"POSICAO").asString(), QStringLiteral("85 a 90"));
            EXPECT_EQ(d.Q_Inconsistencia.field(u"ARQUIVO").asString(), QStringLiteral("RUINS.TXT"));
            dialogo.reject();
        });
        d.edtCaminhoArquivo->setText(ruim);
        messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
        d.btnAdicionaArquivo->click();
        EXPECT_TRUE(relatorio) << "the report is shown";
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages().constFirst(),
                  QStringLiteral("Existem inconsistências no arquivo. Por favor verifique.\rProcessamento Cancelado !"));
        EXPECT_EQ(messages.log().constLast().title, QStringLiteral("Erro"));
        EXPECT_TRUE(d.B_Inconsistencia->isEnabled());
        EXPECT_EQ(d.Q_ItensImportados.recordCount(), 3) << "nothing of the faulty file";
        EXPECT_EQ(d.lblStatusImportacao->text(), QString()) << "refused, no phase goes on";
        EXPECT_EQ(d.ProgressBar->value(), 0);
        // The refusal writes the status but does not close the user's edit: the list's row is
        // still being altered afterwards.
        EXPECT_EQ(l.MainTable.state(), db::DsState::Edit);

        // A FIFO (or a folder, or a device) is refused at once saying what it is, before the question.
        const QString fifo = folder.filePath(QStringLiteral("FIFO.TXT"));
        // Opening a FIFO for reading blocks until someone writes to it, so a reading that got as
        // far as opening this one would hang the test. No question is expected here, as the
        // refusal comes before it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // messages() still holds the refusal of the faulty file, so only what comes after this
        // count is compared.
        const int antes = int(messages.messages().size());
        d.edtCaminhoArquivo->setText(fifo);
        d.btnAdicionaArquivo->click();
        EXPECT_EQ(messages.messages().mid(antes),
                  QStringList{QStringLiteral("Falha ao importar o arquivo.\rO caminho \"%1\" não é um arquivo, e sim um pipe "
                                             "nomeado (FIFO): não pode ser importado. Por favor verifique.")
                                  .arg(fifo)});
    });
    EXPECT_EQ(scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = " + std::to_string(id)), "D");
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(id)),
              "1");
}

// A clean file, a faulty one, then another clean one, added one after the other on the same screen: the grid
// holds the boxes of the two clean files, each box under the file it came from, and the faulty file left no
// row nor any box.
TEST_F(Leitura447TelaTest, AFileAddedAfterARefusedOneIsStoredUnderItsOwnRow)
{
    const qint64 id = seed->importacao({.fornecedor = fornecedor, .layout = 1, .status = QStringLiteral("P")});
    // errada is the index of the line left without net weight. With -1 no index matches and both
    // lines are good; with 1 the second one is refused, and the file with it.
    const auto linhas = [](qint64 de, int errada) {
        QStringList l;
        for (qint64 n = 0; n < 2; ++n) {
            zorla::test::Caixa447 c = caixa(de + n);
            if (n == errada)
                c.liquido = QStringLiteral("000000");
            l << c.linha();
        }
        return l;
    };
    const struct {
        QString nome;
        QStringList linhas;
        // A running total for the whole import: 2 after the first file, still 2 after the refused
        // one, 4 after the last.
        int itens;  // in the grid after it
    } arquivos[] = {
        {QStringLiteral("PRIMEIRO.TXT"), linhas(4472000, -1), 2},
        {QStringLiteral("RECUSADO.TXT"), linhas(4472100, 1), 2},
        {QStringLiteral("SEGUNDO.TXT"), linhas(4472200, -1), 4},
    };
    altera(id, [&](Lista&, Detalhe& d) {
        for (const auto& a : arquivos) {
            SCOPED_TRACE(a.nome.toStdString());
            const bool recusado = a.nome == QLatin1String("RECUSADO.TXT");
            // Queued for the refused file alone, because a clean file opens no report to use it
            // up.
            if (recusado)
                modal.enqueue([](QDialog& dialogo) { dialogo.reject(); });
            messages.clear();
            d.edtCaminhoArquivo->setText(arquivo(a.nome, a.linhas));
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            d.btnAdicionaArquivo->click();
            EXPECT_EQ(messages.messages().size(), recusado ? 1 : 0) << messages.messages().join(u'\n').toStdString();
            EXPECT_EQ(d.Q_ItensImportados.recordCount(), a.itens);
        }
    });
    // The names come in key order with their item counts. RECUSADO.TXT is absent, so its row went
    // with the refusal and not just its boxes.
    EXPECT_EQ(scalar("select string_agg(a.nome_arquivo || ':' || (select count(*) from zorla_ven.importacao_produto_item i "
                     "where i.id_importacao_produto_arquivo = a.id_importacao_produto_arquivo), ' ' "
                     "order by a.id_importacao_produto_arquivo) from zorla_ven.importacao_produto_arquivo a "
                     "where a.id_importacao_produto = " + std::to_string(id)),
              "PRIMEIRO.TXT:2 SEGUNDO.TXT:2");
    // Catches items of the third file stored under the key of an earlier one, which the counts in
    // the grid would not show.
    EXPECT_EQ(scalar("select string_agg(i.numero_caixa || '@' || a.nome_arquivo, ' ' order by i.numero_caixa) "
                     "from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                     "on a.id_importacao_produto_arquivo = i.id_importacao_produto_arquivo "
                     "where a.id_importacao_produto = " + std::to_string(id)),
              "0004472000@PRIMEIRO.TXT 0004472001@PRIMEIRO.TXT 0004472200@SEGUNDO.TXT 0004472201@SEGUNDO.TXT");
    // The prefix covers 0004472100 and 0004472101, the good box of the refused file as well as the
    // faulty one.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.importacao_produto_item where numero_caixa like '00044721%'"), "0");
}

}  // namespace
