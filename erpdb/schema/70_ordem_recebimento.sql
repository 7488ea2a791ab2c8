-- Receipt orders: the order table, what its list joins, the parameter tables of the reception, and what the
-- checks on saving read. Tables shared with other parts of the library are created when missing and get
-- their columns added when missing, so the files may land in any order.

-- Who may see which company; zorla.permissao_empresa answers for the session's user.
create table if not exists zorla.usuario_empresa (
  usuario        varchar(60) not null,
  codigo_empresa numeric     not null,
  primary key (usuario, codigo_empresa)
);

create or replace function zorla.permissao_empresa(p_codigo_empresa numeric) returns numeric
language sql stable as $$
  select case when exists (select 1 from zorla.usuario_empresa u
                            where u.usuario = current_user and u.codigo_empresa = p_codigo_empresa)
              then 1 else 0 end::numeric
$$;

-- The digits of a text.
create or replace function zorla.so_numero(p_texto varchar) returns varchar
language sql immutable as $$ select nullif(regexp_replace(coalesce(p_texto, ''), '[^0-9]', '', 'g'), '') $$;

alter table zorla_fis.empresa add column if not exists cgc varchar(20);

alter table zorla_ven.entidade
  add column if not exists cpf_cnpj varchar(20),
  add column if not exists fantasia varchar(100);

create or replace view zorla_ven.v_entidade as
  select id_entidade, codigo_entidade, nome, fantasia, cpf_cnpj, ativa from zorla_ven.entidade;

-- Entity types and relationships, for the entity search.
create table if not exists zorla_ven.tipo_entidade (codigo_tipo_entidade numeric primary key);
alter table zorla_ven.tipo_entidade add column if not exists descricao varchar(60);
create table if not exists zorla_ven.relacionamento_entidade (id_entidade numeric, codigo_tipo_entidade numeric);
create index if not exists relacionamento_entidade_entidade on zorla_ven.relacionamento_entidade (id_entidade);

create table if not exists zorla_fin.cliente (codigo_cliente numeric primary key);
alter table zorla_fin.cliente
  add column if not exists id_entidade  numeric,
  add column if not exists cgc          varchar(20),
  add column if not exists razao_social varchar(100);
create index if not exists cliente_entidade on zorla_fin.cliente (id_entidade);
create index if not exists cliente_cgc on zorla_fin.cliente (cgc);

create table if not exists zorla_mat.fornecedor (codigo_fornecedor numeric primary key);
alter table zorla_mat.fornecedor
  add column if not exists id_entidade                  numeric,
  add column if not exists razao_social                 varchar(100),
  add column if not exists cgc                          varchar(20),
  add column if not exists cgc_matriz                   varchar(20),
  add column if not exists sif                          numeric,
  add column if not exists orgao_sanitario              varchar(20),
  add column if not exists forma_recepcao_prod_mat      numeric,
  add column if not exists id_layout_arquivo_exp_rec    numeric,
  add column if not exists id_layout_etiqueta_terceiros numeric;
create index if not exists fornecedor_entidade on zorla_mat.fornecedor (id_entidade);

-- Production parameters: the stock-movement types of the receptions.
create table if not exists zorla_pcp.parametros (codigo_empresa numeric primary key);
alter table zorla_pcp.parametros
  add column if not exists recepcao_entrada           numeric,
  add column if not exists recepcao_transferencia_exp numeric,
  add column if not exists recepcao_devolucao         numeric,
  add column if not exists recepcao_compra_produtos   numeric,
  add column if not exists recepcao_cancelamento_nfe  numeric;

create table if not exists zorla_mat.tipo_movimentacao (codigo_tipo_movimentacao numeric primary key);
alter table zorla_mat.tipo_movimentacao
  add column if not exists descricao           varchar(60),
  add column if not exists codigo_especie      varchar(10),
  add column if not exists especie_relacionada varchar(10);

create table if not exists zorla_mat.categoria_nota_entrada (codigo_categoria numeric primary key);
alter table zorla_mat.categoria_nota_entrada
  add column if not exists descricao              varchar(60),
  add column if not exists possui_recepcao_fisica numeric;

