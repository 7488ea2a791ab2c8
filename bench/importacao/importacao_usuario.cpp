// Importing a file of a user-defined layout (box, product, two dates, three weights) against a bulk COPY of
// exactly the rows it stored, side by side in one run, into a database with history, in three formats: P
// (semicolons), F (fixed width: the weights with and without their separators) and J (an array of objects,
// about 350 bytes each, with a description the layout drops). The target: each reading within 1.25 times its
// COPY, the two measured back to back as a pair, which goes first alternating, judged on the median of the
// pairs' ratios; the medians of the repetitions (each phase's too), their ratio and that of the least time of
// each side are printed after it. Besides the ratio it prints the round trips per box next to what a statement
// per value would cost (4 a box plus one per date value, and one per REAL value in format F), and the
// reading's peak memory.
// First, a JSON file of --recusados objects (1,000,000 by default; 0 skips it) whose last box is not
// informed is read and refused at its end, the worst case for what a reading holds: its process's peak
// (VmHWM) beside the file's size, against the target of 400 MB for a million objects.
//
// Before it, a sparse file of --esparso GB (2 by default; 0 skips it) named as a semicolon file is read: it is
// refused at its opening for its size, and its time and the process's peak are printed against the targets of
// 5 s and 250 MB. Then a semicolon file of --tardio MB (400 by default; 0 skips it) whose last line lacks its
// delimiters, refused at that line: its lines are checked as it is read piece by piece, so it is never held whole;
// its time, the process's peak and the bytes read beside the file's size are printed.
//
//   bench_importacao_usuario [--caixas N] [--historico N] [--repeticoes N] [--formatos PFJM] [--recusados N]
//                            [--esparso GB] [--tardio MB]
//
// M is the JSON file as many suppliers' systems write it, on one line: the same objects without a line break.
//
// Each run checks what it measured: the stored items' count and sums equal the writer's. The server is the
// one the PG* variables name; the database is made from ZORLA_BENCH_TEMPLATE (else ZORLA_TEST_TEMPLATE).
#include "import/engine/LeituraDelimitada.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include "BancoBench.h"
#include "Medianas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zorla;

