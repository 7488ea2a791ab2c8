#include "import/TravaCaixas.h"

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
    // FNV-1a: stable across processes and builds (qHash is seeded per process).
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : numeroCaixa.toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 1099511628211ull;
    }
    return qint64(h);
}

// The claims of the keys, bound as one array text (a list of a million numbers as strings would cost
// more than the file).
void trava(db::Database& banco, std::vector<qint64>& chaves)
{
    if (chaves.empty())
        return;
    std::sort(chaves.begin(), chaves.end());
    chaves.erase(std::unique(chaves.begin(), chaves.end()), chaves.end());
    QByteArray texto;
    texto.reserve(qsizetype(chaves.size()) * 21 + 2);
    texto += '{';
    for (size_t i = 0; i < chaves.size(); ++i) {
        if (i)
            texto += ',';
        char numero[24];
        const std::to_chars_result r = std::to_chars(numero, numero + sizeof numero, chaves[i]);
        texto.append(numero, qsizetype(r.ptr - numero));
    }
    texto += '}';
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
        q.paramByName(u"CHAVES").setAsUtf8Text(texto);
        q.execSQL();
    } catch (const std::exception& e) {
        if (ConflitoConcorrencia(e))
            throw Error(MensagemConcorrencia);
        throw;
    }
}

}  // namespace

qint64 ChaveReservaCaixa(const QString& numeroCaixa)
{
    return chave(numeroCaixa);
}

void TravaCaixasImportadas(db::Database& banco, const QStringList& numerosCaixa)
{
    std::vector<qint64> chaves;
    chaves.reserve(size_t(numerosCaixa.size()));
    for (const QString& c : numerosCaixa)
        if (!c.isEmpty())
            chaves.push_back(chave(c));
    trava(banco, chaves);
}

void TravaCaixasImportadas(db::Database& banco, const std::vector<QStringView>& numerosCaixa)
{
    std::vector<qint64> chaves;
    chaves.reserve(numerosCaixa.size());
    for (const QStringView c : numerosCaixa)
        if (!c.isEmpty())
            chaves.push_back(chave(c));
    trava(banco, chaves);
}

void SoltaCaixasImportadas(db::Database& banco)
{
    db::Query q(&banco);
    q.setSql(QStringLiteral("DELETE FROM ZORLA_VEN.IMPORTACAO_CAIXA_RESERVA WHERE TRANSACAO = pg_current_xact_id()"));
    q.execSQL();
}

}  // namespace zorla
