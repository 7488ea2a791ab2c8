// Importing a supplier file of the built-in layout of 376 or 447 characters: the whole reading (from the file
// on disk to the commit: decoding, checks, lookups, storing) against a bulk COPY of exactly the rows it
// stored, side by side in one run, into a database with history (1,000,000 items of earlier imports of
// several suppliers and statuses, 10,000 product mappings). The target: the reading within 1.25 times the
// COPY and its storing statements (the phase "gravacao") within 1.1 times, with well under one round trip
// per box and a time per box that stays flat as the file grows. The other built-in layouts (218 and 251
// characters, semicolon) are read and copied the same way, each with a file of as many boxes.
//
// Then the generation of the expected boxes of the 447 file's import (shipping list, one expected box per
// item, the links and the import row, one transaction) against a COPY of the same expected-box rows plus
// the same link update, also in one transaction, alternating, the median of the repetitions; target within
// 2.0 times the COPY. The undo of each generation is timed too, without a baseline. The run checks one
// expected box per item, each item linked to its own.
//
//   bench_importacao_447 [--caixas N] [--historico N] [--mapeamentos N] [--repeticoes N] [--escala]
//                        [--grande] [--escala-pequena] [--planos]
//
// Figures, one a line, each line ending with its figure (a ratio's line with the ratio); a phase's figure is
// that phase's median over the repetitions. Each repetition is a pair, a reading and its COPY back to back
// (which goes first in turns), and each target is judged on the median of the pairs' ratios (a phase's target
// on that phase against its pair's COPY); the ratio of the two medians and that of the least time of each side
// follow it. --escala adds the time per box at 10,000, 50,000 and 100,000 boxes (--grande: and 200,000);
// --planos prints the plans of the box check and of the product mapping. Each run checks what it measured: the
// stored items' count and sums equal the writer's. The server is the one the PG* variables name; the database
// is made from ZORLA_BENCH_TEMPLATE (else ZORLA_TEST_TEMPLATE).
#include "support/Linha447.h"
#include "support/LinhaEmbutida.h"
#include "BancoBench.h"
#include "Medianas.h"

#include "import/boxes/ConsistenciaImportacao.h"
#include "import/readers/Leitura447.h"
#include "import/readers/LeituraEmbutida.h"
#include "import/engine/MotorLeitura.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

struct Opcoes {
    qint64 caixas = 100000;
    qint64 historico = 1000000;
    qint64 mapeamentos = 10000;
    int repeticoes = 5;
    bool escala = false;
    bool grande = false;
    bool pequena = false;  // the scale at 500, 1,000 and 2,000 boxes (the test build's smoke pass)
    bool planos = false;
};

constexpr qint64 kFornecedor = 1;
constexpr int kProdutosNoArquivo = 200;

// The 218 layout's codes have five characters: Q0001 onwards, mapped apart.
QStringList codigosCurtos()
{
    QStringList codigos;
    for (int i = 1; i <= kProdutosNoArquivo; ++i)
        codigos << QStringLiteral("Q%1").arg(i, 4, 10, QLatin1Char('0'));
    return codigos;
}

QStringList codigosDoArquivo(qint64 mapeamentos)
{
    QStringList codigos;
    for (int i = 0; i < kProdutosNoArquivo; ++i)
        codigos << QStringLiteral("P%1").arg(1 + (i * 37) % mapeamentos, 7, 10, QLatin1Char('0'));
    return codigos;
}

