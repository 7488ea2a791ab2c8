-- Release and closing.
--   Order 76: open, of COOPERATIVA DO XINGU (reception form 4: closed directly), NF 976 series 1, whose
--             supplier file announced five boxes; "&Encerrar Recepção" records them as received items.
--   Order 43: closed, of the same supplier; its document's boxes name its received items, so
--             "&Desfazer Encerramento" reverses them and reopens it.
--   Order 77: open, of VALE DO GUAPORE (form 0: its file must be imported), with an imported import and
--             the boxes of that import; "&Liberar Recepção" releases it.
--   CARNES ARAGUAIA (form 1, orders 41 and 42) reads its own labels with layout 2, which has the box
--   number; layout 3 has none (set it on the supplier to see the release refused).
insert into zorla_ven.layout_etiqueta_terceiros (id_layout_etiqueta_terceiros, descricao, tamanho) values
  (1, 'GUAPORE - CODBAR 44', 44), (2, 'ARAGUAIA - CODBAR 48', 48), (3, 'ARAGUAIA - CODBAR ANTIGO 30', 30);
insert into zorla_ven.layout_etiqueta_terc_campos (id_layout_etiqueta_terc_campos, id_layout_etiqueta_terceiros,
  campo, posicao_inicial, tamanho) values
  (101, 1, 'CODIGO_PRODUTO', 1, 6), (102, 1, 'NUMERO_CAIXA', 7, 12), (103, 1, 'PESO', 19, 7),
  (201, 2, 'CODIGO_PRODUTO', 1, 6), (202, 2, 'NUMERO_CAIXA', 7, 14), (203, 2, 'PESO', 21, 7),
  (204, 2, 'DATA_PRODUCAO', 28, 6),
  (301, 3, 'CODIGO_PRODUTO', 1, 6), (302, 3, 'PESO', 7, 7);

insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, hora_inicio, usuario_inicio, sequencial_transportadora,
  placa_veiculo, tipo_documento, impresso, codigo_almoxarifado, liberada_recepcao, origem, tipo_rastreabilidade,
  paletizar, utiliza_recepcao_forma_entrada, utiliza_rastreabilidade_abate, utiliza_sequencia_peca_banda,
  id_importacao_produto) values
  (76, 1, 2007, '1', current_date, 'C', 'L', 976, current_date + time '06:45', 'DEMO', 401, 'QBC2076', 'NF', 0, 12, 0,
   'M', 'P', 0, 0, 0, 0, null),
  (77, 1, 2005, '1', current_date, 'C', 'L', 2377, current_date + time '07:05', 'DEMO', 402, 'QBC2077', 'NF', 0, 11, 0,
   'M', 'P', 0, 0, 0, 0, 7601);

insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, sequencial_produto,
  codigo_almoxarifado, id_destino_recepcao_produto, forma_entrada, programa_quantidade, quantidade_programada,
  paletizar, imprimir_etiqueta, gancheira) values
  (7601, 76, 9101, 12, 3, 'L', 0, null, 0, 0, 0),
  (7602, 76, 9103, 12, 3, 'L', 0, null, 0, 0, 0),
  (7603, 43, 9101, 12, 3, 'L', 0, null, 0, 0, 0),
  (7604, 43, 9103, 12, 3, 'L', 0, null, 0, 0, 0),
  (7605, 43, 9104, 12, 1, 'L', 0, null, 0, 0, 0),
  (7606, 77, 9104, 11, 1, 'L', 0, null, 0, 0, 0);

-- The import of VALE DO GUAPORE's file for order 77, imported.
insert into zorla_ven.importacao_produto (id_importacao_produto, data_criacao, usuario_criacao, data_importacao,
  usuario_processamento, codigo_empresa, codigo_fornecedor, status, id_layout_arquivo_exp_rec, origem) values
  (7601, current_date + time '06:20', 'DEMO', current_date + time '06:25', 'DEMO', 1, 205, 'I', 3, 'R');
