-- Programmed items of a receipt order and the lookups of the item forms: the product columns they read,
-- reception destinations with their chamber and warehouse address, weighing categories, production orders
-- and purchase-order items. Tables shared with other parts of the library are created when missing and get
-- their columns added when missing, so the files may land in any order.

-- Products: standard weight, how production moves and receives them, label printing, tares.
create table if not exists zorla_ven.produto (sequencial_produto numeric primary key);
alter table zorla_ven.produto
  add column if not exists codigo_produto                numeric,
  add column if not exists descricao                     varchar(100),
  add column if not exists descricao_faturamento         varchar(100),
  add column if not exists permite_peso_padrao           numeric(1),
  add column if not exists tipo_peso_padrao              varchar(1),
  add column if not exists movimentacao_producao         varchar(1),
  add column if not exists forma_movimentacao            varchar(2),
  add column if not exists forma_recebimento             varchar(2),
  add column if not exists imprimir_etiqueta_produto     numeric(1),
  add column if not exists paletizacao_obrigatoria       numeric,
  add column if not exists tara_producao                 numeric,
  add column if not exists tara_carretilha               numeric,
  add column if not exists tara_gancheira                numeric,
  add column if not exists peso_liquido                  numeric,
  add column if not exists codigo_material               numeric,
  add column if not exists codigo_unidade_medida         varchar(6),
  add column if not exists tipo_classificacao            varchar(2),
  add column if not exists apuracao_quantidade_expedida  varchar(1);
create index if not exists produto_codigo on zorla_ven.produto (codigo_produto);
create index if not exists produto_material on zorla_ven.produto (codigo_material);

-- Cold chambers and warehouse addresses.
create table if not exists zorla_mat.camara (id_camara numeric primary key);
alter table zorla_mat.camara add column if not exists descricao varchar(100);

create table if not exists zorla_mat.endereco_almoxarifado (id_endereco_almoxarifado numeric primary key);
alter table zorla_mat.endereco_almoxarifado
  add column if not exists codigo_almoxarifado numeric,
  add column if not exists descricao           varchar(100);

-- Reception destinations: stock type P (production), E (stock with chamber and address) or another.
create table if not exists zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto numeric primary key);
alter table zorla_ven.destino_recepcao_produto
  add column if not exists codigo_destino           numeric,
  add column if not exists descricao                varchar(100),
  add column if not exists tipo_estoque             varchar(1),
  add column if not exists atualiza_estoque         numeric(1),
  add column if not exists id_camara                numeric,
  add column if not exists id_endereco_almoxarifado numeric,
  add column if not exists ativo                    numeric(1);
create index if not exists destino_recepcao_produto_codigo on zorla_ven.destino_recepcao_produto (codigo_destino);

-- The destinations offered to a purchase under the BRC rule (the ERP narrows them; here every destination).
create or replace view zorla_ven.v_destino_recepcao_produto as
  select d.id_destino_recepcao_produto, d.codigo_destino, d.descricao, d.tipo_estoque, d.atualiza_estoque,
         d.id_camara, d.id_endereco_almoxarifado, d.ativo
    from zorla_ven.destino_recepcao_produto d;

create table if not exists zorla_ven.categoria_recepcao_produto (id_categoria_recepcao_produto numeric primary key);
alter table zorla_ven.categoria_recepcao_produto
  add column if not exists codigo_categoria numeric,
  add column if not exists descricao        varchar(100);

-- Production orders; an order is open while data_encerramento is null.
create table if not exists zorla_pcp.tabela_pcp (id_tabela_pcp numeric primary key);
alter table zorla_pcp.tabela_pcp
  add column if not exists codigo_empresa    numeric,
  add column if not exists descricao         varchar(100),
  add column if not exists data_encerramento timestamp(0);

-- Items of a purchase order, by material.
create table if not exists zorla_mat.item_compra (id_item_compra numeric primary key);
alter table zorla_mat.item_compra
  add column if not exists ano_ordem_compra    numeric,
  add column if not exists numero_ordem_compra numeric,
  add column if not exists codigo_material     numeric,
  add column if not exists quantidade          numeric;
create index if not exists item_compra_ordem on zorla_mat.item_compra (ano_ordem_compra, numero_ordem_compra);

-- What links a sales invoice to the products of its order's batches.
alter table zorla_ven.item_pedido_lote add column if not exists sequencial_produto numeric;
alter table zorla_ven.item_pedido add column if not exists sequencial_produto numeric;
alter table zorla_mat.nota_saida add column if not exists sequencial_pedido numeric;

grant select, insert, update, delete on all tables in schema zorla_ven, zorla_pcp, zorla_mat to zorla_user;
