#include "import/TravaCaixas.h"

#include "framework/Concorrencia.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zorla {

qint64 ChaveReservaCaixa(const QString& numeroCaixa)
{
    // FNV-1a: stable across processes and builds (qHash is seeded per process).
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : numeroCaixa.toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 1099511628211ull;
    }
    return qint64(h);
}

void TravaCaixasImportadas(db::Database& banco, const QStringList& numerosCaixa)
{
    std::vector<qint64> chaves;
    chaves.reserve(size_t(numerosCaixa.size()));
    for (const QString& c : numerosCaixa)
        if (!c.isEmpty())
            chaves.push_back(ChaveReservaCaixa(c));
    if (chaves.empty())
        return;
    std::sort(chaves.begin(), chaves.end());
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
    QStringList texto;
    texto.reserve(qsizetype(chaves.size()));
    for (const qint64 k : chaves)
        texto << QString::number(k);
    try {
        // The reading's transaction is its own: its lock wait stays set until its commit or rollback.
        db::Query q(&banco);
        q.setSql(QStringLiteral("SELECT set_config('lock_timeout', :TEMPO, true)"));
        q.paramByName(u"TEMPO").setAsString(QString::number(TempoEsperaTravas()));
        q.open();
        q.close();
        // One statement, the keys inserted in ascending order (the server's): a key of another reading's
        // uncommitted claim makes the insert wait for that reading's transaction.
        q.setSql(QStringLiteral("INSERT INTO ZORLA_VEN.IMPORTACAO_CAIXA_RESERVA (CHAVE)\n"
                                "SELECT K FROM unnest(CAST(:CHAVES AS bigint[])) K ORDER BY K"));
        q.paramByName(u"CHAVES").setAsTextList(texto);
        q.execSQL();
    } catch (const std::exception& e) {
        if (ConflitoConcorrencia(e))
            throw Error(MensagemConcorrencia);
        throw;
    }
}

void SoltaCaixasImportadas(db::Database& banco)
{
    db::Query q(&banco);
    q.setSql(QStringLiteral("DELETE FROM ZORLA_VEN.IMPORTACAO_CAIXA_RESERVA WHERE TRANSACAO = pg_current_xact_id()"));
    q.execSQL();
}

}  // namespace zorla
