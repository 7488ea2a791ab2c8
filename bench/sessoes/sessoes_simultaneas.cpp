// Several plant users at once on distinct data: 1, 2, 4 and 8 sessions (each a process of its own, with its
// own library session and connection), each importing a supplier file of its own boxes (the built-in 447/376
// layout, with the claims of its box numbers), then closing and reopening a receipt order of its own from the detail
// screen (with the order's row lock). The readings run at once, then the closings at once: each is timed from
// the go to the last session done, so that each kind of work has its own figure. The locks must not serialise
// work that does not overlap: with as many sessions as the machine has cores (up to 8), the sessions together
// should do at least three quarters that many times the work of one session in the same time ("vezes o trabalho
// de uma"; 6 at 8 cores), for the readings, the closings and both. Printed with the core count, then where a
// session's time goes alone and with as many others as the cores: each statement's share (pg_stat_statements).
//
//   bench_sessoes_simultaneas [--sessoes 1,2,4,8] [--caixas 5000] [--repeticoes 5] [--aquecimento 1] [--historico 100000]
//
// The server is the one the PG* variables name; the database is made from the template that bench/run builds
// out of erpdb/schema (ZORLA_BENCH_TEMPLATE, else ZORLA_TEST_TEMPLATE). Each session runs as this program with
// --trabalhador; each round's boxes are new, and each closing is undone, so that rounds repeat on the same data:
// between rounds (outside the time) the program checks that the undo left the orders, links, items and batches
// as they were, and vacuums. The counts of sessions take turns round by round after the warm-up rounds, and
// each figure is the median of its rounds (with their spread), "the work of one" included.
// The received items start with a plant's history (--historico items of earlier closed orders, 500 an order):
// a table that the undo empties again and again would leave the server statistics of an empty table, planned
// on as if the next closing's thousands of items were not there.
#include "support/Linha447.h"

#include "../TempoDosComandos.h"

#include "host/LibraryEntry.h"
#include "import/readers/Leitura447.h"
#include "import/engine/MotorLeitura.h"
#include "platform/Error.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "receipt/U_OrdemRecebimento.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace zorla;

namespace {

const char* kBanco = "zorla_bench_sessoes";

PGconn* conecta(const std::string& banco)
{
    PGconn* c = PQconnectdb(("dbname=" + banco).c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "connection failed: %s", PQerrorMessage(c));
        std::exit(1);
    }
    return c;
}

std::string executa(PGconn* c, const std::string& sql)
{
    PGresult* r = PQexec(c, sql.c_str());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s\n%s", sql.c_str(), PQresultErrorMessage(r));
        std::exit(1);
    }
    std::string v = st == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}

// The company, its parameters, the supplier of the files (layout 1, product code A100), the supplier that
// closes from expected boxes (form 4), per session k (0 to 7) its order 1000 + k of document 8000 + k with
// its expected boxes, and the history: closed orders 1 to 999 holding `historico` received items.
void preparaBanco(int caixas, int historico)
{
    const char* modelo = std::getenv("ZORLA_BENCH_TEMPLATE");
    if (!modelo)
        modelo = std::getenv("ZORLA_TEST_TEMPLATE");
    PGconn* admin = conecta("postgres");
    executa(admin, std::string("drop database if exists ") + kBanco);
    executa(admin, std::string("create database ") + kBanco + " template " + (modelo ? modelo : "zorla_bench"));
    PQfinish(admin);
    PGconn* c = conecta(kBanco);
    executa(c, R"SQL(
insert into zorla_fis.empresa (codigo_empresa, razao_social, cgc) values (1, 'FRIGO UM', '11111111000111');
insert into zorla.usuario_empresa (usuario, codigo_empresa) values (current_user, 1);
insert into zorla_ven.tipo_ordem_recebimento (codigo_empresa, codigo, descricao) values (1, 'C', 'Compra de Produtos');
insert into zorla_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada)
  values (700, 'RECEPCAO IMPORTACAO', 'REC') on conflict do nothing;
insert into zorla_pcp.parametros (codigo_empresa, recepcao_entrada, recepcao_transferencia_exp, recepcao_devolucao,
  recepcao_compra_produtos, recepcao_cancelamento_nfe, recepcao_importacao_produto) values (1, 10, 20, 30, 40, 50, 700);
insert into zorla_ven.parametros (codigo_empresa, permit_liberar_or_sem_chave_nf, obrigatorio_ordem_compra,
  obrig_inf_transp_recepcao, solicita_placa_recepcao, utiliza_almox_padrao_recepcao, almoxarifado_padrao_recepcao,
  ativa_controle_log_etiqueta) values (1, 1, 0, 0, 0, 0, null, 0);
insert into zorla_mat.parametro_materiais (codigo_empresa, utiliza_normativa_brc, almoxarifado_recep_material)
  values (1, 0, 0);
insert into zorla_mat.nota_entrada_parametros (codigo_empresa, recepcao_fisica, mascara_numero_documento)
  values (1, 'O', '000-000000;0;_');
insert into zorla_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values (1, 1, 'CAMARA FRIA 1');
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj) values
  (1405, 405, 'FORNECEDOR DE CAIXAS', 1, null), (1406, 406, 'FORNECEDOR DE ARQUIVOS', 1, '12345678000195');
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, forma_recepcao_prod_mat, id_layout_arquivo_exp_rec)
  values (405, 1405, '22222222000122', 4, null), (406, 1406, '12345678000195', 1, 1);
