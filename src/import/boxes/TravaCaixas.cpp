#include "import/boxes/TravaCaixas.h"

#include "framework/Concorrencia.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace zorla {

namespace {

qint64 chave(QStringView numeroCaixa)
{
    // FNV-1a: stable across processes and builds (qHash is seeded per process). A plain-ASCII number is its
    // own UTF-8, read in place; any other goes through its UTF-8 text.
    std::uint64_t h = 14695981039346656037ull;
    const auto mistura = [&h](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    const bool ascii = std::all_of(numeroCaixa.begin(), numeroCaixa.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        for (const QChar c : numeroCaixa)
            mistura(std::uint8_t(c.unicode()));
    } else {
        for (const char c : numeroCaixa.toUtf8())
            mistura(std::uint8_t(c));
    }
    return qint64(h);
}

// The claims of the keys, in ascending order, as the rows of one copy (a copy stores them in a third less
// time than an insert of the same keys bound as an array, which the server must parse, unnest and sort).
QByteArray linhas(std::vector<qint64>& chaves)
{
    std::sort(chaves.begin(), chaves.end());
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
    QByteArray texto;
    texto.reserve(qsizetype(chaves.size()) * 21);
    for (const qint64 chave : chaves) {
        char numero[24];
        const std::to_chars_result r = std::to_chars(numero, numero + sizeof numero, chave);
        texto.append(numero, qsizetype(r.ptr - numero));
        texto += '\n';
    }
    return texto;
}

}  // namespace

qint64 ChaveReservaCaixa(const QString& numeroCaixa)
{
    return chave(numeroCaixa);
}

ReservaCaixas::ReservaCaixas(const QStringList& numerosCaixa)
{
    std::vector<qint64> chaves;
    chaves.reserve(size_t(numerosCaixa.size()));
    for (const QString& c : numerosCaixa)
        if (!c.isEmpty())
            chaves.push_back(chave(c));
    linhas_ = linhas(chaves);
}

ReservaCaixas::ReservaCaixas(const std::vector<QStringView>& numerosCaixa)
{
    std::vector<qint64> chaves;
    chaves.reserve(numerosCaixa.size());
    for (const QStringView c : numerosCaixa)
        if (!c.isEmpty())
            chaves.push_back(chave(c));
    linhas_ = linhas(chaves);
}

void TravaCaixasImportadas(db::Database& banco, const ReservaCaixas& reserva)
{
    if (reserva.linhas_.isEmpty())
        return;
    try {
        // The reading's transaction is its own: its lock wait stays set until its commit or rollback. Then one
        // statement, the keys stored in ascending order (bigint's, as std::sort orders qint64): a key of
        // another reading's uncommitted claim makes the copy wait for that reading's transaction. The setting
        // goes with the copy's start.
        banco.copyIn(QStringLiteral("SELECT set_config('lock_timeout', '%1', true);\n"
                                    "COPY ZORLA_VEN.IMPORTACAO_CAIXA_RESERVA (CHAVE) FROM STDIN")
                         .arg(TempoEsperaTravas()),
                     reserva.linhas_);
    } catch (const std::exception& e) {
        if (ConflitoConcorrencia(e))
            throw Error(MensagemConcorrencia);
        throw;
    }
}

void TravaCaixasImportadas(db::Database& banco, const QStringList& numerosCaixa)
{
    TravaCaixasImportadas(banco, ReservaCaixas(numerosCaixa));
}

void TravaCaixasImportadas(db::Database& banco, const std::vector<QStringView>& numerosCaixa)
{
    TravaCaixasImportadas(banco, ReservaCaixas(numerosCaixa));
}

namespace {
const QString kSqlSolta =
    QStringLiteral("DELETE FROM ZORLA_VEN.IMPORTACAO_CAIXA_RESERVA WHERE TRANSACAO = pg_current_xact_id()");
}

void SoltaCaixasImportadas(db::Database& banco)
{
    db::Query q(&banco);
    q.setSql(kSqlSolta);
    q.execSQL();
}

void SoltaCaixasImportadas(db::Pipeline& lote)
{
    lote.add(kSqlSolta);
    lote.send();
}

}  // namespace zorla
