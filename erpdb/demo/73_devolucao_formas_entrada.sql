-- Sample data for returns, products not programmed and items generated from a document: occurrence
-- bulletins of the demo company (marked and not marked for physical reception, some already holding a
-- return batch) and one of the other company, drivers, vehicles active and inactive, the return batches of
-- the type D orders (8, 20 and 32 open; 14 closed), an entry invoice of three items for order 73, and the
-- company's logo.

update zorla_fis.empresa set logotipo = decode('89504e470d0a1a0a0000000d49484452000000600000002808020000008ef1686e000000644944415478daedda311100200c04c188a046369a1081081c401450a6617f4ec1562912c79e0b04800095018dd695010204081020408000010204085025d05e531920408000010204e83f2027a24b1a102040800001020408102040f540e6c30c10a0e25d77887e78687295b50000000049454e44ae426082', 'hex') where codigo_empresa = 1;

update zorla_fin.cliente set nome_fantazia = 'BOA COMPRA' where codigo_cliente = 301;

insert into zorla_ven.categoria_pedido (codigo_categoria_pedido, descricao, refaturamento) values
  (7301, 'VENDA NORMAL', 0), (7302, 'REFATURAMENTO', 1);
insert into zorla_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_categoria_pedido) values
  (7301, 1, 301, 7301), (7302, 1, 301, 7301), (7303, 1, 301, 7302), (7304, 1, 301, 7301), (7305, 1, 301, 7301),
  (7306, 1, 301, 7302), (7307, 1, 301, 7301), (7308, 2, 301, 7301);

-- The client's return note of bulletin 7305.
insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie,
  codigo_cliente, codigo_categoria, situacao, data_entrada) values
  (7302, 1, 'NFD', 55001, '2', 301, 1, 'A', current_date);

insert into zorla_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, codigo_empresa, data, sequencial_pedido,
  codigo_cliente, operacao, gera_recepcao_fisica, sequencial_nota_entrada) values
  (7301, 1, current_date - 13, 7301, 301, 'I', 1, null),
  (7302, 1, current_date - 31, 7302, 301, 'P', 1, null),
  (7303, 1, current_date - 49, 7303, 301, 'I', 1, null),
  (7304, 1, current_date - 22, 7304, 301, 'P', 1, null),
  (7305, 1, current_date - 1, 7305, 301, 'I', 1, 7302),
  (7306, 1, current_date, 7306, 301, 'P', 1, null),
  (7307, 1, current_date, 7307, 301, 'P', 0, null),
  (7308, 2, current_date, 7308, 301, 'I', 1, null);

insert into zorla_ven.boletim_ocorrencia_dev_item (id_boletim_ocorrencia_dev_item, id_boletim_ocorrencia_dev,
  sequencial_produto, codigo_unidade_medida, quantidade, peso) values
  (730101, 7301, 9301, 'KG', 12, 240.5), (730102, 7301, 9304, 'KG', 4, 100),
  (730501, 7305, 9301, 'KG', 3, 61.2), (730502, 7305, 9301, 'KG', 2, 40.1), (730503, 7305, 9304, 'CX', 6, 150),
  (730601, 7306, 9302, 'KG', 10, 205);

insert into zorla_rh.funcionario (codigo_funcionario, nome) values
  (7301, 'JOAO BATISTA DA SILVA'), (7302, 'MARIA APARECIDA SOUZA'), (7303, 'PEDRO HENRIQUE LIMA');

insert into zorla_fis.bem (id_bem, descricao) values
  (7301, 'CAMINHAO BAU REFRIGERADO'), (7302, 'VAN REFRIGERADA'), (7303, 'CAMINHAO TOCO (BAIXADO)');
insert into zorla_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo, id_bem) values
  (7301, 'QBD7A31', 'A', 7301), (7302, 'QBD7B32', 'A', 7302), (7303, 'MTX1J03', 'I', 7303);
insert into zorla_fro.veiculo (codigo_veiculo, descricao_equipamento) values
  (7301, 'CAMINHAO BAU REFRIGERADO VOLVO VM 270'), (7302, 'VAN REFRIGERADA SPRINTER 415'),
  (7303, 'CAMINHAO TOCO MB 1718 (BAIXADO)');
insert into zorla_ven.parametro_equipamento (codigo_equipamento, codigo_motorista) values (7301, 7301), (7302, 7302);

-- The return batches of the type D orders; the one of order 14 is closed.
insert into zorla_ven.lote_devolucao (id_lote_devolucao, data, id_boletim_ocorrencia_dev, codigo_cliente,
  sequencial_nota_entrada, codigo_motorista, sequencial_transportadora, codigo_veiculo, placa_veiculo,
  data_encerramento, usuario_encerramento, id_recepcao_produto, gerado_automaticamente)
select 7300 + o.id, rp.data_recepcao::date, o.boletim, 301, null, 7301, rp.sequencial_transportadora,
       case when o.id = 14 then null else 7301 end, coalesce(rp.placa_veiculo, 'QBD7A31'),
       case when o.id = 14 then rp.data_recepcao::date + time '17:00' end, case when o.id = 14 then 'DEMO' end,
       o.id, 0
  from (values (8, 7301), (20, 7302), (32, 7303), (14, 7304)) o(id, boletim)
  join zorla_ven.recepcao_produto rp on rp.id_recepcao_produto = o.id;
select setval('zorla_ven.sq_lote_devolucao', 7400);

-- An invoice of three items whose materials map to three products, for order 73 to generate its items from.
insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie,
  codigo_fornecedor, codigo_categoria, situacao, data_entrada, chave_acesso_nfe) values
  (7301, 1, 'NFE', 78200, '1', 201, 1, 'A', current_date, '51261233009911002506550010000782001100782002');
insert into zorla_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade,
  codigo_unidade_medida) values
  (730101, 7301, 9301, 500, 'KG'), (730102, 7301, 9304, 250, 'KG'), (730103, 7301, 9101, 300, 'KG');

insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, chave_acesso_nfe, hora_inicio, usuario_inicio,
  sequencial_transportadora, placa_veiculo, tipo_documento, impresso, codigo_almoxarifado, liberada_recepcao, origem,
  tipo_rastreabilidade, paletizar, utiliza_recepcao_forma_entrada, utiliza_rastreabilidade_abate,
  utiliza_sequencia_peca_banda) values
  (73, 1, 2001, '1', current_date, 'C', 'L', 78200, '51261233009911002506550010000782001100782002',
   current_date + time '07:10', 'DEMO', 401, 'QBC2073', 'NF', 0, 11, 0, 'M', 'P', 0, 0, 0, 0);
