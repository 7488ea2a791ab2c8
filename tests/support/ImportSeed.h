#pragma once
// Test support for the supplier-file import: ImportSeed lays out, in a few lines, the ERP data an import
// reads and what earlier imports left behind.
//
//   ImportSeed seed(*testDb);
//   seed.empresa({.codigo = 1});                       // company, its production parameters, movement type
//   const qint64 layout = seed.layout({.descricao = "FORNECEDOR TXT", .formato = u'F',
//                                      .campos = {{"NUMERO_CAIXA", "XXXXXXXXXX"}, {"PESO", "999.999"}}});
//   const qint64 fornecedor = seed.fornecedor({.layout = layout});
//   const qint64 alcatra = seed.produto({.fornecedor = fornecedor, .codigoFornecedor = "A100"});
//   seed.integracao({.cnpj = "12345678000195", .especies = {{1, 10}}, .idades = {{3, 30}}});
//   const qint64 importacao = seed.importacao({.fornecedor = fornecedor, .layout = layout, .status = "I",
//                                               .caixas = {{.numero = "0000012345", .produto = alcatra}}});
//
// Every statement runs on the seed's own connection to the test database and commits at once; values travel
// as bound parameters. Keys of imports, files, boxes, layouts and their fields come from the ERP's sequences,
// as the library's own rows do; the seed's other keys count up from 90000.

#include "support/TestDatabase.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// The structs are filled with designated initializers that name only what a test cares about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla::test {

class ImportSeed {
public:
    struct Empresa {
        qint64 codigo = 1;
        QString razaoSocial = QStringLiteral("FRIGORIFICO IMPORTADOR LTDA");
        // The movement type of the expected boxes; with parametros false the company has no parameters row.
        bool parametros = true;
        qint64 tipoMovimentacao = 700;
        QString especieRelacionada = QStringLiteral("REC");
        QVariant desmontarPallet = 0;  // desmontar_pallet_ler_etq_exp; invalid: null
    };
    struct Campo {
        QString nome;
        QString mascara;
    };
    struct Layout {
        QString descricao = QStringLiteral("LAYOUT DO FORNECEDOR");
        QChar formato = u'T';
        std::vector<Campo> campos;  // in file order
        int expedicao = 0;
        int recepcao = 1;
        int usoInterno = 0;
        int ativo = 1;
    };
    struct Fornecedor {
        QString razaoSocial = QStringLiteral("FORNECEDOR DE CAIXAS LTDA");
        QString cgc = QStringLiteral("12345678000195");  // as the integration lookups compare it: digits
        QVariant layout;                                // id_layout_arquivo_exp_rec; invalid: null
        int formaRecepcao = 1;
    };
    struct Produto {
        qint64 fornecedor = 0;
        QString codigoFornecedor;  // the supplier's code; empty: the product is mapped to no supplier
        QString descricao = QStringLiteral("PRODUTO IMPORTADO");
    };
    struct Integracao {
        QString cnpj;
        std::vector<std::pair<qint64, qint64>> especies;  // the supplier's species id, the plant's
        std::vector<std::pair<qint64, qint64>> idades;    // the supplier's age id, the plant's
    };
    struct Caixa {
        QString numero;
        qint64 produto = 0;  // sequencial_produto; 0: null
        QString codigoProdutoArquivo;
        double pesoLiquido = 10;
        double quantidade = 1;
        QVariant idPallet;  // invalid: null
        QDate producao = QDate(2026, 1, 5);
    };
    struct Importacao {
        qint64 empresa = 1;
        qint64 fornecedor = 0;
        QVariant layout;  // invalid: null
        QString status = QStringLiteral("P");
        QString nomeArquivo = QStringLiteral("CAIXAS.TXT");
        QString arquivo;  // the stored text
        std::vector<Caixa> caixas;  // stored under one file; no file row when there are none
    };

    explicit ImportSeed(const TestDatabase& db);

    // Each returns the new row's key (the company its code).
    qint64 empresa(const Empresa& e);
    qint64 layout(const Layout& l);
    qint64 fornecedor(const Fornecedor& f);
    // The product, its material and, with a supplier code, the supplier's code for it.
    qint64 produto(const Produto& p);
    // The supplier registered for integration and its species and ages. Returns its key.
    qint64 integracao(const Integracao& i);
    qint64 importacao(const Importacao& i);

    // Runs a statement with bound parameters (:1 style is not used: $1, $2, ... in order); the first column
    // of the first row, or an invalid QVariant. Throws std::runtime_error with the server's message.
    QVariant exec(const QString& sql, const QVariantList& params = {});
    // The same as the superuser: for what a plant user may not do to the ERP's objects (a trigger, a change of
    // their shape, a tablespace, a grant).
    QVariant execAsSuperuser(const QString& sql, const QVariantList& params = {});

private:
    static QVariant execOn(PGconn* conn, const QString& sql, const QVariantList& params);
    qint64 next() { return ++key_; }
    qint64 nextval(const char* sequence);

    PgConnPtr conn_;
    PgConnPtr superuser_;
    qint64 key_ = 90000;
};

}  // namespace zorla::test