create table if not exists zorla_mat.nota_entrada (sequencial_nota_entrada numeric primary key);
alter table zorla_mat.nota_entrada
  add column if not exists codigo_empresa     numeric,
  add column if not exists especie            varchar(10),
  add column if not exists nota_entrada       numeric,
  add column if not exists serie              varchar(5),
  add column if not exists codigo_fornecedor  numeric,
  add column if not exists codigo_cliente     numeric,
  add column if not exists codigo_categoria   numeric,
  add column if not exists situacao           varchar(1),
  add column if not exists data_entrada       timestamp(0),
  add column if not exists data_fechamento    timestamp(0),
  add column if not exists usuario_fechamento varchar(60);
create index if not exists nota_entrada_numero on zorla_mat.nota_entrada (codigo_empresa, nota_entrada, serie);

create table if not exists zorla_mat.nota_entrada_parametros (codigo_empresa numeric primary key);
alter table zorla_mat.nota_entrada_parametros
  add column if not exists recepcao_fisica          varchar(1),
  add column if not exists mascara_numero_documento varchar(40);

create table if not exists zorla_mat.parametro_materiais (codigo_empresa numeric primary key);
alter table zorla_mat.parametro_materiais
  add column if not exists utiliza_normativa_brc       numeric,
  add column if not exists almoxarifado_recep_material numeric;

create table if not exists zorla_mat.brc_homolog_fornecedor (id_brc_homolog_fornecedor numeric primary key);
alter table zorla_mat.brc_homolog_fornecedor
  add column if not exists codigo_fornecedor numeric,
  add column if not exists data_inicial      timestamp(0),
  add column if not exists data_final        timestamp(0),
  add column if not exists data_revogacao    timestamp(0);
create index if not exists brc_homolog_fornecedor_fornecedor on zorla_mat.brc_homolog_fornecedor (codigo_fornecedor);

create table if not exists zorla_pec.pecuarista (id_pecuarista numeric primary key);
alter table zorla_pec.pecuarista add column if not exists id_entidade numeric;

create table if not exists zorla_pec.destino_abate (id_destino_abate numeric primary key);
alter table zorla_pec.destino_abate
  add column if not exists descricao    varchar(100),
  add column if not exists tipo_destino varchar(1),
  add column if not exists ativo        numeric;

create table if not exists zorla_ven.motivo_devolucao_venda (codigo_motivo_devolucao_venda numeric primary key);
alter table zorla_ven.motivo_devolucao_venda add column if not exists descricao varchar(100);

create table if not exists zorla_ven.pedido (sequencial_pedido numeric primary key);
alter table zorla_ven.pedido
  add column if not exists numero_pedido  numeric,
  add column if not exists codigo_cliente numeric;
create index if not exists pedido_numero on zorla_ven.pedido (numero_pedido);

create table if not exists zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto numeric primary key);
alter table zorla_ven.destino_recepcao_produto
  add column if not exists codigo_destino numeric,
  add column if not exists descricao      varchar(100);

create table if not exists zorla_ven.categoria_recepcao_produto (id_categoria_recepcao_produto numeric primary key);
alter table zorla_ven.categoria_recepcao_produto
  add column if not exists codigo_categoria numeric,
  add column if not exists descricao        varchar(100);

create table if not exists zorla_mat.almoxarifado (codigo_almoxarifado numeric, codigo_empresa numeric);
alter table zorla_mat.almoxarifado
  add column if not exists nome  varchar(100),
  add column if not exists ativo numeric default 1;
create unique index if not exists almoxarifado_chave on zorla_mat.almoxarifado (codigo_almoxarifado, codigo_empresa);

-- The active warehouses.
create or replace view zorla_mat.v_almoxarifado as
  select codigo_almoxarifado, codigo_empresa, nome from zorla_mat.almoxarifado where coalesce(ativo, 1) = 1;

create table if not exists zorla_mat.nota_saida (sequencial_nota_saida numeric primary key);
alter table zorla_mat.nota_saida
  add column if not exists nota_saida        numeric,
  add column if not exists serie             varchar(5),
  add column if not exists codigo_empresa    numeric,
  add column if not exists codigo_cliente    numeric,
  add column if not exists sequencial_pedido numeric,
  add column if not exists situacao          varchar(1);

