-- Release to the floor and closing of a receipt order: the received items a closing writes, the label-read
-- log, the supplier label layouts, and the database side of the production entry batches.

-- Received items: what a closing writes for each expected box and what the closing views read.
alter table zorla_ven.item_recepcao_produto
  add column if not exists numero_caixa                varchar(60),
  add column if not exists codigo_almoxarifado         numeric,
  add column if not exists forma_entrada               varchar(1),
  add column if not exists usuario                     varchar(60),
  add column if not exists data_producao               timestamp(0),
  add column if not exists id_destino_recepcao_produto numeric,
  add column if not exists tara_total                  numeric,
  add column if not exists tara_embalagem              numeric,
  add column if not exists tara_caixa                  numeric,
  add column if not exists data_abate                  timestamp(0),
  add column if not exists data_validade               timestamp(0),
  add column if not exists sif                         varchar(20),
  add column if not exists numero_nota_entrada         numeric,
  add column if not exists nome_terminal               varchar(60),
  add column if not exists data_recepcionada           timestamp(0),
  add column if not exists numero_lote                 varchar(30),
  add column if not exists etiqueta_fornecedor         varchar(100),
  add column if not exists id_pallet                   numeric,
  add column if not exists gancheira                   numeric;
create index if not exists item_recepcao_produto_caixa on zorla_ven.item_recepcao_produto (id_recepcao_produto, numero_caixa);
-- The order's index and the box's serves every look-up of an order's items (the order leads it): an index of the
-- order alone would be one more entry written, and logged, for every item a closing inserts.
drop index if exists zorla_ven.item_recepcao_produto_recepcao;

-- The traceability code's mask of a company (empty: the plain code).
alter table zorla_pcp.parametros add column if not exists mascara_codigo_rastreabilidade varchar(30);

-- The return batches' items carry their weighing data too.
alter table zorla_ven.item_lote_devolucao
  add column if not exists numero_caixa         varchar(60),
  add column if not exists codigo_almoxarifado  numeric,
  add column if not exists data_producao        timestamp(0),
  add column if not exists data_validade        timestamp(0),
  add column if not exists codigo_sif           varchar(20),
  add column if not exists id_destino_devolucao numeric,
  add column if not exists id_pallet            numeric;

-- Label-read log.
create sequence if not exists zorla.sq_log_leitura_etiqueta;
create table if not exists zorla.log_leitura_etiqueta (id_log_leitura_etiqueta numeric primary key);
alter table zorla.log_leitura_etiqueta
  add column if not exists usuario  varchar(60),
  add column if not exists data     timestamp(0),
  add column if not exists terminal varchar(60),
  add column if not exists codbar   varchar(100),
  add column if not exists chave    varchar(60),
  add column if not exists processo varchar(30);
create index if not exists log_leitura_etiqueta_chave on zorla.log_leitura_etiqueta (chave);

-- Boxes read from a supplier's file (shared with the import).
create table if not exists zorla_ven.importacao_produto_item (id_importacao_produto_item numeric);
alter table zorla_ven.importacao_produto_item
  add column if not exists id_importacao_produto_arquivo numeric,
  add column if not exists id_consistencia_item_recepcao numeric;
-- Only the boxes already made expected boxes hold an entry: a file's boxes are read with none, so that the readings
-- of several sessions do not all write null entries at the same end of the index (the ERP's original database
-- keeps no index entry for a row whose one indexed column is null).
create index if not exists importacao_produto_item_consistencia
  on zorla_ven.importacao_produto_item (id_consistencia_item_recepcao)
  where id_consistencia_item_recepcao is not null;

-- Layouts of suppliers' own box labels and the fields each one reads.
create table if not exists zorla_ven.layout_etiqueta_terceiros (id_layout_etiqueta_terceiros numeric primary key);
alter table zorla_ven.layout_etiqueta_terceiros
  add column if not exists descricao varchar(100),
  add column if not exists tamanho   numeric;
create table if not exists zorla_ven.layout_etiqueta_terc_campos (id_layout_etiqueta_terc_campos numeric primary key);
alter table zorla_ven.layout_etiqueta_terc_campos
  add column if not exists id_layout_etiqueta_terceiros numeric,
  add column if not exists campo                        varchar(30),
  add column if not exists posicao_inicial              numeric,
  add column if not exists tamanho                      numeric;
create index if not exists layout_etiqueta_terc_campos_layout
  on zorla_ven.layout_etiqueta_terc_campos (id_layout_etiqueta_terceiros);
-- The fields a label layout may read.
create or replace view zorla_ven.v_etiqueta_terceiros_campos as
  select campo, descricao from (values
    ('CODIGO_PRODUTO', 'Código Produto'), ('NUMERO_CAIXA', 'Número Caixa'), ('PESO', 'Peso'),
    ('QUANTIDADE', 'Quantidade'), ('DATA_PRODUCAO', 'Data Produção'), ('DATA_VALIDADE', 'Data Validade'),
    ('NUMERO_LOTE', 'Número Lote'), ('SIF', 'S.I.F')) c(campo, descricao);

