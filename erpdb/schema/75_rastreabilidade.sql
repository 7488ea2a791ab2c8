-- Slaughter traceability: the traced pieces of a receipt order, the livestock registers they point to
-- (species, age bands, breeds, disqualification reasons), the received items linked to a piece, and the
-- product columns the pieces' query reads. Shared tables are created when missing and completed column by
-- column, as in 70_ordem_recebimento.sql.

alter table zorla_pcp.recepcao_item_rastreado
  add column if not exists sequencia_abate               numeric,
  add column if not exists banda                         numeric,
  add column if not exists dia                           varchar(50),
  add column if not exists sequencial_produto            numeric,
  add column if not exists sif                           numeric,
  add column if not exists data_abate                    timestamp(0),
  add column if not exists id_especie                    numeric,
  add column if not exists sexo                          varchar(1),
  add column if not exists id_idade                      numeric,
  add column if not exists valor_ph                      numeric,
  add column if not exists id_raca                       numeric,
  add column if not exists maturacao_sanitaria           numeric,
  add column if not exists resultado_classificacao       varchar(30),
  add column if not exists motivo_desclassificacao       varchar(10),
  add column if not exists lote                          varchar(30),
  add column if not exists data_producao                 timestamp(0),
  add column if not exists data_validade                 timestamp(0),
  add column if not exists tipo                          varchar(5),
  add column if not exists documento                     varchar(30),
  add column if not exists quantidade                    numeric,
  add column if not exists peso                          numeric,
  add column if not exists id_consistencia_item_recepcao numeric;

create table if not exists zorla_pec.especie_gado (id_especie_gado numeric primary key);
alter table zorla_pec.especie_gado
  add column if not exists descricao varchar(60),
  add column if not exists sexo      varchar(1);

create table if not exists zorla_pec.idade (id_idade numeric primary key);
alter table zorla_pec.idade
  add column if not exists codigo_idade numeric,
  add column if not exists descricao    varchar(60);
create index if not exists idade_codigo on zorla_pec.idade (codigo_idade);

create table if not exists zorla_pec.raca (id_raca numeric primary key);
alter table zorla_pec.raca
  add column if not exists codigo_raca numeric,
  add column if not exists descricao   varchar(60);
create index if not exists raca_codigo on zorla_pec.raca (codigo_raca);

create table if not exists zorla_pec.motivo_desclassificacao (sigla varchar(10) primary key);
alter table zorla_pec.motivo_desclassificacao
  add column if not exists descricao varchar(60),
  add column if not exists ativo     numeric(1);

-- Received items linked to a traced piece.
alter table zorla_ven.item_recepcao_produto
  add column if not exists id_recepcao_item_rastreado numeric,
  add column if not exists peso                       numeric,
  add column if not exists quantidade                 numeric;
-- Only the items of a traced piece hold an entry: a closing's items name none (the ERP's original database keeps
-- no index entry for a row whose one indexed column is null).
create index if not exists item_recepcao_produto_rastreado
  on zorla_ven.item_recepcao_produto (id_recepcao_item_rastreado)
  where id_recepcao_item_rastreado is not null;

alter table zorla_ven.produto
  add column if not exists descricao             varchar(100),
  add column if not exists peso_liquido          numeric,
  add column if not exists codigo_unidade_medida varchar(6),
  add column if not exists tipo_classificacao    varchar(3);
-- The slaughter classification 'CCO' takes three characters.
do $$
begin
  if (select character_maximum_length from information_schema.columns
       where table_schema = 'zorla_ven' and table_name = 'produto' and column_name = 'tipo_classificacao') < 3 then
    alter table zorla_ven.produto alter column tipo_classificacao type varchar(3);
  end if;
end $$;

grant select, insert, update, delete on all tables in schema zorla_ven, zorla_pcp, zorla_pec to zorla_user;
