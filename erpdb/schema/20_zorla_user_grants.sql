-- What the ZORLA_USER role (enabled by a connection the library opens itself) may use: the ERP's
-- schemas, their tables, views and sequences, including those created by later files.

-- The one-row view of "select ... from dual", which the library's statements read everywhere (its error texts'
-- lookup among them).
grant select on public.dual to zorla_user;

-- Schemas of packages that later files fill.
create schema if not exists pkg_erro;
create schema if not exists pkg_inconsistencia_contabil;

do $$
declare
  s text;
begin
  foreach s in array array['zorla', 'zorla_ven', 'zorla_pcp', 'zorla_mat', 'zorla_fis', 'zorla_fin',
                           'zorla_pec', 'zorla_rh', 'zorla_fro', 'pkg_zorla',
                           'pkg_erro', 'pkg_inconsistencia_contabil']
  loop
    execute format('grant usage on schema %I to zorla_user', s);
    execute format('grant select, insert, update, delete on all tables in schema %I to zorla_user', s);
    execute format('grant usage, select, update on all sequences in schema %I to zorla_user', s);
    execute format('alter default privileges in schema %I grant select, insert, update, delete on tables to zorla_user', s);
    execute format('alter default privileges in schema %I grant usage, select, update on sequences to zorla_user', s);
  end loop;
end $$;