insert into zorla_mat.material (codigo_material, descricao) values (601, 'MATERIAL DO ARQUIVO');
insert into zorla_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao, descricao_faturamento,
  codigo_unidade_medida, apuracao_quantidade_expedida) values
  (501, 501, null, 'PICANHA', 'PICANHA RESFRIADA', 'KG', '0'), (502, 502, null, 'ALCATRA', 'ALCATRA RESFRIADA', 'KG', '1'),
  (601, 601, 601, 'PRODUTO DO ARQUIVO', 'PRODUTO DO ARQUIVO', 'KG', '0');
insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor)
  values (601, 406, 'A100');
insert into zorla_mat.camara (id_camara, descricao) values (1, 'CAMARA FRIA A');
insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, tipo_estoque,
  id_camara, ativo) values (9001, 1, 'ESTOQUE A', 'E', 1, 1);
insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, data_recepcao, tipo_recepcao,
  forma_entrada, origem, impresso, numero_nota_entrada, serie, codigo_almoxarifado)
  select 1000 + k, 1, 1405, current_date - 1, 'C', 'L', 'M', 0, 8000 + k, '1', 1 from generate_series(0, 7) k;
insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, sequencial_produto,
  forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado)
  select 10000 + k * 10 + p - 500, 1000 + k, p, 'L', 9001, 1 from generate_series(0, 7) k, unnest(array[501, 502]) p;
)SQL");
    executa(c, "insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
               "sequencial_produto, numero_caixa, peso, quantidade, data_producao, data_validade, codigo_sif) "
               "select k * 100000 + n, 8000 + k, '1', 501 + n % 2, concat('K', k, '-', n), 10, 1, '2026-12-01', "
               "'2027-03-01', '45' from generate_series(0, 7) k, generate_series(1, " + std::to_string(caixas) + ") n");
    if (historico > 0) {
        const std::string ordens = std::to_string(std::clamp((historico + 499) / 500, 1, 999));
        executa(c, "insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, "
                   "data_recepcao, tipo_recepcao, forma_entrada, origem, impresso, numero_nota_entrada, serie, "
                   "codigo_almoxarifado, liberada_recepcao, data_encerramento) "
                   "select k, 1, 1405, current_date - 30, 'C', 'L', 'M', 1, 7000 + k, '1', 1, 1, current_date - 29 "
                   "from generate_series(1, " + ordens + ") k");
        executa(c, "insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
                   "sequencial_produto, numero_caixa, codigo_almoxarifado, quantidade, peso, forma_entrada, "
                   "id_destino_recepcao_produto, data_recepcionada) "
                   "select nextval('zorla_ven.sq_item_recepcao_produto'), 1 + (n - 1) % " + ordens + ", 501 + n % 2, "
                   "concat('H', n), 1, 1, 10, 'L', 9001, current_date - 30 "
                   "from generate_series(1, " + std::to_string(historico) + ") n");
    }
    executa(c, "analyze");
    PQfinish(c);
}

