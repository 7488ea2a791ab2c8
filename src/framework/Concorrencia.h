#pragma once
// Several desktops of a plant work on one database at once. An operation that checks a state and then
// writes it holds what it checks (the order's or the import's row, the claims of the box numbers) for its
// transaction, so that a second user's operation waits for the first and then sees what the first wrote.
// A wait lasts at most the deployment's lock timeout; a wait past it, or a deadlock the server breaks,
// ends the operation with one message telling the user to try again.

#include <QString>

#include <exception>
#include <functional>

namespace zorla {

namespace db {
class Database;
}

// The message of an operation ended by a lock wait past the timeout or by a deadlock.
extern const QString MensagemConcorrencia;

// Milliseconds a lock wait may last: ZORLA_LOCK_TIMEOUT_MS, or [database] lock_timeout_ms of the settings
// file (DeploymentSettings.h); 30 seconds by default.
int TempoEsperaTravas();

// While it lives, waits for locks in the current transaction end after TempoEsperaTravas(). The setting is
// the transaction's own (never the session's): when the object goes, a transaction that is still open gets
// its earlier value back, so that a host's transaction joined by the operation keeps its own; a transaction
// that has failed gets nothing (the server would refuse it), its rollback puts the value back.
class EsperaTravas {
public:
    [[nodiscard]] explicit EsperaTravas(db::Database& banco);
    ~EsperaTravas();
    EsperaTravas(const EsperaTravas&) = delete;
    EsperaTravas& operator=(const EsperaTravas&) = delete;

private:
    db::Database& banco_;
    QString anterior_;
    quint64 geracao_ = 0;
};

// Runs passo in a transaction whose lock waits end after TempoEsperaTravas(): the host's when it holds one
// (joined and left open), else one of its own, committed when passo ends and rolled back when it fails (the
// failure passes on).
void EmTransacaoComEspera(db::Database& banco, const std::function<void()>& passo);

// True when e is the server's refusal of a lock wait past the timeout (55P03) or a deadlock it broke
// (40P01).
bool ConflitoConcorrencia(const std::exception& e);

// The text to show for a failure: the concurrency message for a conflict, else the failure's own text.
QString TextoFalha(const std::exception& e);

}  // namespace zorla