// The database with its history, built once per run and analysed.
void preparaBanco(const std::string& banco, const Opcoes& o)
{
    const char* modelo = std::getenv("ZORLA_BENCH_TEMPLATE");
    if (!modelo)
        modelo = std::getenv("ZORLA_TEST_TEMPLATE");
    PGconn* admin = conecta("postgres");
    executa(admin, "drop database if exists " + banco);
    executa(admin, "create database " + banco + " template " + (modelo ? modelo : "zorla_bench"));
    PQfinish(admin);
    PGconn* c = conecta(banco);
    const std::string h = std::to_string(o.historico);
    const std::string m = std::to_string(o.mapeamentos);
    executa(c, "insert into zorla_fis.empresa (codigo_empresa, razao_social) values (1, 'BENCH')");
    // Twenty suppliers; the file's is the first, with the integration registration of its CNPJ.
    executa(c, "insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj) "
               "select i, i, 'FORNECEDOR ' || i, 1, '12345678000195' from generate_series(1, 20) i");
    executa(c, "insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, "
               "id_layout_arquivo_exp_rec) select i, i, 'FORNECEDOR ' || i, case when i = 1 then '12345678000195' "
               "else lpad(i::text, 14, '9') end, 1 from generate_series(1, 20) i");
    executa(c, "insert into zorla_ven.fornecedor_integracao (id_fornecedor_integracao, cnpj) values (1, '12345678000195')");
    executa(c, "insert into zorla_pec.especie_gado_integra (id_especie_gado_integra, id_fornecedor_integracao, "
               "id_especie_gado_origem, id_especie_gado) values (1, 1, 1, 1)");
    executa(c, "insert into zorla_pec.idade_integra (id_idade_integra, id_fornecedor_integracao, id_idade_origem, "
               "id_idade) values (1, 1, 3, 3)");
    // The product mappings, spread over the suppliers: the file's supplier maps the codes P0000001 onwards.
    executa(c, "insert into zorla_mat.material (codigo_material, descricao) select i, 'MATERIAL ' || i "
               "from generate_series(1, " + m + " * 2) i");
    executa(c, "insert into zorla_ven.produto (sequencial_produto, codigo_produto, codigo_material, descricao) "
               "select i, i, i, 'PRODUTO ' || i from generate_series(1, " + m + " * 2) i");
    executa(c, "insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) "
               "select i, 1, 'P' || lpad(i::text, 7, '0') from generate_series(1, " + m + ") i "
               "union all select " + m + " + i, 2 + i % 19, 'P' || lpad(i::text, 7, '0') from generate_series(1, " + m + ") i");
    executa(c, "insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) "
               "select i, 1, 'Q' || lpad(i::text, 4, '0') from generate_series(1, " + std::to_string(kProdutosNoArquivo) + ") i");
    // Earlier imports: a thousand, of every status, a file each, the history's boxes spread over them.
    executa(c, "insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_empresa, codigo_fornecedor, status, "
               "id_layout_arquivo_exp_rec, origem) select i, 1, 1 + i % 20, (array['P','I','D','C'])[1 + i % 4], 1, 'R' "
               "from generate_series(1, 1000) i");
    executa(c, "insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto, "
               "nome_arquivo, id_layout_arquivo_exp_rec, arquivo) select i, i, 'HISTORICO_' || i || '.TXT', 1, 'texto' "
               "from generate_series(1, 1000) i");
    executa(c, "insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, id_importacao_produto_arquivo, "
               "numero_caixa, codigo_produto_arquivo, sequencial_produto, quantidade, peso_liquido, peso_bruto, "
               "data_producao) select i, 1 + i % 1000, 'H' || lpad(i::text, 9, '0'), 'P' || lpad((1 + i % " + m
               + ")::text, 7, '0'), 1 + i % " + m + ", 1, 20.5, 21.7, date '2025-01-01' + (i % 365) "
               "from generate_series(1, " + h + ") i");
    executa(c, "select setval('zorla_ven.sq_importacao_produto', 100000), "
               "setval('zorla_ven.sq_importacao_produto_arquivo', 100000), "
               "setval('zorla_ven.sq_importacao_produto_item', " + h + " + 1000)");
    // The movement type of the expected boxes.
    executa(c, "insert into zorla_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada) "
               "values (700, 'RECEPCAO IMPORTACAO', 'REC') on conflict do nothing");
    executa(c, "insert into zorla_pcp.parametros (codigo_empresa, recepcao_importacao_produto, desmontar_pallet_ler_etq_exp) "
               "values (1, 700, 0) on conflict (codigo_empresa) do update set recepcao_importacao_produto = 700");
    executa(c, "analyze");
    PQfinish(c);
}

// The columns the COPY writes, keys first.
const char* kColunas =
    "id_importacao_produto_item, id_importacao_produto_arquivo, sequencial_produto, codigo_produto_arquivo, "
    "sequencia_pesagem, numero_caixa, data_producao, data_validade, quantidade, peso_bruto, peso_liquido, tara_interna, "
    "tara_externa, tara_total, serie, numero_documento, codigo_sif, id_pallet, tara_pallet, tara_rack, tara_strech, "
    "tara_cantoneira, banda, sequencia_abate, data_abate, id_especie, sexo, id_idade, dia, id_registro_abate, "
    "cnpj_fornecedor";

class Bancada {
public:
    Bancada(PGconn* c, const Opcoes& o) : c_(c), o_(o)
    {
        banco_.adopt(c);
    }

    struct Leitura {
        double ms = 0;
        quint64 idas = 0;
        TemposLeitura tempos;
    };