// Yes to every question; a failure shown is remembered.
class Respostas : public ui::MessageService {
public:
    void show(ui::MsgKind kind, const QString& text, const QString&) override
    {
        if (kind == ui::MsgKind::Error || kind == ui::MsgKind::Warning)
            falhas << text;
    }
    ui::Button ask(const QString&, ui::Buttons, ui::MsgKind, const QString&) override { return ui::Button::Yes; }
    void beep() override {}
    QStringList falhas;
};

class Progresso : public ProgressoImportacao {
public:
    void MostraStatus(const QString&) override {}
    void DefineFaixa(int) override { valor_ = 0; }
    void DefinePosicao(int v) override { valor_ = v; }
    int Posicao() const override { return valor_; }
    void MostraAmpulheta() override {}
    void RestauraCursor() override {}

private:
    int valor_ = 0;
};

// One session: its file written, its import row made and the order list open, "pronto"; on the first go the
// reading, "lido"; on the second the closing of its order from the detail and its undo, "feito". A failure
// answers "falha|texto" instead.
int trabalhador(int sessao, int rodada, int caixas)
{
    PGconn* host = conecta(kBanco);
    executa(host, "set DateStyle = 'ISO, DMY'");
    executa(host, "select pkg_zorla.set_empresa(1)");
    executa(host, "select pkg_zorla.set_direitos(0, 0, 0)");
    const std::string importacao = executa(
        host, "insert into zorla_ven.importacao_produto (id_importacao_produto, data_criacao, usuario_criacao, "
              "codigo_empresa, codigo_fornecedor, status, id_layout_arquivo_exp_rec, origem) values "
              "(nextval('zorla_ven.sq_importacao_produto'), localtimestamp(0), current_user, 1, 406, 'P', 1, 'R') "
              "returning id_importacao_produto");
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("SESSAO.TXT"));
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (int n = 0; n < caixas; ++n) {
            test::Caixa447 c;
            c.abate = false;
            // Distinct across sessions and runs: run, session, box.
            c.caixa = QStringLiteral("%1%2%3").arg(rodada, 2, 10, QLatin1Char('0')).arg(sessao, 2, 10, QLatin1Char('0'))
                          .arg(n, 6, 10, QLatin1Char('0'));
            f.write((c.linha() + QStringLiteral("\r\n")).toLatin1());
        }
    }
    auto& app = ui::LibraryApp::instance();
    app.setHostFolder(pasta.path());
    host::DBSync(nullptr, host, nullptr);
    Respostas respostas;
    ui::ScriptedModalDriver modal;
    app.setMessageService(&respostas);
    app.setModalDriver(&modal);
    const auto responde = [&](const char* feito) {
        if (!modal.failures().isEmpty())
            respostas.falhas << modal.failures();
        std::cout << (respostas.falhas.isEmpty() ? std::string(feito)
                                                 : "falha|" + respostas.falhas.join(u'|').toStdString())
                  << std::endl;
        return respostas.falhas.isEmpty();
    };
    const auto espera = [] {
        std::string linha;
        std::getline(std::cin, linha);
    };

    // The list a user has open before pressing anything (the toolkit's first window costs its own time).
    auto tela = TF_Global_Form5::create<TF_OrdemRecebimento>(app.ownerWindow());
    tela->show();
    if (!tela->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), 1000 + sessao))
        respostas.falhas << QStringLiteral("ordem não listada");
    bool segue = responde("pronto");

    espera();
    if (segue) {
        try {
            ListaInconsistencia lista;
            Progresso progresso;
            CabecalhoLeitura cabecalho{.fornecedor = 406, .idImportacao = std::stod(importacao), .idLayout = 1, .MarcaDivergente = {}};
            MotorLeitura motor(cabecalho, lista, progresso, respostas, TelaLeitura{});
            motor.Le(caminho, [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
        } catch (const std::exception& e) {
            respostas.falhas << QString::fromUtf8(e.what());
        }
        segue = responde("lido");
    }

    espera();
    if (segue) {
        try {
            modal.enqueue([&](QDialog& d) {
                auto& detalhe = dynamic_cast<TF_OrdemRecebimentoDetalhe&>(d);
                detalhe.B_EncerrarRecepcao->setText(QStringLiteral("&Encerrar Recepção"));
                detalhe.B_EncerrarRecepcaoClick();
                detalhe.B_EncerrarRecepcao->setText(QStringLiteral("&Desfazer Encerramento"));
                detalhe.B_EncerrarRecepcaoClick();
            });
            tela->B_AlteraClick();
        } catch (const std::exception& e) {
            respostas.falhas << QString::fromUtf8(e.what());
        }
        responde("feito");
    }
    tela.reset();
    host::LibExit();
    PQfinish(host);
    return 0;
}

// The wall times of one round of n sessions at once, in ms: from the go to the last reading done, and from
// the second go to the last closing done.
struct Rodada {
    double leituras = 0;
    double encerramentos = 0;
    // The cores busy on average over each of the two times: the processor time of the sessions' programs and
    // of the server's processes (its sessions', its workers', its own), over the wall time.
    double nucleosLeituras = 0;
    double nucleosEncerramentos = 0;
};

// A process's processor time in seconds, its reaped children's too (/proc/PID/stat: utime, stime, cutime,
// cstime); 0 when it is gone.
double processadorDe(long pid, long* pai = nullptr)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string linha;
    if (!std::getline(f, linha))
        return 0;
    // The name, in parentheses, may hold spaces: the fields are counted after its closing one.
    std::istringstream campos(linha.substr(linha.rfind(')') + 2));
    std::string v;
    double soma = 0;
    for (int campo = 3; campo <= 17 && campos >> v; ++campo) {
        if (campo == 4 && pai)
            *pai = std::stol(v);
        if (campo >= 14)
            soma += std::stod(v);
    }
    return soma / double(sysconf(_SC_CLK_TCK));
}

