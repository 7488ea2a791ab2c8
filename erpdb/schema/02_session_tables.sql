-- Session-private tables (temporary tables of the ERP's database): a base table keyed by the
-- server process behind an updatable view under the table's own name, so each session sees
-- only its own rows.

create table zorla.zorla_session_rows (
  sid     integer not null default pg_backend_pid(),
  name    varchar(100),
  c_value varchar(4000),
  n_value numeric
);
create index on zorla.zorla_session_rows (sid);
create view zorla.zorla_session as
  select name, c_value, n_value from zorla.zorla_session_rows where sid = pg_backend_pid()
  with cascaded check option;

create table zorla.clausula_in_rows (
  sid      integer not null default pg_backend_pid(),
  chave    numeric,
  numero   numeric,
  data     timestamp(0),
  caracter varchar(4000)
);
create index on zorla.clausula_in_rows (sid, chave);
create view zorla.clausula_in as
  select chave, numero, data, caracter from zorla.clausula_in_rows where sid = pg_backend_pid()
  with cascaded check option;
