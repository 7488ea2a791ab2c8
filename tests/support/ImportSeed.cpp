/*
 * Fills the test database through libpq with the rows an import needs. Each builder turns one
 * struct into one or more inserts, parents before the rows that refer to them, and returns a key
 * for the test to pass on, as from layout to fornecedor and from both to importacao. The builders
 * go through exec, which shares execOn with execAsSuperuser; the two differ only in the
 * connection. No builder opens a transaction, so when a statement throws, the rows inserted before
 * it remain.
 */
#include "support/ImportSeed.h"

#include <QDateTime>

#include <optional>
#include <stdexcept>

namespace zorla::test {

namespace {

// A parameter's text as the server reads a literal; nothing for null.
std::optional<QByteArray> texto(const QVariant& v)
{
    // Only an invalid or null variant becomes SQL null. In Qt 6 a variant holding a default
    // QString is not null, so an unset text field travels as empty text.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hide binary rounding: 0.1 + 0.2 goes out as 0.3. The decimal sign is a
        // point in every locale.
        return QByteArray::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QDateTime:
        // Milliseconds and time zone are dropped.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    case QMetaType::QChar:
        return QString(v.toChar()).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

}  // namespace

ImportSeed::ImportSeed(const TestDatabase& db) : conn_(db.connect()), superuser_(db.connectAsSuperuser()) {}

// Runs as the user of conn_, which is therefore the current_user that the builders store.
QVariant ImportSeed::exec(const QString& sql, const QVariantList& params)
{
    return execOn(conn_.get(), sql, params);
}

QVariant ImportSeed::execAsSuperuser(const QString& sql, const QVariantList& params)
{
    return execOn(superuser_.get(), sql, params);
}

QVariant ImportSeed::execOn(PGconn* conn, const QString& sql, const QVariantList& params)
{
    // Owns the bytes that valores points into, so it has to live until PQexecParams returns.
    std::vector<std::optional<QByteArray>> textos;
    for (const QVariant& p : params)
        textos.push_back(texto(p));
    std::vector<const char*> valores;
    // A null pointer is how libpq takes an SQL null.
    for (const auto& t : textos)
        valores.push_back(t ? t->constData() : nullptr);
    const QByteArray comando = sql.toUtf8();
    // Without types the server infers each parameter from its place in the statement, and without
    // lengths and formats each is zero-terminated text. The last 0 asks for text results.
    // PQexecParams accepts a single statement per call.
    PGresult* r = PQexecParams(conn, comando.constData(), int(valores.size()), nullptr, valores.data(),
                               nullptr, nullptr, 0);
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // The message belongs to the result, so it is copied before PQclear.
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("SQL failed: " + sql.toStdString() + "\n" + msg);
    }
    QVariant v;
    // No row and a null first column both leave v invalid. A value is always a QString, even for a
    // number, so callers convert it.
    if (st == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0))
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

// The name is pasted into the SQL, not bound, so pass only fixed names. An unknown sequence throws
// in exec and does not come back as 0.
qint64 ImportSeed::nextval(const char* sequence)
{
    return exec(QStringLiteral("select nextval('%1')").arg(QLatin1String(sequence))).toLongLong();
}

qint64 ImportSeed::empresa(const Empresa& e)
{
    exec(QStringLiteral("insert into zorla_fis.empresa (codigo_empresa, razao_social) values ($1, $2)"),
         {e.codigo, e.razaoSocial});
    // Links the connection's own user to the company.
    exec(QStringLiteral("insert into zorla.usuario_empresa (usuario, codigo_empresa) values (current_user, $1)"),
         {e.codigo});
    if (e.parametros) {
        // Companies may share a movement type: if 700 is already stored, its row stays as it is
        // and a different especieRelacionada given here has no effect.
        exec(QStringLiteral("insert into zorla_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, "
                            "especie_relacionada) values ($1, 'RECEPCAO IMPORTACAO', $2) on conflict do nothing"),
             {e.tipoMovimentacao, e.especieRelacionada});
        exec(QStringLiteral("insert into zorla_pcp.parametros (codigo_empresa, recepcao_importacao_produto, "
                            "desmontar_pallet_ler_etq_exp) values ($1, $2, $3)"),
             {e.codigo, e.tipoMovimentacao, e.desmontarPallet});
    }
    return e.codigo;
}

qint64 ImportSeed::layout(const Layout& l)
{
    // Drawn before the insert because the field rows below need the same key.
    const qint64 id = nextval("zorla_ven.sq_layout_arquivo_exp_rec");
    exec(QStringLiteral("insert into zorla_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, "
                        "expedicao, recepcao, formato, ativo, uso_interno) values ($1, $2, $3, $4, $5, $6, $7)"),
         {id, l.descricao, l.expedicao, l.recepcao, QString(l.formato), l.ativo, l.usoInterno});
    // Counts from 1 in the order of the vector, so two fields get 1 and 2.
    int ordem = 0;
    for (const Campo& c : l.campos)
        exec(QStringLiteral("insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, "
                            "id_layout_arquivo_exp_rec, campo, formato, ordem) values ($1, $2, $3, $4, $5)"),
             {nextval("zorla_ven.sq_layout_exp_rec_campos"), id, c.nome, c.mascara, ++ordem});
    return id;
}

qint64 ImportSeed::fornecedor(const Fornecedor& f)
{
    // One key serves as entity id, entity code and supplier code. The counter is shared by the
    // kinds of row but belongs to the object: the first key is 90001, and a second ImportSeed on
    // the same database starts there again.
    const qint64 codigo = next();
    exec(QStringLiteral("insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj) "
                        "values ($1, $1, $2, 1, $3)"),
         {codigo, f.razaoSocial, f.cgc});
    exec(QStringLiteral("insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, "
                        "forma_recepcao_prod_mat, id_layout_arquivo_exp_rec) values ($1, $1, $2, $3, $4, $5)"),
         {codigo, f.razaoSocial, f.cgc, f.formaRecepcao, f.layout});
    return codigo;
}

qint64 ImportSeed::produto(const Produto& p)
{
    // The same number is the material's code, the product's sequential and the product's code, so
    // the returned key fits wherever one of them is asked for.
    const qint64 chave = next();
    exec(QStringLiteral("insert into zorla_mat.material (codigo_material, descricao) values ($1, $2)"),
         {chave, p.descricao});
    exec(QStringLiteral("insert into zorla_ven.produto (sequencial_produto, codigo_produto, codigo_material, "
                        "descricao, descricao_faturamento) values ($1, $1, $1, $2, $2)"),
         {chave, p.descricao});
    // The only use of p.fornecedor, so it needs a real supplier key only when a supplier code is
    // given.
    if (!p.codigoFornecedor.isEmpty())
        exec(QStringLiteral("insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, "
                            "codigo_material_fornecedor) values ($1, $2, $3)"),
             {chave, p.fornecedor, p.codigoFornecedor});
    return chave;
}

qint64 ImportSeed::integracao(const Integracao& i)
{
    const qint64 chave = next();
    exec(QStringLiteral("insert into zorla_ven.fornecedor_integracao (id_fornecedor_integracao, cnpj) values ($1, $2)"),
         {chave, i.cnpj});
    // Each pair takes a key from the same counter: in a fresh seed with one species and one age,
    // the integration gets 90001, the species 90002 and the age 90003.
    for (const auto& [origem, local] : i.especies)
        exec(QStringLiteral("insert into zorla_pec.especie_gado_integra (id_especie_gado_integra, "
                            "id_fornecedor_integracao, id_especie_gado_origem, id_especie_gado) values ($1, $2, $3, $4)"),
             {next(), chave, origem, local});
    for (const auto& [origem, local] : i.idades)
        exec(QStringLiteral("insert into zorla_pec.idade_integra (id_idade_integra, id_fornecedor_integracao, "
                            "id_idade_origem, id_idade) values ($1, $2, $3, $4)"),
             {next(), chave, origem, local});
    return chave;
}

qint64 ImportSeed::importacao(const Importacao& i)
{
    const qint64 id = nextval("zorla_ven.sq_importacao_produto");
    // The layout's key goes into id_layout_arquivo_exp_rec, while the column named layout stays
    // null. localtimestamp(0) stores whole seconds.
    exec(QStringLiteral("insert into zorla_ven.importacao_produto (id_importacao_produto, data_criacao, "
                        "usuario_criacao, codigo_empresa, codigo_fornecedor, status, layout, "
                        "id_layout_arquivo_exp_rec, origem) values ($1, localtimestamp(0), current_user, $2, $3, $4, "
                        "null, $5, 'R')"),
         {id, i.empresa, i.fornecedor, i.status, i.layout});
    // Returns before the file row, so without boxes nomeArquivo and arquivo are not stored.
    if (i.caixas.empty())
        return id;
    const qint64 arquivo = nextval("zorla_ven.sq_importacao_produto_arquivo");
    exec(QStringLiteral("insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, "
                        "id_importacao_produto, nome_arquivo, id_layout_arquivo_exp_rec, arquivo) "
                        "values ($1, $2, $3, $4, $5)"),
         {arquivo, id, i.nomeArquivo, i.layout, i.arquivo});
    // The box keys are drawn inside the insert because nothing here needs them back. A product of
    // 0 becomes null, as a box whose product is not identified. The expiry is the production date
    // plus 90 days: 2026-01-05 gives 2026-04-05.
    for (const Caixa& c : i.caixas)
        exec(QStringLiteral("insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, "
                            "id_importacao_produto_arquivo, numero_caixa, codigo_produto_arquivo, sequencial_produto, "
                            "data_producao, data_validade, quantidade, peso_liquido, id_pallet) "
                            "values (nextval('zorla_ven.sq_importacao_produto_item'), $1, $2, $3, $4, $5, $6, $7, "
                            "$8, $9)"),
             {arquivo, c.numero, c.codigoProdutoArquivo, c.produto ? QVariant(c.produto) : QVariant(), c.producao,
              c.producao.addDays(90), c.quantidade, c.pesoLiquido, c.idPallet});
    return id;
}

}  // namespace zorla::test