create table if not exists zorla_ven.transportadora (sequencial_transportadora numeric primary key);
alter table zorla_ven.transportadora
  add column if not exists razao_social varchar(100),
  add column if not exists id_entidade  numeric;

-- The receipt types each company uses; the view offers the current company's.
create table if not exists zorla_ven.tipo_ordem_recebimento (
  codigo_empresa numeric    not null,
  codigo         varchar(1) not null,
  descricao      varchar(60),
  primary key (codigo_empresa, codigo)
);
create or replace view zorla_ven.v_tipo_ordem_recebimento as
  select codigo, descricao from zorla_ven.tipo_ordem_recebimento where codigo_empresa = pkg_zorla.get_empresa();

-- The company's reception parameters.
create table if not exists zorla_ven.parametros (codigo_empresa numeric);
alter table zorla_ven.parametros
  add column if not exists utiliza_almox_padrao_recepcao  numeric,
  add column if not exists almoxarifado_padrao_recepcao   numeric,
  add column if not exists obrigatorio_ordem_compra       numeric,
  add column if not exists obrig_inf_transp_recepcao      numeric,
  add column if not exists solicita_placa_recepcao        numeric,
  add column if not exists permit_liberar_or_sem_chave_nf numeric,
  add column if not exists exige_recepcao_cancelamento    numeric,
  add column if not exists permite_rec_prod_peso_padrao   numeric,
  add column if not exists ativa_controle_log_etiqueta    numeric,
  add column if not exists palletiza_automatico_recepcao  numeric,
  add column if not exists id_pallet_recepcao_produto     numeric,
  add column if not exists id_layout_testeira_recepcao    numeric,
  add column if not exists id_layout_tendal_recepcao      numeric,
  add column if not exists utiliza_data_abate_recepcao    numeric,
  add column if not exists utiliza_data_validade_recepcao numeric,
  add column if not exists utiliza_numero_lote_recepcao   numeric,
  add column if not exists obriga_data_validade_recepcao  numeric,
  add column if not exists obriga_numero_lote_recepcao    numeric,
  add column if not exists obriga_sif_compra_produtos     numeric,
  add column if not exists solicita_sif_compra_produtos   numeric,
  add column if not exists utiliza_leitura_etq_fornecedor numeric,
  add column if not exists tara_recepcao                  numeric,
  add column if not exists arredonda_peso_gancheira       numeric,
  add column if not exists confirmar_peso_transferencia   numeric,
  add column if not exists valida_doc_rec_transf_produto  numeric,
  add column if not exists utiliza_transf_prod_rastreado  numeric,
  add column if not exists obrigatorio_documento          numeric;