namespace {

using benchpg::conecta;
using benchpg::executa;
using benchpg::falha;
using benchpg::mediana;
using benchpg::medianaDasRazoes;
using benchpg::medianas;
using benchpg::menor;
using benchpg::valor;

constexpr int kLayout = 900;  // P; F is 901 and J 902

int layoutDe(char formato)
{
    return formato == 'P' ? kLayout : formato == 'F' ? kLayout + 1 : kLayout + 2;
}
constexpr int kProdutos = 200;

void preparaBanco(const std::string& banco, qint64 historico)
{
    const char* modelo = std::getenv("ZORLA_BENCH_TEMPLATE");
    if (!modelo)
        modelo = std::getenv("ZORLA_TEST_TEMPLATE");
    PGconn* admin = conecta("postgres");
    executa(admin, "drop database if exists " + banco);
    executa(admin, "create database " + banco + " template " + (modelo ? modelo : "zorla_bench"));
    PQfinish(admin);
    PGconn* c = conecta(banco);
    const std::string h = std::to_string(historico);
    executa(c, "insert into zorla_fis.empresa (codigo_empresa, razao_social) values (1, 'BENCH')");
    executa(c, "insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj) "
               "select i, i, 'FORNECEDOR ' || i, 1, lpad(i::text, 14, '9') from generate_series(1, 5) i");
    executa(c, "insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, "
               "id_layout_arquivo_exp_rec) select i, i, 'FORNECEDOR ' || i, lpad(i::text, 14, '9'), "
               + std::to_string(kLayout) + " from generate_series(1, 5) i");
    executa(c, "insert into zorla_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, recepcao, formato) "
               "values (" + std::to_string(kLayout) + ", 'PONTO E VIRGULA', 1, 'P'), (" + std::to_string(kLayout + 1)
               + ", 'LARGURA FIXA', 1, 'F'), (" + std::to_string(kLayout + 2) + ", 'JSON', 1, 'J')");
    executa(c, "insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, campo, "
               "formato, ordem) select 9000 + 10 * l + o, " + std::to_string(kLayout) + " + l, c, "
               "case when l = 1 and f = 'DD/MM/YYYY' then 'DDMMYYYY' else f end, o "
               "from generate_series(0, 2) l, (values "
               "(1, 'NUMERO_CAIXA', 'XXXXXXXXXX'), (2, 'CODIGO_PRODUTO', 'XXXXXXXX'), (3, 'DATA_PRODUCAO', 'DD/MM/YYYY'), "
               "(4, 'DATA_VALIDADE', 'DD/MM/YYYY'), (5, 'PESO', '999999.999'), (6, 'PESO_BRUTO', '999999,99'), "
               "(7, 'TARA_CAIXA', '9999,999')) v(o, c, f)");
    executa(c, "insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, campo, "
               "formato, ordem) values (9028, " + std::to_string(kLayout + 2) + ", 'DESCRICAO', 'X', 8)");
    executa(c, "insert into zorla_mat.material (codigo_material, descricao) select i, 'MATERIAL ' || i "
               "from generate_series(1, 1000) i");
    executa(c, "insert into zorla_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
               "select i, i, i, 'PRODUTO ' || i from generate_series(1, 1000) i");
    executa(c, "insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) "
               "select i, 1, 'P' || lpad(i::text, 7, '0') from generate_series(1, 1000) i");
    executa(c, "insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_empresa, codigo_fornecedor, status, "
               "id_layout_arquivo_exp_rec, origem) select i, 1, 1 + i % 5, (array['P','I','D','C'])[1 + i % 4], "
               + std::to_string(kLayout) + ", 'R' from generate_series(1, 100) i");
    executa(c, "insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto, "
               "nome_arquivo, id_layout_arquivo_exp_rec, arquivo) select i, i, 'HISTORICO_' || i || '.TXT', "
               + std::to_string(kLayout) + ", 'texto' from generate_series(1, 100) i");
    executa(c, "insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, id_importacao_produto_arquivo, "
               "numero_caixa, codigo_produto_arquivo, sequencial_produto, peso_liquido, data_producao) "
               "select i, 1 + i % 100, 'H' || lpad(i::text, 9, '0'), 'P0000001', 1, 20.5, date '2025-01-01' "
               "from generate_series(1, " + h + ") i");
    executa(c, "select setval('zorla_ven.sq_importacao_produto', 100000), "
               "setval('zorla_ven.sq_importacao_produto_arquivo', 100000), "
               "setval('zorla_ven.sq_importacao_produto_item', " + h + " + 1000)");
    executa(c, "analyze");
    PQfinish(c);
}

struct Totais {
    qint64 caixas = 0;
    double liquido = 0, bruto = 0, tara = 0;
};

Totais escreve(const QString& caminho, qint64 caixas, char formato)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        falha("cannot write the file");
    Totais t;
    QByteArray bloco;
    for (qint64 i = 0; i < caixas; ++i) {
        const int liquido = 10000 + int(i % 5000);  // grams
        const int bruto = 1100 + int(i % 700);      // hundredths
        const int tara = 500 + int(i % 90);         // hundredths
        const QString caixa = QStringLiteral("U%1").arg(i, 9, 10, QLatin1Char('0'));
        const QString produto = QStringLiteral("P%1").arg(1 + i % kProdutos, 7, 10, QLatin1Char('0'));
        const QString dia = QStringLiteral("%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        if (formato == 'F') {
            // The net weight with its separator, the gross without (hundredths), the tare with.
            const auto z = [](qint64 v, int largura) { return QStringLiteral("%1").arg(v, largura, 10, QLatin1Char('0')); };
            bloco += (caixa + produto + dia + QStringLiteral("022026") + dia + QStringLiteral("082026")
                      + z(liquido / 1000, 6) + u'.' + z(liquido % 1000, 3) + z(bruto, 8) + z(tara / 100, 4) + u','
                      + z(tara % 100 * 10, 3) + QStringLiteral("\r\n"))
                         .toLatin1();
        } else if (formato == 'J' || formato == 'M') {
            bloco += QStringLiteral("%1  {\n    \"NUMERO_CAIXA\": \"%2\",\n    \"CODIGO_PRODUTO\": \"%3\",\n"
                                    "    \"DATA_PRODUCAO\": \"%4/02/2026\",\n    \"DATA_VALIDADE\": \"%4/08/2026\",\n"
                                    "    \"PESO\": %5.%6,\n    \"PESO_BRUTO\": %7,\n    \"TARA_CAIXA\": %8,\n"
                                    "    \"DESCRICAO\": \"CORTE BOVINO RESFRIADO EMBALADO A VACUO - CAIXA %2 - LOTE %4\"\n  }")
                         .arg(i == 0 ? QStringLiteral("[\n") : QStringLiteral(",\n"), caixa, produto, dia)
                         .arg(liquido / 1000)
                         .arg(liquido % 1000, 3, 10, QLatin1Char('0'))
                         .arg(bruto)
                         .arg(tara)
                         .toUtf8();
        } else {
            bloco += QStringLiteral("%1;%2;%3/02/2026;%3/08/2026;%4.%5;%6;%7\r\n")
                         .arg(caixa, produto, dia)
                         .arg(liquido / 1000)
                         .arg(liquido % 1000, 3, 10, QLatin1Char('0'))
                         .arg(bruto)
                         .arg(tara)
                         .toLatin1();
        }
        t.liquido += liquido / 1000.0;
        t.bruto += bruto / 100.0;
        t.tara += tara / 100.0;
        if (bloco.size() > (1 << 20)) {
            if (formato == 'M')
                bloco.replace('\n', QByteArray());
            f.write(bloco);
            bloco.clear();
        }
    }
    if (formato == 'J' || formato == 'M')
        bloco += caixas > 0 ? "\n]\n" : "[]\n";
    if (formato == 'M')
        bloco.replace('\n', QByteArray());
    f.write(bloco);
    t.caixas = caixas;
    return t;
}

