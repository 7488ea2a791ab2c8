#pragma once
// A test database for the suite and, per test, a host connection adopted as "Data_Base", a seed over it and
// the host's certificate form.
#include "platform/db/Database.h"
#include "platform/textprint/Geometry.h"
#include "support/Golden.h"
#include "support/PrintFixture.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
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
        // (A truncate is the tables' owner's.)
        testDb->execAsSuperuser("truncate zorla_fis.empresa, zorla_fin.cliente, zorla_fro.veiculo, zorla_ven.romaneio,"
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

    // Values of exactly their field's width, and of one character more, on one layout. A field's width is the
    // most characters its value may have for every place the layout prints it to stand whole: inside the form
    // and one blank before the column of the next field on its line (a right-aligned text's padding gives
    // way first), or the size of its column in the ERP's table. The layout is printed once with short values that start each field (its marker), the widths
    // are read from where they landed, then the layout is printed again with each value of its width, and
    // again with one character more, each against its golden (`golden` + "_exata.txt", + "_mais_um.txt"),
    // the plate of 10 characters. Weights and quantities: 15 and 9 characters, then 16 and 10 (negative).
    // `imprime` seeds the load, calls its argument to write the values over the seeded rows and the form's
    // edits, prints and returns the page printer it printed on.
    using Imprime = std::function<const zorla::textprint::TextPagePrinter&(const std::function<void()>&)>;
    using Valores = std::map<QString, QString>;
    // Writes the values, by marker, over the seeded rows and the form (`mais`: the second print).
    using Grava = std::function<void(const Valores&, bool mais)>;
    void larguraDoCampo(const QString& golden, const Imprime& imprime)
    {
        static const QStringList marcadores{"REMETENTE", "CIDADEEMPRESA", "CONSIGNATARIO", "DESTINO", "EQUIPAMENTO",
                                            "LACRE",     "NATUREZA",      "DESCRICAO",     "TEMPERATURA"};
        larguraDoCampo(golden, marcadores,
                       [this](const Valores& valores, bool mais) {
                           // The columns' own sizes bound a value first.
                           static const std::map<QString, int> colunas{
                               {"REMETENTE", 100}, {"CIDADEEMPRESA", 60}, {"CONSIGNATARIO", 100}, {"DESTINO", 60},
                               {"EQUIPAMENTO", 200}, {"LACRE", 30}, {"NATUREZA", 30}, {"DESCRICAO", 100}};
                           Valores v = valores;
                           for (const auto& [m, tamanho] : colunas)
                               v[m] = v[m].left(tamanho);
                           const auto q = [](const QString& t) { return "'" + t.toStdString() + "'"; };
                           exec("update zorla_fis.empresa set razao_social = " + q(v.at("REMETENTE")) +
                                ", cidade = " + q(v.at("CIDADEEMPRESA")));
                           exec("update zorla_fin.cliente set razao_social = " + q(v.at("CONSIGNATARIO")) +
                                ", cidade = " + q(v.at("DESTINO")));
                           exec("update zorla_fro.veiculo set descricao_equipamento = " + q(v.at("EQUIPAMENTO")));
                           exec("update zorla_ven.romaneio set placa_veiculo = 'ABC1D23XYZ', numero_lacre = " +
                                q(v.at("LACRE")));
                           exec("update zorla_ven.produto set especie_volume = " + q(v.at("NATUREZA")) +
                                ", descricao_faturamento = " + q(v.at("DESCRICAO")) + ", descricao_certificado = null");
                           exec(mais ? "update zorla_ven.item_saida_produto set peso = -123456789.5, quantidade = -99999.5"
                                     : "update zorla_ven.item_saida_produto set peso = 123456789.5, quantidade = 99999.5");
                           form->ctl.edGrau1.value = QStringLiteral("-18");
                           form->ctl.edGrau2.value = v.at("TEMPERATURA");
                       },
                       imprime);
    }
    void larguraDoCampo(const QString& golden, const QStringList& marcadores, const Grava& grava, const Imprime& imprime)
    {
        Valores curtos;
        for (const QString& m : marcadores)
            curtos[m] = m;
        const zorla::textprint::TextPagePrinter& sonda = imprime([&] { grava(curtos, false); });
        const std::map<QString, int> larguras = larguraDosCampos(sonda, marcadores);
        for (const bool mais : {false, true}) {
            SCOPED_TRACE(mais ? "one character more" : "exactly the field's width");
            Valores valores;
            for (const QString& m : marcadores) {
                const auto l = larguras.find(m);
                valores[m] = l == larguras.end() ? m : preenchido(m, l->second + (mais ? 1 : 0));
            }
            const zorla::textprint::TextPagePrinter& p = imprime([&] { grava(valores, mais); });
            EXPECT_TRUE(zorla::test::matchesGolden(p, golden + (mais ? "_mais_um.txt" : "_exata.txt")));
        }
    }
    // The marker followed by accented capitals, `largura` characters, no blank.
    static QString preenchido(const QString& marcador, int largura)
    {
        QString t = marcador;
        while (t.size() < largura)
            t += QStringLiteral("ÁBÇDÉFGHÍJ").at(t.size() % 10);
        return t.left(std::max(1, largura));
    }
    // Each marker's width, from the first page of a print with the markers as values.
    static std::map<QString, int> larguraDosCampos(const zorla::textprint::TextPagePrinter& p, const QStringList& marcadores)
    {
        std::map<QString, int> larguras;
        const auto& records = p.pages().at(0).records;
        const auto grade = p.FonteTamanhoPadrao();
        for (const auto& r : records) {
            const double celula = zorla::textprint::cellsPerCharacter(r.pitch, grade);
            double fim = p.TamanhoQteColunas();
            for (const auto& o : records)
                if (o.line == r.line && o.column > r.column && !o.text.trimmed().isEmpty())
                    fim = std::min(fim, o.column - 1 - celula);
            const int cabe = int(std::floor((fim - (r.column - 1)) / celula + 1e-6));
            qsizetype inicio = 0;
            while (inicio < r.text.size() && r.text.at(inicio) == u' ')
                ++inicio;
            const QString texto = r.text.trimmed();
            for (const QString& m : marcadores) {
                const qsizetype k = texto.indexOf(m);
                if (k < 0)
                    continue;
                // The text before the value, and after it, must fit too; a right-aligned text's padding gives way.
                const int depois = int(texto.size() - k - m.size());
                const int largura = cabe - int(inicio > 0 ? k : inicio + k) - depois;
                const auto it = larguras.find(m);
                if (it == larguras.end() || largura < it->second)
                    larguras[m] = largura;
            }
        }
        return larguras;
    }

    std::string scalar(const std::string& sql) { return zorla::test::scalarOrThrow(host.get(), sql); }
    void exec(const std::string& sql) { zorla::test::execOrThrow(host.get(), sql); }

    static inline zorla::test::TestDatabase* testDb = nullptr;
    zorla::test::PgConnPtr host;
    std::unique_ptr<zorla::db::Database> db;
    std::unique_ptr<zorla::test::PrintSeed> seed;
    std::unique_ptr<zorla::test::FakeCertificadoInspecao> form;
};
