/*
 * Batches the SQL of an import and streams its item rows, so that the number of round trips does
 * not grow with the number of lines. ConsultasEnviadas keeps a list of readers parallel to the
 * statements in its pipeline, and Le() matches the two by position. ChavesDosItens must run before
 * CopiaItens, which takes its row count and each row's key from the buffer that was filled.
 */
#include "import/engine/GravacaoItens.h"

#include "import/engine/FalhaLeitura.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <algorithm>

namespace zorla {

namespace {
const QString kSequenciaItem = QStringLiteral("ZORLA_VEN.SQ_IMPORTACAO_PRODUTO_ITEM");
const QString kSqlChaves = QStringLiteral(
    "SELECT nextval('zorla_ven.sq_importacao_produto_item') SEQUENCIAL FROM generate_series(1, $1)");
}  // namespace

void ConsultasEnviadas::Envia(const db::Query& consulta, std::function<void(const PGresult*)> leitor)
{
    consulta.addTo(lote_);
    lote_.send();
    leitores_.push_back(std::move(leitor));
}

void ConsultasEnviadas::Ajusta(const QString& sql)
{
    lote_.add(sql);
    lote_.send();
    // The empty reader holds this statement's place; without it, each later answer would go to the
    // reader of the statement before it.
    leitores_.emplace_back();
}

void ConsultasEnviadas::Le()
{
    const std::vector<db::PgResultPtr> respostas = lote_.run();
    for (size_t i = 0; i < respostas.size() && i < leitores_.size(); ++i)
        if (leitores_[i])
            leitores_[i](respostas[i].get());
    // Emptied so that the next batch's readers count from 0 again, as its answers do.
    leitores_.clear();
}

QString ConsultasEnviadas::Texto(const PGresult* r, int linha, int coluna)
{
    if (PQgetisnull(r, linha, coluna))
        return QString();
    return db::decodeValue(PQftype(r, coluna), PQgetvalue(r, linha, coluna), PQgetlength(r, linha, coluna), QString())
        .toString();
}

double ConsultasEnviadas::Numero(const PGresult* r, int linha, int coluna)
{
    if (PQgetisnull(r, linha, coluna))
        return 0;
    return db::decodeValue(PQftype(r, coluna), PQgetvalue(r, linha, coluna), PQgetlength(r, linha, coluna), QString())
        .toDouble();
}

ChavesItens ChavesDosItens(db::Database& banco, size_t quantas, int lote)
{
    ChavesItens r;
    r.fins.reserve(quantas);
    r.texto.reserve(qsizetype(quantas) * 10);
    std::vector<db::BindValue> quantidade(1);
    quantidade[0].type = 20;  // int8
    quantidade[0].null = false;
    // At least 1: a step of 0 would never advance the loop below.
    const size_t passo = size_t(std::max(1, lote));
    try {
        // The chunks' statements in one batch: the server draws the next chunk's keys while the client reads
        // the last ones.
        db::Pipeline lote(banco);
        std::vector<size_t> pedidas;
        // The last chunk takes what is left: 2500 keys at 1000 a statement are asked as 1000, 1000
        // and 500.
        for (size_t inicio = 0; inicio < quantas; inicio += passo) {
            pedidas.push_back(std::min(passo, quantas - inicio));
            quantidade[0].data = QByteArray::number(qulonglong(pedidas.back()));
            lote.add(kSqlChaves, quantidade);
        }
        const std::vector<db::PgResultPtr> respostas = lote.run();
        for (size_t k = 0; k < respostas.size(); ++k) {
            const PGresult* resposta = respostas[k].get();
            const int n = PQntuples(resposta);
            // The text is left empty because the catch below puts the sequence's message in its
            // place.
            if (n != int(pedidas[k]) || PQnfields(resposta) != 1)
                throw Error(QString());
            for (int i = 0; i < n; ++i) {
                r.texto.append(PQgetvalue(resposta, i, 0), PQgetlength(resposta, i, 0));
                // The end offset is taken after the append: keys "98" and "101" give the text
                // "98101" and the ends 2 and 5.
                r.fins.push_back(r.texto.size());
            }
        }
    } catch (const std::exception& e) {
        // A lost connection, or a failure of the server's own (a timeout, a full disk), says so itself.
        if (db::isConnectionLost(e) || !TextoFalhaServidor(e).isEmpty())
            throw;
        throw Error(QStringLiteral("Sequence ") + kSequenciaItem + QStringLiteral(" não existe!"));
    }
    return r;
}

void CopiaItens(db::Database& banco, const QString& sqlCopia, const ChavesItens& chaves, QByteArrayView arquivo,
                int lote, const std::function<void(QByteArray& linha, size_t indice)>& resto,
                const std::function<void(size_t enviadas)>& enviadas)
{
    // Pieces of about a megabyte, each ending at the latest where the progress is told: the server stores one
    // while the next is made.
    constexpr qsizetype kPedaco = 1 << 20;
    const size_t total = chaves.size();
    const size_t passo = size_t(std::max(1, lote));
    size_t proxima = 0;
    banco.copyIn(sqlCopia, [&](QByteArray& dados) {
        if (proxima >= total)
            return false;
        // The next multiple of the step, or the total: with 2500 rows and a step of 1000, row 1500
        // gives 2000 and row 2000 gives 2500.
        const size_t limite = std::min(total, (proxima / passo + 1) * passo);
        // The size is tested before each row, so a piece holds whole rows and may pass the
        // megabyte by part of one.
        while (proxima < limite && dados.size() < kPedaco) {
            dados += chaves[proxima];
            dados += '\t';
            dados += arquivo;
            dados += '\t';
            resto(dados, proxima);
            ++proxima;
        }
        // A piece that stopped for its size is short of the limit and tells nothing; the next call
        // carries on to the same limit.
        if (enviadas && (proxima == limite))
            enviadas(proxima);
        return true;
    });
}

}  // namespace zorla