-- The receipt orders.
create table if not exists zorla_ven.recepcao_produto (id_recepcao_produto numeric primary key);
alter table zorla_ven.recepcao_produto
  add column if not exists codigo_empresa                 numeric,
  add column if not exists id_entidade                    numeric,
  add column if not exists serie                          varchar(5),
  add column if not exists data_recepcao                  timestamp(0),
  add column if not exists tipo_recepcao                  varchar(1),
  add column if not exists codigo_motivo_devolucao_venda  numeric,
  add column if not exists forma_entrada                  varchar(1),
  add column if not exists sequencial_pedido              numeric,
  add column if not exists ano_ordem_compra               numeric,
  add column if not exists numero_ordem_compra            numeric,
  add column if not exists numero_nota_entrada            numeric,
  add column if not exists sequencial_nota_entrada        numeric,
  add column if not exists data_encerramento              timestamp(0),
  add column if not exists usuario_encerramento           varchar(60),
  add column if not exists data_desfaz_encerramento       timestamp(0),
  add column if not exists usuario_desfaz_encerramento    varchar(60),
  add column if not exists hora_inicio                    timestamp(0),
  add column if not exists usuario_inicio                 varchar(60),
  add column if not exists sequencial_transportadora      numeric,
  add column if not exists placa_veiculo                  varchar(10),
  add column if not exists numero_romaneio                numeric,
  add column if not exists tipo_documento                 varchar(10),
  add column if not exists observacao                     varchar(2000),
  add column if not exists impresso                       numeric,
  add column if not exists sequencial_pedido_exportacao   numeric,
  add column if not exists sequencial_pedido_export_local numeric,
  add column if not exists sequencial_pedido_venda        numeric,
  add column if not exists id_ordem_venda                 numeric,
  add column if not exists id_pesagem                     numeric,
  add column if not exists id_pecuarista                  numeric,
  add column if not exists id_categoria_recepcao_produto  numeric,
  add column if not exists id_destino_recepcao_produto    numeric,
  add column if not exists codigo_almoxarifado            numeric,
  add column if not exists sequencial_nota_saida          numeric,
  add column if not exists id_destino_abate               numeric,
  add column if not exists certificado_sanitario          varchar(30),
  add column if not exists tipo_certificado               varchar(5),
  add column if not exists chave_acesso_nfe               varchar(44),
  add column if not exists utiliza_recepcao_forma_entrada numeric(1),
  add column if not exists utiliza_rastreabilidade_abate  numeric(1),
  add column if not exists utiliza_sequencia_peca_banda   numeric(1),
  add column if not exists liberada_recepcao              numeric(1),
  add column if not exists data_liberacao_recepcao        timestamp(0),
  add column if not exists usuario_liberacao_recepcao     varchar(60),
  add column if not exists origem                         varchar(1),
  add column if not exists tipo_rastreabilidade           varchar(1),
  add column if not exists paletizar                      numeric(1),
  add column if not exists tipo_pallet                    varchar(1),
  add column if not exists id_modelo_pallet               numeric,
  add column if not exists id_importacao_produto          numeric,
  add column if not exists id_layout_arquivo_exp_rec      numeric,
  add column if not exists id_layout_etiqueta_terceiros   numeric,
  add column if not exists arquivo_rastreados             bytea,
  add column if not exists usuario_importacao_rastreados  varchar(60),
  add column if not exists data_importacao_rastreados     timestamp(0),
  add column if not exists data_fim_processo              timestamp(0),
  add column if not exists usuario_fim_processo           varchar(60);
create index if not exists recepcao_produto_empresa_data on zorla_ven.recepcao_produto (codigo_empresa, data_recepcao);
create index if not exists recepcao_produto_entidade on zorla_ven.recepcao_produto (id_entidade);
create index if not exists recepcao_produto_pecuarista on zorla_ven.recepcao_produto (id_pecuarista);
create index if not exists recepcao_produto_motivo on zorla_ven.recepcao_produto (codigo_motivo_devolucao_venda);
create index if not exists recepcao_produto_pedido on zorla_ven.recepcao_produto (sequencial_pedido);
create index if not exists recepcao_produto_destino on zorla_ven.recepcao_produto (id_destino_recepcao_produto);
create index if not exists recepcao_produto_almoxarifado on zorla_ven.recepcao_produto (codigo_almoxarifado);
create index if not exists recepcao_produto_nota_saida on zorla_ven.recepcao_produto (sequencial_nota_saida);
create index if not exists recepcao_produto_transportadora on zorla_ven.recepcao_produto (sequencial_transportadora);
create index if not exists recepcao_produto_destino_abate on zorla_ven.recepcao_produto (id_destino_abate);
create index if not exists recepcao_produto_categoria on zorla_ven.recepcao_produto (id_categoria_recepcao_produto);
create index if not exists recepcao_produto_documento on zorla_ven.recepcao_produto (numero_nota_entrada, serie);

-- Received items of an order.
create table if not exists zorla_ven.item_recepcao_produto (id_item_recepcao_produto numeric primary key);
alter table zorla_ven.item_recepcao_produto
  add column if not exists id_recepcao_produto numeric,
  add column if not exists sequencial_produto  numeric;
-- An order's items are found by the index of the order and the box (item_recepcao_produto_caixa).

-- Sales items, their lots and the entry lots (cancelled-sale check).
create table if not exists zorla_ven.item_pedido (sequencial_item_pedido numeric primary key);
alter table zorla_ven.item_pedido add column if not exists sequencial_pedido numeric;
create table if not exists zorla_ven.item_pedido_lote (id_item_pedido_lote numeric primary key);
alter table zorla_ven.item_pedido_lote add column if not exists sequencial_item_pedido numeric;
create table if not exists zorla_pcp.lote_entrada (id_lote_entrada numeric primary key);
alter table zorla_pcp.lote_entrada
  add column if not exists id_item_pedido_lote      numeric,
  add column if not exists id_tabela_pcp            numeric,
  add column if not exists id_item_recepcao_produto numeric,
  add column if not exists liberado                 numeric;

