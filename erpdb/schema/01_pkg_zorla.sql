-- Package PKG_ZORLA: the session's current company and the user's rights flags.
-- Package state lives in session settings, so each connection has its own.
create schema if not exists pkg_zorla;

create or replace function pkg_zorla.setting_num(p_name text) returns numeric
language sql stable as $$
  select case when coalesce(current_setting(p_name, true), '') = '' then null
              else current_setting(p_name, true)::numeric end
$$;

create or replace function pkg_zorla.get_empresa() returns numeric
language sql stable as $$ select pkg_zorla.setting_num('pkg_zorla.empresa') $$;

create or replace function pkg_zorla.set_empresa(p_empresa numeric) returns void
language sql volatile as $$ select set_config('pkg_zorla.empresa', coalesce(p_empresa::text, ''), false); $$;

create or replace function pkg_zorla.get_no_insert() returns numeric
language sql stable as $$ select pkg_zorla.setting_num('pkg_zorla.no_insert') $$;

create or replace function pkg_zorla.get_no_update() returns numeric
language sql stable as $$ select pkg_zorla.setting_num('pkg_zorla.no_update') $$;

create or replace function pkg_zorla.get_no_delete() returns numeric
language sql stable as $$ select pkg_zorla.setting_num('pkg_zorla.no_delete') $$;

-- The rights flags are set by the ERP's log-in; the demo and the tests set them here.
create or replace function pkg_zorla.set_direitos(p_no_insert numeric, p_no_update numeric, p_no_delete numeric)
returns void language sql volatile as $$
  select set_config('pkg_zorla.no_insert', coalesce(p_no_insert::text, ''), false),
         set_config('pkg_zorla.no_update', coalesce(p_no_update::text, ''), false),
         set_config('pkg_zorla.no_delete', coalesce(p_no_delete::text, ''), false);
$$;

-- ZORLA.SET_NLS_PARAMETERS: the session's date and number conventions.
create or replace function zorla.set_nls_parameters() returns void
language sql volatile as $$ select set_config('DateStyle', 'ISO, DMY', false); $$;
