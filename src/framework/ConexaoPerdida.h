#pragma once
// What an operation that commits tells when the connection to the database goes, and the re-read its screen owes
// the user. The failure that travels says where the loss met the work (db::DbError::Loss):
//
//   - before the commit: nothing of the operation was stored ("nada ... foi gravado");
//   - at the commit, its answer lost (db::Transaction::commit throws it so): stored or not, the server alone knows;
//     the screen reads what the database holds once the host hands a connection over (ReleSePerdida);
//   - after the commit, in the screen's re-read: the operation is stored and the failure says so; the re-read runs
//     again once a connection is back (ReleAposGravacao).
//
//     transacao.commit();
//     ReleAposGravacao(banco, *this, [this] { ... the screen's re-read ... });
//
// A screen whose re-read is due waits for the database's next server session (db::Database::sessionStarted, a
// DBSync of the host); the re-read then runs once, inside the application's guard, unless the screen is gone.

#include <QObject>

#include <exception>
#include <functional>

namespace zorla {

namespace db {
class Database;
}

// Runs the screen's re-read after its operation committed. A lost connection there (the re-read failing with it,
// or reading nothing without a connection) fails as db::DbError::Loss::AfterCommit, and `releAoVoltar` (the
// re-read itself when empty) runs once a connection is back (ReleQuandoVoltar). Any other failure passes on as
// it came.
void ReleAposGravacao(db::Database& banco, QObject& tela, const std::function<void()>& rele,
                      std::function<void()> releAoVoltar = {});

// Once `banco` goes to another server session, runs `rele` once on `tela` (dropped with it). One re-read is due per
// screen: a later one replaces it.
void ReleQuandoVoltar(db::Database& banco, QObject& tela, std::function<void()> rele);

// For an operation's failure: when it is a lost connection, the screen's re-read is due once a connection is back
// (ReleQuandoVoltar), whether the commit's answer was lost (stored or not, the screen shows what the database
// holds) or the loss came before it (the handover closes every dataset of the screens); true then.
bool ReleSePerdida(const std::exception& e, db::Database& banco, QObject& tela, std::function<void()> rele);

// Whether a re-read is due for the screen.
bool ReleituraPendente(const QObject& tela);

}  // namespace zorla
