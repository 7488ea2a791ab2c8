-- Pallets of a receipt order: the pallet models, the pallets generated from them and the label templates
-- (ZPL text filled from the template's own query). The pallet window reads the products invoiced on the
-- receipt's NF-e, so the entry note's items and its access key are created here too when missing; tables
-- shared with other parts of the library get their columns added when missing, so the files may land in any
-- order. The pallet ids come from zorla_pcp.sq_pallet (04_sequences.sql).

-- Pallet models: tipo 'P' are the pallet models the pallet window offers.
create table if not exists zorla_pcp.modelo_pallet (id_modelo_pallet numeric primary key);
alter table zorla_pcp.modelo_pallet
  add column if not exists descricao         varchar(60),
  add column if not exists tipo              varchar(1),
  add column if not exists desmontar_pallet  numeric,
  add column if not exists id_layout_pallet  numeric,
  add column if not exists id_layout_caixa   numeric,
  add column if not exists quantidade_padrao numeric,
  add column if not exists quantidade_minima numeric,
  add column if not exists quantidade_maxima numeric,
  add column if not exists codigo_cliente    numeric,
  add column if not exists tara_pallet       numeric,
  add column if not exists tara_rack         numeric,
  add column if not exists tara_stretch      numeric,
  add column if not exists tara_cantoneira   numeric;

-- Pallets ('I' open when generated, origin 'E' for a receipt).
create table if not exists zorla_pcp.pallet (id_pallet numeric primary key);
alter table zorla_pcp.pallet
  add column if not exists sequencial_produto   numeric,
  add column if not exists data_abertura        timestamp(0),
  add column if not exists usuario_abertura     varchar(60),
  add column if not exists situacao             varchar(1),
  add column if not exists codigo_cliente       numeric,
  add column if not exists id_camara            numeric,
  add column if not exists desmontar_automatico numeric,
  add column if not exists id_destino_abate     numeric,
  add column if not exists tipo                 varchar(1),
  add column if not exists tara_pallet          numeric,
  add column if not exists tara_rack            numeric,
  add column if not exists tara_strech          numeric,
  add column if not exists tara_cantoneira      numeric,
  add column if not exists origem               varchar(1),
  add column if not exists nome_terminal        varchar(60),
  add column if not exists quantidade_minima    numeric,
  add column if not exists quantidade_maxima    numeric,
  add column if not exists quantidade_padrao    numeric,
  add column if not exists id_layout_exp_pallet numeric,
  add column if not exists id_layout_exp_caixa  numeric,
  add column if not exists codigo_almoxarifado  numeric;

-- Label templates: the ZPL text (300 DPI variant when the first is empty) with "<<COLUMN>>" placeholders,
-- and the query whose first parameter is the pallet id.
create table if not exists zorla_ven.layout_exp (id_layout_exp numeric primary key);
alter table zorla_ven.layout_exp
  add column if not exists descricao              varchar(100),
  add column if not exists sql                    text,
  add column if not exists layout_etiqueta        text,
  add column if not exists layout_etiqueta_300dpi text,
  add column if not exists id_idioma              numeric,
  add column if not exists novo_layout            numeric;

-- The entry note's access key and its items.
create table if not exists zorla_mat.nota_entrada (sequencial_nota_entrada numeric primary key);
alter table zorla_mat.nota_entrada add column if not exists chave_acesso_nfe varchar(44);
create index if not exists nota_entrada_chave on zorla_mat.nota_entrada (chave_acesso_nfe);

create table if not exists zorla_mat.item_entrada (sequencial_item_entrada numeric primary key);
alter table zorla_mat.item_entrada
  add column if not exists sequencial_nota_entrada numeric,
  add column if not exists codigo_material         numeric,
  add column if not exists quantidade              numeric,
  add column if not exists codigo_unidade_medida   varchar(6);
create index if not exists item_entrada_nota on zorla_mat.item_entrada (sequencial_nota_entrada);
