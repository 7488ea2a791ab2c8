-- What the certificate and transit-guide layouts read and stamp: companies with their SIF, clients,
-- loads, orders with their items and lots, invoices with their items, products, certificate
-- compositions, the entry lots, the sales parameters and the billing date.
--
-- Several of these tables are shared with the receipt orders, so each is created only when missing
-- and completed column by column: whichever schema file comes first, the table ends up with both sets
-- of columns.

alter table zorla_fis.empresa
  add column if not exists sif                    numeric,
  add column if not exists cidade                 varchar(60),
  add column if not exists uf                     varchar(2),
  add column if not exists endereco               varchar(100),
  add column if not exists numero                 varchar(20),
  add column if not exists estabelecimento_origem varchar(100);

create table if not exists zorla_fin.cliente (codigo_cliente numeric primary key);
alter table zorla_fin.cliente
  add column if not exists razao_social varchar(100),
  add column if not exists cidade       varchar(60),
  add column if not exists uf           varchar(2),
  add column if not exists endereco     varchar(100),
  add column if not exists numero       varchar(20);

-- Vehicles of the fleet; ZORLA_FRO.DESCRICAO_EQUIPAMENTO names a vehicle's equipment.
create table if not exists zorla_fro.veiculo (codigo_veiculo numeric primary key);
alter table zorla_fro.veiculo
  add column if not exists descricao_equipamento varchar(200);

create or replace function zorla_fro.descricao_equipamento(p_codigo_veiculo numeric) returns varchar
language sql stable as $$
  select descricao_equipamento from zorla_fro.veiculo where codigo_veiculo = p_codigo_veiculo
$$;

-- Loads (romaneios): the truck, its seal and its departure.
create table if not exists zorla_ven.romaneio (sequencial_romaneio numeric primary key);
alter table zorla_ven.romaneio
  add column if not exists codigo_veiculo numeric,
  add column if not exists placa_veiculo  varchar(10),
  add column if not exists numero_lacre   varchar(30),
  add column if not exists data_saida     timestamp(0);

create table if not exists zorla_ven.produto (sequencial_produto numeric primary key);
alter table zorla_ven.produto
  add column if not exists codigo_produto        numeric,
  add column if not exists descricao_faturamento varchar(100),
  add column if not exists descricao_certificado varchar(100),
  add column if not exists especie_volume        varchar(30),
  add column if not exists sif                   numeric,
  add column if not exists comestivel            numeric(1);

-- The description, quantity multiplier and weight percentage a certificate shows for a product.
create table if not exists zorla_ven.composicao_certificado (sequencial_produto numeric primary key);
alter table zorla_ven.composicao_certificado
  add column if not exists descricao  varchar(100),
  add column if not exists quantidade numeric,
  add column if not exists percentual numeric;

create table if not exists zorla_ven.pedido (sequencial_pedido numeric primary key);
alter table zorla_ven.pedido
  add column if not exists codigo_empresa         numeric,
  add column if not exists codigo_cliente         numeric,
  add column if not exists sequencial_romaneio    numeric,
  add column if not exists observacao_certificado varchar(4000);

create table if not exists zorla_ven.item_pedido (sequencial_item_pedido numeric primary key);
alter table zorla_ven.item_pedido
  add column if not exists sequencial_pedido  numeric,
  add column if not exists sequencial_produto numeric;
create index if not exists item_pedido_pedido on zorla_ven.item_pedido (sequencial_pedido);

create table if not exists zorla_ven.item_pedido_lote (id_item_pedido_lote numeric primary key);
alter table zorla_ven.item_pedido_lote
  add column if not exists sequencial_item_pedido numeric;

-- Entry lots; the layouts stamp the document that covered them.
create table if not exists zorla_pcp.lote_entrada (id_lote_entrada numeric primary key);
alter table zorla_pcp.lote_entrada
  add column if not exists id_item_pedido_lote numeric,
  add column if not exists codigo_sif          varchar(20),
  add column if not exists tipo_documento      varchar(1),
  add column if not exists numero_documento    numeric;
-- A batch of a sales order's lot: the batches made for received items name none, and hold no entry (as the ERP's
-- original database keeps no index entry for a row whose one indexed column is null).
create index if not exists lote_entrada_item_pedido_lote on zorla_pcp.lote_entrada (id_item_pedido_lote)
  where id_item_pedido_lote is not null;

-- Invoices (situation "G" or "I" for the ones that print) and their product lines.
create table if not exists zorla_mat.nota_saida (sequencial_nota_saida numeric primary key);
alter table zorla_mat.nota_saida
  add column if not exists nota_saida          numeric,
  add column if not exists codigo_empresa      numeric,
  add column if not exists codigo_cliente      numeric,
  add column if not exists sequencial_pedido   numeric,
  add column if not exists sequencial_romaneio numeric,
  add column if not exists data_emissao        timestamp(0),
  add column if not exists situacao            varchar(1),
  add column if not exists marca               varchar(30);
create index if not exists nota_saida_pedido on zorla_mat.nota_saida (sequencial_pedido);

create table if not exists zorla_ven.item_saida_produto (sequencial_item_saida_produto numeric primary key);
alter table zorla_ven.item_saida_produto
  add column if not exists sequencial_nota_saida numeric,
  add column if not exists sequencial_produto    numeric,
  add column if not exists quantidade            numeric,
  add column if not exists peso                  numeric;
create index if not exists item_saida_produto_nota on zorla_ven.item_saida_produto (sequencial_nota_saida);

-- The company's sales parameters.
create table if not exists zorla_ven.parametros (codigo_empresa numeric);
alter table zorla_ven.parametros
  add column if not exists codigo_empresa            numeric,
  add column if not exists imprime_dados_certificado numeric,
  add column if not exists soma_frete_nota           numeric,
  add column if not exists data_faturamento          timestamp(0);

-- Package PKG_NOTA_SAIDA: the date the company is billing on. A company without sales parameters
-- is an error, as in the ERP.
create schema if not exists pkg_nota_saida;
-- The library's own role reaches the package too (functions are executable by everyone).
grant usage on schema pkg_nota_saida to zorla_user;

create or replace function pkg_nota_saida.data_faturamento(p_codigo_empresa numeric) returns timestamp(0)
language plpgsql stable as $$
declare
  v_data timestamp(0);
begin
  select data_faturamento into strict v_data from zorla_ven.parametros where codigo_empresa = p_codigo_empresa;
  return v_data;
exception
  when no_data_found then
    raise exception 'Parâmetros de venda da empresa % não cadastrados', p_codigo_empresa;
end $$;

-- Products typed on the stand-alone certificate form (a temporary table of the ERP: private to each
-- session).
create table if not exists zorla_ven.temp_certificado_avulsa_rows (
  sid                integer not null default pg_backend_pid(),
  sessao               text not null default zorla.chave_sessao(),
  sequencial_produto numeric,
  peso               numeric,
  volume             numeric,
  natureza           varchar(60)
);
create index if not exists temp_certificado_avulsa_rows_sid on zorla_ven.temp_certificado_avulsa_rows (sid);
-- The order the products were typed in, for the host's listing.
alter table zorla_ven.temp_certificado_avulsa_rows add column if not exists linha bigserial;
create or replace view zorla_ven.temp_certificado_avulsa as
  select sequencial_produto, peso, volume, natureza, linha
    from zorla_ven.temp_certificado_avulsa_rows where sid = pg_backend_pid()
    and sessao = (select zorla.chave_sessao())
  with cascaded check option;
