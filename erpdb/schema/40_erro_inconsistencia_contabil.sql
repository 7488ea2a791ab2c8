-- The user's text for an error, and the accounting inconsistencies of the online accounting.

-- PKG_ERRO.MENSAGEM_ERRO: the text shown to the user for a technical message. The server's own report
-- ("ERROR:  primary" followed by DETAIL, HINT, CONTEXT... lines) is reduced to its primary message, and the
-- usual constraint failures get a text of their own; anything else, the library's own texts included, comes
-- back as it is.
-- (The package schemas are made with their grants, in 20_zorla_user_grants.sql.)

create or replace function pkg_erro.mensagem_erro(p_mensagem varchar) returns varchar
language plpgsql immutable as $$
declare
  m text := p_mensagem;
  p text[];
begin
  if m is null then
    return null;
  end if;
  if m !~ '^(ERROR|FATAL|PANIC):  ' then
    return m;
  end if;
  m := regexp_replace(m, '^(ERROR|FATAL|PANIC):  ', '');
  m := regexp_replace(m, '\n(DETAIL|HINT|QUERY|CONTEXT|WHERE|STATEMENT|LOCATION|LINE [0-9]+): .*$', '');
  m := btrim(m, E' \r\n\t');

  p := regexp_match(m, '^duplicate key value violates unique constraint "([^"]*)"');
  if p is not null then
    return 'Registro já cadastrado (' || p[1] || ').';
  end if;
  p := regexp_match(m, '^update or delete on table "([^"]*)" violates foreign key constraint "([^"]*)" on table "([^"]*)"');
  if p is not null then
    return 'O registro não pode ser excluído ou alterado: é usado na tabela ' || upper(p[3]) || ' (' || p[2] || ').';
  end if;
  p := regexp_match(m, '^insert or update on table "([^"]*)" violates foreign key constraint "([^"]*)"');
  if p is not null then
    return 'O valor informado não existe no cadastro relacionado (' || p[2] || ').';
  end if;
  p := regexp_match(m, '^null value in column "([^"]*)"');
  if p is not null and m ~ 'violates not-null constraint' then
    return 'O campo ' || upper(p[1]) || ' deve ser preenchido.';
  end if;
  p := regexp_match(m, '^value too long for type character varying\(([0-9]+)\)');
  if p is not null then
    return 'O texto informado excede o tamanho máximo de ' || p[1] || ' caracteres.';
  end if;
  return m;
end $$;

-- ZORLA_FIS.INCONSISTENCIA_CONTABILIZACAO (a temporary table of the ERP's database): private to the session.
create table zorla_fis.inconsistencia_contabilizacao_rows (
  sid            integer not null default pg_backend_pid(),
  sessao           text not null default zorla.chave_sessao(),
  codigo_empresa numeric,
  data           timestamp(0),
  chave          numeric,
  especie        varchar(10),
  documento      varchar(30),
  descricao_erro varchar(4000)
);
create index on zorla_fis.inconsistencia_contabilizacao_rows (sid);
create view zorla_fis.inconsistencia_contabilizacao as
  select codigo_empresa, data, chave, especie, documento, descricao_erro
    from zorla_fis.inconsistencia_contabilizacao_rows where sid = pg_backend_pid()
    and sessao = (select zorla.chave_sessao())
  with cascaded check option;

-- ZORLA_FIS.PKG_INCONSISTENCIA_CONTABIL: the online accounting notes the inconsistencies it meets in the
-- session (registra_inconsistencia) before it refuses the operation with a message holding CTB_ONLINE;
-- grava_inconsistencia writes the noted ones into the table, zera_inconsistencia forgets them.
-- The notes are package state, kept as a session setting (a JSON array). Unlike the ERP's package state,
-- a setting made inside a transaction or savepoint that is rolled back is undone with it.
create or replace function pkg_inconsistencia_contabil.pendentes() returns jsonb
language sql stable as $$
  select coalesce(nullif(current_setting('pkg_inconsistencia_contabil.pendentes', true), ''), '[]')::jsonb
$$;

create or replace function pkg_inconsistencia_contabil.registra_inconsistencia(
  p_codigo_empresa numeric, p_data timestamp, p_chave numeric, p_especie varchar, p_documento varchar,
  p_descricao_erro varchar) returns void
language sql volatile as $$
  select set_config('pkg_inconsistencia_contabil.pendentes',
                    (pkg_inconsistencia_contabil.pendentes()
                     || jsonb_build_array(jsonb_build_object(
                          'codigo_empresa', p_codigo_empresa, 'data', p_data::timestamp(0), 'chave', p_chave,
                          'especie', p_especie, 'documento', p_documento, 'descricao_erro', p_descricao_erro)))::text,
                    false);
$$;

create or replace function pkg_inconsistencia_contabil.grava_inconsistencia() returns void
language sql volatile as $$
  insert into zorla_fis.inconsistencia_contabilizacao
    (codigo_empresa, data, chave, especie, documento, descricao_erro)
  select codigo_empresa, data, chave, especie, documento, descricao_erro
    from jsonb_to_recordset(pkg_inconsistencia_contabil.pendentes())
         as x(codigo_empresa numeric, data timestamp(0), chave numeric, especie varchar, documento varchar,
              descricao_erro varchar);
$$;

create or replace function pkg_inconsistencia_contabil.zera_inconsistencia() returns void
language sql volatile as $$ select set_config('pkg_inconsistencia_contabil.pendentes', '', false); $$;
