-- Slaughter traceability: species, age bands, breeds and disqualification reasons (active and inactive);
-- two carcass products of classification CCO; order 51, an open slaughter receipt of BOI DOURADO (SIF 2145;
-- type "A", Seq/Banda on, habilitação 501) with five typed pieces, two of them linked to received items;
-- order 52, an open finished-product receipt of CARNES PANTANAL (SIF 3321, type "P") with two batches, one
-- partly received.
insert into zorla_pec.especie_gado (id_especie_gado, descricao, sexo) values
  (1, 'BOVINO MACHO', 'M'), (2, 'BOVINO FEMEA', 'F'), (3, 'BUBALINO', 'M');
insert into zorla_pec.idade (id_idade, codigo_idade, descricao) values
  (11, 1, 'ATE 24 MESES'), (12, 2, 'DE 25 A 36 MESES'), (13, 3, 'ACIMA DE 36 MESES');
insert into zorla_pec.raca (id_raca, codigo_raca, descricao) values
  (21, 1, 'NELORE'), (22, 2, 'ANGUS'), (23, 3, 'CRUZAMENTO INDUSTRIAL');
insert into zorla_pec.motivo_desclassificacao (sigla, descricao, ativo) values
  ('CON', 'CONTUSAO', 1), ('ABS', 'ABSCESSO', 1), ('GOR', 'ACABAMENTO DE GORDURA INSUFICIENTE', null),
  ('ANT', 'MOTIVO ANTIGO (INATIVO)', 0);

insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento, forma_recebimento,
  movimentacao_producao, forma_movimentacao, permite_peso_padrao, imprimir_etiqueta_produto, paletizacao_obrigatoria,
  peso_liquido, codigo_material, codigo_unidade_medida, tipo_classificacao) values
  (9501, 9501, 'MEIA CARCACA BOVINA DIANTEIRO', 'MEIA CARCACA BOVINA DIANTEIRO', 'BA', 'A', 'PC', 0, 0, 0, null, 9501,
   'KG', 'CCO'),
  (9502, 9502, 'MEIA CARCACA BOVINA TRASEIRO', 'MEIA CARCACA BOVINA TRASEIRO', 'BA', 'A', 'PC', 0, 0, 0, null, 9502,
   'KG', 'CCO');

insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, hora_inicio, usuario_inicio, tipo_documento, impresso,
  codigo_almoxarifado, liberada_recepcao, origem, tipo_rastreabilidade, paletizar, utiliza_recepcao_forma_entrada,
  utiliza_rastreabilidade_abate, utiliza_sequencia_peca_banda, id_destino_abate, certificado_sanitario,
  tipo_certificado) values
  (51, 1, 2001, '1', current_date, 'C', 'B', 5101, current_date + time '06:40', 'DEMO', 'NF', 0, 11, 0, 'M', 'A', 0, 0,
   1, 1, 501, '778812', 'GT'),
  (52, 1, 2002, '1', current_date, 'C', 'L', 5201, current_date + time '07:05', 'DEMO', 'NF', 0, 11, 0, 'M', 'P', 0, 0,
   1, 0, null, '55410', 'CSN');

insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, sequencia_abate, banda,
  dia, sequencial_produto, sif, data_abate, id_especie, sexo, id_idade, valor_ph, id_raca, maturacao_sanitaria,
  motivo_desclassificacao, origem) values
  (5101, 51, 1, 1, 'D1', 9501, 2145, current_date - 1, 1, 'M', 11, 5.8, 21, 24, null, 'M'),
  (5102, 51, 1, 2, 'D1', 9502, 2145, current_date - 1, 1, 'M', 11, 5.8, 21, 24, null, 'M'),
  (5103, 51, 2, 1, 'D1', 9501, 2145, current_date - 1, 2, 'F', 12, 5.9, 22, 24, 'CON', 'M'),
  (5104, 51, 2, 2, 'D1', 9502, 2145, current_date - 1, 2, 'F', 12, 5.9, 22, 24, null, 'M'),
  (5105, 51, 3, 1, 'D2', 9501, 2145, current_date - 1, 1, 'M', 13, 6.1, 23, 24, null, 'M');
insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, sequencial_produto,
  sif, data_abate, origem, lote, data_producao, data_validade, tipo, documento, quantidade, peso) values
  (5201, 52, 9301, 3321, current_date, 'M', 'L2401', current_date - 3, current_date + 60, 'CSN', '55410', 40, 800),
  (5202, 52, 9307, 3321, current_date, 'M', 'L2402', current_date - 2, current_date + 180, 'CSN', '55410', 25, 450);
select setval('zorla_pcp.sq_recepcao_item_rastreado', 6000);

-- Received items linked to pieces: both sides of sequence 1, and half of batch L2401.
insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto,
  id_recepcao_item_rastreado, peso, quantidade) values
  (5101, 51, 9501, 5101, 121.4, 1), (5102, 51, 9502, 5102, 118.9, 1),
  (5201, 52, 9301, 5201, 200.5, 10), (5202, 52, 9301, 5201, 198.2, 10);
