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

    // Values the demo does not reach, written over the seeded rows: a printing company of 78 characters in a
    // city of 40, clients of 89 characters in cities of 40, each starting with accented capitals, a long
    // equipment, a plate of 10 characters, a seal of 30 and a packaging kind of 13.
    void valoresExtremos()
    {
        exec("update zorla_fis.empresa set razao_social = 'ÂNGELO ÍNDIO FRIGORÍFICO E ABATEDOURO DE BOVINOS DO VALE "
             "DO SÃO LOURENÇO LTDA', cidade = 'ÉRICO VERÍSSIMO DO ALTO PARAÍSO DE GOIÁS'");
        exec("update zorla_fin.cliente set razao_social = 'ÉDEN ÚLTIMA PARADA COMÉRCIO ATACADISTA DE CARNES AVES E "
             "PESCADOS DO BRASIL CENTRAL EIRELI', cidade = 'ÓLEO DO SERTÃO DE SANTA BÁRBARA DO OESTE', endereco = "
             "'AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA', numero = '12345 FUNDOS'");
        exec("update zorla_fro.veiculo set descricao_equipamento = 'CARRETA FRIGORÍFICA TRÊS EIXOS COM SEMIRREBOQUE'");
        exec("update zorla_ven.romaneio set placa_veiculo = 'ABC1D23XYZ', numero_lacre = "
             "'778899000111222333444555666777'");
        exec("update zorla_ven.produto set especie_volume = 'CAIXA PAPELÃO'");
    }
    // The optional fields of the seeded rows left empty (null).
    void camposVazios()
    {
        exec("update zorla_fis.empresa set nome_fantasia = null, endereco = null, numero = null, "
             "estabelecimento_origem = null");
        exec("update zorla_fin.cliente set endereco = null, numero = null");
        exec("update zorla_fro.veiculo set descricao_equipamento = null");
        exec("update zorla_ven.romaneio set placa_veiculo = null, numero_lacre = null");
        exec("update zorla_ven.pedido set observacao_certificado = null");
    }

    std::string scalar(const std::string& sql) { return zorla::test::scalarOrThrow(host.get(), sql); }
    void exec(const std::string& sql) { zorla::test::execOrThrow(host.get(), sql); }

    static inline zorla::test::TestDatabase* testDb = nullptr;
    zorla::test::PgConnPtr host;
    std::unique_ptr<zorla::db::Database> db;
    std::unique_ptr<zorla::test::PrintSeed> seed;
    std::unique_ptr<zorla::test::FakeCertificadoInspecao> form;
};
