#include "import/TravaCaixas.h"

#include "framework/Concorrencia.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace zorla {

int BaldeCaixa(const QString& numeroCaixa)
{
    // FNV-1a over the UTF-8 bytes: stable across processes and builds (qHash is seeded per process).
    std::uint32_t h = 2166136261u;
    for (const char c : numeroCaixa.toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    return int(h % std::uint32_t(BaldesCaixas));
}

std::vector<int> BaldesDasCaixas(const QStringList& numerosCaixa)
{
    std::vector<bool> usado(BaldesCaixas, false);
    for (const QString& c : numerosCaixa)
        usado[size_t(BaldeCaixa(c))] = true;
    std::vector<int> baldes;
    for (int b = 0; b < BaldesCaixas; ++b)
        if (usado[size_t(b)])
            baldes.push_back(b);
    return baldes;
}

void TravaCaixasImportadas(db::Database& banco, const QStringList& numerosCaixa)
{
    const std::vector<int> baldes = BaldesDasCaixas(numerosCaixa);
    if (baldes.empty())
        return;
    QList<double> lista;
    lista.reserve(qsizetype(baldes.size()));
    for (const int b : baldes)
        lista << double(b);
    try {
        // The reading's transaction is its own: its lock wait stays set until its commit or rollback.
        db::Query q(&banco);
        q.setSql(QStringLiteral("SELECT set_config('lock_timeout', :TEMPO, true)"));
        q.paramByName(u"TEMPO").setAsString(QString::number(TempoEsperaTravas()));
        q.open();
        q.close();
        // One statement; the function scan hands the array's elements over in their (ascending) order.
        q.setSql(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(:CLASSE AS int), CAST(b AS int))\n"
                                "  FROM unnest(CAST(:BALDES AS numeric[])) b"));
        q.paramByName(u"CLASSE").setAsInteger(ClasseTravaCaixas);
        q.paramByName(u"BALDES").setAsFloatList(lista);
        q.open();
    } catch (const std::exception& e) {
        if (ConflitoConcorrencia(e))
            throw Error(MensagemConcorrencia);
        throw;
    }
}

}  // namespace zorla