    qint64 novaImportacao()
    {
        return std::stoll(valor(c_, "insert into zorla_ven.importacao_produto (id_importacao_produto, codigo_empresa, "
                                    "codigo_fornecedor, status, id_layout_arquivo_exp_rec, origem) values "
                                    "(nextval('zorla_ven.sq_importacao_produto'), 1, 1, 'P', 1, 'R') "
                                    "returning id_importacao_produto"));
    }

    // The previous rows of the measured import gone and the tables vacuumed and analysed: every repetition
    // starts alike, with the same plans (statistics left by an autovacuum that ran during the previous
    // reading would have the planner weigh rows that are gone). The box claims too: every repetition claims
    // the same boxes, and the dead entries each one leaves in the claims' index would slow the next one's.
    void limpa()
    {
        executa(c_, "delete from zorla_ven.importacao_produto where id_importacao_produto > 100000");
        executa(c_, "vacuum analyze zorla_ven.importacao_produto_item, zorla_ven.importacao_produto_arquivo, "
                    "zorla_ven.importacao_produto, zorla_ven.importacao_caixa_reserva");
    }

    Leitura le(const QString& caminho, qint64 importacao,
               const MotorLeitura::FabricaLayout& fabrica = [](const QStringList& l) {
                   return std::make_unique<Leitura447>(l);
               })
    {
        ListaInconsistencia lista;
        ProgressoNulo progresso;
        ui::ScriptedMessageService mensagens;
        CabecalhoLeitura cabecalho;
        cabecalho.fornecedor = double(kFornecedor);
        cabecalho.idImportacao = double(importacao);
        cabecalho.idLayout = 1;
        cabecalho.MarcaDivergente = [] { falha("the reading failed"); };
        MotorLeitura motor(cabecalho, lista, progresso, mensagens, TelaLeitura{});
        const quint64 idas = banco_.roundTrips();
        QElapsedTimer t;
        t.start();
        motor.Le(caminho, fabrica);
        Leitura r;
        r.ms = double(t.nsecsElapsed()) / 1e6;
        r.idas = banco_.roundTrips() - idas;
        r.tempos = motor.tempos();
        if (!mensagens.messages().isEmpty())
            falha("the reading showed: " + mensagens.messages().join(u'\n').toStdString());
        return r;
    }

    // What the reading stored, as COPY text without the two keys, and the file's text: read once, untimed.
    void guardaLinhas(qint64 importacao)
    {
        const std::string sql = "copy (select " + std::string(kColunas).substr(std::string(kColunas).find("sequencial_produto"))
            + " from zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a using "
              "(id_importacao_produto_arquivo) where a.id_importacao_produto = " + std::to_string(importacao)
            + " order by i.id_importacao_produto_item) to stdout";
        PGresult* r = PQexec(c_, sql.c_str());
        if (PQresultStatus(r) != PGRES_COPY_OUT)
            falha(PQresultErrorMessage(r));
        PQclear(r);
        linhas_.clear();
        char* buffer = nullptr;
        int n;
        while ((n = PQgetCopyData(c_, &buffer, 0)) > 0) {
            linhas_.emplace_back(buffer, size_t(n));
            PQfreemem(buffer);
        }
        PQclear(PQgetResult(c_));
        texto_ = valor(c_, "select arquivo from zorla_ven.importacao_produto_arquivo where id_importacao_produto = "
                               + std::to_string(importacao));
        // The baseline stores the text compressed as the reading's row holds it.
        metodo_ = valor(c_, "select coalesce(pg_column_compression(arquivo), '') from zorla_ven.importacao_produto_arquivo "
                            "where id_importacao_produto = " + std::to_string(importacao));
    }

