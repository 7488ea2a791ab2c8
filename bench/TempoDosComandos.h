#pragma once
// Where a piece of work spends its time on the server: the time each of its statements took to plan and to run,
// read from pg_stat_statements (the cluster bench/run starts loads it, planning tracked), added up over the
// rounds the work is measured, and printed as each statement's share of the work's wall time, largest first, with
// what the server does not cover (the client's own work, the round trips, the waits for a processor) on a line
// of its own. Statements of the same
// shape (the same text but for the values of their parameters) are one line. Called from one connection to the
// benchmark's database while nothing but the measured work runs there; on a server without the extension every
// call does nothing and the print says so. Where the work runs on the calling thread (daProcessadorDoCliente), the
// processor time that thread spends between zera() and soma() is printed too: the client's own share of the rest.

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace benchpg {

class TempoDosComandos {
public:
    // The extension made in the connection's database, where the server loads it.
    explicit TempoDosComandos(PGconn* c, bool daProcessadorDoCliente = false) : c_(c), cliente_(daProcessadorDoCliente)
    {
        PGresult* r = PQexec(c_, "select 1 from pg_settings where name = 'shared_preload_libraries' "
                                 "and setting ~ '(^|[ ,])pg_stat_statements($|[ ,])'");
        disponivel_ = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        PQclear(r);
        if (disponivel_) {
            r = PQexec(c_, "select 1 from pg_extension where extname = 'pg_stat_statements'");
            const bool feita = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
            PQclear(r);
            if (!feita) {
                r = PQexec(c_, "create extension pg_stat_statements");
                disponivel_ = PQresultStatus(r) == PGRES_COMMAND_OK;
                PQclear(r);
            }
        }
    }

    bool disponivel() const { return disponivel_; }

    // The server's counts start again from nothing (before the measured work).
    void zera()
    {
        if (disponivel_)
            PQclear(PQexec(c_, "select pg_stat_statements_reset()"));
        inicioCliente_ = processador();
    }

    // The statements run in this database since zera(), added to the work's sum (after the measured work). This
    // reading itself is left out (its planning is counted before it runs, so that it would see itself).
    void soma()
    {
        processadorCliente_ += processador() - inicioCliente_;
        if (!disponivel_)
            return;
        PGresult* r = PQexec(c_, "select regexp_replace(query, '\\s+', ' ', 'g'), calls, total_exec_time + total_plan_time "
                                 "from pg_stat_statements where dbid = (select oid from pg_database "
                                 "where datname = current_database()) and query !~* '^select pg_stat_statements_reset' "
                                 "and query !~* '^select regexp_replace\\(query, '");
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(r); ++i) {
                Comando& cmd = comandos_[PQgetvalue(r, i, 0)];
                cmd.chamadas += std::stod(PQgetvalue(r, i, 1));
                cmd.ms += std::stod(PQgetvalue(r, i, 2));
            }
        PQclear(r);
    }

    // The sum since the last print, each statement as its share of paredeMs (the work's wall time over the same
    // rounds), then the rest; rodadas divides the times and calls into one round's. The sum starts again.
    void imprime(const char* trabalho, double paredeMs, int rodadas)
    {
        if (!disponivel_) {
            std::printf("  %s: a parte de cada comando pede pg_stat_statements em shared_preload_libraries\n", trabalho);
            return;
        }
        std::vector<std::pair<std::string, Comando>> lista(comandos_.begin(), comandos_.end());
        std::sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
        double servidor = 0;
        for (const auto& [texto, cmd] : lista)
            servidor += cmd.ms;
        const double n = std::max(1, rodadas);
        std::printf("  %s, por rodada: %.1f ms, no servidor (planos e execucao) %.1f ms (%.0f%%), fora dele (cliente, "
                    "idas e voltas, espera por processador) %.1f ms (%.0f%%)\n",
                    trabalho, paredeMs / n, servidor / n, 100 * servidor / paredeMs, (paredeMs - servidor) / n,
                    100 * (paredeMs - servidor) / paredeMs);
        if (cliente_)
            std::printf("  %s, por rodada: processador do cliente %.1f ms (%.0f%%)\n", trabalho, processadorCliente_ / n,
                        100 * processadorCliente_ / paredeMs);
        double resto = 0;
        int impressos = 0;
        for (const auto& [texto, cmd] : lista) {
            // Statements under half a per cent each go together on one line.
            if (impressos >= 12 || cmd.ms < paredeMs * 0.005) {
                resto += cmd.ms;
                continue;
            }
            ++impressos;
            std::printf("  %s: %5.1f%% %8.2f ms %7.0f chamadas  %.90s\n", trabalho, 100 * cmd.ms / paredeMs, cmd.ms / n,
                        cmd.chamadas / n, texto.c_str());
        }
        if (resto > 0)
            std::printf("  %s: %5.1f%% %8.2f ms  os demais comandos\n", trabalho, 100 * resto / paredeMs, resto / n);
        comandos_.clear();
        processadorCliente_ = 0;
    }

private:
    // The processor time of the calling thread, in ms.
    static double processador()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }

    struct Comando {
        double chamadas = 0;
        double ms = 0;
    };
    PGconn* c_;
    bool cliente_;
    bool disponivel_ = false;
    double inicioCliente_ = 0;
    double processadorCliente_ = 0;
    std::map<std::string, Comando> comandos_;
};

}  // namespace benchpg
