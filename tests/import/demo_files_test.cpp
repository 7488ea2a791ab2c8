// The demo's supplier files read as the demo's comments say: the demo data (erpdb/demo) loaded over the
// schema, each file added through the import detail of its order as the clerk adds it, and its outcome
// (stored with its boxes, or refused with its faults listed) checked; a stored file's boxes then become the
// order's expected boxes.
#include "ImportFixture.h"

#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/format/NumberFormat.h"
#include "support/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <set>

using namespace zorla;

namespace {

using Detalhe = TF_OrdemRecebimentoImportarProdutoDetalhe;
using Lista = TF_OrdemRecebimentoImportarProduto;

QString demo() { return test::sourceDir() + QStringLiteral("/erpdb/demo/"); }

class DemoFilesTest : public ImportTest {
protected:
    static void SetUpTestSuite()
    {
        testDb = new test::TestDatabase;
        auto conn = testDb->connect();
        const QStringList sql = QDir(demo()).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QString& nome : sql) {
            QFile f(demo() + nome);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
            try {
                test::execOrThrow(conn.get(), f.readAll().toStdString());
            } catch (const std::exception& e) {
                FAIL() << nome.toStdString() << ": " << e.what();
            }
        }
    }
};

// What the demo's comments promise for each file: the order it is read for and how many boxes it stores, or,
// for a file with faults, how many it lists.
struct Caso {
    const char* arquivo;
    int ordem;
    int caixas;  // stored boxes; 0 when refused
    int faltas;  // listed faults; 0 when stored
};

const Caso kCasos[] = {
    {"33_ARAGUAIA_NF3071.TXT", 42, 20, 0},      // 33_importacao_ponto_virgula.sql: 20 boxes, to import 2
    {"34_ARAGUAIA_NF3052.TXT", 46, 12, 0},      // 34_importacao_fixa_json.sql, 78_...: 12 boxes, order 46
    {"34_XINGU_NF1588.JSON", 45, 10, 0},        // 10 boxes, order 45
    {"35_BOI_DOURADO_NF2145.CSV", 351, 10, 0},  // 35_importacao_embutida.sql: ten boxes each, clean
    {"35_VALE_GUAPORE_218.TXT", 352, 10, 0},
    {"35_RIO_TIETE_251.TXT", 353, 10, 0},
    {"82_SERRA_AZUL_NF8201.TXT", 82, 20, 0},         // 82_importacao_brevanto.sql: 20 boxes, clean
    {"82_SERRA_AZUL_NF8202_FALHAS.TXT", 82, 0, 3},  // three content faults
};