// The server's processor time so far: its main process with the processes it has reaped (server processes
// of sessions gone, parallel workers), and those alive.
long postmaster = 0;
double processadorDoServidor()
{
    double soma = processadorDe(postmaster);
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string nome = e.path().filename().string();
        if (nome.empty() || nome.find_first_not_of("0123456789") != std::string::npos)
            continue;
        long pai = 0;
        const double t = processadorDe(std::stol(nome), &pai);
        if (pai == postmaster)
            soma += t;
    }
    return soma;
}

// The server's time of the readings' and of the closings' statements, when given, added to these (outside the
// times measured).
struct Comandos {
    benchpg::TempoDosComandos* leituras = nullptr;
    benchpg::TempoDosComandos* encerramentos = nullptr;
};

Rodada rodada(const QString& programa, int n, int numero, int caixas, Comandos comandos = {})
{
    std::vector<std::unique_ptr<QProcess>> sessoes;
    for (int k = 0; k < n; ++k) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(programa, {QStringLiteral("--trabalhador"), QString::number(k), QString::number(numero),
                            QString::number(caixas)});
        sessoes.push_back(std::move(p));
    }
    // Every session's next line: esperado, or the run ends.
    const auto aguarda = [&](const char* esperado) {
        for (auto& p : sessoes) {
            while (!p->canReadLine())
                if (!p->waitForReadyRead(600000)) {
                    std::fprintf(stderr, "a session did not answer (%s)\n", esperado);
                    std::exit(1);
                }
            const QByteArray linha = p->readLine().trimmed();
            if (linha != esperado) {
                std::fprintf(stderr, "a session failed: %s\n", linha.constData());
                std::exit(1);
            }
        }
    };
    const auto vai = [&] {
        QElapsedTimer relogio;
        relogio.start();
        for (auto& p : sessoes) {
            p->write("\n");
            p->waitForBytesWritten();
        }
        return relogio;
    };
    aguarda("pronto");
    const auto processador = [&] {
        double soma = processadorDoServidor();
        for (auto& p : sessoes)
            soma += processadorDe(long(p->processId()));
        return soma;
    };
    Rodada r;
    if (comandos.leituras)
        comandos.leituras->zera();
    double antes = processador();
    QElapsedTimer relogio = vai();
    aguarda("lido");
    r.leituras = double(relogio.nsecsElapsed()) / 1e6;
    r.nucleosLeituras = (processador() - antes) * 1000 / r.leituras;
    if (comandos.leituras)
        comandos.leituras->soma();
    if (comandos.encerramentos)
        comandos.encerramentos->zera();
    antes = processador();
    relogio = vai();
    aguarda("feito");
    r.encerramentos = double(relogio.nsecsElapsed()) / 1e6;
    r.nucleosEncerramentos = (processador() - antes) * 1000 / r.encerramentos;
    if (comandos.encerramentos)
        comandos.encerramentos->soma();
    for (auto& p : sessoes)
        p->waitForFinished(60000);
    return r;
}