insert into zorla_ven.importacao_produto_arquivo (id_importacao_produto_arquivo, id_importacao_produto, nome_arquivo,
  id_layout_arquivo_exp_rec, arquivo) values (7601, 7601, 'GUAPORE_NF2377.TXT', 3, null);

-- Expected boxes: order 76's document (NF 976), order 43's (NF 911, linked to its items) and order 77's (NF 2377).
insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, codigo_empresa_destino,
  numero_documento, serie, sequencial_produto, numero_caixa, peso, quantidade, tara_total, tara_embalagem, tara_caixa,
  data_producao, data_validade, data_abate, codigo_sif, cnpj_fornecedor, id_item_recepcao_produto) values
  (7601, 1, 976, '1', 9101, '0976000001', 24.350, 1, 0.9, 0.4, 0.5, current_date - 6, current_date + 360, current_date - 8, '1588', '09384617000122', null),
  (7602, 1, 976, '1', 9101, '0976000002', 23.910, 1, 0.9, 0.4, 0.5, current_date - 6, current_date + 360, current_date - 8, '1588', '09384617000122', null),
  (7603, 1, 976, '1', 9101, '0976000003', 25.020, 1, 0.9, 0.4, 0.5, current_date - 6, current_date + 360, current_date - 8, '1588', '09384617000122', null),
  (7604, 1, 976, '1', 9103, '0976000004', 18.700, 1, 0.9, 0.4, 0.5, current_date - 5, current_date + 360, current_date - 8, '1588', '09384617000122', null),
  (7605, 1, 976, '1', 9103, '0976000005', 19.155, null, 0.9, 0.4, 0.5, current_date - 5, current_date + 360, current_date - 8, '1588', '09384617000122', null),
  (7611, 1, 911, '1', 9101, '0911000001', 22.400, 1, 0.9, 0.4, 0.5, current_date - 9, current_date + 355, current_date - 11, '1588', '09384617000122', 4301),
  (7612, 1, 911, '1', 9103, '0911000002', 17.850, 1, 0.9, 0.4, 0.5, current_date - 9, current_date + 355, current_date - 11, '1588', '09384617000122', 4302),
  (7613, 1, 911, '1', 9104, '0911000003', 11.300, 1, 0.6, 0.3, 0.3, current_date - 9, current_date + 355, current_date - 11, '1588', '09384617000122', 4303),
  (7621, 1, 2377, '1', 9104, '2377000001', 12.050, 1, 0.6, 0.3, 0.3, current_date - 3, current_date + 30, current_date - 4, '4410', '45871326000122', null),
  (7622, 1, 2377, '1', 9104, '2377000002', 11.870, 1, 0.6, 0.3, 0.3, current_date - 3, current_date + 30, current_date - 4, '4410', '45871326000122', null);
insert into zorla_ven.importacao_produto_item (id_importacao_produto_item, id_importacao_produto_arquivo,
  id_consistencia_item_recepcao, numero_caixa, sequencial_produto, peso_liquido, quantidade) values
  (7621, 7601, 7621, '2377000001', 9104, 12.050, 1), (7622, 7601, 7622, '2377000002', 9104, 11.870, 1);

-- Order 43's received items as its closing wrote them.
update zorla_ven.item_recepcao_produto i
   set numero_caixa = c.numero_caixa, peso = c.peso, quantidade = c.quantidade, codigo_almoxarifado = 12,
       forma_entrada = 'L', usuario = 'DEMO', data_producao = c.data_producao, data_validade = c.data_validade,
       data_abate = c.data_abate, sif = c.codigo_sif, numero_nota_entrada = 911, nome_terminal = 'RECEPCAO-01',
       data_recepcionada = current_date - 2,
       id_destino_recepcao_produto = case when c.sequencial_produto = 9104 then 1 else 3 end
  from zorla_ven.consistencia_item_recepcao c
 where c.id_item_recepcao_produto = i.id_item_recepcao_produto;
