// A supplier file read, stored and shown in the import detail, as a user adds it: the process's peak memory
// (/proc/self/status VmHWM) beside the file's size, for 100, 100,000 and 728,000 boxes, each in a process of its
// own; and the time to the first screen of rows of the grid (the boxes read again, the visible rows' cells asked
// for; the median of five) of the largest import against the smallest, in one run. The sums under the grid come from the server when
// the footer first shows them: their time is printed apart.
//
//   bench_importacao_grade [--caixas N,N,...] [--formato P|J]
//
// P: a semicolon file of a user layout (about 60 bytes a box); J: a JSON file, an array of objects (about 350
// bytes a box). Targets: 100,000 boxes <= 250 MB, 728,000 <= 400 MB, first screen <= 2 times. Each measuring
// process checks the boxes stored. The server is the one the PG* variables name; the database is made from
// ZORLA_BENCH_TEMPLATE (else ZORLA_TEST_TEMPLATE).
#include "host/LibraryEntry.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "platform/db/Field.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <libpq-fe.h>

#include "BancoBench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace zorla;

namespace {

// Runs as a parent and as children of the same program. The parent builds the database, writes one
// file per size and starts itself again with --mede for each; the child drives the import screens
// through scripted dialogs and prints four numbers, which the parent reads back and reports once
// all sizes are done. They share only this database and the file's path, so the database must be
// ready before the first child and can go only after the last. Imports of earlier children stay in
// it, which is why box numbers run on from file to file.
const std::string kBanco = "bench_importacao_grade";
constexpr int kLayoutP = 900, kLayoutJ = 902, kFornecedor = 1;

using benchpg::conecta;
using benchpg::executa;
using benchpg::falha;
using benchpg::valor;

// Starts from nothing on every run: a database left by an earlier run is dropped first. The drop
// and the creation go through "postgres", because a session cannot drop the database it is
// connected to.
void preparaBanco()
{
    // The first variable set wins; with neither, the template is zorla_bench. PostgreSQL refuses
    // to copy a template that has other sessions connected.
    const char* modelo = std::getenv("ZORLA_BENCH_TEMPLATE");
    if (!modelo)
        modelo = std::getenv("ZORLA_TEST_TEMPLATE");
    PGconn* admin = conecta("postgres");
    executa(admin, "drop database if exists " + kBanco);
    executa(admin, "create database " + kBanco + " template " + (modelo ? modelo : "zorla_bench"));
    PQfinish(admin);
    PGconn* c = conecta(kBanco);
    executa(c, "insert into zorla_fis.empresa (codigo_empresa, razao_social) values (1, 'BENCH')");
    // Ties the connecting role to company 1, the one mede passes to set_empresa.
    executa(c, "insert into zorla.usuario_empresa (usuario, codigo_empresa) values (current_user, 1)");
    executa(c, "insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj) "
               "values (1, 1, 'FORNECEDOR', 1, '99999999999991')");
    executa(c, "insert into zorla_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, recepcao, formato, "
               "ativo) values (" + std::to_string(kLayoutP) + ", 'PONTO E VIRGULA', 1, 'P', 1), ("
               + std::to_string(kLayoutJ) + ", 'JSON', 1, 'J', 1)");
    // The cross join gives both layouts the same seven fields. The keys come from layout and
    // order: field 1 of layout 900 gets 9000 + 9000 + 1 = 18001, field 7 of layout 902 gets 18027.
    executa(c, "insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, campo, "
               "formato, ordem) select 9000 + 10 * l + o, l, c, f, o from (values (" + std::to_string(kLayoutP) + "), ("
               + std::to_string(kLayoutJ) + ")) ls(l), (values "
               "(1, 'NUMERO_CAIXA', 'XXXXXXXXXX'), (2, 'CODIGO_PRODUTO', 'XXXXXXXX'), (3, 'DATA_PRODUCAO', 'DD/MM/YYYY'), "
               "(4, 'DATA_VALIDADE', 'DD/MM/YYYY'), (5, 'PESO', '999999.999'), (6, 'PESO_BRUTO', '999999,99'), "
               "(7, 'TARA_CAIXA', '9999,999')) v(o, c, f)");
    // An eighth field for JSON alone, since only the objects carry DESCRICAO. Its key, 9999, lies
    // below the derived ones, which start at 18001.
    executa(c, "insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, campo, "
               "formato, ordem) values (9999, " + std::to_string(kLayoutJ) + ", 'DESCRICAO', 'X', 8)");
    // The supplier starts on the semicolon layout; mede moves it to the layout of the format being
    // measured.
    executa(c, "insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, "
               "forma_recepcao_prod_mat, id_layout_arquivo_exp_rec) values (1, 1, 'FORNECEDOR', '99999999999991', 1, "
               + std::to_string(kLayoutP) + ")");
    executa(c, "insert into zorla_mat.material (codigo_material, descricao) select i, 'MATERIAL ' || i "
               "from generate_series(1, 200) i");
    executa(c, "insert into zorla_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
               "select i, i, i, 'PRODUTO ' || i from generate_series(1, 200) i");
    // Supplier codes P0000001 to P0000200, exactly the range escreve cycles through. Changing the
    // 200 here means changing it there too.
    executa(c, "insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) "
               "select i, 1, 'P' || lpad(i::text, 7, '0') from generate_series(1, 200) i");
    // Gives the planner statistics on the rows just inserted, before anything is timed.
    executa(c, "analyze");
    PQfinish(c);
}

// Box numbers start at primeira; the other values depend only on i, so they repeat from file to
// file.
void escreve(const QString& caminho, qint64 caixas, char formato, qint64 primeira)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        falha("cannot write the file");
    QByteArray bloco;
    for (qint64 i = 0; i < caixas; ++i) {
        // A letter and nine padded digits, ten characters like the field's format: with primeira =
        // 100, the first box is G000000100.
        const QString caixa = QStringLiteral("G%1").arg(primeira + i, 9, 10, QLatin1Char('0'));
        const QString produto = QStringLiteral("P%1").arg(1 + i % 200, 7, 10, QLatin1Char('0'));
        // Days stay within 1 to 28, so every date exists in February too.
        const QString dia = QStringLiteral("%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        // Thousandths, split below into whole part and three padded digits: i = 5 gives 10005,
        // written 10.005; without the padding it would read 10.5.
        const int liquido = 10000 + int(i % 5000);
        // The arg call with several strings fills its markers in one pass, repeated ones included;
        // each later arg fills the lowest marker left. The order of the calls therefore has to
        // follow the marker numbers.
        if (formato == 'J')
            bloco += QStringLiteral("%1  {\n    \"NUMERO_CAIXA\": \"%2\",\n    \"CODIGO_PRODUTO\": \"%3\",\n"
                                    "    \"DATA_PRODUCAO\": \"%4/02/2026\",\n    \"DATA_VALIDADE\": \"%4/08/2026\",\n"
                                    "    \"PESO\": %5.%6,\n    \"PESO_BRUTO\": %7,\n    \"TARA_CAIXA\": %8,\n"
                                    "    \"DESCRICAO\": \"CORTE BOVINO RESFRIADO EMBALADO A VACUO - CAIXA %2 - LOTE %4\"\n  }")
                         .arg(i == 0 ? QStringLiteral("[\n") : QStringLiteral(",\n"), caixa, produto, dia)
                         .arg(liquido / 1000)
                         .arg(liquido % 1000, 3, 10, QLatin1Char('0'))
                         .arg(1100 + i % 700)
                         .arg(500 + i % 90)
                         .toUtf8();
        else
            bloco += QStringLiteral("%1;%2;%3/02/2026;%3/08/2026;%4.%5;%6;%7\r\n")
                         .arg(caixa, produto, dia)
                         .arg(liquido / 1000)
                         .arg(liquido % 1000, 3, 10, QLatin1Char('0'))
                         .arg(1100 + i % 700)
                         .arg(500 + i % 90)
                         .toLatin1();
        // Written out in pieces of about 1 MB, so the text of a large file is not built whole in
        // memory.
        if (bloco.size() > (1 << 20)) {
            f.write(bloco);
            bloco.clear();
        }
    }
    if (formato == 'J')
        bloco += "\n]\n";
    f.write(bloco);
}

// The kernel gives these lines in kB, as "VmHWM:  256000 kB": the key is cut off, the first word
// taken and divided by 1024, here 250.0. Returns 0 when the file cannot be opened or has no such
// line.
double memoria(const char* chave)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(chave))
            return linha.mid(qsizetype(std::strlen(chave))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// One measuring process: the import created, the file added in the detail as a user does, the first screen
// of rows timed on a fresh reading of the boxes. Prints "caixas MB primeira_tela_ms totais_ms".
int mede(const QString& caminho, qint64 caixas, char formato)
{
    PGconn* host = conecta(kBanco);
    executa(host, "select pkg_zorla.set_empresa(1)");
    const int layout = formato == 'J' ? kLayoutJ : kLayoutP;
    // The database is shared by all the children, so each sets the supplier to its own format
    // before the screens open.
    executa(host, "update zorla_mat.fornecedor set id_layout_arquivo_exp_rec = " + std::to_string(layout));
    // The returned key opens this import in the screens and later limits the count to its boxes,
    // leaving out those of earlier children.
    const std::string id = valor(host, "insert into zorla_ven.importacao_produto (id_importacao_produto, data_criacao, "
                                       "usuario_criacao, codigo_empresa, codigo_fornecedor, status, "
                                       "id_layout_arquivo_exp_rec, origem) values (nextval('zorla_ven.sq_importacao_produto'), "
                                       "localtimestamp(0), current_user, 1, 1, 'P', " + std::to_string(layout)
                                       + ", 'R') returning id_importacao_produto");
    auto& app = ui::LibraryApp::instance();
    // Declared outside the inner block, so both outlive the forms and are still there when LibExit
    // runs.
    ui::ScriptedMessageService mensagens;
    ui::ScriptedModalDriver modal;
    host::DBSync(nullptr, host, nullptr);
    app.setMessageService(&mensagens);
    app.setModalDriver(&modal);

    // Filled by the queued script, which captures them by reference, and printed after the forms
    // are gone.
    double primeiraTela = 0, totais = 0;
    {
        auto lista = TF_Global_Form5::create<TF_OrdemRecebimentoImportarProduto>(app.ownerWindow());
        lista->DadosImportacao = {.empresa = 1, .fornecedor = kFornecedor, .id_layout_arquivo_exp_rec = double(layout),
                                  .id_importacao_produto = std::stod(id), .documento = 1, .serie = 1,
                                  .origem = QString(), .id_entidade = 1};
        auto& d = *lista->F_OrdemRecebimentoImportarProdutoDetalhe;
        d.DadosArquivoHeader = {.empresa = 1, .fornecedor = kFornecedor, .id_layout_arquivo_exp_rec = double(layout),
                                .documento = 1, .serie = 1};
        d.montaCabecalhoArquivo();
        lista->B_LocalizaClick();
        // Only queues the script; the dialog it acts on is opened by Altera1Click below. What it
        // captures must stay alive until that call returns.
        modal.enqueue([&](QDialog&) {
            // A fixed size gives each child the same grid height, and so a comparable number of
            // rows to ask for.
            d.resize(1280, 900);
            QApplication::processEvents();
            d.edtCaminhoArquivo->setText(caminho);
            // The answer is set up before the click, because the question comes up while the click
            // is being handled.
            mensagens.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja importar o arquivo?"));
            d.btnAdicionaArquivo->click();
            if (!mensagens.messages().isEmpty())
                falha("the reading showed: " + mensagens.messages().join(u'\n').toStdString());
            QApplication::processEvents();

            // The first screen: the boxes read again and every cell of the rows the grid shows asked for.
            // The median of five, each a fresh reading of the boxes.
            ui::DbGrid& grade = *d.View_ItensImportados;
            // Whole rows that fit: a height of 600 with rows of 30 gives 20. The inner max avoids
            // a division by zero, the outer one keeps at least one row.
            const int visiveis = std::max(1, grade.viewport()->height() / std::max(1, grade.verticalHeader()->defaultSectionSize()));
            std::vector<double> telas;
            QElapsedTimer t;
            for (int vez = 0; vez < 5; ++vez) {
                // Started before the boxes are reopened, so each round times the query as well as
                // the cells.
                t.start();
                d.ReabreItens();
                qint64 soma = 0;
                // The row count is asked after the reopening and caps the loop when the import has
                // fewer rows than fit.
                for (int r = 0; r < std::min(visiveis, grade.model()->rowCount()); ++r)
                    for (int c = 0; c < grade.model()->columnCount(); ++c)
                        soma += grade.model()->data(grade.model()->index(r, c)).toString().size();
                telas.push_back(double(t.nsecsElapsed()) / 1e6);
                if (soma == 0)
                    falha("the grid shows nothing");
            }
            // Sorted, index 5 / 2 = 2 is the third of the five times, so one slow or fast round
            // does not move the result.
            std::sort(telas.begin(), telas.end());
            primeiraTela = telas[telas.size() / 2];
            // Restarted so the sums are timed apart from the first screen.
            t.restart();
            QString rodape;
            for (int c = 0; c < grade.model()->columnCount(); ++c)
                rodape += grade.footerText(c);
            totais = double(t.nsecsElapsed()) / 1e6;
            if (rodape.isEmpty())
                falha("the grid shows no sums");
            // Scrolling on: a few more packets, as a user paging down.
            for (int i = 0; i < 8; ++i) {
                // Not timed, but done before the peak is read, so the memory of the further rows
                // counts in it.
                grade.scrollToBottom();
                QApplication::processEvents();
            }
            d.Cancela();
        });
        lista->Altera1Click();
    }
    // Counted after Cancela, so it also shows that leaving the dialog kept the boxes. Had the
    // script not run, the count would be 0 and the check below would fail.
    const std::string guardadas = valor(host, "select count(*) from zorla_ven.importacao_produto_item i join "
                                              "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) "
                                              "where a.id_importacao_produto = " + id);
    if (std::stoll(guardadas) != caixas)
        falha("stored " + guardadas + " boxes of " + std::to_string(caixas));
    // The library is closed before its connection is. VmHWM is a high-water mark, so reading it
    // after this still gives the peak.
    host::LibExit();
    // The parent expects exactly these four values, separated by single spaces, on the last line
    // of output; change both ends together.
    std::printf("%lld %.1f %.3f %.3f\n", qlonglong(caixas), memoria("VmHWM:"), primeiraTela, totais);
    PQfinish(host);
    return 0;
}

void imprime(const std::string& nome, double medido, const char* unidade)
{
    // The width counts bytes, so an accented label in UTF-8 would shift its figures to the left.
    std::printf("%-60s %12.4f %s\n", nome.c_str(), medido, unidade);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<qint64> tamanhos{100, 100000, 728000};
    char formato = 'P';
    QString medir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        // Replaces the default sizes and keeps the order given, which matters: the closing ratio
        // divides the last size by the first.
        if (a == "--caixas") {
            tamanhos.clear();
            for (const QString& n : QString::fromStdString(v).split(u','))
                tamanhos << n.toLongLong();
        } else if (a == "--formato") {
            formato = v.empty() ? 'P' : v[0];
        } else if (a == "--mede") {
            // Used by the parent for its children: the value is the file's path and its number of
            // boxes, joined by '|'.
            medir = QString::fromStdString(v);
        } else {
            falha("unknown argument " + a);
        }
    }
    // Decided after all arguments are read, so --formato counts wherever it stands. A child must
    // return here: going on would drop the database it is to measure.
    if (!medir.isEmpty()) {
        const QStringList partes = medir.split(u'|');
        return mede(partes.value(0), partes.value(1).toLongLong(), formato);
    }

    preparaBanco();
    QTemporaryDir pasta;
    struct Medida {
        qint64 caixas;
        double arquivoMb, picoMb, primeiraTela, totais;
    };
    std::vector<Medida> medidas;
    // The sum of the sizes already written: with the defaults the files start at boxes 0, 100 and
    // 100100, so no number comes up twice in the database.
    qint64 primeira = 0;
    for (const qint64 caixas : tamanhos) {
        const QString caminho = pasta.filePath(QStringLiteral("CAIXAS_%1.%2").arg(caixas).arg(formato == 'J' ? "JSON" : "TXT"));
        escreve(caminho, caixas, formato, primeira);
        primeira += caixas;
        QProcess p;
        // The child's errors go straight to the terminal, while its standard output is kept for
        // the parent to parse.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--formato"), QString(QChar::fromLatin1(formato)), QStringLiteral("--mede"),
                 caminho + u'|' + QString::number(caixas)});
        // Waits without a time limit, one child at a time, so measurements never overlap. A child
        // that could not start fails here too.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            falha("the measuring process failed");
        // Only the last line counts, whatever was printed before it. Empty output still splits
        // into one empty part, which the size check catches.
        const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split('\n').constLast().split(' ');
        if (v.size() != 4)
            falha("the measuring process printed nothing");
        medidas.push_back({caixas, double(QFile(caminho).size()) / 1048576.0, v[1].toDouble(), v[2].toDouble(), v[3].toDouble()});
        // Removed as soon as it is measured, so the disk holds one file at a time.
        QFile::remove(caminho);
    }
    std::printf("-- import detail: a %s file read, stored and shown; peak memory of the process (VmHWM)\n",
                formato == 'J' ? "JSON" : "semicolon");
    for (const Medida& m : medidas) {
        const std::string n = std::to_string(m.caixas);
        imprime("arquivo de " + n + " caixas", m.arquivoMb, "MB");
        imprime("pico de memoria, " + n + " caixas lidas, gravadas e mostradas", m.picoMb, "MB");
        imprime("primeira tela da grade, " + n + " caixas", m.primeiraTela, "ms");
        imprime("somas do rodape (servidor), " + n + " caixas", m.totais, "ms");
    }
    // Needs two sizes to compare: 12 ms against 8 ms prints 1.5. The floor avoids a division by
    // zero, and the target is only shown: missing it does not change the exit code.
    if (medidas.size() >= 2)
        imprime("primeira tela, maior / menor importacao (alvo <= 2.0)",
                medidas.back().primeiraTela / std::max(1e-6, medidas.front().primeiraTela), "");
    // Every child has ended by now, so no session of theirs is left to block the drop.
    PGconn* admin = conecta("postgres");
    executa(admin, "drop database if exists " + kBanco);
    PQfinish(admin);
    return 0;
}