// What the closings and undos must leave as they found it: the sessions' orders open and not released,
// none of their boxes linked to a received item, no received item or production batch of theirs, and the
// history's items and batches.
std::string estado(PGconn* c)
{
    return executa(c, "select concat_ws('|', "
                      "(select count(*) from zorla_ven.recepcao_produto where id_recepcao_produto between 1000 and 1007 "
                      "   and (data_encerramento is not null or liberada_recepcao <> 0)), "
                      "(select count(*) from zorla_ven.consistencia_item_recepcao where numero_documento between 8000 "
                      "   and 8007 and id_item_recepcao_produto is not null), "
                      "(select count(*) from zorla_ven.item_recepcao_produto), "
                      "(select count(*) from zorla_pcp.lote_entrada))");
}

// Between rounds, outside the time: the undo must have brought the data back, and the dead rows of the
// round are vacuumed and the statistics read again, so that each round starts from the same state.
void entreRodadas(PGconn* c, const std::string& inicial)
{
    const std::string agora = estado(c);
    if (agora != inicial) {
        std::fprintf(stderr, "the undo did not bring the data back: %s instead of %s\n", agora.c_str(), inicial.c_str());
        std::exit(1);
    }
    executa(c, "vacuum analyze");
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication aplicacao(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 5 && args[1] == u"--trabalhador")
        return trabalhador(args[2].toInt(), args[3].toInt(), args[4].toInt());

    QList<int> sessoes{1, 2, 4, 8};
    int caixas = 5000;
    int repeticoes = 5;
    int aquecimento = 1;
    int historico = 100000;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--sessoes") {
            sessoes.clear();
            for (const QString& s : args[i + 1].split(u','))
                sessoes << std::clamp(s.toInt(), 1, 8);
        } else if (args[i] == u"--caixas") {
            caixas = std::max(1, args[i + 1].toInt());
        } else if (args[i] == u"--repeticoes") {
            repeticoes = std::max(1, args[i + 1].toInt());
        } else if (args[i] == u"--aquecimento") {
            aquecimento = std::max(0, args[i + 1].toInt());
        } else if (args[i] == u"--historico") {
            historico = std::clamp(args[i + 1].toInt(), 0, 999 * 500);
        }
    }
    preparaBanco(caixas, historico);
    const int nucleos = std::clamp(QThread::idealThreadCount(), 1, 8);
    PGconn* banco = conecta(kBanco);
    processadorDe(PQbackendPID(banco), &postmaster);
    const std::string estadoInicial = estado(banco);
    std::printf("-- sessoes simultaneas: %d nucleos; por sessao: uma leitura de %d caixas, depois um encerramento "
                "e seu desfazer; medianas de %d rodadas (antes %d de aquecimento, fora da conta; as contagens de "
                "sessoes alternadas rodada a rodada; vacuum entre as rodadas, fora do tempo); %d itens recebidos de "
                "historico\n",
                QThread::idealThreadCount(), caixas, repeticoes, aquecimento, historico);
    int numero = 0;
    // First rounds of each count, not counted: the server's caches, the files' pages and the programs warm.
    for (int k = 0; k < aquecimento; ++k)
        for (const int n : sessoes) {
            rodada(aplicacao.applicationFilePath(), n, ++numero, caixas);
            entreRodadas(banco, estadoInicial);
        }
    // The counts take turns, forwards then backwards, so that a drift of the machine or of the data touches
    // each count alike; every round starts from the same data, vacuumed.
    std::map<int, std::vector<double>> leituras, encerramentos, nucleosLeituras, nucleosEncerramentos;
    // Each count's statements, for where a session's time goes as more of them run at once.
    std::map<int, std::unique_ptr<benchpg::TempoDosComandos>> comandosLeituras, comandosEncerramentos;
    for (const int n : sessoes) {
        comandosLeituras[n] = std::make_unique<benchpg::TempoDosComandos>(banco);
        comandosEncerramentos[n] = std::make_unique<benchpg::TempoDosComandos>(banco);
    }
    for (int k = 0; k < repeticoes; ++k) {
        QList<int> ordem = sessoes;
        if (k % 2)
            std::reverse(ordem.begin(), ordem.end());
        for (const int n : ordem) {
            const Rodada r = rodada(aplicacao.applicationFilePath(), n, ++numero, caixas,
                                    {comandosLeituras[n].get(), comandosEncerramentos[n].get()});
            leituras[n].push_back(r.leituras);
            encerramentos[n].push_back(r.encerramentos);
            nucleosLeituras[n].push_back(r.nucleosLeituras);
            nucleosEncerramentos[n].push_back(r.nucleosEncerramentos);
            entreRodadas(banco, estadoInicial);
        }
    }
    // The work of one session per ms, of the first count of sessions; and the figures at the core count.
    double leituraUma = 0, encerramentoUma = 0;
    double vezesLeituras = -1, vezesEncerramentos = -1, vezesTudo = -1;
    for (const int n : sessoes) {
        const double l = mediana(leituras[n]), e = mediana(encerramentos[n]);
        if (leituraUma == 0) {
            leituraUma = l / n;
            encerramentoUma = e / n;
        }
        const auto [eMin, eMax] = std::minmax_element(encerramentos[n].begin(), encerramentos[n].end());
        const double vl = n * leituraUma / l, ve = n * encerramentoUma / e;
        const double vt = n * (leituraUma + encerramentoUma) / (l + e);
        std::printf("%d sessoes ao mesmo tempo: leituras %8.1f ms (%5.2f vezes uma), encerramentos %8.1f ms "
                    "(de %.1f a %.1f; %5.2f vezes um), juntos %5.2f vezes o trabalho de uma\n",
                    n, l, vl, e, *eMin, *eMax, ve, vt);
        std::fflush(stdout);
        if (n == nucleos) {
            vezesLeituras = vl;
            vezesEncerramentos = ve;
            vezesTudo = vt;
        }
    }
    if (vezesTudo >= 0)
        std::printf("com %d sessoes (os nucleos): leituras %.2f, encerramentos %.2f, juntos %.2f vezes o trabalho "
                    "de uma (alvo >= %.1f)\n",
                    nucleos, vezesLeituras, vezesEncerramentos, vezesTudo, nucleos * 0.75);
    // How much of the machine one session's work already takes: n sessions can do at most the cores over that
    // many times one session's work, and less when they slow each other down.
    for (const int n : sessoes) {
        const double l = mediana(nucleosLeituras[n]), e = mediana(nucleosEncerramentos[n]);
        const double juntos = (l * mediana(leituras[n]) + e * mediana(encerramentos[n]))
                              / (mediana(leituras[n]) + mediana(encerramentos[n]));
        std::printf("  %d %s: nucleos ocupados em media (processador das sessoes e do servidor / tempo): leituras %.2f, "
                    "encerramentos %.2f, juntos %.2f",
                    n, n == 1 ? "sessao" : "sessoes", l, e, juntos);
        if (n == sessoes.front())
            std::printf("; com %d nucleos, no maximo %.2f vezes o trabalho de uma", nucleos, nucleos * n / juntos);
        std::printf("\n");
    }
    // Where a session's time goes, alone and with the others: each statement's share of the sessions' time (the
    // round's wall time times its sessions), per session and round.
    QList<int> contas{sessoes.front()};
    if (nucleos != sessoes.front() && comandosEncerramentos.count(nucleos))
        contas << nucleos;
    for (const int n : contas) {
        const auto soma = [n](const std::vector<double>& v) {
            double s = 0;
            for (const double x : v)
                s += x * n;
            return s;
        };
        const int rodadas = int(encerramentos[n].size()) * n;
        const std::string leitura = std::to_string(n) + (n == 1 ? " sessao, leitura" : " sessoes, leitura");
        const std::string encerramento = std::to_string(n) + (n == 1 ? " sessao, encerramento" : " sessoes, encerramento");
        comandosLeituras[n]->imprime(leitura.c_str(), soma(leituras[n]), rodadas);
        comandosEncerramentos[n]->imprime(encerramento.c_str(), soma(encerramentos[n]), rodadas);
    }
    PQfinish(banco);
    return 0;
}
