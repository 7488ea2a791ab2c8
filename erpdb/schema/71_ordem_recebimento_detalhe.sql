-- What the receipt-order detail reads besides the order: purchase orders, the supplier-file imports of an
-- order, the production entry batches of its received items, and the supplier's head office. Shared tables
-- are created when missing and completed column by column, as in 70_ordem_recebimento.sql.

-- Purchase orders: approved ("S") and not written off (no DATA_BAIXA) ones are offered to a receipt.
create table if not exists zorla_mat.ordem_compra (
  ano_ordem_compra    numeric not null,
  numero_ordem_compra numeric not null,
  primary key (ano_ordem_compra, numero_ordem_compra)
);
alter table zorla_mat.ordem_compra
  add column if not exists numero_ordem      varchar(20),
  add column if not exists codigo_empresa    numeric,
  add column if not exists codigo_fornecedor numeric,
  add column if not exists data_emissao      timestamp(0),
  add column if not exists aprovado          varchar(1),
  add column if not exists data_baixa        timestamp(0);
create index if not exists ordem_compra_fornecedor on zorla_mat.ordem_compra (codigo_fornecedor);

-- A supplier's branches name their head office's tax number.
alter table zorla_mat.fornecedor add column if not exists cgc_matriz varchar(20);
create index if not exists fornecedor_cgc_matriz on zorla_mat.fornecedor (cgc_matriz);

-- Supplier-file imports: one row per import, one per stored file.
create table if not exists zorla_ven.importacao_produto (id_importacao_produto numeric primary key);
alter table zorla_ven.importacao_produto
  add column if not exists data_criacao              timestamp(0),
  add column if not exists usuario_criacao           varchar(30),
  add column if not exists data_importacao           timestamp(0),
  add column if not exists usuario_processamento     varchar(30),
  add column if not exists codigo_empresa            numeric,
  add column if not exists codigo_fornecedor         numeric,
  add column if not exists sequencial_romaneio       numeric,
  add column if not exists status                    varchar(1),
  add column if not exists layout                    varchar(10),
  add column if not exists id_layout_arquivo_exp_rec numeric,
  add column if not exists origem                    varchar(1);

create table if not exists zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo numeric primary key);
alter table zorla_ven.importacao_produto_arquivo
  add column if not exists id_importacao_produto     numeric,
  add column if not exists nome_arquivo              varchar(255),
  add column if not exists id_layout_arquivo_exp_rec numeric,
  add column if not exists arquivo                   text;
create index if not exists importacao_produto_arquivo_importacao
  on zorla_ven.importacao_produto_arquivo (id_importacao_produto);

-- Production entry batches made from received items (written by the production side).
create table if not exists zorla_pcp.lote_entrada (id_lote_entrada numeric primary key);
alter table zorla_pcp.lote_entrada add column if not exists id_item_recepcao_produto numeric;
create index if not exists lote_entrada_item_recepcao on zorla_pcp.lote_entrada (id_item_recepcao_produto);


-- Traced pieces of an order (slaughter traceability).
create table if not exists zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado numeric primary key);
alter table zorla_pcp.recepcao_item_rastreado
  add column if not exists id_recepcao_produto numeric,
  add column if not exists origem              varchar(1);
create index if not exists recepcao_item_rastreado_recepcao on zorla_pcp.recepcao_item_rastreado (id_recepcao_produto);

grant select, insert, update, delete on all tables in schema zorla_ven, zorla_pcp, zorla_mat to zorla_user;
