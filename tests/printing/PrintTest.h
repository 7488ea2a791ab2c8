#pragma once
// A test database for the suite and, per test, a host connection adopted as "Data_Base", a seed over it and
// the host's certificate form.
#include "platform/db/Database.h"
#include "support/PrintFixture.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

class PrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testDb = new zorla::test::TestDatabase; }
    static void TearDownTestSuite()
    {
        delete testDb;
        testDb = nullptr;
    }
    void SetUp() override
    {
        zorla::test::descricoesLongas() = false;
        host = testDb->connect();
        limpaTabelas();
        db = std::make_unique<zorla::db::Database>();
        db->adopt(host.get());
        seed = std::make_unique<zorla::test::PrintSeed>(*db);
        form = std::make_unique<zorla::test::FakeCertificadoInspecao>(*db);
    }
    // Every test starts from empty ERP tables: the suite's database is shared by its tests.
    void limpaTabelas()
    {
        exec("truncate zorla_fis.empresa, zorla_fin.cliente, zorla_fro.veiculo, zorla_ven.romaneio,"
             " zorla_ven.produto, zorla_ven.composicao_certificado, zorla_ven.pedido, zorla_ven.item_pedido,"
             " zorla_ven.item_pedido_lote, zorla_pcp.lote_entrada, zorla_mat.nota_saida,"
             " zorla_ven.item_saida_produto, zorla_ven.parametros");
        exec("update zorla.config_zorla set calculo_faturamento = 'METODO_A'");
    }
    void TearDown() override
    {
        form.reset();
        seed.reset();
        db.reset();
    }

    std::string scalar(const std::string& sql) { return zorla::test::scalarOrThrow(host.get(), sql); }
    void exec(const std::string& sql) { zorla::test::execOrThrow(host.get(), sql); }

    static inline zorla::test::TestDatabase* testDb = nullptr;
    zorla::test::PgConnPtr host;
    std::unique_ptr<zorla::db::Database> db;
    std::unique_ptr<zorla::test::PrintSeed> seed;
    std::unique_ptr<zorla::test::FakeCertificadoInspecao> form;
};