    // The baseline: in one transaction, the same file row (its text compressed with the reading's method) and a
    // COPY of the same item rows, keys from the same sequences in one statement; committed.
    double copia(qint64 importacao)
    {
        QElapsedTimer t;
        t.start();
        executa(c_, "begin");
        if (!metodo_.empty())
            executa(c_, "set local default_toast_compression = " + metodo_);
        const std::string arquivo = valor(c_, "select nextval('zorla_ven.sq_importacao_produto_arquivo')");
        const char* params[] = {arquivo.c_str(), texto_.c_str()};
        const std::string insere = "insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, "
                                   "id_importacao_produto, id_layout_arquivo_exp_rec, nome_arquivo, arquivo) values "
                                   "($1, " + std::to_string(importacao) + ", 1, 'CAIXAS.TXT', $2)";
        PGresult* r = PQexecParams(c_, insere.c_str(), 2, nullptr, params, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            falha(PQresultErrorMessage(r));
        PQclear(r);
        r = PQexec(c_, ("select nextval('zorla_ven.sq_importacao_produto_item') from generate_series(1, "
                        + std::to_string(linhas_.size()) + ")").c_str());
        std::vector<std::string> chaves;
        chaves.reserve(linhas_.size());
        for (int i = 0; i < PQntuples(r); ++i)
            chaves.emplace_back(PQgetvalue(r, i, 0));
        PQclear(r);
        r = PQexec(c_, ("copy zorla_ven.importacao_produto_item (" + std::string(kColunas) + ") from stdin").c_str());
        if (PQresultStatus(r) != PGRES_COPY_IN)
            falha(PQresultErrorMessage(r));
        PQclear(r);
        std::string bloco;
        for (size_t i = 0; i < linhas_.size(); ++i) {
            bloco += chaves[i];
            bloco += '\t';
            bloco += arquivo;
            bloco += '\t';
            bloco += linhas_[i];
            if (bloco.size() > (1u << 20)) {
                PQputCopyData(c_, bloco.data(), int(bloco.size()));
                bloco.clear();
            }
        }
        PQputCopyData(c_, bloco.data(), int(bloco.size()));
        PQputCopyEnd(c_, nullptr);
        r = PQgetResult(c_);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            falha(PQresultErrorMessage(r));
        PQclear(r);
        while ((r = PQgetResult(c_)))
            PQclear(r);
        executa(c_, "commit");
        return double(t.nsecsElapsed()) / 1e6;
    }

    struct Geracao {
        double ms = 0;
        quint64 idas = 0;
        double desfazMs = 0;
    };

    // One generation of the import's expected boxes as "Importar" makes it, its check, then its undo
    // (timed apart). The import is left "P" with no expected boxes.
    Geracao gera(qint64 importacao, qint64 caixas)
    {
        Geracao g;
        const std::string id = std::to_string(importacao);
        const quint64 idas = banco_.roundTrips();
        QElapsedTimer t;
        t.start();
        banco_.startTransaction();
        DadosGeracaoConsistencia dados;
        dados.idImportacao = double(importacao);
        dados.empresa = 1;
        dados.documento = 4512;
        dados.serie = 3;
        dados.desmontarPallet = RetornaDesmontarPallet(1);
        const double romaneio = GeraConsistenciaImportacao(dados);
        db::Query linha;
        linha.setSql(QStringLiteral("UPDATE ZORLA_VEN.IMPORTACAO_PRODUTO SET STATUS = 'I', DATA_IMPORTACAO = "
                                    "CAST(clock_timestamp() AS timestamp(0)), USUARIO_PROCESSAMENTO = current_user, "
                                    "SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO WHERE ID_IMPORTACAO_PRODUTO = :ID"));
        linha.paramByName(u"SEQUENCIAL_ROMANEIO").setAsFloat(romaneio);
        linha.paramByName(u"ID").setAsFloat(double(importacao));
        linha.execSQL();
        banco_.commit();
        g.ms = double(t.nsecsElapsed()) / 1e6;
        g.idas = banco_.roundTrips() - idas;

        const std::string r = QString::number(qlonglong(romaneio)).toStdString();
        const std::string conta = valor(c_, "select (select count(*) from zorla_ven.consistencia_item_recepcao where "
                                            "sequencial_romaneio = " + r + ") || ' ' || count(*) from "
                                            "zorla_ven.importacao_produto_item i join zorla_ven.importacao_produto_arquivo a "
                                            "using (id_importacao_produto_arquivo) join zorla_ven.consistencia_item_recepcao c "
                                            "using (id_consistencia_item_recepcao) where a.id_importacao_produto = " + id
                                            + " and c.numero_caixa = i.numero_caixa and c.sequencial_romaneio = " + r);
        if (conta != std::to_string(caixas) + " " + std::to_string(caixas))
            falha("not one expected box per item: " + conta);
        if (guardadas_.empty())
            guardaCaixas(r);

        t.restart();
        banco_.startTransaction();
        DesfazConsistenciaImportacao(double(importacao), romaneio);
        linha.setSql(QStringLiteral("UPDATE ZORLA_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P', DATA_IMPORTACAO = NULL, "
                                    "USUARIO_PROCESSAMENTO = NULL WHERE ID_IMPORTACAO_PRODUTO = :ID"));
        linha.paramByName(u"ID").setAsFloat(double(importacao));
        linha.execSQL();
        banco_.commit();
        g.desfazMs = double(t.nsecsElapsed()) / 1e6;
        if (valor(c_, "select count(*) from zorla_ven.consistencia_item_recepcao where sequencial_romaneio = " + r) != "0")
            falha("the undo left expected boxes");
        return g;
    }

    // The baseline: in one transaction, keys from the sequence in one statement, a COPY of the same
    // expected-box rows and the same link update; committed, then taken away again (untimed).
    double copiaCaixas(qint64 importacao)
    {
        const std::string id = std::to_string(importacao);
        QElapsedTimer t;
        t.start();
        executa(c_, "begin");
        PGresult* r = PQexec(c_, ("select nextval('zorla_ven.sq_consistencia_item_recepcao') from generate_series(1, "
                                  + std::to_string(guardadas_.size()) + ")").c_str());
        std::string chaves = "{";
        std::vector<std::string> ks;
        ks.reserve(guardadas_.size());
        for (int i = 0; i < PQntuples(r); ++i) {
            ks.emplace_back(PQgetvalue(r, i, 0));
            if (i)
                chaves += ',';
            chaves += ks.back();
        }
        chaves += '}';
        PQclear(r);
        r = PQexec(c_, ("copy zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, " + std::string(kColunasCaixa)
                        + ") from stdin").c_str());
        if (PQresultStatus(r) != PGRES_COPY_IN)
            falha(PQresultErrorMessage(r));
        PQclear(r);
        std::string bloco;
        for (size_t i = 0; i < guardadas_.size(); ++i) {
            bloco += ks[i];
            bloco += '\t';
            bloco += guardadas_[i];
            if (bloco.size() > (1u << 20)) {
                PQputCopyData(c_, bloco.data(), int(bloco.size()));
                bloco.clear();
            }
        }
        PQputCopyData(c_, bloco.data(), int(bloco.size()));
        PQputCopyEnd(c_, nullptr);
        r = PQgetResult(c_);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            falha(PQresultErrorMessage(r));
        PQclear(r);
        while ((r = PQgetResult(c_)))
            PQclear(r);
        const char* params[] = {chaves.c_str()};
        const std::string liga = "update zorla_ven.importacao_produto_item i set id_consistencia_item_recepcao = k.chave "
                                 "from (select id_importacao_produto_item, row_number() over (order by "
                                 "id_importacao_produto_item) n from zorla_ven.importacao_produto_item ii join "
                                 "zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) where "
                                 "a.id_importacao_produto = " + id + ") o join unnest($1::numeric[]) with ordinality "
                                 "k(chave, n) using (n) where i.id_importacao_produto_item = o.id_importacao_produto_item";
        r = PQexecParams(c_, liga.c_str(), 1, nullptr, params, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            falha(PQresultErrorMessage(r));
        PQclear(r);
        executa(c_, "commit");
        const double ms = double(t.nsecsElapsed()) / 1e6;
        executa(c_, "update zorla_ven.importacao_produto_item i set id_consistencia_item_recepcao = null from "
                    "zorla_ven.importacao_produto_arquivo a where a.id_importacao_produto_arquivo = "
                    "i.id_importacao_produto_arquivo and a.id_importacao_produto = " + id);
        executa(c_, "delete from zorla_ven.consistencia_item_recepcao where id_consistencia_item_recepcao = any('"
                    + chaves + "'::numeric[])");
        return ms;
    }

    // The stored items against the writer's totals.
    void confere(qint64 importacao, const test::Arquivo447& esperado)
    {
        const std::string soma = valor(c_, "select count(*) || ' ' || sum(peso_liquido) || ' ' || sum(quantidade) || ' ' || "
                                           "sum(tara_interna) || ' ' || sum(tara_externa) from zorla_ven.importacao_produto_item i "
                                           "join zorla_ven.importacao_produto_arquivo a using (id_importacao_produto_arquivo) "
                                           "where a.id_importacao_produto = " + std::to_string(importacao));
        qint64 n = 0;
        double liquido = 0, quantidade = 0, interna = 0, externa = 0;
        if (std::sscanf(soma.c_str(), "%lld %lf %lf %lf %lf", &n, &liquido, &quantidade, &interna, &externa) != 5)
            falha("no items stored: " + soma);
        const auto perto = [](double a, double b) { return std::fabs(a - b) < 1e-6 * std::max(1.0, std::fabs(b)); };
        if (n != esperado.caixas || !perto(liquido, esperado.liquido) || !perto(quantidade, esperado.quantidade)
            || !perto(interna, esperado.taraInterna) || !perto(externa, esperado.taraExterna))
            falha("the stored items do not add up to the file's: " + soma);
    }

private:
    // The expected-box rows of the first generation as COPY text, without their key.
    void guardaCaixas(const std::string& romaneio)
    {
        PGresult* r = PQexec(c_, ("copy (select " + std::string(kColunasCaixa) + " from zorla_ven.consistencia_item_recepcao "
                                  "where sequencial_romaneio = " + romaneio + " order by id_consistencia_item_recepcao) to stdout")
                                     .c_str());
        if (PQresultStatus(r) != PGRES_COPY_OUT)
            falha(PQresultErrorMessage(r));
        PQclear(r);
        char* buffer = nullptr;
        int n;
        while ((n = PQgetCopyData(c_, &buffer, 0)) > 0) {
            guardadas_.emplace_back(buffer, size_t(n));
            PQfreemem(buffer);
        }
        PQclear(PQgetResult(c_));
    }

    static constexpr const char* kColunasCaixa =
        "codigo_empresa_origem, codigo_empresa_destino, sequencial_romaneio, numero_caixa, data_producao, data_impressa, "
        "sequencial_produto, peso, tipo_movimento, especie_movimento, estorno, segunda_via, reprocessamento, reimpressao, "
        "quantidade, tara_total, tara_embalagem, tara_caixa, data_validade, numero_documento, numero_nota_saida, serie, "
        "banda, sequencia_abate, data_abate, id_especie, sexo, id_idade, dia, id_registro_abate, cnpj_fornecedor, "
        "id_pallet, sequencial_produto_pallet, destino_pallet, desmontar_automatico_pallet, tipo_pallet, tara_pallet, "
        "tara_rack_pallet, tara_strech_pallet, tara_cantoneira_pallet, codigo_sif";
    std::vector<std::string> guardadas_;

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

    PGconn* c_;
    const Opcoes& o_;
    db::Database banco_{QStringLiteral("Data_Base")};
    std::vector<std::string> linhas_;
    std::string texto_;
    std::string metodo_;  // how the reading's row holds the text compressed (empty: not compressed)
};

void imprime(const char* nome, double valorMedido, const char* unidade)
{
    std::printf("%-52s %12.4f %s\n", nome, valorMedido, unidade);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Opcoes o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto numero = [&] {
            if (i + 1 >= argc)
                falha("missing value after " + a);
            return std::atoll(argv[++i]);
        };
        if (a == "--caixas")
            o.caixas = numero();
        else if (a == "--historico")
            o.historico = numero();
        else if (a == "--mapeamentos")
            o.mapeamentos = numero();
        else if (a == "--repeticoes")
            o.repeticoes = int(numero());
        else if (a == "--escala")
            o.escala = true;
        else if (a == "--grande")
            o.escala = o.grande = true;
        else if (a == "--escala-pequena")
            o.escala = o.pequena = true;
        else if (a == "--planos")
            o.planos = true;
        else
            falha("unknown argument " + a);
    }
    QTemporaryDir pasta;
    const std::string banco = "bench_importacao_447";
    QElapsedTimer preparo;
    preparo.start();
    preparaBanco(banco, o);
    std::printf("database: %lld items of history, %lld mappings, ready in %.1f s\n", qlonglong(o.historico),
                qlonglong(o.mapeamentos), double(preparo.elapsed()) / 1000);

    PGconn* c = conecta(banco);
    Bancada bancada(c, o);
    const QStringList codigos = codigosDoArquivo(o.mapeamentos);
    struct Entrada {
        const char* nome;
        bool abate;
        QString caminho;
        test::Arquivo447 totais;
        MotorLeitura::FabricaLayout fabrica = [](const QStringList& l) { return std::make_unique<Leitura447>(l); };
    };
    using Embutido = test::ArquivoEmbutido::Layout;
    std::vector<Entrada> entradas = {
        {"447", true, pasta.filePath(QStringLiteral("CAIXAS447.TXT")), {}},
        {"376", false, pasta.filePath(QStringLiteral("CAIXAS376.TXT")), {}},
        {"218", false, pasta.filePath(QStringLiteral("CAIXAS218.TXT")),
         test::ArquivoEmbutido::escreve(pasta.filePath(QStringLiteral("CAIXAS218.TXT")), Embutido::L218, o.caixas,
                                        codigosCurtos()),
         [](const QStringList& l) { return std::make_unique<Leitura218>(l, 3, 4512); }},
        {"251", false, pasta.filePath(QStringLiteral("CAIXAS251.TXT")),
         test::ArquivoEmbutido::escreve(pasta.filePath(QStringLiteral("CAIXAS251.TXT")), Embutido::L251, o.caixas, codigos),
         [](const QStringList& l) { return std::make_unique<Leitura251>(l); }},
        {"ponto e virgula", false, pasta.filePath(QStringLiteral("CAIXAS.CSV")),
         test::ArquivoEmbutido::escreve(pasta.filePath(QStringLiteral("CAIXAS.CSV")), Embutido::CSV, o.caixas, codigos),
         [](const QStringList& l) { return std::make_unique<LeituraCSV>(l); }},
    };
    for (Entrada& e : entradas)
        if (e.totais.caixas == 0)
            e.totais = test::Arquivo447::escreve(e.caminho, o.caixas, codigos, e.abate, 447, 1);

    std::vector<std::string> fases;
    double pico = 0;
    for (Entrada& e : entradas) {
        std::vector<double> leituras, copias;
        std::vector<quint64> idas;
        std::vector<TemposLeitura> fasesLidas;
        bancada.limpa();
        for (int r = 0; r < o.repeticoes; ++r) {
            // Alternating which goes first.
            const auto le = [&] {
                const qint64 id = bancada.novaImportacao();
                const Bancada::Leitura l = bancada.le(e.caminho, id, e.fabrica);
                bancada.confere(id, e.totais);
                leituras.push_back(l.ms);
                idas.push_back(l.idas);
                fasesLidas.push_back(l.tempos);
                if (r == 0)
                    bancada.guardaLinhas(id);
                bancada.limpa();
            };
            const auto copia = [&] {
                const qint64 id = bancada.novaImportacao();
                copias.push_back(bancada.copia(id));
                bancada.limpa();
            };
            if (r % 2 == 0) {
                le();
                copia();
            } else {
                // The COPY needs the rows of a first reading.
                copia();
                le();
            }
        }
        const double leitura = mediana(leituras);
        const double copiaMs = mediana(copias);
        const TemposLeitura tempos = medianas(fasesLidas);
        std::vector<double> gravacoes;
        for (const TemposLeitura& t : fasesLidas)
            gravacoes.push_back(double(t.gravacao));
        std::printf("-- file %s: %lld boxes\n", e.nome, qlonglong(o.caixas));
        imprime("leitura / COPY, mediana dos pares (alvo <= 1.25)", medianaDasRazoes(leituras, copias), "");
        imprime("idas ao servidor por caixa (sem lotes: 5)", double(idas.front()) / double(o.caixas), "");
        imprime("leitura, mediana", leitura, "ms");
        imprime("COPY, mediana", copiaMs, "ms");
        imprime("leitura / COPY, razao das medianas", leitura / copiaMs, "");
        imprime("leitura, a menor", menor(leituras), "ms");
        imprime("COPY, a menor", menor(copias), "ms");
        imprime("leitura / COPY, a menor de cada", menor(leituras) / menor(copias), "");
        imprime("fase: linhas conferidas em partes antes de carregar", double(tempos.varredura), "ms");
        imprime("fase: decodificacao", double(tempos.decodificacao), "ms");
        imprime("fase: analise (estrutura e chaves)", double(tempos.analise), "ms");
        imprime("fase: reserva das caixas (inserir e apagar)", double(tempos.travas), "ms");
        imprime("fase: consultas em lotes", double(tempos.consultas), "ms");
        imprime("fase: emissao (conteudo e conversoes)", double(tempos.emissao), "ms");
        imprime("fase: conversoes da gravacao", double(tempos.conversao), "ms");
        imprime("fase: gravacao (comandos)", double(tempos.gravacao), "ms");
        imprime("fase: gravacao, espera do texto do arquivo", double(tempos.envio), "ms");
        imprime("fase: confirmacao", double(tempos.confirmacao), "ms");
        imprime("fase: gravacao (comandos) / COPY, mediana dos pares (alvo <= 1.1)", medianaDasRazoes(gravacoes, copias),
                "");
        imprime("fase: gravacao (comandos) / COPY, razao das medianas", double(tempos.gravacao) / copiaMs, "");
    }
    {
        // The expected boxes of the 447 file's import.
        const Entrada& e = entradas.front();
        bancada.limpa();
        const qint64 id = bancada.novaImportacao();
        bancada.le(e.caminho, id);
        std::vector<double> geracoes, copias, desfeitas;
        quint64 idas = 0;
        for (int r = 0; r < o.repeticoes; ++r) {
            const auto gera = [&] {
                const Bancada::Geracao g = bancada.gera(id, o.caixas);
                geracoes.push_back(g.ms);
                desfeitas.push_back(g.desfazMs);
                idas = g.idas;
            };
            if (r % 2 == 0) {
                gera();
                copias.push_back(bancada.copiaCaixas(id));
            } else {
                // The COPY takes the rows of the first generation.
                copias.push_back(bancada.copiaCaixas(id));
                gera();
            }
        }
        const double geracao = mediana(geracoes);
        const double copiaMs = mediana(copias);
        std::printf("-- expected boxes of file 447: %lld boxes\n", qlonglong(o.caixas));
        imprime("geracao / COPY, mediana dos pares (alvo <= 2.0)", medianaDasRazoes(geracoes, copias), "");
        imprime("idas ao servidor por caixa na geracao", double(idas) / double(o.caixas), "");
        imprime("geracao, mediana", geracao, "ms");
        imprime("COPY das caixas e ligacoes, mediana", copiaMs, "ms");
        imprime("geracao / COPY, razao das medianas", geracao / copiaMs, "");
        imprime("geracao / COPY, a menor de cada", menor(geracoes) / menor(copias), "");
        imprime("desfazer a importacao, mediana", mediana(desfeitas), "ms");
        bancada.limpa();
    }

    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    pico = double(uso.ru_maxrss) / 1024.0;
    imprime("memoria maxima do processo", pico, "MB");

    if (o.escala) {
        std::vector<qint64> tamanhos{10000, 50000, 100000};
        if (o.pequena)
            tamanhos = {500, 1000, 2000};
        if (o.grande)
            tamanhos.push_back(200000);
        for (const qint64 n : tamanhos) {
            const QString caminho = pasta.filePath(QStringLiteral("ESCALA%1.TXT").arg(n));
            const test::Arquivo447 totais = test::Arquivo447::escreve(caminho, n, codigos, true, 4470, 1);
            bancada.limpa();
            const qint64 id = bancada.novaImportacao();
            const Bancada::Leitura l = bancada.le(caminho, id);
            bancada.confere(id, totais);
            const std::string nome = "tempo por caixa em " + std::to_string(n) + " caixas";
            imprime(nome.c_str(), l.ms * 1000.0 / double(n), "us");
            QFile::remove(caminho);
        }
        bancada.limpa();
    }

    if (o.planos) {
        const std::string caixas = "array(select lpad(i::text, 10, '0') from generate_series(1, 5000) i)";
        const std::string codigosSql = "array(select 'P' || lpad(i::text, 7, '0') from generate_series(1, 200) i)";
        for (const std::string& sql :
             {"explain (analyze, buffers) SELECT IPI.NUMERO_CAIXA, IPA.NOME_ARQUIVO FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI, "
              "ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA, ZORLA_VEN.IMPORTACAO_PRODUTO IP WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = "
              "IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO AND IP.ID_IMPORTACAO_PRODUTO = IPA.ID_IMPORTACAO_PRODUTO AND IP.STATUS <> 'C' "
              "AND IPI.NUMERO_CAIXA = ANY(" + caixas + "::text[]) ORDER BY IPI.NUMERO_CAIXA, IPI.ID_IMPORTACAO_PRODUTO_ITEM",
              "explain (analyze, buffers) SELECT MF.CODIGO_MATERIAL_FORNECEDOR, PR.SEQUENCIAL_PRODUTO FROM ZORLA_VEN.PRODUTO PR, "
              "ZORLA_MAT.MATERIAL M, ZORLA_MAT.MATERIAL_FORNECEDOR MF WHERE PR.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND "
              "M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL AND MF.CODIGO_FORNECEDOR = 1 AND MF.CODIGO_MATERIAL_FORNECEDOR = ANY("
              + codigosSql + "::text[]) ORDER BY MF.CODIGO_MATERIAL_FORNECEDOR, PR.SEQUENCIAL_PRODUTO"}) {
            PGresult* r = PQexec(c, sql.c_str());
            for (int i = 0; i < PQntuples(r); ++i)
                std::printf("%s\n", PQgetvalue(r, i, 0));
            PQclear(r);
        }
    }
    PQfinish(c);
    PGconn* admin = conecta("postgres");
    executa(admin, "drop database if exists " + banco);
    PQfinish(admin);
    return 0;
}
