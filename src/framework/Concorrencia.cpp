#include "framework/Concorrencia.h"

#include "framework/DeploymentSettings.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zorla {

const QString MensagemConcorrencia = QStringLiteral(
    "Outro usuário está trabalhando na mesma Ordem de Recebimento ou nas mesmas caixas neste momento. "
    "Nada foi gravado: aguarde um instante e tente novamente.");

int TempoEsperaTravas()
{
    return DeploymentSettings::load().lockTimeoutMs;
}

EsperaTravas::EsperaTravas(db::Database& banco) : banco_(banco)
{
    db::Query q(&banco_);
    q.setSql(QStringLiteral("select current_setting('lock_timeout') anterior,\n"
                            "       set_config('lock_timeout', :tempo, true) atual"));
    q.paramByName(u"tempo").setAsString(QString::number(TempoEsperaTravas()));
    q.open();
    anterior_ = q.fieldAt(0).asString();
    geracao_ = banco_.transactionGeneration();
}

EsperaTravas::~EsperaTravas()
{
    // Only in the transaction it was set in, and only while that one takes statements: a failed transaction (a
    // statement timeout, a lock wait past its time) refuses all but its rollback, which puts the setting back.
    if (!banco_.connected() || !banco_.inTransaction() || banco_.transactionGeneration() != geracao_
        || banco_.transactionAborted())
        return;
    try {
        db::Query q(&banco_);
        q.setSql(QStringLiteral("select set_config('lock_timeout', :anterior, true)"));
        q.paramByName(u"anterior").setAsString(anterior_.isEmpty() ? QStringLiteral("0") : anterior_);
        q.execSQL();
    } catch (...) {
        // The transaction's end resets it anyway.
    }
}

void EmTransacaoComEspera(db::Database& banco, const std::function<void()>& passo)
{
    db::Transaction transacao(banco);
    {
        const EsperaTravas espera(banco);
        passo();
    }
    transacao.commit();
}

bool ConflitoConcorrencia(const std::exception& e)
{
    const auto* db = dynamic_cast<const db::DbError*>(&e);
    return db && (db->sqlState() == QLatin1String("55P03") || db->sqlState() == QLatin1String("40P01"));
}

QString TextoFalha(const std::exception& e)
{
    if (ConflitoConcorrencia(e))
        return MensagemConcorrencia;
    if (const auto* z = dynamic_cast<const Error*>(&e))
        return z->message();
    return QString::fromUtf8(e.what());
}

}  // namespace zorla
