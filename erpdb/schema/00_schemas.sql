-- The ERP's schemas, and the objects every other file relies on.
create schema if not exists zorla;
create schema if not exists zorla_ven;
create schema if not exists zorla_pcp;
create schema if not exists zorla_mat;
create schema if not exists zorla_fis;
create schema if not exists zorla_fin;
create schema if not exists zorla_pec;
create schema if not exists zorla_rh;
create schema if not exists zorla_fro;

-- One-row table so that "select ... from dual" keeps its shape.
create or replace view public.dual as select 'X'::varchar(1) as dummy;

-- The role that a connection of the library's own enables (SET ROLE).
do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'zorla_user') then
    create role zorla_user nologin;
  end if;
end $$;
