#pragma once
// Ends the library's session at one of three moments of an operation that commits, for the tests of what the clerk
// reads after a lost connection:
//
//   AntesDoCommit   as the operation writes a row of the table (a row trigger ends the session inside the
//                   statement): the server rolls the work back, nothing of it is stored;
//   NoCommit        inside the COMMIT (a deferred constraint trigger of the table runs there and ends the session):
//                   the COMMIT never answers, and the server rolls the work back;
//   DepoisDoCommit  as the COMMIT's answer arrives (from the client, at the database's transactionEnded(true)): the
//                   work is stored, and the next statement, whichever it is, finds the session gone.
//
// An operation that writes outside a transaction (each statement its own commit) sends no COMMIT of its own: its
// moment after the commit is met at its next statement (CorteNaEspera). The trigger goes with the object.
#include "platform/db/Database.h"
#include "support/TestDatabase.h"

#include <QObject>

#include <string>

namespace zorla::test {

enum class Momento { AntesDoCommit, NoCommit, DepoisDoCommit };

inline const char* nomeDoMomento(Momento m)
{
    switch (m) {
    case Momento::AntesDoCommit:
        return "right before the commit";
    case Momento::NoCommit:
        return "inside the commit";
    case Momento::DepoisDoCommit:
        return "right after the commit";
    }
    return "";
}

class CorteNoCommit {
public:
    // `tabela`: the table the operation writes before its commit; `quando`: a condition on its new row (NEW) that
    // chooses the write (true: any); `antes`: the commits the action makes before the operation's (DepoisDoCommit).
    CorteNoCommit(const TestDatabase& banco, PGconn* vigiada, db::Database& biblioteca, Momento momento,
                  std::string tabela, const std::string& quando = "true", int antes = 0)
        : banco_(banco), vigiada_(vigiada), tabela_(std::move(tabela)), antes_(antes)
    {
        banco_.execAsSuperuser(
            "create schema if not exists teste_corte; grant usage on schema teste_corte to public; "
            "create or replace function teste_corte.termina() returns trigger language plpgsql as $$ begin "
            "perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); return null; end $$");
        switch (momento) {
        case Momento::AntesDoCommit:
            banco_.execAsSuperuser("create trigger zorla_teste_corte after insert or update on " + tabela_
                                   + " for each row when (" + quando + ") execute function teste_corte.termina()");
            break;
        case Momento::NoCommit:
            banco_.execAsSuperuser("create constraint trigger zorla_teste_corte after insert or update on " + tabela_
                                   + " deferrable initially deferred for each row when (" + quando
                                   + ") execute function teste_corte.termina()");
            break;
        case Momento::DepoisDoCommit:
            sinal_ = QObject::connect(&biblioteca, &db::Database::transactionEnded, [this](bool confirmada) {
                if (confirmada && !cortou_ && antes_-- <= 0) {
                    cortou_ = true;
                    banco_.terminateSession(vigiada_);
                }
            });
            tabela_.clear();
            break;
        }
    }
    ~CorteNoCommit() { desfaz(); }
    CorteNoCommit(const CorteNoCommit&) = delete;
    CorteNoCommit& operator=(const CorteNoCommit&) = delete;

    // The triggers and the signal's connection gone (the session may go on working).
    void desfaz()
    {
        QObject::disconnect(sinal_);
        if (!tabela_.empty())
            banco_.execAsSuperuser("set client_min_messages = warning; drop trigger if exists zorla_teste_corte on "
                                   + std::exchange(tabela_, std::string()));
    }
    // DepoisDoCommit: whether a commit came and the session was ended after it.
    bool cortou() const { return cortou_; }

private:
    const TestDatabase& banco_;
    PGconn* vigiada_;
    std::string tabela_;
    QMetaObject::Connection sinal_;
    int antes_ = 0;
    bool cortou_ = false;
};

}  // namespace zorla::test