class ProgressoNulo : public ProgressoImportacao {
public:
    void MostraStatus(const QString&) override {}
    void DefineFaixa(int) override { v_ = 0; }
    void DefinePosicao(int v) override { v_ = v; }
    int Posicao() const override { return v_; }
    void MostraAmpulheta() override {}
    void RestauraCursor() override {}

private:
    int v_ = 0;
};

const char* kColunas = "numero_caixa, codigo_produto_arquivo, data_producao, data_validade, peso_liquido, peso_bruto, "
                       "tara_externa, sequencial_produto";

qint64 novaImportacao(PGconn* c, int layout)
{
    return std::stoll(valor(c, "insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_empresa, "
                               "codigo_fornecedor, status, id_layout_arquivo_exp_rec, origem) values "
                               "(nextval('zorla_ven.sq_importacao_produto'), 1, 1, 'P', " + std::to_string(layout)
                               + ", 'R') returning id_importacao_produto"));
}

// A line of /proc/self/status in MB: "VmRSS:" the resident memory now, "VmHWM:" its peak since the last
// reset, which lets each reading be measured alone.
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

void zeraPicoMemoria()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void limpa(PGconn* c)
{
    executa(c, "delete from zorla_ven.importacao_produto_item where id_importacao_produto_arquivo in (select "
               "id_importacao_produto_arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto > 100000)");
    executa(c, "delete from zorla_ven.importacao_produto_arquivo where id_importacao_produto > 100000");
    executa(c, "delete from zorla_ven.importacao_produto where id_importacao_produto > 100000");
    // The box claims too: every repetition claims the same boxes, and the dead entries each one leaves in the
    // claims' index would slow the next one's.
    executa(c, "vacuum zorla_ven.importacao_produto_item, zorla_ven.importacao_produto_arquivo, zorla_ven.importacao_produto, "
               "zorla_ven.importacao_caixa_reserva");
}

// How the reading's row holds the file's text compressed (empty: not compressed): the baseline stores it so.
std::string metodoTexto;

// What a reading stored, as COPY text, and the file's text.
void guarda(PGconn* c, qint64 importacao, std::vector<std::string>& linhas, std::string& texto)
{
    const std::string sql = "copy (select " + std::string(kColunas) + " from zorla_ven.importacao_produto_item i join "
                            "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) where "
                            "a.id_importacao_produto = " + std::to_string(importacao)
                            + " order by i.id_importacao_produto_item) to stdout";
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_COPY_OUT)
        falha(PQresultErrorMessage(r));
    PQclear(r);
    linhas.clear();
    char* buffer = nullptr;
    int n;
    while ((n = PQgetCopyData(c, &buffer, 0)) > 0) {
        linhas.emplace_back(buffer, size_t(n));
        PQfreemem(buffer);
    }
    PQclear(PQgetResult(c));
    texto = valor(c, "select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                         + std::to_string(importacao));
    metodoTexto = valor(c, "select coalesce(pg_column_compression(arquivo), '') from "
                           "zorla_ven.importacao_produto_arquivo where id_importacao_produto = " + std::to_string(importacao));
}

