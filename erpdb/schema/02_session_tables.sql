-- Session-private tables (temporary tables of the ERP's database): a base table keyed by the
-- server process and a key of the session behind an updatable view under the table's own name, so each
-- session sees only its own rows: a later session that gets the process id of one that ended without
-- clearing its rows does not see them.

-- The session's key: made at its first use and kept as a setting of the session, which ends with it (a
-- setting made in a transaction rolled back goes with the rows that transaction wrote).
create or replace function zorla.chave_sessao() returns text
language plpgsql volatile as $$
declare
  chave text := current_setting('zorla.chave_sessao', true);
begin
  if chave is null or chave = '' then
    chave := concat(pg_backend_pid(), '-', md5(concat(random(), clock_timestamp(), pg_backend_pid())));
    perform set_config('zorla.chave_sessao', chave, false);
  end if;
  return chave;
end $$;

create table zorla.zorla_session_rows (
  sid     integer not null default pg_backend_pid(),
  sessao    text not null default zorla.chave_sessao(),
  name    varchar(100),
  c_value varchar(4000),
  n_value numeric
);
create index on zorla.zorla_session_rows (sid);
create view zorla.zorla_session as
  select name, c_value, n_value from zorla.zorla_session_rows where sid = pg_backend_pid()
    and sessao = (select zorla.chave_sessao())
  with cascaded check option;

create table zorla.clausula_in_rows (
  sid      integer not null default pg_backend_pid(),
  sessao     text not null default zorla.chave_sessao(),
  chave    numeric,
  numero   numeric,
  data     timestamp(0),
  caracter varchar(4000)
);
create index on zorla.clausula_in_rows (sid, chave);
create view zorla.clausula_in as
  select chave, numero, data, caracter from zorla.clausula_in_rows where sid = pg_backend_pid()
    and sessao = (select zorla.chave_sessao())
  with cascaded check option;