TEST_F(DemoFilesTest, EveryDemoSupplierFileReadsAsItsCommentSays)
{
    // Every supplier file of the demo has its case.
    std::set<QString> comCaso;
    for (const Caso& c : kCasos)
        comCaso.insert(QString::fromLatin1(c.arquivo));
    for (const QString& nome : QDir(demo()).entryList({"*.TXT", "*.CSV", "*.JSON"}, QDir::Files))
        EXPECT_TRUE(comCaso.count(nome)) << nome.toStdString() << " has no case here";

    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.arquivo);
        const std::string ordem = std::to_string(c.ordem);
        // The order's context, as the receipt detail hands it over: its import and that import's layout when it
        // has one, the supplier's layout otherwise.
        const QStringList contexto =
            QString::fromStdString(
                scalar("select concat_ws('|', rp.codigo_empresa, e.codigo_entidade, rp.id_entidade, "
                       "coalesce(ip.id_layout_arquivo_exp_rec, f.id_layout_arquivo_exp_rec), "
                       "coalesce(rp.id_importacao_produto, 0), rp.numero_nota_entrada, rp.serie) "
                       "from zorla_ven.recepcao_produto rp join zorla_ven.entidade e on e.id_entidade = rp.id_entidade "
                       "join zorla_mat.fornecedor f on f.codigo_fornecedor = e.codigo_entidade "
                       "left join zorla_ven.importacao_produto ip on ip.id_importacao_produto = rp.id_importacao_produto "
                       "where rp.id_recepcao_produto = " + ordem))
                .split(u'|');
        ASSERT_EQ(contexto.size(), 7) << "order " << ordem;
        auto lista = TF_Global_Form5::create<Lista>(ui::LibraryApp::instance().ownerWindow());
        TDadosImportacao& dados = lista->DadosImportacao;
        dados = {.empresa = contexto[0].toDouble(),
                 .fornecedor = contexto[1].toDouble(),
                 .id_layout_arquivo_exp_rec = contexto[3].toDouble(),
                 .id_importacao_produto = contexto[4].toDouble(),
                 .documento = contexto[5].toDouble(),
                 .serie = fmt::strToFloat(contexto[6]),
                 .origem = QStringLiteral("R"),
                 .id_entidade = contexto[2].toDouble()};
        Detalhe& detalhe = *lista->F_OrdemRecebimentoImportarProdutoDetalhe;
        detalhe.DadosArquivoHeader = {.empresa = dados.empresa,
                                      .fornecedor = dados.fornecedor,
                                      .id_layout_arquivo_exp_rec = dados.id_layout_arquivo_exp_rec,
                                      .documento = dados.documento,
                                      .serie = dados.serie};
        detalhe.montaCabecalhoArquivo();
        lista->B_LocalizaClick();

        int faltas = -1;
        QString importacao;
        modal.enqueue([&](QDialog& d) {
            auto& di = dynamic_cast<Detalhe&>(d);
            di.edtCaminhoArquivo->setText(demo() + QString::fromLatin1(c.arquivo));
            messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            di.btnAdicionaArquivoClick();
            faltas = di.Q_Inconsistencia.recordCount();
            importacao = di.MainTable->field(u"ID_IMPORTACAO_PRODUTO").asString();
            // A stored file's boxes become the order's expected boxes with the demo's parameters.
            if (c.caixas)
                di.B_ImportarClick();
        });
        // A refused file's faults come up in the inconsistency report.
        bool relatorio = false;
        if (c.faltas)
            modal.enqueue([&](QDialog& d) {
                relatorio = true;
                d.close();
            });
        messages.clear();
        if (dados.id_importacao_produto == 0)
            lista->Novo1Click();
        else
            lista->Altera1Click();
        ASSERT_FALSE(importacao.isEmpty());
        EXPECT_EQ(relatorio, c.faltas > 0);
        EXPECT_EQ(faltas, c.faltas) << messages.messages().join(u'\n').toStdString();
        EXPECT_EQ(scalar("select count(i.id_importacao_produto_item) from zorla_ven.importacao_produto_arquivo a "
                         "left join zorla_ven.importacao_produto_item i using (id_importacao_produto_arquivo) "
                         "where a.id_importacao_produto = " + importacao.toStdString() + " and a.nome_arquivo = '"
                         + c.arquivo + "'"),
                  std::to_string(c.caixas))
            << (c.caixas ? "stored with its boxes" : "refused: no file row");
        if (c.caixas) {
            EXPECT_EQ(scalar("select status from zorla_ven.importacao_produto where id_importacao_produto = "
                             + importacao.toStdString()),
                      "I")
                << messages.messages().join(u'\n').toStdString();
            EXPECT_EQ(scalar("select count(c.id_consistencia_item_recepcao) from zorla_ven.importacao_produto_arquivo a "
                             "join zorla_ven.importacao_produto_item i using (id_importacao_produto_arquivo) "
                             "join zorla_ven.consistencia_item_recepcao c using (id_consistencia_item_recepcao) "
                             "where a.id_importacao_produto = " + importacao.toStdString() + " and a.nome_arquivo = '"
                             + c.arquivo + "' and c.numero_documento = " + contexto[5].toStdString()),
                      std::to_string(c.caixas))
                << "each box is expected under the order's document";
        }
    }
}

}  // namespace