// The baseline: the same file row (its text compressed as the reading's) and a COPY of the same item rows, keys
// from the same sequences; committed.
double copia(PGconn* c, qint64 importacao, int layout, const std::vector<std::string>& linhas, const std::string& texto)
{
    QElapsedTimer t;
    t.start();
    executa(c, "begin");
    if (!metodoTexto.empty())
        executa(c, "set local default_toast_compression = " + metodoTexto);
    const std::string arquivo = valor(c, "select nextval('zorla_ven.sq_importacao_produto_arquivo')");
    const char* params[] = {arquivo.c_str(), texto.c_str()};
    const std::string insere = "insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, "
                               "id_importacao_produto, id_layout_arquivo_exp_rec, nome_arquivo, arquivo) values ($1, "
                               + std::to_string(importacao) + ", " + std::to_string(layout) + ", 'CAIXAS.TXT', $2)";
    PGresult* r = PQexecParams(c, insere.c_str(), 2, nullptr, params, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        falha(PQresultErrorMessage(r));
    PQclear(r);
    r = PQexec(c, ("select nextval('zorla_ven.sq_importacao_produto_item') from generate_series(1, "
                   + std::to_string(linhas.size()) + ")").c_str());
    std::vector<std::string> chaves;
    for (int i = 0; i < PQntuples(r); ++i)
        chaves.emplace_back(PQgetvalue(r, i, 0));
    PQclear(r);
    r = PQexec(c, ("copy zorla_ven.importacao_produto_item (id_importacao_produto_item, id_importacao_produto_arquivo, "
                   + std::string(kColunas) + ") from stdin").c_str());
    if (PQresultStatus(r) != PGRES_COPY_IN)
        falha(PQresultErrorMessage(r));
    PQclear(r);
    std::string bloco;
    for (size_t i = 0; i < linhas.size(); ++i) {
        bloco += chaves[i] + '\t' + arquivo + '\t' + linhas[i];
        if (bloco.size() > (1u << 20)) {
            PQputCopyData(c, bloco.data(), int(bloco.size()));
            bloco.clear();
        }
    }
    PQputCopyData(c, bloco.data(), int(bloco.size()));
    PQputCopyEnd(c, nullptr);
    while ((r = PQgetResult(c))) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            falha(PQresultErrorMessage(r));
        PQclear(r);
    }
    executa(c, "commit");
    return double(t.nsecsElapsed()) / 1e6;
}

void confere(PGconn* c, qint64 importacao, const Totais& t)
{
    const std::string soma = valor(c, "select count(*) || ' ' || sum(peso_liquido) || ' ' || sum(peso_bruto) || ' ' || "
                                      "sum(tara_externa) || ' ' || count(data_validade) from zorla_ven.importacao_produto_item i "
                                      "join zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) "
                                      "where a.id_importacao_produto = " + std::to_string(importacao));
    qint64 n = 0, datas = 0;
    double liquido = 0, bruto = 0, tara = 0;
    if (std::sscanf(soma.c_str(), "%lld %lf %lf %lf %lld", &n, &liquido, &bruto, &tara, &datas) != 5)
        falha("no items stored: " + soma);
    const auto perto = [](double a, double b) { return std::fabs(a - b) < 1e-6 * std::max(1.0, std::fabs(b)); };
    if (n != t.caixas || datas != t.caixas || !perto(liquido, t.liquido) || !perto(bruto, t.bruto) || !perto(tara, t.tara))
        falha("the stored items do not add up to the file's: " + soma);
}

