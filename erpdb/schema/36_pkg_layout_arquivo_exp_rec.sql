-- The file layouts' package: the copy of a layout with its fields, called by the layout copy screen.
-- The tables it reads and writes are created by 80_importacao_produto.sql; a PL/pgSQL body finds them when
-- it runs.
create schema if not exists pkg_layout_arquivo_exp_rec;

-- A new layout from the next value of zorla_ven.sq_layout_arquivo_exp_rec, with the destination
-- description, the given format (the source's when p_formato is null or empty), the source's kind flags, active
-- and a user layout (uso_interno 0: whatever users make is theirs to change), and the source's fields in their
-- order, each with a new key from zorla_ven.sq_layout_exp_rec_campos and positions 1 to n. An unknown source
-- raises an error and creates nothing. Returns the new layout's key.
create or replace function pkg_layout_arquivo_exp_rec.copiarlayoutarquivo(
  p_id_layout_arquivo_exp_rec numeric,
  p_descricao_layout_destino  varchar,
  p_formato                   varchar)
returns numeric language plpgsql as $$
declare
  v_expedicao numeric;
  v_recepcao  numeric;
  v_formato   varchar;
  v_destino   numeric;
  v_campo     record;
  v_ordem     integer := 0;
begin
  select expedicao, recepcao, formato into v_expedicao, v_recepcao, v_formato
    from zorla_ven.layout_arquivo_exp_rec
   where id_layout_arquivo_exp_rec = p_id_layout_arquivo_exp_rec;
  if not found then
    raise exception 'Layout Origem % não existe!', p_id_layout_arquivo_exp_rec;
  end if;
  if p_descricao_layout_destino is null or btrim(p_descricao_layout_destino) = '' then
    raise exception 'Descrição do Layout Destino não informada!';
  end if;

  v_destino := nextval('zorla_ven.sq_layout_arquivo_exp_rec');
  insert into zorla_ven.layout_arquivo_exp_rec
    (id_layout_arquivo_exp_rec, descricao, expedicao, recepcao, formato, ativo, uso_interno)
  values
    (v_destino, p_descricao_layout_destino, v_expedicao, v_recepcao,
     coalesce(nullif(p_formato, ''), v_formato), 1, 0);

  for v_campo in
    select campo, formato
      from zorla_ven.layout_exp_rec_campos
     where id_layout_arquivo_exp_rec = p_id_layout_arquivo_exp_rec
     order by ordem, id_layout_exp_rec_campos
  loop
    v_ordem := v_ordem + 1;
    insert into zorla_ven.layout_exp_rec_campos
      (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, campo, formato, ordem)
    values
      (nextval('zorla_ven.sq_layout_exp_rec_campos'), v_destino, v_campo.campo, v_campo.formato, v_ordem);
  end loop;

  return v_destino;
end $$;

grant usage on schema pkg_layout_arquivo_exp_rec to zorla_user;
grant execute on all functions in schema pkg_layout_arquivo_exp_rec to zorla_user;