-- Production entry batches: the production side makes one per received item, from ids of their own, in the
-- order the items were inserted. Once per statement, over the statement's new items: a row trigger would run
-- an insert of its own for every item, and each of those takes and drops the locks of the batches' indexes
-- again, which many sessions closing at once then queue for in the server's shared lock table.
-- Its ids are drawn a thousand at a time by each session (thousands go in a closing): several sessions closing at
-- once then neither take the sequence's page in turn for every batch nor write their batches into the same last
-- page of the batches' key, each writing a run of ids of its own. Ids a session drew and did not use are skipped.
create sequence if not exists zorla_pcp.sq_lote_entrada_recepcao start with 900000001 cache 1000;
drop trigger if exists item_recepcao_produto_lote_entrada on zorla_ven.item_recepcao_produto;
create or replace function zorla_pcp.cria_lote_entrada_recepcao() returns trigger
language plpgsql as $$
begin
  insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_recepcao_produto, liberado)
    select nextval('zorla_pcp.sq_lote_entrada_recepcao'), n.id_item_recepcao_produto, 0 from novos_itens n;
  return null;
end $$;
create trigger item_recepcao_produto_lote_entrada after insert on zorla_ven.item_recepcao_produto
  referencing new table as novos_itens
  for each statement execute function zorla_pcp.cria_lote_entrada_recepcao();

-- PKG_LOTE_ENTRADA: reverses what a received box consumed (its entry batches) and records each call.
create schema if not exists pkg_lote_entrada;
create table if not exists pkg_lote_entrada.estorno_consumo (
  id_item_recepcao_produto numeric,
  data                     timestamp(0) default clock_timestamp()::timestamp(0),
  usuario                  varchar(60) default current_user);
create or replace function pkg_lote_entrada.estorna_consumo_oordem_cargmto(p_id_item_recepcao_produto numeric)
returns void language sql volatile as $$
  insert into pkg_lote_entrada.estorno_consumo (id_item_recepcao_produto) values (p_id_item_recepcao_produto);
  delete from zorla_pcp.lote_entrada where id_item_recepcao_produto = p_id_item_recepcao_produto;
$$;

-- PKG_PARAMETROS: the traceability code by the company's mask. In the mask, SSSS takes the SIF, DD, MM and
-- YY (or YYYY) the date, and NNNN the sequence, each zero-padded.
create schema if not exists pkg_parametros;
create or replace function pkg_parametros.formata_cod_rastreabilidade(p_empresa numeric, p_sif numeric,
                                                                      p_data timestamp, p_sequencia numeric)
returns varchar language sql stable as $$
  select replace(replace(replace(replace(replace(replace(m.mascara,
           'SSSS', lpad(coalesce(p_sif, 0)::bigint::text, 4, '0')),
           'YYYY', coalesce(to_char(p_data, 'YYYY'), '')),
           'DD', coalesce(to_char(p_data, 'DD'), '')),
           'MM', coalesce(to_char(p_data, 'MM'), '')),
           'YY', coalesce(to_char(p_data, 'YY'), '')),
           'NNNN', lpad(coalesce(p_sequencia, 0)::bigint::text, 4, '0'))
    from (select coalesce((select mascara_codigo_rastreabilidade from zorla_pcp.parametros
                            where codigo_empresa = p_empresa), 'SSSSDDMMYYNNNN') mascara) m
$$;

-- An expected box names the received item that recorded it; deleting the item clears the link. A
-- return's boxes name return items instead (zorla_ven.item_lote_devolucao), so the link is kept by a
-- trigger rather than a foreign key: once per statement, over the statement's deleted items (one update for
-- an undo's thousands of items, not one each).
drop trigger if exists item_recepcao_produto_consistencia on zorla_ven.item_recepcao_produto;
create or replace function zorla_ven.limpa_consistencia_item_recepcao() returns trigger
language plpgsql as $$
begin
  update zorla_ven.consistencia_item_recepcao c set id_item_recepcao_produto = null
    from itens_excluidos e
   where c.id_item_recepcao_produto = e.id_item_recepcao_produto;
  return null;
end $$;
create trigger item_recepcao_produto_consistencia after delete on zorla_ven.item_recepcao_produto
  referencing old table as itens_excluidos
  for each statement execute function zorla_ven.limpa_consistencia_item_recepcao();
-- Only the linked boxes hold an entry: the unlink adds none (the ERP's original database keeps no index entry for
-- a row whose one indexed column is null).
create index if not exists consistencia_item_recepcao_item on zorla_ven.consistencia_item_recepcao (id_item_recepcao_produto)
  where id_item_recepcao_produto is not null;

grant usage on schema pkg_lote_entrada, pkg_parametros to zorla_user;
grant select, insert, update, delete on all tables in schema zorla, zorla_ven, zorla_pcp, pkg_lote_entrada to zorla_user;
grant usage, select, update on all sequences in schema zorla, zorla_pcp to zorla_user;