void imprime(const char* nome, double medido, const char* unidade)
{
    std::printf("%-52s %12.4f %s\n", nome, medido, unidade);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 caixas = 100000, historico = 200000, recusados = 1000000, esparso = 2, tardio = 400;
    int repeticoes = 3;
    std::string formatos = "PFJ";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            falha("missing value after " + a);
        const std::string v = argv[++i];
        const qint64 n = std::atoll(v.c_str());
        if (a == "--formatos")
            formatos = v;
        else if (a == "--caixas")
            caixas = n;
        else if (a == "--historico")
            historico = n;
        else if (a == "--repeticoes")
            repeticoes = int(n);
        else if (a == "--recusados")
            recusados = n;
        else if (a == "--esparso")
            esparso = n;
        else if (a == "--tardio")
            tardio = n;
        else
            falha("unknown argument " + a);
    }
    QTemporaryDir pasta;
    const std::string banco = "bench_importacao_usuario";
    preparaBanco(banco, historico);
    PGconn* c = conecta(banco);
    db::Database base(QStringLiteral("Data_Base"));
    base.adopt(c);
    // A file read into a new import of the layout (its format's reader), measured alone: its time in ms and the
    // process's peak memory in MB over the reading.
    const auto leRecusado = [c](const QString& caminho, int layout, ListaInconsistencia& lista,
                                ui::ScriptedMessageService& mensagens, TemposLeitura* tempos = nullptr) {
        ProgressoNulo progresso;
        CabecalhoLeitura cabecalho;
        cabecalho.fornecedor = 1;
        cabecalho.idImportacao = double(novaImportacao(c, layout));
        cabecalho.idLayout = layout;
        cabecalho.MarcaDivergente = [] {};
        LeituraDelimitada leitor(cabecalho, lista, progresso, mensagens, TelaLeitura{});
        zeraPicoMemoria();
        QElapsedTimer t;
        t.start();
        if (layout == layoutDe('J'))
            leitor.ImportaArquivoJSON(caminho, layout);
        else
            leitor.ImportaArquivoPontoVirgula(caminho, layout);
        const std::pair<double, double> medida(double(t.nsecsElapsed()) / 1e6, memoria("VmHWM:"));
        if (tempos)
            *tempos = leitor.tempos();
        return medida;
    };
    // First, while the process holds nothing of other readings: its peak is the reading's.
    if (esparso > 0) {
        // Holes only: the file takes no room on the disk, and every byte of it reads as NUL.
        const QString caminho = pasta.filePath(QStringLiteral("ESPARSO.TXT"));
        {
            QFile f(caminho);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(esparso * 1024 * 1024 * 1024))
                falha("cannot write the sparse file");
        }
        ListaInconsistencia lista;
        ui::ScriptedMessageService mensagens;
        const auto [ms, pico] = leRecusado(caminho, kLayout, lista, mensagens);
        if (!mensagens.messages().join(u'\n').contains(QStringLiteral("acima do limite")))
            falha("the sparse file was not refused for its size: " + mensagens.messages().join(u'\n').toStdString());
        QFile::remove(caminho);
        std::printf("-- sparse file of %lld GB refused for its size\n", qlonglong(esparso));
        imprime("leitura recusada", ms, "ms");
        imprime("pico de memoria do processo (VmHWM)", pico, "MB");
        imprime("leitura recusada / alvo de 5000 ms (<= 1)", ms / 5000.0, "");
        imprime("pico de memoria / alvo de 250 MB (<= 1)", pico / 250.0, "");
        limpa(c);
    }
    if (tardio > 0) {
        // Good lines (one block of them over and over: the lines' structure is all that is looked at), then one
        // with two of its six delimiters.
        const QString caminho = pasta.filePath(QStringLiteral("TARDIO.TXT"));
        {
            QFile f(caminho);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                falha("cannot write the file");
            QByteArray bloco;
            for (int i = 0; bloco.size() < (1 << 20); ++i)
                bloco += "U" + QByteArray::number(i).rightJustified(9, '0') + ";P0000001;01/02/2026;01/08/2026;10.500;1100;500\r\n";
            for (qint64 escrito = 0; escrito < tardio * 1024 * 1024; escrito += bloco.size())
                if (f.write(bloco) != bloco.size())
                    falha("cannot write the file");
            f.write("U999999999;P0000001;01/02/2026\r\n");
        }
        const double tamanho = double(QFile(caminho).size()) / 1048576.0;
        ListaInconsistencia lista;
        ui::ScriptedMessageService mensagens;
        TemposLeitura tempos;
        const auto [ms, pico] = leRecusado(caminho, kLayout, lista, mensagens, &tempos);
        QFile::remove(caminho);
        if (!mensagens.messages().join(u'\n').contains(QStringLiteral("Delimitador Necessários")))
            falha("the file was not refused at its last line: " + mensagens.messages().join(u'\n').toStdString());
        if (tempos.carregados != 0)
            falha("the file refused at its last line was loaded whole");
        std::printf("-- semicolon file of %.1f MB refused at its last line\n", tamanho);
        imprime("leitura recusada no fim", ms, "ms");
        imprime("pico de memoria do processo (VmHWM)", pico, "MB");
        imprime("pico de memoria / tamanho do arquivo", pico / std::max(tamanho, 1e-9), "");
        imprime("bytes lidos / tamanho do arquivo", double(tempos.lidos) / 1048576.0 / std::max(tamanho, 1e-9), "");
        limpa(c);
    }
    if (recusados > 0) {
        // Compact objects, as a supplier's program writes them; the last box is "0000000000".
        const QString caminho = pasta.filePath(QStringLiteral("RECUSADO.JSON"));
        {
            QFile f(caminho);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                falha("cannot write the file");
            QByteArray bloco = "[";
            for (qint64 i = 0; i < recusados; ++i) {
                const QByteArray caixa =
                    i + 1 == recusados ? QByteArray("0000000000") : "R" + QByteArray::number(i).rightJustified(9, '0');
                const QByteArray dia = QByteArray::number(1 + i % 28).rightJustified(2, '0');
                bloco += (i ? ",\n" : "\n") + QByteArray("{\"NUMERO_CAIXA\":\"") + caixa + "\",\"CODIGO_PRODUTO\":\"P"
                         + QByteArray::number(1 + i % kProdutos).rightJustified(7, '0') + "\",\"DATA_PRODUCAO\":\"" + dia
                         + "/02/2026\",\"DATA_VALIDADE\":\"" + dia + "/08/2026\",\"PESO\":" + QByteArray::number(10 + i % 5)
                         + "." + QByteArray::number(i % 1000).rightJustified(3, '0') + ",\"PESO_BRUTO\":"
                         + QByteArray::number(1100 + i % 700) + ",\"TARA_CAIXA\":" + QByteArray::number(500 + i % 90)
                         + ",\"DESCRICAO\":\"CORTE BOVINO\"}";
                if (bloco.size() > (1 << 20)) {
                    f.write(bloco);
                    bloco.clear();
                }
            }
            bloco += "\n]\n";
            f.write(bloco);
        }
        const double tamanho = double(QFile(caminho).size()) / 1048576.0;
        ListaInconsistencia lista;
        ui::ScriptedMessageService mensagens;
        const auto [ms, pico] = leRecusado(caminho, layoutDe('J'), lista, mensagens);
        if (!lista.gerouInconsistencia || lista.Q_Inconsistencia.recordCount() != 1)
            falha("the file was not refused at its last object: " + mensagens.messages().join(u'\n').toStdString());
        std::printf("-- JSON user layout refused at its last object: %lld objects, %.1f MB\n", qlonglong(recusados), tamanho);
        imprime("leitura recusada no fim", ms, "ms");
        imprime("tamanho do arquivo", tamanho, "MB");
        imprime("pico de memoria do processo (VmHWM, alvo <= 400 MB)", pico, "MB");
        imprime("pico / tamanho do arquivo", pico / std::max(tamanho, 1e-9), "");
        limpa(c);
    }
    for (const char formato : formatos) {
        const int layout = layoutDe(formato);
        const QString caminho =
            pasta.filePath(formato == 'J' || formato == 'M' ? QStringLiteral("CAIXAS.JSON") : QStringLiteral("CAIXAS.TXT"));
        const Totais totais = escreve(caminho, caixas, formato);
        const double tamanho = double(QFile(caminho).size()) / 1048576.0;

        std::vector<double> leituras, copias, picos;
        quint64 idas = 0;
        std::vector<std::string> linhas;
        std::string texto;
        std::vector<TemposLeitura> fasesLidas;
        limpa(c);
        for (int r = 0; r < repeticoes; ++r) {
            const auto le = [&] {
                const qint64 id = novaImportacao(c, layout);
                ListaInconsistencia lista;
                ProgressoNulo progresso;
                ui::ScriptedMessageService mensagens;
                CabecalhoLeitura cabecalho;
                cabecalho.fornecedor = 1;
                cabecalho.idImportacao = double(id);
                cabecalho.idLayout = layout;
                cabecalho.MarcaDivergente = [] {};
                LeituraDelimitada leitor(cabecalho, lista, progresso, mensagens, TelaLeitura{});
                const quint64 antes = base.roundTrips();
                zeraPicoMemoria();
                const double memoriaAntes = memoria("VmRSS:");
                QElapsedTimer t;
                t.start();
                if (formato == 'F')
                    leitor.ImportaArquivoFixo(caminho, layout);
                else if (formato == 'J' || formato == 'M')
                    leitor.ImportaArquivoJSON(caminho, layout);
                else
                    leitor.ImportaArquivoPontoVirgula(caminho, layout);
                leituras.push_back(double(t.nsecsElapsed()) / 1e6);
                picos.push_back(memoria("VmHWM:") - memoriaAntes);
                idas = base.roundTrips() - antes;
                fasesLidas.push_back(leitor.tempos());
                if (!mensagens.messages().isEmpty())
                    falha("the reading showed: " + mensagens.messages().join(u'\n').toStdString());
                confere(c, id, totais);
                if (linhas.empty())
                    guarda(c, id, linhas, texto);
                limpa(c);
            };
            const auto base0 = [&] {
                copias.push_back(copia(c, novaImportacao(c, layout), layout, linhas, texto));
                limpa(c);
            };
            // Alternating which goes first; the COPY needs the rows of a first reading.
            if (r % 2 == 0) {
                le();
                base0();
            } else {
                base0();
                le();
            }
        }
        const double leitura = mediana(leituras), copiaMs = mediana(copias);
        const TemposLeitura tempos = medianas(fasesLidas);
        const char* nome = formato == 'F'   ? "fixed-width"
                           : formato == 'J' ? "JSON"
                           : formato == 'M' ? "JSON on one line"
                                            : "semicolon";
        std::printf("-- %s user layout: %lld boxes, 2 DATA and 3 REAL fields, %.1f MB\n", nome, qlonglong(caixas),
                    tamanho);
        imprime("leitura / COPY, mediana dos pares (alvo <= 1.25)", medianaDasRazoes(leituras, copias), "");
        imprime("idas ao servidor por caixa", double(idas) / double(std::max<qint64>(1, caixas)), "");
        imprime(formato == 'F' ? "idas por caixa, um comando por valor (4 + 2 datas + 3 reais)"
                               : "idas por caixa, um comando por valor (4 + 2 datas)",
                formato == 'F' ? 9.0 : 6.0, "");
        imprime("leitura, mediana", leitura, "ms");
        imprime("COPY, mediana", copiaMs, "ms");
        imprime("leitura / COPY, razao das medianas", leitura / copiaMs, "");
        imprime("leitura, a menor", menor(leituras), "ms");
        imprime("COPY, a menor", menor(copias), "ms");
        imprime("leitura / COPY, a menor de cada", menor(leituras) / menor(copias), "");
        imprime("pico de memoria da leitura, acima do anterior (mediana)", mediana(picos), "MB");
        imprime("fase: linhas conferidas em partes antes de carregar", double(tempos.varredura), "ms");
        imprime("fase: decodificacao", double(tempos.decodificacao), "ms");
        imprime("fase: estrutura e conteudo (campos e conversoes)", double(tempos.analise), "ms");
        imprime("fase: reservas das caixas", double(tempos.travas), "ms");
        imprime("fase: consultas em lotes", double(tempos.consultas), "ms");
        imprime("fase: linhas da lista", double(tempos.emissao), "ms");
        imprime("fase: gravacao", double(tempos.gravacao), "ms");
        imprime("fase: confirmacao", double(tempos.confirmacao), "ms");
    }
    base.detach();
    PQfinish(c);
    PGconn* admin = conecta("postgres");
    executa(admin, "drop database if exists " + banco);
    PQfinish(admin);
    return 0;
}