-- Expected boxes of a document.
create table if not exists zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao numeric primary key);
-- An expected box is written once and rewritten when a closing links it to its received item and when the
-- closing's undo unlinks it: each page keeps room for those rewrites, so that a box's new version stays beside the
-- others of its document rather than wherever the table has space, where the closings of other documents write too.
alter table zorla_ven.consistencia_item_recepcao set (fillfactor = 80);
alter table zorla_ven.consistencia_item_recepcao
  add column if not exists codigo_empresa_origem       numeric,
  add column if not exists codigo_empresa_destino      numeric,
  add column if not exists sequencial_romaneio         numeric,
  add column if not exists numero_caixa                varchar(60),
  add column if not exists data_producao               timestamp(0),
  add column if not exists data_impressa               timestamp(0),
  add column if not exists sequencial_produto          numeric,
  add column if not exists peso                        numeric,
  add column if not exists tipo_movimento              numeric,
  add column if not exists especie_movimento           varchar(10),
  add column if not exists estorno                     numeric,
  add column if not exists segunda_via                 numeric,
  add column if not exists reprocessamento             numeric,
  add column if not exists reimpressao                 numeric,
  add column if not exists quantidade                  numeric,
  add column if not exists tara_total                  numeric,
  add column if not exists tara_embalagem              numeric,
  add column if not exists tara_caixa                  numeric,
  add column if not exists data_validade               timestamp(0),
  add column if not exists numero_documento            numeric,
  add column if not exists numero_nota_saida           numeric,
  add column if not exists serie                       varchar(5),
  add column if not exists banda                       varchar(5),
  add column if not exists sequencia_abate             numeric,
  add column if not exists data_abate                  timestamp(0),
  add column if not exists id_especie                  numeric,
  add column if not exists sexo                        varchar(5),
  add column if not exists id_idade                    numeric,
  add column if not exists dia                         varchar(5),
  add column if not exists id_registro_abate           numeric,
  add column if not exists cnpj_fornecedor             varchar(20),
  add column if not exists id_pallet                   numeric,
  add column if not exists sequencial_produto_pallet   numeric,
  add column if not exists destino_pallet              varchar(5),
  add column if not exists desmontar_automatico_pallet numeric,
  add column if not exists tipo_pallet                 varchar(1),
  add column if not exists tara_pallet                 numeric,
  add column if not exists tara_rack_pallet            numeric,
  add column if not exists tara_strech_pallet          numeric,
  add column if not exists tara_cantoneira_pallet      numeric,
  add column if not exists codigo_sif                  varchar(20),
  add column if not exists id_item_recepcao_produto    numeric;
create index if not exists consistencia_item_recepcao_documento
  on zorla_ven.consistencia_item_recepcao (numero_documento, serie);

-- Products: whether a product must be received on pallets.
create table if not exists zorla_ven.produto (sequencial_produto numeric primary key);
alter table zorla_ven.produto add column if not exists paletizacao_obrigatoria numeric;

-- Programmed items of an order.
create table if not exists zorla_ven.recepcao_item_programado (id_recepcao_item_programado numeric primary key);
alter table zorla_ven.recepcao_item_programado
  add column if not exists id_recepcao_produto           numeric,
  add column if not exists sequencial_produto            numeric,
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
  add column if not exists quantidade_gancheira          numeric,
  add column if not exists data_recepcao                 timestamp(0),
  add column if not exists tipo_pallet                   varchar(1),
  add column if not exists id_modelo_pallet              numeric,
  add column if not exists ignorar_peso_padrao           numeric;
create index if not exists recepcao_item_programado_recepcao on zorla_ven.recepcao_item_programado (id_recepcao_produto);

-- Files of a supplier-file import (the detail counts them).
create table if not exists zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo numeric primary key);
alter table zorla_ven.importacao_produto_arquivo add column if not exists id_importacao_produto numeric;

-- The views and tables above are used by the library's own role too.
grant select, insert, update, delete on all tables in schema zorla, zorla_ven, zorla_pcp, zorla_mat, zorla_fis,
  zorla_fin, zorla_pec to zorla_user;
