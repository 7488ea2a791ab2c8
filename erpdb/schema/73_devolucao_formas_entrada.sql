-- Returns on the receipt order, entry modes of products not programmed, and the documents whose items a
-- receipt's programmed items are generated from. Tables shared with other parts of the library are created
-- when missing and get their columns added when missing, so the files may land in any order.

-- Clients: the trade name the return panel shows.
create table if not exists zorla_fin.cliente (codigo_cliente numeric primary key);
alter table zorla_fin.cliente add column if not exists nome_fantazia varchar(100);

-- Sales orders and their categories (a re-invoicing category).
create table if not exists zorla_ven.categoria_pedido (codigo_categoria_pedido numeric primary key);
alter table zorla_ven.categoria_pedido
  add column if not exists descricao     varchar(100),
  add column if not exists refaturamento numeric;
create table if not exists zorla_ven.pedido (sequencial_pedido numeric primary key);
alter table zorla_ven.pedido add column if not exists codigo_categoria_pedido numeric;

-- Entry notes: the access key of the electronic invoice; outgoing notes likewise.
create table if not exists zorla_mat.nota_entrada (sequencial_nota_entrada numeric primary key);
alter table zorla_mat.nota_entrada add column if not exists chave_acesso_nfe varchar(44);
create index if not exists nota_entrada_chave on zorla_mat.nota_entrada (chave_acesso_nfe);
create table if not exists zorla_mat.nota_saida (sequencial_nota_saida numeric primary key);
alter table zorla_mat.nota_saida add column if not exists chave_acesso_nfe varchar(44);
create index if not exists nota_saida_chave on zorla_mat.nota_saida (chave_acesso_nfe);

-- Items of an entry note, by material.
create table if not exists zorla_mat.item_entrada (sequencial_item_entrada numeric primary key);
alter table zorla_mat.item_entrada
  add column if not exists sequencial_nota_entrada numeric,
  add column if not exists codigo_material         numeric,
  add column if not exists quantidade              numeric,
  add column if not exists codigo_unidade_medida   varchar(6);
create index if not exists item_entrada_nota on zorla_mat.item_entrada (sequencial_nota_entrada);

-- Items of an outgoing note: their unit.
create table if not exists zorla_ven.item_saida_produto (sequencial_item_saida_produto numeric primary key);
alter table zorla_ven.item_saida_produto
  add column if not exists sequencial_nota_saida numeric,
  add column if not exists sequencial_produto    numeric,
  add column if not exists quantidade            numeric,
  add column if not exists codigo_unidade_medida varchar(6);

-- Occurrence bulletins of the sales side (returns), and their items.
create table if not exists zorla_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev numeric primary key);
alter table zorla_ven.boletim_ocorrencia_dev
  add column if not exists codigo_empresa          numeric,
  add column if not exists data                    timestamp(0),
  add column if not exists sequencial_pedido       numeric,
  add column if not exists codigo_cliente          numeric,
  add column if not exists operacao                varchar(1),
  add column if not exists gera_recepcao_fisica    numeric(1),
  add column if not exists sequencial_nota_entrada numeric;
create index if not exists boletim_ocorrencia_dev_empresa on zorla_ven.boletim_ocorrencia_dev (codigo_empresa);

create table if not exists zorla_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev_item numeric primary key);
alter table zorla_ven.boletim_ocorrencia_dev_item
  add column if not exists id_boletim_ocorrencia_dev numeric,
  add column if not exists sequencial_produto        numeric,
  add column if not exists codigo_unidade_medida     varchar(6),
  add column if not exists quantidade                numeric,
  add column if not exists peso                      numeric;
create index if not exists boletim_ocorrencia_dev_item_boletim
  on zorla_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev);

-- Staff (drivers and deliverers).
create table if not exists zorla_rh.funcionario (codigo_funcionario numeric primary key);
alter table zorla_rh.funcionario add column if not exists nome varchar(100);

-- Assets, the fleet's equipment (vehicles) and who drives each. Every equipment has its row in
-- zorla_fro.veiculo under the same code, whose description zorla_fro.descricao_equipamento returns.
create table if not exists zorla_fis.bem (id_bem numeric primary key);
alter table zorla_fis.bem add column if not exists descricao varchar(100);

create table if not exists zorla_fro.equipamento (codigo_equipamento numeric primary key);
alter table zorla_fro.equipamento
  add column if not exists numero_placa  varchar(10),
  add column if not exists ativo_inativo varchar(1),
  add column if not exists id_bem        numeric;

create table if not exists zorla_ven.parametro_equipamento (codigo_equipamento numeric primary key);
alter table zorla_ven.parametro_equipamento add column if not exists codigo_motorista numeric;

-- The return batch of a receipt order of type D, and its received items.
create table if not exists zorla_ven.lote_devolucao (id_lote_devolucao numeric primary key);
alter table zorla_ven.lote_devolucao
  add column if not exists data                        timestamp(0),
  add column if not exists id_boletim_ocorrencia_dev   numeric,
  add column if not exists codigo_cliente              numeric,
  add column if not exists sequencial_nota_entrada     numeric,
  add column if not exists codigo_motorista            numeric,
  add column if not exists sequencial_transportadora   numeric,
  add column if not exists codigo_veiculo              numeric,
  add column if not exists placa_veiculo               varchar(10),
  add column if not exists data_encerramento           timestamp(0),
  add column if not exists usuario_encerramento        varchar(60),
  add column if not exists data_desfaz_encerramento    timestamp(0),
  add column if not exists usuario_desfaz_encerramento varchar(60),
  add column if not exists id_recepcao_produto         numeric,
  add column if not exists gerado_automaticamente      numeric(1),
  add column if not exists data_fim_processo           timestamp(0);
create index if not exists lote_devolucao_recepcao on zorla_ven.lote_devolucao (id_recepcao_produto);
create index if not exists lote_devolucao_boletim on zorla_ven.lote_devolucao (id_boletim_ocorrencia_dev);

create table if not exists zorla_ven.item_lote_devolucao (id_item_lote_devolucao numeric primary key);
alter table zorla_ven.item_lote_devolucao
  add column if not exists id_lote_devolucao        numeric,
  add column if not exists id_item_recepcao_produto numeric,
  add column if not exists sequencial_produto       numeric,
  add column if not exists quantidade               numeric,
  add column if not exists peso                     numeric;
create index if not exists item_lote_devolucao_lote on zorla_ven.item_lote_devolucao (id_lote_devolucao);

-- Entry modes of the products a receipt order accepts without programming them.
create table if not exists zorla_ven.recepcao_forma_entrada (id_recepcao_forma_entrada numeric primary key);
alter table zorla_ven.recepcao_forma_entrada
  add column if not exists id_recepcao_produto           numeric,
  add column if not exists codigo_almoxarifado           numeric,
  add column if not exists id_destino_recepcao_produto   numeric,
  add column if not exists forma_entrada                 varchar(1),
  add column if not exists id_categoria_recepcao_produto numeric,
  add column if not exists id_tabela_pcp                 numeric,
  add column if not exists programa_quantidade           numeric,
  add column if not exists quantidade_programada         numeric,
  add column if not exists paletizar                     numeric,
  add column if not exists imprimir_etiqueta             numeric,
  add column if not exists gancheira                     numeric,
  add column if not exists quantidade_gancheira          numeric;
create index if not exists recepcao_forma_entrada_recepcao on zorla_ven.recepcao_forma_entrada (id_recepcao_produto);

grant select, insert, update, delete on all tables in schema zorla_ven, zorla_mat, zorla_fis, zorla_fin, zorla_rh,
  zorla_fro to zorla_user;
